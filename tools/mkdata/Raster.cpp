// The raster toolkit. Shapes are drawn with 4 x 4 supersampled coverage so that edges come
// out smooth before the palette step.
#include "Raster.h"

#include <algorithm>
#include <cmath>

#include "Fonts.h"
#include "Palette.h"

// Draws into a Canvas of floating-point colours with straight alpha, then turns the result into
// palette indexes. Filled shapes hand an inside-test to Cover, which counts samples and passes the
// coverage to Canvas::Blend, where clipping and compositing happen; panels and gradients reach
// Blend too, while text and outlines overwrite pixels outright. Colours may leave 0 .. 255 on the
// way, since the palette look-up clamps them. Quantise comes last, because an alpha of one half
// decides there what stays visible, the same threshold Outline and DropShadow use for "opaque".
Colour Mix(const Colour& x, const Colour& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

// There is no clamp, so k above 1 can push a channel past 255.
Colour Scale(const Colour& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Pixels lie row by row; widening w to size_t first keeps the product from overflowing int.
Canvas::Canvas(int w, int h, Colour fill) : width(w), height(h), px(size_t(w) * h, fill) {}

// Source-over compositing with straight alpha: each colour is weighted by its alpha and the sum
// divided by the resulting alpha. White at cover 0.5 over black gives 127.5 at alpha 1; over a
// transparent pixel it stays pure white at alpha 0.5, so edges pick up no dark fringe.
void Canvas::Blend(int x, int y, const Colour& c, float cover) {
    // This bounds test is what lets shapes, text and pasted canvases hang over the edge.
    if (!Inside(x, y) || cover <= 0) return;
    Colour& d = At(x, y);
    const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
    const float outA = a + d.a * (1 - a);
    // Both alphas are zero here, and the divisions below would be by zero.
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

// Goes through Blend, so a translucent colour tints what is there. An empty or reversed rectangle
// draws nothing.
void FillRect(Canvas& c, int x1, int y1, int x2, int y2, const Colour& col) {
    for (int y = std::max(0, y1); y < std::min(c.height, y2); ++y)
        for (int x = std::max(0, x1); x < std::min(c.width, x2); ++x) c.Blend(x, y, col);
}

void VGradient(Canvas& c, int x1, int y1, int x2, int y2, const Colour& top, const Colour& bottom) {
    for (int y = y1; y < y2; ++y) {
        // Dividing by the height less one makes the last row exactly `bottom`: five rows get t =
        // 0, 0.25, 0.5, 0.75, 1. A single row takes `top` instead of dividing by zero.
        const float t = y2 - y1 > 1 ? float(y - y1) / float(y2 - y1 - 1) : 0.0f;
        FillRect(c, x1, y, x2, y + 1, Mix(top, bottom, t));
    }
}

void HGradient(Canvas& c, int x1, int y1, int x2, int y2, const Colour& left, const Colour& right) {
    for (int x = x1; x < x2; ++x) {
        const float t = x2 - x1 > 1 ? float(x - x1) / float(x2 - x1 - 1) : 0.0f;
        FillRect(c, x, y1, x + 1, y2, Mix(left, right, t));
    }
}

// The side strips leave out the rows of the top and bottom strips, so a translucent colour is not
// blended twice at the corners.
void FrameRect(Canvas& c, int x1, int y1, int x2, int y2, const Colour& col, int t) {
    FillRect(c, x1, y1, x2, y1 + t, col);
    FillRect(c, x1, y2 - t, x2, y2, col);
    FillRect(c, x1, y1 + t, x1 + t, y2 - t, col);
    FillRect(c, x2 - t, y1 + t, x2, y2 - t, col);
}

namespace {

// Coverage of a pixel by an inside-test, 4 x 4 samples.
template <typename Inside>
void Cover(Canvas& c, int x1, int y1, int x2, int y2, const Colour& col, Inside inside) {
    x1 = std::max(0, x1), y1 = std::max(0, y1);
    x2 = std::min(c.width, x2), y2 = std::min(c.height, y2);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            int n = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel each way. An edge down the
            // middle of a pixel takes 8 of the 16, hence cover 0.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) ++n;
            if (n) c.Blend(x, y, col, n / 16.0f);
        }
}

// Depends on nothing but its arguments, so the same seed gives the same texture on each run. The
// arithmetic is unsigned because it relies on wrapping.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

}  // namespace

void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, const Colour& col) {
    Cover(c, int(std::floor(cx - rx)), int(std::floor(cy - ry)), int(std::ceil(cx + rx)) + 1,
          int(std::ceil(cy + ry)) + 1, col, [&](float x, float y) {
              const float dx = (x - cx) / rx, dy = (y - cy) / ry;
              return dx * dx + dy * dy <= 1.0f;
          });
}

// d is 1 on the ellipse itself, and scaling by the smaller radius turns the difference into
// pixels. The width is therefore exact for circles, but an ellipse is thicker at its long ends:
// radii 20 and 10 with w = 1 give a ring 2 pixels wide at left and right, 1 at top and bottom.
void RingEllipse(Canvas& c, float cx, float cy, float rx, float ry, float w, const Colour& col) {
    Cover(c, int(std::floor(cx - rx - 1)), int(std::floor(cy - ry - 1)), int(std::ceil(cx + rx)) + 2,
          int(std::ceil(cy + ry)) + 2, col, [&](float x, float y) {
              const float dx = (x - cx) / rx, dy = (y - cy) / ry;
              const float d = std::sqrt(dx * dx + dy * dy);
              const float r = std::min(rx, ry);
              return std::fabs(d - 1.0f) * r <= w * 0.5f;
          });
}

// The last point joins back to the first. Where outlines overlap the even-odd rule applies, so a
// doubly enclosed area is left as a hole.
void FillPolygon(Canvas& c, const std::vector<float>& xy, const Colour& col) {
    const size_t n = xy.size() / 2;
    if (n < 3) return;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        minX = std::min(minX, xy[2 * i]), maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]), maxY = std::max(maxY, xy[2 * i + 1]);
    }
    Cover(c, int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)) + 1,
          int(std::ceil(maxY)) + 1, col, [&](float x, float y) {
              bool in = false;
              for (size_t i = 0, j = n - 1; i < n; j = i++) {
                  const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                  // Counts the edges crossed to the right of the sample. Comparing with > at both
                  // ends counts a shared corner once and skips level edges, so yj - yi is never
                  // zero in the division.
                  if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
              }
              return in;
          });
}

// Tests the distance to the nearest point of the segment, which gives round ends reaching w / 2
// beyond both end points. A line of no length becomes a dot of diameter w.
void Line(Canvas& c, float x1, float y1, float x2, float y2, float w, const Colour& col) {
    const float h = w * 0.5f;
    Cover(c, int(std::floor(std::min(x1, x2) - h)), int(std::floor(std::min(y1, y2) - h)),
          int(std::ceil(std::max(x1, x2) + h)) + 1, int(std::ceil(std::max(y1, y2) + h)) + 1, col,
          [&](float x, float y) {
              const float dx = x2 - x1, dy = y2 - y1;
              const float len2 = dx * dx + dy * dy;
              float t = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0.0f;
              t = std::clamp(t, 0.0f, 1.0f);
              const float ex = x1 + t * dx - x, ey = y1 + t * dy - y;
              return ex * ex + ey * ey <= h * h;
          });
}

void FillRoundRect(Canvas& c, int x1, int y1, int x2, int y2, float r, const Colour& col) {
    Cover(c, x1, y1, x2, y2, col, [&](float x, float y) {
        // The nearest point of the rectangle shrunk by r: samples in the core have distance 0, and
        // only near the corners do both axes count. r must not exceed half the shorter side, or
        // the clamp limits cross over.
        const float cx = std::clamp(x, x1 + r, x2 - r), cy = std::clamp(y, y1 + r, y2 - r);
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r * r;
    });
}

float ValueNoise(float x, float y, uint32_t seed) {
    // floor, not a plain cast, keeps the fractions in 0 .. 1 for negative coordinates as well.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = x - xi, fy = y - yi;
    auto v = [&](int a, int b) { return (Hash(uint32_t(a), uint32_t(b), seed) & 0xFFFF) / 65535.0f; };
    // Smoothstep flattens the blend at the lattice points so cell borders do not show: a fraction
    // of 0.25 becomes 0.15625.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx;
    const float bottom = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx;
    return top + (bottom - top) * sy;
}

// The pattern hangs on canvas coordinates, not on x1 and y1, so neighbouring rectangles with the
// same seed and scale join without a seam. Alpha is left alone.
void Noise(Canvas& c, int x1, int y1, int x2, int y2, float strength, uint32_t seed, float scale) {
    for (int y = std::max(0, y1); y < std::min(c.height, y2); ++y)
        for (int x = std::max(0, x1); x < std::min(c.width, x2); ++x) {
            Colour& p = c.At(x, y);
            float n;
            if (scale <= 1.0f)
                n = (Hash(uint32_t(x), uint32_t(y), seed) & 0xFFFF) / 65535.0f;
            else
                n = 0.6f * ValueNoise(x / scale, y / scale, seed) +
                    0.4f * ValueNoise(x / (scale * 0.4f), y / (scale * 0.4f), seed + 7);
            // Centred on 1, so strength 0.2 multiplies brightness by 0.8 .. 1.2.
            const float k = 1.0f + (n - 0.5f) * 2.0f * strength;
            p.r *= k, p.g *= k, p.b *= k;
        }
}

void Bevel(Canvas& c, int x1, int y1, int x2, int y2, const Colour& face, int depth, bool sunken) {
    const Colour light = Mix(face, Rgba(255, 255, 240), 0.45f);
    const Colour dark = Scale(face, 0.45f);
    const Colour& tl = sunken ? dark : light;
    const Colour& br = sunken ? light : dark;
    FillRect(c, x1, y1, x2, y2, face);
    for (int i = 0; i < depth; ++i) {
        // Each ring inwards fades a quarter towards the face: 1, 0.75, 0.5, 0.25. At i = 4 nothing
        // of the edge colour is left, so depth has no use beyond 4.
        const float k = 1.0f - 0.25f * i;
        FillRect(c, x1 + i, y1 + i, x2 - i, y1 + i + 1, Mix(face, tl, k));
        FillRect(c, x1 + i, y1 + i, x1 + i + 1, y2 - i, Mix(face, tl, k));
        // Drawn after the left edge, so the bottom edge owns the lower left corner; the right edge
        // starts one row down and leaves the upper right one to the top.
        FillRect(c, x1 + i, y2 - i - 1, x2 - i, y2 - i, Mix(face, br, k));
        FillRect(c, x2 - i - 1, y1 + i + 1, x2 - i, y2 - i, Mix(face, br, k));
    }
}

void MetalPanel(Canvas& c, int x1, int y1, int x2, int y2, const Colour& face, uint32_t seed) {
    for (int y = std::max(0, y1); y < std::min(c.height, y2); ++y) {
        const float t = y2 - y1 > 1 ? float(y - y1) / float(y2 - y1 - 1) : 0.0f;
        // From 1.08 at the top to 0.88 at the bottom, measured on the unclipped panel so that
        // clipping does not shift the light.
        const float light = 1.08f - 0.2f * t;
        for (int x = std::max(0, x1); x < std::min(c.width, x2); ++x) {
            // Noise cells are 50 pixels wide but little more than one row high, which makes long
            // horizontal streaks.
            const float streak = ValueNoise(x * 0.02f, y * 0.9f, seed) - 0.5f;
            const float grain = (Hash(uint32_t(x), uint32_t(y), seed) & 0xFF) / 255.0f - 0.5f;
            c.Blend(x, y, Scale(face, light + 0.10f * streak + 0.04f * grain));
        }
    }
}

void Rivets(Canvas& c, int x1, int y1, int x2, int y2, const Colour& face, int inset) {
    // The extra -1 allows for the exclusive ends: with inset 3 on 0 .. 20 the rivets sit at 3 and
    // 16, three pixels in from either side.
    const float pts[4][2] = {{float(x1 + inset), float(y1 + inset)},
                             {float(x2 - inset - 1), float(y1 + inset)},
                             {float(x1 + inset), float(y2 - inset - 1)},
                             {float(x2 - inset - 1), float(y2 - inset - 1)}};
    for (const auto& p : pts) {
        // Back to front: a dark disc towards the lower right, the lighter head over it, then one
        // bright pixel as the glint.
        FillEllipse(c, p[0] + 1.0f, p[1] + 1.0f, 1.6f, 1.6f, Scale(face, 0.35f));
        FillEllipse(c, p[0] + 0.5f, p[1] + 0.5f, 1.5f, 1.5f, Mix(face, Rgba(255, 255, 255), 0.35f));
        c.Blend(int(p[0]), int(p[1]), Mix(face, Rgba(255, 255, 255), 0.7f));
    }
}

void Outline(Canvas& c, const Colour& col, bool eight) {
    // Neighbours are read from a copy; otherwise fresh outline pixels would count as opaque and
    // the outline would spread across the canvas.
    const Canvas src = c;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            if (src.At(x, y).a >= 0.5f) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    if (!dx && !dy) continue;
                    if (!eight && dx && dy) continue;
                    if (src.Inside(x + dx, y + dy) && src.At(x + dx, y + dy).a >= 0.5f) near = true;
                }
            // Replaces the pixel, so the faint smoothed edge beneath does not tint the outline.
            if (near) c.At(x, y) = col;
        }
}

// The shadow goes onto an empty canvas first and the picture is blended over it. With alpha below
// 0.5, it survives Quantise only if the canvas has been pasted onto something opaque before.
void DropShadow(Canvas& c, int dx, int dy, float alpha) {
    const Canvas src = c;
    Canvas out(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (src.Inside(x - dx, y - dy) && src.At(x - dx, y - dy).a >= 0.5f)
                out.At(x, y) = Colour{0, 0, 0, alpha};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) out.Blend(x, y, src.At(x, y));
    c = out;
}

int TextWidth(const std::string& text) {
    int w = 0;
    for (unsigned char ch : text) w += FontGlyph(ch).width;
    // Leaves out the last column of the final advance, so centring goes by the visible text;
    // TextWidthBig keeps the full advance.
    return w > 0 ? w - 1 : 0;
}

// Ink overwrites the pixel, alpha included, and the rest of the cell is untouched.
void DrawText(Canvas& c, int x, int y, const std::string& text, const Colour& col) {
    for (unsigned char ch : text) {
        const Glyph& g = FontGlyph(ch);
        for (int gy = 0; gy < kFontHeight; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (g.Ink(gx, gy)) c.Set(x + gx, y + gy, col);
        x += g.width;
    }
}

void DrawTextShadow(Canvas& c, int x, int y, const std::string& text, const Colour& col,
                    const Colour& shadow) {
    DrawText(c, x + 1, y + 1, text, shadow);
    DrawText(c, x, y, text, col);
}

void DrawTextCentred(Canvas& c, int x1, int y1, int x2, int y2, const std::string& text,
                     const Colour& col, const Colour* shadow) {
    // The text is not clipped to the rectangle: if it is wider, it runs over on both sides.
    const int x = x1 + (x2 - x1 - TextWidth(text)) / 2;
    const int y = y1 + (y2 - y1 - 6) / 2;  // capitals are six rows high
    if (shadow) DrawText(c, x + 1, y + 1, text, *shadow);
    DrawText(c, x, y, text, col);
}

int TextWidthBig(const std::string& text, int scale) {
    int w = 0;
    for (unsigned char ch : text) w += FontGlyph(ch).width * scale;
    return w;
}

void DrawTextBig(Canvas& c, int x, int y, const std::string& text, const Colour& col, int scale) {
    for (unsigned char ch : text) {
        const Glyph& g = FontGlyph(ch);
        for (int gy = 0; gy < kFontHeight; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (g.Ink(gx, gy)) {
                    // Rounded pixels read as lettering rather than blocks.
                    const float s = float(scale);
                    FillRoundRect(c, x + gx * scale, y + gy * scale, x + (gx + 1) * scale,
                                  y + (gy + 1) * scale, s * 0.25f, col);
                    // Covers the rounded corners where two inked cells meet: at scale 4 the cell 0
                    // .. 4 gets a bridge over 2 .. 6. The overlap means a translucent colour would
                    // build up here.
                    if (g.Ink(gx + 1, gy))
                        FillRect(c, x + gx * scale + scale / 2, y + gy * scale,
                                 x + (gx + 1) * scale + scale / 2, y + (gy + 1) * scale, col);
                    if (g.Ink(gx, gy + 1))
                        FillRect(c, x + gx * scale, y + gy * scale + scale / 2,
                                 x + (gx + 1) * scale, y + (gy + 1) * scale + scale / 2, col);
                }
        x += g.width * scale;
    }
}

// The source's own alpha is the coverage, so its transparent pixels leave dst as it was.
void Paste(Canvas& dst, const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) dst.Blend(x + sx, y + sy, src.At(sx, sy));
}

Picture Quantise(const Canvas& c, int hotX, int hotY, bool mapColours, bool dither) {
    // 4 x 4 ordered dither, a few levels either side, so gradients do not band.
    static const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    Picture p;
    p.width = c.width, p.height = c.height, p.hotX = hotX, p.hotY = hotY;
    // Starts all transparent. The look-ups never return 255, so an opaque pixel cannot turn into a
    // hole.
    p.px.assign(size_t(c.width) * c.height, kColClear);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const Colour& s = c.At(x, y);
            if (s.a < 0.5f) continue;
            // Offsets run from -4.7 to about +4.7 and average near zero, so overall brightness
            // holds. That spread is a little more than one 8.2258 step of the look-up cube, enough
            // to carry in-between values into the next cell. All three channels move together,
            // which varies brightness rather than hue.
            const float d = dither ? (kBayer[y & 3][x & 3] / 16.0f - 0.47f) * 10.0f : 0.0f;
            p.px[size_t(y) * c.width + x] = mapColours ? NearestMapColour(s.r + d, s.g + d, s.b + d)
                                                       : NearestColour(s.r + d, s.g + d, s.b + d);
        }
    return p;
}
