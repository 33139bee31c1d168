// Everything the rules ask of the screens: the panels, lists and screens a rule opens or
// refreshes, and the few screen states a rule reads. The screens define them; rules, the
// network and the sound front end reach the screens only through this header.
#pragma once
#include "base/Types.h"

struct PlaceListEntry;
struct Unit;

// ---- Turn-start, result and unit panels (screens/InfoPanels, screens/UnitPanel) ----
// Shows the turn-start panel, going on to the deployment panel when units wait.
void ShowTurnPanelThenDeploy(u8 flag);
void ShowResultPanel(u8 flag);
// Slides the turn-start or result panel in when it is not shown, else out.
void SlideInfoPanel();
// The unit shown by the unit panel.
extern Unit* gPanelUnit;
// The panel shows a unit granted by the campaign: its actions are off and closing it goes
// on to the new-equipment screen.
extern u8 gNewUnitPanel;
// The panel was opened from the purchase screen's unit list.
extern u8 gPanelFromPurchase;
void OpenUnitPanel(Unit* unit);

// ---- Main map screen (screens/MapScreen) ----
// Applies the command bar's enable rules and redraws its buttons.
void UpdateMainButtons();
// The command bar's click handler, by gActiveButton (keys fake clicks through it).
void MainButtonHandler();
// The map area's right click: unit panel, deselect, bridge blowing (also while deploying).
void HandleMapRightClick();
// Forgets the last described hex so that the information is shown again.
void ResetHexInfo();
// ---- Main map screen's panels (screens/Panels) ----
// Hovering a unit shows its information as a tooltip; the map fills the screen.
extern u8 gUnitTooltips;
extern u8 gFullMap;
// A chat line arrived while the chat panel was closed.
extern u8 gGotChatMessage;
// Adds a line to the chat log shared with the network set-up screen.
void AddGameChatLine(const char* text, u8 senderSlot, bool redraw);

// ---- Roster and deployment panel (screens/Deploy) ----
// Sorts the entries that hold a unit of the active player by their key: the unit's class,
// then its nation's place in the player's countries.
void SortUnitList(PlaceListEntry* list, i16 count);
// Shows the deployment list from its top entry in the panel's slots.
void RefreshDeployList();
// The deployment panel is slid in: the map screen's frame shows its picture.
extern u8 gDeployPanelShown;

// ---- Campaign screens (screens/NewEquip, screens/HighScore) ----
// Shows the equipment of the country that became available after (fromYear, fromMonth) up
// to (toYear, toMonth); with none it goes straight on.
void ShowNewEquipment(u8 country, i16 fromYear, i16 fromMonth, i16 toYear, i16 toMonth);
// Enters player 0's commander's score of the campaign just won when it ranks, and saves.
void AddHighScore();

// ---- Language text files of the information screens (screens/Start) ----
// The text file loaded last (NUL-terminated, heap); the caller frees it with FreeTextFile.
extern char* gTextFileData;
// Loads a text file of the current language: the name is a full path whose extension is
// replaced by the language suffix. False when the file cannot be read.
bool LoadTextFile(const char* name);
void FreeTextFile();

// ---- Start-up and shutdown (screens/Init) ----
// The settings file "kq2.int": volumes and the music and sound switches. Stored: packed.
#pragma pack(push, 1)
struct SettingsRecord {
    i16 musicVolume;     // percent 0..100
    i16 effectsVolume;   // percent 0..100
    i16 musicLibVolume;  // for the sound library 0..127, from the percent
    i16 effectsLibVolume;
    u8 musicOn;
    u8 soundOn;
    u8 reserved[30];
};
#pragma pack(pop)
static_assert(sizeof(SettingsRecord) == 40);
extern SettingsRecord gSettings;
// Frees the loaded icon shapes, rebuilds the icon-name index and reads every icon's shape
// file from the data archive (a missing one leaves its slot empty), then gives the
// equipment its shape slots.
bool LoadIconShapes();
// Brings lost display surfaces back and rebuilds what was drawn on them; 0, or the code of
// the first surface that could not be restored.
i32 RestoreSurfaces();
// Logs the text, shuts down through endgame and ends the program with exit code 1.
[[noreturn]] void ExitError(const char* text);

// ---- Draw functions of the screens, by game mode (RedrawScreen) ----
bool DrawStartScreen();           // 1 (screens/Start)
bool DrawInfoScreen();            // 2 (screens/Start)
bool DrawPurchaseScreen();        // 5, 6, 7 (screens/Purchase)
bool DrawLoadSaveScreen();        // 8, 9, 10 (screens/LoadSave)
bool DrawGameMenu();              // 11, over the screen under it (screens/LoadSave)
bool DrawTurnPanel();             // 13 (screens/InfoPanels)
bool DrawResultPanel();           // 14 (screens/InfoPanels)
bool DrawDossierScreen();         // 16 (screens/Inspect)
bool DrawHighScoreScreen();       // 17 (screens/HighScore)
bool DrawMPlayScreen();           // 18 (net/Mplay)
bool DrawInspectScreen();         // 19 (screens/Inspect)
bool DrawScenarioSelectScreen();  // 20, 21 (screens/Select)
bool DrawCampaignScreen();        // 22 (screens/Select)
bool DrawLoadMapScreen();         // 23 (editors/Editmap)
bool DrawRosterScreen();          // 24 (screens/Deploy)
bool DrawUnitPanel();             // 30 (screens/UnitPanel)
bool DrawNewEquipmentScreen();    // 31 (screens/NewEquip)
bool DrawScenarioSettings();      // 33 (editors/ScenarioSettings)
bool DrawPrestigeScreen();        // 34 (editors/HexData)
bool DrawUnitEdit();              // 35 (editors/Editunit)
bool DrawHexEditScreen();         // 36 (editors/HexData)
bool DrawEditMenuTitle();         // 38 (editors/EditMenu)
bool DrawMapEditor();             // 39 (editors/Editmap)
bool DrawScenarioEditor();        // 41 (editors/Editor)
// The map screens and every mode without a draw function of its own: the map view (blitted
// again only when due) or the strategic overview, then the map objects (screens/MapScreen).
bool DrawMainScreen();

// ---- Enter functions of the screens, by game mode (SetGameMode) ----
void EnterStartScreen();           // 1 (screens/Start)
void EnterInfoScreen();            // 2 (screens/Start)
void EnterMainScreen();            // 3, 4, 15, 32 and modes outside the table (screens/MapScreen)
void EnterPurchaseScreen();        // 5, 6, 7 (screens/Purchase)
void EnterLoadSaveScreen();        // 8, 9, 10 (screens/LoadSave)
void EnterGameMenu();              // 11 (screens/LoadSave)
void EnterTurnPanel();             // 13 (screens/InfoPanels)
void EnterResultPanel();           // 14 (screens/InfoPanels)
void EnterDossierScreen();         // 16 (screens/Inspect)
void EnterHighScoreScreen();       // 17 (screens/HighScore)
void EnterMPlayScreen();           // 18 (net/Mplay)
void EnterInspectScreen();         // 19 (screens/Inspect)
void EnterScenarioSelectScreen();  // 20, 21 (screens/Select)
void EnterCampaignScreen();        // 22 (screens/Select)
void EnterLoadMapScreen();         // 23 (editors/Editmap)
void EnterRosterScreen();          // 24 (screens/Deploy)
void EnterDeployMode(i16 player);  // 25, 37, 40 (screens/Deploy)
void EnterUnitPanel();             // 30 (screens/UnitPanel)
void EnterNewEquipmentMode();      // 31 (screens/NewEquip)
void EnterScenarioSettings();      // 33 (editors/ScenarioSettings)
void EnterPrestigeScreen();        // 34 (editors/HexData)
void EnterUnitEdit();              // 35 (editors/Editunit)
void EnterHexEditScreen();         // 36 (editors/HexData)
void EnterEditMenu();              // 38 (editors/EditMenu)
void EnterMapEditor();             // 39 (editors/Editmap)
void EnterScenarioEditor();        // 41 (editors/Editor)
// 42: plays the introduction and lands on the start screen (screens/Start).
void PlayIntroMovie();

// ---- What the keys do on the screens (HandleAcceleratorCommand) ----
// Start and information screens (screens/Start): the start menu's button gActiveButton, and
// back from the information screen.
void StartScreenClick();
void InfoScreenOk();
// Ctrl+E on the start and hex-data screens: the edit mode with the loaded map, or the first
// demo map when none is loaded; false when it cannot be entered (editors/EditMenu).
bool EnterEditModeByKey();
// The command bar's button gActiveButton (screens/MapScreen).
void MainButtonHandler();
// The command bar's enable tests (screens/MapScreen).
bool CanUndoMove();
bool IsMultiplayerGame();
// The unit panel's tests for mount, embark, resupply and reinforce (screens/MapScreen).
bool InspectButtonTest1(Unit* unit);
bool InspectButtonTest2(Unit* unit);
bool InspectButtonTest3(Unit* unit);
bool InspectButtonTest4(Unit* unit);
// The main map's switches and the finished game (screens/Panels).
void ToggleSoundEffects();
void ToggleMusic();
void ToggleFullMap();
void LeaveFinishedGame();
// Purchase screen done (screens/Purchase).
void PurchaseDone();
// Load/save screen and game menu (screens/LoadSave); the mode the load/save screen goes back
// to; a save of the running game under the fixed name.
extern i32 gLoadSaveReturnMode;
void SaveListCancel();
void SaveListScrollUp();
void SaveListScrollDown();
void GameMenuBack();
bool QuickSave();
// Turn-start and result panels, unit panel (screens/InfoPanels, screens/UnitPanel).
void AfterInfoPanel();
void CloseUnitPanel();
// Dossier and inspect screens (screens/Inspect); the unit the inspect screen shows.
extern Unit* gInspectUnitPtr;
void DossierDone();
void InspectDone();
// High scores done (screens/HighScore).
void HighScoreDone();
// The network set-up screen's start button (net/Mplay).
void MPlayStartGameClick();
// Scenario and campaign selection (screens/Select).
void ScenarioSelectBack();
void ScenarioListScrollUp();
void ScenarioListScrollDown();
void CampaignScreenBack();
// Map file selection (editors/Editmap).
void LoadMapCancel();
void LoadMapScrollUp();
void LoadMapScrollDown();
// Roster and deployment panel (screens/Deploy); the active player's unit placed last, -1 none.
extern i16 gLastPlacedUnit;
void RosterDone();
void LeaveDeployMode();
// New-equipment screen done (screens/NewEquip).
void LeaveNewEquipment();

// ---- Main loop and shutdown (screens/Main, screens/Init) ----
// Pixels the map scrolls per pass at a screen edge and per arrow key.
extern u8 gEdgeScrollStep;
// The main loop's redraw test, with edge scrolling on the map screens.
bool NeedRedraw();
// The orderly shutdown (settings saved, helper thread stopped, display and sound released);
// ends the program. Nothing while the display is not up; line and file say who asked.
void endgame(i32 line, const char* file);

// ---- Editors ----
// Set while the scenario editor is open: purchases there cost nothing and are not sent
// (editors/ScenarioSettings).
extern u8 gScenarioSettingsMode;
// The hex-data screen's edit mode: 1 supply, 2 victory, 3 owner, 4 deploy; 5 while entering
// (editors/HexData).
extern i32 gHexEditMode;
