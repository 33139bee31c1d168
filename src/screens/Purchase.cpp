#include "screens/Purchase.h"

// Least draw function: the screen draws itself once it is built.
bool DrawPurchaseScreen() { return true; }
