/*
 * Works out how buttons, explosions, broken bridges and unit or button texts look, and places them
 * on the screen or in the map image. GetButtonShape leaves frame offsets in globals that the
 * drawing code reads right after the call. An explosion borrows a map object, steps it through its
 * frames and frees it; what must last, a crater or a broken bridge, is then drawn into the map
 * image. The map view code at the end works through flags, scroll marks and redraw requests shared
 * with the display code, so it has to change them before it asks for a redraw.
 */
#include "ui/Effects.h"

#include <cstdio>
#include <cstring>

#include "drawlib/Gfx.h"
#include "platform/Clock.h"
#include "base/Debug.h"
#include "sound/Sound.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/ScreenActions.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Equip.h"
#include "world/Hex.h"
#include "world/ShapeNames.h"
#include "world/Loadmap.h"
#include "world/Map.h"
#include "world/Parse.h"
#include "world/Random.h"
#include "world/Strings.h"
#include "world/Unit.h"

// ---- Button shapes ----

i16 gButtonFrameUp = 0;
i16 gButtonFrameDown = 0;
i16 gButtonFrameGreyed = 0;

namespace {

// Button shape numbers first to last, both included, live in one sheet. The other three numbers
// are offsets added to the frame within the sheet; equal offsets mean that those states look
// alike.
struct ButtonSheet {
    i16 first, last;
    ShapeTable* sheet;
    i16 up, down, greyed;
};

// The ranges do not overlap, so the order of the rows does not matter. Number 233 belongs to no
// row and finds no sheet.
const ButtonSheet kButtonSheets[] = {
    {0, 91, &gUiShapes, 0, 71, 142},         {92, 134, &gPurchaseShapes, 0, 20, 40},
    {135, 146, &gStartPicture, 0, 10, 0},    {147, 164, &gDossierShapes, 0, 0, 0},
    {165, 184, &gInspectShapes, 0, 0, 0},    {185, 197, &gLoadSaveShapes, 0, 10, 20},
    {198, 222, &gForcesShapes, 0, 9, 18},    {223, 232, &gScenarioShapes, 0, 9, 18},
    {234, 240, &gCampaignShapes, 0, 9, 18},  {241, 259, &gMultiplayerShapes, 0, 9, 18},
    {260, 288, &gEditScenShapes, 0, 19, 38}, {289, 290, &gCareerShapes, 0, 0, 0},
    {291, 292, &gNewEquipShapes, 0, 0, 0},   {293, 293, &gHotkeyShapes, 0, 0, 0},
    {294, 314, &gViewUnitShapes, 0, 1, 1},   {315, 331, &gEditButtonShapes, 0, 17, 34},
};

}  // namespace

// Rewrites the caller's number into a frame of the returned sheet and leaves that sheet's offsets
// in the three globals, which the next successful call replaces. Number 100 becomes frame 8 of
// gPurchaseShapes with offsets 0, 20 and 40, so its pressed look is frame 28. When nothing
// matches, the number and the globals stay as they were.
const ShapeTable* GetButtonShape(i16* index) {
    if (!index) return nullptr;
    for (const ButtonSheet& s : kButtonSheets) {
        if (*index < s.first || *index > s.last) continue;
        *index = static_cast<i16>(*index - s.first);
        gButtonFrameUp = s.up;
        gButtonFrameDown = s.down;
        gButtonFrameGreyed = s.greyed;
        return s.sheet;
    }
    return nullptr;
}

// ---- Press animation ----

i16 gToggleAnimButton = -1;
// The step fields have a meaning only while gToggleAnimButton is not -1.
i16 gToggleAnimStep = 0;
i16 gToggleAnimSteps = 0;
i16 gToggleAnimDir = 1;
u32 gToggleAnimTime = 0;

// Only one button animates at a time. One still running is redrawn and dropped before its state is
// overwritten. Backward runs start at steps - 1 and count down to 0.
void StartButtonToggleAnim(i16 record, i16 steps, bool forward) {
    if (gToggleAnimButton != -1) RedrawButton(gToggleAnimButton);
    gToggleAnimButton = record;
    gToggleAnimSteps = steps;
    gToggleAnimStep = forward ? 0 : static_cast<i16>(steps - 1);
    gToggleAnimDir = forward ? 1 : -1;
    gToggleAnimTime = platform::Milliseconds();
}

void AnimateButtons() {
    if (gToggleAnimButton == -1) return;
    const u32 now = platform::Milliseconds();
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps. A late
    // call still advances one step only, because the time is reset to now rather than moved on by
    // 60.
    if (now - gToggleAnimTime <= 60) return;
    gToggleAnimTime = now;
    // The redraw is asked for before the step moves on, so the starting step gets its turn. With 3
    // steps forward the redraws see steps 0, 1 and 2; then the step reaches 3 and the animation
    // ends.
    RedrawButton(gToggleAnimButton);
    gToggleAnimStep = static_cast<i16>(gToggleAnimStep + gToggleAnimDir);
    if (gToggleAnimStep < 0 || gToggleAnimStep >= gToggleAnimSteps) gToggleAnimButton = -1;
}

void DrawButtonTo(DrawBuffer* buffer, i16 record, i16 x, i16 y) {
    if (!buffer || !gHotspotTable || record < 0 || record >= gHotspotCount) return;
    const HotspotRecord& r = gHotspotTable[record];
    // A copy, because GetButtonShape changes the number it is given and the record must keep its
    // own.
    i16 frame = r.shape;
    const ShapeTable* sheet = frame >= 0 ? GetButtonShape(&frame) : nullptr;
    if (!sheet) return;
    // Read after GetButtonShape, which has just set these offsets for this sheet. Greyed wins over
    // checked or pressed.
    const i16 look = (r.flags & HS_GREYED)                   ? gButtonFrameGreyed
                     : (r.flags & (HS_CHECKED | HS_PRESSED)) ? gButtonFrameDown
                                                             : gButtonFrameUp;
    DrawShape(buffer, sheet, frame + look, x, y);
}

// ---- Explosions ----

const ExplosionType gExplosionTypes[kExplosionTypeCount] = {
    {0, 14, 0},   {14, 14, 0},  {28, 14, 0},  {42, 14, 0},  {56, 14, 0},  {69, 20, 0},  {89, 19, 0},
    {108, 13, 0}, {121, 14, 0}, {134, 15, 0}, {149, 14, 0}, {163, 14, 0}, {177, 14, 0}, {191, 14, 0},
    {205, 14, 0}, {219, 15, 0}, {234, 15, 1}, {249, 15, 0}, {249, 14, 0},
};

// The number of rolls depends on the path: none without a unit, one for aircraft, and for the rest
// one at the terrain test plus none to two in the switch. Changing that count shifts every later
// roll, which matters where machines must roll alike.
i16 PickExplosionType(const Unit* unit, i16 base, u16 terrain) {
    if (!unit) {
        // Bridges count up from type 10; a number past the table keeps its last type.
        const i32 type = base + 10;
        return static_cast<i16>(type < 0 ? 0 : type >= kExplosionTypeCount ? kExplosionTypeCount - 1 : type);
    }
    const EquipmentRecord* e = UnitEquipment(unit);
    const u8 cls = e ? e->eqClass : static_cast<u8>(CLASS_NONE);
    // A roll of 1 to 5 gives types 3 to 7.
    if (cls >= CLASS_FIGHTER && cls <= CLASS_AIRTRANS) return static_cast<i16>(RollDice(1, 5) + 2);
    // Unless the die shows 1, the real terrain is replaced by 10 before the switch, so the ground
    // under the unit has its say only in the remaining case.
    if (RollDice(1, 4) != 1) terrain = 10;
    switch (terrain) {
    case TERRAIN_CLEAR:
    case TERRAIN_BOCAGE:
    // A roll of 1 gives type 16, the one entry in the table with its crater flag set.
    case TERRAIN_HILL: return static_cast<i16>(RollDice(1, 2) + 15);
    case TERRAIN_CITY: return static_cast<i16>(RollDice(1, 2) + 8);
    case TERRAIN_FOREST: return 18;
    default:
        if (RollDice(1, 2) == 1) return static_cast<i16>(RollDice(1, 3) - 1);
        return static_cast<i16>(RollDice(1, 2) + 6);
    }
}

namespace {

// Plays the frames of an explosion effect, 100 ms apart.
void PlayEffectFrames(MapObject& effect, const ExplosionType& type) {
    effect.frame = type.firstFrame;
    if (!DisplayIsUp()) return;  // nothing to watch, and no time taken
    // Each pass draws the current frame, then sets the next one and waits. Fourteen frames make 14
    // draws and 13 waits, about 1.3 seconds; no wait follows the last frame.
    for (i16 k = 0; k < type.frameCount; ++k) {
        DrawObjects();
        if (k + 1 < type.frameCount) {
            effect.frame = static_cast<i16>(type.firstFrame + k + 1);
            WaitMilliseconds(100, true);
        }
    }
}

// Takes a map object with a box as large as the given explosion frame. A negative result means
// none was to be had; otherwise the caller must hand it back with FreeMapObject.
i16 TakeEffect(i16 frame) {
    u16 w = 0, h = 0;
    GetShapeFrameSize(frame, &gExplodeShapes, &w, &h);
    return AllocMapObject(static_cast<i16>(w), static_cast<i16>(h));
}

// Positions are pixels of the map image, not of the screen, and the drawing stays until the image
// is rebuilt or drawn over.
void DrawIntoMapImage(const ShapeTable* shapes, i32 frame, i32 x, i32 y) {
    MapImageChanged();
    DrawShape(&gMapBuffer, shapes, frame, x, y);
}

}  // namespace

// Plays the explosion over a map object and leaves that object hidden. False means a bad index or
// no free effect object. An object that stands for no valid unit gets type 10 without a roll, and
// the plain sound 3000.
bool AnimateExplosion(i16 object) {
    if (object < 0 || object >= kMaxMapObjects) return false;
    MapObject& target = gMapObjects[object];
    Unit* unit = nullptr;
    if (target.kind == OBJECT_UNIT && target.player >= 0 && target.player < kMaxPlayers && target.unit >= 0 &&
        target.unit < kMaxUnits)
        unit = &gUnits[target.player][target.unit];
    // The type's dice come first, whatever can be shown: every machine draws them, with or
    // without a display or a free effect object.
    const u16 terrain =
        unit ? static_cast<u16>(GetHexTerrain(static_cast<i16>(unit->x), static_cast<i16>(unit->y))) : 0;
    const ExplosionType& type = gExplosionTypes[PickExplosionType(unit, 0, terrain)];
    const EquipmentRecord* e = unit ? UnitEquipment(unit) : nullptr;
    const u32 sound = PlaySoundEffect(static_cast<u16>(3000 + (e ? e->explosionSound : 0)));

    // Remembers whether the selection was made here, so that an object the caller had already made
    // active stays active at every exit.
    const bool selectedHere = !IsObjectActive(object);
    if (selectedHere) SelectMapObject(object, false);
    const i16 fx = TakeEffect(0);
    if (fx < 0) {
        // Without an effect object the target is still hidden, so its flags end up the same as
        // after a full explosion.
        target.flags &= ~(OBJ_SEEN | OBJ_DRAWN);
        target.flags |= OBJ_HIDDEN;
        if (selectedHere) DeselectMapObject(object);
        StopSoundEffect(sound);
        return false;
    }
    MapObject& effect = gMapObjects[fx];
    effect.kind = OBJECT_EFFECT;
    effect.shapes = &gExplodeShapes;
    effect.x = target.x;
    effect.y = static_cast<i16>(target.y + 25);
    // The hot spot is the middle of the box's lower edge, set 25 pixels below the target's
    // position. A box 60 wide and 50 high thus has its corner at x - 30, y - 25.
    effect.hotX = static_cast<i16>(effect.w / 2);
    effect.hotY = effect.h;
    SelectMapObject(fx, false);

    // Hidden before the first frame is drawn, so the target is already flagged as gone while the
    // explosion plays.
    target.flags &= ~(OBJ_SEEN | OBJ_DRAWN);
    target.flags |= OBJ_HIDDEN;
    PlayEffectFrames(effect, type);

    effect.frame = 5000;
    // Worked out before the object is freed, since its fields may not be relied on afterwards.
    const i16 cornerX = static_cast<i16>(effect.x - effect.hotX),
              cornerY = static_cast<i16>(effect.y - effect.hotY);
    DeselectMapObject(fx);
    FreeMapObject(fx);
    if (type.crater) {
        // Objects are lifted off the map image first, or putting back the ground saved under them
        // could wipe out part of the crater. The crater is the last frame of the effect: for type
        // 16, 234 + 15 - 1 = 248.
        RestoreUnderAllObjects();
        // Effects are drawn with their frame's hot spot at the box corner; the crater too.
        DrawIntoMapImage(&gExplodeShapes, type.firstFrame + type.frameCount - 1, cornerX, cornerY);
        RefreshObjectVisibility(true, true);
    }
    RedrawScreen();
    if (selectedHere) DeselectMapObject(object);
    // Called without now, this only requests another full redraw; the one above ran before the
    // target was deselected.
    InvalidateScreen();
    StopSoundEffect(sound);
    return true;
}

void DestroyBridge(i16 bridge) {
    if (bridge < 0 || bridge >= kMaxBridges || !MapHasBridges(gCurrentMap)) return;
    const BridgeRecord& b = gBridgeTable[gCurrentMap][bridge];
    // Marked before anything can fail, so the bridge counts as destroyed even when no effect
    // object is free.
    gBridgeDestroyed[bridge] = 1;
    const ExplosionType& type = gExplosionTypes[PickExplosionType(nullptr, b.number, 9)];
    const i16 fx = TakeEffect(type.firstFrame);
    if (fx < 0) {
        DebugLog("ran out of objects for firing, this is bad \n");
        return;
    }
    MapObject& effect = gMapObjects[fx];
    effect.kind = OBJECT_EFFECT;
    effect.shapes = &gExplodeShapes;
    effect.x = b.drawX;
    effect.y = b.drawY;
    // The effect's position is the corner of its box here, unlike the centred explosions over
    // units.
    effect.hotX = 0;
    effect.hotY = 0;
    SelectMapObject(fx, false);
    PlayEffectFrames(effect, type);
    DeselectMapObject(fx);
    FreeMapObject(fx);
    InvalidateScreen();
    // The order matters: the ground is restored and the shade cleared before the bridge picture
    // goes in, the markers are drawn over it, and the ground under the objects is saved last so
    // that it includes the change.
    RestoreUnderAllObjects();
    ClearAllHexShade();
    DrawIntoMapImage(&gBridgeShapes, bridge, b.pixelX, b.pixelY);
    DrawAllHexMarkers();
    SaveUnderAllObjects();
    InvalidateScreen();
}

// Puts the broken bridges marked in gBridgeDestroyed into the map image of the current map. It
// neither lifts objects nor redraws hex markers, nor does it request a redraw; those are left to
// the caller.
void RedrawDestroyedBridges() {
    if (!MapHasBridges(gCurrentMap)) return;
    for (i16 b = 0; b < kMaxBridges; ++b)
        if (gBridgeDestroyed[b])
            DrawIntoMapImage(&gBridgeShapes, b, gBridgeTable[gCurrentMap][b].pixelX,
                             gBridgeTable[gCurrentMap][b].pixelY);
}

// ---- Unit texts ----

namespace {

constexpr i16 kMiscAmmo = 20, kMiscFuel = 21, kMiscPredictionA = 23, kMiscPredictionB = 24,
              kMiscEntrench = 25;

// Gives an empty text for a missing string, so the result can go straight to a %s.
const char* Misc(i16 id) {
    const char* s = GetString(STR_MISC, id);
    return s ? s : "";
}

const char* EquipmentName(const Unit* unit) {
    const char* s = GetString(STR_EQUIPMENT, unit->current);
    return s ? s : "";
}

}  // namespace

// Centres the box on the hex position, 40 pixels higher, counting 10 pixels a line. The left and
// top limits are applied last, so a box too large for the view starts at its corner. With the
// right edge at 639, a box 100 wide at 600 moves to 539.
void PlaceUnitTooltip(i16 hexX, i16 hexY, i16 width, i16 lines, i16* x, i16* y) {
    i32 px = HexToPixelX(hexX) - gScrollX + gViewRect.x1 - width / 2;
    i32 py = HexToPixelY(hexX, hexY) - gScrollY + gViewRect.y1 - 40;
    const i32 height = 10 * lines;
    if (px + width > gViewRect.x2) px = gViewRect.x2 - width;
    if (py + height > gViewRect.y2) py = gViewRect.y2 - height;
    if (px < gViewRect.x1) px = gViewRect.x1;
    if (py < gViewRect.y1) py = gViewRect.y1;
    if (x) *x = static_cast<i16>(px);
    if (y) *y = static_cast<i16>(py);
}

// Without slots and with tooltips on, the text goes into a popup; otherwise it goes into text
// slots 4 to 6. noSupplies matters only when slots is set, as the other paths show entrenchment
// instead of fuel and ammunition.
void ShowUnitInfo(Unit* unit, bool slots, bool noSupplies) {
    if (!unit || unit->state < UNIT_ON_MAP) return;
    const char* name = GetUnitName(unit);
    if (!name) name = "";
    const char* equip = EquipmentName(unit);
    if (!slots && gUnitTooltips) {
        // When the unit's name equals its equipment's name, it is shown once.
        const bool twoNames = std::strcmp(name, equip) != 0;
        char text[400];
        std::snprintf(text, sizeof text, "%s\n", name);
        if (twoNames)
            std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s%s\n", "", equip);
        std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s%s%d\n", "",
                      Misc(kMiscEntrench), unit->entrenchment);
        u16 w1 = 0, w2 = 0;
        GetTextExtent(name, &w1, nullptr);
        if (twoNames) GetTextExtent(equip, &w2, nullptr);
        const i16 width = static_cast<i16>(w1 > w2 ? w1 : w2);
        u16 hx = 0, hy = 0;
        // The popup follows the hex under the mouse and falls back to the unit's own hex when the
        // mouse is over none.
        if (!ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), &hx, &hy)) {
            hx = unit->x;
            hy = unit->y;
        }
        i16 x = 0, y = 0;
        PlaceUnitTooltip(static_cast<i16>(hx), static_cast<i16>(hy), width,
                         static_cast<i16>((twoNames ? 2 : 1) + 2), &x, &y);
        ShowPopupText(x, y, 0, "%s", text);
        return;
    }
    // Cleared before the visibility test, so the previous unit's text does not linger when this
    // one may not be shown.
    ClearTextSlot(4);
    ClearTextSlot(5);
    ClearTextSlot(6);
    // A gViewSide of 2 or more owns no units. With slots set and fog of war on, a unit of another
    // side needs UNIT_SPOTTED to be shown.
    const bool own = gViewSide < 2 && unit->side == gViewSide;
    if (!(own || (unit->flags & UNIT_SPOTTED) || !slots || !gFogOfWar)) return;
    DrawTextSlot(4, 15, kDefaultTextColor, "%s", name);
    DrawTextSlot(5, 15, kDefaultTextColor, "%s", equip);
    if (!slots) {
        DrawTextSlot(6, 15, kDefaultTextColor, "%s%d", Misc(kMiscEntrench), unit->entrenchment);
        return;
    }
    if (noSupplies) return;
    const EquipmentRecord* e = UnitEquipment(unit);
    if (!e) return;
    char text[200] = "";
    // Fuel and ammunition appear only for equipment that can carry them. Ammunition is halved and
    // rounded down, so 7 shows as 3.
    if (e->maxFuel) std::snprintf(text, sizeof text, "%s%-3d ", Misc(kMiscFuel), unit->fuel);
    if (e->maxAmmo)
        std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s%s%-3d", "",
                      Misc(kMiscAmmo), unit->ammo / 2);
    if (text[0]) DrawTextSlot(6, 15, kDefaultTextColor, "%s", text);
}

void ShowCombatPrediction(Unit* attacker, Unit* defender, i16 lossA, i16 lossB) {
    (void)attacker;
    // The losses are written after this call, so nothing it does can overwrite them. They are only
    // left in gScratchText; the caller has to show them before that buffer is used again.
    ShowUnitInfo(defender, false, true);
    std::snprintf(gScratchText, sizeof gScratchText, "%s%-3d%s%-3d", Misc(kMiscPredictionA), lossA,
                  Misc(kMiscPredictionB), lossB);
}

// ---- Button tooltips ----

void PlaceButtonTooltip(i32 mode, const HotspotRecord& r, i16 w, i16* x, i16* y) {
    i32 px, py;
    if (mode == 1 || mode == 2) {
        px = r.x1 - w;
        py = r.y1 - 15;
    } else if (mode >= 5 && mode <= 7) {
        px = r.x1;
        py = r.y2 + 2;
    } else if (mode == 30) {
        px = 318 - w / 2;
        py = 59;
    } else {
        // Ends 15 pixels left of the button, about level with its middle: a button from 100 to 120
        // gives 100 + 10 - 5 = 105.
        px = r.x1 - w - 15;
        py = r.y1 + (r.y2 - r.y1) / 2 - 5;
    }
    if (x) *x = static_cast<i16>(px);
    if (y) *y = static_cast<i16>(py);
}

// Acts only when the active button has changed. A button without a text hides the popup and is
// recorded as well, so later calls return at once. With no valid active button, the popup and
// gHoverButton are left alone.
void ShowButtonTooltip() {
    if (gActiveButton == gHoverButton || !gHotspotTable || gActiveButton < 0 ||
        gActiveButton >= gHotspotCount)
        return;
    EraseFloatingLabel();
    const HotspotRecord& r = gHotspotTable[gActiveButton];
    const char* text = r.textId >= 0 && !(r.flags & HS_NO_HOVER) ? GetString(STR_GUI, r.textId) : nullptr;
    if (!text) {
        HidePopupText();
    } else {
        i16 x = 0, y = 0;
        PlaceButtonTooltip(gGameMode, r, GetTextWidth(text), &x, &y);
        ShowPopupText(x, y, 0, "%s", text);
    }
    gHoverButton = gActiveButton;
}

// ---- The map view ----

void SetAirLayer(bool air) {
    for (int p = 0; p < kMaxPlayers; ++p)
        for (const Unit& u : gUnits[p]) {
            if (u.state < UNIT_ON_MAP || u.object < 0 || u.object >= kMaxMapObjects) continue;
            if (!(gMapObjects[u.object].flags & OBJ_IN_USE)) continue;
            const EquipmentRecord* e = UnitEquipment(&u);
            const bool isAir = e && e->medium == 1;
            // Only hexes holding a unit of the chosen layer are switched, so a ground unit alone
            // in its hex is not hidden when the air layer is chosen. A unit without an equipment
            // record counts as ground.
            if (isAir != air) continue;
            const u8 shown = air ? 1 : 0;
            ShowObjectAtHex(static_cast<i16>(u.x), static_cast<i16>(u.y), shown);
            HideObjectAtHex(static_cast<i16>(u.x), static_cast<i16>(u.y), static_cast<u8>(1 - shown));
        }
    RefreshObjectVisibility(false, true);
}

void SetMapViewRect(i16 x1, i16 y1, i16 x2, i16 y2, bool redraw) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A rectangle reaching off the screen is refused whole and the old view stays. The corners are
    // inclusive, so 639 and 479 are the largest values.
    if (x1 < 0 || y1 < 0 || x2 > kScreenW - 1 || y2 > kScreenH - 1) return;
    gViewRect = {x1, y1, x2, y2};
    gViewBuffer.x1 = x1;
    gViewBuffer.y1 = y1;
    gViewBuffer.x2 = x2;
    gViewBuffer.y2 = y2;
    // The scroll limits depend on the size of the view, so they are applied after the new
    // rectangle is in place.
    ClampScroll();
    if (redraw) {
        gFullScreenDirty = 1;
        InvalidateScreen();
        RedrawScreen();
    }
}

void RefreshScreen() {
    if (NeedRedraw()) {
        // A requested redraw blits the map again on both pages.
        if (gNeedRedraw) gPageScrollX[0] = gPageScrollX[1] = -1;
        RedrawScreen();
        return;
    }
    // With no redraw due, only the cursor is drawn and the dirty rectangles are copied to the
    // screen.
    DrawMouseCursor();
    UpdateScreen(false);
}

namespace {

// The grid was shown when the overview was entered.
bool gGridBeforeOverview = false;
// The help text of the strategic overview's buttons, which show it checked.
constexpr i16 kStrategicMapText = 42;

}  // namespace

void ToggleStrategicMap() {
    // On leaving the overview, both pages forget their scroll position; otherwise an unchanged
    // scroll would keep the map from being blitted again.
    if (gStrategicMap) gPageScrollX[0] = gPageScrollX[1] = -1;
    gStrategicMap = gStrategicMap ? 0 : 1;
    if (gStrategicMap) {
        // Remembered before the grid is switched off, as the toggle changes gHexGrid.
        gGridBeforeOverview = gHexGrid != 0;
        if (gHexGrid) ToggleGridButton();
    } else {
        // ToggleGridButton flips rather than sets, so a grid already switched on again during the
        // overview must be left alone.
        if (gGridBeforeOverview && !gHexGrid) ToggleGridButton();
        RefreshObjectVisibility(false, true);
    }
    // Whichever screen holds the toggle, its own button shows whether the overview is up.
    for (i16 i = 0; gHotspotTable && i < gHotspotCount; ++i) {
        HotspotRecord& r = gHotspotTable[i];
        if (r.textId != kStrategicMapText) continue;
        if (gStrategicMap)
            r.flags |= HS_CHECKED;
        else
            r.flags &= ~HS_CHECKED;
    }
    InvalidateScreen();
    RedrawScreen();
}

void DrawUnitCard(const Unit* unit, const HotspotRecord* record) {
    if (!unit || !record) return;
    // A checked or pressed card shifts one pixel right and down, with everything drawn on it.
    const i32 p = (record->flags & (HS_CHECKED | HS_PRESSED)) ? 1 : 0;
    const i32 x1 = record->x1 + p, y1 = record->y1 + p, x2 = record->x2 + p, y2 = record->y2 + p;
    if (unit->level == 0)
        DrawShape(&gScreenBuffer, &gForcesShapes, 15, x1 + 3, y1 + 5);
    else
        DrawShape(&gScreenBuffer, &gViewUnitShapes, (5 - unit->level < 0 ? 0 : 5 - unit->level) + 1, x1 + 3,
                  y1 + 5);
    if (unit->leader) DrawShape(&gScreenBuffer, &gViewUnitShapes, 6, x1 + 3, y2 - 23);
    if (unit->flags & UNIT_MOVED) DrawShape(&gScreenBuffer, &gViewUnitShapes, 7, x2 - 18, y1 + 4);
    if (unit->organic) DrawShape(&gScreenBuffer, &gViewUnitShapes, 8, x2 - 18, y2 - 23);
    const EquipmentRecord& base = gEquipmentTable[unit->base < kMaxEquipment ? unit->base : 0];
    if (base.shape >= kShapeNameCapacity) return;
    const ShapeTable* icons = &gIconShapes[base.shape];
    u16 w = 0, h = 0;
    GetShapeFrameSize(4, icons, &w, &h);
    i32 lift = -7;
    if (base.eqClass == CLASS_FIGHTER || base.eqClass == CLASS_TAC_BOMBER) lift = 10;
    if (base.eqClass >= CLASS_SUB && base.eqClass <= CLASS_LIGHT_CRUISER) lift = -25;
    const i32 cx = x1 + (x2 - x1 + 1) / 2 - w / 2, cy = y1 + (y2 - y1 + 1) / 2 - h / 2 + lift;
    DrawShape(&gScreenBuffer, icons, 4, cx, cy);
}
