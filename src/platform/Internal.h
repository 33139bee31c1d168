// Shared state of the platform layer's modules and the entry points of the SDL backend.
// Only src/platform/ includes this; it names no SDL type.
#pragma once
#include <cstdint>

#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/SoundDriver.h"
#include "platform/Window.h"

namespace platform::internal {

enum class Running { None, Headless, Sdl };
Running ActiveBackend();
inline bool UsingSdl() { return ActiveBackend() == Running::Sdl; }
int PagePitch();  // from the options of InitPlatform

// Clock
void StartClock(bool virtualTime);
bool VirtualTime();
// Advances the virtual clock and wakes threads sleeping on it.
void AdvanceClock(uint32_t ms);
// Wakes sleeping threads so that they re-check their stop request.
void WakeSleepers();
// The calling thread's stop request, set by JoinThread (null on threads not started by us).
bool ThreadStopRequested();

// Threads
void MarkMainThread();

// Window and queue
void PostInput(const Message& msg);  // coalesces mouse moves
// Attaches a typed character to the last key-down still waiting that has none; false when
// there is none.
bool AttachCharacter(char character);
void SetActivation(bool active, bool focus, bool send);
void SetPointer(int x, int y);
void ResetWindowState();

// Display
void PresentIfChanged();  // main thread
void ResetDisplayState();

// SDL backend (SdlBackend.cpp)
bool SdlStart();
void SdlStop();
bool SdlCreateWindow(const char* title);
void SdlShowWindow();
void SdlDestroyWindow();
void SdlPumpEvents();
void SdlWaitEvent(uint32_t timeoutMs);
// Shows 640 x 480 indexes through palette; keeps the converted frame for ReadPresentedFrame.
void SdlPresent(const uint8_t* pixels, int pitch, const PaletteEntry* palette);
void SdlShowCursor(bool show);
void SdlWarpPointer(int x, int y);
void SdlGrabPointer(bool grab);
// Returns the id of the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
int SdlMessageBox(const char* text, const char* caption, unsigned flags);

// SDL audio (SdlAudio.cpp): the output device; its callback mixes through MixSoundOutput.
bool SdlOpenAudio(const SoundFormat& format);
void SdlCloseAudio();
// Fills bytes of device output from the sound driver's channels (the audio thread).
void MixSoundOutput(uint8_t* out, uint32_t bytes);

// Tests: put events into SDL's own queue so that they travel the backend's translation.
// Key names are SDL's ("R", "Escape", "Keypad +"); coordinates are window pixels.
bool SdlPushKey(const char* keyName, bool down, uint8_t modifiers, bool repeat);
bool SdlPushText(const char* text);
bool SdlPushMouseMotion(int windowX, int windowY);
bool SdlPushMouseButton(int windowX, int windowY, bool left, bool down);
bool SdlPushQuit();
bool SdlWindowSize(int* width, int* height);

}  // namespace platform::internal
