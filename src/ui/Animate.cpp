#include "ui/Animate.h"

#include <cstdlib>
#include <cstring>

#include "net/Message.h"
#include "platform/Clock.h"
#include "base/Debug.h"
#include "sound/Sound.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "world/Combat.h"
#include "world/Equip.h"
#include "world/Hex.h"
#include "world/ShapeNames.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Scenario.h"
#include "world/Strings.h"

MotionTrack gMotionTracks[kMotionTracks];
u16 gMotionStep[kMotionTracks];
const u8 gFacingBySector[16] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3};
u8 gMoveAnimState = 0;
u8 gSkipMoveAnim = 0;
u32 gNow = 0;

namespace {

// A track whose move still has to be settled when its animation ends. Every move this
// module starts is settled by the move itself, so the main loop settles none twice.
bool gTrackUnsettled[kMotionTracks];

bool ValidObject(i32 object) { return object >= 0 && object < kMaxMapObjects; }

MapObject* ObjectOf(const Unit* unit) {
    return unit && ValidObject(unit->object) ? &gMapObjects[unit->object] : nullptr;
}

// Takes a valid object off the active list, its saved background given up: what deselecting
// does before the refresh.
void ReleaseActiveSlot(i16 object) {
    for (i16& a : gActiveObjects)
        if (a == object) {
            a = -1;
            break;
        }
    gMapObjects[object].flags &= ~(OBJ_ACTIVE | OBJ_SAVED);
}

Unit* UnitOfObject(const MapObject& o) {
    if (o.kind != OBJECT_UNIT || o.player < 0 || o.player >= kMaxPlayers || o.unit < 0 || o.unit >= kMaxUnits)
        return nullptr;
    return &gUnits[o.player][o.unit];
}

i32 Sign(i32 v) { return v < 0 ? -1 : 1; }

// The icon frame shown for a facing, and whether it is drawn mirrored.
u16 IconFrameOf(i32 facing) { return static_cast<u16>(facing <= 8 ? facing : 16 - facing); }

// A unit object's hot point is half the size of the icon frame it shows.
void UpdateHotPoint(MapObject& o) {
    if (o.kind != OBJECT_UNIT || o.frame < 0 || o.frame >= kShapeNameCapacity) return;
    const ShapeTable& icons = gIconShapes[o.frame];
    if (!icons.data) return;
    u16 w = 0, h = 0;
    GetShapeFrameSize(IconFrameOf(o.facing), &icons, &w, &h);
    o.hotX = static_cast<i16>(w / 2);
    o.hotY = static_cast<i16>(h / 2);
}

void ApplyFacing(MapObject& o, i32 facing) {
    o.facing = static_cast<i16>(((facing % gFacingCount) + gFacingCount) % gFacingCount);
    UpdateHotPoint(o);
    if (Unit* u = UnitOfObject(o)) u->facing = o.facing;
}

// One facing step the shorter way round (a half turn goes up).
i32 StepTowards(i32 facing, i32 target) {
    const i32 d = target - facing;
    return (d > 0 && d <= 8) || d < -8 ? facing + 1 : facing - 1;
}

i32 Clamp(i32 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// The view follows a seen object that nears its edge.
void FollowObject(const MapObject& o, i32 dx, i32 dy) {
    if (!(o.flags & OBJ_SEEN)) return;
    const i32 vw = gViewRect.x2 - gViewRect.x1 + 1;
    const i32 vh = gViewRect.y2 - gViewRect.y1 + 1;
    const bool nearEdge = (dx > 0 && o.x > gScrollX + vw - 60) || (dx < 0 && o.x < gScrollX + 60) ||
                          (dy > 0 && o.y > gScrollY + vh - 40) || (dy < 0 && o.y < gScrollY + 40);
    if (!nearEdge) return;
    gScrollX =
        static_cast<i16>(Clamp(gScrollX + dx, 0, gMapPixelWidth - vw - 1 < 0 ? 0 : gMapPixelWidth - vw - 1));
    gScrollY = static_cast<i16>(
        Clamp(gScrollY + dy, 0, gMapPixelHeight - vh - 1 < 0 ? 0 : gMapPixelHeight - vh - 1));
}

// Plays the rest of the unit object's tracks at once: a cut-short animation leaves the
// object where the unit stands, and no track of it runs on into the next move.
void FinishTracksOf(i16 object) {
    for (int t = 0; t < kMotionTracks; ++t) {
        MotionTrack& tr = gMotionTracks[t];
        if (tr.object != object || gMotionStep[t] >= tr.steps || !ValidObject(object)) continue;
        MapObject& o = gMapObjects[object];
        for (i32 s = gMotionStep[t]; s < tr.steps; ++s) {
            o.x = static_cast<i16>(o.x + tr.dx[s]);
            o.y = static_cast<i16>(o.y + tr.dy[s]);
        }
        if (tr.steps > 0) ApplyFacing(o, tr.facing[tr.steps - 1]);
        gMotionStep[t] = static_cast<u16>(tr.steps);
        UpdateObjectSpotting(&o);
    }
}

void MarkSettled(const Unit* unit) {
    for (int t = 0; t < kMotionTracks; ++t)
        if (unit && gMotionTracks[t].object == static_cast<u16>(unit->object)) gTrackUnsettled[t] = false;
}

// The move sound waits until the unit is seen by the viewer.
struct MoveSound {
    u16 id = 0;
    bool pending = false;
    void Start(const Unit* unit) {
        const EquipmentRecord* e = UnitEquipment(unit);
        id = static_cast<u16>(1000 + (e ? e->moveSound : 0));
        pending = true;
        Poll(unit);
    }
    void Poll(const Unit* unit) {
        if (pending && (!gFogOfWar || (unit->flags & UNIT_SPOTTED))) {
            PlaySoundEffect(id);
            pending = false;
        }
    }
};

// The move itself: path and data; the motion track starts with it. True when the unit
// moved (whether or not a track was free for its animation).
bool StepAlongPath(Unit* unit, u16 x, u16 y) {
    gMoveResult = MOVE_NO_PATH;
    MoveUnitAlongPath(unit->player, unit->index, x, y, PATH_FOUND, MOVE_ANIMATED);
    return gMoveResult != MOVE_NO_PATH;
}

// Waits for the animation of a move, handling window messages between steps.
void RunMoveLoop(Unit* unit, MoveSound& sound) {
    // Without a display nothing can be watched: the move ends at once, taking no time.
    if (!DisplayIsUp()) {
        FinishTracksOf(unit->object);
        sound.Poll(unit);
        return;
    }
    gMoveAnimState = AnimateObjects();
    while (gMoveAnimState != 0) {
        sound.Poll(unit);
        if (gSkipMoveAnim) break;
        PumpMessages();
        // Nothing was due: wait for the next step rather than spin on the clock.
        if (gMoveAnimState == 1) platform::Sleep(1);
        gNow = platform::Milliseconds();
        gMoveAnimState = AnimateObjects();
    }
    if (ValidObject(unit->object)) FinishTracksOf(unit->object);
}

// After a move settled up to its last refresh: the selected unit's range and the objects
// follow. With only the range computed between them, the settling's refresh and the one after
// the deselect are left to the one after the range when that redraws only what changed: it
// draws what the three would.
bool AfterMove(Unit* unit, bool selectedHere, bool fireOnMover) {
    const bool onMap = unit->state > UNIT_IN_RESERVE;
    if (!onMap || !LeaveObjectRefreshToNext(kRunShadeCallback))
        RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    if (selectedHere) {
        if (onMap && ValidObject(unit->object) && PartObjectRefreshAhead(kRunShadeCallback))
            ReleaseActiveSlot(unit->object);
        else
            DeselectMapObject(unit->object);
    }
    if (!onMap) return false;
    InvalidateScreen();
    if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers && gActiveUnit >= 0 && gActiveUnit < kMaxUnits)
        if (Unit* selected = GetUnit(static_cast<u8>(gActivePlayer), gActiveUnit))
            if (selected->state >= UNIT_ON_MAP) ComputeMoveRange(selected, 255, 255);
    RefreshObjectVisibility(false, true);
    if (fireOnMover) FireOnMovingUnit(unit);
    return true;
}

// Selects the unit's object for the move unless it is active already; true when selected here.
bool SelectForMove(const Unit* unit) {
    if (!ValidObject(unit->object) || IsObjectActive(unit->object)) return false;
    SelectMapObject(unit->object, false);
    return IsObjectActive(unit->object);
}

void ListUnitsOnMap() {
    DebugLog("------------------------------\n");
    for (int p = 0; p < kMaxPlayers; ++p)
        for (int s = 0; s < kMaxUnits; ++s) {
            const Unit& u = gUnits[p][s];
            if (u.state >= UNIT_ON_MAP)
                DebugLog("Unit[%d][%d] %s at %d,%d \n", p, s, GetUnitName(&u), u.x, u.y);
        }
    DebugLog("------------------------------\n");
}

}  // namespace

// ---- Tracks ----

u8 FacingFromVector(i16 x1, i16 y1, i16 x2, i16 y2) {
    const i32 ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
    if (ax == 0 && ay == 0) return 0;
    constexpr i32 F = gFacingCount;
    // An eighth of a turn each side of the diagonal, so that the sectors grow with the angle
    // all the way round.
    i32 s = ay <= ax ? (F / 8 * ay) / ax : F / 4 - (F / 8 * ax) / ay;
    if (x2 < x1) s = F / 2 - s;
    if (y2 > y1) s = F - s;
    if (s >= F) s = 0;
    return static_cast<u8>(s);
}

void AddMotionSegment(u16 track, i16 x1, i16 y1, i16 x2, i16 y2) {
    if (track >= kMotionTracks) return;
    MotionTrack& t = gMotionTracks[track];
    const u8 f = gFacingBySector[FacingFromVector(x1, y1, x2, y2)];
    const i32 nx = (x2 - x1) / gMoveStepPixels, ny = (y2 - y1) / gMoveStepPixels;
    if (nx == 0 && ny == 0) return;
    const i32 ax = std::abs(nx), ay = std::abs(ny);
    const i32 sx = gMoveStepPixels * Sign(nx), sy = gMoveStepPixels * Sign(ny);
    const i32 n = t.steps;
    if (n < 0 || n >= kMotionTrackSteps) return;
    const bool xLeads = ay < ax;
    const i32 lead = xLeads ? ax : ay, follow = xLeads ? ay : ax;
    if (n + lead > kMotionTrackSteps - 1) return;
    i32 x = x1, y = y1, acc = 0;
    for (i32 k = n; k < n + lead; ++k) {
        i32 dx = 0, dy = 0;
        acc += 256 * follow;
        const bool slip = 4 * acc > 256 * lead;
        if (xLeads) {
            dx = sx;
            if (slip) dy = (sy * acc) / (256 * lead);
        } else {
            dy = sy;
            if (slip) dx = (sx * acc) / (256 * lead);
        }
        if (slip) acc = 0;
        x += dx;
        y += dy;
        t.dx[k] = static_cast<i8>(dx);
        t.dy[k] = static_cast<i8>(dy);
        t.facing[k] = f;
    }
    t.steps = static_cast<i16>(n + lead);
    // What the truncated steps left over is spread over the track, so that it ends exactly
    // on the end point.
    const i32 rx = x2 - x, ry = y2 - y;
    const i32 steps = t.steps;
    for (i32 i = 0; i < std::abs(rx); ++i) {
        i32 k = i * (steps / std::abs(rx)) - 1;
        t.dx[k < 0 ? 0 : k] = static_cast<i8>(t.dx[k < 0 ? 0 : k] + Sign(rx));
    }
    for (i32 i = 0; i < std::abs(ry); ++i) {
        i32 k = i * (steps / std::abs(ry)) - 1;
        t.dy[k < 0 ? 0 : k] = static_cast<i8>(t.dy[k < 0 ? 0 : k] + Sign(ry));
    }
}

void AddMotionPixelSegment(u16 track, i16 x1, i16 y1, i16 x2, i16 y2) {
    if (x1 != x2 || y1 != y2) AddMotionSegment(track, x1, y1, x2, y2);
}

void AddHexMotionSegment(u16 track, i16 hx1, i16 hy1, i16 hx2, i16 hy2) {
    AddMotionPixelSegment(track, HexToPixelX(hx1), HexToPixelY(hx1, hy1), HexToPixelX(hx2),
                          HexToPixelY(hx2, hy2));
}

void ClearMotionTrack(u16 track) {
    if (track >= kMotionTracks) return;
    std::memset(&gMotionTracks[track], 0, sizeof gMotionTracks[track]);
    gMotionStep[track] = 0;
    gTrackUnsettled[track] = false;
}

u16 FirstIdleTrack() {
    for (u16 t = 0; t < kMotionTracks; ++t)
        if (gMotionTracks[t].steps <= static_cast<i32>(gMotionStep[t])) return t;
    return kMotionTracks;
}

void BuildUnitMotionTrack(Unit* unit, u16 track) {
    if (!unit || unit->state < UNIT_ON_MAP || track >= kMotionTracks) return;
    ClearMotionTrack(track);
    if (!ValidObject(unit->object)) return;  // nothing on the map to glide
    gMotionTracks[track].object = static_cast<u16>(unit->object);
    const u16 last = gPathLength < kMaxPathSteps ? gPathLength : kMaxPathSteps;
    const EquipmentRecord* e = UnitEquipment(unit);
    const u8 other = e && e->medium == 1 ? 0 : 1;
    HideObjectAtHex(gPath[0].x, gPath[0].y, other);
    ShowObjectAtHex(gPath[last].x, gPath[last].y, other);
    // The object glides from where it stands to each hex of the path in turn; two steps
    // along one hex side become one straight leg.
    i16 px = gPath[last].x, py = gPath[last].y;
    for (i32 k = last; k >= 0; --k) {
        AddHexMotionSegment(track, px, py, gPath[k].x, gPath[k].y);
        px = gPath[k].x;
        py = gPath[k].y;
        if (k - 2 >= 0) {
            HexDirection(gPath[k].x, gPath[k].y, gPath[k - 2].x, gPath[k - 2].y);
            if (gDirectionMask != 0) --k;
        }
    }
    gTrackUnsettled[track] = true;
}

// ---- Running the tracks ----

u8 AnimateObjects() {
    u8 result = 0;
    for (int t = 0; t < kMotionTracks; ++t) {
        MotionTrack& tr = gMotionTracks[t];
        if (static_cast<i16>(gMotionStep[t]) < 0) gMotionStep[t] = static_cast<u16>(tr.steps);
        const i32 s = gMotionStep[t];
        if (s >= tr.steps) continue;
        if (!ValidObject(tr.object) || gMapObjects[tr.object].kind != OBJECT_UNIT) {
            // A track without a unit object to move would never end.
            gMotionStep[t] = static_cast<u16>(tr.steps);
            continue;
        }
        MapObject& o = gMapObjects[tr.object];
        if (result < 1) result = 1;
        if (gNow - o.stepTime < gFrameDelay) continue;
        result = 2;
        o.stepTime = gNow;
        if (o.facing != tr.facing[s]) {
            ApplyFacing(o, StepTowards(o.facing, tr.facing[s]));
            continue;
        }
        o.x = static_cast<i16>(o.x + tr.dx[s]);
        o.y = static_cast<i16>(o.y + tr.dy[s]);
        UpdateObjectSpotting(&o);
        FollowObject(o, tr.dx[s], tr.dy[s]);
        ++gMotionStep[t];
    }
    return result;
}

void AnimateObjectsAndSettle() {
    const u8 before = gMoveAnimState;
    gMoveAnimState = AnimateObjects();
    if (before == 0 || gMoveAnimState != 0) return;
    for (int t = 0; t < kMotionTracks; ++t) {
        if (!gTrackUnsettled[t]) continue;
        gTrackUnsettled[t] = false;
        const MapObject* o =
            ValidObject(gMotionTracks[t].object) ? &gMapObjects[gMotionTracks[t].object] : nullptr;
        if (Unit* u = o ? UnitOfObject(*o) : nullptr) FinishUnitMove(u, 1, 0);
    }
}

// ---- Selection ----

bool IsObjectActive(i16 object) {
    if (!ValidObject(object)) return false;
    for (i16 a : gActiveObjects)
        if (a == object) return true;
    return false;
}

void SelectMapObject(i16 object, bool exclusive) {
    if (!ValidObject(object)) return;
    MapObject& o = gMapObjects[object];
    if (exclusive) {
        const i16 previous = gActiveObjects[0];
        if (ValidObject(previous) && previous != object) gMapObjects[previous].flags &= ~OBJ_ACTIVE;
        gActiveObjects[0] = object;
    } else {
        int slot = 1;
        while (slot < kMaxActiveObjects && gActiveObjects[slot] != -1) ++slot;
        if (slot == kMaxActiveObjects) {
            DebugLog("no free active object for %d \n", object);
            return;
        }
        gActiveObjects[slot] = object;
        o.flags &= ~OBJ_HIDDEN;
    }
    o.flags |= OBJ_ACTIVE;
    UpdateObjectSpotting(&o);
    if (o.flags & OBJ_SEEN) EnsureObjectVisible(&o);
    RefreshObjectVisibility(false, true);
}

void DeselectMapObject(i16 object) {
    if (!ValidObject(object)) return;
    ReleaseActiveSlot(object);
    RefreshObjectVisibility(false, false);
}

// ---- Turning ----

void TurnObjectToward(MapObject* object, u8 facing, u16* frame) {
    if (!object) return;
    if (object->facing != facing % gFacingCount)
        ApplyFacing(*object, StepTowards(object->facing, facing % gFacingCount));
    if (frame) *frame = IconFrameOf(object->facing);
}

void SetObjectFacing(MapObject* object, u8 facing) {
    if (!object || object->facing == facing) return;
    if (facing >= gFacingCount) facing = 0;
    ApplyFacing(*object, facing);
}

u8 FacingBetweenUnits(const Unit* a, const Unit* b) {
    if (!a || !b) return 0;
    const i16 ax = static_cast<i16>(a->x), ay = static_cast<i16>(a->y);
    const i16 bx = static_cast<i16>(b->x), by = static_cast<i16>(b->y);
    return gFacingBySector[FacingFromVector(HexToPixelX(ax), HexToPixelY(ax, ay), HexToPixelX(bx),
                                            HexToPixelY(bx, by))];
}

namespace {

// Turns the objects a step at a time, drawing each step, until all face their targets.
void TurnUntilFacing(MapObject* const* objects, const u8* targets, int count) {
    for (bool turned = true; turned;) {
        DrawObjects();
        UpdateScreen(false);
        turned = false;
        for (int i = 0; i < count; ++i) {
            if (!objects[i] || objects[i]->facing == targets[i]) continue;
            TurnObjectToward(objects[i], targets[i], nullptr);
            turned = true;
        }
    }
}

}  // namespace

void FaceEachOther(Unit* a, Unit* b) {
    MapObject* oa = ObjectOf(a);
    MapObject* ob = ObjectOf(b);
    if (!oa || !ob) return;
    const bool selA = SelectForMove(a);
    const bool selB = SelectForMove(b);
    MapObject* objects[2] = {oa, ob};
    const u8 targets[2] = {FacingBetweenUnits(a, b), FacingBetweenUnits(b, a)};
    TurnUntilFacing(objects, targets, 2);
    if (selA) DeselectMapObject(a->object);
    if (selB) DeselectMapObject(b->object);
}

void FaceTarget(Unit* a, Unit* b) {
    MapObject* oa = ObjectOf(a);
    if (!oa || !b) return;
    if (EnsureObjectVisible(oa)) InvalidateScreen();
    if (a->x == b->x && a->y == b->y) return;
    const bool sel = SelectForMove(a);
    MapObject* objects[1] = {oa};
    const u8 targets[1] = {FacingBetweenUnits(a, b)};
    TurnUntilFacing(objects, targets, 1);
    if (sel) DeselectMapObject(a->object);
}

// ---- Unit moves ----

void AnimateUnitMove(Unit* unit, u16 x, u16 y) {
    if (!unit) return;
    const bool selectedHere = SelectForMove(unit);
    MoveUnitAlongPath(unit->player, unit->index, x, y, PATH_DIRECT, MOVE_ANIMATED);
    MarkSettled(unit);  // a retreat is settled by the combat that caused it
    gMoveAnimState = 1;
    if (MapObject* o = ObjectOf(unit)) o->flags &= ~OBJ_SAVED;
    if (!DisplayIsUp()) FinishTracksOf(unit->object);
    while ((gMoveAnimState = AnimateObjects()) != 0) {
        WaitMilliseconds(15, true);
        gNow = platform::Milliseconds();
    }
    unit->entrenchment = 0;
    unit->entrenchPoints = 0;
    if (selectedHere) DeselectMapObject(unit->object);
    if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers && gActiveUnit >= 0 && gActiveUnit < kMaxUnits) {
        Unit* selected = &gUnits[gActivePlayer][gActiveUnit];
        if (selected->state >= UNIT_ON_MAP) {
            ComputeMoveRange(selected, 255, 255);
            RefreshObjectVisibility(false, true);
            InvalidateScreen();
        }
    }
}

bool MoveUnit(Unit* unit, u16 x, u16 y, bool fromMessage) {
    if (!unit || unit->player >= kMaxPlayers || unit->index >= kMaxUnits) return false;
    if (unit->x == x && unit->y == y) return true;
    gActiveUnit = static_cast<i16>(unit->index);
    SaveUndoState(unit);
    gUndoAvailable = 1;
    if (!StepAlongPath(unit, x, y)) {
        if (!fromMessage) return false;
        // A machine must repeat a move it was sent: once more from a fresh selection.
        const EquipmentRecord* e = UnitEquipment(unit);
        DebugLog("Failed Move Unit Once %d \n", gMoveResult);
        DebugLog("Unit is at %d,%d and wants to go to %d,%d \n", unit->x, unit->y, x, y);
        DebugLog("The Weather is sky = %d storm = %d \n", gScenario.header.sky,
                 gScenario.header.groundCondition);
        DebugLog("Fuel = %d \n", unit->fuel);
        DebugLog("LeaderIx = %d \n", unit->leader);
        DebugLog("%s %s \n", GetUnitName(unit), e ? GetString(STR_EQUIPMENT, unit->current) : "");
        if (!SetUnitActive(unit->player, unit->index, 1)) {
            DebugLog("Could NOT set this unit active unit = %d,%d \n", unit->player, unit->index);
            DebugLog("MoveUnit function failed \n");
            return false;
        }
        SaveUndoState(unit);
        if (!StepAlongPath(unit, x, y)) {
            // Out of step with the sender: the move is refused and the game goes on, so that
            // no peer or replay can end the program.
            ListUnitsOnMap();
            DebugLog("MoveUnit function failed \n");
            return false;
        }
    }
    const bool selectedHere = SelectForMove(unit);
    if (!fromMessage)
        MessageMoveUnit(unit->player, static_cast<i16>(unit->index), static_cast<i16>(x),
                        static_cast<i16>(y));
    gMoveAnimState = 1;
    if (MapObject* o = ObjectOf(unit)) o->flags &= ~OBJ_SAVED;
    MoveSound sound;
    sound.Start(unit);
    gSkipMoveAnim = 0;
    RunMoveLoop(unit, sound);
    gMoveAnimState = 0;
    MarkSettled(unit);
    FinishUnitMoveBeforeRefresh(unit, 1, fromMessage ? 1 : 0);
    return AfterMove(unit, selectedHere, !fromMessage);
}

bool MoveUnitDirect(Unit* unit, u16 x, u16 y, bool noFire) {
    if (!unit || unit->player >= kMaxPlayers || unit->index >= kMaxUnits) return false;
    if (unit->x == x && unit->y == y) {
        DebugLog("pUnit is already there \n");
        return true;
    }
    gActiveUnit = static_cast<i16>(unit->index);
    const bool selectedHere = SelectForMove(unit);
    SaveUndoState(unit);
    if (!StepAlongPath(unit, x, y)) {
        DebugLog("MoveUnit function failed already there \n");
        if (selectedHere) DeselectMapObject(unit->object);
        return false;
    }
    MarkSettled(unit);
    // Without a display no main loop plays the track: the unit stands at its end at once.
    if (!DisplayIsUp()) FinishTracksOf(unit->object);
    FinishUnitMoveBeforeRefresh(unit, 1, noFire ? 1 : 0);
    return AfterMove(unit, selectedHere, !noFire);
}
