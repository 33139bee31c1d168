#include "net/Mplay.h"

u16 gTurnTimeLimit = 0;
