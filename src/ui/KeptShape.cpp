#include "ui/KeptShape.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Threads.h"
#include "ui/Display.h"

namespace {

// A run of opaque pixels of a row, from column x of the box; its pixels start at `at`.
struct KeptRun {
    i32 x, length;
    u32 at;
};

// A frame's box around the hot spot and, row by row, its runs.
struct KeptFrame {
    u32 size = 0;
    uint64_t fingerprint = 0;
    i32 x1 = 0, y1 = 0, width = 0, height = 0;
    bool fillsBox = false;     // every row one run across the box
    std::vector<u32> rowRuns;  // height + 1 entries: the first run of each row
    std::vector<KeptRun> runs;
    std::vector<u8> pixels;
    uint64_t Bytes() const {
        return rowRuns.size() * sizeof(u32) + runs.size() * sizeof(KeptRun) + pixels.size() + sizeof *this;
    }
};

// Keyed by the table's data, the frame and the mirror.
struct KeptKey {
    const u8* data;
    i32 frame;
    bool mirrored;
    bool operator==(const KeptKey& o) const {
        return data == o.data && frame == o.frame && mirrored == o.mirrored;
    }
};
struct KeptKeyHash {
    size_t operator()(const KeptKey& k) const {
        const uint64_t v = reinterpret_cast<uintptr_t>(k.data) ^
                           (uint64_t(u32(k.frame)) << 1 | k.mirrored) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(v ^ (v >> 32));
    }
};

// The decoded pictures stay within this: past it frames are drawn as they are.
constexpr uint64_t kMaxKeptBytes = 24u << 20;
constexpr int64_t kMaxKeptArea = 4 * int64_t(kScreenW) * kScreenH;

std::unordered_map<KeptKey, KeptFrame, KeptKeyHash> gKept;
uint64_t gKeptBytes = 0;
u32 gKeptGeneration = 0;

// A guard against a table replaced behind the keeper's back: the frame's place, its header
// and the first bytes of its rows, read as words (it is asked at every draw).
uint64_t FrameFingerprint(const ShapeTable& t, i32 frame) {
    constexpr uint64_t kTableAt = 8, kEntrySize = 8, kWords = 4, kMix = 0x9E3779B97F4A7C15ull;
    const uint64_t entry = kTableAt + kEntrySize * u32(frame);
    if (entry + 4 > t.size) return 0;
    u32 offset = 0;
    std::memcpy(&offset, t.data + entry, 4);
    uint64_t h = offset * kMix;
    for (uint64_t i = 0, at = offset; i < kWords && at + 8 <= t.size; ++i, at += 8) {
        uint64_t word;
        std::memcpy(&word, t.data + at, 8);
        h = ((h ^ word) * kMix) ^ (h >> 29);
    }
    return h;
}

// Decodes a frame. Drawn, it is drawn on 0 and on 255: a pixel is transparent exactly when
// both keep their ground. Mirrored, it is built as the drawing library builds it, on 255
// (which stays transparent), and turned about its box. False when the frame cannot be kept.
bool KeepFrame(const ShapeTable& t, i32 frame, bool mirrored, KeptFrame& k) {
    const u32 box = GfxShapeBoxSize(t.data, t.size, frame);
    const u32 origin = GfxShapeBoxOrigin(t.data, t.size, frame);
    const i32 w = static_cast<i32>(box >> 16), h = static_cast<i32>(box & 0xFFFF);
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxKeptArea) return false;
    const i32 x1 = static_cast<i16>(origin >> 16), y1 = static_cast<i16>(origin & 0xFFFF);
    k.x1 = mirrored ? -(x1 + w - 1) : x1;
    k.y1 = y1;
    k.width = w;
    k.height = h;
    std::vector<u8> low(size_t(w) * h, 0), high(size_t(w) * h, 255);
    for (std::vector<u8>* ground : {&low, &high}) {
        Bitmap image = {ground->data(), w - 1, h - 1, 0, 0};
        DrawBuffer all = {&image, 0, 0, w - 1, h - 1};
        if (GfxShape(&all, t.data, t.size, frame, -x1, -y1) != 0) return false;
    }
    k.rowRuns.assign(size_t(h) + 1, 0);
    for (i32 row = 0; row < h; ++row) {
        k.rowRuns[size_t(row)] = static_cast<u32>(k.runs.size());
        const size_t line = size_t(row) * w;
        auto column = [&](i32 c) { return line + size_t(mirrored ? w - 1 - c : c); };
        auto opaque = [&](i32 c) {
            return mirrored ? high[column(c)] != 255 : low[column(c)] != 0 || high[column(c)] != 255;
        };
        for (i32 col = 0; col < w;) {
            if (!opaque(col)) {
                ++col;
                continue;
            }
            KeptRun run = {col, 0, static_cast<u32>(k.pixels.size())};
            for (; col < w && opaque(col); ++col, ++run.length) k.pixels.push_back(high[column(col)]);
            k.runs.push_back(run);
        }
    }
    k.rowRuns[size_t(h)] = static_cast<u32>(k.runs.size());
    k.fillsBox = k.runs.size() == size_t(h) &&
                 std::all_of(k.runs.begin(), k.runs.end(),
                             [w](const KeptRun& r) { return r.x == 0 && r.length == w; });
    k.size = t.size;
    return true;
}

const KeptFrame* KeptFrameOf(const ShapeTable& t, i32 frame, bool mirrored) {
    const uint64_t fingerprint = FrameFingerprint(t, frame);
    const KeptKey key = {t.data, frame, mirrored};
    auto at = gKept.find(key);
    if (at != gKept.end()) {
        if (at->second.size == t.size && at->second.fingerprint == fingerprint) return &at->second;
        gKeptBytes -= at->second.Bytes();
        gKept.erase(at);
        ++gKeptGeneration;
    }
    if (gKeptBytes >= kMaxKeptBytes) return nullptr;
    KeptFrame k;
    if (!KeepFrame(t, frame, mirrored, k)) return nullptr;
    k.fingerprint = fingerprint;
    gKeptBytes += k.Bytes();
    return &gKept.emplace(key, std::move(k)).first->second;
}

// The drawing library's clip and tests, in its order: -1 / -2 as it answers them, -3 for a
// frame wholly outside the clip, else 0 with the visible runs drawn.
i32 DrawRuns(const KeptFrame& k, DrawBuffer* buffer, i32 x, i32 y, int64_t* left, int64_t* top) {
    const Bitmap* b = buffer->bitmap;
    if (!b || !b->pixels || int64_t(b->maxX) + 1 <= 0 || int64_t(b->maxY) + 1 <= 0) return kGfxEmptyBitmap;
    const int64_t cl = std::max<int64_t>(buffer->x1, 0), ct = std::max<int64_t>(buffer->y1, 0);
    const int64_t cr = std::min<int64_t>(buffer->x2, b->maxX), cb = std::min<int64_t>(buffer->y2, b->maxY);
    if (cr < cl || cb < ct) return kGfxEmptyClip;
    *left = int64_t(x) + buffer->x1 + k.x1;
    *top = int64_t(y) + buffer->y1 + k.y1;
    const int64_t l = *left, t = *top;
    if (l + k.width - 1 < cl || l > cr || t + k.height - 1 < ct || t > cb) return kGfxOutside;
    const int64_t stride = int64_t(b->maxX) + 1;
    const int64_t first = std::max<int64_t>(ct - t, 0), last = std::min<int64_t>(cb - t, k.height - 1);
    for (int64_t row = first; row <= last; ++row) {
        u8* line = b->pixels + (t + row) * stride;
        for (u32 i = k.rowRuns[size_t(row)]; i < k.rowRuns[size_t(row) + 1]; ++i) {
            const KeptRun& run = k.runs[i];
            const int64_t x0 = l + run.x, from = std::max(x0, cl), to = std::min(x0 + run.length - 1, cr);
            if (from <= to)
                std::memcpy(line + from, &k.pixels[run.at + size_t(from - x0)], size_t(to - from + 1));
        }
    }
    return 0;
}

}  // namespace

bool DrawKeptShape(DrawBuffer* buffer, const ShapeTable* shapes, i32 frame, i32 x, i32 y) {
    if (!buffer || !shapes || !shapes->data || shapes->frameCount == 0) return false;
    if (frame < 0 || static_cast<u32>(frame) >= shapes->frameCount || !DisplayIsUp()) return false;
    // The helper thread draws text slots too.
    platform::DisplayLockGuard guard;
    const KeptFrame* k = KeptFrameOf(*shapes, frame, false);
    if (!k) return DrawShape(buffer, shapes, frame, x, y);
    const bool onScreen = buffer->bitmap == &gMainBitmap;
    const int64_t boxLeft = int64_t(x) + buffer->x1 + k->x1, boxTop = int64_t(y) + buffer->y1 + k->y1;
    const platform::Rect area = DrawnArea(*buffer, boxLeft, boxTop, boxLeft + k->width, boxTop + k->height);
    // A frame that fills its box writes every pixel of the box that shows.
    const bool locked = onScreen && LockMainBuffer(&area, k->fillsBox);
    int64_t left = 0, top = 0;
    const bool drawn = DrawRuns(*k, buffer, x, y, &left, &top) == 0;
    // What the clip lets it draw on is what changed.
    if (drawn && onScreen) AddDirtyRect(area.left, area.top, area.right - 1, area.bottom - 1);
    if (locked) UnlockMainBuffer();
    return drawn;
}

i32 DrawKeptShapeMirrored(DrawBuffer* buffer, const ShapeTable* shapes, i32 frame, i32 x, i32 y) {
    constexpr i32 kMirror = static_cast<i32>(0xFFFF0000u), kOne = 0x10000;
    const bool usual = buffer && shapes && shapes->data && gScratchImage;
    const KeptFrame* k = nullptr;
    platform::DisplayLockGuard guard;
    if (usual) {
        const u32 box = GfxShapeBoxSize(shapes->data, shapes->size, frame);
        if (uint64_t(box >> 16) * (box & 0xFFFF) <= u32(kScratchImageSize))
            k = KeptFrameOf(*shapes, frame, true);
    }
    if (!k)
        return GfxShapeXform(buffer, shapes ? shapes->data : nullptr, shapes ? shapes->size : 0, frame, x, y,
                             gScratchImage, kScratchImageSize, 0, kMirror, kOne, 0);
    int64_t left = 0, top = 0;
    const i32 r = DrawRuns(*k, buffer, x, y, &left, &top);
    // The library builds the frame whether or not any of it shows.
    return r == kGfxOutside ? 0 : r;
}

void ForgetKeptShapesOf(const u8* data) {
    if (!data || gKept.empty()) return;
    platform::DisplayLockGuard guard;
    for (auto at = gKept.begin(); at != gKept.end();) {
        if (at->first.data != data) {
            ++at;
            continue;
        }
        gKeptBytes -= at->second.Bytes();
        at = gKept.erase(at);
        ++gKeptGeneration;
    }
}

void ForgetKeptShapes() {
    platform::DisplayLockGuard guard;
    gKept.clear();
    gKeptBytes = 0;
    ++gKeptGeneration;
}

bool KeptShapeFillsBox(const ShapeTable* shapes, i32 frame) {
    if (!shapes || !shapes->data || frame < 0 || static_cast<u32>(frame) >= shapes->frameCount) return false;
    platform::DisplayLockGuard guard;
    const KeptFrame* k = KeptFrameOf(*shapes, frame, false);
    return k && k->fillsBox;
}

u32 KeptShapesGeneration() { return gKeptGeneration; }

u32 KeptShapeCount() { return static_cast<u32>(gKept.size()); }
uint64_t KeptShapeBytes() { return gKeptBytes; }

uint64_t ShapeFrameFingerprint(const ShapeTable* shapes, i32 frame) {
    if (!shapes || !shapes->data || frame < 0 || static_cast<u32>(frame) >= shapes->frameCount) return 0;
    return FrameFingerprint(*shapes, frame);
}
