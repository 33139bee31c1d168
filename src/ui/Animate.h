// Movement animation: motion tracks of small pixel steps along a unit's path, the running of
// all tracks a step at a time, the selection of map objects for per-frame drawing, turning
// units to face each other, and the unit moves of map clicks, the computer and messages.
#pragma once
#include "base/Types.h"

struct MapObject;
struct Unit;

constexpr int kMotionTracks = 10;
constexpr int kMotionTrackSteps = 1000;
// Pixels per step along the longer axis, milliseconds between two steps of one object, and
// the facings of a full turn.
constexpr i32 gMoveStepPixels = 4;
constexpr u32 gFrameDelay = 10;
constexpr i32 gFacingCount = 16;

// Memory only: natural layout.
struct MotionTrack {
    u16 object;
    i16 steps;  // steps stored, below kMotionTrackSteps
    i8 dx[kMotionTrackSteps];
    i8 dy[kMotionTrackSteps];
    u8 facing[kMotionTrackSteps];  // facing the object must have before the step
};

extern MotionTrack gMotionTracks[kMotionTracks];
// The next step of each track; a track runs while its steps exceed its next step.
extern u16 gMotionStep[kMotionTracks];

// Facings 0 .. 15 run counter-clockwise: 0 faces down, 4 right, 8 up, 12 left. The facing of
// each of the 16 direction sectors (sector 0 = right, 4 = up).
extern const u8 gFacingBySector[16];

// 0 no movement animation, 1 running, 2 a step was drawn.
extern u8 gMoveAnimState;
// A map click during a move cuts its animation short.
extern u8 gSkipMoveAnim;
// The clock, read once per main-loop pass and per animation step.
extern u32 gNow;

// Direction sector 0 .. 15 of a vector (0 for a zero vector).
u8 FacingFromVector(i16 x1, i16 y1, i16 x2, i16 y2);
// Appends the steps from one map pixel to another; the segment ends exactly on its end point.
void AddMotionSegment(u16 track, i16 x1, i16 y1, i16 x2, i16 y2);
void AddMotionPixelSegment(u16 track, i16 x1, i16 y1, i16 x2, i16 y2);
// A segment between two hex centres.
void AddHexMotionSegment(u16 track, i16 hx1, i16 hy1, i16 hx2, i16 hy2);
// Zeroes the track and its next step.
void ClearMotionTrack(u16 track);
// The first track that is not running, kMotionTracks when all run.
u16 FirstIdleTrack();
// Fills the track from the path just computed (gPath) for the unit's map object.
void BuildUnitMotionTrack(Unit* unit, u16 track);

// Advances every running track of a unit object by one step when its object is due:
// 0 nothing runs, 1 running but no object due, 2 a step was taken.
u8 AnimateObjects();
// The main loop's animation step: runs the tracks and settles a move whose animation has
// just ended, when nobody settled it yet.
void AnimateObjectsAndSettle();

// Makes an object active (drawn each frame); exclusive makes it the selected unit's.
void SelectMapObject(i16 object, bool exclusive);
void DeselectMapObject(i16 object);
bool IsObjectActive(i16 object);

// One facing step towards the target the shorter way; the icon frame shown goes to frame.
void TurnObjectToward(MapObject* object, u8 facing, u16* frame);
void SetObjectFacing(MapObject* object, u8 facing);
// The facing from a's hex centre towards b's.
u8 FacingBetweenUnits(const Unit* a, const Unit* b);
// Turns both units' objects until they face each other.
void FaceEachOther(Unit* a, Unit* b);
// Turns a's object until it faces b.
void FaceTarget(Unit* a, Unit* b);

// Moves a unit one straight leg to (x, y) with animation (a retreat).
void AnimateUnitMove(Unit* unit, u16 x, u16 y);
// Moves the unit to (x, y) along its path, animates and settles the move and, for a local
// move (not fromMessage), sends it and lets enemies fire on the mover. True when the unit
// moved and is still on the map. A received move that cannot be repeated is refused with a
// diagnostic; the game goes on.
bool MoveUnit(Unit* unit, u16 x, u16 y, bool fromMessage);
// The same without the send, settled at once; the main loop plays the track.
bool MoveUnitDirect(Unit* unit, u16 x, u16 y, bool noFire);
