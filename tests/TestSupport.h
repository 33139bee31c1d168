// Shared helpers for the test programs: a scratch folder and small file utilities.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/Debug.h"

// A copy of a packed field, which a reference may not bind to.
template <typename T>
T V(T value) {
    return value;
}

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvar2-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        char* made = ::mkdtemp(buf.data());
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The folder with a trailing '/', as the game's folder strings hold it.
    std::string folder() const { return path_ + "/"; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the game's diagnostics while it lives.
class LogCapture {
public:
    LogCapture() {
        Text().clear();
        SetDebugLogSink([](const char* line) { Text() += line; });
    }
    ~LogCapture() { SetDebugLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const { return Text(); }
    bool has(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    static std::string& Text() {
        static std::string text;
        return text;
    }
};

// A parameterised case's name that ctest -R and --rerun-failed can match: the words of its
// description joined by '_' ("two enemies, six missing" becomes two_enemies_six_missing).
inline std::string CaseName(std::string_view words) {
    std::string name;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// Name generator for INSTANTIATE_TEST_SUITE_P: each case by its description, the case's
// `what` or `name` field.
struct ByDescription {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        if constexpr (requires { info.param.what; }) return CaseName(info.param.what);
        else return CaseName(info.param.name);
    }
};
