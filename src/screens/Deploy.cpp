#include "screens/Deploy.h"

#include "base/Debug.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

// Class first, then the nation's place among the player's countries.
u8 UnitListKey(const Unit& u) {
    u8 nationSlot = 0;
    if (u.player < kMaxPlayers)
        for (u8 i = 0; i < kScenarioCountries; ++i)
            if (gScenario.players[u.player].country[i] == u.nation) {
                nationSlot = i;
                break;
            }
    const u32 key = GetUnitClass(&u) + 10u * nationSlot;
    return static_cast<u8>(key > 254 ? 254 : key);
}

}  // namespace

void SortUnitList(PlaceListEntry* list, i16 count) {
    if (!list || count <= 0) return;
    if (count > kPlaceListSize) count = kPlaceListSize;
    DebugLog("SORT %d \n", count);
    for (i16 i = 0; i < count; ++i) {
        const Unit* u = gActivePlayer >= 0 && gActivePlayer < kMaxPlayers
                            ? GetUnit(static_cast<u8>(gActivePlayer), static_cast<i16>(list[i].unit))
                            : nullptr;
        if (list[i].unit == kPlaceEmpty || !u) continue;
        list[i].key = UnitListKey(*u);
        DebugLog("List[%d] = %d \n", i, list[i].key);
    }
    for (i16 pass = static_cast<i16>(count - 1); pass >= 1; --pass)
        for (i16 j = 0; j < pass; ++j)
            if (list[j + 1].key < list[j].key) {
                const PlaceListEntry t = list[j];
                list[j] = list[j + 1];
                list[j + 1] = t;
            }
}

void RefreshDeployList() {
    // STANDIN(deployment panel): The panel's slots are drawn with the deployment panel; until then nothing is
    // shown.
}

// Least draw functions: the screens draw themselves once they are built.
bool DrawRosterScreen() { return true; }

i16 gLastPlacedUnit = -1;

// STANDIN(roster and deployment panel): they do nothing until the screen is built.
void EnterRosterScreen() {}
void EnterDeployMode(i16 /*player*/) {}
void RosterDone() {}
void LeaveDeployMode() {}

// STANDIN(deployment panel): set while the panel is in, once the panel slides.
u8 gDeployPanelShown = 0;
