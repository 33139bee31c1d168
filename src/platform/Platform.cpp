/*
 * Starts and ends the platform layer and holds the one record of which backend runs, which the
 * other modules ask for through ActiveBackend. InitPlatform sets up thread and window state, picks
 * the backend, then starts the clock to match it; ShutdownPlatform undoes this and leaves the
 * layer ready for another start. ExitProgram hands the exit to an installed handler first.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Display.h"
#include "platform/Internal.h"
#include "platform/SoundDriver.h"

namespace platform {

namespace {
internal::Running gRunning = internal::Running::None;
int gPagePitch = 0;

bool EnvironmentAsksHeadless() {
    const char* v = std::getenv("TOLVAR2_HEADLESS");
    // Unset, empty and "0" mean no; anything else, even "false", means yes.
    return v && *v && std::strcmp(v, "0") != 0;
}
}  // namespace

namespace internal {
Running ActiveBackend() { return gRunning; }
int PagePitch() { return gPagePitch; }
}  // namespace internal

bool InitPlatform(const PlatformOptions& options) {
    if (gRunning != internal::Running::None) return false;
    // 0 passes as the backend's choice; otherwise 639 is refused and 640 to 8192 accepted.
    if (options.pagePitch != 0 && (options.pagePitch < kScreenWidth || options.pagePitch > 8192))
        return false;
    gPagePitch = options.pagePitch;
    internal::MarkMainThread();
    internal::ResetWindowState();

    bool sdl = false;
    switch (options.backend) {
    case Backend::Headless: break;
    case Backend::Sdl:
        if (!internal::SdlStart()) return false;
        sdl = true;
        break;
    case Backend::Auto:
        if (!EnvironmentAsksHeadless()) {
            sdl = internal::SdlStart();
            if (!sdl) std::fprintf(stderr, "tolvar2: no display could be opened; running headless\n");
        }
        break;
    }
    gRunning = sdl ? internal::Running::Sdl : internal::Running::Headless;
    internal::StartClock(!sdl);
    return true;
}

void ShutdownPlatform() {
    if (gRunning == internal::Running::None) return;
    CloseSoundDevice();
    DestroyMainWindow();
    ShutdownDisplay();
    internal::ResetWindowState();
    // gRunning stays Sdl until this point, so the closing calls above still see UsingSdl() as
    // true.
    if (gRunning == internal::Running::Sdl) internal::SdlStop();
    gRunning = internal::Running::None;
    internal::StartClock(false);
}

bool PlatformRunning() { return gRunning != internal::Running::None; }

namespace {
ExitHandler gExitHandler = nullptr;
}  // namespace

void SetExitHandler(ExitHandler handler) { gExitHandler = handler; }

void ExitProgram(int code) {
    if (ExitHandler h = gExitHandler) {
        gExitHandler = nullptr;  // an exit from inside the handler ends the process plainly
        h(code);
    }
    std::exit(code);
}

}  // namespace platform
