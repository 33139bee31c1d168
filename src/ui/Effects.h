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
