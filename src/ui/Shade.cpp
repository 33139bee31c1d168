#include "ui/Shade.h"

#include <algorithm>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "drawlib/Gfx.h"
#include "base/Debug.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "world/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Place.h"
#include "world/Unit.h"

u8 gHexShade[kMapRows][kMapColumns];
HexShadeCallback gHexShadeCallback = nullptr;
HexOutlineEntry gHexOutline[kMaxOutlineHexes];
u16 gHexOutlineCount = 0;
u8 gHexGrid = 0;

using u64 = std::uint64_t;

namespace {

// The shaded look, as the palette's ramps lie: indexes 0 and 252..255 stay themselves.
constexpr char kShadeTable[] =
    "00030405060708090a0b0c0d0e0f010212131415161718191a1b1c1d1e1f10112f2e202122232425262728292a2b2c2d"
    "32333435363738393a3b3c3d3e3f403042434445463141696a4748494a4b4c4d4e4f505152535455565758595a5b5c5d"
    "5e5f6061626364656667686d6e6f707172737475767778797a7b7c7d7e7f808182838485868788898a8b8c6b6cc0c18d"
    "8e8f909192939495969798999a9b9c9da2a3a4a5a6a7a8a9aaabacadaeafb0a0a19f9eb1b2b3b4b5b6b7b8b9babbbcbd"
    "c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4bebfe9ead5d6d7d8d9dadbdcdddedfe0e1e2e3e4e5e6ebecedeeeff0f1"
    "f2f3f4f5f6f7f8f9fafbe7e8fcfdfeff";
static_assert(sizeof kShadeTable == 513);

constexpr u8 Nibble(char c) { return static_cast<u8>(c <= '9' ? c - '0' : c - 'a' + 10); }

struct Remap {
    u8 t[2][256];
    constexpr Remap() : t{} {
        for (int i = 0; i < 256; ++i) t[0][i] = static_cast<u8>(Nibble(kShadeTable[2 * i]) << 4 | Nibble(kShadeTable[2 * i + 1]));
    }
};

bool gRemapFilled = false;

// Both tables applied to two pixels at once: shading is the hot loop of every move.
u16 gPairRemap[2][65536];

void FillPairRemap() {
    for (int level = 0; level < 2; ++level)
        for (u32 v = 0; v < 65536; ++v)
            gPairRemap[level][v] = static_cast<u16>(gShadeRemap[level][v & 0xFF] | gShadeRemap[level][v >> 8] << 8);
}

// Passes n pixels through a colour table, eight at a time.
void RemapRow(u8* p, i32 n, u8 level) {
    const u16* pairs = gPairRemap[level];
    for (; n >= 8; n -= 8, p += 8) {
        u64 v;
        std::memcpy(&v, p, 8);
        const u64 r = u64{pairs[v & 0xFFFF]} | u64{pairs[(v >> 16) & 0xFFFF]} << 16 |
                      u64{pairs[(v >> 32) & 0xFFFF]} << 32 | u64{pairs[v >> 48]} << 48;
        std::memcpy(p, &r, 8);
    }
    const u8* table = gShadeRemap[level];
    for (; n > 0; --n, ++p) *p = table[*p];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Where the processor permutes bytes across a 512-bit register, a hex row (at most 60
// pixels) is one masked load, two 128-entry look-ups picked by each pixel's top bit and one
// masked store: a whole hex inside the map image in 50 steps, no pixel outside it touched.
static_assert(kHexBoxWidth <= 64);
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void RemapHexWide(u8* box, i32 stride, u8 level) {
    const u8* table = gShadeRemap[level];
    const __m512i low0 = _mm512_loadu_si512(table), low1 = _mm512_loadu_si512(table + 64);
    const __m512i high0 = _mm512_loadu_si512(table + 128), high1 = _mm512_loadu_si512(table + 192);
    // Which of the 64 pixels from each row's first one are the hex's, worked out once.
    static constexpr auto kTake = [] {
        std::array<u64, kHexBoxHeight> t{};
        for (int r = 0; r < kHexBoxHeight; ++r)
            t[r] = (u64{1} << (kHexRowSpans[r][1] - kHexRowSpans[r][0])) - 1;
        return t;
    }();
    for (int r = 0; r < kHexBoxHeight; ++r, box += stride) {
        u8* p = box + kHexRowSpans[r][0];
        const __mmask64 take = kTake[r];
        const __m512i v = _mm512_maskz_loadu_epi8(take, p);
        const __m512i low = _mm512_permutex2var_epi8(low0, v, low1);
        const __m512i high = _mm512_permutex2var_epi8(high0, v, high1);
        _mm512_mask_storeu_epi8(p, take, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high));
    }
}

bool ProcessorHasWideRemap() {
    static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return has;
}
#else
void RemapHexWide(u8*, i32, u8) {}
bool ProcessorHasWideRemap() { return false; }
#endif

bool gWideRemapWanted = true;

bool WideRemap() { return gWideRemapWanted && ProcessorHasWideRemap(); }

// The six edges of a hex's outline in its box, towards N, NE, SE, S, SW, NW.
struct HexEdge {
    u8 x1, y1, x2, y2;
};
constexpr HexEdge kHexGeometry[6] = {
    {15, 0, 44, 0}, {44, 0, 59, 24}, {59, 25, 44, 49}, {44, 49, 15, 49}, {15, 49, 0, 25}, {0, 24, 15, 0},
};

// Pixels covered by an outline or the grid, in drawing order: the former value, or -1 for a
// pixel that already had the drawing colour (it is not put back). A separate mark keeps a
// pixel that was 255 restorable.
struct DotCapture {
    i16* dots;
    u32 capacity;
    u32 count;
    u32 replay;
    u8 colour;
    bool overflowLogged;
    bool logOnce;
};

i16 gOutlineDots[kMaxOutlineDots];
i16 gGridDots[kMaxGridDots];
DotCapture gOutlineCapture = {gOutlineDots, kMaxOutlineDots, 0, 0, kOutlineColour, false, false};
DotCapture gGridCapture = {gGridDots, kMaxGridDots, 0, 0, kGridColour, false, true};
u16 gGridHexCount = 0;

u8* MapPixel(i32 x, i32 y) {
    MapImageChanged();
    return gMapBitmap.pixels + static_cast<std::ptrdiff_t>(y) * (gMapBitmap.maxX + 1) + x;
}

void DrawAndCaptureDot(i32 x, i32 y, void* context) {
    auto& c = *static_cast<DotCapture*>(context);
    if (c.count >= c.capacity) {
        if (!c.logOnce || !c.overflowLogged) DebugLog("ran out of space in DrawAndCaptureDot %d \n", c.count);
        c.overflowLogged = true;
        return;
    }
    u8* p = MapPixel(x, y);
    c.dots[c.count++] = *p == c.colour ? -1 : *p;
    *p = c.colour;
}

void RestoreCapturedDot(i32 x, i32 y, void* context) {
    auto& c = *static_cast<DotCapture*>(context);
    // Edges drawn after the capture was full were never captured: nothing to put back.
    if (c.replay >= c.count) return;
    const i16 v = c.dots[c.replay++];
    if (v >= 0) *MapPixel(x, y) = static_cast<u8>(v);
}

void EdgeLine(i16 x, i16 y, int edge, GfxDotRoutine routine, DotCapture* capture) {
    if (!gMapBitmap.pixels) return;
    i16 left = 0, top = 0;
    HexBoxOrigin(x, y, &left, &top);
    const HexEdge& e = kHexGeometry[edge];
    GfxLine(&gMapBuffer, left + e.x1, top + e.y1, left + e.x2, top + e.y2, kGfxLineRoutine,
            GfxLineValue(routine, capture));
}

bool InsideMap(i16 x, i16 y) { return x >= 0 && y >= 0 && x < gGameMap.width && y < gGameMap.height; }

// Out of the selected unit's range in both layers.
bool OutOfRange(i16 x, i16 y) {
    const MoveMapCell& c = gMoveMap[y][x];
    const u16 out = MOVE_UNREACHED | MOVE_OWN_UNIT;
    return (c.layer[0].state & out) && (c.layer[1].state & out);
}

bool HumanOfViewingSide() {
    if (gActivePlayer < 0 || gActivePlayer >= kMaxPlayers) return false;
    const PlayerSlot& p = gPlayers[gActivePlayer];
    return !p.computer && p.side == gViewSide;
}

// The neighbour across edge k, false when there is none on the map.
bool EdgeNeighbour(i16 x, i16 y, int k, i16* nx, i16* ny) {
    u16 ux = static_cast<u16>(x), uy = static_cast<u16>(y);
    if (!HexNeighbour(kHexDirections[k], &ux, &uy)) return false;
    *nx = static_cast<i16>(ux);
    *ny = static_cast<i16>(uy);
    return true;
}

// Draws the edges of a hex towards the neighbours the test picks, recording the hex in the
// outline list with its first edge.
template <typename Picks>
void OutlineEdgesTowards(i16 x, i16 y, Picks picks) {
    bool recorded = false;
    for (int k = 0; k < 6; ++k) {
        i16 nx = 0, ny = 0;
        if (!EdgeNeighbour(x, y, k, &nx, &ny) || !picks(nx, ny)) continue;
        if (!recorded) {
            if (gHexOutlineCount >= kMaxOutlineHexes) return;
            gHexOutline[gHexOutlineCount++] = {static_cast<u16>(x), static_cast<u16>(y), 0};
            recorded = true;
        }
        gHexOutline[gHexOutlineCount - 1].mask |= static_cast<u8>(1 << k);
        EdgeLine(x, y, k, DrawAndCaptureDot, &gOutlineCapture);
    }
}

void ClearOutlineList() {
    gHexOutlineCount = 0;
    gOutlineCapture.count = 0;
    gOutlineCapture.replay = 0;
}

template <typename Each>
void ForEachHex(Each each) {
    for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y)
        for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x) each(x, y);
}

// The grid's edges N, NE, SE of every hex that has the neighbour, row by row.
void WalkGridEdges(GfxDotRoutine routine) {
    gGridHexCount = 0;
    ForEachHex([&](i16 x, i16 y) {
        ++gGridHexCount;
        for (int k = 0; k < 3; ++k) {
            i16 nx = 0, ny = 0;
            if (EdgeNeighbour(x, y, k, &nx, &ny)) EdgeLine(x, y, k, routine, &gGridCapture);
        }
    });
}

}  // namespace

u8 gShadeRemap[2][256] = {};
u32 gOutlineDotCount = 0;
u32 gGridDotCount = 0;

namespace {
struct RemapInit {
    RemapInit() {
        constexpr Remap r;
        std::memcpy(gShadeRemap[0], r.t[0], 256);
        for (auto& row : gHexShade) std::memset(row, 1, sizeof row);
    }
} gRemapInit;

void SyncCounts() {
    gOutlineDotCount = gOutlineCapture.count;
    gGridDotCount = gGridCapture.count;
}
}  // namespace

void FillRemap() {
    for (int i = 0; i < 256; ++i) gShadeRemap[1][gShadeRemap[0][i]] = static_cast<u8>(i);
    for (int i = 0; i < 256; ++i)
        if (gShadeRemap[1][gShadeRemap[0][i]] != i)
            DebugLog("FillRemap : problem with color %i pointing to %i \n", i, gShadeRemap[0][i]);
    FillPairRemap();
    gRemapFilled = true;
}

void ShadeHex(i16 x, i16 y, u8 level) {
    if (!gRemapFilled) FillRemap();
    if (!InsideMap(x, y) || x >= kMapColumns || y >= kMapRows || level > 1) return;
    if (gHexShade[y][x] == level) return;
    gHexShade[y][x] = level;
    if (!gMapBitmap.pixels) return;
    i16 left = 0, top = 0;
    HexBoxOrigin(x, y, &left, &top);
    const i32 maxX = gMapBitmap.maxX, maxY = gMapBitmap.maxY;
    if (WideRemap() && left >= 0 && top >= 0 && left + kHexBoxWidth <= maxX + 1 && top + kHexBoxHeight <= maxY + 1)
        RemapHexWide(MapPixel(left, top), maxX + 1, level);
    else
        for (int r = 0; r < kHexBoxHeight; ++r) {
            const i32 row = top + r;
            if (row < 0 || row > maxY) continue;
            i32 from = left + kHexRowSpans[r][0], to = left + kHexRowSpans[r][1] - 1;
            if (from < 0) from = 0;
            if (to > maxX) to = maxX;
            if (to >= from) RemapRow(MapPixel(from, row), to - from + 1, level);
        }
    DrawHexMarkers(x, y);
}

bool UseWideRemap(bool on) {
    gWideRemapWanted = on;
    return WideRemap();
}

void ClearAllHexShade() {
    ForEachHex([](i16 x, i16 y) { ShadeHex(x, y, 1); });
    gNeedRedraw = 1;
}

void ShadeHexesByMoveRange() {
    if (HumanOfViewingSide())
        ForEachHex([](i16 x, i16 y) { ShadeHex(x, y, OutOfRange(x, y) ? 1 : 0); });
    else
        ForEachHex([](i16 x, i16 y) { ShadeHex(x, y, 0); });
    gNeedRedraw = 1;
}

void ReapplyHexShade() {
    ForEachHex([](i16 x, i16 y) {
        if (gHexShade[y][x] == 1) return;
        gHexShade[y][x] = 1;
        ShadeHex(x, y, 0);
    });
    gNeedRedraw = 1;
}

void ResetHexShade() {
    // The levels change with no pixel: the map image counts as changed all the same.
    MapImageChanged();
    for (auto& row : gHexShade) std::memset(row, 1, sizeof row);
    ClearOutlineList();
    SyncCounts();
}

void SetHexShadeCallback(HexShadeCallback routine) { gHexShadeCallback = routine; }

void ClearHexOutline() {
    gOutlineCapture.replay = 0;
    for (u16 i = 0; i < gHexOutlineCount; ++i) {
        const HexOutlineEntry& e = gHexOutline[i];
        for (int k = 0; k < 6; ++k)
            if (e.mask & (1 << k))
                EdgeLine(static_cast<i16>(e.x), static_cast<i16>(e.y), k, RestoreCapturedDot, &gOutlineCapture);
    }
    ClearOutlineList();
    SyncCounts();
}

void OutlineMoveRange() {
    ClearHexOutline();
    ShadeHexesByMoveRange();
    if (HumanOfViewingSide())
        ForEachHex([](i16 x, i16 y) {
            if (!OutOfRange(x, y)) return;
            OutlineEdgesTowards(x, y, [](i16 nx, i16 ny) { return !OutOfRange(nx, ny); });
        });
    SyncCounts();
}

bool HexShadeIsSettled() {
    if (gHexShadeCallback != OutlineMoveRange || HumanOfViewingSide() || gHexOutlineCount != 0) return false;
    // Asked at every refresh of the map's objects. Every change of a level changes the map
    // image too, so levels found all remapped stay so until it changes.
    const int w = std::min<int>(gGameMap.width, kMapColumns), h = std::min<int>(gGameMap.height, kMapRows);
    static u32 settledAt = 0;
    static int settledW = -1, settledH = -1;
    if (settledAt == gMapImageGeneration && settledW == w && settledH == h) return true;
    // The levels of a row or-ed together eight at a time.
    for (int y = 0; y < h; ++y) {
        u64 any = 0;
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            u64 v;
            std::memcpy(&v, &gHexShade[y][x], 8);
            any |= v;
        }
        for (; x < w; ++x) any |= gHexShade[y][x];
        if (any) return false;
    }
    settledAt = gMapImageGeneration;
    settledW = w;
    settledH = h;
    return true;
}

namespace {
bool IsLandingHex(i16 x, i16 y) {
    for (i16 i = 0; i < gLandingHexCount && i < kMaxLandingHexes; ++i)
        if (gLandingHexes[i].x == x && gLandingHexes[i].y == y) return true;
    return false;
}
}  // namespace

void OutlineLandingHexes() {
    ClearHexOutline();
    ForEachHex([](i16 x, i16 y) { ShadeHex(x, y, 0); });
    for (i16 i = 0; i < gLandingHexCount && i < kMaxLandingHexes; ++i)
        ShadeHex(gLandingHexes[i].x, gLandingHexes[i].y, 1);
    if (HumanOfViewingSide())
        for (i16 i = 0; i < gLandingHexCount && i < kMaxLandingHexes; ++i)
            OutlineEdgesTowards(gLandingHexes[i].x, gLandingHexes[i].y,
                                [](i16 nx, i16 ny) { return !IsLandingHex(nx, ny); });
    gNeedRedraw = 1;
    SyncCounts();
}

void ShowPlacementArea() {
    ClearHexOutline();
    const Unit* picked = nullptr;
    if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers && gPlaceSelectedUnit >= 0)
        picked = GetUnit(static_cast<u8>(gActivePlayer), gPlaceSelectedUnit);
    if (gGameMode == MODE_HEX_EDITOR_DEPLOY || gGameMode == MODE_SCENARIO_EDITOR_DEPLOY || !picked) {
        ClearAllHexShade();
        return;
    }
    ForEachHex([&](i16 x, i16 y) { ShadeHex(x, y, CanPlaceUnitAt(x, y, picked) ? 0 : 1); });
    if (HumanOfViewingSide())
        ForEachHex([&](i16 x, i16 y) {
            if (CanPlaceUnitAt(x, y, picked)) return;
            OutlineEdgesTowards(x, y, [&](i16 nx, i16 ny) { return CanPlaceUnitAt(nx, ny, picked); });
        });
    gNeedRedraw = 1;
    SyncCounts();
}

void DrawHexGrid(bool redraw) {
    if (redraw) {
        RestoreUnderAllObjects();
        ClearHexOutline();
        ClearAllHexShade();
        // A grid already drawn is taken off first, or its pixels could never be put back.
        if (gGridCapture.count) EraseHexGrid();
    }
    gGridCapture.count = 0;
    gGridCapture.replay = 0;
    WalkGridEdges(DrawAndCaptureDot);
    SyncCounts();
    if (redraw) RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
}

void EraseHexGrid() {
    gGridCapture.replay = 0;
    WalkGridEdges(RestoreCapturedDot);
    gGridCapture.count = 0;
    gGridCapture.replay = 0;
    SyncCounts();
}

void ToggleGridButton() {
    gHexGrid = !gHexGrid;
    if (gHotspotTable && gActiveButton >= 0 && gActiveButton < gHotspotCount)
        gHotspotTable[gActiveButton].flags ^= HS_CHECKED;
    if (!gHexGrid) {
        RestoreUnderAllObjects();
        ClearHexOutline();
        ClearAllHexShade();
        EraseHexGrid();
        RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    } else {
        DrawHexGrid(true);
    }
    gNeedRedraw = 1;
}

namespace {
MapObject* ObjectAtHex(i16 x, i16 y, u8 layer) {
    const MoveOccupant* o = GetMoveMapCell(x, y, layer);
    if (o->player >= kMaxPlayers) return nullptr;
    const Unit* u = GetUnit(o->player, o->unit);
    if (!u || u->object < 0 || u->object >= kMaxMapObjects) return nullptr;
    return &gMapObjects[u->object];
}
}  // namespace

void HideObjectAtHex(i16 x, i16 y, u8 layer) {
    if (gAppActive || layer > 1) return;
    if (MapObject* o = ObjectAtHex(x, y, layer)) o->flags |= OBJ_HIDDEN;
}

void ShowObjectAtHex(i16 x, i16 y, u8 layer) {
    if (gAppActive || layer > 1) return;
    if (MapObject* o = ObjectAtHex(x, y, layer)) {
        o->flags &= ~OBJ_HIDDEN;
        o->flags |= OBJ_DRAWN;
    }
}
