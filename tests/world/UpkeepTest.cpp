/*
 * Checks the upkeep rules on the small battlefield: digging in, replacements, resupply, sight,
 * loss of units and taking back a move. Rules with many cases run as tables, where a row gives the
 * situation and the amounts expected from it. Other tests change the shared globals directly and
 * read units, hexes, prestige and the messages recorded in gSent. The undo tests take a snapshot
 * in set-up, play a capturing move over it by hand and then restore or refuse the snapshot, so
 * their steps must stay in that order.
 */
#include "UnitFixture.h"

#include "world/Combat.h"

namespace {

class UpkeepTest : public UnitFixture {};

// The level and the points left over after one turn of digging in.
struct EntrenchTurn {
    u8 level;
    u8 points;
};

TEST_F(UpkeepTest, InfantryInForestDigsInTurnByTurnUpToItsCap) {
    Set(3, 3, TERRAIN_FOREST);
    Unit* u = Put(0, 0, RIFLES, 3, 3);
    u->level = 1;
    // Forest gives 2 at once; then 3 x 3 + 1 = 10 points a turn against 4, 13, 22, 31, 40.
    const EntrenchTurn expected[] = {{2, 0}, {3, 6}, {4, 3}, {4, 13}, {5, 1}, {5, 11}, {5, 21}, {6, 0}};
    for (const EntrenchTurn& turn : expected) {
        // Digging in uses up the turn, so each round restores the flags of a fresh unit and drops
        // UNIT_ACTED.
        u->flags = UNIT_CAN_MOVE | UNIT_CAN_ATTACK;
        EXPECT_TRUE(EntrenchUnit(u));
        EXPECT_EQ(u->entrenchment, turn.level);
        EXPECT_EQ(u->entrenchPoints, turn.points);
        EXPECT_TRUE(u->flags & UNIT_ACTED);
        EXPECT_FALSE(u->flags & (UNIT_CAN_MOVE | UNIT_CAN_ATTACK));
    }
    // Base + 5 is the most a unit reaches.
    for (int i = 0; i < 10; ++i) EntrenchUnit(u);
    // The loop does not refresh the flags, so UNIT_ACTED by itself does not stop EntrenchUnit.
    // Four turns bring the 40 points for level 7, which is the forest's 2 plus 5, and after that
    // the call returns false.
    EXPECT_EQ(u->entrenchment, 7);
    EXPECT_FALSE(EntrenchUnit(u));
}

TEST_F(UpkeepTest, EntrenchmentCapsAndExceptions) {
    Set(1, 1, TERRAIN_CITY);
    Unit* tank = Put(0, 0, PANZER, 1, 1);
    EntrenchUnit(tank);
    EXPECT_EQ(tank->entrenchment, 2);  // the city's 3 is cut to a tank's 2
    for (int i = 0; i < 5; ++i) EntrenchUnit(tank);
    EXPECT_EQ(tank->entrenchment, 2);

    Set(2, 2, TERRAIN_FOREST);
    Unit* plane = Put(0, 1, FIGHTER, 2, 2);
    // Aircraft do not dig in, so the forest's immediate 2 levels do not apply either.
    EXPECT_FALSE(EntrenchUnit(plane));
    EXPECT_EQ(plane->entrenchment, 0);

    // A unit that moved keeps its level but gains no points.
    Unit* moved = Put(0, 2, RIFLES, 5, 5);
    moved->entrenchment = 1;
    moved->flags |= UNIT_MOVED;
    // The refusal also leaves UNIT_CAN_MOVE set, so a call that gains nothing does not cost the
    // unit its turn.
    EXPECT_FALSE(EntrenchUnit(moved));
    EXPECT_EQ(moved->entrenchPoints, 0);
    EXPECT_TRUE(moved->flags & UNIT_CAN_MOVE);
}

struct ReinforceCase {
    const char* what;
    u16 equip;
    u16 terrain;
    u8 enemies;
    u8 strength;
    i16 prestige;
    u8 computer;
    i8 portOwner;  // -1 nobody
    u8 expected;
    u16 cost;  // prestige paid: 10 a point for these units, nothing for the computer
};

class ReinforceTable : public UpkeepTest, public ::testing::WithParamInterface<ReinforceCase> {};

TEST_P(ReinforceTable, GivesThePointsTheRulesAllow) {
    const ReinforceCase& c = GetParam();
    Set(4, 4, c.terrain);
    // Without an owner the hex is left as the map made it. An unowned port serves a ship like its
    // own port; an enemy one does not.
    if (c.portOwner >= 0) Own(4, 4, static_cast<u8>(c.portOwner));
    Unit* u = Put(0, 0, c.equip, 4, 4);
    u->strength = c.strength;
    gPrestige[0] = c.prestige;
    gPlayers[0].computer = c.computer;
    // Junk start values show that both results are written even when no points are given.
    u16 experience = 99, cost = 99;
    EXPECT_EQ(ComputeReinforcement(u, c.enemies, &experience, &cost, 0, 0), c.expected) << c.what;
    // With these arguments the replacements leave the unit's experience as it was.
    EXPECT_EQ(experience, u->experience);
    EXPECT_EQ(cost, c.cost) << c.what;
}

// Full strength is 10. Each adjacent enemy takes away a third, so 6 missing points with two
// enemies give 2, and three enemies give none. Sand gives a quarter but at least 1: 8 missing give
// 2, 1 missing gives 1. Prestige of 20 pays for two points at 10 each, a limit the computer does
// not have. In port, a submarine missing 5 gets 2 and a carrier gets 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReinforceTable,
    ::testing::Values(
        ReinforceCase{"four enemies around", RIFLES, TERRAIN_CLEAR, 4, 4, 1000, 0, -1, 0, 0},
        ReinforceCase{"two enemies, six missing", RIFLES, TERRAIN_CLEAR, 2, 4, 1000, 0, -1, 2, 20},
        ReinforceCase{"three enemies", RIFLES, TERRAIN_CLEAR, 3, 4, 1000, 0, -1, 0, 0},
        ReinforceCase{"sand, eight missing", RIFLES, TERRAIN_SAND, 0, 2, 1000, 0, -1, 2, 20},
        ReinforceCase{"sand, one missing", RIFLES, TERRAIN_SAND, 0, 9, 1000, 0, -1, 1, 10},
        ReinforceCase{"sand, full strength", RIFLES, TERRAIN_SAND, 0, 10, 1000, 0, -1, 0, 0},
        ReinforceCase{"sand, no prestige", RIFLES, TERRAIN_SAND, 0, 2, 0, 0, -1, 0, 0},
        ReinforceCase{"prestige for two points", RIFLES, TERRAIN_CLEAR, 0, 2, 20, 0, -1, 2, 20},
        ReinforceCase{"computer with no prestige", RIFLES, TERRAIN_CLEAR, 0, 2, 0, 1, -1, 8, 0},
        ReinforceCase{"submarine in own port", SUBMARINE, TERRAIN_PORT, 0, 5, 1000, 0, 0, 2, 20},
        ReinforceCase{"submarine in empty port", SUBMARINE, TERRAIN_PORT, 0, 5, 1000, 0, -1, 2, 20},
        ReinforceCase{"destroyer in enemy port", DESTROYER, TERRAIN_PORT, 0, 5, 1000, 0, 1, 0, 0},
        ReinforceCase{"carrier in own port", CARRIER, TERRAIN_PORT, 0, 5, 1000, 0, 0, 1, 10},
        ReinforceCase{"destroyer at sea", DESTROYER, TERRAIN_OCEAN, 0, 5, 1000, 0, -1, 0, 0},
        ReinforceCase{"fighter far from airfields", FIGHTER, TERRAIN_CLEAR, 0, 5, 1000, 0, -1, 0, 0}),
    ByDescription());

TEST_F(UpkeepTest, AirUnitsReinforceAndResupplyBesideOwnAirfieldsOrOnCarriers) {
    Airfield(6, 4, 0);
    // The fighter stands one hex south of the field, which is near enough. Strength 7 leaves 3
    // points to fill.
    Unit* f = Put(0, 0, FIGHTER, 6, 5);
    f->strength = 7;
    f->fuel = 0;
    u16 experience = 0, cost = 0;
    EXPECT_EQ(ComputeReinforcement(f, 0, &experience, &cost, 0, 0), 3);
    u8 fuel = 0, ammo = 0;
    EXPECT_TRUE(ComputeResupply(f, 0, &fuel, &ammo, 0));
    EXPECT_EQ(fuel, 40);

    // Only the owner bits change while the airfield entry stays, so the owner is looked up on the
    // hex at each call.
    Own(6, 4, 1);  // the enemy holds it now
    EXPECT_EQ(ComputeReinforcement(f, 0, &experience, &cost, 0, 0), 0);
    EXPECT_FALSE(ComputeResupply(f, 0, &fuel, &ammo, 0));

    Set(2, 2, TERRAIN_OCEAN);
    Put(0, 1, CARRIER, 2, 2);
    // Carrier and aircraft share the hex because one is on the surface and the other in the air.
    // No airfield is near, so the supply comes from the carrier.
    Unit* onDeck = Put(0, 2, FIGHTER, 2, 2);
    onDeck->fuel = 0;
    EXPECT_TRUE(IsNearFriendlyAirfield(onDeck));
    EXPECT_TRUE(ComputeResupply(onDeck, 0, &fuel, &ammo, 0));
}

// The last two fields are the amounts given, not the stocks afterwards.
struct ResupplyCase {
    const char* what;
    u16 equip;
    u16 terrain;
    u8 enemies;
    u8 fuelBefore;
    u8 ammoBefore;
    u8 fuel;
    u8 ammo;
};

class ResupplyTable : public UpkeepTest, public ::testing::WithParamInterface<ResupplyCase> {};

TEST_P(ResupplyTable, GivesTheAmountsTheRulesAllow) {
    const ResupplyCase& c = GetParam();
    Set(4, 4, c.terrain);
    if (c.terrain == TERRAIN_PORT) Own(4, 4, 0);
    // Placed beside the unit in each case. The fighter row needs it, since aircraft get nothing
    // away from a base.
    Airfield(5, 4, 0);
    Unit* u = Put(0, 0, c.equip, 4, 4);
    u->fuel = c.fuelBefore;
    u->ammo = c.ammoBefore;
    u8 fuel = 99, ammo = 99;
    // The result is true exactly when some fuel or ammunition is given.
    EXPECT_EQ(ComputeResupply(u, c.enemies, &fuel, &ammo, 0), c.fuel != 0 || c.ammo != 0) << c.what;
    EXPECT_EQ(fuel, c.fuel) << c.what;
    EXPECT_EQ(ammo, c.ammo) << c.what;
}

// Full stocks are 40 fuel and 20 ammunition. One enemy leaves two thirds, 26 and 13; two leave one
// third, 13 and 6; three cut supply off. Sand gives a quarter, 10 and 5, but at least 1 of
// whatever is missing, as the row with 39 and 19 shows. Aircraft on sand get the full amount.
// Fractions are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResupplyTable,
    ::testing::Values(ResupplyCase{"empty on clear", RIFLES, TERRAIN_CLEAR, 0, 0, 0, 40, 20},
                      ResupplyCase{"one enemy beside", RIFLES, TERRAIN_CLEAR, 1, 0, 0, 26, 13},
                      ResupplyCase{"two enemies beside", RIFLES, TERRAIN_CLEAR, 2, 0, 0, 13, 6},
                      ResupplyCase{"three enemies beside", RIFLES, TERRAIN_CLEAR, 3, 0, 0, 0, 0},
                      ResupplyCase{"sand", RIFLES, TERRAIN_SAND, 0, 0, 0, 10, 5},
                      ResupplyCase{"sand, nearly full", RIFLES, TERRAIN_SAND, 2, 39, 19, 1, 1},
                      ResupplyCase{"full", RIFLES, TERRAIN_CLEAR, 0, 40, 20, 0, 0},
                      ResupplyCase{"topped up", RIFLES, TERRAIN_CLEAR, 0, 35, 18, 5, 2},
                      ResupplyCase{"air on sand", FIGHTER, TERRAIN_SAND, 0, 0, 0, 40, 20},
                      ResupplyCase{"ship in own port", DESTROYER, TERRAIN_PORT, 0, 0, 0, 40, 20},
                      ResupplyCase{"ship at sea", DESTROYER, TERRAIN_OCEAN, 0, 0, 0, 0, 0}),
    ByDescription());

TEST_F(UpkeepTest, ShipInEnemyPortGetsNothing) {
    Set(4, 4, TERRAIN_PORT);
    Own(4, 4, 1);
    Unit* d = Put(0, 0, DESTROYER, 4, 4);
    d->fuel = d->ammo = 0;
    u8 fuel = 0, ammo = 0;
    EXPECT_FALSE(ComputeResupply(d, 0, &fuel, &ammo, 0));
    EXPECT_TRUE(ComputeResupply(d, 0, &fuel, &ammo, 1));  // anywhere: between scenarios
}

TEST_F(UpkeepTest, TwiceTheMaximumAmmunitionSaturatesAtAByte) {
    // Twice 200 is 400, which does not fit the unit's byte, so a full load is held at 255 instead
    // of wrapping to 144. A unit with 250 is then given 5.
    gEquipmentTable[RIFLES].maxAmmo = 200;
    Unit* u = Put(0, 0, RIFLES, 4, 4);
    u->ammo = 0;
    RefillPlayerUnits(0);
    EXPECT_EQ(u->ammo, 255);
    u->ammo = 250;
    u8 fuel = 0, ammo = 0;
    ComputeResupply(u, 0, &fuel, &ammo, 0);
    EXPECT_EQ(ammo, 5);
}

TEST_F(UpkeepTest, CountsAdjacentEnemiesOfTheOtherSideOnly) {
    Put(0, 0, RIFLES, 4, 4);
    Put(1, 0, RIFLES, 4, 3);    // beside
    Put(1, 1, RIFLES, 4, 4);    // on the hex
    Put(1, 2, FIGHTER, 5, 4);   // beside, air
    Put(1, 3, RIFLES, 4, 6);    // two away
    Put(0, 1, RIFLES, 4, 5);    // own side
    // With a last argument of 0 only the neighbours count, and the aircraft among them counts like
    // a ground unit. With 1 the enemy on the hex itself is added, giving 3.
    EXPECT_EQ(CountAdjacentEnemies(4, 4, SIDE_AXIS, 0), 2);
    EXPECT_EQ(CountAdjacentEnemies(4, 4, SIDE_AXIS, 1), 3);
}

TEST_F(UpkeepTest, ReinforcingTakesPrestigeMarksTheUnitAndTellsThePeers) {
    Unit* u = Put(0, 0, RIFLES, 4, 4);
    u->strength = 7;
    u->ammo = 0;
    gPrestige[0] = 1000;
    ASSERT_TRUE(CanReinforce(u));
    ApplyReinforcement(u, 0);
    EXPECT_EQ(u->strength, 10);
    EXPECT_EQ(gPrestige[0], 1000 - 30);  // three points at 10
    EXPECT_TRUE(u->flags & UNIT_ACTED);
    EXPECT_FALSE(u->flags & (UNIT_CAN_MOVE | UNIT_CAN_ATTACK));
    EXPECT_EQ(u->ammo, 20);  // resupplied with it
    ASSERT_EQ(Sent(MSG_REPLACEMENTS), 1u);
    // Byte 1 carries the three points, and bytes 4 and 5 carry the prestige paid, low byte first.
    const std::vector<u8>& b = gSent.back().body;
    ASSERT_EQ(b.size(), 6u);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 3);
    EXPECT_EQ(b[4] | b[5] << 8, 30);
    EXPECT_FALSE(CanReinforce(u));  // it has acted
}

TEST_F(UpkeepTest, AutoResupplyServesIdleUnitsAndAircraftOnTheirOwnEquipment) {
    Airfield(5, 4, 0);
    Unit* idle = Put(0, 0, RIFLES, 2, 2);
    Unit* busy = Put(0, 1, RIFLES, 3, 3);
    Unit* plane = Put(0, 2, FIGHTER, 5, 5);
    idle->ammo = busy->ammo = plane->ammo = 0;
    // A move rules out automatic resupply for the ground unit, while the aircraft beside its own
    // field is served even after an attack.
    busy->flags |= UNIT_MOVED;
    plane->flags |= UNIT_ATTACKED;
    AutoResupplyPlayer(0);
    EXPECT_EQ(idle->ammo, 20);
    EXPECT_EQ(busy->ammo, 0);
    EXPECT_EQ(plane->ammo, 20);
}

// An ability of 0 means that the unit has no leader.
struct SpotCase {
    const char* what;
    i32 weather;
    u16 equip;
    u8 spotting;
    u8 ability;
    u8 expected;
};

class SpottingRange : public UpkeepTest, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(SpottingRange, FollowsTheWeatherAndTheLeader) {
    const SpotCase& c = GetParam();
    gWeather = c.weather;
    gEquipmentTable[c.equip].spotting = c.spotting;
    Unit* u = Put(0, 0, c.equip, 4, 4);
    if (c.ability) GiveLeader(u, c.ability);
    EXPECT_EQ(GetSpottingRange(u), c.expected) << c.what;
}

// Rain and snow halve the sight of surface units: 3 becomes 1, 4 becomes 2. Aircraft lose half
// under overcast and three quarters in rain or snow. The scout leader's 2 hexes are added before
// the cut: 3 + 2 in rain gives 2, and 5 + 2 for an aircraft in snow gives 1. The result never
// falls below 1, even for a unit with no sight of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpottingRange,
    ::testing::Values(SpotCase{"ground, fair", WEATHER_FAIR, RIFLES, 3, 0, 3},
                      SpotCase{"ground, overcast", WEATHER_OVERCAST, RIFLES, 3, 0, 3},
                      SpotCase{"ground, rain", WEATHER_RAIN, RIFLES, 3, 0, 1},
                      SpotCase{"ground, snow", WEATHER_SNOW, RIFLES, 4, 0, 2},
                      SpotCase{"ship, rain", WEATHER_RAIN, DESTROYER, 5, 0, 2},
                      SpotCase{"air, fair", WEATHER_FAIR, FIGHTER, 4, 0, 4},
                      SpotCase{"air, overcast", WEATHER_OVERCAST, FIGHTER, 5, 0, 2},
                      SpotCase{"air, rain", WEATHER_RAIN, FIGHTER, 5, 0, 1},
                      SpotCase{"air, snow, scout leader", WEATHER_SNOW, FIGHTER, 5, 3, 1},
                      SpotCase{"scout leader, fair", WEATHER_FAIR, RIFLES, 2, 3, 4},
                      SpotCase{"scout leader, rain", WEATHER_RAIN, RIFLES, 3, 3, 2},
                      SpotCase{"keen leader, overcast air", WEATHER_OVERCAST, FIGHTER, 3, 23, 2},
                      SpotCase{"blind, fair", WEATHER_FAIR, RIFLES, 0, 0, 1},
                      SpotCase{"one hex, rain", WEATHER_RAIN, RIFLES, 1, 0, 1}),
    ByDescription());

TEST_F(UpkeepTest, WithoutWeatherRulesRainDoesNotBlind) {
    gWeatherRules = 0;
    gWeather = WEATHER_RAIN;
    // Under the weather rules, rain would cut the fighter's 2 to 1.
    EXPECT_EQ(GetSpottingRange(Put(0, 0, FIGHTER, 4, 4)), 2);
}

TEST_F(UpkeepTest, SpottingMarksHexesInRangeAndTheEnemiesOnThem) {
    // The usual map has 12 columns, too few for the city in column 15 and the unit out of sight in
    // column 10.
    Map(20, 12, TERRAIN_CLEAR);
    Put(0, 0, RIFLES, 4, 4);  // spotting 2
    Set(15, 8, TERRAIN_CITY);
    Own(15, 8, 0);
    Unit* near = Put(1, 0, RIFLES, 6, 4);
    Unit* far = Put(1, 1, RIFLES, 10, 4);
    Unit* byCity = Put(1, 2, RIFLES, 15, 9);
    // Seen earlier but now six hexes away, so UpdateSpotting must take the mark off again.
    far->flags |= UNIT_SPOTTED;
    gScenario.hexes[0][0].bits |= SHEX_SPOTTED;  // stale sight is cleared
    UpdateSpotting(0);
    const auto seen = [](int x, int y) { return (gScenario.hexes[y][x].bits & SHEX_SPOTTED) != 0; };
    EXPECT_TRUE(seen(4, 4));
    EXPECT_TRUE(seen(6, 4));
    EXPECT_FALSE(seen(7, 4));
    EXPECT_FALSE(seen(0, 0));
    EXPECT_TRUE(seen(15, 9));
    // The city sees only one hex around itself, less than the rifles' two.
    EXPECT_FALSE(seen(15, 10));
    EXPECT_TRUE(near->flags & UNIT_SPOTTED);
    EXPECT_FALSE(far->flags & UNIT_SPOTTED);
    EXPECT_TRUE(byCity->flags & UNIT_SPOTTED);
    // The allied side's bits and the airfield mark above them are left alone.
    EXPECT_EQ(gScenario.hexes[4][4].bits & (SHEX_SPOTTED << 1), 0u);
    EXPECT_FALSE(MarkSpottedEnemies(SIDE_AXIS));  // nobody new
}

// The airfield mark lies just above the sight bits of the two sides, so shifting the sight bit by
// a side that does not exist could set it.
TEST_F(UpkeepTest, APlayerWithoutASideSpotsNothing) {
    SetPlayer(2, SIDE_NONE, 0);
    Put(2, 0, RIFLES, 4, 4);
    UpdateSpotting(2);
    EXPECT_EQ(gScenario.hexes[4][4].bits & SHEX_AIRFIELD, 0u);
}

TEST_F(UpkeepTest, DestroyingACombatCopyFreesTheSlotAndTheLeader) {
    Unit* u = Put(0, 3, RIFLES, 4, 4);
    // Keeps player 0 from losing its last unit, a case with effects of its own.
    Put(0, 4, RIFLES, 5, 4);
    GiveLeader(u, 9);
    Select(u);
    // The loss is reported on a copy, so DestroyUnit must find the table slot through the player
    // and index in the copy. Both records end up free.
    Unit copy = *u;
    DestroyUnit(&copy, 0);
    EXPECT_EQ(V(copy.state), UNIT_FREE);
    EXPECT_EQ(V(gUnits[0][3].state), UNIT_FREE);
    EXPECT_FALSE(gLeaders[0][0].flags & LEADER_IN_USE);
    EXPECT_EQ(gActiveUnit, -1);
    // The surface layer of the move map no longer names an occupant; 0xFF stands for no player.
    EXPECT_EQ(gMoveMap[4][4].layer[0].surface.player, 0xFF);
}

TEST_F(UpkeepTest, TheLastUnitOfASideLostInBattleHandsOverTheVictoryHexes) {
    // An owner value of 1 is player 0. Both hexes are axis property, but only this one is an
    // objective of the allied side.
    gScenario.hexes[2][2].bits = SHEX_VICTORY_ALLIED | (1u << SHEX_OWNER_SHIFT);  // axis holds it
    gScenario.hexes[3][3].bits = SHEX_VICTORY_AXIS | (1u << SHEX_OWNER_SHIFT);
    Put(1, 0, RIFLES, 6, 6);
    Unit* last = Put(0, 0, RIFLES, 4, 4);
    // The 1 marks a loss in battle. The allied objective goes to player 1, stored as 2, while the
    // axis objective keeps its owner.
    DestroyUnit(last, 1);
    EXPECT_EQ((gScenario.hexes[2][2].bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT, 2u);
    EXPECT_EQ((gScenario.hexes[3][3].bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT, 1u);
    EXPECT_TRUE(gMapObjects[last->object].flags & OBJ_HIDDEN);
}

// ---- Undo ----

class UndoTest : public UpkeepTest {
protected:
    Unit* u = nullptr;
    void SetUp() override {
        UpkeepTest::SetUp();
        Set(6, 4, TERRAIN_CITY);
        // The low bits hold 21 here and 9 after the capture, so a restore that put back only the
        // owner would be noticed. The stored owner 2 is player 1.
        gScenario.hexes[4][6].bits = SHEX_VICTORY_AXIS | (2u << SHEX_OWNER_SHIFT) | 21u;
        u = Put(0, 0, RIFLES, 4, 4, LORRY);
        gMapObjects[u->object].x = 100;
        gMapObjects[u->object].y = 200;
        gMapObjects[u->object].facing = 3;
        // Must come before SaveUndoState, which takes a snapshot of the selected unit only.
        Select(u);
        SaveUndoState(u);
    }

    // The move as the move and the capture rule leave it.
    void MoveAndCapture() {
        u->x = 6;
        u->y = 4;
        u->fuel = 30;
        u->moves = 1;
        u->flags |= UNIT_MOVED;
        gMapObjects[u->object].x = 300;
        gUndoState.hexCaptured = 1;
        gUndoState.capturedX = 6;
        gUndoState.capturedY = 4;
        // The old hex has to be copied before the line below overwrites it, or an undo would
        // restore the captured state.
        std::memcpy(gUndoState.capturedHex, &gScenario.hexes[4][6], 6);
        gUndoState.prestigeGained = 160;
        gScenario.hexes[4][6].bits = SHEX_VICTORY_AXIS | (1u << SHEX_OWNER_SHIFT) | 9u;
        // The 1000 from the set-up plus the 160 noted as gained, so taking the gain back gives
        // 1000 again.
        gPrestige[0] = 1160;
    }
};

TEST_F(UndoTest, AbortingACapturingMoveGivesEverythingBackOnEveryMachine) {
    const u32 hexBefore = gScenario.hexes[4][6].bits;
    MoveAndCapture();
    gUndoAvailable = 1;
    // The 0 marks a local abort, which is also sent to the peers. With 1, as further down, the
    // record is applied without sending it on.
    AbortUnitMove(u, 0);
    EXPECT_EQ(V(u->x), 4);
    EXPECT_EQ(V(u->y), 4);
    EXPECT_EQ(u->fuel, 40);
    EXPECT_EQ(u->moves, 3);
    EXPECT_FALSE(u->flags & UNIT_MOVED);
    EXPECT_EQ(gMapObjects[u->object].x, 100);
    EXPECT_EQ(gMapObjects[u->object].facing, 3);
    EXPECT_EQ(V(gScenario.hexes[4][6].bits), hexBefore);
    EXPECT_EQ(gPrestige[0], 1000);
    // The capture is cleared once restored, so the same record cannot take the prestige back
    // twice.
    EXPECT_EQ(gUndoState.hexCaptured, 0);
    EXPECT_EQ(gUndoAvailable, 0);

    // The peers get the record with its capture, and their copy restores it too.
    ASSERT_EQ(Sent(MSG_ABORT_MOVE), 1u);
    const std::vector<u8> body = gSent.back().body;
    // Three leading bytes, then the undo record in the remaining 39.
    ASSERT_EQ(body.size(), 42u);
    UndoRecord sent;
    std::memcpy(&sent, body.data() + 3, sizeof sent);
    // The local record has lost its capture by now but the message still has it, so the message
    // must be built before the restore. Otherwise the peers would keep the captured hex.
    EXPECT_EQ(sent.hexCaptured, 1);
    EXPECT_EQ(V(sent.prestigeGained), 160);

    // Plays the part of a peer: the same move is made again, then the record is replaced by the
    // one received.
    MoveAndCapture();
    gUndoState = sent;
    AbortUnitMove(u, 1);
    EXPECT_EQ(V(gScenario.hexes[4][6].bits), hexBefore);
    EXPECT_EQ(gPrestige[0], 1000);
    EXPECT_EQ(Sent(MSG_ABORT_MOVE), 1u);
}

TEST_F(UndoTest, TakingBackPrestigeStopsAtZero) {
    MoveAndCapture();
    // The player has spent most of the gain: 50 - 160 would be -110, and the balance stops at 0.
    gPrestige[0] = 50;
    ASSERT_TRUE(RestoreUndoState(u));
    EXPECT_EQ(gPrestige[0], 0);
}

TEST_F(UndoTest, OnlyTheSelectedUnitTakesASnapshot) {
    Unit* other = Put(0, 1, PANZER, 8, 8);
    const UndoRecord before = gUndoState;
    // The call is ignored without an error, and the snapshot of the selected unit stays whole.
    SaveUndoState(other);
    EXPECT_EQ(std::memcmp(&before, &gUndoState, sizeof before), 0);
}

// The function spoils one thing in an otherwise valid record, so a refusal can be traced to that
// field.
struct BadUndo {
    const char* what;
    void (*spoil)(UndoRecord&);
};

class BadUndoRecord : public UndoTest, public ::testing::WithParamInterface<BadUndo> {};

TEST_P(BadUndoRecord, IsRefusedAndChangesNothing) {
    // The move is made first so that unit, hex and prestige all differ from the snapshot. Even a
    // partial restore would then show.
    MoveAndCapture();
    GetParam().spoil(gUndoState);
    const Unit unitBefore = *u;
    const ScenarioHex hexBefore = gScenario.hexes[4][6];
    const i16 prestigeBefore = gPrestige[0];
    EXPECT_NE(UndoRecordFault(gUndoState, u), nullptr) << GetParam().what;
    AbortUnitMove(u, 0);
    EXPECT_EQ(std::memcmp(&unitBefore, u, sizeof unitBefore), 0) << GetParam().what;
    EXPECT_EQ(std::memcmp(&hexBefore, &gScenario.hexes[4][6], sizeof hexBefore), 0);
    EXPECT_EQ(gPrestige[0], prestigeBefore);
    // A refused record is not sent to the peers either.
    EXPECT_EQ(Sent(MSG_ABORT_MOVE), 0u);
}

// The map is 12 by 10, so column 12 is just outside. Equipment slots 0, 1 and 2 are base, organic
// and carrier; the unit has rifles and a lorry, so a current PANZER matches none. The unknown base
// is also made current, so that it does not fail merely for matching no slot. The capture flag may
// be only 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUndoRecord,
    ::testing::Values(
        BadUndo{"hex off the map", [](UndoRecord& r) { r.x = 12; }},
        BadUndo{"row off the map", [](UndoRecord& r) { r.y = 400; }},
        BadUndo{"unknown base", [](UndoRecord& r) { r.equip[0] = 999; r.current = 999; }},
        BadUndo{"no base", [](UndoRecord& r) { r.equip[0] = 0; }},
        BadUndo{"unknown carrier", [](UndoRecord& r) { r.equip[2] = kFixtureEquipment; }},
        BadUndo{"current in no slot", [](UndoRecord& r) { r.current = PANZER; }},
        BadUndo{"captured hex off the map", [](UndoRecord& r) { r.capturedX = 45; }},
        BadUndo{"captured hex owned by player 7",
                [](UndoRecord& r) { r.capturedHex[0] = static_cast<u8>(7u << SHEX_OWNER_SHIFT); }},
        BadUndo{"capture flag garbage", [](UndoRecord& r) { r.hexCaptured = 9; }}),
    ByDescription());

TEST_F(UndoTest, ARecordForAnotherPlayersOrAnAbsentUnitIsRefused) {
    Unit* enemy = Put(1, 0, RIFLES, 8, 8);
    EXPECT_NE(UndoRecordFault(gUndoState, enemy), nullptr);
    // The copy has the same player, index and contents, but it is not the record in the unit
    // table, and that is enough for a refusal.
    Unit copy = *u;
    EXPECT_NE(UndoRecordFault(gUndoState, &copy), nullptr);
    // A unit in reserve has no place on the map to go back to.
    u->state = UNIT_IN_RESERVE;
    EXPECT_NE(UndoRecordFault(gUndoState, u), nullptr);
    AbortUnitMove(nullptr, 0);  // a diagnostic, nothing else
}

}  // namespace
