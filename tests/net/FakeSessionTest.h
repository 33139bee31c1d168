// A world test on the headless platform whose session service is one fake machine, `me`, on a
// fake network of the test's own; the session is closed and the service put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "WorldFixture.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "platform/FakeSession.h"
#include "platform/Platform.h"
#include "world/Unit.h"

class FakeSessionTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(o));
        me = std::make_unique<platform::FakeSession>(net);
        platform::SetSessionService(me.get());
        std::memset(gMPlaySlots, 0, sizeof gMPlaySlots);
    }
    void TearDown() override {
        CloseSession();
        platform::SetSessionService(nullptr);
        platform::ShutdownPlatform();
        gMultiplayer = 0;
        WorldTest::TearDown();
    }

    platform::FakeNetwork net;
    std::unique_ptr<platform::FakeSession> me;
};
