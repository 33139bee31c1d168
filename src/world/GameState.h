// Everything one game plays with, as a whole: the tests and the fuzz targets start each case
// from it, so that no case sees what another left behind.
#pragma once
#include <cstdint>

// Puts the game's state back as the program starts: no units, players, scenario, map,
// equipment, texts, campaign, leaders or dossiers; an empty move map, combat, undo record,
// placement list and replay; no network session or chat; fresh dice; the default rules,
// turn and game mode. The data folders, the language, the archive and the diagnostics sink
// are the program's setup, not a game's, and stay.
void ResetGameState();

// The world a game is in, as one number: units, scenario hexes, date and turn, prestige,
// weather and the dice. What only the view decides (the spotted marks, the map object a unit
// is drawn with and the way it faces, which follow the animations a game shows and a replay
// may not) is left out, and so is what the computer opponent keeps for itself. With part,
// each thing that went in is also handed over as a line of text, to find where two runs part.
uint64_t WorldDigest(void (*part)(const char* line) = nullptr);
