// "game.pal". The map shading moves every index one step along its cycle of the fixed
// permutation, so each cycle is cut into ramps, brightest first, each step kShadeFactor
// darker: a map colour is any ramp member but the last, which only ever appears shaded.
// Indexes that the interface gives a meaning of its own are set afterwards and kept off the
// map.
#include "Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "Mkdata.h"

namespace {

const char kShadeHex[] =
    "00030405060708090a0b0c0d0e0f010212131415161718191a1b1c1d1e1f10112f2e20212223242526272829"
    "2a2b2c2d32333435363738393a3b3c3d3e3f403042434445463141696a4748494a4b4c4d4e4f505152535455"
    "565758595a5b5c5d5e5f6061626364656667686d6e6f707172737475767778797a7b7c7d7e7f808182838485"
    "868788898a8b8c6b6cc0c18d8e8f909192939495969798999a9b9c9da2a3a4a5a6a7a8a9aaabacadaeafb0a0"
    "a19f9eb1b2b3b4b5b6b7b8b9babbbcbdc2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4bebfe9ead5d6d7d8d9"
    "dadbdcdddedfe0e1e2e3e4e5e6ebecedeeeff0f1f2f3f4f5f6f7f8f9fafbe7e8fcfdfeff";

// A ramp: `length` members along the cycle, the first of colour top, each next one
// `factor` darker. `map` ramps may be used by map pictures.
struct Ramp {
    int length;
    Rgb top;
    float factor;
    bool map;
};

// A cycle of the permutation, named by its first member, and its ramps in cycle order.
struct CycleRamps {
    uint8_t first;
    std::vector<Ramp> ramps;
};

constexpr float F = kShadeFactor;

const std::vector<CycleRamps>& Layout() {
    static const std::vector<CycleRamps> layout = {
        // 1 3 5 .. 15 2 4 .. 14: the interface's own colours, set one by one below.
        {1, {{15, {128, 128, 128}, 1.0f, false}}},
        {16, {{4, {168, 196, 96}, F, true},       // meadow
              {4, {216, 196, 116}, F, true}}},    // wheat
        {17, {{1, {150, 28, 24}, 1.0f, false},    // dark red
              {7, {240, 226, 186}, 0.82f, false}}},  // parchment (19: plate text)
        {32, {{6, {104, 150, 68}, F, true},       // woodland
              {5, {78, 122, 84}, F, true},        // pine
              {5, {162, 154, 96}, F, true}}},     // scrub
        {48, {{5, {134, 180, 82}, F, true},       // grass
              {3, {190, 216, 124}, F, true},      // light grass
              {4, {50, 54, 42}, F, true},         // 64: grid
              {3, {238, 242, 248}, F, true},      // snow
              {4, {172, 132, 88}, F, true},       // earth
              {4, {146, 114, 76}, F, true}}},     // ploughland
        {71, {{6, {72, 124, 182}, F, true},       // sea
              {5, {114, 168, 210}, F, true},      // shallows and rivers
              {7, {112, 142, 112}, F, true}}},    // marsh
        {72, {{2, {196, 64, 52}, F, true},        // brick
              {6, {252, 244, 210}, F, true},      // 104: sand, floating label text
              {5, {180, 150, 104}, F, true},      // hills
              {5, {152, 148, 142}, F, true}}},    // rock
        {107, {{1, {255, 236, 150}, 1.0f, false},  // pale gold
               {6, {255, 214, 92}, F, true},       // 109: gold
               {5, {176, 172, 164}, F, true},      // stone
               {5, {132, 140, 152}, F, true}}},    // slate
        {108, {{7, {172, 208, 238}, F, true},      // ice and sky
               {6, {228, 88, 58}, F, true},        // 122: roof red, warnings
               {4, {92, 98, 106}, F, true}}},      // dark slate
        {141, {{6, {192, 178, 122}, F, true},      // khaki
               {5, {204, 174, 124}, F, true},      // road
               {5, {124, 134, 72}, F, true},       // heath
               {5, {164, 144, 124}, F, true},      // mountain
               {8, {204, 204, 200}, 0.78f, true}}},  // grey
        {142, {{5, {224, 184, 124}, F, true},      // desert
               {6, {72, 108, 58}, F, true},        // deep forest
               {5, {236, 220, 172}, F, true},      // beach
               {5, {174, 100, 66}, F, true},       // thatch
               {5, {46, 88, 142}, F, true}}},      // deep water
        {160, {{5, {98, 132, 62}, F, true},        // hedgerow
               {4, {202, 206, 112}, F, true},      // young crops
               {4, {218, 214, 202}, F, true},      // whitewash
               {4, {184, 94, 44}, F, true}}},      // rust
        // 213 233 .. 251 232 .. 214 234 .. 250 231 .. 215: interface ramps.
        {213, {{1, {255, 255, 255}, 1.0f, false},
               {10, {212, 216, 218}, 0.84f, false},  // steel
               {10, {156, 204, 255}, 0.84f, false},  // 232: light blue, then blue steel
               {9, {252, 208, 112}, 0.84f, false},   // brass
               {9, {255, 253, 246}, 0.92f, false}}}, // 227: cream text
    };
    return layout;
}

struct Built {
    std::array<Rgb, 256> colours{};
    std::array<uint8_t, 256> shade{};
    std::array<bool, 256> map{};
};

uint8_t Clamp8(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

const Built& Palette() {
    static const Built built = [] {
        Built b;
        for (int i = 0; i < 256; ++i) {
            unsigned v = 0;
            std::sscanf(kShadeHex + 2 * i, "%2x", &v);
            b.shade[i] = uint8_t(v);
        }
        for (const CycleRamps& cycle : Layout()) {
            uint8_t at = cycle.first;
            for (const Ramp& ramp : cycle.ramps) {
                float k = 1.0f;
                for (int m = 0; m < ramp.length; ++m) {
                    // Darker steps drift a little towards blue, as shadows on paint do.
                    const float cool = 1.0f - 0.04f * float(m) * (1.0f - k);
                    b.colours[at] = {Clamp8(ramp.top.r * k * cool), Clamp8(ramp.top.g * k),
                                     Clamp8(ramp.top.b * k * (2.0f - cool))};
                    b.map[at] = ramp.map && m + 1 < ramp.length;
                    k *= ramp.factor;
                    at = b.shade[at];
                }
            }
        }
        // The interface's fixed colours (215, purple, for the one flag that needs it).
        struct Fixed {
            uint8_t index;
            Rgb colour;
        };
        const Fixed fixed[] = {
            {0, {0, 0, 0}},          {1, {255, 222, 96}},    {3, {255, 255, 255}},
            {5, {214, 212, 204}},    {7, {168, 166, 158}},   {9, {124, 122, 116}},
            {11, {138, 136, 126}},   {13, {255, 238, 72}},   {15, {14, 14, 12}},
            {2, {226, 44, 36}},      {4, {44, 96, 210}},     {6, {240, 232, 206}},
            {8, {62, 168, 62}},      {10, {98, 98, 92}},     {12, {66, 66, 62}},
            {14, {40, 40, 36}},      {227, {242, 236, 216}}, {229, {250, 246, 232}},
            {215, {118, 46, 120}},   {252, {255, 255, 255}},  {253, {236, 36, 28}},   {254, {24, 24, 24}},
            {255, {0, 0, 0}},
        };
        for (const Fixed& f : fixed) {
            b.colours[f.index] = f.colour;
            b.map[f.index] = false;
        }
        return b;
    }();
    return built;
}

// Perceptual-ish distance: green counts most, as the eye does.
struct Nearest {
    std::vector<uint8_t> cube;  // 32 x 32 x 32 look-up
    explicit Nearest(bool mapOnly) : cube(32 * 32 * 32) {
        const Built& b = Palette();
        for (int r = 0; r < 32; ++r)
            for (int g = 0; g < 32; ++g)
                for (int bl = 0; bl < 32; ++bl) {
                    const float cr = r * 8.2258f, cg = g * 8.2258f, cb = bl * 8.2258f;
                    cube[(r * 32 + g) * 32 + bl] = Search(b, cr, cg, cb, mapOnly);
                }
    }
    static uint8_t Search(const Built& b, float r, float g, float bl, bool mapOnly) {
        float best = 1e30f;
        uint8_t which = 0;
        for (int i = 0; i < 255; ++i) {
            if (mapOnly && !b.map[i]) continue;
            const Rgb& c = b.colours[i];
            const float dr = c.r - r, dg = c.g - g, db = c.b - bl;
            const float rm = (c.r + r) * 0.5f;
            const float d = (2.0f + rm / 256.0f) * dr * dr + 4.0f * dg * dg +
                            (2.0f + (255.0f - rm) / 256.0f) * db * db;
            if (d < best) best = d, which = uint8_t(i);
        }
        return which;
    }
    uint8_t operator()(float r, float g, float b) const {
        auto q = [](float v) { return std::clamp(int(std::lround(v / 8.2258f)), 0, 31); };
        return cube[(q(r) * 32 + q(g)) * 32 + q(b)];
    }
};

}  // namespace

const Rgb* GamePaletteColours() { return Palette().colours.data(); }
const uint8_t* ShadeRemapTable() { return Palette().shade.data(); }
bool IsMapColour(uint8_t index) { return Palette().map[index]; }

uint8_t NearestColour(float r, float g, float b) {
    static const Nearest any(false);
    return any(r, g, b);
}

uint8_t NearestMapColour(float r, float g, float b) {
    static const Nearest mapOnly(true);
    return mapOnly(r, g, b);
}

bool BuildPalette(DataSet& set) {
    // Entry i: blue, green, red, flags.
    std::vector<uint8_t> file(1024);
    const Rgb* c = GamePaletteColours();
    for (int i = 0; i < 256; ++i) {
        file[4 * i + 0] = c[i].b;
        file[4 * i + 1] = c[i].g;
        file[4 * i + 2] = c[i].r;
        file[4 * i + 3] = 0;
    }
    return AddArchiveEntry(set, "game.pal", std::move(file));
}
