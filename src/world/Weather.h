// Weather and calendar: spells of fair and bad weather whose lengths and chances depend on
// the scenario's latitude band and month, and the date that advances with the turns.
#pragma once
#include "base/Types.h"

constexpr int kWeatherLatitudes = 4;
constexpr int kMonths = 12;

enum : i32 { WEATHER_FAIR = 0, WEATHER_OVERCAST = 1, WEATHER_RAIN = 2, WEATHER_SNOW = 3 };

#pragma pack(push, 1)
struct WeatherEntry {
    u8 fairTurns;             // typical length of a fair spell
    u8 badTurns;              // typical length of a bad spell
    u8 snowPercent;           // chance that a bad spell brings snow rather than rain
    u8 precipitationPercent;  // chance of precipitation on each turn of a bad spell
};
#pragma pack(pop)
static_assert(sizeof(WeatherEntry) == 4);

extern const WeatherEntry gWeatherTable[kWeatherLatitudes][kMonths];

// The weather at the start of the scenario.
void InitWeather();
// One turn of weather.
void UpdateWeather();
// Sets gWeatherTurnsLeft from a typical spell length n.
void RollWeatherDuration(i32 n);
// Turn + 1 and, when the turn begins a new day, the date.
void AdvanceDate();
// Days of month 1..12 of the two-digit year; 0 for a month outside 1..12.
i16 DaysInMonth(u8 month, i16 year);
// The table entry of the scenario's latitude and month; null (with a diagnostic) when
// either lies outside the table.
const WeatherEntry* CurrentWeatherEntry();
