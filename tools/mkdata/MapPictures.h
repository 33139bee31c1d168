// The map pictures (MapPictures.cpp): tiles of every map and the broken-bridge sheets.
#pragma once
#include <string>
#include <vector>

#include "world/Map.h"

// The tile files of a map picture of width x height pixels, in the order the game reads
// them (rows, then columns).
std::vector<std::string> MapTileNames(int number, int width, int height);

// A bridge of a map: a road over a river ford. Its broken picture is the hex's 60 x 50 box.
struct BridgeSpot {
    int hexX, hexY;
    int pixelX, pixelY;  // the box's top left on the map picture
    int drawX, drawY;    // the explosion's 64 x 64 frame, centred on the bridge
    int number;          // 1 .. 5: the explosion type 10 + number
};
// The bridges in the order of the map's row of the bridge table: by column, then row.
std::vector<BridgeSpot> MapBridgeSpots(const GameMap& m);

// Writes "map_<name>.png", the whole picture of every map made, with its hex grid.
bool WriteMapContactSheets(const std::string& dir);
