// The equipment editor's dialogs driven as a person would: choosing records, typing names and
// values, the filters, the countries dialog, adding, copying and deleting, loading, saving,
// the report and the question on quitting.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "editors/EquipEditor.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "ui/Dialog.h"
#include "ui/DialogDriver.h"
#include "ui/DisplayFixture.h"
#include "ui/FileDialog.h"
#include "ui/Hotspot.h"
#include "world/DataFiles.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"

namespace {

using namespace dialogtest;

// Drives the equipment editor through scripted steps and checks the shared equipment table, the
// shown texts, the message boxes and the files written. The fixture puts four records in the table
// and saves them to a temporary folder; Run then enters the editor, which returns when it has been
// quit. A typed value stays in its field until an action such as Save, Copy, Jump or choosing
// another record reads the fields back, so one step acts and a later one checks. Tests that check
// a saved file reset the game state before loading it, so that the values can only come from the
// file.
EquipmentRecord& Put(u16 id, u8 eqClass, int country, const char* name) {
    EquipmentRecord& e = gEquipmentTable[id];
    e = EquipmentRecord{};
    e.name = id;
    e.eqClass = eqClass;
    e.flags = EQUIP_IN_USE;
    // The editor refuses a gun range or a month of 0, so these must hold valid values; otherwise
    // reading the fields back would raise a box in tests about something else.
    e.gunRange = 1;
    e.month = 3;
    e.year = 40;
    e.lastYear = 45;
    e.maxFuel = 50;
    e.softAttack = static_cast<u8>(id);
    CopyName(e.icon, "ginf");
    AddEquipCountry(e, country);
    // The count is one past the highest id, as slot 0 is taken too: after Put(4, ...) it is 5.
    // Filling a lower id again leaves it alone.
    if (id >= gNumEquipment) gNumEquipment = static_cast<u16>(id + 1);
    SetString(STR_EQUIPMENT, id, name);
    if (id >= gEquipmentNameCount) gEquipmentNameCount = static_cast<i16>(id + 1);
    return e;
}

std::string Name(u16 id) {
    // Goes by the record's name index rather than by its id, as the two need not be equal. A
    // missing string reads as empty.
    const char* n = GetString(STR_EQUIPMENT, gEquipmentTable[id].name);
    return n ? n : "";
}

// Clears a field that has the focus and types the text into it, as a person would.
void Retype(u16 id, const std::string& text, int dx = 6) {
    Click(id, dx);
    // The caret goes to the end first, so that the 40 backspaces can reach the whole text. They
    // clear at most 40 characters, and spare ones do nothing.
    Key(platform::VK_END);
    for (int i = 0; i < 40; ++i) Key(platform::VK_BACK);
    Type(text);
}

// Chooses a line of the dropped combo by the keyboard, wherever the list shows it.
void ChooseDropped(int line) {
    Key(platform::VK_HOME);
    for (int i = 0; i < line; ++i) Key(platform::VK_DOWN);
    Key(platform::VK_RETURN);
}

// The check box of a nation in the countries dialog.
u16 Box(int nation) { return static_cast<u16>(IDC_COUNTRY_FIRST + nation - 1); }

// Opens a combo by its arrow.
void Drop(u16 id) {
    i16 x1, y1, x2, y2;
    ASSERT_TRUE(DialogControlRect(id, &x1, &y1, &x2, &y2));
    // Five pixels in from the right edge and halfway down falls on the arrow. A failed assertion
    // above leaves only this helper, and the step that called it goes on.
    ClickAt(x2 - 5, (y1 + y2) / 2);
}

class EquipDialogTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        gGameMode = MODE_EDIT_MENU;
        // The filters are global and would carry over from an earlier test; 0 lists every record.
        SetNationalityFilter(0);
        SetClassFilter(0);
        // Must come before MakeGamePath below, so that the equipment file lies in the temporary
        // folder.
        CopyName(gGameDir, dir.folder().c_str());
        SetString(STR_EQUIPMENT, 0, "None");
        // Slot 0 is the "None" entry and counts as used, so the real records start at 1.
        gEquipmentNameCount = 1;
        gNumEquipment = 1;
        gEquipmentTable[0].gunRange = 1;  // as loading leaves it
        Put(1, CLASS_INFANTRY, COUNTRY_GERMANY, "Schuetzen");
        Put(2, CLASS_TANK, COUNTRY_GERMANY, "Panzer III");
        Put(3, CLASS_TANK, COUNTRY_ITALY, "M13/40");
        Put(4, CLASS_FIGHTER, COUNTRY_USA, "P-40");
        MakeGamePath("equip97.eqp", gEquipmentFile);
        // Written after the last Put, so the file on disk holds all the records of the table.
        ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, gEquipmentFile));
        boxes = platform::MessageBoxCount();
        // With "No" as the standing answer, a test that quits with unsaved edits closes the editor
        // without going through the save dialog.
        platform::SetScriptedMessageBoxAnswer(platform::IDNO);
    }
    void TearDown() override {
        platform::SetScriptedMessageBoxAnswer(0);
        SetNationalityFilter(0);
        SetClassFilter(0);
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
    // Runs the editor with the steps; a script that runs out quits it.
    static void Run(std::vector<Step> steps) {
        // The steps have to be in place before the editor opens, because the call below does not
        // come back until they have closed it.
        Script s(std::move(steps));
        OpenEquipmentEditor();
        EXPECT_EQ(OpenDialogCount(), 0);
    }
    int NewBoxes() const { return platform::MessageBoxCount() - boxes; }
    std::string LastBox() const { return platform::LastMessageBoxText(); }

    TempDir dir;
    int boxes = 0;
};

TEST_F(EquipDialogTest, ChoosingARecordReadsTheShownOneBackAndATypedNameStaysWithIt) {
    Run({
        [] {
            EXPECT_EQ(equipIx, 1);
            EXPECT_EQ(Text(IDC_EQUIP_LIST), "Schuetzen");
            // Positions count from 0 and the second number is the last position, so four records
            // read 0/3 on the first. The position is not the id: record 1 stands at 0.
            EXPECT_EQ(Text(IDC_EQUIP_POSITION), "Selected Equipment : 0/3");
            EXPECT_EQ(Text(IDC_EQUIP_MAX_FUEL), "50");
            // The name is only in the field so far. It reaches the record when another one is
            // chosen two steps later.
            Retype(IDC_EQUIP_LIST, "Grenadiere");
        },
        [] {
            Retype(IDC_EQUIP_MAX_FUEL, "61");
            Drop(IDC_EQUIP_LIST);
        },
        [] { ClickLine(IDC_EQUIP_LIST, 2); },
        [] {
            // The typed name went to the record that was shown, not to the one chosen.
            EXPECT_EQ(equipIx, 3);
            EXPECT_EQ(Name(1), "Grenadiere");
            EXPECT_EQ(Name(3), "M13/40");
            EXPECT_EQ(V(gEquipmentTable[1].maxFuel), 61);
            EXPECT_EQ(Text(IDC_EQUIP_LIST), "M13/40");
            EXPECT_EQ(Text(IDC_EQUIP_POSITION), "Selected Equipment : 2/3");
            // The list line of the renamed record says its new name.
            char line[kDialogTextSize] = "";
            SendDlgItemMessage(IDC_EQUIP_LIST, CB_GETLBTEXT, 0, reinterpret_cast<intptr_t>(line));
            EXPECT_STREQ(line, "Grenadiere");
            // An emptied name changes nothing.
            Retype(IDC_EQUIP_LIST, "");
        },
        [] { Click(IDC_EQUIP_SAVE); },
        [] {
            EXPECT_EQ(Name(3), "M13/40");
            EXPECT_EQ(Text(IDC_EQUIP_LIST), "M13/40");
            Click(IDC_EQUIP_QUIT);
        },
    });
    EXPECT_EQ(NewBoxes(), 0);  // saved: nothing to ask on quitting
}

TEST_F(EquipDialogTest, ValuesOutsideTheirFieldsAreRefusedAndPutBack) {
    // The lower bound depends on the field: 0 is fine for fuel but not for a month or a gun range.
    // Shape goes up to 1000, beyond the range of a byte, and an empty field is refused rather than
    // read as 0.
    struct Case {
        u16 id;
        const char* typed;
        const char* message;
    } cases[] = {
        {IDC_EQUIP_MAX_FUEL, "300", "Max Fuel must be a number from 0 to 255."},
        {IDC_EQUIP_MONTH, "13", "Month must be a number from 1 to 12."},
        {IDC_EQUIP_MONTH, "0", "Month must be a number from 1 to 12."},
        {IDC_EQUIP_YEAR, "-5", "Year must be a number from 0 to 99."},
        {IDC_EQUIP_GUN_RANGE, "0", "Gun Range must be a number from 1 to 255."},
        {IDC_EQUIP_SOFT_ATTACK, "-1", "Soft attack must be a number from 0 to 255."},
        {IDC_EQUIP_SHAPE, "1001", "Shape must be a number from 0 to 1000."},
        {IDC_EQUIP_COST, "", "Prestige Cost must be a number from 0 to 255."},
    };
    for (const Case& c : cases) {
        // A copy of the whole record, so the comparison below shows that the refused value changed
        // no other field either.
        const EquipmentRecord before = gEquipmentTable[1];
        const int boxesBefore = platform::MessageBoxCount();
        std::string shownAfter;
        Run({
            [&] { Retype(c.id, c.typed); },
            [] { Click(IDC_EQUIP_SAVE); },
            [&] {
                shownAfter = Text(c.id);
                Click(IDC_EQUIP_QUIT);
            },
        });
        // Just the refusal. The old value is back in the field by the time of quitting, so it is
        // not refused twice and there is no change to ask about.
        EXPECT_EQ(platform::MessageBoxCount() - boxesBefore, 1) << c.typed;
        EXPECT_EQ(LastBox(), c.message);
        EXPECT_EQ(std::memcmp(&before, &gEquipmentTable[1], sizeof before), 0) << c.message;
        EXPECT_NE(shownAfter, c.typed) << c.message;
    }
}

TEST_F(EquipDialogTest, ATypedIconIsHeldToTheImportsRules) {
    Run({
        [] { Retype(IDC_EQUIP_ICON, "a.b"); },
        [] { Click(IDC_EQUIP_SAVE); },
        [this] {
            EXPECT_EQ(NewBoxes(), 1);
            // The name with a dot was refused, so the record and the field both still hold the old
            // icon.
            EXPECT_STREQ(gEquipmentTable[1].icon, "ginf");
            EXPECT_EQ(Text(IDC_EQUIP_ICON), "ginf");
            Retype(IDC_EQUIP_ICON, "PZ4");
        },
        [] { Click(IDC_EQUIP_SAVE); },
        [] {
            // An accepted icon name is stored in lower case, whatever case it was typed in.
            EXPECT_STREQ(gEquipmentTable[1].icon, "pz4");
            Click(IDC_EQUIP_QUIT);
        },
    });
    EXPECT_EQ(NewBoxes(), 1);
}

TEST_F(EquipDialogTest, AFilterThatListsNothingLeavesNoRecordToEdit) {
    Run({
        [] { Drop(IDC_EQUIP_SHOW_CLASS); },
        [] { ClickLine(IDC_EQUIP_SHOW_CLASS, CLASS_RECON); },
        [] {
            EXPECT_EQ(gNumDialog, 0);
            // Index 0 stands for no record being shown, though slot 0 exists in the table.
            EXPECT_EQ(equipIx, 0);
            EXPECT_EQ(Text(IDC_EQUIP_LIST), "");
            EXPECT_EQ(Text(IDC_EQUIP_POSITION), "Selected Equipment : none");
            EXPECT_EQ(Text(IDC_EQUIP_CLASS), "");
            EXPECT_EQ(Text(IDC_EQUIP_MAX_FUEL), "");
            EXPECT_FALSE(IsDlgItemEnabled(IDC_EQUIP_DELETE));
            EXPECT_FALSE(IsDlgItemEnabled(IDC_EQUIP_COPY));
            // Puts a value into a field while no record is shown. Neither the click on Delete nor
            // the Save after it may carry it into slot 0 or remove anything.
            SetDlgItemText(IDC_EQUIP_SOFT_ATTACK, "77");
            Click(IDC_EQUIP_DELETE);
        },
        [] { Click(IDC_EQUIP_SAVE); },
        [] {
            EXPECT_EQ(gEquipmentTable[0].softAttack, 0);
            EXPECT_EQ(gNumEquipment, 5);
            Drop(IDC_EQUIP_SHOW_CLASS);
        },
        [] { ChooseDropped(CLASS_TANK); },
        [] {
            // The two tanks are records 2 and 3. The nation filter then works on top of the class
            // filter and leaves only the Italian one.
            EXPECT_EQ(gNumDialog, 2);
            EXPECT_EQ(equipIx, 2);
            Drop(IDC_EQUIP_SHOW_NATION);
        },
        [] { ChooseDropped(COUNTRY_ITALY); },
        [] {
            EXPECT_EQ(gNumDialog, 1);
            EXPECT_EQ(equipIx, 3);
            Click(IDC_EQUIP_QUIT);
        },
    });
}

TEST_F(EquipDialogTest, CountriesAreSetFromTheBoxesAndCancelChangesNothing) {
    Run({
        [] { Click(IDC_EQUIP_SELECT_COUNTRY); },
        [] {
            EXPECT_EQ(CurrentDialogResource(), IDD_SELECT_COUNTRIES);
            EXPECT_EQ(IsDlgButtonChecked(Box(COUNTRY_GERMANY)), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(Box(COUNTRY_ITALY)), BST_UNCHECKED);
            // The boxes past kCountryNations show the third state, neither set nor clear.
            for (u16 id = Box(kCountryNations + 1); id <= IDC_COUNTRY_LAST; ++id)
                EXPECT_EQ(IsDlgButtonChecked(id), BST_INDETERMINATE) << id;
            // Each click flips a box: Italy and 26 go on, Germany goes off.
            Click(Box(COUNTRY_ITALY), 4);
            Click(Box(26), 4);
            Click(Box(COUNTRY_GERMANY), 4);
        },
        [] { Click(1); },
        [] {
            // Button 1 has taken the boxes into the record. Button 2, used further down, closes
            // the dialog and drops the change to the USA box.
            const EquipmentRecord& e = gEquipmentTable[1];
            EXPECT_TRUE(EquipHasCountry(e, COUNTRY_ITALY));
            EXPECT_TRUE(EquipHasCountry(e, 26));
            EXPECT_FALSE(EquipHasCountry(e, COUNTRY_GERMANY));
            Click(IDC_EQUIP_SELECT_COUNTRY);
        },
        [] { Click(Box(COUNTRY_USA), 4); },
        [] { Click(2); },
        [] {
            EXPECT_FALSE(EquipHasCountry(gEquipmentTable[1], COUNTRY_USA));
            Click(IDC_EQUIP_QUIT);
        },
    });
    // Only the countries changed, and quitting asks to save them.
    EXPECT_EQ(NewBoxes(), 1);
    EXPECT_EQ(LastBox(), std::string("file ") + gEquipmentFile + " not saved. Save?\n");
}

TEST_F(EquipDialogTest, CopyTakesWhatTheFieldsShowAndAddStopsAtAFullTable) {
    Run({
        [] { Drop(IDC_EQUIP_LIST); },
        [] { ClickLine(IDC_EQUIP_LIST, 3); },
        [] { Retype(IDC_EQUIP_BOMBER_SIZE, "6"); },
        [] { Click(IDC_EQUIP_COPY); },
        [] {
            EXPECT_EQ(equipIx, 5);
            EXPECT_EQ(gEquipmentTable[5].bomberSize, 6);
            EXPECT_EQ(gEquipmentTable[4].bomberSize, 6);
            EXPECT_EQ(Name(5), "P-40");
            EXPECT_EQ(Text(IDC_EQUIP_POSITION), "Selected Equipment : 4/4");
            Click(IDC_EQUIP_ADD);
        },
        [] {
            EXPECT_EQ(equipIx, 6);
            // The default name carries the id of the new record.
            EXPECT_EQ(Text(IDC_EQUIP_LIST), "New equipment 6");
            // The last record goes, and the one before it shows.
            Click(IDC_EQUIP_DELETE);
        },
        [] {
            // Deleting the record with the highest id lowers the count from 7 to 6. Deleting
            // record 1 further down only clears its in-use flag, so the ids after it stay as they
            // are.
            EXPECT_EQ(gNumEquipment, 6);
            EXPECT_EQ(equipIx, 5);
            EXPECT_EQ(gNumDialog, 5);
            // Raising only the count reaches the limit without filling the table. It has to go
            // back to 6 before the list is used again.
            gNumEquipment = 999;
            Click(IDC_EQUIP_ADD);
        },
        [this] {
            EXPECT_EQ(NewBoxes(), 1);
            EXPECT_EQ(LastBox(), "Too many records");
            Click(IDC_EQUIP_COPY);
        },
        [this] {
            // Copy is stopped by the same limit as Add, with a box of its own.
            EXPECT_EQ(NewBoxes(), 2);
            gNumEquipment = 6;
            Drop(IDC_EQUIP_LIST);
        },
        [] { ClickLine(IDC_EQUIP_LIST, 0); },
        [] { Click(IDC_EQUIP_DELETE); },
        [] {
            // The first record leaves a gap; the entry now first shows.
            EXPECT_FALSE(gEquipmentTable[1].flags & EQUIP_IN_USE);
            EXPECT_EQ(equipIx, 2);
            Click(IDC_EQUIP_QUIT);
        },
    });
}

TEST_F(EquipDialogTest, LoadingTakesTheFileItsNamesAndIconsAndAFailedLoadKeepsTheFile) {
    // Another file in the game folder under the game's name, whose record names another icon.
    const std::string other = dir.file("equip97.eqp");
    gEquipmentTable[2].eqClass = CLASS_RECON;
    CopyName(gEquipmentTable[2].icon, "rcn1");
    SetString(STR_EQUIPMENT, 2, "Sdkfz 222");
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, other.c_str()));
    // Clears the table, so the names and icons found later must come from the file. The game
    // folder is cleared with it and has to be set again.
    ResetGameState();
    CopyName(gGameDir, dir.folder().c_str());
    // No file of this name exists; only the path matters, to show whether a load replaces it.
    std::snprintf(gEquipmentFile, sizeof gEquipmentFile, "%s", dir.file("current.eqp").c_str());
    Put(1, CLASS_INFANTRY, COUNTRY_GERMANY, "Old");
    const std::string before = gEquipmentFile;
    // Moved out of the way so that the first load fails. A later step moves it back and the same
    // button then succeeds.
    std::filesystem::rename(other, other + ".away");
    Run({
        [] { Click(IDC_EQUIP_LOAD_GAME); },
        [this, before, other] {
            // Nothing to load: the table and the file that Save writes stay.
            EXPECT_EQ(NewBoxes(), 1);
            EXPECT_EQ(std::string(gEquipmentFile), before);
            EXPECT_EQ(Name(1), "Old");
            std::filesystem::rename(other + ".away", other);
            Click(IDC_EQUIP_LOAD_GAME);
        },
        [other] {
            EXPECT_EQ(std::string(gEquipmentFile), other);
            // Four records from the file have replaced the single one called "Old".
            EXPECT_EQ(gNumDialog, 4);
            EXPECT_EQ(Name(2), "Sdkfz 222");
            // The icons were loaded again for the file's records.
            EXPECT_TRUE(FindShapeName("rcn1", nullptr));
            EXPECT_NE(Text(IDC_EQUIP_FILE).find("equip97.eqp"), std::string::npos);
            Click(IDC_EQUIP_QUIT);
        },
    });
    // The box of the failed load is the only one: after a good load there is nothing to save on
    // quitting.
    EXPECT_EQ(NewBoxes(), 1);
}

TEST_F(EquipDialogTest, TheReportHasAFileOfItsOwn) {
    Run({
        [] { Click(IDC_EQUIP_REPORT); },
        [this] {
            EXPECT_EQ(NewBoxes(), 1);
            EXPECT_EQ(LastBox(), "Report generated.\nFile saved as EQUIPRPT.TXT");
            Click(IDC_EQUIP_QUIT);
        },
    });
    EXPECT_TRUE(std::filesystem::exists(dir.file(kEquipmentReportName)));
    EXPECT_FALSE(std::filesystem::exists(dir.file("report.txt")));
    EXPECT_NE(ReadBytes(dir.file(kEquipmentReportName)).find("Panzer III"), std::string::npos);
}

TEST_F(EquipDialogTest, NextShapeFindsTheNextIconAndWrapsPast300) {
    // Only slots 7 and 300 are filled, so the search from 2 has to pass over the empty ones
    // between.
    gIconShapes[7] = MakeTable(SolidShapes(20, 16, {1, 2, 3, 4, 5}));
    gIconShapes[300] = MakeTable(SolidShapes(20, 16, {1, 2, 3, 4, 5}));
    Run({
        [] {
            SetDlgItemInt(IDC_EQUIP_SHAPE, 2, true);
            Click(IDC_EQUIP_NEXT_SHAPE);
        },
        [] {
            EXPECT_EQ(Text(IDC_EQUIP_SHAPE), "7");
            Click(IDC_EQUIP_NEXT_SHAPE);
        },
        [] {
            EXPECT_EQ(Text(IDC_EQUIP_SHAPE), "300");
            Click(IDC_EQUIP_NEXT_SHAPE);
        },
        [] {
            // Past 300 the search starts over and shows 0.
            EXPECT_EQ(Text(IDC_EQUIP_SHAPE), "0");
            Click(IDC_EQUIP_QUIT);
        },
    });
}

TEST_F(EquipDialogTest, QuittingAsksOnlyAfterAChangeAndYesSavesWhereTheDialogSays) {
    // An editor opened and closed without an edit must not ask anything.
    Run({[] { Click(IDC_EQUIP_QUIT); }});
    EXPECT_EQ(NewBoxes(), 0);
    Run({
        [] { Retype(IDC_EQUIP_MAX_FUEL, "12"); },
        [] { Click(IDC_EQUIP_QUIT); },
    });
    EXPECT_EQ(NewBoxes(), 1);
    // The fields are read back before the question is put, so "No" leaves the new value in the
    // table, still marked as unsaved.
    EXPECT_EQ(gEquipmentTable[1].maxFuel, 12);
    EXPECT_EQ(gEquipmentUnsaved, 1);
}

TEST_F(EquipDialogTest, EditsSavedFromTheDialogComeBackByteForByte) {
    Run({
        [] {
            // The edits in this step share one record and are read back together, with no Save
            // between them.
            Retype(IDC_EQUIP_LIST, "Landser");
            Retype(IDC_EQUIP_SOFT_ATTACK, "14");
            Retype(IDC_EQUIP_LAST_YEAR, "44");
            Retype(IDC_EQUIP_BOMBER_SIZE, "2");
            Drop(IDC_EQUIP_MOVE_MODE);
        },
        [] { ChooseDropped(8); },
        [] { Click(IDC_EQUIP_SELECT_COUNTRY); },
        [] { Click(Box(COUNTRY_ITALY), 4); },
        [] { Click(1); },
        [] { Click(IDC_EQUIP_COPY); },
        [] { Retype(IDC_EQUIP_LIST, "Landser copy"); },
        [] { Click(IDC_EQUIP_SAVE); },
        [] { Click(IDC_EQUIP_QUIT); },
    });
    EXPECT_EQ(NewBoxes(), 0);
    const std::string saved = gEquipmentFile;
    // Without the reset the checks below could pass on values still in memory.
    ResetGameState();
    ASSERT_TRUE(LoadEquipmentFile(saved.c_str()));
    const EquipmentRecord& e = gEquipmentTable[1];
    EXPECT_EQ(Name(1), "Landser");
    EXPECT_EQ(Name(5), "Landser copy");
    EXPECT_EQ(e.softAttack, 14);
    EXPECT_EQ(e.lastYear, 44);
    EXPECT_EQ(e.bomberSize, 2);
    EXPECT_EQ(e.moveMode, 8);
    EXPECT_TRUE(EquipHasCountry(e, COUNTRY_ITALY));
    // Starts at eqClass and so leaves out the name index, which differs between the record and its
    // copy. All else must be equal, the countries included.
    EXPECT_EQ(std::memcmp(&gEquipmentTable[5].eqClass, &e.eqClass, sizeof e - 2), 0);
    const std::string again = dir.file("again.eqp");
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, again.c_str()));
    // Saving what was just loaded must give the same bytes, which shows that loading loses
    // nothing. The names file beside it is held to the same test.
    EXPECT_EQ(ReadBytes(again), ReadBytes(saved));
    EXPECT_EQ(ReadBytes(dir.file("again.txt")), ReadBytes(dir.file("equip97.txt")));
}

TEST_F(EquipDialogTest, JumpShowsTheIdTypedAfterReadingTheShownOneBack) {
    Run({
        [] {
            // This edit is still only in its field when Jump is pressed; it must reach record 1
            // before record 4 is shown.
            Retype(IDC_EQUIP_MAX_FUEL, "33");
            Retype(IDC_EQUIP_JUMP_ID, "4");
        },
        [] { Click(IDC_EQUIP_JUMP); },
        [] {
            EXPECT_EQ(equipIx, 4);
            EXPECT_EQ(gEquipmentTable[1].maxFuel, 33);
            // The table ends at id 4, so 9 names no record and the shown one stays.
            Retype(IDC_EQUIP_JUMP_ID, "9");
        },
        [] { Click(IDC_EQUIP_JUMP); },
        [] {
            EXPECT_EQ(equipIx, 4);
            Click(IDC_EQUIP_QUIT);
        },
    });
}

// Names a file in the open file dialog and takes it.
void ChooseFile(const std::string& name) {
    // Setting the name in any other dialog would go astray, so this stops first if no file dialog
    // is in front.
    ASSERT_TRUE(CurrentDialogResource() == IDD_FILE_OPEN || CurrentDialogResource() == IDD_FILE_SAVE);
    SetDlgItemText(IDC_FILE_NAME, name.c_str());
    Click(IDOK);
}

TEST_F(EquipDialogTest, FilesAreLoadedAndSavedThroughTheFileDialogs) {
    const std::string other = dir.file("other.eqp");
    // The two files differ only in the name of record 2, so that name tells which of them was
    // loaded. It is put back before the game's own file is saved.
    SetString(STR_EQUIPMENT, 2, "Other name");
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, other.c_str()));
    SetString(STR_EQUIPMENT, 2, "Panzer III");
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, gEquipmentFile));
    Run({
        [] { Click(IDC_EQUIP_LOAD); },
        [] { ChooseFile("other.eqp"); },
        [other] {
            EXPECT_EQ(std::string(gEquipmentFile), other);
            EXPECT_EQ(Name(2), "Other name");
            Retype(IDC_EQUIP_MAX_FUEL, "21");
        },
        [] { Click(IDC_EQUIP_SAVE_AS); },
        [] { ChooseFile("mine.eqp"); },
        [this] {
            EXPECT_EQ(std::string(gEquipmentFile), dir.file("mine.eqp"));
            EXPECT_NE(Text(IDC_EQUIP_FILE).find("mine.eqp"), std::string::npos);
            // Saving under a new name also clears the unsaved mark, so the later value 22 is a
            // fresh change.
            EXPECT_EQ(gEquipmentUnsaved, 0);
            Retype(IDC_EQUIP_MAX_FUEL, "22");
            // Only the file that Save writes changes: the table stays.
            Click(IDC_EQUIP_LOAD_PATH);
        },
        [] { ChooseFile("equip97.eqp"); },
        [this] {
            EXPECT_EQ(std::string(gEquipmentFile), dir.file("equip97.eqp"));
            // The path now points at equip97.eqp, yet the name from other.eqp and the value 22 are
            // still in the table: nothing was read from that file.
            EXPECT_EQ(Name(2), "Other name");
            EXPECT_EQ(gEquipmentTable[1].maxFuel, 22);
            Click(IDC_EQUIP_SAVE);
        },
        [] { Click(IDC_EQUIP_QUIT); },
    });
    EXPECT_EQ(NewBoxes(), 0);
    ASSERT_TRUE(std::filesystem::exists(dir.file("mine.txt")));
    ResetGameState();
    ASSERT_TRUE(LoadEquipmentFile(dir.file("mine.eqp").c_str()));
    // mine.eqp was saved before 22 was typed, so it keeps 21. The later Save went to equip97.eqp
    // alone.
    EXPECT_EQ(gEquipmentTable[1].maxFuel, 21);
    ASSERT_TRUE(LoadEquipmentFile(dir.file("equip97.eqp").c_str()));
    EXPECT_EQ(gEquipmentTable[1].maxFuel, 22);
    EXPECT_EQ(Name(2), "Other name");
}

TEST_F(EquipDialogTest, YesOnQuittingSavesWhereTheSaveDialogSays) {
    // "Yes" leads on to the save dialog, which the last step fills in; the editor then closes
    // without another click on Quit.
    platform::SetScriptedMessageBoxAnswer(platform::IDYES);
    Run({
        [] { Retype(IDC_EQUIP_INITIATIVE, "9"); },
        [] { Click(IDC_EQUIP_QUIT); },
        [] { ChooseFile("kept.eqp"); },
    });
    EXPECT_EQ(std::string(gEquipmentFile), dir.file("kept.eqp"));
    EXPECT_EQ(gEquipmentUnsaved, 0);
    ResetGameState();
    ASSERT_TRUE(LoadEquipmentFile(dir.file("kept.eqp").c_str()));
    EXPECT_EQ(gEquipmentTable[1].initiative, 9);
}

TEST_F(EquipDialogTest, APathLongerThanTheEditorsFileNameIsRefused) {
    // A program folder and a file whose path the file dialog takes (under 260 characters)
    // but the editor's file name (256 bytes) cannot hold.
    const std::string root = dir.file(std::string(200 - dir.path().size(), 'f')) + "/";
    std::filesystem::create_directories(root);
    // Fills the path up to 257 characters, four of them ".eqp". With a root of 202 characters that
    // makes 51 times "n".
    const std::string name = std::string(257 - root.size() - 4, 'n') + ".eqp";
    ASSERT_EQ(root.size() + name.size(), 257u);
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, (root + name).c_str()));
    // The file dialog starts from the game folder, so the long root is set there, while
    // gEquipmentFile keeps its short path.
    CopyName(gGameDir, root.c_str());
    const std::string before = gEquipmentFile;
    platform::SetScriptedMessageBoxAnswer(platform::IDYES);  // replace the file: yes
    Run({
        [] { Click(IDC_EQUIP_LOAD); },
        [name] { ChooseFile(name); },
        [this, before] {
            EXPECT_EQ(NewBoxes(), 1);
            EXPECT_EQ(LastBox(), "The path of that file is too long.");
            // The refusal must come before anything is copied, so the old path is still whole and
            // not cut short.
            EXPECT_EQ(std::string(gEquipmentFile), before);
            Click(IDC_EQUIP_SAVE_AS);
        },
        [name] { ChooseFile(name); },
        [this, before] {
            EXPECT_EQ(NewBoxes(), 3);  // the question to replace it, then the refusal
            EXPECT_EQ(std::string(gEquipmentFile), before);
            Click(IDC_EQUIP_QUIT);
        },
    });
}

}  // namespace
