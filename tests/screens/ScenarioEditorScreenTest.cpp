/*
 * Drives the scenario editor's map screen through its hotspots and checks the result in gScenario,
 * the mode and the record flags. The fixture enters the editor with the scenario marked as saved,
 * so each test starts without unsaved changes and with an empty clipboard. Confirming a hex fills
 * the clipboard, and from then on a left click on the map pastes it.
 */
#include <gtest/gtest.h>

#include "ScenarioEditorFixture.h"
#include "HotspotTableCheck.h"
#include "editors/Editor.h"
#include "ui/Cursor.h"
#include "ui/Hex.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "world/Scenario.h"

namespace {

using ScenarioEditorScreen = ScenarioEditorScreens;

TEST_F(ScenarioEditorScreen, TheEditorShowsTheShadedMapWithItsButtons) {
    EXPECT_EQ(gGameMode, MODE_SCENARIO_EDITOR);
    EXPECT_EQ(gHotspotTable, ScenarioEditorHotspots);
    EXPECT_EQ(gHexGrid, 1);
    EXPECT_EQ(gHexShade[2][3], 0);
    ExpectWellFormedHotspotTable(ScenarioEditorHotspots, kScenarioEditorRecords, [](const HotspotRecord& r) {
        // No button ends the program on a right click; greyed buttons do nothing at all.
        if (&r != &ScenarioEditorHotspots[SCENED_MAP] && r.rightClick) return false;
        // A greyed record passes only if it has neither a left nor a right handler.
        return !(r.flags & HS_GREYED) || (!r.click && !r.rightClick);
    });
    Shot("scenario-editor");
}

TEST_F(ScenarioEditorScreen, ARightClickOnAButtonDoesNothing) {
    // A full copy, so a change to any part of the scenario shows in the comparison at the end.
    const ScenarioState before = gScenario;
    for (i16 record : {SCENED_DESCRIPTION, SCENED_ARMY, SCENED_PLACE_UNITS, SCENED_CLEAR_VICTORY,
                       SCENED_CLEAR_HEX_DATA, SCENED_EXIT}) {
        const HotspotRecord& r = ScenarioEditorHotspots[record];
        scanbuttons(platform::WM_RBUTTONDOWN, static_cast<i16>((r.x1 + r.x2) / 2),
                    static_cast<i16>((r.y1 + r.y2) / 2));
        EXPECT_EQ(gGameMode, MODE_SCENARIO_EDITOR) << record;
    }
    EXPECT_EQ(std::memcmp(&before, &gScenario, sizeof before), 0);
}

TEST_F(ScenarioEditorScreen, AfterAConfirmedHexALeftClickPastesIt) {
    HexDataForm f;
    ReadHexDataForm(3, 3, &f);
    f.nation = 8;
    f.owner = 2;
    f.supply[1] = true;
    f.victory = 1;
    // A null result means that the form was accepted. Applying it also fills the clipboard for the
    // click that follows.
    ASSERT_EQ(ApplyHexDataForm(3, 3, f), nullptr);
    ClickHex(5, 4, false);
    const u32 pasted = gScenario.hexes[4][5].bits, source = gScenario.hexes[3][3].bits;
    EXPECT_EQ(pasted, source);
    EXPECT_EQ(gEditHex.row, 4);
    EXPECT_EQ(gEditHex.col, 5);
    EXPECT_TRUE(ScenarioHasUnsavedChanges());

    // The labels write each hex's data on the map and come off again.
    Click(SCENED_LABELS);
    EXPECT_EQ(gMapLabels, 1);
    EXPECT_TRUE(ScenarioEditorHotspots[SCENED_LABELS].flags & HS_CHECKED);
    DrawHexDataLabel(5, 4);
    Shot("scenario-editor-labels");
    Click(SCENED_LABELS);
    EXPECT_EQ(gMapLabels, 0);
}

TEST_F(ScenarioEditorScreen, LeavingWithUnsavedChangesAsksFirst) {
    SetHexAirfield(2, 2);
    // No: the editor stays.
    QueueClick(468, 123);  // the question box's No
    Click(SCENED_EXIT);
    EXPECT_EQ(gGameMode, MODE_SCENARIO_EDITOR);
    EXPECT_EQ(gHotspotTable, ScenarioEditorHotspots);

    // Saved, it leaves at once and applies the players.
    MarkScenarioSaved();
    Click(SCENED_EXIT);
    EXPECT_EQ(gGameMode, MODE_EDIT_MENU);
}

TEST_F(ScenarioEditorScreen, TheClearButtonsClearEveryHex) {
    // 7 sets the three lowest of the six victory bits, and the owner is there to show that the
    // first button clears nothing but victory.
    SetHexVictory(1, 1, 7);
    SetHexOwner(1, 1, 1);
    Click(SCENED_CLEAR_VICTORY);
    const u32 bits = gScenario.hexes[1][1].bits;
    EXPECT_EQ(bits & (0x3Fu << 17), 0u);
    EXPECT_NE(bits & SHEX_OWNER, 0u);
    Click(SCENED_CLEAR_HEX_DATA);
    for (const auto& row : gScenario.hexes)
        for (const ScenarioHex& h : row) ASSERT_TRUE(h.bits == 0 && h.name == 0);
}

}  // namespace
