/*
 * Runs the scenario editor screen, where map clicks and a column of buttons change the global
 * gScenario and dialogs edit its hexes, description and prestige. The hex setters write each value
 * both to the hex and to gHexClipboard, so applying the hex form once makes its data ready to
 * paste onto other hexes with a left click. Dialog procedures move data through plain form
 * structs: a Read function fills one from gScenario, and an Apply function checks the values
 * before storing them. Hex names are text slots that several hexes may share, so a slot is let go
 * only after the last hex using it has dropped it. Unsaved changes are found by comparing a digest
 * of the scenario with the one taken at the last load, save, clear or first entry.
 */
#include "editors/Editor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Debug.h"
#include "editors/EditMenu.h"
#include "editors/Editunit.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "screens/MapScreen.h"
#include "screens/Panels.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Loadmap.h"
#include "world/Move.h"
#include "world/Place.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Weather.h"

// ==== The scenario editor ====================================================================

EditHexPos gEditHex = {0, 0};
// Holds the data last written by the hex setters, ready to be pasted. Its name is a slot number
// plus one, which goes stale when the texts are freed or renumbered, so clearing, loading and
// saving each adjust it.
ScenarioHex gHexClipboard = {};
// Becomes 1 when a hex form is first accepted. Until then a left click on the map opens the form,
// since there is nothing to paste yet.
u8 gHexClipboardValid = 0;
// Set when Load Map picks a file in the scenario dialog. ReloadScenarioMap uses it up after the
// dialog has closed, so the map is not loaded while the dialog is open.
u8 gScenarioMapChosen = 0;
// The label overlay is on. The labels are painted into the map picture itself, so whatever reloads
// the picture has to look at this flag and paint them again.
u8 gMapLabels = 0;

namespace {

constexpr u8 kLabelColour = 122;
constexpr u8 kLabelShadowColour = 15;
// Six victory bits at 17 to 22 of a hex: the lower three are the axis levels and the upper three
// the allied ones, each in the order Brilliant, Normal, Minor. Shifted down by 17 they are the 0
// to 0x3F value that the form and SetHexVictory use.
constexpr u32 kVictoryBits = 0x3Fu << 17;
constexpr u32 kAxisVictoryBits = 0x7u << 17;
constexpr u32 kAlliedVictoryBits = 0x7u << 20;
// One supply bit per player, bits 8 to 11, with player 0 at the bottom.
constexpr u32 kSupplyBits = 0xFu << 8;
// Left out of the unsaved-changes digest, so a change in these two bits alone does not count as an
// edit.
constexpr u32 kSpottedBits = 0x3u << 12;

// Every hex setter goes through this and does nothing on null, so coordinates off the grid are
// ignored instead of writing outside the array. The array is indexed by row first, hence [y][x].
ScenarioHex* HexAt(i16 x, i16 y) { return InMapGrid(x, y) ? &gScenario.hexes[y][x] : nullptr; }

// Declared early because RedrawScenarioMap paints the labels back after it reloads the picture,
// well before the function's body appears.
void DrawDeployLabels();

// Guards the shifts by player number. A fifth player, number 4, would move a supply bit from bit 8
// to bit 12, which belongs to kSpottedBits.
bool ValidEditPlayer(i16 p) { return p >= 0 && p < kMaxPlayers; }

// Sets or clears bits of a hex and of the clipboard.
void WriteHexBits(ScenarioHex* hex, u32 mask, u32 value) {
    // Replaces just the bits inside the mask and keeps the others; bits of value outside the mask
    // are dropped. The clipboard gets the same change even if the hex already had the value, so
    // after all the setters have run it matches the hex in every group they cover.
    hex->bits = (hex->bits & ~mask) | (value & mask);
    gHexClipboard.bits = (gHexClipboard.bits & ~mask) | (value & mask);
}

// The title's text slot stays the title's: a hex name never takes it, even while it is empty.
i16 AllocHexNameSlot(i16 size) {
    // With no title set, slot 0 is held back, because SetDescriptionText puts the first title
    // there when that slot is free.
    const i16 title = gScenario.header.titleString >= 0 ? gScenario.header.titleString : 0;
    i16 slot = AllocStringSlot(STR_SCENARIO, size);
    if (slot != title || slot < 0) return slot;
    // The first call handed out the title's slot, which was empty. That slot is still occupied
    // while the second call runs, so the second call has to find another one; only then is the
    // title's slot emptied again. Freeing it before the second call would just get the same slot
    // back.
    const i16 other = AllocStringSlot(STR_SCENARIO, size);
    std::free(gStringTable[STR_SCENARIO][title]);
    gStringTable[STR_SCENARIO][title] = nullptr;
    return other;
}

// The clipboard's name must be a name some hex still has: a name whose last hex let it go
// has been freed (or renumbered by a save), and pasting it would name a hex with whatever
// came into that slot.
void ForgetStaleClipboardName() {
    // A value of 0 already means no name, so it is not looked up. Any other value is kept as long
    // as one hex on the grid still carries it.
    if (gHexClipboard.name != 0 && !IsHexNameUsed(gHexClipboard.name)) gHexClipboard.name = 0;
}

}  // namespace

// ---- Clearing ----

void ClearScenario() {
    // Zeroing the record makes titleString 0, not -1, so the cleared scenario's title belongs to
    // slot 0 even though that slot has no text after the rows are freed.
    std::memset(&gScenario, 0, sizeof gScenario);
    // Rows 5 and 6: the scenario texts and the row behind them.
    FreeStringRow(STR_SCENARIO);
    FreeStringRow(STR_SCENARIO + 1);
    for (u8 p = 0; p < kMaxPlayers; ++p)
        for (i16 s = 0; s < kMaxUnits; ++s) {
            // Units live outside gScenario and would survive the memset, so each one in use is
            // destroyed here. The unit map is rebuilt once after the loop, when no destroyed unit
            // can be entered in it again.
            Unit* u = GetUnit(p, s);
            if (u && u->state != UNIT_FREE) DestroyUnit(u, 0);
        }
    RebuildUnitMap();
    // The texts were freed above, so the clipboard's slot number no longer means anything. Its
    // other hex data stays and can still be pasted.
    gHexClipboard.name = 0;
}

// ---- Hex setters ----

void SetHexVictory(i16 x, i16 y, u8 bits) {
    // Replaces all six levels at once. With bits = 9, axis Brilliant (1) and allied Brilliant (8),
    // the hex gets 9 << 17, which sets bits 17 and 20 and clears 18, 19, 21 and 22.
    if (ScenarioHex* h = HexAt(x, y)) WriteHexBits(h, kVictoryBits, static_cast<u32>(bits & 0x3F) << 17);
}

// Adds one player's supply without touching the others: player 2 sets bit 10, two above player 0's
// bit 8. A hex can therefore supply several players at once.
void SetHexSupply(i16 x, i16 y, i16 player) {
    ScenarioHex* h = HexAt(x, y);
    if (h && ValidEditPlayer(player)) WriteHexBits(h, SHEX_SUPPLY << player, SHEX_SUPPLY << player);
}

// Writes a zero through the same one-bit mask, so the supply of the other players stays on the hex
// and in the clipboard.
void ClearHexSupply(i16 x, i16 y, i16 player) {
    ScenarioHex* h = HexAt(x, y);
    if (h && ValidEditPlayer(player)) WriteHexBits(h, SHEX_SUPPLY << player, 0);
}

// Deployment is one bit per player, like supply, so the same hex can be open to more than one
// player.
void SetHexDeploy(i16 x, i16 y, i16 player) {
    ScenarioHex* h = HexAt(x, y);
    if (h && ValidEditPlayer(player)) WriteHexBits(h, SHEX_DEPLOY << player, SHEX_DEPLOY << player);
}

// Takes the hex from this player alone; a player number out of range changes neither the hex nor
// the clipboard.
void ClearHexDeploy(i16 x, i16 y, i16 player) {
    ScenarioHex* h = HexAt(x, y);
    if (h && ValidEditPlayer(player)) WriteHexBits(h, SHEX_DEPLOY << player, 0);
}

// The airfield is a single bit with no player attached, so only the coordinates need checking.
void SetHexAirfield(i16 x, i16 y) {
    if (ScenarioHex* h = HexAt(x, y)) WriteHexBits(h, SHEX_AIRFIELD, SHEX_AIRFIELD);
}

void ClearHexAirfield(i16 x, i16 y) {
    if (ScenarioHex* h = HexAt(x, y)) WriteHexBits(h, SHEX_AIRFIELD, 0);
}

// The owner is stored as player number plus one, with 0 for no one. That is why the limit includes
// kMaxPlayers: owner 4 is the fourth player.
void SetHexOwner(i16 x, i16 y, u8 owner) {
    ScenarioHex* h = HexAt(x, y);
    if (h && owner <= kMaxPlayers) WriteHexBits(h, SHEX_OWNER, static_cast<u32>(owner) << SHEX_OWNER_SHIFT);
}

// The nation sits in the lowest bits and needs no shift. The range check comes first, because a
// larger value would spill into the neighbouring bits.
void SetHexNation(i16 x, i16 y, u8 nation) {
    ScenarioHex* h = HexAt(x, y);
    if (!h || nation >= kNumCountries) return;
    // The clipboard takes the nation before the early return below, so applying a form to a hex
    // that already has this flag still leaves the right flag to paste. The return itself spares a
    // redraw of the whole map.
    gHexClipboard.bits = (gHexClipboard.bits & ~SHEX_NATION) | nation;
    if ((h->bits & SHEX_NATION) == nation) return;
    h->bits = (h->bits & ~SHEX_NATION) | nation;
    // Taking a flag off needs the tiles under it back.
    RedrawScenarioMap(nation == 0);
}

// ---- Hex names ----

bool IsHexNameText(const char* text) {
    // Null and empty texts are refused, so an empty text cannot be used to remove a name;
    // ClearHexName does that.
    if (!text || !*text) return false;
    size_t n = 0;
    // Reading the bytes as unsigned makes those above 0x7F fail the upper limit instead of turning
    // negative. The length test counts from 0, so a text of exactly kMaxStringLength characters
    // passes and one more is refused.
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; ++s, ++n)
        if (*s < 0x20 || *s > 0x7E || n >= static_cast<size_t>(kMaxStringLength)) return false;
    return true;
}

// A hex stores its slot number plus one, so that a zeroed hex has no name: name 1 is slot 0. The
// pointer leads into the shared text table, so do not keep it across a change of names.
const char* GetHexName(i16 x, i16 y) {
    const ScenarioHex* h = HexAt(x, y);
    if (!h || h->name == 0) return nullptr;
    return GetString(STR_SCENARIO, h->name - 1);
}

// Searches the whole grid, including cells beyond the current map's width and height. Callers that
// want to know whether another hex uses a name must first take it off their own hex, or they will
// find themselves.
bool IsHexNameUsed(u16 value) {
    for (const auto& row : gScenario.hexes)
        for (const ScenarioHex& h : row)
            if (h.name == value) return true;
    return false;
}

bool SetHexName(i16 x, i16 y, const char* text) {
    ScenarioHex* h = HexAt(x, y);
    if (!h || !IsHexNameText(text)) return false;
    const u16 old = h->name;
    // The hex lets go of its name before the search below, so IsHexNameUsed reports other hexes
    // only. It also means that a failure further down leaves this hex without a name.
    h->name = 0;
    const i16 size = static_cast<i16>(std::strlen(text) + 1);
    i16 slot = -1;
    // A new slot is needed when the hex had no name, when its number lies beyond the table, or
    // when other hexes share the text. If hexes A and B share slot 4 and A is renamed, A moves to
    // a new slot and B keeps the old text.
    if (old == 0 || old > kStringSlots || IsHexNameUsed(old)) {
        slot = AllocHexNameSlot(size);
    } else {
        // The hex had the text to itself: the slot takes the new one.
        slot = static_cast<i16>(old - 1);
        if (!SetString(STR_SCENARIO, slot, text)) slot = -1;
    }
    if (slot < 0) {
        // With no slot to be had, the clipboard loses its name too, so it agrees with the hex that
        // was just left nameless.
        gHexClipboard.name = 0;
        return false;
    }
    // A newly allocated slot has the room but not yet the text, so it is copied here along with
    // its terminator, which size includes.
    std::memcpy(gStringTable[STR_SCENARIO][slot], text, static_cast<size_t>(size));
    h->name = static_cast<u16>(slot + 1);
    gHexClipboard.name = h->name;
    return true;
}

void ClearHexName(i16 x, i16 y) {
    ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    // Done before the test for an unnamed hex: clearing the name in the form must also clear it
    // from what will be pasted next, whether or not this hex had one.
    gHexClipboard.name = 0;
    if (h->name == 0) return;
    const u16 old = h->name;
    h->name = 0;
    // The slot is freed only when the search finds no other hex with this number. The hex's own
    // name was set to 0 just above, so it does not count.
    if (!IsHexNameUsed(old)) FreeStringSlot(STR_SCENARIO, static_cast<i16>(old - 1));
}

// ---- The map ----

void PasteHexClipboard(i16 x, i16 y) {
    ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    ForgetStaleClipboardName();
    // Worked out before the hex is overwritten, since it compares old with new. Only a flag that
    // disappears needs the picture rebuilt; a flag replaced by another is painted over.
    const bool rebuild = (gHexClipboard.bits & SHEX_NATION) == 0 && (h->bits & SHEX_NATION) != 0;
    const u16 old = h->name;
    if (gHexClipboard.name == 0 && old != 0) {
        ClearHexName(x, y);
    }
    *h = gHexClipboard;
    // A name the paste replaced and no other hex has is let go.
    if (old != 0 && old != h->name && !IsHexNameUsed(old))
        FreeStringSlot(STR_SCENARIO, static_cast<i16>(old - 1));
    RedrawScenarioMap(rebuild);
    RequestFullRedraw();
}

void RedrawScenarioMap(bool rebuild) {
    // Lets the hex setters be used with no display or map picture present: the data changes and
    // the drawing is skipped.
    if (!DisplayIsUp() || !gMapBitmap.pixels) return;
    if (rebuild) {
        // The steps build up the picture from the bottom: the map image, the grid if it is on,
        // then the labels. Markers and objects follow below for both branches, so they end up on
        // top.
        LoadMapImage(gCurrentMap);
        if (gHexGrid) DrawHexGrid(false);
        // The overlay is on the picture: it comes back with it.
        if (gMapLabels) DrawDeployLabels();
    } else {
        RestoreUnderAllObjects();
    }
    DrawAllHexMarkers();
    RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    RequestFullRedraw();
}

// Also installed as the hex shade callback, so the outlines come back whenever a refresh runs that
// callback. The loops stop at both the map's size and the grid's limits, whichever is smaller.
void DrawHexOutlines() {
    for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x)
        for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y) ShadeHex(x, y, 0);
    gNeedRedraw = 1;
}

// ---- Labels ----

namespace {

// Appends to a label without ever formatting a buffer into itself.
void AppendLabel(char* out, size_t size, const char* format, int value) {
    // Writes from the current end of the text, so out must already be terminated. A full buffer is
    // left alone, and a piece that does not fit whole is cut off but still terminated.
    const size_t used = std::strlen(out);
    if (used + 1 >= size) return;
    std::snprintf(out + used, size - used, format, value);
}

// The text goes through "%s", so a percent sign in it is printed and not taken as a format.
void AppendLabelText(char* out, size_t size, const char* text) {
    const size_t used = std::strlen(out);
    if (used + 1 >= size) return;
    std::snprintf(out + used, size - used, "%s", text);
}

// Writes a label centred on the hex, 3 pixels above its centre, on the map image, over a
// dark shadow so that it reads on any terrain.
void WriteHexLabel(i16 x, i16 y, const char* text) {
    if (!gMapBitmap.pixels) return;
    const i32 cx = HexToPixelX(x);
    const i32 cy = HexToPixelY(x, y) - 3;
    // The label becomes part of the map picture, so the picture is reported as changed before it
    // is drawn on.
    MapImageChanged();
    SetTextColor(kLabelShadowColour);
    // The shadow is the same text one pixel to the right and one down. For cx = 100 and cy = 50
    // the shadow is centred in 71..131 by 46..56 and the label, drawn after it, in 70..130 by
    // 45..55. The text colour is put back afterwards because it is shared by other drawing.
    DrawTextCentered(cx - 29, cy - 4, cx + 31, cy + 6, &gMapBuffer, "%s", text);
    SetTextColor(kLabelColour);
    DrawTextCentered(cx - 30, cy - 5, cx + 30, cy + 5, &gMapBuffer, "%s", text);
    SetTextColor(kDefaultTextColor);
}

}  // namespace

// Lists the players who may deploy here, counted from 0 with a space before each: bits for the
// first and third player give " 0 2". A hex off the grid gives an empty text.
void FormatDeployLabel(i16 x, i16 y, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    const ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    for (int p = 0; p < kMaxPlayers; ++p)
        if (h->bits & (SHEX_DEPLOY << p)) AppendLabel(out, size, " %d", p);
}

// Strings together owner, supply and victory, counting players from 1. Owner 2 with supply for the
// first player and any axis level gives "p2 s1  axis"; the double space comes from the trailing
// space of one piece and the leading space of the next. The three victory levels of a side are not
// told apart.
void FormatHexDataLabel(i16 x, i16 y, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    const ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    const u32 owner = (h->bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT;
    // The stored owner already counts from 1, so it is printed as it is, while the supply loop
    // below has to add one to its player index.
    if (owner != 0) AppendLabel(out, size, "p%d ", static_cast<int>(owner));
    for (int p = 0; p < kMaxPlayers; ++p)
        if (h->bits & (SHEX_SUPPLY << p)) AppendLabel(out, size, "s%d ", p + 1);
    if (h->bits & kAxisVictoryBits) AppendLabelText(out, size, " axis");
    if (h->bits & kAlliedVictoryBits) AppendLabelText(out, size, " allied");
}

// Marks a single hex after its data was edited, and does nothing while the overlay is off. The hex
// is shaded even when it has no text to show; the text is written after the shading so that it
// stays on top.
void DrawHexDataLabel(i16 x, i16 y) {
    if (!gMapLabels || !HexAt(x, y)) return;
    char label[64];
    FormatHexDataLabel(x, y, label, sizeof label);
    ShadeHex(x, y, 1);
    if (label[0]) WriteHexLabel(x, y, label);
    RequestFullRedraw();
}

namespace {

// Hexes without deploying players are skipped. Nothing is erased first, so the picture has to be
// free of old labels, as it is after a reload.
void DrawDeployLabels() {
    char label[32];
    for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x)
        for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y) {
            FormatDeployLabel(x, y, label, sizeof label);
            if (label[0]) WriteHexLabel(x, y, label);
        }
}

}  // namespace

void ShowScenarioLabels(bool on) {
    // The flag is set before any drawing so that it already holds the new state for whatever the
    // redraw calls.
    gMapLabels = on ? 1 : 0;
    if (on) {
        DrawDeployLabels();
    } else if (DisplayIsUp() && gMapBitmap.pixels) {
        // Labels cannot be taken off the picture one by one, so switching them off reloads the
        // whole image, then the grid and the objects on it.
        LoadMapImage(gCurrentMap);
        if (gHexGrid) DrawHexGrid(false);
        RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    }
    RequestFullRedraw();
}

// ---- Clear buttons and leaving ----

void ClearVictoryHexes() {
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& h : row) h.bits &= ~kVictoryBits;
}

void ClearAllHexData() {
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& h : row) {
            // Several hexes may share one slot. The first frees the text and sets the pointer to
            // null; the next one frees null, which does nothing. Without that null the text would
            // be freed twice.
            if (h.name != 0 && h.name <= kStringSlots) {
                std::free(gStringTable[STR_SCENARIO][h.name - 1]);
                gStringTable[STR_SCENARIO][h.name - 1] = nullptr;
            }
            // Resets every field of the hex, not just those the form shows. Units, players and the
            // description are left as they are.
            h = ScenarioHex{};
        }
    // Every name is gone; the clipboard's with them.
    gHexClipboard.name = 0;
}

namespace {

// The players taking part play on the sides and stances the scenario gives them; a player
// without a country takes no part (it has no army to place or play).
void SetScenarioPlayers() {
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        const ScenarioPlayer& sp = gScenario.players[p];
        // The first country alone decides whether a player takes part. A player with country[0] at
        // 0 is marked absent even if a later country slot is filled.
        if (sp.country[0] != 0)
            SetPlayer(p, sp.side, sp.stance);
        else
            gPlayers[p].present = 0;
    }
}

}  // namespace

// The way out of the editor. Player data has to be in place and the labels off the map before
// SetGameMode hands over to the edit menu, as nothing after that line cleans up.
void ApplyScenarioPlayers() {
    SetScenarioPlayers();
    if (gMapLabels) {
        // The button's check mark is cleared together with the overlay, so both agree when the
        // editor is opened again.
        if (ScenarioEditorHotspots[SCENED_LABELS].flags & HS_CHECKED)
            ScenarioEditorHotspots[SCENED_LABELS].flags &= ~HS_CHECKED;
        ShowScenarioLabels(false);
    }
    DrawAllHexMarkers();
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    RequestFullRedraw();
    SetGameMode(MODE_EDIT_MENU, false);
}

// ---- Unsaved changes ----

namespace {

// The digest of the scenario as last saved or loaded. It has no meaning while gSavedDigestSet is
// false, which is why a separate flag is kept instead of a special digest value.
uint64_t gSavedDigest = 0;
bool gSavedDigestSet = false;

// The 64-bit FNV-1a hash: each byte is xored in, then the state is multiplied by the FNV prime.
// The state is passed in and out, so several blocks can be chained into one digest, and their
// order matters.
void Mix(uint64_t* h, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        *h ^= p[i];
        *h *= 1099511628211ull;
    }
}

// What a save would keep of the edited scenario: the record without what is recounted or
// recomputed, the texts, and the units.
uint64_t EditedScenarioDigest() {
    // The standard FNV-1a starting value.
    uint64_t h = 14695981039346656037ull;
    // A full copy, so the counts and spotted bits can be blanked for hashing while the real
    // scenario keeps them.
    ScenarioState s = gScenario;
    for (ScenarioPlayer& p : s.players) p.coreCount = p.auxCount = 0;
    for (auto& row : s.hexes)
        for (ScenarioHex& hex : row) hex.bits &= ~kSpottedBits;
    Mix(&h, &s, sizeof s);
    for (i32 slot = 0; slot < kStringSlots; ++slot) {
        const char* t = GetString(STR_SCENARIO, slot);
        // Slots holding "FREE" count as empty, the same as slots with no text, so a change from
        // one to the other is not an edit.
        if (!t || std::strcmp(t, "FREE") == 0) continue;
        // The slot number goes in with the text, so moving a text to another slot changes the
        // digest. The terminator is included to keep the end of one text apart from what follows.
        Mix(&h, &slot, sizeof slot);
        Mix(&h, t, std::strlen(t) + 1);
    }
    Mix(&h, gScenarioDescription, sizeof gScenarioDescription);
    for (const auto& row : gUnits)
        for (const Unit& u : row) {
            if (u.state == UNIT_FREE) continue;
            // Of the unit's flags only these three count as scenario data. A change in any other
            // flag does not make the scenario look edited.
            const u32 kept = u.flags & (UNIT_AUXILIARY | UNIT_CUSTOM_NAME | UNIT_SCENARIO_NAME);
            // Fields are gathered one by one instead of hashing the Unit as a whole, so members
            // outside this list never lead to a question about unsaved changes. A new unit field
            // that should count as an edit has to be added here.
            const u16 fields[] = {u.player,
                                  u.index,
                                  u.state,
                                  u.x,
                                  u.y,
                                  u.base,
                                  u.organic,
                                  u.carrier,
                                  u.current,
                                  u.strength,
                                  u.experience,
                                  u.level,
                                  u.nation,
                                  static_cast<u16>(u.facing),
                                  u.arrival,
                                  u.fullStrength,
                                  u.entrenchment,
                                  u.name};
            Mix(&h, fields, sizeof fields);
            Mix(&h, &kept, sizeof kept);
        }
    return h;
}

}  // namespace

// False until a first digest exists. Each call hashes the whole scenario, its texts and all units
// again, so it suits a button press and not a drawing loop.
bool ScenarioHasUnsavedChanges() { return gSavedDigestSet && EditedScenarioDigest() != gSavedDigest; }

// Call it after the load, save or clear is complete. Saving renumbers the texts and slot numbers
// are part of the digest, so a digest taken before the save would report changes at once.
void MarkScenarioSaved() {
    gSavedDigest = EditedScenarioDigest();
    gSavedDigestSet = true;
}

// ---- The screen ----

namespace {

enum : i16 {
    TEXT_EDIT_SCENARIO = 114,
    TEXT_SAVE_SCENARIO = 115,
    TEXT_CREATE_ARMY = 117,
    TEXT_PLACE_UNITS = 118,
    TEXT_CLEAR_VICTORY = 119,
    TEXT_CLEAR_HEX_DATA = 120,
    TEXT_BACK_TO_EDIT_MODE = 129,
    TEXT_LABELS = 132,
};

constexpr const char* kLeaveUnsavedText =
    "This scenario has changes that are not saved.\nLeave the scenario editor anyway?";

// Fails when the pointer is on no hex, and also when the hex lies past the current map or the
// fixed grid. Callers can therefore index the hex array with the result.
bool HexUnderMouse(u16* x, u16* y) {
    if (!ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), x, y)) return false;
    return *x < gGameMap.width && *y < gGameMap.height && InMapGrid(*x, *y);
}

void ScenarioMapClick() {
    u16 x = 0, y = 0;
    if (!HexUnderMouse(&x, &y)) return;
    // The row comes first in the position, so y is given before x. The dialog reads its hex from
    // gEditHex, so this must be set before the dialog opens.
    gEditHex = {static_cast<i16>(y), static_cast<i16>(x)};
    if (gHexClipboardValid)
        PasteHexClipboard(static_cast<i16>(x), static_cast<i16>(y));
    else
        DoSetHexDataDialog();
}

// Always opens the form, even with a filled clipboard. Once the first form has been accepted, this
// is the way to edit a hex instead of pasting onto it.
void ScenarioMapRightClick() {
    u16 x = 0, y = 0;
    if (!HexUnderMouse(&x, &y)) return;
    gEditHex = {static_cast<i16>(y), static_cast<i16>(x)};
    DoSetHexDataDialog();
}

// One handler serves the whole column; gActiveButton tells which record was clicked, so the SCENED
// numbers must match the order of ScenarioEditorHotspots.
void ScenarioEditorButtonClicked() {
    switch (gActiveButton) {
    case SCENED_DESCRIPTION: DoScenarioDialog(); break;
    case SCENED_SAVE: SaveScenarioByDialog(); break;
    case SCENED_LABELS:
        // The button's check mark and gMapLabels are two separate states. Both are flipped here in
        // the same step, which keeps the button showing what the map shows.
        ToggleButtonChecked(SCENED_LABELS);
        ShowScenarioLabels(!gMapLabels);
        break;
    case SCENED_ARMY:
        DoCreateArmyDialog();
        RequestFullRedraw();
        break;
    case SCENED_PLACE_UNITS: GoToDeployScreen40(); break;
    case SCENED_CLEAR_VICTORY:
        ClearVictoryHexes();
        // The objective markers go with the bits.
        RedrawScenarioMap(true);
        break;
    case SCENED_CLEAR_HEX_DATA:
        ClearAllHexData();
        RedrawScenarioMap(true);
        break;
    case SCENED_EXIT:
        // The question appears only when there is something to lose. Answering no stays in the
        // editor and asks for a redraw, to cover what the question left on the screen.
        if (ScenarioHasUnsavedChanges() && !AskYesNo(kLeaveUnsavedText, 1)) {
            RequestFullRedraw();
            return;
        }
        ApplyScenarioPlayers();
        break;
    default: break;
    }
}

// The column's pictures: the editor button sheet's scenario editor, disk, labels, army (a tank
// under a pencil), blank and back; the map screen's own deploy picture for placing units and
// its pictures for the two clear buttons.
enum : i16 {
    kShapeEditScenario = 327,
    kShapeSave = 316,
    kShapeLabels = 319,
    kShapeArmy = 325,
    kShapePlaceUnits = 33,
    kShapeBlank = 324,
    kShapeBack = 323,
};

// The two kinds of button differ in one flag: a greyed one is drawn but not enabled, and its
// records carry no click function or tooltip.
constexpr u16 kEditorButton = HS_PRE_DRAW | HS_VISIBLE | HS_ENABLED;
constexpr u16 kGreyedButton = HS_PRE_DRAW | HS_VISIBLE | HS_GREYED;

}  // namespace

// A right click on a button does nothing: it never ends the program.
HotspotRecord ScenarioEditorHotspots[kScenarioEditorRecords + 1] = {
    {HS_ENABLED, 40, 35, 599, 438, -1, -1, 0, nullptr, nullptr, ScenarioMapClick, ScenarioMapRightClick,
     ShowHexInfo},
    {kEditorButton, 610, 31, 632, 53, kShapeEditScenario, TEXT_EDIT_SCENARIO, 0, EraseButtonBackground,
     nullptr, ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 61, 632, 83, kShapeSave, TEXT_SAVE_SCENARIO, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 91, 632, 113, kShapeLabels, TEXT_LABELS, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 121, 632, 143, kShapeArmy, TEXT_CREATE_ARMY, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 151, 632, 173, kShapePlaceUnits, TEXT_PLACE_UNITS, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 181, 632, 203, 29, TEXT_CLEAR_VICTORY, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 211, 632, 233, 36, TEXT_CLEAR_HEX_DATA, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kGreyedButton, 610, 241, 632, 263, kShapeBlank, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr,
     nullptr},
    {kGreyedButton, 610, 271, 632, 293, kShapeBlank, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr,
     nullptr},
    {kGreyedButton, 610, 301, 632, 323, kShapeBlank, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr,
     nullptr},
    {kGreyedButton, 610, 331, 632, 353, kShapeBlank, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr,
     nullptr},
    {kGreyedButton, 610, 361, 632, 383, kShapeBlank, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr,
     nullptr},
    {kGreyedButton, 610, 391, 632, 413, kShapeBlank, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr,
     nullptr},
    {kEditorButton, 610, 421, 632, 443, kShapeBack, TEXT_BACK_TO_EDIT_MODE, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

void EnterScenarioEditor() {
    // The edit mode's button calls this to switch; the switch runs it again as the enter
    // function.
    if (gGameMode != MODE_SCENARIO_EDITOR) {
        SetGameMode(MODE_SCENARIO_EDITOR, false);
        return;
    }
    // Set on every entry, including the return from a pause or a question, since those may have
    // had a table of their own. Everything after the early return is the setup for a real entry.
    SetHotspotTable(ScenarioEditorHotspots);
    // Back from a box or a pause the screen is as it was.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_QUESTION || gPrevGameMode == MODE_ENTRY_FIELD)
        return;
    // The flag is stored in the table itself, so it is brought into line with gMapLabels on each
    // entry.
    if (gMapLabels)
        ScenarioEditorHotspots[SCENED_LABELS].flags |= HS_CHECKED;
    else
        ScenarioEditorHotspots[SCENED_LABELS].flags &= ~HS_CHECKED;
    // The same rectangle as the map's hotspot record, so every visible part of the map can be
    // clicked. Change both together.
    SetMapViewRect(40, 35, 599, 438, false);
    SetHexShadeCallback(DrawHexOutlines);
    // The editor works with the grid showing, so it is switched on if it was off. Leaving the
    // editor does not switch it off again.
    if (!gHexGrid) {
        gHexGrid = 1;
        DrawHexGrid(true);
    }
    DrawHexOutlines();
    // What the editor opens on counts as saved until it is changed.
    if (!gSavedDigestSet) MarkScenarioSaved();
    RequestFullRedraw();
}

bool DrawScenarioEditor() {
    if (gRedrawFrame) {
        DrawScreenFrame();
        gRedrawFrame = 0;
    }
    // Each page of the display remembers the scroll position it was last drawn at. After a scroll
    // the page being drawn differs from the current position and gets the map again; the other
    // page does so in its own turn. If nothing moved and no redraw was asked for, the copy is
    // skipped.
    if (gNeedRedraw || gPageScrollX[gFlipPage] != gScrollX || gPageScrollY[gFlipPage] != gScrollY) {
        BltMapView(gScrollX, gScrollY);
        gPageScrollX[gFlipPage] = gScrollX;
        gPageScrollY[gFlipPage] = gScrollY;
    }
    return true;
}

// ---- Set Hex Data: the form ----

void ReadHexDataForm(i16 x, i16 y, HexDataForm* form) {
    if (!form) return;
    *form = HexDataForm{};
    const ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    if (const char* name = GetHexName(x, y)) std::snprintf(form->name, sizeof form->name, "%s", name);
    form->nation = static_cast<i32>(h->bits & SHEX_NATION);
    form->owner = static_cast<i32>((h->bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT);
    for (int p = 0; p < kMaxPlayers; ++p) {
        form->supply[p] = (h->bits & (SHEX_SUPPLY << p)) != 0;
        form->deploy[p] = (h->bits & (SHEX_DEPLOY << p)) != 0;
    }
    form->airfield = (h->bits & SHEX_AIRFIELD) != 0;
    // Brings bits 17 to 22 down to 0 to 5, the order of the dialog's six victory boxes.
    form->victory = static_cast<u8>((h->bits & kVictoryBits) >> 17);
}

// Returns null when the form was applied, or else a message for the user. All checks come before
// the first write, so a refused form leaves the hex and the clipboard as they were.
const char* ApplyHexDataForm(i16 x, i16 y, const HexDataForm& form) {
    if (!HexAt(x, y)) return "The hex is outside the map.";
    // The terminator is looked for first, because IsHexNameText reads until it finds one. An empty
    // name is allowed here and means that the hex should have none.
    if (!std::memchr(form.name, '\0', sizeof form.name) || (form.name[0] && !IsHexNameText(form.name)))
        return "A hex name is one line of at most 255 letters, digits and signs.";
    if (form.nation < 0 || form.nation >= kNumCountries) return "Choose the hex's country from the list.";
    if (form.owner < 0 || form.owner > kMaxPlayers) return "Choose the hex's owner from the list.";
    if (form.victory & ~0x3F) return "The victory levels are Brilliant, Normal and Minor.";
    gHexClipboardValid = 1;
    // Read before any change, as it points into the text table. Comparing it with the typed name
    // keeps a shared name shared: without that branch, pressing OK on a hex sharing its text would
    // give it a slot of its own.
    const char* current = GetHexName(x, y);
    if (!form.name[0]) {
        ClearHexName(x, y);
    } else if (current && std::strcmp(current, form.name) == 0) {
        // The same name keeps its text, shared or not.
        gHexClipboard.name = gScenario.hexes[y][x].name;
    } else if (!SetHexName(x, y, form.name)) {
        // Running out of text slots does not refuse the form. The hex ends up without a name, the
        // log records it, and the other fields are still applied.
        DebugLog("SetHexName: no free text slot for the name of %d,%d \n", x, y);
    }
    // From here each setter also fills the clipboard, and both the set and the clear calls are
    // needed: a box left unchecked must remove the bit from the clipboard as well as from the hex.
    SetHexNation(x, y, static_cast<u8>(form.nation));
    SetHexVictory(x, y, form.victory);
    for (i16 p = 0; p < kMaxPlayers; ++p) form.supply[p] ? SetHexSupply(x, y, p) : ClearHexSupply(x, y, p);
    for (i16 p = 0; p < kMaxPlayers; ++p) form.deploy[p] ? SetHexDeploy(x, y, p) : ClearHexDeploy(x, y, p);
    SetHexOwner(x, y, static_cast<u8>(form.owner));
    form.airfield ? SetHexAirfield(x, y) : ClearHexAirfield(x, y);
    return nullptr;
}

// ---- The scenario description: the form ----

namespace {

// The fixed field may be filled to its last byte with no terminator, so its length is measured
// inside the field and given to the format as a precision. A plain "%s" could read past the end.
void CopyNameField(char* out, size_t size, const char (&field)[kScenarioNameSize]) {
    const void* end = std::memchr(field, '\0', sizeof field);
    const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : sizeof field;
    std::snprintf(out, size, "%.*s", static_cast<int>(n), field);
}

// A name typed for a file field: 1..18 printable characters without a folder part.
bool IsNameFieldText(const char* text) {
    const size_t n = std::strlen(text);
    // The limit is two below the field size. A name that passes therefore leaves zero bytes at the
    // end of its field and can be read as a normal text.
    if (n < 1 || n > kScenarioNameSize - 2) return false;
    // Refuses characters beyond plain ASCII whichever way char is signed: they are either
    // negative, and so below 0x20, or above 0x7E.
    for (size_t i = 0; i < n; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E) return false;
    return IsPlainFileName(text);
}

// Collects the names of refused fields as a comma-separated list. The flag any is set before the
// buffer is looked at, so a refusal counts even with no buffer or a full one.
struct Refusals {
    char* out;
    size_t size;
    bool any = false;
    void Add(const char* what) {
        any = true;
        if (!out || size == 0) return;
        // The buffer has to start as an empty text, since the end is found with strlen.
        // ApplyScenarioForm sees to that before it makes the collector.
        const size_t used = std::strlen(out);
        if (used + 1 >= size) return;
        std::snprintf(out + used, size - used, "%s%s", used ? ", " : "", what);
    }
};

// A number for a field: refused (and named) outside its range. The fields are packed, so the
// caller assigns.
bool InRange(i32 value, i32 low, i32 high, const char* what, Refusals& r) {
    // Both limits are allowed values. A field with no number in it arrives as INT32_MIN, below
    // every range used here, so it is refused and named like any other bad value.
    if (value >= low && value <= high) return true;
    r.Add(what);
    return false;
}

bool SetDescriptionText(const char* text) {
    ScenarioHeader& h = gScenario.header;
    // Without a valid title slot, slot 0 is taken if it is empty or marked "FREE"; if a text is
    // already there, a new slot is allocated. An existing title keeps its slot and only its text
    // is replaced.
    if (h.titleString < 0 || h.titleString >= kStringSlots) {
        // The title is the first line of the strings file: slot 0 when it is free.
        const char* first = GetString(STR_SCENARIO, 0);
        const i16 slot = (!first || std::strcmp(first, "FREE") == 0)
                             ? 0
                             : AllocStringSlot(STR_SCENARIO, static_cast<i16>(std::strlen(text) + 1));
        if (slot < 0) return false;
        h.titleString = slot;
    }
    if (!SetString(STR_SCENARIO, h.titleString, text)) {
        // A title whose text could not be stored is dropped altogether, so the header does not
        // point at a slot without the right text.
        h.titleString = -1;
        return false;
    }
    return true;
}

}  // namespace

// The form uses wider numbers than the packed record, so the same struct can carry whatever is
// typed back to ApplyScenarioForm to be checked.
void ReadScenarioForm(ScenarioForm* form) {
    if (!form) return;
    *form = ScenarioForm{};
    const ScenarioHeader& h = gScenario.header;
    if (h.titleString != -1)
        if (const char* t = GetString(STR_SCENARIO, h.titleString))
            std::snprintf(form->description, sizeof form->description, "%s", t);
    CopyNameField(form->mapName, sizeof form->mapName, gScenario.mapName);
    CopyNameField(form->descName, sizeof form->descName, gScenario.descName);
    form->sky = h.sky;
    form->latitude = h.latitude;
    form->ground = h.groundCondition;
    form->day = h.day;
    form->month = h.month;
    form->year = h.year;
    for (int i = 0; i < 3; ++i) {
        form->turnLimit[i] = h.turnLimit[i];
        form->victoryCount[i] = h.victoryCount[i];
    }
    form->turnsPerDay = h.turnsPerDay;
    form->dontShow = h.dontShow == 1;
    for (int p = 0; p < kMaxPlayers; ++p) {
        const ScenarioPlayer& sp = gScenario.players[p];
        for (int k = 0; k < kScenarioCountries; ++k) form->country[p][k] = sp.country[k];
        // The side is stored as a code but shown as one check box: anything other than allied
        // shows unchecked, and applying the form turns unchecked into axis.
        form->allied[p] = sp.side == SIDE_ALLIED;
        form->stance[p] = sp.stance;
        form->airTransMax[p] = sp.airTransMax;
        form->seaTransMax[p] = sp.seaTransMax;
        form->aiArrival[p] = sp.aiArrival;
        form->aiBucket[p] = sp.aiBucket;
    }
}

// Unlike the hex form, this one is applied in part: each good value is stored at once, each bad
// one keeps its old setting and is added to the refused list. A false result therefore does not
// mean that nothing changed.
bool ApplyScenarioForm(const ScenarioForm& form, char* refused, size_t size) {
    if (refused && size) refused[0] = '\0';
    Refusals r{refused, size};
    ScenarioHeader& h = gScenario.header;
    if (InRange(form.sky, 0, kNumSkies - 1, "Sky", r)) h.sky = static_cast<u8>(form.sky);
    if (InRange(form.latitude, 0, kNumLatitudes - 1, "Latitude", r))
        h.latitude = static_cast<u8>(form.latitude);
    if (InRange(form.ground, 0, kNumGroundConditions - 1, "Ground", r))
        h.groundCondition = static_cast<u8>(form.ground);
    // The date is taken whole or not at all: a day that fits its month.
    const bool monthOk = form.month >= 1 && form.month <= 12;
    const bool yearOk = form.year >= 0 && form.year <= 99;
    // The length of the month can only be asked for with a valid month and year. For 31.4.42 April
    // has 30 days, so Day is refused and all three parts keep their old values. With month 13 only
    // Month is named, since the day cannot be judged.
    const i16 days =
        monthOk && yearOk ? DaysInMonth(static_cast<u8>(form.month), static_cast<i16>(form.year)) : 0;
    if (!monthOk) r.Add("Month");
    if (!yearOk) r.Add("Year");
    if (monthOk && yearOk && (form.day < 1 || form.day > days)) r.Add("Day");
    if (monthOk && yearOk && form.day >= 1 && form.day <= days) {
        h.day = static_cast<i16>(form.day);
        h.month = static_cast<i16>(form.month);
        h.year = static_cast<i16>(form.year);
    }
    static const char* const kTurnNames[3] = {"# Turns Brilliant", "# Turns Norm", "# Turns Minor"};
    static const char* const kVictoryNames[3] = {"# Victory Brilliant", "# Victory Norm", "# Victory Minor"};
    for (int i = 0; i < 3; ++i) {
        // A turn limit must be at least 1, while a victory count may be 0. The upper limit of 255
        // is what the one-byte fields can hold.
        if (InRange(form.turnLimit[i], 1, 255, kTurnNames[i], r))
            h.turnLimit[i] = static_cast<u8>(form.turnLimit[i]);
        if (InRange(form.victoryCount[i], 0, 255, kVictoryNames[i], r))
            h.victoryCount[i] = static_cast<u8>(form.victoryCount[i]);
    }
    if (InRange(form.turnsPerDay, 0, 255, "Turns Per Day", r))
        h.turnsPerDay = static_cast<u8>(form.turnsPerDay);
    h.dontShow = form.dontShow ? 1 : 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        ScenarioPlayer& sp = gScenario.players[p];
        // Reused for each label in turn; Refusals::Add copies the text straight away, so
        // overwriting it is fine. Players and countries are counted from 1 in it, as in the
        // dialog.
        char what[48];
        for (int k = 0; k < kScenarioCountries; ++k) {
            std::snprintf(what, sizeof what, "Player %d Country %d", p + 1, k + 1);
            if (InRange(form.country[p][k], 0, kNumCountries - 1, what, r))
                sp.country[k] = static_cast<u8>(form.country[p][k]);
        }
        // A check box has no bad value, so the side is stored without a range test.
        sp.side = form.allied[p] ? SIDE_ALLIED : SIDE_AXIS;
        std::snprintf(what, sizeof what, "Player %d Attack Stance", p + 1);
        if (InRange(form.stance[p], 0, 1, what, r)) sp.stance = static_cast<u8>(form.stance[p]);
        std::snprintf(what, sizeof what, "Player %d Air Trans Max", p + 1);
        if (InRange(form.airTransMax[p], 0, 255, what, r))
            sp.airTransMax = static_cast<u8>(form.airTransMax[p]);
        std::snprintf(what, sizeof what, "Player %d Sea Trans Max", p + 1);
        if (InRange(form.seaTransMax[p], 0, 255, what, r))
            sp.seaTransMax = static_cast<u8>(form.seaTransMax[p]);
        std::snprintf(what, sizeof what, "Player %d AI Arrival", p + 1);
        if (InRange(form.aiArrival[p], -32768, 32767, what, r))
            sp.aiArrival = static_cast<i16>(form.aiArrival[p]);
        std::snprintf(what, sizeof what, "Player %d AI Bucket", p + 1);
        if (InRange(form.aiBucket[p], -32768, 32767, what, r))
            sp.aiBucket = static_cast<i16>(form.aiBucket[p]);
    }
    // An empty description leaves the one there.
    if (form.description[0]) {
        // As for a hex name, a terminator must be present before the text is read. The two
        // failures are named differently: one is a bad text, the other a lack of room for a good
        // one.
        if (!std::memchr(form.description, '\0', sizeof form.description) || !IsHexNameText(form.description))
            r.Add("Scenario Description");
        else if (!SetDescriptionText(form.description))
            r.Add("Scenario Description (no room for its text)");
    }
    // The names become file names: plain names that fit their fields, or they stay.
    if (form.mapName[0]) {
        if (IsNameFieldText(form.mapName)) {
            // The whole field is zeroed first so that no tail of a longer old name remains. Those
            // bytes would be part of the digest and could make two equal names look different.
            std::memset(gScenario.mapName, 0, sizeof gScenario.mapName);
            std::memcpy(gScenario.mapName, form.mapName, std::strlen(form.mapName));
        } else {
            r.Add("Map Name");
        }
    }
    if (form.descName[0]) {
        if (IsNameFieldText(form.descName)) {
            std::memset(gScenario.descName, 0, sizeof gScenario.descName);
            std::memcpy(gScenario.descName, form.descName, std::strlen(form.descName));
        } else {
            r.Add("Description Name");
        }
    }
    return !r.any;
}

// Takes all turns or none: the first loop only checks, the second stores. One bad number out of
// thirty leaves the player's prestige unchanged.
bool ApplyPrestigeValues(i16 player, const i32 values[kPrestigeTurns]) {
    if (!ValidEditPlayer(player) || !values) return false;
    for (int t = 0; t < kPrestigeTurns; ++t)
        if (values[t] < -32768 || values[t] > 32767) return false;
    for (int t = 0; t < kPrestigeTurns; ++t)
        gScenario.players[player].prestigePerTurn[t] = static_cast<i16>(values[t]);
    return true;
}

// ---- Loading and saving ----

bool LoadScenarioForEditing(const char* path) {
    // A failed load returns before the digest is renewed, so it never marks the scenario as saved.
    // After a successful one the clipboard keeps its flags and bits and loses only its name.
    if (!LoadScenario(path, SCENARIO_FRESH_ARMIES, SCENARIO_KEEP_MAP)) return false;
    // The texts are the file's now: the clipboard's name meant one of the old ones.
    gHexClipboard.name = 0;
    MarkScenarioSaved();
    return true;
}

bool SaveEditedScenario(char* path) {
    // Saving renumbers the texts; the clipboard follows its name through a hex that has it.
    i16 refX = -1, refY = -1;
    ForgetStaleClipboardName();
    // Looks for one hex that carries the clipboard's name. The break leaves only the inner loop,
    // so the outer one also tests refX to stop at the first hit.
    for (i16 y = 0; y < kMapRows && gHexClipboard.name && refX < 0; ++y)
        for (i16 x = 0; x < kMapColumns; ++x)
            if (gScenario.hexes[y][x].name == gHexClipboard.name) {
                refX = x;
                refY = y;
                break;
            }
    const bool ok = SaveScenario(path, 0);
    // If the clipboard and a hex both had name 7 and saving turned that hex's name into 2, the
    // clipboard becomes 2 as well. This runs whether or not the save succeeded. The digest is
    // taken after it, and only on success.
    gHexClipboard.name = refX >= 0 ? gScenario.hexes[refY][refX].name : 0;
    if (ok) MarkScenarioSaved();
    return ok;
}

// ---- Dialogs ----

namespace {

// Text slots of dialogs' statics are their own; ids of controls without a meaning of their
// own (labels, frames) sit high, out of the way of the real ones.
constexpr u16 kLabel = 0xFFFF;

using K = DialogControlKind;

// A typed number, or a value no field takes when the text is none.
i32 NumberOf(u16 id) {
    // INT32_MIN stands for an empty or unreadable field. It lies outside all the ranges that are
    // checked later, so the field is refused instead of passing as 0.
    bool ok = false;
    const i32 v = GetDlgItemInt(id, &ok, true);
    return ok ? v : INT32_MIN;
}

void ShowEditorMessage(const char* text, const char* caption) {
    platform::ShowMessageBox(text, caption, platform::MB_OK);
}

// ---- Set Hex Data (resource 120) ----

enum : u16 {
    // Families of controls are numbered from a first id upwards. Owner ids 100 to 103 run up to
    // IDC_HEX_NO_OWNER, and supply ids 200 to 203 end just below the victory ids 204 to 209, so a
    // family cannot grow without moving its neighbour.
    IDC_HEX_NAME = 1146,
    IDC_HEX_NATION_FIRST = 5000,  // + nation - 1
    IDC_HEX_NO_COUNTRY = 8000,
    IDC_HEX_SUPPLY_FIRST = 200,  // + player
    IDC_HEX_OWNER_FIRST = 100,   // + player
    IDC_HEX_NO_OWNER = 104,
    IDC_HEX_DEPLOY_FIRST = 2000,  // + player
    IDC_HEX_AIRFIELD = 7050,
    IDC_HEX_VICTORY_FIRST = 204,  // + bit: axis brilliant .. allied minor
    IDC_HEX_CLEAR_VICTORY = 1165,
    IDC_HEX_OK = 1056,
};

// The radios' labels, nation 1 .. 26.
constexpr const char* kHexNationLabels[26] = {
    "Austria",     "Belgium",        "Bulgaria",   "Czech",       "Denmark",  "Finland", "France",
    "German",      "Greece",         "USA",        "Hungary",     "Turkey",   "Italy",   "Netherlands",
    "Norway",      "Poland",         "Portugal",   "Rumania",     "Spain",    "Russia",  "Sweden",
    "Switzerland", "United Kingdom", "Yugoslavia", "Nationalist", "Republic",
};

// Lays the radios out in three columns of nine. n = 13 falls in column 1, row 4, so its corner is
// at 126,112. n = 26 is the last place of column 2 and becomes NO COUNTRY with its own id. Only n
// = 0 starts a group, so all 27 exclude one another.
constexpr DialogControl HexNation(int n) {
    const i16 col = static_cast<i16>(n / 9), row = static_cast<i16>(n % 9);
    const i16 x = static_cast<i16>(14 + 112 * col), y = static_cast<i16>(52 + 15 * row);
    return {static_cast<u16>(n < 26 ? IDC_HEX_NATION_FIRST + n : IDC_HEX_NO_COUNTRY),
            K::Radio,
            x,
            y,
            static_cast<i16>(x + 106),
            static_cast<i16>(y + 11),
            n < 26 ? kHexNationLabels[n] : "NO COUNTRY",
            -1,
            0,
            static_cast<u16>(n == 0 ? kDialogGroupStart : 0)};
}

// The owner radios begin a second group at Player 1, so choosing an owner does not clear the
// country. There is no cancel control in the list; the form closes through OK.
constexpr DialogControl kSetHexDataControls[] = {
    {kLabel, K::Static, 8, 10, 48, 21, "Name:", -1, 0, 0},
    {IDC_HEX_NAME, K::Edit, 52, 8, 352, 22, nullptr, -1, kMaxStringLength, 0},
    {kLabel, K::Group, 6, 32, 352, 196, "Country", -1, 0, 0},
    HexNation(0),
    HexNation(1),
    HexNation(2),
    HexNation(3),
    HexNation(4),
    HexNation(5),
    HexNation(6),
    HexNation(7),
    HexNation(8),
    HexNation(9),
    HexNation(10),
    HexNation(11),
    HexNation(12),
    HexNation(13),
    HexNation(14),
    HexNation(15),
    HexNation(16),
    HexNation(17),
    HexNation(18),
    HexNation(19),
    HexNation(20),
    HexNation(21),
    HexNation(22),
    HexNation(23),
    HexNation(24),
    HexNation(25),
    HexNation(26),
    {kLabel, K::Group, 360, 32, 472, 122, "Owner", -1, 0, 0},
    {IDC_HEX_OWNER_FIRST + 0, K::Radio, 368, 50, 466, 61, "Player 1", -1, 0, kDialogGroupStart},
    {IDC_HEX_OWNER_FIRST + 1, K::Radio, 368, 64, 466, 75, "Player 2", -1, 0, 0},
    {IDC_HEX_OWNER_FIRST + 2, K::Radio, 368, 78, 466, 89, "Player 3", -1, 0, 0},
    {IDC_HEX_OWNER_FIRST + 3, K::Radio, 368, 92, 466, 103, "Player 4", -1, 0, 0},
    {IDC_HEX_NO_OWNER, K::Radio, 368, 106, 466, 117, "No One", -1, 0, 0},
    {kLabel, K::Group, 480, 32, 612, 122, "Supply", -1, 0, 0},
    {IDC_HEX_SUPPLY_FIRST + 0, K::Check, 488, 50, 606, 61, "Player 1 Supply", -1, 0, 0},
    {IDC_HEX_SUPPLY_FIRST + 1, K::Check, 488, 64, 606, 75, "Player 2 Supply", -1, 0, 0},
    {IDC_HEX_SUPPLY_FIRST + 2, K::Check, 488, 78, 606, 89, "Player 3 Supply", -1, 0, 0},
    {IDC_HEX_SUPPLY_FIRST + 3, K::Check, 488, 92, 606, 103, "Player 4 Supply", -1, 0, 0},
    {kLabel, K::Group, 360, 130, 612, 186, "Deploy", -1, 0, 0},
    {IDC_HEX_DEPLOY_FIRST + 0, K::Check, 368, 148, 484, 159, "Player 1 Deploy", -1, 0, 0},
    {IDC_HEX_DEPLOY_FIRST + 1, K::Check, 368, 164, 484, 175, "Player 2 Deploy", -1, 0, 0},
    {IDC_HEX_DEPLOY_FIRST + 2, K::Check, 488, 148, 606, 159, "Player 3 Deploy", -1, 0, 0},
    {IDC_HEX_DEPLOY_FIRST + 3, K::Check, 488, 164, 606, 175, "Player 4 Deploy", -1, 0, 0},
    {kLabel, K::Group, 6, 204, 168, 262, "Axis Victory", -1, 0, 0},
    {IDC_HEX_VICTORY_FIRST + 0, K::Check, 14, 222, 100, 233, "Brilliant", -1, 0, 0},
    {IDC_HEX_VICTORY_FIRST + 1, K::Check, 14, 238, 100, 249, "Normal", -1, 0, 0},
    {IDC_HEX_VICTORY_FIRST + 2, K::Check, 100, 222, 164, 233, "Minor", -1, 0, 0},
    {kLabel, K::Group, 176, 204, 338, 262, "Allied Victory", -1, 0, 0},
    {IDC_HEX_VICTORY_FIRST + 3, K::Check, 184, 222, 270, 233, "Brilliant", -1, 0, 0},
    {IDC_HEX_VICTORY_FIRST + 4, K::Check, 184, 238, 270, 249, "Normal", -1, 0, 0},
    {IDC_HEX_VICTORY_FIRST + 5, K::Check, 270, 222, 334, 233, "Minor", -1, 0, 0},
    {IDC_HEX_AIRFIELD, K::Check, 368, 210, 470, 221, "Airfield?", -1, 0, 0},
    {IDC_HEX_CLEAR_VICTORY, K::Button, 368, 236, 470, 254, "Clear Victory", -1, 0, 0},
    {IDC_HEX_OK, K::DefaultButton, 512, 236, 606, 254, "OK", -1, 0, 0},
};

constexpr DialogTemplate kSetHexDataDialog = {
    120, "Set Hex Data",      620,
    270, kSetHexDataControls, static_cast<u16>(sizeof kSetHexDataControls / sizeof kSetHexDataControls[0])};

// The dialog procedure gets no hex passed to it, so it works on the position the map click left in
// gEditHex.
i16 HexX() { return gEditHex.col; }
i16 HexY() { return gEditHex.row; }

void ShowHexDataForm(const HexDataForm& f) {
    SetDlgItemText(IDC_HEX_NAME, f.name);
    // Nation 1 is the first radio, so its id is the first one plus nation minus 1: nation 8 checks
    // 5007. A nation with no radio shows as NO COUNTRY, and the same fallback serves the owner
    // below.
    CheckDlgButton(f.nation >= 1 && f.nation <= 26 ? static_cast<u16>(IDC_HEX_NATION_FIRST + f.nation - 1)
                                                   : static_cast<u16>(IDC_HEX_NO_COUNTRY),
                   BST_CHECKED);
    CheckDlgButton(f.owner >= 1 && f.owner <= kMaxPlayers
                       ? static_cast<u16>(IDC_HEX_OWNER_FIRST + f.owner - 1)
                       : static_cast<u16>(IDC_HEX_NO_OWNER),
                   BST_CHECKED);
    for (int p = 0; p < kMaxPlayers; ++p) {
        CheckDlgButton(static_cast<u16>(IDC_HEX_SUPPLY_FIRST + p), f.supply[p] ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(static_cast<u16>(IDC_HEX_DEPLOY_FIRST + p), f.deploy[p] ? BST_CHECKED : BST_UNCHECKED);
    }
    CheckDlgButton(IDC_HEX_AIRFIELD, f.airfield ? BST_CHECKED : BST_UNCHECKED);
    for (int b = 0; b < 6; ++b)
        CheckDlgButton(static_cast<u16>(IDC_HEX_VICTORY_FIRST + b),
                       (f.victory >> b) & 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Starts from an empty form. NO COUNTRY and No One are not asked about: when none of the other
// radios is checked, the nation or owner simply stays 0.
void ReadHexDataControls(HexDataForm* f) {
    *f = HexDataForm{};
    GetDlgItemText(IDC_HEX_NAME, f->name, sizeof f->name);
    for (int n = 0; n < 26; ++n)
        if (IsDlgButtonChecked(static_cast<u16>(IDC_HEX_NATION_FIRST + n)) == BST_CHECKED) f->nation = n + 1;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (IsDlgButtonChecked(static_cast<u16>(IDC_HEX_OWNER_FIRST + p)) == BST_CHECKED) f->owner = p + 1;
        f->supply[p] = IsDlgButtonChecked(static_cast<u16>(IDC_HEX_SUPPLY_FIRST + p)) == BST_CHECKED;
        f->deploy[p] = IsDlgButtonChecked(static_cast<u16>(IDC_HEX_DEPLOY_FIRST + p)) == BST_CHECKED;
    }
    f->airfield = IsDlgButtonChecked(IDC_HEX_AIRFIELD) == BST_CHECKED;
    // Each checked box adds its bit: axis Minor is bit 2 and allied Brilliant bit 3, so both
    // together give 4 + 8 = 12.
    for (int b = 0; b < 6; ++b)
        if (IsDlgButtonChecked(static_cast<u16>(IDC_HEX_VICTORY_FIRST + b)) == BST_CHECKED)
            f->victory = static_cast<u8>(f->victory | (1 << b));
}

bool SetHexDataProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        HexDataForm f;
        ReadHexDataForm(HexX(), HexY(), &f);
        ShowHexDataForm(f);
        SetDlgFocus(IDC_HEX_NAME);
        return true;
    }
    if (msg != WM_COMMAND || DialogHigh(wParam) != BN_CLICKED) return false;
    switch (DialogLow(wParam)) {
    case IDC_HEX_CLEAR_VICTORY:
        // Written to the hex and the clipboard at once, not when OK is pressed. The boxes are
        // unchecked as well, because OK reads them back and would otherwise set the same levels
        // again.
        SetHexVictory(HexX(), HexY(), 0);
        for (int b = 0; b < 6; ++b)
            CheckDlgButton(static_cast<u16>(IDC_HEX_VICTORY_FIRST + b), BST_UNCHECKED);
        return true;
    case IDC_HEX_OK: {
        HexDataForm f;
        ReadHexDataControls(&f);
        // A refusal shows its reason and keeps the dialog open with everything the user typed.
        // Only an accepted form ends it.
        if (const char* why = ApplyHexDataForm(HexX(), HexY(), f)) {
            ShowEditorMessage(why, "Set Hex Data");
            SetDlgFocus(IDC_HEX_NAME);
            return true;
        }
        EndDialog(1);
        return true;
    }
    default:
        // No Cancel: Escape and the close box leave the dialog open.
        return true;
    }
}

// ---- Prestige (resource 124) ----

enum : u16 { IDC_PRESTIGE_FIRST = 1145, IDC_PRESTIGE_OK = 1056, IDC_PRESTIGE_CANCEL = 1136 };

constexpr const char* kTurnLabels[kPrestigeTurns] = {
    "Turn 1",  "Turn 2",  "Turn 3",  "Turn 4",  "Turn 5",  "Turn 6",  "Turn 7",  "Turn 8",
    "Turn 9",  "Turn 10", "Turn 11", "Turn 12", "Turn 13", "Turn 14", "Turn 15", "Turn 16",
    "Turn 17", "Turn 18", "Turn 19", "Turn 20", "Turn 21", "Turn 22", "Turn 23", "Turn 24",
    "Turn 25", "Turn 26", "Turn 27", "Turn 28", "Turn 29", "Turn 30",
};

// Column c of five, row r of six: a label and its number.
constexpr DialogControl PrestigeLabel(int t) {
    const i16 x = static_cast<i16>(10 + 100 * (t / 6)), y = static_cast<i16>(12 + 20 * (t % 6));
    return {kLabel,
            K::Static,
            x,
            static_cast<i16>(y + 2),
            static_cast<i16>(x + 44),
            static_cast<i16>(y + 13),
            kTurnLabels[t],
            -1,
            0,
            0};
}
// Shares the column and row sums of PrestigeLabel, 46 pixels further right. Its id is the first
// one plus t, which the procedure relies on to fill and read the fields in a loop. Six characters
// are just enough for "-32768".
constexpr DialogControl PrestigeField(int t) {
    const i16 x = static_cast<i16>(56 + 100 * (t / 6)), y = static_cast<i16>(12 + 20 * (t % 6));
    return {static_cast<u16>(IDC_PRESTIGE_FIRST + t),
            K::Number,
            x,
            y,
            static_cast<i16>(x + 38),
            static_cast<i16>(y + 14),
            nullptr,
            -1,
            6,
            0};
}

#define TOLVAR2_PRESTIGE_TURN(t) PrestigeLabel(t), PrestigeField(t)
constexpr DialogControl kPrestigeControls[] = {
    TOLVAR2_PRESTIGE_TURN(0),
    TOLVAR2_PRESTIGE_TURN(1),
    TOLVAR2_PRESTIGE_TURN(2),
    TOLVAR2_PRESTIGE_TURN(3),
    TOLVAR2_PRESTIGE_TURN(4),
    TOLVAR2_PRESTIGE_TURN(5),
    TOLVAR2_PRESTIGE_TURN(6),
    TOLVAR2_PRESTIGE_TURN(7),
    TOLVAR2_PRESTIGE_TURN(8),
    TOLVAR2_PRESTIGE_TURN(9),
    TOLVAR2_PRESTIGE_TURN(10),
    TOLVAR2_PRESTIGE_TURN(11),
    TOLVAR2_PRESTIGE_TURN(12),
    TOLVAR2_PRESTIGE_TURN(13),
    TOLVAR2_PRESTIGE_TURN(14),
    TOLVAR2_PRESTIGE_TURN(15),
    TOLVAR2_PRESTIGE_TURN(16),
    TOLVAR2_PRESTIGE_TURN(17),
    TOLVAR2_PRESTIGE_TURN(18),
    TOLVAR2_PRESTIGE_TURN(19),
    TOLVAR2_PRESTIGE_TURN(20),
    TOLVAR2_PRESTIGE_TURN(21),
    TOLVAR2_PRESTIGE_TURN(22),
    TOLVAR2_PRESTIGE_TURN(23),
    TOLVAR2_PRESTIGE_TURN(24),
    TOLVAR2_PRESTIGE_TURN(25),
    TOLVAR2_PRESTIGE_TURN(26),
    TOLVAR2_PRESTIGE_TURN(27),
    TOLVAR2_PRESTIGE_TURN(28),
    TOLVAR2_PRESTIGE_TURN(29),
    {IDC_PRESTIGE_OK, K::DefaultButton, 300, 140, 390, 158, "OK", -1, 0, 0},
    {IDC_PRESTIGE_CANCEL, K::CancelButton, 398, 140, 488, 158, "Cancel", -1, 0, 0},
};
#undef TOLVAR2_PRESTIGE_TURN

constexpr DialogTemplate kPrestigeDialog = {
    124, "Prestige",        500,
    168, kPrestigeControls, static_cast<u16>(sizeof kPrestigeControls / sizeof kPrestigeControls[0])};

// The dialog procedure has no parameter for a player, so DoPrestigeDialog leaves the number here
// before it opens the box.
i16 gPrestigePlayer = 0;

// Fills the fields from the scenario on opening and writes them back only on OK, so Cancel and
// Escape leave the prestige untouched. An empty field counts as a bad number and keeps the dialog
// open.
bool PrestigeProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        for (int t = 0; t < kPrestigeTurns; ++t)
            SetDlgItemInt(static_cast<u16>(IDC_PRESTIGE_FIRST + t),
                          gScenario.players[gPrestigePlayer].prestigePerTurn[t], true);
        return true;
    }
    if (msg != WM_COMMAND || DialogHigh(wParam) != BN_CLICKED) return false;
    const u16 id = DialogLow(wParam);
    if (id == IDC_PRESTIGE_CANCEL || id == IDCANCEL) {
        EndDialog(0);
        return true;
    }
    if (id != IDC_PRESTIGE_OK) return false;
    i32 values[kPrestigeTurns];
    for (int t = 0; t < kPrestigeTurns; ++t) values[t] = NumberOf(static_cast<u16>(IDC_PRESTIGE_FIRST + t));
    if (!ApplyPrestigeValues(gPrestigePlayer, values)) {
        ShowEditorMessage("Each turn's prestige is a number from -32768 to 32767.", "Prestige");
        return true;
    }
    EndDialog(1);
    return true;
}

// ---- Scenario description (resource 114) ----

enum : u16 {
    // Per-player ids are a first id plus the player. Country combos take five ids for each player:
    // the third country of the second player is 2000 + 5 * 1 + 2 = 2007.
    IDC_SCN_DESCRIPTION = 1125,
    IDC_SCN_MAP_NAME = 1126,
    IDC_SCN_DESC_NAME = 1128,
    IDC_SCN_LOAD_MAP = 6,
    IDC_SCN_LOAD_DESC = 7,
    IDC_SCN_LOAD = 3,
    IDC_SCN_SAVE = 4,
    IDC_SCN_CLEAR = 5,
    IDC_SCN_QUIT = 1056,
    IDC_SCN_SKY = 1090,
    IDC_SCN_LATITUDE = 1095,
    IDC_SCN_GROUND = 1064,
    IDC_SCN_DAY = 1119,
    IDC_SCN_MONTH = 1120,
    IDC_SCN_YEAR = 1121,
    IDC_SCN_TURNS_FIRST = 600,
    IDC_SCN_VICTORY_FIRST = 1200,
    IDC_SCN_TURNS_PER_DAY = 1123,
    IDC_SCN_DONT_SHOW = 1166,
    IDC_SCN_COUNTRY_FIRST = 2000,  // + 5 player + slot
    IDC_SCN_ALLIED_FIRST = 7000,
    IDC_SCN_STANCE_FIRST = 400,
    IDC_SCN_AIR_FIRST = 500,
    IDC_SCN_SEA_FIRST = 550,
    IDC_SCN_ARRIVAL_FIRST = 700,
    IDC_SCN_BUCKET_FIRST = 750,
    IDC_SCN_PRESTIGE_FIRST = 100,
};

constexpr const char* kPlayerLabels[kMaxPlayers] = {"Player 1", "Player 2", "Player 3", "Player 4"};
constexpr const char* kCountryLabels[kScenarioCountries] = {"COUNTRY 1", "COUNTRY 2", "COUNTRY 3",
                                                            "COUNTRY 4", "COUNTRY 5"};

constexpr i16 kPlayerColumn = 154;
constexpr i16 kPlayerTop = 136;

// Turns an offset inside a player's column into a dialog position. The right edge of the last
// column is 6 + 154 * 3 + 148 = 616, just inside the dialog's width of 620.
constexpr i16 PX(int p, int dx) { return static_cast<i16>(6 + kPlayerColumn * p + dx); }

// One player's column: five country combos, the side, the stance, the four numbers and the
// prestige button.
#define TOLVAR2_COUNTRY_ROW(p, k)                                                                           \
    {kLabel,                                                                                                \
     K::Static,                                                                                             \
     PX(p, 8),                                                                                              \
     kPlayerTop + 18 + 16 * (k),                                                                            \
     PX(p, 60),                                                                                             \
     kPlayerTop + 29 + 16 * (k),                                                                            \
     kCountryLabels[k],                                                                                     \
     -1,                                                                                                    \
     0,                                                                                                     \
     0},                                                                                                    \
    {                                                                                                       \
        IDC_SCN_COUNTRY_FIRST + 5 * (p) + (k), K::Combo, PX(p, 62), kPlayerTop + 16 + 16 * (k), PX(p, 142), \
            kPlayerTop + 29 + 16 * (k), nullptr, -1, 0, 0                                                   \
    }
// A label and its number field on one line, with row counted in pixels from kPlayerTop. The length
// limits what can be typed: 3 digits for values up to 255, 6 characters for signed 16-bit ones.
#define TOLVAR2_NUMBER_ROW(p, first, row, label, length)                                               \
    {kLabel, K::Static, PX(p, 8), kPlayerTop + (row) + 2, PX(p, 96), kPlayerTop + (row) + 13, label,   \
     -1,     0,         0},                                                                            \
    {                                                                                                  \
        (first) + (p), K::Number, PX(p, 100), kPlayerTop + (row), PX(p, 142), kPlayerTop + (row) + 14, \
            nullptr, -1, length, 0                                                                     \
    }
// Expands to a run of array entries separated by commas, so it can only stand inside a control
// list. Every control of a player's column comes from here, which keeps the four columns alike.
#define TOLVAR2_PLAYER_COLUMN(p)                                                                           \
    {kLabel, K::Group, PX(p, 0), kPlayerTop, PX(p, 148), kPlayerTop + 230, kPlayerLabels[p], -1, 0, 0},    \
        TOLVAR2_COUNTRY_ROW(p, 0), TOLVAR2_COUNTRY_ROW(p, 1), TOLVAR2_COUNTRY_ROW(p, 2),                   \
        TOLVAR2_COUNTRY_ROW(p, 3), TOLVAR2_COUNTRY_ROW(p, 4),                                              \
        {IDC_SCN_ALLIED_FIRST + (p),                                                                       \
         K::Check,                                                                                         \
         PX(p, 8),                                                                                         \
         kPlayerTop + 100,                                                                                 \
         PX(p, 70),                                                                                        \
         kPlayerTop + 111,                                                                                 \
         "Allied",                                                                                         \
         -1,                                                                                               \
         0,                                                                                                \
         0},                                                                                               \
        {kLabel, K::Static, PX(p, 62), kPlayerTop + 100, PX(p, 142), kPlayerTop + 111, "Attack Stance",    \
         -1,     0,         0},                                                                            \
        {IDC_SCN_STANCE_FIRST + (p),                                                                       \
         K::Combo,                                                                                         \
         PX(p, 62),                                                                                        \
         kPlayerTop + 114,                                                                                 \
         PX(p, 142),                                                                                       \
         kPlayerTop + 127,                                                                                 \
         nullptr,                                                                                          \
         -1,                                                                                               \
         0,                                                                                                \
         0},                                                                                               \
        TOLVAR2_NUMBER_ROW(p, IDC_SCN_AIR_FIRST, 134, "Air Trans Max", 3),                                 \
        TOLVAR2_NUMBER_ROW(p, IDC_SCN_SEA_FIRST, 150, "Sea Trans Max", 3),                                 \
        TOLVAR2_NUMBER_ROW(p, IDC_SCN_ARRIVAL_FIRST, 166, "AI Arrival", 6),                                \
        TOLVAR2_NUMBER_ROW(p, IDC_SCN_BUCKET_FIRST, 182, "AI Bucket", 6), {                                \
        IDC_SCN_PRESTIGE_FIRST + (p), K::Button, PX(p, 8), kPlayerTop + 204, PX(p, 142), kPlayerTop + 222, \
            "Set Prestige", -1, 0, 0                                                                       \
    }

// The limits on typing match the later checks: both file name fields stop at kScenarioNameSize -
// 2, the longest name IsNameFieldText accepts. Prestige is not shown here; each player's button
// opens its own dialog for it.
constexpr DialogControl kScenarioControls[] = {
    {kLabel, K::Static, 8, 10, 128, 21, "Scenario Description", -1, 0, 0},
    {IDC_SCN_DESCRIPTION, K::Edit, 132, 8, 614, 22, nullptr, -1, kMaxStringLength, 0},
    {kLabel, K::Static, 8, 32, 60, 43, "Map", -1, 0, 0},
    {IDC_SCN_MAP_NAME, K::Edit, 64, 30, 200, 44, nullptr, -1, kScenarioNameSize - 2, 0},
    {IDC_SCN_LOAD_MAP, K::Button, 206, 28, 290, 46, "Load Map", -1, 0, 0},
    {kLabel, K::Static, 312, 32, 384, 43, "Description", -1, 0, 0},
    {IDC_SCN_DESC_NAME, K::Edit, 388, 30, 524, 44, nullptr, -1, kScenarioNameSize - 2, 0},
    {IDC_SCN_LOAD_DESC, K::Button, 530, 28, 614, 46, "Load Desc", -1, 0, 0},
    {kLabel, K::Static, 8, 56, 36, 67, "Sky", -1, 0, 0},
    {IDC_SCN_SKY, K::Combo, 40, 54, 130, 67, nullptr, -1, 0, 0},
    {kLabel, K::Static, 142, 56, 194, 67, "Latitude", -1, 0, 0},
    {IDC_SCN_LATITUDE, K::Combo, 198, 54, 300, 67, nullptr, -1, 0, 0},
    {kLabel, K::Static, 312, 56, 356, 67, "Ground", -1, 0, 0},
    {IDC_SCN_GROUND, K::Combo, 360, 54, 470, 67, nullptr, -1, 0, 0},
    {IDC_SCN_DONT_SHOW, K::Check, 490, 55, 614, 66, "Don't Show", -1, 0, 0},
    {kLabel, K::Group, 6, 76, 198, 126, "Starting Date", -1, 0, 0},
    {kLabel, K::Static, 14, 92, 60, 103, "Day", -1, 0, 0},
    {IDC_SCN_DAY, K::Number, 14, 106, 54, 120, nullptr, -1, 2, 0},
    {kLabel, K::Static, 74, 92, 120, 103, "Month", -1, 0, 0},
    {IDC_SCN_MONTH, K::Number, 74, 106, 114, 120, nullptr, -1, 2, 0},
    {kLabel, K::Static, 134, 92, 180, 103, "Year", -1, 0, 0},
    {IDC_SCN_YEAR, K::Number, 134, 106, 174, 120, nullptr, -1, 2, 0},
    {kLabel, K::Group, 206, 76, 392, 126, "# Turns", -1, 0, 0},
    {kLabel, K::Static, 214, 92, 270, 103, "Brilliant", -1, 0, 0},
    {IDC_SCN_TURNS_FIRST + 0, K::Number, 214, 106, 254, 120, nullptr, -1, 3, 0},
    {kLabel, K::Static, 274, 92, 330, 103, "Norm", -1, 0, 0},
    {IDC_SCN_TURNS_FIRST + 1, K::Number, 274, 106, 314, 120, nullptr, -1, 3, 0},
    {kLabel, K::Static, 334, 92, 388, 103, "Minor", -1, 0, 0},
    {IDC_SCN_TURNS_FIRST + 2, K::Number, 334, 106, 374, 120, nullptr, -1, 3, 0},
    {kLabel, K::Group, 400, 76, 586, 126, "# Victory", -1, 0, 0},
    {kLabel, K::Static, 408, 92, 464, 103, "Brilliant", -1, 0, 0},
    {IDC_SCN_VICTORY_FIRST + 0, K::Number, 408, 106, 448, 120, nullptr, -1, 3, 0},
    {kLabel, K::Static, 468, 92, 524, 103, "Norm", -1, 0, 0},
    {IDC_SCN_VICTORY_FIRST + 1, K::Number, 468, 106, 508, 120, nullptr, -1, 3, 0},
    {kLabel, K::Static, 528, 92, 582, 103, "Minor", -1, 0, 0},
    {IDC_SCN_VICTORY_FIRST + 2, K::Number, 528, 106, 568, 120, nullptr, -1, 3, 0},
    TOLVAR2_PLAYER_COLUMN(0),
    TOLVAR2_PLAYER_COLUMN(1),
    TOLVAR2_PLAYER_COLUMN(2),
    TOLVAR2_PLAYER_COLUMN(3),
    {kLabel, K::Static, 8, 378, 92, 389, "Turns Per Day", -1, 0, 0},
    {IDC_SCN_TURNS_PER_DAY, K::Number, 96, 376, 130, 390, nullptr, -1, 3, 0},
    {IDC_SCN_LOAD, K::Button, 150, 374, 250, 392, "Load Scenario", -1, 0, 0},
    {IDC_SCN_SAVE, K::Button, 258, 374, 358, 392, "Save Scenario", -1, 0, 0},
    {IDC_SCN_CLEAR, K::Button, 366, 374, 466, 392, "Clear Scenario", -1, 0, 0},
    {IDC_SCN_QUIT, K::DefaultButton, 514, 374, 614, 392, "QUIT", -1, 0, 0},
};
#undef TOLVAR2_PLAYER_COLUMN
#undef TOLVAR2_NUMBER_ROW
#undef TOLVAR2_COUNTRY_ROW

constexpr DialogTemplate kScenarioDialog = {
    114, nullptr,           620,
    400, kScenarioControls, static_cast<u16>(sizeof kScenarioControls / sizeof kScenarioControls[0])};

// The place of a name in these lists is the number stored in the scenario, so Rain is sky 2.
// Adding a name anywhere but at the end would change the meaning of saved values.
constexpr const char* kSkyNames[kNumSkies] = {"Fair", "Cloudy", "Rain", "Snow"};
constexpr const char* kLatitudeNames[kNumLatitudes] = {"africa", "south europe", "north europe",
                                                       "east europe"};
constexpr i16 kGroundTexts[2] = {164, 165};
constexpr const char* kStanceNames[2] = {"Defensive", "Offensive"};

void AddComboLine(u16 id, const char* text) {
    // A missing text still adds an empty line. Leaving it out would move all later lines up by one
    // and break the match between line and value.
    SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(text ? text : ""));
}

// Has to run before ShowScenarioForm, which selects lines by number and needs them to be there.
// "None" is added first so that it stands for country 0 and the nation names follow at their own
// numbers.
void FillScenarioCombos() {
    for (const char* s : kSkyNames) AddComboLine(IDC_SCN_SKY, s);
    for (const char* s : kLatitudeNames) AddComboLine(IDC_SCN_LATITUDE, s);
    for (i16 t : kGroundTexts) AddComboLine(IDC_SCN_GROUND, GetString(STR_GUI, t));
    for (int p = 0; p < kMaxPlayers; ++p) {
        for (int k = 0; k < kScenarioCountries; ++k) {
            const u16 id = static_cast<u16>(IDC_SCN_COUNTRY_FIRST + 5 * p + k);
            AddComboLine(id, "None");
            for (int n = 1; n < kNumCountries; ++n) AddComboLine(id, gNationNames[n]);
        }
        for (const char* s : kStanceNames) AddComboLine(static_cast<u16>(IDC_SCN_STANCE_FIRST + p), s);
    }
}

// Shows what gScenario holds, replacing whatever was typed and not yet taken. It is used on
// opening and again after a load, a save or a clear.
void ShowScenarioForm() {
    ScenarioForm f;
    ReadScenarioForm(&f);
    SetDlgItemText(IDC_SCN_DESCRIPTION, f.description);
    SetDlgItemText(IDC_SCN_MAP_NAME, f.mapName);
    SetDlgItemText(IDC_SCN_DESC_NAME, f.descName);
    SendDlgItemMessage(IDC_SCN_SKY, CB_SETCURSEL, static_cast<uint32_t>(f.sky), 0);
    SendDlgItemMessage(IDC_SCN_LATITUDE, CB_SETCURSEL, static_cast<uint32_t>(f.latitude), 0);
    SendDlgItemMessage(IDC_SCN_GROUND, CB_SETCURSEL, static_cast<uint32_t>(f.ground), 0);
    SetDlgItemInt(IDC_SCN_DAY, f.day, true);
    SetDlgItemInt(IDC_SCN_MONTH, f.month, true);
    SetDlgItemInt(IDC_SCN_YEAR, f.year, true);
    for (int i = 0; i < 3; ++i) {
        SetDlgItemInt(static_cast<u16>(IDC_SCN_TURNS_FIRST + i), f.turnLimit[i], true);
        SetDlgItemInt(static_cast<u16>(IDC_SCN_VICTORY_FIRST + i), f.victoryCount[i], true);
    }
    SetDlgItemInt(IDC_SCN_TURNS_PER_DAY, f.turnsPerDay, true);
    CheckDlgButton(IDC_SCN_DONT_SHOW, f.dontShow ? BST_CHECKED : BST_UNCHECKED);
    for (int p = 0; p < kMaxPlayers; ++p) {
        for (int k = 0; k < kScenarioCountries; ++k)
            SendDlgItemMessage(static_cast<u16>(IDC_SCN_COUNTRY_FIRST + 5 * p + k), CB_SETCURSEL,
                               static_cast<uint32_t>(f.country[p][k]), 0);
        CheckDlgButton(static_cast<u16>(IDC_SCN_ALLIED_FIRST + p), f.allied[p] ? BST_CHECKED : BST_UNCHECKED);
        SendDlgItemMessage(static_cast<u16>(IDC_SCN_STANCE_FIRST + p), CB_SETCURSEL,
                           static_cast<uint32_t>(f.stance[p]), 0);
        SetDlgItemInt(static_cast<u16>(IDC_SCN_AIR_FIRST + p), f.airTransMax[p], true);
        SetDlgItemInt(static_cast<u16>(IDC_SCN_SEA_FIRST + p), f.seaTransMax[p], true);
        SetDlgItemInt(static_cast<u16>(IDC_SCN_ARRIVAL_FIRST + p), f.aiArrival[p], true);
        SetDlgItemInt(static_cast<u16>(IDC_SCN_BUCKET_FIRST + p), f.aiBucket[p], true);
    }
}

// The controls are only copied into the form, with no checks; ApplyScenarioForm does the checking.
// A field without a number comes through as INT32_MIN.
void ReadScenarioControls(ScenarioForm* f) {
    ReadScenarioForm(f);  // anything the dialog does not show stays
    GetDlgItemText(IDC_SCN_DESCRIPTION, f->description, sizeof f->description);
    GetDlgItemText(IDC_SCN_MAP_NAME, f->mapName, sizeof f->mapName);
    GetDlgItemText(IDC_SCN_DESC_NAME, f->descName, sizeof f->descName);
    f->sky = GetComboSelection(IDC_SCN_SKY);
    f->latitude = GetComboSelection(IDC_SCN_LATITUDE);
    f->ground = GetComboSelection(IDC_SCN_GROUND);
    f->day = NumberOf(IDC_SCN_DAY);
    f->month = NumberOf(IDC_SCN_MONTH);
    f->year = NumberOf(IDC_SCN_YEAR);
    for (int i = 0; i < 3; ++i) {
        f->turnLimit[i] = NumberOf(static_cast<u16>(IDC_SCN_TURNS_FIRST + i));
        f->victoryCount[i] = NumberOf(static_cast<u16>(IDC_SCN_VICTORY_FIRST + i));
    }
    f->turnsPerDay = NumberOf(IDC_SCN_TURNS_PER_DAY);
    f->dontShow = IsDlgButtonChecked(IDC_SCN_DONT_SHOW) == BST_CHECKED;
    for (int p = 0; p < kMaxPlayers; ++p) {
        for (int k = 0; k < kScenarioCountries; ++k)
            f->country[p][k] = GetComboSelection(static_cast<u16>(IDC_SCN_COUNTRY_FIRST + 5 * p + k));
        f->allied[p] = IsDlgButtonChecked(static_cast<u16>(IDC_SCN_ALLIED_FIRST + p)) == BST_CHECKED;
        f->stance[p] = GetComboSelection(static_cast<u16>(IDC_SCN_STANCE_FIRST + p));
        f->airTransMax[p] = NumberOf(static_cast<u16>(IDC_SCN_AIR_FIRST + p));
        f->seaTransMax[p] = NumberOf(static_cast<u16>(IDC_SCN_SEA_FIRST + p));
        f->aiArrival[p] = NumberOf(static_cast<u16>(IDC_SCN_ARRIVAL_FIRST + p));
        f->aiBucket[p] = NumberOf(static_cast<u16>(IDC_SCN_BUCKET_FIRST + p));
    }
}

// Reads every field back; what could not be taken is named. True when all were taken.
bool TakeScenarioControls(bool askToGoOn) {
    ScenarioForm f;
    ReadScenarioControls(&f);
    char refused[512];
    if (ApplyScenarioForm(f, refused, sizeof refused)) return true;
    char text[640];
    std::snprintf(text, sizeof text, "%s %s.%s",
                  "These fields were not taken (out of range or not chosen):", refused,
                  askToGoOn ? " Close the dialog anyway?" : "");
    if (!askToGoOn) {
        ShowEditorMessage(text, "Scenario");
        return false;
    }
    return platform::ShowMessageBox(text, "Scenario", platform::MB_YESNO) == platform::IDYES;
}

// The file's name without its folder.
const char* FileNameOf(const char* path) {
    // Looks for forward slashes only. The result points into the given path and is valid no longer
    // than it.
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// A name chosen in a file dialog for a 20-byte field: taken when it fits (18 characters).
bool TakeChosenName(const char* path, char (&field)[kScenarioNameSize], u16 edit) {
    const char* name = FileNameOf(path);
    if (!IsNameFieldText(name)) {
        ShowEditorMessage("That file's name is longer than 18 characters: choose or rename another.",
                          "Scenario");
        return false;
    }
    // The name goes into the scenario and into the edit control together. Had the control kept its
    // old text, the next reading of the form would put the old name back.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, std::strlen(name));
    SetDlgItemText(edit, name);
    return true;
}

constexpr const char* kDiscardText = "This scenario has changes that are not saved. Lose them?";

// Asks only when gScenario differs from its saved state. The test comes first, so an unchanged
// scenario goes ahead without a question.
bool ConfirmDiscard() {
    return !ScenarioHasUnsavedChanges() ||
           platform::ShowMessageBox(kDiscardText, "Scenario", platform::MB_YESNO) == platform::IDYES;
}

bool ScenarioProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        FillScenarioCombos();
        ShowScenarioForm();
        return true;
    }
    if (msg != WM_COMMAND || DialogHigh(wParam) != BN_CLICKED) return false;
    const u16 id = DialogLow(wParam);
    char path[260];
    switch (id) {
    case IDC_SCN_LOAD_MAP:
        // Only notes that a map was picked; ReloadScenarioMap loads it after the dialog closes. A
        // name that was refused does not set the flag, so the present map stays.
        if (ShowOpenFileDialog(path, 1) && TakeChosenName(path, gScenario.mapName, IDC_SCN_MAP_NAME))
            gScenarioMapChosen = 1;
        return true;
    case IDC_SCN_LOAD_DESC:
        if (ShowOpenFileDialog(path, 4)) TakeChosenName(path, gScenario.descName, IDC_SCN_DESC_NAME);
        return true;
    case IDC_SCN_LOAD:
        // The question about unsaved changes comes before the file dialog. Saying no, or
        // cancelling the file dialog, leaves the scenario and the controls as they are.
        if (!ConfirmDiscard() || !ShowOpenFileDialog(path, 2)) return true;
        if (!LoadScenarioForEditing(path)) {
            ShowEditorMessage("That file could not be loaded as a scenario.", "Scenario");
            return true;
        }
        ShowScenarioForm();
        return true;
    case IDC_SCN_SAVE:
        // Tests the text in the control, because an empty description would not be refused later:
        // ApplyScenarioForm takes it to mean that the old one stays.
        if (GetDlgItemTextLength(IDC_SCN_DESCRIPTION) == 0) {
            platform::ShowMessageBox("You must describe scenario before save.", "Error", platform::MB_OK);
            return true;
        }
        if (!ShowSaveFileDialog(path, 2)) return true;
        // The controls are taken before saving, since SaveEditedScenario writes gScenario and
        // knows nothing of typed values. One refused field stops the save, although the good ones
        // have been stored by then.
        if (!TakeScenarioControls(false)) return true;
        if (!SaveEditedScenario(path)) ShowEditorMessage("The scenario could not be saved.", "Scenario");
        ShowScenarioForm();
        return true;
    case IDC_SCN_CLEAR:
        if (!ConfirmDiscard()) return true;
        ClearScenario();
        // The empty scenario counts as saved, so leaving or loading straight after a clear asks
        // nothing.
        MarkScenarioSaved();
        ShowScenarioForm();
        return true;
    case IDC_SCN_QUIT:
        if (TakeScenarioControls(true)) EndDialog(1);
        return true;
    default:
        // Ids 100 to 103 give players 0 to 3. The button also makes that player the active one,
        // and this stays so after the prestige dialog closes.
        if (id >= IDC_SCN_PRESTIGE_FIRST && id < IDC_SCN_PRESTIGE_FIRST + kMaxPlayers) {
            gActivePlayer = static_cast<i16>(id - IDC_SCN_PRESTIGE_FIRST);
            DoPrestigeDialog(gActivePlayer);
            return true;
        }
        // Only QUIT closes it.
        return true;
    }
}

// The map the dialog chose or the scenario named, loaded again with its markers.
void ReloadScenarioMap() {
    // Two reasons lead to a reload: the scenario's map changed, or the user picked one. With
    // neither, the map on the screen is kept. Both flags are cleared before loading, so a map that
    // fails is reported once and not tried again at the next close.
    const bool changed = gScenarioMapChanged != 0;
    if (!changed && !gScenarioMapChosen) return;
    gScenarioMapChanged = 0;
    gScenarioMapChosen = 0;
    if (changed) gCurrentMap = -1;
    // One byte longer than the field and zeroed, so a name filling all of the field is still
    // terminated. An empty name ends the reload without a message.
    char name[kScenarioNameSize + 1] = {};
    std::memcpy(name, gScenario.mapName, kScenarioNameSize);
    if (!name[0]) return;
    if (!LoadMapFile(name, 1)) {
        char text[96];
        std::snprintf(text, sizeof text, "The map %s could not be loaded.", name);
        ShowEditorMessage(text, "Scenario");
        return;
    }
    DrawAllHexMarkers();
    RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
}

}  // namespace

void DoSetHexDataDialog() {
    const ScenarioHex* hex = HexAt(HexX(), HexY());
    if (!hex) return;
    // The bits are kept from before the dialog so the xor below shows which ones differ. Only a
    // change of flag, supply or victory needs the slow rebuild; owner, deployment and airfield do
    // not.
    const u32 before = hex->bits;
    DialogBox(&kSetHexDataDialog, SetHexDataProc);
    // The flag and the supply and objective markers show what the hex has now.
    if ((before ^ hex->bits) & (SHEX_NATION | kSupplyBits | kVictoryBits)) RedrawScenarioMap(true);
    // Comes after the rebuild, because the reloaded picture would wipe out a label written before
    // it.
    DrawHexDataLabel(HexX(), HexY());
    RequestFullRedraw();
}

// The player number is checked before it is stored, since the procedure uses it as an array index
// without looking at it again.
void DoPrestigeDialog(i16 player) {
    if (!ValidEditPlayer(player)) return;
    gPrestigePlayer = player;
    DialogBox(&kPrestigeDialog, PrestigeProc);
}

// The players are set up before the map is reloaded, and both happen however the dialog was used,
// since it stores some changes as soon as they are made.
void DoScenarioDialog() {
    DialogBox(&kScenarioDialog, ScenarioProc);
    // Armies made next take their players' sides, and placing goes from player to player.
    SetScenarioPlayers();
    ReloadScenarioMap();
    RequestFullRedraw();
}

// Saves gScenario as it stands, without reading any form. Cancelling the file dialog also returns
// false, but only a save that was tried and failed shows a message.
bool SaveScenarioByDialog() {
    char path[260];
    bool ok = false;
    if (ShowSaveFileDialog(path, 2)) {
        ok = SaveEditedScenario(path);
        if (!ok) ShowEditorMessage("The scenario could not be saved.", "Scenario");
    }
    RequestFullRedraw();
    return ok;
}
