// Writes a fuzz input to a private file so that the file loaders can read it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::string FuzzInputFile(const uint8_t* data, size_t size, const char* name) {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/tolvar2-fuzz-XXXXXX";
        if (char* made = ::mkdtemp(tmpl)) {
            dir = made;
            // The fuzzer ends by exit(): the folder and its inputs go with the process.
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            });
        }
    }
    std::string path = dir + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
