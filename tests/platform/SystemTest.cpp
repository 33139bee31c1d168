// The clock, the helper thread's services and the single-instance lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Instance.h"
#include "platform/Platform.h"
#include "platform/Threads.h"

using namespace platform;

namespace {

// Runs a virtual clock, helper threads, the display lock and the single-instance lock against
// their real implementations. The clock tests bring the platform up on the headless backend, where
// the tests move time by Sleep or AdvanceVirtualClock instead of waiting for it. Helper threads
// report back through static atomics, which are reset before each start. The instance lock tests
// need no platform: they point XDG_RUNTIME_DIR at a temporary directory and probe the lock file
// there with flock.
class HeadlessClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformOptions options;
        options.backend = Backend::Headless;
        ASSERT_TRUE(InitPlatform(options));
    }
    void TearDown() override { ShutdownPlatform(); }
};

TEST_F(HeadlessClockTest, TimeStandsStillUntilTheProgramSleeps) {
    SetVirtualCalendarStart(1000000);
    uint32_t start = Milliseconds();
    EXPECT_EQ(Milliseconds(), start);
    Sleep(1500);
    EXPECT_EQ(Milliseconds(), start + 1500);
    EXPECT_EQ(SecondsSince1970(), 1000000 + (start + 1500) / 1000);
    AdvanceVirtualClock(500);
    EXPECT_EQ(Milliseconds(), start + 2000);
}

TEST_F(HeadlessClockTest, AHelperThreadSleepsOnTheVirtualClock) {
    // The thread body is a lambda without captures, so it can reach only static state; the flag is
    // reset below because a static keeps its value when the test runs again.
    static std::atomic<bool> woke;
    woke = false;
    Thread* t = StartThread([](void*) {
        Sleep(500);
        woke = true;
    }, nullptr);
    ASSERT_NE(t, nullptr);
    // One millisecond short of the 500 the helper asked for; the next advance makes it exactly
    // 500.
    AdvanceVirtualClock(499);
    EXPECT_FALSE(woke);  // the virtual clock has not yet moved far enough
    AdvanceVirtualClock(1);
    JoinThread(t);
    EXPECT_TRUE(woke);
}

TEST_F(HeadlessClockTest, JoinCutsALongSleepShort) {
    static std::atomic<int> passes;
    passes = 0;
    Thread* t = StartThread([](void*) {
        // Like the helper loop: it sleeps between passes until told to stop.
        for (int i = 0; i < 3; ++i) {
            ++passes;
            Sleep(1000000);
        }
    }, nullptr);
    ASSERT_NE(t, nullptr);
    JoinThread(t);  // would wait for ever on a clock that nobody moves
    EXPECT_EQ(passes, 3);
}

TEST_F(HeadlessClockTest, TheDisplayLockCanBeTakenAgainByItsHolder) {
    // Two guards on one thread take the lock twice, so the helper gets in only after two releases.
    DisplayLockGuard outer;
    DisplayLockGuard inner;
    static std::atomic<bool> got;
    got = false;
    Thread* t = StartThread([](void*) {
        DisplayLockGuard lock;
        got = true;
    }, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(IsMainThread());
    EXPECT_FALSE(got);  // held by this thread
    // Both levels must go before the join, or the helper would still wait for the lock while this
    // thread waits for the helper.
    UnlockDisplay();
    UnlockDisplay();
    JoinThread(t);
    EXPECT_TRUE(got);
    LockDisplay();  // the guards release twice on leaving
    LockDisplay();
}

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved_ = old ? old : "";
        // Kept apart from the text so that a variable set to nothing is put back as such, not
        // removed.
        hadOld_ = old != nullptr;
        ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        // Lets the lock go while the variable still names the temporary directory.
        ReleaseInstanceLock();
        if (hadOld_)
            ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    // What another process finds: an flock on a separate open of the file.
    bool OtherCanLock() {
        // An flock belongs to the open file description, so a second open conflicts even inside
        // the same process.
        int fd = ::open(dir_.file("tolvar2.lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0) return false;
        // LOCK_NB makes a held lock fail at once instead of blocking the test; closing the
        // descriptor drops a lock won here.
        bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return ok;
    }
    TempDir dir_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(InstanceLockTest, SecondStartFindsTheLockTaken) {
    ASSERT_TRUE(AcquireInstanceLock("tolvar2"));
    EXPECT_TRUE(AcquireInstanceLock("tolvar2"));  // the holder asks again
    EXPECT_FALSE(OtherCanLock());
    ReleaseInstanceLock();
    EXPECT_TRUE(OtherCanLock());
}

TEST_F(InstanceLockTest, LockHeldElsewhereRefusesThisStart) {
    // The descriptor stays open to play the other holder; closing it below frees the lock, and the
    // same call then succeeds.
    int fd = ::open(dir_.file("tolvar2.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(AcquireInstanceLock("tolvar2"));
    ::close(fd);
    EXPECT_TRUE(AcquireInstanceLock("tolvar2"));
}

}  // namespace
