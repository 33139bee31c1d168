// The other screens' sheets, laid out by table: each sheet's frame count, the offsets of
// its pressed and greyed looks, its backgrounds and panels, and its buttons with their
// pictograms. Frames a screen does not name get a plain button of its look.
#include <algorithm>
#include <cmath>

#include "Sheets.h"
#include "UnitIcons.h"

namespace {

using namespace theme;

enum PanelStyle {
    kBackground, kPanel, kWell, kStartScreen,
    kRowBar,     // a list row: a recessed bar the row's text is written on
    kCard,       // a unit card in a roster or purchase list
    kCheckRow,   // an option row: a check box at the left, the option's text drawn beside it
    kPortrait,   // a commander's portrait in a frame
    kMedal,      // a campaign medal on its ribbon
    kButton,     // a plain button face of its own size
    kMark,       // a button face with a pictogram, standing alone (not a button's looks)
    kNetBackdrop,  // the network set-up screen behind its panels
    kSeat,       // a seat of the staging room: a flag well and a name strip
};

struct Panel {
    int frame, w, h;
    int style;
    ButtonLook look = kUp;  // rows, cards and check boxes have pressed and greyed looks too
    int tier = 0;           // medals: 0 bronze, 1 silver, 2 gold; portraits: the nation
    const char* icon = "";  // marks: the pictogram
};

// A button with a pictogram, or, when its records carry no text of their own, with a
// label: the interface text textId (fallback when the texts lack it) or a fixed word,
// in letters `scale` dots wide.
struct Button {
    int frame, w, h;
    const char* icon;
    int textId = -1;
    const char* label = nullptr;
    int scale = 1;
};

struct Rect {
    int x1, y1, x2, y2;  // inclusive, screen coordinates
};

struct SheetDef {
    const char* name;
    int count, down, grey;
    std::vector<Panel> panels;
    std::vector<Button> buttons;
    Colour accent;
    std::vector<Rect> wells = {};  // recessed fields of the screen background (frame 0)
    int originX = 0, originY = 0;  // where frame 0 lies on the screen (the wells are screen places)
};

}  // namespace

// A full-screen background: a steel frame, a title well across the top (the title is text
// of the screen), a recessed field with a faint survey-map texture and a help line well.
Canvas ScreenBackground(uint32_t seed, const Colour& accent) {
    Canvas c(640, 480);
    MetalPanel(c, 0, 0, 640, 480, kSteel, seed);
    Bevel(c, 3, 2, 637, 19, Rgba(30, 34, 30), 1, true);
    VGradient(c, 4, 3, 636, 18, Scale(accent, 0.45f), Scale(accent, 0.25f));
    Bevel(c, 8, 24, 632, 472, Rgba(52, 58, 52), 2, true);
    // Contour lines of an imaginary survey map, very faint.
    for (int y = 26; y < 470; ++y)
        for (int x = 10; x < 630; ++x) {
            const float n = ValueNoise(x / 70.0f, y / 70.0f, seed) * 8.0f;
            const float f = n - std::floor(n);
            Colour& p = c.At(x, y);
            const float k = f < 0.06f ? 1.12f : 1.0f;
            p.r *= k, p.g *= k, p.b *= k;
        }
    Noise(c, 10, 26, 630, 470, 0.03f, seed + 3);
    Rivets(c, 0, 0, 640, 480, kSteel, 5);
    return c;
}

namespace {

Canvas PanelPicture(int w, int h, uint32_t seed, const Colour& accent) {
    Canvas c(w, h);
    MetalPanel(c, 0, 0, w, h, kSteel, seed);
    FrameRect(c, 0, 0, w, h, kShadow);
    FrameRect(c, 1, 1, w - 1, h - 1, kBrass);
    FrameRect(c, 2, 2, w - 2, h - 2, kBrassDark);
    if (h > 40) {
        Bevel(c, 8, 22, w - 8, h - 8, Rgba(44, 48, 44), 1, true);
        VGradient(c, 4, 4, w - 4, 18, Scale(accent, 0.5f), Scale(accent, 0.3f));
    }
    Rivets(c, 2, 2, w - 2, h - 2, kBrass, 4);
    return c;
}

// The unit panel's card (it lies at (212, 48) on the screen): a recessed field under each of
// the values the game writes into it, with the value's name above it, and the titles of the
// attack and defence rows.
// The inspect screen's labels for the figures its background alone names: experience and
// entrenchment (24 x 24 each, at their places on the screen).
void InspectLabels(Canvas& c) {
    Paste(c, IconButton(24, 24, "stat_experience", kUp), 55, 164);
    Paste(c, IconButton(24, 24, "stat_entrench", kUp), 137, 164);
}

void UnitPanelLabels(Canvas& c) {
    struct Field {
        int x1, y1, x2, y2;  // screen coordinates of the value's box, inclusive
        const char* name;
    };
    static const Field kFields[] = {
        {234, 219, 281, 227, "Fuel"},   {375, 219, 389, 227, "Ammo"},  {249, 258, 269, 266, "Range"},
        {291, 258, 311, 266, "Init"},   {333, 258, 353, 266, "Spot"},  {375, 258, 395, 266, "Str"},
        {249, 313, 269, 321, "Hard"},   {291, 313, 311, 321, "Soft"},  {333, 313, 353, 321, "Air"},
        {375, 313, 395, 321, "Naval"},  {249, 365, 269, 373, "Ground"}, {291, 365, 311, 373, "Air"},
        {333, 365, 353, 373, "Close"},  {375, 365, 395, 373, "Range"},
    };
    constexpr int kX = 212, kY = 48;
    const Colour label = Scale(kParchment, 0.8f);
    for (const Field& f : kFields) {
        const int x1 = f.x1 - kX, y1 = f.y1 - kY, x2 = f.x2 - kX, y2 = f.y2 - kY;
        Bevel(c, x1 - 3, y1 - 2, x2 + 4, y2 + 3, Rgba(30, 34, 30), 1, true);
        DrawTextCentred(c, x1 - 12, y1 - 12, x2 + 13, y1 - 3, f.name, label);
    }
    DrawTextCentred(c, 8, 232, 208, 242, "ATTACK", kBrass);
    DrawTextCentred(c, 8, 284, 208, 294, "DEFENCE", kBrass);
    // The unit's name and its equipment's name.
    Bevel(c, 34, 118, 181, 132, Rgba(30, 34, 30), 1, true);
}

// The unit editor (frame 4 of the scenario editor's sheet): a title, twelve recessed name
// bars with the experience and strength cells beside them, the scroll track, and below a
// rule the row of the player's defaults with its label. The column heads and the names are
// text the screen writes.
void UnitEditorLabels(Canvas& c) {
    const Colour well = Rgba(30, 34, 30);
    DrawTextCentred(c, 4, 3, 636, 18, "UNIT EXPERIENCE AND STRENGTH", kBrass);
    // A plate behind the list, the cells and the track.
    Bevel(c, 64, 62, 588, 418, Scale(kSteel, 1.06f), 2, false);
    Bevel(c, 68, 66, 584, 414, Rgba(56, 62, 56), 1, true);
    for (int r = 0; r < 12; ++r) {
        const int y = 86 + 25 * r;
        // The name bar, and a faint stripe joining it to its cells.
        Bevel(c, 74, y - 1, 346, y + 12, well, 1, true);
        VGradient(c, 75, y, 345, y + 11, Rgba(22, 26, 22), Rgba(38, 42, 36));
        FillRect(c, 349, y + 4, 361, y + 6, Scale(kSteel, 0.7f));
        for (int x : {388, 479}) {
            Bevel(c, x - 1, y, x + 22, y + 13, well, 1, true);
            VGradient(c, x, y + 1, x + 21, y + 12, Rgba(20, 24, 20), Rgba(36, 40, 34));
        }
    }
    // The scroll track between its two buttons.
    Bevel(c, 549, 103, 578, 359, well, 1, true);
    VGradient(c, 550, 104, 577, 358, Rgba(24, 28, 24), Rgba(40, 44, 38));
    for (int y = 112; y < 352; y += 12) FillRect(c, 555, y, 572, y, Rgba(48, 54, 48));
    // The defaults row.
    FillRect(c, 74, 388, 578, 388, kBrassDark);
    FillRect(c, 74, 389, 578, 389, Scale(kBrass, 0.7f));
    const Colour shadow = kShadow;
    DrawTextCentred(c, 74, 398, 346, 409, "Player defaults: every unit", kParchment, &shadow);
    for (int x : {388, 479}) {
        Bevel(c, x - 1, 398, x + 22, 411, well, 1, true);
        VGradient(c, x, 399, x + 21, 410, Rgba(20, 24, 20), Rgba(36, 40, 34));
    }
    // A recess for the done button.
    Bevel(c, 547, 426, 580, 459, Scale(kSteel, 0.8f), 1, true);
}

// The map picker (frame 1): the list of map files and its scroll track in a recessed plate,
// a plate behind Back and OK, and beside the list, under the screen's name, a survey sheet:
// parchment with a hex grid, a river, a road, woods, a village and a compass rose. The top
// well stays empty: the help line is written there.
void MapPickerLayout(Canvas& c) {
    const Colour well = Rgba(30, 34, 30), shadow = kShadow;
    Bevel(c, 18, 31, 357, 438, Scale(kSteel, 1.06f), 2, false);
    Bevel(c, 23, 36, 352, 433, well, 1, true);
    VGradient(c, 24, 37, 351, 432, Rgba(22, 26, 22), Rgba(38, 42, 36));
    for (int y = 70; y < 400; y += 12) FillRect(c, 331, y, 344, y + 1, Rgba(48, 54, 48));

    const int x1 = 382, y1 = 40, x2 = 620, y2 = 356;
    Bevel(c, x1 - 8, y1 - 8, x2 + 8, y2 + 34, Scale(kSteel, 1.06f), 2, false);
    Bevel(c, x1 - 3, y1 - 3, x2 + 3, y1 + 17, well, 1, true);
    VGradient(c, x1 - 2, y1 - 2, x2 + 2, y1 + 16, Rgba(40, 44, 40), Rgba(26, 30, 26));
    DrawTextCentred(c, x1, y1, x2, y1 + 14, "MAP FILES", kBrass, &shadow);
    // The sheet, its edges a little darker, as paper that has been handled.
    const int sx1 = x1, sy1 = y1 + 24, sx2 = x2, sy2 = y2;
    Bevel(c, sx1 - 2, sy1 - 2, sx2 + 2, sy2 + 2, Rgba(40, 36, 28), 1, true);
    for (int y = sy1; y < sy2; ++y)
        for (int x = sx1; x < sx2; ++x) {
            const float edge = std::min({x - sx1, sx2 - 1 - x, y - sy1, sy2 - 1 - y}) / 14.0f;
            const float n = ValueNoise(x / 9.0f, y / 9.0f, 71);
            c.At(x, y) = Scale(kParchment, (0.78f + 0.1f * n) * (0.86f + 0.14f * std::min(1.0f, edge)));
        }
    Canvas sheet(sx2 - sx1, sy2 - sy1);
    const Colour ink = Rgba(92, 70, 44, 0.55f);
    // Hexes of 30 x 25 pixels, columns 22.5 apart, odd columns half a hex lower.
    for (int col = -1; col < 12; ++col)
        for (int row = -1; row < 13; ++row) {
            const float cx = 8 + col * 22.5f, cy = 6 + row * 25 + (col & 1 ? 12.5f : 0);
            const float px[6] = {cx - 15, cx - 7.5f, cx + 7.5f, cx + 15, cx + 7.5f, cx - 7.5f};
            const float py[6] = {cy, cy - 12.5f, cy - 12.5f, cy, cy + 12.5f, cy + 12.5f};
            for (int k = 0; k < 6; ++k) Line(sheet, px[k], py[k], px[(k + 1) % 6], py[(k + 1) % 6], 0.7f, ink);
        }
    // Woods, a ridge's contours, the river with a ford, the road and a village.
    for (int k = 0; k < 40; ++k) {
        const float x = 30 + 60 * ValueNoise(k * 0.9f, 1, 3), y = 40 + 90 * ValueNoise(k * 1.3f, 2, 5);
        FillEllipse(sheet, x, y, 6, 5, Rgba(70, 96, 54, 0.55f));
    }
    for (int r = 0; r < 4; ++r)
        RingEllipse(sheet, 170, 80, 20.0f + 11 * r, 13.0f + 8 * r, 0.9f, Rgba(130, 90, 50, 0.6f));
    std::vector<std::pair<float, float>> river;
    for (int y = -4; y <= sy2 - sy1 + 4; y += 6)
        river.push_back({120 + 22 * std::sin(y / 38.0f) + 10 * std::sin(y / 13.0f), float(y)});
    for (size_t k = 1; k < river.size(); ++k)
        Line(sheet, river[k - 1].first, river[k - 1].second, river[k].first, river[k].second, 3.2f,
             Rgba(70, 104, 150, 0.85f));
    Line(sheet, 0, 206, 100, 190, 1.6f, Rgba(120, 70, 40, 0.9f));
    Line(sheet, 100, 190, 150, 196, 1.6f, Rgba(120, 70, 40, 0.9f));
    Line(sheet, 150, 196, 238, 150, 1.6f, Rgba(120, 70, 40, 0.9f));
    for (int k = 0; k < 7; ++k)
        FillRect(sheet, 170 + (k % 3) * 9, 160 + (k / 3) * 8, 176 + (k % 3) * 9, 165 + (k / 3) * 8,
                 Rgba(150, 60, 44, 0.8f));
    // The compass rose in the lower left corner.
    const float rx = 36, ry = sy2 - sy1 - 38.0f;
    RingEllipse(sheet, rx, ry, 18, 18, 1.0f, Rgba(80, 60, 36, 0.8f));
    FillPolygon(sheet, {rx, ry - 26, rx + 5, ry, rx, ry + 26, rx - 5, ry}, Rgba(80, 60, 36, 0.85f));
    FillPolygon(sheet, {rx - 26, ry, rx, ry - 5, rx + 26, ry, rx, ry + 5}, Rgba(80, 60, 36, 0.6f));
    FillPolygon(sheet, {rx, ry - 26, rx + 5, ry, rx - 5, ry}, Rgba(170, 50, 36, 0.9f));
    DrawTextCentred(sheet, int(rx) - 6, int(ry) - 40, int(rx) + 6, int(ry) - 30, "N", Rgba(80, 60, 36));
    Paste(c, sheet, sx1, sy1);
    DrawTextCentred(c, x1, y2 + 8, x2, y2 + 20, "Choose the map of the scenario", kParchment, &shadow);
    // A recess for Back and OK.
    Bevel(c, 571, 386, 612, 464, Scale(kSteel, 0.8f), 1, true);
}

Canvas Medal(int w, int h, int tier, const Colour& ribbon);

// The high-score screen: its name, a gold medal in a laurel wreath over the table, and the
// headings of the table's columns (the rows start at y 236; the help line is at the top).
void CareerDecor(Canvas& c) {
    const std::string title = "HALL OF FAME";
    const int scale = 4, w = TextWidthBig(title, scale);
    Canvas name(640, 48);
    DrawTextBig(name, (640 - w) / 2, 4, title, kBrass, scale);
    Canvas shadow = name;
    for (Colour& p : shadow.px) p = Colour{0, 0, 0, p.a * 0.7f};
    Paste(c, shadow, 3, 41);
    Paste(c, name, 0, 38);
    // Laurel: two arcs of leaves meeting under the medal.
    const Colour leaf = Rgba(150, 128, 62), leafLight = Rgba(206, 178, 92);
    const float cx = 320, cy = 148, r = 56;
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 24; ++k) {  // the stem
            const float a0 = 0.3f + k * 0.1f, a1 = a0 + 0.1f;
            Line(c, cx + side * r * std::sin(a0), cy + r * std::cos(a0), cx + side * r * std::sin(a1),
                 cy + r * std::cos(a1), 1.5f, Scale(leaf, 0.6f));
        }
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 15; ++k) {
            const float a = 0.35f + k * 0.155f;  // from the bottom round to the top of each side
            const float x = cx + side * r * std::sin(a), y = cy + r * std::cos(a);
            // A leaf along the arc, tilted outwards: base, one edge, tip, the other edge.
            float tx = side * std::cos(a), ty = -std::sin(a);
            const float tilt = 0.5f * side;
            const float dx = tx * std::cos(tilt) - ty * std::sin(tilt), dy = tx * std::sin(tilt) + ty * std::cos(tilt);
            tx = dx, ty = dy;
            const float len = 15, wid = 4.0f;
            const std::vector<float> shape = {x, y, x + tx * len * 0.5f - ty * wid, y + ty * len * 0.5f + tx * wid,
                                              x + tx * len, y + ty * len, x + tx * len * 0.5f + ty * wid,
                                              y + ty * len * 0.5f - tx * wid};
            std::vector<float> under = shape;
            for (size_t i = 0; i < under.size(); ++i) under[i] += 1;
            FillPolygon(c, under, Scale(leaf, 0.55f));
            FillPolygon(c, shape, k % 2 ? leaf : leafLight);
        }
    Line(c, cx - 18, cy + r - 4, cx + 18, cy + r - 4, 3, Rgba(140, 60, 50));
    Paste(c, Medal(64, 96, 2, Rgba(140, 60, 50)), int(cx) - 32, int(cy) - 52);
    // Column headings and a rule under them.
    const Colour head = Scale(kParchment, 0.85f);
    DrawTextCentred(c, 132, 220, 288, 229, "Commander", head);
    DrawTextCentred(c, 300, 220, 354, 229, "Score", head);
    DrawTextCentred(c, 366, 220, 522, 229, "Rating", head);
    Line(c, 114, 231, 543, 231, 1, Scale(kBrass, 0.6f));
}

Canvas Well(int w, int h) {
    Canvas c(w, h);
    Bevel(c, 0, 0, w, h, Rgba(36, 40, 36), 1, true);
    VGradient(c, 1, 1, w - 1, h - 1, Rgba(30, 34, 30), Rgba(46, 50, 44));
    return c;
}

// The start screen: evening sky over a ridge, a column of armour coming down the road, and
// the game's name in brass; a bar for the row of buttons at the bottom right.
Canvas StartScreen() {
    Canvas c(640, 480);
    VGradient(c, 0, 0, 640, 300, Rgba(40, 52, 86), Rgba(226, 150, 86));
    VGradient(c, 0, 300, 640, 480, Rgba(70, 64, 48), Rgba(34, 32, 26));
    // Sun and clouds.
    FillEllipse(c, 470, 262, 34, 34, Rgba(255, 214, 140, 0.9f));
    // Long evening clouds, each a few puffs along a streak, lit from below by the low sun.
    for (int k = 0; k < 9; ++k) {
        const float cx = 30 + k * 72.0f + 40 * ValueNoise(k * 1.7f, 1, 61), cy = 92 + 118 * ValueNoise(k * 2.3f, 2, 62);
        const float len = 50 + 70 * ValueNoise(k * 3.1f, 3, 63), lit = std::clamp((cy - 80) / 140.0f, 0.0f, 1.0f);
        for (int p = 0; p < 5; ++p) {
            const float px = cx + (p - 2) * len * 0.28f, rx = len * (0.22f + 0.12f * ValueNoise(k, p * 1.9f, 64));
            const float ry = 5 + 7 * ValueNoise(k * 0.7f, p * 2.3f, 65) * (1 - 0.5f * std::fabs(p - 2.0f) / 2);
            FillEllipse(c, px, cy - ry * 0.3f, rx, ry, Mix(Rgba(84, 70, 100, 0.7f), Rgba(150, 96, 100, 0.7f), lit));
            FillEllipse(c, px + 2, cy + ry * 0.4f, rx * 0.8f, ry * 0.4f,
                        Mix(Rgba(226, 150, 120, 0.6f), Rgba(255, 200, 130, 0.7f), lit));
        }
    }
    // Far ridge, near ridge.
    std::vector<float> far = {0, 480, 0, 280};
    for (int x = 0; x <= 640; x += 16) far.push_back(float(x)), far.push_back(280 - 30 * ValueNoise(x / 90.0f, 1, 5));
    far.push_back(640), far.push_back(480);
    FillPolygon(c, far, Rgba(70, 62, 70));
    std::vector<float> nearRidge = {0, 480, 0, 330};
    for (int x = 0; x <= 640; x += 8) nearRidge.push_back(float(x)), nearRidge.push_back(330 - 26 * ValueNoise(x / 60.0f, 2, 9));
    nearRidge.push_back(640), nearRidge.push_back(480);
    FillPolygon(c, nearRidge, Rgba(40, 38, 32));
    // Fields below the ridge, in the last light, and a road winding down to the front.
    for (int y = 330; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const float top = 330 - 26 * ValueNoise(x / 60.0f, 2, 9);
            if (y < top + 2) continue;
            const float band = ValueNoise(x / 120.0f, y / 40.0f, 21);
            const Colour field = band > 0.55f ? Rgba(88, 78, 44) : band > 0.35f ? Rgba(62, 70, 40) : Rgba(74, 60, 40);
            const float dist = (y - top) / 150.0f;
            Colour col = Mix(Rgba(46, 42, 36), field, std::clamp(dist * 1.4f, 0.0f, 1.0f));
            const float n = ValueNoise(x * 0.3f, y * 0.6f, 33);
            c.At(x, y) = Scale(col, 0.85f + 0.3f * n);
        }
    // A road from the ridge down to the viewer, widening as it comes near, its ruts and
    // soft verges; telegraph poles along it.
    auto ridgeTop = [](float x) { return 330 - 26 * ValueNoise(x / 60.0f, 2, 9); };
    const float x0 = 380, y0 = ridgeTop(x0) + 1;
    auto roadX = [&](float t) { return x0 - 230 * t + 60 * std::sin(t * 3.6f) * (1 - t); };
    auto roadY = [&](float t) { return y0 + (480 - y0) * t; };
    auto roadHalf = [&](float t) { return 1.5f + 92 * std::pow(t, 1.25f); };
    for (int y = int(y0); y < 480; ++y) {
        const float t = (y - y0) / (480 - y0), cx = roadX(t), half = roadHalf(t);
        for (int x = int(cx - half - 3); x <= int(cx + half + 3); ++x) {
            if (x < 0 || x >= 640) continue;
            const float d = std::fabs(x - cx) / half;
            const float n = ValueNoise(x * 0.25f, y * 0.5f, 41);
            Colour dust = Scale(Rgba(150, 126, 92), (0.55f + 0.45f * t) * (0.9f + 0.2f * n));
            if (std::fabs(d - 0.45f) < 0.08f) dust = Scale(dust, 0.8f);  // the ruts
            c.Blend(x, y, dust, std::clamp((1.08f - d) * half * 0.5f, 0.0f, 1.0f));
        }
    }
    // Telegraph poles along the road, clear of the column on it.
    auto poleX = [&](float t) { return roadX(t) + roadHalf(t) + 12 + 90 * t; };
    auto pole = [&](int k) {
        const float t = 0.08f + k * 0.17f, x = poleX(t), y = roadY(t), h = 8 + 70 * t;
        Line(c, x, y, x, y - h, 0.8f + 2.2f * t, Rgba(34, 28, 22));
        Line(c, x - h * 0.16f, y - h * 0.9f, x + h * 0.16f, y - h * 0.9f, 0.6f + 1.4f * t, Rgba(34, 28, 22));
        if (k == 0) return;
        // The wire sagging back to the pole before.
        const float tp = t - 0.17f, xp = poleX(tp), yp = roadY(tp) - (8 + 70 * tp) * 0.9f, ye = y - h * 0.9f;
        const float sag = 2 + 8 * t;
        for (int s2 = 0; s2 < 12; ++s2) {
            const float a = s2 / 12.0f, b = (s2 + 1) / 12.0f;
            Line(c, xp + (x - xp) * a, yp + (ye - yp) * a + sag * 4 * a * (1 - a), xp + (x - xp) * b,
                 yp + (ye - yp) * b + sag * 4 * b * (1 - b), 0.6f, Rgba(30, 26, 22, 0.7f));
        }
    };
    // Trees along the ridge and a copse by the road, dark against the sky.
    for (int k = 0; k < 26; ++k) {
        const float x = 10 + k * 25.0f + 14 * ValueNoise(k * 0.7f, 3, 17);
        if (std::fabs(x - x0) < 30) continue;
        const float y = ridgeTop(x) + 2, r = 5 + 6 * ValueNoise(k * 1.3f, 5, 19);
        FillEllipse(c, x, y - r, r, r * 1.2f, Rgba(30, 32, 24));
        FillEllipse(c, x - r * 0.5f, y - r * 0.6f, r * 0.8f, r, Rgba(26, 28, 22));
    }
    for (int k = 0; k < 9; ++k) {
        const float x = 30 + k * 14.0f, y = 372 + 10 * ValueNoise(k * 0.9f, 7, 23), r = 12 + 8 * ValueNoise(k, 8, 29);
        FillEllipse(c, x, y - r, r, r * 1.3f, Rgba(28, 30, 22));
    }
    // A column of armour coming down the road towards the viewer: smaller and hazier with
    // distance, each standing on the road with its shadow thrown away from the sun. Poles
    // and vehicles are drawn from the farthest to the nearest, so that nothing near is
    // hidden by something behind it.
    struct Vehicle {
        const char* family;
        float t, facing;
    };
    const Vehicle column[] = {{"truck", 0.1f, 13.6f}, {"htrak", 0.24f, 13.8f}, {"gtk2", 0.44f, 14.2f}, {"gtk3", 0.72f, 14.6f}};
    auto vehicle = [&](const Vehicle& v) {
        const float scale = 0.6f + 3.8f * v.t, x = roadX(v.t), y = roadY(v.t);
        const int w = int(64 * scale) + 8, h = int(48 * scale) + 8;
        Canvas unit = RenderUnitPicture(v.family, v.facing, scale, w, h);
        const float haze = 0.7f * (1 - v.t) * (1 - v.t);
        for (Colour& p : unit.px)
            if (p.a > 0) p = Colour{p.r + (150 - p.r) * haze, p.g + (118 - p.g) * haze, p.b + (104 - p.b) * haze, p.a};
        FillEllipse(c, x - 5 * scale, y + 1.5f * scale, 17 * scale, 5 * scale, Colour{16, 14, 10, 0.45f});
        Paste(c, unit, int(x - w / 2.0f), int(y - h * 0.6f));
    };
    for (int k = 0, v = 0; k < 6 || v < int(std::size(column));) {
        if (k < 6 && (v == int(std::size(column)) || 0.08f + k * 0.17f < column[v].t))
            pole(k++);
        else
            vehicle(column[v++]);
    }
    // The name.
    const std::string title = "TOLVAR II";
    const int scale = 7, w = TextWidthBig(title, scale);
    Canvas name(640, 80);
    DrawTextBig(name, (640 - w) / 2, 8, title, kBrass, scale);
    Canvas shadow = name;
    for (Colour& p : shadow.px) p = Colour{0, 0, 0, p.a * 0.7f};
    Paste(c, shadow, 4, 44);
    const Canvas letters = name;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 640; ++x) {
            Colour& p = name.At(x, y);
            // Brass lit from above, a bright edge along each letter's top.
            if (p.a <= 0) continue;
            p = Mix(Rgba(255, 236, 170), Rgba(150, 100, 40), std::clamp((y - 8) / 50.0f, 0.0f, 1.0f));
            if (y > 0 && letters.At(x, y - 1).a <= 0) p = Mix(p, Rgba(255, 250, 220), 0.6f);
        }
    Outline(name, Rgba(40, 26, 12), true);
    Paste(c, name, 0, 40);
    const Colour sh = kShadow;
    DrawTextCentred(c, 0, 118, 640, 132, "A GAME OF THE SECOND WORLD WAR", kParchment, &sh);
    // The button bar.
    Bevel(c, 283, 424, 610, 462, kSteel, 2, false);
    Bevel(c, 287, 428, 606, 458, Rgba(40, 44, 40), 1, true);
    return c;
}

// A plain button: the face alone, no pictogram.
Canvas Plain(int w, int h, ButtonLook look) { return ButtonFace(w, h, look); }

// A list row the whole width of the list: a dark recessed bar with a brass tab at the
// left; the selected (pressed) look is lit, the greyed one flat and dim.
Canvas RowBar(int w, int h, ButtonLook look) {
    Canvas c(w, h);
    const Colour top = look == kDown ? Rgba(96, 84, 50) : look == kGreyed ? Rgba(40, 42, 40) : Rgba(46, 52, 46);
    const Colour bottom = look == kDown ? Rgba(64, 56, 34) : look == kGreyed ? Rgba(34, 36, 34) : Rgba(30, 34, 30);
    VGradient(c, 0, 0, w, h, top, bottom);
    FrameRect(c, 0, 0, w, h, Rgba(18, 20, 18));
    FillRect(c, 1, h - 2, w - 1, h - 1, Scale(kSteel, look == kGreyed ? 0.6f : 0.9f));
    FillRect(c, 3, 4, 7, h - 4, look == kGreyed ? Rgba(80, 78, 70) : look == kDown ? kBrass : kBrassDark);
    Noise(c, 1, 1, w - 1, h - 1, 0.02f, uint32_t(w * 7 + h + look));
    return c;
}

// A unit card: a parchment-edged steel card, a darker strip across the top for the name;
// the chosen (pressed) card has a brass edge, the greyed one is dimmed.
Canvas Card(int w, int h, ButtonLook look) {
    Canvas c(w, h);
    const Colour face = look == kGreyed ? Rgba(70, 74, 70) : Rgba(104, 112, 100);
    FillRoundRect(c, 0, 0, w, h, 3.0f, kShadow);
    Bevel(c, 1, 1, w - 1, h - 1, face, 1, false);
    VGradient(c, 3, 3, w - 3, 12, Scale(face, 0.6f), Scale(face, 0.75f));
    FillRect(c, 3, 12, w - 3, 13, Scale(face, 1.25f));
    if (look == kDown) {
        FrameRect(c, 1, 1, w - 1, h - 1, kBrass);
        FrameRect(c, 2, 2, w - 2, h - 2, kBrassDark);
    }
    Noise(c, 2, 2, w - 2, h - 2, 0.03f, uint32_t(w * 13 + h + look));
    return c;
}

// An option row: only the check box at the left is opaque, so the panel shows through
// where the option's text is written. Pressed is the checked box.
Canvas CheckRow(int w, int h, ButtonLook look) {
    Canvas c(w, h);
    const int s = std::min(12, h), y = (h - s) / 2;
    Bevel(c, 0, y, s, y + s, look == kGreyed ? Rgba(70, 72, 70) : Rgba(200, 196, 180), 1, true);
    FillRect(c, 2, y + 2, s - 2, y + s - 2, look == kGreyed ? Rgba(90, 92, 88) : Rgba(232, 226, 206));
    if (look == kDown) {
        Line(c, 3, y + s * 0.55f, s * 0.42f, y + s - 3.0f, 1.6f, kRed);
        Line(c, s * 0.42f, y + s - 3.0f, s - 2.5f, y + 2.5f, 1.6f, kRed);
    }
    return c;
}

// A commander's portrait: head and shoulders in uniform against a studio backdrop, the
// uniform in the nation's tint, in a brass frame.
Canvas Portrait(int w, int h, int nation) {
    static const Colour uniforms[] = {Rgba(92, 98, 84), Rgba(120, 110, 70), Rgba(96, 86, 60), Rgba(70, 80, 60)};
    const Colour uniform = uniforms[size_t(nation) % 4];
    Canvas c(w, h);
    FrameRect(c, 0, 0, w, h, kShadow);
    Bevel(c, 1, 1, w - 1, h - 1, kBrass, 2, false);
    VGradient(c, 4, 4, w - 4, h - 4, Rgba(120, 114, 100), Rgba(60, 56, 50));
    const float cx = w / 2.0f, head = w * 0.17f;
    FillEllipse(c, cx, h * 0.98f, w * 0.42f, h * 0.34f, uniform);
    FillPolygon(c, {cx - w * 0.10f, h * 0.66f, cx + w * 0.10f, h * 0.66f, cx, h * 0.82f}, Rgba(230, 224, 210));
    FillRect(c, int(cx - head * 0.45f), int(h * 0.52f), int(cx + head * 0.45f), int(h * 0.68f), Rgba(196, 152, 120));
    FillEllipse(c, cx, h * 0.42f, head, head * 1.2f, Rgba(210, 166, 132));
    FillEllipse(c, cx, h * 0.30f, head * 1.35f, head * 0.45f, Scale(uniform, 0.8f));
    FillRect(c, int(cx - head * 0.9f), int(h * 0.22f), int(cx + head * 0.9f), int(h * 0.30f), Scale(uniform, 0.9f));
    FillEllipse(c, cx, h * 0.25f, head * 0.22f, head * 0.18f, kBrass);
    Noise(c, 4, 4, w - 4, h - 4, 0.04f, uint32_t(w * 3 + nation));
    return c;
}

// A campaign medal: a striped ribbon and a struck disc in bronze, silver or gold.
Canvas Medal(int w, int h, int tier, const Colour& ribbon) {
    static const Colour metals[] = {Rgba(176, 112, 62), Rgba(200, 204, 206), Rgba(232, 190, 76)};
    const Colour metal = metals[std::clamp(tier, 0, 2)];
    Canvas c(w, h);
    const float cx = w / 2.0f, rw = w * 0.32f;
    FillPolygon(c, {cx - rw, 2, cx + rw, 2, cx + rw, h * 0.45f, cx, h * 0.52f, cx - rw, h * 0.45f}, ribbon);
    for (int k = -1; k <= 1; ++k)
        FillRect(c, int(cx + k * rw * 0.55f - 2), 2, int(cx + k * rw * 0.55f + 2), int(h * 0.45f), Rgba(236, 232, 220));
    const float r = std::min(w * 0.38f, h * 0.24f), cy = h - r - 3;
    FillEllipse(c, cx + 1, cy + 1, r, r, Colour{0, 0, 0, 0.5f});
    FillEllipse(c, cx, cy, r, r, Scale(metal, 0.7f));
    FillEllipse(c, cx, cy, r - 2, r - 2, metal);
    RingEllipse(c, cx, cy, r * 0.6f, r * 0.6f, 1.5f, Scale(metal, 0.7f));
    FillEllipse(c, cx - r * 0.3f, cy - r * 0.3f, r * 0.25f, r * 0.2f, Colour{255, 255, 240, 0.5f});
    return c;
}

// The network set-up screen behind the cascading panels: a night over a globe girdled by
// radio links, masts sending from its rim, the screen's name in brass.
Canvas NetBackdrop(uint32_t seed, const Colour& accent, const std::string& title) {
    Canvas c = ScreenBackground(seed, accent);
    VGradient(c, 11, 27, 629, 469, Rgba(16, 22, 44), Rgba(40, 48, 70));
    for (int k = 0; k < 140; ++k) {
        const float x = 12 + ValueNoise(k * 3.1f, 0.5f, seed) * 616, y = 28 + ValueNoise(0.5f, k * 2.7f, seed) * 300;
        FillEllipse(c, x, y, 0.8f, 0.8f, Colour{230, 230, 255, 0.35f + 0.5f * ValueNoise(k * 1.3f, 3.0f, seed)});
    }
    const float cx = 470, cy = 250, r = 150;
    FillEllipse(c, cx + 6, cy + 8, r, r, Colour{0, 0, 0, 0.45f});
    FillEllipse(c, cx, cy, r, r, Rgba(30, 58, 96));
    // Land masses, lit from the upper left.
    for (int y = int(cy - r); y < int(cy + r); ++y)
        for (int x = int(cx - r); x < int(cx + r); ++x) {
            const float dx = (x - cx) / r, dy = (y - cy) / r;
            if (dx * dx + dy * dy >= 0.98f || x < 11 || x > 628) continue;
            const float n = ValueNoise(x / 38.0f, y / 38.0f, seed + 7);
            Colour& p = c.At(x, y);
            if (n > 0.56f) p = Mix(Rgba(86, 110, 62), Rgba(140, 130, 90), (n - 0.56f) * 3.0f);
            const float light = 1.15f - 0.55f * ((dx + 0.4f) * (dx + 0.4f) + (dy + 0.4f) * (dy + 0.4f));
            p = Scale(p, std::clamp(light, 0.45f, 1.2f));
        }
    for (int k = 1; k < 6; ++k) RingEllipse(c, cx, cy, r * k / 6.0f, r, 1.0f, Colour{200, 220, 255, 0.22f});
    for (int k = 1; k < 6; ++k) {
        const float yy = cy - r + 2 * r * k / 6.0f, half = std::sqrt(std::max(0.0f, r * r - (yy - cy) * (yy - cy)));
        Line(c, cx - half, yy, cx + half, yy, 1.0f, Colour{200, 220, 255, 0.22f});
    }
    RingEllipse(c, cx, cy, r, r, 2.0f, Rgba(120, 150, 200));
    // Radio links between the stations, arcing over the globe.
    const float st[4][2] = {{-0.62f, -0.35f}, {0.55f, -0.55f}, {0.35f, 0.6f}, {-0.3f, 0.7f}};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const float x1 = cx + st[a][0] * r, y1 = cy + st[a][1] * r, x2 = cx + st[b][0] * r, y2 = cy + st[b][1] * r;
            const float mx = (x1 + x2) / 2 + (cy - (y1 + y2) / 2) * 0.25f, my = (y1 + y2) / 2 - 40;
            float px = x1, py = y1;
            for (int t = 1; t <= 24; ++t) {
                const float u = t / 24.0f;
                const float qx = (1 - u) * (1 - u) * x1 + 2 * u * (1 - u) * mx + u * u * x2;
                const float qy = (1 - u) * (1 - u) * y1 + 2 * u * (1 - u) * my + u * u * y2;
                Line(c, px, py, qx, qy, 1.4f, Colour{250, 210, 110, 0.75f});
                px = qx, py = qy;
            }
        }
    for (const auto& s : st) {
        const float x = cx + s[0] * r, y = cy + s[1] * r;
        FillEllipse(c, x, y, 4, 4, kBrass);
        FillEllipse(c, x, y, 2, 2, Rgba(255, 240, 200));
    }
    // A mast at the lower left sending its rings.
    const float mx = 110, my = 440;
    Line(c, mx - 22, my, mx, my - 120, 2.0f, Rgba(150, 150, 140));
    Line(c, mx + 22, my, mx, my - 120, 2.0f, Rgba(150, 150, 140));
    for (int k = 1; k < 6; ++k) Line(c, mx - 22 + k * 4.0f, my - k * 20.0f, mx + 22 - k * 4.0f, my - k * 20.0f, 1.2f, Rgba(130, 130, 120));
    FillEllipse(c, mx, my - 122, 3, 3, kRed);
    for (int k = 1; k <= 4; ++k) RingEllipse(c, mx, my - 122, 14.0f * k, 10.0f * k, 1.2f, Colour{255, 220, 140, 0.5f - 0.1f * k});
    const int scale = 3;
    const int tw = TextWidthBig(title, scale);
    DrawTextBig(c, 620 - tw + 2, 424 + 2, title, kShadow, scale);
    DrawTextBig(c, 620 - tw, 424, title, kBrass, scale);
    return c;
}

// A seat of the staging room: the country's flag sits in the well at the left, the player's
// name on the strip beside it; the seat marked for a swap has a lit brass edge.
Canvas Seat(int w, int h, ButtonLook look) {
    Canvas c(w, h);
    const Colour face = look == kGreyed ? Rgba(70, 74, 70) : Rgba(98, 106, 96);
    FillRoundRect(c, 0, 0, w, h, 3.0f, kShadow);
    Bevel(c, 1, 1, w - 1, h - 1, face, 1, false);
    Bevel(c, 3, 2, 34, 25, Rgba(30, 34, 30), 1, true);
    Bevel(c, 34, 3, w - 4, 17, Scale(face, 0.55f), 1, true);
    // Rivets along the foot of the plate.
    for (int x = 44; x < w - 8; x += 22) FillEllipse(c, float(x), float(h - 9), 1.6f, 1.6f, Scale(face, 1.4f));
    if (look == kDown) {
        FrameRect(c, 1, 1, w - 1, h - 1, kBrass);
        FrameRect(c, 2, 2, w - 2, h - 2, kBrassDark);
    }
    Noise(c, 2, 2, w - 2, h - 2, 0.03f, uint32_t(w * 17 + h + look));
    return c;
}

// The wells of the network set-up panels: the prompt's entry line, the session list and its
// scroll track; the connection panel carries a small globe under its choices.
void NetPanelParts(Canvas& c, int frame) {
    auto well = [&](int x1, int y1, int x2, int y2) {
        Bevel(c, x1 - 2, y1 - 2, x2 + 3, y2 + 3, Rgba(30, 34, 30), 1, true);
        VGradient(c, x1, y1, x2 + 1, y2 + 1, Rgba(24, 28, 24), Rgba(40, 44, 38));
    };
    if (frame == 6) well(18, 51, 234, 68);
    if (frame == 9) {
        well(11, 38, 228, 182);
        well(232, 39, 256, 181);
    }
    if (frame == 5) {
        const float cx = 113, cy = 212, r = 24;
        FillEllipse(c, cx, cy, r, r, Rgba(30, 58, 96));
        for (int k = 1; k < 4; ++k) RingEllipse(c, cx, cy, r * k / 4.0f, r, 1.0f, Colour{200, 220, 255, 0.35f});
        Line(c, cx - r, cy, cx + r, cy, 1.0f, Colour{200, 220, 255, 0.35f});
        RingEllipse(c, cx, cy, r, r, 1.5f, kBrass);
        for (int k = 1; k <= 3; ++k) {
            RingEllipse(c, cx - r - 10, cy, 5.0f * k, 7.0f * k, 1.0f, Colour{250, 210, 110, 0.5f});
            RingEllipse(c, cx + r + 10, cy, 5.0f * k, 7.0f * k, 1.0f, Colour{250, 210, 110, 0.5f});
        }
    }
}

const std::vector<SheetDef>& Sheets() {
    const Colour olive = Rgba(110, 124, 70), blue = Rgba(70, 96, 140), red = Rgba(140, 60, 50),
                 brass = Rgba(160, 130, 70), grey = Rgba(100, 106, 110);
    // A table laid out by hand, one sheet to an entry; the formatter would put every field on
    // its own line.
    // clang-format off
    static const std::vector<SheetDef> sheets = {
        {"purchase.shp", 83, 20, 40,
         {{0, 640, 480, 0}, {1, 154, 62, 2}, {2, 112, 58, 2}, {3, 112, 58, 2},
          {32, 89, 49, kCard}, {52, 89, 49, kCard, kDown}, {72, 89, 49, kCard, kGreyed}},
         // The statistics labels: fuel, ammunition, gun range, initiative, spotting, (14
         // movement), hard, soft, air and naval attack, ground, air and close defence and
         // the range defence bonus.
         {{7, 41, 48, "buy"}, {9, 24, 24, "stat_fuel"}, {10, 24, 24, "stat_ammo"}, {11, 24, 24, "stat_range"},
          {12, 24, 24, "stat_initiative"}, {13, 24, 24, "stat_spotting"}, {14, 24, 24, "stat_move"},
          {15, 24, 24, "stat_hardatk"}, {16, 24, 24, "stat_softatk"}, {17, 24, 24, "stat_airatk"},
          {18, 24, 24, "stat_navalatk"}, {19, 24, 24, "stat_grounddef"}, {20, 24, 24, "stat_airdef"},
          {21, 24, 24, "stat_closedef"}, {22, 24, 24, "stat_rangedef"}, {23, 25, 25, "nation"},
          {28, 25, 25, "up"}, {29, 25, 25, "down"}, {30, 25, 25, "thumb"},
          // The class buttons in the screen's order: air defence, antitank, artillery,
          // infantry, recon, tanks, fighters, tactical bombers.
          {35, 45, 40, "cls_aa"}, {36, 45, 40, "cls_at"}, {37, 45, 40, "cls_art"}, {38, 45, 40, "cls_inf"},
          {39, 45, 40, "cls_recon"}, {40, 45, 40, "cls_tank"}, {41, 45, 40, "cls_fighter"}, {42, 45, 40, "cls_tacbomb"}},
         olive,
         {{6, 131, 50, 450}, {77, 51, 265, 227}, {77, 333, 265, 445}, {281, 46, 305, 290},
          {318, 37, 471, 98}, {315, 103, 490, 300}, {315, 336, 490, 430}, {503, 28, 591, 437},
          {603, 28, 627, 444}, {188, 249, 228, 296}}},
        {"startscr.shp", 22, 10, 0,
         {{0, 640, 480, 3}, {1, 259, 152, 1}},
         {{2, 25, 24, "scenario"}, {3, 25, 24, "campaign"}, {4, 25, 24, "network"}, {5, 25, 24, "email"},
          {6, 25, 24, "trophy"}, {7, 24, 24, "editor"}, {8, 24, 24, "disk"}, {9, 25, 24, "movie"},
          {10, 25, 24, "credits"}, {11, 24, 24, "exit"}},
         brass},
        {"dossier.shp", 18, 0, 0,
         {{0, 640, 480, 0}, {1, 146, 171, kPortrait, kUp, 1}, {2, 146, 171, kPortrait, kUp, 0},
          {3, 146, 171, kPortrait, kUp, 2}, {4, 146, 171, kPortrait, kUp, 3},
          // Medals: three to a nation (bronze, silver, gold), 65 x 97 as the medal places.
          {5, 65, 97, kMedal, kUp, 0}, {6, 65, 97, kMedal, kUp, 1}, {7, 65, 97, kMedal, kUp, 2},
          {8, 65, 97, kMedal, kUp, 0}, {9, 65, 97, kMedal, kUp, 1}, {10, 65, 97, kMedal, kUp, 2},
          {11, 65, 97, kMedal, kUp, 0}, {12, 65, 97, kMedal, kUp, 1}, {13, 65, 97, kMedal, kUp, 2},
          {14, 65, 97, kMedal, kUp, 0}, {15, 65, 97, kMedal, kUp, 1}, {16, 65, 97, kMedal, kUp, 2}},
         {}, red},
        {"inspect.shp", 20, 0, 0,
         {{0, 640, 480, 0}, {1, 640, 480, 0}, {6, 74, 80, kPortrait, kUp, 0}, {7, 74, 80, kPortrait, kUp, 3},
          {8, 74, 80, kPortrait, kUp, 1}, {9, 74, 80, kPortrait, kUp, 2}},
         // The movement classes' labels (naval, wheeled, all terrain, air, half-track, towed,
         // tracked, on foot), then hard and soft target.
         {{4, 25, 41, "credits"}, {5, 25, 41, "upgrade"}, {10, 24, 24, "stat_naval"}, {11, 24, 24, "stat_wheeled"},
          {12, 24, 24, "stat_allterrain"}, {13, 24, 24, "stat_air"}, {14, 24, 24, "stat_halftrack"},
          {15, 24, 24, "stat_towed"}, {16, 24, 24, "stat_tracked"}, {17, 24, 24, "stat_foot"},
          {18, 24, 24, "stat_hardtarget"}, {19, 24, 24, "stat_softtarget"}},
         grey},
        {"loadsave.shp", 33, 10, 20,
         {{0, 370, 362, 1}, {1, 370, 130, 1}, {2, 370, 100, 1},
          {12, 301, 24, kRowBar}, {22, 301, 24, kRowBar, kDown}, {32, 301, 24, kRowBar, kGreyed}},
         {}, blue,
         // The file list (five rows) and the description box, each with its scroll track.
         {{160, 103, 460, 220}, {461, 104, 485, 220}, {160, 231, 460, 364}, {461, 231, 485, 364}},
         137, 58},
        {"forces.shp", 43, 9, 18,
         {{0, 640, 480, 0}, {15, 16, 16, kMark, kUp, 0, "exp_none"},
          {22, 115, 54, kCard}, {31, 115, 54, kCard, kDown}, {40, 115, 54, kCard, kGreyed}}, {{17, 25, 25, "disband"}}, olive,
         {{20, 39, 530, 396}, {539, 39, 563, 396}, {596, 44, 630, 452}, {20, 410, 530, 460}}},
        {"scenario.shp", 28, 9, 18, {{0, 640, 480, 0}},
         {{1, 25, 25, "up"}, {2, 25, 25, "down"}, {3, 25, 25, "thumb"}, {4, 25, 25, "ok"},
          {5, 25, 25, "", 105, "Back"}, {6, 25, 25, "human"}, {7, 25, 25, "computer"}, {8, 25, 14, "up"},
          {9, 25, 14, "down"}},
         brass,
         {{20, 51, 324, 229}, {20, 244, 324, 451}, {325, 51, 349, 229}, {325, 244, 349, 451},
          {370, 240, 540, 350}, {560, 240, 620, 460}}},
        // Frame 5 marks the campaign's player as the human side (at 478,261).
        {"campaign.shp", 25, 9, 18, {{0, 640, 480, 0}, {5, 25, 25, kMark, kUp, 0, "human"}}, {}, red,
         {{20, 51, 324, 229}, {20, 244, 324, 431}, {325, 51, 349, 229}, {325, 244, 349, 431},
          {370, 240, 460, 300}, {560, 380, 620, 460}}},
        // The network set-up: the staging room (0), the screen behind the panels (1), the
        // number plate (3), the five panels (5-9), scenario rows (10), seats (11), check
        // boxes (12), the turn-time panel (13) and the clock button (14), each button with
        // its pressed (+9) and greyed (+18) looks.
        {"mltiplyr.shp", 37, 9, 18,
         {{0, 640, 480, 0}, {1, 640, 480, kNetBackdrop}, {3, 34, 21, 2}, {5, 226, 253, 1}, {6, 259, 152, 1},
          {7, 258, 151, 1}, {8, 259, 152, 1}, {9, 290, 227, 1}, {13, 252, 221, 1},
          {10, 241, 23, kRowBar}, {19, 241, 23, kRowBar, kDown}, {28, 241, 23, kRowBar, kGreyed},
          {11, 160, 44, kSeat}, {20, 160, 44, kSeat, kDown}, {29, 160, 44, kSeat, kGreyed},
          {12, 181, 14, kCheckRow}, {21, 181, 14, kCheckRow, kDown}, {30, 181, 14, kCheckRow, kGreyed}},
         {{14, 25, 25, "clock"}, {16, 44, 40, "", -1, "2", 3}, {17, 44, 40, "", -1, "3", 3},
          {18, 44, 40, "", -1, "4", 3}},
         blue,
         // The description and its scroll track, the scenario list and its track, the chat
         // log and its track, the chat line, and the seats.
         {{24, 36, 288, 208}, {294, 36, 318, 210}, {40, 231, 284, 441}, {288, 233, 312, 439},
          {328, 36, 594, 197}, {600, 36, 624, 198}, {328, 202, 594, 216}, {340, 240, 590, 458}}},
        {"editscen.shp", 67, 19, 38,
         {{0, 640, 480, 0}, {1, 640, 480, 0}, {2, 640, 480, 0}, {3, 340, 93, 1}, {4, 640, 480, 0},
          {5, 28, 21, kWell}},
         {{24, 21, 21, "close"}},
         grey},
        // The map editor's column: its nine commands and a blank for the places it does not
        // use; then the edit mode's seven: the equipment, map and scenario editors, the
        // equipment text import, compiling and saving a campaign, and playing the scenario.
        {"editbutn.shp", 51, 17, 34, {},
         {{0, 23, 23, "ed_terrain"}, {1, 23, 23, "ed_save"}, {2, 23, 23, "ed_load"}, {3, 23, 23, "ed_tiles"},
          {4, 23, 23, "ed_labels"}, {5, 23, 23, "ed_noroads"}, {6, 23, 23, "ed_fill"}, {7, 23, 23, "ed_road"},
          {8, 23, 23, "ed_back"}, {9, 23, 23, ""}, {10, 23, 23, "ed_equip"}, {11, 23, 23, "ed_mapedit"},
          {12, 23, 23, "ed_scenedit"}, {13, 23, 23, "ed_import"}, {14, 23, 23, "ed_compile"},
          {15, 23, 23, "ed_savecamp"}, {16, 23, 23, "ed_play"}},
         grey},
        {"career.shp", 2, 0, 0, {{0, 640, 480, 0}, {1, 430, 27, kRowBar}}, {}, red},
        {"newequip.shp", 2, 0, 0, {{0, 420, 330, 1}, {1, 92, 52, 2}}, {}, olive},
        {"hotkey.shp", 1, 0, 0, {{0, 640, 480, 0}}, {}, grey},
        {"viewunit.shp", 21, 1, 1, {{0, 216, 372, 1}, {20, 154, 78, 2}},
         // Experience badges: frame 1 is the highest level (5), frame 5 the lowest (1).
         {{1, 16, 16, "exp_5"}, {2, 16, 16, "exp_4"}, {3, 16, 16, "exp_3"}, {4, 16, 16, "exp_2"},
          {5, 16, 16, "exp_1"}, {6, 16, 16, "human"}, {7, 16, 16, "ok"}, {8, 16, 16, "mount"},
          // The class pictures of the roster and the inspect screen: air defence, antitank,
          // artillery, infantry, recon, tanks, fighters, tactical bombers, fortifications,
          // ships and transports.
          {10, 25, 25, "cls_aa"}, {11, 25, 25, "cls_at"}, {12, 25, 25, "cls_art"}, {13, 25, 25, "cls_inf"},
          {14, 25, 25, "cls_recon"}, {15, 25, 25, "cls_tank"}, {16, 25, 25, "cls_fighter"},
          {17, 25, 25, "cls_tacbomb"}, {18, 25, 25, "stat_hardtarget"}, {19, 25, 25, "stat_naval"}},
         olive},
    };
    // clang-format on
    return sheets;
}

}  // namespace

// The scenario editor's own pictures of "editscen.shp" (InterfaceEditScen.cpp).
void ScenarioEditorPictures(const DataSet& set, std::vector<Picture>& frames, std::vector<bool>& made);

bool BuildScreenSheets(DataSet& set) {
    static const Colour ribbons[] = {Rgba(170, 40, 36), Rgba(40, 110, 60), Rgba(50, 70, 150), Rgba(120, 60, 110)};
    uint32_t seed = 100;
    for (const SheetDef& s : Sheets()) {
        std::vector<Picture> f(size_t(s.count));
        std::vector<bool> made(size_t(s.count), false);
        auto put = [&](int frame, const Canvas& c) {
            if (frame < 0 || frame >= s.count || made[size_t(frame)]) return;
            f[size_t(frame)] = Quantise(c);
            made[size_t(frame)] = true;
        };
        std::vector<Panel> panels = s.panels;
        if (std::string(s.name) == "editscen.shp") ScenarioEditorPictures(set, f, made);
        for (const Panel& p : panels) {
            ++seed;
            // The screen's lists, pictures and scroll tracks sit in wells of their own.
            auto wells = [&](Canvas& bg) {
                if (p.frame != 0) return;
                for (const Rect& sr : s.wells) {
                    const Rect r{sr.x1 - s.originX, sr.y1 - s.originY, sr.x2 - s.originX, sr.y2 - s.originY};
                    Bevel(bg, r.x1 - 3, r.y1 - 3, r.x2 + 4, r.y2 + 4, Scale(kSteel, 0.9f), 2, false);
                    Bevel(bg, r.x1 - 1, r.y1 - 1, r.x2 + 2, r.y2 + 2, Rgba(30, 34, 30), 1, true);
                    VGradient(bg, r.x1, r.y1, r.x2 + 1, r.y2 + 1, Rgba(24, 28, 24), Rgba(40, 44, 38));
                }
            };
            switch (p.style) {
            case kBackground: {
                Canvas bg = ScreenBackground(seed, s.accent);
                wells(bg);
                if (std::string(s.name) == "inspect.shp") InspectLabels(bg);
                if (std::string(s.name) == "editscen.shp" && p.frame == 4) UnitEditorLabels(bg);
                if (std::string(s.name) == "editscen.shp" && p.frame == 1) MapPickerLayout(bg);
                if (std::string(s.name) == "career.shp") CareerDecor(bg);
                put(p.frame, bg);
                break;
            }
            case kPanel: {
                Canvas c = PanelPicture(p.w, p.h, seed, s.accent);
                wells(c);
                if (std::string(s.name) == "mltiplyr.shp") NetPanelParts(c, p.frame);
                if (std::string(s.name) == "viewunit.shp" && p.frame == 0) UnitPanelLabels(c);
                put(p.frame, c);
                break;
            }
            case kMark: put(p.frame, IconButton(p.w, p.h, p.icon, p.look)); break;
            case kNetBackdrop: put(p.frame, NetBackdrop(seed, s.accent, GuiText(set, 157, "Network game"))); break;
            case kSeat: put(p.frame, Seat(p.w, p.h, p.look)); break;
            case kWell: put(p.frame, Well(p.w, p.h)); break;
            case kStartScreen: put(p.frame, StartScreen()); break;
            case kRowBar: put(p.frame, RowBar(p.w, p.h, p.look)); break;
            case kCard: put(p.frame, Card(p.w, p.h, p.look)); break;
            case kCheckRow: put(p.frame, CheckRow(p.w, p.h, p.look)); break;
            case kPortrait: put(p.frame, Portrait(p.w, p.h, p.tier)); break;
            case kMedal: put(p.frame, Medal(p.w, p.h, p.tier, ribbons[size_t(p.frame - 5) / 3 % 4])); break;
            default: put(p.frame, Plain(p.w, p.h, p.look)); break;
            }
        }
        auto putPicture = [&](int frame, const Picture& p) {
            if (frame < 0 || frame >= s.count || made[size_t(frame)]) return;
            f[size_t(frame)] = p;
            made[size_t(frame)] = true;
        };
        auto draw = [&](const Button& b, ButtonLook look, int frame) {
            if (b.label) {
                const std::string text = b.textId >= 0 ? GuiText(set, b.textId, b.label) : b.label;
                putPicture(frame, LabelledButton(b.w, b.h, text, look, b.scale));
            }
            else if (!*b.icon) put(frame, Plain(b.w, b.h, look));
            else put(frame, IconButton(b.w, b.h, b.icon, look));
        };
        // Every named frame first, so that a button's pressed or greyed look never takes
        // the place of another button the sheet names at that frame.
        for (const Button& b : s.buttons) draw(b, kUp, b.frame);
        for (const Button& b : s.buttons)
            if (s.down) draw(b, kDown, b.frame + s.down);
        for (const Button& b : s.buttons)
            if (s.grey) draw(b, kGreyed, b.frame + s.grey);
        // Frames no screen names: plain buttons in the look their place gives them.
        for (int i = 0; i < s.count; ++i) {
            if (made[size_t(i)]) continue;
            const ButtonLook look = s.grey && i >= s.grey ? kGreyed : s.down && i >= s.down ? kDown : kUp;
            put(i, Plain(25, 25, look));
        }
        if (!AddSheet(set, s.name, f)) return false;
    }
    return true;
}
