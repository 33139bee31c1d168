// The computer's attacks: every attack is predicted first, graded on small scales for both
// sides and made only when the threshold table allows it.
#include "world/Ai.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "world/AiInternal.h"
#include "world/Combat.h"
#include "world/Mount.h"

using namespace ai;

// Least own grade needed to attack, by enemy grade and attack mode.
const u8 gAiAttackThresholds[7][5] = {
    {2, 2, 2, 2, 2}, {3, 3, 2, 3, 3}, {4, 3, 3, 4, 3}, {5, 5, 2, 3, 6},
    {4, 5, 3, 4, 6}, {6, 6, 3, 4, 6}, {6, 6, 4, 4, 6},
};

// Occupant pair a class looks for targets in: 0 surface, 1 air, 2 none.
const u8 gAiTargetMedium[22] = {
    2, 0, 0, 0, 0, 0, 0, 2, 0, 1, 1, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0,
};

// Sweep of the class-order pass in which each base class acts; 5 never.
const u8 gAiMovePassTable[22] = {
    5, 4, 3, 4, 3, 4, 2, 5, 1, 0, 1, 2, 2, 5, 3, 3, 2, 5, 5, 2, 2, 2,
};

namespace {

u16 Wrap(int v) { return static_cast<u16>(v & 0xFFFF); }

u8 OnVictoryBits(const Unit* u) {
    const u8 c = CurrentClass(u);
    if (c == CLASS_ARTILLERY || c == CLASS_AIR_DEFENSE || c >= CLASS_AIRTRANS) return 0;
    return static_cast<u8>((HexBits(u->x, u->y) & SHEX_VICTORY_BITS) >> 17);
}

// A real attack: on the base equipment, shown, not from a message.
void Strike(Unit* attacker, Unit* target) {
    AiSwitchMount(attacker, EQUIP_SLOT_BASE, 1);
    const u16 range = static_cast<u16>(HexDistance(static_cast<i16>(attacker->x),
                                                   static_cast<i16>(attacker->y),
                                                   static_cast<i16>(target->x),
                                                   static_cast<i16>(target->y)));
    AttackUnit(attacker, target, range, ATTACK_PLANNED, COMBAT_RESOLVE, COMBAT_SHOWN, COMBAT_LOCAL);
    // Finished as a player's attack is, and as every machine that applies the attack message
    // finishes it: an overrun lets the tank go on (moved mark off while it has points left),
    // so no pass leaves it otherwise than the other machines and the replay have it.
    if (OnMapState(attacker)) FinishUnitMove(attacker, FINISH_ACTION, FINISH_NO_AMBUSH_CHECK);
}

// After an attack in the passes: strong units press on, weak ones fall back.
void FollowUp(Unit* u, bool pressOn) {
    if (!OnMapState(u)) return;
    if (pressOn) AiMoveToTarget(u);
    else AiAdvanceUnit(u);
}

bool StillTarget(const Unit* t) { return t && OnMapState(t); }

// Whether the move map names a player on the hex (of the map) for the medium; a hex that names
// nobody holds no target.
inline bool NamesSomebody(int x, int y, u8 medium) {
    const MoveLayer& cell = gMoveMap[y][x].layer[0];
    return (medium == 1 ? cell.air.player : cell.surface.player) < kMaxPlayers;
}

// How far a unit on its current equipment looks for targets: bombers only on their own hex.
int SearchRange(const Unit* unit, u8 c) {
    return c == CLASS_TAC_BOMBER || c == CLASS_LVL_BOMBER ? 0 : GetUnitRange(unit);
}

// The hexes a target search from (x, y) looks at on a map of width x height: the range
// around it, a row more above and below, inside the map's outer ring.
inline Rect SearchWindow(int x, int y, int range, int width, int height) {
    return {x - range < 1 ? 1 : x - range, x + range > width - 2 ? width - 2 : x + range,
            y - range - 1 < 1 ? 1 : y - range - 1, y + range + 1 > height - 2 ? height - 2 : y + range + 1};
}

// Whether the search of the unit weighs the occupant: an enemy it may see.
bool MayTarget(const Unit* unit, const Unit* t) {
    return t && t != unit && t->side != unit->side && ((t->flags & UNIT_SPOTTED) || !gFogOfWar);
}

// ---- The hexes that hold a target ----
// AiMoveAndAttack searches for targets from every hex the unit could move to, and from most of
// them nothing is in reach; such a search finds nobody, and with the unit on its base
// equipment it changes nothing either. So the hexes whose occupant a search would weigh are
// marked once, a column a word, over every window the searches look at, and a search is made
// only from a hex whose window holds a mark (or, for a fighter, whose own hex holds a target
// on the ground, which it looks at there instead).
//
// Invalidation: the marks are made for one unit and its pair after its range, and hold while
// no unit, move-map occupant or fog rule changes; the searches only move the unit from hex to
// hex (the unit itself is never a target) and their predictions fight copies, so none of
// that changes until the unit moves for real.
struct TargetHexes {
    uint64_t cols[kMapColumns];  // bit y - 0 of column x: a target in the pair
};

void MarkTargets(TargetHexes& marks, const Unit* unit, u8 pair, const Rect& area) {
    static_assert(kMapRows <= 64, "a column is one word");
    for (int x = area.x0; x <= area.x1; ++x) {
        uint64_t col = 0;
        for (int y = area.y0; y <= area.y1; ++y)
            if (NamesSomebody(x, y, pair) && MayTarget(unit, Occupant(x, y, pair))) col |= uint64_t{1} << y;
        marks.cols[x] = col;
    }
}

bool WindowHoldsTarget(const TargetHexes& marks, const Rect& w) {
    if (w.y1 < w.y0) return false;
    const uint64_t rows = (~uint64_t{0} >> (63 - (w.y1 - w.y0))) << w.y0;
    for (int x = w.x0; x <= w.x1; ++x)
        if (marks.cols[x] & rows) return true;
    return false;
}

}  // namespace

bool AiGradeAttack(const AiPrediction& p, AiAttackEval* r) {
    const int a = p.attackerAfter, d = p.defenderAfter;
    const int lossA = p.attackerStrength > a ? p.attackerStrength - a : 0;
    const int lossD = p.defenderStrength > d ? p.defenderStrength - d : 0;
    const u16 A1 = Wrap((lossA - 1) * p.attackerValue);
    const u16 A2 = Wrap((lossA + 1) * p.attackerValue);
    const u16 D1 = Wrap((lossD - 1) * p.defenderValue);
    const u16 D2 = Wrap((lossD + 1) * p.defenderValue);
    const bool lopsided = D2 < A1 && lossD + 2 < lossA;

    int own;
    if (a == 0) own = 1;
    else if (a == 1 && lossA != 0) own = 2;
    else if (lossA == 0) own = 6;
    else if (lossD == 0) own = 3;
    else if (lopsided) own = 3;
    else if (A2 < D1) own = 5;
    else own = 4;
    if (!r->atTarget) ++own;
    if (r->onVictory) {
        --own;
        if (own != 0) --own;
    }

    int enemy;
    if (d == 0) enemy = 1;
    else if (d == 1 && lossD != 0) enemy = 2;
    else if (lossD == 0) enemy = p.entrenched && p.defenderEntrenchment != 0 ? 6 : 7;
    else if (lossA == 0) enemy = 3;
    else if (lopsided) enemy = 5;
    else if (A2 < D1) enemy = 3;
    else enemy = 4;
    if (p.defenderArtillery && enemy != 0) --enemy;

    r->ownGrade = static_cast<u8>(own);
    r->enemyGrade = static_cast<u8>(enemy);
    if (enemy >= 7 || r->mode >= 5) return false;
    if (r->mode == AI_ATTACK_SURE && enemy >= 3) return false;
    return gAiAttackThresholds[enemy][r->mode] <= own;
}

bool AiEvaluateAttack(AiAttackEval* r) {
    if (!r || !r->attacker || !r->defender) return false;
    if (!CanAttack(r->attacker, r->defender, r->range, FIRE_OPENS, ATTACK_PLANNED, COMBAT_RANGED)) {
        r->enemyGrade = 7;
        r->ownGrade = 6;
        return false;
    }
    AttackUnit(r->attacker, r->defender, r->range, ATTACK_PLANNED, COMBAT_PREDICT, COMBAT_UNSEEN, COMBAT_LOCAL);
    AiPrediction p;
    p.attackerStrength = r->attacker->strength;
    p.defenderStrength = r->defender->strength;
    p.attackerAfter = gCombatants[COMBAT_ATTACKER].unit.strength;
    p.defenderAfter = gCombatants[COMBAT_DEFENDER].unit.strength;
    p.attackerValue = gCombatants[COMBAT_ATTACKER].value;
    p.defenderValue = gCombatants[COMBAT_DEFENDER].value;
    p.entrenched = gPredictedEntrenched;
    p.defenderEntrenchment = r->defender->entrenchment;
    p.defenderArtillery = GetUnitClass(r->defender) == CLASS_ARTILLERY;
    return AiGradeAttack(p, r);
}

Unit* AiChooseAttackTarget(Unit* unit, u8 atTarget, u8 mode, u8* ownGrade, u8* enemyGrade) {
    if (!unit || !OnMapState(unit)) return nullptr;
    const u8 slot = GetUnitEquipSlot(unit);
    if (slot == EQUIP_SLOT_CARRIER) return nullptr;
    if (slot == EQUIP_SLOT_ORGANIC &&
        ((unit->flags & UNIT_MOVED) || !(unit->flags & UNIT_CAN_MOVE)))
        return nullptr;
    AiSwitchMount(unit, EQUIP_SLOT_BASE, 1);

    const u8 c = CurrentClass(unit);
    const int range = SearchRange(unit, c);
    const u8 pair = gAiTargetMedium[c];
    AiAttackEval eval{};
    eval.attacker = unit;
    eval.atTarget = atTarget;
    eval.mode = mode;
    eval.onVictory = OnVictoryBits(unit);
    u8 bestOwn = mode == AI_ATTACK_SURE ? 3 : 4, bestEnemy = 7;
    Unit* best = nullptr;
    if (pair != 2) {
        const Rect w = SearchWindow(unit->x, unit->y, range, MapWidth(), MapHeight());
        const int x0 = w.x0, x1 = w.x1, y0 = w.y0, y1 = w.y1;
        const bool fighter = c == CLASS_FIGHTER;
        static_assert(kMapRows <= 64, "a column of the window is one word");
        for (int x = x0; x <= x1; ++x) {
            // The hexes of this column whose cell names somebody, found without a branch per
            // hex (most name nobody), then taken top to bottom.
            uint64_t named = 0;
            for (int y = y0; y <= y1; ++y) {
                const bool ownHex = x == unit->x && y == unit->y;
                named |= uint64_t{NamesSomebody(x, y, fighter && ownHex ? 0 : pair)} << (y - y0);
            }
            for (; named != 0; named &= named - 1) {
                const int y = y0 + std::countr_zero(named);
                const bool ownHex = x == unit->x && y == unit->y;
                Unit* t = Occupant(x, y, fighter && ownHex ? 0 : pair);
                if (!MayTarget(unit, t)) continue;
                const int d = HexDistance(static_cast<i16>(unit->x), static_cast<i16>(unit->y),
                                          static_cast<i16>(x), static_cast<i16>(y));
                if (d > range) continue;
                eval.defender = t;
                eval.range = static_cast<u16>(d);
                if (!AiEvaluateAttack(&eval)) continue;
                if (eval.ownGrade > bestOwn || (eval.ownGrade == bestOwn && eval.enemyGrade < bestEnemy)) {
                    best = t;
                    bestOwn = eval.ownGrade;
                    bestEnemy = eval.enemyGrade;
                }
            }
        }
    }
    if (best) {
        if (ownGrade) *ownGrade = bestOwn;
        if (enemyGrade) *enemyGrade = bestEnemy;
    }
    if (GetUnitEquipSlot(unit) != slot) AiSwitchMount(unit, slot, 1);
    return best;
}

Unit* AiMoveAndAttack(Unit* unit, u8 mode) {
    if (!unit || !OnMapState(unit) || unit->player != gAiPlayer || IsEmbarked(unit)) return nullptr;
    if ((unit->flags & UNIT_MOVED) || !(unit->flags & UNIT_CAN_MOVE) || AiIsAtTarget(unit))
        return nullptr;
    const u8 c = BaseClass(unit);
    if (c == CLASS_FLAK || c == CLASS_FORT || c == CLASS_ARTILLERY || c == CLASS_AIR_DEFENSE)
        return nullptr;
    const u8 slot = GetUnitEquipSlot(unit);
    AiSwitchMount(unit, EQUIP_SLOT_BASE, 1);
    ComputeMoveRange(unit, 255, 255);
    const u8 layer = GetUnitLayer(unit);
    // The reachable hexes are listed first: the predictions must not be read against a move
    // map that the combat code might touch.
    const Rect r = SearchRect(unit->x, unit->y, unit->moves);
    static u16 hexes[kMapColumns * kMapRows][2];
    int n = 0;
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y)
            if (Reachable(layer, x, y) && n < kMapColumns * kMapRows) {
                hexes[n][0] = static_cast<u16>(x);
                hexes[n][1] = static_cast<u16>(y);
                ++n;
            }
    const u16 homeX = unit->x, homeY = unit->y;
    // On its base equipment the unit's searches change nothing, so those that cannot find a
    // target are left out (see TargetHexes).
    const bool onBase = GetUnitEquipSlot(unit) == EQUIP_SLOT_BASE;
    const u8 current = CurrentClass(unit);
    const int range = SearchRange(unit, current);
    const u8 pair = gAiTargetMedium[current];
    const int mapWidth = MapWidth(), mapHeight = MapHeight();
    static TargetHexes marks;
    if (onBase && pair != 2 && n > 0) {
        Rect area = SearchWindow(hexes[0][0], hexes[0][1], range, mapWidth, mapHeight);
        for (int i = 1; i < n; ++i) {
            const Rect w = SearchWindow(hexes[i][0], hexes[i][1], range, mapWidth, mapHeight);
            area = {std::min(area.x0, w.x0), std::max(area.x1, w.x1), std::min(area.y0, w.y0),
                    std::max(area.y1, w.y1)};
        }
        MarkTargets(marks, unit, pair, area);
    }
    Unit* best = nullptr;
    u8 bestOwn = 0, bestEnemy = 7;
    u16 bx = 0, by = 0;
    for (int i = 0; i < n; ++i) {
        if (onBase) {
            const int x = hexes[i][0], y = hexes[i][1];
            const bool groundTarget = current == CLASS_FIGHTER && MayTarget(unit, Occupant(x, y, 0));
            if (pair == 2 ||
                (!groundTarget && !WindowHoldsTarget(marks, SearchWindow(x, y, range, mapWidth, mapHeight))))
                continue;
        }
        unit->x = hexes[i][0];
        unit->y = hexes[i][1];
        u8 own = 0, enemy = 7;
        Unit* t = AiChooseAttackTarget(unit, 1, mode, &own, &enemy);
        if (t && (!best || own > bestOwn || (own == bestOwn && enemy < bestEnemy))) {
            best = t;
            bestOwn = own;
            bestEnemy = enemy;
            bx = hexes[i][0];
            by = hexes[i][1];
        }
    }
    unit->x = homeX;
    unit->y = homeY;
    if (GetUnitEquipSlot(unit) != slot) AiSwitchMount(unit, slot, 1);
    if (!best) return nullptr;
    AiMoveUnitTo(unit, bx, by);
    AiSpend();
    if (!OnMapState(unit)) return nullptr;
    if (unit->x == bx && unit->y == by) return best;
    return AiChooseAttackTarget(unit, 1, mode, nullptr, nullptr);
}

void AiAttackFromHere(Unit* unit) {
    if (!unit || !OnMapState(unit)) return;
    Unit* target = AiChooseAttackTarget(unit, 0, AI_ATTACK_FROM_HERE, nullptr, nullptr);
    if (IsEmbarked(unit) || !target) return;
    const u8 slot = GetUnitEquipSlot(unit);
    Strike(unit, target);
    if (OnMapState(unit) && GetUnitEquipSlot(unit) != slot) AiSwitchMount(unit, slot, 1);
}

void AiAttackPass(u8 player) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    for (int s = 0; s < kMaxUnits && gAiBudget != 0; ++s) {
        Unit* u = &gUnits[player][s];
        if (u->state < UNIT_ON_MAP || (u->flags & (UNIT_ACTED | UNIT_ATTACKED))) continue;
        Unit* target = AiChooseAttackTarget(u, 0, AI_ATTACK_SURE, nullptr, nullptr);
        if (target) {
            Strike(u, target);
            AiSpend();
            FollowUp(u, u->strength >= 7);
        } else {
            target = AiMoveAndAttack(u, AI_ATTACK_SURE);
            if (StillTarget(target) && OnMapState(u) && !(u->flags & UNIT_ATTACKED)) Strike(u, target);
        }
        // A unit that overran its target may go on in the later passes: its attack was
        // finished as a player's (see Strike). The overrun mark stays, so it goes on with the
        // points it has left, not with a fresh range.
        if (VictoryDecided()) return;
    }
}

void AiClassOrderPass(u8 player) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    const u8 defaultMode = ScenarioStance(player) == 1 ? AI_ATTACK_PRESSING : AI_ATTACK_HOLDING;
    for (u8 sweep = 0; sweep < 5 && gAiBudget != 0; ++sweep)
        for (int s = 0; s < kMaxUnits && gAiBudget != 0; ++s) {
            Unit* u = GetUnit(player, static_cast<i16>(s));
            if (!u || u->state < UNIT_ON_MAP || (u->flags & (UNIT_ACTED | UNIT_ATTACKED)) ||
                gAiMovePassTable[BaseClass(u)] != sweep)
                continue;
            const u8 c = CurrentClass(u);
            const u8 mode = c == CLASS_ARTILLERY || c == CLASS_AIR_DEFENSE ? u8{AI_ATTACK_PRESSING} : defaultMode;
            Unit* target = AiIsAtTarget(u) ? AiChooseAttackTarget(u, 1, AI_ATTACK_HOLDING, nullptr, nullptr)
                                           : AiChooseAttackTarget(u, 0, mode, nullptr, nullptr);
            if (target) {
                Strike(u, target);
                AiSpend();
                FollowUp(u, u->strength >= 7);
            } else {
                target = AiMoveAndAttack(u, mode);
                if (StillTarget(target) && OnMapState(u) && !(u->flags & UNIT_ATTACKED))
                    Strike(u, target);
            }
            if (VictoryDecided()) return;
        }
}
