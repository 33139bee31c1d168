/*
 * Switches between the game's screens and turns mouse and keyboard input into calls on them.
 * SetGameMode records the new mode and runs its enter function from a table indexed by mode.
 * SetHotspotTable installs the current array of clickable records; scanbuttons searches it for the
 * pointer and runs the click, hover or right-click routine of the record hit. Those routines take
 * no arguments, so the record's index is left in gActiveButton, while gLastPressedButton remembers
 * the held record between calls. Keyboard commands enter at HandleAcceleratorCommand, which sorts
 * them by turn and mode and often calls the same handlers as the buttons.
 */
#include "ui/Hotspot.h"

#include "base/Debug.h"
#include "net/Remote.h"
#include "platform/Keys.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "sound/Sound.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/ScreenActions.h"
#include "ui/Text.h"
#include "world/Mount.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Unit.h"

i32 gGameMode = MODE_NONE;
i32 gPrevGameMode = MODE_NONE;

// The array ends with a record flagged HS_END, which gHotspotCount leaves out. Table and count
// change together in SetHotspotTable.
HotspotRecord* gHotspotTable = nullptr;
i16 gHotspotCount = 0;
// Index of the record the last scan hit, or -1. Keyboard code sets it by hand before calling a
// button handler.
i16 gActiveButton = -1;
// The record drawn pressed while the left button is held, or -1. It is an index into the current
// table only, so it cannot outlive a change of table.
i16 gLastPressedButton = -1;
std::atomic<u32> gLeftButtonDown{0};
std::atomic<u32> gRightButtonDown{0};

// Game modes -----------------------------------------------------------------------------

namespace {

// Gives EnterDeployMode, which needs a player, the argument-free form the mode table calls for.
void EnterDeployModeOfActivePlayer() { EnterDeployMode(gActivePlayer); }

// The editors' deployment panels place every unit anywhere, as at the start of a game.
void EnterEditorDeployMode() {
    // Set first, so that it already holds while EnterDeployMode runs.
    gInitialDeployment = 1;
    EnterDeployMode(gActivePlayer);
}

// The text box sets the main screen up only when it opens over the map; over any other
// screen that screen's table and state stay as they are under the box.
void EnterTextBoxMode() {
    // Relies on SetGameMode storing the mode being left before it runs the enter function.
    if (gPrevGameMode == MODE_CHOOSE_LANDING || gPrevGameMode == MODE_MAP || gPrevGameMode == MODE_MAP_DECIDED)
        EnterMainScreen();
}

// The enter function of each mode 1..42; null for the modes nothing prepares.
constexpr HotspotProc kModeEnter[MODE_INTRO_MOVIE + 1] = {
    nullptr,                        // 0 (outside the table: the main screen)
    EnterStartScreen,               // 1
    EnterInfoScreen,                // 2
    EnterMainScreen,                // 3
    EnterMainScreen,                // 4
    EnterPurchaseScreen,            // 5
    EnterPurchaseScreen,            // 6
    EnterPurchaseScreen,            // 7
    EnterLoadSaveScreen,            // 8
    EnterLoadSaveScreen,            // 9
    EnterLoadSaveScreen,            // 10
    EnterGameMenu,                  // 11
    nullptr,                        // 12
    EnterTurnPanel,                 // 13
    EnterResultPanel,               // 14
    EnterMainScreen,                // 15
    EnterDossierScreen,             // 16
    EnterHighScoreScreen,           // 17
    EnterMPlayScreen,               // 18
    EnterInspectScreen,             // 19
    EnterScenarioSelectScreen,      // 20
    EnterScenarioSelectScreen,      // 21
    EnterCampaignScreen,            // 22
    EnterLoadMapScreen,             // 23
    EnterRosterScreen,              // 24
    EnterDeployModeOfActivePlayer,  // 25
    NoModeSetup,                    // 26
    EnterQuestionMode,              // 27
    nullptr,                        // 28
    nullptr,                        // 29
    EnterUnitPanel,                 // 30
    EnterNewEquipmentMode,          // 31
    EnterTextBoxMode,               // 32 (the text box then installs its own table)
    EnterScenarioSettings,          // 33
    EnterPrestigeScreen,            // 34
    EnterUnitEdit,                  // 35
    EnterHexEditScreen,             // 36
    EnterEditorDeployMode,          // 37
    EnterEditMenu,                  // 38
    EnterMapEditor,                 // 39
    EnterEditorDeployMode,          // 40
    EnterScenarioEditor,            // 41
    PlayIntroMovie,                 // 42
};

}  // namespace

// Runs only the preparation of a mode and changes neither gGameMode nor gPrevGameMode. A mode
// outside the table prepares the main screen, while a null entry inside it prepares nothing.
void RunModeEnter(i32 mode) {
    if (mode < MODE_START || mode > MODE_INTRO_MOVIE) {
        EnterMainScreen();
        return;
    }
    if (kModeEnter[mode]) kModeEnter[mode]();
}

// The order matters: both mode variables are stored before the enter function runs, so that
// function can ask where the player came from. The lock is held just for the two stores and is
// released before the enter function starts.
void SetGameMode(i32 mode, bool redraw) {
    // Setting the current mode again does nothing: the enter function does not run a second time
    // and gPrevGameMode keeps its value.
    if (mode == gGameMode) return;
    gFullScreenDirty = 1;
    SetMouseShape(0);
    HidePopupText();
    {
        // The helper thread reads the mode under the display lock.
        platform::DisplayLockGuard lock;
        gPrevGameMode = gGameMode;
        gGameMode = mode;
    }
    RunModeEnter(mode);
    if (redraw) InvalidateScreen(true);
}

// Swaps the two modes: going back from MODE_INSPECT to MODE_MAP leaves MODE_INSPECT as the
// previous one. No redraw is requested, so that remains with the caller.
void RestorePrevGameMode() {
    const i32 left = gGameMode;
    SetGameMode(gPrevGameMode, false);
    // Stored again after the enter function has run, so the mode left here is the previous one
    // even if that function changed modes itself.
    gPrevGameMode = left;
}

// Tables and the hit test ----------------------------------------------------------------

namespace {

// Also false while no table is installed, so callers may pass -1 or an index from another table
// without a check of their own.
bool ValidIndex(i32 index) { return gHotspotTable && index >= 0 && index < gHotspotCount; }

// Lets go of the record the left button held: it is drawn up again.
void ReleaseHeldButton() {
    if (ValidIndex(gLastPressedButton)) {
        // Cleared before the redraw, which would otherwise show the button still pressed.
        gHotspotTable[gLastPressedButton].flags &= ~HS_PRESSED;
        RedrawButton(gLastPressedButton);
    }
    gLastPressedButton = -1;
}

}  // namespace

void SetHotspotTable(HotspotRecord* table) {
    // Installing the same table again keeps a held button held and does not count the records
    // anew.
    if (table == gHotspotTable) return;
    // Held to the end of the function, so other holders of the display lock never see the new
    // table with the old count.
    platform::DisplayLockGuard lock;
    // The index belongs to the old table and would point at an unrelated record in the new one.
    // The flag is cleared without a redraw, so the old record is up when its table returns.
    if (gLastPressedButton != -1) {
        if (ValidIndex(gLastPressedButton)) gHotspotTable[gLastPressedButton].flags &= ~HS_PRESSED;
        gLastPressedButton = -1;
    }
    gHotspotTable = table;
    gHotspotCount = 0;
    if (!table) return;
    while (!(table[gHotspotCount].flags & HS_END)) ++gHotspotCount;
}

// Handles one mouse message or scan request at (x, y). The first matching record in table order
// wins, so where records overlap, the one to be hit must stand earlier. True generally means that
// the message was used; a plain press returns false, since its action waits for the release.
bool scanbuttons(u32 msg, i16 x, i16 y) {
    gActiveButton = -1;
    if (!gHotspotTable) {
        DebugLog("bad hotspotlist in scanbuttons \n");
        return false;
    }
    const bool move = msg == platform::WM_MOUSEMOVE;
    for (i16 i = 0; i < gHotspotCount; ++i) {
        HotspotRecord& hit = gHotspotTable[i];
        // Disabled records are passed over except for moves, so a greyed button can still run its
        // hover routine.
        if (!(hit.flags & HS_ENABLED) && !move) continue;
        // All four edges belong to the record.
        if (x < hit.x1 || x > hit.x2 || y < hit.y1 || y > hit.y2) continue;
        gActiveButton = i;
        switch (msg) {
        case platform::WM_LBUTTONDOWN:
            PlaySoundEffect(1);
            hit.flags |= HS_PRESSED;
            // The direction depends on the checked state at the moment of the press: forward for
            // an unchecked button, backward for a checked one.
            if (hit.flags & HS_PRESS_ANIM) StartButtonToggleAnim(i, 7, !(hit.flags & HS_CHECKED));
            RedrawButton(i);
            // Stored before the click routine can run: if that routine installs another table,
            // SetHotspotTable finds the held record and lets go of it.
            gLastPressedButton = i;
            if (!(hit.flags & HS_FIRE_ON_PRESS)) return false;
            // The routine may replace the table, so the record is not touched after this call.
            if (hit.click) hit.click();
            return true;
        case platform::WM_LBUTTONUP:
            // The release acts on the record under the pointer, which need not be the one first
            // pressed. Flag and held index are cleared before the click, which may switch to
            // another screen.
            hit.flags &= ~HS_PRESSED;
            RedrawButton(i);
            gLastPressedButton = -1;
            if (!hit.click) return false;
            // A record with HS_FIRE_ON_PRESS already acted when the button went down, so its
            // release is only reported as used.
            if (!(hit.flags & HS_FIRE_ON_PRESS)) hit.click();
            return true;
        case platform::WM_MOUSEMOVE: {
            // A slider thumb keeps the moves while the button holds it.
            if (ValidIndex(gLastPressedButton) && (gHotspotTable[gLastPressedButton].flags & HS_CAPTURE) &&
                gLeftButtonDown)
                gActiveButton = gLastPressedButton;
            // From here on r is the record the move counts for: the captured thumb if there is
            // one, otherwise the record under the pointer.
            HotspotRecord& r = gHotspotTable[gActiveButton];
            if (gLastPressedButton != -1 && gLastPressedButton != gActiveButton && (r.flags & HS_ENABLED)) {
                // The press moves over to the record now under the pointer.
                if (ValidIndex(gLastPressedButton)) gHotspotTable[gLastPressedButton].flags &= ~HS_PRESSED;
                PlaySoundEffect(1);
                RedrawButton(gLastPressedButton);
                gLastPressedButton = gActiveButton;
            }
            // Sliding onto an enabled button with the left button down presses it, so its release
            // there clicks it as usual.
            if (gLeftButtonDown && (r.flags & HS_ENABLED) && !(r.flags & HS_PRESSED)) {
                r.flags |= HS_PRESSED;
                RedrawButton(gActiveButton);
            }
            // A record without hover does not end the search; a later record under the same pixel
            // can still take the move.
            if (!(r.flags & HS_NO_HOVER)) {
                if (r.hover) r.hover();
                return true;
            }
            DebugLog("no light for %d \n", i);
            continue;
        }
        case platform::WM_RBUTTONDOWN:
            // The search stops here even without a right-click routine, so records further down
            // the table are not asked.
            if (!hit.rightClick) return false;
            hit.rightClick();
            return true;
        case SCAN_AUTO_REPEAT:
            // Repeats only records that act on the press, such as scroll arrows; for others the
            // request is swallowed.
            if (hit.click && (hit.flags & HS_FIRE_ON_PRESS)) hit.click();
            return true;
        // Changes no flags and calls nothing; the answer is the return value and gActiveButton.
        case SCAN_HIT_TEST: return true;
        default: return false;
        }
    }
    // The pointer has left the records with a button still held: it is let go, so releasing the
    // mouse out here clicks nothing.
    if (move && gLastPressedButton != -1) {
        DebugLog("3 gLastPressedButton = %d gActiveButton = %d \n", gLastPressedButton, gActiveButton);
        PlaySoundEffect(1);
        ReleaseHeldButton();
    }
    return false;
}

bool ScanHotKeys(u32 /*msg*/, u32 /*key*/) {
    gActiveButton = -1;
    return false;
}

void ToggleButtonChecked(i32 index) {
    if (!ValidIndex(index)) return;
    gHotspotTable[index].flags ^= HS_CHECKED;
    RedrawButton(static_cast<i16>(index));
}

// Works on any table, also one not installed. The upper bound of index is not checked here, so it
// must lie within the table. HS_ENABLED and HS_GREYED are kept opposite, and nothing is redrawn.
void SetTableButtonEnabled(HotspotRecord* table, i32 index, bool on) {
    if (!table || index < 0) return;
    HotspotRecord& r = table[index];
    if (on)
        r.flags = static_cast<u16>((r.flags | HS_ENABLED) & ~HS_GREYED);
    else
        r.flags = static_cast<u16>((r.flags | HS_GREYED) & ~HS_ENABLED);
}

void SetButtonEnabled(i32 index, bool on) {
    if (ValidIndex(index)) SetTableButtonEnabled(gHotspotTable, index, on);
}

// Changes the flag alone. The hit test looks at HS_ENABLED and not at HS_VISIBLE, so a hidden
// button that must not react has to be disabled as well.
void SetButtonVisible(i32 index, bool on) {
    if (!ValidIndex(index)) return;
    if (on)
        gHotspotTable[index].flags |= HS_VISIBLE;
    else
        gHotspotTable[index].flags &= ~HS_VISIBLE;
}

// The keyboard ---------------------------------------------------------------------------

namespace {

using platform::FALT;
using platform::FCONTROL;
using platform::FNOINVERT;
using platform::FSHIFT;
using platform::FVIRTKEY;
// Base flags of every entry: the key is a virtual key code. Modifiers are added per entry, so S
// alone, with Alt and with Ctrl give three different commands.
constexpr u8 kKey = FVIRTKEY | FNOINVERT;

}  // namespace

// The command numbers are the case labels of MapCommand and HandleAcceleratorCommand, so an entry
// and its case have to change together.
const platform::Accelerator kAcceleratorTable138[] = {
    {kKey, 'N', 40008},
    {kKey, 'X', 40009},
    {kKey, 'R', 40010},
    {kKey, 'D', 40011},
    {kKey, 'F', 40012},
    {kKey, 'I', 40013},
    {kKey, 'V', 40014},
    {kKey, 'A', 40015},
    {kKey, 'S', 40016},
    {kKey | FSHIFT, 'R', 40017},
    {kKey | FSHIFT, 'E', 40018},
    {kKey, 'C', 40019},
    {kKey, 'T', 40020},
    {kKey, 'O', 40021},
    {kKey, 'P', 40022},
    {kKey, '1', 40023},
    {kKey, '2', 40024},
    {kKey, '3', 40025},
    {kKey, '4', 40026},
    {kKey, '5', 40027},
    {kKey, '6', 40028},
    {kKey, '7', 40029},
    {kKey | FALT, 'M', 40030},
    {kKey | FALT, 'E', 40031},
    {kKey | FALT, 'S', 40032},
    {kKey | FALT, 'R', 40033},
    {kKey, '8', 40034},
    {kKey, platform::VK_SPACE, 40035},
    {kKey | FCONTROL, 'S', 40036},
    {kKey | FCONTROL, 'L', 40037},
    {kKey | FCONTROL, 'Q', 40038},
    {kKey | FCONTROL, 'A', 40039},
    {kKey, platform::VK_UP, 40042},
    {kKey, platform::VK_DOWN, 40043},
    {kKey, platform::VK_LEFT, 40044},
    {kKey, platform::VK_RIGHT, 40045},
    {kKey, platform::VK_ESCAPE, 40046},
    {kKey | FSHIFT, 'F', 40047},
    {kKey, platform::VK_ADD, 40048},
    {kKey, platform::VK_SUBTRACT, 40049},
    {kKey | FALT, 'A', 40050},
    {kKey, 'G', 40051},
    {kKey, 'W', 40052},
    {kKey, 'L', 40053},
    {kKey | FCONTROL, 'E', CMD_EDIT_MODE},
};
const int kAcceleratorTable138Count = sizeof kAcceleratorTable138 / sizeof kAcceleratorTable138[0];

namespace {

// A command-bar button pressed from the keyboard.
void ClickMainButton(i16 button) {
    // MainButtonHandler takes no argument; the index is set as a mouse hit on that button would
    // set it.
    gActiveButton = button;
    MainButtonHandler();
}

Unit* SelectedUnit() {
    // Checked before the cast to u8, which would turn a player of -1 into 255.
    if (gActivePlayer < 0 || gActivePlayer >= kMaxPlayers) return nullptr;
    return GetUnit(static_cast<u8>(gActivePlayer), gActiveUnit);
}

// A unit-panel action on the selected unit, when its test accepts it.
void PanelAction(bool (*accepts)(Unit*), void (*action)()) {
    // Set before the test and the action, because the action takes no argument and the unit
    // reaches it only this way.
    gPanelUnit = SelectedUnit();
    if (accepts(gPanelUnit)) action();
}

void EscapeByMode() {
    // Each screen's Escape goes to the routine that closes or leaves it. Modes not listed, the
    // editors' map and menu screens among them, ignore the key.
    switch (gGameMode) {
    case MODE_START:
        // The start menu's last button: leave the program.
        gActiveButton = 9;
        StartScreenClick();
        break;
    case MODE_INFO: InfoScreenOk(); break;
    case MODE_CHOOSE_LANDING: SetGameMode(MODE_MAP, true); break;
    case MODE_MAP: ClickMainButton(13); break;
    case MODE_PURCHASE:
    case MODE_UPGRADE:
    case MODE_EDITOR_PURCHASE: PurchaseDone(); break;
    case MODE_SAVE:
    case MODE_LOAD:
    case MODE_LOAD_SAVE_UNUSED: SaveListCancel(); break;
    case MODE_GAME_MENU: GameMenuBack(); break;
    case MODE_TURN_PANEL:
    case MODE_RESULT_PANEL: AfterInfoPanel(); break;
    case MODE_MAP_DECIDED: LeaveFinishedGame(); break;
    case MODE_DOSSIER: DossierDone(); break;
    case MODE_HIGH_SCORES: HighScoreDone(); break;
    case MODE_NETWORK_SETUP:
        // Only the host starts the game; a guest's start would run a game nobody else has.
        if (gIsHost) MPlayStartGameClick();
        break;
    case MODE_INSPECT: InspectDone(); break;
    case MODE_EDITOR_SCENARIO_SELECT:
    case MODE_SCENARIO_SELECT: ScenarioSelectBack(); break;
    case MODE_CAMPAIGN_SELECT: CampaignScreenBack(); break;
    case MODE_MAP_FILE_SELECT: LoadMapCancel(); break;
    case MODE_ROSTER: RosterDone(); break;
    case MODE_DEPLOY: LeaveDeployMode(); break;
    case MODE_UNIT_PANEL: CloseUnitPanel(); break;
    case MODE_NEW_EQUIPMENT: LeaveNewEquipment(); break;
    default: break;
    }
}

// The commands of the main map screen in play.
void MapCommand(u32 command) {
    // The view rectangle includes both edges, hence the + 1: edges 0 and 399 make 400 pixels.
    const i32 viewW = gViewRect.x2 - gViewRect.x1 + 1;
    const i32 viewH = gViewRect.y2 - gViewRect.y1 + 1;
    switch (command) {
    case 40008: ClickMainButton(1); break;
    case 40009:
        if (CanUndoMove()) ClickMainButton(2);
        break;
    case 40010: ClickMainButton(3); break;
    case 40011: ClickMainButton(4); break;
    case 40012: ClickMainButton(5); break;
    case 40013:
        if (gActiveUnit != -1) {
            // The unit is stored before the mode changes, since SetGameMode runs the screen's
            // enter function at once. The unit panel command below keeps the same order.
            gInspectUnitPtr = SelectedUnit();
            if (gInspectUnitPtr) SetGameMode(MODE_INSPECT, true);
        }
        break;
    case 40014:
        if (Unit* u = SelectedUnit()) {
            gPanelUnit = u;
            SetGameMode(MODE_UNIT_PANEL, true);
        }
        break;
    case 40015: ClickMainButton(6); break;
    case 40016: ClickMainButton(7); break;
    case 40017:
        if (gEmailGame) ClickMainButton(8);
        break;
    case 40018: ClickMainButton(12); break;
    case CMD_CHAT:
        if (IsMultiplayerGame()) ClickMainButton(9);
        break;
    case 40020: ClickMainButton(43); break;
    case 40021:
        if (Unit* u = SelectedUnit()) u->flags ^= UNIT_SKIP_CYCLE;
        break;
    case 40022:
        gActiveUnit = PrevUnit();
        // Both values are tested for -1 before the casts to u16, which would turn it into 65535.
        if (gActivePlayer != -1 && gActiveUnit != -1)
            SetUnitActive(static_cast<u16>(gActivePlayer), static_cast<u16>(gActiveUnit), 0);
        UpdateMainButtons();
        break;
    case 40023: ClickMainButton(14); break;
    case 40024: ClickMainButton(15); break;
    case 40025: ToggleSoundEffects(); break;
    case 40026: ToggleMusic(); break;
    case 40028: ClickMainButton(17); break;
    case 40029:
        if (!gStrategicMap) ClickMainButton(18);
        break;
    // These four commands act on the selected unit directly, without opening the unit panel; its
    // button tests decide whether the action is allowed.
    case 40030: PanelAction(InspectButtonTest1, PanelToggleMount); break;
    case 40031: PanelAction(InspectButtonTest2, PanelEmbark); break;
    case 40032: PanelAction(InspectButtonTest3, PanelResupply); break;
    case 40033: PanelAction(InspectButtonTest4, PanelReinforce); break;
    case 40034:
        gShowUnitStrength = gShowUnitStrength ? 0 : 1;
        // The strength display is part of the map image, so the image is rebuilt first and then
        // the screen is invalidated.
        RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
        InvalidateScreen(true);
        break;
    case 40035:
        // A unit without a valid map object has nothing to scroll to, so the command does nothing.
        if (Unit* u = SelectedUnit(); u && u->object >= 0 && u->object < kMaxMapObjects)
            EnsureObjectVisible(&gMapObjects[u->object]);
        break;
    case 40036:
    case 40037:
        if (!gMultiplayer) {
            // Set before the mode change, so the load and save screen knows its way back from the
            // moment it is entered.
            gLoadSaveReturnMode = MODE_MAP;
            SetGameMode(command == 40036 ? MODE_SAVE : MODE_LOAD, true);
        }
        break;
    case 40039:
        if (!gMultiplayer) QuickSave();
        break;
    case CMD_UP:
        // The second argument is the furthest scroll position: a map 1000 pixels high in a view of
        // 400 gives 1000 - 400 - 1 = 599. The other three directions work alike.
        gScrollY = ScrollWithin(gScrollY - gEdgeScrollStep, gMapPixelHeight - viewH - 1);
        gNeedRedraw = 1;
        break;
    case CMD_DOWN:
        gScrollY = ScrollWithin(gScrollY + gEdgeScrollStep, gMapPixelHeight - viewH - 1);
        gNeedRedraw = 1;
        break;
    case 40044:
        gScrollX = ScrollWithin(gScrollX - gEdgeScrollStep, gMapPixelWidth - viewW - 1);
        gNeedRedraw = 1;
        break;
    case 40045:
        gScrollX = ScrollWithin(gScrollX + gEdgeScrollStep, gMapPixelWidth - viewW - 1);
        gNeedRedraw = 1;
        break;
    case 40047: ToggleFullMap(); break;
    case 40051: SetGameMode(MODE_DOSSIER, true); break;
    case 40052:
        if (!gMultiplayer) gWeatherRules = gWeatherRules ? 0 : 1;
        break;
    case 40053:
        if (!gMultiplayer) gSupplyRules = gSupplyRules ? 0 : 1;
        break;
    default: break;
    }
}

// Turns the unit placed last on the deployment panel by one facing.
void TurnPlacedUnit(i32 step) {
    Unit* u = gActivePlayer >= 0 && gActivePlayer < kMaxPlayers
                  ? GetUnit(static_cast<u8>(gActivePlayer), gLastPlacedUnit)
                  : nullptr;
    if (!u) return;
    // Computed in a signed type so that -1 can be seen before the value is stored as u8. With 8
    // facings, 7 + 1 wraps to 0 and 0 - 1 wraps to 7. One correction is enough because step is 1
    // or -1.
    i32 facing = gPlaceFacing + step;
    if (facing >= gFacingCount) facing = 0;
    if (facing < 0) facing = gFacingCount - 1;
    gPlaceFacing = static_cast<u8>(facing);
    if (u->object >= 0 && u->object < kMaxMapObjects) SetObjectFacing(&gMapObjects[u->object], gPlaceFacing);
    // Needed after the facing is set, so that the rebuilt map image shows the unit turned.
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
}

}  // namespace

// The tests run in a fixed order: the editor key, then whose turn it is, then Escape, then the
// commands of the current mode. Each of the first three returns, so later code can assume the
// local player's turn.
void HandleAcceleratorCommand(u32 command) {
    // The way into the editors, from the screens without a game under way.
    if (command == CMD_EDIT_MODE) {
        EnterEditModeByKey();
        return;
    }
    if (!IsLocalPlayersTurn()) {
        // Another player's turn: only chat, and only where the chat panel is.
        if (command == CMD_CHAT && IsMultiplayerGame() && gGameMode == MODE_MAP) ClickMainButton(9);
        return;
    }
    if (command == CMD_ESCAPE) {
        EscapeByMode();
        return;
    }
    // A command can change the mode here, and the tests below read gGameMode again, so they see
    // the new mode.
    if (gGameMode == MODE_MAP) MapCommand(command);
    if (gGameMode == MODE_DEPLOY && (command == CMD_TURN_RIGHT || command == CMD_TURN_LEFT))
        TurnPlacedUnit(command == CMD_TURN_RIGHT ? 1 : -1);
    // Quit works in any mode during the local player's turn. The arrow keys scroll the list of
    // whichever list screen is open; on the map they have already scrolled in MapCommand, and no
    // case below matches.
    switch (command) {
    case CMD_QUIT: endgame(__LINE__, __FILE__); break;
    case CMD_UP:
    case CMD_DOWN: {
        const bool up = command == CMD_UP;
        switch (gGameMode) {
        case MODE_SAVE:
        case MODE_LOAD:
        case MODE_LOAD_SAVE_UNUSED: up ? SaveListScrollUp() : SaveListScrollDown(); break;
        case MODE_EDITOR_SCENARIO_SELECT:
        case MODE_SCENARIO_SELECT: up ? ScenarioListScrollUp() : ScenarioListScrollDown(); break;
        case MODE_MAP_FILE_SELECT: up ? LoadMapScrollUp() : LoadMapScrollDown(); break;
        default: break;
        }
        break;
    }
    default: break;
    }
}
