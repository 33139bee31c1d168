// The small world the file-loading fuzz targets read their inputs into, and the check that a
// loaded game stays inside it.
#pragma once
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Map.h"
#include "world/Place.h"
#include "world/Unit.h"

// The game state as the program starts, with five equipment records: none, infantry, truck,
// air transport and sea transport.
inline void ResetFuzzWorld() {
    ResetGameState();
    const u8 classes[] = {CLASS_NONE, CLASS_INFANTRY, CLASS_TRUCK, CLASS_AIRTRANS, CLASS_SEA_TRANS};
    for (u16 id = 0; id < 5; ++id) {
        gEquipmentTable[id].eqClass = classes[id];
        gEquipmentTable[id].name = id;
    }
    gNumEquipment = 5;
}

// Points the data folders at the fuzz inputs' folder (found by writing an empty inputName
// there), with an empty 30 x 20 map "m.map" in its scenario folder, and resets the world.
inline void SetUpFuzzScenarioFolder(const char* inputName) {
    const std::string dir = std::filesystem::path(FuzzInputFile(nullptr, 0, inputName)).parent_path();
    SetDataPaths(dir.c_str());
    std::filesystem::create_directories(dir + "/scenario");
    GameMap map;
    std::memset(&map, 0, sizeof map);
    map.mapNumber = -1;
    map.width = 30;
    map.height = 20;
    FuzzInputFile(reinterpret_cast<const uint8_t*>(&map), sizeof map, "scenario/m.map");
    ResetFuzzWorld();
}

// Aborts unless every unit in use has known equipment and every unit on the map stands inside
// it; with offMapSpotOnly, a unit off the map must also stand on the off-map spot.
inline void CheckUnitsInside(bool offMapSpotOnly) {
    for (const auto& row : gUnits)
        for (const Unit& u : row) {
            if (u.state == UNIT_FREE) continue;
            if (u.base >= gNumEquipment || u.current >= gNumEquipment) std::abort();
            const bool onMap = u.x < gGameMap.width && u.y < gGameMap.height;
            if (offMapSpotOnly ? !onMap && !(u.x == kOffMapX && u.y == kOffMapY)
                               : u.state == UNIT_ON_MAP && !onMap)
                std::abort();
        }
}
