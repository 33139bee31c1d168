// The string dialog (resource 122) run modally on the headless backend: typed text, OK and
// Cancel by key and by click, empty text, its length limit and a quit while it is open.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "DialogDriver.h"
#include "DisplayFixture.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "ui/Dialog.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"

namespace {

using dialogtest::Type;

// Input is either queued ahead or sent by the steps of a Script, and then a modal dialog is opened
// that blocks until it is ended. The first tests drive the string dialog; the later ones mostly
// run kAll through AllProc, which fills the lists and adds a record to gSeen for every WM_COMMAND.
// Steps run while the dialog is open, and what one step sends has been handled when the next
// begins, so a test acts in one step and checks in a later one. Results and notifications are
// compared once the dialog has closed.
class DialogTest : public DisplayTest {
protected:
    // The base set-up starts the platform, which has to be up before a window can be made. The two
    // modes are read back after the dialog.
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        gGameMode = MODE_SCENARIO_EDITOR;
        gPrevGameMode = MODE_EDIT_MENU;
    }
    // Input that no dialog read is dropped while the platform still runs, so it cannot reach the
    // next test.
    void TearDown() override {
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
    // Runs the dialog and takes its text (empty for none).
    static std::string Ask(bool* gotNull) {
        // Blocks until the dialog ends, so the caller has to queue its input or set a timer first.
        // The block belongs to the caller: the text is copied before it is freed, and free does
        // nothing for null.
        char* text = DoInputStringDialog();
        *gotNull = text == nullptr;
        std::string out = text ? text : "";
        std::free(text);
        return out;
    }
};

u16 gClickOn = 0;
// Clicks a control of the open dialog, as a person would once it shows.
void ClickControl(uint32_t id, uint32_t) {
    // Killed first, so that the timer gives one click and not one each period.
    platform::KillCallbackTimer(id);
    i16 x1, y1, x2, y2;
    ASSERT_TRUE(DialogControlRect(gClickOn, &x1, &y1, &x2, &y2));
    // The rectangle exists only while the dialog is open, so the middle is worked out when the
    // timer fires. The pointer moves there before the button goes down.
    const int x = (x1 + x2) / 2, y = (y1 + y2) / 2;
    platform::InjectMouseMove(x, y);
    platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x, y);
    platform::InjectMouseButton(platform::WM_LBUTTONUP, x, y);
}

// All the input waits in the queue before the dialog opens. Backspace takes the 7 off, and the
// blank left at the end must survive: the text is not trimmed.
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

// Three ways to a null result: OK on an empty field, Escape after typing and a click on Cancel
// after typing. The flag is false before each run, so a value left from the run before cannot
// pass.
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
    // The quit ends the dialog with a null result although x was typed. The dialog must leave the
    // message in the queue: had it swallowed it, PeekMessage below would find none and the main
    // loop would not hear of it.
    platform::PostQuitMessage(4);
    Ask(&none);
    EXPECT_TRUE(none);
    platform::Message msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, true));
    EXPECT_EQ(msg.message, platform::WM_QUIT);  // the quit stays for the main loop
}

}  // namespace

// The toolkit over a template with every kind of control ---------------------------------

namespace {

using namespace dialogtest;

enum : u16 {
    kName = 100,
    kNameEdit,
    kCount,
    kCheck,
    kCheck3,
    kRadioA,
    kRadioB,
    kRadioC,
    kCombo,
    kEditCombo,
    kList,
    kApply,
    kLocked,
    kFrame,
    kPreview,
    kRadioD,
    kRadioE
};

// Each row gives id, kind, the box inside the dialog and the text; further on come a limit on
// typed text, such as 8 for the name, and flags. A group of radios runs from one kDialogGroupStart
// to the next, so kRadioA to kRadioC exclude each other, and so do kRadioD and kRadioE.
const DialogControl kAllControls[] = {
    {kName, DialogControlKind::Static, 0, 0, 60, 12, "Name", -1, 0, 0},
    {kNameEdit, DialogControlKind::Edit, 64, 0, 200, 15, "", -1, 8, 0},
    {kCount, DialogControlKind::Number, 64, 20, 120, 35, "0", -1, 6, 0},
    {kCheck, DialogControlKind::Check, 0, 40, 100, 52, "Check", -1, 0, 0},
    {kCheck3, DialogControlKind::Check3, 110, 40, 200, 52, "Three", -1, 0, 0},
    {kFrame, DialogControlKind::Group, 0, 56, 200, 110, "Side", -1, 0, 0},
    {kRadioA, DialogControlKind::Radio, 6, 66, 90, 78, "Axis", -1, 0, kDialogGroupStart},
    {kRadioB, DialogControlKind::Radio, 6, 80, 90, 92, "Allies", -1, 0, 0},
    {kRadioC, DialogControlKind::Radio, 6, 94, 90, 106, "Neutral", -1, 0, 0},
    {kRadioD, DialogControlKind::Radio, 100, 66, 190, 78, "Day", -1, 0, kDialogGroupStart},
    {kRadioE, DialogControlKind::Radio, 100, 80, 190, 92, "Night", -1, 0, 0},
    {kCombo, DialogControlKind::Combo, 0, 116, 120, 131, "", -1, 0, 0},
    {kEditCombo, DialogControlKind::Combo, 130, 116, 250, 131, "", -1, 20, kDialogComboEdit},
    {kList, DialogControlKind::List, 0, 136, 120, 173, "", -1, 0, 0},  // three lines
    {kPreview, DialogControlKind::Picture, 130, 136, 180, 173, "", -1, 0, 0},
    {kApply, DialogControlKind::Button, 190, 136, 250, 153, "Apply", -1, 0, 0},
    {kLocked, DialogControlKind::Button, 190, 156, 250, 173, "Locked", -1, 0, kDialogDisabled},
    {IDOK, DialogControlKind::DefaultButton, 120, 180, 180, 197, "OK", -1, 0, 0},
    {IDCANCEL, DialogControlKind::CancelButton, 190, 180, 250, 197, "Cancel", -1, 0, 0},
};
const DialogTemplate kAll = {900,          "Every Control",
                             260,          200,
                             kAllControls, static_cast<u16>(sizeof kAllControls / sizeof kAllControls[0])};

struct Seen {
    u16 id, code;
    u32 check;         // the control's check state when the notification came
    std::string text;  // its text then
};
// Grows over all AllProc dialogs of a test, so a test with several runs clears it in between.
std::vector<Seen> gSeen;
// Read each time an AllProc dialog opens. SetUp does not restore it, so a test that changes the
// lines has to put these five back.
std::vector<std::string> gLines = {"Infantry", "Tank", "Artillery", "Fighter", "Bomber"};
// An extra step for one test, called once the lists are filled. SetUp clears it; being a plain
// function pointer, it takes only lambdas without captures.
bool (*gInit)() = nullptr;

bool AllProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        for (const std::string& l : gLines) {
            SendDlgItemMessage(kCombo, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(l.c_str()));
            SendDlgItemMessage(kEditCombo, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(l.c_str()));
            SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(l.c_str()));
        }
        if (gInit) gInit();
        return true;
    }
    if (msg != WM_COMMAND) return false;
    const u16 id = DialogLow(wParam), code = DialogHigh(wParam);
    // Check state and text are read here, inside the notification, because the tests want to know
    // whether a control has already changed when it notifies. It comes before EndDialog, as a
    // closed dialog has nothing to read.
    gSeen.push_back({id, code, IsDlgButtonChecked(id), Text(id)});
    if (id == IDOK || id == IDCANCEL) EndDialog(id == IDOK ? 10 : 20);
    return true;
}

class DialogToolkitTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        gSeen.clear();
        gInit = nullptr;
    }
    // The script has to exist before DialogBox, which blocks, and to live until it returns; its
    // steps run inside that call.
    static i32 Run(std::vector<Step> steps) {
        Script script(std::move(steps));
        return DialogBox(&kAll, AllProc);
    }
    static std::vector<std::pair<u16, u16>> Notes() {
        std::vector<std::pair<u16, u16>> out;
        for (const Seen& s : gSeen) out.push_back({s.id, s.code});
        return out;
    }
};

using NoteList = std::vector<std::pair<u16, u16>>;

TEST_F(DialogToolkitTest, TabVisitsWhatCanTakeTheFocusBothWays) {
    std::vector<u16> forward, back;
    const i32 result = Run({
        [&] {
            forward.push_back(DialogFocusId());
            // Fifteen controls can take the focus, each of the five radios being a stop of its
            // own, so sixteen Tabs from kNameEdit end on kCount. Two Shift+Tabs then go back over
            // kNameEdit to Cancel.
            for (int k = 0; k < 16; ++k) Key(platform::VK_TAB);
        },
        [&] {
            forward.push_back(DialogFocusId());  // round once and one further
            Key(platform::VK_TAB, platform::kModShift);
            Key(platform::VK_TAB, platform::kModShift);
        },
        [&] {
            back.push_back(DialogFocusId());
            // A hidden control and a disabled one are passed; enabled again, it is visited.
            ShowDlgItem(kCount, false);
            EnableDlgItem(kLocked, true);
            SetDlgFocus(kNameEdit);
            Key(platform::VK_TAB);
        },
        [&] {
            back.push_back(DialogFocusId());
            SetDlgFocus(kApply);
            Key(platform::VK_TAB);
        },
        [&] {
            back.push_back(DialogFocusId());
            EXPECT_FALSE(SetDlgFocus(kName));  // a static text never takes it
            EXPECT_FALSE(SetDlgFocus(kFrame));
            Key(platform::VK_ESCAPE);
        },
    });
    EXPECT_EQ(result, 20);
    // The focus starts on the first field; statics, the group, the picture and the disabled
    // button are passed: 15 stops round and one more.
    EXPECT_EQ(forward, (std::vector<u16>{kNameEdit, kCount}));
    EXPECT_EQ(back, (std::vector<u16>{IDCANCEL, kCheck, kLocked}));
}

TEST_F(DialogToolkitTest, EnterAndEscapeGoToTheDefaultAndCancelButtons) {
    EXPECT_EQ(Run({[] { Key(platform::VK_RETURN); }}), 10);
    EXPECT_EQ(Notes(), (NoteList{{IDOK, BN_CLICKED}}));
    gSeen.clear();
    EXPECT_EQ(Run({[] { Key(platform::VK_ESCAPE); }}), 20);
    gSeen.clear();
    // Enter on a focused push button presses that one; Enter with the default disabled does
    // nothing.
    const i32 result = Run({
        [] {
            SetDlgFocus(kApply);
            Key(platform::VK_RETURN);
            Key(platform::VK_SPACE);
        },
        [] {
            EnableDlgItem(IDOK, false);
            // The focus has to leave kApply first, or Enter would press that button and not try
            // the disabled default one.
            SetDlgFocus(kNameEdit);
            Key(platform::VK_RETURN);
        },
        [] { Click(IDCANCEL); },
    });
    EXPECT_EQ(result, 20);
    EXPECT_EQ(Notes(), (NoteList{{kApply, BN_CLICKED}, {kApply, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
}

// A dialog without default and cancel buttons hears the well-known ids.
bool BareProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_COMMAND) EndDialog(DialogLow(wParam));
    return true;
}

TEST_F(DialogToolkitTest, WithoutDefaultOrCancelButtonEnterAndEscapeGiveTheirIds) {
    const DialogControl controls[] = {{5, DialogControlKind::Edit, 0, 0, 100, 15, "", -1, 0, 0}};
    const DialogTemplate bare = {901, "Bare", 120, 30, controls, 1};
    {
        Script s({[] { Key(platform::VK_RETURN); }});
        EXPECT_EQ(DialogBox(&bare, BareProc), IDOK);
    }
    {
        Script s({[] { Key(platform::VK_ESCAPE); }});
        EXPECT_EQ(DialogBox(&bare, BareProc), IDCANCEL);
    }
    EXPECT_EQ(DialogBox(nullptr, BareProc), -1);
    EXPECT_EQ(DialogBox(&bare, nullptr), -1);
}

TEST_F(DialogToolkitTest, ChecksAndRadiosToggleThemselvesBeforeTheyNotify) {
    u32 afterSet = 9;
    Run({
        [] {
            Click(kCheck);
            Click(kCheck);
            Click(kCheck3);
            Click(kCheck3);
            Click(kCheck3);
            Click(kRadioB);
            Click(kRadioE);
        },
        [&] {
            // The other group keeps its own radio.
            EXPECT_EQ(IsDlgButtonChecked(kRadioB), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(kRadioE), BST_CHECKED);
            Click(kRadioC);
            SetDlgFocus(kCheck);
            Key(platform::VK_SPACE);
        },
        [&] {
            EXPECT_EQ(IsDlgButtonChecked(kRadioB), BST_UNCHECKED);
            EXPECT_EQ(IsDlgButtonChecked(kRadioE), BST_CHECKED);
            // Set calls do not notify.
            CheckDlgButton(kCheck, BST_UNCHECKED);
            CheckDlgButton(kCheck3, BST_INDETERMINATE);
            CheckRadioButton(kRadioA, kRadioC, kRadioA);
            afterSet = IsDlgButtonChecked(kCheck3);
            EXPECT_EQ(IsDlgButtonChecked(kRadioC), BST_UNCHECKED);
            EXPECT_EQ(SendDlgItemMessage(kRadioA, BM_GETCHECK, 0, 0), static_cast<i32>(BST_CHECKED));
            // A press that leaves the button before the release does nothing.
            i16 x1, y1, x2, y2;
            ASSERT_TRUE(DialogControlRect(kCheck, &x1, &y1, &x2, &y2));
            platform::InjectMouseMove(x1 + 2, y1 + 2);
            platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x1 + 2, y1 + 2);
            platform::InjectMouseMove(x2 + 30, y2 + 30);
            platform::InjectMouseButton(platform::WM_LBUTTONUP, x2 + 30, y2 + 30);
            Key(platform::VK_ESCAPE);
        },
    });
    std::vector<u32> states;
    for (const Seen& s : gSeen)
        if (s.id != IDCANCEL) states.push_back(s.check);
    // The state seen inside each notification is the new one: kCheck 1 then 0, kCheck3 1, 2, 0,
    // then kRadioB, kRadioE and kRadioC 1 each, and kCheck 1 from Space. The set calls and the
    // abandoned press add nothing, so with Cancel there are ten records.
    EXPECT_EQ(states, (std::vector<u32>{1, 0, 1, 2, 0, 1, 1, 1, 1}));
    EXPECT_EQ(afterSet, BST_INDETERMINATE);
    EXPECT_EQ(gSeen.back().id, IDCANCEL);
    EXPECT_EQ(gSeen.size(), 10u);
}

TEST_F(DialogToolkitTest, FieldsEditAtTheCaretAndNotifyOnlyWhenTyped) {
    std::string name, count;
    Run({
        [] {
            SetDlgItemText(kNameEdit, "Tiger");  // no EN_CHANGE
            Click(kNameEdit);                    // the caret goes where it was clicked
            // End puts the caret behind the text wherever the click set it. "Tiger" has five
            // characters and the limit is eight, so II! fits and xyz is refused.
            Key(platform::VK_END);
            Type("II!xyz");  // cut at 8 characters
            Key(platform::VK_HOME);
            // Takes the T behind the caret. The t typed next fills its place and the caret moves
            // past it, so Left brings it back to the start, where Backspace finds nothing and does
            // not notify.
            Key(platform::VK_DELETE);
            Type("t");
            Key(platform::VK_LEFT);
            Key(platform::VK_BACK);  // nothing before the caret
        },
        [&] {
            name = Text(kNameEdit);
            SetDlgFocus(kCount);
            // Removes the template's 0, so that the minus is typed into an empty field.
            Key(platform::VK_BACK);
            Type("-1a2-3");  // letters and a second '-' are refused
            Key(platform::VK_HOME);
            Type("-");  // not a second sign
        },
        [&] {
            count = Text(kCount);
            Key(platform::VK_ESCAPE);
        },
    });
    EXPECT_EQ(name, "tigerII!");
    EXPECT_EQ(count, "-123");
    size_t changes = 0;
    for (const Seen& s : gSeen) changes += s.code == EN_CHANGE;
    // Three characters typed into the name (three more refused), delete, one more;
    // backspace, three digits and the sign in the number.
    EXPECT_EQ(changes, 3u + 2u + 5u);
}

TEST_F(DialogToolkitTest, NumbersAreReadWithTheirSignAndRange) {
    struct Case {
        const char* text;
        bool isSigned;
        bool ok;
        i32 value;
    };
    // The texts are set, not typed, so neither the field's limit of 6 nor its refusal of letters
    // applies: ten digits and "12a" arrive whole. Signed reading ends at 2147483647; unsigned goes
    // up to 4294967295, which comes back as -1 in an i32. Blanks around a number are passed over,
    // and a lone minus is no number.
    const Case cases[] = {
        {"123", true, true, 123},        {"-45", true, true, -45},
        {"-45", false, false, 0},        {"", true, false, 0},
        {"12a", true, false, 0},         {"2147483647", true, true, 2147483647},
        {"2147483648", true, false, 0},  {"-2147483648", true, true, INT32_MIN},
        {"4294967295", false, true, -1}, {"4294967296", false, false, 0},
        {" 7 ", true, true, 7},          {"-", true, false, 0},
    };
    Run({[&] {
        for (const Case& c : cases) {
            SetDlgItemText(kCount, c.text);
            bool ok = !c.ok;
            EXPECT_EQ(GetDlgItemInt(kCount, &ok, c.isSigned), c.value) << c.text;
            EXPECT_EQ(ok, c.ok) << c.text;
        }
        SetDlgItemInt(kCount, -17, true);
        EXPECT_EQ(Text(kCount), "-17");
        SetDlgItemInt(kCount, -1, false);
        EXPECT_EQ(Text(kCount), "4294967295");
        bool ok = true;
        EXPECT_EQ(GetDlgItemInt(999, &ok, true), 0);
        EXPECT_FALSE(ok);
        Key(platform::VK_ESCAPE);
    }});
    EXPECT_EQ(Notes(), (NoteList{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogToolkitTest, ListMessagesKeepLinesSelectionAndData) {
    Run({[] {
        auto send = [](uint32_t m, uint32_t w, intptr_t l = 0) { return SendDlgItemMessage(kList, m, w, l); };
        auto str = [](const char* s) { return reinterpret_cast<intptr_t>(s); };
        char line[kDialogTextSize];
        EXPECT_EQ(send(LB_GETCOUNT, 0), 5);
        EXPECT_EQ(send(LB_GETCURSEL, 0), LB_ERR);
        EXPECT_EQ(send(LB_SETCURSEL, 3), 3);
        EXPECT_EQ(send(LB_GETTOPINDEX, 0), 1);  // the chosen line is scrolled into sight
        EXPECT_EQ(send(LB_INSERTSTRING, 0, str("Recon")), 0);
        EXPECT_EQ(send(LB_GETCURSEL, 0), 4);  // the selection moves with its line
        EXPECT_EQ(send(LB_GETTEXT, 4, str(line)), 7);
        EXPECT_STREQ(line, "Fighter");
        EXPECT_EQ(send(LB_GETTEXTLEN, 0), 5);
        EXPECT_EQ(send(LB_SETITEMDATA, 2, 4711), 0);
        EXPECT_EQ(send(LB_GETITEMDATA, 2), 4711);
        // Returns the number of lines left: six with Recon, five without Fighter.
        EXPECT_EQ(send(LB_DELETESTRING, 4), 5);
        EXPECT_EQ(send(LB_GETCURSEL, 0), LB_ERR);  // its line went
        // A start of -1 searches from the first line, and case does not count, so "tank" finds
        // Tank at 2. Its data stayed with it, as the deleted line was further down.
        EXPECT_EQ(send(LB_FINDSTRINGEXACT, static_cast<uint32_t>(-1), str("tank")), 2);
        EXPECT_EQ(send(LB_GETITEMDATA, 2), 4711);
        // An insert at -1 appends: the five lines left are 0 to 4, so Sub becomes 5 and the long
        // line added later 6.
        EXPECT_EQ(send(LB_INSERTSTRING, static_cast<uint32_t>(-1), str("Sub")), 5);
        // Out of range: the error value, nothing changes.
        EXPECT_EQ(send(LB_GETTEXT, 9, str(line)), LB_ERR);
        EXPECT_EQ(send(LB_DELETESTRING, 9), LB_ERR);
        EXPECT_EQ(send(LB_INSERTSTRING, 9, str("x")), LB_ERR);
        EXPECT_EQ(send(LB_SETCURSEL, 9), LB_ERR);
        EXPECT_EQ(send(LB_GETCURSEL, 0), LB_ERR);
        const std::string longLine(400, 'q');
        send(LB_ADDSTRING, 0, str(longLine.c_str()));
        EXPECT_EQ(send(LB_GETTEXTLEN, 6), kDialogTextSize - 1);
        EXPECT_EQ(send(LB_RESETCONTENT, 0), 0);
        EXPECT_EQ(send(LB_GETCOUNT, 0), 0);
        Key(platform::VK_ESCAPE);
    }});
    EXPECT_EQ(Notes(), (NoteList{{IDCANCEL, BN_CLICKED}}));  // set calls never notify
}

TEST_F(DialogToolkitTest, AListIsChosenFromByClickDoubleClickKeysAndScrolls) {
    i32 afterKeys = -2, topAfterArrow = -2, afterEnd = -2, topAfterEnd = -2;
    Run({
        [] {
            // Four changes of selection are expected below: the first click, two Downs and End.
            // The second click notifies as a double click only, and the third lands on the line
            // already chosen, so it sends nothing.
            ClickLine(kList, 1);
            ClickLine(kList, 1);  // a double click: the selection stays, LBN_DBLCLK follows
            ClickLine(kList, 1);  // a third click starts over
        },
        [&] {
            Key(platform::VK_DOWN);
            Key(platform::VK_DOWN);
        },
        [&] {
            afterKeys = SendDlgItemMessage(kList, LB_GETCURSEL, 0, 0);
            // The scroll bar's lower arrow moves the lines, not the selection.
            SendDlgItemMessage(kList, LB_SETTOPINDEX, 0, 0);
            i16 x1, y1, x2, y2;
            ASSERT_TRUE(DialogControlRect(kList, &x1, &y1, &x2, &y2));
            ClickAt(x2 - 4, y2 - 4);
        },
        [&] {
            topAfterArrow = SendDlgItemMessage(kList, LB_GETTOPINDEX, 0, 0);
            Key(platform::VK_END);
        },
        [&] {
            afterEnd = SendDlgItemMessage(kList, LB_GETCURSEL, 0, 0);
            topAfterEnd = SendDlgItemMessage(kList, LB_GETTOPINDEX, 0, 0);
            Key(platform::VK_ESCAPE);
        },
    });
    EXPECT_EQ(Notes(), (NoteList{{kList, LBN_SELCHANGE},
                                 {kList, LBN_DBLCLK},
                                 {kList, LBN_SELCHANGE},
                                 {kList, LBN_SELCHANGE},
                                 {kList, LBN_SELCHANGE},
                                 {IDCANCEL, BN_CLICKED}}));
    EXPECT_EQ(afterKeys, 3);
    EXPECT_EQ(topAfterArrow, 1);
    EXPECT_EQ(afterEnd, 4);
    EXPECT_EQ(topAfterEnd, 2);
}

TEST_F(DialogToolkitTest, ACombosListDropsAndItsChoiceNotifies) {
    bool dropped = false, closedByEscape = false, closedByClick = false;
    std::string chosen, typed;
    Run({
        [] { Click(kCombo); },
        [&] {
            dropped = IsDialogComboDropped(kCombo);
            // The list has to be open for a line to be clicked. It closes before the choice is
            // reported, so CBN_CLOSEUP comes ahead of CBN_SELENDOK and CBN_SELCHANGE.
            ClickLine(kCombo, 2);
        },
        [&] {
            chosen = Text(kCombo);
            Click(kCombo);
        },
        [&] {
            Key(platform::VK_DOWN);
            Key(platform::VK_ESCAPE);  // closes the list only, nothing chosen
        },
        [&] {
            closedByEscape = !IsDialogComboDropped(kCombo) && OpenDialogCount() == 1;
            Click(kCombo);
        },
        [&] {
            // kApply appears nowhere in the expected notifications: with the list open, this click
            // is spent on closing it.
            Click(kApply);  // closes the list; the click goes no further
        },
        [&] {
            closedByClick = !IsDialogComboDropped(kCombo);
            Click(kEditCombo, 4);  // the edit part takes the caret
            Type("Pz");
        },
        [&] {
            typed = Text(kEditCombo);
            SendDlgItemMessage(kEditCombo, CB_SETCURSEL, 4, 0);  // sets the field, no notification
            EXPECT_EQ(Text(kEditCombo), "Bomber");
        },
        [&] {
            SetDlgFocus(kCombo);
            Key(platform::VK_DOWN);  // the next line, from the keyboard
        },
        [] { Key(platform::VK_ESCAPE); },
    });
    EXPECT_TRUE(dropped);
    EXPECT_EQ(chosen, "Artillery");
    EXPECT_TRUE(closedByEscape);
    EXPECT_TRUE(closedByClick);
    EXPECT_EQ(typed, "Pz");
    EXPECT_EQ(Text(kCombo), "");  // the dialog is closed: nothing to read
    // A list closed without a choice sends CBN_CLOSEUP alone. The two typed letters send one
    // CBN_EDITUPDATE each, and CB_SETCURSEL sends nothing.
    const NoteList want = {
        {kCombo, CBN_DROPDOWN},       {kCombo, CBN_CLOSEUP},  {kCombo, CBN_SELENDOK},
        {kCombo, CBN_SELCHANGE},      {kCombo, CBN_DROPDOWN}, {kCombo, CBN_CLOSEUP},
        {kCombo, CBN_DROPDOWN},       {kCombo, CBN_CLOSEUP},  {kEditCombo, CBN_EDITUPDATE},
        {kEditCombo, CBN_EDITUPDATE}, {kCombo, CBN_SELENDOK}, {kCombo, CBN_SELCHANGE},
        {IDCANCEL, BN_CLICKED},
    };
    EXPECT_EQ(Notes(), want);
    ASSERT_GE(gSeen.size(), 4u);
    EXPECT_EQ(gSeen[2].text, "Artillery");  // the field shows the choice when it notifies
    EXPECT_EQ(gSeen[11].text, "Fighter");
}

TEST_F(DialogToolkitTest, ADroppedListLongerThanItsRoomScrolls) {
    gLines.clear();
    for (int k = 0; k < 20; ++k) gLines.push_back("Unit " + std::to_string(k));
    i32 chosen = -1;
    bool lineNineShown = true;
    Run({
        [] { Click(kCombo); },
        [&] {
            i16 x1, y1, x2, y2;
            lineNineShown = DialogLineRect(kCombo, 9, &x1, &y1, &x2, &y2);
            for (int k = 0; k < 13; ++k) Key(platform::VK_DOWN);
        },
        [] { ClickLine(kCombo, 12); },
        [&] {
            chosen = SendDlgItemMessage(kCombo, CB_GETCURSEL, 0, 0);
            Key(platform::VK_ESCAPE);
        },
    });
    gLines = {"Infantry", "Tank", "Artillery", "Fighter", "Bomber"};
    EXPECT_FALSE(lineNineShown);  // eight lines at a time
    EXPECT_EQ(chosen, 12);
}

// Nested dialogs: the outer button opens the string dialog; calls go to the inner one while
// it is open, and the outer one carries on afterwards.
i32 gOpenInside = 0;
std::string gInnerText;
bool OuterProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg != WM_COMMAND) return true;
    if (DialogLow(wParam) == kApply) {
        // Still 1, as the inner dialog opens in the next call. That call blocks here, inside the
        // outer procedure, until the inner dialog ends; only then does SetDlgItemText reach the
        // outer dialog's field.
        gOpenInside = OpenDialogCount();
        char* text = DoInputStringDialog();
        gInnerText = text ? text : "(none)";
        std::free(text);
        SetDlgItemText(kNameEdit, gInnerText.c_str());
    }
    if (DialogLow(wParam) == IDOK) EndDialog(77);
    return true;
}

TEST_F(DialogToolkitTest, DialogsNestAndTheInnerOneEndsFirst) {
    i32 countInside = 0;
    u16 resourceInside = 0;
    std::string outerAfter;
    // One script serves both dialogs: the second step runs in the inner one, opened by the click,
    // and the third in the outer one again.
    Script s({
        [] { Click(kApply); },
        [&] {
            countInside = OpenDialogCount();
            resourceInside = CurrentDialogResource();
            EXPECT_FALSE(DialogControlRect(kApply, nullptr, nullptr, nullptr, nullptr));
            Type("Bulge");
            Key(platform::VK_RETURN);
        },
        [&] {
            outerAfter = Text(kNameEdit);
            Click(IDOK);
        },
    });
    EXPECT_EQ(DialogBox(&kAll, OuterProc), 77);
    EXPECT_EQ(gOpenInside, 1);
    EXPECT_EQ(countInside, 2);
    EXPECT_EQ(resourceInside, IDD_INPUT_STRING);
    EXPECT_EQ(gInnerText, "Bulge");
    EXPECT_EQ(outerAfter, "Bulge");
    EXPECT_EQ(OpenDialogCount(), 0);
}

// A large dialog (the equipment editor has about a hundred controls) and the screen under a
// dialog: as it was once the dialog closes.
bool EndOnCancel(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_COMMAND && DialogLow(wParam) == IDCANCEL) EndDialog(3);
    return true;
}

TEST_F(DialogToolkitTest, AHundredControlsAndTheScreenUnderTheDialogComesBack) {
    std::vector<DialogControl> many;
    std::vector<std::string> labels;
    // All labels are made before any control points at one. Growing this vector moves its strings
    // and would leave earlier c_str pointers dangling.
    for (u16 k = 0; k < 120; ++k) labels.push_back("F" + std::to_string(k));
    for (u16 k = 0; k < 120; ++k)
        many.push_back({static_cast<u16>(1000 + k), DialogControlKind::Number,
                        static_cast<i16>((k % 10) * 50), static_cast<i16>((k / 10) * 20),
                        static_cast<i16>((k % 10) * 50 + 45), static_cast<i16>((k / 10) * 20 + 15),
                        labels[k].c_str(), -1, 0, 0});
    many.push_back({IDCANCEL, DialogControlKind::CancelButton, 0, 250, 60, 267, "Cancel", -1, 0, 0});
    // Taken after the last push_back, as growing the vector would move the controls. The last
    // number field, id 1119, sits in column 9 and row 11 at 450, 220, inside the 500 x 270 dialog
    // and above Cancel at 250.
    const DialogTemplate big = {902, "Many", 500, 270, many.data(), static_cast<u16>(many.size())};
    // A picture under the dialog.
    ASSERT_TRUE(LockMainBuffer());
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            gMainBitmap.pixels[y * (gMainBitmap.maxX + 1) + x] = static_cast<u8>((x ^ y) & 0x7F);
    UnlockMainBuffer();
    const std::vector<u8> before = BackBuffer();
    bool changed = false;
    std::string last;
    Script s({
        [] {
            SetDlgFocus(1119);
            // The template's F119 is not filtered as typed text would be; the digits follow it and
            // give F11942.
            Type("42");
        },
        [&] {
            last = Text(1119);
            // Proves that the dialog drew into the buffer; without it the comparison at the end
            // would also hold for a dialog never drawn.
            changed = BackBuffer() != before;
            Click(IDCANCEL);
        },
    });
    EXPECT_EQ(DialogBox(&big, EndOnCancel), 3);
    EXPECT_EQ(last, "F11942");
    EXPECT_TRUE(changed);
    EXPECT_EQ(BackBuffer(), before);
}

TEST_F(DialogToolkitTest, APicturesPainterIsCalledWithItsScreenRectangle) {
    // Static, because the lambda in gInit may not capture. The -1 values match no control's
    // rectangle, so a painter that is never called fails the test.
    static i16 painted[4] = {-1, -1, -1, -1};
    static u16 paintedId = 0;
    gInit = [] {
        return SetDlgItemPainter(kPreview, [](u16 id, i16 x1, i16 y1, i16 x2, i16 y2) {
            paintedId = id;
            painted[0] = x1;
            painted[1] = y1;
            painted[2] = x2;
            painted[3] = y2;
        });
    };
    i16 r[4] = {};
    Run({[&] {
        ASSERT_TRUE(DialogControlRect(kPreview, &r[0], &r[1], &r[2], &r[3]));
        Key(platform::VK_ESCAPE);
    }});
    EXPECT_EQ(paintedId, kPreview);
    EXPECT_EQ(std::vector<i16>(painted, painted + 4), std::vector<i16>(r, r + 4));
}

}  // namespace
