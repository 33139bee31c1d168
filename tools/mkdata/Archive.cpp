// The last step: every archive entry the steps made goes into "tolvar2.dat" in the program
// folder, through the game's own archive writer.
#include <cstdio>

#include "Mkdata.h"

bool WriteArchive(DataSet& set) {
    if (set.gameDir.empty()) return true;  // only rendering contact sheets
    const std::string path = set.gameDir + "/tolvar2.dat";
    if (!ArchiveWrite(path.c_str(), set.archive))
        return DataError(path, 0, "could not write the data archive");
    return true;
}
