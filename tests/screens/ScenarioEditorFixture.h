// The scenario editor's map screen over the demo introduction, entered from the edit mode,
// with an empty clipboard and no labels; a click on a hex as the mouse gives it.
#pragma once
#include <gtest/gtest.h>

#include "DemoScreenFixture.h"
#include "editors/Editor.h"
#include "ui/Cursor.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/Modes.h"
#include "world/Scenario.h"

class ScenarioEditorScreens : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        PrepareFolders();
        ASSERT_TRUE(
            LoadScenario(DemoScenario("intro.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
        gHexClipboard = ScenarioHex{};
        gHexClipboardValid = 0;
        gMapLabels = 0;
        gGameMode = MODE_EDIT_MENU;
        EnterScenarioEditor();
        MarkScenarioSaved();
    }
    void TearDown() override {
        gHexClipboard = ScenarioHex{};
        gHexClipboardValid = 0;
        gMapLabels = 0;
        DemoScreens::TearDown();
    }
    // Folders a suite needs before the scenario loads.
    virtual void PrepareFolders() {}

    // A click on the map at a hex's centre.
    static void ClickHex(i16 x, i16 y, bool right) {
        const i16 sx = static_cast<i16>(HexToPixelX(x) - gScrollX + gViewRect.x1);
        const i16 sy = static_cast<i16>(HexToPixelY(x, y) - gScrollY + gViewRect.y1);
        gMouseX = sx;
        gMouseY = sy;
        if (right) {
            scanbuttons(platform::WM_RBUTTONDOWN, sx, sy);
        } else {
            scanbuttons(platform::WM_LBUTTONDOWN, sx, sy);
            scanbuttons(platform::WM_LBUTTONUP, sx, sy);
        }
    }
};
