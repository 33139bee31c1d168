#include "screens/Purchase.h"

// Least draw function: the screen draws itself once it is built.
bool DrawPurchaseScreen() { return true; }

// STANDIN(purchase screen): they do nothing until the screen is built.
void EnterPurchaseScreen() {}
void PurchaseDone() {}
