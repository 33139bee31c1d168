// Any bytes as a map file: either refused with the loaded map unchanged, or a map inside the
// 45 x 40 grid with known terrain.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "world/Loadmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = FuzzInputFile(data, size, "f.map");
    std::memset(&gGameMap, 0x5A, sizeof gGameMap);
    gGameMap.width = 7;
    const GameMap before = gGameMap;
    if (LoadMapFile(path.c_str(), 0)) {
        if (gGameMap.width > kMapColumns || gGameMap.height > kMapRows) std::abort();
        for (const auto& row : gGameMap.hexes)
            for (const MapHex& h : row)
                if (h.terrain >= kNumTerrains) std::abort();
    } else if (std::memcmp(&before, &gGameMap, sizeof before) != 0) {
        std::abort();
    }
    FreeBridgeShapes();
    return 0;
}
