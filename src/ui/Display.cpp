/*
 * Draws the game's screens into a back page and brings the result to the visible one, by flipping
 * or by copying rectangles. Drawing calls lock the back buffer, draw through a DrawBuffer and add
 * what changed to a shared dirty list. RedrawScreen picks the routine for the current mode, lays a
 * menu or box over it and flips; the flip then uses the dirty list to bring the new back page up
 * to date. UpdateScreen can instead copy the dirty parts forward without a flip. The map is a
 * separate image, put together from tile files and hex markers, from which BltMapView copies the
 * visible part.
 */
#include "ui/Display.h"
#include "ui/MapObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/Debug.h"
#include "platform/Display.h"
#include "platform/Threads.h"
#include "ui/Cursor.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "world/Hex.h"
#include "ui/Hotspot.h"
#include "ui/KeptShape.h"
#include "ui/Modal.h"
#include "ui/ScreenActions.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/DataFiles.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"
#include "world/Unit.h"

ShapeTable gMouseShapes, gFireShapes, gExplodeShapes, gHexShapes, gUiShapes, gUnitInfoShapes, gPurchaseShapes,
    gFlagShapes, gTurnPlateShapes, gViewUnitShapes, gDossierShapes, gHotkeyShapes, gNewEquipShapes,
    gCareerShapes, gInspectShapes, gLoadSaveShapes, gForcesShapes, gScenarioShapes, gCampaignShapes,
    gMultiplayerShapes, gEditScenShapes, gTextBoxShapes, gStartPicture, gEditButtonShapes;

u8* gScratchImage = nullptr;

platform::Surface* gPrimarySurface = nullptr;
platform::Surface* gBackSurface = nullptr;
platform::Surface* gMapSurface = nullptr;
platform::Surface* gCursorSurface = nullptr;
platform::Surface* gCursorSaveSurface = nullptr;
platform::Surface* gLabelSurface = nullptr;
platform::Surface* gLabelSaveSurface = nullptr;

// Both surfaces must exist; the lock, flip and blit calls below give up quietly when this is
// false.
bool DisplayIsUp() { return gPrimarySurface != nullptr && gBackSurface != nullptr; }

u8 gAppActive = 0;

// Filled by LockMainBuffer at each new lock, so the pixel address is only meaningful while the
// back buffer is locked.
Bitmap gMainBitmap = {nullptr, 0, 0, 0, 0};
u8 gMainBufferLocked = 0;
// This and gViewBuffer point at gMainBitmap instead of holding pixels, so a new lock reaches both.
// The bounds are inclusive.
DrawBuffer gScreenBuffer = {&gMainBitmap, 0, 0, kScreenW - 1, kScreenH - 1};
DrawBuffer gViewBuffer = {&gMainBitmap, 0, 0, kScreenW - 1, kScreenH - 1};
Bitmap gMapBitmap = {nullptr, 0, 0, 0, 0};
// Its bitmap is not gMainBitmap, so DrawShape neither locks nor marks dirty areas when it draws
// here.
DrawBuffer gMapBuffer = {&gMapBitmap, 0, 0, kMapImageSize - 1, kMapImageSize - 1};

i16 gFlipPage = 0;
u32 gFrameCount = 0;
u8 gNeedRedraw = 0;
i16 gPageScrollX[2] = {-1, -1};
i16 gPageScrollY[2] = {-1, -1};

u16 gRedrawFrame = 2;

// With now false only the request is noted, and the result is true. With now true the result is
// RedrawScreen's: false while the application is inactive, and the request then stays set.
bool InvalidateScreen(bool now) {
    gNeedRedraw = 1;
    gRedrawFrame = 1;
    return now ? RedrawScreen() : true;
}

void OutputError(i32 result, i32 line, const char* file) {
    char text[64];
    // Display results are passed with kDisplayResultCode added; a difference from 0 to NoDisplay
    // has a name, and other values are logged as plain numbers.
    const i32 r = result - kDisplayResultCode;
    if (r >= 0 && r <= static_cast<i32>(platform::Result::NoDisplay))
        std::snprintf(text, sizeof text, "%s\n", platform::ResultName(static_cast<platform::Result>(r)));
    else
        std::snprintf(text, sizeof text, "Confused = %i \n", result);
    DebugLog("OutputError : %s at %d from %s\n", text, line, file ? file : "");
}

// Locking --------------------------------------------------------------------------------

bool LockMainBuffer(const platform::Rect* area, bool overwrites) {
    if (!DisplayIsUp()) return false;
    // Announced before the lock, since locking is what brings the area up to date.
    if (overwrites) platform::WillOverwrite(gBackSurface, area);
    platform::LockedSurface locked;
    if (gMainBufferLocked) {
        // The same memory again; the page is brought up to date where the caller draws.
        platform::LockSurface(gBackSurface, &locked, area);
        return true;
    }
    platform::Result r = platform::LockSurface(gBackSurface, &locked, area);
    // A lost page is brought back once before the lock counts as failed.
    if (r == platform::Result::SurfaceLost && RestoreSurfaces() == 0)
        r = platform::LockSurface(gBackSurface, &locked, area);
    if (r != platform::Result::Ok) ExitError("could not lock main surface \n");
    // The bitmap takes last indexes, not counts, and the pitch, not the visible width, so that
    // rows step by their real distance in memory: a pitch of 1024 is stored as 1023.
    gMainBitmap = {locked.pixels, locked.pitch - 1, locked.height - 1, 0, 0};
    // A flag, not a count: however often the buffer was locked, one successful UnlockMainBuffer
    // clears it.
    gMainBufferLocked = 1;
    return true;
}

// False when nothing is locked, which FlipSurface relies on by calling it unconditionally. If the
// platform refuses, the flag stays set, so the buffer still counts as locked.
bool UnlockMainBuffer() {
    if (!gMainBufferLocked || !DisplayIsUp()) return false;
    if (platform::UnlockSurface(gBackSurface) != platform::Result::Ok) {
        DebugLog("UnlockMainBuffer : we failed to unlock \n");
        return false;
    }
    gMainBufferLocked = 0;
    return true;
}

// Clips to the screen as a half-open rectangle, so right and bottom may equal the screen size.
// From -10 to 20 becomes 0 to 20; from -30 to -5 both edges become 0, and the result is the
// all-zero rectangle. The 64-bit arguments let callers add large offsets without overflow.
platform::Rect ScreenArea(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    auto within = [](int64_t v, int64_t most) { return static_cast<i32>(std::clamp<int64_t>(v, 0, most)); };
    const platform::Rect r = {within(left, kScreenW), within(top, kScreenH), within(right, kScreenW),
                              within(bottom, kScreenH)};
    return r.left < r.right && r.top < r.bottom ? r : platform::Rect{0, 0, 0, 0};
}

// Clips to the buffer first, then to the screen. The buffer's far edges are inclusive, hence the +
// 1: with x1 = 100 and x2 = 199, a span of 90 to 250 becomes 100 to 200.
platform::Rect DrawnArea(const DrawBuffer& buffer, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return ScreenArea(std::max<int64_t>(left, buffer.x1), std::max<int64_t>(top, buffer.y1),
                      std::min<int64_t>(right, int64_t(buffer.x2) + 1),
                      std::min<int64_t>(bottom, int64_t(buffer.y2) + 1));
}

// Shapes ---------------------------------------------------------------------------------

bool DrawShape(DrawBuffer* buffer, const ShapeTable* shapes, i32 frame, i32 x, i32 y) {
    if (!buffer || !shapes || !shapes->data || shapes->frameCount == 0) return false;
    if (frame < 0 || static_cast<u32>(frame) >= shapes->frameCount || !DisplayIsUp()) return false;
    // Only the main bitmap needs the lock and the dirty list; other images are drawn on directly.
    const bool onScreen = buffer->bitmap == &gMainBitmap;
    // The frame's drawn box, which lies around the hot spot, not below and right of it.
    const u32 origin = GfxShapeBoxOrigin(shapes->data, shapes->size, frame);
    const u32 box = GfxShapeBoxSize(shapes->data, shapes->size, frame);
    // The origin packs two signed 16-bit offsets, x in the high half. The casts keep the sign:
    // 0xFFFB0003 means 5 to the left and 3 down.
    const int64_t left = int64_t(buffer->x1) + x + static_cast<i16>(origin >> 16);
    const int64_t top = int64_t(buffer->y1) + y + static_cast<i16>(origin & 0xFFFF);
    const int64_t right = left + (box >> 16), bottom = top + (box & 0xFFFF);
    // A shape clipped away entirely gives the all-zero area; less one on the far edges it becomes
    // 0, 0, -1, -1, which AddDirtyRect does not list.
    const platform::Rect area = DrawnArea(*buffer, left, top, right, bottom);
    const bool locked = onScreen && LockMainBuffer(&area);
    const i32 result = GfxShape(buffer, shapes->data, shapes->size, frame, x, y);
    // What the clip lets it draw on is what changed.
    if (result == 0 && onScreen) AddDirtyRect(area.left, area.top, area.right - 1, area.bottom - 1);
    if (locked) UnlockMainBuffer();
    return result == 0;
}

// A missing table or frame gives 80 by 50, so layout code still has a size to work with. Either
// output may be null.
void GetShapeFrameSize(i32 frame, const ShapeTable* shapes, u16* width, u16* height) {
    u16 w = 80, h = 50;
    if (shapes && shapes->data && frame >= 0 && static_cast<u32>(frame) < shapes->frameCount) {
        const u32 packed = GfxFrameSize(shapes->data, shapes->size, frame);
        // The packed value holds the last column and row, so one is added to each: 0x004F0031 is
        // 80 by 50.
        w = static_cast<u16>((packed >> 16) + 1);
        h = static_cast<u16>((packed & 0xFFFF) + 1);
    }
    if (width) *width = w;
    if (height) *height = h;
}

// Dirty rectangles -----------------------------------------------------------------------

DirtyRect gDirtyRects[kMaxDirtyRects];
// Entries in use. Their right and bottom are exclusive, although AddDirtyRect takes inclusive
// edges.
i16 gDirtyCount = 0;
// While set, the whole screen is copied and the list is neither read nor extended, until
// ClearDirtyRects.
u8 gFullScreenDirty = 0;

// When set, receives the rectangles as they were passed in: inclusive, not clipped, and also while
// the full-screen flag is set.
std::vector<DirtyRect>* gDirtyCapture = nullptr;
// Called after a successful flip, and after a forward copy by UpdateScreen that had something
// dirty to copy.
void (*gPresentTap)() = nullptr;

void AddDirtyRect(i32 x1, i32 y1, i32 x2, i32 y2) {
    if (gDirtyCapture) gDirtyCapture->push_back({x1, y1, x2, y2});
    if (gFullScreenDirty) return;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > kScreenW - 1) x2 = kScreenW - 1;
    if (y2 > kScreenH - 1) y2 = kScreenH - 1;
    // Wholly off the screen (or upside down): nothing of it is to be copied.
    if (x2 < x1 || y2 < y1) return;
    // Joins the first entry it overlaps or touches. With {10, 10, 20, 20} listed, adding 20, 12 to
    // 30, 18 grows it to {10, 10, 31, 20}. The grown entry is not compared with the others, so
    // entries may overlap; that only costs some double copying.
    for (i16 i = 0; i < gDirtyCount; ++i) {
        DirtyRect& e = gDirtyRects[i];
        if (e.right >= x1 && e.left <= x2 + 1 && e.bottom >= y1 && e.top <= y2 + 1) {
            if (x1 < e.left) e.left = x1;
            if (y1 < e.top) e.top = y1;
            if (x2 + 1 > e.right) e.right = x2 + 1;
            if (y2 + 1 > e.bottom) e.bottom = y2 + 1;
            return;
        }
    }
    // With no slot left the whole screen is marked instead, so no change is lost.
    if (gDirtyCount >= kMaxDirtyRects) {
        gFullScreenDirty = 1;
        return;
    }
    gDirtyRects[gDirtyCount++] = {x1, y1, x2 + 1, y2 + 1};
}

void ClearDirtyRects() {
    gDirtyCount = 0;
    gFullScreenDirty = 0;
}

// Page copies and flips ------------------------------------------------------------------

bool gCopyOnDemand = true;

namespace {

platform::Result CopyDirtyRect(const DirtyRect& d, bool afterFlip) {
    const platform::Rect r = {d.left, d.top, d.right, d.bottom};
    // Before a flip the back page holds the new drawing and is copied forward. After one the new
    // drawing is in front, and the copy runs the other way.
    if (!afterFlip) return platform::BltFast(gPrimarySurface, d.left, d.top, gBackSurface, &r, 0);
    // The next frame mostly draws most of it again (the map view, the frame): it is copied
    // where something needs it first.
    if (gCopyOnDemand && platform::CopyFrontToBackLater(&r) == platform::Result::Ok)
        return platform::Result::Ok;
    // Reached when copying on demand is off or the platform does not accept the delayed copy.
    return platform::BltFast(gBackSurface, d.left, d.top, gPrimarySurface, &r, 0);
}

}  // namespace

bool UpdateScreen(bool afterFlip) {
    if (!DisplayIsUp()) return false;
    // The helper thread draws into the same pages and dirty list.
    platform::DisplayLockGuard lock;
    // Even with nothing to copy the cursor is erased, as on the normal way out.
    if (gDirtyCount == 0 && !gFullScreenDirty) {
        EraseMouseCursor();
        return true;
    }
    bool ok = true;
    if (gFullScreenDirty) {
        if (CopyDirtyRect({0, 0, kScreenW, kScreenH}, afterFlip) != platform::Result::Ok) {
            DebugLog("bltfast failed \n");
            ok = false;
        }
    } else {
        for (i16 i = 0; i < gDirtyCount; ++i) {
            const platform::Result r = CopyDirtyRect(gDirtyRects[i], afterFlip);
            if (r == platform::Result::Ok) continue;
            if (r == platform::Result::SurfaceLost) {
                const i32 code = RestoreSurfaces();
                if (code != 0) {
                    DebugLog("UpdateScreen : could not restore surfaces %d \n", code);
                    // Leaves before ClearDirtyRects, so the list is kept for a later call.
                    return false;
                }
                continue;
            }
            DebugLog("UpdateScreen : %s \n", platform::ResultName(r));
            ok = false;
            break;
        }
    }
    ClearDirtyRects();
    EraseMouseCursor();
    // After a flip FlipSurface calls the tap itself; calling it here too would report one frame
    // twice.
    if (gPresentTap && !afterFlip) gPresentTap();
    return ok;
}

void FlipSurface() {
    if (!DisplayIsUp()) return;
    platform::DisplayLockGuard lock;
    // The cursor must be on the back page before that page is shown; UpdateScreen erases it again
    // at its end.
    DrawMouseCursor();
    ++gFrameCount;
    // Flipping needs the back buffer unlocked.
    UnlockMainBuffer();
    const platform::Result r = platform::Flip();
    if (r == platform::Result::SurfaceLost) {
        DebugLog("FlipSurface : surface lost during flip \n");
        if (RestoreSurfaces() != 0) DebugLog("FlipSurface : surface could not be restored \n");
        // The pages have not changed places, so gFlipPage and the dirty list stay as they are.
        return;
    }
    if (r != platform::Result::Ok) {
        DebugLog("FlipSurface : error during flip \n");
        return;
    }
    // Switches between 0 and 1, and only once the flip has succeeded.
    gFlipPage = static_cast<i16>(1 - gFlipPage);
    // The new back page still lacks this frame's changes; the dirty list says which parts to take
    // from the front.
    UpdateScreen(true);
    if (gPresentTap) gPresentTap();
}

void FlipToGDI() {
    const platform::Result r = platform::FlipToGDI();
    if (r == platform::Result::Ok) return;
    DebugLog("flip failed \n");
    if (r == platform::Result::InvalidParams)
        DebugLog("invalid params \n");
    else if (r == platform::Result::NoDisplay)
        DebugLog("invalid object \n");
    else
        DebugLog("error not found \n");
}

// The full redraw ------------------------------------------------------------------------

i32 ScreenModeToDraw(i32 mode, i32 prevMode) {
    // These modes lie over another screen, so the one beneath is drawn: a question asked while
    // purchasing gives the purchase mode. Should prevMode be an overlay as well, it is returned
    // unchanged and DrawRoutineOf falls back to the main screen.
    switch (mode) {
    case MODE_GAME_MENU:
    case MODE_PAUSE:
    case MODE_QUESTION:
    case MODE_ENTRY_FIELD:
    case MODE_TEXT_BOX: return prevMode;
    default: return mode;
    }
}

namespace {

using DrawRoutine = bool (*)();

// The draw routine of a screen; the main screen draws every mode without one of its own.
DrawRoutine DrawRoutineOf(i32 mode) {
    switch (mode) {
    case MODE_START: return DrawStartScreen;
    case MODE_INFO: return DrawInfoScreen;
    case MODE_PURCHASE:
    case MODE_UPGRADE:
    case MODE_EDITOR_PURCHASE: return DrawPurchaseScreen;
    case MODE_SAVE:
    case MODE_LOAD:
    case MODE_LOAD_SAVE_UNUSED: return DrawLoadSaveScreen;
    case MODE_TURN_PANEL: return DrawTurnPanel;
    case MODE_RESULT_PANEL: return DrawResultPanel;
    case MODE_DOSSIER: return DrawDossierScreen;
    case MODE_HIGH_SCORES: return DrawHighScoreScreen;
    case MODE_NETWORK_SETUP: return DrawMPlayScreen;
    case MODE_INSPECT: return DrawInspectScreen;
    case MODE_EDITOR_SCENARIO_SELECT:
    case MODE_SCENARIO_SELECT: return DrawScenarioSelectScreen;
    case MODE_CAMPAIGN_SELECT: return DrawCampaignScreen;
    case MODE_MAP_FILE_SELECT: return DrawLoadMapScreen;
    case MODE_ROSTER: return DrawRosterScreen;
    case MODE_UNIT_PANEL: return DrawUnitPanel;
    case MODE_NEW_EQUIPMENT: return DrawNewEquipmentScreen;
    case MODE_SCENARIO_SETTINGS: return DrawScenarioSettings;
    case MODE_PRESTIGE_EDITOR: return DrawPrestigeScreen;
    case MODE_UNIT_EDITOR: return DrawUnitEdit;
    case MODE_HEX_DATA_EDITOR: return DrawHexEditScreen;
    case MODE_EDIT_MENU: return DrawEditMenuTitle;
    case MODE_MAP_EDITOR: return DrawMapEditor;
    case MODE_SCENARIO_EDITOR: return DrawScenarioEditor;
    default: return DrawMainScreen;
    }
}

}  // namespace

bool RedrawScreen() {
    // Leaves gNeedRedraw set, so the request outlasts the time the application is inactive.
    if (!gAppActive) return false;
    // Held across FlipSurface and UpdateScreen, which take the same guard again, so it has to
    // allow nesting on one thread.
    platform::DisplayLockGuard lock;
    DrawRoutineOf(ScreenModeToDraw(gGameMode, gPrevGameMode))();
    // Tests the real mode, not the one underneath, and comes after the screen so that the menu or
    // box lies on top.
    switch (gGameMode) {
    case MODE_GAME_MENU: DrawGameMenu(); break;
    case MODE_QUESTION: DrawQuestionBox(); break;
    case MODE_TEXT_BOX: DrawTextBox(); break;
    default: break;
    }
    FlipSurface();
    // Cleared last, so a request raised during the drawing counts as met by this frame.
    gNeedRedraw = 0;
    return true;
}

// Blits ----------------------------------------------------------------------------------

namespace {

// A blit onto the back buffer; a lost surface is restored.
bool BlitWithRestore(platform::Surface* src, const platform::Rect* srcRect, const platform::Rect* dstRect,
                     u32 flags, const char* what) {
    if (!DisplayIsUp() || !src) return false;
    const platform::Result r = platform::Blt(gBackSurface, dstRect, src, srcRect, flags);
    if (r == platform::Result::Ok) return true;
    // The blit is not repeated after the restore; false tells the caller that nothing was drawn.
    if (r == platform::Result::SurfaceLost) {
        RestoreSurfaces();
        return false;
    }
    DebugLog("%s : %s \n", what, platform::ResultName(r));
    return false;
}

}  // namespace

bool BltClipped(i32 x, i32 y, platform::Surface* src, platform::Rect* srcRect, u32 flags) {
    if (!srcRect) return false;
    // A reference to the caller's rectangle: the clipping below changes it for the caller too.
    platform::Rect& s = *srcRect;
    if (s.right < s.left || s.bottom < s.top) return true;
    // Cutting the left side moves the source start by the same amount. With x = -10 and a source
    // from 0 to 50, columns 10 to 50 land at x = 0.
    if (x < 0) {
        s.left -= x;
        x = 0;
    }
    if (y < 0) {
        s.top -= y;
        y = 0;
    }
    if (x + (s.right - s.left) > kScreenW) s.right = s.left + (kScreenW - x);
    if (y + (s.bottom - s.top) > kScreenH) s.bottom = s.top + (kScreenH - y);
    // Wholly off the screen is success with nothing to draw, not an error.
    if (s.right <= s.left || s.bottom <= s.top) return true;
    const platform::Rect dst = {x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
    // No dirty rectangle is added here, unlike in BltMapView.
    return BlitWithRestore(src, srcRect, &dst, flags, "BltClipped");
}

bool BltToBackBuffer(platform::Surface* src, const platform::Rect* srcRect, const platform::Rect* dstRect,
                     u32 flags) {
    return BlitWithRestore(src, srcRect, dstRect, flags, "BltToBackBuffer");
}

void BltMapView(i16 scrollX, i16 scrollY) {
    if (!DisplayIsUp() || !gMapSurface) return;
    // The view's edges are inclusive, hence the + 1.
    const i32 vw = gViewRect.x2 - gViewRect.x1 + 1;
    const i32 vh = gViewRect.y2 - gViewRect.y1 + 1;
    // The scroll is used as given, so it should already have been through ClampScroll to keep the
    // source inside the map image.
    const platform::Rect src = {scrollX, scrollY, scrollX + vw, scrollY + vh};
    const platform::Result r = platform::BltFast(gBackSurface, gViewRect.x1, gViewRect.y1, gMapSurface, &src, 0);
    if (r != platform::Result::Ok) {
        DebugLog("BltMapView : %s \n", platform::ResultName(r));
        return;
    }
    // After a flip the other page is to hold it too: what is drawn over the view before the
    // next full drawing (an attack's flashes, shown without a flip) needs it under it.
    AddDirtyRect(gViewRect.x1, gViewRect.y1, gViewRect.x2, gViewRect.y2);
}

// The map view and the map image ---------------------------------------------------------

ScreenRect gViewRect = {0, 0, kScreenW - 1, kScreenH - 1};
i16 gScrollX = 0;
i16 gScrollY = 0;

void ClampScroll() {
    const i32 vw = gViewRect.x2 - gViewRect.x1 + 1;
    const i32 vh = gViewRect.y2 - gViewRect.y1 + 1;
    // For a map 1000 pixels wide in a view of 640 the largest scroll is 359. A map smaller than
    // the view gives a negative limit, which ScrollWithin turns into 0.
    gScrollX = ScrollWithin(gScrollX, gMapPixelWidth - vw - 1);
    gScrollY = ScrollWithin(gScrollY, gMapPixelHeight - vh - 1);
}

i16 ScrollWithin(i32 value, i32 most) {
    // The upper limit comes first: a negative limit then ends at 0, where the opposite order would
    // return it.
    if (value > most) value = most;
    return static_cast<i16>(value < 0 ? 0 : value);
}

i16 gCurrentMap = -1;
i16 gMapPixelWidth = 0;
i16 gMapPixelHeight = 0;
ShapeTable gMapTileShapes = {nullptr, 0, 0};

namespace {

// Reads one tile file of the map folder into gMapTileShapes; false when it is missing or
// broken.
bool LoadMapTile(i16 mapNumber, int column, int row) {
    char name[32];
    // Two digits of map number, then column, then row: map 5, column 1, row 2 is map0512.shp.
    if (mapNumber < 10)
        std::snprintf(name, sizeof name, "map0%i%i%i.shp", mapNumber, column, row);
    else
        std::snprintf(name, sizeof name, "map%i%i%i.shp", mapNumber, column, row);
    u32 size = 0;
    auto* data = static_cast<u8*>(LoadWholeFile(name, FOLDER_MAP, &size, nullptr));
    if (!data) return false;
    const i32 count = GfxShapeCount(data, size);
    if (count < 1 || GfxShapeCheck(data, size) != 0) {
        DebugLog("map tile %s is broken \n", name);
        std::free(data);
        return false;
    }
    // The table now owns the block. FreeMapTile has to run before the next load, or the earlier
    // block is lost.
    gMapTileShapes = {data, size, static_cast<u32>(count)};
    return true;
}

void FreeMapTile() { FreeShapeTable(gMapTileShapes); }

}  // namespace

bool LoadMapImage(i16 mapNumber) {
    MapImageChanged();
    gCurrentMap = -1;
    // A negative number means no map, which counts as success.
    if (mapNumber < 0) return true;
    gCurrentMap = mapNumber;
    ResetHexShade();
    if (!DisplayIsUp() || !gMapBitmap.pixels) {
        // No map image to build: the map keeps the size its file gives.
        gMapPixelWidth = 0;
        gMapPixelHeight = 0;
        return false;
    }
    gMapPixelWidth = 0;
    gMapPixelHeight = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            if (!LoadMapTile(mapNumber, c, r)) {
                // Without the first tile there is no map at all. A later gap ends only its own
                // row, and the following rows are still tried.
                if (r == 0 && c == 0) {
                    gCurrentMap = -1;
                    return false;
                }
                break;  // the rest of this row
            }
            // Tiles sit on a fixed 640 by 480 grid, while the map size is the sum of the real
            // frame sizes, so edge tiles may be smaller: widths of 640, 640 and 200 make 1480.
            DrawShape(&gMapBuffer, &gMapTileShapes, 0, 640 * c, 480 * r);
            u16 w = 0, h = 0;
            GetShapeFrameSize(0, &gMapTileShapes, &w, &h);
            // Only the top row counts towards the width and only the left column towards the
            // height; otherwise tiles would be counted several times.
            if (r == 0) gMapPixelWidth = static_cast<i16>(gMapPixelWidth + w);
            if (c == 0) gMapPixelHeight = static_cast<i16>(gMapPixelHeight + h);
            FreeMapTile();
        }
    if (gMapPixelWidth > kMapImageSize) gMapPixelWidth = kMapImageSize;
    if (gMapPixelHeight > kMapImageSize) gMapPixelHeight = kMapImageSize;
    u16 hx = 0, hy = 0;
    // The hex at the far corner gives the last column and row, so one is added for the counts,
    // which are capped at the map's array size. If the corner hits no hex, the previous size
    // stays.
    if (MapPixelToHex(gMapPixelWidth, gMapPixelHeight, &hx, &hy)) {
        gGameMap.width = static_cast<u16>(hx + 1 > kMapColumns ? kMapColumns : hx + 1);
        gGameMap.height = static_cast<u16>(hy + 1 > kMapRows ? kMapRows : hy + 1);
    }
    ClampScroll();
    // Comes last, because the markers are painted over the tiles and the loop runs over the size
    // just set.
    DrawAllHexMarkers();
    return true;
}

namespace {

// The first country of the first present player for which the test holds, 0 none.
template <typename Test>
u8 FirstPlayerCountry(Test test, bool last = false) {
    u8 found = 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        const u8 country = gScenario.players[p].country[0];
        // A country of 0 marks an absent player, who is passed over without running the test.
        if (country == 0 || !test(p)) continue;
        found = country;
        // With last set the search goes on, so the highest matching player wins.
        if (!last) break;
    }
    return found;
}

// The nation whose flag a hex shows, 0 none.
u8 HexMarkerNation(i16 x, i16 y, u32 w) {
    if (gGameMode != MODE_HEX_DATA_EDITOR) return static_cast<u8>(w & SHEX_NATION);
    switch (gHexEditMode) {
    case 1: return FirstPlayerCountry([&](int p) { return IsSupplyHex(x, y, static_cast<u8>(p)) != 0; });
    case 2:
        return FirstPlayerCountry([&](int p) {
            return HexVictoryLevel(x, y, gScenario.players[p].side) != 0;
        });
    // Each player has a deploy bit, SHEX_DEPLOY shifted by the player's number. If players 0 and 2
    // both have theirs set, player 2's country is shown.
    case 4: return FirstPlayerCountry([&](int p) { return (w & (SHEX_DEPLOY << p)) != 0; }, true);
    default: return static_cast<u8>(w & SHEX_NATION);
    }
}

}  // namespace

void DrawHexMarkers(i16 x, i16 y) {
    MapImageChanged();
    if (x < 0 || y < 0 || x >= kMapColumns || y >= kMapRows || !gMapBitmap.pixels) return;
    const u32 w = gScenario.hexes[y][x].bits;
    const u8 nation = HexMarkerNation(x, y, w);
    // A hex without a nation gets no supply or victory sign either.
    if (nation == 0) return;
    const i32 cx = HexToPixelX(x);
    const i32 cy = HexToPixelY(x, y);
    u16 fw = 0, fh = 0;
    GetShapeFrameSize(nation - 1, &gFlagShapes, &fw, &fh);
    // Frames start at 0 and nations at 1. The flag is centred across the hex with its foot 25
    // below cy, whatever its height: one 15 high starts at cy + 10.
    DrawKeptShape(&gMapBuffer, &gFlagShapes, nation - 1, cx - fw / 2, cy + 25 - fh);
    if (gGameMode == MODE_HEX_DATA_EDITOR && gHexEditMode == 4) return;
    // Any of the seven bits 17 to 23 makes it a victory hex, and any of the four bits 8 to 11 a
    // supply hex.
    const bool victory = (w & (0x7Fu << 17)) != 0;
    const bool supply = (w & (0xFu << 8)) != 0;
    const i32 frame = victory && supply ? 12 : victory ? 11 : supply ? 10 : -1;
    if (frame < 0) return;
    GetShapeFrameSize(frame, &gUiShapes, &fw, &fh);
    DrawKeptShape(&gMapBuffer, &gUiShapes, frame, cx - fw / 2, cy + 29 - fh);
}

void DrawAllHexMarkers() {
    for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x)
        for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y) DrawHexMarkers(x, y);
}

// Buttons --------------------------------------------------------------------------------

i16 gHoverButton = -1;

// Checks the index against the table's count, which DrawButton cannot do for the table it is
// given.
void RedrawButton(i16 index) {
    if (!gHotspotTable || index < 0 || index >= gHotspotCount) return;
    DrawButton(gHotspotTable, index);
}

void DrawButton(HotspotRecord* table, i16 index) {
    if (!table || index < 0) return;
    HotspotRecord& r = table[index];
    // The label colour changes only along with a picture; a greyed button without one keeps 6.
    u8 colour = 6;
    i16 frame = r.shape;
    const ShapeTable* sheet = nullptr;
    // A hidden button marked HS_SHAPE_ONLY still shows its raised picture. The label and custom
    // drawing further down do not depend on HS_VISIBLE.
    if (!(r.flags & HS_VISIBLE)) {
        if (r.flags & HS_SHAPE_ONLY) {
            sheet = r.shape >= 0 ? GetButtonShape(&frame) : nullptr;
            if (sheet) DrawKeptShape(&gScreenBuffer, sheet, frame + gButtonFrameUp, r.x1, r.y1);
        }
    } else {
        // Runs before the remaining flags and the shape are read, so changes the hook makes to the
        // record show in this same drawing.
        if ((r.flags & HS_PRE_DRAW) && r.preDraw) r.preDraw(index);
        // GetButtonShape receives the frame by address and may change it, so the looks below are
        // counted from frame, not from r.shape.
        sheet = r.shape >= 0 ? GetButtonShape(&frame) : nullptr;
        if (sheet) {
            i32 look = frame + gButtonFrameUp;
            // The order sets the priority: greyed hides pressed or checked, and either of those
            // stops the blinking.
            if (r.flags & HS_GREYED) {
                look = frame + gButtonFrameGreyed;
                colour = 11;
            } else if (r.flags & (HS_CHECKED | HS_PRESSED)) {
                look = frame + gButtonFrameDown;
                colour = 1;
            } else if ((r.flags & HS_BLINK) && gGotChatMessage) {
                // The phase turns over at each drawing, so the blinking runs only as fast as the
                // button is redrawn.
                r.flags ^= HS_BLINK_PHASE;
                look = (r.flags & HS_BLINK_PHASE) ? frame + gButtonFrameUp : frame + gButtonFrameDown;
            }
            DrawKeptShape(&gScreenBuffer, sheet, look, r.x1, r.y1);
            if ((r.flags & HS_PRESS_ANIM) && gToggleAnimButton == index && r.shape >= 0)
                DrawKeptShape(&gScreenBuffer, &gUiShapes, 213 + 26 * gToggleAnimStep + r.shape, r.x1, r.y1);
        }
    }
    if ((r.flags & HS_LABEL) && r.textId >= 0) {
        const char* text = GetString(STR_GUI, r.textId);
        if (text) {
            i32 x;
            // Beside a picture the label starts 5 pixels after it; without one it is centred: x1 =
            // 100, x2 = 200 and a text 40 wide start at 130.
            if (sheet) {
                u16 fw = 0, fh = 0;
                GetShapeFrameSize(frame, sheet, &fw, &fh);
                x = r.x1 + fw + 5;
            } else {
                x = r.x1 + (r.x2 - r.x1) / 2 - GetTextWidth(text) / 2;
            }
            SetTextColor(colour);
            // Passed through "%s" so that a percent sign in the label is not read as a format.
            DrawTextAt(static_cast<i16>(x), static_cast<i16>(r.y1 + (r.y2 - r.y1) / 2 - 3), &gScreenBuffer, "%s",
                       text);
            // Leaves 227 as the text colour, whatever it was before the call.
            SetTextColor(227);
        }
    }
    // Last, so the hook can paint over the picture and the label.
    if (r.flags & HS_CUSTOM_DRAW) CallButtonDrawHook(&r, index);
}

void RedrawButtons() {
    if (!gHotspotTable) return;
    for (i16 i = 0; i < gHotspotCount; ++i)
        if (gHotspotTable[i].flags & (HS_VISIBLE | HS_SHAPE_ONLY)) DrawButton(gHotspotTable, i);
}

void DrawButtons(HotspotRecord* table) {
    if (!table) return;
    // No count is used: the table must end with a record marked HS_END, or the loop runs past it.
    for (i16 i = 0; !(table[i].flags & HS_END); ++i)
        if (table[i].flags & (HS_VISIBLE | HS_SHAPE_ONLY)) DrawButton(table, i);
}

void CallButtonDrawHook(HotspotRecord* record, i16 index) {
    if (record && record->customDraw) record->customDraw(index);
}

void SetHoverButton(i16 index) { gHoverButton = index; }
