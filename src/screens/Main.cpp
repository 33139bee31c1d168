#include "screens/Main.h"

#include <cstdio>

#include "platform/Instance.h"
#include "platform/Platform.h"
#include "screens/Init.h"
#include "sound/Sound.h"
#include "ui/Cursor.h"
#include "ui/Display.h"

const char gAppName[] = "Tolvar2";
const char gWindowClassName[] = "Tolvar2Class";

u32 ActivateRunningInstance() {
    // The lock is the whole check: another instance holds it while it runs.
    return platform::AcquireInstanceLock("tolvar2") ? 1u : 0u;
}

i32 WinMain(i32 showCommand) {
    if (!ActivateRunningInstance()) {
        std::fprintf(stderr, "tolvar2: the game is running already\n");
        return 0;
    }
    if (!platform::PlatformRunning()) {
        platform::PlatformOptions options;
        options.backend = platform::Backend::Sdl;
        if (!platform::InitPlatform(options)) {
            std::fprintf(stderr, "tolvar2: no display could be opened\n");
            return kExitNoDisplay;
        }
    }
    if (!DoInit(showCommand)) {
        std::fprintf(
            stderr,
            "tolvar2: cannot start: the window or the data archive in the program folder is missing\n");
        platform::ShutdownPlatform();
        return kExitFatal;
    }
    const bool active = gAppActive != 0;
    StartUiThread();
    PlayMusic(0);
    // A program that lost the focus during start-up still ends the orderly way.
    if (!active) endgame(__LINE__, "Tolvar97");
    const i32 code = RunMainLoop();
    // A quit that did not come through endgame still saves and releases everything.
    endgame(__LINE__, "Tolvar97");
    return code;
}
