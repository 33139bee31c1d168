// Whole games on the demo data set through the built autoplay: the same scenario and seed
// play the same game, replays and loaded games print what their games printed, the
// regression digests of tests/fixtures/digests.txt still hold, each side of each demo game
// wins over a few seeds, options that do not fit and bad files are refused with one line and
// exit code 2. The checks are in tools/autoplay/check.sh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

int RunCheck(const std::string& check) {
    const std::string command = std::string("bash '") + TOLVAR2_SOURCE_DIR "/tools/autoplay/check.sh' " +
                                check + " '" + TOLVAR2_BUILD_DIR "/bin/autoplay' '" + TOLVAR2_FIXTURES +
                                "/digests.txt'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Autoplay, SameScenarioAndSeedPlayTheSameGame) { EXPECT_EQ(RunCheck("determinism"), 0); }
TEST(Autoplay, ReplaysPrintWhatTheirGamesPrinted) { EXPECT_EQ(RunCheck("replay"), 0); }
TEST(Autoplay, LoadedGamesPlayOnAsTheGameThatSavedThem) { EXPECT_EQ(RunCheck("savegame"), 0); }
TEST(Autoplay, DemoGamesReachTheirRegressionDigests) { EXPECT_EQ(RunCheck("digests"), 0); }
TEST(Autoplay, TheSoundChangesNothingOfAGame) { EXPECT_EQ(RunCheck("sound"), 0); }
TEST(Autoplay, EverySideOfEveryDemoGameCanWin) { EXPECT_EQ(RunCheck("balance"), 0); }
TEST(Autoplay, BadFilesAreRefusedWithOneLine) { EXPECT_EQ(RunCheck("badinput"), 0); }
TEST(Autoplay, OptionsThatDoNotFitAreRefusedBeforePlay) { EXPECT_EQ(RunCheck("options"), 0); }

}  // namespace
