// The one main window and its message queue: peek, get, translate, dispatch to the window
// procedure, send, post, quit; timers that fire only through dispatch; accelerators;
// activation and focus; the pointer and the system cursor. Main thread only, except
// PostMessage, which any thread may call.
//
// Order in which messages come out of the queue: posted messages (PostMessage and the
// characters of TranslateMessage), then input (keys, mouse, activation), then WM_QUIT, then
// WM_PAINT, then WM_TIMER: paint and timers only when nothing else waits. A mouse move
// replaces a mouse move still waiting at the end of the input queue.
#pragma once
#include <cstdint>

#include "platform/Keys.h"

namespace platform {

// Message numbers, with their well-known values.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_GETTEXT = 0x000D;
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;
constexpr uint32_t WM_PALETTECHANGED = 0x0311;
constexpr uint32_t WM_USER = 0x0400;

// wParam of mouse messages: buttons and modifier keys held.
constexpr uint32_t MK_LBUTTON = 0x01;
constexpr uint32_t MK_RBUTTON = 0x02;
constexpr uint32_t MK_SHIFT = 0x04;
constexpr uint32_t MK_CONTROL = 0x08;
constexpr uint32_t MK_MBUTTON = 0x10;

// lParam of key messages: bits 0-15 repeat count (1), bit 29 Alt held, bit 30 the key was
// already down (an auto-repeat), bit 31 the key is being released.
constexpr int32_t kKeyAltHeld = 1 << 29;
constexpr int32_t kKeyWasDown = 1 << 30;
constexpr int32_t kKeyReleased = static_cast<int32_t>(0x80000000u);

// Modifier keys held when a key message was made (Message::modifiers).
constexpr uint8_t kModShift = 0x01;
constexpr uint8_t kModCtrl = 0x02;
constexpr uint8_t kModAlt = 0x04;

// Mouse lParam: x in the low word, y in the high word, 640 x 480 logical pixels.
constexpr int32_t MakeMouseParam(int x, int y) {
    return static_cast<int32_t>((static_cast<uint32_t>(y & 0xffff) << 16) | (x & 0xffff));
}
constexpr int MouseX(int32_t lParam) { return static_cast<int16_t>(lParam & 0xffff); }
constexpr int MouseY(int32_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xffff); }

using WindowProc = int32_t (*)(uint32_t message, uint32_t wParam, int32_t lParam);
using TimerProc = void (*)(uint32_t timerId, uint32_t time);

struct Message {
    uint32_t message = WM_NULL;
    uint32_t wParam = 0;
    int32_t lParam = 0;
    uint32_t time = 0;        // Milliseconds() when it was queued
    uint8_t modifiers = 0;    // key messages: kModShift | kModCtrl | kModAlt held
    char character = 0;       // key-down: the ASCII character the key types, 0 none
    TimerProc timerProc = nullptr;  // WM_TIMER of a callback timer
};

// The window. Headless: no window, but the procedure, activation and queue work the same.
bool CreateMainWindow(const char* title, WindowProc proc);
// Shows the window; the first show activates the program: WM_ACTIVATEAPP (1) is sent
// to the procedure before this returns, and WM_PAINT becomes due.
void ShowMainWindow();
// Sends WM_DESTROY to the procedure before the window goes; later calls do nothing.
void DestroyMainWindow();
bool MainWindowExists();
void SetWindowProc(WindowProc proc);

// Queue. Peek and Get also gather the backend's events. On the headless backend an empty
// peek counts as one idle frame: the virtual clock moves on by up to 16 ms, no further than
// the next timer, and GetMessage on an empty queue waits on the virtual clock for the next
// timer (with no timer set it logs and answers WM_QUIT, since nothing could ever arrive).
bool PeekMessage(Message* out, bool remove);
// False when the message is WM_QUIT (out->wParam holds the quit code).
bool GetMessage(Message* out);
// Blocks until a message waits (headless: as GetMessage, without taking it).
void WaitMessage();
// Waits until input or a posted message waits, a timer is due, or ms have passed, so that
// an idle loop does not spin. Headless: returns at once (an empty peek already let one
// idle frame pass on the virtual clock).
void WaitForInput(uint32_t ms);
// Headless only: called on the main thread whenever a peek or a wait finds nothing waiting,
// before the idle frame passes; what it injects is taken at once. A script driver feeds the
// program through it. Null removes it.
using IdleHook = void (*)();
void SetHeadlessIdleHook(IdleHook hook);
// A key-down that types a character posts WM_CHAR (WM_SYSCHAR with Alt) ahead of any
// waiting input. True when a character was posted.
bool TranslateMessage(const Message* msg);
// WM_TIMER of a callback timer calls its procedure (when the timer still exists); every
// other message goes to the window procedure. Returns the procedure's result.
int32_t DispatchMessage(const Message* msg);
// Calls the window procedure at once.
int32_t SendMessage(uint32_t message, uint32_t wParam, int32_t lParam);
// Queues a message; false when the queue is full (10000 waiting).
bool PostMessage(uint32_t message, uint32_t wParam, int32_t lParam);
// WM_QUIT with code comes out once nothing posted or input waits.
void PostQuitMessage(int32_t code);
// Default handling: WM_CLOSE destroys the window, WM_PAINT validates it, Alt+F4 closes.
int32_t DefWindowProc(uint32_t message, uint32_t wParam, int32_t lParam);
// WM_PAINT stays due from InvalidateWindow until ValidateWindow (or DefWindowProc of it).
void InvalidateWindow();
void ValidateWindow();
// Drops every waiting message, the quit request and the paint request (for tests).
void ClearMessageQueue();

// Window timer id: WM_TIMER with wParam id to the window procedure every ms (at least 1).
// Setting an id again restarts it. False without a window.
bool SetWindowTimer(uint32_t id, uint32_t ms);
bool KillWindowTimer(uint32_t id);
// Timer without a window: returns its id (0 on failure); dispatching its WM_TIMER calls proc.
uint32_t SetCallbackTimer(uint32_t ms, TimerProc proc);
bool KillCallbackTimer(uint32_t id);

// Accelerators: a virtual-key entry matches WM_KEYDOWN or WM_SYSKEYDOWN (auto-repeats
// included) of its key when Shift, Ctrl and Alt held are exactly those of its flags.
constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FNOINVERT = 0x02;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;
struct Accelerator {
    uint8_t flags;
    uint16_t key;
    uint16_t command;
};
// On a match sends WM_COMMAND with wParam = command | (1 << 16) and returns true.
// Entries without FVIRTKEY match WM_CHAR of their character code instead.
bool TranslateAccelerator(const Accelerator* table, int count, const Message* msg);

// Activation and focus as the backend last reported them (headless: active and focused
// once shown).
bool IsAppActive();
bool HasFocus();

// The pointer, in logical pixels. WarpPointer moves it and queues the WM_MOUSEMOVE.
void GetPointerPosition(int* x, int* y);
void WarpPointer(int x, int y);
// The system cursor's display counter, as ShowCursor keeps it: true adds one, false takes
// one away; the cursor shows while the counter is 0 or more. Returns the new counter.
int ShowCursor(bool show);

// Input as the backend would deliver it (tests, and the headless backend's only input).
// Coordinates are clamped to 640 x 480; modifiers are kModShift | kModCtrl | kModAlt.
void InjectKeyDown(uint32_t vk, uint8_t modifiers, char character = 0, bool repeat = false);
void InjectKeyUp(uint32_t vk, uint8_t modifiers);
void InjectChar(char character);
void InjectMouseMove(int x, int y);
// message: WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTON*.
void InjectMouseButton(uint32_t message, int x, int y);
// Queues WM_ACTIVATEAPP and sets the focus (the window was switched to or away from).
void InjectActivation(bool active);
// The user closes the window: queues WM_CLOSE.
void InjectCloseRequest();

}  // namespace platform
