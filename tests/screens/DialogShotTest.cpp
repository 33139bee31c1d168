// The dialog toolkit as a player sees it over a game screen, with the demo data's font and
// palette: every kind of control, a dropped combo, the focus mark and greyed controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScreenFixture.h"
#include "editors/EditMenu.h"
#include "ui/FileDialog.h"
#include "ui/DialogDriver.h"
#include "ui/Dialog.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Text.h"

namespace {

using namespace dialogtest;

// The shot of what shows now, taken while a dialog is open.
void ShotOpen(const char* name) {
    // The dialog is redrawn first, so the frame read back holds what the script step has just
    // changed. A failed frame read leaves only this helper: the step that called it carries on.
    RedrawDialog();
    platform::PresentedFrame f;
    ASSERT_TRUE(platform::ReadPresentedFrame(&f));
    const std::filesystem::path dir = std::filesystem::path(TOLVAR2_BUILD_DIR) / "shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(WriteScreenshotFile((dir / (std::string(name) + ".bmp")).c_str(), f.pixels.data(), kScreenW,
                                    f.palette));
}

// The values run on by one from 10 (kNameLabel) to 29 (kLocked). kAxis and kAllies must stay
// neighbours, with kAxis first, because CheckRadioButton takes them as the two ends of a range.
enum : u16 {
    kNameLabel = 10,
    kName,
    kStrengthLabel,
    kStrength,
    kSide,
    kAxis,
    kAllies,
    kOptions,
    kFog,
    kSupply,
    kWeather,
    kNationLabel,
    kNation,
    kClassLabel,
    kClass,
    kUnits,
    kPreview,
    kAdd,
    kRemove,
    kLocked
};

// Each row gives the control's number, kind, rectangle, starting text and, last, its flags. The
// kDialogDisabled rows (Weather, the Class label, Locked) are the greyed controls of the shot. The
// combos, the list and the picture have no content here; SampleProc supplies it when the dialog
// opens.
const DialogControl kSampleControls[] = {
    {kNameLabel, DialogControlKind::Static, 0, 3, 59, 14, "Name", -1, 0, 0},
    {kName, DialogControlKind::Edit, 64, 0, 230, 15, "", -1, 20, 0},
    {kStrengthLabel, DialogControlKind::Static, 0, 23, 59, 34, "Strength", -1, 0, 0},
    {kStrength, DialogControlKind::Number, 64, 20, 120, 35, "10", -1, 3, 0},
    {kSide, DialogControlKind::Group, 0, 44, 110, 100, "Side", -1, 0, 0},
    {kAxis, DialogControlKind::Radio, 8, 58, 100, 70, "Axis", -1, 0, kDialogGroupStart},
    {kAllies, DialogControlKind::Radio, 8, 76, 100, 88, "Allies", -1, 0, 0},
    {kOptions, DialogControlKind::Group, 120, 44, 230, 100, "Options", -1, 0, 0},
    {kFog, DialogControlKind::Check, 128, 56, 225, 68, "Fog of war", -1, 0, 0},
    {kSupply, DialogControlKind::Check3, 128, 70, 225, 82, "Supply", -1, 0, 0},
    {kWeather, DialogControlKind::Check, 128, 84, 225, 96, "Weather", -1, 0, kDialogDisabled},
    {kNationLabel, DialogControlKind::Static, 0, 113, 59, 124, "Nation", -1, 0, 0},
    {kNation, DialogControlKind::Combo, 64, 110, 230, 125, "", -1, 0, 0},
    {kClassLabel, DialogControlKind::Static, 0, 133, 59, 144, "Class", -1, 0, kDialogDisabled},
    {kClass, DialogControlKind::Combo, 64, 130, 230, 145, "", -1, 24, kDialogComboEdit},
    {kUnits, DialogControlKind::List, 0, 154, 160, 219, "", -1, 0, 0},
    {kPreview, DialogControlKind::Picture, 170, 154, 230, 219, "", -1, 0, 0},
    {kAdd, DialogControlKind::Button, 240, 154, 310, 171, "Add", -1, 0, 0},
    {kRemove, DialogControlKind::Button, 240, 178, 310, 195, "Remove", -1, 0, 0},
    {kLocked, DialogControlKind::Button, 240, 202, 310, 219, "Locked", -1, 0, kDialogDisabled},
    {IDOK, DialogControlKind::DefaultButton, 240, 0, 310, 17, "OK", -1, 0, 0},
    {IDCANCEL, DialogControlKind::CancelButton, 240, 24, 310, 41, "Cancel", -1, 0, 0},
};
// The size of 312 by 222 leaves a small margin past the largest control coordinates, 310 and 219,
// so a control added further out needs a larger dialog. The control count comes from the array
// itself and follows added rows.
const DialogTemplate kSample = {
    950, "Sample Dialog", 312,
    222, kSampleControls, static_cast<u16>(sizeof kSampleControls / sizeof kSampleControls[0])};

// Stripes start 3 inside the rectangle and come every 4 rows. With y1 at 154 and y2 at 219 the
// first lies at 157 and the last at 213, fifteen in all.
void PaintPreview(u16, i16 x1, i16 y1, i16 x2, i16 y2) {
    // A small picture: stripes in the palette's gold and steel.
    for (i16 y = static_cast<i16>(y1 + 3); y <= y2 - 3; y += 4) FillRectColor(x1 + 3, y, x2 - 3, y + 1, 109);
}

// Fills the controls once on WM_INITDIALOG, then only waits for OK or Cancel; the number given to
// EndDialog is what DialogBox returns to the test.
bool SampleProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        for (const char* n : {"Germany", "Italy", "Britain", "France", "Soviet Union", "United States",
                              "Poland", "Finland", "Romania", "Hungary"})
            SendDlgItemMessage(kNation, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(n));
        for (const char* n : {"Infantry", "Tank", "Recon", "Anti-tank", "Artillery"})
            SendDlgItemMessage(kClass, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(n));
        for (const char* n : {"PzKpfw IV F2", "StuG III G", "Tiger I E", "Panther A", "SdKfz 251/1",
                              "Flak 36 88mm", "Wespe", "Hummel"})
            SendDlgItemMessage(kUnits, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(n));
        // Selections are positions counted from 0, so they come after the lines are added. In the
        // order added, these are Germany, Tank and Tiger I E.
        SendDlgItemMessage(kNation, CB_SETCURSEL, 0, 0);
        SendDlgItemMessage(kClass, CB_SETCURSEL, 1, 0);
        SendDlgItemMessage(kUnits, LB_SETCURSEL, 2, 0);
        CheckRadioButton(kAxis, kAllies, kAxis);
        CheckDlgButton(kFog, BST_CHECKED);
        // Supply is the one Check3 control, the kind with a third state besides on and off, and
        // this puts that state in the picture.
        CheckDlgButton(kSupply, BST_INDETERMINATE);
        SetDlgItemText(kName, "3rd Panzer");
        SetDlgItemPainter(kPreview, PaintPreview);
        return true;
    }
    // The low half of wParam carries the control's number. Commands from other controls, such as
    // the combo click in the test, fall through and leave the dialog open.
    if (msg == WM_COMMAND && (DialogLow(wParam) == IDOK || DialogLow(wParam) == IDCANCEL))
        EndDialog(DialogLow(wParam));
    return true;
}

TEST_F(DemoScreens, ADialogWithEveryControlOverTheStartScreen) {
    gGameMode = MODE_MAP;
    SetGameMode(MODE_START, false);
    InvalidateScreen(true);
    // The script has to be in place before DialogBox is called, as that call returns only once the
    // dialog has ended. Focus is set one step before the first shot, and the combo is clicked one
    // step before its dropped state is checked.
    Script s({
        [] {
            platform::InjectMouseMove(420, 300);
            SetDlgFocus(kName);
        },
        [] {
            ShotOpen("dialog_controls");
            dialogtest::Click(kNation);
        },
        [] {
            ASSERT_TRUE(IsDialogComboDropped(kNation));
            platform::InjectMouseMove(300, 260);
        },
        [] {
            ShotOpen("dialog_combo_dropped");
            Key(platform::VK_ESCAPE);
        },
        [] { Key(platform::VK_ESCAPE); },
    });
    // Two Escapes are needed: the first is spent on closing the dropped combo, the second cancels
    // the dialog itself.
    EXPECT_EQ(DialogBox(&kSample, SampleProc), IDCANCEL);
}

}  // namespace

namespace {

TEST_F(DemoScreens, TheSaveFileDialogOverTheStartScreen) {
    gGameMode = MODE_MAP;
    SetGameMode(MODE_START, false);
    InvalidateScreen(true);
    char path[kEditorPathSize];
    Script s({
        [] {
            dialogtest::ClickLine(IDC_FILE_LIST, 3);
            platform::InjectMouseMove(500, 330);
        },
        [] {
            // The name field is emptied first, so the typed name stands alone whatever the click
            // on the file line left there.
            SetDlgItemText(IDC_FILE_NAME, "");
            SetDlgFocus(IDC_FILE_NAME);
            Type("Kursk");
        },
        [] {
            ShotOpen("file_dialog_save");
            Key(platform::VK_ESCAPE);
        },
    });
    // Escape ends the dialog without a choice, which the caller sees as 0; path is not read
    // afterwards.
    EXPECT_EQ(ShowSaveFileDialog(path, FILE_TYPE_SCENARIO), 0);
}

}  // namespace
