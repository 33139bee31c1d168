// Unit upkeep: spotting, entrenchment, supply, reinforcement, undo, and the end of a unit.
#pragma once
#include <cstddef>

#include "base/Types.h"

struct Unit;

constexpr int kEntrenchTerrains = 18;
constexpr int kEntrenchClasses = 22;
// Entrenchment a unit gets at once on each terrain, and how fast each class digs in.
extern const u8 gTerrainEntrenchment[kEntrenchTerrains];
extern const u8 gEntrenchRate[kEntrenchClasses];

#pragma pack(push, 1)
// The selected unit before its last move; also the tail of the abort-move message.
struct UndoRecord {
    i16 objectX;
    i16 objectY;
    i16 objectFacing;
    u16 current;
    u16 equip[3];  // base, organic, carrier
    u16 x;
    u16 y;
    u8 fuel;
    u8 moves;
    u8 entrenchment;
    u8 entrenchPoints;
    u8 hexCaptured;
    u16 capturedX;
    u16 capturedY;
    u16 prestigeGained;
    u32 flags;
    u8 capturedHex[6];  // the captured hex's scenario record before the capture
};
#pragma pack(pop)
static_assert(sizeof(UndoRecord) == 39);
static_assert(offsetof(UndoRecord, current) == 6);
static_assert(offsetof(UndoRecord, x) == 14);
static_assert(offsetof(UndoRecord, fuel) == 18);
static_assert(offsetof(UndoRecord, hexCaptured) == 22);
static_assert(offsetof(UndoRecord, prestigeGained) == 27);
static_assert(offsetof(UndoRecord, flags) == 29);
static_assert(offsetof(UndoRecord, capturedHex) == 33);

extern UndoRecord gUndoState;

// Destroys the unit (its slot, and the record passed, which may be a combat copy); in
// battle it explodes and the last unit of a side ends the game.
void DestroyUnit(Unit* unit, i8 inBattle);

// Turn upkeep of one player's units (player 0..3; absent players are left alone).
// Fuel and ammunition to the full, at the start of a game.
void RefillPlayerUnits(u8 player);
// Turn flags and move points back to the start of a turn.
void ResetPlayerUnitsTurn(i16 player);
// The player's units begin their turn: may move and attack, full move points.
void StartPlayerUnitsTurn(i16 player);
// Entrenches the player's units, at the end of its turn.
void EntrenchPlayerUnits(i16 player);
// One turn of digging in; true when anything changed (the unit then counts as having acted).
bool EntrenchUnit(Unit* unit);
// Resupplies the units that did not act, at the end of the player's turn.
void AutoResupplyPlayer(u8 player);

// Recomputes the hexes the player's side sees and marks the enemies on them.
void UpdateSpotting(i16 player);
// Marks every hex within range of (x, y) seen by the side (0 or 1).
void SpotAround(u8 range, i16 x, i16 y, u8 side);
// How far the unit sees, by its equipment, its leader and the weather; at least 1.
u8 GetSpottingRange(const Unit* unit);
// Marks the enemies of the side that stand on hexes it sees; true when one became spotted.
bool MarkSpottedEnemies(u8 side);

// Units of the other side on the hex and its six neighbours; air units only with includeAir.
i16 CountAdjacentEnemies(i16 x, i16 y, u8 side, i8 includeAir);
// The strength points the unit may receive now, with their prestige cost; elite allows the
// experience level above full strength, anywhere skips the test of where it stands.
u8 ComputeReinforcement(Unit* unit, u8 adjacentEnemies, u16* experience, u16* cost, i8 elite,
                        i8 anywhere);
// The fuel and ammunition (half-shots) the unit may receive with that many adjacent
// enemies; anywhere skips the test of where it stands. True when either is non-zero.
bool ComputeResupply(Unit* unit, u8 adjacentEnemies, u8* fuel, u8* ammo, i8 anywhere);
// One amount of fuel or ammunition towards maximum; kind 0 ground, 1 air, 2 port.
u8 ComputeResupplyAmount(u32 current, u32 maximum, u8 kind, u8 adjacentEnemies, u16 terrain);
// A friendly airfield on or next to the unit's hex, or a carrier under a fighter or bomber.
bool IsNearFriendlyAirfield(const Unit* unit);
bool CanReinforce(Unit* unit);
void ApplyReinforcement(Unit* unit, i8 quiet);
bool CanResupply(Unit* unit);
// Adds the fuel and ammunition the unit may receive and ends its turn; unless quiet, sends
// SUPPLY so that the other machines and the replay do the same.
void ResupplyUnit(Unit* unit, i8 quiet);

// Takes the undo snapshot of the selected unit.
void SaveUndoState(Unit* unit);
// The first thing in the record that the unit cannot take back, or null: the unit must be
// a placed unit of the active player, the hexes inside the map, the equipment ids known.
const char* UndoRecordFault(const UndoRecord& record, const Unit* unit);
// Puts the unit back as the snapshot holds it, with a captured hex and its prestige; a
// record that fails UndoRecordFault changes nothing and gives false.
bool RestoreUndoState(Unit* unit);
