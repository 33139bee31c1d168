#include "ui/Shade.h"

u8 gHexGrid = 0;

void DrawHexGrid(bool /*redraw*/) {
    // The grid's edges are drawn with the map view; the map image has no picture yet.
}
