// The scenario editor's pictures in "editscen.shp": the prestige-per-turn screen (frame 0),
// the scenario settings screen (2) with its country chooser (3), the hex-data screen's
// player marker and its well (5-9), and the settings screen's small buttons: ground and sky
// (10-14), the player lamps (20-23), the stances (25, 26), the chooser's nation buttons (27)
// and the country slots (28), each with its pressed (+19) and greyed (+38) looks.
#include <cmath>
#include <string>
#include <vector>

#include "Sheets.h"

namespace {

using namespace theme;

constexpr int kDownAt = 19, kGreyAt = 38;
const Colour kLabel = Rgba(226, 214, 178);
const Colour kDim = Rgba(150, 146, 126);

// A raised plate that groups fields (rectangle inclusive of x1, y1, exclusive of x2, y2).
void Plate(Canvas& c, int x1, int y1, int x2, int y2, uint32_t seed) {
    FillRoundRect(c, x1 - 1, y1 - 1, x2 + 1, y2 + 1, 3.0f, kShadow);
    MetalPanel(c, x1, y1, x2, y2, Scale(kSteel, 1.06f), seed);
    Bevel(c, x1, y1, x2, y2, Scale(kSteel, 1.06f), 1, false);
    FrameRect(c, x1 + 2, y1 + 2, x2 - 2, y2 - 2, Scale(kBrassDark, 0.9f));
    Rivets(c, x1, y1, x2, y2, kSteel, 4);
}

// A recessed field under a value the screen writes (a record's rectangle, inclusive).
void Field(Canvas& c, int x1, int y1, int x2, int y2) {
    Bevel(c, x1 - 3, y1 - 3, x2 + 4, y2 + 4, Rgba(26, 30, 26), 1, true);
    VGradient(c, x1 - 2, y1 - 2, x2 + 3, y2 + 3, Rgba(18, 22, 18), Rgba(34, 38, 32));
}

void Label(Canvas& c, int x1, int y1, int x2, int y2, const std::string& text, const Colour& col = kLabel) {
    const Colour shadow = kShadow;
    DrawTextCentred(c, x1, y1, x2, y2, text, col, &shadow);
}

// ---- Small pictograms ----

void Sun(Canvas& c, float cx, float cy, float r) {
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 3.14159f / 4.0f;
        Line(c, cx + std::cos(a) * (r + 1.5f), cy + std::sin(a) * (r + 1.5f), cx + std::cos(a) * (r + 4.0f),
             cy + std::sin(a) * (r + 4.0f), 1.2f, Rgba(255, 210, 90));
    }
    FillEllipse(c, cx, cy, r, r, Rgba(255, 200, 70));
    FillEllipse(c, cx - r * 0.3f, cy - r * 0.3f, r * 0.45f, r * 0.45f, Rgba(255, 236, 160));
}

void Cloud(Canvas& c, float cx, float cy, const Colour& col) {
    FillEllipse(c, cx - 5, cy + 1, 5, 4, col);
    FillEllipse(c, cx + 1, cy - 2, 6, 5, col);
    FillEllipse(c, cx + 6, cy + 1, 5, 4, col);
    FillRect(c, int(cx) - 9, int(cy) + 1, int(cx) + 10, int(cy) + 5, col);
}

void Snowflake(Canvas& c, float cx, float cy, float r) {
    const Colour ice = Rgba(220, 236, 255);
    for (int k = 0; k < 3; ++k) {
        const float a = float(k) * 3.14159f / 3.0f + 3.14159f / 2.0f;
        const float dx = std::cos(a) * r, dy = std::sin(a) * r;
        Line(c, cx - dx, cy - dy, cx + dx, cy + dy, 1.3f, ice);
        for (float s : {-1.0f, 1.0f}) {
            const float bx = cx + s * dx * 0.6f, by = cy + s * dy * 0.6f;
            const float pa = a + 3.14159f / 2.0f;
            Line(c, bx, by, bx + s * dx * 0.25f + std::cos(pa) * 2, by + s * dy * 0.25f + std::sin(pa) * 2, 1.0f, ice);
            Line(c, bx, by, bx + s * dx * 0.25f - std::cos(pa) * 2, by + s * dy * 0.25f - std::sin(pa) * 2, 1.0f, ice);
        }
    }
}

// The ground and sky buttons: the weather drawn on the face; the chosen one pressed with a
// brass rim.
Canvas WeatherButton(int kind, ButtonLook look) {
    const int w = 33, h = 25;
    Canvas c = ButtonFace(w, h, look, kind == 0 ? Rgba(104, 96, 74) : kSteel);
    Canvas icon(w, h);
    const float o = look == kDown ? 1.0f : 0.0f;
    switch (kind) {
    case 0:  // dry ground: sun over cracked earth
        FillRect(icon, 4, 15, 29, 21, Rgba(150, 112, 66));
        for (int x : {8, 15, 22}) Line(icon, float(x), 16, float(x) + 3, 20, 1.0f, Rgba(84, 60, 34));
        Sun(icon, 16 + o, 9 + o, 3.5f);
        break;
    case 1: Snowflake(icon, 16.5f + o, 12.5f + o, 8.0f); break;
    case 2: Sun(icon, 16.5f + o, 12.5f + o, 5.0f); break;
    case 3:
        Cloud(icon, 19 + o, 12 + o, Rgba(150, 156, 164));
        Cloud(icon, 14 + o, 10 + o, Rgba(222, 226, 232));
        break;
    default:
        Cloud(icon, 16 + o, 8 + o, Rgba(170, 176, 186));
        for (int k = 0; k < 4; ++k)
            Line(icon, 9.0f + 5 * k + o, 15 + o, 7.0f + 5 * k + o, 21 + o, 1.2f, Rgba(110, 160, 230));
        break;
    }
    if (look == kGreyed)
        for (Colour& p : icon.px) {
            const float g = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
            p = Colour{g * 0.55f, g * 0.56f, g * 0.54f, p.a};
        }
    Paste(c, icon, 0, 0);
    if (look == kDown) FrameRect(c, 1, 1, w - 1, h - 1, kBrass);
    return c;
}

// A round lamp on a small face: dark when off, lit amber when chosen, dim when greyed.
Canvas LampButton(ButtonLook look) {
    Canvas c = ButtonFace(21, 21, look);
    FillEllipse(c, 10.5f, 10.5f, 6.0f, 6.0f, kShadow);
    if (look == kDown) {
        FillEllipse(c, 10.5f, 10.5f, 7.5f, 7.5f, Rgba(255, 190, 80, 0.25f));
        FillEllipse(c, 10.5f, 10.5f, 5.0f, 5.0f, Rgba(250, 176, 52));
        FillEllipse(c, 9.0f, 9.0f, 2.0f, 2.0f, Rgba(255, 240, 190));
    } else {
        const Colour off = look == kGreyed ? Rgba(64, 64, 60) : Rgba(96, 70, 36);
        FillEllipse(c, 10.5f, 10.5f, 5.0f, 5.0f, off);
        FillEllipse(c, 9.0f, 9.0f, 1.5f, 1.5f, Scale(off, 1.5f));
    }
    return c;
}

// The stances: an arrow forward (offensive) and a shield (defensive).
Canvas StanceButton(bool offensive, ButtonLook look) {
    Canvas c = ButtonFace(21, 21, look);
    const float o = look == kDown ? 1.0f : 0.0f;
    const Colour ink = look == kGreyed ? Rgba(70, 72, 68) : offensive ? Rgba(214, 84, 60) : Rgba(120, 164, 220);
    if (offensive) {
        FillPolygon(c,
                    {4 + o, 8 + o, 11 + o, 8 + o, 11 + o, 4 + o, 18 + o, 10.5f + o, 11 + o, 17 + o, 11 + o, 13 + o,
                     4 + o, 13 + o},
                    ink);
    } else {
        FillPolygon(c, {5 + o, 4 + o, 16 + o, 4 + o, 16 + o, 10 + o, 10.5f + o, 17 + o, 5 + o, 10 + o}, ink);
        Line(c, 10.5f + o, 5 + o, 10.5f + o, 15 + o, 1.0f, Scale(ink, 0.6f));
    }
    if (look == kDown) FrameRect(c, 1, 1, 20, 20, kBrass);
    return c;
}

// A country slot: a recessed frame the flag shows in; the slot being filled glows brass.
Canvas CountrySlot(ButtonLook look) {
    Canvas c(31, 21);
    FillRoundRect(c, 0, 0, 31, 21, 2.0f, kShadow);
    Bevel(c, 1, 1, 30, 20, look == kGreyed ? Rgba(50, 52, 50) : Rgba(70, 76, 70), 1, true);
    VGradient(c, 3, 3, 28, 18, Rgba(22, 26, 22), Rgba(36, 40, 34));
    if (look == kDown) {
        FrameRect(c, 1, 1, 30, 20, kBrass);
        FrameRect(c, 2, 2, 29, 19, Scale(kBrass, 0.7f));
    }
    return c;
}

// The chooser: a brass-edged panel with the help line and the nations' well.
Canvas ChooserPanel() {
    Canvas c(340, 93);
    MetalPanel(c, 0, 0, 340, 93, Scale(kSteel, 0.95f), 71);
    FrameRect(c, 0, 0, 340, 93, kShadow);
    FrameRect(c, 1, 1, 339, 92, kBrass);
    FrameRect(c, 2, 2, 338, 91, kBrassDark);
    // Help line (282,210)-(580,217) and the nations (319,236)-(571,283) on the screen.
    Field(c, 282 - 272, 210 - 199, 580 - 272, 217 - 199);
    Bevel(c, 312 - 272, 231 - 199, 579 - 272, 289 - 199, Rgba(30, 34, 30), 1, true);
    VGradient(c, 313 - 272, 232 - 199, 578 - 272, 288 - 199, Rgba(40, 46, 40), Rgba(30, 34, 30));
    Rivets(c, 2, 2, 338, 91, kBrass, 4);
    return c;
}

Canvas SettingsScreen(const DataSet& set) {
    Canvas c = ScreenBackground(301, Rgba(60, 80, 120));
    // Left: name, date and turns; ground; sky. Right: description; players.
    Plate(c, 16, 40, 264, 268, 302);
    Plate(c, 16, 280, 264, 358, 303);
    Plate(c, 16, 370, 264, 448, 304);
    Plate(c, 276, 40, 624, 268, 305);
    Plate(c, 264, 304, 624, 436, 306);
    Field(c, 32, 66, 249, 73);
    for (int x : {173, 204, 235}) Field(c, x, 111, x + 20, 118);
    Field(c, 173, 170, 193, 177);
    Field(c, 173, 229, 193, 236);
    Field(c, 292, 70, 570, 251);
    Bevel(c, 585, 58, 614, 258, Rgba(28, 30, 28), 1, true);
    VGradient(c, 586, 59, 613, 257, Rgba(24, 28, 24), Rgba(40, 44, 38));
    // The date's parts under their fields.
    Label(c, 168, 140, 198, 149, "M", kDim);
    Label(c, 199, 140, 229, 149, "D", kDim);
    Label(c, 230, 140, 260, 149, "Y", kDim);
    // Ground and sky: what each button stands for.
    Label(c, 30, 336, 138, 346, GuiText(set, 164, "Dry ground"));
    Label(c, 137, 336, 245, 346, GuiText(set, 165, "Frozen ground"));
    const int skyX[4] = {42, 96, 150, 204};
    const char* sky[4] = {"Fair", "Cloudy", "Rain", "Snow"};
    for (int s = 0; s < 4; ++s) Label(c, skyX[s] - 10, 427, skyX[s] + 43, 437, GuiText(set, 179 + s, sky[s]));
    // Players: a row each, the columns named.
    Label(c, 272, 316, 314, 326, "Players");
    // Axis: a dark cross; allied: a white star.
    FillRect(c, 330, 316, 337, 326, kShadow);
    FillRect(c, 328, 318, 339, 324, kShadow);
    FillRect(c, 331, 317, 336, 325, Rgba(230, 230, 224));
    FillRect(c, 329, 319, 338, 323, Rgba(230, 230, 224));
    FillRect(c, 332, 318, 335, 324, Rgba(20, 20, 20));
    FillRect(c, 330, 320, 337, 322, Rgba(20, 20, 20));
    std::vector<float> star;
    for (int k = 0; k < 10; ++k) {
        const float a = -3.14159f / 2 + float(k) * 3.14159f / 5, r = k % 2 ? 2.3f : 5.5f;
        star.push_back(359.5f + std::cos(a) * r), star.push_back(321.5f + std::sin(a) * r);
    }
    FillPolygon(c, star, Rgba(240, 240, 236));
    Label(c, 384, 316, 544, 326, "Countries");
    Label(c, 548, 316, 606, 326, "Stance");
    for (int p = 0; p < 4; ++p) {
        Label(c, 266, 338 + 25 * p, 282, 348 + 25 * p, std::to_string(p + 1));
        if (p) FillRect(c, 272, 331 + 25 * p, 614, 332 + 25 * p, Rgba(70, 76, 70, 0.6f));
    }
    // The row of buttons at the bottom right.
    Bevel(c, 470, 438, 608, 472, Scale(kSteel, 0.85f), 1, true);
    return c;
}

Canvas PrestigeScreen(const DataSet& set) {
    Canvas c = ScreenBackground(401, Rgba(120, 96, 40));
    // Above: a plaque with stacks of prestige coins and the word in brass.
    (void)set;
    Plate(c, 120, 52, 520, 180, 402);
    Bevel(c, 132, 64, 508, 168, Rgba(40, 44, 40), 1, true);
    VGradient(c, 133, 65, 507, 167, Rgba(34, 38, 34), Rgba(52, 56, 50));
    auto stack = [&](float x, int coins) {
        for (int k = 0; k < coins; ++k) {
            FillEllipse(c, x, 150 - 8 * k, 20, 6.5f, kBrassDark);
            FillEllipse(c, x, 148 - 8 * k, 20, 6.5f, k == coins - 1 ? kBrass : Scale(kBrass, 0.85f));
        }
        FillEllipse(c, x, 150 - 8 * coins, 11, 3.5f, Scale(kBrass, 1.12f));
    };
    stack(176, 4);
    stack(214, 7);
    stack(464, 5);
    const std::string word = "PRESTIGE";
    const int big = 3, width = TextWidthBig(word, big);
    DrawTextBig(c, 320 - width / 2 + 2, 100 + 2, word, kShadow, big);
    DrawTextBig(c, 320 - width / 2, 100, word, kBrass, big);
    // The table of the thirty turns: five columns of six rows.
    Plate(c, 16, 204, 624, 398, 403);
    for (int col = 0; col < 5; ++col) {
        const int x = 120 * col;
        // Between a column's minus button (to x 142) and the next column's turn number (x 148).
        if (col) FillRect(c, 144 + 120 * (col - 1), 236, 146 + 120 * (col - 1), 394, Rgba(40, 44, 40, 0.7f));
        for (int r = 0; r < 6; ++r) {
            const int y = 27 * r;
            if (r % 2 == 0) FillRect(c, 22 + x, 238 + y, 144 + x, 260 + y, Rgba(255, 250, 230, 0.06f));
            Field(c, 80 + x, 245 + y, 112 + x, 253 + y);
        }
    }
    // All turns at once, and the way back.
    Plate(c, 290, 410, 512, 442, 404);
    Field(c, 440, 423, 472, 431);
    Bevel(c, 590, 406, 626, 442, Scale(kSteel, 0.85f), 1, true);
    return c;
}

// The hex-data screen's player marker: the number on a plate of the player's colour.
Picture PlayerMarker(int player) {
    static const Colour colours[4] = {Rgba(186, 52, 44), Rgba(52, 88, 180), Rgba(52, 140, 70), Rgba(196, 160, 40)};
    Canvas c(14, 12);
    FillRoundRect(c, 0, 0, 14, 12, 2.5f, kShadow);
    FillRoundRect(c, 1, 1, 13, 11, 2.0f, colours[player]);
    FillRect(c, 2, 1, 12, 3, Rgba(255, 255, 255, 0.25f));
    const Colour shadow = kShadow;
    DrawTextCentred(c, 0, 2, 14, 11, std::to_string(player + 1), kWhite, &shadow);
    // Drawn at (x1 + 10, y1 + 6) of its record: the hot spot places it in the well's middle.
    return Quantise(c, 3, 2);
}

Canvas MarkerWell() {
    Canvas c(28, 21);
    Bevel(c, 0, 0, 28, 21, Rgba(36, 40, 36), 1, true);
    VGradient(c, 1, 1, 27, 20, Rgba(24, 28, 24), Rgba(40, 44, 38));
    return c;
}

}  // namespace

void ScenarioEditorPictures(const DataSet& set, std::vector<Picture>& frames, std::vector<bool>& made) {
    auto put = [&](int frame, const Picture& p) {
        if (frame < 0 || size_t(frame) >= frames.size()) return;
        frames[size_t(frame)] = p;
        made[size_t(frame)] = true;
    };
    auto looks = [&](int frame, auto make) {
        put(frame, Quantise(make(kUp)));
        put(frame + kDownAt, Quantise(make(kDown)));
        put(frame + kGreyAt, Quantise(make(kGreyed)));
    };
    put(0, Quantise(PrestigeScreen(set)));
    put(2, Quantise(SettingsScreen(set)));
    put(3, Quantise(ChooserPanel()));
    put(5, Quantise(MarkerWell()));
    for (int p = 0; p < 4; ++p) put(6 + p, PlayerMarker(p));
    for (int k = 0; k < 5; ++k) looks(10 + k, [k](ButtonLook l) { return WeatherButton(k, l); });
    for (int k = 0; k < 4; ++k) looks(20 + k, [](ButtonLook l) { return LampButton(l); });
    looks(25, [](ButtonLook l) { return StanceButton(true, l); });
    looks(26, [](ButtonLook l) { return StanceButton(false, l); });
    looks(27, [](ButtonLook l) { return ButtonFace(31, 21, l); });
    looks(28, [](ButtonLook l) { return CountrySlot(l); });
}
