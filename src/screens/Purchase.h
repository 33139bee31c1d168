// The purchase and upgrade screens (modes 5, 6, 7).
#pragma once
#include "ui/ScreenActions.h"  // DrawPurchaseScreen
