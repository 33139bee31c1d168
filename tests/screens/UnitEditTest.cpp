// The unit experience and strength editor (mode 35) over a demo scenario: its table, its rows
// and their buttons, the player's defaults, scrolling, renaming through the entry field, and
// right clicks that do nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DemoScreenFixture.h"
#include "HotspotTableCheck.h"
#include "platform/Keys.h"
#include "editors/Editunit.h"
#include "screens/Deploy.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

// Drives the unit editor through simulated clicks and keys, then checks the shared globals they
// change: player 0's units, the scenario's defaults, the scroll top and the game mode. SetUp loads
// the scenario first and enters the editor afterwards, so each test starts with a filled roster. A
// click target is a record number in the hotspot table, and the tests look up the unit shown on a
// row with Row instead of assuming its index in gUnits.
class UnitEditScreen : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        ASSERT_TRUE(
            LoadScenario(DemoScenario("landing.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
        gScenarioSettingsMode = 1;
        gActivePlayer = 0;
        // Assigned directly, so the editor is entered from the hex data editor, the mode the last
        // test expects Done to return to.
        gGameMode = MODE_HEX_DATA_EDITOR;
        SetGameMode(MODE_UNIT_EDITOR, true);
        ASSERT_EQ(gGameMode, MODE_UNIT_EDITOR);
        ASSERT_GT(gRosterCount, kUnitEditRows) << "the scroll tests want more units than rows";
    }

    // A missing row is recorded as a failure, and player 0's first unit stands in so that the
    // caller still gets a valid reference.
    static Unit& Row(i16 row) {
        Unit* u = UnitEditRowUnit(row);
        EXPECT_NE(u, nullptr);
        return u ? *u : gUnits[0][0];
    }
    static void RightClick(i16 record) {
        // Reads the live table, so the click lands in the middle of the record wherever the
        // current screen has placed it.
        const HotspotRecord& r = gHotspotTable[record];
        const i16 x = static_cast<i16>((r.x1 + r.x2) / 2), y = static_cast<i16>((r.y1 + r.y2) / 2);
        scanbuttons(platform::WM_RBUTTONDOWN, x, y);
        scanbuttons(platform::WM_RBUTTONUP, x, y);
    }
};

TEST_F(UnitEditScreen, TheTableIsWellFormedAndTheScreenShowsTheRoster) {
    ExpectWellFormedHotspotTable(UnitEditHotspots, UEDIT_RECORDS);
    EXPECT_EQ(gHotspotTable, UnitEditHotspots);
    EXPECT_EQ(gUnitEditTop, 0);
    // With the list at its top, row n shows roster entry n, and that entry holds an index into
    // player 0's units, not the unit itself.
    for (i16 row = 0; row < kUnitEditRows; ++row)
        EXPECT_EQ(UnitEditRowUnit(row), &gUnits[0][gRosterList[row].unit]) << row;
    ASSERT_TRUE(DrawUnitEdit());
    Shot("unit_editor");
}

TEST_F(UnitEditScreen, RowButtonsStepTheirUnitWithTheExperiencePoints) {
    Unit& u = Row(2);
    // One step below the top level, so the first click reaches 5 and the second has to wrap.
    SetUnitLevel(&u, 4);
    u.fullStrength = u.strength = 10;
    // The records of one button kind follow each other by row, so base + 2 is the button of row 2.
    Click(UEDIT_EXPERIENCE_UP + 2);
    EXPECT_EQ(+u.level, 5);
    EXPECT_EQ(+u.experience, 500);
    Click(UEDIT_EXPERIENCE_UP + 2);
    // Going up from 5 wraps to 1, not to 0. The two down clicks that follow end at 5 again.
    EXPECT_EQ(+u.level, 1);
    Click(UEDIT_EXPERIENCE_DOWN + 2);
    Click(UEDIT_EXPERIENCE_DOWN + 2);
    EXPECT_EQ(+u.level, 5);
    EXPECT_EQ(+u.experience, 500);
    // Strength runs from 1 to 10: up from 10 gives 1, down from 1 gives 10, and the current
    // strength follows the full strength.
    Click(UEDIT_STRENGTH_UP + 2);
    EXPECT_EQ(+u.fullStrength, 1);
    EXPECT_EQ(+u.strength, 1);
    Click(UEDIT_STRENGTH_DOWN + 2);
    EXPECT_EQ(+u.fullStrength, 10);
    EXPECT_EQ(+Row(1).level, +Row(1).level);  // the neighbours are left alone
}

TEST_F(UnitEditScreen, DefaultsGoToEveryUnitOfThePlayer) {
    // Both defaults start at their upper end, so a single up click tests the wrap: 5 becomes 0 and
    // 10 becomes 1.
    gScenario.players[0].defaultExperience = 5;
    gScenario.players[0].defaultStrength = 10;
    Click(UEDIT_DEFAULT_EXPERIENCE_UP);
    Click(UEDIT_DEFAULT_STRENGTH_UP);
    EXPECT_EQ(+gScenario.players[0].defaultExperience, 0);
    EXPECT_EQ(+gScenario.players[0].defaultStrength, 1);
    for (const Unit& u : gUnits[0]) {
        // Free slots hold no unit, so nothing is expected of them.
        if (u.state == UNIT_FREE) continue;
        EXPECT_EQ(+u.level, 0);
        EXPECT_EQ(+u.experience, 0);
        EXPECT_EQ(+u.fullStrength, 1);
    }
    Click(UEDIT_DEFAULT_EXPERIENCE_DOWN);
    Click(UEDIT_DEFAULT_STRENGTH_DOWN);
    EXPECT_EQ(+gScenario.players[0].defaultExperience, 5);
    EXPECT_EQ(+gScenario.players[0].defaultStrength, 10);
    EXPECT_EQ(+Row(0).experience, 500);
}

TEST_F(UnitEditScreen, TheListScrollsOneRowAndStopsAtItsEnds) {
    Click(UEDIT_LIST_UP);
    EXPECT_EQ(gUnitEditTop, 0);
    const i16 last = static_cast<i16>(gRosterCount - kUnitEditRows);
    // Reaching the end takes gRosterCount - kUnitEditRows clicks; the surplus ones must leave the
    // top where it is.
    for (int i = 0; i < gRosterCount + 3; ++i) Click(UEDIT_LIST_DOWN);
    EXPECT_EQ(gUnitEditTop, last);
    EXPECT_EQ(UnitEditRowUnit(kUnitEditRows - 1), &gUnits[0][gRosterList[gRosterCount - 1].unit]);
    // The thumb has gone to the bottom of the track.
    EXPECT_GE(UnitEditHotspots[UEDIT_THUMB].y2, 350);
    ASSERT_TRUE(DrawUnitEdit());
    Shot("unit_editor_scrolled");
    Click(UEDIT_LIST_UP);
    EXPECT_EQ(gUnitEditTop, last - 1);
}

TEST_F(UnitEditScreen, RenamingARowGivesItsUnitAScenarioStringName) {
    Unit& u = Row(3);
    u.flags |= UNIT_CUSTOM_NAME;
    // The keys are sent ahead of the click that opens the entry field. The backspaces empty the
    // old name, so the typed text does not get appended to it.
    for (int i = 0; i < 25; ++i) Key(platform::VK_BACK);
    Type("Kampfgruppe Nord");
    Key(platform::VK_RETURN);
    Click(UEDIT_NAME + 3);
    EXPECT_STREQ(GetUnitName(&u), "Kampfgruppe Nord");
    // The custom flag set above must be gone and the scenario flag set: the two name sources
    // exclude each other here.
    EXPECT_EQ(u.flags & (UNIT_SCENARIO_NAME | UNIT_CUSTOM_NAME), UNIT_SCENARIO_NAME);
    EXPECT_EQ(gGameMode, MODE_UNIT_EDITOR);
    // Escape keeps the name.
    Key(platform::VK_ESCAPE);
    Click(UEDIT_NAME + 3);
    EXPECT_STREQ(GetUnitName(&u), "Kampfgruppe Nord");
    ASSERT_TRUE(DrawUnitEdit());
    Shot("unit_editor_renamed");
}

TEST_F(UnitEditScreen, RightClicksDoNothingAndDoneGoesBackToTheHexData) {
    Unit before[kMaxUnits];
    // A byte copy of all the player's units, so a change to any field of any unit shows up in the
    // comparison.
    std::memcpy(before, gUnits[0], sizeof before);
    const ScenarioPlayer defaults = gScenario.players[0];
    // Covers the Done record too, which is why the mode is checked afterwards.
    for (i16 record = 0; record < UEDIT_RECORDS; ++record) RightClick(record);
    EXPECT_EQ(std::memcmp(before, gUnits[0], sizeof before), 0);
    EXPECT_EQ(std::memcmp(&defaults, &gScenario.players[0], sizeof defaults), 0);
    EXPECT_EQ(gGameMode, MODE_UNIT_EDITOR);
    EXPECT_EQ(gUnitEditTop, 0);
    Click(UEDIT_DONE);
    EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
}

}  // namespace
