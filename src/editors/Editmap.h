// The map editor (mode 39): terrain and roads painted straight onto the map view, the tile set
// the map is drawn with, and map files saved and loaded through the editors' file dialogs; it
// runs with a window procedure of its own. The map picker (mode 23): the map files of the
// scenario folder as a list, the chosen one becoming the scenario's map.
#pragma once
#include <cstdint>

#include "base/Types.h"
#include "ui/ScreenActions.h"  // the enter, draw and key functions of modes 23 and 39
#include "world/Map.h"

struct DialogTemplate;
struct HotspotRecord;

// ---- Map editor ----

// The terrain painted (0..17; its name is misc text t) and the brush: 0 terrain, 1 roads.
extern u16 gCurrentTerrain;
extern i32 gRoadMode;
// The hex the road brush touched last, 0xFFFF none; it outlives button releases, mode
// changes and map loads, so a new press next to it links to it.
extern u16 gPrevRoadX, gPrevRoadY;
// Terrain names are written on the map.
extern u8 gTerrainLabels;
// The tile set the tile-set dialog gave last.
extern i16 gChosenTileSet;
// Shift is held: the road brush erases.
extern u8 gShiftDown;
// The numbers the tile-set dialog offers.
constexpr int kTileSetCount = 32;
extern i16 gTileSetCount;
extern u16 gTileSetList[kTileSetCount];

// The editor's records: the map area, the command column and a catch-all never needed (the
// table ends after the exit button).
enum : i16 {
    MAPED_MAP = 0,
    MAPED_TERRAIN = 1,
    MAPED_SAVE = 2,
    MAPED_LOAD = 3,
    MAPED_TILE_SET = 4,
    MAPED_LABELS = 5,
    MAPED_CLEAR_ROADS = 6,
    MAPED_FILL = 7,
    MAPED_ROAD_MODE = 8,
    MAPED_UNUSED_FIRST = 9,
    MAPED_UNUSED_LAST = 13,
    MAPED_EXIT = 14,
    MAPED_COUNT = 15,
};
extern HotspotRecord MapEditorHotspots[MAPED_COUNT + 1];

// Edit-mode button 2: the map editor with the current terrain's hexes lit.
void EnterTerrainMode();
void EnterMapEditor();
bool DrawMapEditor();
int32_t MapEditorWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
// Back to the edit mode; a map with changes that are not saved asks first. False when the
// person chose to stay.
bool ExitMapEditor();

// The map as it was last loaded, saved or found when the editor opened differs from the map
// now.
bool MapHasUnsavedChanges();
// The map as it is now counts as saved.
void MarkMapSaved();

// Every hex of the current terrain in normal colours, every other one shaded.
void DrawTerrainHighlights();
// A road line between the centres of two adjacent hexes on the map image; false for hexes
// that are not neighbours.
bool DrawRoadSegment(i16 x1, i16 y1, i16 x2, i16 y2);
// The map image rebuilt from its tiles (grid included) with every road drawn on it.
void DrawAllRoads();
// The hex's terrain and place in the top bar.
void ShowEditorHexInfo(i16 x, i16 y);
// The brush at the pointer: the hex under it gets the current terrain, or the road brush
// links it to (or, with Shift, cuts it from) the hex it touched before.
void PaintAtPointer();

// Dialog 117 (a button per terrain, OK, Cancel) and dialog 119 (combo 1064 of the tile sets).
extern const DialogTemplate kSelectTerrainDialog;
extern const DialogTemplate kTileSetDialog;

// The save and load buttons: the file dialogs for map files, then the map file functions.
void SaveMapFile();
void LoadMapByDialog();

// ---- Map picker (mode 23) ----

constexpr int kLoadMapRows = 17;
enum : i16 {
    LMAP_ROW0 = 0,
    LMAP_UP = 17,
    LMAP_DOWN = 18,
    LMAP_THUMB = 19,
    LMAP_TRACK = 20,
    LMAP_CANCEL = 21,
    LMAP_OK = 22,
    LMAP_SCREEN = 23,
    LMAP_COUNT = 24,
};
extern HotspotRecord LoadMapHotspots[LMAP_COUNT + 1];
// The first row shown (kept between visits), the entry chosen (-1 none) and the files listed.
extern i16 gLoadMapTop;
extern i16 gLoadMapSelection;
extern i16 gLoadMapCount;

void EnterLoadMapScreen();
bool DrawLoadMapScreen();
void LoadMapListClick();
void LoadMapScrollUp();
void LoadMapScrollDown();
void LoadMapCancel();
void LoadMapOk();
// Lists the map files of the scenario folder into the scenario list's file names, sorted.
void BuildMapFileList();
// Frees every text of the scenario list, which the picker shares.
void FreeMapFileList();
