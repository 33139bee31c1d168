// The library's public calls, its settings and the last-error record.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "soundlib/SnqInternal.h"

// Checks and forwards the library's public calls: play and stop calls test that the sound is up,
// bring their arguments into range and hand the work to the back end. Settings and run state sit
// in two globals that the other modules read directly. Start-up fills in default callbacks, starts
// the back end and then builds the heap. After that a stream can play at once, while samples also
// need a loaded bank.
#define SNQ_MODULE "Api"

SnqSettings gSnqSettings;
SnqState gSnq;

void SnqClearError() { gSnq.error = SnqError{}; }

// Overwrites the single last-error record, so only the newest failure is kept. The module pointer
// is stored, not copied, so it must outlive the call, as the SNQ_MODULE literals do. Text past 159
// characters is cut.
uint32_t SnqFail(const char* module, uint32_t line, uint32_t number, uint32_t severity, const char* format,
                 ...) {
    gSnq.error.module = module;
    gSnq.error.line = line;
    gSnq.error.number = number;
    gSnq.error.severity = severity;
    va_list args;
    va_start(args, format);
    std::vsnprintf(gSnq.error.text, sizeof gSnq.error.text, format, args);
    va_end(args);
    return 0;
}

// Frees nothing: the heap pointers in gSnq are simply overwritten, so a live heap must be
// destroyed first.
void SnqResetLibrary() {
    gSnqSettings = SnqSettings{};
    gSnq = SnqState{};
    SnqSetRandomSource(nullptr);
}

int32_t SnqClamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

const SnqError* SnqLastError() { return &gSnq.error; }
uint32_t SnqEnabledSystems() { return gSnqSettings.enabledSystems; }

namespace {

bool Digital() { return (gSnqSettings.enabledSystems & SNQ_DIGITAL) != 0; }
bool SamplesAvailable() { return gSnq.started && Digital() && gSnq.bankLoaded; }
bool StreamAvailable() { return gSnq.started && Digital(); }

uint32_t StandardFree(void* block) {
    if (block) ::operator delete(block);
    return 0;
}
void* StandardAllocate(uint32_t size) { return size ? ::operator new(size, std::nothrow) : nullptr; }

// A folder of up to 259 characters fits with its terminator; a longer one empties the stored path
// and returns 0. Null counts as an empty folder.
uint32_t CopyFolder(char (&to)[kSnqPathSize], const char* folder) {
    const size_t n = folder ? std::strlen(folder) : 0;
    if (n >= kSnqPathSize) {
        to[0] = '\0';
        return SNQ_FAIL(SNQ_ERR_OPEN, 2, "folder of %zu characters is too long", n);
    }
    if (n) std::memcpy(to, folder, n);
    to[n] = '\0';
    return 1;
}

}  // namespace

uint32_t SnqStartup() {
    SnqClearError();
    if (gSnq.started) {
        SNQ_FAIL(SNQ_ERR_STARTED, 1, "already started");
        return 1;
    }
    if (!gSnq.readFile || !gSnq.fileSize) {
        gSnq.readFile = SnqStandardReadFile;
        gSnq.fileSize = SnqStandardFileSize;
    }
    // Replaced as a pair: with either one missing both become the standard ones, so that blocks
    // are freed by the partner of what allocated them.
    if (!gSnq.allocate || !gSnq.free) {
        gSnq.allocate = StandardAllocate;
        gSnq.free = StandardFree;
    }
    const uint32_t result = SnqBackEndStart();
    // The digital bit is read again because it can be gone once the back end has started; then no
    // heap is built, yet the library counts as started. A negative heap size becomes 0, which
    // SnqHeapCreate refuses, instead of wrapping to a huge unsigned number.
    if (Digital() &&
        !SnqHeapCreate(gSnqSettings.heapSize > 0 ? static_cast<uint32_t>(gSnqSettings.heapSize) : 0)) {
        gSnqSettings.enabledSystems &= ~SNQ_DIGITAL;
        // Not started, so no shutdown will come: the device is let go now.
        SnqBackEndStop();
        return 0;
    }
    gSnq.started = true;
    return result;
}

uint32_t SnqShutdown() {
    SnqClearError();
    if (!gSnq.started) return SNQ_FAIL(SNQ_ERR_NOT_STARTED, 1, "not started");
    // The back end stops while the heap still exists, and the table pointer goes because it points
    // into that heap. Settings and callbacks survive for the next start-up.
    SnqBackEndStop();
    SnqHeapDestroy();
    gSnq.table = nullptr;
    gSnq.entryCount = 0;
    gSnq.bankLoaded = false;
    gSnq.currentBank = -1;
    gSnq.started = false;
    return 1;
}

uint32_t SnqPlaySample(uint32_t id, int32_t volume, int32_t pan) {
    if (!SamplesAvailable()) return 0;
    // Only exactly -1 passes through as the default; -5 becomes 0.
    if (volume != -1) volume = SnqClamp(volume, 0, 100);
    if (pan != -1) pan = SnqClamp(pan, 0, 127);
    SnqClearError();
    return SnqBackEndPlaySample(id, volume, pan);
}

uint32_t SnqStopSample(uint32_t instance) {
    if (!SamplesAvailable()) return 0;
    return SnqBackEndStopSample(instance);
}

uint32_t SnqIsSamplePlaying(uint32_t instance) {
    if (!SamplesAvailable()) return 0;
    SnqClearError();
    return SnqBackEndSamplePlaying(instance);
}

uint32_t SnqPlayStream(const char* name, int32_t volume, int32_t pan) {
    if (!StreamAvailable()) return 0;
    SnqClearError();
    // Here -1 is the lower bound itself, so -5 becomes -1, the default, where SnqPlaySample would
    // make it 0.
    volume = SnqClamp(volume, -1, 100);
    pan = SnqClamp(pan, -1, 127);
    return SnqBackEndOpenStream(name, volume, pan);
}

uint32_t SnqStopStream() {
    if (!StreamAvailable()) return 0;
    SnqClearError();
    return SnqBackEndStopStream();
}

uint32_t SnqIsStreamPlaying() {
    if (!StreamAvailable()) return 0;
    return SnqBackEndStreamPlaying();
}

// Returns the volume stored: 150 gives 100, and setting 0 returns 0 without having failed.
uint32_t SnqSetSampleVolume(int32_t volume) {
    gSnqSettings.masterSampleVolume = SnqClamp(volume, 0, 100);
    return static_cast<uint32_t>(gSnqSettings.masterSampleVolume);
}

uint32_t SnqSetStreamVolume(int32_t volume) {
    gSnqSettings.masterStreamVolume = SnqClamp(volume, 0, 100);
    if (StreamAvailable()) SnqBackEndSetStreamVolume();
    return static_cast<uint32_t>(gSnqSettings.masterStreamVolume);
}

uint32_t SnqSetHeapSize(int32_t bytes) {
    SnqClearError();
    if (gSnq.started) return SNQ_FAIL(SNQ_ERR_TOO_LATE, 1, "the heap size is set before start-up");
    gSnqSettings.heapSize = bytes;
    return 1;
}

uint32_t SnqSetStreamBufferSize(int32_t bytes) {
    SnqClearError();
    if (gSnq.started) return SNQ_FAIL(SNQ_ERR_TOO_LATE, 1, "the stream buffer size is set before start-up");
    gSnqSettings.streamBufferSize = bytes;
    return 1;
}

uint32_t SnqSetStreamRate(uint32_t hz) { return gSnqSettings.streamRate = hz, 1; }
uint32_t SnqSetDeviceRate(uint32_t hz) { return gSnqSettings.deviceRate = hz, 1; }
uint32_t SnqSetStreamFormat(uint32_t flags) { return gSnqSettings.streamFormat = flags, 1; }
uint32_t SnqSetSampleFormat(uint32_t flags) { return gSnqSettings.sampleFormat = flags, 1; }
uint32_t SnqSetDeviceFormat(uint32_t flags) { return gSnqSettings.deviceFormat = flags, 1; }
uint32_t SnqSetEnabledSystems(uint32_t systems) { return gSnqSettings.enabledSystems = systems, 1; }
uint32_t SnqSetBankPath(const char* folder) { return CopyFolder(gSnqSettings.bankPath, folder); }
uint32_t SnqSetStreamPath(const char* folder) { return CopyFolder(gSnqSettings.streamPath, folder); }

uint32_t SnqSetFileCallbacks(SnqReadFile read, SnqFileSize size) {
    SnqClearError();
    // Refused before anything is stored, so the earlier pair stays whole.
    if (!read || !size) return SNQ_FAIL(SNQ_ERR_NO_FILE_CALLBACK, 2, "a file callback is null");
    gSnq.readFile = read;
    gSnq.fileSize = size;
    return 1;
}

uint32_t SnqSetMemoryCallbacks(SnqAllocate allocate, SnqFree free) {
    SnqClearError();
    if (!allocate || !free) return SNQ_FAIL(SNQ_ERR_NULL_MEMORY_CALLBACK, 2, "a memory callback is null");
    gSnq.allocate = allocate;
    gSnq.free = free;
    return 1;
}
