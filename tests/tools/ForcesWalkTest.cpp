// A campaign's army through the real program on the demo data set, with the mouse alone:
// the campaign starts, the roster opens from the map, a tank is bought on the purchase
// screen, the deployment panel slides in with it and a click puts it beside the supply
// village, and the first turn goes on with the new tank chosen. The walk keeps its shots in
// the build's shots/ folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

TEST(ForcesWalk, ACampaignArmyIsBoughtAndDeployedWithTheMouse) {
    fs::create_directories(kShots);
    const Walk w = RunWalk(
        // The campaign's opening text and each turn-start panel close with a click wherever
        // they come up.
        "when-mode 32 click 320 240\nwhen-mode 13 click 320 240\n"
        "until-mode 1 5000\nclick 335 442\nuntil-mode 22 3000\nclick 100 255\nwait 100\n"
        "shot walk-campaign\nclick 591 443\nuntil-mode 4 20000\nwait 500\n"
        // The roster from the command bar, then its purchase command.
        "click 621 162\nuntil-mode 24 3000\nshot walk-roster\nclick 613 227\nuntil-mode 5 3000\n"
        // The first tank of the list, bought; Done goes back to the roster.
        "click 121 75\nwait 100\nclick 250 278\nwait 100\nshot walk-purchase\nclick 577 454\n"
        "until-mode 24 3000\nshot walk-roster-bought\n"
        // Done, then the command bar's deployment button: the panel slides in with the tank.
        "click 613 432\nuntil-mode 4 3000\nclick 621 132\nuntil-mode 25 3000\nwait 300\nshot walk-deploy\n"
        // Beside the supply village (2,7), then Done: the first turn, the tank chosen.
        "click 75 335\nwait 300\nshot walk-deploy-placed\nclick 621 432\nuntil-mode 4 3000\nwait 300\n"
        "shot walk-first-turn\nexpect-mode 4\n",
        kShots);
    ASSERT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("walk: ok lines=38 mode=4"), std::string::npos) << w.out;

    const std::string deploy = ReadBytes(kShots + "/walk-deploy.bmp");
    const std::string placed = ReadBytes(kShots + "/walk-deploy-placed.bmp");
    // The bought tank's card fills the first slot of the panel; placed, its slot is empty
    // and the tank stands on the map beside the village.
    EXPECT_GT(Colours(deploy, 480, 40, 563, 82), 10);
    EXPECT_LT(Colours(placed, 480, 40, 563, 82), 4);
    EXPECT_GT(Colours(placed, 60, 320, 90, 350), Colours(deploy, 60, 320, 90, 350));
    // The roster shows the new tank after the purchase: more cards than before it.
    const std::string before = ReadBytes(kShots + "/walk-roster.bmp");
    const std::string after = ReadBytes(kShots + "/walk-roster-bought.bmp");
    EXPECT_NE(before, after);
}

}  // namespace
