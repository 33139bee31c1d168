#include "ui/Animate.h"

#include <cstring>

#include "net/Message.h"
#include "base/Debug.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "world/Combat.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Upkeep.h"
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
    // STANDIN(animation): The pixel steps come with the animation; until then the track holds none and the
    // object stands on the end of the path at once.
    if (unit->object >= 0 && unit->object < kMaxMapObjects) {
        MapObject& o = gMapObjects[unit->object];
        o.x = HexToPixelX(gPath[0].x);
        o.y = HexToPixelY(gPath[0].x, gPath[0].y);
    }
}

void FaceEachOther(Unit* a, Unit* b) {
    // STANDIN(animation): The turning steps come with the animation; until then both stand as they were.
    (void)a;
    (void)b;
}

void FaceTarget(Unit* /*a*/, Unit* /*b*/) {
    // STANDIN(animation): The turning steps come with the animation; until then the unit stands as it was.
}

namespace {

// Moves the unit's data along the path; the motion track runs from the main loop.
bool StepAlongPath(Unit* unit, u16 x, u16 y) {
    MoveUnitAlongPath(unit->player, unit->index, x, y, PATH_FOUND, MOVE_ANIMATED);
    return gMoveResult != MOVE_NO_PATH;
}

// After a settled move: the selected unit's range and the objects follow.
bool AfterMove(Unit* unit, bool fireOnMover) {
    if (unit->state <= UNIT_IN_RESERVE) return false;
    InvalidateScreen();
    if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers && gActiveUnit >= 0)
        if (Unit* selected = GetUnit(static_cast<u8>(gActivePlayer), gActiveUnit))
            ComputeMoveRange(selected, 255, 255);
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    if (fireOnMover) FireOnMovingUnit(unit);
    return true;
}

}  // namespace

bool MoveUnit(Unit* unit, u16 x, u16 y, bool fromMessage) {
    if (!unit || unit->player >= kMaxPlayers || unit->index >= kMaxUnits) return false;
    if (unit->x == x && unit->y == y) return true;
    gActiveUnit = static_cast<i16>(unit->index);
    SaveUndoState(unit);
    gUndoAvailable = 1;
    if (!StepAlongPath(unit, x, y)) {
        if (!fromMessage) return false;
        // A machine must repeat a move it was sent: once more from a fresh range.
        DebugLog("Failed Move Unit Once %d \n", gMoveResult);
        DebugLog("Unit is at %d,%d and wants to go to %d,%d \n", unit->x, unit->y, x, y);
        if (!SetUnitActive(unit->player, unit->index, 1)) {
            DebugLog("Could NOT set this unit active unit = %d,%d \n", unit->player, unit->index);
            DebugLog("MoveUnit function failed \n");
            return false;
        }
        SaveUndoState(unit);
        if (!StepAlongPath(unit, x, y)) {
            // STANDIN(fatal-error screen): Ending the program here comes with the fatal-error screen.
            DebugLog("MoveUnit function failed \n");
            return false;
        }
    }
    if (!fromMessage) MessageMoveUnit(unit->player, static_cast<i16>(unit->index), static_cast<i16>(x),
                                      static_cast<i16>(y));
    FinishUnitMove(unit, FINISH_MOVE, fromMessage ? FINISH_NO_AMBUSH_CHECK : FINISH_AMBUSH_CHECK);
    return AfterMove(unit, !fromMessage);
}

bool MoveUnitDirect(Unit* unit, u16 x, u16 y, bool noFire) {
    if (!unit || unit->player >= kMaxPlayers || unit->index >= kMaxUnits) return false;
    if (unit->x == x && unit->y == y) {
        DebugLog("pUnit is already there \n");
        return true;
    }
    gActiveUnit = static_cast<i16>(unit->index);
    SaveUndoState(unit);
    if (!StepAlongPath(unit, x, y)) {
        DebugLog("MoveUnit function failed already there \n");
        return false;
    }
    FinishUnitMove(unit, FINISH_MOVE, noFire ? FINISH_NO_AMBUSH_CHECK : FINISH_AMBUSH_CHECK);
    return AfterMove(unit, !noFire);
}

u8 gMoveAnimState = 0;

void SelectMapObject(i16 object, bool exclusive) {
    if (object < 0 || object >= kMaxMapObjects) return;
    MapObject& o = gMapObjects[object];
    if (exclusive) {
        const i16 previous = gActiveObjects[0];
        if (previous >= 0 && previous < kMaxMapObjects && previous != object)
            gMapObjects[previous].flags &= ~OBJ_ACTIVE;
        gActiveObjects[0] = object;
    } else {
        for (int i = 1; i < kMaxActiveObjects; ++i)
            if (gActiveObjects[i] < 0) {
                gActiveObjects[i] = object;
                break;
            }
        o.flags &= ~OBJ_HIDDEN;
    }
    o.flags |= OBJ_ACTIVE;
    UpdateObjectSpotting(&o);
    if (o.flags & OBJ_SEEN) EnsureObjectVisible(&o);
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
}

void DeselectMapObject(i16 object) {
    if (object < 0 || object >= kMaxMapObjects) return;
    for (i16& slot : gActiveObjects)
        if (slot == object) {
            slot = -1;
            break;
        }
    gMapObjects[object].flags &= ~(OBJ_ACTIVE | OBJ_SAVED);
    RefreshObjectVisibility(kRebuildMapImage, kSkipShadeCallback);
}

void SetObjectFacing(MapObject* object, u8 facing) {
    // STANDIN(movement animation): the unit's picture for the facing comes with it.
    if (!object || object->facing == facing) return;
    if (facing >= gFacingCount) facing = 0;
    object->facing = facing;
}
