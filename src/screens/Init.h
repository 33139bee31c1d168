// Start-up and shutdown: the window, the data, the display surfaces and drawing records, the
// palette, the interface and icon shape files, the scratch image and the object-image pool,
// the settings file, the fatal-error exits and the orderly end of the program.
#pragma once
#include "ui/ScreenActions.h"  // LoadIconShapes, RestoreSurfaces, ExitError, endgame, gSettings
#include "world/ShapeNames.h"

// Brings the whole program up, ending in the intro and the start screen; false when the
// window cannot be made or the data is missing. A display or data failure after that ends
// the program through InitFail.
bool DoInit(i32 showCommand);
// Logs the code, shows "DirectDraw Init FAILED", releases everything and ends the program
// with a non-zero exit code. Codes: a display result (DisplayResultCode), 15 equipment
// file, 12 drawing records, 13 palette, 14 font, 6 interface shapes, 0 scratch image, 10
// object-image pool.
[[noreturn]] void InitFail(i32 code);

// Loads the interface shape files in their order, stopping at the first that is missing
// (its diagnostic logged).
bool LoadInterfaceShapes();
// Loads the start picture once; false, logged, when it cannot be read.
bool LoadStartPicture();
// Frees every loaded shape file: icons, interface sheets, map tiles, start picture, bridges.
void FreeGraphicsData();

// The display part of start-up: the two pages, the map image, the cursor and label images
// with their save-unders, the drawing records, the scratch image and the object-image pool.
// False, with what failed logged, when any of them cannot be made.
bool SetUpDisplay();
// The pages and the off-screen surfaces alone; 0, or the display result code of the step
// that failed (nothing is left half made).
i32 CreateDisplaySurfaces();
// Takes the pixel pointers of the surfaces into the drawing records.
bool InitVFX();
// Releases the surfaces, the scratch image, the object-image pool, the shape files, the
// texts, the data archive and the scenario list.
void ReleaseGraphics();

// "game.pal" from the data archive into gGamePalette, once; false when it cannot be read.
bool LoadGamePalette();
// Loads the game palette and shows it; false, logged, when either fails.
bool InitPalette();

// The settings file "kq2.int" in the game folder. LoadSettings starts from the defaults,
// takes the file only when it is whole and its values in range, and applies the volumes;
// false when it was missing, short or broken (the defaults stay). SaveSettings writes it
// (replacing the old one only when the write succeeds).
bool LoadSettings();
bool SaveSettings();
void SetDefaultSettings();
