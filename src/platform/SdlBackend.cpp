// The SDL backend: the window, its renderer and events, the system cursor and message
// boxes. With SdlAudio.cpp the only files of the program that include SDL.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Internal.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace platform::internal {

namespace {

SDL_Window* gSdlWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
bool gVsync = false;
// Performance counter ticks at the end of the last present; 0 means there was none, and PaceFrame
// then does not wait.
Uint64 gLastPresent = 0;
std::vector<uint32_t> gArgb;  // the frame as last uploaded
std::vector<uint8_t> gShownPixels;  // its palette indexes, 640 x 480
PaletteEntry gShownPalette[256];

// Compares row by row because pitch may be wider than the 640 visible bytes, so padding never
// counts as a change. After SdlDestroyWindow the saved copy is empty and the size check answers
// false.
bool SamePixels(const uint8_t* pixels, int pitch) {
    if (gShownPixels.size() != static_cast<size_t>(kScreenWidth) * kScreenHeight) return false;
    for (int y = 0; y < kScreenHeight; ++y)
        if (std::memcmp(&gShownPixels[static_cast<size_t>(y) * kScreenWidth],
                        pixels + static_cast<size_t>(y) * pitch, kScreenWidth) != 0)
            return false;
    return true;
}

// Any non-empty value asks for a window, "0" included.
bool Windowed() {
    const char* v = std::getenv("TOLVAR2_WINDOWED");
    return v && *v;
}

uint8_t Modifiers(Uint16 mod) {
    uint8_t m = 0;
    if (mod & KMOD_SHIFT) m |= kModShift;
    if (mod & KMOD_CTRL) m |= kModCtrl;
    if (mod & KMOD_ALT) m |= kModAlt;
    return m;
}

// The virtual key of an SDL key, 0 for keys the game has no code for.
uint32_t VirtualKey(SDL_Keycode k) {
    // SDL key codes for letters are the lower-case characters, virtual keys the upper-case ones:
    // SDLK_c gives 'A' + 2, which is 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(k - SDLK_F1);
    // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 0 has its own case below. Keypad 3
    // gives VK_NUMPAD0 + 1 + 2.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<uint32_t>(k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: case SDLK_PLUS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

// Keys that type a control character, which SDL reports without a text event.
char ControlCharacter(uint32_t vk) {
    switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: return 0;
    }
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A position outside the picture is pulled to its edge (x = 700 becomes 639), and a move to where
// the pointer already is sends nothing.
void MoveTo(int x, int y) {
    x = Clamp(x, 0, kScreenWidth - 1);
    y = Clamp(y, 0, kScreenHeight - 1);
    int px, py;
    GetPointerPosition(&px, &py);
    if (px != x || py != y) InjectMouseMove(x, y);
}

void Button(Uint8 button, bool down, int x, int y) {
    uint32_t msg;
    switch (button) {
    case SDL_BUTTON_LEFT: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
    }
    MoveTo(x, y);  // the game acts on the position of the last move
    // Read back after the move, so that the click carries the clamped position and not the raw x
    // and y.
    int px, py;
    GetPointerPosition(&px, &py);
    InjectMouseButton(msg, px, py);
}

// Only control characters travel with the key-down itself. A printable one follows in SDL's text
// event, and Text joins it to this key-down.
void Key(const SDL_KeyboardEvent& e, bool down) {
    uint32_t vk = VirtualKey(e.keysym.sym);
    if (vk == 0) return;
    uint8_t mods = Modifiers(e.keysym.mod);
    if (down)
        InjectKeyDown(vk, mods, ControlCharacter(vk), e.repeat != 0);
    else
        InjectKeyUp(vk, mods);
}

// Joins the character to a key-down still waiting without one, so that key and character reach the
// game as one message. When none waits, the character goes in by itself.
void Text(const char* text) {
    // ASCII only: one printable byte; anything else the game cannot show.
    if (!text[0] || text[1]) return;
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c < 0x20 || c > 0x7e) return;
    if (!AttachCharacter(static_cast<char>(c))) InjectChar(static_cast<char>(c));
}

void Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: InjectCloseRequest(); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetActivation(true, true, false);
            // The pointer is confined only while the window has the focus; losing it frees the
            // pointer for other windows.
            SdlGrabPointer(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetActivation(false, false, false);
            SdlGrabPointer(false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            InvalidateWindow();
            // The texture still holds the last frame, so it can be drawn again without the game's
            // pixels. An empty gArgb means nothing was uploaded to this window yet.
            if (!gArgb.empty()) {
                SDL_RenderClear(gRenderer);
                SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
                SDL_RenderPresent(gRenderer);
            }
            break;
        default: break;
        }
        break;
    // The renderer's logical size makes SDL report mouse positions in 640 x 480 picture
    // coordinates, so no scaling is done here.
    case SDL_MOUSEMOTION: MoveTo(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN: Button(e.button.button, true, e.button.x, e.button.y); break;
    case SDL_MOUSEBUTTONUP: Button(e.button.button, false, e.button.x, e.button.y); break;
    case SDL_KEYDOWN: Key(e.key, true); break;
    case SDL_KEYUP: Key(e.key, false); break;
    case SDL_TEXTINPUT: Text(e.text.text); break;
    default: break;
    }
}

}  // namespace

bool SdlStart() {
    // Without this SDL turns SIGINT and SIGTERM into SDL_QUIT events. It must be set before SDL
    // starts, which is when it is read.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tolvar2: SDL video: %s\n", SDL_GetError());
        return false;
    }
    // SDL falls back to drivers that show nothing when no display is there; those count
    // only when asked for by name (tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        // Undone here because InitPlatform does not call SdlStop after a false result; with
        // Backend::Auto it goes on headless.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

void SdlStop() {
    // The window goes first, while the video subsystem it belongs to is still up.
    SdlDestroyWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // A zero mask means no subsystem is left. While audio is still open SDL stays up, and
    // SdlCloseAudio makes the same check when it ends.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

// The window stays hidden until SdlShowWindow. Any failure after it exists goes through
// SdlDestroyWindow, which copes with a half-built set, so a false result leaves no window,
// renderer or texture behind.
bool SdlCreateWindow(const char* title) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // 1280 x 960 for a windowed run, and also the starting size for full screen when the desktop
    // mode cannot be read.
    int w = kScreenWidth * 2, h = kScreenHeight * 2;
    if (!Windowed()) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Created at the desktop's size, so that it covers the screen even where no window
        // manager places it.
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            w = desktop.w;
            h = desktop.h;
        }
    }
    gSdlWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!gSdlWindow) {
        std::fprintf(stderr, "tolvar2: SDL window: %s\n", SDL_GetError());
        return false;
    }
    // SDL reads this when a texture is created, so it comes before SDL_CreateTexture. "nearest"
    // keeps scaled pixels sharp instead of blending neighbours.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // SDL's software renderer, drawing on the window's own surface (X11 shared memory): an
    // OpenGL renderer, or the texture SDL would otherwise put behind that surface, maps the
    // system's OpenGL, with Mesa's software one LLVM too, some 100 MB to show a 640 x 480
    // picture. The environment may still ask for another (SDL_RENDER_DRIVER,
    // SDL_FRAMEBUFFER_ACCELERATION); without vsync the flips keep their pace by the clock.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    gRenderer = SDL_CreateRenderer(gSdlWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The second try drops the vsync request, and SdlPresent then keeps the pace by the clock.
    if (!gRenderer) gRenderer = SDL_CreateRenderer(gSdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!gRenderer) {
        std::fprintf(stderr, "tolvar2: SDL renderer: %s\n", SDL_GetError());
        SdlDestroyWindow();
        return false;
    }
    SDL_RendererInfo info;
    // Asks what the renderer really provides, since a request for vsync may not be met.
    gVsync = SDL_GetRendererInfo(gRenderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    // Letterboxed with square pixels, whatever the window's shape.
    SDL_RenderSetLogicalSize(gRenderer, kScreenWidth, kScreenHeight);
    // SDL_RenderClear fills with this colour, so the bars beside the picture are black.
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    // The format must match how SdlPresent packs its table. Streaming access suits a texture whose
    // whole content is replaced with each new picture.
    gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (!gTexture) {
        std::fprintf(stderr, "tolvar2: SDL texture: %s\n", SDL_GetError());
        SdlDestroyWindow();
        return false;
    }
    // Text events arrive only while text input is on; without them typed characters would not
    // reach Text.
    SDL_StartTextInput();
    return true;
}

void SdlShowWindow() {
    if (!gSdlWindow) return;
    SDL_ShowWindow(gSdlWindow);
    SDL_RaiseWindow(gSdlWindow);
    SdlGrabPointer(true);
}

// Releases the texture, then the renderer, then the window, each depending on the next. Null
// pointers are skipped and all three are reset, so a repeated call, as from SdlStop, does nothing
// more.
void SdlDestroyWindow() {
    if (gTexture) SDL_DestroyTexture(gTexture);
    if (gRenderer) SDL_DestroyRenderer(gRenderer);
    if (gSdlWindow) {
        SDL_StopTextInput();
        SDL_DestroyWindow(gSdlWindow);
    }
    gTexture = nullptr;
    gRenderer = nullptr;
    gSdlWindow = nullptr;
    // With the saved frame gone, the first SdlPresent into a new window uploads its picture even
    // if it equals the old one.
    gArgb.clear();
    gShownPixels.clear();
}

void SdlPumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

// With a null event SDL only waits and leaves the event in its queue, where SdlPumpEvents finds
// it.
void SdlWaitEvent(uint32_t timeoutMs) { SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs)); }

// Waits out the rest of a 60th of a second since the last present.
void PaceFrame() {
    // With a counter of 1,000,000,000 ticks a second a frame is 16,666,666 ticks. If 10,000,000
    // have passed, 6,666,666 remain, which the division cuts to a delay of 6 ms. A frame that is
    // already late does not wait.
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 frame = freq / 60;
    Uint64 now = SDL_GetPerformanceCounter();
    if (gLastPresent && now - gLastPresent < frame)
        SDL_Delay(static_cast<Uint32>((frame - (now - gLastPresent)) * 1000 / freq));
}

// Turns palette indexes into ARGB, uploads them and shows them scaled to the window. Copies of the
// palette and indexes are kept, so the next call can tell an unchanged picture. Without a renderer
// or texture it does nothing.
void SdlPresent(const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    if (!gRenderer || !gTexture) return;
    // The same picture again (the idle loop puts the cursor back where it was): nothing to
    // upload or render, but flips keep their pace.
    const bool same = !gArgb.empty() && std::memcmp(gShownPalette, palette, sizeof gShownPalette) == 0 &&
                      SamePixels(pixels, pitch);
    if (same) {
        PaceFrame();
        // A skipped present counts as one, so the next wait is measured from here.
        gLastPresent = SDL_GetPerformanceCounter();
        return;
    }
    std::memcpy(gShownPalette, palette, sizeof gShownPalette);
    // The copy is packed at 640 bytes a row whatever the pitch, the layout SamePixels expects.
    gShownPixels.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        std::memcpy(&gShownPixels[static_cast<size_t>(y) * kScreenWidth],
                    pixels + static_cast<size_t>(y) * pitch, kScreenWidth);
    // One table entry for each index saves packing the colour for each pixel. Red 255, green 128,
    // blue 0 becomes 0xffff8000, with the top byte making it opaque.
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = 0xff000000u | (uint32_t{palette[i].red} << 16) | (uint32_t{palette[i].green} << 8) |
                 palette[i].blue;
    gArgb.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        uint32_t* out = &gArgb[static_cast<size_t>(y) * kScreenWidth];
        for (int x = 0; x < kScreenWidth; ++x) out[x] = lut[row[x]];
    }
    // The last argument is a row's length in bytes: 640 pixels of 4 bytes are 2560.
    SDL_UpdateTexture(gTexture, nullptr, gArgb.data(), kScreenWidth * 4);
    SDL_RenderClear(gRenderer);
    SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
    // Without vsync keep to about 60 frames a second, so that flips still set the pace.
    if (!gVsync) PaceFrame();
    SDL_RenderPresent(gRenderer);
    // Taken after the present, so that time spent waiting for vsync is not counted towards the
    // next frame.
    gLastPresent = SDL_GetPerformanceCounter();
}

void SdlShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void SdlWarpPointer(int x, int y) {
    if (!gSdlWindow || !gRenderer) return;
    int wx, wy;
    // The half aims at the middle of the scaled pixel, so that the way back lands on the same one:
    // at twice the size x = 10 gives 21, and 21 / 2 cut down is 10 again.
    SDL_RenderLogicalToWindow(gRenderer, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &wx, &wy);
    SDL_WarpMouseInWindow(gSdlWindow, wx, wy);
}

void SdlGrabPointer(bool grab) {
    // Keeps the pointer inside the window, so that the screen edges scroll the map.
    if (gSdlWindow) SDL_SetWindowGrab(gSdlWindow, grab ? SDL_TRUE : SDL_FALSE);
}

// Maps the button set to SDL's buttons, whose ids are the results themselves, so SDL's choice is
// returned unchanged.
int SdlMessageBox(const char* text, const char* caption, unsigned flags) {
    SDL_MessageBoxButtonData buttons[2];
    int count;
    // The low four bits name the button set; a set not listed here gets a single OK.
    switch (flags & 0xf) {
    case MB_OKCANCEL:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        // The Escape button stands second in both two-button sets; the fallback at the end relies
        // on that.
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
        count = 2;
        break;
    case MB_YESNO:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        count = 2;
        break;
    default:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                      IDOK, "OK"};
        count = 1;
        break;
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = gSdlWindow;
    data.title = caption;
    data.message = text;
    data.numbuttons = count;
    data.buttons = buttons;
    // Freed first, so that the user can reach a box lying outside the window. It is confined again
    // afterwards only if the game has the focus.
    SdlGrabPointer(false);
    int chosen = -1;
    int rc = SDL_ShowMessageBox(&data, &chosen);
    if (HasFocus()) SdlGrabPointer(true);
    if (rc != 0 || chosen < 0) {
        if (rc != 0) std::fprintf(stderr, "tolvar2: message box: %s\n", SDL_GetError());
        // Closed without a choice: the Escape answer, as the system box gives it.
        return count == 2 ? buttons[1].buttonid : IDOK;
    }
    return chosen;
}

// Builds the event as a real key press would, so that it passes through Handle and Key. False for
// a name SDL does not know, without a window, or when SDL does not queue it.
bool SdlPushKey(const char* keyName, bool down, uint8_t modifiers, bool repeat) {
    if (!gSdlWindow) return false;
    SDL_Keycode key = SDL_GetKeyFromName(keyName);
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(gSdlWindow);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Uint16 mod = 0;
    // The left-hand flag is enough, because Modifiers tests a mask that covers both sides.
    if (modifiers & kModShift) mod |= KMOD_LSHIFT;
    if (modifiers & kModCtrl) mod |= KMOD_LCTRL;
    if (modifiers & kModAlt) mod |= KMOD_LALT;
    e.key.keysym.mod = mod;
    return SDL_PushEvent(&e) == 1;
}

bool SdlPushText(const char* text) {
    if (!gSdlWindow) return false;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(gSdlWindow);
    // Cuts longer text to the event's fixed buffer and always ends it with a zero.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return SDL_PushEvent(&e) == 1;
}

bool SdlPushMouseMotion(int windowX, int windowY) {
    if (!gSdlWindow) return false;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // SDL scales positions only for events of the renderer's own window, so the id is needed. In a
    // 1280 x 960 window (640, 480) arrives as (320, 240).
    e.motion.windowID = SDL_GetWindowID(gSdlWindow);
    e.motion.x = windowX;
    e.motion.y = windowY;
    return SDL_PushEvent(&e) == 1;
}

// No motion event is needed before it, since Button moves the pointer to the click's position
// first.
bool SdlPushMouseButton(int windowX, int windowY, bool left, bool down) {
    if (!gSdlWindow) return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(gSdlWindow);
    e.button.button = left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = windowX;
    e.button.y = windowY;
    return SDL_PushEvent(&e) == 1;
}

// Needs no window, as a quit event belongs to none.
bool SdlPushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return SDL_PushEvent(&e) == 1;
}

bool SdlWindowSize(int* width, int* height) {
    if (!gSdlWindow) return false;
    SDL_GetWindowSize(gSdlWindow, width, height);
    return true;
}

}  // namespace platform::internal
