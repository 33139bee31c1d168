// The editors' services: the Open and Save file dialogs over a fixture folder (filter,
// folders, new names, the question before a file is replaced, names with a folder part
// refused, cancel), the names file of an equipment file, and the selection readers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "editors/EditMenu.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "ui/DialogDriver.h"
#include "ui/Display.h"
#include "ui/DisplayFixture.h"
#include "ui/FileDialog.h"
#include "world/DataFiles.h"

namespace {

using namespace dialogtest;

// Runs the file dialogs over a temporary game folder by scripted key presses and clicks, then
// checks the returned path, the listed lines and the number of message boxes. The fixture builds
// the folder anew for each test and points gGameDir at it. A test makes its Script first and then
// calls the dialog function, which returns once the dialog has closed, so the steps do their work
// inside that call. They pass what they see out through captured locals, and the checks on those
// follow the call.
class FileDialogTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        CopyName(gGameDir, game.folder().c_str());
        namespace fs = std::filesystem;
        fs::create_directories(game.file("scenario/old"));
        fs::create_directories(game.file("userscen"));
        // One name differs in case, one belongs to another filter and notes.txt to none of those
        // tested. One byte of content is enough, because these tests look at names and paths and
        // do not read the files.
        for (const char* f : {"scenario/river.scn", "scenario/Ridge.SCN", "scenario/coast.map",
                              "scenario/notes.txt", "scenario/old/first.scn", "equip97.eqp", "names.txt"})
            std::ofstream(game.file(f)) << "x";
        // The answer is global, so it is cleared here and again in TearDown; otherwise a Yes or No
        // set by one test would answer the boxes of the next.
        platform::SetScriptedMessageBoxAnswer(0);
        // The box counter runs on from test to test, so NewBoxes compares it with this starting
        // value.
        boxesBefore = platform::MessageBoxCount();
    }
    void TearDown() override {
        platform::SetScriptedMessageBoxAnswer(0);
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
    // Works only while the file dialog is open, so it is called from within a step. An empty list
    // gives an empty vector.
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        char line[kDialogTextSize];
        const i32 n = SendDlgItemMessage(IDC_FILE_LIST, LB_GETCOUNT, 0, 0);
        for (i32 k = 0; k < n; ++k) {
            SendDlgItemMessage(IDC_FILE_LIST, LB_GETTEXT, static_cast<u32>(k),
                               reinterpret_cast<intptr_t>(line));
            out.push_back(line);
        }
        return out;
    }
    static i32 LineOf(const std::string& text) {
        // A start index of -1 searches the whole list from its first line. Folders are listed in
        // brackets, so they must be asked for as "[old]".
        return SendDlgItemMessage(IDC_FILE_LIST, LB_FINDSTRINGEXACT, static_cast<u32>(-1),
                                  reinterpret_cast<intptr_t>(text.c_str()));
    }
    int NewBoxes() const { return platform::MessageBoxCount() - boxesBefore; }
    TempDir game;
    int boxesBefore = 0;
};

TEST_F(FileDialogTest, OpenListsTheTypesFilesAndFoldersAndTakesAChoice) {
    std::vector<std::string> scenarios, maps, old;
    std::string caption, folder;
    // The buffer starts with text that is no path, so the final check passes only if the dialog
    // has overwritten it.
    char path[kEditorPathSize] = "junk";
    Script s({
        [&] {
            scenarios = Lines();
            folder = Text(IDC_FILE_FOLDER);
            // The filter combo shows the maps instead.
            SetDlgFocus(IDC_FILE_TYPE);
            // Keys go to the control with the focus, so the combo needs it first. One line up
            // shows the maps, and the step after goes down again to the scenarios.
            Key(platform::VK_UP);
        },
        [&] {
            maps = Lines();
            Key(platform::VK_DOWN);
        },
        [&] {
            // Into a folder and back up, with double clicks.
            ClickLine(IDC_FILE_LIST, LineOf("[old]"));
            // The second click on the same line makes the double click that enters the folder. The
            // new listing is read in the next step.
            ClickLine(IDC_FILE_LIST, LineOf("[old]"));
        },
        [&] {
            old = Lines();
            ClickLine(IDC_FILE_LIST, LineOf("[..]"));
            ClickLine(IDC_FILE_LIST, LineOf("[..]"));
        },
        [&] {
            ClickLine(IDC_FILE_LIST, LineOf("Ridge.SCN"));  // the name field follows the list
        },
        [&] {
            EXPECT_EQ(Text(IDC_FILE_NAME), "Ridge.SCN");
            Click(IDOK);
        },
    });
    EXPECT_NE(ShowOpenFileDialog(path, FILE_TYPE_SCENARIO), 0);
    EXPECT_EQ(folder, "scenario/");
    // Folders first, then the files of the filter, without regard to case.
    EXPECT_EQ(scenarios, (std::vector<std::string>{"[..]", "[old]", "Ridge.SCN", "river.scn"}));
    EXPECT_EQ(maps, (std::vector<std::string>{"[..]", "[old]", "coast.map"}));
    EXPECT_EQ(old, (std::vector<std::string>{"[..]", "first.scn"}));
    EXPECT_EQ(std::string(path), game.file("scenario/Ridge.SCN"));
    EXPECT_EQ(NewBoxes(), 0);
}

TEST_F(FileDialogTest, ATypedNameIsFoundWithoutRegardToCaseAndWithItsExtension) {
    char path[kEditorPathSize];
    Script s({[] {
        // There is no click before the typing, so this also needs the name field to have the focus
        // when the dialog opens. "RIVER" gains .scn and matches river.scn, whose spelling on disk
        // is returned.
        Type("RIVER");
        Key(platform::VK_RETURN);
    }});
    EXPECT_NE(ShowOpenFileDialog(path, FILE_TYPE_SCENARIO), 0);
    EXPECT_EQ(std::string(path), game.file("scenario/river.scn"));
}

TEST_F(FileDialogTest, CancelAndAMissingFileLeaveTheBufferEmpty) {
    char path[kEditorPathSize] = "something";
    {
        Script s({[] { Key(platform::VK_ESCAPE); }});
        EXPECT_EQ(ShowOpenFileDialog(path, FILE_TYPE_MAP), 0);
        EXPECT_STREQ(path, "");
    }
    // The cancelled dialog has emptied the buffer, so it is filled again; otherwise the second
    // check for an empty path would prove nothing.
    std::strcpy(path, "something");
    {
        // Open wants a file that is there: it says so and stays open.
        Script s({
            [] {
                Type("nowhere");
                Key(platform::VK_RETURN);
            },
            [] { Click(IDCANCEL); },
        });
        EXPECT_EQ(ShowOpenFileDialog(path, FILE_TYPE_MAP), 0);
        EXPECT_STREQ(path, "");
        EXPECT_EQ(NewBoxes(), 1);
        EXPECT_NE(std::string(platform::LastMessageBoxText()).find("nowhere.map"), std::string::npos);
    }
}

TEST_F(FileDialogTest, SaveTakesANewNameInLowerCaseAndAsksBeforeReplacing) {
    char path[kEditorPathSize];
    {
        Script s({[] {
            Type("Bulge");
            Key(platform::VK_RETURN);
        }});
        EXPECT_NE(ShowSaveFileDialog(path, FILE_TYPE_SCENARIO), 0);
        // A new name keeps the case it was typed in, and only the added extension is in lower
        // case.
        EXPECT_EQ(std::string(path), game.file("scenario/Bulge.scn"));
        EXPECT_EQ(NewBoxes(), 0);
    }
    {
        // An existing name: "No" keeps the dialog open, then "Yes" takes the file as spelt.
        Script s({
            [] {
                // The answer has to be in place before Return, because that key raises the
                // question.
                platform::SetScriptedMessageBoxAnswer(platform::IDNO);
                Type("ridge");
                Key(platform::VK_RETURN);
            },
            [] {
                // "No" closed only the question. The name is still in its field, so Return alone
                // asks again.
                EXPECT_EQ(OpenDialogCount(), 1);
                platform::SetScriptedMessageBoxAnswer(platform::IDYES);
                Key(platform::VK_RETURN);
            },
        });
        EXPECT_NE(ShowSaveFileDialog(path, FILE_TYPE_SCENARIO), 0);
        // "ridge" resolves to the file already there, so no second file differing only in case is
        // named.
        EXPECT_EQ(std::string(path), game.file("scenario/Ridge.SCN"));
        EXPECT_EQ(NewBoxes(), 2);
        EXPECT_NE(std::string(platform::LastMessageBoxText()).find("replace"), std::string::npos);
    }
    {
        // A saved equipment file lands in the program folder.
        Script s({[] {
            Type("mine.eqp");
            Key(platform::VK_RETURN);
        }});
        EXPECT_NE(ShowSaveFileDialog(path, FILE_TYPE_EQUIPMENT), 0);
        EXPECT_EQ(std::string(path), game.file("mine.eqp"));
    }
}

TEST_F(FileDialogTest, ANameWithAFolderPartIsRefused) {
    // These cover a parent folder, a subfolder (even with a file that exists), a bare "..", an
    // absolute path, a backslash and a leading dot.
    for (const char* name : {"../outside", "old/first.scn", "..", "/etc/passwd", "a\\b", ".hidden"}) {
        char path[kEditorPathSize] = "x";
        // Counted for each name, since NewBoxes would add up over the loop.
        const int before = platform::MessageBoxCount();
        const std::string typed = name;
        Script s({
            [typed] {
                Type(typed);
                Key(platform::VK_RETURN);
            },
            [] { Key(platform::VK_ESCAPE); },
        });
        EXPECT_EQ(ShowSaveFileDialog(path, FILE_TYPE_SCENARIO), 0) << name;
        EXPECT_STREQ(path, "") << name;
        EXPECT_EQ(platform::MessageBoxCount(), before + 1) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(game.path() + "/../outside.scn"));
    EXPECT_TRUE(IsTypedFileName("Bulge 1944.scn"));
    EXPECT_FALSE(IsTypedFileName(""));
    EXPECT_FALSE(IsTypedFileName("a:b"));
}

TEST_F(FileDialogTest, TheFolderAboveTheProgramFolderIsNeverShown) {
    std::vector<std::string> top;
    char path[kEditorPathSize];
    Script s({
        [&] {
            ClickLine(IDC_FILE_LIST, 0);  // "[..]" from "scenario/"
            ClickLine(IDC_FILE_LIST, 0);
        },
        [&] {
            top = Lines();
            Key(platform::VK_ESCAPE);
        },
    });
    EXPECT_EQ(ShowOpenFileDialog(path, FILE_TYPE_MAP), 0);
    // No "[..]" is left here, and with the map filter the .eqp and .txt files of this folder do
    // not show.
    EXPECT_EQ(top, (std::vector<std::string>{"[scenario]", "[userscen]"}));
}

TEST(EditMenuServices, ForceTxtExtensionWorksOnTheLastComponentsLastDot) {
    struct Case {
        const char* in;
        const char* ext;
        const char* out;
    };
    // The dot in "v1.2" must not be taken for the start of an extension, and only the last dot of
    // "my.equip.eqp" counts.
    const Case cases[] = {
        {"equip97.eqp", ".txt", "equip97.txt"},
        {"/games/v1.2/equip.eqp", ".txt", "/games/v1.2/equip.txt"},
        {"/games/v1.2/equip", ".txt", "/games/v1.2/equip.txt"},
        {"my.equip.eqp", ".txt", "my.equip.txt"},
        {"plain", ".txt", "plain.txt"},
    };
    for (const Case& c : cases) {
        char name[kEditorPathSize];
        std::strcpy(name, c.in);
        EXPECT_EQ(ForceTxtExtension(name, c.ext), name);
        EXPECT_STREQ(name, c.out) << c.in;
    }
    // A name that would not fit is left as it is.
    char full[kEditorPathSize];
    // This leaves one spare byte after the terminator, while ".txt" would need four more.
    std::memset(full, 'a', sizeof full - 2);
    full[sizeof full - 2] = '\0';
    ForceTxtExtension(full, ".txt");
    EXPECT_EQ(std::strlen(full), sizeof full - 2);
}

TEST_F(FileDialogTest, SelectionReadersAndTheRedrawRequest) {
    const DialogControl controls[] = {
        {10, DialogControlKind::Combo, 0, 0, 100, 15, "", -1, 0, 0},
        {11, DialogControlKind::List, 0, 20, 100, 80, "", -1, 0, 0},
    };
    const DialogTemplate t = {990, "Readers", 110, 90, controls, 2};
    i32 combo = 0, comboAfter = 0;
    i16 list = 0, listAfter = 0;
    Script s({[&] {
        // Read before any line is added, so both readers must report -1 for no selection.
        combo = GetComboSelection(10);
        list = GetListSelection(11);
        SendDlgItemMessage(10, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>("a"));
        SendDlgItemMessage(10, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>("b"));
        SendDlgItemMessage(10, CB_SETCURSEL, 1, 0);
        SendDlgItemMessage(11, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>("c"));
        SendDlgItemMessage(11, LB_SETCURSEL, 0, 0);
        comboAfter = GetComboSelection(10);
        listAfter = GetListSelection(11);
        EndDialog(0);
    }});
    DialogBox(&t, [](uint32_t, uint32_t, int32_t) { return true; });
    EXPECT_EQ(combo, -1);
    EXPECT_EQ(list, -1);
    EXPECT_EQ(comboAfter, 1);
    EXPECT_EQ(listAfter, 0);
    // Both are zeroed so that the values checked below can only come from the call.
    gRedrawFrame = 0;
    gNeedRedraw = 0;
    RequestFullRedraw();
    EXPECT_EQ(gRedrawFrame, 2);
    EXPECT_EQ(gNeedRedraw, 1);
}

}  // namespace
