// A scenario made from the start screen with the editors, through the real program on the
// demo data set: Ctrl+E, the scenario editor on a demo map, the description, hexes and armies
// set, saved, started from the scenario selection; then autoplay plays the saved file to a
// result. The walk's shots go to the build's shots/ folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";
const std::string kDemo = TOLVAR2_BUILD_DIR "/game";

// A program folder of links to the demo data whose scenario folder is the test's own: what
// the walk saves there outlives the walk's scratch copy, and the demo data stay as they were.
void MakeGameFolder(const TempDir& game, const TempDir& scenarios) {
    for (const auto& e : fs::directory_iterator(kDemo)) {
        const std::string name = e.path().filename().string();
        if (name == "scenario" || name == "save" || name == "userscen" || name == "tolvar2") continue;
        fs::create_symlink(e.path(), fs::path(game.path()) / name);
    }
    fs::create_directories(game.file("save"));
    fs::create_directories(game.file("userscen"));
    for (const auto& e : fs::directory_iterator(kDemo + "/scenario"))
        fs::copy_file(e.path(), fs::path(scenarios.path()) / e.path().filename());
    fs::create_symlink(scenarios.path(), game.file("scenario"));
}

std::string RunAutoplay(const std::string& scenario) {
    const std::string command =
        "'" TOLVAR2_BUILD_DIR "/bin/autoplay' --game '" + kDemo + "' '" + scenario + "' 2>&1";
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    return out;
}

// The walk (the game menu's New game is the way from a game back to the start screen). Hex
// (x, y) of the map view lies at screen (45 (x - 1) + 70, 50 y + 35, + 25 in odd
// columns) while the view is not scrolled.
const char* const kWalk =
    R"(until-mode 1 5000
# Ctrl+E: the edit mode on the demo's map; its third button opens the scenario editor
key Ctrl+E
until-mode 38 5000
click 621 102
until-mode 41 5000
move 320 240
wait 100
shot scened-walk-scenario-editor
# the description dialog: a new scenario on the meadow map
click 621 42
until-dialog 114 2000
answer yes
dlg-click 5
dlg-type 1125 A Walk by the Mill
dlg-click 6
until-dialog 1536 2000
dlg-file meadow.map
until-dialog 114 2000
dlg-type 1128 walkmill
dlg-pick 1090 0
dlg-pick 1095 2
dlg-pick 1064 0
dlg-clear 1119
dlg-type 1119 12
dlg-clear 1120
dlg-type 1120 6
dlg-clear 1121
dlg-type 1121 44
dlg-clear 600
dlg-type 600 6
dlg-clear 601
dlg-type 601 8
dlg-clear 602
dlg-type 602 10
dlg-clear 1123
dlg-type 1123 1
dlg-pick 2000 8
dlg-pick 2005 10
dlg-click 7001
dlg-pick 400 1
wait 100
shot scened-walk-scenario-description
dlg-click 1056
until-dialog 0 2000
# the hexes: player 1's deploy hexes and supply on the left, player 2's on the right, a
# victory hex between them held by player 2
rclick 115 135
until-dialog 120 2000
dlg-click 5007
dlg-click 100
dlg-click 200
dlg-click 2000
wait 100
shot scened-walk-set-hex-data
dlg-click 1056
until-dialog 0 2000
rclick 115 185
until-dialog 120 2000
dlg-click 100
dlg-click 2000
dlg-click 1056
until-dialog 0 2000
rclick 160 160
until-dialog 120 2000
dlg-click 100
dlg-click 2000
dlg-click 1056
until-dialog 0 2000
rclick 385 235
until-dialog 120 2000
dlg-click 5009
dlg-click 101
dlg-click 201
dlg-click 2001
dlg-click 1056
until-dialog 0 2000
rclick 385 285
until-dialog 120 2000
dlg-click 101
dlg-click 2001
dlg-click 1056
until-dialog 0 2000
rclick 295 235
until-dialog 120 2000
dlg-type 1146 Millbrook
dlg-click 5009
dlg-click 101
dlg-click 204
dlg-click 205
dlg-click 206
dlg-click 207
dlg-click 208
dlg-click 209
dlg-click 1056
until-dialog 0 2000
# the labels show the deploy hexes and the hexes' data
click 621 102
move 320 240
wait 100
shot scened-walk-scenario-labels
click 621 102
)"
    R"(# the armies: two units for each player, player 1's last so that its placing comes first
click 621 132
until-dialog 116 2000
dlg-click 3001
dlg-pick-text 1017 USA
dlg-pick 1015 1
dlg-click 1104
dlg-click 1104
dlg-click 3000
dlg-pick-text 1017 German
dlg-pick 1015 1
dlg-click 1104
dlg-click 1104
wait 100
shot scened-walk-create-army
dlg-click 1056
until-dialog 0 2000
# placing them on the deploy hexes: player 1's first unit is chosen, each placing chooses the
# next; the next player's first is chosen from the list
click 621 162
until-mode 40 2000
wait 500
click 115 135
click 115 185
click 621 42
wait 200
click 521 61
click 385 235
click 385 285
wait 100
shot scened-walk-place-units
click 621 432
until-mode 41 2000
# saved under a new name in the scenario folder
click 621 72
until-dialog 1537 2000
dlg-file walkmill
until-dialog 0 2000
move 320 240
wait 100
shot scened-walk-scenario-saved
# back to the edit mode (nothing unsaved: no question), the game started from it, and from
# its game menu a new game of the saved scenario, chosen in the scenario selection
click 621 432
until-mode 38 2000
click 621 432
until-mode 4,13 5000
click 621 432
until-mode 11 2000
click 230 93
click 437 158
until-mode 1 5000
click 303 442
until-mode 21 2000
# the new scenario's title sorts first
click 100 255
move 600 100
wait 100
shot scened-walk-select-new-scenario
click 591 443
until-mode 13 5000
wait 500
shot scened-walk-new-scenario-started
)";

TEST(ScenarioEditorWalk, AScenarioMadeInTheEditorIsSavedStartedAndPlayedToAResult) {
    fs::create_directories(kShots);
    TempDir game, scenarios;
    MakeGameFolder(game, scenarios);
    const Walk w = RunWalk(kWalk, kShots, "", game.path());
    ASSERT_EQ(w.code, 0) << w.out;
    const std::string saved = scenarios.file("walkmill.scn");
    ASSERT_TRUE(fs::exists(saved)) << w.out;
    EXPECT_TRUE(fs::exists(scenarios.file("walkmill.txt")));

    const std::string played = RunAutoplay(saved);
    EXPECT_NE(played.find("result: "), std::string::npos) << played;
    EXPECT_EQ(played.find("side=-1"), std::string::npos) << played;
}

}  // namespace
