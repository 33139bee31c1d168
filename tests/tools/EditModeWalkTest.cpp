// The edit mode and its file dialog through the real program: Ctrl+E on the start screen, the
// import button's Open dialog driven by uiwalk's dialog commands (filter, folders, a name that
// is not there, cancel), and the shots of both in the build's shots/ folder.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

TEST(EditModeWalk, CtrlEAndTheImportDialogDrivenByControlIds) {
    const Walk w = RunWalk(
        "until-mode 1 120000\n"
        "key Ctrl+E\n"
        "until-mode 38 5000\n"
        "shot walk_edit_mode\n"
        "click 621 132\n"  // the equipment text import
        "until-dialog 1536 5000\n"
        "expect-text 1088 (game folder)\n"
        "dlg-pick-text 1136 .SCN files (*.scn)\n"
        "dlg-open-text 1120 [scenario]\n"
        "expect-text 1088 scenario/\n"
        "dlg-pick 1120 2\n"
        "shot walk_file_dialog_open\n"
        "expect-text 1152 landing.scn\n"
        "dlg-file nowhere\n"  // not there: a message, and the dialog stays
        "expect-dialog 1536\n"
        "dlg-clear 1152\n"
        "expect-text 1152\n"
        "dlg-type 1152 ab\n"
        "expect-text 1152 ab\n"
        "key Escape\n"
        "until-dialog 0 5000\n"
        "expect-mode 38\n",
        kShots);
    EXPECT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("walk: ok"), std::string::npos) << w.out;
}

}  // namespace
