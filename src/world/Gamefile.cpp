#include "world/Gamefile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "net/Replay.h"
#include "base/Debug.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "base/Memory.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Loadmap.h"
#include "world/Move.h"
#include "world/Place.h"
#include "world/Random.h"
#include "world/Strings.h"
#include "world/Upkeep.h"
#include "world/Victory.h"
#include "world/Weather.h"

char gVersionStamp[kVersionStampSize];
char gSaveDescription[kSaveDescriptionSize];
char gEmailPasswords[4][kEmailPasswordSize];

namespace {

constexpr int kMaxSavedUnits = kMaxPlayers * kMaxUnits;
constexpr int kEmailTailSize = kMaxPlayers * kEmailPasswordSize;
// The dice travel in the first bytes of the reserved block, behind a tag, so that a loaded
// game draws what the saved one would have; files without the tag leave the dice alone.
constexpr char kDiceTag[4] = {'D', 'I', 'C', 'E'};
// Behind the dice: a network game's dice re-seed otherwise (SeedRandom), and its replay's
// snapshots say so. Other games leave the byte 0.
constexpr size_t kNetworkDiceAt = sizeof kDiceTag + 2 * sizeof(u32);
static_assert(sizeof gEmailPasswords == kEmailTailSize);

// Step codes of the load diagnostic.
enum : int {
    STEP_OTHER = -1,
    STEP_ACTIVE_PLAYER = 1,
    STEP_ACTIVE_UNIT = 2,
    STEP_PLAYERS = 3,
    STEP_SCENARIO = 4,
    STEP_STATE = 5,
    STEP_TEXT_COUNT = 6,  // + 0..4: count, slot, length, characters, block; + 5 for the names
    STEP_UNIT_COUNT = 16,
    STEP_UNIT_RECORD = 17,
    STEP_UNIT_SLOT = 18,
};

}  // namespace

// The build stamp: the build date and time as "Www Mmm dd hh:mm:ss yyyy", cut to 12.
void FillVersionStamp() {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* date = __DATE__;  // "Mmm dd yyyy"
    int month = 1;
    for (int m = 0; m < 12; ++m)
        if (std::strncmp(kMonths + 3 * m, date, 3) == 0) month = m + 1;
    const int day = std::atoi(date + 4);
    const int year = std::atoi(date + 7);
    // Sakamoto's weekday of a Gregorian date.
    static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = month < 3 ? year - 1 : year;
    const int weekday = (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
    char text[40];
    std::snprintf(text, sizeof text, "%s %.3s %2d %s %d", kDays[weekday], date, day, __TIME__,
                  year);
    std::memcpy(gVersionStamp, text, 12);
    gVersionStamp[12] = 0;
    gVersionStamp[13] = 1;
}

namespace {

template <class T>
void Put(std::vector<u8>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const u8*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// Items 22 and 23: the non-empty texts of a row in slot order, each cut to maxLength.
void PutTexts(std::vector<u8>& out, i16 row, size_t maxLength) {
    u16 count = 0;
    for (const char* text : gStringTable[row])
        if (text && text[0]) ++count;
    Put(out, count);
    for (u16 slot = 0; slot < kStringSlots; ++slot) {
        const char* text = gStringTable[row][slot];
        if (!text || !text[0]) continue;
        const u16 length = static_cast<u16>(std::min(std::strlen(text), maxLength));
        Put(out, slot);
        Put(out, length);
        out.insert(out.end(), text, text + length);
    }
}

// A field of the head that is the image of a global, written from it and loaded into it.
struct HeadField {
    size_t offset;
    void* global;
    size_t size;
};

template <class Member, class Global>
constexpr HeadField MakeHeadField(size_t offset, Global& global) {
    static_assert(std::is_same_v<Member, Global>, "a head field and its global differ");
    return {offset, &global, sizeof global};
}

#define HEAD_FIELD(member, global) \
    MakeHeadField<decltype(SavedGameHead::member)>(offsetof(SavedGameHead, member), global)

// The head's plain fields in file order: this one list drives both saving and loading. The
// version stamp (never read back), the description (always NUL-terminated) and the dice in
// the reserved block are handled beside it.
constexpr HeadField kHeadFields[] = {
    HEAD_FIELD(activePlayer, gActivePlayer),
    HEAD_FIELD(activeUnit, gActiveUnit),
    HEAD_FIELD(players, gPlayers),
    HEAD_FIELD(scenario, gScenario),
    HEAD_FIELD(scrollX, gScrollX),
    HEAD_FIELD(scrollY, gScrollY),
    HEAD_FIELD(viewSide, gViewSide),
    HEAD_FIELD(campaignGame, gCampaignGame),
    HEAD_FIELD(turn, gTurn),
    HEAD_FIELD(weather, gWeather),
    HEAD_FIELD(precipitation, gPrecipitation),
    HEAD_FIELD(weatherTurnsLeft, gWeatherTurnsLeft),
    HEAD_FIELD(prestige, gPrestige),
    HEAD_FIELD(handicap, gHandicap),
    HEAD_FIELD(bridgeDestroyed, gBridgeDestroyed),
    HEAD_FIELD(leaders, gLeaders),
    HEAD_FIELD(dossiers, gDossiers),
    HEAD_FIELD(deploymentPending, gDeploymentPending),
};
#undef HEAD_FIELD

// The list leaves no byte of the head between the description and the reserved block out.
constexpr bool HeadFieldsFollowEachOther() {
    size_t at = offsetof(SavedGameHead, activePlayer);
    for (const HeadField& f : kHeadFields) {
        if (f.offset != at) return false;
        at += f.size;
    }
    return at == offsetof(SavedGameHead, reserved);
}
static_assert(HeadFieldsFollowEachOther());

void FillHead(SavedGameHead& h) {
    std::memset(&h, 0, sizeof h);
    FillVersionStamp();
    std::memcpy(h.versionStamp, gVersionStamp, sizeof h.versionStamp);
    std::memcpy(h.description, gSaveDescription, sizeof h.description);
    h.description[kSaveDescriptionSize - 1] = '\0';
    auto* bytes = reinterpret_cast<u8*>(&h);
    for (const HeadField& f : kHeadFields) std::memcpy(bytes + f.offset, f.global, f.size);
    const u32 dice[2] = {RandomState(), gLastSeed};
    std::memcpy(h.reserved, kDiceTag, sizeof kDiceTag);
    std::memcpy(h.reserved + sizeof kDiceTag, dice, sizeof dice);
    h.reserved[kNetworkDiceAt] = gMultiplayer || gNetworkDice ? 1 : 0;
}

// Reads a saved game from wherever it starts in its file, through a buffer of its own;
// Finish puts the file just behind what was taken, for the replay reader that follows.
class SaveReader {
public:
    explicit SaveReader(platform::File* file)
        : file_(file), start_(platform::TellFile(file)), size_(platform::FileSize(file)) {}

    // False when the file ends before n bytes.
    bool Read(void* destination, u32 n) {
        auto* out = static_cast<u8*>(destination);
        while (n > 0) {
            if (next_ == filled_ && !Refill()) return false;
            const u32 take = std::min(n, filled_ - next_);
            std::memcpy(out, buffer_ + next_, take);
            out += take;
            next_ += take;
            consumed_ += take;
            n -= take;
        }
        return true;
    }
    template <class T>
    bool Get(T& value) {
        return Read(&value, sizeof value);
    }
    int64_t Remaining() const { return size_ - start_ - consumed_; }
    int64_t Position() const { return start_ + consumed_; }
    bool Finish() { return platform::SeekFile(file_, Position()); }

private:
    bool Refill() {
        u32 got = 0;
        if (!platform::ReadFile(file_, buffer_, sizeof buffer_, &got) || got == 0) return false;
        next_ = 0;
        filled_ = got;
        return true;
    }
    platform::File* file_;
    int64_t start_;
    int64_t size_;
    int64_t consumed_ = 0;
    u8 buffer_[8192];
    u32 next_ = 0;
    u32 filled_ = 0;
};

// Everything a saved game holds, read and checked before any of it becomes the game.
// The packed records start aligned, as the checks that take their fields' addresses need.
struct LoadedGame {
    alignas(8) SavedGameHead head;
    char* texts[2][kStringSlots] = {};  // scenario texts, custom names
    std::vector<Unit> units;
    i16 campaignIx = 0;
    alignas(8) CampaignProgress progress;
    alignas(8) CompiledCampaign campaign;
    u8 passwords[kEmailTailSize];
    bool hasPasswords = false;
    int64_t replayTail = -1;  // file offset of the replay tail, -1 none
    alignas(8) GameMap map;

    ~LoadedGame() {
        for (auto& row : texts)
            for (char* t : row) std::free(t);
    }
};

// The first field of the fixed part the game cannot use, with its step code; null when sound.
const char* HeadFault(const SavedGameHead& h, int* step) {
    *step = STEP_ACTIVE_PLAYER;
    if (h.activePlayer < -1 || h.activePlayer >= kMaxPlayers) return "active player";
    *step = STEP_ACTIVE_UNIT;
    if (h.activeUnit < -1 || h.activeUnit >= kMaxUnits) return "active unit";
    *step = STEP_PLAYERS;
    for (const PlayerSlot& p : h.players)
        if (p.present > 1 || p.side > SIDE_ALLIED || p.stance > 1) return "player slot";
    *step = STEP_SCENARIO;
    if (const char* bad = ScenarioStateFault(h.scenario, 1)) return bad;
    *step = STEP_OTHER;
    // SIDE_NONE: no human plays, the computer players see everything.
    if (h.viewSide > SIDE_NONE) return "view side";
    if (h.campaignGame > 1) return "campaign flag";
    if (h.turn < 0) return "turn";
    if (h.weather < WEATHER_FAIR || h.weather > WEATHER_SNOW) return "weather";
    if (h.precipitation < WEATHER_FAIR || h.precipitation > WEATHER_SNOW) return "precipitation";
    *step = STEP_STATE;
    for (u8 b : h.bridgeDestroyed)
        if (b > 1) return "bridge";
    for (const Dossier& d : h.dossiers) {
        if (!std::memchr(d.name, '\0', sizeof d.name)) return "commander name";
        if (d.nation >= kNumCountries) return "commander nation";
        for (u8 r : d.blockResults)
            if (r > kCampaignResults - 1) return "commander result";
    }
    if (h.deploymentPending > 1) return "deployment flag";
    return nullptr;
}

// Items 22 and 23 into blocks of their own; step is the code of the row's count.
bool ReadTexts(SaveReader& in, char* (&out)[kStringSlots], bool customNames, int* step) {
    u16 count = 0;
    *step = customNames ? STEP_TEXT_COUNT + 5 : STEP_TEXT_COUNT;
    if (!in.Get(count) || count > kStringSlots) return false;
    int last = -1;
    for (u16 i = 0; i < count; ++i) {
        u16 slot = 0, length = 0;
        *step = customNames ? STEP_TEXT_COUNT + 6 : STEP_TEXT_COUNT + 1;
        // The writer goes in slot order: a slot out of order is not one of its files.
        if (!in.Get(slot) || slot >= kStringSlots || static_cast<int>(slot) <= last) return false;
        last = slot;
        *step = customNames ? STEP_TEXT_COUNT + 7 : STEP_TEXT_COUNT + 2;
        if (!in.Get(length) || length > in.Remaining()) return false;
        if (customNames && length > kCustomNameLength) return false;
        if (length == 0) continue;
        const u32 block = customNames ? kCustomNameLength + 1u : length + 1u;
        *step = customNames ? STEP_TEXT_COUNT + 9 : STEP_TEXT_COUNT + 4;
        out[slot] = static_cast<char*>(CHECKED_CALLOC(block, 1));
        if (!out[slot]) return false;
        *step = customNames ? STEP_TEXT_COUNT + 8 : STEP_TEXT_COUNT + 3;
        if (!in.Read(out[slot], length)) return false;
    }
    return true;
}

// The first field of a unit record that the game cannot use, or null.
const char* UnitFault(const Unit& u, const GameMap& map, i16 turn) {
    if (u.state == UNIT_FREE) return "state";
    if (const char* bad = ScenarioUnitFault(u)) return bad;
    if (u.current == 0 || u.current >= gNumEquipment ||
        (u.current != u.base && u.current != u.organic && u.current != u.carrier))
        return "current equipment";
    if (u.leader > kLeadersPerPlayer) return "leader";
    if (u.nation >= kNumCountries) return "nation";
    const bool offMap = u.x == kOffMapX && u.y == kOffMapY;
    if (u.state == UNIT_ON_MAP && u.arrival <= turn) {
        if (u.x >= map.width || u.y >= map.height) return "hex";
    } else if (!offMap && (u.x >= kMapColumns || u.y >= kMapRows)) {
        return "hex";
    }
    return nullptr;
}

bool ReadUnits(SaveReader& in, LoadedGame& g, int* step) {
    u16 count = 0;
    *step = STEP_UNIT_COUNT;
    if (!in.Get(count) || count > kMaxSavedUnits) return false;
    g.units.resize(count);
    bool taken[kMaxPlayers][kMaxUnits] = {};
    for (Unit& u : g.units) {
        *step = STEP_UNIT_RECORD;
        if (!in.Get(u)) return false;
        *step = STEP_UNIT_SLOT;
        if (u.player >= kMaxPlayers || u.index >= kMaxUnits || taken[u.player][u.index])
            return false;
        taken[u.player][u.index] = true;
    }
    return true;
}

// Reads the compiled campaign that a campaign save names, without touching gCampaign.
bool ReadSavedCampaign(const CampaignProgress& progress, CompiledCampaign* out) {
    if (!progress.campaignFile[0]) {
        DebugLog("the saved campaign names no campaign file \n");
        return false;
    }
    u32 size = 0;
    if (!LoadWholeFile(progress.campaignFile, FOLDER_SCENARIO, &size, out, sizeof *out) ||
        size != sizeof *out) {
        DebugLog("could not load campaign %s \n", progress.campaignFile);
        return false;
    }
    std::string why;
    if (!CheckCompiledCampaign(*out, &why)) {
        DebugLog("%s is not a compiled campaign: %s \n", progress.campaignFile, why.c_str());
        return false;
    }
    return true;
}

// Reads and checks the whole saved game; step says where it failed.
bool ReadSavedGame(SaveReader& in, i8 emailTail, i8 replayTail, LoadedGame& g, int* step) {
    *step = STEP_OTHER;
    const int64_t have = in.Remaining();
    if (!in.Get(g.head)) {
        // The code of the first item that a short fixed part lacks.
        auto before = [have](size_t offset) { return have < static_cast<int64_t>(offset); };
        if (!before(offsetof(SavedGameHead, prestige)))
            *step = STEP_STATE;
        else if (!before(offsetof(SavedGameHead, scrollX)))
            *step = STEP_OTHER;
        else if (!before(offsetof(SavedGameHead, scenario)))
            *step = STEP_SCENARIO;
        else if (!before(offsetof(SavedGameHead, players)))
            *step = STEP_PLAYERS;
        else if (!before(offsetof(SavedGameHead, activeUnit)))
            *step = STEP_ACTIVE_UNIT;
        else if (!before(offsetof(SavedGameHead, activePlayer)))
            *step = STEP_ACTIVE_PLAYER;
        DebugLog("the saved game ends inside its fixed part \n");
        return false;
    }
    if (const char* bad = HeadFault(g.head, step)) {
        DebugLog("the saved game has a bad %s \n", bad);
        return false;
    }
    if (!ReadTexts(in, g.texts[0], false, step) || !ReadTexts(in, g.texts[1], true, step)) {
        DebugLog("the saved game's texts are broken \n");
        return false;
    }
    if (!ReadUnits(in, g, step)) {
        DebugLog("the saved game's units are broken \n");
        return false;
    }
    *step = STEP_OTHER;
    if (g.head.campaignGame) {
        if (!in.Get(g.campaignIx) || !in.Get(g.progress)) return false;
        const bool blockOk = (g.campaignIx >= 0 && g.campaignIx < kCampaignBlocks) ||
                             g.campaignIx == kCampaignWon || g.campaignIx == kCampaignLost;
        const char* bad = blockOk ? CampaignProgressFault(g.progress) : "campaign block";
        if (bad) {
            DebugLog("the saved game has a bad %s \n", bad);
            return false;
        }
    } else if (emailTail) {
        if (!in.Get(g.passwords)) return false;
        g.hasPasswords = true;
    }
    if (replayTail) {
        // Only its length is checked here: the bytes go to their file once all else holds.
        g.replayTail = in.Position();
        u32 size = 0;
        if (!in.Get(size) || size > in.Remaining()) {
            DebugLog("the saved game's replay is cut short \n");
            return false;
        }
    }
    if (!ReadMapFile(g.head.scenario.mapName, 1, &g.map)) return false;
    for (const Unit& u : g.units)
        if (const char* bad = UnitFault(u, g.map, g.head.turn)) {
            DebugLog("unit %d of player %d has a bad %s \n", u.index, u.player, bad);
            *step = STEP_UNIT_RECORD;
            return false;
        }
    if (g.head.campaignGame && !ReadSavedCampaign(g.progress, &g.campaign)) return false;
    return true;
}

// The sound saved game becomes the running game.
void CommitSavedGame(LoadedGame& g) {
    const SavedGameHead& h = g.head;
    ClearUnits(0);
    ClearMoveMap();
    for (int r = 0; r < 2; ++r) {
        const i16 row = r == 0 ? STR_SCENARIO : STR_CUSTOM_UNIT;
        FreeStringRow(row);
        for (int slot = 0; slot < kStringSlots; ++slot) {
            gStringTable[row][slot] = g.texts[r][slot];
            g.texts[r][slot] = nullptr;
        }
    }
    std::memcpy(gSaveDescription, h.description, sizeof gSaveDescription);
    gSaveDescription[kSaveDescriptionSize - 1] = '\0';
    const auto* bytes = reinterpret_cast<const u8*>(&h);
    for (const HeadField& f : kHeadFields) std::memcpy(f.global, bytes + f.offset, f.size);
    if (std::memcmp(h.reserved, kDiceTag, sizeof kDiceTag) == 0) {
        u32 dice[2];
        std::memcpy(dice, h.reserved + sizeof kDiceTag, sizeof dice);
        RestoreRandom(dice[0], dice[1]);
    }
    gNetworkDice = h.reserved[kNetworkDiceAt] == 1 ? 1 : 0;
    // The ground is the scenario's: nothing else keeps it from one session to the next.
    gGroundCondition = gScenario.header.groundCondition;
    if (gCampaignGame) {
        gCampaignIx = g.campaignIx;
        gCampaignProgress = g.progress;
        gCampaign = g.campaign;
    } else if (g.hasPasswords) {
        std::memcpy(gEmailPasswords, g.passwords, sizeof gEmailPasswords);
    }

    // The map before the units, so that they stand on it.
    InstallMap(g.map);
    RedrawDestroyedBridges();
    CutDestroyedBridgeRoads();

    for (const Unit& record : g.units) {
        const i16 slot = AllocUnitSlotAt(record.player, static_cast<i16>(record.index));
        if (slot < 0) {
            DebugLog("error in LoadGame at %d \n", STEP_UNIT_SLOT);
            continue;
        }
        Unit& u = gUnits[record.player][slot];
        u = record;
        u.object = -1;
        if (!InitUnit(record.player, slot, 1)) continue;
        // Completing the unit works out its name, nation and spotting afresh; the record's
        // are the game's. Its map object, its side, its state and its hex stay as completed:
        // a unit that cannot stand on its stored hex waits off the map to arrive again.
        const i16 object = u.object;
        const u8 state = u.state;
        const u8 side = u.side;
        const u16 x = u.x, y = u.y;
        u = record;
        u.object = object;
        u.state = state;
        u.side = side;
        u.x = x;
        u.y = y;
    }

    i8 local = -1;
    int humans = 0;
    for (i8 p = 0; p < kMaxPlayers; ++p)
        if (gPlayers[p].present && !gPlayers[p].computer) {
            ++humans;
            local = p;
        }
    gLocalPlayer = humans == 1 ? local : -1;
    // The fog of war is not kept in the file: it hides the enemy from human players and is
    // lifted when nobody watches, as the turn flow decides it for every player's turn.
    gFogOfWar = humans > 0 ? 1 : 0;

    RebuildUnitMap();
    Unit* selected = gActivePlayer >= 0 && gActiveUnit >= 0
                         ? GetUnit(static_cast<u8>(gActivePlayer), gActiveUnit)
                         : nullptr;
    if (selected && selected->state == UNIT_ON_MAP && gPlayers[gActivePlayer].present) {
        ComputeMoveRange(selected, 255, 255);
        SaveUndoState(selected);
    }
    BuildVictoryHexList();
    BuildAirfieldList();
    PlayScenarioMusic();
}

}  // namespace

bool SaveGame(platform::File* file, i8 campaignTail, i8 emailTail, i8 replayTail) {
    if (!file) return false;
    auto head = std::make_unique<SavedGameHead>();
    FillHead(*head);
    std::vector<u8> image;
    image.reserve(sizeof *head + 64 * 1024);
    Put(image, *head);
    PutTexts(image, STR_SCENARIO, 0xFFFF);
    PutTexts(image, STR_CUSTOM_UNIT, kCustomNameLength);
    u16 count = 0;
    for (const auto& row : gUnits)
        for (const Unit& u : row)
            if (u.state != UNIT_FREE) ++count;
    Put(image, count);
    for (const auto& row : gUnits)
        for (const Unit& u : row)
            if (u.state != UNIT_FREE) Put(image, u);
    if (campaignTail) {
        Put(image, gCampaignIx);
        Put(image, gCampaignProgress);
    } else if (emailTail) {
        Put(image, gEmailPasswords);
    }
    bool ok = platform::WriteFile(file, image.data(), static_cast<u32>(image.size()));
    if (ok && replayTail) ok = SaveReplayIntoSave(file);
    if (!ok) DebugLog("error in save game \n");
    return ok;
}

bool SaveGameFile(const char* path, i8 campaignTail, i8 emailTail, i8 replayTail) {
    platform::File* f = path ? CreateFileOrComplain(path) : nullptr;
    if (!f) return false;
    if (!SaveGame(f, campaignTail, emailTail, replayTail)) {
        // The old save stays as it was.
        platform::AbandonFile(f);
        return false;
    }
    if (!platform::CloseFile(f)) {
        DebugLog("error in save game \n");
        return false;
    }
    return true;
}

bool LoadGame(platform::File* file, i8 emailTail, i8 replayTail) {
    if (!file) return false;
    auto loaded = std::make_unique<LoadedGame>();
    SaveReader in(file);
    int step = STEP_OTHER;
    if (!ReadSavedGame(in, emailTail, replayTail, *loaded, &step)) {
        DebugLog("error in LoadGame at %d \n", step);
        platform::SeekFile(file, in.Position());
        return false;
    }
    // The replay is extracted last of all, so that a failure leaves everything as it was;
    // it reads the file on from its tail.
    if (loaded->replayTail >= 0 && (!platform::SeekFile(file, loaded->replayTail) ||
                                    !LoadLastReplayFromSave(file))) {
        DebugLog("error in LoadGame at %d \n", STEP_OTHER);
        return false;
    }
    CommitSavedGame(*loaded);
    if (loaded->replayTail < 0) in.Finish();
    return true;
}

bool LoadGameFile(const char* path, i8 emailTail, i8 replayTail) {
    platform::File* f = path ? platform::OpenFile(path, platform::OpenMode::Read) : nullptr;
    if (!f) {
        DebugLog("could not open file %s \n", path ? path : "");
        return false;
    }
    const bool ok = LoadGame(f, emailTail, replayTail);
    platform::CloseFile(f);
    return ok;
}

char* ReadSaveDescription(const char* path) {
    platform::File* f = path ? platform::OpenFile(path, platform::OpenMode::Read) : nullptr;
    if (!f) {
        DebugLog("could not open file %s \n", path ? path : "");
        return nullptr;
    }
    char text[kSaveDescriptionSize];
    u32 got = 0;
    const bool ok = platform::SeekFile(f, offsetof(SavedGameHead, description)) &&
                    platform::ReadFile(f, text, sizeof text, &got) && got == sizeof text;
    platform::CloseFile(f);
    if (!ok) return nullptr;
    // A description without its NUL is cut to the 249 characters the field can show.
    text[kSaveDescriptionSize - 1] = '\0';
    char* copy = static_cast<char*>(CHECKED_CALLOC(kSaveDescriptionSize, 1));
    if (!copy) return nullptr;
    std::memcpy(gSaveDescription, text, sizeof text);
    std::memcpy(copy, text, sizeof text);
    return copy;
}
