/*
 * Settles what happens around an exchange of fire: shots by supporting units, escapes of ships and
 * submarines, rugged defence, the order of fire and bombed supplies. A supporting unit is set up
 * in the shared support record, gets its values against the moving side, rolls its dice, and is
 * copied back in a real combat before the next unit takes over that record. Losses are applied
 * once, after the last supporting unit has rolled. Predictions run the same arithmetic but spend
 * no ammunition, roll no dice of their own here and show no text. ResolveInitiative changes attack
 * and defence in place, so it has to follow ComputeCombatValues, which would overwrite its
 * bonuses.
 */
#include "world/CombatSupport.h"

#include "world/Dossier.h"
#include "world/Hex.h"
#include "world/Combat.h"
#include "world/CombatShared.h"
#include "world/CombatValues.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Weather.h"

// The index is the terrain number, so the order of entries must match the terrain constants. The
// cap limits equipment initiative only, before level, earlier attacks and dice are added: a cap of
// 1 with a level 3 unit still gives 1 + 2 = 3 before the die.
const u8 gInitiativeCapTable[18] = {99, 1, 99, 3, 3, 5, 1, 99, 2, 99, 99, 3, 5, 99, 99, 99, 3, 0};

namespace {

// Interface texts of support fire and evasion.
enum : i16 {
    TEXT_INTERCEPTED = 202,
    TEXT_AIR_DEFENCE_FIRE = 203,
    TEXT_ARTILLERY_ADJACENT = 204,
    TEXT_ARTILLERY_SUPPORT = 205,
    TEXT_SHIP_ESCAPED = 208,
    TEXT_SHIP_SUNK = 209,
    TEXT_SUB_EVADED_AIR = 210,
    TEXT_SUB_EVADED = 211,
};

// Without supply rules the count is not looked at, so a unit with 0 ammunition still supports.
bool HasAmmo(const Unit& u) { return u.ammo != 0 || !gSupplyRules; }

// A hidden unit joins a prediction only when its side may be known to be there.
bool KnownToPrediction(const Unit& u, u8 predict, bool alsoWhen) {
    // A real combat, or a game without fog, lets every unit through, so a hidden gun may fire
    // although the forecast left it out. The last argument lets a caller waive the rule, as
    // artillery does during an overrun.
    return (u.flags & UNIT_SPOTTED) || !predict || !gFogOfWar || alsoWhen;
}

u16 HexTerrainOf(const Unit& u) {
    return static_cast<u16>(GetHexTerrain(static_cast<i16>(u.x), static_cast<i16>(u.y)));
}

i16 Distance(const Unit& a, const Unit& b) {
    return HexDistance(static_cast<i16>(a.x), static_cast<i16>(a.y), static_cast<i16>(b.x),
                       static_cast<i16>(b.y));
}

// The support unit in record 2 fires at the record; false, with nothing spent or revealed,
// when its values cannot be computed or it has nothing to fire with. Overcast halves its
// strength only after that test: a unit of one point still fires, and spends ammunition.
bool SupportFires(u8 target, u16 range, u8 predict, bool overcast = false) {
    Combatant& s = gCombatants[COMBAT_SUPPORT];
    // Tested before the halving below, since a strength of 0 here means there is nobody left to
    // fire.
    if (s.online == 0) return false;
    // Integer division: 7 becomes 3 and 1 becomes 0. Only the record's count is halved, not the
    // strength kept in the unit.
    if (overcast) s.online = static_cast<u8>(s.online / 2);
    // The values can be valid with an attack of 0, when only the target could answer, so the
    // attack is tested too. The call also overwrites the target's attack and defence, so values
    // found earlier for the main fight do not survive a support shot.
    if (!ComputeCombatValues(COMBAT_SUPPORT, target, range, ATTACK_PLANNED, COMBAT_RANGED) || s.attack == 0) return false;
    // The round is taken from the record's copy and reaches the unit on the map only through
    // CopyBackCombatant.
    if (!predict) ConsumeAmmo(&s.unit);
    return true;
}

// Hands every unit on the map that belongs to a present player of another side to the callback,
// player by player. A callback returning false ends the whole scan, not just that player's units;
// both callbacks below return true throughout, so every gun in reach gets its turn.
void OtherPlayersOf(u8 player, u8 side, bool (*each)(Unit&, void*), void* ctx) {
    for (u8 p = 0; p < kMaxPlayers; ++p) {
        if (p == player || !gPlayers[p].present || gPlayers[p].side == side) continue;
        for (Unit& u : gUnits[p])
            if (u.state == UNIT_ON_MAP && !each(u, ctx)) return;
    }
}

}  // namespace

// Looks at the hexes around the target, not around the aircraft, and takes the first suitable
// fighter in direction order. No second fighter is tried, even if the chosen one turns out to have
// no attack.
bool FighterInterceptSupport(u8 airSlot, u8 targetSlot, u8 predict) {
    Combatant* air = GetCombatant(airSlot);
    Combatant* target = GetCombatant(targetSlot);
    if (!air || !target || air->kind != KIND_AIR || !target->equipment ||
        target->equipment->eqClass == CLASS_FIGHTER)
        return false;
    Unit* fighter = nullptr;
    for (u8 dir : kHexDirections) {
        u16 x = target->unit.x, y = target->unit.y;
        if (!HexNeighbour(dir, &x, &y)) continue;
        Unit* u = GetStandingUnit(static_cast<i16>(x), static_cast<i16>(y), 1);
        if (!u || u->state != UNIT_ON_MAP || CurrentClass(u) != CLASS_FIGHTER) continue;
        if (u->side == air->unit.side || !HasAmmo(*u) || !KnownToPrediction(*u, predict, false))
            continue;
        // Set below after a real interception. While it stands the fighter is passed over, so a
        // later raid can get through.
        if (u->flags & UNIT_FIRED_OUT_OF_TURN) continue;
        fighter = u;
        break;
    }
    if (!fighter || !SetupCombatant(COMBAT_SUPPORT, fighter, 0)) return false;
    Combatant& s = gCombatants[COMBAT_SUPPORT];
    // The range is fixed at 1 because the fighter was found next to the target; the distance to
    // the attacking aircraft is not measured.
    if (!ComputeCombatValues(COMBAT_SUPPORT, airSlot, 1, ATTACK_PLANNED, COMBAT_RANGED) || s.attack == 0) return false;
    if (!predict) {
        ConsumeAmmo(&s.unit);
        if (!HasLeaderAbility(&s.unit, LEAD_TIRELESS_FIGHTER)) s.unit.flags |= UNIT_FIRED_OUT_OF_TURN;
        CombatInterfaceText(2, TEXT_INTERCEPTED);
        CombatClearText(1);
        CombatClearText(3);
    }
    RollCombatDice(COMBAT_SUPPORT, airSlot, predict);
    // Without the copy back, the spent round and the interception flag would vanish with the
    // record.
    if (!predict) CopyBackCombatant(COMBAT_SUPPORT);
    ApplyCombatLosses(airSlot, predict, 0);
    if (!predict) CombatPause(1);
    return true;
}

namespace {
// Passed through the untyped context of the scan. Once fired is set it stays set, while
// lastAdjacent follows the latest gun that fired and selects the text shown.
struct SupportScan {
    u8 target;
    u8 predict;
    bool fired;
    bool lastAdjacent;
};

// Distances are measured to the aircraft, not to the unit it attacks. Each refusal returns true as
// well, because false would keep the remaining guns from being asked.
bool AirDefenceUnitFires(Unit& u, void* ctx) {
    SupportScan& scan = *static_cast<SupportScan*>(ctx);
    const u8 cls = CurrentClass(&u);
    if (cls != CLASS_FLAK && cls != CLASS_AIR_DEFENSE) return true;
    if (!HasAmmo(u) || !KnownToPrediction(u, scan.predict, false)) return true;
    const Unit& air = gCombatants[scan.target].unit;
    const i16 d = Distance(u, air);
    if (cls == CLASS_FLAK) {
        // Flak fires at exactly one hex; an aircraft directly overhead, at distance 0, is not
        // engaged.
        if (d != 1) return true;
    } else {
        const i32 reach = GetUnitRange(&u) + (HasLeaderAbility(&u, LEAD_LONG_RANGE) ? 1 : 0);
        if (d < 1 || d > reach) return true;
    }
    if (!SetupCombatant(COMBAT_SUPPORT, &u, 0)) return true;
    const bool overcast = gWeather == WEATHER_OVERCAST && gWeatherRules;
    if (!SupportFires(scan.target, static_cast<u16>(d), scan.predict, overcast)) return true;
    RollCombatDice(COMBAT_SUPPORT, scan.target, scan.predict);
    // Has to happen before the scan goes on, as the next gun is set up in the same record.
    if (!scan.predict) CopyBackCombatant(COMBAT_SUPPORT);
    scan.fired = true;
    return true;
}

bool ArtilleryUnitFires(Unit& u, void* ctx) {
    SupportScan& scan = *static_cast<SupportScan*>(ctx);
    if (CurrentClass(&u) != CLASS_ARTILLERY) return true;
    // The defender may be artillery itself. It is already a party to this fight and must not
    // support itself as well.
    if (IsSameUnit(&u, &gCombatants[COMBAT_DEFENDER].unit)) return true;
    if (!HasAmmo(u) || !KnownToPrediction(u, scan.predict, gOverrun != 0)) return true;
    const Unit& attacker = gCombatants[scan.target].unit;
    const i16 toAttacker = Distance(u, attacker);
    if (toAttacker > GetUnitRange(&u)) return true;
    // Reach was tested against the attacker alone. Standing beside the defender only changes how
    // the record is set up and which text appears.
    const bool adjacent = Distance(u, gCombatants[COMBAT_DEFENDER].unit) < 2;
    if (!SetupCombatant(COMBAT_SUPPORT, &u, adjacent ? 0 : 1)) return true;
    if (!SupportFires(scan.target, static_cast<u16>(toAttacker), scan.predict)) return true;
    Combatant& s = gCombatants[COMBAT_SUPPORT];
    if (!scan.predict) {
        // Comes after SupportFires, so a gun that could not fire stays hidden. The flag is set on
        // the copy and kept by the copy back below.
        s.unit.flags |= UNIT_SPOTTED;
        // Picks the opposing side: 1 for a gun of side 0, and 0 for one of side 1.
        RevealHexToSide(static_cast<i16>(u.x), static_cast<i16>(u.y), static_cast<u8>(1 - (u.side & 1)));
    }
    RollCombatDice(COMBAT_SUPPORT, scan.target, scan.predict);
    if (!scan.predict) CopyBackCombatant(COMBAT_SUPPORT);
    scan.fired = true;
    scan.lastAdjacent = adjacent;
    return true;
}
}  // namespace

bool AirDefenseSupportFire(u8 airSlot, u8 targetSlot, u8 predict) {
    Combatant* air = GetCombatant(airSlot);
    Combatant* target = GetCombatant(targetSlot);
    if (!air || !target || air->kind != KIND_AIR || target->kind == KIND_AIR) return false;
    SupportScan scan{airSlot, predict, false, false};
    OtherPlayersOf(air->unit.player, air->unit.side, AirDefenceUnitFires, &scan);
    if (!scan.fired) return false;
    if (!predict) {
        CombatInterfaceText(2, TEXT_AIR_DEFENCE_FIRE);
        CombatClearText(1);
        CombatClearText(3);
    }
    // One call covers all guns that fired. When none did, the function has already returned,
    // leaving losses and texts alone.
    ApplyCombatLosses(airSlot, predict, 0);
    if (!predict) CombatPause(1);
    return true;
}

bool ArtillerySupportFire(u8 attackerSlot, u8 defenderSlot, u8 predict, u8 surprised) {
    Combatant* a = GetCombatant(attackerSlot);
    Combatant* d = GetCombatant(defenderSlot);
    if (!a || !d || a->kind != KIND_GROUND || d->kind != KIND_GROUND || surprised) return false;
    if (a->unit.state != UNIT_ON_MAP || d->unit.state != UNIT_ON_MAP) return false;
    // Artillery and the classes numbered above it draw no supporting fire when they attack.
    if (!a->equipment || a->equipment->eqClass >= CLASS_ARTILLERY) return false;
    SupportScan scan{attackerSlot, predict, false, false};
    OtherPlayersOf(a->unit.player, a->unit.side, ArtilleryUnitFires, &scan);
    if (!scan.fired) return false;
    if (!predict) {
        // With several guns firing, the last one decides which of the two texts is shown.
        CombatInterfaceText(3, scan.lastAdjacent ? TEXT_ARTILLERY_ADJACENT : TEXT_ARTILLERY_SUPPORT);
        CombatClearText(1);
    }
    ApplyCombatLosses(attackerSlot, predict, 0);
    if (!predict) CombatPause(1);
    return true;
}

u8 CheckShipInPortAttack(u8 attackerSlot, u8 defenderSlot) {
    Combatant* a = GetCombatant(attackerSlot);
    Combatant* d = GetCombatant(defenderSlot);
    if (!a || !d || !a->equipment || a->online == 0 || d->kind != KIND_NAVAL) return 0;
    if (a->equipment->eqClass >= CLASS_FLAK || HexTerrainOf(d->unit) != TERRAIN_PORT) return 0;
    // Returns before the retreat search and the sinking, so a forecast gives 1 even where the real
    // attack would destroy the ship.
    if (CombatPredicting()) return 1;
    u16 x = 0, y = 0;
    if (FindRetreatHex(&d->unit, &a->unit, &x, &y)) {
        CombatInterfaceText(3, TEXT_SHIP_ESCAPED);
        return 1;
    }
    // The dossier is updated first, before the ship is destroyed.
    UpdateDossier(&a->unit, &d->unit);
    DestroyCombatantUnit(defenderSlot);
    CombatInterfaceText(3, TEXT_SHIP_SUNK);
    return 2;
}

bool CheckSubmarineEvasion(u8 attackerSlot, u8 defenderSlot, u8 surprised) {
    Combatant* a = GetCombatant(attackerSlot);
    Combatant* d = GetCombatant(defenderSlot);
    if (!a || !d || !d->equipment || d->equipment->eqClass != CLASS_SUB || surprised) return false;
    // A prediction takes the attack as made: the evasion roll belongs to the real combat.
    if (CombatPredicting()) return false;
    const bool fromAir = a->kind == KIND_AIR;
    // Evasion succeeds on a 1: one chance in four against aircraft, one in two against other
    // attackers.
    const bool evaded = CombatDie(fromAir ? 4 : 2) == 1;
    if (evaded) {
        CombatInterfaceText(2, fromAir ? TEXT_SUB_EVADED_AIR : TEXT_SUB_EVADED);
        CombatClearText(1);
        CombatClearText(3);
    }
    return evaded;
}

bool CheckRuggedDefense(u8 attackerSlot, u8 defenderSlot, u8 enabled, u8 predict) {
    Combatant* a = GetCombatant(attackerSlot);
    Combatant* d = GetCombatant(defenderSlot);
    if (!enabled || !a || !d || !a->equipment || !d->equipment) return false;
    if (a->kind != KIND_GROUND || d->kind != KIND_GROUND) return false;
    // An attacker that cancels entrenchment, such as an engineer, also rules out rugged defence.
    if (!EntrenchmentApplies(&d->unit, &a->unit, HexTerrainOf(d->unit)) || d->unit.entrenchment == 0)
        return false;
    // The base of 2 keeps the divisor below above zero for a level 0 attacker.
    const i32 ra = a->unit.level + (HasLeaderAbility(&a->unit, LEAD_STAUNCH_DEFENCE) ? 4 : 2);
    const i32 rb = d->unit.level + (HasLeaderAbility(&d->unit, LEAD_STAUNCH_DEFENCE) ? 4 : 2);
    const u8 classA = a->equipment->eqClass, classD = d->equipment->eqClass;
    // Classes beyond the rate table count as rate 0, and the added 1 keeps fa from being a zero
    // divisor.
    const i32 fa = (classA < kEntrenchClasses ? gEntrenchRate[classA] : 0) + 1;
    const i32 fb = (classD < kEntrenchClasses ? gEntrenchRate[classD] : 0) + 1;
    // With equal levels and rates this is 5 percent per point of entrenchment: entrenchment 4, fa
    // = fb = 3 and ra = rb = 4 give 4 * 3 * 50 * 5 / 150 = 20. The inner division truncates, so rb
    // 3 against ra 4 counts as 37, not 37.5.
    const i32 chance = (d->unit.entrenchment * fb * (rb * 50 / ra) * 5) / (fa * 50);
    // A forecast cannot roll, so it assumes the likelier outcome.
    if (predict) return chance >= 50;
    return static_cast<i32>(CombatDie(100)) <= chance;
}

u8 GetTerrainInitiativeCap(i16 x, i16 y) {
    // Terrain numbers outside the table, negative ones included, count as uncapped.
    const i16 t = GetHexTerrain(x, y);
    return t >= 0 && t < 18 ? gInitiativeCapTable[t] : 99;
}

namespace {
// A unit using its base equipment gets the better of its own initiative and that of its organic
// equipment: 3 and 6 give 6.
i32 EquipInitiative(const Combatant& c) {
    i32 i = c.equipment ? c.equipment->initiative : 0;
    if (GetUnitEquipSlot(&c.unit) == EQUIP_SLOT_BASE && c.unit.organic != 0) {
        const EquipmentRecord* t = GetEquipment(c.unit.organic);
        if (t && t->initiative > i) i = t->initiative;
    }
    return i;
}

i32 Min(i32 a, i32 b) { return a < b ? a : b; }
i32 Max(i32 a, i32 b) { return a > b ? a : b; }
}  // namespace

// Works in three steps: fix the order where the classes dictate it, compute both initiatives
// otherwise, then turn the difference into attack and defence bonuses. An order already chosen by
// the caller is kept, apart from a first strike leader's change at the end.
void ResolveInitiative(u16 range, u8 surprised, u8 predict, u8 close, u8* order) {
    Combatant& a = gCombatants[COMBAT_ATTACKER];
    Combatant& b = gCombatants[COMBAT_DEFENDER];
    if (!order || !a.equipment || !b.equipment) return;
    const u8 ca = a.equipment->eqClass, cb = b.equipment->eqClass;
    // These attackers leave the order, both initiatives and all values as they were.
    if ((ca == CLASS_FORT && range > 1) || (ca == CLASS_ARTILLERY && !surprised)) return;
    const bool moved = (a.unit.flags & UNIT_MOVED) != 0;
    u8 o = *order;
    if (o == FIRE_TOGETHER) {
        if (ca == CLASS_SUB || cb == CLASS_SUB) o = FIRE_ATTACKER_FIRST;
        else if (a.kind == KIND_AIR && cb == CLASS_FLAK) o = FIRE_DEFENDER_FIRST;
    }
    if (o == FIRE_ATTACKER_FIRST) {
        // The extreme pair also feeds the bonus step below, where a difference of 99 counts as the
        // full 4 for units of the same kind.
        a.initiative = 99;
        b.initiative = 0;
    } else if (o == FIRE_DEFENDER_FIRST) {
        b.initiative = 99;
        a.initiative = 0;
    } else if (a.kind == KIND_AIR && cb == CLASS_AIR_DEFENSE) {
        a.initiative = 5;
        b.initiative = 5;
    } else {
        i32 ia = EquipInitiative(a), ib = EquipInitiative(b);
        if (a.kind == KIND_GROUND && b.kind == KIND_GROUND) {
            const i32 capA = GetTerrainInitiativeCap(static_cast<i16>(a.unit.x), static_cast<i16>(a.unit.y));
            const i32 capB = GetTerrainInitiativeCap(static_cast<i16>(b.unit.x), static_cast<i16>(b.unit.y));
            i32 cap;
            if (close) {
                // An attacker that moved brings its own terrain into play and the looser cap
                // holds; otherwise the defender's terrain alone decides.
                cap = moved ? Max(capA, capB) : capB;
                ia = Min(ia, 4);
            } else if (range == 1) {
                ia = Min(ia, 8);
                if (!moved) ib = Min(ib, 8);
                cap = Max(capA, capB);
            } else {
                cap = 99;
            }
            // Against an attacker that stood still, better equipment does not help the defender: 3
            // against 6 becomes 3 against 3, leaving level, earlier attacks and dice to decide.
            if (!moved && !surprised && ib > ia) ib = ia;
            ia = Min(ia, cap);
            ib = Min(ib, cap);
        }
        // Half the level, rounded up: level 3 adds 2, level 0 adds nothing.
        ia += (a.unit.level + 1) / 2;
        ib += (b.unit.level + 1) / 2;
        ia += b.unit.attacksReceived;
        // Antitank guns that moved need a lead of at least 3 or they fire last: 7 against 4
        // stands, 6 against 4 becomes 0 against 99. The dice added afterwards are too small to
        // reverse that.
        if (ca == CLASS_ANTITANK && !HasLeaderAbility(&a.unit, LEAD_ANTITANK_SKILL) && moved && ib + 3 > ia) {
            ia = 0;
            ib = 99;
        }
        if (!predict) {
            // The attacker rolls first; swapping the two rolls would hand the shared dice out
            // differently.
            ia += static_cast<i32>(CombatDie(3));
            ib += static_cast<i32>(CombatDie(3));
        }
        a.initiative = static_cast<i16>(ia);
        b.initiative = static_cast<i16>(ib);
    }
    const i32 diff = a.initiative - b.initiative;
    if (a.kind == b.kind) {
        // The winner gains only if its attack plus 4 beats the enemy's defence. Attack 7 against
        // defence 10 with a lead of 6 becomes attack 11, its own defence rising by 4; against
        // defence 11 nothing changes. A surprised attacker gets no bonus, but the defender still
        // can.
        if (diff > 0 && !surprised && a.attack != 0 && a.attack + 4 > b.defence) {
            a.defence = static_cast<i16>(a.defence + 4);
            a.attack = static_cast<i16>(a.attack + Min(diff, 4));
            if (HasLeaderAbility(&a.unit, LEAD_FIRST_STRIKE)) o = FIRE_ATTACKER_FIRST;
        } else if (diff < 0 && b.attack != 0 && b.attack + 4 > a.defence) {
            b.defence = static_cast<i16>(b.defence + 4);
            b.attack = static_cast<i16>(b.attack + Min(-diff, 4));
            if (HasLeaderAbility(&b.unit, LEAD_FIRST_STRIKE)) o = FIRE_DEFENDER_FIRST;
        }
    }
    *order = o;
}

void GetBombingStrength(u8 slot, u16* suppression, u16* percent) {
    const Combatant* c = GetCombatant(slot);
    u32 v = 0, p = 0;
    if (c && c->equipment) {
        // Size 50 with 8 online gives 50 * 8 / 10 = 40. At level 2 in fair weather the percentage
        // is 40 + 20 = 60, while suppression is 40 / 10 = 4 and ignores the level.
        v = static_cast<u32>(c->equipment->bomberSize) * c->online / 10;
        const bool fair = gWeather == 0 || !gWeatherRules;
        p = v + static_cast<u32>(c->unit.level) * (fair ? 10 : 5);
    }
    if (suppression) *suppression = static_cast<u16>(v / 10);
    if (percent) *percent = static_cast<u16>(p);
}

void BombSupplies(u8 attackerSlot, u8 defenderSlot, u8 surprised, u8 predict) {
    Combatant* a = GetCombatant(attackerSlot);
    Combatant* d = GetCombatant(defenderSlot);
    if (!a || !d || !a->equipment || !d->equipment || d->kind == KIND_SELF) return;
    if (a->equipment->eqClass != CLASS_LVL_BOMBER || surprised) return;
    if (gWeather >= 2 && gWeatherRules) return;
    if (a->unit.state != UNIT_ON_MAP || d->unit.state != UNIT_ON_MAP || !HasAmmo(a->unit)) return;
    u16 suppression = 0, percent = 0;
    GetBombingStrength(attackerSlot, &suppression, &percent);
    // Refers to the record's copy, so the losses reach the map only when the caller has the record
    // copied back.
    Unit& u = d->unit;
    const EquipmentRecord& e = *d->equipment;
    // A forecast skips the supplies but still gets the suppression below, because that affects the
    // coming exchange. Aircraft lose no supplies.
    if (!predict && gSupplyRules && d->kind != KIND_AIR) {
        // Fuel is never bombed below one full move: 40 of 50 at 60 percent leaves 10, but 30 would
        // leave the maximum move. A unit already at or below that loses nothing.
        if (u.fuel > e.maxMove) {
            const i32 fuel = u.fuel - static_cast<i32>(e.maxFuel) * percent / 100;
            u.fuel = static_cast<u8>(Max(fuel, e.maxMove));
        }
        if (u.ammo > 1) {
            const i32 ammo = u.ammo - static_cast<i32>(e.maxAmmo) * percent / 100;
            u.ammo = static_cast<u8>(ammo < 1 ? 2 : ammo);
        }
    }
    // Held at 255 because the field is one byte; a wrapped sum would turn heavy suppression into
    // almost none.
    d->suppression = static_cast<u8>(Min(d->suppression + suppression, 255));
}
