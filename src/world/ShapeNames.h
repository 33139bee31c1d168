// The sorted index of unit-icon shape names; a name's slot is its index in gIconShapes.
#pragma once
#include "world/Equip.h"
#include "world/Types.h"

constexpr int kShapeNameCapacity = kMaxEquipment + 1;

extern char gShapeNameIndex[kShapeNameCapacity][6];
extern i16 gShapeNameCount;
extern i16 gBridgeIconSlot;

bool BuildShapeNameIndex();
void AddShapeName(const char* name);
bool FindShapeName(const char* name, i16* slot);
void AssignEquipmentShapes();
