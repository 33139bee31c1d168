// A person makes a new scenario in the real program and builds both armies in "Create Army"
// (tests/fixtures/army-walk.txt), saves it, and the computer plays it: every unit arrives on
// the first turn and the game runs to its turn limit. The walk keeps its shots in the build's
// shots/ folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

Walk RunAutoplay(const std::string& scenario) {
    const std::string command = std::string("'") + TOLVAR2_BUILD_DIR "/bin/autoplay' '" + scenario + "' 2>&1";
    Walk w;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return w;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) w.out += buf;
    const int status = ::pclose(p);
    w.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return w;
}

TEST(ArmyWalk, BothArmiesOfANewScenarioAreBuiltSavedAndPlayed) {
    fs::create_directories(kShots);
    TempDir kept;
    const Walk w =
        RunWalk(ReadBytes(TOLVAR2_FIXTURES "/army-walk.txt"), kShots, "--keep '" + kept.path() + "'");
    ASSERT_EQ(w.code, 0) << w.out;
    const std::string scenario = kept.file("scenario/army.scn");
    ASSERT_TRUE(fs::exists(scenario)) << w.out;
    ASSERT_TRUE(fs::exists(kept.file("scenario/army.txt")));

    const Walk game = RunAutoplay(scenario);
    ASSERT_EQ(game.code, 0) << game.out;
    // Two units a side arrive on turn 1, and the game runs out its five turns.
    EXPECT_NE(game.out.find("turn 1 1944-06-06"), std::string::npos) << game.out;
    EXPECT_NE(game.out.find("units Axis 2, Allied 2"), std::string::npos) << game.out;
    EXPECT_NE(game.out.find("result: "), std::string::npos) << game.out;
    EXPECT_NE(game.out.find("turn 5 "), std::string::npos) << game.out;

    // The second army's lines, with the transport, in the dialog's shot.
    const std::string allied = ReadBytes(kShots + "/awalk-army-allied.bmp");
    EXPECT_GT(Colours(allied, 20, 100, 300, 120), 2);
}

}  // namespace
