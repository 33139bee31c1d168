/*
 * Writes map records to a temporary folder, loads them through the game's map loader and compares
 * the result byte for byte with what went in. A loaded map lands in shared globals: the map
 * itself, the number of the picture set in use, and the bridge shapes and table rows that go with
 * that number. The fixture points the data paths at the temporary folder and starts from a known
 * map, so a refused file can be told from a loaded one. The bridge tests add a small archive of
 * shapes, which has to be open before the map is loaded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "drawlib/ShapeWriter.h"
#include "ui/Display.h"
#include "ui/MapObject.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/GameState.h"
#include "world/Loadmap.h"

namespace {

// The record in memory has the same layout as the file, so these bytes serve both as file content
// and for comparison, reserved areas included.
std::string MapBytes(const GameMap& map) {
    return std::string(reinterpret_cast<const char*>(&map), sizeof map);
}

// A map with every byte set, reserved areas included, and legal terrain.
GameMap PatternMap(i16 number, u16 width, u16 height) {
    GameMap map;
    auto* bytes = reinterpret_cast<u8*>(&map);
    // Because 7 is odd, any 256 bytes in a row all differ, so a shifted or dropped byte shows.
    // Number, size and terrain must be set after this fill, since the loader refuses sizes and
    // terrain out of range.
    for (size_t i = 0; i < sizeof map; ++i) bytes[i] = static_cast<u8>(i * 7 + 3);
    map.mapNumber = number;
    map.width = width;
    map.height = height;
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) map.hexes[y][x].terrain = static_cast<u16>((x + y) % kNumTerrains);
    return map;
}

class MapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
        gGameMap = PatternMap(-1, 10, 10);
    }
    void TearDown() override {
        // Closes the archive a bridge test may have opened in dir, while that member still exists.
        ArchiveClose();
        ResetGameState();
    }
    std::string Path(const char* name) { return dir.file(name); }
    TempDir dir;
};

TEST(MapLayout, RecordsKeepTheirFileLayout) {
    EXPECT_EQ(sizeof(GameMap), 14561u);
    EXPECT_EQ(sizeof(MapHex), 7u);
    // Ten bytes of header, one row of 45 hexes at 7 bytes (315) and two more hexes (14) put
    // hexes[1][2] at byte 339. Padding in either record would move it and make existing map files
    // unreadable.
    EXPECT_EQ(offsetof(GameMap, hexes[1][2]), 10u + 315u + 14u);
    EXPECT_EQ(sizeof(BridgeRecord), 20u);
    EXPECT_EQ(offsetof(BridgeRecord, number), 8u);
    // Only the demo maps with bridges (Riverton 2, Plains 4) have rows.
    for (int m = 0; m < kBridgeMapCount; ++m) EXPECT_EQ(MapHasBridges(static_cast<i16>(m)), m == 2 || m == 4) << m;
}

TEST_F(MapFileTest, SavedMapLoadsAndSavesAgainByteForByte) {
    const GameMap original = PatternMap(3, 30, 20);
    gGameMap = original;
    // Saving stamps this number into the record, so it has to equal the map's own 3 for the file
    // to match the original.
    gCurrentMap = 3;
    ASSERT_TRUE(SaveMapFileAs(Path("first.map").c_str()));
    EXPECT_EQ(ReadBytes(Path("first.map")), MapBytes(original));

    gGameMap = PatternMap(-1, 1, 1);
    ASSERT_TRUE(LoadMapFile(Path("first.map").c_str(), 0));
    EXPECT_EQ(MapBytes(gGameMap), MapBytes(original));
    EXPECT_EQ(gCurrentMap, 3);
    // Without a picture the map keeps the size its file gives.
    EXPECT_EQ(gGameMap.width, 30);
    EXPECT_EQ(gGameMap.height, 20);
    ASSERT_TRUE(SaveMapFileAs(Path("second.map").c_str()));
    EXPECT_EQ(ReadBytes(Path("second.map")), ReadBytes(Path("first.map")));
}

TEST_F(MapFileTest, SavingStampsThePictureSetInUse) {
    gGameMap = PatternMap(4, 20, 20);
    // Differs from the record's 4 on purpose: the saved file must carry 9, the set in use.
    gCurrentMap = 9;
    ASSERT_TRUE(SaveMapFileAs(Path("m.map").c_str()));
    GameMap back;
    ASSERT_TRUE(ReadMapFile(Path("m.map").c_str(), 0, &back));
    EXPECT_EQ(back.mapNumber, 9);
    // No picture loaded: the record's own number stays.
    gCurrentMap = -1;
    gGameMap.mapNumber = 5;
    ASSERT_TRUE(SaveMapFileAs(Path("m.map").c_str()));
    ASSERT_TRUE(ReadMapFile(Path("m.map").c_str(), 0, &back));
    EXPECT_EQ(back.mapNumber, 5);
}

TEST_F(MapFileTest, MapsFromTheScenarioFolderAndWithoutPicture) {
    const GameMap m = PatternMap(-1, 12, 8);
    WriteBytes(dir.file("scenario/plain.map"), MapBytes(m));
    gCurrentMap = 2;
    // The flag 1 looks the name up in the scenario folder, and the case of the name does not
    // matter: the file was written as plain.map.
    ASSERT_TRUE(LoadMapFile("PLAIN.MAP", 1));
    EXPECT_EQ(MapBytes(gGameMap), MapBytes(m));
    // A map without a picture set loads nothing else and keeps the picture there is.
    EXPECT_EQ(gCurrentMap, 2);
}

// A file must have exactly the size of the record, at most 45 columns and 40 rows, and known
// terrain throughout. The terrain case spoils the last hex of the array, far outside the map's 20
// by 20, so the check has to cover the full array and not just the part in use.
TEST_F(MapFileTest, UnusableFilesLeaveTheLoadedMapAsItWas) {
    const GameMap good = PatternMap(1, 20, 20);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one byte short", MapBytes(good).substr(0, sizeof(GameMap) - 1)},
        {"one byte long", MapBytes(good) + "x"},
        {"twice as long", MapBytes(good) + MapBytes(good)},
        {"empty", ""},
        {"46 columns", MapBytes([&] { GameMap m = good; m.width = 46; return m; }())},
        {"41 rows", MapBytes([&] { GameMap m = good; m.height = 41; return m; }())},
        {"unknown terrain", MapBytes([&] { GameMap m = good; m.hexes[39][44].terrain = 18; return m; }())},
    };
    const GameMap before = PatternMap(2, 15, 15);
    for (const Case& c : cases) {
        // Map and number are set again for each case, so one failure cannot carry over into the
        // next.
        gGameMap = before;
        gCurrentMap = 2;
        WriteBytes(Path("bad.map"), c.bytes);
        EXPECT_FALSE(LoadMapFile(Path("bad.map").c_str(), 0)) << c.what;
        EXPECT_EQ(MapBytes(gGameMap), MapBytes(before)) << c.what;
        EXPECT_EQ(gCurrentMap, 2) << c.what;
    }
    EXPECT_FALSE(LoadMapFile(Path("missing.map").c_str(), 0));
    // A name from the scenario folder stays in it.
    WriteBytes(dir.file("good.map"), MapBytes(good));
    // The file just written is a good map one folder above the scenario folder, so it is the "../"
    // that must get the name refused.
    EXPECT_FALSE(LoadMapFile("../good.map", 1));
    EXPECT_EQ(MapBytes(gGameMap), MapBytes(before));
}

TEST_F(MapFileTest, LoadingClearsTheSavedFlagOfEveryMapObject) {
    for (MapObject& o : gMapObjects) o.flags = OBJ_SAVED | OBJ_IN_USE;
    WriteBytes(Path("m.map"), MapBytes(PatternMap(0, 20, 20)));
    ASSERT_TRUE(LoadMapFile(Path("m.map").c_str(), 0));
    for (const MapObject& o : gMapObjects) EXPECT_EQ(o.flags, static_cast<u32>(OBJ_IN_USE));
    // Puts the shared objects back to unused, so later tests do not find them marked.
    for (MapObject& o : gMapObjects) o.flags = 0;
}

// The map number is written with two digits, except that map 0 takes the name numbered 32.
TEST(BridgeFiles, NamesFollowTheMapNumber) {
    struct Case {
        i16 map;
        const char* name;
    } cases[] = {{0, "br_32.shp"}, {1, "br_01.shp"}, {7, "br_07.shp"}, {12, "br_12.shp"}, {31, "br_31.shp"}};
    for (const Case& c : cases) {
        char name[16];
        BridgeShapeFileName(c.map, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.map;
    }
}

// Bridge pictures in the data archive; the map's row of the table is filled for the test
// and emptied again after.
class BridgeTest : public MapFileTest {
protected:
    void TearDown() override {
        // A negative pixelX in the first entry marks a row as having no bridges.
        for (auto& row : gBridgeTable) row[0].pixelX = -1;
        MapFileTest::TearDown();
    }
    // All frames point at one pixel buffer, which must live until EncodeShapeFile has run. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void WriteArchive(const char* shapeName, int frames, int w, int h) {
        std::vector<u8> pixels(static_cast<size_t>(w * h), 5);
        std::vector<ShapeFrameSource> sources(static_cast<size_t>(frames));
        for (auto& s : sources) {
            s.pixels = pixels.data();
            s.width = w;
            s.height = h;
        }
        std::vector<u8> shp;
        ASSERT_TRUE(EncodeShapeFile(sources, shp));
        ASSERT_TRUE(ArchiveWrite(Path("t.dat").c_str(), {{shapeName, shp}}));
        ASSERT_TRUE(ArchiveOpen(Path("t.dat").c_str(), 4));
    }
};

TEST_F(BridgeTest, EachBridgeLiesOnTheHexUnderItsPictureCentre) {
    WriteArchive("br_05.shp", 2, 20, 10);
    // The picture is 20 by 10, so its centre lies 10 right and 5 below the corner given: (440,
    // 140) becomes (450, 145), and (20, 15) below becomes (30, 20).
    gBridgeTable[5][0] = {440, 140, 411, 63, 1, {}, 0, 0};
    gBridgeTable[5][1] = {20, 15, 0, 0, 2, {}, 0, 0};
    WriteBytes(Path("m.map"), MapBytes(PatternMap(5, 40, 30)));
    ASSERT_TRUE(LoadMapFile(Path("m.map").c_str(), 0));
    ASSERT_NE(gBridgeShapes.data, nullptr);
    EXPECT_EQ(gBridgeShapes.frameCount, 2u);
    // Centre (450, 145): the centre of hex (10, 3) is (435, 150).
    EXPECT_EQ(gBridgeTable[5][0].hexX, 10);
    EXPECT_EQ(gBridgeTable[5][0].hexY, 3);
    // Centre (30, 20): hex (1, 0), centred at (30, 25).
    EXPECT_EQ(gBridgeTable[5][1].hexX, 1);
    EXPECT_EQ(gBridgeTable[5][1].hexY, 0);
}

TEST_F(BridgeTest, MapsWithoutBridgeRowsOrFilesLoadWithoutBridges) {
    WriteArchive("br_05.shp", 1, 20, 10);
    gBridgeTable[5][0] = {100, 100, 0, 0, 1, {}, 0, 0};
    WriteBytes(Path("m5.map"), MapBytes(PatternMap(5, 40, 30)));
    ASSERT_TRUE(LoadMapFile(Path("m5.map").c_str(), 0));
    // Bridges must be loaded at this point, so that the first case shows the next map dropping
    // them.
    ASSERT_NE(gBridgeShapes.data, nullptr);
    struct Case {
        const char* what;
        i16 map;
    } cases[] = {
        {"a row that starts with a negative pixel", 6},
        {"a map number beyond the table", 40},
        {"a row whose shape file is missing", 7},
    };
    // Map 7 gets a valid row, but the archive holds only br_05.shp, so it is the missing shape
    // file that leaves it without bridges.
    gBridgeTable[7][0] = {100, 100, 0, 0, 1, {}, 0, 0};
    for (const Case& c : cases) {
        WriteBytes(Path("m.map"), MapBytes(PatternMap(c.map, 40, 30)));
        ASSERT_TRUE(LoadMapFile(Path("m.map").c_str(), 0)) << c.what;
        EXPECT_EQ(gBridgeShapes.data, nullptr) << c.what;
        EXPECT_EQ(gBridgeShapes.frameCount, 0u) << c.what;
        // Lacking bridges is no failure: the map still loads and its number becomes current, even
        // 40, which has no row in the table.
        EXPECT_EQ(gCurrentMap, c.map) << c.what;
    }
}

}  // namespace
