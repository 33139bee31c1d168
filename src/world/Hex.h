// Hex rules: neighbours, directions and distances on the map's grid of vertical columns, the
// accessors of what lies on a hex, and the fog of war's spotted bits.
#pragma once
#include "base/Types.h"
#include "world/Map.h"

struct Unit;
struct ScenarioHex;
struct MoveOccupant;

enum : u8 {
    DIR_N = 0, DIR_NE, DIR_E, DIR_SE, DIR_S, DIR_SW, DIR_W, DIR_NW,
};

// The six true neighbours, in the order every walk over them uses.
constexpr u8 kHexDirections[6] = {DIR_N, DIR_NE, DIR_SE, DIR_S, DIR_SW, DIR_NW};

// Bit d for direction d, set by HexDirection when the line runs between two directions.
extern u8 gDirectionMask;
// The units GetUnitAtHex found on the hex it was last asked about, null when absent.
extern Unit* gAirUnitAtHex;
extern Unit* gGroundUnitAtHex;

// The neighbour in direction 0..7; false when the step leaves the map (or starts off it),
// and then x and y are left as they were.
bool HexNeighbour(u8 direction, u16* x, u16* y);
// Direction 0..7 from the first hex towards the second.
u8 HexDirection(i16 x1, i16 y1, i16 x2, i16 y2);
// Distance in hex steps.
i16 HexDistance(i16 x1, i16 y1, i16 x2, i16 y2);
// The larger coordinate difference plus half the smaller one, in 8 bits.
u8 HexApproxDistance(i16 x1, i16 y1, i16 x2, i16 y2);

// The unit on a hex as the viewer may see it. preferOther picks the medium the selected unit
// is not in (on its own hex, or for air defence); otherwise gAirLayer decides which comes
// first. Enemies count only when spotted, fog of war is off, or ignoreFog.
bool GetUnitAtHex(i16 x, i16 y, bool preferOther, bool ignoreFog, u8* player, u8* unit);
// Terrain of a hex of the map, 0 outside it.
i16 GetHexTerrain(i16 x, i16 y);
// The hex has a road in some direction.
bool HexHasFeature(i16 x, i16 y);
// One of the side's victory bits is set on the hex.
bool HexVictoryLevel(i16 x, i16 y, u8 side);
// The hex is a supply source of the player.
bool IsSupplyHex(i16 x, i16 y, u8 player);
// The hex's records. Outside the 45 x 40 grid they return a blank scratch record, so a write
// through them changes no hex of the map.
ScenarioHex* GetScenarioHex(i16 x, i16 y);
MapHex* GetMapHex(i16 x, i16 y);
// The occupant pair (medium 0 surface, 1 air; others as 0) of layer 0 of the hex's move-map
// cell; a scratch pair naming nobody outside the 50 x 50 grid.
MoveOccupant* GetMoveMapCell(i16 x, i16 y, u8 medium);
// Marks the hex spotted for the side (0 or 1).
void RevealHexToSide(i16 x, i16 y, u8 side);
