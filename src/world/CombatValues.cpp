/*
 * Decides who may fire at whom, turns equipment, leaders, terrain and weather into the attack and
 * defence of two combat records, and transfers captured hexes. ComputeCombatValues asks CanAttack
 * once in each direction, gathers bonuses in local variables and stores them in both records; wear
 * from earlier attacks and help from neighbouring leaders are then applied to the stored values.
 * An attack of 0 means the unit cannot fire, and AdjustCombatValue keeps it at 0 whatever bonuses
 * follow. Each successful call replaces the values of both records, so the latest pairing counts.
 * CaptureHex is independent of the records and saves the old hex for undo before changing it.
 */
#include "world/CombatValues.h"

#include <cstdint>
#include <cstring>


#include "ui/Display.h"
#include "ui/MapObject.h"
#include "world/Hex.h"
#include "world/Combat.h"
#include "world/CombatShared.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Mount.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

namespace {

// Null for a missing unit or equipment, so callers test the result before reading it.
EquipmentRecord* EquipOf(const Unit* u) { return u ? UnitEquipment(u) : nullptr; }

bool HasRoad(i16 x, i16 y) { return HexHasFeature(x, y); }

// Index 1 serves against fighters and bombers, 2 in close fighting and against submarines; any
// other index falls back to ground defence.
u8 DefenceAt(const EquipmentRecord* e, u8 index) {
    if (!e) return 0;
    switch (index) {
    case 1: return e->airDefence;
    case 2: return e->closeDefence;
    default: return e->groundDefence;
    }
}

bool IsCloseFightTerrain(u16 t) {
    return t == TERRAIN_CITY || t == TERRAIN_MOUNTAIN || t == TERRAIN_FOREST;
}

bool IsFordOrStream(u16 t) { return t == TERRAIN_RIVER_FORD || t == TERRAIN_STREAM; }

// Leaders with the inspiring ability on the six hexes around the record's unit lend it
// their level.
void AddNearbyLeaders(Combatant& c) {
    const EquipmentRecord* e = c.equipment;
    // Only neighbours in the same medium as the record's own equipment are looked up.
    const u8 medium = EquipMedium(e);
    for (u8 dir : kHexDirections) {
        u16 x = c.unit.x, y = c.unit.y;
        if (!HexNeighbour(dir, &x, &y)) continue;
        Unit* n = GetStandingUnit(static_cast<i16>(x), static_cast<i16>(y), medium);
        if (!n || n->state != UNIT_ON_MAP || n->side != c.unit.side) continue;
        if (!HasLeaderAbility(n, LEAD_INSPIRING)) continue;
        // Several leaders add up: neighbours of level 2 and 3 give +5.
        c.defence = static_cast<i16>(c.defence + n->level);
        // A unit that cannot fire stays at 0; a neighbour's leader must not give it a shot.
        if (c.attack != 0) c.attack = static_cast<i16>(c.attack + n->level);
    }
}

}  // namespace

u8 CurrentClass(const Unit* unit) {
    const EquipmentRecord* e = EquipOf(unit);
    return e ? e->eqClass : static_cast<u8>(CLASS_NONE);
}

u8 AttackAgainst(const EquipmentRecord* e, u8 targetType) {
    if (!e) return 0;
    switch (targetType) {
    case 0: return e->softAttack;
    case 1: return e->hardAttack;
    case 2: return e->airAttack;
    case 3: return e->navalAttack;
    default: return 0;
    }
}

bool IsCloseTerrain(u8 terrain) {
    return terrain == TERRAIN_CITY || terrain == TERRAIN_FOREST || terrain == TERRAIN_MOUNTAIN;
}

void AdjustCombatValue(i16* value, u8 /*mode*/, u16 amount) {
    // Zero stands for no attack at all, so a bonus must not lift it. Defence values are added to
    // directly instead, since a defence of 0 may grow.
    if (value && *value != 0) *value = static_cast<i16>(*value + amount);
}

bool IsHexBlocking(u16 x, u16 y, u8 dir, u8 side) {
    u16 nx = x, ny = y;
    // A direction leading off the map blocks nothing.
    if (!HexNeighbour(dir, &nx, &ny)) return false;
    const i16 t = GetHexTerrain(static_cast<i16>(nx), static_cast<i16>(ny));
    if (t == TERRAIN_CITY || t == TERRAIN_FOREST || t == TERRAIN_BOCAGE || t == TERRAIN_MOUNTAIN)
        return true;
    const Unit* u = GetStandingUnit(static_cast<i16>(nx), static_cast<i16>(ny), 0);
    if (!u || u->state != UNIT_ON_MAP || u->player >= kMaxPlayers) return false;
    // Units of the same side do not stand in the way.
    if (!gPlayers[u->player].present || u->side == side) return false;
    const u8 c = CurrentClass(u);
    // Enemy aircraft do not block ground fire; the classes from fighter to air transport are left
    // out.
    return c < CLASS_FIGHTER || c > CLASS_AIRTRANS;
}

// Only the hexes next to the firing unit are examined, which is enough for its one use, fire at a
// range of 2.
bool IsLineOfFireOpen(u16 x1, u16 y1, u16 x2, u16 y2, u8 side) {
    const u8 dir = HexDirection(static_cast<i16>(x1), static_cast<i16>(y1), static_cast<i16>(x2),
                                static_cast<i16>(y2));
    // Read after HexDirection so that it belongs to this pair of hexes. A zero mask leaves one
    // path to test. Otherwise one free path is enough: with bits 1 and 2 set and only direction 1
    // blocked, the line is open.
    const u8 mask = gDirectionMask;
    if (mask == 0) return !IsHexBlocking(x1, y1, dir, side);
    for (u8 d = 0; d < 8; ++d)
        if ((mask & (1u << d)) && !IsHexBlocking(x1, y1, d, side)) return true;
    return false;
}

// Asks whether a may fire at b, both for the unit that opens fire and for the one that answers.
// Several rules bind only the opener, so passing the wrong role changes the result. True does not
// promise an attack above 0, because of the ships in port below.
bool CanAttack(Unit* a, Unit* b, u16 range, i8 aIsAttacker, i8 surprised, i8 close) {
    if (!a || !b) return false;
    const EquipmentRecord* ea = EquipOf(a);
    const EquipmentRecord* eb = EquipOf(b);
    if (!ea || !eb) return false;
    const u8 ca = ea->eqClass, cb = eb->eqClass;
    // 1-3: sides, ammunition, one attack a turn.
    if (a->side == b->side) return false;
    // Applies to answering fire too: a unit without ammunition cannot shoot back.
    if (gSupplyRules && a->ammo == 0) return false;
    // A unit that has used its attack may still answer.
    if (aIsAttacker && (a->flags & UNIT_ATTACKED)) return false;
    // Some leaders cannot be surprised.
    if (surprised && aIsAttacker &&
        (HasLeaderAbility(b, LEAD_ALERT) || HasLeaderAbility(b, LEAD_WATCHFUL)))
        return false;
    // Guns that moved stay silent.
    if (aIsAttacker && (ca == CLASS_ARTILLERY || ca == CLASS_AIR_DEFENSE) &&
        (a->flags & UNIT_MOVED) && !surprised && !HasLeaderAbility(a, LEAD_ARTILLERY_ON_MOVE))
        return false;
    // 6-7: reach.
    if (close) range = 1;
    // Aircraft reach ground targets only from the target's own hex, at range 0; against other
    // targets the unit's range counts.
    const u16 reach = IsAirClass(ca) && cb <= CLASS_AIR_DEFENSE ? 0 : GetUnitRange(a);
    if (range > reach) return false;
    // Ground fire two hexes away needs a clear line.
    if (range == 2 && ca <= CLASS_TRUCK && aIsAttacker && !IsLineOfFireOpen(a->x, a->y, b->x, b->y, a->side))
        return false;
    // Aircraft in rain and snow.
    if (gWeatherRules && (gWeather == 2 || gWeather == 3) && (IsAirClass(ca) || IsAirClass(cb)) &&
        !HasLeaderAbility(a, LEAD_ALL_WEATHER))
        return false;
    // Equipment that may not open fire on a target type.
    if (aIsAttacker && !surprised) {
        // Indexed by target type in the same order as AttackAgainst: soft, hard, air. Naval
        // targets, type 3, have no such flag, hence the bound in the test below. The flags
        // restrict opening fire, not answering it.
        static constexpr u32 kForbidden[3] = {EQUIP_NO_SOFT_ATTACK, EQUIP_NO_HARD_ATTACK,
                                              EQUIP_NO_AIR_ATTACK};
        if (eb->targetType < 3 && (ea->flags & kForbidden[eb->targetType])) return false;
    }
    // Without an attack value only ships in port can be attacked, by land troops.
    if (AttackAgainst(ea, eb->targetType) == 0) {
        // Lets land troops through with an attack of 0, because CheckShipInPortAttack settles that
        // attack without an exchange of fire.
        const bool shipInPort = IsNavalClass(cb) && GetHexTerrain(static_cast<i16>(b->x), static_cast<i16>(b->y)) == TERRAIN_PORT;
        if (!aIsAttacker || !shipInPort || ca > CLASS_ANTITANK) return false;
    }
    // By the target's class.
    if (cb == CLASS_FORT) {
        // A fort with a gun range above 1 cannot be answered when it attacks.
        if (!aIsAttacker && eb->gunRange > 1) return false;
    } else if (cb == CLASS_ARTILLERY || cb == CLASS_AIR_DEFENSE) {
        // Units shelled by artillery or air defence do not shoot back, except in a surprise.
        if (!aIsAttacker && !surprised) return false;
    } else if (IsAirClass(cb)) {
        // Flak exists to fire at aircraft, so it joins the classes that may.
        if ((aIsAttacker || cb == CLASS_LVL_BOMBER) && ca != CLASS_FLAK && ca != CLASS_AIR_DEFENSE &&
            ca != CLASS_FIGHTER && ca != CLASS_TAC_BOMBER)
            return false;
    } else if (cb == CLASS_SUB) {
        // Outside a port only tactical bombers and destroyers can engage a submarine; inside one
        // the class of the firing unit does not matter here.
        if (GetHexTerrain(static_cast<i16>(b->x), static_cast<i16>(b->y)) != TERRAIN_PORT &&
            ca != CLASS_TAC_BOMBER && ca != CLASS_DESTROYER)
            return false;
    }
    return true;
}

bool EntrenchmentApplies(Unit* unit, Unit* enemy, u16 terrain) {
    // Tested first so that it overrides engineers and both enemy leader abilities below.
    if (HasLeaderAbility(unit, LEAD_DUG_IN)) return true;
    const EquipmentRecord* e = EquipOf(enemy);
    if (e && (e->flags & EQUIP_ENGINEER)) return false;
    if (HasLeaderAbility(enemy, LEAD_ASSAULT)) return false;
    // Works only in cities and ports; elsewhere the entrenchment still counts.
    if (HasLeaderAbility(enemy, LEAD_STREET_FIGHTER) &&
        (terrain == TERRAIN_CITY || terrain == TERRAIN_PORT))
        return false;
    return true;
}

// The unit in slotA opens fire and the one in slotB answers, which decides who gets which bonus.
// When false is returned, neither record has been changed.
bool ComputeCombatValues(u8 slotA, u8 slotB, u16 range, u8 surprised, u8 close) {
    Combatant* pa = GetCombatant(slotA);
    Combatant* pb = GetCombatant(slotB);
    if (!pa || !pb || !pa->equipment || !pb->equipment) return false;
    Combatant& A = *pa;
    Combatant& B = *pb;
    const EquipmentRecord* ea = A.equipment;
    const EquipmentRecord* eb = B.equipment;
    Unit* ua = &A.unit;
    Unit* ub = &B.unit;
    const u8 ca = ea->eqClass, cb = eb->eqClass;

    // The hexes; aircraft fight above the terrain.
    const u16 terrainA = A.kind == KIND_AIR ? 0 : static_cast<u16>(GetHexTerrain(static_cast<i16>(ua->x), static_cast<i16>(ua->y)));
    const u16 terrainB = B.kind == KIND_AIR ? 0 : static_cast<u16>(GetHexTerrain(static_cast<i16>(ub->x), static_cast<i16>(ub->y)));
    const bool roadA = A.kind != KIND_AIR && HasRoad(static_cast<i16>(ua->x), static_cast<i16>(ua->y));
    const bool roadB = B.kind != KIND_AIR && HasRoad(static_cast<i16>(ub->x), static_cast<i16>(ub->y));

    // 2-4: the attack values. In a surprise the ambusher's values count even when the unit
    // that ran into it cannot shoot back.
    i16 attA = 0, attB = 0;
    if (CanAttack(ua, ub, range, FIRE_OPENS, static_cast<i8>(surprised), static_cast<i8>(close))) {
        // The base comes from the target's type, then bonuses are added: attack 8 at level 3 in
        // close combat against tanks gives 8 + 3 + 4 = 15. Should the base be 0, all of them are
        // skipped.
        attA = AttackAgainst(ea, eb->targetType);
        AdjustCombatValue(&attA, 0, ua->level);
        if (HasLeaderAbility(ua, LEAD_AGGRESSIVE)) AdjustCombatValue(&attA, 0, 2);
        if (close && cb != CLASS_INFANTRY) AdjustCombatValue(&attA, 0, 4);
    }
    if (CanAttack(ub, ua, range, FIRE_ANSWERS, static_cast<i8>(surprised), static_cast<i8>(close))) {
        attB = AttackAgainst(eb, ea->targetType);
        // The halving comes before the level is added, so a base of 9 at level 2 becomes 4 + 2 =
        // 6, not 11 / 2 = 5.
        if (A.kind == KIND_NAVAL && B.kind == KIND_NAVAL && (ub->flags & UNIT_FIRED_OUT_OF_TURN))
            attB = static_cast<i16>(attB / 2);
        AdjustCombatValue(&attB, 0, ub->level);
        if (HasLeaderAbility(ub, LEAD_AGGRESSIVE)) AdjustCombatValue(&attB, 0, 2);
        if (close && ca != CLASS_INFANTRY) AdjustCombatValue(&attB, 0, 4);
    } else if (surprised) {
        // In a surprise B is the ambusher, and without its fire there is no ambush to work out.
        return false;
    }
    if (attA == 0 && attB == 0) return false;

    // A's defence by the class of the fire it meets.
    u8 indexA = 0;
    if (cb == CLASS_INFANTRY) {
        // Infantry tests close defence when it springs a surprise, or in close combat in a city,
        // forest or mountains on B's hex.
        if (surprised || (close && IsCloseFightTerrain(terrainB))) indexA = 2;
    } else if (cb == CLASS_AIR_DEFENSE) {
        if (slotA == COMBAT_SUPPORT) AdjustCombatValue(&attA, 0, 3);
        else if (slotB == COMBAT_DEFENDER && A.kind == KIND_AIR) AdjustCombatValue(&attB, 0, 3);
    } else if (cb >= CLASS_FIGHTER && cb <= CLASS_LVL_BOMBER) {
        // Fire from fighters and bombers is met with the air defence value; B's side below follows
        // the same rule.
        indexA = 1;
    } else if (cb == CLASS_SUB) {
        indexA = 2;
    }
    i16 defA = static_cast<i16>(DefenceAt(ea, indexA) + ua->level);
    if (HasLeaderAbility(ua, LEAD_STEADY)) defA = static_cast<i16>(defA + 2);

    // B's defence by A's class.
    u8 indexB = 0;
    if (ca == CLASS_INFANTRY) {
        // Forts always meet infantry with their close defence, whatever the range or terrain.
        if (cb == CLASS_FORT || (close && !surprised && IsCloseFightTerrain(terrainB))) indexB = 2;
    } else if (ca >= CLASS_FIGHTER && ca <= CLASS_LVL_BOMBER) {
        indexB = 1;
    } else if (ca == CLASS_SUB) {
        indexB = 2;
    }
    i16 defB = static_cast<i16>(DefenceAt(eb, indexB) + ub->level);
    if (HasLeaderAbility(ub, LEAD_STEADY)) defB = static_cast<i16>(defB + 2);
    // Tied to the defender's record, so a unit being shot at by supporting fire in the attacker's
    // record gets nothing from it.
    if (slotB == COMBAT_DEFENDER && HasLeaderAbility(ub, LEAD_STAUNCH_DEFENCE)) defB = static_cast<i16>(defB + 4);

    // Fighting out of a ford or a stream.
    if (IsFordOrStream(terrainB) && !roadB) {
        // The bonus goes to the opponent of the unit in the water: B stands in the ford, so A
        // gains. A road across the hex cancels it.
        AdjustCombatValue(&attA, 0, 4);
        defA = static_cast<i16>(defA + 4);
    }
    if (IsFordOrStream(terrainA) && !roadA) {
        AdjustCombatValue(&attB, 0, 4);
        defB = static_cast<i16>(defB + 4);
    }
    // Surprise.
    if (surprised) {
        // Favours B, the ambusher, in both attack and defence.
        AdjustCombatValue(&attB, 0, 4);
        defB = static_cast<i16>(defB + 4);
    }
    // Ships against land troops.
    if (A.kind == KIND_NAVAL && B.kind == KIND_GROUND && cb != CLASS_FORT) defA = static_cast<i16>(defA + 8);
    // Ships are hard to hit for land troops, but forts are exempt and face the plain defence.
    if (B.kind == KIND_NAVAL && A.kind == KIND_GROUND && ca != CLASS_FORT) defB = static_cast<i16>(defB + 8);
    // Weather.
    if (!close && gWeatherRules && (gWeather == 2 || gWeather == 3)) {
        // Both defences rise alike, so bad weather makes fire less effective for both sides. Close
        // combat is not affected.
        defA = static_cast<i16>(defA + 3);
        defB = static_cast<i16>(defB + 3);
    }
    // Infantry against antitank guns.
    if (ca == CLASS_INFANTRY && cb == CLASS_ANTITANK && !HasLeaderAbility(ub, LEAD_ANTITANK_SKILL))
        defA = static_cast<i16>(defA + 2);
    if (cb == CLASS_INFANTRY && ca == CLASS_ANTITANK && !HasLeaderAbility(ua, LEAD_ANTITANK_SKILL))
        defB = static_cast<i16>(defB + 2);
    // Artillery.
    if (ca == CLASS_ARTILLERY && surprised) defB = static_cast<i16>(defB + 3);
    if (cb == CLASS_ARTILLERY) defA = static_cast<i16>(defA + 3);
    // Entrenchment.
    if (EntrenchmentApplies(ub, ua, terrainB)) defB = static_cast<i16>(defB + ub->entrenchment);
    // A keeps its own entrenchment only if it has not moved and fires from a distance; closing in
    // or being surprised forfeits it.
    if (!surprised && !close && !(ua->flags & UNIT_MOVED) && EntrenchmentApplies(ua, ub, terrainA))
        defA = static_cast<i16>(defA + ua->entrenchment);
    // Ground fire at ground targets.
    if (ca >= CLASS_INFANTRY && ca <= CLASS_TRUCK && B.kind == KIND_GROUND && !close) {
        // Comes on top of the general rule above: entrenchment 3 gives 6 where both apply.
        if (cb == CLASS_INFANTRY && IsCloseTerrain(static_cast<u8>(terrainB)))
            defB = static_cast<i16>(defB + ub->entrenchment);
        i16 rangeB = eb->rangeDefenceBonus;
        // The full bonus needs fire from exactly A's maximum range, and at least 2 hexes.
        // Otherwise it is halved, rounding down: 5 becomes 2.
        if (!(GetUnitRange(ua) == range && range >= 2)) rangeB = static_cast<i16>(rangeB / 2);
        defB = static_cast<i16>(defB + rangeB);
        i16 rangeA = ea->rangeDefenceBonus;
        if (ca == CLASS_ANTITANK && !HasLeaderAbility(ua, LEAD_ANTITANK_SKILL) && (ua->flags & UNIT_MOVED))
            rangeA = 0;
        // Judged by B's range, since B's answer is what A must withstand. Unlike B's bonus, there
        // is no minimum of 2 hexes.
        defA = static_cast<i16>(defA + (GetUnitRange(ub) == range ? rangeA : rangeA / 2));
    }
    // Leaders.
    if (A.kind == KIND_AIR && B.kind == KIND_GROUND && HasLeaderAbility(ua, LEAD_GROUND_STRIKE))
        AdjustCombatValue(&attA, 0, 4);
    if (HasLeaderAbility(ua, LEAD_AGGRESSIVE)) {
        AdjustCombatValue(&attA, 0, 2);
        defA = static_cast<i16>(defA + 2);
    }
    if (HasLeaderAbility(ub, LEAD_STEADY)) {
        AdjustCombatValue(&attB, 0, 2);
        defB = static_cast<i16>(defB + 2);
    }
    // The values found go into both records.
    A.attack = attA;
    A.defence = defA;
    B.attack = attB;
    B.defence = defB;
    // Every earlier attack this turn wears the defender down against ordinary attackers.
    if (slotA == COMBAT_ATTACKER && ca != CLASS_FORT && ca != CLASS_ARTILLERY &&
        ca != CLASS_TAC_BOMBER && !IsNavalClass(ca)) {
        // Two points for each earlier attack, with 0 as the floor: defence 9 after three attacks
        // is 3, and after five it is 0.
        const i32 d = B.defence - 2 * static_cast<i32>(ub->attacksReceived);
        B.defence = static_cast<i16>(d < 0 ? 0 : d);
    }
    // Leaders standing beside lend their level to both sides, except to a supporting unit.
    if (slotA != COMBAT_SUPPORT) AddNearbyLeaders(A);
    // Added after the wear, so a leader's help is not lost in the floor: defence 5 after four
    // attacks is 0, and a level 2 neighbour lifts it to 2. Adding it first would end at 0.
    AddNearbyLeaders(B);
    return true;
}

namespace {
constexpr u32 kHexCapturedOnce = 0x1000000;  // bit 24: the first capture's prestige is paid
// Bits 8 to 11; one of them is enough to make the hex count as a supply hex.
constexpr u32 kSupplyBits = 0xF00;
// Bits 17 to 22, again tested as a group.
constexpr u32 kVictoryBits = 0x7E0000;

}  // namespace

// Returns false with nothing changed, the undo state included, when the unit cannot hold ground or
// the hex is not an enemy's.
bool CaptureHex(Unit* unit) {
    if (!unit || unit->player >= kMaxPlayers) return false;
    // Units carried by air or sea transports cannot take a hex, nor can any class but the
    // four that hold ground.
    if (unit->carrier != 0 && unit->carrier == unit->current) return false;
    const u8 cls = GetUnitClass(unit);
    if (cls < CLASS_INFANTRY || cls > CLASS_ANTITANK) return false;
    // Must come before the hex arrays are indexed with the unit's position.
    if (!OnMap(unit->x, unit->y)) return false;
    ScenarioHex& hex = gScenario.hexes[unit->y][unit->x];
    // The owner field holds player + 1; a value outside 1..4 names nobody we know.
    const u32 owner = (hex.bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT;
    if (owner < 1 || owner > kMaxPlayers) return false;
    // Hexes of the unit's own side, allies included, keep their owner.
    if (gPlayers[owner - 1].side == unit->side) return false;

    gUndoState.hexCaptured = 1;
    gUndoState.capturedX = unit->x;
    gUndoState.capturedY = unit->y;
    // Cleared here because a hex captured before pays nothing and skips the assignment below.
    gUndoState.prestigeGained = 0;
    static_assert(sizeof gUndoState.capturedHex == sizeof(ScenarioHex));
    // Copied while the old owner and bits are still in place; after the change there would be
    // nothing to restore.
    std::memcpy(gUndoState.capturedHex, &hex, sizeof hex);

    const u16 terrain = gGameMap.hexes[unit->y][unit->x].terrain;
    // The old fields must be cleared before the new ones are merged in: owner value 1 combined
    // with 2 would otherwise read as 3.
    u32 bits = hex.bits & ~(SHEX_OWNER | SHEX_NATION);
    bits |= static_cast<u32>(unit->player + 1) << SHEX_OWNER_SHIFT;
    bits |= unit->nation & SHEX_NATION;
    // Done before the prize is worked out, so the supply test below already sees the new bit.
    if (terrain == TERRAIN_PORT) bits |= SHEX_SUPPLY << unit->player;
    // The bit stays with the hex, so later captures by either side earn no prestige.
    if (!(bits & kHexCapturedOnce)) {
        bits |= kHexCapturedOnce;
        i32 prize = 0;
        if (bits & kSupplyBits) prize += 80;
        if (bits & kVictoryBits) prize += 80;
        if (terrain == TERRAIN_AIRFIELD) prize += 40;
        // A hex with nothing special still pays 40, as a minimum and not as an extra.
        if (prize == 0) prize = 40;
        if (HasLeaderAbility(unit, LEAD_DOUBLE_PRESTIGE)) prize *= 2;
        // The handicap is a percentage: a victory airfield gives 80 + 40 = 120, doubled to 240 by
        // the leader, and 180 at a handicap of 75. The product is formed in 64 bits so it cannot
        // overflow.
        prize = static_cast<i32>(static_cast<int64_t>(prize) * gHandicap[unit->player] / 100);
        if (prize < 0) prize = 0;
        const i32 before = gPrestige[unit->player];
        i32 after = before + prize;
        // Prestige is stored in 16 signed bits, so it stops at 32767 instead of turning negative.
        if (after > 0x7FFF) after = 0x7FFF;
        gPrestige[unit->player] = static_cast<i16>(after);
        // Records what was really added, not the prize: from 32700 a prize of 120 counts as 67, so
        // undoing it returns to the exact old value.
        gUndoState.prestigeGained = static_cast<u16>(after - before);
    }
    // Stored before the markers are drawn, so drawing finds the new owner in the hex.
    hex.bits = bits;
    DrawHexMarkersUnderObjects(static_cast<i16>(unit->x), static_cast<i16>(unit->y));
    return true;
}
