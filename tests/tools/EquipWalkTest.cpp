// The equipment editor through the real program on the demo data set: from the start screen
// into the edit mode, the editor opened from its button, the tanks chosen, one tank's soft
// attack changed and the table saved under a new name; the file loaded again holds the change, and the edited
// scenario starts as a game. The shots go to the build's shots/ folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

TEST(EquipWalk, ATankIsChangedSavedAndStillChangedWhenTheEditorOpensAgain) {
    fs::create_directories(kShots);
    const Walk w = RunWalk(
        "when-mode 32 click 320 240\nwhen-mode 13 click 320 240\n"
        "until-mode 1 5000\nkey Ctrl+E\nuntil-mode 38 3000\nwait 200\n"
        // The equipment editor, its list narrowed to the tanks.
        "click 621 42\nuntil-dialog 109 3000\n"
        "dlg-pick 1019 2\nwait 100\nexpect-text 1019 Tank\n"
        "dlg-clear 1046\ndlg-type 1046 23\nwait 100\nshot ewalk-editor-tank\n"
        // Saved under a name of its own in the program folder.
        "dlg-click 1038\nuntil-dialog 1537 3000\ndlg-file walked.eqp\nuntil-dialog 109 3000\n"
        "dlg-click 1056\nuntil-dialog 0 3000\nexpect-mode 38\n"
        // Open again and load the saved file: the tank has its new value from it; nothing to
        // save on quitting.
        "click 621 42\nuntil-dialog 109 3000\ndlg-click 1057\nuntil-dialog 1536 3000\ndlg-file walked.eqp\n"
        "until-dialog 109 3000\ndlg-pick 1019 2\nwait 100\nexpect-text 1046 23\n"
        "dlg-click 1056\nuntil-dialog 0 3000\n"
        // The edited scenario starts as a game.
        "click 621 432\nuntil-mode 4,13 10000\nwait 500\nshot ewalk-game\n",
        kShots);
    ASSERT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("walk: ok"), std::string::npos) << w.out;
}

}  // namespace
