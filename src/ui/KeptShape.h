// Kept shape frames: the pictures drawn again and again (the map screen's frame and panels,
// under each of its buttons and text slots; unit icons, badges and markers at every move), each
// decoded once into its rows of opaque pixels, so that a draw costs only the rows it touches
// and no second check of the frame. What they draw is exactly what DrawShape (and the mirrored
// drawing of the drawing library) draws: pixels, results and dirty boxes.
#pragma once
#include "base/Types.h"
#include "drawlib/Gfx.h"
#include "world/ShapeNames.h"

// DrawShape, from the kept frame.
bool DrawKeptShape(DrawBuffer* buffer, const ShapeTable* shapes, i32 frame, i32 x, i32 y);
// GfxShapeXform mirrored left to right (scale x -1.0) with the scratch image: 0 or its error
// code. Colour 255 is not drawn, as there.
i32 DrawKeptShapeMirrored(DrawBuffer* buffer, const ShapeTable* shapes, i32 frame, i32 x, i32 y);

// A table's data is going away or is replaced: its kept frames are let go. FreeShapeTable
// calls it; so does whoever frees or rewrites shape data by other means.
void ForgetKeptShapesOf(const u8* data);
void ForgetKeptShapes();
// Whether a frame, kept, fills its whole box: drawn, it covers the box whatever lay there.
bool KeptShapeFillsBox(const ShapeTable* shapes, i32 frame);
// Changes whenever a kept frame is let go, so that what was drawn from the frames kept can
// be told from what a table at the same place with other pictures would draw.
u32 KeptShapesGeneration();
// Frames kept now, and their bytes (for tests and benchmarks).
u32 KeptShapeCount();
uint64_t KeptShapeBytes();
// A frame's guard against its table being rewritten in place: it changes with the frame's
// place, its header and its first rows (0 for a missing frame).
uint64_t ShapeFrameFingerprint(const ShapeTable* shapes, i32 frame);
