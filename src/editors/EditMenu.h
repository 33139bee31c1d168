// The edit mode (38), the hub of the built-in editors, and the small services every editor
// dialog uses: the Open and Save file dialogs of the five editor file types, the names file
// of an equipment file, the combo and list selection readers and the full-redraw request.
#pragma once
#include "base/Types.h"

// Editor file types; the type is also the filter shown first.
enum : i32 {
    FILE_TYPE_MAP = 1,
    FILE_TYPE_SCENARIO = 2,
    FILE_TYPE_EQUIPMENT = 3,
    FILE_TYPE_TEXT = 4,
    FILE_TYPE_CAMPAIGN = 5,
};
constexpr int kEditorPathSize = 260;

// Non-zero with the chosen file's full path in buffer; 0 when cancelled, the buffer empty.
// The dialog starts in the type's folder; a typed name is a plain name inside the folder.
i32 ShowOpenFileDialog(char buffer[kEditorPathSize], i32 type);
// As Open; the name may be new, and an existing file is replaced only when the person says so.
i32 ShowSaveFileDialog(char buffer[kEditorPathSize], i32 type);
// An equipment file's names file: the extension (after the last dot of the last path
// component) becomes ".txt"; a name without one gets ext appended. Works in place on a
// buffer of kEditorPathSize bytes; a name that would not fit is left as it is.
char* ForceTxtExtension(char* name, const char* ext);
// CB_GETCURSEL and LB_GETCURSEL of a control of the open dialog, -1 nothing chosen.
i32 GetComboSelection(u16 id);
i16 GetListSelection(u16 id);
// The whole screen, frame included, is drawn again on the next pass of the main loop.
void RequestFullRedraw();

// ---- The edit mode ----
struct HotspotRecord;
constexpr int kEditMenuRecords = 15;
extern HotspotRecord EditMenuHotspots[kEditMenuRecords + 1];
// Enter function of mode 38: fog of war off, the edit mode's table, the main map view.
void EnterEditMenu();
// Draw function of mode 38: the main screen, then "MAIN EDIT MODE" in text slot 1.
bool DrawEditMenuTitle();
// Click callback of records 1-6 and 14, by gActiveButton.
void EditMenuButtonClicked();
// Ctrl+E (EnterEditModeByKey) is declared with the other screen actions.
