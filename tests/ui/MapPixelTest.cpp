/*
 * Checks MapPixelToHex from three sides: a table of pixels with known hexes, a round trip from the
 * centres given by HexToPixelX and HexToPixelY, and negative pixels, which must be refused with
 * both outputs left untouched.
 */
#include <gtest/gtest.h>

#include "ui/Hex.h"

namespace {

TEST(MapPixelToHex, PixelsFallInTheNearestHex) {
    struct Case {
        i16 px, py;
        u16 x, y;
    } cases[] = {
        {30, 25, 1, 0},  {0, 0, 0, 0},     {14, 0, 0, 0},   {44, 0, 1, 0},
        {450, 145, 10, 3}, {75, 50, 2, 1}, {75, 99, 2, 2},  {1919, 1919, 43, 38},
    };
    for (const Case& c : cases) {
        // No case expects 999, so an output that was never written shows up as a mismatch.
        u16 x = 999, y = 999;
        ASSERT_TRUE(MapPixelToHex(c.px, c.py, &x, &y)) << c.px << "," << c.py;
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
    }
}

TEST(MapPixelToHex, EveryHexCentreMapsBackToItsHex) {
    for (i16 x = 1; x < 45; ++x)
        for (i16 y = 0; y < 40; ++y) {
            u16 hx = 0, hy = 0;
            ASSERT_TRUE(MapPixelToHex(HexToPixelX(x), HexToPixelY(x, y), &hx, &hy));
            EXPECT_EQ(hx, x);
            EXPECT_EQ(hy, y);
        }
}

TEST(MapPixelToHex, NegativePixelsHaveNoHex) {
    u16 x = 7, y = 7;
    EXPECT_FALSE(MapPixelToHex(-1, 10, &x, &y));
    EXPECT_FALSE(MapPixelToHex(10, -1, &x, &y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

}  // namespace
