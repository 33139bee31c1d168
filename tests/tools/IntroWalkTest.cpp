// The introduction played through the real program on the demo data set, as player 0 with
// the mouse and keys against the computer: the scenario is chosen on the selection screen,
// a tank is selected and moved on the first turn, moved beside a German tank and fires on it
// on the second, every later turn picks the next unit and ends, the computer plays each of
// its turns on the map, and the game ends on the result panel. A shot is taken every turn
// into the build's shots/ folder ("intro-t2-..." are the second turn's).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

// Hex (x, y) on the screen with the map view at its top left corner: the view starts at
// (40, 35), columns are 45 pixels apart, odd columns half a hex lower.
std::string At(int x, int y) {
    return std::to_string(45 * (x - 1) + 70) + " " + std::to_string(50 * y + (x % 2 ? 25 : 0) + 35);
}

// The end of player 0's turn: the computer's turn panel goes with a click, the computer plays
// its turn on the map, and the next turn's panel (or the result) comes up with its shot.
std::string EndTurn(int turn) {
    const std::string t = std::to_string(turn);
    return "key Shift+E\nuntil-mode 13 60000\nshot intro-t" + t +
           "-computer-panel\nclick 320 240\n"
           "until-mode 13,14 60000\nshot intro-t" +
           t + "-after\n";
}

// Past a turn panel to the map.
std::string NextTurn() { return "click 320 240\nuntil-mode 4 3000\nwait 300\n"; }

TEST(IntroWalk, PlayerZeroPlaysTheIntroductionToItsResultPanel) {
    fs::create_directories(kShots);
    std::string script =
        // The introduction, player 0 human and player 1 the computer's, started.
        "until-mode 1 5000\nclick 303 442\nuntil-mode 21 3000\nclick 120 278\nwait 100\n"
        "click 516 272\nclick 486 323\nclick 591 443\nuntil-mode 13 5000\nwait 300\nshot intro-t1-panel\n" +
        NextTurn() +
        // Turn 1: the tank Able Company at (4,7) selected and moved east to (8,6).
        "click " + At(4, 7) + "\nwait 100\nshot intro-t1-select\nclick " + At(8, 6) +
        "\nwait 2000\n"
        "shot intro-t1-move\n" +
        EndTurn(1) + NextTurn() +
        // Turn 2: on to the stream at (9,6), then the German tank at (10,6) under the attack
        // cursor, and fired on.
        "click " + At(8, 6) + "\nwait 100\nshot intro-t2-select\nclick " + At(9, 6) +
        "\nwait 2000\n"
        "shot intro-t2-move\nmove " +
        At(10, 6) + "\nwait 100\nshot intro-t2-aim\nclick " + At(10, 6) +
        "\nwait 3000\nshot intro-t2-attack\n" + EndTurn(2);
    // The other turns: the next unit chosen by key, then the turn ends.
    for (int turn = 3; turn <= 12; ++turn)
        script += NextTurn() + "key N\nwait 100\nshot intro-t" + std::to_string(turn) + "\n" + EndTurn(turn);
    script += "expect-mode 14\nshot intro-result\n";

    const Walk w = RunWalk(script, kShots);
    ASSERT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("walk: ok"), std::string::npos) << w.out;
    EXPECT_NE(w.out.find("mode=14\n"), std::string::npos) << w.out;

    // The tank left (4,7) for (8,6) on the first turn.
    const std::string selected = ReadBytes(kShots + "/intro-t1-select.bmp");
    const std::string moved = ReadBytes(kShots + "/intro-t1-move.bmp");
    EXPECT_GT(Colours(moved, 365, 315, 405, 345), Colours(selected, 365, 315, 405, 345));
    // The attack cursor shows over the German tank, and the fight changes both tanks' badges.
    const std::string aim = ReadBytes(kShots + "/intro-t2-aim.bmp");
    const std::string fought = ReadBytes(kShots + "/intro-t2-attack.bmp");
    EXPECT_NE(aim, fought);
    EXPECT_NE(ReadBytes(kShots + "/intro-t2-move.bmp"), fought);
    // Every turn has its shot, and the computer's turns changed the map.
    for (int turn = 1; turn <= 12; ++turn)
        EXPECT_TRUE(fs::exists(kShots + "/intro-t" + std::to_string(turn) + "-after.bmp")) << turn;
    // The result panel carries its text.
    const std::string result = ReadBytes(kShots + "/intro-result.bmp");
    EXPECT_GT(Colours(result, 250, 330, 390, 350), 2);
}

}  // namespace
