// The turn-start panel (mode 13) and the result panel (mode 14) that slide up over the map,
// and the long date they show.
#pragma once
#include <cstddef>

#include "base/Types.h"
#include "ui/ScreenActions.h"  // the panels' actions the rules start

// The turn/result panel is slid in.
extern u8 gInfoPanelShown;
// After the turn-start panel, go on to the deployment panel when units wait.
extern u8 gDeployAfterPanel;
// The flag the last panel was shown with (stored, not used).
extern u8 gInfoPanelFlag;

// The main screen's turn-panel button: the panel without the deployment after it.
void ShowTurnPanel();
// Waits a second, then goes on as a click on the panel would (replay playback).
void WaitThenAfterInfoPanel();
// The result panel's close button: the panel goes and the decided map stays (mode 15).
void CloseInfoPanel();

// The panel's texts drawn with their slots moved down by dy (0 at rest): the turn panel's
// title, nation and turn, date, weather and turns left, or the result panel's outcome.
void DrawInfoPanelTexts(i16 dy);
// The text of victory level 0..2's turns-left line on the turn panel at the current turn.
void FormatTurnsLeft(char* out, size_t size, i16 level);
// The result panel's text from gVictorySide and gVictoryLevel.
void FormatResultText(char* out, size_t size);
// A date in the long English form, "Wednesday, June 14, 1944" (a four-digit year). A day
// or month outside the calendar gives "month/day/year" and false.
bool FormatLongDate(char* out, size_t size, i32 year, i32 month, i32 day);
