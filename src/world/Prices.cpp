#include "world/Prices.h"

#include <cstring>

#include "net/Message.h"
#include "ui/ScreenActions.h"
#include "world/Equip.h"
#include "world/Mount.h"
#include "world/Scenario.h"
#include "world/Unit.h"

u8 gCostMultiplier[2] = {12, 12};
u16 gTransportList[kMaxTransportList];
u16 gTransportCount = 0;

namespace {
u32 CostOf(u16 id) {
    const EquipmentRecord* e = id != 0 ? GetEquipment(id) : nullptr;
    return e ? e->cost : 0;
}

// Dates compare as year * 12 + month.
i32 FirstDate(const EquipmentRecord& e) { return e.year * 12 + e.month; }
}  // namespace

u16 GetUnitCost(const Unit* unit) {
    if (!unit) return 0;
    const u32 points = CostOf(unit->base) + CostOf(unit->organic);
    const u32 cost = points * gCostMultiplier[(unit->flags & UNIT_AUXILIARY) ? 1 : 0];
    return static_cast<u16>(cost > 0xFFFF ? 0xFFFF : cost);
}

void BuildTransportList(u8 country, i16 year, i16 month) {
    gTransportCount = 0;
    const i32 until = year * 12 + month;
    for (i32 id = 0; id < kMaxEquipment && id < gNumEquipment; ++id) {
        const EquipmentRecord* e = GetEquipment(id);
        if (!e || e->eqClass != CLASS_TRUCK || !EquipHasCountry(*e, country) ||
            FirstDate(*e) > until)
            continue;
        // A new id goes before the first entry with a later date.
        int at = 0;
        while (at < gTransportCount && FirstDate(*GetEquipment(gTransportList[at])) <= FirstDate(*e))
            ++at;
        if (at >= kMaxTransportList) continue;
        const int last = gTransportCount < kMaxTransportList ? gTransportCount : kMaxTransportList - 1;
        for (int i = last; i > at; --i) gTransportList[i] = gTransportList[i - 1];
        gTransportList[at] = static_cast<u16>(id);
        if (gTransportCount < kMaxTransportList) ++gTransportCount;
    }
}

u16 gNewEquipment[kMaxEquipment];
u16 gNewEquipmentCount = 0;

i16 GetEquipCost(i16 equipmentId, i16 transportId, u8 auxiliary) {
    const u32 multiplier = gCostMultiplier[auxiliary ? 1 : 0];
    u32 price = 0;
    if (equipmentId > 0) price += CostOf(static_cast<u16>(equipmentId)) * multiplier;
    if (transportId > 0) price += CostOf(static_cast<u16>(transportId)) * multiplier;
    return static_cast<i16>(price > 0x7FFF ? 0x7FFF : price);
}

void BuildPurchaseList(u8 eqClass, u8 country, i16 year, i16 month, u8 selector) {
    gNewEquipmentCount = 0;
    std::memset(gNewEquipment, 0, sizeof gNewEquipment);
    const u32 barred = selector == 0 ? EQUIP_NOT_FOR_HUMANS : EQUIP_NOT_FOR_COMPUTER;
    const i32 until = year * 12 + month;
    for (i32 id = 0; id < kMaxEquipment && id < gNumEquipment; ++id) {
        const EquipmentRecord* e = GetEquipment(id);
        if (!e || (e->flags & barred) || !EquipHasCountry(*e, country) || e->eqClass != eqClass ||
            FirstDate(*e) > until)
            continue;
        const i16 price = GetEquipCost(static_cast<i16>(id), 0, 0);
        int at = 0;
        while (at < gNewEquipmentCount &&
               GetEquipCost(static_cast<i16>(gNewEquipment[at]), 0, 0) >= price)
            ++at;
        for (int i = gNewEquipmentCount; i > at; --i) gNewEquipment[i] = gNewEquipment[i - 1];
        gNewEquipment[at] = static_cast<u16>(id);
        ++gNewEquipmentCount;
    }
}

u8 PurchaseNation(u8 player, const EquipmentRecord& e) {
    if (player >= kMaxPlayers) return 0;
    const ScenarioPlayer& sp = gScenario.players[player];
    for (u8 c : sp.country)
        if (c != 0 && EquipHasCountry(e, c)) return c;
    return sp.country[0];
}

i16 BuyUnit(i16 equipmentId, i16 transportId, i16 player, u8 auxiliary, u8 forced) {
    if (equipmentId < 1 || equipmentId >= kMaxEquipment || !GetEquipment(equipmentId)) return -1;
    if (player < 0 || player >= kMaxPlayers) return -1;
    const EquipmentRecord* transport = transportId > 0 ? GetEquipment(transportId) : nullptr;
    if (transportId > 0 && (!transport || transport->eqClass != CLASS_TRUCK)) return -1;
    // The scenario editor places units for nothing.
    const i16 price = gScenarioSettingsMode ? 0 : GetEquipCost(equipmentId, transportId, auxiliary);
    if (gPrestige[player] < price && !forced) return -1;
    // Every machine must create the unit the sender created: the purchase goes out only
    // once the unit exists here.
    const i16 slot = CreateUnit(player, equipmentId, -1, static_cast<i8>(auxiliary));
    if (slot < 0) return -1;
    if (!forced && !gScenarioSettingsMode) MessagePurchase(equipmentId, transportId, player, auxiliary);
    // A forced purchase never refuses for lack of prestige: it ends at 0.
    gPrestige[player] = gPrestige[player] < price ? 0 : static_cast<i16>(gPrestige[player] - price);
    Unit& u = gUnits[player][slot];
    u.organic = transportId > 0 ? static_cast<u16>(transportId) : 0;
    u.carrier = 0;
    const EquipmentRecord* e = GetEquipment(equipmentId);
    u.fuel = e->maxFuel == 0 && transport ? transport->maxFuel : e->maxFuel;
    // The purchase message names no country, so every machine gives the unit the same one.
    u.nation = PurchaseNation(static_cast<u8>(player), *e);
    return slot;
}

namespace {
// One part of an upgrade's price: dearer equipment costs its price less half the old one,
// cheaper costs nothing; times the unit's strength (at least the core multiplier), halved
// for a leader with ability 14.
i32 UpgradePart(const Unit* unit, i32 fresh, i32 old) {
    const i32 m = unit->strength > gCostMultiplier[0] ? unit->strength : gCostMultiplier[0];
    i32 price = m * (fresh > old ? fresh - old / 2 : 0);
    if (HasLeaderAbility(unit, ABILITY_HALF_COST_REINFORCE)) price /= 2;
    return price;
}

// A unit's equipment or transport is replaced: the price is charged (never below 0), the
// name follows the equipment unless the unit has one of its own, and fuel and ammunition
// are filled for what it has now.
void ApplyUpgradeStep(Unit* u, u16 equipment, u16 transport) {
    const i32 price = GetUpgradeCost(u, equipment, transport);
    const EquipmentRecord* e = GetEquipment(equipment);
    u->base = u->current = equipment;
    if (!(u->flags & (UNIT_CUSTOM_NAME | UNIT_SCENARIO_NAME))) u->name = e->name;
    const u8 player = PlayerOfUnit(u);
    i16& prestige = gPrestige[player];
    prestige = price > prestige ? 0 : static_cast<i16>(prestige - price);
    if (transport > 0)
        u->organic = transport;
    else if (!CanRide(*e))
        u->organic = 0;
    const EquipmentRecord* t = u->organic ? GetEquipment(u->organic) : nullptr;
    u->fuel = e->maxFuel == 0 && t ? t->maxFuel : e->maxFuel;
    u->ammo = FullAmmo(e);
}
}  // namespace

i16 GetUpgradeCost(const Unit* unit, u16 equipmentId, u16 transportId) {
    if (!unit || equipmentId == 0) return 0;
    const i32 oldTransport =
        unit->organic != 0 && transportId != 0 ? static_cast<i32>(CostOf(unit->organic)) : 0;
    // The parts are priced apart, as they reach the other machines apart.
    const i32 price =
        UpgradePart(unit, static_cast<i32>(CostOf(equipmentId)), static_cast<i32>(CostOf(unit->base))) +
        UpgradePart(unit, static_cast<i32>(CostOf(transportId)), oldTransport);
    return static_cast<i16>(price > 0x7FFF ? 0x7FFF : price);
}

bool CanRide(const EquipmentRecord& e) { return e.moveMode == 3 || e.moveMode == 4 || e.moveMode == 11; }

bool UpgradeUnitEquipment(Unit* unit, i16 equipmentId, i16 transportId, i8 quiet) {
    if (!unit || unit->state == UNIT_FREE || !InUnitTable(unit)) return false;
    if (equipmentId < 1 || equipmentId >= kMaxEquipment) return false;
    const EquipmentRecord* e = GetEquipment(equipmentId);
    if (!e) return false;
    const EquipmentRecord* t = transportId > 0 ? GetEquipment(transportId) : nullptr;
    if (transportId > 0 && (!t || t->eqClass != CLASS_TRUCK || !CanRide(*e))) return false;
    const u16 equip = static_cast<u16>(equipmentId);
    const u16 transport = transportId > 0 ? static_cast<u16>(transportId) : 0;
    // Each change goes out as a mount change to an id the unit does not have in that slot,
    // which is how the other machines tell an upgrade from a switch of mount: the
    // equipment first, then the transport.
    if (equip != unit->base) {
        if (!quiet) MessageChangeMount(unit, EQUIP_SLOT_BASE, equipmentId);
        ApplyUpgradeStep(unit, equip, 0);
    }
    if (transport != 0 && transport != unit->organic) {
        if (!quiet) MessageChangeMount(unit, EQUIP_SLOT_ORGANIC, transportId);
        ApplyUpgradeStep(unit, unit->base, transport);
    }
    return true;
}
