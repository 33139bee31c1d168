// The program's screens on the headless backend over the demo data set: a scratch program
// folder whose data are links to the built demo data, with empty save and user-scenario
// folders of its own, so that what the screens write never reaches the demo data.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/Init.h"
#include "screens/MainLoop.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Strings.h"

class DemoScreens : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path demo = TOLVAR2_BUILD_DIR "/game";
        for (const char* name : {"tolvar2.dat", "equip97.eqp", "equip97.txt", "gui97.txt", "misc.txt",
                                 "names.txt", "map", "scenario", "sfx", "smack", "sound"})
            fs::create_symlink(demo / name, fs::path(game.path()) / name);
        fs::create_directories(game.file("save"));
        fs::create_directories(game.file("userscen"));

        ResetGameState();
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(o));
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        ASSERT_TRUE(SetDataPaths(game.path().c_str()));
        ASSERT_TRUE(ArchiveOpen(game.file("tolvar2.dat").c_str(), 10));
        ASSERT_TRUE(SetUpDisplay());
        ASSERT_TRUE(LoadEquipmentFile(game.file("equip97.eqp").c_str()));
        ASSERT_TRUE(InitPalette());
        ASSERT_TRUE(LoadFont());
        ASSERT_TRUE(LoadInterfaceShapes());
        ASSERT_TRUE(InitGlobalText());
        gAppActive = 1;
        gScenarioSettingsMode = 0;
        gGameMode = MODE_START;
        gPrevGameMode = MODE_NONE;
    }
    void TearDown() override {
        platform::ClearMessageQueue();
        ReleaseGraphics();
        ArchiveClose();
        platform::ShutdownPlatform();
        gAppActive = 0;
        gScenarioSettingsMode = 0;
        ResetGameState();
    }

    std::string SavePath(const std::string& name) const { return game.file("save/" + name); }
    std::string UserPath(const std::string& name) const { return game.file("userscen/" + name); }
    static std::string DemoScenario(const std::string& name) {
        return std::string(TOLVAR2_BUILD_DIR "/game/scenario/") + name;
    }

    // The screen as the player sees it, as a picture in the build's shots folder.
    static void Shot(const char* name) {
        InvalidateScreen(true);
        platform::PresentedFrame f;
        ASSERT_TRUE(platform::ReadPresentedFrame(&f));
        const std::filesystem::path dir = std::filesystem::path(TOLVAR2_BUILD_DIR) / "shots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(WriteScreenshotFile((dir / (std::string(name) + ".bmp")).c_str(), f.pixels.data(),
                                        kScreenW, f.palette));
    }

    // A click on a record of the current table, as the mouse gives it.
    static void Click(i16 record) {
        ASSERT_NE(gHotspotTable, nullptr);
        ASSERT_LT(record, gHotspotCount);
        const HotspotRecord& r = gHotspotTable[record];
        const i16 x = static_cast<i16>((r.x1 + r.x2) / 2), y = static_cast<i16>((r.y1 + r.y2) / 2);
        scanbuttons(platform::WM_LBUTTONDOWN, x, y);
        scanbuttons(platform::WM_LBUTTONUP, x, y);
    }
    // Keys and characters waiting for the next entry field or box.
    static void Type(const std::string& text) {
        for (char c : text) platform::InjectChar(c);
    }
    static void Key(u32 vk) { platform::InjectKeyDown(vk, 0); }
    // A click that a box or an entry field takes from the queue.
    static void QueueClick(int x, int y) {
        platform::InjectMouseMove(x, y);
        platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x, y);
        platform::InjectMouseButton(platform::WM_LBUTTONUP, x, y);
    }

    TempDir game;
};
