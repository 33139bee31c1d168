// The equipment editor as a person sees it over the game, on the demo data: dialog 109 with a
// tank on show and its icon, a dropped list, and the countries dialog 115.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScreenFixture.h"
#include "editors/EquipEditor.h"
#include "ui/Dialog.h"
#include "ui/DialogDriver.h"
#include "world/Strings.h"

namespace {

using namespace dialogtest;

// The shot of what shows now, taken while a dialog is open.
void ShotOpen(const char* name) {
    RedrawDialog();
    platform::PresentedFrame f;
    ASSERT_TRUE(platform::ReadPresentedFrame(&f));
    const std::filesystem::path dir = std::filesystem::path(TOLVAR2_BUILD_DIR) / "shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(WriteScreenshotFile((dir / (std::string(name) + ".bmp")).c_str(), f.pixels.data(), kScreenW,
                                    f.palette));
}

// The list position of the first tank of the demo data.
u16 FirstTank() {
    for (i16 i = 0; i < gNumDialog; ++i)
        if (gEquipmentTable[gDialogEquipIds[i]].eqClass == CLASS_TANK) return static_cast<u16>(i);
    return 0;
}

TEST_F(DemoScreens, TheEquipmentEditorAndItsCountries) {
    MakeGamePath("equip97.eqp", gEquipmentFile);
    gGameMode = MODE_MAP;
    SetGameMode(MODE_START, false);
    InvalidateScreen(true);
    Script s({
        [] {
            ShowEquipmentRecord(FirstTank());
            platform::InjectMouseMove(600, 470);
        },
        [] {
            const EquipmentRecord* e = GetEquipment(equipIx);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->eqClass, CLASS_TANK);
            ShotOpen("equip_editor");
            i16 x1, y1, x2, y2;
            ASSERT_TRUE(DialogControlRect(IDC_EQUIP_LIST, &x1, &y1, &x2, &y2));
            ClickAt(x2 - 5, (y1 + y2) / 2);
        },
        [] {
            ASSERT_TRUE(IsDialogComboDropped(IDC_EQUIP_LIST));
            ShotOpen("equip_editor_list");
            dialogtest::Key(platform::VK_ESCAPE);
        },
        [] {},
        [] { dialogtest::Click(IDC_EQUIP_SELECT_COUNTRY); },
        [] {
            ASSERT_EQ(CurrentDialogResource(), IDD_SELECT_COUNTRIES);
            ShotOpen("equip_countries");
            dialogtest::Click(2);
        },
        [] { dialogtest::Click(IDC_EQUIP_QUIT); },
    });
    OpenEquipmentEditor();
    EXPECT_EQ(OpenDialogCount(), 0);
}

TEST_F(DemoScreens, TheEquipmentEditorWithAFilterThatListsNothing) {
    MakeGamePath("equip97.eqp", gEquipmentFile);
    SetNationalityFilter(17);  // Portugal fields no carrier
    SetClassFilter(CLASS_CARRIER);
    gGameMode = MODE_MAP;
    SetGameMode(MODE_START, false);
    InvalidateScreen(true);
    Script s({
        [] {
            EXPECT_EQ(gNumDialog, 0);
            EXPECT_EQ(equipIx, 0);
            ShotOpen("equip_editor_empty");
            dialogtest::Click(IDC_EQUIP_QUIT);
        },
    });
    OpenEquipmentEditor();
    SetNationalityFilter(0);
    SetClassFilter(0);
}

}  // namespace
