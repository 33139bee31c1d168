// Pixels, lines, fills, rectangle copies, glyphs and the sine table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "DrawTestSupport.h"
#include "drawlib/Gfx.h"

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

// ---- Pixels and the common start ----

TEST(GfxCommonStart, EmptyBitmapAndEmptyClip) {
    Canvas canvas(16, 8, 0);
    Bitmap none{nullptr, 15, 7, 0, 0};
    // maxX is the last column's index, so -1 means no columns even though the pixel pointer is
    // valid.
    Bitmap zeroWide{canvas.pixels.data(), -1, 7, 0, 0};
    DrawBuffer noPixels{&none, 0, 0, 15, 7};
    DrawBuffer empty{&zeroWide, 0, 0, 15, 7};
    // The right edge 4 lies left of the left edge 5, so the clip holds no column.
    DrawBuffer inverted = canvas.Buffer(5, 0, 4, 7);
    DrawBuffer offBitmap = canvas.Buffer(16, 0, 30, 7);  // clip starts right of maxX
    uint8_t scratch[64];
    for (DrawBuffer* b : {&noPixels, &empty, &inverted, &offBitmap}) {
        // The first two buffers have no bitmap to draw on; the other two have one, but their clip
        // holds no pixel of it. The two conditions have separate result codes.
        int32_t want = (b == &noPixels || b == &empty) ? kGfxEmptyBitmap : kGfxEmptyClip;
        EXPECT_EQ(GfxPutPixel(b, 0, 0, 1), want);
        EXPECT_EQ(GfxGetPixel(b, 0, 0), want);
        EXPECT_EQ(GfxLine(b, 0, 0, 3, 3, kGfxLineColour, 1), want);
        EXPECT_EQ(GfxFill(b, 1), want);
        // The shape and font pointers are null here, yet the expected result is still the empty
        // one: the buffer's state has to be answered before the other arguments are judged.
        EXPECT_EQ(GfxShape(b, nullptr, 0, 0, 0, 0), want);
        EXPECT_EQ(GfxShapeXform(b, nullptr, 0, 0, 0, 0, scratch, 64, 0, -65536, 65536, 0), want);
        EXPECT_EQ(GfxChar(b, 0, 0, nullptr, 0, 'A', nullptr), want);
        DrawBuffer good = canvas.Buffer(0, 0, 15, 7);
        // The copy gives the same code whether the empty buffer is the source or the target.
        EXPECT_EQ(GfxCopyRect(b, 0, 0, &good, 0, 0, -1), want);
        EXPECT_EQ(GfxCopyRect(&good, 0, 0, b, 0, 0, -1), want);
    }
    EXPECT_EQ(GfxFill(nullptr, 1), kGfxEmptyBitmap);
    // Most of these buffers share the canvas's pixels, so a stray write by one of the refused
    // calls would show here.
    for (uint8_t v : canvas.pixels) ASSERT_EQ(v, 0);
}

TEST(GfxPixel, CoordinatesAreRelativeToTheCornerEvenWhenItIsNegative) {
    Canvas canvas(20, 10, 7);
    DrawBuffer b = canvas.Buffer(-3, 2, 12, 8);
    // Coordinate 0 names bitmap column -3: columns left of 3 are clipped away.
    EXPECT_EQ(GfxPutPixel(&b, 2, 0, 9), kGfxOutside);
    // x 3 - 3 = column 0 and y 0 + 2 = row 2. A successful put answers the pixel's previous value,
    // here the canvas fill 7.
    EXPECT_EQ(GfxPutPixel(&b, 3, 0, 9), 7);
    EXPECT_EQ(canvas.at(0, 2), 9);
    EXPECT_EQ(GfxGetPixel(&b, 3, 0), 9);
    EXPECT_EQ(GfxPutPixel(&b, 15, 6, 4), 7);  // bitmap (12, 8), the clip's last pixel
    EXPECT_EQ(canvas.at(12, 8), 4);
    // Each of the next three misses by one: column 16 - 3 = 13 is past 12, row 7 + 2 = 9 is past
    // 8, and row -1 + 2 = 1 is above 2.
    EXPECT_EQ(GfxPutPixel(&b, 16, 6, 4), kGfxOutside);
    EXPECT_EQ(GfxPutPixel(&b, 15, 7, 4), kGfxOutside);
    EXPECT_EQ(GfxPutPixel(&b, 5, -1, 4), kGfxOutside);
    EXPECT_EQ(GfxGetPixel(&b, 2147483647, 0), kGfxOutside);
    int changed = 0;
    for (uint8_t v : canvas.pixels) changed += v != 7;
    // Just the two accepted puts may have changed the canvas; the refused ones leave no trace.
    EXPECT_EQ(changed, 2);
}

// ---- Lines ----

// The whole unclipped line, stepped one pixel at a time from the first endpoint: the minor
// coordinate advances whenever the running fraction, starting at one half, carries.
Points ReferenceLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    Points out;
    // 64-bit throughout, so that differences of 32-bit endpoints cannot overflow.
    int64_t dx = x2 - x1, dy = y2 - y1;
    int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    bool xMajor = adx >= ady;
    int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    // A line of one point has no direction, and the slope below would divide by zero.
    if (major == 0) return {{int32_t(x1), int32_t(y1)}};
    // The slope is the minor step per major step as a 32-bit fraction. Equal extents would need
    // exactly 2^32, one more than fits, so the largest fraction stands in; starting from one half
    // it still carries on each step of any line shorter than 2^31.
    uint64_t slope = major == minor ? 0xFFFFFFFFull : (uint64_t(minor) << 32) / uint64_t(major);
    if (minor == 0) slope = 0;
    uint64_t frac = 1ull << 31;
    int64_t offset = 0;
    int64_t sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    for (int64_t k = 0; k <= major; ++k) {
        if (xMajor)
            out.push_back({int32_t(x1 + sx * k), int32_t(y1 + sy * offset)});
        else
            out.push_back({int32_t(x1 + sx * offset), int32_t(y1 + sy * k)});
        // For (0,0)-(2,1) the slope is one half: the first sum reaches a whole, so the second dot
        // is (1,1); the next sum is only one half, so the third is (2,1). The high half is the
        // carry, and the mask keeps the remainder.
        frac += slope;
        offset += int64_t(frac >> 32);
        frac &= 0xFFFFFFFFull;
    }
    return out;
}

void RecordDot(int32_t x, int32_t y, void* context) {
    // The context must be a Points list. Dots are appended as they arrive, so the comparison
    // covers their order as well as their positions.
    static_cast<Points*>(context)->push_back({x, y});
}

// The reference line cut by the clip rectangle, in buffer coordinates, and the result the
// line should give.
std::pair<Points, int32_t> ExpectedLine(const DrawBuffer& b, int32_t x1, int32_t y1, int32_t x2,
                                        int32_t y2) {
    // The clip is in bitmap coordinates, so the buffer's corner is added before the test and taken
    // off again for the stored points. The sums are widened first, as a far endpoint plus the
    // corner may not fit 32 bits.
    ClipRect clip = ClipOf(b);
    Points inside;
    for (auto [x, y] : ReferenceLine(int64_t(x1) + b.x1, int64_t(y1) + b.y1, int64_t(x2) + b.x1,
                                     int64_t(y2) + b.y1))
        if (clip.Inside(x, y)) inside.push_back({x - b.x1, y - b.y1});
    // A rectangle has no dents: with both endpoints inside, the whole line is inside. Otherwise
    // the line is clipped if any dot remains, and nothing if none does.
    int32_t result = kGfxLineWhole;
    if (inside.empty())
        result = kGfxLineNothing;
    else if (!clip.Inside(int64_t(x1) + b.x1, int64_t(y1) + b.y1) ||
             !clip.Inside(int64_t(x2) + b.x1, int64_t(y2) + b.y1))
        result = kGfxLineClipped;
    return {inside, result};
}

TEST(GfxLine, StepsAreCountedFromTheFirstEndpoint) {
    Canvas canvas(8, 8, 0);
    DrawBuffer b = canvas.Buffer(0, 0, 7, 7);
    Points dots;
    EXPECT_EQ(GfxLine(&b, 0, 0, 2, 1, kGfxLineRoutine, {RecordDot, &dots}), kGfxLineWhole);
    EXPECT_EQ(dots, (Points{{0, 0}, {1, 1}, {2, 1}}));
    dots.clear();
    // The same line drawn backwards passes through (1,0) instead of (1,1), because the halfway
    // case steps the minor coordinate away from whichever end comes first. Swapping endpoints
    // inside the line code would break this.
    EXPECT_EQ(GfxLine(&b, 2, 1, 0, 0, kGfxLineRoutine, {RecordDot, &dots}), kGfxLineWhole);
    EXPECT_EQ(dots, (Points{{2, 1}, {1, 0}, {0, 0}}));
}

// Random lines through and around a clip rectangle inside a wider bitmap: the dots (in
// order), the written pixels and the result all match the reference.
TEST(GfxLine, ClippedLineDrawsExactlyTheUnclippedPixelsInside) {
    struct Case {
        int32_t x1, y1, x2, y2;
    };
    // A clip well inside the bitmap, one whose corner is negative, the whole bitmap, and a clip a
    // single column wide.
    const Case buffers[] = {{10, 5, 70, 50}, {-7, -4, 40, 30}, {0, 0, 95, 59}, {30, 20, 30, 45}};
    // The fixed seed makes a failing case come back on every run.
    TestRandom rnd(7);
    for (const Case& bc : buffers) {
        for (int i = 0; i < 1500; ++i) {
            Canvas canvas(96, 60, 0);
            DrawBuffer b = canvas.Buffer(bc.x1, bc.y1, bc.x2, bc.y2);
            int32_t x1 = rnd.In(-60, 140), y1 = rnd.In(-60, 120);
            int32_t x2 = rnd.In(-60, 140), y2 = rnd.In(-60, 120);
            if (i % 5 == 0) y2 = y1;  // straight lines in both directions too
            if (i % 7 == 0) x2 = x1;
            // The later adjustments override the earlier ones. When i is a multiple of 35, both
            // straight-line rules apply and the line shrinks to a single point, which covers that
            // case too.
            if (i % 11 == 0) y2 = y1 + (x2 - x1);  // equal extents
            auto [want, wantResult] = ExpectedLine(b, x1, y1, x2, y2);
            SCOPED_TRACE(testing::Message() << "buffer " << bc.x1 << "," << bc.y1 << " line (" << x1
                                            << "," << y1 << ")-(" << x2 << "," << y2 << ")");

            Points dots;
            // The routine mode only records here and leaves the canvas blank, so the colour pass
            // below starts from clean pixels.
            ASSERT_EQ(GfxLine(&b, x1, y1, x2, y2, kGfxLineRoutine, {RecordDot, &dots}), wantResult);
            ASSERT_EQ(dots, want);

            ASSERT_EQ(GfxLine(&b, x1, y1, x2, y2, kGfxLineColour, 200 + (i & 7)), wantResult);
            // The whole canvas is compared, not just the line's pixels, so a write outside the
            // clip fails as surely as a missing dot.
            Canvas expected(96, 60, 0);
            for (auto [x, y] : want) expected.at(x + b.x1, y + b.y1) = uint8_t(200 + (i & 7));
            ASSERT_EQ(canvas.pixels, expected.pixels);
        }
    }
}

TEST(GfxLine, RemapModeReplacesEachPixelOnce) {
    Canvas canvas(16, 16, 3);
    DrawBuffer b = canvas.Buffer(0, 0, 15, 15);
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i + 10);
    EXPECT_EQ(GfxLine(&b, -5, 2, 20, 9, kGfxLineRemap, table), kGfxLineClipped);
    auto [want, result] = ExpectedLine(b, -5, 2, 20, 9);
    Canvas expected(16, 16, 3);
    // The table adds 10, so a 3 becomes 13; a pixel remapped twice would show 23.
    for (auto [x, y] : want) expected.at(x, y) = 13;
    EXPECT_EQ(canvas.pixels, expected.pixels);
    // A null table or routine is refused even though this line lies wholly inside the clip.
    EXPECT_EQ(GfxLine(&b, 0, 0, 5, 5, kGfxLineRemap, static_cast<const uint8_t*>(nullptr)),
              kGfxBadArgument);
    EXPECT_EQ(GfxLine(&b, 0, 0, 5, 5, kGfxLineRoutine, GfxDotRoutine(nullptr)), kGfxBadArgument);
}

TEST(GfxLine, RejectsLinesBesideTheClipRectangle) {
    Canvas canvas(32, 32, 0);
    DrawBuffer b = canvas.Buffer(8, 8, 23, 23);
    Points dots;
    // In buffer coordinates the clip is 0..15 both ways. The last line is the hard one: its ends
    // lie left of and above the clip, not on a common side, so comparing endpoints cannot reject
    // it. Its points have x + y = -3, which passes outside the corner (0,0).
    const int32_t lines[][4] = {
        {-9, 0, -1, 15},   // both left
        {16, -5, 30, 15},  // both right
        {0, -3, 15, -1},   // both above (straight)
        {-1, 3, -1, 9},    // vertical, left of the clip
        {-8, 5, 5, -8},    // cuts the corner's outside
    };
    for (auto& l : lines) {
        EXPECT_EQ(GfxLine(&b, l[0], l[1], l[2], l[3], kGfxLineRoutine, {RecordDot, &dots}),
                  kGfxLineNothing);
    }
    EXPECT_TRUE(dots.empty());
}

TEST(GfxLine, HugeCoordinatesStayInsideTheClipRectangle) {
    Canvas canvas(64, 64, 0);
    // The clip is columns 0..50 and rows 10..40 of the bitmap. Adding the corner -100 to the
    // smallest coordinate already leaves the 32-bit range.
    DrawBuffer b = canvas.Buffer(-100, 10, 50, 40);
    const int32_t big = 2147483647, small = -2147483647 - 1;
    const int32_t lines[][4] = {
        {small, small, big, big}, {small, 20, big, 25}, {30, small, 31, big}, {big, 0, small, 30}};
    for (auto& l : lines) {
        Points dots;
        int32_t r = GfxLine(&b, l[0], l[1], l[2], l[3], kGfxLineRoutine, {RecordDot, &dots});
        // The reference line would take billions of steps here, so the test settles for less: no
        // dot outside the clip, and the same result from both drawing modes. Whole is impossible
        // because the endpoints are far outside.
        EXPECT_TRUE(r == kGfxLineClipped || r == kGfxLineNothing) << r;
        ClipRect clip = ClipOf(b);
        for (auto [x, y] : dots) ASSERT_TRUE(clip.Inside(int64_t(x) + b.x1, int64_t(y) + b.y1));
        EXPECT_EQ(GfxLine(&b, l[0], l[1], l[2], l[3], kGfxLineColour, 9), r);
    }
    // The almost horizontal one crosses the whole clip width with one pixel per column.
    Points dots;
    GfxLine(&b, small, 20, big, 25, kGfxLineRoutine, {RecordDot, &dots});
    // Its y stays within 20..25, which is rows 30..35 and inside the clip, so columns 0..50 get
    // one dot each.
    EXPECT_EQ(dots.size(), 51u);
}

// ---- Fill and rectangle copies ----

TEST(GfxFill, FillsExactlyTheClipRectangle) {
    Canvas canvas(24, 12, 1);
    DrawBuffer b = canvas.Buffer(-5, 3, 30, 7);  // clip: columns 0 .. 23, rows 3 .. 7
    // Only the colour's low byte is stored: 0x1FF fills with 0xFF.
    EXPECT_EQ(GfxFill(&b, 0x1FF), 0);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 24; ++x) ASSERT_EQ(canvas.at(x, y), (y >= 3 && y <= 7) ? 0xFF : 1);
}

void Pattern(Canvas& c) {
    // i * 7 alone would repeat every 256 bytes; the i / 13 term breaks that up, so a copy taken
    // from the wrong place is likely to show.
    for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = uint8_t(i * 7 + i / 13);
}

// Copying within one bitmap gives the picture a copy through a separate buffer gives, in
// every direction of overlap.
TEST(GfxCopyRect, OverlappingCopyMatchesACopyThroughASeparateBuffer) {
    // Each pair moves the block away from its own position, so source and target overlap
    // differently each time; {0, 0} copies it onto itself.
    const int32_t shifts[][2] = {{0, 0},  {3, 0},  {-3, 0}, {0, 2},  {0, -2},
                                 {4, 3},  {-4, 3}, {4, -3}, {-4, -3}, {1, 1}};
    for (auto& s : shifts) {
        SCOPED_TRACE(testing::Message() << "shift " << s[0] << "," << s[1]);
        Canvas same(40, 30, 0);
        Pattern(same);
        // The expected picture is read from an untouched twin, so no source byte can be
        // overwritten before it is read. Its target starts with the same pattern, which makes the
        // pixels around the block comparable too.
        Canvas before(40, 30, 0);
        Pattern(before);
        Canvas expected(40, 30, 0);
        Pattern(expected);

        DrawBuffer src = same.Buffer(5, 6, 24, 20);
        DrawBuffer dst = same.Buffer(0, 0, 39, 29);
        ASSERT_EQ(GfxCopyRect(&src, 0, 0, &dst, 5 + s[0], 6 + s[1], -1), 0);

        DrawBuffer srcCopy = before.Buffer(5, 6, 24, 20);
        DrawBuffer dstCopy = expected.Buffer(0, 0, 39, 29);
        ASSERT_EQ(GfxCopyRect(&srcCopy, 0, 0, &dstCopy, 5 + s[0], 6 + s[1], -1), 0);
        ASSERT_EQ(same.pixels, expected.pixels);
    }
}

TEST(GfxCopyRect, AreaIsTheSourceClipCutByTheTargetClip) {
    Canvas source(30, 20, 0);
    Pattern(source);
    Canvas target(25, 15, 0);
    DrawBuffer src = source.Buffer(2, 3, 40, 17);  // clip: columns 2 .. 29, rows 3 .. 17
    DrawBuffer dst = target.Buffer(4, 2, 20, 12);
    // Source point (1, 1) = bitmap (3, 4) falls on target point (0, 0) = bitmap (4, 2).
    ASSERT_EQ(GfxCopyRect(&src, 1, 1, &dst, 0, 0, -1), 0);
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 25; ++x) {
            // Bitmap (4,2) of the target takes (3,4) of the source, so the source lies one column
            // left and two rows down.
            int32_t sx = x - 1, sy = y + 2;
            bool inTarget = x >= 4 && x <= 20 && y >= 2 && y <= 12;
            bool inSource = sx >= 2 && sx <= 29 && sy >= 3 && sy <= 17;
            ASSERT_EQ(target.at(x, y), inTarget && inSource ? source.at(sx, sy) : 0)
                << x << "," << y;
        }
    // A fill value stores its colour in the same area.
    ASSERT_EQ(GfxCopyRect(&src, 1, 1, &dst, 0, 0, 77), 0);
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 25; ++x) {
            bool inArea = x >= 4 && x <= 20 && y >= 2 && y <= 12 && y + 2 <= 17;
            ASSERT_EQ(target.at(x, y) == 77, inArea) << x << "," << y;
        }
    // Target column 4 + 100 lies right of the clip, which leaves no area to copy.
    EXPECT_EQ(GfxCopyRect(&src, 0, 0, &dst, 100, 0, -1), kGfxOutside);
    // The last argument is -1 for a plain copy or a colour 0..255 for a fill; the values just
    // beyond both ends are refused.
    EXPECT_EQ(GfxCopyRect(&src, 0, 0, &dst, 0, 0, 256), kGfxBadArgument);
    EXPECT_EQ(GfxCopyRect(&src, 0, 0, &dst, 0, 0, -2), kGfxBadArgument);
}

// ---- Glyphs ----

// A font of height 3: glyph c is c % 5 columns wide, its byte at (x, y) is (c + x + 3 y) % 4.
std::vector<uint8_t> MakeFont(uint32_t height = 3) {
    // The layout is a 16-byte header with the height at byte 8, then 256 offsets of 4 bytes, then
    // the glyphs, each a 4-byte width followed by its rows.
    std::vector<uint8_t> font(16 + 1024, 0);
    std::memcpy(&font[8], &height, 4);
    for (uint32_t c = 0; c < 256; ++c) {
        // The offset counts from the start of the font and must be taken before the resize, while
        // the font's end is still where this glyph will begin. Addresses are formed anew for each
        // write because growing the vector can move it.
        uint32_t offset = uint32_t(font.size()), width = c % 5;
        std::memcpy(&font[16 + 4 * c], &offset, 4);
        font.resize(font.size() + 4);
        std::memcpy(&font[offset], &width, 4);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) font.push_back(uint8_t((c + x + 3 * y) % 4));
    }
    return font;
}

TEST(GfxChar, ClipsTheGlyphAndAlwaysAnswersItsWidth) {
    std::vector<uint8_t> font = MakeFont();
    const uint32_t size = uint32_t(font.size());
    const uint8_t code = 'D';  // 68: 3 columns wide
    // Ink (0) drawn as 50, byte 1 as 51, others left untouched.
    uint8_t colours[256];
    // 255 in the colour table means the pixel is skipped, so glyph bytes 2 and 3 leave the
    // background as it was.
    std::memset(colours, 255, sizeof colours);
    colours[0] = 50;
    colours[1] = 51;
    const uint8_t* tables[] = {nullptr, colours};
    for (const uint8_t* table : tables) {
        // The positions run from wholly above and left of the clip to wholly below and right of
        // it, passing through every partial overlap.
        for (int32_t y = -4; y <= 9; ++y)
            for (int32_t x = -4; x <= 12; ++x) {
                Canvas canvas(16, 8, 99);
                DrawBuffer b = canvas.Buffer(2, 1, 9, 6);
                // The width 3 comes back even where no pixel of the glyph is visible.
                ASSERT_EQ(GfxChar(&b, x, y, font.data(), size, code, table), 3);
                Canvas expected(16, 8, 99);
                for (int32_t gy = 0; gy < 3; ++gy)
                    for (int32_t gx = 0; gx < 3; ++gx) {
                        int32_t px = 2 + x + gx, py = 1 + y + gy;
                        if (px < 2 || px > 9 || py < 1 || py > 6) continue;
                        uint8_t v = uint8_t((code + gx + 3 * gy) % 4);
                        if (table) v = table[v];
                        // Without a table the bytes 0..3 are drawn as they are, so nothing is
                        // skipped then.
                        if (v != 255) expected.at(px, py) = v;
                    }
                ASSERT_EQ(canvas.pixels, expected.pixels) << x << "," << y;
            }
    }
    EXPECT_EQ(GfxCharWidth(font.data(), size, code), 3);
    // Glyph 5 has no columns; a width of 0 is a valid answer and not an error.
    EXPECT_EQ(GfxCharWidth(font.data(), size, 5), 0);
    EXPECT_EQ(GfxFontHeight(font.data(), size), 3);
    EXPECT_EQ(GfxFontCheck(font.data(), size), 0);
}

TEST(GfxChar, BrokenFontIsRefused) {
    std::vector<uint8_t> good = MakeFont();
    Canvas canvas(16, 8, 0);
    DrawBuffer b = canvas.Buffer(0, 0, 15, 7);
    // Each call damages a fresh copy in one 4-byte field, leaving the good font intact for the
    // next case.
    auto withU32 = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> f = good;
        std::memcpy(&f[at], &v, 4);
        return f;
    };
    uint32_t glyphD;
    // The table entry leads to the glyph's record, whose first four bytes are the width that one
    // of the cases below overwrites.
    std::memcpy(&glyphD, &good[16 + 4 * 'D'], 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> font;
    };
    // The cut font still holds the entry for 'D', but 1000 bytes are fewer than the 1040 that
    // header and offset table need. An offset equal to the font's size is also broken, as no width
    // can be read there.
    std::vector<Case> cases = {
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 1000)},
        {"glyph offset past the end", withU32(16 + 4 * 'D', uint32_t(good.size()))},
        {"glyph width past the end", withU32(glyphD, 100000)},
        {"height past the end", withU32(8, 5000)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t size = uint32_t(c.font.size());
        EXPECT_EQ(GfxFontCheck(c.font.data(), size), kGfxBadData);
        EXPECT_EQ(GfxChar(&b, 0, 0, c.font.data(), size, 'D', nullptr), kGfxBadData);
        EXPECT_EQ(GfxCharWidth(c.font.data(), size, 'D'), kGfxBadData);
    }
    // The buffer can be drawn on here, so a missing font is reported as bad data and not as an
    // empty bitmap.
    EXPECT_EQ(GfxChar(&b, 0, 0, nullptr, 0, 'D', nullptr), kGfxBadData);
    for (uint8_t v : canvas.pixels) ASSERT_EQ(v, 0);
}

// ---- Sine and cosine ----

TEST(GfxSinCos, TableAndQuadrants) {
    // The table covers one quarter turn in tenths of a degree, with 65536 standing for 1.0.
    for (int i = 0; i <= 900; ++i)
        ASSERT_EQ(gCosTable[i], std::lround(std::cos(i / 10.0 * M_PI / 180.0) * 65536.0)) << i;
    struct Case {
        int32_t angle, cos, sin;
    };
    const Case fixed[] = {{0, 65536, 0},      {900, 0, 65536},     {1800, -65536, 0},
                          {2700, 0, -65536},  {3600, 65536, 0},    {-900, 0, -65536},
                          {-3600, 65536, 0},  {7200, 65536, 0},    {450, 46341, 46341},
                          {-1350, -46341, -46341}};
    for (const Case& c : fixed) {
        // Starting at 1 makes a result that is never written fail where 0 is expected.
        int32_t cs = 1, sn = 1;
        EXPECT_EQ(GfxSinCos(c.angle, &cs, &sn), 0);
        EXPECT_EQ(cs, c.cos) << c.angle;
        EXPECT_EQ(sn, c.sin) << c.angle;
    }
    // Runs a little past two full turns each way, so wrapping is tested as well as all four
    // quadrants; rounding may cost up to one unit.
    for (int32_t a = -7300; a <= 7300; a += 7) {
        int32_t cs, sn;
        GfxSinCos(a, &cs, &sn);
        double rad = a / 10.0 * M_PI / 180.0;
        ASSERT_NEAR(cs, std::cos(rad) * 65536.0, 1.0) << a;
        ASSERT_NEAR(sn, std::sin(rad) * 65536.0, 1.0) << a;
    }
}

}  // namespace
