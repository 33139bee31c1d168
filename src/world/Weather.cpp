/*
 * Runs the weather as alternating spells of fair and bad weather and moves the calendar on.
 * InitWeather opens the first spell from the scenario's sky; UpdateWeather then counts
 * gWeatherTurnsLeft down, swaps the spell when it runs out and decides whether it rains or snows
 * this turn. gPrecipitation keeps the kind chosen for the whole spell, while gWeather holds what
 * the current turn shows. Odds and lengths come from the table row that CurrentWeatherEntry picks
 * by latitude and month, so the date AdvanceDate writes into the scenario header steers later
 * rolls.
 */
#include "world/Weather.h"

#include "base/Debug.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Unit.h"

// clang-format off
const WeatherEntry gWeatherTable[kWeatherLatitudes][kMonths] = {
    // africa
    {{30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0},
     {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}},
    // south europe
    {{5, 5, 1, 60}, {5, 5, 1, 50}, {10, 5, 1, 40}, {10, 5, 0, 30}, {12, 5, 0, 20}, {12, 4, 0, 20},
     {12, 4, 0, 20}, {12, 4, 0, 20}, {12, 5, 1, 20}, {10, 5, 1, 35}, {8, 5, 1, 50}, {5, 5, 1, 60}},
    // north europe
    {{5, 7, 75, 20}, {5, 5, 60, 30}, {5, 5, 15, 50}, {5, 5, 5, 60}, {10, 5, 0, 50}, {12, 3, 0, 20},
     {12, 3, 0, 20}, {12, 3, 0, 20}, {10, 5, 0, 20}, {5, 5, 10, 20}, {5, 5, 25, 20}, {5, 14, 100, 75}},
    // east europe
    {{5, 5, 100, 60}, {3, 6, 90, 60}, {5, 5, 80, 50}, {5, 5, 50, 40}, {10, 5, 1, 20}, {12, 4, 0, 20},
     {12, 4, 0, 20}, {12, 4, 0, 20}, {10, 5, 0, 20}, {5, 5, 80, 40}, {5, 5, 95, 50}, {5, 5, 100, 60}},
};
// clang-format on

namespace {
constexpr i16 kDaysPerMonth[kMonths] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Every weather roll restarts the shared sequence first, so that all machines of a network
// game roll the same weather.
void ReseedForWeather() { SeedRandom(gLastSeed); }

bool PercentRoll(u8 percent) { return static_cast<i32>(RollDice(1, 100)) <= percent; }
}  // namespace

const WeatherEntry* CurrentWeatherEntry() {
    const ScenarioHeader& h = gScenario.header;
    // Latitude and month come from scenario and saved-game files.
    if (h.latitude >= kWeatherLatitudes || h.month < 1 || h.month > kMonths) {
        DebugLog("weather: no table entry for latitude %d month %d \n", h.latitude, h.month);
        return nullptr;
    }
    return &gWeatherTable[h.latitude][h.month - 1];
}

i16 DaysInMonth(u8 month, i16 year) {
    if (month < 1 || month > kMonths) return 0;
    // Year 44 gives February 29 days, year 42 gives 28.
    if (month == 2 && year % 4 == 0) return 29;
    return kDaysPerMonth[month - 1];
}

void RollWeatherDuration(i32 n) {
    ReseedForWeather();
    // The roll is held between n / 2 and 2n - n / 2: 2..8 turns for n = 5, 15..45 for n = 30.
    i32 t = (static_cast<i32>(RollDice(4, n)) - 2) / 2;
    const i32 low = n / 2, high = 2 * n - n / 2;
    if (t < low) t = low;
    if (t > high) t = high;
    gWeatherTurnsLeft = static_cast<i16>(t);
}

void InitWeather() {
    const ScenarioHeader& h = gScenario.header;
    gWeather = h.sky <= WEATHER_SNOW ? static_cast<i32>(h.sky) : static_cast<i32>(WEATHER_FAIR);
    ReseedForWeather();
    const WeatherEntry* e = CurrentWeatherEntry();
    // A scenario that opens in rain or snow keeps that kind for the spell; only an overcast start
    // has to roll for it, and without a table entry it gets rain.
    if (gWeather == WEATHER_OVERCAST)
        gPrecipitation = e && PercentRoll(e->snowPercent) ? WEATHER_SNOW : WEATHER_RAIN;
    else
        gPrecipitation = gWeather;
    if (e)
        RollWeatherDuration(gWeather != WEATHER_FAIR ? e->badTurns : e->fairTurns);
    // UpdateWeather takes a turn off before it tests for the end, so a minimum of 2 lets the
    // opening spell outlast the first update.
    if (!e || gWeatherTurnsLeft < 2) gWeatherTurnsLeft = 2;
}

void UpdateWeather() {
    ReseedForWeather();
    gWeatherTurnsLeft = static_cast<i16>(gWeatherTurnsLeft - 1);
    const WeatherEntry* e = CurrentWeatherEntry();
    if (!e) return;
    if (gWeatherTurnsLeft < 1) {
        // In the desert a spell that ends always gives way to fair weather.
        const bool bad = gWeather != WEATHER_FAIR || gScenario.header.latitude == 0;
        if (bad) {
            RollWeatherDuration(e->fairTurns);
            gWeather = WEATHER_FAIR;
            gPrecipitation = WEATHER_FAIR;
        } else {
            // The kind is rolled before the length because RollWeatherDuration restarts the
            // sequence; swapping the two would change the results.
            gWeather = WEATHER_OVERCAST;
            gPrecipitation = PercentRoll(e->snowPercent) ? WEATHER_SNOW : WEATHER_RAIN;
            RollWeatherDuration(e->badTurns);
        }
    }
    // Also runs on the turn a bad spell begins. A dry turn shows overcast but leaves
    // gPrecipitation alone, so the same kind can return next turn.
    if (gWeather != WEATHER_FAIR)
        gWeather = PercentRoll(e->precipitationPercent) ? gPrecipitation : WEATHER_OVERCAST;
}

void AdvanceDate() {
    gTurn = static_cast<i16>(gTurn + 1);
    ScenarioHeader& h = gScenario.header;
    const i32 perDay = h.turnsPerDay;
    // With 4 turns a day the date moves on reaching turns 5, 9, 13. Testing perDay > 1 first also
    // keeps a zero out of the remainder.
    if (perDay > 1 && (gTurn - 1) % perDay != 0) return;
    if (h.month < 1 || h.month > kMonths) {
        DebugLog("calendar: month %d outside the year, date kept \n", h.month);
        return;
    }
    h.day = static_cast<i16>(h.day + 1);
    if (h.day <= DaysInMonth(static_cast<u8>(h.month), h.year)) return;
    h.day = 1;
    h.month = static_cast<i16>(h.month + 1);
    if (h.month > kMonths) {
        h.month = 1;
        h.year = static_cast<i16>(h.year + 1);
    }
}
