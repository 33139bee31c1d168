// Pictures that sit on the map: the selection marker and hex marks, unit badges, flags
// and strategic dots, firing and explosions. Facings follow the map objects: 0 faces
// down the screen, 4 right, 8 up (counter-clockwise); frames exist for 0 .. 8 and the
// game mirrors them for 9 .. 15.
#include <cmath>

#include "Sheets.h"

namespace {

using namespace theme;
constexpr float kPi = 3.14159265f;

// Direction of a facing on screen (x right, y down).
void FacingVector(int facing, float& dx, float& dy) {
    // Facings are 22.5 degrees apart and the result has unit length, so callers can multiply it by
    // a pixel distance. Facing 0 gives (0, 1), 4 gives (1, 0) and 8 gives (0, -1).
    const float a = facing * kPi / 8.0f;
    dx = std::sin(a), dy = std::cos(a);
}

// A linear congruential generator whose whole state is the caller's s, so the same seed repeats
// the same pictures. The low eight bits are dropped because they are the least random ones in such
// a generator.
uint32_t Rand(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}
// Gives 0 .. 1 with both ends possible, and moves s on by one step. Adding or removing a call
// therefore changes whatever is drawn later from the same state.
float Rnd(uint32_t& s) { return (Rand(s) & 0xFFFF) / 65535.0f; }

// Returns the six corners as twelve floats, x and y in turn, with each corner pulled inset pixels
// towards the centre (30, 25). With inset 3 the left corner (0, 25) becomes (3, 25).
std::vector<float> HexPath(float inset) {
    // The hex box is 60 x 50 with its corners at (15,0) (44,0) (59,24.5) (44,49) (15,49) (0,24.5).
    const float pts[6][2] = {{15, 0}, {45, 0}, {60, 25}, {45, 50}, {15, 50}, {0, 25}};
    std::vector<float> xy;
    for (auto& p : pts) {
        const float dx = p[0] - 30, dy = p[1] - 25;
        const float len = std::sqrt(dx * dx + dy * dy);
        xy.push_back(p[0] - dx / len * inset), xy.push_back(p[1] - dy / len * inset);
    }
    return xy;
}

// Selection marker: a brass ring of the hex drawn at (centre - 28, centre - 24).
Canvas SelectionMarker() {
    Canvas c(56, 48);
    std::vector<float> xy = HexPath(3.0f);
    // Moves the hex centre from (30, 25) to (28, 24), the middle of this smaller canvas.
    for (size_t i = 0; i < xy.size(); i += 2) xy[i] -= 2, xy[i + 1] -= 1;
    // The whole dark ring goes down before the bright one. In a single loop the shadow of the next
    // side would cover the bright end of the side before it.
    for (size_t i = 0; i < 12; i += 2) {
        // The modulus joins the last corner to the first: for i = 10, j is 0.
        const size_t j = (i + 2) % 12;
        Line(c, xy[i], xy[i + 1], xy[j], xy[j + 1], 3.0f, kShadow);
    }
    for (size_t i = 0; i < 12; i += 2) {
        const size_t j = (i + 2) % 12;
        Line(c, xy[i], xy[i + 1], xy[j], xy[j + 1], 1.5f, Rgba(255, 226, 90));
    }
    return c;
}

// Makes two pictures from one path, so the fill and the outline cover the same hex. The half-pixel
// inset keeps the thin line from lying half outside the canvas.
Canvas HexOutline(bool filled) {
    Canvas c(60, 50);
    const std::vector<float> xy = HexPath(0.5f);
    if (filled) {
        FillPolygon(c, xy, Colour{255, 240, 150, 1.0f});
        return c;
    }
    for (size_t i = 0; i < 12; i += 2) {
        const size_t j = (i + 2) % 12;
        Line(c, xy[i], xy[i + 1], xy[j], xy[j + 1], 1.2f, Rgba(255, 238, 72));
    }
    return c;
}

// Badges: a small number plate under the unit, in the hex box (drawn at its corner). Its
// shadowed outline is the hex flag's own box (20 x 13, bottom on the hex's lower edge), so a
// unit on a town hides the flag whole and an objective's frame rings the plate cleanly.
struct PlateStyle {
    // The fill of the plate and the colour of its digits; they are chosen as a pair so that the
    // number stays readable.
    Colour face, ink;
};

// Draws the strength as decimal text on a plate of fixed size, which does not widen for longer
// numbers. The callers pass 0 .. 21, so two digits are the most it has to hold.
Canvas Badge(int strength, const PlateStyle& s) {
    Canvas c(60, 50);
    const std::string text = std::to_string(strength);
    const int x1 = 20, y1 = 37, x2 = 38, y2 = 48;
    // Right and bottom edges are exclusive, so the shadow covers x 19 .. 38 and y 36 .. 48, which
    // is the 20 x 13 of the flag.
    FillRect(c, x1 - 1, y1 - 1, x2 + 1, y2 + 1, kShadow);
    // A flat face with a lit top row: a gradient this short quantises into a stripe.
    FillRect(c, x1, y1, x2, y2, s.face);
    FillRect(c, x1, y1, x2, y1 + 1, Mix(s.face, kWhite, 0.35f));
    // The text area starts one row down to leave the lit row out of the centring.
    DrawTextCentred(c, x1, y1 + 1, x2, y2, text, s.ink);
    return c;
}

// A star left of the number plate: its centre is at x = 13.5 and its radius 4.4, so it ends before
// the plate's shadow begins at 19. The rest of the picture stays empty, so it can be laid over a
// badge.
Canvas LeaderMark() {
    Canvas c(60, 50);
    std::vector<float> star;
    for (int k = 0; k < 10; ++k) {
        // Starting at minus a quarter turn puts the first point at the top, since y grows
        // downwards. Odd corners take the short radius and form the notches.
        const float a = -kPi / 2 + k * kPi / 5, r = k % 2 ? 1.8f : 4.4f;
        star.push_back(13.5f + r * std::cos(a)), star.push_back(42.5f + r * std::sin(a));
    }
    FillPolygon(c, star, kShadow);
    // Shrinks the same star about its own centre to 70 per cent, so that the dark one drawn before
    // it shows as a rim.
    for (size_t i = 0; i < star.size(); i += 2) star[i] = 13.5f + (star[i] - 13.5f) * 0.7f, star[i + 1] = 42.5f + (star[i + 1] - 42.5f) * 0.7f;
    FillPolygon(c, star, Rgba(255, 214, 80));
    return c;
}

Canvas ReadyMark() {
    // Unit flag 0x2000 (may still act): a small green lamp at the plate's right.
    Canvas c(60, 50);
    // The lamp's left edge is at 41.3, clear of the plate's shadow, which ends at 39. The smaller
    // green disc leaves a one-pixel dark rim.
    FillEllipse(c, 44.5f, 43.5f, 3.2f, 3.2f, kShadow);
    FillEllipse(c, 44.5f, 43.5f, 2.2f, 2.2f, Rgba(110, 230, 90));
    return c;
}

// Fills the sheet by fixed frame numbers: 0 .. 15 active plates, 16 the lamp, 17 .. 60 the two
// sides, 61 .. 104 the same sides in dull colours, 105 .. 192 the four players and 193 .. 280 the
// players in pale colours. The blocks from 17 on use 22 frames per side or player, for strengths 0
// .. 21.
std::vector<Picture> UnitInfoFrames() {
    const PlateStyle active{Rgba(246, 240, 220), Rgba(20, 20, 16)};
    const PlateStyle side[2] = {{Rgba(150, 156, 160), Rgba(10, 10, 10)}, {Rgba(196, 176, 112), Rgba(20, 16, 8)}};
    const PlateStyle sideDone[2] = {{Rgba(92, 96, 100), Rgba(210, 210, 200)}, {Rgba(120, 106, 66), Rgba(230, 220, 190)}};
    const Colour players[4] = {Rgba(196, 64, 48), Rgba(64, 104, 196), Rgba(72, 150, 72), Rgba(214, 184, 60)};
    std::vector<Picture> f(281);
    // A later put to the same frame replaces the earlier picture, which the leader marks below
    // depend on.
    auto put = [&](int frame, const Canvas& c) { f[size_t(frame)] = Quantise(c, 0, 0, false, false); };
    for (int s = 0; s <= 15; ++s) put(s, Badge(s, active));
    put(16, ReadyMark());
    for (int d = 0; d < 2; ++d)
        for (int s = 0; s <= 21; ++s) {
            // Side 1 with strength 10 lands on 17 + 22 + 10 = 49, and its dull twin 44 frames
            // later on 93.
            put(17 + 22 * d + s, Badge(s, side[d]));
            put(61 + 22 * d + s, Badge(s, sideDone[d]));
        }
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s <= 21; ++s) {
            // Player 3 with strength 21 lands on 105 + 66 + 21 = 192, the last frame before the
            // pale block.
            put(105 + 22 * p + s, Badge(s, {players[p], kWhite}));
            put(193 + 22 * p + s, Badge(s, {Mix(players[p], kWhite, 0.55f), Rgba(20, 20, 16)}));
        }
    // Leader marks drawn over the plates of either side.
    put(38, LeaderMark());
    // Frames 38 and 60 are the strength 21 places of side 0 and side 1, so these calls must come
    // after the loop that fills both sides. Strength 20 is then the highest with a plate of its
    // own in those two blocks.
    put(60, LeaderMark());
    // A frame number that nothing has filled gets an empty hex box, so that the sheet has no entry
    // without a picture.
    for (Picture& p : f)
        if (p.px.empty()) p = Quantise(Canvas(60, 50));
    return f;
}

// Flags of the 26 nations, simplified to read at 20 x 13.
void Stripes(Canvas& c, int w, int h, std::initializer_list<Colour> cols, bool vertical) {
    const int n = int(cols.size());
    int i = 0;
    for (const Colour& col : cols) {
        // Multiplying before dividing makes each stripe begin where the last one ended, with the
        // rounding spread among them. Three stripes on 13 rows start at 0, 4 and 8 and are 4, 4
        // and 5 rows high.
        if (vertical) FillRect(c, w * i / n, 0, w * (i + 1) / n, h, col);
        else FillRect(c, 0, h * i / n, w, h * (i + 1) / n, col);
        ++i;
    }
}

// The upright stands left of the middle, at three eighths of the width. A null inner leaves a
// plain two-colour cross; otherwise a second cross of about half the thickness is laid over the
// first.
void NordicCross(Canvas& c, int w, int h, const Colour& field, const Colour& cross, const Colour* inner) {
    FillRect(c, 0, 0, w, h, field);
    // At 20 x 13 this gives t = 3 and cx = 7, so the upright fills columns 6 .. 8 and the bar rows
    // 5 .. 7. The minimum of 2 keeps the cross visible on very low flags.
    const int t = std::max(2, h / 4), cx = w * 3 / 8;
    FillRect(c, cx - t / 2, 0, cx - t / 2 + t, h, cross);
    FillRect(c, 0, h / 2 - t / 2, w, h / 2 - t / 2 + t, cross);
    if (inner) {
        const int u = std::max(1, t / 2);
        FillRect(c, cx - u / 2, 0, cx - u / 2 + u, h, *inner);
        FillRect(c, 0, h / 2 - u / 2, w, h / 2 - u / 2 + u, *inner);
    }
}

void StarAt(Canvas& c, float x, float y, float r, const Colour& col) {
    std::vector<float> star;
    for (int k = 0; k < 10; ++k) {
        const float a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.42f : r;
        star.push_back(x + rr * std::cos(a)), star.push_back(y + rr * std::sin(a));
    }
    FillPolygon(c, star, col);
}

// Paints one nation's flag at any size from proportions of w and h; the sheet uses 20 x 13 and 40
// x 26. Shapes are laid over one another, so the order of calls within a case matters. A number
// without a case gives a white flag.
Canvas Flag(int nation, int w, int h) {
    Canvas c(w, h);
    const Colour red = Rgba(206, 40, 36), white = Rgba(244, 244, 240), blue = Rgba(30, 64, 160),
                 green = Rgba(30, 130, 60), yellow = Rgba(246, 204, 40), black = Rgba(20, 20, 20),
                 sky = Rgba(90, 150, 220), purple = Rgba(118, 46, 120);
    switch (nation) {
        case 1: Stripes(c, w, h, {red, white, red}, false); break;
        case 2: Stripes(c, w, h, {black, yellow, red}, true); break;
        case 3: Stripes(c, w, h, {white, green, red}, false); break;
        case 4:
            Stripes(c, w, h, {white, red}, false);
            // The wedge has its base on the hoist and its tip at the flag's centre, covering the
            // left ends of both stripes.
            FillPolygon(c, {0, 0, w * 0.5f, h * 0.5f, 0, float(h)}, blue);
            break;
        case 5: NordicCross(c, w, h, red, white, nullptr); break;
        case 6: NordicCross(c, w, h, white, blue, nullptr); break;
        case 7: Stripes(c, w, h, {blue, white, red}, true); break;
        case 8: {  // the army's cross on field grey
            FillRect(c, 0, 0, w, h, Rgba(128, 134, 128));
            const float cx = w / 2.0f, cy = h / 2.0f, a = h * 0.42f, t = std::max(1.5f, h * 0.16f);
            // The white cross is cut one pixel larger than the black one on all sides, including
            // the arm ends, and so remains as its border. At 20 x 13 the white bar covers columns
            // 4 .. 15 and the black one 5 .. 14.
            FillRect(c, int(cx - a), int(cy - t - 1), int(cx + a) + 1, int(cy + t + 1) + 1, white);
            FillRect(c, int(cx - t - 1), int(cy - a), int(cx + t + 1) + 1, int(cy + a) + 1, white);
            FillRect(c, int(cx - a) + 1, int(cy - t), int(cx + a), int(cy + t) + 1, black);
            FillRect(c, int(cx - t), int(cy - a) + 1, int(cx + t) + 1, int(cy + a), black);
            break;
        }
        case 9:
            // Odd stripes are white, so the first and the last of the nine have the field colour.
            for (int i = 0; i < 9; ++i) FillRect(c, 0, h * i / 9, w, h * (i + 1) / 9, i % 2 ? white : sky);
            // The canton is five stripes high, and its cross bar takes the third of them, which
            // leaves two stripes above and two below.
            FillRect(c, 0, 0, w * 2 / 5, h * 5 / 9, sky);
            FillRect(c, w / 5 - 1, 0, w / 5 + 1, h * 5 / 9, white);
            FillRect(c, 0, h * 2 / 9, w * 2 / 5, h * 3 / 9, white);
            break;
        case 10: {  // thirteen stripes and a canton of stars in rows
            for (int i = 0; i < 13; ++i) FillRect(c, 0, h * i / 13, w, h * (i + 1) / 13, i % 2 ? white : red);
            const int cw = w * 2 / 5, ch = h * 7 / 13;
            FillRect(c, 0, 0, cw, ch, blue);
            // The star grid follows the canton's size, with minimums for the small flag. At 20 x
            // 13 the canton is 8 x 7 and gets 3 columns by 2 rows; at 40 x 26 it is 16 x 14 and
            // gets 5 by 4.
            const int cols = std::max(3, cw / 3), rows = std::max(2, ch / 3);
            for (int r = 0; r < rows; ++r)
                for (int k = r % 2; k < cols; k += 2) {
                    const float x = (k + 0.5f) * cw / float(cols), y = (r + 0.5f) * ch / float(rows);
                    // On the small flag a star shape would blur into a smudge, so single pixels
                    // stand for the stars there.
                    if (h >= 20) StarAt(c, x, y, 1.3f, white);
                    else c.Set(int(x), int(y), white);
                }
            break;
        }
        case 11: Stripes(c, w, h, {red, white, green}, false); break;
        case 12:
            FillRect(c, 0, 0, w, h, red);
            FillEllipse(c, w * 0.4f, h * 0.5f, h * 0.3f, h * 0.3f, white);
            // A smaller disc in the field colour, set to the right, bites the white disc into a
            // crescent open to the right. The star goes into that opening and must therefore come
            // last.
            FillEllipse(c, w * 0.46f, h * 0.5f, h * 0.25f, h * 0.25f, red);
            StarAt(c, w * 0.62f, h * 0.5f, h * 0.14f, white);
            break;
        case 13: Stripes(c, w, h, {green, white, red}, true); break;
        case 14: Stripes(c, w, h, {red, white, blue}, false); break;
        case 15: {
            const Colour b = blue;
            NordicCross(c, w, h, red, white, &b);
            break;
        }
        case 16: Stripes(c, w, h, {white, red}, false); break;
        case 17:
            FillRect(c, 0, 0, w * 2 / 5, h, green);
            FillRect(c, w * 2 / 5, 0, w, h, red);
            FillEllipse(c, w * 0.4f, h * 0.5f, h * 0.22f, h * 0.22f, yellow);
            break;
        case 18: Stripes(c, w, h, {blue, yellow, red}, true); break;
        case 19:
        case 25:
            FillRect(c, 0, 0, w, h, red);
            FillRect(c, 0, h / 4, w, h - h / 4, yellow);
            break;
        case 20: {  // red, with the gold star over the hammer and sickle at the hoist
            FillRect(c, 0, 0, w, h, red);
            // One unit is a thirteenth of the height: one pixel on the small flag, two on the
            // large one. The line thickness never drops below one pixel.
            const float u = h / 13.0f, x0 = w * 0.2f, y0 = 6.6f * u, t = std::max(1.0f, 0.75f * u);
            StarAt(c, x0, 2.0f * u, std::max(1.3f, 1.25f * u), yellow);
            RingEllipse(c, x0, y0, 2.3f * u, 2.3f * u, t, yellow);  // the sickle's blade, open to the upper right
            // These two red polygons wipe out the ring's upper right quarter and a little below
            // it; their reach of 3 units exceeds the ring's radius of 2.3. The handle and the
            // hammer follow afterwards, or they would be wiped out too.
            FillPolygon(c, {x0, y0, x0 + 3 * u, y0 - 3 * u, x0 + 3 * u, y0 + 0.3f * u, x0, y0 + 0.3f * u}, red);
            FillPolygon(c, {x0, y0, x0, y0 - 3 * u, x0 + 3 * u, y0 - 3 * u}, red);
            Line(c, x0 - 1.4f * u, y0 + 1.7f * u, x0 - 2.4f * u, y0 + 2.8f * u, t, yellow);   // its handle
            Line(c, x0 - 1.2f * u, y0 + 2.4f * u, x0 + 1.6f * u, y0 - 1.4f * u, t, yellow);   // the hammer's shaft
            Line(c, x0 + 0.6f * u, y0 - 2.2f * u, x0 + 2.6f * u, y0 - 0.6f * u, t * 1.3f, yellow);  // and head
            break;
        }
        case 21: {
            const Colour y = yellow;
            NordicCross(c, w, h, Rgba(40, 90, 170), y, nullptr);
            break;
        }
        case 22: {
            FillRect(c, 0, 0, w, h, red);
            const float cx = w / 2.0f, cy = h / 2.0f, a = h * 0.32f, t = std::max(1.0f, h * 0.1f);
            FillRect(c, int(cx - a), int(cy - t), int(cx + a) + 1, int(cy + t) + 1, white);
            FillRect(c, int(cx - t), int(cy - a), int(cx + t) + 1, int(cy + a) + 1, white);
            break;
        }
        case 23:
            FillRect(c, 0, 0, w, h, blue);
            // White goes under red twice, first for the diagonals and then for the upright cross.
            // The upright cross comes second so that its white edge cuts through the diagonals.
            Line(c, 0, 0, float(w), float(h), h * 0.28f, white);
            Line(c, float(w), 0, 0, float(h), h * 0.28f, white);
            Line(c, 0, 0, float(w), float(h), h * 0.1f, red);
            Line(c, float(w), 0, 0, float(h), h * 0.1f, red);
            FillRect(c, w / 2 - h / 6 - 1, 0, w / 2 + h / 6 + 1, h, white);
            FillRect(c, 0, h / 2 - h / 6 - 1, w, h / 2 + h / 6 + 1, white);
            FillRect(c, w / 2 - h / 10, 0, w / 2 + h / 10 + 1, h, red);
            FillRect(c, 0, h / 2 - h / 10, w, h / 2 + h / 10 + 1, red);
            break;
        case 24: Stripes(c, w, h, {blue, white, red}, false); break;
        case 26: Stripes(c, w, h, {red, yellow, purple}, false); break;
        default: FillRect(c, 0, 0, w, h, white); break;
    }
    // Flat colours in a dark rim keep the flags clean and apart from the map.
    FrameRect(c, 0, 0, w, h, kShadow);
    return c;
}

// A round marker whose ring tells whether it is the own one: light yellow if so, dark otherwise.
// The core is the nation's colour from the table, indexed by nation number; entry 0, a light grey,
// also serves numbers outside 0 .. 26.
Canvas Dot(int nation, bool own) {
    Canvas c(7, 7);
    // Each nation's dot in its flag's strongest colour.
    static const Colour kDotColours[27] = {
        Rgba(200, 200, 200), Rgba(206, 40, 36), Rgba(246, 204, 40), Rgba(30, 130, 60), Rgba(30, 64, 160),
        Rgba(206, 40, 36), Rgba(244, 244, 240), Rgba(30, 64, 160), Rgba(128, 134, 128), Rgba(90, 150, 220),
        Rgba(30, 64, 160), Rgba(30, 130, 60), Rgba(206, 40, 36), Rgba(30, 130, 60), Rgba(230, 120, 40),
        Rgba(206, 40, 36), Rgba(244, 244, 240), Rgba(30, 130, 60), Rgba(246, 204, 40), Rgba(246, 204, 40),
        Rgba(206, 40, 36), Rgba(40, 90, 170), Rgba(206, 40, 36), Rgba(200, 160, 120), Rgba(30, 64, 160),
        Rgba(200, 170, 40), Rgba(120, 50, 120)};
    const Colour core = kDotColours[nation >= 0 && nation <= 26 ? nation : 0];
    FillEllipse(c, 3.5f, 3.5f, 3.5f, 3.5f, own ? Rgba(255, 240, 120) : kShadow);
    FillEllipse(c, 3.5f, 3.5f, 2.4f, 2.4f, core);
    return c;
}

// The frame number follows from the push order. Nation n has its small flag at n - 1, its large
// flag at n + 25, its dot at n + 51 and its own dot at n + 76.
std::vector<Picture> FlagFrames() {
    std::vector<Picture> f;
    for (int n = 1; n <= 26; ++n) f.push_back(Quantise(Flag(n, 20, 13), 0, 0, false, false));
    for (int n = 1; n <= 26; ++n) f.push_back(Quantise(Flag(n, 40, 26), 0, 0, false, false));
    for (int n = 1; n <= 26; ++n) f.push_back(Quantise(Dot(n, false), 0, 0, false, false));
    // Frame 77 serves both as nation 26's dot and nation 1's own dot; nation 1 wins.
    f.back() = Quantise(Dot(1, true), 0, 0, false, false);
    // Starts at nation 2, because nation 1's own dot has just replaced frame 77. The replacement
    // uses back(), so it has to run before this loop adds frames 78 .. 102.
    for (int n = 2; n <= 26; ++n) f.push_back(Quantise(Dot(n, true), 0, 0, false, false));
    return f;
}

// A fire-and-smoke puff at (x, y) of radius r, heat 0 .. 1 (1 white-hot).
void Puff(Canvas& c, float x, float y, float r, float heat, float alpha, uint32_t seed) {
    const Colour hot = Rgba(255, 246, 190), fire = Rgba(250, 150, 40), ember = Rgba(190, 60, 20),
                 smoke = Rgba(70, 66, 60);
    // Three colour ramps, each about a third of the heat range wide: smoke to ember, ember to
    // fire, fire to white-hot. Heat 0.5 gives (0.5 - 0.33) * 3 = 0.51, half-way between ember and
    // fire.
    Colour col = heat > 0.66f ? Mix(fire, hot, (heat - 0.66f) * 3)
                 : heat > 0.33f ? Mix(ember, fire, (heat - 0.33f) * 3)
                                : Mix(smoke, ember, heat * 3);
    col.a = alpha;
    const int x1 = int(x - r - 1), y1 = int(y - r - 1), x2 = int(x + r + 2), y2 = int(y + r + 2);
    for (int py = y1; py < y2; ++py)
        for (int px = x1; px < x2; ++px) {
            // Distances are measured in radii from the pixel's centre, so r must not be zero.
            const float dx = (px + 0.5f - x) / r, dy = (py + 0.5f - y) / r;
            const float n = ValueNoise(px * 0.35f, py * 0.35f, seed);
            // The noise shifts the distance at which the puff ends, which makes the rim ragged;
            // the same value also varies the brightness below. It depends on the canvas position
            // and the seed, so the pattern stays in place while a puff moves through it.
            const float d = std::sqrt(dx * dx + dy * dy) + (n - 0.5f) * 0.5f;
            if (d < 1.0f) c.Blend(px, py, Scale(col, 0.85f + 0.3f * n), 1.0f);
        }
}

// One explosion: n frames in a 64 x 64 box, rising from its bottom centre.
struct ExplosionStyle {
    // Includes the crater picture where there is one.
    int frames;
    float size;     // fireball radius at its largest
    float height;   // how high above the ground it bursts (air bursts)
    float smoke;    // how much smoke follows
    bool crater;    // the last frame is a crater left on the map
    bool water;     // a splash
    // Start of the random sequence, shared by all frames of one explosion.
    uint32_t seed;
};

// Draws frame i by one of three paths: crater, splash or fireball. The first two return early, and
// the crater is tested first.
Canvas ExplosionFrame(const ExplosionStyle& s, int i) {
    Canvas c(64, 64);
    // Runs from 0 on the first frame to 1 on the last; a single frame counts as the start and
    // avoids a division by zero.
    const float t = s.frames > 1 ? float(i) / float(s.frames - 1) : 0.0f;
    // Restarting from the same seed in each frame gives every puff, jet and piece of debris the
    // same direction and size throughout, so they move smoothly instead of jumping about.
    uint32_t r = s.seed;
    const float baseY = 60.0f - s.height;
    if (s.crater && i == s.frames - 1) {
        FillEllipse(c, 32, 56, 14, 5, Rgba(60, 50, 40));
        FillEllipse(c, 32, 55.5f, 10, 3.4f, Rgba(30, 28, 24));
        for (int k = 0; k < 10; ++k) {
            const float a = Rnd(r) * 2 * kPi, d = 13 + Rnd(r) * 6;
            // The factor 0.35 flattens the ring of thrown earth to match the crater, which is seen
            // at a slant.
            c.Blend(int(32 + d * std::cos(a)), int(56 + d * 0.35f * std::sin(a)), Rgba(70, 60, 48));
        }
        return c;
    }
    if (s.water) {
        // The jets rise until t is about 0.4, then sink, and stay at about 14 rows from t = 0.71
        // on, where the sine's argument is capped.
        const float h = 44 * std::sin(std::min(1.0f, t * 1.4f) * kPi * 0.9f);
        for (int k = 0; k < 14; ++k) {
            const float x = 32 + (Rnd(r) - 0.5f) * 26, top = 60 - h * (0.5f + 0.5f * Rnd(r));
            // The top leans outwards by three tenths of the jet's distance from the middle, so the
            // splash opens like a crown. The colour fades to half alpha.
            Line(c, x, 60, x + (x - 32) * 0.3f, top, 2.2f, Rgba(200, 226, 240, 1.0f - t * 0.5f));
        }
        // Foam at the foot of the jets, shrinking from radius 15 to 3.
        Puff(c, 32, 58, 12 * (1 - t) + 3, 0.2f, 0.8f, s.seed);
        return c;
    }
    // Fire grows fast and cools; smoke rises and spreads.
    const float grow = std::min(1.0f, t * 3.0f);
    // The heat is gone at t = 0.77, while the growth is complete at t = 0.33, so the last frames
    // show smoke alone.
    const float cool = std::max(0.0f, 1.0f - t * 1.3f);
    const int puffs = 9;
    for (int k = 0; k < puffs; ++k) {
        const float ang = Rnd(r) * 2 * kPi, dist = Rnd(r) * s.size * 0.8f;
        const float px = 32 + dist * std::cos(ang) * grow;
        // The puff starts above the burst point, spreads with grow and climbs 14 rows times the
        // smoke factor over the whole run.
        const float py = baseY - s.size * 0.6f - dist * std::sin(ang) * 0.7f * grow - t * 14 * s.smoke;
        const float pr = (0.35f + 0.4f * Rnd(r)) * s.size * (0.4f + grow * 0.8f);
        // The lower limit keeps puffs from sinking out of the box: one of radius 10 has its centre
        // no lower than row 57.
        Puff(c, px, std::min(py, 62.0f - pr * 0.5f), pr, cool * (0.7f + 0.3f * Rnd(r)),
             0.95f - t * 0.35f, s.seed + uint32_t(k));
    }
    // Debris flying out early.
    if (t < 0.6f)
        for (int k = 0; k < 8; ++k) {
            // The angle lies between minus half a turn and 0, so all pieces start upwards. The
            // term 30 * t * t then pulls them down like gravity. These draws come after the puffs'
            // draws, so stopping them at t = 0.6 leaves the puffs unchanged.
            const float ang = -kPi * Rnd(r), v = 10 + 18 * Rnd(r);
            const float x = 32 + v * std::cos(ang) * t * 1.6f, y = baseY - 8 + v * std::sin(ang) * t * 1.6f + 30 * t * t;
            FillRect(c, int(x), int(y), int(x) + 2, int(y) + 2, Rgba(40, 34, 28));
        }
    // The flash shrinks by 1 - 3t, which would reach zero at t = 0.33; the limit of 0.25 ends it
    // while the radii are still positive.
    if (t < 0.25f) FillEllipse(c, 32, baseY - s.size * 0.5f, s.size * 0.35f * (1 - t * 3), s.size * 0.3f * (1 - t * 3), Rgba(255, 255, 230));
    return c;
}

// Appends the frames type by type, so changing a count moves the first frame of all later types.
// Type 0 takes 0 .. 13, type 1 starts at 14.
std::vector<Picture> ExplosionFrames() {
    // The types and frame counts the game's explosion table names.
    const int counts[18] = {14, 14, 14, 14, 13, 20, 19, 13, 13, 15, 14, 14, 14, 14, 14, 15, 15, 15};
    std::vector<Picture> f;
    for (int type = 0; type < 18; ++type) {
        // The defaults are a ground burst of radius 14 with normal smoke; the lines below change
        // them by type. Seeds are 77 apart, more than the nine that one explosion's puffs use, so
        // no two types share a noise pattern.
        ExplosionStyle s{counts[type], 14, 0, 1.0f, type == 16, false, uint32_t(1000 + 77 * type)};
        // Gives radii of 11, 14 and 17 for types 0, 1 and 2.
        if (type <= 2) s.size = 11 + 3 * type;                               // shell hits
        // The bursts stand 16, 20, 24 and 28 rows above the ground.
        if (type >= 3 && type <= 6) s.size = 14, s.height = 16 + 4 * (type - 3), s.smoke = 1.5f;  // aircraft
        if (type == 7 || type == 8) s.water = type == 8, s.size = 15;       // hits in the open / water
        if (type == 9 || type == 10) s.size = 17, s.smoke = 1.6f;           // town fires
        if (type >= 11 && type <= 15) s.size = 16, s.smoke = 1.2f;          // bridges blown
        if (type == 16 || type == 17) s.size = 18;                          // heavy hits in the open
        for (int i = 0; i < s.frames; ++i)
            f.push_back(Quantise(ExplosionFrame(s, i), 0, 0, s.crater && i == s.frames - 1, false));
    }
    return f;  // 264 frames: type 17 (249 .. 263) also serves type 18 (249 .. 262)
}

// Firing: muzzle flashes out along the facing, from the box centre.
Canvas FiringFrame(int kind, int facing, int step, int steps) {
    Canvas c(64, 64);
    float dx, dy;
    FacingVector(facing, dx, dy);
    // Needs at least two steps, since it divides by steps - 1.
    const float t = float(step) / float(steps - 1);
    // Serves as the smoke's noise seed; it changes with the step, so the smoke's texture differs
    // from frame to frame.
    uint32_t r = uint32_t(kind * 97 + facing * 13 + step);
    if (kind == 0) {  // infantry: rifle flashes along a line across the facing
        for (int k = -2; k <= 2; ++k) {
            // Lets the rifles take turns: even steps fire places -2, 0 and 2, odd steps -1 and 1.
            // A negative remainder also counts as true, so the test holds for negative k.
            if ((k + step) % 2) continue;
            // (-dy, dx) is the facing turned by a quarter, so k * 5 spaces the men along a line
            // across it.
            const float ox = 32 + dx * 10 - dy * k * 5, oy = 32 + dy * 10 + dx * k * 5;
            Line(c, ox, oy, ox + dx * 6, oy + dy * 6, 2.0f, Rgba(255, 230, 140));
            c.Set(int(ox), int(oy), Rgba(255, 255, 230));
        }
        if (step > 2) Puff(c, 32 + dx * 14, 32 + dy * 14, 4 + t * 4, 0.1f, 0.6f, r);
    } else if (kind == 1) {  // guns and tanks: one big flash, then smoke
        if (step < 2) {
            // The flash is a triangle with its base 12 pixels out and its tip 28 out on the first
            // step, 24 on the second.
            const float L = 16 - 4 * step;
            FillPolygon(c, {32 + dx * 12 - dy * 4, 32 + dy * 12 + dx * 4, 32 + dx * (12 + L), 32 + dy * (12 + L),
                            32 + dx * 12 + dy * 4, 32 + dy * 12 - dx * 4}, Rgba(255, 200, 80));
            FillEllipse(c, 32 + dx * 14, 32 + dy * 14, 4, 4, Rgba(255, 250, 210));
        }
        Puff(c, 32 + dx * (14 + 6 * t), 32 + dy * (14 + 6 * t), 3 + 7 * t, std::max(0.0f, 0.6f - t), 0.8f - 0.4f * t, r);
    } else {  // aircraft: tracers out ahead
        for (int k = 0; k < 2; ++k) {
            const float side = k ? 4.0f : -4.0f;
            const float ox = 32 + dx * 8 - dy * side, oy = 32 + dy * 8 + dx * side;
            // The tracers keep their length of 8 and travel outwards: from the box centre they
            // span 14 to 22 pixels on the first step and 32 to 40 on the last.
            const float a = 6 + 18 * t, b = a + 8;
            Line(c, ox + dx * a, oy + dy * a, ox + dx * b, oy + dy * b, 1.6f, Rgba(255, 220, 120));
        }
    }
    return c;
}

// Three blocks of nine facings: kind 0 with 7 steps at 0 .. 62, kind 1 with 5 at 63 .. 107 and
// kind 2 with 6 at 109 .. 162. Frame 108 belongs to none of them and keeps the blank picture that
// all frames start with.
std::vector<Picture> FiringFrames() {
    std::vector<Picture> f(163, Quantise(Canvas(64, 64)));
    for (int facing = 0; facing < 9; ++facing) {
        for (int i = 0; i < 7; ++i) f[size_t(7 * facing + i)] = Quantise(FiringFrame(0, facing, i, 7), 0, 0, false, false);
        for (int i = 0; i < 5; ++i) f[size_t(63 + 5 * facing + i)] = Quantise(FiringFrame(1, facing, i, 5), 0, 0, false, false);
        for (int i = 0; i < 6; ++i) f[size_t(109 + 6 * facing + i)] = Quantise(FiringFrame(2, facing, i, 6), 0, 0, false, false);
    }
    return f;
}

}  // namespace

// Stops at the first sheet that cannot be added and returns false; the sheets after it are then
// not even drawn.
bool BuildMapSheets(DataSet& set) {
    // The order is the frame number: 0 the selection ring, 1 the outline, 2 the filled hex.
    std::vector<Picture> hex = {Quantise(SelectionMarker(), 0, 0, false, false),
                                Quantise(HexOutline(false), 0, 0, false, false),
                                Quantise(HexOutline(true), 0, 0, false, false)};
    return AddSheet(set, "unitfire.shp", FiringFrames()) && AddSheet(set, "explode.shp", ExplosionFrames()) &&
           AddSheet(set, "hex.shp", hex) && AddSheet(set, "unitinfo.shp", UnitInfoFrames()) &&
           AddSheet(set, "flags1.shp", FlagFrames());
}
