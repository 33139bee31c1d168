#include "ui/Cursor.h"

#include <algorithm>
#include <utility>

#include "base/Debug.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Threads.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/ScreenActions.h"
#include "ui/Text.h"
#include "world/Combat.h"
#include "world/ShapeNames.h"
#include "world/Unit.h"

i32 gMouseX = 0;
i32 gMouseY = 0;

i16 gMouseShape = -1;
i16 gCursorHotX = 0, gCursorHotY = 0;
platform::Rect gCursorImageRect = {0, 0, 0, 0};
platform::Rect gCursorRect = {0, 0, 0, 0};
platform::Rect gCursorUnder = {0, 0, 0, 0};
platform::Rect gCursorSaveRect = {0, 0, 0, 0};
u8 gCursorDrawn = 0;
platform::Rect gLabelImageRect = {0, 0, 200, 60};
platform::Rect gLabelRect = {0, 0, 0, 0};
platform::Rect gLabelSaveRect = {0, 0, 0, 0};
u8 gLabelDrawn = 0;

namespace {

// The area the cursor marks for copying, at least.
constexpr i32 kCursorMarkW = 80, kCursorMarkH = 60;
// The cursor surface and its save-under.
constexpr i32 kCursorSurfaceW = 90, kCursorSurfaceH = 70;

// An area of the screen from (x, y) of size w x h, cut to the screen, with the matching part
// of a save-under that starts at its own (0, 0). False when nothing of it is on the screen.
bool ClipToScreen(i32 x, i32 y, i32 w, i32 h, platform::Rect* screen, platform::Rect* save) {
    *screen = {x, y, x + w, y + h};
    *save = {0, 0, w, h};
    if (screen->left < 0) {
        save->left = -screen->left;
        screen->left = 0;
    }
    if (screen->top < 0) {
        save->top = -screen->top;
        screen->top = 0;
    }
    if (screen->right > kScreenW) {
        save->right -= screen->right - kScreenW;
        screen->right = kScreenW;
    }
    if (screen->bottom > kScreenH) {
        save->bottom -= screen->bottom - kScreenH;
        screen->bottom = kScreenH;
    }
    return screen->right > screen->left && screen->bottom > screen->top;
}

// Copies the back buffer's area into a save-under.
void SaveUnder(platform::Surface* saveSurface, const platform::Rect& screen, const platform::Rect& save) {
    const platform::Result r = platform::BltFast(saveSurface, save.left, save.top, gBackSurface, &screen, 0);
    if (r != platform::Result::Ok)
        DebugLog("%d,%d %d,%d\n", screen.left, screen.top, screen.right, screen.bottom);
}

// Puts a save-under back over its area.
void RestoreUnder(platform::Surface* saveSurface, const platform::Rect& screen, const platform::Rect& save) {
    if (screen.right > screen.left && screen.bottom > screen.top)
        platform::BltFast(gBackSurface, screen.left, screen.top, saveSurface, &save, 0);
}

void MarkDirty(const platform::Rect& r) { AddDirtyRect(r.left, r.top, r.right - 1, r.bottom - 1); }

bool CanDraw() { return gAppActive && DisplayIsUp() && gCursorSurface && gCursorSaveSurface; }

// The cursor surface as a drawing target, locked; false (logged) when it cannot be locked.
bool LockCursorSurface(Bitmap* bitmap, DrawBuffer* target) {
    platform::LockedSurface locked;
    if (!gCursorSurface || platform::LockSurface(gCursorSurface, &locked) != platform::Result::Ok) {
        DebugLog("DrawMouseShapeOnSurface : could not lock mouse surface \n");
        return false;
    }
    *bitmap = {locked.pixels, locked.pitch - 1, locked.height - 1, 0, 0};
    *target = {bitmap, 0, 0, locked.width - 1, locked.height - 1};
    platform::FillRect(gCursorSurface, nullptr, 255);
    return true;
}

void SetCursorImageRect(i16 shape) {
    u16 w = 0, h = 0;
    GetShapeFrameSize(shape, &gMouseShapes, &w, &h);
    gCursorImageRect = {0, 0, w > kCursorSurfaceW ? kCursorSurfaceW : w,
                        h > kCursorSurfaceH ? kCursorSurfaceH : h};
}

}  // namespace

void DrawMouseCursor() {
    platform::DisplayLockGuard lock;
    if (!CanDraw()) return;
    if (!gCursorDrawn) {
        // The area marked for copying with the cursor is the usual 80 x 60 from its corner
        // (the whole image when a frame is larger), so that the screen shows what it always
        // showed with it; only what the image covers is saved and put back, the rest of the
        // area holds the same pixels before and after.
        const i32 x = gMouseX - gCursorHotX, y = gMouseY - gCursorHotY;
        const i32 w = gCursorImageRect.right, h = gCursorImageRect.bottom;
        platform::Rect marked = {0, 0, 0, 0};
        ClipToScreen(x, y, std::max(w, kCursorMarkW), std::max(h, kCursorMarkH), &gCursorRect, &marked);
        if (ClipToScreen(x, y, w, h, &gCursorUnder, &gCursorSaveRect))
            SaveUnder(gCursorSaveSurface, gCursorUnder, gCursorSaveRect);
        else
            gCursorUnder = gCursorSaveRect = {0, 0, 0, 0};
    }
    if (gPopupTexts[0].active && !gLabelDrawn && gLabelSurface && gLabelSaveSurface) {
        if (ClipToScreen(gPopupTexts[0].x, gPopupTexts[0].y, 200, 60, &gLabelRect, &gLabelSaveRect)) {
            SaveUnder(gLabelSaveSurface, gLabelRect, gLabelSaveRect);
            platform::Rect image = gLabelImageRect;
            BltClipped(gPopupTexts[0].x, gPopupTexts[0].y, gLabelSurface, &image, platform::kBltSourceKey);
            AddDirtyRect(gLabelRect.left, gLabelRect.top, gLabelRect.right - 1, gLabelRect.bottom - 1);
            gLabelDrawn = 1;
        }
    }
    if (!gCursorDrawn && gCursorRect.right > gCursorRect.left) {
        // Drawn where the pointer is: a cursor cut at the top or left edge shows its visible
        // part, so that its hot spot stays on the pointer.
        platform::Rect image = gCursorImageRect;
        BltClipped(gMouseX - gCursorHotX, gMouseY - gCursorHotY, gCursorSurface, &image,
                   platform::kBltSourceKey);
        // The idle step copies only what is dirty: the cursor must reach the screen too.
        AddDirtyRect(gCursorRect.left, gCursorRect.top, gCursorRect.right - 1, gCursorRect.bottom - 1);
        gCursorDrawn = 1;
    }
}

namespace {

bool SameRect(const platform::Rect& a, const platform::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// What the last idle present left behind: the screen showing the cursor over the back page,
// the cursor taken off the back page again and its area the only one left to copy.
struct IdlePresent {
    bool valid = false;
    u32 changes = 0;
    i32 x = 0, y = 0;
    platform::Rect image = {0, 0, 0, 0}, area = {0, 0, 0, 0};
};
IdlePresent gLastIdle;

bool OnlyCursorLeft() {
    return !gCursorDrawn && !gLabelDrawn && !gPopupTexts[0].active && !gFullScreenDirty && gDirtyCount == 1 &&
           SameRect({gDirtyRects[0].left, gDirtyRects[0].top, gDirtyRects[0].right, gDirtyRects[0].bottom},
                    gCursorRect);
}

}  // namespace

void PresentIdleFrame() {
    platform::DisplayLockGuard lock;
    const i32 x = gMouseX - gCursorHotX, y = gMouseY - gCursorHotY;
    const IdlePresent& last = gLastIdle;
    // Nothing drawn anywhere since the last one, the cursor where it was: drawing it again
    // and copying it would leave every pixel as it is.
    if (last.valid && CanDraw() && OnlyCursorLeft() && last.x == x && last.y == y &&
        SameRect(last.image, gCursorImageRect) && SameRect(last.area, gCursorRect) &&
        last.changes == platform::DisplayChanges()) {
        if (gPresentTap) gPresentTap();
        return;
    }
    DrawMouseCursor();
    const bool shown = UpdateScreen(false);
    const bool onlyCursor = shown && CanDraw() && OnlyCursorLeft();
    gLastIdle = {onlyCursor, platform::DisplayChanges(), x, y, gCursorImageRect, gCursorRect};
}

void RenderFloatingLabel(const char* text) {
    u16 w = 0, h = 0;
    GetTextExtent(text, &w, &h);
    gPopupTexts[0].width = static_cast<i16>(w);
    gPopupTexts[0].height = static_cast<i16>(h);
    platform::DisplayLockGuard lock;
    platform::LockedSurface l;
    if (!gLabelSurface || platform::LockSurface(gLabelSurface, &l) != platform::Result::Ok) return;
    Bitmap bitmap{l.pixels, static_cast<i32>(l.pitch) - 1, 59, 0, 0};
    DrawBuffer label{&bitmap, 0, 0, 199, 59};
    GfxFill(&label, 255);
    // An outline of colour 15 around the text in colour 104.
    SetTextColor(15);
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{1, 2}, std::pair{0, 1}})
        DrawString(dx, dy, gGlyphColors, text, &label);
    SetTextColor(104);
    DrawString(1, 1, gGlyphColors, text, &label);
    SetTextColor(kDefaultTextColor);
    platform::UnlockSurface(gLabelSurface);
    gLabelImageRect = {0, 0, 200, 60};
}

void EraseFloatingLabel() {
    platform::DisplayLockGuard lock;
    if (!CanDraw() || !gLabelDrawn) return;
    RestoreUnder(gLabelSaveSurface, gLabelRect, gLabelSaveRect);
    MarkDirty(gLabelRect);
    gLabelDrawn = 0;
}

void EraseMouseCursor() {
    platform::DisplayLockGuard lock;
    if (!CanDraw()) return;
    EraseFloatingLabel();
    if (!gCursorDrawn) return;
    RestoreUnder(gCursorSaveSurface, gCursorUnder, gCursorSaveRect);
    MarkDirty(gCursorRect);
    gCursorDrawn = 0;
}

void DrawMouseShapeOnSurface(i16 shape) {
    if (!gMouseShapes.data || !DisplayIsUp()) return;
    platform::DisplayLockGuard lock;
    Bitmap bitmap{};
    DrawBuffer target{};
    if (!LockCursorSurface(&bitmap, &target)) return;
    DrawShape(&target, &gMouseShapes, shape, 0, 0);
    platform::UnlockSurface(gCursorSurface);
    SetCursorImageRect(shape);
}

void SetMouseShape(i16 shape) {
    platform::DisplayLockGuard lock;
    if (shape == gMouseShape) return;
    DrawMouseShapeOnSurface(shape);
    gMouseShape = shape;
    switch (shape) {
    case CURSOR_ATTACK:
    case CURSOR_MOUNT_ALLIED:
    case CURSOR_MOUNT_AXIS:
    case CURSOR_BRIDGE_ARMED:
    case CURSOR_BRIDGE_BLOWN: {
        u16 w = 0, h = 0;
        GetShapeFrameSize(shape, &gMouseShapes, &w, &h);
        gCursorHotX = static_cast<i16>(w / 2);
        gCursorHotY = static_cast<i16>(h / 2);
        break;
    }
    default:
        gCursorHotX = 0;
        gCursorHotY = 0;
        break;
    }
}

void ShowWaitCursor() {
    if (gMouseShape >= CURSOR_WAIT_FIRST && gMouseShape <= CURSOR_WAIT_LAST) return;
    gMouseX = 320;
    gMouseY = 200;
    SetMouseShape(CURSOR_WAIT_FIRST);
    DrawMouseCursor();
    UpdateScreen(false);
}

void RenderCombatCursor(Unit* attacker, Unit* defender) {
    if (!attacker || !defender || !gMouseShapes.data || !DisplayIsUp()) return;
    platform::DisplayLockGuard lock;
    Bitmap bitmap{};
    DrawBuffer target{};
    if (!LockCursorSurface(&bitmap, &target)) return;
    if (attacker->nation != 0) DrawShape(&target, &gFlagShapes, attacker->nation - 1, 4, 9);
    if (defender->nation != 0) DrawShape(&target, &gFlagShapes, defender->nation - 1, 34, 9);
    const i32 attackerLoss = attacker->strength - gCombatants[0].unit.strength;
    const i32 defenderLoss = defender->strength - gCombatants[1].unit.strength;
    if (attackerLoss >= 0 && attackerLoss <= 15)
        DrawShape(&target, &gMouseShapes, CURSOR_DIGIT_ZERO + attackerLoss, 10, 27);
    if (defenderLoss >= 0 && defenderLoss <= 15)
        DrawShape(&target, &gMouseShapes, CURSOR_DIGIT_ZERO + defenderLoss, 41, 27);
    DrawShape(&target, &gMouseShapes, CURSOR_ATTACK, 0, 0);
    platform::UnlockSurface(gCursorSurface);
    SetCursorImageRect(CURSOR_ATTACK);
    gCursorHotX = static_cast<i16>((gCursorImageRect.right - 1) / 2);
    gCursorHotY = static_cast<i16>((gCursorImageRect.bottom - 1) / 2);
    gMouseShape = CURSOR_ATTACK;
}

// The turn clock ------------------------------------------------------------------------

i32 gTurnClockMinutes = 0;
i32 gTurnClockSeconds = 0;
i32 gTurnClockRunning = 0;
u32 gTurnClockStamp = 0;

void StartTurnClock(i32 minutes) {
    if (minutes == 0) return;
    platform::DisplayLockGuard lock;
    gTurnClockMinutes = minutes - 1;
    gTurnClockSeconds = 60;
    gTurnClockStamp = 0;
    gTurnClockRunning = minutes;
}

// The helper thread ---------------------------------------------------------------------

i16 gRepeatButton = -1;
std::atomic<u8> gTurnTimeUp{0};
std::atomic<u8> gButtonRepeat{0};

namespace {

// The chat button of the main screen's command bar.
constexpr i16 kChatButton = 9;
constexpr u32 kClockPassMs = 1000, kFirstRepeatMs = 400, kRepeatMs = 100, kWaitFrameMs = 100;
constexpr u32 kLockRetryMs = 5;

// The sleep chosen last; it stays until another is chosen.
u32 gUiSleep = kClockPassMs;

void CountTurnClock() {
    const u32 now = platform::Milliseconds();
    if (gTurnClockStamp == 0) {
        gTurnClockStamp = now;
        return;
    }
    const u32 passed = now - gTurnClockStamp;
    if (passed < 1000) return;
    gTurnClockStamp += passed / 1000 * 1000;
    gTurnClockSeconds -= static_cast<i32>(passed / 1000);
    while (gTurnClockSeconds < 0) {
        --gTurnClockMinutes;
        gTurnClockSeconds += 60;
    }
    if (gTurnClockMinutes < 0) {
        gTurnClockRunning = 0;
        gTurnTimeUp = 1;
        return;
    }
    if (gGameMode == MODE_CHOOSE_LANDING || gGameMode == MODE_MAP) {
        // The main thread may be between setting a colour and drawing with it.
        const u8 colour = gTextColor;
        ClearTextSlot(3);
        DrawTextSlot(8, 0, 19, "%d:%02d", gTurnClockMinutes, gTurnClockSeconds);
        SetTextColor(colour);
    }
}

void TimeAutoRepeat() {
    if (!gLeftButtonDown) {
        gRepeatButton = -1;
        return;
    }
    if (!gHotspotTable || gActiveButton < 0 || gActiveButton >= gHotspotCount) {
        gRepeatButton = -1;
        return;
    }
    if (gActiveButton == gRepeatButton) {
        if (gHotspotTable[gActiveButton].flags & HS_FIRE_ON_PRESS) gButtonRepeat = 1;
        gUiSleep = kRepeatMs;
    } else {
        gRepeatButton = gActiveButton;
        gUiSleep = kFirstRepeatMs;
    }
}

platform::Thread* gUiThread = nullptr;
std::atomic<bool> gUiThreadStop{false};

void UiThreadProc(void*) {
    while (!gUiThreadStop) {
        // Never blocked on the lock: a main thread that stops this thread while it holds the
        // lock (a fatal error in the middle of drawing) would otherwise wait for it for ever.
        if (!platform::TryLockDisplay()) {
            platform::Sleep(kLockRetryMs);
            continue;
        }
        // Switched away: nothing to draw or time until the program is active again.
        const u32 sleep = gAppActive ? UiThreadPass() : kClockPassMs;
        platform::UnlockDisplay();
        platform::Sleep(sleep);
    }
}

}  // namespace

u32 UiThreadPass() {
    platform::DisplayLockGuard lock;
    if (gMouseShape >= CURSOR_WAIT_FIRST && gMouseShape <= CURSOR_WAIT_LAST) {
        SetMouseShape(
            static_cast<i16>(gMouseShape == CURSOR_WAIT_LAST ? CURSOR_WAIT_FIRST : gMouseShape + 1));
        DrawMouseCursor();
        UpdateScreen(false);
        return kWaitFrameMs;
    }
    if (gMultiplayer && gTurnClockRunning && gLocalPlayer == gActivePlayer) {
        CountTurnClock();
        gUiSleep = kClockPassMs;
    }
    TimeAutoRepeat();
    if (gGameMode == MODE_MAP && gMultiplayer && gGotChatMessage && !gFullMap && gHotspotTable &&
        kChatButton < gHotspotCount)
        DrawButton(gHotspotTable, kChatButton);
    return gUiSleep;
}

void StartUiThread() {
    if (gUiThread) return;
    gUiThreadStop = false;
    gUiSleep = kClockPassMs;
    gUiThread = platform::StartThread(UiThreadProc, nullptr);
    if (!gUiThread) DebugLog("could not start the interface thread \n");
}

void StopUiThread() {
    if (!gUiThread) return;
    gUiThreadStop = true;
    platform::JoinThread(gUiThread);
    gUiThread = nullptr;
}

bool UiThreadRunning() { return gUiThread != nullptr; }
