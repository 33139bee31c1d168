// The sound library's own state and the calls its modules make of each other (Api, Bank,
// File, Memory, Heap and the back end, Ailstub). Only src/soundlib/ and its tests use it.
#pragma once
#include <cstdint>

#include "soundlib/Snq.h"

constexpr uint32_t kSnqPathSize = 260;
constexpr uint32_t kSnqFirstInstance = 4;

struct SnqSettings {
    uint32_t streamRate = 22050;
    uint32_t deviceRate = 22050;
    uint32_t streamFormat = SNQ_8BIT | SNQ_MONO;
    uint32_t sampleFormat = SNQ_8BIT | SNQ_MONO;
    uint32_t deviceFormat = SNQ_8BIT | SNQ_MONO;
    uint32_t enabledSystems = SNQ_DIGITAL;
    int32_t heapSize = 64000;
    int32_t streamBufferSize = 10000;
    uint32_t heapBlocks = 100;
    uint32_t spareEntries = 30;
    uint32_t voices = 4;
    char bankPath[kSnqPathSize] = {};
    char streamPath[kSnqPathSize] = {};
    int32_t masterSampleVolume = 100;
    int32_t masterStreamVolume = 100;
};

struct SnqHeap {
    uint8_t* base = nullptr;
    SnqHeapBlock* blocks = nullptr;
    uint32_t size = 0;
    uint32_t used = 0;
};

struct SnqState {
    bool started = false;
    bool bankLoaded = false;
    int32_t currentBank = -1;
    SnqBankEntry* table = nullptr;
    uint32_t entryCount = 0;
    uint32_t instanceCounter = kSnqFirstInstance;
    SnqReadFile readFile = nullptr;
    SnqFileSize fileSize = nullptr;
    SnqAllocate allocate = nullptr;
    SnqFree free = nullptr;
    SnqHeap heap;
    SnqError error = {};
};

extern SnqSettings gSnqSettings;
extern SnqState gSnq;

// Api: the last-error record.
void SnqClearError();
// Records an error; the text is printf-style. Returns 0 so that callers can return it.
uint32_t SnqFail(const char* module, uint32_t line, uint32_t number, uint32_t severity, const char* format,
                 ...) __attribute__((format(printf, 5, 6)));
#define SNQ_FAIL(number, severity, ...) SnqFail(SNQ_MODULE, __LINE__, (number), (severity), __VA_ARGS__)
// Puts every setting and the state back to the defaults (tests; the library must be stopped).
void SnqResetLibrary();
int32_t SnqClamp(int32_t value, int32_t low, int32_t high);

// File: names and the file callbacks by kind and number.
constexpr uint32_t SNQ_KIND_SAMPLE = 1;
constexpr uint32_t SNQ_KIND_BANK = 3;
// Folder + number + extension into out; false (error 5 or 6) for another kind or a name
// longer than the buffer.
bool SnqFileName(uint32_t kind, uint32_t number, char* out, uint32_t capacity);
// The size of the file (0 on failure, error 9 or 10) and its whole contents (error 9, 11).
uint32_t SnqFileSizeOf(uint32_t kind, uint32_t number);
bool SnqReadWholeFile(uint32_t kind, uint32_t number, void* buffer, uint32_t size);

// Memory: through the memory callbacks (error 41 without one, 17 when it fails).
void* SnqAllocateMemory(uint32_t size);
void SnqFreeMemory(void* block);

// Heap.
bool SnqHeapCreate(uint32_t size);
void SnqHeapDestroy();
bool SnqHeapReset();
// The heap offset of a new block, or -1 (error 20, 21 or 22).
int64_t SnqHeapAllocate(uint32_t size, uint32_t kind);
// Gives back the block at that offset (a failed read's block).
void SnqHeapFree(uint32_t address);
constexpr uint32_t SNQ_HEAP_PURGE = 0;
constexpr uint32_t SNQ_HEAP_ROOM = 1;
// Mode 1: free bytes plus every transient block; mode 0: evicts transient samples, newest
// first, until size bytes are free, and returns the free bytes reached. -1 on failure.
int64_t SnqHeapQuery(uint32_t mode, uint32_t size);
inline uint8_t* SnqHeapAt(uint32_t address) { return gSnq.heap.base + address; }

// Bank: the sample of that id, loaded on demand when the bank does not hold it.
SnqBankEntry* SnqFindSample(uint32_t id);

// Back end (Ailstub).
uint32_t SnqBackEndStart();
uint32_t SnqBackEndStop();
uint32_t SnqBackEndPlaySample(uint32_t id, int32_t volume, int32_t pan);
uint32_t SnqBackEndStopSample(uint32_t instance);
uint32_t SnqBackEndSamplePlaying(uint32_t instance);
uint32_t SnqBackEndOpenStream(const char* name, int32_t volume, int32_t pan);
uint32_t SnqBackEndStreamPlaying();
uint32_t SnqBackEndStopStream();
void SnqBackEndSetStreamVolume();
// The playback rate of a header: its rate, or for -1 a draw between its limits.
uint32_t SnqSampleRate(const SnqSampleHeader& header);
// The draws of random playback rates (0..32767). They come from the library's own
// generator, so that a sound heard on one machine and not on another leaves the game's
// dice alike; tests script them.
using SnqRandomSource = uint32_t (*)();
void SnqSetRandomSource(SnqRandomSource source);
// The refill timer's procedure (tests call it where the clock would).
void SnqRefillStream();
// Whether the refill timer runs.
bool SnqRefillTimerRunning();
