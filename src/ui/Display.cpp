#include "ui/Display.h"

#include "world/ShapeNames.h"

void GetShapeFrameSize(i32 frame, const ShapeTable* shapes, u16* width, u16* height) {
    u16 w = 80, h = 50;
    // Frame headers are read once the shape reader is in; until then every frame
    // answers the size of a missing one.
    (void)frame;
    (void)shapes;
    if (width) *width = w;
    if (height) *height = h;
}

ScreenRect gViewRect = {0, 0, 639, 479};
i16 gScrollX = 0;
i16 gScrollY = 0;

i16 gCurrentMap = -1;
i16 gMapPixelWidth = 0;
i16 gMapPixelHeight = 0;

bool LoadMapImage(i16 mapNumber) {
    // A request for no map keeps the picture there is.
    if (mapNumber < 0) return true;
    // The tiles are drawn into the map image once the display surfaces are in; until then
    // the map has no picture, keeps the width and height of its map file, and the request
    // is recorded.
    gCurrentMap = mapNumber;
    gMapPixelWidth = 0;
    gMapPixelHeight = 0;
    return true;
}

u8 gNeedRedraw = 0;

void InvalidateScreen() { gNeedRedraw = 1; }

void DrawHexMarkers(i16 /*x*/, i16 /*y*/) {
    // The markers are drawn into the map image once the map view draws it.
}
