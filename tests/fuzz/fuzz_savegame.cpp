// Any bytes as a saved game (with the map "m.map" in the scenario folder): either refused
// with the running game unchanged, or a game whose units stand inside the tables and the map
// and whose texts stay within their slots.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzWorld.h"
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
    SetUpFuzzScenarioFolder("f.sav");
}

static void CheckLoadedGame() {
    CheckUnitsInside(false);
    for (int slot = 0; slot < kStringSlots; ++slot)
        if (const char* name = gCustomUnitNames[slot])
            if (std::strlen(name) > static_cast<size_t>(kCustomNameLength)) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpWorld();
    ResetFuzzWorld();  // nothing of the last input's game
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
    return 0;
}
