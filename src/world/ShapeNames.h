// The sorted index of unit-icon shape names and the loaded icon shapes; a name's slot is its
// index in gIconShapes.
#pragma once
#include "world/Equip.h"
#include "base/Types.h"

constexpr int kShapeNameCapacity = kMaxEquipment + 1;

// A loaded shape file: the whole file (heap, owned) and its frame count.
struct ShapeTable {
    u8* data;
    u32 size;
    u32 frameCount;
};

// Loaded icon shape files, by shape-name slot; data is null where none is loaded.
extern ShapeTable gIconShapes[kShapeNameCapacity];

// Frees a table's file and leaves it empty.
void FreeShapeTable(ShapeTable& t);
// Frees every icon shape and empties the name index they were loaded by.
void FreeIconShapes();

extern char gShapeNameIndex[kShapeNameCapacity][6];
extern i16 gShapeNameCount;
extern i16 gBridgeIconSlot;

bool BuildShapeNameIndex();
void AddShapeName(const char* name);
bool FindShapeName(const char* name, i16* slot);
void AssignEquipmentShapes();
