#include "world/Upkeep.h"

#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Mount.h"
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

namespace {
bool PresentPlayer(i32 player) {
    return player >= 0 && player < kMaxPlayers && gPlayers[player].present;
}

u8 CurrentMaxMove(const Unit& u) {
    const EquipmentRecord* e = UnitEquipment(&u);
    return e ? e->maxMove : 0;
}

u8 MaxFuelOf(u16 id) {
    const EquipmentRecord* e = id != 0 ? GetEquipment(id) : nullptr;
    return e ? e->maxFuel : 0;
}
}  // namespace

void RefillPlayerUnits(u8 player) {
    if (!PresentPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        if (u.state == UNIT_FREE) continue;
        u8 fuel = u.carrier != 0 ? MaxFuelOf(u.carrier) : MaxFuelOf(u.base);
        if (u.carrier == 0 && fuel == 0) fuel = MaxFuelOf(u.organic);
        u.fuel = fuel;
        const EquipmentRecord* base = GetEquipment(u.base);
        const i32 ammo = base ? 2 * base->maxAmmo : 0;
        u.ammo = static_cast<u8>(ammo > 255 ? 255 : ammo);
    }
}

void ResetPlayerUnitsTurn(i16 player) {
    if (!PresentPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        if (u.state != UNIT_ON_MAP) continue;
        u.reserved2 = 0;
        u.flags &= ~(UNIT_SPOTTED | UNIT_MOVED | UNIT_ATTACKED | UNIT_FIRED_OUT_OF_TURN |
                     UNIT_DEPLOY_LISTED | UNIT_OVERRAN | UNIT_FIRED_ONCE);
        u.flags |= UNIT_CAN_ATTACK | UNIT_CAN_MOVE;
        u.moves = CurrentMaxMove(u);
    }
}

void StartPlayerUnitsTurn(i16 player) {
    if (!PresentPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        if (u.state != UNIT_ON_MAP) continue;
        u.flags &= ~(UNIT_ACTED | UNIT_MOVED | UNIT_ATTACKED | UNIT_OVERRAN | UNIT_FIRED_ONCE |
                     UNIT_SKIP_CYCLE);
        u.flags |= UNIT_CAN_ATTACK | UNIT_CAN_MOVE;
        u.moves = CurrentMaxMove(u);
        if (gPlayers[player].side == gViewSide) u.flags |= UNIT_SPOTTED;
        if (gSupplyRules && u.ammo == 0) u.flags &= ~UNIT_CAN_ATTACK;
        u.suppression = 0;
        if (u.organic != 0 && u.current == u.organic && u.current != u.base)
            SwitchUnitEquipment(&u, EQUIP_SLOT_BASE, 0);
    }
    UpdateSpotting(player);
}

void UpdateSpotting(i16 player) {
    // The spotted bits of the hexes come with the spotting rules.
    if (PresentPlayer(player)) MarkSpottedEnemies(gPlayers[player].side);
}

bool MarkSpottedEnemies(u8 /*side*/) {
    // Comes with the spotting rules; until then every unit keeps its spotted mark.
    return false;
}

void AutoResupplyPlayer(u8 /*player*/) {
    // Comes with the supply rules.
}

void EntrenchPlayerUnits(i16 /*player*/) {
    // Comes with the entrenchment rules.
}

void SaveUndoState(Unit* /*unit*/) {
    // The undo snapshot comes with the undo rules.
}
