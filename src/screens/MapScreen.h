// The main map screen: its command bar and map clicks.
#pragma once

// Applies the command bar's enable rules and redraws its buttons.
void UpdateMainButtons();
