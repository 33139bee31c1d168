#include "world/Victory.h"

#include "world/Unit.h"

// The lists themselves come with the victory rules; a newly loaded scenario starts
// undecided.
void BuildVictoryHexList() { gVictoryLevel = 255; }

void BuildAirfieldList() {}

void SetPortSupply() {}
