// Hex geometry: neighbours and directions on the map's grid of vertical columns, and the
// accessors of what lies on a hex.
#pragma once
#include "world/Map.h"
#include "world/Types.h"

enum : u8 {
    DIR_N = 0, DIR_NE, DIR_E, DIR_SE, DIR_S, DIR_SW, DIR_W, DIR_NW,
};

// Bit d for direction d, set by HexDirection when the line runs between two directions.
extern u8 gDirectionMask;

// The neighbour in direction 0..7; false when the step leaves the map.
bool HexNeighbour(u8 direction, u16* x, u16* y);
// Direction 0..7 from the first hex towards the second.
u8 HexDirection(i16 x1, i16 y1, i16 x2, i16 y2);
i16 HexToPixelX(i16 x);
i16 HexToPixelY(i16 x, i16 y);
// The hex under a pixel of the map image; false when a coordinate is negative.
bool MapPixelToHex(i16 px, i16 py, u16* x, u16* y);
// The hex's record; hex (0, 0) for coordinates outside the 45 x 40 grid.
MapHex* GetMapHex(i16 x, i16 y);
// Terrain of a hex of the map, 0 outside it.
i16 GetHexTerrain(i16 x, i16 y);
