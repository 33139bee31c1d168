// Movement animation: motion tracks of small pixel steps along a unit's path.
#pragma once
#include "base/Types.h"

struct MapObject;
struct Unit;

// The facings of a unit picture.
constexpr i32 gFacingCount = 16;
// Turns an object to a facing (a facing of 16 or more becomes 0).
void SetObjectFacing(MapObject* object, u8 facing);

constexpr int kMotionTracks = 10;
constexpr int kMotionTrackSteps = 1000;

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

// Zeroes the track and its next step.
void ClearMotionTrack(u16 track);
// The first track that is not running, kMotionTracks when all run.
u16 FirstIdleTrack();
// Fills the track from the path just computed (gPath) for the unit's map object.
void BuildUnitMotionTrack(Unit* unit, u16 track);

// Turns both units' objects until they face each other.
void FaceEachOther(Unit* a, Unit* b);
// Turns a's object until it faces b.
void FaceTarget(Unit* a, Unit* b);

// Moves the unit to (x, y) along its path, settles the move and, for a local move (not
// fromMessage), sends it and lets enemies fire on the mover. True when the unit moved and
// is still on the map.
bool MoveUnit(Unit* unit, u16 x, u16 y, bool fromMessage);
// The same without the send and without waiting for the animation.
bool MoveUnitDirect(Unit* unit, u16 x, u16 y, bool noFire);

// 0 no movement animation, 1 running, 2 a step was drawn.
extern u8 gMoveAnimState;
// Makes the object active (drawn each frame in the view): exclusive takes slot 0 of
// gActiveObjects, else the first free slot of 1..9.
void SelectMapObject(i16 object, bool exclusive);
void DeselectMapObject(i16 object);
