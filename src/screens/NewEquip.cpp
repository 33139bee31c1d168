#include "screens/NewEquip.h"

u8 gNewEquipCountry = 0;
i16 gNewEquipFromYear = 0, gNewEquipFromMonth = 0, gNewEquipToYear = 0, gNewEquipToMonth = 0;

void ShowNewEquipment(u8 country, i16 fromYear, i16 fromMonth, i16 toYear, i16 toMonth) {
    // STANDIN(new-equipment screen): The list and its mode (31) come with the screen; until then it is left
    // at once, as with an empty list.
    gNewEquipCountry = country;
    gNewEquipFromYear = fromYear;
    gNewEquipFromMonth = fromMonth;
    gNewEquipToYear = toYear;
    gNewEquipToMonth = toMonth;
}

// Least draw functions: the screens draw themselves once they are built.
bool DrawNewEquipmentScreen() { return true; }

// STANDIN(new-equipment screen): they do nothing until the screen is built.
void EnterNewEquipmentMode() {}
void LeaveNewEquipment() {}
