#include "world/Equip.h"

EquipmentRecord gEquipmentTable[kMaxEquipment];
EquipmentRecord gEquipmentBackup[kMaxEquipment];
u16 gNumEquipment = 0;
