#include "world/Mount.h"

#include "screens/Purchase.h"
#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Strings.h"
#include "world/Unit.h"

Leader gLeaders[4][kLeadersPerPlayer];

bool HasLeaderAbility(const Unit* unit, u8 ability) {
    if (!unit || unit->leader == 0 || unit->leader > kLeadersPerPlayer) return false;
    if (unit->player >= kMaxPlayers) return false;
    const Leader& l = gLeaders[unit->player][unit->leader - 1];
    return l.classAbility == ability || l.specialAbility == ability;
}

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

const char* GetLeaderName(u8 /*nation*/) {
    // The rolled index into the names comes with the leader rules; until then the first
    // name stands for every commander.
    const char* name = GetString(STR_NAMES, 0);
    return name ? name : "";
}

u32 SumCoreUnitValue(i16 player) {
    if (player < 0 || player >= kMaxPlayers) return 0;
    u32 sum = 0;
    for (const Unit& u : gUnits[player])
        if (u.state != UNIT_FREE && !(u.flags & (UNIT_AUXILIARY | UNIT_CAMPAIGN_GIVEN)))
            sum += GetUnitCost(&u);
    return sum;
}

u16 RollNewEquipmentEvent() {
    // The roll over the purchase lists comes with the purchase screen's lists; until then
    // no equipment is granted.
    return 0;
}
