// The pictures that sit on the map: the selection marker and hex marks, unit badges,
// flags and strategic dots, firing and explosions.
#include "Sheets.h"

bool BuildMapSheets(DataSet&) { return true; }
