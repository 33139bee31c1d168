#include "screens/MainLoop.h"

#include "platform/Window.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Movie.h"

u8 gEdgeScrollStep = 8;

namespace {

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

}  // namespace

bool NeedRedraw() {
    if (!IsMapScreen(gGameMode)) return gNeedRedraw || gMoveAnimState == 2;
    const bool atEdge = gMouseX == 0 || gMouseX == kScreenW - 1 || gMouseY == 0 || gMouseY == kScreenH - 1;
    if (!gNeedRedraw && gMoveAnimState != 2 && !atEdge && gPageScrollX[0] == gPageScrollX[1] &&
        gPageScrollY[0] == gPageScrollY[1])
        return false;
    const i32 viewW = gViewRect.x2 - gViewRect.x1 + 1;
    const i32 viewH = gViewRect.y2 - gViewRect.y1 + 1;
    if (gMouseX == 0) gScrollX = ScrollWithin(gScrollX - gEdgeScrollStep, gMapPixelWidth - viewW - 1);
    if (gMouseX == kScreenW - 1)
        gScrollX = ScrollWithin(gScrollX + gEdgeScrollStep, gMapPixelWidth - viewW - 1);
    if (gMouseY == 0) gScrollY = ScrollWithin(gScrollY - gEdgeScrollStep, gMapPixelHeight - viewH - 1);
    if (gMouseY == kScreenH - 1)
        gScrollY = ScrollWithin(gScrollY + gEdgeScrollStep, gMapPixelHeight - viewH - 1);
    return true;
}

int32_t WndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    switch (gGameMode) {
    case MODE_PAUSE: return PauseWndProc(msg, wParam, lParam);
    case MODE_ENTRY_FIELD: return TextFieldWndProc(msg, wParam, lParam);
    case MODE_MOVIE: return MovieWndProc(msg, wParam, lParam);
    default: return MainWndProc(msg, wParam, lParam);
    }
}

int32_t MainWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    switch (msg) {
    case platform::WM_CREATE:
    case platform::WM_QUIT: return 0;
    case platform::WM_ACTIVATEAPP: gAppActive = static_cast<u8>(wParam & 0xFF); return 0;
    case platform::WM_SYSKEYUP: ScanHotKeys(msg, wParam); return 0;
    case platform::WM_COMMAND: HandleAcceleratorCommand(wParam & 0xFFFF); return 0;
    case platform::WM_MOUSEMOVE:
        gMouseX = platform::MouseX(lParam);
        gMouseY = platform::MouseY(lParam);
        if (!scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY))) SetMouseShape(0);
        return 0;
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP: {
        // Buttons act where the last move left the pointer, not at their own position.
        const bool down = msg == platform::WM_LBUTTONDOWN || msg == platform::WM_RBUTTONDOWN;
        if (msg == platform::WM_LBUTTONDOWN || msg == platform::WM_LBUTTONUP)
            gLeftButtonDown = down ? 1 : 0;
        else
            gRightButtonDown = down ? 1 : 0;
        scanbuttons(msg, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        return 0;
    }
    default: return platform::DefWindowProc(msg, wParam, lParam);
    }
}
