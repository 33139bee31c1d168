// Everything the rules ask of the screens: the panels, lists and screens a rule opens or
// refreshes, and the few screen states a rule reads. The screens define them; rules, the
// network and the sound front end reach the screens only through this header.
#pragma once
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

// ---- Start-up (screens/Init) ----
// Frees the loaded icon shapes and rebuilds the icon-name index and the equipment's shape
// slots from the equipment table.
bool LoadIconShapes();

// ---- Editors (editors/Editor) ----
// Set while the scenario editor is open: purchases there cost nothing and are not sent.
extern u8 gScenarioSettingsMode;
