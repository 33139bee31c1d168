/*
 * Drives the equipment editor's functions directly on the global equipment table and its name
 * strings. Put builds a record with a name and raises both counts to cover its id; the tests then
 * filter, add, copy, delete or rename records and check the globals that result. That state is
 * shared, so the fixture resets it and the two filters before and after each test. Saved gives
 * change detection a matching backup to compare with. The last tests save, reload and compare
 * bytes, or parse the written report back into row ids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "editors/EquipEditor.h"
#include "world/GameState.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"

namespace {

// A record in use of the class, fielded by the countries, available from month/year.
EquipmentRecord& Put(u16 id, u8 eqClass, std::vector<int> countries, u8 month = 1, u8 year = 39) {
    // Wiping the record first leaves nothing of an earlier one. The returned reference lets a test
    // alter one field in the same statement: Put(5, ...).flags = 0 gives a record that is counted
    // but not in use.
    EquipmentRecord& e = gEquipmentTable[id];
    e = EquipmentRecord{};
    e.name = id;
    e.eqClass = eqClass;
    e.flags = EQUIP_IN_USE;
    e.gunRange = 1;
    e.month = month;
    e.year = year;
    // Values that follow the id reach into the reserved fields, so id 3 gets 0xA503. A copy or
    // save that lost those bytes would fail a memcmp.
    e.softAttack = static_cast<u8>(id);
    e.reserved = static_cast<u16>(0xA500 + id);
    e.reserved2[21] = static_cast<u8>(id);
    CopyName(e.icon, "ginf");
    for (int c : countries) AddEquipCountry(e, c);
    // The count is one past the highest id, so putting id 3 makes it at least 4. It is not
    // lowered, which allows gaps.
    if (id >= gNumEquipment) gNumEquipment = static_cast<u16>(id + 1);
    SetString(STR_EQUIPMENT, id, ("Type " + std::to_string(id)).c_str());
    if (id >= gEquipmentNameCount) gEquipmentNameCount = static_cast<i16>(id + 1);
    return e;
}

std::vector<u16> Listed() {
    // The list is built under the filters now set and stays in the globals after the copy is
    // returned; FindEquipmentListIndex is later checked against it.
    BuildEquipmentList();
    return std::vector<u16>(gDialogEquipIds, gDialogEquipIds + gNumDialog);
}

class EquipEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SetNationalityFilter(0);
        SetClassFilter(0);
        // Slot 0 holds the name of "no equipment", as in the game's names file.
        SetString(STR_EQUIPMENT, 0, "None");
        gEquipmentNameCount = 1;
        gNumEquipment = 1;
    }
    void TearDown() override {
        SetNationalityFilter(0);
        SetClassFilter(0);
        ResetGameState();
    }
    // The table as the editor finds it after loading: the copy matches.
    static void Saved() {
        // Records and names are backed up separately, because a record holds just the slot number
        // of its name and a new text need not alter the table. The flag is lowered so that a later
        // 1 comes from the change under test.
        std::memcpy(gEquipmentBackup, gEquipmentTable, sizeof gEquipmentTable);
        BackupEquipmentNames();
        gEquipmentUnsaved = 0;
    }
    TempDir dir;
};

TEST_F(EquipEditorTest, FiltersCombineAndEntryZeroSwitchesEachOff) {
    Put(1, CLASS_INFANTRY, {COUNTRY_GERMANY});
    Put(2, CLASS_TANK, {COUNTRY_GERMANY, COUNTRY_ITALY});
    Put(3, CLASS_TANK, {COUNTRY_USA});
    Put(4, CLASS_TANK, {COUNTRY_ITALY});
    Put(5, CLASS_TANK, {COUNTRY_GERMANY}).flags = 0;  // deleted: never listed
    Put(6, CLASS_FIGHTER, {26});                      // the last nation's bit
    // Zero switches a filter off; two that are set must both match. Italy with tanks gives 2 and
    // 4, while USA with infantry gives nothing, since record 3 is a tank.
    struct Case {
        int nation, eqClass;
        std::vector<u16> ids;
    } cases[] = {
        {0, 0, {1, 2, 3, 4, 6}},
        {COUNTRY_GERMANY, 0, {1, 2}},
        {0, CLASS_TANK, {2, 3, 4}},
        {COUNTRY_ITALY, CLASS_TANK, {2, 4}},
        {COUNTRY_USA, CLASS_INFANTRY, {}},
        {26, 0, {6}},
        {25, 0, {}},
    };
    for (const Case& c : cases) {
        SetNationalityFilter(c.nation);
        SetClassFilter(c.eqClass);
        EXPECT_EQ(Listed(), c.ids) << c.nation << "/" << c.eqClass;
    }
    SetNationalityFilter(0);
    SetClassFilter(0);
    EXPECT_EQ(gNationFilterOff, 1);
    EXPECT_EQ(gNationFilter, -1);
    EXPECT_EQ(gClassFilterOff, 1);
    EXPECT_EQ(gClassFilter, 0);
    // The last case left an empty list, so it is built again with the filters off. It then holds
    // 1, 2, 3, 4, 6, which puts id 4 at index 3; an id that is not listed gives 0xFFFF.
    Listed();
    EXPECT_EQ(FindEquipmentListIndex(4), 3);
    EXPECT_EQ(FindEquipmentListIndex(5), 0xFFFF);
    EXPECT_EQ(FindEquipmentListIndex(0), 0xFFFF);
}

TEST_F(EquipEditorTest, FreeRecordsFillGapsThenGrowAndStopShortOfTheTable) {
    Put(1, CLASS_INFANTRY, {8});
    Put(2, CLASS_TANK, {8}).flags = 0;  // a gap
    Put(3, CLASS_TANK, {8});
    // The gap at 2 lies below the count, which stays 4. With no gap left, the next record goes to
    // the end at id 4 and the count becomes 5.
    EXPECT_EQ(FindFreeEquipment(), 2);
    EXPECT_EQ(gNumEquipment, 4);
    EXPECT_EQ(FindFreeEquipment(), 4);
    EXPECT_EQ(gNumEquipment, 5);
    const EquipmentRecord& e = gEquipmentTable[4];
    EXPECT_TRUE(e.flags & EQUIP_IN_USE);
    // Its own name slot, counted for the names file and named so that it survives a save.
    EXPECT_NE(V(e.name), V(gEquipmentTable[2].name));
    EXPECT_GT(gEquipmentNameCount, V(e.name));
    EXPECT_STREQ(GetString(STR_EQUIPMENT, e.name), "New equipment 4");

    // 999 records: full, even with a gap below.
    gNumEquipment = 999;
    gEquipmentTable[2].flags = 0;
    // Record 2 is free, so this refusal comes from the count and not from a failed search.
    EXPECT_EQ(FindFreeEquipment(), -1);
    EXPECT_EQ(gNumEquipment, 999);

    // No name slot left: nothing is taken.
    gNumEquipment = 5;
    // A null text marks a slot that can be taken, so this uses them up. The gap at 2 is still
    // open, which makes the missing name the one cause of failure.
    for (int i = 0; i < kStringSlots; ++i)
        if (!GetString(STR_EQUIPMENT, i)) SetString(STR_EQUIPMENT, i, "x");
    EXPECT_EQ(FindFreeEquipment(), -1);
    // A failed call must not leave a half-taken record behind.
    EXPECT_FALSE(gEquipmentTable[2].flags & EQUIP_IN_USE);
    EXPECT_EQ(gNumEquipment, 5);
}

TEST_F(EquipEditorTest, AnEmptyTableNeverHandsOutIdZero) {
    gNumEquipment = 0;
    EXPECT_EQ(FindFreeEquipment(), 1);
    EXPECT_EQ(gNumEquipment, 2);
    EXPECT_FALSE(gEquipmentTable[0].flags & EQUIP_IN_USE);
}

TEST_F(EquipEditorTest, CopiesAtBothEndsTakeEveryByteButTheirOwnName) {
    Put(1, CLASS_INFANTRY, {8, 13}).bomberSize = 7;
    Put(2, CLASS_TANK, {8});
    Put(3, CLASS_ARTILLERY, {20}).reserved2[0] = 0x5A;
    // The text has 32 characters. A 20-byte slot holds 19 and the terminator, so the copy ends
    // after "long".
    SetString(STR_EQUIPMENT, 3, "A name far too long for its slot");
    for (u16 from : {u16{1}, u16{3}}) {
        const i16 id = CopyEquipment(from);
        ASSERT_GT(id, 3) << from;
        // The expected record is the source with the copy's own name slot filled in, so one memcmp
        // covers the remaining bytes. The slots must differ, or renaming one record would rename
        // the other.
        EquipmentRecord want = gEquipmentTable[from];
        want.name = gEquipmentTable[id].name;
        EXPECT_EQ(std::memcmp(&want, &gEquipmentTable[id], sizeof want), 0) << from;
        EXPECT_NE(V(gEquipmentTable[id].name), V(gEquipmentTable[from].name));
    }
    // The long name is cut to the 20-byte slot it was copied into.
    EXPECT_STREQ(GetString(STR_EQUIPMENT, gEquipmentTable[5].name), "A name far too long");
    EXPECT_STREQ(GetString(STR_EQUIPMENT, gEquipmentTable[4].name), "Type 1");

    // Each keeps its own name when the other is renamed or deleted.
    ASSERT_TRUE(RenameEquipment(1, "Renamed"));
    EXPECT_STREQ(GetString(STR_EQUIPMENT, gEquipmentTable[4].name), "Type 1");
    ASSERT_TRUE(DeleteEquipment(4));
    EXPECT_STREQ(GetString(STR_EQUIPMENT, gEquipmentTable[1].name), "Renamed");

    EXPECT_EQ(CopyEquipment(2), 4);  // the gap the delete left
    // A source must be in use and the table must have room: id 0, a deleted record and a full
    // table each give -1.
    EXPECT_EQ(CopyEquipment(0), -1);
    gEquipmentTable[2].flags = 0;
    EXPECT_EQ(CopyEquipment(2), -1);
    gNumEquipment = 999;
    EXPECT_EQ(CopyEquipment(1), -1);
}

TEST_F(EquipEditorTest, DeletingAtEitherEndFreesTheNameAndShrinksOnlyAtTheTop) {
    Put(1, CLASS_INFANTRY, {8});
    Put(2, CLASS_TANK, {8});
    Put(3, CLASS_TANK, {8});
    // Record 3 is the last, so the count drops from 4 to 3. Its name slot is marked with the text
    // FREE and does not become null.
    ASSERT_TRUE(DeleteEquipment(3));
    EXPECT_EQ(gNumEquipment, 3);
    EXPECT_STREQ(GetString(STR_EQUIPMENT, 3), "FREE");
    ASSERT_TRUE(DeleteEquipment(1));
    EXPECT_EQ(gNumEquipment, 3);  // a gap stays
    EXPECT_FALSE(gEquipmentTable[1].flags & EQUIP_IN_USE);
    EXPECT_EQ(Listed(), std::vector<u16>{2});
    EXPECT_FALSE(DeleteEquipment(1));
    EXPECT_FALSE(DeleteEquipment(0));
    EXPECT_FALSE(DeleteEquipment(999));
    // The next record fills the gap and takes a freed name slot.
    const i16 id = FindFreeEquipment();
    EXPECT_EQ(id, 1);
    // Slots 1 and 3 were both freed above. Either is accepted, so the test does not fix the order
    // of the name search.
    const u16 slot = gEquipmentTable[1].name;
    EXPECT_TRUE(slot == 1 || slot == 3) << slot;
}

TEST_F(EquipEditorTest, RenamingNeedsATextAndARecordInUse) {
    Put(1, CLASS_INFANTRY, {8});
    LogCapture log;
    EXPECT_FALSE(RenameEquipment(1, ""));
    EXPECT_TRUE(log.has("we're confused so we're leaving"));
    EXPECT_STREQ(GetString(STR_EQUIPMENT, 1), "Type 1");
    EXPECT_FALSE(RenameEquipment(2, "Nobody"));
    // A name is one line of the names file: at most 255 characters.
    ASSERT_TRUE(RenameEquipment(1, std::string(300, 'n').c_str()));
    EXPECT_EQ(std::strlen(GetString(STR_EQUIPMENT, 1)), 255u);
}

TEST_F(EquipEditorTest, EveryKindOfChangeIsNoticedAndOnlyAChange) {
    // A change must write something other than what Put stored, or its case would test nothing:
    // reserved goes from 0xA502 to 1, and country 20 joins 8. Deleting record 3 lowers the count,
    // while deleting record 1 leaves a gap.
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"name text", [] { RenameEquipment(2, "Panzer II"); }},
        {"class", [] { gEquipmentTable[2].eqClass = CLASS_RECON; }},
        {"attack", [] { gEquipmentTable[2].navalAttack = 9; }},
        {"defence", [] { gEquipmentTable[2].closeDefence = 9; }},
        {"target type, ranges", [] { gEquipmentTable[2].spotting = 4; }},
        {"range defence bonus", [] { gEquipmentTable[2].rangeDefenceBonus = 1; }},
        {"movement and supply", [] { gEquipmentTable[2].maxFuel = 40; }},
        {"strength and cost", [] { gEquipmentTable[2].maxStrength = 12; }},
        {"shape", [] { gEquipmentTable[2].shape = 17; }},
        {"reserved word", [] { gEquipmentTable[2].reserved = 1; }},
        {"dates", [] { gEquipmentTable[2].lastYear = 45; }},
        {"transportable", [] { gEquipmentTable[2].transportable = 2; }},
        {"countries", [] { AddEquipCountry(gEquipmentTable[2], 20); }},
        {"flags", [] { gEquipmentTable[2].flags |= EQUIP_NOT_FOR_HUMANS; }},
        {"bomber size", [] { gEquipmentTable[2].bomberSize = 3; }},
        {"icon", [] { CopyName(gEquipmentTable[2].icon, "pz2"); }},
        {"sounds", [] { gEquipmentTable[2].moveSound = 4; }},
        {"a record not on show", [] { gEquipmentTable[1].cost = 99; }},
        {"added", [] { FindFreeEquipment(); }},
        {"deleted last", [] { DeleteEquipment(3); }},
        {"deleted first", [] { DeleteEquipment(1); }},
    };
    for (const Case& c : cases) {
        ResetGameState();
        Put(1, CLASS_INFANTRY, {8});
        Put(2, CLASS_TANK, {8});
        Put(3, CLASS_TANK, {8});
        Saved();
        EXPECT_FALSE(EquipmentChanged()) << c.what;
        c.change();
        EXPECT_TRUE(EquipmentChanged()) << c.what;
        // A direct write into the table cannot raise this flag, so EquipmentChanged has to set it
        // on finding a difference.
        EXPECT_EQ(gEquipmentUnsaved, 1) << c.what;
    }
}

TEST_F(EquipEditorTest, AssignedIconShapesAreNoEdit) {
    // A shape written by hand does count as a change in the test above, so leaving the field out
    // of the comparison would not satisfy both tests.
    Put(1, CLASS_INFANTRY, {8});
    Saved();
    // The game picks each record's shape after loading; the editor must not take it for an edit.
    AssignEquipmentShapes();
    EXPECT_FALSE(EquipmentChanged());
}

TEST_F(EquipEditorTest, EditsRoundTripThroughSaveAndLoadByteForByte) {
    Put(1, CLASS_INFANTRY, {8});
    Put(2, CLASS_TANK, {8, 13});
    Put(3, CLASS_FIGHTER, {10});
    Put(4, CLASS_SEA_TRANS, {23});
    gEquipmentTable[2].bomberSize = 4;
    gEquipmentTable[2].reserved2[5] = 0xEE;
    // The editor works on a table as the game loaded it.
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, dir.file("start.eqp").c_str()));
    ASSERT_TRUE(LoadEquipmentFile(dir.file("start.eqp").c_str()));
    // The count is 5 after loading, so the copy lands at id 5. The edits together leave a refilled
    // record at 1, a gap at 3, a changed record at 4 and the copy at the end.
    ASSERT_EQ(CopyEquipment(2), 5);
    ASSERT_TRUE(RenameEquipment(5, "Copied tank"));
    ASSERT_TRUE(DeleteEquipment(1));
    ASSERT_EQ(FindFreeEquipment(), 1);  // the gap, with the freed name slot
    ASSERT_TRUE(DeleteEquipment(3));
    AddEquipCountry(gEquipmentTable[4], 7);
    gEquipmentTable[4].maxStrength = 15;
    gEquipmentTable[4].shape = 3;

    const std::string path = dir.file("edited.eqp");
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, path.c_str()));
    EXPECT_FALSE(EquipmentChanged());
    const u16 count = gNumEquipment;
    std::vector<EquipmentRecord> table(gEquipmentTable, gEquipmentTable + count);
    std::vector<std::string> names;
    // A slot without a text gives a null pointer, which std::string cannot be built from. It is
    // kept as an empty string here and treated the same way after loading.
    for (int i = 0; i < gEquipmentNameCount; ++i)
        names.push_back(GetString(STR_EQUIPMENT, i) ? GetString(STR_EQUIPMENT, i) : "");

    ResetGameState();
    ASSERT_TRUE(LoadEquipmentFile(path.c_str()));
    EXPECT_FALSE(EquipmentChanged());
    ASSERT_EQ(gNumEquipment, count);
    EXPECT_EQ(std::memcmp(table.data(), gEquipmentTable, count * sizeof(EquipmentRecord)), 0);
    for (size_t i = 0; i < names.size(); ++i) {
        const char* name = GetString(STR_EQUIPMENT, static_cast<i32>(i));
        EXPECT_STREQ(name ? name : "", names[i].c_str()) << i;
    }
    EXPECT_STREQ(GetString(STR_EQUIPMENT, gEquipmentTable[5].name), "Copied tank");

    const std::string again = dir.file("again.eqp");
    // Saving what was just loaded must give the same bytes, both for the table and for the names,
    // which go to a .txt file with the same stem.
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, again.c_str()));
    EXPECT_EQ(ReadBytes(again), ReadBytes(path));
    EXPECT_EQ(ReadBytes(dir.file("again.txt")), ReadBytes(dir.file("edited.txt")));
}

// The report's lines, split at CR LF.
std::vector<std::string> ReportLines(const std::string& path) {
    const std::string text = ReadBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    // Text after the last CR LF is not returned and leaves start short of the size, which fails
    // here. An empty file passes with both at 0.
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

// The ids of the rows of a report, in order.
std::vector<int> RowIds(const std::vector<std::string>& lines) {
    std::vector<int> ids;
    // Rows are told apart by shape: over 100 characters, no = or - in front and no # in second
    // place. The length test comes first so that both characters exist. stoi skips the blanks that
    // pad the id, so "  3" gives 3.
    for (const std::string& l : lines)
        if (l.size() > 100 && l[0] != '=' && l[0] != '-' && l[1] != '#')
            ids.push_back(std::stoi(l.substr(0, 3)));
    return ids;
}

TEST_F(EquipEditorTest, ReportListsEachClassFromTheEarliestDate) {
    // The year counts before the month, so 9/39 precedes 1/40 and that precedes 6/41. Records 3
    // and 5 share a date and stay in id order. Record 6 has the earliest date and would lead the
    // tanks if deleted records were listed.
    Put(1, CLASS_TANK, {8}, 6, 41);
    Put(2, CLASS_INFANTRY, {8}, 1, 39);
    Put(3, CLASS_TANK, {8}, 9, 39);
    Put(4, CLASS_TANK, {13}, 1, 40);
    Put(5, CLASS_TANK, {8}, 9, 39);  // the same date as 3
    Put(6, CLASS_TANK, {8}, 1, 38).flags = 0;
    Put(7, CLASS_LIGHT_CRUISER, {8}, 3, 40);
    gEquipmentTable[3].closeDefence = 7;
    gEquipmentTable[3].airDefence = 2;
    gEquipmentTable[3].targetType = 1;
    gEquipmentTable[3].transportable = 1;
    gEquipmentTable[3].moveMode = 0;

    const std::string path = dir.file(kEquipmentReportName);
    ASSERT_TRUE(WriteEquipmentReport(path.c_str()));
    std::vector<std::string> lines = ReportLines(path);
    // Infantry, tank and light cruiser, each under its banner; no other class.
    auto banner = [](const char* name) {
        char line[200];
        // The width is 1 + 32 + 20 + 82 + 1 = 136, the length by which banners are counted below.
        std::snprintf(line, sizeof line, "=%32s%20s%82s=", "", name, "");
        return std::string(line);
    };
    int banners = 0;
    for (const std::string& l : lines) {
        if (l.size() == 136 && l[0] == '=' && l[1] == ' ') ++banners;
        EXPECT_NE(l, banner("Recon"));
    }
    for (int c : {CLASS_INFANTRY, CLASS_TANK, CLASS_LIGHT_CRUISER})
        EXPECT_NE(std::find(lines.begin(), lines.end(), banner(gClassNames[c])), lines.end()) << c;
    EXPECT_EQ(banners, 3);
    EXPECT_EQ(RowIds(lines), (std::vector<int>{2, 3, 5, 4, 1, 7}));
    for (const std::string& l : lines)
        if (l.rfind("  3  ", 0) == 0) {
            EXPECT_NE(l.find("Type 3"), std::string::npos) << l;
            EXPECT_NE(l.find(" 9/39"), std::string::npos) << l;
            EXPECT_NE(l.find("  7    2    H  "), std::string::npos) << l;
            EXPECT_NE(l.find("     Naval       Track "), std::string::npos) << l;
        }

    // With the class filter on, only that class; the nationality filter keeps its nation's.
    SetClassFilter(CLASS_TANK);
    // Record 4 drops out by nation, and records 2 and 7 by class, which leaves 3, 5 and 1 in date
    // order.
    SetNationalityFilter(COUNTRY_GERMANY);
    ASSERT_TRUE(WriteEquipmentReport(path.c_str()));
    EXPECT_EQ(RowIds(ReportLines(path)), (std::vector<int>{3, 5, 1}));
    EXPECT_STRNE(kEquipmentReportName, "report.txt");
}

}  // namespace
