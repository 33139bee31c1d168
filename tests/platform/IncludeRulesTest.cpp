// Only the platform layer may include the headers of SDL2, ENet or FFmpeg: everything
// else sees the game's own types, so the backend can change without touching the game.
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

std::vector<std::string> Offenders(const fs::path& root, const fs::path& self) {
    std::vector<std::string> found;
    const fs::path platform = root / "src" / "platform";
    for (const char* top : {"src", "tools", "tests", "bench"}) {
        fs::path dir = root / top;
        if (!fs::is_directory(dir)) continue;
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path& p = it->path();
            if (it->is_directory()) {
                if (p == platform) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || !IsSourceFile(p)) continue;
            if (fs::equivalent(p, self)) continue;
            std::ifstream in(p);
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                if (std::regex_search(line, kForbidden))
                    found.push_back(fs::relative(p, root).string() + ":" + std::to_string(number) + ": " + line);
            }
        }
    }
    return found;
}

TEST(IncludeRulesTest, NoSystemLibraryHeadersOutsideThePlatformLayer) {
    fs::path root = TOLVAR2_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(root / "src" / "platform"));
    std::vector<std::string> found = Offenders(root, fs::path(__FILE__));
    std::string list;
    for (const auto& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "only src/platform/ may include these headers:" << list;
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
