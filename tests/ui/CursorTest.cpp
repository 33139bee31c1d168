// The software cursor over its save-under, the helper thread's passes on the virtual clock
// (wait cursor, turn clock, auto-repeat) and the thread itself drawing while the main thread
// redraws and flips.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "DisplayFixture.h"
#include "FontFixture.h"
#include "platform/Clock.h"
#include "platform/Threads.h"
#include "ui/Cursor.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/Combat.h"
#include "world/Unit.h"

namespace {

class CursorTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Frame i of the cursor sheet: a 12 x 10 block of colour 100 + i with its hot spot at
        // its top left; the attack crosshair's frame 1 has a see-through middle.
        std::vector<u8> colours;
        for (int i = 0; i < 31; ++i) colours.push_back(static_cast<u8>(100 + i));
        gMouseShapes = MakeTable(SolidShapes(12, 10, colours));
        gFlagShapes = MakeTable(SolidShapes(4, 4, {40, 41, 42}));
        gMouseShape = -1;
        gCursorDrawn = 0;
        FillBackBuffer();
    }
    void TearDown() override {
        StopUiThread();
        DisplayTest::TearDown();
    }
    // A pattern that differs from pixel to pixel.
    static void FillBackBuffer() {
        LockMainBuffer();
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x)
                gMainBitmap.pixels[size_t(y) * (gMainBitmap.maxX + 1) + x] =
                    static_cast<u8>((x * 3 + y * 7) & 0x7F);
        UnlockMainBuffer();
    }
    static u8 BackAt(int x, int y) { return BackBuffer()[size_t(y) * kScreenW + x]; }
    // Every pixel of the cursor surface.
    static std::vector<u8> CursorImage() {
        platform::LockedSurface l;
        EXPECT_EQ(platform::LockSurface(gCursorSurface, &l), platform::Result::Ok);
        std::vector<u8> out(l.pixels, l.pixels + size_t(l.pitch) * l.height);
        platform::UnlockSurface(gCursorSurface);
        return out;
    }
};

TEST_F(CursorTest, DrawingAndErasingLeavesTheBackBufferAsItWas) {
    const std::vector<u8> before = BackBuffer();
    struct Place {
        i16 shape;
        i32 x, y;
    };
    for (const Place& p : {Place{0, 300, 200}, Place{0, 0, 0}, Place{0, 635, 475}, Place{1, 2, 3},
                           Place{1, 639, 479}, Place{12, 320, 0}}) {
        SetMouseShape(p.shape);
        gMouseX = p.x;
        gMouseY = p.y;
        DrawMouseCursor();
        EXPECT_EQ(gCursorDrawn, 1);
        EXPECT_NE(BackBuffer(), before) << p.x << "," << p.y;
        DrawMouseCursor();  // drawn already: nothing is saved over the save-under
        EraseMouseCursor();
        EXPECT_EQ(gCursorDrawn, 0);
        EXPECT_EQ(BackBuffer(), before) << p.x << "," << p.y;
    }
}

// What is drawn beside the cursor while it is on the back page (the helper thread may draw
// a text slot between the drawing and the copy) stays when the cursor goes, and shows with
// the cursor's copy.
TEST_F(CursorTest, WhatIsDrawnBesideTheCursorWhileItShowsStays) {
    const u8 under = BackAt(300, 200);
    SetMouseShape(0);
    gMouseX = 300;
    gMouseY = 200;
    ClearDirtyRects();
    DrawMouseCursor();
    const platform::Rect beside = {330, 220, 340, 230};
    ASSERT_EQ(platform::FillRect(gBackSurface, &beside, 9), platform::Result::Ok);
    UpdateScreen(false);
    EXPECT_EQ(BackAt(335, 225), 9);
    EXPECT_EQ(BackAt(300, 200), under);
    const std::vector<u8> front = Page(gPrimarySurface);
    EXPECT_EQ(front[size_t(225) * kScreenW + 335], 9);
    EXPECT_EQ(front[size_t(200) * kScreenW + 300], 100);
}

TEST_F(CursorTest, TheTooltipLabelComesAndGoesWithTheCursor) {
    TestFont font;
    const std::vector<u8> before = BackBuffer();
    RenderFloatingLabel("Tiger");
    EXPECT_EQ(i16{gPopupTexts[0].width}, 25);
    for (const auto& [x, y] : {std::pair{300, 200}, std::pair{600, 450}}) {
        gPopupTexts[0].active = 1;
        gPopupTexts[0].x = static_cast<i16>(x);
        gPopupTexts[0].y = static_cast<i16>(y);
        SetMouseShape(0);
        gMouseX = x + 5;  // the cursor over the label
        gMouseY = y + 3;
        DrawMouseCursor();
        EXPECT_EQ(gLabelDrawn, 1);
        EXPECT_EQ(BackAt(x + 2, y + 8), 104);  // the text's face, right of its outline
        EraseMouseCursor();
        EXPECT_EQ(gLabelDrawn, 0);
        EXPECT_EQ(BackBuffer(), before) << x << "," << y;
    }
    gPopupTexts[0].active = 0;
}

TEST_F(CursorTest, ACursorAtTheEdgeSavesAndDrawsOnlyItsVisiblePart) {
    SetMouseShape(0);
    gMouseX = 630;
    gMouseY = 470;
    DrawMouseCursor();
    EXPECT_EQ(gCursorRect.left, 630);
    EXPECT_EQ(gCursorRect.top, 470);
    EXPECT_EQ(gCursorRect.right, 640);
    EXPECT_EQ(gCursorRect.bottom, 480);
    EXPECT_EQ(gCursorSaveRect.right - gCursorSaveRect.left, 10);
    EXPECT_EQ(gCursorSaveRect.bottom - gCursorSaveRect.top, 10);
    EXPECT_EQ(BackAt(630, 470), 100);
    EXPECT_EQ(BackAt(639, 479), 100);
    // The attack cursor cut at the top left still has its hot spot on the pointer.
    EraseMouseCursor();
    SetMouseShape(CURSOR_ATTACK);
    EXPECT_EQ(gCursorHotX, 6);
    EXPECT_EQ(gCursorHotY, 5);
    gMouseX = 2;
    gMouseY = 1;
    DrawMouseCursor();
    EXPECT_EQ(BackAt(0, 0), 101);
    EXPECT_EQ(BackAt(7, 5), 101);
    EXPECT_NE(BackAt(8, 6), 101);
}

u32 gPresents = 0;
void CountPresent() { ++gPresents; }

// The screen's pixel, read without a lock (which would count as a change).
u8 FrontAt(int x, int y) {
    platform::LockedSurface l;
    EXPECT_EQ(platform::PeekSurface(gPrimarySurface, &l), platform::Result::Ok);
    return l.pixels[size_t(y) * l.pitch + x];
}

// Each idle present shows the cursor where the pointer is over the back page as drawn, and
// counts as a present; one that follows another with nothing drawn anywhere draws nothing.
TEST_F(CursorTest, IdlePresentsShowWhatChangedAndDrawNothingWhenNothingDid) {
    SetMouseShape(0);
    gMouseX = 300;
    gMouseY = 200;
    ClearDirtyRects();
    gPresentTap = CountPresent;
    using Change = void (*)();
    const struct {
        const char* what;
        Change change;
        i32 cursorX, cursorY;
        u8 colour;
        i32 clearX, clearY;  // a place that shows the back page again, or -1
    } cases[] = {
        {"nothing", [] {}, 300, 200, 100, -1, -1},
        {"the screen drawn over", [] { platform::FillRect(gPrimarySurface, nullptr, 9); }, 300, 200, 100, -1,
         -1},
        {"the screen drawn over through a lock held across the presents",
         [] {
             platform::LockedSurface l;
             platform::LockSurface(gPrimarySurface, &l);
             PresentIdleFrame();
             l.pixels[size_t(200) * l.pitch + 300] = 9;
         },
         300, 200, 100, -1, -1},
        {"the pointer moved",
         [] {
             gMouseX = 200;
             gMouseY = 100;
         },
         200, 100, 100, 300, 200},
        {"another shape", [] { SetMouseShape(CURSOR_WAIT_FIRST); }, 200, 100, 100 + CURSOR_WAIT_FIRST, -1,
         -1},
        {"a part drawn and marked",
         [] {
             const platform::Rect r = {400, 300, 410, 310};
             platform::FillRect(gBackSurface, &r, 9);
             AddDirtyRect(400, 300, 409, 309);
         },
         200, 100, 100 + CURSOR_WAIT_FIRST, 405, 305},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresentIdleFrame();
        c.change();
        u32 presents = gPresents;
        PresentIdleFrame();
        EXPECT_EQ(gPresents, presents + 1);
        EXPECT_EQ(FrontAt(c.cursorX, c.cursorY), c.colour);
        if (c.clearX >= 0) {
            EXPECT_EQ(FrontAt(c.clearX, c.clearY), BackAt(c.clearX, c.clearY));
        }
        platform::UnlockSurface(gPrimarySurface);
        PresentIdleFrame();
        const u32 changes = platform::DisplayChanges();
        presents = gPresents;
        PresentIdleFrame();
        EXPECT_EQ(platform::DisplayChanges(), changes);
        EXPECT_EQ(gPresents, presents + 1);
    }
    gPresentTap = nullptr;
}

TEST_F(CursorTest, HotSpotsByShapeAndTheComposedAttackCursorStays) {
    for (i16 shape : {0, 3, 13, 28}) {
        SetMouseShape(shape);
        EXPECT_EQ(gCursorHotX, 0) << shape;
        EXPECT_EQ(gCursorHotY, 0) << shape;
    }
    for (i16 shape : {1, 11, 12, 29, 30}) {
        SetMouseShape(shape);
        EXPECT_EQ(gCursorHotX, 6) << shape;
        EXPECT_EQ(gCursorHotY, 5) << shape;
    }
    Unit attacker{}, defender{};
    attacker.nation = 1;
    attacker.strength = 10;
    defender.nation = 3;
    defender.strength = 10;
    gCombatants[0].unit.strength = 9;
    gCombatants[1].unit.strength = 4;
    SetMouseShape(0);
    RenderCombatCursor(&attacker, &defender);
    EXPECT_EQ(gMouseShape, CURSOR_ATTACK);
    const std::vector<u8> composed = CursorImage();
    SetMouseShape(CURSOR_ATTACK);  // keeps the composed picture
    EXPECT_EQ(CursorImage(), composed);
    SetMouseShape(0);
    EXPECT_NE(CursorImage(), composed);
}

TEST_F(CursorTest, TheWaitCursorTurnsEveryHundredMilliseconds) {
    SetMouseShape(CURSOR_WAIT_LAST - 1);
    EXPECT_EQ(UiThreadPass(), 100u);
    EXPECT_EQ(gMouseShape, CURSOR_WAIT_LAST);
    EXPECT_EQ(UiThreadPass(), 100u);
    EXPECT_EQ(gMouseShape, CURSOR_WAIT_FIRST);
    SetMouseShape(0);
    ShowWaitCursor();
    EXPECT_EQ(gMouseShape, CURSOR_WAIT_FIRST);
    EXPECT_EQ(gMouseX, 320);
    EXPECT_EQ(gMouseY, 200);
}

// Runs helper passes on the virtual clock, each after the sleep the last one chose.
u32 gLastSleep = 0;
u32 RunPasses(int passes) {
    u32& sleep = gLastSleep;
    for (int i = 0; i < passes; ++i) {
        platform::AdvanceVirtualClock(sleep);
        sleep = UiThreadPass();
    }
    return sleep;
}

TEST_F(CursorTest, TheTurnClockCountsDownToItsEnd) {
    gMultiplayer = 1;
    gActivePlayer = 0;
    gLocalPlayer = 0;
    gLastSleep = 0;
    platform::AdvanceVirtualClock(5000);  // a turn some time after the start
    StartTurnClock(2);
    StartTurnClock(0);  // does not stop it
    EXPECT_EQ(gTurnClockRunning, 2);
    RunPasses(1);  // takes its first reading
    RunPasses(1);
    EXPECT_EQ(gTurnClockMinutes, 1);
    EXPECT_EQ(gTurnClockSeconds, 59);
    RunPasses(119);
    EXPECT_EQ(gTurnClockMinutes, 0);
    EXPECT_EQ(gTurnClockSeconds, 0);
    EXPECT_EQ(gTurnTimeUp, 0);
    RunPasses(1);  // the 121st second
    EXPECT_EQ(gTurnTimeUp, 1);
    EXPECT_EQ(gTurnClockRunning, 0);

    // Only the machine that plays the active player counts.
    gTurnTimeUp = 0;
    StartTurnClock(1);
    gLocalPlayer = 1;
    RunPasses(200);
    EXPECT_EQ(gTurnClockMinutes, 0);
    EXPECT_EQ(gTurnClockSeconds, 60);
}

TEST_F(CursorTest, AutoRepeatComesAfter400AndThenEvery100Milliseconds) {
    HotspotRecord table[] = {
        {HS_ENABLED | HS_FIRE_ON_PRESS, 0, 0, 9, 9, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {HS_ENABLED, 20, 0, 29, 9, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    SetHotspotTable(table);
    gLeftButtonDown = 1;
    gActiveButton = 0;
    EXPECT_EQ(UiThreadPass(), 400u);
    EXPECT_EQ(gButtonRepeat, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(UiThreadPass(), 100u);
        EXPECT_EQ(gButtonRepeat, 1);
        gButtonRepeat = 0;
    }
    gActiveButton = 1;  // a plain button is never repeated
    EXPECT_EQ(UiThreadPass(), 400u);
    EXPECT_EQ(UiThreadPass(), 100u);
    EXPECT_EQ(gButtonRepeat, 0);
    gLeftButtonDown = 0;
    UiThreadPass();
    EXPECT_EQ(gRepeatButton, -1);
}

TEST_F(CursorTest, TheChatButtonBlinksWhileAMessageWaits) {
    HotspotRecord table[11] = {};
    for (int i = 0; i < 10; ++i)
        table[i] = {HS_VISIBLE, 0, 0, 9, 9, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    table[9].flags = HS_VISIBLE | HS_BLINK;
    table[9].shape = 5;
    table[10].flags = HS_END;
    std::vector<u8> colours(213, 0);
    gUiShapes = MakeTable(SolidShapes(4, 4, colours));
    SetHotspotTable(table);
    gGameMode = MODE_MAP;
    gMultiplayer = 1;
    gGotChatMessage = 1;
    UiThreadPass();
    EXPECT_TRUE(table[9].flags & HS_BLINK_PHASE);
    UiThreadPass();
    EXPECT_FALSE(table[9].flags & HS_BLINK_PHASE);
    gFullMap = 1;  // the command bar is off the screen
    UiThreadPass();
    EXPECT_FALSE(table[9].flags & HS_BLINK_PHASE);
    gFullMap = 0;
    gGotChatMessage = 0;
    SetHotspotTable(nullptr);
}

// Waits (in real time, the thread runs on its own) until the test holds.
template <typename Test>
bool Eventually(Test test) {
    for (int i = 0; i < 500; ++i) {
        if (test()) return true;
        platform::AdvanceVirtualClock(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return test();
}

TEST_F(CursorTest, TheHelperThreadGoesOnAfterTheProgramIsActiveAgainAndStopsOnRequest) {
    gAppActive = 0;
    StartUiThread();
    ASSERT_TRUE(UiThreadRunning());
    SetMouseShape(CURSOR_WAIT_FIRST);
    platform::AdvanceVirtualClock(3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        platform::DisplayLockGuard lock;
        EXPECT_EQ(gMouseShape, CURSOR_WAIT_FIRST);  // inactive: nothing turns
    }
    {
        platform::DisplayLockGuard lock;
        gAppActive = 1;
    }
    EXPECT_TRUE(Eventually([] {
        platform::DisplayLockGuard lock;
        return gMouseShape != CURSOR_WAIT_FIRST;
    }));
    StopUiThread();
    EXPECT_FALSE(UiThreadRunning());
}

TEST_F(CursorTest, TheHelperThreadStopsWhileTheMainThreadHoldsTheDisplay) {
    // A fatal error in the middle of a redraw shuts down with the display lock held.
    StartUiThread();
    SetMouseShape(CURSOR_WAIT_FIRST);
    for (int i = 0; i < 20; ++i) {
        platform::AdvanceVirtualClock(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    platform::DisplayLockGuard lock;
    // The helper wakes for its next pass and finds the display taken.
    platform::AdvanceVirtualClock(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    StopUiThread();
    EXPECT_FALSE(UiThreadRunning());
}

TEST_F(CursorTest, TheHelperDrawsWhileTheMainThreadRedrawsAndFlips) {
    PatternMapImage();
    gGameMode = MODE_MAP;
    StartUiThread();
    for (int i = 0; i < 300; ++i) {
        {
            platform::DisplayLockGuard lock;
            if (gMouseShape < CURSOR_WAIT_FIRST) SetMouseShape(CURSOR_WAIT_FIRST);
            gMouseX = (i * 37) % kScreenW;
            gMouseY = (i * 23) % kScreenH;
        }
        gNeedRedraw = 1;
        gPageScrollX[0] = gPageScrollX[1] = -1;
        if (i % 3 == 0)
            RedrawScreen();
        else
            IdleStep();
        platform::AdvanceVirtualClock(50);
    }
    StopUiThread();
    // Two full redraws put the map into both pages; with the cursor taken off again the back
    // buffer is the map view, and the screen is the map view but for the cursor.
    for (int k = 0; k < 2; ++k) {
        gNeedRedraw = 1;
        gPageScrollX[0] = gPageScrollX[1] = -1;
        RedrawScreen();
    }
    EraseMouseCursor();
    const std::vector<u8> back = BackBuffer();
    const std::vector<u8> front = Page(gPrimarySurface);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            ASSERT_EQ(back[size_t(y) * kScreenW + x], MapAt(x, y)) << x << "," << y;
            const bool underCursor = x >= gCursorRect.left && x < gCursorRect.right && y >= gCursorRect.top &&
                                     y < gCursorRect.bottom;
            if (!underCursor) {
                ASSERT_EQ(front[size_t(y) * kScreenW + x], MapAt(x, y)) << x << "," << y;
            }
        }
}

}  // namespace
