// mkdata: the demo data set's build. Each step reads its sources under data/, makes its
// files and either adds them to the data archive (written last, by the archive step) or
// writes them into the program folder. A step reports a broken source with DataError and
// returns false, which stops the build.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/Archive.h"

struct DataSet {
    std::string sourceDir;                // data/
    std::string gameDir;                  // the program folder; empty when only contact
                                          // sheets are made (steps then write no files)
    std::vector<ArchiveSource> archive;   // entries of "tolvar2.dat", added by the steps
};

// One step of the build, run in table order (Main.cpp).
struct DataStep {
    const char* name;
    bool (*run)(DataSet& set);
};

// Reports a fault in a source: "file:line: what" (line 0 leaves the line out). Returns false
// so that steps can write `return DataError(...)`.
bool DataError(const std::string& file, int line, const std::string& what);

// Adds an entry to the archive; a name given twice is a fault of the step that adds it.
bool AddArchiveEntry(DataSet& set, const std::string& name, std::vector<uint8_t> data);

// The archive entry of that name, or null.
const ArchiveSource* FindArchiveEntry(const DataSet& set, const std::string& name);

// The steps, each in its own file.
bool BuildPalette(DataSet& set);      // Palette.cpp: "game.pal"
bool BuildFonts(DataSet& set);        // Fonts.cpp: "fontrv.dat" and its language copies
bool BuildInterface(DataSet& set);    // Interface*.cpp: the interface sheets
bool BuildUnitIcons(DataSet& set);  // UnitIcons.cpp: "<icon>.shp" for every icon name of the equipment
bool CheckManifest(DataSet& set);     // Manifest.cpp: the sheets against data/art/manifest.txt
bool BuildTexts(DataSet& set);       // WorldTexts.cpp: "gui97", "names", "misc" (".txt")
bool BuildEquipment(DataSet& set);   // WorldEquipment.cpp: "equip97.eqp" and its names
bool BuildMaps(DataSet& set);        // WorldMaps.cpp: the ".map" files of scenario/
bool BuildScenarios(DataSet& set);   // WorldScenarios.cpp: the ".scn" files, texts, descriptions
bool BuildCampaigns(DataSet& set);   // WorldCampaigns.cpp: the ".cam" files and their texts
bool BuildMapPictures(DataSet& set);  // MapPictures.cpp: map tiles into map/, "br_<n>.shp" bridges
bool BuildSounds(DataSet& set);       // Sounds.cpp: bank 1 and its samples in sfx/, music and voices in sound/
bool WriteArchive(DataSet& set);      // Archive.cpp: "tolvar2.dat" from every entry
bool BuildMovies(DataSet& set);       // Movies.cpp: the movies of smack/

// The sample ids the demo set's bank holds: the click and every sound the equipment names.
std::vector<uint32_t> DemoSampleIds();

// Renders every sheet, the palette and the font of the data set into PNG files in dir.
bool WriteContactSheets(const DataSet& set, const std::string& dir);
// battle.png: a moment of play on the main map as the game draws it (ContactBattle.cpp).
bool WriteBattleContactSheet(const DataSet& set, const std::string& dir);
// The program folder opened on a headless display as the game starts up: its data paths set
// and its archive open. On leaving, the archive is closed and a display started here is
// shut down; what the caller loaded beyond the archive it releases itself first.
struct HeadlessGameFolder {
    explicit HeadlessGameFolder(const std::string& gameDir);
    ~HeadlessGameFolder();
    HeadlessGameFolder(const HeadlessGameFolder&) = delete;
    HeadlessGameFolder& operator=(const HeadlessGameFolder&) = delete;
    bool displayed = false;  // false: no display, and nothing else was tried
    bool ownPlatform = false;
    bool opened = false;  // the data paths are set and the archive is open
};
// A palette picture (255 shown as a checkerboard) as a PNG file.
bool WritePalettePng(const std::string& path, int width, int height, const std::vector<uint8_t>& px);
// "icons.png": frame 4 of every unit icon sheet, named, on grass and on sea.
bool WriteIconContactSheet(const DataSet& set, const std::string& dir);
