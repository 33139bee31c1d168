// A small full-colour raster toolkit for drawing the data set's pictures in code: shapes,
// gradients, noise, outlines, bevels and text in the game's own font. Pictures are drawn in
// floating-point colour with coverage and turned into palette pictures at the end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

constexpr Colour Rgba(int r, int g, int b, float a = 1.0f) {
    return Colour{float(r), float(g), float(b), a};
}
Colour Mix(const Colour& x, const Colour& y, float t);
Colour Scale(const Colour& c, float k);  // brightness times k, alpha kept

struct Canvas {
    int width = 0, height = 0;
    std::vector<Colour> px;  // alpha 0 = transparent

    Canvas() = default;
    Canvas(int w, int h, Colour fill = Colour{0, 0, 0, 0});
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Colour& At(int x, int y) { return px[size_t(y) * width + x]; }
    const Colour& At(int x, int y) const { return px[size_t(y) * width + x]; }
    // Paints c over the pixel with coverage `cover` (0 .. 1).
    void Blend(int x, int y, const Colour& c, float cover = 1.0f);
    void Set(int x, int y, const Colour& c) {
        if (Inside(x, y)) At(x, y) = c;
    }
};

// A palette picture: indexes, 255 transparent, with the hot spot of its frame.
struct Picture {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint8_t> px;
};

// Shapes (coordinates in pixels, rectangles inclusive of x1, y1 and exclusive of x2, y2).
void FillRect(Canvas& c, int x1, int y1, int x2, int y2, const Colour& col);
void VGradient(Canvas& c, int x1, int y1, int x2, int y2, const Colour& top, const Colour& bottom);
void HGradient(Canvas& c, int x1, int y1, int x2, int y2, const Colour& left, const Colour& right);
void FrameRect(Canvas& c, int x1, int y1, int x2, int y2, const Colour& col, int thickness = 1);
void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, const Colour& col);
void RingEllipse(Canvas& c, float cx, float cy, float rx, float ry, float width, const Colour& col);
void FillPolygon(Canvas& c, const std::vector<float>& xy, const Colour& col);  // x0 y0 x1 y1 ..
void Line(Canvas& c, float x1, float y1, float x2, float y2, float width, const Colour& col);
void FillRoundRect(Canvas& c, int x1, int y1, int x2, int y2, float radius, const Colour& col);

// Textures: brightness noise of the given strength (0 .. 1) over a rectangle; deterministic
// in the seed.
void Noise(Canvas& c, int x1, int y1, int x2, int y2, float strength, uint32_t seed, float scale = 1.0f);
float ValueNoise(float x, float y, uint32_t seed);  // smooth noise 0 .. 1

// A raised (or sunken) bevelled panel: face colour, light and dark edges of `depth` pixels.
void Bevel(Canvas& c, int x1, int y1, int x2, int y2, const Colour& face, int depth, bool sunken);
// Brushed-metal panel: face with streaks and a soft vertical light.
void MetalPanel(Canvas& c, int x1, int y1, int x2, int y2, const Colour& face, uint32_t seed);
// Riveted corners.
void Rivets(Canvas& c, int x1, int y1, int x2, int y2, const Colour& face, int inset);

// A one-pixel outline of colour col round every opaque area (drawn on transparent pixels
// next to opaque ones); diagonal too when eight is true.
void Outline(Canvas& c, const Colour& col, bool eight = false);
// A soft shadow of the opaque area, offset by dx, dy, under it.
void DropShadow(Canvas& c, int dx, int dy, float alpha);

// Text in the game's font: width in pixels, and drawing at (x, y) (top of the 8-pixel cell).
int TextWidth(const std::string& text);
void DrawText(Canvas& c, int x, int y, const std::string& text, const Colour& col);
void DrawTextShadow(Canvas& c, int x, int y, const std::string& text, const Colour& col,
                    const Colour& shadow);
// Centred in the rectangle x1..x2, y1..y2 (exclusive ends).
void DrawTextCentred(Canvas& c, int x1, int y1, int x2, int y2, const std::string& text,
                     const Colour& col, const Colour* shadow = nullptr);
// Large letters: the font scaled by an integer factor, optionally in bold.
void DrawTextBig(Canvas& c, int x, int y, const std::string& text, const Colour& col, int scale);
int TextWidthBig(const std::string& text, int scale);

// Copies a canvas onto another at (x, y) with coverage.
void Paste(Canvas& dst, const Canvas& src, int x, int y);

// To palette indexes: pixels with alpha below half become 255. mapColours restricts the
// picture to the colours that shade correctly on the map; dither spreads gradients.
Picture Quantise(const Canvas& c, int hotX = 0, int hotY = 0, bool mapColours = false,
                 bool dither = true);
