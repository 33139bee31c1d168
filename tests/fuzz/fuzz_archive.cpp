// Any bytes as a data archive: opening either refuses them or every lookup and read stays
// inside the image.
#include <cstdlib>

#include "FuzzSupport.h"
#include "world/Archive.h"
#include "world/DataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = FuzzInputFile(data, size, "tolvar2.dat");
    if (ArchiveOpen(path.c_str(), 2)) {
        for (const char* name : {"game.pal", "a", "fontrv.dat", "zzzzzzzz.zzz", "B.SHP"}) {
            u32 got = 0;
            void* block = LoadArchiveFile(name, &got, nullptr);
            std::free(block);
        }
        ArchiveClose();
    }
    return 0;
}
