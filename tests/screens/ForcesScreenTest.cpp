// The roster, the deployment panel, the inspect screen and the dossier on the demo data,
// driven by clicks as a player drives them: a card chosen shows its figures, the panel slides
// in over the map and a click places the chosen unit, the inspect screen shows the unit and
// steps on, the dossier shows the commander. The pictures land in the build's shots folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../tools/UiWalkSupport.h"
#include "DemoScreenFixture.h"
#include "TestSupport.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/Deploy.h"
#include "screens/Init.h"
#include "screens/Inspect.h"
#include "screens/MainLoop.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Dossier.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Hex.h"
#include "world/Map.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace fs = std::filesystem;

namespace {

class ForcesScreenTest : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        if (HasFatalFailure()) return;
        platform::ShowMainWindow();
        ASSERT_TRUE(LoadIconShapes());
        ASSERT_TRUE(
            LoadScenario(DemoScenario("landing.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
        ASSERT_TRUE(LoadMapImage(gGameMap.mapNumber));
        gActivePlayer = 0;
        gPrestige[0] = 500;
        gGameMode = MODE_MAP;
    }
    void TearDown() override {
        gDeployPanelShown = 0;
        DemoScreens::TearDown();
    }
    static void Click(i16 record) {
        const HotspotRecord& r = gHotspotTable[record];
        const i16 x = static_cast<i16>((r.x1 + r.x2) / 2), y = static_cast<i16>((r.y1 + r.y2) / 2);
        ClickAt(x, y);
    }
    static void ClickAt(i16 x, i16 y) {
        gMouseX = x;
        gMouseY = y;
        scanbuttons(platform::WM_MOUSEMOVE, x, y);
        scanbuttons(platform::WM_LBUTTONDOWN, x, y);
        scanbuttons(platform::WM_LBUTTONUP, x, y);
    }
    static int Colours(const platform::PresentedFrame& f, int x1, int y1, int x2, int y2) {
        bool used[256] = {};
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) {
                const u8 c = f.pixels[size_t(y) * kScreenW + size_t(x)];
                if (!used[c]) ++n;
                used[c] = true;
            }
        return n;
    }
    // A hex the chosen unit may stand on, by its screen point in the map view.
    static bool PlaceablePoint(i16* sx, i16* sy) {
        const Unit* u = GetUnit(0, gPlaceSelectedUnit);
        for (i16 y = 1; y < gGameMap.height - 1; ++y)
            for (i16 x = 1; x < gGameMap.width - 1; ++x) {
                if (!CanPlaceUnitAt(x, y, u)) continue;
                const i32 px = HexToPixelX(x) - gScrollX + gViewRect.x1,
                          py = HexToPixelY(x, y) - gScrollY + gViewRect.y1;
                if (px < gViewRect.x1 + 10 || px > gViewRect.x2 - 10 || py < gViewRect.y1 + 10 ||
                    py > gViewRect.y2 - 10)
                    continue;
                u16 hx = 0, hy = 0;
                if (!ScreenToHex(static_cast<i16>(px), static_cast<i16>(py), &hx, &hy) || hx != x || hy != y)
                    continue;
                *sx = static_cast<i16>(px);
                *sy = static_cast<i16>(py);
                return true;
            }
        return false;
    }
};

TEST_F(ForcesScreenTest, TheRosterShowsTheChosenUnitsFiguresAndItsCommands) {
    // One gun of the army rides a truck of its own.
    u16 truck = 0;
    for (u16 id = 1; id < gNumEquipment && !truck; ++id)
        if (gEquipmentTable[id].eqClass == CLASS_TRUCK) truck = id;
    for (Unit& u : gUnits[0])
        if (u.state != UNIT_FREE && GetUnitClass(&u) == CLASS_ARTILLERY) {
            u.organic = truck;
            break;
        }
    SetGameMode(MODE_ROSTER, true);
    ASSERT_GT(gRosterCount, 0);
    Click(kRosterFirstCard);
    ASSERT_GE(gRosterSelectedUnit, 0);
    Shot("roster");
    platform::PresentedFrame f;
    ASSERT_TRUE(platform::ReadPresentedFrame(&f));
    // The chosen unit's card and class picture are drawn, not the bare background.
    EXPECT_GT(Colours(f, 115, 79, 204, 128), 8);

    Click(ROSTER_INSPECT);
    ASSERT_EQ(gGameMode, MODE_INSPECT);
    Shot("inspect");
    // On to a unit that has a transport of its own: its figures and its transport's.
    const Unit* first = gInspectUnitPtr;
    for (int i = 0; i < kMaxUnits && !gInspectUnitPtr->organic; ++i) Click(INSPECT_NEXT_UNIT);
    EXPECT_NE(gInspectUnitPtr, first);
    EXPECT_NE(u16{gInspectUnitPtr->organic}, 0);
    Shot("inspect-transport");
    Click(INSPECT_DONE);
    EXPECT_EQ(gGameMode, MODE_ROSTER);

    std::strcpy(gDossiers[0].name, "General Demo");
    gDossiers[0].kills[3] = 4;
    gDossiers[0].losses[1] = 2;
    Click(ROSTER_DOSSIER);
    ASSERT_EQ(gGameMode, MODE_DOSSIER);
    Shot("dossier");
    Click(DOSSIER_DONE);
    EXPECT_EQ(gGameMode, MODE_ROSTER);

    // In a campaign the results and a medal for each battle won.
    gCampaignGame = 1;
    std::memset(gDossiers[0].blockResults, 3, sizeof gDossiers[0].blockResults);
    const u8 won[] = {0, 1, 2, 1, 0};
    std::memcpy(gDossiers[0].blockResults, won, sizeof won);
    gDossiers[0].campaignResults[0] = 2;
    gDossiers[0].campaignResults[1] = 2;
    gDossiers[0].campaignResults[2] = 1;
    Click(ROSTER_DOSSIER);
    int medals = 0;
    for (i16 r = DOSSIER_FIRST_MEDAL; r < DOSSIER_FIRST_MEDAL + DOSSIER_MEDALS; ++r)
        medals += (DossierHotspots[r].flags & HS_VISIBLE) != 0;
    EXPECT_EQ(medals, 5);
    Shot("dossier-campaign");
}

TEST_F(ForcesScreenTest, ThePanelSlidesInAndAClickPlacesTheChosenUnit) {
    // The landing's first player deploys its army before the first turn.
    for (Unit& u : gUnits[0])
        if (u.state == UNIT_ON_MAP) ReturnUnitToPlaceList(&u, 1);
    gInitialDeployment = 1;
    SetGameMode(MODE_DEPLOY, true);
    ASSERT_EQ(gDeployPanelShown, 1);
    ASSERT_GT(gPlaceCount, 0);
    ASSERT_GE(gPlaceSelectedUnit, 0);
    const i16 before = gPlaceCount;
    Shot("deploy");
    i16 x = 0, y = 0;
    ASSERT_TRUE(PlaceablePoint(&x, &y));
    ClickAt(x, y);
    EXPECT_EQ(gPlaceCount, before - 1);
    EXPECT_GE(gLastPlacedUnit, 0);
    Shot("deploy-placed");
    Click(DEPLOY_DONE);
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_EQ(gDeployPanelShown, 0);
}

}  // namespace
