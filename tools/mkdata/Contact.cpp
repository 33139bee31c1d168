// Contact sheets: every shape file of the archive, the palette and the font rendered into
// PNG files, through the game's own drawing library, so that the art can be reviewed as a
// player will see it.
#include <algorithm>
#include <cstring>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Fonts.h"
#include "MapPictures.h"
#include "Mkdata.h"
#include "Palette.h"
#include "drawlib/Gfx.h"
#include "platform/Platform.h"
#include "screens/Init.h"
#include "ui/Display.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

// An 8-bit image to be written through the palette; 255 shows as a grey checkerboard.
struct Sheet8 {
    // Rows run top to bottom with no padding, so pixel (x, y) is px[y * width + x]. The drawing
    // code below relies on this when it wraps px in a Bitmap whose maximum x is width - 1.
    int width, height;
    std::vector<uint8_t> px;
    Sheet8(int w, int h, uint8_t fill) : width(w), height(h), px(size_t(w) * h, fill) {}
};

// Table-driven CRC-32 as PNG requires it. The value is inverted on entry and again on exit, so the
// result for one run of bytes can be passed as crc to continue over the next. With n of 0 it
// returns crc unchanged.
uint32_t Crc(const uint8_t* p, size_t n, uint32_t crc = 0) {
    // Built on the first call and kept. Entry i holds the effect of shifting the eight bits of i
    // through the reflected polynomial, which lets the loop below take a whole byte at a time.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG stores its integers with the high byte first: 640 becomes 00 00 02 80.
void PutBE(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

// Appends one PNG chunk: length, four-letter type, data, CRC. Exactly four bytes are read from
// type. The length counts the data alone, while the CRC covers type and data, so the empty IEND
// still has a checksum over its name.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBE(png, uint32_t(data.size()));
    // An index and not a pointer, because the inserts below may move the vector's storage.
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBE(png, Crc(&png[start], png.size() - start));
}

// A PNG of RGB rows, compressed with stored deflate blocks (no compressor needed).
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
    // The uncompressed image stream: each row is w * 3 colour bytes behind one filter byte, so a
    // 640 x 480 picture takes 480 * 1921 = 922080 bytes.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (w * 3 + 1));
    for (int y = 0; y < h; ++y) {
        // Filter type 0 means that the row's bytes are stored as they are.
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + size_t(y) * w * 3, rgb.begin() + size_t(y + 1) * w * 3);
    }
    // The zlib header: deflate with a 32 KB window and no preset dictionary. Read as one 16-bit
    // number it must be a multiple of 31, and 0x7801 = 31 * 991, so neither byte can be changed
    // alone.
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block has a 16-bit length, so the stream is cut at 65535 bytes: 922080 bytes give
    // 14 full blocks and a last one of 4590. The test for at == 0 lets an empty stream still
    // produce its one required final block, and the break on n == 0 then ends the loop, since at
    // would never advance.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // Bit 0 marks the last block and the next two bits, both zero, say "stored". Stored data
        // starts on a byte boundary, so the header fills a whole byte.
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement, which decoders check. 4590
        // is 0x11EE and is written as EE 11 11 EE.
        z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
        if (n == 0) break;
    }
    // Adler-32 of the uncompressed bytes, filter bytes included and block headers left out. Taking
    // the remainder at every step keeps both sums below 65521, so each fits its 16-bit half of the
    // result.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    // This checksum is stored high byte first, unlike the block lengths above.
    PutBE(z, b << 16 | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    PutBE(ihdr, uint32_t(w)), PutBE(ihdr, uint32_t(h));
    // Eight bits per channel, colour type 2 (plain RGB, no palette or alpha), then the standard
    // compression and filter methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose writes out what is still buffered and can fail as well, so its result counts. It
    // stands first in the condition so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

// Turns indices into RGB through the game palette and writes the PNG, reporting a failure under
// the path.
bool Save(const Sheet8& s, const std::string& path) {
    const Rgb* pal = GamePaletteColours();
    std::vector<uint8_t> rgb(size_t(s.width) * s.height * 3);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint8_t i = s.px[size_t(y) * s.width + x];
            uint8_t* d = &rgb[(size_t(y) * s.width + x) * 3];
            if (i == kColClear) {
                // Squares of 8 x 8 pixels alternate: (0, 0) gives 72, (8, 0) gives 96 and (8, 8)
                // gives 72 again.
                const uint8_t g = ((x >> 3) + (y >> 3)) & 1 ? 96 : 72;
                d[0] = d[1] = d[2] = g;
            } else {
                d[0] = pal[i].r, d[1] = pal[i].g, d[2] = pal[i].b;
            }
        }
    if (!WritePng(path, s.width, s.height, rgb)) return DataError(path, 0, "could not write");
    return true;
}

// Borrowed from the archive entry in the DataSet, not owned. WriteContactSheets sets it before it
// draws the first sheet; Text and the status texts of the main screen dereference it without a
// check.
const std::vector<uint8_t>* gFont = nullptr;

// Draws the characters one after another from (x, y), moving right by the width GfxChar returns. A
// result of zero or less leaves the position where it is.
void Text(Sheet8& s, int x, int y, const std::string& text, uint8_t colour) {
    Bitmap bm{s.px.data(), s.width - 1, s.height - 1, 0, 0};
    DrawBuffer db{&bm, 0, 0, s.width - 1, s.height - 1};
    uint8_t table[256];
    std::fill(table, table + 256, 255);
    table[0] = colour;
    // Read as unsigned, so that codes from 128 up, such as 0xFC, do not turn negative.
    for (unsigned char ch : text) {
        const int w = GfxChar(&db, x, y, gFont->data(), uint32_t(gFont->size()), ch, table);
        if (w > 0) x += w;
    }
}

// x2 and y2 lie just outside the box. The box is cut to the sheet, so parts beyond its edges are
// skipped, and an empty or reversed box draws nothing.
void FillBox(Sheet8& s, int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = std::max(0, y1); y < std::min(s.height, y2); ++y)
        for (int x = std::max(0, x1); x < std::min(s.width, x2); ++x) s.px[size_t(y) * s.width + x] = colour;
}

// Every frame of a shape file in rows, each with its number, size and hot spot (a small
// cross in colour 253).
bool ContactShape(const ArchiveSource& e, const std::string& dir) {
    const uint8_t* data = e.data.data();
    const uint32_t size = uint32_t(e.data.size());
    const int count = GfxShapeCount(data, size);
    // This check comes before any frame is read, and WriteContactSheets relies on it too when it
    // lists the frames of the same file afterwards.
    if (count < 0 || GfxShapeCheck(data, size) != 0) return DataError(e.name, 0, "broken shape file");
    constexpr int kMaxWidth = 1320, kGap = 8, kLabel = 12;
    // Lay the frames out first.
    struct Place { int x, y, w, h, hx, hy; };
    // The positions are worked out in a first pass because the sheet's size must be known before
    // its pixels are allocated.
    std::vector<Place> places;
    int x = kGap, y = kGap + 14, rowH = 0, width = 0;
    for (int f = 0; f < count; ++f) {
        const uint32_t fs = GfxFrameSize(data, size, f), hs = GfxFrameHotSpot(data, size, f);
        // The width is packed in the high half and the height in the low half, each less one:
        // 0x001F000F is a frame of 32 x 16.
        const int w = int(fs >> 16) + 1, h = int(fs & 0xFFFF) + 1;
        // Narrow frames still take 40 pixels, to leave room for the label below them.
        const int cellW = std::max(w, 40);
        // Starts a new row when the cell would pass the right limit. With x still at kGap the row
        // is empty, so a frame wider than the limit stays there and the sheet grows instead.
        // Frames 100 wide sit 108 apart: the twelfth ends at 1296 and the thirteenth wraps.
        if (x + cellW > kMaxWidth && x > kGap) x = kGap, y += rowH + kLabel + kGap, rowH = 0;
        places.push_back({x, y, w, h, int(hs >> 16), int(hs & 0xFFFF)});
        x += cellW + kGap;
        rowH = std::max(rowH, h);
        width = std::max(width, x);
    }
    // y is still the top of the last row here, so that row's height and label are added.
    const int height = y + rowH + kLabel + kGap;
    Sheet8 s(std::max(width, 320), height, 254);
    Text(s, kGap, 4, e.name + "  (" + std::to_string(count) + " frames)", kColText);
    std::vector<uint8_t> scratch;
    for (int f = 0; f < count; ++f) {
        const Place& p = places[f];
        // Pixels the frame leaves untouched keep this index and come out as the checkerboard.
        FillBox(s, p.x, p.y, p.x + p.w, p.y + p.h, kColClear);
        Bitmap bm{s.px.data(), s.width - 1, s.height - 1, 0, 0};
        // The view covers just this frame, with inclusive edges, and coordinates drawn into it
        // count from its corner. Drawing with the hot spot at (hx, hy) therefore puts the frame's
        // top left pixel at the view's origin.
        DrawBuffer db{&bm, p.x, p.y, p.x + p.w - 1, p.y + p.h - 1};
        GfxShape(&db, data, size, f, p.hx, p.hy);
        // A hot spot at (0, 0) gets no cross.
        if (p.hx || p.hy) {
            for (int d = -2; d <= 2; ++d) {
                GfxPutPixel(&db, p.hx + d, p.hy, 253);
                GfxPutPixel(&db, p.hx, p.hy + d, 253);
            }
        }
        Text(s, p.x, p.y + p.h + 2, std::to_string(f) + " " + std::to_string(p.w) + "x" +
                                       std::to_string(p.h), kColLabel);
    }
    // The name is cut at its first dot; a name without one is used whole.
    return Save(s, dir + "/" + e.name.substr(0, e.name.find('.')) + ".png");
}

bool ContactPalette(const std::string& dir) {
    // 16 x 16 swatches with their index; map colours carry a dot of their shaded look.
    constexpr int kCell = 36;
    Sheet8 s(16 * kCell + 8, 16 * kCell + 24, 254);
    Text(s, 4, 4, "game.pal: index, and (dot) the shaded look of map colours", kColText);
    const uint8_t* shade = ShadeRemapTable();
    const Rgb* pal = GamePaletteColours();
    for (int i = 0; i < 256; ++i) {
        const int x = 4 + (i % 16) * kCell, y = 20 + (i / 16) * kCell;
        FillBox(s, x, y, x + kCell - 2, y + kCell - 2, uint8_t(i));
        // Brightness with weights 3, 6 and 1, which sum to 10, so the limit of 1200 is an average
        // of 120. Pure green gives 1530 and gets a black number; pure red gives 765 and gets the
        // bright one.
        const bool light = pal[i].r * 3 + pal[i].g * 6 + pal[i].b > 1200;
        Text(s, x + 2, y + 2, std::to_string(i), light ? kColBlack : 252);
        if (IsMapColour(uint8_t(i))) FillBox(s, x + 20, y + 20, x + kCell - 4, y + kCell - 4, shade[i]);
    }
    return Save(s, dir + "/palette.png");
}

bool ContactFont(const std::string& dir) {
    Sheet8 s(16 * 24 + 8, 16 * 14 + 120, 214);
    Text(s, 4, 4, "fontrv.dat: codes 0..255", kColText);
    for (int i = 0; i < 256; ++i) {
        const int x = 4 + (i % 16) * 24, y = 20 + (i / 16) * 14;
        FillBox(s, x, y, x + 22, y + 12, 218);
        // Built by length, so that code 0 is passed on as a character and does not end the text.
        Text(s, x + 2, y + 2, std::string(1, char(i)), kColText);
    }
    int y = 20 + 16 * 14 + 6;
    // Accented letters are single-byte codes written as hex escapes. Such an escape swallows any
    // hex digits that follow it, so one placed before a letter from a to f needs the string split
    // there.
    for (const char* line : {"The quick brown fox jumps over the lazy dog. 0123456789",
                             "ATTACK  MOVE  END TURN  Prestige: 1250  Fuel 40/60  (Ammo 7)",
                             "Kampfgruppe M\xfcller \xe0 l'\xe9t\xe9 \xc0 \xc9 \xd6 \xdc ?! #%&*+-=/ [] {} <>",
                             "Spring 1941: the 3rd Panzer Division crosses the river at dawn."}) {
        // The shadow goes first, one pixel right and down, so that the text covers it where they
        // overlap.
        Text(s, 5, y + 1, line, kColShadow);
        Text(s, 4, y, line, kColText);
        y += 10;
    }
    for (uint8_t c : {kColLabel, kColLabelDown, kColLabelGrey, kColSelected, kColWarning, kColHighlight}) {
        Text(s, 4, y, "Label colour " + std::to_string(c), c);
        y += 10;
    }
    return Save(s, dir + "/font.png");
}


// Draws frame f of a sheet with its hot spot at (x, y) of the sheet image.
void Draw(Sheet8& s, const DataSet& set, const char* sheet, int f, int x, int y) {
    // A sheet missing from the archive is skipped without an error, leaving its pieces out of the
    // picture.
    const ArchiveSource* e = FindArchiveEntry(set, sheet);
    if (!e) return;
    Bitmap bm{s.px.data(), s.width - 1, s.height - 1, 0, 0};
    DrawBuffer db{&bm, 0, 0, s.width - 1, s.height - 1};
    GfxShape(&db, e->data.data(), uint32_t(e->data.size()), f, x, y);
}

// The main map screen as the game composes it: the frame pieces, the command bar (the
// undo, deploy and replay buttons greyed), a painted test map in map colours with the hex
// grid, a shaded movement area with its outline, flags, objective markers, a selected unit's
// marker and badge, and the status texts.
bool ContactMainScreen(const DataSet& set, const std::string& dir) {
    Sheet8 s(640, 480, 0);
    // The map: bands of terrain colours with texture, only map colours.
    const uint8_t* shade = ShadeRemapTable();
    for (int y = 35; y < 439; ++y)
        for (int x = 40; x < 600; ++x) {
            // Repeatable noise from 0 to 16/17, so the picture is the same on every run. It scales
            // the colour by 0.9 to about 1.09. The y / 3 in the tests below slants the band
            // borders: grass ends at x = 219 in the top row and at x = 84 in the bottom one.
            const float n = float((x * 7 + y * 13) % 17) / 17.0f;
            float r, g, b;
            if (x + y / 3 < 230) r = 132, g = 178, b = 82;          // grass
            else if (x + y / 3 < 330) r = 96, g = 136, b = 62;      // woods
            else if (y < 200) r = 204, g = 174, b = 124;            // road-coloured fields
            else if (x < 470) r = 176, g = 146, b = 100;            // hills
            else r = 72, g = 124, b = 182;                          // sea
            const float k = 0.9f + 0.2f * n;
            // Only map colours are stored, because the shading below replaces each index through
            // the remap table.
            s.px[size_t(y) * 640 + x] = NearestMapColour(r * k, g * k, b * k);
        }
    auto hexSpan = [](int row, int& first, int& end) {
        // The pixels of each of a hex's 50 rows, from first up to but not including end. Row 0 is
        // 30 wide and row 25 the full 60. With columns 45 apart and odd ones 25 lower, neighbours
        // meet exactly: row 0 ends at 45, where row 25 of the next column begins. An overlap would
        // shade pixels twice.
        static const int spans[50][2] = {{15, 45}, {14, 46}, {13, 46}, {13, 47}, {12, 47}, {12, 48}, {11, 49}, {10, 49}, {10, 50}, {9, 50}, {9, 51}, {8, 52}, {7, 52}, {7, 53}, {6, 53}, {5, 54}, {5, 55}, {4, 55}, {4, 56}, {3, 56}, {2, 57}, {2, 58}, {1, 58}, {1, 59}, {0, 59}, {0, 60}, {1, 59}, {1, 58}, {2, 58}, {2, 57}, {3, 57}, {4, 56}, {4, 55}, {5, 55}, {5, 54}, {6, 54}, {7, 53}, {7, 52}, {8, 52}, {8, 51}, {9, 50}, {10, 50}, {10, 49}, {11, 49}, {11, 48}, {12, 47}, {13, 47}, {13, 46}, {14, 46}, {14, 45}};
        first = spans[row][0], end = spans[row][1];
    };
    auto hexLeft = [](int hx) { return 40 + hx * 45; };
    // Odd columns sit half a hex lower: hex (3, 2) starts at x = 175, y = 35 + 100 + 25 = 160.
    auto hexTop = [](int hx, int hy) { return 35 + hy * 50 + (hx & 1 ? 25 : 0); };
    // Shade a block of hexes (the movement range) by the permutation.
    for (int hx = 2; hx <= 6; ++hx)
        for (int hy = 2; hy <= 5; ++hy)
            for (int r = 0; r < 50; ++r) {
                int first, end;
                hexSpan(r, first, end);
                const int y = hexTop(hx, hy) + r;
                // The block chosen here lies wholly inside the map view; the bounds test keeps a
                // larger one from shading pixels outside it.
                for (int x = hexLeft(hx) + first; x < hexLeft(hx) + end; ++x)
                    if (x >= 40 && x < 600 && y >= 35 && y < 439) s.px[size_t(y) * 640 + x] = shade[s.px[size_t(y) * 640 + x]];
            }
    // Grid edges N, NE, SE of every hex in colour 64.
    Bitmap bm{s.px.data(), 639, 479, 0, 0};
    // Coordinates in this view count from the map's corner, which is why 40 and 35 are subtracted
    // below.
    DrawBuffer view{&bm, 40, 35, 599, 438};
    for (int hx = 0; hx < 13; ++hx)
        for (int hy = 0; hy < 9; ++hy) {
            // Three edges per hex are enough, since the other three are drawn by the neighbours
            // above-left, below-left and below. Thirteen columns and nine rows reach the far edges
            // of the view: the last column starts at x = 580.
            const int l = hexLeft(hx) - 40, t = hexTop(hx, hy) - 35;
            GfxLine(&view, l + 15, t, l + 44, t, 0, 64);
            GfxLine(&view, l + 44, t, l + 59, t + 24, 0, 64);
            GfxLine(&view, l + 59, t + 25, l + 44, t + 49, 0, 64);
        }
    // The outline round the shaded block, in colour 13.
    for (int hx = 2; hx <= 6; ++hx) {
        const int l = hexLeft(hx) - 40;
        GfxLine(&view, l + 15, hexTop(hx, 2) - 35, l + 44, hexTop(hx, 2) - 35, 0, 13);
        GfxLine(&view, l + 15, hexTop(hx, 5) - 35 + 49, l + 44, hexTop(hx, 5) - 35 + 49, 0, 13);
    }
    // Flags and objective markers on a few hexes, the selection marker and a badge.
    const int marks[][3] = {{1, 1, 8}, {4, 3, 20}, {8, 2, 23}, {9, 6, 10}, {3, 6, 13}};
    for (const auto& m : marks) {
        const int cx = hexLeft(m[0]) + 30, cy = hexTop(m[0], m[1]) + 25;
        Draw(s, set, "flags1.shp", m[2] - 1, cx - 10, cy + 25 - 13);
        Draw(s, set, "mainbutn.shp", m[2] == 20 ? 12 : m[2] == 23 ? 11 : 10, cx - 12, cy + 29 - 26);
    }
    {
        const int cx = hexLeft(5) + 30, cy = hexTop(5, 4) + 25;
        Draw(s, set, "hex.shp", 0, cx - 28, cy - 24);
        // Taking 30 and 25 off the centre leads back to the hex's top left corner.
        Draw(s, set, "unitinfo.shp", 10, cx - 30, cy - 25);
        Draw(s, set, "unitinfo.shp", 16, cx - 30, cy - 25);
        const int ox = hexLeft(8) + 30, oy = hexTop(8, 4) + 25;
        Draw(s, set, "unitinfo.shp", 17 + 22 + 7, ox - 30, oy - 25);
        Draw(s, set, "unitinfo.shp", 60, ox - 30, oy - 25);
    }
    // The frame and the command bar.
    Draw(s, set, "mainbutn.shp", 0, 0, 0);
    Draw(s, set, "mainbutn.shp", 1, 0, 35);
    Draw(s, set, "mainbutn.shp", 2, 600, 35);
    Draw(s, set, "mainbutn.shp", 3, 0, 439);
    // Each entry is a button's y, its frame and whether it is greyed. The greyed picture lies 142
    // frames after the normal one, so frame 25 becomes 167.
    const int bar[][3] = {{31, 22, 0}, {61, 25, 1}, {91, 36, 0}, {121, 33, 1}, {151, 46, 0}, {181, 31, 0},
                          {211, 30, 0}, {241, 23, 1}, {271, 42, 0}, {301, 47, 0}, {331, 49, 0}, {361, 32, 0},
                          {421, 38, 0}};
    for (const auto& b : bar) Draw(s, set, "mainbutn.shp", b[1] + (b[2] ? 142 : 0), 610, b[0]);
    auto slot = [&](int x1, int x2, int y, const std::string& text, bool centre) {
        int w = 0;
        for (unsigned char ch : text) w += GfxCharWidth(gFont->data(), uint32_t(gFont->size()), ch);
        // Centring needs the text's width beforehand, so the widths are summed first. Between 86
        // and 552 the middle is 319, and a text 100 wide starts at 269.
        const int x = centre ? x1 + (x2 - x1) / 2 - w / 2 : x1;
        Text(s, x + 1, y + 1, text, kColShadow);
        Text(s, x, y, text, kColText);
    };
    slot(86, 552, 11, "Turn 3 of 20  -  June 14, 1941  -  Clear", true);
    slot(46, 228, 457, "2nd Panzer Regiment", true);
    slot(228, 410, 457, "Panzer IV D", true);
    slot(410, 600, 457, "Fuel 48   Ammo 6", true);
    slot(560, 600, 11, "4:59", false);
    return Save(s, dir + "/mainscreen.png");
}

// The main map of each demo scenario with its units, as the game composes it into its map
// image: tiles, flags and objective markers, the hex grid and every unit's sprite and badges.
bool ContactScenarioMaps(const DataSet& set, const std::string& dir) {
    if (set.gameDir.empty()) return true;  // the scenarios are read back from the program folder
    // Must outlive all the loading and drawing below: its destructor closes the archive, and shuts
    // the platform down if it started it, after ReleaseGraphics has run.
    const HeadlessGameFolder folder(set.gameDir);
    if (!folder.displayed) return DataError("display", 0, "no headless display");
    char path[kPathSize];
    bool ok = folder.opened;
    // In start-up's order: the interface sheets load the icons of the equipment.
    MakeGamePath("equip97.eqp", path);
    // Each step runs only if those before it succeeded.
    ok = ok && LoadEquipmentFile(path) && SetUpDisplay() && LoadInterfaceShapes();
    for (const char* name : {"intro", "river", "landing", "large", "ridge"}) {
        if (!ok) break;
        const std::string scn = set.gameDir + "/scenario/" + name + ".scn";
        if (!LoadScenario(scn.c_str(), 0, 1)) {
            ok = DataError(scn, 0, "does not load");
            break;
        }
        // Set before the visibility refresh, so that the units of both sides are drawn.
        gFogOfWar = 0;
        gHexGrid = 1;
        DrawHexGrid(false);
        RefreshObjectVisibility(true, false);
        // The map bitmap's rows are maxX + 1 bytes apart, which need not equal the visible width,
        // while WritePalettePng wants exactly width * height bytes. Hence the copy row by row.
        std::vector<uint8_t> px(size_t(gMapPixelWidth) * gMapPixelHeight);
        for (int y = 0; y < gMapPixelHeight; ++y)
            std::memcpy(&px[size_t(y) * gMapPixelWidth], gMapBitmap.pixels + size_t(y) * (gMapBitmap.maxX + 1),
                        size_t(gMapPixelWidth));
        ok = WritePalettePng(dir + "/map-" + name + ".png", gMapPixelWidth, gMapPixelHeight, px);
        // Removes this scenario's units before the next one is loaded.
        ClearUnits(0);
    }
    gHexGrid = 0;
    ReleaseGraphics();
    return ok;
}

}  // namespace

HeadlessGameFolder::HeadlessGameFolder(const std::string& gameDir) {
    platform::PlatformOptions po;
    po.backend = platform::Backend::Headless;
    // Asked before InitPlatform, since afterwards the answer would be yes either way. A platform
    // that was already running is used as it is and left running by the destructor.
    ownPlatform = !platform::PlatformRunning();
    displayed = !ownPlatform || platform::InitPlatform(po);
    if (!displayed) return;
    char path[kPathSize];
    opened = SetDataPaths(gameDir.c_str());
    MakeGamePath("tolvar2.dat", path);
    // Opens the archive from disk and not from the DataSet, so WriteArchive must have written it
    // already.
    opened = opened && ArchiveOpen(path, 10);
}

// Undoes the constructor in reverse order. Without a display nothing was opened, so there is
// nothing to undo.
HeadlessGameFolder::~HeadlessGameFolder() {
    if (!displayed) return;
    ArchiveClose();
    if (ownPlatform) platform::ShutdownPlatform();
}

// Takes palette indices row by row without padding; a size other than width * height is refused
// before anything is written.
bool WritePalettePng(const std::string& path, int width, int height, const std::vector<uint8_t>& px) {
    Sheet8 s(width, height, kColClear);
    if (px.size() != s.px.size()) return DataError(path, 0, "picture of the wrong size");
    s.px = px;
    return Save(s, path);
}

// Stops at the first failure and returns false; pictures already written stay in the folder.
bool WriteContactSheets(const DataSet& set, const std::string& dir) {
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, writing the first PNG fails
    // and reports it.
    std::filesystem::create_directories(dir, ec);
    const ArchiveSource* font = FindArchiveEntry(set, "fontrv.dat");
    if (!font) return DataError("fontrv.dat", 0, "no font to label the contact sheets with");
    // The pointer leads into set, whose archive must stay unchanged while sheets are drawn.
    gFont = &font->data;
    if (!ContactPalette(dir) || !ContactFont(dir) || !ContactMainScreen(set, dir)) return false;
    // A plain listing beside the pictures: every frame's size and hot spot.
    FILE* list = std::fopen((dir + "/frames.txt").c_str(), "w");
    // If the listing could not be opened, list is null and only the text lines are left out; the
    // pictures are still made.
    for (const ArchiveSource& e : set.archive) {
        const std::string& n = e.name;
        // Takes names ending in lower-case ".shp" with at least one character before it.
        if (n.size() <= 4 || n.compare(n.size() - 4, 4, ".shp") != 0) continue;
        if (!ContactShape(e, dir)) {
            if (list) std::fclose(list);
            return false;
        }
        const uint32_t size = uint32_t(e.data.size());
        const int count = GfxShapeCount(e.data.data(), size);
        for (int f = 0; list && f < count; ++f) {
            // Unpacked as in ContactShape: the sizes are stored less one, the hot spot as it is.
            const uint32_t fs = GfxFrameSize(e.data.data(), size, f), hs = GfxFrameHotSpot(e.data.data(), size, f);
            std::fprintf(list, "%s %d %ux%u @%u,%u\n", n.c_str(), f, (fs >> 16) + 1, (fs & 0xFFFF) + 1,
                         hs >> 16, hs & 0xFFFF);
        }
    }
    if (list) std::fclose(list);
    if (!WriteIconContactSheet(set, dir) || !WriteMapContactSheets(dir) || !ContactScenarioMaps(set, dir) ||
        !WriteBattleContactSheet(set, dir))
        return false;
    std::printf("mkdata: contact sheets written to %s\n", dir.c_str());
    return true;
}
