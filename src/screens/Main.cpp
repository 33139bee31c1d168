// Program entry.
#include <cstdio>

#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Strings.h"

int main() {
    if (!InitDataPaths()) {
        std::fprintf(stderr, "tolvar2: cannot find the program folder\n");
        return 1;
    }
    char archive[kPathSize];
    MakeGamePath("tolvar2.dat", archive);
    if (!ArchiveOpen(archive, 10)) {
        std::fprintf(stderr, "tolvar2: cannot open the data archive %s\n", archive);
        return 1;
    }
    if (!InitGlobalText()) {
        std::fprintf(stderr, "tolvar2: cannot load the texts in %s\n", gGameDir);
        ArchiveClose();
        return 1;
    }
    std::printf("tolvar2: data archive and texts loaded from %s\n", gGameDir);
    FreeAllStrings();
    ArchiveClose();
    return 0;
}
