#include "platform/Display.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/Internal.h"
#include "platform/Threads.h"

namespace platform {

struct Surface {
    int width = 0;
    int height = 0;
    int pitch = 0;
    uint8_t* pixels = nullptr;  // for a page: the page memory it shows at present
    std::unique_ptr<uint8_t[]> memory;
    int colourKey = -1;
    bool locked = false;
    bool lost = false;
    bool page = false;
};

namespace {

constexpr int kMaxSurfaceSide = 4096;

bool gReady = false;
Surface gPrimary;
Surface gBack;
std::unique_ptr<uint8_t[]> gPageMemory[2];
int gFrontIndex = 0;  // which page memory the primary shows
bool gPagesLost = false;
PaletteEntry gPalette[256];
std::vector<Surface*> gSurfaces;  // off-screen surfaces, for InjectSurfaceLoss(null)

// Set when the screen should show something it does not yet (a change to the front page or
// the palette made where it could not be presented at once).
std::atomic<bool> gFrontChanged{false};
PresentedFrame gShown;

bool Lost(const Surface* s) { return s->page ? gPagesLost : s->lost; }

bool RectInside(const Rect& r, const Surface* s) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
           r.right <= s->width && r.bottom <= s->height;
}

Rect Whole(const Surface* s) { return {0, 0, s->width, s->height}; }

// DisplayChanges: moved on by every change to what a surface holds or reads as; the
// surfaces locked now, whose memory may change at any time.
std::atomic<uint32_t> gChanges{0};
std::atomic<int> gLockedSurfaces{0};
void Changed() { gChanges.fetch_add(1, std::memory_order_relaxed); }
void SetLocked(Surface* s, bool locked) {
    if (s->locked == locked) return;
    s->locked = locked;
    gLockedSurfaces.fetch_add(locked ? 1 : -1, std::memory_order_relaxed);
}

void Present() {
    // Main thread only: copy what the front page holds and show it.
    std::vector<uint8_t>& out = gShown.pixels;
    {
        DisplayLockGuard lock;
        out.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(&out[static_cast<size_t>(y) * kScreenWidth],
                        gPrimary.pixels + static_cast<size_t>(y) * gPrimary.pitch, kScreenWidth);
        std::memcpy(gShown.palette, gPalette, sizeof gPalette);
        ++gShown.presentCount;
        gFrontChanged = false;
    }
    if (internal::UsingSdl()) internal::SdlPresent(out.data(), kScreenWidth, gShown.palette);
}

// Nobody watches a headless screen: what its front page shows is copied out only when it is
// read (ReadPresentedFrame), not at every flip.
void FrontChanged() {
    if (IsMainThread() && internal::UsingSdl())
        Present();
    else
        gFrontChanged = true;
}

// Marks the front page changed after a write into it; shown at the next queue call.
void Touched(const Surface* s) {
    if (s == &gPrimary) gFrontChanged = true;
}

Result CheckPair(Surface* dst, Surface* src) {
    if (!gReady) return Result::NoDisplay;
    if (!dst || !src) return Result::InvalidParams;
    if (Lost(dst) || Lost(src)) return Result::SurfaceLost;
    return Result::Ok;
}

// Whether the rectangle of src already stands at (dx, dy) of dst.
bool SameRect(const Surface* dst, int dx, int dy, const Surface* src, const Rect& r) {
    const int w = r.right - r.left;
    for (int row = r.top; row < r.bottom; ++row)
        if (std::memcmp(dst->pixels + static_cast<size_t>(dy + row - r.top) * dst->pitch + dx,
                        src->pixels + static_cast<size_t>(row) * src->pitch + r.left,
                        static_cast<size_t>(w)) != 0)
            return false;
    return true;
}

// Row copy of an unscaled rectangle; handles overlap within one surface.
void CopyRect(Surface* dst, int dx, int dy, Surface* src, const Rect& r, bool keyed) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    bool same = dst->pixels == src->pixels;
    bool upward = same && dy > r.top;  // copy rows bottom-up when moving down
    uint8_t key = static_cast<uint8_t>(src->colourKey);
    for (int i = 0; i < h; ++i) {
        int row = upward ? h - 1 - i : i;
        const uint8_t* s = src->pixels + static_cast<size_t>(r.top + row) * src->pitch + r.left;
        uint8_t* d = dst->pixels + static_cast<size_t>(dy + row) * dst->pitch + dx;
        if (!keyed) {
            std::memmove(d, s, static_cast<size_t>(w));
        } else if (same && d > s) {
            for (int x = w - 1; x >= 0; --x)
                if (s[x] != key) d[x] = s[x];
        } else {
            // Every target pixel written, its own or the source's: a loop the compiler
            // turns into wide operations.
            for (int x = 0; x < w; ++x) d[x] = s[x] != key ? s[x] : d[x];
        }
    }
}

// The parts of the front page still to be copied onto the back page (CopyFrontToBackLater):
// kept and read under the display lock; the count alone is read without it, to pass quickly
// when nothing waits.
constexpr int kMaxOwed = 32;
Rect gOwed[kMaxOwed];
std::atomic<int> gOwedCount{0};

// Whether two rectangles share a pixel (an upside-down one has none).
bool Meets(const Rect& a, const Rect& b) {
    return a.left < a.right && a.top < a.bottom && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// Where each page memory may hold other than what was last kept there (KeepBackPage): for
// each group of eight columns, one bit per row. Drawing on a page sets its memory's bits; a
// copy that only brings one page level with the other gives the target the source's. Any
// thread that draws sets them, so they are atomic.
constexpr int kMarkColumns = 8;
constexpr int kMarkGroups = kScreenWidth / kMarkColumns;
constexpr int kRowWords = (kScreenHeight + 63) / 64;
std::atomic<uint64_t> gUnkept[2][kMarkGroups][kRowWords];

// The page memory a page surface shows now.
int MemoryOf(const Surface* s) { return s == &gPrimary ? gFrontIndex : 1 - gFrontIndex; }

// The bits of word w for rows top..bottom-1.
uint64_t RowBits(int w, int top, int bottom) {
    const int lo = std::max(top - 64 * w, 0), hi = std::min(bottom - 64 * w, 64);
    if (lo >= hi) return 0;
    const uint64_t below = hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
    return below & ~((uint64_t{1} << lo) - 1);
}

// The rows of r on the screen, and the column groups it touches and covers wholly; false
// when it has no pixel on the screen.
struct Groups {
    Rect on;  // r cut to the screen
    int top, bottom, touchedFirst, touchedLast, wholeFirst, wholeLast;
};
bool GroupsOf(const Rect& r, Groups* g) {
    g->on = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, kScreenWidth),
             std::min(r.bottom, kScreenHeight)};
    const int left = g->on.left, right = g->on.right;
    g->top = g->on.top;
    g->bottom = g->on.bottom;
    if (left >= right || g->top >= g->bottom) return false;
    g->touchedFirst = left / kMarkColumns;
    g->touchedLast = (right - 1) / kMarkColumns;
    g->wholeFirst = (left + kMarkColumns - 1) / kMarkColumns;
    g->wholeLast = right / kMarkColumns - 1;
    return true;
}

// A rectangle each page memory is known to be marked all over (empty: none), so that marking
// the same large drawing again, frame after frame, costs nothing. Dropped by whatever clears
// marks in it.
std::atomic<uint64_t> gMarkedAll[2];

uint64_t Packed(const Rect& r) {
    return uint64_t(uint16_t(r.left)) | uint64_t(uint16_t(r.top)) << 16 | uint64_t(uint16_t(r.right)) << 32 |
           uint64_t(uint16_t(r.bottom)) << 48;
}

Rect MarkedAll(int memory) {
    const uint64_t v = gMarkedAll[memory].load(std::memory_order_relaxed);
    return {int(v & 0xFFFF), int(v >> 16 & 0xFFFF), int(v >> 32 & 0xFFFF), int(v >> 48)};
}

bool Within(const Rect& r, const Rect& o) {
    return r.left >= o.left && r.top >= o.top && r.right <= o.right && r.bottom <= o.bottom;
}

void Unmarking(int memory, const Rect& r) {
    if (Meets(r, MarkedAll(memory))) gMarkedAll[memory].store(0, std::memory_order_relaxed);
}

void SetUnkept(int memory, const Rect& r) {
    Groups g;
    if (!GroupsOf(r, &g)) return;
    const Rect& on = g.on;
    const Rect all = MarkedAll(memory);
    if (Within(on, all)) return;
    for (int w = g.top / 64; w <= (g.bottom - 1) / 64; ++w) {
        const uint64_t bits = RowBits(w, g.top, g.bottom);
        for (int c = g.touchedFirst; c <= g.touchedLast; ++c) {
            std::atomic<uint64_t>& word = gUnkept[memory][c][w];
            if ((word.load(std::memory_order_relaxed) & bits) != bits)
                word.fetch_or(bits, std::memory_order_relaxed);
        }
    }
    if (int64_t(on.right - on.left) * (on.bottom - on.top) >
        int64_t(all.right - all.left) * (all.bottom - all.top))
        gMarkedAll[memory].store(Packed(on), std::memory_order_relaxed);
}

void SetAllUnkept() {
    for (int m = 0; m < 2; ++m) SetUnkept(m, {0, 0, kScreenWidth, kScreenHeight});
}

// r of memory `to` now holds what it holds in memory `from`: groups it covers wholly take
// their bits, groups it covers in part add them.
void CopyUnkept(int to, int from, const Rect& r) {
    Groups g;
    if (to == from || !GroupsOf(r, &g)) return;
    const Rect& on = g.on;
    // Marked all over on both: it stays so.
    if (Within(on, MarkedAll(from))) {
        SetUnkept(to, on);
        return;
    }
    Unmarking(to, on);
    for (int w = g.top / 64; w <= (g.bottom - 1) / 64; ++w) {
        const uint64_t rows = RowBits(w, g.top, g.bottom);
        for (int c = g.touchedFirst; c <= g.touchedLast; ++c) {
            const uint64_t source = gUnkept[from][c][w].load(std::memory_order_relaxed) & rows;
            std::atomic<uint64_t>& word = gUnkept[to][c][w];
            const uint64_t was = word.load(std::memory_order_relaxed);
            const bool whole = c >= g.wholeFirst && c <= g.wholeLast;
            if (const uint64_t clear = whole ? was & rows & ~source : 0; clear != 0)
                word.fetch_and(~clear, std::memory_order_relaxed);
            if (const uint64_t set = source & ~was; set != 0) word.fetch_or(set, std::memory_order_relaxed);
        }
    }
}

// A copy from one page to the same place of the other only brings them level.
bool Levels(const Surface* dst, const Rect& d, const Surface* src, const Rect& s, bool keyed) {
    return dst->page && src->page && dst != src && !keyed && d.left == s.left && d.top == s.top &&
           d.right == s.right && d.bottom == s.bottom;
}

// Before d of dst is drawn on: a level copy carries the source's bits, anything else sets them.
void MarkDrawn(const Surface* dst, const Rect& d, const Surface* src = nullptr, const Rect* s = nullptr,
               bool keyed = false) {
    if (!dst->page) return;
    if (src && s && Levels(dst, d, src, *s, keyed))
        CopyUnkept(MemoryOf(dst), MemoryOf(src), d);
    else
        SetUnkept(MemoryOf(dst), d);
}

Rect Common(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Waiting() { return gOwedCount.load(std::memory_order_acquire) > 0; }

void Forget(int i) {
    const int n = gOwedCount - 1;
    gOwed[i] = gOwed[n];
    gOwedCount = n;
}

int64_t Size(const Rect& r) { return int64_t(r.right - r.left) * (r.bottom - r.top); }
constexpr int64_t kSliver = 2048;

void CopyOwed(const Rect& r) { CopyRect(&gBack, r.left, r.top, &gPrimary, r, false); }

// The parts of r outside o (which it meets), at most four.
int PartsOutside(const Rect& r, const Rect& o, Rect* parts) {
    int n = 0;
    const int top = std::max(r.top, o.top), bottom = std::min(r.bottom, o.bottom);
    if (r.top < o.top) parts[n++] = {r.left, r.top, r.right, o.top};
    if (r.left < o.left) parts[n++] = {r.left, top, o.left, bottom};
    if (o.right < r.right) parts[n++] = {o.right, top, r.right, bottom};
    if (o.bottom < r.bottom) parts[n++] = {r.left, o.bottom, r.right, r.bottom};
    return n;
}

// Takes area out of the waiting copies: what lies inside it is copied first unless dropped
// (it is about to be written whole). When the parts left are too many, the smallest are
// copied.
void TakeOut(const Rect& area, bool drop) {
    if (std::none_of(gOwed, gOwed + gOwedCount, [&](const Rect& r) { return Meets(area, r); })) return;
    Rect left[4 * kMaxOwed];
    int n = 0;
    for (int i = 0; i < gOwedCount; ++i) {
        const Rect& r = gOwed[i];
        if (!Meets(area, r)) {
            left[n++] = r;
            continue;
        }
        if (!drop) CopyOwed(Common(r, area));
        Rect parts[4];
        const int k = PartsOutside(r, area, parts);
        // Slivers are cheaper copied now than kept and looked at again.
        for (int j = 0; j < k; ++j)
            if (Size(parts[j]) < kSliver)
                CopyOwed(parts[j]);
            else
                left[n++] = parts[j];
    }
    while (n > kMaxOwed) {
        int smallest = 0;
        for (int i = 1; i < n; ++i)
            if (Size(left[i]) < Size(left[smallest])) smallest = i;
        CopyOwed(left[smallest]);
        left[smallest] = left[--n];
    }
    std::copy(left, left + n, gOwed);
    gOwedCount = n;
}

// Makes the waiting copies inside area (null: all of them).
void SettleOwed(const Rect* area) {
    if (!Waiting()) return;
    DisplayLockGuard lock;
    if (area) {
        TakeOut(*area, false);
        return;
    }
    for (int i = gOwedCount - 1; i >= 0; --i) {
        CopyOwed(gOwed[i]);
        Forget(i);
    }
}

// Before area of s (null: all of it) is read, or with write also drawn: the waiting copies
// are made where that could see or change what they copy.
void SettleBefore(const Surface* s, const Rect* area, bool write) {
    if (s == &gBack || (s == &gPrimary && write)) SettleOwed(area);
}

// Before d of dst is drawn by a copy or a fill; a plain one (every pixel of d drawn) makes
// the waiting copies under it unneeded.
void SettleBeforeDrawing(const Surface* dst, const Rect& d, bool plain) {
    if (dst != &gBack || !plain || !Waiting()) {
        SettleBefore(dst, &d, true);
        return;
    }
    DisplayLockGuard lock;
    TakeOut(d, true);
}

// The pieces of r outside every waiting part, at most `most` of them; false when there
// would be more.
bool PiecesOutsideOwed(const Rect& r, Rect* done, int* count, int most) {
    constexpr int kMostPieces = 64;
    Rect pieces[kMostPieces];
    int from[kMostPieces];
    int n = 1;
    pieces[0] = r;
    from[0] = 0;
    *count = 0;
    while (n > 0) {
        const Rect p = pieces[--n];
        int i = from[n];
        while (i < gOwedCount && !Meets(p, gOwed[i])) ++i;
        if (i == gOwedCount) {
            if (*count == most) return false;
            done[(*count)++] = p;
            continue;
        }
        Rect parts[4];
        const int k = PartsOutside(p, gOwed[i], parts);
        if (n + k > kMostPieces) return false;
        for (int j = 0; j < k; ++j) {
            pieces[n] = parts[j];
            from[n++] = i + 1;
        }
    }
    return true;
}

// Copies r of the back page to the same place of the front page, leaving out the waiting
// parts (they hold there what the front page holds already); false, having copied nothing,
// when that would cut r into too many pieces.
bool CopyBackWhereSettled(const Rect& r) {
    constexpr int kMostPieces = 64;
    Rect done[kMostPieces];
    int copied = 0;
    if (!PiecesOutsideOwed(r, done, &copied, kMostPieces)) return false;
    for (int j = 0; j < copied; ++j) BltFast(&gPrimary, done[j].left, done[j].top, &gBack, &done[j], 0);
    return true;
}

// Whether every pixel of r waits to be copied from the front page.
bool AllOwed(const Rect& r) {
    Rect none[1];
    int n = 0;
    return r.left >= r.right || r.top >= r.bottom || (PiecesOutsideOwed(r, none, &n, 0) && n == 0);
}

}  // namespace

namespace internal {

void PresentIfChanged() {
    if (gReady && gFrontChanged && UsingSdl()) Present();
}

void ResetDisplayState() { ShutdownDisplay(); }

}  // namespace internal

const char* ResultName(Result result) {
    switch (result) {
    case Result::Ok: return "DD_OK";
    case Result::SurfaceLost: return "DDERR_SURFACELOST";
    case Result::SurfaceBusy: return "DDERR_SURFACEBUSY";
    case Result::NotLocked: return "DDERR_NOTLOCKED";
    case Result::InvalidRect: return "DDERR_INVALIDRECT";
    case Result::InvalidParams: return "DDERR_INVALIDPARAMS";
    case Result::NoColorKey: return "DDERR_NOCOLORKEY";
    case Result::NoDisplay: return "DDERR_INVALIDOBJECT";
    }
    return "DDERR_GENERIC";
}

bool InitDisplay() {
    if (!PlatformRunning()) return false;
    if (gReady) return true;
    int pitch = std::max(internal::PagePitch(), kScreenWidth);
    size_t bytes = static_cast<size_t>(pitch) * kScreenHeight;
    for (auto& m : gPageMemory) {
        m.reset(new (std::nothrow) uint8_t[bytes]());
        if (!m) return false;
    }
    for (Surface* s : {&gPrimary, &gBack}) {
        s->width = kScreenWidth;
        s->height = kScreenHeight;
        s->pitch = pitch;
        s->page = true;
        s->locked = false;
        s->colourKey = -1;
    }
    gFrontIndex = 0;
    gPrimary.pixels = gPageMemory[0].get();
    gBack.pixels = gPageMemory[1].get();
    gPagesLost = false;
    std::memset(gPalette, 0, sizeof gPalette);
    gShown = PresentedFrame{};
    gOwedCount = 0;
    SetAllUnkept();
    gLockedSurfaces = 0;
    Changed();
    gReady = true;
    gFrontChanged = true;
    return true;
}

void ShutdownDisplay() {
    Changed();
    gLockedSurfaces = 0;
    for (Surface* s : gSurfaces) delete s;
    gSurfaces.clear();
    gReady = false;
    gOwedCount = 0;
    gPrimary = Surface{};
    gBack = Surface{};
    for (auto& m : gPageMemory) m.reset();
    gFrontChanged = false;
}

bool DisplayReady() { return gReady; }
Surface* PrimarySurface() { return gReady ? &gPrimary : nullptr; }
Surface* BackBuffer() { return gReady ? &gBack : nullptr; }

Surface* CreateSurface(int width, int height, int pitch) {
    if (!gReady || width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return nullptr;
    if (pitch == 0) pitch = width;
    if (pitch < width || pitch > kMaxSurfaceSide * 2) return nullptr;
    auto* s = new (std::nothrow) Surface;
    if (!s) return nullptr;
    s->memory.reset(new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * height]());
    if (!s->memory) {
        delete s;
        return nullptr;
    }
    s->width = width;
    s->height = height;
    s->pitch = pitch;
    s->pixels = s->memory.get();
    gSurfaces.push_back(s);
    return s;
}

void ReleaseSurface(Surface* surface) {
    auto it = std::find(gSurfaces.begin(), gSurfaces.end(), surface);
    if (it == gSurfaces.end()) return;
    gSurfaces.erase(it);
    SetLocked(surface, false);
    Changed();
    delete surface;
}

Result SetColorKey(Surface* surface, int key) {
    if (!gReady) return Result::NoDisplay;
    if (!surface || key < -1 || key > 255) return Result::InvalidParams;
    if (Lost(surface)) return Result::SurfaceLost;
    surface->colourKey = key;
    Changed();
    return Result::Ok;
}

Result LockSurface(Surface* surface, LockedSurface* out, const Rect* area) {
    if (!gReady) return Result::NoDisplay;
    if (!surface || !out) return Result::InvalidParams;
    SettleBefore(surface, area, true);
    if (Lost(surface)) return Result::SurfaceLost;
    MarkDrawn(surface, area ? *area : Whole(surface));
    SetLocked(surface, true);
    Changed();
    out->pixels = surface->pixels;
    out->pitch = surface->pitch;
    out->width = surface->width;
    out->height = surface->height;
    return Result::Ok;
}

Result PeekSurface(Surface* surface, LockedSurface* out, const Rect* area) {
    if (!gReady) return Result::NoDisplay;
    if (!surface || !out) return Result::InvalidParams;
    SettleBefore(surface, area, false);
    if (Lost(surface)) return Result::SurfaceLost;
    out->pixels = surface->pixels;
    out->pitch = surface->pitch;
    out->width = surface->width;
    out->height = surface->height;
    return Result::Ok;
}

Result PeekBackPage(const Rect* areas, int count, LockedSurface* out) {
    if (!gReady) return Result::NoDisplay;
    if (!out || count < 0 || (count > 0 && !areas)) return Result::InvalidParams;
    if (Lost(&gBack)) return Result::SurfaceLost;
    DisplayLockGuard lock;
    const bool front = count > 0 && Waiting() && !gPrimary.locked &&
                       std::all_of(areas, areas + count, [](const Rect& r) { return AllOwed(r); });
    const Surface& s = front ? gPrimary : gBack;
    if (!front)
        for (int i = 0; i < count; ++i) SettleOwed(&areas[i]);
    out->pixels = s.pixels;
    out->pitch = s.pitch;
    out->width = s.width;
    out->height = s.height;
    return Result::Ok;
}

Result UnlockSurface(Surface* surface) {
    if (!gReady) return Result::NoDisplay;
    if (!surface) return Result::InvalidParams;
    if (!surface->locked) return Result::NotLocked;
    SetLocked(surface, false);
    Changed();
    Touched(surface);  // drawing through the lock may have changed the screen
    return Result::Ok;
}

Result Blt(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect, uint32_t flags) {
    if (Result r = CheckPair(dst, src); r != Result::Ok) return r;
    Rect d = dstRect ? *dstRect : Whole(dst);
    Rect s = srcRect ? *srcRect : Whole(src);
    if (!RectInside(d, dst) || !RectInside(s, src)) return Result::InvalidRect;
    bool keyed = flags & kBltSourceKey;
    if (keyed && src->colourKey < 0) return Result::NoColorKey;
    int dw = d.right - d.left, dh = d.bottom - d.top;
    int sw = s.right - s.left, sh = s.bottom - s.top;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return Result::Ok;
    SettleBefore(src, &s, false);
    SettleBeforeDrawing(dst, d, !keyed);
    MarkDrawn(dst, d, src, &s, keyed);
    if (dw == sw && dh == sh) {
        CopyRect(dst, d.left, d.top, src, s, keyed);
    } else {
        // Scaled: sample the nearest source pixel; a scratch copy keeps an overlapping
        // source intact.
        std::vector<uint8_t> copy(static_cast<size_t>(sw) * sh);
        for (int y = 0; y < sh; ++y)
            std::memcpy(&copy[static_cast<size_t>(y) * sw],
                        src->pixels + static_cast<size_t>(s.top + y) * src->pitch + s.left,
                        static_cast<size_t>(sw));
        uint8_t key = static_cast<uint8_t>(src->colourKey);
        for (int y = 0; y < dh; ++y) {
            const uint8_t* row = &copy[static_cast<size_t>(static_cast<int64_t>(y) * sh / dh) * sw];
            uint8_t* out = dst->pixels + static_cast<size_t>(d.top + y) * dst->pitch + d.left;
            for (int x = 0; x < dw; ++x) {
                uint8_t p = row[static_cast<int64_t>(x) * sw / dw];
                if (!keyed || p != key) out[x] = p;
            }
        }
    }
    Touched(dst);
    Changed();
    return Result::Ok;
}

Result BltFast(Surface* dst, int x, int y, Surface* src, const Rect* srcRect, uint32_t flags) {
    if (Result r = CheckPair(dst, src); r != Result::Ok) return r;
    Rect s = srcRect ? *srcRect : Whole(src);
    if (!RectInside(s, src)) return Result::InvalidRect;
    Rect d{x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
    if (!RectInside(d, dst)) return Result::InvalidRect;
    bool keyed = flags & kBltSourceKey;
    if (keyed && src->colourKey < 0) return Result::NoColorKey;
    if (dst == &gPrimary && src == &gBack && !keyed && x == s.left && y == s.top && Waiting()) {
        DisplayLockGuard lock;
        for (int i = 0; i < gOwedCount; ++i)
            if (Meets(s, gOwed[i])) {
                if (CopyBackWhereSettled(s)) return Result::Ok;
                break;
            }
    }
    SettleBefore(src, &s, false);
    SettleBeforeDrawing(dst, d, !keyed);
    // The idle loop copies the cursor's corner of the screen again and again: a copy that
    // changes nothing on the screen leaves it to be shown as it is.
    if (dst == &gPrimary && !keyed && dst->pixels != src->pixels && SameRect(dst, x, y, src, s))
        return Result::Ok;
    MarkDrawn(dst, d, src, &s, keyed);
    CopyRect(dst, x, y, src, s, keyed);
    Touched(dst);
    Changed();
    return Result::Ok;
}

Result FillRect(Surface* dst, const Rect* rect, uint8_t colour) {
    if (!gReady) return Result::NoDisplay;
    if (!dst) return Result::InvalidParams;
    if (Lost(dst)) return Result::SurfaceLost;
    Rect r = rect ? *rect : Whole(dst);
    if (!RectInside(r, dst)) return Result::InvalidRect;
    SettleBeforeDrawing(dst, r, true);
    MarkDrawn(dst, r);
    for (int y = r.top; y < r.bottom; ++y)
        std::memset(dst->pixels + static_cast<size_t>(y) * dst->pitch + r.left, colour,
                    static_cast<size_t>(r.right - r.left));
    Touched(dst);
    Changed();
    return Result::Ok;
}

Result CopyFrontToBackLater(const Rect* rect) {
    if (!gReady) return Result::NoDisplay;
    if (!rect) return Result::InvalidParams;
    if (gPagesLost) return Result::SurfaceLost;
    if (!RectInside(*rect, &gBack)) return Result::InvalidRect;
    if (rect->right == rect->left || rect->bottom == rect->top) return Result::Ok;
    DisplayLockGuard lock;
    Changed();
    // The back page reads as if the copy were made from now on.
    CopyUnkept(1 - gFrontIndex, gFrontIndex, *rect);
    // Whoever holds a page's memory may touch it at any time.
    if (gBack.locked || gPrimary.locked) {
        CopyOwed(*rect);
        return Result::Ok;
    }
    // A part inside one that waits already is copied with it; the parts inside this one
    // wait in it.
    const Rect& r = *rect;
    if (std::any_of(gOwed, gOwed + gOwedCount, [&](const Rect& o) { return Within(r, o); }))
        return Result::Ok;
    for (int i = gOwedCount - 1; i >= 0; --i)
        if (Within(gOwed[i], r)) Forget(i);
    if (gOwedCount == kMaxOwed)
        CopyOwed(r);
    else
        gOwed[gOwedCount++] = r;
    return Result::Ok;
}

void WillOverwrite(Surface* surface, const Rect* area) {
    if (surface != &gBack || !area || !Waiting()) return;
    DisplayLockGuard lock;
    Changed();
    TakeOut(*area, true);
}

Result Flip() {
    if (!gReady) return Result::NoDisplay;
    if (gPagesLost) return Result::SurfaceLost;
    {
        DisplayLockGuard lock;
        if (gBack.locked || gPrimary.locked) return Result::SurfaceBusy;
        SettleOwed(nullptr);
        std::swap(gPrimary.pixels, gBack.pixels);
        Changed();
        gFrontIndex = 1 - gFrontIndex;
    }
    FrontChanged();
    return Result::Ok;
}

Result FlipToGDI() {
    if (!gReady) return Result::NoDisplay;
    if (gPagesLost) return Result::SurfaceLost;
    if (gFrontIndex == 0) return Result::Ok;
    return Flip();
}

uint32_t DisplayChanges() {
    if (gLockedSurfaces.load(std::memory_order_relaxed) > 0) Changed();
    return gChanges.load(std::memory_order_relaxed);
}

bool IsSurfaceLost(Surface* surface) { return surface && Lost(surface); }

Result RestoreSurface(Surface* surface) {
    if (!gReady) return Result::NoDisplay;
    if (!surface) return Result::InvalidParams;
    Changed();
    if (surface->page) {
        SetAllUnkept();
        gPagesLost = false;
        gFrontChanged = true;
    } else {
        surface->lost = false;
    }
    return Result::Ok;
}

void InjectSurfaceLoss(Surface* surface) {
    if (!gReady) return;
    Changed();
    if (!surface || surface->page) SetAllUnkept();
    if (!surface) {
        gPagesLost = true;
        for (Surface* s : gSurfaces) s->lost = true;
    } else if (surface->page) {
        gPagesLost = true;
    } else {
        surface->lost = true;
    }
}

Result SetPaletteEntries(int first, int count, const PaletteEntry* entries) {
    if (!gReady) return Result::NoDisplay;
    if (!entries || first < 0 || count < 0 || first + count > 256) return Result::InvalidParams;
    {
        DisplayLockGuard lock;
        std::memcpy(&gPalette[first], entries, sizeof(PaletteEntry) * static_cast<size_t>(count));
    }
    FrontChanged();
    return Result::Ok;
}

Result GetPaletteEntries(int first, int count, PaletteEntry* entries) {
    if (!gReady) return Result::NoDisplay;
    if (!entries || first < 0 || count < 0 || first + count > 256) return Result::InvalidParams;
    std::memcpy(entries, &gPalette[first], sizeof(PaletteEntry) * static_cast<size_t>(count));
    return Result::Ok;
}

int PageChanges(const Rect& area, Rect* parts, int most) {
    Groups g;
    if (!gReady || !GroupsOf(area, &g)) return 0;
    const int left = g.on.left, right = g.on.right;
    const int w0 = g.top / 64, w1 = (g.bottom - 1) / 64;
    uint64_t mask[kRowWords] = {};
    for (int w = w0; w <= w1; ++w) mask[w] = RowBits(w, g.top, g.bottom);
    // A group whose rows are marked as the last one's widens the parts that one opened.
    uint64_t rows[kRowWords] = {}, last[kRowWords] = {};
    int opened = 0, count = 0;
    for (int c = g.touchedFirst; c <= g.touchedLast; ++c) {
        uint64_t any = 0, differs = 0;
        for (int w = w0; w <= w1; ++w) {
            rows[w] = (gUnkept[0][c][w].load(std::memory_order_relaxed) |
                       gUnkept[1][c][w].load(std::memory_order_relaxed)) &
                      mask[w];
            any |= rows[w];
            differs |= rows[w] ^ last[w];
        }
        const int x2 = std::min((c + 1) * kMarkColumns, right);
        if (differs == 0) {
            for (int i = count - opened; i < count; ++i) parts[i].right = x2;
            continue;
        }
        const int x1 = std::max(c * kMarkColumns, left);
        std::copy(rows + w0, rows + w1 + 1, last + w0);
        opened = 0;
        if (any == 0) continue;
        // The runs of marked rows, each run across a word boundary taken whole.
        int y = g.top;
        while (y < g.bottom) {
            while (y < g.bottom && !(rows[y / 64] >> (y % 64) & 1)) {
                const uint64_t rest = rows[y / 64] >> (y % 64);
                y = rest == 0 ? (y / 64 + 1) * 64 : y + std::countr_zero(rest);
            }
            if (y >= g.bottom) break;
            int end = y;
            while (end < g.bottom && (rows[end / 64] >> (end % 64) & 1)) {
                const uint64_t rest = ~rows[end / 64] >> (end % 64);
                end = rest == 0 ? (end / 64 + 1) * 64 : end + std::countr_zero(rest);
            }
            end = std::min(end, g.bottom);
            if (count == most) return -1;
            parts[count++] = {x1, y, x2, end};
            ++opened;
            y = end;
        }
    }
    return count;
}

void KeepBackPage(const Rect& area) {
    Groups g;
    if (!gReady || !GroupsOf(area, &g)) return;
    // The rest of a group in part may hold what someone else drew.
    Unmarking(1 - gFrontIndex, area);
    for (int w = g.top / 64; w <= (g.bottom - 1) / 64; ++w) {
        const uint64_t rows = RowBits(w, g.top, g.bottom);
        for (int c = g.wholeFirst; c <= g.wholeLast; ++c)
            gUnkept[1 - gFrontIndex][c][w].fetch_and(~rows, std::memory_order_relaxed);
    }
    SetUnkept(gFrontIndex, area);
}

bool ReadPresentedFrame(PresentedFrame* out) {
    if (!gReady || !out) return false;
    if (gFrontChanged && IsMainThread()) Present();
    DisplayLockGuard lock;
    *out = gShown;
    return true;
}

}  // namespace platform
