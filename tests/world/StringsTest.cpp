/*
 * Checks how text files are cut into slots when loaded, and how slots are allocated, freed and
 * written back. Tests set slots or write small files into a temporary folder, call a loader or
 * saver, and compare the rows of gStringTable or the bytes on disk. The table, its counts and
 * gLanguage are globals shared by the tests, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "TestSupport.h"
#include "world/DataFiles.h"
#include "world/GameState.h"
#include "world/Scenario.h"
#include "world/Strings.h"

namespace {

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetDataPaths(dir.path().c_str())); }
    void TearDown() override {
        ResetGameState();
        // Restored here as well as in a test, since an ASSERT that fails halfway would skip the
        // test's own reset.
        gLanguage = LANGUAGE_ENGLISH;
    }
    // Stops at the first unset slot, so comparing whole rows also catches a slot left over from an
    // earlier load.
    std::vector<std::string> Row(i16 row) {
        std::vector<std::string> out;
        for (int i = 0; i < kStringSlots && gStringTable[row][i]; ++i)
            out.push_back(gStringTable[row][i]);
        return out;
    }
    TempDir dir;
};

TEST_F(StringsTest, RunsOfPrintableCharactersFillSlots) {
    // The explicit length of 5 keeps the zero byte, which would otherwise end the string. The 300
    // letters fill one slot with 255 and the next with the remaining 45.
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> slots;
    } cases[] = {
        {"empty lines take no slot", "first\r\n\r\nsecond\r\n", {"first", "second"}},
        {"a tab separates", "a\tb\n", {"a", "b"}},
        {"control bytes separate", std::string("x\0y\x7f" "z", 5), {"x", "y", "z"}},
        {"a long line is cut at 255", std::string(300, 'q'),
         {std::string(255, 'q'), std::string(45, 'q')}},
        {"no line break at the end", "last", {"last"}},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.file("s.txt"), c.file);
        ASSERT_TRUE(LoadScenarioStrings(dir.file("s.txt").c_str())) << c.what;
        EXPECT_EQ(Row(STR_SCENARIO), c.slots) << c.what;
    }
}

TEST_F(StringsTest, LargeFilesFillAtMostOneRow) {
    std::string text;
    for (int i = 0; i < 1200; ++i) text += "line number " + std::to_string(i) + " of the big file\r\n";
    ASSERT_GT(text.size(), 32767u);
    WriteBytes(dir.file("big.txt"), text);
    ASSERT_TRUE(LoadScenarioStrings(dir.file("big.txt").c_str()));
    EXPECT_STREQ(gScenarioText[999], "line number 999 of the big file");
    // The row is full and nothing was written past it.
    EXPECT_EQ(GetString(STR_SCENARIO, 1000), nullptr);
    EXPECT_EQ(gStringTable[6][0], nullptr);
}

TEST_F(StringsTest, GlobalTextsLoadIntoTheirRows) {
    WriteBytes(dir.file("gui97.txt"), "New Game\r\nLoad Game\r\n");
    WriteBytes(dir.file("names.txt"), "Ada\r\n");
    WriteBytes(dir.file("misc.txt"), "Clear\r\nForest\r\n");
    // Start-up reads the equipment names first: they stay.
    SetString(STR_EQUIPMENT, 3, "Panzer");
    ASSERT_TRUE(InitGlobalText());
    EXPECT_STREQ(GetString(STR_EQUIPMENT, 3), "Panzer");
    EXPECT_STREQ(gGuiText[1], "Load Game");
    EXPECT_STREQ(gNameText[0], "Ada");
    EXPECT_STREQ(gMiscText[1], "Forest");

    // A missing file fails; rows loaded before it stay.
    std::filesystem::remove(dir.file("misc.txt"));
    EXPECT_FALSE(InitGlobalText());
    EXPECT_STREQ(gGuiText[0], "New Game");
    // The row whose file is missing is emptied, so "Clear" from the first load does not linger.
    EXPECT_EQ(gMiscText[0], nullptr);

    // German texts come from ".deu" files.
    gLanguage = LANGUAGE_GERMAN;
    EXPECT_FALSE(InitGlobalText());
}

TEST_F(StringsTest, SlotAllocationPrefersFreedSlots) {
    SetString(STR_CUSTOM_UNIT, 0, "used");
    SetString(STR_CUSTOM_UNIT, 1, "used");
    SetString(STR_CUSTOM_UNIT, 2, "used");
    SetString(STR_CUSTOM_UNIT, 4, "free");  // lower case is a name, not a free slot
    SetString(STR_CUSTOM_UNIT, 7, "FREE");
    // A slot marked "FREE" is taken ahead of the unset slot 3, though 3 comes first. The allocated
    // slot holds an empty string, not null, so the next call passes it over and takes 3.
    EXPECT_EQ(AllocStringSlot(STR_CUSTOM_UNIT, 21), 7);
    EXPECT_EQ(gCustomUnitNames[7][0], '\0');
    EXPECT_EQ(AllocStringSlot(STR_CUSTOM_UNIT, 21), 3);

    FreeStringSlot(STR_CUSTOM_UNIT, 1);
    EXPECT_STREQ(gCustomUnitNames[1], "FREE");
    FreeStringSlot(STR_CUSTOM_UNIT, 9);  // empty stays empty
    EXPECT_EQ(gCustomUnitNames[9], nullptr);
    EXPECT_EQ(AllocStringSlot(STR_CUSTOM_UNIT, 21), 1);

    for (int i = 0; i < kStringSlots; ++i) SetString(STR_SCENARIO, i, "x");
    EXPECT_EQ(AllocStringSlot(STR_SCENARIO, 10), -1);
    EXPECT_EQ(AllocStringSlot(9, 10), -1);
    FreeStringSlot(-1, 0);
}

TEST_F(StringsTest, EquipmentNamesKeepTheirLinesThroughSaveAndLoad) {
    SetString(STR_EQUIPMENT, 0, "Rifle Squad");
    SetString(STR_EQUIPMENT, 2, "Light Tank");
    gEquipmentNameCount = 3;
    std::string path = dir.file("equip.txt");
    ASSERT_TRUE(SaveEquipmentNames(path.c_str()));
    // Equipment finds its name by position and empty lines get no slot on loading. Without "FREE"
    // as a filler for slot 1, "Light Tank" would move from 2 to 1.
    EXPECT_EQ(ReadBytes(path), "Rifle Squad\r\nFREE\r\nLight Tank\r\n");
    FreeAllStrings();
    ASSERT_TRUE(LoadEquipmentNames(path.c_str()));
    EXPECT_EQ(gEquipmentNameCount, 3);
    EXPECT_STREQ(gEquipmentNames[2], "Light Tank");
    EXPECT_FALSE(LoadEquipmentNames(dir.file("none.txt").c_str()));
    EXPECT_EQ(gEquipmentNameCount, 0);
    EXPECT_EQ(gEquipmentNames[0], nullptr);
}

TEST_F(StringsTest, ScenarioStringsSaveSkipsEmptySlots) {
    SetString(STR_SCENARIO, 0, "Title");
    SetString(STR_SCENARIO, 5, "Warsaw");
    std::string path = dir.file("s.txt");
    ASSERT_TRUE(SaveScenarioStrings(path.c_str()));
    // Without a filler "Warsaw" would load into slot 1 instead of 5, so indexes that point at it
    // have to be renumbered before the save.
    EXPECT_EQ(ReadBytes(path), "Title\r\nWarsaw\r\n");
    // A file that cannot be made is a failure, not a success.
    EXPECT_FALSE(SaveScenarioStrings(dir.file("no/such/s.txt").c_str()));
}

TEST_F(StringsTest, TitleAndText) {
    WriteBytes(dir.file("camp.txt"), "Into the East\r\nBody line one.\r\nTwo.");
    ASSERT_TRUE(LoadTitleAndText(dir.file("camp.cam").c_str()));
    EXPECT_STREQ(gTitleText, "Into the East");
    // The title ends at the first line break, and the break itself stays with the body. A file
    // that starts with a break therefore has no title.
    EXPECT_STREQ(gBodyText, "\r\nBody line one.\r\nTwo.");

    WriteBytes(dir.file("bare.txt"), "\nAll body");
    ASSERT_TRUE(LoadTitleAndText(dir.file("bare.cam").c_str()));
    EXPECT_EQ(gTitleText, nullptr);
    EXPECT_STREQ(gBodyText, "\nAll body");

    WriteBytes(dir.file("only.txt"), "Only a title");
    ASSERT_TRUE(LoadTitleAndText(dir.file("only.cam").c_str()));
    EXPECT_STREQ(gTitleText, "Only a title");
    EXPECT_EQ(gBodyText, nullptr);

    EXPECT_FALSE(LoadTitleAndText(dir.file("missing.cam").c_str()));
    EXPECT_EQ(gTitleText, nullptr);
}

TEST_F(StringsTest, FirstLineOfTheLanguageFile) {
    WriteBytes(dir.file("poland.deu"), "\r\nFall Weiss\r\nmore");
    WriteBytes(dir.file("poland.txt"), "Poland 1939\r\n");
    char out[256] = "unchanged";
    ASSERT_TRUE(ReadFirstLine(dir.file("poland.scn").c_str(), out));
    EXPECT_STREQ(out, "Poland 1939");
    gLanguage = LANGUAGE_GERMAN;
    // The same .scn name leads to poland.txt or poland.deu depending on gLanguage; the blank line
    // at the top of the latter is skipped.
    ASSERT_TRUE(ReadFirstLine(dir.file("poland.scn").c_str(), out));
    EXPECT_STREQ(out, "Fall Weiss");
    gLanguage = LANGUAGE_ENGLISH;

    WriteBytes(dir.file("blank.txt"), "\r\n\r\n");
    std::strcpy(out, "unchanged");
    // A file of blank lines counts as read but leaves the buffer alone, so the caller has to put
    // something in it beforehand.
    ASSERT_TRUE(ReadFirstLine(dir.file("blank.scn").c_str(), out));
    EXPECT_STREQ(out, "unchanged");
    EXPECT_FALSE(ReadFirstLine(dir.file("none.scn").c_str(), out));
    EXPECT_FALSE(ReadFirstLine(dir.file("poland.scn").c_str(), nullptr));
}

TEST_F(StringsTest, DescriptionIsWrittenRaw) {
    std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
    std::strcpy(gScenarioDescription, "Hold the bridges.");
    std::string path = dir.file("mine.ply");
    ASSERT_TRUE(SaveScenarioDescription(path.c_str()));
    std::string bytes = ReadBytes(path);
    // The whole buffer is written, zeros included: 17 characters of text still make 501 bytes.
    ASSERT_EQ(bytes.size(), 501u);
    EXPECT_EQ(std::memcmp(bytes.data(), gScenarioDescription, 501), 0);
}

}  // namespace
