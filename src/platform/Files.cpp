/*
 * Puts file and folder access on top of POSIX calls. Paths to open, test, create, remove or list
 * go through ResolvePath first, so a name in the wrong case still finds its entry. An open File
 * carries its descriptor and, for a Create, the two paths and a failure mark that WriteFile sets
 * and CloseFile reads to decide between renaming and deleting the temporary. The whole-file
 * helpers are built from the same calls.
 */
#include "platform/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct File {
    int fd = -1;
    bool creating = false;
    bool failed = false;  // a write of a Create file failed: the target is kept
    std::string target;   // Create: the file to replace
    std::string temp;     // Create: where the new contents are written
};

namespace {

// Uses lstat, so a symbolic link counts as present even when its target is gone.
bool ExactExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Finds name inside folder without regard to case; empty when nothing matches.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* e = ::readdir(dir)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            // Prefer the smallest name so the choice does not depend on directory order.
            if (found.empty() || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

// Tries the path as given, then rebuilds it one component at a time, with out as the resolved part
// so far. When the disk has only data/maps, "Data/MAPS/a.map" becomes "data/maps/a.map": two
// folders are matched and the unknown last name is kept.
std::string ResolvePath(const char* path) {
    if (!path || !*path) return {};
    std::string p = path;
    if (ExactExists(p)) return p;
    std::string out;
    size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    // Nothing can exist below a component that matched nothing, so the rest is copied without
    // searching folders.
    bool missing = false;
    while (pos <= p.size()) {
        size_t slash = p.find('/', pos);
        if (slash == std::string::npos) slash = p.size();
        std::string part = p.substr(pos, slash - pos);
        if (!part.empty()) {
            std::string candidate = out + part;
            if (!missing && !ExactExists(candidate) && part != "." && part != "..") {
                std::string hit = MatchInFolder(out.empty() ? "." : out, part);
                if (!hit.empty())
                    candidate = out + hit;
                else
                    missing = true;
            }
            out = candidate;
            if (slash < p.size()) out += '/';
        } else if (slash < p.size() && !out.empty() && out.back() != '/') {
            out += '/';
        }
        pos = slash + 1;
    }
    return out;
}

bool PathExists(const char* path) {
    return path && ExactExists(ResolvePath(path));
}

bool IsDirectory(const char* path) {
    if (!path) return false;
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const char* path) {
    if (!path) return false;
    if (IsDirectory(path)) return true;
    return ::mkdir(ResolvePath(path).c_str(), 0755) == 0;
}

bool RemoveFile(const char* path) {
    return path && ::unlink(ResolvePath(path).c_str()) == 0;
}

File* OpenFile(const char* path, OpenMode mode) {
    if (!path || !*path) return nullptr;
    std::string real = ResolvePath(path);
    auto* f = new File;
    if (mode == OpenMode::Create) {
        f->creating = true;
        f->target = real;
        // The temporary lies in the target's own folder because rename cannot move a file between
        // file systems.
        f->temp = real + ".tmp~";
        f->fd = ::open(f->temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else {
        int flags = (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
        f->fd = ::open(real.c_str(), flags);
        if (f->fd >= 0) {
            struct stat st;
            // Opening a folder read-only succeeds on POSIX systems, so the type has to be checked
            // on the open descriptor.
            if (::fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(f->fd);
                f->fd = -1;
            } else if (mode == OpenMode::Append) {
                ::lseek(f->fd, 0, SEEK_END);
            }
        }
    }
    if (f->fd < 0) {
        delete f;
        return nullptr;
    }
    return f;
}

// Frees f whatever the result, so the pointer must not be used again even after false. The rename
// waits for a successful close, because an error reported that late must also leave the old target
// in place.
bool CloseFile(File* f) {
    if (!f) return false;
    bool ok = ::close(f->fd) == 0;
    if (f->creating) {
        if (ok && !f->failed)
            ok = ::rename(f->temp.c_str(), f->target.c_str()) == 0;
        else
            ok = false;
        if (!ok) ::unlink(f->temp.c_str());
    }
    delete f;
    return ok;
}

void AbandonFile(File* f) {
    if (!f) return;
    // Marking the file failed makes CloseFile delete the temporary instead of renaming it.
    if (f->creating) f->failed = true;
    CloseFile(f);
}

// Loops because read may return less than asked. Reaching the end is a success: asking for 16
// bytes of a 10-byte file gives true with got at 10, so callers that need the full count must
// compare got.
bool ReadFile(File* f, void* buffer, uint32_t count, uint32_t* got) {
    if (got) *got = 0;
    if (!f || (!buffer && count)) return false;
    uint32_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::read(f->fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (got) *got = done;
            return false;
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    if (got) *got = done;
    return true;
}

bool WriteFile(File* f, const void* buffer, uint32_t count) {
    if (!f || (!buffer && count)) return false;
    uint32_t done = 0;
    auto* p = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::write(f->fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The mark is not cleared again, so later writes that succeed cannot bring the commit
            // back.
            f->failed = true;
            return false;
        }
        done += static_cast<uint32_t>(n);
    }
    return true;
}

int64_t FileSize(File* f) {
    if (!f) return -1;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return -1;
    return st.st_size;
}

bool SeekFile(File* f, int64_t offset) {
    return f && offset >= 0 && ::lseek(f->fd, offset, SEEK_SET) == offset;
}

int64_t TellFile(File* f) {
    return f ? ::lseek(f->fd, 0, SEEK_CUR) : -1;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    File* f = OpenFile(path, OpenMode::Read);
    if (!f) return false;
    int64_t size = FileSize(f);
    bool ok = size >= 0 && size <= 0x7fffffff;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        uint32_t got = 0;
        // A file that shrank after its size was taken gives a short read, which counts as failure
        // and leaves out empty.
        ok = ReadFile(f, out.data(), static_cast<uint32_t>(size), &got) && got == size;
    }
    CloseFile(f);
    if (!ok) out.clear();
    return ok;
}

bool WriteWholeFile(const char* path, const void* data, size_t size) {
    // WriteFile counts in 32 bits, so a larger size would be cut by the cast below.
    if (size > 0xffffffffu) return false;
    File* f = OpenFile(path, OpenMode::Create);
    if (!f) return false;
    if (!WriteFile(f, data, static_cast<uint32_t>(size))) {
        // WriteFile refuses a null buffer without marking the file failed; abandoning it keeps the
        // target in that case too.
        AbandonFile(f);
        return false;
    }
    return CloseFile(f);
}

bool MatchPattern(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    // Iterative wildcard match with one back-tracking point for the last '*'.
    const char* star = nullptr;
    // Where the last '*' stops matching. On a mismatch it swallows one more character and the
    // pattern restarts after it: with "*.map" and "a.b.map" the first '.' fits, 'm' fails against
    // 'b', and the retries reach the second '.', from where the rest fits. The whole name has to
    // match, so "*.*" rejects a name without a dot.
    const char* resume = nullptr;
    while (*name) {
        char pc = static_cast<char>(std::tolower(static_cast<unsigned char>(*pattern)));
        char nc = static_cast<char>(std::tolower(static_cast<unsigned char>(*name)));
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == '?' || pc == nc)) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool ListFolder(const char* folder, const char* pattern, std::vector<FoundFile>& out) {
    out.clear();
    if (!folder || !pattern) return false;
    std::string dirPath = ResolvePath(*folder ? folder : ".");
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir) return false;
    if (!dirPath.empty() && dirPath.back() != '/') dirPath += '/';
    while (dirent* e = ::readdir(dir)) {
        if (!MatchPattern(pattern, e->d_name)) continue;
        struct stat st;
        std::string full = dirPath + e->d_name;
        // Follows links, so a link to a missing target is left out of the list.
        if (::stat(full.c_str(), &st) != 0) continue;
        out.push_back({e->d_name, S_ISDIR(st.st_mode), static_cast<uint64_t>(st.st_size),
                       static_cast<int64_t>(st.st_mtime)});
    }
    ::closedir(dir);
    // Names compare by byte value, so "B" comes before "a"; readdir itself promises no order.
    std::sort(out.begin(), out.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return true;
}

bool ToLocalTime(int64_t seconds, CalendarTime* out) {
    if (!out) return false;
    time_t t = static_cast<time_t>(seconds);
    struct tm tmv;
    if (!::localtime_r(&t, &tmv)) return false;
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    out->year = static_cast<uint16_t>(tmv.tm_year + 1900);
    out->month = static_cast<uint16_t>(tmv.tm_mon + 1);
    out->day = static_cast<uint16_t>(tmv.tm_mday);
    out->hour = static_cast<uint16_t>(tmv.tm_hour);
    out->minute = static_cast<uint16_t>(tmv.tm_min);
    out->second = static_cast<uint16_t>(tmv.tm_sec);
    return true;
}

namespace {
std::string gProgramPathOverride;
}  // namespace

void SetProgramPath(const std::string& path) { gProgramPathOverride = path; }

std::string ProgramPath() {
    if (!gProgramPathOverride.empty()) return gProgramPathOverride;
    char buf[4096];
    // readlink writes no terminating zero, so one byte is held back for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return buf;
}

}  // namespace platform
