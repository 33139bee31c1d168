// The map editor through the real program: Ctrl+E on the start screen, the edit mode's map
// editor button, forest painted with the brush and a road drawn, the map saved under a new
// name through the Save dialog, filled over, loaded again (after the question about the
// unsaved changes) and saved once more: both files hold the same bytes, and they are not the
// demo map the editor opened on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

// Map files go to the scenario folder, where the file dialogs start.
const char* kInScenarioFolder = "expect-text 1088 scenario/\n";

TEST(MapEditorWalk, PaintSaveUnderANewNameAndLoadAgainGiveTheSameBytes) {
    TempDir keep;
    const std::string script = std::string(
                                   "until-mode 1 120000\n"
                                   "key Ctrl+E\n"
                                   "until-mode 38 5000\n"
                                   "click 621 72\n"  // the map editor
                                   "until-mode 39 5000\n"
                                   // Forest from the Select Terrain dialog, painted over three hexes.
                                   "click 621 42\n"
                                   "until-dialog 117 5000\n"
                                   "dlg-click 5003\n"
                                   "expect-text 5100 Current terrain: Forest\n"
                                   "dlg-click 1\n"
                                   "until-dialog 0 5000\n"
                                   "press 200 160\nmove 245 185\nmove 290 160\nrelease 290 160\n"
                                   // A road across three hexes.
                                   "click 621 252\n"
                                   "press 155 285\nmove 200 310\nmove 245 285\nrelease 245 285\n"
                                   "click 621 252\n"
                                   "move 400 250\n"
                                   "wait 100\n"
                                   "shot walk_mapedit\n"
                                   // Saved under a new name.
                                   "click 621 72\n"
                                   "until-dialog 1537 5000\n") +
                               kInScenarioFolder +
                               "shot walk_mapedit_save\n"
                               "dlg-file newmap\n"
                               "until-dialog 0 5000\n"
                               // Filled with forest, then loaded again: Yes to losing the fill.
                               "click 621 222\n"
                               "click 621 102\n"
                               "until-mode 27 5000\n"
                               "click 430 123\n"
                               "until-dialog 1536 5000\n" +
                               kInScenarioFolder +
                               "dlg-file newmap.map\n"
                               "until-dialog 0 5000\n"
                               "expect-mode 39\n"
                               // Saved again under another name; then back to the edit mode.
                               "click 621 72\n"
                               "until-dialog 1537 5000\n" +
                               kInScenarioFolder +
                               "dlg-file again\n"
                               "until-dialog 0 5000\n"
                               "key Escape\n"
                               "until-mode 38 5000\n";
    const Walk w = RunWalk(script, kShots, "--keep '" + keep.path() + "'");
    ASSERT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("walk: ok"), std::string::npos) << w.out;

    const std::string saved = ReadBytes(keep.file("scenario/newmap.map"));
    const std::string again = ReadBytes(keep.file("scenario/again.map"));
    ASSERT_EQ(saved.size(), 14561u);
    EXPECT_EQ(again, saved);
    // The paint is in the file: it is none of the demo maps.
    for (const auto& e : fs::directory_iterator(TOLVAR2_BUILD_DIR "/game/scenario"))
        if (e.path().extension() == ".map") {
            EXPECT_NE(ReadBytes(e.path().string()), saved) << e.path();
        }
}

}  // namespace
