/*
 * Keeps the display lock and runs helper threads on the standard library. StartThread points the
 * new thread's tStopFlag at the stop flag in its own record before running the procedure.
 * JoinThread raises that flag, wakes sleepers and waits, while ThreadStopRequested lets code on
 * the helper read the flag without being handed the record.
 */
#include "platform/Threads.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <thread>

#include "platform/Internal.h"

namespace platform {

namespace {
std::recursive_mutex gDisplayMutex;
// Matches no running thread until MarkMainThread is called, so IsMainThread is false everywhere
// before that.
std::thread::id gMainThread;
// Stays null on threads that StartThread did not begin, and ThreadStopRequested then answers
// false.
thread_local std::atomic<bool>* tStopFlag = nullptr;
}  // namespace

struct Thread {
    std::thread thread;
    std::atomic<bool> stop{false};
};

namespace internal {
void MarkMainThread() { gMainThread = std::this_thread::get_id(); }
bool ThreadStopRequested() { return tStopFlag && tStopFlag->load(); }
}  // namespace internal

void LockDisplay() { gDisplayMutex.lock(); }
void UnlockDisplay() { gDisplayMutex.unlock(); }
bool TryLockDisplay() { return gDisplayMutex.try_lock(); }

bool IsMainThread() { return std::this_thread::get_id() == gMainThread; }

Thread* StartThread(ThreadProc proc, void* argument) {
    if (!proc) return nullptr;
    Thread* t = new (std::nothrow) Thread;
    if (!t) return nullptr;
    try {
        t->thread = std::thread([t, proc, argument] {
            tStopFlag = &t->stop;
            proc(argument);
            tStopFlag = nullptr;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "StartThread: %s\n", e.what());
        delete t;
        return nullptr;
    }
    return t;
}

void JoinThread(Thread* thread) {
    if (!thread) return;
    // Raised before the wake, so a sleeper that checks the flag on waking finds it set.
    thread->stop = true;
    internal::WakeSleepers();
    if (thread->thread.joinable()) {
        if (thread->thread.get_id() == std::this_thread::get_id()) {
            // A thread cannot wait for itself; it ends on its own and keeps its record.
            thread->thread.detach();
            return;
        }
        thread->thread.join();
    }
    delete thread;
}

}  // namespace platform
