// The main loop and the main window's procedures: the one registered for the window, which
// hands each message to the procedure of the current game mode, and the common one of the
// screens.
#pragma once
#include <cstdint>

#include "base/Types.h"
#include "platform/Window.h"
#include "ui/ScreenActions.h"  // NeedRedraw, gEdgeScrollStep, endgame

// The accelerator table loaded at start-up.
extern const platform::Accelerator* gAccelTable;
extern i32 gAccelCount;

// The registered window procedure: hands every message to the procedure of the current
// game mode; activation and the end of the window always reach the main one.
int32_t WndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
// The common window procedure: mouse messages become hotspot scans, WM_COMMAND accelerator
// commands; activation, painting, F11 screenshots and the end of the window.
int32_t MainWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);

// What one pass of the main loop calls, in its order (tests pass fakes).
struct MainLoopServices {
    void (*setGameMode)(i32 mode, bool redraw);
    void (*mainButtonHandler)();
    void (*updateMusic)();
    void (*aiMove)(u8 player);
    i16 (*endPlayerTurn)(i8 fromMessage);
    i16 (*startNewTurn)(i8 full, u8 quiet);
    void (*animateObjectsAndSettle)();
    void (*animateButtons)();
    void (*pollSessions)();
    void (*receiveMessages)();
    bool (*scanbuttons)(u32 msg, i16 x, i16 y);
    bool (*redrawScreen)();
    void (*drawMouseCursor)();
    bool (*updateScreen)(bool afterFlip);
};
extern const MainLoopServices kMainLoopServices;

enum class PassResult {
    Busy,  // something was done or is due: the next pass follows at once
    Idle,  // nothing was due: the loop may wait for input
    Quit,  // WM_QUIT came out of the queue
};
// One pass of the main loop; on Quit *quitCode holds the quit message's code.
PassResult MainLoopPass(const MainLoopServices& services, i32* quitCode);
// Runs passes until WM_QUIT, waiting for input while idle; the quit code.
i32 RunMainLoop();
