// A unit's fire shown on the map: the frames the player is shown while it plays.
#include <gtest/gtest.h>

#include <vector>

#include "DisplayFixture.h"
#include "WorldFixture.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "ui/Animate.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "world/Scenario.h"

namespace {

// What each present showed: the frames counted, and those whose map view was not the map
// image where the view stands (a pixel of each corner of the view, away from the units).
u32 gPresents = 0, gStaleViews = 0;
void CheckPresentedView() {
    ++gPresents;
    platform::LockedSurface front;
    ASSERT_EQ(platform::PeekSurface(gPrimarySurface, &front), platform::Result::Ok);
    const int w = gViewRect.x2 - gViewRect.x1 + 1, h = gViewRect.y2 - gViewRect.y1 + 1;
    for (const auto& [x, y] :
         {std::pair{5, 5}, std::pair{w - 6, 5}, std::pair{5, h - 6}, std::pair{w - 6, h - 6}}) {
        const u8 shown = front.pixels[size_t(gViewRect.y1 + y) * front.pitch + gViewRect.x1 + x];
        const u8 map = gMapBitmap.pixels[size_t(gScrollY + y) * (gMapBitmap.maxX + 1) + gScrollX + x];
        if (shown != map) {
            ++gStaleViews;
            return;
        }
    }
}

class FiringTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        std::vector<u8> colours(120);
        for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<u8>(100 + i);
        gFireShapes = MakeTable(SolidShapes(24, 24, colours, 12, 12));
        gIconShapes[3] = MakeTable(SolidShapes(60, 50, std::vector<u8>(9, 140)));
        WorldTest::Equip(1, CLASS_TANK, 0, 0, 4);
        gEquipmentTable[1].shape = 3;
        gNumEquipment = 2;
        gPlayers[0].present = 1;
        gActivePlayer = 0;
        gViewSide = 0;
        // The whole map view, no frame around it.
        gFullMap = 1;
        gGameMode = MODE_MAP;
    }
    void TearDown() override {
        gPresentTap = nullptr;
        gFullMap = 0;
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
};

// The view moves to the fight before the unit fires: the screen shows the map where the view
// now is in every frame, the first of the fire too, never the fire over the view as it was.
TEST_F(FiringTest, EveryFrameOfTheFireShowsTheViewWhereItStands) {
    PatternMapImage();
    Unit& u = WorldTest::AddUnit(0, 1, 30, 30);
    ASSERT_GE(u.object, 0);
    RefreshObjectVisibility(false, false);
    gScrollX = gScrollY = 0;
    InvalidateScreen(true);
    const MapObject& o = gMapObjects[u.object];
    ASSERT_TRUE(EnsureObjectVisible(&gMapObjects[u.object]));
    ASSERT_NE(gScrollY, 0);
    gPresents = gStaleViews = 0;
    gPresentTap = CheckPresentedView;
    EXPECT_TRUE(AnimateFiring(u.object));
    EXPECT_GT(gPresents, 5u);
    EXPECT_EQ(gStaleViews, 0u);
    EXPECT_FALSE(o.flags & OBJ_ACTIVE);
}

// Active objects drawn over a view just copied from the map image, their backgrounds taken
// as there already, leave the page and its marked areas as when the backgrounds are copied.
TEST_F(FiringTest, ObjectsOverAViewJustDrawnShowAsOverAnyView) {
    PatternMapImage();
    Unit& u = WorldTest::AddUnit(0, 1, 30, 30);
    ASSERT_GE(u.object, 0);
    RefreshObjectVisibility(false, false);
    ASSERT_TRUE(EnsureObjectVisible(&gMapObjects[u.object]));
    SelectMapObject(u.object, true);
    // The page and its marked areas after the view, and after the objects over it (0: their
    // backgrounds copied, 1: taken as drawn with the view).
    const auto draw = [](int objects) {
        ClearDirtyRects();
        BltMapView(gScrollX, gScrollY);
        if (objects >= 0) {
            EXPECT_TRUE(DrawObjects(objects == 1));
        }
        platform::LockedSurface back;
        EXPECT_EQ(platform::PeekSurface(gBackSurface, &back), platform::Result::Ok);
        std::vector<u8> page(back.pixels, back.pixels + size_t(back.pitch) * back.height);
        std::vector<i32> marked;
        for (i16 i = 0; i < gDirtyCount; ++i)
            marked.insert(marked.end(), {gDirtyRects[i].left, gDirtyRects[i].top, gDirtyRects[i].right,
                                         gDirtyRects[i].bottom});
        return std::pair{page, marked};
    };
    const auto view = draw(-1), copied = draw(0), taken = draw(1);
    EXPECT_TRUE(copied.first == taken.first);
    EXPECT_EQ(copied.second, taken.second);
    EXPECT_FALSE(view.first == copied.first);  // the unit is drawn
}

// After a flip that shows the view where the map scrolled to, the page drawn on next holds
// that view too: what is shown from it without a flip (an attack's flashes and the ground
// around them) shows the map where the view stands.
TEST_F(FiringTest, TheViewAFlipShowedStandsUnderTheNextDrawing) {
    PatternMapImage();
    gScrollX = gScrollY = 0;
    InvalidateScreen(true);
    gScrollX = 24;
    gScrollY = 40;
    InvalidateScreen(true);
    const i32 x1 = gViewRect.x1 + 100, y1 = gViewRect.y1 + 80;
    AddDirtyRect(x1, y1, x1 + 49, y1 + 49);
    UpdateScreen(false);
    platform::LockedSurface front;
    ASSERT_EQ(platform::PeekSurface(gPrimarySurface, &front), platform::Result::Ok);
    int stale = 0;
    for (i32 y = y1; y < y1 + 50; ++y)
        for (i32 x = x1; x < x1 + 50; ++x) {
            const u8 map = gMapBitmap.pixels[size_t(gScrollY + y - gViewRect.y1) * (gMapBitmap.maxX + 1) +
                                             gScrollX + x - gViewRect.x1];
            stale += front.pixels[size_t(y) * front.pitch + x] != map;
        }
    EXPECT_EQ(stale, 0);
}

}  // namespace
