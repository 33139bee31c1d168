/*
 * Serves time from either the steady clock or a virtual millisecond counter, chosen by StartClock.
 * In virtual mode a main-thread Sleep moves the counter and returns at once, while other threads
 * block on the condition variable until enough virtual time has passed. Both modes share that
 * variable, so a stop request can end a sleep early.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Internal.h"
#include "platform/Threads.h"

namespace platform {

namespace {
using SteadyClock = std::chrono::steady_clock;

std::atomic<bool> gVirtual{false};
std::atomic<uint32_t> gVirtualMs{0};
std::atomic<int64_t> gCalendarStart{0};
SteadyClock::time_point gRealStart = SteadyClock::now();

// Threads other than the main one sleep on this, so that a join or a virtual-clock step
// wakes them.
std::mutex gSleepMutex;
std::condition_variable gSleepWake;
uint64_t gWakeGeneration = 0;

int64_t RealSecondsSince1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

namespace internal {

void StartClock(bool virtualTime) {
    gRealStart = SteadyClock::now();
    gVirtualMs = 0;
    gCalendarStart = RealSecondsSince1970();
    gVirtual = virtualTime;
}

bool VirtualTime() { return gVirtual; }

void AdvanceClock(uint32_t ms) {
    {
        std::lock_guard<std::mutex> lock(gSleepMutex);
        // Changed under the mutex: a sleeper that has just tested its condition but is not yet
        // waiting would otherwise miss the notification.
        gVirtualMs += ms;
        ++gWakeGeneration;
    }
    gSleepWake.notify_all();
}

void WakeSleepers() {
    {
        std::lock_guard<std::mutex> lock(gSleepMutex);
        ++gWakeGeneration;
    }
    gSleepWake.notify_all();
}

}  // namespace internal

uint32_t Milliseconds() {
    if (gVirtual) return gVirtualMs;
    auto elapsed = SteadyClock::now() - gRealStart;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sleep(uint32_t ms) {
    if (IsMainThread() || !PlatformRunning()) {
        if (gVirtual)
            internal::AdvanceClock(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // Another thread: wait for the clock (real or virtual) or for a stop request.
    std::unique_lock<std::mutex> lock(gSleepMutex);
    if (gVirtual) {
        // The unsigned difference survives the counter's wrap: from 0xFFFFFFF0 to 0x10 it gives 32
        // ms.
        uint32_t start = gVirtualMs;
        gSleepWake.wait(lock, [&] {
            // Leaving virtual mode also ends the wait, since the counter might then never advance.
            return internal::ThreadStopRequested() || !gVirtual ||
                   static_cast<uint32_t>(gVirtualMs - start) >= ms;
        });
    } else {
        auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
        // The predicate ignores the clock, so a wake without a stop request goes back to waiting
        // until the deadline.
        gSleepWake.wait_until(lock, deadline, [] { return internal::ThreadStopRequested(); });
    }
}

int64_t SecondsSince1970() {
    // Whole seconds only: 1999 virtual ms add 1.
    if (gVirtual) return gCalendarStart + gVirtualMs / 1000;
    return RealSecondsSince1970();
}

void AdvanceVirtualClock(uint32_t ms) {
    if (gVirtual) internal::AdvanceClock(ms);
}

void SetVirtualCalendarStart(int64_t secondsSince1970) { gCalendarStart = secondsSince1970; }

}  // namespace platform
