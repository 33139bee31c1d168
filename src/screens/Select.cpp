#include "screens/Select.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawScenarioSelectScreen() { return true; }
bool DrawCampaignScreen() { return true; }

// Least enter functions and actions: the screens set themselves up once they are built.
void EnterScenarioSelectScreen() {}
void EnterCampaignScreen() {}
void ScenarioSelectBack() {}
void ScenarioListScrollUp() {}
void ScenarioListScrollDown() {}
void CampaignScreenBack() {}
