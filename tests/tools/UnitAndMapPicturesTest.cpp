// The built data set's unit icons and map pictures, against what the game draws: an icon
// sheet of nine facings for every icon name of the equipment file (and the fall-backs),
// the tiles of every map in the map folder covering exactly the map's hexes, and a broken
// bridge frame for every bridge (a road over a river ford) at its row of the bridge table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "drawlib/Gfx.h"
#include "ui/Hex.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Loadmap.h"
#include "world/Map.h"
#include "world/Strings.h"

namespace {

const std::string kGame = TOLVAR2_BUILD_DIR "/game";

std::vector<uint8_t> ReadArchive(const std::string& name) {
    std::vector<uint8_t> data;
    ArchiveHandle* h = ArchiveEntryOpen(name.c_str());
    if (!h) return data;
    data.resize(h->size);
    if (h->size && !ArchiveEntryRead(h, data.data(), i32(h->size))) data.clear();
    ArchiveEntryClose(h);
    return data;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::vector<uint8_t> data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    return data;
}

struct Size {
    int w = 0, h = 0;
};
Size FrameSize(const std::vector<uint8_t>& shp, int frame) {
    const uint32_t fs = GfxFrameSize(shp.data(), uint32_t(shp.size()), frame);
    return {int(fs >> 16) + 1, int(fs & 0xFFFF) + 1};
}

std::vector<GameMap> BuiltMaps() {
    std::vector<GameMap> maps;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kGame + "/scenario", ec)) {
        if (e.path().extension() != ".map") continue;
        const std::vector<uint8_t> bytes = ReadFileBytes(e.path().string());
        if (bytes.size() != sizeof(GameMap)) continue;
        GameMap m;
        std::memcpy(&m, bytes.data(), sizeof m);
        maps.push_back(m);
    }
    return maps;
}

class UnitAndMapPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ArchiveOpen((kGame + "/tolvar2.dat").c_str(), 4)); }
    static void TearDownTestSuite() { ArchiveClose(); }
};

// Every icon set the game may pick: nine frames of one size, each frame's column 0 clear
// (the mirrored facings are drawn one column over), hot spots at the top left, and a
// picture that is more than a speck and is not cut off by the frame.
void ExpectIconSheet(const std::string& name) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> shp = ReadArchive(name + ".shp");
    ASSERT_FALSE(shp.empty());
    ASSERT_EQ(GfxShapeCheck(shp.data(), uint32_t(shp.size())), 0);
    ASSERT_EQ(GfxShapeCount(shp.data(), uint32_t(shp.size())), 9);
    const Size s4 = FrameSize(shp, 4);
    for (int f = 0; f < 9; ++f) {
        SCOPED_TRACE(f);
        const Size s = FrameSize(shp, f);
        EXPECT_EQ(s.w, s4.w);
        EXPECT_EQ(s.h, s4.h);
        EXPECT_EQ(GfxFrameHotSpot(shp.data(), uint32_t(shp.size()), f), 0u);
        std::vector<uint8_t> px(size_t(s.w) * s.h, 255);
        Bitmap bm{px.data(), s.w - 1, s.h - 1, 0, 0};
        DrawBuffer db{&bm, 0, 0, s.w - 1, s.h - 1};
        GfxShape(&db, shp.data(), uint32_t(shp.size()), f, 0, 0);
        int ink = 0, edge = 0;
        for (int y = 0; y < s.h; ++y) {
            EXPECT_EQ(px[size_t(y) * s.w], 255) << "column 0, row " << y;
            for (int x = 0; x < s.w; ++x) {
                const bool opaque = px[size_t(y) * s.w + x] != 255;
                ink += opaque;
                // Nothing is cut off: the picture keeps clear of the frame's border
                // (column 1 being the left edge of what the game draws).
                edge += opaque && (y == 0 || y == s.h - 1 || x == 1 || x == s.w - 1);
            }
        }
        EXPECT_GT(ink, 60);
        EXPECT_EQ(edge, 0) << "pixels on the frame's border";
    }
}

TEST_F(UnitAndMapPictures, EveryIconNameOfTheEquipmentHasItsSheet) {
    ASSERT_TRUE(SetDataPaths(kGame.c_str()));
    ASSERT_TRUE(LoadEquipmentFile((kGame + "/equip97.eqp").c_str()));
    std::set<std::string> names;
    for (u16 i = 0; i < gNumEquipment; ++i) {
        char icon[6] = {};
        std::memcpy(icon, gEquipmentTable[i].icon, 5);
        if (icon[0]) names.insert(icon);
    }
    FreeAllStrings();
    gNumEquipment = 0;
    EXPECT_GE(names.size(), 80u);
    for (const std::string& n : names) ExpectIconSheet(n);
    // The game's fall-backs for a name without a sheet, and the bridging engineers' set.
    for (const char* n : {"TBD", "GP20", "I30", "GEN20", "bridg"}) ExpectIconSheet(n);
}

TEST_F(UnitAndMapPictures, EveryMapHasTilesCoveringItsHexes) {
    const std::vector<GameMap> maps = BuiltMaps();
    ASSERT_FALSE(maps.empty());
    for (const GameMap& m : maps) {
        // Packed records: their fields are read into locals before use.
        const int number = m.mapNumber, mw = m.width, mh = m.height;
        SCOPED_TRACE("map " + std::to_string(number));
        // The tiles as the game reads them: rows of up to three, row 0's widths and
        // column 0's heights giving the picture's size.
        int width = 0, height = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                char name[32];
                std::snprintf(name, sizeof name, number < 10 ? "map0%i%i%i.shp" : "map%i%i%i.shp", number, c, r);
                const std::vector<uint8_t> shp = ReadFileBytes(kGame + "/map/" + name);
                if (shp.empty()) {
                    EXPECT_FALSE(r == 0 && c == 0) << name << " missing";
                    continue;
                }
                SCOPED_TRACE(name);
                ASSERT_EQ(GfxShapeCheck(shp.data(), uint32_t(shp.size())), 0);
                const Size s = FrameSize(shp, 0);
                EXPECT_LE(s.w, 640);
                EXPECT_LE(s.h, 480);
                if (r == 0) width += s.w;
                if (c == 0) height += s.h;
            }
        // The game takes the map's size from the hex under the bottom right pixel.
        u16 hx = 0, hy = 0;
        ASSERT_TRUE(MapPixelToHex(i16(width), i16(height), &hx, &hy));
        EXPECT_LE(width, 1920);
        EXPECT_LE(height, 1920);
        if (mw <= 43 && mh <= 38) {  // larger maps do not fit 1920 x 1920
            EXPECT_EQ(hx + 1, mw);
            EXPECT_EQ(hy + 1, mh);
        }
    }
}

TEST_F(UnitAndMapPictures, EveryBridgeHasItsFrameAndTableRecord) {
    const std::vector<GameMap> maps = BuiltMaps();
    ASSERT_FALSE(maps.empty());
    for (const GameMap& m : maps) {
        // Packed records: their fields are read into locals before use.
        const int number = m.mapNumber, mw = m.width, mh = m.height;
        SCOPED_TRACE("map " + std::to_string(number));
        std::vector<std::pair<int, int>> bridges;  // by column, then row
        for (int x = 0; x < mw; ++x)
            for (int y = 0; y < mh; ++y)
                if (m.hexes[y][x].terrain == TERRAIN_RIVER_FORD && m.hexes[y][x].roads) bridges.emplace_back(x, y);
        ASSERT_GE(number, 0);
        ASSERT_LT(number, kBridgeMapCount);
        EXPECT_EQ(MapHasBridges(i16(number)), !bridges.empty());
        if (bridges.empty()) continue;
        char name[16];
        BridgeShapeFileName(i16(number), name, sizeof name);
        const std::vector<uint8_t> shp = ReadArchive(name);
        ASSERT_FALSE(shp.empty()) << name;
        ASSERT_EQ(GfxShapeCount(shp.data(), uint32_t(shp.size())), int(bridges.size()));
        for (size_t i = 0; i < bridges.size(); ++i) {
            SCOPED_TRACE("bridge " + std::to_string(i));
            const BridgeRecord& b = gBridgeTable[number][i];
            const Size s = FrameSize(shp, int(i));
            // The loader finds the bridge's hex under the centre of its picture.
            u16 hx = 0, hy = 0;
            ASSERT_TRUE(MapPixelToHex(i16(b.pixelX + s.w / 2), i16(b.pixelY + s.h / 2), &hx, &hy));
            EXPECT_EQ(hx, bridges[i].first);
            EXPECT_EQ(hy, bridges[i].second);
            // Its explosion (types 11 .. 15) stands over it.
            EXPECT_GE(b.number, 1);
            EXPECT_LE(b.number, 5);
            EXPECT_LT(std::abs(b.drawX + 32 - (b.pixelX + s.w / 2)), 16);
            EXPECT_LT(std::abs(b.drawY + 32 - (b.pixelY + s.h / 2)), 24);
            // The frame shows something: the broken deck.
            std::vector<uint8_t> px(size_t(s.w) * s.h, 255);
            Bitmap bm{px.data(), s.w - 1, s.h - 1, 0, 0};
            DrawBuffer db{&bm, 0, 0, s.w - 1, s.h - 1};
            GfxShape(&db, shp.data(), uint32_t(shp.size()), int(i), 0, 0);
            EXPECT_GT(std::count_if(px.begin(), px.end(), [](uint8_t v) { return v != 255; }), 20);
        }
    }
}

}  // namespace
