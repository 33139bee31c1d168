/*
 * Holds an flock on a file so that a second process asking for the same name is turned away.
 * AcquireInstanceLock tries its folders in order and keeps the winning descriptor in gLockFd until
 * ReleaseInstanceLock. When no folder can be used it reports success, so the program still starts.
 */
#include "platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace platform {

namespace {
int gLockFd = -1;

// A name that becomes part of the lock path has no folder part.
bool PlainName(const char* name) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '/') return false;
    return std::string(name) != "." && std::string(name) != "..";
}

// Returns the locked descriptor, -1 when the lock is held elsewhere, or -2 when the caller should
// try the next folder. The descriptor must stay open, since closing it gives up the lock.
int TryLock(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -2;  // cannot use this folder
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno.
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? -1 : -2;
    }
    return fd;
}
}  // namespace

bool AcquireInstanceLock(const char* name) {
    if (gLockFd >= 0) return true;
    if (!PlainName(name)) {
        std::fprintf(stderr, "AcquireInstanceLock: bad lock name\n");
        return true;  // no lock to test against; let the program run
    }
    std::string file = std::string(name) + ".lock";
    std::vector<std::string> folders;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        folders.push_back(runtime);
    std::string program = ProgramPath();
    if (auto slash = program.rfind('/'); slash != std::string::npos)
        folders.push_back(program.substr(0, slash));
    folders.push_back("/tmp/" + std::string(name) + "-" + std::to_string(::getuid()));

    for (size_t i = 0; i < folders.size(); ++i) {
        // Only the last folder is made here. The result is ignored, as the folder may already
        // exist; TryLock decides.
        if (i + 1 == folders.size()) ::mkdir(folders[i].c_str(), 0700);
        int fd = TryLock(folders[i] + "/" + file);
        if (fd >= 0) {
            gLockFd = fd;
            return true;
        }
        if (fd == -1) return false;  // another instance holds it
    }
    std::fprintf(stderr, "AcquireInstanceLock: no folder for the lock file\n");
    return true;
}

void ReleaseInstanceLock() {
    if (gLockFd < 0) return;
    ::flock(gLockFd, LOCK_UN);
    ::close(gLockFd);
    gLockFd = -1;
}

}  // namespace platform
