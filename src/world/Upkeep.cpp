#include "world/Upkeep.h"

#include "ui/MapObject.h"
#include "world/Unit.h"

void DestroyUnit(Unit* unit, i8 /*inBattle*/) {
    if (!unit) return;
    unit->state = UNIT_FREE;
    // The record passed may be a combat copy: the slot itself is what frees the unit.
    if (Unit* slot = GetUnit(unit->player, static_cast<i16>(unit->index))) {
        slot->state = UNIT_FREE;
        if (slot->player == gActivePlayer && static_cast<i16>(slot->index) == gActiveUnit) gActiveUnit = -1;
    }
    FreeMapObject(unit->object);
    RefreshObjectVisibility(false, true);
}
