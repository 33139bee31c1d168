/*
 * Checks the archive writer, opener and entry reader against real files in a temporary folder. A
 * typical test builds an archive with ArchiveWrite, opens it with a limit on handles, then looks
 * entries up by name and compares the bytes. The open archive is shared state behind the calls,
 * none of which name it, so the fixture closes it after each test. Malformed files are put
 * together byte by byte with Image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>

#include "TestSupport.h"
#include "world/Archive.h"
#include "world/DataFiles.h"

namespace {

std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

class ArchiveTest : public ::testing::Test {
protected:
    // Closes the archive even when a failed ASSERT ends the test early, and does so before dir is
    // destroyed.
    void TearDown() override { ArchiveClose(); }

    // ASSERT macros can't be used in a function that returns a value, so a failed write is only
    // recorded here. The caller's ASSERT on ArchiveOpen then ends the test.
    std::string Build(const std::vector<ArchiveSource>& files) {
        std::string path = dir.file("tolvar2.dat");
        EXPECT_TRUE(ArchiveWrite(path.c_str(), files));
        return path;
    }

    TempDir dir;
};

TEST_F(ArchiveTest, WrittenArchiveReadsBackEveryEntryWithoutRegardToCase) {
    std::string path = Build({{"zeta.shp", Bytes("ZZZZ")},
                              {"game.pal", Bytes("palette-bytes")},
                              {"Alpha.TXT", Bytes("a")}});
    ASSERT_TRUE(ArchiveOpen(path.c_str(), 4));

    // Sorted table: entries in name order, then the end marker at the end of the data.
    std::string image = ReadBytes(path);
    // The count includes the end marker, so three files give 4. A record is a 4-byte offset and a
    // 13-byte name: the first name starts at byte 8, the marker's empty name at 4 + 51 + 4 = 59.
    u32 count;
    std::memcpy(&count, image.data(), 4);
    EXPECT_EQ(count, 4u);
    EXPECT_STREQ(image.data() + 4 + 4, "Alpha.TXT");
    EXPECT_STREQ(image.data() + 4 + 17 * 3 + 4, "");

    struct Case {
        const char* lookup;
        const char* content;
    } cases[] = {{"GAME.PAL", "palette-bytes"}, {"alpha.txt", "a"}, {"ZETA.shp", "ZZZZ"}};
    for (const Case& c : cases) {
        u32 size = 0;
        auto* data = static_cast<char*>(LoadArchiveFile(c.lookup, &size, nullptr));
        ASSERT_NE(data, nullptr) << c.lookup;
        EXPECT_EQ(std::string(data, size), c.content) << c.lookup;
        std::free(data);
    }
    EXPECT_EQ(LoadArchiveFile("missing.shp", nullptr, nullptr), nullptr);
    // An empty name must not match the end marker, whose stored name is empty too.
    EXPECT_EQ(ArchiveEntryOpen(""), nullptr);
    EXPECT_EQ(ArchiveEntryOpen("game.pal.longer"), nullptr);
}

TEST_F(ArchiveTest, ReadsAreBoundedByTheEntry) {
    std::string path = Build({{"a.dat", Bytes("0123456789")}, {"b.dat", Bytes("next")}});
    ASSERT_TRUE(ArchiveOpen(path.c_str(), 2));
    ArchiveHandle* h = ArchiveEntryOpen("a.dat");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->size, 10u);
    char buf[16] = {};
    ASSERT_TRUE(ArchiveEntryRead(h, buf, 4));
    EXPECT_EQ(std::string(buf, 4), "0123");
    u32 before = h->position;
    // Past the end is refused whole: nothing copied, position kept.
    std::memset(buf, 'x', sizeof buf);
    // Four bytes are already read, so 7 more would end at 11 in an entry of 10. The later read of
    // 6 ends exactly at 10 and is allowed.
    EXPECT_FALSE(ArchiveEntryRead(h, buf, 7));
    EXPECT_EQ(h->position, before);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_FALSE(ArchiveEntryRead(h, buf, -1));
    EXPECT_TRUE(ArchiveEntryRead(h, buf, 6));
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_TRUE(ArchiveEntryClose(h));
    EXPECT_FALSE(ArchiveEntryClose(h));
    EXPECT_FALSE(ArchiveEntryRead(h, buf, 1));
    EXPECT_FALSE(ArchiveEntryClose(nullptr));
}

TEST_F(ArchiveTest, HandlesRunOutAndAreReusedAfterClose) {
    std::string path = Build({{"a.dat", Bytes("x")}});
    ASSERT_TRUE(ArchiveOpen(path.c_str(), 2));
    ArchiveHandle* h1 = ArchiveEntryOpen("a.dat");
    ArchiveHandle* h2 = ArchiveEntryOpen("a.dat");
    ASSERT_NE(h1, nullptr);
    ASSERT_NE(h2, nullptr);
    // Both handles are on the same entry, yet the limit of 2 is used up: it counts handles, not
    // entries.
    EXPECT_EQ(ArchiveEntryOpen("a.dat"), nullptr);
    // A loader needs a handle too, and gives it back on failure and success alike.
    EXPECT_EQ(LoadArchiveFile("a.dat", nullptr, nullptr), nullptr);
    ArchiveEntryClose(h1);
    u32 size = 0;
    void* data = LoadArchiveFile("a.dat", &size, nullptr);
    EXPECT_NE(data, nullptr);
    std::free(data);
    EXPECT_NE(ArchiveEntryOpen("a.dat"), nullptr);
}

TEST_F(ArchiveTest, OnlyTheEndMarkerFindsNothing) {
    std::string path = Build({});
    ASSERT_TRUE(ArchiveOpen(path.c_str(), 1));
    EXPECT_EQ(ArchiveEntryOpen("a.dat"), nullptr);
}

TEST_F(ArchiveTest, LoadIntoCallerBufferRespectsItsRoom) {
    std::string path = Build({{"a.dat", Bytes("abcdef")}, {"empty.dat", {}}});
    ASSERT_TRUE(ArchiveOpen(path.c_str(), 2));
    char buf[6];
    u32 size = 0;
    // Six bytes fit a buffer of exactly six, as no NUL is added. An empty entry loads as null,
    // just like a missing one.
    EXPECT_EQ(LoadArchiveFile("a.dat", &size, buf, sizeof buf), buf);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
    EXPECT_EQ(LoadArchiveFile("a.dat", &size, buf, 5), nullptr);
    EXPECT_EQ(LoadArchiveFile("empty.dat", &size, nullptr), nullptr);
}

TEST_F(ArchiveTest, WriterRefusesBadNames) {
    std::string path = dir.file("bad.dat");
    // Names that differ only in case are duplicates, since lookups ignore case. The 13 characters
    // of the next name would leave no byte for its NUL.
    EXPECT_FALSE(ArchiveWrite(path.c_str(), {{"a.dat", {}}, {"A.DAT", {}}}));
    EXPECT_FALSE(ArchiveWrite(path.c_str(), {{"thirteen.char", {}}}));
    EXPECT_FALSE(ArchiveWrite(path.c_str(), {{"sub/a.dat", {}}}));
    EXPECT_FALSE(ArchiveWrite(path.c_str(), {{"", {}}}));
    EXPECT_FALSE(platform::PathExists(path.c_str()));
}

// Raw archive images: count, then 17-byte records, then data.
std::string Image(const std::vector<std::pair<u32, std::string>>& records, u32 count,
                  const std::string& data) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &count, 4);
    for (const auto& [offset, name] : records) {
        // The zeroed record gives short names their NUL. A 13-character name fills the field and
        // gets none.
        char rec[17] = {};
        std::memcpy(rec, &offset, 4);
        std::memcpy(rec + 4, name.data(), std::min<size_t>(name.size(), 13));
        out.append(rec, 17);
    }
    return out + data;
}

TEST_F(ArchiveTest, MalformedArchivesAreRefused) {
    // Where the data starts after two or three records: 38 and 55. A count of 9 would need a table
    // of 157 bytes, but that image has 40.
    const u32 t2 = 4 + 17 * 2, t3 = 4 + 17 * 3;
    struct Case {
        const char* what;
        std::string image;
    } cases[] = {
        {"shorter than the count", std::string("\1\0", 2)},
        {"no records", Image({}, 0, "")},
        {"count past the file", Image({{t2, "a.dat"}, {t2 + 2, ""}}, 9, "xy")},
        {"offsets out of order", Image({{t3 + 2, "a.dat"}, {t3, "b.dat"}, {t3 + 2, ""}}, 3, "xy")},
        {"offset past the end", Image({{t2, "a.dat"}, {t2 + 50, ""}}, 2, "xy")},
        {"offset inside the table", Image({{4, "a.dat"}, {t2 + 2, ""}}, 2, "xy")},
        {"name without its end", Image({{t2, std::string(13, 'n')}, {t2 + 2, ""}}, 2, "xy")},
        {"names not sorted", Image({{t3, "b.dat"}, {t3 + 1, "a.dat"}, {t3 + 2, ""}}, 3, "xy")},
    };
    std::string good = Build({{"a.dat", Bytes("x")}});
    for (const Case& c : cases) {
        // A sound archive is open before each bad one, so the checks below also show that a failed
        // open closes the archive before it.
        ASSERT_TRUE(ArchiveOpen(good.c_str(), 1));
        std::string path = dir.file("broken.dat");
        WriteBytes(path, c.image);
        EXPECT_FALSE(ArchiveOpen(path.c_str(), 1)) << c.what;
        EXPECT_FALSE(ArchiveIsOpen()) << c.what;
        EXPECT_EQ(ArchiveEntryOpen("a.dat"), nullptr) << c.what;
    }
    // The same layout with correct offsets opens.
    std::string path = dir.file("fine.dat");
    WriteBytes(path, Image({{t3, "a.dat"}, {t3 + 1, "b.dat"}, {t3 + 2, ""}}, 3, "xy"));
    EXPECT_TRUE(ArchiveOpen(path.c_str(), 1));
    EXPECT_FALSE(ArchiveOpen(dir.file("missing.dat").c_str(), 1));
}

}  // namespace
