// A small battlefield made in code for the upkeep and mount tests.
#pragma once
#include <cstring>
#include <vector>

#include "MessageTap.h"
#include "WorldFixture.h"
#include "net/Replay.h"
#include "screens/Panels.h"
#include "ui/MapObject.h"
#include "world/Campaign.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Victory.h"
#include "world/Weather.h"

// Equipment of the fixture.
enum : u16 {
    RIFLES = 1,      // infantry, leg, 3 moves, air mobile
    LORRY = 2,       // truck, wheeled, 6
    PANZER = 3,      // tank, track, 6
    FIGHTER = 4,     // air, 8
    SUBMARINE = 5,   // submerged
    DESTROYER = 6,   // deep naval
    SCOUT_CAR = 7,   // recon, wheeled, 6
    GUNS = 8,        // artillery, gun, 3
    PARAS = 9,       // airborne infantry, leg, 3
    AIR_LIFT = 10,   // air transport
    SEA_LIFT = 11,   // sea transport
    CARRIER = 12,    // aircraft carrier
    // One past the last id. Id 0 stays unused, so loops start at 1, and the undo cases take this
    // value as an id the table does not know.
    kFixtureEquipment = 13,
};

class UnitFixture : public WorldTest {
protected:
    // The base set-up runs first so that the settings below have the last word. Tests change
    // single values after this returns.
    void SetUp() override {
        WorldTest::SetUp();
        gFogOfWar = 1;
        gSupplyRules = 1;
        gWeatherRules = 1;
        gWeather = 0;
        gNumEquipment = kFixtureEquipment;
        // The last two arguments are the movement kind and the moves, as in the notes of the enum:
        // 3, 3 is leg with 3 moves.
        Equip(RIFLES, CLASS_INFANTRY, 0, 3, 3).transportable = 2;
        Equip(LORRY, CLASS_TRUCK, 0, 2, 6);
        Equip(PANZER, CLASS_TANK, 0, 0, 6);
        Equip(FIGHTER, CLASS_FIGHTER, 1, 5, 8);
        Equip(SUBMARINE, CLASS_SUB, 0, 10, 6);
        Equip(DESTROYER, CLASS_DESTROYER, 0, 6, 6);
        Equip(SCOUT_CAR, CLASS_RECON, 0, 2, 6);
        Equip(GUNS, CLASS_ARTILLERY, 0, 4, 3);
        Equip(PARAS, CLASS_INFANTRY, 0, 3, 3).transportable = 3;
        Equip(AIR_LIFT, CLASS_AIRTRANS, 1, 5, 10);
        Equip(SEA_LIFT, CLASS_SEA_TRANS, 0, 6, 8);
        Equip(CARRIER, CLASS_CARRIER, 0, 6, 6);
        // Equal values keep the sums in the tests simple: a missing strength point costs 10
        // prestige and an empty tank takes 40 fuel.
        for (u16 id = 1; id < kFixtureEquipment; ++id) {
            gEquipmentTable[id].cost = 10;
            gEquipmentTable[id].maxFuel = 40;
            gEquipmentTable[id].maxAmmo = 10;
            gEquipmentTable[id].spotting = 2;
            gEquipmentTable[id].shape = id;
        }
        // Columns run from 0 to 11 and rows from 0 to 9, so x = 12 is the first column off the
        // map.
        Map(12, 10, TERRAIN_CLEAR);
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
        gPrestige[0] = gPrestige[1] = 1000;
        gHandicap[0] = gHandicap[1] = 100;
        gActivePlayer = 0;
        gViewSide = SIDE_AXIS;
        // Emptied before the tap is set, so a test counts only the messages it causes itself.
        gSent.clear();
        gGameMessageTap = TapMessage;
    }

    // The owner field holds player + 1, with 0 for nobody: player 1 is stored as 2. The other bits
    // of the hex are kept.
    static void Own(u16 x, u16 y, u8 player) {
        const u32 bits = gScenario.hexes[y][x].bits;
        gScenario.hexes[y][x].bits = (bits & ~SHEX_OWNER) | static_cast<u32>(player + 1) << SHEX_OWNER_SHIFT;
    }
    // Ownership lives in the hex bits and not in the airfield entry, so a later Own call alone
    // hands the field over.
    static void Airfield(u16 x, u16 y, u8 owner) {
        Set(x, y, TERRAIN_AIRFIELD);
        Own(x, y, owner);
        gAirfields[gAirfieldCount++] = {x, y, x, y};
    }

    // A unit standing on the map, fresh for the turn, with a map object.
    static Unit* Put(u8 player, u8 slot, u16 equip, u16 x, u16 y, u16 organic = 0) {
        // Ammunition of 20 is a full load, twice the maxAmmo of 10.
        return BuildUnit(player, slot, equip, x, y,
                         {.organic = organic, .ammo = 20, .nation = COUNTRY_GERMANY, .mapObject = true});
    }

    // SaveUndoState ignores a unit that is not selected, so undo tests must call this first.
    static void Select(Unit* u) {
        gActivePlayer = u->player;
        gActiveUnit = static_cast<i16>(u->index);
    }

    static size_t Sent(u8 id) { return CountSent(id); }
};
