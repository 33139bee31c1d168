// Prices in prestige, purchases and upgrades, and the lists of equipment to buy.
#pragma once
#include "base/Types.h"
#include "world/Equip.h"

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

// The equipment list of the purchase screen (ids; 0 empty).
extern u16 gNewEquipment[kMaxEquipment];
extern u16 gNewEquipmentCount;

// The price of equipment with a transport (either id 0 for none) for a core (0) or
// auxiliary (1) unit.
i16 GetEquipCost(i16 equipmentId, i16 transportId, u8 auxiliary);
// Lists the equipment of the class that the country may have by (year, month), dearest
// first (equal prices keep id order). selector 0 leaves out what humans may not buy, 1 what
// the computer may not.
void BuildPurchaseList(u8 eqClass, u8 country, i16 year, i16 month, u8 selector);

// Buys a unit of the equipment (with an optional truck, 0 or less none) for the player:
// the slot, or -1 for a bad id, too little prestige (unless forced) or no free slot.
// Unless forced the purchase is sent, once the unit exists.
i16 BuyUnit(i16 equipmentId, i16 transportId, i16 player, u8 auxiliary, u8 forced);
// BuyUnit's flags, named at the call.
enum : u8 { BUY_CORE = 0, BUY_AUXILIARY = 1 };
enum : u8 { BUY_PAID = 0, BUY_FORCED = 1 };
// The price of upgrading the unit to the equipment and transport (0 none): for each part
// that gets dearer, the new cost less half the old, times the unit's strength (at least the
// core multiplier), each part halved for a leader with ability 14. The old transport counts
// only when the unit has one and a new one is named. 0 for no unit or equipment 0.
i16 GetUpgradeCost(const Unit* unit, u16 equipmentId, u16 transportId);
// The equipment can ride a truck (movement modes 3, 4 and 11).
bool CanRide(const EquipmentRecord& e);
// Gives a unit in use other equipment and, for equipment that can ride, another truck (0 or
// less keeps a truck it can ride, else the truck goes). Each part that changes costs its
// price, takes the equipment's name (unless the unit has its own) and fills fuel and
// ammunition; what is already the unit's changes nothing. Unless quiet, each change goes
// out as a mount change to the new id, which the other machines apply through this
// function. False, changing nothing, for a bad unit, equipment or truck.
bool UpgradeUnitEquipment(Unit* unit, i16 equipmentId, i16 transportId, i8 quiet);
// The country a purchase of the player serves in: the first of the player's countries that
// fields the equipment, else the player's first.
u8 PurchaseNation(u8 player, const EquipmentRecord& e);
