// The editors' shared state, and the scenario editor: its map screen (mode 41) with the hex
// setters, the one-record clipboard and the label overlay, the "Set Hex Data" dialog, the
// scenario description dialog (loading, saving and clearing scenarios) and the "Prestige"
// dialog. Everything edits gScenario and the scenario texts directly.
#pragma once
#include "ui/ScreenActions.h"  // gScenarioSettingsMode
#include "ui/Hotspot.h"
#include "world/Scenario.h"

#include <cstddef>
#include <cstdint>

// ---- The scenario editor's map screen (mode 41) ----

constexpr int kScenarioEditorRecords = 15;
extern HotspotRecord ScenarioEditorHotspots[kScenarioEditorRecords + 1];
enum : i16 {
    SCENED_MAP = 0,
    SCENED_DESCRIPTION = 1,
    SCENED_SAVE = 2,
    SCENED_LABELS = 3,
    SCENED_ARMY = 4,
    SCENED_PLACE_UNITS = 5,
    SCENED_CLEAR_VICTORY = 6,
    SCENED_CLEAR_HEX_DATA = 7,
    SCENED_EXIT = 14,
};

// The hex the Set Hex Data dialog edits.
struct EditHexPos {
    i16 row, col;
};
extern EditHexPos gEditHex;
// The last edited hex data: every hex setter writes its field here too, and once a Set Hex
// Data dialog was confirmed a left click on the map pastes it.
extern ScenarioHex gHexClipboard;
extern u8 gHexClipboardValid;
// A map was chosen in the description dialog: it is loaded when the dialog closes.
extern u8 gScenarioMapChosen;
// The hex-data labels are written on the map (the map editor's terrain labels share it).
extern u8 gMapLabels;

void EnterScenarioEditor();
bool DrawScenarioEditor();
// Shading of the scenario editor: every hex of the map shaded.
void DrawHexOutlines();

// Empties the scenario: the record zeroed, its texts freed, its units destroyed.
void ClearScenario();

// Hex setters (x column, y row); each writes the hex and the clipboard. Nothing outside the
// grid.
void SetHexVictory(i16 x, i16 y, u8 bits);  // bits 1, 2, 4 axis; 8, 16, 32 allied
void SetHexSupply(i16 x, i16 y, i16 player);
void ClearHexSupply(i16 x, i16 y, i16 player);
void SetHexDeploy(i16 x, i16 y, i16 player);
void ClearHexDeploy(i16 x, i16 y, i16 player);
void SetHexAirfield(i16 x, i16 y);
void ClearHexAirfield(i16 x, i16 y);
void SetHexOwner(i16 x, i16 y, u8 owner);  // player + 1, 0 nobody
// The flag shown on the hex, 0 none; a changed flag redraws the map (rebuilt when removed).
void SetHexNation(i16 x, i16 y, u8 nation);

// A hex name fits a line of the strings file: 1..255 printable characters.
bool IsHexNameText(const char* text);
const char* GetHexName(i16 x, i16 y);
// False, changing nothing, for a text that is not a hex name or when no text slot is free.
bool SetHexName(i16 x, i16 y, const char* text);
void ClearHexName(i16 x, i16 y);
// Any hex of the grid has the stored name value.
bool IsHexNameUsed(u16 value);

// A left click on the map: pastes the clipboard over the hex (a name reference is shared).
void PasteHexClipboard(i16 x, i16 y);
// Redraws the map image: rebuilt from its tiles, or only the unit sprites taken off; then the
// hex markers and the objects.
void RedrawScenarioMap(bool rebuild);

// The labels: a deploy hex's players from 0 (" 0 2"), a hex's data from 1 ("p1 s1  axis").
void FormatDeployLabel(i16 x, i16 y, char* out, size_t size);
void FormatHexDataLabel(i16 x, i16 y, char* out, size_t size);
// Writes one hex's data label on the map image when the overlay is on.
void DrawHexDataLabel(i16 x, i16 y);
// The overlay on (deploy labels) or off (the map image rebuilt).
void ShowScenarioLabels(bool on);

void ClearVictoryHexes();
void ClearAllHexData();
// Applies every taking-part player's side and stance, then back to the edit mode.
void ApplyScenarioPlayers();

// ---- Unsaved changes ----
// The edited scenario (record, texts, units) differs from what was last loaded, saved or
// cleared.
bool ScenarioHasUnsavedChanges();
// What is edited now counts as saved.
void MarkScenarioSaved();

// ---- Set Hex Data (dialog 120) ----
struct HexDataForm {
    char name[256];  // as typed
    i32 nation;      // 0 none, 1..26
    i32 owner;       // player + 1, 0 nobody
    bool supply[4];
    bool deploy[4];
    bool airfield;
    u8 victory;  // bits 1, 2, 4 axis; 8, 16, 32 allied
};
void ReadHexDataForm(i16 x, i16 y, HexDataForm* form);
// Why the form cannot be applied, or null: then it is applied (name, nation, victory, supply,
// deploy, owner, airfield) and the clipboard becomes valid. Nothing changes when refused.
const char* ApplyHexDataForm(i16 x, i16 y, const HexDataForm& form);
// The dialog for gEditHex; afterwards the hex's label and a full redraw.
void DoSetHexDataDialog();

// ---- Scenario description (dialog 114) and Prestige (dialog 124) ----
// The dialog's fields as its controls give them: selections (-1 none) and numbers as typed.
struct ScenarioForm {
    char description[501];
    char mapName[64];
    char descName[64];
    i32 sky, latitude, ground;
    i32 day, month, year;
    i32 turnLimit[3], victoryCount[3], turnsPerDay;
    bool dontShow;
    i32 country[4][kScenarioCountries];
    bool allied[4];
    i32 stance[4];
    i32 airTransMax[4], seaTransMax[4], aiArrival[4], aiBucket[4];
};
void ReadScenarioForm(ScenarioForm* form);
// Takes every field that holds a usable value; the names of those refused (", " between them)
// go to refused, empty when all were taken. False when something was refused.
bool ApplyScenarioForm(const ScenarioForm& form, char* refused, size_t size);
// The buttons of the description dialog without the dialog: false when nothing was done.
bool LoadScenarioForEditing(const char* path);
bool SaveEditedScenario(char* path);
void DoScenarioDialog();
// prestigePerTurn of a player from 30 typed numbers; false (nothing changed) for any that is
// not a 16-bit number.
bool ApplyPrestigeValues(i16 player, const i32 values[kPrestigeTurns]);
void DoPrestigeDialog(i16 player);
// The save button of the map screen: the Save dialog for scenarios, then the save.
bool SaveScenarioByDialog();
