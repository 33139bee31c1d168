/*
 * Runs the load/save screen and the game menu that leads to it. EnterLoadSaveScreen fixes load or
 * save mode and fills gSaveList from disk; the row, scroll and button handlers then move a window
 * (gSaveListTop) and a selection (gSaveSelection) over that list. A load goes through
 * LoadSelected, which picks the next screen itself. A save goes through SaveGameAs with its
 * prompts, or straight over the selected file, and then through ConfirmSave. The handlers take the
 * record clicked from gActiveButton, so code that calls one step from another must set it first.
 */
#include "screens/LoadSave.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/Debug.h"
#include "editors/Editor.h"  // MarkScenarioSaved
#include "net/Message.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "screens/Start.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Modes.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/Gamefile.h"
#include "world/Phase.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

// Indexed by save kind, so the order must follow the SAVE_KIND values. Both the search pattern of
// a scan and the name of a new file take their ending from here.
const char kSaveFileExtensions[SAVE_KIND_COUNT][10] = {".sav", ".csv", ".msv", ".eml", ".rpy", ".scn"};

// The mode under the game menu: Back goes there, and so does a finished save outside the scenario
// editor and email games. When the list is opened from the menu, Cancel goes there too.
i32 gLoadSaveReturnMode = MODE_START;

DirEntry gSaveList[kSaveListSize];
i16 gSaveListCount = 0;
// The list index of the entry in the first row. Row n shows entry gSaveListTop + n, so each change
// of it has to be followed by ShowRows and MarkRows.
i16 gSaveListTop = 0;
// An index into the whole list, not a row number, and -1 for none. It can point to an entry
// scrolled out of view.
i16 gSaveSelection = -1;
u8 gSaveMode = 0;
// The kind scanned last. A load list of games and campaigns ends with the campaign scan, so this
// says campaign even when a plain game is selected; loading tells just the scenario and email
// kinds apart, while saving relies on its list holding a single kind.
u8 gSaveFileType = SAVE_KIND_GAME;
i32 gSaveCancelMode = MODE_START;
u8 gDescriptionPrompt = 0;
// The file name with its extension, without the folder. ConfirmSave shows it, so both ways of
// saving fill it before they write.
char gSaveFileName[100];
i16 gGameMenuChoice = -1;

namespace {

enum : i16 {
    TEXT_NEW_GAME = 231,
    TEXT_LOAD_GAME = 228,
    TEXT_SAVE_GAME = 227,
    TEXT_EXIT_GAME = 163,
    TEXT_SAVED = 232,
    TEXT_NO_DESCRIPTION = 234,
    TEXT_EXIT_QUESTION = 257,
    TEXT_NEW_SAVE_ROW = 258,
    TEXT_TYPE_DESCRIPTION = 412,
    TEXT_SAVE_SCENARIO = 115,
    TEXT_LOAD_SCENARIO = 424,
    TEXT_QUICK_SAVE = 425,
    TEXT_QUICK_CAMPAIGN = 426,
};

enum : i16 { SLOT_LOAD_SAVE_TITLE = 181 };

// Records of the load/save screen.
enum : i16 {
    REC_ROW0 = 0,
    REC_LIST_UP = 5,
    REC_LIST_DOWN = 6,
    REC_LIST_THUMB = 7,
    REC_LIST_TRACK = 8,
    REC_DESCRIPTION = 9,
    REC_OK = 14,
    REC_CANCEL = 15,
    REC_COUNT = 16,
};

// Records of the game menu.
enum : i16 {
    MREC_QUIT = 0,
    MREC_LOAD = 1,
    MREC_SAVE = 2,
    MREC_EXIT = 3,
    MREC_OK = 4,
    MREC_BACK = 5,
    MREC_COUNT = 6,
};

constexpr i16 kPanelX = 137, kPanelY = 58;
constexpr i16 kTrackTop = 128, kTrackBottom = 195;
constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;
constexpr u8 kSelectedColour = 109;
constexpr u8 kFolderColour = 232;
// The limit for typing a name; SaveGameAs cuts to the same 20 characters before it adds the
// extension.
constexpr i16 kNameLength = 20;
constexpr i16 kDescriptionLength = 200;

// Rows start greyed and without HS_ENABLED. ShowRows enables those that have an entry behind them.
constexpr u16 kRowFlags = HS_PRE_DRAW | HS_CUSTOM_DRAW | HS_VISIBLE | HS_GREYED;
constexpr u16 kArrowFlags = HS_PRE_DRAW | HS_VISIBLE | HS_ENABLED | HS_FIRE_ON_PRESS;
constexpr u16 kButtonFlags = HS_PRE_DRAW | HS_VISIBLE | HS_ENABLED;

i16 gScrollState[2] = {0, 0};  // step and positions of the list's scroll bar
u32 gLastRowClickTime = 0;
i16 gMenuLastOption = -1;
u32 gMenuClickTime = 0;

bool ScenarioEditorOpen() { return gScenarioSettingsMode != 0; }

bool OnLoadSaveScreen() { return gHotspotTable == LoadSaveHotspots; }

// The name is tested as well as the range, so callers can use the name of a valid entry without a
// null check. Folders and the new-save row count as valid; IsFileEntry leaves them out.
bool ValidEntry(i32 index) { return index >= 0 && index < gSaveListCount && gSaveList[index].name; }

bool IsFileEntry(i32 index) {
    return ValidEntry(index) && !gSaveList[index].isNewSlot &&
           !(gSaveList[index].attributes & FILE_ATTRIBUTE_DIRECTORY);
}

const char* FolderOfKind(u8 kind) { return kind == SAVE_KIND_SCENARIO ? gUserScenarioDir : gSaveDir; }

// A missing text becomes an empty string, because the results go straight into %s formats and into
// the list.
const char* GuiText(i16 id) {
    const char* t = GetString(STR_GUI, id);
    return t ? t : "";
}

void SortSaveList() {
    // In save mode entry 0 is the new-save row and stays on top, so sorting begins at 1. Whole
    // entries are swapped, which keeps each description and its attributes with the name; case is
    // ignored and a null name sorts as empty.
    const i32 first = gSaveMode ? 1 : 0;
    for (i32 i = first; i < gSaveListCount; ++i)
        for (i32 j = i + 1; j < gSaveListCount; ++j)
            if (strcasecmp(gSaveList[i].name ? gSaveList[i].name : "",
                           gSaveList[j].name ? gSaveList[j].name : "") > 0)
                std::swap(gSaveList[i], gSaveList[j]);
}

// The description of one listed file: a saved game's own field, a scenario's description
// text.
char* ReadListedDescription(const char* path, u8 kind) {
    // The string returned becomes the property of the list entry it is stored in, and
    // ScanSaveFiles releases it with std::free.
    if (kind != SAVE_KIND_SCENARIO) return ReadSaveDescription(path);
    u8 user = 0;
    return LoadScenarioDescription(path, &user);
}

void ShowRows() {
    for (i16 n = 0; n < kSaveRows; ++n) {
        // With 7 entries and the top at 4, rows 0 to 2 show entries 4 to 6, and rows 3 and 4 are
        // disabled and hidden.
        const bool shown = gSaveListTop + n < gSaveListCount;
        SetTableButtonEnabled(LoadSaveHotspots, REC_ROW0 + n, shown);
        HotspotRecord& r = LoadSaveHotspots[REC_ROW0 + n];
        if (shown)
            r.flags |= HS_VISIBLE;
        else
            r.flags &= ~HS_VISIBLE;
        // A hidden row no longer draws itself, so its old text has to be painted over here. That
        // happens just while this screen's table is in use, because a scan can also run under
        // another screen.
        if (!shown && OnLoadSaveScreen()) LoadSaveBackground(static_cast<i16>(REC_ROW0 + n));
    }
}

void MarkRows() {
    for (i16 n = 0; n < kSaveRows; ++n) {
        HotspotRecord& r = LoadSaveHotspots[REC_ROW0 + n];
        // Compared by list index, so the mark travels with its entry when the list scrolls and
        // disappears when the entry leaves the window.
        if (gSaveListTop + n == gSaveSelection)
            r.flags |= HS_CHECKED;
        else
            r.flags &= ~HS_CHECKED;
        if (OnLoadSaveScreen() && (r.flags & HS_VISIBLE)) RedrawButton(static_cast<i16>(REC_ROW0 + n));
    }
}

void PlaceThumb() {
    ScrollBarSetThumb(&gScrollState[0], &gScrollState[1], gSaveListCount, kSaveRows, kTrackTop, kTrackBottom,
                      REC_LIST_THUMB, gSaveListTop, gSaveListCount);
}

void SetOkEnabled(bool on) {
    SetTableButtonEnabled(LoadSaveHotspots, REC_OK, on);
    if (OnLoadSaveScreen()) RedrawButton(REC_OK);
}

// Used by the arrow buttons. With nothing selected OK has nothing to act on, and the description
// goes too, so that it is not taken for that of the next entry.
void ClearSelection() {
    gSaveSelection = -1;
    SetOkEnabled(false);
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
}

// The selected entry's description, or none.
void TakeSelectedDescription() {
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    // The buffer was zeroed and the last byte is left out of the copy, so a description that is
    // too long is cut and still ends in a null.
    if (ValidEntry(gSaveSelection) && gSaveList[gSaveSelection].description)
        std::strncpy(gSaveDescription, gSaveList[gSaveSelection].description, sizeof gSaveDescription - 1);
}

// The box shows the typed or stored description only for a file that has one.
bool BoxShowsDescription() { return IsFileEntry(gSaveSelection) && gSaveDescription[0] != '\0'; }

void ListKinds() {
    // The editor is tested first and wins over an email game. The first scan passes 1 to empty the
    // list; the campaign scan passes 0 to add to the saved games already there. In save mode one
    // kind is listed, since it decides the extension and the tails of the file written.
    if (ScenarioEditorOpen()) {
        ScanSaveFiles(SAVE_KIND_SCENARIO, 1);
    } else if (gEmailGame) {
        ScanSaveFiles(SAVE_KIND_EMAIL, 1);
    } else if (!gSaveMode) {
        ScanSaveFiles(SAVE_KIND_GAME, 1);
        ScanSaveFiles(SAVE_KIND_CAMPAIGN, 0);
    } else {
        ScanSaveFiles(gCampaignGame ? SAVE_KIND_CAMPAIGN : SAVE_KIND_GAME, 1);
    }
}

void DrawTitle() {
    i16 id;
    if (!gSaveMode)
        id = ScenarioEditorOpen() ? TEXT_LOAD_SCENARIO : TEXT_LOAD_GAME;
    else if (gDescriptionPrompt)
        id = TEXT_TYPE_DESCRIPTION;
    else
        id = ScenarioEditorOpen() ? TEXT_SAVE_SCENARIO : TEXT_SAVE_GAME;
    DrawTextSlot(SLOT_LOAD_SAVE_TITLE, kShadowColour, kTextColour, "%s", GuiText(id));
}

DrawBuffer BoxOf(i16 record, bool rowText) {
    const HotspotRecord& r = LoadSaveHotspots[record];
    // The same 12 and 8 pixel inset that DrawLoadSaveButton uses for a listed name, so the text
    // does not jump when a row turns into an entry field.
    if (rowText) return {&gMainBitmap, r.x1 + 12, r.y1 + 8, r.x2, r.y2};
    return {&gMainBitmap, r.x1 + 4, r.y1 + 4, r.x2 - 4, r.y2 - 4};
}

void DrawDescriptionBox(const char* text, bool caret) {
    // The background goes first to wipe the previous text; otherwise each new letter and caret
    // position would be drawn over the last.
    LoadSaveBackground(REC_DESCRIPTION);
    DrawBuffer box = BoxOf(REC_DESCRIPTION, false);
    SetTextColor(kTextColour);
    if (caret)
        DrawWrappedTextWithCaret(0, gGlyphColors, text, &box);
    else
        DrawWrappedText(0, gGlyphColors, text, &box, false);
    const HotspotRecord& r = LoadSaveHotspots[REC_DESCRIPTION];
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

// The record whose prompt is open.
i16 gPromptRecord = -1;

// The name being typed in its row (or in the description box), with or without the caret.
void DrawPromptText(i16 record, const char* text, bool caret) {
    if (record == REC_DESCRIPTION) {
        DrawDescriptionBox(text, caret);
        return;
    }
    if (record < REC_ROW0 || record >= REC_ROW0 + kSaveRows) return;
    const HotspotRecord& r = LoadSaveHotspots[record];
    LoadSaveBackground(record);
    DrawButtonTo(&gScreenBuffer, record, r.x1, r.y1);
    DrawBuffer box = BoxOf(record, true);
    SetTextColor(kTextColour);
    if (caret)
        DrawWrappedTextWithCaret(0, gGlyphColors, text, &box);
    else
        DrawWrappedText(0, gGlyphColors, text, &box, false);
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

// The draw callback receives the text alone, so the row comes from gPromptRecord, which
// RunNamePrompt sets before each entry.
void DrawNamePrompt(char* text) { DrawPromptText(gPromptRecord, text, true); }

void DrawDescriptionPrompt(char* text) { DrawDescriptionBox(text, true); }

// The record under the click that ended a prompt, -1 none.
i16 ClickedRecord() {
    if (!gEditClickPending) return -1;
    // The hit test leaves its result in gActiveButton and so overwrites the row being edited.
    // RunNamePrompt keeps that row in a local and puts it back on each pass.
    scanbuttons(SCAN_HIT_TEST, gEditClickX, gEditClickY);
    return gActiveButton;
}

// Done goes on to the description prompt. Skip means the name was settled by a click on its own
// row: the save goes ahead with the description already held. Abandoned means nothing is written.
enum class Prompt { Done, Skip, Abandoned };

// The name prompt's text entry, reopened for clicks that do not end it.
Prompt RunNamePrompt(const char* initial, char* out) {
    // The caller must have set gActiveButton to the row that is typed into, and out must have room
    // for 256 bytes.
    const i16 record = gActiveButton;
    char text[256];
    std::snprintf(text, sizeof text, "%s", initial ? initial : "");
    for (;;) {
        gActiveButton = record;
        gPromptRecord = record;
        if (!EditTextField(kNameLength, 1, text, DrawNamePrompt)) return Prompt::Abandoned;
        // The typed text becomes the starting text of the next pass, so a click on an empty part
        // of the screen does not lose it.
        std::snprintf(text, sizeof text, "%s", gEditText);
        gPromptRecord = -1;
        if (gEditCancelled) {
            gSaveSelection = -1;
            return Prompt::Abandoned;
        }
        if (!gEditClickPending) break;  // Enter
        const i16 hit = ClickedRecord();
        if (hit == REC_OK) break;
        if (hit == record) {
            std::snprintf(out, 256, "%s", text);
            DrawPromptText(record, text, false);
            return Prompt::Skip;
        }
        // A click on another row gives up the save and the selection with it, and SaveListSelect
        // then redraws the rows with none marked.
        if (hit >= REC_ROW0 && hit < REC_ROW0 + kSaveRows) {
            gSaveSelection = -1;
            return Prompt::Abandoned;
        }
        if (hit == REC_CANCEL) {
            ReplayDeferredClick();
            return Prompt::Abandoned;
        }
        // Anywhere else the prompt opens again.
    }
    std::snprintf(out, 256, "%s", text);
    // The name stays in its row, without the caret, while the description is typed.
    DrawPromptText(record, text, false);
    return Prompt::Done;
}

bool RunDescriptionPrompt() {
    // When the box was showing the placeholder text, or the entry is the new-save row, typing
    // starts from an empty line. A file with a description starts from that description.
    if (!BoxShowsDescription()) std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    gPromptRecord = REC_DESCRIPTION;
    const bool ran = EditTextField(kDescriptionLength, 0, gSaveDescription, DrawDescriptionPrompt);
    gPromptRecord = -1;
    if (!ran) return false;
    if (gEditCancelled) {
        gSaveSelection = -1;
        return false;
    }
    // Unlike the name prompt, this one does not reopen: a click anywhere but on Cancel accepts the
    // text, just as Enter does.
    if (gEditClickPending && ClickedRecord() == REC_CANCEL) {
        ReplayDeferredClick();
        return false;
    }
    // gSaveDescription changes here, after acceptance, and is zeroed first so that a shorter text
    // leaves no bytes of a longer one behind it.
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    CopyName(gSaveDescription, gEditText);
    return true;
}

// A fresh program folder may not have its save or user-scenario folder yet.
void MakeFolder(const char* folder) {
    if (!platform::IsDirectory(folder) && !platform::MakeDirectory(folder))
        DebugLog("could not make %s \n", folder);
}

// The running game into the save folder under file, with the tails of the kind listed.
bool WriteGame(const char* file) {
    MakeFolder(gSaveDir);
    char path[kPathSize];
    // A path that does not fit would save the game somewhere else.
    const int n = std::snprintf(path, sizeof path, "%s%s", gSaveDir, file);
    if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
    // The first two tails follow the kind listed. A campaign is written with, without, with; an
    // email game without, with, with; a plain game without, without, with. LoadSelected has to
    // pass a matching email tail.
    return SaveGameFile(path, gSaveFileType == SAVE_KIND_CAMPAIGN ? WITH_TAIL : WITHOUT_TAIL,
                        gSaveFileType == SAVE_KIND_EMAIL ? WITH_TAIL : WITHOUT_TAIL, WITH_TAIL);
}

// The scenario being edited into the user-scenario folder, its description named after it.
bool WriteScenario(const char* file) {
    char name[kScenarioNameSize + 1] = {};
    std::snprintf(name, sizeof name, "%s", file);
    StripExtension(name);
    std::memset(gScenario.descName, 0, sizeof gScenario.descName);
    // descName was zeroed above, so a short name is padded. A name as long as the field fills it
    // to the last byte and leaves no ending null, so readers must go by the field's size.
    std::memcpy(gScenario.descName, name, std::min(std::strlen(name), sizeof gScenario.descName));
    gScenario.userScenario = 1;
    MakeFolder(gUserScenarioDir);
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s%s", gUserScenarioDir, file);
    if (!SaveScenario(path, 1)) return false;
    // Leaving the editor now loses nothing.
    MarkScenarioSaved();
    return true;
}

// The screen after a save, with the confirmation drawn over it.
void ConfirmSave() {
    // The editor comes first, as in ListKinds. An email game goes back to the start screen because
    // the player's part ends with the file written.
    const i32 next = ScenarioEditorOpen() ? MODE_HEX_DATA_EDITOR
                     : gEmailGame         ? MODE_START
                                          : gLoadSaveReturnMode;
    char text[kQuestionTextSize];
    // A long text is cut to what the box holds.
    std::snprintf(text, sizeof text, "%.40s %.50s", gSaveFileName, GuiText(TEXT_SAVED));
    // The box is opened with the mode already at next, not at the save screen. Setting MODE_NONE
    // afterwards means SetGameMode is not called with the current mode equal to the one asked for.
    gGameMode = next;
    AskYesNo(text, 0);
    gGameMode = MODE_NONE;
    SetGameMode(next, true);
}

// A failed or abandoned save leaves the screen as it was.
void AfterFailedSave() {
    if (!OnLoadSaveScreen()) return;
    SetTableButtonEnabled(LoadSaveHotspots, REC_OK, true);
    SetTableButtonEnabled(LoadSaveHotspots, REC_CANCEL, true);
    InvalidateScreen(true);
}

// Writes over the selected file without a prompt.
bool OverwriteSelected() {
    // The selection must be valid; SaveListSelect has checked it. The listed name is copied to
    // gSaveFileName because the confirmation prints it, and it already has its extension.
    const DirEntry& e = gSaveList[gSaveSelection];
    std::snprintf(gSaveFileName, sizeof gSaveFileName, "%s", e.name);
    return ScenarioEditorOpen() ? WriteScenario(e.name) : WriteGame(e.name);
}

// Loads the selected entry and goes on to the screen that follows; false, with nothing
// changed, when it cannot be loaded.
bool LoadSelected() {
    if (!ValidEntry(gSaveSelection)) return false;
    const DirEntry& e = gSaveList[gSaveSelection];
    char path[kPathSize];
    if (gSaveFileType == SAVE_KIND_SCENARIO) {
        // The scenario editor's files live in the user-scenario folder.
        std::snprintf(path, sizeof path, "%s%s", gUserScenarioDir, e.name);
        if (!LoadScenario(path, SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) return false;
        MarkScenarioSaved();
        InvalidateScreen();
        SetGameMode(MODE_HEX_DATA_EDITOR, true);
        return true;
    }
    std::snprintf(path, sizeof path, "%s%s", gSaveDir, e.name);
    if (!LoadGameFile(path, gSaveFileType == SAVE_KIND_EMAIL ? WITH_TAIL : WITHOUT_TAIL, WITH_TAIL))
        return false;
    if (gEmailGame) {
        // The player is read before the switch to the start screen, and gEmailGame is set again
        // after it, so the password check and the turn run with the flag on whatever that switch
        // did to it.
        const i16 player = NextEmailPlayer();
        SetGameMode(MODE_START, true);
        gEmailGame = 1;
        // A refused password still returns true: the game was loaded and the screen has changed,
        // so the caller must not carry on with the list.
        if (!CheckEmailPassword(player)) {
            gEmailGame = 0;
            gGameMode = MODE_NONE;
            SetGameMode(MODE_START, true);
            return true;
        }
        if (EndPlayerTurn(0) == -1) StartNewTurn(TURN_FULL, TURN_SENT);
        return true;
    }
    // A game saved during deployment continues on the roster screen, and the spotting and map
    // refresh below are passed over.
    if (gDeploymentPending) {
        SetGameMode(MODE_ROSTER, true);
        return true;
    }
    UpdateSpotting(gActivePlayer);
    RefreshObjectVisibility(true, true);
    InvalidateScreen();
    SetGameMode(ScenarioEditorOpen() ? MODE_HEX_DATA_EDITOR : MODE_MAP, true);
    return true;
}

// A row or OK in save mode with the prompt: true when the game (or scenario) was written.
bool SaveWithPrompt() {
    // The description prompt starts from the chosen file's description.
    TakeSelectedDescription();
    if (SaveGameAs()) {
        ConfirmSave();
        return true;
    }
    AfterFailedSave();
    return false;
}

// Declared early because GameMenuSelect calls it on a double-click, while its body stands at the
// end beside the other menu actions.
void CarryOutMenuChoice();

}  // namespace

// ---- load/save screen ---------------------------------------------------------------------

void FreeSaveList() {
    // The new-save row's name is the interface text itself: it leaves the entry first.
    for (DirEntry& e : gSaveList)
        if (e.isNewSlot) {
            e.name = nullptr;
            e.isNewSlot = 0;
        }
    FreeDirectoryList(gSaveList, kSaveListSize);
    gSaveListCount = 0;
}

// The position in this table is the record number, so the order must match the REC_ values. Rows
// are 23 pixels high: row 0 spans y 103 to 126 and row 4 spans 195 to 218.
HotspotRecord LoadSaveHotspots[] = {
#define ROW(n)                                                                               \
    {                                                                                        \
        kRowFlags, 160, 103 + 23 * (n), 460, 126 + 23 * (n), 197, -1, 0, LoadSaveBackground, \
            DrawLoadSaveButton, SaveListSelect, nullptr, nullptr                             \
    }
    ROW(0),
    ROW(1),
    ROW(2),
    ROW(3),
    ROW(4),
#undef ROW
    {kArrowFlags, 461, 104, 485, 128, 224, -1, 0, LoadSaveBackground, DrawLoadSaveButton, SaveListScrollUp,
     nullptr, nullptr},
    {kArrowFlags, 461, 196, 485, 220, 225, -1, 0, LoadSaveBackground, DrawLoadSaveButton, SaveListScrollDown,
     nullptr, nullptr},
    {HS_VISIBLE | HS_ENABLED | HS_CAPTURE, 461, 129, 485, 153, 226, -1, 0, LoadSaveBackground,
     DrawLoadSaveButton, nullptr, nullptr, SaveListDragThumb},
    {HS_ENABLED, 461, 129, 485, 195, -1, -1, 0, LoadSaveBackground, DrawLoadSaveButton, SaveListTrackClick,
     nullptr, SaveListDragThumb},
    {HS_PRE_DRAW | HS_CUSTOM_DRAW | HS_VISIBLE | HS_ENABLED, 172, 243, 447, 346, -1, -1, 0,
     LoadSaveBackground, DrawLoadSaveButton, nullptr, nullptr, nullptr},
    {kArrowFlags, 461, 231, 485, 255, 224, -1, 0, LoadSaveBackground, DrawLoadSaveButton, nullptr, nullptr,
     nullptr},
    {kArrowFlags, 461, 340, 485, 364, 225, -1, 0, LoadSaveBackground, DrawLoadSaveButton, nullptr, nullptr,
     nullptr},
    {HS_VISIBLE | HS_ENABLED | HS_CAPTURE, 461, 255, 485, 279, 226, -1, 0, LoadSaveBackground,
     DrawLoadSaveButton, nullptr, nullptr, nullptr},
    {HS_ENABLED, 461, 255, 485, 279, -1, -1, 0, LoadSaveBackground, DrawLoadSaveButton, nullptr, nullptr,
     nullptr},
    {kButtonFlags, 160, 376, 184, 400, 63, -1, 0, LoadSaveBackground, DrawLoadSaveButton, SaveListOk, nullptr,
     nullptr},
    {kButtonFlags, 198, 376, 222, 400, 228, -1, 0, LoadSaveBackground, DrawLoadSaveButton, SaveListCancel,
     nullptr, nullptr},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// The extra record is the HS_END that closes the table. The check catches a record added or lost,
// but not two that have changed places.
static_assert(sizeof LoadSaveHotspots / sizeof LoadSaveHotspots[0] == REC_COUNT + 1);

u8 ScanSaveFiles(u8 kind, i8 fresh) {
    // The kind indexes the extension table, so a value past its end falls back to the saved-game
    // kind. The kind really used is returned.
    if (kind >= SAVE_KIND_COUNT) kind = SAVE_KIND_GAME;
    // Reading the descriptions goes through the save description: the one shown or typed
    // stays.
    char kept[kSaveDescriptionSize];
    std::memcpy(kept, gSaveDescription, sizeof kept);
    i16 start = gSaveListCount;
    // In save mode each scan starts over whatever fresh says, since the new-save row must be entry
    // 0. In load mode, fresh 0 appends after the entries already listed.
    if (gSaveMode || fresh) {
        FreeSaveList();
        start = 0;
        if (gSaveMode) {
            DirEntry& row = gSaveList[0];
            row.name = const_cast<char*>(GuiText(TEXT_NEW_SAVE_ROW));
            row.description = nullptr;
            row.isNewSlot = 1;
            row.attributes = 0;
            start = 1;
        }
    }
    const char* folder = FolderOfKind(kind);
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "*%s", kSaveFileExtensions[kind]);
    // If an earlier scan filled the list there is no room left, and the search is skipped instead
    // of being given a size of zero.
    const i16 found = start < kSaveListSize ? ListDirectory(gSaveList + start, folder, pattern, 0,
                                                            static_cast<i16>(kSaveListSize - start))
                                            : 0;
    for (i16 i = start; i < start + found; ++i) {
        gSaveList[i].isNewSlot = 0;
        std::free(gSaveList[i].description);
        gSaveList[i].description = nullptr;
    }
    gSaveListCount = static_cast<i16>(start + found);
    SortSaveList();
    // Sorting has mixed the new entries with those of an earlier scan, so all descriptions are
    // read again, each old one being freed first. One folder serves for all, because saved games
    // and campaigns share the save folder.
    for (i16 i = 0; i < gSaveListCount; ++i) {
        DirEntry& e = gSaveList[i];
        if (e.isNewSlot || (e.attributes & FILE_ATTRIBUTE_DIRECTORY) || !e.name) continue;
        std::free(e.description);
        char path[kPathSize];
        std::snprintf(path, sizeof path, "%s%s", folder, e.name);
        e.description = ReadListedDescription(path, kind);
    }
    std::memcpy(gSaveDescription, kept, sizeof kept);
    gSaveListTop = 0;
    ShowRows();
    if (OnLoadSaveScreen()) RedrawButtons();
    gSaveFileType = kind;
    return kind;
}

void EnterLoadSaveScreen() {
    SetHotspotTable(LoadSaveHotspots);
    // Coming back from a box that lay over this screen keeps the list, the selection and the mode.
    // Starting afresh would drop the choice in the middle of a save.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_QUESTION || gPrevGameMode == MODE_ENTRY_FIELD)
        return;
    if (gPrevGameMode == MODE_TEXT_BOX) {
        const i16 top = gSaveListTop;
        ListKinds();
        // The rescan set the top to 0, so the old position is put back, limited to the last entry:
        // top 6 with 4 entries left becomes 3, and an empty list gives 0.
        gSaveListTop = std::min<i16>(top, static_cast<i16>(std::max(0, gSaveListCount - 1)));
        ShowRows();
        return;
    }
    if (gPrevGameMode == MODE_GAME_MENU)
        gSaveCancelMode = ScenarioEditorOpen() ? MODE_HEX_DATA_EDITOR : gLoadSaveReturnMode;
    else
        gSaveCancelMode = gPrevGameMode;
    // Must come before ListKinds, which chooses the kinds by it and through the scan decides
    // whether there is a new-save row.
    gSaveMode = gGameMode == MODE_LOAD ? 0 : 1;
    gDescriptionPrompt = 0;
    ListKinds();
    gSaveSelection = -1;
    gSaveListTop = 0;
    SetTableButtonEnabled(LoadSaveHotspots, REC_OK, false);
    SetTableButtonEnabled(LoadSaveHotspots, REC_CANCEL, true);
    PlaceThumb();
    MarkRows();
}

bool DrawLoadSaveScreen() {
    // The panel is drawn when a full redraw was asked for. If drawing fails the flag stays set, so
    // the next call tries again.
    if (gRedrawFrame) {
        if (!DrawShape(&gScreenBuffer, &gLoadSaveShapes, 0, kPanelX, kPanelY)) return false;
        gRedrawFrame = 0;
    }
    DrawTitle();
    DrawButtons(LoadSaveHotspots);
    return true;
}

void LoadSaveBackground(i16 record) {
    if (record < 0 || record >= REC_COUNT) return;
    const HotspotRecord& r = LoadSaveHotspots[record];
    DrawBuffer under;
    SetScreenRect(&under, r.x1, r.y1, r.x2, r.y2);
    // The whole panel is drawn shifted into the record's rectangle, which cuts out the part lying
    // under it. Row 0 at 160,103 gives offsets of -23 and -45 from the panel's corner at 137,58.
    DrawShape(&under, &gLoadSaveShapes, 0, kPanelX - under.x1, kPanelY - under.y1);
}

void DrawLoadSaveButton(i16 record) {
    if (record == REC_DESCRIPTION) {
        DrawDescriptionBox(BoxShowsDescription() ? gSaveDescription : GuiText(TEXT_NO_DESCRIPTION), false);
        return;
    }
    if (record < REC_ROW0 || record >= REC_ROW0 + kSaveRows) return;
    const HotspotRecord& r = LoadSaveHotspots[record];
    const i32 index = gSaveListTop + record - REC_ROW0;
    if (!(r.flags & HS_ENABLED) || !ValidEntry(index)) return;
    const DirEntry& e = gSaveList[index];
    char name[kPathSize];
    std::snprintf(name, sizeof name, "%s", e.name);
    u8 colour = kTextColour;
    if (e.isNewSlot || (e.attributes & FILE_ATTRIBUTE_DIRECTORY))
        colour = kFolderColour;
    else
        StripExtension(name);
    // Tested last, so the selected colour wins over the folder colour. The extension is dropped
    // for files alone, since a folder or the new-save text may contain a dot of its own.
    if (index == gSaveSelection) colour = kSelectedColour;
    SetTextColor(colour);
    DrawTextAt(r.x1 + 12, r.y1 + 8, &gScreenBuffer, "%s", name);
    SetTextColor(kTextColour);
}

void SaveListSelect() {
    const i16 row = gActiveButton;
    if (row < REC_ROW0 || row >= REC_ROW0 + kSaveRows) return;
    const i16 prev = gSaveSelection;
    gSaveSelection = static_cast<i16>(gSaveListTop + row - REC_ROW0);
    if (!ValidEntry(gSaveSelection)) {
        // A click on a row without an entry puts the old selection back.
        gSaveSelection = prev;
        return;
    }
    SetOkEnabled(true);
    const u32 now = platform::Milliseconds();
    if (!gSaveMode) {
        // A second click on the same entry within the double-click time loads it. If the load
        // fails, the click counts as a plain selection. The unsigned difference stays right when
        // the millisecond counter wraps round.
        if (gSaveSelection == prev && now - gLastRowClickTime < kDoubleClickMs && LoadSelected()) return;
    } else if (gSaveList[gSaveSelection].isNewSlot || gSaveSelection != prev) {
        if (SaveWithPrompt()) return;
        if (!OnLoadSaveScreen()) return;
    } else {
        if (OverwriteSelected()) {
            ConfirmSave();
            return;
        }
        AfterFailedSave();
    }
    // The clock is read again because a prompt or a failed load may have taken a while since now
    // was read, and the next double-click is measured from here.
    gLastRowClickTime = platform::Milliseconds();
    TakeSelectedDescription();
    MarkRows();
    RedrawButton(REC_DESCRIPTION);
}

bool SaveGameAs() {
    if (!ValidEntry(gSaveSelection)) return false;
    // Kept in a local because the prompts can set gSaveSelection to -1, while the old file is
    // still looked up by this index below.
    const i16 selected = gSaveSelection;
    const bool existing = IsFileEntry(selected);
    char initial[kPathSize] = "";
    if (existing) {
        std::snprintf(initial, sizeof initial, "%s", gSaveList[selected].name);
        StripExtension(initial);
    }
    char typed[256] = "";
    const Prompt prompt = RunNamePrompt(initial, typed);
    if (prompt == Prompt::Abandoned) return false;
    if (!typed[0]) {
        std::memset(gSaveFileName, 0, sizeof gSaveFileName);
        return false;
    }
    // An ending typed by the player is cut at the last dot and replaced by the one for the kind:
    // "north.txt" in a plain save becomes "north.sav".
    if (char* dot = std::strrchr(typed, '.')) *dot = '\0';
    std::snprintf(gSaveFileName, sizeof gSaveFileName, "%.20s%s", typed, kSaveFileExtensions[gSaveFileType]);
    // A scenario is written straight after its name, without the description prompt.
    if (ScenarioEditorOpen()) return WriteScenario(gSaveFileName);
    if (prompt == Prompt::Done) {
        gDescriptionPrompt = 1;
        DrawTitle();
        gActiveButton = REC_DESCRIPTION;
        if (!RunDescriptionPrompt()) {
            gDescriptionPrompt = 0;
            return false;
        }
    }
    // The old file goes only once the new one is written, and never when the name is the
    // same file again (names match without regard to case).
    char old[kPathSize] = "";
    // Typing "beta" over alpha.sav writes beta.sav and then removes alpha.sav. Typing "ALPHA"
    // matches the old name, so old stays empty and nothing is removed.
    if (existing && gSaveList[selected].name && strcasecmp(gSaveList[selected].name, gSaveFileName) != 0)
        std::snprintf(old, sizeof old, "%s%s", gSaveDir, gSaveList[selected].name);
    const bool ok = WriteGame(gSaveFileName);
    gDescriptionPrompt = 0;
    if (ok && old[0] && !platform::RemoveFile(old)) DebugLog("could not delete %s \n", old);
    return ok;
}

void SaveListScrollUp() {
    if (gSaveListTop > 0) --gSaveListTop;
    PlaceThumb();
    ClearSelection();
    ShowRows();
    MarkRows();
    RedrawButton(REC_DESCRIPTION);
}

void SaveListScrollDown() {
    // Stops when the last entry is in the last row: with 7 entries and five rows the top goes no
    // further than 2.
    if (gSaveListTop + kSaveRows < gSaveListCount) ++gSaveListTop;
    PlaceThumb();
    ClearSelection();
    ShowRows();
    MarkRows();
    RedrawButton(REC_DESCRIPTION);
}

void SaveListTrackClick() {
    // Unlike the arrows, the track and the thumb leave the selection and its description alone, so
    // the chosen entry can end up outside the window.
    gSaveListTop = ScrollBarTrackClick(&gScrollState[0], &gScrollState[1], gSaveListCount, kSaveRows,
                                       kTrackTop, kTrackBottom, 0, REC_LIST_THUMB, 1);
    ShowRows();
    MarkRows();
    RedrawButtons();
}

void SaveListDragThumb() {
    if (!gLeftButtonDown) return;
    ScrollBarDragThumb(&gSaveListTop, &gScrollState[0], &gScrollState[1], gSaveListCount, kSaveRows,
                       kTrackTop, kTrackBottom, REC_LIST_THUMB, 1);
    ShowRows();
    MarkRows();
}

void SaveListOk() {
    // A cancelled prompt clears the selection while AfterFailedSave enables OK again, so OK can be
    // pressed with nothing chosen.
    if (!ValidEntry(gSaveSelection)) return;
    if (!gSaveMode) {
        LoadSelected();
        return;
    }
    // The name is typed in the entry's own row, so a save needs that row in view. Loading has no
    // such need and is handled above.
    if (gSaveSelection < gSaveListTop || gSaveSelection >= gSaveListTop + kSaveRows) return;
    // Turns the list index into the row RunNamePrompt will edit: selection 7 with the top at 5
    // gives row 2. OK opens the prompt even for a file already selected, where a second click on
    // its row would overwrite it.
    gActiveButton = static_cast<i16>(REC_ROW0 + gSaveSelection - gSaveListTop);
    SaveWithPrompt();
}

void SaveListCancel() { SetGameMode(ScenarioEditorOpen() ? MODE_HEX_DATA_EDITOR : gSaveCancelMode, true); }

bool QuickSave() {
    const bool campaign = gCampaignGame != 0;
    const char* base = GuiText(campaign ? TEXT_QUICK_CAMPAIGN : TEXT_QUICK_SAVE);
    // The name comes from the interface texts: it must name a file of the save folder.
    if (!IsPlainFileName(base)) {
        DebugLog("quick save name %s cannot be used \n", base);
        return false;
    }
    MakeFolder(gSaveDir);
    char path[kPathSize];
    const int length = std::snprintf(path, sizeof path, "%s%s%s", gSaveDir, base,
                                     kSaveFileExtensions[campaign ? SAVE_KIND_CAMPAIGN : SAVE_KIND_GAME]);
    if (length < 0 || length >= static_cast<int>(sizeof path)) return false;
    // Extension and campaign tail both come from the running game, not from gSaveFileType, which
    // tells what was listed last and may not fit this game.
    return SaveGameFile(path, campaign ? WITH_TAIL : WITHOUT_TAIL, WITHOUT_TAIL, WITH_TAIL);
}

// ---- game menu ----------------------------------------------------------------------------

HotspotRecord GameMenuHotspots[] = {
    {kButtonFlags | HS_CUSTOM_DRAW, 153, 87, 307, 100, 253, TEXT_NEW_GAME, 0, GameMenuBackground,
     DrawGameMenuOption, GameMenuSelect, nullptr, nullptr},
    {kButtonFlags | HS_CUSTOM_DRAW, 331, 87, 485, 100, 253, TEXT_LOAD_GAME, 0, GameMenuBackground,
     DrawGameMenuOption, GameMenuSelect, nullptr, nullptr},
    {kButtonFlags | HS_CUSTOM_DRAW, 153, 117, 307, 130, 253, TEXT_SAVE_GAME, 0, GameMenuBackground,
     DrawGameMenuOption, GameMenuSelect, nullptr, nullptr},
    {kButtonFlags | HS_CUSTOM_DRAW, 331, 117, 485, 130, 253, TEXT_EXIT_GAME, 0, GameMenuBackground,
     DrawGameMenuOption, GameMenuSelect, nullptr, nullptr},
    {kButtonFlags, 425, 146, 449, 170, 63, -1, 0, GameMenuBackground, nullptr, GameMenuActivate, nullptr,
     nullptr},
    {kButtonFlags, 463, 146, 487, 170, 228, -1, 0, GameMenuBackground, nullptr, GameMenuBack, nullptr,
     nullptr},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
static_assert(sizeof GameMenuHotspots / sizeof GameMenuHotspots[0] == MREC_COUNT + 1);

void EnterGameMenu() {
    SetHotspotTable(GameMenuHotspots);
    // A box that lay over the menu returns here with the choice and its mark kept, so OK still
    // works after it closes.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_QUESTION || gPrevGameMode == MODE_ENTRY_FIELD ||
        gPrevGameMode == MODE_TEXT_BOX)
        return;
    gGameMenuChoice = -1;
    SetTableButtonEnabled(GameMenuHotspots, MREC_OK, false);
    // The table is global and keeps the marks of the last visit, so they are cleared together with
    // the choice.
    for (i16 i = MREC_QUIT; i <= MREC_EXIT; ++i) GameMenuHotspots[i].flags &= ~HS_CHECKED;
    SetTableButtonEnabled(GameMenuHotspots, MREC_QUIT, true);
    SetTableButtonEnabled(GameMenuHotspots, MREC_EXIT, true);
    // A network game can neither load nor save from here. An email game can load but not save.
    SetTableButtonEnabled(GameMenuHotspots, MREC_LOAD, !gMultiplayer);
    SetTableButtonEnabled(GameMenuHotspots, MREC_SAVE, !gMultiplayer && !gEmailGame);
}

bool DrawGameMenu() {
    if (!DrawShape(&gScreenBuffer, &gLoadSaveShapes, 1, kPanelX, kPanelY)) return false;
    DrawButtons(GameMenuHotspots);
    return true;
}

void GameMenuBackground(i16 record) {
    if (record < 0 || record >= MREC_COUNT) return;
    const HotspotRecord& r = GameMenuHotspots[record];
    DrawBuffer under;
    SetScreenRect(&under, static_cast<i16>(r.x1 - 2), static_cast<i16>(r.y1 - 2), static_cast<i16>(r.x2 + 6),
                  r.y2);
    // The rectangle reaches 2 pixels further left and up than the record, and the offsets follow
    // it: the option at 153,87 gives a corner at 151,85 and offsets of -14 and -27.
    DrawShape(&under, &gLoadSaveShapes, 1, kPanelX - under.x1, kPanelY - under.y1);
}

void DrawGameMenuOption(i16 record) {
    if (record < MREC_QUIT || record > MREC_EXIT) return;
    const HotspotRecord& r = GameMenuHotspots[record];
    SetTextColor((r.flags & HS_GREYED) ? 11 : kTextColour);
    DrawTextAt(r.x1 + 19, r.y1 + 2, &gScreenBuffer, "%s", GuiText(r.textId));
    SetTextColor(kTextColour);
}

void GameMenuSelect() {
    const i16 option = gActiveButton;
    if (option < MREC_QUIT || option > MREC_EXIT) return;
    SetTableButtonEnabled(GameMenuHotspots, MREC_OK, true);
    for (i16 i = MREC_QUIT; i <= MREC_EXIT; ++i) {
        if (i == option)
            GameMenuHotspots[i].flags |= HS_CHECKED;
        else
            GameMenuHotspots[i].flags &= ~HS_CHECKED;
        RedrawButton(i);
    }
    RedrawButton(MREC_OK);
    gGameMenuChoice = option;
    const u32 now = platform::Milliseconds();
    if (option == gMenuLastOption && now - gMenuClickTime < kDoubleClickMs) {
        // Cleared before acting, so a third quick click does not count as another double-click.
        gMenuLastOption = -1;
        CarryOutMenuChoice();
        return;
    }
    gMenuLastOption = option;
    gMenuClickTime = now;
}

void GameMenuActivate() { CarryOutMenuChoice(); }

void GameMenuBack() { SetGameMode(gLoadSaveReturnMode, true); }

namespace {

// A player leaving tells the others only in a network game.
void TellQuit() {
    if (gMultiplayer) MessagePlayerQuit(static_cast<u8>(gLocalPlayer));
}

void CarryOutMenuChoice() {
    // With no choice made the value is -1 and nothing happens.
    switch (gGameMenuChoice) {
    // This is the option labelled with the new-game text. It leaves the running game for the start
    // screen without asking, unlike the exit option.
    case MREC_QUIT:
        DebugLog("quit 4 \n");
        TellQuit();
        SetGameMode(MODE_START, true);
        break;
    case MREC_LOAD: SetGameMode(MODE_LOAD, true); break;
    case MREC_SAVE: SetGameMode(MODE_SAVE, true); break;
    case MREC_EXIT:
        if (AskYesNo(GuiText(TEXT_EXIT_QUESTION), 1)) {
            DebugLog("quit 5 \n");
            // The other players are told before endgame is called, while the program is still
            // running to send the message.
            TellQuit();
            endgame(__LINE__, __FILE__);
        } else {
            // The answer was no: the menu stays as it is, and the screen is redrawn where the
            // question lay.
            InvalidateScreen(true);
        }
        break;
    default: break;
    }
}

}  // namespace
