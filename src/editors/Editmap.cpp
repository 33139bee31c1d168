/*
 * Runs two screens that work on the shared map in gGameMap: an editor that paints terrain and
 * roads, and a scrolling list from which a scenario takes its map file. Window messages update the
 * mouse and key flags and go through scanbuttons to the callbacks in the active hotspot table.
 * Editor callbacks change the hex data, draw the result into the map image and ask for a redraw,
 * which DrawMapEditor then copies to the page. Unsaved work is found by comparing gGameMap with a
 * snapshot, so each successful load or save must renew that snapshot.
 */
#include "editors/Editmap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <strings.h>
#include <vector>

#include "base/Debug.h"
#include "base/Memory.h"
#include "drawlib/Gfx.h"
#include "editors/EditMenu.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "screens/MapScreen.h"
#include "screens/Panels.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/DataFiles.h"
#include "world/Hex.h"
#include "world/Loadmap.h"
#include "world/Scenario.h"
#include "world/Strings.h"

// The terrain the brush lays down. It also decides which hexes are highlighted and which labels
// get the brighter colour, so a change here calls for both to be drawn again.
u16 gCurrentTerrain = 0;
i32 gRoadMode = 0;
// The last hex the road brush touched, with 0xFFFF meaning none yet. A road needs two hexes, so
// PaintRoad joins this one to the next.
u16 gPrevRoadX = 0xFFFF, gPrevRoadY = 0xFFFF;
u8 gTerrainLabels = 0;
i16 gChosenTileSet = 0;
u8 gShiftDown = 0;
i16 gTileSetCount = 0;
u16 gTileSetList[kTileSetCount] = {};

i16 gLoadMapTop = 0;
// An index into gScenarioList, not a row on the screen, so it keeps naming the same map while the
// list scrolls. -1 means nothing is chosen.
i16 gLoadMapSelection = -1;
i16 gLoadMapCount = 0;

namespace {

// Interface texts of the two screens.
enum : i16 {
    TEXT_BACK = 105,
    TEXT_MAP_NAME_TOO_LONG = 106,
    TEXT_SELECT_TERRAIN = 121,
    TEXT_SAVE_MAP = 122,
    TEXT_LOAD_MAP = 123,
    TEXT_CHOOSE_MAP = 124,
    TEXT_TERRAIN_LABELS = 125,
    TEXT_TERRAIN_OR_ROAD = 126,
    TEXT_FILL_MAP = 127,
    TEXT_CLEAR_ROADS = 128,
    TEXT_BACK_TO_EDIT_MODE = 129,
    TEXT_UNSAVED_MAP = 130,
    TEXT_CLOSE = 416,
};

// Text slots: the top bar's title, hex line and current terrain; the picker's help line.
enum : i16 { SLOT_TITLE = 1, SLOT_HEX_INFO = 2, SLOT_TERRAIN = 3, SLOT_PICKER_HELP = 205 };

constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;
constexpr u8 kCurrentLabelColour = 109;
constexpr u8 kOtherLabelColour = 122;
constexpr u8 kRoadColour = 122;
constexpr u8 kSelectedColour = 109;

// The map view fills the frame: the editor has no side or chat panel.
constexpr i16 kViewLeft = 40, kViewTop = 35, kViewRight = 599, kViewBottom = 438;

// The column's pictures ("editbutn.shp"): what each button does, so that the map screen's
// unit pictograms never stand for editor commands; the places it leaves unused are blank.
enum : i16 {
    kShapeSelectTerrain = 315,
    kShapeSave = 316,
    kShapeLoad = 317,
    kShapeTileSet = 318,
    kShapeLabels = 319,
    kShapeClearRoads = 320,
    kShapeFill = 321,
    kShapeRoadMode = 322,
    kShapeBack = 323,
    kShapeBlank = 324,
};

constexpr u16 kNoHex = 0xFFFF;
constexpr u16 kButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kUnusedButton = HS_GREYED | HS_VISIBLE | HS_PRE_DRAW;

// The picker's list, its scroll track and its background (frame 1 of "editscen.shp").
constexpr i16 kPickerTrackTop = 62, kPickerTrackBottom = 405;
constexpr i32 kPickerBackground = 1;
constexpr u16 kRowFlags = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW | HS_CUSTOM_DRAW;
constexpr u16 kPickerButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kRepeatButton = kPickerButton | HS_FIRE_ON_PRESS;

// The map as last loaded, saved or found on entering, to tell whether changes would be lost.
GameMap gMapAsSaved;

// ---- Small helpers ----

const char* GuiText(i16 id) {
    // A missing text becomes an empty string, so callers can pass the result straight to a %s
    // format.
    const char* t = GetString(STR_GUI, id);
    return t ? t : "";
}

const char* TerrainName(u16 terrain) {
    const char* t = GetString(STR_MISC, terrain);
    return t ? t : "";
}

// The direction 0..7 from the first hex to an adjacent second one; false when they are not
// neighbours.
bool NeighbourDirection(i16 x1, i16 y1, i16 x2, i16 y2, u8* direction) {
    for (u8 d : kHexDirections) {
        // HexNeighbour steps the coordinates in place, so each direction has to start from a fresh
        // copy of the first hex. The result is written on a match alone; a false return leaves the
        // caller's direction as it was.
        u16 nx = static_cast<u16>(x1), ny = static_cast<u16>(y1);
        if (HexNeighbour(d, &nx, &ny) && nx == x2 && ny == y2) {
            *direction = d;
            return true;
        }
    }
    return false;
}

// A terrain name written centred on the hex, a little above its centre, into the map image.
void DrawTerrainLabel(i16 x, i16 y, u8 colour) {
    u16 cx = 0, cy = 0;
    HexToPixel(x, y, &cx, &cy);
    const char* name = TerrainName(TerrainAt(x, y));
    u16 w = 0, h = 0;
    GetTextExtent(name, &w, &h);
    SetTextColor(colour);
    // Half the text size is taken off the centre, and three more pixels lift the name. A 40 by 10
    // text on a hex centred at (200,100) starts at (180,92).
    DrawTextAt(cx - w / 2, cy - 3 - h / 2, &gMapBuffer, "%s", name);
    SetTextColor(kTextColour);
    MapImageChanged();
}

void DrawAllTerrainLabels() {
    for (i16 y = 0; y < MapHeight(); ++y)
        for (i16 x = 0; x < MapWidth(); ++x)
            DrawTerrainLabel(x, y,
                             TerrainAt(x, y) == gCurrentTerrain ? kCurrentLabelColour : kOtherLabelColour);
}

// The map image from its tiles again, with the grid when it is shown.
void RebuildMapImage() {
    // Loading puts fresh tile pictures in the image, so names and road lines drawn into it earlier
    // are gone afterwards. Callers that still want them have to draw them again. A negative
    // gCurrentMap falls back on the number stored in the map itself.
    LoadMapImage(gCurrentMap >= 0 ? gCurrentMap : gGameMap.mapNumber);
    if (gHexGrid) DrawHexGrid(false);
}

// Labels on: every hex named. Labels off: the names are taken away by building the picture
// again, and the highlights come back.
void ApplyTerrainLabels() {
    if (gTerrainLabels) {
        DrawAllTerrainLabels();
        return;
    }
    RebuildMapImage();
    DrawTerrainHighlights();
}

// The top bar: the hex line across it, the mode at its left and the terrain at its right.
char gEditorHexLine[kHexLineSize] = {};

void DrawEditorTitles() {
    if (gRoadMode) {
        DrawTextSlot(SLOT_TITLE, kShadowColour, kTextColour, "MAP EDIT ROAD");
        // The terrain text of the other mode would otherwise stay at the right of the bar.
        ClearTextSlot(SLOT_TERRAIN);
    } else {
        DrawTextSlot(SLOT_TITLE, kShadowColour, kTextColour, "MAP EDIT TERRAIN");
        DrawTextSlot(SLOT_TERRAIN, kShadowColour, kTextColour, "Current Terrain = %s",
                     TerrainName(gCurrentTerrain));
    }
}

// The hex line's slot spans the whole bar: the two titles go back over its ends.
void DrawEditorStatus() {
    // An empty line stands for no hex to report; the mouse move handler empties it when the
    // pointer leaves a button for a place without a record.
    if (gEditorHexLine[0])
        DrawTextSlot(SLOT_HEX_INFO, kShadowColour, kTextColour, "%s", gEditorHexLine);
    else
        ClearTextSlot(SLOT_HEX_INFO);
    DrawEditorTitles();
}

void RequestRedraw() { gNeedRedraw = 1; }

// ---- The brushes ----

void PaintTerrain(i16 x, i16 y) {
    // Rows come first in the array, and nothing here checks the range: PaintAtPointer has already
    // refused positions off the map.
    MapHex& hex = gGameMap.hexes[y][x];
    if (gTerrainLabels) {
        if (hex.terrain != gCurrentTerrain) {
            // The old name would show through the new one: the picture is built again with
            // every name on it.
            hex.terrain = gCurrentTerrain;
            // The new terrain must be stored before these calls, because the highlight and label
            // passes look at the map's terrain again. A hex that already has the current terrain
            // skips this costly rebuild, which matters when a drag sends many moves over the same
            // hex.
            RebuildMapImage();
            DrawTerrainHighlights();
            DrawAllTerrainLabels();
            InvalidateScreen();
        }
    } else {
        // Without labels it is enough to shade this one hex: after the stroke it matches the
        // current terrain, and 1 is the shade DrawTerrainHighlights gives to matching hexes.
        ShadeHex(x, y, 1);
    }
    hex.terrain = gCurrentTerrain;
    RequestRedraw();
    ShowEditorHexInfo(x, y);
}

void PaintRoad(i16 x, i16 y) {
    // The first hex of a road is just remembered. Later moves join it to its neighbour, while
    // moves inside the same hex find no direction and change no road.
    if (gPrevRoadX != kNoHex) {
        const i16 px = static_cast<i16>(gPrevRoadX), py = static_cast<i16>(gPrevRoadY);
        u8 d = 0;
        // A previous hex of another, smaller map is no neighbour of anything on this one.
        if (OnMap(px, py) && NeighbourDirection(px, py, x, y, &d)) {
            // Each hex keeps its roads as one bit per direction, and a road is stored at both
            // ends. Direction 1 sets bit value 2 here and, four steps round the circle, direction
            // 5 with value 32 in the other hex. For direction 6 the far side wraps to (6 + 4) % 8
            // = 2, value 4. Change the two masks together, or the road would exist from one side
            // alone.
            const u8 towards = static_cast<u8>(1u << d);
            const u8 back = static_cast<u8>(1u << ((d + 4) % 8));
            // With Shift held the road is taken away. A line already drawn cannot be lifted out of
            // the image, so the picture is built again from the remaining bits; adding a road
            // needs just one more line.
            if (gShiftDown) {
                gGameMap.hexes[py][px].roads &= static_cast<u8>(~towards);
                gGameMap.hexes[y][x].roads &= static_cast<u8>(~back);
                DrawAllRoads();
            } else {
                DrawRoadSegment(px, py, x, y);
                gGameMap.hexes[py][px].roads |= towards;
                gGameMap.hexes[y][x].roads |= back;
            }
        }
    }
    // Remembered even when the hexes were not neighbours, so a jump starts a new road at the new
    // place. Releasing the button leaves the pair alone, and a later press next to it carries the
    // road on.
    gPrevRoadX = static_cast<u16>(x);
    gPrevRoadY = static_cast<u16>(y);
    RequestRedraw();
}

// Record 0 on a press and on every move over the map: the brush while the left button is
// held, else the hex information.
void MapAreaAction() {
    // The pointer may have come straight from a button, whose tooltip and hover state have to go
    // before the map reacts.
    HidePopupText();
    SetHoverButton(-1);
    if (gLeftButtonDown) {
        PaintAtPointer();
        return;
    }
    u16 x = 0, y = 0;
    if (ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), &x, &y) && OnMap(x, y))
        ShowEditorHexInfo(static_cast<i16>(x), static_cast<i16>(y));
}

// ---- The buttons ----

// ---- Dialog 117, "Select Terrain": a button per terrain, the current one named above them ----

enum : u16 { IDD_SELECT_TERRAIN = 117, IDC_TERRAIN_FIRST = 5000, IDC_CURRENT_TERRAIN = 5100 };

// Lays the terrain buttons out in three columns 106 pixels apart and rows 21 pixels apart. Terrain
// 7 falls in column 1, row 2, which gives x 116 to 216, y 70 to 86 and control id 5007.
// SelectTerrainProc takes the terrain number back out of the id, so the ids must stay consecutive.
#define TERRAIN_BUTTON(t, name)                                                                            \
    {                                                                                                      \
        static_cast<u16>(IDC_TERRAIN_FIRST + (t)), DialogControlKind::Button,                              \
            static_cast<i16>(10 + 106 * ((t) % 3)), static_cast<i16>(28 + 21 * ((t) / 3)),                 \
            static_cast<i16>(110 + 106 * ((t) % 3)), static_cast<i16>(44 + 21 * ((t) / 3)), name, -1, 0, 0 \
    }

const DialogControl kSelectTerrainControls[] = {
    {IDC_CURRENT_TERRAIN, DialogControlKind::Static, 10, 8, 320, 18, "", -1, 0, 0},
    TERRAIN_BUTTON(0, "Clear"),
    TERRAIN_BUTTON(1, "City"),
    TERRAIN_BUTTON(2, "Airfield"),
    TERRAIN_BUTTON(3, "Forest"),
    TERRAIN_BUTTON(4, "Bocage"),
    TERRAIN_BUTTON(5, "Hill"),
    TERRAIN_BUTTON(6, "Mountain"),
    TERRAIN_BUTTON(7, "Sand"),
    TERRAIN_BUTTON(8, "Swamp"),
    TERRAIN_BUTTON(9, "Ocean"),
    TERRAIN_BUTTON(10, "River Ford"),
    TERRAIN_BUTTON(11, "Fortification"),
    TERRAIN_BUTTON(12, "Port"),
    TERRAIN_BUTTON(13, "Stream"),
    TERRAIN_BUTTON(14, "Escarpment"),
    TERRAIN_BUTTON(15, "River"),
    TERRAIN_BUTTON(16, "Rough"),
    TERRAIN_BUTTON(17, "Future Use"),
    {IDOK, DialogControlKind::DefaultButton, 160, 162, 230, 178, "OK", -1, 0, 0},
    {IDCANCEL, DialogControlKind::CancelButton, 250, 162, 320, 178, "Cancel", -1, 0, 0},
};
#undef TERRAIN_BUTTON

void ShowTerrainInDialog() {
    char text[64];
    std::snprintf(text, sizeof text, "Current terrain: %s", TerrainName(gCurrentTerrain));
    SetDlgItemText(IDC_CURRENT_TERRAIN, text);
}

// Handles the messages of the terrain dialog; true means the message was dealt with. Button 5003
// sets terrain 3 in gCurrentTerrain at once, and the line above the buttons is refreshed to match.
bool SelectTerrainProc(uint32_t msg, uint32_t wParam, int32_t /*lParam*/) {
    if (msg == WM_INITDIALOG) {
        ShowTerrainInDialog();
        return true;
    }
    if (msg != WM_COMMAND) return false;
    const u16 id = DialogLow(wParam);
    if (id >= IDC_TERRAIN_FIRST && id < IDC_TERRAIN_FIRST + kNumTerrains) {
        // A terrain button chooses and leaves the dialog open for another look.
        gCurrentTerrain = static_cast<u16>(id - IDC_TERRAIN_FIRST);
        ShowTerrainInDialog();
        return true;
    }
    // Both buttons just close the dialog. The terrain was set when its button was pressed, so
    // Cancel does not bring back an earlier one.
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(id);
        return true;
    }
    return false;
}

}  // namespace

const DialogTemplate kSelectTerrainDialog = {IDD_SELECT_TERRAIN,
                                             "Select Terrain",
                                             330,
                                             184,
                                             kSelectTerrainControls,
                                             static_cast<u16>(std::size(kSelectTerrainControls))};

namespace {

void RunSelectTerrainDialog() { DialogBox(&kSelectTerrainDialog, SelectTerrainProc); }

// ---- Dialog 119: the tile set the map is drawn with ----

enum : u16 { IDD_TILE_SET = 119, IDC_TILE_SET = 1064, IDC_TILE_SET_LABEL = 1065 };

const DialogControl kTileSetControls[] = {
    {IDC_TILE_SET_LABEL, DialogControlKind::Static, 10, 12, 90, 22, "Map pictures:", -1, 0, 0},
    {IDC_TILE_SET, DialogControlKind::Combo, 95, 10, 200, 24, "", -1, 0, 0},
    {IDOK, DialogControlKind::DefaultButton, 50, 44, 120, 60, "OK", -1, 0, 0},
    {IDCANCEL, DialogControlKind::CancelButton, 130, 44, 200, 60, "Cancel", -1, 0, 0},
};

// Carries the choice from TileSetProc out to RunTileSetDialog, with -1 for no choice.
i16 gTileSetChoice = -1;

bool TileSetProc(uint32_t msg, uint32_t wParam, int32_t /*lParam*/) {
    if (msg == WM_INITDIALOG) {
        char line[16];
        // The chosen line number is later used as an index into gTileSetList, so the combo box
        // must keep its lines in this order.
        for (i16 i = 0; i < gTileSetCount; ++i) {
            std::snprintf(line, sizeof line, "map %d", gTileSetList[i]);
            SendDlgItemMessage(IDC_TILE_SET, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(line));
        }
        // The set the map is drawn with is the one offered.
        const i16 current = gCurrentMap >= 0 && gCurrentMap < gTileSetCount ? gCurrentMap : 0;
        SendDlgItemMessage(IDC_TILE_SET, CB_SETCURSEL, static_cast<uint32_t>(current), 0);
        return true;
    }
    if (msg != WM_COMMAND) return false;
    const u16 id = DialogLow(wParam);
    if (id == IDOK) {
        const i32 line = SendDlgItemMessage(IDC_TILE_SET, CB_GETCURSEL, 0, 0);
        // With no line selected the combo box answers with a negative value, which becomes -1, and
        // RunTileSetDialog then reports that nothing was chosen even though OK was pressed.
        gTileSetChoice = line >= 0 && line < gTileSetCount ? static_cast<i16>(gTileSetList[line]) : -1;
        EndDialog(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        // Cancel changes nothing.
        gTileSetChoice = -1;
        EndDialog(IDCANCEL);
        return true;
    }
    return false;
}

}  // namespace

const DialogTemplate kTileSetDialog = {
    IDD_TILE_SET, "Choose Map", 210, 62, kTileSetControls, static_cast<u16>(std::size(kTileSetControls))};

namespace {

bool RunTileSetDialog(i16* chosen) {
    // Cleared before the dialog opens, so that a choice from an earlier run cannot be mistaken for
    // a new one.
    gTileSetChoice = -1;
    DialogBox(&kTileSetDialog, TileSetProc);
    *chosen = gTileSetChoice;
    return gTileSetChoice >= 0;
}
// The editors' file dialog for map files: Save takes new names and asks before it replaces
// a file; a typed name stays a plain name inside the folder shown.
i32 MapFileDialog(bool save, char buffer[kEditorPathSize]) {
    return save ? ShowSaveFileDialog(buffer, FILE_TYPE_MAP) : ShowOpenFileDialog(buffer, FILE_TYPE_MAP);
}

// The dialogs are drawn in the game's frame with the game's cursor: no system page or cursor
// comes up around them.
void SelectTerrainClick() {
    RunSelectTerrainDialog();
    // Another terrain means other hexes to highlight, and the label colours depend on it too. Both
    // are refreshed after Cancel as well, since the terrain may have changed by then.
    DrawTerrainHighlights();
    if (gTerrainLabels) DrawAllTerrainLabels();
    InvalidateScreen();
    // Buttons act on the press, so gLeftButtonDown is still set when the dialog opens and the
    // release may go to the dialog. A flag left set would make the next move over the map paint.
    ClearMouseButtons();
}

void TileSetClick() {
    gTileSetCount = kTileSetCount;
    for (i16 i = 0; i < kTileSetCount; ++i) gTileSetList[i] = static_cast<u16>(i);
    i16 chosen = gCurrentMap;
    const bool ok = RunTileSetDialog(&chosen);
    if (ok && chosen >= 0 && chosen < kTileSetCount) {
        gChosenTileSet = chosen;
        // Kept from before the attempt, so that a failed load has a set to go back to.
        const i16 before = gCurrentMap;
        if (LoadMapImage(chosen)) {
            // The number is stored in the map only once its pictures have loaded. As part of
            // gGameMap it also counts as an unsaved change when it differs from the snapshot.
            gGameMap.mapNumber = chosen;
        } else {
            // Pictures that are missing leave the map drawn with the set it had.
            DebugLog("no pictures for map %d \n", chosen);
            LoadMapImage(before);
        }
        // The newly loaded pictures carry none of the overlays, so the grid, highlights, names and
        // roads that are switched on have to be put back.
        if (gHexGrid) DrawHexGrid(false);
        ResetHexShade();
        DrawTerrainHighlights();
        if (gTerrainLabels) DrawAllTerrainLabels();
        if (gRoadMode) DrawAllRoads();
    }
    InvalidateScreen();
    ClearMouseButtons();
}

void LabelsClick() {
    // The button's checked look and gTerrainLabels are separate and must flip together;
    // EnterMapEditor brings them into line again when the screen opens.
    ToggleButtonChecked(MAPED_LABELS);
    gTerrainLabels = gTerrainLabels ? 0 : 1;
    ApplyTerrainLabels();
    InvalidateScreen();
}

void ClearRoadsClick() {
    for (i16 y = 0; y < MapHeight(); ++y)
        for (i16 x = 0; x < MapWidth(); ++x) gGameMap.hexes[y][x].roads = 0;
    // With all road bits at zero this amounts to a fresh image without road lines, and it
    // invalidates the screen as well.
    DrawAllRoads();
}

void FillClick() {
    for (i16 y = 0; y < MapHeight(); ++y)
        for (i16 x = 0; x < MapWidth(); ++x) {
            gGameMap.hexes[y][x].terrain = gCurrentTerrain;
            // After a fill every hex has the current terrain, so all of them get the highlight.
            // Roads are left as they are.
            ShadeHex(x, y, 1);
        }
    if (gTerrainLabels) DrawAllTerrainLabels();
    InvalidateScreen();
}

void RoadModeClick() {
    ToggleButtonChecked(MAPED_ROAD_MODE);
    // gRoadMode decides which brush PaintAtPointer uses. Entering road mode draws all stored
    // roads; leaving it with labels off builds the image again without them. The road bits
    // themselves are untouched either way.
    if (gRoadMode) {
        gRoadMode = 0;
        ApplyTerrainLabels();
    } else {
        gRoadMode = 1;
        DrawAllRoads();
    }
    InvalidateScreen();
}

// One callback serves the whole button column and tells the buttons apart by gActiveButton, the
// record number. The order of MapEditorHotspots must therefore follow the MAPED_ values. The blank
// places fall through to the default and do nothing.
void MapEditorButtonClick() {
    switch (gActiveButton) {
    case MAPED_TERRAIN: SelectTerrainClick(); break;
    case MAPED_SAVE: SaveMapFile(); break;
    case MAPED_LOAD: LoadMapByDialog(); break;
    case MAPED_TILE_SET: TileSetClick(); break;
    case MAPED_LABELS: LabelsClick(); break;
    case MAPED_CLEAR_ROADS: ClearRoadsClick(); break;
    case MAPED_FILL: FillClick(); break;
    case MAPED_ROAD_MODE: RoadModeClick(); break;
    case MAPED_EXIT: ExitMapEditor(); break;
    default: break;
    }
}

// Asks before the map's unsaved changes would be lost; true to go on.
bool MayLoseMapChanges() {
    // An unchanged map raises no question, so callers can use this as a gate without testing
    // first.
    if (!MapHasUnsavedChanges()) return true;
    const bool goOn = AskYesNo(GuiText(TEXT_UNSAVED_MAP), 1) != 0;
    // The box is gone: the editor is drawn again under where it stood.
    InvalidateScreen();
    return goOn;
}

// The game's keys in the editor: Escape leaves as the exit button does, the quit key asks
// before unsaved changes go, every other command acts as on any screen.
void MapEditorCommand(u32 command) {
    // No check is needed before this call, because ExitMapEditor asks about unsaved changes
    // itself. The quit command has no such check on its way, so it gets one below, and a refusal
    // swallows the command.
    if (command == CMD_ESCAPE) {
        ExitMapEditor();
        return;
    }
    if (command == CMD_QUIT && !MayLoseMapChanges()) return;
    HandleAcceleratorCommand(command);
}

// Buttons are 22 pixels square in a column from x 610 to 632. The one at y 31 ends at 53 and the
// next starts at 61, leaving a gap of 8.
#define MAPED_BUTTON(flags, y, shape, text)                                                           \
    {                                                                                                 \
        flags, 610, y, 632, static_cast<i16>(y + 22), shape, text, 0, EraseButtonBackground, nullptr, \
            MapEditorButtonClick, nullptr, ShowButtonTooltip                                          \
    }

}  // namespace

// Records are addressed by their MAPED_ position, so a new button needs its place in both. Record
// 0 is the map area and uses the same callback for presses and moves, which is what lets a held
// button paint along a drag. The table is writable because the checked flags change at run time.
HotspotRecord MapEditorHotspots[MAPED_COUNT + 1] = {
    {HS_ENABLED, kViewLeft, kViewTop, kViewRight, kViewBottom, -1, -1, 0, nullptr, nullptr, MapAreaAction,
     nullptr, MapAreaAction},
    MAPED_BUTTON(kButton, 31, kShapeSelectTerrain, TEXT_SELECT_TERRAIN),
    MAPED_BUTTON(kButton, 61, kShapeSave, TEXT_SAVE_MAP),
    MAPED_BUTTON(kButton, 91, kShapeLoad, TEXT_LOAD_MAP),
    MAPED_BUTTON(kButton, 121, kShapeTileSet, TEXT_CHOOSE_MAP),
    MAPED_BUTTON(kButton, 151, kShapeLabels, TEXT_TERRAIN_LABELS),
    MAPED_BUTTON(kButton, 181, kShapeClearRoads, TEXT_CLEAR_ROADS),
    MAPED_BUTTON(kButton, 211, kShapeFill, TEXT_FILL_MAP),
    MAPED_BUTTON(kButton, 241, kShapeRoadMode, TEXT_TERRAIN_OR_ROAD),
    MAPED_BUTTON(kUnusedButton, 271, kShapeBlank, -1),
    MAPED_BUTTON(kUnusedButton, 301, kShapeBlank, -1),
    MAPED_BUTTON(kUnusedButton, 331, kShapeBlank, -1),
    MAPED_BUTTON(kUnusedButton, 361, kShapeBlank, -1),
    MAPED_BUTTON(kUnusedButton, 391, kShapeBlank, -1),
    MAPED_BUTTON(kButton, 421, kShapeBack, TEXT_BACK_TO_EDIT_MODE),
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
#undef MAPED_BUTTON

// ---- Map editor ----

bool MapHasUnsavedChanges() { return std::memcmp(&gMapAsSaved, &gGameMap, sizeof gGameMap) != 0; }

// Takes a full copy that MapHasUnsavedChanges compares with the live map. Since contents are
// compared and not edits counted, painting a hex and then painting its old terrain back leaves
// nothing to save.
void MarkMapSaved() { gMapAsSaved = gGameMap; }

void EnterTerrainMode() {
    // The snapshot is taken here and not in EnterMapEditor, so that entering the screen again does
    // not by itself make pending changes look saved.
    MarkMapSaved();
    SetGameMode(MODE_MAP_EDITOR, false);
    SetHexShadeCallback(DrawTerrainHighlights);
    InvalidateScreen(true);
}

void EnterMapEditor() {
    // Shift may have been released while another screen received the keys; a stale flag would make
    // the road brush erase.
    gShiftDown = 0;
    SetHotspotTable(MapEditorHotspots);
    // The buttons' looks follow the editor's state, which outlives the screen.
    auto check = [](i16 record, bool on) {
        if (on)
            MapEditorHotspots[record].flags |= HS_CHECKED;
        else
            MapEditorHotspots[record].flags &= ~HS_CHECKED;
    };
    check(MAPED_LABELS, gTerrainLabels != 0);
    check(MAPED_ROAD_MODE, gRoadMode != 0);
    SetMapViewRect(kViewLeft, kViewTop, kViewRight, kViewBottom, false);
    ClearMouseButtons();
    RestoreUnderAllObjects();
    // The editor opens with the grid on. It is drawn just when it was off, since otherwise the
    // image has it already.
    if (!gHexGrid) {
        gHexGrid = 1;
        DrawHexGrid(false);
    }
    DrawTerrainHighlights();
}

bool DrawMapEditor() {
    if (gRedrawFrame) {
        DrawScreenFrame();
        DrawEditorStatus();
        gRedrawFrame = 0;
    }
    // Each page remembers the scroll position it was last drawn at. After a scroll from 0 to 24
    // the first page is drawn and records 24, but another page still records 0, so it is drawn in
    // its turn even without a redraw request.
    if (gNeedRedraw || gPageScrollX[gFlipPage] != gScrollX || gPageScrollY[gFlipPage] != gScrollY) {
        BltMapView(gScrollX, gScrollY);
        gPageScrollX[gFlipPage] = gScrollX;
        gPageScrollY[gFlipPage] = gScrollY;
    }
    return true;
}

int32_t MapEditorWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    using namespace platform;
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam == VK_SHIFT) {
            gShiftDown = 1;
        } else if (wParam == VK_ESCAPE || wParam == VK_F12) {
            // Escape normally arrives as its command; without the key table it comes here.
            ExitMapEditor();
        } else if (wParam == VK_F11) {
            SaveScreenshotOfBackBuffer();
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SHIFT) gShiftDown = 0;
        return 0;
    case WM_SYSKEYUP: ScanHotKeys(msg, wParam); return 0;
    case WM_COMMAND: MapEditorCommand(wParam & 0xFFFF); return 0;
    case WM_MOUSEMOVE:
        gMouseX = MouseX(lParam);
        gMouseY = MouseY(lParam);
        // No record took the move while a button still counted as hovered, so the hex line and the
        // hover state are dropped. The hover test spares the bar a redraw on idle moves over the
        // frame.
        if (!scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY)) && gHoverButton != -1) {
            gEditorHexLine[0] = '\0';
            SetHoverButton(-1);
            DrawEditorStatus();
        }
        return 0;
    // A press acts at once: the brush paints while the button goes down.
    case WM_LBUTTONDOWN:
        // The flag must be set before the scan, because MapAreaAction reads it to choose between
        // painting and showing information. The position comes from the last mouse move, not from
        // this message.
        gLeftButtonDown = 1;
        scanbuttons(WM_LBUTTONUP, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        return 0;
    case WM_LBUTTONUP: gLeftButtonDown = 0; return 0;
    case WM_RBUTTONDOWN:
        gRightButtonDown = 1;
        scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        return 0;
    case WM_RBUTTONUP: gRightButtonDown = 0; return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(msg, wParam, lParam);
    }
}

// False means the user chose to stay, in which case neither the mode nor the map has changed.
bool ExitMapEditor() {
    if (!MayLoseMapChanges()) return false;
    SetGameMode(MODE_EDIT_MENU, true);
    return true;
}

// Goes over the whole map because hexes that no longer match must lose their shade too: 1 sets the
// highlight and 0 takes it off.
void DrawTerrainHighlights() {
    for (i16 y = 0; y < MapHeight(); ++y)
        for (i16 x = 0; x < MapWidth(); ++x) ShadeHex(x, y, TerrainAt(x, y) == gCurrentTerrain ? 1 : 0);
    RequestRedraw();
}

bool DrawRoadSegment(i16 x1, i16 y1, i16 x2, i16 y2) {
    // Anything but direct neighbours is refused, so no line can cut across other hexes. The line
    // is drawn from centre to centre in the map image alone; setting the road bits is left to the
    // caller.
    if (HexDistance(x1, y1, x2, y2) != 1) return false;
    u16 ax = 0, ay = 0, bx = 0, by = 0;
    HexToPixel(x1, y1, &ax, &ay);
    HexToPixel(x2, y2, &bx, &by);
    GfxLine(&gMapBuffer, ax, ay, bx, by, kGfxLineColour, kRoadColour);
    MapImageChanged();
    return true;
}

void DrawAllRoads() {
    // Starting from clean pictures is what makes removed roads disappear.
    RebuildMapImage();
    for (i16 y = 0; y < MapHeight(); ++y)
        for (i16 x = 0; x < MapWidth(); ++x) {
            const u8 roads = gGameMap.hexes[y][x].roads;
            for (u8 d : kHexDirections) {
                u16 nx = static_cast<u16>(x), ny = static_cast<u16>(y);
                // A bit counts only when there is a hex on that side, so a bit pointing over the
                // map's edge draws nothing. Roads stored at both ends are drawn twice along the
                // same line, which does not change the picture.
                if ((roads & (1u << d)) && HexNeighbour(d, &nx, &ny))
                    DrawRoadSegment(x, y, static_cast<i16>(nx), static_cast<i16>(ny));
            }
        }
    InvalidateScreen();
}

void ShowEditorHexInfo(i16 x, i16 y) {
    // The text is kept in gEditorHexLine and not just drawn, so DrawEditorStatus can show it again
    // after the frame is redrawn. A forest hex at column 4, row 7 reads " Forest (4,7)".
    std::snprintf(gEditorHexLine, sizeof gEditorHexLine, " %s (%d,%d)", TerrainName(TerrainAt(x, y)), x, y);
    DrawEditorStatus();
}

void PaintAtPointer() {
    u16 x = 0, y = 0;
    // This is the range check for both brushes, which index the hex array directly. A pointer
    // outside the map paints nothing.
    if (!ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), &x, &y) || !OnMap(x, y)) return;
    if (gRoadMode)
        PaintRoad(static_cast<i16>(x), static_cast<i16>(y));
    else
        PaintTerrain(static_cast<i16>(x), static_cast<i16>(y));
}

void SaveMapFile() {
    char path[kEditorPathSize];
    if (MapFileDialog(true, path) && path[0]) {
        if (SaveMapFileAs(path)) {
            // Renewed after a successful save only. If writing fails, the map still counts as
            // changed and leaving the editor will ask.
            MarkMapSaved();
        } else {
            DebugLog("could not save the map as %s \n", path);
        }
    }
    InvalidateScreen(true);
    ClearMouseButtons();
}

void LoadMapByDialog() {
    // Asked before the file dialog opens, since a successful load replaces the map being edited.
    if (!MayLoseMapChanges()) return;
    char path[kEditorPathSize];
    // The tests run from left to right: a cancelled dialog or an empty name stops before any load,
    // and a failed load skips the new snapshot.
    if (MapFileDialog(false, path) && path[0] && LoadMapFile(path, false)) {
        MarkMapSaved();
        DrawTerrainHighlights();
        if (gTerrainLabels) DrawAllTerrainLabels();
        if (gRoadMode) DrawAllRoads();
    }
    InvalidateScreen(true);
    ClearMouseButtons();
}

// ---- Map picker ----

namespace {

// Scroll bar values shared by placing the thumb, clicking the track and dragging. All three must
// be given this same pair to agree on where the thumb belongs.
i16 gPickerStep = 0, gPickerPositions = 0;

void PickerHover();

void DrawPickerBackground(i16 record) {
    if (!gHotspotTable || record < 0 || record >= gHotspotCount) return;
    const HotspotRecord& r = gHotspotTable[record];
    // Copies the record's rectangle out of the background picture, which wipes whatever the button
    // had drawn there.
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, kPickerBackground, &gEditScenShapes);
}

// The range is tested before the array is read, so a selection of -1 or an entry past the end is
// refused without touching the list.
bool ValidEntry(i32 index) { return index >= 0 && index < gLoadMapCount && gScenarioList[index].fileName; }

// A row's map name, without its extension, cut to the row.
void DrawPickerRow(i16 record) {
    if (record < LMAP_ROW0 || record >= LMAP_ROW0 + kLoadMapRows) return;
    // Turns a screen row into a list entry: with the top at 5, the fourth row (record LMAP_ROW0 +
    // 3) shows entry 8. Rows beyond the end of a short list stay blank.
    const i32 entry = gLoadMapTop + record - LMAP_ROW0;
    if (!ValidEntry(entry)) return;
    char name[kPathSize];
    std::snprintf(name, sizeof name, "%s", gScenarioList[entry].fileName);
    StripExtension(name);
    const HotspotRecord& r = LoadMapHotspots[record];
    // A window onto the main bitmap, so text positions count from its corner. For the row starting
    // at x 25 it runs from 69 to 321, leaving the left end of the row free.
    DrawBuffer row = {&gMainBitmap, static_cast<i16>(r.x1 + 44), r.y1, static_cast<i16>(r.x2 - 4), r.y2};
    SetTextColor(entry == gLoadMapSelection ? kSelectedColour : kTextColour);
    DrawTextAt(0, 8, &row, "%s", name);
    SetTextColor(kTextColour);
    AddDirtyRect(row.x1, row.y1, row.x2, row.y2);
}

void MarkPickerRows() {
    for (i16 n = 0; n < kLoadMapRows; ++n) {
        HotspotRecord& r = LoadMapHotspots[LMAP_ROW0 + n];
        // The mark follows the selected map and not the row. With entry 10 selected and the top at
        // 5, row 5 is checked; with the top at 11 no row is.
        if (gLoadMapTop + n == gLoadMapSelection && ValidEntry(gLoadMapSelection))
            r.flags |= HS_CHECKED;
        else
            r.flags &= ~HS_CHECKED;
    }
}

void RedrawPickerRows() {
    MarkPickerRows();
    // The flags are brought up to date in any case, but drawing waits until this table is active,
    // because RedrawButton is given record numbers that belong to it.
    if (gHotspotTable != LoadMapHotspots) return;
    for (i16 n = 0; n < kLoadMapRows; ++n) RedrawButton(static_cast<i16>(LMAP_ROW0 + n));
}

void ClampPickerTop() {
    // The last top position still fills the rows: 40 maps in 17 rows allow 0 to 23. With fewer
    // maps than rows the difference is negative, and max turns it into 0.
    const i32 most = std::max(0, gLoadMapCount - kLoadMapRows);
    gLoadMapTop = static_cast<i16>(std::clamp<i32>(gLoadMapTop, 0, most));
}

// The thumb where the top row puts it; the track is cleared under its old place first.
void PlacePickerThumb() {
    if (gHotspotTable != LoadMapHotspots) return;
    DrawShapeInBox(LoadMapHotspots[LMAP_TRACK].x1, kPickerTrackTop, LoadMapHotspots[LMAP_TRACK].x2,
                   kPickerTrackBottom, kPickerBackground, &gEditScenShapes);
    ScrollBarSetThumb(&gPickerStep, &gPickerPositions, gLoadMapCount, kLoadMapRows, kPickerTrackTop,
                      kPickerTrackBottom, LMAP_THUMB, gLoadMapTop, gLoadMapCount);
}

void PickerTrackClick() {
    gLoadMapTop = ScrollBarTrackClick(&gPickerStep, &gPickerPositions, gLoadMapCount, kLoadMapRows,
                                      kPickerTrackTop, kPickerTrackBottom, 0, LMAP_THUMB, 1);
    ClampPickerTop();
    RedrawButton(LMAP_THUMB);
    RedrawPickerRows();
}

void PickerDragThumb() {
    // This is a move callback, so it also runs with no button held, and then it acts as plain
    // hovering.
    if (!gLeftButtonDown) {
        PickerHover();
        return;
    }
    // The background goes back before the drag moves the thumb's record, while the record still
    // gives the old place.
    DrawPickerBackground(LMAP_THUMB);
    ScrollBarDragThumb(&gLoadMapTop, &gPickerStep, &gPickerPositions, gLoadMapCount, kLoadMapRows,
                       kPickerTrackTop, kPickerTrackBottom, LMAP_THUMB, 1);
    ClampPickerTop();
    RedrawButton(LMAP_THUMB);
    RedrawPickerRows();
}

void PickerHover() {
    // Moves within the same button return here, so the help line is redrawn only when the pointer
    // reaches another record. Records without a text clear the line.
    if (gActiveButton < 0 || gActiveButton >= gHotspotCount || gActiveButton == gHoverButton) return;
    const i16 id = LoadMapHotspots[gActiveButton].textId;
    if (id >= 0)
        DrawTextSlot(SLOT_PICKER_HELP, kShadowColour, kTextColour, "%s", GuiText(id));
    else
        ClearTextSlot(SLOT_PICKER_HELP);
    SetHoverButton(gActiveButton);
}

bool ByFileName(const ScenarioListEntry& a, const ScenarioListEntry& b) {
    // Ignores case, and treats a missing name as empty, so strcasecmp gets no null pointer.
    return strcasecmp(a.fileName ? a.fileName : "", b.fileName ? b.fileName : "") < 0;
}

// Rows follow each other every 23 pixels: row 0 covers y 38 to 61 and row 16 covers 406 to 429.
#define LMAP_ROW(n)                                                                                      \
    {                                                                                                    \
        kRowFlags, 25, 38 + 23 * (n), 325, 61 + 23 * (n), 197, TEXT_CHOOSE_MAP, 0, DrawPickerBackground, \
            DrawPickerRow, LoadMapListClick, nullptr, PickerHover                                        \
    }

}  // namespace

// The order must match the LMAP_ values, with the rows in one unbroken run from LMAP_ROW0, because
// the row code calculates record numbers from it.
HotspotRecord LoadMapHotspots[LMAP_COUNT + 1] = {
    LMAP_ROW(0),
    LMAP_ROW(1),
    LMAP_ROW(2),
    LMAP_ROW(3),
    LMAP_ROW(4),
    LMAP_ROW(5),
    LMAP_ROW(6),
    LMAP_ROW(7),
    LMAP_ROW(8),
    LMAP_ROW(9),
    LMAP_ROW(10),
    LMAP_ROW(11),
    LMAP_ROW(12),
    LMAP_ROW(13),
    LMAP_ROW(14),
    LMAP_ROW(15),
    LMAP_ROW(16),
    {kRepeatButton, 325, 38, 349, 62, 224, -1, 0, DrawPickerBackground, nullptr, LoadMapScrollUp, nullptr,
     PickerHover},
    {kRepeatButton, 325, 406, 349, 430, 225, -1, 0, DrawPickerBackground, nullptr, LoadMapScrollDown, nullptr,
     PickerHover},
    {HS_ENABLED | HS_VISIBLE | HS_CAPTURE, 325, 62, 349, 86, 226, -1, 0, DrawPickerBackground, nullptr,
     nullptr, nullptr, PickerDragThumb},
    {HS_ENABLED, 325, 62, 349, 405, -1, -1, 0, DrawPickerBackground, nullptr, PickerTrackClick,
     PickerTrackClick, PickerDragThumb},
    {kPickerButton, 579, 394, 603, 418, 228, TEXT_BACK, 0, DrawPickerBackground, nullptr, LoadMapCancel,
     nullptr, PickerHover},
    {kPickerButton, 579, 431, 603, 455, 63, TEXT_CLOSE, 0, DrawPickerBackground, nullptr, LoadMapOk, nullptr,
     PickerHover},
    // Moves anywhere else clear the help line.
    {HS_GREYED, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, PickerHover},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
#undef LMAP_ROW

void BuildMapFileList() {
    std::vector<platform::FoundFile> found;
    platform::ListFolder(gScenarioDir, "*.map", found);
    i16 count = 0;
    for (const platform::FoundFile& f : found) {
        if (count >= kMaxScenarios) break;
        if (f.isDirectory) continue;
        // The names in found vanish with the vector, so each list entry gets its own copy, with
        // one byte more for the closing NUL.
        char* copy = static_cast<char*>(CHECKED_MALLOC(static_cast<u32>(f.name.size() + 1)));
        if (!copy) break;
        std::memcpy(copy, f.name.c_str(), f.name.size() + 1);
        // The slot's old name is freed only once the new copy exists, so a failed allocation
        // leaves the slot intact.
        std::free(gScenarioList[count].fileName);
        gScenarioList[count].fileName = copy;
        ++count;
    }
    if (count == 0) DebugLog("No *.map files in current directory!\n");
    gLoadMapCount = count;
    // Sorting moves the entries together with their name pointers. It must be finished before an
    // index is used as a selection.
    std::stable_sort(gScenarioList, gScenarioList + count, ByFileName);
}

void FreeMapFileList() {
    FreeScenarioList();
    // With the count at zero ValidEntry refuses all indices, so no row can reach a freed name.
    gLoadMapCount = 0;
}

void EnterLoadMapScreen() {
    SetHotspotTable(LoadMapHotspots);
    // Back from a pause, an entry field or a message box the list stays as it was.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD || gPrevGameMode == MODE_QUESTION)
        return;
    FreeMapFileList();
    BuildMapFileList();
    gLoadMapSelection = -1;
    // The list may be shorter than on the last visit, so the kept scroll position is brought back
    // into range. The selection is dropped because its index could now mean another map.
    ClampPickerTop();
    MarkPickerRows();
}

bool DrawLoadMapScreen() {
    if (!gRedrawFrame) return true;
    DrawShape(&gScreenBuffer, &gEditScenShapes, kPickerBackground, 0, 0);
    MarkPickerRows();
    RedrawButtons();
    // Comes after the buttons, because it clears the whole track before it puts the thumb in
    // place.
    PlacePickerThumb();
    gRedrawFrame = 0;
    return true;
}

void LoadMapListClick() {
    const i16 n = static_cast<i16>(gActiveButton - LMAP_ROW0);
    if (n < 0 || n >= kLoadMapRows) return;
    // A click on a blank row stores an index past the end. ValidEntry turns that down, so no row
    // is marked and LoadMapOk does nothing.
    gLoadMapSelection = static_cast<i16>(gLoadMapTop + n);
    RedrawPickerRows();
}

void LoadMapScrollUp() {
    if (gLoadMapTop > 0) --gLoadMapTop;
    PlacePickerThumb();
    RedrawPickerRows();
}

void LoadMapScrollDown() {
    // Stops when the last map is in the bottom row: with 20 maps and 17 rows the top goes from 2
    // to 3, and at 3 the test 20 < 20 fails.
    if (gLoadMapTop + kLoadMapRows < gLoadMapCount) ++gLoadMapTop;
    PlacePickerThumb();
    RedrawPickerRows();
}

void LoadMapCancel() {
    FreeMapFileList();
    SetGameMode(MODE_SCENARIO_SETTINGS, true);
}

void LoadMapOk() {
    if (!ValidEntry(gLoadMapSelection)) return;
    const char* name = gScenarioList[gLoadMapSelection].fileName;
    // The scenario keeps its map's name in a field of 20 bytes that must end in a NUL.
    if (std::strlen(name) >= sizeof gScenario.mapName) {
        AskYesNo(GuiText(TEXT_MAP_NAME_TOO_LONG), 0);
        return;
    }
    // Loading comes before the scenario is touched, so a file that fails to load leaves the old
    // map name, the list and the screen as they were.
    if (!LoadMapFile(name, true)) return;
    std::memset(gScenario.mapName, 0, sizeof gScenario.mapName);
    // The length test above leaves at most 19 characters, so the zeroed field keeps its closing
    // NUL. name points into the list and must be copied before FreeMapFileList releases it.
    std::memcpy(gScenario.mapName, name, std::strlen(name));
    FreeMapFileList();
    SetGameMode(MODE_SCENARIO_SETTINGS, true);
}
