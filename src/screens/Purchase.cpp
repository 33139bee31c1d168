#include "screens/Purchase.h"

// Least draw function: the screen draws itself once it is built.
bool DrawPurchaseScreen() { return true; }

// Least enter function and actions: the screen sets itself up once it is built.
void EnterPurchaseScreen() {}
void PurchaseDone() {}
