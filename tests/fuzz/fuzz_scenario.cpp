// Any bytes as a scenario file (with a strings file and the map "m.map" beside it): either
// refused with the world unchanged, or units that stand inside the tables and the map.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Loadmap.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

static void SetUpWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string dir = std::filesystem::path(FuzzInputFile(nullptr, 0, "f.txt")).parent_path();
    SetDataPaths(dir.c_str());
    std::filesystem::create_directories(dir + "/scenario");
    GameMap map;
    std::memset(&map, 0, sizeof map);
    map.mapNumber = -1;
    map.width = 30;
    map.height = 20;
    FuzzInputFile(reinterpret_cast<const uint8_t*>(&map), sizeof map, "scenario/m.map");
    FuzzInputFile(reinterpret_cast<const uint8_t*>("Title\r\nName\r\n"), 13, "f.txt");
    const u8 classes[] = {CLASS_NONE, CLASS_INFANTRY, CLASS_TRUCK, CLASS_AIRTRANS, CLASS_SEA_TRANS};
    for (u16 id = 0; id < 5; ++id) {
        gEquipmentTable[id].eqClass = classes[id];
        gEquipmentTable[id].name = id;
    }
    gNumEquipment = 5;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpWorld();
    std::string path = FuzzInputFile(data, size, "f.scn");
    const ScenarioState before = gScenario;
    const i8 carryOver = size > 0 ? static_cast<i8>(data[size - 1] & 1) : 0;
    if (LoadScenario(path.c_str(), carryOver, 1)) {
        for (const auto& row : gUnits)
            for (const Unit& u : row) {
                if (u.state == UNIT_FREE) continue;
                if (u.base >= gNumEquipment || u.current >= gNumEquipment) std::abort();
                const bool onMap = u.x < gGameMap.width && u.y < gGameMap.height;
                if (!onMap && !(u.x == kOffMapX && u.y == kOffMapY)) std::abort();
            }
    } else if (std::memcmp(&before, &gScenario, sizeof before) != 0) {
        std::abort();
    }
    ClearUnits(0);
    FreeAllStrings();
    return 0;
}
