// Any bytes as "high.scr": the table is read only whole and sound (used bytes 0 or 1, taken
// entries first, best first), names ending in NUL; otherwise it stays as it was.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "screens/HighScore.h"
#include "world/DataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzInputFile(data, size, "high.scr");
    std::snprintf(gGameDir, sizeof gGameDir, "%.*s", static_cast<int>(path.size() - 8), path.c_str());
    std::memset(gHighScores, 0x33, sizeof gHighScores);
    HighScoreEntry before[kHighScoreCount];
    std::memcpy(before, gHighScores, sizeof before);
    if (!LoadHighScores()) {
        if (std::memcmp(before, gHighScores, sizeof before) != 0) std::abort();
        return 0;
    }
    bool freeSeen = false;
    for (int i = 0; i < kHighScoreCount; ++i) {
        const HighScoreEntry& e = gHighScores[i];
        if (e.used > 1 || (e.used && freeSeen)) std::abort();
        if (!e.used) freeSeen = true;
        if (e.used && i > 0 && e.score > gHighScores[i - 1].score) std::abort();
        if (!std::memchr(e.dossier.name, 0, sizeof e.dossier.name)) std::abort();
    }
    return 0;
}
