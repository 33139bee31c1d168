#include "editors/Editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Debug.h"
#include "editors/Editunit.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "screens/MapScreen.h"
#include "screens/Panels.h"
#include "ui/Cursor.h"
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

u8 gScenarioSettingsMode = 0;

i32 gHexEditMode = 5;

// Least draw functions: the screens draw themselves once they are built.
bool DrawLoadMapScreen() { return true; }
bool DrawScenarioSettings() { return true; }
bool DrawPrestigeScreen() { return true; }
bool DrawHexEditScreen() { return true; }
bool DrawEditMenuTitle() { return true; }
bool DrawMapEditor() { return true; }

// STANDIN(editors): enter functions and actions that do nothing until the editors are built.
void EnterLoadMapScreen() {}
void EnterScenarioSettings() {}
void EnterPrestigeScreen() {}
void EnterHexEditScreen() {}
void EnterEditMenu() {}
void EnterMapEditor() {}
void LoadMapCancel() {}
void LoadMapScrollUp() {}
void LoadMapScrollDown() {}

int32_t MapEditorWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    // STANDIN(map editor): every message goes to the default handling.
    return platform::DefWindowProc(msg, wParam, lParam);
}

// ==== The scenario editor ====================================================================

EditHexPos gEditHex = {0, 0};
ScenarioHex gHexClipboard = {};
u8 gHexClipboardValid = 0;
u8 gScenarioMapChosen = 0;
u8 gMapLabels = 0;

namespace {

constexpr u8 kLabelColour = 122;
constexpr u8 kLabelShadowColour = 15;
constexpr u32 kVictoryBits = 0x3Fu << 17;
constexpr u32 kAxisVictoryBits = 0x7u << 17;
constexpr u32 kAlliedVictoryBits = 0x7u << 20;
constexpr u32 kSupplyBits = 0xFu << 8;
constexpr u32 kDeployBits = 0xFu << 26;
constexpr u32 kSpottedBits = 0x3u << 12;

ScenarioHex* HexAt(i16 x, i16 y) { return InMapGrid(x, y) ? &gScenario.hexes[y][x] : nullptr; }

bool ValidEditPlayer(i16 p) { return p >= 0 && p < kMaxPlayers; }

// Sets or clears bits of a hex and of the clipboard.
void WriteHexBits(ScenarioHex* hex, u32 mask, u32 value) {
    hex->bits = (hex->bits & ~mask) | (value & mask);
    gHexClipboard.bits = (gHexClipboard.bits & ~mask) | (value & mask);
}

void RequestRedraw() {
    gRedrawFrame = 2;
    gNeedRedraw = 1;
}

// The title's text slot stays the title's: a hex name never takes it, even while it is empty.
i16 AllocHexNameSlot(i16 size) {
    const i16 title = gScenario.header.titleString >= 0 ? gScenario.header.titleString : 0;
    i16 slot = AllocStringSlot(STR_SCENARIO, size);
    if (slot != title || slot < 0) return slot;
    const i16 other = AllocStringSlot(STR_SCENARIO, size);
    std::free(gStringTable[STR_SCENARIO][title]);
    gStringTable[STR_SCENARIO][title] = nullptr;
    return other;
}

// The clipboard's name must be a name some hex still has: a name whose last hex let it go
// has been freed (or renumbered by a save), and pasting it would name a hex with whatever
// came into that slot.
void ForgetStaleClipboardName() {
    if (gHexClipboard.name != 0 && !IsHexNameUsed(gHexClipboard.name)) gHexClipboard.name = 0;
}

}  // namespace

// ---- Clearing ----

void ClearScenario() {
    std::memset(&gScenario, 0, sizeof gScenario);
    // Rows 5 and 6: the scenario texts and the row behind them.
    FreeStringRow(STR_SCENARIO);
    FreeStringRow(STR_SCENARIO + 1);
    for (u8 p = 0; p < kMaxPlayers; ++p)
        for (i16 s = 0; s < kMaxUnits; ++s) {
            Unit* u = GetUnit(p, s);
            if (u && u->state != UNIT_FREE) DestroyUnit(u, 0);
        }
    RebuildUnitMap();
    gHexClipboard.name = 0;
}

// ---- Hex setters ----

void SetHexVictory(i16 x, i16 y, u8 bits) {
    if (ScenarioHex* h = HexAt(x, y)) WriteHexBits(h, kVictoryBits, static_cast<u32>(bits & 0x3F) << 17);
}

void SetHexSupply(i16 x, i16 y, i16 player) {
    ScenarioHex* h = HexAt(x, y);
    if (h && ValidEditPlayer(player)) WriteHexBits(h, SHEX_SUPPLY << player, SHEX_SUPPLY << player);
}

void ClearHexSupply(i16 x, i16 y, i16 player) {
    ScenarioHex* h = HexAt(x, y);
    if (h && ValidEditPlayer(player)) WriteHexBits(h, SHEX_SUPPLY << player, 0);
}

void SetHexDeploy(i16 x, i16 y, i16 player) {
    ScenarioHex* h = HexAt(x, y);
    if (h && ValidEditPlayer(player)) WriteHexBits(h, SHEX_DEPLOY << player, SHEX_DEPLOY << player);
}

void ClearHexDeploy(i16 x, i16 y, i16 player) {
    ScenarioHex* h = HexAt(x, y);
    if (h && ValidEditPlayer(player)) WriteHexBits(h, SHEX_DEPLOY << player, 0);
}

void SetHexAirfield(i16 x, i16 y) {
    if (ScenarioHex* h = HexAt(x, y)) WriteHexBits(h, SHEX_AIRFIELD, SHEX_AIRFIELD);
}

void ClearHexAirfield(i16 x, i16 y) {
    if (ScenarioHex* h = HexAt(x, y)) WriteHexBits(h, SHEX_AIRFIELD, 0);
}

void SetHexOwner(i16 x, i16 y, u8 owner) {
    ScenarioHex* h = HexAt(x, y);
    if (h && owner <= kMaxPlayers) WriteHexBits(h, SHEX_OWNER, static_cast<u32>(owner) << SHEX_OWNER_SHIFT);
}

void SetHexNation(i16 x, i16 y, u8 nation) {
    ScenarioHex* h = HexAt(x, y);
    if (!h || nation >= kNumCountries) return;
    gHexClipboard.bits = (gHexClipboard.bits & ~SHEX_NATION) | nation;
    if ((h->bits & SHEX_NATION) == nation) return;
    h->bits = (h->bits & ~SHEX_NATION) | nation;
    // Taking a flag off needs the tiles under it back.
    RedrawScenarioMap(nation == 0);
}

// ---- Hex names ----

bool IsHexNameText(const char* text) {
    if (!text || !*text) return false;
    size_t n = 0;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; ++s, ++n)
        if (*s < 0x20 || *s > 0x7E || n >= static_cast<size_t>(kMaxStringLength)) return false;
    return true;
}

const char* GetHexName(i16 x, i16 y) {
    const ScenarioHex* h = HexAt(x, y);
    if (!h || h->name == 0) return nullptr;
    return GetString(STR_SCENARIO, h->name - 1);
}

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
    h->name = 0;
    const i16 size = static_cast<i16>(std::strlen(text) + 1);
    i16 slot = -1;
    if (old == 0 || old > kStringSlots || IsHexNameUsed(old)) {
        slot = AllocHexNameSlot(size);
    } else {
        // The hex had the text to itself: the slot takes the new one.
        slot = static_cast<i16>(old - 1);
        if (!SetString(STR_SCENARIO, slot, text)) slot = -1;
    }
    if (slot < 0) {
        gHexClipboard.name = 0;
        return false;
    }
    std::memcpy(gStringTable[STR_SCENARIO][slot], text, static_cast<size_t>(size));
    h->name = static_cast<u16>(slot + 1);
    gHexClipboard.name = h->name;
    return true;
}

void ClearHexName(i16 x, i16 y) {
    ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    gHexClipboard.name = 0;
    if (h->name == 0) return;
    const u16 old = h->name;
    h->name = 0;
    if (!IsHexNameUsed(old)) FreeStringSlot(STR_SCENARIO, static_cast<i16>(old - 1));
}

// ---- The map ----

void PasteHexClipboard(i16 x, i16 y) {
    ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    ForgetStaleClipboardName();
    const bool rebuild = (gHexClipboard.bits & SHEX_NATION) == 0 && (h->bits & SHEX_NATION) != 0;
    const u16 old = h->name;
    if (gHexClipboard.name == 0 && old != 0) {
        ClearHexName(x, y);
    }
    *h = gHexClipboard;
    // A name the paste replaced and no other hex has is let go.
    if (old != 0 && old != h->name && !IsHexNameUsed(old)) FreeStringSlot(STR_SCENARIO, static_cast<i16>(old - 1));
    RedrawScenarioMap(rebuild);
    RequestRedraw();
}

void RedrawScenarioMap(bool rebuild) {
    if (!DisplayIsUp() || !gMapBitmap.pixels) return;
    if (rebuild) {
        LoadMapImage(gCurrentMap);
        if (gHexGrid) DrawHexGrid(false);
    } else {
        RestoreUnderAllObjects();
    }
    DrawAllHexMarkers();
    RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    RequestRedraw();
}

void DrawHexOutlines() {
    for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x)
        for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y) ShadeHex(x, y, 0);
    gNeedRedraw = 1;
}

// ---- Labels ----

namespace {

// Appends to a label without ever formatting a buffer into itself.
void AppendLabel(char* out, size_t size, const char* format, int value) {
    const size_t used = std::strlen(out);
    if (used + 1 >= size) return;
    std::snprintf(out + used, size - used, format, value);
}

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
    MapImageChanged();
    SetTextColor(kLabelShadowColour);
    DrawTextCentered(cx - 29, cy - 4, cx + 31, cy + 6, &gMapBuffer, "%s", text);
    SetTextColor(kLabelColour);
    DrawTextCentered(cx - 30, cy - 5, cx + 30, cy + 5, &gMapBuffer, "%s", text);
    SetTextColor(kDefaultTextColor);
}

}  // namespace

void FormatDeployLabel(i16 x, i16 y, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    const ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    for (int p = 0; p < kMaxPlayers; ++p)
        if (h->bits & (SHEX_DEPLOY << p)) AppendLabel(out, size, " %d", p);
}

void FormatHexDataLabel(i16 x, i16 y, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    const ScenarioHex* h = HexAt(x, y);
    if (!h) return;
    const u32 owner = (h->bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT;
    if (owner != 0) AppendLabel(out, size, "p%d ", static_cast<int>(owner));
    for (int p = 0; p < kMaxPlayers; ++p)
        if (h->bits & (SHEX_SUPPLY << p)) AppendLabel(out, size, "s%d ", p + 1);
    if (h->bits & kAxisVictoryBits) AppendLabelText(out, size, " axis");
    if (h->bits & kAlliedVictoryBits) AppendLabelText(out, size, " allied");
}

void DrawHexDataLabel(i16 x, i16 y) {
    if (!gMapLabels || !HexAt(x, y)) return;
    char label[64];
    FormatHexDataLabel(x, y, label, sizeof label);
    ShadeHex(x, y, 1);
    if (label[0]) WriteHexLabel(x, y, label);
    RequestRedraw();
}

void ShowScenarioLabels(bool on) {
    gMapLabels = on ? 1 : 0;
    if (on) {
        char label[32];
        for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x)
            for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y) {
                FormatDeployLabel(x, y, label, sizeof label);
                if (label[0]) WriteHexLabel(x, y, label);
            }
    } else if (DisplayIsUp() && gMapBitmap.pixels) {
        LoadMapImage(gCurrentMap);
        if (gHexGrid) DrawHexGrid(false);
        RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
    }
    RequestRedraw();
}

// ---- Clear buttons and leaving ----

void ClearVictoryHexes() {
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& h : row) h.bits &= ~kVictoryBits;
}

void ClearAllHexData() {
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& h : row) {
            if (h.name != 0 && h.name <= kStringSlots) {
                std::free(gStringTable[STR_SCENARIO][h.name - 1]);
                gStringTable[STR_SCENARIO][h.name - 1] = nullptr;
            }
            h = ScenarioHex{};
        }
    // Every name is gone; the clipboard's with them.
    gHexClipboard.name = 0;
}

void ApplyScenarioPlayers() {
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        const ScenarioPlayer& sp = gScenario.players[p];
        if (sp.country[0] != 0) SetPlayer(p, sp.side, sp.stance);
    }
    if (gMapLabels) {
        if (ScenarioEditorHotspots[SCENED_LABELS].flags & HS_CHECKED)
            ScenarioEditorHotspots[SCENED_LABELS].flags &= ~HS_CHECKED;
        ShowScenarioLabels(false);
    }
    DrawAllHexMarkers();
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    RequestRedraw();
    SetGameMode(MODE_EDIT_MENU, false);
}

// ---- Unsaved changes ----

namespace {

uint64_t gSavedDigest = 0;
bool gSavedDigestSet = false;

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
    uint64_t h = 14695981039346656037ull;
    ScenarioState s = gScenario;
    for (ScenarioPlayer& p : s.players) p.coreCount = p.auxCount = 0;
    for (auto& row : s.hexes)
        for (ScenarioHex& hex : row) hex.bits &= ~kSpottedBits;
    Mix(&h, &s, sizeof s);
    for (i32 slot = 0; slot < kStringSlots; ++slot) {
        const char* t = GetString(STR_SCENARIO, slot);
        if (!t || std::strcmp(t, "FREE") == 0) continue;
        Mix(&h, &slot, sizeof slot);
        Mix(&h, t, std::strlen(t) + 1);
    }
    Mix(&h, gScenarioDescription, sizeof gScenarioDescription);
    for (const auto& row : gUnits)
        for (const Unit& u : row) {
            if (u.state == UNIT_FREE) continue;
            const u32 kept = u.flags & (UNIT_AUXILIARY | UNIT_CUSTOM_NAME | UNIT_SCENARIO_NAME);
            const u16 fields[] = {u.player, u.index, u.state, u.x, u.y, u.base, u.organic, u.carrier,
                                  u.current, u.strength, u.experience, u.level, u.nation,
                                  static_cast<u16>(u.facing), u.arrival, u.fullStrength,
                                  u.entrenchment, u.name};
            Mix(&h, fields, sizeof fields);
            Mix(&h, &kept, sizeof kept);
        }
    return h;
}

}  // namespace

bool ScenarioHasUnsavedChanges() { return gSavedDigestSet && EditedScenarioDigest() != gSavedDigest; }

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
    "This scenario has changes that are not saved. Leave the scenario editor anyway?";

bool HexUnderMouse(u16* x, u16* y) {
    if (!ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), x, y)) return false;
    return *x < gGameMap.width && *y < gGameMap.height && InMapGrid(*x, *y);
}

void ScenarioMapClick() {
    u16 x = 0, y = 0;
    if (!HexUnderMouse(&x, &y)) return;
    gEditHex = {static_cast<i16>(y), static_cast<i16>(x)};
    if (gHexClipboardValid)
        PasteHexClipboard(static_cast<i16>(x), static_cast<i16>(y));
    else
        DoSetHexDataDialog();
}

void ScenarioMapRightClick() {
    u16 x = 0, y = 0;
    if (!HexUnderMouse(&x, &y)) return;
    gEditHex = {static_cast<i16>(y), static_cast<i16>(x)};
    DoSetHexDataDialog();
}

void ScenarioEditorButtonClicked() {
    switch (gActiveButton) {
        case SCENED_DESCRIPTION:
            DoScenarioDialog();
            break;
        case SCENED_SAVE:
            SaveScenarioByDialog();
            break;
        case SCENED_LABELS:
            ToggleButtonChecked(SCENED_LABELS);
            ShowScenarioLabels(!gMapLabels);
            break;
        case SCENED_ARMY:
            DoCreateArmyDialog();
            RequestRedraw();
            break;
        case SCENED_PLACE_UNITS:
            GoToDeployScreen40();
            break;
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
            if (ScenarioHasUnsavedChanges() && !AskYesNo(kLeaveUnsavedText, 1)) {
                RequestRedraw();
                return;
            }
            ApplyScenarioPlayers();
            break;
        default:
            break;
    }
}

constexpr u16 kEditorButton = HS_PRE_DRAW | HS_VISIBLE | HS_ENABLED;
constexpr u16 kGreyedButton = HS_PRE_DRAW | HS_VISIBLE | HS_GREYED;

}  // namespace

// A right click on a button does nothing: it never ends the program.
HotspotRecord ScenarioEditorHotspots[kScenarioEditorRecords + 1] = {
    {HS_ENABLED, 40, 35, 599, 438, -1, -1, 0, nullptr, nullptr, ScenarioMapClick, ScenarioMapRightClick,
     ShowHexInfo},
    {kEditorButton, 610, 31, 632, 53, 22, TEXT_EDIT_SCENARIO, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 61, 632, 83, 25, TEXT_SAVE_SCENARIO, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 91, 632, 113, 26, TEXT_LABELS, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 121, 632, 143, 27, TEXT_CREATE_ARMY, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 151, 632, 173, 28, TEXT_PLACE_UNITS, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 181, 632, 203, 29, TEXT_CLEAR_VICTORY, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kEditorButton, 610, 211, 632, 233, 36, TEXT_CLEAR_HEX_DATA, 0, EraseButtonBackground, nullptr,
     ScenarioEditorButtonClicked, nullptr, ShowButtonTooltip},
    {kGreyedButton, 610, 241, 632, 263, 46, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr, nullptr},
    {kGreyedButton, 610, 271, 632, 293, 31, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr, nullptr},
    {kGreyedButton, 610, 301, 632, 323, 30, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr, nullptr},
    {kGreyedButton, 610, 331, 632, 353, 38, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr, nullptr},
    {kGreyedButton, 610, 361, 632, 383, 47, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr, nullptr},
    {kGreyedButton, 610, 391, 632, 413, 41, -1, 0, EraseButtonBackground, nullptr, nullptr, nullptr, nullptr},
    {kEditorButton, 610, 421, 632, 443, 32, TEXT_BACK_TO_EDIT_MODE, 0, EraseButtonBackground, nullptr,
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
    SetHotspotTable(ScenarioEditorHotspots);
    // Back from a box or a pause the screen is as it was.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_QUESTION || gPrevGameMode == MODE_ENTRY_FIELD)
        return;
    if (gMapLabels) ScenarioEditorHotspots[SCENED_LABELS].flags |= HS_CHECKED;
    else ScenarioEditorHotspots[SCENED_LABELS].flags &= ~HS_CHECKED;
    SetMapViewRect(40, 35, 599, 438, false);
    SetHexShadeCallback(DrawHexOutlines);
    if (!gHexGrid) {
        gHexGrid = 1;
        DrawHexGrid(true);
    }
    DrawHexOutlines();
    // What the editor opens on counts as saved until it is changed.
    if (!gSavedDigestSet) MarkScenarioSaved();
    RequestRedraw();
}

bool DrawScenarioEditor() {
    if (gRedrawFrame) {
        DrawScreenFrame();
        gRedrawFrame = 0;
    }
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
    form->victory = static_cast<u8>((h->bits & kVictoryBits) >> 17);
}

const char* ApplyHexDataForm(i16 x, i16 y, const HexDataForm& form) {
    if (!HexAt(x, y)) return "The hex is outside the map.";
    if (!std::memchr(form.name, '\0', sizeof form.name) || (form.name[0] && !IsHexNameText(form.name)))
        return "A hex name is one line of at most 255 letters, digits and signs.";
    if (form.nation < 0 || form.nation >= kNumCountries) return "Choose the hex's country from the list.";
    if (form.owner < 0 || form.owner > kMaxPlayers) return "Choose the hex's owner from the list.";
    if (form.victory & ~0x3F) return "The victory levels are Brilliant, Normal and Minor.";
    gHexClipboardValid = 1;
    const char* current = GetHexName(x, y);
    if (!form.name[0]) {
        ClearHexName(x, y);
    } else if (current && std::strcmp(current, form.name) == 0) {
        // The same name keeps its text, shared or not.
        gHexClipboard.name = gScenario.hexes[y][x].name;
    } else if (!SetHexName(x, y, form.name)) {
        DebugLog("SetHexName: no free text slot for the name of %d,%d \n", x, y);
    }
    SetHexNation(x, y, static_cast<u8>(form.nation));
    SetHexVictory(x, y, form.victory);
    for (i16 p = 0; p < kMaxPlayers; ++p)
        form.supply[p] ? SetHexSupply(x, y, p) : ClearHexSupply(x, y, p);
    for (i16 p = 0; p < kMaxPlayers; ++p)
        form.deploy[p] ? SetHexDeploy(x, y, p) : ClearHexDeploy(x, y, p);
    SetHexOwner(x, y, static_cast<u8>(form.owner));
    form.airfield ? SetHexAirfield(x, y) : ClearHexAirfield(x, y);
    return nullptr;
}

// ---- The scenario description: the form ----

namespace {

void CopyNameField(char* out, size_t size, const char (&field)[kScenarioNameSize]) {
    const void* end = std::memchr(field, '\0', sizeof field);
    const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : sizeof field;
    std::snprintf(out, size, "%.*s", static_cast<int>(n), field);
}

// A name typed for a file field: 1..18 printable characters without a folder part.
bool IsNameFieldText(const char* text) {
    const size_t n = std::strlen(text);
    if (n < 1 || n > kScenarioNameSize - 2) return false;
    for (size_t i = 0; i < n; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E) return false;
    return IsPlainFileName(text);
}

struct Refusals {
    char* out;
    size_t size;
    bool any = false;
    void Add(const char* what) {
        any = true;
        if (!out || size == 0) return;
        const size_t used = std::strlen(out);
        if (used + 1 >= size) return;
        std::snprintf(out + used, size - used, "%s%s", used ? ", " : "", what);
    }
};

// A number for a field: refused (and named) outside its range. The fields are packed, so the
// caller assigns.
bool InRange(i32 value, i32 low, i32 high, const char* what, Refusals& r) {
    if (value >= low && value <= high) return true;
    r.Add(what);
    return false;
}

bool SetDescriptionText(const char* text) {
    ScenarioHeader& h = gScenario.header;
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
        h.titleString = -1;
        return false;
    }
    return true;
}

}  // namespace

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
        form->allied[p] = sp.side == SIDE_ALLIED;
        form->stance[p] = sp.stance;
        form->airTransMax[p] = sp.airTransMax;
        form->seaTransMax[p] = sp.seaTransMax;
        form->aiArrival[p] = sp.aiArrival;
        form->aiBucket[p] = sp.aiBucket;
    }
}

bool ApplyScenarioForm(const ScenarioForm& form, char* refused, size_t size) {
    if (refused && size) refused[0] = '\0';
    Refusals r{refused, size};
    ScenarioHeader& h = gScenario.header;
    if (InRange(form.sky, 0, kNumSkies - 1, "Sky", r)) h.sky = static_cast<u8>(form.sky);
    if (InRange(form.latitude, 0, kNumLatitudes - 1, "Latitude", r)) h.latitude = static_cast<u8>(form.latitude);
    if (InRange(form.ground, 0, kNumGroundConditions - 1, "Ground", r)) h.groundCondition = static_cast<u8>(form.ground);
    // The date is taken whole or not at all: a day that fits its month.
    const bool monthOk = form.month >= 1 && form.month <= 12;
    const bool yearOk = form.year >= 0 && form.year <= 99;
    const i16 days = monthOk && yearOk ? DaysInMonth(static_cast<u8>(form.month), static_cast<i16>(form.year)) : 0;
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
        if (InRange(form.turnLimit[i], 1, 255, kTurnNames[i], r)) h.turnLimit[i] = static_cast<u8>(form.turnLimit[i]);
        if (InRange(form.victoryCount[i], 0, 255, kVictoryNames[i], r)) h.victoryCount[i] = static_cast<u8>(form.victoryCount[i]);
    }
    if (InRange(form.turnsPerDay, 0, 255, "Turns Per Day", r)) h.turnsPerDay = static_cast<u8>(form.turnsPerDay);
    h.dontShow = form.dontShow ? 1 : 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        ScenarioPlayer& sp = gScenario.players[p];
        char what[48];
        for (int k = 0; k < kScenarioCountries; ++k) {
            std::snprintf(what, sizeof what, "Player %d Country %d", p + 1, k + 1);
            if (InRange(form.country[p][k], 0, kNumCountries - 1, what, r)) sp.country[k] = static_cast<u8>(form.country[p][k]);
        }
        sp.side = form.allied[p] ? SIDE_ALLIED : SIDE_AXIS;
        std::snprintf(what, sizeof what, "Player %d Attack Stance", p + 1);
        if (InRange(form.stance[p], 0, 1, what, r)) sp.stance = static_cast<u8>(form.stance[p]);
        std::snprintf(what, sizeof what, "Player %d Air Trans Max", p + 1);
        if (InRange(form.airTransMax[p], 0, 255, what, r)) sp.airTransMax = static_cast<u8>(form.airTransMax[p]);
        std::snprintf(what, sizeof what, "Player %d Sea Trans Max", p + 1);
        if (InRange(form.seaTransMax[p], 0, 255, what, r)) sp.seaTransMax = static_cast<u8>(form.seaTransMax[p]);
        std::snprintf(what, sizeof what, "Player %d AI Arrival", p + 1);
        if (InRange(form.aiArrival[p], -32768, 32767, what, r)) sp.aiArrival = static_cast<i16>(form.aiArrival[p]);
        std::snprintf(what, sizeof what, "Player %d AI Bucket", p + 1);
        if (InRange(form.aiBucket[p], -32768, 32767, what, r)) sp.aiBucket = static_cast<i16>(form.aiBucket[p]);
    }
    // An empty description leaves the one there.
    if (form.description[0]) {
        if (!std::memchr(form.description, '\0', sizeof form.description) || !IsHexNameText(form.description))
            r.Add("Scenario Description");
        else if (!SetDescriptionText(form.description))
            r.Add("Scenario Description (no room for its text)");
    }
    // The names become file names: plain names that fit their fields, or they stay.
    if (form.mapName[0]) {
        if (IsNameFieldText(form.mapName)) {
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

bool ApplyPrestigeValues(i16 player, const i32 values[kPrestigeTurns]) {
    if (!ValidEditPlayer(player) || !values) return false;
    for (int t = 0; t < kPrestigeTurns; ++t)
        if (values[t] < -32768 || values[t] > 32767) return false;
    for (int t = 0; t < kPrestigeTurns; ++t) gScenario.players[player].prestigePerTurn[t] = static_cast<i16>(values[t]);
    return true;
}

// ---- Loading and saving ----

bool LoadScenarioForEditing(const char* path) {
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
    for (i16 y = 0; y < kMapRows && gHexClipboard.name && refX < 0; ++y)
        for (i16 x = 0; x < kMapColumns; ++x)
            if (gScenario.hexes[y][x].name == gHexClipboard.name) {
                refX = x;
                refY = y;
                break;
            }
    const bool ok = SaveScenario(path, 0);
    gHexClipboard.name = refX >= 0 ? gScenario.hexes[refY][refX].name : 0;
    if (ok) MarkScenarioSaved();
    return ok;
}

// ---- Dialogs ----

// STANDIN(dialog toolkit): the dialogs open once the toolkit's controls are there.
void DoSetHexDataDialog() {}
void DoScenarioDialog() {}
void DoPrestigeDialog(i16) {}
bool SaveScenarioByDialog() { return false; }
