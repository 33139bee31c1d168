// The 8-bit drawing library: pixels, lines, shape frames, glyphs, fills and rectangle
// copies into plain memory, clipped to a drawing target. It knows nothing of the display
// or of the game, allocates nothing and keeps no state.
//
// Shape files and fonts are outside input: every routine that reads them takes the size
// of the loaded data and answers kGfxBadData instead of reading past it. A frame is checked
// before anything of it is drawn, so a broken frame draws nothing.
#pragma once
#include <cstdint>

// An 8-bit pixel area. Pixel (x, y) is the byte at pixels + y * (maxX + 1) + x, so maxX is
// also the row stride minus one (a locked surface's pitch minus one).
struct Bitmap {
    uint8_t* pixels;
    int32_t maxX;
    int32_t maxY;
    int32_t reserved1;  // always 0, not read
    int32_t reserved2;  // always 0, not read
};

// A drawing target: a bitmap and an inclusive rectangle in bitmap coordinates. Coordinates
// given to the routines are relative to (x1, y1); drawing is clipped to the rectangle cut
// by the bitmap.
struct DrawBuffer {
    Bitmap* bitmap;
    int32_t x1, y1, x2, y2;
};

// Result codes of the routines that take a DrawBuffer.
enum : int32_t {
    kGfxEmptyBitmap = -1,  // the target's bitmap is empty (or missing)
    kGfxEmptyClip = -2,    // the target's clip rectangle is empty
    kGfxOutside = -3,      // what was to be drawn lies wholly outside the clip rectangle
    kGfxEmptyBox = -4,     // the shape frame's box is empty
    kGfxBadData = -5,      // the shape or font data is broken or the frame is not in it
    kGfxBadArgument = -6,  // a missing table, routine or scratch area, or a bad fill value
    kGfxUnsupported = -7,  // transformation flags the library does not know
};

// Results of GfxLine besides -1 / -2.
enum : int32_t {
    kGfxLineWhole = 0,
    kGfxLineClipped = 1,
    kGfxLineNothing = 2,
};

// Line modes.
enum : int32_t {
    kGfxLineColour = 0,   // write a colour
    kGfxLineRemap = 1,    // replace each pixel p by table[p]
    kGfxLineRoutine = 2,  // call a routine for each pixel (any mode above 1)
};

// Called once per pixel of a line, in drawing order, with (x, y) relative to the target's
// corner; the line itself writes nothing.
using GfxDotRoutine = void (*)(int32_t x, int32_t y, void* context);

// What a line draws with; which member is read depends on the mode.
struct GfxLineValue {
    uint32_t colour = 0;
    const uint8_t* table = nullptr;  // 256 entries
    GfxDotRoutine routine = nullptr;
    void* context = nullptr;

    GfxLineValue(int32_t c) : colour(static_cast<uint32_t>(c)) {}
    GfxLineValue(uint32_t c) : colour(c) {}
    GfxLineValue(const uint8_t* t) : table(t) {}
    GfxLineValue(GfxDotRoutine r, void* ctx = nullptr) : routine(r), context(ctx) {}
};

// Pixels. The previous (or current) value 0 .. 255, or -1 / -2 / -3.
int32_t GfxPutPixel(DrawBuffer* target, int32_t x, int32_t y, uint32_t colour);
int32_t GfxGetPixel(DrawBuffer* target, int32_t x, int32_t y);

// Draws the line from (x1, y1) to (x2, y2), both included. Clipping never changes which
// pixels are drawn: exactly the unclipped line's pixels inside the clip rectangle are.
// 0 drawn whole, 1 drawn clipped, 2 nothing inside, or -1 / -2 (-6 for a missing table or
// routine).
int32_t GfxLine(DrawBuffer* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mode,
                const GfxLineValue& value);

// Draws a shape frame with its hot spot at (x, y). 0, or -1 .. -5.
int32_t GfxShape(DrawBuffer* target, const uint8_t* data, uint32_t size, int32_t frame, int32_t x,
                 int32_t y);

// Draws a shape frame turned (angle in tenths of a degree, clockwise on the screen) and
// scaled (16.16 fixed point, -1.0 is 0xFFFF0000) about its hot spot at (x, y). The frame is
// built in the scratch area first (at least box width x height bytes), where 255 means
// transparent, so colour 255 of a transformed frame is not drawn. Scale x -1.0 mirrors the
// frame about the hot spot's column, pixel for pixel. A turned frame of one row has no
// height and draws nothing. Flags other than 0 answer kGfxUnsupported.
int32_t GfxShapeXform(DrawBuffer* target, const uint8_t* data, uint32_t size, int32_t frame,
                      int32_t x, int32_t y, uint8_t* scratch, uint32_t scratchSize, int32_t angle,
                      int32_t scaleX, int32_t scaleY, uint32_t flags);

// Writes the colour into every pixel of the clip rectangle. 0, or -1 / -2.
int32_t GfxFill(DrawBuffer* target, uint32_t colour);

// Lays the source's picture onto the target so that source point (sx, sy) falls on target
// point (tx, ty). fill -1 copies the bytes; fill 0 .. 255 stores that colour in the target
// area instead. Overlapping areas of one bitmap are handled. 0, or -1 / -2 (either buffer)
// / -3 (no common area) / -6 (another fill value).
int32_t GfxCopyRect(DrawBuffer* source, int32_t sx, int32_t sy, DrawBuffer* target, int32_t tx,
                    int32_t ty, int32_t fill);

// Draws glyph `code` of a font with its top left corner at (x, y). Without a colour table
// the glyph's bytes are copied; with one each byte b is drawn as table[b], 255 leaving the
// pixel untouched. Answers the glyph's full width even when nothing was visible, or
// -1 / -2 / -5.
int32_t GfxChar(DrawBuffer* target, int32_t x, int32_t y, const uint8_t* font, uint32_t fontSize,
                uint8_t code, const uint8_t* colours);

// The glyph's width, or -5 when the glyph is not inside the font data.
int32_t GfxCharWidth(const uint8_t* font, uint32_t fontSize, uint8_t code);

// The font's glyph height, or -5.
int32_t GfxFontHeight(const uint8_t* font, uint32_t fontSize);

// 0 when the font header and all 256 glyphs lie inside the data, else -5.
int32_t GfxFontCheck(const uint8_t* font, uint32_t fontSize);

// The frame count, or -5 when the header or frame table does not fit in the data.
int32_t GfxShapeCount(const uint8_t* data, uint32_t size);

// 0 when every frame (header, box and pixel rows) and every palette block lies inside the
// data, else -5 with the first bad frame in *badFrame (when given). Loaders call it once to
// refuse a broken file with a diagnostic; drawing checks each frame again regardless.
int32_t GfxShapeCheck(const uint8_t* data, uint32_t size, int32_t* badFrame = nullptr);

// Header words of a frame: the packed full size ((width - 1) << 16 | (height - 1)), the packed
// hot spot (x << 16 | y), the packed box size (width << 16 | height) and the packed box origin
// (x1 << 16 | y1 & 0xFFFF). Each answers 0 when the frame's header is not inside the data.
uint32_t GfxFrameSize(const uint8_t* data, uint32_t size, int32_t frame);
uint32_t GfxFrameHotSpot(const uint8_t* data, uint32_t size, int32_t frame);
uint32_t GfxShapeBoxSize(const uint8_t* data, uint32_t size, int32_t frame);
uint32_t GfxShapeBoxOrigin(const uint8_t* data, uint32_t size, int32_t frame);

// Cosine and sine of an angle in tenths of a degree, in 16.16 fixed point. Returns 0.
int32_t GfxSinCos(int32_t angle, int32_t* cosOut, int32_t* sinOut);

// cos(i / 10 degrees) in 16.16 fixed point, rounded, for i = 0 .. 900.
extern const int32_t gCosTable[901];
