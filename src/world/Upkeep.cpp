#include "world/Upkeep.h"

#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Map.h"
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

namespace {
// kind 1 is air supply, which sand does not slow.
u8 ComputeResupplyAmount(u32 current, u32 maximum, u8 kind, u8 adjacentEnemies, u16 terrain) {
    if (current >= maximum) return 0;
    u32 amount = maximum;
    if (terrain == TERRAIN_SAND && kind != 1) amount /= 4;
    amount = amount * (3u - adjacentEnemies) / 3u;
    if (amount < 1) amount = 1;
    if (amount > maximum - current) amount = maximum - current;
    return static_cast<u8>(amount > 255 ? 255 : amount);
}
}  // namespace

bool ComputeResupply(Unit* unit, u8 adjacentEnemies, u8* fuel, u8* ammo, i8 anywhere) {
    if (fuel) *fuel = 0;
    if (ammo) *ammo = 0;
    const EquipmentRecord* base = unit ? GetEquipment(unit->base) : nullptr;
    if (!base) return false;
    const u8 kind = 0;  // ground supply; air (1) and port (2) supply come with the supply rules
    if (!anywhere) {
        const EquipmentRecord* e = UnitEquipment(unit);
        const u8 cls = e ? e->eqClass : u8{CLASS_NONE};
        // Ports and airfields come with the supply rules: until then only ground units are
        // supplied where they stand.
        if (cls >= CLASS_FIGHTER && cls <= CLASS_LIGHT_CRUISER) return false;
    }
    if (adjacentEnemies >= 3) return false;
    u16 terrain = TERRAIN_CLEAR;
    if (unit->x < kMapColumns && unit->y < kMapRows) terrain = gGameMap.hexes[unit->y][unit->x].terrain;
    u32 maxFuel = base->maxFuel;
    if (maxFuel == 0 && unit->organic != 0)
        if (const EquipmentRecord* t = GetEquipment(unit->organic)) maxFuel = t->maxFuel;
    const u8 f = ComputeResupplyAmount(unit->fuel, maxFuel, kind, adjacentEnemies, terrain);
    const u8 a = ComputeResupplyAmount(unit->ammo, 2u * base->maxAmmo, kind, adjacentEnemies, terrain);
    if (fuel) *fuel = f;
    if (ammo) *ammo = a;
    return f != 0 || a != 0;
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
