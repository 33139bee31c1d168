// The start screen on the headless backend: where each button leads, the e-mail panel and
// its password prompt, the password check of a loaded e-mail turn, the password digest, and
// the information screen's texts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "HotspotTableCheck.h"
#include "TestSupport.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "screens/HighScore.h"
#include "screens/Start.h"
#include "ui/DisplayFixture.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Password.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

// The STR_GUI index of the message for a refused password. SetUp stores a known sentence there so
// that a test can compare gQuestionText with it; the demo test further down reads the same index
// from the game's own texts.
constexpr int kWrongPasswordText = 420;

// Tests drive the start screen in two ways: Click calls a record's handler directly, and the
// Inject helpers queue window messages. A prompt runs inside the call that opens it and reads the
// queue there, so its input has to be queued before that call. The window is made with the real
// WndProc so that queued messages reach the game's own routing.
class StartScreenTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        ASSERT_TRUE(SetString(STR_GUI, kWrongPasswordText, "Wrong password."));
        // The mode left behind matters: coming from a pause or an entry field, the start screen
        // keeps its panel and the e-mail flag. Coming from the map it starts afresh, which each
        // test counts on.
        gGameMode = MODE_MAP;
        SetGameMode(MODE_START, false);
    }
    void TearDown() override {
        // Drops input that no prompt took up, so that it cannot end a prompt in a later test.
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }

    // These three read the flag bits of the live table, not the picture, so they hold without
    // anything being drawn.
    static bool Shown(i16 record) { return (StartHotspots[record].flags & HS_VISIBLE) != 0; }
    static bool Enabled(i16 record) { return (StartHotspots[record].flags & HS_ENABLED) != 0; }
    static bool Checked(i16 record) { return (StartHotspots[record].flags & HS_CHECKED) != 0; }
    // The handler reads gActiveButton to learn which button was meant, so it is set first. No
    // message passes and the record's flags are not looked at: a hidden or disabled button would
    // be run too, which is why the tests check Shown and Enabled on their own.
    static void Click(i16 record) {
        gActiveButton = record;
        StartHotspots[record].click();
    }
    // A release over a record, as it ends a text prompt.
    static void InjectClickOn(i16 record) {
        const HotspotRecord& r = StartHotspots[record];
        const int x = (r.x1 + r.x2) / 2, y = (r.y1 + r.y2) / 2;
        // The pointer moves first, so that it is already over the record when the press and the
        // release arrive.
        platform::InjectMouseMove(x, y);
        platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x, y);
        platform::InjectMouseButton(platform::WM_LBUTTONUP, x, y);
    }
    // Queues the characters alone. The caller must add what ends the prompt: Enter, Escape or a
    // click on a button.
    static void InjectText(const char* text) {
        for (const char* p = text; *p; ++p) platform::InjectChar(*p);
    }
    // The length is given to the string outright, because a digest may hold zero bytes and would
    // be cut at the first one. EXPECT is used since ASSERT cannot return from a function that
    // gives back a value.
    static std::string Digest(const char* text) {
        u8 d[kEmailPasswordSize];
        EXPECT_TRUE(DigestEmailPassword(text, d));
        return std::string(reinterpret_cast<char*>(d), sizeof d);
    }
    // Takes the whole field, zero bytes included, so it compares directly with Digest or with a
    // string of kEmailPasswordSize zeros.
    static std::string Stored(int player) { return std::string(gEmailPasswords[player], kEmailPasswordSize); }
};

TEST_F(StartScreenTest, EachButtonLeadsToItsScreen) {
    struct Case {
        i16 button;
        i32 mode;
    };
    const Case cases[] = {
        {START_NEW_SCENARIO, MODE_SCENARIO_SELECT}, {START_CAMPAIGN, MODE_CAMPAIGN_SELECT},
        {START_NETWORK, MODE_NETWORK_SETUP},        {START_HIGH_SCORES, MODE_HIGH_SCORES},
        {START_EDITOR, MODE_SCENARIO_SETTINGS},     {START_LOAD, MODE_LOAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Reset to something other than MODE_START on every pass, so that the check after the loop
        // shows a value the game wrote. START_LOAD has to stay last in the table, as that check
        // sees what the final pass left.
        gLoadSaveReturnMode = MODE_MAP;
        gGameMode = MODE_MAP;
        SetGameMode(MODE_START, false);
        // The shared handler is called directly instead of through the table, so the choice of
        // screen rests on gActiveButton alone.
        gActiveButton = c.button;
        StartScreenClick();
        EXPECT_EQ(gGameMode, c.mode);
    }
    // The load screen comes back to the start screen.
    EXPECT_EQ(gLoadSaveReturnMode, MODE_START);
}

TEST_F(StartScreenTest, TheMoviesPlayAndComeBackToTheStartScreen) {
    for (const auto& [button, movie] :
         {std::pair{START_INTRO, "introfnl.smk"}, std::pair{START_CREDITS, "credits.smk"}}) {
        // One capture for each movie: with a single one around the loop, the first movie's lines
        // would still be there when the second is checked.
        LogCapture log;
        gActiveButton = button;
        StartScreenClick();
        // The prefix and the file name are looked for separately, so a folder may stand between
        // them in the log line.
        EXPECT_NE(log.text().find(std::string("play this smack = ")), std::string::npos);
        EXPECT_NE(log.text().find(movie), std::string::npos) << log.text();
        EXPECT_EQ(gGameMode, MODE_START);
    }
}

TEST_F(StartScreenTest, TheEmailPanelTakesTheMenuAndItsKeys) {
    EXPECT_FALSE(Shown(START_EMAIL_NEW));
    Click(START_EMAIL);
    EXPECT_TRUE(StartHotspots[START_EMAIL_PANEL].flags & HS_SHAPE_ONLY);
    // The loops over records rely on the order of the START_ constants. A record added between the
    // two ends is tested with the rest, one added outside them is not.
    for (i16 r = START_EMAIL_NEW; r <= START_EMAIL_CANCEL; ++r) EXPECT_TRUE(Shown(r) && Enabled(r)) << r;
    for (i16 r = START_NEW_SCENARIO; r <= START_EXIT; ++r) EXPECT_FALSE(Enabled(r)) << r;
    EXPECT_FALSE(Checked(START_EMAIL_NEW) || Checked(START_EMAIL_LOAD));

    // Escape stands for the exit button, which the panel covers: nothing happens (the test
    // would end otherwise). Keys act on a human player's turn.
    gActivePlayer = 0;
    gPlayers[0].present = 1;
    gPlayers[0].computer = 0;
    HandleAcceleratorCommand(CMD_ESCAPE);
    EXPECT_EQ(gGameMode, MODE_START);

    // Load is clicked first and New second, so the second click has to clear the first mark: the
    // two options exclude each other.
    Click(START_EMAIL_LOAD);
    EXPECT_TRUE(Checked(START_EMAIL_LOAD));
    Click(START_EMAIL_NEW);
    EXPECT_TRUE(Checked(START_EMAIL_NEW));
    EXPECT_FALSE(Checked(START_EMAIL_LOAD));

    Click(START_EMAIL_CANCEL);
    // A wider range than the one checked on opening: it takes in the panel itself and the password
    // records, so Cancel must leave nothing of either behind.
    for (i16 r = START_EMAIL_PANEL; r <= START_PASSWORD_CANCEL; ++r)
        EXPECT_FALSE(Shown(r) || Enabled(r)) << r;
    EXPECT_FALSE(StartHotspots[START_EMAIL_PANEL].flags & HS_SHAPE_ONLY);
    for (i16 r = START_NEW_SCENARIO; r <= START_EXIT; ++r) EXPECT_TRUE(Enabled(r)) << r;
}

TEST_F(StartScreenTest, LoadingAnEmailGameGoesToTheLoadScreen) {
    // No text is queued in this test. With the load option checked, OK has to go straight to the
    // load screen; the password prompt on OK belongs to a new game.
    Click(START_EMAIL);
    Click(START_EMAIL_LOAD);
    Click(START_EMAIL_OK);
    EXPECT_EQ(gGameMode, MODE_LOAD);
    EXPECT_EQ(gEmailGame, 1);
    EXPECT_EQ(gLoadSaveReturnMode, MODE_START);
}

TEST_F(StartScreenTest, ComingBackFromAnOverlayKeepsThePanelAndTheEmailGame) {
    Click(START_EMAIL);
    // Three flags are raised before the overlay comes. On the way back gEmailGame has to survive,
    // while the campaign and scenario settings flags have to be cleared.
    gEmailGame = 1;
    gCampaignGame = 1;
    gScenarioSettingsMode = 1;
    for (i32 overlay : {MODE_PAUSE, MODE_ENTRY_FIELD}) {
        SetGameMode(overlay, false);
        // Goes back to the mode that SetGameMode remembered when the overlay opened, so the two
        // calls must stay paired.
        RestorePrevGameMode();
        EXPECT_EQ(gEmailGame, 1);
        EXPECT_TRUE(Shown(START_EMAIL_OK));
        EXPECT_EQ(gCampaignGame, 0);
        EXPECT_EQ(gScenarioSettingsMode, 0);
    }
    // From any other screen the start screen starts afresh.
    SetGameMode(MODE_HIGH_SCORES, false);
    SetGameMode(MODE_START, false);
    EXPECT_EQ(gEmailGame, 0);
    EXPECT_FALSE(Shown(START_EMAIL_OK));
    EXPECT_TRUE(Enabled(START_EMAIL));
}

TEST_F(StartScreenTest, ANewGamesPasswordIsKeptForTheFirstPlayer) {
    struct Case {
        const char* what;
        i16 endOn;  // -1 Enter, else the record clicked
        // Whether the first player's field holds the digest of the typed text afterwards. If not,
        // it must be all zero, not the filler bytes from before.
        bool kept;
        // The mode after the click on the panel's OK has returned, by which time the prompt is
        // over.
        i32 mode;
    };
    const Case cases[] = {
        {"Enter keeps it and the panel waits for OK", -1, true, MODE_START},
        {"OK keeps it and goes on to the scenarios", START_PASSWORD_OK, true, MODE_SCENARIO_SELECT},
        {"Cancel keeps nothing and closes the panels", START_PASSWORD_CANCEL, false, MODE_START},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Passwords of an earlier e-mail game do not stay for the new one.
        std::memset(gEmailPasswords, 0x5A, sizeof gEmailPasswords);
        gGameMode = MODE_MAP;
        SetGameMode(MODE_START, false);
        Click(START_EMAIL);
        // Neither option checked: a new game.
        InjectText("secret");
        // A click beside the buttons does not end the typing.
        platform::InjectMouseMove(20, 20);
        platform::InjectMouseButton(platform::WM_LBUTTONUP, 20, 20);
        // Typed after the stray click. Had that click ended the prompt, the digest would be that
        // of "secret" and not of "secret1", and the comparison below would fail.
        InjectText("1");
        if (c.endOn < 0)
            platform::InjectKeyDown(platform::VK_RETURN, 0);
        else
            InjectClickOn(c.endOn);
        // Only here does the prompt open. It works through the queue in order, "secret", the stray
        // release, "1" and then the ending event, and the call returns once the prompt is done.
        Click(START_EMAIL_OK);
        EXPECT_EQ(Stored(0), c.kept ? Digest("secret1") : std::string(kEmailPasswordSize, '\0'));
        // The other players have no password yet. Each gets one when first asked, as the "no
        // password yet" case of the loaded turn shows.
        for (int p = 1; p < 4; ++p) EXPECT_EQ(Stored(p), std::string(kEmailPasswordSize, '\0')) << p;
        EXPECT_EQ(gGameMode, c.mode);
        // The game counts as an e-mail game only once it goes on to the scenarios; Enter or Cancel
        // alone leaves the flag at 0.
        EXPECT_EQ(gEmailGame, c.mode == MODE_SCENARIO_SELECT ? 1 : 0);
        if (c.mode == MODE_START) {
            // Both endings stay on the start screen, but Enter leaves the password buttons up for
            // the player's OK while Cancel takes them away.
            EXPECT_EQ(Shown(START_PASSWORD_OK), c.endOn < 0);
        }
        // The typed text is not left behind.
        EXPECT_EQ(std::strstr(gEditText, "secret"), nullptr);
    }
}

TEST_F(StartScreenTest, ALoadedTurnAsksItsPlayersPassword) {
    struct Case {
        const char* what;
        const char* stored;  // null: no password yet
        const char* typed;   // null: Escape
        bool accepted;
        // The password whose digest the field must hold after the check; null stands for a field
        // still all zero.
        const char* storedAfter;
    };
    const Case cases[] = {
        {"the right password", "alpha", "alpha", true, "alpha"},
        {"a wrong password", "alpha", "alphb", false, "alpha"},
        {"no password yet takes the typed one", nullptr, "bravo", true, "bravo"},
        {"cancelled", "alpha", nullptr, false, "alpha"},
        {"cancelled without a password keeps none", nullptr, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(gEmailPasswords, 0, sizeof gEmailPasswords);
        // The field holds the digest, not the text, so a stored password has to be digested before
        // it is put there.
        if (c.stored) std::memcpy(gEmailPasswords[2], Digest(c.stored).data(), kEmailPasswordSize);
        gEmailGame = 1;
        if (c.typed) {
            InjectText(c.typed);
            platform::InjectKeyDown(platform::VK_RETURN, 0);
        } else {
            platform::InjectKeyDown(platform::VK_ESCAPE, 0);
        }
        // The message box of a wrong password closes on a click.
        platform::InjectMouseButton(platform::WM_LBUTTONDOWN, 5, 5);
        platform::InjectMouseButton(platform::WM_LBUTTONUP, 5, 5);
        // Emptied for each case, or the message of the wrong password would still be found in the
        // cases after it.
        gQuestionText[0] = '\0';
        // Player 2 and not player 0, so that a mixed-up index would show in the check of Stored(0)
        // below.
        EXPECT_EQ(CheckEmailPassword(2), c.accepted);
        EXPECT_EQ(Stored(2), c.storedAfter ? Digest(c.storedAfter) : std::string(kEmailPasswordSize, '\0'));
        EXPECT_EQ(Stored(0), std::string(kEmailPasswordSize, '\0'));
        // Only the second case meets all three conditions: "alpha" stored, "alphb" typed, refused.
        // A cancelled prompt is refused as well, but without a message.
        EXPECT_STREQ(gQuestionText, c.stored && c.typed && !c.accepted ? "Wrong password." : "");
        EXPECT_EQ(gGameMode, MODE_START);
        EXPECT_FALSE(Shown(START_PASSWORD_TEXT));
        // The closing click is queued in every case but needed only for the message box. Left in
        // the queue, it would run into the next case's prompt.
        platform::ClearMessageQueue();
    }
}

TEST(ScreenTables, TheStartInformationAndHighScoreTablesAreWellFormed) {
    struct Table {
        const char* name;
        HotspotRecord* records;
        int count;
    };
    // The counts 1 and 12 are written by hand. Records past a count go unchecked, so they have to
    // grow with their tables.
    const Table tables[] = {{"start", StartHotspots, START_RECORD_COUNT},
                            {"information", InfoHotspots, 1},
                            {"high scores", gHighScoreButtons, 12}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        // The extra rule passed in: an enabled record needs a click or a hover handler, while a
        // disabled one may have neither.
        ExpectWellFormedHotspotTable(t.records, t.count, [](const HotspotRecord& r) {
            return !(r.flags & HS_ENABLED) || r.click || r.hover;
        });
    }
}

TEST(EmailPassword, TheDigestIsOneWayFixedAndNeverEmpty) {
    u8 a[kEmailPasswordSize], b[kEmailPasswordSize], c[kEmailPasswordSize], none[kEmailPasswordSize];
    ASSERT_TRUE(DigestEmailPassword("Panzer42", a));
    ASSERT_TRUE(DigestEmailPassword("Panzer42", b));
    // Differs from the first text in its last character only, so a digest that ignored the end of
    // the text would be caught.
    ASSERT_TRUE(DigestEmailPassword("Panzer43", c));
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    EXPECT_NE(std::memcmp(a, c, sizeof a), 0);
    EXPECT_EQ(::memmem(a, sizeof a, "Panzer", 6), nullptr);
    // Every copy of the game makes this same digest, so turn files travel between them.
    std::string hex;
    for (u8 x : a) {
        // Room for two digits and the closing null. The format keeps a leading zero, so the byte
        // 0x0a gives "0a" and the text stays at two digits for each byte.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", x);
        hex += two;
    }
    // A fixed value, 42 digits for 21 bytes. If the digest's method changes, passwords already
    // stored in turn files no longer match when typed again.
    EXPECT_EQ(hex, "69ea0ae4f593d6f5f528b108b65949c2ef9636e053");
    // No password is the all-zero field.
    ASSERT_TRUE(DigestEmailPassword("", none));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(none), sizeof none), std::string(kEmailPasswordSize, '\0'));
    ASSERT_TRUE(DigestEmailPassword(nullptr, none));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(none), sizeof none), std::string(kEmailPasswordSize, '\0'));
}

// The information screen on the demo data set: the key texts in their slots, slot 285 left
// empty between its neighbours; its picture is kept in the build's shots/ folder.
class DemoScreenTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Saved before the first ASSERT: TearDown runs even when SetUp stops early, and it copies
        // this buffer back whatever happened.
        std::memcpy(savedGameDir_, gGameDir, sizeof gGameDir);
        ASSERT_TRUE(SetDataPaths(TOLVAR2_BUILD_DIR "/game"));
        char path[kPathSize];
        // The order counts. The path is built on the folder just set, and the palette is read out
        // of the archive opened here.
        MakeGamePath("tolvar2.dat", path);
        ASSERT_TRUE(ArchiveOpen(path, 4));
        ASSERT_TRUE(InitPalette());
        ASSERT_TRUE(LoadFont());
        ASSERT_TRUE(LoadInterfaceShapes());
        ASSERT_TRUE(InitGlobalText());
    }
    void TearDown() override {
        DisplayTest::TearDown();
        std::memcpy(gGameDir, savedGameDir_, sizeof gGameDir);
    }
    // Whether the text colour shows inside a screen rectangle.
    static bool HasText(const std::vector<u8>& page, const TextSlot& s) {
        // The edges belong to the slot, and one pixel of the text colour is enough. The test
        // cannot tell text from picture, so a picture pixel of the same colour inside slot 285
        // would count as text.
        for (int y = s.y1; y <= s.y2; ++y)
            for (int x = s.x1; x <= s.x2; ++x)
                if (page[size_t(y) * kScreenW + x] == kDefaultTextColor) return true;
        return false;
    }
    char savedGameDir_[kPathSize];
};

TEST_F(DemoScreenTest, TheInformationScreenShowsTheKeysAndLeavesSlot285Empty) {
    gGameMode = MODE_MAP;
    SetGameMode(MODE_INFO, true);
    const std::vector<u8> page = BackBuffer();
    const HotspotRecord& ok = InfoHotspots[0];
    // Slots 252 to 294 are 43 slots: 42 must show text and 285 none.
    for (i16 slot = 252; slot <= 294; ++slot) {
        const TextSlot& s = gTextSlots[slot];
        EXPECT_EQ(HasText(page, s), slot != 285) << slot;
        // A slot's background would cut through the OK button.
        EXPECT_TRUE(s.x2 < ok.x1 || s.x1 > ok.x2 || s.y2 < ok.y1 || s.y1 > ok.y2) << slot;
    }
    std::filesystem::create_directories(TOLVAR2_BUILD_DIR "/shots");
    EXPECT_TRUE(
        WriteScreenshotFile(TOLVAR2_BUILD_DIR "/shots/info.bmp", page.data(), kScreenW, gGamePalette));
    InfoScreenOk();
    EXPECT_EQ(gGameMode, MODE_MAP);
}

// The picture of a wrong password's message over the start screen, taken while it waits.
std::vector<u8> gMessageShot;
// Keeps the idle hook from typing twice, as the hook may run many times while the prompt waits. It
// is a global because the hook captures nothing.
bool gPasswordTyped = false;

TEST_F(DemoScreenTest, AWrongPasswordIsRefusedWithTheGamesMessage) {
    ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
    u8 digest[kEmailPasswordSize];
    ASSERT_TRUE(DigestEmailPassword("alpha", digest));
    std::memcpy(gEmailPasswords[1], digest, sizeof digest);
    gGameMode = MODE_MAP;
    SetGameMode(MODE_START, true);
    gEmailGame = 1;
    // Both globals outlive the test, so they are reset here for a run that repeats it.
    gMessageShot.clear();
    gPasswordTyped = false;
    // The hook plays the user whenever the game waits for input. Queuing everything beforehand, as
    // the other tests do, would close the message box before its picture could be taken.
    platform::SetHeadlessIdleHook([] {
        if (gGameMode == MODE_ENTRY_FIELD && !gPasswordTyped) {
            gPasswordTyped = true;
            for (const char* p = "alphx"; *p; ++p) platform::InjectChar(*p);
            platform::InjectKeyDown(platform::VK_RETURN, 0);
        } else if (gGameMode == MODE_QUESTION && gMessageShot.empty()) {
            // The picture is taken before the click that closes the box is queued. Once filled, it
            // also keeps this branch from running again.
            gMessageShot = BackBuffer();
            platform::InjectMouseButton(platform::WM_LBUTTONDOWN, 320, 240);
            platform::InjectMouseButton(platform::WM_LBUTTONUP, 320, 240);
        }
    });
    EXPECT_FALSE(CheckEmailPassword(1));
    // The hook is global to the platform, so it is removed as soon as the check returns.
    platform::SetHeadlessIdleHook(nullptr);
    EXPECT_EQ(std::memcmp(gEmailPasswords[1], digest, sizeof digest), 0);
    EXPECT_STREQ(gQuestionText, GetString(STR_GUI, 420));
    // An ASSERT, since the writer below takes a full screen of bytes from this buffer. It is still
    // empty if the message box never came up.
    ASSERT_EQ(gMessageShot.size(), size_t(kScreenW) * kScreenH);
    EXPECT_TRUE(WriteScreenshotFile(TOLVAR2_BUILD_DIR "/shots/start-wrong-password.bmp", gMessageShot.data(),
                                    kScreenW, gGamePalette));
    platform::ClearMessageQueue();
}

}  // namespace
