// Effects on the battlefield picture: explosions of destroyed units.
#pragma once
#include "world/Types.h"

// Plays the explosion of a destroyed unit at its map object (0..399); true when played.
bool AnimateExplosion(i16 object);
