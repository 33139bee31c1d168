#include "ui/Hotspot.h"

i32 gGameMode = 0;
i32 gPrevGameMode = 0;
