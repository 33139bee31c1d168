// Network games of separate game processes on loopback, through the built autoplay: host and
// joiner play the introduction to its end with the same digest as every turn begins, four
// machines play the four-player game likewise, and a joiner killed in the middle of a game
// ends the host's game cleanly within ten seconds. The checks are in tools/autoplay/netplay.sh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

int RunCheck(const std::string& check) {
    const std::string command = std::string("bash '") + TOLVAR2_SOURCE_DIR "/tools/autoplay/netplay.sh' " +
                                check + " '" + TOLVAR2_BUILD_DIR "/bin/autoplay'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NetworkPlay, HostAndJoinerPlayTheIntroductionInStep) { EXPECT_EQ(RunCheck("intro"), 0); }
TEST(NetworkPlay, FourMachinesPlayTheFourPlayerGameInStep) { EXPECT_EQ(RunCheck("four"), 0); }
TEST(NetworkPlay, AKilledJoinerEndsTheHostsGameSoon) { EXPECT_EQ(RunCheck("killed"), 0); }

}  // namespace
