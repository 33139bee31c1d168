// The map: at most 45 x 40 hexes with terrain and roads, read and written whole.
#pragma once
#include <cstddef>

#include "base/Types.h"

constexpr int kMapColumns = 45;
constexpr int kMapRows = 40;

enum : u16 {
    TERRAIN_CLEAR = 0, TERRAIN_CITY, TERRAIN_AIRFIELD, TERRAIN_FOREST, TERRAIN_BOCAGE,
    TERRAIN_HILL, TERRAIN_MOUNTAIN, TERRAIN_SAND, TERRAIN_SWAMP, TERRAIN_OCEAN,
    TERRAIN_RIVER_FORD, TERRAIN_FORTIFICATION, TERRAIN_PORT, TERRAIN_STREAM,
    TERRAIN_ESCARPMENT, TERRAIN_RIVER, TERRAIN_ROUGH, TERRAIN_FUTURE_USE,
};

#pragma pack(push, 1)
struct MapHex {
    u16 terrain;
    u8 roads;
    u8 reserved[4];
};

struct GameMap {
    i16 mapNumber;
    u16 width;
    u16 height;
    u8 reserved[4];
    MapHex hexes[kMapRows][kMapColumns];
    u8 reserved2[1951];
};
#pragma pack(pop)
static_assert(sizeof(MapHex) == 7);
static_assert(sizeof(GameMap) == 14561);
static_assert(offsetof(GameMap, hexes) == 10);
static_assert(offsetof(GameMap, reserved2) == 12610);

extern GameMap gGameMap;

// The map's width and height as the 45 x 40 grid can hold them.
inline int MapWidth() { return gGameMap.width < kMapColumns ? gGameMap.width : kMapColumns; }
inline int MapHeight() { return gGameMap.height < kMapRows ? gGameMap.height : kMapRows; }
// (x, y) is a hex of the loaded map.
inline bool OnMap(int x, int y) { return x >= 0 && y >= 0 && x < MapWidth() && y < MapHeight(); }
// (x, y) lies in the 45 x 40 grid of hex records behind the map, whatever the map's size.
inline bool InMapGrid(int x, int y) { return x >= 0 && y >= 0 && x < kMapColumns && y < kMapRows; }
// The terrain of a hex of the grid; clear outside it.
inline u16 TerrainAt(int x, int y) { return InMapGrid(x, y) ? gGameMap.hexes[y][x].terrain : u16{TERRAIN_CLEAR}; }
