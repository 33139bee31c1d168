// Movement range and paths: the move map of the selected unit, the path to a chosen hex and
// the move along it.
#pragma once
#include "base/Types.h"
#include "world/Unit.h"

struct Unit;

constexpr int kMoveMapRows = 50;
constexpr int kMoveMapColumns = 50;
constexpr int kMoveQueueCapacity = 2500;
// A unit can have at most 255 points and every step costs at least one, so a path never has
// more than 255 steps; the start hex makes one entry more.
constexpr int kMaxPathSteps = 256;

// Move-map cell states: the low byte holds the points left on arrival.
enum : u16 {
    MOVE_IMPASSABLE = 0xFFFF,
    MOVE_UNREACHED = 0x100,
    MOVE_STOP = 0x800,
    MOVE_HIDDEN_ENEMY = 0x1000,
    MOVE_OWN_UNIT = 0x2000,
    MOVE_ZONE_OF_CONTROL = 0x4000,
};

// Results of a path request.
enum : u8 {
    MOVE_REACHED = 0,
    MOVE_STOPPED = 1,
    MOVE_AMBUSHED = 2,
    MOVE_NO_PATH = 3,
};

#pragma pack(push, 1)
// The unit standing on a hex in one medium; 0xFF, 0xFF names nobody.
struct MoveOccupant {
    u8 player;
    u8 unit;
};

struct MoveLayer {
    u16 state;
    u8 back;  // direction back towards the hex this one was reached from; 8 on the start hex
    MoveOccupant surface;
    MoveOccupant air;
};

struct MoveMapCell {
    MoveLayer layer[2];
};

struct MoveQueueEntry {
    u8 x;
    u8 y;
    u8 points;
};

struct PathStep {
    i16 x;
    i16 y;
    u8 direction;
};
#pragma pack(pop)
static_assert(sizeof(MoveLayer) == 7);
static_assert(sizeof(MoveMapCell) == 14);

extern MoveMapCell gMoveMap[kMoveMapRows][kMoveMapColumns];
constexpr int kCostTerrains = 18;  // the map's 17 terrains and the road row
constexpr int kCostMoveModes = 12;
constexpr int kCostGroundConditions = 2;
constexpr u16 kRoadCostRow = 17;
constexpr u8 kCostImpassable = 255;
// Movement costs by terrain entered, move mode and ground condition.
extern const u8 (&gMoveCostTable)[kCostTerrains][kCostMoveModes][kCostGroundConditions];
extern MoveQueueEntry gMoveQueue[kMoveQueueCapacity];
extern i16 gMoveQueueCount;
extern u16 gFullMovePoints;
extern PathStep gPath[kMaxPathSteps + 1];
extern u16 gPathLength;
extern u8 gMoveResult;
extern u16 gAmbushHexX;
extern u16 gAmbushHexY;
extern u8 gAmbushPending;
extern u8 gAmbushPlayer;
extern u8 gAmbushUnit;
extern u8 gMoveDebug;

// The table's ground condition: 0 dry, and 1 frozen for every other condition a scenario can
// hold (the table knows no third ground).
u8 GroundConditionIndex();
// Cost of entering terrain in a move mode under the ground condition; 255 (impassable) for a
// terrain or mode outside the table.
u8 MoveCost(u16 terrain, u8 moveMode);

// The unit the move map records on the hex for the medium (layer 0), when it still stands
// there; null otherwise. Inline: the computer's target search asks it for every hex around
// every hex a unit could move to.
inline Unit* GetStandingUnit(i16 x, i16 y, u8 medium) {
    if (x < 0 || y < 0 || x >= kMoveMapColumns || y >= kMoveMapRows) return nullptr;
    const MoveLayer& cell = gMoveMap[y][x].layer[0];
    const MoveOccupant& o = medium == 1 ? cell.air : cell.surface;
    Unit* u = GetUnit(o.player, o.unit);
    if (!u || u->state < UNIT_ON_MAP || u->x != x || u->y != y) return nullptr;
    return u;
}
// Records the unit on its hex in both layers' pairs for its medium.
void RecordUnitOnMoveMap(const Unit* unit);

// Fills every byte of the move map with 0xFF.
void ClearMoveMap();
// Clears the move map and writes the occupants of every placed unit into layer 0.
void RebuildUnitMap();
// Marks both layers for the unit; false when the unit may not move now.
bool PrepareMoveMap(Unit* unit, u8 ignorePlayer, u8 ignoreUnit);
void PushMoveQueue(u8 x, u8 y, u8 points);
void PopMoveQueue(u8* x, u8* y, u8* points);
void FloodFillMoves(Unit* unit);
// Fills the move map for the unit, leaving (ignorePlayer, ignoreUnit) out; 255, 255 ignores none.
void ComputeMoveRange(Unit* unit, u8 ignorePlayer, u8 ignoreUnit);
// Points left on arrival; 255 outside the map, impassable, unreached or holding an own unit.
i16 GetPointsLeftAt(u8 layer, i16 x, u16 y);
// Fills gPath from the destination back to the source; returns a MOVE_ result.
u8 BuildMovePath(u8 layer, u16 dstX, u16 dstY, u16 srcX, u16 srcY);
// Moves the unit towards the destination; true only when an animation was started.
// direct: one step straight onto the destination instead of the path found.
bool MoveUnitAlongPath(u16 player, u16 unit, u16 dstX, u16 dstY, u8 direct, i8 animate);
// MoveUnitAlongPath's flags, named at the call.
enum : u8 { PATH_FOUND = 0, PATH_DIRECT = 1 };
enum : i8 { MOVE_UNANIMATED = 0, MOVE_ANIMATED = 1 };
u8 GetUnitMovePoints(Unit* unit);
bool IgnoresTerrainCost(Unit* unit, i16 terrain);
// The layer a unit moves in: 1 while it rides its organic transport, else 0.
u8 GetUnitLayer(const Unit* unit);
