/*
 * Works out steps, directions and distances on a grid whose odd columns sit half a row lower than
 * the even ones, and looks up what lies on a hex. The distance and direction code puts both column
 * parities on one scale by doubling rows, while stepping picks the row by parity. The lookups
 * check their coordinates before indexing the tables. Some results are left in globals that the
 * next call overwrites, so callers must read them at once.
 */
#include "world/Hex.h"

#include <cstdlib>
#include <cstring>

#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Unit.h"

u8 gDirectionMask = 0;
Unit* gAirUnitAtHex = nullptr;
Unit* gGroundUnitAtHex = nullptr;

// East and west keep the row number, so they land on a true neighbour that depends on parity: from
// (3,5) east gives (4,5), the same hex as north-east, but from (4,5) it gives (5,5), the
// south-east one.
bool HexNeighbour(u8 direction, u16* x, u16* y) {
    if (!x || !y) return false;
    const int cx = *x, cy = *y;
    if (!OnMap(cx, cy)) return false;
    const bool odd = (cx & 1) != 0;
    int nx = cx, ny = cy;
    switch (direction) {
    case DIR_N: ny = cy - 1; break;
    case DIR_NE: nx = cx + 1; ny = odd ? cy : cy - 1; break;
    case DIR_E: nx = cx + 1; break;
    case DIR_SE: nx = cx + 1; ny = odd ? cy + 1 : cy; break;
    case DIR_S: ny = cy + 1; break;
    case DIR_SW: nx = cx - 1; ny = odd ? cy + 1 : cy; break;
    case DIR_W: nx = cx - 1; break;
    case DIR_NW: nx = cx - 1; ny = odd ? cy : cy - 1; break;
    default: return false;
    }
    if (!OnMap(nx, ny)) return false;
    *x = static_cast<u16>(nx);
    *y = static_cast<u16>(ny);
    return true;
}

u8 HexDirection(i16 x1, i16 y1, i16 x2, i16 y2) {
    gDirectionMask = 0;
    if (x1 == x2 && y1 == y2) return DIR_N;
    // Doubled rows put both column parities on one vertical scale.
    const int X1 = 2 * x1, Y1 = 2 * y1 + (x1 & 1);
    const int X2 = 2 * x2, Y2 = 2 * y2 + (x2 & 1);
    const int dx = X2 - X1, dy = Y2 - Y1;
    const int ax = std::abs(dx), ay = std::abs(dy);
    // Equal doubled rows imply columns of equal parity. From (2,3) to (6,3) the answer is DIR_E
    // with mask 0x0A, the bits of north-east and south-east.
    if (ay == 0 && ((x2 - x1) & 1) == 0) {
        gDirectionMask = dx > 0 ? 0x0A : 0xA0;
        return dx > 0 ? DIR_E : DIR_W;
    }
    // Compared in whole numbers to avoid rounding. From (0,0) to (1,2), ax is 2 and ay is 5, so 10
    // > 6 gives south; to (1,1) ay is 3, and the tie falls through to south-east with mask 0x18.
    if (2 * ay > 3 * ax) return dy < 1 ? DIR_N : DIR_S;
    u8 d;
    u8 mask;
    if (dx >= 0 && dy >= 0) d = DIR_SE, mask = 0x18;
    else if (dx < 0 && dy >= 0) d = DIR_SW, mask = 0x30;
    else if (dx >= 0) d = DIR_NE, mask = 0x03;
    else d = DIR_NW, mask = 0x81;
    // Exactly along a hex side: the line runs between two directions.
    if (2 * ay == 3 * ax) gDirectionMask = mask;
    return d;
}

i16 HexDistance(i16 x1, i16 y1, i16 x2, i16 y2) {
    const int d = std::abs((2 * y2 + (x2 & 1)) - (2 * y1 + (x1 & 1)));
    const int c = std::abs(x2 - x1);
    // Each column crossed also covers one half row, and the rest costs a step per two. The
    // difference is even, so nothing is lost: (0,0) to (1,2) has d 5 and c 1, giving 3.
    return static_cast<i16>(d <= c ? c : c + (d - c) / 2);
}

// Ignores the column stagger, so it can differ from HexDistance: (0,0) to (1,2) gives 2, not 3.
u8 HexApproxDistance(i16 x1, i16 y1, i16 x2, i16 y2) {
    const u8 dx = static_cast<u8>(std::abs(x2 - x1));
    const u8 dy = static_cast<u8>(std::abs(y2 - y1));
    return dx > dy ? static_cast<u8>(dx + dy / 2) : static_cast<u8>(dy + dx / 2);
}

namespace {

// The selected unit of the active player, null when none is.
Unit* SelectedUnit() {
    if (gActivePlayer < 0 || gActivePlayer >= kMaxPlayers) return nullptr;
    if (gActiveUnit < 0 || gActiveUnit >= kMaxUnits) return nullptr;
    Unit* u = GetUnit(static_cast<u8>(gActivePlayer), gActiveUnit);
    return u && u->state >= UNIT_ON_MAP ? u : nullptr;
}

}  // namespace

bool GetUnitAtHex(i16 x, i16 y, bool preferOther, bool ignoreFog, u8* player, u8* unit) {
    // Cleared before the range check so a refused hex leaves no stale units. Both are filled even
    // when fog later makes the result false.
    gAirUnitAtHex = nullptr;
    gGroundUnitAtHex = nullptr;
    if (x < 0 || y < 0 || x >= kMoveMapColumns || y >= kMoveMapRows) return false;
    const MoveLayer& cell = gMoveMap[y][x].layer[0];
    // A record left behind by a unit that has since gone does not count.
    gAirUnitAtHex = GetStandingUnit(x, y, 1);
    gGroundUnitAtHex = GetStandingUnit(x, y, 0);
    Unit* found = nullptr;
    const Unit* selected = preferOther ? SelectedUnit() : nullptr;
    if (selected && ((selected->x == x && selected->y == y) ||
                     GetUnitClass(selected) == CLASS_AIR_DEFENSE)) {
        // No fallback here: if the wanted medium is empty, the call fails even when the other one
        // is occupied.
        found = EquipMedium(UnitEquipment(selected)) == 1 ? gGroundUnitAtHex : gAirUnitAtHex;
    } else if (gAirLayer) {
        found = gAirUnitAtHex ? gAirUnitAtHex : gGroundUnitAtHex;
    } else {
        found = gGroundUnitAtHex ? gGroundUnitAtHex : gAirUnitAtHex;
    }
    if (!found) return false;
    const bool visible = !gFogOfWar || found->side == gViewSide ||
                         (found->flags & UNIT_SPOTTED) || ignoreFog;
    if (!visible) return false;
    const bool isAir = found == gAirUnitAtHex;
    const MoveOccupant& o = isAir ? cell.air : cell.surface;
    if (player) *player = o.player;
    if (unit) *unit = o.unit;
    return true;
}

i16 GetHexTerrain(i16 x, i16 y) {
    if (!OnMap(x, y)) return 0;
    return static_cast<i16>(gGameMap.hexes[y][x].terrain);
}

bool HexHasFeature(i16 x, i16 y) { return OnMap(x, y) && gGameMap.hexes[y][x].roads != 0; }

bool HexVictoryLevel(i16 x, i16 y, u8 side) {
    if (!InMapGrid(x, y) || side > SIDE_ALLIED) return false;
    // Each side has three adjacent bits; multiplying by 7 covers all three.
    const u32 bits = SHEX_VICTORY_AXIS << (3 * side);
    return (gScenario.hexes[y][x].bits & (bits * 7)) != 0;
}

bool IsSupplyHex(i16 x, i16 y, u8 player) {
    if (!InMapGrid(x, y) || player >= kMaxPlayers) return false;
    return (gScenario.hexes[y][x].bits & (SHEX_SUPPLY << player)) != 0;
}

ScenarioHex* GetScenarioHex(i16 x, i16 y) {
    if (InMapGrid(x, y)) return &gScenario.hexes[y][x];
    // One shared record, wiped on each off-grid call, so an earlier pointer to it loses its
    // contents.
    static ScenarioHex scratch;
    std::memset(&scratch, 0, sizeof scratch);
    return &scratch;
}

MapHex* GetMapHex(i16 x, i16 y) {
    if (InMapGrid(x, y)) return &gGameMap.hexes[y][x];
    static MapHex scratch;
    std::memset(&scratch, 0, sizeof scratch);
    return &scratch;
}

MoveOccupant* GetMoveMapCell(i16 x, i16 y, u8 medium) {
    if (x >= 0 && y >= 0 && x < kMoveMapColumns && y < kMoveMapRows) {
        MoveLayer& cell = gMoveMap[y][x].layer[0];
        return medium == 1 ? &cell.air : &cell.surface;
    }
    static MoveOccupant scratch;
    scratch.player = 0xFF;
    scratch.unit = 0xFF;
    return &scratch;
}

void RevealHexToSide(i16 x, i16 y, u8 side) {
    if (!InMapGrid(x, y) || side > SIDE_ALLIED) return;
    gScenario.hexes[y][x].bits |= SHEX_SPOTTED << side;
}
