// Movement range on a full-size battlefield: 45 x 40 hexes of mixed terrain with roads, and
// 100 units a side spread over it.
#include <benchmark/benchmark.h>

#include <cstring>

#include "world/Hex.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Unit.h"

namespace {

enum : u16 { TANK = 1, FIGHTER = 2, RIFLES = 3, LORRY = 4 };

// A small generator of our own so the battlefield is the same on every run.
u32 gSeed = 12345;
u32 Next() {
    gSeed = gSeed * 1103515245u + 12345u;
    return gSeed >> 16;
}

void BuildBattlefield() {
    std::memset(gUnits, 0, sizeof gUnits);
    std::memset(gEquipmentTable, 0, sizeof gEquipmentTable);
    std::memset(&gGameMap, 0, sizeof gGameMap);
    ClearPlayers();
    ResetGameGlobals();
    gSupplyRules = 1;
    gFogOfWar = 1;
    gNumEquipment = 5;
    auto equip = [](u16 id, u8 eqClass, u8 medium, u8 mode, u8 moves, u8 fuel) {
        EquipmentRecord& e = gEquipmentTable[id];
        e.eqClass = eqClass;
        e.medium = medium;
        e.moveMode = mode;
        e.maxMove = moves;
        e.maxFuel = fuel;
    };
    equip(TANK, CLASS_TANK, 0, 0, 12, 60);
    equip(FIGHTER, CLASS_FIGHTER, 1, 5, 12, 80);
    equip(RIFLES, CLASS_INFANTRY, 0, 3, 3, 0);
    equip(LORRY, CLASS_TRUCK, 0, 2, 6, 40);

    gGameMap.width = kMapColumns;
    gGameMap.height = kMapRows;
    static const u16 kTerrains[] = {
        TERRAIN_CLEAR, TERRAIN_CLEAR, TERRAIN_CLEAR, TERRAIN_CLEAR, TERRAIN_FOREST,
        TERRAIN_HILL,  TERRAIN_ROUGH, TERRAIN_CITY,  TERRAIN_SWAMP, TERRAIN_STREAM,
    };
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) {
            MapHex& h = gGameMap.hexes[y][x];
            h.terrain = kTerrains[Next() % 10];
            if (Next() % 8 == 0) h.terrain = TERRAIN_RIVER;
            if (Next() % 5 == 0) h.roads = static_cast<u8>(1u << (Next() % 8));
        }
    // A road across the map and a sea in one corner.
    for (int x = 0; x < kMapColumns; ++x) gGameMap.hexes[20][x].roads |= (1 << DIR_NE) | (1 << DIR_SE);
    for (int y = 30; y < kMapRows; ++y)
        for (int x = 35; x < kMapColumns; ++x) gGameMap.hexes[y][x].terrain = TERRAIN_OCEAN;

    SetPlayer(0, SIDE_AXIS, 0);
    SetPlayer(1, SIDE_ALLIED, 0);
    for (u8 p = 0; p < 2; ++p)
        for (u8 s = 0; s < kMaxUnits; ++s) {
            Unit& u = gUnits[p][s];
            u.state = UNIT_ON_MAP;
            u.player = p;
            u.side = p;
            u.index = s;
            u.flags = UNIT_CAN_MOVE | (Next() % 2 ? u32{UNIT_SPOTTED} : 0u);
            const u16 kinds[] = {TANK, FIGHTER, RIFLES, RIFLES};
            u.base = u.current = kinds[s % 4];
            if (u.base == RIFLES && s % 8 == 2) u.organic = LORRY;
            u.moves = gEquipmentTable[u.base].maxMove;
            u.fuel = 50;
            // Axis in the west, allies in the east, a few hexes apart.
            u.x = static_cast<u16>(1 + (s % 10) * 2 + p * 22);
            u.y = static_cast<u16>(1 + (s / 10) * 3 + (s % 2));
        }
}

Unit* Mover(u16 equip, u16 organic) {
    Unit& u = gUnits[0][0];
    u.base = u.current = equip;
    u.organic = organic;
    u.moves = gEquipmentTable[equip].maxMove;
    u.fuel = 50;
    u.x = 22;
    u.y = 20;
    u.flags = UNIT_CAN_MOVE | UNIT_SPOTTED;
    return &u;
}

// Argument 0: a tank with 12 points; 1: a fighter with 12; 2: infantry with its lorry (both
// layers are drawn).
void BM_ComputeMoveRange(benchmark::State& state) {
    static const struct {
        u16 equip, organic;
        const char* label;
    } kMovers[] = {{TANK, 0, "ground 12"}, {FIGHTER, 0, "air 12"}, {RIFLES, LORRY, "both layers"}};
    const auto& m = kMovers[state.range(0)];
    BuildBattlefield();
    Unit* u = Mover(m.equip, m.organic);
    // A far enemy steps back and forth between ranges, so that each is drawn anew.
    Unit& far = gUnits[1][kMaxUnits - 1];
    for (auto _ : state) {
        far.y ^= 1;
        ComputeMoveRange(u, 255, 255);
        benchmark::DoNotOptimize(gMoveMap[20][22].layer[0].state);
    }
    state.SetLabel(m.label);
}

// The same unit's range asked for again with nothing changed, as the computer often does.
void BM_ComputeMoveRangeAgain(benchmark::State& state) {
    BuildBattlefield();
    Unit* u = Mover(TANK, 0);
    for (auto _ : state) {
        ComputeMoveRange(u, 255, 255);
        benchmark::DoNotOptimize(gMoveMap[20][22].layer[0].state);
    }
}

}  // namespace

BENCHMARK(BM_ComputeMoveRange)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_ComputeMoveRangeAgain);
