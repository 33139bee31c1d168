// The roster (mode 24): the active player's units in pages of ten cards with their figures
// and commands, and before the first turn of a campaign scenario the place where core units
// are reinforced, upgraded or disbanded. The deployment panel (modes 25, 37, 40): the list of
// units waiting to be placed, sliding in over the map, and the map clicks that place and
// pick them up.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // SortUnitList, RefreshDeployList
#include "world/Place.h"       // PlaceListEntry

struct HotspotRecord;
struct Unit;

// ---- Roster ----
constexpr int kRosterShown = 10;  // cards on a page, in rows of two
constexpr int kRosterFirstCard = 16;
extern PlaceListEntry gRosterList[kPlaceListSize];
extern u16 gRosterCount;
extern i16 gRosterTop;  // always even
extern i16 gRosterSelectedUnit;
// Where a class stands in the roster's order, -1 not listed; the class picture's button shape.
extern const i8 gClassRank[22];
extern const i16 gClassPicture[22];
// The sort key: the class's order, then the nation's place among the active player's countries.
u8 UnitListKey(const Unit* unit);

extern HotspotRecord RosterHotspots[];
enum : i16 {
    ROSTER_CARD = 0,
    ROSTER_CLASS_PICTURE = 1,
    ROSTER_SCROLL_UP = 26,
    ROSTER_SCROLL_DOWN = 27,
    ROSTER_THUMB = 28,
    ROSTER_TRACK = 29,
    ROSTER_FLAG = 30,
    ROSTER_NEXT_NATION = 31,
    ROSTER_DOSSIER = 32,
    ROSTER_INSPECT = 33,
    ROSTER_SHOW_ON_MAP = 34,
    ROSTER_PURCHASE = 35,
    ROSTER_REINFORCE = 36,
    ROSTER_UPGRADE = 37,
    ROSTER_DISBAND = 38,
    ROSTER_GAME_MENU = 39,
    ROSTER_DONE = 40,
};

void BuildRosterList();
void FillRosterEntries();
void SelectRosterEntry();
void UpdateRosterCommands();
void ShowRosterUnitStats();
void RosterCommandClick();
void RosterNextNation();
// One strength point for the selected unit at one point's price; false when it may have none.
bool ReinforceUnit();
void RosterOpenGameMenu();
void RosterScrollUp();
void RosterScrollDown();
void RosterTrackClick();
void RosterDragThumb();
void DrawRosterButton(i16 record);
void EraseRosterButton(i16 record);
void HoverRosterButton();

// ---- Deployment panel ----
extern HotspotRecord DeployPanelHotspots[];
enum : i16 {
    DEPLOY_MAP = 0,
    DEPLOY_NEXT_PLAYER = 1,
    DEPLOY_EDIT_MODE = 2,
    DEPLOY_STRATEGIC = 5,
    DEPLOY_DONE = 7,
    DEPLOY_FIRST_SLOT = 8,
    DEPLOY_SCROLL_UP = 16,
    DEPLOY_SCROLL_DOWN = 17,
    DEPLOY_THUMB = 18,
    DEPLOY_TRACK = 19,
};
// The thumb's travel per list position and the number of positions.
extern i16 gDeployThumbStep;
extern i16 gDeployThumbPositions;

void SlideDeployPanel();
// The left click on the map while deploying: picks up, entrenches or places.
void DeployMapClick();
// Places the chosen unit on the hex (steps of the map click after the hex is found); true
// when it stands there. A placement that fails leaves the unit as it was and sends nothing.
bool PlaceChosenUnitAt(u16 x, u16 y);
void DeployListScrollUp();
void DeployListScrollDown();
void DeployListTrackClick();
void PlaceDeployThumb();
void HoverDeployPanel();
void DrawDeploySlot(i16 record);
void EraseDeployButton(i16 record);
void DeployToggleStrategicMap();
void InspectDeploySlot();
