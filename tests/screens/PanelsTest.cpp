// The main map screen's panels on the headless display: the side and chat panels' state
// machine, the volume sliders, the chat log, the strategic overview, the turn-start and
// result panels with their texts and what a click on them leads to, the long date, the unit
// panel's values and rules, and the text box over another screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MessageTap.h"
#include "TestSupport.h"
#include "ui/DisplayFixture.h"
#include "net/Mplay.h"
#include "net/Replay.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "screens/InfoPanels.h"
#include "screens/MainLoop.h"
#include "screens/MapScreen.h"
#include "screens/Panels.h"
#include "screens/UnitPanel.h"
#include "ui/Cursor.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/Equip.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace {

// The interface texts the panels show, as the language file would hold them.
void SetPanelTexts() {
    // The wording matters as well as the ids, because the tests below compare whole composed
    // strings. Text 183, for example, ends "5 turns left", and texts 26 and 28 together make "Axis
    // Brilliant Victory".
    const std::pair<int, const char*> texts[] = {
        {7, "Germany"},  {26, "Axis"},          {27, "Allies"},   {28, "Brilliant Victory"},
        {29, "Victory"}, {30, "Minor Victory"}, {31, "Defeat"},   {32, "The battle ends without a winner"},
        {166, "Turn"},   {183, "turns left"},   {297, "Weather"}, {298, "Fair"},
        {299, "Cloudy"}, {435, "Last turn"},
    };
    for (const auto& [id, text] : texts) SetString(STR_GUI, id, text);
}

// The panels keep their state in globals and write flags, shapes and coordinates straight into
// MainScreenHotspots. The fixture therefore brings both back to a known start before a test and
// undoes them after it, so tests don't depend on the order they run in.
class PanelsTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The copy has to be taken before a test slides a panel, as sliding changes the records in
        // place and TearDown has no other source for the original values.
        std::memcpy(savedTable_, MainScreenHotspots, sizeof savedTable_);
        ResetPanels();
        gViewRect = {40, 35, 599, 438};
        gMapPixelWidth = gMapPixelHeight = kMapImageSize;
        SetHotspotTable(MainScreenHotspots);
        gGameMode = MODE_MAP;
        SetPanelTexts();
    }
    void TearDown() override {
        std::memcpy(MainScreenHotspots, savedTable_, sizeof savedTable_);
        ResetPanels();
        FreeAllStrings();
        // Keys and clicks that a test injected but didn't consume would otherwise still be queued
        // for the next test.
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
    // Called at both ends of a test. It sets the variables directly and doesn't slide anything, so
    // the hotspot records and the view rectangle are left to SetUp and TearDown. A new panel
    // global that a test changes should be added here.
    static void ResetPanels() {
        gPanelFlags = 0;
        gTerrainView = 0;
        gGotChatMessage = 0;
        gFullMap = 0;
        gInfoPanelShown = 0;
        gDeployAfterPanel = 0;
        gNewUnitPanel = 0;
        gPanelFromPurchase = 0;
        gPanelUnit = nullptr;
        gInReplay = 0;
        gCampaignGame = 0;
        std::memset(gChatLog, 0, sizeof gChatLog);
        gChatIx = gChatOffset = 0;
        // 1 means that no chat entry is running. The chat tests set it to 0 to stand for an entry
        // in progress and expect 1 once the entry has ended.
        gEditCancelled = 1;
        SetTextColor(kDefaultTextColor);
    }
    // Returns a reference into the live table, so the helpers below see the flags as the panel
    // code last left them.
    static HotspotRecord& Rec(int i) { return MainScreenHotspots[i]; }
    static bool Visible(int i) { return Rec(i).flags & HS_VISIBLE; }
    static bool Enabled(int i) { return Rec(i).flags & HS_ENABLED; }
    static bool Hoverable(int i) { return !(Rec(i).flags & HS_NO_HOVER); }
    // Checks records first to last, both ends included. The hover flag is checked just for visible
    // records; a test that cares about hover on hidden ones has to check it itself.
    static void ExpectRecords(int first, int last, bool visible, bool enabled, const char* what) {
        for (int i = first; i <= last; ++i) {
            EXPECT_EQ(Visible(i), visible) << what << " record " << i;
            if (visible) {
                EXPECT_TRUE(Hoverable(i)) << what << " record " << i;
            }
            EXPECT_EQ(Enabled(i), enabled) << what << " record " << i;
        }
    }

    // Its size governs both memcpy calls, so MainScreenHotspots must hold at least this many
    // records. If the two sizes drift apart, part of the table is not restored or memory outside
    // it is touched.
    HotspotRecord savedTable_[kMainScreenRecords + 1];
};

// ---- Side and chat panels ----

TEST_F(PanelsTest, TheSoundPanelLiesOverTheOptionsPanelAndGivesItBack) {
    // SlideSidePanel is a toggle: the first call with a number opens that panel and the next one
    // closes it. 0 stands for the options panel and 1 for the sound panel.
    SlideSidePanel(0);
    EXPECT_EQ(gPanelFlags, PANEL_OPTIONS);
    EXPECT_EQ(gViewRect.x2, kViewRightNarrow);
    EXPECT_EQ(Rec(0).x2, kViewRightNarrow);
    ExpectRecords(14, 19, true, true, "options open");
    ExpectRecords(20, 26, false, false, "options open");

    SlideSidePanel(1);
    // PANEL_OPTIONS stays set while the sound panel covers it, although its records are hidden and
    // disabled. That bit is what tells the later close to bring the options records back.
    EXPECT_EQ(gPanelFlags, PANEL_OPTIONS | PANEL_SOUND);
    ExpectRecords(14, 19, false, false, "sound open");
    ExpectRecords(20, 26, true, true, "sound open");
    EXPECT_EQ(gViewRect.x2, kViewRightNarrow);

    // Closing the sound panel brings the options panel's records back; the view stays narrow.
    SlideSidePanel(1);
    EXPECT_EQ(gPanelFlags, PANEL_OPTIONS);
    ExpectRecords(14, 19, true, true, "sound closed");
    ExpectRecords(20, 26, false, false, "sound closed");
    EXPECT_EQ(gViewRect.x2, kViewRightNarrow);

    SlideSidePanel(0);
    EXPECT_EQ(gPanelFlags, 0);
    EXPECT_EQ(gViewRect.x2, kViewRightWide);
    EXPECT_EQ(Rec(0).x2, kViewRightWide);
    ExpectRecords(14, 19, false, false, "all closed");
    // Hidden records must refuse hover too, which ExpectRecords doesn't check for them.
    for (int i = 14; i <= 26; ++i) EXPECT_FALSE(Hoverable(i)) << "hidden record " << i;
}

TEST_F(PanelsTest, ClosingTheOptionsPanelUnderTheSoundPanelClosesBoth) {
    SlideSidePanel(0);
    SlideSidePanel(1);
    // Unlike SlideSidePanel(1), which uncovers the options panel again, this call clears both bits
    // and widens the view in one go.
    CloseSidePanels();
    EXPECT_EQ(gPanelFlags, 0);
    EXPECT_EQ(gViewRect.x2, kViewRightWide);
    ExpectRecords(14, 26, false, false, "closed");
    // Nothing open: nothing to close.
    CloseSidePanels();
    EXPECT_EQ(gPanelFlags, 0);
}

TEST_F(PanelsTest, OptionsPanelRecordsFollowTheTerrainViewAndTheOverview) {
    // Both values are set before the panel opens, because opening it derives the record flags from
    // them: the terrain view ticks its button and the overview disables the grid button.
    gTerrainView = 1;
    gStrategicMap = 1;
    SlideSidePanel(0);
    EXPECT_TRUE(Rec(PANEL_REC_TERRAIN).flags & HS_CHECKED);
    EXPECT_FALSE(Enabled(PANEL_REC_GRID));
    gStrategicMap = 0;
    gTerrainView = 0;
    // With the panel already open, changed values don't reach the records until this call works
    // the flags out again.
    EnablePanelButtons();
    EXPECT_FALSE(Rec(PANEL_REC_TERRAIN).flags & HS_CHECKED);
    EXPECT_TRUE(Enabled(PANEL_REC_GRID));
}

TEST_F(PanelsTest, TheChatPanelPushesASidePanelOutAndNarrowsTheViewFromBelow) {
    gPlayers[0].present = gPlayers[1].present = 1;
    gLocalPlayer = 0;
    gGotChatMessage = 1;
    // The options panel is opened first so that SlideChatPanel has something to push out. Its
    // width must be given back on the right while the chat panel takes rows at the bottom.
    SlideSidePanel(0);
    SlideChatPanel();
    EXPECT_EQ(gPanelFlags, PANEL_CHAT);
    EXPECT_EQ(gGotChatMessage, 0);
    EXPECT_EQ(gViewRect.x2, kViewRightWide);
    EXPECT_EQ(gViewRect.y2, kViewBottomChat);
    EXPECT_EQ(Rec(0).y2, kViewBottomChat);
    // Records 29 to 31 are left out because their visibility depends on how many other players are
    // present.
    for (int i : {27, 28, 32, 33, 34}) EXPECT_TRUE(Visible(i) && Hoverable(i)) << i;
    ExpectRecords(14, 19, false, false, "chat open");

    // A panel that comes over the map (the turn-start panel) ends the entry and closes it.
    gEditCancelled = 0;
    AbortChatInput();
    EXPECT_EQ(gEditCancelled, 1);
    EXPECT_EQ(gPanelFlags, 0);
    EXPECT_EQ(gViewRect.y2, kViewBottomWide);
    EXPECT_EQ(Rec(0).y2, kViewBottomWide);
    ExpectRecords(27, 34, false, false, "chat closed");
}

TEST_F(PanelsTest, RecipientButtonsGoToTheOtherPresentPlayers) {
    // Local player 1 is skipped, so players 0 and 3 fill records 29 and 30 without a gap and
    // record 31 stays hidden. The shape follows the player number, not the button's position: the
    // second button shows base + 3.
    gPlayers[0].present = gPlayers[1].present = gPlayers[3].present = 1;
    gLocalPlayer = 1;
    SlideChatPanel();
    EXPECT_TRUE(Visible(29) && Enabled(29));
    EXPECT_EQ(Rec(29).shape, kRecipientShapeBase + 0);
    EXPECT_TRUE(Visible(30) && Enabled(30));
    EXPECT_EQ(Rec(30).shape, kRecipientShapeBase + 3);
    EXPECT_FALSE(Visible(31));
    EXPECT_FALSE(Enabled(31));
}

// ---- Volume ----

struct PlacedThumb {
    i16 percent;
    i16 top, bottom;
};

TEST_F(PanelsTest, ThumbsArePlacedFromTheSettings) {
    // The top row is 174 minus the percentage cut down to tens: 100 gives 74, 50 gives 124, and 55
    // gives 124 as well. At 0 the formula would give 174 to 184, but the thumb is held one row
    // higher so that it ends at 183.
    const PlacedThumb cases[] = {
        {100, 74, 84}, {50, 124, 134}, {55, 124, 134}, {10, 164, 174}, {0, 173, 183}};
    for (const PlacedThumb& c : cases) {
        gSettings.musicVolume = c.percent;
        gSettings.effectsVolume = c.percent;
        InitVolumeSliders();
        EXPECT_EQ(Rec(PANEL_REC_MUSIC_THUMB).y1, c.top) << c.percent << "%";
        EXPECT_EQ(Rec(PANEL_REC_MUSIC_THUMB).y2, c.bottom) << c.percent << "%";
        // The effects slider has the same layout as the music slider, 175 rows further down.
        EXPECT_EQ(Rec(PANEL_REC_EFFECTS_THUMB).y1, c.top + 175) << c.percent << "%";
    }
    // A thumb placed at 50 percent reads step 6 when a click lands on it.
    gSettings.musicVolume = 50;
    InitVolumeSliders();
    EXPECT_EQ(MusicSliderStep(), 6);
}

TEST_F(PanelsTest, SliderStepsByThumbRow) {
    // The rows next to a change of step are the ones that matter. Steps 9, 2 and 0 begin at rows
    // 89, 159 and 179, which fits bands of ten rows, while the rows from 74 to 88 tested here all
    // read 10.
    const std::pair<i16, i16> cases[] = {{74, 10}, {77, 10}, {78, 10}, {88, 10}, {89, 9},  {124, 6},
                                         {158, 3}, {159, 2}, {175, 1}, {178, 1}, {179, 0}, {183, 0}};
    for (const auto& [top, step] : cases)
        EXPECT_EQ(SliderStepAt(top, kMusicTrackTop, kMusicTrackBottom), step) << top;
}

TEST_F(PanelsTest, ClicksAndDragsSetTheVolume) {
    // VolumeSliderClick learns which slider is meant from gActiveButton and the position from
    // gMouseY, so both must be set first. The thumb is centred on the mouse: 180 - 5 gives top row
    // 175, the bottom is cut to 183, row 175 reads step 1, and step 1 is stored as 10 percent.
    gActiveButton = PANEL_REC_MUSIC_TRACK;
    gMouseY = 180;
    VolumeSliderClick();
    EXPECT_EQ(Rec(PANEL_REC_MUSIC_THUMB).y1, 175);
    EXPECT_EQ(Rec(PANEL_REC_MUSIC_THUMB).y2, 183);
    EXPECT_EQ(MusicSliderStep(), 1);
    EXPECT_EQ(gSettings.musicVolume, 10);

    gActiveButton = PANEL_REC_EFFECTS_TRACK;
    // 300 - 5 is row 295, or 120 after taking off the 175 rows between the sliders. That lies in
    // step 6, hence 60 percent.
    gMouseY = 300;
    VolumeSliderClick();
    EXPECT_EQ(gSettings.effectsVolume, 60);

    // A drag acts only while the left button is down, and keeps the thumb on its track.
    gActiveButton = PANEL_REC_EFFECTS_THUMB;
    // Row 10 is far above the effects track. The first call is ignored because the button is up,
    // and the second stops the thumb at the top of the track, which reads 100 percent.
    gMouseY = 10;
    gLeftButtonDown = 0;
    VolumeSliderDrag();
    EXPECT_EQ(gSettings.effectsVolume, 60);
    gLeftButtonDown = 1;
    VolumeSliderDrag();
    EXPECT_EQ(Rec(PANEL_REC_EFFECTS_THUMB).y1, kEffectsTrackTop);
    EXPECT_EQ(gSettings.effectsVolume, 100);
    gMouseY = 470;
    VolumeSliderDrag();
    // The lowest thumb position is 8 rows above the track's end. As with the music thumb at row
    // 175, that position reads step 1, so dragging all the way down gives 10 percent and not 0.
    EXPECT_EQ(Rec(PANEL_REC_EFFECTS_THUMB).y1, kEffectsTrackBottom - 8);
    EXPECT_EQ(gSettings.effectsVolume, 10);
    // ResetPanels doesn't touch the button state, so the test puts it back itself.
    gLeftButtonDown = 0;
}

TEST_F(PanelsTest, SwitchesFlipTheSettings) {
    gSettings.musicOn = 1;
    gSettings.soundOn = 1;
    ToggleMusic();
    ToggleSoundEffects();
    EXPECT_EQ(gSettings.musicOn, 0);
    EXPECT_EQ(gSettings.soundOn, 0);
    ToggleMusic();
    EXPECT_EQ(gSettings.musicOn, 1);
}

// ---- Chat ----

TEST_F(PanelsTest, TheChatLogKeepsTheLast25LinesAndShowsTheLastTwo) {
    // A null text is ignored and takes up no log entry.
    AddGameChatLine(nullptr, 0, false);
    EXPECT_EQ(gChatIx, 0);
    for (int i = 1; i <= 26; ++i)
        AddGameChatLine(("line " + std::to_string(i)).c_str(), static_cast<u8>(i % 4), false);
    EXPECT_EQ(gChatIx, 25);
    EXPECT_STREQ(gChatLog[0].text, "line 2");
    EXPECT_STREQ(gChatLog[24].text, "line 26");
    EXPECT_EQ(gChatLog[24].sender, 26 % 4);
    // A new line moves the view to the end: 25 lines less the 2 shown gives 23 as the first
    // visible one.
    EXPECT_EQ(gChatOffset, 23);

    // Scrolling down may go one further, until just the last line (24) is in view, and scrolling
    // up stops at 0. The offset thus stays a valid index into the log.
    GameChatScrollDown();
    EXPECT_EQ(gChatOffset, 24);
    GameChatScrollDown();
    EXPECT_EQ(gChatOffset, 24);
    for (int i = 0; i < 30; ++i) GameChatScrollUp();
    EXPECT_EQ(gChatOffset, 0);
}

TEST_F(PanelsTest, LongLinesAreCutAndHotSeatLinesDrawInThePlainColour) {
    const std::string longLine(150, 'x');
    AddGameChatLine(longLine.c_str(), 0, false);
    // 99 characters and the terminating zero are kept from the 150 given.
    EXPECT_EQ(std::strlen(gChatLog[0].text), 99u);
    // A hot-seat game has no local player: its lines carry sender 255.
    gGameMode = MODE_MAP;
    gChatLog[0].sender = 255;
    // The cast turns the "no local player" value -1 into 255, the same sender that entry 0 was
    // given by hand.
    AddGameChatLine("hello", static_cast<u8>(-1), true);
    DrawChatLog(7);
    EXPECT_EQ(gChatIx, 2);
    EXPECT_EQ(gTextColor, kDefaultTextColor);
}

TEST_F(PanelsTest, AnArrivingLineMarksTheChatButtonOnlyWhileThePanelIsClosed) {
    // The mark is set beforehand, so the test shows what a new line does to it: it survives while
    // the panel is closed and is cleared while the panel is open. Setting the flag bit is enough
    // here; the panel needn't slide.
    gGotChatMessage = 1;
    AddGameChatLine("a", 0, false);
    EXPECT_EQ(gGotChatMessage, 1);
    gPanelFlags = PANEL_CHAT;
    AddGameChatLine("b", 0, false);
    EXPECT_EQ(gGotChatMessage, 0);
}

// The chat line typed on the main screen with two other players in the session.
class ChatEntryTest : public PanelsTest {
protected:
    // The order counts. The players must be present before SlideChatPanel, which takes the
    // recipient buttons from them, and the tap goes in last with gSent empty, so that the messages
    // counted later come from the test's own typing.
    void SetUp() override {
        PanelsTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        gMultiplayer = 1;
        gLocalPlayer = 0;
        for (int p = 0; p < 3; ++p) {
            gPlayers[p].present = 1;
            gMPlaySlots[p].used = 1;
            gMPlaySlots[p].id = 100u + p;
        }
        SlideChatPanel();
        gSent.clear();
        gGameMessageTap = TapMessage;
    }
    void TearDown() override {
        // The tap is removed before the rest is taken down, so nothing sent during the clean-up is
        // recorded.
        gGameMessageTap = nullptr;
        gSent.clear();
        std::memset(gMPlaySlots, 0, sizeof gMPlaySlots);
        gMultiplayer = 0;
        PanelsTest::TearDown();
    }
    // This just queues the characters. Nothing reads them until the test calls MainMenuGetChat.
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c) platform::InjectChar(*c);
    }
};

TEST_F(ChatEntryTest, EnterSendsTheLineToTheCheckedPlayersAndEscapeTakesItBack) {
    // Player 2's button is unchecked: only player 1 gets the lines.
    ToggleButtonChecked(30);
    // The whole exchange is queued before MainMenuGetChat runs. Enter sends the first text but
    // leaves the entry open for a second one, and Escape discards that and ends the entry.
    Type("hello");
    platform::InjectKeyDown(platform::VK_RETURN, 0);
    Type("not sent");
    platform::InjectKeyDown(platform::VK_ESCAPE, 0);
    MainMenuGetChat();
    ASSERT_EQ(gChatIx, 1);
    EXPECT_STREQ(gChatLog[0].text, "hello");
    EXPECT_EQ(gChatLog[0].sender, 0);
    // One message is sent per checked recipient, and the local player isn't one. This is an ASSERT
    // because gSent[0] is read next and must exist.
    ASSERT_EQ(CountSent(MSG_CHAT), 1u);
    MsgChat m;
    std::memcpy(&m, gSent[0].body.data(), sizeof m);
    EXPECT_STREQ(m.text, "hello");
    EXPECT_EQ(m.mode, MODE_MAP);
    EXPECT_EQ(gEditCancelled, 1);
}

TEST_F(ChatEntryTest, AClickElsewhereEndsTheEntryWithoutSendingIt) {
    Type("not sent");
    // The click lands on the map area, away from the chat panel. It has to end the entry just as
    // Escape does, and must not be left pending afterwards.
    platform::InjectMouseButton(platform::WM_LBUTTONUP, 300, 200);
    MainMenuGetChat();
    EXPECT_EQ(gChatIx, 0);
    EXPECT_EQ(CountSent(MSG_CHAT), 0u);
    EXPECT_EQ(gEditClickPending, 0);
}

// ---- Strategic overview ----

TEST_F(PanelsTest, OverviewClicksMapToPixelsInsideTheMap) {
    // The rectangle's right and bottom edges belong to the overview: column 599 and row 438 are
    // inside, 600 and 439 are outside.
    gStrategicRect[0] = 40;
    gStrategicRect[1] = 35;
    gStrategicRect[2] = 599;
    gStrategicRect[3] = 438;
    gMapPixelWidth = 1000;
    gMapPixelHeight = 800;
    u16 hx = 0, hy = 0;
    i32 px = 0, py = 0;
    EXPECT_FALSE(StrategicMapToHex(39, 100, &hx, &hy));
    EXPECT_FALSE(StrategicMapClick(600, 100));
    EXPECT_FALSE(StrategicMapPixel(100, 439, &px, &py));
    // The overview's last column and row are the last map pixels, inside the map.
    EXPECT_TRUE(StrategicMapPixel(599, 438, &px, &py));
    // The offset is scaled by map size over overview size, with both edges counted: 599 - 40 =
    // 559, and 559 * 1000 / 560 is 998 rounded down. Dividing by 559 instead would give 1000, one
    // pixel beyond the map. Row 438 likewise gives 403 * 800 / 404 = 798.
    EXPECT_EQ(px, 998);
    EXPECT_EQ(py, 798);
    EXPECT_TRUE(StrategicMapPixel(320, 236, &px, &py));
    // The same sum for a point in the middle: 280 * 1000 / 560 = 500, and 201 * 800 / 404 = 398.
    EXPECT_EQ(px, 500);
    EXPECT_EQ(py, 398);
    EXPECT_TRUE(StrategicMapToHex(40, 35, &hx, &hy));
    EXPECT_EQ(hx, 0);
    EXPECT_EQ(hy, 0);
}

// ---- Turn-start and result panels ----

TEST(LongDate, IsTheEnglishLongForm) {
    struct Case {
        i32 year, month, day;
        const char* text;
        bool valid;
    };
    // The valid dates cover a leap day and both ends of a year. A date that doesn't exist, such as
    // February 29 in 1943, month 13 or day 0, returns false but still fills the buffer, as plain
    // month/day/year numbers.
    const Case cases[] = {
        {1944, 6, 14, "Wednesday, June 14, 1944", true},
        {1941, 12, 7, "Sunday, December 7, 1941", true},
        {1940, 2, 29, "Thursday, February 29, 1940", true},
        {1900, 1, 1, "Monday, January 1, 1900", true},
        {1999, 12, 31, "Friday, December 31, 1999", true},
        {1943, 2, 29, "2/29/1943", false},
        {1944, 13, 1, "13/1/1944", false},
        {1944, 4, 0, "4/0/1944", false},
    };
    for (const Case& c : cases) {
        char text[64];
        EXPECT_EQ(FormatLongDate(text, sizeof text, c.year, c.month, c.day), c.valid) << c.text;
        EXPECT_STREQ(text, c.text);
    }
    // A buffer that is too short gets a cut text that is still terminated: seven letters and the
    // zero fill the 8 bytes.
    char small[8];
    FormatLongDate(small, sizeof small, 1944, 6, 14);
    EXPECT_STREQ(small, "Wednesd");
}

TEST_F(PanelsTest, TurnsLeftByVictoryLevel) {
    gScenario.header.turnLimit[0] = 0;
    gScenario.header.turnLimit[1] = 5;
    gScenario.header.turnLimit[2] = 9;
    struct Case {
        i16 turn, level;
        const char* text;
    };
    // The current turn counts as one of those left: with limit 9, turn 5 gives 9 - 5 + 1 = 5 and
    // turn 9 is the last. Beyond the limit the text is a dash. Level 0, whose limit is 0 here,
    // gives the level's name and no number.
    const Case cases[] = {
        {5, 0, "Brilliant Victory: turns left"},
        {5, 1, "Last turn"},
        {5, 2, "5 turns left"},
        {6, 1, "-"},
        {9, 2, "Last turn"},
        {1, 2, "9 turns left"},
    };
    for (const Case& c : cases) {
        gTurn = c.turn;
        char text[64];
        FormatTurnsLeft(text, sizeof text, c.level);
        EXPECT_STREQ(text, c.text) << "turn " << c.turn << " level " << c.level;
    }
}

TEST_F(PanelsTest, ResultTexts) {
    struct Case {
        u8 side, level;
        const char* text;
    };
    // The side's name comes first and the level's name follows, for a defeat as well. With
    // SIDE_NONE the level is not used at all.
    const Case cases[] = {
        {0, VICTORY_BRILLIANT, "Axis Brilliant Victory"},
        {1, VICTORY_MINOR, "Allies Minor Victory"},
        {1, VICTORY_DEFEAT, "Allies Defeat"},
        {SIDE_NONE, VICTORY_NORMAL, "The battle ends without a winner"},
    };
    for (const Case& c : cases) {
        gVictorySide = c.side;
        gVictoryLevel = c.level;
        char text[64];
        FormatResultText(text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

// One row describes the state before an information panel is clicked away and where the click must
// lead. The fields from deploy on matter mostly to the turn panels; the result rows use winner,
// level and campaign.
struct Routing {
    const char* what;
    bool resultPanel;
    bool campaign;
    u8 winner;  // gVictorySide
    u8 level;
    bool computer;
    // -1 is a hot-seat game, 0 makes the active player the local one, and 1 puts the active player
    // on another machine.
    i8 local;
    bool deploy;  // ShowTurnPanelThenDeploy, else the command bar's ShowTurnPanel
    bool waiting;
    i16 turn;
    i32 mode;              // after the click
    const char* branched;  // the campaign result logged, or null
};

class InfoPanelRouting : public PanelsTest, public ::testing::WithParamInterface<Routing> {};

TEST_P(InfoPanelRouting, AClickLeadsOn) {
    const Routing& c = GetParam();
    gActivePlayer = 0;
    gPlayers[0].present = 1;
    gPlayers[0].computer = c.computer;
    gLocalPlayer = c.local;
    gTurn = c.turn;
    gScenario.players[0].side = SIDE_AXIS;
    gVictorySide = c.winner;
    gVictoryLevel = c.level;
    gCampaignGame = c.campaign;
    gCampaignIx = 999;  // no such block: the branch is refused and logs its result
    // A reserve unit with arrival 0 is one that can be placed now, which is what makes the
    // deployment screen worth opening.
    if (c.waiting) {
        gUnits[0][3].state = UNIT_IN_RESERVE;
        gUnits[0][3].arrival = 0;
    }
    // The capture must be in place before AfterInfoPanel runs, because a refused campaign branch
    // shows itself through its log line.
    LogCapture log;
    if (c.resultPanel) {
        // The victory check is not asked: the result stays as set.
        gGameMode = MODE_RESULT_PANEL;
    } else if (c.deploy) {
        ShowTurnPanelThenDeploy(0);
    } else {
        ShowTurnPanel();
    }
    // Both ways of opening the turn panel must raise it and shorten the view to row 302. The
    // result rows skip the opening, so they mark the panel as shown by hand to give AfterInfoPanel
    // something to slide out.
    if (!c.resultPanel) {
        EXPECT_EQ(gGameMode, MODE_TURN_PANEL);
        EXPECT_EQ(gInfoPanelShown, 1);
        EXPECT_EQ(gViewRect.y2, 302);
    } else {
        gInfoPanelShown = 1;
    }
    AfterInfoPanel();
    EXPECT_EQ(gInfoPanelShown, 0);
    EXPECT_EQ(gViewRect.y2, kViewBottomWide);
    // A refused branch is judged by its log line alone; those rows carry 0 as their mode, which is
    // not an expectation.
    if (c.branched) {
        EXPECT_TRUE(log.has(c.branched)) << log.text();
    } else {
        EXPECT_EQ(gGameMode, c.mode);
    }
    if (c.mode == MODE_DEPLOY) {
        // Turn 1 opens the initial deployment, while on later turns the same screen places units
        // with the flag at 0.
        EXPECT_EQ(gInitialDeployment, c.turn == 1 ? 1 : 0);
    }
}

// In a campaign, a minor victory for player 0's side gives result 2, while a win for the other
// side or no winner gives 3. The deployment screen needs all of these: units waiting, a human who
// plays on this machine, and a panel opened by ShowTurnPanelThenDeploy. The last five rows take
// away one of them at a time or change who plays, and end on the map.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoPanelRouting,
    ::testing::Values(
        Routing{"result outside a campaign", true, false, 0, 1, false, -1, false, false, 3, MODE_START,
                nullptr},
        Routing{"result player 0 side won", true, true, SIDE_AXIS, VICTORY_MINOR, false, -1, false, false, 3,
                0, "with result 2 refused"},
        Routing{"result player 0 side lost", true, true, SIDE_ALLIED, VICTORY_BRILLIANT, false, -1, false,
                false, 3, 0, "with result 3 refused"},
        Routing{"result without a winner", true, true, SIDE_NONE, VICTORY_NORMAL, false, -1, false, false, 3,
                0, "with result 3 refused"},
        Routing{"turn 1 units waiting", false, false, 0, 255, false, -1, true, true, 1, MODE_DEPLOY, nullptr},
        Routing{"later turn units waiting", false, false, 0, 255, false, 0, true, true, 4, MODE_DEPLOY,
                nullptr},
        Routing{"no units waiting", false, false, 0, 255, false, -1, true, false, 1, MODE_MAP, nullptr},
        Routing{"computer player", false, false, 0, 255, true, -1, true, true, 1, MODE_MAP, nullptr},
        Routing{"human on another machine", false, false, 0, 255, false, 1, true, true, 1, MODE_MAP, nullptr},
        Routing{"command bar turn panel", false, false, 0, 255, false, -1, false, true, 1, MODE_MAP,
                nullptr}),
    [](const ::testing::TestParamInfo<Routing>& info) { return CaseName(info.param.what); });

TEST_F(PanelsTest, HotSeatPlayersPassTheTurnThroughTheTurnStartPanel) {
    gLocalPlayer = -1;
    // Neither player is a computer and neither is given waiting units, so the click below leads to
    // the map and not to deployment.
    for (int p = 0; p < 2; ++p) gPlayers[p].present = 1;
    gActivePlayer = 0;
    gTurn = 2;
    EndPlayerTurn(0);
    EXPECT_EQ(gGameMode, MODE_TURN_PANEL);
    EXPECT_EQ(gActivePlayer, 1);
    EXPECT_EQ(gInfoPanelShown, 1);
    // The next player clicks the panel away and plays on this machine.
    AfterInfoPanel();
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_TRUE(IsLocalPlayersTurn());
}

TEST_F(PanelsTest, DuringReplayPlaybackThePanelGoesOnByItself) {
    gInReplay = 1;
    gActivePlayer = 0;
    gPlayers[0].present = 1;
    gPlayers[0].computer = 1;
    // No click is made in this test. The call itself holds the panel for at least a second and
    // then moves on, so it returns with the panel already gone.
    const u32 start = platform::Milliseconds();
    ShowTurnPanelThenDeploy(1);
    EXPECT_GE(platform::Milliseconds() - start, 1000u);
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_EQ(gInfoPanelShown, 0);
    EXPECT_EQ(gInfoPanelFlag, 1);
}

TEST_F(PanelsTest, TheResultPanelsCloseButtonLeavesTheDecidedMap) {
    gVictorySide = SIDE_AXIS;
    gVictoryLevel = VICTORY_NORMAL;
    ShowResultPanel(0);
    EXPECT_EQ(gGameMode, MODE_RESULT_PANEL);
    EXPECT_EQ(gInfoPanelShown, 1);
    // The panel brings its own table of two hotspots, replacing the main screen's.
    EXPECT_EQ(gHotspotCount, 2);
    // The close button leads to the decided map, whereas clicking the same panel through
    // AfterInfoPanel leads to the start screen or the next campaign step.
    CloseInfoPanel();
    EXPECT_EQ(gGameMode, MODE_MAP_DECIDED);
    EXPECT_EQ(gInfoPanelShown, 0);
    // Only from the result panel.
    CloseInfoPanel();
    // With no panel up, both calls must leave the mode alone, or a stray click would take the
    // player off the decided map.
    AfterInfoPanel();
    EXPECT_EQ(gGameMode, MODE_MAP_DECIDED);
}

TEST_F(PanelsTest, OnTheFullMapThePanelIsShownWithoutSliding) {
    gFullMap = 1;
    // The map covers the whole 640 by 480 screen here. The panel is drawn over it, so the view's
    // bottom edge must stay at 479 instead of moving to 302.
    gViewRect = {0, 0, 639, 479};
    ShowTurnPanel();
    EXPECT_EQ(gInfoPanelShown, 1);
    EXPECT_EQ(gViewRect.y2, 479);
    SlideInfoPanel();
    EXPECT_EQ(gInfoPanelShown, 0);
}

TEST_F(PanelsTest, TheTextBoxOverAnotherScreenKeepsThatScreenAsItWas) {
    gGameMode = MODE_ROSTER;
    // Cleared first so that the check after OpenTextBox can tell whether the box installed a hex
    // shade callback, which has no place over a screen without the map.
    gHexShadeCallback = nullptr;
    OpenTextBox("Note", 100, 100, 300, 200);
    EXPECT_EQ(gGameMode, MODE_TEXT_BOX);
    EXPECT_EQ(gPrevGameMode, MODE_ROSTER);
    EXPECT_EQ(gHexShadeCallback, nullptr);
    CloseTextBox();
    EXPECT_EQ(gGameMode, MODE_ROSTER);
}

// ---- Unit panel ----

class UnitPanelTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // Each record is cleared before its fields are filled in, so values from loaded or earlier
        // data can't leak into the texts. The gun stays all zero, which gives it no fuel capacity
        // of its own.
        EquipmentRecord& tank = gEquipmentTable[kTank];
        tank = {};
        tank.maxFuel = 40;
        tank.hardAttack = 9;
        tank.softAttack = 7;
        tank.flags = 0x20;
        tank.groundDefence = 11;
        tank.gunRange = 1;
        EquipmentRecord& gun = gEquipmentTable[kGun];
        gun = {};
        EquipmentRecord& truck = gEquipmentTable[kTruck];
        truck = {};
        truck.maxFuel = 30;
        gNumEquipment = 10;
    }
    // Overwrites whatever is in the slot and returns a pointer into gUnits, so putting another
    // unit in the same slot changes what earlier pointers see. Strength 8 of 10 is what the panel
    // prints as "8/10".
    static Unit* Put(u8 player, u16 slot, u16 equip) {
        Unit& u = gUnits[player][slot];
        u = {};
        u.player = player;
        u.state = UNIT_ON_MAP;
        u.base = u.current = equip;
        u.strength = 8;
        u.fullStrength = 10;
        return &u;
    }
    static constexpr u16 kTank = 1, kGun = 2, kTruck = 3;
};

TEST_F(UnitPanelTest, ValuesShowFuelAmmunitionAndBracketedAttacks) {
    Unit* u = Put(0, 0, kTank);
    u->fuel = 20;
    u->ammo = 12;
    UnitPanelValues v;
    FormatUnitPanelValues(u, &v);
    EXPECT_STREQ(v.text[0], "20");
    // Half a tank still counts as low: 20 of 40 sets the mark, and 21 further down clears it.
    EXPECT_TRUE(v.fuelLow);
    // The stored ammunition is shown halved: 12 gives 6.
    EXPECT_STREQ(v.text[1], "6");
    EXPECT_STREQ(v.text[2], "1");
    EXPECT_STREQ(v.text[5], "8/10");
    EXPECT_STREQ(v.text[6], "[9]");
    EXPECT_STREQ(v.text[7], "7");
    EXPECT_STREQ(v.text[10], "11");
    u->fuel = 21;
    FormatUnitPanelValues(u, &v);
    EXPECT_FALSE(v.fuelLow);

    // A gun without fuel of its own shows its tow's; with neither there is none.
    Unit* g = Put(0, 1, kGun);
    FormatUnitPanelValues(g, &v);
    EXPECT_STREQ(v.text[0], "-");
    // The capacity now comes from the truck, and the number printed is the unit's own fuel field.
    g->organic = kTruck;
    g->fuel = 30;
    FormatUnitPanelValues(g, &v);
    EXPECT_STREQ(v.text[0], "30");
}

TEST_F(UnitPanelTest, ActionsAreOffOutsideThePlayersTurnAndForAGrantedUnit) {
    gActivePlayer = 0;
    gPlayers[0].present = 1;
    gLocalPlayer = -1;
    gPanelUnit = Put(0, 0, kTank);
    gGameMode = MODE_UNIT_PANEL;
    // The flags and text ids are worked out on entry, so the test calls this again after each
    // change of state.
    EnterUnitPanel();
    EXPECT_TRUE(UnitPanelHotspots[UNIT_PANEL_RENAME].flags & HS_ENABLED);
    EXPECT_TRUE(UnitPanelHotspots[UNIT_PANEL_PICTURE].flags & HS_ENABLED);
    EXPECT_EQ(UnitPanelHotspots[UNIT_PANEL_MARK_LEADER].textId, -1);

    gPanelUnit->leader = 1;
    // A granted unit can't be renamed, yet its picture button still works. The leader mark's text
    // goes from -1, no text, to 187 because of the leader flag set just above.
    gNewUnitPanel = 1;
    EnterUnitPanel();
    EXPECT_FALSE(UnitPanelHotspots[UNIT_PANEL_RENAME].flags & HS_ENABLED);
    EXPECT_TRUE(UnitPanelHotspots[UNIT_PANEL_PICTURE].flags & HS_ENABLED);
    EXPECT_EQ(UnitPanelHotspots[UNIT_PANEL_MARK_LEADER].textId, 187);

    gNewUnitPanel = 0;
    gPlayers[0].computer = 1;
    EnterUnitPanel();
    // The loop relies on the ids from UNIT_PANEL_MOUNT to UNIT_PANEL_RENAME being consecutive; the
    // picture button lies outside that range and is checked on its own.
    for (i16 i = UNIT_PANEL_MOUNT; i <= UNIT_PANEL_RENAME; ++i)
        EXPECT_FALSE(UnitPanelHotspots[i].flags & HS_ENABLED) << i;
    EXPECT_FALSE(UnitPanelHotspots[UNIT_PANEL_PICTURE].flags & HS_ENABLED);
}

TEST_F(UnitPanelTest, ClosingThePanelFromThePurchaseScreenKeepsItsWayBack) {
    gGameMode = MODE_PURCHASE;
    gPrevGameMode = MODE_ROSTER;
    gPanelFromPurchase = 1;
    // Opening from the purchase screen must not store MODE_PURCHASE in gPrevGameMode, as that
    // still holds the screen the purchase screen itself returns to.
    OpenUnitPanel(Put(0, 0, kTank));
    EXPECT_EQ(gGameMode, MODE_UNIT_PANEL);
    CloseUnitPanel();
    EXPECT_EQ(gGameMode, MODE_PURCHASE);
    EXPECT_EQ(gPrevGameMode, MODE_ROSTER);
    // The flag has to be cleared on closing, or the next panel opened from the map would return to
    // the purchase screen.
    EXPECT_EQ(gPanelFromPurchase, 0);

    // From the map it simply goes back.
    gGameMode = MODE_MAP;
    // Closing the panel leaves gPanelUnit pointing at the unit, so it can be used to open the
    // panel again.
    OpenUnitPanel(gPanelUnit);
    CloseUnitPanel();
    EXPECT_EQ(gGameMode, MODE_MAP);
    // Without a unit the call does nothing and the mode stays as it was.
    OpenUnitPanel(nullptr);
    EXPECT_EQ(gGameMode, MODE_MAP);
}

}  // namespace
