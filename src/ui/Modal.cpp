#include "ui/Modal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "sound/Sound.h"
#include "ui/Display.h"

char gTextBoxText[kTextBoxTextSize + 1];
i16 gTextBoxLeft = 0, gTextBoxTop = 0, gTextBoxRight = 0, gTextBoxBottom = 0;

void FadeToBlack() {
    // STANDIN(palette module): The palette steps come with the palette module; until then the screen cuts.
}

void FadeToNormal() {
    // As FadeToBlack.
}

void OpenTextBox(const char* text, i16 x1, i16 y1, i16 x2, i16 y2) {
    gTextBoxLeft = static_cast<i16>(std::max(0, x1 - 10));
    gTextBoxTop = static_cast<i16>(std::max(0, y1 - 10));
    gTextBoxRight = static_cast<i16>(std::min(639, x2 + 10));
    gTextBoxBottom = static_cast<i16>(std::min(479, y2 + 10));
    std::memset(gTextBoxText, 0, sizeof gTextBoxText);
    if (text) std::strncpy(gTextBoxText, text, kTextBoxTextSize);
    // STANDIN(mode table): The overlay mode (32) with its click-anywhere table comes with the mode table;
    // until then the box is read at once and closes again, so callers waiting for mode 32 to end go straight
    // on.
    CloseTextBox();
}

void DrawTextBox() {
    // STANDIN(interface frames): Drawn with the interface frames once the overlay is in.
}

void CloseTextBox() {
    // A spoken briefing stops with its box.
    if (gMusicHeld) StopMusic();
}

char gEditText[256];

bool EditTextField(i16 /*maxLen*/, u8 /*filterMode*/, const char* /*initial*/,
                   void (*redraw)(char* text)) {
    // STANDIN(modal boxes): The entry field's mode (28) comes with the modal boxes; until then no field opens
    // and callers keep what they had.
    (void)redraw;
    return false;
}

u32 PauseSeconds(i32 /*seconds*/, bool /*presentFirst*/) {
    // STANDIN(modal loops): The timed pause comes with the modal loops; until then it is over at once.
    return 0;
}

void PumpMessages() {
    // STANDIN(modal loops): The idle work of the main loop (turn clock, screen refresh) comes with the modal
    // loops; the messages are handled here already.
    platform::Message msg;
    while (platform::PeekMessage(&msg, true)) {
        if (msg.message == platform::WM_QUIT) {
            platform::PostQuitMessage(static_cast<int32_t>(msg.wParam));
            return;
        }
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
}

int32_t PauseWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    // STANDIN(timed pause): a pause ends at once, so this mode is never
    // current for long.
    return platform::DefWindowProc(msg, wParam, lParam);
}

int32_t TextFieldWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    // STANDIN(entry field): every message goes to the default handling.
    return platform::DefWindowProc(msg, wParam, lParam);
}

namespace {
bool gSystemCursorHidden = false;
}  // namespace

bool HideSystemCursor() {
    if (!gSystemCursorHidden) {
        gSystemCursorHidden = true;
        platform::ShowCursor(false);
    }
    return false;
}

bool ShowSystemCursor() {
    if (!gSystemCursorHidden) return false;
    gSystemCursorHidden = false;
    platform::ShowCursor(true);
    return true;
}

namespace {

// A box over the full-screen display: the system page and cursor come up for it.
int ShowDebugBox(unsigned buttons, bool hideAlways) {
    FlipToGDI();
    const bool wasHidden = ShowSystemCursor();
    const int answer = platform::ShowMessageBox(gDebugText, "Debug Message", buttons);
    if (hideAlways || wasHidden) HideSystemCursor();
    return answer;
}

}  // namespace

bool DebugMessage(const char* format, ...) {
    if (!format) return false;
    va_list args;
    va_start(args, format);
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    ShowDebugBox(platform::MB_OK, true);
    return false;
}

i16 DebugMessageBox(const char* format, ...) {
    if (!format) return platform::IDNO;
    va_list args;
    va_start(args, format);
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    return static_cast<i16>(ShowDebugBox(platform::MB_YESNO, false));
}

bool DrawQuestionBox() {
    // STANDIN(interface frames): Drawn with the interface frames once the question box is in.
    return true;
}
