// Deployment rules: where a unit may stand, putting it on a hex, and the transport a unit
// placed at sea receives.
#pragma once
#include "world/Types.h"

struct Unit;

// Hexes off the map while a unit waits.
constexpr u16 kOffMapX = 45;
constexpr u16 kOffMapY = 40;

bool IsHexEnterable(i16 x, i16 y, const Unit* unit);
bool CanPlaceUnitAt(i16 x, i16 y, const Unit* unit);
// Puts the unit on the hex; without force the hex must be placeable.
bool PlaceUnit(u16 x, u16 y, Unit* unit, u8 force, i8 record, i8 spot);
// The first transport (air or sea) of the country, else of the side's main nation; -1 none.
i16 FindTransport(i16 country, u8 side, u8 air);
