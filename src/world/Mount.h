// Mounts and transports: switching a unit between its own, its transport's and its
// carrier's equipment.
#pragma once
#include "world/Types.h"

struct Unit;

// Makes the equipment in slot (0 base, 1 organic, 2 carrier) current; false for an empty
// or unknown slot.
bool SwitchUnitEquipment(Unit* unit, u8 slot, i8 record);
// Gives a unit without a leader its chance of one.
void TryPromoteLeader(Unit* unit);
