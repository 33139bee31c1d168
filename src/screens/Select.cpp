#include "screens/Select.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawScenarioSelectScreen() { return true; }
bool DrawCampaignScreen() { return true; }

// STANDIN(scenario and campaign selection): they do nothing until the screen is built.
void EnterScenarioSelectScreen() {}
void EnterCampaignScreen() {}
void ScenarioSelectBack() {}
void ScenarioListScrollUp() {}
void ScenarioListScrollDown() {}
void CampaignScreenBack() {}
