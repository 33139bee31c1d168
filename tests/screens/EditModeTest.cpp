// The edit mode (38) over the demo data: Ctrl+E from the start and hex-data screens, where
// each editor button leads, right clicks and the greyed buttons that do nothing, the file
// dialogs of the import and campaign buttons, and the edited scenario started as a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScreenFixture.h"
#include "HotspotTableCheck.h"
#include "editors/EditMenu.h"
#include "platform/Window.h"
#include "ui/Dialog.h"
#include "ui/DialogDriver.h"
#include "ui/FileDialog.h"
#include "ui/Hotspot.h"
#include "world/Loadmap.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

class EditModeTest : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        gGameMode = MODE_MAP;
        SetGameMode(MODE_START, false);
    }
    // Ctrl+E as the keyboard gives it: through the accelerator table to the command.
    static void CtrlE() {
        platform::Message m;
        m.message = platform::WM_KEYDOWN;
        m.wParam = 'E';
        m.modifiers = platform::kModCtrl;
        ASSERT_TRUE(platform::TranslateAccelerator(kAcceleratorTable138, kAcceleratorTable138Count, &m));
    }
    static void EditClick(i16 record) {
        const HotspotRecord& r = EditMenuHotspots[record];
        const i16 x = static_cast<i16>((r.x1 + r.x2) / 2), y = static_cast<i16>((r.y1 + r.y2) / 2);
        scanbuttons(platform::WM_LBUTTONDOWN, x, y);
        scanbuttons(platform::WM_LBUTTONUP, x, y);
    }
};

TEST_F(EditModeTest, CtrlEOnTheStartScreenOpensTheEditModeOnTheFirstDemoMap) {
    gFogOfWar = 1;
    CtrlE();
    EXPECT_EQ(gGameMode, MODE_EDIT_MENU);
    EXPECT_EQ(gHotspotTable, EditMenuHotspots);
    EXPECT_EQ(gFogOfWar, 0);
    // coast.map comes first of the demo maps.
    GameMap coast;
    ASSERT_TRUE(ReadMapFile("coast.map", 1, &coast));
    EXPECT_EQ(gGameMap.mapNumber, coast.mapNumber);
    EXPECT_EQ(gGameMap.width, coast.width);
    Shot("edit_mode");

    // Elsewhere Ctrl+E does nothing.
    SetGameMode(MODE_MAP, false);
    CtrlE();
    EXPECT_EQ(gGameMode, MODE_MAP);
}

TEST_F(EditModeTest, CtrlEKeepsTheLoadedScenariosMap) {
    ASSERT_TRUE(LoadScenario(DemoScenario("river.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
    const GameMap river = gGameMap;
    SetGameMode(MODE_HEX_DATA_EDITOR, false);
    CtrlE();
    EXPECT_EQ(gGameMode, MODE_EDIT_MENU);
    EXPECT_EQ(std::memcmp(&gGameMap, &river, sizeof river), 0);
}

TEST_F(EditModeTest, TheTableIsWellFormedAndOnlyItsEditorButtonsAct) {
    CtrlE();
    ASSERT_EQ(gGameMode, MODE_EDIT_MENU);
    ExpectWellFormedHotspotTable(EditMenuHotspots, kEditMenuRecords, [](const HotspotRecord& r) {
        // No right click ends the program; the active buttons name themselves.
        return r.rightClick == nullptr && (!(r.flags & HS_ENABLED) || r.click == EditMenuButtonClicked);
    });
    for (i16 record = 7; record <= 13; ++record) {
        EXPECT_TRUE(EditMenuHotspots[record].flags & HS_GREYED) << record;
        EXPECT_FALSE(EditMenuHotspots[record].flags & HS_ENABLED) << record;
        EditClick(record);
        EXPECT_EQ(gGameMode, MODE_EDIT_MENU) << record;
    }
    // Right clicks on the active buttons do nothing at all.
    for (i16 record : {1, 2, 3, 4, 5, 6, 14}) {
        const HotspotRecord& r = EditMenuHotspots[record];
        scanbuttons(platform::WM_RBUTTONDOWN, static_cast<i16>(r.x1 + 5), static_cast<i16>(r.y1 + 5));
        scanbuttons(platform::WM_RBUTTONUP, static_cast<i16>(r.x1 + 5), static_cast<i16>(r.y1 + 5));
        EXPECT_EQ(gGameMode, MODE_EDIT_MENU) << record;
        EXPECT_EQ(OpenDialogCount(), 0);
    }
    // Out-of-range button numbers do nothing either.
    for (i16 button : {0, 7, 13, 15, -1}) {
        gActiveButton = button;
        EditMenuButtonClicked();
        EXPECT_EQ(gGameMode, MODE_EDIT_MENU) << button;
    }
    // A release whose press was on another screen (one that acts on the press, as the map
    // editor's exit does) does not start the game.
    ASSERT_TRUE(LoadScenario(DemoScenario("river.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
    SetGameMode(MODE_MAP_EDITOR, false);
    SetGameMode(MODE_EDIT_MENU, false);
    scanbuttons(platform::WM_LBUTTONUP, 621, 432);
    EXPECT_EQ(gGameMode, MODE_EDIT_MENU);
    EditClick(14);
    EXPECT_EQ(gGameMode, MODE_MAP);
}

TEST_F(EditModeTest, TheMapAndScenarioButtonsEnterTheirEditors) {
    CtrlE();
    EditClick(2);
    EXPECT_EQ(gGameMode, MODE_MAP_EDITOR);
    SetGameMode(MODE_EDIT_MENU, false);
    EditClick(3);
    EXPECT_EQ(gGameMode, MODE_SCENARIO_EDITOR);
}

TEST_F(EditModeTest, TheImportAndCampaignButtonsAskThroughTheirFileDialogs) {
    CtrlE();
    struct Case {
        i16 record;
        std::vector<u16> dialogs;  // each dialog in turn
        const char* folder;
    };
    const Case cases[] = {
        {4, {IDD_FILE_OPEN}, "(game folder)"},
        {5, {IDD_FILE_OPEN}, "(game folder)"},
        {6, {IDD_FILE_SAVE}, "scenario/"},
    };
    for (const Case& c : cases) {
        std::vector<u16> seen;
        std::vector<std::string> folders;
        dialogtest::Script s({[&] {
            seen.push_back(CurrentDialogResource());
            folders.push_back(dialogtest::Text(IDC_FILE_FOLDER));
            Key(platform::VK_ESCAPE);
        }});
        EditClick(c.record);
        EXPECT_EQ(seen, c.dialogs) << c.record;
        EXPECT_EQ(folders, std::vector<std::string>{c.folder}) << c.record;
        EXPECT_EQ(gGameMode, MODE_EDIT_MENU);
        EXPECT_EQ(OpenDialogCount(), 0);
        EXPECT_EQ(gRedrawFrame, 2) << c.record;  // the whole screen comes back
    }
}

TEST_F(EditModeTest, ACampaignScriptIsCompiledWhereThePersonSaysAndTheScenarioStarts) {
    // The demo campaign's script is not in the data set: a broken script compiles nothing.
    WriteBytes(game.file("broken.txt"), "this is no campaign\n");
    CtrlE();
    dialogtest::Script s({
        [] {
            EXPECT_EQ(dialogtest::Text(IDC_FILE_FOLDER), "(game folder)");
            SetDlgFocus(IDC_FILE_NAME);
            dialogtest::Type("broken");
            Key(platform::VK_RETURN);
        },
        [] {
            EXPECT_EQ(CurrentDialogResource(), IDD_FILE_SAVE);
            dialogtest::Type("mine");
            Key(platform::VK_RETURN);
        },
    });
    EditClick(5);
    EXPECT_FALSE(std::filesystem::exists(game.file("scenario/mine.cam")));
    EXPECT_EQ(gGameMode, MODE_EDIT_MENU);

    // Record 14 starts the edited scenario as a game on the main map.
    ASSERT_TRUE(LoadScenario(DemoScenario("river.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
    EditClick(14);
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_EQ(gTurn, 1);
}

}  // namespace
