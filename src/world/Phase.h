// Turn flow: starting a game and its turns, ending a player's turn, the selected unit and
// the cycle through units that can still act, prestige per turn, whose view is shown and
// whose turn is played on this machine.
#pragma once
#include "base/Types.h"

// Set when a game starts: the first StartNewTurn clears it instead of advancing the date.
extern u8 gFirstTurn;

// Starts the game on the loaded scenario.
void StartGame(i8 full);
// Starts the next turn; 0 when the game ended on the turn limit, else 1. full runs the
// turn-limit check, the weather and the turn panel; quiet sends nothing (the turn change
// came from a message).
i16 StartNewTurn(i8 full, u8 quiet);
// StartNewTurn's flags, named at the call.
enum : i8 { TURN_BARE = 0, TURN_FULL = 1 };
enum : u8 { TURN_SENT = 0, TURN_QUIET = 1 };
// Ends the active player's turn and activates the next present player; -1 when every
// present player has finished the turn (the caller then starts a new turn). fromMessage:
// the end of turn came from a message and is not sent again.
i16 EndPlayerTurn(i8 fromMessage);
// Selects a unit slot (0..99) of the active player; unless quiet the selection is sent.
bool SetUnitActive(u16 player, u16 unit, i8 quiet);
// The next unit of the active player after the selected one, cyclically, that is on the
// map, may move and is not skipped; never the selected unit; -1 none.
i16 NextUnit();
// The same search downward.
i16 PrevUnit();
// The active player has a unit other than the selected one that may still move.
bool HasUnitsToMove();
// The player's prestige income of the current turn, scaled by its handicap.
void AddTurnPrestige(u8 player);
// Sets gViewSide for the player who is about to play.
void SetViewSide(i16 player);
// The active player is played on this machine.
bool IsLocalPlayersTurn();
// E-mail games: the next present player after the last one who finished, cyclically, who
// has not finished; 0 when none.
i16 NextEmailPlayer();
