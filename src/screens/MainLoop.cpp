#include "screens/MainLoop.h"

#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "editors/Editmap.h"
#include "editors/Editor.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "platform/Clock.h"
#include "screens/Init.h"
#include "sound/Sound.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/Ai.h"
#include "world/Mount.h"
#include "world/Phase.h"
#include "world/Unit.h"
#include "world/Victory.h"

const platform::Accelerator* gAccelTable = nullptr;
i32 gAccelCount = 0;

u8 gEdgeScrollStep = 8;

namespace {

// The longest an idle main loop waits before it looks at the clock again: button flashes
// and blinking poll it, and the helper thread's flags need no message to be seen.
constexpr u32 kIdleWaitMs = 10;

bool IsMapScreen(i32 mode) {
    switch (mode) {
    case MODE_MAP:
    case MODE_TURN_PANEL:
    case MODE_RESULT_PANEL:
    case MODE_MAP_DECIDED:
    case MODE_DEPLOY: return true;
    default: return mode >= MODE_HEX_DATA_EDITOR;
    }
}

// The text slot a screen shows its help line in, -1 none.
i16 HelpSlotOf(i32 mode) {
    switch (mode) {
    case MODE_CHOOSE_LANDING:
    case MODE_MAP: return 2;
    case MODE_PURCHASE:
    case MODE_UPGRADE:
    case MODE_EDITOR_PURCHASE: return 9;
    case MODE_INSPECT: return 84;
    case MODE_ROSTER: return 129;
    default: return -1;
    }
}

platform::WindowProc ModeWindowProc(i32 mode) {
    switch (mode) {
    case MODE_PAUSE: return PauseWndProc;
    case MODE_ENTRY_FIELD: return TextFieldWndProc;
    case MODE_MOVIE: return MovieWndProc;
    case MODE_MAP_EDITOR: return MapEditorWndProc;
    default: return MainWndProc;
    }
}

}  // namespace

int32_t WndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    const platform::WindowProc proc = ModeWindowProc(gGameMode);
    if (proc != MainWndProc) {
        // A mode with its own procedure still lets the program learn that it lost or got
        // the focus and that its window closes.
        if (msg == platform::WM_ACTIVATEAPP) MainWndProc(msg, wParam, lParam);
        if (msg == platform::WM_CLOSE || msg == platform::WM_DESTROY) return MainWndProc(msg, wParam, lParam);
    }
    return proc(msg, wParam, lParam);
}

int32_t MainWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    using namespace platform;
    switch (msg) {
    case WM_CREATE:
    case WM_QUIT: return 0;
    case WM_DESTROY: endgame(__LINE__, "Tolvar97"); return 0;
    case WM_PAINT: MoviePaint(); return 0;
    case WM_ACTIVATEAPP:
        gAppActive = static_cast<u8>(wParam & 0xFF);
        // Nothing is drawn while inactive: coming back, the whole screen is drawn again.
        if (gAppActive) InvalidateScreen();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F11) SaveScreenshotOfBackBuffer();
        return 0;
    case WM_SYSKEYUP: ScanHotKeys(msg, wParam); return 0;
    case WM_COMMAND: HandleAcceleratorCommand(wParam & 0xFFFF); return 0;
    case WM_MOUSEMOVE:
        gMouseX = MouseX(lParam);
        gMouseY = MouseY(lParam);
        if (!scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY))) {
            SetMouseShape(0);
            if (gHoverButton != -1) {
                HidePopupText();
                SetHoverButton(-1);
                if (const i16 slot = HelpSlotOf(gGameMode); slot >= 0) ClearTextSlot(slot);
            }
        }
        return 0;
    // Button messages act where the last move left the pointer.
    case WM_LBUTTONDOWN:
        gLeftButtonDown = 1;
        scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        return 0;
    case WM_LBUTTONUP:
        gLeftButtonDown = 0;
        scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        return 0;
    case WM_RBUTTONDOWN:
        gRightButtonDown = 1;
        scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        return 0;
    case WM_RBUTTONUP:
        gRightButtonDown = 0;
        scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        return 0;
    default: return DefWindowProc(msg, wParam, lParam);
    }
}

bool NeedRedraw() {
    if (!IsMapScreen(gGameMode)) return gNeedRedraw || gMoveAnimState == 2;
    const bool pagesDiffer = gPageScrollX[0] != gPageScrollX[1] || gPageScrollY[0] != gPageScrollY[1];
    const bool due = gNeedRedraw || gMoveAnimState == 2 || pagesDiffer;
    const i32 viewW = gViewRect.x2 - gViewRect.x1 + 1;
    const i32 viewH = gViewRect.y2 - gViewRect.y1 + 1;
    const i16 x = gScrollX, y = gScrollY;
    if (gMouseX == 0) gScrollX = ScrollWithin(gScrollX - gEdgeScrollStep, gMapPixelWidth - viewW - 1);
    if (gMouseX == kScreenW - 1)
        gScrollX = ScrollWithin(gScrollX + gEdgeScrollStep, gMapPixelWidth - viewW - 1);
    if (gMouseY == 0) gScrollY = ScrollWithin(gScrollY - gEdgeScrollStep, gMapPixelHeight - viewH - 1);
    if (gMouseY == kScreenH - 1)
        gScrollY = ScrollWithin(gScrollY + gEdgeScrollStep, gMapPixelHeight - viewH - 1);
    // A pointer resting on an edge the view has reached asks for nothing new.
    return due || gScrollX != x || gScrollY != y;
}

const MainLoopServices kMainLoopServices = {
    SetGameMode,
    MainButtonHandler,
    UpdateMusic,
    AiMove,
    EndPlayerTurn,
    StartNewTurn,
    AnimateObjectsAndSettle,
    AnimateButtons,
    MPlayPollSessions,
    ReceiveMessages,
    scanbuttons,
    RedrawScreen,
    DrawMouseCursor,
    UpdateScreen,
};

PassResult MainLoopPass(const MainLoopServices& s, i32* quitCode) {
    bool busy = false;
    // 1. The network turn clock ran out: the turn ends as if End turn had been clicked.
    if (gTurnTimeUp.exchange(0)) {
        s.setGameMode(MODE_MAP, true);
        gActiveButton = 12;
        s.mainButtonHandler();
        busy = true;
    }
    // 2.
    if (gGameMode != MODE_MOVIE) s.updateMusic();
    // 3. A computer player's whole turn.
    if (ValidPlayer(gActivePlayer) && !gMultiplayer && gPlayers[gActivePlayer].computer &&
        gGameMode == MODE_MAP) {
        s.aiMove(static_cast<u8>(gActivePlayer));
        if (gVictoryLevel == VICTORY_UNDECIDED && s.endPlayerTurn(0) == -1)
            s.startNewTurn(TURN_FULL, TURN_SENT);
        busy = true;
    }
    // 4.
    gNow = platform::Milliseconds();
    // 5. The end of a unit's move animation finishes the move.
    s.animateObjectsAndSettle();
    if (gMoveAnimState != 0) busy = true;
    // 6., 7.
    s.animateButtons();
    if (gGameMode == MODE_NETWORK_SETUP) s.pollSessions();
    // 8. At most one window message.
    platform::Message msg;
    if (platform::PeekMessage(&msg, false)) {
        if (!platform::GetMessage(&msg)) {
            if (quitCode) *quitCode = static_cast<i32>(msg.wParam);
            return PassResult::Quit;
        }
        if (!platform::TranslateAccelerator(gAccelTable, gAccelCount, &msg)) {
            platform::TranslateMessage(&msg);
            platform::DispatchMessage(&msg);
        }
        busy = true;
    }
    // 9., 10.
    s.receiveMessages();
    if (gButtonRepeat.exchange(0)) {
        s.scanbuttons(SCAN_AUTO_REPEAT, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        busy = true;
    }
    // 11.
    if (NeedRedraw()) {
        if (gNeedRedraw) gPageScrollX[0] = gPageScrollX[1] = -1;
        s.redrawScreen();
        busy = true;
    } else {
        s.drawMouseCursor();
        s.updateScreen(false);
    }
    return busy ? PassResult::Busy : PassResult::Idle;
}

i32 RunMainLoop() {
    i32 code = 0;
    for (;;) {
        const PassResult r = MainLoopPass(kMainLoopServices, &code);
        if (r == PassResult::Quit) return code;
        if (r == PassResult::Idle) platform::WaitForInput(kIdleWaitMs);
    }
}
