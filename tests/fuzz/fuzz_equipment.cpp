// Any bytes as an equipment file (with a small names file beside it): either refused with
// the table unchanged, or a table within its bounds whose names can all be looked up.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "world/Equip.h"
#include "world/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char kNames[] = "FREE\r\nRifles\r\nLorry\r\n";
    FuzzInputFile(reinterpret_cast<const uint8_t*>(kNames), sizeof kNames - 1, "f.txt");
    const std::string path = FuzzInputFile(data, size, "f.eqp");
    static EquipmentRecord before[kMaxEquipment];
    std::memcpy(before, gEquipmentTable, sizeof before);
    const u16 count = gNumEquipment;
    if (LoadEquipmentFile(path.c_str())) {
        if (gNumEquipment > kMaxEquipment) std::abort();
        for (u16 id = 0; id < gNumEquipment; ++id) {
            const EquipmentRecord* e = GetEquipment(id);
            if (!e) std::abort();
            if (const char* name = GetString(STR_EQUIPMENT, e->name)) (void)std::strlen(name);
        }
        if (GetEquipment(gNumEquipment)) std::abort();
    } else if (count != gNumEquipment || std::memcmp(before, gEquipmentTable, sizeof before) != 0) {
        std::abort();
    }
    return 0;
}
