// Any bytes as a scenario file (with a strings file and the map "m.map" beside it): either
// refused with the world unchanged, or units that stand inside the tables and the map.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzWorld.h"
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
    SetUpFuzzScenarioFolder("f.txt");
    FuzzInputFile(reinterpret_cast<const uint8_t*>("Title\r\nName\r\n"), 13, "f.txt");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpWorld();
    ResetFuzzWorld();  // nothing of the last input's scenario
    std::string path = FuzzInputFile(data, size, "f.scn");
    const ScenarioState before = gScenario;
    const i8 carryOver = size > 0 ? static_cast<i8>(data[size - 1] & 1) : 0;
    if (LoadScenario(path.c_str(), carryOver, 1)) {
        CheckUnitsInside(true);
    } else if (std::memcmp(&before, &gScenario, sizeof before) != 0) {
        std::abort();
    }
    return 0;
}
