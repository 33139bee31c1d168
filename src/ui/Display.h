// Frame composition services used outside the drawing code.
#pragma once
#include "world/Types.h"

struct ShapeTable;

// The full size of a shape frame; 80 x 50 for a missing or empty table or a frame
// beyond its count.
void GetShapeFrameSize(i32 frame, const ShapeTable* shapes, u16* width, u16* height);
