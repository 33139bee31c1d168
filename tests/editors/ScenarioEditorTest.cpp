/*
 * Drives the scenario editor's functions on the global scenario, over a small clear map that the
 * fixture sets up with default values. Edits go in through hex setters, the hex clipboard or whole
 * forms, and are read back from the scenario record and the string table. A hex holds just the
 * number of its name's slot, and several hexes may share one, so many checks follow when a slot is
 * reused, freed or renumbered. Refused input is checked by comparing the state before and after.
 * The last test takes an edited scenario through save, clear and load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "WorldFixture.h"
#include "editors/Editor.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Loadmap.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

enum : u16 { EQ_RIFLES = 1, EQ_TANK = 2, EQ_COUNT = 3 };

// The grid is stored by rows, so y is the first index.
u32 Bits(int x, int y) { return gScenario.hexes[y][x].bits; }
u16 Name(int x, int y) { return gScenario.hexes[y][x].name; }
// Slots count from 0, while a hex stores the slot plus one and keeps 0 for no name. The text of a
// hex's name is therefore at Name(x, y) - 1.
std::string Text(int slot) {
    const char* t = GetString(STR_SCENARIO, slot);
    return t ? t : "<null>";
}
std::string HexName(int x, int y) {
    const char* t = GetHexName(static_cast<i16>(x), static_cast<i16>(y));
    return t ? t : "<none>";
}

// The order of the setup matters: the base fixture comes first, the scenario is cleared before the
// defaults are filled in, and it is marked as saved last, so that the setup does not count as an
// unsaved edit. The clipboard is a global too and is emptied at both ends.
class ScenarioEditorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
        for (u16 id = 0; id < EQ_COUNT; ++id) {
            gEquipmentTable[id].eqClass = id == EQ_TANK ? CLASS_TANK : CLASS_INFANTRY;
            gEquipmentTable[id].name = id;
            gEquipmentTable[id].flags = EQUIP_IN_USE;
            AddEquipCountry(gEquipmentTable[id], COUNTRY_GERMANY);
        }
        gNumEquipment = EQ_COUNT;
        Map(20, 15, TERRAIN_CLEAR);
        ClearScenario();
        SetDefaultScenario();
        gHexClipboard = ScenarioHex{};
        gHexClipboardValid = 0;
        MarkScenarioSaved();
    }
    void TearDown() override {
        ClearLoadedWorld();
        gHexClipboard = ScenarioHex{};
        gHexClipboardValid = 0;
        WorldTest::TearDown();
    }
    std::string ScenarioPath(const char* name) { return dir.file(std::string("userscen/") + name); }
    TempDir dir;
};

// ---- Hex setters and names ----

TEST_F(ScenarioEditorTest, EachSetterWritesTheHexAndTheClipboard) {
    struct Case {
        const char* what;
        void (*set)();
        u32 bits;
    };
    // Victory bits are moved up by 17, so 1 | 32 sets bits 17 and 22. Supply and deploy take a
    // player from 0 to 3 and set one bit, here 10 and 29. Owner is a number from 0 to 4 stored
    // from bit 5 up, and the nation sits in the lowest bits.
    const Case cases[] = {
        {"victory", [] { SetHexVictory(3, 4, 1 | 32); }, (1u << 17) | (1u << 22)},
        {"supply", [] { SetHexSupply(3, 4, 2); }, 1u << 10},
        {"deploy", [] { SetHexDeploy(3, 4, 3); }, 1u << 29},
        {"airfield", [] { SetHexAirfield(3, 4); }, 1u << 14},
        {"owner", [] { SetHexOwner(3, 4, 4); }, 4u << 5},
        {"nation", [] { SetHexNation(3, 4, 26); }, 26u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records start at zero, so the comparison also catches a setter that touches bits
        // outside its field.
        gScenario.hexes[4][3] = ScenarioHex{};
        gHexClipboard = ScenarioHex{};
        c.set();
        EXPECT_EQ(Bits(3, 4), c.bits);
        EXPECT_EQ(gHexClipboard.bits, c.bits);
    }
    // Clearing takes back only its own bit; bad players and hexes outside the grid are ignored.
    SetHexSupply(3, 4, 0);
    // The last case left nation 26 in the hex. Supply and deploy for player 0 are added and taken
    // away again, and clearing an airfield that is not there changes nothing, so 26 is left.
    SetHexDeploy(3, 4, 0);
    ClearHexSupply(3, 4, 0);
    ClearHexDeploy(3, 4, 0);
    ClearHexAirfield(3, 4);
    EXPECT_EQ(Bits(3, 4), 26u);
    // These values lie just outside their ranges: player 4 or -1 where 0 to 3 count, owner 5 and
    // nation 27. Column 45 and row 40 are off the grid and must be turned away before the hex
    // array is indexed.
    SetHexSupply(3, 4, 4);
    SetHexDeploy(3, 4, -1);
    SetHexOwner(3, 4, 5);
    SetHexNation(3, 4, 27);
    SetHexVictory(45, 0, 1);
    SetHexName(0, 40, "Nowhere");
    EXPECT_EQ(Bits(3, 4), 26u);
}

TEST_F(ScenarioEditorTest, SharedNamesAreFreedOnlyWithTheirLastHex) {
    ASSERT_TRUE(SetHexName(1, 1, "Arnhem"));
    const u16 arnhem = Name(1, 1);
    EXPECT_EQ(gHexClipboard.name, arnhem);
    gScenario.hexes[1][2].name = arnhem;  // pasted: the reference is shared

    // Renaming one of them takes a slot of its own and leaves the other its text.
    ASSERT_TRUE(SetHexName(2, 1, "Oosterbeek"));
    EXPECT_NE(Name(2, 1), arnhem);
    EXPECT_EQ(HexName(1, 1), "Arnhem");
    EXPECT_EQ(HexName(2, 1), "Oosterbeek");

    // Alone on its text, a rename reuses the slot.
    const u16 oost = Name(2, 1);
    ASSERT_TRUE(SetHexName(2, 1, "Wolfheze"));
    EXPECT_EQ(Name(2, 1), oost);

    // Hexes (1, 1) and (3, 1) now share the text. Clearing the first must keep it for the second,
    // and clearing the second marks the slot FREE.
    gScenario.hexes[1][3].name = arnhem;
    ClearHexName(1, 1);
    EXPECT_EQ(Text(arnhem - 1), "Arnhem");
    EXPECT_EQ(gHexClipboard.name, 0);
    ClearHexName(3, 1);
    EXPECT_EQ(Text(arnhem - 1), "FREE");
    EXPECT_FALSE(IsHexNameUsed(arnhem));
}

TEST_F(ScenarioEditorTest, NamesThatWouldSplitTheStringsFileAreRefused) {
    ASSERT_TRUE(SetHexName(5, 5, "Bastogne"));
    const u16 before = Name(5, 5);
    const std::string longest(255, 'x');
    EXPECT_TRUE(IsHexNameText(longest.c_str()));
    // The limit is 255 characters, so 256 is one too many. A tab, a line break, a byte outside
    // ASCII and an empty text are refused as well. The lengths 256, 8, 9, 4 and 0 all differ, so
    // the trace tells which text failed.
    for (const std::string& bad : {std::string(256, 'x'), std::string("St.\tVith"), std::string("Two\nLines"),
                                   std::string("Caf\xe9"), std::string()}) {
        SCOPED_TRACE(bad.size());
        EXPECT_FALSE(IsHexNameText(bad.c_str()));
        // A refusal leaves both the slot number and its text alone. An empty text does not clear
        // the name; ClearHexName is there for that.
        EXPECT_FALSE(SetHexName(5, 5, bad.c_str()));
        EXPECT_EQ(Name(5, 5), before);
        EXPECT_EQ(HexName(5, 5), "Bastogne");
    }
}

TEST_F(ScenarioEditorTest, AHexNameNeverTakesTheTitlesSlot) {
    // A cleared scenario has no title yet: its slot stays free for it.
    ClearScenario();
    ASSERT_TRUE(SetHexName(2, 2, "Caen"));
    // A stored 1 would mean slot 0, which belongs to the title.
    EXPECT_NE(Name(2, 2), 1);
    ScenarioForm form;
    ReadScenarioForm(&form);
    std::snprintf(form.description, sizeof form.description, "%s", "Normandy");
    char refused[256];
    // The result is not checked, because this form was read from a cleared scenario whose month is
    // 0; the title is what counts here.
    ApplyScenarioForm(form, refused, sizeof refused);
    EXPECT_EQ(gScenario.header.titleString, 0);
    EXPECT_EQ(Text(0), "Normandy");
    EXPECT_EQ(HexName(2, 2), "Caen");
}

// ---- The clipboard ----

TEST_F(ScenarioEditorTest, PastingCopiesTheRecordAndSharesItsName) {
    HexDataForm form;
    // Reading the form first fills the fields that the test does not set with the hex's present
    // values.
    ReadHexDataForm(4, 4, &form);
    std::snprintf(form.name, sizeof form.name, "%s", "Foy");
    form.nation = COUNTRY_GERMANY;
    form.owner = 2;
    form.supply[1] = true;
    form.victory = 2;
    ASSERT_EQ(ApplyHexDataForm(4, 4, form), nullptr);
    EXPECT_EQ(gHexClipboardValid, 1);

    PasteHexClipboard(6, 6);
    EXPECT_EQ(Bits(6, 6), Bits(4, 4));
    EXPECT_EQ(Name(6, 6), Name(4, 4));
    EXPECT_EQ(HexName(6, 6), "Foy");

    // A record without a name clears the target's name, and frees it when nobody else has it.
    ASSERT_TRUE(SetHexName(8, 8, "Noville"));
    const u16 noville = Name(8, 8);
    // SetHexName has just put the new name into the clipboard as well, so it is taken out by hand
    // to get a record without one.
    gHexClipboard.name = 0;
    PasteHexClipboard(8, 8);
    EXPECT_EQ(Name(8, 8), 0);
    EXPECT_EQ(Text(noville - 1), "FREE");
    // Pasting a name over another lets the replaced one go when it was the hex's alone.
    ASSERT_TRUE(SetHexName(9, 9, "Houffalize"));
    const u16 houffalize = Name(9, 9);
    // Naming (9, 9) replaced the name in the clipboard, so the record of (4, 4) is copied in again
    // before pasting.
    gHexClipboard = gScenario.hexes[4][4];
    PasteHexClipboard(9, 9);
    EXPECT_EQ(HexName(9, 9), "Foy");
    EXPECT_EQ(Text(houffalize - 1), "FREE");
}

TEST_F(ScenarioEditorTest, TheClipboardNeverKeepsAFreedName) {
    struct Case {
        const char* what;
        void (*lose)();
    };
    const Case cases[] = {
        {"all hex data cleared", [] { ClearAllHexData(); }},
        {"the scenario cleared", [] { ClearScenario(); }},
        // The last hex with the name lets it go behind the editor's back (another screen).
        {"the name freed elsewhere",
         [] {
             // The stored number is one above the slot, hence v - 1. These direct writes bypass
             // ClearHexName and leave the old number in the clipboard, so pasting has to find out
             // for itself that the slot was freed.
             const u16 v = gScenario.hexes[4][4].name;
             gScenario.hexes[4][4].name = 0;
             FreeStringSlot(STR_SCENARIO, static_cast<i16>(v - 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScenario();
        ASSERT_TRUE(SetHexName(4, 4, "Celles"));
        gHexClipboard = gScenario.hexes[4][4];
        gHexClipboardValid = 1;
        // The number is kept before the name is lost, since the clipboard may no longer hold it
        // afterwards.
        const u16 freed = gHexClipboard.name;
        c.lose();
        PasteHexClipboard(7, 7);
        EXPECT_EQ(Name(7, 7), 0);
        // Whatever takes the freed slot later is not the pasted hex's name.
        SetString(STR_SCENARIO, freed - 1, "Dinant");
        EXPECT_EQ(HexName(7, 7), "<none>");
    }
}

TEST_F(ScenarioEditorTest, TheClipboardFollowsItsNameThroughASave) {
    std::filesystem::create_directories(dir.file("userscen"));
    ASSERT_TRUE(SetHexName(1, 1, "Gap"));
    ASSERT_TRUE(SetHexName(2, 2, "Kept"));
    ASSERT_TRUE(SetHexName(3, 3, "Stavelot"));
    ClearHexName(1, 1);  // a hole in the texts: saving closes it
    // Closing the hole moves the later texts down and changes their numbers. The clipboard is not
    // part of the grid, so it has to be renumbered along with the hexes, or the paste below would
    // bring up another text or none.
    gHexClipboard = gScenario.hexes[3][3];
    const u16 before = gHexClipboard.name;
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", ScenarioPath("follow.scn").c_str());
    SetString(STR_SCENARIO, 0, "Follow");
    ASSERT_TRUE(SaveEditedScenario(path));
    EXPECT_NE(gHexClipboard.name, before);
    PasteHexClipboard(5, 5);
    EXPECT_EQ(HexName(5, 5), "Stavelot");
}

// ---- Set Hex Data ----

TEST_F(ScenarioEditorTest, SetHexDataReadsBackAndRefusesBadValues) {
    HexDataForm good;
    ReadHexDataForm(2, 3, &good);
    std::snprintf(good.name, sizeof good.name, "%s", "Malmedy");
    good.nation = 23;
    good.owner = 1;
    good.supply[0] = good.supply[3] = true;
    good.deploy[2] = true;
    good.airfield = true;
    good.victory = 4 | 8;
    ASSERT_EQ(ApplyHexDataForm(2, 3, good), nullptr);
    HexDataForm back;
    ReadHexDataForm(2, 3, &back);
    EXPECT_STREQ(back.name, "Malmedy");
    EXPECT_EQ(back.nation, 23);
    EXPECT_EQ(back.owner, 1);
    EXPECT_TRUE(back.supply[0] && back.supply[3] && !back.supply[1]);
    EXPECT_TRUE(back.deploy[2] && !back.deploy[0]);
    EXPECT_TRUE(back.airfield);
    EXPECT_EQ(back.victory, 4 | 8);
    EXPECT_EQ(gHexClipboard.bits, Bits(2, 3));
    EXPECT_EQ(gHexClipboard.name, Name(2, 3));

    // Confirming the same name keeps its (shared) text.
    gScenario.hexes[9][9].name = Name(2, 3);
    const u16 shared = Name(2, 3);
    // A rename of a shared text takes a new slot, as the test of shared names shows. Confirming an
    // unchanged name must not count as one, or (2, 3) would part from (9, 9).
    ASSERT_EQ(ApplyHexDataForm(2, 3, back), nullptr);
    EXPECT_EQ(Name(2, 3), shared);

    struct Case {
        const char* what;
        void (*spoil)(HexDataForm&);
        i16 x, y;
    };
    // Each case spoils one value of a form that is otherwise good. Nations run from 0 to 26, so -1
    // and 27 fall just outside. The unterminated name has no end within its field, so its length
    // must be sought within the field's size.
    const Case cases[] = {
        {"long name",
         [](HexDataForm& f) {
             std::memset(f.name, 'a', 256);
             f.name[255] = 'b';
         },
         2, 3},
        {"unterminated name", [](HexDataForm& f) { std::memset(f.name, 'a', sizeof f.name); }, 2, 3},
        {"tab in name", [](HexDataForm& f) { std::snprintf(f.name, sizeof f.name, "%s", "A\tB"); }, 2, 3},
        {"nation past the table", [](HexDataForm& f) { f.nation = 27; }, 2, 3},
        {"no nation selected", [](HexDataForm& f) { f.nation = -1; }, 2, 3},
        {"owner past the players", [](HexDataForm& f) { f.owner = 5; }, 2, 3},
        {"victory bits", [](HexDataForm& f) { f.victory = 0x40; }, 2, 3},
        {"hex outside", [](HexDataForm&) {}, 45, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScenarioState before = gScenario;
        const ScenarioHex clip = gHexClipboard;
        gHexClipboardValid = 0;
        HexDataForm f = back;
        // Nation and owner are changed to other valid values, so that a form applied in part would
        // show up in the memcmp. The spoiling comes after this, because some cases overwrite these
        // same fields.
        f.nation = 0;
        f.owner = 3;
        c.spoil(f);
        EXPECT_NE(ApplyHexDataForm(c.x, c.y, f), nullptr);
        EXPECT_EQ(std::memcmp(&before, &gScenario, sizeof before), 0);
        EXPECT_EQ(std::memcmp(&clip, &gHexClipboard, sizeof clip), 0);
        EXPECT_EQ(gHexClipboardValid, 0);
    }
}

// ---- Labels ----

TEST_F(ScenarioEditorTest, LabelsNumberDeployFromZeroAndHexDataFromOne) {
    SetHexDeploy(1, 1, 0);
    SetHexDeploy(1, 1, 2);
    SetHexOwner(1, 1, 1);
    SetHexSupply(1, 1, 0);
    SetHexSupply(1, 1, 1);
    SetHexVictory(1, 1, 2 | 16);
    char label[64];
    // Deploy players are shown as they are stored, 0 and 2. The hex data label adds one to supply
    // players, so 0 and 1 become s1 and s2, while owner 1 is already counted from one and stays
    // p1.
    FormatDeployLabel(1, 1, label, sizeof label);
    EXPECT_STREQ(label, " 0 2");
    FormatHexDataLabel(1, 1, label, sizeof label);
    EXPECT_STREQ(label, "p1 s1 s2  axis allied");
    // A short buffer is filled and terminated, never overrun.
    char small[8];
    // Eight bytes hold seven characters and the terminator, so the label stops after "p1 s1 s".
    FormatHexDataLabel(1, 1, small, sizeof small);
    EXPECT_STREQ(small, "p1 s1 s");
    FormatHexDataLabel(0, 0, label, sizeof label);
    EXPECT_STREQ(label, "");
}

// ---- The description dialog's fields ----

TEST_F(ScenarioEditorTest, DescriptionFieldsTakeGoodValuesAndRefuseBadOnes) {
    ScenarioForm f;
    ReadScenarioForm(&f);
    EXPECT_EQ(f.day, 7);
    EXPECT_EQ(f.month, 12);
    EXPECT_EQ(f.country[0][0], COUNTRY_USA);
    EXPECT_TRUE(f.allied[0]);

    f.sky = 3;
    f.latitude = 0;
    f.ground = 1;
    // 29 February is accepted because 44 is a leap year; the same day in 43 is refused further
    // down.
    f.day = 29;
    f.month = 2;
    f.year = 44;
    f.turnLimit[0] = 12;
    f.turnsPerDay = 2;
    f.country[1][1] = 13;
    f.stance[1] = 1;
    f.airTransMax[1] = 5;
    f.aiBucket[2] = -3;
    std::snprintf(f.mapName, sizeof f.mapName, "%s", "ridge.map");
    std::snprintf(f.descName, sizeof f.descName, "%s", "ridge");
    std::snprintf(f.description, sizeof f.description, "%s", "Battle for the ridge");
    char refused[512];
    EXPECT_TRUE(ApplyScenarioForm(f, refused, sizeof refused));
    EXPECT_STREQ(refused, "");
    // This is a reference into the global scenario, so the checks in the loop below see its state
    // at that moment.
    const ScenarioHeader& h = gScenario.header;
    EXPECT_EQ(h.sky, 3);
    EXPECT_EQ(h.day, 29);
    EXPECT_EQ(h.month, 2);
    EXPECT_EQ(gScenario.players[1].country[1], 13);
    EXPECT_EQ(gScenario.players[2].aiBucket, -3);
    EXPECT_STREQ(gScenario.mapName, "ridge.map");
    EXPECT_EQ(Text(h.titleString), "Battle for the ridge");

    struct Case {
        const char* what;
        void (*spoil)(ScenarioForm&);
        const char* refused;
    };
    // The label names the refused field with players and countries counted from one: country[2][4]
    // is reported as Player 3 Country 5. A day that does not fit its month is put down to Day,
    // even where the month was changed too.
    const Case cases[] = {
        {"no sky chosen", [](ScenarioForm& s) { s.sky = -1; }, "Sky"},
        {"no ground chosen", [](ScenarioForm& s) { s.ground = -1; }, "Ground"},
        {"no country chosen", [](ScenarioForm& s) { s.country[2][4] = -1; }, "Player 3 Country 5"},
        {"no stance chosen", [](ScenarioForm& s) { s.stance[0] = -1; }, "Player 1 Attack Stance"},
        {"31 February",
         [](ScenarioForm& s) {
             s.day = 31;
             s.month = 2;
         },
         "Day"},
        {"29 February 43",
         [](ScenarioForm& s) {
             s.day = 29;
             s.month = 2;
             s.year = 43;
         },
         "Day"},
        {"month 13", [](ScenarioForm& s) { s.month = 13; }, "Month"},
        {"turns 256", [](ScenarioForm& s) { s.turnLimit[2] = 256; }, "# Turns Minor"},
        {"no turns", [](ScenarioForm& s) { s.turnLimit[0] = 0; }, "# Turns Brilliant"},
        {"air transports -1", [](ScenarioForm& s) { s.airTransMax[3] = -1; }, "Player 4 Air Trans Max"},
        {"map name with a folder",
         [](ScenarioForm& s) { std::snprintf(s.mapName, sizeof s.mapName, "../x.map"); }, "Map Name"},
        {"map name of 19",
         [](ScenarioForm& s) { std::snprintf(s.mapName, sizeof s.mapName, "abcdefghijklmno.map"); },
         "Map Name"},
        {"description name with a folder",
         [](ScenarioForm& s) { std::snprintf(s.descName, sizeof s.descName, "a/b"); }, "Description Name"},
        {"two-line description",
         [](ScenarioForm& s) { std::snprintf(s.description, sizeof s.description, "a\nb"); },
         "Scenario Description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioForm bad;
        // The form is read from the good state each time, so the spoiled field is the one thing
        // that can be refused and the label must match exactly.
        ReadScenarioForm(&bad);
        c.spoil(bad);
        const ScenarioState before = gScenario;
        EXPECT_FALSE(ApplyScenarioForm(bad, refused, sizeof refused));
        EXPECT_STREQ(refused, c.refused);
        EXPECT_EQ(std::memcmp(&before, &gScenario, sizeof before), 0);
        // The title's text lives in the string table, outside the state compared above, and needs
        // a check of its own.
        EXPECT_EQ(Text(h.titleString), "Battle for the ridge");
    }
    // Empty names and an empty description leave what is there.
    ScenarioForm empty;
    ReadScenarioForm(&empty);
    empty.mapName[0] = empty.descName[0] = empty.description[0] = '\0';
    EXPECT_TRUE(ApplyScenarioForm(empty, refused, sizeof refused));
    EXPECT_STREQ(gScenario.mapName, "ridge.map");
    EXPECT_STREQ(gScenario.descName, "ridge");
    EXPECT_EQ(Text(h.titleString), "Battle for the ridge");
}

TEST_F(ScenarioEditorTest, PrestigeTakesThirtySixteenBitNumbers) {
    i32 values[kPrestigeTurns];
    // The values run from -50 at turn 0 to 240 at turn 29, with 20 at turn 7. 40000 is above the
    // 16-bit maximum of 32767, so the second call is refused and turn 7 keeps its 20.
    for (int t = 0; t < kPrestigeTurns; ++t) values[t] = t * 10 - 50;
    ASSERT_TRUE(ApplyPrestigeValues(1, values));
    EXPECT_EQ(gScenario.players[1].prestigePerTurn[29], 240);
    EXPECT_EQ(gScenario.players[1].prestigePerTurn[0], -50);
    values[7] = 40000;
    EXPECT_FALSE(ApplyPrestigeValues(1, values));
    EXPECT_EQ(gScenario.players[1].prestigePerTurn[7], 20);
    EXPECT_FALSE(ApplyPrestigeValues(4, values));
}

// ---- Loading, saving and clearing ----

TEST_F(ScenarioEditorTest, ASavedScenarioLoadsBackEqualWithItsTextsCompacted) {
    std::filesystem::create_directories(dir.file("userscen"));
    ScenarioForm f;
    ReadScenarioForm(&f);
    std::snprintf(f.description, sizeof f.description, "%s", "Round trip");
    std::snprintf(f.mapName, sizeof f.mapName, "%s", "test.map");
    f.country[1][0] = COUNTRY_GERMANY;
    char refused[256];
    ASSERT_TRUE(ApplyScenarioForm(f, refused, sizeof refused)) << refused;
    // Names with holes between them, one shared by two hexes.
    ASSERT_TRUE(SetHexName(1, 1, "One"));
    ASSERT_TRUE(SetHexName(2, 2, "Gone"));
    ASSERT_TRUE(SetHexName(3, 3, "Three"));
    gScenario.hexes[4][4].name = Name(3, 3);
    ClearHexName(2, 2);
    SetHexOwner(3, 3, 2);
    SetHexVictory(3, 3, 1);
    SetHexDeploy(5, 5, 1);
    Unit& u = AddUnit(1, EQ_TANK, 6, 6);
    // The position is copied out now, because ClearScenario frees the unit that the reference
    // stands for.
    const u16 ux = u.x, uy = u.y;
    EXPECT_TRUE(ScenarioHasUnsavedChanges());

    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", ScenarioPath("trip.scn").c_str());
    ASSERT_TRUE(SaveEditedScenario(path));
    EXPECT_FALSE(ScenarioHasUnsavedChanges());
    // Compacted: the texts sit in slots 0..2 without the hole.
    EXPECT_EQ(Text(0), "Round trip");
    // The title keeps slot 0, One is in slot 1 and Three moves into the place that Gone left. The
    // slot after them is null and not marked FREE.
    EXPECT_EQ(Text(1), "One");
    EXPECT_EQ(Text(2), "Three");
    EXPECT_EQ(Text(3), "<null>");
    // The snapshot has to follow the save, since compacting renumbers the names held in the hexes.
    const ScenarioState saved = gScenario;

    ClearScenario();
    EXPECT_EQ(gScenario.header.month, 0);
    EXPECT_EQ(Text(0), "<null>");
    EXPECT_EQ(gUnits[1][0].state, UNIT_FREE);
    EXPECT_TRUE(ScenarioHasUnsavedChanges());

    ASSERT_TRUE(LoadScenarioForEditing(ScenarioPath("trip.scn").c_str()));
    EXPECT_FALSE(ScenarioHasUnsavedChanges());
    EXPECT_EQ(std::memcmp(&saved, &gScenario, sizeof saved), 0);
    EXPECT_EQ(HexName(1, 1), "One");
    EXPECT_EQ(HexName(3, 3), "Three");
    EXPECT_EQ(HexName(4, 4), "Three");
    EXPECT_EQ(Name(4, 4), Name(3, 3));
    ASSERT_EQ(gUnits[1][0].state, UNIT_ON_MAP);
    EXPECT_EQ(gUnits[1][0].x, ux);
    EXPECT_EQ(gUnits[1][0].y, uy);
    EXPECT_EQ(gUnits[1][0].base, EQ_TANK);

    // Editing counts as unsaved; a file that is not a scenario loads nothing.
    SetHexAirfield(0, 0);
    EXPECT_TRUE(ScenarioHasUnsavedChanges());
    WriteBytes(ScenarioPath("junk.scn"), "not a scenario");
    // The airfield was set after the last load, so finding it still there shows that a failed load
    // leaves the scenario being edited in place.
    EXPECT_FALSE(LoadScenarioForEditing(ScenarioPath("junk.scn").c_str()));
    EXPECT_TRUE(Bits(0, 0) & SHEX_AIRFIELD);
}

}  // namespace
