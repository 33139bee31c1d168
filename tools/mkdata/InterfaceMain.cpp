// The main map screen: frame pieces round the map view, the side, sound, chat and
// deployment panels, the objective markers, the command buttons with their pressed and
// greyed looks, the turn plate and the text box.
#include <cmath>
#include <map>

#include "Sheets.h"

namespace {

using namespace theme;

// Button sheet layout: up looks at their index, pressed at + 71, greyed at + 142. Frames
// 0 .. 20 are pictures without looks, so pressed looks of 71 .. 91 sit where the greyed
// looks of 0 .. 20 would.
constexpr int kMainFrames = 234, kDownAt = 71, kGreyAt = 142;

struct ButtonDef {
    int index, w, h;
    const char* icon;
};

// Sizes are those of the largest rectangle a button fills: the strategic map (30), deploy
// (33), purchase (36) and menu (38) buttons stand 23 x 23 in the command column but 25 x 25
// in the deployment panel, the side panels and the editors' columns; 44 is the scenario
// editor's way back to the start screen. 56-62 are the hex-data editor's column (supply
// crate, victory cup, owner's flag, deployment, prestige, back to the settings, units'
// experience), 67 and 68 the settings screen's map and scenario pickers.

const ButtonDef kMainButtons[] = {
    {21, 23, 23, "info"},    {22, 23, 23, "next"},     {23, 23, 23, "replay"},  {24, 23, 23, "left"},
    {25, 23, 23, "undo"},    {26, 25, 25, "mount"},    {27, 25, 25, "embark"},  {28, 25, 25, "resupply"},
    {29, 25, 25, "reinforce"}, {30, 25, 25, "strat"},  {31, 23, 23, "air"},     {32, 23, 23, "end"},
    {33, 25, 25, "deploy"},  {34, 25, 25, "dossier"},  {35, 25, 25, "inspect"}, {36, 25, 25, "buy"},
    {37, 23, 25, "grid"},    {38, 25, 25, "menu"},     {39, 23, 25, "terrain"}, {40, 23, 25, "sound"},
    {41, 23, 23, "options"}, {42, 23, 23, "chat"},     {43, 23, 23, "right"},   {44, 25, 25, "exit"},
    {45, 23, 23, "down"},    {46, 23, 23, "roster"},   {47, 23, 23, "panel"},   {48, 23, 23, "showmap"},
    {49, 23, 23, "full"},    {50, 25, 25, "campaign"}, {51, 25, 25, "scenario"}, {52, 25, 25, "upgrade"},
    {53, 25, 25, "reinforce"}, {54, 25, 25, "showmap"}, {55, 25, 25, "ok"},     {56, 25, 25, "resupply"},
    {57, 25, 25, "trophy"},  {58, 25, 25, "nation"},   {59, 25, 25, "deploy"},  {60, 25, 25, "credits"},
    {61, 25, 25, "options"}, {62, 25, 25, "upgrade"},  {63, 25, 25, ""},      {64, 25, 25, "rename"},
    {65, 25, 25, "info"},    {66, 23, 25, "turn"},     {67, 25, 25, "showmap"}, {68, 25, 25, "scenario"},
    {69, 23, 25, "info"},    {70, 25, 25, "editor"},   {71, 25, 25, "grid"},    {72, 16, 11, "thumb"},
    {73, 25, 25, "music"},   {74, 23, 25, "effects"},  {75, 25, 25, "up"},      {76, 25, 25, "down"},
    {77, 25, 25, "left"},    {78, 25, 25, "right"},    {79, 25, 25, "thumb"},   {80, 25, 25, "cancel"},
    {81, 25, 25, "up"},      {82, 25, 25, "down"},     {83, 25, 25, "thumb"},   {84, 25, 25, "chat"},
    {85, 25, 25, "chat"},    {86, 25, 25, "chat"},     {87, 25, 25, "chat"},    {88, 25, 25, "play"},
    {89, 25, 25, "stop"},    {90, 25, 25, "ffwd"},     {91, 25, 25, "rewind"},
};

// Buttons that some screens show without a text of their own (no tooltip, no label), so
// the word is on the face. 63 is the OK of the e-mail and password panels, the load/save
// screen, the game menu, the dossier and the editors' screens (elsewhere its tooltip says
// "Done" or "Close"); no interface text holds "OK", and "Done" fills a 25-pixel face edge
// to edge, so it carries the word itself (textId -1). Every other button of this sheet is
// a small command or panel icon whose tooltip names it: those keep their pictograms.
struct LabelDef {
    int index, textId;
    const char* word;  // the word, or the fallback of the interface text
};

const LabelDef kMainLabels[] = {
    {63, -1, "OK"},
};

// A recessed slot for a row of text on a bar.
void TextWell(Canvas& c, int x1, int y1, int x2, int y2) {
    Bevel(c, x1, y1, x2, y2, Rgba(30, 34, 30), 1, true);
    VGradient(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1, Rgba(22, 26, 22), Rgba(38, 42, 36));
}

// The frame round the map view: one picture of the whole screen cut into its pieces, so
// that the pieces meet seamlessly.
Canvas ScreenFrame() {
    Canvas c(640, 480);
    MetalPanel(c, 0, 0, 640, 480, kSteel, 11);
    // The map opening, with a dark lip.
    FrameRect(c, 38, 33, 602, 441, kShadow, 2);
    FrameRect(c, 36, 31, 604, 443, Mix(kSteel, kWhite, 0.3f));
    // Top bar: the status line well; bottom bar: the unit line well.
    TextWell(c, 82, 8, 606, 22);
    TextWell(c, 42, 454, 604, 468);
    // The command column: a recessed channel behind the buttons.
    Bevel(c, 606, 27, 636, 449, Scale(kSteel, 0.8f), 1, true);
    Rivets(c, 0, 0, 640, 480, kSteel, 5);
    Rivets(c, 0, 0, 40, 480, kSteel, 12);
    // The left column carries the game's name, set vertically in brass.
    const std::string name = "TOLVAR";
    for (size_t i = 0; i < name.size(); ++i) {
        const Colour shadow = kShadow;
        DrawTextCentred(c, 0, 170 + int(i) * 18, 40, 186 + int(i) * 18, std::string(1, name[i]), kBrass, &shadow);
    }
    // Brass badges at the bars' ends.
    for (int x : {12, 628}) {
        FillEllipse(c, x, 15, 7, 7, kBrassDark);
        FillEllipse(c, x - 0.5f, 14.5f, 6, 6, kBrass);
        FillEllipse(c, x, 15, 3, 3, kBrassDark);
    }
    return c;
}

Canvas Cut(const Canvas& src, int x, int y, int w, int h) {
    Canvas c(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (src.Inside(x + xx, y + yy)) c.At(xx, yy) = src.At(x + xx, y + yy);
    return c;
}

// A side panel of 35 x 404 that slides out from under the command column.
Canvas SidePanel(uint32_t seed, bool sound) {
    Canvas c(35, 404);
    MetalPanel(c, 0, 0, 35, 404, Scale(kSteel, 0.92f), seed);
    FrameRect(c, 0, 0, 35, 404, kShadow);
    FrameRect(c, 1, 1, 34, 403, Mix(kSteel, kWhite, 0.3f));
    Rivets(c, 0, 0, 35, 404, kSteel, 4);
    if (sound) {
        // The two slider tracks (music 74 .. 183, effects 249 .. 357 on screen).
        for (auto [top, bottom] : {std::pair{74 - 35, 184 - 35}, std::pair{249 - 35, 358 - 35}}) {
            Bevel(c, 14, top, 22, bottom, Rgba(28, 30, 28), 1, true);
            for (int y = top + 4; y < bottom - 2; y += 10) FillRect(c, 24, y, 29, y + 1, kBrass);
        }
    }
    return c;
}

Canvas ChatPanel() {
    Canvas c(565, 105);
    MetalPanel(c, 0, 0, 565, 105, Scale(kSteel, 0.95f), 17);
    FrameRect(c, 0, 0, 565, 105, kShadow);
    FrameRect(c, 1, 1, 564, 104, Mix(kSteel, kWhite, 0.3f));
    // The log (118,360)-(534,383) and the entry line (118,415)-(534,422) on screen.
    TextWell(c, 118 - 40 - 3, 360 - 334 - 3, 534 - 40 + 4, 383 - 334 + 4);
    TextWell(c, 118 - 40 - 3, 415 - 334 - 3, 534 - 40 + 4, 422 - 334 + 4);
    Rivets(c, 0, 0, 565, 105, kSteel, 4);
    return c;
}

Canvas DeployPanel() {
    Canvas c(133, 404);
    MetalPanel(c, 0, 0, 133, 404, Scale(kSteel, 0.95f), 23);
    FrameRect(c, 0, 0, 133, 404, kShadow);
    FrameRect(c, 1, 1, 132, 403, Mix(kSteel, kWhite, 0.3f));
    // The unit cards' well, and the scroll track at 573 .. 597.
    Bevel(c, 5, 3, 102, 401, Rgba(36, 40, 36), 1, true);
    Bevel(c, 573 - 467, 62 - 35, 598 - 467, 413 - 35, Rgba(28, 30, 28), 1, true);
    return c;
}

// Objective markers: they stand over the hex's flag, so the flag's place stays clear and
// the bottom four rows (below the hex's edge) are always empty.
Canvas Marker(bool victory, bool supply) {
    Canvas c(24, 26);
    const Colour gold = Rgba(250, 210, 80), dark = kShadow;
    if (victory) {
        FrameRect(c, 0, 8, 24, 22, dark);
        FrameRect(c, 1, 9, 23, 21, gold);
        std::vector<float> star;
        for (int k = 0; k < 10; ++k) {
            const float a = -3.14159f / 2 + k * 3.14159f / 5, r = k % 2 ? 2.4f : 5.6f;
            star.push_back(12 + r * std::cos(a)), star.push_back(5.5f + r * std::sin(a));
        }
        FillPolygon(c, star, dark);
        for (size_t i = 0; i < star.size(); i += 2) star[i] = 12 + (star[i] - 12) * 0.72f, star[i + 1] = 5.5f + (star[i + 1] - 5.5f) * 0.72f;
        FillPolygon(c, star, gold);
    }
    if (supply) {
        const float cx = victory ? 3.5f : 12.0f;
        FillEllipse(c, cx, 4.5f, 4.5f, 4.5f, dark);
        FillEllipse(c, cx, 4.5f, 3.5f, 3.5f, Rgba(90, 170, 240));
        FillRect(c, int(cx) - 1, 2, int(cx) + 1, 7, kWhite);
        FillRect(c, int(cx) - 2, 4, int(cx) + 2, 5, kWhite);
        if (!victory) {
            FrameRect(c, 1, 8, 23, 22, dark);
            FrameRect(c, 2, 9, 22, 21, Rgba(90, 170, 240));
        }
    }
    return c;
}

Canvas Generic(int w, int h) {
    Canvas c(w, h);
    Bevel(c, 0, 0, w, h, kSteel, 1, false);
    return c;
}

// Turn and result plate: slides up over the bottom of the map (40, 303)-(599, 438).
Canvas TurnPlate() {
    Canvas c(560, 136);
    MetalPanel(c, 0, 0, 560, 136, Rgba(84, 92, 70), 31);
    FrameRect(c, 0, 0, 560, 136, kShadow, 2);
    FrameRect(c, 2, 2, 558, 134, kBrass);
    FrameRect(c, 3, 3, 557, 133, kBrassDark);
    Bevel(c, 12, 12, 548, 124, Rgba(44, 48, 38), 1, true);
    VGradient(c, 13, 13, 547, 123, Rgba(52, 58, 44), Rgba(34, 38, 30));
    Rivets(c, 0, 0, 560, 136, kBrass, 6);
    return c;
}

// Text box: nine frames, corners 12 x 12, edges 12 thick, a tiling background.
std::vector<Picture> TextBoxFrames() {
    const int n = 64, t = 12;
    Canvas whole(n, n);
    // Dark, so that the box's light blue text (colour 232) reads on it.
    VGradient(whole, 0, 0, n, n, Rgba(36, 42, 50), Rgba(30, 35, 42));
    Noise(whole, 0, 0, n, n, 0.05f, 5, 6.0f);
    Canvas frame(3 * t, 3 * t);
    FillRect(frame, 0, 0, 3 * t, 3 * t, kSteelDark);
    MetalPanel(frame, 0, 0, 3 * t, 3 * t, Rgba(120, 96, 56), 9);
    FrameRect(frame, 0, 0, 3 * t, 3 * t, kShadow);
    FrameRect(frame, 1, 1, 3 * t - 1, 3 * t - 1, kBrass);
    FrameRect(frame, t - 2, t - 2, 2 * t + 2, 2 * t + 2, kBrassDark);
    FrameRect(frame, t - 1, t - 1, 2 * t + 1, 2 * t + 1, kShadow);
    FillEllipse(frame, 5.5f, 5.5f, 2.5f, 2.5f, kBrass);
    FillEllipse(frame, 3 * t - 6.5f, 5.5f, 2.5f, 2.5f, kBrass);
    FillEllipse(frame, 5.5f, 3 * t - 6.5f, 2.5f, 2.5f, kBrass);
    FillEllipse(frame, 3 * t - 6.5f, 3 * t - 6.5f, 2.5f, 2.5f, kBrass);
    auto piece = [&](int x, int y, int w, int h) { return Quantise(Cut(frame, x, y, w, h)); };
    auto edge = [&](bool horizontal, int at) {
        Canvas c(horizontal ? n : t, horizontal ? t : n);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < t; ++k) {
                if (horizontal) c.At(i, k) = frame.At(t + (i % t), at + k);
                else c.At(k, i) = frame.At(at + k, t + (i % t));
            }
        return Quantise(c);
    };
    std::vector<Picture> f;
    f.push_back(piece(0, 0, t, t));
    f.push_back(piece(2 * t, 0, t, t));
    f.push_back(piece(0, 2 * t, t, t));
    f.push_back(piece(2 * t, 2 * t, t, t));
    f.push_back(edge(false, 0));
    f.push_back(edge(false, 2 * t));
    f.push_back(edge(true, 0));
    f.push_back(edge(true, 2 * t));
    f.push_back(Quantise(whole));
    return f;
}

}  // namespace

bool BuildMainScreenSheets(DataSet& set) {
    std::vector<Picture> f(kMainFrames);
    const Canvas screen = ScreenFrame();
    f[0] = Quantise(Cut(screen, 0, 0, 640, 35));
    f[1] = Quantise(Cut(screen, 0, 35, 40, 404));
    f[2] = Quantise(Cut(screen, 600, 35, 40, 404));
    f[3] = Quantise(Cut(screen, 0, 439, 640, 41));
    f[4] = Quantise(SidePanel(41, false));
    f[5] = Quantise(SidePanel(43, true));
    f[6] = Quantise(SidePanel(47, false));
    f[7] = Quantise(ChatPanel());
    f[8] = Quantise(Generic(25, 25));
    f[9] = Quantise(Generic(25, 25));
    f[10] = Quantise(Marker(false, true), 0, 0, false, false);
    f[11] = Quantise(Marker(true, false), 0, 0, false, false);
    f[12] = Quantise(Marker(true, true), 0, 0, false, false);
    f[13] = Quantise(DeployPanel());
    for (int i = 14; i <= 20; ++i) f[i] = Quantise(Generic(25, 25));
    for (const ButtonDef& b : kMainButtons) {
        f[b.index] = Quantise(IconButton(b.w, b.h, b.icon, kUp));
        f[b.index + kDownAt] = Quantise(IconButton(b.w, b.h, b.icon, kDown));
        f[b.index + kGreyAt] = Quantise(IconButton(b.w, b.h, b.icon, kGreyed));
    }
    for (const LabelDef& l : kMainLabels) {
        const int w = f[size_t(l.index)].width, h = f[size_t(l.index)].height;
        const std::string text = l.textId >= 0 ? GuiText(set, l.textId, l.word) : l.word;
        for (ButtonLook look : {kUp, kDown, kGreyed})
            f[size_t(l.index + (look == kDown ? kDownAt : look == kGreyed ? kGreyAt : 0))] =
                LabelledButton(w, h, text, look);
    }
    if (!AddSheet(set, "mainbutn.shp", f)) return false;

    // The plate's frame 48 is the background id of its text slots (233 in the button
    // numbering, less the sheet's base 185). A slot background's hot spot goes to (137, 58)
    // on the screen, while the plate lies at (40, 303): so frame 48 holds the plate 245 rows
    // down a transparent picture, with its hot spot 97 columns in, and each slot shows the
    // part of the plate under it.
    std::vector<Picture> plate(49, Quantise(Canvas(1, 1)));
    const Canvas turnPlate = TurnPlate();
    plate[0] = Quantise(turnPlate);
    constexpr int kSlotX = 137, kSlotY = 58, kPlateX = 40, kPlateY = 303;
    Canvas placed(turnPlate.width, kPlateY - kSlotY + turnPlate.height);
    Paste(placed, turnPlate, 0, kPlateY - kSlotY);
    plate[48] = Quantise(placed, kSlotX - kPlateX, 0);
    if (!AddSheet(set, "turnplt.shp", plate)) return false;
    return AddSheet(set, "textbox.shp", TextBoxFrames());
}
