// The display: two 640 x 480 8-bit pages that swap on Flip, off-screen 8-bit surfaces,
// rectangle copies with and without a source colour key, colour fill, and one 256-entry
// palette that shows at once when set. Pixel memory of a surface never moves, so pointers
// taken by a lock stay valid while the surface lives (the back buffer's memory is the
// other page after each flip; lock it again).
//
// Every call that touches a lost surface answers Result::SurfaceLost until the surface is
// restored (InjectSurfaceLoss makes one lost, for tests). Any thread may draw while it holds
// the display lock (Threads.h); Flip, FlipToGDI and palette changes show on the screen when
// called on the main thread (from another thread, at the main thread's next queue call).
#pragma once
#include <cstdint>
#include <cstddef>
#include <vector>

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Right and bottom exclusive.
struct Rect {
    int32_t left, top, right, bottom;
};

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};
static_assert(sizeof(PaletteEntry) == 4);

enum class Result {
    Ok,
    SurfaceLost,
    SurfaceBusy,    // flip while the back buffer is locked
    NotLocked,      // unlock of a surface that is not locked
    InvalidRect,    // a rectangle outside its surface or upside down
    InvalidParams,  // null surface, bad palette range, bad size
    NoColorKey,     // a keyed copy from a surface without a colour key
    NoDisplay,      // InitDisplay has not run
};
// "DDERR_SURFACELOST" style names for the log.
const char* ResultName(Result result);

struct Surface;

// Creates the two pages (cleared to 0) and a black palette. False without InitPlatform.
bool InitDisplay();
void ShutdownDisplay();
bool DisplayReady();
// The page on screen and the one drawn into; null before InitDisplay. The two objects stay
// the same across flips, their memory swaps.
Surface* PrimarySurface();
Surface* BackBuffer();

// An off-screen surface (width and height 1..4096); pitch 0 chooses the width, a larger
// one is kept. Cleared to 0. Null on a bad size.
Surface* CreateSurface(int width, int height, int pitch = 0);
// Releases an off-screen surface (the pages go with ShutdownDisplay).
void ReleaseSurface(Surface* surface);

// Source colour key: pixels of this index are skipped by keyed copies; -1 none.
Result SetColorKey(Surface* surface, int key);

struct LockedSurface {
    uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next, >= width
    int width = 0;
    int height = 0;
};
// Locks do not count: a second lock answers the same memory, one unlock releases. With an
// area, the caller reads and writes only that rectangle of it until it locks again.
Result LockSurface(Surface* surface, LockedSurface* out, const Rect* area = nullptr);
Result UnlockSurface(Surface* surface);
// What a surface holds now, to be read only (in area, when given): no lock, and the screen
// is not changed by it.
Result PeekSurface(Surface* surface, LockedSurface* out, const Rect* area = nullptr);

// What the back page holds in the areas, to be read only there and at once, by a caller
// holding the display lock: the front page's memory when every pixel of them still waits
// to be copied from there (it holds the same pixels, and the copies go on waiting), else
// the back page's, brought up to date in them. Without areas, the back page as it is.
Result PeekBackPage(const Rect* areas, int count, LockedSurface* out);

constexpr uint32_t kBltSourceKey = 0x1;  // skip the source's colour key

// Copies srcRect of src (null: all of it) onto dstRect of dst (null: all of it), scaling
// by nearest pixel when the sizes differ. Source and target may be the same surface.
Result Blt(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect, uint32_t flags);
// Copies srcRect of src (null: all of it) with its top left at (x, y) of dst, unscaled.
Result BltFast(Surface* dst, int x, int y, Surface* src, const Rect* srcRect, uint32_t flags);
// Fills rect of dst (null: all of it) with colour.
Result FillRect(Surface* dst, const Rect* rect, uint8_t colour);
// Copies rect of the front page to the same place of the back page, but only where and when
// it is needed: before anything reads or draws a part of it on the back page, draws on a part
// of it on the front page, locks a page without an area that misses it, or the pages flip.
// A copy from the back page to the same place of the front page leaves the waiting parts
// alone (it would change nothing there), and a plain copy or fill onto the back page, or a
// drawing announced by WillOverwrite, makes the part it covers unneeded. The back page reads
// as if the copy were made.
Result CopyFrontToBackLater(const Rect* rect);
// The caller, holding the display lock, is about to write every pixel of area of the surface
// through its lock: what waits to be copied there is not needed.
void WillOverwrite(Surface* surface, const Rect* area);

// Swaps the pages and shows the new front page, paced by the display's refresh.
Result Flip();
// Makes the first page the one on screen again (before a system box).
Result FlipToGDI();

// A mark of what the surfaces hold: it moves on with every copy, fill, lock and unlock,
// flip, colour key and owed copy, and at every call while a surface is locked (its memory
// may change at any time). The same mark twice: nothing was drawn anywhere in between.
uint32_t DisplayChanges();

// For one that keeps a picture of part of the screen and puts it back only where it may be
// gone: each page remembers, per row and group of eight columns, where it may hold other than
// what was last kept there. Every copy, fill and lock of a page marks what it may write (a
// lock: its area, or the whole page); a copy that only brings one page level with the other
// (a flip's waiting copy, a plain copy to the same place of the other page) carries the
// source's marks instead, and losing or restoring the pages marks them whole.
//
// The parts of area where either page may not hold what was last kept there: rectangles of
// whole groups of columns cut to the area, in column order, groups marked alike joined; at
// most `most` of them, or -1 when there would be more.
int PageChanges(const Rect& area, Rect* parts, int most);
// What the caller keeps now stands in area of the back page (unmarked there, but for groups
// it covers in part); the front page may not hold it there.
void KeepBackPage(const Rect& area);

bool IsSurfaceLost(Surface* surface);
// Lost surfaces keep their memory (and pointers); restoring clears the loss, not the pixels.
// Restoring either page restores both.
Result RestoreSurface(Surface* surface);
// Marks a surface lost; null marks every surface and both pages.
void InjectSurfaceLoss(Surface* surface);

// The palette. Entries first .. first + count - 1 (0 <= first, first + count <= 256).
Result SetPaletteEntries(int first, int count, const PaletteEntry* entries);
Result GetPaletteEntries(int first, int count, PaletteEntry* entries);

// What the screen shows: the front page as last presented and the palette it went through.
struct PresentedFrame {
    std::vector<uint8_t> pixels;  // 640 x 480 palette indexes, row after row
    PaletteEntry palette[256] = {};
    uint32_t presentCount = 0;  // frames presented since InitDisplay (headless: read with a change)
    // 0x00RRGGBB of a pixel
    uint32_t Rgb(int x, int y) const {
        const PaletteEntry& e = palette[pixels[static_cast<std::size_t>(y) * kScreenWidth + x]];
        return (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
    }
};
// Brings pending changes to the screen first. False without a display.
bool ReadPresentedFrame(PresentedFrame* out);

}  // namespace platform
