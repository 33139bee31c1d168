// The display lock and the helper thread. The helper thread draws only into memory
// surfaces while it holds the display lock and never touches the window or the queue.
#pragma once

namespace platform {

// One recursive lock shared by every thread that draws into the pages, the dirty list or
// the cursor and label surfaces. The main thread may take it again while holding it.
void LockDisplay();
void UnlockDisplay();
// Takes the lock only when no other thread holds it; true when taken.
bool TryLockDisplay();
struct DisplayLockGuard {
    DisplayLockGuard() { LockDisplay(); }
    ~DisplayLockGuard() { UnlockDisplay(); }
    DisplayLockGuard(const DisplayLockGuard&) = delete;
    DisplayLockGuard& operator=(const DisplayLockGuard&) = delete;
};

struct Thread;
using ThreadProc = void (*)(void* argument);

// Starts proc(argument) on a new thread; null when it cannot be started.
Thread* StartThread(ThreadProc proc, void* argument);
// Cuts the thread's current and later Sleep calls short, waits for it to end and frees it.
// The procedure must end by itself (the helper loop ends when the game is inactive).
void JoinThread(Thread* thread);
// True on the thread that called InitPlatform.
bool IsMainThread();

}  // namespace platform
