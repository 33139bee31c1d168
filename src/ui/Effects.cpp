#include "ui/Effects.h"

#include "ui/MapObject.h"

bool AnimateExplosion(i16 object) {
    if (object < 0 || object >= kMaxMapObjects) return false;
    // The frames, the sound and the crater come with the effects; until then the explosion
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
    // The unit information and the prediction line come with the status texts.
}

void RedrawDestroyedBridges() {
    // The blown bridge pictures are drawn into the map image once it is composed from its
    // tiles; the marks themselves are in gBridgeDestroyed already.
}
