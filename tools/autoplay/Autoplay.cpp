// autoplay: plays a whole game computer against computer without a display, through the
// game's own turn, computer-opponent, message and saved-game code, on the headless platform
// and its virtual clock.
//
//   autoplay [--game DIR] [--seed N] [--turns N] [--record FILE.rpy] [--save FILE.sav] [--digest] SCENARIO.scn
//   autoplay [--game DIR] [--seed N] [--digest] --campaign FILE.cam
//   autoplay [--game DIR] --load FILE.sav [--turns N] [--digest]
//   autoplay [--game DIR] --replay FILE.rpy [--digest]
//
// One line per turn, "digest: HEX" after each turn and at the end with --digest, and the
// closing line "result: side=S level=L turns=T". Bad input: one line on stderr, exit 2.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "net/Replay.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/Hex.h"
#include "world/Ai.h"
#include "world/Archive.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Gamefile.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitFailed = 1;
// The calendar the virtual clock starts from; attacks take their dice seed from it.
constexpr int64_t kCalendarStart = 946684800;  // 2000-01-01
// Guards against a game or campaign that never ends.
constexpr int kMaxTurns = 1000;
constexpr int kMaxCampaignScenarios = 200;
constexpr int kMaxPlayersTurnsPerRound = 2 * kMaxPlayers;

struct Options {
    std::string game = AUTOPLAY_DEFAULT_GAME;
    std::string scenario, campaign, load, replay, record, save;
    u32 seed = 1;
    long turns = -1;
    bool digest = false;
};

// Bad input: one line naming the file and what is wrong.
[[noreturn]] void BadInput(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "autoplay: %s: %s\n", file.c_str(), what.c_str());
    std::exit(kExitBadInput);
}

[[noreturn]] void Usage(const std::string& what) {
    std::fprintf(stderr,
                 "autoplay: %s (usage: autoplay [--game DIR] [--seed N] [--turns N] "
                 "[--record FILE.rpy] [--save FILE.sav] [--digest] SCENARIO.scn | --campaign "
                 "FILE.cam | --load FILE.sav | --replay FILE.rpy)\n",
                 what.c_str());
    std::exit(kExitBadInput);
}

bool ParseNumber(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || !*text || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        long n = 0;
        if (a == "--game") {
            o.game = value();
        } else if (a == "--seed") {
            if (!ParseNumber(value(), 0, UINT32_MAX, &n)) Usage("--seed takes 0 to 4294967295");
            o.seed = static_cast<u32>(n);
        } else if (a == "--turns") {
            if (!ParseNumber(value(), 0, kMaxTurns, &n)) Usage("--turns takes 0 to 1000");
            o.turns = n;
        } else if (a == "--record") {
            o.record = value();
        } else if (a == "--save") {
            o.save = value();
        } else if (a == "--campaign") {
            o.campaign = value();
        } else if (a == "--load") {
            o.load = value();
        } else if (a == "--replay") {
            o.replay = value();
        } else if (a == "--digest") {
            o.digest = true;
        } else if (!a.empty() && a[0] == '-') {
            Usage("unknown option " + a);
        } else if (o.scenario.empty()) {
            o.scenario = a;
        } else {
            Usage("one scenario only");
        }
    }
    const int modes = !o.scenario.empty() + !o.campaign.empty() + !o.load.empty() + !o.replay.empty();
    if (modes != 1) Usage("give one of a scenario, --campaign, --load or --replay");
    if (!o.scenario.empty()) return o;
    if ((!o.record.empty() || !o.save.empty()) && o.load.empty())
        Usage("--record and --save go with a scenario");
    if (!o.load.empty() && !o.record.empty()) Usage("--record goes with a scenario");
    if (o.turns >= 0 && (!o.campaign.empty() || !o.replay.empty()))
        Usage("--turns goes with a scenario or --load");
    return o;
}

// ---- the world digest --------------------------------------------------------------------

struct Digest {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const u8*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
};

// Units, scenario hexes, date and turn, prestige, weather and the dice. What only the view
// decides (the spotted marks, the map object a unit is drawn with) is left out, and so is
// what the computer opponent keeps for itself.
uint64_t WorldDigest() {
    // TOLVAR2_DIGEST_PARTS shows what went into the digest, to find where two runs part.
    const bool parts = std::getenv("TOLVAR2_DIGEST_PARTS") != nullptr;
    Digest d;
    for (int p = 0; p < kMaxPlayers; ++p)
        for (int s = 0; s < kMaxUnits; ++s) {
            Unit u = gUnits[p][s];
            // A free slot may keep what its last unit left: only its being free counts.
            if (u.state == UNIT_FREE) {
                d.Add(u.state);
                continue;
            }
            u.flags &= ~UNIT_SPOTTED;
            u.object = 0;
            // The computer opponent's own planning: its orders, and the may-move mark it
            // takes off units it decides to leave standing. Nobody else learns them and each
            // turn makes them afresh, so a replay that ends inside a turn cannot know them.
            u.flags &= ~UNIT_CAN_MOVE;
            u.aiOrder = 0;
            u.aiX = u.aiY = 0;
            d.Add(u);
            if (parts) {
                std::fprintf(stderr, "unit %d/%d:", p, s);
                const auto* b = reinterpret_cast<const u8*>(&u);
                for (size_t i = 0; i < sizeof u; ++i) std::fprintf(stderr, " %02x", b[i]);
                std::fprintf(stderr, "\n");
            }
        }
    for (const auto& row : gScenario.hexes)
        for (const ScenarioHex& hex : row) {
            d.Add(hex.bits & ~(SHEX_SPOTTED | SHEX_SPOTTED << 1));
            d.Add(hex.name);
        }
    if (parts)
        for (int y = 0; y < kMapRows; ++y)
            for (int x = 0; x < kMapColumns; ++x)
                if (const u32 bits = gScenario.hexes[y][x].bits & ~(SHEX_SPOTTED | SHEX_SPOTTED << 1);
                    bits || gScenario.hexes[y][x].name)
                    std::fprintf(stderr, "hex %d,%d: %08x %d\n", x, y, bits, gScenario.hexes[y][x].name);
    if (parts)
        std::fprintf(stderr, "hexes %016llx date %d-%d-%d turn %d prestige %d/%d/%d/%d weather %d %d %d %d dice %08x %08x\n",
                     static_cast<unsigned long long>(d.h), gScenario.header.year, gScenario.header.month,
                     gScenario.header.day, gTurn, gPrestige[0], gPrestige[1], gPrestige[2], gPrestige[3],
                     gWeather, gPrecipitation, gWeatherTurnsLeft, gGroundCondition, RandomState(), gLastSeed);
    d.Add(gScenario.header.day);
    d.Add(gScenario.header.month);
    d.Add(gScenario.header.year);
    d.Add(gTurn);
    d.Add(gPrestige);
    d.Add(gWeather);
    d.Add(gPrecipitation);
    d.Add(gWeatherTurnsLeft);
    d.Add(gGroundCondition);
    d.Add(RandomState());
    d.Add(gLastSeed);
    return d.h;
}

void PrintDigest(const Options& o) {
    if (o.digest) std::printf("digest: %016llx\n", static_cast<unsigned long long>(WorldDigest()));
}

// ---- turn lines --------------------------------------------------------------------------

const char* WeatherName(i32 w) {
    static const char* const kNames[] = {"fair", "overcast", "rain", "snow"};
    return w >= 0 && w < 4 ? kNames[w] : "unknown";
}

int VictoryHexesHeld(u8 side) {
    int held = 0;
    for (u16 i = 0; i < gVictoryHexCount[side] && i < kMaxVictoryHexes; ++i) {
        const VictoryHex& v = gVictoryHexes[side][i];
        const ScenarioHex* hex = GetScenarioHex(static_cast<i16>(v.x), static_cast<i16>(v.y));
        const int owner = hex ? static_cast<int>((hex->bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT) - 1 : -1;
        if (owner >= 0 && owner < kMaxPlayers && gPlayers[owner].side == side) ++held;
    }
    return held;
}

void PrintTurnLine(i16 turn) {
    const ScenarioHeader& h = gScenario.header;
    std::printf("turn %d date %04d-%02d-%02d weather %s units %d/%d prestige", turn,
                1900 + h.year, h.month, h.day, WeatherName(gWeather), CountSideUnitsOnMap(SIDE_AXIS),
                CountSideUnitsOnMap(SIDE_ALLIED));
    const char* sep = " ";
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present) continue;
        std::printf("%s%d", sep, gPrestige[p]);
        sep = "/";
    }
    std::printf(" hexes %d/%d\n", VictoryHexesHeld(SIDE_AXIS), VictoryHexesHeld(SIDE_ALLIED));
}

bool Decided() { return gVictoryLevel != VICTORY_UNDECIDED; }

void PrintResult(int turns) {
    if (Decided())
        std::printf("result: side=%d level=%d turns=%d\n", gVictorySide, gVictoryLevel, turns);
    else
        std::printf("result: side=-1 level=-1 turns=%d\n", turns);
}

// ---- playing -----------------------------------------------------------------------------

void MakeEveryPlayerComputer() {
    for (PlayerSlot& p : gPlayers)
        if (p.present) p.computer = 1;
    gLocalPlayer = -1;
}

// Plays from the running turn until the game is decided, the turn limit has passed or
// maxTurns turns have been played (negative: no limit). Returns the turns played; *last
// is the number of the last turn played.
int PlayTurns(const Options& o, long maxTurns, i16* last) {
    int played = 0;
    while (!Decided() && (maxTurns < 0 || played < maxTurns) && played < kMaxTurns) {
        bool roundOver = false;
        for (int guard = 0; guard < kMaxPlayersTurnsPerRound && !roundOver; ++guard) {
            const i16 p = gActivePlayer;
            if (p < 0 || p >= kMaxPlayers) break;
            AiMove(static_cast<u8>(p));
            if (Decided()) break;
            roundOver = EndPlayerTurn(0) < 0;
        }
        ++played;
        *last = gTurn;
        PrintTurnLine(gTurn);
        PrintDigest(o);
        std::fflush(stdout);
        if (Decided() || !roundOver) break;
        if (!StartNewTurn(TURN_FULL, TURN_SENT)) break;  // past the last turn limit
    }
    return played;
}

std::string ScenarioPath(const Options& o) {
    if (o.scenario.find('/') != std::string::npos) return o.scenario;
    char path[kPathSize];
    MakeScenarioPath(o.scenario.c_str(), path);
    return path;
}

// A scenario file that cannot be read or used, told before the world is touched.
void CheckScenarioFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) BadInput(path, "no such scenario file");
    const auto size = fs::file_size(path, ec);
    if (ec || size < sizeof(ScenarioState)) BadInput(path, "too short for a scenario");
    auto state = std::make_unique<ScenarioState>();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(state.get(), sizeof *state, 1, f) != 1) {
        if (f) std::fclose(f);
        BadInput(path, "cannot be read");
    }
    std::fclose(f);
    if (const char* fault = ScenarioStateFault(*state, 1)) BadInput(path, std::string("bad ") + fault);
    uintmax_t units = 0;
    for (const ScenarioPlayer& p : state->players) units += static_cast<uintmax_t>(p.coreCount + p.auxCount);
    if (size != sizeof(ScenarioState) + units * sizeof(Unit))
        BadInput(path, "its size does not fit its " + std::to_string(units) + " units");
}

void CheckReadable(const std::string& path, const char* kind) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) BadInput(path, std::string("no such ") + kind);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) BadInput(path, "cannot be read");
    std::fclose(f);
}

// Saved games and replays are written through the game's own code, which keeps the replay
// being recorded and the running game's copy in its program folder. Those two go to a
// scratch folder of this run instead, so that runs side by side never share them.
struct Scratch {
    std::string dir;
    Scratch() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        std::string pattern = (ec ? fs::path("/tmp") : base).string() + "/autoplay.XXXXXX";
        if (char* made = mkdtemp(pattern.data())) dir = std::string(made) + "/";
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

bool CopyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

int PlayScenario(const Options& o) {
    const std::string path = ScenarioPath(o);
    CheckScenarioFile(path);
    if (!LoadScenario(path.c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) BadInput(path, "not a scenario the game can load");
    MakeEveryPlayerComputer();
    StartGame(1);
    if (!o.record.empty()) NewReplay();
    i16 last = gTurn;
    const int played = PlayTurns(o, o.turns, &last);
    PrintDigest(o);
    PrintResult(played > 0 ? last : 0);
    int rc = 0;
    if (!o.record.empty()) {
        FlushReplayBuffer();
        if (!gReplayRecording || !CopyFile(gReplayFileName, o.record)) {
            std::fprintf(stderr, "autoplay: %s: the replay could not be written\n", o.record.c_str());
            rc = kExitFailed;
        }
    }
    if (!o.save.empty() && !SaveGameFile(o.save.c_str(), static_cast<i8>(gCampaignGame), WITHOUT_TAIL, WITH_TAIL)) {
        std::fprintf(stderr, "autoplay: %s: the game could not be saved\n", o.save.c_str());
        rc = kExitFailed;
    }
    return rc;
}

int PlayLoaded(const Options& o) {
    CheckReadable(o.load, "saved game");
    if (!LoadGameFile(o.load.c_str(), WITHOUT_TAIL, WITH_TAIL)) BadInput(o.load, "not a saved game the game can load");
    MakeEveryPlayerComputer();
    i16 last = gTurn;
    const int played = PlayTurns(o, o.turns, &last);
    PrintDigest(o);
    PrintResult(played > 0 ? last : gTurn);
    return 0;
}

// Player 0's result of a finished campaign scenario: 0..2 won at that level, 3 lost.
i16 CampaignResult() {
    const u8 side = gPlayers[0].side;
    if (gVictoryLevel <= VICTORY_MINOR && gVictorySide == side) return gVictoryLevel;
    return VICTORY_DEFEAT;
}

// A later scenario of a campaign opens with player 0 deploying the army it carried in; the
// computer puts each unit on the first hex the deployment rules allow, in row order.
void DeployCarriedArmy() {
    if (!gDeploymentPending) return;
    gActivePlayer = 0;
    gInitialDeployment = 1;
    BuildPlaceList(0);
    for (i16 i = 0; i < gPlaceCount && i < kPlaceListSize; ++i) {
        const u16 slot = gPlaceTable[i].unit;
        Unit* u = slot < kMaxUnits ? &gUnits[0][slot] : nullptr;
        bool placed = false;
        for (int y = 0; u && !placed && y < gGameMap.height; ++y)
            for (int x = 0; !placed && x < gGameMap.width; ++x)
                if (CanPlaceUnitAt(static_cast<i16>(x), static_cast<i16>(y), u))
                    placed = PlaceUnit(static_cast<u16>(x), static_cast<u16>(y), u, PLACE_CHECKED, PLACE_SENT, PLACE_SPOTS);
    }
    gInitialDeployment = 0;
    gDeploymentPending = 0;
    gActivePlayer = -1;
}

int PlayCampaign(const Options& o) {
    std::string path = o.campaign;
    if (path.find('/') == std::string::npos) {
        char p[kPathSize];
        MakeScenarioPath(path.c_str(), p);
        path = p;
    }
    CheckReadable(path, "campaign file");
    std::error_code ec;
    if (fs::file_size(path, ec) != sizeof(CompiledCampaign)) BadInput(path, "not a compiled campaign (wrong size)");
    if (!LoadCompiledCampaign(path.c_str())) BadInput(path, "not a sound compiled campaign");
    SetCampaignFileName(fs::path(path).filename().c_str());
    // The campaign's army is player 0's: the rules make it from the first scenario's deploy
    // hexes and carry it on only for a player who is not the computer's, so player 0 counts
    // as such while a scenario of the campaign is loaded, and is played by the computer.
    for (PlayerSlot& p : gPlayers) p.computer = 1;
    gPlayers[0].computer = 0;
    StartCampaign();
    if (!gCampaignGame) BadInput(path, "its first scenario cannot be played");
    int total = 0, scenarios = 0;
    i16 lastResult = VICTORY_DEFEAT;
    while (gCampaignGame && scenarios < kMaxCampaignScenarios) {
        ++scenarios;
        const i16 block = gCampaignIx;
        std::printf("scenario %d block %d: %s\n", scenarios, block, gCampaign.blocks[block].scenario);
        if (!IsFirstCampaignScenario()) {
            StartGame(1);  // player 0 deploys first
            DeployCarriedArmy();
        }
        MakeEveryPlayerComputer();
        StartGame(1);
        i16 last = gTurn;
        total += PlayTurns(o, -1, &last);
        if (!Decided()) CheckTurnLimit();
        lastResult = CampaignResult();
        std::printf("scenario result: block=%d result=%d turns=%d\n", block, lastResult, last);
        gPlayers[0].computer = 0;
        if (!CampaignBranch(block, lastResult)) break;
    }
    if (scenarios >= kMaxCampaignScenarios && gCampaignGame) {
        std::fprintf(stderr, "autoplay: %s: the campaign did not end after %d scenarios\n",
                     path.c_str(), scenarios);
        return kExitFailed;
    }
    PrintDigest(o);
    std::printf("campaign: %s after %d scenarios\n", gCampaignIx == kCampaignWon ? "won" : "lost",
                scenarios);
    std::printf("result: side=%d level=%d turns=%d\n", gPlayers[0].side, lastResult, total);
    return 0;
}

int PlayBack(const Options& o) {
    CheckReadable(o.replay, "replay file");
    if (!ReplayOpen(o.replay.c_str())) BadInput(o.replay, "cannot be opened as a replay");
    int records = 0, turns = 0;
    i16 turn = -1;
    gInReplay = 1;
    while (PlayReplayRecord(0, 0)) {
        ++records;
        if (records > 1 && gTurn != turn) {
            PrintTurnLine(turn);
            PrintDigest(o);
            ++turns;
        }
        turn = gTurn;
    }
    if (records == 0) {
        gInReplay = 0;
        ReplayClose();
        BadInput(o.replay, "holds no game to play back");
    }
    if (!Decided()) CheckTurnLimit();
    PrintDigest(o);
    PrintResult(turn);
    gInReplay = 0;
    CloseReplayFile();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    platform::PlatformOptions po;
    po.backend = platform::Backend::Headless;
    if (!platform::InitPlatform(po)) {
        std::fprintf(stderr, "autoplay: the headless platform could not start\n");
        return kExitFailed;
    }
    platform::SetVirtualCalendarStart(kCalendarStart + o.seed);
    std::error_code ec;
    if (!fs::is_directory(o.game, ec)) BadInput(o.game, "no such program folder");
    if (!SetDataPaths(o.game.c_str())) BadInput(o.game, "program folder path too long");
    char path[kPathSize];
    MakeGamePath("tolvar2.dat", path);
    if (!ArchiveOpen(path, 10)) BadInput(path, "the data archive cannot be opened");
    if (!InitGlobalText()) BadInput(o.game, "the game's texts cannot be loaded");
    MakeGamePath("equip97.eqp", path);
    if (!LoadEquipmentFile(path)) BadInput(path, "the equipment file cannot be loaded");

    Scratch scratch;
    if (scratch.dir.empty() || scratch.dir.size() >= sizeof gGameDir) {
        std::fprintf(stderr, "autoplay: no scratch folder could be made\n");
        return kExitFailed;
    }
    CopyName(gGameDir, scratch.dir.c_str());

    ResetRandom();
    SeedRandom(o.seed);
    int rc;
    if (!o.load.empty())
        rc = PlayLoaded(o);
    else if (!o.replay.empty())
        rc = PlayBack(o);
    else if (!o.campaign.empty())
        rc = PlayCampaign(o);
    else
        rc = PlayScenario(o);
    std::fflush(stdout);
    FreeAllStrings();
    ArchiveClose();
    platform::ShutdownPlatform();
    return rc;
}
