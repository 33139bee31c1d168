// The range the rules read, against a plain build of it: every hex of the map scanned for
// its terrain, every unit of every player marked, a queue kept sorted by insertion and a
// best-first fill over it. The game's own build keeps what it can between ranges; whatever
// it keeps, the move map it leaves must be the same byte for byte, over random maps, units,
// equipment, leaders and rules, and after the map or the units change under it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "WorldFixture.h"
#include "world/Hex.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Unit.h"

namespace {

// ---- The plain build ----

constexpr u8 kAir = 5;

const EquipmentRecord* EquipOf(u16 id) { return GetEquipment(id); }
u8 Medium(const EquipmentRecord* e) { return e && e->medium == 1 ? 1 : 0; }
// A missing record gives a mode one past the last column of the cost table, so it matches no mode
// the table knows.
u8 Mode(const EquipmentRecord* e) { return e ? e->moveMode : kCostMoveModes; }
bool Capital(const EquipmentRecord* e) {
    return e && (e->eqClass == CLASS_BATTLESHIP || e->eqClass == CLASS_CARRIER);
}
// Sides are looked up through the player, not through the unit's own side field; a player number
// outside the table gets 0xFF.
u8 SideOf(u8 player) { return player < kMaxPlayers ? gPlayers[player].side : 0xFF; }
// The map's stated width may exceed the array, as RandomMap sometimes makes it, so the scans are
// held to the array's size.
int Width() { return gGameMap.width < kMapColumns ? gGameMap.width : kMapColumns; }
int Height() { return gGameMap.height < kMapRows ? gGameMap.height : kMapRows; }
// The test for 0 matters: without it a unit with neither a carrier nor a current mount would count
// as embarked.
bool Embarked(const Unit* u) { return u->carrier != 0 && u->carrier == u->current; }
// A hex has one place for an aircraft and one for a surface unit, so the two can share it without
// hiding each other.
MoveOccupant& Pair(MoveLayer& l, u8 medium) { return medium == 1 ? l.air : l.surface; }

// The neighbours in the order every walk uses: N, NE, SE, S, SW, NW.
template <typename F>
void ForNeighbours(int x, int y, F f) {
    // HexNeighbour steps the coordinates in place, so they start again from the centre hex for
    // each direction. A false return means there is no hex on that side.
    for (u8 d : kHexDirections) {
        u16 nx = static_cast<u16>(x), ny = static_cast<u16>(y);
        if (HexNeighbour(d, &nx, &ny)) f(d, nx, ny);
    }
}

// Adds the mark to what the neighbours already carry and clears nothing, so marks from several
// units pile up. A mark of 0 is how a leader who ignores zones of control is expressed.
void MarkAround(int layer, int x, int y, u16 mark) {
    if (mark == 0) return;
    ForNeighbours(x, y, [&](u8, int nx, int ny) { gMoveMap[ny][nx].layer[layer].state |= mark; });
}

void PlainTerrain(Unit* unit, int layer, const EquipmentRecord* e) {
    const u8 mode = Mode(e);
    const int w = Width(), h = Height();
    // The outermost rows and columns are closed whatever their terrain. On a map one or two hexes
    // wide that closes the whole map.
    auto ring = [&](int x, int y) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; };
    // Battleships and carriers close the neighbours of what they cannot enter as the scan
    // goes (later hexes of the scan open some again), then once more over the terrain itself.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            i16 t = static_cast<i16>(gGameMap.hexes[y][x].terrain);
            if (IgnoresTerrainCost(unit, t)) t = TERRAIN_CLEAR;
            const bool closed = ring(x, y) || MoveCost(static_cast<u16>(t), mode) == 255;
            // This assigns and does not add, which is how a later hex of the scan wipes out a
            // closing mark put on it by an earlier neighbour.
            gMoveMap[y][x].layer[layer].state = closed ? MOVE_IMPASSABLE : MOVE_UNREACHED;
            if (closed && Capital(e)) MarkAround(layer, x, y, MOVE_IMPASSABLE);
        }
    // The second pass judges the raw terrain, without the exemption of IgnoresTerrainCost used
    // above. A hex the exemption opened for a capital ship is therefore closed again here,
    // together with its neighbours. The pass reopens nothing, so its order does not matter.
    if (!Capital(e)) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ring(x, y) && MoveCost(gGameMap.hexes[y][x].terrain, mode) != 255) continue;
            gMoveMap[y][x].layer[layer].state = MOVE_IMPASSABLE;
            MarkAround(layer, x, y, MOVE_IMPASSABLE);
        }
}

// Writes the occupants and the marks of friends and enemies into one layer. It has to follow
// PlainTerrain, which assigns the states and would wipe these marks out.
void PlainUnits(Unit* mover, int layer, const EquipmentRecord* e, u8 ignorePlayer, u8 ignoreUnit) {
    const u8 mode = Mode(e);
    for (u8 p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present) continue;
        for (u8 s = 0; s < kMaxUnits; ++s) {
            Unit& u = gUnits[p][s];
            // The pair 255, 255 matches no slot, so callers pass it to leave nobody out.
            if (u.state < UNIT_ON_MAP || (p == ignorePlayer && s == ignoreUnit)) continue;
            if (u.x >= kMapColumns || u.y >= kMapRows) continue;
            const EquipmentRecord* ue = UnitEquipment(&u);
            MoveLayer& cell = gMoveMap[u.y][u.x].layer[layer];
            // The occupant is recorded even when the unit does not affect this mover, such as an
            // aircraft over a tank. When two units of one medium share a hex, the later one in
            // player and slot order stays.
            Pair(cell, Medium(ue)) = {p, s};
            const bool same = Mode(ue) == mode;
            // Two units affect each other when both fly or neither does; different ground modes
            // still block one another.
            const bool compatible = same || (Mode(ue) != kAir && mode != kAir);
            const bool capital = Capital(e) || Capital(ue);
            const bool self = &u == mover;
            if (SideOf(p) == SideOf(mover->player)) {
                // With a capital ship on either side, the friend's own hex is marked for equal
                // modes while the ring around it is marked for compatible ones, so a ship keeps a
                // hex of distance. Without one, the mark stays on the friend's hex.
                if (capital) {
                    if (same || self) cell.state |= MOVE_OWN_UNIT;
                    if (compatible || self) MarkAround(layer, u.x, u.y, MOVE_OWN_UNIT);
                } else if (compatible || self) {
                    cell.state |= MOVE_OWN_UNIT;
                }
                continue;
            }
            if (!compatible) continue;
            // An enemy counts as hidden only while the fog is on. Its hex is then not closed,
            // because that would give its place away, and its neighbours get a stop mark instead
            // of a zone of control.
            const bool hidden = !(u.flags & UNIT_SPOTTED) && gFogOfWar;
            const u16 mark = hidden ? MOVE_HIDDEN_ENEMY : MOVE_IMPASSABLE;
            u16 beside = hidden ? MOVE_STOP : MOVE_ZONE_OF_CONTROL;
            // The leader removes the ring of an ordinary enemy. Where a capital ship is involved
            // the ring repeats the mark of the hex itself, and the leader changes nothing.
            if (HasLeaderAbility(mover, ABILITY_IGNORES_ZOC)) beside = 0;
            cell.state |= mark;
            MarkAround(layer, u.x, u.y, capital ? mark : beside);
        }
    }
}

// Lays out the map without filling in a range and returns whether the unit may still move. The
// base goes to layer 0 and the organic transport to layer 1; an embarked unit has its carrier on
// layer 0 and nothing on layer 1.
bool PlainPrepare(Unit* unit, u8 ignorePlayer, u8 ignoreUnit) {
    // The fill reaches past the edge of the current map and into a layer that stays unused, and
    // the byte comparison covers those cells too.
    std::memset(gMoveMap, 0xFF, sizeof gMoveMap);
    for (int layer = 0; layer < 2; ++layer) {
        const EquipmentRecord* e;
        if (Embarked(unit)) {
            if (layer == 1) break;
            e = UnitEquipment(unit);
        } else {
            const u16 id = layer == 0 ? unit->base : unit->organic;
            // Leaves the loop instead of skipping one layer: a unit without a base gets no layer
            // for its transport either.
            if (id == 0) break;
            e = EquipOf(id);
        }
        if (!e) break;
        PlainTerrain(unit, layer, e);
        PlainUnits(unit, layer, e, ignorePlayer, ignoreUnit);
    }
    return !(unit->flags & (UNIT_ACTED | UNIT_MOVED)) && (unit->flags & UNIT_CAN_MOVE);
}

struct Entry {
    u8 x, y, points;
};
Entry gQueue[kMoveQueueCapacity];
int gCount;

// Keeps the queue in ascending order of points, so the fill takes the best entry from the end.
void QueuePush(u8 x, u8 y, u8 points) {
    // A full queue drops the entry without a word. The hex keeps its points but is not expanded,
    // and the two builds have to agree on that as well.
    if (gCount >= kMoveQueueCapacity) return;
    // The search stops at the first entry with as many points, so a newcomer goes in front of its
    // equals and is taken after them. Pushing 3 into 2, 3, 3 gives 2, new 3, 3, 3. This order
    // decides which way back a hex gets when two routes tie.
    int at = 0;
    while (at < gCount && gQueue[at].points < points) ++at;
    std::memmove(&gQueue[at + 1], &gQueue[at], sizeof(Entry) * static_cast<size_t>(gCount - at));
    gQueue[at] = {x, y, points};
    ++gCount;
}

// A bridging unit of the mover's own player makes a stream or ford passable as if by road; a unit
// of another player on the same side does not. The occupant is read from layer 0 even when the
// mover fills layer 1.
bool Bridged(const Unit* mover, int x, int y) {
    const MoveOccupant& o = gMoveMap[y][x].layer[0].surface;
    if (o.player != mover->player) return false;
    const Unit* b = GetUnit(o.player, o.unit);
    if (!b) return false;
    const EquipmentRecord* e = UnitEquipment(b);
    return (e && (e->flags & EQUIP_BRIDGING)) || HasLeaderAbility(b, ABILITY_BRIDGING);
}

// A best-first fill: the entry with the most points left spreads to its neighbours until the queue
// is empty. Layer and mode come from the current mount, so the caller must set that first.
void PlainFill(Unit* unit) {
    const int layer = GetUnitLayer(unit);
    const u8 mode = Mode(UnitEquipment(unit));
    while (gCount > 0) {
        const Entry e = gQueue[--gCount];
        const u16 s = gMoveMap[e.y][e.x].layer[layer].state;
        const u8 c = static_cast<u8>(s);
        // Four reasons not to spread: the hex is closed, no points are left, a better route was
        // found after this entry was queued, or it lies in a zone of control. Such a zone can be
        // entered but not passed through.
        if (s == MOVE_IMPASSABLE || c == 0 || c > e.points || (s & MOVE_ZONE_OF_CONTROL)) continue;
        ForNeighbours(e.x, e.y, [&](u8 d, int nx, int ny) {
            MoveLayer& n = gMoveMap[ny][nx].layer[layer];
            const u16 ns = n.state;
            // A neighbour that already has as many points as this hex cannot gain from it, since
            // entering never adds points.
            if (ns == MOVE_IMPASSABLE || (ns & 0xFF) >= c) return;
            u16 t = gGameMap.hexes[ny][nx].terrain;
            bool road = false;
            if (mode != kAir) {
                // The road bit is read on the hex being left, in the direction of travel. Aircraft
                // skip roads and bridges altogether.
                road = (gGameMap.hexes[e.y][e.x].roads >> d) & 1;
                if (!road && (t == TERRAIN_RIVER_FORD || t == TERRAIN_STREAM)) road = Bridged(unit, nx, ny);
            }
            if (road)
                t = kRoadCostRow;
            else if (IgnoresTerrainCost(unit, static_cast<i16>(t)))
                t = TERRAIN_CLEAR;
            else if (t == TERRAIN_RIVER_FORD && HasLeaderAbility(unit, ABILITY_FORDS_RIVERS))
                t = TERRAIN_ROUGH;
            // The road row was chosen before the leader and terrain exemptions, so a road replaces
            // them. The ford ability treats a ford as rough ground but does nothing for a stream.
            const u8 cost = MoveCost(t, mode);
            if (cost == 255) return;
            int left;
            // A unit with its full points may enter a neighbour that costs more than its whole
            // allowance and stops there with 0. With 3 points, a hex of cost 4 is entered from the
            // start hex, but from a hex with 2 points left it is out of reach.
            if (cost > gFullMovePoints && c == gFullMovePoints)
                left = 0;
            else if (cost > c)
                return;
            else
                left = c - cost;
            // A hex reached before is rewritten only for strictly more points, so the first of two
            // equal routes stays.
            if (!(ns & MOVE_UNREACHED) && left <= (ns & 0xFF)) return;
            // Bits 9 to 15 keep the marks of units and zones; bit 8 and the low byte are replaced
            // by the points left.
            n.state = static_cast<u16>((ns & 0xFE00) | left);
            // The way back is the opposite of eight directions: 1 gives 5 and 7 gives 3.
            n.back = static_cast<u8>((d + 4) % 8);
            // A hex reached with 0 points is part of the range but leads nowhere, so it is not
            // queued.
            if (left != 0) QueuePush(static_cast<u8>(nx), static_cast<u8>(ny), static_cast<u8>(left));
        });
    }
}

void PlainStart(Unit* unit) {
    if (unit->x >= Width() || unit->y >= Height()) return;
    const u8 p = GetUnitMovePoints(unit);
    gFullMovePoints = p;
    MoveLayer& start = gMoveMap[unit->y][unit->x].layer[GetUnitLayer(unit)];
    // Assigning the bare points removes the marks of the start hex. Without that, a unit standing
    // in a zone of control could not leave it.
    start.state = p;
    // 8 is outside the directions 0 to 7 and ends a walk back along the path.
    start.back = 8;
    gCount = 0;
    QueuePush(static_cast<u8>(unit->x), static_cast<u8>(unit->y), p);
    PlainFill(unit);
}

// Draws either the current mount alone or, for a unit that has not moved, the base and the organic
// transport on their own layers, so that the player sees both. A unit off the map leaves the move
// map as it was; one that may not move gets the prepared map without a range.
void PlainRange(Unit* unit, u8 ignorePlayer, u8 ignoreUnit) {
    if (unit->state < UNIT_ON_MAP) return;
    if (!PlainPrepare(unit, ignorePlayer, ignoreUnit)) return;
    const EquipmentRecord* current = UnitEquipment(unit);
    if (Embarked(unit) || (unit->flags & (UNIT_MOVED | UNIT_OVERRAN)) ||
        HasLeaderAbility(unit, ABILITY_MOVES_AGAIN) || (current && current->eqClass == CLASS_RECON)) {
        PlainStart(unit);
        return;
    }
    const Unit saved = *unit;
    for (const u16 id : {unit->base, unit->organic}) {
        const EquipmentRecord* e = id != 0 ? EquipOf(id) : nullptr;
        if (!e) continue;
        unit->current = id;
        // Each mount is drawn with its full allowance, whatever points the unit holds. Current and
        // moves are borrowed for this and put back below, while gFullMovePoints keeps the value of
        // the last mount drawn.
        unit->moves = e->maxMove;
        PlainStart(unit);
    }
    unit->current = saved.current;
    unit->moves = saved.moves;
}

// ---- Random worlds ----

class MoveRangeReferenceTest : public WorldTest {
protected:
    // A fixed seed makes a failing round come out the same on the next run. Adding or removing a
    // draw changes every world after it.
    std::mt19937 rng{20240611};

    // Gives 0 to n - 1; n must be above 0.
    int Roll(int n) { return static_cast<int>(rng() % static_cast<u32>(n)); }
    bool Chance(int percent) { return Roll(100) < percent; }

    void RandomMap() {
        // Small maps too: a ring with nothing inside, a single row.
        const int w = Chance(15) ? 1 + Roll(4) : 5 + Roll(kMapColumns - 4);
        const int h = Chance(15) ? 1 + Roll(4) : 5 + Roll(kMapRows - 4);
        // The width of 60 is written without regard to the array, which is the case Width()
        // clamps.
        gGameMap.width = static_cast<u16>(Chance(3) ? 60 : w);
        gGameMap.height = static_cast<u16>(h);
        // Mostly open country with patches of everything, and now and then a terrain the
        // table does not know.
        for (auto& row : gGameMap.hexes)
            for (MapHex& hex : row) {
                // The whole array is filled, also outside the chosen size, so a build that reads
                // past the edge of the map meets real terrain there.
                hex.terrain = static_cast<u16>(Chance(50) ? TERRAIN_CLEAR : Roll(kCostTerrains));
                if (Chance(1)) hex.terrain = static_cast<u16>(kCostTerrains + Roll(5));
                // Eight random bits, though a hex has six neighbours, so some roads point in
                // directions no walk uses.
                hex.roads = Chance(20) ? static_cast<u8>(rng()) : 0;
            }
    }

    void RandomEquipment() {
        // Ids 1 to 13 are known; 14 is the first unknown one.
        gNumEquipment = 14;
        static const u8 kClasses[] = {CLASS_INFANTRY,  CLASS_TANK,       CLASS_RECON,   CLASS_TRUCK,
                                      CLASS_FIGHTER,   CLASS_BATTLESHIP, CLASS_CARRIER, CLASS_DESTROYER,
                                      CLASS_ARTILLERY, CLASS_SEA_TRANS,  CLASS_AIRTRANS};
        for (u16 id = 1; id < gNumEquipment; ++id) {
            const u8 c = kClasses[Roll(sizeof kClasses)];
            const bool air = c == CLASS_FIGHTER || c == CLASS_AIRTRANS;
            const bool sea =
                c == CLASS_BATTLESHIP || c == CLASS_CARRIER || c == CLASS_DESTROYER || c == CLASS_SEA_TRANS;
            u8 mode = air ? 5 : sea ? static_cast<u8>(6 + Roll(2)) : static_cast<u8>(Roll(5));
            // The mode normally suits the class, but some records get a mode that does not, and a
            // few get one outside the cost table.
            if (Chance(15)) mode = static_cast<u8>(Roll(kCostMoveModes));
            if (Chance(3)) mode = static_cast<u8>(kCostMoveModes + Roll(30));
            EquipmentRecord& e = Equip(id, c, air ? 1 : 0, mode, static_cast<u8>(Roll(16)));
            // Allowances of 200 to 255 test the limits of points held in a single byte.
            if (Chance(3)) e.maxMove = static_cast<u8>(200 + Roll(56));
            e.maxFuel = Chance(40) ? 0 : static_cast<u8>(Roll(60));
            e.flags = 0;
            if (Chance(15)) e.flags |= EQUIP_BRIDGING;
            if (Chance(15)) e.flags |= EQUIP_ALL_TERRAIN;
        }
    }

    // Now and then gives an id from gNumEquipment upwards, for which there is no record.
    u16 AnyEquipment() {
        return static_cast<u16>(Chance(3) ? gNumEquipment + Roll(3) : 1 + Roll(gNumEquipment - 1));
    }

    void RandomUnits() {
        static const u8 kAbilities[] = {2, 22, 17, 21, 24, 28, 33, 5, 9};
        for (u8 p = 0; p < kMaxPlayers; ++p) {
            gPlayers[p].present = Chance(80) ? 1 : 0;
            // Usually players 0 and 2 face 1 and 3; otherwise the side is drawn, so a player may
            // stand alone or with a former enemy.
            gPlayers[p].side = static_cast<u8>(Chance(90) ? p % 2 : Roll(3));
            for (Leader& l : gLeaders[p]) {
                l.classAbility = kAbilities[Roll(sizeof kAbilities)];
                l.specialAbility = kAbilities[Roll(sizeof kAbilities)];
            }
            // Slots from count on are not cleared, so units of the previous round stay there, with
            // places that may lie outside the new map.
            const int count = Chance(10) ? kMaxUnits : Roll(40);
            for (int s = 0; s < count; ++s) {
                Unit& u = gUnits[p][s];
                u.state = static_cast<u8>(Chance(85) ? UNIT_ON_MAP : Roll(4));
                u.player = p;
                u.side = gPlayers[p].side;
                u.index = static_cast<u16>(s);
                u.x = static_cast<u16>(Roll(Chance(5)                      ? 50
                                            : gGameMap.width < kMapColumns ? gGameMap.width
                                                                           : kMapColumns));
                // A few units get a coordinate of up to 49, to test that units off the map are
                // left out.
                u.y = static_cast<u16>(Roll(Chance(5) ? 50 : gGameMap.height));
                u.flags = UNIT_CAN_MOVE;
                if (Chance(60)) u.flags |= UNIT_SPOTTED;
                if (Chance(10)) u.flags |= UNIT_MOVED;
                if (Chance(10)) u.flags |= UNIT_ACTED;
                if (Chance(10)) u.flags &= ~UNIT_CAN_MOVE;
                if (Chance(5)) u.flags |= UNIT_OVERRAN;
                u.base = AnyEquipment();
                u.organic = Chance(40) ? AnyEquipment() : 0;
                u.carrier = Chance(15) ? AnyEquipment() : 0;
                const int ride = Roll(10);
                // Six in ten ride their base. Two more ride the organic transport if there is one,
                // and the rest their carrier, which makes them embarked; where the mount is
                // missing the choice falls through to the next.
                u.current = ride < 6                ? u.base
                            : ride < 8 && u.organic ? u.organic
                            : u.carrier             ? u.carrier
                                                    : u.base;
                u.moves = static_cast<u8>(Roll(20));
                u.fuel = static_cast<u8>(Roll(60));
                u.leader = static_cast<u8>(Chance(30) ? 1 + Roll(kLeadersPerPlayer) : 0);
            }
        }
    }

    void RandomRules() {
        gFogOfWar = static_cast<u8>(Roll(2));
        gSupplyRules = static_cast<u8>(Roll(2));
        gGroundCondition = static_cast<u8>(Roll(3));
        gActivePlayer = static_cast<i16>(Roll(kMaxPlayers));
    }

    // The unit rides another of its mounts (or the same one), with that one's points or any.
    void SwitchMount(Unit* u) {
        const u16 mounts[] = {u->base, u->organic, u->carrier, AnyEquipment()};
        const u16 id = mounts[Roll(Chance(90) ? 3 : 4)];
        if (id == 0) return;
        u->current = id;
        const EquipmentRecord* e = GetEquipment(id);
        // An unknown id has no allowance to take, so its points are drawn.
        u->moves = e && Chance(80) ? e->maxMove : static_cast<u8>(Roll(20));
    }

    Unit* AnyMover() {
        for (int tries = 0; tries < 50; ++tries) {
            Unit& u = gUnits[Roll(kMaxPlayers)][Roll(kMaxUnits)];
            // A few movers are taken although they are off the map, since a range for them must
            // leave the map alone.
            if (u.state >= UNIT_ON_MAP || Chance(2)) return &u;
        }
        return &gUnits[0][0];
    }

    // Both builds from the same move map full of leftovers, which a range that cannot be
    // drawn leaves as it was.
    void ExpectSameRange(Unit* mover, u8 ignorePlayer, u8 ignoreUnit, int round) {
        // Fills the move map with random bytes so that a cell one build forgets to write shows up,
        // and gives both builds the same bytes so that a cell neither should touch compares equal.
        static MoveMapCell leftovers[kMoveMapRows][kMoveMapColumns];
        for (auto& row : leftovers)
            for (MoveMapCell& c : row) std::memset(&c, static_cast<int>(rng()), sizeof c);
        std::memcpy(gMoveMap, leftovers, sizeof gMoveMap);
        gFullMovePoints = 0;
        const Unit before = *mover;
        // The plain build runs first and its result is copied out, because both builds write to
        // gMoveMap.
        PlainRange(mover, ignorePlayer, ignoreUnit);
        static MoveMapCell want[kMoveMapRows][kMoveMapColumns];
        std::memcpy(want, gMoveMap, sizeof want);
        const u16 wantFull = gFullMovePoints;

        std::memcpy(gMoveMap, leftovers, sizeof gMoveMap);
        gFullMovePoints = 0;
        ComputeMoveRange(mover, ignorePlayer, ignoreUnit);
        EXPECT_EQ(gFullMovePoints, wantFull) << "round " << round;
        // The game's own queue must be drained as well; an entry left behind would leak into the
        // next range.
        EXPECT_EQ(gMoveQueueCount, 0) << "round " << round;
        // Both builds borrow fields of the mover or may do so; the copy was taken before either
        // ran.
        EXPECT_EQ(std::memcmp(&before, mover, sizeof before), 0)
            << "round " << round << ": the mover changed";
        for (int y = 0; y < kMoveMapRows; ++y)
            for (int x = 0; x < kMoveMapColumns; ++x)
                if (std::memcmp(&want[y][x], &gMoveMap[y][x], sizeof want[y][x]) != 0) {
                    ADD_FAILURE() << "round " << round << ": cell " << x << "," << y
                                  << " differs (layer 0 state " << std::hex << V(want[y][x].layer[0].state)
                                  << " vs " << V(gMoveMap[y][x].layer[0].state) << ", layer 1 state "
                                  << V(want[y][x].layer[1].state) << " vs "
                                  << V(gMoveMap[y][x].layer[1].state) << ")";
                    // One differing cell is enough; its neighbours would mostly repeat the same
                    // error.
                    return;
                }
    }
};

TEST_F(MoveRangeReferenceTest, RandomWorldsGiveTheSameMoveMap) {
    for (int round = 0; round < 300 && !HasFailure(); ++round) {
        RandomMap();
        RandomEquipment();
        RandomUnits();
        RandomRules();
        // Now and then many movers on one map, more kinds of layer than a game has.
        const int movers = round % 10 == 0 ? 60 : 4;
        for (int k = 0; k < movers && !HasFailure(); ++k) {
            // In the long runs the ground condition changes between movers too, so terrain laid
            // out for one ground cannot serve the next by mistake.
            if (movers > 4) gGroundCondition = static_cast<u8>(Roll(3));
            Unit* mover = AnyMover();
            const bool ignore = Chance(15);
            // Usually nobody is ignored; otherwise a random slot is left out, which may be the
            // mover's own.
            ExpectSameRange(mover, ignore ? static_cast<u8>(Roll(kMaxPlayers)) : 255,
                            ignore ? static_cast<u8>(Roll(kMaxUnits)) : 255, round);
        }
    }
}

// What a build keeps between ranges must follow every change under it: the same unit asked
// again after a hex, the map's size, the ground, a unit's place, state or flags, an equipment
// record, a leader, the mover's fuel, the rules, a side or the equipment count changed, or
// after nothing changed at all.
TEST_F(MoveRangeReferenceTest, ChangesBetweenRangesAreSeen) {
    for (int round = 0; round < 200 && !HasFailure(); ++round) {
        RandomMap();
        RandomEquipment();
        RandomUnits();
        RandomRules();
        // Units on streams and fords, where a bridging unit of the mover's player counts.
        for (auto& units : gUnits)
            for (const Unit& u : units)
                if (u.x < kMapColumns && u.y < kMapRows && Chance(30))
                    gGameMap.hexes[u.y][u.x].terrain = Chance(50) ? TERRAIN_STREAM : TERRAIN_RIVER_FORD;
        Unit* mover = AnyMover();
        // The first range gives the build something to keep; without it the first change would
        // have nothing to invalidate.
        ExpectSameRange(mover, 255, 255, round);
        for (int change = 0; change < 12 && !HasFailure(); ++change) {
            Unit& any = gUnits[Roll(kMaxPlayers)][Roll(kMaxUnits)];
            switch (Roll(17)) {
            case 0:
                // The hex may lie outside the current map, where a change must have no effect.
                gGameMap.hexes[Roll(kMapRows)][Roll(kMapColumns)].terrain =
                    static_cast<u16>(Roll(kCostTerrains));
                break;
            case 1:
                gGameMap.hexes[Roll(kMapRows)][Roll(kMapColumns)].roads ^= static_cast<u8>(1 << Roll(8));
                break;
            case 2:
                // Shrinking by one column moves the closed border inwards over hexes that were
                // open. A narrow map grows instead, so the width stays above 0.
                gGameMap.width =
                    static_cast<u16>(gGameMap.width > 3 ? gGameMap.width - 1 : gGameMap.width + 1);
                break;
            case 3: gGroundCondition = static_cast<u8>(Roll(3)); break;
            case 4:
                any.x = static_cast<u16>(Roll(gGameMap.width < kMapColumns ? gGameMap.width : kMapColumns));
                any.y = static_cast<u16>(Roll(gGameMap.height));
                any.state = static_cast<u8>(Chance(80) ? UNIT_ON_MAP : UNIT_FREE);
                break;
            case 5: any.flags ^= Chance(50) ? UNIT_SPOTTED : UNIT_MOVED; break;
            case 6: {
                // The organic transport is listed twice to be hit more often, since its record
                // shapes the second layer.
                const u16 ids[] = {mover->base, mover->organic, mover->organic, mover->current,
                                   static_cast<u16>(1 + Roll(gNumEquipment - 1))};
                const u16 id = ids[Roll(5)];
                // A mount may carry an id outside the table, which must not be used as an index.
                if (id >= kMaxEquipment) break;
                EquipmentRecord& e = gEquipmentTable[id];
                const int what = Roll(4);
                if (what == 0)
                    e.moveMode = static_cast<u8>(Roll(kCostMoveModes));
                else if (what == 1)
                    e.maxMove = static_cast<u8>(Roll(16));
                else if (what == 2)
                    e.maxFuel = static_cast<u8>(Roll(30));
                else
                    e.flags ^= EQUIP_ALL_TERRAIN;
                break;
            }
            case 7: {
                Unit& own = gUnits[mover->player % kMaxPlayers][Roll(kMaxUnits)];
                if (own.current < kMaxEquipment) gEquipmentTable[own.current].flags ^= EQUIP_BRIDGING;
                break;
            }
            case 8: {
                // The mover's own leader learns another trick, the unit record unchanged.
                static const u8 kTricks[] = {2, 17, 21, 22, 24, 28, 33};
                // A mover without a leader gets one first, and in that case its record does
                // change.
                if (mover->leader == 0) mover->leader = static_cast<u8>(1 + Roll(kLeadersPerPlayer));
                Leader& l = gLeaders[mover->player % kMaxPlayers][(mover->leader - 1) % kLeadersPerPlayer];
                l.specialAbility = kTricks[Roll(sizeof kTricks)];
                // Compares after the first ability and again after the second, so that each is
                // seen to matter on its own.
                ExpectSameRange(mover, 255, 255, round);
                l.classAbility = kTricks[Roll(sizeof kTricks)];
                break;
            }
            case 9: mover->fuel = static_cast<u8>(Roll(20)); break;
            case 10: gSupplyRules ^= 1; break;
            case 11: gFogOfWar ^= 1; break;
            case 12: gPlayers[Roll(kMaxPlayers)].side ^= 1; break;
            // Switching the count between 14 and 8 makes ids 8 to 13 unknown and known again while
            // their records stay the same.
            case 13: gNumEquipment = static_cast<u16>(gNumEquipment == 14 ? 8 : 14); break;
            case 14: break;  // the same range again
            case 15: SwitchMount(mover); break;
            default: mover = AnyMover(); break;
            }
            ExpectSameRange(mover, 255, 255, round);
        }
    }
}

// A turn as the computer plays it: movers of every kind in a row (with and without a
// transport, on the ground, in the air, at sea), each moving to a hex its range reached, now
// and then a unit lost, seen or bought, and a preparation without a range between them. What
// is kept of one preparation for the next must follow every one of these.
TEST_F(MoveRangeReferenceTest, ATurnOfMovesGivesTheSameMoveMaps) {
    for (int round = 0; round < 60 && !HasFailure(); ++round) {
        RandomMap();
        RandomEquipment();
        RandomUnits();
        RandomRules();
        for (int step = 0; step < 40 && !HasFailure(); ++step) {
            Unit* mover = AnyMover();
            ExpectSameRange(mover, 255, 255, round);
            const u8 layer = GetUnitLayer(mover);
            for (int tries = 0; tries < 20; ++tries) {
                const int x = Roll(kMapColumns), y = Roll(kMapRows);
                // 255 means the hex was not reached. After 20 failed tries the mover stays where
                // it is.
                if (GetPointsLeftAt(layer, static_cast<i16>(x), static_cast<u16>(y)) == 255) continue;
                // The unit is set down directly, without the game's own move, so nothing tells the
                // build that a place changed.
                mover->x = static_cast<u16>(x);
                mover->y = static_cast<u16>(y);
                break;
            }
            Unit& other = gUnits[Roll(kMaxPlayers)][Roll(kMaxUnits)];
            switch (Roll(6)) {
            case 0: other.state = UNIT_FREE; break;
            case 1: other.flags ^= UNIT_SPOTTED; break;
            case 2:
                other.state = UNIT_ON_MAP;
                other.x = static_cast<u16>(Roll(kMapColumns));
                other.y = static_cast<u16>(Roll(kMapRows));
                break;
            case 4:
                // The mover switches mount before it moves, as the computer does.
                SwitchMount(mover);
                ExpectSameRange(mover, 255, 255, round);
                break;
            case 3: {
                // A preparation alone, as the rules ask for one, against the plain one.
                Unit* prepared = AnyMover();
                // The plain preparation is copied before the game's overwrites it, and the
                // returned permission to move is compared along with the map.
                const bool want = PlainPrepare(prepared, 255, 255);
                static MoveMapCell plain[kMoveMapRows][kMoveMapColumns];
                std::memcpy(plain, gMoveMap, sizeof plain);
                EXPECT_EQ(PrepareMoveMap(prepared, 255, 255), want) << "round " << round;
                EXPECT_EQ(std::memcmp(plain, gMoveMap, sizeof plain), 0)
                    << "round " << round << ": the prepared map differs";
                break;
            }
            default: break;
            }
        }
    }
}

}  // namespace

// The same in a small world made by hand, one change at a time, each of which the kept range
// cannot see in the units' places: what the mover brings with it.
TEST_F(MoveRangeReferenceTest, WhatTheMoverBringsIsSeen) {
    enum : u16 { RIFLES = 1, LORRY, PIONEERS, SHIP };
    struct Case {
        const char* what;
        void (*change)(Unit* mover);
        // Sets up a starting state that differs from the common world, so that the kept range is
        // built for it and change is then the one difference.
        void (*before)(Unit* mover) = nullptr;  // made before the first range
    };
    static const Case kCases[] = {
        {"the lorry's allowance", [](Unit*) { gEquipmentTable[LORRY].maxMove = 9; }},
        {"the rifles' allowance", [](Unit*) { gEquipmentTable[RIFLES].maxMove = 1; }},
        {"the lorry's fuel capacity", [](Unit*) { gEquipmentTable[LORRY].maxFuel = 0; }},
        {"the lorry goes all terrain", [](Unit*) { gEquipmentTable[LORRY].flags |= EQUIP_ALL_TERRAIN; }},
        {"the lorry is no longer known", [](Unit*) { gNumEquipment = LORRY; }},
        {"supply rules off", [](Unit*) { gSupplyRules = 0; }},
        {"the leader ignores zones of control",
         [](Unit* m) { gLeaders[0][m->leader - 1].specialAbility = 28; }},
        {"the leader fords rivers", [](Unit* m) { gLeaders[0][m->leader - 1].classAbility = 33; }},
        {"the pioneers lose their bridging", [](Unit*) { gEquipmentTable[PIONEERS].flags = 0; }},
        {"the mover is ridden", [](Unit* m) { m->current = LORRY; }},
        // A switch of mount alone: a range that draws both modes reads little of the mount.
        {"the mover is ridden with the points left",
         [](Unit* m) {
             // A mover that has not moved is drawn for both mounts with their full allowances, so
             // the 1 point given here should not show in the range.
             m->current = LORRY;
             m->moves = 1;
         }},
        {"the ridden mover gets off", [](Unit* m) { m->current = RIFLES; },
         [](Unit* m) {
             m->current = LORRY;
             m->moves = 2;
         }},
        {"the mover rides its all-terrain lorry", [](Unit* m) { m->current = LORRY; },
         [](Unit*) {
             gEquipmentTable[LORRY].flags |= EQUIP_ALL_TERRAIN;
             // A forest column beside the mover, which stands on column 6, gives the all-terrain
             // lorry something to ignore.
             for (u16 y = 0; y < 12; ++y) Set(5, y, TERRAIN_FOREST);
         }},
        {"the mover rides its scout car", [](Unit* m) { m->current = LORRY; },
         [](Unit*) { gEquipmentTable[LORRY].eqClass = CLASS_RECON; }},
        {"the mover boards its ship", [](Unit* m) { m->current = SHIP; }, [](Unit* m) { m->carrier = SHIP; }},
        {"the mover rides its lorry after it moved", [](Unit* m) { m->current = LORRY; },
         [](Unit* m) { m->flags |= UNIT_MOVED; }},
        {"the mover that may not move is ridden", [](Unit* m) { m->current = LORRY; },
         [](Unit* m) { m->flags &= ~UNIT_CAN_MOVE; }},
        {"the mover rides its glider", [](Unit* m) { m->current = LORRY; },
         [](Unit*) {
             // Medium and move mode change together, so the lorry also takes the air place of its
             // hex when it is ridden.
             gEquipmentTable[LORRY].medium = 1;
             gEquipmentTable[LORRY].moveMode = kAir;
         }},
        {"the mover rides its battleship", [](Unit* m) { m->current = LORRY; },
         [](Unit*) { gEquipmentTable[LORRY].eqClass = CLASS_BATTLESHIP; }},
        {"the pioneers' mover bridges on its lorry", [](Unit* m) { m->current = LORRY; },
         [](Unit* m) {
             gEquipmentTable[LORRY].flags |= EQUIP_BRIDGING;
             // The mover stands on the ford itself and the pioneers beside it. Whether that hex
             // counts as bridged then depends on what the mover rides.
             m->x = 8;
             gUnits[0][1].x = 9;
         }},
    };
    for (const Case& c : kCases) {
        // Run by hand for each case, because the cases alter the equipment table and the rules and
        // would otherwise build on one another.
        SetUp();
        Map(16, 12, TERRAIN_CLEAR);
        // Column 8 is a ford from top to bottom, and the pioneers on (8,5) make one crossing in
        // it.
        for (u16 y = 0; y < 12; ++y) Set(8, y, TERRAIN_RIVER_FORD);
        // Covers ids 1 to 4. The case that sets the count to LORRY, which is 2, leaves the rifles
        // as the last known equipment.
        gNumEquipment = 5;
        Equip(RIFLES, CLASS_INFANTRY, 0, 3, 3);
        Equip(LORRY, CLASS_TRUCK, 0, 2, 6).maxFuel = 40;
        Equip(PIONEERS, CLASS_INFANTRY, 0, 3, 3).flags = EQUIP_BRIDGING;
        Equip(SHIP, CLASS_SEA_TRANS, 0, 7, 5);
        gSupplyRules = 1;
        for (u8 p = 0; p < 2; ++p) {
            gPlayers[p].present = 1;
            gPlayers[p].side = p;
        }
        Unit& m = gUnits[0][0];
        m = Unit{};
        m.state = UNIT_ON_MAP;
        m.flags = UNIT_CAN_MOVE | UNIT_SPOTTED;
        m.base = m.current = RIFLES;
        m.organic = LORRY;
        m.moves = 3;
        // 4 is more than the rifles' 3 points and less than the lorry's 6.
        m.fuel = 4;
        m.x = 6;
        m.y = 5;
        m.leader = 1;
        Unit& bridge = gUnits[0][1];
        // Copies the mover and then changes what differs, so bridge and enemy also have the flags
        // that keep them on the map and spotted.
        bridge = m;
        bridge.base = bridge.current = PIONEERS;
        bridge.organic = 0;
        bridge.leader = 0;
        bridge.x = 8;
        Unit& enemy = gUnits[1][0];
        enemy = m;
        enemy.player = enemy.side = 1;
        enemy.leader = 0;
        // A spotted enemy closes its hex and marks the ring around it; without it the leader who
        // ignores zones of control would change nothing.
        enemy.x = 11;
        enemy.y = 3;
        if (c.before) c.before(&m);
        ExpectSameRange(&m, 255, 255, 0);
        c.change(&m);
        // Names the case for failures after the change; those of the first range are told apart by
        // round 0.
        SCOPED_TRACE(c.what);
        ExpectSameRange(&m, 255, 255, 1);
    }
}

// The second layer a run of movers lacks keeps the key it was laid out with, ground condition
// included, while the ground changes and other keys push its terrain out of what is kept: laid
// out again, it must be laid out for its own ground, not today's (a gun's swamp is impassable
// dry and passable frozen), or every later mover with that key gets the wrong ground's map.
TEST_F(MoveRangeReferenceTest, ALayerKeptFromAnotherGroundIsLaidOutForItsOwn) {
    constexpr u8 kGun = 4;
    Map(20, 12, TERRAIN_CLEAR);
    for (u16 y = 0; y < 12; ++y) Set(10, y, TERRAIN_SWAMP);
    gNumEquipment = kCostMoveModes + 1;
    // Equipment id 1 + mode has that move mode, so the gun's mode 4 is id 5.
    for (u8 mode = 0; mode < kCostMoveModes; ++mode)
        Equip(static_cast<u16>(1 + mode), CLASS_INFANTRY, mode == kAir ? 1 : 0, mode, 4);
    gPlayers[0].present = 1;
    // One mover for each move mode, and one riding a gun carriage as its transport.
    for (u8 s = 0; s <= kCostMoveModes; ++s) {
        Unit& u = gUnits[0][s];
        u = Unit{};
        u.state = UNIT_ON_MAP;
        u.flags = UNIT_CAN_MOVE | UNIT_SPOTTED;
        u.index = s;
        // The last mover walks as mode 0 and has the gun carriage as its organic transport, which
        // puts the gun's terrain on its second layer.
        u.base = u.current = static_cast<u16>(s < kCostMoveModes ? 1 + s : 1);
        u.moves = 4;
        // The movers stand on columns 8 and 9, with 4 points to spend beside the swamp on column
        // 10.
        u.x = static_cast<u16>(8 + s % 2);
        u.y = s;
        if (s == kCostMoveModes) u.organic = 1 + kGun;
    }
    auto range = [&](int s, int round) { ExpectSameRange(&gUnits[0][s], 255, 255, round); };
    gGroundCondition = 0;
    // On ground 0 the terrain of every mode is laid out, and the mover with the carriage then
    // leaves a gun layer as the second one.
    for (int s = 0; s < kCostMoveModes; ++s) range(s, 0);
    range(kCostMoveModes, 1);
    gGroundCondition = 1;
    // Seven movers without a transport on ground 1 bring in new terrain and leave the second layer
    // untouched.
    for (int s = 0; s < 7; ++s) range(s, 2);
    gGroundCondition = 0;
    // Back on ground 0, the gun is drawn as a first layer and then, by the mover with the
    // carriage, as a second one; both must show the swamp as ground 0 has it.
    range(kGun, 3);
    range(kCostMoveModes, 4);
}
