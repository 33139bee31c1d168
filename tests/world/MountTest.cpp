/*
 * Checks the rules that act on a unit once it stops: what finishing a move leaves it able to do,
 * changing mounts, boarding and leaving transports, and the leader, supply, sight and naming
 * rules. A test puts units on the map with Put, sets the global equipment, scenario and rule
 * variables it needs, calls the rule and reads the result from the unit record, the player's
 * allowances, the undo variables and the messages in gSent. The rules read those globals, so the
 * setup has to be complete before the call. Rules with many outcomes are driven by tables of
 * cases.
 */
#include "UnitFixture.h"

#include "world/Prices.h"
#include "world/Strings.h"

namespace {

class MountTest : public UnitFixture {};

// ---- Finishing a move ----

struct FinishCase {
    const char* what;
    u16 equip;
    u16 steps;  // hexes east along row 4, one point each
    // 0 leaves the unit without a leader; another value is the ability handed to GiveLeader.
    u8 ability;
    // Stands for two flags that must agree: UNIT_CAN_MOVE set and UNIT_MOVED clear.
    bool mayMoveAgain;
    bool mayAttack;
};

class FinishMoveFlags : public MountTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishMoveFlags, SettleMovePointsAndFlags) {
    const FinishCase& c = GetParam();
    gFogOfWar = 0;
    gSupplyRules = 0;
    gEquipmentTable[c.equip].moveMode = 3;  // leg: one point a clear hex
    Unit* u = Put(0, 0, c.equip, 2, 4);
    if (c.ability) GiveLeader(u, c.ability);
    Select(u);
    SaveUndoState(u);
    ComputeMoveRange(u, 255, 255);
    ASSERT_FALSE(MoveUnitAlongPath(0, 0, static_cast<u16>(2 + c.steps), 4, 0, 0));
    // Set by hand so that the 0 expected below shows FinishUnitMove clearing it, and not that it
    // was 0 all along.
    gAmbushPending = 1;
    FinishUnitMove(u, 1, 0);
    // A tank with 6 points that took 3 steps still shows 3 here, though it may not move again:
    // finishing withdraws the permission and leaves the points.
    const u8 full = gEquipmentTable[c.equip].maxMove;
    EXPECT_EQ(u->moves, full - c.steps) << c.what;
    EXPECT_EQ((u->flags & UNIT_CAN_MOVE) != 0, c.mayMoveAgain) << c.what;
    EXPECT_EQ((u->flags & UNIT_MOVED) == 0, c.mayMoveAgain) << c.what;
    EXPECT_EQ((u->flags & UNIT_CAN_ATTACK) != 0, c.mayAttack) << c.what;
    EXPECT_EQ(gAmbushPending, 0);
    EXPECT_EQ(gUndoAvailable, 1);
}

// The recon and tank rows share 3 steps of 6, which leaves the class to decide the second move.
// Spending all 6 takes the move from the recon unit but not its attack. Ability 6 turns the gun's
// answer from no attack to attack.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinishMoveFlags,
    ::testing::Values(FinishCase{"recon, 3 of 6", SCOUT_CAR, 3, 0, true, true},
                      FinishCase{"recon, all 6", SCOUT_CAR, 6, 0, false, true},
                      FinishCase{"tank, 3 of 6", PANZER, 3, 0, false, true},
                      FinishCase{"artillery", GUNS, 1, 0, false, false},
                      FinishCase{"artillery, fires after moving", GUNS, 1, 6, false, true}),
    ByDescription());

TEST_F(MountTest, AnOverrunningUnitMayMoveAndAttackAgain) {
    gSupplyRules = 1;
    Unit* u = Put(0, 0, PANZER, 4, 4);
    Select(u);
    u->moves = 2;
    u->flags = UNIT_OVERRAN | UNIT_ACTED | UNIT_ATTACKED | UNIT_MOVED;
    FinishUnitMove(u, 0, 0);
    EXPECT_TRUE(u->flags & UNIT_CAN_MOVE);
    EXPECT_FALSE(u->flags & (UNIT_MOVED | UNIT_ACTED | UNIT_ATTACKED));
    EXPECT_TRUE(u->flags & UNIT_CAN_ATTACK);
    // The flags were changed by hand after Select, so the snapshot can match only if it was taken
    // after FinishUnitMove cleared the old ones.
    EXPECT_EQ(V(gUndoState.flags), V(u->flags));  // a fresh snapshot

    // With no points and no ammunition the overrun gives nothing back: the unit counts as moved
    // and may neither move nor attack.
    u->moves = 0;
    u->ammo = 0;
    u->flags = UNIT_OVERRAN | UNIT_ATTACKED;
    FinishUnitMove(u, 0, 0);
    EXPECT_TRUE(u->flags & UNIT_MOVED);
    EXPECT_FALSE(u->flags & (UNIT_CAN_MOVE | UNIT_CAN_ATTACK));
}

// The walk ends on column 7, two hexes short of the rifles on column 9. An undo would leave the
// player knowing where the enemy stands, so it is withdrawn once the enemy is spotted.
TEST_F(MountTest, AMoveThatRevealsAnEnemyCannotBeUndone) {
    Map(20, 10, TERRAIN_CLEAR);
    Unit* u = Put(0, 0, PANZER, 2, 4);
    Unit* hidden = Put(1, 0, RIFLES, 9, 4);
    Select(u);
    ComputeMoveRange(u, 255, 255);
    MoveUnitAlongPath(0, 0, 7, 4, 0, 0);
    FinishUnitMove(u, 1, 1);
    EXPECT_TRUE(hidden->flags & UNIT_SPOTTED);
    EXPECT_EQ(gUndoAvailable, 0);
}

TEST_F(MountTest, BridgingUnitsMarkAFordWithoutARoad) {
    gEquipmentTable[RIFLES].flags |= EQUIP_BRIDGING;
    Set(4, 4, TERRAIN_STREAM);
    Unit* u = Put(0, 0, RIFLES, 4, 4);
    // The path is the unit's own hex with length 0, so the move finishes where the unit stands,
    // without a range or a walk.
    gPath[0] = {4, 4, 0};
    gPathLength = 0;
    FinishUnitMove(u, 1, 1);
    EXPECT_TRUE(u->flags & UNIT_BRIDGING);
    // One road bit is enough to take the mark away. The second call has to clear a flag the first
    // one set, so the flag is worked out anew and not merely added.
    gGameMap.hexes[4][4].roads = 0x1;
    FinishUnitMove(u, 1, 1);
    EXPECT_FALSE(u->flags & UNIT_BRIDGING);
}

// ---- Switching equipment ----

struct SwitchCase {
    const char* what;
    // Read for the rows whose airfieldOwner is -1; the airfield rows go through Airfield with the
    // owner instead.
    u16 terrain;
    i8 airfieldOwner;  // -1: not an airfield of the list
    u8 airLeft;
    u8 seaLeft;
    u16 base;
    u32 flags;
    bool airUnitOnHex;
    bool expected;
};

class CanEmbark : public MountTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(CanEmbark, FollowsWhereTheUnitStands) {
    const SwitchCase& c = GetParam();
    // Both lifts are filled in for the country, so a refusal below comes from the unit, the hex or
    // the allowance.
    gAirTransportByCountry[COUNTRY_GERMANY] = AIR_LIFT;
    gSeaTransportByCountry[COUNTRY_GERMANY] = SEA_LIFT;
    if (c.airfieldOwner >= 0) Airfield(4, 4, static_cast<u8>(c.airfieldOwner));
    else Set(4, 4, c.terrain);
    gScenario.players[0].airTransMax = c.airLeft;
    gScenario.players[0].seaTransMax = c.seaLeft;
    Unit* u = Put(0, 0, c.base, 4, 4, LORRY);
    u->flags |= c.flags;
    if (c.airUnitOnHex) Put(0, 1, FIGHTER, 4, 4);
    EXPECT_EQ(CanSwitchEquipment(u, EQUIP_SLOT_CARRIER), c.expected) << c.what;
}

// The refused rows vary the owner, allowance, equipment, occupant or flags of an accepted one.
// Where an allowance has run out the other kind is left above 0 (5 sea lifts on the airfield, 1
// air lift in the port), which shows that one cannot stand in for the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanEmbark,
    ::testing::Values(
        SwitchCase{"own airfield", TERRAIN_AIRFIELD, 0, 1, 0, RIFLES, 0, false, true},
        SwitchCase{"airborne on own airfield", TERRAIN_AIRFIELD, 0, 1, 0, PARAS, 0, false, true},
        SwitchCase{"enemy airfield", TERRAIN_AIRFIELD, 1, 1, 0, RIFLES, 0, false, false},
        SwitchCase{"no air transport left", TERRAIN_AIRFIELD, 0, 0, 5, RIFLES, 0, false, false},
        SwitchCase{"not air mobile", TERRAIN_AIRFIELD, 0, 1, 0, PANZER, 0, false, false},
        SwitchCase{"aircraft on the airfield", TERRAIN_AIRFIELD, 0, 1, 0, RIFLES, 0, true, false},
        SwitchCase{"already moved", TERRAIN_AIRFIELD, 0, 1, 0, RIFLES, UNIT_MOVED, false, false},
        SwitchCase{"port", TERRAIN_PORT, -1, 0, 1, RIFLES, 0, false, true},
        SwitchCase{"port, nothing left", TERRAIN_PORT, -1, 1, 0, RIFLES, 0, false, false},
        SwitchCase{"port, cannot be shipped", TERRAIN_PORT, -1, 0, 1, PANZER, 0, false, false},
        SwitchCase{"port, has acted", TERRAIN_PORT, -1, 0, 1, RIFLES, UNIT_ACTED, false, false},
        SwitchCase{"open country", TERRAIN_CLEAR, -1, 1, 1, RIFLES, 0, false, false}),
    ByDescription());

TEST_F(MountTest, MountingNeedsATerrainTheMountCanEnter) {
    Set(4, 4, TERRAIN_RIVER);  // wheels cannot
    Unit* u = Put(0, 0, RIFLES, 4, 4, LORRY);
    EXPECT_FALSE(CanSwitchEquipment(u, EQUIP_SLOT_ORGANIC));
    Set(4, 4, TERRAIN_CLEAR);
    EXPECT_TRUE(CanSwitchEquipment(u, EQUIP_SLOT_ORGANIC));
    EXPECT_TRUE(CanSwitchEquipment(u, EQUIP_SLOT_BASE));  // already current
    // Having moved forbids a change of mount, but asking for the mount in use is still granted,
    // because nothing would change.
    u->flags |= UNIT_MOVED;
    EXPECT_FALSE(CanSwitchEquipment(u, EQUIP_SLOT_ORGANIC));
    EXPECT_TRUE(CanSwitchEquipment(u, EQUIP_SLOT_BASE));
    EXPECT_FALSE(CanSwitchEquipment(u, 3));
    EXPECT_FALSE(CanSwitchEquipment(nullptr, 0));
}

TEST_F(MountTest, SwitchingToTheMountInUseChangesNothing) {
    Unit* u = Put(0, 0, RIFLES, 4, 4, LORRY);
    // 1 is a marker: it differs from the rifles' 3 points, so a switch that refilled the points
    // would show.
    u->moves = 1;
    EXPECT_TRUE(SwitchUnitEquipment(u, EQUIP_SLOT_BASE, 1));
    EXPECT_EQ(u->moves, 1);
    EXPECT_TRUE(gSent.empty());

    // A real switch refills the points with the lorry's 6, changes the map object's frame and,
    // with the last argument 1, sends one message.
    EXPECT_TRUE(SwitchUnitEquipment(u, EQUIP_SLOT_ORGANIC, 1));
    EXPECT_EQ(V(u->current), LORRY);
    EXPECT_EQ(u->moves, 6);
    EXPECT_EQ(gMapObjects[u->object].frame, LORRY);
    ASSERT_EQ(Sent(MSG_CHANGE_MOUNT), 1u);
    // The slot and the new equipment id follow three zero bytes; the id fills two bytes, low byte
    // first.
    const std::vector<u8> want = {0, 0, 0, EQUIP_SLOT_ORGANIC, LORRY, 0};
    EXPECT_EQ(gSent.back().body, want);
}

TEST_F(MountTest, AnUnknownEquipmentIdIsRefused) {
    // The organic slot is filled but has no equipment record behind it, so both the switch and the
    // question must refuse and leave the unit on foot.
    Unit* u = Put(0, 0, RIFLES, 4, 4, 700);
    EXPECT_FALSE(SwitchUnitEquipment(u, EQUIP_SLOT_ORGANIC, 1));
    EXPECT_FALSE(CanSwitchEquipment(u, EQUIP_SLOT_ORGANIC));
    EXPECT_EQ(V(u->current), RIFLES);
    EXPECT_TRUE(gSent.empty());
}

TEST_F(MountTest, ATurnStartsOnFootButNoSwitchIsSent) {
    Unit* u = Put(0, 0, RIFLES, 4, 4, LORRY);
    // The last argument 0 keeps this switch silent, so a message found at the end could only come
    // from the turn start.
    SwitchUnitEquipment(u, EQUIP_SLOT_ORGANIC, 0);
    StartPlayerUnitsTurn(0);
    EXPECT_EQ(V(u->current), RIFLES);
    EXPECT_EQ(u->moves, 3);
    EXPECT_TRUE(gSent.empty());
}

// ---- Transports ----

TEST_F(MountTest, AirLiftUsesTheAllowanceAndLandingGivesItBack) {
    gAirTransportByCountry[COUNTRY_GERMANY] = AIR_LIFT;
    Airfield(4, 4, 0);
    Airfield(8, 4, 0);
    // One lift is enough to follow the count: boarding takes it from 1 to 0 and landing returns it
    // to 1.
    gScenario.players[0].airTransMax = 1;
    Unit* u = Put(0, 0, RIFLES, 4, 4, LORRY);
    ASSERT_TRUE(EmbarkUnit(u, 0));
    EXPECT_EQ(V(u->organic), 0);  // the lorry stays behind
    EXPECT_EQ(V(u->carrier), AIR_LIFT);
    EXPECT_EQ(V(u->current), AIR_LIFT);
    EXPECT_EQ(u->moves, 10);
    EXPECT_EQ(gScenario.players[0].airTransMax, 0);
    EXPECT_EQ(Sent(MSG_EMBARK), 1u);
    EXPECT_FALSE(EmbarkUnit(u, 0));  // already aboard

    // Flown to the other airfield, it lands there and only there.
    u->x = 8;
    // The position was changed by hand, as if flown. Rifles are not airborne, so the list holds
    // just the airfield under the transport.
    EXPECT_TRUE(FindTransportLandingHexes(u));
    ASSERT_EQ(gLandingHexCount, 1);
    EXPECT_EQ(gLandingHexes[0].x, 8);
    EXPECT_FALSE(LandTransportAt(u, 8, 5));
    ASSERT_TRUE(LandTransportAt(u, 8, 4));
    EXPECT_EQ(gScenario.players[0].airTransMax, 1);
    EXPECT_EQ(V(u->carrier), 0);
    EXPECT_EQ(V(u->current), RIFLES);
    EXPECT_TRUE(u->flags & UNIT_ACTED);
    EXPECT_FALSE(u->flags & UNIT_CAN_ATTACK);
    ASSERT_EQ(Sent(MSG_DISEMBARK), 1u);
    // After three zero bytes come x and y as two bytes each, low byte first: 8, 0 for column 8 and
    // 4, 0 for row 4.
    const std::vector<u8> want = {0, 0, 0, 8, 0, 4, 0};
    EXPECT_EQ(gSent.back().body, want);
}

TEST_F(MountTest, SeaLiftComesFromTheSeaAllowance) {
    gSeaTransportByCountry[COUNTRY_GERMANY] = SEA_LIFT;
    Set(4, 4, TERRAIN_PORT);
    gScenario.players[0].seaTransMax = 2;
    Unit* u = Put(0, 0, RIFLES, 4, 4, LORRY);
    // The 1 keeps the boarding silent, where the air lift above passed 0 and sent MSG_EMBARK.
    // SwitchUnitEquipment reads its last argument the other way round, with 1 for sending.
    ASSERT_TRUE(EmbarkUnit(u, 1));
    EXPECT_EQ(V(u->organic), LORRY);  // ships take the lorry along
    EXPECT_EQ(gScenario.players[0].seaTransMax, 1);
    EXPECT_TRUE(gSent.empty());
    ASSERT_TRUE(FindTransportLandingHexes(u));
    // The search has to run first because the target is taken from its list; the landing then
    // raises the sea allowance from 1 back to 2.
    ASSERT_TRUE(DisembarkUnit(u, gLandingHexes[0].x, gLandingHexes[0].y, 1));
    EXPECT_EQ(gScenario.players[0].seaTransMax, 2);
    EXPECT_TRUE(gSent.empty());
}

TEST_F(MountTest, AUnitFlownInThatIsNotAirborneNeedsAFreeAirfield) {
    Airfield(4, 4, 0);
    Unit* u = Put(0, 0, RIFLES, 4, 4);
    // Carrier and current holding the same id are what makes a unit embarked; setting them by hand
    // leaves the allowance out of the test.
    u->carrier = AIR_LIFT;
    u->current = AIR_LIFT;
    Put(0, 1, PANZER, 4, 4);  // a friendly ground unit holds the airfield
    EXPECT_FALSE(FindTransportLandingHexes(u));
    EXPECT_EQ(gLandingHexCount, 0);
    // An empty search puts -1 in the first entry, so the result of an earlier search cannot be
    // taken for a landing hex.
    EXPECT_EQ(gLandingHexes[0].x, -1);
    // Getting off through a mount switch follows the same landing rule.
    EXPECT_FALSE(CanSwitchEquipment(u, EQUIP_SLOT_BASE));
}

TEST_F(MountTest, AirborneAndShippedUnitsLandAroundThemInsideTheBorder) {
    Unit* u = Put(0, 0, PARAS, 1, 4);
    u->carrier = AIR_LIFT;
    u->current = AIR_LIFT;
    Set(1, 3, TERRAIN_OCEAN);  // north: legs cannot
    Put(1, 0, RIFLES, 2, 4);   // north-east: taken
    ASSERT_TRUE(FindTransportLandingHexes(u));
    // Column 0 is the border; south-east (2,5) and south (1,5) remain, then the own hex.
    ASSERT_EQ(gLandingHexCount, 3);
    // The list keeps the order in which the neighbours are walked, so south-east comes before
    // south, and the own hex is last.
    EXPECT_EQ(gLandingHexes[0].x, 2);
    EXPECT_EQ(gLandingHexes[0].y, 5);
    EXPECT_EQ(gLandingHexes[1].x, 1);
    EXPECT_EQ(gLandingHexes[1].y, 5);
    EXPECT_EQ(gLandingHexes[2].x, 1);
    EXPECT_EQ(gLandingHexes[2].y, 4);
    EXPECT_TRUE(CanSwitchEquipment(u, EQUIP_SLOT_BASE));
}

struct BadLanding {
    const char* what;
    i16 x, y;
    // The row with false aims at (4,5), a hex beside the unit, so that being on foot is the reason
    // to refuse.
    bool embarked;
};

class DisembarkRefused : public MountTest, public ::testing::WithParamInterface<BadLanding> {};

TEST_P(DisembarkRefused, LeavesEverythingAsItWas) {
    const BadLanding& c = GetParam();
    Unit* u = Put(0, 0, PARAS, 4, 4);
    if (c.embarked) {
        u->carrier = AIR_LIFT;
        u->current = AIR_LIFT;
    }
    // Starts at 0, so a refund given for a refused landing would show as 1.
    gScenario.players[0].airTransMax = 0;
    const Unit before = *u;
    EXPECT_FALSE(DisembarkUnit(u, c.x, c.y, 0)) << c.what;
    EXPECT_EQ(std::memcmp(&before, u, sizeof before), 0) << c.what;
    EXPECT_EQ(gScenario.players[0].airTransMax, 0);
    EXPECT_TRUE(gSent.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DisembarkRefused,
                         ::testing::Values(BadLanding{"off the map", 300, 4, true},
                                           BadLanding{"negative", -1, 4, true},
                                           BadLanding{"not beside it", 8, 8, true},
                                           BadLanding{"not embarked", 4, 5, false}),
    ByDescription());

// On landing the unit would become its base again; with no record for 900 it stays aboard. The hex
// (4,5) is a neighbour, so the place is not the reason.
TEST_F(MountTest, ALandingWithAnUnknownBaseIsRefused) {
    Unit* u = Put(0, 0, PARAS, 4, 4);
    u->base = 900;
    u->carrier = AIR_LIFT;
    u->current = AIR_LIFT;
    EXPECT_FALSE(DisembarkUnit(u, 4, 5, 1));
    EXPECT_EQ(V(u->current), AIR_LIFT);
}

// ---- Leaders ----

TEST_F(MountTest, PromotionComesOnRollsUpToLeaderPointsPlusTen) {
    gScenario.players[0].country[0] = COUNTRY_GERMANY;
    int promoted = 0, missed = 0;
    for (u32 seed = 1; seed <= 300; ++seed) {
        std::memset(gLeaders, 0, sizeof gLeaders);
        Unit* u = Put(0, 0, RIFLES, 4, 4);
        u->leader = 0;
        u->leaderPoints = 30;
        ResetRandom();
        SeedRandom(seed);
        // Looks at the first roll in advance: seeding again with the same number makes
        // TryPromoteLeader draw it too. This holds as long as its first draw is a roll of 1 to
        // 100.
        const u32 roll = RollDice(1, 100);
        ResetRandom();
        SeedRandom(seed);
        TryPromoteLeader(u);
        // 30 points plus 10 give a limit of 40: a roll of 40 promotes and 41 does not.
        if (roll <= 40) {
            ASSERT_EQ(u->leader, 1) << "roll " << roll;
            EXPECT_EQ(u->leaderPoints, 30);
            EXPECT_EQ(gLeaders[0][0].classAbility, 1);
            EXPECT_TRUE(gLeaders[0][0].flags & LEADER_IN_USE);
            ++promoted;
        } else {
            ASSERT_EQ(u->leader, 0) << "roll " << roll;
            // A miss adds 1 to 10 points, so 30 becomes 31 to 40 and the next try is likelier to
            // succeed.
            EXPECT_GE(u->leaderPoints, 31);
            EXPECT_LE(u->leaderPoints, 40);
            ++missed;
        }
    }
    // Without both outcomes among the seeds, one of the branches above would go untested.
    EXPECT_GT(promoted, 0);
    EXPECT_GT(missed, 0);
}

TEST_F(MountTest, ARolledAbilityIsAlwaysAllowedForTheClass) {
    // Makes the rifles engineers, so that an ability refused to engineers, such as 21, has a
    // chance to be rolled wrongly.
    gEquipmentTable[RIFLES].flags |= EQUIP_ENGINEER;
    const u16 candidates[] = {RIFLES, PANZER, SCOUT_CAR, GUNS, FIGHTER, PARAS};
    for (u16 equip : candidates) {
        const EquipmentRecord& e = gEquipmentTable[equip];
        for (u32 seed = 1; seed <= 60; ++seed) {
            std::memset(gLeaders, 0, sizeof gLeaders);
            Unit* u = Put(0, 0, equip, 4, 4);
            u->leaderPoints = 100;  // every roll promotes
            ResetRandom();
            SeedRandom(seed);
            TryPromoteLeader(u);
            ASSERT_EQ(u->leader, 1);
            const Leader& l = gLeaders[0][0];
            EXPECT_EQ(l.classAbility, gLeaderClassAbility[e.eqClass]);
            EXPECT_GE(l.specialAbility, 9);
            EXPECT_LE(l.specialAbility, 34);
            EXPECT_TRUE(IsLeaderAbilityAllowed(l.specialAbility, e.eqClass, e.flags))
                << "class " << int(e.eqClass) << " ability " << int(l.specialAbility);
        }
    }
}

TEST_F(MountTest, ShipsFortsAndLeadersDoNotPromote) {
    Unit* ship = Put(0, 0, DESTROYER, 4, 4);
    // 200 points would promote on any roll, so an unchanged unit shows that the ship is turned
    // away whatever the dice say.
    ship->leaderPoints = 200;
    TryPromoteLeader(ship);
    EXPECT_EQ(ship->leader, 0);
    EXPECT_EQ(ship->leaderPoints, 200);
    // A player whose fifteen slots are taken gets no sixteenth leader.
    for (int i = 0; i < kLeadersPerPlayer; ++i) Put(0, static_cast<u8>(10 + i), RIFLES, 4, 4)->leader = static_cast<u8>(i + 1);
    // The units above name leaders 1 to 15, and those fields are what fills the slots; no leader
    // record was written for them.
    Unit* u = Put(0, 1, RIFLES, 4, 4);
    u->leaderPoints = 100;
    TryPromoteLeader(u);
    EXPECT_EQ(u->leader, 0);
}

TEST_F(MountTest, LeaderFieldsOutsideTheSlotsNeitherTakeNorBlockASlot) {
    // Leader fields as a saved game may bring them: 16 and 255 name no slot at all.
    Put(0, 10, RIFLES, 4, 4)->leader = 16;
    Put(0, 11, RIFLES, 4, 4)->leader = 255;
    Put(0, 12, RIFLES, 4, 4)->leader = 2;
    // AllocLeader returns an index from 0 while the units' fields count from 1: with leader 2
    // taken the first free index is 0, and once leader 1 is taken as well it is 2, for leader 3.
    EXPECT_EQ(AllocLeader(0), 0);
    Put(0, 13, RIFLES, 4, 4)->leader = 1;
    EXPECT_EQ(AllocLeader(0), 2);
    EXPECT_EQ(AllocLeader(4), -1);
    EXPECT_EQ(AllocLeader(-1), -1);
    // Releasing a slot that does not exist changes nothing.
    const Leader before = gLeaders[0][0];
    // FreeLeader counts from 1, so 0 means no leader and 16 is one past the fifteen.
    FreeLeader(0, 16);
    FreeLeader(0, 0);
    FreeLeader(4, 1);
    EXPECT_EQ(std::memcmp(&before, &gLeaders[0][0], sizeof before), 0);
    FreeLeader(0, 1);
    EXPECT_FALSE(gLeaders[0][0].flags & LEADER_IN_USE);
}

struct AbilityCase {
    u8 ability;
    u8 cls;
    u32 flags;
    bool allowed;
};

// The rule works from its three arguments, so no map or units are set up.
class LeaderAbilityRules : public ::testing::TestWithParam<AbilityCase> {};

TEST_P(LeaderAbilityRules, MatchTheClass) {
    const AbilityCase& c = GetParam();
    EXPECT_EQ(IsLeaderAbilityAllowed(c.ability, c.cls, c.flags), c.allowed)
        << int(c.ability) << " for class " << int(c.cls);
}

// Equipment flags can overrule the class: infantry may have ability 17 until its equipment is
// all-terrain. Ability 18 is refused to a tank and allowed to a level bomber, and 35 lies past the
// highest ability a promotion may roll, 34.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderAbilityRules,
    ::testing::Values(AbilityCase{9, CLASS_FIGHTER, 0, true}, AbilityCase{11, CLASS_ARTILLERY, 0, false},
                      AbilityCase{12, CLASS_TANK, 0, true}, AbilityCase{16, CLASS_ARTILLERY, 0, false},
                      AbilityCase{17, CLASS_INFANTRY, 0, true},
                      AbilityCase{17, CLASS_INFANTRY, EQUIP_ALL_TERRAIN, false},
                      AbilityCase{18, CLASS_TANK, 0, false}, AbilityCase{18, CLASS_LVL_BOMBER, 0, true},
                      AbilityCase{19, CLASS_INFANTRY, 0, false}, AbilityCase{29, CLASS_TANK, 0, false},
                      AbilityCase{21, CLASS_INFANTRY, EQUIP_ENGINEER, false},
                      AbilityCase{24, CLASS_RECON, 0, false}, AbilityCase{26, CLASS_TANK, 0, true},
                      AbilityCase{27, CLASS_AIR_DEFENSE, 0, false}, AbilityCase{30, CLASS_ANTITANK, 0, true},
                      AbilityCase{31, CLASS_INFANTRY, 0, false}, AbilityCase{33, CLASS_FIGHTER, 0, false},
                      AbilityCase{34, CLASS_TAC_BOMBER, 0, false}, AbilityCase{35, CLASS_TANK, 0, false}),
    [](const auto& info) {
        // Test names must be unique, and the two infantry rows for ability 17 differ in their
        // flags alone, so the flags become part of the name.
        const AbilityCase& c = info.param;
        std::string name = "ability" + std::to_string(c.ability) + "_class" + std::to_string(c.cls);
        if (c.flags & EQUIP_ALL_TERRAIN) name += "_all_terrain";
        if (c.flags & EQUIP_ENGINEER) name += "_engineer";
        return name;
    });

TEST_F(MountTest, LeaderNamesComeFromTheNationsHundred) {
    const struct {
        u8 nation;
        u16 low;
    } cases[] = {{COUNTRY_USA, 300}, {20, 100}, {23, 200}, {COUNTRY_GERMANY, 0}};
    for (const auto& c : cases)
        for (int i = 0; i < 50; ++i) {
            u16 ix = 0;
            RollLeaderName(&ix, c.nation);
            EXPECT_GE(ix, c.low);
            EXPECT_LT(ix, c.low + 100);
        }
}

TEST_F(MountTest, AmmunitionIsUsedOnlyUnderTheSupplyRules) {
    Unit* u = Put(0, 0, RIFLES, 4, 4);
    u->ammo = 3;
    gSupplyRules = 0;
    ConsumeAmmo(u);
    EXPECT_EQ(u->ammo, 3);
    gSupplyRules = 1;
    // A shot costs 2: 3 becomes 1, and from 1 the count stops at 0 instead of going below.
    ConsumeAmmo(u);
    EXPECT_EQ(u->ammo, 1);
    ConsumeAmmo(u);
    EXPECT_EQ(u->ammo, 0);
    u->ammo = 3;
    GiveLeader(u, ABILITY_HALF_SHOT);
    ConsumeAmmo(u);
    EXPECT_EQ(u->ammo, 2);
}

TEST_F(MountTest, GunRangeGrowsWithTheLeaderOnlyForGuns) {
    gEquipmentTable[GUNS].gunRange = 3;
    Unit* guns = Put(0, 0, GUNS, 4, 4);
    Unit* rifles = Put(0, 1, RIFLES, 5, 4);
    EXPECT_EQ(GetUnitRange(guns), 3);
    GiveLeader(guns, ABILITY_GUN_RANGE);
    EXPECT_EQ(GetUnitRange(guns), 4);
    // Leader 1 is the player's first leader record; having one does not give rifles a range.
    rifles->leader = 1;
    EXPECT_EQ(GetUnitRange(rifles), 0);
    EXPECT_EQ(GetUnitRange(nullptr), 0);
}

TEST_F(MountTest, VisibilityFollowsSideSpottingAndFog) {
    Unit* enemy = Put(1, 0, RIFLES, 4, 4);
    enemy->flags &= ~UNIT_SPOTTED;
    EXPECT_FALSE(IsUnitVisible(enemy));
    enemy->flags |= UNIT_SPOTTED;
    EXPECT_TRUE(IsUnitVisible(enemy));
    enemy->flags &= ~UNIT_SPOTTED;
    gFogOfWar = 0;
    EXPECT_TRUE(IsUnitVisible(enemy));
    EXPECT_TRUE(IsUnitVisible(Put(0, 0, RIFLES, 5, 5)));
    EXPECT_FALSE(IsUnitVisible(nullptr));
}

TEST_F(MountTest, NewEquipmentIsGrantedFromLaterModelsAndResetsTheChance) {
    gScenario.header.year = 40;
    gScenario.header.month = 6;
    gScenario.players[0].country[0] = COUNTRY_GERMANY;
    // The other records date from January 1939, before the scenario's June 1940, so the tank is
    // the one candidate.
    for (u16 id = 1; id < kFixtureEquipment; ++id) {
        gEquipmentTable[id].year = 39;
        gEquipmentTable[id].month = 1;
        AddEquipCountry(gEquipmentTable[id], COUNTRY_GERMANY);
    }
    gEquipmentTable[PANZER].year = 41;  // in the window: March 1941
    gEquipmentTable[PANZER].month = 3;
    gCampaignProgress.newEquipmentChance = 200;
    EXPECT_EQ(RollNewEquipmentEvent(), PANZER);
    EXPECT_EQ(V(gCampaignProgress.newEquipmentChance), 0);

    // Counted from June 1940, March 1941 is nine months ahead and still inside; April is ten and
    // outside. With no candidate the call returns 0 and the chance grows by 20, from 200 to 220.
    gEquipmentTable[PANZER].month = 4;  // past the window
    gCampaignProgress.newEquipmentChance = 200;
    EXPECT_EQ(RollNewEquipmentEvent(), 0);
    EXPECT_EQ(V(gCampaignProgress.newEquipmentChance), 220);
}

TEST_F(MountTest, ACustomNameIsKeptInItsOwnSlot) {
    Unit* u = Put(0, 0, RIFLES, 4, 4);
    ASSERT_TRUE(SetUnitCustomName(u, "Twenty-one characters!"));
    EXPECT_TRUE(u->flags & UNIT_CUSTOM_NAME);
    // The text has 22 characters and the name keeps 20, so the final s and the exclamation mark
    // are dropped.
    EXPECT_STREQ(GetUnitName(u), "Twenty-one character");
    // A second name must overwrite the slot the unit already owns, not take another one.
    const u16 slot = u->name;
    ASSERT_TRUE(SetUnitCustomName(u, "Second"));
    EXPECT_EQ(V(u->name), slot);
    EXPECT_STREQ(GetUnitName(u), "Second");
    EXPECT_FALSE(SetUnitCustomName(u, ""));
    EXPECT_STREQ(GetUnitName(u), "Second");
    FreeStringRow(STR_CUSTOM_UNIT);
}

TEST_F(MountTest, TheMoveModeIconsMatchTheirModes) {
    const u16 icons[] = {181, 179, 176, 182, 180, 178, 175, 175, 177, 175, 175, 182, 182};
    EquipmentRecord e{};
    for (u8 mode = 0; mode < 13; ++mode) {
        e.moveMode = mode;
        EXPECT_EQ(GetMoveClassIcon(&e), icons[mode]) << int(mode);
    }
    // A null record gets the same icon as modes 3, 11 and 12.
    EXPECT_EQ(GetMoveClassIcon(nullptr), 182);
}

}  // namespace
