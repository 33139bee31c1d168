// The computer's purchases: units for its own supply hexes that still want defenders,
// bought and placed through the same operations as a human player's.
#include "world/Prices.h"
#include "world/Hex.h"
#include "world/Ai.h"
#include "world/AiInternal.h"
#include "world/Place.h"
#include "world/Random.h"

using namespace ai;

// Spends the computer's prestige on defenders for the supply hexes it still owns. AiPurchaseUnits
// goes over the objective list in sweeps, picks a class for each objective short of units, takes
// the best entry it can afford, finds a hex for it, then buys and places it. It reads
// gAiObjectives and their assignments, so those must be filled first, and it adds placed units to
// them so that the next sweep sees the gap closed. The table below has one row per stance and ten
// equally likely entries: row 1 gives tanks four chances in ten and has no air defence.
const u8 gAiPurchaseClasses[2][10] = {
    {CLASS_ANTITANK, CLASS_ANTITANK, CLASS_ARTILLERY, CLASS_ARTILLERY, CLASS_INFANTRY,
     CLASS_INFANTRY, CLASS_TANK, CLASS_TANK, CLASS_AIR_DEFENSE, CLASS_AIR_DEFENSE},
    {CLASS_TANK, CLASS_TANK, CLASS_TANK, CLASS_TANK, CLASS_INFANTRY, CLASS_INFANTRY,
     CLASS_ARTILLERY, CLASS_ANTITANK, CLASS_ANTITANK, CLASS_ARTILLERY},
};

namespace {

constexpr int kPurchaseSweeps = 7;

// Guards GetEquipment against ids outside 0 to kMaxEquipment - 1; callers treat null as "no such
// equipment".
const EquipmentRecord* ValidEquipment(i16 id) {
    return id >= 0 && id < kMaxEquipment ? GetEquipment(id) : nullptr;
}

i16 EquipmentScore(const EquipmentRecord& e, u8 scoreClass, u8 stance) {
    // Ground defence counts just for stance 0, on top of whatever the class is scored by.
    const int base = stance == 0 ? e.groundDefence : 0;
    int s;
    switch (scoreClass) {
    case CLASS_INFANTRY: s = e.softAttack + e.hardAttack; break;
    case CLASS_TANK:
    case CLASS_ANTITANK:
        // Hard attack weighs double, and stance 1 adds speed. With soft 5, hard 8, move 6 and
        // ground defence 9, stance 1 gives 5 + 16 + 12 = 33 and stance 0 gives 5 + 16 + 9 = 30.
        s = e.softAttack + 2 * e.hardAttack + (stance == 1 ? 2 * e.maxMove : 0);
        break;
    case CLASS_FLAK:
    case CLASS_AIR_DEFENSE:
    case CLASS_FIGHTER: s = e.airAttack; break;
    case CLASS_TRUCK: s = e.maxMove; break;
    case CLASS_ARTILLERY: s = e.hardAttack + e.gunRange; break;
    case CLASS_TAC_BOMBER: s = e.hardAttack; break;
    default: s = e.softAttack; break;
    }
    return static_cast<i16>(s + base);
}

// The price BuyUnit charges the computer: auxiliary units.
i32 PriceOf(i16 equipment, i16 transport) {
    return GetEquipCost(equipment, transport > 0 ? transport : 0, 1);
}

// The best affordable entry of a list of ids; -1 none. Id 0 marks an empty entry.
i16 BestAffordable(const u16* list, int count, i32 prestige, u8 stance) {
    i16 choice = -1;
    for (int i = 0; i < count; ++i) {
        const i16 id = static_cast<i16>(list[i]);
        if (id <= 0 || !ValidEquipment(id) || PriceOf(id, 0) > prestige) continue;
        // The first affordable entry is taken as it is; later ones must score at least as well, so
        // on equal scores the later entry wins.
        if (choice < 0 || AiBetterEquipment(id, choice, stance) == id) choice = id;
    }
    return choice;
}

// The hex the bought unit may be placed on: passable for its move mode and free in its
// medium.
bool PlacementFree(int x, int y, const EquipmentRecord& e) {
    if (!OnMap(x, y)) return false;
    if (MoveCost(static_cast<u16>(GetHexTerrain(static_cast<i16>(x), static_cast<i16>(y))),
                 e.moveMode) == kCostImpassable)
        return false;
    return Occupant(x, y, EquipMedium(&e)) == nullptr;
}

bool FindPlacementHex(const AiObjective& o, const EquipmentRecord& e, u16* x, u16* y) {
    // The objective hex itself comes first, then its neighbours clockwise from north; x and y are
    // written only on success.
    if (PlacementFree(o.x, o.y, e)) {
        *x = static_cast<u16>(o.x);
        *y = static_cast<u16>(o.y);
        return true;
    }
    static const u8 kDirs[6] = {DIR_N, DIR_NE, DIR_SE, DIR_S, DIR_SW, DIR_NW};
    for (u8 d : kDirs) {
        u16 nx = static_cast<u16>(o.x), ny = static_cast<u16>(o.y);
        if (HexNeighbour(d, &nx, &ny) && PlacementFree(nx, ny, e)) {
            *x = nx;
            *y = ny;
            return true;
        }
    }
    return false;
}

}  // namespace

// Both are scored by the candidate's class, so swapping the arguments can change the answer when
// the classes differ. A tie goes to the candidate, an invalid id loses to a valid one, and two
// invalid ids give -1.
i16 AiBetterEquipment(i16 candidate, i16 current, u8 stance) {
    const EquipmentRecord* a = ValidEquipment(candidate);
    const EquipmentRecord* b = ValidEquipment(current);
    if (!a && !b) return -1;
    if (!a) return current;
    if (!b) return candidate;
    const u8 c = a->eqClass;
    return EquipmentScore(*b, c, stance) > EquipmentScore(*a, c, stance) ? current : candidate;
}

void AiPurchaseUnits(i16 player) {
    if (!ValidPlayer(player) || gPrestige[player] <= 0) return;
    const ScenarioPlayer& sp = gScenario.players[player];
    // Any stance but 1 counts as 0, which keeps the index within the two rows of the class table.
    const u8 stance = sp.stance == 1 ? 1 : 0;
    const u8 country = sp.country[0];
    const i16 year = gScenario.header.year, month = gScenario.header.month;
    for (int sweep = 1; sweep <= kPurchaseSweeps; ++sweep) {
        // A sweep in which no objective wanted a unit ends the purchase.
        i32 prestige = 0;
        for (u8 i = 0; i < gAiObjectiveCount; ++i) {
            AiObjective& o = gAiObjectives[i];
            if (!o.ownSupply) continue;
            u8 onSlot, otherSlot, onPref, otherPref;
            const bool status = AiObjectiveStatus(i, &onSlot, &otherSlot, &onPref, &otherPref);
            // A hex qualifies while it is short of units, or when its holder is weak and no
            // assigned unit off the hex has a preference above 2.
            if (!(o.assigned < o.wanted || (status && otherPref <= 2))) continue;
            // Read anew for each objective, because purchases earlier in the sweep have lowered
            // it.
            prestige = gPrestige[player];
            u8 eqClass;
            if (onPref <= 3 && otherPref <= 3) {
                eqClass = sweep == 1 && o.classPreference == gAiOpenPreference ? CLASS_ANTITANK
                                                                              : CLASS_INFANTRY;
            } else {
                const u32 roll = RollDice(1, 10);
                // A roll of 1 to 10 becomes index 0 to 9.
                eqClass = gAiPurchaseClasses[stance][roll >= 1 && roll <= 10 ? roll - 1 : 0];
            }
            BuildPurchaseList(eqClass, country, year, month, 1);
            if (gNewEquipmentCount == 0) continue;
            const i16 choice = BestAffordable(gNewEquipment, gNewEquipmentCount, prestige, stance);
            if (choice < 0) continue;
            const EquipmentRecord& e = *ValidEquipment(choice);
            i16 transport = -1;
            // Equipment that cannot move gets a transport from what is left: with 200 prestige and
            // a gun at 120, up to 80. If none is affordable, transport stays -1 and the gun is
            // bought alone.
            if (e.maxMove == 0) {
                prestige -= PriceOf(choice, 0);
                BuildTransportList(country, year, month);
                const int n = gTransportCount < kMaxTransportList ? gTransportCount : kMaxTransportList;
                transport = BestAffordable(gTransportList, n, prestige, stance);
            }
            u16 hx, hy;
            // The hex is found before buying, so nothing is paid for a unit that has no room here.
            if (!FindPlacementHex(o, e, &hx, &hy)) continue;
            const i16 slot = BuyUnit(choice, transport, player, BUY_AUXILIARY, BUY_PAID);
            if (slot < 0) continue;
            Unit* u = GetUnit(static_cast<u8>(player), slot);
            if (!u) continue;
            // Ready as every placed unit is, and as the placement message puts it elsewhere.
            ReadyPlacedUnit(u);
            if (!PlaceUnit(hx, hy, u, PLACE_CHECKED, PLACE_SENT, PLACE_SPOTS))
                continue;  // it stays in reserve
            // The hold order keeps the later assignments, which look for AI_ORDER_NONE, from
            // sending the new unit elsewhere. Its goal is the hex it stands on, which may be a
            // neighbour of the objective.
            u->aiOrder = AI_ORDER_HOLD;
            u->aiX = hx;
            u->aiY = hy;
            u->nation = country;
            if (o.assigned < kAiObjectiveUnits) o.units[o.assigned++] = u;
        }
        if (prestige <= 0) break;
    }
}
