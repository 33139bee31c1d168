// The interface sheets step: common helpers and the order in which the sheets are made.
#include <cstring>

#include "Fonts.h"
#include "Palette.h"
#include "Sheets.h"
#include "drawlib/ShapeWriter.h"
#include "world/Strings.h"

bool AddSheet(DataSet& set, const std::string& name, const std::vector<Picture>& frames) {
    std::vector<ShapeFrameSource> sources;
    for (const Picture& p : frames) {
        ShapeFrameSource s;
        s.pixels = p.px.data();
        s.width = p.width, s.height = p.height;
        s.hotX = p.hotX, s.hotY = p.hotY;
        s.transparent = 255;
        sources.push_back(s);
    }
    std::vector<uint8_t> file;
    std::string error;
    if (!EncodeShapeFile(sources, file, &error)) return DataError(name, 0, error);
    return AddArchiveEntry(set, name, std::move(file));
}

std::string GuiText(const DataSet& set, int id, const std::string& fallback) {
    // The interface texts, read once with the game's own text reader into a copy of our
    // own, so that the string table is left empty for the steps that fill it.
    static bool loaded = false;
    static std::vector<std::string> texts;
    if (!loaded) {
        loaded = true;
        const std::string path = set.sourceDir + "/text/gui97.txt";
        std::vector<char> text;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (f) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.insert(text.end(), buf, buf + n);
            std::fclose(f);
        }
        if (!text.empty() && !GetString(STR_GUI, 0) && FillStringRow(STR_GUI, text.data(), u32(text.size())) > 0) {
            for (int i = 0; i < kStringSlots; ++i) {
                const char* s = GetString(STR_GUI, i);
                texts.push_back(s ? s : "");
            }
            FreeStringRow(STR_GUI);
        }
    }
    return id >= 0 && size_t(id) < texts.size() && !texts[size_t(id)].empty() ? texts[size_t(id)] : fallback;
}

bool BuildInterface(DataSet& set) {
    return BuildCursorSheets(set) && BuildMapSheets(set) && BuildMainScreenSheets(set) &&
           BuildScreenSheets(set);
}

Canvas ButtonFace(int w, int h, ButtonLook look, const Colour& face) {
    Canvas c(w, h);
    const Colour base = look == kGreyed ? Scale(Mix(face, Rgba(110, 110, 106), 0.7f), 0.72f)
                        : look == kDown ? Scale(face, 0.82f)
                                        : face;
    // A dark rim, the bevelled face, and a soft top light.
    FillRoundRect(c, 0, 0, w, h, 2.0f, theme::kShadow);
    Bevel(c, 1, 1, w - 1, h - 1, base, h > 14 ? 2 : 1, look == kDown);
    if (look != kDown) {
        for (int y = 2; y < h / 2; ++y)
            FillRect(c, 2, y, w - 2, y + 1, Colour{255, 255, 240, 0.10f * (1.0f - float(y) / (h / 2.0f))});
    }
    Noise(c, 1, 1, w - 1, h - 1, 0.03f, uint32_t(w * 31 + h));
    return c;
}

namespace {
uint8_t LabelIndex(ButtonLook look) {
    return look == kGreyed ? kColLabelGrey : look == kDown ? kColLabelDown : kColLabel;
}
Colour PaletteColour(uint8_t index) {
    const Rgb& c = GamePaletteColours()[index];
    return Rgba(c.r, c.g, c.b);
}
}  // namespace

void ButtonLabel(Canvas& c, const std::string& label, ButtonLook look) {
    const Colour col = PaletteColour(LabelIndex(look));
    const int off = look == kDown ? 1 : 0;
    const Colour shadow = theme::kShadow;
    DrawTextCentred(c, off, off, c.width + off, c.height + off, label, col, look == kGreyed ? nullptr : &shadow);
}

Canvas PanelBackground(int w, int h, uint32_t seed, const std::string& title) {
    Canvas c(w, h);
    MetalPanel(c, 0, 0, w, h, theme::kSteel, seed);
    FrameRect(c, 0, 0, w, h, theme::kShadow);
    FrameRect(c, 1, 1, w - 1, h - 1, Mix(theme::kSteel, theme::kWhite, 0.35f));
    Rivets(c, 1, 1, w - 1, h - 1, theme::kSteel, 4);
    if (!title.empty()) {
        const Colour shadow = theme::kShadow;
        DrawTextCentred(c, 0, 2, w, 16, title, theme::kBrass, &shadow);
    }
    return c;
}

void StampLabel(Picture& p, const std::string& label, ButtonLook look, int scale) {
    // The ink's width: every glyph's advance but the last one's trailing space column.
    int w = 0;
    for (unsigned char ch : label) w += FontGlyph(ch).width;
    if (w > 0) --w;
    w *= scale;
    const int h = 6 * scale;  // capitals and digits are six rows high; descenders hang below
    // Pressed faces are sunk by a pixel, and their label with them.
    const int off = look == kDown ? 1 : 0;
    const int x0 = (p.width - w + 1) / 2 + off, y0 = (p.height - h + 1) / 2 + off;
    // Only over the face itself: the rounded corners stay transparent.
    auto plot = [&](int x, int y, uint8_t v) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
        uint8_t& px = p.px[size_t(y) * p.width + x];
        if (px != kColClear) px = v;
    };
    for (int pass = 0; pass < 2; ++pass) {
        const int d = pass == 0 ? 1 : 0;
        const uint8_t v = pass == 0 ? uint8_t(kColShadow) : LabelIndex(look);
        int cx = x0;
        for (unsigned char ch : label) {
            const Glyph& g = FontGlyph(ch);
            for (int gy = 0; gy < kFontHeight; ++gy)
                for (int gx = 0; gx < 8; ++gx)
                    if (g.Ink(gx, gy))
                        for (int sy = 0; sy < scale; ++sy)
                            for (int sx = 0; sx < scale; ++sx)
                                plot(cx + gx * scale + sx + d, y0 + gy * scale + sy + d, v);
            cx += g.width * scale;
        }
    }
}

Picture LabelledButton(int w, int h, const std::string& label, ButtonLook look, int scale) {
    Picture p = Quantise(ButtonFace(w, h, look));
    StampLabel(p, label, look, scale);
    return p;
}
