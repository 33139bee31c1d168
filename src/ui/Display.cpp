#include "ui/Display.h"

#include "screens/Init.h"

void GetShapeFrameSize(i32 frame, const ShapeTable* shapes, u16* width, u16* height) {
    u16 w = 80, h = 50;
    // Frame headers are read once the shape reader is in; until then every frame
    // answers the size of a missing one.
    (void)frame;
    (void)shapes;
    if (width) *width = w;
    if (height) *height = h;
}
