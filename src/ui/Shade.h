// Hex shading, outlines and the hex grid drawn over the map image.
#pragma once
#include "base/Types.h"

// The hex grid is shown.
extern u8 gHexGrid;

// Draws the grid into the map image; with redraw the objects and shading are taken off
// first and put back after.
void DrawHexGrid(bool redraw);
