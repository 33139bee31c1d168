// Frame composition: the display surfaces and the drawing records over them, the back-buffer
// lock, shapes drawn onto the screen, the dirty rectangles, page copies and flips, the full
// redraw by game mode, blits from off-screen surfaces, the map image and its hex markers, and
// hotspot buttons drawn by their state.
#pragma once
#include <vector>

#include "drawlib/Gfx.h"
#include "base/Types.h"

#include "platform/Display.h"

struct ShapeTable;
struct HotspotRecord;

// The interface sheets, loaded at start-up, and the start picture (also the start screen's
// button sheet).
extern ShapeTable gMouseShapes, gFireShapes, gExplodeShapes, gHexShapes, gUiShapes, gUnitInfoShapes,
    gPurchaseShapes, gFlagShapes, gTurnPlateShapes, gViewUnitShapes, gDossierShapes, gHotkeyShapes,
    gNewEquipShapes, gCareerShapes, gInspectShapes, gLoadSaveShapes, gForcesShapes, gScenarioShapes,
    gCampaignShapes, gMultiplayerShapes, gEditScenShapes, gTextBoxShapes, gStartPicture, gEditButtonShapes;

constexpr int kScratchImageSize = 640 * 480;
// Where mirrored shapes are built before they are drawn; filled with 255.
extern u8* gScratchImage;

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kMapImageSize = 1920;  // the map image is this many pixels wide and high

// Display objects, made at start-up; gPrimarySurface non-null means the display is up.
extern platform::Surface* gPrimarySurface;
extern platform::Surface* gBackSurface;
extern platform::Surface* gMapSurface;
extern platform::Surface* gCursorSurface;
extern platform::Surface* gCursorSaveSurface;
extern platform::Surface* gLabelSurface;
extern platform::Surface* gLabelSaveSurface;
bool DisplayIsUp();

// The application is active (the window procedure writes it); nothing is drawn while clear.
extern u8 gAppActive;

// The back buffer, valid only while it is locked (gMainBufferLocked).
extern Bitmap gMainBitmap;
extern u8 gMainBufferLocked;
// The whole screen, and the map view, over gMainBitmap.
extern DrawBuffer gScreenBuffer;
extern DrawBuffer gViewBuffer;
// The map image, drawn through its pointer without locking.
extern Bitmap gMapBitmap;
extern DrawBuffer gMapBuffer;

// The page shown (0 or 1), flips tried, and a full redraw is due.
extern i16 gFlipPage;
extern u32 gFrameCount;
extern u8 gNeedRedraw;
// The scroll position last drawn into each page, -1 none; the map is re-blitted only when
// the page's value differs from the current scroll.
extern i16 gPageScrollX[2];
extern i16 gPageScrollY[2];

// The screen frame and panels must be drawn again (2 at start-up); the screens clear it.
extern u16 gRedrawFrame;
// Asks for a full redraw with the frame; with now the redraw runs at once and its result
// is returned.
bool InvalidateScreen(bool now = false);

// Display results travel in error codes as kDisplayResultCode + the result, apart from the
// small codes of start-up's other failures.
constexpr i32 kDisplayResultCode = 0x8876'0000;
inline i32 DisplayResultCode(platform::Result r) { return kDisplayResultCode + static_cast<i32>(r); }
// Logs the name of a display result ("DDERR_SURFACELOST") or "Confused = %i" for any other
// code, with the caller's line and module.
void OutputError(i32 result, i32 line, const char* file);

// True when the back buffer is (or already was) locked; false without a display. A lock
// that fails ends the program. With an area (right and bottom exclusive), the caller draws
// only there until it locks again: what a flip left to be brought up to date later is then
// brought only there, or not at all when the caller overwrites every pixel of the area
// (under the display lock).
bool LockMainBuffer(const platform::Rect* area = nullptr, bool overwrites = false);
// The part of the screen inside a box (right and bottom exclusive); empty when it misses.
platform::Rect ScreenArea(int64_t left, int64_t top, int64_t right, int64_t bottom);
// The part of the screen that a drawing into the box through the buffer can reach: the box
// cut to the buffer's clip.
platform::Rect DrawnArea(const DrawBuffer& buffer, int64_t left, int64_t top, int64_t right, int64_t bottom);
bool UnlockMainBuffer();

// Draws a frame of a shape table with its hot spot at (x, y) of the buffer; a buffer on the
// screen adds the frame's drawn box to the dirty list. False when nothing could be drawn.
bool DrawShape(DrawBuffer* buffer, const ShapeTable* shapes, i32 frame, i32 x, i32 y);
// The full size of a shape frame; 80 x 50 for a missing or empty table or a frame beyond
// its count.
void GetShapeFrameSize(i32 frame, const ShapeTable* shapes, u16* width, u16* height);

// Dirty rectangles: right and bottom exclusive, inside the screen.
struct DirtyRect {
    i32 left, top, right, bottom;
};
constexpr int kMaxDirtyRects = 20;
extern DirtyRect gDirtyRects[kMaxDirtyRects];
extern i16 gDirtyCount;
extern u8 gFullScreenDirty;
// Adds a screen rectangle (corners inclusive): merged into the first entry it touches,
// else appended; beyond 20 entries the whole screen is copied.
void AddDirtyRect(i32 x1, i32 y1, i32 x2, i32 y2);
void ClearDirtyRects();
// While set, every AddDirtyRect call is also listed here as it was made (corners inclusive,
// before clipping), so that a drawing left as it stands can make the same calls.
extern std::vector<DirtyRect>* gDirtyCapture;
// While set, called after every flip and every copy of the back buffer to the screen, when the
// screen holds what a player is shown (a benchmark folds those frames to prove a faster drawing
// shows the same).
extern void (*gPresentTap)();

// Copies the dirty rectangles between the pages: after a flip from the screen to the back
// buffer, else from the back buffer to the screen. True when every copy succeeded. After a
// flip the copy is made where and when something needs it: the next frame mostly draws the
// map view and the frame afresh over it.
bool UpdateScreen(bool afterFlip);
// Set: the copy after a flip waits as said; clear: it is made at once (for tests).
extern bool gCopyOnDemand;
// Shows the back buffer (the pages swap) and brings the new back buffer up to date.
void FlipSurface();
// Makes the page that system boxes draw on visible.
void FlipToGDI();
// Draws the current screen by game mode (overlays over their screen) and flips; false while
// the application is inactive.
bool RedrawScreen();
// The screen drawn for a game mode: an overlay shows the previous mode's screen.
i32 ScreenModeToDraw(i32 mode, i32 prevMode);

// Places srcRect of src at (x, y) of the back buffer, cut to the screen; srcRect is changed
// in place. True when done or nothing to do.
bool BltClipped(i32 x, i32 y, platform::Surface* src, platform::Rect* srcRect, u32 flags);
// Blits with the given rectangles onto the back buffer, stretching when the sizes differ.
bool BltToBackBuffer(platform::Surface* src, const platform::Rect* srcRect,
                     const platform::Rect* dstRect, u32 flags);
// Copies the visible part of the map image into the map view.
void BltMapView(i16 scrollX, i16 scrollY);

// A rectangle of the screen, corners inclusive.
struct ScreenRect {
    i16 x1, y1, x2, y2;
};
// The map view on the screen, and the map pixel shown at its top left corner.
extern ScreenRect gViewRect;
extern i16 gScrollX;
extern i16 gScrollY;
// Keeps the scroll origin inside the map picture, from above and from below: a picture
// smaller than the view shows from its corner.
void ClampScroll();
// A scroll origin kept at most at "most" and not below 0.
i16 ScrollWithin(i32 value, i32 most);

// The map whose tiles were last requested (-1 none) and the size of its picture.
extern i16 gCurrentMap;
extern i16 gMapPixelWidth;
extern i16 gMapPixelHeight;
// The one tile file being drawn, empty between builds.
extern ShapeTable gMapTileShapes;
// Builds the map image from the map's tile pictures (every call rebuilds; -1 keeps the
// picture); false when not even the first tile could be loaded.
bool LoadMapImage(i16 mapNumber);
// Draws one hex's flag and objective marker into the map image.
void DrawHexMarkers(i16 x, i16 y);
void DrawAllHexMarkers();

// Buttons. The current table is gHotspotTable with gHotspotCount records.
extern i16 gHoverButton;
void RedrawButton(i16 index);
void DrawButton(HotspotRecord* table, i16 index);
void RedrawButtons();
void DrawButtons(HotspotRecord* table);
void CallButtonDrawHook(HotspotRecord* record, i16 index);
void SetHoverButton(i16 index);
