// Frame composition services used outside the drawing code.
#pragma once
#include "base/Types.h"

struct ShapeTable;

// The full size of a shape frame; 80 x 50 for a missing or empty table or a frame
// beyond its count.
void GetShapeFrameSize(i32 frame, const ShapeTable* shapes, u16* width, u16* height);

// Map picture set whose tiles were last requested, -1 none.
extern i16 gCurrentMap;
// Size of the picture present in the map image.
extern i16 gMapPixelWidth;
extern i16 gMapPixelHeight;

// Builds the map image for a map number; false when not even the first tile loads.
bool LoadMapImage(i16 mapNumber);

// A rectangle of the screen, corners inclusive.
struct ScreenRect {
    i16 x1, y1, x2, y2;
};

// The map view on the screen, and the map pixel shown at its top left corner.
extern ScreenRect gViewRect;
extern i16 gScrollX;
extern i16 gScrollY;

// A full redraw is due.
extern u8 gNeedRedraw;
// Asks for a full redraw on the next frame.
void InvalidateScreen();
// Draws one hex's markers (owner flag, victory marks) into the map image.
void DrawHexMarkers(i16 x, i16 y);
