// Any bytes as a received game message: the first byte picks the id, the rest is the body.
// Whatever the body holds, applying it must not crash, read or write outside the world's
// tables, or send anything back.
#include <cstdlib>
#include <cstring>

#include "FuzzWorld.h"
#include "UnitBuilder.h"
#include "net/Message.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

void PutUnit(u8 player, u8 slot, u16 equipment, u16 x, u16 y, u8 state) {
    BuildUnit(player, slot, equipment, x, y, {.state = state, .flags = 0, .moves = 0, .fuel = 0, .ammo = 0});
}

// A small battlefield: infantry and a tank on each side, one unit waiting.
void SetUpWorld() {
    ResetGameState();
    gFogOfWar = 0;
    gNumEquipment = 6;
    const u8 classes[] = {CLASS_NONE, CLASS_INFANTRY, CLASS_TRUCK, CLASS_TANK, CLASS_AIRTRANS,
                          CLASS_SEA_TRANS};
    for (u16 id = 0; id < 6; ++id) {
        gEquipmentTable[id].eqClass = classes[id];
        gEquipmentTable[id].maxMove = 4;
        gEquipmentTable[id].moveMode = id == 3 ? 0 : 3;
        gEquipmentTable[id].transportable = 3;
    }
    gGameMap.width = 10;
    gGameMap.height = 8;
    SetPlayer(0, SIDE_AXIS, 0);
    SetPlayer(1, SIDE_ALLIED, 0);
    gActivePlayer = 0;
    PutUnit(0, 0, 1, 2, 2, UNIT_ON_MAP);
    PutUnit(0, 1, 3, 3, 2, UNIT_ON_MAP);
    PutUnit(0, 2, 1, kOffMapX, kOffMapY, UNIT_IN_RESERVE);
    PutUnit(1, 0, 1, 4, 4, UNIT_ON_MAP);
    PutUnit(1, 1, 3, 5, 4, UNIT_ON_MAP);
    std::memset(gPlaceTable, 0xFF, sizeof gPlaceTable);
    RebuildUnitMap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    SetUpWorld();
    const i32 id = data[0] % (kNumMessageIds + 1);  // one past the last id too
    const u32 echoed = gEchoedMessages;
    ApplyGameMessage(id, static_cast<i32>(size - 1), data + 1, static_cast<i8>(size & 1));
    if (gEchoedMessages != echoed) std::abort();
    CheckUnitsInside(false);
    if (gPlaceCount < 0 || gPlaceCount > kPlaceListSize) std::abort();
    return 0;
}
