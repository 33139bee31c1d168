/*
 * Imitates the Win32 window, message queue, timers and pointer for one main window, over SDL or
 * headless. Inject calls and internal::PostInput fill gInput, PostMessage fills gPosted, and
 * TakeNext picks from them, then from the quit flag, the paint flag and the timers. PeekMessage
 * and GetMessage first pump and present through Gather, and the program hands what they return to
 * TranslateMessage and DispatchMessage, which reaches the window procedure. Under virtual time
 * nothing really waits: an idle peek or a blocked read moves the clock forward itself. The mutex
 * covers the two queues and not the timers or flags.
 */
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Internal.h"
#include "platform/Threads.h"

namespace platform {

namespace {

// Shared by both queues together: Enqueue and PostInput compare the sum of their sizes with it.
constexpr size_t kQueueCapacity = 10000;
constexpr uint32_t kIdleFrameMs = 16;          // one display frame of a headless idle peek
constexpr uint32_t kFirstCallbackTimer = 0x8000;

struct Timer {
    uint32_t id;
    // Part of a timer's identity: a window timer and a callback timer with the same id are
    // separate entries.
    bool window;  // window timer (procedure gets WM_TIMER) or callback timer
    uint32_t period;
    uint32_t due;
    TimerProc proc;
};

std::mutex gQueueMutex;  // guards gPosted and gInput (PostMessage may come from any thread)
std::deque<Message> gPosted;
std::deque<Message> gInput;
// Quit and paint are flags rather than queued messages, so repeated requests merge and both come
// after posted messages and input.
bool gQuitPending = false;
int32_t gQuitCode = 0;
bool gPaintDue = false;
std::vector<Timer> gTimers;
uint32_t gNextCallbackTimer = kFirstCallbackTimer;

WindowProc gProc = nullptr;
IdleHook gIdleHook = nullptr;
// Set while the hook runs, so a hook that reads messages itself does not call itself again.
bool gInIdleHook = false;
bool gWindow = false;
bool gShown = false;
bool gDestroying = false;
bool gActive = false;
bool gFocus = false;
int gPointerX = 0, gPointerY = 0;
uint32_t gButtons = 0;  // MK_ flags held
// The cursor shows while this is 0 or more, so hides and shows must balance.
int gCursorCounter = 0;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Time until t from now, treating the u32 clock as wrapping.
bool IsDue(uint32_t due, uint32_t now) { return static_cast<int32_t>(now - due) >= 0; }

// The pointer goes into gTimers, so it must not be kept across a call that adds or removes timers.
Timer* FindTimer(uint32_t id, bool window) {
    for (auto& t : gTimers)
        if (t.id == id && t.window == window) return &t;
    return nullptr;
}

// The earliest due timer, or null.
Timer* DueTimer(uint32_t now) {
    Timer* best = nullptr;
    for (auto& t : gTimers)
        if (IsDue(t.due, now) && (!best || static_cast<int32_t>(t.due - best->due) < 0)) best = &t;
    return best;
}

// Returns false and leaves *due unset when no timer runs, so callers must test the result before
// reading it.
bool EarliestTimer(uint32_t* due) {
    bool any = false;
    for (auto& t : gTimers)
        if (!any || static_cast<int32_t>(t.due - *due) < 0) {
            *due = t.due;
            any = true;
        }
    return any;
}

// Takes (or looks at) the next message in priority order; false when nothing waits.
bool TakeNext(Message* out, bool remove) {
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        // Posted messages go before input, whatever their times. The lock is released before the
        // flags and timers are looked at.
        for (auto* q : {&gPosted, &gInput}) {
            if (!q->empty()) {
                *out = q->front();
                if (remove) q->pop_front();
                return true;
            }
        }
    }
    if (gQuitPending) {
        *out = Message{};
        out->message = WM_QUIT;
        out->wParam = static_cast<uint32_t>(gQuitCode);
        out->time = Milliseconds();
        // With remove false the quit stays pending, so a peek does not use it up.
        if (remove) gQuitPending = false;
        return true;
    }
    if (gPaintDue && gWindow) {
        *out = Message{};
        out->message = WM_PAINT;
        out->time = Milliseconds();
        return true;  // stays due until validated
    }
    uint32_t now = Milliseconds();
    if (Timer* t = DueTimer(now)) {
        *out = Message{};
        out->message = WM_TIMER;
        out->wParam = t->id;
        out->time = now;
        // A window timer carries no procedure, which makes DispatchMessage send WM_TIMER to the
        // window procedure instead.
        out->timerProc = t->window ? nullptr : t->proc;
        // Counted from now and not from the old due time, so missed ticks are not made up. A 50 ms
        // timer due at 100 but taken at 130 is next due at 180.
        if (remove) t->due = now + t->period;
        return true;
    }
    return false;
}

// SDL events are pumped and the picture is presented on the main thread alone; another thread
// reading messages just looks at what is queued.
void Gather() {
    if (internal::UsingSdl() && IsMainThread()) internal::SdlPumpEvents();
    if (IsMainThread()) internal::PresentIfChanged();
}

// Headless: the queue is empty; the idle hook may feed it before the idle frame passes.
bool FeedFromIdleHook(Message* out, bool remove) {
    // Runs under virtual time on the main thread only. Afterwards the queue is read again, and
    // false means the hook supplied nothing.
    if (!gIdleHook || gInIdleHook || !internal::VirtualTime() || !IsMainThread()) return false;
    gInIdleHook = true;
    gIdleHook();
    gInIdleHook = false;
    return TakeNext(out, remove);
}

bool Enqueue(std::deque<Message>& q, const Message& msg, bool front) {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    if (gPosted.size() + gInput.size() >= kQueueCapacity) return false;
    if (front)
        q.push_front(msg);
    else
        q.push_back(msg);
    return true;
}

uint32_t MouseKeys(uint8_t modifiers) {
    uint32_t w = gButtons;
    if (modifiers & kModShift) w |= MK_SHIFT;
    if (modifiers & kModCtrl) w |= MK_CONTROL;
    return w;
}

}  // namespace

namespace internal {

void PostInput(const Message& msg) {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    // Consecutive moves collapse into the newest one, so a slow reader gets the latest position. A
    // click between two moves keeps them apart, which preserves the order around it.
    if (msg.message == WM_MOUSEMOVE && !gInput.empty() && gInput.back().message == WM_MOUSEMOVE) {
        gInput.back() = msg;
        return;
    }
    if (gPosted.size() + gInput.size() >= kQueueCapacity) return;  // input is dropped, as a full system queue does
    gInput.push_back(msg);
}

// Gives a character to the newest waiting key press, searching backwards past mouse moves alone.
// It returns false if another kind of message comes first, if that key already has a character, or
// if the key was already taken from the queue.
bool AttachCharacter(char character) {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    for (auto it = gInput.rbegin(); it != gInput.rend(); ++it) {
        if (it->message == WM_KEYDOWN || it->message == WM_SYSKEYDOWN) {
            if (it->character != 0) return false;
            it->character = character;
            return true;
        }
        if (it->message != WM_MOUSEMOVE) return false;
    }
    return false;
}

void SetActivation(bool active, bool focus, bool send) {
    // Focus is updated even when the active state is unchanged; the message goes out only on a
    // real change.
    gFocus = focus;
    if (active == gActive) return;
    gActive = active;
    // Either the window procedure runs at once, or the message joins the input queue behind what
    // already waits. In both cases gActive has changed before the program handles it.
    if (send) {
        SendMessage(WM_ACTIVATEAPP, active ? 1u : 0u, 0);
    } else {
        Message m;
        m.message = WM_ACTIVATEAPP;
        m.wParam = active ? 1u : 0u;
        m.time = Milliseconds();
        PostInput(m);
    }
}

void SetPointer(int x, int y) {
    gPointerX = Clamp(x, 0, kScreenWidth - 1);
    gPointerY = Clamp(y, 0, kScreenHeight - 1);
}

void ResetWindowState() {
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        gPosted.clear();
        gInput.clear();
    }
    gQuitPending = false;
    gQuitCode = 0;
    gPaintDue = false;
    gTimers.clear();
    gNextCallbackTimer = kFirstCallbackTimer;
    gProc = nullptr;
    gWindow = gShown = gDestroying = gActive = gFocus = false;
    gPointerX = gPointerY = 0;
    gButtons = 0;
    gCursorCounter = 0;
}

}  // namespace internal

bool CreateMainWindow(const char* title, WindowProc proc) {
    if (!PlatformRunning() || gWindow) return false;
    if (internal::UsingSdl() && !internal::SdlCreateWindow(title ? title : "")) return false;
    // The window and its procedure are in place before WM_CREATE is sent, so the handler can
    // already set window timers.
    gWindow = true;
    gShown = gDestroying = false;
    gProc = proc;
    SendMessage(WM_CREATE, 0, 0);
    return true;
}

void ShowMainWindow() {
    if (!gWindow || gShown) return;
    gShown = true;
    if (internal::UsingSdl()) internal::SdlShowWindow();
    // The first paint is marked due before activation is sent, but it is delivered later, when the
    // program reads messages.
    gPaintDue = true;
    internal::SetActivation(true, true, true);
}

void DestroyMainWindow() {
    if (!gWindow || gDestroying) return;
    // Guards against a WM_DESTROY handler that destroys the window again. MainWindowExists already
    // answers false during that message.
    gDestroying = true;
    SendMessage(WM_DESTROY, 0, 0);
    if (internal::UsingSdl()) internal::SdlDestroyWindow();
    gWindow = gShown = false;
    gPaintDue = false;
    gFocus = false;
    // Window timers die with their window.
    std::erase_if(gTimers, [](const Timer& t) { return t.window; });
}

bool MainWindowExists() { return gWindow && !gDestroying; }
void SetWindowProc(WindowProc proc) { gProc = proc; }

// Does not wait in real time: it tries the queues, then the idle hook, and otherwise returns
// false. Under virtual time an empty peek on the main thread moves the clock forward and looks
// once more, so a polling loop still makes its timers fire.
bool PeekMessage(Message* out, bool remove) {
    if (!out) return false;
    Gather();
    if (TakeNext(out, remove)) return true;
    if (FeedFromIdleHook(out, remove)) return true;
    // Headless: a poll that finds nothing is the program idling for one frame.
    if (internal::VirtualTime() && IsMainThread()) {
        uint32_t step = kIdleFrameMs;
        uint32_t due;
        if (EarliestTimer(&due)) {
            int32_t until = static_cast<int32_t>(due - Milliseconds());
            // Stops at the next timer so it is not overshot: a timer 5 ms away gives a step of 5,
            // one 40 ms away leaves the step at 16.
            if (until > 0 && static_cast<uint32_t>(until) < step) step = static_cast<uint32_t>(until);
        }
        internal::AdvanceClock(step);
        return TakeNext(out, remove);
    }
    return false;
}

// Repeats the same lookups as PeekMessage until something arrives. With remove false the message
// is reported but stays for the next read.
static bool WaitForNext(Message* out, bool remove) {
    for (;;) {
        Gather();
        if (TakeNext(out, remove)) return true;
        if (FeedFromIdleHook(out, remove)) return true;
        uint32_t due;
        bool timer = EarliestTimer(&due);
        int32_t until = timer ? static_cast<int32_t>(due - Milliseconds()) : 100;
        // At least 1 ms, so each round makes progress even if a timer fell due after TakeNext
        // looked.
        if (until < 1) until = 1;
        if (internal::VirtualTime()) {
            // With no timer, moving the virtual clock could never produce a message, so a quit is
            // made up to end the loop instead of spinning forever.
            if (!timer) {
                std::fprintf(stderr, "GetMessage: the queue is empty and no timer runs; quitting\n");
                *out = Message{};
                out->message = WM_QUIT;
                out->time = Milliseconds();
                return true;
            }
            internal::AdvanceClock(static_cast<uint32_t>(until));
        } else if (internal::UsingSdl()) {
            // Waits in slices of at most 100 ms, or 10 ms without SDL, so the loop comes back to
            // look for messages posted from other threads.
            internal::SdlWaitEvent(static_cast<uint32_t>(std::min(until, 100)));
        } else {
            Sleep(static_cast<uint32_t>(std::min(until, 10)));
        }
    }
}

bool GetMessage(Message* out) {
    Message local;
    if (!out) out = &local;
    WaitForNext(out, true);
    return out->message != WM_QUIT;
}

void WaitMessage() {
    Message m;
    WaitForNext(&m, false);
}

// Waits up to ms without taking a message, and returns at once if a message, quit, paint or due
// timer is ready. With ms 50 and a timer 20 ms away it waits 20. It does nothing under virtual
// time or off the main thread.
void WaitForInput(uint32_t ms) {
    if (internal::VirtualTime() || !IsMainThread()) return;
    Gather();
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        if (!gPosted.empty() || !gInput.empty()) return;
    }
    if (gQuitPending || (gPaintDue && gWindow)) return;
    uint32_t due;
    if (EarliestTimer(&due)) {
        const int32_t until = static_cast<int32_t>(due - Milliseconds());
        if (until <= 0) return;
        if (static_cast<uint32_t>(until) < ms) ms = static_cast<uint32_t>(until);
    }
    if (ms == 0) return;
    if (internal::UsingSdl())
        internal::SdlWaitEvent(ms);
    else
        Sleep(ms);
}

void SetHeadlessIdleHook(IdleHook hook) { gIdleHook = hook; }

bool TranslateMessage(const Message* msg) {
    if (!msg || msg->character == 0) return false;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
    // The character message keeps the key's time, modifiers and lParam. Clearing the copy's
    // character leaves it plain, with the code in wParam.
    Message c = *msg;
    c.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    c.wParam = static_cast<uint8_t>(msg->character);
    c.character = 0;
    // Ahead of waiting input, as a posted message would be.
    return Enqueue(gPosted, c, true);
}

int32_t DispatchMessage(const Message* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->timerProc) {
        // The timer may have been killed between reading and dispatching the message, so its
        // procedure runs only if the same id and procedure are still registered.
        Timer* t = FindTimer(msg->wParam, false);
        if (t && t->proc == msg->timerProc) msg->timerProc(msg->wParam, msg->time);
        return 0;
    }
    return SendMessage(msg->message, msg->wParam, msg->lParam);
}

// Calls the procedure directly on the calling thread and returns its result; nothing is queued.
int32_t SendMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    if (gProc) return gProc(message, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

// Returns false when the queues are full, and the message is then lost.
bool PostMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    Message m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Milliseconds();
    return Enqueue(gPosted, m, false);
}

void PostQuitMessage(int32_t code) {
    // A second call before the quit is read replaces the code; one WM_QUIT is delivered.
    gQuitPending = true;
    gQuitCode = code;
}

int32_t DefWindowProc(uint32_t message, uint32_t wParam, int32_t lParam) {
    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        DestroyMainWindow();
        return 0;
    case WM_PAINT:
        // Without this the paint flag would stay set, and WM_PAINT would return on each read and
        // hold back the timers.
        ValidateWindow();
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 posts WM_CLOSE rather than destroying the window here, so the window procedure
        // gets to see the request first.
        if (wParam == VK_F4 && (lParam & kKeyAltHeld)) PostMessage(WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

void InvalidateWindow() {
    if (gWindow) gPaintDue = true;
}
void ValidateWindow() { gPaintDue = false; }

// Drops waiting messages along with any pending quit and paint, but leaves timers running.
void ClearMessageQueue() {
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        gPosted.clear();
        gInput.clear();
    }
    gQuitPending = false;
    gPaintDue = false;
}

bool SetWindowTimer(uint32_t id, uint32_t ms) {
    if (!gWindow) return false;
    // A period of 0 would make the timer due again the moment it was taken.
    if (ms < 1) ms = 1;
    uint32_t due = Milliseconds() + ms;
    // Setting an existing id restarts that timer with the new period instead of adding a second
    // one.
    if (Timer* t = FindTimer(id, true)) {
        t->period = ms;
        t->due = due;
        return true;
    }
    gTimers.push_back({id, true, ms, due, nullptr});
    return true;
}

bool KillWindowTimer(uint32_t id) {
    auto n = std::erase_if(gTimers, [id](const Timer& t) { return t.window && t.id == id; });
    return n != 0;
}

uint32_t SetCallbackTimer(uint32_t ms, TimerProc proc) {
    if (!proc || !PlatformRunning()) return 0;
    if (ms < 1) ms = 1;
    uint32_t id = gNextCallbackTimer++;
    // When the counter wraps to 0 it goes back to the first callback id, because 0 is the failure
    // result.
    if (gNextCallbackTimer == 0) gNextCallbackTimer = kFirstCallbackTimer;
    gTimers.push_back({id, false, ms, Milliseconds() + ms, proc});
    return id;
}

bool KillCallbackTimer(uint32_t id) {
    auto n = std::erase_if(gTimers, [id](const Timer& t) { return !t.window && t.id == id; });
    return n != 0;
}

// Sends WM_COMMAND for the first entry that matches. A key entry needs exactly the same Shift,
// Ctrl and Alt, so one for Ctrl does not fire on Ctrl+Shift. A character entry compares Alt alone,
// as Shift and Ctrl already shape the character.
bool TranslateAccelerator(const Accelerator* table, int count, const Message* msg) {
    if (!table || !msg || count <= 0) return false;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !charMsg) return false;
    uint8_t held = 0;
    if (msg->modifiers & kModShift) held |= FSHIFT;
    if (msg->modifiers & kModCtrl) held |= FCONTROL;
    if (msg->modifiers & kModAlt) held |= FALT;
    for (int i = 0; i < count; ++i) {
        const Accelerator& a = table[i];
        bool match;
        if (a.flags & FVIRTKEY)
            match = keyDown && a.key == msg->wParam &&
                    (a.flags & (FSHIFT | FCONTROL | FALT)) == held;
        else
            match = charMsg && a.key == msg->wParam && ((a.flags & FALT) != 0) == ((held & FALT) != 0);
        if (match) {
            // The high word of 1 marks the command as coming from an accelerator, as in Win32:
            // command 5 is sent as 0x10005.
            SendMessage(WM_COMMAND, a.command | (1u << 16), 0);
            return true;
        }
    }
    return false;
}

bool IsAppActive() { return gActive; }
bool HasFocus() { return gFocus; }

void GetPointerPosition(int* x, int* y) {
    if (x) *x = gPointerX;
    if (y) *y = gPointerY;
}

// Clamped first, so SDL and the queued move message get the same position inside the screen.
void WarpPointer(int x, int y) {
    x = Clamp(x, 0, kScreenWidth - 1);
    y = Clamp(y, 0, kScreenHeight - 1);
    if (internal::UsingSdl()) internal::SdlWarpPointer(x, y);
    InjectMouseMove(x, y);
}

int ShowCursor(bool show) {
    gCursorCounter += show ? 1 : -1;
    if (internal::UsingSdl()) internal::SdlShowCursor(gCursorCounter >= 0);
    return gCursorCounter;
}

void InjectKeyDown(uint32_t vk, uint8_t modifiers, char character, bool repeat) {
    Message m;
    // Alt itself counts as held while it goes down. F10 is also a system key, but without Alt it
    // does not carry kKeyAltHeld, which the Alt+F4 test relies on.
    bool alt = (modifiers & kModAlt) || vk == VK_MENU;
    m.message = (alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    m.wParam = vk;
    m.lParam = 1 | (alt ? kKeyAltHeld : 0) | (repeat ? kKeyWasDown : 0);
    m.time = Milliseconds();
    m.modifiers = modifiers;
    // Characters outside 7-bit ASCII are left out; the key message still goes in, and
    // TranslateMessage makes no character from it.
    m.character = (static_cast<unsigned char>(character) < 0x80) ? character : 0;
    internal::PostInput(m);
}

void InjectKeyUp(uint32_t vk, uint8_t modifiers) {
    Message m;
    bool alt = (modifiers & kModAlt) || vk == VK_MENU;
    m.message = (alt || vk == VK_F10) ? WM_SYSKEYUP : WM_KEYUP;
    m.wParam = vk;
    m.lParam = 1 | (alt ? kKeyAltHeld : 0) | kKeyWasDown | kKeyReleased;
    m.time = Milliseconds();
    m.modifiers = modifiers;
    internal::PostInput(m);
}

void InjectChar(char character) {
    if (character == 0 || static_cast<unsigned char>(character) >= 0x80) return;
    Message m;
    m.message = WM_CHAR;
    m.wParam = static_cast<uint8_t>(character);
    m.time = Milliseconds();
    internal::PostInput(m);
}

// Stores the clamped pointer first and builds lParam from it, so the message agrees with
// GetPointerPosition until the pointer moves again.
void InjectMouseMove(int x, int y) {
    internal::SetPointer(x, y);
    Message m;
    m.message = WM_MOUSEMOVE;
    m.wParam = gButtons;
    m.lParam = MakeMouseParam(gPointerX, gPointerY);
    m.time = Milliseconds();
    internal::PostInput(m);
}

void InjectMouseButton(uint32_t message, int x, int y) {
    uint32_t bit;
    bool down;
    switch (message) {
    case WM_LBUTTONDOWN: bit = MK_LBUTTON; down = true; break;
    case WM_LBUTTONUP: bit = MK_LBUTTON; down = false; break;
    case WM_RBUTTONDOWN: bit = MK_RBUTTON; down = true; break;
    case WM_RBUTTONUP: bit = MK_RBUTTON; down = false; break;
    case WM_MBUTTONDOWN: bit = MK_MBUTTON; down = true; break;
    case WM_MBUTTONUP: bit = MK_MBUTTON; down = false; break;
    default: return;
    }
    internal::SetPointer(x, y);
    // The held flags change before the message is built, so a press includes its own button in
    // wParam and a release does not.
    if (down)
        gButtons |= bit;
    else
        gButtons &= ~bit;
    Message m;
    m.message = message;
    m.wParam = MouseKeys(0);
    m.lParam = MakeMouseParam(gPointerX, gPointerY);
    m.time = Milliseconds();
    internal::PostInput(m);
}

// Queued rather than sent, so the program meets the change in order with the input already
// waiting.
void InjectActivation(bool active) { internal::SetActivation(active, active, false); }

void InjectCloseRequest() {
    Message m;
    m.message = WM_CLOSE;
    m.time = Milliseconds();
    internal::PostInput(m);
}

}  // namespace platform
