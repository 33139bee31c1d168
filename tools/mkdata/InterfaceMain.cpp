// The main map screen: frame pieces, command bar buttons, objective markers, the turn
// plate and the text box.
#include "Sheets.h"

bool BuildMainScreenSheets(DataSet&) { return true; }
