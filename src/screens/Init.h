// Start-up and shutdown: the display surfaces and drawing records, the interface and icon
// shape files, the scratch image and the object-image pool, and the fatal-error exit.
#pragma once
#include "ui/ScreenActions.h"  // LoadIconShapes, RestoreSurfaces, ExitError
#include "world/ShapeNames.h"

// Loads the interface shape files in their order, stopping at the first that is missing
// (its diagnostic logged).
bool LoadInterfaceShapes();
// Loads the start picture once; false, logged, when it cannot be read.
bool LoadStartPicture();

// The display part of start-up: the two pages, the map image, the cursor and label images
// with their save-unders, the drawing records, the scratch image and the object-image pool.
// False, with what failed logged, when any of them cannot be made.
bool SetUpDisplay();
// Takes the pixel pointers of the surfaces into the drawing records.
bool InitVFX();
// Releases the surfaces, the scratch image, the object-image pool and the shape files.
void ReleaseGraphics();
