// The scenario editor's dialogs as a designer uses them: Set Hex Data from a click on the map,
// the scenario description dialog and the Prestige dialog from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScenarioEditorFixture.h"
#include "editors/Editor.h"
#include "platform/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"
#include "ui/FileDialog.h"
#include "ui/DialogDriver.h"
#include "ui/Hex.h"
#include "world/Scenario.h"
#include "world/Strings.h"

namespace {

namespace dt = dialogtest;
using dialogtest::Script;

// Takes the picture from inside a script step while the dialog is open. The redraw comes first so
// that the frame read back shows what the step has just changed. A failed read ends only this
// function, not the step that called it.
void ShotOpen(const char* name) {
    RedrawDialog();
    platform::PresentedFrame f;
    ASSERT_TRUE(platform::ReadPresentedFrame(&f));
    const std::filesystem::path dir = std::filesystem::path(TOLVAR2_BUILD_DIR) / "shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(WriteScreenshotFile((dir / (std::string(name) + ".bmp")).c_str(), f.pixels.data(), kScreenW,
                                    f.palette));
}

// Control ids of the dialogs.
enum : u16 {
    // An id has a meaning only within its own dialog. 1056 closes all three of them, and 101 is an
    // owner button in the hex dialog but the prestige button in the description dialog.
    HEX_NAME = 1146,
    HEX_GERMAN = 5007,
    HEX_NO_COUNTRY = 8000,
    HEX_OWNER_2 = 101,
    HEX_NO_OWNER = 104,
    HEX_SUPPLY_2 = 201,
    HEX_DEPLOY_1 = 2000,
    HEX_AIRFIELD = 7050,
    HEX_AXIS_BRILLIANT = 204,
    HEX_ALLIED_MINOR = 209,
    HEX_CLEAR_VICTORY = 1165,
    HEX_OK = 1056,
    SCN_DESCRIPTION = 1125,
    SCN_MAP = 1126,
    SCN_LOAD = 3,
    SCN_SAVE = 4,
    SCN_CLEAR = 5,
    SCN_QUIT = 1056,
    SCN_SKY = 1090,
    SCN_MONTH = 1120,
    SCN_DAY = 1119,
    SCN_COUNTRY_2_1 = 2005,
    SCN_ALLIED_2 = 7001,
    SCN_PRESTIGE_2 = 101,
    PRESTIGE_TURN_1 = 1145,
    PRESTIGE_OK = 1056,
    PRESTIGE_CANCEL = 1136,
};

// The base SetUp calls PrepareFolders before it loads the scenario, so the links must already lead
// to the demo's files by then.
class ScenarioEditorDialogs : public ScenarioEditorScreens {
protected:
    // A scenario folder of its own (links to the demo's files), so that saving never writes
    // into the demo data.
    void PrepareFolders() override {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(game.path()) / "scenario";
        // Removes the entry itself and does not follow a link, so the demo's folder behind it is
        // left alone. A real folder takes its place.
        fs::remove(folder);
        fs::create_directories(folder);
        // The files are linked one by one instead of the folder, so a new file lands here. An
        // existing name still leads to the demo's file, which is why the saving test uses a name
        // of its own.
        for (const auto& e : fs::directory_iterator(TOLVAR2_BUILD_DIR "/game/scenario"))
            fs::create_symlink(e.path(), folder / e.path().filename());
    }
};

TEST_F(ScenarioEditorDialogs, SetHexDataShowsTheHexAndAppliesWhatIsChosen) {
    // Bits 0 and 5 of the victory value. The dialog's buttons follow the bits from 204 on, so 204
    // and 209 must be the ones checked.
    SetHexVictory(4, 3, 1 | 32);
    SetHexAirfield(4, 3);
    // Nothing runs yet. The steps are played one after another while the dialog opened by the
    // click further down is up, and that click returns only when the dialog has closed.
    Script s({
        [] {
            EXPECT_EQ(CurrentDialogResource(), 120);
            EXPECT_EQ(IsDlgButtonChecked(HEX_NO_COUNTRY), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(HEX_NO_OWNER), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(HEX_AIRFIELD), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(HEX_AXIS_BRILLIANT), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(HEX_ALLIED_MINOR), BST_CHECKED);
            dt::Click(HEX_NAME);
            dt::Type("Hill 112");
            dt::Click(HEX_GERMAN);
            dt::Click(HEX_OWNER_2);
            dt::Click(HEX_SUPPLY_2);
            dt::Click(HEX_DEPLOY_1);
        },
        [] {
            ShotOpen("set-hex-data");
            // Clear Victory acts at once; Escape does not close the dialog.
            dt::Click(HEX_CLEAR_VICTORY);
            dt::Key(platform::VK_ESCAPE);
        },
        [] {
            EXPECT_EQ(OpenDialogCount(), 1);
            EXPECT_EQ(IsDlgButtonChecked(HEX_AXIS_BRILLIANT), BST_UNCHECKED);
            // The map is stored by row and then column, so column 4, row 3 is hexes[3][4]. The six
            // victory bits start at bit 17.
            const u32 bits = gScenario.hexes[3][4].bits;
            EXPECT_EQ(bits & (0x3Fu << 17), 0u);
            dt::Click(HEX_OK);
        },
    });
    ClickHex(4, 3, true);
    EXPECT_EQ(OpenDialogCount(), 0);
    EXPECT_EQ(gEditHex.col, 4);
    EXPECT_EQ(gEditHex.row, 3);
    const ScenarioHex h = gScenario.hexes[3][4];
    EXPECT_EQ(h.bits & SHEX_NATION, 8u);
    EXPECT_EQ((h.bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT, 2u);
    // Supply has one bit per player from bit 8, so the second player's is SHEX_SUPPLY shifted by
    // one. Comparing the whole group of four also shows that no other player got it.
    EXPECT_EQ(h.bits & (0xFu << 8), SHEX_SUPPLY << 1);
    EXPECT_EQ(h.bits & (0xFu << 26), SHEX_DEPLOY);
    // The airfield was set before the dialog and not touched in it, so OK must carry it over.
    EXPECT_NE(h.bits & SHEX_AIRFIELD, 0u);
    ASSERT_NE(GetHexName(4, 3), nullptr);
    EXPECT_STREQ(GetHexName(4, 3), "Hill 112");
    // OK also puts the hex on the clipboard, and this flag is what makes the next left click
    // paste.
    EXPECT_EQ(gHexClipboardValid, 1);
    const u32 clipBits = gHexClipboard.bits, hexBits = h.bits;
    EXPECT_EQ(clipBits, hexBits);

    // From now on a left click pastes, a right click still opens the dialog.
    ClickHex(6, 5, false);
    EXPECT_STREQ(GetHexName(6, 5), "Hill 112");
    Shot("scenario-editor-pasted");
}

TEST_F(ScenarioEditorDialogs, TheDescriptionDialogEditsTheScenarioAndRefusesWhatDoesNotFit) {
    // Kept because a refused month has to leave the old one in place.
    const i16 monthBefore = gScenario.header.month;
    // Leaving the dialog with refused fields brings up a message box, and the scripted answer
    // keeps it from waiting for a player.
    platform::SetScriptedMessageBoxAnswer(0);
    Script s({
        [] {
            EXPECT_EQ(CurrentDialogResource(), 114);
            EXPECT_EQ(dt::Text(SCN_MAP), std::string(gScenario.mapName));
            ShotOpen("scenario-description");
            // This click only drops the list. The line is picked in the next step, when the list
            // is open.
            dt::Click(SCN_SKY);
        },
        [] { dt::ClickLine(SCN_SKY, 2); },  // Rain
        [] { dt::Click(SCN_COUNTRY_2_1); },
        [] {
            ShotOpen("scenario-description-dropped");
            // The line's index is the value stored, as the check of country[0] against 13 shows.
            dt::ClickLine(SCN_COUNTRY_2_1, 13);  // Italy
        },
        [] {
            EXPECT_EQ(SendDlgItemMessage(SCN_COUNTRY_2_1, CB_GETCURSEL, 0, 0), 13);
            dt::Click(SCN_ALLIED_2);
            // A month that is not one, and a map name with a folder: neither is taken.
            dt::Click(SCN_MONTH);
            // Two backspaces clear a month of one or two digits. 13 is the first number past the
            // valid range.
            dt::Key(platform::VK_BACK);
            dt::Key(platform::VK_BACK);
            dt::Type("13");
            dt::Click(SCN_MAP);
            for (int i = 0; i < 20; ++i) dt::Key(platform::VK_BACK);
            dt::Type("../x.map");
        },
        [] { dt::Click(SCN_QUIT); },
    });
    Click(SCENED_DESCRIPTION);
    EXPECT_EQ(OpenDialogCount(), 0);
    // The fields that fit are taken although others in the same dialog are refused. The box names
    // all the refused ones together.
    EXPECT_EQ(gScenario.header.sky, 2);
    EXPECT_EQ(gScenario.players[1].country[0], 13);
    EXPECT_EQ(gScenario.players[1].side, SIDE_ALLIED);
    EXPECT_EQ(gScenario.header.month, monthBefore);
    EXPECT_STRNE(gScenario.mapName, "../x.map");
    EXPECT_NE(std::string(platform::LastMessageBoxText()).find("Month, Map Name"), std::string::npos)
        << platform::LastMessageBoxText();
}

TEST_F(ScenarioEditorDialogs, SavingWantsADescriptionAndClearingEmptiesTheScenario) {
    Script s({
        [] {
            dt::Click(SCN_DESCRIPTION);
            // More backspaces than the text has characters; those left over find an empty field.
            for (int i = 0; i < 80; ++i) dt::Key(platform::VK_BACK);
            dt::Click(SCN_SAVE);
        },
        [] {
            EXPECT_STREQ(platform::LastMessageBoxText(), "You must describe scenario before save.");
            // The refused save leaves the dialog open, so the script can go on to Clear.
            EXPECT_EQ(OpenDialogCount(), 1);
            dt::Click(SCN_CLEAR);
        },
        [] {
            // The question first: the scenario had no changes, so it is cleared at once.
            EXPECT_EQ(dt::Text(SCN_DESCRIPTION), "");
            EXPECT_EQ(dt::Text(SCN_MAP), "");
            dt::Click(SCN_QUIT);
        },
    });
    Click(SCENED_DESCRIPTION);
    EXPECT_EQ(gScenario.header.month, 0);
    for (const auto& row : gUnits)
        for (const Unit& u : row) EXPECT_EQ(u.state, UNIT_FREE);
}

TEST_F(ScenarioEditorDialogs, PrestigeIsSetPerTurnFromTheDescriptionDialog) {
    Script s({
        [] { dt::Click(SCN_PRESTIGE_2); },
        [] {
            EXPECT_EQ(CurrentDialogResource(), 124);
            // The prestige dialog lies over the description dialog. After its OK the next step
            // finds 114 in front again.
            dt::Click(PRESTIGE_TURN_1);
            for (int i = 0; i < 8; ++i) dt::Key(platform::VK_BACK);
            dt::Type("125");
            ShotOpen("prestige");
            dt::Click(PRESTIGE_OK);
        },
        [] {
            EXPECT_EQ(CurrentDialogResource(), 114);
            dt::Click(SCN_PRESTIGE_2);
        },
        [] {
            // The second turn is changed and then cancelled, to show that Cancel drops the entry
            // while the first turn keeps its 125.
            dt::Click(PRESTIGE_TURN_1 + 1);
            dt::Type("7");
            dt::Click(PRESTIGE_CANCEL);
        },
        [] { dt::Click(SCN_QUIT); },
    });
    // Read before the click, as the script does all its work within it.
    const i16 second = gScenario.players[1].prestigePerTurn[1];
    Click(SCENED_DESCRIPTION);
    // Turn 1 is index 0 of the second player's table.
    EXPECT_EQ(gScenario.players[1].prestigePerTurn[0], 125);
    EXPECT_EQ(gScenario.players[1].prestigePerTurn[1], second);
    EXPECT_EQ(gActivePlayer, 1);
}

TEST_F(ScenarioEditorDialogs, ASavedScenarioLoadsBackThroughTheDialogAsItWas) {
    // Filled by a step that captures by reference. That is sound because the click below does not
    // return before the script is done, while these locals still live.
    ScenarioState saved{};
    std::string savedTitle;
    Script s({
        [] {
            dt::Click(SCN_DESCRIPTION);
            for (int i = 0; i < 80; ++i) dt::Key(platform::VK_BACK);
            dt::Type("Round Trip at Brenning");
            dt::Click(SCN_SAVE);
        },
        [] {
            EXPECT_EQ(CurrentDialogResource(), IDD_FILE_SAVE);
            ShotOpen("scenario-save-file");
            dt::Click(IDC_FILE_NAME);
            // Typed without an extension. The checks at the end expect a .scn and a .txt of that
            // name.
            dt::Type("roundtrip");
            dt::Key(platform::VK_RETURN);
        },
        [&] {
            EXPECT_EQ(CurrentDialogResource(), 114);
            // Copied after the save and before Clear, so the comparison at the end sets what was
            // saved against what was loaded.
            saved = gScenario;
            // GetString may give null, and a std::string must not be made from that.
            savedTitle = GetString(STR_SCENARIO, 0) ? GetString(STR_SCENARIO, 0) : "";
            dt::Click(SCN_CLEAR);
        },
        [] {
            // Clear has to have worked, or the old text could pass for a loaded one.
            EXPECT_EQ(dt::Text(SCN_DESCRIPTION), "");
            dt::Click(SCN_LOAD);
        },
        [] {
            EXPECT_EQ(CurrentDialogResource(), IDD_FILE_OPEN);
            dt::Click(IDC_FILE_NAME);
            dt::Type("roundtrip.scn");
            dt::Key(platform::VK_RETURN);
        },
        [] {
            EXPECT_EQ(dt::Text(SCN_DESCRIPTION), "Round Trip at Brenning");
            dt::Click(SCN_QUIT);
        },
    });
    Click(SCENED_DESCRIPTION);
    EXPECT_EQ(OpenDialogCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(game.file("scenario/roundtrip.scn")));
    EXPECT_TRUE(std::filesystem::exists(game.file("scenario/roundtrip.txt")));
    EXPECT_EQ(savedTitle, "Round Trip at Brenning");
    // Compares the whole state byte by byte, so fields that the dialog does not show must survive
    // the round trip too.
    EXPECT_EQ(std::memcmp(&saved, &gScenario, sizeof saved), 0);
    EXPECT_FALSE(ScenarioHasUnsavedChanges());
    // The demo's own files stay as they were.
    EXPECT_FALSE(std::filesystem::exists(TOLVAR2_BUILD_DIR "/game/scenario/roundtrip.scn"));
}

}  // namespace
