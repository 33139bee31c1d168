// The message queue, timers, accelerators and activation on the headless backend.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Window.h"

using namespace platform;

namespace {

// Feeds posted messages, injected input and timers into the headless platform and checks what
// comes out, in which order and at what virtual time. RecordingProc is the window procedure
// throughout: it logs each message it is given in gSeen, runs the test's gHook and then falls
// through to the default handling. Taking a message with PeekMessage or GetMessage does not log
// it; DispatchMessage does, as do messages sent straight to the window. Both globals outlive a
// test, so they are cleared around each one.
struct Seen {
    uint32_t message, wParam;
    int32_t lParam;
};
std::vector<Seen> gSeen;
// Lets a test act from inside the window procedure, for example to run a nested message loop.
std::function<void(uint32_t, uint32_t, int32_t)> gHook;

int32_t RecordingProc(uint32_t message, uint32_t wParam, int32_t lParam) {
    // Logged before the hook runs, so an outer message stands ahead of those that a nested loop in
    // the hook dispatches.
    gSeen.push_back({message, wParam, lParam});
    if (gHook) gHook(message, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

std::vector<uint32_t> Messages() {
    std::vector<uint32_t> out;
    for (auto& s : gSeen) out.push_back(s.message);
    return out;
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSeen.clear();
        // Cleared before the window exists, because creating and showing it already call the
        // procedure.
        gHook = nullptr;
        PlatformOptions options;
        options.backend = Backend::Headless;
        ASSERT_TRUE(InitPlatform(options));
        ASSERT_TRUE(CreateMainWindow("test", RecordingProc));
        ShowMainWindow();
        // Takes away the repaint that showing the window may have asked for, so a test begins
        // without a WM_PAINT waiting. The clearing below then drops the messages logged during
        // creation.
        ValidateWindow();
        gSeen.clear();
    }
    void TearDown() override {
        // The hook goes first, so messages sent during shutdown do not run a test's lambda after
        // its test has ended.
        gHook = nullptr;
        ShutdownPlatform();
    }
    // Takes every message that waits now, in order, without dispatching.
    std::vector<Message> Drain() {
        std::vector<Message> out;
        Message m;
        // The bound of 100 keeps a message that never stops coming from hanging the test.
        while (out.size() < 100 && PeekMessage(&m, true)) {
            out.push_back(m);
            // A paint message is handed out again until the window is validated, and nothing is
            // dispatched here that would do it.
            if (m.message == WM_PAINT) ValidateWindow();
            if (m.message == WM_TIMER) break;  // a periodic timer would come back forever
        }
        return out;
    }
};

// The sources are filled in nearly the reverse of the order expected, so the result can come only
// from their priority and not from the time they arrived. Quit yields to posted messages and input
// but goes before paint and timers.
TEST_F(QueueTest, PostedThenInputThenQuitThenPaintThenTimer) {
    ASSERT_TRUE(SetWindowTimer(1, 5));
    // The timer of 5 ms is overdue from here on, yet it comes out last.
    AdvanceVirtualClock(10);
    InvalidateWindow();
    PostQuitMessage(3);
    InjectMouseMove(10, 20);
    InjectKeyDown('N', 0, 'n');
    PostMessage(WM_USER, 1, 2);
    std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].message, WM_USER);
    EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[2].message, WM_KEYDOWN);
    EXPECT_EQ(got[3].message, WM_QUIT);
    EXPECT_EQ(got[3].wParam, 3u);
    EXPECT_EQ(got[4].message, WM_PAINT);
    EXPECT_EQ(got[5].message, WM_TIMER);
    EXPECT_EQ(got[5].wParam, 1u);
}

// Six injections give three messages. The first three moves merge into one at 3,4; the button
// press ends that run, and the last two moves merge into another.
TEST_F(QueueTest, MouseMovesCoalesceOnlyWhenAdjacent) {
    InjectMouseMove(1, 1);
    InjectMouseMove(2, 2);
    InjectMouseMove(3, 4);
    InjectMouseButton(WM_LBUTTONDOWN, 3, 4);
    InjectMouseMove(5, 6);
    InjectMouseMove(700, -3);  // clamped to the screen
    std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(MouseX(got[0].lParam), 3);
    EXPECT_EQ(MouseY(got[0].lParam), 4);
    EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[2].message, WM_MOUSEMOVE);
    // 700,-3 becomes 639,0, the nearest point of a screen whose columns end at 639.
    EXPECT_EQ(MouseX(got[2].lParam), 639);
    EXPECT_EQ(MouseY(got[2].lParam), 0);
    EXPECT_EQ(got[2].wParam & MK_LBUTTON, MK_LBUTTON);  // the button is still held
}

TEST_F(QueueTest, PeekWithoutRemovingKeepsTheMessageForGet) {
    PostMessage(WM_USER + 5, 7, 8);
    Message m;
    // Peeking twice shows that the first peek left the message in place; GetMessage then removes
    // it.
    ASSERT_TRUE(PeekMessage(&m, false));
    ASSERT_TRUE(PeekMessage(&m, false));
    EXPECT_EQ(m.message, WM_USER + 5);
    ASSERT_TRUE(GetMessage(&m));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, 8);
    // Nothing left: an idle peek finds nothing and only moves the virtual clock on.
    uint32_t before = Milliseconds();
    EXPECT_FALSE(PeekMessage(&m, false));
    EXPECT_GT(Milliseconds(), before);
}

TEST_F(QueueTest, TimersFireOnlyThroughDispatch) {
    // The timer procedure captures nothing, so its count has to be static and is reset for a
    // repeated run.
    static int calls;
    calls = 0;
    uint32_t id = SetCallbackTimer(54, [](uint32_t, uint32_t) { ++calls; });
    ASSERT_NE(id, 0u);
    // Two timers with the same period, one with a procedure and one for the window, are both due
    // at 54 ms. The checks do not say which is delivered first.
    ASSERT_TRUE(SetWindowTimer(9, 54));

    Message m;
    ASSERT_TRUE(GetMessage(&m));  // waits on the virtual clock
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_GE(Milliseconds(), 54u);
    EXPECT_EQ(calls, 0) << "taking a timer message must not run its procedure";
    // The window procedure has not run either: the message has only been taken from the queue.
    EXPECT_TRUE(gSeen.empty());
    DispatchMessage(&m);
    ASSERT_TRUE(GetMessage(&m));
    DispatchMessage(&m);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, WM_TIMER);
    EXPECT_EQ(gSeen[0].wParam, 9u);

    // A timer message taken before its timer was killed does nothing when dispatched.
    AdvanceVirtualClock(100);
    ASSERT_TRUE(PeekMessage(&m, true));
    KillCallbackTimer(id);
    KillWindowTimer(9);
    DispatchMessage(&m);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gSeen.size(), 1u);
}

TEST_F(QueueTest, TimerWaitsWhileInputIsQueued) {
    ASSERT_TRUE(SetWindowTimer(1, 10));
    // Five periods pass unserved, yet they add up to one message, and that waits behind the three
    // keys.
    AdvanceVirtualClock(50);
    for (int i = 0; i < 3; ++i) InjectKeyDown('A' + i, 0);
    Message m;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&m, true));
        EXPECT_EQ(m.message, WM_KEYDOWN);
    }
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(Milliseconds(), 50u);
    // An overdue timer gives one message and then keeps its period from that moment.
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_TIMER);
    // The next message falls 10 ms after the late one was taken at 50, with no catching up for the
    // periods missed.
    EXPECT_EQ(Milliseconds(), 60u);
}

TEST_F(QueueTest, GetOnAnEmptyQueueWithoutTimersQuits) {
    Message m;
    // Nothing could ever wake this wait, as the virtual clock has no timer to run to. Instead of
    // hanging, GetMessage reports a quit and fills in the message.
    EXPECT_FALSE(GetMessage(&m));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(QueueTest, NestedLoopRunsInsideDispatchAndHandsBackTheRest) {
    // A window procedure that waits in a local loop for its timer, like a timed pause.
    static bool waiting;
    static std::vector<uint32_t> inner;
    // Static, so it still holds the messages of an earlier run of this test.
    inner.clear();
    gHook = [](uint32_t message, uint32_t, int32_t) {
        if (message == WM_USER + 1) {
            ASSERT_TRUE(SetWindowTimer(1, 100));
            waiting = true;
            Message m;
            while (waiting) {
                // An idle peek is not an end: it moves the virtual clock on, and after enough of
                // them the 100 ms timer comes due.
                if (!PeekMessage(&m, false)) continue;
                // GetMessage is false on a quit, which must leave this loop too or it would wait
                // for a timer that may not be served.
                if (!GetMessage(&m)) break;
                inner.push_back(m.message);
                // Set before the dispatch, so the timer message is still delivered and the loop
                // ends right after it.
                if (m.message == WM_TIMER) waiting = false;
                DispatchMessage(&m);
            }
            KillWindowTimer(1);
        }
    };
    PostMessage(WM_USER + 1, 0, 0);
    Message m;
    // Takes the triggering message out first; the key and the second posted message are queued
    // behind it and are left for the inner loop.
    ASSERT_TRUE(GetMessage(&m));
    InjectKeyDown('X', 0);
    PostMessage(WM_USER + 2, 0, 0);
    DispatchMessage(&m);  // runs the local loop to its end
    // The posted message overtakes the key although the key was injected first, and the timer
    // comes last.
    EXPECT_EQ(inner, (std::vector<uint32_t>{WM_USER + 2, WM_KEYDOWN, WM_TIMER}));
    EXPECT_GE(Milliseconds(), 100u);
    // The killed timer leaves no message behind for the outer loop.
    EXPECT_FALSE(PeekMessage(&m, false) && m.message == WM_TIMER);
}

TEST_F(QueueTest, QuitEndsANestedLoop) {
    gHook = [](uint32_t message, uint32_t, int32_t) {
        // The nested loop dispatches WM_USER + 2 through this same hook, which must return here
        // instead of starting another loop.
        if (message != WM_USER + 1) return;
        Message m;
        int dispatched = 0;
        while (GetMessage(&m)) {
            DispatchMessage(&m);
            ++dispatched;
        }
        EXPECT_EQ(dispatched, 1);
        // GetMessage fills in the quit message even though it returns false, so the exit code 4
        // can be read after the loop.
        EXPECT_EQ(m.wParam, 4u);
    };
    PostMessage(WM_USER + 1, 0, 0);
    PostMessage(WM_USER + 2, 0, 0);
    PostQuitMessage(4);
    Message m;
    ASSERT_TRUE(GetMessage(&m));
    DispatchMessage(&m);
    // The outer message was logged before its hook ran, hence it stands first.
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2}));
}

// One key press and the command it should give. A repeat marks the press as one produced by
// holding the key down.
struct AccelCase {
    uint32_t key;
    uint8_t modifiers;
    bool repeat;
    uint16_t command;  // 0: no match
};

class AcceleratorTest : public QueueTest, public ::testing::WithParamInterface<AccelCase> {};

// R appears twice and differs only in Shift, so a match that ignored modifiers would pick the
// wrong command. The calls below pass the number of entries as 6, which has to follow any change
// here.
const Accelerator kTable[] = {
    {FVIRTKEY | FNOINVERT, 'R', 40010},
    {FVIRTKEY | FNOINVERT | FSHIFT, 'R', 40017},
    {FVIRTKEY | FNOINVERT | FCONTROL, 'S', 40036},
    {FVIRTKEY | FNOINVERT | FALT, 'M', 40030},
    {FVIRTKEY | FNOINVERT, VK_ADD, 40048},
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, 40046},
};

// A key that matches is turned into a WM_COMMAND sent straight to the window procedure, so gSeen
// holds it without a dispatch. A missing modifier fails and so does an extra one: Ctrl+S matches,
// Ctrl+Alt+S does not.
TEST_P(AcceleratorTest, MatchesKeyAndExactModifiers) {
    const AccelCase& c = GetParam();
    InjectKeyDown(c.key, c.modifiers, 0, c.repeat);
    Message m;
    ASSERT_TRUE(PeekMessage(&m, true));
    bool translated = TranslateAccelerator(kTable, 6, &m);
    EXPECT_EQ(translated, c.command != 0);
    if (c.command) {
        ASSERT_EQ(gSeen.size(), 1u);
        EXPECT_EQ(gSeen[0].message, WM_COMMAND);
        // The command number is in the low 16 bits; the upper half is masked off and not checked.
        EXPECT_EQ(gSeen[0].wParam & 0xffff, c.command);
    } else {
        EXPECT_TRUE(gSeen.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, AcceleratorTest,
                         ::testing::Values(AccelCase{'R', 0, false, 40010},
                                           AccelCase{'R', kModShift, false, 40017},
                                           AccelCase{'R', kModCtrl, false, 0},
                                           AccelCase{'R', kModShift | kModCtrl, false, 0},
                                           AccelCase{'R', 0, true, 40010},  // auto-repeat
                                           AccelCase{'S', kModCtrl, false, 40036},
                                           AccelCase{'S', 0, false, 0},
                                           AccelCase{'S', kModCtrl | kModAlt, false, 0},
                                           AccelCase{'M', kModAlt, true, 40030},
                                           AccelCase{'M', 0, false, 0},
                                           AccelCase{VK_ADD, 0, false, 40048},
                                           AccelCase{VK_ESCAPE, kModShift, false, 0}),
                         [](const auto& info) {
                             const AccelCase& c = info.param;
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, and each name must be unique. The two virtual keys get words
                             // because their codes are not the character one would expect; the
                             // other keys are their own letter. R held down gives R_repeat.
                             std::string name = c.key == VK_ADD      ? "numpad_plus"
                                                : c.key == VK_ESCAPE ? "escape"
                                                                     : std::string(1, static_cast<char>(c.key));
                             if (c.modifiers & kModShift) name += "_shift";
                             if (c.modifiers & kModCtrl) name += "_ctrl";
                             if (c.modifiers & kModAlt) name += "_alt";
                             if (c.repeat) name += "_repeat";
                             return name;
                         });

// Alt turns the press and the release of M into the WM_SYS messages, with the Alt state carried in
// lParam. The last message is R, which is in the table, but a release must not give its command.
TEST_F(QueueTest, AltKeysAreSystemKeysAndKeyUpsAreNotTranslated) {
    InjectKeyDown('M', kModAlt);
    InjectKeyUp('M', kModAlt);
    InjectKeyUp('R', 0);
    Message m;
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_SYSKEYDOWN);
    EXPECT_TRUE(m.lParam & kKeyAltHeld);
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_SYSKEYUP);
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_KEYUP);
    EXPECT_FALSE(TranslateAccelerator(kTable, 6, &m));
}

TEST_F(QueueTest, TranslatedCharacterComesBeforeWaitingInput) {
    InjectKeyDown('A', kModShift, 'A');
    InjectKeyDown('B', 0, 'b');
    InjectKeyDown(VK_LEFT, 0);
    Message m;
    std::vector<uint32_t> order;
    std::vector<uint32_t> chars;
    // Stops at a timer or after ten messages, so a fault cannot keep the loop going.
    while (PeekMessage(&m, true) && m.message != WM_TIMER && order.size() < 10) {
        order.push_back(m.message);
        if (m.message == WM_CHAR) chars.push_back(m.wParam);
        // Translating after the message is noted puts the character ahead of the keys already
        // waiting: A is followed by its WM_CHAR before B is seen. The arrow key carries no
        // character and adds none, which makes five messages.
        TranslateMessage(&m);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN}));
    EXPECT_EQ(chars, (std::vector<uint32_t>{'A', 'b'}));
}

TEST_F(QueueTest, NonAsciiCharactersAreDropped) {
    // The injected character leaves no message at all, so the first one found is the key press.
    // That key is still delivered, but without a character to translate.
    InjectChar(static_cast<char>(0xe9));
    InjectKeyDown('E', 0, static_cast<char>(0xe9));
    Message m;
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_FALSE(TranslateMessage(&m));
}

// Uses no fixture, because it looks at the very messages that the fixture's setup throws away. It
// must therefore set and clear the globals and shut the platform down itself.
TEST(WindowLifeTest, ShowActivatesAtOnceAndDestroyIsSentOnce) {
    gSeen.clear();
    gHook = [](uint32_t message, uint32_t, int32_t) {
        // Calls back into destruction while WM_DESTROY is being handled. The message must not be
        // sent a second time, or this would recurse.
        if (message == WM_DESTROY) DestroyMainWindow();  // the game's shutdown destroys again
    };
    PlatformOptions options;
    options.backend = Backend::Headless;
    ASSERT_TRUE(InitPlatform(options));
    ASSERT_TRUE(CreateMainWindow("test", RecordingProc));
    EXPECT_FALSE(IsAppActive());
    ShowMainWindow();
    EXPECT_TRUE(IsAppActive());
    EXPECT_TRUE(HasFocus());
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{WM_CREATE, WM_ACTIVATEAPP}));
    // Index 1 is WM_ACTIVATEAPP, and 1 in wParam means the application became active.
    EXPECT_EQ(gSeen[1].wParam, 1u);

    // Closing the window: WM_CLOSE goes through the default handling to WM_DESTROY.
    gSeen.clear();
    InjectCloseRequest();
    Message m;
    ASSERT_TRUE(PeekMessage(&m, true));
    DispatchMessage(&m);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(MainWindowExists());
    // A window timer needs a window, so setting one after the destruction fails.
    EXPECT_FALSE(SetWindowTimer(1, 10));
    gHook = nullptr;
    ShutdownPlatform();
}

TEST_F(QueueTest, DeactivationIsQueued) {
    InjectActivation(false);
    // The focus state changes at once, while the message waits in the queue and reaches the
    // procedure only through a dispatch. Showing the window, by contrast, sends its activation
    // directly.
    EXPECT_FALSE(HasFocus());
    EXPECT_TRUE(gSeen.empty());
    Message m;
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_ACTIVATEAPP);
    EXPECT_EQ(m.wParam, 0u);
}

TEST_F(QueueTest, WarpMovesThePointerAndReportsTheMove) {
    WarpPointer(320, 200);
    int x, y;
    GetPointerPosition(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 200);
    Message m;
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_MOUSEMOVE);
    EXPECT_EQ(m.lParam, MakeMouseParam(320, 200));

    // Works as a counter, not a switch: hiding takes it from 0 to -1 and showing brings it back to
    // 0.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(true), 0);
}

TEST_F(QueueTest, PaintStaysDueUntilValidated) {
    InvalidateWindow();
    Message m;
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_PAINT);
    // Removing the message does not settle the repaint, so the same request comes out again until
    // something validates the window.
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.message, WM_PAINT);
    DispatchMessage(&m);  // the default handling validates
    EXPECT_FALSE(PeekMessage(&m, true));
}

}  // namespace
