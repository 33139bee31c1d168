// The computer's turn: getting the units ready, the planning, and the action passes in
// their fixed order under one budget; the passes that only move units and the choice of the
// hexes they move to.
#include "world/Ai.h"

#include "ui/Animate.h"
#include "world/AiInternal.h"
#include "world/Mount.h"
#include "world/Random.h"
#include "world/Upkeep.h"

using namespace ai;

// Actions left in the turn. PlayPasses fills it once the planning is done, AiSpend takes one off,
// and the passes stop when it is zero, so what an early pass uses up is missing for the later
// ones.
u16 gAiBudget = 0;
// OwnUnit compares against this, so the unit moves below refuse a unit of any other player without
// a message. Each action pass sets it before touching a unit.
u8 gAiPlayer = 0;

namespace {

// The order breaks ties in AiStepToTarget: of neighbours with equal entrenchment the first one
// listed is taken.
const u8 kNeighbourDirs[6] = {DIR_N, DIR_NE, DIR_SE, DIR_S, DIR_SW, DIR_NW};

bool Acted(const Unit* u) { return (u->flags & UNIT_ACTED) != 0; }
bool Attacked(const Unit* u) { return (u->flags & UNIT_ATTACKED) != 0; }

// Only the units of the player whose turn is played are ever moved by it.
bool OwnUnit(const Unit* u) { return u && u->player == gAiPlayer && OnMapState(u); }

// Reachable answers from the range computed last, so this must run again after a mount switch and
// before asking about another unit. AiPickObjectiveUnit passes a player and an index here to have
// one unit ignored; 255, 255 ignores none.
void Range(Unit* u) { ComputeMoveRange(u, 255, 255); }

// Fires from where it stands, then moves to (x, y): the common end of the moves that go
// somewhere (AiAdvanceUnit steps 3 and 4).
bool FireThenMove(Unit* unit, u16 x, u16 y) {
    // Needs at least two rounds, so a unit down to its last one moves without firing. The action
    // is charged whatever AiAttackFromHere achieves.
    if (unit->ammo > 1 && !Attacked(unit)) {
        AiAttackFromHere(unit);
        AiSpend();
        // The fight can take the unit off the map. Its action is used all the same, so the result
        // is true, and it must not be moved any more.
        if (!OnMapState(unit)) return true;
    }
    if (unit->x == x && unit->y == y) return true;
    // The range from the search may no longer hold after the attack, so it is computed again. A
    // refused move gives false even when shots were fired, and callers may then try another way of
    // moving.
    Range(unit);
    if (!MoveUnit(unit, x, y, false)) return false;
    // Firing and moving cost one action together: with 10 left, an attack leaves 9 and the move of
    // the unit now marked as having attacked is free. A move without an attack also leaves 9.
    if (!Attacked(unit)) AiSpend();
    return true;
}

using HexFinder = void (*)(Unit*, u16, u16, u16*, u16*, u8);

// AiAdvanceUnit and AiMoveToTarget: the wide (or checked) search riding the organic
// transport first, then on foot.
bool MoveWithSearch(Unit* unit, HexFinder find, u16 tx, u16 ty) {
    // Only x carries the "nothing found" mark; the finders reset x on each call and leave y alone,
    // so y means nothing until x has been tested.
    u16 x = kAiNoHex, y = kAiNoHex;
    if (!Attacked(unit) && !IsEmbarked(unit) && unit->organic != 0) {
        // A refused switch is not an error: the finder then searches with whatever mount the unit
        // still has.
        if (GetUnitEquipSlot(unit) == EQUIP_SLOT_BASE) AiSwitchMount(unit, EQUIP_SLOT_ORGANIC, 1);
        find(unit, tx, ty, &x, &y, 1);
        // Riding, the finder runs with its stricter enemy test. If that yields nothing, the unit
        // dismounts and searches again with the weaker test, and it stays dismounted even if this
        // fails too.
        if (x == kAiNoHex) {
            AiSwitchMount(unit, EQUIP_SLOT_BASE, 1);
            find(unit, tx, ty, &x, &y, 0);
        }
    } else {
        // A unit that has attacked, is embarked or has no transport keeps its present mount and
        // gets the weaker test straight away.
        find(unit, tx, ty, &x, &y, 0);
    }
    if (x == kAiNoHex) return false;
    return FireThenMove(unit, x, y);
}

// Drops the target so that AiFindMoveHex, which has none, fits the HexFinder signature.
void FindMoveHexAdapter(Unit* unit, u16, u16, u16* x, u16* y, u8 wide) {
    AiFindMoveHex(unit, x, y, wide);
}

// The passes over the player's units that stand on the map.
template <typename F>
void ForEachPlaced(u8 player, F f) {
    // The state is read when the unit's turn comes, so units lost earlier in the same pass are
    // skipped. A false from f ends the whole pass, not just this unit.
    for (int s = 0; s < kMaxUnits; ++s) {
        Unit* u = &gUnits[player][s];
        if (u->state < UNIT_ON_MAP) continue;
        if (!f(u)) return;
    }
}

// Air units fly towards the hex the planning chose for them.
void FlyToOrderHex(Unit* u) {
    // The first call wants the order hex or a neighbour of it; the second settles for a hex that
    // is merely nearer.
    if (!AiStepToTarget(u)) AiMoveToTarget(u);
}

}  // namespace

void AiSpend() {
    // The budget is unsigned: taking one from zero would wrap to 65535 and set the passes going
    // again. Calls at zero are normal, since one unit's action can charge twice.
    if (gAiBudget > 0) --gAiBudget;
}

bool AiIsAtTarget(const Unit* unit) {
    return unit && unit->aiOrder >= 1 && unit->aiOrder <= 3 && unit->x == unit->aiX &&
           unit->y == unit->aiY;
}

// Reinforcement and resupply orders carry a destination for air units only. For ground units the
// order hex must not be used, and AiStepToTarget turns them away through this test.
bool AiHasOrderHex(const Unit* unit) {
    if (!unit) return false;
    if (unit->aiOrder >= AI_ORDER_HOLD && unit->aiOrder <= AI_ORDER_GO) return true;
    return (unit->aiOrder == AI_ORDER_REINFORCE || unit->aiOrder == AI_ORDER_RESUPPLY) &&
           IsAirClass(CurrentClass(unit));
}

// May leave the mount as it was without telling the caller. Code that depends on the switch has to
// read GetUnitEquipSlot afterwards, as AiStepToTarget does.
void AiSwitchMount(Unit* unit, u8 slot, u8 record) {
    if (!unit || IsEmbarked(unit)) return;
    // A switch to the mount in use would only hand back move points.
    if (GetUnitEquipSlot(unit) == slot) return;
    if (CanSwitchEquipment(unit, slot)) SwitchUnitEquipment(unit, slot, static_cast<i8>(record));
}

// Runs before the threat map and the planning, which therefore see these units on foot wherever
// the switch is allowed. It costs no budget.
void AiDismountAll(u8 player) {
    if (!ValidPlayer(player)) return;
    for (Unit& u : gUnits[player])
        if (u.state >= UNIT_ON_MAP && u.organic != 0 && GetUnitEquipSlot(&u) == EQUIP_SLOT_ORGANIC &&
            CanSwitchEquipment(&u, EQUIP_SLOT_BASE))
            SwitchUnitEquipment(&u, EQUIP_SLOT_BASE, 1);
}

void AiLandEmbarked(u8 player) {
    if (!ValidPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        if (u.state < UNIT_ON_MAP || !IsEmbarked(&u)) continue;
        // The landing list is read only after CanSwitchEquipment has run for this same unit; keep
        // that order. The first entry is taken without comparing it to the others.
        if (!CanSwitchEquipment(&u, EQUIP_SLOT_BASE) || gLandingHexCount == 0) continue;
        const i16 x = gLandingHexes[0].x, y = gLandingHexes[0].y;
        if (!OnMap(x, y)) continue;
        DisembarkUnit(&u, x, y, 0);
    }
}

// Returns an index into units, or kAiNoPick. The best preference starts at 0 and must be beaten,
// so a class with preference 0 is never sent and ties keep the earlier unit: with 3, 5, 5, all in
// reach, the result is 1.
u8 AiPickObjectiveUnit(Unit** units, const u8* preference, u8 count, Unit* ignore, u16 x, u16 y) {
    u8 best = kAiNoPick, bestPref = 0;
    if (!units || !preference) return best;
    const u8 n = count < kAiObjectiveUnits ? count : kAiObjectiveUnits;
    for (u8 k = 0; k < n; ++k) {
        Unit* u = units[k];
        if (!OwnUnit(u)) continue;
        const u8 p = Pref(preference, u);
        if (p <= bestPref) continue;
        // With the present holder left out of the range computation, the hex it stands on can
        // count as reachable for its replacement.
        if (ignore) ComputeMoveRange(u, ignore->player, static_cast<u8>(ignore->index));
        else Range(u);
        // A unit with a transport is judged by its riding range even while on foot; AiMoveUnitTo
        // later picks the mount that really gets it there.
        if (Reachable(u->organic != 0 ? 1 : 0, x, y)) {
            best = k;
            bestPref = p;
        }
    }
    return best;
}

void AiMoveUnitTo(Unit* unit, u16 x, u16 y) {
    if (!OwnUnit(unit) || (unit->x == x && unit->y == y)) return;
    // On foot when the hex can be reached on foot; else riding the organic transport, which
    // is what made the unit the one to go there.
    Range(unit);
    // Layer 0 is the range on foot, layer 1 the range with the organic transport. Both are read
    // from the one range computed above, before any switch.
    if (!Reachable(0, x, y) && unit->organic != 0 && Reachable(1, x, y))
        AiSwitchMount(unit, EQUIP_SLOT_ORGANIC, 1);
    else
        AiSwitchMount(unit, EQUIP_SLOT_BASE, 1);
    // The switch changes what the unit can reach, so the range must be fresh for MoveUnit.
    Range(unit);
    // A refused move costs nothing and is not reported; AiCaptureHexes compares the unit's
    // position to find out.
    if (MoveUnit(unit, x, y, false)) AiSpend();
}

// Without wide, a spotted enemy on (hx, hy) counts at once. With wide it counts only if (x, y)
// lies within that enemy's own spotting range: with spotting 3, a hex 4 away is not threatened.
// Pair chooses which of the hex's two occupants is looked at.
bool AiSpottedEnemyAt(u16 hx, u16 hy, u16 x, u16 y, u8 side, u8 wide, u8 pair) {
    const Unit* u = Occupant(hx, hy, pair);
    if (!u || u->side == side || !(u->flags & UNIT_SPOTTED)) return false;
    if (!wide) return true;
    const EquipmentRecord* e = UnitEquipment(u);
    return Approx(hx, hy, x, y) <= (e ? e->spotting : 0);
}

bool AiHexNearEnemy(u16 x, u16 y, u8 side, u8 wide) {
    // The rectangle bounds the test: enemies beyond it are not looked at, however far they can
    // see.
    const Rect r = SearchRect(x, y, wide ? 6 : 2);
    for (int hx = r.x0; hx <= r.x1; ++hx)
        for (int hy = r.y0; hy <= r.y1; ++hy) {
            const u16 ux = static_cast<u16>(hx), uy = static_cast<u16>(hy);
            if (AiSpottedEnemyAt(ux, uy, x, y, side, wide, 0) ||
                AiSpottedEnemyAt(ux, uy, x, y, side, wide, 1))
                return true;
        }
    return false;
}

void AiFindMoveHex(Unit* unit, u16* x, u16* y, u8 wide) {
    *x = kAiNoHex;
    if (!unit) return;
    Range(unit);
    // The move points limit the scan; Reachable then decides for each hex inside.
    const Rect r = SearchRect(unit->x, unit->y, unit->moves);
    const u8 layer = GetUnitLayer(unit);
    // The first fitting hex wins, with no regard to distance, so the scan order decides where the
    // unit goes. The roll picks one of two opposite corners to start from and whether columns or
    // rows are walked first.
    const u32 order = RollDice(1, 4);
    auto test = [&](int hx, int hy) {
        if (!Reachable(layer, hx, hy) ||
            AiHexNearEnemy(static_cast<u16>(hx), static_cast<u16>(hy), unit->side, wide))
            return false;
        *x = static_cast<u16>(hx);
        *y = static_cast<u16>(hy);
        return true;
    };
    switch (order) {
    case 1:
        for (int hx = r.x0; hx <= r.x1; ++hx)
            for (int hy = r.y0; hy <= r.y1; ++hy)
                if (test(hx, hy)) return;
        break;
    case 2:
        for (int hy = r.y0; hy <= r.y1; ++hy)
            for (int hx = r.x0; hx <= r.x1; ++hx)
                if (test(hx, hy)) return;
        break;
    case 3:
        for (int hx = r.x1; hx >= r.x0; --hx)
            for (int hy = r.y1; hy >= r.y0; --hy)
                if (test(hx, hy)) return;
        break;
    default:
        for (int hy = r.y1; hy >= r.y0; --hy)
            for (int hx = r.x1; hx >= r.x0; --hx)
                if (test(hx, hy)) return;
        break;
    }
}

// Reads the range computed last, so the caller must have run Range for this unit and pass the
// layer that matches its mount.
bool AiCanEnterSafely(u16 x, u16 y, u8 side, u8 check, u8 layer) {
    if (!Reachable(layer, x, y)) return false;
    return !check || !AiHexNearEnemy(x, y, side, 1);
}

void AiFindApproachHex(Unit* unit, u16 tx, u16 ty, u16* x, u16* y, u8 check) {
    *x = kAiNoHex;
    if (!unit) return;
    const int ux = unit->x, uy = unit->y;
    // Starting from the unit's own distance admits only hexes that bring it nearer. From 7 away, a
    // hex at 7 is refused and one at 5 is taken; a second one at 5 is then refused, so scan order
    // breaks ties.
    u8 best = Approx(ux, uy, tx, ty);
    Range(unit);
    const u8 layer = GetUnitLayer(unit);
    const u8 d = HexDirection(static_cast<i16>(ux), static_cast<i16>(uy), static_cast<i16>(tx),
                              static_cast<i16>(ty));
    // The direction cuts this rectangle down to the target's side. For a unit at (10, 10) with 7
    // to 13 on both axes and the target to the south-east, 10 to 13 remains on both, scanned from
    // (13, 13) back towards the unit.
    const Rect r = SearchRect(ux, uy, unit->moves);
    // Columns and rows on the target's side of the unit, in the order they are searched.
    int cx0 = r.x0, cx1 = r.x1, cy0 = r.y0, cy1 = r.y1;
    bool colsDown = false, rowsDown = false;
    switch (d) {
    case DIR_N: cy1 = uy; break;
    case DIR_NE: colsDown = true; cx0 = ux; cy1 = uy; break;
    case DIR_E: colsDown = true; cx0 = ux; break;
    case DIR_SE: colsDown = true; cx0 = ux; rowsDown = true; cy0 = uy; break;
    case DIR_S: rowsDown = true; cy0 = uy; break;
    case DIR_SW: cx1 = ux; rowsDown = true; cy0 = uy; break;
    case DIR_W: cx1 = ux; break;
    default: cx1 = ux; cy1 = uy; break;  // NW
    }
    for (int i = 0; i <= cx1 - cx0; ++i) {
        const int hx = colsDown ? cx1 - i : cx0 + i;
        for (int j = 0; j <= cy1 - cy0; ++j) {
            const int hy = rowsDown ? cy1 - j : cy0 + j;
            const u8 dist = Approx(hx, hy, tx, ty);
            // The cheap distance test comes first because the enemy test below scans a whole
            // neighbourhood for each hex.
            if (dist >= best) continue;
            if (!AiCanEnterSafely(static_cast<u16>(hx), static_cast<u16>(hy), unit->side, check, layer))
                continue;
            *x = static_cast<u16>(hx);
            *y = static_cast<u16>(hy);
            best = dist;
        }
    }
}

bool AiAdvanceUnit(Unit* unit) {
    if (!OwnUnit(unit)) return false;
    return MoveWithSearch(unit, FindMoveHexAdapter, 0, 0);
}

// Accepts orders 1 to 4, one more than AiIsAtTarget knows, so a unit with order 4 is not stopped
// by the arrival test even on its hex.
bool AiMoveToTarget(Unit* unit) {
    if (!OwnUnit(unit) || AiIsAtTarget(unit)) return false;
    if (unit->aiOrder < 1 || unit->aiOrder > 4 || !OnMap(unit->aiX, unit->aiY)) return false;
    return MoveWithSearch(unit, AiFindApproachHex, unit->aiX, unit->aiY);
}

bool AiStepToTarget(Unit* unit) {
    // A unit without an order hex of this turn has nowhere to go.
    if (!OwnUnit(unit) || !AiHasOrderHex(unit)) return false;
    const int tx = unit->aiX, ty = unit->aiY;
    if (!OnMap(tx, ty)) return false;
    int bx = -1, by = -1;
    // The entrenchment a neighbour has to beat. Next to the target or on it, the unit gives up its
    // own: with 2, terrain worth 2 is refused and 3 accepted. From further off the bar is 0.
    u8 v = HexDistance(static_cast<i16>(unit->x), static_cast<i16>(unit->y), static_cast<i16>(tx),
                       static_cast<i16>(ty)) < 2
               ? unit->entrenchment
               : 0;
    auto tryNeighbours = [&](u8 layer, bool safe) {
        for (u8 d : kNeighbourDirs) {
            // HexNeighbour changes the pair in place, so each direction must start from the target
            // again.
            u16 nx = static_cast<u16>(tx), ny = static_cast<u16>(ty);
            if (!HexNeighbour(d, &nx, &ny) || (nx == unit->x && ny == unit->y)) continue;
            if (!Reachable(layer, nx, ny)) continue;
            const i16 t = GetHexTerrain(static_cast<i16>(nx), static_cast<i16>(ny));
            // A terrain number outside the table counts as 0, which can never beat the bar, so
            // such a hex is not chosen.
            const u8 e = t >= 0 && t < kCostTerrains ? gTerrainEntrenchment[t] : 0;
            if (e <= v) continue;
            if (safe && AiHexNearEnemy(nx, ny, unit->side, 1)) continue;
            bx = nx;
            by = ny;
            v = e;
        }
    };
    // Going on foot is tried first, so a riding unit that has not attacked gets down before the
    // search.
    if (GetUnitEquipSlot(unit) == EQUIP_SLOT_ORGANIC && !Attacked(unit))
        AiSwitchMount(unit, EQUIP_SLOT_BASE, 1);
    if (GetUnitEquipSlot(unit) == EQUIP_SLOT_BASE) {
        Range(unit);
        // On foot the target itself is taken even with enemies near, and so are its neighbours;
        // the attempt by transport below does test for enemies.
        if (Reachable(0, tx, ty)) {
            bx = tx;
            by = ty;
        } else if (v < 4) {
            tryNeighbours(0, false);
        }
    }
    if (bx < 0) {
        bool goOn = true;
        if (GetUnitEquipSlot(unit) == EQUIP_SLOT_BASE) {
            // On foot everything has been tried already, so only a unit that can still mount goes
            // on. Units in another slot, such as embarked ones, skip this and search with the
            // range they have.
            goOn = unit->organic != 0 && !Attacked(unit);
            if (goOn) {
                AiSwitchMount(unit, EQUIP_SLOT_ORGANIC, 1);
                // If mounting was refused, going on would only repeat the search on foot.
                goOn = GetUnitEquipSlot(unit) == EQUIP_SLOT_ORGANIC;
            }
        }
        if (goOn) {
            Range(unit);
            // The unit's own layer: 1 riding its transport; an embarked unit has only its
            // carrier's range, in layer 0.
            const u8 layer = GetUnitLayer(unit);
            if (Reachable(layer, tx, ty) &&
                !AiHexNearEnemy(static_cast<u16>(tx), static_cast<u16>(ty), unit->side, 1)) {
                bx = tx;
                by = ty;
            } else if (v < 4) {
                tryNeighbours(layer, true);
            }
        }
    }
    // The unit keeps the mount of the last search; AiMoveToTarget, which some callers try next,
    // starts from there.
    if (bx < 0) return false;
    return FireThenMove(unit, static_cast<u16>(bx), static_cast<u16>(by));
}

// What a unit of ours already on an objective does: leaves the objective alone, stays on a
// hex still wanted, or makes way for a better unit.
enum class HolderMove { kSkip, kStays, kMadeWay };

// For each objective that still wants a unit, lets holderRule deal with a unit of ours on it
// that may still move, then sends the best pick onto a free hex; stops once the game is decided.
template <class HolderRule>
static void MoveToObjectives(u8 player, HolderRule holderRule) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    for (u8 i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        u8 onSlot, otherSlot, onPref, otherPref;
        if (!AiObjectiveStatus(i, &onSlot, &otherSlot, &onPref, &otherPref) || otherSlot == kAiNoSlot)
            continue;
        Unit* holder = Occupant(o.x, o.y, 0);
        bool free = holder == nullptr;
        if (holder) {
            // An objective held by another player's unit, or by one of ours that can no longer
            // move, is left for this pass.
            if (holder->player != player || (holder->flags & (UNIT_MOVED | UNIT_ACTED)) ||
                !(holder->flags & UNIT_CAN_MOVE) || !CanMoveAtAll(holder))
                continue;
            const HolderMove move = holderRule(o, holder, onPref);
            if (move == HolderMove::kSkip) continue;
            free = move == HolderMove::kMadeWay;
        }
        if (free) {
            // No unit is ignored this time: the hex was empty or its holder has just made way, so
            // the ranges are taken from the map as it now stands.
            const u8 k = AiPickObjectiveUnit(o.units, o.classPreference, o.assigned, nullptr,
                                             static_cast<u16>(o.x), static_cast<u16>(o.y));
            if (k != kAiNoPick) AiMoveUnitTo(o.units[k], static_cast<u16>(o.x), static_cast<u16>(o.y));
        }
        // Tested after every objective, because taking one can end the game and nothing may move
        // after that.
        if (VictoryDecided()) return;
    }
}

void AiObjectiveMoves(u8 player) {
    MoveToObjectives(player, [](AiObjective& o, Unit* holder, u8) -> HolderMove {
        if (holder->aiOrder != AI_ORDER_REINFORCE) return HolderMove::kSkip;
        // A damaged holder is reinforced on the spot if possible. Otherwise it makes way, but only
        // with two actions left, one to leave and one for the successor to arrive, and only once a
        // successor is known, so the objective is not abandoned for nothing.
        if (CanReinforce(holder)) {
            ApplyReinforcement(holder, 0);
            AiSpend();
        } else if (gAiBudget > 1 &&
                   AiPickObjectiveUnit(o.units, o.classPreference, o.assigned, holder,
                                       static_cast<u16>(o.x), static_cast<u16>(o.y)) != kAiNoPick &&
                   AiAdvanceUnit(holder)) {
            return HolderMove::kMadeWay;
        }
        return HolderMove::kStays;
    });
}

void AiObjectiveMovesB(u8 player) {
    MoveToObjectives(player, [](AiObjective& o, Unit* holder, u8 onPref) -> HolderMove {
        if (gAiBudget <= 1) return HolderMove::kSkip;
        const u8 k = AiPickObjectiveUnit(o.units, o.classPreference, o.assigned, holder,
                                         static_cast<u16>(o.x), static_cast<u16>(o.y));
        // Only a strictly better unit justifies the exchange: against a holder with preference 4,
        // another 4 changes nothing and a 5 takes over.
        if (k == kAiNoPick || Pref(o.classPreference, o.units[k]) <= onPref) return HolderMove::kSkip;
        return AiAdvanceUnit(holder) ? HolderMove::kMadeWay : HolderMove::kStays;
    });
}

void AiCaptureHexes(u8 player, u8 kind) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    // The budget stands in both loop conditions so that the scan of the map ends as soon as the
    // last action is spent.
    for (int x = 0; x < MapWidth() && gAiBudget != 0; ++x)
        for (int y = 0; y < MapHeight() && gAiBudget != 0; ++y) {
            if (Occupant(x, y, 0) ||
                AiClassifyHex(static_cast<i16>(x), static_cast<i16>(y), player, 0) != kind)
                continue;
            const Rect r = SearchRect(x, y, 5);
            bool done = false;
            for (int hx = r.x0; hx <= r.x1 && !done; ++hx)
                for (int hy = r.y0; hy <= r.y1 && !done; ++hy) {
                    Unit* u = Occupant(hx, hy, 0);
                    if (!u || u->player != player || IsEmbarked(u) || Acted(u)) continue;
                    // The base class is tested, so a unit riding its transport is still judged by
                    // what it is on foot.
                    const u8 c = BaseClass(u);
                    if (c < CLASS_INFANTRY || c > CLASS_ANTITANK) continue;
                    AiSwitchMount(u, EQUIP_SLOT_BASE, 1);
                    Range(u);
                    // Only hexes within reach on foot are tried, although AiMoveUnitTo could also
                    // use the transport.
                    if (Reachable(0, x, y)) AiMoveUnitTo(u, static_cast<u16>(x), static_cast<u16>(y));
                    // A unit that did not arrive leaves the hex open to the next candidate. The
                    // map state is checked too, since a unit lost on the way may still carry
                    // matching coordinates.
                    done = gAiBudget == 0 || (u->x == x && u->y == y && OnMapState(u));
                }
            if (VictoryDecided()) return;
        }
}

void AiReinforcePass(u8 player) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    ForEachPlaced(player, [player](Unit* u) {
        if (!Acted(u) && u->aiOrder == AI_ORDER_REINFORCE) {
            // Reinforcing in place comes first. Failing that, air units fly to their order hex and
            // ground units withdraw, except from a victory hex, which they keep holding.
            if (CanReinforce(u)) {
                ApplyReinforcement(u, 0);
                AiSpend();
            } else if (IsAirClass(CurrentClass(u))) {
                FlyToOrderHex(u);
            } else if (AiClassifyHex(static_cast<i16>(u->x), static_cast<i16>(u->y), player, 1) !=
                       AI_HEX_VICTORY) {
                AiAdvanceUnit(u);
            }
        }
        return gAiBudget != 0 && !VictoryDecided();
    });
}

void AiResupplyPass(u8 player) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    ForEachPlaced(player, [player](Unit* u) {
        // Here the victory hex test covers all three branches, so a unit on such a hex is not
        // resupplied by this pass either; AiReinforcePass applies it to the withdrawal alone.
        if (!Acted(u) && u->aiOrder == AI_ORDER_RESUPPLY &&
            AiClassifyHex(static_cast<i16>(u->x), static_cast<i16>(u->y), player, 1) != AI_HEX_VICTORY) {
            if (CanResupply(u)) {
                ResupplyUnit(u, 0);
                AiSpend();
            } else if (!IsAirClass(CurrentClass(u))) {
                AiAdvanceUnit(u);
            } else {
                FlyToOrderHex(u);
            }
        }
        return gAiBudget != 0 && !VictoryDecided();
    });
}

namespace {
// The units of this turn's player that AiClearArrivedUnits took the mark from.
bool gKeptStanding[kMaxUnits];
}  // namespace

void AiClearArrivedUnits(u8 player) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    ForEachPlaced(player, [](Unit* u) {
        if (gAiBudget == 0) return false;
        // Only units that still had the mark are recorded, so AiGiveBackArrivedUnits cannot hand
        // it to one that had already lost it.
        if (!Acted(u) && AiIsAtTarget(u) && (u->flags & UNIT_CAN_MOVE)) {
            u->flags &= ~UNIT_CAN_MOVE;
            if (u->index < kMaxUnits) gKeptStanding[u->index] = true;
        }
        return true;
    });
}

void AiGiveBackArrivedUnits(u8 player) {
    for (int s = 0; s < kMaxUnits; ++s) {
        if (!gKeptStanding[s]) continue;
        // Cleared whatever follows: the entries hold no player, so one left behind would be
        // applied to the next player's unit with the same index.
        gKeptStanding[s] = false;
        Unit* u = ValidPlayer(player) ? &gUnits[player][s] : nullptr;
        // Everything else that takes the mark away marks the unit as having acted or moved
        // (a resupply, a move, an attack after moving), on every machine alike.
        if (u && u->state == UNIT_ON_MAP && !(u->flags & (UNIT_ACTED | UNIT_MOVED)))
            u->flags |= UNIT_CAN_MOVE;
    }
}

void AiMoveToObjectivePass(u8 player) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    // Order 4 is left to AiAdvancePass, and a unit that finds no hex here gets no second search
    // until then.
    ForEachPlaced(player, [](Unit* u) {
        if (gAiBudget == 0) return false;
        if (!Acted(u) && u->aiOrder >= 1 && u->aiOrder <= 3 && !(u->x == u->aiX && u->y == u->aiY))
            AiStepToTarget(u);
        return true;
    });
}

void AiAdvancePass(u8 player) {
    if (!ValidPlayer(player)) return;
    gAiPlayer = player;
    // With stance 0 a well dug-in unit stays put: on turn 3, entrenchment 2 still moves and 3 does
    // not. With any other stance entrenchment is not considered.
    const bool anyEntrenchment = gPlayers[player].stance != 0;
    ForEachPlaced(player, [anyEntrenchment](Unit* u) {
        if (gAiBudget == 0 || VictoryDecided()) return false;
        if (!Acted(u) && (anyEntrenchment || u->entrenchment < gTurn))
            if (!AiStepToTarget(u)) AiMoveToTarget(u);
        return gAiBudget != 0 && !VictoryDecided();
    });
}

namespace {
// The preparation, the planning and the passes; a decided victory ends them early.
void PlayPasses(u8 player) {
    gAiPlayer = player;
    AiDismountAll(player);
    AiLandEmbarked(player);
    AiBuildThreatMap(player);
    AiMarkDamagedUnits(player);
    AiPlanObjectives(player);
    AiMarkSupplyNeeds(player);
    AiPlanTargets(player);
    AiPlanIdleUnits(player);
    // Set again so that the passes do not depend on what the planning leaves in it.
    gAiPlayer = player;
    // Filled only now, so dismounting, landing and planning are free and nothing carries over from
    // the previous computer turn.
    gAiBudget = kAiStartBudget;

    AiObjectiveMoves(player);
    if (gAiBudget != 0) AiCaptureHexes(player, AI_HEX_VICTORY);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiObjectiveMovesB(player);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiReinforcePass(player);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiCaptureHexes(player, AI_HEX_SUPPLY);
    if (gAiBudget != 0) AiCaptureHexes(player, AI_HEX_OWNED);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiResupplyPass(player);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiAttackPass(player);
    if (VictoryDecided()) return;
    // Has to precede the class order and movement passes, which would otherwise find arrived units
    // still marked as able to move.
    if (gAiBudget != 0) AiClearArrivedUnits(player);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiClassOrderPass(player);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiClassOrderPass(player);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiMoveToObjectivePass(player);
    if (VictoryDecided()) return;
    if (gAiBudget != 0) AiAdvancePass(player);
}
}  // namespace

void AiMove(u8 player) {
    // Cleared even when the player is not present and no turn is played.
    gActiveUnit = -1;
    if (!Present(player)) return;
    PlayPasses(player);
    // Done here and not at the end of PlayPasses, which returns early in many places once victory
    // is decided; the marks must come back on every one of those paths.
    AiGiveBackArrivedUnits(player);
}
