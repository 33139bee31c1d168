// Reading the world sources: lines of words, hexes, numbers; and the program folder.
#include "World.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "world/DataFiles.h"

// Turns plain-text sources into words, numbers, key and value pairs and paragraphs, and makes and
// writes the output folders and files. The parsers of single words fail without a message, so the
// caller reports the fault with its path and line number. Reading, writing and folder making
// report through DataError themselves, and a caller only passes the failure on. The steps share
// their results through gWorld.
WorldState gWorld;

// Scans each line once with two flags. inWord is kept apart from an empty word so that "" still
// counts as a word, and a quote inside a word does not end it: name="a b" c gives name=a b and c.
bool ReadSourceLines(const std::string& path, std::vector<SourceLine>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return DataError(path, 0, "cannot be read");
    out.clear();
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        SourceLine line;
        line.number = number;
        line.text = text;
        std::string word;
        bool inWord = false, quoted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"')
                    quoted = false;
                else
                    word += c;
                continue;
            }
            if (c == '"') {
                quoted = inWord = true;
                continue;
            }
            // Tested after the quoted branch, so a # inside quotes is kept; in 12#x the 12 is
            // still stored after the loop.
            if (c == '#') break;
            if (c == ' ' || c == '\t') {
                if (inWord) line.words.push_back(word);
                word.clear();
                inWord = false;
                continue;
            }
            word += c;
            inWord = true;
        }
        if (quoted) return DataError(path, number, "a quoted text is not closed");
        if (inWord) line.words.push_back(word);
        if (!line.words.empty()) out.push_back(std::move(line));
    }
    return true;
}

bool ParseInt(const std::string& word, int& out) {
    // Nine characters at most keep the value inside an int, so atoi cannot overflow.
    if (word.empty() || word.size() > 9) return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size()) return false;
    for (size_t k = i; k < word.size(); ++k)
        if (word[k] < '0' || word[k] > '9') return false;
    out = std::atoi(word.c_str());
    return true;
}

bool ParseHex(const std::string& word, int& x, int& y) {
    const size_t comma = word.find(',');
    if (comma == std::string::npos) return false;
    // A second comma fails in ParseInt, as in 3,4,5; x may already be set when the result is
    // false.
    return ParseInt(word.substr(0, comma), x) && ParseInt(word.substr(comma + 1), y) && x >= 0 &&
           y >= 0;
}

bool SplitKey(const std::string& word, std::string& key, std::string& value) {
    const size_t eq = word.find('=');
    // The first = splits, so a=b=c gives a and b=c; a= gives an empty value, while =b is refused.
    if (eq == std::string::npos || eq == 0) return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

bool IsLineText(const std::string& text, size_t max) {
    if (text.empty() || text.size() > max) return false;
    for (char c : text)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

std::string JoinParagraphs(const std::vector<std::string>& lines) {
    std::string out, paragraph;
    const auto close = [&] {
        if (!paragraph.empty()) out += paragraph + "\r\n";
        paragraph.clear();
    };
    for (const std::string& line : lines) {
        if (line.empty()) {
            close();
            continue;
        }
        if (!paragraph.empty()) paragraph += ' ';
        paragraph += line;
    }
    // The last paragraph may have no empty line after it: A, B, empty, C gives "A B" and "C", each
    // with CR LF.
    close();
    return out;
}

std::vector<std::string> ListSources(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec a missing folder gives an empty list instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        if (name == "README.md" || name.size() <= suffix.size()) continue;
        if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        names.push_back(name);
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below catches a late write error as well as a failed
    // open.
    out.close();
    if (!out) return DataError(path, 0, "cannot be written");
    return true;
}

std::string ScenarioFolder(const DataSet& set) {
    const std::string folder = set.gameDir + "/scenario/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        DataError(folder, 0, "cannot be made: " + ec.message());
        return "";
    }
    return folder;
}

bool UseProgramFolder(const DataSet& set) {
    std::error_code ec;
    std::filesystem::create_directories(set.gameDir, ec);
    if (ec || !SetDataPaths(set.gameDir.c_str()))
        return DataError(set.gameDir, 0, "cannot be used as the program folder");
    return true;
}
