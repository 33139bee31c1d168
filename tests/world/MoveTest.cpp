#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WorldFixture.h"
#include "ui/Animate.h"
#include "world/Hex.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Unit.h"

namespace {

// Move modes of the cost table.
enum : u8 { TRACK = 0, WHEELED = 2, LEG = 3, GUN = 4, AIR = 5, DEEP_NAVAL = 6 };

// Equipment of the fixture.
enum : u16 {
    RIFLES = 1,     // infantry, leg, 3
    LORRY = 2,      // truck, wheeled, 6
    PANZER = 3,     // tank, track, 12
    FIGHTER = 4,    // air, 12
    BATTLESHIP = 5, // deep naval, 6
    DESTROYER = 6,  // deep naval, 6
    PIONEERS = 7,   // bridging infantry, leg, 3
    SCOUT_CAR = 8,  // recon, wheeled, 6
    JEEP = 9,       // all-terrain wheeled, 4
    BROKEN = 10,    // a move mode outside the table
};

class MoveTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gFogOfWar = 0;
        gSupplyRules = 0;
        gNumEquipment = 11;
        Equip(RIFLES, CLASS_INFANTRY, 0, LEG, 3);
        Equip(LORRY, CLASS_TRUCK, 0, WHEELED, 6);
        Equip(PANZER, CLASS_TANK, 0, TRACK, 12);
        Equip(FIGHTER, CLASS_FIGHTER, 1, AIR, 12);
        Equip(BATTLESHIP, CLASS_BATTLESHIP, 0, DEEP_NAVAL, 6);
        Equip(DESTROYER, CLASS_DESTROYER, 0, DEEP_NAVAL, 6);
        Equip(PIONEERS, CLASS_INFANTRY, 0, LEG, 3).flags = EQUIP_BRIDGING;
        Equip(SCOUT_CAR, CLASS_RECON, 0, WHEELED, 6);
        Equip(JEEP, CLASS_TRUCK, 0, WHEELED, 4).flags = EQUIP_ALL_TERRAIN;
        Equip(BROKEN, CLASS_TANK, 0, 40, 6);
        Map(12, 10, TERRAIN_CLEAR);
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
    }

    // A unit standing on the map, fresh for the turn.
    static Unit* Put(u8 player, u8 slot, u16 equip, u16 x, u16 y, u16 organic = 0) {
        return BuildUnit(player, slot, equip, x, y,
                         {.flags = UNIT_CAN_MOVE | UNIT_SPOTTED, .organic = organic, .strength = 0,
                          .fullStrength = 0, .fuel = 99, .ammo = 0});
    }

    // A fresh unit moves with its equipment's full allowance.
    static void SetMoves(Unit* u, u8 moves) {
        gEquipmentTable[u->base].maxMove = moves;
        u->moves = moves;
    }

    static u16 State(int layer, int x, int y) { return gMoveMap[y][x].layer[layer].state; }
    static i16 Left(int x, int y, u8 layer = 0) {
        return GetPointsLeftAt(layer, static_cast<i16>(x), static_cast<u16>(y));
    }

    // A corridor along row 4 from column 1 to 10; everything else is river.
    static void Corridor() {
        Map(12, 10, TERRAIN_RIVER);
        for (u16 x = 1; x <= 10; ++x) Set(x, 4, TERRAIN_CLEAR);
    }
};

constexpr i16 kOut = 255;

TEST_F(MoveTest, CostTableKeepsTerrainModeAndGroundApart) {
    struct Case {
        u16 terrain;
        u8 mode;
        u8 ground;
        u8 cost;
    } cases[] = {
        {TERRAIN_CLEAR, WHEELED, 0, 2},       {TERRAIN_FOREST, WHEELED, 0, 4},
        {TERRAIN_FOREST, WHEELED, 1, 254},    {TERRAIN_SWAMP, GUN, 0, 255},
        {TERRAIN_SWAMP, GUN, 1, 1},           {TERRAIN_RIVER_FORD, 7, 0, 1},
        {TERRAIN_RIVER_FORD, 7, 1, 255},      {TERRAIN_OCEAN, 9, 0, 254},
        {TERRAIN_MOUNTAIN, 11, 1, 2},         {kRoadCostRow, WHEELED, 1, 2},
        {kRoadCostRow, 11, 0, 1},             {TERRAIN_PORT, 10, 0, 1},
    };
    for (const Case& c : cases) {
        gGroundCondition = c.ground;
        EXPECT_EQ(MoveCost(c.terrain, c.mode), c.cost) << c.terrain << " " << int(c.mode);
        EXPECT_EQ(gMoveCostTable[c.terrain][c.mode][c.ground], c.cost);
    }
}

TEST_F(MoveTest, OutOfTableIndexesAreImpassableAndGroundTwoIsFrozen) {
    gGroundCondition = 2;  // a scenario may hold it; the table has dry and frozen ground
    EXPECT_EQ(MoveCost(TERRAIN_SWAMP, GUN), 1);
    EXPECT_EQ(MoveCost(TERRAIN_FOREST, WHEELED), 254);
    gGroundCondition = 200;
    EXPECT_EQ(MoveCost(TERRAIN_CLEAR, WHEELED), 2);
    EXPECT_EQ(MoveCost(18, LEG), 255);
    EXPECT_EQ(MoveCost(0xFFFF, LEG), 255);
    EXPECT_EQ(MoveCost(TERRAIN_CLEAR, 12), 255);

    // A map file's terrain and an equipment file's move mode beyond the table stop a move
    // rather than reading past it.
    gGroundCondition = 2;
    Set(4, 4, 300);
    Unit* u = Put(0, 0, RIFLES, 3, 4);
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(State(0, 4, 4), MOVE_IMPASSABLE);
    EXPECT_EQ(Left(3, 5), 2);
    Unit* b = Put(0, 1, BROKEN, 7, 4);
    ComputeMoveRange(b, 255, 255);
    EXPECT_EQ(Left(7, 4), 6);
    EXPECT_EQ(Left(7, 5), kOut);
    EXPECT_EQ(Left(8, 4), kOut);
}

TEST_F(MoveTest, OpenGroundRangeFollowsHexDistance) {
    Map(20, 16, TERRAIN_CLEAR);
    Unit* u = Put(0, 0, PANZER, 9, 8);
    ComputeMoveRange(u, 255, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool ring = x == 0 || y == 0 || x == 19 || y == 15;
            const int dist = HexDistance(9, 8, static_cast<i16>(x), static_cast<i16>(y));
            const i16 expected = ring || dist > 12 ? kOut : static_cast<i16>(12 - dist);
            ASSERT_EQ(Left(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(V(gMoveMap[8][9].layer[0].back), 8);
    // The second layer belongs to the organic transport; there is none.
    EXPECT_EQ(State(1, 9, 7), MOVE_IMPASSABLE);
}

TEST_F(MoveTest, NoHexInRangeForAUnitThatMayNotMoveButMarksStay) {
    struct Case {
        u32 flags;
    } cases[] = {{UNIT_CAN_MOVE | UNIT_ACTED}, {UNIT_CAN_MOVE | UNIT_MOVED}, {0}};
    for (const Case& c : cases) {
        Unit* u = Put(0, 0, RIFLES, 3, 4);
        u->flags = c.flags;
        Put(1, 0, RIFLES, 6, 4);
        ComputeMoveRange(u, 255, 255);
        EXPECT_EQ(Left(3, 5), kOut);
        EXPECT_EQ(Left(3, 4), kOut);  // the unit's own hex holds an own unit
        EXPECT_EQ(State(0, 6, 4), MOVE_IMPASSABLE);
        EXPECT_EQ(State(0, 5, 4), MOVE_UNREACHED | MOVE_ZONE_OF_CONTROL);
        EXPECT_EQ(V(gMoveMap[4][6].layer[0].surface.player), 1);
        EXPECT_EQ(V(gMoveMap[4][3].layer[0].surface.unit), 0);
    }
}

TEST_F(MoveTest, RoadsCountOnlyInTheirDirection) {
    // A lorry (wheeled: clear 2, forest 4) with 4 points at (3, 6).
    Map(12, 10, TERRAIN_FOREST);
    Unit* u = Put(0, 0, LORRY, 3, 6);
    SetMoves(u, 4);
    gGameMap.hexes[6][3].roads = 1 << DIR_N;
    gGameMap.hexes[5][3].roads = 1 << DIR_N;
    gGameMap.hexes[7][3].roads = 1 << DIR_N;  // points back at the start: no use going south
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(Left(3, 5), 3);
    EXPECT_EQ(Left(3, 4), 2);
    EXPECT_EQ(Left(3, 7), 0);  // forest at 4 points: exactly all of them
    EXPECT_EQ(Left(3, 3), kOut);  // off the road onto forest with 2 left: no
    EXPECT_EQ(State(0, 2, 3), MOVE_UNREACHED);

    // Aircraft take no roads.
    Map(12, 10, TERRAIN_CLEAR);
    Unit* f = Put(0, 1, FIGHTER, 8, 6);
    SetMoves(f, 2);
    gGameMap.hexes[6][8].roads = 1 << DIR_N;
    ComputeMoveRange(f, 255, 255);
    EXPECT_EQ(Left(8, 5), 1);
}

TEST_F(MoveTest, AllPointsFirstStepEntersDearTerrainOnce) {
    Map(12, 10, TERRAIN_CLEAR);
    Set(4, 4, TERRAIN_MOUNTAIN);  // 254: beside the start
    Set(7, 4, TERRAIN_MOUNTAIN);  // two hexes away
    Set(3, 6, TERRAIN_RIVER);     // 255 is never entered
    Unit* u = Put(0, 0, RIFLES, 5, 4);
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(Left(4, 4), 0);
    EXPECT_EQ(Left(7, 4), kOut);
    // A lorry with 1 point steps onto clear ground (cost 2) with all it has.
    Unit* l = Put(0, 1, LORRY, 3, 5);
    SetMoves(l, 1);
    ComputeMoveRange(l, 255, 255);
    EXPECT_EQ(Left(3, 4), 0);
    EXPECT_EQ(Left(3, 6), kOut);
    EXPECT_EQ(Left(3, 3), kOut);
}

TEST_F(MoveTest, ZonesOfControlAreEnteredButNotLeft) {
    Corridor();
    Put(1, 0, RIFLES, 5, 3);  // on the river beside (4, 4), (5, 4) and (6, 4)
    Unit* u = Put(0, 0, PANZER, 2, 4);
    SetMoves(u, 6);
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(Left(3, 4), 5);
    EXPECT_EQ(Left(4, 4), 4);
    EXPECT_EQ(State(0, 4, 4) & MOVE_ZONE_OF_CONTROL, MOVE_ZONE_OF_CONTROL);
    EXPECT_EQ(Left(5, 4), kOut);
    EXPECT_EQ(State(0, 5, 3), MOVE_IMPASSABLE);

    // Starting inside a zone of control the unit may leave it.
    Unit* z = Put(0, 1, RIFLES, 5, 4);
    u->state = UNIT_FREE;
    ComputeMoveRange(z, 255, 255);
    EXPECT_EQ(Left(4, 4), 2);
    EXPECT_EQ(Left(6, 4), 2);
    EXPECT_EQ(Left(3, 4), kOut);

    // A leader who ignores zones of control goes on.
    u->state = UNIT_ON_MAP;
    z->state = UNIT_FREE;
    GiveLeader(u, ABILITY_IGNORES_ZOC);
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(Left(5, 4), 3);
    EXPECT_EQ(Left(7, 4), 1);
}

TEST_F(MoveTest, OwnUnitsAreCrossedButNotEndedOn) {
    Corridor();
    Put(0, 1, RIFLES, 4, 4);
    Put(1, 1, FIGHTER, 6, 4);  // an enemy aircraft above does not block ground units
    Unit* u = Put(0, 0, PANZER, 2, 4);
    SetMoves(u, 4);
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(Left(3, 4), 3);
    EXPECT_EQ(Left(4, 4), kOut);
    EXPECT_EQ(State(0, 4, 4), MOVE_OWN_UNIT | 2);
    EXPECT_EQ(Left(5, 4), 1);
    EXPECT_EQ(Left(6, 4), 0);
    EXPECT_EQ(BuildMovePath(0, 4, 4, 2, 4), MOVE_NO_PATH);
    EXPECT_EQ(BuildMovePath(0, 6, 4, 2, 4), MOVE_REACHED);
    EXPECT_EQ(V(gPathLength), 4);

    // Leaving the unit out of the map, as the computer opponent asks, frees its hex.
    ComputeMoveRange(u, 0, 1);
    EXPECT_EQ(Left(4, 4), 2);
}

TEST_F(MoveTest, HiddenEnemiesAreInvisibleToTheRangeButMarkTheirSurroundings) {
    Corridor();
    gFogOfWar = 1;
    Unit* e = Put(1, 0, RIFLES, 6, 4);
    e->flags &= ~UNIT_SPOTTED;
    Unit* u = Put(0, 0, PANZER, 2, 4);
    SetMoves(u, 7);
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(State(0, 6, 4), MOVE_HIDDEN_ENEMY | 3);
    EXPECT_EQ(State(0, 5, 4), MOVE_STOP | 4);
    EXPECT_EQ(Left(7, 4), 2);
    EXPECT_EQ(Left(9, 4), 0);

    // Spotted, it blocks the corridor.
    e->flags |= UNIT_SPOTTED;
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(State(0, 6, 4), MOVE_IMPASSABLE);
    EXPECT_EQ(Left(7, 4), kOut);
}

TEST_F(MoveTest, AirAndGroundUnitsShareHexesButNotLayersOfOccupants) {
    Corridor();
    Put(1, 0, PANZER, 5, 4);  // an enemy tank
    Put(1, 1, FIGHTER, 5, 2);  // an enemy fighter over the river
    Unit* f = Put(0, 0, FIGHTER, 3, 4);
    SetMoves(f, 4);
    ComputeMoveRange(f, 255, 255);
    EXPECT_EQ(Left(5, 4), 2);  // over the tank
    EXPECT_EQ(Left(3, 2), 2);  // over the river
    EXPECT_EQ(State(0, 5, 2), MOVE_IMPASSABLE);
    EXPECT_EQ(State(0, 4, 2) & MOVE_ZONE_OF_CONTROL, MOVE_ZONE_OF_CONTROL);
    EXPECT_EQ(V(gMoveMap[4][5].layer[0].surface.player), 1);
    EXPECT_EQ(V(gMoveMap[4][5].layer[0].air.player), 0xFF);
    EXPECT_EQ(V(gMoveMap[2][5].layer[0].air.unit), 1);
    EXPECT_EQ(V(gMoveMap[4][3].layer[0].air.player), 0);
}

TEST_F(MoveTest, BothModesAreComputedForAFreshUnitWithTransport) {
    Map(14, 12, TERRAIN_CLEAR);
    Unit* u = Put(0, 0, RIFLES, 6, 6, LORRY);
    ComputeMoveRange(u, 255, 255);
    EXPECT_EQ(Left(6, 4, 0), 1);  // legs: 3 points, 1 each
    EXPECT_EQ(Left(6, 4, 1), 2);  // lorry: 6 points, 2 each
    EXPECT_EQ(Left(6, 3, 0), 0);
    EXPECT_EQ(Left(6, 3, 1), 0);
    EXPECT_EQ(Left(6, 2, 0), kOut);
    // The unit itself is as it was.
    EXPECT_EQ(V(u->current), RIFLES);
    EXPECT_EQ(u->moves, 3);

    // A unit that may move again, has overrun or rides a recon car: its current mode only,
    // here the transport's layer.
    struct Case {
        const char* what;
        u32 flags;
        u16 organic;
        u8 leaderAbility;
    } single[] = {
        {"overran", UNIT_OVERRAN, LORRY, 0},
        {"moves again", 0, LORRY, ABILITY_MOVES_AGAIN},
        {"recon", 0, SCOUT_CAR, 0},
    };
    for (const Case& c : single) {
        Unit* s = Put(0, 0, RIFLES, 6, 6, c.organic);
        s->flags |= c.flags;
        s->leader = 0;
        if (c.leaderAbility) GiveLeader(s, c.leaderAbility);
        s->current = c.organic;
        s->moves = 6;
        ComputeMoveRange(s, 255, 255);
        EXPECT_EQ(Left(6, 4, 1), 2) << c.what;
        EXPECT_EQ(Left(6, 5, 0), kOut) << c.what;
    }
}

TEST_F(MoveTest, FuelCapsMovePoints) {
    gSupplyRules = 1;
    gEquipmentTable[PANZER].maxFuel = 50;
    gEquipmentTable[LORRY].maxFuel = 20;
    struct Case {
        u16 base, organic;
        u8 fuel;
        u8 leader;
        u8 points;
    } cases[] = {
        {PANZER, 0, 5, 0, 5},
        {PANZER, 0, 0, 0, 0},
        {PANZER, 0, 40, 0, 12},
        {PANZER, 0, 40, ABILITY_TANK_MOVE, 13},
        {PANZER, 0, 5, ABILITY_EXTRA_MOVE, 5},
        {RIFLES, 0, 0, 0, 3},       // no fuel to burn
        {RIFLES, LORRY, 1, 0, 1},   // the transport's tank counts
    };
    for (const Case& c : cases) {
        Unit* u = Put(0, 0, c.base, 5, 5, c.organic);
        u->fuel = c.fuel;
        if (c.leader) GiveLeader(u, c.leader);
        else u->leader = 0;
        EXPECT_EQ(GetUnitMovePoints(u), c.points) << c.base << " " << int(c.fuel);
    }
    // Embarked units are carried: no cap.
    Unit* u = Put(0, 0, RIFLES, 5, 5, LORRY);
    u->carrier = DESTROYER;
    u->current = DESTROYER;
    u->moves = 6;
    u->fuel = 0;
    u->leader = 0;
    EXPECT_EQ(GetUnitMovePoints(u), 6);
    gSupplyRules = 0;
    Unit* t = Put(0, 1, PANZER, 5, 5);
    t->fuel = 1;
    EXPECT_EQ(GetUnitMovePoints(t), 12);
}

TEST_F(MoveTest, RoughTerrainAtClearCostForAllTerrainAndLeaders) {
    Map(12, 10, TERRAIN_FOREST);
    Unit* j = Put(0, 0, JEEP, 5, 5);
    EXPECT_TRUE(IgnoresTerrainCost(j, TERRAIN_FOREST));
    EXPECT_FALSE(IgnoresTerrainCost(j, TERRAIN_SWAMP));
    ComputeMoveRange(j, 255, 255);
    EXPECT_EQ(Left(5, 4), 2);  // wheeled on clear: 2
    Unit* r = Put(0, 1, LORRY, 5, 5);
    j->state = UNIT_FREE;
    EXPECT_FALSE(IgnoresTerrainCost(r, TERRAIN_FOREST));
    GiveLeader(r, ABILITY_IGNORES_ROUGH);
    EXPECT_TRUE(IgnoresTerrainCost(r, TERRAIN_HILL));
    ComputeMoveRange(r, 255, 255);
    EXPECT_EQ(Left(5, 3), 2);

    // Fording rivers as rough terrain.
    Map(12, 10, TERRAIN_RIVER_FORD);
    Unit* f = Put(0, 2, PANZER, 5, 5);
    r->state = UNIT_FREE;
    GiveLeader(f, ABILITY_FORDS_RIVERS);
    ComputeMoveRange(f, 255, 255);
    EXPECT_EQ(Left(5, 3), 8);  // rough costs 2 for tracks
}

TEST_F(MoveTest, CapitalShipsKeepOffCoastsEdgesAndEnemies) {
    Map(16, 12, TERRAIN_OCEAN);
    Set(8, 2, TERRAIN_CLEAR);  // an island
    Unit* b = Put(0, 0, BATTLESHIP, 6, 6);
    ComputeMoveRange(b, 255, 255);
    EXPECT_EQ(State(0, 8, 2), MOVE_IMPASSABLE);
    EXPECT_EQ(State(0, 8, 3), MOVE_IMPASSABLE);  // beside the island
    EXPECT_EQ(State(0, 7, 1), MOVE_IMPASSABLE);  // beside the edge
    EXPECT_EQ(Left(6, 3), 3);
    EXPECT_EQ(Left(5, 1), kOut);

    // Other ships may sail along coasts and edges.
    Unit* d = Put(0, 1, DESTROYER, 6, 6);
    b->state = UNIT_FREE;
    ComputeMoveRange(d, 255, 255);
    EXPECT_EQ(Left(8, 3), 2);
    EXPECT_EQ(Left(7, 1), 1);

    // An enemy battleship makes its surroundings impassable for every ship.
    Put(1, 0, BATTLESHIP, 10, 8);
    ComputeMoveRange(d, 255, 255);
    EXPECT_EQ(State(0, 9, 8), MOVE_IMPASSABLE);
    EXPECT_EQ(State(0, 10, 7), MOVE_IMPASSABLE);
    EXPECT_EQ(Left(8, 8), 3);
    EXPECT_EQ(Left(9, 9), 1);  // five hexes away
}

TEST_F(MoveTest, BridgesBelongToTheMovingUnitsOwnPlayer) {
    // Players 0 and 1 on the same side; player 0 is active while player 1's unit moves.
    SetPlayer(0, SIDE_ALLIED, 0);
    gActivePlayer = 0;
    Corridor();
    Set(4, 4, TERRAIN_RIVER_FORD);
    struct Case {
        u8 bridgePlayer;
        i16 beyond;
    } cases[] = {{1, 1}, {0, kOut}};
    for (const Case& c : cases) {
        std::memset(gUnits, 0, sizeof gUnits);
        Put(c.bridgePlayer, 5, PIONEERS, 4, 4);
        Unit* u = Put(1, 0, RIFLES, 3, 4);
        ComputeMoveRange(u, 255, 255);
        EXPECT_EQ(Left(5, 4), c.beyond) << int(c.bridgePlayer);
    }
}

TEST_F(MoveTest, QueueKeepsPointsAscendingAndEqualsInArrivalOrder) {
    gMoveQueueCount = 0;
    PushMoveQueue(1, 0, 5);
    PushMoveQueue(2, 0, 3);
    PushMoveQueue(3, 0, 5);
    PushMoveQueue(4, 0, 7);
    PushMoveQueue(5, 0, 3);
    const u8 expected[][2] = {{4, 7}, {1, 5}, {3, 5}, {2, 3}, {5, 3}};
    for (const auto& e : expected) {
        u8 x = 0, y = 0, p = 0;
        PopMoveQueue(&x, &y, &p);
        EXPECT_EQ(x, e[0]);
        EXPECT_EQ(p, e[1]);
    }
    EXPECT_EQ(gMoveQueueCount, 0);
    u8 x = 9;
    PopMoveQueue(&x, nullptr, nullptr);
    EXPECT_EQ(x, 9);
    for (int i = 0; i < kMoveQueueCapacity + 10; ++i) PushMoveQueue(1, 1, static_cast<u8>(i));
    EXPECT_EQ(gMoveQueueCount, kMoveQueueCapacity);
}

TEST_F(MoveTest, RebuildUnitMapRecordsPlacedUnitsOfPresentPlayers) {
    Put(0, 3, PANZER, 4, 4);
    Put(1, 7, FIGHTER, 4, 4);
    Put(2, 0, PANZER, 6, 6);  // player 2 takes no part
    Unit* reserve = Put(0, 4, PANZER, 5, 5);
    reserve->state = UNIT_IN_RESERVE;
    RebuildUnitMap();
    const MoveLayer& c = gMoveMap[4][4].layer[0];
    EXPECT_EQ(V(c.surface.player), 0);
    EXPECT_EQ(V(c.surface.unit), 3);
    EXPECT_EQ(V(c.air.player), 1);
    EXPECT_EQ(V(c.air.unit), 7);
    EXPECT_EQ(V(c.state), 0xFFFF);
    EXPECT_EQ(V(gMoveMap[6][6].layer[0].surface.player), 0xFF);
    EXPECT_EQ(V(gMoveMap[5][5].layer[0].surface.player), 0xFF);
}

// --- paths ---

TEST_F(MoveTest, PathPrefersTheHexNearestTheStartAmongEquals) {
    Unit* u = Put(0, 0, RIFLES, 2, 2);
    ComputeMoveRange(u, 255, 255);
    // The fill reaches (4, 2) through (3, 1) first; (3, 2) has as many points and lies nearer.
    EXPECT_EQ(V(gMoveMap[2][4].layer[0].back), DIR_NW);
    ASSERT_EQ(BuildMovePath(0, 4, 2, 2, 2), MOVE_REACHED);
    ASSERT_EQ(V(gPathLength), 2);
    EXPECT_EQ(V(gPath[0].x), 4);
    EXPECT_EQ(V(gPath[1].x), 3);
    EXPECT_EQ(V(gPath[1].y), 2);
    EXPECT_EQ(V(gPath[1].direction), DIR_SW);
    EXPECT_EQ(V(gPath[2].x), 2);
    EXPECT_EQ(V(gPath[2].y), 2);
    EXPECT_EQ(V(gPath[2].direction), DIR_NW);

    EXPECT_EQ(BuildMovePath(0, 2, 2, 2, 2), MOVE_REACHED);
    EXPECT_EQ(V(gPathLength), 0);
    EXPECT_EQ(BuildMovePath(0, 45, 2, 2, 2), MOVE_NO_PATH);
    EXPECT_EQ(BuildMovePath(0, 2, 40, 2, 2), MOVE_NO_PATH);
    EXPECT_EQ(BuildMovePath(0, 2, 2, 2, 40), MOVE_NO_PATH);
    EXPECT_EQ(BuildMovePath(0, 9, 9, 2, 2), MOVE_NO_PATH);  // out of range
}

TEST_F(MoveTest, LongPathsOfAnAircraftAreWholeAndAdjacent) {
    Map(45, 40, TERRAIN_CLEAR);
    Unit* f = Put(0, 0, FIGHTER, 1, 1);
    SetMoves(f, 120);
    ComputeMoveRange(f, 255, 255);
    ASSERT_EQ(BuildMovePath(0, 43, 38, 1, 1), MOVE_REACHED);
    ASSERT_EQ(V(gPathLength), 58);  // 42 columns and the 16 rows they do not cover
    EXPECT_GT(gPathLength, 50);
    for (int k = 0; k < gPathLength; ++k) {
        u16 x = static_cast<u16>(gPath[k].x), y = static_cast<u16>(gPath[k].y);
        ASSERT_TRUE(HexNeighbour(gPath[k + 1].direction, &x, &y));
        EXPECT_EQ(x, V(gPath[k + 1].x));
        EXPECT_EQ(y, V(gPath[k + 1].y));
    }
    EXPECT_EQ(V(gPath[gPathLength].x), 1);
}

// A trail of 256 hexes winding down and up the columns, points rising towards its start.
TEST_F(MoveTest, TheLongestPossibleTrailFitsThePathStorage) {
    Map(45, 40, TERRAIN_CLEAR);
    std::vector<std::pair<u16, u16>> trail;
    for (u16 x = 1; trail.size() < 256; ++x)
        for (int i = 0; i < 38 && trail.size() < 256; ++i)
            trail.push_back({x, static_cast<u16>((x & 1) ? 1 + i : 38 - i)});
    for (size_t k = 0; k < trail.size(); ++k) {
        MoveLayer& c = gMoveMap[trail[k].second][trail[k].first].layer[0];
        c.state = static_cast<u16>(k);
        c.back = 8;
        if (k + 1 < trail.size())
            for (u8 d : kHexDirections) {
                u16 x = trail[k].first, y = trail[k].second;
                if (HexNeighbour(d, &x, &y) && x == trail[k + 1].first && y == trail[k + 1].second)
                    c.back = d;
            }
    }
    // Hex 0 is the destination with nothing left; hex 255 the start.
    const auto& src = trail.back();
    ASSERT_EQ(BuildMovePath(0, 1, 1, src.first, src.second), MOVE_REACHED);
    EXPECT_EQ(V(gPathLength), 255);
    EXPECT_EQ(V(gPath[255].x), src.first);
    EXPECT_EQ(V(gPath[255].y), src.second);
}

TEST_F(MoveTest, BrokenTrailsFailWithoutLoopingOrLeavingTheMap) {
    Corridor();
    Unit* a = Put(0, 0, PANZER, 2, 4);
    SetMoves(a, 6);
    Put(0, 1, PANZER, 9, 4);
    ComputeMoveRange(a, 255, 255);
    // Asked for the other unit's path on this map.
    EXPECT_EQ(BuildMovePath(0, 6, 4, 9, 4), MOVE_NO_PATH);
    EXPECT_EQ(V(gPathLength), 0);
    EXPECT_EQ(V(gPath[0].x), 9);

    // Back bytes spoilt one at a time on the trail from (6, 4) to (2, 4).
    struct Case {
        const char* what;
        u16 x;
        u8 back;
    } cases[] = {
        {"a row step", 5, DIR_E},
        {"not a direction", 5, 0x77},
        {"back towards the destination", 4, DIR_SE},
    };
    for (const Case& c : cases) {
        ComputeMoveRange(a, 255, 255);
        ASSERT_EQ(BuildMovePath(0, 6, 4, 2, 4), MOVE_REACHED) << c.what;
        gMoveMap[4][c.x].layer[0].back = c.back;
        EXPECT_EQ(BuildMovePath(0, 6, 4, 2, 4), MOVE_NO_PATH) << c.what;
        EXPECT_EQ(V(gPathLength), 0) << c.what;
    }
    // A trail that would step off the top of the map.
    gMoveMap[0][5].layer[0].state = 2;
    gMoveMap[0][5].layer[0].back = DIR_N;
    gGameMap.hexes[0][5].terrain = TERRAIN_CLEAR;
    EXPECT_EQ(BuildMovePath(0, 5, 0, 2, 4), MOVE_NO_PATH);
}

TEST_F(MoveTest, MovesStopBesideHiddenEnemiesAndAmbushesAreRecorded) {
    Corridor();
    gFogOfWar = 1;
    struct Case {
        const char* what;
        u16 enemyX, enemyY, startX, dstX;
        u8 result;
        u16 endX;
        u16 ambushX;
    } cases[] = {
        {"beside the path", 5, 3, 2, 8, MOVE_STOPPED, 4, 5},
        {"across the path", 6, 4, 2, 8, MOVE_AMBUSHED, 5, 6},
        {"next to the start", 6, 4, 5, 8, MOVE_AMBUSHED, 5, 6},
        {"stop hex chosen", 6, 4, 2, 5, MOVE_STOPPED, 5, 0},
        {"into the enemy", 6, 4, 2, 6, MOVE_AMBUSHED, 5, 6},
    };
    for (const Case& c : cases) {
        std::memset(gUnits, 0, sizeof gUnits);
        Unit* e = Put(1, 9, RIFLES, c.enemyX, c.enemyY);
        e->flags &= ~UNIT_SPOTTED;
        Unit* u = Put(0, 0, PANZER, c.startX, 4);
        ComputeMoveRange(u, 255, 255);
        gAmbushPending = 0;
        MoveUnitAlongPath(0, 0, c.dstX, 4, 0, 0);
        EXPECT_EQ(gMoveResult, c.result) << c.what;
        EXPECT_EQ(V(u->x), c.endX) << c.what;
        EXPECT_EQ(V(u->y), 4) << c.what;
        EXPECT_EQ(V(gPath[0].x), c.endX) << c.what;
        EXPECT_EQ(V(gPath[gPathLength].x), c.startX) << c.what;
        if (c.result == MOVE_AMBUSHED) {
            EXPECT_EQ(gAmbushPending, 1) << c.what;
            EXPECT_EQ(gAmbushPlayer, 1) << c.what;
            EXPECT_EQ(gAmbushUnit, 9) << c.what;
        } else {
            EXPECT_EQ(gAmbushPending, 0) << c.what;
        }
        if (c.ambushX) {
            EXPECT_EQ(V(gAmbushHexX), c.ambushX) << c.what;
        }
    }
}

TEST_F(MoveTest, AStopNeverEndsOnAHexAnOwnUnitHolds) {
    Corridor();
    gFogOfWar = 1;
    Unit* e = Put(1, 9, RIFLES, 6, 4);
    e->flags &= ~UNIT_SPOTTED;
    Put(0, 1, RIFLES, 5, 4);  // stands where the move would be cut
    Unit* u = Put(0, 0, PANZER, 2, 4);
    ComputeMoveRange(u, 255, 255);
    MoveUnitAlongPath(0, 0, 8, 4, 0, 0);
    EXPECT_EQ(gMoveResult, MOVE_AMBUSHED);
    EXPECT_EQ(V(u->x), 4);
    EXPECT_EQ(gAmbushUnit, 9);
}

TEST_F(MoveTest, MovingSetsTheHexClearsEntrenchmentAndStartsATrack) {
    Unit* u = Put(0, 0, PANZER, 3, 4);
    u->entrenchment = 3;
    u->entrenchPoints = 20;
    ComputeMoveRange(u, 255, 255);
    EXPECT_TRUE(MoveUnitAlongPath(0, 0, 6, 4, 0, 1));
    EXPECT_EQ(gMoveResult, MOVE_REACHED);
    EXPECT_EQ(V(u->x), 6);
    EXPECT_EQ(u->entrenchment, 0);
    EXPECT_EQ(u->entrenchPoints, 0);
    EXPECT_EQ(V(gMoveMap[4][6].layer[0].surface.unit), 0);
    EXPECT_EQ(V(gMoveMap[4][3].layer[0].surface.player), 0xFF);
    EXPECT_EQ(GetStandingUnit(6, 4, 0), u);

    // Without animation nothing was started; out of range nothing moves.
    ComputeMoveRange(u, 255, 255);
    EXPECT_FALSE(MoveUnitAlongPath(0, 0, 7, 4, 0, 0));
    EXPECT_EQ(V(u->x), 7);
    ComputeMoveRange(u, 255, 255);
    EXPECT_FALSE(MoveUnitAlongPath(0, 0, 7, 9, 0, 1));
    EXPECT_EQ(gMoveResult, MOVE_NO_PATH);
    EXPECT_EQ(V(u->x), 7);
    EXPECT_EQ(V(u->y), 4);

    EXPECT_FALSE(MoveUnitAlongPath(4, 0, 1, 1, 0, 1));
    EXPECT_FALSE(MoveUnitAlongPath(0, 100, 1, 1, 0, 1));
    EXPECT_FALSE(MoveUnitAlongPath(0, 5, 1, 1, 0, 1));  // a free slot
}

TEST_F(MoveTest, FuelIsSpentOnlyOnTheStepsTaken) {
    gSupplyRules = 1;
    gEquipmentTable[PANZER].maxFuel = 50;
    Set(4, 4, TERRAIN_FOREST);
    struct Case {
        const char* what;
        u8 fuel;
        u8 direct;
        u16 dstX;
        u8 fuelAfter;
    } cases[] = {
        {"path of 3", 40, 0, 6, 37},
        {"retreat onto clear", 40, 1, 3, 39},
        {"retreat into forest", 40, 1, 4, 38},
        {"retreat on the last drop", 1, 1, 4, 0},
        {"retreat with none", 0, 1, 3, 0},
    };
    for (const Case& c : cases) {
        Unit* u = Put(0, 0, PANZER, 3, 3);
        u->fuel = c.fuel;
        ComputeMoveRange(u, 255, 255);
        MoveUnitAlongPath(0, 0, c.dstX, c.direct ? 4 : 3, c.direct, 0);
        EXPECT_EQ(gMoveResult, MOVE_REACHED) << c.what;
        EXPECT_EQ(u->fuel, c.fuelAfter) << c.what;
    }
}

}  // namespace
