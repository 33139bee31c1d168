/*
 * Builds equipment records in memory, writes them to a temporary folder as binary files or
 * tab-separated import text, and runs them through the loader, the saver and the importer. What
 * comes out is read from shared globals: the equipment table and its count, the row of names, and
 * the transport tables by country. Since those globals outlive a test, the fixture resets them
 * before and after each one. The failure tests first put known content in the table, then check
 * that a refused file has left it alone. The import tests build on the same fixture and also
 * compare the captured log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Parse.h"
#include "world/Strings.h"

namespace {

// Gives the reserved fields values that depend on the id, so a round trip that drops or shifts
// them shows up as a byte difference. The soft attack wraps at eight bits: id 999 gives 2997,
// stored as 181. The gun range starts at 1 because loading raises a 0, which would otherwise make
// saved and loaded records differ.
EquipmentRecord MakeRecord(u16 id, u8 eqClass, std::vector<int> countries) {
    EquipmentRecord e{};
    e.name = id;
    e.eqClass = eqClass;
    e.gunRange = 1;
    e.softAttack = static_cast<u8>(id * 3);
    e.reserved = static_cast<u16>(0xA500 + id);
    e.reserved2[0] = 0x5A;
    e.reserved2[21] = static_cast<u8>(id);
    e.flags = EQUIP_IN_USE;
    CopyName(e.icon, "inf1");
    for (int c : countries) AddEquipCountry(e, c);
    return e;
}

// Lays out the file as the loader reads it: a two-byte count, then the raw records. The count is
// passed apart from the records so that a test can announce more than the file holds.
std::string FileImage(u16 count, const std::vector<EquipmentRecord>& records) {
    std::string s(reinterpret_cast<const char*>(&count), 2);
    for (const auto& r : records) s.append(reinterpret_cast<const char*>(&r), sizeof r);
    return s;
}

class EquipTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
    void TearDown() override { ResetGameState(); }
    std::string Path(const char* name) { return dir.file(name); }
    TempDir dir;
};

// Saves, wipes, loads and saves again, then compares the two files. Record 0 is never filled, so
// it goes out all zero and is the one record that loading changes.
TEST_F(EquipTest, SavedFileLoadsAndSavesAgainByteForByte) {
    gEquipmentTable[1] = MakeRecord(1, CLASS_INFANTRY, {8});
    gEquipmentTable[2] = MakeRecord(2, CLASS_SEA_TRANS, {8, 13});
    gEquipmentTable[3] = MakeRecord(3, CLASS_AIRTRANS, {20});
    // The count is one past the highest id: ids 0 to 3 make 4.
    gNumEquipment = 4;
    for (int i = 0; i < 4; ++i) SetString(STR_EQUIPMENT, i, ("Name " + std::to_string(i)).c_str());
    gEquipmentNameCount = 4;
    gEquipmentUnsaved = 1;
    // One save call does four things checked below: it writes the records, writes the names to
    // equip.txt beside them, clears the unsaved mark and brings the backup table level with the
    // live one.
    ASSERT_TRUE(SaveEquipmentFile(4, Path("equip.eqp").c_str()));
    EXPECT_EQ(gEquipmentUnsaved, 0);
    EXPECT_EQ(std::memcmp(gEquipmentBackup, gEquipmentTable, sizeof gEquipmentTable), 0);
    const std::string first = ReadBytes(Path("equip.eqp"));
    EXPECT_EQ(first.size(), 2 + 4 * sizeof(EquipmentRecord));
    // Table and names are wiped first, so the checks after the load cannot pass on what was left
    // in memory.
    std::memset(gEquipmentTable, 0, sizeof gEquipmentTable);
    FreeStringRow(STR_EQUIPMENT);
    ASSERT_TRUE(LoadEquipmentFile(Path("equip.eqp").c_str()));
    EXPECT_EQ(gNumEquipment, 4);
    EXPECT_EQ(gEquipmentTable[0].gunRange, 1);
    EXPECT_STREQ(GetString(STR_EQUIPMENT, 2), "Name 2");
    EXPECT_EQ(gEquipmentTable[3].reserved2[21], 3);
    ASSERT_TRUE(SaveEquipmentFile(gNumEquipment, Path("again.eqp").c_str()));
    std::string second = ReadBytes(Path("again.eqp"));
    ASSERT_EQ(second.size(), first.size());
    // Skips the two count bytes to reach record 0 and puts its gun range back from 1 to 0. After
    // that the two files must match in every byte.
    second[2 + offsetof(EquipmentRecord, gunRange)] = 0;  // the raised range of record 0
    EXPECT_EQ(second, first);
    EXPECT_EQ(ReadBytes(Path("again.txt")), ReadBytes(Path("equip.txt")));
}

// Loading also derives the transport tables, walking the ids upwards so that a later transport
// replaces an earlier one for the same country. Id 2 serves countries 8 and 13 and id 5 only 8, so
// 8 ends with 5 while 13 keeps 2. A country without a transport holds 0.
TEST_F(EquipTest, TransportsPerCountryAndRangesAfterLoading) {
    std::vector<EquipmentRecord> r(7);
    r[2] = MakeRecord(2, CLASS_SEA_TRANS, {8, 13});
    r[3] = MakeRecord(3, CLASS_AIRTRANS, {20});
    r[4] = MakeRecord(4, CLASS_TANK, {8});
    r[5] = MakeRecord(5, CLASS_SEA_TRANS, {8});
    r[6] = MakeRecord(6, CLASS_INFANTRY, {1});
    // A range of 0 in an otherwise filled record; records 0 and 1 are blank and carry a 0 as well.
    // All of them must come out as at least 1.
    r[6].gunRange = 0;
    WriteBytes(Path("t.eqp"), FileImage(7, r));
    ASSERT_TRUE(LoadEquipmentFile(Path("t.eqp").c_str()));
    EXPECT_EQ(gSeaTransportByCountry[8], 5);   // the later id wins
    EXPECT_EQ(gSeaTransportByCountry[13], 2);
    EXPECT_EQ(gAirTransportByCountry[20], 3);
    EXPECT_EQ(gAirTransportByCountry[8], 0);
    EXPECT_EQ(gSeaTransportByCountry[20], 0);
    for (int id = 0; id < gNumEquipment; ++id) EXPECT_GE(gEquipmentTable[id].gunRange, 1) << id;
    // No names file: the equipment loads without names.
    EXPECT_EQ(GetString(STR_EQUIPMENT, 2), nullptr);
}

// The number of records loaded is the smallest of the announced count, the table size and the
// whole records in the file. The first file announces 1200 and holds 1001, so 1000 load; the
// second announces 5 and holds 3 whole ones, so 3 load.
TEST_F(EquipTest, CountsBeyondTheTableOrTheFileLoadWhatFits) {
    std::vector<EquipmentRecord> many(1001);
    // Id 999 is the last slot of the table, so its value proves that the load runs right to the
    // end.
    many[999] = MakeRecord(999, CLASS_TANK, {8});
    WriteBytes(Path("big.eqp"), FileImage(1200, many));
    LogCapture log;
    ASSERT_TRUE(LoadEquipmentFile(Path("big.eqp").c_str()));
    EXPECT_TRUE(log.has("the table holds 1000"));
    EXPECT_EQ(gNumEquipment, 1000);
    EXPECT_EQ(gEquipmentTable[999].softAttack, many[999].softAttack);

    // Five records announced, three and a half held.
    std::vector<EquipmentRecord> few(3);
    few[2] = MakeRecord(2, CLASS_INFANTRY, {8});
    // The 30 trailing bytes are less than a record. They must be dropped, not loaded as a partly
    // filled id 3.
    std::string image = FileImage(5, few) + std::string(30, '\x01');
    WriteBytes(Path("short.eqp"), image);
    ASSERT_TRUE(LoadEquipmentFile(Path("short.eqp").c_str()));
    EXPECT_EQ(gNumEquipment, 3);
    EXPECT_EQ(gEquipmentTable[2].eqClass, CLASS_INFANTRY);
    EXPECT_EQ(gEquipmentTable[3].eqClass, 0);
    // The load before left 181 here. A shorter file must also clear the slots beyond its own
    // records.
    EXPECT_EQ(gEquipmentTable[999].softAttack, 0);
}

TEST_F(EquipTest, BrokenFilesLeaveTheTableAsItWas) {
    // Record 1 is good and record 2 is spoiled, so a loader that copied records while still
    // checking them would be caught with record 1 already in the table. The assignment yields a
    // reference to r[2], so spoil changes the stored record and not a copy.
    auto withRecord = [](void (*spoil)(EquipmentRecord&)) {
        std::vector<EquipmentRecord> r(3);
        r[1] = MakeRecord(1, CLASS_INFANTRY, {8});
        spoil(r[2] = MakeRecord(2, CLASS_TANK, {8}));
        return FileImage(3, r);
    };
    // The numbers are values the loader must refuse: class 22, move mode 11, target type 4.
    // Filling all six icon bytes leaves no room for the terminator.
    struct Case {
        const char* what;
        std::string image;
    } cases[] = {
        {"empty", ""},
        {"half a count", "\x03"},
        {"bad class", withRecord([](EquipmentRecord& e) { e.eqClass = 22; })},
        {"bad move mode", withRecord([](EquipmentRecord& e) { e.moveMode = 11; })},
        {"bad target type", withRecord([](EquipmentRecord& e) { e.targetType = 4; })},
        {"icon without NUL", withRecord([](EquipmentRecord& e) { std::memset(e.icon, 'a', 6); })},
        {"icon with a folder", withRecord([](EquipmentRecord& e) { CopyName(e.icon, "../x"); })},
    };
    gEquipmentTable[7] = MakeRecord(7, CLASS_TANK, {13});
    gNumEquipment = 8;
    SetString(STR_EQUIPMENT, 7, "Kept");
    // Copies the whole table, unused slots included, since a failed load must not touch those
    // either.
    std::vector<EquipmentRecord> before(gEquipmentTable, gEquipmentTable + kMaxEquipment);
    for (const Case& c : cases) {
        WriteBytes(Path("bad.eqp"), c.image);
        // A readable names file lies beside each bad one. If names were loaded before the records
        // had passed, "Kept" would be gone.
        WriteBytes(Path("bad.txt"), "Other\r\n");
        EXPECT_FALSE(LoadEquipmentFile(Path("bad.eqp").c_str())) << c.what;
        EXPECT_EQ(std::memcmp(before.data(), gEquipmentTable, sizeof gEquipmentTable), 0) << c.what;
        EXPECT_EQ(gNumEquipment, 8) << c.what;
        EXPECT_STREQ(GetString(STR_EQUIPMENT, 7), "Kept") << c.what;
    }
    EXPECT_FALSE(LoadEquipmentFile(Path("missing.eqp").c_str()));
    EXPECT_EQ(gNumEquipment, 8);
}

// Only a dot in the last part of the path starts an extension, and only the last such dot counts.
// In "d.x/equip" the dot belongs to the folder, so .txt is appended; in "a.b.eqp" just .eqp is
// replaced.
TEST_F(EquipTest, NamesFileSitsBesideTheEquipmentFile) {
    struct Case {
        const char* path;
        const char* names;
    } cases[] = {{"d/equip97.eqp", "d/equip97.txt"}, {"d/equip", "d/equip.txt"},
                 {"d.x/equip", "d.x/equip.txt"}, {"a.b.eqp", "a.b.txt"}};
    for (const Case& c : cases) {
        char out[300];
        ASSERT_TRUE(MakeEquipmentNamesPath(c.path, out, sizeof out));
        EXPECT_STREQ(out, c.names);
    }
    // The result "abcdef.txt" needs 11 bytes with its terminator. The call must fail and not hand
    // back a shortened name.
    char small[8];
    EXPECT_FALSE(MakeEquipmentNamesPath("abcdef.eqp", small, sizeof small));
}

// One import line of 35 tab-separated fields.
std::string ImportLine(const std::vector<std::string>& fields, const char* eol = "\r\n") {
    // Tabs go between fields only, so an empty string in the list becomes two tabs in a row.
    std::string s;
    for (size_t i = 0; i < fields.size(); ++i) s += (i ? "\t" : "") + fields[i];
    return s + eol;
}

// Tests change or cut these fields by index: 2 is the icon, 7 the cost, 9 the spotting, 23 the
// move mode and 32 to 34 the sounds. Inserting a field here would silently shift all those edits.
std::vector<std::string> Fields(const std::string& id, const std::string& country,
                                const std::string& cls = "inf") {
    return {id,  country, "INF1", "Rifle Squad " + id, cls, "9/39", "45", "6",  "3", "2",
            "0", "8",     "3",    "1",  "6",  "2",  "0",  "0",  "4",  "5",  "3",
            "0", "0",     "3",    "0",  "1",  "1",  "0",  "1",  "0",  "0",  "1",
            "2005", "1003", "3010"};
}

class ImportTest : public EquipTest {
protected:
    // The capture lives only for this call, so its text is copied to the member for the test to
    // compare. Each call replaces both the import file and the log of the one before.
    bool Import(const std::string& text) {
        WriteBytes(Path("import.txt"), text);
        LogCapture capture;
        bool ok = ImportEquipmentTextFile(Path("import.txt").c_str());
        log = capture.text();
        return ok;
    }
    std::string log;
};

// Two lines share id 12: their countries add up, while the other fields come from the later line.
// Country names match in either case, and the icon name is stored in lower case.
TEST_F(ImportTest, BuildsRecordsFromTheLines) {
    std::vector<std::string> italy = Fields("12", "ITALY", "tk");
    italy[7] = "99";     // cost
    italy[32] = "200";   // a sound number as it is
    std::vector<std::string> shifted = Fields("14", "uk");
    shifted[9] = "";  // two tabs in a row: the field is passed over
    std::string text = ImportLine(Fields("12", "germany")) + ImportLine(italy) +
                       ImportLine(shifted, "\n") + ImportLine(Fields("20", "usa", "stpt"), "\n");
    ASSERT_TRUE(Import(text));
    // The highest id imported is 20, so the count is 21. Ids without a line, such as 13, stay
    // unused inside that range.
    EXPECT_EQ(gNumEquipment, 21);
    EXPECT_EQ(gEquipmentNameCount, 21);

    const EquipmentRecord& e = gEquipmentTable[12];
    EXPECT_TRUE(EquipHasCountry(e, COUNTRY_GERMANY));
    EXPECT_TRUE(EquipHasCountry(e, COUNTRY_ITALY));
    EXPECT_EQ(e.eqClass, CLASS_TANK);  // the second line's fields
    EXPECT_EQ(e.cost, 99);
    EXPECT_EQ(V(e.fireSound), 200);
    // The sound fields lose their thousands: 1003 gives 3 and 3010 gives 10, while the 200 set
    // above stays as it is.
    EXPECT_EQ(V(e.moveSound), 3);
    EXPECT_EQ(V(e.explosionSound), 10);
    EXPECT_STREQ(e.icon, "inf1");
    EXPECT_EQ(V(e.name), 12);
    EXPECT_STREQ(GetString(STR_EQUIPMENT, 12), "Rifle Squad 12");
    EXPECT_EQ(e.month, 9);
    EXPECT_EQ(e.year, 39);
    EXPECT_EQ(e.lastYear, 45);
    EXPECT_EQ(e.maxMove, 3);
    EXPECT_EQ(e.closeDefence, 3);
    EXPECT_EQ(e.moveMode, 3);
    EXPECT_EQ(e.transportable, 1);
    EXPECT_EQ(V(e.flags), EQUIP_IN_USE | EQUIP_ENGINEER | EQUIP_NO_HARD_ATTACK |
                           EQUIP_NOT_FOR_COMPUTER);

    // LF-only lines import like CR LF ones; the skipped empty field shifts the rest.
    const EquipmentRecord& s = gEquipmentTable[14];
    EXPECT_TRUE(EquipHasCountry(s, 23));
    // With field 9 skipped, spotting takes the 0 of field 10, fuel the 8 of field 11 and ammo the
    // 3 of field 12.
    EXPECT_EQ(s.spotting, 0);
    EXPECT_EQ(s.maxFuel, 8);
    EXPECT_EQ(s.maxAmmo, 3);
    EXPECT_EQ(gEquipmentTable[20].eqClass, CLASS_SEA_TRANS);
    EXPECT_EQ(gSeaTransportByCountry[COUNTRY_USA], 20);
    EXPECT_EQ(V(gEquipmentTable[13].flags), 0u);
    EXPECT_EQ(log, "");
}

TEST_F(ImportTest, BadLinesAreLoggedAndSkipped) {
    std::vector<std::string> longIcon = Fields("5", "usa");
    // Six characters are one too many for the icon field, which needs its sixth byte for the
    // terminator.
    longIcon[2] = "abcdef";
    std::vector<std::string> badMode = Fields("6", "usa");
    badMode[23] = "11";
    std::vector<std::string> early = Fields("7", "usa");
    // Keeps fields 0 to 10, so the line ends just where the ammo is expected.
    early.resize(11);
    std::vector<std::string> shortOk = Fields("8", "usa");
    shortOk.resize(22);
    struct Case {
        std::string line;
        const char* diagnostic;
    } cases[] = {
        {ImportLine(Fields("0", "usa")), "error with equip index with 0 \n"},
        {ImportLine(Fields("1000", "usa")), "error with equip index with 1000 \n"},
        {ImportLine(Fields("3", "mars")), "country = <mars> error with country with 3 \n"},
        {ImportLine(longIcon), "error with icon file name with 5 \n"},
        {ImportLine(badMode), "error with  with 6 \n"},
        {ImportLine(early), "hit EOLN while processing max ammo of 7 equipIx\n"},
    };
    for (const Case& c : cases) {
        // Each bad line sits between two good ones, which still import.
        ASSERT_TRUE(Import(ImportLine(Fields("2", "usa")) + c.line + ImportLine(Fields("9", "uk"))));
        // The log must equal the one diagnostic exactly, which also shows that the good lines on
        // either side log nothing.
        EXPECT_EQ(log, c.diagnostic) << c.line;
        EXPECT_TRUE(gEquipmentTable[2].flags & EQUIP_IN_USE);
        EXPECT_TRUE(EquipHasCountry(gEquipmentTable[9], 23)) << c.line;
        // The count comes from accepted lines alone: the highest good id is 9, and the refused id
        // 1000 must not raise it.
        EXPECT_EQ(gNumEquipment, 10) << c.line;
    }
    // Fields from target type on may end the line.
    ASSERT_TRUE(Import(ImportLine(shortOk) + ImportLine(Fields("9", "uk"))));
    EXPECT_EQ(log, "");
    EXPECT_EQ(gEquipmentTable[8].targetType, 0);
    EXPECT_EQ(gEquipmentTable[8].closeDefence, 3);
    EXPECT_EQ(V(gEquipmentTable[8].fireSound), 0);
    EXPECT_TRUE(EquipHasCountry(gEquipmentTable[9], 23));
}

TEST_F(ImportTest, UnreadableTextLeavesTheTableAndTheCommandSavesWhatItBuilt) {
    gEquipmentTable[4] = MakeRecord(4, CLASS_TANK, {8});
    gNumEquipment = 5;
    EXPECT_FALSE(ImportEquipmentTextFile(Path("missing.txt").c_str()));
    EXPECT_FALSE(ImportEquipmentText(nullptr));  // the choice was cancelled
    EXPECT_EQ(gNumEquipment, 5);
    EXPECT_EQ(gEquipmentTable[4].eqClass, CLASS_TANK);

    WriteBytes(Path("import.txt"), ImportLine(Fields("3", "poland")));
    std::snprintf(gEquipmentFile, sizeof gEquipmentFile, "%s", Path("out.eqp").c_str());
    ASSERT_TRUE(ImportEquipmentText(Path("import.txt").c_str()));
    EXPECT_EQ(gParseBuffer, nullptr);
    const std::string image = ReadBytes(Path("out.eqp"));
    // The old table reached id 4, but the import counts afresh: id 3 is the highest, so four
    // records are written.
    ASSERT_EQ(image.size(), 2 + 4 * sizeof(EquipmentRecord));
    // The length is given because the second count byte is a NUL, which would end a plain literal
    // early.
    EXPECT_EQ(image.substr(0, 2), std::string("\x04\x00", 2));
    // Ids without a name are written as FREE, so that each line's position still equals its id.
    EXPECT_EQ(ReadBytes(Path("out.txt")), "FREE\r\nFREE\r\nFREE\r\nRifle Squad 3\r\n");
    ASSERT_TRUE(LoadEquipmentFile(gEquipmentFile));
    EXPECT_TRUE(EquipHasCountry(gEquipmentTable[3], 16));
    EXPECT_STREQ(GetString(STR_EQUIPMENT, 3), "Rifle Squad 3");
}

}  // namespace
