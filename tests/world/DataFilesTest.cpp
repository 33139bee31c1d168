/*
 * Checks path setup, whole-file loading, file name helpers, file replacement and directory listing
 * against real files in a temporary program folder. The fixture's SetUp points the global folder
 * paths at that folder. Tests then write files with WriteBytes and look at them through the
 * functions under test. Googletest builds a new fixture object for each test, so files don't carry
 * over, but the language setting and the message box count are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "world/DataFiles.h"
#include "world/Strings.h"

namespace {

class DataFilesTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs with folder paths
    // that were not set.
    void SetUp() override { ASSERT_TRUE(SetDataPaths(dir.path().c_str())); }
    // NameHelpers changes this global. Resetting it here also covers a test that leaves early
    // through a failed ASSERT.
    void TearDown() override { gLanguage = LANGUAGE_ENGLISH; }
    TempDir dir;
};

TEST_F(DataFilesTest, FoldersHangUnderTheProgramFolder) {
    EXPECT_EQ(std::string(gGameDir), dir.folder());
    EXPECT_EQ(std::string(gSaveDir), dir.folder() + "save/");
    EXPECT_EQ(std::string(gUserScenarioDir), dir.folder() + "userscen/");
    EXPECT_EQ(std::string(gScenarioDir), dir.folder() + "scenario/");
    EXPECT_EQ(std::string(gMapDir), dir.folder() + "map/");
    EXPECT_EQ(std::string(gSfxDir), dir.folder() + "sfx/");
    EXPECT_EQ(std::string(gSoundDir), dir.folder() + "sound/");
    EXPECT_EQ(std::string(gSmackDir), dir.folder() + "smack/");
    char out[kPathSize];
    MakeSavePath("game1.sav", out);
    EXPECT_EQ(std::string(out), dir.folder() + "save/game1.sav");
}

TEST_F(DataFilesTest, WholeFileByFolderKind) {
    // The five named kinds take a bare name and look in their own folder. Kinds 0 and 6 take the
    // name as a complete path.
    struct Case {
        u8 kind;
        std::string file;  // where the file lies under the program folder
        bool byFullPath;
    } cases[] = {
        {FOLDER_MAP, "map/f.txt", false},       {FOLDER_GAME, "f.txt", false},
        {FOLDER_SCENARIO, "scenario/f.txt", false}, {FOLDER_SAVE, "save/f.txt", false},
        {FOLDER_USER_SCENARIO, "userscen/f.txt", false},
        {0, "other/f.txt", true},               {6, "other/f.txt", true},
    };
    for (const Case& c : cases) {
        // The text differs per kind, so loading another case's file would show up as a mismatch.
        std::string content = "kind " + std::to_string(c.kind);
        WriteBytes(dir.file(c.file), content);
        std::string name = c.byFullPath ? dir.file(c.file) : "f.txt";
        u32 size = 0;
        auto* text = static_cast<char*>(LoadWholeFile(name.c_str(), c.kind, &size, nullptr));
        ASSERT_NE(text, nullptr) << int(c.kind);
        // The size counts only the bytes of the file, for example 6 for "kind 0", and leaves out
        // the terminator.
        EXPECT_EQ(size, content.size());
        // A loaded file comes back NUL-terminated for use as text.
        EXPECT_STREQ(text, content.c_str());
        // With a null buffer argument the loader allocates the memory and the caller must free it.
        std::free(text);
        std::filesystem::remove(dir.file(c.file));
    }
}

TEST_F(DataFilesTest, EmptyMissingAndOversizedFilesGiveNothing) {
    WriteBytes(dir.file("empty.txt"), "");
    WriteBytes(dir.file("ten.txt"), "0123456789");
    char buf[8] = "keep";
    u32 size = 77;
    EXPECT_EQ(LoadWholeFile("empty.txt", FOLDER_GAME, &size, nullptr), nullptr);
    EXPECT_EQ(LoadWholeFile("empty.txt", FOLDER_GAME, &size, buf, sizeof buf), nullptr);
    EXPECT_EQ(LoadWholeFile("none.txt", FOLDER_GAME, &size, nullptr), nullptr);
    // A file that does not fit the caller's buffer is refused without writing into it.
    EXPECT_EQ(LoadWholeFile("ten.txt", FOLDER_GAME, &size, buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "keep");
    // Ten bytes fill this buffer exactly, so a caller's buffer needs no room for a terminator and
    // its content can't be assumed to be NUL-terminated. The returned pointer is the buffer itself
    // and must not be freed.
    char room[10];
    EXPECT_EQ(LoadWholeFile("ten.txt", FOLDER_GAME, &size, room, sizeof room), room);
    EXPECT_EQ(size, 10u);
    // A folder is not a file.
    std::filesystem::create_directories(dir.file("save"));
    EXPECT_EQ(LoadWholeFile(dir.file("save").c_str(), 0, &size, nullptr), nullptr);
}

TEST_F(DataFilesTest, NamesResolveWithoutRegardToCase) {
    // Both the folder and the file differ in case from what is asked for, since gScenarioDir ends
    // in "scenario/". This matters on file systems that distinguish case.
    WriteBytes(dir.file("Scenario/Poland.SCN"), "p");
    u32 size = 0;
    void* data = LoadWholeFile("poland.scn", FOLDER_SCENARIO, &size, nullptr);
    EXPECT_NE(data, nullptr);
    std::free(data);
}

TEST_F(DataFilesTest, NameHelpers) {
    // Either slash separates folders, and the last one of either sort counts. A path ending in a
    // separator still succeeds and gives an empty name.
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"a/b/c.txt", "c.txt"},   {"a\\b\\c.txt", "c.txt"}, {"plain.sav", "plain.sav"},
                 {"a\\b/mixed", "mixed"},  {"folder/", ""},          {"", ""}};
    for (const Case& c : cases) {
        char out[64];
        ASSERT_TRUE(FileNameFromPath(c.path, out));
        EXPECT_STREQ(out, c.name) << c.path;
    }
    // Input and output may be the same buffer, so the name has to be moved down over overlapping
    // bytes.
    char same[] = "x/y.map";
    ASSERT_TRUE(FileNameFromPath(same, same));
    EXPECT_STREQ(same, "y.map");
    EXPECT_FALSE(FileNameFromPath(nullptr, same));

    char name[32] = "campaign.v1.scn";
    StripExtension(name);
    EXPECT_STREQ(name, "campaign.v1");
    char bare[32] = "noext";
    StripExtension(bare);
    EXPECT_STREQ(bare, "noext");
    StripExtension(nullptr);
    // A dot before the last separator belongs to a folder name and must not be cut at.
    char inFolder[32] = "save.v2/poland";
    StripExtension(inFolder);
    EXPECT_STREQ(inFolder, "save.v2/poland");
    char both[32] = "a.b\\c.scn";
    StripExtension(both);
    EXPECT_STREQ(both, "a.b\\c");

    struct Lang {
        i16 language;
        // Language 3 shows that a value without its own extension falls back to txt.
        const char* result;
    } langs[] = {{LANGUAGE_GERMAN, "poland.deu"}, {LANGUAGE_FRENCH, "poland.fra"},
                 {LANGUAGE_ENGLISH, "poland.txt"}, {3, "poland.txt"}};
    for (const Lang& l : langs) {
        gLanguage = l.language;
        char scn[32] = "poland.scn";
        ReplaceExtensionWithLanguage(scn);
        EXPECT_STREQ(scn, l.result);
    }

    // Only the exact names "." and ".." are refused, so "..a" passes. Any separator or an empty
    // name fails.
    for (const char* ok : {"game1.sav", "a", "..a"}) EXPECT_TRUE(IsPlainFileName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST_F(DataFilesTest, CreateReplacesOnlyWhenTheWriteCompletes) {
    std::string path = dir.file("kq2.int");
    WriteBytes(path, "old");
    platform::File* f = CreateFileOrComplain(path.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(platform::WriteFile(f, "new!", 4));
    EXPECT_EQ(ReadBytes(path), "old");  // the old file stands until the new one is complete
    // Abandoning drops the partial data and leaves the old content in place; only CloseFile puts
    // the new content under the real name.
    platform::AbandonFile(f);
    EXPECT_EQ(ReadBytes(path), "old");
    f = CreateFileOrComplain(path.c_str());
    ASSERT_TRUE(platform::WriteFile(f, "new!", 4));
    EXPECT_TRUE(platform::CloseFile(f));
    EXPECT_EQ(ReadBytes(path), "new!");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp~"));
}

TEST_F(DataFilesTest, CreateInAMissingFolderComplains) {
    // The count runs across tests, so only its increase is compared.
    int before = platform::MessageBoxCount();
    std::string path = dir.file("nowhere/x.sav");
    EXPECT_EQ(CreateFileOrComplain(path.c_str()), nullptr);
    EXPECT_EQ(platform::MessageBoxCount(), before + 1);
    EXPECT_EQ(std::string(platform::LastMessageBoxText()), "unable to create " + path + " \n");
}

class ListDirectoryTest : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        // Gives three save files of 5 bytes and one text file. The folder sub.sav, made next, also
        // matches "*.sav".
        for (const char* n : {"b.sav", "A.SAV", "c.sav", "note.txt"}) WriteBytes(dir.file(n), "12345");
        std::filesystem::create_directories(dir.file("sub.sav"));
        // The entries own their names, so unused slots must be null before a listing replaces
        // names or TearDown frees all 8 slots.
        std::memset(list, 0, sizeof list);
    }
    void TearDown() override { FreeDirectoryList(list, 8); }
    DirEntry list[8];
};

TEST_F(ListDirectoryTest, MatchesWithoutRegardToCase) {
    i16 n = ListDirectory(list, dir.folder().c_str(), "*.sav", 0, 8);
    ASSERT_EQ(n, 4);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(list[i].name);
    // Sorting makes the check independent of listing order. Capitals sort before small letters, so
    // A.SAV comes first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.SAV", "b.sav", "c.sav", "sub.sav"}));
    for (int i = 0; i < n; ++i) {
        if (std::string(list[i].name) == "c.sav") {
            EXPECT_EQ(list[i].sizeLow, 5u);
            EXPECT_EQ(list[i].attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
            EXPECT_GE(list[i].year, 2000);
        }
    }
}

TEST_F(ListDirectoryTest, FoldersOnlySkipsFilesAndDots) {
    // The 1 asks for folders only. Of the five entries just sub.sav remains, and "." and ".." are
    // left out although "*" would match them.
    i16 n = ListDirectory(list, dir.folder().c_str(), "*", 1, 8);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(list[0].name, "sub.sav");
    EXPECT_NE(list[0].attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(ListDirectoryTest, StopsAtTheCallersCapacity) {
    EXPECT_EQ(ListDirectory(list, dir.folder().c_str(), "*", 0, 2), 2);
    // Five entries match but the limit is 2, so the third slot keeps the null from SetUp.
    EXPECT_EQ(list[2].name, nullptr);
}

TEST_F(ListDirectoryTest, NoMatchLeavesTheListAlone) {
    // The name must come from the heap, because the list takes ownership and it is released later.
    list[0].name = static_cast<char*>(std::malloc(4));
    std::strcpy(list[0].name, "old");
    EXPECT_EQ(ListDirectory(list, dir.folder().c_str(), "*.eml", 0, 8), 0);
    EXPECT_STREQ(list[0].name, "old");
    EXPECT_EQ(ListDirectory(list, dir.file("missing/").c_str(), "*", 0, 8), 0);
    EXPECT_EQ(ListDirectory(nullptr, dir.folder().c_str(), "*", 0, 8), 0);
    // A second listing replaces the names it reuses.
    EXPECT_EQ(ListDirectory(list, dir.folder().c_str(), "*.txt", 0, 8), 1);
    EXPECT_STREQ(list[0].name, "note.txt");
}

}  // namespace
