// Snq, the game's sound library: sound banks of samples that live in the library's heap
// and play on a few voices, and one stream played from a raw PCM file through two buffers
// (music and voices). Every call returns a u32; a failed call returns 0 and leaves its
// error in the last-error record. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

// Format flags of the stream, the samples and the device.
constexpr uint32_t SNQ_8BIT = 1;
constexpr uint32_t SNQ_16BIT = 2;
constexpr uint32_t SNQ_MONO = 4;
constexpr uint32_t SNQ_STEREO = 8;
// The enabled-systems bit of the digital sound (samples and stream).
constexpr uint32_t SNQ_DIGITAL = 4;
// Instance ids with fixed meanings: every voice (stop) and voice 0 (status).
constexpr uint32_t SNQ_ALL_VOICES = 2;
constexpr uint32_t SNQ_VOICE_0 = 3;

#pragma pack(push, 1)
// One entry of the sample table and one record of a bank file (only the id is read from
// the file). The address is the offset of the sample's block in the library heap.
struct SnqBankEntry {
    uint32_t id;       // 0xFFFFFFFF: a free entry
    uint32_t size;     // of the whole sample file
    uint32_t address;  // heap offset of the block holding the whole file
    uint8_t header[24];
};
// The 24-byte header of a sample file (".snq"), followed by its PCM.
struct SnqSampleHeader {
    uint32_t unused;
    int32_t rate;        // Hz; -1 a random rate between the limits at every play
    uint32_t upperRate;  // random rate limits
    uint32_t lowerRate;
    uint32_t loopCount;  // 1 once, 0 endless
    int32_t volumeOffset;
};
// One record of the heap's block table.
struct SnqHeapBlock {
    uint32_t address;  // offset from the heap's start
    uint32_t size;
    uint32_t kind;  // SNQ_BLOCK_*
};
#pragma pack(pop)
static_assert(sizeof(SnqBankEntry) == 36);
static_assert(offsetof(SnqBankEntry, header) == 12);
static_assert(sizeof(SnqSampleHeader) == 24);
static_assert(sizeof(SnqHeapBlock) == 12);

constexpr uint32_t SNQ_FREE_ENTRY = 0xFFFFFFFFu;
constexpr uint32_t SNQ_BLOCK_FREE = 0;
constexpr uint32_t SNQ_BLOCK_RESIDENT = 1;
constexpr uint32_t SNQ_BLOCK_TRANSIENT = 2;

// The last-error record. text says what failed in words, for the game's diagnostics.
struct SnqError {
    const char* module;
    uint32_t line;
    uint32_t number;    // SNQ_ERR_*
    uint32_t severity;  // 1 a failed operation, 2 a missing or failed callback or setting
    char text[160];
};
enum : uint32_t {
    SNQ_ERR_NONE = 0,
    SNQ_ERR_FILE_KIND = 5,
    SNQ_ERR_OPEN = 6,
    SNQ_ERR_SHORT_READ = 7,
    SNQ_ERR_SEEK = 8,
    SNQ_ERR_NO_FILE_CALLBACK = 9,
    SNQ_ERR_FILE_SIZE = 10,
    SNQ_ERR_FILE_READ = 11,
    SNQ_ERR_ALLOC = 17,
    SNQ_ERR_HEAP_ALLOC = 18,
    SNQ_ERR_TABLE_ALLOC = 19,
    SNQ_ERR_HEAP_FULL = 20,
    SNQ_ERR_NO_HEAP = 21,
    SNQ_ERR_TABLE_FULL = 22,
    SNQ_ERR_NO_ROOM = 23,
    SNQ_ERR_HEAP_ORDER = 24,
    SNQ_ERR_SAMPLE_MISSING = 28,
    SNQ_ERR_NO_OWNER = 29,
    SNQ_ERR_NO_FREE_ENTRY = 33,
    SNQ_ERR_STARTED = 34,
    SNQ_ERR_NOT_STARTED = 35,
    SNQ_ERR_TOO_LATE = 36,
    SNQ_ERR_NULL_MEMORY_CALLBACK = 37,
    SNQ_ERR_PURGE_MODE = 38,
    SNQ_ERR_FILE_CALLBACKS = 39,
    SNQ_ERR_MEMORY_CALLBACKS = 40,
    SNQ_ERR_NO_MEMORY_CALLBACK = 41,
    // A sample or stream the driver cannot play: a header that does not fit, a file too
    // short for its header, a format the driver does not take, a name outside its folder.
    SNQ_ERR_UNPLAYABLE = 42,
};

// File callbacks: read the whole file (1 ok) and its size in bytes (0 failure).
using SnqReadFile = uint32_t (*)(const char* path, void* buffer, uint32_t size);
using SnqFileSize = uint32_t (*)(const char* path);
// Memory callbacks: allocate (null failure) and free (returns 0).
using SnqAllocate = void* (*)(uint32_t size);
using SnqFree = uint32_t (*)(void* block);

// 1 when the library started with everything it was asked for; 0 when a system was
// switched off (the library is still started) or a callback or the heap failed.
uint32_t SnqStartup();
uint32_t SnqShutdown();
// Loads bank 1..99999999 and every sample it lists; 1 when all loaded.
uint32_t SnqLoadBank(int32_t bank);
// volume 0..100 or -1 (full), pan 0..127 or -1 (centre). The instance id, 0 on failure.
uint32_t SnqPlaySample(uint32_t id, int32_t volume, int32_t pan);
uint32_t SnqStopSample(uint32_t instance);
uint32_t SnqIsSamplePlaying(uint32_t instance);
// A raw PCM file of the stream folder; volume -1 is the master stream volume.
uint32_t SnqPlayStream(const char* name, int32_t volume, int32_t pan);
uint32_t SnqStopStream();
uint32_t SnqIsStreamPlaying();
// The master volumes, clamped to 0..100; the stream's applies at once.
uint32_t SnqSetSampleVolume(int32_t volume);
uint32_t SnqSetStreamVolume(int32_t volume);
// Only before start-up.
uint32_t SnqSetHeapSize(int32_t bytes);
uint32_t SnqSetStreamBufferSize(int32_t bytes);
uint32_t SnqSetStreamRate(uint32_t hz);
uint32_t SnqSetDeviceRate(uint32_t hz);
uint32_t SnqSetStreamFormat(uint32_t flags);
uint32_t SnqSetSampleFormat(uint32_t flags);
uint32_t SnqSetDeviceFormat(uint32_t flags);
uint32_t SnqSetEnabledSystems(uint32_t systems);
// Folders ending in '/'; 0 for one too long to hold.
uint32_t SnqSetBankPath(const char* folder);
uint32_t SnqSetStreamPath(const char* folder);
uint32_t SnqSetFileCallbacks(SnqReadFile read, SnqFileSize size);
uint32_t SnqSetMemoryCallbacks(SnqAllocate allocate, SnqFree free);
// The library's standard-file callbacks.
uint32_t SnqStandardReadFile(const char* path, void* buffer, uint32_t size);
uint32_t SnqStandardFileSize(const char* path);

const SnqError* SnqLastError();
// The enabled systems as they stand (the digital bit goes when the sound does not come up).
uint32_t SnqEnabledSystems();
