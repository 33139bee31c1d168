#include "ui/Animate.h"

#include <cstring>

#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "world/Move.h"
#include "world/Unit.h"

MotionTrack gMotionTracks[kMotionTracks];
u16 gMotionStep[kMotionTracks];

void ClearMotionTrack(u16 track) {
    if (track >= kMotionTracks) return;
    std::memset(&gMotionTracks[track], 0, sizeof gMotionTracks[track]);
    gMotionStep[track] = 0;
}

u16 FirstIdleTrack() {
    for (u16 t = 0; t < kMotionTracks; ++t)
        if (gMotionTracks[t].steps <= static_cast<i32>(gMotionStep[t])) return t;
    return kMotionTracks;
}

void BuildUnitMotionTrack(Unit* unit, u16 track) {
    if (!unit || unit->state < UNIT_ON_MAP || track >= kMotionTracks) return;
    ClearMotionTrack(track);
    gMotionTracks[track].object = static_cast<u16>(unit->object);
    // The pixel steps come with the animation; until then the track holds none and the
    // object stands on the end of the path at once.
    if (unit->object >= 0 && unit->object < kMaxMapObjects) {
        MapObject& o = gMapObjects[unit->object];
        o.x = HexToPixelX(gPath[0].x);
        o.y = HexToPixelY(gPath[0].x, gPath[0].y);
    }
}

void FaceEachOther(Unit* a, Unit* b) {
    // The turning steps come with the animation; until then both stand as they were.
    (void)a;
    (void)b;
}

void FaceTarget(Unit* /*a*/, Unit* /*b*/) {
    // The turning steps come with the animation; until then the unit stands as it was.
}
