// Map objects: unit sprites, static pictures and effects on the battlefield picture.
#pragma once
#include "base/Types.h"

constexpr int kMaxMapObjects = 400;

enum : u32 {
    OBJ_DRAWN = 0x01,
    OBJ_ACTIVE = 0x02,
    OBJ_SAVED = 0x04,
    OBJ_FLASH = 0x08,
    OBJ_HIDDEN = 0x10,
    OBJ_IN_USE = 0x20,
    OBJ_SEEN = 0x40,
};

enum : i16 { OBJECT_UNIT = 0, OBJECT_EFFECT = 1 };

struct ShapeTable;

// Memory only: natural layout.
struct MapObject {
    u32 stepTime;
    u32 flags;
    i16 x, y;
    i16 hotX, hotY;
    i16 w, h;
    i16 frame;
    i16 facing;
    i16 kind;
    i16 saveX, saveY, saveW, saveH;
    u8* image;
    i16 player;  // unit objects
    i16 unit;
    u8 mirrored;               // effects
    const ShapeTable* shapes;  // effects
    i16 flash;
};

extern MapObject gMapObjects[kMaxMapObjects];

// A cleared object of w x (h + 10), marked in use; -1 when none is free.
i16 AllocMapObject(i16 w, i16 h);
void FreeMapObject(i16 object);
void RefreshObjectVisibility(bool keepMapImage, bool runShadeCallback);
// Scrolls the map view so that the object is well inside it; true when the view moved.
bool EnsureObjectVisible(MapObject* object);

// Plays the firing animation of the unit's map object; false when it could not.
bool AnimateFiring(i16 object);
// Scrolls the map view so that the hex's centre is in the middle of it, kept inside the map.
void CenterViewOnHex(i16 col, i16 row);
