// The map on screen, on the headless display with the demo data: a full redraw of the main
// map view of the large scenario (45 x 40 hexes, 100 units a side, shading and grid on),
// one step of scrolling with an active sprite, and shading one unit's movement range.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "screens/Init.h"
#include "ui/Animate.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace fs = std::filesystem;

namespace {

std::string GameDir() {
    return (fs::path(platform::ProgramPath()).parent_path().parent_path() / "game").string();
}

// The large scenario loaded on a display, its map image built and its objects drawn.
bool Ready() {
    static const bool ready = [] {
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        if (!platform::InitPlatform(o) || !SetDataPaths(GameDir().c_str())) return false;
        char path[kPathSize];
        MakeGamePath("tolvar2.dat", path);
        if (!ArchiveOpen(path, 10) || !InitGlobalText()) return false;
        MakeGamePath("equip97.eqp", path);
        if (!LoadEquipmentFile(path) || !SetUpDisplay() || !LoadInterfaceShapes()) return false;
        if (!LoadScenario((GameDir() + "/scenario/large.scn").c_str(), 0, 1)) return false;
        // Both sides filled to 100 units, every third column of their half of the map, so
        // that the armies stand close but can still move.
        for (u8 p = 0; p < 2; ++p) {
            u16 base = 0;
            for (const Unit& u : gUnits[p])
                if (u.state != UNIT_FREE) base = u.base;
            const u16 half = static_cast<u16>(gGameMap.width / 2);
            for (u16 x = static_cast<u16>(p * half + 1); x < (p + 1) * half; x = static_cast<u16>(x + 3))
                for (u16 y = 1; y + 1 < gGameMap.height; y = static_cast<u16>(y + 2)) {
                    const i16 slot = AllocUnitSlot(p);
                    if (slot < 0) break;
                    Unit& u = gUnits[p][slot];
                    std::memset(&u, 0, sizeof u);
                    u.base = base;
                    u.x = x;
                    u.y = y;
                    u.state = UNIT_ON_MAP;
                    u.object = -1;
                    u.strength = 10;
                    u.fullStrength = 10;
                    if (!InitUnit(p, slot, 0)) u.state = UNIT_FREE;
                }
        }
        gAppActive = 1;
        gGameMode = MODE_MAP;
        gFogOfWar = 0;
        gActivePlayer = 0;
        gViewSide = gPlayers[0].side;
        gPlayers[0].computer = 0;
        gViewRect = {40, 35, 599, 438};
        gViewBuffer = {&gMainBitmap, 40, 35, 599, 438};
        gHexGrid = 1;
        DrawHexGrid(false);
        SetHexShadeCallback(OutlineMoveRange);
        // The selected unit: the one of player 0 with the widest range.
        auto rangeOf = [](Unit& u) {
            u.flags = (u.flags | UNIT_CAN_MOVE) & ~(UNIT_ACTED | UNIT_MOVED);
            u.moves = UnitEquipment(&u)->maxMove;
            u.fuel = UnitEquipment(&u)->maxFuel;
            ComputeMoveRange(&u, 255, 255);
            int n = 0;
            for (const auto& row : gMoveMap)
                for (const MoveMapCell& c : row) n += !(c.layer[0].state & (MOVE_UNREACHED | MOVE_OWN_UNIT));
            return n;
        };
        int widest = -1;
        for (Unit& u : gUnits[0])
            if (u.state == UNIT_ON_MAP && UnitEquipment(&u) && rangeOf(u) > widest) {
                widest = rangeOf(u);
                gActiveUnit = static_cast<i16>(u.index);
            }
        rangeOf(*GetUnit(0, gActiveUnit));
        RefreshObjectVisibility(false, true);
        return true;
    }();
    return ready;
}

void BM_RedrawMainScreen(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("no demo data or display");
    for (auto _ : state) {
        gNeedRedraw = 1;
        RedrawScreen();
    }
    int units = 0;
    for (const auto& side : gUnits)
        for (const Unit& u : side) units += u.state == UNIT_ON_MAP;
    state.counters["units"] = units;
}
BENCHMARK(BM_RedrawMainScreen)->Unit(benchmark::kMicrosecond);

void BM_ScrollMapView(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("no demo data or display");
    const i16 object = GetUnit(0, gActiveUnit)->object;
    SelectMapObject(object, true);
    i16 step = 8;
    for (auto _ : state) {
        gScrollX = static_cast<i16>(gScrollX + step);
        ClampScroll();
        if (gScrollX == 0 || gScrollX >= gMapPixelWidth - 561) step = static_cast<i16>(-step);
        RedrawScreen();
    }
    DeselectMapObject(object);
}
BENCHMARK(BM_ScrollMapView)->Unit(benchmark::kMicrosecond);

void BM_ShadeMoveRange(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("no demo data or display");
    ClearAllHexShade();
    int shaded = 0;
    for (auto _ : state) {
        ShadeHexesByMoveRange();
        shaded = 0;
        for (const auto& row : gHexShade)
            for (u8 level : row) shaded += level == 0;
        ClearAllHexShade();
    }
    state.counters["hexes"] = shaded;
}
BENCHMARK(BM_ShadeMoveRange)->Unit(benchmark::kMicrosecond);

}  // namespace
