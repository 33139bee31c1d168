// The main map screen: its command bar and map clicks.
#pragma once
#include "world/Types.h"

// Applies the command bar's enable rules and redraws its buttons.
void UpdateMainButtons();

// The hex last described by the hover information, -1 none.
extern i16 gInfoHexX;
extern i16 gInfoHexY;
// Forgets the last described hex so that the information is shown again.
void ResetHexInfo();

// A chat line arrived while the chat panel was closed.
extern u8 gGotChatMessage;
// Adds a line to the chat log shared with the network set-up screen.
void AddGameChatLine(const char* text, u8 senderSlot, bool redraw);
