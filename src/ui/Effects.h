// Effects on the battlefield picture: explosions of destroyed units.
#pragma once
#include "base/Types.h"

// Plays the explosion of a destroyed unit at its map object (0..399); true when played.
bool AnimateExplosion(i16 object);

struct Unit;

// Switches the displayed layer's objects (air or surface).
void SetAirLayer(bool air);
// Shows the defender's information and the expected losses of both sides.
void ShowCombatPrediction(Unit* attacker, Unit* defender, i16 lossA, i16 lossB);

// Draws every bridge of the loaded map that is marked destroyed into the map image, after a
// saved game is loaded.
void RedrawDestroyedBridges();

struct ShapeTable;

// The frame offsets of a button's up, down (pressed or checked) and greyed looks, set by
// GetButtonShape.
extern i16 gButtonFrameUp, gButtonFrameDown, gButtonFrameGreyed;
// The record whose press animation runs (-1 none) and its step.
extern i16 gToggleAnimButton, gToggleAnimStep;
// Starts the press animation of a record of the current table.
void StartButtonToggleAnim(i16 record, i16 steps, bool forward);
// The sheet of a button-shape index, with *index turned into the frame in it; null (and
// *index left alone) for an index without a picture.
const ShapeTable* GetButtonShape(i16* index);

// Sets the map view rectangle (corners ordered; one reaching off the screen is ignored),
// keeps the scroll origin inside the map, and with redraw redraws at once.
void SetMapViewRect(i16 x1, i16 y1, i16 x2, i16 y2, bool redraw);
