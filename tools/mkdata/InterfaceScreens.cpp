// The other screens' sheets.
#include "Sheets.h"

bool BuildScreenSheets(DataSet&) { return true; }
