// Hex shading, outlines and the hex grid, drawn straight into the map image and taken back
// out by restoring exactly the pixels they covered.
#pragma once
#include "base/Types.h"
#include "world/Map.h"

// The shade level each hex of the map image has: 1 the tile pictures' colours, 0 remapped.
extern u8 gHexShade[kMapRows][kMapColumns];
// Table 0 moves colours along the palette's ramps (the shaded look); table 1 is its inverse.
extern u8 gShadeRemap[2][256];

// The interior of a hex's 50 pixel rows: first column and end column (exclusive) from its
// box's left edge. Shading remaps exactly these pixels.
inline constexpr u8 kHexRowSpans[50][2] = {
    {15, 45}, {14, 46}, {13, 46}, {13, 47}, {12, 47}, {12, 48}, {11, 49}, {10, 49}, {10, 50}, {9, 50},
    {9, 51},  {8, 52},  {7, 52},  {7, 53},  {6, 53},  {5, 54},  {5, 55},  {4, 55},  {4, 56},  {3, 56},
    {2, 57},  {2, 58},  {1, 58},  {1, 59},  {0, 59},  {0, 60},  {1, 59},  {1, 58},  {2, 58},  {2, 57},
    {3, 57},  {4, 56},  {4, 55},  {5, 55},  {5, 54},  {6, 54},  {7, 53},  {7, 52},  {8, 52},  {8, 51},
    {9, 50},  {10, 50}, {10, 49}, {11, 49}, {11, 48}, {12, 47}, {13, 47}, {13, 46}, {14, 46}, {14, 45},
};

// Sets a hex's shade level, remapping its pixels; nothing outside the map or at its level.
void ShadeHex(i16 x, i16 y, u8 level);
// Shading remaps a hex inside the map image a whole row at a time where the processor can
// (the default); off, every hex takes the portable path. Returns whether the wide path is used.
bool UseWideRemap(bool on);
// Builds table 1 as the inverse of table 0.
void FillRemap();
// Every hex back to level 1.
void ClearAllHexShade();
// Shades the selected unit's movement range (for a human of the viewing side), or the
// whole map.
void ShadeHexesByMoveRange();
// Shades again every hex whose stored level is not 1 (the map image was rebuilt).
void ReapplyHexShade();
// All stored levels 1 and the outline list emptied without touching pixels: the map image
// was just rebuilt.
void ResetHexShade();

// The routine that decides the shading of the whole map; the map-object refresh runs it.
using HexShadeCallback = void (*)();
extern HexShadeCallback gHexShadeCallback;
void SetHexShadeCallback(HexShadeCallback routine);
// The three shading routines the screens install.
void OutlineMoveRange();
// The installed shading routine would change no pixel of the map image if it ran now: the
// main map's, on a turn whose range is not shown, with every hex remapped already.
bool HexShadeIsSettled();
void OutlineLandingHexes();
void ShowPlacementArea();

// Erases the drawn outline and empties its list.
void ClearHexOutline();

// The outline: the hexes with drawn edges, bit e of mask for edge e.
struct HexOutlineEntry {
    u16 x, y;
    u8 mask;
};
constexpr int kMaxOutlineHexes = 500;
constexpr u32 kMaxOutlineDots = 20000;
constexpr u32 kMaxGridDots = 150000;
extern HexOutlineEntry gHexOutline[kMaxOutlineHexes];
extern u16 gHexOutlineCount;
extern u32 gOutlineDotCount;
extern u32 gGridDotCount;
constexpr u8 kOutlineColour = 13;
constexpr u8 kGridColour = 64;

// The hex grid is shown.
extern u8 gHexGrid;
// Draws the grid into the map image; with redraw the objects and shading are taken off
// first and put back after, without it (the picture was just rebuilt) the old capture is
// dropped.
void DrawHexGrid(bool redraw);
// Erases the grid, pixel for pixel.
void EraseHexGrid();

struct HotspotRecord;
// The grid button's click: the grid on or off, the button checked with it.
void ToggleGridButton();

// Sets or clears the hidden flag of the map object of the unit on that layer (0 surface,
// 1 air) of the hex; only while the program is not active.
void HideObjectAtHex(i16 x, i16 y, u8 layer);
void ShowObjectAtHex(i16 x, i16 y, u8 layer);
