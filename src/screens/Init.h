// Start-up and shutdown.
#pragma once
#include "world/ShapeNames.h"
#include "world/Types.h"

// A loaded shape file: the whole file (heap, owned) and its frame count.
struct ShapeTable {
    u8* data;
    u32 size;
    u32 frameCount;
};

// Loaded icon shape files, by shape-name slot; data is null where none is loaded.
extern ShapeTable gIconShapes[kShapeNameCapacity];

// Frees the loaded icon shapes and rebuilds the icon-name index and the equipment's shape
// slots from the equipment table.
bool LoadIconShapes();
