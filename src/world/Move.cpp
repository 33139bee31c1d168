#include "world/Move.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/Debug.h"
#include "ui/Animate.h"
#include "world/Hex.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Unit.h"

namespace {

// Costs by terrain (rows) and move mode (columns): Track, Half Track, Wheeled, Leg, Gun,
// Air, Deep Naval, Coastal Naval, All Terrain, Amphibious, Submerged, and an unnamed mode.
// 255 impassable; 254 more than any unit has (only a first step with every point enters).
constexpr u8 kDryCosts[kCostTerrains][kCostMoveModes] = {
    {  1,   1,   2,   1,   1,   1, 255, 255,   1,   1, 255,   1},  // 0 Clear
    {  1,   1,   1,   1,   1,   1, 255, 255,   1,   1, 255,   1},  // 1 City
    {  1,   1,   1,   1,   1,   1, 255, 255,   1,   1, 255,   1},  // 2 Airfield
    {  2,   2,   4,   2,   1,   1, 255, 255,   2,   2, 255,   1},  // 3 Forest
    {  4, 254, 254,   2,   1,   1, 255, 255,   3,   4, 255,   2},  // 4 Bocage
    {  2,   2,   3,   2,   1,   1, 255, 255,   3,   2, 255,   1},  // 5 Hill
    {254, 254, 254, 254, 254,   1, 255, 255, 254, 254, 255,   1},  // 6 Mountain
    {  1,   1,   3,   2,   1,   1, 255, 255,   2,   1, 255,   2},  // 7 Sand
    {  4,   4, 254,   2, 255,   1, 255, 255, 254,   3, 255,   2},  // 8 Swamp
    {255, 255, 255, 255, 255,   1,   1,   2, 255, 254,   1, 255},  // 9 Ocean
    {254, 254, 254, 254, 254,   1, 255,   1, 254,   3, 255, 254},  // 10 River Ford
    {  1,   1,   2,   1,   1,   1, 255, 255,   1,   1, 255,   1},  // 11 Fortification
    {  1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1},  // 12 Port
    {  2,   2,   4,   1, 254,   1, 255, 255,   1,   2, 255,   1},  // 13 Stream
    {255, 255, 255, 255, 255,   1, 255, 255, 255, 255, 255, 255},  // 14 Escarpment
    {255, 255, 255, 255, 255,   1, 255, 255, 255, 255, 255, 255},  // 15 River
    {  2,   2,   4,   2,   1,   1, 255, 255,   3,   2, 255,   1},  // 16 Rough
    {  1,   1,   1,   1,   1,   1, 255, 255,   1,   1, 255,   1},  // 17 road or bridge
};

constexpr u8 kFrozenCosts[kCostTerrains][kCostMoveModes] = {
    {  1,   1,   2,   1,   1,   1, 255, 255,   1,   1, 255,   1},  // 0 Clear
    {  1,   1,   2,   1,   1,   1, 255, 255,   1,   1, 255,   1},  // 1 City
    {  1,   1,   2,   1,   1,   1, 255, 255,   1,   1, 255,   1},  // 2 Airfield
    {  2,   2, 254,   2,   1,   1, 255, 255,   2,   2, 255,   1},  // 3 Forest
    {  4, 254, 254,   2,   1,   1, 255, 255,   3,   4, 255,   2},  // 4 Bocage
    {  2,   3, 254,   2,   1,   1, 255, 255,   3,   3, 255,   1},  // 5 Hill
    {254, 254, 254, 254, 254,   1, 255, 255, 254, 254, 255,   2},  // 6 Mountain
    {  1,   1,   3,   2,   1,   1, 255, 255,   2,   1, 255,   2},  // 7 Sand
    {  2,   2,   3,   1,   1,   1, 255, 255,   3,   3, 255,   1},  // 8 Swamp
    {255, 255, 255, 255, 255,   1,   1,   2, 255, 254,   1, 255},  // 9 Ocean
    {  2,   2,   3,   2, 254,   1, 255, 255,   2,   2, 255,   2},  // 10 River Ford
    {  1,   1,   3,   1,   1,   1, 255, 255,   2,   2, 255,   1},  // 11 Fortification
    {  1,   1,   2,   1,   1,   1,   1,   1,   1,   1,   1,   1},  // 12 Port
    {  2,   2,   4,   1, 254,   1, 255, 255,   1,   2, 255,   1},  // 13 Stream
    {255, 255, 255, 255, 255,   1, 255, 255, 255, 255, 255, 255},  // 14 Escarpment
    {255, 255, 255, 255, 255,   1, 255, 255, 255, 255, 255, 255},  // 15 River
    {  2,   3, 254,   2,   1,   1, 255, 255,   3,   3, 255,   2},  // 16 Rough
    {  1,   1,   2,   1,   1,   1, 255, 255,   1,   1, 255,   2},  // 17 road or bridge
};

struct CostTable {
    u8 v[kCostTerrains][kCostMoveModes][kCostGroundConditions];
};

constexpr CostTable MakeCostTable() {
    CostTable t{};
    for (int terrain = 0; terrain < kCostTerrains; ++terrain)
        for (int mode = 0; mode < kCostMoveModes; ++mode) {
            t.v[terrain][mode][0] = kDryCosts[terrain][mode];
            t.v[terrain][mode][1] = kFrozenCosts[terrain][mode];
        }
    return t;
}

constexpr CostTable kCostTable = MakeCostTable();

constexpr u8 kMoveModeAir = 5;
constexpr u8 kBackStart = 8;

}  // namespace

const u8 (&gMoveCostTable)[kCostTerrains][kCostMoveModes][kCostGroundConditions] = kCostTable.v;

MoveMapCell gMoveMap[kMoveMapRows][kMoveMapColumns];
MoveQueueEntry gMoveQueue[kMoveQueueCapacity];
i16 gMoveQueueCount;
u16 gFullMovePoints;
PathStep gPath[kMaxPathSteps + 1];
u16 gPathLength;
u8 gMoveResult;
u16 gAmbushHexX;
u16 gAmbushHexY;
u8 gAmbushPending;
u8 gAmbushPlayer;
u8 gAmbushUnit;
u8 gMoveDebug;

namespace {

// The map starts out naming nobody on any hex.
const bool kMoveMapCleared = (ClearMoveMap(), true);

u8 UnitSlot(const Unit* u) { return static_cast<u8>(SlotOfUnit(u)); }

u8 ModeOf(const EquipmentRecord* e) { return e ? e->moveMode : kCostMoveModes; }
bool IsCapitalShip(u8 eqClass) { return eqClass == CLASS_BATTLESHIP || eqClass == CLASS_CARRIER; }


MoveOccupant& OccupantOf(MoveLayer& cell, u8 medium) {
    return medium == 1 ? cell.air : cell.surface;
}

u8 SideOfPlayer(u8 player) {
    return player < kMaxPlayers ? gPlayers[player].side : static_cast<u8>(SIDE_NONE);
}

// The six true neighbours as column and row steps, for even and odd columns, in the order of
// kHexDirections. The range works on these directly: it steps thousands of times a call.
struct HexStep {
    i8 dx, dy;
};
constexpr HexStep kHexSteps[2][6] = {
    {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}},
    {{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}},
};

// The neighbour i (of kHexDirections) of (x, y) on a map of w x h; false off the map.
inline bool StepTo(int i, int x, int y, int w, int h, int& nx, int& ny) {
    const HexStep& s = kHexSteps[x & 1][i];
    nx = x + s.dx;
    ny = y + s.dy;
    return nx >= 0 && ny >= 0 && nx < w && ny < h;
}

bool IsRoughTerrain(u16 terrain) {
    return terrain == TERRAIN_FOREST || terrain == TERRAIN_HILL || terrain == TERRAIN_MOUNTAIN ||
           terrain == TERRAIN_ROUGH;
}

// What the unit brings to every step, worked out once per range: its player, and the cost of
// entering each terrain in one move mode with its leader's and equipment's exceptions applied.
struct Mover {
    u8 player;
    bool air;
    u8 roadCost;
    u8 enter[kCostTerrains];  // row 17 unused: roads and bridges take roadCost
};

Mover MakeMover(const Unit* u, u8 mode) {
    const EquipmentRecord* e = UnitEquipment(u);
    const bool ignoresTerrain = HasLeaderAbility(u, ABILITY_IGNORES_ROUGH) ||
                                (e && (e->flags & EQUIP_ALL_TERRAIN));
    const bool fordsRivers = HasLeaderAbility(u, ABILITY_FORDS_RIVERS);
    Mover m;
    m.player = u->player;
    m.air = mode == kMoveModeAir;
    m.roadCost = MoveCost(kRoadCostRow, mode);
    for (u16 t = 0; t < kCostTerrains; ++t) {
        u16 as = t;
        if (ignoresTerrain && IsRoughTerrain(t)) as = TERRAIN_CLEAR;
        else if (t == TERRAIN_RIVER_FORD && fordsRivers) as = TERRAIN_ROUGH;
        m.enter[t] = MoveCost(as, mode);
    }
    return m;
}

bool IsBridgeable(u16 terrain) { return terrain == TERRAIN_RIVER_FORD || terrain == TERRAIN_STREAM; }

// A unit of the mover's own player that bridges the river or stream on (x, y).
bool HexIsBridged(const Mover& m, int x, int y) {
    const MoveOccupant& o = gMoveMap[y][x].layer[0].surface;
    if (o.player != m.player || o.unit >= kMaxUnits) return false;
    const Unit* b = GetUnit(o.player, o.unit);
    if (!b) return false;
    const EquipmentRecord* e = UnitEquipment(b);
    return (e && (e->flags & EQUIP_BRIDGING)) || HasLeaderAbility(b, ABILITY_BRIDGING);
}

// Cost of the step from (x, y) in direction d onto (nx, ny).
inline u8 StepCost(const Mover& m, int x, int y, u8 d, int nx, int ny) {
    const u16 terrain = gGameMap.hexes[ny][nx].terrain;
    if (!m.air) {
        if (gGameMap.hexes[y][x].roads & (1u << d)) return m.roadCost;
        if ((terrain == TERRAIN_RIVER_FORD || terrain == TERRAIN_STREAM) && HexIsBridged(m, nx, ny))
            return m.roadCost;
    }
    return terrain < kCostTerrains ? m.enter[terrain] : kCostImpassable;
}

}  // namespace

u8 GroundConditionIndex() { return gGroundCondition == 0 ? 0 : 1; }

namespace {

u8 MoveCostOnGround(u16 terrain, u8 moveMode, u8 ground) {
    if (terrain >= kCostTerrains || moveMode >= kCostMoveModes) return kCostImpassable;
    return gMoveCostTable[terrain][moveMode][ground];
}

}  // namespace

u8 MoveCost(u16 terrain, u8 moveMode) { return MoveCostOnGround(terrain, moveMode, GroundConditionIndex()); }

void RecordUnitOnMoveMap(const Unit* unit) {
    if (!unit || unit->x >= kMapColumns || unit->y >= kMapRows) return;
    const u8 medium = EquipMedium(UnitEquipment(unit));
    for (MoveLayer& cell : gMoveMap[unit->y][unit->x].layer) {
        MoveOccupant& o = OccupantOf(cell, medium);
        o.player = PlayerOfUnit(unit);
        o.unit = UnitSlot(unit);
    }
}

void ClearMoveMap() { std::memset(gMoveMap, 0xFF, sizeof(gMoveMap)); }

void RebuildUnitMap() {
    ClearMoveMap();
    for (u8 p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present) continue;
        for (u8 s = 0; s < kMaxUnits; ++s) {
            const Unit& u = gUnits[p][s];
            if (u.state < UNIT_ON_MAP || u.x >= kMapColumns || u.y >= kMapRows) continue;
            MoveOccupant& o = OccupantOf(gMoveMap[u.y][u.x].layer[0], EquipMedium(UnitEquipment(&u)));
            o.player = p;
            o.unit = s;
        }
    }
}

u8 GetUnitLayer(const Unit* unit) {
    return unit && unit->organic != 0 && unit->current == unit->organic ? 1 : 0;
}

bool IgnoresTerrainCost(Unit* unit, i16 terrain) {
    if (!unit || terrain < 0 || !IsRoughTerrain(static_cast<u16>(terrain))) return false;
    const EquipmentRecord* e = UnitEquipment(unit);
    return HasLeaderAbility(unit, ABILITY_IGNORES_ROUGH) || (e && (e->flags & EQUIP_ALL_TERRAIN));
}

u8 GetUnitMovePoints(Unit* unit) {
    if (!unit) return 0;
    int points = unit->moves;
    if (unit->moves != 0) {
        if (HasLeaderAbility(unit, ABILITY_TANK_MOVE)) ++points;
        if (HasLeaderAbility(unit, ABILITY_EXTRA_MOVE)) ++points;
    }
    if (gSupplyRules && unit->carrier != unit->current) {
        const EquipmentRecord* base = GetEquipment(unit->base);
        u8 capacity = base ? base->maxFuel : 0;
        if (capacity == 0 && unit->organic != 0) {
            const EquipmentRecord* organic = GetEquipment(unit->organic);
            capacity = organic ? organic->maxFuel : 0;
        }
        if (capacity != 0 && unit->moves > unit->fuel) points = unit->fuel;
    }
    // A leader's bonus on the largest allowance saturates rather than wrapping to nothing.
    return static_cast<u8>(points > 255 ? 255 : points);
}

namespace {

// ---- What the terrain alone makes of a layer ----
// Preparing a layer starts from the hexes its move mode can never enter. That depends only on
// the map, the move mode, the ground condition, whether rough terrain counts as clear and
// whether the layer is a battleship's or carrier's, yet a range is asked for hundreds of times
// a turn; so the answer is kept, one bit per hex (bit x of row y), for the few layers a game
// uses.
//
// Invalidation: an entry answers only for its own key (mode, ground condition, rough as clear,
// capital ship). Every entry answers only for the map it was made from: the map's size and
// hexes are kept beside the entries and compared byte for byte on every use, and any
// difference (a map loaded, edited or laid out by hand) drops them all. Nothing else is read.
struct TerrainKey {
    u8 mode;
    u8 ground;
    bool roughAsClear;
    bool capital;
    bool operator==(const TerrainKey&) const = default;
};

// One row of the map, a bit per hex.
using RowBits = uint64_t;
static_assert(kMapColumns <= 64);

struct BlockedHexes {
    TerrainKey key;
    RowBits rows[kMapRows];
};

constexpr int kTerrainCacheEntries = 12;  // a game uses up to eight layer keys a map

struct TerrainCache {
    u16 width = 0xFFFF, height = 0xFFFF;  // no map yet
    MapHex hexes[kMapRows][kMapColumns];
    BlockedHexes entries[kTerrainCacheEntries];
    int count = 0;       // entries in use
    int replace = 0;     // the entry a new key takes once all are in use
    u32 generation = 0;  // counts the maps followed
};
TerrainCache gTerrainCache;

bool OnRing(int x, int y, int w, int h) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; }

// The cost of entering the terrain in the move mode under the key's ground condition, which
// need not be today's: a layer a mover lacks keeps the key it was laid out with.
u8 CostUnder(const TerrainKey& key, u16 terrain) { return MoveCostOnGround(terrain, key.mode, key.ground); }

void BuildBlockedHexes(const TerrainKey& key, RowBits* rows) {
    const int w = MapWidth(), h = MapHeight();
    bool blocked[kCostTerrains];
    for (u16 t = 0; t < kCostTerrains; ++t)
        blocked[t] =
            CostUnder(key, key.roughAsClear && IsRoughTerrain(t) ? u16{TERRAIN_CLEAR} : t) == kCostImpassable;
    for (int y = 0; y < kMapRows; ++y) {
        RowBits row = 0;
        for (int x = 0; x < w && y < h; ++x) {
            const u16 terrain = gGameMap.hexes[y][x].terrain;
            if (OnRing(x, y, w, h) || terrain >= kCostTerrains || blocked[terrain]) row |= RowBits{1} << x;
        }
        rows[y] = row;
    }
    if (!key.capital) return;
    // Battleships and carriers keep one hex away from anything they cannot enter and from
    // the map's edge.
    RowBits apart[kMapRows] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!OnRing(x, y, w, h) && CostUnder(key, gGameMap.hexes[y][x].terrain) != kCostImpassable)
                continue;
            apart[y] |= RowBits{1} << x;
            for (int i = 0; i < 6; ++i) {
                int nx, ny;
                if (StepTo(i, x, y, w, h, nx, ny)) apart[ny] |= RowBits{1} << nx;
            }
        }
    for (int y = 0; y < kMapRows; ++y) rows[y] |= apart[y];
}

// Drops every entry when the map is not the one they were made from.
void FollowMap() {
    TerrainCache& c = gTerrainCache;
    if (c.width == gGameMap.width && c.height == gGameMap.height &&
        std::memcmp(c.hexes, gGameMap.hexes, sizeof c.hexes) == 0)
        return;
    c.width = gGameMap.width;
    c.height = gGameMap.height;
    std::memcpy(c.hexes, gGameMap.hexes, sizeof c.hexes);
    c.count = 0;
    c.replace = 0;
    ++c.generation;
}

// The blocked hexes for the key on the map FollowMap last saw; a new key never takes the
// entry of keep, the other layer's.
const RowBits* BlockedRows(const TerrainKey& key, const RowBits* keep) {
    TerrainCache& c = gTerrainCache;
    for (int i = 0; i < c.count; ++i)
        if (c.entries[i].key == key) return c.entries[i].rows;
    int slot = c.count;
    if (slot < kTerrainCacheEntries) {
        ++c.count;
    } else {
        if (c.entries[c.replace].rows == keep) c.replace = (c.replace + 1) % kTerrainCacheEntries;
        slot = c.replace;
        c.replace = (c.replace + 1) % kTerrainCacheEntries;
    }
    c.entries[slot].key = key;
    BuildBlockedHexes(key, c.entries[slot].rows);
    return c.entries[slot].rows;
}

TerrainKey KeyFor(Unit* unit, const EquipmentRecord* e) {
    return {ModeOf(e), GroundConditionIndex(), IgnoresTerrainCost(unit, TERRAIN_FOREST),
            IsCapitalShip(ClassOf(e))};
}

// A copy of the move map as a range leaves it. Only the rows of the largest map are kept: a
// range writes nothing below them, so there every byte stays 0xFF.
struct MoveMapImage {
    MoveMapCell rows[kMapRows][kMoveMapColumns];
};

void SaveImage(MoveMapImage& image) { std::memcpy(image.rows, gMoveMap, sizeof image.rows); }

void RestoreImage(const MoveMapImage& image) {
    std::memcpy(gMoveMap, image.rows, sizeof image.rows);
    std::memset(&gMoveMap[kMapRows], 0xFF, sizeof(gMoveMap[0]) * (kMoveMapRows - kMapRows));
}

// A unit standing on the map as the marks of a layer see it, gathered once for both layers.
// Seven bytes, so the kept range compares the gathering quickly.
enum : u8 {
    STANDING_CAPITAL = 1,    // a battleship or carrier
    STANDING_OWN_SIDE = 2,   // the mover's side
    STANDING_HIDDEN = 4,     // an enemy the mover cannot see
    STANDING_SELF = 8,       // the mover itself
    STANDING_BRIDGING = 16,  // a unit of the mover's player that bridges rivers and streams
};
struct Standing {
    u8 x, y;
    u8 player, slot;
    u8 medium;
    u8 mode;
    u8 marks;
};
static_assert(sizeof(Standing) == 7);

// A gathering: its entries, the mover's among them and every mark they carry.
struct Gathered {
    const Standing* units;
    int count;
    int self;  // the mover's entry, -1 when it is not gathered
    u8 marks;
};

// The units that count for the marks, in player and slot order. (What the loop reads of the
// world is taken into locals first: the entries' byte stores would make it read all again.)
Gathered GatherStanding(const Unit* mover, u8 ignorePlayer, u8 ignoreUnit, Standing* out) {
    const u8 moverPlayer = mover->player;
    const u8 side = SideOfPlayer(moverPlayer);
    const int w = MapWidth(), h = MapHeight();
    const u8 hiddenMark = gFogOfWar ? u8{STANDING_HIDDEN} : u8{0};
    const int known = gNumEquipment < kMaxEquipment ? gNumEquipment : kMaxEquipment;
    const EquipmentRecord* const table = gEquipmentTable;
    int n = 0, self = -1;
    u8 seen = 0;
    for (u8 p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present) continue;
        const u8 sideMark = SideOfPlayer(p) == side ? u8{STANDING_OWN_SIDE} : u8{0};
        const bool moversPlayer = p == moverPlayer;
        const int ignored = p == ignorePlayer ? ignoreUnit : -1;
        const Unit* units = gUnits[p];
        for (int s = 0; s < kMaxUnits; ++s) {
            const Unit& u = units[s];
            const u16 x = u.x, y = u.y;
            if (u.state < UNIT_ON_MAP || x >= kMapColumns || y >= kMapRows || s == ignored) continue;
            u8 medium = 0, mode = kCostMoveModes, marks = sideMark;
            bool bridgingEquipment = false;
            if (u.current < known) {
                const EquipmentRecord& ue = table[u.current];
                medium = ue.medium == 1 ? 1 : 0;
                mode = ue.moveMode;
                if (IsCapitalShip(ue.eqClass)) marks |= STANDING_CAPITAL;
                bridgingEquipment = (ue.flags & EQUIP_BRIDGING) != 0;
            }
            if (!(u.flags & UNIT_SPOTTED)) marks |= hiddenMark;
            if (&u == mover) {
                marks |= STANDING_SELF;
                self = n;
            }
            // Only a river ford or stream is bridged, and only by the mover's own player.
            if (moversPlayer && (bridgingEquipment || u.leader != 0) && x < w && y < h &&
                IsBridgeable(gGameMap.hexes[y][x].terrain) &&
                (bridgingEquipment || HasLeaderAbility(&u, ABILITY_BRIDGING)))
                marks |= STANDING_BRIDGING;
            seen |= marks;
            out[n++] = {static_cast<u8>(x), static_cast<u8>(y), p, static_cast<u8>(s), medium, mode, marks};
        }
    }
    return {out, n, self, seen};
}

// How a standing unit's move mode stands to the layer's: the same, another that is neither
// air nor met by air, or one the layer does not meet (air against ground).
enum ModeRelation : u8 { MODE_SAME, MODE_COMPATIBLE, MODE_APART, kModeRelations };

constexpr ModeRelation RelationOf(u8 unitMode, u8 layerMode) {
    if (unitMode == layerMode) return MODE_SAME;
    return unitMode != kMoveModeAir && layerMode != kMoveModeAir ? MODE_COMPATIBLE : MODE_APART;
}

// What a standing unit marks in a layer: on its own hex and on the six around it.
struct UnitMarks {
    u16 hex, beside;
    bool operator==(const UnitMarks&) const = default;
};

// The rule for one unit: own units block their hex to units they meet; enemies make their hex
// impassable and their neighbours a zone of control (hidden ones an ambush and a stop); with a
// battleship or carrier on either side, the hexes around are kept clear as the hex itself.
constexpr UnitMarks MarksOf(ModeRelation relation, u8 marks, bool layerCapital, bool ignoresZoc) {
    const bool sameMode = relation == MODE_SAME;
    const bool compatible = relation != MODE_APART;
    const bool bothCapital = layerCapital || (marks & STANDING_CAPITAL);
    const bool self = marks & STANDING_SELF;
    UnitMarks m{0, 0};
    if (marks & STANDING_OWN_SIDE) {
        if (bothCapital) {
            if (sameMode || self) m.hex = MOVE_OWN_UNIT;
            if (compatible || self) m.beside = MOVE_OWN_UNIT;
        } else if (compatible || self) {
            m.hex = MOVE_OWN_UNIT;
        }
        return m;
    }
    if (!compatible) return m;
    const bool hidden = marks & STANDING_HIDDEN;
    m.hex = hidden ? MOVE_HIDDEN_ENEMY : MOVE_IMPASSABLE;
    m.beside = bothCapital ? m.hex : ignoresZoc ? 0 : hidden ? MOVE_STOP : MOVE_ZONE_OF_CONTROL;
    return m;
}

constexpr int kStandingMarkCombinations = 16;  // the four marks MarksOf reads
static_assert((STANDING_CAPITAL | STANDING_OWN_SIDE | STANDING_HIDDEN | STANDING_SELF) ==
              kStandingMarkCombinations - 1);

// The rule worked out for every relation and combination of marks, for a layer of a
// battleship or carrier or not and a mover whose leader ignores zones of control or not, so
// that the units only look it up.
using MarksTable = UnitMarks[kModeRelations][kStandingMarkCombinations];
struct MarksTables {
    MarksTable v[2][2];  // by layer capital, then ignores zones of control
};
constexpr MarksTables MakeMarksTables() {
    MarksTables t{};
    for (int capital = 0; capital < 2; ++capital)
        for (int zoc = 0; zoc < 2; ++zoc)
            for (int r = 0; r < kModeRelations; ++r)
                for (int k = 0; k < kStandingMarkCombinations; ++k)
                    t.v[capital][zoc][r][k] =
                        MarksOf(static_cast<ModeRelation>(r), static_cast<u8>(k), capital != 0, zoc != 0);
    return t;
}
constexpr MarksTables kMarksTables = MakeMarksTables();

// What a layer's marks depend on besides the units: its move mode and its table.
struct LayerRule {
    u8 mode;
    u8 capital;
    u8 ignoresZoc;
    bool operator==(const LayerRule&) const = default;

    const UnitMarks& For(const Standing& u) const {
        return kMarksTables
            .v[capital][ignoresZoc][RelationOf(u.mode, mode)][u.marks & (kStandingMarkCombinations - 1)];
    }
};

// Whether two rules mark alike every unit that is no battleship or carrier: for layers that
// are neither a battleship's nor a carrier's, ignore zones of control alike and are both air
// or both not, only whether a unit's mode is apart from the layer's counts, and that is the
// same under both.
bool AlikeBesideCapitalShips(const LayerRule& a, const LayerRule& b) {
    return a == b || (!a.capital && !b.capital && a.ignoresZoc == b.ignoresZoc &&
                      (a.mode == kMoveModeAir) == (b.mode == kMoveModeAir));
}

LayerRule RuleFor(const Unit* mover, const EquipmentRecord* e) {
    return {ModeOf(e), static_cast<u8>(IsCapitalShip(ClassOf(e)) ? 1 : 0),
            static_cast<u8>(HasLeaderAbility(mover, ABILITY_IGNORES_ZOC) ? 1 : 0)};
}

// ---- The kept preparation ----
// Preparing a layer lays out its terrain and marks every standing unit on it, yet ranges in a
// row differ in little of that: the gathering in one or two units (the mover's own mark, the
// unit that moved last), the terrain only where two move modes differ. So the prepared map is
// kept apart from the move map the fills write, and a preparation works out again only the
// hexes whose terrain or units changed, then copies it out.
//
// Invalidation: each layer of the kept map is what preparing it under the kept terrain key
// and rule makes of the kept gathering, on the map of the terrain cache's generation it was
// made on; a new map starts every layer anew. A hex is worked out again when its blocked bit
// differs between the kept key and the new one, or when a unit stands on it or beside it
// whose hex, slot, medium or marks (on its hex and beside it, under the kept and the new
// rule) differ between the two gatherings. A layer the mover lacks keeps its key and rule,
// is brought up to the new gathering all the same, and is copied out as nothing (0xFF);
// after a run of movers that lack the second layer it is given up (made nothing in the kept
// map too) and laid out anew for the next mover that has one.
struct KeptPreparation {
    bool valid = false;
    u32 generation;
    bool prepared[2];  // else the layer is 0xFF throughout
    TerrainKey key[2];
    LayerRule rule[2];
    u32 serial;  // counts the preparations
    int count;
    u8 marksSeen;           // every mark of the gathering
    u8 withoutSecondLayer;  // preparations in a row for movers with one layer, up to the run
    Standing units[kMaxPlayers * kMaxUnits];
    MoveMapImage map;
};
KeptPreparation gKept;
constexpr int kRunThatDropsTheSecondLayer = 8;

// The hexes of the image a pass works on, a bit per hex as the blocked rows are.
using HexSet = RowBits[kMapRows];
constexpr RowBits kAllColumns = (RowBits{1} << kMapColumns) - 1;

// The hex and everything around it: the unit's occupant pair and marks reach no further.
void AddAround(HexSet& set, int x, int y) {
    const RowBits span = ((RowBits{7} << x) >> 1) & kAllColumns;
    if (y > 0) set[y - 1] |= span;
    set[y] |= span;
    if (y + 1 < kMapRows) set[y + 1] |= span;
}

bool SameMarks(const Standing& a, const LayerRule& ra, const Standing& b, const LayerRule& rb) {
    return a.x == b.x && a.y == b.y && a.medium == b.medium && ra.For(a) == rb.For(b);
}

// Works out the hexes of the set in a layer of the kept map again: the terrain's layout
// (passable and not reached, or nothing), then every unit that stands on or beside one of
// them, in gathering order, as a full preparation marks it.
void Rework(int layer, const HexSet& set, const RowBits* blocked, const LayerRule& rule,
            const Standing* units, int count) {
    const int w = MapWidth(), h = MapHeight();
    const RowBits columns = (RowBits{1} << w) - 1;
    constexpr MoveLayer kOpen = {MOVE_UNREACHED, 0xFF, {0xFF, 0xFF}, {0xFF, 0xFF}};
    constexpr MoveLayer kNothing = {0xFFFF, 0xFF, {0xFF, 0xFF}, {0xFF, 0xFF}};
    HexSet reach = {};
    bool any = false;
    for (int y = 0; y < kMapRows; ++y) {
        if (set[y] == 0) continue;
        any = true;
        const RowBits open = y < h ? ~blocked[y] & columns : 0;
        for (RowBits b = set[y]; b != 0; b &= b - 1) {
            const int x = std::countr_zero(b);
            gKept.map.rows[y][x].layer[layer] = (open >> x) & 1 ? kOpen : kNothing;
        }
        const RowBits spread = (set[y] | (set[y] << 1) | (set[y] >> 1)) & kAllColumns;
        if (y > 0) reach[y - 1] |= spread;
        reach[y] |= spread;
        if (y + 1 < kMapRows) reach[y + 1] |= spread;
    }
    if (!any) return;
    for (int i = 0; i < count; ++i) {
        const Standing& u = units[i];
        if (!((reach[u.y] >> u.x) & 1)) continue;
        const UnitMarks& m = rule.For(u);
        if ((set[u.y] >> u.x) & 1) {
            MoveLayer& cell = gKept.map.rows[u.y][u.x].layer[layer];
            OccupantOf(cell, u.medium) = {u.player, u.slot};
            cell.state |= m.hex;
        }
        if (m.beside == 0 || u.x >= w || u.y >= h) continue;
        for (int d = 0; d < 6; ++d) {
            int nx, ny;
            if (StepTo(d, u.x, u.y, w, h, nx, ny) && ((set[ny] >> nx) & 1))
                gKept.map.rows[ny][nx].layer[layer].state |= m.beside;
        }
    }
}

// Copies the kept map out, the layers the mover lacks as nothing.
void CopyOutPreparation(const bool (&has)[2]) {
    if (!has[0]) {
        ClearMoveMap();
        return;
    }
    if (has[1] || !gKept.prepared[1]) {
        RestoreImage(gKept.map);
        return;
    }
    // Two cells (28 bytes) at a time, in two overlapping blocks of 16 with the bytes of
    // layer 1 set: the first cell's are bytes 7-13, the second's 21-27.
    static_assert(sizeof(MoveMapCell) * 2 == 28 && kMoveMapColumns % 2 == 0);
    using Block = u8 __attribute__((vector_size(16)));
    constexpr Block kFirst = {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    constexpr Block kSecond = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const char* from = reinterpret_cast<const char*>(gKept.map.rows);
    char* to = reinterpret_cast<char*>(gMoveMap);
    auto copyPair = [&](size_t pair) {
        Block a, b;
        std::memcpy(&a, from + pair * 28, 16);
        std::memcpy(&b, from + pair * 28 + 12, 16);
        a |= kFirst;
        b |= kSecond;
        std::memcpy(to + pair * 28, &a, 16);
        std::memcpy(to + pair * 28 + 12, &b, 16);
    };
    // A load from an address 4 KB apart from a store just made waits for the store, so the
    // copy runs the way in which the loads stay ahead of the stores modulo 4 KB.
    constexpr size_t kPairs = sizeof gKept.map.rows / 28;
    const uintptr_t apart = (reinterpret_cast<uintptr_t>(from) - reinterpret_cast<uintptr_t>(to)) % 4096;
    if (apart < 2048)
        for (size_t pair = 0; pair < kPairs; ++pair) copyPair(pair);
    else
        for (size_t pair = kPairs; pair-- > 0;) copyPair(pair);
    std::memset(&gMoveMap[kMapRows], 0xFF, sizeof(gMoveMap[0]) * (kMoveMapRows - kMapRows));
}

// Brings the kept map up to the mover's layers and the gathering, and copies it out.
void Prepare(Unit* unit, const EquipmentRecord* const (&equip)[2], const Gathered& g) {
    const Standing* units = g.units;
    const int count = g.count;
    KeptPreparation& k = gKept;
    ++k.serial;
    if (!k.valid || k.generation != gTerrainCache.generation) {
        std::memset(k.map.rows, 0xFF, sizeof k.map.rows);
        k.valid = true;
        k.generation = gTerrainCache.generation;
        k.prepared[0] = k.prepared[1] = false;
        k.count = 0;
        k.marksSeen = 0;
    }
    // After a run of movers without a second layer the kept one is given up, so that the map
    // copies out whole rather than cell by cell; the next mover with two layers lays it out
    // anew.
    if (equip[1])
        k.withoutSecondLayer = 0;
    else if (k.withoutSecondLayer < kRunThatDropsTheSecondLayer)
        ++k.withoutSecondLayer;
    if (k.prepared[1] && k.withoutSecondLayer == kRunThatDropsTheSecondLayer) {
        constexpr MoveLayer kNothing = {0xFFFF, 0xFF, {0xFF, 0xFF}, {0xFF, 0xFF}};
        for (auto& row : k.map.rows)
            for (MoveMapCell& cell : row) cell.layer[1] = kNothing;
        k.prepared[1] = false;
    }
    bool has[2];
    TerrainKey key[2] = {};
    const RowBits* blocked[2] = {};
    LayerRule rule[2] = {};
    HexSet set[2] = {};
    for (int layer = 0; layer < 2; ++layer) {
        // The second layer's look-ups never drop the first layer's rows.
        const RowBits* keep = layer == 1 ? blocked[0] : nullptr;
        has[layer] = equip[layer] != nullptr;
        if (!has[layer]) {
            if (!k.prepared[layer]) continue;
            rule[layer] = k.rule[layer];
            key[layer] = k.key[layer];
            blocked[layer] = BlockedRows(key[layer], keep);
            continue;
        }
        key[layer] = KeyFor(unit, equip[layer]);
        rule[layer] = RuleFor(unit, equip[layer]);
        if (k.prepared[layer] && k.key[layer] == key[layer]) {
            blocked[layer] = BlockedRows(key[layer], keep);
            continue;
        }
        RowBits was[kMapRows];
        if (k.prepared[layer]) std::memcpy(was, BlockedRows(k.key[layer], keep), sizeof was);
        blocked[layer] = BlockedRows(key[layer], keep);
        for (int y = 0; y < kMapRows; ++y)
            set[layer][y] = k.prepared[layer] ? was[y] ^ blocked[layer][y] : kAllColumns;
    }
    // The units whose marks changed, the two gatherings taken side by side in slot order.
    const bool work[2] = {k.prepared[0], k.prepared[1]};
    const u8 marksSeen = g.marks;
    const bool capitalShips = ((marksSeen | k.marksSeen) & STANDING_CAPITAL) != 0;
    // Under rules that mark alike, a unit standing as it stood marks as it marked.
    bool alike[2];
    for (int layer = 0; layer < 2; ++layer)
        alike[layer] = !work[layer] || k.rule[layer] == rule[layer] ||
                       (!capitalShips && AlikeBesideCapitalShips(k.rule[layer], rule[layer]));
    auto slotOf = [](const Standing& s) { return s.player << 8 | s.slot; };
    constexpr int kRun = 8;  // entries compared at once while the two gatherings agree
    for (int i = 0, j = 0; i < k.count || j < count;) {
        if (alike[0] && alike[1] && i + kRun <= k.count && j + kRun <= count &&
            std::memcmp(&k.units[i], &units[j], sizeof(Standing) * kRun) == 0) {
            i += kRun;
            j += kRun;
            continue;
        }
        const Standing* was = i < k.count ? &k.units[i] : nullptr;
        const Standing* now = j < count ? &units[j] : nullptr;
        if (was && now && slotOf(*was) == slotOf(*now)) {
            const bool sameBytes = std::memcmp(was, now, sizeof(Standing)) == 0;
            for (int layer = 0; layer < 2; ++layer) {
                if (!work[layer] || (sameBytes && alike[layer]) ||
                    SameMarks(*was, k.rule[layer], *now, rule[layer]))
                    continue;
                AddAround(set[layer], was->x, was->y);
                AddAround(set[layer], now->x, now->y);
            }
            ++i;
            ++j;
            continue;
        }
        const Standing* one = was && (!now || slotOf(*was) < slotOf(*now)) ? was : now;
        for (int layer = 0; layer < 2; ++layer)
            if (work[layer]) AddAround(set[layer], one->x, one->y);
        (one == was ? i : j)++;
    }
    for (int layer = 0; layer < 2; ++layer) {
        if (!has[layer] && !k.prepared[layer]) continue;
        Rework(layer, set[layer], blocked[layer], rule[layer], units, count);
        if (!has[layer]) continue;
        k.prepared[layer] = true;
        k.key[layer] = key[layer];
        k.rule[layer] = rule[layer];
    }
    k.count = count;
    k.marksSeen = marksSeen;
    std::memcpy(k.units, units, sizeof(Standing) * static_cast<size_t>(count));
    CopyOutPreparation(has);
}

// Puts the unit's hex into its current layer with all its points, and spreads from there.
bool gStartedLayer;  // a layer was started since the range began

void StartLayer(Unit* unit) {
    if (unit->x >= MapWidth() || unit->y >= MapHeight()) return;
    const u8 p = GetUnitMovePoints(unit);
    gFullMovePoints = p;
    gStartedLayer = true;
    MoveLayer& start = gMoveMap[unit->y][unit->x].layer[GetUnitLayer(unit)];
    start.state = p;
    start.back = kBackStart;
    gMoveQueueCount = 0;
    PushMoveQueue(static_cast<u8>(unit->x), static_cast<u8>(unit->y), p);
    FloodFillMoves(unit);
}

}  // namespace

namespace {

bool MayMove(const Unit* unit) {
    return !(unit->flags & (UNIT_ACTED | UNIT_MOVED)) && (unit->flags & UNIT_CAN_MOVE);
}

// Whether a range that is filled fills the unit's base and organic modes each with its full
// allowance rather than its current mode with the points it has.
bool DrawsBothModes(const Unit* unit) {
    return !(unit->flags & UNIT_MOVED) && !(unit->flags & UNIT_OVERRAN) &&
           !HasLeaderAbility(unit, ABILITY_MOVES_AGAIN) && ClassOf(UnitEquipment(unit)) != CLASS_RECON;
}

// PrepareMoveMap on the map FollowMap last saw, with the units already gathered.
bool PrepareGathered(Unit* unit, const Gathered& g) {
    // Layer 0 the base equipment (or the transport it is embarked on), layer 1 the organic
    // transport; none from the first one missing.
    const EquipmentRecord* equip[2] = {};
    if (IsEmbarked(unit)) {
        equip[0] = UnitEquipment(unit);
    } else {
        equip[0] = unit->base != 0 ? GetEquipment(unit->base) : nullptr;
        if (equip[0] && unit->organic != 0) equip[1] = GetEquipment(unit->organic);
    }
    Prepare(unit, equip, g);
    return MayMove(unit);
}

Standing gStanding[kMaxPlayers * kMaxUnits];

}  // namespace

bool PrepareMoveMap(Unit* unit, u8 ignorePlayer, u8 ignoreUnit) {
    if (!unit) return false;
    FollowMap();
    return PrepareGathered(unit, GatherStanding(unit, ignorePlayer, ignoreUnit, gStanding));
}

void PushMoveQueue(u8 x, u8 y, u8 points) {
    if (gMoveQueueCount < 0) gMoveQueueCount = 0;
    if (gMoveQueueCount >= kMoveQueueCapacity) return;
    // Entries with fewer points lie below; a new entry goes below its equals, so equals
    // leave in the order they came.
    int lo = 0, hi = gMoveQueueCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (gMoveQueue[mid].points < points) lo = mid + 1;
        else hi = mid;
    }
    std::memmove(&gMoveQueue[lo + 1], &gMoveQueue[lo],
                 static_cast<size_t>(gMoveQueueCount - lo) * sizeof(MoveQueueEntry));
    gMoveQueue[lo] = {x, y, points};
    ++gMoveQueueCount;
}

void PopMoveQueue(u8* x, u8* y, u8* points) {
    if (gMoveQueueCount <= 0 || gMoveQueueCount > kMoveQueueCapacity) return;
    const MoveQueueEntry& e = gMoveQueue[--gMoveQueueCount];
    if (x) *x = e.x;
    if (y) *y = e.y;
    if (points) *points = e.points;
}

namespace {

// The fill's queue: one first-in first-out list per count of points left. It hands entries
// out in the order the sorted gMoveQueue does (most points first, equals in the order they
// came) without moving entries on every push, holds as many and drops the same pushes.
// Every push of the fill has fewer points than the entry being expanded, so the highest list
// in use only ever goes down, and a list is whole before its first entry leaves: it is taken
// off its head then and handed out from a cursor, so that each entry out waits on one load
// only.
struct PointQueue {
    static constexpr u16 kNone = 0xFFFF;
    u16 head[256];
    u16 tail[256];
    u16 next[kMoveQueueCapacity];
    MoveQueueEntry entry[kMoveQueueCapacity];
    u16 freeList;  // entries given back
    u16 fresh;     // entries never used so far start here
    u16 cursor;    // the next entry of the list being handed out
    int count;
    int top;  // no list above it holds entries
};
PointQueue gFillQueue;

void ResetQueue(PointQueue& q) {
    std::memset(q.head, 0xFF, sizeof q.head);
    q.freeList = PointQueue::kNone;
    q.fresh = 0;
    q.cursor = PointQueue::kNone;
    q.count = 0;
    q.top = -1;
}

void Push(PointQueue& q, u8 x, u8 y, u8 points) {
    if (q.count >= kMoveQueueCapacity) return;
    // Entries never used first: taking one from the list given back waits on a load.
    u16 i;
    if (q.fresh < kMoveQueueCapacity) {
        i = q.fresh++;
    } else {
        i = q.freeList;
        q.freeList = q.next[i];
    }
    q.entry[i] = {x, y, points};
    q.next[i] = PointQueue::kNone;
    if (q.head[points] == PointQueue::kNone)
        q.head[points] = i;
    else
        q.next[q.tail[points]] = i;
    q.tail[points] = i;
    if (points > q.top) q.top = points;
    ++q.count;
}

bool Pop(PointQueue& q, MoveQueueEntry& out) {
    if (q.count == 0) return false;
    if (q.cursor == PointQueue::kNone) {
        while (q.head[q.top] == PointQueue::kNone) --q.top;
        q.cursor = q.head[q.top];
        q.head[q.top] = PointQueue::kNone;
    }
    const u16 i = q.cursor;
    out = q.entry[i];
    q.cursor = q.next[i];
    q.next[i] = q.freeList;
    q.freeList = i;
    --q.count;
    return true;
}

// What one fill works with.
struct Fill {
    Mover m;
    int w, h, full;
    char* layer0;  // the fill's layer of the first cell; a cell further on is sizeof(MoveMapCell) on
    const MapHex* hexes;
    PointQueue* q;

    MoveLayer& At(int cell) const {
        return *reinterpret_cast<MoveLayer*>(layer0 + cell * static_cast<int>(sizeof(MoveMapCell)));
    }
};

// The step from (x, y) (its cell and hex given) with c points left to its neighbour I (of
// kHexDirections), known to be on the map, for a column of parity P. An air fill (Air, the
// mover's own air flag made a constant) takes neither roads nor bridges.
template <int P, int I, bool Air>
inline void StepOnce(const Fill& f, int x, int y, int cell, int hex, u8 c, u8 roads) {
    constexpr int dx = kHexSteps[P][I].dx, dy = kHexSteps[P][I].dy;
    constexpr u8 d = kHexDirections[I];
    MoveLayer& n = f.At(cell + dy * kMoveMapColumns + dx);
    const u16 ns = n.state;
    if (ns == MOVE_IMPASSABLE || (ns & 0xFF) >= c) return;
    u8 cost;
    if (!Air && (roads & (1u << d))) {
        cost = f.m.roadCost;
    } else {
        const u16 terrain = f.hexes[hex + dy * kMapColumns + dx].terrain;
        cost = terrain < kCostTerrains ? f.m.enter[terrain] : kCostImpassable;
        if (!Air && IsBridgeable(terrain) && HexIsBridged(f.m, x + dx, y + dy)) cost = f.m.roadCost;
    }
    if (cost == kCostImpassable) return;
    int left;
    if (cost > f.full && c == f.full)
        left = 0;  // the all-points step
    else if (cost > c)
        return;
    else
        left = c - cost;
    if (!(ns & MOVE_UNREACHED) && left <= (ns & 0xFF)) return;
    n.state = static_cast<u16>((ns & 0xFE00) | left);
    n.back = static_cast<u8>((d + 4) % 8);
    if (left != 0) Push(*f.q, static_cast<u8>(x + dx), static_cast<u8>(y + dy), static_cast<u8>(left));
}

// Every neighbour in order; those off the map are skipped unless the hex is off the outer
// ring, where all six are on it.
template <int P, bool Inside, bool Air, int... I>
inline void StepAll(const Fill& f, int x, int y, u8 c, std::integer_sequence<int, I...>) {
    const int cell = y * kMoveMapColumns + x, hex = y * kMapColumns + x;
    const u8 roads = Air ? 0 : f.hexes[hex].roads;
    auto one = [&](auto i) {
        constexpr int k = decltype(i)::value;
        if (!Inside) {
            const int nx = x + kHexSteps[P][k].dx, ny = y + kHexSteps[P][k].dy;
            if (nx < 0 || ny < 0 || nx >= f.w || ny >= f.h) return;
        }
        StepOnce<P, k, Air>(f, x, y, cell, hex, c, roads);
    };
    (one(std::integral_constant<int, I>{}), ...);
}

template <int P, bool Air>
inline void Expand(const Fill& f, int x, int y, u8 c) {
    if (x > 0 && y > 0 && x < f.w - 1 && y < f.h - 1)
        StepAll<P, true, Air>(f, x, y, c, std::make_integer_sequence<int, 6>{});
    else
        StepAll<P, false, Air>(f, x, y, c, std::make_integer_sequence<int, 6>{});
}

template <bool Air>
void RunFill(const Fill& f) {
    PointQueue& q = *f.q;
    MoveQueueEntry e;
    while (Pop(q, e)) {
        const int x = e.x, y = e.y;
        if (x >= f.w || y >= f.h) continue;
        const u16 s = f.At(y * kMoveMapColumns + x).state;
        const u8 c = static_cast<u8>(s & 0xFF);
        // Stale entries (reached since with more points) and zones of control stop here.
        if (s == MOVE_IMPASSABLE || c == 0 || c > e.points || (s & MOVE_ZONE_OF_CONTROL)) continue;
        if (x & 1)
            Expand<1, Air>(f, x, y, c);
        else
            Expand<0, Air>(f, x, y, c);
    }
}

}  // namespace

void FloodFillMoves(Unit* unit) {
    if (!unit) return;
    const Fill f{MakeMover(unit, ModeOf(UnitEquipment(unit))),
                 MapWidth(),
                 MapHeight(),
                 gFullMovePoints,
                 reinterpret_cast<char*>(&gMoveMap[0][0].layer[GetUnitLayer(unit)]),
                 &gGameMap.hexes[0][0],
                 &gFillQueue};
    // What was pushed before the fill moves over, the entry to leave first first.
    PointQueue& q = gFillQueue;
    ResetQueue(q);
    const int queued = gMoveQueueCount < kMoveQueueCapacity ? gMoveQueueCount : kMoveQueueCapacity;
    for (int k = queued - 1; k >= 0; --k) Push(q, gMoveQueue[k].x, gMoveQueue[k].y, gMoveQueue[k].points);
    gMoveQueueCount = 0;
    if (f.m.air)
        RunFill<true>(f);
    else
        RunFill<false>(f);
}

namespace {

// ---- The last range ----
// The computer asks for a unit's range again and again while nothing has changed (to choose
// a mount and then to move, to look for targets and then to attack), so the last range drawn
// is kept whole, with everything it was drawn from, and given back when all of that is the
// same again.
//
// Invalidation: the range is given back only when everything drawing it reads is as it was:
// the map (the terrain cache's map by its generation), the ground condition, the supply rule,
// the equipment count; the mover (the same unit, every byte of its record, its leader's two
// abilities, its base, organic and current equipment records byte for byte); and every unit
// the marks see, as gathered (hex, player and slot, medium, mode, capital ship, side, hidden,
// bridging; the unit left out is missing from the gathering). The gathering the range was
// drawn from is the kept preparation's, so the range holds only while no other preparation
// followed it (the preparation's serial). The move map is copied back whole, so whatever was
// written into it since does not matter.
//
// A unit that only switched mount (its current equipment and move points, nothing else of its
// record) gets its range back too when neither range read the mount (MountLeftAlone) and the
// little the preparation reads of it agrees: whether it goes all terrain (the layout's rough
// as clear) and its own entry in the gathering, but for its move mode and bridging, which
// mark nothing on its own hex or beside it.
struct LastRange {
    bool valid = false;
    u32 mapGeneration;
    u8 ground;
    u8 supplyRules;
    u16 numEquipment;
    const Unit* mover;
    Unit moverRecord;
    u8 abilities[2];
    EquipmentRecord equipment[3];  // base, organic, current; zero for no record
    u32 preparation;               // the kept preparation's serial the range was drawn on
    bool mountLeftAlone;           // MountLeftAlone of the mover as drawn
    bool roughAsClear;             // the mover's layers laid out rough terrain as clear
    int self;                      // the mover's entry in the gathering, -1 none
    // What the range left.
    MoveMapImage map;
    bool setsFullPoints;
    u16 fullPoints;
};
LastRange gLastRange;

struct MoverAbilities {
    u8 v[2] = {};
};
MoverAbilities AbilitiesOf(const Unit* u) {
    MoverAbilities a;
    if (u->leader != 0 && u->leader <= kLeadersPerPlayer && u->player < kMaxPlayers) {
        const Leader& l = gLeaders[u->player][u->leader - 1];
        a.v[0] = l.classAbility;
        a.v[1] = l.specialAbility;
    }
    return a;
}

void CopyRecord(EquipmentRecord& out, u16 id) {
    if (const EquipmentRecord* e = GetEquipment(id))
        out = *e;
    else
        std::memset(&out, 0, sizeof out);
}
bool SameRecord(const EquipmentRecord& kept, u16 id) {
    EquipmentRecord now;
    CopyRecord(now, id);
    return std::memcmp(&kept, &now, sizeof now) == 0;
}

// Whether a range of the unit reads nothing of the mount it stands on but what SameInputs
// compares: the unit is not embarked (its layers are then its base's and its organic's), and
// it fills no layer (it may not move) or it draws both modes, each on its own equipment with
// that one's full allowance, and puts the unit's record back after.
bool MountLeftAlone(const Unit* u) { return !IsEmbarked(u) && (!MayMove(u) || DrawsBothModes(u)); }

// The record as it was but for the mount: current equipment and move points.
bool SameButTheMount(const Unit& kept, const Unit& now) {
    Unit k = kept;
    k.current = now.current;
    k.moves = now.moves;
    return std::memcmp(&k, &now, sizeof k) == 0;
}

// The mover's own entry: of its side, so that only its medium and whether it is a battleship
// or carrier decide its marks.
bool SameEntryButTheMount(const Standing& kept, const Standing& now) {
    constexpr u8 kRead = static_cast<u8>(~STANDING_BRIDGING);
    return (now.marks & STANDING_OWN_SIDE) && kept.x == now.x && kept.y == now.y &&
           kept.player == now.player && kept.slot == now.slot && kept.medium == now.medium &&
           (kept.marks & kRead) == (now.marks & kRead);
}

bool SameGathering(const Standing* kept, const Standing* now, int count) {
    return std::memcmp(kept, now, sizeof(Standing) * static_cast<size_t>(count)) == 0;
}

bool SameInputs(const LastRange& r, Unit* unit, const Gathered& g) {
    const Standing* units = g.units;
    const int count = g.count, self = g.self;
    if (!r.valid || r.mapGeneration != gTerrainCache.generation || r.ground != GroundConditionIndex() ||
        r.supplyRules != gSupplyRules || r.numEquipment != gNumEquipment || r.mover != unit ||
        r.preparation != gKept.serial || gKept.count != count)
        return false;
    const MoverAbilities a = AbilitiesOf(unit);
    if (r.abilities[0] != a.v[0] || r.abilities[1] != a.v[1]) return false;
    if (!SameRecord(r.equipment[0], unit->base) || !SameRecord(r.equipment[1], unit->organic)) return false;
    if (std::memcmp(&r.moverRecord, unit, sizeof(Unit)) == 0)
        return SameRecord(r.equipment[2], unit->current) && SameGathering(gKept.units, units, count);
    // Another mount.
    if (!r.mountLeftAlone || !SameButTheMount(r.moverRecord, *unit) || !MountLeftAlone(unit) ||
        IgnoresTerrainCost(unit, TERRAIN_FOREST) != r.roughAsClear || self != r.self)
        return false;
    if (self < 0) return SameGathering(gKept.units, units, count);
    return SameGathering(gKept.units, units, self) && SameEntryButTheMount(gKept.units[self], units[self]) &&
           SameGathering(gKept.units + self + 1, units + self + 1, count - self - 1);
}

void KeepRange(Unit* unit, int self) {
    LastRange& r = gLastRange;
    r.valid = true;
    r.mapGeneration = gTerrainCache.generation;
    r.ground = GroundConditionIndex();
    r.supplyRules = gSupplyRules;
    r.numEquipment = gNumEquipment;
    r.mover = unit;
    std::memcpy(&r.moverRecord, unit, sizeof(Unit));
    const MoverAbilities a = AbilitiesOf(unit);
    r.abilities[0] = a.v[0];
    r.abilities[1] = a.v[1];
    CopyRecord(r.equipment[0], unit->base);
    CopyRecord(r.equipment[1], unit->organic);
    CopyRecord(r.equipment[2], unit->current);
    r.preparation = gKept.serial;
    r.mountLeftAlone = MountLeftAlone(unit);
    r.roughAsClear = IgnoresTerrainCost(unit, TERRAIN_FOREST);
    r.self = self;
    SaveImage(r.map);
    r.setsFullPoints = gStartedLayer;
    r.fullPoints = gFullMovePoints;
}

void RecallRange() {
    const LastRange& r = gLastRange;
    RestoreImage(r.map);
    if (r.setsFullPoints) gFullMovePoints = r.fullPoints;
}

// The range itself: the map prepared, then each layer the unit may use filled.
void DrawRange(Unit* unit, const Gathered& g) {
    if (!PrepareGathered(unit, g)) return;
    if (IsEmbarked(unit)) {
        StartLayer(unit);
        return;
    }
    if (!DrawsBothModes(unit)) {
        StartLayer(unit);
        return;
    }
    const u16 savedCurrent = unit->current;
    const u8 savedMoves = unit->moves;
    const u32 savedPointer = unit->equipment;
    const EquipmentRecord* base = GetEquipment(unit->base);
    if (base) {
        unit->current = unit->base;
        unit->moves = base->maxMove;
        StartLayer(unit);
    }
    const EquipmentRecord* organic = unit->organic != 0 ? GetEquipment(unit->organic) : nullptr;
    if (organic) {
        unit->current = unit->organic;
        unit->moves = organic->maxMove;
        StartLayer(unit);
    }
    unit->current = savedCurrent;
    unit->moves = savedMoves;
    unit->equipment = savedPointer;
}

}  // namespace

void ComputeMoveRange(Unit* unit, u8 ignorePlayer, u8 ignoreUnit) {
    if (!unit || unit->state < UNIT_ON_MAP) return;
    gMoveQueueCount = 0;
    FollowMap();
    const Gathered g = GatherStanding(unit, ignorePlayer, ignoreUnit, gStanding);
    if (SameInputs(gLastRange, unit, g)) {
        RecallRange();
        return;
    }
    gStartedLayer = false;
    DrawRange(unit, g);
    KeepRange(unit, g.self);
}

i16 GetPointsLeftAt(u8 layer, i16 x, u16 y) {
    if (layer > 1 || !OnMap(x, y)) return 255;
    const u16 s = gMoveMap[y][x].layer[layer].state;
    if (s == MOVE_IMPASSABLE || (s & (MOVE_UNREACHED | MOVE_OWN_UNIT))) return 255;
    return static_cast<i16>(s & 0xFF);
}

namespace {

bool IsReached(u16 s) { return s != MOVE_IMPASSABLE && !(s & MOVE_UNREACHED); }

int PlainDistance(int x, int y, int srcX, int srcY) {
    return std::abs(srcY - y) + std::abs(srcX - x);
}

// Follows the back directions from the destination (entry 0) to the source. Fails, leaving
// an empty path, when the trail leaves what a range from this source could have drawn: a
// back byte that is no direction, a step off the map, into an unreached hex or to one with
// no more points than the last (a map drawn for another unit, or broken).
bool TraceBack(int layer, int dstX, int dstY, int srcX, int srcY) {
    int x = dstX, y = dstY;
    gPath[0] = {static_cast<i16>(x), static_cast<i16>(y), gPath[0].direction};
    u16 length = 0;
    while (x != srcX || y != srcY) {
        const MoveLayer& here = gMoveMap[y][x].layer[layer];
        const u8 back = here.back;
        if (back >= 8 || (back + 2) % 4 == 0) {
            if (gMoveDebug) DebugLog("ERROR Return best move returned a %d \n", back);
            return false;
        }
        u16 bx = static_cast<u16>(x), by = static_cast<u16>(y);
        if (!HexNeighbour(back, &bx, &by)) return false;
        const u16 t = gMoveMap[by][bx].layer[layer].state & 0xFF;
        int best = PlainDistance(bx, by, srcX, srcY);
        u8 chosen = back;
        for (u8 d : kHexDirections) {
            if (d == back) continue;
            u16 ox = static_cast<u16>(x), oy = static_cast<u16>(y);
            if (!HexNeighbour(d, &ox, &oy)) continue;
            if (gMoveMap[oy][ox].layer[layer].state != t) continue;
            const int dist = PlainDistance(ox, oy, srcX, srcY);
            if (dist < best) {
                best = dist;
                chosen = d;
                bx = ox;
                by = oy;
            }
        }
        const u16 next = gMoveMap[by][bx].layer[layer].state;
        if (!IsReached(next) || (next & 0xFF) <= (here.state & 0xFF) || length >= kMaxPathSteps)
            return false;
        ++length;
        gPath[length] = {static_cast<i16>(bx), static_cast<i16>(by), chosen};
        x = bx;
        y = by;
    }
    gPathLength = length;
    return true;
}

}  // namespace

u8 BuildMovePath(u8 layer, u16 dstX, u16 dstY, u16 srcX, u16 srcY) {
    if (dstX >= kMapColumns || dstY >= kMapRows || srcX >= kMapColumns || srcY >= kMapRows ||
        layer > 1) {
        if (gMoveDebug)
            DebugLog("ERROR bad coords src = %d,%d dest = %d,%d \n", srcX, srcY, dstX, dstY);
        return MOVE_NO_PATH;
    }
    gPathLength = 0;
    if (GetPointsLeftAt(layer, static_cast<i16>(dstX), dstY) == 255) return MOVE_NO_PATH;
    // A range drawn from another hex has its start elsewhere.
    const MoveLayer& src = gMoveMap[srcY][srcX].layer[layer];
    if (src.back != kBackStart || !IsReached(src.state) ||
        !TraceBack(layer, dstX, dstY, srcX, srcY)) {
        gPathLength = 0;
        gPath[0].x = static_cast<i16>(srcX);
        gPath[0].y = static_cast<i16>(srcY);
        if (gMoveDebug) DebugLog("ERROR answer = %d \n", MOVE_NO_PATH);
        return MOVE_NO_PATH;
    }
    // From the start towards the destination, the move stops at the first hex beside a
    // hidden enemy, or one hex short of a hidden enemy it would run into.
    auto stateAt = [layer](int k) { return gMoveMap[gPath[k].y][gPath[k].x].layer[layer].state; };
    int stop = -1;
    for (int k = gPathLength; k >= 0; --k) {
        const u16 s = stateAt(k);
        if (s & MOVE_HIDDEN_ENEMY) {
            stop = k + 1;
            break;
        }
        if (s & MOVE_STOP) {
            stop = k;
            break;
        }
    }
    if (stop < 0) return MOVE_REACHED;
    if (stop > gPathLength) stop = gPathLength;
    if (stop == 0) return MOVE_STOPPED;
    u8 result = MOVE_STOPPED;
    gAmbushHexX = static_cast<u16>(gPath[stop - 1].x);
    gAmbushHexY = static_cast<u16>(gPath[stop - 1].y);
    if (stateAt(stop - 1) & MOVE_HIDDEN_ENEMY) result = MOVE_AMBUSHED;
    // A move never ends on a hex another unit of its side holds: it stops before it.
    while (stop < gPathLength && (stateAt(stop) & MOVE_OWN_UNIT)) ++stop;
    const int kept = gPathLength - stop + 1;
    std::memmove(&gPath[0], &gPath[stop], static_cast<size_t>(kept) * sizeof(PathStep));
    gPathLength = static_cast<u16>(gPathLength - stop);
    return result;
}

bool MoveUnitAlongPath(u16 player, u16 unitIx, u16 dstX, u16 dstY, u8 direct, i8 animate) {
    if (player >= kMaxPlayers || unitIx >= kMaxUnits) {
        DebugLog("ERROR very bad unit data player = %d unitIx = %d \n", player, unitIx);
        return false;
    }
    gAmbushPending = 0;
    Unit* unit = GetUnit(static_cast<u8>(player), static_cast<i16>(unitIx));
    if (!unit || unit->state < UNIT_ON_MAP) {
        DebugLog("ERROR ERROR Bad Unit Bad Unit player = %d unitIx = %d \n", player, unitIx);
        return false;
    }
    const u8 layer = GetUnitLayer(unit);
    const u16 fromX = unit->x, fromY = unit->y;
    gPath[0].x = static_cast<i16>(fromX);
    gPath[0].y = static_cast<i16>(fromY);
    u8 stepCost = 0;
    if (direct) {
        if (!OnMap(dstX, dstY) || !OnMap(fromX, fromY)) {
            gMoveResult = MOVE_NO_PATH;
        } else {
            gMoveResult = MOVE_REACHED;
            gPathLength = 1;
            gPath[0] = {static_cast<i16>(dstX), static_cast<i16>(dstY), 0};
            const u8 back = HexDirection(static_cast<i16>(dstX), static_cast<i16>(dstY),
                                         static_cast<i16>(fromX), static_cast<i16>(fromY));
            gPath[1] = {static_cast<i16>(fromX), static_cast<i16>(fromY), back};
            const u8 ahead = HexDirection(static_cast<i16>(fromX), static_cast<i16>(fromY),
                                          static_cast<i16>(dstX), static_cast<i16>(dstY));
            stepCost = StepCost(MakeMover(unit, ModeOf(UnitEquipment(unit))), fromX, fromY,
                                ahead, dstX, dstY);
        }
    } else {
        gMoveResult = BuildMovePath(layer, dstX, dstY, fromX, fromY);
    }
    if (gMoveResult == MOVE_AMBUSHED) {
        DebugLog("UNIT WAS AMBUSHED \n");
        const MoveOccupant& o = OccupantOf(gMoveMap[gAmbushHexY][gAmbushHexX].layer[0],
                                           EquipMedium(UnitEquipment(unit)));
        if (o.player < kMaxPlayers && o.unit < kMaxUnits) {
            gAmbushPlayer = o.player;
            gAmbushUnit = o.unit;
            gAmbushPending = 1;
        }
    }
    if (gMoveResult == MOVE_NO_PATH) {
        DebugLog("ERROR MoveUnit failed for %d,%d \n", dstX, dstY);
        return false;
    }
    bool animated = false;
    unit->entrenchment = 0;
    unit->entrenchPoints = 0;
    if (gSupplyRules) {
        const u8 full = GetUnitMovePoints(unit);
        int used;
        if (direct) {
            // A straight step spends what entering the hex costs, at most every point.
            used = stepCost > full ? full : stepCost;
        } else {
            const u16 s = gMoveMap[gPath[0].y][gPath[0].x].layer[layer].state;
            const int left = IsReached(s) ? (s & 0xFF) : full;
            used = full > left ? full - left : 0;
        }
        unit->fuel = static_cast<u8>(used >= unit->fuel ? 0 : unit->fuel - used);
    }
    if (animate) {
        const u16 track = FirstIdleTrack();
        if (track < kMotionTracks) {
            BuildUnitMotionTrack(unit, track);
            animated = true;
        }
    }
    // The occupant record follows the unit until the next range replaces the map.
    const u8 medium = EquipMedium(UnitEquipment(unit));
    const u8 slot = UnitSlot(unit);
    if (fromX < kMapColumns && fromY < kMapRows)
        for (MoveLayer& cell : gMoveMap[fromY][fromX].layer) {
            MoveOccupant& o = OccupantOf(cell, medium);
            if (o.player == player && o.unit == slot) o = {0xFF, 0xFF};
        }
    unit->x = static_cast<u16>(gPath[0].x);
    unit->y = static_cast<u16>(gPath[0].y);
    RecordUnitOnMoveMap(unit);
    return animated;
}
