// The scenario state and its files: the scenario record, the ".scn" file with its units,
// its strings file and description, the list of scenarios on disk, the unit report and
// the defaults of a new scenario.
#pragma once
#include <cstddef>

#include "world/Map.h"
#include "world/Unit.h"
#include "base/Types.h"

constexpr int kMaxScenarios = 200;
constexpr int kScenarioNameSize = 20;
constexpr int kScenarioHeadSize = 410;  // header and player records, read for the list
constexpr int kNumSkies = 4;
constexpr int kNumLatitudes = 4;
constexpr int kNumGroundConditions = 3;
constexpr int kScenarioCountries = 5;
constexpr int kPrestigeTurns = 30;

#pragma pack(push, 1)
struct ScenarioHeader {
    u8 dontShow;  // 1 hides the scenario from filtered lists
    u8 reserved[3];
    i16 titleString;
    u8 sky;       // 0 fair, 1 cloudy, 2 rain, 3 snow
    u8 latitude;  // 0 africa, 1 south europe, 2 north europe, 3 east europe
    i16 day;
    i16 month;  // 1..12
    i16 year;   // two digits
    u8 turnLimit[3];     // last turn of a brilliant, a normal and a minor victory
    u8 victoryCount[3];  // edited with the scenario, not read by the rules
    u8 turnsPerDay;
    u8 groundCondition;
};

struct ScenarioPlayer {
    u8 country[kScenarioCountries];  // 1..26, 0 none; country[0] 0: not taking part
    u8 stance;                       // 0 defensive, 1 offensive
    u8 airTransMax;
    u8 seaTransMax;
    i16 coreCount;  // units without flag 0x4 in the file
    i16 auxCount;   // units with flag 0x4 in the file
    i16 aiArrival;
    i16 aiBucket;
    u8 side;  // 0 axis, 1 allied
    i16 prestigePerTurn[kPrestigeTurns];
    u8 aiValue;  // 0..5, edited with the scenario, not read by the rules
    u8 defaultExperience;
    u8 defaultStrength;
    u8 reserved[17];
};

struct ScenarioHex {
    u32 bits;  // SHEX_ fields below
    u16 name;  // scenario text + 1, 0 no name
};

struct ScenarioState {
    ScenarioHeader header;
    ScenarioPlayer players[4];
    ScenarioHex hexes[kMapRows][kMapColumns];
    char mapName[kScenarioNameSize];
    char descName[kScenarioNameSize];
    u8 userScenario;  // 1: the description is a ".ply" file in the user-scenario folder
    u8 reserved[99];
};
#pragma pack(pop)
static_assert(sizeof(ScenarioHeader) == 22);
static_assert(offsetof(ScenarioHeader, titleString) == 4);
static_assert(offsetof(ScenarioHeader, day) == 8);
static_assert(offsetof(ScenarioHeader, turnLimit) == 14);
static_assert(offsetof(ScenarioHeader, groundCondition) == 21);
static_assert(sizeof(ScenarioPlayer) == 97);
static_assert(offsetof(ScenarioPlayer, coreCount) == 8);
static_assert(offsetof(ScenarioPlayer, side) == 16);
static_assert(offsetof(ScenarioPlayer, prestigePerTurn) == 17);
static_assert(offsetof(ScenarioPlayer, defaultExperience) == 78);
static_assert(offsetof(ScenarioPlayer, reserved) == 80);
static_assert(sizeof(ScenarioHex) == 6);
static_assert(sizeof(ScenarioState) == 11350);
static_assert(offsetof(ScenarioState, players) == 22);
static_assert(offsetof(ScenarioState, hexes) == 410);
static_assert(offsetof(ScenarioState, mapName) == 11210);
static_assert(offsetof(ScenarioState, descName) == 11230);
static_assert(offsetof(ScenarioState, userScenario) == 11250);

// Fields of ScenarioHex::bits.
enum : u32 {
    SHEX_NATION = 0x1F,          // nation + 1 shown on the hex, 0 none
    SHEX_OWNER = 0xE0,           // player + 1, 0 nobody
    SHEX_OWNER_SHIFT = 5,
    SHEX_SUPPLY = 0x100,         // bit 8 + player: supply source of that player
    SHEX_SPOTTED = 0x1000,       // bit 12 + side
    SHEX_AIRFIELD = 0x4000,
    SHEX_VICTORY_AXIS = 0x20000,   // bits 17..19: brilliant, normal, minor
    SHEX_VICTORY_ALLIED = 0x100000, // bits 20..22
    SHEX_DEPLOY = 0x4000000,     // bit 26 + player: deploy hex of that player
};

// One row of the scenario list; memory only, the three texts are owned by the entry.
struct ScenarioListEntry {
    char* title;
    char* fileName;     // without folder
    char* description;  // text buffer
    ScenarioPlayer players[4];
    u8 userScenario;
};

extern ScenarioState gScenario;

// The owner (0..3) of a hex of the scenario; -1 for nobody, for owner bits that name no
// player, and outside the grid.
inline i32 HexOwner(int x, int y) {
    if (!InMapGrid(x, y)) return -1;
    const u32 owner = (gScenario.hexes[y][x].bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT;
    return owner >= 1 && owner <= kMaxPlayers ? static_cast<i32>(owner - 1) : -1;
}
// The scenario's description as typed in the editor: 500 characters and a NUL.
extern char gScenarioDescription[501];
// Set by LoadScenario: the scenario editor reloads the map named in the scenario.
extern u8 gScenarioMapChanged;
extern ScenarioListEntry gScenarioList[kMaxScenarios];
extern i16 gNumScenarios;

// The first field of a scenario record read from outside that the game cannot use, or
// null: table indexes, unit counts, hex fields, and the map and description names (plain
// file names ending within their fields; with needsMap the map name must be there).
const char* ScenarioStateFault(const ScenarioState& s, i8 needsMap);
// The first field of a unit record read from outside that the game cannot use, apart from
// its hex, or null: state, equipment ids and the kind of its transports, name index,
// experience level and facing.
const char* ScenarioUnitFault(const Unit& u);

// Loads a scenario file with its units, texts and (with loadMap) its map. With carryOver
// (every scenario of a campaign) the human players' core armies are kept. A file that
// cannot be used leaves the world as it was.
bool LoadScenario(const char* path, i8 carryOver, i8 loadMap);
// LoadScenario's flags, named at the call.
enum : i8 { SCENARIO_FRESH_ARMIES = 0, SCENARIO_CARRY_OVER = 1 };
enum : i8 { SCENARIO_KEEP_MAP = 0, SCENARIO_LOAD_MAP = 1 };
// Writes the scenario, its units and its strings file (and with writePly the description
// to the user-scenario folder). path holds kPathSize bytes; afterwards it names the strings
// file (its extension replaced by the language suffix).
bool SaveScenario(char* path, i8 writePly);
// Compacts the scenario texts so that text n is line n of the strings file.
void CompactScenarioStrings();

// Reads the header and player records (kScenarioHeadSize bytes) of a scenario file.
bool ReadScenarioHeader(const char* path, void* buffer);
// The scenario's description text (heap, the caller frees it) or null; stores the
// description's kind through userScenario.
char* LoadScenarioDescription(const char* path, u8* userScenario);

// Lists the scenarios on disk; a non-zero playerFilter keeps only scenarios with that many
// players that are not hidden.
void BuildScenarioList(u8 playerFilter);
// Sorts the list by title, ignoring case; equal titles keep their order.
void SortScenarioList();
void FreeScenarioList();

// Writes "report.txt" in the program folder: every player's units.
bool WriteUnitReport();
// The defaults of a new scenario.
void SetDefaultScenario();
// Starts the music of the scenario's first player's country.
void PlayScenarioMusic();
