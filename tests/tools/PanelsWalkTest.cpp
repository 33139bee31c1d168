// The main map's panels through the real program on the demo data set, with the mouse: the
// introduction's turn-start panel, the options and sound panels with a volume click, the
// turn panel from the options panel and the unit panel from a right click; and a game whose
// player only ends turns reaches its result panel. The shots stay in the build's shots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

// The introduction from the start screen, up to its first turn-start panel.
const char* kStartIntro =
    "when-mode 32 click 320 240\n"
    "until-mode 1 5000\nclick 303 442\nuntil-mode 21 3000\nclick 150 278\nwait 100\nclick 591 443\n"
    "until-mode 13 20000\nwait 200\n";

bool SamePixels(const std::string& a, const std::string& b, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (ShotPixel(a, x, y) != ShotPixel(b, x, y)) return false;
    return true;
}

TEST(PanelsWalk, EachPanelOpensOverTheMapAndGoesAgain) {
    fs::create_directories(kShots);
    const Walk w = RunWalk(std::string(kStartIntro) +
                               "shot panels-turn-start\nclick 320 240\nuntil-mode 4 3000\nwait 300\n"
                               "move 300 200\nwait 100\nshot panels-map\n"
                               // Options, then sound with a click low on the music track.
                               "click 621 312\nwait 300\nmove 300 200\nwait 100\nshot panels-options\n"
                               "click 581 151\nwait 300\nclick 587 160\nwait 100\nmove 300 200\nwait 100\n"
                               "shot panels-sound\n"
                               // Sound closed, the turn panel from the options panel, options closed.
                               "click 581 402\nwait 300\nclick 581 73\nuntil-mode 13 2000\nwait 100\n"
                               "shot panels-turn-info\nclick 320 240\nuntil-mode 4 2000\nclick 581 402\n"
                               "wait 300\nmove 300 200\nwait 100\nshot panels-closed\n"
                               // The unit panel of the infantry beside the road, closed with OK.
                               "rclick 115 380\nuntil-mode 30 2000\nwait 100\nmove 300 300\nwait 100\n"
                               "shot panels-unit\nclick 402 396\nuntil-mode 4 2000\nexpect-mode 4\n",
                           kShots);
    ASSERT_EQ(w.code, 0) << w.out;
    const std::string start = ReadBytes(kShots + "/panels-turn-start.bmp");
    const std::string map = ReadBytes(kShots + "/panels-map.bmp");
    const std::string options = ReadBytes(kShots + "/panels-options.bmp");
    const std::string sound = ReadBytes(kShots + "/panels-sound.bmp");
    const std::string closed = ReadBytes(kShots + "/panels-closed.bmp");
    const std::string unit = ReadBytes(kShots + "/panels-unit.bmp");
    // The plate covers the bottom of the view while the turn-start panel is up, and the
    // view shows the map there again once it has gone.
    EXPECT_FALSE(SamePixels(start, map, 60, 320, 580, 430));
    // The options panel lies over the right of the view; the sound panel's music thumb was
    // clicked down from the top of its track; closing both gives the map back.
    EXPECT_FALSE(SamePixels(options, map, 566, 40, 598, 430));
    EXPECT_FALSE(SamePixels(sound, options, 575, 74, 590, 84));
    EXPECT_TRUE(SamePixels(closed, map, 566, 40, 598, 430));
    EXPECT_FALSE(SamePixels(unit, map, 212, 48, 427, 419));
}

TEST(PanelsWalk, EndingEveryTurnLeadsToTheResultPanel) {
    std::string script =
        std::string("when-mode 14 stop\n") + kStartIntro + "click 320 240\nuntil-mode 4 3000\n";
    // Each round: end the turn, click the computer's turn panel away, then the next one.
    for (int round = 0; round < 14; ++round)
        script +=
            "wait 200\nclick 621 372\nuntil-mode 13 60000\nclick 320 240\nuntil-mode 13 200000\n"
            "click 320 240\nuntil-mode 4 5000\n";
    const Walk w = RunWalk(script, kShots);
    ASSERT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("walk: ok"), std::string::npos) << w.out;
    EXPECT_NE(w.out.find("mode=14"), std::string::npos) << w.out;
}

}  // namespace
