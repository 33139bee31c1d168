// "mouse.shp": the cursors. Every frame has its hot spot at its top left: the game itself
// moves the hot spot to the middle of frames 1, 11, 12, 29 and 30. All fit 80 x 60.
#include <cmath>

#include "Sheets.h"

namespace {

using namespace theme;

Canvas Arrow() {
    Canvas c(16, 24);
    const std::vector<float> arrow = {0.5f, 0.5f, 0.5f, 17.5f, 4.5f, 13.8f, 7.6f, 20.8f,
                                      10.4f, 19.6f, 7.4f, 12.8f, 12.6f, 12.6f};
    FillPolygon(c, arrow, kShadow);
    std::vector<float> inner = {1.8f, 3.2f, 1.8f, 14.4f, 4.9f, 11.5f, 8.2f, 18.8f,
                                9.0f, 18.4f, 5.9f, 11.3f, 9.8f, 11.3f};
    FillPolygon(c, inner, Rgba(246, 240, 222));
    Line(c, 2.4f, 4.5f, 2.4f, 12.0f, 1.0f, kWhite);
    DropShadow(c, 2, 2, 0.6f);
    return c;
}

// The attack cursor: two windows for the flags and the losses, a gunsight between them.
Canvas Crosshair() {
    Canvas c(60, 40);
    const Colour rim = Rgba(230, 60, 40), dark = kShadow;
    for (int side = 0; side < 2; ++side) {
        const int x1 = side ? 31 : 1, x2 = side ? 59 : 29;
        FrameRect(c, x1 - 1, 5, x2 + 1, 40, dark);
        FrameRect(c, x1, 6, x2, 39, rim);
        FrameRect(c, x1 + 1, 7, x2 - 1, 38, dark);
    }
    // The sight across the gap, centred where the pointer is: the game puts the hot spot
    // at (29, 19) for the composed cursor and at (30, 20) when it selects the frame alone,
    // so the sight's middle is the corner those two pixels share.
    RingEllipse(c, 30.0f, 20.0f, 6.0f, 6.0f, 1.6f, dark);
    RingEllipse(c, 30.0f, 20.0f, 5.0f, 5.0f, 1.2f, Rgba(255, 230, 120));
    Line(c, 30.0f, 0.5f, 30.0f, 13.0f, 1.4f, Rgba(255, 230, 120));
    Line(c, 30.0f, 27.0f, 30.0f, 39.5f, 1.4f, Rgba(255, 230, 120));
    c.Set(29, 19, Rgba(255, 80, 40));
    c.Set(30, 20, Rgba(255, 80, 40));
    return c;
}

Canvas Forbidden() {
    Canvas c(20, 20);
    RingEllipse(c, 10, 10, 8, 8, 3.4f, kShadow);
    RingEllipse(c, 10, 10, 8, 8, 2.0f, Rgba(220, 50, 40));
    Line(c, 4.5f, 15.5f, 15.5f, 4.5f, 2.2f, Rgba(220, 50, 40));
    return c;
}

// Wait: a field watch whose hand goes round in eight steps.
Canvas Watch(int step) {
    Canvas c(24, 24);
    FillEllipse(c, 12, 12, 11, 11, kShadow);
    FillEllipse(c, 12, 12, 10, 10, kBrass);
    FillEllipse(c, 12, 12, 8, 8, kParchment);
    for (int t = 0; t < 12; ++t) {
        const float a = t * 3.14159f / 6.0f;
        c.Set(int(12 + 6.8f * std::sin(a)), int(12 - 6.8f * std::cos(a)), kInk);
    }
    const float a = step * 3.14159f / 4.0f;
    Line(c, 12, 12, 12 + 6.5f * std::sin(a), 12 - 6.5f * std::cos(a), 1.6f, kRed);
    Line(c, 12, 12, 12 + 4.0f * std::sin(a * 0.125f + 2), 12 - 4.0f * std::cos(a * 0.125f + 2), 1.6f, kInk);
    FillRect(c, 10, 0, 14, 2, kBrassDark);
    return c;
}

// Mount switch: a wheel on a coloured disc (allied olive-blue, axis field grey).
Canvas Mount(bool axis) {
    Canvas c(28, 28);
    const Colour disc = axis ? Rgba(120, 124, 126) : Rgba(70, 96, 150);
    FillEllipse(c, 14, 14, 13, 13, kShadow);
    FillEllipse(c, 14, 14, 12, 12, disc);
    RingEllipse(c, 14, 14, 7, 7, 3.0f, kShadow);
    RingEllipse(c, 14, 14, 7, 7, 1.5f, Rgba(60, 60, 56));
    FillEllipse(c, 14, 14, 2.5f, 2.5f, kParchment);
    for (int k = 0; k < 6; ++k) {
        const float a = k * 3.14159f / 3.0f;
        Line(c, 14, 14, 14 + 5.5f * std::cos(a), 14 + 5.5f * std::sin(a), 1.0f, kParchment);
    }
    // Arrows round the wheel: on and off.
    Line(c, 5, 5, 9, 2.5f, 1.4f, kText);
    Line(c, 23, 23, 19, 25.5f, 1.4f, kText);
    return c;
}

// Loss digits for the attack cursor: 12 x 10, bright on dark.
Canvas Digit(int n) {
    Canvas c(14, 10);
    const std::string s = std::to_string(n);
    FillRoundRect(c, 0, 0, 14, 10, 2.0f, Colour{14, 14, 12, 0.85f});
    DrawTextCentred(c, 0, 0, 14, 10, s, n == 0 ? kText : Rgba(255, 110, 80));
    return c;
}

Canvas Detonator(bool blown) {
    Canvas c(28, 28);
    if (!blown) {
        FillRect(c, 6, 12, 22, 26, kShadow);
        Bevel(c, 7, 13, 21, 25, Rgba(120, 90, 50), 1, false);
        FillRect(c, 13, 3, 15, 13, kShadow);
        FillRect(c, 8, 2, 20, 5, kShadow);
        FillRect(c, 9, 3, 19, 4, kSteelLight);
        DrawTextCentred(c, 7, 14, 21, 25, "TNT", Rgba(250, 220, 120));
    } else {
        std::vector<float> burst;
        for (int k = 0; k < 16; ++k) {
            const float a = k * 3.14159f / 8.0f, r = k % 2 ? 6.0f : 13.0f;
            burst.push_back(14 + r * std::cos(a)), burst.push_back(14 + r * std::sin(a));
        }
        FillPolygon(c, burst, kShadow);
        for (float& v : burst) v = 14 + (v - 14) * 0.8f;
        FillPolygon(c, burst, Rgba(250, 150, 40));
        FillEllipse(c, 14, 14, 4, 4, Rgba(255, 240, 160));
    }
    return c;
}

}  // namespace

bool BuildCursorSheets(DataSet& set) {
    std::vector<Picture> f;
    f.push_back(Quantise(Arrow()));
    f.push_back(Quantise(Crosshair(), 0, 0, false, false));
    f.push_back(Quantise(Forbidden()));
    for (int i = 0; i < 8; ++i) f.push_back(Quantise(Watch(i)));
    f.push_back(Quantise(Mount(false)));
    f.push_back(Quantise(Mount(true)));
    for (int n = 0; n < 16; ++n) f.push_back(Quantise(Digit(n), 0, 0, false, false));
    f.push_back(Quantise(Detonator(false)));
    f.push_back(Quantise(Detonator(true)));
    return AddSheet(set, "mouse.shp", f);
}
