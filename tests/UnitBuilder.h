// The one way the tests and the fuzz targets make a unit. Free of the test framework, so that
// the fuzz targets use it too.
#pragma once
#include <cstring>

#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Move.h"
#include "world/Unit.h"

// How a test's unit starts. The defaults are a fresh unit standing on the map that may move
// and attack, at full strength with its full move allowance, and no map object; a fixture
// passes what its tests rely on otherwise.
struct UnitStart {
    u8 state = UNIT_ON_MAP;
    u32 flags = UNIT_CAN_MOVE | UNIT_CAN_ATTACK;
    u16 organic = 0;
    i16 moves = -1;  // -1: the equipment's full allowance
    u8 strength = 10;
    u8 fullStrength = 10;
    u8 fuel = 40;
    u8 ammo = 10;
    u8 nation = 0;
    i16 facing = 0;
    bool mapObject = false;  // an object of its own on the map (10 x 10); else none
    bool onMoveMap = false;  // recorded on the move map
    bool loaded = false;     // completed by InitUnit as a unit read from a file is
};

// Unit slot of the player made afresh with the equipment at x, y; null when a loaded unit
// is refused.
inline Unit* BuildUnit(u8 player, u8 slot, u16 equip, u16 x, u16 y, const UnitStart& start = {}) {
    Unit& u = gUnits[player][slot];
    std::memset(&u, 0, sizeof u);
    u.state = start.state;
    u.flags = start.flags;
    u.player = player;
    u.side = gPlayers[player].side;
    u.index = slot;
    u.base = u.current = equip;
    u.organic = start.organic;
    u.moves = start.moves < 0 ? gEquipmentTable[equip].maxMove : static_cast<u8>(start.moves);
    u.strength = start.strength;
    u.fullStrength = start.fullStrength;
    u.fuel = start.fuel;
    u.ammo = start.ammo;
    u.nation = start.nation;
    u.facing = start.facing;
    u.object = start.mapObject ? AllocMapObject(10, 10) : -1;
    u.x = x;
    u.y = y;
    if (start.loaded && !InitUnit(player, slot, 0)) return nullptr;
    if (start.onMoveMap) RecordUnitOnMoveMap(&u);
    return &u;
}
