#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "MessageTap.h"
#include "WorldFixture.h"
#include "editors/Editor.h"
#include "net/Replay.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/Prices.h"
#include "world/Hex.h"
#include "ui/MapObject.h"
#include "world/Ai.h"
#include "world/Combat.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Victory.h"

namespace {

// Move modes of the cost table.
enum : u8 { TRACK = 0, HALFTRACK = 1, LEG = 3, GUN = 4, AIR = 5 };

enum : u16 {
    RIFLES = 1,    // infantry, leg, 3
    PANZER = 2,    // tank, track, 6
    LORRY = 3,     // truck, wheeled, 6
    PAK = 4,       // antitank gun without movement of its own
    HOWITZER = 5,  // artillery
    FIGHTER = 6,   // air
    FLAK = 7,      // air defence
    GI = 8,        // allied infantry
    SHERMAN = 9,   // allied tank
    GRENADIERS = 10,  // dearer infantry
    AIRLIFT = 11,     // air transport
};

constexpr u8 kAxisCountry = COUNTRY_GERMANY;
constexpr u8 kAlliedCountry = COUNTRY_USA;

class AiTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gFogOfWar = 0;
        gSupplyRules = 0;
        gNumEquipment = 12;
        Equip(RIFLES, CLASS_INFANTRY, LEG, 3, 10, kAxisCountry).softAttack = 6;
        Equip(PANZER, CLASS_TANK, TRACK, 6, 20, kAxisCountry).hardAttack = 8;
        Equip(LORRY, CLASS_TRUCK, HALFTRACK, 6, 5, kAxisCountry).maxFuel = 40;
        Equip(PAK, CLASS_ANTITANK, GUN, 0, 12, kAxisCountry).hardAttack = 9;
        Equip(HOWITZER, CLASS_ARTILLERY, GUN, 0, 15, kAxisCountry).gunRange = 3;
        Equip(FIGHTER, CLASS_FIGHTER, AIR, 9, 25, kAxisCountry).medium = 1;
        Equip(FLAK, CLASS_AIR_DEFENSE, GUN, 0, 10, kAxisCountry).airAttack = 7;
        Equip(GI, CLASS_INFANTRY, LEG, 3, 10, kAlliedCountry).softAttack = 6;
        Equip(SHERMAN, CLASS_TANK, TRACK, 6, 20, kAlliedCountry).hardAttack = 8;
        gEquipmentTable[PANZER].targetType = gEquipmentTable[SHERMAN].targetType = 1;
        gEquipmentTable[PANZER].groundDefence = gEquipmentTable[SHERMAN].groundDefence = 9;
        gEquipmentTable[FIGHTER].targetType = 2;
        Equip(GRENADIERS, CLASS_INFANTRY, LEG, 3, 14, kAxisCountry).softAttack = 9;
        Equip(AIRLIFT, CLASS_AIRTRANS, AIR, 8, 20, kAxisCountry).medium = 1;
        Map(14, 12, TERRAIN_CLEAR);
        gScenario.header.year = 42;
        gScenario.header.month = 6;
        gScenario.header.turnLimit[0] = 20;
        gScenario.header.turnLimit[1] = 25;
        gScenario.header.turnLimit[2] = 30;
        gScenario.header.turnsPerDay = 1;
        gScenario.header.latitude = 1;
        gScenario.header.day = 1;
        Player(0, SIDE_AXIS, kAxisCountry, 0);
        Player(1, SIDE_ALLIED, kAlliedCountry, 0);
        gSent.clear();
        gGameMessageTap = TapMessage;
    }

    static EquipmentRecord& Equip(u16 id, u8 eqClass, u8 mode, u8 maxMove, u8 cost, u8 country) {
        EquipmentRecord& e = gEquipmentTable[id];
        e.eqClass = eqClass;
        e.moveMode = mode;
        e.maxMove = maxMove;
        e.cost = cost;
        e.maxAmmo = 6;
        e.spotting = 2;
        e.gunRange = 1;
        e.softAttack = 4;
        e.hardAttack = 2;
        e.groundDefence = 5;
        e.closeDefence = 4;
        e.initiative = 4;
        e.year = 39;
        e.month = 1;
        e.flags = EQUIP_IN_USE;
        AddEquipCountry(e, country);
        return e;
    }
    static void Player(u8 p, u8 side, u8 country, u8 stance) {
        SetPlayer(p, side, stance);
        gPlayers[p].computer = 1;
        gScenario.players[p].country[0] = country;
        gScenario.players[p].side = side;
        gScenario.players[p].stance = stance;
    }
    static void Own(u16 x, u16 y, u8 player, u32 extra = 0) {
        const u32 bits = gScenario.hexes[y][x].bits;
        gScenario.hexes[y][x].bits =
            (bits & ~static_cast<u32>(SHEX_OWNER)) | (static_cast<u32>(player + 1) << SHEX_OWNER_SHIFT) | extra;
    }
    static Unit* Put(u8 player, u8 slot, u16 equip, u16 x, u16 y, u16 organic = 0) {
        return BuildUnit(player, slot, equip, x, y,
                         {.flags = UNIT_CAN_MOVE | UNIT_CAN_ATTACK | UNIT_SPOTTED, .organic = organic,
                          .ammo = 6, .onMoveMap = true});
    }
    // A seed whose first RollDice(1, n) gives want.
    static u32 SeedFor(i32 n, u32 want) {
        for (u32 s = 1; s < 10000; ++s) {
            ResetRandom();
            SeedRandom(s);
            if (RollDice(1, n) == want) {
                ResetRandom();  // the same seed twice would be ignored
                SeedRandom(s);
                return s;
            }
        }
        return 0;
    }
};

// ---- planning ---------------------------------------------------------------------------

TEST_F(AiTest, HexKindsBySideOwnershipAndBits) {
    struct Case {
        int owner;  // -1 none, 6 owner bits naming no player
        u32 bits;
        u8 ownSide;
        u8 kind;
    } cases[] = {
        {0, 0, 1, AI_HEX_OWNED},
        {0, SHEX_SUPPLY, 1, AI_HEX_SUPPLY},
        {0, u32{SHEX_SUPPLY} | u32{SHEX_CAPTURED_ONCE}, 1, AI_HEX_OWNED},
        {0, SHEX_VICTORY_AXIS, 1, AI_HEX_VICTORY},
        {0, SHEX_AI_VICTORY, 1, AI_HEX_VICTORY},
        {0, 0, 0, AI_HEX_NONE},               // own side, asked for other sides
        {1, 0, 0, AI_HEX_OWNED},
        {1, SHEX_SUPPLY << 1, 0, AI_HEX_SUPPLY},
        {1, 0, 1, AI_HEX_NONE},
        {-1, 0, 0, AI_HEX_NONE},              // unowned: only victory counts
        {-1, SHEX_SUPPLY, 0, AI_HEX_NONE},
        {-1, SHEX_VICTORY_ALLIED, 0, AI_HEX_VICTORY},
        {-1, SHEX_VICTORY_ALLIED, 1, AI_HEX_NONE},
        {6, SHEX_VICTORY_AXIS, 0, AI_HEX_VICTORY},  // bad owner bits count as unowned
        {6, 0, 1, AI_HEX_NONE},
    };
    for (const Case& c : cases) {
        gScenario.hexes[5][5].bits = c.bits;
        if (c.owner >= 0) Own(5, 5, static_cast<u8>(c.owner));
        EXPECT_EQ(AiClassifyHex(5, 5, 0, c.ownSide), c.kind) << c.owner << " " << c.bits;
    }
}

TEST_F(AiTest, ObjectiveListKeepsThirtyByValueAndDropsTheLast) {
    // 29 owned hexes, then supply hexes and a victory hex offered at the end.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(AiAddObjective(static_cast<i16>(i % 10 + 1), static_cast<i16>(i / 10 + 1), 1, 0));
    EXPECT_EQ(V(gAiObjectiveCount), 30);
    EXPECT_FALSE(AiAddObjective(12, 9, 1, 0)) << "ranks below a full list";
    EXPECT_TRUE(AiAddObjective(12, 10, 3, 0));
    EXPECT_TRUE(AiAddObjective(12, 11, 2, 0));
    EXPECT_TRUE(AiAddObjective(11, 11, 3, 0));
    EXPECT_EQ(V(gAiObjectiveCount), 30);
    EXPECT_EQ(V(gAiObjectives[0].x), 12);  // equal values keep the order they came in
    EXPECT_EQ(V(gAiObjectives[0].y), 10);
    EXPECT_EQ(V(gAiObjectives[1].x), 11);
    EXPECT_EQ(V(gAiObjectives[2].y), 11);
    EXPECT_EQ(V(gAiObjectives[2].value), 2);
    EXPECT_EQ(V(gAiObjectives[3].x), 1);
    // The last three owned hexes dropped off the end.
    EXPECT_EQ(V(gAiObjectives[29].x), 7);
    EXPECT_EQ(V(gAiObjectives[29].y), 3);
    EXPECT_EQ(V(gAiObjectives[29].minEnemyDistance), 255);
}

TEST_F(AiTest, FindObjectivesTakesOwnSideHexesWithPreferenceByTerrain) {
    Own(3, 3, 0, SHEX_SUPPLY);
    Own(4, 4, 0, SHEX_VICTORY_AXIS);
    Own(5, 5, 0);
    Own(6, 6, 1, SHEX_VICTORY_ALLIED);
    gGameMap.hexes[4][4].terrain = TERRAIN_CITY;
    AiFindObjectives(0);
    ASSERT_EQ(V(gAiObjectiveCount), 3);
    EXPECT_EQ(V(gAiObjectives[0].value), AI_HEX_VICTORY);
    EXPECT_EQ(V(gAiObjectives[0].classPreference), gAiClosePreference);
    EXPECT_EQ(V(gAiObjectives[1].value), AI_HEX_SUPPLY);
    EXPECT_EQ(V(gAiObjectives[1].ownSupply), 1);
    EXPECT_EQ(V(gAiObjectives[1].classPreference), gAiOpenPreference);
    EXPECT_EQ(V(gAiObjectives[2].ownSupply), 0);
}

TEST_F(AiTest, WantedUnitsByStanceValueAndThreat) {
    struct Case {
        u8 stance, value, minEnemy, enemiesNear, mass, wanted;
    } cases[] = {
        {0, 1, 5, 0, 0, 1}, {0, 1, 6, 9, 1, 0},
        {0, 2, 9, 0, 1, 3}, {0, 2, 5, 0, 0, 1}, {0, 2, 9, 4, 0, 1}, {0, 2, 9, 3, 0, 0},
        {0, 3, 255, 0, 0, 3},
        {1, 1, 1, 9, 1, 0},
        {1, 2, 5, 0, 0, 1}, {1, 2, 9, 4, 0, 1}, {1, 2, 9, 0, 1, 0},
        {1, 3, 255, 0, 0, 1}, {1, 3, 255, 0, 1, 3},
    };
    for (const Case& c : cases) {
        gScenario.players[0].stance = c.stance;
        gAiObjectiveCount = 0;
        AiAddObjective(6, 6, c.value, 0);
        gAiObjectives[0].minEnemyDistance = c.minEnemy;
        gAiObjectives[0].enemiesNear = c.enemiesNear;
        gEnemyConcentrationCount = c.mass;
        gEnemyConcentrations[0] = {9, 8, 5};  // distance 5 from (6, 6)
        AiSetObjectiveStates(0);
        EXPECT_EQ(V(gAiObjectives[0].wanted), c.wanted)
            << int(c.stance) << " " << int(c.value) << " " << int(c.minEnemy) << " " << int(c.enemiesNear);
    }
}

TEST_F(AiTest, ThreatsCountGroundEnemiesButNotFortsOrAllies) {
    AiAddObjective(6, 6, 3, 0);
    Put(1, 0, GI, 6, 9);      // distance 3, class 1
    Put(1, 1, FLAK, 6, 8);    // counts near, not for the distance
    gEquipmentTable[7].eqClass = CLASS_FORT;
    Put(1, 2, FLAK, 7, 6);    // now a fort: not counted
    Put(0, 0, RIFLES, 6, 7);  // own side
    AiCountObjectiveThreats(0);
    EXPECT_EQ(V(gAiObjectives[0].enemiesNear), 1);
    EXPECT_EQ(V(gAiObjectives[0].minEnemyDistance), 3);
}

TEST_F(AiTest, NearbyAssignmentTakesTheBestSuitedAndStopsAtWanted) {
    gScenario.players[0].stance = 0;
    AiAddObjective(6, 6, 3, 0);  // open terrain: antitank 5, infantry 4, tank 3
    gAiObjectives[0].wanted = 3;
    Put(0, 0, PANZER, 6, 6);
    Put(0, 1, RIFLES, 6, 5);
    Put(0, 2, PAK, 6, 7);
    Put(0, 3, RIFLES, 7, 6);
    Put(1, 0, GI, 5, 6);  // the enemy is never a candidate
    AiAssignNearbyUnits(0, 0, 1);
    ASSERT_EQ(V(gAiObjectives[0].assigned), 1) << "mode 1 takes one unit per call";
    EXPECT_EQ(V(gAiObjectives[0].units[0]), &gUnits[0][2]);
    EXPECT_EQ(V(gUnits[0][2].aiOrder), AI_ORDER_HOLD);
    AiAssignNearbyUnits(0, 0, 0);  // reserve table: infantry 2, tank 1
    ASSERT_EQ(V(gAiObjectives[0].assigned), 3);
    EXPECT_EQ(V(gUnits[1][0].aiOrder), AI_ORDER_NONE);
    EXPECT_EQ(V(gUnits[0][2].aiX), 6);
}

TEST_F(AiTest, ReserveAssignmentNeverGivesAnObjectiveMoreThanFiveUnits) {
    gScenario.players[0].stance = 0;
    AiAddObjective(6, 6, 3, 0);
    gAiObjectives[0].wanted = 3;
    for (u8 s = 0; s < 12; ++s) Put(0, s, PAK, static_cast<u16>(2 + s % 9), static_cast<u16>(3 + s / 9), LORRY);
    AiAssignReserveUnits(0);
    EXPECT_LE(V(gAiObjectives[0].assigned), kAiObjectiveUnits);
    int ordered = 0;
    for (const Unit& u : gUnits[0]) ordered += u.aiOrder == AI_ORDER_HOLD;
    EXPECT_EQ(V(ordered), gAiObjectives[0].assigned);
}

TEST_F(AiTest, DamagedUnitsBelowSixtyOnePercentReinforce) {
    struct Case {
        u8 equip, strength, full;
        bool airfield;
        u8 order;
    } cases[] = {
        {RIFLES, 6, 10, false, AI_ORDER_REINFORCE},   // 60 percent
        {RIFLES, 11, 18, false, AI_ORDER_NONE},       // 61 percent
        {RIFLES, 5, 0, false, AI_ORDER_REINFORCE},    // no full strength: counts as 10
        {FIGHTER, 3, 10, false, AI_ORDER_NONE},       // nowhere to land
        {FIGHTER, 3, 10, true, AI_ORDER_REINFORCE},
    };
    for (const Case& c : cases) {
        ClearMoveMap();
        gAirfieldCount = 0;
        if (c.airfield) {
            gAirfields[0] = {2, 2, 2, 2};
            gAirfieldCount = 1;
            Own(2, 2, 0);
        }
        Unit* u = Put(0, 0, c.equip, 5, 5);
        u->strength = c.strength;
        u->fullStrength = c.full;
        u->aiOrder = AI_ORDER_GO;
        AiMarkDamagedUnits(0);
        EXPECT_EQ(V(u->aiOrder), c.order) << int(c.equip) << " " << int(c.strength) << "/" << int(c.full);
        if (c.airfield) {
            EXPECT_EQ(V(u->aiX), 2);
        }
    }
}

TEST_F(AiTest, SupplyNeedsByFuelAmmunitionAndStrength) {
    gSupplyRules = 1;
    struct Case {
        u16 equip, organic;
        u8 fuel, ammo, strength;
        u8 order;
    } cases[] = {
        {PANZER, 0, 40, 6, 10, AI_ORDER_NONE},
        {PANZER, 0, 0, 6, 10, AI_ORDER_NONE},          // the tank's own record has no fuel
        {RIFLES, LORRY, 19, 6, 10, AI_ORDER_RESUPPLY},  // the lorry's 40 counts
        {RIFLES, LORRY, 20, 6, 10, AI_ORDER_NONE},
        {RIFLES, 0, 0, 5, 10, AI_ORDER_RESUPPLY},       // below half of twice 6
        {RIFLES, 0, 0, 5, 9, AI_ORDER_REINFORCE},
        {FIGHTER, 0, 0, 1, 10, AI_ORDER_NONE},          // no airfield to go to
    };
    gEquipmentTable[PANZER].maxFuel = 0;
    for (const Case& c : cases) {
        ClearMoveMap();
        Unit* u = Put(0, 0, c.equip, 5, 5, c.organic);
        u->fuel = c.fuel;
        u->ammo = c.ammo;
        u->strength = c.strength;
        u->aiOrder = AI_ORDER_NONE;
        AiMarkSupplyNeeds(0);
        EXPECT_EQ(V(u->aiOrder), c.order) << c.equip << " fuel " << int(c.fuel) << " ammo " << int(c.ammo);
    }
}

TEST_F(AiTest, TargetsByStanceAndGrouping) {
    Own(3, 3, 0, SHEX_VICTORY_AXIS);
    Own(10, 4, 1, (SHEX_SUPPLY << 1) | SHEX_AI_NAVAL);
    gScenario.hexes[8][9].bits = SHEX_VICTORY_ALLIED;   // unowned
    Own(11, 9, 1, (SHEX_SUPPLY << 1) | SHEX_CAPTURED_ONCE);  // taken before: no target
    gScenario.players[0].stance = 0;
    AiBuildTargetList(0);
    ASSERT_EQ(V(gAiTargetCount), 1);
    EXPECT_EQ(V(gAiTargets[0].x), 3);
    gScenario.players[0].stance = 1;
    gEnemyConcentrations[0] = {12, 2, 5};
    gEnemyConcentrationCount = 1;
    AiBuildTargetList(0);
    ASSERT_EQ(V(gAiTargetCount), 3);
    EXPECT_EQ(V(gAiTargets[0].x), 9);
    EXPECT_EQ(V(gAiTargets[1].x), 10);
    EXPECT_EQ(V(gAiTargets[1].naval), 1);
    EXPECT_EQ(V(gAiTargets[2].x), 12) << "the enemy's mass last";

    // Four units whose own target lies north see a farther target the same way: it goes,
    // and the last target takes its place.
    gAiTargets[0] = {2, 1, 0, 0, 0};
    gAiTargets[1] = {2, 0, 0, 0, 0};
    gAiTargets[2] = {2, 11, 0, 0, 0};
    gAiTargetCount = 3;
    for (u8 s = 0; s < 4; ++s) Put(0, s, RIFLES, 2, static_cast<u16>(2 + s));
    AiGroupTargets(0);
    ASSERT_EQ(V(gAiTargetCount), 2);
    EXPECT_EQ(V(gAiTargets[1].y), 11);
    EXPECT_EQ(V(gAiTargets[0].nearestUnits), 0) << "the counters are cleared";
    EXPECT_EQ(gAiNearestTarget[0][3], 0);
    EXPECT_EQ(gAiNearestTarget[0][4], 0xFF);
}

TEST_F(AiTest, ThreatStampsSkipHexesOffTheMapEdge) {
    Put(1, 0, GI, 0, 0);
    Put(1, 1, GI, 1, 0);
    Put(1, 2, GI, 0, 1);
    AiBuildThreatMap(0);
    // A stamp that stepped off the map would count the corner twice.
    ASSERT_EQ(V(gEnemyConcentrationCount), 1);
    EXPECT_EQ(V(gEnemyConcentrations[0].value), 3);
    EXPECT_EQ(V(gFriendlyConcentrationCount), 0);
    // The move map holds the occupants again.
    EXPECT_EQ(GetStandingUnit(1, 0, 0), &gUnits[1][1]);
}

TEST_F(AiTest, ConcentrationsMergeIntoTheFirstPointNearby) {
    EXPECT_TRUE(AiAddEnemyConcentration(3, 3, 4));
    EXPECT_TRUE(AiAddEnemyConcentration(20, 20, 6));
    EXPECT_TRUE(AiAddEnemyConcentration(8, 8, 9));  // within 5 of (3, 3): replaces it
    ASSERT_EQ(V(gEnemyConcentrationCount), 2);
    EXPECT_EQ(V(gEnemyConcentrations[0].x), 20);
    EXPECT_EQ(V(gEnemyConcentrations[1].x), 8);
    EXPECT_EQ(V(gEnemyConcentrations[1].value), 9);
    EXPECT_TRUE(AiAddEnemyConcentration(9, 9, 2));  // merges, keeps the stronger
    EXPECT_EQ(V(gEnemyConcentrations[1].x), 8);
}

TEST_F(AiTest, IdleUnitsGoToTargetsOrStayWithoutAny) {
    Unit* a = Put(0, 0, RIFLES, 3, 3);
    Unit* b = Put(0, 1, PANZER, 4, 4);
    a->aiX = 0;
    a->aiY = 0;
    gAiTargetCount = 0;
    AiPlanIdleUnits(0);
    EXPECT_EQ(V(a->aiOrder), AI_ORDER_NONE);
    EXPECT_EQ(V(b->aiOrder), AI_ORDER_NONE);
    gAiTargets[0] = {10, 8, 0, 0, 0};
    gAiTargets[1] = {11, 2, 0, 0, 0};
    gAiTargetCount = 2;
    AiPlanIdleUnits(0);
    EXPECT_EQ(V(a->aiOrder), AI_ORDER_GO);
    EXPECT_EQ(V(a->aiX), 10);
    EXPECT_EQ(V(b->aiX), 11) << "the next class goes on round the targets";
}

// ---- movement ---------------------------------------------------------------------------

TEST_F(AiTest, MoveHexScanOrderFollowsTheDie) {
    gEquipmentTable[RIFLES].maxMove = 2;
    Unit* u = Put(0, 0, RIFLES, 6, 6);
    gAiPlayer = 0;
    struct Case {
        u32 die;
        u16 x, y;
    } cases[] = {{1, 4, 5}, {2, 5, 4}, {3, 8, 7}, {4, 6, 8}};
    for (const Case& c : cases) {
        ASSERT_NE(SeedFor(4, c.die), 0u);
        u16 x = 0, y = 0;
        AiFindMoveHex(u, &x, &y, 0);
        EXPECT_EQ(V(x), c.x) << c.die;
        EXPECT_EQ(V(y), c.y) << c.die;
    }
    // Spotted enemies within two columns and rows of every hex leave nothing.
    Put(1, 0, GI, 4, 6);
    Put(1, 1, GI, 8, 6);
    u16 x = 0, y = 0;
    AiFindMoveHex(u, &x, &y, 0);
    EXPECT_EQ(V(x), kAiNoHex);
}

TEST_F(AiTest, ApproachHexesLieOnTheTargetsSide) {
    gEquipmentTable[RIFLES].maxMove = 2;
    Unit* u = Put(0, 0, RIFLES, 6, 6);
    struct Case {
        u16 tx, ty;
        bool colsLeft, colsRight, rowsUp, rowsDown;  // which part of the rectangle may hold it
    } cases[] = {
        {6, 1, true, true, true, false},    // N
        {10, 2, false, true, true, false},  // NE
        {12, 6, false, true, true, true},   // E
        {10, 9, false, true, false, true},  // SE
        {6, 10, true, true, false, true},   // S
        {2, 9, true, false, false, true},   // SW
        {0, 6, true, false, true, true},    // W
        {2, 2, true, false, true, false},   // NW
    };
    for (const Case& c : cases) {
        u16 x, y;
        AiFindApproachHex(u, c.tx, c.ty, &x, &y, 0);
        ASSERT_NE(V(x), kAiNoHex) << c.tx << "," << c.ty;
        if (!c.colsLeft) {
            EXPECT_GE(V(x), 6);
        }
        if (!c.colsRight) {
            EXPECT_LE(V(x), 6);
        }
        if (!c.rowsUp) {
            EXPECT_GE(V(y), 6);
        }
        if (!c.rowsDown) {
            EXPECT_LE(V(y), 6);
        }
        EXPECT_LT(HexApproxDistance(x, y, c.tx, c.ty), HexApproxDistance(6, 6, c.tx, c.ty));
    }
    // Straight north the first hex of the nearest distance wins.
    u16 x, y;
    AiFindApproachHex(u, 6, 1, &x, &y, 0);
    EXPECT_EQ(V(x), 5);
    EXPECT_EQ(V(y), 4);
}

TEST_F(AiTest, ApproachSafetyReadsTheLayerTheUnitMovesIn) {
    // A rifle unit riding its lorry: the hexes the lorry reaches are where it will go.
    Unit* u = Put(0, 0, RIFLES, 3, 6, LORRY);
    u->current = LORRY;
    u->moves = 6;
    u16 x, y;
    AiFindApproachHex(u, 12, 6, &x, &y, 1);
    ASSERT_NE(V(x), kAiNoHex);
    EXPECT_GT(V(x), 6) << "reaches past the foot range";
    EXPECT_TRUE(GetPointsLeftAt(1, static_cast<i16>(x), y) != 255);
}

TEST_F(AiTest, SwitchingToTheMountInUseIsANoOp) {
    Unit* u = Put(0, 0, RIFLES, 5, 5, LORRY);
    u->moves = 1;
    u->flags |= UNIT_MOVED;
    AiSwitchMount(u, EQUIP_SLOT_BASE, 1);
    EXPECT_EQ(V(u->moves), 1) << "no move points come back";
    EXPECT_EQ(CountSent(MSG_CHANGE_MOUNT), 0u);
}

TEST_F(AiTest, UnitsDismountOnlyWhereTheyMayStandOnFoot) {
    Unit* fresh = Put(0, 0, RIFLES, 5, 5, LORRY);
    Unit* moved = Put(0, 1, RIFLES, 7, 5, LORRY);
    fresh->current = moved->current = LORRY;
    moved->flags |= UNIT_MOVED;  // may no longer change its mount
    AiDismountAll(0);
    EXPECT_EQ(V(fresh->current), RIFLES);
    EXPECT_EQ(V(moved->current), LORRY);
    EXPECT_EQ(CountSent(MSG_CHANGE_MOUNT), 1u);
}

// The mark is given back only where nothing since took it as every machine would: a unit
// that acted (a resupply, an attack after moving) keeps it off there too.
TEST_F(AiTest, UnitsKeptStandingGetTheMayMoveMarkBackUnlessTheyActed) {
    const struct {
        const char* what;
        u32 since;  // flags the rest of the turn gave it
        bool mark;
    } cases[] = {{"stood", 0, true}, {"acted", UNIT_ACTED, false}, {"moved", UNIT_MOVED, false}};
    for (const auto& c : cases) {
        Unit* u = Put(0, 0, RIFLES, 4, 4);
        u->aiOrder = AI_ORDER_HOLD;
        u->aiX = 4;
        u->aiY = 4;
        gAiBudget = 10;
        AiClearArrivedUnits(0);
        EXPECT_FALSE(V(u->flags) & UNIT_CAN_MOVE) << c.what << ": the later passes leave it";
        u->flags |= c.since;
        AiGiveBackArrivedUnits(0);
        EXPECT_EQ((V(u->flags) & UNIT_CAN_MOVE) != 0, c.mark) << c.what;
    }
}

TEST_F(AiTest, BudgetNeverWrapsBelowZero) {
    gAiBudget = 1;
    AiSpend();
    AiSpend();
    EXPECT_EQ(V(gAiBudget), 0);
}

TEST_F(AiTest, UnitWithoutAnOrderDoesNotWalkToAStaleHex) {
    Unit* u = Put(0, 0, RIFLES, 6, 6);
    u->aiOrder = AI_ORDER_NONE;
    u->aiX = 7;
    u->aiY = 6;
    gAiPlayer = 0;
    EXPECT_FALSE(AiStepToTarget(u));
    EXPECT_EQ(V(u->x), 6);
}

// An embarked unit's range is its carrier's, in layer 0; layer 1 (the organic transport's)
// is never worked out for it, so the step towards the target reads the unit's own layer.
TEST_F(AiTest, AnEmbarkedUnitStepsToItsTargetInItsCarriersLayer) {
    Unit* u = Put(0, 0, RIFLES, 3, 6);
    u->carrier = u->current = AIRLIFT;
    u->moves = 8;
    u->aiOrder = AI_ORDER_GO;
    u->aiX = 8;
    u->aiY = 6;
    gAiPlayer = 0;
    ComputeMoveRange(u, 255, 255);
    EXPECT_NE(GetPointsLeftAt(0, 8, 6), 255);
    EXPECT_EQ(GetPointsLeftAt(1, 8, 6), 255);
    EXPECT_TRUE(AiStepToTarget(u));
    EXPECT_EQ(V(u->x), 8);
    EXPECT_EQ(V(u->y), 6);
}

TEST_F(AiTest, AlliedPlayersUnitsAreNeverMoved) {
    Player(2, SIDE_AXIS, kAxisCountry, 0);
    Unit* ally = Put(2, 0, RIFLES, 6, 6);
    ally->aiOrder = AI_ORDER_GO;
    ally->aiX = 8;
    ally->aiY = 6;
    gAiPlayer = 0;
    AiMoveUnitTo(ally, 7, 6);
    EXPECT_FALSE(AiStepToTarget(ally));
    EXPECT_FALSE(AiAdvanceUnit(ally));
    AiAdvancePass(0);
    EXPECT_EQ(V(ally->x), 6);
    EXPECT_EQ(CountSent(MSG_MOVE_UNIT), 0u);
}

TEST_F(AiTest, AirfieldScoreSendsAirUnitsToAFreeField) {
    Unit* u = Put(0, 0, FIGHTER, 6, 6);
    gAirfields[0] = {3, 3, 3, 3};
    gAirfields[1] = {9, 9, 9, 9};
    gAirfieldCount = 2;
    Own(3, 3, 0);
    Own(9, 9, 0);
    Put(0, 1, FIGHTER, 3, 3);  // the nearer field is taken by another fighter
    ASSERT_TRUE(AiFindAirfield(u, 0));
    EXPECT_EQ(V(u->aiX), 9);
    // A fighter on a field keeps its own.
    ASSERT_TRUE(AiFindAirfield(&gUnits[0][1], 0));
    EXPECT_EQ(V(gUnits[0][1].aiX), 3);
    // Fields of the other side do not count.
    Own(9, 9, 1);
    ASSERT_TRUE(AiFindAirfield(u, 0));
    EXPECT_EQ(V(u->aiX), 3);
}

// ---- attacks ----------------------------------------------------------------------------

TEST_F(AiTest, ATankThatOverranGoesOnWithThePointsItHasLeft) {
    Unit* tank = Put(0, 0, PANZER, 5, 5);
    tank->flags |= UNIT_MOVED;  // it came here this turn with one point to spare
    tank->moves = 1;
    Unit* gi = Put(1, 0, GI, 6, 5);
    gi->strength = 1;
    gAiBudget = 100;
    AiAttackPass(0);
    ASSERT_EQ(V(gi->state), UNIT_FREE) << "overrun";
    EXPECT_TRUE(V(tank->flags) & UNIT_CAN_MOVE);
    EXPECT_TRUE(V(tank->flags) & UNIT_OVERRAN) << "as the machines that replay the attack have it";
    ComputeMoveRange(tank, 255, 255);
    EXPECT_NE(GetPointsLeftAt(0, 6, 5), 255);
    EXPECT_EQ(GetPointsLeftAt(0, 8, 5), 255) << "no fresh range";
}

// The other machines and the replay apply the computer's attack messages as a player's:
// the combat, then the attacker finished as after any action. Each pass that attacks must
// leave its units as those machines will have them, or the games part (an overrun tank
// that keeps its moved mark here fights its next battle with other values there).
TEST_F(AiTest, EveryAttackRouteLeavesTheUnitsAsTheMessagesRepeatThem) {
    struct Route {
        const char* name;
        void (*play)(Unit* tank);
    } routes[] = {
        {"first attack pass", [](Unit*) { AiAttackPass(0); }},
        {"class-order pass", [](Unit*) { AiClassOrderPass(0); }},
        {"firing from where it stands", [](Unit* tank) { AiAttackFromHere(tank); }},
    };
    // What the receiving machine may differ in: what it draws and the computer's own plans.
    auto record = [](const Unit& u) {
        Unit c = u;
        c.flags &= ~(UNIT_SPOTTED | UNIT_CAN_MOVE);
        c.object = 0;
        c.facing = 0;
        c.aiOrder = 0;
        c.aiX = c.aiY = 0;
        return c;
    };
    for (const Route& r : routes) {
        for (const bool weak : {true, false}) {  // an overrun, and a battle that is fought
            SetUp();
            Unit* tank = Put(0, 0, PANZER, 5, 5);
            tank->flags |= UNIT_MOVED;  // it came here this turn with a point to spare
            tank->moves = 1;
            Unit* gi = Put(1, 0, GI, 6, 5);
            gi->strength = weak ? 1 : 4;
            if (!weak) gEquipmentTable[GI].hardAttack = 1;
            gActivePlayer = 0;
            gAiBudget = 100;
            Unit before[kMaxPlayers][kMaxUnits];
            std::memcpy(before, gUnits, sizeof gUnits);
            r.play(tank);
            const std::string what = std::string(r.name) + (weak ? ", overrun" : ", battle");
            ASSERT_GE(CountSent(MSG_ATTACK_UNIT), 1u) << what;
            Unit after[kMaxPlayers][kMaxUnits];
            std::memcpy(after, gUnits, sizeof gUnits);
            const std::vector<SentMessage> sent = gSent;

            std::memcpy(gUnits, before, sizeof gUnits);
            RebuildUnitMap();
            gSent.clear();
            for (const SentMessage& m : sent)
                EXPECT_TRUE(ApplyGameMessage(m.id, static_cast<i32>(m.body.size()), m.body.data(), 0))
                    << what << ": " << GetMessageName(m.id);
            for (u8 p = 0; p < 2; ++p) {
                const Unit want = record(after[p][0]), got = record(gUnits[p][0]);
                EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
                    << what << ": unit " << int(p) << " flags " << std::hex << V(after[p][0].flags)
                    << " here, " << V(gUnits[p][0].flags) << " there; moves " << std::dec
                    << int(V(after[p][0].moves)) << "/" << int(V(gUnits[p][0].moves));
            }
        }
    }
}

TEST_F(AiTest, AttackGradesAgainstTheThresholdTables) {
    struct Case {
        const char* what;
        AiPrediction p;
        u8 atTarget, mode, onVictory;
        u8 own, enemy;
        bool attack;
    } cases[] = {
        {"attacker destroyed", {10, 10, 0, 5, 10, 10, 0, 0, 0}, 1, 1, 0, 1, 5, false},
        {"attacker left with one", {10, 10, 1, 0, 10, 10, 0, 0, 0}, 1, 1, 0, 2, 1, false},
        {"no loss, no damage", {10, 10, 10, 10, 10, 10, 0, 0, 0}, 0, 2, 0, 7, 7, false},
        {"entrenched, no damage", {10, 10, 10, 10, 10, 10, 1, 2, 0}, 1, 2, 0, 6, 6, true},
        {"no own loss", {10, 10, 10, 7, 10, 10, 0, 0, 0}, 1, 1, 0, 6, 3, true},
        {"loses more than it deals", {10, 10, 6, 9, 10, 10, 0, 0, 0}, 1, 1, 0, 3, 5, false},
        {"... away from its target", {10, 10, 6, 9, 10, 10, 0, 0, 0}, 0, 1, 0, 4, 5, false},
        {"even trade", {10, 10, 8, 8, 10, 10, 0, 0, 0}, 1, 1, 0, 4, 4, false},
        {"good trade", {10, 10, 9, 6, 10, 10, 0, 0, 0}, 1, 1, 0, 5, 3, true},
        {"artillery defender", {10, 10, 9, 6, 10, 10, 0, 0, 1}, 1, 1, 0, 5, 2, true},
        {"on a victory hex", {10, 10, 9, 6, 10, 10, 0, 0, 0}, 1, 1, 1, 3, 3, false},
        {"sure pass: destroyed", {10, 10, 8, 0, 10, 10, 0, 0, 0}, 0, 4, 0, 6, 1, true},
        {"sure pass: one left", {10, 10, 1, 1, 10, 10, 0, 0, 0}, 0, 4, 0, 3, 2, true},
        {"sure pass: grade 3", {10, 10, 9, 6, 10, 10, 0, 0, 0}, 0, 4, 0, 6, 3, false},
        // Products wrap at 65536: (1 + 1) x 40000 reads as 14464, below 1 x 20000.
        {"wrapped gain", {10, 10, 9, 8, 40000, 20000, 0, 0, 0}, 1, 1, 0, 5, 3, true},
        // 4 x 20000 reads as 14464, so a heavy loss no longer counts as lopsided.
        {"wrapped lopsided", {10, 10, 5, 9, 20000, 10000, 0, 0, 0}, 1, 1, 0, 4, 4, false},
        // A loss of 0 makes (0 - 1) x v wrap to 65536 - v.
        {"lopsided", {10, 10, 5, 9, 1000, 1000, 0, 0, 0}, 1, 2, 0, 3, 5, true},
    };
    for (const Case& c : cases) {
        AiAttackEval r{};
        r.atTarget = c.atTarget;
        r.mode = c.mode;
        r.onVictory = c.onVictory;
        const bool attack = AiGradeAttack(c.p, &r);
        EXPECT_EQ(V(r.ownGrade), c.own) << c.what;
        EXPECT_EQ(V(r.enemyGrade), c.enemy) << c.what;
        EXPECT_EQ(V(attack), c.attack) << c.what;
    }
}

TEST_F(AiTest, HiddenEnemiesAreNeverChosenUnderFogOfWar) {
    Unit* a = Put(0, 0, PANZER, 6, 6);
    Unit* b = Put(1, 0, GI, 6, 7);
    gAiPlayer = 0;
    gFogOfWar = 1;
    b->flags &= ~UNIT_SPOTTED;
    EXPECT_EQ(AiChooseAttackTarget(a, 0, AI_ATTACK_PRESSING, nullptr, nullptr), nullptr);
    EXPECT_EQ(CountSent(MSG_ATTACK_UNIT), 0u);
    // The same enemy seen: chosen whenever the prediction allows it.
    b->flags |= UNIT_SPOTTED;
    AiAttackEval e{a, b, 0, 0, 1, 0, AI_ATTACK_PRESSING, 0};
    const bool allowed = AiEvaluateAttack(&e) && e.ownGrade >= 4;
    EXPECT_EQ(AiChooseAttackTarget(a, 0, AI_ATTACK_PRESSING, nullptr, nullptr) == b, allowed);
}

// Moving to attack weighs every hex the unit could reach: the plain search from each of them,
// in the same order, must choose what AiMoveAndAttack chooses, over scattered scenes with
// tanks, lorried infantry and fighters, enemies hidden or seen, at the edges of their reach.
TEST_F(AiTest, MovingToAttackChoosesAsASearchFromEveryReachableHex) {
    std::mt19937 rng{7};
    auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<u32>(n)); };
    for (int scene = 0; scene < 90 && !HasFailure(); ++scene) {
        SetUp();
        static const u16 kMovers[] = {PANZER, RIFLES, FIGHTER};
        static const u16 kEnemies[] = {GI, GI, SHERMAN, FIGHTER};
        const u16 kind = kMovers[scene % 3];
        Unit* mover = Put(0, 0, kind, static_cast<u16>(1 + roll(12)), static_cast<u16>(1 + roll(10)),
                          kind == RIFLES ? LORRY : 0);
        // Few enemies, so that few hexes reach one and the first of them decides.
        const int enemies = 1 + roll(3);
        for (u8 s = 0; s < enemies + 2; ++s) {
            const u16 x = static_cast<u16>(1 + roll(12)), y = static_cast<u16>(1 + roll(10));
            const u16 equip = s < enemies ? kEnemies[roll(4)] : u16{RIFLES};
            if (GetStandingUnit(static_cast<i16>(x), static_cast<i16>(y), gEquipmentTable[equip].medium))
                continue;
            Unit* u = s < enemies ? Put(1, s, equip, x, y) : Put(0, static_cast<u8>(1 + s), equip, x, y);
            if (roll(4) == 0) u->flags &= ~UNIT_SPOTTED;
        }
        gFogOfWar = static_cast<u8>(roll(2));
        gAiPlayer = 0;
        // The plain search.
        const Unit start = *mover;
        AiSwitchMount(mover, EQUIP_SLOT_BASE, 1);
        ComputeMoveRange(mover, 255, 255);
        const u8 layer = GetUnitLayer(mover);
        Unit* want = nullptr;
        u8 bestOwn = 0, bestEnemy = 7;
        int bx = start.x, by = start.y;
        const int x0 = std::max(1, start.x - mover->moves), x1 = std::min(12, start.x + mover->moves);
        const int y0 = std::max(1, start.y - mover->moves), y1 = std::min(10, start.y + mover->moves);
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                if (GetPointsLeftAt(layer, static_cast<i16>(x), static_cast<u16>(y)) == 255) continue;
                mover->x = static_cast<u16>(x);
                mover->y = static_cast<u16>(y);
                u8 own = 0, enemy = 7;
                Unit* t = AiChooseAttackTarget(mover, 1, AI_ATTACK_PRESSING, &own, &enemy);
                if (t && (!want || own > bestOwn || (own == bestOwn && enemy < bestEnemy))) {
                    want = t;
                    bestOwn = own;
                    bestEnemy = enemy;
                    bx = x;
                    by = y;
                }
            }
        *mover = start;
        RebuildUnitMap();
        gAiBudget = 100;
        gMoveResult = MOVE_REACHED;
        Unit* got = AiMoveAndAttack(mover, AI_ATTACK_PRESSING);
        // A hidden enemy on the way stops the move short, and the search goes on from there.
        if (gMoveResult == MOVE_REACHED) {
            EXPECT_EQ(got, want) << "scene " << scene;
            EXPECT_EQ(V(mover->x), bx) << "scene " << scene;
            EXPECT_EQ(V(mover->y), by) << "scene " << scene;
        }
    }
}

// ---- prices and purchases ---------------------------------------------------------------

TEST_F(AiTest, PricesOfEquipmentUnitsAndUpgrades) {
    EXPECT_EQ(GetEquipCost(PAK, LORRY, 1), (12 + 5) * 12);
    EXPECT_EQ(GetEquipCost(PAK, 0, 0), 12 * 12);
    Unit* u = Put(0, 0, PAK, 5, 5, LORRY);
    u->flags |= UNIT_AUXILIARY;
    EXPECT_EQ(GetUnitCost(u), (12 + 5) * 12);
    EXPECT_EQ(GetUnitCost(nullptr), 0);
    struct Case {
        u16 from, organic, to, transport;
        u8 strength;
        i16 price;
    } cases[] = {
        {RIFLES, 0, GRENADIERS, 0, 10, 12 * (14 - 5)},  // dearer: new less half the old
        {GRENADIERS, 0, RIFLES, 0, 10, 0},              // cheaper costs nothing
        {RIFLES, 0, GRENADIERS, 0, 15, 15 * (14 - 5)},  // the strength when above 12
        {PAK, LORRY, HOWITZER, LORRY, 10, 12 * ((15 - 6) + 0)},
        {PAK, 0, PAK, LORRY, 10, 12 * (0 + 5)},
    };
    for (const Case& c : cases) {
        Unit* v = Put(0, 1, c.from, 6, 6, c.organic);
        v->strength = c.strength;
        EXPECT_EQ(GetUpgradeCost(v, c.to, c.transport), c.price) << c.from << "->" << c.to;
    }
    EXPECT_EQ(GetUpgradeCost(nullptr, RIFLES, 0), 0);
}

TEST_F(AiTest, BuyUnitChargesSendsAfterCreatingAndRefusesBadIds) {
    gPrestige[0] = 300;
    const i16 slot = BuyUnit(PAK, LORRY, 0, 1, 0);
    ASSERT_GE(V(slot), 0);
    const Unit& u = gUnits[0][slot];
    EXPECT_EQ(V(gPrestige[0]), 300 - (12 + 5) * 12);
    EXPECT_EQ(V(u.state), UNIT_IN_RESERVE);
    EXPECT_EQ(V(u.organic), LORRY);
    EXPECT_EQ(V(u.fuel), 40) << "the transport's fuel for a gun without its own";
    EXPECT_TRUE(u.flags & UNIT_AUXILIARY);
    EXPECT_EQ(CountSent(MSG_PURCHASE), 1u);
    EXPECT_EQ(BuyUnit(0, 0, 0, 1, 0), -1);
    EXPECT_EQ(BuyUnit(1000, 0, 0, 1, 0), -1);
    EXPECT_EQ(BuyUnit(PANZER, 0, 0, 1, 0), -1) << "too dear";
    EXPECT_EQ(CountSent(MSG_PURCHASE), 1u);
    // A forced purchase ends at 0 prestige, never below, and is not sent again.
    ASSERT_GE(BuyUnit(PANZER, 0, 0, 1, 1), 0);
    EXPECT_EQ(V(gPrestige[0]), 0);
    EXPECT_EQ(CountSent(MSG_PURCHASE), 1u);
    // In the scenario editor units cost nothing and nothing is sent.
    gScenarioSettingsMode = 1;
    EXPECT_GE(BuyUnit(PANZER, 0, 0, 1, 0), 0);
    gScenarioSettingsMode = 0;
    EXPECT_EQ(V(gPrestige[0]), 0);
    EXPECT_EQ(CountSent(MSG_PURCHASE), 1u);
}

TEST_F(AiTest, BetterEquipmentByStance) {
    // Tanks: soft + 2 x hard (+ defence when defensive, + 2 x move when offensive).
    Equip(20, CLASS_TANK, TRACK, 4, 10, kAxisCountry).hardAttack = 9;  // 18
    gEquipmentTable[20].groundDefence = 9;
    gNumEquipment = 21;
    gEquipmentTable[PANZER].groundDefence = 2;  // 16 + 2, or 16 + 12
    EXPECT_EQ(AiBetterEquipment(PANZER, 20, 0), 20);
    EXPECT_EQ(AiBetterEquipment(PANZER, 20, 1), PANZER);
    EXPECT_EQ(AiBetterEquipment(RIFLES, RIFLES, 0), RIFLES);
    EXPECT_EQ(AiBetterEquipment(-1, RIFLES, 0), RIFLES);
    EXPECT_EQ(AiBetterEquipment(RIFLES, 1000, 0), RIFLES);
    EXPECT_EQ(AiBetterEquipment(-1, 5000, 0), -1);
}

class AiPurchaseTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Own(6, 6, 0, SHEX_SUPPLY);
        AiAddObjective(6, 6, AI_HEX_SUPPLY, 0);
        gAiObjectives[0].wanted = 1;
    }
    static std::vector<u16> Bought() {
        std::vector<u16> ids;
        for (const Unit& u : gUnits[0])
            if (u.state != UNIT_FREE) ids.push_back(V(u.base));
        return ids;
    }
};

TEST_F(AiPurchaseTest, OpenTerrainGetsAntitankFirstAndPaysWhatBuyUnitCharges) {
    gPrestige[0] = 1000;
    gAiObjectives[0].wanted = 3;
    SeedRandom(5);
    AiPurchaseUnits(0);
    const std::vector<u16> ids = Bought();
    ASSERT_EQ(ids.size(), 3u) << "one a sweep until the objective has its three";
    EXPECT_EQ(ids[0], PAK);
    EXPECT_EQ(V(gUnits[0][0].organic), LORRY) << "a gun without movement comes with a truck";
    EXPECT_EQ(V(gAiObjectives[0].assigned), 3);
    EXPECT_EQ(V(gUnits[0][0].x), 6);
    EXPECT_EQ(V(gUnits[0][0].state), UNIT_ON_MAP);
    EXPECT_EQ(V(gUnits[0][1].aiOrder), AI_ORDER_HOLD);
    EXPECT_NE(gUnits[0][1].x * 100 + gUnits[0][1].y, 606) << "the hex was taken: a neighbour";
    EXPECT_EQ(ids, (std::vector<u16>{PAK, GRENADIERS, HOWITZER}));
    EXPECT_EQ(V(gUnits[0][2].organic), LORRY);
    // The gun and the howitzer with their trucks, the grenadiers on foot, at 12 a point.
    EXPECT_EQ(V(gPrestige[0]), 1000 - (12 + 5 + 14 + 15 + 5) * 12);
    EXPECT_EQ(CountSent(MSG_PURCHASE), 3u);
}

// The purchase and placement messages buy and place the units on the other machines and
// in the replay: the units must be the ones bought here, ready as any placed unit is.
TEST_F(AiPurchaseTest, BoughtUnitsStandAsThePurchaseAndPlacementMessagesPutThem) {
    gPrestige[0] = 1000;
    gAiObjectives[0].wanted = 2;
    SeedRandom(5);
    gActivePlayer = 0;
    Unit before[kMaxPlayers][kMaxUnits];
    std::memcpy(before, gUnits, sizeof gUnits);
    AiPurchaseUnits(0);
    ASSERT_EQ(Bought().size(), 2u);
    Unit here[2];
    std::memcpy(here, gUnits[0], sizeof here);
    const std::vector<SentMessage> sent = gSent;
    std::memcpy(gUnits, before, sizeof gUnits);
    gPrestige[0] = 1000;
    RebuildUnitMap();
    for (const SentMessage& m : sent)
        EXPECT_TRUE(ApplyGameMessage(m.id, static_cast<i32>(m.body.size()), m.body.data(), 0))
            << GetMessageName(m.id);
    for (int s = 0; s < 2; ++s) {
        Unit a = here[s], b = gUnits[0][s];
        for (Unit* u : {&a, &b}) {  // the computer's own plans and what only the view decides
            u->flags &= ~(UNIT_SPOTTED | UNIT_CAN_MOVE);
            u->aiOrder = 0;
            u->aiX = u->aiY = 0;
            u->object = 0;
        }
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
            << "unit " << s << ": flags " << std::hex << V(here[s].flags) << " here, "
            << V(gUnits[0][s].flags) << " there; moves " << std::dec << int(V(here[s].moves)) << "/"
            << int(V(gUnits[0][s].moves));
    }
}

TEST_F(AiPurchaseTest, CloseTerrainAndPricesWithTheMultiplier) {
    gGameMap.hexes[6][6].terrain = TERRAIN_CITY;
    gAiObjectives[0].classPreference = gAiClosePreference;
    gPrestige[0] = 14 * 12 - 1;  // the grenadiers cost 14 x 12 as BuyUnit charges them
    AiPurchaseUnits(0);
    const std::vector<u16> ids = Bought();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(V(ids[0]), RIFLES);
    EXPECT_EQ(V(gPrestige[0]), 14 * 12 - 1 - 10 * 12);
}

TEST_F(AiPurchaseTest, WellHeldObjectivesRollTheClassByStance) {
    // A poor holder on the hex and a good one beside it: the die picks the class.
    Unit* holder = Put(0, 0, RIFLES, 6, 6);
    Unit* other = Put(0, 1, PAK, 7, 6);
    holder->aiOrder = other->aiOrder = AI_ORDER_HOLD;
    gAiObjectives[0].units[0] = holder;
    gAiObjectives[0].units[1] = other;
    gAiObjectives[0].assigned = 2;
    gAiObjectives[0].wanted = 3;
    gEquipmentTable[RIFLES].eqClass = CLASS_RECON;  // preference 2
    gPrestige[0] = 20 * 12;
    gScenario.players[0].stance = 1;
    ASSERT_NE(SeedFor(10, 3), 0u);  // offensive, 3: a tank
    AiPurchaseUnits(0);
    std::vector<u16> ids = Bought();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(V(ids[2]), PANZER);
    EXPECT_EQ(V(gPrestige[0]), 0);
}

TEST_F(AiPurchaseTest, NothingIsBoughtWithoutPrestigeOrOwnSupply) {
    gPrestige[0] = 0;
    AiPurchaseUnits(0);
    EXPECT_TRUE(Bought().empty());
    gPrestige[0] = 1000;
    gAiObjectives[0].ownSupply = 0;
    AiPurchaseUnits(0);
    EXPECT_TRUE(Bought().empty());
    EXPECT_EQ(V(gPrestige[0]), 1000);
}

TEST_F(AiPurchaseTest, AGunWithoutAffordableTruckIsBoughtAlone) {
    gPrestige[0] = 12 * 12 + 5 * 12 - 1;
    AiPurchaseUnits(0);
    const std::vector<u16> ids = Bought();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(V(ids[0]), PAK);
    EXPECT_EQ(V(gUnits[0][0].organic), 0);
}

TEST_F(AiPurchaseTest, EquipmentZeroIsNeverBought) {
    // Record 0 looks like infantry for the country, so the list holds id 0.
    Equip(0, CLASS_INFANTRY, LEG, 3, 1, kAxisCountry).softAttack = 99;
    gGameMap.hexes[6][6].terrain = TERRAIN_CITY;
    gAiObjectives[0].classPreference = gAiClosePreference;
    gPrestige[0] = 1000;
    AiPurchaseUnits(0);
    const std::vector<u16> ids = Bought();
    ASSERT_FALSE(ids.empty());
    for (u16 id : ids) EXPECT_NE(id, 0);
}

TEST_F(AiPurchaseTest, AnImpassableObjectiveHexSendsTheUnitNextDoor) {
    gGroundCondition = 2;  // a ground condition beyond the cost table's two
    gGameMap.hexes[6][6].terrain = TERRAIN_OCEAN;
    gPrestige[0] = 12 * 12 + 5 * 12;
    AiPurchaseUnits(0);
    ASSERT_EQ(Bought().size(), 1u);
    EXPECT_EQ(V(gUnits[0][0].x), 6);
    EXPECT_EQ(V(gUnits[0][0].y), 5) << "the first neighbour, north";
    EXPECT_EQ(V(gUnits[0][0].aiY), 5);
}

// ---- whole turns ------------------------------------------------------------------------

class AiGameTest : public AiTest {
protected:
    // Attacks seed their dice from the calendar: whole games run on the virtual clock from a
    // fixed date, so a second ticking during a play cannot make two plays differ.
    void SetUp() override {
        platform::PlatformOptions headless;
        headless.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(headless));
        platform::SetVirtualCalendarStart(900000000);
        AiTest::SetUp();
        Map(16, 12, TERRAIN_CLEAR);
        for (int y = 2; y < 10; ++y) gGameMap.hexes[y][8].terrain = TERRAIN_FOREST;
        Own(2, 5, 0, SHEX_SUPPLY | SHEX_VICTORY_AXIS);
        Own(13, 6, 1, (SHEX_SUPPLY << 1) | SHEX_VICTORY_ALLIED);
        Own(3, 8, 0);
        Own(12, 3, 1);
        BuildVictoryHexList();
        gScenario.players[0].stance = 1;
        gScenario.players[1].stance = 0;
        gPlayers[0].stance = 1;
        const u16 axis[] = {RIFLES, PANZER, RIFLES, PAK, HOWITZER, PANZER};
        const u16 allies[] = {GI, SHERMAN, GI, GI, SHERMAN, GI};
        for (u8 i = 0; i < 6; ++i) {
            Unit* a = Put(0, i, axis[i], static_cast<u16>(2 + i % 3), static_cast<u16>(3 + i));
            if (axis[i] == PAK || axis[i] == HOWITZER) a->organic = LORRY;
            Put(1, i, allies[i], static_cast<u16>(11 + i % 3), static_cast<u16>(3 + i));
        }
        gPrestige[0] = gPrestige[1] = 400;
        gTurn = 1;
        gActivePlayer = 0;
        RebuildUnitMap();
    }
    void TearDown() override {
        AiTest::TearDown();
        platform::ShutdownPlatform();
    }
    // Plays until the game ends or turns run out; the world's fingerprint.
    static std::string Play(u32 seed, int turns) {
        SeedRandom(seed);
        std::string trail;
        for (int t = 0; t < turns && gVictoryLevel == VICTORY_UNDECIDED; ++t) {
            for (int guard = 0; guard < 8; ++guard) {
                const i16 p = gActivePlayer;
                if (p < 0 || p >= kMaxPlayers) break;
                AiMove(static_cast<u8>(p));
                if (gVictoryLevel != VICTORY_UNDECIDED || EndPlayerTurn(0) < 0) break;
            }
            if (gVictoryLevel != VICTORY_UNDECIDED || !StartNewTurn(0, 0)) break;
        }
        for (int p = 0; p < 2; ++p)
            for (const Unit& u : gUnits[p])
                if (u.state != UNIT_FREE)
                    trail += std::to_string(u.base) + "@" + std::to_string(u.x) + "," +
                             std::to_string(u.y) + ":" + std::to_string(u.strength) + " ";
        trail += "prestige " + std::to_string(gPrestige[0]) + "/" + std::to_string(gPrestige[1]);
        return trail;
    }
};

TEST_F(AiGameTest, AComputerTurnMovesThroughTheMessagesAHumanWouldSend) {
    u16 before[kMaxUnits][2];
    for (int s = 0; s < kMaxUnits; ++s) before[s][0] = gUnits[0][s].x, before[s][1] = gUnits[0][s].y;
    SeedRandom(11);
    AiMove(0);
    EXPECT_LT(V(gAiBudget), kAiStartBudget);
    int moved = 0;
    for (int s = 0; s < 6; ++s) {
        const Unit& u = gUnits[0][s];
        if (u.x == before[s][0] && u.y == before[s][1]) continue;
        ++moved;
        // Every change of hex went out as the move a human's click sends.
        bool sent = false;
        for (const SentMessage& m : gSent) {
            if (m.id != MSG_MOVE_UNIT || m.body.size() < 8) continue;
            i16 f[4];
            std::memcpy(f, m.body.data(), sizeof f);
            sent |= f[0] == 0 && f[1] == s;
        }
        EXPECT_TRUE(sent) << "unit " << s;
    }
    EXPECT_GT(V(moved), 0);
    for (const SentMessage& m : gSent)
        if (m.id == MSG_MOVE_UNIT) {
            i16 f[4];
            std::memcpy(f, m.body.data(), sizeof f);
            EXPECT_EQ(V(f[0]), 0) << "only the player's own units move";
        }
    // Units bought for the supply hex were bought and placed like a human's.
    EXPECT_EQ(CountSent(MSG_PURCHASE), static_cast<size_t>(std::count_if(
                                           std::begin(gUnits[0]) + 6, std::end(gUnits[0]),
                                           [](const Unit& u) { return u.state != UNIT_FREE; })));
}

// The other machines of a network game and a replay apply the computer's messages; after its
// turn they must hold its units as it does. It keeps units at their targets standing for the
// later passes by a mark of its own (the may-move mark, which the move range reads): no
// message carries it, so it is given back before the turn ends.
TEST_F(AiGameTest, AfterItsTurnTheComputersUnitsStandAsItsMessagesPutThem) {
    // An antitank gun on the victory hex from the start: none better suited comes to take its
    // place, so it holds the hex all turn.
    Put(0, 6, PAK, 2, 5, LORRY);
    RebuildUnitMap();
    static Unit start[kMaxPlayers][kMaxUnits], played[kMaxPlayers][kMaxUnits];
    static ScenarioState scenario;
    std::memcpy(start, gUnits, sizeof start);
    scenario = gScenario;
    const i16 prestige = gPrestige[0];
    SeedRandom(11);
    AiMove(0);
    ASSERT_GT(CountSent(MSG_MOVE_UNIT), 0u);
    std::memcpy(played, gUnits, sizeof played);
    const std::vector<SentMessage> sent = gSent;

    std::memcpy(gUnits, start, sizeof start);
    gScenario = scenario;
    gPrestige[0] = prestige;
    RebuildUnitMap();
    gSent.clear();
    for (const SentMessage& m : sent)
        EXPECT_TRUE(ApplyGameMessage(m.id, static_cast<i32>(m.body.size()), m.body.data(), 1))
            << GetMessageName(m.id);
    // What a receiving machine may differ in: what it draws and the computer's own orders.
    auto kept = [](Unit u) {
        u.flags &= ~UNIT_SPOTTED;
        u.object = 0;
        u.facing = 0;
        u.aiOrder = 0;
        u.aiX = u.aiY = 0;
        return u;
    };
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < kMaxUnits; ++s) {
            const Unit here = kept(played[p][s]), there = kept(gUnits[p][s]);
            EXPECT_EQ(std::memcmp(&here, &there, sizeof here), 0)
                << "unit " << p << "/" << s << ": flags " << std::hex << V(played[p][s].flags) << " here, "
                << V(gUnits[p][s].flags) << " there";
        }
}

TEST_F(AiGameTest, AnAlliedComputersUnitsAreLeftToItsOwnTurn) {
    Player(2, SIDE_AXIS, kAxisCountry, 1);
    const u16 mix[] = {RIFLES, PANZER, RIFLES, PANZER};
    for (u8 i = 0; i < 4; ++i) Put(2, i, mix[i], static_cast<u16>(5 + i % 2), static_cast<u16>(2 + 2 * i));
    // An allied gun next to the axis victory hex is the first one its planning offers.
    gUnits[2][0].flags = 0;
    Put(2, 0, PAK, 1, 4, LORRY);
    Unit before[4];
    std::memcpy(before, gUnits[2], sizeof before);
    SeedRandom(3);
    AiMove(0);
    ASSERT_GT(CountSent(MSG_MOVE_UNIT), 0u);
    for (const SentMessage& m : gSent)
        if (m.id == MSG_MOVE_UNIT || m.id == MSG_CHANGE_MOUNT || m.id == MSG_ATTACK_UNIT) {
            EXPECT_NE(m.body[0], 2) << "message " << int(m.id);
        }
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(V(gUnits[2][s].x), V(before[s].x));
        EXPECT_EQ(V(gUnits[2][s].y), V(before[s].y));
    }
}

TEST_F(AiGameTest, ADecidedVictoryEndsTheTurnBeforeTheNextPass) {
    gVictoryLevel = VICTORY_BRILLIANT;
    SeedRandom(11);
    AiMove(0);
    // Only the objective holders and the capture of victory hexes ran.
    EXPECT_EQ(CountSent(MSG_ATTACK_UNIT), 0u);
    for (const SentMessage& m : gSent)
        if (m.id == MSG_MOVE_UNIT) {
            i16 f[4];
            std::memcpy(f, m.body.data(), sizeof f);
            const Unit& u = gUnits[f[0]][f[1]];
            const bool objective = u.aiOrder == AI_ORDER_HOLD;
            const bool capture = AiClassifyHex(f[2], f[3], 0, 0) == AI_HEX_VICTORY;
            EXPECT_TRUE(objective || capture) << f[1];
        }
}

TEST_F(AiGameTest, PassesStopWhenTheBudgetRunsOut) {
    for (u8 s = 0; s < 6; ++s) {
        gUnits[0][s].aiOrder = AI_ORDER_GO;
        gUnits[0][s].aiX = 7;
        gUnits[0][s].aiY = static_cast<u16>(3 + s);
    }
    gAiBudget = 0;
    AiAdvancePass(0);
    EXPECT_EQ(CountSent(MSG_MOVE_UNIT), 0u);
    gAiBudget = 1;
    AiAdvancePass(0);
    EXPECT_EQ(CountSent(MSG_MOVE_UNIT), 1u);
    EXPECT_EQ(V(gAiBudget), 0);
}

TEST_F(AiGameTest, AbsentPlayerPlaysNoTurn) {
    gAiBudget = 7;
    gPlayers[0].present = 0;
    AiMove(0);
    AiMove(9);
    EXPECT_EQ(V(gAiBudget), 7);
    EXPECT_TRUE(gSent.empty());
}

TEST_F(AiGameTest, TwoComputersPlaySeveralTurnsTheSameWayTwice) {
    const std::string first = Play(1234, 6);
    const size_t moves = CountSent(MSG_MOVE_UNIT);
    const size_t attacks = CountSent(MSG_ATTACK_UNIT);
    EXPECT_GT(moves, 0u);
    EXPECT_GT(attacks, 0u) << "units met and fought";
    EXPECT_GE(V(gTurn), 2);
    // Again from the same start.
    TearDown();
    SetUp();
    const std::string second = Play(1234, 6);
    EXPECT_EQ(first, second);
    EXPECT_EQ(CountSent(MSG_MOVE_UNIT), moves);
    EXPECT_EQ(CountSent(MSG_ATTACK_UNIT), attacks);
}

TEST_F(AiGameTest, GamesWithAircraftFogAndSupplyPlayWithoutAFault) {
    for (u32 seed = 1; seed <= 10; ++seed) {
        TearDown();
        SetUp();
        gSupplyRules = seed % 2;
        gFogOfWar = seed % 3 == 0;
        gGameMap.hexes[4][1].terrain = TERRAIN_AIRFIELD;
        gGameMap.hexes[7][14].terrain = TERRAIN_AIRFIELD;
        Own(1, 4, 0);
        Own(14, 7, 1);
        BuildAirfieldList();
        Put(0, 10, FIGHTER, 1, 4);
        Put(1, 10, FIGHTER, 14, 7);
        Put(0, 11, FLAK, 3, 9);
        Put(1, 11, HOWITZER, 12, 9, LORRY);
        Put(0, 12, FIGHTER, 5, 5);
        gUnits[0][12].strength = 3;
        gUnits[1][0].strength = 4;
        gUnits[1][1].fuel = 2;
        gUnits[1][1].ammo = 1;
        Play(seed, 12);
        EXPECT_GT(CountSent(MSG_MOVE_UNIT), 0u) << seed;
        // Every unit stands inside the map, alone in its medium, within its allowance.
        int seen[2][kMapRows][kMapColumns] = {};
        for (const auto& row : gUnits)
            for (const Unit& u : row) {
                if (u.state != UNIT_ON_MAP) continue;
                ASSERT_LT(V(u.x), gGameMap.width) << seed;
                ASSERT_LT(V(u.y), gGameMap.height) << seed;
                const EquipmentRecord* e = UnitEquipment(&u);
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(++seen[e->medium ? 1 : 0][u.y][u.x], 1) << seed << " at " << u.x << "," << u.y;
                EXPECT_LE(V(u.moves), e->maxMove) << seed;
            }
    }
}

}  // namespace
