// Loading and saving map files, and the bridges of each map picture set.
#pragma once
#include <cstddef>

#include "world/ShapeNames.h"
#include "world/Map.h"
#include "base/Types.h"

constexpr int kMapFileSize = static_cast<int>(sizeof(GameMap));
constexpr int kBridgeMapCount = 32;  // map numbers 0..31 have a bridge row
constexpr int kMaxBridges = 44;
constexpr int kNumTerrains = 18;

#pragma pack(push, 1)
struct BridgeRecord {
    i16 pixelX;  // top left of the bridge picture on the map picture
    i16 pixelY;
    i16 drawX;  // where the blown bridge's explosion is drawn
    i16 drawY;
    i16 number;  // 1-based
    u8 reserved[6];
    i16 hexX;  // the hex it lies on, filled when the map loads
    i16 hexY;
};
#pragma pack(pop)
static_assert(sizeof(BridgeRecord) == 20);
static_assert(offsetof(BridgeRecord, hexX) == 16);

// One row per map number; record i belongs to frame i of the map's bridge shape file. A row
// whose first pixelX is negative has no bridges.
extern BridgeRecord gBridgeTable[kBridgeMapCount][kMaxBridges];
// Bridge shapes of the loaded map; frameCount is its number of bridges.
extern ShapeTable gBridgeShapes;
// One flag per bridge of the loaded map.
extern u8 gBridgeDestroyed[kMaxBridges];

// Reads and checks a map file into out without touching the loaded map. With
// fromScenarioFolder the name is looked up in the scenario folder, else it is a full path.
bool ReadMapFile(const char* name, i8 fromScenarioFolder, GameMap* out);
// Makes a checked map record the loaded map: picture, grid, map objects and bridges.
void InstallMap(const GameMap& map);
// ReadMapFile, then InstallMap. A file that cannot be used leaves the loaded map as it was.
bool LoadMapFile(const char* name, i8 fromScenarioFolder);
// Writes gGameMap to path (replacing the file only once it is whole), stamped with the map
// picture set in use. The map editor's save button runs it on the chosen path.
bool SaveMapFileAs(const char* path);

// Whether the map number's bridge row holds bridges; false for numbers outside 0..31.
bool MapHasBridges(i16 mapNumber);
// Archive name of the bridge shape file of a map number 0..31.
void BridgeShapeFileName(i16 mapNumber, char* out, size_t size);
// Frees the loaded bridge shapes.
void FreeBridgeShapes();
// The bridge of the loaded map on hex (x, y), -1 none.
i16 FindBridgeAt(i16 x, i16 y);
// A blown bridge's hex loses its roads, and its neighbours their roads into it.
void CutBridgeRoads(i16 x, i16 y);
// After a saved game is loaded: the roads of every bridge marked destroyed are cut, since
// the saved map is the scenario's.
void CutDestroyedBridgeRoads();
