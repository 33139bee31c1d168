// The army editor's list logic and the unit editor's steps, on a small world made in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "WorldFixture.h"
#include "editors/Editunit.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "world/Strings.h"

namespace {

// The numbers index the equipment table from 1. kEquipment is the table's size and so also the
// first number past its end, which the refusal tests use.
enum : u16 { RIFLES = 1, LORRY = 2, PANZER = 3, GUNS = 4, HALFTRACK = 5, kEquipment = 6 };
constexpr u8 kGermany = 7, kItaly = 11;

// Gives each test the same small world: five kinds of equipment, a 10 x 8 map, two opposing
// players and an empty army list. Player 0 is the one most tests edit, while player 1 shows that
// the other side is left alone.
class ArmyEdit : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(o));
        // Message boxes get a scripted answer, so a test that provokes one does not wait for a
        // user.
        platform::SetScriptedMessageBoxAnswer(0);
        gNumEquipment = kEquipment;
        Make(RIFLES, "Rifles", CLASS_INFANTRY, 3, 0, 4);
        Make(LORRY, "Lorry", CLASS_TRUCK, 2, 50, 0);
        Make(PANZER, "Panzer", CLASS_TANK, 0, 40, 8);
        Make(GUNS, "Field guns", CLASS_ARTILLERY, 4, 0, 6);
        Make(HALFTRACK, "Halftrack", CLASS_TRUCK, 1, 45, 0);
        // The map size sets the limits for arrival hexes: x up to 9 and y up to 7.
        Map(10, 8, 0);
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
        gScenario.players[0].country[0] = kGermany;
        gScenario.players[1].country[0] = 3;
        RebuildArmyList();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: strings, platform, then the base fixture.
        FreeAllStrings();
        platform::ShutdownPlatform();
        WorldTest::TearDown();
    }

    // Uses one number for both the record and its name string, so GetUnitName finds the text
    // passed here. A failed ASSERT_TRUE returns from this helper only, not from SetUp.
    static void Make(u16 id, const char* name, u8 cls, u8 mode, u8 fuel, u8 ammo) {
        EquipmentRecord& e = Equip(id, cls, 0, mode, 3);
        e.flags |= 1;
        e.name = id;
        e.maxFuel = fuel;
        e.maxAmmo = ammo;
        AddEquipCountry(e, kGermany);
        ASSERT_TRUE(SetString(STR_EQUIPMENT, id, name));
    }

    // What the player's two list boxes show after a refill.
    static std::vector<std::string>& Lines(u8 aux) {
        // Static because the callback in Refill captures nothing and has no other place to put its
        // lines. The contents outlive a test, so Refill clears them first.
        static std::vector<std::string> lines[2];
        return lines[aux];
    }
    static void Refill(i16 player) {
        Lines(0).clear();
        Lines(1).clear();
        FillArmyLines(player, [](u8 aux, const char* text) { Lines(aux).push_back(text); });
    }
    // The names on the lines of a list box as its entries say, without a refill.
    static std::vector<std::string> Listed(i16 player, u8 aux) {
        // Goes from line to slot to name, one lookup per line. A line that maps to no unit shows
        // up as "?" instead of being dropped, so a gap in the list makes the comparison fail.
        std::vector<std::string> out;
        for (i32 line = 0; line < ArmyLineCount(player, aux); ++line) {
            const i16 slot = ArmyUnitAtLine(player, aux, line);
            out.push_back(slot < 0 ? "?" : GetUnitName(&gUnits[player][slot]));
        }
        return out;
    }
    // Adds to player 0 with strength 10 and level 0, and returns the new unit's slot or -1.
    static i16 Add(u16 equipment, u8 aux = 0) {
        return ArmyAddUnit(0, static_cast<i16>(equipment), aux, 10, 0);
    }
};

using Names = std::vector<std::string>;

TEST_F(ArmyEdit, AddedUnitsTakeTheNextLineOfTheirListAndReadBackAfterARefill) {
    ASSERT_EQ(Add(RIFLES), 0);
    ASSERT_EQ(Add(LORRY, 1), 1);
    ASSERT_EQ(Add(PANZER), 2);
    ASSERT_EQ(ArmyAddUnit(0, GUNS, 0, 7, 3), 3);
    EXPECT_EQ(Listed(0, 0), (Names{"Rifles", "Panzer", "Field guns"}));
    EXPECT_EQ(Listed(0, 1), (Names{"Lorry"}));
    const Unit& guns = gUnits[0][3];
    EXPECT_EQ(+guns.fullStrength, 7);
    EXPECT_EQ(+guns.strength, 10);  // the strength itself stays 10 until the scenario loads
    EXPECT_EQ(+guns.level, 3);
    // Experience follows from the level at 100 points each, so level 3 gives 300.
    EXPECT_EQ(+guns.experience, 300);
    EXPECT_TRUE(gUnits[0][1].flags & UNIT_AUXILIARY);

    Refill(0);
    EXPECT_EQ(Lines(0), (Names{"Rifles", "Panzer", "Field guns"}));
    EXPECT_EQ(Lines(1), (Names{"Lorry"}));
    EXPECT_EQ(Listed(0, 0), Lines(0));
    EXPECT_EQ(ArmyLineOfUnit(0, 2), 1);
}

TEST_F(ArmyEdit, TheFirstUnitOfAPlayerInSlotZeroGetsTheTypedStrengthAndLevel) {
    // 0 is a valid slot and the result of a successful call; only a negative result means failure.
    ASSERT_EQ(ArmyAddUnit(0, PANZER, 0, 4, 2), 0);
    EXPECT_EQ(+gUnits[0][0].fullStrength, 4);
    EXPECT_EQ(+gUnits[0][0].level, 2);
    EXPECT_EQ(ArmyUnitAtLine(0, 0, 0), 0);
}

TEST_F(ArmyEdit, AFailedCreationLeavesNoLineAndNoEntry) {
    for (int i = 0; i < kMaxUnits; ++i) ASSERT_EQ(Add(RIFLES), i);
    // The count is compared with its value just before the call, so boxes shown earlier do not
    // matter.
    const int boxes = platform::MessageBoxCount();
    EXPECT_EQ(Add(PANZER), -1);
    EXPECT_EQ(platform::MessageBoxCount(), boxes + 1);
    EXPECT_STREQ(platform::LastMessageBoxText(), "too many units for 0 \n");
    EXPECT_EQ(ArmyLineCount(0, 0), kMaxUnits);
    // Lines count from 0, so kMaxUnits is the first line after the full list.
    EXPECT_EQ(ArmyUnitAtLine(0, 0, kMaxUnits), -1);
    // Equipment that is not in the table makes nothing either.
    EXPECT_EQ(ArmyAddUnit(1, 0, 0, 10, 0), -1);
    // Player 1 has no units yet, so a full army cannot be the reason for this refusal.
    EXPECT_EQ(ArmyAddUnit(1, kEquipment, 0, 10, 0), -1);
    EXPECT_EQ(ArmyLineCount(1, 0), 0);
}

TEST_F(ArmyEdit, DeletingRemovesTheUnitOnThatLineAndClosesUpTheList) {
    struct Case {
        i32 line;
        Names left;
    };
    const Case cases[] = {
        {0, {"Panzer", "Field guns", "Lorry"}},
        {1, {"Rifles", "Field guns", "Lorry"}},
        {3, {"Rifles", "Panzer", "Field guns"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The list refers to units by slot, so it is rebuilt once the units of the previous case
        // are gone.
        ClearUnits(0);
        RebuildArmyList();
        // The order of creation gives the lines: Rifles 0, Panzer 1, Field guns 2, Lorry 3. The
        // cases thus delete the first, a middle and the last line.
        for (u16 id : {RIFLES, PANZER, GUNS, LORRY}) ASSERT_GE(Add(id), 0);
        ASSERT_GE(Add(HALFTRACK, 1), 0);  // the other list stays as it was
        // Read before the deletion, because afterwards the line belongs to the unit that moved up.
        const i16 victim = ArmyUnitAtLine(0, 0, c.line);
        gActivePlayer = 0;
        // The victim is made the active unit, so the deletion has to reset gActiveUnit and not
        // leave it pointing at a free slot.
        gActiveUnit = victim;
        ASSERT_TRUE(ArmyDeleteLine(0, 0, c.line));
        EXPECT_EQ(+gUnits[0][victim].state, UNIT_FREE);
        EXPECT_EQ(gActiveUnit, -1);
        EXPECT_EQ(Listed(0, 0), c.left);
        EXPECT_EQ(Listed(0, 1), (Names{"Halftrack"}));
        Refill(0);
        EXPECT_EQ(Lines(0), c.left);
    }
}

TEST_F(ArmyEdit, DeletingALineNoEntryHoldsTouchesNoUnit) {
    ASSERT_EQ(Add(RIFLES), 0);  // slot 0
    EXPECT_FALSE(ArmyDeleteLine(0, 0, 1));
    EXPECT_FALSE(ArmyDeleteLine(0, 1, 0));  // the auxiliary list is empty
    EXPECT_FALSE(ArmyDeleteLine(0, 0, -1));
    // The value that stands for having no position is not a line either, so it must not match an
    // entry without one.
    EXPECT_FALSE(ArmyDeleteLine(0, 0, kNoListPosition));
    EXPECT_EQ(+gUnits[0][0].state, UNIT_IN_RESERVE);
    // Empty entries never stand for slot 0.
    EXPECT_EQ(ArmyUnitAtLine(1, 0, 0), -1);
    EXPECT_EQ(ArmyLineOfUnit(1, 0), -1);
}

TEST_F(ArmyEdit, DeleteArmyDestroysEveryUnitOfThePlayerAndEmptiesBothLists) {
    for (u16 id : {RIFLES, PANZER}) ASSERT_GE(Add(id), 0);
    ASSERT_GE(Add(LORRY, 1), 0);
    ASSERT_GE(ArmyAddUnit(1, GUNS, 0, 10, 0), 0);
    ArmyDeleteAll(0);
    // Start at 9 so that the sum can be 0 only if CountPlayerUnits writes both.
    u16 core = 9, aux = 9;
    CountPlayerUnits(0, &core, &aux);
    EXPECT_EQ(core + aux, 0);
    EXPECT_EQ(ArmyLineCount(0, 0), 0);
    EXPECT_EQ(ArmyLineCount(0, 1), 0);
    EXPECT_EQ(Listed(1, 0), (Names{"Field guns"}));
    Refill(0);
    EXPECT_TRUE(Lines(0).empty());
    EXPECT_TRUE(Lines(1).empty());
}

TEST_F(ArmyEdit, RenamingGivesAScenarioStringNameAndCutsItTo19Characters) {
    const i16 slot = Add(RIFLES);
    Unit& u = gUnits[0][slot];
    u.flags |= UNIT_CUSTOM_NAME;  // a campaign's own name gives way to the typed one
    ASSERT_TRUE(ArmyRenameUnit(&u, "Grenadier Regiment 194 North"));
    EXPECT_STREQ(GetUnitName(&u), "Grenadier Regiment ");  // 19 characters
    // Both flags are masked together, which proves in one comparison that the scenario flag is set
    // and the custom one is gone.
    EXPECT_EQ(u.flags & (UNIT_SCENARIO_NAME | UNIT_CUSTOM_NAME), UNIT_SCENARIO_NAME);
    Refill(0);
    EXPECT_EQ(Lines(0), (Names{"Grenadier Regiment "}));
    EXPECT_FALSE(ArmyRenameUnit(&u, ""));
}

TEST_F(ArmyEdit, ARenameWithNoFreeScenarioStringChangesNothing) {
    const i16 slot = Add(PANZER);
    // Uses up all the scenario strings, so neither rename can find a place for its text. The flags
    // must then stay clear too, or the unit would claim a name it does not have.
    for (int i = 0; i < kStringSlots; ++i) ASSERT_TRUE(SetString(STR_SCENARIO, i, "taken"));
    Unit& u = gUnits[0][slot];
    EXPECT_FALSE(ArmyRenameUnit(&u, "Kampfgruppe"));
    EXPECT_FALSE(UnitEditRename(&u, "Kampfgruppe"));
    EXPECT_STREQ(GetUnitName(&u), "Panzer");
    EXPECT_EQ(u.flags & (UNIT_SCENARIO_NAME | UNIT_CUSTOM_NAME), 0u);
}

TEST_F(ArmyEdit, TransportOnAndOffShowsInTheLine) {
    const i16 slot = Add(RIFLES);
    Unit& u = gUnits[0][slot];
    ASSERT_TRUE(CanHaveOrganicTransport(0, slot));
    EXPECT_FALSE(CanHaveOrganicTransport(0, Add(PANZER)));
    SetUnitTransport(&u, LORRY);
    Refill(0);
    EXPECT_EQ(Lines(0)[0], "Rifles [Lorry]");
    // Taken off while the unit rides it: the unit stands on its own feet again.
    u.current = LORRY;
    SetUnitTransport(&u, 0);
    // `current` is what the unit moves as. Left at LORRY, it would name a transport the unit no
    // longer has.
    EXPECT_EQ(+u.current, RIFLES);
    Refill(0);
    EXPECT_EQ(Lines(0)[0], "Rifles");
}

TEST_F(ArmyEdit, ReplacingTheEquipment) {
    struct Case {
        u16 from, organic, to;
        u32 flags;
        const char* name;
        u16 organicAfter;
    };
    const Case cases[] = {
        {RIFLES, LORRY, GUNS, 0, "Field guns", LORRY},              // guns keep their tractor
        {RIFLES, LORRY, PANZER, 0, "Panzer", 0},                    // a tank has no organic transport
        {PANZER, 0, RIFLES, UNIT_SCENARIO_NAME, "Kampfgruppe", 0},  // a given name stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const i16 slot = Add(c.from);
        ASSERT_GE(slot, 0);
        Unit& u = gUnits[0][slot];
        u.organic = c.organic;
        // Low values make the refill visible. After the change fuel is the new maximum and
        // ammunition twice the maximum, for instance 2 * 6 = 12 for the guns.
        u.fuel = u.ammo = 1;
        if (c.flags) {
            ASSERT_TRUE(ArmyRenameUnit(&u, "Kampfgruppe"));
        }
        ASSERT_TRUE(ReplaceUnitEquipment(&u, static_cast<i16>(c.to)));
        EXPECT_EQ(+u.base, c.to);
        EXPECT_EQ(+u.current, c.to);
        EXPECT_STREQ(GetUnitName(&u), c.name);
        EXPECT_EQ(+u.fuel, gEquipmentTable[c.to].maxFuel);
        EXPECT_EQ(+u.ammo, 2 * gEquipmentTable[c.to].maxAmmo);
        EXPECT_EQ(+u.organic, c.organicAfter);
    }
    // The unit from the first case is still in slot 0, so only the equipment number, 0 or one past
    // the table, can be refused.
    EXPECT_FALSE(ReplaceUnitEquipment(&gUnits[0][0], 0));
    EXPECT_FALSE(ReplaceUnitEquipment(&gUnits[0][0], kEquipment));
}

TEST_F(ArmyEdit, EditedValuesAreCheckedAgainstTheirRanges) {
    struct Case {
        // The values are full strength, level, arrival, x and y. The cases mark the limits:
        // strength 1 to 10, level 0 to 5, arrival 0 to 255 and, with an arrival other than 0, a
        // hex on the 10 x 8 map.
        ArmyUnitFields f;
        bool ok;
    };
    const Case cases[] = {
        {{10, 0, 0, 0, 0}, true},   {{1, 5, 255, 9, 7}, true},
        {{0, 0, 0, 0, 0}, false},   {{11, 0, 0, 0, 0}, false},
        {{10, -1, 0, 0, 0}, false}, {{10, 6, 0, 0, 0}, false},
        {{10, 0, -1, 0, 0}, false}, {{10, 0, 256, 0, 0}, false},
        {{10, 0, 0, 99, 99}, true},  // no arrival: the hex is not read
        {{10, 0, 3, 10, 0}, false}, {{10, 0, 3, 0, 8}, false},
        {{10, 0, 3, -1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f.fullStrength << " " << c.f.level << " " << c.f.arrival << " "
                                        << c.f.x << "," << c.f.y);
        // A null result means that the fields are in order.
        EXPECT_EQ(ArmyFieldsFault(c.f) == nullptr, c.ok);
    }
    const i16 slot = Add(RIFLES);
    Unit& u = gUnits[0][slot];
    ApplyArmyFields(&u, {6, 4, 3, 9, 7});
    EXPECT_EQ(+u.fullStrength, 6);
    EXPECT_EQ(+u.level, 4);
    EXPECT_EQ(+u.experience, 400);
    EXPECT_EQ(+u.arrival, 3);
    EXPECT_EQ(+u.x, 9);
    EXPECT_EQ(+u.y, 7);
    ApplyArmyFields(&u, {11, 0, 0, 0, 0});  // refused whole
    // Level 0 and arrival 0 were valid in that call; the strength of 11 alone keeps all five
    // fields from being stored.
    EXPECT_EQ(+u.fullStrength, 6);
    EXPECT_EQ(+u.level, 4);
    const ArmyUnitFields shown = ArmyFieldsOf(&u);
    EXPECT_EQ(+shown.x, 9);
    ApplyArmyFields(&u, {6, 4, 0, 0, 0});
    EXPECT_EQ(+ArmyFieldsOf(&u).x, 0);  // present at the start: no hex shown
}

TEST_F(ArmyEdit, CreateUnitGivesTheNationAndAnArmyListEntryOnlyWithAPosition) {
    EquipmentRecord& italian = gEquipmentTable[GUNS];
    std::memset(italian.countries, 0, sizeof italian.countries);
    AddEquipCountry(italian, kItaly);
    // Position -1 creates the unit without a line. The second CreateUnit call below passes
    // position 4 and list 1 and is found there, although no lines come before it.
    const i16 guns = CreateUnit(0, GUNS, -1, 0);
    ASSERT_GE(guns, 0);
    EXPECT_EQ(+gUnits[0][guns].nation, kItaly);
    EXPECT_EQ(ArmyLineOfUnit(0, guns), -1);
    // Equipment that names no country serves the player's first one.
    std::memset(italian.countries, 0, sizeof italian.countries);
    const i16 other = CreateUnit(0, GUNS, 4, 1);
    ASSERT_GE(other, 0);
    EXPECT_EQ(+gUnits[0][other].nation, kGermany);
    EXPECT_EQ(ArmyUnitAtLine(0, 1, 4), other);
}

// ---- The unit editor ----

TEST_F(ArmyEdit, TheUnitEditorStepsWrapAsTheButtonsShow) {
    struct Step {
        u8 (*step)(u8);
        u8 from, to;
    };
    // The steps differ at the bottom: NextUnitLevel wraps from 5 to 1, while PreviousUnitLevel
    // still reaches 0 before it wraps to 5, and NextDefaultLevel goes from 5 to 0. Strength runs
    // from 1 to 10, and a stored 0 steps back to 10.
    const Step steps[] = {
        {NextUnitLevel, 4, 5},        {NextUnitLevel, 5, 1},         {PreviousUnitLevel, 1, 0},
        {PreviousUnitLevel, 0, 5},    {NextDefaultLevel, 5, 0},      {NextDefaultLevel, 0, 1},
        {NextUnitStrength, 9, 10},    {NextUnitStrength, 10, 1},     {PreviousUnitStrength, 1, 10},
        {PreviousUnitStrength, 2, 1}, {PreviousUnitStrength, 0, 10},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.step(s.from), s.to) << int(s.from);
    }
}

TEST_F(ArmyEdit, ThePlayersDefaultsOverwriteEveryUnitOfThatPlayer) {
    // One unit in each list, with strengths and levels that differ from the defaults set below, so
    // both lists must be covered for the test to pass.
    const i16 a = ArmyAddUnit(0, RIFLES, 0, 3, 1), b = ArmyAddUnit(0, PANZER, 1, 8, 4);
    const i16 other = ArmyAddUnit(1, GUNS, 0, 5, 2);
    SetDefaultExperience(0, 3);
    SetDefaultStrength(0, 7);
    EXPECT_EQ(+gScenario.players[0].defaultExperience, 3);
    EXPECT_EQ(+gScenario.players[0].defaultStrength, 7);
    for (i16 slot : {a, b}) {
        const Unit& u = gUnits[0][slot];
        EXPECT_EQ(+u.level, 3);
        EXPECT_EQ(+u.experience, 300);
        // The current strength changes along with the full strength, whereas ArmyAddUnit leaves it
        // at 10.
        EXPECT_EQ(+u.strength, 7);
        EXPECT_EQ(+u.fullStrength, 7);
    }
    EXPECT_EQ(+gUnits[1][other].level, 2);
    EXPECT_EQ(+gUnits[1][other].fullStrength, 5);
}

TEST_F(ArmyEdit, RenamingInTheUnitEditorKeepsOneScenarioStringPerUnit) {
    const i16 slot = Add(RIFLES);
    Unit& u = gUnits[0][slot];
    u.flags |= UNIT_CUSTOM_NAME;
    ASSERT_TRUE(UnitEditRename(&u, "Sturmbataillon 5 of the guard"));
    // One character more than ArmyRenameUnit keeps.
    EXPECT_STREQ(GetUnitName(&u), "Sturmbataillon 5 of ");  // 20 characters
    EXPECT_EQ(u.flags & (UNIT_SCENARIO_NAME | UNIT_CUSTOM_NAME), UNIT_SCENARIO_NAME);
    const u16 first = u.name;
    ASSERT_TRUE(UnitEditRename(&u, "Second name"));
    // The second rename writes into the string the unit already has. Taking a new one each time
    // would use up the limited scenario strings.
    EXPECT_EQ(+u.name, first);
    EXPECT_STREQ(GetUnitName(&u), "Second name");
    EXPECT_FALSE(UnitEditRename(&u, ""));
    EXPECT_STREQ(GetUnitName(&u), "Second name");
}

}  // namespace
