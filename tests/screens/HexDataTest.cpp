// The hex-data screen and the prestige-per-turn screen on a demo scenario: the hex flags set,
// toggled and cleared by clicks in each edit mode for each player, the shading of flagged
// hexes, the players and the button column, and prestige per turn edited and saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "DemoScreenFixture.h"
#include "HotspotTableCheck.h"
#include "editors/Editor.h"
#include "editors/HexData.h"
#include "editors/ScenarioSettings.h"
#include "ui/Cursor.h"
#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

// Country numbers are ORed unshifted into a hex's bits beside its flags, so they occupy the lowest
// bits of the word.
constexpr u8 kGermany = 8, kUsa = 10;
// The owner is a number, not a bit per player: player p is stored as p + 1, so player 0 gives 1,
// player 1 gives 2, and 0 means nobody. A hex thus has one owner at most.
constexpr u32 Owner(int p) { return static_cast<u32>(p + 1) << SHEX_OWNER_SHIFT; }
constexpr u32 Supply(int p) { return SHEX_SUPPLY << p; }
// One bit for each player, so several players may hold the same hex for deployment, as the cases
// with Deploy(0) | Deploy(1) rely on.
constexpr u32 Deploy(int p) { return SHEX_DEPLOY << p; }
// Each side has three neighbouring bits, 17 to 19 for the axis and 20 to 22 for the allies. The
// tests expect a side's three to be set and cleared together.
constexpr u32 kAxisVictory = 0x7u << 17, kAlliedVictory = 0x7u << 20;

class HexDataTest : public DemoScreens {
protected:
    // The intro scenario in the editor, passed on to the hex-data screen; player 0 axis
    // (Germany), player 1 allied (the United States).
    void SetUp() override {
        DemoScreens::SetUp();
        // Set before the screen is entered, because entering switches the grid on and the game
        // menu later has to bring this value back.
        gHexGrid = 0;  // as the person has it: off
        ASSERT_TRUE(
            LoadScenario(DemoScenario("intro.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
        // Countries and sides are written over what the scenario file holds, since the expected
        // bits below are built from Germany for the axis and the United States for the allies.
        gScenario.players[0].country[0] = kGermany;
        gScenario.players[0].side = SIDE_AXIS;
        gScenario.players[1].country[0] = kUsa;
        gScenario.players[1].side = SIDE_ALLIED;
        gGameMode = MODE_EDITOR_SCENARIO_SELECT;
        gScenarioSettingsMode = 1;
        SetGameMode(MODE_SCENARIO_SETTINGS, false);
        gHexEditPlayer = 0;
        // The hex-data screen is reached through the settings screen's OK button rather than by
        // setting the mode directly, so its own entry work runs for every test here.
        Click(SS_OK);
        ASSERT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
        ASSERT_EQ(gHotspotTable, HexEditHotspots);
        gScrollX = gScrollY = 0;
    }
    // A click on a hex of the map view.
    static void ClickHex(i16 x, i16 y, bool right) {
        // Hex to map pixel, less the scroll, plus the corner of the view. ScreenToHex must lead
        // back to the same hex before any button is sent, so a bad point fails here and not later
        // as wrong bits.
        gMouseX = HexToPixelX(x) - gScrollX + gViewRect.x1;
        gMouseY = HexToPixelY(x, y) - gScrollY + gViewRect.y1;
        u16 hx = 0, hy = 0;
        ASSERT_TRUE(ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), &hx, &hy));
        ASSERT_EQ(hx, x);
        ASSERT_EQ(hy, y);
        // A right click is sent as the press alone, a left click as press and release.
        if (right) {
            scanbuttons(platform::WM_RBUTTONDOWN, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        } else {
            scanbuttons(platform::WM_LBUTTONDOWN, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
            scanbuttons(platform::WM_LBUTTONUP, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY));
        }
    }
    // Modes count from 1 in the order of their buttons: the owner mode is 3, so its button is
    // HEXED_MODE_SUPPLY + 2. The player must be one present in the scenario, because the
    // next-player button steps only through those and the loop would not end otherwise.
    static void EditAs(i32 mode, u8 player) {
        Click(static_cast<i16>(HEXED_MODE_SUPPLY + mode - 1));
        ASSERT_EQ(gHexEditMode, mode);
        while (gHexEditPlayer != player) Click(HEXED_NEXT_PLAYER);
    }
    static i16 Turn(int p, int t) { return gScenario.players[p].prestigePerTurn[t]; }
    // Rows come first in the hex table, so the indices are y, then x.
    static u32 Bits(i16 x, i16 y) { return gScenario.hexes[y][x].bits; }
};

TEST_F(HexDataTest, EnteringShowsTheOwnersOfTheFirstPlayerWithTheGridOn) {
    EXPECT_EQ(gHexEditMode, HEX_EDIT_OWNER);
    EXPECT_TRUE(gHotspotTable[HEXED_MODE_SUPPLY + 2].flags & HS_CHECKED);
    EXPECT_FALSE(gHotspotTable[HEXED_MODE_SUPPLY].flags & HS_CHECKED);
    EXPECT_EQ(gActivePlayer, 0);
    EXPECT_EQ(gFogOfWar, 0);
    EXPECT_EQ(gHexGrid, 1);
    EXPECT_EQ(gHexEditPlayerCount, 2);
    Shot("hexdata-owner");
}

// Every case writes a starting word into one hex, clicks it once and compares the whole word, so a
// bit wrongly kept fails as surely as one wrongly lost. A left click sets the flag or, if the
// player has it, toggles it off; a right click only clears. The two differ for supply: toggling
// Germany's hex off leaves 0, while clearing it leaves the country number.
TEST_F(HexDataTest, ClicksSetToggleAndClearTheFlagOfTheModeForThePlayer) {
    struct Case {
        const char* what;
        i32 mode;
        u8 player;
        u32 before;
        bool right;
        u32 after;
    } const cases[] = {
        {"supply set: with owner and flag", HEX_EDIT_SUPPLY, 0, 0, false, Supply(0) | Owner(0) | kGermany},
        {"supply moves from another player", HEX_EDIT_SUPPLY, 0, Supply(1) | Owner(1) | kUsa, false,
         Supply(0) | Owner(0) | kGermany},
        {"supply toggled off", HEX_EDIT_SUPPLY, 0, Supply(0) | Owner(0) | kGermany, false, 0},
        {"supply cleared", HEX_EDIT_SUPPLY, 0, Supply(0) | Owner(0) | kGermany, true, kGermany},
        {"supply cleared by another player: not theirs", HEX_EDIT_SUPPLY, 1, Supply(0) | Owner(0) | kGermany,
         true, Supply(0) | Owner(0) | kGermany},
        {"victory set for the side", HEX_EDIT_VICTORY, 0, 0, false, kAxisVictory},
        {"victory takes the other side's", HEX_EDIT_VICTORY, 0, kAlliedVictory, false, kAxisVictory},
        {"victory toggled off", HEX_EDIT_VICTORY, 0, kAxisVictory | SHEX_AIRFIELD, false, SHEX_AIRFIELD},
        {"victory cleared for the side only", HEX_EDIT_VICTORY, 1, kAxisVictory | kAlliedVictory, true,
         kAxisVictory},
        {"owner taken over", HEX_EDIT_OWNER, 1, Owner(0) | kGermany, false, Owner(1) | kUsa},
        {"owner toggled off", HEX_EDIT_OWNER, 1, Owner(1) | kUsa, false, 0},
        {"owner cleared", HEX_EDIT_OWNER, 1, Owner(1) | kUsa | Supply(1), true, Supply(1)},
        {"owner of another player stays", HEX_EDIT_OWNER, 0, Owner(1) | kUsa, true, Owner(1) | kUsa},
        {"deploy set", HEX_EDIT_DEPLOY, 1, 0, false, Deploy(1)},
        {"deploy toggled off with its owner", HEX_EDIT_DEPLOY, 1, Deploy(1) | Owner(1), false, 0},
        {"deploy toggled off: another owner stays", HEX_EDIT_DEPLOY, 1, Deploy(1) | Deploy(0) | Owner(0),
         false, Deploy(0) | Owner(0)},
        {"deploy cleared for the player only", HEX_EDIT_DEPLOY, 0, Deploy(0) | Deploy(1), true, Deploy(1)},
    };
    const i16 x = 4, y = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditAs(c.mode, c.player);
        // Written after EditAs, straight into the scenario, so no case depends on what the one
        // before left in the hex.
        gScenario.hexes[y][x].bits = c.before;
        ClickHex(x, y, c.right);
        EXPECT_EQ(Bits(x, y), c.after);
        // The neighbour to the right has to stay empty, which shows that the click reached one hex
        // only.
        EXPECT_EQ(Bits(x + 1, y), 0u);
        EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
    }
}

TEST_F(HexDataTest, FlaggedHexesShowInNormalColoursAndTheOthersShaded) {
    // All hexes are emptied first, so the three set below are the only ones that can count as
    // flagged.
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& hex : row) hex.bits = 0;
    gScenario.hexes[2][2].bits = Supply(0) | Owner(0) | kGermany;
    gScenario.hexes[2][3].bits = Supply(1) | Owner(1) | kUsa;
    gScenario.hexes[4][5].bits = kAlliedVictory | Deploy(1);
    // The lit pairs are x, y, the reverse of the table's indices: hexes[2][3] appears as {3, 2}
    // and hexes[4][5] as {5, 4}. A pair of -1 matches no hex and fills an unused place. Player 0
    // has no victory hex to show, as the only one belongs to the allied side.
    const struct {
        i32 mode;
        u8 player;
        std::pair<int, int> lit[2];
    } cases[] = {
        {HEX_EDIT_SUPPLY, 0, {{2, 2}, {-1, -1}}},    {HEX_EDIT_SUPPLY, 1, {{3, 2}, {-1, -1}}},
        {HEX_EDIT_OWNER, 1, {{3, 2}, {-1, -1}}},     {HEX_EDIT_VICTORY, 1, {{5, 4}, {-1, -1}}},
        {HEX_EDIT_VICTORY, 0, {{-1, -1}, {-1, -1}}}, {HEX_EDIT_DEPLOY, 1, {{5, 4}, {-1, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " player " << int(c.player));
        EditAs(c.mode, c.player);
        // The shading is worked out anew for the mode and player just chosen before gHexShade is
        // read; 1 marks a hex shown in normal colours, 0 a shaded one.
        RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
        int lit = 0;
        for (int hy = 0; hy < gGameMap.height; ++hy)
            for (int hx = 0; hx < gGameMap.width; ++hx) {
                bool want = false;
                for (const auto& [lx, ly] : c.lit) want = want || (lx == hx && ly == hy);
                EXPECT_EQ(gHexShade[hy][hx], want ? 1 : 0) << hx << "," << hy;
                lit += gHexShade[hy][hx];
            }
        // No case names more than one real hex, so the sum over the whole map may not pass 1.
        EXPECT_LE(lit, 1);
    }
    EditAs(HEX_EDIT_SUPPLY, 0);
    Shot("hexdata-supply");
    EditAs(HEX_EDIT_VICTORY, 1);
    Shot("hexdata-victory");
}

TEST_F(HexDataTest, PlayersStepRoundThePresentOnes) {
    EXPECT_EQ(gHexEditPlayer, 0);
    // With two players present, stepping back from 0 wraps round to 1, and stepping on from 1
    // wraps to 0. The active player has to follow the edited one.
    Click(HEXED_PREVIOUS_PLAYER);
    EXPECT_EQ(gHexEditPlayer, 1);
    EXPECT_EQ(gActivePlayer, 1);
    Click(HEXED_NEXT_PLAYER);
    EXPECT_EQ(gHexEditPlayer, 0);
    Click(HEXED_NEXT_PLAYER);
    EXPECT_EQ(gHexEditPlayer, 1);
    Click(HEXED_NEXT_PLAYER);
    EXPECT_EQ(gHexEditPlayer, 0);
}

TEST_F(HexDataTest, TheButtonColumnLeadsToTheEditorsScreensAndBack) {
    const struct {
        i16 record;
        i32 mode;
    } cases[] = {
        {HEXED_PURCHASE, MODE_EDITOR_PURCHASE}, {HEXED_DEPLOY, MODE_HEX_EDITOR_DEPLOY},
        {HEXED_PRESTIGE, MODE_PRESTIGE_EDITOR}, {HEXED_UNIT_EDITOR, MODE_UNIT_EDITOR},
        {HEXED_GAME_MENU, MODE_GAME_MENU},      {HEXED_SETTINGS, MODE_SCENARIO_SETTINGS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The case before left the game on another screen, so each one enters the hex data afresh
        // from the settings.
        gGameMode = MODE_SCENARIO_SETTINGS;
        SetGameMode(MODE_HEX_DATA_EDITOR, false);
        Click(c.record);
        EXPECT_EQ(gGameMode, c.mode);
    }
    // Back from the purchase screen and the deployment panel to the hex data.
    gGameMode = MODE_SCENARIO_SETTINGS;
    SetGameMode(MODE_HEX_DATA_EDITOR, false);
    Click(HEXED_PURCHASE);
    PurchaseDone();
    EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
    Click(HEXED_DEPLOY);
    LeaveDeployMode();
    EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
    // The game menu puts the grid back as it was and the fog of war on.
    EXPECT_EQ(gFogOfWar, 0);
}

TEST_F(HexDataTest, TheGameMenuPutsTheGridBackAsThePersonHadIt) {
    // The fixture entered with the grid off; the screen switched it on.
    ASSERT_EQ(gHexGrid, 1);
    // A visit to the prestige screen comes first to show that it does not count as leaving: the
    // grid stays on until the game menu is opened.
    Click(HEXED_PRESTIGE);
    Click(PREST_OK);
    ASSERT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
    EXPECT_EQ(gHexGrid, 1);
    Click(HEXED_GAME_MENU);
    EXPECT_EQ(gGameMode, MODE_GAME_MENU);
    EXPECT_EQ(gHexGrid, 0);
    EXPECT_EQ(gFogOfWar, 1);
    EXPECT_EQ(gLoadSaveReturnMode, MODE_HEX_DATA_EDITOR);
}

TEST_F(HexDataTest, ARightClickOnAButtonDoesNothing) {
    for (i16 r = 1; r < kHexEditRecords; ++r) {
        SCOPED_TRACE(r);
        const HotspotRecord& b = gHotspotTable[r];
        // False means that no record took the press at the middle of the button; the mode is
        // checked as well, in case something acted all the same.
        EXPECT_FALSE(scanbuttons(platform::WM_RBUTTONDOWN, static_cast<i16>((b.x1 + b.x2) / 2),
                                 static_cast<i16>((b.y1 + b.y2) / 2)));
        EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
    }
}

TEST_F(HexDataTest, PrestigePerTurnIsEditedWithinItsLimitsAndSaved) {
    Click(HEXED_PREVIOUS_PLAYER);  // player 1
    Click(HEXED_PRESTIGE);
    ASSERT_EQ(gGameMode, MODE_PRESTIGE_EDITOR);
    ASSERT_EQ(gHotspotTable, PrestigeHotspots);
    EXPECT_EQ(gAllTurnsPrestige, 0);
    ScenarioPlayer& sp = gScenario.players[1];
    i16 before[kPrestigeTurns];
    // Player 0's turns are kept for comparison, to show that editing player 1 leaves them alone.
    for (int t = 0; t < kPrestigeTurns; ++t) before[t] = Turn(0, t);
    for (int t = 0; t < kPrestigeTurns; ++t) sp.prestigePerTurn[t] = 100;
    // Turns 4 and 5 start at the two limits, 9990 and 0, so a click outward must leave them as
    // they are. Elsewhere a click moves the value by 10: turn 0 goes from 100 to 120 in two
    // clicks, turn 29 from 100 to 90 in one.
    sp.prestigePerTurn[4] = 9990;
    sp.prestigePerTurn[5] = 0;
    Click(PREST_PLUS0 + 0);
    Click(PREST_PLUS0 + 0);
    Click(PREST_MINUS0 + 29);
    Click(PREST_PLUS0 + 4);   // at the top
    Click(PREST_MINUS0 + 5);  // at the bottom
    EXPECT_EQ(Turn(1, 0), 120);
    EXPECT_EQ(Turn(1, 29), 90);
    EXPECT_EQ(Turn(1, 4), 9990);
    EXPECT_EQ(Turn(1, 5), 0);
    for (int t = 0; t < kPrestigeTurns; ++t) EXPECT_EQ(Turn(0, t), before[t]) << t;
    Shot("prestige-turns");
    // All turns at once: the all-turns value, from 0 on each visit.
    Click(PREST_ALL_PLUS);
    // Three clicks up and one down leave 20, and that value replaces every turn's own figure, even
    // the 9990 of turn 4.
    Click(PREST_ALL_PLUS);
    Click(PREST_ALL_PLUS);
    Click(PREST_ALL_MINUS);
    EXPECT_EQ(gAllTurnsPrestige, 20);
    for (int t = 0; t < kPrestigeTurns; ++t) EXPECT_EQ(Turn(1, t), 20) << t;
    Click(PREST_ALL_MINUS);
    Click(PREST_ALL_MINUS);
    // Two clicks bring 20 down to 0; this third one shows that the all-turns value stops there.
    Click(PREST_ALL_MINUS);
    EXPECT_EQ(gAllTurnsPrestige, 0);
    // With all turns at 0, this one click makes turn 7 the only one with prestige, 10, which the
    // saved file is checked for below.
    Click(PREST_PLUS0 + 7);
    Click(PREST_OK);
    EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
    Click(HEXED_PRESTIGE);
    // The all-turns value is 0 on the new visit, yet turn 7 keeps its 10: opening the screen does
    // not spread that value over the turns.
    EXPECT_EQ(gAllTurnsPrestige, 0);
    EXPECT_EQ(Turn(1, 7), 10);

    // Saved with the scenario and read back.
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", UserPath("edited.scn").c_str());
    ASSERT_TRUE(SaveScenario(path, 0));
    // Cleared in memory after saving, so the 10 found below can only have come from the file.
    gScenario.players[1].prestigePerTurn[7] = 0;
    ASSERT_TRUE(LoadScenario(UserPath("edited.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_KEEP_MAP));
    for (int t = 0; t < kPrestigeTurns; ++t) EXPECT_EQ(Turn(1, t), t == 7 ? 10 : 0) << t;
}

TEST_F(HexDataTest, TheTablesAreWellFormed) {
    ExpectWellFormedHotspotTable(HexEditHotspots, kHexEditRecords);
    // An enabled prestige record must have a click handler; one that is not enabled may go
    // without.
    ExpectWellFormedHotspotTable(PrestigeHotspots, kPrestigeRecords,
                                 [](const HotspotRecord& r) { return !(r.flags & HS_ENABLED) || r.click; });
}

}  // namespace
