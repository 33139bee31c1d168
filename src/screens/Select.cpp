#include "screens/Select.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawScenarioSelectScreen() { return true; }
bool DrawCampaignScreen() { return true; }
