/*
 * Checks the hex grid maths (neighbours, directions, distances, pixel conversions), the accessors
 * that reach a hex's records, and the search for a unit at a hex. The functions under test read
 * global state such as gGameMap, gScenario, gMoveMap and gUnits, so the fixture resets it around
 * each test and then sets the map size that limits HexNeighbour. HexNeighbour is first checked
 * against written-out cases and then serves as the reference for HexDirection and HexDistance, so
 * look at a neighbour failure first. Functions take the column first, while the arrays are indexed
 * by row and then column.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <deque>
#include <vector>

#include "TestSupport.h"
#include "UnitBuilder.h"
#include "ui/Display.h"
#include "world/Hex.h"
#include "ui/Hex.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

// Stands in a case's nx for a refused step. No column of the map comes near 65535, so it cannot
// clash with an expected result.
constexpr u16 kFail = 0xFFFF;

class HexTest : public ::testing::Test {
protected:
    // The size is set after the reset so that the reset cannot undo it.
    void SetUp() override {
        ResetGameState();
        gGameMap.width = kMapColumns;
        gGameMap.height = kMapRows;
    }
    void TearDown() override { ResetGameState(); }
};

// Odd columns sit half a hex lower than even ones, so the diagonal steps depend on the parity of
// the starting column. From (4, 5) north-east goes up to (5, 4), but from (5, 5) it stays in the
// row and reaches (6, 5). East and west keep the row, so they coincide with a diagonal: with
// south-east from an even column, with north-east from an odd one.
TEST_F(HexTest, NeighboursOfBothColumnParitiesAndAtEveryEdge) {
    struct Case {
        u16 x, y;
        u8 d;
        u16 nx, ny;  // kFail: the step leaves the map
    } cases[] = {
        // An even and an odd column inside the map, every direction.
        {4, 5, DIR_N, 4, 4},   {4, 5, DIR_NE, 5, 4},  {4, 5, DIR_E, 5, 5},   {4, 5, DIR_SE, 5, 5},
        {4, 5, DIR_S, 4, 6},   {4, 5, DIR_SW, 3, 5},  {4, 5, DIR_W, 3, 5},   {4, 5, DIR_NW, 3, 4},
        {5, 5, DIR_N, 5, 4},   {5, 5, DIR_NE, 6, 5},  {5, 5, DIR_E, 6, 5},   {5, 5, DIR_SE, 6, 6},
        {5, 5, DIR_S, 5, 6},   {5, 5, DIR_SW, 4, 6},  {5, 5, DIR_W, 4, 5},   {5, 5, DIR_NW, 4, 5},
        {2, 5, DIR_NE, 3, 4},  {3, 5, DIR_NE, 4, 5},
        // Top row.
        {4, 0, DIR_N, kFail, 0}, {4, 0, DIR_NE, kFail, 0}, {4, 0, DIR_NW, kFail, 0},
        {4, 0, DIR_SE, 5, 0},    {4, 0, DIR_SW, 3, 0},
        {5, 0, DIR_N, kFail, 0}, {5, 0, DIR_NE, 6, 0},     {5, 0, DIR_NW, 4, 0},
        // Bottom row.
        {4, 39, DIR_S, kFail, 0}, {4, 39, DIR_SE, 5, 39},    {4, 39, DIR_SW, 3, 39},
        {5, 39, DIR_S, kFail, 0}, {5, 39, DIR_SE, kFail, 0}, {5, 39, DIR_SW, kFail, 0},
        {5, 39, DIR_NE, 6, 39},
        // Left and right columns.
        {0, 5, DIR_W, kFail, 0},  {0, 5, DIR_SW, kFail, 0},  {0, 5, DIR_NW, kFail, 0},
        {0, 5, DIR_NE, 1, 4},     {44, 5, DIR_E, kFail, 0},  {44, 5, DIR_NE, kFail, 0},
        {44, 5, DIR_SE, kFail, 0}, {44, 5, DIR_SW, 43, 5},
        // Corners.
        {0, 0, DIR_SE, 1, 0},     {0, 0, DIR_S, 0, 1},       {44, 39, DIR_SW, 43, 39},
        {44, 39, DIR_S, kFail, 0}, {44, 39, DIR_NW, 43, 38},
        // No direction, and a start off the map.
        {4, 5, 8, kFail, 0},      {45, 3, DIR_W, kFail, 0},  {3, 40, DIR_N, kFail, 0},
    };
    // HexNeighbour changes x and y in place. A refused step must leave both as they were, because
    // callers such as the tests below reuse the variables after a failure.
    for (const Case& c : cases) {
        u16 x = c.x, y = c.y;
        const bool ok = HexNeighbour(c.d, &x, &y);
        if (c.nx == kFail) {
            EXPECT_FALSE(ok) << c.x << "," << c.y << " d" << int(c.d);
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        } else {
            EXPECT_TRUE(ok) << c.x << "," << c.y << " d" << int(c.d);
            EXPECT_EQ(x, c.nx) << c.x << "," << c.y << " d" << int(c.d);
            EXPECT_EQ(y, c.ny) << c.x << "," << c.y << " d" << int(c.d);
        }
    }
    // The map's own width and height bound the steps.
    gGameMap.width = 10;
    gGameMap.height = 8;
    // On this 10 by 8 map the first two steps would enter column 10 and row 8. The third would
    // land on column 9, which exists, but it is refused because its start lies outside.
    u16 x = 9, y = 3;
    EXPECT_FALSE(HexNeighbour(DIR_SE, &x, &y));
    x = 4, y = 7;
    EXPECT_FALSE(HexNeighbour(DIR_S, &x, &y));
    x = 10, y = 3;
    EXPECT_FALSE(HexNeighbour(DIR_W, &x, &y));
}

// Ties three functions together: each step must measure as distance 1, be named by HexDirection as
// the direction taken, and be undone by the opposite direction. East and west could not pass this,
// since HexDirection names the step from (2, 2) to (3, 2) south-east.
TEST_F(HexTest, EveryTrueNeighbourStepsBackAndLiesOneHexAway) {
    for (u16 y = 0; y < kMapRows; ++y)
        for (u16 x = 0; x < kMapColumns; ++x)
            for (u8 d : kHexDirections) {
                u16 nx = x, ny = y;
                if (!HexNeighbour(d, &nx, &ny)) continue;
                ASSERT_EQ(HexDistance(x, y, nx, ny), 1) << x << "," << y << " d" << int(d);
                ASSERT_EQ(HexDirection(x, y, nx, ny), d) << x << "," << y;
                // Directions run round the compass in eight steps, so adding 4 modulo 8 gives the
                // opposite one. The call overwrites nx and ny, which must end up at the starting
                // hex again.
                ASSERT_TRUE(HexNeighbour((d + 4) % 8, &nx, &ny));
                ASSERT_EQ(nx, x);
                ASSERT_EQ(ny, y);
            }
}

// HexDirection returns one direction and also writes gDirectionMask, which is non-zero only when
// the target lies exactly on a border between two directions; two bits are then set. Counting half
// rows as 2 * y plus 1 in odd columns, (2, 2) to (3, 3) goes from 4 to 7, three half rows for one
// column, and is on the line. From (2, 2) to (4, 6) it is eight for two columns, which is steeper,
// so plain south with mask 0.
TEST_F(HexTest, DirectionsAndTheMaskOnExactSideLines) {
    struct Case {
        i16 x1, y1, x2, y2;
        u8 d;
        u8 mask;
    } cases[] = {
        {2, 2, 2, 2, DIR_N, 0},     {2, 2, 4, 2, DIR_E, 0x0A},  {2, 2, 0, 2, DIR_W, 0xA0},
        {2, 2, 2, 0, DIR_N, 0},     {2, 2, 2, 5, DIR_S, 0},
        // Exactly along a hex side: two columns over for three half rows, and multiples.
        {2, 2, 3, 3, DIR_SE, 0x18}, {2, 2, 3, 0, DIR_NE, 0x03}, {2, 2, 1, 3, DIR_SW, 0x30},
        {2, 2, 1, 0, DIR_NW, 0x81}, {2, 2, 4, 5, DIR_SE, 0x18}, {3, 3, 5, 0, DIR_NE, 0x03},
        // Near the lines but off them.
        {2, 2, 3, 2, DIR_SE, 0},    {2, 2, 4, 3, DIR_SE, 0},    {2, 2, 4, 6, DIR_S, 0},
        {2, 2, 3, 1, DIR_NE, 0},    {5, 5, 2, 5, DIR_NW, 0},    {5, 5, 2, 6, DIR_SW, 0},    {5, 5, 4, 2, DIR_N, 0},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a call that forgets to write the mask fails even where
        // 0 is due.
        gDirectionMask = 0x55;
        EXPECT_EQ(HexDirection(c.x1, c.y1, c.x2, c.y2), c.d)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(gDirectionMask, c.mask) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

// HexDistance is compared with a breadth-first walk made of HexNeighbour steps, which gives the
// true shortest count on an open map.
TEST_F(HexTest, DistancesMatchTheStepsBetweenHexes) {
    EXPECT_EQ(HexDistance(2, 5, 3, 4), 1);
    EXPECT_EQ(HexDistance(0, 0, 0, 3), 3);
    EXPECT_EQ(HexDistance(0, 0, 4, 0), 4);
    // Walk the whole map from a few hexes and compare.
    const u16 sources[][2] = {{0, 0}, {7, 12}, {22, 20}, {44, 39}, {31, 0}};
    for (const auto& s : sources) {
        // Steps from the source for each hex, stored row by row; -1 marks a hex not reached yet.
        std::vector<int> steps(kMapColumns * kMapRows, -1);
        std::deque<std::pair<u16, u16>> open{{s[0], s[1]}};
        steps[s[1] * kMapColumns + s[0]] = 0;
        while (!open.empty()) {
            // The pair is copied out, as pop_front would leave a reference to it dangling.
            auto [x, y] = open.front();
            open.pop_front();
            for (u8 d : kHexDirections) {
                u16 nx = x, ny = y;
                // The queue is first in, first out, so the first visit to a hex is by a shortest
                // path and later ones can be skipped.
                if (!HexNeighbour(d, &nx, &ny) || steps[ny * kMapColumns + nx] >= 0) continue;
                steps[ny * kMapColumns + nx] = steps[y * kMapColumns + x] + 1;
                open.push_back({nx, ny});
            }
        }
        for (i16 y = 0; y < kMapRows; ++y)
            for (i16 x = 0; x < kMapColumns; ++x) {
                ASSERT_EQ(HexDistance(s[0], s[1], x, y), steps[y * kMapColumns + x])
                    << s[0] << "," << s[1] << " to " << x << "," << y;
                // The distance must not depend on which end is given first, even where the two
                // columns differ in parity.
                ASSERT_EQ(HexDistance(x, y, s[0], s[1]), steps[y * kMapColumns + x]);
            }
    }
    // The expected values equal the larger of the column and row differences plus half the
    // smaller, rounded down. From (10, 3) to (2, 9) that is 8 + 6 / 2 = 11, and across the map 44
    // + 39 / 2 = 63.
    struct Case {
        i16 x1, y1, x2, y2;
        u8 approx;
    } approx[] = {{0, 0, 4, 2, 5}, {10, 3, 2, 9, 11}, {5, 5, 5, 5, 0}, {0, 0, 44, 39, 63}};
    for (const Case& c : approx) EXPECT_EQ(HexApproxDistance(c.x1, c.y1, c.x2, c.y2), c.approx);
}

// The checked points fit a centre at x = 45 * column - 15 and y = 50 * row, plus 25 in odd
// columns. Hex (3, 2) gives 135 - 15 = 120 and 100 + 25 = 125.
TEST_F(HexTest, PixelsFallInTheHexWithTheNearestCentre) {
    u16 px = 0, py = 0;
    HexToPixel(0, 0, &px, &py);
    // The outputs are unsigned, so column 0's negative centre arrives wrapped and has to be cast
    // back.
    EXPECT_EQ(static_cast<i16>(px), -15);
    HexToPixel(3, 2, &px, &py);
    EXPECT_EQ(px, 120);
    EXPECT_EQ(py, 125);
    i16 left = 0, top = 0;
    HexBoxOrigin(3, 2, &left, &top);
    // The box starts 29 pixels left of the centre and 24 above it: 120 - 29 = 91 and 125 - 24 =
    // 101.
    EXPECT_EQ(left, 91);
    EXPECT_EQ(top, 101);
    HexBoxOrigin(0, 0, &left, &top);
    EXPECT_EQ(left, -44);
    EXPECT_EQ(top, -24);
    // Every pixel of the map picture against the nearest of all nearby centres.
    for (int y = 0; y < 2025; ++y)
        for (int x = 0; x < 2010; ++x) {
            u16 hx = 0, hy = 0;
            ASSERT_TRUE(MapPixelToHex(static_cast<i16>(x), static_cast<i16>(y), &hx, &hy));
            // Squared distance keeps the comparison in whole numbers, with no rounding to blur a
            // tie.
            const auto dist = [x, y](int c, int r) {
                const int dx = x - HexToPixelX(static_cast<i16>(c));
                const int dy = y - HexToPixelY(static_cast<i16>(c), static_cast<i16>(r));
                return dx * dx + dy * dy;
            };
            int best = INT_MAX;
            // Only negative columns and rows are skipped. At x = 2009 the candidates run from
            // column 43 to 46, so a centre past the last column can also set the best distance.
            for (int c = x / 45 - 1; c <= x / 45 + 2; ++c)
                for (int r = y / 50 - 1; r <= y / 50 + 1; ++r)
                    if (c >= 0 && r >= 0 && dist(c, r) < best) best = dist(c, r);
            // Distances are compared rather than hexes, so a pixel equally far from two centres
            // may go to either.
            ASSERT_EQ(dist(hx, hy), best) << x << "," << y << " gave " << hx << "," << hy;
        }
}

TEST_F(HexTest, EveryHexCentreMapsBackToItsHex) {
    for (i16 x = 0; x < kMapColumns; ++x)
        for (i16 y = 0; y < kMapRows; ++y) {
            // Column 0's centre lies left of the picture: its nearest pixel on it.
            const i16 px = x == 0 ? 0 : HexToPixelX(x);
            // Neither 99 is a valid column or row, so an output left unwritten shows up.
            u16 hx = 99, hy = 99;
            ASSERT_TRUE(MapPixelToHex(px, HexToPixelY(x, y), &hx, &hy));
            EXPECT_EQ(hx, x);
            EXPECT_EQ(hy, y);
        }
}

// A screen point loses the view's corner and gains the scroll: (30, 95) becomes 30 - 10 + 100 =
// 120 and 95 - 20 + 50 = 125. The right and bottom edges belong to the view, so (500, 400) is
// accepted while y = 401 is not.
TEST_F(HexTest, ScreenPointsGoThroughTheViewAndItsScroll) {
    gViewRect = {10, 20, 500, 400};
    gScrollX = 100;
    gScrollY = 50;
    struct Case {
        i16 sx, sy;
        bool ok;
        u16 x, y;
    } cases[] = {
        // Map pixel (120, 125) is the centre of hex (3, 2).
        {30, 95, true, 3, 2}, {10, 20, true, 2, 1}, {500, 400, true, 13, 8},
        {9, 95, false, 0, 0}, {75, 401, false, 0, 0}, {-5, 95, false, 0, 0}, {75, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        u16 x = 77, y = 77;
        EXPECT_EQ(ScreenToHex(c.sx, c.sy, &x, &y), c.ok) << c.sx << "," << c.sy;
        if (c.ok) {
            EXPECT_EQ(x, c.x) << c.sx << "," << c.sy;
            EXPECT_EQ(y, c.y) << c.sx << "," << c.sy;
        }
    }
    // View and scroll are globals that other tests read too, so they go back to an unscrolled 640
    // by 480 view.
    gViewRect = {0, 0, 639, 479};
    gScrollX = 0;
    gScrollY = 0;
}

// Outside the map the accessors return a writable spare record instead of null. Hex (0, 0) is
// filled with known values first, so a stray write that landed there would be noticed at the end.
TEST_F(HexTest, AccessorsOutsideTheMapChangeNoHex) {
    gGameMap.hexes[0][0] = {TERRAIN_CITY, 0x12, {1, 2, 3, 4}};
    gScenario.hexes[0][0].bits = 0x123;
    gMoveMap[0][0].layer[0].surface = {2, 7};
    const i16 outside[][2] = {{-1, 0}, {0, -1}, {45, 0}, {0, 40}, {-32768, -32768}, {32767, 5}};
    for (const auto& o : outside) {
        MapHex* m = GetMapHex(o[0], o[1]);
        EXPECT_EQ(V(m->terrain), 0);
        // Junk goes into the spare records on purpose. The queries below must not pick it up, and
        // the next round expects zeros again, so each call has to hand out a cleared record.
        m->terrain = TERRAIN_OCEAN;
        m->roads = 0xFF;
        ScenarioHex* s = GetScenarioHex(o[0], o[1]);
        EXPECT_EQ(V(s->bits), 0u);
        s->bits = 0xFFFFFFFF;
        EXPECT_EQ(GetHexTerrain(o[0], o[1]), 0);
        EXPECT_FALSE(HexHasFeature(o[0], o[1]));
        EXPECT_FALSE(IsSupplyHex(o[0], o[1], 0));
        EXPECT_FALSE(HexVictoryLevel(o[0], o[1], 0));
        RevealHexToSide(o[0], o[1], 0);
    }
    // The move map is larger than the game map: here 50 is the first column or row outside. Its
    // spare cell reads as player 0xFF, meaning nobody, and must do so again after the writes
    // below.
    const i16 outsideMoveMap[][2] = {{-1, 0}, {50, 0}, {0, 50}};
    for (const auto& o : outsideMoveMap) {
        MoveOccupant* p = GetMoveMapCell(o[0], o[1], 0);
        EXPECT_EQ(p->player, 0xFF);
        p->player = 1;
        p->unit = 1;
    }
    EXPECT_EQ(V(gGameMap.hexes[0][0].terrain), TERRAIN_CITY);
    EXPECT_EQ(gGameMap.hexes[0][0].roads, 0x12);
    EXPECT_EQ(V(gScenario.hexes[0][0].bits), 0x123u);
    EXPECT_EQ(V(gMoveMap[0][0].layer[0].surface.player), 2);
    EXPECT_EQ(V(gMoveMap[0][0].layer[0].surface.unit), 7);
    // Inside, the accessors reach the hex itself.
    EXPECT_EQ(GetMapHex(0, 0), &gGameMap.hexes[0][0]);
    EXPECT_EQ(GetScenarioHex(44, 39), &gScenario.hexes[39][44]);
    // Layer 1 selects the air slot; another number, such as 7, falls back to the surface slot.
    EXPECT_EQ(GetMoveMapCell(3, 4, 1), &gMoveMap[4][3].layer[0].air);
    EXPECT_EQ(GetMoveMapCell(3, 4, 7), &gMoveMap[4][3].layer[0].surface);
}

// One word holds several groups of flags, each shifted by an index: victory bits by level, supply
// bits by player, spotted bits by side. Supply is set for index 3 only, so 2 and 4 must answer
// false.
TEST_F(HexTest, ScenarioBitsOfAHex) {
    ScenarioHex& h = gScenario.hexes[6][5];
    h.bits = SHEX_VICTORY_ALLIED << 2 | SHEX_SUPPLY << 3;
    EXPECT_FALSE(HexVictoryLevel(5, 6, SIDE_AXIS));
    EXPECT_TRUE(HexVictoryLevel(5, 6, SIDE_ALLIED));
    EXPECT_FALSE(HexVictoryLevel(5, 6, SIDE_NONE));
    EXPECT_TRUE(IsSupplyHex(5, 6, 3));
    EXPECT_FALSE(IsSupplyHex(5, 6, 2));
    EXPECT_FALSE(IsSupplyHex(5, 6, 4));
    RevealHexToSide(5, 6, SIDE_ALLIED);
    EXPECT_EQ(h.bits & (SHEX_SPOTTED << 1), SHEX_SPOTTED << 1);
    // There is no third side: its bit would be the airfield's.
    RevealHexToSide(5, 6, 2);
    EXPECT_EQ(h.bits & SHEX_AIRFIELD, 0u);
    gGameMap.hexes[6][5].roads = 0x08;
    EXPECT_TRUE(HexHasFeature(5, 6));
    EXPECT_FALSE(HexHasFeature(5, 7));
}

class UnitAtHexTest : public HexTest {
protected:
    // The base SetUp resets the state, so it has to run before the equipment and players are
    // filled in. Type 1 is a ground unit and type 2 an air unit; player 0 is on the viewing side
    // and player 1 is the enemy.
    void SetUp() override {
        HexTest::SetUp();
        gNumEquipment = 3;
        gEquipmentTable[1].eqClass = CLASS_TANK;
        gEquipmentTable[2].eqClass = CLASS_FIGHTER;
        gEquipmentTable[2].medium = 1;
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
        gViewSide = SIDE_AXIS;
        gFogOfWar = 1;
    }
    // Puts the unit both in gUnits and on the move map, since GetUnitAtHex needs the two to agree.
    static Unit* Put(u8 player, u8 slot, u16 equip, u16 x, u16 y, bool spotted) {
        return BuildUnit(player, slot, equip, x, y,
                         {.flags = spotted ? u32{UNIT_SPOTTED} : 0u, .moves = 0, .strength = 0,
                          .fullStrength = 0, .fuel = 0, .ammo = 0, .onMoveMap = true});
    }
};

// An enemy is hidden only when it is unspotted, fog is on and the caller does not ignore fog. A
// unit of the viewing side is found without being spotted.
TEST_F(UnitAtHexTest, EnemiesAreSeenOnlyWhenSpotted) {
    struct Case {
        u8 player;
        bool spotted;
        u8 fog;
        bool ignoreFog;
        bool found;
    } cases[] = {
        {1, true, 1, false, true},  {1, false, 1, false, false}, {1, false, 1, true, true},
        {1, false, 0, false, true}, {0, false, 1, false, true},
    };
    for (const Case& c : cases) {
        // Both the map cells and the unit records are cleared, or the unit of the previous case
        // would still be standing on the hex.
        ClearMoveMap();
        std::memset(gUnits, 0, sizeof gUnits);
        Put(c.player, 4, 1, 6, 7, c.spotted);
        gFogOfWar = c.fog;
        u8 p = 9, s = 9;
        EXPECT_EQ(GetUnitAtHex(6, 7, false, c.ignoreFog, &p, &s), c.found)
            << int(c.player) << c.spotted << int(c.fog) << c.ignoreFog;
        if (c.found) {
            EXPECT_EQ(p, c.player);
            EXPECT_EQ(s, 4);
        }
        // The ground and air pointers are set even when fog makes the call answer false, so a
        // non-null pointer does not mean that the player may see the unit.
        EXPECT_EQ(gGroundUnitAtHex, &gUnits[c.player][4]);
        EXPECT_EQ(gAirUnitAtHex, nullptr);
    }
    u8 p, s;
    EXPECT_FALSE(GetUnitAtHex(-1, 7, false, true, &p, &s));
    EXPECT_FALSE(GetUnitAtHex(6, 50, false, true, &p, &s));
}

// Two units share a hex, one in each layer. By default gAirLayer decides which is returned; the
// third argument can ask for the other medium instead.
TEST_F(UnitAtHexTest, LayersAndTheSelectedUnitChooseBetweenAirAndGround) {
    Put(0, 1, 1, 6, 7, true);  // tank
    Put(0, 2, 2, 6, 7, true);  // fighter above it
    Put(0, 3, 1, 9, 9, true);  // the tank selected below
    u8 p = 0, s = 0;
    ASSERT_TRUE(GetUnitAtHex(6, 7, false, false, &p, &s));
    EXPECT_EQ(s, 1);
    gAirLayer = 1;
    ASSERT_TRUE(GetUnitAtHex(6, 7, false, false, &p, &s));
    EXPECT_EQ(s, 2);
    gAirLayer = 0;

    // Preferring the other medium: only on the selected unit's own hex or for air defence.
    gActivePlayer = 0;
    gActiveUnit = 1;  // the tank on (6, 7): its own hex, so the aircraft
    ASSERT_TRUE(GetUnitAtHex(6, 7, true, false, &p, &s));
    EXPECT_EQ(s, 2);
    gActiveUnit = 2;  // the fighter: the tank below
    ASSERT_TRUE(GetUnitAtHex(6, 7, true, false, &p, &s));
    EXPECT_EQ(s, 1);
    gActiveUnit = 3;  // elsewhere: the usual choice
    ASSERT_TRUE(GetUnitAtHex(6, 7, true, false, &p, &s));
    EXPECT_EQ(s, 1);
    // Units 1 and 3 share this equipment entry, so the selected unit 3 on (9, 9) becomes air
    // defence and now prefers the aircraft on a hex that is not its own.
    gEquipmentTable[1].eqClass = CLASS_AIR_DEFENSE;
    ASSERT_TRUE(GetUnitAtHex(6, 7, true, false, &p, &s));
    EXPECT_EQ(s, 2);

    // A unit that has left the hex is no longer found there.
    gUnits[0][2].state = UNIT_FREE;
    gUnits[0][1].x = 8;
    EXPECT_FALSE(GetUnitAtHex(6, 7, false, true, &p, &s));
}

}  // namespace
