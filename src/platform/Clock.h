// The clock: milliseconds since start, sleep, seconds since 1970. On the headless backend
// time is virtual: it stands still until the main thread sleeps or waits for a message.
#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since the layer started (wraps after 49 days, like the game's u32 stamps).
uint32_t Milliseconds();
// Main thread: waits ms (headless: advances the virtual clock at once). Other threads:
// waits until the clock has moved on by ms, or until the thread is asked to stop (JoinThread).
void Sleep(uint32_t ms);
// Calendar time in seconds since 1970 (headless: the start time plus the virtual time passed).
int64_t SecondsSince1970();

// Headless only: moves the virtual clock on, as a wait of ms would (for tests).
void AdvanceVirtualClock(uint32_t ms);
// Headless only: fixes the calendar time at the virtual clock's zero (for reproducible runs).
void SetVirtualCalendarStart(int64_t secondsSince1970);

}  // namespace platform
