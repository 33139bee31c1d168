// The roster and the deployment panel: the sorted unit lists they show.
#pragma once
#include "world/Types.h"

struct PlaceListEntry;

// Sorts the entries that hold a unit of the active player by their key: the unit's class,
// then its nation's place in the player's countries.
void SortUnitList(PlaceListEntry* list, i16 count);
// Shows the deployment list from its top entry in the panel's slots.
void RefreshDeployList();
