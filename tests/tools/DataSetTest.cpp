// The built demo data set's pictures against the manifest kept with their sources: every
// sheet, frame count, size and hot spot as listed, every frame sound and drawable, the
// drawing rules the screens rely on, list arrows of one size and class buttons apart, the
// palette's fixed colours and shading, and the font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drawlib/Gfx.h"
#include "world/Archive.h"

namespace {

struct Entry {
    std::vector<uint8_t> data;
    bool found = false;
};

Entry Read(const char* name) {
    Entry e;
    ArchiveHandle* h = ArchiveEntryOpen(name);
    if (!h) return e;
    e.data.resize(h->size);
    e.found = h->size == 0 || ArchiveEntryRead(h, e.data.data(), i32(h->size));
    ArchiveEntryClose(h);
    return e;
}

struct Size {
    int w, h;
};

struct FrameLine {
    int first, last, width, height, hotX, hotY;
};
struct SheetLine {
    std::string name;
    int count = 0;
    std::vector<FrameLine> frames;
};

std::vector<SheetLine> ReadManifest() {
    std::ifstream in(TOLVAR2_SOURCE_DIR "/data/art/manifest.txt");
    std::vector<SheetLine> sheets;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream ss(text);
        std::string first;
        if (!(ss >> first) || first[0] == '#') continue;
        if (first == "sheet") {
            SheetLine s;
            ss >> s.name >> s.count;
            sheets.push_back(s);
            continue;
        }
        FrameLine f{-1, -1, 0, 0, -1, -1};
        char sep = 0;
        std::istringstream range(first);
        range >> f.first;
        f.last = f.first;
        if (range >> sep) range >> f.last;
        std::string size, hot;
        ss >> size;
        std::sscanf(size.c_str(), "%dx%d", &f.width, &f.height);
        if (ss >> hot && hot[0] == '@') std::sscanf(hot.c_str() + 1, "%d,%d", &f.hotX, &f.hotY);
        if (!sheets.empty()) sheets.back().frames.push_back(f);
    }
    return sheets;
}

class DataSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ArchiveOpen(TOLVAR2_BUILD_DIR "/game/tolvar2.dat", 4)); }
    static void TearDownTestSuite() { ArchiveClose(); }
};

// Draws a frame with its hot spot at the middle of a buffer filled with `fill`.
std::vector<uint8_t> DrawFrame(const Entry& e, int frame, int w, int h, int hotX, int hotY, uint8_t fill) {
    std::vector<uint8_t> px(size_t(w) * h, fill);
    Bitmap bm{px.data(), w - 1, h - 1, 0, 0};
    DrawBuffer db{&bm, 0, 0, w - 1, h - 1};
    GfxShape(&db, e.data.data(), uint32_t(e.data.size()), frame, hotX, hotY);
    return px;
}

TEST_F(DataSetTest, EverySheetMatchesTheManifestAndDrawsCleanly) {
    const std::vector<SheetLine> sheets = ReadManifest();
    ASSERT_FALSE(sheets.empty());
    for (const SheetLine& s : sheets) {
        SCOPED_TRACE(s.name);
        const Entry e = Read(s.name.c_str());
        ASSERT_TRUE(e.found);
        const uint8_t* data = e.data.data();
        const uint32_t size = uint32_t(e.data.size());
        int bad = -1;
        ASSERT_EQ(GfxShapeCheck(data, size, &bad), 0) << "frame " << bad;
        ASSERT_EQ(GfxShapeCount(data, size), s.count);
        std::vector<bool> covered(size_t(s.count));
        for (const FrameLine& f : s.frames)
            for (int i = f.first; i <= f.last; ++i) {
                SCOPED_TRACE("frame " + std::to_string(i));
                ASSERT_TRUE(i >= 0 && i < s.count);
                covered[size_t(i)] = true;
                const uint32_t fs = GfxFrameSize(data, size, i), hs = GfxFrameHotSpot(data, size, i);
                EXPECT_EQ(int(fs >> 16) + 1, f.width);
                EXPECT_EQ(int(fs & 0xFFFF) + 1, f.height);
                if (f.hotX >= 0) {
                    EXPECT_EQ(int(hs >> 16), f.hotX);
                    EXPECT_EQ(int(hs & 0xFFFF), f.hotY);
                }
                // Drawn at its hot spot, the frame stays inside its own size and never
                // paints 255, the transparent colour.
                const int hx = int(hs >> 16), hy = int(hs & 0xFFFF);
                const std::vector<uint8_t> big = DrawFrame(e, i, f.width + 2, f.height + 2, hx + 1, hy + 1, 7);
                int outside = 0, opaque255 = 0;
                for (int y = 0; y < f.height + 2; ++y)
                    for (int x = 0; x < f.width + 2; ++x) {
                        const uint8_t v = big[size_t(y) * (f.width + 2) + x];
                        if (v == 255) ++opaque255;
                        if ((x == 0 || y == 0 || x == f.width + 1 || y == f.height + 1) && v != 7) ++outside;
                    }
                EXPECT_EQ(outside, 0);
                EXPECT_EQ(opaque255, 0);
            }
        for (int i = 0; i < s.count; ++i) EXPECT_TRUE(covered[size_t(i)]) << "frame " << i << " unlisted";
    }
}

// The start-up list: every sheet the game loads is in the archive.
TEST_F(DataSetTest, EveryStartupSheetIsPresent) {
    for (const char* name :
         {"mouse.shp", "unitfire.shp", "explode.shp", "hex.shp", "mainbutn.shp", "unitinfo.shp",
          "purchase.shp", "flags1.shp", "turnplt.shp", "viewunit.shp", "dossier.shp", "hotkey.shp",
          "newequip.shp", "career.shp", "inspect.shp", "loadsave.shp", "forces.shp", "scenario.shp",
          "campaign.shp", "mltiplyr.shp", "editscen.shp", "textbox.shp", "startscr.shp", "editbutn.shp"}) {
        EXPECT_TRUE(Read(name).found) << name;
    }
}

TEST_F(DataSetTest, DrawingRulesOfTheScreens) {
    // Cursor frames fit the 80 x 60 save-under.
    const Entry mouse = Read("mouse.shp");
    ASSERT_TRUE(mouse.found);
    const uint32_t msize = uint32_t(mouse.data.size());
    for (int i = 0; i < GfxShapeCount(mouse.data.data(), msize); ++i) {
        const uint32_t fs = GfxFrameSize(mouse.data.data(), msize, i);
        EXPECT_LE(int(fs >> 16) + 1, 80) << i;
        EXPECT_LE(int(fs & 0xFFFF) + 1, 60) << i;
        EXPECT_EQ(GfxFrameHotSpot(mouse.data.data(), msize, i), 0u) << i;
    }
    // Objective markers leave their bottom four rows clear (they stand 4 pixels lower
    // than the flags).
    const Entry ui = Read("mainbutn.shp");
    ASSERT_TRUE(ui.found);
    const uint32_t usize = uint32_t(ui.data.size());
    for (int i : {10, 11, 12}) {
        const uint32_t fs = GfxFrameSize(ui.data.data(), usize, i);
        const int w = int(fs >> 16) + 1, h = int(fs & 0xFFFF) + 1;
        const uint32_t hs = GfxFrameHotSpot(ui.data.data(), usize, i);
        const std::vector<uint8_t> px = DrawFrame(ui, i, w, h, int(hs >> 16), int(hs & 0xFFFF), 7);
        for (int y = h - 4; y < h; ++y)
            for (int x = 0; x < w; ++x) EXPECT_EQ(px[size_t(y) * w + x], 7) << i << " " << x << "," << y;
    }
}

Size FrameSizeOf(const Entry& e, int frame) {
    const uint32_t fs = GfxFrameSize(e.data.data(), uint32_t(e.data.size()), frame);
    return {int(fs >> 16) + 1, int(fs & 0xFFFF) + 1};
}

TEST_F(DataSetTest, ListArrowsMatchAndClassButtonsDiffer) {
    // The two arrows of one list are one size.
    struct Arrows {
        const char* sheet;
        int up, down;
    };
    for (const Arrows& a :
         {Arrows{"purchase.shp", 28, 29}, Arrows{"scenario.shp", 1, 2}, Arrows{"scenario.shp", 8, 9},
          Arrows{"mainbutn.shp", 75, 76}, Arrows{"mainbutn.shp", 81, 82}, Arrows{"mainbutn.shp", 77, 78}}) {
        SCOPED_TRACE(std::string(a.sheet) + " " + std::to_string(a.up));
        const Entry e = Read(a.sheet);
        ASSERT_TRUE(e.found);
        const Size up = FrameSizeOf(e, a.up), down = FrameSizeOf(e, a.down);
        EXPECT_EQ(up.w, down.w);
        EXPECT_EQ(up.h, down.h);
    }
    // Pictures a player tells apart at a glance each show their own: the purchase screen's
    // eight class buttons in the up, pressed and greyed looks alike, the five experience
    // badges of the unit cards, the class pictures of the roster and the inspect screen, and
    // the edit mode's seven commands in their up and greyed looks.
    struct Group {
        const char* sheet;
        int first, last, minDiffer;
    };
    for (const Group& g : {Group{"purchase.shp", 35, 42, 60}, Group{"purchase.shp", 55, 62, 60},
                           Group{"purchase.shp", 75, 82, 60}, Group{"viewunit.shp", 1, 5, 12},
                           Group{"viewunit.shp", 10, 19, 40}, Group{"editbutn.shp", 10, 16, 40},
                           Group{"editbutn.shp", 44, 50, 40}}) {
        const Entry e = Read(g.sheet);
        ASSERT_TRUE(e.found) << g.sheet;
        std::vector<std::vector<uint8_t>> pictures;
        for (int f = g.first; f <= g.last; ++f) {
            const Size s = FrameSizeOf(e, f);
            pictures.push_back(DrawFrame(e, f, s.w, s.h, 0, 0, 7));
        }
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j) {
                ASSERT_EQ(pictures[i].size(), pictures[j].size());
                int differ = 0;
                for (size_t k = 0; k < pictures[i].size(); ++k) differ += pictures[i][k] != pictures[j][k];
                EXPECT_GT(differ, g.minDiffer) << g.sheet << " frames " << g.first + i << " and " << g.first + j;
            }
    }
}

// Every command button of the map editor's and the edit mode's column carries a pictogram
// (it differs from the column's blank face in the same look), and its greyed look keeps the
// pictogram's shape: most of what marks the up look still marks the greyed one.
TEST_F(DataSetTest, EditorButtonsShowTheirPictogramInEveryLook) {
    const Entry e = Read("editbutn.shp");
    ASSERT_TRUE(e.found);
    constexpr int kBlank = 9, kDown = 17, kGrey = 34;
    auto picture = [&](int f) {
        const Size s = FrameSizeOf(e, f);
        return DrawFrame(e, f, s.w, s.h, 0, 0, 7);
    };
    auto marks = [&](int f, int blank) {
        const std::vector<uint8_t> a = picture(f), b = picture(blank);
        std::vector<bool> m(a.size());
        for (size_t k = 0; k < a.size() && k < b.size(); ++k) m[k] = a[k] != b[k];
        return m;
    };
    for (int f = 0; f <= 16; ++f) {
        if (f == kBlank) continue;
        SCOPED_TRACE("frame " + std::to_string(f));
        const std::vector<bool> up = marks(f, kBlank), down = marks(f + kDown, kBlank + kDown),
                                grey = marks(f + kGrey, kBlank + kGrey);
        int nUp = 0, nDown = 0, nGrey = 0, kept = 0;
        for (size_t k = 0; k < up.size(); ++k) {
            nUp += up[k], nDown += down[k], nGrey += grey[k];
            kept += up[k] && grey[k];
        }
        EXPECT_GT(nUp, 40);
        EXPECT_GT(nDown, 40);
        EXPECT_GT(nGrey, 40);
        EXPECT_GT(kept * 10, nUp * 6) << "the greyed look keeps " << kept << " of " << nUp;
    }
}

struct Rgb {
    double r, g, b;
};

double Luma(const Rgb& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

TEST_F(DataSetTest, PaletteFixedColoursAndShadingRamps) {
    const Entry pal = Read("game.pal");
    ASSERT_TRUE(pal.found);
    ASSERT_EQ(pal.data.size(), 1024u);
    Rgb c[256];
    for (int i = 0; i < 256; ++i)  // stored blue, green, red, flags
        c[i] = {double(pal.data[4 * i + 2]), double(pal.data[4 * i + 1]), double(pal.data[4 * i])};
    // Text reads against the panels: the text colours are light, the shadows dark.
    for (int light : {1, 6, 13, 19, 104, 109, 227, 232}) EXPECT_GT(Luma(c[light]), 150) << light;
    for (int dark : {0, 15}) EXPECT_LT(Luma(c[dark]), 20) << dark;
    EXPECT_GT(Luma(c[6]), Luma(c[11]));  // greyed labels are dimmer than live ones
    EXPECT_GT(c[122].r, c[122].g + 80);  // warnings are red

    // The map shading's permutation: every colour the map pictures use has a shaded look
    // of the same hue, darker. The grid colour is one of them.
    const char* hex =
        "00030405060708090a0b0c0d0e0f010212131415161718191a1b1c1d1e1f10112f2e20212223242526272829"
        "2a2b2c2d32333435363738393a3b3c3d3e3f403042434445463141696a4748494a4b4c4d4e4f505152535455"
        "565758595a5b5c5d5e5f6061626364656667686d6e6f707172737475767778797a7b7c7d7e7f808182838485"
        "868788898a8b8c6b6cc0c18d8e8f909192939495969798999a9b9c9da2a3a4a5a6a7a8a9aaabacadaeafb0a0"
        "a19f9eb1b2b3b4b5b6b7b8b9babbbcbdc2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4bebfe9ead5d6d7d8d9"
        "dadbdcdddedfe0e1e2e3e4e5e6ebecedeeeff0f1f2f3f4f5f6f7f8f9fafbe7e8fcfdfeff";
    auto shadesWell = [&](int i) {
        unsigned t = 0;
        std::sscanf(hex + 2 * i, "%2x", &t);
        const Rgb &a = c[i], &b = c[t];
        const double ratio = Luma(b) / std::max(1.0, Luma(a));
        const double na = std::hypot(a.r, a.g, a.b), nb = std::hypot(b.r, b.g, b.b);
        const double cosine = na > 0 && nb > 0 ? (a.r * b.r + a.g * b.g + a.b * b.b) / (na * nb) : 0;
        return ratio > 0.55 && ratio < 0.85 && cosine > 0.995;
    };
    EXPECT_TRUE(shadesWell(64));
    int good = 0;
    for (int i = 1; i < 252; ++i) good += shadesWell(i);
    EXPECT_GE(good, 150);
}

TEST_F(DataSetTest, FontLayoutInEveryLanguage) {
    const Entry font = Read("fontrv.dat");
    ASSERT_TRUE(font.found);
    const uint8_t* f = font.data.data();
    const uint32_t n = uint32_t(font.data.size());
    ASSERT_EQ(GfxFontCheck(f, n), 0);
    EXPECT_EQ(GfxFontHeight(f, n), 8);
    EXPECT_EQ(GfxCharWidth(f, n, '\n'), 0);
    for (int ch = 33; ch < 127; ++ch) {
        const int w = GfxCharWidth(f, n, uint8_t(ch));
        EXPECT_GE(w, 2) << ch;
        EXPECT_LE(w, 8) << ch;
    }
    for (int ch = 128; ch < 256; ++ch) EXPECT_GT(GfxCharWidth(f, n, uint8_t(ch)), 0) << ch;
    for (char d = '1'; d <= '9'; ++d) EXPECT_EQ(GfxCharWidth(f, n, uint8_t(d)), GfxCharWidth(f, n, '0'));
    // 'A' has ink; the space has none.
    auto ink = [&](uint8_t ch) {
        std::vector<uint8_t> px(16 * 8, 7);
        Bitmap bm{px.data(), 15, 7, 0, 0};
        DrawBuffer db{&bm, 0, 0, 15, 7};
        uint8_t table[256];
        std::memset(table, 255, sizeof table);
        table[0] = 1;
        GfxChar(&db, 0, 0, f, n, ch, table);
        int count = 0;
        for (uint8_t v : px) count += v == 1;
        return count;
    };
    EXPECT_GT(ink('A'), 8);
    EXPECT_EQ(ink(' '), 0);
    for (const char* other : {"fontfra.dat", "fontgrm.dat"}) EXPECT_EQ(Read(other).data, font.data) << other;
}

}  // namespace
