// Start-up and shutdown.
#pragma once
#include "ui/ScreenActions.h"  // LoadIconShapes
#include "world/ShapeNames.h"
