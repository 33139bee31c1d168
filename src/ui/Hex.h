// Hex pixels: the centres and boxes of hexes on the map image, and the hex under a pixel of
// the map image or of the screen.
#pragma once
#include "base/Types.h"

// Pixel geometry of the map image.
constexpr int kHexBoxWidth = 60;
constexpr int kHexBoxHeight = 50;
constexpr int kHexColumnStep = 45;
constexpr int kHexRowStep = 50;
// A hex's box has its top left corner this far left of and above its centre.
constexpr int kHexBoxLeft = 29;
constexpr int kHexBoxTop = 24;

// Centre of a hex on the map image; column 0's centre lies left of the image (x = -15).
i16 HexToPixelX(i16 x);
i16 HexToPixelY(i16 x, i16 y);
void HexToPixel(i16 col, i16 row, u16* px, u16* py);
// Top left corner of the hex's 60 x 50 box on the map image.
void HexBoxOrigin(i16 col, i16 row, i16* left, i16* top);
// The hex under a pixel of the map image; false when a coordinate is negative.
bool MapPixelToHex(i16 px, i16 py, u16* x, u16* y);
// The hex under a screen point in the map view; false outside the view or when negative.
bool ScreenToHex(i16 sx, i16 sy, u16* x, u16* y);
