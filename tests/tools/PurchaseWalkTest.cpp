// The purchase and upgrade screens through the real program on the demo data set, with the
// mouse alone: at the start of the campaign, from the roster, an antitank gun is bought with
// a truck and disbanded again for its value. (Upgrades wait for the campaign's second battle;
// the screen tests take their pictures.) The walk keeps its shots in the build's shots/
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

// Whether a shot holds the text colour inside a rectangle.
bool HasText(const std::string& bmp, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (ShotPixel(bmp, x, y) == 227) return true;
    return false;
}

TEST(PurchaseWalk, AGunIsBoughtWithATruckAndDisbandedWithTheMouse) {
    fs::create_directories(kShots);
    const Walk w = RunWalk(
        // The campaign's opening text and each turn-start panel close with a click.
        "when-mode 32 click 320 240\nwhen-mode 13 click 320 240\n"
        "until-mode 1 5000\nclick 335 442\nuntil-mode 22 3000\nclick 100 255\nwait 100\n"
        "click 591 443\nuntil-mode 4 20000\nwait 500\n"
        // The roster and its purchase command.
        "click 621 162\nuntil-mode 24 3000\n"
        // The purchase command: an antitank gun with the second truck.
        "click 613 227\nuntil-mode 5 3000\nclick 28 190\nwait 100\nclick 121 139\nwait 100\n"
        "click 221 357\nwait 100\nmove 28 190\nwait 100\nshot pwalk-purchase-gun\n"
        // Bought, chosen in the right-hand list and disbanded.
        "click 250 278\nwait 100\nclick 547 77\nwait 100\nshot pwalk-purchase-bought\n"
        "click 516 454\nuntil-mode 27 3000\nwait 100\nshot pwalk-disband-question\nclick 430 123\nuntil-mode "
        "5 3000\n"
        "wait 100\nshot pwalk-disbanded\nclick 577 454\nuntil-mode 24 3000\nexpect-mode 24\n",
        kShots);
    ASSERT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("walk: ok"), std::string::npos) << w.out;

    const std::string gun = ReadBytes(kShots + "/pwalk-purchase-gun.bmp");
    const std::string bought = ReadBytes(kShots + "/pwalk-purchase-bought.bmp");
    const std::string disbanded = ReadBytes(kShots + "/pwalk-disbanded.bmp");
    // The truck's figures show beside the transport rows; the bought gun's name stands
    // under its row in the right-hand list, and is gone once it is disbanded.
    EXPECT_TRUE(HasText(gun, 315, 360, 490, 430));
    EXPECT_TRUE(HasText(bought, 503, 103, 591, 111));
    EXPECT_FALSE(HasText(disbanded, 503, 103, 591, 111));
}

}  // namespace
