#include "world/Loadmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "drawlib/Gfx.h"
#include "platform/Files.h"
#include "base/Debug.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "world/DataFiles.h"
#include "world/Hex.h"

// The bridges of each map picture set: record i is frame i of the map's broken-bridge
// sheet, the 60 x 50 box of a bridge hex (a road over a river ford), ordered by column, then
// row; the explosion's 64 x 64 frame is centred on the bridge. Maps without bridges start
// with a negative pixelX.
#define NO_BRIDGES {{-1, 0, 0, 0, 0, {}, 0, 0}}
BridgeRecord gBridgeTable[kBridgeMapCount][kMaxBridges] = {
    NO_BRIDGES,
    NO_BRIDGES,
    // Map 2, Riverton: Stone Bridge (13,17) and Mill Bridge (14,6).
    {{541, 851, 538, 835, 1, {}, 0, 0}, {586, 276, 583, 260, 2, {}, 0, 0}},
    NO_BRIDGES,
    // Map 4, Plains: Kessel Bridge (7,18), Brandt Bridge (20,18), Upper Bridge (21,9) and
    // Mirow Bridge (31,18).
    {{271, 901, 268, 885, 1, {}, 0, 0},
     {856, 876, 853, 860, 2, {}, 0, 0},
     {901, 451, 898, 435, 3, {}, 0, 0},
     {1351, 901, 1348, 885, 4, {}, 0, 0}},
    NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES,
    NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES,
    NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES,
    NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES, NO_BRIDGES,
};
#undef NO_BRIDGES

ShapeTable gBridgeShapes = {nullptr, 0, 0};
u8 gBridgeDestroyed[kMaxBridges];

bool MapHasBridges(i16 mapNumber) {
    return mapNumber >= 0 && mapNumber < kBridgeMapCount && gBridgeTable[mapNumber][0].pixelX >= 0;
}

void BridgeShapeFileName(i16 mapNumber, char* out, size_t size) {
    if (!out || size == 0) return;
    if (mapNumber == 0)
        std::snprintf(out, size, "br_32.shp");
    else if (mapNumber < 10)
        std::snprintf(out, size, "br_0%d.shp", mapNumber);
    else
        std::snprintf(out, size, "br_%d.shp", mapNumber);
}

void FreeBridgeShapes() { FreeShapeTable(gBridgeShapes); }

// The first thing in a map record the game cannot use, or null.
static const char* BadMapField(const GameMap& map) {
    if (map.width > kMapColumns) return "width";
    if (map.height > kMapRows) return "height";
    // Every hex is checked, not only those in use: the picture may widen the map.
    for (const auto& row : map.hexes)
        for (const MapHex& hex : row)
            if (hex.terrain >= kNumTerrains) return "terrain";
    return nullptr;
}

bool ReadMapFile(const char* name, i8 fromScenarioFolder, GameMap* out) {
    if (!name || !out) return false;
    if (fromScenarioFolder && !IsPlainFileName(name)) {
        DebugLog("map name [%s] is not a file name \n", name);
        return false;
    }
    // One byte more than a map, so that a longer file is told from a whole one.
    auto scratch = std::make_unique<u8[]>(kMapFileSize + 1);
    u32 size = 0;
    if (!LoadWholeFile(name, fromScenarioFolder ? FOLDER_SCENARIO : 0, &size, scratch.get(),
                       kMapFileSize + 1)) {
        DebugLog("could not load map file %s \n", name);
        return false;
    }
    if (size != static_cast<u32>(kMapFileSize)) {
        DebugLog("map file %s is %u bytes, a map is %d \n", name, size, kMapFileSize);
        return false;
    }
    GameMap map;
    std::memcpy(&map, scratch.get(), sizeof map);
    if (const char* bad = BadMapField(map)) {
        DebugLog("map file %s has a bad %s \n", name, bad);
        return false;
    }
    *out = map;
    return true;
}

// Finds the hex of every bridge of the loaded map from the centre of its picture.
static void PlaceBridges(i16 mapNumber) {
    char name[16];
    BridgeShapeFileName(mapNumber, name, sizeof name);
    u32 size = 0;
    auto* data = static_cast<u8*>(LoadArchiveFile(name, &size, nullptr));
    if (!data || GfxShapeCheck(data, size) != 0) {
        std::free(data);
        DebugLog("error loading map object shape %d \n", mapNumber);
        return;
    }
    i32 frames = GfxShapeCount(data, size);
    // Frames beyond the row's records have no bridge to belong to.
    if (frames > kMaxBridges) frames = kMaxBridges;
    gBridgeShapes = {data, size, static_cast<u32>(frames)};
    for (i32 i = 0; i < frames; ++i) {
        BridgeRecord& b = gBridgeTable[mapNumber][i];
        const u32 packed = GfxFrameSize(data, size, i);
        const i32 w = static_cast<i32>(packed >> 16) + 1;
        const i32 h = static_cast<i32>(packed & 0xFFFF) + 1;
        const i32 px = b.pixelX + w / 2;
        const i32 py = b.pixelY + h / 2;
        u16 hx = 0, hy = 0;
        if (px >= 0 && py >= 0 && px <= 0x7FFF && py <= 0x7FFF &&
            MapPixelToHex(static_cast<i16>(px), static_cast<i16>(py), &hx, &hy)) {
            b.hexX = static_cast<i16>(hx);
            b.hexY = static_cast<i16>(hy);
        } else {
            // Off the picture: no hex can be clicked for it.
            b.hexX = -1;
            b.hexY = -1;
        }
        DebugLog("hex = %d,%d %d,%d %d,%d %d,%d\n", b.pixelX, b.pixelY, w, h, px, py, b.hexX,
                 b.hexY);
    }
}

void InstallMap(const GameMap& map) {
    gGameMap = map;
    const i16 number = gGameMap.mapNumber;
    if (number < 0) return;
    gCurrentMap = -1;
    if (LoadMapImage(number) && gHexGrid) DrawHexGrid(false);
    for (MapObject& o : gMapObjects) o.flags &= ~OBJ_SAVED;
    FreeBridgeShapes();
    if (number >= kBridgeMapCount) {
        DebugLog("error : Bad map index = %d \n", number);
        return;
    }
    if (MapHasBridges(number)) PlaceBridges(number);
}

bool LoadMapFile(const char* name, i8 fromScenarioFolder) {
    auto map = std::make_unique<GameMap>();
    if (!ReadMapFile(name, fromScenarioFolder, map.get())) return false;
    InstallMap(*map);
    return true;
}

bool SaveMapFileAs(const char* path) {
    platform::File* f = CreateFileOrComplain(path);
    if (!f) return false;
    if (gCurrentMap < 0)
        DebugLog("gCurrentMap is bad. \n");
    else
        gGameMap.mapNumber = gCurrentMap;
    if (!platform::WriteFile(f, &gGameMap, sizeof gGameMap)) {
        platform::AbandonFile(f);
        DebugLog("could not write map file %s \n", path);
        return false;
    }
    return platform::CloseFile(f);
}

i16 FindBridgeAt(i16 x, i16 y) {
    const i16 number = gGameMap.mapNumber;
    if (!MapHasBridges(number)) return -1;
    const i32 count =
        gBridgeShapes.frameCount < kMaxBridges ? static_cast<i32>(gBridgeShapes.frameCount) : kMaxBridges;
    for (i32 b = 0; b < count; ++b)
        if (gBridgeTable[number][b].hexX == x && gBridgeTable[number][b].hexY == y)
            return static_cast<i16>(b);
    return -1;
}

void CutBridgeRoads(i16 x, i16 y) {
    if (!OnMap(x, y)) return;
    MapHex& hex = gGameMap.hexes[y][x];
    for (u8 d : kHexDirections) {
        u16 nx = static_cast<u16>(x), ny = static_cast<u16>(y);
        if (!(hex.roads & (1u << d)) || !HexNeighbour(d, &nx, &ny)) continue;
        gGameMap.hexes[ny][nx].roads &= static_cast<u8>(~(1u << ((d + 4) % 8)));
    }
    hex.roads = 0;
}

void CutDestroyedBridgeRoads() {
    const i16 number = gGameMap.mapNumber;
    if (!MapHasBridges(number)) return;
    for (i16 b = 0; b < kMaxBridges; ++b)
        if (gBridgeDestroyed[b]) CutBridgeRoads(gBridgeTable[number][b].hexX, gBridgeTable[number][b].hexY);
}
