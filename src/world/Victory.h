// Victory: the victory hex lists, the airfield list, port supply and the victory checks.
#pragma once
#include "world/Types.h"

// Lists every hex carrying a victory bit of each side; resets the result.
void BuildVictoryHexList();
// Lists every airfield hex with the hex that decides who controls it.
void BuildAirfieldList();
// Makes every owned port a supply source of its owner.
void SetPortSupply();
