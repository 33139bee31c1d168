// Deployment rules: the active player's list of units waiting to be placed, where a unit may
// stand, putting it on a hex or taking it back, the next player to deploy, and the transport
// a unit placed at sea receives.
#pragma once
#include "base/Types.h"

struct Unit;

// Hexes off the map while a unit waits.
constexpr u16 kOffMapX = 45;
constexpr u16 kOffMapY = 40;
constexpr int kPlaceListSize = 100;
constexpr u16 kPlaceEmpty = 0xFFFF;
// Slots of the list the deployment panel shows at once.
constexpr int kPlaceListShown = 8;

#pragma pack(push, 1)
struct PlaceListEntry {
    u16 unit;  // slot of the active player's unit, kPlaceEmpty none
    u8 key;    // sort key
};
#pragma pack(pop)
static_assert(sizeof(PlaceListEntry) == 3);

extern PlaceListEntry gPlaceTable[kPlaceListSize];
extern i16 gPlaceCount;
// First entry shown in the panel's list.
extern i16 gPlaceListTop;
// The unit slot chosen in the list, -1 none; a map click places it.
extern i16 gPlaceSelectedUnit;
extern u8 gPlaceFacing;
// While set, clicks on placed units change their entrenchment instead of placing.
extern u8 gPlaceEntrenchMode;
// First-turn deployment and editor placement: any deploy hex of the player will do.
extern u8 gInitialDeployment;

// Fills the list with the player's units waiting to be placed (state 1, arrival turn 0).
void BuildPlaceList(i16 player);
// Inside the map's inner area, free of a unit of the same medium, and passable (or at sea
// for a unit that can be carried).
bool IsHexEnterable(i16 x, i16 y, const Unit* unit);
// The hexes a placement may use: in play a supply hex of the player or one beside it (an
// aircraft its side's airfield); the first deployment also the player's deploy hexes; an
// editor every enterable hex.
enum PlaceRules : u8 { PLACE_RULES_PLAY, PLACE_RULES_FIRST_DEPLOYMENT, PLACE_RULES_EDITOR };
// Enterable and allowed by those rules.
bool CanPlaceUnitUnder(i16 x, i16 y, const Unit* unit, PlaceRules rules);
// The rules of the placement this machine's screen shows: the deployment panel (the first
// deployment or reinforcements) or an editor's; play on any other screen.
PlaceRules ScreenPlaceRules();
// Enterable and allowed by the rules of the placement screen shown (its shading, its clicks).
bool CanPlaceUnitAt(i16 x, i16 y, const Unit* unit);
// Puts the unit on the hex; without force the hex must be placeable. Even forced, the hex
// must lie inside the map and hold no other unit of the unit's medium. With record the
// placement is sent; with spot the unit spots around itself.
// A unit put on the map during a turn may act in it: not acted, moved or attacked, free to
// move and attack, with its equipment's full move. Every placement that sends its message
// does this first, as every machine that applies the message does.
void ReadyPlacedUnit(Unit* unit);
// Arrivals, the computer's purchases and the place message go by the rules of play, whatever
// screen a machine shows, so that every machine places alike; a placement screen's click
// gives its own rules.
bool PlaceUnit(u16 x, u16 y, Unit* unit, u8 force, i8 record, i8 spot);
bool PlaceUnitUnder(u16 x, u16 y, Unit* unit, u8 force, i8 record, i8 spot, PlaceRules rules);
// PlaceUnit's flags, named at the call.
enum : u8 { PLACE_CHECKED = 0, PLACE_FORCED = 1 };
enum : i8 { PLACE_UNSENT = 0, PLACE_SENT = 1 };
enum : i8 { PLACE_NO_SPOTTING = 0, PLACE_SPOTS = 1 };
// Takes a placed unit of the active player off the map and back into the list (unless
// quiet, on every machine). False, changing nothing, for a unit that is not on the map, is
// listed already, when the list is full, or (in play, not quiet) for a unit that was not
// placed in this deployment.
bool ReturnUnitToPlaceList(Unit* unit, i8 quiet);
// Removes the unit slot from the list and moves the panel's selection on.
void RemoveFromPlaceList(u16 unitSlot);
// Selects the unit shown in list slot 0..7 of the panel.
void SelectPlaceListSlot(i16 listSlot);
// The deployment panel's callbacks (they read gActiveButton): a click on a list slot
// (records 8..15) chooses its unit or, on the chosen one, lets it go; the edit-mode button
// switches clicks on placed units to entrenching; a right click on the map turns the
// placing facing, lowers an entrenchment, or in play acts as on the main map.
void PlaceListClick();
void TogglePlaceEditMode();
void PlaceRightClickOnMap();
// The next present player deploys; nothing changes when no other player is present.
void NextPlacingPlayer();
// The scenario editor's map screen goes to its deployment.
void GoToDeployScreen40();
// The first transport (air or sea) of the country, else of the side's main nation; -1 none.
i16 FindTransport(i16 country, u8 side, u8 air);
