// Start-up and shutdown.
#pragma once
#include "world/ShapeNames.h"

struct ShapeTable;

// Loaded icon shape files, by shape-name slot; null where none is loaded.
extern ShapeTable* gIconShapes[kShapeNameCapacity];
