/*
 * Runs two list screens, one to pick a scenario and one to pick a campaign, and starts the game
 * from the choice. Each screen has a hotspot table whose records name their draw, erase, click and
 * hover callbacks; click and hover callbacks find their record in gActiveButton. Click handlers
 * change shared state (list top, selection, handicaps, description top line), then place the
 * scroll thumb and redraw what changed. The Enter function comes before the drawing, since it
 * installs the table and fills the list. Starting takes what it needs from the chosen entry before
 * the list is freed, and builds the list again if the start fails after that.
 */
#include "screens/Select.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/Debug.h"
#include "base/Memory.h"
#include "editors/Editor.h"  // MarkScenarioSaved
#include "net/Mplay.h"  // gSelectedScenario, shared with the network set-up
#include "net/Replay.h"
#include "platform/Files.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Dossier.h"
#include "world/Mount.h"
#include "world/Phase.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

// The box the description is wrapped into and clipped by. Both Enter functions set it again,
// because the campaign panel reaches down to 221 and the scenario panel to 214.
DrawBuffer gTextPanelBuffer = {&gMainBitmap, 38, 63, 313, 214};
// Shared by both screens. The campaign screen sets it back to 0 for a new list or selection; the
// scenario screen carries it over.
i16 gDescTopLine = 0;
// Counted again from the current text before each use, so no handler has to keep it up to date.
i16 gDescLineCount = 0;
// Indexed by player: 1 for a computer player, 0 for a human. StartSelectedScenario reads it unless
// the game is multiplayer.
u8 gSideComputer[4] = {0, 1, 0, 0};

i16 gScenarioListTop = 0;
// Handed to BuildScenarioList: 0 when choosing for the editor, 2 for a game.
u8 gScenarioListFilter = 2;

// Entries own their three heap strings; FreeCampaignList releases them. Slots from gCampaignCount
// on hold no listed campaign.
CampaignListEntry gCampaignList[kMaxCampaigns];
i16 gCampaignCount = 0;
i16 gCampaignListTop = 0;
// Index into gCampaignList, not a screen row; -1 means nothing is chosen.
i16 gSelectedCampaign = -1;

// A value less than one step from the limit lands on the limit instead of passing it, so the
// arrows cannot leave the range.
i32 RaiseHandicap(i32 value) { return std::min(value + kHandicapStep, kMaxHandicap); }
i32 LowerHandicap(i32 value) { return std::max(value - kHandicapStep, kMinHandicap); }

namespace {

// Interface texts of the two screens.
enum : i16 {
    TEXT_DONE = 104,
    TEXT_START_CAMPAIGN = 155,
    TEXT_START_SCENARIO = 156,
    TEXT_RAISE_HANDICAP = 312,
    TEXT_LOWER_HANDICAP = 313,
    TEXT_HANDICAP = 314,
    TEXT_COMPUTER_SIDE = 315,
    TEXT_HUMAN_SIDE = 316,
    TEXT_CAMPAIGN_RAISE = 317,
    TEXT_CAMPAIGN_LOWER = 318,
    TEXT_TYPE_HANDICAP = 319,
    TEXT_EDIT_SCENARIO = 434,
};

// Text slots.
enum : i16 {
    SLOT_SCENARIO_DESC = 169,
    SLOT_SIDE0_HANDICAP = 170,
    SLOT_SIDE1_HANDICAP = 171,
    SLOT_SCENARIO_HELP = 172,
    SLOT_CAMPAIGN_HANDICAP = 178,
    SLOT_CAMPAIGN_DESC = 179,
    SLOT_CAMPAIGN_HELP = 180,
};

constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;
constexpr u8 kSelectedColour = 109;
constexpr u8 kUserScenarioColour = 252;
// Passed by address to GetButtonShape, which supplies the sheet to draw from.
constexpr i16 kNumberBoxShape = 244;

constexpr i16 kListRows = 8;
constexpr i16 kDescLines = 8;
// These agree with the track records of ScenarioHotspots: 268..405 for the list, 75..204 for the
// description. Move the two together, or the thumb will leave its track.
constexpr i16 kListTrackTop = 268, kListTrackBottom = 405;
constexpr i16 kDescTrackTop = 75, kDescTrackBottom = 204;

// Records of the scenario screen.
enum : i16 {
    // These values are indexes into ScenarioHotspots, so their order must follow the table. The
    // drawing code also relies on the rows starting at 0. Side 1 repeats the block of side 0 six
    // records later (8 to 13, then 14 to 19).
    SREC_ROW0 = 0,
    SREC_FLAG0 = 8,
    SREC_UP0 = 9,
    SREC_DOWN0 = 10,
    SREC_NUMBER0 = 11,
    SREC_COMPUTER0 = 12,
    SREC_HUMAN0 = 13,
    SREC_FLAG1 = 14,
    SREC_UP1 = 15,
    SREC_DOWN1 = 16,
    SREC_NUMBER1 = 17,
    SREC_COMPUTER1 = 18,
    SREC_HUMAN1 = 19,
    SREC_BACK = 20,
    SREC_START = 21,
    SREC_LIST_UP = 22,
    SREC_LIST_DOWN = 23,
    SREC_LIST_THUMB = 24,
    SREC_LIST_TRACK = 25,
    SREC_DESC_UP = 26,
    SREC_DESC_DOWN = 27,
    SREC_DESC_THUMB = 28,
    SREC_DESC_TRACK = 29,
    SREC_SCREEN = 30,
    SREC_COUNT = 31,
};

// Records of the campaign screen.
enum : i16 {
    // Indexes into CampaignHotspots. Records without a name here still take a place: 8, 17, 21 and
    // 22.
    CREC_ROW0 = 0,
    CREC_NUMBER = 9,
    CREC_UP = 10,
    CREC_DOWN = 11,
    CREC_BACK = 12,
    CREC_START = 13,
    CREC_LIST_UP = 14,
    CREC_LIST_DOWN = 15,
    CREC_LIST_THUMB = 16,
    CREC_DESC_UP = 18,
    CREC_DESC_DOWN = 19,
    CREC_DESC_THUMB = 20,
    CREC_COUNT = 23,
};

constexpr u16 kRowFlags = HS_ENABLED | HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW;
constexpr u16 kButtonFlags = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
// The flags of the arrow buttons, for the handicaps as well as for scrolling.
constexpr u16 kRepeatFlags = kButtonFlags | HS_FIRE_ON_PRESS;

// Scratch state of the scroll bars.
i16 gListStep = 0, gListPositions = 0;
// Both screens use this pair for the description bar. The scroll bar helpers get it by address, so
// it is kept between calls.
i16 gDescStep = 0, gDescPositions = 0;

// Also turns away -1, the value for no selection.
bool ValidScenario(i32 index) { return index >= 0 && index < gNumScenarios; }
bool ValidCampaign(i32 index) { return index >= 0 && index < gCampaignCount; }

// Null when nothing is chosen or the index lies past the list. The pointer goes into
// gScenarioList, so do not use it after the list is freed or rebuilt.
const ScenarioListEntry* SelectedScenario() {
    return ValidScenario(gSelectedScenario) ? &gScenarioList[gSelectedScenario] : nullptr;
}
// Becomes null as soon as FreeCampaignList has run, because the count is then 0, even if
// gSelectedCampaign still holds an index.
const CampaignListEntry* SelectedCampaign() {
    return ValidCampaign(gSelectedCampaign) ? &gCampaignList[gSelectedCampaign] : nullptr;
}

// True when coming back from the pause or entry field mode. The Enter functions then keep the
// list, the selection and the handicaps as the player left them.
bool ReturningFromOverlay() { return gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD; }

// Shows the help text of the record under the pointer. gHoverButton remembers the last record
// handled, so staying on one button does not draw the line again.
void DrawHelpLine(i16 slot, i16 record, const HotspotRecord* table) {
    if (record < 0 || record >= gHotspotCount || record == gHoverButton) return;
    // A negative textId means the record has no help, and the line is cleared; without that the
    // text of the button just left would stay.
    const char* text = table[record].textId >= 0 ? GetString(STR_GUI, table[record].textId) : nullptr;
    if (text)
        DrawTextSlot(slot, kShadowColour, kTextColour, "%s", text);
    else
        ClearTextSlot(slot);
    gHoverButton = record;
}

// The description word-wrapped into the panel from the current top line.
void DrawDescriptionText(i16 slot, const char* text) {
    // Cleared before the test for empty text, so that having no selection, or an entry without a
    // description, leaves an empty panel.
    ClearTextSlot(slot);
    if (!text || !*text) return;
    SetTextColor(kTextColour);
    DrawWrappedText(gDescTopLine, gGlyphColors, text, &gTextPanelBuffer, false);
    // The text goes straight into the panel buffer, so its area is marked for refresh here.
    AddDirtyRect(gTextPanelBuffer.x1, gTextPanelBuffer.y1, gTextPanelBuffer.x2, gTextPanelBuffer.y2);
}

// Description scrolling, shared: the line count is taken again, the top line moved and held
// in range, the thumb placed.
void ScrollDescription(const char* text, i32 delta, i16 thumb) {
    // The selection may have changed since the last count, so the limit below needs a fresh one.
    gDescLineCount = static_cast<i16>(CountWrappedLines(text, &gTextPanelBuffer));
    i32 top = gDescTopLine + delta;
    // With 20 lines and the top at 12, a delta of 1 gives 13; 13 + 8 passes 20, so the top goes
    // back to 12. A text of 5 lines gives -3 here, which the next line raises to 0.
    if (top + kDescLines > gDescLineCount) top = gDescLineCount - kDescLines;
    gDescTopLine = static_cast<i16>(std::max(0, top));
    ScrollBarSetThumb(&gDescStep, &gDescPositions, gDescLineCount, kDescLines, kDescTrackTop,
                      kDescTrackBottom, thumb, gDescTopLine, gDescLineCount);
}

// Moves the top line for a click on the track beside the thumb. The helper works out the new line;
// the caller draws the text afterwards.
void DescTrackClick(const char* text, i16 thumb) {
    gDescLineCount = static_cast<i16>(CountWrappedLines(text, &gTextPanelBuffer));
    gDescTopLine = ScrollBarTrackClick(&gDescStep, &gDescPositions, gDescLineCount, kDescLines, kDescTrackTop,
                                       kDescTrackBottom, 0, thumb, 1);
}

// As DescTrackClick, but the helper writes the top line through the pointer. Callers make sure the
// left button is down.
void DescDragThumb(const char* text, i16 thumb) {
    gDescLineCount = static_cast<i16>(CountWrappedLines(text, &gTextPanelBuffer));
    ScrollBarDragThumb(&gDescTopLine, &gDescStep, &gDescPositions, gDescLineCount, kDescLines, kDescTrackTop,
                       kDescTrackBottom, thumb, 1);
}

// ---- scenario screen ----

void MarkScenarioRows() {
    // Brings the check marks in line with gSelectedScenario after a scroll or a new selection. At
    // most one row ends up checked, and none when the selection is scrolled out of view.
    for (i16 row = 0; row < kListRows; ++row) {
        HotspotRecord& r = ScenarioHotspots[SREC_ROW0 + row];
        // The validity test matters for a click on an empty row: the index past the list matches
        // the row but must not check it.
        if (gScenarioListTop + row == gSelectedScenario && ValidScenario(gSelectedScenario))
            r.flags |= HS_CHECKED;
        else
            r.flags &= ~HS_CHECKED;
        // RedrawButton gets a record number without a table, so calling it while another screen's
        // table is active would address that screen's records.
        if (gHotspotTable == ScenarioHotspots) RedrawButton(static_cast<i16>(SREC_ROW0 + row));
    }
}

// Call it after gScenarioListTop or the list's length changes. It also passes on gListStep and
// gListPositions, which the drag and track handlers use.
void PlaceListThumb() {
    ScrollBarSetThumb(&gListStep, &gListPositions, gNumScenarios, kListRows, kListTrackTop, kListTrackBottom,
                      SREC_LIST_THUMB, gScenarioListTop, gNumScenarios);
}

// The top row held so that the list shows as much as it can.
void ClampScenarioTop() {
    // 20 scenarios allow a top row of up to 12. With 8 or fewer the limit is 0, which keeps the
    // range valid for clamp.
    const i32 most = std::max(0, gNumScenarios - kListRows);
    gScenarioListTop = static_cast<i16>(std::clamp<i32>(gScenarioListTop, 0, most));
}

// Keeps the two buttons of a side exclusive and gSideComputer in step with them. It changes flags
// only; the caller redraws.
void SetSideController(i16 computerRecord, i16 humanRecord, i16 side, bool computer) {
    HotspotRecord* t = ScenarioHotspots;
    t[computer ? computerRecord : humanRecord].flags |= HS_CHECKED;
    t[computer ? humanRecord : computerRecord].flags &= ~HS_CHECKED;
    gSideComputer[side] = computer ? 1 : 0;
}

// Starting state: side 0 human and side 1 computer. In an e-mail game both sides are human and the
// four buttons are disabled, so that cannot be changed.
void SetUpControllers() {
    SetSideController(SREC_COMPUTER0, SREC_HUMAN0, 0, false);
    const bool email = gEmailGame != 0;
    SetSideController(SREC_COMPUTER1, SREC_HUMAN1, 1, !email);
    for (i16 r : {SREC_COMPUTER0, SREC_HUMAN0, SREC_COMPUTER1, SREC_HUMAN1})
        SetTableButtonEnabled(ScenarioHotspots, r, !email);
    // Players 2 and 3 have no buttons on this screen, so they count as human.
    gSideComputer[2] = gSideComputer[3] = 0;
}

// Shows the first country of players 0 and 1. Countries are numbered from 1 and flag shapes from
// 0, so country 10 uses shape 9; country 0 means none and leaves the shape as it is.
void SetSideFlags() {
    const ScenarioListEntry* e = SelectedScenario();
    if (e) {
        if (e->players[0].country[0] != 0)
            ScenarioHotspots[SREC_FLAG0].shape = static_cast<i16>(e->players[0].country[0] - 1);
        if (e->players[1].country[0] != 0)
            ScenarioHotspots[SREC_FLAG1].shape = static_cast<i16>(e->players[1].country[0] - 1);
    }
    RedrawButton(SREC_FLAG0);
    RedrawButton(SREC_FLAG1);
}

// Keeps the filter in one place, so a rebuild after a failed load lists the same kind of scenarios
// as before.
void BuildSelectedScenarioList() { BuildScenarioList(gScenarioListFilter); }

// ---- campaign screen ----

void ShowCampaignRows() {
    // Matches the rows to the list after a scroll, a selection or a new scan. With 3 campaigns and
    // the top at 0, the rows from 3 on are disabled, hidden and erased, so they cannot be chosen.
    for (i16 row = 0; row < kCampaignRows; ++row) {
        HotspotRecord& r = CampaignHotspots[CREC_ROW0 + row];
        const bool shown = gCampaignListTop + row < gCampaignCount;
        r.flags &= ~HS_CHECKED;
        if (shown && gCampaignListTop + row == gSelectedCampaign) r.flags |= HS_CHECKED;
        SetTableButtonEnabled(CampaignHotspots, CREC_ROW0 + row, shown);
        if (shown)
            r.flags |= HS_VISIBLE;
        else
            r.flags &= ~HS_VISIBLE;
        // The flags above are right for any table, but drawing goes to the active one, so it waits
        // until this screen's table is installed.
        if (gHotspotTable == CampaignHotspots) {
            // A hidden row gives its place back to the picture.
            if (!shown)
                EraseCampaignButton(static_cast<i16>(CREC_ROW0 + row));
            else
                RedrawButton(static_cast<i16>(CREC_ROW0 + row));
        }
    }
}

// The step and position values are thrown away, as this list has no drag or track handler that
// would need them.
void PlaceCampaignThumb() {
    i16 step = 0, positions = 0;
    ScrollBarSetThumb(&step, &positions, gCampaignCount, kCampaignRows, kListTrackTop, kListTrackBottom,
                      CREC_LIST_THUMB, gCampaignListTop, gCampaignCount);
}

// Puts the number into the text slot. DrawCampaignButton draws the same number at that slot's
// position together with its box.
void DrawCampaignHandicap() {
    DrawTextSlot(SLOT_CAMPAIGN_HANDICAP, kShadowColour, kTextColour, "%d", gHandicap[0]);
}

// Hands over a heap string and clears the source, so the list entry becomes its one owner and a
// later load cannot touch it through the global.
char* TakeText(char** text) {
    char* t = *text;
    *text = nullptr;
    return t;
}

// A name from outside that becomes part of a path: it ends within its field and names a
// file of the folder.
bool NameFieldUsable(const char* field, size_t size) {
    // The order matters: memchr proves that the field ends within its size before IsPlainFileName
    // reads it as a string.
    return std::memchr(field, '\0', size) != nullptr && IsPlainFileName(field);
}

}  // namespace

// ---- scenario selection -------------------------------------------------------------------

HotspotRecord ScenarioHotspots[] = {
#define ROW(n)                                                                               \
    {                                                                                        \
        kRowFlags, 24, 244 + 23 * (n), 324, 267 + 23 * (n), 197, -1, 0, EraseScenarioButton, \
            DrawScenarioButton, ScenarioListSelectRow, nullptr, HoverScenarioButton          \
    }
    ROW(0),
    ROW(1),
    ROW(2),
    ROW(3),
    ROW(4),
    ROW(5),
    ROW(6),
    ROW(7),
#undef ROW
    {HS_CUSTOM_DRAW | HS_PRE_DRAW, 381, 263, 405, 287, -1, -1, 0, EraseScenarioButton, DrawScenarioButton,
     nullptr, nullptr, HoverScenarioButton},
    {kRepeatFlags, 424, 246, 448, 259, 231, TEXT_RAISE_HANDICAP, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioHandicapUp, nullptr, HoverScenarioButton},
    {kRepeatFlags, 424, 281, 451, 294, 232, TEXT_LOWER_HANDICAP, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioHandicapDown, nullptr, HoverScenarioButton},
    {kButtonFlags | HS_CUSTOM_DRAW, 412, 260, 438, 280, -1, TEXT_HANDICAP, 0, EraseScenarioButton,
     DrawScenarioButton, nullptr, nullptr, HoverScenarioButton},
    {kButtonFlags, 474, 259, 498, 283, 230, TEXT_COMPUTER_SIDE, 0, EraseScenarioButton, DrawScenarioButton,
     SelectSideController, nullptr, HoverScenarioButton},
    {kButtonFlags, 504, 259, 528, 283, 229, TEXT_HUMAN_SIDE, 0, EraseScenarioButton, DrawScenarioButton,
     SelectSideController, nullptr, HoverScenarioButton},
    {HS_CUSTOM_DRAW | HS_PRE_DRAW, 381, 316, 405, 340, -1, -1, 0, EraseScenarioButton, DrawScenarioButton,
     nullptr, nullptr, HoverScenarioButton},
    {kRepeatFlags, 424, 298, 441, 311, 231, TEXT_RAISE_HANDICAP, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioHandicapUp, nullptr, HoverScenarioButton},
    {kRepeatFlags, 424, 334, 441, 347, 232, TEXT_LOWER_HANDICAP, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioHandicapDown, nullptr, HoverScenarioButton},
    {kButtonFlags | HS_CUSTOM_DRAW, 412, 311, 445, 326, -1, TEXT_HANDICAP, 0, EraseScenarioButton,
     DrawScenarioButton, nullptr, nullptr, HoverScenarioButton},
    {kButtonFlags, 474, 311, 498, 335, 230, TEXT_COMPUTER_SIDE, 0, EraseScenarioButton, DrawScenarioButton,
     SelectSideController, nullptr, HoverScenarioButton},
    {kButtonFlags, 504, 311, 528, 335, 229, TEXT_HUMAN_SIDE, 0, EraseScenarioButton, DrawScenarioButton,
     SelectSideController, nullptr, HoverScenarioButton},
    {kButtonFlags, 579, 394, 603, 418, 228, TEXT_DONE, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioSelectBack, nullptr, HoverScenarioButton},
    {kButtonFlags, 579, 431, 603, 455, 63, TEXT_START_SCENARIO, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioSelectStart, nullptr, HoverScenarioButton},
    {kRepeatFlags, 325, 244, 349, 268, 224, -1, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioListScrollUp, nullptr, HoverScenarioButton},
    {kRepeatFlags, 325, 407, 349, 451, 225, -1, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioListScrollDown, nullptr, HoverScenarioButton},
    {kButtonFlags | HS_CAPTURE, 325, 268, 349, 292, 226, -1, 0, EraseScenarioButton, DrawScenarioButton,
     nullptr, nullptr, ScenarioListDragThumb},
    {HS_ENABLED | HS_PRE_DRAW, 325, 268, 349, 405, -1, -1, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioListTrackClick, ScenarioListTrackClick, ScenarioListDragThumb},
    {kRepeatFlags, 325, 51, 349, 75, 224, -1, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioDescScrollUp, nullptr, HoverScenarioButton},
    {kRepeatFlags, 325, 205, 349, 229, 225, -1, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioDescScrollDown, nullptr, HoverScenarioButton},
    {kButtonFlags | HS_CAPTURE, 325, 75, 349, 99, 226, -1, 0, EraseScenarioButton, DrawScenarioButton,
     nullptr, nullptr, ScenarioDescDragThumb},
    {HS_ENABLED | HS_PRE_DRAW, 325, 75, 349, 204, -1, -1, 0, EraseScenarioButton, DrawScenarioButton,
     ScenarioDescTrackClick, ScenarioDescTrackClick, ScenarioDescDragThumb},
    {HS_GREYED, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, HoverScenarioButton},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// Catches a record added to the table or the enum alone; the extra one is the HS_END record. It
// cannot notice two records in the wrong order.
static_assert(sizeof ScenarioHotspots / sizeof ScenarioHotspots[0] == SREC_COUNT + 1);

// Prepares the screen for a game or, in MODE_EDITOR_SCENARIO_SELECT, for the editor. The steps up
// to the overlay test run on each entry, the rest only on a fresh one.
void EnterScenarioSelectScreen() {
    gMultiplayer = 0;
    SetHotspotTable(ScenarioHotspots);
    // The campaign screen may have left its taller panel here.
    gTextPanelBuffer = {&gMainBitmap, 38, 63, 313, 214};
    if (ReturningFromOverlay()) return;
    SetUpControllers();
    // Nothing is chosen at first, so the start button does nothing until a row is clicked.
    gSelectedScenario = -1;
    for (i32& h : gHandicap) h = kDefaultHandicap;
    // A shape of -1 makes DrawScenarioButton draw background alone; SetSideFlags fills it in when
    // a scenario is chosen.
    ScenarioHotspots[SREC_FLAG0].shape = -1;
    ScenarioHotspots[SREC_FLAG1].shape = -1;
    const bool forEditor = gGameMode == MODE_EDITOR_SCENARIO_SELECT;
    // One button serves both purposes, so its help text is switched on entry.
    ScenarioHotspots[SREC_START].textId = forEditor ? TEXT_EDIT_SCENARIO : TEXT_START_SCENARIO;
    gScenarioListFilter = forEditor ? 0 : 2;
    BuildSelectedScenarioList();
    // The top row is kept from the last visit, as far as the new list reaches.
    ClampScenarioTop();
    // Must follow the clamp, since the thumb's place comes from the top row and the list's length.
    PlaceListThumb();
    MarkScenarioRows();
}

// Paints the whole screen when gRedrawFrame asks for it and otherwise does nothing. If the
// background cannot be drawn it returns false with the flag still set, so the next call tries
// again.
bool DrawScenarioSelectScreen() {
    if (!gRedrawFrame) return true;
    if (!DrawShape(&gScreenBuffer, &gScenarioShapes, 0, 0, 0)) return false;
    DrawButtons(ScenarioHotspots);
    // The flags are not buttons of their own; their drawing still shows.
    DrawButton(ScenarioHotspots, SREC_FLAG0);
    DrawButton(ScenarioHotspots, SREC_FLAG1);
    gRedrawFrame = 0;
    MarkScenarioRows();
    DrawScenarioDescription();
    return true;
}

// Draws the content of rows, flags and number boxes. Other records fall through without drawing.
void DrawScenarioButton(i16 record) {
    if (record < 0 || record >= SREC_COUNT) return;
    const HotspotRecord& r = ScenarioHotspots[record];
    if (record < SREC_ROW0 + kListRows) {
        // Works without subtracting SREC_ROW0 because that is 0: with the top at 5, record 2 shows
        // scenario 7.
        const i32 index = gScenarioListTop + record;
        // Rows past the end of a short list stay empty.
        if (!ValidScenario(index) || !gScenarioList[index].title) return;
        u8 colour = kTextColour;
        // The selection colour comes before the user scenario colour, so a chosen user scenario
        // still looks chosen.
        if (index == gSelectedScenario)
            colour = kSelectedColour;
        else if (gScenarioList[index].userScenario)
            colour = kUserScenarioColour;
        SetTextColor(colour);
        DrawTextAt(r.x1 + 44, r.y1 + 8, &gScreenBuffer, "%s", gScenarioList[index].title);
        SetTextColor(kTextColour);
        return;
    }
    if (record == SREC_FLAG0 || record == SREC_FLAG1) {
        // The background is restored first, because the new flag may replace an old one or there
        // may be none to draw.
        EraseScenarioButton(record);
        if (r.shape >= 0) DrawShape(&gScreenBuffer, &gFlagShapes, r.shape, r.x1, r.y1);
        return;
    }
    if (record == SREC_NUMBER0 || record == SREC_NUMBER1) {
        i16 frame = kNumberBoxShape;
        // GetButtonShape may change the frame, so the call has to come before DrawShape reads it.
        if (const ShapeTable* sheet = GetButtonShape(&frame))
            DrawShape(&gScreenBuffer, sheet, frame, r.x1, r.y1);
        // The record places the box, while the text slot places the number inside it.
        const TextSlot& s = gTextSlots[record == SREC_NUMBER0 ? SLOT_SIDE0_HANDICAP : SLOT_SIDE1_HANDICAP];
        SetTextColor(kTextColour);
        DrawTextAt(s.x1, s.y1, &gScreenBuffer, "%d", gHandicap[record == SREC_NUMBER0 ? 0 : 1]);
    }
}

// Restores the record's rectangle from the background, shape 0 of the screen's own sheet.
void EraseScenarioButton(i16 record) {
    if (record < 0 || record >= SREC_COUNT) return;
    const HotspotRecord& r = ScenarioHotspots[record];
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, 0, &gScenarioShapes);
}

void ScenarioListSelectRow() {
    if (gActiveButton < SREC_ROW0 || gActiveButton >= SREC_ROW0 + kListRows) return;
    // With the top at 5, a click on row 2 chooses scenario 7. An empty row gives an index past the
    // list, which SelectedScenario treats as no selection.
    gSelectedScenario = static_cast<i16>(gScenarioListTop + gActiveButton - SREC_ROW0);
    // A new selection keeps the description's top line.
    DrawScenarioDescription();
    MarkScenarioRows();
    SetSideFlags();
}

// Callback of both up arrows. gActiveButton tells them apart, and the result serves as the index:
// false is side 0, true is side 1.
void ScenarioHandicapUp() {
    const bool side1 = gActiveButton == SREC_UP1;
    gHandicap[side1] = RaiseHandicap(gHandicap[side1]);
    RedrawButton(side1 ? SREC_NUMBER1 : SREC_NUMBER0);
}

void ScenarioHandicapDown() {
    const bool side1 = gActiveButton == SREC_DOWN1;
    gHandicap[side1] = LowerHandicap(gHandicap[side1]);
    RedrawButton(side1 ? SREC_NUMBER1 : SREC_NUMBER0);
}

// Each button sets its own state instead of toggling, so a second click on the same one changes
// nothing.
void SelectSideController() {
    switch (gActiveButton) {
    case SREC_COMPUTER0: SetSideController(SREC_COMPUTER0, SREC_HUMAN0, 0, true); break;
    case SREC_HUMAN0: SetSideController(SREC_COMPUTER0, SREC_HUMAN0, 0, false); break;
    case SREC_COMPUTER1: SetSideController(SREC_COMPUTER1, SREC_HUMAN1, 1, true); break;
    case SREC_HUMAN1: SetSideController(SREC_COMPUTER1, SREC_HUMAN1, 1, false); break;
    default: return;
    }
    // Relies on side 1 having the higher record numbers: 18 and 19 against 12 and 13. Both buttons
    // are redrawn because one gains the check mark and the other loses it.
    const bool side1 = gActiveButton >= SREC_COMPUTER1;
    RedrawButton(side1 ? SREC_COMPUTER1 : SREC_COMPUTER0);
    RedrawButton(side1 ? SREC_HUMAN1 : SREC_HUMAN0);
}

// The list is freed on leaving and built again on the next fresh entry.
void ScenarioSelectBack() {
    FreeScenarioList();
    SetGameMode(gScenarioSettingsMode ? MODE_SCENARIO_SETTINGS : MODE_START, true);
}

// The result can be dropped: on failure the screen stays, with its list in place.
void ScenarioSelectStart() { StartSelectedScenario(); }

// Loads the chosen scenario, sets up its players and starts the game, or returns to the scenario
// settings in their mode. False means nothing was started: no valid choice, or the file did not
// load.
bool StartSelectedScenario() {
    if (!ValidScenario(gSelectedScenario)) return false;
    const ScenarioListEntry& e = gScenarioList[gSelectedScenario];
    if (!e.fileName) return false;
    char path[kPathSize];
    // Built while the list still exists, because the file name belongs to the entry.
    std::snprintf(path, sizeof path, "%s%s", e.userScenario ? gUserScenarioDir : gScenarioDir, e.fileName);
    if (gScenarioSettingsMode) {
        // Clearing the whole buffer and copying one byte less than its size keeps the text
        // terminated, however long it is. This too must happen before the list is freed.
        std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
        if (e.description) std::strncpy(gScenarioDescription, e.description, sizeof gScenarioDescription - 1);
    }
    // Freeing the list lets go of the texts only; the player records are kept here.
    ScenarioPlayer players[kMaxPlayers];
    std::memcpy(players, e.players, sizeof players);
    // From here on the entry behind e must not be read; path and players hold what is still
    // needed.
    FreeScenarioList();
    if (!LoadScenario(path, SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) {
        // The list comes back as it was built, for the game or for the editor.
        BuildSelectedScenarioList();
        ClampScenarioTop();
        PlaceListThumb();
        MarkScenarioRows();
        return false;
    }
    // Done after the load succeeded, so a failed start leaves prestige and dossiers as they were.
    std::memset(gPrestige, 0, sizeof gPrestige);
    std::memset(gDossiers, 0, sizeof gDossiers);
    PlayScenarioMusic();
    bool humanFound = false;
    // Ends as the index of the one human player, or -1 when there is none or more than one. With
    // players 0 and 1 both human, the first pass sets 0 and the second sets it back to -1.
    gLocalPlayer = -1;
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        const u8 country = players[p].country[0];
        // Country 0 marks an unused player slot. It is noted as absent, since gPlayers may hold a
        // player from before.
        if (country == 0) {
            gPlayers[p].present = 0;
            continue;
        }
        SetPlayer(p, players[p].side, players[p].stance);
        // In a multiplayer game the buttons' choice is ignored and each side is human.
        gPlayers[p].computer = gMultiplayer ? 0 : gSideComputer[p];
        // Computer players get no leader name; their dossiers stay zeroed.
        if (gPlayers[p].computer) continue;
        std::memset(gDossiers[p].name, 0, sizeof gDossiers[p].name);
        std::strncpy(gDossiers[p].name, GetLeaderName(country), sizeof gDossiers[p].name - 1);
        gLocalPlayer = humanFound ? -1 : static_cast<i8>(p);
        humanFound = true;
    }
    // Scenario settings want the scenario loaded but no game running, so this path ends before
    // StartGame.
    if (gScenarioSettingsMode) {
        SetGameMode(MODE_SCENARIO_SETTINGS, true);
        // The scenario as loaded: leaving the editor now loses nothing.
        MarkScenarioSaved();
        return true;
    }
    StartGame(TURN_FULL);
    NewReplay();
    return true;
}

// At the top the list stays put, but the thumb and the rows are still refreshed.
void ScenarioListScrollUp() {
    if (gScenarioListTop > 0) --gScenarioListTop;
    PlaceListThumb();
    MarkScenarioRows();
}

void ScenarioListScrollDown() {
    ++gScenarioListTop;
    // With 20 scenarios the top stops at 12: one more step gives 13, and 13 + 8 is past 20. Fewer
    // than 8 scenarios make this negative, which the next test raises to 0.
    if (gScenarioListTop + kListRows >= gNumScenarios)
        gScenarioListTop = static_cast<i16>(gNumScenarios - kListRows);
    if (gScenarioListTop < 0) gScenarioListTop = 0;
    PlaceListThumb();
    MarkScenarioRows();
}

void ScenarioListTrackClick() {
    gScenarioListTop = ScrollBarTrackClick(&gListStep, &gListPositions, gNumScenarios, kListRows,
                                           kListTrackTop, kListTrackBottom, 0, SREC_LIST_THUMB, 1);
    // Holds the helper's result in range, also for a list that does not fill the rows.
    ClampScenarioTop();
    RedrawButton(SREC_LIST_THUMB);
    MarkScenarioRows();
}

void ScenarioListDragThumb() {
    // This is a hover callback, so it also runs when the pointer just passes over; without the
    // test that would move the list. The track record uses it too, so a drag carries on when the
    // pointer leaves the thumb.
    if (!gLeftButtonDown) return;
    ScrollBarDragThumb(&gScenarioListTop, &gListStep, &gListPositions, gNumScenarios, kListRows,
                       kListTrackTop, kListTrackBottom, SREC_LIST_THUMB, 1);
    ClampScenarioTop();
    RedrawButton(SREC_LIST_THUMB);
    MarkScenarioRows();
}

// Without a selection it passes null, which empties the panel.
void DrawScenarioDescription() {
    const ScenarioListEntry* e = SelectedScenario();
    DrawDescriptionText(SLOT_SCENARIO_DESC, e ? e->description : nullptr);
}

// Scrolling needs a selected entry, because the limits come from counting its lines.
void ScenarioDescScrollUp() {
    const ScenarioListEntry* e = SelectedScenario();
    if (!e) return;
    ScrollDescription(e->description, -1, SREC_DESC_THUMB);
    DrawScenarioDescription();
}

void ScenarioDescScrollDown() {
    const ScenarioListEntry* e = SelectedScenario();
    if (!e) return;
    ScrollDescription(e->description, 1, SREC_DESC_THUMB);
    DrawScenarioDescription();
}

// The hover callback of the description's thumb and track; it acts while the left button is held
// and a scenario is chosen.
void ScenarioDescDragThumb() {
    const ScenarioListEntry* e = SelectedScenario();
    if (!e || !gLeftButtonDown) return;
    DescDragThumb(e->description, SREC_DESC_THUMB);
    DrawScenarioDescription();
}

// Set as both click callbacks of the track record.
void ScenarioDescTrackClick() {
    const ScenarioListEntry* e = SelectedScenario();
    if (!e) return;
    DescTrackClick(e->description, SREC_DESC_THUMB);
    DrawScenarioDescription();
}

void HoverScenarioButton() { DrawHelpLine(SLOT_SCENARIO_HELP, gActiveButton, ScenarioHotspots); }

// ---- campaign selection -------------------------------------------------------------------

HotspotRecord CampaignHotspots[] = {
#define ROW(n)                                                                               \
    {                                                                                        \
        kRowFlags, 25, 244 + 23 * (n), 325, 267 + 23 * (n), 197, -1, 0, EraseCampaignButton, \
            DrawCampaignButton, SelectCampaignRow, nullptr, HoverCampaignButton              \
    }
    ROW(0),
    ROW(1),
    ROW(2),
    ROW(3),
    ROW(4),
    ROW(5),
    ROW(6),
    ROW(7),
#undef ROW
    {HS_ENABLED | HS_PRE_DRAW, 381, 262, 405, 286, -1, -1, 0, EraseCampaignButton, DrawCampaignButton,
     nullptr, nullptr, HoverCampaignButton},
    {kButtonFlags | HS_CUSTOM_DRAW, 412, 259, 440, 277, -1, TEXT_TYPE_HANDICAP, 0, EraseCampaignButton,
     DrawCampaignButton, EnterCampaignHandicap, nullptr, HoverCampaignButton},
    {kRepeatFlags, 424, 247, 448, 255, 231, TEXT_CAMPAIGN_RAISE, 0, EraseCampaignButton, DrawCampaignButton,
     CampaignHandicapUp, nullptr, HoverCampaignButton},
    {kRepeatFlags, 424, 282, 451, 290, 232, TEXT_CAMPAIGN_LOWER, 0, EraseCampaignButton, DrawCampaignButton,
     CampaignHandicapDown, nullptr, HoverCampaignButton},
    {kButtonFlags, 579, 394, 603, 418, 228, TEXT_DONE, 0, EraseCampaignButton, DrawCampaignButton,
     CampaignScreenBack, nullptr, HoverCampaignButton},
    {kButtonFlags, 579, 431, 603, 455, 63, TEXT_START_CAMPAIGN, 0, EraseCampaignButton, DrawCampaignButton,
     CampaignScreenStart, nullptr, HoverCampaignButton},
    {kRepeatFlags, 325, 244, 349, 268, 224, -1, 0, EraseCampaignButton, DrawCampaignButton,
     CampaignListScrollUp, nullptr, HoverCampaignButton},
    {kRepeatFlags, 325, 407, 349, 431, 225, -1, 0, EraseCampaignButton, DrawCampaignButton,
     CampaignListScrollDown, nullptr, HoverCampaignButton},
    {kButtonFlags | HS_CAPTURE, 325, 268, 349, 292, 226, -1, 0, EraseCampaignButton, DrawCampaignButton,
     nullptr, nullptr, HoverCampaignButton},
    {HS_ENABLED | HS_CUSTOM_DRAW | HS_PRE_DRAW, 325, 268, 349, 406, -1, -1, 0, EraseCampaignButton,
     DrawCampaignButton, nullptr, nullptr, HoverCampaignButton},
    {kRepeatFlags, 325, 51, 349, 75, 224, -1, 0, EraseCampaignButton, DrawCampaignButton,
     CampaignDescScrollUp, nullptr, HoverCampaignButton},
    {kRepeatFlags, 325, 205, 349, 229, 225, -1, 0, EraseCampaignButton, DrawCampaignButton,
     CampaignDescScrollDown, nullptr, HoverCampaignButton},
    {kButtonFlags | HS_CAPTURE, 325, 75, 349, 99, 226, -1, 0, EraseCampaignButton, DrawCampaignButton,
     nullptr, nullptr, CampaignDescDragThumb},
    {HS_ENABLED | HS_PRE_DRAW, 325, 75, 349, 204, -1, -1, 0, EraseCampaignButton, DrawCampaignButton, nullptr,
     nullptr, CampaignDescDragThumb},
    {HS_GREYED, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, HoverCampaignButton},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// The same check as for the scenario table: CREC_COUNT records and the end record.
static_assert(sizeof CampaignHotspots / sizeof CampaignHotspots[0] == CREC_COUNT + 1);

// A fresh entry scans the campaign files again, so files added since the last visit appear. The
// list has to be ready before the rows and the thumb are set from its count.
void EnterCampaignScreen() {
    SetHotspotTable(CampaignHotspots);
    gTextPanelBuffer = {&gMainBitmap, 38, 63, 313, 221};
    if (ReturningFromOverlay()) return;
    RefreshCampaignList();
    for (i32& h : gHandicap) h = kDefaultHandicap;
    ShowCampaignRows();
    PlaceCampaignThumb();
}

// Returns false with gRedrawFrame still set when the background cannot be drawn. The picture goes
// first, since everything else is laid over it.
bool DrawCampaignScreen() {
    if (!gRedrawFrame) return true;
    if (!DrawShape(&gScreenBuffer, &gCampaignShapes, 0, 0, 0)) return false;
    gRedrawFrame = 0;
    DrawCampaignHandicap();
    DrawCampaignDescription();
    DrawShape(&gScreenBuffer, &gCampaignShapes, 5, 478, 261);
    DrawButtons(CampaignHotspots);
    return true;
}

// Draws the rows and the handicap box; other records fall through without drawing.
void DrawCampaignButton(i16 record) {
    if (record < 0 || record >= CREC_COUNT) return;
    const HotspotRecord& r = CampaignHotspots[record];
    if (record < CREC_ROW0 + kCampaignRows) {
        const i32 index = gCampaignListTop + record;
        // The first five rows carry a nation's flag: the United States, Germany, the United
        // States, the United Kingdom and Russia.
        static const i16 kRowFlag[5] = {9, 7, 9, 22, 19};
        // The flag follows the list index, not the screen row. With the top at 2, the first row
        // shows entry 2 and its flag 9, so the table depends on the order SortCampaignList gives.
        if (index >= 0 && index < 5)
            DrawShape(&gScreenBuffer, &gFlagShapes, kRowFlag[index], r.x1 + 12, r.y1 + 5);
        if (ValidCampaign(index) && gCampaignList[index].title) {
            SetTextColor(kTextColour);
            DrawTextAt(r.x1 + 44, r.y1 + 8, &gScreenBuffer, "%s", gCampaignList[index].title);
        }
        return;
    }
    // Draws box and number together, so a redraw of the button covers the old value.
    if (record == CREC_NUMBER && (r.flags & HS_VISIBLE)) {
        i16 frame = kNumberBoxShape;
        if (const ShapeTable* sheet = GetButtonShape(&frame))
            DrawShape(&gScreenBuffer, sheet, frame, r.x1, r.y1);
        const TextSlot& s = gTextSlots[SLOT_CAMPAIGN_HANDICAP];
        SetTextColor(kTextColour);
        DrawTextAt(s.x1, s.y1, &gScreenBuffer, "%d", gHandicap[0]);
    }
}

// Used for redrawing and by ShowCampaignRows to wipe rows that have no campaign.
void EraseCampaignButton(i16 record) {
    if (record < 0 || record >= CREC_COUNT) return;
    const HotspotRecord& r = CampaignHotspots[record];
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, 0, &gCampaignShapes);
}

void SelectCampaignRow() {
    if (gActiveButton < CREC_ROW0 || gActiveButton >= CREC_ROW0 + kCampaignRows) return;
    gSelectedCampaign = static_cast<i16>(gCampaignListTop + gActiveButton - CREC_ROW0);
    gDescTopLine = 0;
    // With the top line just set to 0, scrolling up cannot move it. The call is made for its other
    // effects: it counts the new text's lines and places the description thumb.
    CampaignDescScrollUp();
    ShowCampaignRows();
    DrawCampaignDescription();
}

// A campaign has one handicap, kept in gHandicap[0]; the scenario screen uses that element for
// side 0.
void CampaignHandicapUp() {
    gHandicap[0] = RaiseHandicap(gHandicap[0]);
    RedrawButton(CREC_NUMBER);
}

void CampaignHandicapDown() {
    gHandicap[0] = LowerHandicap(gHandicap[0]);
    RedrawButton(CREC_NUMBER);
}

// Lets the player type the handicap, with DrawCampaignHandicapPrompt drawing the field during the
// edit. The button is then redrawn to replace the prompt and its caret.
void EnterCampaignHandicap() {
    const i32 value = EditNumberField(gHandicap[0], kMinHandicap, kMaxHandicap, DrawCampaignHandicapPrompt);
    // Escape keeps the handicap it had.
    if (!gEditCancelled) gHandicap[0] = std::clamp(value, kMinHandicap, kMaxHandicap);
    RedrawButton(CREC_NUMBER);
    DrawCampaignHandicap();
}

// Drawing callback for EditNumberField. The box is painted first so that it covers the text of the
// previous keystroke; null text is shown as an empty field.
void DrawCampaignHandicapPrompt(char* text) {
    const HotspotRecord& r = CampaignHotspots[CREC_NUMBER];
    i16 frame = kNumberBoxShape;
    if (const ShapeTable* sheet = GetButtonShape(&frame)) DrawShape(&gScreenBuffer, sheet, frame, r.x1, r.y1);
    DrawTextSlotWithCaret(SLOT_CAMPAIGN_HANDICAP, "%s", text ? text : "");
}

void CampaignScreenBack() {
    FreeCampaignList();
    SetGameMode(MODE_START, true);
}

void CampaignScreenStart() {
    // In a local campaign player 0 is human and player 1 the computer. A multiplayer game keeps
    // the flags it already has.
    if (!gMultiplayer) {
        gPlayers[0].computer = 0;
        gPlayers[1].computer = 1;
    }
    StartSelectedCampaign();
}

// Loads the chosen campaign and starts it; false leaves the player on the screen. The entry is
// used for the path and the stored file name, so both steps come before the list is freed.
bool StartSelectedCampaign() {
    DebugLog("start play campaign \n");
    const CampaignListEntry* e = SelectedCampaign();
    if (!e || !e->fileName) return false;
    char path[kPathSize];
    MakeScenarioPath(e->fileName, path);
    DebugLog("LoadCampaignFile %s \n", path);
    // Up to here and the next line a failure leaves the list untouched, so nothing needs
    // rebuilding.
    if (!LoadCompiledCampaign(path)) return false;
    if (!SetCampaignFileName(e->fileName)) return false;
    DebugLog("clean up stuff \n");
    // Also sets the count to 0, so e must not be used below.
    FreeCampaignList();
    DebugLog("start campaign gGameMode = %d\n", gGameMode);
    StartCampaign();
    // Success is read from gCampaignGame. The table test limits the recovery to the case where
    // this screen is still the active one.
    if (!gCampaignGame && gHotspotTable == CampaignHotspots) {
        // The first scenario could not be had (the campaign had already taken the map's
        // mode): the screen stays, with its list again.
        gGameMode = MODE_CAMPAIGN_SELECT;
        // The scan also clears the selection, so the player has to choose a campaign again.
        RefreshCampaignList();
        ShowCampaignRows();
        PlaceCampaignThumb();
        InvalidateScreen();
        return false;
    }
    return true;
}

void CampaignListScrollUp() {
    if (gCampaignListTop > 0) --gCampaignListTop;
    PlaceCampaignThumb();
    ShowCampaignRows();
}

void CampaignListScrollDown() {
    // Tested before the step, so a list that fits the rows never moves.
    if (gCampaignListTop + kCampaignRows < gCampaignCount) ++gCampaignListTop;
    PlaceCampaignThumb();
    ShowCampaignRows();
}

// Selection and positions are reset first, because an old index could point at a different
// campaign after the new scan.
void RefreshCampaignList() {
    gSelectedCampaign = -1;
    gCampaignListTop = 0;
    gDescTopLine = 0;
    ScanCampaignFiles();
    SortCampaignList();
}

// Fills gCampaignList from the *.cam files of the scenario folder. A file that does not load, or
// whose description is unusable, is skipped without stopping the scan. Each load goes into the
// global gCampaign, so StartSelectedCampaign has to load the chosen file again.
void ScanCampaignFiles() {
    // Releases the old strings before their slots are filled again.
    FreeCampaignList();
    gCampaignCount = 0;
    std::vector<platform::FoundFile> found;
    platform::ListFolder(gScenarioDir, "*.cam", found);
    // A folder can match the pattern too, so directories are dropped before the empty test.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const platform::FoundFile& f) { return f.isDirectory; }),
                found.end());
    if (found.empty()) {
        DebugLog("No *.cam files in current directory!\n");
        return;
    }
    size_t left = 0;
    for (const platform::FoundFile& file : found) {
        const char* name = file.name.c_str();
        // The name is kept with a saved campaign game: it must fit its field there.
        if (file.name.size() >= sizeof gCampaignProgress.campaignFile || !IsPlainFileName(name)) {
            // The field needs a byte for the terminator, so a name exactly as long as the field is
            // refused too.
            DebugLog("campaign file %s cannot be listed \n", name);
            continue;
        }
        // The scan goes on past the limit just to count the files for the log message below.
        if (gCampaignCount >= kMaxCampaigns) {
            ++left;
            continue;
        }
        char path[kPathSize];
        MakeScenarioPath(name, path);
        if (!LoadCompiledCampaign(path)) continue;
        // This name comes out of the campaign file and is about to become part of a path, so it is
        // checked first.
        if (!NameFieldUsable(gCampaign.description, sizeof gCampaign.description)) {
            DebugLog("campaign %s names no usable description \n", name);
            continue;
        }
        char descPath[kPathSize];
        MakeScenarioPath(gCampaign.description, descPath);
        if (!LoadTitleAndText(descPath)) continue;
        // The slot counts as used only after the increment at the end, so a file given up before
        // that leaves it for the next one.
        CampaignListEntry& entry = gCampaignList[gCampaignCount];
        // One byte more than the name, zeroed, supplies the terminator that the copy below does
        // not bring.
        entry.fileName = static_cast<char*>(CHECKED_CALLOC(file.name.size() + 1, 1));
        if (!entry.fileName) continue;
        std::memcpy(entry.fileName, name, file.name.size());
        entry.title = TakeText(&gTitleText);
        entry.description = TakeText(&gBodyText);
        ++gCampaignCount;
    }
    if (left > 0)
        DebugLog("more than %d campaigns: %d campaign files are left out \n", kMaxCampaigns,
                 static_cast<int>(left));
}

void SortCampaignList() {
    // A bubble sort by file name, ignoring case. After each pass the largest remaining name is at
    // the end, so the next pass is one shorter. Swapping whole entries keeps title, name and
    // description together.
    for (i32 pass = gCampaignCount - 1; pass > 0; --pass)
        for (i32 i = 0; i < pass; ++i)
            if (strcasecmp(gCampaignList[i].fileName ? gCampaignList[i].fileName : "",
                           gCampaignList[i + 1].fileName ? gCampaignList[i + 1].fileName : "") > 0)
                std::swap(gCampaignList[i], gCampaignList[i + 1]);
}

void FreeCampaignList() {
    // Goes through all slots, not just the counted ones. The pointers are nulled after the free,
    // so calling it twice in a row does no harm, as happens when a scan follows a failed start.
    for (CampaignListEntry& e : gCampaignList) {
        std::free(e.title);
        std::free(e.fileName);
        std::free(e.description);
        e = {nullptr, nullptr, nullptr};
    }
    gCampaignCount = 0;
}

// Null without a selection, which leaves the panel empty.
void DrawCampaignDescription() {
    const CampaignListEntry* e = SelectedCampaign();
    DrawDescriptionText(SLOT_CAMPAIGN_DESC, e ? e->description : nullptr);
}

// SelectCampaignRow also calls this, to count the lines and place the thumb for a new text.
void CampaignDescScrollUp() {
    const CampaignListEntry* e = SelectedCampaign();
    if (!e) return;
    ScrollDescription(e->description, -1, CREC_DESC_THUMB);
    DrawCampaignDescription();
}

void CampaignDescScrollDown() {
    const CampaignListEntry* e = SelectedCampaign();
    if (!e) return;
    ScrollDescription(e->description, 1, CREC_DESC_THUMB);
    DrawCampaignDescription();
}

// Runs as a hover callback, so it needs the button test to ignore a pointer that merely passes
// over.
void CampaignDescDragThumb() {
    const CampaignListEntry* e = SelectedCampaign();
    if (!e || !gLeftButtonDown) return;
    DescDragThumb(e->description, CREC_DESC_THUMB);
    DrawCampaignDescription();
}

// The table is passed along because the helper looks up the help text in it, and gActiveButton is
// an index into this screen's records.
void HoverCampaignButton() { DrawHelpLine(SLOT_CAMPAIGN_HELP, gActiveButton, CampaignHotspots); }
