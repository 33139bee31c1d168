// The string dialog (resource 122) run modally on the headless backend: typed text, OK and
// Cancel by key and by click, empty text, its length limit and a quit while it is open.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "DisplayFixture.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "ui/Dialog.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"

namespace {

class DialogTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        gGameMode = MODE_SCENARIO_EDITOR;
        gPrevGameMode = MODE_EDIT_MENU;
    }
    void TearDown() override {
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
    // Runs the dialog and takes its text (empty for none).
    static std::string Ask(bool* gotNull) {
        char* text = DoInputStringDialog();
        *gotNull = text == nullptr;
        std::string out = text ? text : "";
        std::free(text);
        return out;
    }
};

void Type(const char* text) {
    for (; *text; ++text) platform::InjectKeyDown(static_cast<u8>(std::toupper(*text)), 0, *text);
}

u16 gClickOn = 0;
// Clicks a control of the open dialog, as a person would once it shows.
void ClickControl(uint32_t id, uint32_t) {
    platform::KillCallbackTimer(id);
    i16 x1, y1, x2, y2;
    ASSERT_TRUE(DialogControlRect(gClickOn, &x1, &y1, &x2, &y2));
    const int x = (x1 + x2) / 2, y = (y1 + y2) / 2;
    platform::InjectMouseMove(x, y);
    platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x, y);
    platform::InjectMouseButton(platform::WM_LBUTTONUP, x, y);
}

TEST_F(DialogTest, EnterGivesTheTypedTextInABlockOfItsOwn) {
    Type("Panzer 7");
    platform::InjectKeyDown(platform::VK_BACK, 0);
    platform::InjectKeyDown(platform::VK_RETURN, 0);
    bool none = true;
    EXPECT_EQ(Ask(&none), "Panzer ");
    EXPECT_FALSE(none);
    EXPECT_EQ(OpenDialogCount(), 0);
    EXPECT_EQ(gOverlaySavedPrevMode, MODE_EDIT_MENU);
    EXPECT_EQ(gGameMode, MODE_SCENARIO_EDITOR);
    EXPECT_EQ(gNeedRedraw, 1);  // what was under the dialog is drawn again
}

TEST_F(DialogTest, CancelEscapeAndAnEmptyTextGiveNothing) {
    bool none = false;
    platform::InjectKeyDown(platform::VK_RETURN, 0);
    EXPECT_EQ(Ask(&none), "");
    EXPECT_TRUE(none);

    Type("abc");
    platform::InjectKeyDown(platform::VK_ESCAPE, 0);
    none = false;
    Ask(&none);
    EXPECT_TRUE(none);

    Type("abc");
    gClickOn = IDC_INPUT_CANCEL;
    platform::SetCallbackTimer(20, ClickControl);
    none = false;
    Ask(&none);
    EXPECT_TRUE(none);
}

TEST_F(DialogTest, ClickingOkTakesTheTextAndAQuitEndsTheDialog) {
    Type("Kursk");
    gClickOn = IDC_INPUT_OK;
    platform::SetCallbackTimer(20, ClickControl);
    bool none = true;
    EXPECT_EQ(Ask(&none), "Kursk");

    const std::string longText(300, 'w');
    Type(longText.c_str());
    platform::InjectKeyDown(platform::VK_RETURN, 0);
    EXPECT_EQ(Ask(&none).size(), size_t(kDialogTextSize - 1));

    Type("x");
    platform::PostQuitMessage(4);
    Ask(&none);
    EXPECT_TRUE(none);
    platform::Message msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, true));
    EXPECT_EQ(msg.message, platform::WM_QUIT);  // the quit stays for the main loop
}

}  // namespace
