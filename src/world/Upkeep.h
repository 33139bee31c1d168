// Unit upkeep: spotting, entrenchment, supply, reinforcement, undo, and the end of a unit.
#pragma once
#include "world/Types.h"

struct Unit;

void DestroyUnit(Unit* unit, i8 inBattle);
