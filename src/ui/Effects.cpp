#include "ui/Effects.h"

#include <utility>

#include "world/ShapeNames.h"
#include "ui/Display.h"
#include "ui/MapObject.h"
#include "world/Loadmap.h"

bool AnimateExplosion(i16 object) {
    if (object < 0 || object >= kMaxMapObjects) return false;
    // STANDIN(effects): The frames, the sound and the crater come with the effects; until then the explosion
    // ends at once, leaving the unit's object hidden as the last frame would.
    MapObject& o = gMapObjects[object];
    o.flags &= ~(OBJ_SEEN | OBJ_DRAWN);
    o.flags |= OBJ_HIDDEN;
    return true;
}

void SetAirLayer(bool /*air*/) {
    // The layer's objects are switched once the map objects are drawn by layer.
}

void ShowCombatPrediction(Unit* /*attacker*/, Unit* /*defender*/, i16 /*lossA*/, i16 /*lossB*/) {
    // STANDIN(status texts): The unit information and the prediction line come with the status texts.
}

void RedrawDestroyedBridges() {
    if (!gBridgeShapes.data || gCurrentMap < 0 || gCurrentMap >= kBridgeMapCount) return;
    for (int b = 0; b < kMaxBridges && static_cast<u32>(b) < gBridgeShapes.frameCount; ++b)
        if (gBridgeDestroyed[b]) {
            const BridgeRecord& r = gBridgeTable[gCurrentMap][b];
            DrawShape(&gMapBuffer, &gBridgeShapes, b, r.pixelX, r.pixelY);
        }
}

i16 gButtonFrameUp = 0, gButtonFrameDown = 0, gButtonFrameGreyed = 0;
i16 gToggleAnimButton = -1, gToggleAnimStep = 0;

void StartButtonToggleAnim(i16 record, i16 steps, bool forward) {
    // STANDIN(button effects): the steps are advanced once the effects are in; the first step shows.
    gToggleAnimButton = record;
    gToggleAnimStep = forward ? 0 : static_cast<i16>(steps - 1);
}

namespace {
struct ButtonSheet {
    i16 first, last;
    ShapeTable* sheet;
    i16 up, down, greyed;
};
const ButtonSheet kButtonSheets[] = {
    {0, 91, &gUiShapes, 0, 71, 142},           {92, 134, &gPurchaseShapes, 0, 20, 40},
    {135, 146, &gStartPicture, 0, 10, 0},      {147, 164, &gDossierShapes, 0, 0, 0},
    {165, 184, &gInspectShapes, 0, 0, 0},      {185, 197, &gLoadSaveShapes, 0, 10, 20},
    {198, 222, &gForcesShapes, 0, 9, 18},      {223, 232, &gScenarioShapes, 0, 9, 18},
    {234, 240, &gCampaignShapes, 0, 9, 18},    {241, 259, &gMultiplayerShapes, 0, 9, 18},
    {260, 288, &gEditScenShapes, 0, 19, 38},   {289, 290, &gCareerShapes, 0, 0, 0},
    {291, 292, &gNewEquipShapes, 0, 0, 0},     {293, 293, &gHotkeyShapes, 0, 0, 0},
    {294, 314, &gViewUnitShapes, 0, 1, 1},
};
}  // namespace

const ShapeTable* GetButtonShape(i16* index) {
    if (!index) return nullptr;
    for (const ButtonSheet& s : kButtonSheets)
        if (*index >= s.first && *index <= s.last) {
            gButtonFrameUp = s.up;
            gButtonFrameDown = s.down;
            gButtonFrameGreyed = s.greyed;
            *index = static_cast<i16>(*index - s.first);
            return s.sheet;
        }
    return nullptr;
}

void SetMapViewRect(i16 x1, i16 y1, i16 x2, i16 y2, bool redraw) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0 || y1 < 0 || x2 > kScreenW - 1 || y2 > kScreenH - 1) return;
    gViewRect = {x1, y1, x2, y2};
    gViewBuffer.x1 = x1;
    gViewBuffer.y1 = y1;
    gViewBuffer.x2 = x2;
    gViewBuffer.y2 = y2;
    ClampScroll();
    if (redraw) {
        gFullScreenDirty = 1;
        InvalidateScreen();
        RedrawScreen();
    }
}
