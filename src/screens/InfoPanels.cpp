/*
 * Shows the turn panel and the result panel: a plate with texts that slides up over the map, waits
 * for a click and slides away again. The Show functions set the game mode first, because the
 * drawing code picks its texts by mode, and then slide the plate in. A click, or a one-second wait
 * during a replay, leads to AfterInfoPanel, which slides the plate out and chooses the next mode:
 * deployment, map, start screen or the next campaign step. gInfoPanelShown says whether the plate
 * is in, and gDeployAfterPanel whether deployment may follow. Without a display there is no
 * sliding and no mode change.
 */
#include "screens/InfoPanels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/Debug.h"
#include "platform/Clock.h"
#include "screens/Panels.h"
#include "screens/MapScreen.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Victory.h"
#include "net/Replay.h"

// 1 only while the plate rests in place; it is 0 during a slide in either direction.
u8 gInfoPanelShown = 0;
// Set by ShowTurnPanelThenDeploy and cleared by ShowTurnPanel; AfterInfoPanel reads it when the
// turn panel is left.
u8 gDeployAfterPanel = 0;
u8 gInfoPanelFlag = 0;

namespace {

enum : i16 {
    TEXT_SIDE_NAME = 26,   // + side: "Axis", "Allies"
    TEXT_LEVEL_NAME = 28,  // + level 0..2
    TEXT_DEFEAT = 31,
    TEXT_NO_WINNER = 32,
    TEXT_TURN = 166,
    TEXT_TURNS_LEFT = 183,
    TEXT_WEATHER = 297,
    TEXT_WEATHER_NAME = 298,  // + weather
    TEXT_SHOW_MAP = 305,
    TEXT_LAST_TURN = 435,
};

// The plate rests with its top left corner at (40, 303) and slides 136 pixels, from under
// the bottom of the map view (438) up.
constexpr i16 kPlateLeft = 40, kPlateRight = 599, kPlateTop = 303, kPlateBottom = 438;
constexpr i16 kSlideTravel = 136, kSlideStep = 8;
constexpr u8 kPanelTextShadow = 0, kPanelTextColour = 19;
constexpr u8 kPanelTooltipColour = 232;
constexpr i16 kSlotTitle = 221, kSlotTurn = 222, kSlotDate = 223, kSlotWeather = 224;
constexpr i16 kSlotLevelName = 225, kSlotTurnsLeft = 228;
constexpr i16 kResultX = 320, kResultY = 340;

const char* Gui(i32 id) {
    // A missing text becomes an empty one, so the result can go straight into a %s.
    const char* s = GetString(STR_GUI, id);
    return s ? s : "";
}

// A text in a slot of the plate moved down by dy; a slot the move takes under the plate's
// bottom is left out, as the plate's own edge would cut it.
void PlateText(i16 slot, i16 dy, const char* text) {
    if (!IsTextSlotUsable(slot)) return;
    if (dy == 0) {
        DrawTextSlot(slot, kPanelTextShadow, kPanelTextColour, "%s", text);
        return;
    }
    // A moving text is drawn through scratch slot 0, so the real slot keeps its resting position
    // for the next frame and for the final redraw.
    SetScratchTextSlot(slot);
    TextSlot& s = gTextSlots[0];
    s.y1 = static_cast<i16>(s.y1 + dy);
    s.y2 = static_cast<i16>(s.y2 + dy);
    // The plate was drawn just before; its text field picture belongs to the resting place.
    s.background = -1;
    // With dy 40, a slot whose bottom is at 400 would end at 440, below 438, and is skipped until
    // the plate has risen further.
    if (s.y2 > kPlateBottom) return;
    DrawTextSlot(0, kPanelTextShadow, kPanelTextColour, "%s", text);
}

void DrawPlate(i16 top) {
    DrawBuffer area;
    area.bitmap = &gMainBitmap;
    area.x1 = kPlateLeft;
    area.y1 = top;
    area.x2 = kPlateRight;
    // Only the top moves; the bottom of the area stays at 438, so a lower plate has fewer rows to
    // draw in.
    area.y2 = kPlateBottom;
    if (!DrawShape(&area, &gTurnPlateShapes, 0, 0, 0)) DebugLog("drawing the winner shape failed \n");
}

// The map under the panels, as the main screen draws it.
void DrawMapUnderPanel() {
    if (gStrategicMap) {
        DrawStrategicMap();
    } else if (gNeedRedraw || gPageScrollX[gFlipPage] != gScrollX || gPageScrollY[gFlipPage] != gScrollY) {
        BltMapView(gScrollX, gScrollY);
        gPageScrollX[gFlipPage] = gScrollX;
        gPageScrollY[gFlipPage] = gScrollY;
    }
    if (!DrawObjects()) DebugLog("DrawMainScreen : failed to draw active object \n");
}

bool DrawInfoPanelScreen() {
    DrawMapUnderPanel();
    if (gRedrawFrame) {
        gRedrawFrame = 0;
        DrawScreenFrame();
        // During a slide the flag is 0, so a redraw does not put the plate at its resting place;
        // SlideInfoPanel draws it itself.
        if (gInfoPanelShown) {
            DrawPlate(kPlateTop);
            DrawInfoPanelTexts(0);
        }
    }
    return true;
}

// Without a display (the tools) the panels only keep their state: nothing shows them and
// nobody clicks them away.
bool PanelsShown() { return DisplayIsUp(); }

// A panel that is already in (the turn panel when the result follows it) stays where it is.
void SlideIn() {
    // SlideInfoPanel is a toggle: called while the plate is in, it would slide it out. A redraw is
    // enough then to change the texts.
    if (!gInfoPanelShown)
        SlideInfoPanel();
    else
        InvalidateScreen(true);
}

}  // namespace

// ---- Texts ----

bool FormatLongDate(char* out, size_t size, i32 year, i32 month, i32 day) {
    static const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    static const char* const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    if (!out || size == 0) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const i32 kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it is used as an index. An impossible date is still written, as
    // plain numbers: 29 February 1939 gives "2/29/1939" and false.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        std::snprintf(out, size, "%d/%d/%d", month, day, year);
        return false;
    }
    // Days since 1 March of year 0 of the proleptic Gregorian calendar, whose first day
    // was a Wednesday.
    const i32 y = month <= 2 ? year - 1 : year;
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    const i32 era = (y >= 0 ? y : y - 399) / 400;
    const i32 yoe = y - era * 400;
    // Days since 1 March: the months from March on repeat a pattern of 153 days in five months.
    // For 1 September this gives (153 * 6 + 2) / 5 = 184.
    const i32 doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const i32 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = static_cast<int64_t>(era) * 146097 + doe;
    // Day 0 is a Wednesday, index 3, hence the 3. 1 September 1939 is day 708388; adding 3 leaves
    // remainder 5, Friday. The second remainder keeps the index positive for days before the
    // start.
    const i32 weekday = static_cast<i32>(((days + 3) % 7 + 7) % 7);
    std::snprintf(out, size, "%s, %s %d, %d", kWeekdays[weekday], kMonths[month - 1], day, year);
    return true;
}

void FormatTurnsLeft(char* out, size_t size, i16 level) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (level < 0 || level > 2) return;
    const i32 limit = gScenario.header.turnLimit[level];
    // A limit of 0 carries no number: the level's name stands before the text instead. Otherwise
    // the current turn is counted in, so limit 20 on turn 18 gives 3, turn 20 has its own
    // last-turn text, and from turn 21 on there is a dash.
    if (limit == 0)
        std::snprintf(out, size, "%s: %s", Gui(TEXT_LEVEL_NAME + level), Gui(TEXT_TURNS_LEFT));
    else if (limit < gTurn)
        std::snprintf(out, size, "-");
    else if (limit == gTurn)
        std::snprintf(out, size, "%s", Gui(TEXT_LAST_TURN));
    else
        std::snprintf(out, size, "%d %s", limit - gTurn + 1, Gui(TEXT_TURNS_LEFT));
}

void FormatResultText(char* out, size_t size) {
    if (!out || size == 0) return;
    // Sides 0 and 1 are winners; a higher value means nobody won. Side 1 with level 0 joins texts
    // 27 and 28.
    if (gVictorySide < 2) {
        const i32 level = gVictoryLevel >= VICTORY_DEFEAT ? TEXT_DEFEAT : TEXT_LEVEL_NAME + gVictoryLevel;
        std::snprintf(out, size, "%s %s", Gui(TEXT_SIDE_NAME + gVictorySide), Gui(level));
    } else {
        std::snprintf(out, size, "%s", Gui(TEXT_NO_WINNER));
    }
}

void DrawInfoPanelTexts(i16 dy) {
    char text[160];
    if (gGameMode == MODE_RESULT_PANEL) {
        FormatResultText(text, sizeof text);
        const i16 w = GetTextWidth(text);
        // Centres the text on x 320: a width of 100 starts at 270. While the plate is still low,
        // with dy above 88, the text would pass its bottom edge and is left out.
        const i32 x = kResultX - w / 2, y = kResultY + dy;
        if (y + 10 > kPlateBottom) return;
        DrawBuffer screen = {&gMainBitmap, 0, 0, kScreenW - 1, kScreenH - 1};
        // The shadow goes first, one pixel right and down, so that the coloured text covers it.
        // The dirty rectangle below is a pixel larger for the same reason.
        SetTextColor(kPanelTextShadow);
        DrawString(x + 1, y + 1, gGlyphColors, text, &screen);
        SetTextColor(kPanelTextColour);
        DrawString(x, y, gGlyphColors, text, &screen);
        // The text colour is shared state, so it is put back to the tooltip colour that the Show
        // functions set.
        SetTextColor(kPanelTooltipColour);
        AddDirtyRect(x, y, x + w + 1, y + 11);
        return;
    }
    const ScenarioHeader& h = gScenario.header;
    const char* title = h.titleString >= 0 ? GetString(STR_SCENARIO, h.titleString) : nullptr;
    PlateText(kSlotTitle, dy, title ? title : "");
    const u8 country =
        gActivePlayer >= 0 && gActivePlayer < kMaxPlayers ? gScenario.players[gActivePlayer].country[0] : 0;
    // Country numbers start at 1 and their names at text 0, so country 8 takes text 7; 0 means no
    // country and leaves the name empty.
    std::snprintf(text, sizeof text, "%s %s %d", country ? Gui(country - 1) : "", Gui(TEXT_TURN), gTurn);
    PlateText(kSlotTurn, dy, text);
    // The header stores the year counted from 1900: 39 is 1939.
    FormatLongDate(text, sizeof text, 1900 + h.year, h.month, h.day);
    PlateText(kSlotDate, dy, text);
    // A weather value outside 0 to 3 is shown as the first kind, which keeps the text number
    // within the four names.
    const i32 weather = gWeather >= 0 && gWeather <= 3 ? gWeather : 0;
    std::snprintf(text, sizeof text, "%s : %s", Gui(TEXT_WEATHER), Gui(TEXT_WEATHER_NAME + weather));
    PlateText(kSlotWeather, dy, text);
    for (i16 level = 0; level < 3; ++level) {
        PlateText(static_cast<i16>(kSlotLevelName + level), dy, Gui(TEXT_LEVEL_NAME + level));
        FormatTurnsLeft(text, sizeof text, level);
        PlateText(static_cast<i16>(kSlotTurnsLeft + level), dy, text);
    }
}

// ---- Showing and sliding ----

void ShowTurnPanelThenDeploy(u8 flag) {
    // Both values are stored before the display test, so they are kept even when no panel appears.
    gInfoPanelFlag = flag;
    gDeployAfterPanel = 1;
    if (!PanelsShown()) return;
    AbortChatInput();
    SetTextColor(kPanelTooltipColour);
    SetGameMode(MODE_TURN_PANEL, true);
    SlideIn();
    // A replay goes on by itself: this call returns only after the wait and after the panel has
    // been left.
    if (gInReplay) WaitThenAfterInfoPanel();
}

void ShowTurnPanel() {
    // Leaving this panel leads to the map, whatever units are waiting to be placed.
    gDeployAfterPanel = 0;
    if (!PanelsShown()) return;
    SetTextColor(kPanelTooltipColour);
    SetGameMode(MODE_TURN_PANEL, true);
    SlideIn();
}

void ShowResultPanel(u8 flag) {
    gInfoPanelFlag = flag;
    if (!PanelsShown()) {
        // The result is settled as the panel's set-up settles it.
        if (CheckVictory(0) == VICTORY_UNDECIDED) CheckVictory(1);
        return;
    }
    AbortChatInput();
    SetTextColor(kPanelTooltipColour);
    // Has to come before the slide, which would otherwise draw the turn panel's texts on the
    // plate.
    SetGameMode(MODE_RESULT_PANEL, true);
    SlideIn();
    if (gInReplay) WaitThenAfterInfoPanel();
}

void SlideInfoPanel() {
    // With the full map or without a display there is no animation; the state just flips and a
    // redraw is requested.
    if (gFullMap || !PanelsShown()) {
        gInfoPanelShown = gInfoPanelShown ? 0 : 1;
        InvalidateScreen(true);
        return;
    }
    // The direction must be read before the flag is cleared on the next line.
    const bool in = !gInfoPanelShown;
    gInfoPanelShown = 0;
    // The cap makes s end exactly on 136, which the equality test below relies on, even if the
    // step did not divide the travel evenly.
    for (i16 s = 0;; s = static_cast<i16>(std::min<i32>(s + kSlideStep, kSlideTravel))) {
        const i16 y = in ? static_cast<i16>(kPlateBottom - s)
                         : static_cast<i16>(std::min(kPlateTop + s, static_cast<i32>(kPlateBottom)));
        DrawPlate(y);
        DrawInfoPanelTexts(static_cast<i16>(y - kPlateTop));
        // The lower edge of the map view follows the top of the plate, so the map gives way to it
        // or comes back step by step.
        SetMapViewRect(gViewRect.x1, gViewRect.y1, gViewRect.x2, y, true);
        RefreshScreen();
        if (s == kSlideTravel) break;
    }
    if (in) gInfoPanelShown = 1;
    InvalidateScreen(true);
}

// ---- Modes 13 and 14 ----

namespace {

// One record spans the whole screen, so a click anywhere ends the panel.
HotspotRecord TurnPanelHotspots[] = {
    {HS_ENABLED, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, AfterInfoPanel, AfterInfoPanel, nullptr},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The small button lies within the full-screen record and is listed ahead of it. It leads back to
// the map through CloseInfoPanel, while a click elsewhere goes on to what follows the scenario.
HotspotRecord ResultPanelHotspots[] = {
    {HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW, 610, 421, 632, 443, 35, TEXT_SHOW_MAP, 0, EraseButtonBackground,
     nullptr, CloseInfoPanel, nullptr, ShowButtonTooltip},
    {HS_ENABLED, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, AfterInfoPanel, AfterInfoPanel, nullptr},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

void EnterTurnPanel() { SetHotspotTable(TurnPanelHotspots); }

void EnterResultPanel() {
    SetHotspotTable(ResultPanelHotspots);
    // The second check runs only when the first leaves the result open. ShowResultPanel repeats
    // this pair when there is no display, so the two places must stay alike.
    if (CheckVictory(0) == VICTORY_UNDECIDED) CheckVictory(1);
}

bool DrawTurnPanel() { return DrawInfoPanelScreen(); }
bool DrawResultPanel() { return DrawInfoPanelScreen(); }

void AfterInfoPanel() {
    const i32 from = gGameMode;
    if (from != MODE_TURN_PANEL && from != MODE_RESULT_PANEL) return;
    // The plate slides out while the old mode still holds, because its texts are chosen by
    // gGameMode.
    SlideInfoPanel();
    SetTextColor(kDefaultTextColor);
    if (from == MODE_RESULT_PANEL) {
        if (!gCampaignGame) {
            SetGameMode(MODE_START, true);
            return;
        }
        const u8 side0 = gScenario.players[0].side;
        // A win for the other side and no winner at all both count as a defeat for player 0 in the
        // campaign.
        const i16 result =
            gVictorySide == side0 ? static_cast<i16>(gVictoryLevel) : static_cast<i16>(VICTORY_DEFEAT);
        CampaignBranch(gCampaignIx, result);
        return;
    }
    const i16 p = gActivePlayer;
    const bool human = ValidPlayer(p) && !gPlayers[p].computer;
    // A local player of -1 accepts whoever is active; otherwise only that player may deploy here.
    const bool here = gLocalPlayer == -1 || gLocalPlayer == p;
    if (human && here && gDeployAfterPanel) {
        // The list must be built before its count is tested. When it is empty, the player goes
        // straight to the map.
        BuildPlaceList(p);
        if (gPlaceCount > 0) {
            if (gTurn == 1) gInitialDeployment = 1;
            SetGameMode(MODE_DEPLOY, true);
            return;
        }
    }
    SetGameMode(MODE_MAP, true);
}

void WaitThenAfterInfoPanel() {
    const u32 start = platform::Milliseconds();
    // Sleeps again for whatever is left if a sleep ends early: after 400 milliseconds another 600
    // follow. The unsigned subtraction stays right when the clock wraps round to 0.
    for (u32 passed = 0; passed < 1000; passed = platform::Milliseconds() - start)
        platform::Sleep(1000 - passed);
    AfterInfoPanel();
}

void CloseInfoPanel() {
    if (gGameMode != MODE_RESULT_PANEL) return;
    SlideInfoPanel();
    SetTextColor(kDefaultTextColor);
    // Only looks at the map after the decision; the campaign does not advance here, as that
    // happens in AfterInfoPanel.
    SetGameMode(MODE_MAP_DECIDED, true);
}
