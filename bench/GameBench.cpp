// The world on the demo data set: a computer turn, attack predictions, loading a scenario,
// saving and loading a game, all on the large scenario; and a whole autoplay game of it as
// a process of its own. The data is the game/ folder beside this program's bin/.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Scratch.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "world/Hex.h"
#include "world/Ai.h"
#include "world/Archive.h"
#include "world/Combat.h"
#include "world/CombatValues.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Gamefile.h"
#include "world/Phase.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace fs = std::filesystem;

namespace {

// Drops the program's name and then its folder: /x/build/bin/bench gives /x/build.
std::string BuildDir() { return fs::path(platform::ProgramPath()).parent_path().parent_path().string(); }
std::string GameDir() { return BuildDir() + "/game"; }
// Callers append a bare file name, so the returned path has to end with a separator.
std::string ScratchDir() { return bench::ScratchDir("gamebench"); }

// Loads the data once; false when the demo data set is not there.
bool Ready() {
    // A static initialised by a lambda runs once per process, at the first call. A failure is
    // remembered too: later benchmarks get false at once, without another attempt.
    static const bool ready = [] {
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        if (!platform::InitPlatform(o) || !SetDataPaths(GameDir().c_str())) return false;
        char path[kPathSize];
        MakeGamePath("tolvar2.dat", path);
        if (!ArchiveOpen(path, 10) || !InitGlobalText()) return false;
        MakeGamePath("equip97.eqp", path);
        if (!LoadEquipmentFile(path)) return false;
        // Replays and the running game's copy stay out of the game folder.
        CopyName(gGameDir, ScratchDir().c_str());
        return true;
    }();
    return ready;
}

// Built from GameDir() and not from gGameDir, which Ready has pointed at the scratch folder by the
// time this is used.
std::string LargeScenario() { return GameDir() + "/scenario/large.scn"; }

// The large scenario started, every player the computer's.
bool StartLarge() {
    // Needs Ready to have succeeded, since the equipment and texts are loaded there. Returns false
    // if the scenario cannot be loaded, before any player or random state is touched.
    if (!LoadScenario(LargeScenario().c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) return false;
    for (PlayerSlot& p : gPlayers)
        if (p.present) p.computer = 1;
    // No player has the index -1, so none counts as sitting at this machine.
    gLocalPlayer = -1;
    // Seeded before StartGame, so that whatever it draws is the same on each run.
    ResetRandom();
    SeedRandom(1);
    StartGame(1);
    return true;
}

// Plays whole turns until the armies meet.
void PlayTurns(int turns) {
    for (int t = 0; t < turns && gVictoryLevel == VICTORY_UNDECIDED; ++t) {
        // One pass is one player's turn, and gActivePlayer is read afresh each time because
        // EndPlayerTurn moves it on. A negative result ends the round; the limit of 8 ends it even
        // if none comes.
        for (int guard = 0; guard < 8; ++guard) {
            const i16 p = gActivePlayer;
            if (p < 0 || p >= kMaxPlayers) break;
            AiMove(static_cast<u8>(p));
            if (gVictoryLevel != VICTORY_UNDECIDED || EndPlayerTurn(0) < 0) break;
        }
        // Checked again because the inner loop's break does not tell a decided game from a
        // finished round. Only the latter may start a new turn.
        if (gVictoryLevel != VICTORY_UNDECIDED || !StartNewTurn(TURN_FULL, TURN_SENT)) break;
    }
}

void BM_AiMoveLargeScenario(benchmark::State& state) {
    if (!Ready() || !StartLarge()) return state.SkipWithError("no demo data");
    // The started game is saved once and loaded again before each timed turn, because AiMove
    // changes the units it plays with. The loading falls in the paused part and is not measured.
    const std::string snapshot = ScratchDir() + "ai.sav";
    if (!SaveGameFile(snapshot.c_str(), WITHOUT_TAIL, WITHOUT_TAIL, WITHOUT_TAIL)) return state.SkipWithError("cannot save");
    int units = 0;
    // Counted before the loop, so the counter shows player 0's strength at the start of the turn,
    // not after its losses or purchases.
    for (const Unit& u : gUnits[0]) units += u.state == UNIT_ON_MAP;
    for (auto _ : state) {
        state.PauseTiming();
        LoadGameFile(snapshot.c_str(), WITHOUT_TAIL, WITHOUT_TAIL);
        // Seeded after the load, so the turn draws the same numbers whatever the loading did to
        // the generator.
        SeedRandom(1);
        state.ResumeTiming();
        AiMove(static_cast<u8>(gActivePlayer));
    }
    state.counters["units"] = units;
}
BENCHMARK(BM_AiMoveLargeScenario)->Unit(benchmark::kMillisecond);

void BM_AttackPredict(benchmark::State& state) {
    if (!Ready() || !StartLarge()) return state.SkipWithError("no demo data");
    // Four turns bring the armies close enough for the search below to find pairs in range.
    PlayTurns(4);
    std::vector<std::pair<Unit*, Unit*>> fights;
    std::vector<u16> ranges;
    // Collects the attacks open to player 0. The pointers stay good through the timed loop because
    // gUnits is a fixed array and no game is loaded in between.
    for (Unit& a : gUnits[0])
        for (int p = 1; p < kMaxPlayers; ++p)
            for (Unit& d : gUnits[p]) {
                if (a.state != UNIT_ON_MAP || d.state != UNIT_ON_MAP || a.side == d.side) continue;
                const i16 range = HexDistance(static_cast<i16>(a.x), static_cast<i16>(a.y),
                                              static_cast<i16>(d.x), static_cast<i16>(d.y));
                // Distance 0, two units in one hex, and anything beyond 3 are dropped before the
                // costlier CanAttack is asked. The test also keeps a negative range from being
                // cast to u16.
                if (range < 1 || range > 3 || !CanAttack(&a, &d, static_cast<u16>(range), FIRE_OPENS, ATTACK_PLANNED, COMBAT_RANGED)) continue;
                fights.emplace_back(&a, &d);
                ranges.push_back(static_cast<u16>(range));
            }
    // Also protects the loop below, where % fights.size() would divide by zero.
    if (fights.empty()) return state.SkipWithError("no units in contact");
    size_t i = 0;
    for (auto _ : state) {
        AttackUnit(fights[i].first, fights[i].second, ranges[i], ATTACK_PLANNED, COMBAT_PREDICT,
                   COMBAT_UNSEEN, COMBAT_LOCAL);
        // The prediction is read from the combatant's copy of the unit. Marking it as used keeps
        // the compiler from dropping the work.
        benchmark::DoNotOptimize(gCombatants[COMBAT_DEFENDER].unit.strength);
        // Walks the pairs in a circle, with three pairs 0, 1, 2, 0, so the time is an average over
        // different fights.
        i = (i + 1) % fights.size();
    }
    state.counters["pairs"] = static_cast<double>(fights.size());
}
BENCHMARK(BM_AttackPredict)->Unit(benchmark::kMicrosecond);

void BM_LoadScenarioLarge(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("no demo data");
    // Built outside the loop so that joining the strings is not timed. StartLarge is not needed,
    // since each iteration loads the scenario itself.
    const std::string path = LargeScenario();
    for (auto _ : state)
        if (!LoadScenario(path.c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) return state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadScenarioLarge)->Unit(benchmark::kMillisecond);

void BM_SaveGameLarge(benchmark::State& state) {
    if (!Ready() || !StartLarge()) return state.SkipWithError("no demo data");
    const std::string path = ScratchDir() + "bench.sav";
    // Each iteration writes over the same file, so the scratch folder does not grow with the
    // number of iterations.
    for (auto _ : state)
        if (!SaveGameFile(path.c_str(), WITHOUT_TAIL, WITHOUT_TAIL, WITHOUT_TAIL)) return state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveGameLarge)->Unit(benchmark::kMillisecond);

void BM_LoadGameLarge(benchmark::State& state) {
    if (!Ready() || !StartLarge()) return state.SkipWithError("no demo data");
    const std::string path = ScratchDir() + "bench.sav";
    // Writes its own save first, so this benchmark also works when a filter leaves
    // BM_SaveGameLarge out.
    if (!SaveGameFile(path.c_str(), WITHOUT_TAIL, WITHOUT_TAIL, WITHOUT_TAIL)) return state.SkipWithError("save failed");
    for (auto _ : state)
        if (!LoadGameFile(path.c_str(), WITHOUT_TAIL, WITHOUT_TAIL)) return state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadGameLarge)->Unit(benchmark::kMillisecond);

// The whole process: start, data, a game of 24 turns to its end, exit.
void BM_AutoplayLarge(benchmark::State& state) {
    // Ready is not called here: the child process loads its own data, and that start-up is part of
    // the time.
    const std::string autoplay = BuildDir() + "/bin/autoplay";
    if (!fs::exists(autoplay)) return state.SkipWithError("autoplay not built");
    // The quotes keep a path with spaces as one word for the shell. Discarding the output keeps
    // the terminal's speed out of the time.
    const std::string command = "'" + autoplay + "' --seed 1 large.scn > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("autoplay failed");
}
// The work is done in a child process, so the wall time is the figure to read; this process's own
// CPU time covers little more than starting it. Fixing three iterations spares the trial runs that
// would otherwise choose a count.
BENCHMARK(BM_AutoplayLarge)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
