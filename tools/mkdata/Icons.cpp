// Button pictograms, drawn as vector shapes so that they stay crisp at any button size.
#include <cmath>

#include "Sheets.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Box {
    float x, y, w, h;
    float X(float u) const { return x + u * w; }
    float Y(float v) const { return y + v * h; }
};

void Poly(Canvas& c, const Box& b, std::initializer_list<float> uv, const Colour& ink) {
    std::vector<float> xy;
    bool odd = false;
    for (float v : uv) xy.push_back(odd ? b.Y(v) : b.X(v)), odd = !odd;
    FillPolygon(c, xy, ink);
}

void Seg(Canvas& c, const Box& b, float u1, float v1, float u2, float v2, float wid, const Colour& ink) {
    Line(c, b.X(u1), b.Y(v1), b.X(u2), b.Y(v2), wid * b.w / 16.0f, ink);
}

void Disc(Canvas& c, const Box& b, float u, float v, float r, const Colour& ink) {
    FillEllipse(c, b.X(u), b.Y(v), r * b.w, r * b.h, ink);
}

void Ring(Canvas& c, const Box& b, float u, float v, float r, float wid, const Colour& ink) {
    RingEllipse(c, b.X(u), b.Y(v), r * b.w, r * b.h, wid * b.w / 16.0f, ink);
}

void Star(Canvas& c, const Box& b, float u, float v, float r, const Colour& ink) {
    std::vector<float> xy;
    for (int k = 0; k < 10; ++k) {
        const float a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.42f : r;
        xy.push_back(b.X(u) + rr * b.w * std::cos(a)), xy.push_back(b.Y(v) + rr * b.h * std::sin(a));
    }
    FillPolygon(c, xy, ink);
}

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

}  // namespace

void DrawIcon(Canvas& c, const std::string& name, float x1, float y1, float x2, float y2,
              const Colour& ink) {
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
        FillRect(c, int(b.X(0.1f)), int(b.Y(0.55f)), int(b.X(0.52f)), int(b.Y(0.95f)), Colour{0, 0, 0, 0});
        Poly(c, b, {0.1f, 0.35f, 0.42f, 0.35f, 0.26f, 0.62f}, ink);
    } else if (name == "buy") {  // a coin stack
        for (int k = 0; k < 3; ++k) {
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
        Poly(c, b, {0.5f, 0.1f, 0.58f, 0.5f, 0.42f, 0.5f}, red);
    } else if (name == "replay") {
        Ring(c, b, 0.5f, 0.5f, 0.34f, 1.6f, ink);
        Poly(c, b, {0.42f, 0.32f, 0.7f, 0.5f, 0.42f, 0.68f}, ink);
    } else if (name == "chat") {
        FillRoundRect(c, int(b.X(0.1f)), int(b.Y(0.15f)), int(b.X(0.9f)), int(b.Y(0.65f)), b.w * 0.12f, ink);
        Poly(c, b, {0.25f, 0.6f, 0.45f, 0.6f, 0.2f, 0.88f}, ink);
    } else if (name == "panel" || name == "options") {  // gear
        for (int k = 0; k < 8; ++k) {
            const float a = k * kPi / 4;
            Seg(c, b, 0.5f, 0.5f, 0.5f + 0.38f * std::cos(a), 0.5f + 0.38f * std::sin(a), 2.6f, ink);
        }
        Disc(c, b, 0.5f, 0.5f, 0.27f, ink);
        Disc(c, b, 0.5f, 0.5f, 0.1f, Rgba(60, 66, 62));
    } else if (name == "full") {
        for (int k = 0; k < 4; ++k) {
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
            FillRect(c, int(b.X(u - 0.04f)), int(b.Y(0.28f)), int(b.X(u + 0.04f)) + 1, int(b.Y(0.34f)) + 1, Rgba(40, 40, 36));
            FillRect(c, int(b.X(u - 0.04f)), int(b.Y(0.66f)), int(b.X(u + 0.04f)) + 1, int(b.Y(0.72f)) + 1, Rgba(40, 40, 36));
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
    } else {
        Disc(c, b, 0.5f, 0.5f, 0.16f, ink);
    }
}

Canvas IconButton(int w, int h, const std::string& icon, ButtonLook look, const Colour& face) {
    Canvas c = ButtonFace(w, h, look, face);
    if (icon.empty()) return c;  // a plain button: the face alone
    if (icon[0] == '"') {
        ButtonLabel(c, icon.substr(1), look);
        return c;
    }
    const Colour ink = look == kGreyed ? Rgba(130, 130, 122) : theme::kText;
    const float m = std::min(w, h) * 0.16f, o = look == kDown ? 1.0f : 0.0f;
    // A shadow first so the pictogram stands off the face.
    Canvas icon1(w, h);
    DrawIcon(icon1, icon, m + o, m + o, w - m + o, h - m + o, ink);
    Canvas shadow = icon1;
    for (Colour& p : shadow.px) p = Colour{0, 0, 0, p.a * 0.6f};
    Paste(c, shadow, 1, 1);
    if (look == kGreyed)
        for (Colour& p : icon1.px) {
            const float g = (p.r + p.g + p.b) / 3.0f * 0.45f + 20.0f;
            p.r = p.g = p.b = g;
        }
    Paste(c, icon1, 0, 0);
    return c;
}
