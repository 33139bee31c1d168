/*
 * Runs two scenario editor screens that share one player choice: a map on which clicks change
 * per-player bits in gScenario.hexes, and a table of prestige amounts per turn. Both have a
 * hotspot table built at start-up; entering a screen installs its table, and the click callbacks
 * find the pressed record in gActiveButton. A map click turns the pointer into a hex, changes that
 * hex's bits for gHexEditMode and gHexEditPlayer, then refreshes the picture, during which
 * ShadeFlaggedHexes reads the same two globals. StepPlayer keeps gActivePlayer equal to
 * gHexEditPlayer, because the prestige code finds its player through gActivePlayer.
 */
#include "editors/HexData.h"

#include <algorithm>
#include <cstdio>

#include "base/Debug.h"
#include "editors/Editor.h"
#include "screens/MapScreen.h"  // DrawScreenFrameIfNeeded, ShowHexInfo
#include "screens/Panels.h"     // StrategicMapClick
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

i32 gHexEditMode = HEX_EDIT_NONE;
u8 gHexEditPlayer = 0;
u8 gHexEditPlayerCount = 2;
i16 gAllTurnsPrestige = 0;

HotspotRecord HexEditHotspots[kHexEditRecords + 1];
HotspotRecord PrestigeHotspots[kPrestigeRecords + 1];

namespace {

// Pieces of the main screen's frame ("mainbutn.shp") under the button column.
constexpr i16 kFrameTop = 0, kFrameRight = 2;
// The player's number is added to this frame, so player 2 is drawn with frame 8. Both screens use
// it for their marker.
constexpr i16 kMarkerFirstFrame = 6;  // "editscen.shp": the player markers
constexpr i16 kPrestigeBackground = 0;

enum : i16 { TEXT_PRESTIGE_TITLE = 252, TEXT_ALL_TURNS = 421 };
enum : i16 { SLOT_PRESTIGE_TITLE = 203, SLOT_ALL_TURNS = 204 };
constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;

// The grid as it was when the screen was entered.
u8 gSavedHexGrid = 0;

// Bits 8 to 11. ApplyHexFlag clears them together when a supply hex changes hands, so that one
// player at most supplies a hex after a click.
constexpr u32 kAllSupply = 0xFu << 8;
constexpr u32 kAllVictory = 0x3Fu << 17;
// Victory bits belong to a side, not to a player: three bits per side, side 0 in bits 17 to 19 and
// side 1 in bits 20 to 22. kAllVictory spans both groups.
constexpr u32 SideVictory(u8 side) { return 0x7u << (17 + 3 * side); }

u8 FirstCountry(u8 player) { return ValidPlayer(player) ? gScenario.players[player].country[0] : 0; }
// Folds the stored side to 0 or 1, so that the shift in SideVictory stays inside the two groups
// whatever non-zero value the scenario holds.
u8 PlayerSide(u8 player) { return ValidPlayer(player) && gScenario.players[player].side ? 1 : 0; }

// The owner field holds the player number plus one, which leaves 0 to mean that nobody owns the
// hex. Player 0 is stored as 1 and player 3 as 4.
u32 OwnerBits(u8 player) { return static_cast<u32>(player + 1) << SHEX_OWNER_SHIFT; }

bool OnHexScreen() { return gHotspotTable == HexEditHotspots; }

// ---- The grid, switched without the buttons' marks ----

void ShowGrid(bool on) {
    // Asking for the state the grid already has does nothing, so callers need not test it and the
    // map is not refreshed for nothing.
    if ((gHexGrid != 0) == on) return;
    gHexGrid = on ? 1 : 0;
    if (on) {
        DrawHexGrid(true);
    } else {
        // Objects, outline and shading come off the picture before the lines are erased. The
        // refresh then puts objects and shading back, the latter through the registered callback.
        RestoreUnderAllObjects();
        ClearHexOutline();
        ClearAllHexShade();
        EraseHexGrid();
        RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    }
    gNeedRedraw = 1;
}

// ---- Tables ----

void HexRecord(i16 record, u16 flags, i16 x1, i16 y1, i16 x2, i16 y2, i16 shape, i16 textId) {
    HexEditHotspots[record] = {flags,
                               x1,
                               y1,
                               x2,
                               y2,
                               shape,
                               textId,
                               0,
                               EraseHexEditButton,
                               DrawHexEditMark,
                               HexEditButtonClick,
                               nullptr,
                               ShowButtonTooltip};
}

// Fills the table by record number, so the numbers in the header and the rows here must agree. The
// four mode buttons stand 33 pixels apart: k = 2 gives y 151 to 175, shape 58 and text 245. The
// HS_END record after the last button closes the table, which is why the array has one element
// more than kHexEditRecords.
bool BuildHexTable() {
    constexpr u16 kButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
    // The rectangle is the same as the map view set in EnterHexEditScreen. The two have to change
    // together, or clicks and picture no longer cover the same area.
    HexEditHotspots[HEXED_MAP] = {
        HS_ENABLED,           40,         35, 599, 438, -1, -1, 0, nullptr, nullptr, HexEditMapClick,
        HexEditMapRightClick, ShowHexInfo};
    HexRecord(HEXED_NEXT_PLAYER, kButton, 613, 31, 637, 41, 231, -1);
    HexRecord(HEXED_PREVIOUS_PLAYER, kButton, 613, 63, 637, 76, 232, -1);
    // A picture and not a button: it lacks HS_ENABLED, and the click and hover callbacks that
    // HexRecord gives to all its records are taken off again below.
    HexRecord(HEXED_PLAYER_MARK, HS_VISIBLE | HS_PRE_DRAW | HS_CUSTOM_DRAW, 608, 43, 635, 63, 265, -1);
    HexEditHotspots[HEXED_PLAYER_MARK].click = nullptr;
    HexEditHotspots[HEXED_PLAYER_MARK].hover = nullptr;
    for (i16 k = 0; k < 4; ++k)
        HexRecord(static_cast<i16>(HEXED_MODE_SUPPLY + k), kButton, 610, static_cast<i16>(85 + 33 * k), 634,
                  static_cast<i16>(109 + 33 * k), static_cast<i16>(56 + k), static_cast<i16>(243 + k));
    HexRecord(HEXED_PURCHASE, kButton, 610, 217, 634, 241, 36, 247);
    HexRecord(HEXED_UNIT_EDITOR, kButton, 610, 250, 634, 274, 62, 248);
    HexRecord(HEXED_STRATEGIC_MAP, kButton, 610, 283, 634, 307, 30, 42);
    HexRecord(HEXED_DEPLOY, kButton, 610, 316, 634, 340, 33, 249);
    HexRecord(HEXED_PRESTIGE, kButton, 610, 349, 634, 373, 60, 250);
    HexRecord(HEXED_SETTINGS, kButton, 610, 382, 634, 406, 61, 251);
    HexRecord(HEXED_GAME_MENU, kButton, 610, 415, 634, 439, 38, 43);
    HexEditHotspots[kHexEditRecords] = {HS_END, 0,       0,       0,       0,       -1,     -1,
                                        0,      nullptr, nullptr, nullptr, nullptr, nullptr};
    return true;
}

void PrestigeRecord(i16 record, u16 flags, i16 x1, i16 y1, i16 x2, i16 y2, i16 shape) {
    PrestigeHotspots[record] = {
        flags,         x1,      y1,     x2, y2, shape, -1, 0, ErasePrestigeButton, DrawPrestigeCell,
        PrestigeClick, nullptr, nullptr};
}

// Lays the turns out in columns of six, 120 pixels apart, with rows 27 pixels apart. For t = 13
// the column is 2 and the row 1, so dx = 240 and dy = 27 and the number's cell covers x 320 to
// 352, y 272 to 280. The plus button lies left of the cell and the minus button right of it.
// DrawPrestigeScreen repeats this spacing for the turn numbers.
bool BuildPrestigeTable() {
    constexpr u16 kCell = HS_VISIBLE | HS_PRE_DRAW | HS_CUSTOM_DRAW;
    // HS_FIRE_ON_PRESS is what sets the step buttons apart from the OK button, which otherwise
    // carries the same flags.
    constexpr u16 kStep = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW | HS_CUSTOM_DRAW | HS_FIRE_ON_PRESS;
    for (i16 t = 0; t < kPrestigeTurns; ++t) {
        const i16 dx = static_cast<i16>(120 * (t / 6)), dy = static_cast<i16>(27 * (t % 6));
        PrestigeRecord(static_cast<i16>(PREST_CELL0 + t), kCell, static_cast<i16>(80 + dx),
                       static_cast<i16>(245 + dy), static_cast<i16>(112 + dx), static_cast<i16>(253 + dy),
                       -1);
        PrestigeRecord(static_cast<i16>(PREST_PLUS0 + t), kStep, static_cast<i16>(54 + dx),
                       static_cast<i16>(241 + dy), static_cast<i16>(78 + dx), static_cast<i16>(251 + dy),
                       231);
        PrestigeRecord(static_cast<i16>(PREST_MINUS0 + t), kStep, static_cast<i16>(118 + dx),
                       static_cast<i16>(241 + dy), static_cast<i16>(142 + dx), static_cast<i16>(251 + dy),
                       232);
    }
    PrestigeRecord(PREST_ALL_CELL, kCell, 440, 423, 472, 431, -1);
    PrestigeRecord(PREST_ALL_PLUS, kStep, 414, 419, 438, 429, 231);
    PrestigeRecord(PREST_ALL_MINUS, kStep, 478, 419, 502, 429, 232);
    PrestigeRecord(PREST_OK, HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW | HS_CUSTOM_DRAW, 596, 412, 620, 436, 63);
    PrestigeHotspots[kPrestigeRecords] = {HS_END, 0,       0,       0,       0,       -1,     -1,
                                          0,      nullptr, nullptr, nullptr, nullptr, nullptr};
    return true;
}

// The initialiser of this constant runs both builders, so the tables are filled during static
// initialisation and the enter functions can install them as they are.
const bool gTablesBuilt = BuildHexTable() && BuildPrestigeTable();

void SetChecked(i16 record, bool on) {
    if (on)
        HexEditHotspots[record].flags |= HS_CHECKED;
    else
        HexEditHotspots[record].flags &= ~HS_CHECKED;
}

// RedrawButton is given a bare record number, so the call is made only while this screen's table
// is the installed one. With another table the number would mean another button.
void RedrawHexButton(i16 record) {
    if (OnHexScreen()) RedrawButton(record);
}

// The hex under the pointer, inside the map.
bool HexUnderMouse(u16* x, u16* y) {
    if (!ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), x, y)) return false;
    // A point can convert to a hex and still lie beyond the loaded map, which may be smaller than
    // the grid. Both limits are tested before the hex arrays are indexed.
    return *x < gGameMap.width && *y < gGameMap.height && InMapGrid(*x, *y);
}

void AfterHexChange(bool rebuild) {
    // The flags on the map follow the hex at once (a flag taken off needs the tiles again).
    RedrawScenarioMap(rebuild);
    RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    gNeedRedraw = 1;
    InvalidateScreen(true);
}

// Moves to the next or previous player and wraps at the ends. With two players, +1 from player 1
// gives 2 and so player 0, while -1 from player 0 gives -1 and so player 1. The map is rebuilt
// because the shading shows the flags of the edited player.
void StepPlayer(i32 delta) {
    const i32 count = std::max<i32>(1, gHexEditPlayerCount);
    i32 p = gActivePlayer + delta;
    if (p >= count) p = 0;
    if (p < 0) p = count - 1;
    gActivePlayer = static_cast<i16>(p);
    gHexEditPlayer = static_cast<u8>(p);
    RedrawScenarioMap(true);
    RedrawHexButton(HEXED_PLAYER_MARK);
    InvalidateScreen(true);
}

// ---- Prestige ----

ScenarioPlayer* PrestigePlayer() {
    return ValidPlayer(gActivePlayer) ? &gScenario.players[gActivePlayer] : nullptr;
}

// Adds in 32 bits before clamping, so the sum cannot overflow an i16. 9985 plus 10 stops at 9990,
// and 5 minus 10 stops at 0.
i16 StepPrestige(i32 value, i32 delta) {
    return static_cast<i16>(std::clamp<i32>(value + delta, 0, kMaxTurnPrestige));
}

}  // namespace

// ---- Hex flags ----

bool HexHasFlag(i16 x, i16 y, i32 mode, u8 player) {
    // Tests the flag that the given mode edits. Supply and deployment have a bit for each player,
    // ownership is compared as a whole field, and victory goes by side, so two players of one side
    // see the same victory hexes. An invalid hex or player, or a mode outside the four, gives
    // false.
    if (!InMapGrid(x, y) || !ValidPlayer(player)) return false;
    const u32 bits = gScenario.hexes[y][x].bits;
    switch (mode) {
    case HEX_EDIT_SUPPLY: return (bits & (SHEX_SUPPLY << player)) != 0;
    case HEX_EDIT_VICTORY: return (bits & SideVictory(PlayerSide(player))) != 0;
    case HEX_EDIT_OWNER: return (bits & SHEX_OWNER) == OwnerBits(player);
    case HEX_EDIT_DEPLOY: return (bits & (SHEX_DEPLOY << player)) != 0;
    default: return false;
    }
}

bool ApplyHexFlag(i16 x, i16 y, i32 mode, u8 player) {
    if (!InMapGrid(x, y) || !ValidPlayer(player)) return false;
    // Hex records are packed: their words are copied, changed and stored back.
    ScenarioHex& hex = gScenario.hexes[y][x];
    u32 bits = hex.bits;
    const bool ownedByPlayer = (bits & SHEX_OWNER) == OwnerBits(player);
    bool rebuild = false;
    i32 nation = -1;  // the flag to show afterwards, -1 unchanged
    switch (mode) {
    case HEX_EDIT_SUPPLY:
        // The supply bit and the ownership go together: taking the supply away also empties the
        // owner field and asks for nation 0.
        if (bits & (SHEX_SUPPLY << player)) {
            bits &= ~((SHEX_SUPPLY << player) | SHEX_OWNER);
            nation = 0;
            rebuild = true;
        } else {
            // The supply moves to this player alone, with its owner and flag.
            bits = (bits & ~(kAllSupply | SHEX_OWNER)) | (SHEX_SUPPLY << player) | OwnerBits(player);
            nation = FirstCountry(player);
        }
        break;
    case HEX_EDIT_VICTORY: {
        const bool had = (bits & SideVictory(PlayerSide(player))) != 0;
        // Both sides' victory bits go first, so a hex that is set ends up with one side's bits.
        // All three bits of that side are written, and any one of them counts as set when the flag
        // is tested.
        bits &= ~kAllVictory;
        if (had)
            rebuild = true;
        else
            bits |= SideVictory(PlayerSide(player));
        break;
    }
    case HEX_EDIT_OWNER:
        if (!ownedByPlayer) {
            bits = (bits & ~SHEX_OWNER) | OwnerBits(player);
            nation = FirstCountry(player);
        } else {
            bits &= ~SHEX_OWNER;
            nation = 0;
        }
        break;
    // Deployment bits of several players can stand on one hex: setting one leaves the others, the
    // owner and the nation as they are.
    case HEX_EDIT_DEPLOY:
        if (bits & (SHEX_DEPLOY << player)) {
            bits &= ~(SHEX_DEPLOY << player);
            // Only the edited player's own ownership goes with it.
            if (ownedByPlayer) bits &= ~SHEX_OWNER;
            rebuild = true;
        } else {
            bits |= SHEX_DEPLOY << player;
        }
        break;
    default: break;
    }
    // The local copy still holds the old nation bits, so it is stored before SetHexNation runs.
    // Stored afterwards, it would overwrite the new nation.
    hex.bits = bits;
    if (nation >= 0) SetHexNation(x, y, static_cast<u8>(nation));
    return rebuild;
}

// Unlike ApplyHexFlag, this never sets a bit, so clearing a flag that is absent leaves the hex
// unchanged. The owner is dropped where it is the edited player, in the supply, owner and
// deployment modes. The nation is reset in owner mode alone.
void ClearHexFlag(i16 x, i16 y, i32 mode, u8 player) {
    if (!InMapGrid(x, y) || !ValidPlayer(player)) return;
    ScenarioHex& hex = gScenario.hexes[y][x];
    u32 bits = hex.bits;
    // A right click takes off the edited player's flag only: another player's owner stays.
    const bool ownedByPlayer = (bits & SHEX_OWNER) == OwnerBits(player);
    bool noFlag = false;
    switch (mode) {
    case HEX_EDIT_SUPPLY:
        bits &= ~(SHEX_SUPPLY << player);
        if (ownedByPlayer) bits &= ~SHEX_OWNER;
        break;
    case HEX_EDIT_VICTORY: bits &= ~SideVictory(PlayerSide(player)); break;
    case HEX_EDIT_OWNER:
        if (ownedByPlayer) {
            bits &= ~SHEX_OWNER;
            noFlag = true;
        }
        break;
    case HEX_EDIT_DEPLOY:
        bits &= ~(SHEX_DEPLOY << player);
        if (ownedByPlayer) bits &= ~SHEX_OWNER;
        break;
    default: break;
    }
    hex.bits = bits;
    if (noFlag) SetHexNation(x, y, 0);
}

void ShadeFlaggedHexes() {
    // Bounded by the loaded map and by the array size. SetHexShadeCallback registers this
    // function, and refreshes that pass kRunShadeCallback ask for it.
    for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x)
        for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y)
            ShadeHex(x, y, HexHasFlag(x, y, gHexEditMode, gHexEditPlayer) ? 1 : 0);
}

// Choosing the current mode again returns at once, which is why EnterHexEditScreen sets
// HEX_EDIT_NONE before its call. The buttons act as a radio group: mode 3 checks the button with k
// = 2 and unchecks the other three.
void SelectHexEditMode(i32 mode) {
    if (mode < HEX_EDIT_SUPPLY || mode > HEX_EDIT_DEPLOY || mode == gHexEditMode) return;
    for (i16 k = 0; k < 4; ++k) {
        SetChecked(static_cast<i16>(HEXED_MODE_SUPPLY + k), k + 1 == mode);
        RedrawHexButton(static_cast<i16>(HEXED_MODE_SUPPLY + k));
    }
    SetChecked(HEXED_STRATEGIC_MAP, gStrategicMap != 0);
    RedrawHexButton(HEXED_STRATEGIC_MAP);
    // Set before the refresh below, since the shading callback reads it to decide which hexes to
    // shade.
    gHexEditMode = mode;
    // The map picture is loaded afresh without the old shading, so a grid that is switched on has
    // to be drawn onto it again.
    LoadMapImage(gCurrentMap);
    if (gHexGrid) DrawHexGrid(false);
    RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    InvalidateScreen(true);
}

// ---- Hex-data screen ----

void EnterHexEditScreen() {
    SetHotspotTable(HexEditHotspots);
    // Coming back from the pause or an entry field needs the table alone. Going on would reset the
    // edit mode to owner and save the editor's own grid state as the person's.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD) return;
    gFogOfWar = 0;
    SetHexShadeCallback(ShadeFlaggedHexes);
    SetMapViewRect(40, 35, 599, 438, false);
    u8 count = 0;
    for (const PlayerSlot& p : gPlayers)
        if (p.present) ++count;
    gHexEditPlayerCount = std::max<u8>(count, 1);
    // The edited player is kept between visits, unless the scenario now has too few players for
    // that number.
    if (gHexEditPlayer >= gHexEditPlayerCount) gHexEditPlayer = 0;
    gActivePlayer = gHexEditPlayer;
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    gHexEditMode = HEX_EDIT_NONE;
    SelectHexEditMode(HEX_EDIT_OWNER);
    // The grid as the person had it, kept across the editor's own screens (which come back
    // here with the grid the editor switched on).
    const i32 from = gPrevGameMode;
    if (from != MODE_EDITOR_PURCHASE && from != MODE_PRESTIGE_EDITOR && from != MODE_UNIT_EDITOR &&
        from != MODE_HEX_EDITOR_DEPLOY)
        gSavedHexGrid = gHexGrid;
    // Comes after the grid state has been saved; done earlier, it would make the saved value
    // always on.
    ShowGrid(true);
}

// The hex-data screen draws as the map screen does; its shading and buttons make it its own.
bool DrawHexEditScreen() { return DrawMainScreen(); }

void HexEditMapClick() {
    // While the strategic map is shown, a click on it chooses a place and does not edit flags. A
    // click it accepts also switches back to the normal map and clears the button's mark.
    if (gStrategicMap) {
        if (StrategicMapClick(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY))) {
            ToggleStrategicMap();
            SetChecked(HEXED_STRATEGIC_MAP, gStrategicMap != 0);
            gNeedRedraw = 1;
        }
        return;
    }
    u16 x = 0, y = 0;
    if (!HexUnderMouse(&x, &y)) return;
    AfterHexChange(ApplyHexFlag(static_cast<i16>(x), static_cast<i16>(y), gHexEditMode, gHexEditPlayer));
}

void HexEditMapRightClick() {
    if (gStrategicMap) return;
    u16 x = 0, y = 0;
    if (!HexUnderMouse(&x, &y)) return;
    ClearHexFlag(static_cast<i16>(x), static_cast<i16>(y), gHexEditMode, gHexEditPlayer);
    // Asks for a rebuild without checking whether a flag was really removed, because ClearHexFlag
    // does not report it.
    AfterHexChange(true);
}

void HexEditButtonClick() {
    switch (gActiveButton) {
    case HEXED_NEXT_PLAYER: StepPlayer(1); break;
    case HEXED_PREVIOUS_PLAYER: StepPlayer(-1); break;
    case HEXED_MODE_SUPPLY:
    case HEXED_MODE_SUPPLY + 1:
    case HEXED_MODE_SUPPLY + 2:
    // Records 4 to 7 map to modes 1 to 4, so record 6 gives 6 - 4 + 1 = 3, the owner mode.
    case HEXED_MODE_SUPPLY + 3: SelectHexEditMode(gActiveButton - HEXED_MODE_SUPPLY + 1); break;
    case HEXED_PURCHASE: SetGameMode(MODE_EDITOR_PURCHASE, true); break;
    case HEXED_UNIT_EDITOR: SetGameMode(MODE_UNIT_EDITOR, true); break;
    case HEXED_STRATEGIC_MAP:
        ToggleStrategicMap();
        SetChecked(HEXED_STRATEGIC_MAP, gStrategicMap != 0);
        gRedrawFrame = 1;
        InvalidateScreen(true);
        break;
    case HEXED_DEPLOY: SetGameMode(MODE_HEX_EDITOR_DEPLOY, true); break;
    case HEXED_PRESTIGE: SetGameMode(MODE_PRESTIGE_EDITOR, true); break;
    case HEXED_SETTINGS:
        // Fog is switched off on entering this screen. It comes back on for the settings and the
        // game menu, while the editor's purchase, unit, deployment and prestige screens are
        // entered with it off.
        gFogOfWar = 1;
        SetGameMode(MODE_SCENARIO_SETTINGS, true);
        break;
    case HEXED_GAME_MENU:
        gFogOfWar = 1;
        // Puts the person's own grid setting back before the game menu opens. EnterHexEditScreen
        // then reads the right value when the menu returns here.
        ShowGrid(gSavedHexGrid != 0);
        gLoadSaveReturnMode = MODE_HEX_DATA_EDITOR;
        SetGameMode(MODE_GAME_MENU, true);
        break;
    default: break;
    }
}

void EraseHexEditButton(i16 record) {
    if (record < 0 || record >= kHexEditRecords) return;
    const HotspotRecord& r = HexEditHotspots[record];
    DrawBuffer box;
    // The erased strip reaches 2 pixels left and 6 pixels right of the button and is held to the
    // screen's 0 to 639. The frame pieces are drawn at offsets relative to the strip: for the
    // button at 610, 85 the strip starts at 608, so the right piece, which belongs at 600, 35,
    // goes to -8, -50.
    const i16 x1 = static_cast<i16>(std::max(0, r.x1 - 2)), x2 = static_cast<i16>(std::min(639, r.x2 + 6));
    SetScreenRect(&box, x1, r.y1, x2, r.y2);
    DrawShape(&box, &gUiShapes, kFrameTop, -x1, -r.y1);
    DrawShape(&box, &gUiShapes, kFrameRight, 600 - x1, 35 - r.y1);
}

void DrawHexEditMark(i16 record) {
    if (record != HEXED_PLAYER_MARK) return;
    const HotspotRecord& r = HexEditHotspots[record];
    DrawShape(&gScreenBuffer, &gEditScenShapes, kMarkerFirstFrame + gHexEditPlayer, r.x1 + 10, r.y1 + 6);
}

// ---- Prestige screen ----

void EnterPrestigeScreen() {
    SetHotspotTable(PrestigeHotspots);
    // Only a real visit resets the all-turns value. After a pause or an entry field it keeps what
    // has been stepped so far.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD) return;
    gAllTurnsPrestige = 0;
}

bool DrawPrestigeScreen() {
    if (!gRedrawFrame) return true;
    // If the background cannot be drawn, gRedrawFrame stays set, so the next call tries the whole
    // screen again.
    if (!DrawShape(&gScreenBuffer, &gEditScenShapes, kPrestigeBackground, 0, 0)) return false;
    gRedrawFrame = 0;
    DrawButtons(PrestigeHotspots);
    if (const char* title = GetString(STR_GUI, TEXT_PRESTIGE_TITLE))
        DrawTextSlot(SLOT_PRESTIGE_TITLE, kShadowColour, kTextColour, "%s", title);
    if (const char* all = GetString(STR_GUI, TEXT_ALL_TURNS))
        DrawTextSlot(SLOT_ALL_TURNS, kShadowColour, kTextColour, "%s", all);
    // Whose prestige this is: the hex-data screen's marker of the player.
    if (ValidPlayer(gActivePlayer))
        DrawShape(&gScreenBuffer, &gEditScenShapes, kMarkerFirstFrame + gActivePlayer, 34, 211);
    SetTextColor(kTextColour);
    for (i16 t = 0; t < kPrestigeTurns; ++t)
        DrawTextAt(28 + 120 * (t / 6), 245 + 27 * (t % 6), &gScreenBuffer, "%d", t + 1);
    return true;
}

// Changes the prestige of the player in gActivePlayer directly in the scenario; there is no
// separate confirmation, and OK merely returns to the map. Without a valid player no button acts.
void PrestigeClick() {
    ScenarioPlayer* sp = PrestigePlayer();
    const i16 r = gActiveButton;
    if (!sp || r < 0 || r >= kPrestigeRecords) return;
    if (r == PREST_OK) {
        SetGameMode(MODE_HEX_DATA_EDITOR, true);
        return;
    }
    if (r == PREST_ALL_PLUS || r == PREST_ALL_MINUS) {
        // The common value replaces every turn's own amount and does not add to it. Since it
        // starts at 0 on a visit, the first press of plus sets all turns to 10, whatever they
        // held.
        gAllTurnsPrestige =
            StepPrestige(gAllTurnsPrestige, r == PREST_ALL_PLUS ? kPrestigeStep : -kPrestigeStep);
        for (i16 t = 0; t < kPrestigeTurns; ++t) sp->prestigePerTurn[t] = gAllTurnsPrestige;
        InvalidateScreen(true);
        return;
    }
    i16 turn = -1, delta = 0;
    // The record number gives the turn: 35 - 31 = 4, shown on screen as turn 5. Record 61, the
    // all-turns plus, lies just past this range and has been handled above.
    if (r >= PREST_PLUS0 && r < PREST_PLUS0 + kPrestigeTurns) {
        turn = static_cast<i16>(r - PREST_PLUS0);
        delta = kPrestigeStep;
    } else if (r >= PREST_MINUS0 && r < PREST_MINUS0 + kPrestigeTurns) {
        turn = static_cast<i16>(r - PREST_MINUS0);
        delta = -kPrestigeStep;
    }
    if (turn < 0) return;
    sp->prestigePerTurn[turn] = StepPrestige(sp->prestigePerTurn[turn], delta);
    if (gHotspotTable == PrestigeHotspots) RedrawButton(static_cast<i16>(PREST_CELL0 + turn));
}

void ErasePrestigeButton(i16 record) {
    if (record < 0 || record >= kPrestigeRecords) return;
    const HotspotRecord& r = PrestigeHotspots[record];
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, kPrestigeBackground, &gEditScenShapes);
}

void DrawPrestigeCell(i16 record) {
    i32 value = 0;
    if (record >= PREST_CELL0 && record < PREST_CELL0 + kPrestigeTurns) {
        const ScenarioPlayer* sp = PrestigePlayer();
        if (!sp) return;
        value = sp->prestigePerTurn[record - PREST_CELL0];
    } else if (record == PREST_ALL_CELL) {
        value = gAllTurnsPrestige;
    } else {
        return;
    }
    const HotspotRecord& r = PrestigeHotspots[record];
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    // Centres the number in its cell. A cell from 80 to 112 is 33 pixels wide, so a text of 21
    // pixels starts at 80 + 12 / 2 = 86.
    const i32 x = r.x1 + (r.x2 - r.x1 + 1 - GetTextWidth(text)) / 2;
    SetTextColor(kTextColour);
    DrawTextAt(x, r.y1, &gScreenBuffer, "%s", text);
}
