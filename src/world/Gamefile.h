// Saved games: a raw image of the whole game state in one fixed order, written and read by
// the load/save screen, the replay snapshots and the network start.
#pragma once
#include <cstddef>

#include "platform/Files.h"
#include "world/Dossier.h"
#include "world/Loadmap.h"
#include "world/Mount.h"
#include "world/Scenario.h"
#include "base/Types.h"
#include "world/Unit.h"

constexpr int kVersionStampSize = 14;
constexpr int kSaveDescriptionSize = 250;
constexpr int kSaveReservedSize = 9999;
constexpr int kCustomNameLength = 20;  // a custom unit name's block holds 20 and its NUL
constexpr int kEmailPasswordSize = 21;

// Each player's e-mail game password, in its protected form; kept whole in e-mail saves.
extern char gEmailPasswords[4][kEmailPasswordSize];

#pragma pack(push, 1)
// The fixed part of a saved game, items in file order.
struct SavedGameHead {
    char versionStamp[kVersionStampSize];  // not read back
    char description[kSaveDescriptionSize];
    i16 activePlayer;
    i16 activeUnit;
    PlayerSlot players[kMaxPlayers];
    ScenarioState scenario;
    i16 scrollX;
    i16 scrollY;
    u8 viewSide;
    u8 campaignGame;
    i16 turn;
    i32 weather;
    i32 precipitation;
    i16 weatherTurnsLeft;
    i16 prestige[kMaxPlayers];
    i32 handicap[kMaxPlayers];
    u8 bridgeDestroyed[kMaxBridges];
    Leader leaders[kMaxPlayers][kLeadersPerPlayer];
    Dossier dossiers[kMaxPlayers];
    u8 deploymentPending;
    u8 reserved[kSaveReservedSize];  // the dice behind the tag "DICE", the network-dice byte, then zeros
};
#pragma pack(pop)
static_assert(sizeof(SavedGameHead) == 23304);
static_assert(offsetof(SavedGameHead, description) == 14);
static_assert(offsetof(SavedGameHead, activePlayer) == 264);
static_assert(offsetof(SavedGameHead, players) == 268);
static_assert(offsetof(SavedGameHead, scenario) == 292);
static_assert(offsetof(SavedGameHead, scrollX) == 11642);
static_assert(offsetof(SavedGameHead, viewSide) == 11646);
static_assert(offsetof(SavedGameHead, turn) == 11648);
static_assert(offsetof(SavedGameHead, weather) == 11650);
static_assert(offsetof(SavedGameHead, prestige) == 11660);
static_assert(offsetof(SavedGameHead, handicap) == 11668);
static_assert(offsetof(SavedGameHead, bridgeDestroyed) == 11684);
static_assert(offsetof(SavedGameHead, leaders) == 11728);
static_assert(offsetof(SavedGameHead, dossiers) == 12448);
static_assert(offsetof(SavedGameHead, deploymentPending) == 13304);
static_assert(offsetof(SavedGameHead, reserved) == 13305);

// The first 12 characters of the program's build date and time, then 0 and 1.
extern char gVersionStamp[kVersionStampSize];
// Builds the stamp from the program's build date and time.
void FillVersionStamp();
// The description written into the next save, and read by ReadSaveDescription.
extern char gSaveDescription[kSaveDescriptionSize];

// Creates path (replacing an old file only once the whole game is written), writes the game
// and closes it. The tails: the campaign progress (campaignTail), else the e-mail passwords
// (emailTail); then the current replay (replayTail).
bool SaveGameFile(const char* path, i8 campaignTail, i8 emailTail, i8 replayTail);
// Whether a tail is written or read, named at the call.
enum : i8 { WITHOUT_TAIL = 0, WITH_TAIL = 1 };
// Writes the game at the file's position; the tails as for SaveGameFile.
bool SaveGame(platform::File* file, i8 campaignTail, i8 emailTail, i8 replayTail);
// Opens path and loads the game in it; the reader's tail arguments must match the writer's.
bool LoadGameFile(const char* path, i8 emailTail, i8 replayTail);
// Loads the game written at the file's position, leaving the file just behind it. Every
// section is read and checked first: a file that cannot be used is refused with a
// diagnostic and the running game stays exactly as it was.
bool LoadGame(platform::File* file, i8 emailTail, i8 replayTail);
// The description of a saved game, into gSaveDescription and as a heap copy of 250 bytes
// that the caller frees; null when it cannot be read.
char* ReadSaveDescription(const char* path);
