// Everything the rules ask of the screens: the panels, lists and screens a rule opens or
// refreshes, and the few screen states a rule reads. The screens define them; rules, the
// network and the sound front end reach the screens only through this header.
#pragma once
#include <atomic>

#include "base/Types.h"

struct PlaceListEntry;
struct Unit;

// ---- Turn-start, result and unit panels (screens/Panels) ----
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
void OpenUnitPanel(Unit* unit);

// ---- Main map screen (screens/MapScreen) ----
// Applies the command bar's enable rules and redraws its buttons.
void UpdateMainButtons();
// The command bar's click handler, by gActiveButton (keys fake clicks through it).
void MainButtonHandler();
// Forgets the last described hex so that the information is shown again.
void ResetHexInfo();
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

// ---- Main loop and window procedures (screens/Main) ----
// The pointer position of the last mouse move, in screen pixels.
extern i16 gMouseX;
extern i16 gMouseY;
// Button states kept by the window procedures.
extern u32 gLeftButtonDown;
extern u32 gRightButtonDown;
// Pixels the map scrolls per pass at a screen edge.
extern u8 gEdgeScrollStep;
// Raised by the helper thread, consumed by the main loop: the turn clock ran out, and an
// auto-repeat click is due.
extern std::atomic<u8> gTurnTimeUp;
extern std::atomic<u8> gButtonRepeat;
// The millisecond clock as read at the start of the main loop's pass.
extern u32 gNow;
// The redraw test of the main loop and of every local loop; at a screen edge of a map
// screen it scrolls the map.
bool NeedRedraw();

// ---- Start-up and shutdown (screens/Init) ----
// The settings file "kq2.int": volumes and the music and sound switches. Stored: packed.
#pragma pack(push, 1)
struct GameSettings {
    i16 musicVolume;     // percent 0..100
    i16 effectsVolume;   // percent 0..100
    i16 musicLibVolume;  // for the sound library 0..127, from the percent
    i16 effectsLibVolume;
    u8 musicOn;
    u8 soundOn;
    u8 reserved[30];
};
#pragma pack(pop)
static_assert(sizeof(GameSettings) == 40);
extern GameSettings gSettings;
// The orderly shutdown (settings saved, display and sound released); ends the program.
// Nothing while the display is not up.
void endgame(i32 line, const char* file);
// Frees the loaded icon shapes, rebuilds the icon-name index and reads every icon's shape
// file from the data archive (a missing one leaves its slot empty), then gives the
// equipment its shape slots.
bool LoadIconShapes();
// Brings lost display surfaces back and rebuilds what was drawn on them; 0, or the code of
// the first surface that could not be restored.
i32 RestoreSurfaces();
// Logs the text, shuts down through endgame and ends the program with exit code 1.
[[noreturn]] void ExitError(const char* text);

// ---- Enter functions of the screens, by game mode (SetGameMode) ----
void PlayIntroMovie();  // 42 (screens/Start)

// ---- Draw functions of the screens, by game mode (RedrawScreen) ----
bool DrawStartScreen();           // 1 (screens/Start)
bool DrawInfoScreen();            // 2 (screens/Start)
bool DrawPurchaseScreen();        // 5, 6, 7 (screens/Purchase)
bool DrawLoadSaveScreen();        // 8, 9, 10 (screens/LoadSave)
bool DrawGameMenu();              // 11, over the screen under it (screens/LoadSave)
bool DrawTurnPanel();             // 13 (screens/Panels)
bool DrawResultPanel();           // 14 (screens/Panels)
bool DrawDossierScreen();         // 16 (screens/Inspect)
bool DrawHighScoreScreen();       // 17 (screens/HighScore)
bool DrawMPlayScreen();           // 18 (net/Mplay)
bool DrawInspectScreen();         // 19 (screens/Inspect)
bool DrawScenarioSelectScreen();  // 20, 21 (screens/Select)
bool DrawCampaignScreen();        // 22 (screens/Select)
bool DrawLoadMapScreen();         // 23 (editors/Editor)
bool DrawRosterScreen();          // 24 (screens/Deploy)
bool DrawUnitPanel();             // 30 (screens/Panels)
bool DrawNewEquipmentScreen();    // 31 (screens/NewEquip)
bool DrawScenarioSettings();      // 33 (editors/Editor)
bool DrawPrestigeScreen();        // 34 (editors/Editor)
bool DrawUnitEdit();              // 35 (editors/Editor)
bool DrawHexEditScreen();         // 36 (editors/Editor)
bool DrawEditMenuTitle();         // 38 (editors/Editor)
bool DrawMapEditor();             // 39 (editors/Editor)
bool DrawScenarioEditor();        // 41 (editors/Editor)
// The map screens and every mode without a draw function of its own: the map view (blitted
// again only when due) or the strategic overview, then the map objects (screens/MapScreen).
bool DrawMainScreen();

// ---- Editors (editors/Editor) ----
// Set while the scenario editor is open: purchases there cost nothing and are not sent.
extern u8 gScenarioSettingsMode;
// The hex-data screen's edit mode: 1 supply, 2 victory, 3 owner, 4 deploy; 5 while entering.
extern i32 gHexEditMode;
