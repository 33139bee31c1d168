#include "net/Replay.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "net/Message.h"
#include "platform/Files.h"
#include "base/Debug.h"
#include "ui/Display.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "world/DataFiles.h"
#include "world/Gamefile.h"
#include "world/Random.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

u8 gReplayRecording = 0;
u8 gInReplay = 0;

// ---------------------------------------------------------------------------------------
// Replay files: recording, the replay tail of saved games, playback and seeking.

char gReplayFileName[kReplayFileNameSize];
u8 gReplayBuffer[kReplayBufferSize];
i16 gReplayBufferIx = 0;
platform::File* gReplayHFile = nullptr;
u8 gReplayMessageBody[kReplayBufferSize];
u8 gReplayStop = 0;
i16 gReplayRecordCount = 0;
i16 gReplayTurn = 0;

namespace {

constexpr const char* kReplayName = "tolvar2.rpy";
constexpr const char* kLastReplayName = "w5last.rpy";
constexpr const char* kRunningGameName = "kq2.tmp";
constexpr i32 kMaxReplayBody = kReplayBufferSize - kReplayHeaderSize;  // 987

// File offset of gReplayBuffer[0] while a replay is read: the read position is this plus
// gReplayBufferIx, whether or not the last fill reached the end of the file.
int64_t gReplayBufferStart = 0;
// Size of the replay being read: no record may run past it.
int64_t gReplayFileSize = 0;

// While a replay plays, nothing is recorded: the buffer holds what is being read.
bool PlaybackRunning() { return gInReplay || gReplayHFile != nullptr; }

// Whether the playback saved a running game to restore after it: without a player in the
// game (a replay watched before any game) there is none, and nothing is restored.
bool gRestoreRunningGame = false;
bool GameRunning() {
    for (const PlayerSlot& p : gPlayers)
        if (p.present) return true;
    return false;
}

void PutReplayHeader(u8* at, i16 id, i16 length) {
    MessageHeader h{};
    h.id = id;
    h.length = length;
    std::memcpy(at, &h, kReplayHeaderSize);
}

// Writes an id-0 or id-2 header and a snapshot of the running game at the file's end.
bool WriteSnapshotRecord(platform::File* f, i16 id) {
    u8 header[kReplayHeaderSize];
    PutReplayHeader(header, id, 0);
    return platform::WriteFile(f, header, sizeof header) &&
           SaveGame(f, static_cast<i8>(gCampaignGame), static_cast<i8>(gEmailGame), WITHOUT_TAIL);
}

// Refills the read buffer from the file at offset; what lies beyond the end reads as 0xFF,
// so that the next header has the bad id -1. False when the file cannot be read.
bool FillReplayBuffer(int64_t offset) {
    std::memset(gReplayBuffer, 0xFF, sizeof gReplayBuffer);
    gReplayBufferIx = 0;
    gReplayBufferStart = offset;
    u32 got = 0;
    if (!gReplayHFile || !platform::SeekFile(gReplayHFile, offset) ||
        !platform::ReadFile(gReplayHFile, gReplayBuffer, sizeof gReplayBuffer, &got))
        return false;
    if (got < sizeof gReplayBuffer)
        DebugLog("actualRead = %u, tryToRead = %d \n", got, kReplayBufferSize);
    return true;
}

int64_t ReplayReadPosition() { return gReplayBufferStart + gReplayBufferIx; }

// Loads the snapshot at the read position and goes on reading behind it.
bool LoadSnapshotAt(int64_t offset) {
    if (!gReplayHFile || !platform::SeekFile(gReplayHFile, offset)) return false;
    if (!LoadGame(gReplayHFile, static_cast<i8>(gEmailGame), WITHOUT_TAIL)) return false;
    if (!FillReplayBuffer(platform::TellFile(gReplayHFile))) return false;
    for (i16 p = 0; p < kMaxPlayers; ++p) UpdateSpotting(p);
    return true;
}

// The length a record of this id must have in a replay, or -1 when a replay never holds it.
i32 ReplayRecordLength(i16 id) {
    if (id == MSG_START || id == MSG_END_OF_TURN) return 0;
    if (id < 0 || id >= kNumMessageIds || !IsRecordedMessage(id)) return -1;
    return gMessageLength[id];
}

// Reads the next header and its body; false at the end of the replay or at a record that
// does not fit its id or runs past the end of the file.
bool ReadReplayRecord(i16* id, i16* length) {
    u8 raw[kReplayHeaderSize];
    if (ReplayReadPosition() + kReplayHeaderSize > gReplayFileSize) {
        DebugLog("end of the replay after %d records \n", gReplayRecordCount);
        return false;
    }
    if (!ReadReplayBytes(kReplayHeaderSize, raw)) return false;
    MessageHeader h;
    std::memcpy(&h, raw, sizeof h);
    if (h.id < 0 || h.id >= kNumMessageIds) {
        DebugLog("bad message %d \n", h.id);
        return false;
    }
    const i32 expected = ReplayRecordLength(h.id);
    if (expected < 0 || h.length < 0 || h.length > kMaxReplayBody ||
        (expected != h.length && !(h.id == MSG_START && h.length == 0))) {
        DebugLog("bad record %s size = %d \n", GetMessageName(h.id), h.length);
        return false;
    }
    if (ReplayReadPosition() + h.length > gReplayFileSize) {
        DebugLog("%s runs past the end of the replay \n", GetMessageName(h.id));
        return false;
    }
    if (h.length > 0 && !ReadReplayBytes(h.length, gReplayMessageBody)) return false;
    *id = h.id;
    *length = h.length;
    return true;
}

void MakeReplayPath(const char* name, char* out) {
    char path[kPathSize];
    MakeGamePath(name, path);
    const size_t n = strnlen(path, kReplayFileNameSize - 1);
    if (path[n] != '\0') DebugLog("replay path too long: %s \n", path);
    std::memcpy(out, path, n);
    out[n] = '\0';
}

}  // namespace

bool FlushReplayBuffer() {
    if (!gReplayRecording || PlaybackRunning()) return false;
    if (gReplayBufferIx == 0) return true;
    platform::File* f = OpenFileForAppend(gReplayFileName);
    if (!f) return false;
    const bool ok = platform::WriteFile(f, gReplayBuffer, static_cast<u32>(gReplayBufferIx));
    platform::CloseFile(f);
    if (!ok) return false;
    gReplayBufferIx = 0;
    return true;
}

void NewReplay() {
    DebugLog("NEW REPLAY %d \n", gActivePlayer);
    // A game change inside a playback belongs to the replay, not to a new one.
    if (PlaybackRunning()) return;
    FlushReplayBuffer();
    MakeReplayPath(kReplayName, gReplayFileName);
    platform::File* f = CreateFileOrComplain(gReplayFileName);
    if (!f) {
        DebugLog("NEW REPLAY FAILED \n");
        return;
    }
    if (!WriteSnapshotRecord(f, MSG_START)) {
        platform::AbandonFile(f);
        DebugLog("NEW REPLAY FAILED \n");
        return;
    }
    if (!platform::CloseFile(f)) {
        DebugLog("NEW REPLAY FAILED \n");
        return;
    }
    gReplayBufferIx = 0;
    gReplayRecording = 1;
}

void RecordReplayMessage(u8 id, i32 length, const u8* body) {
    // Ends of turn and the set-up messages are not records of their own.
    if (!gReplayRecording || PlaybackRunning() || !IsRecordedMessage(id)) return;
    if (length < 0 || length > kMaxReplayBody) {
        DebugLog("%s of %d bytes is not recorded \n", GetMessageName(id), length);
        return;
    }
    if (gReplayBufferIx + length + kReplayHeaderSize >= kReplayBufferSize &&
        !FlushReplayBuffer())
        return;
    PutReplayHeader(gReplayBuffer + gReplayBufferIx, id, static_cast<i16>(length));
    if (body && length > 0)
        std::memcpy(gReplayBuffer + gReplayBufferIx + kReplayHeaderSize, body,
                    static_cast<size_t>(length));
    gReplayBufferIx = static_cast<i16>(gReplayBufferIx + kReplayHeaderSize + length);
}

bool RecordReplayEndOfTurn() {
    if (!gReplayRecording || PlaybackRunning() || gEmailGame) return false;
    FlushReplayBuffer();
    platform::File* f = OpenFileForAppend(gReplayFileName);
    if (!f) return false;
    const bool ok = WriteSnapshotRecord(f, MSG_END_OF_TURN);
    platform::CloseFile(f);
    return ok;
}

bool SaveReplayIntoSave(platform::File* save) {
    if (!save) return false;
    FlushReplayBuffer();
    DebugLog("SAVE THIS STUFF = %s \n", gReplayFileName);
    std::vector<u8> bytes;
    if (gReplayFileName[0] && platform::IsDirectory(gReplayFileName)) {
        DebugLog("could not read the replay %s \n", gReplayFileName);
        return false;
    }
    platform::File* f =
        gReplayFileName[0] ? platform::OpenFile(gReplayFileName, platform::OpenMode::Read) : nullptr;
    if (f) {
        const int64_t size = platform::FileSize(f);
        u32 got = 0;
        bool ok = size >= 0 && size <= INT32_MAX;
        if (ok) bytes.resize(static_cast<size_t>(size));
        ok = ok && (size == 0 || (platform::ReadFile(f, bytes.data(), static_cast<u32>(size), &got) &&
                                  got == static_cast<u32>(size)));
        platform::CloseFile(f);
        if (!ok) {
            DebugLog("could not read the replay %s \n", gReplayFileName);
            return false;
        }
    }
    // Without a replay file the game is saved with an empty replay.
    const u32 size = static_cast<u32>(bytes.size());
    return platform::WriteFile(save, &size, sizeof size) &&
           (size == 0 || platform::WriteFile(save, bytes.data(), size));
}

bool LoadLastReplayFromSave(platform::File* save) {
    CloseReplayFile();
    if (!save) return false;
    u32 size = 0, got = 0;
    const int64_t left = platform::FileSize(save) - platform::TellFile(save);
    if (!platform::ReadFile(save, &size, sizeof size, &got) || got != sizeof size ||
        static_cast<int64_t>(size) > left - 4) {
        DebugLog("the saved game's replay is cut short \n");
        return false;
    }
    std::vector<u8> bytes(size);
    if (size > 0 && (!platform::ReadFile(save, bytes.data(), size, &got) || got != size))
        return false;
    // The records still buffered belong to the replay being left.
    FlushReplayBuffer();
    char path[kReplayFileNameSize];
    MakeReplayPath(kLastReplayName, path);
    platform::File* out = CreateFileOrComplain(path);
    if (!out) return false;
    if ((size > 0 && !platform::WriteFile(out, bytes.data(), size))) {
        platform::AbandonFile(out);
        return false;
    }
    if (!platform::CloseFile(out)) return false;
    std::snprintf(gReplayFileName, sizeof gReplayFileName, "%s", path);
    gReplayBufferIx = 0;
    char old[kReplayFileNameSize];
    MakeReplayPath(kReplayName, old);
    DebugLog("delete %s \n", old);
    platform::RemoveFile(old);
    return true;
}

bool OpenReplayRead(const char* path) {
    CloseReplayFile();
    gReplayHFile = path ? platform::OpenFile(path, platform::OpenMode::Read) : nullptr;
    gReplayFileSize = gReplayHFile ? platform::FileSize(gReplayHFile) : 0;
    return gReplayHFile != nullptr;
}

void CloseReplayFile() {
    if (!gReplayHFile) return;
    platform::CloseFile(gReplayHFile);
    gReplayHFile = nullptr;
    // The buffer held what was read: none of it may go out as records.
    gReplayBufferIx = 0;
}

bool ReadReplayBytes(i16 count, void* destination) {
    if (count < 0 || count > kReplayBufferSize || !destination) return false;
    bool ok = true;
    if (gReplayBufferIx + count >= kReplayBufferSize) {
        // The unread tail moves to the front and the file fills the rest behind it.
        const i16 tail = static_cast<i16>(kReplayBufferSize - gReplayBufferIx);
        std::memmove(gReplayBuffer, gReplayBuffer + gReplayBufferIx, static_cast<size_t>(tail));
        const int64_t fileAt = gReplayBufferStart + kReplayBufferSize;
        gReplayBufferStart += gReplayBufferIx;
        gReplayBufferIx = 0;
        std::memset(gReplayBuffer + tail, 0xFF, static_cast<size_t>(kReplayBufferSize - tail));
        u32 got = 0;
        ok = gReplayHFile && platform::SeekFile(gReplayHFile, fileAt) &&
             platform::ReadFile(gReplayHFile, gReplayBuffer + tail,
                                static_cast<u32>(kReplayBufferSize - tail), &got);
        if (ok && got < static_cast<u32>(kReplayBufferSize - tail))
            DebugLog("actualRead = %u, tryToRead = %d \n", got, kReplayBufferSize - tail);
    }
    if (!ok) return false;
    std::memcpy(destination, gReplayBuffer + gReplayBufferIx, static_cast<size_t>(count));
    gReplayBufferIx = static_cast<i16>(gReplayBufferIx + count);
    return true;
}

bool PlayReplayStart() {
    // The snapshot follows the START header.
    return LoadSnapshotAt(ReplayReadPosition());
}

bool PlayReplayEndTurnSnapshot() {
    if (!gReplayHFile) return false;
    return LoadSnapshotAt(ReplayReadPosition());
}

bool ReplayOpen(const char* path) {
    CloseReplayFile();
    FlushReplayBuffer();
    char running[kReplayFileNameSize];
    MakeReplayPath(kRunningGameName, running);
    gRestoreRunningGame = GameRunning();
    if (gRestoreRunningGame &&
        !SaveGameFile(running, static_cast<i8>(gCampaignGame), static_cast<i8>(gEmailGame), WITHOUT_TAIL))
        return false;
    DebugLog("open replay file = %s \n", path ? path : "");
    if (!OpenReplayRead(path)) return false;
    gReplayRecordCount = 0;
    gReplayTurn = 0;
    return FillReplayBuffer(0);
}

void ReplayClose() {
    DebugLog("in replay close \n");
    if (!gReplayHFile) return;
    CloseReplayFile();
    // The dice rule was the replay's; the running game's snapshot brings its own back.
    gNetworkDice = 0;
    char running[kReplayFileNameSize];
    MakeReplayPath(kRunningGameName, running);
    if (gRestoreRunningGame && !LoadGameFile(running, static_cast<i8>(gEmailGame), WITHOUT_TAIL))
        DebugLog("the running game could not be restored from %s \n", running);
    gRestoreRunningGame = false;
    if (gActivePlayer >= 0) UpdateSpotting(gActivePlayer);
    RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    InvalidateScreen();
    DebugLog("Exit ReplayClose \n");
}

bool ReplaySeekTurn(i16 turn) {
    DebugLog("seek to %d \n", turn);
    if (!gReplayHFile) {
        DebugLog("gReplayHFile is null \n");
        return false;
    }
    if (!FillReplayBuffer(0)) {
        DebugLog("could not seek \n");
        return false;
    }
    gReplayRecordCount = 0;
    gReplayTurn = 0;
    while (gReplayTurn < turn) {
        i16 id = 0, length = 0;
        if (!ReadReplayRecord(&id, &length)) break;
        // A START snapshot has no length in its header: it is read to get past it.
        if (id == MSG_START && !PlayReplayStart()) break;
        if (id != MSG_END_OF_TURN) continue;
        ++gReplayTurn;
        if (!PlayReplayEndTurnSnapshot()) break;
    }
    if (gReplayTurn == turn) return true;
    // Not that far: back to the start, with nothing left to play.
    if (!platform::SeekFile(gReplayHFile, 0)) ReplayClose();
    std::memset(gReplayBuffer, 0xFF, sizeof gReplayBuffer);
    gReplayBufferIx = 0;
    gReplayBufferStart = gReplayFileSize;
    gReplayTurn = 0;
    return false;
}

void ReplayNextTurn() { ReplaySeekTurn(static_cast<i16>(gReplayTurn + 1)); }

void ReplayPrevTurn() {
    if (gReplayTurn >= 1) ReplaySeekTurn(static_cast<i16>(gReplayTurn - 1));
}

bool PlayReplayRecord(i8 stopAtEndOfTurn, i8 show) {
    if (!gReplayHFile) return false;
    const bool atStart = ReplayReadPosition() == 0;
    i16 id = 0, length = 0;
    if (!ReadReplayRecord(&id, &length)) return false;
    DebugLog("%s size = %d \n", GetMessageName(id), length);
    // A replay begins with the game it starts from.
    if (atStart && id != MSG_START) {
        DebugLog("bad message %d \n", id);
        return false;
    }
    bool result = false;
    bool endAfter = false;
    if (id == MSG_START) {
        result = PlayReplayStart();
    } else if (id == MSG_END_OF_TURN) {
        endAfter = stopAtEndOfTurn != 0;
        result = PlayEndTurn(0, show);
    } else if (gApplyMessage[id]) {
        // A network game's machines applied every message shown, and what is shown re-seeds
        // their dice (its sounds, SeedRandom): its replay applies them so too.
        result = gApplyMessage[id](length, gReplayMessageBody, gNetworkDice ? 1 : show);
    }
    ++gReplayRecordCount;
    return result && !endAfter;
}

void PlayReplay(const char* path, i8 stopAtEndOfTurn, i8 show) {
    const u8 viewSide = gViewSide;
    char fileName[kReplayFileNameSize];
    std::memcpy(fileName, gReplayFileName, sizeof fileName);
    if (!ReplayOpen(path)) {
        CloseReplayFile();
        return;
    }
    bool more = true;
    while (more) {
        gReplayStop = 0;
        gInReplay = 1;
        const bool atStart = ReplayReadPosition() == 0;
        more = PlayReplayRecord(stopAtEndOfTurn, show);
        // The replay is watched from the side the player was watching.
        if (atStart) gViewSide = viewSide;
        // Stop, next and previous turn arrive here, between two records.
        PumpMessages();
        more = more && !gReplayStop && gReplayHFile;
    }
    ReplayClose();
    gInReplay = 0;
    std::memcpy(gReplayFileName, fileName, sizeof gReplayFileName);
    gReplayBufferIx = 0;
    gReplayRecordCount = 0;
    gReplayTurn = 0;
}
