// The unit panel (mode 30): one unit's card over the map with its values and the buttons of
// its actions.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // OpenUnitPanel, gPanelUnit, gNewUnitPanel, gPanelFromPurchase

struct HotspotRecord;

constexpr int kUnitPanelRecords = 26;
extern HotspotRecord UnitPanelHotspots[kUnitPanelRecords + 1];

// Records of the panel.
enum : i16 {
    UNIT_PANEL_MOUNT = 0,
    UNIT_PANEL_EMBARK = 1,
    UNIT_PANEL_RESUPPLY = 2,
    UNIT_PANEL_REINFORCE = 3,
    UNIT_PANEL_RENAME = 4,
    UNIT_PANEL_CLOSE = 5,
    UNIT_PANEL_NAME = 6,
    UNIT_PANEL_MARK_LEVEL = 7,
    UNIT_PANEL_MARK_LEADER = 8,
    UNIT_PANEL_MARK_MOVED = 9,
    UNIT_PANEL_MARK_TRANSPORT = 10,
    UNIT_PANEL_PICTURE = 11,
    UNIT_PANEL_FIRST_VALUE = 12,
};

// The texts of the panel's values for a unit: fuel, ammunition, gun range, initiative,
// spotting, strength, the four attacks and the four defences, in the order of records 12..25.
struct UnitPanelValues {
    char text[14][16];
    u8 fuelLow;  // the fuel is at most half the maximum: shown in the warning colour
};
void FormatUnitPanelValues(const Unit* unit, UnitPanelValues* out);

// Pre-draw of the panel's records: the panel picture under the record. Custom draw of the
// name field (the unit's name) and of the unit's picture (its card).
void DrawUnitPanelButton(i16 record);
void UnitPanelHelp(i16 record);
