// Multiplayer set-up: the player slots of the session, the staging room's settings that the
// game reads, its scenario choice and its chat log.
#pragma once
#include "base/Types.h"

constexpr int kChatLines = 25;
constexpr int kChatTextSize = 100;
constexpr int kMPlayNameSize = 30;

#pragma pack(push, 1)
// One player slot of the session (slot = player index of the game).
struct MPlayPlayerSlot {
    u8 used;
    u32 id;  // the player's id in the session
    char name[kMPlayNameSize];
};

struct ChatLine {
    char text[kChatTextSize];
    u8 sender;
};
#pragma pack(pop)
static_assert(sizeof(MPlayPlayerSlot) == 35);
static_assert(sizeof(ChatLine) == 101);

extern MPlayPlayerSlot gMPlaySlots[4];
// Minutes per player turn in network games; 0 none.
extern u16 gTurnTimeLimit;
// The chosen scenario's entry in the scenario list, -1 none.
extern i16 gSelectedScenario;
// The chat log shared by the staging room and the map screen.
extern ChatLine gChatLog[kChatLines];
extern i16 gChatIx;
extern i16 gChatOffset;

// Seats a player in a slot (0..3); unless the change came from the network it is sent.
void MPlaySetPlayer(u8 slot, u32 id, const char* name, bool fromNetwork);
// Exchanges two used slots (0..3); unless the change came from the network it is sent.
void MPlaySwapPlayers(u8 a, u8 b, bool fromNetwork);
// Selects the scenario list entry with exactly this file name; false when there is none.
bool MPlaySelectScenarioByName(const char* name);
// Appends a line to the chat log, dropping the oldest of a full log.
void AddChatLine(const char* text, u8 sender);
// Shows the chat log from its first shown line in a text slot, each line in its sender's
// colour.
void DrawChatLog(i16 slot);

// Refreshes the network set-up screen's session list every 10 seconds.
void MPlayPollSessions();

// The first slot without a player among the session's gNumPlayers, -1 when all are taken.
i8 MPlayFirstFreeSlot();
// Every one of the session's gNumPlayers slots is taken.
bool MPlayAllSlotsFilled();
// The name as typed, or with " 2", " 3"... when a seated player has it already.
void MPlayUniqueName(char out[kMPlayNameSize], const char* name);
// Enables the staging room's Start button exactly when every slot is taken.
void MPlayUpdateStartButton();
