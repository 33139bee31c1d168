// The software cursor, the floating label and the helper thread with the turn clock.
#pragma once
#include "base/Types.h"

// The remaining turn time.
extern i32 gTurnClockMinutes;
extern i32 gTurnClockSeconds;
// Non-zero while the clock runs: the minutes it was started with.
extern i32 gTurnClockRunning;
// Millisecond time of the last second counted; 0 takes the next reading.
extern u32 gTurnClockStamp;

// Starts the turn clock; 0 minutes leaves it as it is.
void StartTurnClock(i32 minutes);

// The software cursor drawn into the back buffer before a flip, and taken off it again.
void DrawMouseCursor();
void EraseMouseCursor();

// Selects the cursor's frame of "mouse.shp"; it shows at the next erase and draw.
void SetMouseShape(i16 shape);
// The helper thread (wait cursor, turn clock, auto-repeat, chat blink): started once before
// the main loop; StopUiThread ends it and waits for it.
void StartUiThread();
void StopUiThread();
