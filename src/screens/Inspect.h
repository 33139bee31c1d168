// The inspect screen (mode 19): one unit with its equipment and transport, kills, leader and
// awards, renamed and stepped through by its owner. The commander's dossier (16): the name,
// portrait, campaign results, medals, and kills and losses by category, of the active
// player's commander or of a high-score entry.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // DrawInspectScreen, DrawDossierScreen

struct Dossier;
struct HotspotRecord;

// The dossier shown: a high-score entry 0..4, or the active player's own record.
constexpr u8 kOwnDossier = 255;
extern u8 gSelectedHighScore;

extern HotspotRecord DossierHotspots[];
extern HotspotRecord InspectHotspots[];
enum : i16 {
    DOSSIER_PORTRAIT = 0,
    DOSSIER_NAME = 1,
    DOSSIER_FIRST_MEDAL = 2,
    DOSSIER_MEDALS = 18,
    DOSSIER_DONE = 36,
};
enum : i16 {
    INSPECT_ICON = 0,
    INSPECT_NAME = 1,
    INSPECT_LEADER = 2,
    INSPECT_MOVE_CLASS = 3,
    INSPECT_CLASS = 9,
    INSPECT_TRANSPORT_ICON = 21,
    INSPECT_TRANSPORT_MOVE_CLASS = 22,
    INSPECT_CLASS_ABILITY = 30,
    INSPECT_SPECIAL_ABILITY = 31,
    INSPECT_FIRST_AWARD = 32,
    INSPECT_AWARD_ROWS = 5,
    INSPECT_AWARDS_PER_ROW = 5,
    INSPECT_NEXT_UNIT = 65,
    INSPECT_DONE = 66,
};

// The record the dossier screen shows, and the nation its portrait and medals follow.
Dossier* GetShownDossier();
u8 GetShownDossierNation();
void SetupDossierButtons();
void RenameCommander();
// Stores a commander's name typed into the entry field into the dossier shown.
void StoreCommanderName(const char* text);
void DrawDossierName(i16 record);
void EraseDossierName(i16 record);
void DrawCommanderNamePrompt(char* text);
// The medal shape for a nation and a block result 0..2.
i16 MedalShape(u8 nation, u8 result);

void DrawInspectUnitStats();
void DrawInspectTransportStats();
void DrawInspectButton(i16 record);
void EraseInspectButton(i16 record);
void InspectHover();
void InspectNextUnit();
void InspectRenameUnit();
// Gives the shown unit a name typed into the entry field; false when nothing was stored.
bool StoreUnitName(const char* text);
void DrawUnitNamePrompt(char* text);
void SetupInspectAwards();
