// Checks the sheets made against data/art/manifest.txt, the list of every interface sheet
// with its frames, sizes, hot spots and purpose that the screens are written against:
//   sheet <file> <frame count> <purpose>
//   <frame>[-<last>] <width>x<height> [@<hot x>,<hot y>] <purpose>
// Every shape file in the archive must be listed, every listed sheet made, and every frame
// of a listed sheet described by a frame line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <strings.h>

#include "Mkdata.h"
#include "drawlib/Gfx.h"

namespace {

// Reads the manifest into a list of sheets, each holding the frame lines that follow it, then
// compares that list with the archive in both directions. Parsing finishes before any sheet is
// looked up, so a malformed line is reported ahead of any mismatch in the data. The first problem
// ends the run through DataError, with the manifest line it belongs to, or 0 where no single line
// does.
struct FrameLine {
    int first, last, width, height, hotX, hotY, line;
};

// The line number is kept so that errors found after parsing can still point at the sheet's own
// entry.
struct SheetLine {
    std::string name;
    int count = 0, line = 0;
    std::vector<FrameLine> frames;
};

}  // namespace

bool CheckManifest(DataSet& set) {
    const std::string path = set.sourceDir + "/art/manifest.txt";
    std::ifstream in(path);
    if (!in) return DataError(path, 0, "missing");
    std::vector<SheetLine> sheets;
    std::string text;
    // Counting in the loop header includes skipped blank and # lines, so the number matches the
    // text file.
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream ss(text);
        std::string first;
        if (!(ss >> first) || first[0] == '#') continue;
        if (first == "sheet") {
            SheetLine s;
            s.line = line;
            if (!(ss >> s.name >> s.count) || s.count < 1)
                return DataError(path, line, "expected: sheet <file> <frame count> <purpose>");
            sheets.push_back(s);
            continue;
        }
        if (sheets.empty()) return DataError(path, line, "frame line before the first sheet");
        FrameLine f{};
        // A hot x of -1 means the line names no hot spot, and the comparison is then skipped.
        f.line = line, f.hotX = -1, f.hotY = -1;
        std::string size, hot;
        char dash = 0, x = 0, comma = 0;
        std::istringstream range(first);
        if (!(range >> f.first)) return DataError(path, line, "expected a frame number");
        f.last = f.first;
        // With "7" no dash can be read, so last stays 7; "3-7" gives 3 to 7.
        if (range >> dash && (dash != '-' || !(range >> f.last)))
            return DataError(path, line, "expected <frame>-<last>");
        std::istringstream sz;
        if (!(ss >> size)) return DataError(path, line, "expected <width>x<height>");
        sz.str(size);
        if (!(sz >> f.width >> x >> f.height) || x != 'x')
            return DataError(path, line, "expected <width>x<height>, not \"" + size + "\"");
        // The hot spot is optional: a word without @ is already the start of the purpose text,
        // which is not kept.
        if (ss >> hot && hot[0] == '@') {
            std::istringstream hs(hot.substr(1));
            if (!(hs >> f.hotX >> comma >> f.hotY) || comma != ',')
                return DataError(path, line, "expected @<hot x>,<hot y>");
        }
        SheetLine& s = sheets.back();
        // Frames count from 0, so a count of 5 allows 0 to 4. The indexing of covered below relies
        // on this check.
        if (f.first < 0 || f.last < f.first || f.last >= s.count)
            return DataError(path, line, "frames outside the sheet's count");
        s.frames.push_back(f);
    }

    for (const SheetLine& s : sheets) {
        const ArchiveSource* e = FindArchiveEntry(set, s.name);
        if (!e) return DataError(path, s.line, s.name + " is listed but was not made");
        const uint8_t* data = e->data.data();
        const uint32_t size = uint32_t(e->data.size());
        const int count = GfxShapeCount(data, size);
        int bad = -1;
        // A negative count skips the frame check, leaving bad at -1 in the message.
        if (count < 0 || GfxShapeCheck(data, size, &bad) != 0)
            return DataError(path, s.line, s.name + " is broken at frame " + std::to_string(bad));
        // Must come before the frame loop: the ranges were checked against the manifest's count,
        // not the real one.
        if (count != s.count)
            return DataError(path, s.line, s.name + " has " + std::to_string(count) +
                                               " frames, the manifest says " + std::to_string(s.count));
        std::vector<bool> covered(size_t(count), false);
        for (const FrameLine& f : s.frames)
            for (int i = f.first; i <= f.last; ++i) {
                covered[size_t(i)] = true;
                const uint32_t fs = GfxFrameSize(data, size, i), hs = GfxFrameHotSpot(data, size, i);
                // Each half of the packed size holds one less than the dimension: 0x027F01DF is
                // 639 and 479, so 640x480. The hot spot halves are used as they are.
                const int w = int(fs >> 16) + 1, h = int(fs & 0xFFFF) + 1;
                if (w != f.width || h != f.height)
                    return DataError(path, f.line, s.name + " frame " + std::to_string(i) + " is " +
                                                       std::to_string(w) + "x" + std::to_string(h));
                if (f.hotX >= 0 && (int(hs >> 16) != f.hotX || int(hs & 0xFFFF) != f.hotY))
                    return DataError(path, f.line, s.name + " frame " + std::to_string(i) +
                                                       " has its hot spot at " + std::to_string(hs >> 16) +
                                                       "," + std::to_string(hs & 0xFFFF));
            }
        // Overlapping frame lines are accepted, but a gap is not.
        for (int i = 0; i < count; ++i)
            if (!covered[size_t(i)])
                return DataError(path, s.line, s.name + " frame " + std::to_string(i) + " has no line");
    }
    for (const ArchiveSource& e : set.archive) {
        const std::string& n = e.name;
        // The length test keeps the suffix pointer inside the name; entries of other kinds need no
        // listing.
        if (n.size() < 4 || strcasecmp(n.c_str() + n.size() - 4, ".shp") != 0) continue;
        bool listed = false;
        for (const SheetLine& s : sheets) listed = listed || strcasecmp(s.name.c_str(), n.c_str()) == 0;
        if (!listed) return DataError(path, 0, n + " was made but is not listed");
    }
    return true;
}
