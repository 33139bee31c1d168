// Any bytes as a replay file (its snapshots on the map "m.map" of the scenario folder): the
// playback ends cleanly, and the running game is as it was before it.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzWorld.h"
#include "net/Replay.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Gamefile.h"
#include "world/Loadmap.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

static void SetUpWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    SetUpFuzzScenarioFolder("f.rpy");
    // The running game: one unit of each of two players on the map.
    CopyName(gScenario.mapName, "m.map");
    gScenario.header.month = 1;
    SetPlayer(0, SIDE_ALLIED, 0);
    SetPlayer(1, SIDE_AXIS, 0);
    LoadMapFile("m.map", 1);
    for (u8 p = 0; p < 2; ++p) {
        const i16 slot = AllocUnitSlot(p);
        Unit& u = gUnits[p][slot];
        u.base = 1;
        u.x = static_cast<u16>(2 + 5 * p);
        u.y = 3;
        u.state = UNIT_ON_MAP;
        u.object = -1;
        InitUnit(p, slot, 0);
    }
    gActivePlayer = 0;
}

static void UnitsInUse(Unit (&out)[kMaxPlayers][kMaxUnits]) {
    std::memcpy(out, gUnits, sizeof out);
    for (auto& row : out)
        for (Unit& u : row) {
            if (u.state == UNIT_FREE) std::memset(&u, 0, sizeof u);
            u.object = 0;
            u.flags &= ~UNIT_SPOTTED;
        }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpWorld();
    const std::string path = FuzzInputFile(data, size, "f.rpy");
    static Unit before[kMaxPlayers][kMaxUnits];
    static Unit after[kMaxPlayers][kMaxUnits];
    UnitsInUse(before);
    const i16 prestige = gPrestige[0];
    const i16 turn = gTurn;
    PlayReplay(path.c_str(), 0, 0);
    UnitsInUse(after);
    if (gInReplay || gReplayHFile || std::memcmp(before, after, sizeof before) != 0 ||
        prestige != gPrestige[0] || turn != gTurn)
        std::abort();
    return 0;
}
