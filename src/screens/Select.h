// The scenario (modes 20, 21) and campaign (22) selection screens.
#pragma once
#include "ui/ScreenActions.h"  // DrawScenarioSelectScreen, DrawCampaignScreen
