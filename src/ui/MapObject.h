// Map objects: unit sprites, static pictures and effects on the battlefield picture, the
// pool their saved backgrounds come from, the strategic overview, and keeping objects in view.
#pragma once
#include "base/Types.h"

constexpr int kMaxMapObjects = 400;
constexpr int kMaxActiveObjects = 10;
constexpr u32 kObjectHeapSize = 1600000;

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
struct Unit;

// Memory only: natural layout.
struct MapObject {
    u32 stepTime;
    u32 flags;
    i16 x, y;        // centre on the map image
    i16 hotX, hotY;  // from the box's corner to the centre
    i16 w, h;        // box and saved image
    i16 frame;       // unit: icon slot; effect: frame shown
    i16 facing;      // 0..15
    i16 kind;
    i16 saveX, saveY, saveW, saveH;  // the map-image rectangle held in image
    u8* image;                       // w bytes a row, from the pool
    i16 player;                      // unit objects
    i16 unit;
    u8 mirrored;               // effects
    const ShapeTable* shapes;  // effects
    i16 flash;
};

extern MapObject gMapObjects[kMaxMapObjects];
// Objects drawn each frame in the view instead of into the map image, -1 free; slot 0 is the
// selected unit's.
extern i16 gActiveObjects[kMaxActiveObjects];

// Badges show units' strength; the strategic overview is shown, in this screen rectangle.
extern u8 gShowUnitStrength;
extern u8 gStrategicMap;
extern i32 gStrategicRect[4];

// The object-image pool: best fit, split and merged blocks, checked after every change.
bool InitObjectHeap(u32 size);
void FreeObjectHeap();
bool ObjectHeapReady();
void* ObjectHeapAlloc(i32 bytes);
void ObjectHeapFree(void* payload);
// Ends the program when the blocks on the two lists do not add up to the pool.
void CheckObjectHeap(i16 unused);
// The bytes held by blocks on the free and used lists.
u32 ObjectHeapFreeBytes();
u32 ObjectHeapUsedBytes();

// A cleared object of w x (h + 10), marked in use, with an image from the pool when the pool
// exists; -1 when no object or no image is free.
i16 AllocMapObject(i16 w, i16 h);
void FreeMapObject(i16 object);

// Saving and restoring the map image under objects.
void SaveUnderObject(i16 x, i16 y, i16 object);
void SaveUnderAllObjects();
void RestoreUnderObject(i16 object);
void RestoreUnderAllObjects();
void RestoreUnderObjectIfSaved(i16 object);
// Draws a hex's markers into the map image under the objects: they come off first and go back
// on after, so that the backgrounds they hold show the new markers when they move on.
void DrawHexMarkersUnderObjects(i16 x, i16 y);

// Takes the objects off the map image (unless keepMapImage), runs the shading routine when
// asked, and draws every visible object back in, surface units first, then air units. When
// nothing but the objects changed since the last refresh, only the objects whose look changed
// and those overlapping them are drawn again, with the same result.
void RefreshObjectVisibility(bool keepMapImage, bool runShadeCallback);
// Whether the next refresh, made with nothing changed before it but objects and units, will
// redraw only what changed (with the shading routine when asked); when true, it does so
// however many change.
bool PartObjectRefreshAhead(bool runShadeCallback);
// A refresh that a later one in the same step makes again, with nothing shown and nothing read
// from the map image or the objects' drawn state between them: left out, and true, when it
// would redraw only what changed (the later one then redraws what changed since the last one
// made); else false, and the caller makes it.
bool LeaveObjectRefreshToNext(bool runShadeCallback);
// Bumped by everything that writes into the map image other than the objects' refresh
// (tiles, shading, outlines, grid, markers, pictures, and saving or restoring under objects
// from outside), so that the next refresh draws every object again.
extern u32 gMapImageGeneration;
inline void MapImageChanged() { ++gMapImageGeneration; }
// Refreshes drawn in full and in part since the start (for tests and benchmarks).
extern u32 gFullObjectRefreshes;
extern u32 gPartObjectRefreshes;
// RefreshObjectVisibility's flags, named at the call.
constexpr bool kRebuildMapImage = false, kKeepMapImage = true;
constexpr bool kSkipShadeCallback = false, kRunShadeCallback = true;
// Draws an object into the map image; true when drawn.
bool DrawUnitSprite(i16 object);
bool DrawStaticObject(i16 object);

// Draws the active objects into the view over their backgrounds from the map image; true.
// With the view just drawn from the map image, the backgrounds are there already.
bool DrawObjects(bool viewJustDrawn = false);
bool DrawObjectAt(i16 x, i16 y, i16 object);
bool DrawEffectObjectAt(i16 x, i16 y, i16 object);
// Copies the map image back over an object's screen area (with a margin for its badges).
void RestoreObjectBackground(const MapObject* object, i16 x, i16 y);

// The whole map scaled into the view, with flags, objective markers and unit dots.
void DrawStrategicMap();

// Plays the firing animation of the unit's map object; false when it could not.
bool AnimateFiring(i16 object);

// Scrolls the map view so that the object (or both units) are well inside it; true when the
// view moved.
bool EnsureObjectVisible(MapObject* object);
bool EnsureObjectsVisible(Unit* a, Unit* b);
void CenterViewOnPixel(i16 x, i16 y);
// Scrolls the map view so that the hex's centre is in the middle of it, kept inside the map.
void CenterViewOnHex(i16 col, i16 row);
void CenterViewOnPlaceableHex(Unit* unit);
// Follows fog of war for a unit object: its seen flag and the unit's spotted flag.
void UpdateObjectSpotting(MapObject* object);
