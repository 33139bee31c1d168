#include "world/Mount.h"

#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Unit.h"

bool SwitchUnitEquipment(Unit* unit, u8 slot, i8 /*record*/) {
    if (!unit || slot > EQUIP_SLOT_CARRIER) return false;
    const u16 id = slot == EQUIP_SLOT_BASE ? unit->base
                   : slot == EQUIP_SLOT_ORGANIC ? unit->organic
                                                : unit->carrier;
    const EquipmentRecord* e = GetEquipment(id);
    if (id == 0 || !e) return false;
    unit->current = id;
    unit->moves = e->maxMove;
    if (unit->object >= 0 && unit->object < kMaxMapObjects)
        gMapObjects[unit->object].frame = static_cast<i16>(e->shape);
    return true;
}

void TryPromoteLeader(Unit* /*unit*/) {
    // Leaders and their dice come with the leader rules; until then no unit gains one.
}
