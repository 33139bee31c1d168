// The new-equipment screen shown between campaign scenarios.
#pragma once
#include "world/Types.h"

// The country and the date window the screen was last opened for.
extern u8 gNewEquipCountry;
extern i16 gNewEquipFromYear, gNewEquipFromMonth, gNewEquipToYear, gNewEquipToMonth;

// Shows the equipment of the country that became available after (fromYear, fromMonth) up
// to (toYear, toMonth); with none it goes straight on.
void ShowNewEquipment(u8 country, i16 fromYear, i16 fromMonth, i16 toYear, i16 toMonth);
