// Runs the built uiwalk on a script, and reads the shots it takes.
#pragma once
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "TestSupport.h"
#include "base/Types.h"

struct Walk {
    int code = -1;
    std::string out;
};

// Runs the script in the game folder (the build's by default); extra options go before it.
inline Walk RunWalk(const std::string& script, const std::string& shots, const std::string& extra = "",
                    const std::string& game = TOLVAR2_BUILD_DIR "/game") {
    TempDir dir;
    const std::string path = dir.file("walk.txt");
    WriteBytes(path, script);
    const std::string command = std::string("'") + TOLVAR2_BUILD_DIR "/bin/uiwalk' --game '" + game +
                                "' --shots '" + shots + "' " + extra + " '" + path + "' 2>/dev/null";
    Walk w;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return w;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) w.out += buf;
    const int status = ::pclose(p);
    w.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return w;
}

inline u32 U32At(const std::string& b, size_t at) {
    return u32(u8(b[at])) | u32(u8(b[at + 1])) << 8 | u32(u8(b[at + 2])) << 16 | u32(u8(b[at + 3])) << 24;
}

// The palette index at (x, y) of a 640 x 480 shot (its rows are stored bottom up); -1 when the
// shot is not one.
inline int ShotPixel(const std::string& bmp, int x, int y) {
    constexpr size_t kPixels = 1078;
    if (bmp.size() != kPixels + 640 * 480 || x < 0 || x >= 640 || y < 0 || y >= 480) return -1;
    return u8(bmp[kPixels + size_t(479 - y) * 640 + size_t(x)]);
}

// The number of palette indexes used inside a rectangle of a shot (a plain area has one or two).
inline int Colours(const std::string& bmp, int x1, int y1, int x2, int y2) {
    bool used[256] = {};
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const int c = ShotPixel(bmp, x, y);
            if (c >= 0 && !used[c]) {
                used[c] = true;
                ++n;
            }
        }
    return n;
}
