#include "ui/MapObject.h"

#include <cstring>

#include "ui/Display.h"
#include "ui/Hex.h"
#include "world/Unit.h"

MapObject gMapObjects[kMaxMapObjects];

i16 AllocMapObject(i16 w, i16 h) {
    // Objects of units still in play are in use whatever their flags say.
    for (auto& row : gUnits)
        for (const Unit& u : row)
            if (u.state != UNIT_FREE && u.object >= 0 && u.object < kMaxMapObjects)
                gMapObjects[u.object].flags |= OBJ_IN_USE;
    for (i16 i = 0; i < kMaxMapObjects; ++i) {
        MapObject& o = gMapObjects[i];
        if (o.flags & OBJ_IN_USE) continue;
        std::memset(&o, 0, sizeof o);
        // The saved image under the object comes from the object pool once the map image
        // is drawn; until then objects carry none.
        o.flags = OBJ_IN_USE;
        o.w = w;
        o.h = static_cast<i16>(h + 10);
        return i;
    }
    return -1;
}

void FreeMapObject(i16 object) {
    if (object < 0 || object >= kMaxMapObjects) return;
    MapObject& o = gMapObjects[object];
    o.image = nullptr;
    o.flags &= ~(OBJ_IN_USE | OBJ_ACTIVE);
    if (o.kind != OBJECT_UNIT) o.flags &= ~OBJ_DRAWN;
}

void RefreshObjectVisibility(bool /*keepMapImage*/, bool /*runShadeCallback*/) {
    // Redrawing the objects into the map image belongs to the map view.
}

bool EnsureObjectVisible(MapObject* /*object*/) {
    // The view scrolls once the map view is in.
    return false;
}

bool AnimateFiring(i16 object) {
    // The muzzle frames and the firing sound come with the effects; until then the shot is
    // over at once.
    return object >= 0 && object < kMaxMapObjects;
}

void CenterViewOnHex(i16 col, i16 row) {
    const i32 vw = gViewRect.x2 - gViewRect.x1 + 1;
    const i32 vh = gViewRect.y2 - gViewRect.y1 + 1;
    auto clamp = [](i32 v, i32 span, i32 view) {
        const i32 most = span - view;
        if (v > most) v = most;
        return v < 0 ? 0 : v;
    };
    gScrollX = static_cast<i16>(clamp(HexToPixelX(col) - vw / 2, gMapPixelWidth, vw));
    gScrollY = static_cast<i16>(clamp(HexToPixelY(col, row) - vh / 2, gMapPixelHeight, vh));
}
