// The map screen's command bar and frame drawn again after a move on the demo data's
// pictures: whether the buttons are drawn or left as they stand, and whether the frame is
// drawn or copied from its last drawing, the page, the dirty rectangles and the button frames
// end as drawing them ends them, when nothing changed, when a button's look changed, when
// something was drawn over a button or the frame, and when a picture under them was rewritten.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DemoScreenFixture.h"
#include "screens/MapScreen.h"
#include "screens/Panels.h"
#include "ui/Cursor.h"
#include "ui/Effects.h"
#include "ui/KeptShape.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "world/Unit.h"

namespace {

// The back page, the dirty list and the button frames.
struct Drawn {
    std::vector<u8> page;
    std::vector<DirtyRect> dirty;
    u8 full;
    i16 frames[3];
};

std::vector<u8> PageOf(platform::Surface* s) {
    platform::LockedSurface p;
    EXPECT_EQ(platform::PeekSurface(s, &p), platform::Result::Ok);
    std::vector<u8> out;
    for (int y = 0; y < kScreenH; ++y)
        out.insert(out.end(), p.pixels + size_t(y) * p.pitch, p.pixels + size_t(y) * p.pitch + kScreenW);
    return out;
}

std::vector<u8> BackPage() { return PageOf(gBackSurface); }

void SetBackPage(const std::vector<u8>& page) {
    platform::LockedSurface p;
    ASSERT_EQ(platform::PeekSurface(gBackSurface, &p), platform::Result::Ok);
    for (int y = 0; y < kScreenH; ++y)
        std::memcpy(p.pixels + size_t(y) * p.pitch, &page[size_t(y) * kScreenW], kScreenW);
}

Drawn Take() {
    Drawn d;
    d.page = BackPage();
    d.dirty.assign(gDirtyRects, gDirtyRects + gDirtyCount);
    d.full = gFullScreenDirty;
    d.frames[0] = gButtonFrameUp;
    d.frames[1] = gButtonFrameDown;
    d.frames[2] = gButtonFrameGreyed;
    return d;
}

// Puts back the page, the dirty list and the button frames as taken.
void PutBack(const Drawn& d) {
    SetBackPage(d.page);
    std::memcpy(gDirtyRects, d.dirty.data(), d.dirty.size() * sizeof(DirtyRect));
    gDirtyCount = static_cast<i16>(d.dirty.size());
    gFullScreenDirty = d.full;
    gButtonFrameUp = d.frames[0];
    gButtonFrameDown = d.frames[1];
    gButtonFrameGreyed = d.frames[2];
}

void ExpectSame(const Drawn& got, const Drawn& want) {
    EXPECT_TRUE(got.page == want.page);
    ASSERT_EQ(got.dirty.size(), want.dirty.size());
    for (size_t i = 0; i < got.dirty.size(); ++i) {
        EXPECT_EQ(got.dirty[i].left, want.dirty[i].left) << i;
        EXPECT_EQ(got.dirty[i].top, want.dirty[i].top) << i;
        EXPECT_EQ(got.dirty[i].right, want.dirty[i].right) << i;
        EXPECT_EQ(got.dirty[i].bottom, want.dirty[i].bottom) << i;
    }
    EXPECT_EQ(got.full, want.full);
    EXPECT_EQ(std::vector<i16>(got.frames, got.frames + 3), std::vector<i16>(want.frames, want.frames + 3));
    EXPECT_EQ(gMainBufferLocked, 0);
}

class MapButtonsDraw : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        gPlayers[0].present = 1;
        gActivePlayer = 0;
        gLocalPlayer = -1;
        gGameMode = MODE_MAP;
        gPrevGameMode = MODE_MAP;
        SetHotspotTable(MainScreenHotspots);
    }
    void TearDown() override {
        gStrategicMap = 0;
        SetHotspotTable(FullMapHotspots);
        gHotspotTable = nullptr;
        DemoScreens::TearDown();
    }
};

struct Between {
    const char* name;
    void (*change)();
};

class ButtonsAfterAMove : public MapButtonsDraw, public ::testing::WithParamInterface<Between> {};

// UpdateMainButtons from a page and dirty list, against RedrawButtons from the same.
TEST_P(ButtonsAfterAMove, EndAsDrawingThemEnds) {
    DrawScreenFrame();
    UpdateMainButtons();  // drawn once as they are
    ClearDirtyRects();
    AddDirtyRect(300, 200, 379, 259);  // what the pointer left
    GetParam().change();
    const Drawn before = Take();
    UpdateMainButtons();
    const Drawn got = Take();
    PutBack(before);
    RedrawButtons();
    ExpectSame(got, Take());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonsAfterAMove,
    ::testing::Values(
        Between{"nothing", [] {}},
        // The overview's button is checked and the hex grid's greyed.
        Between{"a_look", [] { gStrategicMap = 1; }},
        // A picture over the end-turn button and one over the frame beside a
        // button.
        Between{"drawn_over",
                [] {
                    std::vector<u8> page = BackPage();
                    const HotspotRecord& r = MainScreenHotspots[MAIN_END_TURN];
                    for (int y = r.y1 - 4; y <= r.y1 + 3; ++y)
                        for (int x = r.x1 - 2; x <= r.x2 + 6; ++x) page[size_t(y) * kScreenW + x] ^= 0x5A;
                    page[size_t(MainScreenHotspots[1].y2 + 2) * kScreenW + MainScreenHotspots[1].x2 + 5] ^= 1;
                    SetBackPage(page);
                }},
        // One pixel at the right edge of what a button's drawing covers.
        Between{"a_pixel_at_the_edge",
                [] {
                    std::vector<u8> page = BackPage();
                    const HotspotRecord& r = MainScreenHotspots[MAIN_END_TURN];
                    page[size_t(r.y1) * kScreenW + r.x2 + 6] ^= 1;
                    SetBackPage(page);
                }},
        // The frame's picture rewritten where it lies: the first rows of
        // its pixels turned.
        Between{"a_picture",
                [] {
                    u32 offset = 0;
                    std::memcpy(&offset, gUiShapes.data + 8, 4);
                    for (u32 i = 0; i < 24 && offset + i < gUiShapes.size; ++i)
                        gUiShapes.data[offset + i] ^= 0x01;
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Drawn on the page the pointer and the map view left: the frame is copied.
struct FrameCase {
    const char* name;
    void (*change)();
    bool kept;
};

class FrameAfterAMove : public MapButtonsDraw, public ::testing::WithParamInterface<FrameCase> {};

// DrawScreenFrame after an earlier drawing, against DrawScreenFrame from the same page and
// dirty list with no frame kept (letting the kept pictures go starts it afresh).
TEST_P(FrameAfterAMove, EndsAsDrawingItEnds) {
    gInfoHexX = -1;
    gPanelFlags = 0;
    gDeployPanelShown = 0;
    UpdateMainButtons();
    DrawScreenFrame();
    ClearDirtyRects();
    AddDirtyRect(300, 200, 379, 259);
    GetParam().change();
    const Drawn before = Take();
    const u32 kept = gScreenFramesKept;
    const bool ok = DrawScreenFrame();
    const Drawn got = Take();
    EXPECT_EQ(gScreenFramesKept - kept, GetParam().kept ? 1u : 0u);
    PutBack(before);
    ForgetKeptShapes();
    EXPECT_EQ(DrawScreenFrame(), ok);
    EXPECT_EQ(gScreenFramesKept - kept, GetParam().kept ? 1u : 0u);
    ExpectSame(got, Take());
    gPanelFlags = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameAfterAMove,
                         ::testing::Values(FrameCase{"nothing", [] {}, true},
                                           FrameCase{"a_look",
                                                     [] {
                                                         gStrategicMap = 1;
                                                         UpdateMainButtons();
                                                     },
                                                     false},
                                           // The frame, a button and the map view drawn over: the frame and
                                           // its buttons come back, the view keeps what is on it.
                                           FrameCase{"drawn_over",
                                                     [] {
                                                         std::vector<u8> page = BackPage();
                                                         for (size_t i = 0; i < page.size(); i += 7)
                                                             page[i] ^= 0x5A;
                                                         SetBackPage(page);
                                                     },
                                                     true},
                                           // The frame's picture rewritten where it lies.
                                           FrameCase{"a_picture",
                                                     [] {
                                                         u32 offset = 0;
                                                         std::memcpy(&offset, gUiShapes.data + 8, 4);
                                                         for (u32 i = 0;
                                                              i < 24 && offset + i < gUiShapes.size; ++i)
                                                             gUiShapes.data[offset + i] ^= 0x01;
                                                     },
                                                     false},
                                           // A side panel opens over the frame.
                                           FrameCase{"a_panel", [] { gPanelFlags = PANEL_OPTIONS; }, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What was drawn over the frame between two frames of a computer's turn, on either page and
// by any way of drawing, is gone from the screen after the next frame and its flip, both
// pages then showing the frame as it is drawn afresh; over nothing, neither the frame nor its
// buttons are marked to be copied but along the view.
struct Overdrawn {
    const char* name;
    void (*draw)();
};

class FrameOverFlips : public MapButtonsDraw, public ::testing::WithParamInterface<Overdrawn> {};

// The pixels of the frame around the map view.
std::vector<u8> FrameOf(const std::vector<u8>& page) {
    std::vector<u8> out;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            if (x < 40 || x >= 600 || y < 35 || y >= 439) out.push_back(page[size_t(y) * kScreenW + x]);
    return out;
}

TEST_P(FrameOverFlips, LeaveTheFrameAsDrawnAfresh) {
    gInfoHexX = -1;
    gPanelFlags = 0;
    gDeployPanelShown = 0;
    gMouseX = 300;  // the pointer over the map
    gMouseY = 200;
    for (int i = 0; i < 3; ++i) {
        UpdateMainButtons();
        DrawScreenFrame();
        FlipSurface();
    }
    GetParam().draw();
    const u32 kept = gScreenFramesKept;
    ClearDirtyRects();
    UpdateMainButtons();  // as after a move
    DrawScreenFrame();
    EXPECT_EQ(gScreenFramesKept - kept, 1u);
    if (std::string(GetParam().name) == "nothing") {
        // Nothing is copied of the top bar or of the command bar (their edges along the
        // view may be).
        for (i16 i = 0; i < gDirtyCount; ++i) {
            const DirtyRect& d = gDirtyRects[i];
            EXPECT_GE(d.top, 24) << i;
            EXPECT_FALSE(d.right > 600 && d.top < 424 && d.bottom > 48) << i;
        }
        EXPECT_EQ(gFullScreenDirty, 0);
    }
    FlipSurface();
    const std::vector<u8> shown = FrameOf(PageOf(gPrimarySurface)), under = FrameOf(PageOf(gBackSurface));
    ForgetKeptShapes();
    DrawScreenFrame();
    const std::vector<u8> fresh = FrameOf(PageOf(gBackSurface));
    EXPECT_TRUE(shown == fresh);
    EXPECT_TRUE(under == fresh);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameOverFlips,
    ::testing::Values(Overdrawn{"nothing", [] {}},
                      Overdrawn{"a_text_slot", [] { DrawTextSlot(2, 15, 227, "%s", "Over the frame"); }},
                      Overdrawn{"a_fill_on_the_screen",
                                [] {
                                    const platform::Rect r{100, 5, 300, 30};
                                    platform::FillRect(gPrimarySurface, &r, 7);
                                }},
                      Overdrawn{"a_copy_onto_the_back_page",
                                [] {
                                    platform::Surface* s = platform::CreateSurface(40, 50);
                                    platform::FillRect(s, nullptr, 9);
                                    platform::BltFast(gBackSurface, 0, 100, s, nullptr, 0);
                                    platform::ReleaseSurface(s);
                                }},
                      Overdrawn{"through_a_lock_of_the_page",
                                [] {
                                    LockMainBuffer();
                                    for (int y = 300; y < 320; ++y)
                                        gMainBitmap.pixels[size_t(y) * (gMainBitmap.maxX + 1) + 620] ^= 0x5A;
                                    UnlockMainBuffer();
                                }},
                      Overdrawn{"lost_pages",
                                [] {
                                    // What the pages held is gone with them.
                                    std::vector<u8> page = PageOf(gBackSurface);
                                    for (size_t i = 0; i < page.size(); i += 3) page[i] ^= 0x33;
                                    SetBackPage(page);
                                    platform::InjectSurfaceLoss(nullptr);
                                    RestoreSurfaces();
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
