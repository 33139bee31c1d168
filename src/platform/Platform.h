// Start and end of the platform layer. One of two backends runs behind the same API:
// SDL (a real window, sound and input) or headless (pages in memory, injected events,
// scripted message boxes, a virtual clock). The choice is made here, once.
#pragma once

namespace platform {

enum class Backend {
    Auto,      // headless when TOLVAR2_HEADLESS is set or no display can be opened, else SDL
    Sdl,       // SDL only; InitPlatform fails when SDL cannot open its video driver
    Headless,  // memory only
};

struct PlatformOptions {
    Backend backend = Backend::Auto;
    // Pitch of the two display pages in bytes (0: the backend's choice, at least 640). Tests
    // ask for a larger one to catch code that assumes pitch == width.
    int pagePitch = 0;
};

// Starts the layer on the calling thread, which becomes the main thread. False when the
// requested backend cannot start. A second call without ShutdownPlatform is refused.
bool InitPlatform(const PlatformOptions& options = {});
// Releases the window, surfaces, timers and queue; the layer can be started again.
void ShutdownPlatform();
bool PlatformRunning();

// Ends the process with code. A tool that runs the program inside its own process (the
// script driver) may take the exit over; its handler ends the process itself.
[[noreturn]] void ExitProgram(int code);
using ExitHandler = void (*)(int code);
void SetExitHandler(ExitHandler handler);

}  // namespace platform
