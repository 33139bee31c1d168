// The network set-up screen (mode 18): one hotspot table whose records are shown and hidden
// by sub-screen. Panels cascade for the connection type, the prompts (session name, player
// name, host address), the host's settings, host or join and the session list; the staging
// room fills the screen: the host picks the scenario, seats, handicaps and the time per
// turn, everybody chats, and the host starts. Also the player slots of the session, the
// settings the game reads, the scenario choice and the chat log.
#pragma once
#include "base/Types.h"

struct HotspotRecord;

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
// Shared with the scenario screens (defined there): the list's top row, the description's
// top line and its line count.
extern i16 gScenarioListTop;
extern i16 gDescTopLine;
extern i16 gDescLineCount;

// The sub-screens.
enum : u8 {
    kMPlayConnection = 0,
    kMPlaySessionNamePrompt = 1,
    kMPlayPlayerNamePrompt = 2,
    kMPlayAddressPrompt = 3,
    kMPlayHostSettings = 4,
    kMPlayHostOrJoin = 5,
    kMPlaySessionList = 6,
    kMPlayStaging = 7,
    kMPlaySubScreenCount = 11,
};
extern HotspotRecord MPlayHotspots[];
// The stack of shown sub-screens, bottom first; depth -1 when empty.
extern i16 gMPlaySubScreens[kMPlaySubScreenCount];
extern i16 gMPlayDepth;
// The prompt shown: 0 session name, 1 player name, 2 host address.
extern u8 gMPlayPrompt;
// TCP/IP 1, IPX 0.
extern u8 gMPlayConnection;
// Joining (1) or hosting (0).
extern u8 gMPlayJoining;
// The session list's first shown row and the chosen session (index and name).
extern i16 gSessionListTop;
extern i16 gChosenSession;
extern char gChosenSessionName[200];
// The staging room shows the turn-time panel instead of the seats.
extern u8 gMPlayTurnPanel;
// The staging room builds its scenario list when it is next shown.
extern u8 gMPlayInitStaging;

// Mode 18.
void EnterMPlayScreen();
bool DrawMPlayScreen();
void MPlayShowSubScreen(u8 n, bool push);
void MPlayHideSubScreen(u8 n);
// Cancel of a panel: back to the one below.
void MPlayBack();
// Places and draws every stacked sub-screen's records, bottom first.
void MPlayLayoutSubScreens();
void MPlayShowConnectionType();
void MPlayShowSessionNamePrompt();
void MPlayShowPlayerNamePrompt();
void MPlayShowAddressPrompt();
void MPlayShowHostSettings();
void MPlayShowHostOrJoin();
void MPlayShowSessionList();
void MPlayShowStaging();
// The callbacks of every record.
void MPlayClick();
void MPlayHighlightButton(i16 record);
void MPlayDrawHotspot(i16 record);
void MPlayHoverHotspot();

// The staging room's scenario: the list for the session's player count, the selection, the
// seats the selected scenario has.
void InitMPlayScenario();
void MPlaySelectScenario();
void MPlayRefreshSlots();
void MPlaySetSlotEnabled(i16 slot, bool on);
// Repeated chat lines typed into the staging room's chat line until one is cancelled.
void MPlayGetChat();
// The host's start (Start and Escape): nothing on a joiner, outside the staging room or
// while a seat is free.
void MPlayStartGameClick();
// Loads the selected scenario, sets the players, sends the seed and the start, and starts
// the game, recording its replay; false (the staging room stays) when it cannot be loaded.
bool MPlayStartGame();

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
// On the host: every one of the session's gNumPlayers slots is taken; false elsewhere.
bool MPlayAllSlotsFilled();
// The name as typed, or with " 2", " 3"... when a seated player has it already.
void MPlayUniqueName(char out[kMPlayNameSize], const char* name);
// Enables the staging room's Start button exactly when every slot is taken.
void MPlayUpdateStartButton();
