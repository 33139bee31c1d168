// Any bytes as the equipment text import: the table it builds stays within its bounds, its
// names can all be looked up and the transport tables name records of the table.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "world/Equip.h"
#include "world/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzInputFile(data, size, "f.txt");
    if (ImportEquipmentTextFile(path.c_str())) {
        if (gNumEquipment < 1 || gNumEquipment > kMaxEquipment) std::abort();
        for (u16 id = 0; id < gNumEquipment; ++id)
            if (const char* name = GetString(STR_EQUIPMENT, gEquipmentTable[id].name)) (void)std::strlen(name);
        for (int c = 0; c < kNumCountries; ++c)
            if (gAirTransportByCountry[c] >= gNumEquipment || gSeaTransportByCountry[c] >= gNumEquipment)
                std::abort();
    }
    FreeAllStrings();
    return 0;
}
