#include "ui/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Threads.h"
#include "base/Debug.h"
#include "ui/Cursor.h"
#include "ui/ScreenActions.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/KeptShape.h"
#include "ui/Modal.h"
#include "world/DataFiles.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"

Font gFont = {nullptr, 0};
const Font* gCurrentFont = nullptr;
u8 gGlyphColors[256];
u8 gTextColor = kDefaultTextColor;
char gTextFormatBuffer[kTextFormatBufferSize];
PopupText gPopupTexts[kPopupTextCount];

namespace {

// Line step of drawn text beyond the glyph height, and the height GetTextExtent gives a line.
constexpr i32 kLineGap = 2;
constexpr i32 kExtentLineHeight = 10;

const u8* FontData() { return gCurrentFont ? gCurrentFont->data : nullptr; }
u32 FontSize() { return gCurrentFont ? gCurrentFont->size : 0; }

// The current font's glyphs, each decoded once: for each byte value a glyph holds (a few at
// most), a mask per row of the pixels holding it. A glyph no wider than eight pixels is then
// drawn a row at a time, eight pixels read and written back with its pixels of each value
// whose colour is not 255 set, instead of a pixel at a time through the colour table. What
// it draws is exactly what GfxChar draws; wider glyphs, glyphs of more values and glyphs that
// eight pixels from their left edge would leave the target's clip are drawn by GfxChar.
constexpr i32 kKeptGlyphWidth = 8, kKeptGlyphHeight = 32, kKeptGlyphValues = 4;
struct KeptGlyph {
    u32 offset = 0;  // its entry in the font's table, checked at every use
    i32 width = -1;  // -1: not kept
    i32 height = 0;
    bool masked = false;  // drawn from the masks
    i32 values = 0;
    u8 value[kKeptGlyphValues] = {};
    uint64_t rows[kKeptGlyphValues][kKeptGlyphHeight] = {};  // 0xFF for each pixel holding the value
};
struct KeptFont {
    const u8* data = nullptr;
    u32 size = 0;
    bool built = false;
    KeptGlyph glyphs[256];
};
KeptFont gKeptFont;

u32 GlyphEntry(const u8* font, u8 code) {
    u32 offset = 0;
    std::memcpy(&offset, font + 16 + 4 * u32(code), 4);
    return offset;
}

void KeepGlyph(const KeptFont& k, u8 code, i32 height, KeptGlyph& g) {
    g = KeptGlyph{};
    const i32 w = GfxCharWidth(k.data, k.size, code);
    if (w < 0 || height < 0) return;
    g.offset = GlyphEntry(k.data, code);
    g.width = w;
    g.height = height;
    if (w > kKeptGlyphWidth || height > kKeptGlyphHeight) return;
    u8 raw[kKeptGlyphWidth * kKeptGlyphHeight];
    if (w > 0 && height > 0) {
        Bitmap image = {raw, w - 1, height - 1, 0, 0};
        DrawBuffer all = {&image, 0, 0, w - 1, height - 1};
        if (GfxChar(&all, 0, 0, k.data, k.size, code, nullptr) < 0) return;
    }
    for (i32 row = 0; row < height; ++row)
        for (i32 x = 0; x < w; ++x) {
            const u8 v = raw[row * w + x];
            i32 i = 0;
            while (i < g.values && g.value[i] != v) ++i;
            if (i == g.values) {
                if (g.values == kKeptGlyphValues) return;
                g.value[g.values++] = v;
            }
            g.rows[i][row] |= uint64_t(0xFF) << (8 * x);
        }
    g.masked = true;
}

// Decodes the current font's glyphs; SetFont calls it, under the display lock, since the
// helper thread draws text too.
void KeepGlyphs() {
    platform::DisplayLockGuard lock;
    KeptFont& k = gKeptFont;
    k.built = false;
    k.data = FontData();
    k.size = FontSize();
    if (!k.data) return;
    const i32 height = GfxFontHeight(k.data, k.size);
    for (int code = 0; code < 256; ++code) KeepGlyph(k, u8(code), height, k.glyphs[code]);
    k.built = true;
}

// The kept glyph of a byte of the current font, or null when it is not kept or the font's
// table or the glyph's width no longer read as when it was decoded.
const KeptGlyph* KeptGlyphOf(u8 code) {
    const KeptFont& k = gKeptFont;
    if (!k.built || k.data != FontData() || k.size != FontSize()) return nullptr;
    const KeptGlyph& g = k.glyphs[code];
    if (g.width < 0 || GlyphEntry(k.data, code) != g.offset) return nullptr;
    u32 width = 0;
    std::memcpy(&width, k.data + g.offset, 4);
    return width == u32(g.width) ? &g : nullptr;
}

// Where glyphs go: the target's clip, worked out once for a text.
struct GlyphTarget {
    DrawBuffer* target;
    u8* pixels = nullptr;  // null: every glyph goes through GfxChar
    int64_t left = 0, top = 0, right = -1, bottom = -1, stride = 0;
    explicit GlyphTarget(DrawBuffer* t) : target(t) {
        const Bitmap* b = t ? t->bitmap : nullptr;
        if (!b || !b->pixels || int64_t(b->maxX) + 1 <= 0 || int64_t(b->maxY) + 1 <= 0) return;
        left = std::max<int64_t>(t->x1, 0);
        top = std::max<int64_t>(t->y1, 0);
        right = std::min<int64_t>(t->x2, b->maxX);
        bottom = std::min<int64_t>(t->y2, b->maxY);
        stride = int64_t(b->maxX) + 1;
        pixels = b->pixels;
    }
};

// GfxChar with the current font.
void DrawGlyph(const GlyphTarget& t, i32 x, i32 y, u8 code, const u8* colours) {
    const KeptGlyph* g = KeptGlyphOf(code);
    const int64_t gx = int64_t(x) + t.target->x1, gy = int64_t(y) + t.target->y1;
    if (!g || !g->masked || !colours || !t.pixels || gx < t.left || gx + kKeptGlyphWidth - 1 > t.right) {
        GfxChar(t.target, x, y, FontData(), FontSize(), code, colours);
        return;
    }
    const int64_t first = std::max<int64_t>(t.top - gy, 0),
                  last = std::min<int64_t>(t.bottom - gy, g->height - 1);
    for (i32 i = 0; i < g->values; ++i) {
        const u8 c = colours[g->value[i]];
        if (c == 255) continue;
        const uint64_t fill = uint64_t(c) * 0x0101010101010101ull;
        for (int64_t row = first; row <= last; ++row) {
            const uint64_t m = g->rows[i][row];
            if (!m) continue;
            u8* at = t.pixels + (gy + row) * t.stride + gx;
            uint64_t d;
            std::memcpy(&d, at, 8);
            d = (d & ~m) | (fill & m);
            std::memcpy(at, &d, 8);
        }
    }
}

i32 FontHeight() {
    const i32 h = FontData() ? GfxFontHeight(FontData(), FontSize()) : 0;
    return h > 0 ? h : 0;
}

void FormatInto(const char* format, va_list args) {
    std::vsnprintf(gTextFormatBuffer, sizeof gTextFormatBuffer, format, args);
}

// Text on the screen is drawn under the back-buffer lock, for the part of the screen the
// text can reach (the target's clip); other targets need none. False when the screen cannot
// be locked.
platform::Rect ClipArea(const DrawBuffer& b) {
    return DrawnArea(b, b.x1, b.y1, int64_t(b.x2) + 1, int64_t(b.y2) + 1);
}

struct TargetLock {
    bool screen;
    bool ok;
    explicit TargetLock(const DrawBuffer* target, const platform::Rect& area)
        : screen(target && target->bitmap == &gMainBitmap), ok(!screen || LockMainBuffer(&area)) {}
    explicit TargetLock(const DrawBuffer* target)
        : TargetLock(target, target ? ClipArea(*target) : platform::Rect{}) {}
    ~TargetLock() {
        if (screen && ok) UnlockMainBuffer();
    }
};

// Lays a text out word-wrapped in the box; draws it when colours is given. lastLine gets the
// number of the last line reached. Lines before firstLine take no height and are not drawn;
// with stopAtBottom the layout ends when a line would pass the box's bottom.
struct WrapResult {
    i32 lastLine;
    bool complete;
};

WrapResult LayOutWrapped(i32 firstLine, const u8* colours, const char* text, const DrawBuffer* box,
                         bool caret, bool stopAtBottom, DrawBuffer* target) {
    WrapResult r = {0, false};
    if (!text || !box) return r;
    const i32 step = FontHeight() + kLineGap;
    const i32 fontH = FontHeight();
    const i32 boxW = box->x2 - box->x1 + 1;
    const i32 boxH = box->y2 - box->y1 + 1;
    i32 penX = 0, penY = 0, line = 0;
    const GlyphTarget glyphs(target);
    const u8* s = reinterpret_cast<const u8*>(text);
    size_t wordEnd = 0;

    // Moves to the next line; false when that line would pass the bottom.
    auto newLine = [&](bool heightTest) {
        if (line >= firstLine) {
            penY += step;
            if (heightTest && stopAtBottom && penY + fontH > boxH) return false;
        }
        penX = 0;
        ++line;
        return true;
    };

    size_t i = 0;
    for (; s[i]; ++i) {
        const u8 c = s[i];
        if (i >= wordEnd && c != ' ' && IsDrawnChar(c)) {
            i32 w = 0;
            size_t j = i;
            for (; s[j] && s[j] != ' ' && IsDrawnChar(s[j]); ++j) w += CharAdvance(s[j]);
            wordEnd = j;
            // A word wider than the box stays on a line of its own and runs past the edge.
            if (penX > 0 && penX + w > boxW && !newLine(true)) {
                r.lastLine = line;
                return r;
            }
        }
        if (c == '\n') {
            newLine(false);
            continue;
        }
        if (IsDrawnChar(c) && colours && target && line >= firstLine)
            DrawGlyph(glyphs, penX, penY, c, colours);
        penX += CharAdvance(c);
    }
    r.complete = true;
    if (caret) {
        const i32 w = CharAdvance('|');
        bool fits = true;
        if (penX + w > boxW) fits = newLine(true);
        if (fits && colours && target && line >= firstLine) DrawGlyph(glyphs, penX, penY, '|', colours);
    }
    r.lastLine = line;
    return r;
}

// The main screen has no slot backgrounds while the map fills the screen.
bool SlotBackgroundsShown(u8 sheet) { return !(sheet == 1 && gGameMode == MODE_MAP && gFullMap); }

void DrawSlotBackground(Bitmap* bitmap, const TextSlot& s, i16 slot) {
    i32 frame = 0, ox = 0, oy = 0;
    const ShapeTable* sheet = GetTextSlotBackground(slot, &frame, &ox, &oy);
    if (!sheet || !SlotBackgroundsShown(s.sheet)) return;
    DrawBuffer clip = {bitmap, s.x1, s.y1, s.x2, s.y2};
    // The map screen's slots lie on its frame, a picture that stays loaded.
    if (sheet == &gUiShapes)
        DrawKeptShape(&clip, sheet, frame, ox - s.x1, oy - s.y1);
    else
        DrawShape(&clip, sheet, frame, ox - s.x1, oy - s.y1);
}

void DrawSlotText(Bitmap* bitmap, const TextSlot& s, u8 shadowColour, u8 colour) {
    const char* text = gTextFormatBuffer;
    if (s.alignment == ALIGN_WRAPPED) {
        DrawBuffer shadow = {bitmap, s.x1 + 1, s.y1 + 1, s.x2 + 1, s.y2 + 1};
        SetTextColor(shadowColour);
        DrawWrappedText(0, gGlyphColors, text, &shadow, false);
        DrawBuffer face = {bitmap, s.x1, s.y1, s.x2, s.y2};
        SetTextColor(colour);
        DrawWrappedText(0, gGlyphColors, text, &face, false);
        return;
    }
    u16 width = 0, height = 0;
    GetTextExtent(text, &width, &height);
    i32 x = s.x1;
    if (s.alignment == ALIGN_CENTRED) x = s.x1 + (s.x2 - s.x1) / 2 - width / 2;
    if (s.alignment == ALIGN_RIGHT) x = s.x2 - width;
    DrawBuffer whole = {bitmap, 0, 0, bitmap == &gMainBitmap ? kScreenW - 1 : bitmap->maxX,
                        bitmap == &gMainBitmap ? kScreenH - 1 : bitmap->maxY};
    SetTextColor(shadowColour);
    DrawString(x + 1, s.y1 + 1, gGlyphColors, text, &whole);
    SetTextColor(colour);
    DrawString(x, s.y1, gGlyphColors, text, &whole);
}

// The caret's phase and the time of its last change.
bool gCaretOn = false;
u32 gCaretTime = 0;

}  // namespace

// ---- The font ----

bool LoadFont() {
    const char* name = gLanguage == LANGUAGE_ENGLISH  ? "fontrv.dat"
                       : gLanguage == LANGUAGE_FRENCH ? "fontfra.dat"
                                                      : "fontgrm.dat";
    u32 size = 0;
    u8* data = static_cast<u8*>(LoadArchiveFile(name, &size, nullptr));
    if (!data) {
        DebugLog("could not load font %s \n", name);
        return false;
    }
    if (GfxFontCheck(data, size) != 0) {
        DebugLog("font %s is broken \n", name);
        std::free(data);
        return false;
    }
    FreeFont();
    gFont = {data, size};
    std::memset(gGlyphColors, 255, sizeof gGlyphColors);
    SetFont(&gFont);
    return true;
}

void FreeFont() {
    if (gCurrentFont == &gFont) gCurrentFont = nullptr;
    KeepGlyphs();
    std::free(gFont.data);
    gFont = {nullptr, 0};
}

void SetFont(const Font* font) {
    gCurrentFont = font;
    KeepGlyphs();
    SetTextColor(kDefaultTextColor);
}

void SetTextColor(u8 colour) {
    gTextColor = colour;
    gGlyphColors[0] = colour;
}

i32 CharAdvance(u8 c) {
    if (!IsDrawnChar(c) || !FontData()) return 0;
    if (const KeptGlyph* g = KeptGlyphOf(c)) return g->width;
    const i32 w = GfxCharWidth(FontData(), FontSize(), c);
    return w > 0 ? w : 0;
}

// ---- Strings ----

i32 DrawString(i32 x, i32 y, const u8* colours, const char* text, DrawBuffer* target) {
    if (!text || !*text || !target || !FontData()) return 0;
    // A glyph's row is written back eight pixels wide: no other drawer may come between.
    platform::DisplayLockGuard displayLock;
    const i32 step = FontHeight() + kLineGap;
    // Glyphs stand in their advance from the pen, one font height from the line's top.
    int64_t widest = 0, line = 0, feeds = 0;
    for (const u8* s = reinterpret_cast<const u8*>(text); *s; ++s) {
        if (*s == '\n') {
            line = 0;
            ++feeds;
        } else {
            line += CharAdvance(*s);
            widest = std::max(widest, line);
        }
    }
    const int64_t left = int64_t(x) + target->x1, top = int64_t(y) + target->y1;
    const platform::Rect area =
        DrawnArea(*target, left, top, left + widest, top + feeds * step + FontHeight());
    TargetLock lock(target, area);
    if (!lock.ok) return 0;
    if (lock.screen) AddDirtyRect(area.left, area.top, area.right - 1, area.bottom - 1);
    const GlyphTarget glyphs(target);
    i32 penX = x, lines = 0;
    for (const u8* s = reinterpret_cast<const u8*>(text); *s; ++s) {
        if (*s == '\n') {
            penX = x;
            y += step;
            ++lines;
            continue;
        }
        if (IsDrawnChar(*s)) DrawGlyph(glyphs, penX, y, *s, colours);
        penX += CharAdvance(*s);
    }
    return lines;
}

void DrawTextAt(i32 x, i32 y, DrawBuffer* target, const char* format, ...) {
    // The helper thread draws the turn clock through the same format buffer.
    platform::DisplayLockGuard lock;
    if (!format) {
        DebugLog("null string at %d,%d \n", x, y);
        return;
    }
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
    DrawString(x, y, gGlyphColors, gTextFormatBuffer, target);
}

void DrawTextCentered(i32 x1, i32 y1, i32 x2, i32 y2, DrawBuffer* target, const char* format, ...) {
    platform::DisplayLockGuard lock;
    if (!format) return;
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
    u16 w = 0, h = 0;
    GetTextExtent(gTextFormatBuffer, &w, &h);
    DrawString(x1 + (x2 - x1) / 2 - w / 2, y1 + (y2 - y1) / 2 - h / 2, gGlyphColors, gTextFormatBuffer,
               target);
}

i16 GetTextWidth(const char* text) {
    if (!text) return 0;
    i32 w = 0;
    for (const u8* s = reinterpret_cast<const u8*>(text); *s; ++s) w += CharAdvance(*s);
    return static_cast<i16>(w > 0x7FFF ? 0x7FFF : w);
}

void GetTextExtent(const char* text, u16* width, u16* height) {
    u32 widest = 0, line = 0, lines = 0;
    if (text) {
        lines = 1;
        for (const u8* s = reinterpret_cast<const u8*>(text); *s; ++s) {
            if (*s == '\n') {
                ++lines;
                line = 0;
                continue;
            }
            line += static_cast<u32>(CharAdvance(*s));
            if (line > widest) widest = line;
        }
    }
    if (width) *width = static_cast<u16>(widest > 0xFFFF ? 0xFFFF : widest);
    if (height)
        *height = static_cast<u16>(lines * kExtentLineHeight > 0xFFFF ? 0xFFFF : lines * kExtentLineHeight);
}

i32 DrawWrappedText(i32 firstLine, const u8* colours, const char* text, DrawBuffer* box, bool caret) {
    if (!box || !FontData()) return 0;
    platform::DisplayLockGuard displayLock;
    TargetLock lock(box);
    if (!lock.ok) return 0;
    if (lock.screen) {
        const platform::Rect area = ClipArea(*box);
        AddDirtyRect(area.left, area.top, area.right - 1, area.bottom - 1);
    }
    return LayOutWrapped(firstLine, colours, text, box, caret, true, box).lastLine;
}

u16 CountWrappedLines(const char* text, const DrawBuffer* box) {
    if (!text || !*text || !box) return 0;
    const WrapResult r = LayOutWrapped(0, nullptr, text, box, false, false, nullptr);
    return static_cast<u16>(r.lastLine + 1);
}

void FillRectColor(i32 x1, i32 y1, i32 x2, i32 y2, u8 colour) {
    const platform::Rect filled = ScreenArea(x1, y1, int64_t(x2) + 1, int64_t(y2) + 1);
    if (!LockMainBuffer(&filled)) return;
    DrawBuffer area = {&gMainBitmap, x1, y1, x2, y2};
    GfxFill(&area, colour);
    AddDirtyRect(x1, y1, x2, y2);
    UnlockMainBuffer();
}

// ---- Text slots ----

bool IsTextSlotUsable(i16 slot) {
    if (slot < 0 || slot >= kTextSlotCount) return false;
    const TextSlot& s = gTextSlots[slot];
    return s.x1 >= 0 && s.y1 >= 0 && s.x2 >= 0 && s.y2 >= 0;
}

const ShapeTable* GetTextSlotBackground(i16 slot, i32* frame, i32* ox, i32* oy) {
    if (slot < 0 || slot >= kTextSlotCount) return nullptr;
    const TextSlot& s = gTextSlots[slot];
    if (s.background < 0) return nullptr;
    const i32 id = s.background;
    i32 f = 0, x = s.x1, y = s.y1;
    const ShapeTable* sheet = nullptr;
    auto at = [&](const ShapeTable* t, i32 base, i32 px, i32 py) {
        sheet = t;
        f = id - base;
        x = px;
        y = py;
    };
    switch (s.sheet) {
    case 1:
        at(&gUiShapes, 0, s.x1, s.y1);
        if (id == 0) x = 0, y = 0;
        if (id == 3) x = 0, y = 439;
        if (id == 7) x = 40, y = 334;
        break;
    case 2:
        at(&gPurchaseShapes, 92, s.x1, s.y1);
        if (id == 92) x = 0, y = 0;
        if (id == 93) x = 318, y = 37;
        break;
    case 3: at(&gDossierShapes, 147, 0, 0); break;
    case 4: at(&gInspectShapes, 165, 0, 0); break;
    case 5: at(&gForcesShapes, 198, 0, 0); break;
    case 6: at(&gScenarioShapes, 223, 0, 0); break;
    case 7: at(&gCampaignShapes, 234, 0, 0); break;
    case 8: at(&gMultiplayerShapes, 241, 0, 0); break;
    case 9: at(&gLoadSaveShapes, 185, 137, 58); break;
    case 10:
        at(&gEditScenShapes, 260, 0, 0);
        if (id == 263) x = 272, y = 199;
        break;
    case 11: at(&gTurnPlateShapes, 185, 137, 58); break;
    case 12: at(&gCareerShapes, 289, 0, 0); break;
    case 13: at(&gStartPicture, 135, 0, 0); break;
    case 14: at(&gNewEquipShapes, 291, 111, 64); break;
    case 15: at(&gHotkeyShapes, 293, 0, 0); break;
    default:
        sheet = &gUiShapes;
        f = 0;
        break;
    }
    if (f < 0 || !sheet->data || static_cast<u32>(f) >= sheet->frameCount) return nullptr;
    if (frame) *frame = f;
    if (ox) *ox = x;
    if (oy) *oy = y;
    return sheet;
}

void DrawTextSlot(i16 slot, u8 shadowColour, u8 colour, const char* format, ...) {
    platform::DisplayLockGuard lock;
    if (!format || !IsTextSlotUsable(slot)) return;
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
    const TextSlot& s = gTextSlots[slot];
    DrawSlotBackground(&gMainBitmap, s, slot);
    DrawSlotText(&gMainBitmap, s, shadowColour, colour);
}

void DrawTextSlotOn(DrawBuffer* target, i16 slot, u8 shadowColour, u8 colour, const char* format, ...) {
    platform::DisplayLockGuard lock;
    if (!format || !target || !target->bitmap || slot < 0 || slot >= kTextSlotCount) return;
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
    const TextSlot& s = gTextSlots[slot];
    DrawSlotBackground(target->bitmap, s, slot);
    DrawSlotText(target->bitmap, s, shadowColour, colour);
}

void ClearTextSlot(i16 slot) {
    platform::DisplayLockGuard lock;
    if (!IsTextSlotUsable(slot)) return;
    DrawSlotBackground(&gMainBitmap, gTextSlots[slot], slot);
}

void SetScratchTextSlot(i16 slot) {
    if (slot < 0 || slot >= kTextSlotCount) return;
    gTextSlots[0] = gTextSlots[slot];
}

// ---- Carets ----

bool CaretPhase() {
    const u32 now = platform::Milliseconds();
    if (now - gCaretTime > 100) {
        gCaretOn = !gCaretOn;
        gCaretTime = now;
    }
    return gCaretOn;
}

void DrawTextSlotWithCaret(i16 slot, const char* format, ...) {
    if (!format || !IsTextSlotUsable(slot)) return;
    char text[kTextFormatBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DrawTextSlot(slot, 15, kDefaultTextColor, "%s", text);
    if (!CaretPhase()) return;
    const size_t len = std::strlen(text);
    const size_t upto = gEditCursor < 0 ? 0 : static_cast<size_t>(gEditCursor) > len ? len : gEditCursor;
    text[upto] = '\0';
    DrawBuffer screen = {&gMainBitmap, 0, 0, kScreenW - 1, kScreenH - 1};
    DrawString(gTextSlots[slot].x1 + GetTextWidth(text), gTextSlots[slot].y1, gGlyphColors, "|", &screen);
}

void DrawWrappedTextWithCaret(i32 firstLine, const u8* colours, const char* text, DrawBuffer* box) {
    DrawWrappedText(firstLine, colours, text, box, CaretPhase());
}

// ---- Pop-up texts ----

i16 AllocPopupText() {
    for (i16 i = 0; i < kPopupTextCount; ++i) {
        if (gPopupTexts[i].active) continue;
        std::memset(&gPopupTexts[i], 0, sizeof gPopupTexts[i]);
        gPopupTexts[i].active = 1;
        return i;
    }
    return -1;
}

bool HidePopupText() {
    const bool was = gPopupTexts[0].active != 0;
    gPopupTexts[0].active = 0;
    return was;
}

void ShowPopupText(i16 x, i16 y, i16 slot, const char* format, ...) {
    platform::DisplayLockGuard lock;
    if (!format || slot >= kPopupTextCount || slot < -1) return;
    if (slot == -1)
        slot = AllocPopupText();
    else if (gPopupTexts[slot].active)
        HidePopupText();
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
    if (slot < 0) return;
    PopupText& p = gPopupTexts[slot];
    p.x = x < 2 ? 2 : x;
    p.y = y < 2 ? 2 : y;
    std::memset(p.text, 0, sizeof p.text);
    CopyName(p.text, gTextFormatBuffer);
    p.active = 1;
    RenderFloatingLabel(p.text);
}

// ---- Small services ----

void EmptyHook() {}

i32 CountStrings(i32 row) {
    if (row < 0 || row >= kStringRows) return 0;
    i32 n = 0;
    for (const char* s : gStringTable[row])
        if (s) ++n;
    return n;
}

const char* LanguageSuffix() {
    if (gLanguage == LANGUAGE_GERMAN) return ".deu";
    if (gLanguage == LANGUAGE_FRENCH) return ".fra";
    return ".txt";
}

void AddLanguageSuffix(const char* base, char* out) {
    if (!base || !out) return;
    if (out != base) std::strcpy(out, base);
    std::strcat(out, LanguageSuffix());
}
