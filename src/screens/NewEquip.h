// The new-equipment screen shown between campaign scenarios (mode 31): the equipment that
// became available to the country since the last scenario, over the new scenario's map.
// The list is the purchase screen's (gNewEquipment, gEquipmentListTop).
#pragma once
#include "base/Types.h"
#include "ui/Hotspot.h"
#include "ui/ScreenActions.h"  // ShowNewEquipment, LeaveNewEquipment

struct EquipmentRecord;

// The country and the date window the screen was last opened for.
extern u8 gNewEquipCountry;
extern i16 gNewEquipFromYear, gNewEquipFromMonth, gNewEquipToYear, gNewEquipToMonth;
// The chosen equipment's id and record (0 and null until one is chosen).
extern i16 gNewEquipChosenId;
extern const EquipmentRecord* gNewEquipChosen;

constexpr int kNewEquipRecords = 25;
constexpr int kNewEquipRows = 4;
enum : i16 { NEQ_FIRST_ROW = 16, NEQ_UP = 20, NEQ_DOWN = 21, NEQ_THUMB = 22, NEQ_TRACK = 23, NEQ_DONE = 24 };
extern HotspotRecord NewEquipmentHotspots[kNewEquipRecords + 1];

// The equipment's first date lies after (fromYear, fromMonth) and not after (toYear, toMonth).
bool EquipmentIntroducedIn(const EquipmentRecord& e, i16 fromYear, i16 fromMonth, i16 toYear, i16 toMonth);
// Lists the equipment humans may have of the country introduced in the window, by first
// date (equal dates keep id order).
void BuildNewEquipmentList(u8 country, i16 fromYear, i16 fromMonth, i16 toYear, i16 toMonth);
void SelectNewEquipment(i16 row, bool redraw);
void DrawNewEquipmentIcon(i16 record);
void DrawNewEquipmentStats();
void NewEquipmentRowClick();
void NewEquipmentScrollUp();
void NewEquipmentScrollDown();
void NewEquipmentDragThumb();
void NewEquipmentTrackClick();
void NewEquipmentHover();
void NewEquipmentButtonBackground(i16 record);
