// One full computer turn (planning, purchases, moves, attacks; no animation waits) on a
// 45 x 40 battlefield with 100 units a side facing each other.
#include <benchmark/benchmark.h>

#include <cstring>


#include "ui/MapObject.h"
#include "world/Ai.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace {

// Each value is an index into gEquipmentTable. Counting from 1 leaves entry 0 zeroed.
enum : u16 { RIFLES = 1, TANK, RECON, PAK, HOWITZER, LORRY, FIGHTER, FLAK };

u32 gSeed = 4242;
u32 Next() {
    // The unsigned product wraps at 32 bits. The low bits of such a generator repeat after short
    // cycles, so the upper 16 are returned: 0 to 65535, which the callers reduce with %.
    gSeed = gSeed * 1103515245u + 12345u;
    return gSeed >> 16;
}

// Writes only the fields below, so the table must be zeroed first, and medium and airAttack are
// added by the caller afterwards. Each entry is given to both countries, which lets one table
// serve both sides.
void Equip(u16 id, u8 eqClass, u8 mode, u8 moves, u8 soft, u8 hard, u8 cost, u8 target) {
    EquipmentRecord& e = gEquipmentTable[id];
    e.eqClass = eqClass;
    e.moveMode = mode;
    e.maxMove = moves;
    e.softAttack = soft;
    e.hardAttack = hard;
    e.groundDefence = 6;
    e.closeDefence = 5;
    e.airDefence = 4;
    e.initiative = 5;
    e.gunRange = eqClass == CLASS_ARTILLERY ? 3 : 1;
    e.spotting = 2;
    e.maxAmmo = 8;
    // Modes 3 and 4 belong to RIFLES, PAK, HOWITZER and FLAK, which get a maxFuel of 0; the others
    // get 50.
    e.maxFuel = mode == 3 || mode == 4 ? 0 : 50;
    e.cost = cost;
    e.targetType = target;
    e.year = 39;
    e.month = 1;
    e.flags = EQUIP_IN_USE;
    AddEquipCountry(e, COUNTRY_GERMANY);
    AddEquipCountry(e, COUNTRY_USA);
}

// The state put back before each timed turn. BuildBattlefield fills it last and Restore copies it
// back. The map and the equipment table are not in it, so a turn must leave those two unchanged.
struct Snapshot {
    Unit units[kMaxPlayers][kMaxUnits];
    ScenarioState scenario;
    i16 prestige[kMaxPlayers];
} gStart;

void BuildBattlefield() {
    std::memset(gUnits, 0, sizeof gUnits);
    std::memset(gEquipmentTable, 0, sizeof gEquipmentTable);
    std::memset(&gGameMap, 0, sizeof gGameMap);
    std::memset(&gScenario, 0, sizeof gScenario);
    std::memset(gMapObjects, 0, sizeof gMapObjects);
    ClearPlayers();
    ResetGameGlobals();
    gFogOfWar = 0;
    gSupplyRules = 1;
    // Ids run from 1 to 8, so the count is 9 with the empty entry 0 included.
    gNumEquipment = 9;
    Equip(RIFLES, CLASS_INFANTRY, 3, 3, 8, 3, 12, 0);
    Equip(TANK, CLASS_TANK, 0, 6, 6, 9, 30, 1);
    Equip(RECON, CLASS_RECON, 2, 7, 5, 2, 18, 1);
    Equip(PAK, CLASS_ANTITANK, 4, 0, 3, 10, 16, 0);
    Equip(HOWITZER, CLASS_ARTILLERY, 4, 0, 9, 6, 20, 0);
    Equip(LORRY, CLASS_TRUCK, 1, 6, 0, 0, 5, 0);
    Equip(FIGHTER, CLASS_FIGHTER, 5, 10, 3, 2, 35, 2);
    gEquipmentTable[FIGHTER].medium = 1;
    gEquipmentTable[FIGHTER].airAttack = 10;
    Equip(FLAK, CLASS_AIR_DEFENSE, 4, 0, 2, 2, 14, 0);
    gEquipmentTable[FLAK].airAttack = 9;

    gGameMap.width = kMapColumns;
    gGameMap.height = kMapRows;
    // Picked by Next() % 10, so an entry's share is its number of places: clear ground has five of
    // the ten, each other terrain one.
    static const u16 kTerrains[] = {
        TERRAIN_CLEAR, TERRAIN_CLEAR, TERRAIN_CLEAR, TERRAIN_CLEAR, TERRAIN_FOREST,
        TERRAIN_HILL,  TERRAIN_ROUGH, TERRAIN_CITY,  TERRAIN_CLEAR, TERRAIN_STREAM,
    };
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) {
            gGameMap.hexes[y][x].terrain = kTerrains[Next() % 10];
            // About one hex in six gets a single road bit. A draw of 13 gives 13 % 8 = 5 and sets
            // 1 << 5 = 32.
            if (Next() % 6 == 0) gGameMap.hexes[y][x].roads = static_cast<u8>(1u << (Next() % 8));
        }
    gScenario.header.year = 42;
    gScenario.header.month = 6;
    gScenario.header.turnLimit[0] = gScenario.header.turnLimit[1] = gScenario.header.turnLimit[2] = 30;
    for (u8 p = 0; p < 2; ++p) {
        SetPlayer(p, p, p == 0 ? 1 : 0);
        gPlayers[p].computer = 1;
        gScenario.players[p].country[0] = p == 0 ? COUNTRY_GERMANY : COUNTRY_USA;
        gScenario.players[p].stance = p == 0 ? 1 : 0;
        gScenario.players[p].side = p;
        gPrestige[p] = 600;
    }
    // Each side holds towns, supply hexes and victory hexes in its half.
    for (int i = 0; i < 24; ++i) {
        // Even i goes to player 0 in columns 2 to 17, odd i to player 1 in columns 27 to 42.
        const int p = i % 2;
        const int x = p == 0 ? 2 + static_cast<int>(Next() % 16) : 27 + static_cast<int>(Next() % 16);
        const int y = 2 + static_cast<int>(Next() % 36);
        // The owner is stored as player number plus one, so the 0 of an untouched hex differs from
        // player 0's 1.
        u32 bits = static_cast<u32>(p + 1) << SHEX_OWNER_SHIFT;
        if (i % 3 == 0) bits |= SHEX_SUPPLY << p;
        if (i % 4 == 0) bits |= p == 0 ? SHEX_VICTORY_AXIS : SHEX_VICTORY_ALLIED;
        // Assigned, not merged: a hex drawn twice keeps only the later bits, so there may be fewer
        // than 24 such hexes.
        gScenario.hexes[y][x].bits = bits;
    }
    BuildVictoryHexList();
    // 100 units a side in bands facing each other across the middle.
    static const u16 kMix[] = {RIFLES, RIFLES, RIFLES, TANK, TANK, RECON, PAK, HOWITZER, FLAK, FIGHTER};
    ClearMoveMap();
    for (u8 p = 0; p < 2; ++p) {
        int placed = 0;
        // A taken hex costs a try but leaves placed alone, so the same kind is drawn for again and
        // the mix keeps its proportions: 100 units make 30 RIFLES, 20 TANK and 10 of each other
        // kind. The limit of 10000 ends the loop even if free hexes run out.
        for (int tries = 0; placed < kMaxUnits && tries < 10000; ++tries) {
            const int x = p == 0 ? 6 + static_cast<int>(Next() % 14) : 25 + static_cast<int>(Next() % 14);
            const int y = 1 + static_cast<int>(Next() % 38);
            const u16 id = kMix[placed % 10];
            const u8 medium = gEquipmentTable[id].medium;
            if (GetStandingUnit(static_cast<i16>(x), static_cast<i16>(y), medium)) continue;
            Unit& u = gUnits[p][placed];
            u.state = UNIT_ON_MAP;
            u.flags = UNIT_CAN_MOVE | UNIT_CAN_ATTACK | UNIT_SPOTTED;
            u.player = p;
            u.side = p;
            u.index = static_cast<u16>(placed);
            u.base = u.current = id;
            if (id == PAK || id == HOWITZER || id == RIFLES) u.organic = LORRY;
            u.moves = gEquipmentTable[id].maxMove;
            u.fuel = 50;
            u.ammo = 8;
            u.strength = u.fullStrength = 10;
            // Set explicitly because the clearing left 0, which could be taken for the number of a
            // map object.
            u.object = -1;
            u.x = static_cast<u16>(x);
            u.y = static_cast<u16>(y);
            RecordUnitOnMoveMap(&u);
            ++placed;
        }
    }
    std::memcpy(gStart.units, gUnits, sizeof gUnits);
    gStart.scenario = gScenario;
    std::memcpy(gStart.prestige, gPrestige, sizeof gPrestige);
}

// Makes every timed turn start alike. The units must be back in gUnits before RebuildUnitMap
// derives its map from them, and the fixed seed gives each turn the same random numbers.
void Restore() {
    std::memcpy(gUnits, gStart.units, sizeof gUnits);
    std::memset(gMapObjects, 0, sizeof gMapObjects);  // the objects of units bought last time
    gScenario = gStart.scenario;
    std::memcpy(gPrestige, gStart.prestige, sizeof gPrestige);
    // Cleared so that a turn which decided the game does not leave its result to the next one.
    gVictoryLevel = VICTORY_UNDECIDED;
    gActivePlayer = 0;
    gTurn = 1;
    RebuildUnitMap();
    ResetRandom();
    SeedRandom(99);
}

void BM_AiMove(benchmark::State& state) {
    BuildBattlefield();
    unsigned long long actions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
        AiMove(0);
        // Actions are counted as the budget used up. Restore does not refill gAiBudget, so the
        // figure relies on AiMove starting from kAiStartBudget.
        actions += kAiStartBudget - gAiBudget;
    }
    state.counters["units"] = kMaxUnits;
    state.counters["actions"] = benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kAvgIterations);
    // The rate flag gives units per second over all iterations and kInvert turns it into seconds
    // per unit: 100 units in a turn of 50 ms come out as 0.0005.
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(kMaxUnits), benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_AiMove)->Unit(benchmark::kMillisecond);

}  // namespace
