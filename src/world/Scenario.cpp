/*
 * Turns scenario files into the running world and back, and keeps the list of scenarios to choose
 * from. Loading has two stages: ReadScenarioFiles gathers and checks the state, units, texts and
 * map in a LoadedScenario, and then LoadScenario installs them in gScenario, gUnits, the string
 * table and the map, in an order in which later steps use earlier ones. Saving first packs the
 * scenario's texts and recounts the units, then writes the records in the order the loader
 * expects. The list entries own their strings, so they are released before a new list is built.
 */
#include "world/Scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "base/Debug.h"
#include "sound/Sound.h"
#include "base/Memory.h"
#include "ui/Hotspot.h"
#include "ui/Text.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Loadmap.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Place.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Victory.h"

ScenarioState gScenario;
char gScenarioDescription[501];
u8 gScenarioMapChanged = 0;
ScenarioListEntry gScenarioList[kMaxScenarios];
i16 gNumScenarios = 0;

namespace {

// Units go to and from the file as raw memory, so the layout of Unit is part of the file format.
constexpr u32 kUnitSize = sizeof(Unit);
constexpr int kMaxTextFileSize = 32767;
constexpr int kMaxLevel = 5;
constexpr int kFacings = 16;

// A name field read from a file: NUL-terminated within its size and, unless it may be
// empty and is, a plain file name.
bool NameFieldOk(const char (&field)[kScenarioNameSize], bool mayBeEmpty) {
    // The field comes raw from a file and may lack a terminator, so this test must precede
    // anything that reads it as a string.
    if (!std::memchr(field, '\0', sizeof field)) return false;
    if (field[0] == '\0') return mayBeEmpty;
    return IsPlainFileName(field);
}

bool IdInTable(u16 id) { return id < gNumEquipment && id < kMaxEquipment; }

bool IdOfClass(u16 id, u8 a, u8 b) {
    return IdInTable(id) && (gEquipmentTable[id].eqClass == a || gEquipmentTable[id].eqClass == b);
}

}  // namespace

// Returns the name of the first bad field for the log, or nullptr when all pass. Values checked
// here later serve as indexes and counts, so a new field used that way needs its test here. An
// empty map name passes when no map is wanted.
const char* ScenarioStateFault(const ScenarioState& s, i8 needsMap) {
    const ScenarioHeader& h = s.header;
    if (h.sky >= kNumSkies) return "sky";
    if (h.latitude >= kNumLatitudes) return "latitude";
    if (h.month < 1 || h.month > 12) return "month";
    if (h.groundCondition >= kNumGroundConditions) return "ground condition";
    for (const ScenarioPlayer& p : s.players) {
        for (u8 c : p.country)
            if (c >= kNumCountries) return "country";
        if (p.side > SIDE_ALLIED) return "side";
        if (p.stance > 1) return "stance";
        // Bounding both counts, negatives included, keeps their sum usable when ReadScenarioFiles
        // works out the file size and reserves room for the units.
        if (p.coreCount < 0 || p.coreCount > kMaxUnits) return "core unit count";
        if (p.auxCount < 0 || p.auxCount > kMaxUnits) return "auxiliary unit count";
    }
    for (const auto& row : s.hexes)
        for (const ScenarioHex& hex : row) {
            if ((hex.bits & SHEX_NATION) > kNumCountries) return "hex nation";
            if (((hex.bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT) > kMaxPlayers) return "hex owner";
            // A hex stores its text's slot plus one, with 0 for no name, so the last slot is
            // stored as kStringSlots itself and the test is > and not >=.
            if (hex.name > kStringSlots) return "hex name";
        }
    if (!NameFieldOk(s.mapName, !needsMap)) return "map name";
    if (!NameFieldOk(s.descName, true)) return "description name";
    if (s.userScenario > 1) return "description kind";
    return nullptr;
}

// A fault found here costs the one unit, whereas a fault in the state refuses the whole scenario.
// Equipment ids are tested against the table before their class is looked up.
const char* ScenarioUnitFault(const Unit& u) {
    if (u.state > UNIT_ON_MAP) return "state";
    if (u.base == 0 || !IdInTable(u.base)) return "base equipment";
    if (u.organic != 0 && !IdOfClass(u.organic, CLASS_TRUCK, CLASS_TRUCK))
        return "organic transport";
    if (u.carrier != 0 && !IdOfClass(u.carrier, CLASS_AIRTRANS, CLASS_SEA_TRANS))
        return "carrier";
    // The name is tested as a text slot when either flag is set; without them it is left
    // unchecked.
    if ((u.flags & (UNIT_CUSTOM_NAME | UNIT_SCENARIO_NAME)) && u.name >= kStringSlots)
        return "name";
    if (u.level > kMaxLevel) return "level";
    if (u.facing < 0 || u.facing >= kFacings) return "facing";
    return nullptr;
}

namespace {

// A unit's hex: inside the map, or the off-map hex of a unit that is not put on the map.
bool UnitHexOk(const Unit& u, u16 width, u16 height) {
    if (u.x < width && u.y < height) return true;
    // A unit can have the on-map state and still be waiting, when its arrival turn is later than
    // gTurn. With gTurn 0, a unit arriving on turn 3 may stand at 45,40, but one arriving on turn
    // 0 must have a hex of the map.
    const bool waits = u.state != UNIT_ON_MAP || u.arrival > gTurn;
    return waits && u.x == kOffMapX && u.y == kOffMapY;
}

bool IsDeployHexOf(u16 x, u16 y, int player) {
    if (x >= kMapColumns || y >= kMapRows) return false;
    // Each player has a deploy bit of its own, counted up from SHEX_DEPLOY, so one hex can serve
    // several players. This reads gScenario, which must already hold the new scenario when units
    // are added.
    return (gScenario.hexes[y][x].bits & (SHEX_DEPLOY << player)) != 0;
}

// One record from the file with its owner, who is known from its position in the file. Unusable
// records stay in the list and are dropped by AddScenarioUnit.
struct UnitToLoad {
    Unit record;
    u8 player;
    bool usable;
};

// A scenario file read whole and checked, ready to become the world.
struct LoadedScenario {
    // Owns the strings buffer until it is destroyed, on failed loads as well. Pass it by
    // reference: a copy would free the same buffer twice.
    ScenarioState state;
    std::vector<UnitToLoad> units;
    char* strings = nullptr;
    u32 stringsSize = 0;
    GameMap map;
    ~LoadedScenario() { std::free(strings); }
};

// Reads and checks everything the scenario needs before anything of the world changes.
bool ReadScenarioFiles(const char* path, i8 loadMap, LoadedScenario& out) {
    platform::File* f = platform::OpenFile(path, platform::OpenMode::Read);
    if (!f) {
        DebugLog("could not load %s scenario file \n", path);
        return false;
    }
    const int64_t size = platform::FileSize(f);
    u32 got = 0;
    bool ok = size >= static_cast<int64_t>(sizeof(ScenarioState)) &&
              platform::ReadFile(f, &out.state, sizeof out.state, &got) && got == sizeof out.state;
    if (!ok) {
        platform::CloseFile(f);
        DebugLog("error in load scenario at line %d in file %s \n", __LINE__, path);
        return false;
    }
    if (const char* bad = ScenarioStateFault(out.state, loadMap)) {
        platform::CloseFile(f);
        DebugLog("scenario %s has a bad %s \n", path, bad);
        return false;
    }
    int count = 0;
    for (const ScenarioPlayer& p : out.state.players) count += p.auxCount + p.coreCount;
    // The size must match exactly. With 3 auxiliary and 2 core units in all, the file is the state
    // plus 5 unit records; one byte more or less refuses it before a unit is read.
    const int64_t expected = static_cast<int64_t>(sizeof(ScenarioState)) + count * kUnitSize;
    if (size != expected) {
        platform::CloseFile(f);
        DebugLog("scenario %s is %lld bytes, its units make it %lld \n", path,
                 static_cast<long long>(size), static_cast<long long>(expected));
        return false;
    }
    // The file's order: every player's auxiliary units, then every player's core units.
    out.units.reserve(static_cast<size_t>(count));
    for (int pass = 0; pass < 2 && ok; ++pass)
        for (u8 p = 0; p < kMaxPlayers && ok; ++p) {
            const ScenarioPlayer& sp = out.state.players[p];
            const int n = pass == 0 ? sp.auxCount : sp.coreCount;
            for (int i = 0; i < n && ok; ++i) {
                UnitToLoad u{};
                u.player = p;
                // A short read fails the whole load, while a complete record with bad contents is
                // merely marked, so the units after it still load.
                ok = platform::ReadFile(f, &u.record, kUnitSize, &got) && got == kUnitSize;
                if (!ok) break;
                const char* bad = ScenarioUnitFault(u.record);
                if (bad) DebugLog("unit record of player %d has a bad %s: dropped \n", p, bad);
                u.usable = bad == nullptr;
                out.units.push_back(u);
            }
        }
    platform::CloseFile(f);
    if (!ok) {
        DebugLog("error in load scenario at line %d in file %s \n", __LINE__, path);
        return false;
    }

    // The copy is cut to kPathSize, which leaves eight spare bytes for an extension longer than
    // the one it replaces.
    char stringsPath[kPathSize + 8];
    std::snprintf(stringsPath, kPathSize, "%s", path);
    ReplaceExtensionWithLanguage(stringsPath);
    out.strings = static_cast<char*>(LoadWholeFile(stringsPath, 0, &out.stringsSize, nullptr));
    if (!out.strings || out.stringsSize > static_cast<u32>(kMaxTextFileSize)) {
        DebugLog("%s %serror in load scenario at line %d in file %s \n", stringsPath, "",
                 __LINE__, path);
        return false;
    }
    // The map is read into the holding structure and not installed yet, so a missing or bad map
    // still leaves the current world as it was.
    if (loadMap && !ReadMapFile(out.state.mapName, 1, &out.map)) {
        DebugLog("ERROR in load scenario map = [%s] at line %d in file %s \n",
                 out.state.mapName, __LINE__, path);
        return false;
    }
    return true;
}

// Adds one unit record of the file to its player; false when it is dropped.
bool AddScenarioUnit(const UnitToLoad& in, i8 carryOver, u16 width, u16 height) {
    const u8 p = in.player;
    const Unit& r = in.record;
    if (!in.usable) return false;
    if (!UnitHexOk(r, width, height)) {
        DebugLog("unit of player %d at %d,%d is off the map: dropped \n", p, r.x, r.y);
        return false;
    }
    bool asCore = false;
    // Without carryOver the deploy hexes have no effect here. With it, a computer player's units
    // on its own deploy hexes are dropped even in the first scenario, since the change to core is
    // for human players.
    if (carryOver && IsDeployHexOf(r.x, r.y, p)) {
        // The first scenario of a campaign makes the human player's army from the units on
        // its deploy hexes; later scenarios bring the carried army there instead.
        if (!gPlayers[p].computer && IsFirstCampaignScenario()) {
            DebugLog("change to core unit at %d,%d \n", r.x, r.y);
            asCore = true;
        } else {
            DebugLog("no unit %d,%d \n", r.x, r.y);
            return false;
        }
    }
    const i16 slot = AllocUnitSlot(p);
    if (slot < 0) {
        DebugLog("no free unit slot for player %d: unit dropped \n", p);
        return false;
    }
    // The whole record overwrites the slot, so what must not come from the file is reset before
    // InitUnit: the object becomes -1 and the leader 0. Whether there was a leader is noted first,
    // because the loop at the end tries up to ten times to promote a new one and may still end
    // without.
    Unit& u = gUnits[p][slot];
    u = r;
    u.object = -1;
    const bool hadLeader = u.leader != 0;
    u.leader = 0;
    if (!InitUnit(p, slot, 0)) return false;
    // The flag is set from asCore and not from the file. A unit stored among the core units
    // therefore comes in as auxiliary unless it was turned into core above.
    if (asCore)
        u.flags &= ~UNIT_AUXILIARY;
    else
        u.flags |= UNIT_AUXILIARY;
    // A leader belongs to a game, not to the scenario: the unit rolls for a new one.
    for (int i = 0; i < 10 && hadLeader && u.leader == 0; ++i) TryPromoteLeader(&u);
    return true;
}

// Core units keep their names from one scenario to the next: a name from the scenario's
// texts becomes a custom name.
void KeepCoreUnitNames() {
    // The next load frees the scenario's text row, so a name still pointing into it would show a
    // different text or none. Computer players are skipped, as are auxiliary units, which keep
    // their scenario names.
    for (u8 p = 0; p < kMaxPlayers; ++p) {
        if (gPlayers[p].computer) continue;
        for (Unit& u : gUnits[p]) {
            if (u.state == UNIT_FREE || (u.flags & UNIT_AUXILIARY) ||
                !(u.flags & UNIT_SCENARIO_NAME))
                continue;
            u.flags &= ~UNIT_SCENARIO_NAME;
            // A custom name is the name shown; it stays.
            if (u.flags & UNIT_CUSTOM_NAME) continue;
            const char* text = GetString(STR_SCENARIO, u.name);
            const EquipmentRecord* e = UnitEquipment(&u);
            const u16 equipName = e ? e->name : u.name;
            // At most 20 characters are copied into the 21-byte slot, so a longer name is
            // shortened. When the text is missing or no slot is free, the unit takes its
            // equipment's name instead.
            const i16 slot = text ? AllocStringSlot(STR_CUSTOM_UNIT, 21) : -1;
            if (slot < 0) {
                u.name = equipName;
                continue;
            }
            std::strncpy(gStringTable[STR_CUSTOM_UNIT][slot], text, 20);
            u.name = static_cast<u16>(slot);
            u.flags |= UNIT_CUSTOM_NAME;
        }
    }
}

}  // namespace

// Returns false with the world unchanged when the files cannot be read or fail their checks. After
// that point problems are logged and the load goes on: a dropped unit or a failed text row does
// not make it fail.
bool LoadScenario(const char* path, i8 carryOver, i8 loadMap) {
    if (!path) return false;
    auto loaded = std::make_unique<LoadedScenario>();
    if (!ReadScenarioFiles(path, loadMap, *loaded)) {
        DebugLog("error in LoadScenario %s \n", path);
        return false;
    }
    // Everything is read and checked: from here on the scenario replaces the world.
    ClearUnits(IsFirstCampaignScenario() ? 0 : carryOver);
    ClearMoveMap();
    // The state has to be in place before the units are added, because AddScenarioUnit looks up
    // deploy hexes in it.
    gScenario = loaded->state;
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        const ScenarioPlayer& sp = gScenario.players[p];
        // A player without a first country takes no part in the scenario, and its side and stance
        // are not set here.
        if (sp.country[0] != 0) SetPlayer(p, sp.side, sp.stance);
    }
    FreeStringRow(STR_SCENARIO);
    if (FillStringRow(STR_SCENARIO, loaded->strings, loaded->stringsSize) < 0)
        DebugLog("%s %serror in load scenario at line %d in file %s \n", path, "", __LINE__,
                 path);
    // The map comes before the units, so that they are placed on it.
    u16 width = kMapColumns, height = kMapRows;
    // Without a map to load, the units' hexes are checked against the full array size instead of a
    // map's own width and height.
    if (loadMap) {
        std::memset(gBridgeDestroyed, 0, sizeof gBridgeDestroyed);
        InstallMap(loaded->map);
        width = gGameMap.width;
        height = gGameMap.height;
    }
    for (const UnitToLoad& u : loaded->units) AddScenarioUnit(u, carryOver, width, height);
    if (carryOver) KeepCoreUnitNames();
    gScenarioMapChanged = 1;
    BuildVictoryHexList();
    BuildAirfieldList();
    SetPortSupply();
    gGroundCondition = gScenario.header.groundCondition;
    gWeather = gScenario.header.sky;
    return true;
}

namespace {

// Whether the unit's name is one of the scenario's texts (a custom name wins over it).
bool HasScenarioName(const Unit& u) {
    return u.state != UNIT_FREE && (u.flags & UNIT_SCENARIO_NAME) && !(u.flags & UNIT_CUSTOM_NAME);
}

// Makes a text fit its line of the strings file: printable characters only, at most 255.
// False when nothing is left of it.
bool FitTextToLine(i16 slot) {
    // An empty slot and an empty text both give false, and the callers then drop the name. The
    // text is changed in place.
    char* text = gStringTable[STR_SCENARIO][slot];
    if (!text) return false;
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(kMaxStringLength)) text[n = kMaxStringLength] = '\0';
    // A line break inside a text would split it in two and shift the numbers of the texts after
    // it. Bytes above 0x7e also become spaces: where char is signed, those from 0x80 up are
    // negative and are caught by the first comparison.
    for (size_t i = 0; i < n; ++i)
        if (text[i] < 0x20 || text[i] > 0x7e) text[i] = ' ';
    return n > 0;
}

// The target slot must be empty, or two texts would end up sharing one number. Hexes hold the slot
// plus one: moving slot 7 to 4 changes a unit's name from 7 to 4 and a hex's from 8 to 5.
void RenumberScenarioText(i16 from, i16 to) {
    for (auto& row : gUnits)
        for (Unit& u : row)
            if (HasScenarioName(u) && u.name == from) u.name = static_cast<u16>(to);
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& hex : row)
            if (hex.name == from + 1) hex.name = static_cast<u16>(to + 1);
}

}  // namespace

// Packs the texts in three steps: mark those that units or hexes on the map still use, free the
// rest, then move the survivors down over the gaps. It changes gUnits, gScenario and the string
// table together, so their numbers agree only once it has finished.
void CompactScenarioStrings() {
    const int w = gGameMap.width, h = gGameMap.height;
    DebugLog("gGameMap.max = %d, %d vs %d,%d \n", w, h, kMapColumns, kMapRows);
    bool used[kStringSlots] = {};
    // Slot 0 is the title, which stays whether or not a unit or hex refers to it.
    used[0] = true;
    // A name whose text would not come back from the file is dropped with it: the unit
    // takes its equipment's name, the hex none.
    for (auto& row : gUnits)
        for (Unit& u : row) {
            if (!HasScenarioName(u)) continue;
            if (u.name < kStringSlots && FitTextToLine(static_cast<i16>(u.name))) {
                used[u.name] = true;
                continue;
            }
            u.flags &= ~UNIT_SCENARIO_NAME;
            if (const EquipmentRecord* e = UnitEquipment(&u)) u.name = e->name;
        }
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) {
            ScenarioHex& hex = gScenario.hexes[y][x];
            if (hex.name == 0) continue;
            const int slot = hex.name - 1;
            // A name on a hex outside the current map is dropped, and so does not keep its text
            // alive. The slot is compared with kStringSlots before FitTextToLine uses it as an
            // index.
            if (x < w && y < h && slot < kStringSlots && FitTextToLine(static_cast<i16>(slot)))
                used[slot] = true;
            else
                hex.name = 0;
        }
    for (int slot = 1; slot < kStringSlots; ++slot)
        if (!used[slot]) {
            std::free(gStringTable[STR_SCENARIO][slot]);
            gStringTable[STR_SCENARIO][slot] = nullptr;
        }
    FreeStringRow(STR_SCENARIO + 1);
    i16 next = 1;
    for (i16 slot = 1; slot < kStringSlots; ++slot) {
        char*& text = gStringTable[STR_SCENARIO][slot];
        if (!text) continue;
        // With slots 0, 2 and 5 in use, 2 moves to 1 and then 5 to 2. Going upward, the target has
        // been emptied already. The pointer moves and its old slot is cleared, so each text keeps
        // one owner.
        if (slot != next) {
            gStringTable[STR_SCENARIO][next] = text;
            text = nullptr;
            RenumberScenarioText(slot, next);
        }
        ++next;
    }
    // The first line of the file is the title, whatever follows it.
    if (next > 1 && !FitTextToLine(0)) SetString(STR_SCENARIO, 0, " ");
}

// The path must be a writable buffer of kPathSize bytes: once the scenario file is closed, the
// path of the strings file replaces the name in it.
bool SaveScenario(char* path, i8 writePly) {
    if (!path) return false;
    DebugLog("save this scenario %s \n", path);
    char stringsPath[kPathSize + 8];
    std::snprintf(stringsPath, kPathSize, "%s", path);
    ReplaceExtensionWithLanguage(stringsPath);
    // The strings path is later copied back into the caller's buffer, so one that does not fit
    // there is refused before anything is changed or written.
    if (std::strlen(stringsPath) >= static_cast<size_t>(kPathSize)) {
        DebugLog("scenario path too long: %s \n", path);
        return false;
    }
    if (writePly && !NameFieldOk(gScenario.descName, false)) {
        DebugLog("description name of the scenario is not a file name \n");
        return false;
    }
    // This must come before the first write, since it renumbers names in both the state and the
    // unit records. The packed texts stay in memory even if writing then fails.
    CompactScenarioStrings();
    platform::File* f = CreateFileOrComplain(path);
    if (!f) return false;
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        u16 core = 0, aux = 0;
        CountPlayerUnits(p, &core, &aux);
        // The loader derives the expected file size from these counts, so they are taken afresh
        // from the units about to be written.
        gScenario.players[p].coreCount = static_cast<i16>(core);
        gScenario.players[p].auxCount = static_cast<i16>(aux);
    }
    bool ok = platform::WriteFile(f, &gScenario, sizeof gScenario);
    for (int pass = 0; pass < 2 && ok; ++pass) {
        // The first pass writes auxiliary units and the second core units, each player by player.
        // The loader assigns owners by this order alone, so the two must change together.
        const u32 wantAux = pass == 0 ? static_cast<u32>(UNIT_AUXILIARY) : 0u;
        for (int p = 0; p < kMaxPlayers && ok; ++p) {
            const ScenarioPlayer& sp = gScenario.players[p];
            if ((pass == 0 ? sp.auxCount : sp.coreCount) == 0) continue;
            for (const Unit& u : gUnits[p])
                if (u.state != UNIT_FREE && (u.flags & UNIT_AUXILIARY) == wantAux) {
                    ok = platform::WriteFile(f, &u, kUnitSize);
                    if (!ok) break;
                }
        }
    }
    if (!ok) {
        platform::AbandonFile(f);
        DebugLog("could not write scenario %s \n", path);
        return false;
    }
    // A failed close counts as a failed save, and the texts and description are then not written.
    if (!platform::CloseFile(f)) return false;
    std::strcpy(path, stringsPath);
    DebugLog("before save scenario File %s \n", path);
    if (!SaveScenarioStrings(path)) return false;
    if (writePly) {
        DebugLog("save file description = %s \n", gScenario.descName);
        char name[kScenarioNameSize + 8];
        std::snprintf(name, sizeof name, "%s.ply", gScenario.descName);
        char plyPath[kPathSize];
        MakeUserScenarioPath(name, plyPath);
        if (!SaveScenarioDescription(plyPath)) return false;
    }
    return true;
}

// The buffer must hold kScenarioHeadSize bytes, the header and the players. The contents are not
// checked, and after a short read the buffer may be partly filled.
bool ReadScenarioHeader(const char* path, void* buffer) {
    if (!buffer || !path) return false;
    platform::File* f = platform::OpenFile(path, platform::OpenMode::Read);
    if (!f) {
        DebugLog("could not load %s scenario info file \n", path);
        return false;
    }
    u32 got = 0;
    const bool ok = platform::ReadFile(f, buffer, kScenarioHeadSize, &got) &&
                    got == static_cast<u32>(kScenarioHeadSize);
    platform::CloseFile(f);
    return ok;
}

// Gives a text the caller must free, or nullptr when the file, its description name or the
// description itself cannot be used.
char* LoadScenarioDescription(const char* path, u8* userScenario) {
    if (!path) return nullptr;
    platform::File* f = platform::OpenFile(path, platform::OpenMode::Read);
    if (!f) {
        DebugLog("could not load %s scenario info file \n", path);
        return nullptr;
    }
    // These two fields are read in one go, so they must lie next to each other and in this order
    // in ScenarioState.
    struct {
        char descName[kScenarioNameSize];
        u8 userScenario;
    } tail{};
    u32 got = 0;
    const bool ok = platform::SeekFile(f, offsetof(ScenarioState, descName)) &&
                    platform::ReadFile(f, &tail, sizeof tail, &got) && got == sizeof tail;
    platform::CloseFile(f);
    if (!ok) return nullptr;
    // Set before the name is tested, so the caller learns the kind even for a scenario without a
    // usable description.
    if (userScenario) *userScenario = tail.userScenario;
    if (!NameFieldOk(tail.descName, false)) {
        DebugLog("scenario %s has no usable description name \n", path);
        return nullptr;
    }
    char name[kScenarioNameSize + 8];
    u8 folder = FOLDER_SCENARIO;
    if (tail.userScenario == 0) {
        AddLanguageSuffix(tail.descName, name);
    } else {
        std::snprintf(name, sizeof name, "%s.ply", tail.descName);
        folder = FOLDER_USER_SCENARIO;
    }
    u32 size = 0;
    auto* text = static_cast<char*>(LoadWholeFile(name, folder, &size, nullptr));
    if (text && size > static_cast<u32>(kMaxTextFileSize)) {
        DebugLog("description %s is %u bytes, more than a text \n", name, size);
        std::free(text);
        return nullptr;
    }
    return text;
}

namespace {

char* CopyString(const char* text) {
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(CheckedMalloc(static_cast<u32>(n), __LINE__, __FILE__));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// Lists the qualifying scenarios of one folder; false once the list is full.
bool ListScenarioFolder(const char* folder, u8 playerFilter) {
    std::vector<platform::FoundFile> found;
    platform::ListFolder(folder, "*.scn", found);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const platform::FoundFile& f) { return f.isDirectory; }),
                found.end());
    if (found.empty()) {
        DebugLog("No *.scn files in current directory!\n");
        return true;
    }
    for (const platform::FoundFile& file : found) {
        char path[kPathSize];
        std::snprintf(path, sizeof path, "%s%s", folder, file.name.c_str());
        struct {
            ScenarioHeader header;
            ScenarioPlayer players[kMaxPlayers];
        } head;
        static_assert(sizeof head == kScenarioHeadSize);
        if (!ReadScenarioHeader(path, &head)) {
            DebugLog("failed to load scenario description for %s \n", path);
            continue;
        }
        // A player counts as present when its first country is not 0. With a filter of 2, a
        // scenario with three such players is skipped; a filter of 0 lists all player counts and
        // also those marked dontShow.
        int players = 0;
        for (const ScenarioPlayer& p : head.players)
            if (p.country[0] != 0) ++players;
        if (playerFilter != 0 && players != playerFilter) continue;
        if (playerFilter != 0 && head.header.dontShow == 1) {
            DebugLog("dont show %s = %d \n", path, head.header.dontShow);
            continue;
        }
        // Tested after the filters, so a full list ends the search when one more matching scenario
        // turns up, not as soon as the last place is taken.
        if (gNumScenarios >= kMaxScenarios) {
            DebugLog("more than %d scenarios: the list holds the first %d \n", kMaxScenarios,
                     kMaxScenarios);
            return false;
        }
        char title[kMaxStringLength + 1] = "";
        if (!ReadFirstLine(path, title)) continue;
        ScenarioListEntry& e = gScenarioList[gNumScenarios];
        e.title = CopyString(title);
        e.fileName = CopyString(file.name.c_str());
        // The count has not gone up yet, so after a failed copy the next file reuses this entry. A
        // missing description, by contrast, leaves the scenario listed.
        if (!e.title || !e.fileName) {
            std::free(e.title);
            std::free(e.fileName);
            e.title = e.fileName = nullptr;
            continue;
        }
        std::memcpy(e.players, head.players, sizeof e.players);
        e.userScenario = 0;
        e.description = LoadScenarioDescription(path, &e.userScenario);
        ++gNumScenarios;
    }
    return true;
}

}  // namespace

void BuildScenarioList(u8 playerFilter) {
    // The entries own their texts: a new list first lets go of the old one.
    FreeScenarioList();
    const char* folders[2] = {gScenarioDir, gUserScenarioDir};
    // The editor's selection screen lists the user's folder alone.
    const int first = gGameMode == MODE_EDITOR_SCENARIO_SELECT ? 1 : 0;
    for (int i = first; i < 2; ++i) {
        const bool room = ListScenarioFolder(folders[i], playerFilter);
        // Sorting comes before the test for room, so a list that filled up is in order too.
        SortScenarioList();
        if (!room) break;
    }
}

void SortScenarioList() {
    // Titles are compared without regard to case. The sort is stable and new entries are appended,
    // so a user's scenario follows one of the same title from the main folder.
    std::stable_sort(gScenarioList, gScenarioList + gNumScenarios,
                     [](const ScenarioListEntry& a, const ScenarioListEntry& b) {
                         return strcasecmp(a.title ? a.title : "", b.title ? b.title : "") < 0;
                     });
}

void FreeScenarioList() {
    // Walks the whole array and not just the counted entries. Clearing the pointers makes a second
    // call harmless.
    for (ScenarioListEntry& e : gScenarioList) {
        std::free(e.title);
        std::free(e.fileName);
        std::free(e.description);
        e.title = e.fileName = e.description = nullptr;
    }
    gNumScenarios = 0;
}

bool WriteUnitReport() {
    char path[kPathSize];
    MakeGamePath("report.txt", path);
    platform::File* f = platform::OpenFile(path, platform::OpenMode::Create);
    if (!f) return false;
    std::string text;
    char line[160];
    // Text mode: lines end in CR LF.
    auto add = [&](const char* s) {
        for (; *s; ++s) {
            if (*s == '\n') text += '\r';
            text += *s;
        }
    };
    const std::string rule = std::string(52, '=') + "\n";
    for (int p = 0; p < kMaxPlayers; ++p) {
        add(rule.c_str());
        std::snprintf(line, sizeof line, "PLAYER %d\n", p);
        add(line);
        add(rule.c_str());
        std::snprintf(line, sizeof line, "%-30s%-30s%-5s%-5s%-10s\n", "UNIT NAME",
                      "EQUIPMENT NAME", "X", "Y", "STRENGTH");
        add(line);
        for (const Unit& u : gUnits[p]) {
            // Units still waiting off the map are listed too, with the hex they hold, such as 45
            // and 40.
            if (u.state == UNIT_FREE) continue;
            const char* name = GetUnitName(&u);
            const char* equip = GetUnitEquipName(&u);
            std::snprintf(line, sizeof line, "%-30s%-30s%-5d%-5d%-10d\n", name ? name : "",
                          equip ? equip : "", u.x, u.y, u.strength);
            add(line);
        }
        add("\n\n");
    }
    if (!platform::WriteFile(f, text.data(), static_cast<u32>(text.size()))) {
        platform::AbandonFile(f);
        return false;
    }
    return platform::CloseFile(f);
}

void SetDefaultScenario() {
    // Clearing first leaves the other players without a country and the hexes without names. The
    // month must then be set, as 0 would fail ScenarioStateFault, and so would the empty map name
    // when a map is wanted.
    std::memset(&gScenario, 0, sizeof gScenario);
    ScenarioHeader& h = gScenario.header;
    h.sky = 0;
    h.groundCondition = 0;
    h.latitude = 2;
    h.day = 7;
    h.month = 12;
    h.year = 41;
    for (u8& t : h.turnLimit) t = 10;
    h.victoryCount[0] = 10;
    gScenario.players[0].country[0] = COUNTRY_USA;
    gScenario.players[0].side = SIDE_ALLIED;
    gScenario.players[1].country[0] = COUNTRY_GERMANY;
    gScenario.players[1].side = SIDE_AXIS;
    for (ScenarioPlayer& p : gScenario.players) {
        p.airTransMax = 3;
        p.seaTransMax = 3;
    }
}

void PlayScenarioMusic() {
    u8 track = 0;
    // The first player's first country picks the track; a country without a case here gets track
    // 0.
    switch (gScenario.players[0].country[0]) {
        case 10: track = 2; break;  // USA
        case 20: track = 4; break;  // Russia
        case 23: track = 6; break;  // United Kingdom
        default: break;
    }
    gMusicHeld = 0;
    PlayMusic(track);
}
