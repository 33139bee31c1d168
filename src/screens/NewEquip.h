// The new-equipment screen shown between campaign scenarios.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // ShowNewEquipment

// The country and the date window the screen was last opened for.
extern u8 gNewEquipCountry;
extern i16 gNewEquipFromYear, gNewEquipFromMonth, gNewEquipToYear, gNewEquipToMonth;
