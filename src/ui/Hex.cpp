#include "ui/Hex.h"

#include <cstdlib>

u8 gDirectionMask = 0;

bool HexNeighbour(u8 direction, u16* x, u16* y) {
    if (!x || !y) return false;
    const int cx = *x, cy = *y;
    const bool odd = (cx & 1) != 0;
    const int w = gGameMap.width, h = gGameMap.height;
    int nx = cx, ny = cy;
    switch (direction) {
    case DIR_N: ny = cy - 1; break;
    case DIR_NE: nx = cx + 1; ny = odd ? cy : cy - 1; break;
    case DIR_E: nx = cx + 1; break;
    case DIR_SE: nx = cx + 1; ny = odd ? cy + 1 : cy; break;
    case DIR_S: ny = cy + 1; break;
    case DIR_SW: nx = cx - 1; ny = odd ? cy + 1 : cy; break;
    case DIR_W: nx = cx - 1; break;
    case DIR_NW: nx = cx - 1; ny = odd ? cy : cy - 1; break;
    default: return false;
    }
    if (nx < 0 || ny < 0 || nx >= w || ny >= h) return false;
    *x = static_cast<u16>(nx);
    *y = static_cast<u16>(ny);
    return true;
}

u8 HexDirection(i16 x1, i16 y1, i16 x2, i16 y2) {
    gDirectionMask = 0;
    if (x1 == x2 && y1 == y2) return DIR_N;
    const int X1 = 2 * x1, Y1 = 2 * y1 + (x1 & 1);
    const int X2 = 2 * x2, Y2 = 2 * y2 + (x2 & 1);
    const int dx = X2 - X1, dy = Y2 - Y1;
    const int ax = std::abs(dx), ay = std::abs(dy);
    if (ay == 0 && ((x2 - x1) & 1) == 0) {
        gDirectionMask = dx > 0 ? 0x0A : 0xA0;
        return dx > 0 ? DIR_E : DIR_W;
    }
    if (2 * ay > 3 * ax) return dy < 1 ? DIR_N : DIR_S;
    u8 d;
    u8 mask;
    if (dx >= 0 && dy >= 0) d = DIR_SE, mask = 0x18;
    else if (dx < 0 && dy >= 0) d = DIR_SW, mask = 0x30;
    else if (dx >= 0) d = DIR_NE, mask = 0x03;
    else d = DIR_NW, mask = 0x81;
    if (2 * ay == 3 * ax) gDirectionMask = mask;
    return d;
}

i16 HexToPixelX(i16 x) { return static_cast<i16>(45 * (x - 1) + 30); }

i16 HexToPixelY(i16 x, i16 y) { return static_cast<i16>(50 * y + ((x & 1) ? 25 : 0)); }

bool MapPixelToHex(i16 px, i16 py, u16* x, u16* y) {
    if (px < 0 || py < 0 || !x || !y) return false;
    // The pixel lies between the centres of columns c and c + 1; the nearer centre wins,
    // column c on a tie.
    const int c = px / 45;
    const int rightRow = (c & 1) ? (py + 25) / 50 : py / 50;
    const int rightX = 45 * c + 30;
    const int rightY = 50 * rightRow + ((c & 1) ? 0 : 25);
    int leftRow = py / 50;
    if (!(c & 1) && ((py / 25) & 1)) ++leftRow;
    const int leftX = 45 * (c - 1) + 30;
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

MapHex* GetMapHex(i16 x, i16 y) {
    if (x < 0 || y < 0 || x >= kMapColumns || y >= kMapRows) return &gGameMap.hexes[0][0];
    return &gGameMap.hexes[y][x];
}

i16 GetHexTerrain(i16 x, i16 y) {
    if (x < 0 || y < 0 || x >= gGameMap.width || y >= gGameMap.height || x >= kMapColumns ||
        y >= kMapRows)
        return 0;
    return static_cast<i16>(gGameMap.hexes[y][x].terrain);
}
