// The software cursor and the floating label, each drawn into the back buffer over a
// save-under so that it can be taken off again, and the helper thread that animates the wait
// cursor, counts the network turn clock down, blinks the chat button and times auto-repeat.
#pragma once
#include <atomic>

#include "base/Types.h"
#include "platform/Display.h"

struct Unit;

// The mouse position on the 640 x 480 screen.
extern i32 gMouseX;
extern i32 gMouseY;

// Cursor shapes: frames of "mouse.shp".
enum : i16 {
    CURSOR_ARROW = 0,
    CURSOR_ATTACK = 1,
    CURSOR_WAIT_FIRST = 3,
    CURSOR_WAIT_LAST = 10,
    CURSOR_MOUNT_ALLIED = 11,
    CURSOR_MOUNT_AXIS = 12,
    CURSOR_DIGIT_ZERO = 13,  // .. 28 for 15
    CURSOR_BRIDGE_ARMED = 29,
    CURSOR_BRIDGE_BLOWN = 30,
};

// The frame on the cursor surface (-1 none yet) and its hot spot.
extern i16 gMouseShape;
extern i16 gCursorHotX, gCursorHotY;
// The image on the cursor surface; the area of the screen marked for copying with the cursor
// (its image and more around it); what the image covers of the screen and the matching part
// of the save-under. Right and bottom exclusive.
extern platform::Rect gCursorImageRect, gCursorRect, gCursorUnder, gCursorSaveRect;
// The cursor is on the back buffer and the save-under holds what it covers.
extern u8 gCursorDrawn;
// The same for the label (the tooltip, pop-up text 0).
extern platform::Rect gLabelImageRect, gLabelRect, gLabelSaveRect;
extern u8 gLabelDrawn;

// Draws the label and the cursor into the back buffer (while the application is active).
void DrawMouseCursor();
// The idle loops' present: the cursor drawn, what is dirty copied to the screen, the cursor
// taken off again; counted only when that would change no pixel anywhere.
void PresentIdleFrame();
// Takes the label and then the cursor off the back buffer again.
void EraseMouseCursor();
void EraseFloatingLabel();
// Draws a text with a one-pixel outline onto the label surface and records its size as pop-up
// text 0's.
void RenderFloatingLabel(const char* text);
// Puts a frame of "mouse.shp" on the cursor surface.
void DrawMouseShapeOnSurface(i16 shape);
// Selects the cursor shape; the screen shows it at the next erase and draw.
void SetMouseShape(i16 shape);
// Shows the wait cursor in the middle of the screen, unless it already shows.
void ShowWaitCursor();
// The attack cursor: both nations' flags and the predicted losses of the combat just
// predicted, under the crosshair.
void RenderCombatCursor(Unit* attacker, Unit* defender);

// The remaining turn time.
extern i32 gTurnClockMinutes;
extern i32 gTurnClockSeconds;
// Non-zero while the clock runs: the minutes it was started with.
extern i32 gTurnClockRunning;
// Millisecond time of the last second counted; 0 takes the next reading.
extern u32 gTurnClockStamp;
// Starts the turn clock; 0 minutes leaves it as it is.
void StartTurnClock(i32 minutes);

// The record the left button has been held on since the last helper pass, -1 none.
extern i16 gRepeatButton;
// Raised by the helper thread, cleared by the main loop before it acts: the turn time ran
// out; the held button is due for an auto-repeat click.
extern std::atomic<u8> gTurnTimeUp;
extern std::atomic<u8> gButtonRepeat;

// One pass of the helper thread: wait cursor, turn clock, auto-repeat and chat blink. The
// milliseconds to sleep before the next pass.
u32 UiThreadPass();
// Starts the helper thread once; it idles while the application is inactive and goes on when
// it is active again.
void StartUiThread();
// Stops the helper thread and waits for it to end (before anything it draws into goes).
void StopUiThread();
bool UiThreadRunning();
