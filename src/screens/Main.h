// The program's entry: the single-instance check, start-up and the main loop.
#pragma once
#include "base/Types.h"
#include "screens/MainLoop.h"

// Exit codes: a fatal error (a failed start-up, ExitError), and no display to open.
constexpr int kExitFatal = 1;
constexpr int kExitNoDisplay = 3;

extern const char gAppName[];          // "Tolvar2", the window's title
extern const char gWindowClassName[];  // "Tolvar2Class"
// The entry: the single-instance check, start-up, the helper thread and the music, then the
// main loop until the program quits; the exit code. Starts the platform's window backend
// when the caller has not started one.
i32 WinMain(i32 showCommand);
// 1 when no other instance of the program runs; else 0.
u32 ActivateRunningInstance();
