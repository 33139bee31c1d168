// The program's process entry.
#include "screens/Main.h"

int main() { return WinMain(1); }
