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

TEST(SelectWalk, AScenarioSavedFromTheGameMenuLoadsAgainAsItWas) {
    fs::create_directories(kShots);
    const Walk w = RunWalk(
        "until-mode 1 5000\n"
        "# a new game of the demo's first scenario\n"
        "click 303 442\n"
        "until-mode 21 2000\n"
        "click 100 280\n"
        "move 600 100\n"
        "wait 100\n"
        "shot select-scenario\n"
        "click 591 443\n"
        "until-mode 13 5000\n"
        "click 320 240\n"
        "until-mode 4 5000\n"
        "# saved from the game menu under a typed name and description\n"
        "click 621 432\n"
        "until-mode 11 2000\n"
        "click 230 123\n"
        "wait 100\n"
        "shot select-game-menu\n"
        "click 437 158\n"
        "until-mode 8 2000\n"
        "click 300 114\n"
        "until-mode 28 1000\n"
        "type walk1\n"
        "key Enter\n"
        "wait 100\n"
        "type Before the river\n"
        "wait 100\n"
        "shot select-save-description\n"
        "key Enter\n"
        "until-mode 27 2000\n"
        "wait 100\n"
        "shot select-saved\n"
        "click 320 240\n"
        "until-mode 4 2000\n"
        "digest saved\n"
        "# another game, then the saved one loaded from the start screen's load button\n"
        "click 621 432\n"
        "until-mode 11 2000\n"
        "click 230 93\n"
        "click 437 158\n"
        "until-mode 1 2000\n"
        "click 303 442\n"
        "until-mode 21 2000\n"
        "click 100 257\n"
        "click 591 443\n"
        "until-mode 13 5000\n"
        "click 320 240\n"
        "until-mode 4 5000\n"
        "click 621 432\n"
        "until-mode 11 2000\n"
        "click 230 93\n"
        "click 437 158\n"
        "until-mode 1 2000\n"
        "click 495 442\n"
        "until-mode 9 2000\n"
        "click 300 114\n"
        "wait 100\n"
        "shot select-load\n"
        "click 300 114\n"
        "until-mode 4 2000\n"
        "expect-digest saved\n"
        "wait 500\n"
        "shot select-loaded\n",
        kShots);
    ASSERT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("digest saved = "), std::string::npos) << w.out;
    // The description typed for the save, and the saved game listed with it for loading.
    const std::string typing = ReadBytes(kShots + "/select-save-description.bmp");
    const std::string saved = ReadBytes(kShots + "/select-saved.bmp");
    const std::string load = ReadBytes(kShots + "/select-load.bmp");
    const std::string scenario = ReadBytes(kShots + "/select-scenario.bmp");
    EXPECT_TRUE(HasColour(scenario, 109, 68, 275, 320, 283));  // the chosen row
    EXPECT_TRUE(HasColour(scenario, 227, 38, 63, 313, 214));   // its description
    EXPECT_TRUE(HasColour(typing, 227, 172, 243, 447, 346));
    EXPECT_TRUE(HasColour(saved, 227, 140, 90, 500, 150));
    EXPECT_TRUE(HasColour(load, 109, 172, 111, 300, 118));
    EXPECT_TRUE(HasColour(load, 227, 172, 243, 447, 346));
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
