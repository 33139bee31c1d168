// The scenario settings, hex-data and prestige screens through the real program, by clicks
// and keys: from the start screen into the editor, a scenario of the user's own picked from
// the editor's selection, on to its hex data, a supply hex painted, prestige per turn raised,
// back to the settings and out of the editor, which asks first since the changes are not
// saved. The walk keeps its shots in the build's shots/ folder.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"
#include "world/Scenario.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

TEST(ScenarioSettingsWalk, AUserScenarioIsEditedThroughItsScreensAndLeftAfterAsking) {
    fs::create_directories(kShots);
    // A program folder of the demo data with one scenario of the user's own.
    TempDir game;
    const fs::path demo = TOLVAR2_BUILD_DIR "/game";
    for (const auto& e : fs::directory_iterator(demo))
        if (e.path().filename() != "userscen")
            fs::create_symlink(e.path(), fs::path(game.path()) / e.path().filename());
    fs::create_directories(game.file("userscen"));
    std::string image = ReadBytes((demo / "scenario" / "intro.scn").string());
    ASSERT_GT(image.size(), sizeof(ScenarioState));
    image[offsetof(ScenarioState, userScenario)] = 1;
    WriteBytes(game.file("userscen/mine.scn"), image);
    WriteBytes(game.file("userscen/mine.txt"), ReadBytes((demo / "scenario" / "intro.txt").string()));

    const Walk w = RunWalk(
        "until-mode 1 5000\n"
        "click 462 442\nuntil-mode 33 2000\n"
        "# a name typed, the month stepped\n"
        "click 140 69\nuntil-mode 28 1000\ntype Walk Scenario\nkey Enter\nwait 100\n"
        "click 184 98\nwait 100\nshot walk-settings-new\n"
        "# the user's scenario from the editor's selection\n"
        "click 522 455\nuntil-mode 20 2000\nclick 100 255\nclick 591 443\nuntil-mode 33 3000\n"
        "move 320 5\nwait 100\nshot walk-settings-loaded\n"
        "# OK: its hex data; a supply hex for player 1\n"
        "click 590 455\nuntil-mode 36 3000\nclick 622 97\nwait 100\nclick 300 200\nwait 100\n"
        "move 622 97\nwait 600\nshot walk-hexdata\n"
        "# prestige per turn: turn 1 up twice\n"
        "click 622 361\nuntil-mode 34 2000\nclick 66 246\nclick 66 246\nwait 100\nshot walk-prestige\n"
        "click 608 424\nuntil-mode 36 2000\n"
        "# back to the settings and out: the question first, No stays, Yes leaves\n"
        "click 622 394\nuntil-mode 33 2000\n"
        "click 556 455\nuntil-mode 27 2000\nwait 100\nshot walk-leave-question\nclick 468 123\nuntil-mode 33 "
        "2000\n"
        "click 556 455\nuntil-mode 27 2000\nclick 430 123\nuntil-mode 1 2000\n",
        kShots, "", game.path());
    ASSERT_EQ(w.code, 0) << w.out;
    // The settings show the loaded scenario's name in the name field; the prestige screen
    // its table.
    const std::string loaded = ReadBytes(kShots + "/walk-settings-loaded.bmp");
    EXPECT_GT(Colours(loaded, 32, 66, 249, 73), 2);
    const std::string prestige = ReadBytes(kShots + "/walk-prestige.bmp");
    EXPECT_GT(Colours(prestige, 80, 245, 112, 253), 2);
}

}  // namespace
