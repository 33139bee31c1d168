// Text: the pen's advance, measuring, word wrap, text slots on the screen, the caret's blink,
// pop-up texts and the slot table.
#include <gtest/gtest.h>

#include <string>

#include "DisplayFixture.h"
#include "WorldFixture.h"
#include "FontFixture.h"
#include "platform/Clock.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/Strings.h"

namespace {

constexpr u8 kInk = 77;

void Ink(u8 colour) {
    std::memset(gGlyphColors, 255, sizeof gGlyphColors);
    SetTextColor(colour);
}

TEST(Text, ThePenAdvancesByEachDrawnGlyphAndALineFeedTakesNoRoom) {
    TestFont font;
    Canvas8 c(80, 40);
    Ink(kInk);
    // 'A' (5), code 233 (6), a control code that draws nothing and takes no room, a line
    // feed, then 'B' back at the start x, one line (height + 2) lower.
    EXPECT_EQ(DrawString(3, 2, gGlyphColors, "A\xE9\x01\nB", &c.buffer), 1);
    EXPECT_EQ(c.Span(2, kInk), std::make_pair(3, 13));
    EXPECT_EQ(c.Span(2 + kTestFontHeight + 2, kInk), std::make_pair(3, 7));
    EXPECT_EQ(c.Span(2 + kTestFontHeight, kInk), std::make_pair(-1, -1));
}

TEST(Text, ExtentsCountWhatIsDrawn) {
    TestFont font;
    struct Case {
        const char* text;
        u16 width, height;
    } cases[] = {
        {"", 0, 10},
        {"AB", 10, 10},
        {"A B", 13, 10},
        {"\xE9\xE9", 12, 10},  // bytes above 127 are drawn, so they are measured
        {"A\x01\x02"
         "A",
         10, 10},  // control codes draw nothing and take no room
        {"AAA\nA", 15, 20},
        {"A\nAAAA\n", 20, 30},
    };
    for (const Case& k : cases) {
        u16 w = 0, h = 0;
        GetTextExtent(k.text, &w, &h);
        EXPECT_EQ(w, k.width) << '"' << k.text << '"';
        EXPECT_EQ(h, k.height) << '"' << k.text << '"';
    }
    EXPECT_EQ(GetTextWidth("A\nB"), 10);
    EXPECT_EQ(GetTextWidth("\xE9|"), 8);
}

TEST(Text, WrappingBreaksBeforeTheWordThatWouldPassTheBox) {
    TestFont font;
    // Box 30 pixels wide: "AAA" is 15, a space 3.
    Bitmap none{nullptr, 0, 0, 0, 0};
    DrawBuffer box{&none, 0, 0, 29, 99};
    struct Case {
        const char* text;
        u16 lines;
    } cases[] = {
        {"", 0},
        {"AAA", 1},
        {"AAA AAA", 2},  // 15 + 3 + 15 passes 30
        {"AA AA", 1},    // 10 + 3 + 10 fits
        {"AAA AAA AAA", 3},
        {"AAAAAAAAAA", 1},  // wider than the box: its own line, running past the edge
        {"A AAAAAAAAAA A", 3},
        {"A\nA", 2},
        {"A\n\nA", 3},
        {"\xE9\xE9\xE9 \xE9\xE9", 2},  // 18 + 3 + 12 passes 30: bytes above 127 are words too
    };
    for (const Case& k : cases) EXPECT_EQ(CountWrappedLines(k.text, &box), k.lines) << '"' << k.text << '"';
}

TEST(Text, WrappedTextDrawsFromItsFirstLineAndStopsAtTheBottom) {
    TestFont font;
    Canvas8 c(30, 40);
    Ink(kInk);
    const i32 step = kTestFontHeight + 2;
    // "AAA AAA A AAA" in 30 pixels: "AAA", "AAA A", "AAA". From line 1 on, "AAA A" is at
    // the top; the next line would pass the 15-pixel box: it is not drawn.
    DrawBuffer box{&c.bitmap, 0, 0, 29, 14};
    DrawWrappedText(1, gGlyphColors, "AAA AAA A AAA", &box, false);
    EXPECT_EQ(c.Span(0, kInk), std::make_pair(0, 22));
    EXPECT_EQ(c.Span(step, kInk), std::make_pair(-1, -1));
}

TEST(Text, TheCaretFollowsTheTextOrTheNextLine) {
    TestFont font;
    Ink(kInk);
    {
        Canvas8 c(30, 30);
        DrawWrappedText(0, gGlyphColors, "AA", &c.buffer, true);
        EXPECT_EQ(c.Span(0, kInk), std::make_pair(0, 11));  // "AA" and a '|' of 2
    }
    {
        Canvas8 c(30, 30);
        DrawWrappedText(0, gGlyphColors, "AAAAAA", &c.buffer, true);  // 30 fills the box: '|' goes below
        EXPECT_EQ(c.Span(0, kInk), std::make_pair(0, 29));
        EXPECT_EQ(c.Span(kTestFontHeight + 2, kInk), std::make_pair(0, 1));
    }
}

// A font of mixed glyphs: widths 0 to 11, some of two byte values (ink 0 and blank 255),
// some of three, some of six; glyph 'W' is wider than eight pixels.
std::vector<u8> MixedFontFile(u32 height) {
    std::vector<u8> out(16 + 4 * 256, 0);
    std::memcpy(&out[8], &height, 4);
    for (int code = 0; code < 256; ++code) {
        const u32 at = static_cast<u32>(out.size());
        std::memcpy(&out[16 + 4 * code], &at, 4);
        const u32 w = code == 'W' ? 11 : static_cast<u32>(code % 9);
        out.resize(out.size() + 4);
        std::memcpy(&out[at], &w, 4);
        const int values = code % 7 == 0 ? 6 : code % 3 == 0 ? 3 : 2;
        for (u32 i = 0; i < w * height; ++i) {
            const int k = static_cast<int>((i * 7 + code) % 5) % values;
            out.push_back(k == 0 ? 0 : k == 1 ? 255 : static_cast<u8>(10 * k + code % 4));
        }
    }
    return out;
}

// Text drawn from the kept glyphs against the library's GfxChar, glyph by glyph, on the same
// canvas: every colour table (ink only, every value drawn, none drawn, the bytes as they
// are), clips cutting the text on each side, and a font changed in place after it was made
// current.
TEST(Text, GlyphsDrawWhatTheLibraryDraws) {
    std::vector<u8> file = MixedFontFile(9);
    Font font = {file.data(), static_cast<u32>(file.size())};
    SetFont(&font);
    u8 inkOnly[256], every[256], none[256];
    std::memset(inkOnly, 255, sizeof inkOnly);
    inkOnly[0] = kInk;
    for (int i = 0; i < 256; ++i) every[i] = static_cast<u8>(i == 255 ? 3 : (i * 5 + 1) % 255);
    std::memset(none, 255, sizeof none);
    const u8* tables[] = {inkOnly, every, none, nullptr};
    const char* texts[] = {"ABC", "W!W", "a\x07z\xE9\xFF", "Hello, World"};
    struct Clip {
        i32 x1, y1, x2, y2;
    } clips[] = {{0, 0, 59, 29}, {5, 4, 40, 14}, {-3, -2, 70, 40}, {12, 0, 19, 29}};
    auto reference = [](Canvas8& c, const DrawBuffer& clip, i32 x, i32 y, const u8* colours,
                        const char* text) {
        DrawBuffer b = clip;
        b.bitmap = &c.bitmap;
        for (const u8* s = reinterpret_cast<const u8*>(text); *s; ++s) {
            if (*s < 32) continue;
            GfxChar(&b, x, y, gCurrentFont->data, gCurrentFont->size, *s, colours);
            x += GfxCharWidth(gCurrentFont->data, gCurrentFont->size, *s);
        }
    };
    auto compare = [&](const char* when) {
        for (const Clip& k : clips)
            for (const u8* colours : tables)
                for (const char* text : texts)
                    for (i32 y = -10; y <= 25; y += 5)
                        for (i32 x = -12; x <= 50; x += 7) {
                            Canvas8 got(60, 30, 0x33), want(60, 30, 0x33);
                            for (size_t i = 0; i < got.px.size(); ++i) got.px[i] = want.px[i] = u8(i * 13);
                            DrawBuffer clip = {&got.bitmap, k.x1, k.y1, k.x2, k.y2};
                            DrawString(x, y, colours, text, &clip);
                            reference(want, clip, x, y, colours, text);
                            ASSERT_TRUE(got.px == want.px) << when << " '" << text << "' at " << x << ',' << y
                                                           << " clip " << k.x1 << ',' << k.y1;
                        }
    };
    compare("as made current");
    // Glyph 'B' pointed at the glyph of 'W', and glyph 'C' made narrower, in place.
    std::memcpy(&file[16 + 4 * 'B'], &file[16 + 4 * 'W'], 4);
    u32 at = 0, narrow = 2;
    std::memcpy(&at, &file[16 + 4 * 'C'], 4);
    std::memcpy(&file[at], &narrow, 4);
    compare("changed in place");
    SetFont(nullptr);
}

class SlotTest : public DisplayTest {
protected:
    TestFont font_;
    static std::pair<int, int> Row(const std::vector<u8>& screen, int y, u8 colour) {
        int first = -1, last = -1;
        for (int x = 0; x < kScreenW; ++x)
            if (screen[size_t(y) * kScreenW + x] == colour) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

TEST_F(SlotTest, SlotsAlignTheirTextAndDrawItsShadowFirst) {
    struct Case {
        i16 slot;
        int x;  // where "42" (8 pixels) begins
    } cases[] = {
        {1, 86},                       // left
        {2, 86 + (552 - 86) / 2 - 4},  // centred
        {3, 552 - 8},                  // right
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(LockMainBuffer());
        GfxFill(&gScreenBuffer, 0);
        UnlockMainBuffer();
        DrawTextSlot(k.slot, 15, 227, "%d", 42);
        const std::vector<u8> screen = BackBuffer();
        EXPECT_EQ(Row(screen, 11, 227), std::make_pair(k.x, k.x + 7)) << "slot " << k.slot;
        // The shadow, drawn first one pixel right and down, shows beside and under the text.
        EXPECT_EQ(Row(screen, 11, 15), std::make_pair(-1, -1)) << "slot " << k.slot;
        EXPECT_EQ(Row(screen, 12, 15), std::make_pair(k.x + 8, k.x + 8)) << "slot " << k.slot;
        EXPECT_EQ(Row(screen, 11 + kTestFontHeight, 15), std::make_pair(k.x + 1, k.x + 8))
            << "slot " << k.slot;
        EXPECT_EQ(V(gTextColor), 227);
    }
}

TEST_F(SlotTest, ASlotWithANegativeCornerOrOutsideTheTableDrawsNothing) {
    ASSERT_TRUE(LockMainBuffer());
    GfxFill(&gScreenBuffer, 0);
    UnlockMainBuffer();
    const TextSlot saved = gTextSlots[0];
    gTextSlots[0] = {-1, 50, 200, 60, -1, 0, ALIGN_LEFT};
    DrawTextSlot(0, 15, 227, "%s", "AAAA");
    DrawTextSlot(295, 15, 227, "%s", "AAAA");
    DrawTextSlot(-1, 15, 227, "%s", "AAAA");
    DrawTextSlot(1, 15, 227, nullptr);
    gTextSlots[0] = saved;
    const std::vector<u8> screen = BackBuffer();
    for (u8 v : screen) ASSERT_EQ(v, 0);
}

TEST_F(SlotTest, AWordWrappedSlotWrapsInsideItsRectangle) {
    ASSERT_TRUE(LockMainBuffer());
    GfxFill(&gScreenBuffer, 0);
    UnlockMainBuffer();
    SetScratchTextSlot(169);
    gTextSlots[0] = {100, 100, 129, 140, -1, 0, ALIGN_WRAPPED};
    DrawTextSlot(0, 15, 227, "%s", "AAA AAA");
    const std::vector<u8> screen = BackBuffer();
    EXPECT_EQ(Row(screen, 100, 227), std::make_pair(100, 114));
    EXPECT_EQ(Row(screen, 100 + kTestFontHeight + 2, 227), std::make_pair(100, 114));
}

// Text and its shadow, which reaches a row below its slot, are shown by the next present
// without a flip, as lines and as a word-wrapped box.
TEST_F(SlotTest, WhatASlotDrawsIsShownWhole) {
    for (const TextSlot& slot :
         {TextSlot{86, 11, 552, 18, -1, 0, ALIGN_LEFT}, TextSlot{100, 100, 129, 140, -1, 0, ALIGN_WRAPPED}}) {
        for (platform::Surface* page : {gBackSurface, gPrimarySurface})
            ASSERT_EQ(platform::FillRect(page, nullptr, 0), platform::Result::Ok);
        ClearDirtyRects();
        gTextSlots[0] = slot;
        DrawTextSlot(0, 15, 227, "%s", "AAA AAA");
        ASSERT_TRUE(UpdateScreen(false));
        EXPECT_TRUE(Page(gPrimarySurface) == BackBuffer()) << "slot at " << slot.x1 << ',' << slot.y1;
    }
}

TEST_F(SlotTest, TheCaretBlinksEveryHundredMillisecondsOfTheClock) {
    const bool start = CaretPhase();
    platform::AdvanceVirtualClock(50);
    EXPECT_EQ(CaretPhase(), start);
    platform::AdvanceVirtualClock(101);
    const bool flipped = CaretPhase();
    EXPECT_NE(flipped, start);
    platform::AdvanceVirtualClock(50);
    EXPECT_EQ(CaretPhase(), flipped);
    // With the phase off, the draw's own call turns it on: the caret stands after the
    // characters before the caret position.
    if (CaretPhase()) {
        platform::AdvanceVirtualClock(150);
        CaretPhase();
    }
    platform::AdvanceVirtualClock(150);
    ASSERT_TRUE(LockMainBuffer());
    GfxFill(&gScreenBuffer, 0);
    UnlockMainBuffer();
    gEditCursor = 2;
    DrawTextSlotWithCaret(1, "%s", "AB");
    EXPECT_EQ(Row(BackBuffer(), 11, 227), std::make_pair(86, 86 + 10 + 1));
    gEditCursor = 0;
}

TEST(Text, PopupTextsKeepTheirPlaceOnScreenAndTheirTextShort) {
    TestFont font;
    std::memset(gPopupTexts, 0, sizeof gPopupTexts);
    ShowPopupText(0, 1, 0, "%s", "tip");
    EXPECT_EQ(V(gPopupTexts[0].x), 2);
    EXPECT_EQ(V(gPopupTexts[0].y), 2);
    EXPECT_EQ(V(gPopupTexts[0].active), 1);
    EXPECT_EQ(V(gPopupTexts[0].width), 15);
    const std::string longText(300, 'A');
    ShowPopupText(40, 50, -1, "%s", longText.c_str());
    EXPECT_EQ(V(gPopupTexts[1].active), 1);
    EXPECT_EQ(std::strlen(gPopupTexts[1].text), 127u);
    EXPECT_TRUE(HidePopupText());
    EXPECT_FALSE(HidePopupText());
    for (int i = 2; i < kPopupTextCount; ++i) gPopupTexts[i].active = 1;
    gPopupTexts[0].active = 1;
    EXPECT_EQ(AllocPopupText(), -1);
    std::memset(gPopupTexts, 0, sizeof gPopupTexts);
}

TEST(Text, EverySlotLiesOnTheScreen) {
    for (int s = 1; s < kTextSlotCount; ++s) {
        const TextSlot t = gTextSlots[s];
        EXPECT_TRUE(t.x1 >= 0 && t.x1 <= t.x2 && t.x2 < 640 && t.y1 >= 0 && t.y1 <= t.y2 && t.y2 < 480)
            << "slot " << s << ": " << t.x1 << "," << t.y1 << " - " << t.x2 << "," << t.y2;
        EXPECT_TRUE(t.alignment <= ALIGN_WRAPPED) << "slot " << s;
        EXPECT_TRUE(t.background == -1 || (t.sheet >= 1 && t.sheet <= 15)) << "slot " << s;
    }
    // The main screen's shared slots.
    const TextSlot helpLine = gTextSlots[7];
    EXPECT_EQ(V(helpLine.x1), 118);
    EXPECT_EQ(V(helpLine.y2), 383);
    EXPECT_EQ(V(gTextSlots[169].alignment), ALIGN_WRAPPED);
    EXPECT_EQ(V(gTextSlots[178].background), -1);
}

TEST(Text, StringCountsAndLanguageSuffixes) {
    EXPECT_EQ(CountStrings(7), 0);
    EXPECT_EQ(CountStrings(-1), 0);
    const i16 language = gLanguage;
    char out[32];
    struct Case {
        i16 language;
        const char* name;
    } cases[] = {{LANGUAGE_ENGLISH, "gui97.txt"},
                 {LANGUAGE_GERMAN, "gui97.deu"},
                 {LANGUAGE_FRENCH, "gui97.fra"},
                 {3, "gui97.txt"}};
    for (const Case& k : cases) {
        gLanguage = k.language;
        AddLanguageSuffix("gui97", out);
        EXPECT_STREQ(out, k.name);
    }
    gLanguage = language;
}

}  // namespace
