// Everything one game plays with, as a whole: the tests and the fuzz targets start each case
// from it, so that no case sees what another left behind.
#pragma once

// Puts the game's state back as the program starts: no units, players, scenario, map,
// equipment, texts, campaign, leaders or dossiers; an empty move map, combat, undo record,
// placement list and replay; no network session or chat; fresh dice; the default rules,
// turn and game mode. The data folders, the language, the archive and the diagnostics sink
// are the program's setup, not a game's, and stay.
void ResetGameState();
