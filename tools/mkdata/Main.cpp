// mkdata <data folder> <program folder> [--contact <folder>]
// mkdata --contact <folder> [<data folder>]
// Builds the demo data set; with --contact also renders every picture of it into PNG
// files for review. A broken source stops it with "file:line: what" and exit code 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <string>

#include "Mkdata.h"
#include "world/Strings.h"

#ifndef MKDATA_DEFAULT_SOURCE
#define MKDATA_DEFAULT_SOURCE "data"
#endif

namespace {

// In order: the palette and the font first (the pictures use both), the archive last.
const DataStep kSteps[] = {
    {"palette", BuildPalette},
    {"fonts", BuildFonts},
    {"interface", BuildInterface},
    {"unit icons", BuildUnitIcons},
    {"texts", BuildTexts},
    {"equipment", BuildEquipment},
    {"maps", BuildMaps},
    {"map pictures", BuildMapPictures},
    {"scenarios", BuildScenarios},
    {"campaigns", BuildCampaigns},
    {"sounds", BuildSounds},  // after the equipment and the campaigns it gives sounds to
    // Last before the archive, so that it sees every sheet the steps made.
    {"manifest", CheckManifest},
    {"archive", WriteArchive},
    // After the archive: the movies are drawn by the game from the finished data set.
    {"movies", BuildMovies},
};

int Usage() {
    std::fprintf(stderr,
                 "usage: mkdata <data folder> <program folder> [--contact <folder>]\n"
                 "       mkdata --contact <folder> [<data folder>]\n");
    return 2;
}

}  // namespace

bool DataError(const std::string& file, int line, const std::string& what) {
    if (line > 0)
        std::fprintf(stderr, "mkdata: %s:%d: %s\n", file.c_str(), line, what.c_str());
    else
        std::fprintf(stderr, "mkdata: %s: %s\n", file.c_str(), what.c_str());
    return false;
}

bool AddArchiveEntry(DataSet& set, const std::string& name, std::vector<uint8_t> data) {
    if (name.empty() || name.size() > 12 || name.find_first_of("/\\") != std::string::npos)
        return DataError(name, 0, "not a plain archive name of at most 12 characters");
    if (FindArchiveEntry(set, name)) return DataError(name, 0, "made twice");
    set.archive.push_back({name, std::move(data)});
    return true;
}

const ArchiveSource* FindArchiveEntry(const DataSet& set, const std::string& name) {
    for (const ArchiveSource& e : set.archive)
        if (strcasecmp(e.name.c_str(), name.c_str()) == 0) return &e;
    return nullptr;
}

int main(int argc, char** argv) {
    DataSet set;
    std::string contact;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact") == 0) {
            if (++i >= argc) return Usage();
            contact = argv[i];
        } else if (positional == 0) {
            set.sourceDir = argv[i], ++positional;
        } else if (positional == 1) {
            set.gameDir = argv[i], ++positional;
        } else {
            return Usage();
        }
    }
    if (set.sourceDir.empty()) {
        if (contact.empty()) return Usage();
        set.sourceDir = MKDATA_DEFAULT_SOURCE;
    }
    if (set.gameDir.empty() && contact.empty()) return Usage();
    // Contact sheets alone: the steps still build the whole set, into a scratch program
    // folder, since the later steps read what the earlier ones wrote (the campaigns their
    // scenarios).
    std::string scratch;
    if (set.gameDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "mkdata.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "mkdata: %s: no scratch program folder can be made\n", pattern.c_str());
            return 1;
        }
        scratch = set.gameDir = pattern;
    }
    const auto finish = [&](int code) {
        FreeAllStrings();  // the texts the steps read through the game's own loaders
        std::error_code ec;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
        return code;
    };
    for (const DataStep& step : kSteps)
        if (!step.run(set)) {
            std::fprintf(stderr, "mkdata: the %s step failed; no data written\n", step.name);
            return finish(1);
        }
    const bool ok = contact.empty() || WriteContactSheets(set, contact);
    return finish(ok ? 0 : 1);
}
