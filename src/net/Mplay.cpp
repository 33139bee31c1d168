#include "net/Mplay.h"

#include <cstring>

#include "net/Message.h"
#include "net/Remote.h"
#include "ui/Display.h"
#include "ui/ScreenActions.h"
#include "ui/Text.h"
#include "world/Scenario.h"
#include "world/Unit.h"

MPlayPlayerSlot gMPlaySlots[4];
u16 gTurnTimeLimit = 0;
i16 gSelectedScenario = -1;
ChatLine gChatLog[kChatLines];
i16 gChatIx = 0;
i16 gChatOffset = 0;

void MPlaySetPlayer(u8 slot, u32 id, const char* name, bool fromNetwork) {
    if (slot > 3 || !name) return;
    MPlayPlayerSlot& s = gMPlaySlots[slot];
    s.used = 1;
    CopyName(s.name, name);
    s.id = id;
    if (id == gPlayerID) gLocalPlayer = static_cast<i8>(slot);
    if (!fromNetwork) MessageSetPlayer(slot, id, name);
    InvalidateScreen();
}

void MPlaySwapPlayers(u8 a, u8 b, bool fromNetwork) {
    if (a > 3 || b > 3 || !gMPlaySlots[a].used || !gMPlaySlots[b].used) return;
    const MPlayPlayerSlot t = gMPlaySlots[a];
    gMPlaySlots[a] = gMPlaySlots[b];
    gMPlaySlots[b] = t;
    const i32 serial = gLastSerial[a];
    gLastSerial[a] = gLastSerial[b];
    gLastSerial[b] = serial;
    for (u8 i = 0; i < 4; ++i)
        if (gMPlaySlots[i].used && gMPlaySlots[i].id == gPlayerID) gLocalPlayer = static_cast<i8>(i);
    if (!fromNetwork) MessageSwapPlayer(a, b);
    InvalidateScreen();
}

bool MPlaySelectScenarioByName(const char* name) {
    if (!name) return false;
    for (i16 i = 0; i < gNumScenarios && i < kMaxScenarios; ++i) {
        const char* file = gScenarioList[i].fileName;
        if (file && std::strcmp(file, name) == 0) {
            gSelectedScenario = i;
            InvalidateScreen();
            return true;
        }
    }
    return false;
}

void AddChatLine(const char* text, u8 sender) {
    if (!text) return;
    if (gChatIx >= kChatLines) {
        std::memmove(&gChatLog[0], &gChatLog[1], sizeof(ChatLine) * (kChatLines - 1));
        gChatIx = kChatLines - 1;
    }
    ChatLine& line = gChatLog[gChatIx];
    std::memset(&line, 0, sizeof line);
    line.sender = sender;
    CopyName(line.text, text);
    gChatOffset = static_cast<i16>(gChatIx - 12 < 0 ? 0 : gChatIx - 12);
    ++gChatIx;
}

void DrawChatLog(i16 slot) {
    // STANDIN(multiplayer set-up): the lines' colours and word wrap come with the screen;
    // until then the last shown line alone.
    ClearTextSlot(slot);
    if (gChatIx > 0) DrawTextSlot(slot, 15, 227, "%s", gChatLog[gChatIx - 1].text);
}

// Least draw functions: the screens draw themselves once they are built.
bool DrawMPlayScreen() { return true; }

// STANDIN(multiplayer set-up): the enter function and the start do nothing until the screen is built.
void EnterMPlayScreen() {}
void MPlayStartGameClick() {}

void MPlayPollSessions() {
    // STANDIN(session list): nothing to refresh.
}
