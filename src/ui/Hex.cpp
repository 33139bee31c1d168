/*
 * Converts between hex coordinates and pixels. The forward functions compute a hex's centre from
 * the column step and the half-row shift of odd columns; MapPixelToHex inverts this by comparing
 * the two nearest candidate centres. ScreenToHex first adds the scroll position to turn a screen
 * point into a map pixel.
 */
#include "ui/Hex.h"

#include "ui/Display.h"

i16 HexToPixelX(i16 x) { return static_cast<i16>(kHexColumnStep * (x - 1) + 30); }

// Odd columns sit half a hex lower: row 0 is centred at 25 in column 1 and at 0 in column 2.
i16 HexToPixelY(i16 x, i16 y) { return static_cast<i16>(kHexRowStep * y + ((x & 1) ? 25 : 0)); }

void HexToPixel(i16 col, i16 row, u16* px, u16* py) {
    if (px) *px = static_cast<u16>(HexToPixelX(col));
    if (py) *py = static_cast<u16>(HexToPixelY(col, row));
}

void HexBoxOrigin(i16 col, i16 row, i16* left, i16* top) {
    if (left) *left = static_cast<i16>(HexToPixelX(col) - kHexBoxLeft);
    if (top) *top = static_cast<i16>(HexToPixelY(col, row) - kHexBoxTop);
}

bool MapPixelToHex(i16 px, i16 py, u16* x, u16* y) {
    if (px < 0 || py < 0 || !x || !y) return false;
    // The pixel lies between the centres of columns c and c + 1; the nearer centre wins,
    // column c on a tie.
    const int c = px / kHexColumnStep;
    // Pixel (60, 40) gives c = 1 and the candidates (1, 0) at (30, 25) and (2, 1) at (75, 50); the
    // squared distances 1125 and 325 choose (2, 1).
    const int rightRow = (c & 1) ? (py + 25) / 50 : py / 50;
    const int rightX = kHexColumnStep * c + 30;
    const int rightY = 50 * rightRow + ((c & 1) ? 0 : 25);
    int leftRow = py / 50;
    if (!(c & 1) && ((py / 25) & 1)) ++leftRow;
    const int leftX = kHexColumnStep * (c - 1) + 30;
    const int leftY = 50 * leftRow + ((c & 1) ? 25 : 0);
    const int dl = (px - leftX) * (px - leftX) + (py - leftY) * (py - leftY);
    const int dr = (px - rightX) * (px - rightX) + (py - rightY) * (py - rightY);
    const int col = dl <= dr ? c : c + 1;
    const int row = dl <= dr ? leftRow : rightRow;
    if (col < 0 || row < 0) return false;
    *x = static_cast<u16>(col);
    *y = static_cast<u16>(row);
    return true;
}

bool ScreenToHex(i16 sx, i16 sy, u16* x, u16* y) {
    if (sx < 0 || sy < 0) return false;
    if (sx < gViewRect.x1 || sx > gViewRect.x2 || sy < gViewRect.y1 || sy > gViewRect.y2)
        return false;
    const int px = sx - gViewRect.x1 + gScrollX;
    const int py = sy - gViewRect.y1 + gScrollY;
    // Checked before the casts, which would wrap larger values.
    if (px < 0 || py < 0 || px > 0x7FFF || py > 0x7FFF) return false;
    return MapPixelToHex(static_cast<i16>(px), static_cast<i16>(py), x, y);
}
