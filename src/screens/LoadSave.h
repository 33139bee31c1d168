// The load/save screen (modes 8, 9, 10) and the game menu (mode 11).
#pragma once
#include "ui/ScreenActions.h"  // DrawLoadSaveScreen, DrawGameMenu, gLoadSaveReturnMode, QuickSave
#include "base/Types.h"
#include "world/DataFiles.h"

struct HotspotRecord;

// The kinds of file the screen lists, by their extension.
enum : u8 {
    SAVE_KIND_GAME = 0,      // ".sav"
    SAVE_KIND_CAMPAIGN = 1,  // ".csv"
    SAVE_KIND_UNUSED = 2,    // ".msv", never listed
    SAVE_KIND_EMAIL = 3,     // ".eml"
    SAVE_KIND_REPLAY = 4,    // ".rpy", never listed
    SAVE_KIND_SCENARIO = 5,  // ".scn" of the user-scenario folder, while the scenario editor is open
    SAVE_KIND_COUNT = 6,
};
extern const char kSaveFileExtensions[SAVE_KIND_COUNT][10];

constexpr int kSaveListSize = 500;
constexpr int kSaveRows = 5;
// Two clicks on the same row or option closer than this act on it.
constexpr u32 kDoubleClickMs = 500;

extern HotspotRecord LoadSaveHotspots[];
extern HotspotRecord GameMenuHotspots[];

// The listed files: in save mode entry 0 is the new-save row (its name is an interface text,
// not owned by the list).
extern DirEntry gSaveList[kSaveListSize];
extern i16 gSaveListCount;
extern i16 gSaveListTop;
extern i16 gSaveSelection;
// 1 while the screen saves, 0 while it loads; the kind listed last.
extern u8 gSaveMode;
extern u8 gSaveFileType;
// The screen Cancel goes back to.
extern i32 gSaveCancelMode;
// Set while the description of a save is being typed.
extern u8 gDescriptionPrompt;
// The file written last: name and extension.
extern char gSaveFileName[100];
// The game menu's choice (0 quit, 1 load, 2 save, 3 end the program; -1 none).
extern i16 gGameMenuChoice;

void EnterLoadSaveScreen();
void EnterGameMenu();
// Lists the files of one kind (outside the table: kind 0); fresh or in save mode the list
// starts again, else the files are appended. The kind listed.
u8 ScanSaveFiles(u8 kind, i8 fresh);
// Frees the names and descriptions of the list.
void FreeSaveList();
// The name prompt, then (outside the scenario editor) the description prompt and the write.
bool SaveGameAs();

void SaveListSelect();
void SaveListScrollUp();
void SaveListScrollDown();
void SaveListTrackClick();
void SaveListDragThumb();
void SaveListOk();
void SaveListCancel();
void LoadSaveBackground(i16 record);
void DrawLoadSaveButton(i16 record);

void GameMenuSelect();
void GameMenuActivate();
void GameMenuBack();
void GameMenuBackground(i16 record);
void DrawGameMenuOption(i16 record);
