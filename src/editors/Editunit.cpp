#include "editors/Editunit.h"

#include <cstring>

#include "screens/Debug.h"
#include "world/Equip.h"
#include "world/Unit.h"

i16 CreateUnit(i16 player, i16 equipment, i16 /*listPosition*/, i8 auxiliary) {
    const EquipmentRecord* e = GetEquipment(equipment);
    if (player < 0 || player >= kMaxPlayers || equipment <= 0 || !e) return -1;
    const i16 slot = AllocUnitSlot(player);
    if (slot < 0) {
        DebugMessage("too many units for %d \n", player);
        return -1;
    }
    Unit& u = gUnits[player][slot];
    std::memset(&u, 0, sizeof u);
    u.base = u.current = static_cast<u16>(equipment);
    u.name = e->name;
    u.player = static_cast<u8>(player);
    u.index = static_cast<u16>(slot);
    u.side = gPlayers[player].side;
    u.state = UNIT_IN_RESERVE;
    u.strength = u.fullStrength = 10;
    u.fuel = e->maxFuel;
    u.ammo = static_cast<u8>(2 * e->maxAmmo > 255 ? 255 : 2 * e->maxAmmo);
    u.object = -1;
    if (auxiliary) u.flags |= UNIT_AUXILIARY;
    // The army list entry comes with the army editor; InitUnit takes the map object.
    if (!InitUnit(player, slot, 1)) return -1;  // it reports and frees the slot
    return slot;
}
