// autoplay: plays a whole game computer against computer without a display, through the
// game's own turn, computer-opponent, message and saved-game code, on the headless platform
// and its virtual clock. `autoplay --help` tells the options and the output; bad input gets
// one line on stderr and exit code 2.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "net/Message.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "net/Replay.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Session.h"
#include "sound/Sound.h"
#include "ui/Modes.h"
#include "soundlib/Snq.h"
#include "world/Hex.h"
#include "world/Ai.h"
#include "world/Archive.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/GameState.h"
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
constexpr int64_t kSecondsPerTurn = 3600;
// Guards against a game or campaign that never ends.
constexpr int kMaxTurns = 1000;
constexpr int kMaxCampaignScenarios = 200;
constexpr int kMaxPlayersTurnsPerRound = 2 * kMaxPlayers;

constexpr const char* kUsage = R"(usage: autoplay [options] SCENARIO.scn
       autoplay [options] --campaign FILE.cam
       autoplay [options] --load FILE.sav
       autoplay [options] --replay FILE.rpy
       autoplay [options] --host N SCENARIO.scn
       autoplay [options] --join HOST
Plays a whole game computer against computer without a display: a scenario, a campaign,
a saved game from where it was saved, or a recorded game played back. With --host and
--join separate processes play one network game over the real session service, each the
seat it has, the computer playing its turns.

  --game DIR     the program folder with the game's data (default: the build's game/)
  --seed N       the dice's first seed, 0 to 4294967295 (a scenario, a campaign or a hosted
                 network game; default 1)
  --turns N      stop after N turns, 0 to 1000 (a scenario or --load)
  --record FILE  write the game's replay to FILE (a scenario or --load)
  --save FILE    save the game where it stops to FILE (a scenario or --load)
  --high-scores FILE  write the high-score table a won campaign entered its score into
                 to FILE, as the game saved it (a campaign; nothing when it was lost)
  --digest       a world digest after each turn
  --host N       host a network game of N players (2 to 4) of the scenario, which is named
                 as a file of the game's scenario folder; this process takes the first seat,
                 waits for the others to join and starts the game
  --join HOST    join the network game at HOST (a name or address; "" asks the local
                 network) and play the seat the host gives
  --port N       the port sessions are looked for on, 1 to 65535 (default 28960); the host
                 and the joiners give the same one
  --session NAME the network game's name (default "autoplay")
  --wait S       how long to wait for the other players, 1 to 600 seconds (default 60)
  --sound        with the sound on: bank 1, the music and the effects play on a null
                 device, as the game plays them (the game itself goes the same way)
  -h, --help     this text

A scenario or campaign named without a folder is looked up in the current folder, then in
the game's scenario folder.

Output: one line for each turn played, then the result, for example
  turn 2 1944-06-14 fair: units Axis 8, Allied 9; victory hexes held Axis 0/2,
      Allied 0/3; prestige player 0 (Allied) 280, player 1 (Axis) 0
  digest: 8a2ebd6c2e334744
  result: Allied won, normal victory, turn 10 (side=1 level=1 turns=10)
A turn line (one line) gives the date and weather, each side's units on the map and
victory hexes held of its own, and the prestige of each player in slot order with its
side. With --digest each turn line is followed by the world's digest as the next turn
begins (at the end: as the game ended). In the result, side is 0 Axis or 1 Allied, level
0 brilliant, 1 normal, 2 minor victory or 3 defeat, turns the last turn played; side=-1
level=-1 when undecided. A campaign prints each scenario's name and result and the
campaign's outcome before its result line. A replay prints what its game printed.
A network game prints, on every machine, a line as each turn begins
  turn 2 begins: digest 8a2ebd6c2e334744
then the result and its final digest; when a player leaves or the session is lost the game
ends with the line "network: the game ended: ..." (exit code 0 all the same).
Exit code 0 when the game was played, 1 when a file could not be written or the network
game could not be set up, 2 for bad input.
)";

struct Options {
    std::string game = AUTOPLAY_DEFAULT_GAME;
    std::string scenario, campaign, load, replay, record, save, highScores;
    u32 seed = 1;
    long turns = -1;
    bool digest = false;
    bool sound = false;
    bool seedGiven = false;
    long host = 0;  // players of the hosted network game, 0 none
    bool join = false;
    std::string joinAddress;
    std::string session;
    long port = 0;
    long wait = -1;
};

// Bad input: one line naming the file and what is wrong.
[[noreturn]] void BadInput(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "autoplay: %s: %s\n", file.c_str(), what.c_str());
    std::exit(kExitBadInput);
}

// A command line that cannot be played: one line and where to read more.
[[noreturn]] void BadUsage(const std::string& what) {
    std::fprintf(stderr, "autoplay: %s (see autoplay --help)\n", what.c_str());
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

// Which options go with which kind of game.
void CheckCombination(const Options& o) {
    const bool network = o.host > 0 || o.join;
    if (o.host > 0 && o.join) BadUsage("give one of --host and --join");
    if (!network && (o.port > 0 || !o.session.empty() || o.wait >= 0))
        BadUsage("--port, --session and --wait go with --host or --join");
    if (network) {
        if (!o.campaign.empty() || !o.load.empty() || !o.replay.empty())
            BadUsage("a network game plays a scenario: no --campaign, --load or --replay");
        if (!o.save.empty()) BadUsage("--save does not go with a network game");
        if (o.sound) BadUsage("--sound does not go with a network game");
        if (o.host > 0 && o.scenario.empty()) BadUsage("--host needs the scenario to play");
        if (o.join && !o.scenario.empty()) BadUsage("--join plays the host's scenario: name none");
        if (o.join && o.seedGiven) BadUsage("--seed does not go with --join: the host seeds the dice");
        if (o.host > 0 && o.scenario.find('/') != std::string::npos)
            BadUsage("--host plays a scenario of the game's scenario folder: name it without a folder");
        return;
    }
    const int kinds = !o.scenario.empty() + !o.campaign.empty() + !o.load.empty() + !o.replay.empty();
    if (kinds == 0) BadUsage("name a scenario, or give --campaign, --load or --replay");
    if (kinds > 1) BadUsage("give one of a scenario, --campaign, --load or --replay");
    const char* kind = !o.scenario.empty() ? "a scenario"
                       : !o.campaign.empty() ? "--campaign"
                       : !o.load.empty()     ? "--load"
                                             : "--replay";
    const bool fresh = !o.scenario.empty() || !o.campaign.empty();  // the dice start anew
    const bool played = !o.scenario.empty() || !o.load.empty();     // one game played on
    auto refuse = [kind](const char* option) {
        BadUsage(std::string(option) + " does not go with " + kind);
    };
    if (o.seedGiven && !fresh) refuse("--seed");
    if (o.turns >= 0 && !played) refuse("--turns");
    if (!o.record.empty() && !played) refuse("--record");
    if (!o.save.empty() && !played) refuse("--save");
    if (!o.highScores.empty() && o.campaign.empty()) refuse("--high-scores");
    if (!o.record.empty() && !o.save.empty() && fs::path(o.record) == fs::path(o.save))
        BadUsage("--record and --save name the same file");
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc || !argv[i + 1][0]) BadUsage(a + " needs a value");
            return argv[++i];
        };
        // Each option once: a second one would silently override the first.
        auto once = [&](const std::string& current) {
            if (!current.empty()) BadUsage(a + " given twice");
            return std::string(value());
        };
        long n = 0;
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--game") {
            o.game = value();
        } else if (a == "--seed") {
            if (o.seedGiven) BadUsage(a + " given twice");
            if (!ParseNumber(value(), 0, UINT32_MAX, &n)) BadUsage("--seed takes 0 to 4294967295");
            o.seed = static_cast<u32>(n);
            o.seedGiven = true;
        } else if (a == "--turns") {
            if (o.turns >= 0) BadUsage(a + " given twice");
            if (!ParseNumber(value(), 0, kMaxTurns, &n)) BadUsage("--turns takes 0 to 1000");
            o.turns = n;
        } else if (a == "--record") {
            o.record = once(o.record);
        } else if (a == "--save") {
            o.save = once(o.save);
        } else if (a == "--high-scores") {
            o.highScores = once(o.highScores);
        } else if (a == "--campaign") {
            o.campaign = once(o.campaign);
        } else if (a == "--load") {
            o.load = once(o.load);
        } else if (a == "--replay") {
            o.replay = once(o.replay);
        } else if (a == "--digest") {
            o.digest = true;
        } else if (a == "--host") {
            if (o.host) BadUsage(a + " given twice");
            if (!ParseNumber(value(), 2, kMaxPlayers, &n)) BadUsage("--host takes 2 to 4 players");
            o.host = n;
        } else if (a == "--join") {
            if (o.join) BadUsage(a + " given twice");
            if (i + 1 >= argc) BadUsage(a + " needs a value");
            o.joinAddress = argv[++i];
            if (o.joinAddress.size() >= sizeof gJoinAddress) BadUsage("--join: the host's name is too long");
            o.join = true;
        } else if (a == "--port") {
            if (o.port) BadUsage(a + " given twice");
            if (!ParseNumber(value(), 1, 65535, &n)) BadUsage("--port takes 1 to 65535");
            o.port = n;
        } else if (a == "--session") {
            o.session = once(o.session);
            if (o.session.size() >= sizeof gSessionName) BadUsage("--session: the name is too long");
        } else if (a == "--wait") {
            if (o.wait >= 0) BadUsage(a + " given twice");
            if (!ParseNumber(value(), 1, 600, &n)) BadUsage("--wait takes 1 to 600 seconds");
            o.wait = n;
        } else if (a == "--sound") {
            o.sound = true;
        } else if (!a.empty() && a[0] == '-') {
            BadUsage("unknown option " + a);
        } else if (a.empty()) {
            BadUsage("an empty scenario name");
        } else if (o.scenario.empty()) {
            o.scenario = a;
        } else {
            BadUsage("one scenario only, and " + a + " is a second");
        }
    }
    CheckCombination(o);
    return o;
}

// ---- the world digest --------------------------------------------------------------------

// TOLVAR2_DIGEST_PARTS shows what went into the digest, to find where two runs part.
void PrintDigestPart(const char* line) { std::fprintf(stderr, "%s\n", line); }

uint64_t WorldDigest() { return ::WorldDigest(std::getenv("TOLVAR2_DIGEST_PARTS") ? PrintDigestPart : nullptr); }

// ---- turn lines --------------------------------------------------------------------------

const char* WeatherName(i32 w) {
    static const char* const kNames[] = {"fair", "overcast", "rain", "snow"};
    return w >= 0 && w < 4 ? kNames[w] : "unknown";
}

const char* SideName(int side) {
    return side == SIDE_AXIS ? "Axis" : side == SIDE_ALLIED ? "Allied" : "nobody";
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

std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The turn's line: date, weather, the sides' units on the map and victory hexes held, and
// each present player's prestige in slot order.
std::string TurnLine(i16 turn) {
    const ScenarioHeader& h = gScenario.header;
    std::string line = Format("turn %d %04d-%02d-%02d %s: units Axis %d, Allied %d; ", turn,
                              1900 + h.year, h.month, h.day, WeatherName(gWeather),
                              CountSideUnitsOnMap(SIDE_AXIS), CountSideUnitsOnMap(SIDE_ALLIED));
    line += Format("victory hexes held Axis %d/%d, Allied %d/%d; prestige", VictoryHexesHeld(SIDE_AXIS),
                   gVictoryHexCount[SIDE_AXIS], VictoryHexesHeld(SIDE_ALLIED), gVictoryHexCount[SIDE_ALLIED]);
    const char* sep = " ";
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present) continue;
        line += Format("%splayer %d (%s) %d", sep, p, SideName(gPlayers[p].side), gPrestige[p]);
        sep = ", ";
    }
    return line + "\n";
}

std::string DigestLine(const Options& o) {
    return o.digest ? Format("digest: %016llx\n", static_cast<unsigned long long>(WorldDigest())) : "";
}

bool Decided() { return gVictoryLevel != VICTORY_UNDECIDED; }

// "Allied won, normal victory" or "Axis lost".
std::string Outcome(int side, int level) {
    static const char* const kLevels[] = {"brilliant", "normal", "minor"};
    if (level >= VICTORY_BRILLIANT && level <= VICTORY_MINOR)
        return Format("%s won, %s victory", SideName(side), kLevels[level]);
    return Format("%s lost", SideName(side));
}

void PrintResult(int turns) {
    if (Decided())
        std::printf("result: %s, turn %d (side=%d level=%d turns=%d)\n",
                    Outcome(gVictorySide, gVictoryLevel).c_str(), turns, gVictorySide, gVictoryLevel, turns);
    else
        std::printf("result: undecided after turn %d (side=-1 level=-1 turns=%d)\n", turns, turns);
}

// ---- playing -----------------------------------------------------------------------------

void MakeEveryPlayerComputer() {
    for (PlayerSlot& p : gPlayers)
        if (p.present) p.computer = 1;
    gLocalPlayer = -1;
}

// Sets the calendar to the given second, whatever the virtual clock shows.
void HoldCalendar(int64_t seconds) { platform::SetVirtualCalendarStart(seconds - platform::Milliseconds() / 1000); }

// The calendar second a turn begins at: from the turn and the dice as it begins.
int64_t TurnCalendar() { return kCalendarStart + int64_t{gTurn} * kSecondsPerTurn + RandomState() % kSecondsPerTurn; }

// Attacks seed their dice from the calendar clock, which the virtual clock moves only when
// the game waits. Each turn starts it afresh from the turn and the dice as the turn begins,
// both of which a saved game keeps, so that a game loaded at a turn start draws what the
// game that saved it drew.
void StartTurnClock() {
    if (const u32 ms = platform::Milliseconds() % 1000) platform::AdvanceVirtualClock(1000 - ms);
    HoldCalendar(TurnCalendar());
}

// Plays from the running turn until the game is decided, the turn limit has passed or
// maxTurns turns have been played (negative: no limit). After each turn its line and its
// digest, taken once the next turn has begun, so that a game stopped there is saved or
// recorded at a turn start. Returns the turns played; *last is the last turn's number.
int PlayTurns(const Options& o, long maxTurns, i16* last) {
    int played = 0;
    while (!Decided() && (maxTurns < 0 || played < maxTurns) && played < kMaxTurns) {
        StartTurnClock();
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
        std::fputs(TurnLine(gTurn).c_str(), stdout);
        const bool goOn = !Decided() && roundOver && StartNewTurn(TURN_FULL, TURN_SENT);  // false past the last turn
        std::fputs(DigestLine(o).c_str(), stdout);
        std::fflush(stdout);
        if (!goOn) break;
    }
    return played;
}

// A name without a folder is looked for in the current folder, then in the scenario folder.
std::string GameFilePath(const std::string& name) {
    std::error_code ec;
    if (name.find('/') != std::string::npos) return name;
    // As a path with a folder, which the game reads as it is.
    if (fs::exists(name, ec)) return (fs::path(".") / name).string();
    char path[kPathSize];
    MakeScenarioPath(name.c_str(), path);
    return path;
}

// A file given to be read: there, no folder, and readable.
void CheckReadable(const std::string& path, const char* kind) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) BadInput(path, std::string("is a folder, not a ") + kind);
    if (!fs::is_regular_file(path, ec)) BadInput(path, std::string("no such ") + kind);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) BadInput(path, "cannot be read");
    std::fclose(f);
}

// A file to be written once the game has been played, checked before it is.
void CheckWritable(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    if (fs::is_directory(path, ec)) BadInput(path, "is a folder, not a file to write");
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) BadInput(path, "its folder " + folder.string() + " does not exist");
    const bool there = fs::exists(path, ec);
    if (there ? access(path.c_str(), W_OK) != 0 : access(folder.c_str(), W_OK | X_OK) != 0)
        BadInput(path, "cannot be written");
}

// A scenario file that cannot be read or used, told before the world is touched.
void CheckScenarioFile(const std::string& path) {
    CheckReadable(path, "scenario file");
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size < sizeof(ScenarioState)) BadInput(path, "not a scenario file (too short)");
    auto state = std::make_unique<ScenarioState>();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(state.get(), sizeof *state, 1, f) != 1) {
        if (f) std::fclose(f);
        BadInput(path, "cannot be read");
    }
    std::fclose(f);
    if (const char* fault = ScenarioStateFault(*state, 1))
        BadInput(path, std::string("not a scenario file (bad ") + fault + ")");
    uintmax_t units = 0;
    for (const ScenarioPlayer& p : state->players) units += static_cast<uintmax_t>(p.coreCount + p.auxCount);
    if (size != sizeof(ScenarioState) + units * sizeof(Unit))
        BadInput(path, "not a scenario file (its size does not fit its " + std::to_string(units) + " units)");
}

// Saved games and replays are written through the game's own code, which keeps the replay
// being recorded and the running game's copy in its program folder. Those two go to a
// scratch folder of this run instead, so that runs side by side never share them. It is
// removed however the run ends: it lives as long as the program, exit() included.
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

// Plays the running game on, as far as the options say, with its replay and save when
// asked; the last turn line's digest is the final one.
int PlayOn(const Options& o, i16 turnWhenNonePlayed) {
    MakeEveryPlayerComputer();
    if (!o.record.empty()) NewReplay();
    i16 last = gTurn;
    const int played = PlayTurns(o, o.turns, &last);
    if (played == 0) std::fputs(DigestLine(o).c_str(), stdout);
    PrintResult(played > 0 ? last : turnWhenNonePlayed);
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

int PlayScenario(const Options& o) {
    const std::string path = GameFilePath(o.scenario);
    CheckScenarioFile(path);
    if (!LoadScenario(path.c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) BadInput(path, "not a scenario the game can load");
    MakeEveryPlayerComputer();
    StartGame(1);
    return PlayOn(o, 0);
}

int PlayLoaded(const Options& o) {
    CheckReadable(o.load, "saved game");
    if (!LoadGameFile(o.load.c_str(), WITHOUT_TAIL, WITH_TAIL)) BadInput(o.load, "not a saved game the game can load");
    // A game saved after its end is over when it is loaded, as it was when it was saved.
    if (CheckVictory(0) == VICTORY_UNDECIDED) CheckVictory(1);
    return PlayOn(o, gTurn);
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
    const std::string path = GameFilePath(o.campaign);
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
        std::printf("scenario result: %s, turn %d (block=%d result=%d turns=%d)\n",
                    Outcome(gPlayers[0].side, lastResult).c_str(), last, block, lastResult, last);
        gPlayers[0].computer = 0;
        if (!CampaignBranch(block, lastResult)) break;
    }
    if (scenarios >= kMaxCampaignScenarios && gCampaignGame) {
        std::fprintf(stderr, "autoplay: %s: the campaign did not end after %d scenarios\n",
                     path.c_str(), scenarios);
        return kExitFailed;
    }
    if (total == 0) std::fputs(DigestLine(o).c_str(), stdout);
    std::printf("campaign: %s after %d scenarios\n", gCampaignIx == kCampaignWon ? "won" : "lost",
                scenarios);
    // The game saved the table into its (scratch) folder when the score entered it.
    char table[kPathSize];
    MakeGamePath("high.scr", table);
    if (!o.highScores.empty() && fs::exists(table) && !CopyFile(table, o.highScores)) {
        std::fprintf(stderr, "autoplay: %s: the high scores could not be written\n", o.highScores.c_str());
        return kExitFailed;
    }
    std::printf("result: %s the last scenario, %d turns in all (side=%d level=%d turns=%d)\n",
                Outcome(gPlayers[0].side, lastResult).c_str(), total, gPlayers[0].side, lastResult, total);
    return 0;
}

// Units on the map whose arrival turn is still to come.
int EarlyArrivals() {
    int n = 0;
    for (const auto& row : gUnits)
        for (const Unit& u : row) n += u.state == UNIT_ON_MAP && u.arrival > gTurn;
    return n;
}

// Plays the recorded game back through the messages' apply functions and prints what the
// recording game printed: a turn's line once the record that starts the next turn has been
// played (the line as it stood before it, the digest after it), and at the end the line of
// a turn that the game ended inside. A new turn places its arrivals before its record, and
// those placed beside their hex are recorded: the line stands as it was before them.
int PlayBack(const Options& o) {
    CheckReadable(o.replay, "replay file");
    if (!ReplayOpen(o.replay.c_str())) BadInput(o.replay, "cannot be opened as a replay");
    int records = 0;
    int lines = 0;
    i16 last = 0;
    bool decidedInsideTurn = false;
    bool arriving = false;  // the records since the line was taken placed early arrivals
    std::string line;
    gInReplay = 1;
    for (;;) {
        const i16 turn = gTurn;
        const bool decided = Decided();
        const int early = EarlyArrivals();
        if (records > 0 && !arriving) line = TurnLine(turn);
        if (!PlayReplayRecord(0, 0)) break;
        ++records;
        if (records == 1) continue;  // the game it starts from
        arriving = gTurn == turn && EarlyArrivals() > early;
        if (gTurn != turn) {
            std::fputs(line.c_str(), stdout);
            std::fputs(DigestLine(o).c_str(), stdout);
            ++lines;
            last = turn;
        } else if (!decided && Decided()) {
            decidedInsideTurn = true;
        }
    }
    if (records == 0) {
        gInReplay = 0;
        ReplayClose();
        BadInput(o.replay, "holds no game to play back");
    }
    if (decidedInsideTurn) {
        std::fputs(TurnLine(gTurn).c_str(), stdout);
        last = gTurn;
        ++lines;
    }
    if (decidedInsideTurn || lines == 0) std::fputs(DigestLine(o).c_str(), stdout);
    PrintResult(lines > 0 ? last : 0);
    ReplayClose();
    gInReplay = 0;
    return 0;
}

// ---- network play ------------------------------------------------------------------------

// The chat line each machine sends when its game is over.
constexpr char kDoneLine[] = "autoplay: this machine's game is over";

// The session service of a network game as this tool reads it. A machine waiting for the
// others stops after an end of turn (or the start), so that it takes the new turn's digest
// before it applies what the next player already sent; and while this machine begins a new
// turn after its own, the others' moves wait (receipts pass), so that its digest is taken
// before them too.
// The game's own waits read through it as through the service itself.
class TurnGate final : public platform::SessionService {
public:
    explicit TurnGate(std::unique_ptr<platform::SessionService> inner) : inner_(std::move(inner)) {}
    bool armed = false;       // stop after an end of turn
    bool held = false;        // stopped
    bool ownTurnEnd = false;  // keep the others' moves back
    // Since the last end of turn from another machine, its selection of the next player's
    // unit came (the turn's first unit, which every machine chose alike).
    bool endSeen = false;
    bool selectionSeen = false;
    // Messages taken so far: handed to the game, or at the end a leaving counted (so that the
    // wait for the last of them does not sleep on after it came).
    unsigned long delivered = 0;
    // The game is over here: another machine's leaving is not handed to the game (which
    // would go to the start screen), and the others' lines saying they are done are counted.
    bool finishing = false;
    int doneSeen = 0;
    int leftSeen = 0;
    // The calendar second this machine's attacks take their seeds from. Every wait for the
    // others moves the virtual clock on (a poll of the window that finds nothing is a frame),
    // as often as the wait went round, which would make each game another; the calendar
    // stays where the turn began it, as in a game of one machine.
    int64_t calendar = kCalendarStart;

    int Connections(const platform::ConnectionInfo** list) override { return inner_->Connections(list); }
    platform::SessionResult Choose(int c) override { return inner_->Choose(c); }
    platform::SessionResult Host(const char* name, uint8_t max) override { return inner_->Host(name, max); }
    int Find(const char* host, platform::SessionInfo* out, int max, uint32_t ms) override {
        return inner_->Find(host, out, max, ms);
    }
    platform::SessionResult Join(const platform::SessionInfo& s) override { return inner_->Join(s); }
    platform::SessionResult GetDesc(platform::SessionDesc* d) override { return inner_->GetDesc(d); }
    platform::SessionResult CreatePlayer(uint32_t* id, const char* name) override {
        return inner_->CreatePlayer(id, name);
    }
    platform::SessionResult DestroyPlayer(uint32_t id) override { return inner_->DestroyPlayer(id); }
    platform::SessionResult Send(uint32_t from, uint32_t to, const void* data, uint32_t size) override {
        return inner_->Send(from, to, data, size);
    }
    platform::SessionResult Receive(uint32_t* from, uint32_t* to, void* buffer, uint32_t* size) override {
        using platform::SessionResult;
        HoldCalendar(calendar);
        if (turnEnded_ && gApplyingMessage == 0) {
            turnEnded_ = false;
            TakeTurnDigest();
        }
        if (armed && held) return inner_->IsOpen() ? SessionResult::NoMessages : SessionResult::InvalidObject;
        if (!ownTurnEnd && !kept_.empty()) {
            Kept& k = kept_.front();
            if (*size < k.bytes.size()) {
                *size = static_cast<uint32_t>(k.bytes.size());
                return SessionResult::BufferTooSmall;
            }
            *from = k.from, *to = k.to, *size = static_cast<uint32_t>(k.bytes.size());
            std::memcpy(buffer, k.bytes.data(), k.bytes.size());
            kept_.pop_front();
            Note(buffer, *size);
            return SessionResult::Ok;
        }
        for (;;) {
            const SessionResult r = inner_->Receive(from, to, buffer, size);
            if (r == SessionResult::Ok && *from == 0 && finishing && *size >= 4) {
                uint32_t type = 0;
                std::memcpy(&type, buffer, 4);
                if (type == platform::kSysDestroyPlayer || type == platform::kSysSessionLost) {
                    ++leftSeen;
                    ++delivered;
                    *size = kReceiveBufferSize;
                    continue;
                }
            }
            if (r != SessionResult::Ok || *from == 0) return r;
            if (ownTurnEnd && Id(buffer, *size) != MSG_RECEIPT) {
                const auto* b = static_cast<const uint8_t*>(buffer);
                kept_.push_back(Kept{*from, *to, std::vector<uint8_t>(b, b + *size)});
                *size = kReceiveBufferSize;
                continue;
            }
            Note(buffer, *size);
            return r;
        }
    }
    void Close() override { inner_->Close(); }
    bool IsOpen() const override { return inner_->IsOpen(); }

    // The digest of each turn as it began here, taken before anything more is applied. The
    // round's end may reach a machine that still waits on its own end of turn, and the next
    // player's moves follow it inside that wait; a turn this machine began is taken after.
    void TakeTurnDigest() {
        if (gTurn == digestTurn_) return;
        digestTurn_ = gTurn;
        calendar = TurnCalendar();
        HoldCalendar(calendar);
        char line[64];
        std::snprintf(line, sizeof line, "turn %d begins: digest %016llx\n", gTurn,
                      static_cast<unsigned long long>(WorldDigest()));
        begun_.emplace_back(line);
    }
    // Prints the digests taken since the last call; how many turns began.
    int PrintTurnDigests() {
        TakeTurnDigest();
        for (const std::string& line : begun_) std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
        const int n = static_cast<int>(begun_.size());
        begun_.clear();
        return n;
    }
    void Wait(uint32_t ms) override {
        if (kept_.empty() || ownTurnEnd) inner_->Wait(ms);
        HoldCalendar(calendar);
    }

private:
    struct Kept {
        uint32_t from, to;
        std::vector<uint8_t> bytes;
    };
    static i16 Id(const void* buffer, uint32_t size) {
        i16 id = -1;
        if (size >= 2) std::memcpy(&id, buffer, 2);
        return id;
    }
    void Note(const void* buffer, uint32_t size) {
        ++delivered;
        const i16 id = Id(buffer, size);
        if (id == MSG_CHAT && size == sizeof(MessageHeader) + sizeof(MsgChat)) {
            MsgChat m;
            std::memcpy(&m, static_cast<const uint8_t*>(buffer) + sizeof(MessageHeader), sizeof m);
            if (std::memcmp(m.text, kDoneLine, sizeof kDoneLine) == 0) ++doneSeen;
        }
        if (armed && (id == MSG_END_OF_TURN || id == MSG_START)) held = true;
        if (id == MSG_END_OF_TURN || id == MSG_START) endSeen = true, selectionSeen = false, turnEnded_ = true;
        if (id == MSG_SET_ACTIVE_UNIT && endSeen) selectionSeen = true;
    }
    std::unique_ptr<platform::SessionService> inner_;
    std::deque<Kept> kept_;
    bool turnEnded_ = false;  // an end of turn (or the start) was handed out to be applied
    i16 digestTurn_ = 0;
    std::vector<std::string> begun_;
};

TurnGate* gGate = nullptr;

bool SessionOpen() { return platform::Sessions().IsOpen(); }

// Applies what the others sent, up to the end of a turn; when nothing came, waits on the
// network until something does (or a little while).
void ReceiveTurn() {
    const unsigned long before = gGate->delivered;
    gGate->armed = true;
    ReceiveMessages();
    gGate->armed = false;
    const bool stopped = gGate->held;
    gGate->held = false;
    if (!stopped && gGate->delivered == before) platform::Sessions().Wait(5);
}

// Waits on the real clock until done() holds, the session ends or the seconds pass.
template <typename Done>
bool WaitFor(long seconds, Done done) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (!SessionOpen()) return false;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) return false;
        ReceiveTurn();
    }
    return true;
}

[[noreturn]] void NetworkFailed(const std::string& what) {
    std::fprintf(stderr, "autoplay: %s\n", what.c_str());
    std::fflush(stdout);
    CloseSession();
    std::exit(kExitFailed);
}

// Hosts the session, waits for every seat to be taken and starts the game.
void HostNetworkGame(const Options& o, long wait) {
    gNumPlayers = static_cast<u8>(o.host);
    CopyName(gPlayerName, "Host");
    if (!CreateNewSession()) NetworkFailed("the network game could not be hosted (is the port taken?)");
    InitMPlayScenario();
    // The game's dice start from the calendar: from the seed asked for, as in a game of one
    // machine.
    gGate->calendar = o.seed;
    HoldCalendar(o.seed);
    if (!MPlaySelectScenarioByName(o.scenario.c_str()))
        BadInput(o.scenario, "not a scenario of the game's scenario folder for " + std::to_string(o.host) + " players");
    if (!WaitFor(wait, [] { return MPlayAllSlotsFilled(); }))
        NetworkFailed("the other players did not join within " + std::to_string(wait) + " seconds");
    if (!MPlayStartGame()) BadInput(o.scenario, "not a scenario the game can load");
}

// Joins the host's session and waits for its start.
void JoinNetworkGame(const Options& o, long wait) {
    CopyName(gJoinAddress, o.joinAddress.c_str());
    CopyName(gPlayerName, "Player");
    if (!ConnectToAddress(gJoinAddress)) NetworkFailed("the host's address cannot be used: " + o.joinAddress);
    const auto start = std::chrono::steady_clock::now();
    while (!JoinSessionString(gSessionName)) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(wait))
            NetworkFailed("no network game \"" + std::string(gSessionName) + "\" to join at " +
                          (o.joinAddress.empty() ? std::string("the local network") : o.joinAddress));
        ConnectToAddress(gJoinAddress);
    }
    gNumPlayers = gNumPlayers ? gNumPlayers : 2;
    InitMPlayScenario();
    gTurn = 0;
    if (!WaitFor(wait, [] { return gTurn >= 1 && gActivePlayer >= 0; }))
        NetworkFailed("the host did not start the game within " + std::to_string(wait) + " seconds");
}

// Plays this machine's seat until the game is decided, the turns asked for are played or
// the session ends; a digest as each turn begins, on every machine alike.
int PlayNetworkGame(const Options& o) {
    const long wait = o.wait >= 0 ? o.wait : 60;
    platform::SetDiscoveryPort(static_cast<uint16_t>(o.port));
    CopyName(gSessionName, o.session.empty() ? "autoplay" : o.session.c_str());
    gGate = new TurnGate(platform::MakeEnetSessions());
    platform::SetSessionService(gGate);
    if (!GetServiceProvider(0)) NetworkFailed("TCP/IP is not available");
    if (o.host > 0)
        HostNetworkGame(o, wait);
    else
        JoinNetworkGame(o, wait);
    std::printf("network: seat %d of %d\n", gLocalPlayer, gNumPlayers);
    gGate->PrintTurnDigests();
    int played = 0;
    bool left = false;
    while (!Decided() && (o.turns < 0 || played < o.turns)) {
        if (!SessionOpen()) {
            left = true;
            break;
        }
        if (gActivePlayer == gLocalPlayer && gActivePlayer >= 0) {
            // The turn passed to us with a unit selected: its selection message follows the
            // end of turn, and is applied before we move, as a player would see it first.
            if (gGate->endSeen && gActiveUnit >= 0 && !gGate->selectionSeen)
                WaitFor(2, [] { return gGate->selectionSeen; });
            gGate->endSeen = false;
            AiMove(static_cast<u8>(gActivePlayer));
            if (!Decided() && SessionOpen() && EndPlayerTurn(0) < 0) {
                // Only the machine ending the round holds the others back, and only while it
                // begins the new turn: the first player may be moving already.
                gGate->ownTurnEnd = true;
                StartNewTurn(TURN_FULL, TURN_SENT);
                gGate->ownTurnEnd = false;
            }
        } else {
            ReceiveTurn();
        }
        if (SessionOpen()) played += gGate->PrintTurnDigests();
    }
    if (left) {
        std::printf("network: the game ended: %s (turn %d)\n", gSessionLost ? "the session was lost" : "a player left",
                    gTurn);
    } else {
        // Every machine says that its game is over (a chat line the others confirm) and takes
        // the final digest once all the others have said so: by then whatever anybody sent
        // has been applied everywhere, in whichever order the machines ended their games.
        gGate->finishing = true;
        int others = 0;
        for (int i = 0; i < 4; ++i) others += gMPlaySlots[i].used && i != gLocalPlayer;
        MessageChat(kDoneLine, static_cast<u8>(gLocalPlayer), MODE_MAP, kToAll);
        // The host goes last: a machine leaving waits for its peers to confirm its going, and
        // a joiner that has gone confirms nothing.
        WaitFor(5, [others] { return gGate->doneSeen >= others && (!gIsHost || gGate->leftSeen >= others); });
        // A game that ran to its turn limit began the turn past it: the last turn played is
        // the limit, as a game of one machine and every machine's replay tell it.
        PrintResult(gTurn > LastTurnLimit() ? LastTurnLimit() : gTurn);
        std::printf("digest: %016llx\n", static_cast<unsigned long long>(WorldDigest()));
    }
    std::fflush(stdout);
    int rc = 0;
    if (!o.record.empty()) {
        FlushReplayBuffer();
        if (!gReplayRecording || !CopyFile(gReplayFileName, o.record)) {
            std::fprintf(stderr, "autoplay: %s: the replay could not be written\n", o.record.c_str());
            rc = kExitFailed;
        }
    }
    CloseSession();
    platform::SetSessionService(nullptr);
    delete gGate;
    gGate = nullptr;
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    CheckWritable(o.save);
    CheckWritable(o.record);
    CheckWritable(o.highScores);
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
    if (o.sound) {
        InitSoundSystem();
        if (!SnqLoadBank(1)) BadInput(std::string(gSfxDir) + "1.bnk", "sound bank 1 cannot be loaded");
    }

    static Scratch scratch;
    if (scratch.dir.empty() || scratch.dir.size() >= sizeof gGameDir) {
        std::fprintf(stderr, "autoplay: no scratch folder could be made\n");
        return kExitFailed;
    }
    CopyName(gGameDir, scratch.dir.c_str());

    ResetRandom();
    SeedRandom(o.seed);
    int rc;
    if (o.host > 0 || o.join)
        rc = PlayNetworkGame(o);
    else if (!o.load.empty())
        rc = PlayLoaded(o);
    else if (!o.replay.empty())
        rc = PlayBack(o);
    else if (!o.campaign.empty())
        rc = PlayCampaign(o);
    else
        rc = PlayScenario(o);
    std::fflush(stdout);
    if (o.sound) ShutdownSoundSystem();
    FreeAllStrings();
    ArchiveClose();
    platform::ShutdownPlatform();
    return rc;
}
