/*
 * Checks the calendar and the weather: how a turn moves the date, how long a spell of weather
 * lasts, and which weather and precipitation may follow. The fixture writes a date, turns per day
 * and latitude into the scenario header, and the tests drive gTurn and the weather globals from
 * there. InitWeather starts the first spell from the header's sky and UpdateWeather moves it on by
 * one turn. UpdateWeather is called without AdvanceDate in the long runs, so the month stays fixed
 * and a climate can be watched for hundreds of turns.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "world/GameState.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Weather.h"

namespace {

class WeatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SetDate(1, 6, 42, 1);
        gScenario.header.latitude = 2;
    }
    void TearDown() override { ResetGameState(); }
    static void SetDate(i16 day, i16 month, i16 year, u8 turnsPerDay) {
        ScenarioHeader& h = gScenario.header;
        h.day = day;
        h.month = month;
        h.year = year;
        h.turnsPerDay = turnsPerDay;
    }
};

struct DateCase {
    i16 day, month, year;
    i16 nextDay, nextMonth, nextYear;
};

TEST_F(WeatherTest, OneTurnADayAdvancesTheCalendar) {
    // Covers ends of months and years and both kinds of February. Year 0 counts as a leap year
    // here, so 28 February is followed by the 29th.
    const DateCase cases[] = {
        {15, 6, 42, 16, 6, 42},  {30, 6, 42, 1, 7, 42},  {30, 4, 42, 1, 5, 42},
        {31, 12, 41, 1, 1, 42},  {28, 2, 44, 29, 2, 44}, {29, 2, 44, 1, 3, 44},
        {28, 2, 43, 1, 3, 43},   {28, 2, 0, 29, 2, 0},   {31, 1, 43, 1, 2, 43},
        {30, 11, 39, 1, 12, 39},
    };
    // Zero turns a day behaves like one: the date moves each turn.
    for (u8 perDay : {0, 1}) {
        for (const DateCase& c : cases) {
            SetDate(c.day, c.month, c.year, perDay);
            gTurn = 5;
            AdvanceDate();
            const ScenarioHeader& h = gScenario.header;
            EXPECT_EQ(gTurn, 6);
            EXPECT_EQ(h.day, c.nextDay) << c.day << "/" << c.month << "/" << c.year;
            EXPECT_EQ(h.month, c.nextMonth) << c.day << "/" << c.month << "/" << c.year;
            EXPECT_EQ(h.year, c.nextYear) << c.day << "/" << c.month << "/" << c.year;
        }
    }
}

TEST_F(WeatherTest, SeveralTurnsADayShareTheDay) {
    struct Case {
        u8 perDay;
        i16 dayAtTurn[8];  // the day on turns 1..8
    };
    // The day is 1 + (turn - 1) / turns a day, rounded down. With three turns a day, turn 7 gives
    // 1 + 6 / 3 = 3.
    const Case cases[] = {
        {2, {1, 1, 2, 2, 3, 3, 4, 4}},
        {3, {1, 1, 1, 2, 2, 2, 3, 3}},
        {4, {1, 1, 1, 1, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SetDate(1, 6, 42, c.perDay);
        // The day changes according to the turn number, so each case has to start again from turn
        // 1 together with day 1.
        gTurn = 1;
        EXPECT_EQ(gScenario.header.day, c.dayAtTurn[0]);
        for (int t = 2; t <= 8; ++t) {
            AdvanceDate();
            ASSERT_EQ(gTurn, t);
            EXPECT_EQ(gScenario.header.day, c.dayAtTurn[t - 1])
                << "turn " << t << ", " << int(c.perDay) << " turns a day";
        }
    }
}

TEST_F(WeatherTest, MonthLengths) {
    const i16 days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (u8 m = 1; m <= 12; ++m) EXPECT_EQ(DaysInMonth(m, 43), days[m - 1]) << int(m);
    EXPECT_EQ(DaysInMonth(2, 40), 29);
    EXPECT_EQ(DaysInMonth(2, 0), 29);
    EXPECT_EQ(DaysInMonth(2, 41), 28);
    // Months outside 1 to 12 have no days, rather than borrowing the length of another month.
    EXPECT_EQ(DaysInMonth(0, 42), 0);
    EXPECT_EQ(DaysInMonth(13, 42), 0);
}

TEST_F(WeatherTest, BadLatitudeOrMonthIndexesNothing) {
    // Values a broken scenario or saved game could carry.
    const struct {
        u8 latitude;
        i16 month;
    } cases[] = {{4, 6}, {255, 6}, {2, 0}, {2, 13}, {2, -3}, {2, 32767}};
    for (const auto& c : cases) {
        gScenario.header.latitude = c.latitude;
        SetDate(10, c.month, 42, 1);
        gScenario.header.sky = 1;
        EXPECT_EQ(CurrentWeatherEntry(), nullptr);
        InitWeather();
        // Without a climate entry the starting spell still gets a usable length of at least two
        // turns.
        EXPECT_GE(gWeatherTurnsLeft, 2);
        for (int i = 0; i < 5; ++i) UpdateWeather();
        gTurn = 3;
        AdvanceDate();
        EXPECT_EQ(gTurn, 4);
        EXPECT_EQ(gScenario.header.month, c.month);  // a month outside the year is kept
    }
}

TEST_F(WeatherTest, SpellLengthStaysInItsBoundsOverManySeeds) {
    gMultiplayer = 1;  // every seed applies
    for (i32 n : {1, 2, 3, 5, 7, 14, 30}) {
        // Halves are rounded down, so the bounds lie evenly around n: for 7 they are 3 and 11, for
        // 2 they are 1 and 3.
        const i32 low = n / 2, high = 2 * n - n / 2;
        bool sawLow = false, sawHigh = false;
        for (u32 seed = 1; seed <= 3000; ++seed) {
            // The product wraps at 32 bits. The factor is odd, so the 3000 seeds stay distinct
            // while being spread over the whole range.
            SeedRandom(seed * 2654435761u);
            RollWeatherDuration(n);
            ASSERT_GE(gWeatherTurnsLeft, low) << "n " << n;
            ASSERT_LE(gWeatherTurnsLeft, high) << "n " << n;
            sawLow |= gWeatherTurnsLeft == low;
            sawHigh |= gWeatherTurnsLeft == high;
        }
        // Reaching both ends is asked of the short spells 2, 3 and 5 alone; for 3 that means
        // seeing both 1 and 5. The longer ones need only stay within their bounds.
        if (n >= 2 && n <= 5) {
            EXPECT_TRUE(sawLow) << "n " << n;
            EXPECT_TRUE(sawHigh) << "n " << n;
        }
    }
    SeedRandom(99);
    // The general bounds for 1 are 0 and 2, so this pins the result more tightly than the loop
    // does.
    RollWeatherDuration(1);
    EXPECT_EQ(gWeatherTurnsLeft, 1);
}

TEST_F(WeatherTest, NetworkMachinesRollTheSameWeatherWhateverTheyDrewBefore) {
    gMultiplayer = 1;
    gScenario.header.latitude = 3;
    SetDate(1, 1, 42, 1);
    gScenario.header.sky = 1;
    SeedRandom(4242);
    InitWeather();
    // Saved before the second run, which overwrites all three globals.
    const i32 weather = gWeather, precipitation = gPrecipitation;
    const i16 left = gWeatherTurnsLeft;
    // The other machine drew dice for a sound or an animation in between.
    SeedRandom(4242);
    // These draws move the dice on, so the second InitWeather starts from another dice state and
    // still has to give the same result.
    for (int i = 0; i < 17; ++i) Random(100);
    InitWeather();
    EXPECT_EQ(gWeather, weather);
    EXPECT_EQ(gPrecipitation, precipitation);
    EXPECT_EQ(gWeatherTurnsLeft, left);
}

TEST_F(WeatherTest, StartingWeatherFollowsTheSky) {
    gScenario.header.latitude = 2;
    SetDate(1, 12, 42, 1);  // north europe in December: every bad spell brings snow
    for (u8 sky = 0; sky < 4; ++sky) {
        gScenario.header.sky = sky;
        InitWeather();
        EXPECT_EQ(gWeather, sky);
        // Overcast is the one sky whose precipitation differs from it: sky 1 gives 3, snow. Rain
        // keeps 2 even in December.
        EXPECT_EQ(gPrecipitation, sky == 1 ? 3 : sky);
        EXPECT_GE(gWeatherTurnsLeft, 2);
    }
}

TEST_F(WeatherTest, DesertRainGivesWayToFairWeatherForGood) {
    gScenario.header.latitude = 0;
    gScenario.header.sky = 2;
    SetDate(1, 7, 42, 1);
    SeedRandom(3);
    InitWeather();
    int spell = gWeatherTurnsLeft;
    ASSERT_GE(spell, 2);
    // The starting spell covers one update fewer than its length: with 4 turns left, three updates
    // stay bad and the fourth, the first of the next loop, turns fair.
    for (int turn = 1; turn < spell; ++turn) {
        UpdateWeather();
        EXPECT_TRUE(gWeather == WEATHER_RAIN || gWeather == WEATHER_OVERCAST) << turn;
    }
    for (int turn = 0; turn < 300; ++turn) {
        UpdateWeather();
        ASSERT_EQ(gWeather, WEATHER_FAIR) << turn;
        ASSERT_EQ(gPrecipitation, 0);
    }
}

TEST_F(WeatherTest, BadSpellsBringSnowWhereSnowIsCertain) {
    const struct {
        u8 latitude;
        i16 month;
    } cases[] = {{2, 12}, {3, 1}, {3, 12}};
    for (const auto& c : cases) {
        gScenario.header.latitude = c.latitude;
        SetDate(1, c.month, 42, 0);
        gScenario.header.sky = 0;
        // Each case gets its own seed, for example 2 * 100 + 12 = 212, so a failure can be
        // repeated.
        SeedRandom(static_cast<u32>(c.latitude * 100 + c.month));
        InitWeather();
        int badTurns = 0;
        for (int turn = 0; turn < 400; ++turn) {
            UpdateWeather();
            if (gWeather == WEATHER_FAIR) continue;
            ++badTurns;
            ASSERT_EQ(gPrecipitation, WEATHER_SNOW);
            // An overcast turn inside a bad spell still carries snow as its precipitation, so the
            // two globals are checked separately.
            ASSERT_TRUE(gWeather == WEATHER_OVERCAST || gWeather == WEATHER_SNOW);
        }
        // Fair turns are skipped above, so without this a run with no bad weather would pass
        // having checked nothing.
        EXPECT_GT(badTurns, 0);
    }
}

TEST_F(WeatherTest, SpellsAlternate) {
    gScenario.header.latitude = 1;
    SetDate(1, 3, 42, 0);
    gScenario.header.sky = 0;
    SeedRandom(77);
    InitWeather();
    int changes = 0;
    // Matches sky 0, the fair start, so the first comparison has a true value to go by.
    bool wasFair = true;
    for (int turn = 0; turn < 200; ++turn) {
        const i16 before = gWeatherTurnsLeft;
        UpdateWeather();
        const bool fair = gWeather == WEATHER_FAIR;
        // The counter is read before the update. With 2 turns left one remains and the weather
        // holds; with 1 left the spell is over and this update must switch between fair and bad.
        if (before - 1 >= 1) {
            // Inside a spell the weather stays fair, or stays bad.
            ASSERT_EQ(fair, wasFair) << turn;
        } else {
            ASSERT_NE(fair, wasFair) << turn;
            ++changes;
        }
        wasFair = fair;
    }
    // Makes sure the switching branch was really taken several times in the 200 turns.
    EXPECT_GT(changes, 5);
}

}  // namespace
