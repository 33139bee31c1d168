// Every interface and miscellaneous text the code asks for by number has a line of its own in
// the built text files. The code names interface text ids as TEXT_... = id enumerators or asks
// for them as GetString(STR_GUI, id) / GetString(STR_MISC, id); this scans the sources for both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "world/Strings.h"

namespace {

const std::string kGame = TOLVAR2_BUILD_DIR "/game";

struct Use {
    i16 row;
    int id;
    std::string where;
};

std::vector<Use> ScanSources() {
    const std::regex named(R"(^\s*TEXT_[A-Z0-9_]+\s*=\s*([0-9]+))");
    const std::regex asked(R"(GetString\(\s*STR_(GUI|MISC)\s*,\s*([0-9]+)\s*\))");
    std::vector<Use> uses;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TOLVAR2_SOURCE_DIR "/src")) {
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            const std::string where = e.path().filename().string() + ":" + std::to_string(n);
            if (std::regex_search(line, m, named)) uses.push_back({STR_GUI, std::stoi(m[1]), where});
            for (auto it = std::sregex_iterator(line.begin(), line.end(), asked);
                 it != std::sregex_iterator(); ++it)
                uses.push_back({(*it)[1] == "GUI" ? STR_GUI : STR_MISC, std::stoi((*it)[2]), where});
        }
    }
    return uses;
}

TEST(TextIds, EveryTextTheCodeUsesHasItsLine) {
    std::vector<Use> uses = ScanSources();
    ASSERT_FALSE(uses.empty()) << "the scan found no text ids at all";
    for (const auto& [row, name] : {std::pair{STR_GUI, "gui97.txt"}, std::pair{STR_MISC, "misc.txt"}}) {
        ASSERT_TRUE(LoadScenarioStrings((kGame + "/" + name).c_str())) << name;
        for (const Use& u : uses) {
            if (u.row != row) continue;
            const char* text = GetString(STR_SCENARIO, u.id);
            // "-" holds the place of an id nothing shows.
            EXPECT_TRUE(text && *text && std::string(text) != "-")
                << name << " line " << u.id << " is empty, used at " << u.where;
        }
    }
    FreeAllStrings();
}

}  // namespace
