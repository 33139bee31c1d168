// The scratch folder of a benchmark program (saved games, replays, the running game's copy):
// made on first use, removed with everything in it when the program ends.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class ScratchFolder {
public:
    explicit ScratchFolder(const char* prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
        if (mkdtemp(pattern.data())) made_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!made_.empty()) std::filesystem::remove_all(made_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // With its trailing slash; the system's temporary folder itself (left as it is) when none
    // could be made.
    std::string Dir() const {
        return (made_.empty() ? std::filesystem::temp_directory_path().string() : made_) + "/";
    }

private:
    std::string made_;
};

// The program's one scratch folder.
inline std::string ScratchDir(const char* prefix) {
    static const ScratchFolder folder(prefix);
    return folder.Dir();
}

}  // namespace bench
