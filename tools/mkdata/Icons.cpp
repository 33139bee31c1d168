// Button pictograms, drawn as vector shapes so that they stay crisp at any button size.
#include <cmath>

#include "Sheets.h"

namespace {

constexpr float kPi = 3.14159265f;

// Maps unit coordinates to pixels: u and v run from 0 at the left and top to 1 at the right and
// bottom, so a box at x 10 with width 40 puts u 0.5 at 30. Values outside 0 .. 1 are not clipped
// and land outside the box. A Box built from another one's X, Y and scaled sizes nests a whole
// drawing inside part of it.
struct Box {
    float x, y, w, h;
    float X(float u) const { return x + u * w; }
    float Y(float v) const { return y + v * h; }
};

// The list alternates u and v, so it needs an even count; odd flips after each value to pick the
// axis. Points have to be given in order around the shape, and the callers here do not repeat the
// first one at the end.
void Poly(Canvas& c, const Box& b, std::initializer_list<float> uv, const Colour& ink) {
    std::vector<float> xy;
    bool odd = false;
    for (float v : uv) xy.push_back(odd ? b.Y(v) : b.X(v)), odd = !odd;
    FillPolygon(c, xy, ink);
}

// The width is in sixteenths of the box's width, so strokes grow with the button: wid 1.6 in a box
// 32 pixels wide is 3.2 pixels. The height plays no part, so a tall narrow box gets thin strokes.
void Seg(Canvas& c, const Box& b, float u1, float v1, float u2, float v2, float wid, const Colour& ink) {
    Line(c, b.X(u1), b.Y(v1), b.X(u2), b.Y(v2), wid * b.w / 16.0f, ink);
}

// r is a fraction of each side, so a box that is not square gives an ellipse that keeps its place
// among the other parts.
void Disc(Canvas& c, const Box& b, float u, float v, float r, const Colour& ink) {
    FillEllipse(c, b.X(u), b.Y(v), r * b.w, r * b.h, ink);
}

void Ring(Canvas& c, const Box& b, float u, float v, float r, float wid, const Colour& ink) {
    RingEllipse(c, b.X(u), b.Y(v), r * b.w, r * b.h, wid * b.w / 16.0f, ink);
}

// Ten corners, 36 degrees apart, alternate between the radius r and 0.42 r. The first is at minus
// 90 degrees, which is the top because y grows downwards.
void Star(Canvas& c, const Box& b, float u, float v, float r, const Colour& ink) {
    std::vector<float> xy;
    for (int k = 0; k < 10; ++k) {
        const float a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.42f : r;
        xy.push_back(b.X(u) + rr * b.w * std::cos(a)), xy.push_back(b.Y(v) + rr * b.h * std::sin(a));
    }
    FillPolygon(c, xy, ink);
}

// A star's edge only: the place a mark will take, still empty.
void StarOutline(Canvas& c, const Box& b, float u, float v, float r, float wid, const Colour& ink) {
    // Here wid goes to Line as it is, not in sixteenths of the box as in Seg and Ring, so the edge
    // does not thicken on larger buttons.
    std::vector<std::pair<float, float>> p;
    for (int k = 0; k < 10; ++k) {
        const float a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.42f : r;
        p.emplace_back(b.X(u) + rr * b.w * std::cos(a), b.Y(v) + rr * b.h * std::sin(a));
    }
    for (size_t k = 0; k < p.size(); ++k) {
        const auto& [x1, y1] = p[k];
        const auto& [x2, y2] = p[(k + 1) % p.size()];
        Line(c, x1, y1, x2, y2, wid, ink);
    }
}

// dir counts quarter turns clockwise on the screen. The head is laid out pointing right about the
// middle of the box and turned by p, so with dir 1 the tip (0.32, 0) becomes (0, 0.32) and lands
// at u 0.5, v 0.82.
void Arrow(Canvas& c, const Box& b, float dir, const Colour& ink) {
    // A solid arrow head pointing at dir (0 right, 1 down, 2 left, 3 up).
    const float a = dir * kPi / 2;
    auto p = [&](float fx, float fy) {
        const float x = fx * std::cos(a) - fy * std::sin(a), y = fx * std::sin(a) + fy * std::cos(a);
        return std::pair<float, float>{b.X(0.5f + x), b.Y(0.5f + y)};
    };
    auto [x1, y1] = p(0.32f, 0.0f);
    auto [x2, y2] = p(-0.22f, -0.34f);
    auto [x3, y3] = p(-0.22f, 0.34f);
    FillPolygon(c, {x1, y1, x2, y2, x3, y3}, ink);
}

// Small silhouettes the statistics labels are made of.
void TankShape(Canvas& c, const Box& b, const Colour& ink) {
    // Track, hull and turret share their edges at v 0.62 and 0.48, and the gun starts inside the
    // turret, so the parts join into one silhouette; move one and its neighbour must follow.
    FillRoundRect(c, int(b.X(0.08f)), int(b.Y(0.62f)), int(b.X(0.86f)), int(b.Y(0.86f)), b.h * 0.1f, ink);
    Poly(c, b, {0.12f, 0.62f, 0.16f, 0.48f, 0.78f, 0.48f, 0.84f, 0.62f}, ink);
    Poly(c, b, {0.3f, 0.48f, 0.34f, 0.32f, 0.6f, 0.32f, 0.64f, 0.48f}, ink);
    Seg(c, b, 0.6f, 0.4f, 0.96f, 0.38f, 1.6f, ink);
}
// u is the figure's centre, which lets the same soldier stand aside for a burst at 0.36 or in the
// middle at 0.5. The ink reaches 0.2 to either side at the helmet's rim, so u should stay between
// 0.2 and 0.8.
void SoldierShape(Canvas& c, const Box& b, float u, const Colour& ink) {
    Poly(c, b, {u - 0.16f, 0.2f, u + 0.16f, 0.2f, u + 0.2f, 0.28f, u - 0.2f, 0.28f}, ink);
    Disc(c, b, u, 0.32f, 0.09f, ink);
    Poly(c, b, {u - 0.13f, 0.4f, u + 0.12f, 0.4f, u + 0.1f, 0.66f, u - 0.13f, 0.66f}, ink);
    Seg(c, b, u - 0.07f, 0.64f, u - 0.17f, 0.94f, 2.0f, ink);
    Seg(c, b, u + 0.04f, 0.64f, u + 0.14f, 0.94f, 2.0f, ink);
}
// The outline runs from the nose down the right side and back up the left, mirrored about u 0.5:
// 0.57 answers 0.43 and 0.95 answers 0.05. A change on one side needs its twin on the other.
void PlaneShape(Canvas& c, const Box& b, const Colour& ink) {
    Poly(c, b, {0.5f, 0.08f, 0.57f, 0.2f, 0.57f, 0.38f, 0.95f, 0.46f, 0.95f, 0.56f, 0.57f, 0.56f, 0.55f, 0.78f,
                0.72f, 0.84f, 0.72f, 0.92f, 0.28f, 0.92f, 0.28f, 0.84f, 0.45f, 0.78f, 0.43f, 0.56f, 0.05f, 0.56f,
                0.05f, 0.46f, 0.43f, 0.38f, 0.43f, 0.2f}, ink);
}
void ShipShape(Canvas& c, const Box& b, const Colour& ink) {
    Poly(c, b, {0.04f, 0.6f, 0.96f, 0.6f, 0.82f, 0.84f, 0.16f, 0.84f}, ink);
    FillRect(c, int(b.X(0.34f)), int(b.Y(0.38f)), int(b.X(0.64f)), int(b.Y(0.6f)), ink);
    FillRect(c, int(b.X(0.46f)), int(b.Y(0.18f)), int(b.X(0.54f)), int(b.Y(0.38f)), ink);
}
void ShieldShape(Canvas& c, const Box& b, const Colour& col) {
    Poly(c, b, {0.12f, 0.08f, 0.88f, 0.08f, 0.86f, 0.5f, 0.5f, 0.96f, 0.14f, 0.5f}, col);
}
// Two stars, the small pale one second so that it lies on the red one. The colours are fixed,
// whatever ink the icon is drawn in.
void Burst(Canvas& c, const Box& b, float u, float v, float r) {
    Star(c, b, u, v, r, Rgba(236, 84, 44));
    Star(c, b, u, v, r * 0.5f, Rgba(255, 226, 110));
}
// Rim and hub, then three full diameters 60 degrees apart, which read as six spokes. r also sets
// the hub, at 0.3 r, while the stroke widths follow the box, so a small wheel looks heavier.
void WheelShape(Canvas& c, const Box& b, float u, float v, float r, const Colour& ink) {
    Ring(c, b, u, v, r, 2.0f, ink);
    Disc(c, b, u, v, r * 0.3f, ink);
    for (int k = 0; k < 3; ++k) {
        const float a = k * kPi / 3;
        Seg(c, b, u - r * std::cos(a), v - r * std::sin(a), u + r * std::cos(a), v + r * std::sin(a), 1.0f, ink);
    }
}

// The statistics labels: what each figure of a unit measures.
void DrawStatIcon(Canvas& c, const std::string& what, const Box& b, const Colour& ink) {
    // what is the name without its "stat_" prefix, cut off by DrawIcon. Several icons use fixed
    // colours and take no notice of ink, so a new ink does not recolour fuel, ammo or initiative.
    const Colour red = Rgba(214, 60, 44), gold = Rgba(246, 206, 100), steel = Rgba(150, 176, 206);
    if (what == "fuel") {  // a jerrycan
        FillRoundRect(c, int(b.X(0.18f)), int(b.Y(0.22f)), int(b.X(0.82f)), int(b.Y(0.94f)), b.w * 0.08f, red);
        FillRect(c, int(b.X(0.3f)), int(b.Y(0.06f)), int(b.X(0.62f)), int(b.Y(0.22f)), red);
        Seg(c, b, 0.3f, 0.36f, 0.7f, 0.84f, 1.2f, Rgba(120, 30, 24));
        Seg(c, b, 0.7f, 0.36f, 0.3f, 0.84f, 1.2f, Rgba(120, 30, 24));
    } else if (what == "ammo") {  // three rounds standing
        for (float u : {0.24f, 0.5f, 0.76f}) {
            // The edges are cut to whole pixels, and the extra one on the right can make up for
            // what the cutting takes off the case under its point.
            FillRect(c, int(b.X(u - 0.09f)), int(b.Y(0.4f)), int(b.X(u + 0.09f)) + 1, int(b.Y(0.94f)), gold);
            Poly(c, b, {u - 0.09f, 0.4f, u, 0.1f, u + 0.09f, 0.4f}, Rgba(190, 190, 180));
        }
    } else if (what == "range") {  // a shell's arc to its target
        for (int k = 0; k <= 6; ++k) {
            const float t = k / 6.0f;
            // The dots follow a parabola: t 0 and 1 give v 0.86, and t 0.5 gives 0.86 - 0.6 =
            // 0.26, the top of the arc. The burst lies where the last dot, at u 0.8, comes down.
            Disc(c, b, 0.1f + 0.7f * t, 0.86f - 2.4f * t * (1 - t), 0.05f, ink);
        }
        Burst(c, b, 0.84f, 0.82f, 0.18f);
    } else if (what == "initiative") {  // a lightning bolt
        Poly(c, b, {0.6f, 0.02f, 0.2f, 0.56f, 0.46f, 0.56f, 0.34f, 0.98f, 0.82f, 0.38f, 0.54f, 0.38f}, gold);
    } else if (what == "spotting") {  // binoculars
        Disc(c, b, 0.28f, 0.62f, 0.22f, ink);
        Disc(c, b, 0.72f, 0.62f, 0.22f, ink);
        FillRect(c, int(b.X(0.2f)), int(b.Y(0.22f)), int(b.X(0.8f)), int(b.Y(0.5f)), ink);
        Disc(c, b, 0.28f, 0.64f, 0.11f, steel);
        Disc(c, b, 0.72f, 0.64f, 0.11f, steel);
    } else if (what == "move") {  // a track of footprints
        for (int k = 0; k < 3; ++k) Disc(c, b, 0.24f + 0.26f * k, k % 2 ? 0.36f : 0.64f, 0.1f, ink);
    } else if (what == "hardatk") {
        TankShape(c, b, ink);
        Burst(c, b, 0.74f, 0.22f, 0.24f);
    } else if (what == "softatk") {
        SoldierShape(c, b, 0.36f, ink);
        Burst(c, b, 0.76f, 0.26f, 0.24f);
    } else if (what == "airatk") {
        // Drawn in a box of 0.8 the size, pushed to the left, which leaves the upper right corner
        // to the burst.
        PlaneShape(c, Box{b.x, b.y + b.h * 0.1f, b.w * 0.8f, b.h * 0.8f}, ink);
        Burst(c, b, 0.8f, 0.24f, 0.22f);
    } else if (what == "navalatk") {
        ShipShape(c, b, ink);
        Burst(c, b, 0.8f, 0.24f, 0.22f);
    } else if (what == "grounddef" || what == "airdef" || what == "closedef" || what == "rangedef") {
        // The four defences share the shield and differ in a dark emblem, drawn in a nested box
        // that covers u 0.22 .. 0.78 and v 0.16 .. 0.72 of it. Line widths shrink with that box
        // too, since Seg measures by its width.
        ShieldShape(c, b, steel);
        const Box in{b.X(0.22f), b.Y(0.16f), b.w * 0.56f, b.h * 0.56f};
        const Colour dark = Rgba(40, 50, 66);
        if (what == "grounddef") TankShape(c, in, dark);
        else if (what == "airdef") PlaneShape(c, in, dark);
        else if (what == "closedef") {
            Seg(c, in, 0.1f, 0.1f, 0.9f, 0.9f, 2.6f, dark);
            Seg(c, in, 0.9f, 0.1f, 0.1f, 0.9f, 2.6f, dark);
        } else {
            for (int k = 0; k <= 4; ++k) {
                const float t = k / 4.0f;
                Disc(c, in, 0.1f + 0.8f * t, 0.9f - 2.6f * t * (1 - t), 0.08f, dark);
            }
        }
    } else if (what == "naval") {  // an anchor
        Ring(c, b, 0.5f, 0.16f, 0.1f, 1.6f, ink);
        Seg(c, b, 0.5f, 0.26f, 0.5f, 0.9f, 2.0f, ink);
        Seg(c, b, 0.26f, 0.38f, 0.74f, 0.38f, 1.6f, ink);
        RingEllipse(c, b.X(0.5f), b.Y(0.6f), b.w * 0.34f, b.h * 0.3f, b.w / 10.0f, ink);
        // The clear rectangle is laid over the upper half of the ellipse, whose lower half serves
        // as the anchor's arms. The shank and the stock cross the same area, so both are drawn
        // again after it; the order must stay.
        FillRect(c, int(b.X(0.1f)), int(b.Y(0.2f)), int(b.X(0.9f)), int(b.Y(0.6f)), Colour{0, 0, 0, 0});
        Seg(c, b, 0.5f, 0.26f, 0.5f, 0.9f, 2.0f, ink);
        Seg(c, b, 0.26f, 0.38f, 0.74f, 0.38f, 1.6f, ink);
    } else if (what == "wheeled") {
        WheelShape(c, b, 0.5f, 0.5f, 0.38f, ink);
    } else if (what == "allterrain") {  // two wheels and a hill
        Poly(c, b, {0.0f, 0.7f, 0.5f, 0.3f, 1.0f, 0.7f}, Rgba(120, 150, 90));
        WheelShape(c, b, 0.3f, 0.7f, 0.24f, ink);
        WheelShape(c, b, 0.74f, 0.7f, 0.24f, ink);
    } else if (what == "air") {
        PlaneShape(c, b, ink);
    } else if (what == "halftrack") {  // a wheel before a short track
        WheelShape(c, b, 0.78f, 0.62f, 0.2f, ink);
        FillRoundRect(c, int(b.X(0.04f)), int(b.Y(0.44f)), int(b.X(0.58f)), int(b.Y(0.84f)), b.h * 0.18f, ink);
        for (float u : {0.18f, 0.31f, 0.44f}) Disc(c, b, u, 0.64f, 0.06f, Rgba(60, 66, 62));
    } else if (what == "towed") {  // a gun on a tow bar
        Seg(c, b, 0.08f, 0.78f, 0.4f, 0.6f, 1.6f, ink);
        Seg(c, b, 0.44f, 0.56f, 0.96f, 0.3f, 2.0f, ink);
        WheelShape(c, b, 0.5f, 0.68f, 0.22f, ink);
    } else if (what == "tracked") {  // a track run round its wheels
        RingEllipse(c, b.X(0.5f), b.Y(0.6f), b.w * 0.44f, b.h * 0.24f, b.w / 9.0f, ink);
        for (float u : {0.24f, 0.5f, 0.76f}) Disc(c, b, u, 0.62f, 0.1f, ink);
    } else if (what == "foot") {  // a boot
        Poly(c, b, {0.3f, 0.06f, 0.6f, 0.06f, 0.6f, 0.6f, 0.94f, 0.72f, 0.94f, 0.9f, 0.3f, 0.9f}, ink);
        FillRect(c, int(b.X(0.3f)), int(b.Y(0.86f)), int(b.X(0.94f)), int(b.Y(0.96f)), Rgba(60, 50, 40));
    } else if (what == "experience") {  // a gold star over a sergeant's chevrons
        Star(c, b, 0.5f, 0.32f, 0.3f, gold);
        for (float v : {0.66f, 0.84f}) {
            Seg(c, b, 0.14f, v, 0.5f, v - 0.14f, 1.8f, ink);
            Seg(c, b, 0.5f, v - 0.14f, 0.86f, v, 1.8f, ink);
        }
    } else if (what == "entrench") {  // a sandbag wall in front of a dug trench
        FillRect(c, int(b.X(0.02f)), int(b.Y(0.82f)), int(b.X(0.98f)), int(b.Y(0.96f)), Rgba(70, 56, 40));
        const Colour sand = Rgba(196, 170, 112), seam = Rgba(110, 90, 56);
        for (int row = 0; row < 3; ++row) {
            // Rows are built from the ground up, 0.18 apart, and every second one is shifted by
            // half the 0.28 pitch, so that bags lie over the joints below.
            const float v = 0.7f - row * 0.18f, off = row % 2 ? 0.14f : 0.0f;
            // A bag that would pass u 0.98 is left out: even rows hold bags at 0.06, 0.34 and
            // 0.62, the shifted one only 0.2 and 0.48, as 0.76 + 0.26 goes over.
            for (float u = 0.06f + off; u + 0.26f <= 0.98f; u += 0.28f) {
                FillRoundRect(c, int(b.X(u)), int(b.Y(v - 0.08f)), int(b.X(u + 0.27f)), int(b.Y(v + 0.09f)),
                              b.h * 0.06f, sand);
                Seg(c, b, u + 0.02f, v + 0.09f, u + 0.25f, v + 0.09f, 0.8f, seam);
            }
        }
    } else if (what == "hardtarget" || what == "softtarget") {
        if (what == "hardtarget") TankShape(c, b, ink);
        else SoldierShape(c, b, 0.5f, ink);
        // The sight lies over the silhouette; its two short ticks cross the ring's edge at v 0.1
        // and 0.98.
        Ring(c, b, 0.5f, 0.54f, 0.44f, 1.2f, red);
        Seg(c, b, 0.5f, 0.02f, 0.5f, 0.2f, 1.2f, red);
        Seg(c, b, 0.5f, 0.88f, 0.5f, 1.0f, 1.2f, red);
    } else {
        // An unknown name gives a plain dot, not an error.
        Disc(c, b, 0.5f, 0.5f, 0.16f, ink);
    }
}

}  // namespace

// The map editor's column: choose a terrain, save and load the map, its picture set, the
// terrain names, clear the roads, fill, paint roads, back to the edit mode.
void DrawEditorIcon(Canvas& c, const std::string& name, const Box& b, const Colour& ink) {
    // name comes without the "ed_" that DrawIcon cuts off, so "play", "back" and "terrain" here
    // are not the icons DrawIcon draws under the same bare names.
    const Colour red = Rgba(214, 60, 44), green = Rgba(96, 170, 84), brown = Rgba(190, 140, 84),
                 paper = Rgba(236, 228, 204);
    // Draws an outline with corners at 0, 60, 120 degrees and so on, which puts a corner at the
    // right and flat edges at the top and bottom. Seven points are stored, the last repeating the
    // first, so that six edges can each take points s and s + 1.
    auto hex = [&](float u, float v, float r, float wid, const Colour& col) {
        std::vector<float> xy;
        for (int s = 0; s <= 6; ++s) {
            const float a = s * kPi / 3;
            xy.push_back(b.X(u + r * std::cos(a))), xy.push_back(b.Y(v + r * std::sin(a)));
        }
        for (int s = 0; s < 6; ++s)
            Line(c, xy[2 * s], xy[2 * s + 1], xy[2 * s + 2], xy[2 * s + 3], wid * b.w / 16.0f, col);
    };
    // Keeps to the upper left, up to 0.7 each way, so that save, load and savecamp can each put
    // their own sign over the lower right corner.
    auto disk = [&] {
        FillRect(c, int(b.X(0.14f)), int(b.Y(0.12f)), int(b.X(0.7f)), int(b.Y(0.7f)), ink);
        FillRect(c, int(b.X(0.26f)), int(b.Y(0.12f)), int(b.X(0.56f)), int(b.Y(0.32f)), Rgba(60, 66, 62));
        FillRect(c, int(b.X(0.24f)), int(b.Y(0.44f)), int(b.X(0.6f)), int(b.Y(0.66f)), paper);
    };
    if (name == "terrain") {  // a hex with a tree in it
        hex(0.5f, 0.52f, 0.4f, 1.3f, ink);
        Seg(c, b, 0.5f, 0.5f, 0.5f, 0.78f, 1.8f, brown);
        Disc(c, b, 0.5f, 0.42f, 0.2f, green);
    } else if (name == "save") {  // a disk, an arrow into it
        disk();
        // The arrow's box is nested at the lower right and reaches 1.02, but the head keeps within
        // 0.84 of it and so stays inside the icon.
        Arrow(c, Box{b.X(0.46f), b.Y(0.46f), b.w * 0.56f, b.h * 0.56f}, 1, green);
    } else if (name == "load") {  // a disk, an arrow out of it
        disk();
        Arrow(c, Box{b.X(0.46f), b.Y(0.42f), b.w * 0.56f, b.h * 0.56f}, 3, Rgba(246, 206, 100));
    } else if (name == "tiles") {  // a folded map sheet
        Poly(c, b,
             {0.1f, 0.2f, 0.37f, 0.12f, 0.63f, 0.2f, 0.9f, 0.12f, 0.9f, 0.8f, 0.63f, 0.88f, 0.37f, 0.8f, 0.1f, 0.88f},
             paper);
        // The fold lines run between matching corners of the sheet's zigzag edge, at u 0.37 and
        // 0.63, so a corner and its fold must be moved together.
        Seg(c, b, 0.37f, 0.12f, 0.37f, 0.8f, 0.8f, Rgba(150, 130, 100));
        Seg(c, b, 0.63f, 0.2f, 0.63f, 0.88f, 0.8f, Rgba(150, 130, 100));
        Seg(c, b, 0.2f, 0.7f, 0.5f, 0.45f, 1.2f, Rgba(70, 104, 150));
        Seg(c, b, 0.5f, 0.45f, 0.82f, 0.3f, 1.2f, Rgba(70, 104, 150));
    } else if (name == "labels") {  // a name tag
        Poly(c, b, {0.08f, 0.5f, 0.28f, 0.26f, 0.92f, 0.26f, 0.92f, 0.74f, 0.28f, 0.74f}, paper);
        Disc(c, b, 0.26f, 0.5f, 0.06f, ink);
        for (float v : {0.42f, 0.58f}) Seg(c, b, 0.42f, v, 0.82f, v, 1.0f, Rgba(60, 50, 40));
    } else if (name == "noroads") {  // a road struck out
        Seg(c, b, 0.08f, 0.62f, 0.45f, 0.5f, 3.2f, brown);
        Seg(c, b, 0.45f, 0.5f, 0.92f, 0.3f, 3.2f, brown);
        Seg(c, b, 0.3f, 0.22f, 0.74f, 0.8f, 1.6f, red);
        Seg(c, b, 0.74f, 0.22f, 0.3f, 0.8f, 1.6f, red);
    } else if (name == "fill") {  // a pail pouring paint over a hex
        hex(0.42f, 0.62f, 0.3f, 1.1f, ink);
        Poly(c, b, {0.5f, 0.1f, 0.9f, 0.22f, 0.82f, 0.5f, 0.48f, 0.4f}, Rgba(200, 204, 206));
        Poly(c, b, {0.5f, 0.4f, 0.62f, 0.44f, 0.5f, 0.76f, 0.36f, 0.72f}, green);
    } else if (name == "road") {  // a road joining two hex centres
        hex(0.28f, 0.68f, 0.22f, 1.0f, ink);
        hex(0.72f, 0.32f, 0.22f, 1.0f, ink);
        Seg(c, b, 0.28f, 0.68f, 0.72f, 0.32f, 2.2f, brown);
        Disc(c, b, 0.28f, 0.68f, 0.06f, ink);
        Disc(c, b, 0.72f, 0.32f, 0.06f, ink);
    } else if (name == "equip") {  // the equipment editor: a spanner over a tank
        const Colour steel = Rgba(54, 58, 54), olive = Rgba(176, 184, 116), gold = Rgba(246, 206, 100);
        // The spanner lying above the tank, its open jaw to the right.
        Seg(c, b, 0.1f, 0.2f, 0.62f, 0.2f, 2.0f, gold);
        Disc(c, b, 0.1f, 0.2f, 0.1f, gold);
        Disc(c, b, 0.78f, 0.2f, 0.2f, gold);
        // Cuts the jaw out of the head. Each pixel centre is turned back into unit coordinates
        // measured from (0.8, 0.2), and it loses its alpha where |v| is below 0.07 + 0.5 u: a
        // mouth 0.14 high at u 0, widening to the right. The loop runs over the whole canvas, not
        // only the box, so it belongs before the tank and wants a layer with nothing else on it.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const float u = (x + 0.5f - b.x) / b.w - 0.8f, v = (y + 0.5f - b.y) / b.h - 0.2f;
                if (u > -0.02f && std::fabs(v) < 0.07f + 0.5f * u) c.At(x, y).a = 0;
            }
        // Tracks with their road wheels, the hull, the turret and its gun.
        FillRoundRect(c, int(b.X(0.02f)), int(b.Y(0.74f)), int(b.X(0.8f)), int(b.Y(0.98f)), b.h * 0.12f, steel);
        for (float u : {0.16f, 0.34f, 0.52f, 0.68f}) Disc(c, b, u, 0.86f, 0.06f, ink);
        Poly(c, b, {0.0f, 0.74f, 0.08f, 0.6f, 0.7f, 0.6f, 0.84f, 0.74f}, olive);
        Poly(c, b, {0.18f, 0.6f, 0.22f, 0.44f, 0.5f, 0.44f, 0.56f, 0.6f}, olive);
        Seg(c, b, 0.5f, 0.51f, 0.98f, 0.51f, 1.3f, olive);
    } else if (name == "mapedit") {  // the map editor: three hexes, one of them forest
        hex(0.3f, 0.34f, 0.22f, 1.0f, ink);
        hex(0.7f, 0.34f, 0.22f, 1.0f, ink);
        hex(0.5f, 0.7f, 0.22f, 1.0f, ink);
        Disc(c, b, 0.5f, 0.68f, 0.13f, green);
    } else if (name == "scenedit") {  // the scenario editor: orders with a flag on them
        Poly(c, b, {0.18f, 0.1f, 0.82f, 0.1f, 0.82f, 0.9f, 0.18f, 0.9f}, paper);
        for (float v : {0.62f, 0.74f}) Seg(c, b, 0.28f, v, 0.72f, v, 0.9f, Rgba(120, 100, 70));
        Seg(c, b, 0.34f, 0.5f, 0.34f, 0.18f, 1.0f, Rgba(60, 50, 40));
        Poly(c, b, {0.35f, 0.18f, 0.66f, 0.26f, 0.35f, 0.34f}, red);
    } else if (name == "import") {  // the equipment text import: a page, an arrow out of it
        Poly(c, b, {0.1f, 0.1f, 0.56f, 0.1f, 0.56f, 0.9f, 0.1f, 0.9f}, paper);
        for (float v : {0.3f, 0.45f, 0.6f, 0.75f}) Seg(c, b, 0.18f, v, 0.48f, v, 0.8f, Rgba(120, 100, 70));
        Arrow(c, Box{b.X(0.44f), b.Y(0.26f), b.w * 0.56f, b.h * 0.5f}, 0, green);
    } else if (name == "compile") {  // compile a campaign: a script turning into three stars
        Poly(c, b, {0.06f, 0.14f, 0.44f, 0.14f, 0.44f, 0.86f, 0.06f, 0.86f}, paper);
        for (float v : {0.32f, 0.48f, 0.64f}) Seg(c, b, 0.12f, v, 0.38f, v, 0.8f, Rgba(120, 100, 70));
        const Colour gold = Rgba(246, 206, 100);
        Star(c, b, 0.72f, 0.26f, 0.16f, gold);
        Star(c, b, 0.6f, 0.6f, 0.16f, gold);
        Star(c, b, 0.84f, 0.6f, 0.16f, gold);
    } else if (name == "savecamp") {  // save the compiled campaign: a disk with a star
        disk();
        Star(c, b, 0.68f, 0.68f, 0.26f, Rgba(246, 206, 100));
    } else if (name == "play") {  // leave the editors and play the scenario
        Poly(c, b, {0.26f, 0.12f, 0.86f, 0.5f, 0.26f, 0.88f}, green);
    } else if (name == "back") {  // back to the edit mode's menu
        // The head's base lies at u 0.72 of its box, 0.43 of the icon, and the shaft starts at
        // 0.34, so they overlap and no gap can open between them.
        Arrow(c, Box{b.X(0.0f), b.Y(0.2f), b.w * 0.6f, b.h * 0.6f}, 2, ink);
        FillRect(c, int(b.X(0.34f)), int(b.Y(0.42f)), int(b.X(0.86f)), int(b.Y(0.58f)), ink);
    } else {
        Disc(c, b, 0.5f, 0.5f, 0.1f, ink);
    }
}

void DrawIcon(Canvas& c, const std::string& name, float x1, float y1, float x2, float y2,
              const Colour& ink) {
    // The icon is given by its corners, and nothing keeps it square: in a wide button the shapes
    // stretch. Names are compared in order, and a name that matches none ends as a small dot. Some
    // icons lay clear rectangles or cut pixels away, so the canvas should be a fresh one, as
    // IconButton's is, with the background added afterwards.
    const Box b{x1, y1, x2 - x1, y2 - y1};
    const Colour red = Rgba(214, 60, 44), gold = Rgba(246, 206, 100);
    if (name == "up") Arrow(c, b, 3, ink);
    else if (name == "down") Arrow(c, b, 1, ink);
    else if (name == "left") Arrow(c, b, 2, ink);
    else if (name == "right") Arrow(c, b, 0, ink);
    else if (name == "thumb") {
        for (float v : {0.35f, 0.5f, 0.65f}) Seg(c, b, 0.25f, v, 0.75f, v, 1.3f, ink);
    } else if (name == "next") {  // next unit: arrow to a helmet
        Poly(c, b, {0.1f, 0.62f, 0.2f, 0.34f, 0.5f, 0.22f, 0.8f, 0.34f, 0.9f, 0.62f}, ink);
        Seg(c, b, 0.05f, 0.66f, 0.95f, 0.66f, 1.4f, ink);
        Arrow(c, Box{b.X(0.45f), b.Y(0.62f), b.w * 0.5f, b.h * 0.4f}, 0, gold);
    } else if (name == "undo") {
        Ring(c, b, 0.52f, 0.55f, 0.28f, 2.0f, ink);
        // The clear rectangle over the lower left quarter of the ring makes way for the arrow
        // head, which dips into it down to v 0.62 and so has to follow.
        FillRect(c, int(b.X(0.1f)), int(b.Y(0.55f)), int(b.X(0.52f)), int(b.Y(0.95f)), Colour{0, 0, 0, 0});
        Poly(c, b, {0.1f, 0.35f, 0.42f, 0.35f, 0.26f, 0.62f}, ink);
    } else if (name == "buy") {  // a coin stack
        for (int k = 0; k < 3; ++k) {
            // Each coin is a dark ellipse with the gold one 0.04 above it, which leaves a rim
            // showing below. They are stacked from the bottom, 0.17 apart, so each coin overlaps
            // the one beneath.
            FillEllipse(c, b.X(0.5f), b.Y(0.72f - 0.17f * k), b.w * 0.32f, b.h * 0.12f, Scale(gold, 0.6f));
            FillEllipse(c, b.X(0.5f), b.Y(0.68f - 0.17f * k), b.w * 0.32f, b.h * 0.12f, gold);
        }
    } else if (name == "deploy") {  // a flag on a hex
        Poly(c, b, {0.2f, 0.8f, 0.35f, 0.62f, 0.65f, 0.62f, 0.8f, 0.8f}, ink);
        Seg(c, b, 0.4f, 0.72f, 0.4f, 0.15f, 1.3f, ink);
        Poly(c, b, {0.42f, 0.15f, 0.8f, 0.27f, 0.42f, 0.4f}, red);
    } else if (name == "roster") {  // a list
        for (float v : {0.25f, 0.45f, 0.65f, 0.85f}) {
            Disc(c, b, 0.2f, v - 0.02f, 0.06f, gold);
            Seg(c, b, 0.35f, v - 0.02f, 0.85f, v - 0.02f, 1.4f, ink);
        }
    } else if (name == "air") {  // an aircraft seen from above
        Poly(c, b, {0.5f, 0.1f, 0.56f, 0.4f, 0.95f, 0.55f, 0.56f, 0.58f, 0.54f, 0.8f, 0.7f, 0.9f,
                    0.3f, 0.9f, 0.46f, 0.8f, 0.44f, 0.58f, 0.05f, 0.55f, 0.44f, 0.4f}, ink);
    } else if (name == "strat") {  // a map with a compass rose
        Ring(c, b, 0.5f, 0.5f, 0.36f, 1.4f, ink);
        Poly(c, b, {0.5f, 0.1f, 0.58f, 0.5f, 0.5f, 0.9f, 0.42f, 0.5f}, ink);
        // Repeats the upper half of the needle in red, so it must follow the full one.
        Poly(c, b, {0.5f, 0.1f, 0.58f, 0.5f, 0.42f, 0.5f}, red);
    } else if (name == "replay") {
        Ring(c, b, 0.5f, 0.5f, 0.34f, 1.6f, ink);
        Poly(c, b, {0.42f, 0.32f, 0.7f, 0.5f, 0.42f, 0.68f}, ink);
    } else if (name == "chat") {
        FillRoundRect(c, int(b.X(0.1f)), int(b.Y(0.15f)), int(b.X(0.9f)), int(b.Y(0.65f)), b.w * 0.12f, ink);
        Poly(c, b, {0.25f, 0.6f, 0.45f, 0.6f, 0.2f, 0.88f}, ink);
    } else if (name == "panel" || name == "options") {  // gear
        // Eight thick spokes reach to 0.38; the disc of 0.27 hides their inner part and leaves
        // only the tips as teeth, and a dark disc makes the hole.
        for (int k = 0; k < 8; ++k) {
            const float a = k * kPi / 4;
            Seg(c, b, 0.5f, 0.5f, 0.5f + 0.38f * std::cos(a), 0.5f + 0.38f * std::sin(a), 2.6f, ink);
        }
        Disc(c, b, 0.5f, 0.5f, 0.27f, ink);
        Disc(c, b, 0.5f, 0.5f, 0.1f, Rgba(60, 66, 62));
    } else if (name == "full") {
        for (int k = 0; k < 4; ++k) {
            // Bit 0 of k picks the right side and bit 1 the bottom, and the arms run back inwards:
            // k 3 starts at (0.85, 0.85) and draws to (0.57, 0.85) and (0.85, 0.57).
            const float u = k & 1 ? 0.85f : 0.15f, v = k & 2 ? 0.85f : 0.15f;
            const float du = k & 1 ? -0.28f : 0.28f, dv = k & 2 ? -0.28f : 0.28f;
            Seg(c, b, u, v, u + du, v, 1.6f, ink);
            Seg(c, b, u, v, u, v + dv, 1.6f, ink);
        }
    } else if (name == "end") {  // end turn: an hourglass
        Poly(c, b, {0.22f, 0.12f, 0.78f, 0.12f, 0.5f, 0.5f}, ink);
        Poly(c, b, {0.22f, 0.88f, 0.78f, 0.88f, 0.5f, 0.5f}, ink);
        Poly(c, b, {0.34f, 0.82f, 0.66f, 0.82f, 0.5f, 0.62f}, gold);
    } else if (name == "menu" || name == "disk") {
        FillRect(c, int(b.X(0.18f)), int(b.Y(0.15f)), int(b.X(0.82f)), int(b.Y(0.85f)), ink);
        FillRect(c, int(b.X(0.32f)), int(b.Y(0.15f)), int(b.X(0.68f)), int(b.Y(0.4f)), Rgba(60, 66, 62));
        FillRect(c, int(b.X(0.3f)), int(b.Y(0.55f)), int(b.X(0.7f)), int(b.Y(0.8f)), Rgba(230, 220, 190));
    } else if (name == "turn") {  // a calendar leaf
        FillRect(c, int(b.X(0.2f)), int(b.Y(0.2f)), int(b.X(0.8f)), int(b.Y(0.85f)), Rgba(236, 228, 204));
        FillRect(c, int(b.X(0.2f)), int(b.Y(0.2f)), int(b.X(0.8f)), int(b.Y(0.36f)), red);
        Seg(c, b, 0.32f, 0.5f, 0.68f, 0.5f, 1.0f, Rgba(60, 50, 40));
        Seg(c, b, 0.32f, 0.65f, 0.6f, 0.65f, 1.0f, Rgba(60, 50, 40));
    } else if (name == "info") {
        Disc(c, b, 0.5f, 0.5f, 0.38f, ink);
        FillRect(c, int(b.X(0.45f)), int(b.Y(0.42f)), int(b.X(0.57f)) + 1, int(b.Y(0.75f)), Rgba(50, 70, 120));
        Disc(c, b, 0.51f, 0.3f, 0.07f, Rgba(50, 70, 120));
    } else if (name == "sound" || name == "effects") {
        Poly(c, b, {0.15f, 0.38f, 0.32f, 0.38f, 0.55f, 0.15f, 0.55f, 0.85f, 0.32f, 0.62f, 0.15f, 0.62f}, ink);
        Ring(c, b, 0.55f, 0.5f, 0.2f, 1.2f, ink);
        Ring(c, b, 0.55f, 0.5f, 0.34f, 1.2f, ink);
        // The clear strip runs through the rings and through the cone, so the cone is drawn a
        // second time to bring it back.
        FillRect(c, int(b.X(0.3f)), int(b.Y(0.0f)), int(b.X(0.62f)), int(b.Y(1.0f)), Colour{0, 0, 0, 0});
        Poly(c, b, {0.15f, 0.38f, 0.32f, 0.38f, 0.55f, 0.15f, 0.55f, 0.85f, 0.32f, 0.62f, 0.15f, 0.62f}, ink);
    } else if (name == "music") {
        Disc(c, b, 0.32f, 0.75f, 0.12f, ink);
        Disc(c, b, 0.72f, 0.68f, 0.12f, ink);
        Seg(c, b, 0.42f, 0.75f, 0.42f, 0.2f, 1.3f, ink);
        Seg(c, b, 0.82f, 0.68f, 0.82f, 0.13f, 1.3f, ink);
        Seg(c, b, 0.42f, 0.22f, 0.82f, 0.15f, 2.0f, ink);
    } else if (name == "terrain") {  // mountains
        Poly(c, b, {0.05f, 0.85f, 0.38f, 0.25f, 0.6f, 0.62f, 0.72f, 0.45f, 0.95f, 0.85f}, ink);
        Poly(c, b, {0.31f, 0.38f, 0.38f, 0.25f, 0.45f, 0.38f}, Rgba(250, 250, 250));
    } else if (name == "grid") {  // hexes
        for (int k = 0; k < 3; ++k) {
            // The comparison yields 0 or 1, so the centres are (0.28, 0.28), (0.72, 0.5) and
            // (0.28, 0.72): the middle hex stands half a step lower than the first, as columns of
            // a hex map do.
            const float u = 0.28f + 0.44f * (k == 1), v = k == 2 ? 0.72f : k == 1 ? 0.5f : 0.28f;
            std::vector<float> xy;
            for (int s = 0; s <= 6; ++s) {
                const float a = s * kPi / 3;
                xy.push_back(b.X(u + 0.2f * std::cos(a))), xy.push_back(b.Y(v + 0.2f * std::sin(a)));
            }
            for (int s = 0; s < 6; ++s)
                Line(c, xy[2 * s], xy[2 * s + 1], xy[2 * s + 2], xy[2 * s + 3], b.w / 14.0f, ink);
        }
    } else if (name == "ok") {
        Seg(c, b, 0.18f, 0.52f, 0.42f, 0.76f, 2.6f, Rgba(120, 220, 110));
        Seg(c, b, 0.42f, 0.76f, 0.84f, 0.22f, 2.6f, Rgba(120, 220, 110));
    } else if (name == "cancel" || name == "close" || name == "back") {
        Seg(c, b, 0.22f, 0.22f, 0.78f, 0.78f, 2.6f, red);
        Seg(c, b, 0.78f, 0.22f, 0.22f, 0.78f, 2.6f, red);
    } else if (name == "play") {
        Poly(c, b, {0.3f, 0.2f, 0.8f, 0.5f, 0.3f, 0.8f}, ink);
    } else if (name == "stop") {
        FillRect(c, int(b.X(0.25f)), int(b.Y(0.25f)), int(b.X(0.75f)), int(b.Y(0.75f)), ink);
    } else if (name == "ffwd" || name == "rewind") {
        const bool f = name == "ffwd";
        // Two triangles 0.3 apart. Rewind is the same picture mirrored at u 0.5: 0.15 + o becomes
        // 0.85 - o.
        for (float o : {0.0f, 0.3f}) {
            if (f) Poly(c, b, {0.15f + o, 0.25f, 0.5f + o, 0.5f, 0.15f + o, 0.75f}, ink);
            else Poly(c, b, {0.85f - o, 0.25f, 0.5f - o, 0.5f, 0.85f - o, 0.75f}, ink);
        }
    } else if (name == "human") {
        Disc(c, b, 0.5f, 0.28f, 0.14f, ink);
        Poly(c, b, {0.22f, 0.88f, 0.28f, 0.5f, 0.72f, 0.5f, 0.78f, 0.88f}, ink);
    } else if (name == "computer") {
        FillRect(c, int(b.X(0.15f)), int(b.Y(0.18f)), int(b.X(0.85f)), int(b.Y(0.66f)), ink);
        FillRect(c, int(b.X(0.22f)), int(b.Y(0.25f)), int(b.X(0.78f)), int(b.Y(0.58f)), Rgba(60, 120, 90));
        FillRect(c, int(b.X(0.3f)), int(b.Y(0.72f)), int(b.X(0.7f)), int(b.Y(0.84f)), ink);
    } else if (name == "check") {
        FillRect(c, int(b.X(0.0f)), int(b.Y(0.0f)), int(b.X(1.0f)), int(b.Y(1.0f)), Rgba(30, 30, 26));
        // Set in by one pixel and not by a share of the size, so the dark frame is one pixel wide
        // at any scale. Only the empty field is drawn here, without a tick.
        FillRect(c, int(b.X(0.0f)) + 1, int(b.Y(0.0f)) + 1, int(b.X(1.0f)) - 1, int(b.Y(1.0f)) - 1, Rgba(220, 212, 186));
    } else if (name == "disband") {
        Poly(c, b, {0.25f, 0.3f, 0.75f, 0.3f, 0.7f, 0.9f, 0.3f, 0.9f}, ink);
        FillRect(c, int(b.X(0.18f)), int(b.Y(0.18f)), int(b.X(0.82f)), int(b.Y(0.26f)), ink);
        FillRect(c, int(b.X(0.42f)), int(b.Y(0.1f)), int(b.X(0.58f)), int(b.Y(0.18f)), ink);
    } else if (name == "dossier") {
        FillRect(c, int(b.X(0.2f)), int(b.Y(0.12f)), int(b.X(0.8f)), int(b.Y(0.88f)), Rgba(200, 176, 120));
        Star(c, b, 0.5f, 0.45f, 0.22f, red);
    } else if (name == "inspect") {
        Ring(c, b, 0.42f, 0.42f, 0.24f, 2.0f, ink);
        Seg(c, b, 0.6f, 0.6f, 0.85f, 0.85f, 2.6f, ink);
    } else if (name == "showmap") {
        Ring(c, b, 0.5f, 0.5f, 0.3f, 1.6f, ink);
        Seg(c, b, 0.5f, 0.08f, 0.5f, 0.92f, 1.2f, ink);
        Seg(c, b, 0.08f, 0.5f, 0.92f, 0.5f, 1.2f, ink);
    } else if (name == "reinforce") {
        Seg(c, b, 0.5f, 0.15f, 0.5f, 0.85f, 3.0f, Rgba(120, 220, 110));
        Seg(c, b, 0.15f, 0.5f, 0.85f, 0.5f, 3.0f, Rgba(120, 220, 110));
    } else if (name == "upgrade") {
        Poly(c, b, {0.5f, 0.12f, 0.85f, 0.5f, 0.62f, 0.5f, 0.62f, 0.88f, 0.38f, 0.88f, 0.38f, 0.5f, 0.15f, 0.5f}, gold);
    } else if (name == "nation") {
        Seg(c, b, 0.25f, 0.1f, 0.25f, 0.92f, 1.4f, ink);
        Poly(c, b, {0.28f, 0.12f, 0.85f, 0.3f, 0.28f, 0.5f}, red);
        Arrow(c, Box{b.X(0.45f), b.Y(0.5f), b.w * 0.5f, b.h * 0.45f}, 0, ink);
    } else if (name == "mount") {
        Ring(c, b, 0.3f, 0.7f, 0.14f, 1.6f, ink);
        Ring(c, b, 0.72f, 0.7f, 0.14f, 1.6f, ink);
        Poly(c, b, {0.1f, 0.6f, 0.15f, 0.3f, 0.55f, 0.3f, 0.6f, 0.45f, 0.9f, 0.5f, 0.9f, 0.6f}, ink);
    } else if (name == "embark") {  // a ship
        Poly(c, b, {0.08f, 0.55f, 0.92f, 0.55f, 0.78f, 0.8f, 0.2f, 0.8f}, ink);
        FillRect(c, int(b.X(0.35f)), int(b.Y(0.3f)), int(b.X(0.62f)), int(b.Y(0.55f)), ink);
        FillRect(c, int(b.X(0.45f)), int(b.Y(0.15f)), int(b.X(0.52f)), int(b.Y(0.3f)), ink);
    } else if (name == "resupply") {  // a crate
        FillRect(c, int(b.X(0.2f)), int(b.Y(0.3f)), int(b.X(0.8f)), int(b.Y(0.82f)), Rgba(176, 136, 80));
        FrameRect(c, int(b.X(0.2f)), int(b.Y(0.3f)), int(b.X(0.8f)), int(b.Y(0.82f)), Rgba(90, 64, 30));
        Seg(c, b, 0.2f, 0.3f, 0.8f, 0.82f, 1.0f, Rgba(90, 64, 30));
        Seg(c, b, 0.8f, 0.3f, 0.2f, 0.82f, 1.0f, Rgba(90, 64, 30));
    } else if (name == "rename") {  // a pencil
        Seg(c, b, 0.2f, 0.8f, 0.75f, 0.25f, 3.0f, gold);
        Poly(c, b, {0.12f, 0.88f, 0.16f, 0.7f, 0.3f, 0.84f}, ink);
    } else if (name == "email") {
        FillRect(c, int(b.X(0.12f)), int(b.Y(0.25f)), int(b.X(0.88f)), int(b.Y(0.78f)), Rgba(236, 228, 204));
        Seg(c, b, 0.12f, 0.25f, 0.5f, 0.55f, 1.2f, Rgba(80, 70, 60));
        Seg(c, b, 0.88f, 0.25f, 0.5f, 0.55f, 1.2f, Rgba(80, 70, 60));
    } else if (name == "clock") {  // a watch face: the time per turn
        Disc(c, b, 0.5f, 0.5f, 0.38f, Rgba(236, 228, 204));
        Ring(c, b, 0.5f, 0.5f, 0.38f, 1.2f, ink);
        Seg(c, b, 0.5f, 0.5f, 0.5f, 0.24f, 1.4f, ink);
        Seg(c, b, 0.5f, 0.5f, 0.7f, 0.58f, 1.4f, ink);
        Disc(c, b, 0.5f, 0.5f, 0.05f, Rgba(186, 48, 38));
    } else if (name == "network") {
        for (float u : {0.2f, 0.8f}) Disc(c, b, u, 0.72f, 0.12f, ink);
        Disc(c, b, 0.5f, 0.25f, 0.12f, ink);
        Seg(c, b, 0.2f, 0.72f, 0.5f, 0.25f, 1.2f, ink);
        Seg(c, b, 0.8f, 0.72f, 0.5f, 0.25f, 1.2f, ink);
        Seg(c, b, 0.2f, 0.72f, 0.8f, 0.72f, 1.2f, ink);
    } else if (name == "trophy") {
        Poly(c, b, {0.25f, 0.15f, 0.75f, 0.15f, 0.68f, 0.5f, 0.32f, 0.5f}, gold);
        FillRect(c, int(b.X(0.45f)), int(b.Y(0.5f)), int(b.X(0.55f)), int(b.Y(0.72f)), gold);
        FillRect(c, int(b.X(0.3f)), int(b.Y(0.72f)), int(b.X(0.7f)), int(b.Y(0.84f)), gold);
    } else if (name == "editor") {
        Seg(c, b, 0.25f, 0.75f, 0.75f, 0.25f, 3.0f, ink);
        Ring(c, b, 0.75f, 0.25f, 0.13f, 1.6f, ink);
    } else if (name == "movie") {
        FillRect(c, int(b.X(0.12f)), int(b.Y(0.25f)), int(b.X(0.88f)), int(b.Y(0.75f)), ink);
        for (float u : {0.2f, 0.4f, 0.6f, 0.8f}) {
            // Without the added pixel a hole could vanish: 0.06 of a 12 pixel high icon is 0.72,
            // and both edges may be cut to the same whole number.
            FillRect(c, int(b.X(u - 0.04f)), int(b.Y(0.28f)), int(b.X(u + 0.04f)) + 1, int(b.Y(0.34f)) + 1, Rgba(40, 40, 36));
            FillRect(c, int(b.X(u - 0.04f)), int(b.Y(0.66f)), int(b.X(u + 0.04f)) + 1, int(b.Y(0.72f)) + 1, Rgba(40, 40, 36));
        }
    } else if (name == "exp_none") {  // no experience yet: the star's place, empty and grey
        StarOutline(c, b, 0.5f, 0.52f, 0.46f, 1.1f, Rgba(150, 150, 140));
    } else if (name.rfind("exp_", 0) == 0 && name.size() == 5 && name[4] >= '1' && name[4] <= '5') {
        // Experience levels 1 to 3 are gold chevrons, one for each; 4 a star; 5 two stars,
        // so that each level reads at a glance on a card.
        const int level = name[4] - '0';
        const Colour dark = Rgba(120, 88, 30);
        // Draws the dark strokes first and thinner gold ones 0.03 higher, so the dark shows as an
        // edge and shade. The point of the chevron is 0.22 above its ends.
        auto chevron = [&](float v) {
            Seg(c, b, 0.16f, v + 0.16f, 0.5f, v - 0.06f, 2.2f, dark);
            Seg(c, b, 0.5f, v - 0.06f, 0.84f, v + 0.16f, 2.2f, dark);
            Seg(c, b, 0.18f, v + 0.13f, 0.5f, v - 0.09f, 1.3f, gold);
            Seg(c, b, 0.5f, v - 0.09f, 0.82f, v + 0.13f, 1.3f, gold);
        };
        if (level <= 3) {
            // Centres the stack on 0.5 with a step of 0.26: one chevron sits at 0.5, two at 0.37
            // and 0.63, three at 0.24, 0.5 and 0.76.
            const float top = 0.5f - 0.13f * float(level - 1);
            for (int i = 0; i < level; ++i) chevron(top + 0.26f * float(i));
        } else if (level == 4) {
            Star(c, b, 0.5f, 0.53f, 0.44f, dark);
            Star(c, b, 0.5f, 0.52f, 0.38f, gold);
        } else {
            for (float u : {0.27f, 0.73f}) {
                Star(c, b, u, 0.53f, 0.3f, dark);
                Star(c, b, u, 0.52f, 0.26f, gold);
            }
        }
    } else if (name == "credits") {
        Star(c, b, 0.5f, 0.5f, 0.38f, gold);
    } else if (name == "exit") {
        FillRect(c, int(b.X(0.2f)), int(b.Y(0.12f)), int(b.X(0.6f)), int(b.Y(0.88f)), ink);
        FillRect(c, int(b.X(0.26f)), int(b.Y(0.18f)), int(b.X(0.54f)), int(b.Y(0.88f)), Rgba(40, 36, 30));
        Arrow(c, Box{b.X(0.4f), b.Y(0.3f), b.w * 0.6f, b.h * 0.4f}, 0, red);
    } else if (name == "campaign") {
        Star(c, b, 0.3f, 0.35f, 0.2f, gold);
        Star(c, b, 0.7f, 0.35f, 0.2f, gold);
        Star(c, b, 0.5f, 0.72f, 0.2f, gold);
    } else if (name == "scenario") {
        Poly(c, b, {0.2f, 0.15f, 0.8f, 0.15f, 0.8f, 0.85f, 0.2f, 0.85f}, Rgba(230, 216, 170));
        Seg(c, b, 0.5f, 0.2f, 0.5f, 0.8f, 1.0f, Rgba(120, 100, 70));
        Star(c, b, 0.35f, 0.45f, 0.12f, red);
    } else if (name.rfind("ed_", 0) == 0) {
        // The prefix's three characters go, and the rest is looked up in DrawEditorIcon, which has
        // its own dot for names it does not know.
        DrawEditorIcon(c, name.substr(3), b, ink);
    } else if (name.rfind("stat_", 0) == 0) {
        DrawStatIcon(c, name.substr(5), b, ink);
    } else if (name == "cls_tank") {  // a tank from the side
        FillRoundRect(c, int(b.X(0.06f)), int(b.Y(0.64f)), int(b.X(0.9f)), int(b.Y(0.88f)), b.h * 0.12f, ink);
        Poly(c, b, {0.1f, 0.64f, 0.14f, 0.48f, 0.8f, 0.48f, 0.9f, 0.64f}, ink);
        Poly(c, b, {0.32f, 0.48f, 0.36f, 0.3f, 0.62f, 0.3f, 0.68f, 0.48f}, ink);
        Seg(c, b, 0.64f, 0.38f, 0.98f, 0.36f, 1.3f, ink);
        for (float u : {0.18f, 0.34f, 0.5f, 0.66f, 0.8f}) Disc(c, b, u, 0.76f, 0.05f, Rgba(60, 66, 62));
    } else if (name == "cls_recon") {  // an armoured car on its wheels
        Poly(c, b, {0.06f, 0.66f, 0.08f, 0.44f, 0.3f, 0.4f, 0.4f, 0.28f, 0.62f, 0.28f, 0.68f, 0.4f, 0.84f, 0.42f,
                    0.96f, 0.56f, 0.94f, 0.66f}, ink);
        Seg(c, b, 0.6f, 0.33f, 0.86f, 0.31f, 1.0f, ink);
        for (float u : {0.22f, 0.5f, 0.78f}) {
            // Tyre and dark hub as a pair, and after the body, whose lower edge the wheels
            // overlap.
            Disc(c, b, u, 0.72f, 0.12f, ink);
            Disc(c, b, u, 0.72f, 0.05f, Rgba(60, 66, 62));
        }
    } else if (name == "cls_at") {  // a low gun behind its shield, the barrel level
        Poly(c, b, {0.4f, 0.3f, 0.5f, 0.3f, 0.54f, 0.7f, 0.36f, 0.7f}, ink);
        Seg(c, b, 0.45f, 0.46f, 0.98f, 0.46f, 1.4f, ink);
        Seg(c, b, 0.44f, 0.66f, 0.04f, 0.86f, 1.6f, ink);
        Disc(c, b, 0.46f, 0.72f, 0.14f, ink);
        Disc(c, b, 0.46f, 0.72f, 0.05f, Rgba(60, 66, 62));
    } else if (name == "cls_art") {  // a field gun, its barrel raised
        Seg(c, b, 0.34f, 0.6f, 0.86f, 0.14f, 2.2f, ink);
        Seg(c, b, 0.38f, 0.64f, 0.04f, 0.88f, 1.6f, ink);
        // Both the barrel and the trail start inside the wheel's disc, which hides their joint.
        Disc(c, b, 0.4f, 0.68f, 0.2f, ink);
        Disc(c, b, 0.4f, 0.68f, 0.08f, Rgba(60, 66, 62));
        Disc(c, b, 0.9f, 0.1f, 0.06f, gold);  // the muzzle's flash
    } else if (name == "cls_aa") {  // an anti-aircraft gun pointing at the sky, a burst above
        Poly(c, b, {0.1f, 0.9f, 0.3f, 0.72f, 0.6f, 0.72f, 0.8f, 0.9f}, ink);
        Disc(c, b, 0.45f, 0.66f, 0.12f, ink);
        Seg(c, b, 0.45f, 0.64f, 0.68f, 0.16f, 1.5f, ink);
        Seg(c, b, 0.5f, 0.66f, 0.74f, 0.2f, 1.0f, ink);
        Star(c, b, 0.84f, 0.14f, 0.13f, gold);
    } else if (name == "cls_inf") {  // two riflemen advancing
        for (float o : {0.0f, 0.34f}) {
            // The second man stands 0.34 to the right and 0.06 lower, but both pairs of feet end
            // at v 0.9, so he keeps the same ground with shorter legs.
            const float u = 0.2f + o, v = o > 0 ? 0.06f : 0.0f;
            Poly(c, b, {u - 0.1f, 0.2f + v, u + 0.1f, 0.2f + v, u + 0.12f, 0.26f + v, u - 0.12f, 0.26f + v}, ink);  // helmet
            Disc(c, b, u, 0.3f + v, 0.06f, ink);
            Poly(c, b, {u - 0.08f, 0.36f + v, u + 0.07f, 0.36f + v, u + 0.06f, 0.62f + v, u - 0.08f, 0.62f + v}, ink);
            Seg(c, b, u - 0.04f, 0.6f + v, u - 0.14f, 0.9f, 1.3f, ink);
            Seg(c, b, u + 0.02f, 0.6f + v, u + 0.12f, 0.9f, 1.3f, ink);
            Seg(c, b, u - 0.1f, 0.56f + v, u + 0.26f, 0.3f + v, 0.9f, ink);  // rifle
        }
    } else if (name == "cls_fighter") {  // a single-engined fighter from above, nose up
        Poly(c, b, {0.5f, 0.06f, 0.56f, 0.2f, 0.56f, 0.36f, 0.96f, 0.44f, 0.96f, 0.52f, 0.56f, 0.52f, 0.54f, 0.78f,
                    0.7f, 0.84f, 0.7f, 0.9f, 0.3f, 0.9f, 0.3f, 0.84f, 0.46f, 0.78f, 0.44f, 0.52f, 0.04f, 0.52f,
                    0.04f, 0.44f, 0.44f, 0.36f, 0.44f, 0.2f}, ink);
        Seg(c, b, 0.36f, 0.07f, 0.64f, 0.07f, 1.0f, ink);  // the propeller
    } else if (name == "cls_tacbomb") {                    // a twin-engined attack aircraft, a bomb falling away
        // Drawn left of the middle, with the wing tips at u 0 and 0.9, which leaves the lower
        // right free for the bomb.
        Poly(c, b, {0.42f, 0.04f, 0.5f, 0.1f, 0.5f, 0.3f, 0.9f, 0.36f, 0.9f, 0.44f, 0.5f, 0.46f, 0.48f, 0.7f,
                    0.6f, 0.74f, 0.6f, 0.8f, 0.26f, 0.8f, 0.26f, 0.74f, 0.38f, 0.7f, 0.36f, 0.46f, 0.0f, 0.44f,
                    0.0f, 0.36f, 0.36f, 0.3f, 0.36f, 0.1f}, ink);
        for (float u : {0.2f, 0.68f}) Poly(c, b, {u - 0.05f, 0.22f, u + 0.05f, 0.22f, u + 0.05f, 0.44f, u - 0.05f, 0.44f}, ink);
        Poly(c, b, {0.8f, 0.6f, 0.88f, 0.6f, 0.9f, 0.78f, 0.84f, 0.86f, 0.78f, 0.78f}, gold);  // the bomb
        Poly(c, b, {0.78f, 0.56f, 0.9f, 0.56f, 0.88f, 0.62f, 0.8f, 0.62f}, gold);
    } else {
        Disc(c, b, 0.5f, 0.5f, 0.16f, ink);
    }
}

// Three kinds of button come from one string: empty gives the bare face, a leading '"' gives the
// rest of the string as a text label, and anything else is a name for DrawIcon. The empty case
// must be tested first, before icon[0] is looked at.
Canvas IconButton(int w, int h, const std::string& icon, ButtonLook look, const Colour& face) {
    Canvas c = ButtonFace(w, h, look, face);
    if (icon.empty()) return c;  // a plain button: the face alone
    if (icon[0] == '"') {
        // Only the leading quote is cut; a closing one would be passed on as part of the label.
        ButtonLabel(c, icon.substr(1), look);
        return c;
    }
    const Colour ink = theme::kText;  // the greyed look recolours it below
    // The margin is 16 per cent of the shorter side on all four sides: 40 x 30 gives 4.8, leaving
    // a drawing of 30.4 x 20.4. A pressed button moves both corners by one pixel right and down,
    // so the picture shifts without changing size.
    const float m = std::min(w, h) * 0.16f, o = look == kDown ? 1.0f : 0.0f;
    // A shadow first so the pictogram stands off the face.
    Canvas icon1(w, h);
    // Drawn on a layer of its own because the shadow and the greyed copies are made from its
    // alpha, and because clear rectangles in some icons would otherwise hit the face.
    DrawIcon(icon1, icon, m + o, m + o, w - m + o, h - m + o, ink);
    if (look == kGreyed) {
        // Etched into the face: the pictogram in dark greys over a light copy one pixel
        // down and right, so that its whole shape stays and only the colour goes.
        Canvas light = icon1, dark = icon1;
        // Alpha is raised by half and capped at 1, so 0.5 becomes 0.75; soft edges stay firm when
        // the colour is gone.
        for (Colour& p : light.px) p = Colour{150, 152, 146, std::min(1.0f, p.a * 1.5f)};
        for (Colour& p : dark.px) {
            // Dark where the pictogram is light, near the face where it is dark, so that
            // inner marks (the i of info, a disk's label) stay apart.
            const float lum = (0.3f * p.r + 0.59f * p.g + 0.11f * p.b) / 255.0f, g = 42 + 44 * (1 - lum);
            // g runs from 42 for white ink to 86 for black, so the order of light and dark is
            // turned round. The brightness has to be read before p is overwritten.
            p = Colour{g, g + 2, g, std::min(1.0f, p.a * 1.5f)};
        }
        // The light copy goes first: what the dark one leaves uncovered, along the right and lower
        // edges, becomes the etched rim. The return below keeps the normal shadow off a greyed
        // button.
        Paste(c, light, 1, 1);
        Paste(c, dark, 0, 0);
        return c;
    }
    Canvas shadow = icon1;
    // Only the alpha of the pictogram is kept, at 0.6, so the shadow is soft wherever the edge was
    // soft.
    for (Colour& p : shadow.px) p = Colour{0, 0, 0, p.a * 0.6f};
    Paste(c, shadow, 1, 1);
    Paste(c, icon1, 0, 0);
    return c;
}
