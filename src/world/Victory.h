// Victory: the victory hex lists, the airfield list, port supply, the victory check with
// its result levels, the turn-limit check and the end of the game.
#pragma once
#include "base/Types.h"

constexpr int kMaxVictoryHexes = 50;  // a side
constexpr int kMaxAirfields = 100;

// Result levels (gVictoryLevel): the side in gVictorySide won at level 0..2, or lost (3).
enum : u8 {
    VICTORY_BRILLIANT = 0,
    VICTORY_NORMAL = 1,
    VICTORY_MINOR = 2,
    VICTORY_DEFEAT = 3,
    VICTORY_UNDECIDED = 255,
};
constexpr u8 kNoForcedVictory = 255;

#pragma pack(push, 1)
struct VictoryHex {
    u16 x;
    u16 y;
    u8 levels;  // the hex's victory bits 17..22 shifted right by 3 x side
};

struct Airfield {
    u16 x;
    u16 y;
    u16 controlX;  // the hex whose owner controls the airfield
    u16 controlY;
};
#pragma pack(pop)
static_assert(sizeof(VictoryHex) == 5);
static_assert(sizeof(Airfield) == 8);

extern VictoryHex gVictoryHexes[2][kMaxVictoryHexes];
extern u16 gVictoryHexCount[2];
extern Airfield gAirfields[kMaxAirfields];
extern i16 gAirfieldCount;
// A result imposed when a network player quits; side 255 none.
extern u8 gForcedVictorySide;
extern u8 gForcedVictoryLevel;

// Lists every hex carrying a victory bit of each side (the first 50 in row order); the
// result becomes undecided.
void BuildVictoryHexList();
// Lists every airfield hex (the first 100 in row order) with the hex that decides who
// controls it.
void BuildAirfieldList();
// Makes every owned port a supply source of its owner.
void SetPortSupply();

// The result for the side (0 or 1) by the turn and its victory hexes, as seen by the human
// players; sets gVictoryLevel and, when decided, gVictorySide.
u8 CheckVictory(u8 side);
// True when the game is decided or the last turn limit has passed; past it the side
// opposite to player 0's has won.
bool CheckTurnLimit();
// The scenario's last turn: the latest of its turn limits.
u8 LastTurnLimit();
// Shows the result.
bool GameOver();
