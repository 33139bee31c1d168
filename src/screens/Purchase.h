// The purchase and upgrade screen: prices and the lists of equipment to buy.
#pragma once
#include "world/Types.h"

struct Unit;

constexpr int kMaxTransportList = 20;

// Prestige per equipment cost point: [0] core units, [1] auxiliary units.
extern u8 gCostMultiplier[2];
// Transports for the chosen equipment, by first date.
extern u16 gTransportList[kMaxTransportList];
extern u16 gTransportCount;

// The unit's prestige value: its base equipment and organic transport; 0 for no unit.
u16 GetUnitCost(const Unit* unit);
// Lists the trucks (class 7) of the country available by (year, month), by first date;
// equal dates keep id order. At most kMaxTransportList are kept.
void BuildTransportList(u8 country, i16 year, i16 month);
