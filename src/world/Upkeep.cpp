/*
 * Carries units through their turns: flags and move points, digging in, fuel and ammunition,
 * replacements bought with prestige, what each side sees, and taking back a move. The turn
 * functions walk one player's row of gUnits and hand single units to EntrenchUnit or ResupplyUnit.
 * Supply and replacements come in layers: a Compute function works out the amount without changing
 * the unit, a Can function asks whether it is worth offering, and ResupplyUnit or
 * ApplyReinforcement books it. Sight is kept as one bit per side in the scenario hexes, from which
 * the spotted flag of enemy units is derived. SaveUndoState must have run for the selected unit
 * before RestoreUndoState can put it back.
 */
#include "world/Upkeep.h"

#include <cstdint>
#include <cstring>

#include "net/Replay.h"
#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "ui/Effects.h"
#include "world/Hex.h"
#include "ui/MapObject.h"
#include "world/Combat.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Victory.h"
#include "world/Weather.h"

// Indexed by terrain number. EntrenchUnit uses the entry both as the level given at once and as
// the base for further digging, which may go five levels above it.
const u8 gTerrainEntrenchment[kEntrenchTerrains] = {
    0, 3, 0, 2, 2, 1, 2, 0, 0, 0, 0, 4, 1, 0, 0, 0, 2, 0,
};
// Indexed by equipment class. A rate of 0 means that the class never digs in, and classes past the
// end of the table are treated the same way.
const u8 gEntrenchRate[kEntrenchClasses] = {
    0, 3, 1, 2, 2, 1, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

UndoRecord gUndoState;

namespace {
constexpr u8 kIgnoreNone = 255;
// Stands in for the prestige of a computer player when replacements are worked out. It limits a
// single call, not a whole turn, because nothing is deducted: at 120 a point the limit is 8
// points, since 9 would cost 1080.
constexpr i32 kComputerPrestige = 1000;
constexpr u8 kSupplyGround = 0, kSupplyAir = 1, kSupplyPort = 2;

// The range is tested before the array is read, so callers may pass a negative or too large player
// and get false.
bool PresentPlayer(i32 player) {
    return player >= 0 && player < kMaxPlayers && gPlayers[player].present;
}
u8 SideOf(u8 player) { return player < kMaxPlayers ? gPlayers[player].side : u8{SIDE_NONE}; }

u8 CurrentClass(const Unit* u) { return ClassOf(u->current); }

u8 CurrentMaxMove(const Unit& u) {
    const EquipmentRecord* e = UnitEquipment(&u);
    return e ? e->maxMove : 0;
}

// Equipment id 0 means an empty slot and gives 0, which callers take as the sign to try another
// slot of the unit.
u8 MaxFuelOf(u16 id) {
    const EquipmentRecord* e = id != 0 ? GetEquipment(id) : nullptr;
    return e ? e->maxFuel : 0;
}


// A port that no player of the other side holds.
bool InFriendlyPort(const Unit* u) {
    if (TerrainAt(u->x, u->y) != TERRAIN_PORT) return false;
    const i32 owner = HexOwner(u->x, u->y);
    return owner < 0 || gPlayers[owner].side == SideOf(u->player);
}

bool IsSelectedUnit(const Unit* u) {
    // Compares addresses, not contents: a copy of the selected unit does not count as selected, so
    // callers holding a copy must look up the slot first.
    return gActivePlayer >= 0 && gActivePlayer < kMaxPlayers && gActiveUnit >= 0 &&
           gActiveUnit < kMaxUnits && u == &gUnits[gActivePlayer][gActiveUnit];
}

void MarkActed(Unit* u) {
    u->flags |= UNIT_ACTED;
    u->flags &= ~(UNIT_CAN_ATTACK | UNIT_CAN_MOVE);
}

bool HasAnyFlag(const Unit* u, u32 flags) { return (u->flags & flags) != 0; }
// A unit with one of these flags set can no longer be offered replacements or supply this turn.
// ResupplyUnit itself does not test them.
constexpr u32 kBusyFlags = UNIT_ACTED | UNIT_MOVED | UNIT_ATTACKED | UNIT_OVERRAN;

// The first present player of the side, -1 none.
i32 FirstPlayerOfSide(u8 side) {
    for (int p = 0; p < kMaxPlayers; ++p)
        if (gPlayers[p].present && gPlayers[p].side == side) return p;
    return -1;
}

// The side lost its last unit: the first player of the other side takes every hex its side
// needs for victory, and the game ends.
void HandOverVictoryHexes(u8 lostSide) {
    const u8 winner = lostSide == SIDE_AXIS ? SIDE_ALLIED : SIDE_AXIS;
    const i32 taker = FirstPlayerOfSide(winner);
    if (taker < 0) return;
    // Brilliant and normal victory bits of the winning side.
    const u32 wanted = (SHEX_VICTORY_AXIS | SHEX_VICTORY_AXIS << 1) << (3 * winner);
    for (int y = 0; y < MapHeight(); ++y)
        for (int x = 0; x < MapWidth(); ++x) {
            ScenarioHex& h = gScenario.hexes[y][x];
            // Compares with the taker and not with its side, so hexes held by an ally of the taker
            // change hands too.
            if (!(h.bits & wanted) || HexOwner(x, y) == taker) continue;
            // The owner field holds the player number plus one, leaving 0 for a hex without owner.
            // The old owner is masked out first, as or-ing over it would mix the two numbers.
            h.bits = (h.bits & ~SHEX_OWNER) | static_cast<u32>(taker + 1) << SHEX_OWNER_SHIFT;
        }
    GameOver();
}
}  // namespace

void DestroyUnit(Unit* unit, i8 inBattle) {
    if (!unit) return;
    if (inBattle) AnimateExplosion(unit->object);
    const u8 player = PlayerOfUnit(unit);
    const u16 slotIx = SlotOfUnit(unit);
    Unit* slot = GetUnit(player, static_cast<i16>(slotIx));
    // Both records are freed before the side's units are counted below; otherwise the unit just
    // lost would still count as a survivor and the game would go on.
    unit->state = UNIT_FREE;
    if (slot) slot->state = UNIT_FREE;
    FreeLeader(player, unit->leader);
    if (inBattle && player < kMaxPlayers && CountSideUnitsOnMap(gPlayers[player].side) == 0)
        HandOverVictoryHexes(gPlayers[player].side);
    // Asks about the slot, since the record passed may be a copy. Without clearing gActiveUnit the
    // selection would go on pointing at a freed slot.
    if (slot && IsSelectedUnit(slot)) {
        gActiveUnit = -1;
        RebuildUnitMap();
    } else if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers && gActiveUnit >= 0 &&
               gActiveUnit < kMaxUnits) {
        // Another unit is selected, and the hex just vacated can change where it may go, so its
        // range is worked out again.
        ComputeMoveRange(&gUnits[gActivePlayer][gActiveUnit], kIgnoreNone, kIgnoreNone);
    }
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    // Released last, because the explosion at the top is drawn on this object.
    FreeMapObject(unit->object);
}

void RefillPlayerUnits(u8 player) {
    if (!PresentPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        if (u.state == UNIT_FREE) continue;
        // A unit aboard a carrier gets the carrier's fuel. Otherwise its own equipment decides,
        // and when that uses no fuel, as with towed or walking units, the organic transport's tank
        // is filled instead.
        u8 fuel = u.carrier != 0 ? MaxFuelOf(u.carrier) : MaxFuelOf(u.base);
        if (u.carrier == 0 && fuel == 0) fuel = MaxFuelOf(u.organic);
        u.fuel = fuel;
        u.ammo = FullAmmo(GetEquipment(u.base));
    }
}

void ResetPlayerUnitsTurn(i16 player) {
    if (!PresentPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        if (u.state != UNIT_ON_MAP) continue;
        u.attacksReceived = 0;
        // UNIT_ACTED is not among the flags cleared here; StartPlayerUnitsTurn clears it.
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
        // Has to follow the line that grants both permissions, or the attack would be given back
        // to a unit without ammunition.
        if (gSupplyRules && u.ammo == 0) u.flags &= ~UNIT_CAN_ATTACK;
        u.suppression = 0;
        // A unit that ended its last turn mounted on its organic transport begins the new one
        // dismounted. Units on a carrier stay as they are.
        if (u.organic != 0 && u.current == u.organic && u.current != u.base)
            SwitchUnitEquipment(&u, EQUIP_SLOT_BASE, 0);
    }
    // Runs once after the loop, so that sight is measured with the equipment the units have been
    // switched back to.
    UpdateSpotting(player);
}

bool EntrenchUnit(Unit* unit) {
    if (!unit) return false;
    const u8 cls = CurrentClass(unit);
    const u8 rate = cls < kEntrenchClasses ? gEntrenchRate[cls] : 0;
    const bool tank = cls == CLASS_TANK;
    // Tanks stop at level 2, on whatever terrain; this test, the cap on base and the loop
    // condition below together keep that limit.
    if (rate == 0 || (tank && unit->entrenchment >= 2)) return false;
    const u16 terrain = TerrainAt(unit->x, unit->y);
    u32 base = terrain < kEntrenchTerrains ? gTerrainEntrenchment[terrain] : 0;
    if (tank && base > 2) base = 2;
    bool changed = false;
    u32 level = unit->entrenchment;
    u32 points = unit->entrenchPoints;
    // Below the terrain's own level the unit is lifted to it at once, even if it moved this turn,
    // and points saved elsewhere are lost.
    if (level < base) {
        level = base;
        points = 0;
        changed = true;
    } else if (level < base + 5 && !HasAnyFlag(unit, UNIT_MOVED | UNIT_OVERRAN)) {
        // Better terrain and experience both speed up digging. With rate 3, base 0 and level 0 a
        // turn brings 3 points; with base 3 it brings 12.
        points += rate * (base + 1) + unit->level;
        changed = true;
        u32 k = level - base;
        // The steps above base cost 4, 13, 22, 31 and 40 points, and what is left over is kept.
        // With rate 3 on base 0, the first turn gives 3 points and no level; the second makes 6,
        // pays 4 for level 1 and keeps 2 towards the next 13.
        while (points >= k * 9 + 4 && level < base + 5 && (!tank || level < 2)) {
            points -= k * 9 + 4;
            ++level;
            ++k;
        }
    }
    if (!changed) return false;
    unit->entrenchment = static_cast<u8>(level);
    unit->entrenchPoints = static_cast<u8>(points > 255 ? 255 : points);
    // Gaining points without a new level also counts as acting, so AutoResupplyPlayer would pass
    // over a ground unit that has been through here. Resupply therefore has to come before
    // entrenchment if both are to happen.
    MarkActed(unit);
    return true;
}

void EntrenchPlayerUnits(i16 player) {
    if (!PresentPlayer(player)) return;
    for (Unit& u : gUnits[player])
        if (u.state == UNIT_ON_MAP) EntrenchUnit(&u);
}

void AutoResupplyPlayer(u8 player) {
    if (!PresentPlayer(player)) return;
    for (Unit& u : gUnits[player]) {
        if (u.state != UNIT_ON_MAP) continue;
        const bool idle = !HasAnyFlag(&u, UNIT_ACTED | UNIT_MOVED | UNIT_ATTACKED);
        // Aircraft flying as themselves are tried even after moving or fighting. ResupplyUnit
        // still demands an airfield or carrier, so those in the open get nothing.
        const bool airOnBase = IsAirClass(CurrentClass(&u)) && u.current == u.base;
        if (idle || airOnBase) ResupplyUnit(&u, 1);
    }
}

// ---- Spotting ----

void SpotAround(u8 range, i16 x, i16 y, u8 side) {
    // A larger side would shift the bit into the neighbouring fields of the hex record.
    if (side > SIDE_ALLIED) return;
    const u32 bit = SHEX_SPOTTED << side;
    // A column step moves half a row, so rows up to twice the range away may be in reach.
    const int x0 = x - range < 0 ? 0 : x - range, x1 = x + range;
    // The box is only a first cut and HexDistance decides. For range 2 around (5, 10) it covers
    // columns 3 to 7 and rows 6 to 14.
    const int y0 = y - 2 * range < 0 ? 0 : y - 2 * range, y1 = y + 2 * range;
    for (int cy = y0; cy <= y1 && cy < MapHeight(); ++cy)
        for (int cx = x0; cx <= x1 && cx < MapWidth(); ++cx)
            if (HexDistance(x, y, static_cast<i16>(cx), static_cast<i16>(cy)) <= range)
                gScenario.hexes[cy][cx].bits |= bit;
}

u8 GetSpottingRange(const Unit* unit) {
    const EquipmentRecord* e = unit ? UnitEquipment(unit) : nullptr;
    if (!e) return 0;
    u32 range = e->spotting;
    // Leader bonuses are added before the weather is applied, so they are halved with the rest,
    // and in rain or snow an aircraft sees one hex whatever its leader. A range of 3 with both
    // bonuses is 6, and 3 for a ground unit in rain. Overcast hinders only aircraft.
    if (HasLeaderAbility(unit, ABILITY_SPOTTING_2)) range += 2;
    if (HasLeaderAbility(unit, ABILITY_SPOTTING_1)) range += 1;
    if (gWeatherRules) {
        const bool wet = gWeather == WEATHER_RAIN || gWeather == WEATHER_SNOW;
        if (IsAirClass(e->eqClass)) {
            if (wet) range = 1;
            else if (gWeather == WEATHER_OVERCAST) range /= 2;
        } else if (wet) {
            range /= 2;
        }
    }
    if (range == 0) range = 1;
    return static_cast<u8>(range > 255 ? 255 : range);
}

void UpdateSpotting(i16 player) {
    if (!PresentPlayer(player)) return;
    const u8 side = gPlayers[player].side;
    // Only the two sides have spotted bits; the bit above them is the airfield mark.
    if (side > SIDE_ALLIED) return;
    const u32 bit = SHEX_SPOTTED << side;
    // Sight is rebuilt from nothing, since bits cannot be taken back one unit at a time: several
    // units may see the same hex. The bit belongs to the side, so the units and towns of allied
    // players must be added again as well.
    for (int y = 0; y < MapHeight(); ++y)
        for (int x = 0; x < MapWidth(); ++x) gScenario.hexes[y][x].bits &= ~bit;
    for (int y = 0; y < MapHeight(); ++y)
        for (int x = 0; x < MapWidth(); ++x) {
            const u16 t = gGameMap.hexes[y][x].terrain;
            if (t != TERRAIN_CITY && t != TERRAIN_AIRFIELD && t != TERRAIN_PORT) continue;
            const i32 owner = HexOwner(x, y);
            if (owner < 0 || gPlayers[owner].side != side) continue;
            SpotAround(1, static_cast<i16>(x), static_cast<i16>(y), side);
        }
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present || gPlayers[p].side != side) continue;
        for (const Unit& u : gUnits[p])
            if (u.state == UNIT_ON_MAP)
                SpotAround(GetSpottingRange(&u), static_cast<i16>(u.x), static_cast<i16>(u.y), side);
    }
    MarkSpottedEnemies(side);
}

bool MarkSpottedEnemies(u8 side) {
    if (side > SIDE_ALLIED) return false;
    const u32 bit = SHEX_SPOTTED << side;
    bool newly = false;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present || gPlayers[p].side == side) continue;
        for (Unit& u : gUnits[p]) {
            if (u.state != UNIT_ON_MAP) continue;
            // The position is checked against the array size before the hex is read; a unit
            // outside it counts as unseen.
            const bool seen = u.x < kMapColumns && u.y < kMapRows &&
                              (gScenario.hexes[u.y][u.x].bits & bit);
            if (!seen) {
                u.flags &= ~UNIT_SPOTTED;
            } else if (!(u.flags & UNIT_SPOTTED)) {
                // Only a change from unseen to seen is reported, so calling this again without any
                // movement gives false.
                u.flags |= UNIT_SPOTTED;
                newly = true;
            }
        }
    }
    return newly;
}

// ---- Supply and reinforcement ----

i16 CountAdjacentEnemies(i16 x, i16 y, u8 side, i8 includeAir) {
    i16 count = 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present || gPlayers[p].side == side) continue;
        for (const Unit& u : gUnits[p]) {
            if (u.state != UNIT_ON_MAP) continue;
            if (!includeAir && IsAirClass(CurrentClass(&u))) continue;
            // Distance 0 is included because an aircraft may share the hex with the unit asked
            // about.
            if (HexDistance(x, y, static_cast<i16>(u.x), static_cast<i16>(u.y)) <= 1) ++count;
        }
    }
    return count;
}

bool IsNearFriendlyAirfield(const Unit* unit) {
    if (!unit || unit->player >= kMaxPlayers) return false;
    u16 x = unit->x, y = unit->y;
    if (TerrainAt(x, y) == TERRAIN_AIRFIELD && IsAirfieldOfSide(static_cast<i16>(x), static_cast<i16>(y), unit->player))
        return true;
    for (u8 d : kHexDirections) {
        // HexNeighbour moves the coordinates it is given, so each direction must start again from
        // the unit's own hex.
        u16 nx = x, ny = y;
        if (!HexNeighbour(d, &nx, &ny)) continue;
        if (TerrainAt(nx, ny) == TERRAIN_AIRFIELD &&
            IsAirfieldOfSide(static_cast<i16>(nx), static_cast<i16>(ny), unit->player))
            return true;
    }
    const u8 cls = CurrentClass(unit);
    // The carrier has to be on the very same hex and its side may be that of an ally. Other air
    // classes need an airfield.
    if (cls != CLASS_FIGHTER && cls != CLASS_TAC_BOMBER) return false;
    const u8 side = SideOf(unit->player);
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present || gPlayers[p].side != side) continue;
        for (const Unit& u : gUnits[p])
            if (u.state == UNIT_ON_MAP && u.x == x && u.y == y && CurrentClass(&u) == CLASS_CARRIER)
                return true;
    }
    return false;
}

u8 ComputeReinforcement(Unit* unit, u8 adjacentEnemies, u16* experience, u16* cost, i8 elite,
                        i8 anywhere) {
    if (cost) *cost = 0;
    if (!unit) return 0;
    if (experience) *experience = unit->experience;
    // Also protects the unsigned 3 - adjacentEnemies below from wrapping round. Exactly three
    // enemies reach that line and get 0.
    if (adjacentEnemies > 3) return 0;
    u32 target = unit->fullStrength;
    if (elite) target += unit->level;
    u32 points = target > unit->strength ? target - unit->strength : 0;
    if (!anywhere) {
        // Where the unit must stand is decided by its own class, even while it is being
        // transported, whereas the limits for ships below go by what it currently is.
        const u8 baseClass = ClassOf(unit->base);
        if (IsAirClass(baseClass) && !IsNearFriendlyAirfield(unit)) return 0;
        if (IsNavalClass(baseClass) && !InFriendlyPort(unit)) return 0;
    }
    const u8 cls = CurrentClass(unit);
    if ((cls == CLASS_SUB || cls == CLASS_DESTROYER) && points > 2) points = 2;
    if ((cls == CLASS_BATTLESHIP || cls == CLASS_CARRIER) && points > 1) points = 1;
    // Each adjacent enemy takes away a third, rounded down: 5 missing points with two enemies give
    // 1. Ships were capped before this, so a battleship or carrier with its single point gets
    // nothing once one enemy is adjacent.
    points = (3u - adjacentEnemies) * points / 3u;
    u32 perPoint = SumUnitEquipCost(unit);
    if (HasLeaderAbility(unit, ABILITY_HALF_COST_REINFORCE)) perPoint /= 2;
    const bool computer = unit->player < kMaxPlayers && gPlayers[unit->player].computer;
    const i32 prestige =
        computer ? kComputerPrestige : (unit->player < kMaxPlayers ? gPrestige[unit->player] : 0);
    while (points > 0 && static_cast<int64_t>(perPoint) * points > prestige) --points;
    // On sand only a quarter arrives, but a unit that may have some gets at least one.
    if (TerrainAt(unit->x, unit->y) == TERRAIN_SAND && points > 0) {
        // Taken after the prestige test, so the price is for the points that arrive: 6 affordable
        // points become 1, and 1 is charged.
        points /= 4;
        if (points < 1) points = 1;
    }
    if (cost) {
        const u32 total = computer ? 0 : perPoint * points;
        *cost = static_cast<u16>(total > 0xFFFF ? 0xFFFF : total);
    }
    return static_cast<u8>(points > 255 ? 255 : points);
}

u8 ComputeResupplyAmount(u32 current, u32 maximum, u8 kind, u8 adjacentEnemies, u16 terrain) {
    if (current >= maximum || adjacentEnemies >= 3) return 0;
    // Starts from the full tank and not from what is missing. With maximum 40, current 10, sand
    // and one enemy, a ground unit gets 40 / 4 = 10, then two thirds of it, 6. The final limits
    // give at least 1 and never more than fits.
    u32 amount = maximum;
    if (terrain == TERRAIN_SAND && kind != kSupplyAir) amount /= 4;
    amount = amount * (3u - adjacentEnemies) / 3u;
    if (amount < 1) amount = 1;
    if (amount > maximum - current) amount = maximum - current;
    return static_cast<u8>(amount > 255 ? 255 : amount);
}

bool ComputeResupply(Unit* unit, u8 adjacentEnemies, u8* fuel, u8* ammo, i8 anywhere) {
    if (fuel) *fuel = 0;
    if (ammo) *ammo = 0;
    const EquipmentRecord* base = unit ? GetEquipment(unit->base) : nullptr;
    if (!base) return false;
    const u8 cls = CurrentClass(unit);
    u8 kind = kSupplyGround;
    if (IsNavalClass(cls)) kind = kSupplyPort;
    else if (IsAirClass(cls)) kind = kSupplyAir;
    if (!anywhere) {
        if (kind == kSupplyPort && !InFriendlyPort(unit)) return false;
        if (kind == kSupplyAir && !IsNearFriendlyAirfield(unit)) return false;
    }
    if (adjacentEnemies >= 3) return false;
    const u16 terrain = TerrainAt(unit->x, unit->y);
    u32 maxFuel = base->maxFuel;
    // Equipment without a tank of its own is measured by its organic transport, the same fallback
    // as in RefillPlayerUnits.
    if (maxFuel == 0) maxFuel = MaxFuelOf(unit->organic);
    const u8 f = ComputeResupplyAmount(unit->fuel, maxFuel, kind, adjacentEnemies, terrain);
    const u8 a = ComputeResupplyAmount(unit->ammo, FullAmmo(GetEquipment(unit->base)), kind, adjacentEnemies, terrain);
    if (fuel) *fuel = f;
    if (ammo) *ammo = a;
    return f != 0 || a != 0;
}

bool CanReinforce(Unit* unit) {
    if (!unit || unit->state != UNIT_ON_MAP || HasAnyFlag(unit, kBusyFlags)) return false;
    // Enemy aircraft count as well, here and in the other callers below, so the offer and the
    // booking use the same number.
    const i16 enemies = CountAdjacentEnemies(static_cast<i16>(unit->x), static_cast<i16>(unit->y),
                                             SideOf(unit->player), 1);
    u16 experience = 0, cost = 0;
    return ComputeReinforcement(unit, static_cast<u8>(enemies > 255 ? 255 : enemies), &experience,
                                &cost, 0, 0) >= 1;
}

void ApplyReinforcement(Unit* unit, i8 quiet) {
    if (!unit || unit->player >= kMaxPlayers) return;
    const i16 enemies = CountAdjacentEnemies(static_cast<i16>(unit->x), static_cast<i16>(unit->y),
                                             SideOf(unit->player), 1);
    u16 experience = 0, cost = 0;
    const u8 points = ComputeReinforcement(unit, static_cast<u8>(enemies > 255 ? 255 : enemies),
                                           &experience, &cost, 0, 0);
    const u32 strength = u32{unit->strength} + points;
    unit->strength = static_cast<u8>(strength > 255 ? 255 : strength);
    i16& prestige = gPrestige[unit->player];
    // Prestige stops at 0 instead of going negative. For a computer player the cost is already 0.
    prestige = static_cast<i16>(cost >= prestige ? 0 : prestige - cost);
    MarkActed(unit);
    // The others resupply it as they apply the replacements.
    ResupplyUnit(unit, 1);
    if (!quiet) MessageReplacements(unit, points, cost);
}

bool CanResupply(Unit* unit) {
    if (!unit || unit->state != UNIT_ON_MAP || HasAnyFlag(unit, kBusyFlags)) return false;
    const i16 enemies = CountAdjacentEnemies(static_cast<i16>(unit->x), static_cast<i16>(unit->y),
                                             SideOf(unit->player), 1);
    u8 fuel = 0, ammo = 0;
    return ComputeResupply(unit, static_cast<u8>(enemies > 255 ? 255 : enemies), &fuel, &ammo, 0);
}

void ResupplyUnit(Unit* unit, i8 quiet) {
    if (!unit) return;
    const i16 enemies = CountAdjacentEnemies(static_cast<i16>(unit->x), static_cast<i16>(unit->y),
                                             SideOf(unit->player), 1);
    u8 fuel = 0, ammo = 0;
    // When nothing can be received the flags stay untouched and no message goes out, so a
    // fruitless attempt does not cost the unit its turn.
    if (!ComputeResupply(unit, static_cast<u8>(enemies > 255 ? 255 : enemies), &fuel, &ammo, 0))
        return;
    const u32 f = u32{unit->fuel} + fuel, a = u32{unit->ammo} + ammo;
    unit->fuel = static_cast<u8>(f > 255 ? 255 : f);
    unit->ammo = static_cast<u8>(a > 255 ? 255 : a);
    unit->flags |= UNIT_ACTED | UNIT_ATTACKED;
    unit->flags &= ~(UNIT_CAN_ATTACK | UNIT_CAN_MOVE);
    // The other machines and the replay resupply it by the same rule.
    if (!quiet) MessageSupply(unit);
}

// ---- Undo ----

void SaveUndoState(Unit* unit) {
    if (!unit || !IsSelectedUnit(unit)) return;
    // Clearing the record also resets hexCaptured. A capture left from an earlier move would
    // otherwise be undone together with this one.
    std::memset(&gUndoState, 0, sizeof gUndoState);
    gUndoState.x = unit->x;
    gUndoState.y = unit->y;
    gUndoState.fuel = unit->fuel;
    gUndoState.moves = unit->moves;
    gUndoState.entrenchment = unit->entrenchment;
    gUndoState.entrenchPoints = unit->entrenchPoints;
    gUndoState.flags = unit->flags;
    gUndoState.equip[0] = unit->base;
    gUndoState.equip[1] = unit->organic;
    gUndoState.equip[2] = unit->carrier;
    gUndoState.current = unit->current;
    if (unit->object >= 0 && unit->object < kMaxMapObjects) {
        const MapObject& o = gMapObjects[unit->object];
        gUndoState.objectX = o.x;
        gUndoState.objectY = o.y;
        gUndoState.objectFacing = o.facing;
    }
}

const char* UndoRecordFault(const UndoRecord& r, const Unit* unit) {
    if (!unit || !InUnitTable(unit)) return "unit";
    if (unit->state != UNIT_ON_MAP) return "unit state";
    if (PlayerOfUnit(unit) != gActivePlayer) return "player";
    if (!OnMap(r.x, r.y)) return "hex";
    const auto known = [](u16 id) { return id < gNumEquipment; };
    // The base slot must be filled, while 0 is accepted for the two transports because it means
    // none.
    if (r.equip[0] == 0 || !known(r.equip[0])) return "base equipment";
    if (!known(r.equip[1]) || !known(r.equip[2])) return "transport equipment";
    if (r.current == 0 || (r.current != r.equip[0] && r.current != r.equip[1] && r.current != r.equip[2]))
        return "current equipment";
    if (r.hexCaptured > 1) return "capture flag";
    if (r.hexCaptured) {
        if (!OnMap(r.capturedX, r.capturedY)) return "captured hex";
        ScenarioHex h;
        // Copied out because the bytes sit unaligned in a packed record. The owner may equal
        // kMaxPlayers, as it is stored plus one.
        std::memcpy(&h, r.capturedHex, sizeof h);
        if (((h.bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT) > kMaxPlayers) return "captured hex owner";
        if ((h.bits & SHEX_NATION) > kNumCountries) return "captured hex nation";
    }
    return nullptr;
}

bool RestoreUndoState(Unit* unit) {
    // The whole record is tested before the first write, so a refused one leaves unit, hex and
    // prestige as they were. It also ties the unit to gActivePlayer, which is used as an index
    // below.
    if (const char* fault = UndoRecordFault(gUndoState, unit)) {
        DebugLog("undo record refused: bad %s \n", fault);
        return false;
    }
    const UndoRecord& r = gUndoState;
    unit->x = r.x;
    unit->y = r.y;
    unit->fuel = r.fuel;
    unit->moves = r.moves;
    unit->entrenchment = r.entrenchment;
    unit->entrenchPoints = r.entrenchPoints;
    unit->flags = r.flags;
    unit->base = r.equip[0];
    unit->organic = r.equip[1];
    unit->carrier = r.equip[2];
    unit->current = r.current;
    if (unit->object >= 0 && unit->object < kMaxMapObjects) {
        MapObject& o = gMapObjects[unit->object];
        o.x = r.objectX;
        o.y = r.objectY;
        o.facing = r.objectFacing;
        // The record holds no picture, so it is taken from the equipment just restored; a unit
        // that mounted for the move would otherwise keep its transport's shape.
        if (const EquipmentRecord* e = UnitEquipment(unit)) o.frame = static_cast<i16>(e->shape);
    }
    if (r.hexCaptured) {
        // Puts back the entire hex record, spotted and supply bits included, not just the owner.
        std::memcpy(&gScenario.hexes[r.capturedY][r.capturedX], r.capturedHex, sizeof(ScenarioHex));
        i16& prestige = gPrestige[gActivePlayer];
        prestige = static_cast<i16>(r.prestigeGained >= prestige ? 0 : prestige - r.prestigeGained);
    }
    return true;
}
