// The map pictures: every map of the data set painted from its own terrain and roads at the
// game's hex geometry, cut into the 640 x 480 tiles "map0<n><c><r>.shp" (numbers below 10)
// or "map<n><c><r>.shp" in the program's map folder, and the broken-bridge pictures
// "br_0<n>.shp" / "br_<n>.shp" (map 0: "br_32.shp") of the maps with bridges. A bridge is a
// road over a river ford, drawn as open river under its deck; its frame is the hex box of
// the bridge, showing only the pixels that change when the bridge is blown.
#include "MapPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "Palette.h"
#include "Sheets.h"
#include "World.h"
#include "drawlib/ShapeWriter.h"
#include "world/Hex.h"
#include "ui/Hex.h"
#include "world/Loadmap.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kTileW = 640, kTileH = 480, kMaxPixels = 1920;

// The map colours the painting uses (the palette's map ramps).
namespace col {
constexpr Colour kMeadow = Rgba(168, 196, 96), kGrass = Rgba(134, 180, 82), kLightGrass = Rgba(190, 216, 124);
constexpr Colour kWheat = Rgba(216, 196, 116), kCrops = Rgba(202, 206, 112), kPlough = Rgba(146, 114, 76);
constexpr Colour kEarth = Rgba(172, 132, 88), kHedge = Rgba(98, 132, 62), kWood = Rgba(104, 150, 68);
constexpr Colour kPine = Rgba(78, 122, 84), kDeepForest = Rgba(72, 108, 58), kHill = Rgba(180, 150, 104);
constexpr Colour kMountain = Rgba(164, 144, 124), kRock = Rgba(152, 148, 142), kSnow = Rgba(238, 242, 248);
constexpr Colour kDesert = Rgba(224, 184, 124), kBeach = Rgba(236, 220, 172), kSand = Rgba(252, 244, 210);
constexpr Colour kMarsh = Rgba(112, 142, 112), kShallows = Rgba(114, 168, 210), kSea = Rgba(72, 124, 182);
constexpr Colour kDeep = Rgba(46, 88, 142), kRoad = Rgba(204, 174, 124), kStone = Rgba(176, 172, 164);
constexpr Colour kSlate = Rgba(132, 140, 152), kDarkSlate = Rgba(92, 98, 106), kRoof = Rgba(228, 88, 58);
constexpr Colour kBrick = Rgba(196, 64, 52), kThatch = Rgba(174, 100, 66), kWhite = Rgba(218, 214, 202);
constexpr Colour kHeath = Rgba(124, 134, 72), kScrub = Rgba(162, 154, 96), kGrey = Rgba(204, 204, 200);
constexpr Colour kKhaki = Rgba(192, 178, 122), kRipple = Rgba(172, 208, 238);
}  // namespace col

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) {
    uint32_t h = a * 374761393u + b * 668265263u + c * 2246822519u + 0x9E3779B9u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float Rand(uint32_t a, uint32_t b, uint32_t c = 0) { return (Hash(a, b, c) & 0xFFFFFF) / float(0xFFFFFF); }

float Fbm(float x, float y, uint32_t seed) {
    return 0.5f * ValueNoise(x, y, seed) + 0.3f * ValueNoise(x * 2.1f, y * 2.1f, seed + 1) +
           0.2f * ValueNoise(x * 4.3f, y * 4.3f, seed + 2);
}

struct Pt {
    float x, y;
};

Pt Centre(int x, int y) { return {float(kHexColumnStep * (x - 1) + 30), float(kHexRowStep * y + ((x & 1) ? 25 : 0))}; }

// The neighbour of (x, y) in direction d (0 N, 1 NE, 3 SE, 4 S, 5 SW, 7 NW), on the map or not.
void Step(int d, int x, int y, int& nx, int& ny) {
    const bool odd = x & 1;
    nx = x, ny = y;
    switch (d) {
        case DIR_N: ny = y - 1; break;
        case DIR_S: ny = y + 1; break;
        case DIR_NE: nx = x + 1, ny = odd ? y : y - 1; break;
        case DIR_SE: nx = x + 1, ny = odd ? y + 1 : y; break;
        case DIR_SW: nx = x - 1, ny = odd ? y + 1 : y; break;
        case DIR_NW: nx = x - 1, ny = odd ? y : y - 1; break;
        default: break;
    }
}

struct Painter {
    const GameMap& map;
    int cols, rows, W, H;
    Canvas c;
    std::vector<uint8_t> terrain;  // per pixel, the (wobbled) terrain painted there
    std::vector<float> coast;      // per pixel, distance to the shore (positive on land)
    std::vector<float> height;     // per pixel, hills and mountains
    std::vector<uint8_t> water;    // per pixel, river water
    std::vector<float> wet;        // per pixel, how much marsh lies around it (0 .. 1)
    std::vector<float> hedgeland;  // per pixel, how much bocage lies around it (0 .. 1)
    std::vector<uint8_t> hedgerow;  // per pixel, on a hedge of small fields (1) or of bocage (2)
    // Per pixel, the soft shares of hills (every map) and of rough and clear ground (desert
    // maps) among the hexes around it, so that hills fade into the fields and rocky ground
    // into the sand instead of ending at a hex edge.
    std::vector<float> hillShare, roughShare, clearShare;
    std::vector<float> sandShare;   // green maps: the share of beach hexes, for the beach's landward edge
    std::vector<uint8_t> nearSand, nearHill, nearRough;  // where a share read through the wobble can be above 0
    // Per pixel, whether a share of more than nothing lies within the wobble's reach of it.
    std::vector<uint8_t> Reach(const std::vector<float>& share) const;
    uint32_t seed;
    bool desert = false;           // a desert map: sandstone rock, flat-roofed towns, no snow

    Painter(const GameMap& m, int w, int h)
        : map(m), cols(m.width), rows(m.height), W(w), H(h), c(w, h), terrain(size_t(w) * h),
          coast(size_t(w) * h), height(size_t(w) * h, 0.0f), water(size_t(w) * h, 0), seed(uint32_t(m.mapNumber) * 7919u + 17) {}

    int T(int x, int y) const {
        x = std::clamp(x, 0, cols - 1), y = std::clamp(y, 0, rows - 1);
        return map.hexes[y][x].terrain;
    }
    bool OnMap(int x, int y) const { return x >= 0 && y >= 0 && x < cols && y < rows; }
    size_t I(int x, int y) const { return size_t(y) * W + x; }

    // The hex whose centre is nearest to a point.
    void Nearest(float px, float py, int& hx, int& hy) const {
        const int c0 = int(std::floor((px + 15.0f) / kHexColumnStep));
        float best = 1e30f;
        hx = 0, hy = 0;
        for (int cx = c0 - 1; cx <= c0 + 1; ++cx) {
            const float oy = (cx & 1) ? 25.0f : 0.0f;
            const int r0 = int(std::floor((py - oy) / kHexRowStep + 0.5f));
            for (int ry = r0 - 1; ry <= r0 + 1; ++ry) {
                const Pt p = Centre(cx, ry);
                const float d = (p.x - px) * (p.x - px) + (p.y - py) * (p.y - py);
                if (d < best) best = d, hx = cx, hy = ry;
            }
        }
    }

    void Paint();
    // The displacement that turns hex borders into natural outlines, at three scales.
    void Wobble(int x, int y, float& wx, float& wy) const;
    std::vector<float> wobbleX, wobbleY;  // per pixel, the displacement worked out once
    void Classify();
    void MarshEdges();
    // Marsh lies where this is above one half.
    float MarshLevel(int x, int y) const { return wet[I(x, y)] + 0.8f * (Fbm(x / 13.0f, y / 13.0f, seed + 61) - 0.5f); }
    void Distances();
    void HedgeCountry();
    // One field of the patchwork at a pixel: which field, how far the pixel lies from its
    // edge, the way its furrows run and where its middle is.
    struct Field {
        uint32_t id;
        float edge, angle;
        Pt middle;
    };
    Field FieldAt(int x, int y, float size) const;
    // Per pixel, the Gaussian-weighted share (0 .. 1) of the hexes around it whose terrain is t.
    std::vector<float> SoftShare(int t, float sigma) const;
    void Shoreline();
    void Heights();
    void Ground();
    void Rivers();
    void Escarpments();
    void Mountains();
    void Towns();
    void Airfields();
    void Fortifications();
    void Trees();
    void Reeds();
    void Roads();
    void Finish();
    // The bridges: hex, road path points and the picture before the deck.
    struct Bridge {
        int hx, hy;
        std::vector<std::vector<Pt>> paths;
        Canvas under;
        int left, top;
    };
    std::vector<Bridge> bridges;
    void Bridges();
    Canvas BrokenBridge(const Bridge& b) const;

    // Where a path crosses the edge towards direction d: the edge's midpoint moved along the
    // edge by a jitter both hexes of the edge agree on.
    Pt EdgeCrossing(int x, int y, int d, float wobble) const;
    // A path through a hex: from each connected edge midpoint to the centre, joined as one
    // curve when two edges are connected.
    std::vector<std::vector<Pt>> HexPaths(int x, int y, const std::vector<int>& dirs, float wobble) const;
    // A river's course through a hex, crossing each edge square to it (along the line between
    // the two centres), so that the courses of neighbouring hexes join without a kink.
    std::vector<std::vector<Pt>> WaterPaths(int x, int y, const std::vector<int>& dirs) const;
    std::vector<std::vector<Pt>> CoursePaths(int x, int y, const std::vector<int>& dirs) const;
};

Pt Painter::EdgeCrossing(int x, int y, int d, float wobble) const {
    int nx, ny;
    Step(d, x, y, nx, ny);
    const Pt a = Centre(x, y), n = Centre(nx, ny);
    const int ka = x * 64 + y, kb = nx * 64 + ny;
    const float t =
        (Rand(uint32_t(std::min(ka, kb) + 4096), uint32_t(std::max(ka, kb) + 4096), seed + 9) - 0.5f) * wobble;
    // Along the edge as seen from the hex of the lower key, whichever side asks.
    const Pt lo = ka < kb ? a : n, hi = ka < kb ? n : a;
    const float ex = hi.x - lo.x, ey = hi.y - lo.y, len = std::sqrt(ex * ex + ey * ey);
    return {(a.x + n.x) / 2 - ey / len * t, (a.y + n.y) / 2 + ex / len * t};
}

std::vector<std::vector<Pt>> Painter::WaterPaths(int x, int y, const std::vector<int>& dirs) const {
    const Pt ct = Centre(x, y);
    std::vector<Pt> mids, ins;  // the crossings and, at each, the way into the hex
    for (int d : dirs) {
        int nx, ny;
        Step(d, x, y, nx, ny);
        const Pt n = Centre(nx, ny);
        const float ex = ct.x - n.x, ey = ct.y - n.y, len = std::sqrt(ex * ex + ey * ey);
        mids.push_back(EdgeCrossing(x, y, d, 10));
        ins.push_back({ex / len, ey / len});
    }
    auto cubic = [](Pt a, Pt b, Pt c, Pt d) {
        std::vector<Pt> p;
        for (int i = 0; i <= 20; ++i) {
            const float t = i / 20.0f, u = 1 - t;
            const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            p.push_back({w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y});
        }
        return p;
    };
    std::vector<std::vector<Pt>> paths;
    if (mids.size() == 2) {
        const float k = 0.38f * std::hypot(mids[1].x - mids[0].x, mids[1].y - mids[0].y);
        paths.push_back(cubic(mids[0], {mids[0].x + ins[0].x * k, mids[0].y + ins[0].y * k},
                              {mids[1].x + ins[1].x * k, mids[1].y + ins[1].y * k}, mids[1]));
        return paths;
    }
    for (size_t i = 0; i < mids.size(); ++i) {
        const float k = 0.5f * std::hypot(ct.x - mids[i].x, ct.y - mids[i].y);
        paths.push_back(cubic(mids[i], {mids[i].x + ins[i].x * k, mids[i].y + ins[i].y * k}, ct, ct));
    }
    return paths;
}

// The same, and on past each edge that leads off the map, to the picture's border.
std::vector<std::vector<Pt>> Painter::CoursePaths(int x, int y, const std::vector<int>& dirs) const {
    std::vector<std::vector<Pt>> paths = WaterPaths(x, y, dirs);
    for (int d : dirs) {
        int nx, ny;
        Step(d, x, y, nx, ny);
        if (OnMap(nx, ny)) continue;
        const Pt from = EdgeCrossing(x, y, d, 10), beyond = Centre(nx, ny);
        paths.push_back({from, beyond});
    }
    return paths;
}

std::vector<std::vector<Pt>> Painter::HexPaths(int x, int y, const std::vector<int>& dirs, float wobble) const {
    const Pt c0 = Centre(x, y);
    const Pt centre{c0.x + (Rand(x, y, seed + 5) - 0.5f) * wobble, c0.y + (Rand(x, y, seed + 6) - 0.5f) * wobble};
    std::vector<Pt> mids;
    for (int d : dirs) mids.push_back(EdgeCrossing(x, y, d, wobble));
    std::vector<std::vector<Pt>> paths;
    auto bezier = [&](Pt a, Pt ctl, Pt b) {
        std::vector<Pt> p;
        for (int i = 0; i <= 14; ++i) {
            const float t = i / 14.0f, u = 1 - t;
            p.push_back({u * u * a.x + 2 * u * t * ctl.x + t * t * b.x, u * u * a.y + 2 * u * t * ctl.y + t * t * b.y});
        }
        return p;
    };
    if (mids.size() == 2) {
        paths.push_back(bezier(mids[0], centre, mids[1]));
    } else {
        for (const Pt& m : mids) paths.push_back(bezier(m, {(m.x + centre.x) / 2, (m.y + centre.y) / 2}, centre));
    }
    return paths;
}

void Painter::Wobble(int x, int y, float& wx, float& wy) const {
    wx = (ValueNoise(x / 29.0f, y / 29.0f, seed + 7) - 0.5f) * 34 + (ValueNoise(x / 12.0f, y / 12.0f, seed) - 0.5f) * 14 +
         (ValueNoise(x / 5.0f, y / 5.0f, seed + 3) - 0.5f) * 6;
    wy = (ValueNoise(x / 29.0f, y / 29.0f, seed + 8) - 0.5f) * 34 + (ValueNoise(x / 12.0f, y / 12.0f, seed + 1) - 0.5f) * 14 +
         (ValueNoise(x / 5.0f, y / 5.0f, seed + 4) - 0.5f) * 6;
}

void Painter::Classify() {
    wobbleX.resize(size_t(W) * H), wobbleY.resize(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Wobbled borders: the terrain of the hex nearest to a displaced point.
            // Three scales of displacement round the hex corners off into natural outlines
            // that still keep to the hexes they cover.
            float& wx = wobbleX[I(x, y)];
            float& wy = wobbleY[I(x, y)];
            Wobble(x, y, wx, wy);
            int hx, hy;
            Nearest(x + wx, y + wy, hx, hy);
            int t = T(hx, hy);
            // River and stream hexes are land with water drawn through them.
            if (t == TERRAIN_RIVER || t == TERRAIN_STREAM || t == TERRAIN_RIVER_FORD) t = TERRAIN_CLEAR;
            terrain[I(x, y)] = uint8_t(t);
        }
}

void Painter::MarshEdges() {
    // Wobbled hex outlines still show on flat ground: marsh spreads into the open ground
    // around it and recedes from its own edge along a noisy threshold of how much marsh
    // lies near each pixel, so its outline turns ragged but stays with its hexes.
    const int r = 14;
    std::vector<float> row(size_t(W) * H), box(size_t(W) * H);
    for (int y = 0; y < H; ++y) {
        float sum = 0;
        for (int x = -r; x < W; ++x) {
            if (x + r < W) sum += terrain[I(x + r, y)] == TERRAIN_SWAMP;
            if (x - r - 1 >= 0) sum -= terrain[I(x - r - 1, y)] == TERRAIN_SWAMP;
            if (x >= 0) row[I(x, y)] = sum;
        }
    }
    for (int x = 0; x < W; ++x) {
        float sum = 0;
        for (int y = -r; y < H; ++y) {
            if (y + r < H) sum += row[I(x, y + r)];
            if (y - r - 1 >= 0) sum -= row[I(x, y - r - 1)];
            if (y >= 0) box[I(x, y)] = sum / float((2 * r + 1) * (2 * r + 1));
        }
    }
    // Read through a slow warp, so that the outline meanders in bays and tongues instead of
    // following the rounded outline of its hexes.
    wet.assign(size_t(W) * H, 0.0f);
    if (std::none_of(box.begin(), box.end(), [](float v) { return v > 0; })) return;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float wx = (ValueNoise(x / 26.0f, y / 26.0f, seed + 62) - 0.5f) * 34;
            const float wy = (ValueNoise(x / 26.0f, y / 26.0f, seed + 63) - 0.5f) * 34;
            wet[I(x, y)] = box[I(std::clamp(int(x + wx), 0, W - 1), std::clamp(int(y + wy), 0, H - 1))];
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t& t = terrain[I(x, y)];
            // In the desert the oasis meets sand, not meadow.
            if ((t != TERRAIN_SWAMP && t != TERRAIN_CLEAR && !(desert && t == TERRAIN_SAND)) || wet[I(x, y)] <= 0) continue;
            if (MarshLevel(x, y) > 0.5f)
                t = TERRAIN_SWAMP;
            else if (t == TERRAIN_SWAMP)
                t = desert ? TERRAIN_SAND : TERRAIN_CLEAR;
        }
}

void Painter::Distances() {
    // Chamfer distance to the shore on both sides.
    const float big = 1e6f;
    std::vector<float> toSea(size_t(W) * H), toLand(size_t(W) * H);
    for (size_t i = 0; i < toSea.size(); ++i) {
        const bool sea = terrain[i] == TERRAIN_OCEAN;
        toSea[i] = sea ? 0 : big;
        toLand[i] = sea ? big : 0;
    }
    auto pass = [&](std::vector<float>& d) {
        const float a = 1.0f, b = 1.4142f;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                float& v = d[I(x, y)];
                if (x > 0) v = std::min(v, d[I(x - 1, y)] + a);
                if (y > 0) {
                    v = std::min(v, d[I(x, y - 1)] + a);
                    if (x > 0) v = std::min(v, d[I(x - 1, y - 1)] + b);
                    if (x + 1 < W) v = std::min(v, d[I(x + 1, y - 1)] + b);
                }
            }
        for (int y = H - 1; y >= 0; --y)
            for (int x = W - 1; x >= 0; --x) {
                float& v = d[I(x, y)];
                if (x + 1 < W) v = std::min(v, d[I(x + 1, y)] + a);
                if (y + 1 < H) {
                    v = std::min(v, d[I(x, y + 1)] + a);
                    if (x + 1 < W) v = std::min(v, d[I(x + 1, y + 1)] + b);
                    if (x > 0) v = std::min(v, d[I(x - 1, y + 1)] + b);
                }
            }
    };
    pass(toSea);
    pass(toLand);
    for (size_t i = 0; i < coast.size(); ++i) coast[i] = terrain[i] == TERRAIN_OCEAN ? -toLand[i] : toSea[i];
}

// Bocage country: the share of bocage among the hexes around each pixel, so that the open
// hexes between bocage hexes are small hedged fields too, and the bocage hexes stand out by
// their heavier hedges and trees instead of as cells of a honeycomb.
void Painter::HedgeCountry() {
    hedgeland.assign(size_t(W) * H, 0.0f);
    bool any = false;
    for (int y = 0; y < rows && !any; ++y)
        for (int x = 0; x < cols && !any; ++x) any = map.hexes[y][x].terrain == TERRAIN_BOCAGE;
    if (!any) return;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int hx, hy;
            Nearest(float(x), float(y), hx, hy);
            float sum = 0, all = 0;
            for (int cx = hx - 2; cx <= hx + 2; ++cx)
                for (int cy = hy - 2; cy <= hy + 2; ++cy) {
                    if (!OnMap(cx, cy)) continue;
                    const Pt p = Centre(cx, cy);
                    const float w = std::exp(-((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y)) / (2 * 38.0f * 38.0f));
                    all += w;
                    if (map.hexes[cy][cx].terrain == TERRAIN_BOCAGE) sum += w;
                }
            hedgeland[I(x, y)] = all > 0 ? sum / all : 0;
        }
}

// The patchwork of fields: the country cut into districts of their own lie, each district
// into rows of blocks laid like bricks, each block into one to three strips. Its fields have
// four sides; the cells of a Voronoi pattern of about a hex's size have six and read as hexes.
Painter::Field Painter::FieldAt(int x, int y, float size) const {
    // A slight warp, a share of the borders' wobble, so that no hedge runs ruler-straight.
    const float wx = x + wobbleX[I(x, y)] * size * 0.01f, wy = y + wobbleY[I(x, y)] * size * 0.01f;
    const float district = size * 7.0f;
    const int ix = int(std::floor(wx / district)), iy = int(std::floor(wy / district));
    float d1 = 1e9f, d2 = 1e9f;
    int dx = 0, dy = 0;
    Pt origin{0, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const float sx = (ix + i + 0.2f + 0.6f * Rand(ix + i, iy + j, seed + 45)) * district;
            const float sy = (iy + j + 0.2f + 0.6f * Rand(ix + i, iy + j, seed + 46)) * district;
            const float d = (sx - wx) * (sx - wx) + (sy - wy) * (sy - wy);
            if (d < d1)
                d2 = d1, d1 = d, dx = ix + i, dy = iy + j, origin = {sx, sy};
            else if (d < d2)
                d2 = d;
        }
    d1 = std::sqrt(d1), d2 = std::sqrt(d2);
    const uint32_t key = Hash(uint32_t(dx), uint32_t(dy), seed + 47);
    const float angle = (key & 0xFFFF) / 65536.0f * kPi, ca = std::cos(angle), sa = std::sin(angle);
    const float u = (wx - origin.x) * ca + (wy - origin.y) * sa, v = (wy - origin.y) * ca - (wx - origin.x) * sa;
    const float rowH = size * 1.4f;
    const int row = int(std::floor(v / rowH));
    const uint32_t rh = Hash(key, uint32_t(row), seed + 48);
    const float blockW = size * (1.5f + 1.6f * float(rh & 0xFF) / 255.0f);
    const float shift = float((rh >> 8) & 0xFF) / 255.0f * blockW;
    const int block = int(std::floor((u + shift) / blockW));
    const float fu = u + shift - block * blockW, fv = v - row * rowH;
    const uint32_t bh = Hash(rh, uint32_t(block), seed + 49);
    const int strips = 1 + int(bh % 3);
    const bool across = (bh >> 4) & 1;  // strips side by side along the row, else stacked
    const float span = across ? blockW : rowH, at = across ? fu : fv;
    float lo = 0, hi = span;
    int strip = 0;
    for (int k = 1; k < strips; ++k) {
        const float cut = span * (k + 0.5f * (Rand(bh, uint32_t(k), seed + 50) - 0.5f)) / strips;
        if (at >= cut)
            lo = cut, strip = k;
        else if (cut < hi)
            hi = cut;
    }
    const float other = across ? fv : fu, otherSpan = across ? rowH : blockW;
    const float edge = std::min({at - lo, hi - at, other, otherSpan - other, (d2 - d1) * 0.5f});
    const float mu = across ? (lo + hi) / 2 : blockW / 2, mv = across ? rowH / 2 : (lo + hi) / 2;
    const float lu = block * blockW - shift + mu, lv = row * rowH + mv;
    const Pt middle{origin.x + lu * ca - lv * sa, origin.y + lu * sa + lv * ca};
    // Furrows run along a strip's long side.
    const bool tall = (hi - lo) < otherSpan;
    return {Hash(bh, uint32_t(strip), seed + 42), edge, angle + ((across == tall) ? 0.0f : kPi / 2), middle};
}

std::vector<uint8_t> Painter::Reach(const std::vector<float>& share) const {
    if (std::none_of(share.begin(), share.end(), [](float v) { return v > 0; }))
        return std::vector<uint8_t>(share.size());
    // The wobble, read 1.4 times as strong, moves a point by at most 38 pixels.
    const int r = 40;
    std::vector<int> run(size_t(W) * H);
    for (int y = 0; y < H; ++y) {
        int sum = 0;
        for (int x = -r; x < W; ++x) {
            if (x + r < W) sum += share[I(x + r, y)] > 0;
            if (x - r - 1 >= 0) sum -= share[I(x - r - 1, y)] > 0;
            if (x >= 0) run[I(x, y)] = sum;
        }
    }
    std::vector<uint8_t> near(size_t(W) * H, 0);
    for (int x = 0; x < W; ++x) {
        int sum = 0;
        for (int y = -r; y < H; ++y) {
            if (y + r < H) sum += run[I(x, y + r)];
            if (y - r - 1 >= 0) sum -= run[I(x, y - r - 1)];
            if (y >= 0) near[I(x, y)] = sum > 0;
        }
    }
    return near;
}

std::vector<float> Painter::SoftShare(int t, float sigma) const {
    const float k = 1 / (2 * sigma * sigma);
    auto at = [&](int x, int y) {
        // Hexes two steps away weigh nothing at these widths; a point among hexes all of one
        // kind needs no sum.
        int hx, hy;
        Nearest(float(x), float(y), hx, hy);
        int of = 0, seen = 0;
        for (int cx = hx - 1; cx <= hx + 1; ++cx)
            for (int cy = hy - 1; cy <= hy + 1; ++cy)
                if (OnMap(cx, cy)) ++seen, of += map.hexes[cy][cx].terrain == t;
        if (of == 0 || of == seen) return of ? 1.0f : 0.0f;
        float sum = 0, all = 0;
        for (int cx = hx - 1; cx <= hx + 1; ++cx)
            for (int cy = hy - 1; cy <= hy + 1; ++cy) {
                if (!OnMap(cx, cy)) continue;
                const Pt p = Centre(cx, cy);
                const float w = std::exp(-((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y)) * k);
                all += w;
                if (map.hexes[cy][cx].terrain == t) sum += w;
            }
        return all > 0 ? sum / all : 0.0f;
    };
    // The share changes slowly: it is worked out every few pixels and filled in between.
    constexpr int kStep = 4;
    const int gw = W / kStep + 2, gh = H / kStep + 2;
    std::vector<float> grid(size_t(gw) * gh);
    for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i) grid[size_t(j) * gw + i] = at(i * kStep, j * kStep);
    std::vector<float> share(size_t(W) * H, 0.0f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int i = x / kStep, j = y / kStep;
            const float fx = float(x % kStep) / kStep, fy = float(y % kStep) / kStep;
            const float a = grid[size_t(j) * gw + i], b = grid[size_t(j) * gw + i + 1];
            const float c = grid[size_t(j + 1) * gw + i], d = grid[size_t(j + 1) * gw + i + 1];
            share[I(x, y)] = a == b && b == c && c == d ? a : (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
        }
    return share;
}

// The shore follows a smoothed share of sea among the hexes around each pixel, broken by
// noise, instead of the wobbled hex outline, which steps along the grid where the coast runs
// across it. It still keeps each hex to its own side of the water.
void Painter::Shoreline() {
    bool any = false;
    for (int y = 0; y < rows && !any; ++y)
        for (int x = 0; x < cols && !any; ++x) any = map.hexes[y][x].terrain == TERRAIN_OCEAN;
    if (!any) return;
    const std::vector<float> sea = SoftShare(TERRAIN_OCEAN, 17.0f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Read through the same wobble as the other borders, so that the coast is as
            // ragged as they are, but without the grid's corners.
            const float wx = wobbleX[I(x, y)], wy = wobbleY[I(x, y)];
            const int sx = std::clamp(int(x + wx), 0, W - 1), sy = std::clamp(int(y + wy), 0, H - 1);
            const float s = sea[I(sx, sy)];
            const bool wasSea = terrain[I(x, y)] == TERRAIN_OCEAN;
            if ((s >= 0.98f && wasSea) || (s <= 0.02f && !wasSea)) continue;
            const float level = s + 0.12f * (ValueNoise(x / 4.0f, y / 4.0f, seed + 91) - 0.5f);
            uint8_t& t = terrain[I(x, y)];
            if (level > 0.5f)
                t = TERRAIN_OCEAN;
            else if (t == TERRAIN_OCEAN) {
                // Land where the sea hex's edge gives way: the ground of the nearest land hex.
                int best = TERRAIN_CLEAR;
                float bd = 1e30f;
                int hx, hy;
                Nearest(float(x), float(y), hx, hy);
                for (int cx = hx - 1; cx <= hx + 1; ++cx)
                    for (int cy = hy - 1; cy <= hy + 1; ++cy) {
                        if (!OnMap(cx, cy) || map.hexes[cy][cx].terrain == TERRAIN_OCEAN) continue;
                        const Pt p = Centre(cx, cy);
                        const float d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
                        if (d < bd) bd = d, best = map.hexes[cy][cx].terrain;
                    }
                if (best == TERRAIN_RIVER || best == TERRAIN_STREAM || best == TERRAIN_RIVER_FORD) best = TERRAIN_CLEAR;
                t = uint8_t(best);
            }
        }
}

void Painter::Heights() {
    std::vector<float> lift(size_t(cols) * rows, 0.0f);
    bool any = false;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int t = map.hexes[y][x].terrain;
            // An escarpment is a step, not a ridge: its cliff is drawn by Escarpments.
            const float e = t == TERRAIN_HILL ? 1.0f : t == TERRAIN_MOUNTAIN ? 2.2f : t == TERRAIN_ROUGH ? 0.25f : 0.0f;
            lift[size_t(y) * cols + x] = e;
            any |= e > 0;
        }
    if (!any) return;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int hx, hy;
            Nearest(float(x), float(y), hx, hy);
            float h = 0;
            for (int cx = hx - 2; cx <= hx + 2; ++cx)
                for (int cy = hy - 2; cy <= hy + 2; ++cy) {
                    if (!OnMap(cx, cy)) continue;
                    const float e = lift[size_t(cy) * cols + cx];
                    if (e <= 0) continue;
                    const Pt p = Centre(cx, cy);
                    const float d2 = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
                    h += e * std::exp(-d2 / (2 * 24.0f * 24.0f));
                }
            if (h > 0.001f) {
                const float n = Fbm(x / 30.0f, y / 30.0f, seed + 21);
                // Sharp ridges break the range into crags; on sandstone they would read as
                // scattered gravel, so the desert's are broader and lower.
                const float scale = desert ? 26.0f : 14.0f, amount = desert ? 0.4f : 0.8f;
                const float ridge = 1 - std::fabs(ValueNoise(x / scale, y / scale, seed + 22) * 2 - 1);
                h = h * (0.65f + 0.7f * n) + (h > 1.2f ? (h - 1.2f) * amount * ridge : 0);
            }
            height[I(x, y)] = h * 22.0f;
        }
}

Colour FieldColour(uint32_t h) {
    const Colour fields[] = {col::kMeadow, col::kGrass, col::kLightGrass, col::kWheat, col::kCrops, col::kMeadow,
                             col::kGrass, col::kMeadow, col::kCrops, col::kGrass, col::kPlough, col::kMeadow};
    // Kept close to one meadow tone, so that the fields read as one terrain.
    return Mix(fields[h % std::size(fields)], Mix(col::kMeadow, col::kGrass, 0.4f), 0.45f);
}

void Painter::Ground() {
    hedgerow.assign(size_t(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int t = terrain[I(x, y)];
            const float n = Fbm(x / 22.0f, y / 22.0f, seed + 30);
            const float fine = ValueNoise(x / 3.0f, y / 3.0f, seed + 31);
            Colour k;
            auto paint = [&](const Field& f, float hedge, const Colour& hedgeCol, float strength = 0.8f) {
                Colour k = FieldColour(f.id);
                // Furrows in the ploughed and wheat fields, along the field.
                const float stripe = std::sin((x * std::cos(f.angle) + y * std::sin(f.angle)) * 1.3f);
                k = Scale(k, 1.0f + 0.05f * stripe + 0.1f * (n - 0.5f));
                if (f.edge < hedge) k = Mix(k, hedgeCol, strength * (1 - f.edge / hedge));
                return k;
            };
            // Open country: the fields' edges are lighter than hedges, so that the patchwork
            // stays quiet under the units.
            auto fields = [&](float size, float hedge, const Colour& hedgeCol) {
                return paint(FieldAt(x, y, size), hedge, hedgeCol, 0.55f);
            };
            // Farmland: in bocage country small fields, each hedged heavily when its middle
            // lies in a bocage hex, so that the bocage's outline runs along hedges; lightly
            // when it lies among bocage hexes; open fields elsewhere.
            auto farmland = [&] {
                if (hedgeland[I(x, y)] > 0.01f) {
                    const Field f = FieldAt(x, y, 13);
                    int hx, hy;
                    Nearest(f.middle.x, f.middle.y, hx, hy);
                    if (OnMap(hx, hy) && map.hexes[hy][hx].terrain == TERRAIN_BOCAGE) {
                        if (f.edge < 2.6f) hedgerow[I(x, y)] = 2;
                        return paint(f, 2.6f, Scale(col::kHedge, 0.72f));
                    }
                    const int mx = std::clamp(int(f.middle.x), 0, W - 1), my = std::clamp(int(f.middle.y), 0, H - 1);
                    if (hedgeland[I(mx, my)] + 0.3f * (Rand(f.id, 1, seed) - 0.5f) > 0.22f) {
                        if (f.edge < 1.6f) hedgerow[I(x, y)] = 1;
                        return paint(f, 1.6f, Scale(col::kHedge, 0.9f));
                    }
                }
                return fields(24, 1.3f, Scale(col::kHedge, 1.05f));
            };
            // Dunes: long crests bent by the wind, a lit windward slope and a short shaded
            // lee, broken up so that no stripe repeats.
            auto dunes = [&] {
                const float u = x * 0.045f + y * 0.018f + 2.6f * Fbm(x / 70.0f, y / 55.0f, seed + 50) +
                                0.6f * Fbm(x / 17.0f, y / 17.0f, seed + 51);
                const float f = u - std::floor(u);
                const float slope = f < 0.78f ? 0.96f + 0.12f * (f / 0.78f) : 1.08f - 0.26f * ((f - 0.78f) / 0.22f);
                const float fade = 0.5f + 0.5f * Fbm(x / 90.0f, y / 90.0f, seed + 52);
                return Scale(Mix(col::kDesert, col::kBeach, 0.25f + 0.3f * n), 1.0f + (slope - 1.0f) * fade);
            };
            switch (t) {
                case TERRAIN_CLEAR:  // in the desert, open ground is hard sand and scrub, not meadow
                    if (desert)
                        k = Mix(Mix(col::kDesert, col::kScrub, 0.45f), col::kKhaki, n * 0.6f);
                    else
                        k = farmland();
                    break;
                case TERRAIN_BOCAGE: k = farmland(); break;
                case TERRAIN_FOREST: k = Mix(col::kDeepForest, col::kWood, n * 0.6f); break;
                case TERRAIN_HILL: k = Mix(Mix(col::kHill, col::kHeath, 0.45f), col::kScrub, n); break;
                case TERRAIN_MOUNTAIN: {
                    // Rock by height, not by hex: alpine meadow and heath on the lower
                    // slopes, bare rock towards the tops, so that the range rises out of the
                    // country around it.
                    const Colour bare = desert ? Mix(Mix(col::kMountain, col::kDesert, 0.35f), col::kEarth, n * 0.5f)
                                               : Mix(col::kMountain, col::kRock, n);
                    const Colour low = desert ? Mix(col::kDesert, col::kEarth, 0.3f + 0.3f * n)
                                              : Mix(Mix(col::kHeath, col::kGrass, 0.45f), col::kScrub, 0.5f * n);
                    const float r = std::clamp((height[I(x, y)] + 20 * (n - 0.5f) - 55) / 50, 0.0f, 1.0f);
                    k = Mix(low, bare, 0.15f + 0.85f * r * r * (3 - 2 * r));
                    if (desert) {
                        // Layered sandstone: bands of paler and redder rock by height, so
                        // that the massif shows its terraces and ledges.
                        const float band = std::sin((height[I(x, y)] + 9 * (n - 0.5f)) * 0.42f);
                        k = band > 0.55f   ? Mix(k, Rgba(196, 120, 80), 0.35f)
                            : band < -0.7f ? Mix(k, col::kBeach, 0.3f)
                                           : k;
                    }
                    break;
                }
                case TERRAIN_SAND: {
                    const float shore = coast[I(x, y)];
                    // A beach: pale dry sand, darker and wetter towards the water, rising into
                    // the dunes behind it along a ragged line.
                    const float back = std::clamp((shore + 40 * (n - 0.5f) - 44) / 28, 0.0f, 1.0f);
                    k = Mix(col::kSand, col::kBeach, 0.4f + 0.4f * n);
                    if (shore < 12) k = Mix(k, Scale(col::kBeach, 0.86f), (12 - shore) / 12);
                    if (back > 0) k = Mix(k, dunes(), back * back * (3 - 2 * back));
                    break;
                }
                case TERRAIN_SWAMP: {
                    // Wet meadow with reed beds; pools of open water, most in the marsh's
                    // heart, each in a darker ring of sedge.
                    // Towards its edge the marsh dries into the meadow around it.
                    const float pool = Fbm(x / 9.0f, y / 9.0f, seed + 60);
                    const float inside = std::clamp((MarshLevel(x, y) - 0.5f) * 2.2f, 0.0f, 1.0f);
                    const float open = 0.66f - 0.12f * wet[I(x, y)] + 0.2f * (1 - inside);
                    if (pool > open)
                        k = pool > open + 0.1f ? Mix(col::kShallows, col::kSea, 0.3f)
                                               : Mix(col::kShallows, col::kMarsh, 0.4f);
                    else if (pool > open - 0.035f)
                        k = Scale(col::kMarsh, 0.8f);
                    else
                        k = Mix(fields(24, 1.3f, Scale(col::kHedge, 1.05f)),
                                Mix(Mix(col::kMarsh, col::kGrass, 0.35f), col::kHeath, n * 0.6f),
                                0.15f + 0.85f * inside);
                    break;
                }
                case TERRAIN_OCEAN: {
                    const float d = -coast[I(x, y)];
                    k = d < 14 ? Mix(col::kShallows, col::kSea, d / 14) : Mix(col::kSea, col::kDeep, std::min(1.0f, (d - 14) / 70));
                    const float wave = std::sin(x * 0.25f + 3 * Fbm(x / 25.0f, y / 12.0f, seed + 70) * 6 + y * 0.05f);
                    if (wave > 0.93f && fine > 0.45f) k = Mix(k, col::kShallows, 0.5f);
                    break;
                }
                case TERRAIN_CITY:
                case TERRAIN_PORT:
                    k = desert ? Mix(Mix(col::kDesert, col::kBeach, 0.4f), col::kKhaki, 0.3f * n)
                               : Mix(fields(12, 1.0f, col::kHedge), col::kStone, 0.15f);
                    break;
                case TERRAIN_AIRFIELD:  // mown grass, in the desert a graded field of packed sand
                    k = desert ? Mix(Mix(col::kDesert, col::kKhaki, 0.55f), col::kBeach, 0.35f * n)
                               : Mix(col::kLightGrass, col::kGrass, 0.4f + 0.3f * n);
                    k = Scale(k, 1 + 0.04f * std::sin(y * 0.8f));
                    break;
                case TERRAIN_FORTIFICATION:  // the fields the line was dug through, trampled
                    k = desert ? Mix(Mix(col::kDesert, col::kScrub, 0.45f), col::kEarth, 0.25f * n)
                               : Mix(fields(24, 1.3f, Scale(col::kHedge, 1.05f)), col::kHeath, 0.2f + 0.2f * n);
                    break;
                case TERRAIN_ESCARPMENT: k = Mix(col::kDesert, col::kEarth, 0.3f + 0.5f * n); break;
                case TERRAIN_ROUGH: k = Mix(Mix(col::kEarth, col::kHeath, n), col::kScrub, fine * 0.5f); break;
                default: k = col::kMeadow; break;
            }
            // The soft shares are read through the borders' wobble, a little stronger, so that
            // their edges run out in bays and tongues instead of rounding off the hexes.
            auto warped = [&](const std::vector<float>& share) {
                const float wbx = wobbleX[I(x, y)], wby = wobbleY[I(x, y)];
                return share[I(std::clamp(int(x + 1.4f * wbx), 0, W - 1), std::clamp(int(y + 1.4f * wby), 0, H - 1))];
            };
            auto blend = [](float v) {
                v = std::clamp(v, 0.0f, 1.0f);
                return v * v * (3 - 2 * v);
            };
            // Hills rise out of the fields around them: their heath and bare earth fade into
            // the farmland over the edge of their hexes, as in the desert.
            if (!desert && nearHill[I(x, y)] && (t == TERRAIN_CLEAR || t == TERRAIN_BOCAGE || t == TERRAIN_HILL)) {
                const float w = blend((warped(hillShare) + 0.4f * (n - 0.5f) - 0.25f) / 0.4f);
                if (t == TERRAIN_HILL && w < 1)
                    k = Mix(farmland(), k, w);
                else if (t != TERRAIN_HILL && w > 0)
                    k = Mix(k, Mix(Mix(col::kHill, col::kHeath, 0.45f), col::kScrub, n), w);
            }
            // Rough ground, scrub and stones, frays out into the fields the same way.
            if (!desert && nearRough[I(x, y)] && (t == TERRAIN_CLEAR || t == TERRAIN_BOCAGE || t == TERRAIN_ROUGH)) {
                const float w = blend((warped(roughShare) + 0.4f * (n - 0.5f) - 0.25f) / 0.4f);
                if (t == TERRAIN_ROUGH && w < 1)
                    k = Mix(farmland(), k, w);
                else if (t != TERRAIN_ROUGH && w > 0)
                    k = Mix(k, Mix(Mix(col::kEarth, col::kHeath, n), col::kScrub, fine * 0.5f), w);
            }
            // The beach gives way to the fields behind it along a ragged line of its own, not
            // along the edges of its hexes.
            if (!sandShare.empty() && nearSand[I(x, y)] &&
                (t == TERRAIN_CLEAR || t == TERRAIN_BOCAGE || t == TERRAIN_SAND)) {
                const float w = blend((warped(sandShare) + 0.6f * (n - 0.5f) + 0.2f * (fine - 0.5f) - 0.43f) / 0.14f);
                Colour beach = Mix(col::kSand, col::kBeach, 0.4f + 0.4f * n);
                if (coast[I(x, y)] < 12) beach = Mix(beach, Scale(col::kBeach, 0.86f), (12 - coast[I(x, y)]) / 12);
                if (t == TERRAIN_SAND && w < 1)
                    k = Mix(farmland(), beach, w);
                else if (t != TERRAIN_SAND && w > 0)
                    k = Mix(k, beach, w);
            }
            // Around a marsh the meadow turns damp and sedgy before the marsh begins.
            if (t == TERRAIN_CLEAR && !desert && wet[I(x, y)] > 0) {
                const float damp = std::clamp((MarshLevel(x, y) - 0.3f) / 0.2f, 0.0f, 1.0f);
                if (damp > 0) k = Mix(k, Mix(Mix(col::kMarsh, col::kGrass, 0.35f), col::kHeath, n * 0.6f), 0.5f * damp);
            }
            // Desert hills and rough ground: rock and stones over the sand, fading out over
            // the last part of a hex instead of ending at its edge.
            if (desert && !hillShare.empty() &&
                (t == TERRAIN_CLEAR || t == TERRAIN_SAND || t == TERRAIN_HILL || t == TERRAIN_ROUGH)) {
                auto soft = [](float v) {
                    v = std::clamp((v - 0.12f) / 0.7f, 0.0f, 1.0f);
                    return v * v * (3 - 2 * v);
                };
                // Hard sand and scrub give way to dunes over the edge of their hexes too.
                Colour ground = k;
                if (t != TERRAIN_SAND || coast[I(x, y)] >= 92) {
                    // Flat hard sand: paler than the dunes, unrippled, with tufts of scrub.
                    const float cs = soft(warped(clearShare) + 0.25f * (n - 0.5f));
                    Colour hard = Mix(Mix(col::kDesert, col::kBeach, 0.4f), col::kKhaki, 0.3f * n);
                    if (ValueNoise(x / 2.0f, y / 2.0f, seed + 96) > 0.84f) hard = Mix(hard, Scale(col::kScrub, 0.75f), 0.7f);
                    ground = Mix(dunes(), hard, cs);
                }
                const float hs = soft(warped(hillShare) + 0.2f * (n - 0.5f));
                const float rs = soft(warped(roughShare) + 0.2f * (n - 0.5f));
                const Colour rocky = Mix(Mix(col::kEarth, col::kDesert, 0.55f), col::kKhaki, 0.5f * n);
                const Colour stony = Mix(Mix(col::kEarth, col::kScrub, 0.4f), col::kDesert, 0.3f + 0.3f * n);
                k = Mix(ground, rocky, 0.85f * hs);
                k = Mix(k, stony, 0.8f * rs);
                // Stones and boulders, thickest where the ground is roughest.
                const float stone = ValueNoise(x / 2.3f, y / 2.3f, seed + 95);
                const float lump = std::max(hs * 0.6f, rs);
                if (stone > 0.8f - 0.12f * lump) k = Mix(k, Scale(col::kEarth, 0.62f), 0.75f * lump);
            }
            // Foothills: the ground below a range turns to heath as it climbs.
            if (!desert && t != TERRAIN_MOUNTAIN && t != TERRAIN_OCEAN && height[I(x, y)] > 20)
                k = Mix(k, Mix(col::kHeath, col::kScrub, 0.4f), std::min(0.35f, (height[I(x, y)] - 20) / 60));
            // Beaches along the shore, surf on the water side.
            const float cd = coast[I(x, y)];
            if (t != TERRAIN_OCEAN && cd < 6 && t != TERRAIN_CITY && t != TERRAIN_PORT)
                k = Mix(k, col::kBeach, std::min(1.0f, (6 - cd) / 3));
            if (t == TERRAIN_OCEAN && cd > -2.5f) k = Mix(k, col::kSand, 0.55f);
            k = Scale(k, 0.96f + 0.08f * fine);
            c.At(x, y) = k;
        }
    // Relief: light from the upper left on the hills and mountains.
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            const float h = height[I(x, y)];
            if (h <= 0.01f) continue;
            const float gx = height[I(x + 1, y)] - height[I(x - 1, y)], gy = height[I(x, y + 1)] - height[I(x, y - 1)];
            // Slopes that face the light (rising towards the lower right) are lit.
            const float shade = std::clamp(1.0f + 0.55f * (gx + gy), 0.6f, 1.3f);
            Colour& p = c.At(x, y);
            p = Scale(p, shade);
            // Snow only on the high tops, its line ragged.
            const float snowline = 122 + 24 * (Fbm(x / 26.0f, y / 26.0f, seed + 23) - 0.5f);
            if (!desert && terrain[I(x, y)] == TERRAIN_MOUNTAIN && h > snowline)
                p = Mix(p, Scale(col::kSnow, shade), std::min(0.92f, (h - snowline) / 12));
        }
}

// A thick polyline with round joins, also marking the pixels it covers in mask.
void Stroke(Canvas& c, const std::vector<Pt>& p, float width, const Colour& k, std::vector<uint8_t>* mask = nullptr, int W = 0) {
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        Line(c, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, width, k);
        if (!mask) continue;
        const float r = width / 2;
        const int x0 = int(std::floor(std::min(p[i].x, p[i + 1].x) - r)), x1 = int(std::ceil(std::max(p[i].x, p[i + 1].x) + r));
        const int y0 = int(std::floor(std::min(p[i].y, p[i + 1].y) - r)), y1 = int(std::ceil(std::max(p[i].y, p[i + 1].y) + r));
        for (int y = std::max(0, y0); y <= std::min(c.height - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(c.width - 1, x1); ++x) {
                const float dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, l2 = dx * dx + dy * dy;
                const float t = l2 > 0 ? std::clamp(((x + 0.5f - p[i].x) * dx + (y + 0.5f - p[i].y) * dy) / l2, 0.0f, 1.0f) : 0;
                const float ex = p[i].x + t * dx - x - 0.5f, ey = p[i].y + t * dy - y - 0.5f;
                if (ex * ex + ey * ey <= r * r) (*mask)[size_t(y) * W + x] = 1;
            }
    }
}

bool IsWaterway(int t) { return t == TERRAIN_RIVER || t == TERRAIN_RIVER_FORD || t == TERRAIN_STREAM; }

void Painter::Rivers() {
    // The river net as a tree over the waterway hexes (so that three hexes touching each
    // other make no loop), plus every mouth into the sea and every way off the map.
    const int n = cols * rows;
    std::vector<std::vector<int>> links(static_cast<size_t>(n));
    std::vector<bool> seen(size_t(n), false);
    for (int start = 0; start < n; ++start) {
        if (seen[size_t(start)] || !IsWaterway(map.hexes[start / cols][start % cols].terrain)) continue;
        std::vector<int> queue{start};
        seen[size_t(start)] = true;
        for (size_t q = 0; q < queue.size(); ++q) {
            const int x = queue[q] % cols, y = queue[q] / cols;
            for (u8 d : kHexDirections) {
                int nx, ny;
                Step(d, x, y, nx, ny);
                if (!OnMap(nx, ny) || !IsWaterway(map.hexes[ny][nx].terrain) || seen[size_t(ny * cols + nx)]) continue;
                seen[size_t(ny * cols + nx)] = true;
                links[size_t(queue[q])].push_back(d);
                links[size_t(ny * cols + nx)].push_back((d + 4) % 8);
                queue.push_back(ny * cols + nx);
            }
        }
    }
    auto seaward = [&](int x, int y) {  // the mouths into the sea
        std::vector<int> dirs;
        for (u8 d : kHexDirections) {
            int nx, ny;
            Step(d, x, y, nx, ny);
            if (OnMap(nx, ny) && map.hexes[ny][nx].terrain == TERRAIN_OCEAN) dirs.push_back(d);
        }
        return dirs;
    };
    auto edgeward = [&](int x, int y) {  // the way off the map, -1 inside it
        return y == 0 ? DIR_N : y == rows - 1 ? DIR_S : x == 0 ? DIR_SW : x == cols - 1 ? DIR_NE : -1;
    };
    // A hex the tree reaches from one side only would show a dead-end spur. Where it also
    // touches a hex that its neighbour flows on to, the course bends out through it instead.
    for (bool changed = true; changed;) {
        changed = false;
        for (int leaf = 0; leaf < n; ++leaf) {
            const int lx = leaf % cols, ly = leaf / cols;
            if (links[size_t(leaf)].size() != 1 || !seaward(lx, ly).empty() || edgeward(lx, ly) >= 0) continue;
            int px, py;
            Step(links[size_t(leaf)][0], lx, ly, px, py);
            std::vector<int>& up = links[size_t(py * cols + px)];
            if (up.size() < 3) continue;
            for (int toNext : up) {
                int qx, qy;
                Step(toNext, px, py, qx, qy);
                if (qx == lx && qy == ly) continue;
                int across = -1;
                for (u8 d : kHexDirections) {
                    int ax, ay;
                    Step(d, lx, ly, ax, ay);
                    if (ax == qx && ay == qy) across = d;
                }
                if (across < 0) continue;
                std::vector<int>& next = links[size_t(qy * cols + qx)];
                up.erase(std::find(up.begin(), up.end(), toNext));
                next.erase(std::find(next.begin(), next.end(), (toNext + 4) % 8));
                links[size_t(leaf)].push_back(across);
                next.push_back((across + 4) % 8);
                changed = true;
                break;
            }
        }
    }
    struct Way {
        std::vector<Pt> path;
        int terrain;
    };
    std::vector<Way> ways;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int t = map.hexes[y][x].terrain;
            if (!IsWaterway(t)) continue;
            std::vector<int> dirs = links[size_t(y * cols + x)];
            for (int d : seaward(x, y)) dirs.push_back(d);
            // A river that reaches the map's edge flows on beyond it.
            const int edge = edgeward(x, y);
            if (dirs.size() < 2 && edge >= 0 && std::find(dirs.begin(), dirs.end(), edge) == dirs.end())
                dirs.push_back(edge);
            if (dirs.empty()) continue;
            // Fords are painted as the river they lie in, their shallows laid on after.
            for (const std::vector<Pt>& p : CoursePaths(x, y, dirs))
                ways.push_back({p, t == TERRAIN_STREAM ? t : TERRAIN_RIVER});
        }
    // Banks first, then the water, then the light on it, so that the pieces join cleanly.
    for (int pass = 0; pass < 3; ++pass)
        for (const Way& w : ways) {
            const bool stream = w.terrain == TERRAIN_STREAM;
            const float width = stream ? 5.5f : 15.0f;
            if (pass == 0) Stroke(c, w.path, width + 4, Mix(col::kHedge, col::kEarth, 0.5f));
            else if (pass == 1)
                Stroke(c, w.path, width, col::kSea, &water, W);
            else if (!stream)
                Stroke(c, w.path, width * 0.4f, col::kShallows);
        }
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (map.hexes[y][x].terrain != TERRAIN_RIVER_FORD || map.hexes[y][x].roads) continue;
            // The shallows: pale water with ripples over the stones, its ragged end fading
            // into the river on either side with no seam at the hex's edge.
            const Pt ct = Centre(x, y);
            for (int py = int(ct.y) - 26; py <= int(ct.y) + 26; ++py)
                for (int px = int(ct.x) - 26; px <= int(ct.x) + 26; ++px) {
                    if (px < 0 || py < 0 || px >= W || py >= H || !water[I(px, py)]) continue;
                    const float d = std::hypot(px + 0.5f - ct.x, py + 0.5f - ct.y);
                    if (d > 15 + 9 * ValueNoise(px / 5.0f, py / 5.0f, seed + 85)) continue;
                    c.At(px, py) = ValueNoise(px / 2.4f, py / 1.7f, seed + 86) > 0.7f ? col::kRipple : col::kShallows;
                }
            // Stepping stones across the shallows.
            for (int i = 0; i < 9; ++i) {
                const float a = Rand(x, y, seed + 80 + i) * 2 * kPi, r = Rand(x, y, seed + 90 + i) * 8;
                const float sx = ct.x + r * std::cos(a), sy = ct.y + r * std::sin(a);
                FillEllipse(c, sx + 0.6f, sy + 0.8f, 1.9f, 1.4f, col::kDarkSlate);
                FillEllipse(c, sx, sy, 1.7f, 1.2f, col::kStone);
            }
        }
}

// A polyline's segments, for the painters that shade by the distance to a line.
struct Segment {
    Pt a, b;
};

// The nearest point of the segments to (x, y), its distance and the segment's direction.
bool NearestOnSegments(const std::vector<Segment>& segs, float x, float y, Pt& q, Pt& dir, float& dist) {
    dist = 1e30f;
    for (const Segment& s : segs) {
        const float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, l2 = dx * dx + dy * dy;
        if (l2 <= 0) continue;
        const float t = std::clamp(((x - s.a.x) * dx + (y - s.a.y) * dy) / l2, 0.0f, 1.0f);
        const Pt p{s.a.x + t * dx, s.a.y + t * dy};
        const float d = std::hypot(x - p.x, y - p.y);
        if (d < dist) dist = d, q = p, dir = {dx / std::sqrt(l2), dy / std::sqrt(l2)};
    }
    return dist < 1e29f;
}

void Painter::Escarpments() {
    // The escarpment's line: through each hex towards its escarpment neighbours.
    std::vector<Segment> segs;
    std::vector<Pt> ends;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (map.hexes[y][x].terrain != TERRAIN_ESCARPMENT) continue;
            std::vector<int> dirs;
            for (u8 d : kHexDirections) {
                int nx, ny;
                Step(d, x, y, nx, ny);
                if (OnMap(nx, ny) && map.hexes[ny][nx].terrain == TERRAIN_ESCARPMENT) dirs.push_back(d);
            }
            const bool alone = dirs.empty(), end = dirs.size() == 1;
            if (alone) dirs = {DIR_NW, DIR_SE};
            if (end) dirs.push_back((dirs[0] + 4) % 8);
            for (const std::vector<Pt>& p : HexPaths(x, y, dirs, 8)) {
                for (size_t i = 0; i + 1 < p.size(); ++i) segs.push_back({p[i], p[i + 1]});
                // Where the line leaves the escarpment, the cliff dies away into the plain.
                if (alone) ends.push_back(p.front()), ends.push_back(p.back());
                if (end) ends.push_back(p.back());
            }
        }
    if (segs.empty()) return;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Segment& s : segs)
        for (const Pt& p : {s.a, s.b})
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    const Colour rock = desert ? Mix(col::kEarth, col::kMountain, 0.35f) : Mix(col::kMountain, col::kEarth, 0.35f);
    const Colour debris = desert ? Mix(col::kDesert, col::kEarth, 0.5f) : Mix(col::kEarth, col::kRock, 0.4f);
    // The ground breaks off along the line: a lit, ragged rim above, a steep rock face in
    // shadow below it (light comes from the upper left) cut by gullies of uneven depth, and a
    // fan of scree at its foot. Every measure wanders with noise taken along the line.
    for (int y = std::max(0, int(y0) - 30); y < std::min(H, int(y1) + 30); ++y)
        for (int x = std::max(0, int(x0) - 30); x < std::min(W, int(x1) + 30); ++x) {
            Pt q{}, dir{};
            float dist;
            if (!NearestOnSegments(segs, x + 0.5f, y + 0.5f, q, dir, dist) || dist > 30) continue;
            Pt n{-dir.y, dir.x};
            if (n.y < 0 || (n.y == 0 && n.x < 0)) n = {-n.x, -n.y};  // the face looks down the map
            const float s = (x + 0.5f - q.x) * n.x + (y + 0.5f - q.y) * n.y;
            float fade = 1;
            for (const Pt& e : ends) fade = std::min(fade, std::hypot(q.x - e.x, q.y - e.y) / 22.0f);
            fade = std::clamp(fade, 0.0f, 1.0f);
            if (fade <= 0.05f) continue;
            const float top = -3 + 5 * (ValueNoise(q.x / 4.0f, q.y / 4.0f, seed + 161) - 0.5f);
            const float gully = std::max(0.0f, ValueNoise(q.x / 6.0f, q.y / 6.0f, seed + 163) - 0.62f) / 0.38f;
            const float face = (8 + 9 * ValueNoise(q.x / 17.0f, q.y / 17.0f, seed + 162) + 9 * gully) * fade;
            const float scree = (4 + 6 * ValueNoise(q.x / 9.0f, q.y / 9.0f, seed + 164)) * fade;
            Colour& p = c.At(x, y);
            const float fine = ValueNoise(x / 1.7f, y / 1.7f, seed + 165);
            if (s < top - 3.5f) {
                if (s > top - 9) p = Scale(p, 1.0f + 0.06f * fade);  // the plateau's lit edge
            } else if (s < top) {
                p = Mix(p, Scale(Mix(rock, col::kBeach, 0.45f), 1.12f), 0.8f * fade);  // the rim
            } else if (s < top + face) {
                // Streaks down the face, darker in the gullies and under the overhang.
                const float streak = ValueNoise(q.x / 1.6f + q.y / 1.6f, s / 9.0f, seed + 166);
                const float depth = (s - top) / std::max(face, 1.0f);
                float shade = 0.56f + 0.22f * streak + 0.12f * depth - 0.16f * gully;
                if (depth < 0.18f) shade -= 0.1f;
                p = Mix(p, Scale(rock, shade), 0.92f * std::sqrt(fade));
            } else if (s < top + face + scree) {
                const float w = 1 - (s - top - face) / std::max(scree, 1.0f);
                Colour k = Mix(p, debris, 0.55f * w * fade);
                if (fine > 0.72f)
                    k = Mix(k, Scale(rock, 0.6f), 0.6f * w * fade);
                else if (fine < 0.18f)
                    k = Mix(k, col::kBeach, 0.4f * w * fade);
                p = k;
            } else if (s < top + face + scree + 6) {
                p = Scale(p, 1.0f - 0.08f * fade * (1 - (s - top - face - scree) / 6));  // the face's shadow
            }
        }
}

void Painter::Mountains() {
    struct Peak {
        float x, y, w, h;
        bool snow;
    };
    std::vector<Peak> peaks;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int t = map.hexes[y][x].terrain;
            if (t != TERRAIN_MOUNTAIN && t != TERRAIN_HILL) continue;
            const Pt ct = Centre(x, y);
            // A few large peaks read as a range; many small ones read as gravel. The relief
            // shading carries the rest of the mountain.
            // In the desert the relief and the rock's strata make the massif; symbols there
            // read as pyramids.
            const int count = t != TERRAIN_MOUNTAIN || desert ? 0 : 2;
            for (int i = 0; i < count; ++i) {
                const float ox = (Rand(x, y, seed + 100 + i) - 0.5f) * 26, oy = (Rand(x, y, seed + 110 + i) - 0.5f) * 18;
                const float s = (desert ? 1.25f : 0.95f) + 0.45f * Rand(x, y, seed + 120 + i);
                peaks.push_back({ct.x + ox, ct.y + oy + 6, 22 * s, 17 * s, s > 1.25f});
            }
        }
    std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.y < b.y; });
    for (const Peak& p : peaks) {
        const float top = p.y - p.h, l = p.x - p.w / 2, r = p.x + p.w / 2, sx = p.x - p.w * 0.06f;
        if (desert) {  // sandstone buttes: a lit and a shaded face, no snow
            FillPolygon(c, {l, p.y, sx, top, r, p.y}, Scale(col::kEarth, 0.62f));
            FillPolygon(c, {l, p.y, sx, top, p.x + p.w * 0.08f, p.y}, Mix(col::kEarth, col::kDesert, 0.5f));
            Line(c, sx, top, r, p.y, 1.0f, Scale(col::kEarth, 0.45f));
            continue;
        }
        FillPolygon(c, {l, p.y, sx, top, r, p.y}, Scale(col::kMountain, 0.62f));
        FillPolygon(c, {l, p.y, sx, top, p.x + p.w * 0.08f, p.y}, Mix(col::kMountain, col::kRock, 0.3f));
        FillPolygon(c, {l + p.w * 0.2f, p.y, sx, top, l + p.w * 0.35f, p.y}, Scale(col::kRock, 1.12f));
        if (!desert && (p.snow || p.h > 15)) {
            const float k = 0.32f;
            FillPolygon(c, {sx - p.w * 0.5f * k, top + p.h * k, sx, top, sx + p.w * 0.56f * k, top + p.h * k,
                            sx + p.w * 0.1f * k, top + p.h * k * 0.75f}, col::kSnow);
        }
        Line(c, sx, top, r, p.y, 1.0f, Scale(col::kMountain, 0.45f));
    }
}

// Distance from a point to a polyline.
float PathDistance(const std::vector<Pt>& p, float x, float y) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const float dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, l2 = dx * dx + dy * dy;
        const float t = l2 > 0 ? std::clamp(((x - p[i].x) * dx + (y - p[i].y) * dy) / l2, 0.0f, 1.0f) : 0;
        const float ex = p[i].x + t * dx - x, ey = p[i].y + t * dy - y;
        best = std::min(best, ex * ex + ey * ey);
    }
    return std::sqrt(best);
}

std::vector<int> RoadDirs(const MapHex& h) {
    std::vector<int> dirs;
    for (u8 d : kHexDirections)
        if (h.roads & (1u << d)) dirs.push_back(d);
    return dirs;
}

// A house: a rotated block with a two-coloured roof and a shadow.
void House(Canvas& c, float x, float y, float w, float h, float angle, const Colour& roof) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    auto corners = [&](float ox, float oy, float ww, float hh) {
        std::vector<float> v;
        const float pts[4][2] = {{-ww, -hh}, {ww, -hh}, {ww, hh}, {-ww, hh}};
        for (const auto& q : pts) v.push_back(x + ox + q[0] * cs - q[1] * sn), v.push_back(y + oy + q[0] * sn + q[1] * cs);
        return v;
    };
    FillPolygon(c, corners(1.6f, 1.8f, w / 2, h / 2), Rgba(60, 66, 50, 0.6f));
    FillPolygon(c, corners(0, 0, w / 2, h / 2), Scale(roof, 0.72f));
    // The lit half of the roof, up to the ridge.
    std::vector<float> lit;
    const float pts[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, 0}, {-w / 2, 0}};
    for (const auto& q : pts) lit.push_back(x + q[0] * cs - q[1] * sn), lit.push_back(y + q[0] * sn + q[1] * cs);
    FillPolygon(c, lit, roof);
    Line(c, x - w / 2 * cs, y - w / 2 * sn, x + w / 2 * cs, y + w / 2 * sn, 0.8f, Mix(roof, Rgba(255, 255, 240), 0.3f));
}

void Painter::Towns() {
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int t = map.hexes[y][x].terrain;
            if (t != TERRAIN_CITY && t != TERRAIN_PORT) continue;
            const Pt ct = Centre(x, y);
            std::vector<std::vector<Pt>> roads = HexPaths(x, y, RoadDirs(map.hexes[y][x]), 0);
            // A paved square in the middle.
            FillEllipse(c, ct.x, ct.y, 9, 7, Mix(col::kStone, col::kKhaki, 0.3f));
            if (t == TERRAIN_PORT) {
                // Quays and piers out into the water next to the port.
                for (u8 d : kHexDirections) {
                    int nx, ny;
                    Step(d, x, y, nx, ny);
                    if (!OnMap(nx, ny) || map.hexes[ny][nx].terrain != TERRAIN_OCEAN) continue;
                    const Pt n = Centre(nx, ny);
                    const float dx = (n.x - ct.x) / 51.5f, dy = (n.y - ct.y) / 51.5f;
                    const float bx = ct.x + dx * 14, by = ct.y + dy * 14;
                    for (float off : {-7.0f, 6.0f}) {
                        const float px = bx - dy * off, py = by + dx * off;
                        Line(c, px + 1, py + 1.5f, px + dx * 24 + 1, py + dy * 24 + 1.5f, 4.5f, Rgba(40, 70, 110, 0.5f));
                        Line(c, px, py, px + dx * 24, py + dy * 24, 4, col::kStone);
                        Line(c, px, py, px + dx * 24, py + dy * 24, 1, Scale(col::kStone, 1.1f));
                    }
                    // A small steamer at the quay.
                    const float sx = bx + dx * 20 + dy * 0.5f, sy = by + dy * 20 - dx * 0.5f;
                    FillEllipse(c, sx, sy, 4.5f, 2.4f, Rgba(70, 66, 62));
                    FillEllipse(c, sx - 0.5f, sy - 0.5f, 2.2f, 1.2f, col::kWhite);
                }
            }
            int placed = 0;
            for (int i = 0; i < 120 && placed < 30; ++i) {
                const float a = Rand(x, y, seed + 200 + i) * 2 * kPi, r = 5 + Rand(x, y, seed + 300 + i) * 21;
                const float hx = ct.x + r * std::cos(a) * 1.1f, hy = ct.y + r * std::sin(a) * 0.85f;
                const float w = 6 + Rand(x, y, seed + 400 + i) * 4, h = 4.5f + Rand(x, y, seed + 500 + i) * 2.5f;
                if (terrain[I(std::clamp(int(hx), 0, W - 1), std::clamp(int(hy), 0, H - 1))] == TERRAIN_OCEAN) continue;
                bool onRoad = false;
                float angle = 0, nearest = 1e9f;
                for (const std::vector<Pt>& p : roads) {
                    const float d = PathDistance(p, hx, hy);
                    if (d < 3.5f + h / 2) onRoad = true;
                    if (d < nearest) {
                        nearest = d;
                        angle = std::atan2(p.back().y - p.front().y, p.back().x - p.front().x);
                    }
                }
                if (onRoad || std::hypot(hx - ct.x, hy - ct.y) < 8) continue;
                const float pick = Rand(x, y, seed + 600 + i);
                // Desert towns: flat roofs in whitewash and mud brick.
                const Colour roof = desert ? (pick < 0.55f ? col::kWhite : pick < 0.85f ? col::kKhaki : col::kEarth)
                                    : pick < 0.5f ? col::kRoof : pick < 0.7f ? col::kBrick : pick < 0.85f ? col::kThatch : col::kSlate;
                House(c, hx, hy, w, h, angle, roof);
                ++placed;
            }
            // The church (in the desert a white dome and minaret) by the square.
            if (desert) {
                FillEllipse(c, ct.x + 10, ct.y - 8, 5, 4.5f, Scale(col::kWhite, 0.8f));
                FillEllipse(c, ct.x + 9, ct.y - 9, 3.6f, 3.2f, col::kWhite);
                FillRect(c, int(ct.x + 2), int(ct.y - 15), int(ct.x + 5), int(ct.y - 6), col::kWhite);
                continue;
            }
            House(c, ct.x + 9, ct.y - 9, 10, 5, 0.0f, col::kDarkSlate);
            FillRect(c, int(ct.x + 2), int(ct.y - 13), int(ct.x + 6), int(ct.y - 7), Scale(col::kStone, 0.9f));
            FillRect(c, int(ct.x + 2), int(ct.y - 13), int(ct.x + 4), int(ct.y - 7), col::kStone);
        }
}

void Painter::Airfields() {
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (map.hexes[y][x].terrain != TERRAIN_AIRFIELD) continue;
            const Pt ct = Centre(x, y);
            const float a = (Rand(x, y, seed + 700) - 0.5f) * 1.2f, cs = std::cos(a), sn = std::sin(a);
            const float l = 23, w = 3.6f;
            auto rect = [&](float ox, float oy, float hl, float hw) {
                std::vector<float> v;
                const float pts[4][2] = {{-hl, -hw}, {hl, -hw}, {hl, hw}, {-hl, hw}};
                for (const auto& q : pts) v.push_back(ct.x + ox + q[0] * cs - q[1] * sn), v.push_back(ct.y + oy + q[0] * sn + q[1] * cs);
                return v;
            };
            FillPolygon(c, rect(0, 0, l + 1, w + 1), desert ? Scale(col::kKhaki, 0.8f) : Scale(col::kGrass, 0.8f));
            FillPolygon(c, rect(0, 0, l, w), col::kRock);
            for (float s = -l + 3; s < l - 3; s += 6)
                Line(c, ct.x + s * cs, ct.y + s * sn, ct.x + (s + 3) * cs, ct.y + (s + 3) * sn, 0.9f, col::kGrey);
            // Apron and hangars to one side.
            const float ox = -sn * 12, oy = cs * 12;
            FillPolygon(c, rect(ox * 0.8f, oy * 0.8f, 8, 3), Mix(col::kRock, col::kStone, 0.5f));
            for (float s : {-5.0f, 5.0f}) House(c, ct.x + ox + s * cs, ct.y + oy + s * sn, 7, 5, a, Mix(col::kSlate, col::kHeath, 0.4f));
        }
}

void Painter::Fortifications() {
    auto fort = [&](int x, int y) { return OnMap(x, y) && map.hexes[y][x].terrain == TERRAIN_FORTIFICATION; };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (!fort(x, y)) continue;
            const Pt ct = Centre(x, y);
            // Shell holes over the ground of the position, each a dark pit in a rim of spoil.
            for (int i = 0; i < 7; ++i) {
                const float cx = ct.x + (Rand(x, y, seed + 300 + i) - 0.5f) * 44,
                            cy = ct.y + (Rand(x, y, seed + 310 + i) - 0.5f) * 34;
                const float r = 1.6f + 1.6f * Rand(x, y, seed + 320 + i);
                FillEllipse(c, cx, cy, r + 1.3f, (r + 1.3f) * 0.8f, Mix(col::kEarth, col::kBeach, 0.3f));
                FillEllipse(c, cx + 0.4f, cy + 0.4f, r, r * 0.8f, Scale(col::kPlough, 0.5f));
            }
            // The trench: a zigzag of fire bays along the line, joined to the trenches of the
            // neighbouring positions, its parapet of spoil on the enemy's side.
            std::vector<int> dirs;
            for (u8 d : kHexDirections) {
                int nx, ny;
                Step(d, x, y, nx, ny);
                if (fort(nx, ny)) dirs.push_back(d);
            }
            if (dirs.empty()) dirs = {DIR_SW, DIR_NE};
            if (dirs.size() == 1) dirs.push_back((dirs[0] + 4) % 8);
            for (const std::vector<Pt>& path : HexPaths(x, y, dirs, 10)) {
                // Square-cut bays: the line steps 2.5 pixels to one side for 6 pixels, then
                // to the other.
                std::vector<float> at{0};
                for (size_t i = 0; i + 1 < path.size(); ++i)
                    at.push_back(at.back() + std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y));
                auto point = [&](float u, float off) {
                    size_t i = 0;
                    while (i + 2 < path.size() && at[i + 1] < u) ++i;
                    const float l = std::max(at[i + 1] - at[i], 1e-3f), f = std::clamp((u - at[i]) / l, 0.0f, 1.0f);
                    const float dx = (path[i + 1].x - path[i].x) / l, dy = (path[i + 1].y - path[i].y) / l;
                    return Pt{path[i].x + dx * f * l - dy * off, path[i].y + dy * f * l + dx * off};
                };
                std::vector<Pt> z;
                int k = 0;
                for (float u = 0; u < at.back(); u += 6, ++k) {
                    const float off = (k % 2 ? 2.5f : -2.5f), end = std::min(u + 6, at.back());
                    z.push_back(point(u, off));
                    z.push_back(point(end, off));
                }
                if (z.size() < 2) continue;
                std::vector<Pt> lip = z;
                for (Pt& p : lip) p.y -= 1.6f;
                Stroke(c, lip, 3.4f, Mix(col::kEarth, col::kBeach, 0.45f));
                Stroke(c, z, 2.2f, Scale(col::kPlough, 0.42f));
            }
            // Two concrete pillboxes: rounded, lit on top, a dark firing slit, a shadow.
            for (int i = 0; i < 2; ++i) {
                const float bx = ct.x + (i ? 11 : -12) + (Rand(x, y, seed + 330 + i) - 0.5f) * 6;
                const float by = ct.y + (i ? 7 : -6) + (Rand(x, y, seed + 332 + i) - 0.5f) * 4;
                FillEllipse(c, bx + 1.5f, by + 1.5f, 5.0f, 3.8f, Rgba(40, 44, 32, 0.55f));
                FillEllipse(c, bx, by, 4.8f, 3.6f, Scale(col::kStone, 0.82f));
                FillEllipse(c, bx - 0.8f, by - 0.9f, 3.4f, 2.4f, Scale(col::kStone, 1.08f));
                Line(c, bx - 2.6f, by - 2.2f, bx + 2.4f, by - 2.2f, 1.1f, Scale(col::kDarkSlate, 0.45f));
            }
            // Wire in front of the trench: a row of stakes with the coils between them.
            const float wy = ct.y - 15;
            for (int i = 0; i < 9; ++i) {
                const float wx = ct.x - 20 + i * 5.0f, jy = wy + (Rand(x, y, seed + 340 + i) - 0.5f) * 2;
                Line(c, wx - 1.3f, jy - 1.3f, wx + 1.3f, jy + 1.3f, 0.8f, Scale(col::kDarkSlate, 0.6f));
                Line(c, wx - 1.3f, jy + 1.3f, wx + 1.3f, jy - 1.3f, 0.8f, Scale(col::kDarkSlate, 0.6f));
                if (i < 8) Line(c, wx + 1.3f, jy, wx + 3.7f, jy + 0.5f, 0.6f, Scale(col::kDarkSlate, 0.75f));
            }
        }
}

void Painter::Trees() {
    struct Tree {
        float x, y, r;
        Colour k;
    };
    std::vector<Tree> trees;
    const float cell = 6.0f;
    for (int gy = 0; gy * cell < H + cell; ++gy)
        for (int gx = 0; gx * cell < W + cell; ++gx) {
            const float x = (gx + Rand(gx, gy, seed + 800)) * cell, y = (gy + Rand(gx, gy, seed + 801)) * cell;
            const int ix = std::clamp(int(x), 0, W - 1), iy = std::clamp(int(y), 0, H - 1);
            const int t = terrain[I(ix, iy)];
            const float pick = Rand(gx, gy, seed + 802);
            float chance = 0;
            if (t == TERRAIN_FOREST) chance = 0.93f;
            else if (hedgerow[I(ix, iy)] == 2)
                chance = 0.6f;  // hedgerow trees of the bocage
            else if (hedgerow[I(ix, iy)] == 1)
                chance = 0.1f;
            else if (t == TERRAIN_HILL || t == TERRAIN_ROUGH) chance = 0.06f;
            else if (t == TERRAIN_SWAMP) chance = 0.05f;
            if (pick >= chance || water[I(ix, iy)] || coast[I(ix, iy)] < 4) continue;
            const float r = t == TERRAIN_FOREST ? 3.4f + 1.2f * Rand(gx, gy, seed + 803) : 2.6f;
            const float tone = Rand(gx, gy, seed + 804);
            const Colour k = tone < 0.45f ? col::kWood : tone < 0.8f ? col::kPine : col::kHedge;
            trees.push_back({x, y, r, k});
        }
    std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.y < b.y; });
    for (const Tree& t : trees) FillEllipse(c, t.x + 1.8f, t.y + 1.6f, t.r, t.r * 0.8f, Rgba(30, 50, 26, 0.55f));
    for (const Tree& t : trees) {
        FillEllipse(c, t.x, t.y, t.r, t.r * 0.92f, Scale(t.k, 0.7f));
        FillEllipse(c, t.x - t.r * 0.22f, t.y - t.r * 0.25f, t.r * 0.7f, t.r * 0.62f, t.k);
        FillEllipse(c, t.x - t.r * 0.38f, t.y - t.r * 0.42f, t.r * 0.3f, t.r * 0.26f, Mix(t.k, col::kLightGrass, 0.45f));
    }
}

void Painter::Reeds() {
    // Tufts of reed over the marsh: a few blades fanned from one root, lit at the tip.
    const float cell = 5.0f;
    for (int gy = 0; gy * cell < H; ++gy)
        for (int gx = 0; gx * cell < W; ++gx) {
            const float x = (gx + Rand(gx, gy, seed + 820)) * cell, y = (gy + Rand(gx, gy, seed + 821)) * cell;
            const int ix = std::clamp(int(x), 0, W - 1), iy = std::clamp(int(y), 0, H - 1);
            if (water[I(ix, iy)] || wet[I(ix, iy)] <= 0) continue;
            // Reed beds stray out of the marsh into the damp meadow around it.
            const int t = terrain[I(ix, iy)];
            const float chance = t == TERRAIN_SWAMP                                 ? 0.35f
                                 : t == TERRAIN_CLEAR && MarshLevel(ix, iy) > 0.38f ? 0.12f
                                                                                    : 0.0f;
            if (Rand(gx, gy, seed + 822) >= chance) continue;
            const Colour blade = Rand(gx, gy, seed + 823) < 0.5f ? col::kHeath : col::kHedge;
            for (int b = -1; b <= 1; ++b) {
                const float tx = x + b * 1.6f + (Rand(gx, gy, seed + 824 + b) - 0.5f),
                            ty = y - 4.0f - Rand(gx, gy, seed + 827 + b) * 2;
                Line(c, x, y, tx, ty, 0.9f, Scale(blade, 0.8f));
                c.Blend(int(tx), int(ty), Mix(blade, col::kWheat, 0.5f));
            }
        }
}

void Painter::Roads() {
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const MapHex& h = map.hexes[y][x];
                if (!h.roads) continue;
                const bool town = h.terrain == TERRAIN_CITY || h.terrain == TERRAIN_PORT;
                for (const std::vector<Pt>& p : HexPaths(x, y, RoadDirs(h), 0)) {
                    if (pass == 0) Stroke(c, p, 6.6f, Scale(col::kPlough, 0.8f));
                    else Stroke(c, p, 4.4f, town ? Mix(col::kRoad, col::kStone, 0.5f) : col::kRoad);
                }
            }
}

void Painter::Bridges() {
    auto wetAround = [&](float px, float py, float r) {
        for (float dy = -r; dy <= r; dy += 1.5f)
            for (float dx = -r; dx <= r; dx += 1.5f) {
                const int ax = int(px + dx), ay = int(py + dy);
                if (dx * dx + dy * dy <= r * r && ax >= 0 && ay >= 0 && ax < W && ay < H && water[I(ax, ay)])
                    return true;
            }
        return false;
    };
    for (Bridge& b : bridges) {
        const MapHex& h = map.hexes[b.hy][b.hx];
        b.paths = HexPaths(b.hx, b.hy, RoadDirs(h), 0);
        // The span: the stretch of road over the water and a little beyond each bank, where
        // the abutments stand, so that the bridge reads as a bridge and not as a ford.
        std::vector<Pt> road;
        for (const std::vector<Pt>& p : b.paths)
            for (size_t i = 0; i + 1 < p.size(); ++i) {
                const float l = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
                for (float t = 0; t < l; t += 0.5f)
                    road.push_back({p[i].x + (p[i + 1].x - p[i].x) * t / l, p[i].y + (p[i + 1].y - p[i].y) * t / l});
            }
        int first = -1, last = -1;
        for (int i = 0; i < int(road.size()); ++i)
            if (wetAround(road[i].x, road[i].y, 2.5f)) {
                if (first < 0) first = i;
                last = i;
            }
        if (first < 0) continue;
        first = std::max(0, first - 14), last = std::min(int(road.size()) - 1, last + 14);  // 7 pixels of abutment
        const std::vector<Pt> span(road.begin() + first, road.begin() + last + 1);
        const Pt a = span.front(), z = span.back();
        const float len = std::hypot(z.x - a.x, z.y - a.y);
        if (len <= 0) continue;
        const Pt t{(z.x - a.x) / len, (z.y - a.y) / len}, n{-t.y, t.x};
        const Colour masonry = Mix(col::kStone, col::kBeach, 0.35f), outline = Scale(col::kDarkSlate, 0.45f);
        // Its shadow on the water, cast down to the right.
        for (int y = b.top; y < b.top + kHexBoxHeight; ++y)
            for (int x = b.left; x < b.left + kHexBoxWidth; ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H || !water[I(x, y)]) continue;
                if (PathDistance(span, x + 0.5f - 2.5f, y + 0.5f - 3.5f) < 6.5f) c.At(x, y) = Scale(c.At(x, y), 0.55f);
            }
        // The piers in the stream below the deck.
        for (float f : {0.35f, 0.65f}) {
            const Pt q{a.x + (z.x - a.x) * f, a.y + (z.y - a.y) * f};
            if (!water[I(std::clamp(int(q.x), 0, W - 1), std::clamp(int(q.y), 0, H - 1))]) continue;
            FillEllipse(c, q.x + 2.0f, q.y + 5.5f, 2.2f, 1.6f, Mix(col::kShallows, col::kSand, 0.5f));
        }
        // The deck between two parapets, each with a dark outline, and wing walls flaring
        // out at both ends: the mapmaker's sign for a bridge. The road runs on over it.
        Stroke(c, span, 9.0f, Scale(masonry, 0.78f));
        Stroke(c, span, 5.0f, Mix(col::kRoad, masonry, 0.3f));
        for (float side : {-1.0f, 1.0f}) {
            std::vector<Pt> wall;
            for (size_t i = 0; i < span.size(); ++i) {
                const Pt& p0 = span[i > 0 ? i - 1 : 0];
                const Pt& p1 = span[i + 1 < span.size() ? i + 1 : i];
                const float l = std::hypot(p1.x - p0.x, p1.y - p0.y);
                if (l <= 0) continue;
                wall.push_back(
                    {span[i].x - (p1.y - p0.y) / l * side * 5.0f, span[i].y + (p1.x - p0.x) / l * side * 5.0f});
            }
            for (int end = 0; end < 2 && wall.size() > 1; ++end) {  // the wing walls
                const Pt e = end ? wall.back() : wall.front();
                const float out = end ? 1.0f : -1.0f;
                const Pt w{e.x + t.x * out * 4.0f + n.x * side * 3.5f, e.y + t.y * out * 4.0f + n.y * side * 3.5f};
                if (end)
                    wall.push_back(w);
                else
                    wall.insert(wall.begin(), w);
            }
            Stroke(c, wall, 3.0f, outline);
            Stroke(c, wall, 1.4f, Scale(masonry, 1.15f));
        }
    }
}

Canvas Painter::BrokenBridge(const Bridge& b) const {
    // The deck over open water is gone; stumps stay at the banks and rubble shows.
    Canvas out(kHexBoxWidth, kHexBoxHeight);
    for (int y = 0; y < kHexBoxHeight; ++y)
        for (int x = 0; x < kHexBoxWidth; ++x) {
            const int mx = b.left + x, my = b.top + y;
            if (mx < 0 || my < 0 || mx >= W || my >= H) continue;
            out.At(x, y) = c.At(mx, my);
            if (!water[I(mx, my)]) continue;
            bool deep = true;
            for (int dy = -3; dy <= 3 && deep; ++dy)
                for (int dx = -3; dx <= 3 && deep; ++dx) {
                    const int ax = mx + dx, ay = my + dy;
                    if (ax >= 0 && ay >= 0 && ax < W && ay < H && !water[I(ax, ay)]) deep = false;
                }
            if (!deep) continue;
            float d = 1e9f;
            for (const std::vector<Pt>& p : b.paths) d = std::min(d, PathDistance(p, mx + 0.5f, my + 0.5f));
            if (d > 7.5f) continue;  // the deck with its parapets
            Colour k = b.under.At(x, y);
            if (d < 5.0f && Rand(mx, my, seed + 900) < 0.22f)
                k = Scale(col::kStone, 0.55f + 0.3f * Rand(mx, my, seed + 901));
            else if (d < 7.5f && Rand(mx, my, seed + 902) < 0.25f)
                k = Mix(k, col::kSand, 0.5f);  // churned water
            out.At(x, y) = k;
        }
    return out;
}

void Painter::Finish() {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Colour& p = c.At(x, y);
            p.a = 1;
        }
}

void Painter::Paint() {
    int land = 0, sand = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int t = map.hexes[y][x].terrain;
            land += t != TERRAIN_OCEAN;
            sand += t == TERRAIN_SAND;
        }
    desert = sand * 4 > land;
    Classify();
    MarshEdges();
    Shoreline();
    Distances();
    HedgeCountry();
    hillShare = SoftShare(TERRAIN_HILL, 19.0f);
    if (!desert && sand > 0) sandShare = SoftShare(TERRAIN_SAND, 18.0f);
    roughShare = SoftShare(TERRAIN_ROUGH, 17.0f);
    if (desert) clearShare = SoftShare(TERRAIN_CLEAR, 19.0f);
    nearSand = Reach(sandShare);
    nearHill = Reach(hillShare);
    nearRough = Reach(roughShare);
    Heights();
    Ground();
    Rivers();
    Escarpments();
    Mountains();
    // The bridges: order by column, then row; the picture before each deck is kept for its
    // broken look.
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y) {
            const MapHex& h = map.hexes[y][x];
            if (h.terrain != TERRAIN_RIVER_FORD || !h.roads) continue;
            Bridge b;
            b.hx = x, b.hy = y;
            const Pt ct = Centre(x, y);
            b.left = int(ct.x) - kHexBoxLeft, b.top = int(ct.y) - kHexBoxTop;
            b.under = Canvas(kHexBoxWidth, kHexBoxHeight);
            bridges.push_back(std::move(b));
        }
    // The water under each deck, before the road runs over it.
    for (Bridge& b : bridges) {
        for (int y = 0; y < kHexBoxHeight; ++y)
            for (int x = 0; x < kHexBoxWidth; ++x) {
                const int mx = b.left + x, my = b.top + y;
                if (mx >= 0 && my >= 0 && mx < W && my < H) b.under.At(x, y) = c.At(mx, my);
            }
    }
    Roads();
    Towns();
    Airfields();
    Fortifications();
    Trees();
    Reeds();
    Bridges();
    Finish();
}

// The picture's size: the largest, at most 1920 x 1920, whose bottom right pixel lies in the
// map's last hex, since the game takes the map's size from it. A map too large for that
// gets the whole 1920 x 1920 and loses its last columns or rows in the game (false).
bool PictureSize(const GameMap& m, int& w, int& h) {
    for (w = std::min(kMaxPixels, kHexColumnStep * (m.width - 1)); w > 1; --w) {
        u16 hx = 0, hy = 0;
        if (MapPixelToHex(i16(w), 0, &hx, &hy) && hx + 1 <= m.width) break;
    }
    for (h = kMaxPixels; h > 1; --h) {
        u16 hx = 0, hy = 0;
        if (MapPixelToHex(i16(w), i16(h), &hx, &hy) && hy + 1 <= m.height) break;
    }
    u16 hx = 0, hy = 0;
    return MapPixelToHex(i16(w), i16(h), &hx, &hy) && hx + 1 == m.width && hy + 1 == m.height;
}

std::string TileName(int number, int c, int r) {
    char name[32];
    std::snprintf(name, sizeof name, number < 10 ? "map0%i%i%i.shp" : "map%i%i%i.shp", number, c, r);
    return name;
}

struct MadeMap {
    std::string name;
    int number;
    Picture picture;
    std::vector<Pt> bridgeCentres;
};
std::vector<MadeMap> gMade;

}  // namespace

std::vector<std::string> MapTileNames(int number, int width, int height) {
    std::vector<std::string> names;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (c * kTileW < width && r * kTileH < height) names.push_back(TileName(number, c, r));
    return names;
}

std::vector<BridgeSpot> MapBridgeSpots(const GameMap& m) {
    std::vector<BridgeSpot> spots;
    for (int x = 0; x < m.width; ++x)
        for (int y = 0; y < m.height; ++y) {
            const MapHex& h = m.hexes[y][x];
            if (h.terrain != TERRAIN_RIVER_FORD || !h.roads) continue;
            const Pt ct = Centre(x, y);
            BridgeSpot s;
            s.hexX = x, s.hexY = y;
            s.pixelX = int(ct.x) - kHexBoxLeft, s.pixelY = int(ct.y) - kHexBoxTop;
            s.drawX = int(ct.x) - 32, s.drawY = int(ct.y) - 40;
            s.number = int(spots.size() % 5) + 1;
            spots.push_back(s);
        }
    return spots;
}

bool BuildMapPictures(DataSet& set) {
    gMade.clear();
    std::string folder;
    if (!set.gameDir.empty()) {
        folder = set.gameDir + "/map/";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return DataError(folder, 0, "cannot be made: " + ec.message());
    }
    for (const auto& [name, wm] : gWorld.maps) {
        const GameMap& m = *wm.map;
        int w = 0, h = 0;
        if (!PictureSize(m, w, h)) {
            u16 hx = 0, hy = 0;
            MapPixelToHex(i16(w), i16(h), &hx, &hy);
            std::fprintf(stderr, "mkdata: %s: warning: the map picture (at most 1920 x 1920) holds %d x %d of its %d x %d hexes\n",
                         wm.source.c_str(), hx + 1, hy + 1, m.width, m.height);
        }
        Painter painter(m, w, h);
        painter.Paint();
        MadeMap made;
        made.name = name, made.number = m.mapNumber;
        made.picture = Quantise(painter.c, 0, 0, true, true);
        // The tiles, written into the map folder.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                const int x0 = c * kTileW, y0 = r * kTileH;
                if (x0 >= w || y0 >= h) continue;
                const int tw = std::min(kTileW, w - x0), th = std::min(kTileH, h - y0);
                std::vector<uint8_t> px(size_t(tw) * th);
                for (int y = 0; y < th; ++y)
                    std::memcpy(&px[size_t(y) * tw], &made.picture.px[size_t(y0 + y) * w + x0], size_t(tw));
                ShapeFrameSource s;
                s.pixels = px.data(), s.width = tw, s.height = th, s.hotX = 0, s.hotY = 0, s.transparent = 255;
                std::vector<uint8_t> file;
                std::string error;
                if (!EncodeShapeFile({s}, file, &error)) return DataError(TileName(m.mapNumber, c, r), 0, error);
                if (!folder.empty() && !WriteBytes(folder + TileName(m.mapNumber, c, r), std::string(file.begin(), file.end())))
                    return false;
            }
        // The broken bridges, one frame per bridge in the order of its row of the table.
        const std::vector<BridgeSpot> spots = MapBridgeSpots(m);
        if (spots.size() > size_t(kMaxBridges)) return DataError(wm.source, 0, "more than 44 bridges");
        if (!spots.empty()) {
            std::vector<Picture> frames;
            for (const Painter::Bridge& b : painter.bridges) {
                const Canvas broken = painter.BrokenBridge(b);
                Picture p = Quantise(broken, 0, 0, true, true);
                // Only what changes: the rest of the box shows the map as it is.
                for (int y = 0; y < kHexBoxHeight; ++y)
                    for (int x = 0; x < kHexBoxWidth; ++x) {
                        const int mx = b.left + x, my = b.top + y;
                        uint8_t& v = p.px[size_t(y) * kHexBoxWidth + x];
                        if (mx < 0 || my < 0 || mx >= w || my >= h || made.picture.px[size_t(my) * w + mx] == v ||
                            !(std::fabs(broken.At(x, y).r - painter.c.At(mx, my).r) + std::fabs(broken.At(x, y).g - painter.c.At(mx, my).g) +
                                  std::fabs(broken.At(x, y).b - painter.c.At(mx, my).b) > 0.5f))
                            v = kColClear;
                    }
                frames.push_back(std::move(p));
                made.bridgeCentres.push_back({float(b.left + kHexBoxLeft), float(b.top + kHexBoxTop)});
            }
            char bname[16];
            BridgeShapeFileName(m.mapNumber, bname, sizeof bname);
            if (!AddSheet(set, bname, frames)) return false;
        }
        gMade.push_back(std::move(made));
    }
    return true;
}

bool WriteMapContactSheets(const std::string& dir) {
    for (const MadeMap& m : gMade) {
        // The whole map as the game shows it, with its hex grid (colour 64) drawn on.
        Picture p = m.picture;
        const int w = p.width, h = p.height;
        for (int hx = 0; hx <= 45; ++hx)
            for (int hy = -1; hy <= 40; ++hy) {
                const Pt ct = Centre(hx, hy);
                const int l = int(ct.x) - kHexBoxLeft - 1, t = int(ct.y) - kHexBoxTop;
                auto put = [&](int x, int y) {
                    if (x >= 0 && y >= 0 && x < w && y < h) p.px[size_t(y) * w + x] = kColGrid;
                };
                for (int x = l + 15; x <= l + 44; ++x) put(x, t);
                for (int i = 0; i <= 24; ++i) put(l + 44 + i * 15 / 24, t + i), put(l + 59 - i * 15 / 24, t + 25 + i);
            }
        if (!WritePalettePng(dir + "/map_" + m.name + ".png", w, h, p.px)) return false;
    }
    return true;
}
