#include "editors/EditMenu.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include "base/Debug.h"
#include "editors/Editmap.h"
#include "editors/Editor.h"
#include "editors/EquipEditor.h"
#include "platform/Files.h"
#include "screens/MapScreen.h"
#include "screens/Panels.h"
#include "sound/Sound.h"
#include "ui/Dialog.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/FileDialog.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/ScreenActions.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Loadmap.h"
#include "world/Phase.h"
#include "world/Unit.h"

namespace {

const FileFilter kEditorFilters[] = {
    {".MAP files", "*.map"}, {".SCN files", "*.scn"}, {".EQP files", "*.eqp"},
    {".TXT files", "*.txt"}, {".CAM files", "*.cam"},
};
constexpr i32 kEditorFilterCount = 5;

struct FileType {
    const char* extension;
    const char* saveTitle;
    const char* openTitle;
    const char* folder;  // under the program folder
};
const FileType kFileTypes[kEditorFilterCount] = {
    {"MAP", "Save Map File", "Open Map File", "scenario/"},
    {"SCN", "Save Scenario File", "Open Scenario File", "scenario/"},
    {"EQP", "Save Equipment File", "Open Equipment File", ""},
    {"TXT", "Save Text File?", "Open Text File", ""},
    {"CAM", "Save Campaign File", "Open Campaign File", "scenario/"},
};

i32 ShowFileDialog(char* buffer, i32 type, bool save) {
    const FileType* t = type >= 1 && type <= kEditorFilterCount ? &kFileTypes[type - 1] : nullptr;
    FileDialogSetup setup;
    setup.title = t ? (save ? t->saveTitle : t->openTitle) : nullptr;
    setup.filters = kEditorFilters;
    setup.filterCount = kEditorFilterCount;
    setup.filterIndex = type;
    setup.defaultExtension = t ? t->extension : nullptr;
    setup.root = gGameDir;
    setup.startFolder = t ? t->folder : "";
    setup.save = save;
    const i32 result = RunFileDialog(setup, buffer, kEditorPathSize);
    return result;
}

}  // namespace

i32 ShowOpenFileDialog(char buffer[kEditorPathSize], i32 type) { return ShowFileDialog(buffer, type, false); }

i32 ShowSaveFileDialog(char buffer[kEditorPathSize], i32 type) { return ShowFileDialog(buffer, type, true); }

char* ForceTxtExtension(char* name, const char* ext) {
    if (!name) return name;
    const char* slash = std::strrchr(name, '/');
    const char* dot = std::strrchr(name, '.');
    char out[kEditorPathSize];
    if (dot && (!slash || dot > slash)) {
        // The same derivation as the equipment loader's, so both find one names file.
        if (MakeEquipmentNamesPath(name, out, sizeof out)) std::memcpy(name, out, std::strlen(out) + 1);
        return name;
    }
    const size_t length = std::strlen(name), extra = ext ? std::strlen(ext) : 0;
    if (length + extra < sizeof out) std::memcpy(name + length, ext ? ext : "", extra + 1);
    return name;
}

i32 GetComboSelection(u16 id) { return SendDlgItemMessage(id, CB_GETCURSEL, 0, 0); }

i16 GetListSelection(u16 id) { return static_cast<i16>(SendDlgItemMessage(id, LB_GETCURSEL, 0, 0)); }

void RequestFullRedraw() {
    gRedrawFrame = 2;
    gNeedRedraw = 1;
}

// ---- The edit mode ----

namespace {

constexpr u16 kEditButton = HS_PRE_DRAW | HS_VISIBLE | HS_ENABLED;
constexpr u16 kEditGreyed = HS_PRE_DRAW | HS_VISIBLE | HS_GREYED;
constexpr i16 kTitleSlot = 1;
constexpr u8 kTitleShadow = 15, kTitleColour = 227;

// The button the left button went down on in this table, -1 none. A release acts only on
// the button of its press: a screen that acts on the press (the map editor's exit) leaves its
// release to this table, which must not start the game with it.
i16 gEditPressed = -1;

// The pre-draw of the column's buttons: the main screen's background, and a note of the
// button that is drawn pressed.
void EditButtonBackground(i16 index) {
    if (index >= 0 && index < kEditMenuRecords && (EditMenuHotspots[index].flags & HS_PRESSED))
        gEditPressed = index;
    EraseButtonBackground(index);
}

// A record of the column at (610, y)-(632, y + 22).
constexpr HotspotRecord ColumnRecord(u16 flags, i16 y, i16 shape, i16 text, u16 key, HotspotDrawProc preDraw,
                                     HotspotProc click, HotspotProc hover) {
    HotspotRecord r{};
    r.flags = flags;
    r.x1 = 610;
    r.y1 = y;
    r.x2 = 632;
    r.y2 = static_cast<i16>(y + 22);
    r.shape = shape;
    r.textId = text;
    r.key = key;
    r.preDraw = preDraw;
    r.click = click;
    r.hover = hover;
    return r;
}
constexpr HotspotRecord EditButton(i16 y, i16 shape, i16 text, u16 key) {
    return ColumnRecord(kEditButton, y, shape, text, key, EditButtonBackground, EditMenuButtonClicked,
                        ShowButtonTooltip);
}
// The greyed buttons of the main screen's column keep their places; they never act.
constexpr HotspotRecord GreyedButton(i16 k, i16 shape, u16 key) {
    return ColumnRecord(kEditGreyed, static_cast<i16>(211 + 30 * k), shape, -1, key, EraseButtonBackground,
                        nullptr, nullptr);
}

void OpenAndImportEquipmentText() {
    char path[kEditorPathSize];
    const bool chosen = ShowOpenFileDialog(path, FILE_TYPE_TEXT) != 0;
    ImportEquipmentText(chosen ? path : nullptr);
    RequestFullRedraw();
}

void CompileChosenCampaignScript() {
    StopMusic();
    char script[kEditorPathSize], campaign[kEditorPathSize];
    if (!ShowOpenFileDialog(script, FILE_TYPE_TEXT)) {
        RequestFullRedraw();
        return;
    }
    // Where the compiled campaign goes is asked before the compile, so that a script that
    // fails leaves no file behind and nothing is asked twice.
    const bool target = ShowSaveFileDialog(campaign, FILE_TYPE_CAMPAIGN) != 0;
    if (target) CompileCampaignScript(script, campaign);
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    RequestFullRedraw();
}

void SaveChosenCompiledCampaign() {
    char path[kEditorPathSize];
    const bool chosen = ShowSaveFileDialog(path, FILE_TYPE_CAMPAIGN) != 0;
    SaveCompiledCampaign(chosen ? path : nullptr);
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    RequestFullRedraw();
}

// The first map file of the demo scenarios, by name.
bool LoadFirstDemoMap() {
    std::vector<platform::FoundFile> found;
    if (!platform::ListFolder(gScenarioDir, "*.map", found)) return false;
    std::vector<std::string> names;
    for (const platform::FoundFile& f : found)
        if (!f.isDirectory) names.push_back(f.name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string& name : names)
        if (LoadMapFile(name.c_str(), 1)) return true;
    return false;
}

}  // namespace

// The seven editor buttons have pictures of their own (the map screen's pictures under these
// places are its unit commands, which say nothing about the editors).
enum : i16 {
    kShapeEquipmentEditor = 325,
    kShapeMapEditor = 326,
    kShapeScenarioEditor = 327,
    kShapeImportText = 328,
    kShapeCompileCampaign = 329,
    kShapeSaveCampaign = 330,
    kShapePlayScenario = 331,
};

// Right clicks on the editor buttons do nothing: ending the program from a button's right
// click loses the edits without a question.
HotspotRecord EditMenuHotspots[kEditMenuRecords + 1] = {
    {HS_GREYED, 40, 35, 599, 438, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    EditButton(31, kShapeEquipmentEditor, 110, 112),
    EditButton(61, kShapeMapEditor, 116, 114),
    EditButton(91, kShapeScenarioEditor, 114, 113),
    EditButton(121, kShapeImportText, 111, 115),
    EditButton(151, kShapeCompileCampaign, 112, 116),
    EditButton(181, kShapeSaveCampaign, 113, 117),
    GreyedButton(0, 36, 119),
    GreyedButton(1, 46, 120),
    GreyedButton(2, 31, 121),
    GreyedButton(3, 30, 122),
    GreyedButton(4, 38, 123),
    GreyedButton(5, 47, 124),
    GreyedButton(6, 41, 125),
    EditButton(421, kShapePlayScenario, -1, 133),
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

void EnterEditMenu() {
    gFogOfWar = 0;
    gEditPressed = -1;
    SetHotspotTable(EditMenuHotspots);
    // The main screen's view, whatever screen came before.
    SetMapViewRect(40, 35, 599, 438, false);
}

bool DrawEditMenuTitle() {
    DrawMainScreen();
    DrawTextSlot(kTitleSlot, kTitleShadow, kTitleColour, "MAIN EDIT MODE");
    return true;
}

void EditMenuButtonClicked() {
    const bool pressedHere = gEditPressed == gActiveButton;
    gEditPressed = -1;
    if (!pressedHere) return;
    switch (gActiveButton) {
    case 1: OpenEquipmentEditor(); break;
    case 2: EnterTerrainMode(); break;
    case 3: EnterScenarioEditor(); break;
    case 4: OpenAndImportEquipmentText(); break;
    case 5: CompileChosenCampaignScript(); break;
    case 6: SaveChosenCompiledCampaign(); break;
    case 14:
        // The map screen writes no title of its own: the edit mode's goes first.
        ClearTextSlot(kTitleSlot);
        StartGame(0);
        SetGameMode(MODE_MAP, false);
        break;
    default: break;
    }
}

bool EnterEditModeByKey() {
    if (gGameMode != MODE_START && gGameMode != MODE_HEX_DATA_EDITOR) return false;
    if ((gGameMap.width <= 0 || gGameMap.height <= 0) && !LoadFirstDemoMap()) {
        DebugLog("no map for the edit mode \n");
        return false;
    }
    SetGameMode(MODE_EDIT_MENU, true);
    return true;
}
