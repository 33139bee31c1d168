/*
 * Waits inside a function while the window stays alive, and builds pauses, entry fields and
 * question boxes on that waiting. Their loops call LocalLoopStep, and the dispatched messages
 * reach handlers that clear a running flag; a cleared flag or a changed gGameMode ends the loop.
 * The text box returns at once and closes from its hotspot. These overlays save gPrevGameMode
 * before SetGameMode and put it back after RestorePrevGameMode, so the screen underneath keeps its
 * own way back. Palette fades block without handling messages, and the scroll bar functions
 * convert between list positions and thumb pixels.
 */
#include "ui/Modal.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "base/Debug.h"
#include "net/Remote.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "ui/Display.h"
#include "sound/Sound.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Movie.h"
#include "ui/ScreenActions.h"
#include "ui/Text.h"

// Local loops -----------------------------------------------------------------------------

u8 gPauseRunning = 0;
// Set by PauseWndProc in any pause, but cleared and read only by an interruptible one.
u8 gPauseInterrupted = 0;
// One slot serves both the text box and the entry fields; timed pauses keep theirs in a local and
// the question box in gQuestionSavedPrev.
i32 gOverlaySavedPrevMode = MODE_NONE;

namespace {

constexpr u32 kPauseTimer = 1;

// RunEditField tells Dispatched from Idle, because it redraws its field only after a message. The
// other loops look only for Quit.
enum class LoopStep { Dispatched, Idle, Quit };

// One turn of a local loop: one waiting message taken and dispatched, or (none waiting) the
// idle work. A quit ends the loop and is posted again, so that every loop around this one
// and the main loop end as well.
LoopStep LocalLoopStep(u32* quitCode, void (*idle)()) {
    platform::Message msg;
    // The peek leaves the message in the queue, so GetMessage finds it without blocking; its false
    // result means WM_QUIT.
    if (platform::PeekMessage(&msg, false)) {
        if (!platform::GetMessage(&msg)) {
            *quitCode = msg.wParam;
            platform::PostQuitMessage(static_cast<int32_t>(msg.wParam));
            return LoopStep::Quit;
        }
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
        return LoopStep::Dispatched;
    }
    // Idle work runs only when no message is waiting, so input is handled before the next redraw.
    idle();
    return LoopStep::Idle;
}

void KeepMusicGoing() {
    if (gGameMode != MODE_MOVIE) UpdateMusic();
}

// Changes the mode into or out of a pause. The pause shows the screen of the mode under it
// as it stands, so the change leaves the screen to be copied where it is drawn, not as a
// whole, unless the change itself drew on it.
template <typename Change>
void ChangeModeAroundPause(Change change) {
    // Taken before the change, which may mark the whole screen dirty; put back below when the
    // change drew nothing.
    const u8 wholeScreen = gFullScreenDirty;
    std::vector<DirtyRect> drawn;
    std::vector<DirtyRect>* outer = gDirtyCapture;
    // Rectangles marked during the change land in this local list, which shows afterwards whether
    // anything was drawn. The outer pointer is kept because captures can nest.
    gDirtyCapture = &drawn;
    change();
    gDirtyCapture = outer;
    // The change did draw, so its own value of gFullScreenDirty stands, and an enclosing capture
    // still gets the rectangles it would otherwise miss.
    if (!drawn.empty()) {
        if (outer) outer->insert(outer->end(), drawn.begin(), drawn.end());
        return;
    }
    gFullScreenDirty = wholeScreen;
}

// A timed wait in mode 26 until the timer fires (or, when interruptible, a key or a release
// comes). The mode is given back only when the pause still holds it.
u32 RunPause(u32 ms, bool interruptible, bool keepMusic) {
    // The timer comes first: if it cannot be set, nothing has changed yet and the function can
    // leave with no mode to give back.
    if (!platform::SetWindowTimer(kPauseTimer, ms)) return 0;
    const i32 savedPrev = gPrevGameMode;
    // A pause begun while mode 26 already holds leaves the mode alone, so that the outer pause
    // gives it back.
    const bool entered = gGameMode != MODE_PAUSE;
    ChangeModeAroundPause([] { SetGameMode(MODE_PAUSE, false); });
    gPauseRunning = 1;
    if (interruptible) gPauseInterrupted = 0;
    // Stays 1 for a pause that ran. On a quit LocalLoopStep overwrites it with the quit code,
    // which may itself be 0.
    u32 result = 1;
    // Three ways out: the timer cleared gPauseRunning, a handler changed the mode, or input came
    // during an interruptible pause.
    while (gPauseRunning && gGameMode == MODE_PAUSE && !(interruptible && gPauseInterrupted)) {
        if (keepMusic) KeepMusicGoing();
        if (LocalLoopStep(&result, IdleStep) == LoopStep::Quit) break;
    }
    platform::KillWindowTimer(kPauseTimer);
    gPauseRunning = 0;
    // After a mode change made during the pause, the new mode must stand, and so must the previous
    // mode that belongs to it.
    if (entered && gGameMode == MODE_PAUSE) {
        ChangeModeAroundPause(RestorePrevGameMode);
        // Must follow the restore, which goes by gPrevGameMode. If mode A had B as its previous
        // mode, the pause returns to A and this line makes B the previous mode again.
        gPrevGameMode = savedPrev;
    }
    return result;
}

// A local loop that takes a button's release: the button is no longer held for anyone.
void TakeButtonRelease(uint32_t msg) {
    if (msg == platform::WM_LBUTTONUP)
        gLeftButtonDown = 0;
    else
        gRightButtonDown = 0;
}

}  // namespace

void IdleStep() {
    if (NeedRedraw()) {
        if (gNeedRedraw) gPageScrollX[0] = gPageScrollX[1] = -1;
        RedrawScreen();
    } else {
        PresentIdleFrame();
    }
}

u32 WaitMilliseconds(i32 ms, bool presentFirst) {
    // Also keeps a negative value from the unsigned cast below, where it would become a wait of
    // many days.
    if (ms < 1) return 0;
    if (presentFirst) UpdateScreen(false);
    return RunPause(static_cast<u32>(ms), false, true);
}

// Unlike WaitMilliseconds, the loop does not call UpdateMusic during this wait, and input can end
// it. 2 seconds become a timer of 2000 ms.
u32 PauseSeconds(i32 seconds, bool presentFirst) {
    if (seconds < 1) return 0;
    if (presentFirst) UpdateScreen(false);
    // A pause whose timer cannot be set ends at once rather than waiting for a key.
    return RunPause(static_cast<u32>(seconds) * 1000u, true, false);
}

// Runs from DispatchMessage inside RunPause and answers only through flags: gPauseRunning ends any
// pause, gPauseInterrupted just an interruptible one.
int32_t PauseWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    switch (msg) {
    // The timer's id is not looked at: any WM_TIMER arriving in mode 26 ends the pause.
    case platform::WM_TIMER: gPauseRunning = 0; return 0;
    case platform::WM_MOUSEMOVE:
        gMouseX = platform::MouseX(lParam);
        gMouseY = platform::MouseY(lParam);
        return 0;
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONUP:
        TakeButtonRelease(msg);
        gPauseInterrupted = 1;
        return 0;
    case platform::WM_KEYDOWN:
        // F11 takes a screenshot without ending the pause, so a paused screen can be captured.
        if (wParam == platform::VK_F11) {
            SaveScreenshotOfBackBuffer();
        } else {
            gPauseInterrupted = 1;
        }
        return 0;
    case platform::WM_CREATE: return 0;
    case platform::WM_DESTROY: platform::PostQuitMessage(0); return 0;
    default: return platform::DefWindowProc(msg, wParam, lParam);
    }
}

// Drains the queue without entering a mode of its own, so messages go to whatever handles the
// current one. Music is updated before each message, which keeps it fed through a long queue.
u32 PumpMessages() {
    platform::Message msg;
    for (;;) {
        KeepMusicGoing();
        if (!platform::PeekMessage(&msg, true)) break;
        // This peek removes the message and reports WM_QUIT like any other, so the quit has to be
        // recognised by hand. It is posted again because taking it here would hide it from the
        // loops outside.
        if (msg.message == platform::WM_QUIT) {
            platform::PostQuitMessage(static_cast<int32_t>(msg.wParam));
            return msg.wParam;
        }
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
    KeepMusicGoing();
    IdleStep();
    return 0;
}

void NoModeSetup() {}

void ClearMouseButtons() {
    gLeftButtonDown = 0;
    gRightButtonDown = 0;
}

// ShowCursor on Windows counts its calls instead of setting a state. This flag lets through one
// hide and one show in turn, so repeated calls cannot push the counter out of balance.
u8 gSystemCursorHidden = 0;

bool HideSystemCursor() {
    if (!gSystemCursorHidden) {
        gSystemCursorHidden = 1;
        platform::ShowCursor(false);
    }
    return false;
}

// Returns true only when this call brought the cursor back, which tells the caller to hide it
// again later.
bool ShowSystemCursor() {
    if (!gSystemCursorHidden) return false;
    gSystemCursorHidden = 0;
    platform::ShowCursor(true);
    return true;
}

// Palette ----------------------------------------------------------------------------------

platform::PaletteEntry gGamePalette[256];

namespace {

// A failure is only logged, so a fade goes on through its remaining steps.
void WritePalette(const platform::PaletteEntry* entries) {
    if (platform::SetPaletteEntries(0, 256, entries) != platform::Result::Ok)
        DebugLog("NormalPalette : could not set entries \n");
}

// Moves every colour byte of the palette one step towards its target, writes it and waits a
// step's time; false once a step found every byte already there.
template <typename Step>
void Fade(platform::PaletteEntry* current, Step step) {
    // A byte moves by 3 per step, so the longest way, 255, takes 85 steps; the 86th finds nothing
    // to move and returns. With 10 ms a step that is about 0.85 seconds. The bound of 256 is never
    // the normal end.
    for (int i = 0; i < 256; ++i) {
        bool moved = false;
        // step(e) has to stand on the left of the ||. The other way round, the first entry that
        // moved would keep the later ones from being stepped at all.
        for (platform::PaletteEntry& e : std::span(current, 256)) moved = step(e) || moved;
        WritePalette(current);
        if (!moved) return;
        // Blocks the thread: no message is dispatched and no music updated until the fade is over.
        platform::Sleep(kFadeStepMs);
    }
}

}  // namespace

void NormalPalette() { WritePalette(gGamePalette); }

void FadeToBlack() {
    if (!platform::DisplayReady()) return;
    platform::PaletteEntry current[256];
    // When the palette cannot be read, the zeros count as already black: Fade writes them once and
    // returns without a wait.
    if (platform::GetPaletteEntries(0, 256, current) != platform::Result::Ok)
        std::memset(current, 0, sizeof current);
    Fade(current, [](platform::PaletteEntry& e) {
        bool moved = false;
        // Values below 3 go straight to 0, since subtracting would wrap the byte: 7 goes to 4, 1,
        // 0.
        for (u8* c : {&e.red, &e.green, &e.blue})
            if (*c != 0) {
                *c = static_cast<u8>(*c < 3 ? 0 : *c - 3);
                moved = true;
            }
        return moved;
    });
}

void FadeToNormal() {
    if (!platform::DisplayReady()) return;
    platform::PaletteEntry current[256];
    // Starts from black whatever is on screen, but with the target's flags, because the steps
    // change only the colour bytes and the flags are written with them.
    for (int i = 0; i < 256; ++i) current[i] = {0, 0, 0, gGamePalette[i].flags};
    const platform::PaletteEntry* target = gGamePalette;
    Fade(current, [&current, target](platform::PaletteEntry& e) {
        // The entry's index is its distance from the start of current, so Fade must hand over
        // references into that array and not copies.
        const platform::PaletteEntry& t = target[&e - current];
        bool moved = false;
        // The sum is made as an int, so it cannot wrap before it is cut to the goal: a goal of 100
        // is reached as 96, 99, 100. Channels stop at their own goals, and the brightest one
        // decides how long the fade lasts.
        for (auto [c, goal] :
             {std::pair{&e.red, t.red}, std::pair{&e.green, t.green}, std::pair{&e.blue, t.blue}})
            if (*c != goal) {
                *c = static_cast<u8>(*c + 3 > goal ? goal : *c + 3);
                moved = true;
            }
        return moved;
    });
}

// Drawing helpers --------------------------------------------------------------------------

void SetScreenRect(DrawBuffer* out, i16 x1, i16 y1, i16 x2, i16 y2) {
    if (out) *out = {&gMainBitmap, x1, y1, x2, y2};
}

void DrawBevelFrame(DrawBuffer* target, i16 x1, i16 y1, i16 x2, i16 y2, u8 fill) {
    if (!target || !DisplayIsUp()) return;
    // The target may be another bitmap; locking and dirty marking apply to the main bitmap only.
    const bool onScreen = target->bitmap == &gMainBitmap;
    // Remembers whether this call obtained the lock, so that only then is it released at the end.
    const bool locked = onScreen && LockMainBuffer();
    if (fill != 255) {
        DrawBuffer area = {target->bitmap, x1, y1, x2, y2};
        GfxFill(&area, fill);
    }
    // The lines are drawn against the whole bitmap, after the fill, so the frame lies on top of
    // the filled area.
    DrawBuffer whole = {target->bitmap, 0, 0, target->bitmap->maxX, target->bitmap->maxY};
    GfxLine(&whole, x1, y1, x2, y1, kGfxLineColour, 1);
    GfxLine(&whole, x2, y1, x2, y2, kGfxLineColour, 1);
    GfxLine(&whole, x1, y1, x1, y2, kGfxLineColour, 1);
    GfxLine(&whole, x1, y2, x2, y2, kGfxLineColour, 1);
    if (onScreen) AddDirtyRect(x1, y1, x2, y2);
    if (locked) UnlockMainBuffer();
}

void DrawShapeInBox(i16 x1, i16 y1, i16 x2, i16 y2, i32 frame, const ShapeTable* shapes) {
    if (!shapes) return;
    DrawBuffer box;
    SetScreenRect(&box, x1, y1, x2, y2);
    // Shape positions count from the box's corner. Minus x1 and y1 puts the picture's origin back
    // at the screen's: with x1 at 100, picture column 100 appears at screen column 100.
    DrawShape(&box, shapes, frame, -x1, -y1);
}

// Text box ---------------------------------------------------------------------------------

char gTextBoxText[kTextBoxTextSize];
i16 gTextBoxLeft = 0, gTextBoxTop = 0, gTextBoxRight = 0, gTextBoxBottom = 0;

namespace {

struct FrameSize {
    i16 width, height;
};
// By frame number: 0 to 3 are the corners top left, top right, bottom left and bottom right; 4 and
// 5 the left and right edges; 6 and 7 the top and bottom edges; 8 the background tile.
FrameSize gTextBoxFrameSizes[9];
u8 gTextBoxFramesMeasured = 0;

// One record covers the full 640 by 480 screen, so a click outside the box closes it too.
HotspotRecord TextBoxHotspots[] = {
    {HS_ENABLED, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, CloseTextBox, CloseTextBox, nullptr},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The sizes are read at the first drawing and kept for good, so gTextBoxShapes must be loaded
// before any box is drawn.
void MeasureTextBoxFrames() {
    if (gTextBoxFramesMeasured) return;
    for (int i = 0; i < 9; ++i) {
        u16 w = 0, h = 0;
        GetShapeFrameSize(i, &gTextBoxShapes, &w, &h);
        gTextBoxFrameSizes[i] = {static_cast<i16>(w), static_cast<i16>(h)};
    }
    gTextBoxFramesMeasured = 1;
}

// The rectangle bounds the drawing, and x and y count from its top left corner.
void DrawTextBoxFrame(i32 frame, i32 x1, i32 y1, i32 x2, i32 y2, i32 x, i32 y) {
    DrawBuffer target = {&gMainBitmap, x1, y1, x2, y2};
    DrawShape(&target, &gTextBoxShapes, frame, x, y);
}

}  // namespace

void OpenTextBox(const char* text, i16 x1, i16 y1, i16 x2, i16 y2) {
    // Grows the rectangle by 10 pixels a side but keeps it on the screen: an x1 of 5 gives 0, an
    // x2 of 635 gives 639. DrawTextBox insets the text by 10 again, so near a border it starts
    // further in than the caller asked.
    gTextBoxLeft = static_cast<i16>(std::max(0, x1 - 10));
    gTextBoxTop = static_cast<i16>(std::max(0, y1 - 10));
    gTextBoxRight = static_cast<i16>(std::min(639, x2 + 10));
    gTextBoxBottom = static_cast<i16>(std::min(479, y2 + 10));
    // Clearing first ends the text in NUL even when strncpy fills its whole count. It also means
    // text must not point into gTextBoxText itself. A null text opens an empty box.
    std::memset(gTextBoxText, 0, sizeof gTextBoxText);
    if (text) std::strncpy(gTextBoxText, text, kTextBoxTextSize - 1);
    // Has to be saved before the mode change, and CloseTextBox puts it back.
    gOverlaySavedPrevMode = gPrevGameMode;
    SetGameMode(MODE_TEXT_BOX, true);
    SetHotspotTable(TextBoxHotspots);
}

void DrawBoxFrames(i32 left, i32 top, i32 right, i32 bottom) {
    MeasureTextBoxFrames();
    const FrameSize* f = gTextBoxFrameSizes;
    // Distances to the inclusive far edges, hence the <= in the tiling loops. Their step is at
    // least 1, so they still end if the background frame measures zero.
    const i32 w = right - left, h = bottom - top;
    // The background tiles the whole box, however large it is.
    for (i32 y = 0; y <= h; y += std::max<i32>(1, f[8].height))
        for (i32 x = 0; x <= w; x += std::max<i32>(1, f[8].width))
            DrawTextBoxFrame(8, left, top, right, bottom, x, y);
    // Corners go over the background. The right and bottom ones are set back from the far edge by
    // their own measured size.
    DrawTextBoxFrame(0, left, top, right, bottom, 0, 0);
    DrawTextBoxFrame(1, left, top, right, bottom, w - f[1].width, 0);
    DrawTextBoxFrame(2, left, top, right, bottom, 0, h - f[2].height);
    DrawTextBoxFrame(3, left, top, right, bottom, w - f[3].width, h - f[3].height);
    // Edge targets stop short of the corner frames, so an edge cannot paint over a corner. An edge
    // is drawn once and not tiled, so its frame has to be as long as the gap it fills.
    DrawTextBoxFrame(6, left + f[0].width, top, right - f[1].width, bottom, 0, 0);
    DrawTextBoxFrame(7, left + f[2].width, bottom - f[7].height, right - f[3].width, bottom, 0, 0);
    DrawTextBoxFrame(4, left, top + f[0].height, right, bottom - f[2].height, 0, 0);
    DrawTextBoxFrame(5, right - f[5].width, top + f[1].height, right, bottom - f[3].height, 0, 0);
}

void DrawTextBox() {
    const i32 left = gTextBoxLeft, top = gTextBoxTop, right = gTextBoxRight, bottom = gTextBoxBottom;
    DrawBoxFrames(left, top, right, bottom);
    if (gTextBoxText[0]) {
        DrawBuffer box = {&gMainBitmap, left + 10, top + 10, right - 10, bottom - 10};
        SetTextColor(232);
        DrawWrappedText(0, gGlyphColors, gTextBoxText, &box, false);
        // The text colour is shared state, so the default is put back for whoever draws next.
        SetTextColor(kDefaultTextColor);
    }
}

void CloseTextBox() {
    // Outside mode 32 there is no box to close, and restoring would throw the current screen out
    // of its mode.
    if (gGameMode != MODE_TEXT_BOX) return;
    RestorePrevGameMode();
    // Only after RestorePrevGameMode, which still needs the mode that opening the box left in
    // gPrevGameMode.
    gPrevGameMode = gOverlaySavedPrevMode;
    gNeedRedraw = 1;
    InvalidateScreen(true);
    // A spoken briefing stops with its box.
    if (gMusicHeld) StopMusic();
}

// Entry fields -----------------------------------------------------------------------------

char gEditText[256];
i16 gEditLength = 0;
// Index into gEditText from 0 to gEditLength. It stands on a character, or behind the last one
// when equal to the length.
i16 gEditCursor = 0;
// Limits text fields only; a number field is bounded by gEditMax.
i16 gEditMaxLen = 255;
i32 gEditMax = 0;
i32 gEditMin = 0;
// Neither field function resets this, so the choice made with Insert carries over to the next
// field.
u8 gEditInsert = 1;
u8 gEditNumeric = 0;
u8 gEditFilter = 0;
u8 gEditRunning = 0;
u8 gEditCancelled = 1;
// Set together with gEditClickMessage, but ReplayDeferredClick clears only the message; this flag
// stays 1 until another field opens.
u8 gEditClickPending = 0;
u32 gEditClickMessage = 0;
i16 gEditClickX = 0, gEditClickY = 0;

namespace {

// One less than the size of gEditText, which leaves the last byte for the NUL.
constexpr i16 kEditCapacity = 255;
EditRedrawProc gEditRedraw = nullptr;
// Text fields call ReceiveMessages in their idle step; number fields leave incoming messages
// waiting.
bool gEditReceives = false;

// The text's decimal value, saturated far above any maximum.
int64_t EditValue() {
    // Stops at the first character that is not a digit, so an empty text gives 0. The cap of 2 to
    // the 40th lies above any i32 and keeps a long run of digits from overflowing.
    int64_t v = 0;
    for (const char* p = gEditText; *p >= '0' && *p <= '9'; ++p)
        v = std::min<int64_t>(v * 10 + (*p - '0'), 1LL << 40);
    return v;
}

// Sets text and length but not the cursor, which callers must place themselves. The text must not
// point into gEditText, as that is cleared before the copy.
void SetEditText(const char* text) {
    std::memset(gEditText, 0, sizeof gEditText);
    if (text) std::strncpy(gEditText, text, kEditCapacity);
    gEditLength = static_cast<i16>(std::strlen(gEditText));
}

// Runs after edits: with a maximum of 50, inserting 7 before the 5 makes 75, which becomes 50 with
// the cursor behind it. The minimum is not applied here, because a number passes through smaller
// values while being typed: 25 starts as 2.
void ClampEditNumber() {
    if (!gEditNumeric || EditValue() <= gEditMax) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", gEditMax);
    SetEditText(text);
    gEditCursor = gEditLength;
}

// Needs at below gEditLength. The move takes the NUL along: removing index 1 of "abcd" shifts the
// 3 bytes c, d and NUL.
void RemoveEditChar(i16 at) {
    std::memmove(gEditText + at, gEditText + at + 1, static_cast<size_t>(gEditLength - at));
    --gEditLength;
    gEditText[gEditLength] = '\0';
}

// In a text field, inserting needs room in the length, while overwriting needs only a cursor below
// the maximum, so a full text can still be changed. The character is unsigned because the ctype
// functions do not accept negative values.
bool TakesChar(u8 c) {
    if (gEditNumeric) return std::isdigit(c) && gEditLength < kEditCapacity;
    const bool kind =
        gEditFilter ? (std::isalnum(c) || c == '_') : (std::isalnum(c) || std::ispunct(c) || c == ' ');
    if (!kind || gEditCursor >= gEditMaxLen) return false;
    return !gEditInsert || gEditLength < gEditMaxLen;
}

void TypeChar(u8 c) {
    if (!TakesChar(c)) return;
    if (gEditInsert) {
        // Opens a gap at the cursor: X typed at index 1 of "abc" gives "aXbc". The NUL is not
        // moved but written again below for the new length.
        std::memmove(gEditText + gEditCursor + 1, gEditText + gEditCursor,
                     static_cast<size_t>(gEditLength - gEditCursor));
        ++gEditLength;
    } else if (gEditCursor >= gEditLength) {
        gEditLength = static_cast<i16>(gEditCursor + 1);
    }
    gEditText[gEditCursor] = static_cast<char>(c);
    gEditText[gEditLength] = '\0';
    ++gEditCursor;
    ClampEditNumber();
}

void EditKey(u32 key) {
    switch (key) {
    // Removes the character the cursor stands on, or the last one when it is behind the text, then
    // steps left. "123" with the cursor on 3 becomes "12" with the cursor on 2.
    case platform::VK_BACK:
        if (gEditLength == 0) return;
        RemoveEditChar(gEditCursor >= gEditLength ? static_cast<i16>(gEditLength - 1) : gEditCursor);
        if (gEditCursor > 0) --gEditCursor;
        if (gEditCursor > gEditLength) gEditCursor = gEditLength;
        ClampEditNumber();
        return;
    case platform::VK_DELETE:
        if (gEditLength == 0 || gEditCursor >= gEditLength - 1) return;
        RemoveEditChar(gEditCursor);
        ClampEditNumber();
        return;
    case platform::VK_RETURN: gEditRunning = 0; return;
    // The typed text stays in gEditText, and EditNumberField still returns its value, so callers
    // must look at gEditCancelled to discard it.
    case platform::VK_ESCAPE:
        gEditCancelled = 1;
        gEditRunning = 0;
        return;
    case platform::VK_END: gEditCursor = static_cast<i16>(gEditLength > 0 ? gEditLength - 1 : 0); return;
    case platform::VK_HOME: gEditCursor = 0; return;
    case platform::VK_INSERT: gEditInsert = gEditInsert ? 0 : 1; return;
    default: return;
    }
}

void EditIdle() {
    if (gEditReceives) ReceiveMessages();
    IdleStep();
}

// Runs the field in mode 28 until Enter, Escape, a release or a mode change ends it; the
// mode is given back only when the field still holds it.
void RunEditField() {
    gOverlaySavedPrevMode = gPrevGameMode;
    SetGameMode(MODE_ENTRY_FIELD, false);
    gEditRunning = 1;
    u32 quit = 0;
    while (gEditRunning && gGameMode == MODE_ENTRY_FIELD) {
        const LoopStep step = LocalLoopStep(&quit, EditIdle);
        if (step == LoopStep::Quit) break;
        // Redraws after any dispatched message, including the one that ended the field. The loop
        // does not draw the field before a first message arrives.
        if (step == LoopStep::Dispatched && gEditRedraw) gEditRedraw(gEditText);
    }
    gEditRunning = 0;
    if (gGameMode == MODE_ENTRY_FIELD) {
        RestorePrevGameMode();
        gPrevGameMode = gOverlaySavedPrevMode;
    }
}

void ClearEditClick() {
    gEditClickMessage = 0;
    gEditClickPending = 0;
}

}  // namespace

i32 EditNumberField(i32 value, i32 min, i32 max, EditRedrawProc redraw) {
    // The field's state is global, so a second field opened from a handler would overwrite the
    // first; the value comes back unchanged instead.
    if (gGameMode == MODE_ENTRY_FIELD) return value;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetEditText(text);
    // Starts on the last digit, not behind it as a text field does.
    gEditCursor = static_cast<i16>(gEditLength > 0 ? gEditLength - 1 : 0);
    gEditNumeric = 1;
    gEditFilter = 0;
    gEditMax = max;
    gEditMin = min;
    gEditRedraw = redraw;
    gEditReceives = false;
    // A number field starts as not cancelled too, so that callers read its own Escape.
    gEditCancelled = 0;
    ClearEditClick();
    RunEditField();
    gEditNumeric = 0;
    const int64_t typed = EditValue();
    // The minimum is applied only now, when typing is over.
    return static_cast<i32>(std::max<int64_t>(typed, min));
}

bool EditTextField(i16 maxLen, u8 filterMode, const char* initial, EditRedrawProc redraw) {
    if (!redraw || gGameMode == MODE_ENTRY_FIELD) return false;
    gEditMaxLen = static_cast<i16>(std::clamp<i32>(maxLen, 0, kEditCapacity));
    gEditFilter = filterMode;
    gEditNumeric = 0;
    SetEditText(initial);
    // An initial text longer than maxLen is not cut to it; SetEditText keeps up to 255 characters.
    gEditCursor = gEditLength;
    gEditRedraw = redraw;
    gEditReceives = true;
    gEditCancelled = 0;
    ClearEditClick();
    RunEditField();
    // True also after Escape or a quit: it says that the field was opened, not that the text was
    // accepted.
    return true;
}

int32_t TextFieldWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    switch (msg) {
    case platform::WM_KEYDOWN: EditKey(wParam); return 0;
    // Backspace, Enter and Escape arrive here as control characters as well; TakesChar refuses
    // those, so they act only through EditKey.
    case platform::WM_CHAR: TypeChar(static_cast<u8>(wParam)); return 0;
    case platform::WM_MOUSEMOVE:
        gMouseX = platform::MouseX(lParam);
        gMouseY = platform::MouseY(lParam);
        return 0;
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONUP:
        TakeButtonRelease(msg);
        // A release ends the field without setting gEditCancelled, so clicking elsewhere keeps the
        // text. The click is stored, not acted on, because the hotspots below belong to the mode
        // that has yet to be given back.
        gEditClickPending = 1;
        gEditClickMessage = msg;
        // The position comes from the last mouse move, not from this message.
        gEditClickX = static_cast<i16>(gMouseX);
        gEditClickY = static_cast<i16>(gMouseY);
        gEditRunning = 0;
        return 0;
    case platform::WM_CREATE: return 0;
    case platform::WM_DESTROY: platform::PostQuitMessage(0); return 0;
    default: return platform::DefWindowProc(msg, wParam, lParam);
    }
}

bool ReplayDeferredClick() {
    if (gEditClickMessage == 0) return true;
    const u32 msg = gEditClickMessage;
    // Cleared before the call, since a hotspot handler may open another field or come back here,
    // and the same click must not be handed out twice.
    gEditClickMessage = 0;
    return scanbuttons(msg, gEditClickX, gEditClickY);
}

// Question and message boxes ---------------------------------------------------------------

char gQuestionText[kQuestionTextSize];
u8 gQuestionAsk = 0;
u8 gQuestionAnswer = 1;
u8 gQuestionRunning = 0;
i32 gQuestionSavedPrev = MODE_NONE;

// The buttons must stay at index 0 and 1: EnterQuestionMode and QuestionButtonBackground address
// them by those numbers.
HotspotRecord QuestionHotspots[] = {
    {HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW, 418, 111, 442, 135, 63, -1, 0, QuestionButtonBackground, nullptr,
     QuestionYes, QuestionYes, nullptr},
    {HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW, 456, 111, 480, 135, 228, -1, 0, QuestionButtonBackground, nullptr,
     QuestionNo, QuestionNo, nullptr},
    {HS_ENABLED, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, QuestionBackgroundClick,
     QuestionBackgroundClick, nullptr},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

constexpr i16 kQuestionX = 137, kQuestionY = 58;

void QuestionIdle() {
    ReceiveMessages();
    IdleStep();
}

}  // namespace

u8 AskYesNo(const char* text, u8 ask) {
    if (!text || !*text) return 1;
    // Answer style and text are set before the mode change, because EnterQuestionMode and
    // DrawQuestionBox read them.
    gQuestionAsk = ask;
    std::memset(gQuestionText, 0, sizeof gQuestionText);
    std::strncpy(gQuestionText, text, kQuestionTextSize - 1);
    gQuestionRunning = 1;
    // The screen under the box keeps its own previous mode across the question.
    gQuestionSavedPrev = gPrevGameMode;
    SetGameMode(MODE_QUESTION, true);
    u32 quit = 0;
    bool quitted = false;
    while (gQuestionRunning && gGameMode == MODE_QUESTION)
        if (LocalLoopStep(&quit, QuestionIdle) == LoopStep::Quit) {
            quitted = true;
            break;
        }
    gQuestionRunning = 0;
    if (gGameMode == MODE_QUESTION) {
        RestorePrevGameMode();
        gPrevGameMode = gQuestionSavedPrev;
    }
    // A quit counts as No, whatever had been chosen. If something else changes the mode, the
    // answer stands as it was, 1 unless No was pressed.
    return quitted ? 0 : gQuestionAnswer;
}

void EnterQuestionMode() {
    SetHotspotTable(QuestionHotspots);
    // Buttons are addressed by index alone, so the question's table has to be in place first.
    // Without ask both are switched off, leaving just the background record to react.
    for (i32 i = 0; i < 2; ++i) {
        SetButtonEnabled(i, gQuestionAsk != 0);
        SetButtonVisible(i, gQuestionAsk != 0);
    }
    gQuestionAnswer = 1;
}

bool DrawQuestionBox() {
    // Text and buttons lie over this picture, so nothing more is drawn if it fails.
    if (!DrawShape(&gScreenBuffer, &gLoadSaveShapes, 2, kQuestionX, kQuestionY)) return false;
    // The text is passed through "%s", so percent signs in it are printed and not read as formats.
    if (gQuestionAsk)
        DrawTextAt(167, 85, &gScreenBuffer, "%s", gQuestionText);
    else
        DrawTextCentered(kQuestionX, kQuestionY, 506, 156, &gScreenBuffer, "%s", gQuestionText);
    DrawButtons(QuestionHotspots);
    return true;
}

void QuestionYes() {
    gQuestionAnswer = 1;
    gQuestionRunning = 0;
}

void QuestionNo() {
    gQuestionAnswer = 0;
    gQuestionRunning = 0;
}

void QuestionBackgroundClick() {
    // With buttons showing, a click beside them must not answer the question, so the box stays
    // open.
    if (!gQuestionAsk) gQuestionRunning = 0;
}

void QuestionButtonBackground(i16 index) {
    if (index < 0 || index > 1) return;
    const HotspotRecord& r = QuestionHotspots[index];
    DrawBuffer around;
    SetScreenRect(&around, static_cast<i16>(r.x1 - 2), static_cast<i16>(r.y1 - 2), static_cast<i16>(r.x2 + 6),
                  r.y2);
    // Repaints just the part of the box picture around a button. For button 0 the area starts at
    // (416, 109), so the picture goes to (-279, -51) within it and lines up with the box already
    // on screen.
    DrawShape(&around, &gLoadSaveShapes, 2, kQuestionX - around.x1, kQuestionY - around.y1);
}

// Does not wait: the box is still open on return and closes with a later click. A text without
// extent opens nothing. A 200 by 40 text gets (220, 220) to (420, 260), which OpenTextBox grows by
// 10 a side.
void ShowMessageBox(const char* text) {
    u16 w = 0, h = 0;
    GetTextExtent(text, &w, &h);
    if (w == 0 || h == 0) return;
    OpenTextBox(text, static_cast<i16>(320 - w / 2), static_cast<i16>(240 - h / 2),
                static_cast<i16>(320 + w / 2), static_cast<i16>(240 + h / 2));
    DrawTextBox();
}

// List scroll bars -------------------------------------------------------------------------

i16 gScrollStep = 0;
i16 gScrollPositions = 0;

namespace {

bool ValidThumb(i16 thumb) { return gHotspotTable && thumb >= 0 && thumb < gHotspotCount; }

// Rows are inclusive: a top of 100 gives 100 to 123.
void MoveThumb(i16 thumb, i32 top) {
    HotspotRecord& r = gHotspotTable[thumb];
    r.y1 = static_cast<i16>(top);
    r.y2 = static_cast<i16>(top + kScrollThumbHeight - 1);
}

}  // namespace

void ScrollBarMetrics(i16* step, i16* positions, i16 count, i16 visible, i16 trackTop, i16 trackBottom,
                      u8 stepSize) {
    // Positions are the steps the list can scroll, rounded down; 0 when everything fits or
    // stepSize is 0. With 30 entries, 10 visible, stepSize 1 and a track from 100 to 324 there are
    // 20 positions. The thumb can travel 324 - 100 - 24 = 200 pixels, so the step is 1000, or 10
    // pixels.
    const i32 p = stepSize == 0 ? 0 : std::max(0, (count - visible) / stepSize);
    // A long track over few positions would not fit the word: the step saturates.
    const i32 s = p >= 1 ? std::clamp((trackBottom - trackTop - kScrollThumbHeight) * 100 / p, 0, 0x7FFF) : 0;
    if (positions) *positions = static_cast<i16>(std::min(p, 0x7FFF));
    if (step) *step = static_cast<i16>(s);
}

i16 ScrollBarTopFromThumb(i16* step, i16* positions, i16 thumb, i16 count, i16 visible, i16 trackTop,
                          i16 trackBottom, u8 stepSize) {
    i16 s = 0, p = 0;
    ScrollBarMetrics(&s, &p, count, visible, trackTop, trackBottom, stepSize);
    // Both results are written before the thumb is checked, so callers get them even when 0 is
    // returned for an invalid thumb.
    if (step) *step = s;
    if (positions) *positions = p;
    if (!ValidThumb(thumb) || p == 0) return 0;
    const i32 y = gHotspotTable[thumb].y1;
    for (i32 i = 0; i <= p; ++i) {
        // A position owns half a step on either side of its exact place. With step 1000 and the
        // track at 100, position 3 covers 125 to 135, so a thumb at 130 gives 3 times stepSize.
        // Where bands touch, the lower position wins: 125 gives 2.
        const i32 lo = std::max<i32>((s * i - s / 2) / 100 + trackTop, trackTop);
        const i32 hi = std::min<i32>((s * i + s / 2) / 100 + trackTop, trackBottom);
        if (y >= lo && y <= hi) return static_cast<i16>(i * stepSize);
    }
    return 0;
}

i16 ScrollBarTrackClick(i16* step, i16* positions, i16 count, i16 visible, i16 trackTop, i16 trackBottom,
                        i16 /*spare*/, i16 thumb, u8 stepSize) {
    if (!ValidThumb(thumb)) return 0;
    HotspotRecord& r = gHotspotTable[thumb];
    // Has to come before the move: the record still holds the old place, which is where the
    // background must be repainted.
    if (r.preDraw) r.preDraw(thumb);
    // The thumb's top goes to the mouse row. Only the lower end is limited, so the click must
    // already lie at or below trackTop.
    MoveThumb(thumb, std::min<i32>(gMouseY, trackBottom - kScrollThumbHeight));
    RedrawButton(thumb);
    return ScrollBarTopFromThumb(step, positions, thumb, count, visible, trackTop, trackBottom, stepSize);
}

void ScrollBarDragThumb(i16* top, i16* step, i16* positions, i16 count, i16 visible, i16 trackTop,
                        i16 trackBottom, i16 thumb, u8 stepSize) {
    // Acts only while the left button is held with this thumb as the active button, so it does
    // nothing outside a drag.
    if (!ValidThumb(thumb) || !gLeftButtonDown || gActiveButton != thumb) return;
    // The inner max keeps the upper limit from falling below trackTop on a track shorter than the
    // thumb, since std::clamp needs ordered limits.
    MoveThumb(thumb,
              std::clamp<i32>(gMouseY, trackTop, std::max<i32>(trackTop, trackBottom - kScrollThumbHeight)));
    const i16 t =
        ScrollBarTopFromThumb(step, positions, thumb, count, visible, trackTop, trackBottom, stepSize);
    if (top) *top = t;
    RedrawButton(thumb);
    gNeedRedraw = 1;
}

void ScrollBarSetThumb(i16* step, i16* positions, i16 count, i16 visible, i16 trackTop, i16 trackBottom,
                       i16 thumb, i16 top, i16 total) {
    if (!ValidThumb(thumb)) return;
    i16 s = 0;
    ScrollBarMetrics(&s, positions, count, visible, trackTop, trackBottom, 1);
    if (step) *step = s;
    // The inverse of ScrollBarTopFromThumb for a stepSize of 1: step 1000 and top 3 give 130. The
    // last page goes to the track's end directly, because the rounded step can fall short: 200
    // pixels over 7 positions make a step of 2857, and 7 of those reach only 199.
    i32 y;
    if (top < 1)
        y = trackTop;
    else if (top + visible < total)
        y = s * top / 100 + trackTop;
    else
        y = trackBottom - kScrollThumbHeight;
    MoveThumb(thumb, y);
    RedrawButton(thumb);
    gNeedRedraw = 1;
}

namespace {

// A box over the full-screen display: the system page and cursor come up for it.
int ShowDebugBox(unsigned buttons, bool hideAlways) {
    // The flip and the cursor come before the box, which blocks until answered and could otherwise
    // not be seen or used.
    FlipToGDI();
    const bool wasHidden = ShowSystemCursor();
    const int answer = platform::ShowMessageBox(gDebugText, "Debug Message", buttons);
    // DebugMessage hides the cursor afterwards in any case, DebugMessageBox only if it was hidden
    // before.
    if (hideAlways || wasHidden) HideSystemCursor();
    return answer;
}

}  // namespace

bool DebugMessage(const char* format, ...) {
    if (!format) return false;
    va_list args;
    va_start(args, format);
    // Longer text is cut to the size of gDebugText, which both message functions share and
    // overwrite.
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    ShowDebugBox(platform::MB_OK, true);
    return false;
}

i16 DebugMessageBox(const char* format, ...) {
    // Without a format no box appears, and the result is the same as for No.
    if (!format) return platform::IDNO;
    va_list args;
    va_start(args, format);
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    return static_cast<i16>(ShowDebugBox(platform::MB_YESNO, false));
}
