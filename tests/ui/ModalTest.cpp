// The local loops on the headless backend with its virtual clock: timed pauses, the message
// pump, fades, the text box, entry fields, question boxes and the list scroll bars.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "FontFixture.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "ui/Cursor.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"

namespace {

// A global, because the hotspot callback that counts here is a lambda without captures and cannot
// reach a test's locals.
int gCalls = 0;

// Tests start on MODE_ROSTER with MODE_MAP behind it. A loop that ends by its time, by input or by
// a quit must leave that pair as it was, so many tests finish by checking it.
class ModalTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The pauses run on a window timer, so they need a window.
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        gGameMode = MODE_ROSTER;
        gPrevGameMode = MODE_MAP;
        // The Insert key switches this global, which outlives the field. Without the reset an
        // overwriting case would make the next test's typing overwrite too.
        gEditInsert = 1;
    }
    void TearDown() override {
        // Input or a quit still queued at the end of a test must not reach the next test's loop.
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
    static u32 Now() { return platform::Milliseconds(); }
};

// A timer that switches the screen away while a loop waits, as a network message can.
void SwitchToDossier(uint32_t id, uint32_t) {
    // Stopping the timer first makes it fire once. Left running, it would switch the mode again
    // during a later loop.
    platform::KillCallbackTimer(id);
    SetGameMode(MODE_DOSSIER, false);
}

// A wait of zero or less returns 0 at once; a wait that runs returns 1. The key and the release
// are queued beforehand, so the wait meets both and must still last its full time.
TEST_F(ModalTest, WaitMillisecondsWaitsItsTimeWhateverComes) {
    EXPECT_EQ(WaitMilliseconds(0, false), 0u);
    EXPECT_EQ(WaitMilliseconds(-5, true), 0u);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    const u32 start = Now();
    platform::InjectKeyDown('A', 0, 'a');
    platform::InjectMouseButton(platform::WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(WaitMilliseconds(500, true), 1u);
    EXPECT_GE(Now() - start, 500u);
    EXPECT_LT(Now() - start, 600u);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    EXPECT_EQ(gPrevGameMode, MODE_MAP);
}

// PauseSeconds returns 1 both when its time runs out and when input ends it, so only the clock
// tells the two apart: at least 2000 ms for the first, under 100 ms for a pause cut short.
TEST_F(ModalTest, PauseSecondsEndsOnAKeyOrARelease) {
    u32 start = Now();
    EXPECT_EQ(PauseSeconds(2, false), 1u);
    EXPECT_GE(Now() - start, 2000u);

    start = Now();
    platform::InjectKeyDown('A', 0, 'a');
    EXPECT_EQ(PauseSeconds(5, false), 1u);
    EXPECT_LT(Now() - start, 100u);

    // F11 takes a screenshot and the pause goes on.
    start = Now();
    platform::InjectKeyDown(platform::VK_F11, 0);
    EXPECT_EQ(PauseSeconds(1, false), 1u);
    EXPECT_GE(Now() - start, 1000u);

    // The release ends the pause, and the button is no longer held afterwards.
    gLeftButtonDown = 1;
    start = Now();
    platform::InjectMouseButton(platform::WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(PauseSeconds(5, false), 1u);
    EXPECT_LT(Now() - start, 100u);
    // The test set this by hand, as if the button had gone down before the pause. The pause uses
    // up the release, so it has to clear the flag itself.
    EXPECT_EQ(gLeftButtonDown, 0u);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    EXPECT_EQ(gPrevGameMode, MODE_MAP);
}

TEST_F(ModalTest, APauseEndedByAModeChangeLeavesThatMode) {
    platform::SetCallbackTimer(100, SwitchToDossier);
    EXPECT_EQ(PauseSeconds(3, false), 1u);
    EXPECT_EQ(gGameMode, MODE_DOSSIER);
    // SetGameMode ran while the pause was the current mode, so MODE_PAUSE is what it recorded. The
    // pause must notice that the mode is no longer its own and not put MODE_ROSTER back over it.
    EXPECT_EQ(gPrevGameMode, MODE_PAUSE);
}

// A pause shows the screen under it as it stands: what is marked is copied to the screen,
// and the whole of it only when it was marked whole before.
TEST_F(ModalTest, APauseCopiesWhatIsMarkedAndTheWholeScreenOnlyWhenMarkedSo) {
    gMouseX = gMouseY = 0;
    for (const u8 whole : {0, 1}) {
        SCOPED_TRACE(int{whole});
        // The front page is blanked on each pass; otherwise the 8 copied in the first would still
        // be there in the second and prove nothing.
        ASSERT_EQ(platform::FillRect(gPrimarySurface, nullptr, 0), platform::Result::Ok);
        const platform::Rect unmarked = {300, 300, 310, 310}, marked = {100, 100, 110, 110};
        ASSERT_EQ(platform::FillRect(gBackSurface, nullptr, 0), platform::Result::Ok);
        ASSERT_EQ(platform::FillRect(gBackSurface, &unmarked, 7), platform::Result::Ok);
        ASSERT_EQ(platform::FillRect(gBackSurface, &marked, 8), platform::Result::Ok);
        ClearDirtyRects();
        AddDirtyRect(100, 100, 109, 109);
        gFullScreenDirty = whole;
        EXPECT_EQ(WaitMilliseconds(100, true), 1u);
        EXPECT_EQ(Page(gPrimarySurface)[size_t(105) * kScreenW + 105], 8);
        EXPECT_EQ(Page(gPrimarySurface)[size_t(305) * kScreenW + 305], whole ? 7 : 0);
        EXPECT_EQ(gFullScreenDirty, 0);
        EXPECT_EQ(gGameMode, MODE_ROSTER);
    }
}

TEST_F(ModalTest, APauseWithoutATimerEndsAtOnce) {
    // No window, no window timer; the game's own procedure would end the program as it goes.
    platform::SetWindowProc(
        [](uint32_t m, uint32_t w, int32_t l) -> int32_t { return platform::DefWindowProc(m, w, l); });
    platform::DestroyMainWindow();
    const u32 start = Now();
    // 0 means that there was no wait: the virtual clock stands still and the mode is unchanged.
    EXPECT_EQ(PauseSeconds(3, false), 0u);
    EXPECT_EQ(WaitMilliseconds(300, false), 0u);
    EXPECT_EQ(Now(), start);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
}

TEST_F(ModalTest, AQuitEndsThePauseAndStaysForTheMainLoop) {
    platform::PostQuitMessage(3);
    EXPECT_EQ(PauseSeconds(3, false), 3u);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    // The pause returned the posted exit code, but a loop that meets the quit may not swallow it:
    // the pump has to find it again, and so does the peek after the pump.
    EXPECT_EQ(PumpMessages(), 3u);
    platform::Message msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, true));
    EXPECT_EQ(msg.message, platform::WM_QUIT);
}

TEST_F(ModalTest, PumpMessagesHandlesWhatWaitsAndRedrawsWhenDue) {
    platform::InjectMouseMove(123, 45);
    gNeedRedraw = 1;
    const u32 frames = gFrameCount;
    EXPECT_EQ(PumpMessages(), 0u);
    EXPECT_EQ(gMouseX, 123);
    EXPECT_EQ(gMouseY, 45);
    EXPECT_EQ(gFrameCount, frames + 1);
    EXPECT_EQ(gNeedRedraw, 0);
}

// Fades ---------------------------------------------------------------------------------

std::vector<platform::PaletteEntry> ScreenPalette() {
    std::vector<platform::PaletteEntry> p(256);
    EXPECT_EQ(platform::GetPaletteEntries(0, 256, p.data()), platform::Result::Ok);
    return p;
}

TEST_F(ModalTest, FadesArePacedAndEndExactlyOnTheirColours) {
    // Blue is 255 in each entry, the longest way a channel can go, so it sets the number of steps
    // in both directions.
    for (int i = 0; i < 256; ++i) gGamePalette[i] = {static_cast<u8>(i), 200, 255, 0};
    u32 start = Now();
    FadeToNormal();
    // 255 / 3 rounded up steps that move, each followed by a pause.
    EXPECT_EQ(Now() - start, 85 * kFadeStepMs);
    std::vector<platform::PaletteEntry> p = ScreenPalette();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(p[i].red, i);
        // 200 is no multiple of 3: 66 steps reach 198 and the next may add only 2. A step that is
        // not cut short would end on 201.
        EXPECT_EQ(p[i].green, 200);
        EXPECT_EQ(p[i].blue, 255);
    }
    start = Now();
    FadeToBlack();
    EXPECT_EQ(Now() - start, 85 * kFadeStepMs);
    for (const platform::PaletteEntry& e : ScreenPalette()) EXPECT_EQ(e.red | e.green | e.blue, 0);
    start = Now();
    FadeToBlack();  // already black: one write and no wait
    EXPECT_EQ(Now(), start);
    NormalPalette();
    EXPECT_EQ(ScreenPalette()[7].red, 7);
}

// Text box ------------------------------------------------------------------------------

struct BoxCase {
    // The box is the asked rectangle grown by 10 pixels on each side and then cut to the screen.
    // In the first case left is 5 - 10 = -5, which becomes 0; in the second right is 650 + 10 =
    // 660, which becomes 639. The third is not cut: 100 - 10 = 90 and 200 + 10 = 210.
    i16 x1, y1, x2, y2;
    i16 left, top, right, bottom;
};

TEST_F(ModalTest, TheTextBoxGrowsInsideTheScreenKeepsItsTextAndClosesOnAClick) {
    for (const BoxCase& c :
         {BoxCase{5, 5, 100, 50, 0, 0, 110, 60}, BoxCase{600, 450, 650, 470, 590, 440, 639, 479},
          BoxCase{100, 100, 200, 150, 90, 90, 210, 160}}) {
        OpenTextBox("Briefing", c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(gTextBoxLeft, c.left);
        EXPECT_EQ(gTextBoxTop, c.top);
        EXPECT_EQ(gTextBoxRight, c.right);
        EXPECT_EQ(gTextBoxBottom, c.bottom);
        EXPECT_EQ(gGameMode, MODE_TEXT_BOX);
        EXPECT_STREQ(gTextBoxText, "Briefing");
        EXPECT_TRUE(scanbuttons(platform::WM_LBUTTONUP, 600, 20));
        EXPECT_EQ(gGameMode, MODE_ROSTER);
        EXPECT_EQ(gPrevGameMode, MODE_MAP);
    }
    const std::string longText(2000, 'x');
    OpenTextBox(longText.c_str(), 10, 10, 20, 20);
    EXPECT_EQ(std::strlen(gTextBoxText), size_t(kTextBoxTextSize - 1));
    EXPECT_TRUE(scanbuttons(platform::WM_RBUTTONDOWN, 1, 1));
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    OpenTextBox(nullptr, 10, 10, 20, 20);
    EXPECT_EQ(gTextBoxText[0], '\0');
    CloseTextBox();
    CloseTextBox();  // a second close leaves the screen alone
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    EXPECT_EQ(gPrevGameMode, MODE_MAP);
}

TEST_F(ModalTest, AMessageBoxIsAsLargeAsItsTextAndShowsItInTheBoxColour) {
    TestFont font;
    ShowMessageBox("");  // nothing to show: no box
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    ShowMessageBox("abcd\nab");  // 20 pixels wide, two lines of 10
    EXPECT_EQ(gGameMode, MODE_TEXT_BOX);
    // Half of the text's 20 by 20 pixels and then the margin of 10, from the screen's centre: 300
    // to 340 across and 220 to 260 down.
    EXPECT_EQ(gTextBoxLeft, 320 - 10 - 10);
    EXPECT_EQ(gTextBoxTop, 240 - 10 - 10);
    EXPECT_EQ(gTextBoxRight, 320 + 10 + 10);
    EXPECT_EQ(gTextBoxBottom, 240 + 10 + 10);
    // The text starts 10 pixels inside the box, in colour 232.
    const std::vector<u8> back = BackBuffer();
    EXPECT_EQ(back[size_t(gTextBoxTop + 10) * kScreenW + gTextBoxLeft + 10], 232);
    EXPECT_TRUE(scanbuttons(platform::WM_LBUTTONUP, 5, 5));
    EXPECT_EQ(gGameMode, MODE_ROSTER);
}

// Entry fields --------------------------------------------------------------------------

int gRedraws = 0;
void CountRedraw(char*) { ++gRedraws; }

// Keys and characters as they arrive: a character is typed, '\x01'..'\x1f' stand for keys.
struct Input {
    u32 vk;  // 0: a character
    char ch;
};
Input Key(u32 vk) { return {vk, 0}; }
std::vector<Input> Chars(const char* s) {
    std::vector<Input> out;
    for (; *s; ++s) out.push_back({0, *s});
    return out;
}

// Queues the whole session before the field opens. The closing Return is what ends the field's
// loop; without it the field would go on waiting once the input is used up.
void Feed(const std::vector<Input>& inputs) {
    for (const Input& in : inputs) {
        if (in.vk)
            platform::InjectKeyDown(in.vk, 0);
        else
            platform::InjectChar(in.ch);
    }
    platform::InjectKeyDown(platform::VK_RETURN, 0);
}

struct FieldCase {
    const char* name;
    const char* initial;
    i16 maxLen;
    u8 filter;
    std::vector<std::vector<Input>> inputs;
    const char* text;
    // Counted from 0, and equal to the length when the caret is behind the last character. End
    // goes to the last character itself: on "abc" that is 2, not 3.
    i16 caret;
};

class EntryFieldKeys : public ModalTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(EntryFieldKeys, EditTheText) {
    const FieldCase& c = GetParam();
    std::vector<Input> all;
    for (const auto& part : c.inputs) all.insert(all.end(), part.begin(), part.end());
    Feed(all);
    gRedraws = 0;
    EXPECT_TRUE(EditTextField(c.maxLen, c.filter, c.initial, CountRedraw));
    EXPECT_STREQ(gEditText, c.text);
    EXPECT_EQ(gEditLength, static_cast<i16>(std::strlen(c.text)));
    EXPECT_EQ(gEditCursor, c.caret);
    EXPECT_EQ(gEditCancelled, 0);
    EXPECT_GT(gRedraws, 0);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    EXPECT_EQ(gPrevGameMode, MODE_MAP);
    gEditInsert = 1;
}

using platform::VK_BACK;
using platform::VK_DELETE;
using platform::VK_END;
using platform::VK_HOME;
using platform::VK_INSERT;

// The filter drops the space and the "!" from "a b_1!", so "ab_1" is left with the caret at 4.
// With overwriting on and the caret at 0, X replaces a and Y replaces b, which gives "XYc" with
// the caret at 2. A test name cannot hold spaces, so CaseName makes one from each sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryFieldKeys,
    ::testing::Values(
        FieldCase{"typing appends at the end", "abc", 10, 0, {Chars("de")}, "abcde", 5},
        FieldCase{"typing stops at the maximum length", "", 3, 0, {Chars("abcd")}, "abc", 3},
        FieldCase{"the filter keeps letters digits and underscores", "", 10, 1, {Chars("a b_1!")}, "ab_1", 4},
        FieldCase{"without the filter spaces and punctuation stay", "", 10, 0, {Chars("a b!")}, "a b!", 4},
        FieldCase{"backspace at the end takes the last character", "abc", 10, 0, {{Key(VK_BACK)}}, "ab", 2},
        FieldCase{
            "home then delete takes the first", "abc", 10, 0, {{Key(VK_HOME), Key(VK_DELETE)}}, "bc", 0},
        FieldCase{"delete on the last character does nothing",
                  "abc",
                  10,
                  0,
                  {{Key(VK_END), Key(VK_DELETE)}},
                  "abc",
                  2},
        FieldCase{"home and typing inserts in front", "abc", 10, 0, {{Key(VK_HOME)}, Chars("X")}, "Xabc", 1},
        FieldCase{"overwrite replaces at the caret",
                  "abc",
                  10,
                  0,
                  {{Key(VK_INSERT), Key(VK_HOME)}, Chars("XY")},
                  "XYc",
                  2},
        FieldCase{
            "overwrite at the end grows the text", "ab", 10, 0, {{Key(VK_INSERT)}, Chars("c")}, "abc", 3},
        FieldCase{"backspace on an empty text does nothing", nullptr, 10, 0, {{Key(VK_BACK)}}, "", 0}),
    [](const auto& info) { return CaseName(info.param.name); });

// The result is brought into min to max, but the text need not follow: with a minimum of 10 a 5
// returns 10 and stays "5" in the field. Above the maximum the text changes as well: 250 with a
// maximum of 99 ends as "99".
struct NumberCase {
    const char* name;
    i32 value, min, max;
    std::vector<Input> inputs;
    i32 result;
    const char* text;
};

class NumberFieldKeys : public ModalTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberFieldKeys, EditTheNumber) {
    const NumberCase& c = GetParam();
    Feed(c.inputs);
    // Set beforehand, so the check below proves that the field clears a mark left by an earlier
    // one.
    gEditCancelled = 1;
    EXPECT_EQ(EditNumberField(c.value, c.min, c.max, CountRedraw), c.result);
    EXPECT_STREQ(gEditText, c.text);
    EXPECT_EQ(gEditCancelled, 0);  // a field that was not escaped is not cancelled
    EXPECT_EQ(gGameMode, MODE_ROSTER);
}

// The caret starts on the last digit: a 3 typed into 12 goes between the two and gives 132.
// Backspace on 7 leaves no digits, which counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFieldKeys,
    ::testing::Values(NumberCase{"a digit beyond the maximum gives the maximum", 250, 0, 99, Chars("5"), 99,
                                 "99"},
                      NumberCase{"digits go in before the last one", 12, 0, 999, Chars("3"), 132, "132"},
                      NumberCase{"only digits are taken", 7, 0, 999, Chars("a-"), 7, "7"},
                      NumberCase{"an empty field is zero", 7, 0, 999, {Key(VK_BACK)}, 0, ""},
                      NumberCase{"a value below the minimum gives the minimum", 5, 10, 99, {}, 10, "5"}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST_F(ModalTest, FieldsEndByEscapeByAClickOrByAModeChange) {
    EXPECT_FALSE(EditTextField(10, 0, "x", nullptr));
    platform::InjectKeyDown(platform::VK_ESCAPE, 0);
    // True says that a field was run, not that its text was accepted: Escape gives true as well,
    // and gEditCancelled tells the two apart.
    EXPECT_TRUE(EditTextField(10, 0, "abc", CountRedraw));
    EXPECT_EQ(gEditCancelled, 1);

    // The release that ends the field clicks the button under it afterwards, once. The
    // screen under the field is one whose enter keeps the table installed here.
    gGameMode = MODE_PAUSE;
    gCalls = 0;
    HotspotRecord table[] = {
        {HS_ENABLED, 0, 0, 99, 99, -1, -1, 0, nullptr, nullptr, [] { ++gCalls; }, nullptr, nullptr},
        {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    SetHotspotTable(table);
    gLeftButtonDown = 1;
    platform::InjectMouseMove(50, 50);
    platform::InjectMouseButton(platform::WM_LBUTTONUP, 50, 50);
    // The release ends the field but is only remembered, so the callback has not run yet. The
    // first replay delivers it; the second also returns true, but gCalls stays at 1.
    EXPECT_TRUE(EditTextField(10, 0, "abc", CountRedraw));
    EXPECT_EQ(gEditClickPending, 1);
    EXPECT_EQ(gLeftButtonDown, 0u);
    EXPECT_EQ(gCalls, 0);
    EXPECT_TRUE(ReplayDeferredClick());
    EXPECT_EQ(gCalls, 1);
    EXPECT_TRUE(ReplayDeferredClick());
    EXPECT_EQ(gCalls, 1);

    platform::SetCallbackTimer(50, SwitchToDossier);
    EXPECT_TRUE(EditTextField(10, 0, "abc", CountRedraw));
    EXPECT_EQ(gGameMode, MODE_DOSSIER);
    gGameMode = MODE_ENTRY_FIELD;
    EXPECT_FALSE(EditTextField(10, 0, "abc", CountRedraw));  // one field at a time
}

// Question and message boxes ------------------------------------------------------------

void ClickAt(int x, int y) {
    // These calls only queue the click, so they must come before the box that is to read it. The
    // move goes first to put the pointer over the button.
    platform::InjectMouseMove(x, y);
    platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x, y);
    platform::InjectMouseButton(platform::WM_LBUTTONUP, x, y);
}

TEST_F(ModalTest, QuestionsAnswerByTheirButtonsAndMessagesByAnyClick) {
    EXPECT_EQ(AskYesNo("", 1), 1);
    EXPECT_EQ(AskYesNo(nullptr, 1), 1);
    EXPECT_EQ(gGameMode, MODE_ROSTER);

    ClickAt(300, 300);  // the background does not answer a question
    ClickAt(460, 120);
    EXPECT_EQ(AskYesNo("Disband?", 1), 0);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    EXPECT_EQ(gPrevGameMode, MODE_MAP);  // the screen under the box keeps its own
    ClickAt(420, 120);
    EXPECT_EQ(AskYesNo("Disband?", 1), 1);
    ClickAt(460, 120);  // where No would be: a message closes on any click
    EXPECT_EQ(AskYesNo("Saved.", 0), 1);
    EXPECT_EQ(gGameMode, MODE_ROSTER);

    const std::string longText(150, 'q');
    ClickAt(1, 1);
    AskYesNo(longText.c_str(), 0);
    EXPECT_EQ(std::strlen(gQuestionText), size_t(kQuestionTextSize - 1));

    platform::SetCallbackTimer(50, SwitchToDossier);
    AskYesNo("Quit?", 1);
    EXPECT_EQ(gGameMode, MODE_DOSSIER);

    gGameMode = MODE_ROSTER;
    platform::PostQuitMessage(0);
    // A quit counts as No, so it does not confirm the question.
    EXPECT_EQ(AskYesNo("Quit?", 1), 0);
}

// Scroll bars ---------------------------------------------------------------------------

TEST(ScrollBars, MetricsOfTheTrack) {
    // For 18 rows with 8 visible there are 18 - 8 = 10 positions. The thumb is 24 pixels high and
    // can move 324 - 100 - 24 = 200 pixels, 20 for each position; the step is in hundredths of a
    // pixel, hence 2000. A stepSize of 2 halves the positions and doubles the step. The case of 9
    // rows would give 432 * 100 = 43200, more than an i16 holds, and is capped at 0x7FFF. A list
    // that fits, or a stepSize of 0, gives 0 for both.
    struct Case {
        i16 count, visible, top, bottom;
        u8 stepSize;
        i16 positions, step;
    };
    for (const Case& c : {Case{8, 8, 100, 300, 1, 0, 0}, Case{3, 8, 100, 300, 1, 0, 0},
                          Case{18, 8, 100, 324, 1, 10, 2000}, Case{18, 8, 100, 324, 2, 5, 4000},
                          Case{9, 8, 24, 480, 1, 1, 0x7FFF}, Case{18, 8, 100, 324, 0, 0, 0}}) {
        i16 step = -1, positions = -1;
        ScrollBarMetrics(&step, &positions, c.count, c.visible, c.top, c.bottom, c.stepSize);
        EXPECT_EQ(positions, c.positions) << c.count << " " << int(c.stepSize);
        EXPECT_EQ(step, c.step) << c.count << " " << int(c.stepSize);
    }
}

TEST(ScrollBars, TheThumbFollowsTheListAndTheListTheThumb) {
    ResetGameState();
    HotspotRecord table[] = {
        {HS_ENABLED | HS_VISIBLE, 600, 100, 615, 123, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    SetHotspotTable(table);
    constexpr i16 kCount = 30, kVisible = 8, kTop = 100, kBottom = 340;
    // 30 - 8 = 22 steps share 340 - 100 - 24 = 216 pixels, a little under 10 each. The thumb sits
    // on whole pixels, so rounding must not cost a row on the way there and back.
    for (i16 top = 0; top <= kCount - kVisible; ++top) {
        ScrollBarSetThumb(&gScrollStep, &gScrollPositions, kCount, kVisible, kTop, kBottom, 0, top, kCount);
        EXPECT_EQ(table[0].y2 - table[0].y1, kScrollThumbHeight - 1);
        EXPECT_GE(table[0].y1, kTop);
        EXPECT_LE(table[0].y2, kBottom);
        EXPECT_EQ(
            ScrollBarTopFromThumb(&gScrollStep, &gScrollPositions, 0, kCount, kVisible, kTop, kBottom, 1),
            top)
            << "top " << top;
    }
    // A click low in the track puts the thumb's top there, but never below the track's end.
    gMouseY = 339;
    // A thumb starting at 339 would reach past the track's end at 340. It is held at 340 - 24 =
    // 316, the last position.
    EXPECT_EQ(ScrollBarTrackClick(&gScrollStep, &gScrollPositions, kCount, kVisible, kTop, kBottom, 0, 0, 1),
              kCount - kVisible);
    EXPECT_EQ(table[0].y1, kBottom - kScrollThumbHeight);
    // Dragging follows the mouse only while the button holds the thumb.
    gMouseY = 90;
    gActiveButton = 0;
    i16 top = -1;
    ScrollBarDragThumb(&top, &gScrollStep, &gScrollPositions, kCount, kVisible, kTop, kBottom, 0, 1);
    EXPECT_EQ(top, -1);
    gLeftButtonDown = 1;
    ScrollBarDragThumb(&top, &gScrollStep, &gScrollPositions, kCount, kVisible, kTop, kBottom, 0, 1);
    // The mouse at 90 is above the track, so the thumb stops at 100 and the list at its first row.
    EXPECT_EQ(top, 0);
    EXPECT_EQ(table[0].y1, kTop);
    // A short list keeps the thumb at the top; a thumb that is no record does nothing.
    ScrollBarSetThumb(&gScrollStep, &gScrollPositions, 5, kVisible, kTop, kBottom, 0, 0, 5);
    EXPECT_EQ(table[0].y1, kTop);
    EXPECT_EQ(ScrollBarTrackClick(&gScrollStep, &gScrollPositions, kCount, kVisible, kTop, kBottom, 0, 3, 1),
              0);
    ResetGameState();
}

}  // namespace
