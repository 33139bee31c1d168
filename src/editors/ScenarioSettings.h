// The scenario settings screen (mode 33), the scenario editor's first screen: the scenario's
// name and description, start date, turn limit, turns per day, ground and sky, the number of
// players and each player's side, stance and countries. From it the map picker (23), the
// editor's scenario selection (20) and, once the scenario is ready, the hex-data screen (36).
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // EnterScenarioSettings, DrawScenarioSettings, gScenarioSettingsMode

struct HotspotRecord;

constexpr int kScenarioSettingsRecords = 88;
extern HotspotRecord ScenarioSettingsHotspots[kScenarioSettingsRecords + 1];

// Records of the screen.
enum : i16 {
    SS_NAME = 0,
    SS_MONTH = 1,
    SS_DAY = 2,
    SS_YEAR = 3,
    SS_MONTH_UP = 4,
    SS_MONTH_DOWN = 5,
    SS_DAY_UP = 6,
    SS_DAY_DOWN = 7,
    SS_YEAR_UP = 8,
    SS_YEAR_DOWN = 9,
    SS_TURNS = 10,
    SS_TURNS_UP = 11,
    SS_TURNS_DOWN = 12,
    SS_TURNS_PER_DAY = 13,
    SS_TPD_UP = 14,
    SS_TPD_DOWN = 15,
    SS_GROUND_DRY = 16,
    SS_GROUND_FROZEN = 17,
    SS_SKY0 = 18,  // 18..21: sky 0..3
    SS_DESCRIPTION = 22,
    SS_DESC_UP = 23,
    SS_DESC_DOWN = 24,
    SS_DESC_THUMB = 25,
    SS_DESC_TRACK = 26,
    SS_PLAYER0 = 27,  // player p's records start at 27 + 10p
    SS_MAP_PICKER = 67,
    SS_SCENARIO_SELECT = 68,
    SS_LEAVE = 69,
    SS_OK = 70,
    SS_CHOOSER = 71,
    SS_NATION0 = 72,  // 72..85
    SS_CHOOSER_CLOSE = 86,
    SS_SCREEN = 87,
};
// Offsets inside a player's ten records.
enum : i16 {
    SSP_COUNT = 0,
    SSP_AXIS = 1,
    SSP_ALLIED = 2,
    SSP_COUNTRY0 = 3,  // 3..7: country slots 0..4
    SSP_OFFENSIVE = 8,
    SSP_DEFENSIVE = 9,
};
constexpr i16 PlayerRecord(i16 player, i16 offset) {
    return static_cast<i16>(SS_PLAYER0 + 10 * player + offset);
}

constexpr int kChooserNations = 14;
// The chooser's nations, by record 72 on.
extern const u8 kChooserNation[kChooserNations];

// The limits of the screen's numbers.
constexpr i16 kFirstYear = 38, kLastYear = 46;
constexpr i16 kMaxTurnLimit = 30;
constexpr i16 kMaxTurnsPerDay = 3;
// The name field's length; the description keeps 500 characters.
constexpr i16 kScenarioNameLength = 30;
constexpr int kDescriptionLength = 500;

// Chooser state: open, and the player and country slot it fills.
extern u8 gChooserOpen;
extern i16 gChooserPlayer;
extern i16 gChooserSlot;
// The number of players the editor works with (the network game's count is not touched).
extern u8 gEditorPlayerCount;

// Players 0 .. n-1 take part (n held to 1..4): their records are enabled and marked from the
// scenario; players from n on are dropped from the scenario with their countries, units and
// hex flags.
void SetPlayerCount(u8 n);
// The number of players whose first country is set.
u8 CountScenarioPlayers();
// A map is loaded, the scenario has a name and every player a first country; otherwise the
// reason is shown and the answer is false.
bool CheckScenarioReady();
// Removes a country from the chooser's player: its units of that nation, and the nation's
// flag and supply on the hexes that player holds.
void RemoveCountry(u8 country);

// The date and number steps of the screen (wrapping where the screen wraps).
i16 NextMonth(i16 month);
i16 PreviousMonth(i16 month);
i16 NextDay(i16 day, i16 month, i16 year);
i16 PreviousDay(i16 day, i16 month, i16 year);
// The day held to the month's length (and to 1 at least).
i16 DayInMonth(i16 day, i16 month, i16 year);
i16 StepWrapped(i16 value, i16 delta, i16 low, i16 high);

// The description becomes the typed text, a line feed when lineFeed asks and there is room,
// then tail, cut to what it keeps; false when that changes nothing.
bool SetScenarioDescription(const char* typed, bool lineFeed, const char* tail);

// Callbacks of the screen's records.
void ScenarioSettingsClick();
void ScenarioSettingsRightClick();
void ScenarioSettingsHover();
void ScenarioSettingsDragThumb();
void DrawScenarioSettingsValue(i16 record);
void EraseScenarioSettingsButton(i16 record);
