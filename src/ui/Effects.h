// The map screen's smaller pieces of presentation: unit information and combat prediction
// texts, explosions of destroyed units and blown bridges, button tooltips, button shapes and
// their press animation, the unit card, the displayed layer, the strategic overview toggle,
// the map view rectangle and the main loop's screen refresh.
#pragma once
#include "base/Types.h"

struct Unit;
struct ShapeTable;
struct HotspotRecord;
struct DrawBuffer;

// ---- Button shapes ----

// The looks of the button GetButtonShape resolved last: frame offsets of its up, down
// (pressed or checked) and greyed pictures.
extern i16 gButtonFrameUp;
extern i16 gButtonFrameDown;
extern i16 gButtonFrameGreyed;
// Resolves a button-shape index into its sheet and frame (written back into index); null
// for an index without a picture (233, or outside 0 .. 324).
const ShapeTable* GetButtonShape(i16* index);

// The press animation of a button: the record, its step, the step count, the direction and
// the time of the last step.
extern i16 gToggleAnimButton;
extern i16 gToggleAnimStep;
extern i16 gToggleAnimSteps;
extern i16 gToggleAnimDir;
extern u32 gToggleAnimTime;
void StartButtonToggleAnim(i16 record, i16 steps, bool forward);
// Advances the press animation every 60 ms (the main loop calls it each pass).
void AnimateButtons();
// Draws a record of the current table in its look into any buffer at (x, y).
void DrawButtonTo(DrawBuffer* buffer, i16 record, i16 x, i16 y);

// ---- Explosions ----

struct ExplosionType {
    i16 firstFrame;  // in "explode.shp"
    i16 frameCount;
    u8 crater;  // the last frame stays on the map
};
constexpr int kExplosionTypeCount = 19;
extern const ExplosionType gExplosionTypes[kExplosionTypeCount];

// Chooses the explosion of a unit (null for a bridge: base + 10) on a terrain. Its dice are
// part of the shared sequence, so their order and count are fixed. Always a table entry.
i16 PickExplosionType(const Unit* unit, i16 base, u16 terrain);
// Plays the explosion of a destroyed unit at its map object; true when played.
bool AnimateExplosion(i16 object);
// Blows bridge b of the loaded map.
void DestroyBridge(i16 bridge);
// Draws every bridge of the loaded map that is marked destroyed into the map image, after a
// saved game is loaded.
void RedrawDestroyedBridges();

// ---- Unit texts ----

// The unit under the mouse: as a tooltip beside its hex, or in the bottom bar's slots.
void ShowUnitInfo(Unit* unit, bool slots, bool noSupplies);
// Shows the defender's information and puts the expected losses of both sides into
// gScratchText for the caller to show.
void ShowCombatPrediction(Unit* attacker, Unit* defender, i16 lossA, i16 lossB);
// Where a unit tooltip of the given width and line count goes for the hex (centred above its
// centre, kept inside the map view).
void PlaceUnitTooltip(i16 hexX, i16 hexY, i16 width, i16 lines, i16* x, i16* y);
// Where a button's help tooltip of width w goes in a game mode.
void PlaceButtonTooltip(i32 mode, const HotspotRecord& record, i16 w, i16* x, i16* y);
// The hover routine of buttons with help texts.
void ShowButtonTooltip();

// ---- The map view ----

// Switches the displayed layer's objects: air units when air, surface units when not.
void SetAirLayer(bool air);
// Sets the map view rectangle; one reaching outside the screen is ignored.
void SetMapViewRect(i16 x1, i16 y1, i16 x2, i16 y2, bool redraw);
// The main loop's redraw step.
void RefreshScreen();
// Switches between the tactical map and the strategic overview.
void ToggleStrategicMap();
// Draws a unit's card (experience, leader, marks and picture) into a list button.
void DrawUnitCard(const Unit* unit, const HotspotRecord* record);
