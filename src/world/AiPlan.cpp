// Planning of the computer's turn: objectives and who holds them, where the armies mass,
// targets for the units without an order, and which units must reinforce or resupply.
// Nothing here draws dice.
#include <cstring>

#include "world/Ai.h"
#include "world/AiInternal.h"
#include "world/Victory.h"

using namespace ai;

//                                      0  1  2  3  4  5  6  7  8  9 10..21
const u8 gAiClosePreference[22] = {0, 5, 2, 2, 4, 1, 0, 0, 1, 1};
// Indexed by class; a higher number is a better holder, and 0 means the class is never picked.
// Here class 4 leads with 5, while in close terrain class 1 does.
const u8 gAiOpenPreference[22] = {0, 4, 3, 2, 5, 1, 0, 0, 1, 1};
// Used for the second and later units of an objective, so it favours the classes that support a
// holder: 9, then 5, then 8.
const u8 gAiReservePreference[22] = {0, 2, 1, 1, 3, 6, 0, 0, 5, 7};

AiObjective gAiObjectives[kAiMaxObjectives];
u8 gAiObjectiveCount = 0;
ConcentrationPoint gEnemyConcentrations[kAiConcentrationPoints];
u8 gEnemyConcentrationCount = 0;
ConcentrationPoint gFriendlyConcentrations[kAiConcentrationPoints];
u8 gFriendlyConcentrationCount = 0;
AiTarget gAiTargets[kAiMaxTargets];
u8 gAiTargetCount = 0;
// Index into gAiTargets by player and unit slot; 0xFF means the unit was not grouped.
u8 gAiNearestTarget[4][100];
i16 gAiIdleCount[22];

namespace {

// Ground units that count for threats and concentrations: class 1-9 but forts.
bool IsCombatGround(const Unit* u) {
    const u8 c = BaseClass(u);
    return c >= CLASS_INFANTRY && c <= CLASS_AIR_DEFENSE && c != CLASS_FORT;
}

// Decides which of the two preference tables an objective gets.
bool IsCloseTerrainHex(int x, int y) {
    const i16 t = GetHexTerrain(static_cast<i16>(x), static_cast<i16>(y));
    return t == TERRAIN_CITY || t == TERRAIN_FOREST || t == TERRAIN_MOUNTAIN;
}

// The order is given even when the unit list is full, so callers check for room first.
void AppendObjectiveUnit(AiObjective& o, Unit* u, u8 order) {
    u->aiOrder = order;
    u->aiX = static_cast<u16>(o.x);
    u->aiY = static_cast<u16>(o.y);
    if (o.assigned < kAiObjectiveUnits) o.units[o.assigned++] = u;
}

// Inserts a point in value order (after equal values) or merges it into the first point
// within 5 columns and 5 rows.
bool AddConcentration(ConcentrationPoint* list, u8* count, i16 x, i16 y, u16 value) {
    for (int i = 0; i < *count; ++i) {
        const int dx = list[i].x - x, dy = list[i].y - y;
        // With a point at (10, 10), a new one at (15, 6) differs by 5 and 4 and merges; one at
        // (16, 10) differs by 6 columns and gets its own entry. Merging keeps whichever position
        // has the higher value.
        if (dx > -6 && dx < 6 && dy > -6 && dy < 6) {
            if (value > list[i].value) list[i] = {x, y, value};
            return true;
        }
    }
    int at = 0;
    while (at < *count && list[at].value >= value) ++at;
    // The list is full and no entry is lower than the new value, so the point is dropped.
    if (at >= kAiConcentrationPoints) return false;
    // In a full list the last entry is overwritten by the shift, so the lowest place falls off.
    const int last = *count < kAiConcentrationPoints ? *count : kAiConcentrationPoints - 1;
    for (int i = last; i > at; --i) list[i] = list[i - 1];
    list[at] = {x, y, value};
    if (*count < kAiConcentrationPoints) ++*count;
    return true;
}

// A value must exceed this to be worth adding: 2 while there is room, so at least 3 overlapping
// units, and the last entry's value once the list is full.
u16 ConcentrationThreshold(const ConcentrationPoint* list, u8 count) {
    return count >= kAiConcentrationPoints ? list[kAiConcentrationPoints - 1].value : 2;
}

// Adds 1 to the counter of the layer on the 19 hexes within distance 2 of (x, y); steps
// that would leave the map are skipped.
void StampCounters(u16 x, u16 y, int layer) {
    // The directions run clockwise, so entry i + 1 is the next one round; the ring walk below
    // depends on that.
    static const u8 kDirs[6] = {DIR_N, DIR_NE, DIR_SE, DIR_S, DIR_SW, DIR_NW};
    auto bump = [layer](u16 hx, u16 hy) {
        if (hx < kMoveMapColumns && hy < kMoveMapRows) ++gMoveMap[hy][hx].layer[layer].state;
    };
    // The centre, then for each of 6 directions the neighbour, the hex straight beyond it and the
    // one beyond it turned one step clockwise: 1 + 6 * 3 = 19, with no hex counted twice.
    bump(x, y);
    for (int i = 0; i < 6; ++i) {
        u16 nx = x, ny = y;
        if (!HexNeighbour(kDirs[i], &nx, &ny)) continue;
        bump(nx, ny);
        u16 sx = nx, sy = ny;
        if (HexNeighbour(kDirs[i], &sx, &sy)) bump(sx, sy);
        u16 tx = nx, ty = ny;
        if (HexNeighbour(kDirs[(i + 1) % 6], &tx, &ty)) bump(tx, ty);
    }
}

void AddTarget(i16 x, i16 y) {
    if (gAiTargetCount >= kAiMaxTargets) return;
    AiTarget& t = gAiTargets[gAiTargetCount++];
    t.x = x;
    t.y = y;
    t.nearestUnits = 0;
    t.sameDirection = 0;
    t.naval = (HexBits(x, y) & SHEX_AI_NAVAL) ? 1 : 0;
}

// The players whose units the target grouping and idle assignment look at.
bool GroupsWith(u8 player, int p) {
    // Stances 0 and 1 look at the player's own side; any other stance takes in every player
    // present.
    if (!Present(p)) return false;
    const u8 stance = ScenarioStance(player);
    if (stance != 0 && stance != 1) return true;
    return gPlayers[p].side == PlayerSide(player);
}

// Exactly UNIT_ON_MAP, where OnMapState also accepts the higher states.
bool Deployed(const Unit& u) { return u.state == UNIT_ON_MAP; }

}  // namespace

// Ranks a hex for one side. With ownSide set, hexes not held by the player's side give
// AI_HEX_NONE; with it 0, those held by that side do. Victory is tested before supply, so a hex
// that is both counts as victory.
u8 AiClassifyHex(i16 x, i16 y, u8 player, u8 ownSide) {
    if (!ValidPlayer(player) || !OnMap(x, y)) return AI_HEX_NONE;
    const u32 bits = HexBits(x, y);
    const int owner = HexOwner(x, y);
    const bool ownedBySide = owner >= 0 && gPlayers[owner].side == gPlayers[player].side;
    if (ownSide ? !ownedBySide : ownedBySide) return AI_HEX_NONE;
    if (bits & (SHEX_VICTORY_BITS | SHEX_AI_VICTORY)) return AI_HEX_VICTORY;
    // Without an owner just a victory hex has a rank, and that was returned above.
    if (owner < 0) return AI_HEX_NONE;
    // A supply hex that has been captured once falls through and ranks as an ordinary owned hex.
    if ((bits & SHEX_SUPPLY_BITS) && !(bits & SHEX_CAPTURED_ONCE)) return AI_HEX_SUPPLY;
    return AI_HEX_OWNED;
}

// Keeps the list in falling value order, new entries after equal ones. An insertion shifts the
// entries behind it, so an index is dependable only once the list is complete. Returns false when
// the list is full and nothing in it is lower.
bool AiAddObjective(i16 x, i16 y, u8 value, u8 player) {
    int at = 0;
    while (at < gAiObjectiveCount && gAiObjectives[at].value >= value) ++at;
    if (at >= kAiMaxObjectives) return false;
    const int last = gAiObjectiveCount < kAiMaxObjectives ? gAiObjectiveCount : kAiMaxObjectives - 1;
    for (int i = last; i > at; --i) gAiObjectives[i] = gAiObjectives[i - 1];
    if (gAiObjectiveCount < kAiMaxObjectives) ++gAiObjectiveCount;
    AiObjective& o = gAiObjectives[at];
    // The slot may still hold a shifted entry's data, so counts, wanted and unit pointers start
    // from zero.
    std::memset(&o, 0, sizeof o);
    o.x = x;
    o.y = y;
    o.value = value;
    // 255 stands for no enemy seen; the threat count lowers it.
    o.minEnemyDistance = 255;
    o.classPreference = IsCloseTerrainHex(x, y) ? gAiClosePreference : gAiOpenPreference;
    // Each player has a supply bit of its own, SHEX_SUPPLY shifted by the player number: for
    // player 2, shifted by 2. The hex must also belong to that player now; an ally's hex does not
    // count.
    o.ownSupply = ValidPlayer(player) && (HexBits(x, y) & (SHEX_SUPPLY << player)) &&
                  HexOwner(x, y) == player;
    return true;
}

void AiFindObjectives(u8 player) {
    gAiObjectiveCount = 0;
    for (int x = 0; x < MapWidth(); ++x)
        for (int y = 0; y < MapHeight(); ++y) {
            // Asks for hexes of the player's own side, so objectives are places to hold; enemy
            // hexes enter through the target list.
            const u8 kind = AiClassifyHex(static_cast<i16>(x), static_cast<i16>(y), player, 1);
            if (kind > 0) AiAddObjective(static_cast<i16>(x), static_cast<i16>(y), kind, player);
        }
}

// Adds to the counts that AiAddObjective zeroed, so it must run once per freshly built list.
void AiCountObjectiveThreats(u8 player) {
    const u8 side = PlayerSide(player);
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!Present(p) || gPlayers[p].side == side) continue;
        for (const Unit& u : gUnits[p]) {
            if (!Deployed(u) || !IsCombatGround(&u)) continue;
            const u8 c = BaseClass(&u);
            for (int i = 0; i < gAiObjectiveCount; ++i) {
                AiObjective& o = gAiObjectives[i];
                const u8 d = Approx(u.x, u.y, o.x, o.y);
                // Stops at 255 so that the byte cannot wrap back to a low count.
                if (d < 6 && o.enemiesNear < 255) ++o.enemiesNear;
                // The nearest distance leaves out classes above CLASS_ANTITANK, though those units
                // still count in enemiesNear.
                if (c <= CLASS_ANTITANK && d < o.minEnemyDistance) o.minEnemyDistance = d;
            }
        }
    }
}

bool AiNearEnemyConcentration(i16 x, i16 y) {
    for (int i = 0; i < gEnemyConcentrationCount; ++i)
        if (Approx(x, y, gEnemyConcentrations[i].x, gEnemyConcentrations[i].y) <= 5) return true;
    return false;
}

// Turns threats into the number of units wanted. It reads the enemy concentrations, so
// AiBuildThreatMap must have run for this player beforehand. For example, an uncaptured supply hex
// with an enemy 5 hexes away wants 1 unit, and in defence 3 if a concentration lies within 5.
void AiSetObjectiveStates(u8 player) {
    const bool offensive = ScenarioStance(player) == 1;
    for (int i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        const bool enemyClose = o.minEnemyDistance < 6;
        // Four or more enemies within 5 hexes count as a threat even when none of them is of a
        // class that sets the distance.
        const bool threatened = enemyClose || o.enemiesNear > 3;
        if (!offensive) {
            if (o.value == AI_HEX_OWNED) o.wanted = enemyClose ? 1 : 0;
            else if (o.value == AI_HEX_SUPPLY)
                o.wanted = AiNearEnemyConcentration(o.x, o.y) ? 3 : threatened ? 1 : 0;
            else o.wanted = 3;
        } else {
            if (o.value == AI_HEX_OWNED) o.wanted = 0;
            else if (o.value == AI_HEX_SUPPLY) o.wanted = threatened ? 1 : 0;
            else o.wanted = AiNearEnemyConcentration(o.x, o.y) ? 3 : 1;
        }
    }
}

void AiAssignNearbyUnits(u8 objective, u8 player, u8 mode) {
    if (objective >= gAiObjectiveCount) return;
    AiObjective& o = gAiObjectives[objective];
    const u8 side = PlayerSide(player);
    // The objective hex and its neighbours in the order the planning looks at them.
    static const u8 kOrder[6] = {DIR_NW, DIR_SW, DIR_S, DIR_SE, DIR_NE, DIR_N};
    // Room for the objective hex and its six neighbours.
    Unit* candidates[7];
    int n = 0;
    auto offer = [&](int x, int y) {
        Unit* u = Occupant(x, y, 0);
        // Compares sides, so an ally's unit next to the objective may be used too.
        if (u && u->side == side) candidates[n++] = u;
    };
    offer(o.x, o.y);
    for (u8 d : kOrder) {
        u16 nx = static_cast<u16>(o.x), ny = static_cast<u16>(o.y);
        if (HexNeighbour(d, &nx, &ny)) offer(nx, ny);
    }
    // Mode 1 looks for a holder suited to the terrain, mode 0 for support from the reserve table.
    const u8* table = mode ? o.classPreference : gAiReservePreference;
    while (o.assigned < o.wanted && o.assigned < kAiObjectiveUnits) {
        Unit* best = nullptr;
        u8 bestPref = 0;
        for (int i = 0; i < n; ++i) {
            Unit* u = candidates[i];
            if (u->aiOrder != AI_ORDER_NONE) continue;
            const u8 p = Pref(table, u);
            // Strictly greater from a start of 0: a class with preference 0 is never taken, and on
            // a tie the earlier candidate wins, with the objective hex first of all.
            if (p > bestPref) {
                best = u;
                bestPref = p;
            }
        }
        if (!best) return;
        AppendObjectiveUnit(o, best, AI_ORDER_HOLD);
        // Mode 1 adds one unit per call; mode 0 goes on until the objective has what it wants.
        if (mode) return;
    }
}

// Two passes, so that each objective has had its chance of a holder before more valuable ones draw
// further units from the same neighbourhood.
void AiAssignUnitsToObjectives(u8 player) {
    for (u8 i = 0; i < gAiObjectiveCount; ++i) AiAssignNearbyUnits(i, player, 1);
    for (u8 i = 0; i < gAiObjectiveCount; ++i) AiAssignNearbyUnits(i, player, 0);
}

// Reports the preference of the unit on the hex and of the best one off it. The result is true
// when the holder is weak (below 3) or a better unit waits beside it. An objective that wants
// nothing gives false, no slots and preferences 0. Each output pointer may be null.
bool AiObjectiveStatus(u8 objective, u8* onHexSlot, u8* bestOtherSlot, u8* onHexPreference,
                       u8* bestOtherPreference) {
    u8 onSlot = kAiNoSlot, otherSlot = kAiNoSlot, onPref = 0, otherPref = 0;
    bool result = false;
    if (objective < gAiObjectiveCount && gAiObjectives[objective].wanted != 0) {
        const AiObjective& o = gAiObjectives[objective];
        const int n = o.assigned < kAiObjectiveUnits ? o.assigned : kAiObjectiveUnits;
        for (int k = 0; k < n; ++k) {
            const Unit* u = o.units[k];
            // Units that were destroyed or never placed neither hold nor move.
            if (!u || u->state != UNIT_ON_MAP) continue;
            const bool canAct = !(u->flags & (UNIT_ACTED | UNIT_MOVED)) && (u->flags & UNIT_CAN_MOVE);
            // A unit that can neither act this turn nor move at all is passed over, even when it
            // stands on the hex.
            if (!canAct && !CanMoveAtAll(u)) continue;
            const u8 p = Pref(o.classPreference, u);
            if (u->x == o.x && u->y == o.y) {
                onSlot = static_cast<u8>(k);
                onPref = p;
            } else if (p > otherPref) {
                otherSlot = static_cast<u8>(k);
                otherPref = p;
            }
        }
        result = onPref < 3 || onPref < otherPref;
    }
    if (onHexSlot) *onHexSlot = onSlot;
    if (bestOtherSlot) *bestOtherSlot = otherSlot;
    if (onHexPreference) *onHexPreference = onPref;
    if (bestOtherPreference) *bestOtherPreference = otherPref;
    return result;
}

void AiAssignReserveUnits(u8 player) {
    if (!ValidPlayer(player)) return;
    for (u8 i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        // Each round either adds a unit or leaves the loop, so it ends at kAiObjectiveUnits at the
        // latest.
        while (o.assigned < kAiObjectiveUnits) {
            u8 onSlot, otherSlot, onPref, otherPref;
            const bool status = AiObjectiveStatus(i, &onSlot, &otherSlot, &onPref, &otherPref);
            u8 minimum;
            const u8* table;
            if (o.assigned < o.wanted) {
                if (o.assigned == 0) {
                    minimum = 1;
                    table = o.classPreference;
                } else {
                    // Reserve values of 3 and up mean classes 4, 5, 8 and 9, the supporting ones.
                    // The first unit above needs just a preference of 1, since any holder beats
                    // none.
                    minimum = 3;
                    table = gAiReservePreference;
                }
            } else {
                // Beyond the wanted number, one more unit is sent if the holder is weak and
                // nothing better is near. A minimum of 4 leaves classes 1 and 4 in both terrain
                // tables.
                minimum = 4;
                table = o.classPreference;
                if (!(status && otherPref <= 2)) break;
            }
            Unit* best = nullptr;
            u8 bestDistance = 255;
            for (Unit& u : gUnits[player]) {
                if (!Deployed(u) || u.aiOrder != AI_ORDER_NONE) continue;
                const u8 c = BaseClass(&u);
                if (c < CLASS_INFANTRY || c > CLASS_AIR_DEFENSE || !CanMoveAtAll(&u)) continue;
                if (Pref(table, &u) < minimum) continue;
                const u8 d = Approx(u.x, u.y, o.x, o.y);
                // With a transport the reach is a flat 4 hexes; without one it is the unit's
                // remaining moves, so moves = 3 accepts a distance of 3.
                const bool inReach = u.organic != 0 ? d < 5 : d < u.moves + 1;
                if (!inReach) continue;
                if (!best || d < bestDistance) {
                    best = &u;
                    bestDistance = d;
                }
            }
            if (!best) break;
            AppendObjectiveUnit(o, best, AI_ORDER_HOLD);
        }
    }
}

bool AiAddEnemyConcentration(i16 x, i16 y, u16 value) {
    return AddConcentration(gEnemyConcentrations, &gEnemyConcentrationCount, x, y, value);
}

bool AiAddFriendlyConcentration(i16 x, i16 y, u16 value) {
    return AddConcentration(gFriendlyConcentrations, &gFriendlyConcentrationCount, x, y, value);
}

// Finds where units crowd together. Each ground combat unit adds 1 to the hexes within 2 of it,
// and the highest sums become concentration points. Both lists are rebuilt from empty, and the
// objective states and the target list read them later.
void AiBuildThreatMap(u8 player) {
    gEnemyConcentrationCount = 0;
    gFriendlyConcentrationCount = 0;
    const u8 side = PlayerSide(player);
    // The move map's layer words serve as counters: 0 enemy, 1 own side.
    for (auto& row : gMoveMap)
        for (MoveMapCell& c : row) c.layer[0].state = c.layer[1].state = 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!Present(p)) continue;
        const int layer = gPlayers[p].side == side ? 1 : 0;
        for (const Unit& u : gUnits[p])
            if (Deployed(u) && IsCombatGround(&u) && OnMap(u.x, u.y)) StampCounters(u.x, u.y, layer);
    }
    for (int layer = 0; layer < 2; ++layer) {
        ConcentrationPoint* list = layer == 0 ? gEnemyConcentrations : gFriendlyConcentrations;
        u8* count = layer == 0 ? &gEnemyConcentrationCount : &gFriendlyConcentrationCount;
        for (int x = 0; x < MapWidth(); ++x)
            for (int y = 0; y < MapHeight(); ++y) {
                const u16 v = gMoveMap[y][x].layer[layer].state;
                if (v > ConcentrationThreshold(list, *count))
                    AddConcentration(list, count, static_cast<i16>(x), static_cast<i16>(y), v);
            }
    }
    // The counters have overwritten the state words of the move map, so its proper contents are
    // rebuilt before others read them.
    RebuildUnitMap();
}

void AiBuildTargetList(u8 player) {
    gAiTargetCount = 0;
    if (!ValidPlayer(player)) return;
    const u8 stance = ScenarioStance(player);
    const u8 side = PlayerSide(player);
    for (int x = 0; x < MapWidth(); ++x)
        for (int y = 0; y < MapHeight(); ++y) {
            const int owner = HexOwner(x, y);
            const bool own = owner >= 0 && gPlayers[owner].side == side;
            // Stance 0 keeps the hexes its own side must defend, stance 1 those it must take,
            // including hexes without an owner; any other stance keeps both.
            if ((stance == 0 && !own) || (stance == 1 && own)) continue;
            const u32 bits = HexBits(x, y);
            if ((bits & SHEX_VICTORY_BITS) ||
                ((bits & SHEX_SUPPLY_BITS) && !(bits & SHEX_CAPTURED_ONCE)))
                AddTarget(static_cast<i16>(x), static_cast<i16>(y));
        }
    if (stance == 1) {
        for (int i = 0; i < gEnemyConcentrationCount; ++i)
            AddTarget(gEnemyConcentrations[i].x, gEnemyConcentrations[i].y);
    } else {
        // Outside stance 1, an own concentration becomes a target when an enemy one lies within 4
        // hexes.
        for (int i = 0; i < gFriendlyConcentrationCount; ++i) {
            const ConcentrationPoint& f = gFriendlyConcentrations[i];
            for (int j = 0; j < gEnemyConcentrationCount; ++j)
                if (Approx(f.x, f.y, gEnemyConcentrations[j].x, gEnemyConcentrations[j].y) <= 4) {
                    AddTarget(f.x, f.y);
                    // One enemy nearby is enough; going on would add the same point again.
                    break;
                }
        }
    }
}

// Links each free unit of the fighting classes to its nearest target and removes targets that no
// unit needs to head for separately. It must follow AiBuildTargetList, since it changes that list
// in place.
void AiGroupTargets(u8 player) {
    std::memset(gAiNearestTarget, 0xFF, sizeof gAiNearestTarget);
    if (gAiTargetCount == 0) return;
    auto grouped = [player](int p, const Unit& u) {
        const u8 c = BaseClass(&u);
        return GroupsWith(player, p) && Deployed(u) && u.aiOrder == AI_ORDER_NONE &&
               c >= CLASS_INFANTRY && c <= CLASS_ANTITANK;
    };
    for (int p = 0; p < kMaxPlayers; ++p)
        for (int s = 0; s < kMaxUnits; ++s) {
            const Unit& u = gUnits[p][s];
            if (!grouped(p, u)) continue;
            int nearest = 0;
            u8 best = 255;
            for (int t = 0; t < gAiTargetCount; ++t) {
                const u8 d = Approx(u.x, u.y, gAiTargets[t].x, gAiTargets[t].y);
                // The first target is taken regardless, so a unit has one even if its distance is
                // 255; ties keep the earlier target.
                if (t == 0 || d < best) {
                    nearest = t;
                    best = d;
                }
            }
            gAiNearestTarget[p][s] = static_cast<u8>(nearest);
            ++gAiTargets[nearest].nearestUnits;
        }
    // Targets nobody is nearest to gain a mark for each unit that sees them in the
    // direction of its own target.
    bool stop = false;
    for (int p = 0; p < kMaxPlayers && !stop; ++p)
        for (int s = 0; s < kMaxUnits && !stop; ++s) {
            const u8 nearest = gAiNearestTarget[p][s];
            // Also skips the 0xFF of units that were not grouped.
            if (nearest >= gAiTargetCount) continue;
            const Unit& u = gUnits[p][s];
            const u8 d = HexDirection(static_cast<i16>(u.x), static_cast<i16>(u.y),
                                      gAiTargets[nearest].x, gAiTargets[nearest].y);
            bool otherDirection = false;
            for (int t = 0; t < gAiTargetCount; ++t) {
                AiTarget& g = gAiTargets[t];
                if (t == nearest || g.nearestUnits != 0 || g.sameDirection >= 4) continue;
                if (HexDirection(static_cast<i16>(u.x), static_cast<i16>(u.y), g.x, g.y) == d)
                    ++g.sameDirection;
                else
                    otherDirection = true;
            }
            if (!otherDirection) stop = true;
        }
    for (int t = 0; t < gAiTargetCount;) {
        AiTarget& g = gAiTargets[t];
        // A target goes when no unit is nearest to it and four marks show that it lies the way
        // units are heading anyway.
        if (g.nearestUnits == 0 && g.sameDirection >= 4) {
            const int last = gAiTargetCount - 1;
            // The last target fills the gap. No unit refers to the removed one, as its
            // nearestUnits is 0, so just the references to the last index need changing. With 6
            // targets and t = 2, entry 5 moves to 2 and each 5 in the table becomes 2.
            g = gAiTargets[last];
            --gAiTargetCount;
            // Units nearest to the moved target follow it to its new place.
            for (auto& row : gAiNearestTarget)
                for (u8& n : row)
                    if (n == last) n = static_cast<u8>(t);
            // t stays put so that the target just moved in is tested as well.
            continue;
        }
        g.nearestUnits = 0;
        g.sameDirection = 0;
        ++t;
    }
}

void AiCountIdleUnits(u8 player) {
    std::memset(gAiIdleCount, 0, sizeof gAiIdleCount);
    if (!ValidPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        // AiSendAirToBase is more than a test: when it succeeds, the unit has an order and a goal
        // and is no longer idle.
        if (!Deployed(u) || u.aiOrder != AI_ORDER_NONE || AiSendAirToBase(&u)) continue;
        ++gAiIdleCount[BaseClass(&u)];
    }
}

// Hands out as many orders per class as AiCountIdleUnits counted, each to the idle unit nearest
// the target in turn. The counts are used up here, so they must be taken again before another
// call.
void AiAssignIdleUnits(u8 player) {
    // Without targets the idle units stay where they are.
    if (!ValidPlayer(player) || gAiTargetCount == 0) return;
    auto nearestIdle = [player](u8 c, int tx, int ty) -> Unit* {
        Unit* best = nullptr;
        u8 bestD = 255;
        for (int p = 0; p < kMaxPlayers; ++p) {
            // The search covers the whole side, so an ally's nearer unit may receive the order.
            if (!Present(p) || gPlayers[p].side != PlayerSide(player)) continue;
            for (Unit& u : gUnits[p]) {
                if (!Deployed(u) || u.aiOrder != AI_ORDER_NONE || BaseClass(&u) != c) continue;
                const u8 d = Approx(u.x, u.y, tx, ty);
                if (!best || d < bestD) {
                    best = &u;
                    bestD = d;
                }
            }
        }
        return best;
    };
    auto give = [](Unit* u, const AiTarget& t) {
        u->aiOrder = AI_ORDER_GO;
        u->aiX = static_cast<u16>(t.x);
        u->aiY = static_cast<u16>(t.y);
    };
    // Kept across classes, so with 3 targets and 4 units of the first class, the next class starts
    // at the second target.
    int next = 0;  // where the non-naval classes go on round the targets
    for (u8 c = CLASS_INFANTRY; c < kNumClasses; ++c) {
        if (c >= CLASS_SUB) {
            int naval[kAiMaxTargets];
            int navalCount = 0;
            for (int t = 0; t < gAiTargetCount; ++t)
                if (gAiTargets[t].naval) naval[navalCount++] = t;
            // The classes from here on all need a naval target, so the outer loop can end.
            if (navalCount == 0) break;
            int round = 0;
            while (gAiIdleCount[c] > 0) {
                // CLASS_SUB is spread round the naval targets; the higher classes all go to the
                // first one.
                const AiTarget& t = gAiTargets[naval[c == CLASS_SUB ? round : 0]];
                Unit* u = nearestIdle(c, t.x, t.y);
                if (!u) break;
                give(u, t);
                --gAiIdleCount[c];
                round = (round + 1) % navalCount;
            }
            continue;
        }
        while (gAiIdleCount[c] > 0) {
            if (next >= gAiTargetCount) next = 0;
            const AiTarget& t = gAiTargets[next];
            Unit* u = nearestIdle(c, t.x, t.y);
            if (!u) break;
            give(u, t);
            --gAiIdleCount[c];
            ++next;
        }
    }
}

// Sets the order of each of the player's units in use, clearing old ones as it goes. It has to run
// before objectives are manned, or their hold orders would be lost.
void AiMarkDamagedUnits(u8 player) {
    if (!ValidPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        if (u.state == UNIT_FREE) continue;
        // A full strength of 0 is read as 10, which also avoids dividing by zero.
        const u32 full = u.fullStrength != 0 ? u.fullStrength : 10;
        u8 order = AI_ORDER_NONE;
        // Whole percent, rounded down: 6 of 10 gives 60 and reinforces, 8 of 13 gives 61 and does
        // not.
        if (u.strength * 100u / full < 61) {
            order = AI_ORDER_REINFORCE;
            // An aircraft reinforces at an airfield; the search also stores that field as its
            // goal. Without one the order is dropped.
            if (IsAirClass(CurrentClass(&u)) && !AiFindAirfield(&u, 0)) order = AI_ORDER_NONE;
        }
        u.aiOrder = order;
    }
}

void AiMarkSupplyNeeds(u8 player) {
    if (!gSupplyRules || !ValidPlayer(player)) return;
    const u8 side = PlayerSide(player);
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!Present(p) || gPlayers[p].side != side) continue;
        for (Unit& u : gUnits[p]) {
            // Units already ordered keep their order, so damage marking has priority when it runs
            // first.
            if (!Deployed(u) || u.aiOrder != AI_ORDER_NONE) continue;
            const EquipmentRecord* e = GetEquipment(u.base);
            // A unit whose own equipment uses no fuel is judged by its transport's figures
            // instead.
            if (e && e->maxFuel == 0 && u.organic != 0) e = GetEquipment(u.organic);
            if (!e) continue;
            bool short_ = false;
            // Half is rounded down: with a maximum of 45 the limit is 22, so 21 is short and 22 is
            // not.
            if (e->maxFuel != 0 && u.fuel < e->maxFuel / 2) short_ = true;
            else if (u.ammo < (2u * e->maxAmmo) / 2) short_ = true;
            if (!short_) continue;
            // A unit below full strength takes reinforcement instead of plain resupply.
            u.aiOrder = u.strength < u.fullStrength ? AI_ORDER_REINFORCE : AI_ORDER_RESUPPLY;
            if (IsAirClass(CurrentClass(&u)) && !AiFindAirfield(&u, 0)) u.aiOrder = AI_ORDER_NONE;
        }
    }
}

// Writes the chosen airfield into aiX and aiY but leaves the order to the caller; on failure both
// stay unchanged. The airfield must be controlled by the unit's own player, not merely its side.
bool AiFindAirfield(Unit* unit, u8 avoidOccupied) {
    if (!unit) return false;
    int best = -1, bestScore = -1, bestDistance = 0;
    for (int i = 0; i < gAirfieldCount && i < kMaxAirfields; ++i) {
        const Airfield& a = gAirfields[i];
        if (!OnMap(a.x, a.y) || HexOwner(a.controlX, a.controlY) != unit->player) continue;
        // An airfield is worth flying to when no other air unit blocks it; a transport
        // also wants it free of ground units so that its load can land.
        const Unit* air = Occupant(a.x, a.y, 1);
        const bool blocked = air && air != unit;
        int score;
        // A blocked field still scores 0, above the starting -1, so it is used when there is no
        // other.
        if (blocked) score = 0;
        else score = avoidOccupied && Occupant(a.x, a.y, 0) ? 1 : 2;
        const int d = HexDistance(static_cast<i16>(unit->x), static_cast<i16>(unit->y),
                                  static_cast<i16>(a.x), static_cast<i16>(a.y));
        // Score comes before distance: a free field 9 hexes away beats a blocked one at 3, and
        // distance decides between equal scores.
        if (score > bestScore || (score == bestScore && d < bestDistance)) {
            best = i;
            bestScore = score;
            bestDistance = d;
        }
    }
    if (best < 0) return false;
    unit->aiX = gAirfields[best].x;
    unit->aiY = gAirfields[best].y;
    return true;
}

// Gives idle air transports a flight to an airfield. Returns true only if the order was set, which
// callers use to leave the unit out of the idle count.
bool AiSendAirToBase(Unit* unit) {
    if (!unit || unit->aiOrder != AI_ORDER_NONE || CurrentClass(unit) != CLASS_AIRTRANS) return false;
    const EquipmentRecord* base = GetEquipment(unit->base);
    if (!base || base->transportable == 3) return false;
    // The 1 makes a field with a ground unit on it second choice.
    if (!AiFindAirfield(unit, 1)) return false;
    unit->aiOrder = AI_ORDER_GO;
    return true;
}

// The order matters: the list comes first, threats set what is wanted, and units close by are used
// before prestige is spent. Distant reserves come last, so they fill just what the purchases left
// open.
void AiPlanObjectives(u8 player) {
    AiFindObjectives(player);
    AiCountObjectiveThreats(player);
    AiSetObjectiveStates(player);
    AiAssignUnitsToObjectives(player);
    AiPurchaseUnits(player);
    AiAssignReserveUnits(player);
}

void AiPlanTargets(u8 player) {
    AiBuildTargetList(player);
    AiGroupTargets(player);
}

// Run after objectives and targets are planned, as it takes up whoever is still without an order.
void AiPlanIdleUnits(u8 player) {
    AiCountIdleUnits(player);
    AiAssignIdleUnits(player);
}
