// Any bytes as a text file: the row fills with at most 1000 strings of at most 255 characters.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "world/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = FuzzInputFile(data, size, "s.txt");
    if (LoadScenarioStrings(path.c_str())) {
        for (int i = 0; i < kStringSlots; ++i)
            if (gScenarioText[i] && std::strlen(gScenarioText[i]) > kMaxStringLength) std::abort();
    }
    LoadTitleAndText(path.c_str());
    FreeAllStrings();
    return 0;
}
