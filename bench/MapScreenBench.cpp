// A computer turn as a player watches it: the large scenario on the main map screen of the
// headless display, every move and attack drawn, each move's animation skipped by a click
// on the map the way a player may skip it. Compare with BM_AiMoveLargeScenario, the same
// turn without a display (as autoplay plays it). The data is the game/ folder beside this
// program's bin/.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Scratch.h"
#include "net/Message.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/Init.h"
#include "screens/MainLoop.h"
#include "screens/MapScreen.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Text.h"
#include "world/Ai.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Gamefile.h"
#include "world/Phase.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace fs = std::filesystem;

namespace {

std::string GameDir() {
    return (fs::path(platform::ProgramPath()).parent_path().parent_path() / "game").string();
}

std::string ScratchDir() { return bench::ScratchDir("mapscreenbench"); }

// Every move the computer sends is followed by a click on the map, which cuts its
// animation short.
u32 gMovesSkipped = 0;
void ClickDuringMoves(u8 id, i32 /*length*/, const u8* /*body*/) {
    if (id != MSG_MOVE_UNIT) return;
    platform::InjectMouseButton(platform::WM_LBUTTONDOWN, 300, 200);
    platform::InjectMouseButton(platform::WM_LBUTTONUP, 300, 200);
    ++gMovesSkipped;
}

// The display and the data as the program sets them up, the large scenario started with
// every player the computer's, on the main map screen; its first turn saved.
bool Ready(std::string* snapshot) {
    static const bool ready = [] {
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        if (!platform::InitPlatform(o) || !SetDataPaths(GameDir().c_str())) return false;
        if (!platform::CreateMainWindow("Tolvar2", WndProc)) return false;
        char path[kPathSize];
        MakeGamePath("tolvar2.dat", path);
        if (!ArchiveOpen(path, 10) || !InitGlobalText()) return false;
        MakeGamePath("equip97.eqp", path);
        if (!LoadEquipmentFile(path) || !SetUpDisplay() || !InitPalette() || !LoadFont() ||
            !LoadInterfaceShapes())
            return false;
        // Replays and the running game's copy stay out of the game folder.
        CopyName(gGameDir, ScratchDir().c_str());
        if (!LoadScenario((GameDir() + "/scenario/large.scn").c_str(), SCENARIO_FRESH_ARMIES,
                          SCENARIO_LOAD_MAP))
            return false;
        for (PlayerSlot& p : gPlayers)
            if (p.present) p.computer = 1;
        gLocalPlayer = -1;
        gAppActive = 1;
        ResetRandom();
        SeedRandom(1);
        StartGame(1);
        SetGameMode(MODE_MAP, true);
        platform::InjectMouseMove(300, 200);
        return SaveGameFile((ScratchDir() + "shown.sav").c_str(), WITHOUT_TAIL, WITHOUT_TAIL, WITHOUT_TAIL);
    }();
    *snapshot = ScratchDir() + "shown.sav";
    return ready;
}

void BM_ComputerTurnShown(benchmark::State& state) {
    std::string snapshot;
    if (!Ready(&snapshot)) return state.SkipWithError("no demo data or display");
    gGameMessageTap = ClickDuringMoves;
    gMovesSkipped = 0;
    u32 frames = 0, full = 0, part = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadGameFile(snapshot.c_str(), WITHOUT_TAIL, WITHOUT_TAIL);
        SeedRandom(1);
        InvalidateScreen(true);
        const u32 before = gFrameCount, fullBefore = gFullObjectRefreshes, partBefore = gPartObjectRefreshes;
        state.ResumeTiming();
        AiMove(static_cast<u8>(gActivePlayer));
        RedrawScreen();
        frames += gFrameCount - before;
        full += gFullObjectRefreshes - fullBefore;
        part += gPartObjectRefreshes - partBefore;
    }
    gGameMessageTap = nullptr;
    const double turns = static_cast<double>(state.iterations());
    state.counters["moves"] = gMovesSkipped / turns;
    state.counters["frames"] = frames / turns;
    // Refreshes of the map image's objects: in full, and of only what changed.
    state.counters["full"] = full / turns;
    state.counters["part"] = part / turns;
}
BENCHMARK(BM_ComputerTurnShown)->Unit(benchmark::kMillisecond);

}  // namespace
