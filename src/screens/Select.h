// The scenario (modes 20, 21) and campaign (22) selection screens.
#pragma once
#include "ui/ScreenActions.h"  // DrawScenarioSelectScreen, DrawCampaignScreen
#include "drawlib/Gfx.h"
#include "base/Types.h"

struct HotspotRecord;

// ---- Shared by both screens ----
// The description area: text slot 169 on the scenario screen, 179 on the campaign screen.
extern DrawBuffer gTextPanelBuffer;
// First line shown and line count of the description.
extern i16 gDescTopLine;
extern i16 gDescLineCount;
// The human (0) or computer (1) choice for players 0 and 1; players 2 and 3 keep 0.
extern u8 gSideComputer[4];

// Handicaps are prestige percentages in steps of 25 between these.
constexpr i32 kMinHandicap = 50;
constexpr i32 kMaxHandicap = 300;
constexpr i32 kHandicapStep = 25;
constexpr i32 kDefaultHandicap = 100;
// One step up or down, held within the limits.
i32 RaiseHandicap(i32 value);
i32 LowerHandicap(i32 value);

// ---- Scenario selection ----
extern HotspotRecord ScenarioHotspots[];
// The first list entry shown in row 0; the selected entry is gSelectedScenario (net/Mplay).
extern i16 gScenarioListTop;
// The player filter the list was last built with (2 for a game, 0 for the editor).
extern u8 gScenarioListFilter;

void EnterScenarioSelectScreen();
void ScenarioListSelectRow();
void ScenarioHandicapUp();
void ScenarioHandicapDown();
void SelectSideController();
void ScenarioSelectBack();
void ScenarioSelectStart();
// Loads the selected scenario and starts its game (or hands it to the scenario editor);
// false when nothing is selected or the scenario cannot be loaded.
bool StartSelectedScenario();
void DrawScenarioButton(i16 record);
void EraseScenarioButton(i16 record);
void ScenarioListScrollUp();
void ScenarioListScrollDown();
void ScenarioListTrackClick();
void ScenarioListDragThumb();
void DrawScenarioDescription();
void ScenarioDescScrollUp();
void ScenarioDescScrollDown();
void ScenarioDescDragThumb();
void ScenarioDescTrackClick();
void HoverScenarioButton();

// ---- Campaign selection ----
// One compiled campaign on disk: its title and description from its text file, and the
// campaign's file name; each a heap copy owned by the entry. Memory only.
struct CampaignListEntry {
    char* title;
    char* fileName;
    char* description;
};
constexpr int kMaxCampaigns = 200;
constexpr int kCampaignRows = 8;
extern HotspotRecord CampaignHotspots[];
extern CampaignListEntry gCampaignList[kMaxCampaigns];
extern i16 gCampaignCount;
// The first entry shown in row 0, and the selected entry (-1 none).
extern i16 gCampaignListTop;
extern i16 gSelectedCampaign;

void EnterCampaignScreen();
void SelectCampaignRow();
void CampaignHandicapUp();
void CampaignHandicapDown();
void EnterCampaignHandicap();
void CampaignScreenBack();
void CampaignScreenStart();
// Loads the selected campaign and starts it; false when nothing is selected or the compiled
// campaign cannot be loaded.
bool StartSelectedCampaign();
void DrawCampaignButton(i16 record);
void EraseCampaignButton(i16 record);
void CampaignListScrollUp();
void CampaignListScrollDown();
// No selection, the campaign files scanned and sorted.
void RefreshCampaignList();
// Lists the compiled campaigns of the scenario folder that load and have their text file.
void ScanCampaignFiles();
void SortCampaignList();
void FreeCampaignList();
void DrawCampaignDescription();
void CampaignDescScrollUp();
void CampaignDescScrollDown();
void CampaignDescDragThumb();
void HoverCampaignButton();
void DrawCampaignHandicapPrompt(char* text);
