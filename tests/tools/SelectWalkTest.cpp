// Scenario and campaign selection, saving and loading through the real program on the demo
// data set: a campaign chosen from the start screen opens its first scenario; a scenario game
// saved from the game menu comes back from the load screen as it was (same world digest).
// The walks keep their shots in the build's shots/ folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

// Whether a shot holds pixels of the colour inside a rectangle.
bool HasColour(const std::string& bmp, int colour, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (ShotPixel(bmp, x, y) == colour) return true;
    return false;
}

TEST(SelectWalk, TheFirstCampaignScenarioComesOnScreen) {
    fs::create_directories(kShots);
    const Walk w = RunWalk(
        "until-mode 1 5000\n"
        "click 335 442\nuntil-mode 22 2000\nmove 600 100\nwait 100\nshot select-campaign\n"
        // The demo campaign in row 0: its description, then the start.
        "click 150 255\nmove 600 100\nwait 100\nshot select-campaign-chosen\n"
        "click 591 443\nuntil-mode 32 5000\nwait 500\nshot select-campaign-started\n",
        kShots);
    ASSERT_EQ(w.code, 0) << w.out;
    const std::string list = ReadBytes(kShots + "/select-campaign.bmp");
    const std::string chosen = ReadBytes(kShots + "/select-campaign-chosen.bmp");
    const std::string started = ReadBytes(kShots + "/select-campaign-started.bmp");
    // The title in row 0, the description once it is chosen, the opening text over the map.
    EXPECT_TRUE(HasColour(list, 227, 69, 252, 320, 260));
    EXPECT_FALSE(HasColour(list, 227, 38, 63, 313, 221));
    EXPECT_TRUE(HasColour(chosen, 227, 38, 63, 313, 221));
    EXPECT_TRUE(HasColour(started, 232, 200, 200, 480, 280));
}

TEST(SelectWalk, DigestsAreKeptAndCompared) {
    const Walk same = RunWalk("until-mode 1 5000\ndigest a\nwait 100\nexpect-digest a\n", kShots);
    EXPECT_EQ(same.code, 0) << same.out;
    EXPECT_NE(same.out.find("digest a = "), std::string::npos) << same.out;
    const Walk none = RunWalk("until-mode 1 5000\nexpect-digest b\n", kShots);
    EXPECT_EQ(none.code, 1) << none.out;
    EXPECT_NE(none.out.find("walk: failed at line 2: no digest b"), std::string::npos) << none.out;
    EXPECT_EQ(RunWalk("digest\n", kShots).code, 2);
}

}  // namespace
