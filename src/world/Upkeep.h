// Unit upkeep: spotting, entrenchment, supply, reinforcement, undo, and the end of a unit.
#pragma once
#include "world/Types.h"

struct Unit;

void DestroyUnit(Unit* unit, i8 inBattle);

// Turn upkeep of one player's units (player 0..3; absent players are left alone).
// Fuel and ammunition to the full, at the start of a game.
void RefillPlayerUnits(u8 player);
// Turn flags and move points back to the start of a turn.
void ResetPlayerUnitsTurn(i16 player);
// The player's units begin their turn: may move and attack, full move points.
void StartPlayerUnitsTurn(i16 player);
// Recomputes the hexes the player's side sees and marks the enemies on them.
void UpdateSpotting(i16 player);
// Marks the enemies of the side that stand on hexes it sees; true when one became spotted.
bool MarkSpottedEnemies(u8 side);
// The fuel and ammunition (half-shots) the unit may receive with that many adjacent
// enemies; anywhere skips the test of where it stands. True when either is non-zero.
bool ComputeResupply(Unit* unit, u8 adjacentEnemies, u8* fuel, u8* ammo, i8 anywhere);
// Resupplies the units that did not act, at the end of the player's turn.
void AutoResupplyPlayer(u8 player);
// Entrenches the player's units, at the end of its turn.
void EntrenchPlayerUnits(i16 player);
// Takes the undo snapshot of the selected unit.
void SaveUndoState(Unit* unit);
