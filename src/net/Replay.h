// Replay files: the recording that the game messages append to, the replay tail of saved
// games, playback through the messages' apply functions, and seeking by end of turn.
#pragma once
#include "net/Message.h"  // the message ids and send functions
#include "base/Types.h"


namespace platform {
struct File;
}

constexpr int kReplayBufferSize = 1000;
constexpr int kReplayHeaderSize = 13;  // a message header: only its id and length are used
constexpr int kReplayFileNameSize = 200;

// The replay file being written ("tolvar2.rpy", or "w5last.rpy" after a saved game was
// loaded), and the one a save embeds.
extern char gReplayFileName[kReplayFileNameSize];
// Set by NewReplay: while set, the send functions record their messages.
extern u8 gReplayRecording;
// Write buffer while recording, read buffer while playing.
extern u8 gReplayBuffer[kReplayBufferSize];
// Fill index of the write buffer, or read index of the read buffer.
extern i16 gReplayBufferIx;
// The replay being played, null when none.
extern platform::File* gReplayHFile;
// Body of the record being played.
extern u8 gReplayMessageBody[kReplayBufferSize];
// Asks the running playback to stop after its current record.
extern u8 gReplayStop;
// Records played so far.
extern i16 gReplayRecordCount;
// Ends of turn passed by the last seek.
extern i16 gReplayTurn;
// Set while a replay is played back.
extern u8 gInReplay;

// ---- Recording ----
// Starts "tolvar2.rpy" in the program folder with a START record and a snapshot of the game.
void NewReplay();
// Appends one record of a recorded id to the buffer (flushed first when it would fill).
// Nothing is recorded while a replay plays.
void RecordReplayMessage(u8 id, i32 length, const u8* body);
// Appends the buffered records to the replay file; false when not recording or it fails.
bool FlushReplayBuffer();
// The END_OF_TURN record and its snapshot, at the end of a player's turn (not in e-mail
// games, which start a new replay at each change of player); false when nothing was written.
bool RecordReplayEndOfTurn();

// ---- Saved games ----
// Appends the current replay (u32 length and its bytes) to a saved game; a game without a
// replay file gets an empty one. False when the replay cannot be read or written.
bool SaveReplayIntoSave(platform::File* save);
// Writes the replay tail of a saved game to "w5last.rpy", which becomes the replay that
// recording goes on with, and deletes "tolvar2.rpy". On failure both stay as they were.
bool LoadLastReplayFromSave(platform::File* save);

// ---- Playback ----
// Plays a replay from its start (stopping after its first end of turn when asked), then
// restores the running game as it was.
void PlayReplay(const char* path, i8 stopAtEndOfTurn, i8 show);
// Saves the running game to "kq2.tmp" and opens the replay; false when either fails.
bool ReplayOpen(const char* path);
// Closes the replay and restores the running game; nothing when no replay is open.
void ReplayClose();
// Reads and plays the next record; false when the playback ends there: the end of the data,
// a record that does not fit its id or runs past the end of the file, a refused record, or
// the end of turn it was asked to stop after.
bool PlayReplayRecord(i8 stopAtEndOfTurn, i8 show);
// Jumps to the state after the given end of turn (0: the start); false when the replay has
// fewer, and the playback then ends at its next record.
bool ReplaySeekTurn(i16 turn);
void ReplayNextTurn();
void ReplayPrevTurn();
// Buffered read of the replay being played; false when the file cannot be read.
bool ReadReplayBytes(i16 count, void* destination);
bool OpenReplayRead(const char* path);
void CloseReplayFile();
// Load the snapshot behind a START or END_OF_TURN header at the read position.
bool PlayReplayStart();

// Loads the game snapshot that follows an END_OF_TURN record of the replay being played.
bool PlayReplayEndTurnSnapshot();
