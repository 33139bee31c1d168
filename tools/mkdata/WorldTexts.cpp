// The text files "gui97", "names" and "misc": data/text/<name>.txt, one text a line, line n
// is text id n. The game's loader takes every run of printable characters as one text, so
// an empty line, a TAB, a character outside ASCII or a line over 255 characters would move
// every later text to another id: each is a fault of the source. The files are written with
// CR LF line ends and read back through the game's own loader.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "World.h"
#include "ui/Text.h"
#include "world/DataFiles.h"
#include "world/Strings.h"

namespace {

constexpr size_t kMaxTextFileBytes = 32767;

struct TextFile {
    const char* base;
    i16 row;
    int minLines;  // misc starts with the 18 terrain names
};
const TextFile kTextFiles[] = {{"gui97", STR_GUI, 1}, {"names", STR_NAMES, 1}, {"misc", STR_MISC, 18}};

// Reads the source's lines as they are (no comments: '#' may be part of a text).
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return DataError(path, 0, "missing");
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty())
            return DataError(path, n, "empty line: it takes no id, so every later text would move up");
        if (text.size() > static_cast<size_t>(kMaxStringLength))
            return DataError(path, n, "longer than 255 characters");
        for (char c : text)
            if (c < 0x20 || c > 0x7e)
                return DataError(path, n, "holds a TAB, a control character or a character outside ASCII");
        lines.push_back(text);
        if (lines.size() > static_cast<size_t>(kStringSlots))
            return DataError(path, n, "more than 1000 texts");
    }
    return true;
}

// The game's loader reads the image into row: every text must come back as its line.
bool CheckThroughLoader(const std::string& path, i16 row, const std::string& image,
                        const std::vector<std::string>& lines) {
    FreeStringRow(row);
    const int n = FillStringRow(row, image.data(), static_cast<u32>(image.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const char* got = GetString(row, static_cast<i32>(i));
        if (!got || lines[i] != got)
            return DataError(path, static_cast<int>(i) + 1, "the game reads this line as another text");
    }
    if (n != static_cast<int>(lines.size()))
        return DataError(path, 0, "the game reads " + std::to_string(n) + " texts from " +
                                      std::to_string(lines.size()) + " lines");
    return true;
}

}  // namespace

bool BuildTexts(DataSet& set) {
    std::vector<std::vector<std::string>> all;
    for (const TextFile& f : kTextFiles) {
        const std::string path = set.sourceDir + "/text/" + f.base + ".txt";
        std::vector<std::string> lines;
        if (!ReadTextLines(path, lines)) return false;
        if (static_cast<int>(lines.size()) < f.minLines)
            return DataError(path, 0, "needs at least " + std::to_string(f.minLines) + " lines");
        std::string image;
        for (const std::string& l : lines) image += l + "\r\n";
        if (image.size() > kMaxTextFileBytes) return DataError(path, 0, "longer than 32,767 bytes");
        if (!CheckThroughLoader(path, f.row, image, lines)) return false;
        all.push_back(lines);
        if (set.gameDir.empty()) continue;
        char name[32];
        AddLanguageSuffix(f.base, name);
        if (!WriteBytes(set.gameDir + "/" + name, image)) return false;
    }
    if (set.gameDir.empty()) return true;
    // What the game does at start-up: the three files from the program folder.
    if (!UseProgramFolder(set)) return false;
    if (!InitGlobalText()) return DataError(set.gameDir, 0, "the game cannot load the text files made");
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t k = 0; k < all[i].size(); ++k) {
            const char* got = GetString(kTextFiles[i].row, static_cast<i32>(k));
            if (!got || all[i][k] != got)
                return DataError(set.gameDir + "/" + kTextFiles[i].base + ".txt", static_cast<int>(k) + 1,
                                 "read back as another text");
        }
    return true;
}
