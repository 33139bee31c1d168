// A moment of play on the main map, composed by the game's own drawing: the map view with its
// units, the frame with the selected unit's texts on the bottom bar and the combat prediction
// on the top bar, the defender's tooltip under the cursor and an explosion at its height.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mkdata.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "screens/Init.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/Combat.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Hex.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Parse.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

Unit* FirstOnMap(int player) {
    for (Unit& u : gUnits[player])
        if (u.state == UNIT_ON_MAP && u.object >= 0) return &u;
    return nullptr;
}

// Puts the unit on the hex, its picture with it.
void Stand(Unit& u, u16 x, u16 y) {
    u.x = x;
    u.y = y;
    MapObject& o = gMapObjects[u.object];
    o.x = HexToPixelX(static_cast<i16>(x));
    o.y = HexToPixelY(static_cast<i16>(x), static_cast<i16>(y));
}

bool Compose(const std::string& dir) {
    Unit* defender = FirstOnMap(1);
    Unit* attacker = FirstOnMap(0);
    if (!defender || !attacker) return DataError("intro.scn", 0, "no units of both sides for the battle picture");
    // The attacker stands next to the defender; a third unit, beside them, is blown up.
    u16 ax = defender->x, ay = defender->y;
    for (u8 d : kHexDirections) {
        u16 x = defender->x, y = defender->y;
        if (HexNeighbour(d, &x, &y) &&
            !GetUnitAtHex(static_cast<i16>(x), static_cast<i16>(y), false, true, nullptr, nullptr)) {
            ax = x, ay = y;
            break;
        }
    }
    Stand(*attacker, ax, ay);
    Unit* victim = nullptr;
    for (Unit& u : gUnits[1])
        if (&u != defender && u.state == UNIT_ON_MAP && u.object >= 0) victim = &u;
    u16 vx = defender->x, vy = defender->y;
    HexNeighbour(DIR_S, &vx, &vy);
    HexNeighbour(DIR_S, &vx, &vy);
    if (victim) Stand(*victim, vx, vy);
    RebuildUnitMap();
    gActivePlayer = 0;
    gActiveUnit = static_cast<i16>(attacker->index);
    gViewSide = attacker->side;
    CenterViewOnHex(static_cast<i16>(defender->x), static_cast<i16>(defender->y));
    RefreshObjectVisibility(false, false);

    // The screen: the map view, the frame, the selected unit on the bottom bar.
    if (!LockMainBuffer()) return DataError("display", 0, "the back buffer does not lock");
    GfxFill(&gScreenBuffer, 0);
    UnlockMainBuffer();
    BltMapView(gScrollX, gScrollY);
    DrawShape(&gScreenBuffer, &gUiShapes, 0, 0, 0);
    DrawShape(&gScreenBuffer, &gUiShapes, 1, 0, 35);
    DrawShape(&gScreenBuffer, &gUiShapes, 2, 600, 35);
    DrawShape(&gScreenBuffer, &gUiShapes, 3, 0, 439);
    DrawTextSlot(3, 15, kDefaultTextColor, "%s", "Turn 3");
    ShowUnitInfo(attacker, true, false);

    // The attack prediction, with the defender's information as a tooltip at the cursor.
    gUnitTooltips = 1;
    gMouseX = HexToPixelX(static_cast<i16>(defender->x)) - gScrollX + gViewRect.x1;
    // The player points at the lower half of the hex.
    gMouseY = HexToPixelY(static_cast<i16>(defender->x), static_cast<i16>(defender->y)) - gScrollY + gViewRect.y1 + 16;
    AttackUnit(attacker, defender, 1, 0, 1, 1, 0);
    DrawTextSlot(1, 15, kDefaultTextColor, "%s", gScratchText);

    // An explosion at the height of its frames, on the third unit.
    if (victim) {
        const MapObject& v = gMapObjects[victim->object];
        u16 w = 0, h = 0;
        GetShapeFrameSize(gExplosionTypes[16].firstFrame, &gExplodeShapes, &w, &h);
        const i16 fx = AllocMapObject(static_cast<i16>(w), static_cast<i16>(h));
        if (fx >= 0) {
            MapObject& e = gMapObjects[fx];
            e.kind = OBJECT_EFFECT;
            e.shapes = &gExplodeShapes;
            e.x = v.x;
            e.y = static_cast<i16>(v.y + 25);
            e.hotX = static_cast<i16>(e.w / 2);
            e.hotY = e.h;
            e.frame = static_cast<i16>(gExplosionTypes[16].firstFrame + 6);
            SelectMapObject(fx, false);
            DrawObjects();
        }
    }
    SetMouseShape(1);
    RenderCombatCursor(attacker, defender);
    DrawMouseCursor();

    platform::LockedSurface l;
    if (platform::LockSurface(gBackSurface, &l) != platform::Result::Ok)
        return DataError("display", 0, "no back buffer");
    std::vector<uint8_t> px(640 * 480);
    for (int y = 0; y < 480; ++y) std::memcpy(&px[size_t(y) * 640], l.pixels + size_t(y) * l.pitch, 640);
    platform::UnlockSurface(gBackSurface);
    return WritePalettePng(dir + "/battle.png", 640, 480, px);
}

}  // namespace

bool WriteBattleContactSheet(const DataSet& set, const std::string& dir) {
    if (set.gameDir.empty()) return true;  // the scenario is read back from the program folder
    const HeadlessGameFolder folder(set.gameDir);
    if (!folder.displayed) return DataError("display", 0, "no headless display");
    char path[kPathSize];
    bool ok = folder.opened;
    MakeGamePath("equip97.eqp", path);
    ok = ok && InitGlobalText() && LoadEquipmentFile(path) && SetUpDisplay() && LoadInterfaceShapes() && LoadFont();
    gAppActive = 1;
    const std::string scn = set.gameDir + "/scenario/intro.scn";
    if (ok && !LoadScenario(scn.c_str(), 0, 1)) ok = DataError(scn, 0, "does not load");
    gFogOfWar = 0;
    ok = ok && Compose(dir);
    ClearUnits(0);
    FreeAllStrings();
    FreeFont();
    ReleaseGraphics();
    return ok;
}
