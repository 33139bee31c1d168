// A test must never end its program halfway: the game's orderly exit (endgame, a fatal error)
// ends the process with its own code, and an exit code of 0 would let ctest count the test as
// passed. While a test runs, an exit fails that test instead; a test that checks an exit sets
// its own handler.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/Platform.h"

namespace {

[[noreturn]] void FailInsteadOfExiting(int code) {
    throw std::runtime_error("the program ended inside a test (exit code " + std::to_string(code) + ")");
}

class ExitGuard : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { platform::SetExitHandler(FailInsteadOfExiting); }
    void OnTestEnd(const testing::TestInfo&) override { platform::SetExitHandler(nullptr); }
};

const bool kGuardInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ExitGuard);
    return true;
}();

}  // namespace
