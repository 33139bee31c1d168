/*
 * Resolves one attack between two units, either for real or as a prediction whose result stays in
 * the records. AttackUnit loads both units into gCombatants, and FightCombat then takes those
 * records through support fire, combat values, initiative, the exchange of fire and the retreat.
 * EndRealCombat copies the surviving records back over the units. gState tells the helpers whether
 * they may draw, roll and write back; AttackUnit saves and restores it so that a prediction can
 * run inside a real attack. Real dice follow a seed shared with the other machines, so the order
 * of the rolls is part of the rules.
 */
#include "world/Combat.h"

#include <cstring>

#include "net/Replay.h"
#include "base/Debug.h"
#include "world/Dossier.h"
#include "ui/ScreenActions.h"
#include "ui/Animate.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "world/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/CombatShared.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Random.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Victory.h"

// Working records, indexed by slot (attacker, defender, support). A fight changes the unit copy
// held in the record, and the last prediction's result stays here after AttackUnit returns, which
// is where TryOverrun reads it.
Combatant gCombatants[3];
// Row 0 is for ordinary fire, row 1 for suppressive fire as judged by IsSuppressiveFire. Every
// number lies between 2 and 19, which lets a natural 1 always miss and a natural 20 always kill.
const CombatThresholds gCombatThresholds[2] = {{11, 15}, {11, 19}};
// Raised by TryOverrun for the length of its prediction and lowered straight after, so the real
// fight that may follow runs with 0.
u8 gOverrun = 0;
// Set when a prediction meets a defender with any entrenchment; AttackUnit clears it before the
// records are set up.
u8 gPredictedEntrenched = 0;

namespace {

// Interface texts of a combat.
enum : i16 {
    TEXT_CLOSE_COMBAT = 199,
    TEXT_ATTACKS = 200,
    TEXT_BOMBS_OWN_HEX = 201,
    TEXT_CANNOT_FIRE = 206,
    TEXT_SURRENDERS = 207,
    TEXT_RUGGED_DEFENCE = 212,
    TEXT_SUPPRESSED = 213,
    TEXT_KILLED = 214,
    TEXT_OVERRUN = 306,
    TEXT_SURPRISE_GROUND = 413,
    TEXT_SURPRISE_AIR = 414,
    TEXT_SURPRISE_NAVAL = 415,
};

constexpr u8 kNameColour = 227;
constexpr u8 kShadowColour = 15;

// The combat being fought. A prediction inside a real combat (the overrun check) saves and
// restores it.
struct CombatState {
    bool predicting = false;
    bool shown = false;
    // The real units behind the records. A null entry means nothing is written back or destroyed
    // for that slot.
    Unit* source[3] = {nullptr, nullptr, nullptr};
    // Set once a slot's unit has been destroyed, so that the copy-back does not bring it back to
    // life and a second destroy does nothing.
    bool destroyed[3] = {false, false, false};
};
CombatState gState;

i32 Max(i32 a, i32 b) { return a > b ? a : b; }
i32 Min(i32 a, i32 b) { return a < b ? a : b; }

// Id 0 stands for an empty equipment slot and costs nothing, as does an id without a record.
u16 CostOf(u16 id) {
    const EquipmentRecord* e = id != 0 ? GetEquipment(id) : nullptr;
    return e ? e->cost : 0;
}

u16 HexTerrainOf(const Unit& u) {
    return static_cast<u16>(GetHexTerrain(static_cast<i16>(u.x), static_cast<i16>(u.y)));
}

const char* InterfaceText(i16 id) {
    const char* s = GetString(STR_GUI, id);
    return s ? s : "";
}

u8 ClampU8(i32 v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

// ---- State shared with the rule files ----

bool CombatPredicting() { return gState.predicting; }
bool CombatShown() { return gState.shown && !gState.predicting; }
Unit* CombatantSource(u8 slot) { return slot < 3 ? gState.source[slot] : nullptr; }

// Replaces the whole real unit with the record's copy. Anything changed on the real unit during
// the fight is lost here unless the record took it over too, as ResolveRetreat does for position,
// fuel and entrenchment.
void CopyBackCombatant(u8 slot) {
    if (slot > 2 || gState.predicting || gState.destroyed[slot] || !gState.source[slot]) return;
    Unit* u = gState.source[slot];
    if (u->state != UNIT_ON_MAP) return;
    *u = gCombatants[slot].unit;
}

// The destroyed flag goes up before DestroyUnit is called, so the slot already counts as gone if
// anything below it comes back here. In a prediction the call does nothing.
void DestroyCombatantUnit(u8 slot) {
    if (slot > 2 || gState.predicting || gState.destroyed[slot] || !gState.source[slot]) return;
    gState.destroyed[slot] = true;
    gCombatants[slot].unit.state = UNIT_FREE;
    DestroyUnit(gState.source[slot], 1);
}

// A prediction must not draw from the generator: TryOverrun predicts after the attack's seed has
// been set, and a die used there would shift the real rolls that follow.
u32 CombatDie(i32 sides) {
    if (gState.predicting) {
        DebugLog("combat die asked for in a prediction \n");
        return 1;
    }
    return RollDice(1, sides);
}

// The text goes in as an argument of "%s", so a percent sign in a unit name is not read as a
// format.
void CombatText(i16 textSlot, const char* text) {
    if (CombatShown()) DrawTextSlot(textSlot, kShadowColour, kNameColour, "%s", text ? text : "");
}

void CombatInterfaceText(i16 textSlot, i16 textId) { CombatText(textSlot, InterfaceText(textId)); }

void CombatClearText(i16 textSlot) {
    if (CombatShown()) ClearTextSlot(textSlot);
}

void CombatPause(i32 seconds) {
    if (CombatShown()) PauseSeconds(seconds, true);
}

// ---- Records ----

Combatant* GetCombatant(u8 n) { return n > 2 ? nullptr : &gCombatants[n]; }

// Adds the costs of up to three pieces of equipment; the sum is cut to 16 bits. A null unit costs
// 0.
u16 SumUnitEquipCost(const Unit* unit) {
    if (!unit) return 0;
    return static_cast<u16>(CostOf(unit->base) + CostOf(unit->organic) + CostOf(unit->carrier));
}

// Compares the defender with the attacker's record, so the attacker must be set up first.
// KIND_SELF is tested before the class, so a unit attacking its own hex is not taken for a ground,
// air or naval target.
u8 CombatantKind(u8 slot) {
    const Combatant* c = GetCombatant(slot);
    if (!c || !c->equipment) return KIND_EMPTY;
    if (slot == COMBAT_DEFENDER && IsSameUnit(&c->unit, &gCombatants[COMBAT_ATTACKER].unit))
        return KIND_SELF;
    const u8 cls = c->equipment->eqClass;
    if (IsNavalClass(cls)) return KIND_NAVAL;
    return cls < CLASS_FIGHTER ? KIND_GROUND : KIND_AIR;
}

// Fills a slot from a real unit without changing that unit. It returns false, leaving the slot as
// it was, for a null unit, a bad slot, a unit not yet on the map or one without equipment.
bool SetupCombatant(u8 slot, Unit* unit, u8 halve) {
    if (!unit || slot > 2 || unit->state < UNIT_ON_MAP) return false;
    EquipmentRecord* e = UnitEquipment(unit);
    if (!e) return false;
    Combatant& c = gCombatants[slot];
    std::memset(&c, 0, sizeof c);
    c.unit = *unit;
    c.equipment = e;
    // The worth grows by half the equipment cost per level: a cost of 300 gives 150 at level 0,
    // 300 at level 1 and 450 at level 2.
    c.value = static_cast<u16>(static_cast<u32>(SumUnitEquipCost(unit)) * (unit->level + 1) / 2);
    c.strength = unit->strength;
    // CombatantKind reads the record's unit and equipment, so both must be filled in before this
    // call.
    c.kind = CombatantKind(slot);
    // online is the number of strength points able to fire, and later the number of dice. Strength
    // 10 with suppression 3 gives 7; without fuel under the supply rules that becomes 3, and a
    // halved support unit drops to 1.
    i32 online = unit->strength - unit->suppression;
    if (online < 0) online = 0;
    if (gSupplyRules && unit->fuel == 0 && e->maxFuel != 0) online /= 2;
    if (halve && slot == COMBAT_SUPPORT) online /= 2;
    c.online = static_cast<u8>(online);
    gState.source[slot] = unit;
    gState.destroyed[slot] = false;
    return true;
}

// ---- Dice and losses ----

namespace {
// True picks the second row of gCombatThresholds. Warships count as suppressive only against
// targets that are not naval.
bool IsSuppressiveFire(const Combatant& a, const Combatant& b) {
    const u8 cls = a.equipment ? a.equipment->eqClass : 0;
    if (cls == CLASS_FORT || cls == CLASS_ARTILLERY || cls == CLASS_LVL_BOMBER) return true;
    return IsNavalClass(cls) && b.kind != KIND_NAVAL;
}

// Kills and suppression hits of n dice: a natural 1 never hits, a natural 20 always kills.
void RollRealDice(i32 n, i32 d, const CombatThresholds& t, i32* kills, i32* suppression) {
    for (i32 i = 0; i < n; ++i) {
        i32 r = static_cast<i32>(CombatDie(20));
        // The modifier is kept off a natural 1 and a natural 20, so no difference in values,
        // however large, can turn the one into a hit or the other into a miss.
        if (r != 1 && r != 20) r += d;
        if (r >= t.kill) {
            ++*kills;
            // Suppression is counted in halves here, and RollCombatDice halves the total: a die
            // that only suppresses is worth one full point, a kill half a point.
            ++*suppression;
        } else if (r >= t.suppress) {
            *suppression += 2;
        }
    }
}

// The expected result of n dice: the faces that kill and those that only suppress, each
// face worth five percent.
void ExpectedDice(i32 n, i32 d, const CombatThresholds& t, i32* kills, i32* suppression) {
    // k counts the killing faces and w those that only suppress. With thresholds kill 15 and
    // suppress 11 and d = 0, k is 6 and w is 4; ten dice then give (300 + 50) / 100 = 3 kills and
    // 225 / 50 + 3 = 7 suppression halves.
    i32 k = 21 - t.kill + d;
    i32 w = t.kill - t.suppress;
    // The natural 20 still kills when the modifier is very low, and the face it takes comes off w.
    // With k = -2 and w = 4, this leaves k = 1 and w = 1.
    if (k < 1) {
        w = w + k - 1;
        k = 1;
    }
    // Kills and suppression together may cover 19 faces at most, since a natural 1 misses. With k
    // = 17 and w = 4, w shrinks to 2.
    if (k > 19 - w) w = w - (k - (19 - w));
    if (k > 19) k = 19;
    if (w < 0) w = 0;
    *kills = (n * k * 5 + 50) / 100;
    *suppression = (n * w * 5 + 25) / 50 + *kills;
}

}  // namespace

// Returns the map object of the firing unit when both units stand on one hex, as an aircraft over
// its target does, and -1 when they do not or the object index is out of range.
i16 HiddenWhileFiring(const Unit* firing, const Unit* target) {
    if (!firing || !target || firing->x != target->x || firing->y != target->y) return -1;
    return firing->object >= 0 && firing->object < kMaxMapObjects ? firing->object : -1;
}

namespace {
void ShowFiring(u8 firing, u8 target) {
    if (!CombatShown()) return;
    Unit* a = gState.source[firing];
    Unit* b = gState.source[target];
    if (!a || !b) return;
    MapObject* hidden = nullptr;
    u16 hiddenFlags = 0;
    if (const i16 object = HiddenWhileFiring(a, b); object >= 0) {
        hidden = &gMapObjects[object];
        hiddenFlags = hidden->flags;
        hidden->flags |= OBJ_HIDDEN;
    }
    FaceTarget(a, b);
    AnimateFiring(a->object);
    // Puts back the whole saved flags word, so an object that was hidden before the shot stays
    // hidden.
    if (hidden) hidden->flags = hiddenFlags;
}
}  // namespace

// Rolls one side's fire and adds the hits to the target's losses and suppression; strength and
// online stay untouched until ApplyCombatLosses. That lets both sides roll at full strength when
// they fire together. Returns false when the firing side has no attack value or nobody online.
bool RollCombatDice(u8 firing, u8 target, u8 predict) {
    Combatant* pa = GetCombatant(firing);
    Combatant* pb = GetCombatant(target);
    if (!pa || !pb || !pa->equipment) return false;
    Combatant& A = *pa;
    Combatant& B = *pb;
    if (A.attack == 0 || A.online == 0) return false;
    const CombatThresholds& t = gCombatThresholds[IsSuppressiveFire(A, B) ? 1 : 0];
    i32 d = A.attack - B.defence;
    // An advantage above 4 counts only two fifths: a difference of 9 becomes 10 / 5 + 4 = 6, and
    // 14 becomes 8. Leader abilities are added afterwards and so count in full.
    if (d > 4) d = (2 * d - 8) / 5 + 4;
    if (HasLeaderAbility(&B.unit, LEAD_HARD_TO_HIT)) d -= 2;
    if (HasLeaderAbility(&A.unit, LEAD_SHARPSHOOTER)) d += 2;
    DebugLog("Rolling Dice for a %s (numOnline = %d) (attackValue = %d) vs \na %s (numOnline = %d)(attackValue = %d)\n",
             GetUnitEquipName(&A.unit) ? GetUnitEquipName(&A.unit) : "", A.online, A.attack,
             GetUnitEquipName(&B.unit) ? GetUnitEquipName(&B.unit) : "", B.online, B.attack);
    i32 kills = 0, suppression = 0;
    if (predict) {
        ExpectedDice(A.online, d, t, &kills, &suppression);
    } else {
        ShowFiring(firing, target);
        RollRealDice(A.online, d, t, &kills, &suppression);
    }
    // Kills are cut to the strength the target has left, so overkill earns no experience. The
    // dossier is updated only by the volley that finishes the target, not by one on a target
    // already wiped out.
    if (B.losses + kills >= B.strength) {
        kills = Max(B.strength - B.losses, 0);
        if (!predict && B.losses < B.strength) UpdateDossier(&A.unit, &B.unit);
    }
    B.losses = ClampU8(B.losses + kills);
    B.suppression = ClampU8(B.suppression + suppression / 2);
    if (!predict && kills > 0) {
        i32 e = 0;
        // e rewards the risk of return fire, scaled by how many of the target's points are online.
        // A support unit gets none of it.
        if (B.attack != 0 && firing != COMBAT_SUPPORT)
            e = Max(1, B.attack + 6 - A.defence) * B.online / 10;
        // Points per kill, from 1 to 15. Target defence 8 against attack 10 gives 4; target attack
        // 9 against defence 7 with 10 online adds 8. That makes 12, so 3 kills earn 36 points, and
        // the target learns 6 from them.
        const i32 x = Min(Max(1, B.defence + 6 - A.attack) + e, 15);
        AddExperience(static_cast<u16>(kills * x), &A.unit);
        AddExperience(static_cast<u16>(kills * 2), &B.unit);
    }
    return true;
}

void ShowCombatLossText(u8 slot) {
    const Combatant* c = GetCombatant(slot);
    if (!c || !CombatShown()) return;
    DrawTextSlot(slot == COMBAT_DEFENDER ? 3 : 1, kShadowColour, kNameColour, "%s=%d, %s=%d",
                 InterfaceText(TEXT_KILLED), c->losses, InterfaceText(TEXT_SUPPRESSED),
                 c->suppression);
}

// Settles the losses and suppression gathered by RollCombatDice, then clears both so that a later
// volley does not count them again. A prediction lowers the record in the same way but draws
// nothing and destroys nobody.
void ApplyCombatLosses(u8 slot, u8 predict, u8 keepSuppression) {
    Combatant* pc = GetCombatant(slot);
    if (!pc) return;
    Combatant& c = *pc;
    const i32 strength = c.unit.strength;
    // Losses and suppression together may not exceed the strength, and losses go first: strength
    // 10 with 6 losses and 7 suppression keeps 6 and 4; with 12 losses it becomes 10 and 0.
    if (strength < c.suppression + c.losses) {
        if (strength < c.losses) {
            c.losses = static_cast<u8>(strength);
            c.suppression = 0;
        } else {
            c.suppression = static_cast<u8>(strength - c.losses);
        }
    }
    // Suppressed points drop out for the rest of this fight just as dead ones do, which is what
    // weakens the side that fires second.
    c.online = ClampU8(c.online - c.suppression - c.losses);
    c.unit.strength = static_cast<u8>(c.unit.strength - c.losses);
    c.strength = ClampU8(c.strength - c.losses);
    // Without this, suppression ends with the fight. Adding it to the unit copy carries it back to
    // the real defender.
    if (keepSuppression && slot == COMBAT_DEFENDER)
        c.unit.suppression = ClampU8(c.unit.suppression + c.suppression);
    // The text reads the losses from the record, so it must be drawn before they are cleared.
    if (!predict) ShowCombatLossText(slot);
    c.losses = 0;
    c.suppression = 0;
    if (!predict && c.unit.strength == 0) DestroyCombatantUnit(slot);
}

// Also announces the result: when nobody is online, the message replaces the texts of both sides.
// An invalid slot counts as unable to fire.
bool CombatantCannotFire(u8 slot) {
    const Combatant* c = GetCombatant(slot);
    if (!c) return true;
    if (c->online > 0) return false;
    CombatInterfaceText(2, TEXT_CANNOT_FIRE);
    CombatClearText(1);
    CombatClearText(3);
    return true;
}

bool IsCombatantDead(u8 slot) {
    const Combatant* c = GetCombatant(slot);
    return !c || c->strength == 0;
}

void AddExperience(u16 points, Unit* unit) {
    if (!unit || points == 0) return;
    // Experience stops at 65,535 instead of wrapping round, and it goes on growing after level 5.
    unit->experience = static_cast<u16>(Min(unit->experience + points, 0xFFFF));
    // One award can bring several levels: 250 points at level 0 pass 100 and 200 and stop at level
    // 2, since level 3 needs 300.
    while (unit->level < 5 && unit->experience >= 100 * (unit->level + 1)) {
        ++unit->level;
        // The campaign notes the block in which each core unit reached a level.
        if (gCampaignGame && unit->player == 0 && !(unit->flags & UNIT_AUXILIARY) &&
            unit->index < kMaxUnits)
            gCampaignProgress.awards[unit->index][unit->level - 1] = static_cast<u8>(gCampaignIx + 1);
        if (unit->leader == 0) TryPromoteLeader(unit);
    }
}

void MarkAttackerFired(u8 predict) {
    if (predict) return;
    Unit& u = gCombatants[COMBAT_ATTACKER].unit;
    // The first shot of a leader who fires twice only sets UNIT_FIRED_ONCE and leaves the right to
    // attack; the second falls through and uses it up.
    if (HasLeaderAbility(&u, LEAD_FIRES_TWICE) && !(u.flags & UNIT_FIRED_ONCE)) {
        u.flags |= UNIT_FIRED_ONCE;
        gUndoAvailable = 0;
        if (Unit* real = gState.source[COMBAT_ATTACKER]) SaveUndoState(real);
        return;
    }
    // Works on the record's flags, which reach the real unit with the copy-back. A unit that had
    // moved before attacking is finished and loses its move as well.
    u.flags |= UNIT_ATTACKED;
    u.flags &= ~UNIT_CAN_ATTACK;
    if (u.flags & UNIT_MOVED) {
        u.flags |= UNIT_ACTED;
        u.flags &= ~UNIT_CAN_MOVE;
    }
}

// ---- Retreat ----

bool FindRetreatHex(Unit* unit, Unit* attacker, u16* x, u16* y) {
    if (!unit || !attacker || !x || !y) return false;
    // Turns away from the line of attack, tried in order: straight on first, straight back towards
    // the attacker last. The two columns mirror each other, so the coin flip in c decides which
    // side is tried first.
    static constexpr u8 kOffsets[8][2] = {{0, 0}, {7, 1}, {1, 7}, {6, 2},
                                          {2, 6}, {3, 5}, {5, 3}, {4, 4}};
    const u32 c = CombatDie(2) - 1;
    const u8 dir = HexDirection(static_cast<i16>(attacker->x), static_cast<i16>(attacker->y),
                                static_cast<i16>(unit->x), static_cast<i16>(unit->y));
    const EquipmentRecord* e = UnitEquipment(unit);
    if (!e) return false;
    // Aircraft fly over ground troops: an air unit needs a hex free of aircraft.
    const u8 medium = EquipMedium(e);
    for (const auto& pair : kOffsets) {
        const u8 d = static_cast<u8>((pair[c & 1] + dir) % 8);
        // The directions count eight, but due east and due west are no hex neighbours here and are
        // skipped.
        if (d == DIR_E || d == DIR_W) continue;
        u16 nx = unit->x, ny = unit->y;
        if (!HexNeighbour(d, &nx, &ny)) continue;
        // The outermost rows and columns are not open to a retreat: on a map 40 wide, x must lie
        // between 1 and 38.
        if (nx == 0 || ny == 0 || nx + 1 >= gGameMap.width || ny + 1 >= gGameMap.height) continue;
        if (GetStandingUnit(static_cast<i16>(nx), static_cast<i16>(ny), medium)) continue;
        if (MoveCost(gGameMap.hexes[ny][nx].terrain, e->moveMode) == kCostImpassable) continue;
        *x = nx;
        *y = ny;
        return true;
    }
    return false;
}

namespace {
// The dossier needs the defender's record before the unit is destroyed. The 2 returned is
// ResolveRetreat's value for a surrender.
u8 Surrender(Combatant& a, u8 defenderSlot) {
    UpdateDossier(&a.unit, &gCombatants[defenderSlot].unit);
    DestroyCombatantUnit(defenderSlot);
    CombatInterfaceText(3, TEXT_SURRENDERS);
    return 2;
}
}  // namespace

// Returns 0 when the defender stays or is dead, 1 when it has moved and 2 when it surrendered. It
// works on real units, so a prediction gets 0.
u8 ResolveRetreat(u8 attackerSlot, u8 defenderSlot, u8 close) {
    Combatant* pa = GetCombatant(attackerSlot);
    Combatant* pb = GetCombatant(defenderSlot);
    if (!pa || !pb || !pb->equipment || gState.predicting) return 0;
    Combatant& A = *pa;
    Combatant& B = *pb;
    if (B.strength == 0) {
        DebugLog("DEFENDER is DEAD \n");
        return 0;
    }
    const u8 attackerBase = GetUnitClass(&A.unit);
    if (attackerBase == CLASS_ARTILLERY || attackerBase == CLASS_FORT ||
        attackerBase == CLASS_TAC_BOMBER || IsNavalClass(attackerBase)) {
        DebugLog("DEFENDER does not retreat \n");
        return 0;
    }
    if (B.online > 0) return 0;
    DebugLog("DEFENDER has 0 ONLINE \n");
    // Troops dug in deeper than their terrain gives by itself hold their ground, except in close
    // combat. WearDefenderCover has already taken its level: with a terrain level of 2, an
    // entrenchment of 4 is now 3 and holds, while 3 is now 2 and does not.
    if (A.kind == KIND_GROUND && B.kind == KIND_GROUND && !close) {
        const u16 t = HexTerrainOf(B.unit);
        if (t < kEntrenchTerrains && B.unit.entrenchment > gTerrainEntrenchment[t]) return 0;
    }
    if (B.kind == KIND_AIR) DebugLog("DEFENDER is an AIR UNIT \n");
    // What cannot move cannot retreat, so it surrenders without a search for a hex.
    if (B.equipment->eqClass == CLASS_FORT || B.equipment->maxMove == 0) return Surrender(A, defenderSlot);
    u16 x = 0, y = 0;
    if (!FindRetreatHex(&B.unit, &A.unit, &x, &y)) {
        DebugLog("NO RETREAT \n");
        return Surrender(A, defenderSlot);
    }
    Unit* real = gState.source[defenderSlot];
    if (!real) return 0;
    RevealHexToSide(static_cast<i16>(x), static_cast<i16>(y), static_cast<u8>(A.unit.side & 1));
    // The move runs on the unit itself; the record then takes what it changed, so that the
    // copy-back at the end of the combat leaves the unit on its retreat hex.
    *real = B.unit;
    // A shown retreat glides to its hex; one not shown only moves.
    if (gState.shown)
        AnimateUnitMove(real, x, y);
    else
        MoveUnitAlongPath(real->player, real->index, x, y, PATH_DIRECT, MOVE_UNANIMATED);
    B.unit.x = real->x;
    B.unit.y = real->y;
    B.unit.fuel = real->fuel;
    B.unit.entrenchment = real->entrenchment;
    B.unit.entrenchPoints = real->entrenchPoints;
    // The retreating unit may capture the hex it lands on, and that alone can decide the game.
    if (CaptureHex(real) && CheckVictory(real->side) != VICTORY_UNDECIDED) GameOver();
    return 1;
}

// ---- The attack ----

bool IsAttackMessageValid(const Unit* attacker, const Unit* defender, u16 range, u8 surprised) {
    if (!attacker || !defender) return false;
    if (attacker->state != UNIT_ON_MAP || defender->state != UNIT_ON_MAP) return false;
    // Player numbers and coordinates from a message later serve as array indexes, so they are
    // checked before anything uses them.
    if (attacker->player >= kMaxPlayers || defender->player >= kMaxPlayers) return false;
    if (attacker->x >= kMapColumns || attacker->y >= kMapRows || defender->x >= kMapColumns ||
        defender->y >= kMapRows)
        return false;
    if (attacker->side == defender->side) return false;
    const i16 d = HexDistance(static_cast<i16>(attacker->x), static_cast<i16>(attacker->y),
                              static_cast<i16>(defender->x), static_cast<i16>(defender->y));
    // The fights that follow a move are sent with range 0, as they are fought.
    return range == d || (surprised && range == 0);
}

namespace {

void LogFighter(const char* who, const Combatant& c) {
    if (!gMultiplayer || !c.equipment) return;
    const EquipmentRecord& e = *c.equipment;
    // Leader numbers start at 1, with 0 for none: leader 1 is entry 0 of the player's row.
    const Leader* l = (c.unit.leader >= 1 && c.unit.leader <= kLeadersPerPlayer && c.unit.player < kMaxPlayers)
                          ? &gLeaders[c.unit.player][c.unit.leader - 1]
                          : nullptr;
    DebugLog("%s = %s[%d][%d] level=%d ent=%d\n  attack[%d][%d][%d][%d] \n  defense[%d][%d][%d] \n  leader power = [%d][%d]\n",
             who, GetUnitEquipName(&c.unit) ? GetUnitEquipName(&c.unit) : "", c.unit.player, c.unit.index,
             c.unit.level, c.unit.entrenchment, e.softAttack, e.hardAttack, e.airAttack, e.navalAttack,
             e.groundDefence, e.airDefence, e.closeDefence, l ? l->classAbility : 0,
             l ? l->specialAbility : 0);
}

// Before the defender answers, an entrenched attacker loses a level of its cover.
void AttackerLosesCover(u8 predict) {
    Combatant& A = gCombatants[COMBAT_ATTACKER];
    const Combatant& B = gCombatants[COMBAT_DEFENDER];
    // The combat values were computed before this, so the lost level does not change the current
    // fight, only later ones.
    if (!predict && A.unit.entrenchment != 0 && B.attack != 0 && B.online != 0) --A.unit.entrenchment;
}

bool Fires(const Combatant& c) { return c.attack != 0 && c.online != 0; }

void Fire(u8 firing, u8 target, u8 predict) {
    const bool fired = Fires(gCombatants[firing]);
    RollCombatDice(firing, target, predict);
    if (fired && !predict) ConsumeAmmo(&gCombatants[firing].unit);
}

// The order decides who suffers losses before rolling. When one side fires first, the other
// answers only if it survives, and with what it has left: 8 online, less 2 killed and 3
// suppressed, answers with 3 dice.
void ExchangeFire(u8 order, u8 predict, u8 keepSuppression) {
    switch (order) {
    case FIRE_ATTACKER_FIRST:
        Fire(COMBAT_ATTACKER, COMBAT_DEFENDER, predict);
        ApplyCombatLosses(COMBAT_DEFENDER, predict, keepSuppression);
        if (!IsCombatantDead(COMBAT_DEFENDER)) {
            AttackerLosesCover(predict);
            Fire(COMBAT_DEFENDER, COMBAT_ATTACKER, predict);
            ApplyCombatLosses(COMBAT_ATTACKER, predict, 0);
        }
        break;
    case FIRE_DEFENDER_FIRST:
        AttackerLosesCover(predict);
        Fire(COMBAT_DEFENDER, COMBAT_ATTACKER, predict);
        ApplyCombatLosses(COMBAT_ATTACKER, predict, 0);
        if (!IsCombatantDead(COMBAT_ATTACKER)) {
            Fire(COMBAT_ATTACKER, COMBAT_DEFENDER, predict);
            ApplyCombatLosses(COMBAT_DEFENDER, predict, keepSuppression);
        }
        break;
    default: {
        // Both fire on their strength before any loss.
        Combatant& A = gCombatants[COMBAT_ATTACKER];
        Combatant& B = gCombatants[COMBAT_DEFENDER];
        if (!predict && Fires(B)) ConsumeAmmo(&B.unit);
        if (!predict && Fires(A)) ConsumeAmmo(&A.unit);
        AttackerLosesCover(predict);
        // Losses are applied only after both rolls, so both sides fire at full strength. The
        // defender rolls first; swapping the two would give each side different dice from the same
        // seed.
        RollCombatDice(COMBAT_DEFENDER, COMBAT_ATTACKER, predict);
        RollCombatDice(COMBAT_ATTACKER, COMBAT_DEFENDER, predict);
        ApplyCombatLosses(COMBAT_ATTACKER, predict, 0);
        ApplyCombatLosses(COMBAT_DEFENDER, predict, keepSuppression);
        break;
    }
    }
}

// A prediction only notes that the defender was entrenched. In a real fight close combat strips
// two levels, down to 0, while other attacks take one level and stop at what the terrain gives.
void WearDefenderCover(u8 close, u8 predict) {
    Combatant& A = gCombatants[COMBAT_ATTACKER];
    Combatant& B = gCombatants[COMBAT_DEFENDER];
    if (predict) {
        if (B.unit.entrenchment != 0) gPredictedEntrenched = 1;
        return;
    }
    if (close) {
        B.unit.entrenchment = static_cast<u8>(B.unit.entrenchment > 2 ? B.unit.entrenchment - 2 : 0);
    } else {
        const u16 t = HexTerrainOf(B.unit);
        const u8 base = t < kEntrenchTerrains ? gTerrainEntrenchment[t] : 0;
        if (B.unit.entrenchment > base) --B.unit.entrenchment;
    }
    B.unit.entrenchPoints = 0;
    // A ship attacked by a ship is marked as having fired out of turn, and FireOnMovingUnit passes
    // over units with that mark.
    if (A.kind == KIND_NAVAL && B.kind == KIND_NAVAL) B.unit.flags |= UNIT_FIRED_OUT_OF_TURN;
    if (B.unit.attacksReceived < 255) ++B.unit.attacksReceived;
}

// The attack proper, from the set-up of the records to the retreat; the caller copies back.
void FightCombat(Unit* attacker, Unit* defender, u16 range, u8 surprised, u8 predict, u8 show, u8 close) {
    Combatant& A = gCombatants[COMBAT_ATTACKER];
    Combatant& B = gCombatants[COMBAT_DEFENDER];
    const u8 attackerClass = A.equipment->eqClass;
    // Bombers and leaders with pinning fire leave suppression on the defender after the combat.
    const u8 keepSuppression = attackerClass == CLASS_TAC_BOMBER || attackerClass == CLASS_LVL_BOMBER ||
                               HasLeaderAbility(&A.unit, LEAD_PINNING_FIRE);
    LogFighter("ATTACKER", A);
    LogFighter("DEFENDER", B);
    // The names of the two sides.
    if (show && !predict) {
        CombatText(1, GetUnitName(attacker));
        if (attackerClass == CLASS_LVL_BOMBER && B.kind == KIND_SELF) {
            CombatInterfaceText(2, TEXT_BOMBS_OWN_HEX);
            CombatText(3, "");
        } else if (attackerClass != CLASS_LVL_BOMBER || B.kind == KIND_AIR) {
            CombatInterfaceText(2, close ? TEXT_CLOSE_COMBAT : TEXT_ATTACKS);
            CombatText(3, GetUnitName(defender));
        }
        CombatPause(1);
        CombatClearText(1);
        CombatClearText(3);
        CombatClearText(2);
    }
    // Each support step can leave the attacker with nobody online. The attack then ends without an
    // exchange of fire but still counts as made, and the losses taken so far stay in the record
    // for the copy-back.
    if (FighterInterceptSupport(COMBAT_ATTACKER, COMBAT_DEFENDER, predict) &&
        CombatantCannotFire(COMBAT_ATTACKER)) {
        MarkAttackerFired(predict);
        return;
    }
    // In this weather, a fight between an aircraft and anything else halves the online points,
    // rounded down: 9 become 4, and a single point becomes 0, which ends the attack.
    if (gWeather == 1 && gWeatherRules && ((A.kind == KIND_AIR) != (B.kind == KIND_AIR))) {
        if (!HasLeaderAbility(&A.unit, LEAD_ALL_WEATHER)) A.online = static_cast<u8>(A.online / 2);
        if (!HasLeaderAbility(&B.unit, LEAD_ALL_WEATHER)) B.online = static_cast<u8>(B.online / 2);
        if (CombatantCannotFire(COMBAT_ATTACKER)) {
            MarkAttackerFired(predict);
            return;
        }
    }
    if (AirDefenseSupportFire(COMBAT_ATTACKER, COMBAT_DEFENDER, predict) &&
        CombatantCannotFire(COMBAT_ATTACKER)) {
        MarkAttackerFired(predict);
        return;
    }
    // A surprised attacker goes on even with nobody online, because the defender still has its
    // shot to fire.
    if (ArtillerySupportFire(COMBAT_ATTACKER, COMBAT_DEFENDER, predict, surprised) && !surprised &&
        CombatantCannotFire(COMBAT_ATTACKER)) {
        MarkAttackerFired(predict);
        return;
    }
    if (CheckShipInPortAttack(COMBAT_ATTACKER, COMBAT_DEFENDER) != 0 ||
        CheckSubmarineEvasion(COMBAT_ATTACKER, COMBAT_DEFENDER, surprised)) {
        MarkAttackerFired(predict);
        return;
    }
    if (!surprised && attackerClass == CLASS_INFANTRY && B.equipment->eqClass == CLASS_INFANTRY) {
        // A rugged defence is treated as a surprise from here on, which puts the defender's fire
        // first. Only this local copy changes; AttackUnit still sees the value it was called with.
        surprised = CheckRuggedDefense(COMBAT_ATTACKER, COMBAT_DEFENDER, 1, predict) ? 1 : 0;
        if (surprised && show && !predict) {
            CombatInterfaceText(2, TEXT_RUGGED_DEFENCE);
            CombatClearText(3);
            CombatClearText(1);
            CombatPause(1);
        }
    }
    // This is only the starting order; ResolveInitiative receives its address and may change it.
    u8 order = surprised ? FIRE_DEFENDER_FIRST : FIRE_TOGETHER;
    // Support fire left values against its own unit in the records: a side that cannot
    // fire in this fight must not keep them.
    A.attack = A.defence = B.attack = B.defence = 0;
    ComputeCombatValues(COMBAT_ATTACKER, COMBAT_DEFENDER, range, surprised, close);
    ResolveInitiative(range, surprised, predict, close, &order);
    BombSupplies(COMBAT_ATTACKER, COMBAT_DEFENDER, surprised, predict);
    MarkAttackerFired(predict);
    // Cover wears off after the combat values are computed, so this fight is valued at the
    // entrenchment the defender began with, while ResolveRetreat sees the lowered level.
    WearDefenderCover(close, predict);
    ExchangeFire(order, predict, keepSuppression);
    if (!predict) {
        CombatPause(1);
        ResolveRetreat(COMBAT_ATTACKER, COMBAT_DEFENDER, close);
    }
}

// An adjacent tank that the prediction shows wiping out its target at no cost rolls over it.
bool TryOverrun(Unit* attacker, Unit* defender, u16 range) {
    const i32 onlineBefore = Max(defender->strength - defender->suppression, 0);
    DebugLog("OVERRUN start \n");
    gOverrun = 1;
    // The nested call predicts, so it cannot come back into TryOverrun. It puts gState back when
    // it returns but leaves its outcome in gCombatants.
    const bool predicted = AttackUnit(attacker, defender, range, ATTACK_PLANNED, COMBAT_PREDICT, COMBAT_UNSEEN, COMBAT_LOCAL);
    gOverrun = 0;
    if (!predicted) return false;
    // Taken by value, because the set-up below overwrites both records.
    const Combatant predictedA = gCombatants[COMBAT_ATTACKER];
    const Combatant predictedB = gCombatants[COMBAT_DEFENDER];
    const i32 lossA = attacker->strength - predictedA.unit.strength;
    // Passes only when both numbers are 0: the tank loses nothing and no defender is left. One
    // lost point on the tank's side, or one surviving defender, leads to the ordinary fight.
    if (lossA + predictedB.unit.strength >= 1) return false;
    if (!SetupCombatant(COMBAT_ATTACKER, attacker, 0) || !SetupCombatant(COMBAT_DEFENDER, defender, 0))
        return false;
    Combatant& A = gCombatants[COMBAT_ATTACKER];
    Combatant& B = gCombatants[COMBAT_DEFENDER];
    // The fresh set-up cleared the combat values; the experience sum below needs the predicted
    // ones.
    A.attack = predictedA.attack;
    A.defence = predictedA.defence;
    B.attack = predictedB.attack;
    B.defence = predictedB.defence;
    CombatClearText(2);
    CombatInterfaceText(1, TEXT_OVERRUN);
    if (CombatShown())
        DrawTextSlot(3, kShadowColour, kNameColour, "%s=%d, %s=%d", InterfaceText(TEXT_KILLED),
                     defender->strength, InterfaceText(TEXT_SUPPRESSED), 0);
    // MarkAttackerFired is not called for an overrun, so the attacker's right to attack stays as
    // it was.
    A.unit.flags |= UNIT_OVERRAN;
    // Counted before the defender is destroyed, while its strength can still be read.
    const i32 kills = Max(defender->strength - predictedB.unit.strength, 0);
    UpdateDossier(&A.unit, &B.unit);
    DestroyCombatantUnit(COMBAT_DEFENDER);
    gUndoAvailable = 0;
    if (kills > 0) {
        i32 e = 0;
        if (B.attack != 0) e = Max(1, B.attack + 6 - A.defence) * onlineBefore / 10;
        const i32 x = Min(Max(1, B.defence + 6 - A.attack) + e, 15);
        AddExperience(static_cast<u16>(kills * x), &A.unit);
    }
    return true;
}

void EndRealCombat() {
    CopyBackCombatant(COMBAT_ATTACKER);
    CopyBackCombatant(COMBAT_DEFENDER);
    // The fight may have changed what the selected unit can reach, so its move range is computed
    // again, provided a unit is selected and still on the map.
    if (gActiveUnit >= 0 && gActiveUnit < kMaxUnits && gActivePlayer >= 0 && gActivePlayer < kMaxPlayers) {
        Unit* selected = &gUnits[gActivePlayer][gActiveUnit];
        if (selected->state == UNIT_ON_MAP) ComputeMoveRange(selected, 255, 255);
    }
    SetAirLayer(gAirLayer != 0);
    InvalidateScreen();
}

}  // namespace

// Fights or predicts one attack. False means no fight took place: a null unit, a refused message,
// a target out of range or a unit that cannot be set up. A true result does not mean that the
// defender was hurt.
bool AttackUnit(Unit* attacker, Unit* defender, u16 range, u8 surprised, u8 predict, u8 show,
                u8 fromMessage) {
    if (!attacker || !defender) return false;
    if (fromMessage && !IsAttackMessageValid(attacker, defender, range, surprised)) {
        DebugLog("attack message refused: the units cannot fight at range %d \n", range);
        return false;
    }
    // The destructor of restore puts the outer combat's state back on every way out, including the
    // early returns.
    const CombatState saved = gState;
    gState = CombatState{};
    gState.predicting = predict != 0;
    gState.shown = show != 0;
    struct Restore {
        const CombatState& s;
        ~Restore() { gState = s; }
    } restore{saved};

    // A real attack takes a fresh seed and tells the other machines.
    if (!predict && !fromMessage) {
        const u32 seed = GetClockSeed();
        // Always from the seed, also when it equals the last one (two attacks within a
        // second): the other machines and replays start this combat from it too, whatever
        // the computer player drew for its own choices in between.
        RestoreRandom(seed, seed);
        MessageAttack(attacker, defender, range, surprised, seed, show);
    }
    if (!predict && gGameMode == MODE_UNIT_PANEL) SetGameMode(MODE_MAP, true);

    // Infantry on trucks jumps off to fight. A prediction fights a dismounted copy.
    Unit dismounted;
    const EquipmentRecord* defenderEquip = UnitEquipment(defender);
    if (!surprised && defenderEquip && defenderEquip->eqClass == CLASS_TRUCK &&
        GetUnitClass(defender) == CLASS_INFANTRY) {
        // The copy is declared at function level because defender points to it until the end of
        // the call. The real unit stays on its truck in a prediction.
        if (predict) {
            dismounted = *defender;
            dismounted.current = dismounted.base;
            defender = &dismounted;
        } else {
            SwitchUnitEquipment(defender, EQUIP_SLOT_BASE, fromMessage ? 0 : 1);
        }
    }
    // 3-4.
    if (!predict) {
        attacker->flags &= ~UNIT_OVERRAN;
        // An overrun needs an adjacent target and no surprise. When it succeeds, the ordinary
        // fight is skipped altogether.
        if (!surprised && GetUnitClass(attacker) == CLASS_TANK && range < 2 &&
            TryOverrun(attacker, defender, range)) {
            EndRealCombat();
            return true;
        }
    }
    // The surprise is announced.
    const EquipmentRecord* de = UnitEquipment(defender);
    if (!predict && surprised && de) {
        const u8 dc = de->eqClass;
        CombatInterfaceText(2, dc < CLASS_FIGHTER ? TEXT_SURPRISE_GROUND
                               : dc <= CLASS_AIRTRANS ? TEXT_SURPRISE_AIR : TEXT_SURPRISE_NAVAL);
        CombatPause(2);
    }
    // 6-7.
    const EquipmentRecord* ae = UnitEquipment(attacker);
    // Close combat takes attacking infantry, and a defender that is a fort or stands on close
    // terrain.
    const u8 close = ae && ae->eqClass == CLASS_INFANTRY && de &&
                     (IsCloseTerrain(static_cast<u8>(HexTerrainOf(*defender))) || de->eqClass == CLASS_FORT);
    gPredictedEntrenched = 0;
    // A unit with range 0 can still fight its neighbour at distance 1, but not at distance 2.
    // Fights that follow a move come with range 0 and pass.
    if (GetUnitRange(attacker) + 1 < range) return false;
    // The attacker goes first: CombatantKind compares the defender with the attacker's record,
    // which would otherwise still hold an earlier fight.
    if (!SetupCombatant(COMBAT_ATTACKER, attacker, 0) || !SetupCombatant(COMBAT_DEFENDER, defender, 0))
        return false;
    if (predict) gState.source[COMBAT_DEFENDER] = nullptr;  // the prediction may fight a copy

    FightCombat(attacker, defender, range, surprised, predict, show, close);

    if (!predict) {
        EndRealCombat();
        // Set after the copy-back, which replaces the whole unit and would wipe out a flag set
        // earlier.
        if (surprised == ATTACK_REACTION && defender->state == UNIT_ON_MAP)
            defender->flags |= UNIT_FIRED_OUT_OF_TURN;
    } else if (show) {
        ShowCombatPrediction(attacker, defender,
                             static_cast<i16>(attacker->strength - gCombatants[COMBAT_ATTACKER].unit.strength),
                             static_cast<i16>(defender->strength - gCombatants[COMBAT_DEFENDER].unit.strength));
    }
    return true;
}

// Lets enemy units whose leader has reaction fire shoot at a ground unit on the move. The mover is
// passed as the surprised attacker and the watcher as defender, so the watcher fires first.
void FireOnMovingUnit(Unit* mover) {
    if (!mover || mover->state != UNIT_ON_MAP) return;
    const EquipmentRecord* me = UnitEquipment(mover);
    if (!me || me->eqClass >= CLASS_FIGHTER) return;
    for (u8 p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present || gPlayers[p].side == mover->side) continue;
        for (Unit& u : gUnits[p]) {
            // An earlier watcher may have destroyed the mover, so its state is checked again
            // before each shot.
            if (mover->state != UNIT_ON_MAP) return;
            if (u.state != UNIT_ON_MAP || (u.flags & UNIT_FIRED_OUT_OF_TURN)) continue;
            if (!HasLeaderAbility(&u, LEAD_REACTION_FIRE)) continue;
            const i16 d = HexDistance(static_cast<i16>(u.x), static_cast<i16>(u.y),
                                      static_cast<i16>(mover->x), static_cast<i16>(mover->y));
            // Asked from the watcher's side and with the real distance, since the fight itself is
            // run with range 0 and would not notice a target too far away.
            if (!CanAttack(&u, mover, static_cast<u16>(d), FIRE_OPENS, ATTACK_SURPRISED, COMBAT_RANGED)) continue;
            FaceEachOther(&u, mover);
            // The combat marks the watcher as having fired out of its turn.
            if (!AttackUnit(mover, &u, 0, ATTACK_REACTION, COMBAT_RESOLVE, COMBAT_SHOWN, COMBAT_LOCAL))
                continue;
            if (gGameMode == MODE_MAP) UpdateMainButtons();
            if (gActiveUnit >= 0 && gActiveUnit < kMaxUnits && gActivePlayer >= 0 && gActivePlayer < kMaxPlayers &&
                gUnits[gActivePlayer][gActiveUnit].state == UNIT_ON_MAP)
                ComputeMoveRange(&gUnits[gActivePlayer][gActiveUnit], 255, 255);
            InvalidateScreen();
        }
    }
}
