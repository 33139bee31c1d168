// A computer turn as a player watches it: the large scenario on the main map screen of the
// headless display, every move and attack drawn, each move's animation skipped by a click
// on the map the way a player may skip it. Compare with BM_AiMoveLargeScenario, the same
// turn without a display (as autoplay plays it). The data is the game/ folder beside this
// program's bin/.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Scratch.h"
#include "net/Message.h"
#include "platform/Clock.h"
#include "platform/Display.h"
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
#include "world/Upkeep.h"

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
        // Attacks take their seeds from the calendar: a fixed one plays the same turn every run.
        platform::SetVirtualCalendarStart(900000000);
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

// What the player is shown: every frame presented, folded into one digest (FNV-1a), so that
// a faster drawing can be proved to show the same turn frame for frame.
uint64_t gShownDigest = 0;
u32 gShownFrames = 0;
void FoldShownFrame() {
    platform::LockedSurface s;
    if (platform::PeekSurface(platform::PrimarySurface(), &s) != platform::Result::Ok) return;
    for (int y = 0; y < s.height; ++y) {
        const u8* row = static_cast<const u8*>(s.pixels) + static_cast<size_t>(y) * s.pitch;
        for (int x = 0; x < s.width; ++x) gShownDigest = (gShownDigest ^ row[x]) * 0x100000001b3ull;
    }
    ++gShownFrames;
}

// The saved turn loaded as the load screen loads a game: the map's objects brought up to
// date for the side to move, then the screen drawn again.
void PlayShownTurn(const std::string& snapshot) {
    LoadGameFile(snapshot.c_str(), WITHOUT_TAIL, WITHOUT_TAIL);
    SeedRandom(1);
    UpdateSpotting(gActivePlayer);
    RefreshObjectVisibility(true, true);
    InvalidateScreen(true);
}

void BM_ComputerTurnShown(benchmark::State& state) {
    std::string snapshot;
    if (!Ready(&snapshot)) return state.SkipWithError("no demo data or display");
    gGameMessageTap = ClickDuringMoves;
    // One turn watched frame by frame before the timed ones, once: later turns start later on
    // the calendar, which seeds the attacks. Without the interface thread, whose wait-cursor
    // frames come when the scheduler lets them.
    static const std::string label = [&] {
        const bool uiThread = UiThreadRunning();
        StopUiThread();
        gShownDigest = 0xcbf29ce484222325ull;
        gShownFrames = 0;
        PlayShownTurn(snapshot);
        gPresentTap = FoldShownFrame;
        AiMove(static_cast<u8>(gActivePlayer));
        RedrawScreen();
        gPresentTap = nullptr;
        if (uiThread) StartUiThread();
        char text[64];
        std::snprintf(text, sizeof text, "shown=%u:%016llx", gShownFrames,
                      static_cast<unsigned long long>(gShownDigest));
        return std::string(text);
    }();
    state.SetLabel(label);
    gMovesSkipped = 0;
    u32 frames = 0, full = 0, part = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlayShownTurn(snapshot);
        const u32 before = gFrameCount, fullBefore = gFullObjectRefreshes, partBefore = gPartObjectRefreshes;
        const u32 keptBefore = gScreenFramesKept;
        state.ResumeTiming();
        AiMove(static_cast<u8>(gActivePlayer));
        RedrawScreen();
        frames += gFrameCount - before;
        full += gFullObjectRefreshes - fullBefore;
        part += gPartObjectRefreshes - partBefore;
        kept += gScreenFramesKept - keptBefore;
    }
    gGameMessageTap = nullptr;
    const double turns = static_cast<double>(state.iterations());
    state.counters["moves"] = gMovesSkipped / turns;
    state.counters["frames"] = frames / turns;
    // Refreshes of the map image's objects: in full, and of only what changed.
    state.counters["full"] = full / turns;
    state.counters["part"] = part / turns;
    // Frames whose pieces and command bar were copied from their last drawing.
    state.counters["kept"] = kept / turns;
}
BENCHMARK(BM_ComputerTurnShown)->Unit(benchmark::kMillisecond);

}  // namespace
