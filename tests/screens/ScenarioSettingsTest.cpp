// The scenario settings screen on the demo data: its fields stepped and typed, the readiness
// check, the description entry, the player count and the country chooser, leaving with
// unsaved changes, and its table.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "DemoScreenFixture.h"
#include "HotspotTableCheck.h"
#include "editors/Editor.h"
#include "editors/ScenarioSettings.h"
#include "platform/Keys.h"
#include "screens/Select.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

// Drives the scenario settings screen with simulated clicks and keys and checks the program's
// globals afterwards, chiefly gScenario, gHotspotTable, gGameMode and gUnits. A test reaches the
// screen through OpenNew or OpenDemo, or by setting the previous mode and calling SetGameMode
// itself, because the mode it comes from decides whether the defaults or the loaded scenario are
// shown. Order matters: typed keys, answers and message box clicks are queued first, and the Click
// that opens the field or question comes last and consumes them. Some tests also write scenario,
// unit and hex data straight into the globals to build a situation the demo data lacks.
constexpr int kYesX = 430, kNoX = 468, kAnswerY = 123;

// The helpers are static and keep nothing in the fixture, since they act on the program's globals.
// Those that use ASSERT must return void, because a failed ASSERT returns from the function it
// stands in.
class ScenarioSettingsTest : public DemoScreens {
protected:
    // The editor as the start screen opens it: a new scenario with the defaults.
    static void OpenNew() {
        // Coming from the start screen is what makes the editor begin a new scenario instead of
        // keeping the loaded one.
        gGameMode = MODE_START;
        SetGameMode(MODE_SCENARIO_SETTINGS, false);
        ASSERT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);
        ASSERT_EQ(gHotspotTable, ScenarioSettingsHotspots);
    }
    // The editor over a demo scenario, as its scenario selection hands it over.
    static void OpenDemo(const char* name) {
        ASSERT_TRUE(LoadScenario(DemoScenario(name).c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
        gScenarioSettingsMode = 1;
        // With the selection as the previous mode, the screen keeps the scenario just loaded and
        // does not reset it to the defaults.
        gGameMode = MODE_EDITOR_SCENARIO_SELECT;
        SetGameMode(MODE_SCENARIO_SETTINGS, false);
        // This comes after the screen is entered, so the state it opens with is the baseline that
        // ScenarioHasUnsavedChanges compares with.
        MarkScenarioSaved();
    }
    // Only queues the click on Yes or No, so it must be called before the Click that raises the
    // question.
    static void Answer(bool yes) { QueueClick(yes ? kYesX : kNoX, kAnswerY); }
    // Aims at the middle of the record's rectangle in the table now installed, so the screen must
    // be open. For x1 = 10 and x2 = 30 the x is 20. The message goes straight to scanbuttons and
    // not through the queue.
    static void RightClick(i16 record) {
        const HotspotRecord& r = gHotspotTable[record];
        scanbuttons(platform::WM_RBUTTONDOWN, static_cast<i16>((r.x1 + r.x2) / 2),
                    static_cast<i16>((r.y1 + r.y2) / 2));
    }
    // A negative index means the scenario has no title; 0 is a valid string. EXPECT_STREQ accepts
    // the null pointer and reports it as different from any text.
    static const char* Title() {
        return gScenario.header.titleString >= 0 ? GetString(STR_SCENARIO, gScenario.header.titleString)
                                                 : nullptr;
    }
    // Packed fields are copied before a check binds them.
    static u32 Bits(u32 bits) { return bits; }
    // The country slots of a player are consecutive records, so Slot(1, 1) is player 1's second
    // country.
    static i16 Slot(i16 p, i16 k) { return PlayerRecord(p, static_cast<i16>(SSP_COUNTRY0 + k)); }
    // Searches kChooserNation backwards from nation to button: the chooser's records follow that
    // array's order from SS_NATION0. The result is -1 for a nation the chooser does not offer, so
    // callers pass one it does.
    static i16 NationRecord(u8 nation) {
        for (i16 k = 0; k < kChooserNations; ++k)
            if (kChooserNation[k] == nation) return static_cast<i16>(SS_NATION0 + k);
        return -1;
    }
};

TEST_F(ScenarioSettingsTest, ANewScenarioStartsFromTheDefaultsWithTwoPlayers) {
    // Deliberately different from the editor's own count of 2, so the check below shows that
    // opening the screen leaves it alone.
    gNumPlayers = 3;  // the network game's count
    OpenNew();
    const ScenarioHeader h = gScenario.header;
    EXPECT_EQ(h.day, 7);
    EXPECT_EQ(h.month, 12);
    EXPECT_EQ(h.year, 41);
    EXPECT_EQ(h.turnsPerDay, 1);
    EXPECT_EQ(h.titleString, -1);
    EXPECT_EQ(gEditorPlayerCount, 2);
    EXPECT_TRUE(gPlayers[0].present && gPlayers[1].present);
    EXPECT_FALSE(gPlayers[2].present || gPlayers[3].present);
    EXPECT_EQ(gNumPlayers, 3);
    // Count buttons are numbered by player from 0, so player 1's button stands for two players.
    EXPECT_TRUE(gHotspotTable[PlayerRecord(1, SSP_COUNT)].flags & HS_CHECKED);
    EXPECT_FALSE(gHotspotTable[PlayerRecord(2, SSP_AXIS)].flags & HS_ENABLED);
    EXPECT_TRUE(gHotspotTable[PlayerRecord(0, SSP_ALLIED)].flags & HS_CHECKED);
    EXPECT_TRUE(gHotspotTable[PlayerRecord(1, SSP_AXIS)].flags & HS_CHECKED);
    EXPECT_TRUE(gHotspotTable[SS_GROUND_DRY].flags & HS_CHECKED);
    EXPECT_TRUE(gHotspotTable[SS_SKY0].flags & HS_CHECKED);
    EXPECT_FALSE(ScenarioHasUnsavedChanges());
    Shot("scensettings-new");
}

TEST_F(ScenarioSettingsTest, TheStepButtonsWrapAndHoldTheDateToTheCalendar) {
    // Each case gives the state before the click, the record pressed and the state wanted after
    // it. Month, day and turn steps wrap, while the year stops at 38 and 46. A day step stays
    // within its month, and a month or year step cuts the day to the new month's length: 31 March
    // 40 less a month gives day 31 in a month of 29 days, so 29 February.
    struct Case {
        const char* what;
        i16 day, month, year, turns, perDay;
        i16 record;
        i16 wantDay, wantMonth, wantYear, wantTurns, wantPerDay;
    } const cases[] = {
        {"month + after 12 comes 1", 15, 12, 41, 10, 1, SS_MONTH_UP, 15, 1, 41, 10, 1},
        {"month - before 1 comes 12", 15, 1, 41, 10, 1, SS_MONTH_DOWN, 15, 12, 41, 10, 1},
        {"31 January + a month is 28 February", 31, 1, 41, 10, 1, SS_MONTH_UP, 28, 2, 41, 10, 1},
        {"31 March - a month is 29 February of 40", 31, 3, 40, 10, 1, SS_MONTH_DOWN, 29, 2, 40, 10, 1},
        {"day - on the 1st is the month's last", 1, 2, 40, 10, 1, SS_DAY_DOWN, 29, 2, 40, 10, 1},
        {"day + on the month's last is the 1st", 28, 2, 41, 10, 1, SS_DAY_UP, 1, 2, 41, 10, 1},
        {"day + on 30 April is the 1st", 30, 4, 41, 10, 1, SS_DAY_UP, 1, 4, 41, 10, 1},
        {"29 February 40 + a year is the 28th", 29, 2, 40, 10, 1, SS_YEAR_UP, 28, 2, 41, 10, 1},
        {"year + stops at 46", 1, 1, 46, 10, 1, SS_YEAR_UP, 1, 1, 46, 10, 1},
        {"year - stops at 38", 1, 1, 38, 10, 1, SS_YEAR_DOWN, 1, 1, 38, 10, 1},
        {"turns + after 30 comes 1", 1, 1, 41, 30, 1, SS_TURNS_UP, 1, 1, 41, 1, 1},
        {"turns - before 1 comes 30", 1, 1, 41, 1, 1, SS_TURNS_DOWN, 1, 1, 41, 30, 1},
        {"turns per day + after 3 comes 1", 1, 1, 41, 10, 3, SS_TPD_UP, 1, 1, 41, 10, 1},
        {"turns per day - before 1 comes 3", 1, 1, 41, 10, 1, SS_TPD_DOWN, 1, 1, 41, 10, 3},
    };
    OpenNew();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A reference, so the checks after the click read what the button wrote.
        ScenarioHeader& h = gScenario.header;
        // Sets the date and turns afresh, so no case depends on the one before.
        h.day = c.day, h.month = c.month, h.year = c.year, h.turnsPerDay = static_cast<u8>(c.perDay);
        for (u8& t : h.turnLimit) t = static_cast<u8>(c.turns);
        Click(c.record);
        EXPECT_EQ(h.day, c.wantDay);
        EXPECT_EQ(h.month, c.wantMonth);
        EXPECT_EQ(h.year, c.wantYear);
        // One step button moves the turn limits together, so each of these must show the new
        // number.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(h.turnLimit[k], c.wantTurns);
        EXPECT_EQ(h.turnsPerDay, c.wantPerDay);
    }
}

TEST_F(ScenarioSettingsTest, TypedNumbersKeepWithinTheirFieldsAndTheCalendar) {
    // Every case starts from 15 February 41 with 10 turns at 1 a day. A number out of range is
    // moved to the nearest limit, not refused: day 31 becomes 28 because February 41 has 28 days.
    struct Case {
        const char* what;
        i16 record;
        const char* typed;
        u32 endKey;
        i16 wantDay, wantMonth, wantYear, wantTurns, wantPerDay;
    } const cases[] = {
        {"the 31st of February is the 28th", SS_DAY, "31", platform::VK_RETURN, 28, 2, 41, 10, 1},
        {"month 0 is held to 1", SS_MONTH, "0", platform::VK_RETURN, 15, 1, 41, 10, 1},
        {"month 14 is held to 12", SS_MONTH, "14", platform::VK_RETURN, 15, 12, 41, 10, 1},
        {"year 30 is held to 38", SS_YEAR, "30", platform::VK_RETURN, 15, 2, 38, 10, 1},
        {"year 99 is held to 46", SS_YEAR, "99", platform::VK_RETURN, 15, 2, 46, 10, 1},
        {"turns 45 are held to 30", SS_TURNS, "45", platform::VK_RETURN, 15, 2, 41, 30, 1},
        {"turns 0 are held to 1", SS_TURNS, "0", platform::VK_RETURN, 15, 2, 41, 1, 1},
        {"turns per day 0 are held to 1", SS_TURNS_PER_DAY, "0", platform::VK_RETURN, 15, 2, 41, 10, 1},
        {"turns per day 7 are held to 3", SS_TURNS_PER_DAY, "7", platform::VK_RETURN, 15, 2, 41, 10, 3},
        {"Escape keeps the number", SS_TURNS, "25", platform::VK_ESCAPE, 15, 2, 41, 10, 1},
    };
    OpenNew();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioHeader& h = gScenario.header;
        h.day = 15, h.month = 2, h.year = 41, h.turnsPerDay = 1;
        for (u8& t : h.turnLimit) t = 10;
        // Clears the number already in the field. The starting values have at most two digits, so
        // four backspaces are more than enough.
        for (int i = 0; i < 4; ++i) Key(platform::VK_BACK);
        Type(c.typed);
        Key(c.endKey);
        // The field opens on this click and reads the keys queued above, so it has to come last.
        Click(c.record);
        EXPECT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);
        EXPECT_EQ(h.day, c.wantDay);
        EXPECT_EQ(h.month, c.wantMonth);
        EXPECT_EQ(h.year, c.wantYear);
        EXPECT_EQ(h.turnLimit[0], c.wantTurns);
        EXPECT_EQ(h.turnsPerDay, c.wantPerDay);
    }
}

TEST_F(ScenarioSettingsTest, OkGoesToTheHexDataOnlyWhenTheScenarioIsReady) {
    // Each failing case takes away one requirement and leaves the others met, so the refusal can
    // only come from that one.
    struct Case {
        const char* what;
        bool map, name;
        bool everyCountry;
        bool ready;
    } const cases[] = {
        {"no map", false, true, true, false},
        {"no name", true, false, true, false},
        {"a player without a country", true, true, false, false},
        {"ready", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading again on every pass undoes what the previous case removed.
        OpenDemo("intro.scn");
        if (!c.map) gScenario.mapName[0] = '\0';
        if (!c.name) gScenario.header.titleString = -1;
        // Nation 0 marks an empty slot.
        if (!c.everyCountry) gScenario.players[1].country[0] = 0;
        if (!c.ready) QueueClick(320, 240);  // the message box
        Click(SS_OK);
        EXPECT_EQ(gGameMode, c.ready ? MODE_HEX_DATA_EDITOR : MODE_SCENARIO_SETTINGS);
        // Drops input a case may have left over, so that it cannot act on the next one.
        platform::ClearMessageQueue();
        gGameMode = MODE_START;
    }
}

TEST_F(ScenarioSettingsTest, ANewScenarioWithAnEarlierGamesMapStillLoadedHasNoMap) {
    ASSERT_TRUE(LoadScenario(DemoScenario("intro.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
    // The earlier map must really be loaded here, or the check at the end would prove nothing
    // about it.
    ASSERT_NE(gCurrentMap, -1);
    gGameMode = MODE_START;
    SetGameMode(MODE_SCENARIO_SETTINGS, false);
    // Gives the scenario a name, so that a missing name cannot be what makes the check fail.
    Type("Fresh");
    Key(platform::VK_RETURN);
    Click(SS_NAME);
    ASSERT_STREQ(Title(), "Fresh");
    // Closes the message box with which the readiness check reports the missing map.
    QueueClick(320, 240);
    EXPECT_FALSE(CheckScenarioReady());
}

TEST_F(ScenarioSettingsTest, TheNameStartsEmptyAndAnEmptyNameKeepsTheTitle) {
    OpenNew();
    Type("Arnhem Bridge");
    Key(platform::VK_RETURN);
    Click(SS_NAME);
    EXPECT_STREQ(Title(), "Arnhem Bridge");
    const i16 slot = gScenario.header.titleString;
    Key(platform::VK_RETURN);
    Click(SS_NAME);
    EXPECT_STREQ(Title(), "Arnhem Bridge");
    // No backspaces come first: if the field opened with the old title, the result would be both
    // names run together.
    Type("Nijmegen");
    Key(platform::VK_RETURN);
    Click(SS_NAME);
    EXPECT_STREQ(Title(), "Nijmegen");
    // Renaming reuses the title's string index and does not take a new one.
    EXPECT_EQ(gScenario.header.titleString, slot);
    Type("A name well past the thirty characters the field takes");
    Key(platform::VK_RETURN);
    Click(SS_NAME);
    // A name that is too long is cut to the limit and still accepted.
    EXPECT_EQ(std::strlen(Title()), static_cast<size_t>(kScenarioNameLength));
}

TEST_F(ScenarioSettingsTest, EnterInTheDescriptionBreaksTheLineAndEscapeKeepsWhatWasTyped) {
    OpenNew();
    Type("Dawn");
    Key(platform::VK_RETURN);
    Type("Rain");
    Key(platform::VK_ESCAPE);
    Click(SS_DESCRIPTION);
    // Escape ends the entry and keeps the text here, unlike in the number fields, where it
    // discards what was typed.
    EXPECT_STREQ(gScenarioDescription, "Dawn\nRain");
    // Escape without typing changes nothing; an empty text leaves the description.
    Key(platform::VK_ESCAPE);
    Click(SS_DESCRIPTION);
    EXPECT_STREQ(gScenarioDescription, "Dawn\nRain");
    // The description is 9 characters long, counting the line break, so 12 backspaces empty the
    // field.
    for (int i = 0; i < 12; ++i) Key(platform::VK_BACK);
    Key(platform::VK_RETURN);
    Click(SS_DESCRIPTION);
    EXPECT_STREQ(gScenarioDescription, "Dawn\nRain");
}

TEST_F(ScenarioSettingsTest, ADescriptionLongerThanTheEntryFieldKeepsItsEnd) {
    OpenNew();
    std::string text;
    // Numbered words make a lost or shifted piece show up in the comparison; the resize then trims
    // the text to exactly 480.
    for (int i = 0; text.size() < 480; ++i) text += "Line " + std::to_string(i) + " ";
    text.resize(480);
    CopyName(gScenarioDescription, text.c_str());
    // Looked at and left: nothing is lost.
    Key(platform::VK_ESCAPE);
    Click(SS_DESCRIPTION);
    EXPECT_EQ(std::string(gScenarioDescription), text);
    // The field holds its first 255 characters; edited there, the rest follows unchanged.
    for (int i = 0; i < 5; ++i) Key(platform::VK_BACK);
    Type("XYZ");
    Key(platform::VK_ESCAPE);
    Click(SS_DESCRIPTION);
    // Five backspaces take the field from 255 to 250 characters and XYZ makes it 253. The 225
    // characters past the field are joined on again, which gives 478.
    EXPECT_EQ(std::string(gScenarioDescription), text.substr(0, 250) + "XYZ" + text.substr(255));
    // Enter breaks the line there and typing goes on; the whole stays within 500.
    std::string full(500, 'b');
    CopyName(gScenarioDescription, full.c_str());
    Key(platform::VK_RETURN);
    Click(SS_DESCRIPTION);
    // The text already has 500 characters, so there is no room for the line break and it must stay
    // as it was.
    EXPECT_EQ(std::string(gScenarioDescription), full);
}

TEST_F(ScenarioSettingsTest, SettingsDescriptionKeepsItsLengthAndNeverFormatsIntoItself) {
    CopyName(gScenarioDescription, "old");
    // Source and destination are the same buffer here, so the text has to survive being read while
    // it is written. The true asks for a line break at the end, and the null pointer means nothing
    // follows it.
    EXPECT_TRUE(SetScenarioDescription(gScenarioDescription, true, nullptr));
    EXPECT_STREQ(gScenarioDescription, "old\n");
    const std::string longText(520, 'a');
    // The 520 characters are cut to 500, and neither the line break nor the tail may push the
    // result past that. The call still reports true.
    EXPECT_TRUE(SetScenarioDescription(longText.c_str(), true, "tail"));
    EXPECT_EQ(std::strlen(gScenarioDescription), 500u);
    // Writing the description back onto itself with no break and no tail changes nothing, and the
    // result is false.
    EXPECT_FALSE(SetScenarioDescription(gScenarioDescription, false, nullptr));
}

TEST_F(ScenarioSettingsTest, FewerPlayersAsksAndThenDropsEverythingOfThePlayersPastTheCount) {
    OpenDemo("intro.scn");
    // Countries for players 2 and 3 turn the demo scenario into one for four players, which leaves
    // something to lose when the count drops.
    gScenario.players[2].country[0] = 11;
    gScenario.players[2].country[1] = 4;
    gScenario.players[3].country[0] = 13;
    gScenario.players[2].side = SIDE_AXIS;
    gNumPlayers = 2;
    // Enters the screen a second time, because the player count is taken from the scenario on
    // entry and the countries were added after the first.
    gGameMode = MODE_EDITOR_SCENARIO_SELECT;
    SetGameMode(MODE_SCENARIO_SETTINGS, false);
    ASSERT_EQ(gEditorPlayerCount, 4);
    Unit* u = &gUnits[2][7];
    u->state = UNIT_IN_RESERVE;
    u->player = 2;
    u->index = 7;
    u->object = -1;
    u->nation = 11;
    // A hex stores its owner as player + 1, with 0 for nobody, so 3 here is player 2. The low bits
    // hold the nation, 11. Supply and deploy have one bit per player, shifted by the player's
    // number: the shifts by 2 are player 2's, and the unshifted SHEX_SUPPLY is player 0's.
    gScenario.hexes[3][4].bits =
        (3u << SHEX_OWNER_SHIFT) | 11 | (SHEX_SUPPLY << 2) | (SHEX_DEPLOY << 2) | SHEX_SUPPLY;
    // Owner 1 is player 0, who stays in the game, so this hex must come through unchanged.
    gScenario.hexes[5][5].bits = (1u << SHEX_OWNER_SHIFT) | SHEX_DEPLOY;

    // Answering No must leave both the count and the countries as they were.
    Answer(false);
    Click(PlayerRecord(1, SSP_COUNT));
    EXPECT_EQ(gEditorPlayerCount, 4);
    EXPECT_EQ(gScenario.players[2].country[0], 11);

    Answer(true);
    Click(PlayerRecord(1, SSP_COUNT));
    EXPECT_EQ(gEditorPlayerCount, 2);
    EXPECT_EQ(CountScenarioPlayers(), 2);
    for (i16 p : {2, 3})
        for (int k = 0; k < kScenarioCountries; ++k) EXPECT_EQ(gScenario.players[p].country[k], 0);
    // Units of a dropped player are released, not left in reserve without an owner.
    EXPECT_EQ(u->state, UNIT_FREE);
    // Player 0's supply there stays; player 2's owner, flag, supply and deploy go.
    EXPECT_EQ(Bits(gScenario.hexes[3][4].bits), SHEX_SUPPLY);
    EXPECT_EQ(Bits(gScenario.hexes[5][5].bits), (1u << SHEX_OWNER_SHIFT) | SHEX_DEPLOY);
    EXPECT_FALSE(gPlayers[2].present || gPlayers[3].present);
    EXPECT_FALSE(gHotspotTable[PlayerRecord(2, SSP_COUNTRY0)].flags & HS_ENABLED);
    EXPECT_EQ(gNumPlayers, 2);

    // More players again: nothing to lose, no question; the count button of player 0 does
    // nothing.
    Click(PlayerRecord(3, SSP_COUNT));
    EXPECT_EQ(gEditorPlayerCount, 4);
    EXPECT_TRUE(gPlayers[3].present);
    Click(PlayerRecord(0, SSP_COUNT));
    EXPECT_EQ(gEditorPlayerCount, 4);
    // The editor's count is now 4 while this is still 2, which shows that the count buttons do not
    // write the network game's number.
    EXPECT_EQ(gNumPlayers, 2);
}

TEST_F(ScenarioSettingsTest, TheChooserFillsASlotWithANationThePlayerHasNot) {
    OpenNew();
    Click(Slot(1, 1));
    EXPECT_EQ(gChooserOpen, 1);
    EXPECT_TRUE(gHotspotTable[SS_NATION0].flags & HS_VISIBLE);
    // While the chooser is open the controls it covers are disabled, so a click cannot reach them.
    EXPECT_FALSE(gHotspotTable[SS_DESCRIPTION].flags & HS_ENABLED);
    EXPECT_TRUE(gHotspotTable[Slot(1, 1)].flags & HS_CHECKED);
    Click(NationRecord(13));  // Italy
    EXPECT_EQ(gScenario.players[1].country[1], 13);
    Shot("scensettings-chooser");
    // A nation the player already has changes nothing.
    Click(Slot(1, 2));
    Click(NationRecord(8));
    // Player 1 of a new scenario already has nation 8, so the slot stays empty.
    EXPECT_EQ(gScenario.players[1].country[2], 0);
    // A slot of -1 is no selection: the chooser takes nothing.
    gChooserSlot = -1;
    Click(NationRecord(11));
    for (u8 c : gScenario.players[1].country) EXPECT_NE(c, 11);
    // Calls the click handler with no active button; -1 is not a record of the table, so it must
    // not be used as an index. The chooser stays open for the click that follows.
    gActiveButton = -1;
    ScenarioSettingsClick();
    Click(SS_CHOOSER_CLOSE);
    EXPECT_EQ(gChooserOpen, 0);
    EXPECT_TRUE(gHotspotTable[SS_DESCRIPTION].flags & HS_ENABLED);
    EXPECT_FALSE(gHotspotTable[SS_NATION0].flags & HS_VISIBLE);
}

TEST_F(ScenarioSettingsTest, RemovingACountryRemovesItForThatPlayerOnly) {
    OpenDemo("intro.scn");
    // Both players fly the German flag.
    gScenario.players[0].country[1] = 8;
    gScenario.players[1].country[0] = 8;
    // The countries were written directly and not through the screen, so the count is set to
    // match.
    gEditorPlayerCount = 2;
    // Gives each player one unit of the shared nation, in different slots, so that the player is
    // what decides which is freed.
    for (auto [p, s] : {std::pair{0, 5}, std::pair{1, 6}}) {
        Unit& u = gUnits[p][s];
        u.state = UNIT_IN_RESERVE;
        u.player = static_cast<u8>(p);
        u.index = static_cast<u16>(s);
        u.object = -1;
        u.nation = 8;
    }
    // Owner 1 is player 0, with nation 8 and player 0's supply bit. The next value is the same for
    // player 1: owner 2 and the supply bit shifted by 1.
    const u32 mine = (1u << SHEX_OWNER_SHIFT) | 8 | SHEX_SUPPLY;
    const u32 theirs = (2u << SHEX_OWNER_SHIFT) | 8 | (SHEX_SUPPLY << 1);
    gScenario.hexes[2][2].bits = mine;
    gScenario.hexes[2][3].bits = theirs;
    gScenario.hexes[2][4].bits = 8;  // nobody's: another player keeps the country, so it stays
    RightClick(Slot(0, 1));
    EXPECT_EQ(gScenario.players[0].country[1], 0);
    EXPECT_EQ(gScenario.players[1].country[0], 8);
    EXPECT_EQ(gUnits[0][5].state, UNIT_FREE);
    EXPECT_EQ(gUnits[1][6].state, UNIT_IN_RESERVE);
    // The owner, the flag and the supply bit go together, which leaves the hex blank.
    EXPECT_EQ(Bits(gScenario.hexes[2][2].bits), 0u);
    EXPECT_EQ(Bits(gScenario.hexes[2][3].bits), theirs);
    EXPECT_EQ(Bits(gScenario.hexes[2][4].bits), 8u);
}

TEST_F(ScenarioSettingsTest, ARightClickOnAnyButtonButACountryChangesNothing) {
    OpenDemo("intro.scn");
    for (i16 r = 0; r < kScenarioSettingsRecords; ++r) {
        // The players' records form four blocks of ten from SS_PLAYER0, so the remainder by 10 is
        // the field within a block. The country slots are skipped, because there a right click
        // removes the country.
        if (r >= SS_PLAYER0 && r < SS_PLAYER0 + 40 && (r - SS_PLAYER0) % 10 >= SSP_COUNTRY0 &&
            (r - SS_PLAYER0) % 10 < SSP_COUNTRY0 + kScenarioCountries)
            continue;
        // Names the record in a failure message, since the checks run once for every record.
        SCOPED_TRACE(r);
        RightClick(r);
        EXPECT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);
        EXPECT_FALSE(ScenarioHasUnsavedChanges());
    }
}

TEST_F(ScenarioSettingsTest, LeavingWithUnsavedChangesAsksFirst) {
    OpenNew();
    Click(SS_LEAVE);  // nothing changed: straight to the start screen
    EXPECT_EQ(gGameMode, MODE_START);
    EXPECT_EQ(gScenarioSettingsMode, 0);

    OpenNew();
    // The default month is 12, so this step wraps to 1 and gives the scenario an unsaved change.
    Click(SS_MONTH_UP);
    Answer(false);
    Click(SS_LEAVE);
    EXPECT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);
    // Refusing to leave must also keep the editor's mode flag, which is cleared only when the
    // screen is really left.
    EXPECT_EQ(gScenarioSettingsMode, 1);
    Answer(true);
    Click(SS_LEAVE);
    EXPECT_EQ(gGameMode, MODE_START);
    EXPECT_EQ(gScenarioSettingsMode, 0);
}

TEST_F(ScenarioSettingsTest, AScenarioPickedForTheEditorComesBackWithNothingToLose) {
    std::string image = ReadBytes(DemoScenario("intro.scn"));
    ASSERT_GT(image.size(), sizeof(ScenarioState));
    // Sets the user flag in the raw file image; the size check above keeps the write inside it.
    image[offsetof(ScenarioState, userScenario)] = 1;
    WriteBytes(UserPath("mine.scn"), image);
    WriteBytes(UserPath("mine.txt"), ReadBytes(DemoScenario("intro.txt")));
    OpenNew();
    // Makes a change before the selection, so the later checks show that picking a scenario starts
    // again with nothing unsaved.
    Click(SS_MONTH_UP);
    Click(SS_SCENARIO_SELECT);
    ASSERT_EQ(gGameMode, MODE_EDITOR_SCENARIO_SELECT);
    ASSERT_EQ(gNumScenarios, 1);
    // The picked entry is the row plus the top of the list. Both are 0, and the list holds a
    // single scenario, so it must be mine.scn.
    gActiveButton = 0;
    gScenarioListTop = 0;
    ScenarioListSelectRow();
    ASSERT_TRUE(StartSelectedScenario());
    EXPECT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);
    EXPECT_EQ(gEditorPlayerCount, CountScenarioPlayers());
    EXPECT_FALSE(ScenarioHasUnsavedChanges());
    // No answer is queued: leaving must go straight through without a question.
    Click(SS_LEAVE);
    EXPECT_EQ(gGameMode, MODE_START);
}

TEST_F(ScenarioSettingsTest, TheTableIsWellFormed) {
    // The lambda is this screen's own rule for a record, and HS_GREYED is what excuses one from
    // it.
    ExpectWellFormedHotspotTable(ScenarioSettingsHotspots, kScenarioSettingsRecords,
                                 [](const HotspotRecord& r) {
                                     // Every record but the catch-all restores its background and shows its
                                     // help.
                                     return (r.flags & HS_GREYED) || (r.preDraw && r.hover);
                                 });
}

TEST_F(ScenarioSettingsTest, ShotOfADemoScenarioInTheEditor) {
    OpenDemo("intro.scn");
    CopyName(gScenarioDescription,
             "Two battalions hold the crossroads against a probing attack. Keep the "
             "road open until the relief arrives.");
    // The description was written directly into its global, so the screen has to be told to redraw
    // before the shot is taken.
    InvalidateScreen(true);
    Shot("scensettings-demo");
}

}  // namespace
