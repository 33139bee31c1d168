// The game palette: ramps laid along the map shading's permutation, the interface's fixed
// colours, and nearest-colour look-ups for pictures drawn in full colour.
#pragma once
#include <cstdint>

struct Rgb {
    uint8_t r, g, b;
};

// Palette indexes with a fixed meaning for the game's code.
enum : uint8_t {
    kColBlack = 0,
    kColLabelDown = 1,    // button label, pressed or checked
    kColLabel = 6,        // button label
    kColLabelGrey = 11,   // button label, greyed
    kColOutline = 13,     // outline round the shaded hexes
    kColShadow = 15,      // text shadow, label outline
    kColPlateText = 19,   // turn and result plates
    kColGrid = 64,        // hex grid
    kColTooltip = 104,    // floating label text
    kColSelected = 109,   // chosen list entry, current terrain name
    kColWarning = 122,    // low fuel, roads drawn by the editor
    kColText = 227,       // ordinary text
    kColHighlight = 232,  // new-save row and folders
    kColClear = 255,      // transparent and colour key; never drawn opaque
};

// The 256 colours (index 255 is never drawn opaque).
const Rgb* GamePaletteColours();

// The map shading's permutation (index -> its shaded look).
const uint8_t* ShadeRemapTable();

// True for the colours map pictures may use: their shaded look is the same colour darker.
bool IsMapColour(uint8_t index);

// Nearest palette colour to r, g, b (0 .. 255 each, clamped): any colour but 255, or only
// map colours.
uint8_t NearestColour(float r, float g, float b);
uint8_t NearestMapColour(float r, float g, float b);

// How much a map colour's shaded look is darker (brightness factor of one step).
constexpr float kShadeFactor = 0.70f;
