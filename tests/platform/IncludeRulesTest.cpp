// The include rules that keep each folder in its place: only the platform layer includes the
// headers of SDL2, ENet or FFmpeg (everything else sees the game's own types, so the backend
// can change without touching the game); rules, the toolkit, the network and the sound front
// end never include a screen's or an editor's header (they reach the screens through
// ui/ScreenActions.h); the basic services and the drawing library use nothing of the game,
// the sound library nothing but the platform layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsSourceFile(const fs::path& p) {
    static const std::vector<std::string> kinds = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inc", ".ipp"};
    for (const auto& k : kinds)
        if (p.extension() == k) return true;
    return false;
}

// Matches #include <SDL.h>, "SDL_mixer.h", <SDL2/...>, <enet/enet.h>, <libavcodec/...>,
// <libswscale/...> and the like.
const std::regex kForbidden(
    R"(^\s*#\s*include\s*[<"]\s*(SDL2?/|SDL[A-Za-z0-9_]*\.h|enet/|libav[a-z]*/|libsw[a-z]*/|libpostproc/))");

// Lines of the source files under the folders (relative to root), outside skip, that match
// the pattern.
std::vector<std::string> Offenders(const fs::path& root, const std::vector<std::string>& folders,
                                   const fs::path& skip, const std::regex& pattern) {
    std::vector<std::string> found;
    const fs::path self = fs::path(__FILE__);
    for (const std::string& top : folders) {
        fs::path dir = root / top;
        if (!fs::is_directory(dir)) continue;
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path& p = it->path();
            if (it->is_directory()) {
                if (!skip.empty() && p == skip) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || !IsSourceFile(p)) continue;
            if (fs::equivalent(p, self)) continue;
            std::ifstream in(p);
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                if (std::regex_search(line, pattern))
                    found.push_back(fs::relative(p, root).string() + ":" + std::to_string(number) + ": " + line);
            }
        }
    }
    return found;
}

TEST(IncludeRulesTest, NoSystemLibraryHeadersOutsideThePlatformLayer) {
    fs::path root = TOLVAR2_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(root / "src" / "platform"));
    std::vector<std::string> found =
        Offenders(root, {"src", "tools", "tests", "bench"}, root / "src" / "platform", kForbidden);
    std::string list;
    for (const auto& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "only src/platform/ may include these headers:" << list;
}

// A quoted include of a screen's or an editor's header.
const std::regex kScreenHeader(R"(^\s*#\s*include\s*"\s*(screens|editors)/)");
// A quoted include from another folder than the named one.
std::regex OtherFolder(const std::string& folder) {
    return std::regex(R"(^\s*#\s*include\s*"(?!)" + folder + "/)");
}

struct FolderRule {
    const char* what;
    std::vector<std::string> folders;
    std::regex forbidden;
};

TEST(IncludeRulesTest, EachFolderIncludesOnlyWhatItMayUse) {
    const fs::path root = TOLVAR2_SOURCE_DIR;
    const FolderRule rules[] = {
        {"rules, the toolkit, the network and the sound front end reach the screens only "
         "through ui/ScreenActions.h",
         {"src/world", "src/ui", "src/net", "src/sound"},
         kScreenHeader},
        {"the basic services use nothing of the game", {"src/base"}, OtherFolder("base")},
        {"the drawing library uses nothing of the game", {"src/drawlib"}, OtherFolder("drawlib")},
        {"the sound library uses nothing of the game but the platform's sound driver and files",
         {"src/soundlib"},
         std::regex(R"(^\s*#\s*include\s*"(?!soundlib/|platform/))")},
    };
    for (const FolderRule& rule : rules) {
        for (const std::string& folder : rule.folders)
            ASSERT_TRUE(fs::is_directory(root / folder)) << folder;
        std::string list;
        for (const auto& f : Offenders(root, rule.folders, {}, rule.forbidden)) list += "\n  " + f;
        EXPECT_TRUE(list.empty()) << rule.what << ":" << list;
    }
}

TEST(IncludeRulesTest, TheFolderPatternsCatchEveryForm) {
    for (const char* bad : {"#include \"screens/Panels.h\"", "  #  include \"editors/Editor.h\""})
        EXPECT_TRUE(std::regex_search(std::string(bad), kScreenHeader)) << bad;
    for (const char* fine : {"#include \"ui/ScreenActions.h\"", "// screens/Panels.h is not included"})
        EXPECT_FALSE(std::regex_search(std::string(fine), kScreenHeader)) << fine;
    const std::regex other = OtherFolder("base");
    for (const char* bad : {"#include \"world/Unit.h\"", "#include \"platform/Files.h\"", "#include \"Local.h\""})
        EXPECT_TRUE(std::regex_search(std::string(bad), other)) << bad;
    for (const char* fine : {"#include \"base/Types.h\"", "#include <cstdio>"})
        EXPECT_FALSE(std::regex_search(std::string(fine), other)) << fine;
}

TEST(IncludeRulesTest, ThePatternCatchesEveryForm) {
    for (const char* bad : {"#include <SDL.h>", "#include \"SDL_audio.h\"", "  #  include <SDL2/SDL.h>",
                            "#include <enet/enet.h>", "#include <libavformat/avformat.h>",
                            "#include <libswscale/swscale.h>"})
        EXPECT_TRUE(std::regex_search(std::string(bad), kForbidden)) << bad;
    for (const char* fine : {"#include \"platform/Window.h\"", "#include <vector>", "// SDL.h is not included"})
        EXPECT_FALSE(std::regex_search(std::string(fine), kForbidden)) << fine;
}

}  // namespace
