/*
 * Checks how unit records are allocated, completed, named, counted, cleared and brought onto the
 * map as reinforcements. Most tests build units through a helper that goes the way of a loader:
 * take a slot, fill the raw fields, then let InitUnit derive the rest. Arrival tests put units in
 * reserve with a due turn, set gTurn, call ArriveReinforcements and read both the units and the
 * arrival list of the player. All of this works on global tables, so the game state is reset
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Map.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

// Equipment of the fixture: 7 infantry (Germany, Italy), 8 truck, 9 fighter, 12 sea
// transport (Germany), 13 sea transport (USA).
class UnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        // One past the highest id used, 13. The refusal test relies on 14 being the first id out
        // of range.
        gNumEquipment = 14;
        Equip(7, CLASS_INFANTRY, 0, {13, 8}, "Rifles");
        Equip(8, CLASS_TRUCK, 0, {8}, "Lorry");
        Equip(9, CLASS_FIGHTER, 1, {8}, "Fighter");
        Equip(12, CLASS_SEA_TRANS, 0, {8}, "Steamer");
        Equip(13, CLASS_SEA_TRANS, 0, {10}, "Liberty");
        gGameMap.width = 10;
        gGameMap.height = 10;
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 1);
        gTurn = 1;
    }
    // The tables are global, so units left here would otherwise show up in later tests of the same
    // program.
    void TearDown() override { ResetGameState(); }
    static void Equip(u16 id, u8 cls, u8 medium, std::initializer_list<int> countries,
                      const char* name) {
        EquipmentRecord& e = gEquipmentTable[id];
        e.eqClass = cls;
        e.medium = medium;
        // Name indexes start at 107, clear of index 5, which the name test fills with its own
        // strings.
        e.name = static_cast<u16>(id + 100);
        // The move allowance equals the id, so a unit's moves tell which equipment they were taken
        // from: 12 means the German sea transport.
        e.maxMove = static_cast<u8>(id);
        for (int c : countries) AddEquipCountry(e, c);
        SetString(STR_EQUIPMENT, id + 100, name);
    }
    // A record copied into a fresh slot, as loaders do, then completed.
    static Unit* Add(u8 player, u16 base, u16 x, u16 y, u8 state = UNIT_ON_MAP, u8 arrival = 0) {
        // A full table or a bad player gives slot -1, for which GetUnit returns null, so the
        // helper returns null before touching a record.
        const i16 slot = AllocUnitSlot(player);
        Unit* u = GetUnit(player, slot);
        if (!u) return nullptr;
        u->base = base;
        u->x = x;
        u->y = y;
        u->state = state;
        u->arrival = arrival;
        // The cleared record holds 0, which is a usable object index. The value -1 says that the
        // unit has no map object yet.
        u->object = -1;
        return InitUnit(player, slot, 0) ? u : nullptr;
    }
};

// The table has 4 players with 100 slots each, so 3 and 99 are the last valid indexes, and
// negative ones are refused as well.
TEST_F(UnitTest, LookupsAndSlotsStayInsideTheTable) {
    EXPECT_EQ(GetUnit(0, 0), &gUnits[0][0]);
    EXPECT_EQ(GetUnit(3, 99), &gUnits[3][99]);
    EXPECT_EQ(GetUnit(4, 0), nullptr);
    EXPECT_EQ(GetUnit(0, 100), nullptr);
    EXPECT_EQ(GetUnit(0, -1), nullptr);
    EXPECT_EQ(AllocUnitSlot(-1), -1);
    EXPECT_EQ(AllocUnitSlot(4), -1);
    EXPECT_EQ(AllocUnitSlotAt(4, 0), -1);

    // The free slot is filled with junk so that bytes surviving the allocation would show in the
    // comparison with a zeroed unit.
    std::memset(&gUnits[2][0], 0xAB, sizeof(Unit));
    gUnits[2][0].state = UNIT_FREE;
    gUnits[2][1].state = UNIT_ON_MAP;
    ASSERT_EQ(AllocUnitSlot(2), 0);
    const Unit zero{};
    EXPECT_EQ(std::memcmp(&gUnits[2][0], &zero, sizeof zero), 0);  // all 65 bytes cleared
    // Slot 0 is now taken and slot 1 was taken before. A request for a used or impossible slot
    // therefore falls through to slot 2.
    gUnits[2][0].state = UNIT_IN_RESERVE;
    gUnits[2][5].name = 77;
    EXPECT_EQ(AllocUnitSlotAt(2, 5), 5);
    EXPECT_EQ(V(gUnits[2][5].name), 77);  // a kept slot is left for the caller
    EXPECT_EQ(AllocUnitSlotAt(2, 1), 2);  // used: the first free slot
    EXPECT_EQ(AllocUnitSlotAt(2, 250), 2);
    // With all 100 slots taken, even a request for a particular slot fails instead of replacing a
    // unit.
    for (Unit& u : gUnits[2]) u.state = UNIT_IN_RESERVE;
    EXPECT_EQ(AllocUnitSlot(2), -1);
    EXPECT_EQ(AllocUnitSlotAt(2, 3), -1);
}

// The third argument of InitUnit decides what is kept. With 0, current equipment and strength are
// worked out afresh; with 1, the values already in the record stay.
TEST_F(UnitTest, InitUnitCompletesTheRecord) {
    Unit* u = GetUnit(1, 4);
    u->base = 7;
    u->carrier = 12;
    u->state = UNIT_ON_MAP;
    u->x = 3;
    u->y = 3;
    u->object = -1;
    ASSERT_TRUE(InitUnit(1, 4, 0));
    EXPECT_EQ(V(u->current), 12);  // stored embarked
    // The record gave no full strength, so both values come out as the default of 10.
    EXPECT_EQ(u->strength, 10);
    EXPECT_EQ(u->fullStrength, 10);
    EXPECT_EQ(u->player, 1);
    EXPECT_EQ(V(u->index), 4);
    EXPECT_EQ(u->side, SIDE_ALLIED);
    EXPECT_EQ(u->nation, COUNTRY_GERMANY);  // the carrier's lowest country
    // Named for its own equipment, not for the steamer that carries it.
    EXPECT_EQ(V(u->name), V(gEquipmentTable[7].name));
    EXPECT_STRNE(GetUnitName(u), "Steamer");
    EXPECT_STREQ(GetUnitEquipName(u), "Steamer");
    ASSERT_GE(u->object, 0);
    EXPECT_EQ(gMapObjects[u->object].player, 1);
    EXPECT_EQ(gMapObjects[u->object].unit, 4);
    EXPECT_EQ(u->state, UNIT_ON_MAP);

    // Kept current equipment, a set strength and a custom name stay; a later arrival waits.
    Unit* w = GetUnit(0, 0);
    w->base = 7;
    w->organic = 8;
    w->current = 8;
    w->fullStrength = 12;
    w->strength = 5;
    w->flags = UNIT_CUSTOM_NAME;
    w->name = 3;
    w->arrival = 4;
    w->state = UNIT_ON_MAP;
    w->object = -1;
    // Arrival turn 4 lies after turn 1, so the unit goes to the reserve although its record said
    // it was on the map. Strength 5 stays below the full 12 because values are kept.
    ASSERT_TRUE(InitUnit(0, 0, 1));
    EXPECT_EQ(V(w->current), 8);
    EXPECT_EQ(w->strength, 5);
    EXPECT_EQ(V(w->name), 3);
    EXPECT_EQ(w->state, UNIT_IN_RESERVE);
    // The same record is completed again without keeping: strength goes from 5 to the full 12 and
    // current equipment from the lorry, 8, back to the base, 7.
    w->object = -1;
    ASSERT_TRUE(InitUnit(0, 0, 0));
    EXPECT_EQ(w->strength, 12);
    EXPECT_EQ(V(w->current), 7);
    EXPECT_EQ(w->nation, COUNTRY_GERMANY);
}

TEST_F(UnitTest, InitUnitRefusesBadIndexesAndAFullObjectTable) {
    // Each row has one bad value: base 0 or 14, organic 500, carrier 14, player 4 or slot 100.
    // Organic and carrier may be 0, which means none, while the base may not.
    struct Case {
        u16 base, organic, carrier;
        i16 player, slot;
    } cases[] = {
        {0, 0, 0, 0, 0},  {14, 0, 0, 0, 0}, {7, 500, 0, 0, 0},
        {7, 0, 14, 0, 0}, {7, 0, 0, 4, 0},  {7, 0, 0, 0, 100},
    };
    for (const Case& c : cases) {
        Unit* u = GetUnit(0, 0);
        // A refusal frees the slot, so the record is rebuilt for each case.
        std::memset(u, 0, sizeof *u);
        u->base = c.base;
        u->organic = c.organic;
        u->carrier = c.carrier;
        u->state = UNIT_IN_RESERVE;
        EXPECT_FALSE(InitUnit(c.player, c.slot, 0)) << c.base << " " << c.organic;
        // For player 4 or slot 100 the call does not address the record filled here, so its state
        // says nothing about the refusal.
        if (c.player == 0 && c.slot == 0) {
            EXPECT_EQ(u->state, UNIT_FREE);
        }
    }
    // The last two cases leave this slot in reserve. It is freed so that the final count of 0
    // speaks only for the failed Add.
    gUnits[0][0].state = UNIT_FREE;
    // With no object left, a unit for the map cannot be completed. The player sees one message and
    // the slot is given back, so no half-made unit stays in the table.
    for (MapObject& o : gMapObjects) o.flags = OBJ_IN_USE;
    const int boxes = platform::MessageBoxCount();
    EXPECT_EQ(Add(0, 7, 3, 3), nullptr);
    EXPECT_EQ(platform::MessageBoxCount(), boxes + 1);
    EXPECT_STREQ(platform::LastMessageBoxText(), "too many objects on map \n");
    EXPECT_EQ(CountAllUnits(), 0);
}

TEST_F(UnitTest, NamesComeFromTheirTables) {
    // All three tables hold a string at index 5, so only the flags decide which one is returned.
    // With both flags set, the custom name wins.
    SetString(STR_CUSTOM_UNIT, 5, "Custom");
    SetString(STR_SCENARIO, 5, "Scenario");
    SetString(STR_EQUIPMENT, 5, "Equipment");
    struct Case {
        u32 flags;
        const char* name;
    } cases[] = {{0, "Equipment"},
                 {UNIT_CUSTOM_NAME, "Custom"},
                 {UNIT_SCENARIO_NAME, "Scenario"},
                 {UNIT_CUSTOM_NAME | UNIT_SCENARIO_NAME, "Custom"}};
    for (const Case& c : cases) {
        Unit u{};
        u.flags = c.flags;
        u.name = 5;
        EXPECT_STREQ(GetUnitName(&u), c.name) << c.flags;
    }
    Unit u{};
    // No string exists at this index, and the result is null rather than an empty text. Callers
    // must be ready for that.
    u.name = 999;
    EXPECT_EQ(GetUnitName(&u), nullptr);
    EXPECT_EQ(GetUnitName(nullptr), nullptr);
    // The current equipment is compared with the slots: 8 matches the organic one, so the unit is
    // riding its lorry. Its class still comes from the base, infantry.
    u.base = 7;
    u.organic = 8;
    u.current = 8;
    EXPECT_STREQ(GetUnitEquipName(&u), "Lorry");
    EXPECT_STREQ(GetEquipSlotName(&u, EQUIP_SLOT_BASE), "Rifles");
    EXPECT_STREQ(GetEquipSlotName(&u, EQUIP_SLOT_ORGANIC), "Lorry");
    EXPECT_EQ(GetEquipSlotName(&u, EQUIP_SLOT_CARRIER), nullptr);  // empty
    EXPECT_EQ(GetEquipSlotName(&u, 3), nullptr);
    EXPECT_EQ(GetUnitEquipSlot(&u), EQUIP_SLOT_ORGANIC);
    EXPECT_EQ(GetUnitClass(&u), CLASS_INFANTRY);
    // Equipment 9 is in none of the three slots, which gives EQUIP_SLOT_NONE.
    u.current = 9;
    EXPECT_EQ(GetUnitEquipSlot(&u), EQUIP_SLOT_NONE);
    // An id beyond the table gives no class, no name and no record.
    u.base = 600;
    u.current = 600;
    EXPECT_EQ(GetUnitClass(&u), CLASS_NONE);
    EXPECT_EQ(GetUnitEquipName(&u), nullptr);
    EXPECT_EQ(UnitEquipment(&u), nullptr);
}

TEST_F(UnitTest, PlayersAndCounts) {
    // Set before SetPlayer to show that the call fills in presence, side and stance but leaves the
    // computer flag alone.
    gPlayers[2].computer = 1;
    ASSERT_TRUE(SetPlayer(2, SIDE_AXIS, 1));
    EXPECT_EQ(gPlayers[2].present, 1);
    EXPECT_EQ(gPlayers[2].computer, 1);
    EXPECT_EQ(gPlayers[2].stance, 1);
    EXPECT_FALSE(SetPlayer(4, 0, 0));
    EXPECT_FALSE(SetPlayer(-1, 0, 0));

    ASSERT_NE(Add(0, 7, 2, 2), nullptr);
    Unit* aux = Add(0, 7, 3, 3);
    aux->flags |= UNIT_AUXILIARY;
    ASSERT_NE(Add(0, 7, 0, 0, UNIT_IN_RESERVE), nullptr);
    ASSERT_NE(Add(1, 7, 4, 4), nullptr);
    ASSERT_NE(Add(2, 9, 5, 5), nullptr);
    ASSERT_NE(Add(3, 7, 6, 6), nullptr);  // player 3 takes no part
    // The junk start values show that the counts are overwritten, not added to, and are set to
    // zero for a player who does not exist.
    u16 core = 9, auxiliary = 9;
    CountPlayerUnits(0, &core, &auxiliary);
    // Reserve units count here: slots 0 and 2 are core, slot 1 is auxiliary.
    EXPECT_EQ(core, 2);
    EXPECT_EQ(auxiliary, 1);
    CountPlayerUnits(7, &core, &auxiliary);
    EXPECT_EQ(core + auxiliary, 0);
    // Only units on the map count: two of player 0 and the fighter of player 2. The reserve unit
    // is left out.
    EXPECT_EQ(CountSideUnitsOnMap(SIDE_AXIS), 3);
    EXPECT_EQ(CountSideUnitsOnMap(SIDE_ALLIED), 1);
    EXPECT_EQ(CountAllUnits(), 6);
    EXPECT_TRUE(IsSameUnit(GetUnit(0, 1), aux));
    // Both units have slot number 1, but under different players, so the slot alone does not
    // identify a unit.
    EXPECT_FALSE(IsSameUnit(GetUnit(1, 1), aux));
    EXPECT_FALSE(IsSameUnit(aux, nullptr));

    // Human core units stay in reserve; auxiliaries and the computer's units go.
    gActivePlayer = 0;
    gActiveUnit = 0;
    ClearUnits(1);
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_EQ(GetUnit(0, 0)->state, UNIT_IN_RESERVE);
    EXPECT_EQ(GetUnit(0, 1)->state, UNIT_FREE);
    EXPECT_EQ(GetUnit(1, 0)->state, UNIT_IN_RESERVE);
    EXPECT_EQ(GetUnit(2, 0)->state, UNIT_FREE);
    // With 0 nothing is kept, not even the human core units.
    ClearUnits(0);
    EXPECT_EQ(CountAllUnits(), 0);
}

TEST_F(UnitTest, ReinforcementsArriveOnOrBesideTheirHex) {
    // Units are due when their arrival turn is 3 or earlier. The one from turn 2 is overdue and
    // still comes; the one for turn 4 waits.
    gTurn = 3;
    gGameMode = MODE_MAP;
    Unit* here = Add(0, 7, 5, 5, UNIT_IN_RESERVE, 3);
    Unit* later = Add(0, 7, 2, 2, UNIT_IN_RESERVE, 4);
    Unit* blocker = Add(1, 7, 6, 6);  // on the second arrival's own hex
    Unit* beside = Add(0, 7, 6, 6, UNIT_IN_RESERVE, 2);
    ASSERT_TRUE(here && later && blocker && beside);
    ArriveReinforcements(0);
    EXPECT_EQ(gGameMode, 4);
    EXPECT_EQ(here->state, UNIT_ON_MAP);
    EXPECT_EQ(V(here->x), 5);
    EXPECT_EQ(V(here->y), 5);
    EXPECT_EQ(later->state, UNIT_IN_RESERVE);
    EXPECT_EQ(beside->state, UNIT_ON_MAP);
    EXPECT_EQ(V(beside->x), 6);
    EXPECT_EQ(V(beside->y), 5);  // north, the first neighbour
    // (6, 6) lies south-east of the centre (5, 5): the unit looks north-west.
    EXPECT_EQ(V(beside->facing), 10);
    const ArrivalList& list = gArrivedReinforcements[0];
    EXPECT_EQ(list.arrived, 2);
    EXPECT_EQ(V(list.units[0]), here->index);
    EXPECT_EQ(V(list.units[1]), beside->index);
    // The list holds slot numbers and ends with 0xFFFF after the last arrival.
    EXPECT_EQ(V(list.units[2]), 0xFFFF);
    ArriveReinforcements(4);  // no such player: nothing happens
}

TEST_F(UnitTest, AReinforcementWithEveryHexTakenWaitsForRoom) {
    gTurn = 2;
    Unit* waiting = Add(0, 7, 4, 4, UNIT_IN_RESERVE, 2);
    // The unit's own hex and its six neighbours, clockwise from the north. Slots are given out in
    // this order, so the blocker on (5, 4) gets slot 3, which is freed below.
    static const u16 taken[][2] = {{4, 4}, {4, 3}, {5, 3}, {5, 4}, {4, 5}, {3, 4}, {3, 3}};
    for (const auto& h : taken) ASSERT_NE(Add(1, 7, h[0], h[1]), nullptr);
    // An air unit above does not block a ground unit.
    Add(1, 9, 4, 4);
    ArriveReinforcements(0);
    EXPECT_EQ(waiting->state, UNIT_IN_RESERVE);
    EXPECT_EQ(gArrivedReinforcements[0].arrived, 0);
    gUnits[1][3].state = UNIT_FREE;  // (5, 4) clears
    // The arrival turn, 2, has passed, but the unit is still due and takes the one hex that is now
    // free.
    gTurn = 3;
    ArriveReinforcements(0);
    EXPECT_EQ(waiting->state, UNIT_ON_MAP);
    EXPECT_EQ(V(waiting->x), 5);
    EXPECT_EQ(V(waiting->y), 4);
    EXPECT_EQ(gArrivedReinforcements[0].arrived, 1);
}

TEST_F(UnitTest, GroundUnitsArrivingAtSeaEmbarkOnTheirSidesTransport) {
    gTurn = 2;
    gActivePlayer = -1;  // arrivals run between turns
    // Hexes are indexed by row and then column; equal coordinates hide the order here.
    gGameMap.hexes[3][3].terrain = TERRAIN_OCEAN;
    gGameMap.hexes[6][6].terrain = TERRAIN_OCEAN;
    gEquipmentTable[7].transportable = 1;  // only units that can be carried stand at sea
    Unit* axis = Add(0, 7, 3, 3, UNIT_IN_RESERVE, 2);
    Unit* allied = Add(1, 7, 6, 6, UNIT_IN_RESERVE, 2);
    // Set after Add because InitUnit fills in the nation from the equipment.
    allied->nation = 23;  // no transport of its own: the allied main nation's
    ArriveReinforcements(0);
    ArriveReinforcements(1);
    EXPECT_EQ(V(axis->carrier), 12);
    EXPECT_EQ(V(axis->current), 12);
    // Moves come from the transport's allowance of 12, not from the infantry's 7.
    EXPECT_EQ(axis->moves, 12);
    EXPECT_EQ(GetUnitEquipSlot(axis), EQUIP_SLOT_CARRIER);
    EXPECT_EQ(V(allied->carrier), 13);
    EXPECT_EQ(V(allied->current), 13);
}

TEST_F(UnitTest, EveryArrivalIsPlacedAndTheFirstTenListed) {
    gTurn = 5;
    // The arrivals stand in columns 1 to 12, which the usual map of 10 columns would not hold.
    gGameMap.width = 20;
    gGameMap.height = 20;
    for (u16 i = 0; i < 12; ++i) ASSERT_NE(Add(2, 7, static_cast<u16>(1 + i), 8, UNIT_IN_RESERVE, 5), nullptr);
    SetPlayer(2, SIDE_AXIS, 0);
    ArriveReinforcements(2);
    EXPECT_EQ(CountSideUnitsOnMap(SIDE_AXIS), 12);
    const ArrivalList& list = gArrivedReinforcements[2];
    // All twelve units reach the map, but the list stops at its size and holds slots 0 to 9. It is
    // a record for display, not a count of the units placed.
    EXPECT_EQ(list.arrived, kArrivalListSize);
    for (int i = 0; i < kArrivalListSize; ++i) EXPECT_EQ(V(list.units[i]), i);
}

TEST_F(UnitTest, AirLayerAndApplicationIdentity) {
    ToggleAirLayer();
    EXPECT_EQ(gAirLayer, 1);
    ToggleAirLayer();
    EXPECT_EQ(gAirLayer, 0);
    InitAppGuid();
    ASSERT_NE(gAppGuidPtr, nullptr);
    EXPECT_NE(gAppGuidPtr->data1, 0u);
}

}  // namespace
