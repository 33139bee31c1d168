/*
 * Runs the scenario editor's settings screen, where the name, date, turns, weather, description,
 * map and players of gScenario are edited in place. Clicks arrive in ScenarioSettingsClick, which
 * goes by gActiveButton to a step, an entry field, the country chooser or another screen; the
 * changed records are then redrawn from the scenario. gEntryRecord names the field being typed, so
 * the normal drawing leaves it to the entry callback. The chooser works on gChooserPlayer and
 * gChooserSlot, which have to be set before a country is replaced or removed. Player changes are
 * copied to gPlayers, which the hex-data screen counts.
 */
#include "editors/ScenarioSettings.h"

#include <algorithm>
#include <cstring>

#include "base/Debug.h"
#include "editors/Editor.h"
#include "screens/Select.h"  // gTextPanelBuffer, gDescTopLine, gDescLineCount
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Weather.h"

// Set to 1 on entering this screen and back to 0 when the editor is left for the start screen, but
// not when going on to the editor's other screens.
u8 gScenarioSettingsMode = 0;
u8 gChooserOpen = 0;
i16 gChooserPlayer = 0;
i16 gChooserSlot = 0;
u8 gEditorPlayerCount = 2;

// Nation numbers in the order of the chooser's buttons. They count from 1, while the flag shapes
// and the tooltip texts count from 0: button 7 stands for nation 15 and uses flag frame 14 and
// text 14.
const u8 kChooserNation[kChooserNations] = {4, 6, 7, 8, 11, 13, 25, 15, 16, 26, 18, 23, 10, 20};

HotspotRecord ScenarioSettingsHotspots[kScenarioSettingsRecords + 1];

namespace {

enum : i16 {
    TEXT_LABEL_FIRST = 236,  // 236..242: name, date, turns, turns per day, ground, sky, description
    TEXT_DESCRIPTION_LABEL = 242,
    TEXT_NO_MAP = 350,
    TEXT_NO_NAME = 351,
    TEXT_NO_COUNTRY = 173,
    TEXT_LEAVE_UNSAVED = 174,
    TEXT_DROP_PLAYERS = 175,
};

enum : i16 {
    SLOT_HELP = 194,
    SLOT_LABEL_FIRST = 195,  // 195..201
    SLOT_DESCRIPTION_LABEL = 201,
    SLOT_CHOOSER_HELP = 202,
};

constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;
constexpr i16 kDescLinesShown = 16;
constexpr i16 kDescTrackTop = 85, kDescTrackBottom = 230;
constexpr i16 kChooserX = 272, kChooserY = 199;
constexpr i16 kBackgroundFrame = 2, kChooserFrame = 3;

constexpr i16 kPlusShape = 231, kMinusShape = 232;

// The record whose text or number is being typed, -1 none.
i16 gEntryRecord = -1;
// Scroll bar state that the ScrollBar functions are given by address. It is shared by the thumb
// placement, the track click and the drag.
i16 gDescStep = 0, gDescPositions = 0;

HotspotRecord& Rec(i16 record) { return ScenarioSettingsHotspots[record]; }
bool OnThisScreen() { return gHotspotTable == ScenarioSettingsHotspots; }
void Redraw(i16 record) {
    if (OnThisScreen()) RedrawButton(record);
}

bool ValidSlot(i32 k) { return k >= 0 && k < kScenarioCountries; }

// ---- The table ----

constexpr u16 kShown = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW | HS_CUSTOM_DRAW;

// Gives a record the callbacks common to this screen, with no right click. The thumb, the track
// and the country slots have theirs replaced afterwards in BuildTable, so those changes must
// follow the Set call.
void Set(i16 record, u16 flags, i16 x1, i16 y1, i16 x2, i16 y2, i16 shape, i16 textId) {
    Rec(record) = {flags,
                   x1,
                   y1,
                   x2,
                   y2,
                   shape,
                   textId,
                   0,
                   EraseScenarioSettingsButton,
                   DrawScenarioSettingsValue,
                   ScenarioSettingsClick,
                   nullptr,
                   ScenarioSettingsHover};
}

// Builds the table once, at start-up. Flags such as HS_CHECKED and HS_VISIBLE change later in the
// same records, so the table also carries the state of the screen, and EnterScenarioSettings has
// to bring it back in line with the scenario.
bool BuildTable() {
    const u16 repeat = kShown | HS_FIRE_ON_PRESS;
    Set(SS_NAME, kShown, 32, 66, 249, 73, -1, 328);
    Set(SS_MONTH, kShown, 173, 111, 193, 118, -1, 329);
    Set(SS_DAY, kShown, 204, 111, 224, 118, -1, 330);
    Set(SS_YEAR, kShown, 235, 111, 255, 118, -1, 331);
    Set(SS_MONTH_UP, repeat, 172, 92, 196, 105, kPlusShape, 332);
    Set(SS_MONTH_DOWN, repeat, 172, 124, 196, 137, kMinusShape, 333);
    Set(SS_DAY_UP, repeat, 203, 92, 227, 105, kPlusShape, 334);
    Set(SS_DAY_DOWN, repeat, 203, 124, 227, 137, kMinusShape, 335);
    Set(SS_YEAR_UP, repeat, 233, 92, 257, 105, kPlusShape, 336);
    Set(SS_YEAR_DOWN, repeat, 233, 124, 257, 137, kMinusShape, 337);
    Set(SS_TURNS, kShown, 173, 170, 193, 177, -1, 338);
    Set(SS_TURNS_UP, repeat, 172, 151, 196, 164, kPlusShape, 339);
    Set(SS_TURNS_DOWN, repeat, 172, 183, 196, 196, kMinusShape, 340);
    Set(SS_TURNS_PER_DAY, kShown, 173, 229, 193, 236, -1, 239);
    Set(SS_TPD_UP, repeat, 172, 210, 196, 223, kPlusShape, 341);
    Set(SS_TPD_DOWN, repeat, 172, 242, 196, 255, kMinusShape, 342);
    Set(SS_GROUND_DRY, kShown, 68, 308, 100, 332, 270, 164);
    Set(SS_GROUND_FROZEN, kShown, 175, 308, 207, 332, 271, 165);
    const i16 skyX[4] = {42, 96, 150, 204};
    const i16 skyShape[4] = {272, 273, 274, 271};
    for (i16 s = 0; s < 4; ++s)
        Set(static_cast<i16>(SS_SKY0 + s), kShown, skyX[s], 399, static_cast<i16>(skyX[s] + 32), 423,
            skyShape[s], static_cast<i16>(179 + s));
    Set(SS_DESCRIPTION, kShown, 292, 70, 570, 251, -1, 132);
    Set(SS_DESC_UP, repeat, 587, 60, 611, 84, 224, -1);
    Set(SS_DESC_DOWN, repeat, 587, 231, 611, 255, 225, -1);
    Set(SS_DESC_THUMB, kShown | HS_CAPTURE, 587, 85, 611, 109, 226, -1);
    // The track has no picture of its own: drawing it would wipe the thumb.
    Set(SS_DESC_TRACK, HS_ENABLED | HS_PRE_DRAW, 587, 85, 611, 230, -1, -1);
    Rec(SS_DESC_THUMB).hover = ScenarioSettingsDragThumb;
    Rec(SS_DESC_TRACK).hover = ScenarioSettingsDragThumb;
    // The four player rows are 25 pixels apart, so row 2 covers y 383 to 403. The first country
    // slot stands alone at x 384; the others start at 423 and follow every 30 pixels, which puts
    // slot 2 at 453.
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        const i16 y1 = static_cast<i16>(333 + 25 * p), y2 = static_cast<i16>(353 + 25 * p);
        Set(PlayerRecord(p, SSP_COUNT), kShown, 283, y1, 303, y2, static_cast<i16>(280 + p), 343);
        Set(PlayerRecord(p, SSP_AXIS), kShown, 323, y1, 343, y2, 280, 344);
        Set(PlayerRecord(p, SSP_ALLIED), kShown, 349, y1, 369, y2, 281, 345);
        for (i16 k = 0; k < kScenarioCountries; ++k) {
            const i16 x1 = k == 0 ? 384 : static_cast<i16>(423 + 30 * (k - 1));
            const i16 record = PlayerRecord(p, static_cast<i16>(SSP_COUNTRY0 + k));
            Set(record, kShown, x1, y1, static_cast<i16>(x1 + 30), y2, 288, 346);
            Rec(record).rightClick = ScenarioSettingsRightClick;
        }
        Set(PlayerRecord(p, SSP_OFFENSIVE), kShown, 554, y1, 574, y2, 285, 348);
        Set(PlayerRecord(p, SSP_DEFENSIVE), kShown, 580, y1, 600, y2, 286, 349);
    }
    Set(SS_MAP_PICKER, kShown, 476, 443, 500, 467, 67, 124);
    Set(SS_SCENARIO_SELECT, kShown, 510, 443, 534, 467, 68, 114);
    Set(SS_LEAVE, kShown, 544, 443, 568, 467, 44, 105);
    Set(SS_OK, kShown, 578, 443, 602, 467, 63, 439);
    // The chooser's records start without HS_VISIBLE and HS_ENABLED; ShowChooser turns them on.
    // Its corner, 272 and 199, is repeated in kChooserX and kChooserY, which the erasing relies
    // on.
    Set(SS_CHOOSER, HS_PRE_DRAW | HS_CUSTOM_DRAW, 272, 199, 611, 291, 263, -1);
    for (i16 k = 0; k < kChooserNations; ++k) {
        // Two rows of seven buttons. Index 7 starts the second row, at x 319 and y 263.
        const i16 x1 = static_cast<i16>(319 + 36 * (k % 7));
        const i16 y1 = k < 7 ? 236 : 263;
        Set(static_cast<i16>(SS_NATION0 + k), HS_PRE_DRAW | HS_CUSTOM_DRAW, x1, y1, static_cast<i16>(x1 + 30),
            static_cast<i16>(y1 + 20), 287, static_cast<i16>(kChooserNation[k] - 1));
    }
    Set(SS_CHOOSER_CLOSE, HS_PRE_DRAW | HS_CUSTOM_DRAW, 588, 204, 608, 224, 284, 104);
    // Covers the whole screen and has no text, so moving onto it from a button makes
    // ScenarioSettingsHover wipe the old help line.
    Rec(SS_SCREEN) = {
        HS_GREYED, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ScenarioSettingsHover};
    Rec(kScenarioSettingsRecords) = {HS_END, 0,       0,       0,       0,       -1,     -1,
                                     0,      nullptr, nullptr, nullptr, nullptr, nullptr};
    return true;
}

const bool gTableBuilt = BuildTable();

// ---- Marks ----

void SetChecked(i16 record, bool on) {
    if (on)
        Rec(record).flags |= HS_CHECKED;
    else
        Rec(record).flags &= ~HS_CHECKED;
}

void SetShown(i16 record, bool on) {
    if (on)
        Rec(record).flags |= HS_VISIBLE;
    else
        Rec(record).flags &= ~HS_VISIBLE;
}

// The flag is a negative one: switching hover on means clearing HS_NO_HOVER.
void SetHover(i16 record, bool on) {
    if (on)
        Rec(record).flags &= ~HS_NO_HOVER;
    else
        Rec(record).flags |= HS_NO_HOVER;
}

void MarkGround() {
    const u8 g = gScenario.header.groundCondition;
    SetChecked(SS_GROUND_DRY, g == 0);
    SetChecked(SS_GROUND_FROZEN, g == 1);
}

void MarkSky() {
    for (i16 s = 0; s < 4; ++s) SetChecked(static_cast<i16>(SS_SKY0 + s), gScenario.header.sky == s);
}

// Brings one player row in line with the scenario and gEditorPlayerCount. With three players the
// count buttons of rows 0 to 2 are checked. An absent player's other buttons are unchecked or
// disabled, but the loop starts at SSP_AXIS so that the count button stays usable for adding the
// player again.
void MarkPlayer(i16 p) {
    const ScenarioPlayer& sp = gScenario.players[p];
    const bool present = p < gEditorPlayerCount;
    SetChecked(PlayerRecord(p, SSP_COUNT), present);
    SetChecked(PlayerRecord(p, SSP_AXIS), present && sp.side == SIDE_AXIS);
    SetChecked(PlayerRecord(p, SSP_ALLIED), present && sp.side == SIDE_ALLIED);
    SetChecked(PlayerRecord(p, SSP_OFFENSIVE), present && sp.stance == 1);
    SetChecked(PlayerRecord(p, SSP_DEFENSIVE), present && sp.stance == 0);
    for (i16 off = SSP_AXIS; off <= SSP_DEFENSIVE; ++off)
        SetTableButtonEnabled(ScenarioSettingsHotspots, PlayerRecord(p, off), present);
}

void UncheckCountrySlots() {
    for (i16 p = 0; p < kMaxPlayers; ++p)
        for (i16 k = 0; k < kScenarioCountries; ++k)
            SetChecked(PlayerRecord(p, static_cast<i16>(SSP_COUNTRY0 + k)), false);
}

// ---- Values ----

i16 TurnLimit() {
    const u8* t = gScenario.header.turnLimit;
    return std::max({t[0], t[1], t[2]});
}

void SetTurnLimit(i16 turns) {
    for (u8& t : gScenario.header.turnLimit) t = static_cast<u8>(turns);
}

// The date held to the calendar: the day within its month.
void HoldDay() {
    ScenarioHeader& h = gScenario.header;
    h.day = DayInMonth(h.day, h.month, h.year);
}

const char* TitleText() {
    const i16 title = gScenario.header.titleString;
    return title >= 0 ? GetString(STR_SCENARIO, title) : nullptr;
}

// The title string takes the typed name: a new string slot for a scenario without one.
void SetTitle(const char* text) {
    const size_t length = std::strlen(text);
    // An empty entry leaves the old title in place.
    if (length == 0) return;
    ScenarioHeader& h = gScenario.header;
    if (h.titleString < 0 || h.titleString >= kStringSlots) {
        // One more than the text's length leaves room for the closing zero. If no slot is free the
        // scenario stays without a title, and CheckScenarioReady will refuse it.
        const i16 slot = AllocStringSlot(STR_SCENARIO, static_cast<i16>(length + 1));
        if (slot < 0) return;
        h.titleString = slot;
    }
    SetString(STR_SCENARIO, h.titleString, text);
}

// ---- Description ----

u16 DescriptionLines() { return CountWrappedLines(gScenarioDescription, &gTextPanelBuffer); }

// Counts the wrapped lines anew before placing the thumb, so it is called after the text or the
// top line has changed.
void PlaceDescriptionThumb() {
    gDescLineCount = static_cast<i16>(DescriptionLines());
    ScrollBarSetThumb(&gDescStep, &gDescPositions, gDescLineCount, kDescLinesShown, kDescTrackTop,
                      kDescTrackBottom, SS_DESC_THUMB, gDescTopLine, gDescLineCount);
}

void DrawDescriptionText(const char* text, bool caret) {
    if (!text || !*text) return;
    SetTextColor(kTextColour);
    DrawWrappedText(gDescTopLine, gGlyphColors, text, &gTextPanelBuffer, caret);
    AddDirtyRect(gTextPanelBuffer.x1, gTextPanelBuffer.y1, gTextPanelBuffer.x2, gTextPanelBuffer.y2);
}

void ScrollDescription(i32 delta) {
    gDescLineCount = static_cast<i16>(DescriptionLines());
    // At the top already, a step up would change nothing, so the redraw is saved.
    if (delta < 0 && gDescTopLine == 0) return;
    i32 top = gDescTopLine + delta;
    // The last page stays full: with 20 lines the top line goes no further than 4. With 10 lines
    // the limit is -6, which the next line raises to 0, so a short text does not scroll.
    top = std::min<i32>(top, gDescLineCount - kDescLinesShown);
    gDescTopLine = static_cast<i16>(std::max(0, top));
    PlaceDescriptionThumb();
    Redraw(SS_DESCRIPTION);
}

// ---- Entry fields ----

void EraseRecord(i16 record) { EraseScenarioSettingsButton(record); }

// Drawing callback for both kinds of entry field. It learns from gEntryRecord which field to
// paint, so that has to be set before the field starts and cleared after it ends. The old text is
// erased before each drawing, and null text is treated as empty.
void DrawEntryText(char* text) {
    if (gEntryRecord < 0 || gEntryRecord >= kScenarioSettingsRecords) return;
    const HotspotRecord& r = Rec(gEntryRecord);
    const char* shown = text ? text : "";
    if (gEntryRecord == SS_DESCRIPTION) {
        // The caret stays in view: past the last line shown the text moves up a line.
        const i32 caretLine = std::max<i32>(0, CountWrappedLines(shown, &gTextPanelBuffer) - 1);
        if (caretLine >= gDescTopLine + kDescLinesShown) {
            gDescTopLine = static_cast<i16>(caretLine - kDescLinesShown + 1);
            PlaceDescriptionThumb();
        }
        EraseRecord(SS_DESCRIPTION);
        SetTextColor(kTextColour);
        DrawWrappedTextWithCaret(gDescTopLine, gGlyphColors, shown, &gTextPanelBuffer);
        AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
        return;
    }
    EraseRecord(gEntryRecord);
    DrawBuffer box = {&gMainBitmap, r.x1, r.y1, r.x2, r.y2};
    SetTextColor(kTextColour);
    DrawWrappedTextWithCaret(0, gGlyphColors, shown, &box);
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

// The limits of a number record, for the date as it stands.
void NumberLimits(i16 record, i32* low, i32* high) {
    const ScenarioHeader& h = gScenario.header;
    *low = 1;
    switch (record) {
    case SS_MONTH: *high = 12; break;
    case SS_DAY: *high = DaysInMonth(static_cast<u8>(std::clamp<i16>(h.month, 1, 12)), h.year); break;
    case SS_YEAR:
        *low = kFirstYear;
        *high = kLastYear;
        break;
    case SS_TURNS: *high = kMaxTurnLimit; break;
    default: *high = kMaxTurnsPerDay; break;
    }
}

i32 NumberValue(i16 record) {
    const ScenarioHeader& h = gScenario.header;
    switch (record) {
    case SS_MONTH: return h.month;
    case SS_DAY: return h.day;
    case SS_YEAR: return h.year;
    case SS_TURNS: return TurnLimit();
    default: return h.turnsPerDay;
    }
}

void StoreNumber(i16 record, i32 value) {
    ScenarioHeader& h = gScenario.header;
    switch (record) {
    case SS_MONTH: h.month = static_cast<i16>(value); break;
    case SS_DAY: h.day = static_cast<i16>(value); break;
    case SS_YEAR: h.year = static_cast<i16>(value); break;
    case SS_TURNS: SetTurnLimit(static_cast<i16>(value)); break;
    default: h.turnsPerDay = static_cast<u8>(value); break;
    }
}

void RedrawDate() {
    Redraw(SS_MONTH);
    Redraw(SS_DAY);
    Redraw(SS_YEAR);
}

// The stored value is clamped before typing starts, so the field opens with a number inside its
// limits, and the typed number is clamped again before it is stored.
void EnterNumber(i16 record) {
    i32 low = 1, high = 1;
    NumberLimits(record, &low, &high);
    gEntryRecord = record;
    const i32 typed = EditNumberField(std::clamp(NumberValue(record), low, high), low, high, DrawEntryText);
    gEntryRecord = -1;
    // Escape keeps the number it had.
    if (!gEditCancelled) StoreNumber(record, std::clamp(typed, low, high));
    // A new month or year can leave the day too large, so the day is corrected first and all three
    // parts of the date are redrawn together.
    HoldDay();
    if (record == SS_MONTH || record == SS_DAY || record == SS_YEAR)
        RedrawDate();
    else
        Redraw(record);
    // A click put off during typing is replayed last, when the number is stored and gEntryRecord
    // is clear, so its handler works with the new value.
    ReplayDeferredClick();
}

void EnterName() {
    gEntryRecord = SS_NAME;
    // Typing starts from an empty field and not from the present name, so the text typed here
    // replaces the title as a whole.
    const bool ran = EditTextField(kScenarioNameLength, 0, "", DrawEntryText);
    gEntryRecord = -1;
    if (ran) SetTitle(gEditText);
    Redraw(SS_NAME);
    if (ran) ReplayDeferredClick();
}

void EnterDescription() {
    // The entry field holds 255 characters: it edits the description's beginning, and what
    // lies beyond stays after it. Each Enter adds a line break and typing goes on, so the
    // description grows or the loop ends.
    for (int round = 0; round <= kDescriptionLength; ++round) {
        // A description of 300 characters is split into 255 for the field and a tail of 45. Both
        // are copied out first, because SetScenarioDescription rewrites the description they come
        // from.
        const size_t cut = std::min(std::strlen(gScenarioDescription), sizeof gEditText - 1);
        char initial[sizeof gEditText];
        std::memcpy(initial, gScenarioDescription, cut);
        initial[cut] = '\0';
        char tail[sizeof gScenarioDescription];
        CopyName(tail, gScenarioDescription + cut);
        gEntryRecord = SS_DESCRIPTION;
        const bool ran = EditTextField(kDescriptionLength - 1, 0, initial, DrawEntryText);
        gEntryRecord = -1;
        if (!ran || !gEditText[0]) break;
        // Enter is what remains when typing ended neither by cancelling nor by a click. Any other
        // ending stores a changed text without a line break and leaves the loop.
        const bool enter = !gEditCancelled && gEditClickMessage == 0;
        if (!enter) {
            if (std::strcmp(gEditText, initial) != 0) SetScenarioDescription(gEditText, false, tail);
            break;
        }
        // Another round starts only if the description really changed and the screen is still this
        // one, since the game mode can change while the field runs.
        if (!SetScenarioDescription(gEditText, true, tail) || gGameMode != MODE_SCENARIO_SETTINGS) break;
    }
    PlaceDescriptionThumb();
    Redraw(SS_DESCRIPTION);
    ReplayDeferredClick();
}

// ---- Player count ----

bool PlayerHoldsAnything(i16 p) {
    const ScenarioPlayer& sp = gScenario.players[p];
    for (u8 c : sp.country)
        if (c) return true;
    for (i16 s = 0; s < kMaxUnits; ++s)
        if (gUnits[p][s].state != UNIT_FREE) return true;
    const u32 own = (SHEX_SUPPLY << p) | (SHEX_DEPLOY << p);
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) {
            const u32 bits = gScenario.hexes[y][x].bits;
            if ((bits & own) || HexOwner(x, y) == p) return true;
        }
    return false;
}

// A player who no longer takes part leaves nothing behind: the countries (which make the
// scenario's player count), the units and every hex flag of that player.
void DropPlayer(i16 p) {
    if (!PlayerHoldsAnything(p)) return;
    ScenarioPlayer& sp = gScenario.players[p];
    std::memset(sp.country, 0, sizeof sp.country);
    for (i16 s = 0; s < kMaxUnits; ++s) {
        // Units are removed through DestroyUnit, not by clearing their slots here. A slot already
        // free is passed over.
        Unit* u = GetUnit(static_cast<u8>(p), s);
        if (u && u->state != UNIT_FREE) DestroyUnit(u, false);
    }
    const u32 own = (SHEX_SUPPLY << p) | (SHEX_DEPLOY << p);
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) {
            u32 bits = gScenario.hexes[y][x].bits;
            // The nation is cleared along with the owner, and only where this player owns the hex.
            // The supply and deployment bits of the player go from all hexes, whoever owns them.
            if (HexOwner(x, y) == p) bits &= ~(SHEX_OWNER | SHEX_NATION);
            gScenario.hexes[y][x].bits = bits & ~own;
        }
}

void ChangePlayerCount(u8 n) {
    if (n < gEditorPlayerCount) {
        bool loses = false;
        // Going from four players to two looks at players 2 and 3. The question is asked only if
        // one of them holds something, and refusing it leaves the count as it was.
        for (i16 p = n; p < kMaxPlayers; ++p) loses = loses || PlayerHoldsAnything(p);
        if (loses && !AskYesNo(GetString(STR_GUI, TEXT_DROP_PLAYERS), 1)) {
            InvalidateScreen(true);
            return;
        }
    }
    SetPlayerCount(n);
    InvalidateScreen(true);
}

// ---- Chooser ----

void ShowChooser(bool open) {
    gChooserOpen = open ? 1 : 0;
    SetShown(SS_CHOOSER, open);
    for (i16 r = SS_NATION0; r <= SS_CHOOSER_CLOSE; ++r) {
        SetShown(r, open);
        SetTableButtonEnabled(ScenarioSettingsHotspots, r, open);
    }
    for (i16 r = SS_DESCRIPTION; r <= SS_DESC_TRACK; ++r) {
        SetTableButtonEnabled(ScenarioSettingsHotspots, r, !open);
        SetHover(r, !open);
    }
    // The track stays without a picture of its own.
    Rec(SS_DESC_TRACK).flags &= ~HS_GREYED;
}

void OpenChooserFor(i16 p, i16 k) {
    if (!ValidPlayer(p) || !ValidSlot(k)) return;
    gChooserPlayer = p;
    gChooserSlot = k;
    // The chooser may already be open for another slot. It is then only pointed at the new one,
    // and the check mark moves with it.
    if (!gChooserOpen) ShowChooser(true);
    UncheckCountrySlots();
    SetChecked(PlayerRecord(p, static_cast<i16>(SSP_COUNTRY0 + k)), true);
    if (OnThisScreen()) RedrawButtons();
}

void ChooseNation(i16 index) {
    if (!gChooserOpen || index < 0 || index >= kChooserNations) return;
    if (!ValidPlayer(gChooserPlayer) || !ValidSlot(gChooserSlot)) return;
    const u8 nation = kChooserNation[index];
    ScenarioPlayer& sp = gScenario.players[gChooserPlayer];
    // A player can't hold the same country twice. Choosing one that is already in a slot, this one
    // included, changes nothing.
    for (u8 c : sp.country)
        if (c == nation) return;
    // Clears the units and hexes of the country being replaced. It runs before the slot is
    // overwritten, since the old country is read from there; an empty slot passes 0, which
    // RemoveCountry ignores.
    RemoveCountry(sp.country[gChooserSlot]);
    sp.country[gChooserSlot] = nation;
    if (OnThisScreen()) RedrawButtons();
}

void CloseChooser() {
    ShowChooser(false);
    UncheckCountrySlots();
    InvalidateScreen(true);
}

// ---- Leaving ----

void LeaveEditor() {
    // The question appears only when there are unsaved changes. Refusing repaints the screen,
    // where the question has been, and stays in the editor.
    if (ScenarioHasUnsavedChanges() && !AskYesNo(GetString(STR_GUI, TEXT_LEAVE_UNSAVED), 1)) {
        InvalidateScreen(true);
        return;
    }
    gScenarioSettingsMode = 0;
    SetGameMode(MODE_START, true);
}

void Continue() {
    if (!CheckScenarioReady()) return;
    SetGameMode(MODE_HEX_DATA_EDITOR, true);
    InvalidateScreen(true);
}

void PlayerClick(i16 record) {
    // Ten record numbers belong to each row, so the quotient is the player and the remainder the
    // button within the row.
    const i16 p = static_cast<i16>((record - SS_PLAYER0) / 10);
    const i16 off = static_cast<i16>((record - SS_PLAYER0) % 10);
    ScenarioPlayer& sp = gScenario.players[p];
    switch (off) {
    case SSP_COUNT:
        // The button in row p asks for p + 1 players. Row 0 does nothing, so two is the smallest
        // number that can be chosen by a click.
        if (p > 0) ChangePlayerCount(static_cast<u8>(p + 1));
        return;
    case SSP_AXIS:
    case SSP_ALLIED:
        sp.side = off == SSP_AXIS ? SIDE_AXIS : SIDE_ALLIED;
        // gPlayers holds its own copy of side and stance, so both places are written together.
        gPlayers[p].side = sp.side;
        break;
    case SSP_OFFENSIVE:
    case SSP_DEFENSIVE:
        sp.stance = off == SSP_OFFENSIVE ? 1 : 0;
        gPlayers[p].stance = sp.stance;
        break;
    default: OpenChooserFor(p, static_cast<i16>(off - SSP_COUNTRY0)); return;
    }
    MarkPlayer(p);
    // The country slots are left out, because a change of side or stance does not alter them.
    for (i16 o = SSP_AXIS; o <= SSP_DEFENSIVE; ++o)
        if (o < SSP_COUNTRY0 || o > SSP_COUNTRY0 + 4) Redraw(PlayerRecord(p, o));
}

}  // namespace

// ---- Steps ----

i16 StepWrapped(i16 value, i16 delta, i16 low, i16 high) {
    const i32 v = std::clamp<i32>(value, low, high) + delta;
    if (v > high) return low;
    if (v < low) return high;
    return static_cast<i16>(v);
}

i16 NextMonth(i16 month) { return StepWrapped(month, 1, 1, 12); }
i16 PreviousMonth(i16 month) { return StepWrapped(month, -1, 1, 12); }

i16 DayInMonth(i16 day, i16 month, i16 year) {
    const i16 days = DaysInMonth(static_cast<u8>(std::clamp<i16>(month, 1, 12)), year);
    return std::clamp<i16>(day, 1, days);
}

// Stepping past the last day returns to day 1 of the same month; month and year stay as they are.
i16 NextDay(i16 day, i16 month, i16 year) {
    return StepWrapped(day, 1, 1, DaysInMonth(static_cast<u8>(std::clamp<i16>(month, 1, 12)), year));
}

i16 PreviousDay(i16 day, i16 month, i16 year) {
    return StepWrapped(day, -1, 1, DaysInMonth(static_cast<u8>(std::clamp<i16>(month, 1, 12)), year));
}

// Joins the typed part, an optional line break and the tail, cutting off what goes beyond
// kDescriptionLength. Null for either text counts as empty. The answer is false when the result
// equals the present description, and EnterDescription uses that to end its loop.
bool SetScenarioDescription(const char* typed, bool lineFeed, const char* tail) {
    // Built aside: the description is never formatted into itself.
    char next[sizeof gScenarioDescription] = {};
    size_t n = 0;
    auto append = [&](const char* text) {
        for (; text && *text && n < static_cast<size_t>(kDescriptionLength); ++text) next[n++] = *text;
    };
    append(typed);
    const size_t tailLength = tail ? std::strlen(tail) : 0;
    // The line break is added only if it fits with the tail. When it is left out and nothing else
    // changed, the comparison below finds equal texts.
    if (lineFeed && n + tailLength < static_cast<size_t>(kDescriptionLength) - 2) append("\n");
    append(tail);
    if (std::strcmp(next, gScenarioDescription) == 0) return false;
    // Copies the whole buffer, which was zero-filled, so nothing of a longer old description
    // remains behind the new text.
    std::memcpy(gScenarioDescription, next, sizeof gScenarioDescription);
    return true;
}

// ---- Players ----

u8 CountScenarioPlayers() {
    u8 n = 0;
    // The first slot alone decides whether a player takes part. Countries in the later slots do
    // not count.
    for (const ScenarioPlayer& sp : gScenario.players)
        if (sp.country[0] != 0) ++n;
    return n;
}

// Makes the scenario, gPlayers and the button marks agree on the number of players. A count of 0,
// as from a scenario without countries, becomes 1. Everything of the players above the count is
// deleted without a question, so ChangePlayerCount asks beforehand.
void SetPlayerCount(u8 n) {
    n = static_cast<u8>(std::clamp<i32>(n, 1, kMaxPlayers));
    // Set before the loop, because MarkPlayer compares each row with it.
    gEditorPlayerCount = n;
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        const bool present = p < n;
        if (!present) DropPlayer(p);
        gPlayers[p].present = present ? 1 : 0;
        gPlayers[p].side = gScenario.players[p].side;
        gPlayers[p].stance = gScenario.players[p].stance;
        MarkPlayer(p);
    }
    // An open chooser that points at a dropped player is closed, since its row can no longer take
    // a country.
    if (gChooserOpen && gChooserPlayer >= n) {
        ShowChooser(false);
        UncheckCountrySlots();
    }
    if (OnThisScreen()) RedrawButtons();
}

// Removes what belongs to a country of gChooserPlayer: its units and its flag on the map. It does
// not empty the player's slot; both callers do that or overwrite it afterwards. Country 0 means an
// empty slot and is ignored.
void RemoveCountry(u8 country) {
    DebugLog("country = %d \n", country);
    if (country == 0 || !ValidPlayer(gChooserPlayer)) return;
    const i16 p = gChooserPlayer;
    for (i16 s = 0; s < kMaxUnits; ++s) {
        Unit* u = GetUnit(static_cast<u8>(p), s);
        if (u && u->state != UNIT_FREE && u->nation == country) DestroyUnit(u, false);
    }
    // Only this player's hexes: another player may fly the same flag.
    bool othersHaveIt = false;
    for (i16 q = 0; q < kMaxPlayers; ++q) {
        if (q == p) continue;
        for (u8 c : gScenario.players[q].country) othersHaveIt = othersHaveIt || c == country;
    }
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) {
            u32 bits = gScenario.hexes[y][x].bits;
            if ((bits & SHEX_NATION) != country) continue;
            const i32 owner = HexOwner(x, y);
            // A hex of this player with the country's flag loses flag, owner and supply. An
            // unowned hex loses the flag only if no other player has the country, and a hex owned
            // by someone else is left alone.
            if (owner == p)
                bits &= ~(SHEX_NATION | SHEX_OWNER | (SHEX_SUPPLY << p));
            else if (owner < 0 && !othersHaveIt)
                bits &= ~SHEX_NATION;
            gScenario.hexes[y][x].bits = bits;
        }
}

// Checks the map, then the name, then a first country for each player taking part, and reports the
// first thing that is lacking. Continue goes on to the map editing only when this returns true.
bool CheckScenarioReady() {
    i16 text = -1;
    // The map must be the scenario's own: a map left loaded by an earlier game is not.
    if (gCurrentMap == -1 || gScenario.mapName[0] == '\0')
        text = TEXT_NO_MAP;
    else if (!TitleText() || !*TitleText())
        text = TEXT_NO_NAME;
    else
        for (i16 p = 0; p < gEditorPlayerCount && text < 0; ++p)
            if (gScenario.players[p].country[0] == 0) text = TEXT_NO_COUNTRY;
    if (text < 0) return true;
    const char* message = GetString(STR_GUI, text);
    AskYesNo(message ? message : "", 0);
    InvalidateScreen(true);
    return false;
}

// ---- Enter and draw ----

void EnterScenarioSettings() {
    gScenarioSettingsMode = 1;
    SetHotspotTable(ScenarioSettingsHotspots);
    // Same rectangle as the SS_DESCRIPTION record. The buffer is a shared one, so it is set on
    // every entry, even after a pause or an entry field, where the rest is skipped to keep the
    // scroll position and the scenario.
    gTextPanelBuffer = {&gMainBitmap, 292, 70, 570, 251};
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD) return;
    gDescTopLine = 0;
    // Coming from the start screen begins a new scenario. From other screens, such as the map
    // picker or the hex-data screen, the scenario being edited is kept.
    const bool fresh = gPrevGameMode == MODE_START;
    if (fresh) {
        ClearScenario();
        SetDefaultScenario();
        std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
        gScenario.header.titleString = -1;
    }
    ScenarioHeader& h = gScenario.header;
    // A day per turn at least: the defaults leave the field empty.
    if (h.turnsPerDay < 1) h.turnsPerDay = 1;
    MarkGround();
    MarkSky();
    ShowChooser(false);
    UncheckCountrySlots();
    gChooserPlayer = 0;
    gChooserSlot = 0;
    // The number of players is worked out from the countries, so it follows a scenario that has
    // just been loaded. The rows are marked by this call.
    SetPlayerCount(CountScenarioPlayers());
    PlaceDescriptionThumb();
    // Comes after the changes above, such as the turns per day, so that a new scenario nobody has
    // touched does not count as unsaved.
    if (fresh) MarkScenarioSaved();
    InvalidateScreen(true);
}

bool DrawScenarioSettings() {
    if (!gRedrawFrame) return true;
    if (!DrawShape(&gScreenBuffer, &gEditScenShapes, kBackgroundFrame, 0, 0)) return false;
    gRedrawFrame = 0;
    DrawButtons(ScenarioSettingsHotspots);
    // Draws six of the seven labels: k = 5 takes text 241 into slot 200. The seventh belongs to
    // the description and is drawn with it, so that it can be left out while the chooser is open.
    for (i16 k = 0; k < 6; ++k) {
        const char* text = GetString(STR_GUI, static_cast<i16>(TEXT_LABEL_FIRST + k));
        if (text)
            DrawTextSlot(static_cast<i16>(SLOT_LABEL_FIRST + k), kShadowColour, kTextColour, "%s", text);
    }
    return true;
}

void EraseScenarioSettingsButton(i16 record) {
    if (record < 0 || record >= kScenarioSettingsRecords) return;
    const HotspotRecord& r = Rec(record);
    // The chooser's buttons stand on its own picture, not on the screen's background. That picture
    // is drawn shifted into the button's box: for the first nation at 319, 236 the offset is -47,
    // -37.
    if (record >= SS_CHOOSER && record <= SS_CHOOSER_CLOSE) {
        DrawBuffer box;
        SetScreenRect(&box, r.x1, r.y1, r.x2, r.y2);
        DrawShape(&box, &gEditScenShapes, kChooserFrame, kChooserX - r.x1, kChooserY - r.y1);
        return;
    }
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, kBackgroundFrame, &gEditScenShapes);
}

void DrawScenarioSettingsValue(i16 record) {
    // The field being typed is skipped, because DrawEntryText paints it with the caret and the
    // stored value would be drawn over it.
    if (record < 0 || record >= kScenarioSettingsRecords || record == gEntryRecord) return;
    const HotspotRecord& r = Rec(record);
    SetTextColor(kTextColour);
    switch (record) {
    case SS_NAME:
        if (const char* title = TitleText()) DrawTextAt(r.x1, r.y1, &gScreenBuffer, "%s", title);
        return;
    case SS_MONTH:
    case SS_DAY:
    case SS_YEAR:
    case SS_TURNS:
    case SS_TURNS_PER_DAY:
        DrawTextCentered(r.x1, r.y1, r.x2, r.y2, &gScreenBuffer, "%d", NumberValue(record));
        return;
    case SS_DESCRIPTION:
        if (!gChooserOpen) {
            const char* label = GetString(STR_GUI, TEXT_DESCRIPTION_LABEL);
            if (label) DrawTextSlot(SLOT_DESCRIPTION_LABEL, kShadowColour, kTextColour, "%s", label);
        }
        DrawDescriptionText(gScenarioDescription, false);
        return;
    default: break;
    }
    u8 nation = 0;
    if (record >= SS_PLAYER0 && record < SS_PLAYER0 + 10 * kMaxPlayers) {
        const i16 p = static_cast<i16>((record - SS_PLAYER0) / 10);
        // Buttons before the country slots give a negative k and those after them one that is too
        // large. ValidSlot turns both away, so no flag is drawn for them.
        const i16 k = static_cast<i16>((record - SS_PLAYER0) % 10 - SSP_COUNTRY0);
        if (ValidSlot(k)) nation = gScenario.players[p].country[k];
    } else if (record >= SS_NATION0 && record < SS_NATION0 + kChooserNations) {
        nation = kChooserNation[record - SS_NATION0];
    }
    // Nation 0 is an empty slot and shows no flag. The others use the frame one below their
    // number.
    if (nation != 0) DrawShape(&gScreenBuffer, &gFlagShapes, nation - 1, r.x1 + 5, r.y1 + 4);
}

// ---- Callbacks ----

void ScenarioSettingsClick() {
    const i16 r = gActiveButton;
    if (r < 0 || r >= kScenarioSettingsRecords) return;
    ScenarioHeader& h = gScenario.header;
    switch (r) {
    case SS_NAME: EnterName(); return;
    case SS_MONTH:
    case SS_DAY:
    case SS_YEAR:
    case SS_TURNS:
    case SS_TURNS_PER_DAY: EnterNumber(r); return;
    case SS_MONTH_UP:
    case SS_MONTH_DOWN:
        // December steps to January without touching the year.
        h.month = r == SS_MONTH_UP ? NextMonth(h.month) : PreviousMonth(h.month);
        HoldDay();
        RedrawDate();
        return;
    case SS_DAY_UP:
    case SS_DAY_DOWN:
        h.day = r == SS_DAY_UP ? NextDay(h.day, h.month, h.year) : PreviousDay(h.day, h.month, h.year);
        Redraw(SS_DAY);
        return;
    case SS_YEAR_UP:
    case SS_YEAR_DOWN:
        // The year stops at its first and last value, whereas month, day and the turn numbers wrap
        // around.
        h.year =
            static_cast<i16>(std::clamp<i32>(h.year + (r == SS_YEAR_UP ? 1 : -1), kFirstYear, kLastYear));
        HoldDay();
        RedrawDate();
        return;
    case SS_TURNS_UP:
    case SS_TURNS_DOWN:
        SetTurnLimit(StepWrapped(TurnLimit(), r == SS_TURNS_UP ? 1 : -1, 1, kMaxTurnLimit));
        Redraw(SS_TURNS);
        return;
    case SS_TPD_UP:
    case SS_TPD_DOWN:
        h.turnsPerDay =
            static_cast<u8>(StepWrapped(h.turnsPerDay, r == SS_TPD_UP ? 1 : -1, 1, kMaxTurnsPerDay));
        Redraw(SS_TURNS_PER_DAY);
        return;
    case SS_GROUND_DRY:
    case SS_GROUND_FROZEN:
        h.groundCondition = r == SS_GROUND_DRY ? 0 : 1;
        MarkGround();
        Redraw(SS_GROUND_DRY);
        Redraw(SS_GROUND_FROZEN);
        return;
    case SS_DESCRIPTION: EnterDescription(); return;
    case SS_DESC_UP: ScrollDescription(-1); return;
    case SS_DESC_DOWN: ScrollDescription(1); return;
    case SS_DESC_THUMB:
    case SS_DESC_TRACK:
        gDescLineCount = static_cast<i16>(DescriptionLines());
        gDescTopLine = ScrollBarTrackClick(&gDescStep, &gDescPositions, gDescLineCount, kDescLinesShown,
                                           kDescTrackTop, kDescTrackBottom, 0, SS_DESC_THUMB, 1);
        // The scroll bar's answer is held to the text's range here as well. A text of 16 lines or
        // fewer gives an upper limit of 0.
        gDescTopLine =
            static_cast<i16>(std::clamp<i32>(gDescTopLine, 0, std::max(0, gDescLineCount - kDescLinesShown)));
        Redraw(SS_DESCRIPTION);
        return;
    case SS_MAP_PICKER: SetGameMode(MODE_MAP_FILE_SELECT, true); return;
    case SS_SCENARIO_SELECT: SetGameMode(MODE_EDITOR_SCENARIO_SELECT, true); return;
    case SS_LEAVE: LeaveEditor(); return;
    case SS_OK: Continue(); return;
    case SS_CHOOSER_CLOSE: CloseChooser(); return;
    default: break;
    }
    if (r >= SS_SKY0 && r < SS_SKY0 + 4) {
        h.sky = static_cast<u8>(r - SS_SKY0);
        MarkSky();
        for (i16 s = 0; s < 4; ++s) Redraw(static_cast<i16>(SS_SKY0 + s));
    } else if (r >= SS_PLAYER0 && r < SS_PLAYER0 + 10 * kMaxPlayers) {
        PlayerClick(r);
    } else if (r >= SS_NATION0 && r < SS_NATION0 + kChooserNations) {
        ChooseNation(static_cast<i16>(r - SS_NATION0));
    }
}

void ScenarioSettingsRightClick() {
    const i16 r = gActiveButton;
    if (r < SS_PLAYER0 || r >= SS_PLAYER0 + 10 * kMaxPlayers) return;
    const i16 p = static_cast<i16>((r - SS_PLAYER0) / 10);
    const i16 k = static_cast<i16>((r - SS_PLAYER0) % 10 - SSP_COUNTRY0);
    if (!ValidSlot(k)) return;
    // RemoveCountry takes its player from gChooserPlayer, so this has to be set first even though
    // the chooser need not be open.
    gChooserPlayer = p;
    // Called before the slot is emptied, because the country is read from it. Without a country in
    // the first slot, CheckScenarioReady refuses the player.
    RemoveCountry(gScenario.players[p].country[k]);
    gScenario.players[p].country[k] = 0;
    InvalidateScreen(true);
}

void ScenarioSettingsHover() {
    const i16 r = gActiveButton;
    // Staying on the same record returns early, so the help text is drawn once and not at every
    // movement of the mouse.
    if (r < 0 || r >= kScenarioSettingsRecords || r == gHoverButton) return;
    // The old text is wiped before looking for a new one, so a record without help leaves the line
    // empty.
    ClearTextSlot(SLOT_HELP);
    if (gChooserOpen) ClearTextSlot(SLOT_CHOOSER_HELP);
    gHoverButton = r;
    const HotspotRecord& rec = Rec(r);
    const char* text = rec.textId >= 0 ? GetString(STR_GUI, rec.textId) : nullptr;
    if (!text) return;
    // The nations and the close button show their help in the chooser's own line; the remaining
    // records use the screen's line.
    const bool chooser = r >= SS_NATION0 && r <= SS_CHOOSER_CLOSE;
    DrawTextSlot(chooser ? SLOT_CHOOSER_HELP : SLOT_HELP, kShadowColour, kTextColour, "%s", text);
}

void ScenarioSettingsDragThumb() {
    // Installed as the hover callback of thumb and track, so it is also called without a drag. It
    // acts only with the left button held and the chooser closed.
    if (!gLeftButtonDown || gChooserOpen) return;
    gDescLineCount = static_cast<i16>(DescriptionLines());
    ScrollBarDragThumb(&gDescTopLine, &gDescStep, &gDescPositions, gDescLineCount, kDescLinesShown,
                       kDescTrackTop, kDescTrackBottom, SS_DESC_THUMB, 1);
    gDescTopLine =
        static_cast<i16>(std::clamp<i32>(gDescTopLine, 0, std::max(0, gDescLineCount - kDescLinesShown)));
    Redraw(SS_DESCRIPTION);
}
