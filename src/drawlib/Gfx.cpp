// The 8-bit drawing library. Coordinates are widened to 64 bits as soon as the target's
// corner is added, so that no argument, however large, can overflow into a wrong address.
#include "drawlib/Gfx.h"

#include <algorithm>
#include <cstring>

namespace {

// The effective clip rectangle of a target, in bitmap coordinates, inclusive.
struct Clip {
    int64_t left, top, right, bottom;
    uint8_t* pixels;
    int64_t stride;
};

// The common start: -1 for an empty (or missing) bitmap, -2 for an empty clip rectangle.
int32_t ClipOf(const DrawBuffer* target, Clip& c) {
    if (!target || !target->bitmap || !target->bitmap->pixels) return kGfxEmptyBitmap;
    const Bitmap& b = *target->bitmap;
    // maxX and maxY are last indices, so -1 means no columns or rows. Widening first keeps the + 1
    // from overflowing at the largest 32-bit value.
    if (int64_t(b.maxX) + 1 <= 0 || int64_t(b.maxY) + 1 <= 0) return kGfxEmptyBitmap;
    // The target's rectangle is cut to the bitmap: x1 -5 and x2 700 on a bitmap with maxX 639 give
    // 0 .. 639. Callers add the uncut target->x1 and y1 to their coordinates, so the origin stays
    // at the rectangle's own corner even when that lies off the bitmap.
    c.left = std::max<int64_t>(target->x1, 0);
    c.top = std::max<int64_t>(target->y1, 0);
    c.right = std::min<int64_t>(target->x2, b.maxX);
    c.bottom = std::min<int64_t>(target->y2, b.maxY);
    if (c.right < c.left || c.bottom < c.top) return kGfxEmptyClip;
    c.pixels = b.pixels;
    c.stride = int64_t(b.maxX) + 1;
    return 0;
}

// Does no check: x and y are bitmap coordinates the caller has already tested. With x 0 it gives
// the start of a row, which the clipping routines then index by bitmap column.
uint8_t* At(const Clip& c, int64_t x, int64_t y) { return c.pixels + y * c.stride + x; }

bool Inside(const Clip& c, int64_t x, int64_t y) {
    return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
}

uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int32_t ReadI32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Shape file layout.
constexpr uint64_t kShapeHeaderSize = 8;
constexpr uint64_t kFrameEntrySize = 8;
constexpr uint64_t kFrameHeaderSize = 24;
// Box coordinates beyond this are no picture anyone drew: the file is broken.
constexpr int64_t kMaxBoxCoord = int64_t(1) << 24;

// A frame located inside the shape data, with its box.
struct FrameRef {
    const uint8_t* header;
    const uint8_t* end;  // end of the shape data
    // The box is inclusive and relative to the hot spot: x1 -3 and x2 4 make a width of 8.
    int64_t x1, y1, x2, y2;
    bool Empty() const { return x2 < x1 || y2 < y1; }
    int64_t Width() const { return x2 - x1 + 1; }
    int64_t Height() const { return y2 - y1 + 1; }
    const uint8_t* Rows() const { return header + kFrameHeaderSize; }
};

// Finds a frame's header; false when the frame or its header is not inside the data.
bool FindFrameHeader(const uint8_t* data, uint32_t size, int32_t frame, const uint8_t*& header) {
    // A frame table running past the data makes the whole file broken, not only its
    // missing entries.
    if (!data || size < kShapeHeaderSize || frame < 0) return false;
    // Held in 64 bits so that the table size below cannot wrap: a count of 0x20000000 times 8
    // would be 0 in 32 bits and pass the test.
    const uint64_t count = ReadU32(data + 4);
    if (uint32_t(frame) >= count || kShapeHeaderSize + kFrameEntrySize * count > size) return false;
    uint64_t entry = kShapeHeaderSize + kFrameEntrySize * uint64_t(frame);
    uint64_t offset = ReadU32(data + entry);
    if (offset + kFrameHeaderSize > size) return false;
    header = data + offset;
    return true;
}

// Finds a frame and reads its box; false when the header is not inside the data or the box
// is absurd.
bool FindFrame(const uint8_t* data, uint32_t size, int32_t frame, FrameRef& f) {
    if (!FindFrameHeader(data, size, frame, f.header)) return false;
    f.end = data + size;
    f.x1 = ReadI32(f.header + 8);
    f.y1 = ReadI32(f.header + 12);
    f.x2 = ReadI32(f.header + 16);
    f.y2 = ReadI32(f.header + 20);
    // The bound also keeps later arithmetic in range: a side is at most 2^25 + 1, so it fits an
    // int32_t and width times height stays far below 2^63.
    for (int64_t v : {f.x1, f.y1, f.x2, f.y2})
        if (v < -kMaxBoxCoord || v > kMaxBoxCoord) return false;
    return true;
}

// Walks the row codes of a w x h box without drawing; the end of the rows, or null when a
// code or its bytes lie past the data or a row runs past the box's right edge.
const uint8_t* ScanRows(const uint8_t* p, const uint8_t* end, int64_t w, int64_t h) {
    // Code 0 ends a row, 1 skips as many pixels as the next byte says, a larger odd code has code
    // >> 1 literal pixels after it, and an even one repeats the next byte code >> 1 times. So 7 a
    // b c gives three pixels a, b, c and 6 a gives three of a.
    for (int64_t row = 0; row < h; ++row) {
        int64_t col = 0;
        for (;;) {
            if (p >= end) return nullptr;
            uint8_t code = *p++;
            if (code == 0) break;
            int64_t n;
            int64_t bytes;
            if (code == 1) {
                if (p >= end) return nullptr;
                n = *p++;
                bytes = 0;
            } else {
                n = code >> 1;
                bytes = (code & 1) ? n : 1;
            }
            if (end - p < bytes) return nullptr;
            p += bytes;
            col += n;
            // A row may fill the box exactly or end short of it; the columns left over stay
            // transparent.
            if (col > w) return nullptr;
        }
    }
    return p;
}

// Skips one row's codes (already checked by ScanRows).
const uint8_t* SkipRow(const uint8_t* p) {
    // Reads without bounds checks, which holds only for rows ScanRows has accepted with the same
    // box height.
    for (;;) {
        uint8_t code = *p++;
        if (code == 0) return p;
        if (code == 1)
            ++p;
        else
            p += (code & 1) ? (code >> 1) : 1;
    }
}

// The fast path: a checked frame whose box lies wholly inside the clip rectangle.
void GfxShapeUnclipped(const Clip& c, const FrameRef& f, int64_t left, int64_t top) {
    const uint8_t* p = f.Rows();
    int64_t h = f.Height();
    for (int64_t row = 0; row < h; ++row) {
        // Each row starts again from the box's left edge, since a row's codes may stop short of
        // its right one. The writes need no test because ScanRows has kept the row within the
        // width and the caller has found the box inside the clip rectangle.
        uint8_t* dst = At(c, left, top + row);
        for (;;) {
            uint8_t code = *p++;
            if (code == 0) break;
            if (code == 1) {
                dst += *p++;
            } else if (code & 1) {
                size_t n = code >> 1;
                std::memcpy(dst, p, n);
                p += n;
                dst += n;
            } else {
                size_t n = code >> 1;
                std::memset(dst, *p++, n);
                dst += n;
            }
        }
    }
}

// A checked frame cut by the clip rectangle: rows above it are skipped, rows below end the
// drawing, and each run or literal string draws only its visible part.
void ShapeClipped(const Clip& c, const FrameRef& f, int64_t left, int64_t top) {
    const uint8_t* p = f.Rows();
    int64_t h = f.Height();
    for (int64_t r = 0; r < h; ++r) {
        int64_t row = top + r;
        if (row > c.bottom) break;
        if (row < c.top) {
            p = SkipRow(p);
            continue;
        }
        uint8_t* line = At(c, 0, row);
        int64_t col = left;
        for (;;) {
            uint8_t code = *p++;
            if (code == 0) break;
            if (code == 1) {
                col += *p++;
                continue;
            }
            int64_t n = code >> 1;
            // a .. b is the visible part of the run. With col -3, n 5 and a left edge of 0, a is 0
            // and b is 1, so a literal string copies two pixels from its fourth byte on.
            int64_t a = std::max(col, c.left);
            int64_t b = std::min(col + n - 1, c.right);
            if (code & 1) {
                if (a <= b) std::memcpy(line + a, p + (a - col), size_t(b - a + 1));
                // Moves past the whole string even when part or all of it is cut; otherwise pixel
                // bytes would be read as codes.
                p += n;
            } else {
                uint8_t colour = *p++;
                if (a <= b) std::memset(line + a, colour, size_t(b - a + 1));
            }
            col += n;
        }
    }
}

// Fonts: +8 the glyph height, +16 256 glyph offsets; a glyph is its width and its pixels.
constexpr uint64_t kFontHeaderSize = 16 + 256 * 4;
// Two sides of this size multiply to less than 2^32, and a width or height fits the int32_t
// results.
constexpr uint32_t kMaxGlyphSide = 65535;

struct GlyphRef {
    const uint8_t* pixels;
    int64_t width, height;
};

// Height is common to the font, while each glyph's offset leads to its own width, followed by
// width times height bytes row by row. Each length is tested before the read that depends on it,
// and g is set only on success.
bool FindGlyph(const uint8_t* font, uint32_t fontSize, uint8_t code, GlyphRef& g) {
    if (!font || fontSize < kFontHeaderSize) return false;
    uint32_t height = ReadU32(font + 8);
    uint64_t offset = ReadU32(font + 16 + 4 * uint64_t(code));
    if (height > kMaxGlyphSide || offset + 4 > fontSize) return false;
    uint32_t width = ReadU32(font + offset);
    if (width > kMaxGlyphSide) return false;
    if (offset + 4 + uint64_t(width) * height > fontSize) return false;
    g.pixels = font + offset + 4;
    g.width = width;
    g.height = height;
    return true;
}

// The first k in lo .. hi whose minor offset floor((k * slope + 2^31) / 2^32) is at least
// target, or hi + 1. The offset never decreases with k.
int64_t FirstOffsetAtLeast(int64_t lo, int64_t hi, uint32_t slope, int64_t target) {
    auto offset = [slope](int64_t k) {
        return int64_t(((unsigned __int128)uint64_t(k) * slope + (uint64_t(1) << 31)) >> 32);
    };
    // Binary search with hi + 1 as the answer when no step qualifies. For slope 0x80000000 the
    // offsets at k 0 .. 4 are 0, 1, 1, 2, 2, so target 2 gives 3.
    int64_t a = lo, b = hi + 1;
    while (a < b) {
        int64_t mid = a + (b - a) / 2;
        if (offset(mid) >= target)
            b = mid;
        else
            a = mid + 1;
    }
    return a;
}

}  // namespace

int32_t GfxPutPixel(DrawBuffer* target, int32_t x, int32_t y, uint32_t colour) {
    Clip c;
    if (int32_t r = ClipOf(target, c)) return r;
    int64_t px = int64_t(x) + target->x1, py = int64_t(y) + target->y1;
    if (!Inside(c, px, py)) return kGfxOutside;
    uint8_t* p = At(c, px, py);
    int32_t old = *p;
    *p = uint8_t(colour);
    return old;
}

int32_t GfxGetPixel(DrawBuffer* target, int32_t x, int32_t y) {
    Clip c;
    if (int32_t r = ClipOf(target, c)) return r;
    int64_t px = int64_t(x) + target->x1, py = int64_t(y) + target->y1;
    if (!Inside(c, px, py)) return kGfxOutside;
    return *At(c, px, py);
}

int32_t GfxLine(DrawBuffer* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mode,
                const GfxLineValue& value) {
    Clip c;
    if (int32_t r = ClipOf(target, c)) return r;
    // Checked once, before the first pixel, because plot follows the table or routine without a
    // test. Modes above kGfxLineRemap all need a routine.
    if (mode < 0 || (mode == kGfxLineRemap && !value.table) ||
        (mode > kGfxLineRemap && !value.routine))
        return kGfxBadArgument;

    const int64_t ox = target->x1, oy = target->y1;
    auto plot = [&](int64_t x, int64_t y) {
        if (mode == kGfxLineColour) {
            *At(c, x, y) = uint8_t(value.colour);
        } else if (mode == kGfxLineRemap) {
            uint8_t* p = At(c, x, y);
            *p = value.table[*p];
        } else {
            // The routine gets coordinates relative to the target's corner, like the caller's own,
            // and the line code writes no pixel itself in this mode.
            value.routine(int32_t(x - ox), int32_t(y - oy), value.context);
        }
    };

    const int64_t ax = x1 + ox, ay = y1 + oy, bx = x2 + ox, by = y2 + oy;

    // Straight lines: clamp the span, draw from the first endpoint's side.
    if (ax == bx || ay == by) {
        const bool vertical = ax == bx;
        const int64_t fixed = vertical ? ax : ay;
        const int64_t fixedLo = vertical ? c.left : c.top, fixedHi = vertical ? c.right : c.bottom;
        const int64_t spanLo = vertical ? c.top : c.left, spanHi = vertical ? c.bottom : c.right;
        int64_t from = vertical ? ay : ax, to = vertical ? by : bx;
        if (fixed < fixedLo || fixed > fixedHi) return kGfxLineNothing;
        // Must come before the clamp, which would otherwise pull a line wholly outside onto an
        // edge pixel and draw it there.
        if (std::max(from, to) < spanLo || std::min(from, to) > spanHi) return kGfxLineNothing;
        int64_t cf = std::clamp(from, spanLo, spanHi), ct = std::clamp(to, spanLo, spanHi);
        const bool clipped = cf != from || ct != to;
        // Clamping keeps the order of the ends, so the walk still runs from the first endpoint
        // toward the second, the order in which a routine is called.
        const int64_t step = ct >= cf ? 1 : -1;
        for (int64_t v = cf;; v += step) {
            if (vertical)
                plot(fixed, v);
            else
                plot(v, fixed);
            if (v == ct) break;
        }
        return clipped ? kGfxLineClipped : kGfxLineWhole;
    }

    // The major axis has the larger extent; the minor coordinate at major step k lies
    // floor((k * slope + 2^31) / 2^32) from the first endpoint.
    const int64_t adx = bx > ax ? bx - ax : ax - bx, ady = by > ay ? by - ay : ay - by;
    // Neither extent is 0 here, as straight lines have returned, so the division below is by at
    // least 1. A tie goes to x.
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const uint32_t slope =
        major == minor ? 0xFFFFFFFFu
                       : uint32_t(((unsigned __int128)uint64_t(minor) << 32) / uint64_t(major));
    const int64_t m1 = xMajor ? ax : ay, n1 = xMajor ? ay : ax;
    const int64_t ms = (xMajor ? bx > ax : by > ay) ? 1 : -1;
    const int64_t ns = (xMajor ? by > ay : bx > ax) ? 1 : -1;
    const int64_t mLo = xMajor ? c.left : c.top, mHi = xMajor ? c.right : c.bottom;
    const int64_t nLo = xMajor ? c.top : c.left, nHi = xMajor ? c.bottom : c.right;

    // The steps whose major coordinate lies inside the clip rectangle...
    int64_t kLo = ms > 0 ? mLo - m1 : m1 - mHi;
    // Going down the axis swaps the two limits: from m1 10 with a clip of 0 .. 7, the steps inside
    // are 3 .. 10.
    int64_t kHi = ms > 0 ? mHi - m1 : m1 - mLo;
    kLo = std::max<int64_t>(kLo, 0);
    kHi = std::min(kHi, major);
    if (kLo > kHi) return kGfxLineNothing;
    // ...cut to those whose minor coordinate does too (the offset is monotonic in k).
    const int64_t offLo = ns > 0 ? nLo - n1 : n1 - nHi;
    const int64_t offHi = ns > 0 ? nHi - n1 : n1 - nLo;
    const int64_t kFirst = FirstOffsetAtLeast(kLo, kHi, slope, offLo);
    // One before the first step whose offset passes offHi. When no step fits, this falls below
    // kFirst and nothing is drawn.
    const int64_t kLast = FirstOffsetAtLeast(kLo, kHi, slope, offHi + 1) - 1;
    if (kFirst > kLast) return kGfxLineNothing;

    // Start with the running fraction the unclipped line has at kFirst.
    unsigned __int128 acc = (unsigned __int128)uint64_t(kFirst) * slope + (uint64_t(1) << 31);
    // The high part is the offset, the low 32 bits the fraction, so a clipped line lights the same
    // pixels as the visible part of the whole one.
    int64_t offset = int64_t(acc >> 32);
    uint32_t frac = uint32_t(acc);
    for (int64_t k = kFirst; k <= kLast; ++k) {
        const int64_t m = m1 + ms * k, n = n1 + ns * offset;
        if (xMajor)
            plot(m, n);
        else
            plot(n, m);
        // Adding two 32-bit values in 64 bits leaves the carry in bit 32, and it moves the offset
        // on by 0 or 1.
        uint64_t sum = uint64_t(frac) + slope;
        offset += int64_t(sum >> 32);
        frac = uint32_t(sum);
    }
    const bool clipped = !Inside(c, ax, ay) || !Inside(c, bx, by);
    return clipped ? kGfxLineClipped : kGfxLineWhole;
}

int32_t GfxShape(DrawBuffer* target, const uint8_t* data, uint32_t size, int32_t frame, int32_t x,
                 int32_t y) {
    Clip c;
    if (int32_t r = ClipOf(target, c)) return r;
    FrameRef f;
    if (!FindFrame(data, size, frame, f)) return kGfxBadData;
    if (f.Empty()) return kGfxEmptyBox;
    const int64_t hx = int64_t(x) + target->x1, hy = int64_t(y) + target->y1;
    const int64_t left = hx + f.x1, top = hy + f.y1, right = hx + f.x2, bottom = hy + f.y2;
    if (right < c.left || left > c.right || bottom < c.top || top > c.bottom) return kGfxOutside;
    // Checks all rows before the first write: broken data leaves the target as it was, and both
    // drawing routines rely on it for their reads.
    if (!ScanRows(f.Rows(), f.end, f.Width(), f.Height())) return kGfxBadData;
    if (left >= c.left && right <= c.right && top >= c.top && bottom <= c.bottom)
        GfxShapeUnclipped(c, f, left, top);
    else
        ShapeClipped(c, f, left, top);
    return 0;
}

namespace {

struct XformCorner {
    int64_t x, y;  // on the target
    int64_t u, v;  // in the scratch image
};

// Turns and scales a point of the scratch image about the pivot (16.16 products, rounded half
// up); a positive angle turns clockwise on the screen.
XformCorner GfxTransformPoint(int64_t u, int64_t v, int64_t px, int64_t py, int32_t cs, int32_t sn,
                              int32_t scaleX, int32_t scaleY) {
    // Works on offsets from the pivot, and each product of the turn is rounded by itself before
    // the sum. At angle 900 cs is 0 and sn 65536, so at scale 65536 a point one pixel right of the
    // pivot lands one below it.
    const int64_t bx = (int64_t(u - px) * scaleX) >> 16, by = (int64_t(v - py) * scaleY) >> 16;
    auto round = [](int64_t fixed) { return (fixed + 32768) >> 16; };
    return {round(bx * cs) - round(by * sn) + px, round(by * cs) + round(bx * sn) + py, u, v};
}

// One side of the quadrilateral from its top corner down to its bottom one, through the
// corners in between; x, u and v at a row, in 16.16 from each corner's value plus one half.
struct XformChain {
    const XformCorner* corners[5];
    int count = 0;
    // Moves only forward, so Values has to be asked for rows in increasing order.
    int at = 0;
    void Values(int64_t row, int64_t& x, int64_t& u, int64_t& v) {
        // A flat edge is passed at once: the one after it starts on the same row.
        while (at + 2 < count && (row > corners[at + 1]->y || corners[at]->y == corners[at + 1]->y)) ++at;
        const XformCorner& a = *corners[at];
        const XformCorner& b = *corners[at + 1];
        const int64_t dy = b.y - a.y, k = row - a.y;
        auto walk = [&](int64_t from, int64_t to) {
            const int64_t start = (from << 16) + 32768;
            // The step per row is divided out first, then multiplied by the row count. From 10 to
            // 13 over 4 rows, row 2 gives 10.5 + 0.75 * 2 = 12.
            return dy == 0 ? start : start + ((to - from) << 16) / dy * k;
        };
        x = walk(a.x, b.x);
        u = walk(a.u, b.u);
        v = walk(a.v, b.v);
    }
};

// Draws the scratch image (255 transparent) turned by angle and scaled about the pivot: its
// quadrilateral scan-converted row by row, each pixel taken from where it falls in the image.
void DrawTransformed(const Clip& c, const uint8_t* scratch, int64_t w, int64_t h, int64_t px, int64_t py,
                     int64_t left, int64_t top, int32_t angle, int32_t scaleX, int32_t scaleY) {
    int32_t cs = 0, sn = 0;
    GfxSinCos(angle, &cs, &sn);
    // The corners go round the quadrilateral, so neighbours in the array share an edge; the side
    // walk below depends on it. The last column and row are w - 1 and h - 1.
    XformCorner q[4] = {GfxTransformPoint(0, 0, px, py, cs, sn, scaleX, scaleY),
                        GfxTransformPoint(w - 1, 0, px, py, cs, sn, scaleX, scaleY),
                        GfxTransformPoint(w - 1, h - 1, px, py, cs, sn, scaleX, scaleY),
                        GfxTransformPoint(0, h - 1, px, py, cs, sn, scaleX, scaleY)};
    for (XformCorner& k : q) k.x += left, k.y += top;
    bool allLeft = true, allRight = true, allAbove = true, allBelow = true;
    int first = 0, last = 0;
    for (int i = 0; i < 4; ++i) {
        allLeft &= q[i].x<c.left, allRight &= q[i].x> c.right;
        allAbove &= q[i].y<c.top, allBelow &= q[i].y> c.bottom;
        if (q[i].y < q[first].y) first = i;
        if (q[i].y > q[last].y) last = i;
    }
    // The image is dropped when all four corners lie beyond the same clip edge. It also needs some
    // height: with the corners on one row, first and last would be the same one and the sides
    // would have no edge for Values to read.
    if (allLeft || allRight || allAbove || allBelow || q[first].y == q[last].y) return;
    // The two sides from the top corner to the bottom one, one each way round.
    XformChain sides[2];
    for (int dir = 0; dir < 2; ++dir) {
        XformChain& s = sides[dir];
        // Stepping by 3 modulo 4 goes one corner back. With first 1 and last 3, the sides are 1,
        // 2, 3 and 1, 0, 3.
        for (int i = first;; i = (i + (dir ? 3 : 1)) % 4) {
            s.corners[s.count++] = &q[i];
            if (i == last) break;
        }
    }
    const int64_t from = std::max(q[first].y, c.top), to = std::min(q[last].y, c.bottom);
    for (int64_t row = from; row <= to; ++row) {
        int64_t x0, u0, v0, x1, u1, v1;
        sides[0].Values(row, x0, u0, v0);
        sides[1].Values(row, x1, u1, v1);
        // Which side is the left one depends on the angle and the signs of the scales; u and v are
        // swapped along with their x.
        if (x0 > x1) std::swap(x0, x1), std::swap(u0, u1), std::swap(v0, v1);
        const int64_t a = x0 >> 16, b = x1 >> 16;
        // Image steps per target pixel in 16.16; a row one pixel wide takes none, which avoids
        // dividing by 0.
        const int64_t du = b > a ? (u1 - u0) / (b - a) : 0, dv = b > a ? (v1 - v0) / (b - a) : 0;
        uint8_t* line = At(c, 0, row);
        for (int64_t tx = std::max(a, c.left); tx <= std::min(b, c.right); ++tx) {
            const int64_t su = (u0 + du * (tx - a)) >> 16, sv = (v0 + dv * (tx - a)) >> 16;
            if (su < 0 || su >= w || sv < 0 || sv >= h) continue;
            const uint8_t p = scratch[sv * w + su];
            if (p != 255) line[tx] = p;
        }
    }
}

}  // namespace

int32_t GfxShapeXform(DrawBuffer* target, const uint8_t* data, uint32_t size, int32_t frame,
                      int32_t x, int32_t y, uint8_t* scratch, uint32_t scratchSize, int32_t angle,
                      int32_t scaleX, int32_t scaleY, uint32_t flags) {
    constexpr int32_t kOne = 65536, kMinusOne = -65536;
    Clip c;
    if (int32_t r = ClipOf(target, c)) return r;
    if (angle == 0 && scaleX == kOne && scaleY == kOne && flags == 0)
        return GfxShape(target, data, size, frame, x, y);
    if (flags != 0) return kGfxUnsupported;
    const bool mirror =
        angle == 0 && (scaleX == kOne || scaleX == kMinusOne) && (scaleY == kOne || scaleY == kMinusOne);

    FrameRef f;
    if (!FindFrame(data, size, frame, f)) return kGfxBadData;
    if (f.Empty()) return kGfxEmptyBox;
    const int64_t w = f.Width(), h = f.Height();
    // The scratch memory is the caller's and needs one byte per box pixel: a 40 x 30 box takes
    // 1200.
    if (!scratch || uint64_t(w) * uint64_t(h) > scratchSize) return kGfxBadArgument;

    // Build the frame's box in the scratch image, 255 standing for transparent.
    Bitmap image{scratch, int32_t(w - 1), int32_t(h - 1), 0, 0};
    DrawBuffer box{&image, 0, 0, int32_t(w - 1), int32_t(h - 1)};
    std::memset(scratch, 255, size_t(w * h));
    // Drawing at minus the box's origin brings its corner to (0, 0): with x1 -3 the hot spot goes
    // to column 3 and the left edge to 3 - 3 = 0. Pixels no code covers keep 255.
    if (int32_t r = GfxShape(&box, data, size, frame, int32_t(-f.x1), int32_t(-f.y1)); r < 0)
        return r;

    const int64_t hx = int64_t(x) + target->x1, hy = int64_t(y) + target->y1;
    const int64_t px = -f.x1, py = -f.y1;
    if (!mirror) {
        // The pivot is the hot spot, px and py in the image; adding the box's target corner, hx +
        // f.x1, brings it back to hx.
        DrawTransformed(c, scratch, w, h, px, py, hx + f.x1, hy + f.y1, angle, scaleX, scaleY);
        return 0;
    }
    // A mirror is mapped pixel for pixel about the hot spot (what the scan conversion gives
    // too): box column u lies u - px right of the hot spot, and a mirrored one lands as far
    // left of it.
    const int64_t sx = scaleX == kOne ? 1 : -1, sy = scaleY == kOne ? 1 : -1;
    for (int64_t v = 0; v < h; ++v) {
        const int64_t ty = hy + sy * (v - py);
        if (ty < c.top || ty > c.bottom) continue;
        const uint8_t* src = scratch + v * w;
        uint8_t* line = At(c, 0, ty);
        for (int64_t u = 0; u < w; ++u) {
            // With px 3, column 0 lands at hx - 3 unmirrored and at hx + 3 mirrored, while the hot
            // spot's own column stays at hx.
            const int64_t tx = hx + sx * (u - px);
            if (tx < c.left || tx > c.right || src[u] == 255) continue;
            line[tx] = src[u];
        }
    }
    return 0;
}

int32_t GfxFill(DrawBuffer* target, uint32_t colour) {
    Clip c;
    if (int32_t r = ClipOf(target, c)) return r;
    for (int64_t y = c.top; y <= c.bottom; ++y)
        std::memset(At(c, c.left, y), uint8_t(colour), size_t(c.right - c.left + 1));
    return 0;
}

// Lays the source over the target so that (sx, sy) falls on (tx, ty), then works on the whole
// overlap of the two clip rectangles. Pixels left of sx or above sy are included where both sides
// have room for them.
int32_t GfxCopyRect(DrawBuffer* source, int32_t sx, int32_t sy, DrawBuffer* target, int32_t tx,
                    int32_t ty, int32_t fill) {
    Clip s, d;
    if (int32_t r = ClipOf(source, s)) return r;
    if (int32_t r = ClipOf(target, d)) return r;
    // -1 copies; 0 .. 255 paints the overlap in that colour, with the source giving its extent but
    // no pixels.
    if (fill < -1 || fill > 255) return kGfxBadArgument;
    // Target bitmap point = source bitmap point + (dx, dy).
    const int64_t dx = (int64_t(tx) + target->x1) - (int64_t(sx) + source->x1);
    const int64_t dy = (int64_t(ty) + target->y1) - (int64_t(sy) + source->y1);
    // The overlap in source coordinates, the target's clip moved back by dx. Source columns 0 ..
    // 99, target columns 0 .. 49 and dx -20 give 20 .. 69.
    const int64_t left = std::max(s.left, d.left - dx), right = std::min(s.right, d.right - dx);
    const int64_t top = std::max(s.top, d.top - dy), bottom = std::min(s.bottom, d.bottom - dy);
    if (right < left || bottom < top) return kGfxOutside;
    const size_t w = size_t(right - left + 1);
    if (fill >= 0) {
        for (int64_t y = top; y <= bottom; ++y) std::memset(At(d, left + dx, y + dy), fill, w);
        return 0;
    }
    // Rows run away from the target so that an overlapping source is read before it is
    // overwritten; memmove takes care of the columns.
    const bool downwards = reinterpret_cast<uintptr_t>(At(s, left, top)) >
                           reinterpret_cast<uintptr_t>(At(d, left + dx, top + dy));
    for (int64_t i = 0; i <= bottom - top; ++i) {
        // Scrolling up by one row within a bitmap has the source at the higher address, so the top
        // row goes first and row 2 is read before row 3 is written over it.
        const int64_t y = downwards ? top + i : bottom - i;
        std::memmove(At(d, left + dx, y + dy), At(s, left, y), w);
    }
    return 0;
}

// Returns the glyph's full width even if none of it was visible, so a caller can advance by the
// result.
int32_t GfxChar(DrawBuffer* target, int32_t x, int32_t y, const uint8_t* font, uint32_t fontSize,
                uint8_t code, const uint8_t* colours) {
    Clip c;
    if (int32_t r = ClipOf(target, c)) return r;
    GlyphRef g;
    if (!FindGlyph(font, fontSize, code, g)) return kGfxBadData;
    const int64_t gx = int64_t(x) + target->x1, gy = int64_t(y) + target->y1;
    const int64_t left = std::max(gx, c.left), right = std::min(gx + g.width - 1, c.right);
    const int64_t top = std::max(gy, c.top), bottom = std::min(gy + g.height - 1, c.bottom);
    // The column test guards the length in the copy: with right below left it could turn negative
    // and become a huge size_t.
    for (int64_t row = top; right >= left && row <= bottom; ++row) {
        // Starts at the first visible glyph pixel: a glyph at gx -2 with the clip edge at 0 is
        // read from its column 2.
        const uint8_t* src = g.pixels + (row - gy) * g.width + (left - gx);
        uint8_t* dst = At(c, left, row);
        if (!colours) {
            std::memcpy(dst, src, size_t(right - left + 1));
            continue;
        }
        for (int64_t i = 0; i <= right - left; ++i) {
            // Glyph bytes index the table and may have any value, so it needs 256 entries; a 255
            // in it leaves the target pixel alone. Without a table, bytes are copied as they are,
            // 255 included.
            uint8_t v = colours[src[i]];
            if (v != 255) dst[i] = v;
        }
    }
    return int32_t(g.width);
}

int32_t GfxCharWidth(const uint8_t* font, uint32_t fontSize, uint8_t code) {
    GlyphRef g;
    if (!FindGlyph(font, fontSize, code, g)) return kGfxBadData;
    return int32_t(g.width);
}

int32_t GfxFontHeight(const uint8_t* font, uint32_t fontSize) {
    if (!font || fontSize < kFontHeaderSize) return kGfxBadData;
    uint32_t height = ReadU32(font + 8);
    return height > kMaxGlyphSide ? kGfxBadData : int32_t(height);
}

int32_t GfxFontCheck(const uint8_t* font, uint32_t fontSize) {
    GlyphRef g;
    // All 256 codes must have a glyph that fits the data, so after a 0 the font can be drawn with
    // any code.
    for (int code = 0; code < 256; ++code)
        if (!FindGlyph(font, fontSize, uint8_t(code), g)) return kGfxBadData;
    return 0;
}

int32_t GfxShapeCount(const uint8_t* data, uint32_t size) {
    if (!data || size < kShapeHeaderSize) return kGfxBadData;
    uint64_t count = ReadU32(data + 4);
    if (kShapeHeaderSize + kFrameEntrySize * count > size) return kGfxBadData;
    // The table test limits count to less than 2^29, so the cast cannot turn negative and be taken
    // for an error.
    return int32_t(count);
}

int32_t GfxShapeCheck(const uint8_t* data, uint32_t size, int32_t* badFrame) {
    if (badFrame) *badFrame = -1;
    const int32_t count = GfxShapeCount(data, size);
    if (count < 0) return kGfxBadData;
    for (int32_t i = 0; i < count; ++i) {
        FrameRef f;
        bool ok = FindFrame(data, size, i, f) &&
                  (f.Empty() || ScanRows(f.Rows(), f.end, f.Width(), f.Height()));
        if (ok) {
            uint64_t palette = ReadU32(data + kShapeHeaderSize + kFrameEntrySize * i + 4);
            // Palette offset 0 means none. Otherwise the palette is a count followed by four bytes
            // per entry, so 16 entries need 68 bytes; the count is read only after its own four
            // bytes are known to fit.
            if (palette != 0)
                ok = palette + 4 <= size && palette + 4 + 4 * uint64_t(ReadU32(data + palette)) <= size;
        }
        if (!ok) {
            if (badFrame) *badFrame = i;
            return kGfxBadData;
        }
    }
    return 0;
}

uint32_t GfxFrameSize(const uint8_t* data, uint32_t size, int32_t frame) {
    const uint8_t* header;
    // Looks at the header only, so a frame with a box FindFrame refuses still gives its value; 0
    // also stands for a missing frame.
    return FindFrameHeader(data, size, frame, header) ? ReadU32(header) : 0;
}

uint32_t GfxFrameHotSpot(const uint8_t* data, uint32_t size, int32_t frame) {
    const uint8_t* header;
    return FindFrameHeader(data, size, frame, header) ? ReadU32(header + 4) : 0;
}

uint32_t GfxShapeBoxSize(const uint8_t* data, uint32_t size, int32_t frame) {
    FrameRef f;
    if (!FindFrame(data, size, frame, f) || f.Empty()) return 0;
    // Width in the high half, height in the low: 40 x 30 gives 40 * 65536 + 30 = 2621470. Each
    // half keeps 16 bits.
    return uint32_t(f.Width()) << 16 | (uint32_t(f.Height()) & 0xFFFF);
}

uint32_t GfxShapeBoxOrigin(const uint8_t* data, uint32_t size, int32_t frame) {
    FrameRef f;
    if (!FindFrame(data, size, frame, f)) return 0;
    // Both are signed and packed as 16-bit two's complement: -3 and 5 give 0xFFFD0005. The mask
    // stops a negative y1 from filling the high half. A result of 0 is either a bad frame or an
    // origin of (0, 0).
    return uint32_t(f.x1) << 16 | (uint32_t(f.y1) & 0xFFFF);
}

int32_t GfxSinCos(int32_t angle, int32_t* cosOut, int32_t* sinOut) {
    // Angles are in tenths of a degree. The remainder keeps the sign of the angle, so -900 becomes
    // 2700 after the correction.
    int32_t a = angle % 3600;
    if (a < 0) a += 3600;
    if (a == 0 && angle > 0) a = 3600;
    const int32_t* t = gCosTable;
    int32_t cs, sn;
    if (a <= 900) {
        cs = t[a];
        sn = t[900 - a];
    } else if (a <= 1800) {
        // Second quadrant, mirrored at 180 degrees: 1200 gives b 600, so cs is -32768 and sn is
        // t[300], 56756.
        int32_t b = 1800 - a;
        cs = -t[b];
        sn = t[900 - b];
    } else {
        // The lower half turn is mirrored at 360 degrees, which negates the sine: 3300 gives b
        // 300, cs 56756 and sn -32768.
        int32_t b = 3600 - a;
        if (b <= 900) {
            cs = t[b];
            sn = -t[900 - b];
        } else {
            int32_t b2 = 1800 - b;
            cs = -t[b2];
            sn = -t[900 - b2];
        }
    }
    if (cosOut) *cosOut = cs;
    if (sinOut) *sinOut = sn;
    return 0;
}

// round(cos(i / 10 degrees) * 65536), i = 0 .. 900.
const int32_t gCosTable[901] = {
    65536, 65536, 65536, 65535, 65534, 65534, 65532, 65531, 65530, 65528,
    65526, 65524, 65522, 65519, 65516, 65514, 65510, 65507, 65504, 65500,
    65496, 65492, 65488, 65483, 65479, 65474, 65469, 65463, 65458, 65452,
    65446, 65440, 65434, 65427, 65421, 65414, 65407, 65399, 65392, 65384,
    65376, 65368, 65360, 65352, 65343, 65334, 65325, 65316, 65306, 65296,
    65287, 65277, 65266, 65256, 65245, 65234, 65223, 65212, 65201, 65189,
    65177, 65165, 65153, 65140, 65128, 65115, 65102, 65088, 65075, 65061,
    65048, 65033, 65019, 65005, 64990, 64975, 64960, 64945, 64930, 64914,
    64898, 64882, 64866, 64850, 64833, 64816, 64799, 64782, 64765, 64747,
    64729, 64711, 64693, 64675, 64656, 64637, 64618, 64599, 64580, 64560,
    64540, 64520, 64500, 64480, 64459, 64439, 64418, 64397, 64375, 64354,
    64332, 64310, 64288, 64266, 64243, 64220, 64197, 64174, 64151, 64128,
    64104, 64080, 64056, 64032, 64007, 63983, 63958, 63933, 63907, 63882,
    63856, 63830, 63804, 63778, 63752, 63725, 63698, 63671, 63644, 63617,
    63589, 63562, 63534, 63505, 63477, 63449, 63420, 63391, 63362, 63332,
    63303, 63273, 63243, 63213, 63183, 63152, 63122, 63091, 63060, 63029,
    62997, 62966, 62934, 62902, 62870, 62837, 62805, 62772, 62739, 62706,
    62672, 62639, 62605, 62571, 62537, 62503, 62468, 62434, 62399, 62364,
    62328, 62293, 62257, 62222, 62186, 62149, 62113, 62076, 62040, 62003,
    61966, 61928, 61891, 61853, 61815, 61777, 61739, 61700, 61662, 61623,
    61584, 61544, 61505, 61465, 61426, 61386, 61346, 61305, 61265, 61224,
    61183, 61142, 61101, 61059, 61018, 60976, 60934, 60892, 60849, 60807,
    60764, 60721, 60678, 60635, 60591, 60547, 60504, 60459, 60415, 60371,
    60326, 60281, 60236, 60191, 60146, 60100, 60055, 60009, 59963, 59917,
    59870, 59824, 59777, 59730, 59683, 59635, 59588, 59540, 59492, 59444,
    59396, 59347, 59299, 59250, 59201, 59152, 59102, 59053, 59003, 58953,
    58903, 58853, 58803, 58752, 58701, 58650, 58599, 58548, 58497, 58445,
    58393, 58341, 58289, 58236, 58184, 58131, 58078, 58025, 57972, 57918,
    57865, 57811, 57757, 57703, 57649, 57594, 57539, 57485, 57430, 57374,
    57319, 57264, 57208, 57152, 57096, 57040, 56983, 56927, 56870, 56813,
    56756, 56699, 56641, 56583, 56526, 56468, 56410, 56351, 56293, 56234,
    56175, 56116, 56057, 55998, 55938, 55879, 55819, 55759, 55699, 55638,
    55578, 55517, 55456, 55395, 55334, 55273, 55211, 55149, 55087, 55025,
    54963, 54901, 54838, 54775, 54713, 54650, 54586, 54523, 54459, 54396,
    54332, 54268, 54204, 54139, 54075, 54010, 53945, 53880, 53815, 53749,
    53684, 53618, 53552, 53486, 53420, 53354, 53287, 53221, 53154, 53087,
    53020, 52952, 52885, 52817, 52750, 52682, 52613, 52545, 52477, 52408,
    52339, 52270, 52201, 52132, 52063, 51993, 51923, 51854, 51784, 51713,
    51643, 51573, 51502, 51431, 51360, 51289, 51218, 51146, 51075, 51003,
    50931, 50859, 50787, 50714, 50642, 50569, 50496, 50423, 50350, 50277,
    50203, 50130, 50056, 49982, 49908, 49834, 49760, 49685, 49610, 49536,
    49461, 49386, 49310, 49235, 49159, 49084, 49008, 48932, 48856, 48779,
    48703, 48626, 48549, 48472, 48395, 48318, 48241, 48163, 48086, 48008,
    47930, 47852, 47774, 47695, 47617, 47538, 47459, 47380, 47301, 47222,
    47143, 47063, 46983, 46904, 46824, 46744, 46663, 46583, 46502, 46422,
    46341, 46260, 46179, 46098, 46016, 45935, 45853, 45771, 45689, 45607,
    45525, 45443, 45360, 45278, 45195, 45112, 45029, 44946, 44862, 44779,
    44695, 44612, 44528, 44444, 44360, 44275, 44191, 44107, 44022, 43937,
    43852, 43767, 43682, 43597, 43511, 43425, 43340, 43254, 43168, 43082,
    42995, 42909, 42823, 42736, 42649, 42562, 42475, 42388, 42301, 42213,
    42126, 42038, 41950, 41862, 41774, 41686, 41598, 41509, 41421, 41332,
    41243, 41154, 41065, 40976, 40887, 40797, 40708, 40618, 40528, 40438,
    40348, 40258, 40167, 40077, 39986, 39896, 39805, 39714, 39623, 39532,
    39441, 39349, 39258, 39166, 39074, 38982, 38890, 38798, 38706, 38614,
    38521, 38428, 38336, 38243, 38150, 38057, 37964, 37870, 37777, 37684,
    37590, 37496, 37402, 37308, 37214, 37120, 37026, 36931, 36837, 36742,
    36647, 36552, 36457, 36362, 36267, 36172, 36076, 35981, 35885, 35789,
    35693, 35597, 35501, 35405, 35309, 35212, 35116, 35019, 34923, 34826,
    34729, 34632, 34535, 34437, 34340, 34242, 34145, 34047, 33949, 33852,
    33754, 33655, 33557, 33459, 33361, 33262, 33163, 33065, 32966, 32867,
    32768, 32669, 32570, 32470, 32371, 32271, 32172, 32072, 31972, 31872,
    31772, 31672, 31572, 31472, 31372, 31271, 31171, 31070, 30969, 30868,
    30767, 30666, 30565, 30464, 30363, 30261, 30160, 30058, 29956, 29855,
    29753, 29651, 29549, 29447, 29344, 29242, 29140, 29037, 28935, 28832,
    28729, 28626, 28523, 28420, 28317, 28214, 28111, 28007, 27904, 27800,
    27697, 27593, 27489, 27385, 27281, 27177, 27073, 26969, 26865, 26760,
    26656, 26551, 26447, 26342, 26237, 26132, 26027, 25922, 25817, 25712,
    25607, 25502, 25396, 25291, 25185, 25080, 24974, 24868, 24762, 24656,
    24550, 24444, 24338, 24232, 24125, 24019, 23913, 23806, 23699, 23593,
    23486, 23379, 23272, 23165, 23058, 22951, 22844, 22737, 22629, 22522,
    22415, 22307, 22200, 22092, 21984, 21876, 21769, 21661, 21553, 21445,
    21336, 21228, 21120, 21012, 20903, 20795, 20686, 20578, 20469, 20360,
    20252, 20143, 20034, 19925, 19816, 19707, 19598, 19489, 19380, 19270,
    19161, 19051, 18942, 18832, 18723, 18613, 18504, 18394, 18284, 18174,
    18064, 17954, 17844, 17734, 17624, 17514, 17403, 17293, 17183, 17072,
    16962, 16851, 16741, 16630, 16520, 16409, 16298, 16187, 16076, 15966,
    15855, 15744, 15633, 15521, 15410, 15299, 15188, 15077, 14965, 14854,
    14742, 14631, 14519, 14408, 14296, 14185, 14073, 13961, 13849, 13738,
    13626, 13514, 13402, 13290, 13178, 13066, 12954, 12842, 12729, 12617,
    12505, 12393, 12280, 12168, 12055, 11943, 11831, 11718, 11605, 11493,
    11380, 11268, 11155, 11042, 10929, 10817, 10704, 10591, 10478, 10365,
    10252, 10139, 10026, 9913, 9800, 9687, 9574, 9461, 9347, 9234,
    9121, 9008, 8894, 8781, 8668, 8554, 8441, 8327, 8214, 8100,
    7987, 7873, 7760, 7646, 7533, 7419, 7305, 7192, 7078, 6964,
    6850, 6737, 6623, 6509, 6395, 6281, 6167, 6054, 5940, 5826,
    5712, 5598, 5484, 5370, 5256, 5142, 5028, 4914, 4800, 4686,
    4572, 4457, 4343, 4229, 4115, 4001, 3887, 3773, 3658, 3544,
    3430, 3316, 3201, 3087, 2973, 2859, 2744, 2630, 2516, 2401,
    2287, 2173, 2059, 1944, 1830, 1716, 1601, 1487, 1372, 1258,
    1144, 1029, 915, 801, 686, 572, 458, 343, 229, 114,
    0,
};
