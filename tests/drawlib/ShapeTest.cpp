// Shape frames: decoding across every clip edge, mirroring, refusing broken files, and
// encoder-then-reader round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "DrawTestSupport.h"
#include "drawlib/Gfx.h"
#include "drawlib/ShapeWriter.h"

namespace {

// ---- Building files by hand ----

struct RawFrame {
    // Width minus one in the high 16 bits and height minus one in the low 16: 12 x 5 pixels is (11
    // << 16) | 4.
    uint32_t sizeWord = 0;
    // The hot spot measured from the picture's top left corner, x in the high 16 bits and y in the
    // low 16.
    uint32_t hotWord = 0;
    // The stored box relative to the hot spot, both corners inclusive. The defaults leave x2 below
    // x1 and y2 below y1, so a frame that sets no box is an empty one.
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    // Row codes copied into the file as they stand. BuildFile does not check them against the box,
    // which lets the broken cases reuse it.
    std::vector<uint8_t> rows;
    std::vector<uint8_t> palette;  // a whole palette block, or empty for none
};

// Appends the word in the machine's own byte order. The byte lists elsewhere in these tests, such
// as 2, 0, 0, 0 for a count of 2, take that order to be little endian.
void Put(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// Overwrites four bytes that must already exist; it does not grow the vector, so at + 4 may not
// exceed out.size().
void Set(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); }

// Lays out a zero word, the frame count, one 8-byte table entry per frame (frame offset, palette
// offset), then the frames. The table is reserved as zeros first and each entry is patched once
// its frame's position is known. A frame without a palette keeps 0 as its palette offset.
std::vector<uint8_t> BuildFile(const std::vector<RawFrame>& frames) {
    std::vector<uint8_t> out;
    Put(out, 0);
    Put(out, uint32_t(frames.size()));
    out.resize(8 + 8 * frames.size(), 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const RawFrame& f = frames[i];
        // Must run before the header is appended, while out.size() is still where this frame
        // begins. With one frame that is 8 + 8 = 16, the frameAt used by later tests.
        Set(out, 8 + 8 * i, uint32_t(out.size()));
        for (uint32_t v : {f.sizeWord, f.hotWord, uint32_t(f.x1), uint32_t(f.y1), uint32_t(f.x2),
                           uint32_t(f.y2)})
            Put(out, v);
        out.insert(out.end(), f.rows.begin(), f.rows.end());
        if (!f.palette.empty()) {
            // The second word of the entry. As with the frame offset, it is taken before the block
            // it points to is appended.
            Set(out, 8 + 8 * i + 4, uint32_t(out.size()));
            out.insert(out.end(), f.palette.begin(), f.palette.end());
        }
    }
    return out;
}

// Drawn pixels of a frame, relative to its hot spot.
using PixelMap = std::map<std::pair<int32_t, int32_t>, uint8_t>;

// A frame using every row code: runs, literals, skips of 0 and n, early row ends, and the
// colours 0 and 255, which are drawn like any other.
RawFrame CodesFrame(PixelMap& drawn) {
    RawFrame f;
    f.sizeWord = (11u << 16) | 4u;
    f.hotWord = (3u << 16) | 2u;
    // The box follows from the two words above: 12 columns with the hot spot at column 3 run from
    // -3 to 11 - 3 = 8, and 5 rows with it at row 2 run from -2 to 4 - 2 = 2.
    f.x1 = -3;
    f.y1 = -2;
    f.x2 = 8;
    f.y2 = 2;
    // Code 0 ends a row and code 1 skips as many pixels as the next byte says. In other codes the
    // upper seven bits are a count: an even code repeats the next byte, an odd one copies that
    // many bytes. So 0x0A is a run of 5, 0x07 a literal of 3 and 0x19 a literal of 12.
    f.rows = {
        0x0A, 7, 0x07, 1, 2, 3, 0x02, 0, 0x02, 255, 0x00,  // run 5, literal 3, 0, 255: 11 wide
        0x01, 4, 0x08, 9, 0x00,                            // skip 4, run 4, end
        0x00,                                              // an empty row
        0x01, 0, 0x05, 200, 201, 0x01, 3, 0x04, 17, 0x00,  // skip 0, literal 2, skip 3, run 2
        0x19, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 0x00,  // literal 12: full width
    };
    // Records colours at consecutive columns from dx. Keys are (dx, dy) although the parameters
    // come row first.
    auto row = [&](int32_t dy, int32_t dx, std::vector<uint8_t> colours) {
        for (size_t i = 0; i < colours.size(); ++i) drawn[{dx + int32_t(i), dy}] = colours[i];
    };
    row(-2, -3, {7, 7, 7, 7, 7, 1, 2, 3, 0, 255});
    // Skipping 4 from the box's left edge at -3 starts the run at 1. The row after this one, dy 0,
    // gets no entry because its code is a bare end.
    row(-1, 1, {9, 9, 9, 9});
    row(1, -3, {200, 201});
    // From -3 the skip of 0 and the literal of 2 lead to -1, and the skip of 3 then leads to 2.
    row(1, 2, {17, 17});
    row(2, -3, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51});
    return f;
}

// The canvas that drawing `drawn` with its hot spot at (x, y) of buffer b should give.
void ExpectDrawn(Canvas& expected, const DrawBuffer& b, const PixelMap& drawn, int32_t x,
                 int32_t y) {
    // The clip rectangle is in canvas coordinates, while x and y are relative to the buffer's
    // corner, so the corner is added before each test.
    ClipRect clip = ClipOf(b);
    for (auto& [at, colour] : drawn) {
        // The sums are made in 64 bits so that a far-off position cannot wrap round into the clip
        // rectangle. They are narrowed only after Inside has accepted them.
        int64_t px = int64_t(x) + b.x1 + at.first, py = int64_t(y) + b.y1 + at.second;
        if (clip.Inside(px, py)) expected.at(int32_t(px), int32_t(py)) = colour;
    }
}

// Tells whether a box has no pixel in common with the clip rectangle. Edges are inclusive, hence
// the strict comparisons: with a clip left of 6, a box ending at column 5 is outside and one
// ending at 6 is not. Only the box counts, not whether its rows draw anything there.
bool BoxOutside(const DrawBuffer& b, int32_t x, int32_t y, int32_t bx1, int32_t by1, int32_t bx2,
                int32_t by2) {
    ClipRect clip = ClipOf(b);
    int64_t hx = int64_t(x) + b.x1, hy = int64_t(y) + b.y1;
    return hx + bx2 < clip.left || hx + bx1 > clip.right || hy + by2 < clip.top ||
           hy + by1 > clip.bottom;
}

// Every placement of the frame around and across each edge of two clip rectangles (one
// with a negative corner) draws exactly its visible pixels.
TEST(GfxShape, DecodesEveryRowCodeAtOffsetsAcrossEveryClipEdge) {
    PixelMap drawn;
    std::vector<uint8_t> file = BuildFile({CodesFrame(drawn)});
    const uint32_t size = uint32_t(file.size());
    ASSERT_EQ(GfxShapeCheck(file.data(), size), 0);
    // The second buffer starts at (-4, -3), so its origin is off the canvas. Positions still count
    // from that corner, while drawing has to stop at the canvas edge.
    const int32_t buffers[][4] = {{6, 4, 20, 12}, {-4, -3, 9, 6}};
    for (auto& r : buffers) {
        // The ranges begin and end with the box wholly outside both buffers. For the first, x =
        // -12 puts the right edge at -12 + 6 + 8 = 2, left of 6, and x = 30 puts the left edge at
        // 30 + 6 - 3 = 33, right of 20.
        for (int32_t y = -6; y <= 20; ++y)
            for (int32_t x = -12; x <= 30; ++x) {
                // The fill 66 is a colour the frame does not use, so each pixel drawn, colour 0
                // included, differs from the background.
                Canvas canvas(32, 18, 66);
                DrawBuffer b = canvas.Buffer(r[0], r[1], r[2], r[3]);
                Canvas expected(32, 18, 66);
                ExpectDrawn(expected, b, drawn, x, y);
                // The frame's own box, -3, -2 to 8, 2, decides the result code. A placement where
                // just an empty part of the box is visible still has to return 0.
                int32_t want = BoxOutside(b, x, y, -3, -2, 8, 2) ? kGfxOutside : 0;
                ASSERT_EQ(GfxShape(&b, file.data(), size, 0, x, y), want) << x << "," << y;
                ASSERT_EQ(canvas.pixels, expected.pixels)
                    << "buffer " << r[0] << "," << r[1] << " at " << x << "," << y;
            }
    }
}

TEST(GfxShape, FrameHeaderWords) {
    PixelMap drawn;
    RawFrame empty;
    // Only the size word is set, so the box keeps its empty default. The size query further down
    // must still answer with this word.
    empty.sizeWord = 0x00050006;
    std::vector<uint8_t> file = BuildFile({CodesFrame(drawn), empty});
    const uint32_t size = uint32_t(file.size());
    EXPECT_EQ(GfxShapeCount(file.data(), size), 2);
    EXPECT_EQ(GfxFrameSize(file.data(), size, 0), (11u << 16) | 4u);
    EXPECT_EQ(GfxFrameHotSpot(file.data(), size, 0), (3u << 16) | 2u);
    // Unlike the frame size, the box size holds full counts: 8 - (-3) + 1 = 12 and 2 - (-2) + 1 =
    // 5.
    EXPECT_EQ(GfxShapeBoxSize(file.data(), size, 0), (12u << 16) | 5u);
    // Each half is a 16-bit two's complement number: -3 is 0xFFFD and -2 is 0xFFFE.
    EXPECT_EQ(GfxShapeBoxOrigin(file.data(), size, 0), 0xFFFDFFFEu);
    EXPECT_EQ(GfxFrameSize(file.data(), size, 1), 0x00050006u);
    EXPECT_EQ(GfxFrameSize(file.data(), size, 2), 0u);  // no such frame
    EXPECT_EQ(GfxFrameSize(file.data(), size, -1), 0u);

    // An empty box answers -4 however good the target is.
    Canvas canvas(16, 16, 0);
    DrawBuffer b = canvas.Buffer(0, 0, 15, 15);
    uint8_t scratch[256];
    EXPECT_EQ(GfxShape(&b, file.data(), size, 1, 5, 5), kGfxEmptyBox);
    // Scales are fixed point with 16 fraction bits, so -65536 is -1, a left-right mirror.
    EXPECT_EQ(GfxShapeXform(&b, file.data(), size, 1, 5, 5, scratch, 256, 0, -65536, 65536, 0),
              kGfxEmptyBox);
}

// ---- Broken files ----

struct BrokenCase {
    // Names the case in failure messages and also steers the test: a name beginning with "palette"
    // marks a file that is refused by the check but still draws.
    std::string what;
    std::vector<uint8_t> file;
};

std::vector<BrokenCase> BrokenFiles() {
    PixelMap drawn;
    const RawFrame good = CodesFrame(drawn);
    const std::vector<uint8_t> base = BuildFile({good});
    // Copies the sound file and replaces one word, leaving the rest intact. Offset 4 is the frame
    // count, 8 the frame offset and 12 the palette offset.
    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> f = base;
        Set(f, at, v);
        return f;
    };
    // Keeps the good header, and so a box of 12 x 5, around other row bytes.
    auto withRows = [&](std::vector<uint8_t> rows) {
        RawFrame f = good;
        f.rows = std::move(rows);
        return BuildFile({f});
    };
    // 8 bytes of header plus one table entry. Inside the frame x2 is at +16 and y2 at +20, after
    // the size word, the hot spot word, x1 and y1.
    const uint32_t frameAt = 16;
    // Each row case breaks one limit: 0xFE is a run of 127 in a 12-wide box, a literal of 12 is
    // followed by one pixel more, and a skip of 13 passes the edge. A y2 of 40 asks for 43 rows
    // where five are stored. For the count near 2^32, 8 + 8 * 0xFFFFFFFF wraps to 0 in 32 bits, so
    // a bounds test must not be done in that width.
    std::vector<BrokenCase> cases = {
        {"shorter than its header", {0, 0, 0, 0, 1, 0}},
        {"frame table past the end", patched(4, 1000)},
        {"frame count near 2^32", patched(4, 0xFFFFFFFF)},
        {"frame offset past the end", patched(8, uint32_t(base.size()))},
        {"frame header cut by the end", patched(8, uint32_t(base.size()) - 10)},
        {"box coordinates absurd", patched(frameAt + 16, 0x7FFFFFFF)},
        {"box taller than its rows", patched(frameAt + 20, 40)},
        {"row runs past the box", withRows({0xFE, 1, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {"literal past the box", withRows({0x19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x03, 1, 0,
                                           0, 0, 0, 0})},
        {"skip past the box", withRows({0x01, 13, 0x02, 1, 0, 0, 0, 0, 0})},
        {"rows without their ends", withRows({0x02, 1, 0x02, 1})},
        {"literal bytes past the end", withRows({0x0B, 1, 2})},
        {"skip count past the end", withRows({0x01})},
        {"run colour past the end", withRows({0x00, 0x00, 0x00, 0x00, 0x04})},
        {"palette block past the end", patched(12, uint32_t(base.size()) - 2)},
        {"palette entries past the end",
         [&] {
             // The block's first word promises 200 entries, but only one entry of four bytes
             // follows.
             RawFrame f = good;
             f.palette = {200, 0, 0, 0, 1, 2, 3, 4};
             return BuildFile({f});
         }()},
    };
    // Each proper prefix of the file must fail, down to the loss of a single byte. That holds
    // because the file has no palette, so its last byte is the end code of the frame's last row.
    for (size_t n = 0; n < base.size(); ++n)
        cases.push_back({"cut to " + std::to_string(n) + " bytes",
                         std::vector<uint8_t>(base.begin(), base.begin() + n)});
    return cases;
}

TEST(GfxShape, BrokenFilesAreRefusedAndNothingIsDrawn) {
    for (BrokenCase& c : BrokenFiles()) {
        SCOPED_TRACE(c.what);
        // An exact-size copy, so that any read past the end is caught.
        std::vector<uint8_t> file(c.file);
        // Passes null with size 0 for the empty file, since data() of an empty vector is not
        // certain to be null.
        const uint8_t* data = file.empty() ? nullptr : file.data();
        const uint32_t size = uint32_t(file.size());
        // 99 is no frame index here, so finding 0 afterwards proves that the check wrote the
        // number of the bad frame.
        int32_t bad = 99;
        EXPECT_EQ(GfxShapeCheck(data, size, &bad), kGfxBadData);
        // If even the frame count cannot be read there is no frame to blame, so `bad` is looked at
        // only when the count is available.
        if (GfxShapeCount(data, size) >= 0) {
            EXPECT_EQ(bad, 0);
        }
        Canvas canvas(40, 30, 5);
        DrawBuffer b = canvas.Buffer(0, 0, 39, 29);
        // 640 bytes are well above the 12 x 5 = 60 the sound box needs, so a refusal of the row
        // cases cannot come from the scratch size.
        uint8_t scratch[640];
        int32_t r = GfxShape(&b, data, size, 0, 10, 10);
        // A palette block is not read by drawing: such a frame still draws.
        if (c.what.rfind("palette", 0) == 0) {
            EXPECT_EQ(r, 0);
            continue;
        }
        EXPECT_EQ(r, kGfxBadData);
        EXPECT_EQ(GfxShapeXform(&b, data, size, 0, 10, 10, scratch, sizeof scratch, 0, -65536,
                                65536, 0),
                  kGfxBadData);
        // Refusal must come before the first pixel is written: a file whose damage lies in a late
        // row may not leave its earlier rows on the canvas.
        for (uint8_t v : canvas.pixels) ASSERT_EQ(v, 5);
    }
}

// One frame is stored, so index 1 is the first past the table. The null pointer comes with a size
// of 100 to show that the size alone does not make data readable.
TEST(GfxShape, FrameIndexOutsideTheTableIsRefused) {
    PixelMap drawn;
    std::vector<uint8_t> file = BuildFile({CodesFrame(drawn)});
    Canvas canvas(40, 30, 5);
    DrawBuffer b = canvas.Buffer(0, 0, 39, 29);
    EXPECT_EQ(GfxShape(&b, file.data(), uint32_t(file.size()), 1, 10, 10), kGfxBadData);
    EXPECT_EQ(GfxShape(&b, file.data(), uint32_t(file.size()), -1, 10, 10), kGfxBadData);
    EXPECT_EQ(GfxShape(&b, nullptr, 100, 0, 10, 10), kGfxBadData);
}

// Whatever the bytes, drawing stays inside the data and inside the clip rectangle.
TEST(GfxShape, CorruptedBytesNeverReachOutsideTheClipRectangle) {
    TestRandom rnd(11);
    std::vector<ShapeFrameSource> sources;
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.emplace_back(size_t(12 * 9));
        // About a quarter of the pixels are 0, the transparent colour, so the encoded rows contain
        // skips as well as runs and literals.
        for (uint8_t& p : pictures.back()) p = uint8_t(rnd.In(0, 3) == 0 ? 0 : rnd.In(1, 4));
    }
    for (auto& p : pictures) {
        ShapeFrameSource s;
        // The source holds a pointer into `pictures`, which must stay alive and unchanged until
        // EncodeShapeFile has run.
        s.pixels = p.data();
        s.width = 12;
        s.height = 9;
        s.hotX = 6;
        s.hotY = 4;
        s.transparent = 0;
        sources.push_back(s);
    }
    std::vector<uint8_t> base;
    ASSERT_TRUE(EncodeShapeFile(sources, base));
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> file = base;
        // One to four bytes are overwritten anywhere in the file, header and table included. Every
        // third round also cuts the file to a random length, which may be 0.
        for (int m = rnd.In(1, 4); m > 0; --m) file[size_t(rnd.In(0, int32_t(file.size()) - 1))] = uint8_t(rnd.Next());
        if (round % 3 == 0) file.resize(size_t(rnd.In(0, int32_t(file.size()))));
        const uint8_t* data = file.empty() ? nullptr : file.data();
        const uint32_t size = uint32_t(file.size());
        // Random damage can leave a valid file, for example when only a colour changes. The
        // check's verdict is kept so that drawing can be held to it below.
        const bool sound = GfxShapeCheck(data, size) == 0;
        Canvas canvas(48, 40, 250);
        // Leaves a margin of 8 pixels on all four sides, where a write outside the clip rectangle
        // would show.
        DrawBuffer b = canvas.Buffer(8, 8, 39, 31);
        for (int32_t frame = 0; frame < 4; ++frame) {
            int32_t r = GfxShape(&b, data, size, frame, rnd.In(-10, 40), rnd.In(-10, 30));
            ASSERT_TRUE(r == 0 || r == kGfxOutside || r == kGfxEmptyBox || r == kGfxBadData) << r;
            // The check and the decoder must agree: what the one accepts the other may not refuse.
            // The frame number is compared with the count because damage to the count word can
            // leave fewer than four frames.
            if (sound && frame < GfxShapeCount(data, size)) {
                ASSERT_NE(r, kGfxBadData) << "frame " << frame << " refused from a sound file";
            }
        }
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 48; ++x) {
                if (x < 8 || x > 39 || y < 8 || y > 31) {
                    ASSERT_EQ(canvas.at(x, y), 250) << x << "," << y;
                }
            }
    }
}

// ---- Encoder round trips ----

struct Picture {
    // `transparent` is a colour from 0 to 255, or -1 when all pixels are drawn.
    int32_t width, height, hotX, hotY, transparent;
    std::vector<uint8_t> pixels;
    // Pixels are stored row by row without padding. The caller keeps x and y inside the picture.
    uint8_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
};

// Pictures with transparent patches, long runs and noise, colours 0 and 255 included.
Picture RandomPicture(TestRandom& rnd, int32_t maxSide) {
    Picture p;
    p.width = rnd.In(1, maxSide);
    p.height = rnd.In(1, maxSide);
    // The hot spot may lie up to three pixels beyond the last column, which puts the whole picture
    // on one side of it.
    p.hotX = rnd.In(0, p.width + 3);
    p.hotY = rnd.In(0, p.height + 3);
    p.transparent = rnd.In(0, 5) == 0 ? -1 : rnd.In(0, 255);
    p.pixels.resize(size_t(p.width) * p.height);
    // A small palette makes equal neighbours common. The last entry is the transparent colour, so
    // transparent patches occur, with colour 1 in its place when there is none.
    const uint8_t palette[] = {0, 255, uint8_t(rnd.Next()), uint8_t(rnd.Next()),
                               uint8_t(p.transparent >= 0 ? p.transparent : 1)};
    // Fills in stretches that ignore row ends, so one can cross several rows. About a quarter may
    // reach 300 pixels, more than a single run code can hold. The inner loop advances i, and n is
    // at least 1, so the outer loop ends.
    for (size_t i = 0; i < p.pixels.size();) {
        size_t n = size_t(rnd.In(1, rnd.In(0, 3) == 0 ? 300 : 4));
        bool noise = rnd.In(0, 2) == 0;
        uint8_t colour = palette[rnd.In(0, 4)];
        for (; n > 0 && i < p.pixels.size(); --n, ++i)
            p.pixels[i] = noise ? palette[rnd.In(0, 4)] : colour;
    }
    return p;
}

// Points at the picture's pixels without copying them, so the picture must outlive the source.
// Pitch and palette keep their defaults.
ShapeFrameSource SourceOf(const Picture& p) {
    ShapeFrameSource s;
    s.pixels = p.pixels.data();
    s.width = p.width;
    s.height = p.height;
    s.hotX = p.hotX;
    s.hotY = p.hotY;
    s.transparent = p.transparent;
    return s;
}

// Derives the expected pixels from the picture alone, without the encoder or reader, so an error
// shared by those two would still show.
PixelMap DrawnPixels(const Picture& p) {
    PixelMap m;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            if (p.transparent < 0 || p.at(x, y) != p.transparent)
                m[{x - p.hotX, y - p.hotY}] = p.at(x, y);
    return m;
}

TEST(ShapeWriter, RandomFramesDecodeToTheSamePixels) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        TestRandom rnd(seed);
        std::vector<Picture> pictures;
        // The first picture may have sides of up to 700, for rows that need several codes for one
        // run or skip. The others stay small to keep the test quick.
        for (int i = 0; i < 12; ++i) pictures.push_back(RandomPicture(rnd, i == 0 ? 700 : 40));
        std::vector<ShapeFrameSource> sources;
        for (const Picture& p : pictures) sources.push_back(SourceOf(p));
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(EncodeShapeFile(sources, file, &error)) << error;
        const uint32_t size = uint32_t(file.size());
        ASSERT_EQ(GfxShapeCheck(file.data(), size), 0);
        ASSERT_EQ(GfxShapeCount(file.data(), size), 12);

        for (int32_t f = 0; f < 12; ++f) {
            const Picture& p = pictures[size_t(f)];
            SCOPED_TRACE(testing::Message() << "seed " << seed << " frame " << f << " " << p.width
                                            << "x" << p.height << " transparent " << p.transparent);
            // The size is that of the whole picture, even where transparent edges make the stored
            // box smaller.
            EXPECT_EQ(GfxFrameSize(file.data(), size, f),
                      uint32_t(p.width - 1) << 16 | uint32_t(p.height - 1));
            EXPECT_EQ(GfxFrameHotSpot(file.data(), size, f),
                      uint32_t(p.hotX) << 16 | uint32_t(p.hotY));
            const PixelMap drawn = DrawnPixels(p);

            // Over a picture of the transparent colour the frame gives back the picture.
            if (p.transparent >= 0) {
                Canvas canvas(p.width, p.height, uint8_t(p.transparent));
                DrawBuffer b = canvas.Buffer(0, 0, p.width - 1, p.height - 1);
                // Placing the hot spot at (hotX, hotY) brings the picture's top left corner to the
                // buffer's corner.
                int32_t r = GfxShape(&b, file.data(), size, f, p.hotX, p.hotY);
                // A picture that is transparent throughout has nothing to store, so its box is
                // empty and drawing reports that.
                ASSERT_EQ(r, drawn.empty() ? kGfxEmptyBox : 0);
                ASSERT_EQ(canvas.pixels, p.pixels);
            }
            // Placed across the clip edges it draws the visible drawn pixels, nothing else.
            if (drawn.empty()) continue;
            for (int i = 0; i < 30; ++i) {
                Canvas canvas(64, 48, 3);
                DrawBuffer b = canvas.Buffer(9, 7, 50, 40);
                int32_t x = rnd.In(-p.width - 10, 60), y = rnd.In(-p.height - 10, 50);
                Canvas expected(64, 48, 3);
                ExpectDrawn(expected, b, drawn, x, y);
                int32_t r = GfxShape(&b, file.data(), size, f, x, y);
                // Which of the two results applies depends on the box the encoder chose, so it is
                // left open here; the pixels decide.
                ASSERT_TRUE(r == 0 || r == kGfxOutside);
                ASSERT_EQ(canvas.pixels, expected.pixels) << "at " << x << "," << y;
            }
        }
    }
}

TEST(ShapeWriter, UsesRunsAndSkipsAndWritesThePaletteBlock) {
    // One row: 300 of colour 4, 600 transparent, 2 literal pixels, then transparent.
    Picture p{1000, 1, 0, 0, 9, std::vector<uint8_t>(1000, 9)};
    // 300 pixels need three runs, 127 + 127 + 46, giving the codes 0xFE, 0xFE and 0x5C. The 600
    // skipped pixels become 255 + 255 + 90.
    std::fill(p.pixels.begin(), p.pixels.begin() + 300, 4);
    p.pixels[900] = 1;
    p.pixels[901] = 2;
    ShapeFrameSource s = SourceOf(p);
    s.palette = {{4, 10, 20, 30}, {9, 40, 50, 60}};
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodeShapeFile({s}, file));
    const std::vector<uint8_t> rows = {0xFE, 4, 0xFE, 4, 0x5C, 4, 0x01, 255, 0x01, 255,
                                       0x01, 90, 0x05, 1,   2,   0x00};
    const size_t frameAt = 16;
    // Reads x1, y1, x2 and y2, which follow the size and hot spot words. The right edge is 901,
    // the last drawn pixel: the 98 transparent pixels after it belong to neither the box nor the
    // row codes.
    uint32_t box[4];
    std::memcpy(box, &file[frameAt + 8], 16);
    EXPECT_EQ(box[0], 0u);
    EXPECT_EQ(box[2], 901u);
    ASSERT_GE(file.size(), frameAt + 24 + rows.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + frameAt + 24, file.begin() + frameAt + 24 + rows.size()),
              rows);
    uint32_t paletteAt;
    std::memcpy(&paletteAt, &file[12], 4);
    // The palette follows the rows without padding: 16 + 24 + 16 = 56. It is an entry count and
    // then four bytes per entry, the colour index first.
    ASSERT_EQ(paletteAt, frameAt + 24 + rows.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + paletteAt, file.end()),
              (std::vector<uint8_t>{2, 0, 0, 0, 4, 10, 20, 30, 9, 40, 50, 60}));
    EXPECT_EQ(GfxShapeCheck(file.data(), uint32_t(file.size())), 0);
}

TEST(ShapeWriter, RefusesFramesItCannotStore) {
    std::vector<uint8_t> pixels(16, 1);
    // Returns a fresh 4 x 4 source each time, so each case differs from it in a single field.
    auto source = [&] {
        ShapeFrameSource s;
        s.pixels = pixels.data();
        s.width = 4;
        s.height = 4;
        return s;
    };
    std::vector<std::pair<const char*, ShapeFrameSource>> cases;
    cases.push_back({"no pixels", source()});
    cases.back().second.pixels = nullptr;
    cases.push_back({"no width", source()});
    cases.back().second.width = 0;
    cases.push_back({"pitch below width", source()});
    cases.back().second.pitch = 3;
    cases.push_back({"hot spot beyond 16 bits", source()});
    // One more than the 65535 that fits in half of the hot spot word.
    cases.back().second.hotX = 65536;
    cases.push_back({"negative hot spot", source()});
    cases.back().second.hotY = -1;
    cases.push_back({"transparent colour", source()});
    cases.back().second.transparent = 256;
    for (auto& [what, s] : cases) {
        // Starts with bytes in it, so an empty vector afterwards proves that a failed encode
        // clears old output.
        std::vector<uint8_t> out{1, 2, 3};
        std::string error;
        EXPECT_FALSE(EncodeShapeFile({s}, out, &error)) << what;
        EXPECT_TRUE(out.empty()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

// ---- Mirroring ----

TEST(GfxShapeXform, MirrorsAboutTheHotSpotAcrossEveryClipEdge) {
    TestRandom rnd(21);
    std::vector<uint8_t> scratch(640 * 480);
    struct Mirror {
        // Fixed-point scales in which 65536 is 1. The three pairs below mirror left-right,
        // top-bottom and both ways.
        int32_t scaleX, scaleY;
    };
    const Mirror mirrors[] = {{-65536, 65536}, {65536, -65536}, {-65536, -65536}};
    for (int i = 0; i < 40; ++i) {
        Picture p = RandomPicture(rnd, 30);
        std::vector<uint8_t> file;
        ASSERT_TRUE(EncodeShapeFile({SourceOf(p)}, file));
        const uint32_t size = uint32_t(file.size());
        const PixelMap drawn = DrawnPixels(p);
        if (drawn.empty()) continue;
        for (const Mirror& m : mirrors) {
            const int32_t sx = m.scaleX < 0 ? -1 : 1, sy = m.scaleY < 0 ? -1 : 1;
            // A pixel d columns right of the hot spot lands d columns left of it; colour
            // 255 is transparent in the scratch image and is not drawn.
            PixelMap mirrored;
            for (auto& [at, colour] : drawn)
                if (colour != 255) mirrored[{sx * at.first, sy * at.second}] = colour;
            for (int j = 0; j < 12; ++j) {
                Canvas canvas(64, 48, 3);
                DrawBuffer b = canvas.Buffer(-2, 6, 50, 40);
                int32_t x = rnd.In(-35, 85), y = rnd.In(-35, 75);
                Canvas expected(64, 48, 3);
                ExpectDrawn(expected, b, mirrored, x, y);
                // 0 is expected for all placements, also where nothing is visible; GfxShape would
                // answer kGfxOutside there.
                ASSERT_EQ(GfxShapeXform(&b, file.data(), size, 0, x, y, scratch.data(),
                                        uint32_t(scratch.size()), 0, m.scaleX, m.scaleY, 0),
                          0);
                ASSERT_EQ(canvas.pixels, expected.pixels)
                    << "picture " << i << " scale " << sx << "," << sy << " at " << x << "," << y;
            }
        }
    }
}

TEST(GfxShapeXform, MirroredFrameCoversTheColumnsLeftOfItsHotSpot) {
    PixelMap drawn;
    std::vector<uint8_t> file = BuildFile({CodesFrame(drawn)});  // box x -3 .. 8
    const uint32_t size = uint32_t(file.size());
    Canvas canvas(40, 10, 0);
    DrawBuffer b = canvas.Buffer(0, 0, 39, 9);
    // Exactly one byte per pixel of the 12 x 5 box. The calls with 59 further down show that one
    // byte less is refused.
    uint8_t scratch[60];
    ASSERT_EQ(GfxShapeXform(&b, file.data(), size, 0, 20, 4, scratch, 60, 0, -65536, 65536, 0), 0);
    // Start beyond both ends, so the first pixel found sets both limits. The box -3 .. 8 turns
    // into -8 .. 3 when mirrored, which gives columns 12 to 23 round the hot spot at 20.
    int32_t lo = 99, hi = -1;
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 40; ++x)
            if (canvas.at(x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
    EXPECT_EQ(lo, 20 - 8);
    EXPECT_EQ(hi, 20 + 3);
    EXPECT_EQ(canvas.at(23, 2), 7);   // the first row's first pixel, 3 left of the hot spot
    EXPECT_EQ(canvas.at(12, 6), 51);  // the last row's last pixel, 8 right of it

    // The identity draws like GfxShape, including colour 255.
    Canvas plain(40, 10, 0), viaXform(40, 10, 0);
    DrawBuffer pb = plain.Buffer(0, 0, 39, 9), xb = viaXform.Buffer(0, 0, 39, 9);
    ASSERT_EQ(GfxShape(&pb, file.data(), size, 0, 20, 4), 0);
    // With both scales at 1 and no angle, the scratch area may be null.
    ASSERT_EQ(GfxShapeXform(&xb, file.data(), size, 0, 20, 4, nullptr, 0, 0, 65536, 65536, 0), 0);
    EXPECT_EQ(plain.pixels, viaXform.pixels);

    // A scratch area smaller than the box, and transformations that are not mirrors.
    Canvas untouched(40, 10, 0);
    EXPECT_EQ(GfxShapeXform(&b, file.data(), size, 0, 20, 4, scratch, 59, 0, -65536, 65536, 0),
              kGfxBadArgument);
    EXPECT_EQ(GfxShapeXform(&b, file.data(), size, 0, 20, 4, nullptr, 0, 0, -65536, 65536, 0),
              kGfxBadArgument);
    // The last argument is 1 in this call alone; an eighth turn with 0 there is accepted by the
    // scaling test below.
    EXPECT_EQ(GfxShapeXform(&b, file.data(), size, 0, 20, 4, scratch, 60, 450, 65536, 65536, 1),
              kGfxUnsupported);
}

// ---- Turning and scaling ----

// Where a pixel d = (dx, dy) from the hot spot lands after a whole number of quarter turns.
std::pair<int32_t, int32_t> Turned(int quarters, std::pair<int32_t, int32_t> d) {
    // One step maps (dx, dy) to (-dy, dx), clockwise on screen because y grows downwards: (3, 1)
    // goes to (-1, 3). Four steps give the start again.
    for (int i = 0; i < quarters; ++i) d = {-d.second, d.first};
    return d;
}

TEST(GfxShapeXform, QuarterTurnsMoveEveryPixelRoundTheHotSpot) {
    TestRandom rnd(33);
    std::vector<uint8_t> scratch(640 * 480);
    for (int i = 0; i < 30; ++i) {
        Picture p = RandomPicture(rnd, 24);
        std::vector<uint8_t> file;
        ASSERT_TRUE(EncodeShapeFile({SourceOf(p)}, file));
        const uint32_t size = uint32_t(file.size());
        const PixelMap drawn = DrawnPixels(p);
        if (drawn.empty()) continue;
        // Taken from the file, not from the picture, because the encoder trims transparent edges
        // and the trimmed box decides whether the result is flat.
        const uint32_t box = GfxShapeBoxSize(file.data(), size, 0);
        // A full turn is the identity; its scan conversion draws what the frame holds. A box
        // that comes out one row high has no height and draws nothing.
        for (int quarters : {1, 2, 3, 4}) {
            // The high half is the width and the low half the height. An odd number of quarter
            // turns swaps them, so the old width is then the height that matters.
            const bool flat = (quarters % 2 ? box >> 16 : box & 0xFFFF) <= 1;
            PixelMap turned;
            if (!flat)
                for (auto& [at, colour] : drawn)
                    if (colour != 255) turned[Turned(quarters, at)] = colour;
            for (int j = 0; j < 6; ++j) {
                Canvas canvas(64, 48, 3), expected(64, 48, 3);
                DrawBuffer b = canvas.Buffer(-2, 6, 50, 40);
                const int32_t x = rnd.In(-30, 80), y = rnd.In(-30, 70);
                ExpectDrawn(expected, b, turned, x, y);
                // Angles are in tenths of a degree: 900 is a quarter turn and 3600 the full one.
                ASSERT_EQ(GfxShapeXform(&b, file.data(), size, 0, x, y, scratch.data(),
                                        uint32_t(scratch.size()), 900 * quarters, 65536, 65536, 0),
                          0);
                ASSERT_EQ(canvas.pixels, expected.pixels)
                    << "picture " << i << " turned " << quarters << " quarters at " << x << "," << y;
            }
        }
    }
}

TEST(GfxShapeXform, ScalingAndTurningStayInsideTheTurnedBox) {
    // A solid 8 x 4 block, hot spot at its top left corner.
    Picture p{8, 4, 0, 0, -1, std::vector<uint8_t>(32, 9)};
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodeShapeFile({SourceOf(p)}, file));
    const uint32_t size = uint32_t(file.size());
    std::vector<uint8_t> scratch(64);
    struct Case {
        int32_t angle, scaleX, scaleY;
        int32_t x1, y1, x2, y2;  // the covered box, from the hot spot
        int32_t count;           // pixels drawn
    };
    // In the half-width case the right corner 7 comes to 3.5 and the box ends at 3. The quarter
    // turn takes the far corner (7, 3) to (-3, 7). At an eighth, (7, 0) goes to about (4.9, 4.9),
    // (0, 3) to (-2.1, 2.1) and (7, 3) to (2.8, 7.1), which gives -2 .. 5 by 0 .. 7. A count of -1
    // means that it is not compared.
    const Case cases[] = {
        {0, 131072, 131072, 0, 0, 14, 6, 15 * 7},  // twice the size: corners at 2 x (7, 3)
        {0, 32768, 65536, 0, 0, 3, 3, 4 * 4},      // half as wide
        {0, 65536, 196608, 0, 0, 7, 9, 8 * 10},    // three times as high
        {900, 65536, 65536, -3, 0, 0, 7, 4 * 8},   // a quarter turn: the block stands up
        {450, 65536, 65536, -2, 0, 5, 7, -1},      // an eighth: a diamond inside that box
    };
    for (const Case& k : cases) {
        Canvas canvas(64, 48, 0);
        DrawBuffer b = canvas.Buffer(0, 0, 63, 47);
        ASSERT_EQ(GfxShapeXform(&b, file.data(), size, 0, 30, 20, scratch.data(), 64, k.angle, k.scaleX,
                                k.scaleY, 0),
                  0);
        // If nothing is drawn these values stay as they are and the comparison of the boxes fails.
        int32_t x1 = 99, y1 = 99, x2 = -99, y2 = -99, count = 0;
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                if (canvas.at(x, y)) {
                    // Scaling may repeat or drop pixels but not blend them, so 9 is the only
                    // colour that can appear.
                    EXPECT_EQ(canvas.at(x, y), 9);
                    x1 = std::min(x1, x - 30), y1 = std::min(y1, y - 20);
                    x2 = std::max(x2, x - 30), y2 = std::max(y2, y - 20);
                    ++count;
                }
        EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({k.x1, k.y1, k.x2, k.y2}))
            << "angle " << k.angle << " scale " << k.scaleX << "," << k.scaleY;
        if (k.count >= 0) {
            EXPECT_EQ(count, k.count) << "angle " << k.angle;
        }
    }
}

}  // namespace
