// Any bytes as a saved game (with the map "m.map" in the scenario folder): either refused
// with the running game unchanged, or a game whose units stand inside the tables and the map
// and whose texts stay within their slots.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Gamefile.h"
#include "world/Loadmap.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

static void SetUpWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string dir = std::filesystem::path(FuzzInputFile(nullptr, 0, "f.sav")).parent_path();
    SetDataPaths(dir.c_str());
    std::filesystem::create_directories(dir + "/scenario");
    GameMap map;
    std::memset(&map, 0, sizeof map);
    map.mapNumber = -1;
    map.width = 30;
    map.height = 20;
    FuzzInputFile(reinterpret_cast<const uint8_t*>(&map), sizeof map, "scenario/m.map");
    const u8 classes[] = {CLASS_NONE, CLASS_INFANTRY, CLASS_TRUCK, CLASS_AIRTRANS, CLASS_SEA_TRANS};
    for (u16 id = 0; id < 5; ++id) {
        gEquipmentTable[id].eqClass = classes[id];
        gEquipmentTable[id].name = id;
    }
    gNumEquipment = 5;
}

static void CheckLoadedGame() {
    for (const auto& row : gUnits)
        for (const Unit& u : row) {
            if (u.state == UNIT_FREE) continue;
            if (u.base >= gNumEquipment || u.current >= gNumEquipment) std::abort();
            const bool onMap = u.x < gGameMap.width && u.y < gGameMap.height;
            if (u.state == UNIT_ON_MAP && !onMap) std::abort();
        }
    for (int slot = 0; slot < kStringSlots; ++slot)
        if (const char* name = gCustomUnitNames[slot])
            if (std::strlen(name) > static_cast<size_t>(kCustomNameLength)) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpWorld();
    const std::string path = FuzzInputFile(data, size, "f.sav");
    // Both ways of reading the tails.
    for (i8 tails = 0; tails < 2; ++tails) {
        const ScenarioState scenario = gScenario;
        static Unit units[kMaxPlayers][kMaxUnits];
        std::memcpy(units, gUnits, sizeof units);
        const i16 turn = gTurn;
        if (LoadGameFile(path.c_str(), tails, tails)) {
            CheckLoadedGame();
        } else if (std::memcmp(&scenario, &gScenario, sizeof scenario) != 0 ||
                   std::memcmp(units, gUnits, sizeof units) != 0 || turn != gTurn) {
            std::abort();
        }
    }
    ClearUnits(0);
    FreeAllStrings();
    return 0;
}
