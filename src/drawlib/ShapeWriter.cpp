// Shape file encoder. Rows use runs for repeated colours, literal strings for the rest and
// skips for the transparent colour; a row ends after its last drawn pixel.
#include "drawlib/ShapeWriter.h"

#include <algorithm>
#include <cstring>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Byte by byte: gcc 12's optimiser misreads a four-byte range insert into a fresh vector
    // as an overflow.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); }

constexpr int32_t kMaxRun = 127;
constexpr int32_t kMaxSkip = 255;

// Equal pixels from i on, up to end.
int32_t RepeatLength(const uint8_t* row, int32_t i, int32_t end) {
    int32_t n = 1;
    while (i + n < end && row[i + n] == row[i]) ++n;
    return n;
}

// Encodes columns from .. to (inclusive) of one picture row.
void EncodeRow(std::vector<uint8_t>& out, const uint8_t* row, int32_t from, int32_t to,
               int32_t transparent) {
    auto clear = [&](int32_t i) { return transparent >= 0 && row[i] == transparent; };
    int32_t last = to;
    while (last >= from && clear(last)) --last;
    int32_t end = last + 1;
    for (int32_t i = from; i < end;) {
        if (clear(i)) {
            int32_t n = 0;
            while (i + n < end && clear(i + n) && n < kMaxSkip) ++n;
            out.push_back(1);
            out.push_back(uint8_t(n));
            i += n;
            continue;
        }
        int32_t repeat = RepeatLength(row, i, end);
        if (repeat >= 2) {
            int32_t n = std::min(repeat, kMaxRun);
            out.push_back(uint8_t(n * 2));
            out.push_back(row[i]);
            i += n;
            continue;
        }
        // A literal string up to the next transparent pixel or the next run of three.
        int32_t n = 0;
        while (i + n < end && n < kMaxRun && !clear(i + n) &&
               !(n > 0 && RepeatLength(row, i + n, end) >= 3))
            ++n;
        out.push_back(uint8_t(n * 2 + 1));
        out.insert(out.end(), row + i, row + i + n);
        i += n;
    }
    out.push_back(0);
}

bool Fail(std::string* error, std::vector<uint8_t>& out, const std::string& why) {
    out.clear();
    if (error) *error = why;
    return false;
}

}  // namespace

bool EncodeShapeFile(const std::vector<ShapeFrameSource>& frames, std::vector<uint8_t>& out,
                     std::string* error) {
    out.clear();
    if (frames.size() > 0x1FFFFFFF) return Fail(error, out, "too many frames");
    PutU32(out, 0);
    PutU32(out, uint32_t(frames.size()));
    out.resize(out.size() + 8 * frames.size(), 0);

    for (size_t f = 0; f < frames.size(); ++f) {
        const ShapeFrameSource& src = frames[f];
        const std::string which = "frame " + std::to_string(f) + ": ";
        if (!src.pixels) return Fail(error, out, which + "no pixels");
        if (src.width < 1 || src.width > 65536 || src.height < 1 || src.height > 65536)
            return Fail(error, out, which + "size out of range");
        const int32_t pitch = src.pitch ? src.pitch : src.width;
        if (pitch < src.width) return Fail(error, out, which + "pitch below width");
        if (src.hotX < 0 || src.hotX > 65535 || src.hotY < 0 || src.hotY > 65535)
            return Fail(error, out, which + "hot spot out of range");
        if (src.transparent < -1 || src.transparent > 255)
            return Fail(error, out, which + "transparent colour out of range");

        // The box: the bounding box of the drawn pixels.
        int32_t bx1 = src.width, by1 = src.height, bx2 = -1, by2 = -1;
        for (int32_t y = 0; y < src.height; ++y) {
            const uint8_t* row = src.pixels + size_t(y) * pitch;
            for (int32_t x = 0; x < src.width; ++x) {
                if (src.transparent >= 0 && row[x] == src.transparent) continue;
                bx1 = std::min(bx1, x);
                bx2 = std::max(bx2, x);
                by1 = std::min(by1, y);
                by2 = std::max(by2, y);
            }
        }

        const size_t start = out.size();
        SetU32(out, 8 + 8 * f, uint32_t(start));
        PutU32(out, uint32_t(src.width - 1) << 16 | uint32_t(src.height - 1));
        PutU32(out, uint32_t(src.hotX) << 16 | uint32_t(src.hotY));
        if (bx2 < 0) {
            // Nothing drawn: an empty box without rows.
            for (int32_t v : {0, 0, -1, -1}) PutU32(out, uint32_t(v));
        } else {
            for (int32_t v : {bx1 - src.hotX, by1 - src.hotY, bx2 - src.hotX, by2 - src.hotY})
                PutU32(out, uint32_t(v));
            for (int32_t y = by1; y <= by2; ++y)
                EncodeRow(out, src.pixels + size_t(y) * pitch, bx1, bx2, src.transparent);
        }

        if (!src.palette.empty()) {
            SetU32(out, 8 + 8 * f + 4, uint32_t(out.size()));
            PutU32(out, uint32_t(src.palette.size()));
            for (const ShapePaletteEntry& e : src.palette) {
                out.push_back(e.index);
                out.push_back(e.red);
                out.push_back(e.green);
                out.push_back(e.blue);
            }
        }
        if (out.size() > 0xFFFFFFFFu) return Fail(error, out, "file past 4 GB");
    }
    return true;
}
