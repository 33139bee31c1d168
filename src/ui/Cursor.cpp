#include "ui/Cursor.h"

i32 gTurnClockMinutes = 0;
i32 gTurnClockSeconds = 0;
i32 gTurnClockRunning = 0;
u32 gTurnClockStamp = 0;

void StartTurnClock(i32 minutes) {
    // STANDIN(turn clock thread): The helper thread counts it down once it is in.
    if (minutes == 0) return;
    gTurnClockMinutes = minutes - 1;
    gTurnClockSeconds = 60;
    gTurnClockStamp = 0;
    gTurnClockRunning = minutes;
}

void DrawMouseCursor() {
    // STANDIN(software cursor): The cursor image and its save-under come with the software cursor.
}

void EraseMouseCursor() {
    // As DrawMouseCursor: nothing is drawn, so nothing is taken off.
}

// STANDIN(software cursor, helper thread): nothing is drawn and no thread runs.
void SetMouseShape(i16 /*shape*/) {}
void StartUiThread() {}
void StopUiThread() {}
