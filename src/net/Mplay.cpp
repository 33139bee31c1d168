#include "net/Mplay.h"

#include <algorithm>
#include <cstdio>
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
    // STANDIN(multiplayer set-up): the log as both screens show it, without the staging
    // room's scroll thumb.
    static const u8 kChatColours[4] = {109, 192, 122, 232};
    if (!IsTextSlotUsable(slot)) return;
    ClearTextSlot(slot);
    const TextSlot& s = gTextSlots[slot];
    i32 y = s.y1;
    for (i32 i = std::max<i32>(gChatOffset, 0);
         i < gChatIx && i < kChatLines && i < gChatOffset + 13 && y <= s.y2; ++i) {
        const ChatLine& line = gChatLog[i];
        char text[kChatTextSize + 1] = {};
        std::memcpy(text, line.text, kChatTextSize);
        // A hot-seat game's own lines carry no player (255): they take the plain text colour.
        SetTextColor(line.sender < 4 ? kChatColours[line.sender] : kDefaultTextColor);
        DrawBuffer box = {&gMainBitmap, s.x1, y, s.x2, s.y2};
        y += 10 * (DrawWrappedText(0, gGlyphColors, text, &box, false) + 1);
    }
    SetTextColor(kDefaultTextColor);
    AddDirtyRect(s.x1, s.y1, s.x2, s.y2);
}

// Least draw functions: the screens draw themselves once they are built.
bool DrawMPlayScreen() { return true; }

// STANDIN(multiplayer set-up): the enter function and the start do nothing until the screen is built.
void EnterMPlayScreen() {}
void MPlayStartGameClick() {}

void MPlayPollSessions() {
    // STANDIN(session list): nothing to refresh.
}

i8 MPlayFirstFreeSlot() {
    for (i8 i = 0; i < 4 && i < gNumPlayers; ++i)
        if (!gMPlaySlots[i].used) return i;
    return -1;
}

bool MPlayAllSlotsFilled() { return MPlayFirstFreeSlot() < 0; }

void MPlayUniqueName(char out[kMPlayNameSize], const char* name) {
    // Room for " 9" after the name.
    char base[kMPlayNameSize - 3] = {};
    if (name) std::strncpy(base, name, sizeof base - 1);
    std::memset(out, 0, kMPlayNameSize);
    std::memcpy(out, base, sizeof base);
    for (char n = '2'; n <= '9'; ++n) {
        bool taken = false;
        for (const MPlayPlayerSlot& s : gMPlaySlots)
            if (s.used && std::strncmp(s.name, out, kMPlayNameSize) == 0) taken = true;
        if (!taken) return;
        const size_t len = std::strlen(base);
        std::memcpy(out, base, len);
        out[len] = ' ';
        out[len + 1] = n;
        out[len + 2] = 0;
    }
}

void MPlayUpdateStartButton() {
    // STANDIN(multiplayer set-up): the staging room's Start button comes with the screen.
}
