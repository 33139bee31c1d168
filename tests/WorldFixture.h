// Shared helpers for the tests that build a small world in code: resetting the world's
// tables and laying out the map and equipment.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "UnitBuilder.h"
#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

// Undoes a game that was loaded from files: frees its unit slots and texts and empties the
// units, map objects, players and scenario.
inline void ClearLoadedWorld() {
    ClearUnits(0);
    std::memset(gUnits, 0, sizeof gUnits);
    std::memset(gMapObjects, 0, sizeof gMapObjects);
    ClearPlayers();
    FreeAllStrings();
    std::memset(&gScenario, 0, sizeof gScenario);
}

// A fixture's base: each test starts from and leaves the game state as the program starts,
// with the map and equipment builders its tests share.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
    void TearDown() override { ResetGameState(); }

public:
    static EquipmentRecord& Equip(u16 id, u8 eqClass, u8 medium, u8 mode, u8 maxMove) {
        EquipmentRecord& e = gEquipmentTable[id];
        e.eqClass = eqClass;
        e.medium = medium;
        e.moveMode = mode;
        e.maxMove = maxMove;
        return e;
    }

    // A width x height map of one terrain.
    static void Map(u16 width, u16 height, u16 terrain) {
        gGameMap.width = width;
        gGameMap.height = height;
        for (auto& row : gGameMap.hexes)
            for (MapHex& h : row) h.terrain = terrain;
    }
    static void Set(u16 x, u16 y, u16 terrain) { gGameMap.hexes[y][x].terrain = terrain; }

    // A unit on the map in the first free slot of the player, completed as a loaded one is.
    static Unit& AddUnit(u8 player, u16 base, u16 x, u16 y, u32 flags = UNIT_AUXILIARY) {
        const i16 slot = AllocUnitSlot(player);
        EXPECT_GE(slot, 0);
        const u8 at = static_cast<u8>(slot < 0 ? 0 : slot);
        Unit* u = BuildUnit(player, at, base, x, y, {.flags = flags, .moves = 0, .fuel = 0, .ammo = 0, .loaded = true});
        EXPECT_NE(u, nullptr);
        return gUnits[player][at];
    }

    static void GiveLeader(Unit* u, u8 ability) {
        gLeaders[u->player][0].flags = LEADER_IN_USE;
        gLeaders[u->player][0].specialAbility = ability;
        u->leader = 1;
    }
};
