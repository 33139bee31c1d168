/*
 * Arranges units on a small map, runs the combat functions on them and compares the units, combat
 * records, dice and messages that result. CombatTest prepares uniform equipment and switches the
 * optional rules off, Put places units, and Records copies a pair into gCombatants for tests that
 * call a single step instead of AttackUnit. Units, prestige, dice and combat records are globals
 * shared by these steps, so a test must place units before Records and seed the dice just before
 * the code that draws from them. World and PeekDice show whether a call changed the game or used a
 * die.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "WorldFixture.h"
#include "net/Message.h"
#include "net/Replay.h"
#include "world/Dossier.h"
#include "world/Hex.h"
#include "world/Combat.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

namespace {

enum : u8 { LEG = 3, TRACK = 0, AIR = 5, NAVAL = 6 };

// Equipment of the fixture: id = the class, so a unit's class is its id.
constexpr u16 kTruckBorne = 30;  // infantry's truck: class 7

// Ids of the messages sent, in order. The list outlives a single test, so SetUp clears it.
std::vector<u8> gSent;
void Tap(u8 id, i32, const u8*) { gSent.push_back(id); }

// Everything a combat may touch, to prove that a prediction touched nothing.
struct World {
    Unit units[kMaxPlayers][kMaxUnits];
    ScenarioState scenario;
    i16 prestige[kMaxPlayers];
    MoveMapCell moveMap[kMoveMapRows][kMoveMapColumns];
    Dossier dossiers[4];
    UndoRecord undo;
    u8 undoAvailable;

    // Takes a copy by value of the globals named above. The dice and gCombatants are not among
    // them: a prediction may write its results to the combat records, and the dice are compared
    // through PeekDice.
    static World Take() {
        World w;
        std::memcpy(w.units, gUnits, sizeof gUnits);
        std::memcpy(&w.scenario, &gScenario, sizeof gScenario);
        std::memcpy(w.prestige, gPrestige, sizeof gPrestige);
        std::memcpy(w.moveMap, gMoveMap, sizeof gMoveMap);
        std::memcpy(w.dossiers, gDossiers, sizeof gDossiers);
        w.undo = gUndoState;
        w.undoAvailable = gUndoAvailable;
        return w;
    }
    // Compares raw bytes, so a change shows even in a field that no test mentions.
    bool operator==(const World& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// The next few draws of the shared dice, which tell its state.
std::vector<i32> PeekDice() {
    std::vector<i32> v;
    // These draws use up the dice. A caller that wants the state back must seed again with Script,
    // as the tests do between peeking and fighting.
    for (int i = 0; i < 6; ++i) v.push_back(Random(32768));
    return v;
}

// Puts the dice in a known state (a seed equal to the last one would be ignored).
void Script(u32 seed) {
    ResetRandom();
    SeedRandom(seed);
}

// The d20 faces the seed gives, in order.
std::vector<i32> Faces(u32 seed, int n) {
    // Seeds before rolling and once more afterwards, so the code that runs next sees the same
    // faces from the first one on.
    Script(seed);
    std::vector<i32> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<i32>(RollDice(1, 20)));
    Script(seed);
    return v;
}

// Fixture of the combat tests. Its helpers are public and static because the arrange functions in
// the case tables are plain lambdas outside the class and call them as CombatTest::Lead or
// CombatTest::Set.
class CombatTest : public WorldTest {
public:
    void SetUp() override {
        WorldTest::SetUp();
        gGameMessageTap = Tap;
        gSent.clear();
        // With fog, supply and weather rules off, each test switches on just the rule it is about.
        // Ammunition, for instance, is looked at in tests that set gSupplyRules to 1.
        gFogOfWar = 0;
        gSupplyRules = 0;
        gWeatherRules = 0;
        gWeather = 0;
        gNumEquipment = 40;
        // Gives each class one piece of equipment whose id is the class number. A test can
        // therefore turn a unit into another class by writing the class into current and base.
        for (u8 c = 1; c < kNumClasses; ++c) {
            const bool air = c >= CLASS_FIGHTER && c <= CLASS_AIRTRANS;
            const bool naval = c >= CLASS_SUB;
            EquipmentRecord& e = Equip(c, c);
            e.medium = air ? 1 : 0;
            e.moveMode = air ? AIR : naval ? NAVAL : c == CLASS_TANK ? TRACK : LEG;
            // Target type 0 is soft, 1 hard, 2 air and 3 naval; it decides which of the four
            // attack values counts against the unit.
            e.targetType = air ? 2 : naval ? 3 : (c == CLASS_TANK || c == CLASS_FORT) ? 1 : 0;
            // Equal attack and defence values of 6 make the expected results easy to follow: any
            // departure from 6 in the tables below comes from a modifier.
            e.softAttack = e.hardAttack = e.airAttack = e.navalAttack = 6;
            e.groundDefence = e.airDefence = e.closeDefence = 6;
            e.gunRange = 1;
            e.maxMove = c == CLASS_FORT ? 0 : 3;
            e.maxAmmo = 10;
            e.maxFuel = 50;
            e.cost = 10;
            e.initiative = 5;
        }
        gEquipmentTable[CLASS_ARTILLERY].gunRange = 3;
        gEquipmentTable[CLASS_AIR_DEFENSE].gunRange = 3;
        gEquipmentTable[CLASS_FIGHTER].gunRange = 1;
        // A separate id for the truck that carries infantry, so that current can differ from the
        // unit's base equipment while the class still reads as truck.
        EquipmentRecord& truck = Equip(kTruckBorne, CLASS_TRUCK);
        truck.moveMode = LEG;
        truck.maxMove = 6;
        Map(20, 20, TERRAIN_CLEAR);
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
    }

    static EquipmentRecord& Equip(u16 id, u8 eqClass) {
        EquipmentRecord& e = gEquipmentTable[id];
        e.eqClass = eqClass;
        return e;
    }

    // Places a spotted unit that may still move and attack, in a given slot of a player; using a
    // slot again replaces the unit there. The unit map is rebuilt each time because searches by
    // hex would otherwise miss the new unit.
    static Unit* Put(u8 player, u8 slot, u16 equip, u16 x, u16 y) {
        Unit* u = BuildUnit(player, slot, equip, x, y,
                            {.flags = UNIT_CAN_MOVE | UNIT_CAN_ATTACK | UNIT_SPOTTED, .moves = 0,
                             .fullStrength = 0, .fuel = 50});
        RebuildUnitMap();
        return u;
    }
    // A unit stores its leader as slot + 1, with 0 meaning none. Two leaders of one player need
    // different slots, or the second would overwrite the ability of the first.
    static void Lead(Unit* u, u8 ability, int slot = 0) {
        gLeaders[u->player][slot].flags = LEADER_IN_USE;
        gLeaders[u->player][slot].specialAbility = ability;
        u->leader = static_cast<u8>(slot + 1);
    }
    // Records 0 and 1 for the pair, as a combat sets them up.
    static void Records(Unit* a, Unit* b) {
        // The records hold copies of the units, so later changes to a unit do not reach them and
        // Records must be called again. A fatal assertion here leaves this helper only, not the
        // test that called it.
        ASSERT_TRUE(SetupCombatant(COMBAT_ATTACKER, a, 0));
        ASSERT_TRUE(SetupCombatant(COMBAT_DEFENDER, b, 0));
    }
};

// ---- Attack rules ----

struct RuleCase {
    // One question to CanAttack. arrange alters the standard pair first; attacker is 1 for opening
    // fire and 0 for answering it, and allowed is the expected answer.
    const char* name;
    void (*arrange)(Unit* a, Unit* b);
    u16 range;
    i8 attacker, surprised, close;
    bool allowed;
};

class CanAttackTest : public CombatTest, public ::testing::WithParamInterface<RuleCase> {};

void Nothing(Unit*, Unit*) {}

// Each row changes one circumstance, often in pairs that differ by one flag. Fired already, for
// example, forbids opening fire but not answering, and the rule against soft targets falls away in
// a surprise. Tests change gEquipmentTable freely because SetUp writes these values anew.
const RuleCase kRules[] = {
    {"enemies", Nothing, 1, 1, 0, 0, true},
    {"same side", [](Unit*, Unit* b) { b->side = SIDE_AXIS; }, 1, 1, 0, 0, false},
    {"no ammunition, supply rules", [](Unit* a, Unit*) { a->ammo = 0; gSupplyRules = 1; }, 1, 1, 0, 0, false},
    {"no ammunition, no supply rules", [](Unit* a, Unit*) { a->ammo = 0; }, 1, 1, 0, 0, true},
    {"fired already", [](Unit* a, Unit*) { a->flags |= UNIT_ATTACKED; }, 1, 1, 0, 0, false},
    {"fired already, answering", [](Unit* a, Unit*) { a->flags |= UNIT_ATTACKED; }, 1, 0, 0, 0, true},
    {"alert target not surprised", [](Unit*, Unit* b) { CombatTest::Lead(b, 8); }, 0, 1, 1, 0, false},
    {"alert target in open attack", [](Unit*, Unit* b) { CombatTest::Lead(b, 8); }, 1, 1, 0, 0, true},
    {"artillery that moved", [](Unit* a, Unit*) { a->current = a->base = CLASS_ARTILLERY; a->flags |= UNIT_MOVED; }, 1, 1, 0, 0, false},
    {"artillery that moved, led", [](Unit* a, Unit*) { a->current = a->base = CLASS_ARTILLERY; a->flags |= UNIT_MOVED; CombatTest::Lead(a, 6); }, 1, 1, 0, 0, true},
    {"out of reach", Nothing, 2, 1, 0, 0, false},
    {"close combat counts as 1", Nothing, 2, 1, 0, 1, true},
    {"aircraft on ground target's hex", [](Unit* a, Unit*) { a->current = a->base = CLASS_TAC_BOMBER; }, 0, 1, 0, 0, true},
    {"aircraft at range on ground", [](Unit* a, Unit*) { a->current = a->base = CLASS_TAC_BOMBER; }, 1, 1, 0, 0, false},
    {"rain grounds aircraft", [](Unit* a, Unit*) { a->current = a->base = CLASS_TAC_BOMBER; gWeatherRules = 1; gWeather = 2; }, 0, 1, 0, 0, false},
    {"rain, all-weather leader", [](Unit* a, Unit*) { a->current = a->base = CLASS_TAC_BOMBER; gWeatherRules = 1; gWeather = 2; CombatTest::Lead(a, 18); }, 0, 1, 0, 0, true},
    {"may not fire on soft", [](Unit* a, Unit*) { gEquipmentTable[CLASS_RECON].flags = EQUIP_NO_SOFT_ATTACK; a->current = a->base = CLASS_RECON; }, 1, 1, 0, 0, false},
    {"may not fire on soft, surprised", [](Unit* a, Unit*) { gEquipmentTable[CLASS_RECON].flags = EQUIP_NO_SOFT_ATTACK; a->current = a->base = CLASS_RECON; }, 1, 1, 1, 0, true},
    {"no attack value", [](Unit* a, Unit*) { a->current = a->base = CLASS_TRUCK; gEquipmentTable[CLASS_TRUCK].softAttack = 0; }, 1, 1, 0, 0, false},
    {"no attack value, ship in port", [](Unit* a, Unit* b) { gEquipmentTable[CLASS_INFANTRY].navalAttack = 0; b->current = b->base = CLASS_DESTROYER; CombatTest::Set(b->x, b->y, TERRAIN_PORT); (void)a; }, 1, 1, 0, 0, true},
    {"answering a long-range fort", [](Unit*, Unit* b) { b->current = b->base = CLASS_FORT; gEquipmentTable[CLASS_FORT].gunRange = 2; }, 1, 0, 0, 0, false},
    {"answering a short-range fort", [](Unit*, Unit* b) { b->current = b->base = CLASS_FORT; }, 1, 0, 0, 0, true},
    {"answering artillery", [](Unit*, Unit* b) { b->current = b->base = CLASS_ARTILLERY; }, 1, 0, 0, 0, false},
    {"answering artillery in a surprise", [](Unit*, Unit* b) { b->current = b->base = CLASS_ARTILLERY; }, 1, 0, 1, 0, true},
    {"infantry at an aircraft", [](Unit*, Unit* b) { b->current = b->base = CLASS_FIGHTER; }, 1, 1, 0, 0, false},
    {"fighter at an aircraft", [](Unit* a, Unit* b) { a->current = a->base = CLASS_FIGHTER; b->current = b->base = CLASS_TAC_BOMBER; }, 1, 1, 0, 0, true},
    {"flak at an aircraft", [](Unit* a, Unit* b) { a->current = a->base = CLASS_FLAK; b->current = b->base = CLASS_TAC_BOMBER; }, 1, 1, 0, 0, true},
    {"submarine at sea by a tank", [](Unit* a, Unit* b) { a->current = a->base = CLASS_TANK; b->current = b->base = CLASS_SUB; }, 1, 1, 0, 0, false},
    {"submarine at sea by a destroyer", [](Unit* a, Unit* b) { a->current = a->base = CLASS_DESTROYER; b->current = b->base = CLASS_SUB; }, 1, 1, 0, 0, true},
};

TEST_P(CanAttackTest, FollowsTheRules) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    // The pair stands on neighbouring hexes in each row, whatever range the row names. CanAttack
    // judges the range it is given and does not measure the distance, which is how the rows with
    // range 0 and 2 work.
    GetParam().arrange(a, b);
    const RuleCase& c = GetParam();
    EXPECT_EQ(CanAttack(a, b, c.range, c.attacker, c.surprised, c.close), c.allowed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, CanAttackTest, ::testing::ValuesIn(kRules), ByDescription());

TEST_F(CombatTest, LineOfFireTwoHexesAway) {
    Unit* a = Put(0, 0, CLASS_TANK, 5, 5);
    gEquipmentTable[CLASS_TANK].gunRange = 2;
    // In the same column, so exactly one hex, (5, 6), lies between the two and alone decides
    // whether the line is open.
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 7);  // straight south
    EXPECT_TRUE(CanAttack(a, b, 2, 1, 0, 0));
    Set(5, 6, TERRAIN_CITY);
    EXPECT_FALSE(IsLineOfFireOpen(5, 5, 5, 7, SIDE_AXIS));
    EXPECT_FALSE(CanAttack(a, b, 2, 1, 0, 0));
    // The third-last argument is 0 here, which means answering fire, so the city in between does
    // not matter.
    EXPECT_TRUE(CanAttack(a, b, 2, 0, 0, 0)) << "only opening fire needs the line";
    Set(5, 6, TERRAIN_CLEAR);
    Put(1, 1, CLASS_INFANTRY, 5, 6);
    EXPECT_FALSE(IsLineOfFireOpen(5, 5, 5, 7, SIDE_AXIS)) << "an enemy unit blocks";
    EXPECT_TRUE(IsLineOfFireOpen(5, 5, 5, 7, SIDE_ALLIED)) << "an own unit does not";

    // Two columns east on the same row: the two hexes between block only together.
    EXPECT_TRUE(IsLineOfFireOpen(4, 10, 6, 10, SIDE_AXIS));
    // HexNeighbour moves the coordinates it is given, so they are set back to the start before the
    // second direction is tried.
    u16 nx = 4, ny = 10;
    ASSERT_TRUE(HexNeighbour(DIR_NE, &nx, &ny));
    Set(nx, ny, TERRAIN_FOREST);
    EXPECT_TRUE(IsLineOfFireOpen(4, 10, 6, 10, SIDE_AXIS));
    nx = 4, ny = 10;
    ASSERT_TRUE(HexNeighbour(DIR_SE, &nx, &ny));
    Set(nx, ny, TERRAIN_MOUNTAIN);
    // Forest on one of the two hexes left the line open; with a mountain on the other as well, no
    // way past remains.
    EXPECT_FALSE(IsLineOfFireOpen(4, 10, 6, 10, SIDE_AXIS));
}

// ---- Combat values ----

struct ValueCase {
    const char* name;
    void (*arrange)(Unit* a, Unit* b);
    u8 surprised, close;
    // Expected attack and defence of the attacker (A) and of the defender (B) after the modifiers.
    i16 attA, defA, attB, defB;
};

class ValuesTest : public CombatTest, public ::testing::WithParamInterface<ValueCase> {};

// Each result is 6 plus the modifiers of the row. A defender in a ford gives the attacker +4 on
// both values, giving 10 and 10, and a road cancels it. Rain adds 3 to both defences. Each earlier
// attack takes 2 from the defence: two leave 6 - 4 = 2, and nine would give -12 but stop at 0. A
// range defence bonus of 4 counts half at range 1, so 6 + 2 = 8.
const ValueCase kValues[] = {
    {"plain", Nothing, 0, 0, 6, 6, 6, 6},
    {"levels", [](Unit* a, Unit* b) { a->level = 2; b->level = 1; }, 0, 0, 8, 8, 7, 7},
    {"close combat", Nothing, 0, 1, 6, 6, 6, 6},
    {"close combat against a tank", [](Unit*, Unit* b) { b->current = b->base = CLASS_TANK; }, 0, 1, 10, 6, 6, 6},
    {"defender in a ford", [](Unit*, Unit* b) { CombatTest::Set(b->x, b->y, TERRAIN_RIVER_FORD); }, 0, 0, 10, 10, 6, 6},
    {"ford with a road", [](Unit*, Unit* b) { CombatTest::Set(b->x, b->y, TERRAIN_RIVER_FORD); gGameMap.hexes[b->y][b->x].roads = 1; }, 0, 0, 6, 6, 6, 6},
    {"surprise", Nothing, 1, 0, 6, 6, 10, 10},
    {"rain", [](Unit*, Unit*) { gWeatherRules = 1; gWeather = 3; }, 0, 0, 6, 9, 6, 9},
    {"entrenched defender", [](Unit*, Unit* b) { b->entrenchment = 3; }, 0, 0, 6, 6, 6, 9},
    {"entrenched defender, engineers", [](Unit*, Unit* b) { b->entrenchment = 3; gEquipmentTable[CLASS_INFANTRY].flags = EQUIP_ENGINEER; }, 0, 0, 6, 6, 6, 6},
    {"attacker that moved loses its cover", [](Unit* a, Unit*) { a->entrenchment = 2; a->flags |= UNIT_MOVED; }, 0, 0, 6, 6, 6, 6},
    {"attacker that stood keeps it", [](Unit* a, Unit*) { a->entrenchment = 2; }, 0, 0, 6, 8, 6, 6},
    {"two earlier attacks", [](Unit*, Unit* b) { b->attacksReceived = 2; }, 0, 0, 6, 6, 6, 2},
    {"worn down to nothing", [](Unit*, Unit* b) { b->attacksReceived = 9; }, 0, 0, 6, 6, 6, 0},
    {"infantry against antitank", [](Unit*, Unit* b) { b->current = b->base = CLASS_ANTITANK; }, 0, 0, 6, 8, 6, 6},
    {"staunch defender", [](Unit*, Unit* b) { CombatTest::Lead(b, 1); }, 0, 0, 6, 6, 6, 10},
    {"range defence halved at range 1", [](Unit*, Unit* b) { gEquipmentTable[CLASS_ANTITANK].rangeDefenceBonus = 4; b->current = b->base = CLASS_ANTITANK; }, 0, 0, 6, 8, 6, 8},
};

TEST_P(ValuesTest, AddsTheModifiers) {
    const ValueCase& c = GetParam();
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    c.arrange(a, b);
    // arrange may have turned a ground unit into another kind or changed its terrain, so the map
    // is rebuilt and the records are taken only afterwards.
    RebuildUnitMap();
    Records(a, b);
    ASSERT_TRUE(ComputeCombatValues(0, 1, 1, c.surprised, c.close)) << c.name;
    EXPECT_EQ(V(gCombatants[0].attack), c.attA) << c.name;
    EXPECT_EQ(V(gCombatants[0].defence), c.defA) << c.name;
    EXPECT_EQ(V(gCombatants[1].attack), c.attB) << c.name;
    EXPECT_EQ(V(gCombatants[1].defence), c.defB) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Modifiers, ValuesTest, ::testing::ValuesIn(kValues), ByDescription());

TEST_F(CombatTest, NeighbouringLeaderLendsItsLevel) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    // The aide stands next to the attacker and two hexes from the defender. With ability 20 its
    // level 3 is added to the attacker's values, 6 + 3 = 9, while the defender keeps 6.
    Unit* aide = Put(0, 1, CLASS_RECON, 5, 4);
    aide->level = 3;
    Lead(aide, 20);
    Records(a, b);
    ASSERT_TRUE(ComputeCombatValues(0, 1, 1, 0, 0));
    EXPECT_EQ(V(gCombatants[0].attack), 9);
    EXPECT_EQ(V(gCombatants[0].defence), 9);
    EXPECT_EQ(V(gCombatants[1].attack), 6);
}

TEST_F(CombatTest, NeitherSideCanFire) {
    // Trucks are soft targets, so without a soft attack value neither can hurt the other, and
    // ComputeCombatValues reports that there is nothing to fight.
    gEquipmentTable[CLASS_TRUCK].softAttack = 0;
    Unit* a = Put(0, 0, CLASS_TRUCK, 5, 5);
    Unit* b = Put(1, 0, CLASS_TRUCK, 5, 6);
    Records(a, b);
    EXPECT_FALSE(ComputeCombatValues(0, 1, 1, 0, 0));
}

TEST_F(CombatTest, SurpriseComputesTheAmbusherWhenTheMoverCannotShoot) {
    gEquipmentTable[CLASS_TRUCK].softAttack = 0;
    Unit* mover = Put(0, 0, CLASS_TRUCK, 5, 5);
    Unit* ambusher = Put(1, 0, CLASS_INFANTRY, 5, 6);
    Records(mover, ambusher);
    // One side able to fire is enough for success. The mover gets attack 0, and the ambusher 6 + 4
    // for the surprise.
    ASSERT_TRUE(ComputeCombatValues(0, 1, 0, 1, 0));
    EXPECT_EQ(V(gCombatants[0].attack), 0);
    EXPECT_EQ(V(gCombatants[1].attack), 10);
    // And the ambush is fought: the mover takes fire.
    gSupplyRules = 1;
    Script(7);
    // The arguments after the two units are the range, here 0 as surprises allow, then surprise
    // and prediction; the last one marks an attack that came from a message and is not to be sent
    // on.
    ASSERT_TRUE(AttackUnit(mover, ambusher, 0, 1, 0, 0, 1));
    // Ammunition is spent under the supply rules alone, which is why they were switched on. A
    // count below the initial 10 is the proof that a unit fired.
    EXPECT_LT(V(ambusher->ammo), 10) << "the ambusher fired";
    EXPECT_EQ(V(ambusher->attacksReceived), 1);
}

// ---- Capture ----

TEST_F(CombatTest, CapturePaysForTheFirstCaptureOnly) {
    Unit* u = Put(0, 0, CLASS_INFANTRY, 3, 3);
    ScenarioHex& hex = gScenario.hexes[3][3];
    // The owner field holds the player number + 1, so 2 is player 1 and 0 no player. The supply
    // bit is shifted by the side, here to the allied one.
    hex.bits = (2u << SHEX_OWNER_SHIFT) | SHEX_VICTORY_ALLIED | (SHEX_SUPPLY << 1);
    gPrestige[0] = 100;
    ASSERT_TRUE(CaptureHex(u));
    // 100 + 160. A plain clear hex pays 40 in the next test; the victory and supply bits make up
    // the rest.
    EXPECT_EQ(gPrestige[0], 260);
    EXPECT_EQ((hex.bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT, 1u);
    EXPECT_EQ(V(gUndoState.hexCaptured), 1);
    EXPECT_EQ(V(gUndoState.prestigeGained), 160);
    EXPECT_FALSE(CaptureHex(u)) << "already ours";
    // Gives the hex back to player 1 but keeps its other bits. They must remember the first
    // payment, since the second capture succeeds and pays nothing.
    hex.bits = (hex.bits & ~SHEX_OWNER) | (2u << SHEX_OWNER_SHIFT);
    ASSERT_TRUE(CaptureHex(u));
    EXPECT_EQ(gPrestige[0], 260) << "retaken: nothing";
    EXPECT_EQ(V(gUndoState.prestigeGained), 0);
}

TEST_F(CombatTest, CapturePrizes) {
    struct Case {
        u16 terrain;
        u8 ability;
        i32 handicap;
        i16 prize;
    } cases[] = {
        {TERRAIN_CLEAR, 0, 100, 40},
        {TERRAIN_AIRFIELD, 0, 100, 40},
        {TERRAIN_PORT, 0, 100, 80},  // the port becomes a supply source
        {TERRAIN_CLEAR, 16, 100, 80},
        {TERRAIN_CLEAR, 0, 50, 20},
    };
    for (const Case& c : cases) {
        // Starting from 0 makes the balance after the capture equal to the prize.
        gPrestige[0] = 0;
        Set(3, 3, c.terrain);
        Unit* u = Put(0, 0, CLASS_RECON, 3, 3);
        // Clears the leader that an earlier case may have given, so that ability 16 doubles the
        // prize in its own case alone.
        u->leader = 0;
        if (c.ability) Lead(u, c.ability);
        gHandicap[0] = c.handicap;
        // Writes the whole word, not just the owner, so each case counts as a first capture. The
        // handicap is a percentage: 50 turns 40 into 20.
        gScenario.hexes[3][3].bits = 2u << SHEX_OWNER_SHIFT;
        ASSERT_TRUE(CaptureHex(u));
        EXPECT_EQ(gPrestige[0], c.prize) << c.terrain << " " << int(c.ability);
    }
}

TEST_F(CombatTest, OnlyGroundHoldersCaptureAndOwnersAreChecked) {
    for (u16 cls : {CLASS_TRUCK, CLASS_ARTILLERY, CLASS_FIGHTER}) {
        // Reset in each round, so a capture made by mistake in one round could not hide one in the
        // next behind "already ours".
        gScenario.hexes[3][3].bits = 2u << SHEX_OWNER_SHIFT;
        EXPECT_FALSE(CaptureHex(Put(0, 0, cls, 3, 3))) << cls;
    }
    Unit* u = Put(0, 0, CLASS_ANTITANK, 3, 3);
    // An owner field of 5..7 names no player: nothing is read past the player table.
    gScenario.hexes[3][3].bits = 6u << SHEX_OWNER_SHIFT;
    EXPECT_FALSE(CaptureHex(u));
    u->carrier = CLASS_AIRTRANS;
    u->current = CLASS_AIRTRANS;
    // The owner is a proper enemy again, so the carrier is left as the reason for refusing.
    gScenario.hexes[3][3].bits = 2u << SHEX_OWNER_SHIFT;
    EXPECT_FALSE(CaptureHex(u)) << "embarked";
}

// ---- Dice ----

TEST_F(CombatTest, DifferenceIsCompressedAboveFour) {
    // Predicted kills grow with the compressed difference: 5 and 6 count as 4, 7 and 8 as 5.
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    // Far more than the 100 dice can kill, so the limit at the unit's strength does not distort
    // the comparison.
    b->strength = 200;
    // Returns the predicted kills of 100 strength points at a given difference of attack and
    // defence. The values are written straight into the records, past ComputeCombatValues, and
    // Records runs anew each time to drop the losses of the previous call.
    auto predictedKills = [&](i16 diff) {
        Records(a, b);
        gCombatants[0].online = 100;
        gCombatants[0].attack = static_cast<i16>(10 + diff);
        gCombatants[1].defence = 10;
        RollCombatDice(0, 1, 1);
        return gCombatants[1].losses;
    };
    EXPECT_EQ(predictedKills(5), predictedKills(4));
    EXPECT_EQ(predictedKills(6), predictedKills(4));
    EXPECT_EQ(predictedKills(7), predictedKills(8));
    EXPECT_GT(predictedKills(7), predictedKills(6));
    EXPECT_GT(predictedKills(9), predictedKills(8));
    // Six faces of twenty are 30 percent, so 100 dice give 30. A prediction calculates this share
    // and rolls nothing, which makes exact comparison possible.
    EXPECT_EQ(predictedKills(0), 30) << "faces 15..20 of 20 kill";
}

TEST_F(CombatTest, NaturalOneNeverHitsNaturalTwentyAlwaysKills) {
    // A seed whose first ten faces hold a 1 and a 20.
    u32 seed = 1;
    std::vector<i32> faces;
    // Has no upper limit; it ends at the first seed whose ten faces contain both a 1 and a 20. The
    // search makes the test independent of any particular generator.
    for (;; ++seed) {
        faces = Faces(seed, 10);
        bool one = false, twenty = false;
        for (i32 f : faces) one |= f == 1, twenty |= f == 20;
        if (one && twenty) break;
    }
    // The faces can hold several of each, so the expected kills are counted instead of being
    // assumed to be one.
    int ones = 0, twenties = 0;
    for (i32 f : faces) ones += f == 1, twenties += f == 20;
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    b->strength = 50;
    Records(a, b);
    // Ten points online mean ten dice, the same number as were looked at in advance.
    gCombatants[0].online = 10;

    gCombatants[0].attack = 60;  // every face but a 1 would kill
    gCombatants[1].defence = 0;
    // Has to be the last call before the roll. A draw in between would shift the faces, and the
    // counts above would no longer fit.
    Script(seed);
    RollCombatDice(0, 1, 0);
    EXPECT_EQ(V(gCombatants[1].losses), 10 - ones);

    // Takes fresh copies of the units, so the kills of the first volley do not add to those of the
    // second.
    Records(a, b);
    gCombatants[0].online = 10;
    gCombatants[0].attack = 1;  // hopeless fire: only a 20 kills
    gCombatants[1].defence = 60;
    Script(seed);
    RollCombatDice(0, 1, 0);
    EXPECT_EQ(V(gCombatants[1].losses), twenties);
}

TEST_F(CombatTest, SuppressiveFireNeedsNineteenToKill) {
    Unit* art = Put(0, 0, CLASS_ARTILLERY, 5, 5);
    Unit* inf = Put(0, 1, CLASS_INFANTRY, 5, 4);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    b->strength = 200;
    auto kills = [&](Unit* a) {
        Records(a, b);
        gCombatants[0].online = 100;
        gCombatants[0].attack = 10;
        gCombatants[1].defence = 10;
        RollCombatDice(0, 1, 1);
        return gCombatants[1].losses;
    };
    EXPECT_EQ(kills(inf), 30);
    // Two faces of twenty are 10 percent of 100 dice, against 30 for the infantry with the same
    // attack and defence.
    EXPECT_EQ(kills(art), 10) << "only 19 and 20 kill";
}

TEST_F(CombatTest, LossesAreClamped) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    b->strength = 3;
    Records(a, b);
    // An attack of 40 from twenty points kills far more than three, so the result shows the limit.
    gCombatants[0].online = 20;
    gCombatants[0].attack = 40;
    RollCombatDice(0, 1, 1);
    EXPECT_EQ(V(gCombatants[1].losses), 3) << "kills stop at the strength";
    // Suppression never exceeds what is left after losses.
    gCombatants[1].losses = 1;
    // With strength 3 and one loss, 2 points remain. Suppression 9 is cut to those 2, so online
    // ends at 2 - 2 = 0 and not below zero.
    gCombatants[1].suppression = 9;
    ApplyCombatLosses(1, 1, 0);
    EXPECT_EQ(V(gCombatants[1].unit.strength), 2);
    EXPECT_EQ(V(gCombatants[1].online), 0);
}

// ---- Whole attacks ----

TEST_F(CombatTest, PredictionChangesNothingAndDrawsNoDie) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    b->current = kTruckBorne;  // infantry on its truck: a real fight would dismount it
    b->organic = kTruckBorne;
    b->entrenchment = 2;
    // The units from here on would join a real fight: a hidden gun within range of the defender,
    // and flak and a fighter beside the bomber. A prediction must neither reveal them nor spend
    // their ammunition.
    Put(1, 1, CLASS_ARTILLERY, 5, 8)->flags &= ~UNIT_SPOTTED;
    Put(1, 2, CLASS_SUB, 12, 12);
    Unit* bomber = Put(0, 1, CLASS_TAC_BOMBER, 12, 12);
    Put(1, 3, CLASS_FLAK, 12, 13);
    Put(1, 4, CLASS_FIGHTER, 12, 11);
    gSupplyRules = 1;
    gFogOfWar = 1;
    // Seeds, reads the next draws and seeds again, so that the final PeekDice gives the same list
    // only if nothing was drawn in between.
    Script(99);
    const std::vector<i32> expected = PeekDice();
    Script(99);
    const World before = World::Take();
    // The fifth argument set to 1 makes AttackUnit predict. The three calls cover an ordinary
    // attack, one on a submarine and a surprise.
    ASSERT_TRUE(AttackUnit(a, b, 1, 0, 1, 1, 0));
    EXPECT_TRUE(gPredictedEntrenched);
    ASSERT_TRUE(AttackUnit(bomber, GetUnit(1, 2), 0, 0, 1, 0, 0));  // submarine: no evasion roll
    ASSERT_TRUE(AttackUnit(a, b, 1, 1, 1, 0, 0));
    // Must come before the dice are peeked at or the units are used again, and covers all three
    // predictions at once.
    EXPECT_TRUE(World::Take() == before);
    EXPECT_EQ(PeekDice(), expected);
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(V(b->current), kTruckBorne);
}

TEST_F(CombatTest, PredictionLeavesItsResultsInTheRecords) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    // Twice the usual attack, 12 against 6, so that both sides lose something and the records
    // differ visibly from the units.
    gEquipmentTable[CLASS_INFANTRY].softAttack = 12;
    ASSERT_TRUE(AttackUnit(a, b, 1, 0, 1, 0, 0));
    EXPECT_LT(V(gCombatants[1].unit.strength), 10);
    EXPECT_LT(V(gCombatants[0].unit.strength), 10);
    EXPECT_EQ(V(gCombatants[0].value), 5);
    // The losses stand in gCombatants, which hold copies; the unit on the map keeps its full
    // strength.
    EXPECT_EQ(V(b->strength), 10);
}

TEST_F(CombatTest, RealAttackSendsItsSeedAndMessageCombatsSendNothing) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    b->current = kTruckBorne;
    b->organic = kTruckBorne;
    // Static because the tap is a plain function pointer: its lambda cannot capture, but it can
    // reach static variables.
    static std::vector<u8> body;
    gGameMessageTap = [](u8 id, i32 length, const u8* data) {
        gSent.push_back(id);
        if (id == MSG_ATTACK_UNIT) body.assign(data, data + length);
    };
    ASSERT_TRUE(AttackUnit(a, b, 1, 0, 0, 1, 0));
    // Counts the attack messages alone, since the dismount may send one of its own.
    ASSERT_EQ(std::count(gSent.begin(), gSent.end(), MSG_ATTACK_UNIT), 1);
    ASSERT_EQ(body.size(), 14u);
    u32 seed = 0;
    // The seed fills bytes 9 to 12 of the 14. memcpy is used because offset 9 is not aligned for a
    // u32. Another machine needs this seed to roll the same dice.
    std::memcpy(&seed, &body[9], 4);
    EXPECT_EQ(seed, gLastSeed);
    EXPECT_EQ(V(b->current), CLASS_INFANTRY) << "dismounted to fight";

    gSent.clear();
    // Lets the same unit attack a second time, which its mark from the first attack would forbid.
    a->flags &= ~UNIT_ATTACKED;
    Unit* c = Put(1, 1, CLASS_INFANTRY, 6, 5);
    c->current = kTruckBorne;
    c->organic = kTruckBorne;
    // Same call with the last argument at 1, as for an attack received in a message. Sending it on
    // would make machines echo each other's attacks.
    ASSERT_TRUE(AttackUnit(a, c, 1, 0, 0, 1, 1));
    EXPECT_TRUE(gSent.empty()) << "neither the attack nor the dismount is sent back";
    EXPECT_EQ(V(c->current), CLASS_INFANTRY);
}

TEST_F(CombatTest, AttacksFromOutsideAreChecked) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    Unit* friendOfA = Put(0, 1, CLASS_INFANTRY, 6, 5);
    // Taken before the refused calls and compared once state is back at UNIT_ON_MAP, so the test's
    // own change does not count as one.
    const World before = World::Take();
    EXPECT_FALSE(AttackUnit(a, friendOfA, 1, 0, 0, 0, 1));
    EXPECT_FALSE(AttackUnit(a, b, 3, 0, 0, 0, 1)) << "claimed range is not the distance";
    EXPECT_FALSE(AttackUnit(a, b, 0, 0, 0, 0, 1)) << "range 0 only for surprises";
    b->state = UNIT_IN_RESERVE;
    EXPECT_FALSE(AttackUnit(a, b, 1, 0, 0, 0, 1));
    b->state = UNIT_ON_MAP;
    EXPECT_TRUE(World::Take() == before);
    // The same check accepts what is in order: the true distance 1 without surprise, and 0 with
    // it.
    EXPECT_TRUE(IsAttackMessageValid(a, b, 1, 0));
    EXPECT_TRUE(IsAttackMessageValid(a, b, 0, 1));
}

TEST_F(CombatTest, SameSeedSameCombat) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    Put(1, 1, CLASS_ARTILLERY, 5, 8);
    b->entrenchment = 3;
    a->level = 1;
    const World start = World::Take();
    std::vector<World> results;
    for (int run = 0; run < 2; ++run) {
        // Restores the starting position in place, so the addresses of the units stay the same.
        // The unit map is derived from the units and has to be rebuilt after them.
        std::memcpy(gUnits, start.units, sizeof gUnits);
        std::memcpy(&gScenario, &start.scenario, sizeof gScenario);
        std::memcpy(gDossiers, start.dossiers, sizeof gDossiers);
        RebuildUnitMap();
        // Needed before seeding because a seed equal to the last one is ignored, and the second
        // round uses the same number again.
        ResetRandom();
        SeedRandom(4242);
        ASSERT_TRUE(AttackUnit(&gUnits[0][0], &gUnits[1][0], 1, 0, 0, 1, 1));
        results.push_back(World::Take());
        // The undo record is blanked in both results and so takes no part in the comparison.
        results.back().undo = {};
    }
    EXPECT_TRUE(results[0] == results[1]);
    // Guards against an empty success: two attacks that did nothing would be equal as well.
    EXPECT_FALSE(results[0] == start);
}

TEST_F(CombatTest, FireOrdersAndAmmunition) {
    gSupplyRules = 1;
    // The defender fires first in a surprise and its first volley can finish the attacker.
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    // One point of strength and an attack of 60 against it, so the defender's first volley is
    // bound to be enough unless each of its dice shows a 1.
    a->strength = 1;
    gEquipmentTable[CLASS_INFANTRY].softAttack = 60;
    Script(3);
    ASSERT_TRUE(AttackUnit(a, b, 1, 1, 0, 0, 1));
    EXPECT_EQ(V(a->state), UNIT_FREE) << "destroyed before it fired";
    // Its full strength shows that the attacker never got to fire.
    EXPECT_EQ(V(b->strength), 10);
    EXPECT_LT(V(b->ammo), 10) << "the defender fired";
    EXPECT_EQ(V(gDossiers[1].kills[3]), 1u);
    EXPECT_EQ(V(gDossiers[0].losses[3]), 1u);

    // Simultaneous fire: a side without an attack value spends nothing, one that fires
    // spends even when it hits nothing.
    gEquipmentTable[CLASS_INFANTRY].softAttack = 0;
    gEquipmentTable[CLASS_RECON].softAttack = 1;
    Unit* r = Put(0, 1, CLASS_RECON, 8, 8);
    Unit* t = Put(1, 1, CLASS_INFANTRY, 8, 9);
    // With defence 40 against an attack of 1, a kill needs a natural 20. The recon unit pays for
    // its shots either way, while the infantry, now without a soft attack, keeps its 10.
    gEquipmentTable[CLASS_INFANTRY].groundDefence = 40;
    Script(5);
    ASSERT_TRUE(AttackUnit(r, t, 1, 0, 0, 0, 1));
    EXPECT_LT(V(r->ammo), 10);
    EXPECT_EQ(V(t->ammo), 10);
    EXPECT_TRUE(r->flags & UNIT_ATTACKED);
}

TEST_F(CombatTest, LeaderFiresTwice) {
    Unit* a = Put(0, 0, CLASS_RECON, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    // More than the usual 10, so the target outlasts the first attack and there is something left
    // for the second.
    b->strength = 15;
    Lead(a, 32);
    // Makes the attacker the active unit with an undo on offer; the attack must withdraw it, as
    // dice once rolled may not be taken back.
    gActivePlayer = 0;
    gActiveUnit = 0;
    gUndoAvailable = 1;
    Script(11);
    ASSERT_TRUE(AttackUnit(a, b, 1, 0, 0, 0, 1));
    // With ability 32 the first attack sets UNIT_FIRED_ONCE in place of UNIT_ATTACKED, so
    // CanAttack still agrees. The second sets UNIT_ATTACKED and closes the turn's fire.
    EXPECT_TRUE(a->flags & UNIT_FIRED_ONCE);
    EXPECT_FALSE(a->flags & UNIT_ATTACKED);
    EXPECT_EQ(gUndoAvailable, 0);
    ASSERT_TRUE(CanAttack(a, b, 1, 1, 0, 0));
    ASSERT_TRUE(AttackUnit(a, b, 1, 0, 0, 0, 1));
    EXPECT_TRUE(a->flags & UNIT_ATTACKED);
    EXPECT_FALSE(CanAttack(a, b, 1, 1, 0, 0));
}

TEST_F(CombatTest, TankOverrunsAHelplessNeighbour) {
    gEquipmentTable[CLASS_TANK].softAttack = 80;
    // The tank is a hard target and other units are soft, so both values are set to 0 to leave the
    // truck without an answer. That is why the tank's strength must still be 10 at the end.
    gEquipmentTable[CLASS_TRUCK].softAttack = 0;
    gEquipmentTable[CLASS_TRUCK].hardAttack = 0;
    Unit* tank = Put(0, 0, CLASS_TANK, 5, 5);
    Unit* lorry = Put(1, 0, CLASS_TRUCK, 5, 6);
    lorry->strength = 2;
    ASSERT_TRUE(AttackUnit(tank, lorry, 1, 0, 0, 1, 0));
    EXPECT_EQ(V(lorry->state), UNIT_FREE);
    EXPECT_TRUE(tank->flags & UNIT_OVERRAN) << "it may move on";
    EXPECT_EQ(V(tank->strength), 10);
    EXPECT_GT(V(tank->experience), 0);
}

TEST_F(CombatTest, BeatenDefenderRetreatsAndEndsOnItsNewHex) {
    gSupplyRules = 1;
    Unit* a = Put(0, 0, CLASS_RECON, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    b->strength = 10;
    // Suppression equal to strength leaves 10 - 10 = 0 points online, so the retreat does not
    // depend on the dice.
    b->suppression = 10;  // nothing online: it gives way
    Script(21);
    ASSERT_TRUE(AttackUnit(a, b, 1, 0, 0, 0, 1));
    EXPECT_EQ(V(b->state), UNIT_ON_MAP);
    EXPECT_EQ(V(b->x), 5);
    EXPECT_EQ(V(b->y), 7) << "straight away from the attacker";
    // Looks the unit up by hex as well, because its coordinates and the unit map are separate and
    // both have to follow the retreat.
    EXPECT_EQ(GetStandingUnit(5, 7, 0), b);
    EXPECT_TRUE(a->flags & UNIT_ATTACKED);
    // The fight works on copies in the records that are written back to the units. A retreat or a
    // late copy must not undo the ammunition spent.
    EXPECT_LT(V(a->ammo), 10) << "the attacker's ammunition survives the copy-back";
}

TEST_F(CombatTest, CornereredDefenderSurrendersAndForts) {
    Unit* a = Put(0, 0, CLASS_RECON, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    b->suppression = 10;
    // Eight direction numbers are tried; HexNeighbour returns false for those without a neighbour.
    // Ocean goes on each neighbour except the attacker's own hex, which is barred by the unit on
    // it.
    for (u8 dir = 0; dir < 8; ++dir) {
        u16 x = 5, y = 6;
        if (HexNeighbour(dir, &x, &y) && !(x == 5 && y == 5)) Set(x, y, TERRAIN_OCEAN);
    }
    Script(21);
    ASSERT_TRUE(AttackUnit(a, b, 1, 0, 0, 0, 1));
    EXPECT_EQ(V(b->state), UNIT_FREE) << "no free hex behind it";

    // Clear land again, so the fort that follows has free hexes around it. It is lost all the
    // same, as it cannot move and so cannot retreat.
    Map(20, 20, TERRAIN_CLEAR);
    a->flags &= ~UNIT_ATTACKED;
    Unit* fort = Put(1, 1, CLASS_FORT, 6, 5);
    fort->suppression = 10;
    Script(22);
    ASSERT_TRUE(AttackUnit(a, fort, 1, 0, 0, 0, 1));
    EXPECT_EQ(V(fort->state), UNIT_FREE);
}

TEST_F(CombatTest, TheFirerOverItsTargetIsHiddenWhileItFires) {
    Unit* bomber = Put(0, 0, CLASS_TAC_BOMBER, 5, 5);
    Unit* below = Put(1, 0, CLASS_INFANTRY, 5, 5);
    Unit* beside = Put(1, 1, CLASS_INFANTRY, 5, 6);
    // Different object numbers, so the result tells which of the two units was meant.
    bomber->object = 3;
    below->object = 4;
    beside->object = 5;
    struct Case {
        const char* what;
        Unit* firing;
        Unit* target;
        // The object number of the firing unit when both share a hex, otherwise -1, which means
        // that nothing is hidden.
        i16 hidden;
    } cases[] = {
        {"the bomber over its target", bomber, below, 3},
        {"the target firing back", below, bomber, 4},
        {"units on two hexes", beside, bomber, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HiddenWhileFiring(c.firing, c.target), c.hidden);
    }
}

TEST_F(CombatTest, AirDefenderRetreatsOnlyWhereNoAircraftIs) {
    Unit* a = Put(0, 0, CLASS_FIGHTER, 5, 5);
    Unit* b = Put(1, 0, CLASS_TAC_BOMBER, 5, 6);
    // Stands straight behind the defender, on the hex a retreat would otherwise take first. It is
    // on the same side, so friendly aircraft bar the way too.
    Unit* other = Put(1, 1, CLASS_FIGHTER, 5, 7);
    Put(1, 2, CLASS_INFANTRY, 6, 6);  // ground troops do not bar an aircraft
    (void)other;
    u16 x = 0, y = 0;
    Script(1);
    ASSERT_TRUE(FindRetreatHex(b, a, &x, &y));
    EXPECT_FALSE(x == 5 && y == 7);
    // The last argument 1 asks for the air layer. Ground and air units are kept apart, so infantry
    // on the chosen hex would be no obstacle.
    EXPECT_EQ(GetStandingUnit(static_cast<i16>(x), static_cast<i16>(y), 1), nullptr);
}

// ---- Support fire ----

TEST_F(CombatTest, FighterInterceptsAttackingBomber) {
    gSupplyRules = 1;
    Unit* bomber = Put(0, 0, CLASS_TAC_BOMBER, 5, 5);
    // On the bomber's own hex, since aircraft attack ground units at range 0.
    Unit* target = Put(1, 0, CLASS_INFANTRY, 5, 5);
    Unit* first = Put(1, 1, CLASS_FIGHTER, 5, 4);   // north: first in direction order
    Unit* second = Put(1, 2, CLASS_FIGHTER, 5, 6);  // south
    Records(bomber, target);
    Script(8);
    // Works on the records 0 and 1, with the last argument 0 for a real fight. It returns true
    // when a fighter took part.
    ASSERT_TRUE(FighterInterceptSupport(0, 1, 0));
    EXPECT_TRUE(first->flags & UNIT_FIRED_OUT_OF_TURN);
    EXPECT_LT(V(first->ammo), 10);
    // One fighter answers per call. The other keeps its ammunition, although it is just as near.
    EXPECT_EQ(V(second->ammo), 10);
    // Once it fired it stays out; the second fighter takes its place.
    Records(bomber, target);
    ASSERT_TRUE(FighterInterceptSupport(0, 1, 0));
    EXPECT_TRUE(second->flags & UNIT_FIRED_OUT_OF_TURN);

    // A tireless fighter intercepts again and again.
    first->flags &= ~UNIT_FIRED_OUT_OF_TURN;
    // Ability 7 keeps UNIT_FIRED_OUT_OF_TURN from being set. The flag left by the first
    // interception is cleared by hand beforehand, as the leader would not remove it.
    Lead(first, 7);
    Records(bomber, target);
    ASSERT_TRUE(FighterInterceptSupport(0, 1, 0));
    Records(bomber, target);
    ASSERT_TRUE(FighterInterceptSupport(0, 1, 0));
    EXPECT_FALSE(first->flags & UNIT_FIRED_OUT_OF_TURN);
}

TEST_F(CombatTest, FlakHitsAdjacentAircraftAndAirDefenceReachesFurther) {
    gSupplyRules = 1;
    // Strong enough against the bomber's defence of 6 that ten dice are nearly certain to cost it
    // strength.
    gEquipmentTable[CLASS_FLAK].airAttack = 30;
    Unit* bomber = Put(0, 0, CLASS_TAC_BOMBER, 5, 5);
    Unit* target = Put(1, 0, CLASS_INFANTRY, 5, 5);
    Unit* flak = Put(1, 1, CLASS_FLAK, 5, 6);
    Unit* farFlak = Put(1, 2, CLASS_FLAK, 5, 8);
    Records(bomber, target);
    Script(12);
    ASSERT_TRUE(AirDefenseSupportFire(0, 1, 0));
    EXPECT_LT(V(flak->ammo), 10);
    EXPECT_EQ(V(farFlak->ammo), 10) << "flak reaches adjacent aircraft only";
    EXPECT_LT(V(gCombatants[0].unit.strength), 10) << "flak fire hits aircraft";

    Unit* ad = Put(1, 3, CLASS_AIR_DEFENSE, 5, 8);
    Records(bomber, target);
    // Air defence has a gun range of 3, which just covers the distance from (5, 8) to the bomber
    // at (5, 5).
    ASSERT_TRUE(AirDefenseSupportFire(0, 1, 0));
    EXPECT_LT(V(ad->ammo), 10) << "three hexes away";
    // Not an aircraft on its own hex.
    Unit* overAd = Put(0, 1, CLASS_TAC_BOMBER, 5, 8);
    // It has fired once already, so the comparison is with its present ammunition and not with 10.
    const u8 before = ad->ammo;
    flak->state = UNIT_FREE;
    Records(overAd, ad);
    AirDefenseSupportFire(0, 1, 0);
    EXPECT_EQ(V(ad->ammo), before);
}

TEST_F(CombatTest, OvercastHalvesAirDefenceAfterItIsFoundToFire) {
    gSupplyRules = 1;
    gWeatherRules = 1;
    gWeather = 1;  // overcast
    Unit* bomber = Put(0, 0, CLASS_TAC_BOMBER, 5, 5);
    Unit* target = Put(1, 0, CLASS_INFANTRY, 5, 5);
    Unit* flak = Put(1, 1, CLASS_FLAK, 5, 6);
    // Halving one point in whole numbers gives 0. The order matters: whether the flak fires is
    // settled with the full strength, and the halving comes afterwards.
    flak->strength = 1;
    Records(bomber, target);
    Script(12);
    const std::vector<i32> dice = PeekDice();
    Script(12);
    EXPECT_TRUE(AirDefenseSupportFire(0, 1, 0)) << "one strength point still fires";
    EXPECT_LT(V(flak->ammo), 10) << "and spends its ammunition";
    EXPECT_EQ(V(gCombatants[0].unit.strength), 10) << "with no point left to roll";
    // The same draws as straight after seeding, so no die was rolled for the volley that had no
    // points.
    EXPECT_EQ(PeekDice(), dice);
}

TEST_F(CombatTest, ArtillerySupportsAndHalvesFromAfar) {
    gSupplyRules = 1;
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    // Three hexes from the attacker, within its gun range, and two from the unit it supports.
    Unit* gun = Put(1, 1, CLASS_ARTILLERY, 5, 8);
    gun->flags &= ~UNIT_SPOTTED;
    gFogOfWar = 1;
    Records(a, b);
    // The third argument asks for a prediction. Showing the effect of an unseen gun would give its
    // presence away to the player.
    EXPECT_FALSE(ArtillerySupportFire(0, 1, 1, 0)) << "hidden guns stay out of predictions";
    gOverrun = 1;
    Records(a, b);
    EXPECT_TRUE(ArtillerySupportFire(0, 1, 1, 0)) << "but join the overrun prediction";
    gOverrun = 0;
    // Record 2 belongs to the supporting unit, next to 0 and 1 for the pair. Half of 10 is 5.
    EXPECT_EQ(V(gCombatants[2].online), 5) << "two hexes from the defender: half strength";
    EXPECT_EQ(V(gun->ammo), 10);
    Records(a, b);
    Script(13);
    // In the real fight the gun spends ammunition and is revealed. Both marks have to be set, the
    // flag on the unit and the bit of the enemy side on its hex.
    ASSERT_TRUE(ArtillerySupportFire(0, 1, 0, 0));
    EXPECT_LT(V(gun->ammo), 10);
    EXPECT_TRUE(gun->flags & UNIT_SPOTTED);
    EXPECT_TRUE(gScenario.hexes[8][5].bits & (SHEX_SPOTTED << SIDE_AXIS));
}

TEST_F(CombatTest, SupportUnitThatCannotFireStaysSilent) {
    gSupplyRules = 1;
    gFogOfWar = 1;
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    Unit* gun = Put(1, 1, CLASS_ARTILLERY, 5, 8);
    // A gun that used its fire in its own turn has none left for support. It must then not be
    // revealed either, or a shot that never came would betray it.
    gun->flags = (gun->flags & ~UNIT_SPOTTED) | UNIT_ATTACKED;  // fired in its own turn
    Records(a, b);
    Script(14);
    EXPECT_FALSE(ArtillerySupportFire(0, 1, 0, 0));
    EXPECT_EQ(V(gun->ammo), 10);
    EXPECT_FALSE(gun->flags & UNIT_SPOTTED);
    EXPECT_EQ(gScenario.hexes[8][5].bits & (SHEX_SPOTTED << SIDE_AXIS), 0u);
}

TEST_F(CombatTest, RuggedDefenceChance) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    b->entrenchment = 5;
    Records(a, b);
    // The chance is 5 percent per level of entrenchment. A prediction does not roll: 25 percent
    // counts as no, while 50 percent further down counts as yes.
    EXPECT_FALSE(CheckRuggedDefense(0, 1, 1, 1)) << "25 percent";
    // The d100 decides a real fight: a roll of 25 or less.
    int rugged = 0;
    // At 25 percent about 100 of 400 are expected, and the limits 60 and 140 leave wide room. The
    // seeds are fixed, so a given generator yields the same count in each run.
    for (u32 seed = 1; seed <= 400; ++seed) {
        Script(seed);
        rugged += CheckRuggedDefense(0, 1, 1, 0);
    }
    EXPECT_GT(rugged, 60);
    EXPECT_LT(rugged, 140);
    b->entrenchment = 10;
    Records(a, b);
    EXPECT_TRUE(CheckRuggedDefense(0, 1, 1, 1)) << "50 percent";
    b->entrenchment = 0;
    Records(a, b);
    EXPECT_FALSE(CheckRuggedDefense(0, 1, 1, 1));
}

TEST_F(CombatTest, SubmarineEvadesOnlyInRealUnsurprisedAttacks) {
    Unit* d = Put(0, 0, CLASS_DESTROYER, 5, 5);
    Unit* sub = Put(1, 0, CLASS_SUB, 5, 6);
    Records(d, sub);
    int evaded = 0;
    // Half of 200 attempts should succeed, about 100. With the last argument set to 1, none of the
    // fifty seeds below may let the submarine escape.
    for (u32 seed = 1; seed <= 200; ++seed) {
        Script(seed);
        evaded += CheckSubmarineEvasion(0, 1, 0);
    }
    EXPECT_GT(evaded, 70);
    EXPECT_LT(evaded, 130);
    for (u32 seed = 1; seed <= 50; ++seed) {
        Script(seed);
        EXPECT_FALSE(CheckSubmarineEvasion(0, 1, 1));
    }
}

// ---- Initiative ----

TEST_F(CombatTest, InitiativeCapsByTerrain) {
    // The position in the list is the terrain number, so the order must follow the terrain
    // constants.
    const u8 expected[18] = {99, 1, 99, 3, 3, 5, 1, 99, 2, 99, 99, 3, 5, 99, 99, 99, 3, 0};
    for (u16 t = 0; t < 18; ++t) {
        Set(2, 2, t);
        EXPECT_EQ(GetTerrainInitiativeCap(2, 2), expected[t]) << t;
    }
}

TEST_F(CombatTest, InitiativeInACityAndItsBonus) {
    Unit* a = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 6);
    // Well above the city's cap of 1. Both units stand in a city, so the cap levels them and the
    // attacker's level decides.
    gEquipmentTable[CLASS_INFANTRY].initiative = 9;
    Set(5, 5, TERRAIN_CITY);
    Set(5, 6, TERRAIN_CITY);
    a->level = 3;  // +2
    Records(a, b);
    ASSERT_TRUE(ComputeCombatValues(0, 1, 1, 0, 0));
    // ResolveInitiative changes the order only where a rule calls for it, so the variable needs
    // its starting value before each call.
    u8 order = FIRE_TOGETHER;
    ResolveInitiative(1, 0, 1, 0, &order);
    EXPECT_EQ(V(gCombatants[0].initiative), 3) << "capped at 1, then the level";
    EXPECT_EQ(V(gCombatants[1].initiative), 1);
    // 9 is the basic 6 plus level 3; the initiative bonus comes on top and is written into the
    // record, so ComputeCombatValues has to run first.
    EXPECT_EQ(V(gCombatants[0].attack), 9 + 2) << "the winner's bonus";
    EXPECT_EQ(V(gCombatants[0].defence), 9 + 4);
    EXPECT_EQ(order, FIRE_TOGETHER);

    // No bonus when attack + 4 cannot beat the defence.
    gEquipmentTable[CLASS_INFANTRY].groundDefence = 30;
    // Takes new records, which also removes the bonus of the first round. 9 + 4 = 13 stays below
    // the defence of 30, so the attack remains at 9.
    Records(a, b);
    ASSERT_TRUE(ComputeCombatValues(0, 1, 1, 0, 0));
    ResolveInitiative(1, 0, 1, 0, &order);
    EXPECT_EQ(V(gCombatants[0].attack), 9);

    // A first-strike leader turns a won initiative into first fire.
    gEquipmentTable[CLASS_INFANTRY].groundDefence = 6;
    Lead(a, 12);
    Records(a, b);
    ASSERT_TRUE(ComputeCombatValues(0, 1, 1, 0, 0));
    // Set back so that the first-strike ability, number 12, is what changes it.
    order = FIRE_TOGETHER;
    ResolveInitiative(1, 0, 1, 0, &order);
    EXPECT_EQ(order, FIRE_ATTACKER_FIRST);
}

TEST_F(CombatTest, SubmarinesAndFlakFixTheOrder) {
    Unit* bomber = Put(0, 0, CLASS_TAC_BOMBER, 5, 5);
    Unit* flak = Put(1, 0, CLASS_FLAK, 5, 5);
    Records(bomber, flak);
    u8 order = FIRE_TOGETHER;
    ResolveInitiative(0, 0, 1, 0, &order);
    // Flak fires first at an aircraft over it whatever the initiative values are; the 99 lies
    // above anything equipment or levels give in these tests.
    EXPECT_EQ(order, FIRE_DEFENDER_FIRST);
    EXPECT_EQ(V(gCombatants[1].initiative), 99);
}

TEST_F(CombatTest, LevelBomberBurnsSupplies) {
    gSupplyRules = 1;
    Unit* bomber = Put(0, 0, CLASS_LVL_BOMBER, 5, 5);
    Unit* b = Put(1, 0, CLASS_INFANTRY, 5, 5);
    gEquipmentTable[CLASS_LVL_BOMBER].bomberSize = 50;
    b->fuel = 50;
    b->ammo = 10;
    Records(bomber, b);
    // Changes the defender's copy in the record and leaves the unit itself alone. That is why
    // Records can restore full fuel for the second call.
    BombSupplies(0, 1, 0, 0);
    // v = 50 x 10 / 10 = 50, percent 50: fuel -25, ammunition -5; suppression 5.
    EXPECT_EQ(V(gCombatants[1].unit.fuel), 25);
    EXPECT_EQ(V(gCombatants[1].unit.ammo), 5);
    EXPECT_EQ(V(gCombatants[1].suppression), 5);
    Records(bomber, b);
    // The last argument marks the prediction: the same suppression of 5, but fuel untouched.
    BombSupplies(0, 1, 0, 1);
    EXPECT_EQ(V(gCombatants[1].unit.fuel), 50) << "a prediction only pins";
    EXPECT_EQ(V(gCombatants[1].suppression), 5);
}

TEST_F(CombatTest, ReactionFireAtAMovingUnit) {
    Unit* mover = Put(0, 0, CLASS_INFANTRY, 5, 5);
    Unit* watcher = Put(1, 0, CLASS_INFANTRY, 5, 6);
    Unit* idle = Put(1, 1, CLASS_INFANTRY, 6, 5);
    // Ability 31 lets a unit fire at an enemy that moves past. The second infantry is as near but
    // has no such leader and must stay idle.
    Lead(watcher, 31);
    Script(17);
    static std::vector<std::vector<u8>> attacks;
    // The list is static for the tap's sake and would keep messages if the test ran twice in one
    // process.
    attacks.clear();
    gGameMessageTap = [](u8 id, i32 length, const u8* data) {
        if (id == MSG_ATTACK_UNIT) attacks.emplace_back(data, data + length);
    };
    const World start = World::Take();
    FireOnMovingUnit(mover);
    EXPECT_TRUE(watcher->flags & UNIT_FIRED_OUT_OF_TURN);
    EXPECT_FALSE(idle->flags & UNIT_FIRED_OUT_OF_TURN);
    // As in the ambush test above, the count rises for the unit that opened fire.
    EXPECT_EQ(V(watcher->attacksReceived), 1);
    const World before = World::Take();
    FireOnMovingUnit(mover);
    // UNIT_FIRED_OUT_OF_TURN keeps the watcher from a second shot, so the second call neither
    // alters the game nor adds a message.
    EXPECT_TRUE(World::Take() == before) << "once per turn";

    // The other machines and the replay learn of it from the attack message alone: the
    // watcher must not fire or support again there either.
    ASSERT_EQ(attacks.size(), 1u);
    // Plays the receiving machine: the units go back to their state before the shot, and the
    // message is all it has. The pointers stay valid because the array is overwritten in place.
    std::memcpy(gUnits, start.units, sizeof gUnits);
    RebuildUnitMap();
    ASSERT_TRUE(ApplyGameMessage(MSG_ATTACK_UNIT, static_cast<i32>(attacks[0].size()), attacks[0].data(), 0));
    EXPECT_TRUE(watcher->flags & UNIT_FIRED_OUT_OF_TURN) << "the message tells the reaction fire";
    EXPECT_FALSE(idle->flags & UNIT_FIRED_OUT_OF_TURN);
    // Compares the whole watcher with its state after the original shot. Losses and ammunition
    // agree only if the message's seed brings the same dice.
    EXPECT_EQ(std::memcmp(&gUnits[1][0], &before.units[1][0], sizeof(Unit)), 0)
        << "the watcher as it is here";
}

}  // namespace
