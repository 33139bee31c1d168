// Army, transport and unit editors, and the new unit record they, purchases and campaign
// grants create.
#pragma once
#include "world/Types.h"

// Fills a new unit of the equipment in a free slot of the player, in reserve at full
// strength with full fuel and ammunition; auxiliary sets flag 0x4. The slot, or -1.
i16 CreateUnit(i16 player, i16 equipment, i16 listPosition, i8 auxiliary);
