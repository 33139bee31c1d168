// Writes shape files: the encoder the demo data is made with. What it writes, GfxShape
// draws back to the same pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ShapePaletteEntry {
    uint8_t index, red, green, blue;
};

// One frame to encode: a picture and its hot spot. Pixels of the transparent colour become
// skips and row ends (they are left untouched when the frame is drawn); every other colour,
// 0 and 255 included, is drawn. The frame's box is the bounding box of the drawn pixels.
struct ShapeFrameSource {
    const uint8_t* pixels = nullptr;  // width x height bytes, rows pitch bytes apart
    int32_t width = 0;                // 1 .. 65536
    int32_t height = 0;               // 1 .. 65536
    int32_t pitch = 0;                // 0 means width
    int32_t hotX = 0;                 // 0 .. 65535, in picture coordinates
    int32_t hotY = 0;
    int32_t transparent = -1;         // 0 .. 255, or -1 when every pixel is drawn
    std::vector<ShapePaletteEntry> palette;  // written as the frame's palette block when not empty
};

// Encodes the frames into a whole shape file in out. False, with the reason in *error when
// given, for a frame that cannot be stored (missing pixels, sizes or hot spot out of range,
// a file past 4 GB); out is then left empty.
bool EncodeShapeFile(const std::vector<ShapeFrameSource>& frames, std::vector<uint8_t>& out,
                     std::string* error = nullptr);
