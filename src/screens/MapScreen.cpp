#include "screens/MapScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Debug.h"
#include "net/Mplay.h"
#include "net/Replay.h"
#include "platform/Display.h"
#include "platform/Threads.h"
#include "screens/Deploy.h"
#include "screens/Panels.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/KeptShape.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Combat.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Hex.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

namespace {

enum : i16 {
    TEXT_REINFORCEMENTS_ARRIVED = 400,
    TEXT_AIR_TRANSPORTS = 410,
    TEXT_SEA_TRANSPORTS = 411,
    TEXT_END_TURN = 47,
    TEXT_CLOSE = 416,
};

// Button shapes of record 12: end turn, and leaving the finished game.
constexpr i16 kShapeEndTurn = 32;
constexpr i16 kShapeLeave = 63;

// Text slots of the screen: the hex line and the unit's three lines.
constexpr i16 kSlotHexInfo = 2;
constexpr i16 kSlotUnitName = 4;
constexpr i16 kSlotUnitEquipment = 5;
constexpr i16 kSlotUnitValues = 6;
constexpr i16 kSlotChatLog = 7;

// Frames of "mainbutn.shp": the four frame pieces, the side panels, the chat panel and the
// deployment panel.
constexpr i32 kFrameTop = 0, kFrameLeft = 1, kFrameRight = 2, kFrameBottom = 3;
constexpr i32 kFrameOptions = 4, kFrameSound = 5, kFrameChat = 7, kFrameDeploy = 13;

// The map view inside the frame; with a side panel open it ends left of it, with the chat
// panel open above it.
constexpr i16 kViewLeft = 40, kViewTop = 35, kViewRight = 599, kViewBottom = 438;
constexpr i16 kViewRightWithPanel = 564;
constexpr i16 kViewBottomWithChat = 334;

constexpr u16 kNoUnit = 0xFFFF;
constexpr u8 kIgnoreNobody = 255;

constexpr u16 kCommand = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kGreyedCommand = HS_GREYED | HS_VISIBLE | HS_PRE_DRAW;
// The volume sliders' tracks have no picture: erasing under them would wipe the thumb drawn
// just before them.
constexpr u16 kSliderTrack = HS_GREYED;
constexpr u16 kPanelRecord = HS_GREYED | HS_PRE_DRAW;
constexpr u16 kThirdPanelRecord = HS_GREYED | HS_NO_HOVER;

bool IsMainMapMode(i32 mode) {
    return mode == MODE_CHOOSE_LANDING || mode == MODE_MAP || mode == MODE_MAP_DECIDED;
}

Unit* SelectedUnit() {
    if (!ValidPlayer(gActivePlayer)) return nullptr;
    Unit* u = GetUnit(static_cast<u8>(gActivePlayer), gActiveUnit);
    return u && u->state == UNIT_ON_MAP ? u : nullptr;
}

// The unit a hex lookup named, on the map.
Unit* FoundUnit(u8 player, u8 slot) {
    Unit* u = GetUnit(player, slot);
    return u && u->state == UNIT_ON_MAP ? u : nullptr;
}

bool IsAirUnit(const Unit* u) { return EquipMedium(UnitEquipment(u)) == 1; }

bool ObjectHidden(const Unit* u) {
    return u->object >= 0 && u->object < kMaxMapObjects && (gMapObjects[u->object].flags & OBJ_HIDDEN);
}

// The unit of the other layer on the hex the last lookup was about.
Unit* OtherUnitOnHex(const Unit* u, Unit* ground, Unit* air) { return u == ground ? air : ground; }

bool OpensFireOn(Unit* attacker, Unit* target, u16 range) {
    return target && CanAttack(attacker, target, range, FIRE_OPENS, ATTACK_PLANNED, COMBAT_RANGED);
}

i16 MouseX() { return static_cast<i16>(gMouseX); }
i16 MouseY() { return static_cast<i16>(gMouseY); }

void Deselect() {
    RebuildUnitMap();
    gActiveUnit = -1;
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
}

void ForgetShownUnit() {
    gInfoUnitPlayer = kNoUnit;
    gInfoUnitIndex = kNoUnit;
}

// The selected unit's lookups of a hex. The first looks on the selected unit's layer first;
// the pair of units of the hex is kept, since later lookups overwrite it.
struct HexLookup {
    Unit* unit = nullptr;
    Unit* ground = nullptr;
    Unit* air = nullptr;
};

HexLookup LookUpHex(u16 x, u16 y, bool preferSelectedLayer) {
    HexLookup l;
    u8 p = 0, s = 0;
    if (GetUnitAtHex(static_cast<i16>(x), static_cast<i16>(y), preferSelectedLayer, false, &p, &s))
        l.unit = FoundUnit(p, s);
    l.ground = gGroundUnitAtHex;
    l.air = gAirUnitAtHex;
    return l;
}

// The target the selected unit would fire on at the hex: the unit there, or else the unit
// of the other layer.
Unit* AttackTarget(Unit* selected, const HexLookup& l, u16 range) {
    if (OpensFireOn(selected, l.unit, range)) return l.unit;
    Unit* other = OtherUnitOnHex(l.unit, l.ground, l.air);
    if (other != l.unit && OpensFireOn(selected, other, range)) return other;
    return nullptr;
}

u16 DistanceTo(const Unit* u, u16 x, u16 y) {
    return static_cast<u16>(HexDistance(static_cast<i16>(u->x), static_cast<i16>(u->y), static_cast<i16>(x),
                                        static_cast<i16>(y)));
}

// ---- Left click, by mode ----

// Mode 3: the selected unit lands on one of its landing hexes; true when it did.
bool LandingClick(u16 x, u16 y) {
    Unit* u = SelectedUnit();
    if (!u || !LandTransportAt(u, static_cast<i16>(x), static_cast<i16>(y))) return false;
    const u8 side = u->player < kMaxPlayers ? gPlayers[u->player].side : u->side;
    SpotAround(GetSpottingRange(u), static_cast<i16>(u->x), static_cast<i16>(u->y), side);
    MarkSpottedEnemies(side);
    ComputeMoveRange(u, kIgnoreNobody, kIgnoreNobody);
    SetGameMode(MODE_MAP, true);
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    gFullScreenDirty = 1;
    InvalidateScreen(true);
    return true;
}

// Mode 4, an empty hex with bridge blowing armed: true when the click was the engineer's.
bool BridgeClick(Unit* selected, u16 x, u16 y) {
    const i16 hx = static_cast<i16>(x), hy = static_cast<i16>(y);
    if (!IsBridgeEngineer(selected, hx, hy)) return false;
    if (CanBlowBridge(selected, hx, hy, nullptr)) {
        SetMouseShape(CURSOR_BRIDGE_BLOWN);
        BlowBridge(selected, hx, hy, 0);
    }
    Deselect();
    UpdateMainButtons();
    return true;
}

// Mode 4: an attack on the hex when the selected unit can fire on it; true when fought.
bool AttackClick(Unit* selected, const HexLookup& l, u16 x, u16 y) {
    const u16 range = DistanceTo(selected, x, y);
    Unit* target = AttackTarget(selected, l, range);
    if (!target) return false;
    if (EquipMedium(UnitEquipment(selected)) == EquipMedium(UnitEquipment(target)))
        FaceEachOther(selected, target);
    if (!AttackUnit(selected, target, range, ATTACK_PLANNED, COMBAT_RESOLVE, COMBAT_SHOWN, COMBAT_LOCAL))
        return false;
    UpdateMainButtons();
    FinishUnitMove(selected, FINISH_ACTION, FINISH_AMBUSH_CHECK);
    return true;
}

// Mode 4: the selected unit moves to the hex, mounting first when only the other mount
// reaches it; true when a move took place.
bool MoveClick(Unit* selected, const Unit* there, u16 x, u16 y) {
    if (!selected || (selected->x == x && selected->y == y)) return false;
    // A unit of the shown layer that is ours (or any, with nothing selected) is selected, not
    // moved onto.
    if (there && IsAirUnit(there) == (gAirLayer != 0) && there->side == selected->side) return false;
    ComputeMoveRange(selected, kIgnoreNobody, kIgnoreNobody);
    u8 slot = EQUIP_SLOT_NONE;
    if (NeedsMountSwitchToReach(selected, static_cast<i16>(x), static_cast<i16>(y), &slot))
        SwitchUnitEquipment(selected, slot, 1);
    const bool moved = MoveUnit(selected, x, y, false);
    return moved || selected->state != UNIT_ON_MAP;
}

// Mode 4 without a move: the unit clicked is selected, or deselected when it is the
// selected one.
void SelectClick(Unit* selected, const HexLookup& l) {
    Unit* u = l.unit;
    if (!u || ObjectHidden(u)) return;
    if (u == selected) {
        Deselect();
        return;
    }
    Unit* chosen = u;
    bool ok = SetUnitActive(u->player, u->index, 0);
    if (!ok) {
        Unit* other = OtherUnitOnHex(u, l.ground, l.air);
        if (other && other != u && other->state == UNIT_ON_MAP && !ObjectHidden(other)) {
            chosen = other;
            ok = SetUnitActive(other->player, other->index, 0);
        }
    }
    if (!ok) return;
    gInfoHexX = -1;
    ShowHexInfo();
    if (IsAirUnit(chosen) != (gAirLayer != 0)) {
        gAirLayer = gAirLayer ? 0 : 1;
        SetAirLayer(gAirLayer != 0);
    }
    ComputeMoveRange(chosen, kIgnoreNobody, kIgnoreNobody);
}

// Mode 4; true when the click ended in a step that stops early.
bool PlayClick(u16 x, u16 y) {
    Unit* selected = SelectedUnit();
    const bool armed = gBridgeArmed != 0;
    gBridgeArmed = 0;
    const HexLookup first = LookUpHex(x, y, true);
    if (!first.unit && selected && armed && BridgeClick(selected, x, y)) return true;
    if (first.unit && selected && AttackClick(selected, first, x, y)) return true;
    const HexLookup again = LookUpHex(x, y, false);
    if (!MoveClick(selected, again.unit, x, y)) SelectClick(selected, again);
    return false;
}

// ---- Hover ----

// The hex line shown last, drawn again when the frame is drawn over it.
char gHexLine[kHexLineSize] = {};

void ShowHexLine(u16 x, u16 y) {
    FormatHexLine(x, y, gHexLine, sizeof gHexLine);
    DrawTextSlot(kSlotHexInfo, 15, 227, "%s", gHexLine);
}

// A frame drawn while the pointer rests on the map covers the hex line and the unit's lines
// until the pointer moves to another hex: they are drawn again.
void RedrawHexInfo() {
    if (gHotspotTable != MainScreenHotspots || gHoverButton != -1 || gInfoHexX < 0 || gFullMap) return;
    DrawTextSlot(kSlotHexInfo, 15, 227, "%s", gHexLine);
    Unit* u = GetUnit(static_cast<u8>(gInfoUnitPlayer), static_cast<i16>(gInfoUnitIndex));
    if (gInfoUnitShown && !gAttackPreviewShown && !gUnitTooltips && u && u->state == UNIT_ON_MAP)
        ShowUnitInfo(u, false, false);
}

// The unit on a newly hovered hex: its information, or the attack the selected unit would
// make on it.
void ShowHexUnit(u16 x, u16 y) {
    HexLookup l = LookUpHex(x, y, true);
    if (!l.unit) {
        if (gInfoUnitShown) {
            ClearTextSlot(kSlotUnitName);
            ClearTextSlot(kSlotUnitEquipment);
            ClearTextSlot(kSlotUnitValues);
            gInfoUnitShown = 0;
        }
        return;
    }
    gInfoUnitShown = 1;
    Unit* selected = SelectedUnit();
    if (selected && gGameMode == MODE_MAP && IsLocalPlayersTurn()) {
        const u16 range = DistanceTo(selected, x, y);
        Unit* target = OpensFireOn(selected, l.unit, range) ? l.unit : nullptr;
        if (!target) {
            Unit* other = OtherUnitOnHex(l.unit, l.ground, l.air);
            if (other != l.unit && OpensFireOn(selected, other, range)) target = other;
            l = LookUpHex(x, y, false);
            if (!l.unit) return;
        }
        if (target) {
            AttackUnit(selected, target, range, ATTACK_PLANNED, COMBAT_PREDICT, COMBAT_SHOWN, COMBAT_LOCAL);
            RenderCombatCursor(selected, target);
            gAttackPreviewShown = 1;
        }
    }
    if (l.unit->player != gInfoUnitPlayer || l.unit->index != gInfoUnitIndex) {
        if (!gAttackPreviewShown) ShowUnitInfo(l.unit, false, false);
        gInfoUnitPlayer = l.unit->player;
        gInfoUnitIndex = l.unit->index;
    }
}

bool HexUnderPointer(u16* x, u16* y) {
    if (gStrategicMap && StrategicMapToHex(MouseX(), MouseY(), x, y)) return true;
    return ScreenToHex(MouseX(), MouseY(), x, y);
}

// ---- Commands ----

void EndTurnCommand() {
    CloseSidePanels();
    if (gStrategicMap) ToggleStrategicMap();
    if (gGameMode == MODE_MAP_DECIDED) {
        LeaveFinishedGame();
    } else if (gEmailGame) {
        if (ValidPlayer(gActivePlayer)) gPlayers[gActivePlayer].done = 1;
        SetGameMode(MODE_SAVE, true);
    } else {
        if (!gMultiplayer) QuickSave();
        if (EndPlayerTurn(0) == -1) StartNewTurn(TURN_FULL, TURN_SENT);
    }
    UpdateMainButtons();
}

void PlayGameFolderReplay(const char* name, i8 stopAtEndOfTurn) {
    char path[kPathSize];
    MakeGamePath(name, path);
    PlayReplay(path, stopAtEndOfTurn, 1);
}

// ---- The buttons left as they stand ----
//
// UpdateMainButtons draws the buttons again after every move, nearly always as they are. When
// everything they are drawn from is as at their last drawing there (the key), and the page
// still holds what that drawing left where it draws, drawing them would change no pixel: the
// dirty rectangles it added are added again, and the button frames and the page's lock are
// left as it left them. A button drawn from more than its record, its pictures and the frame
// under it (a label, a blink, a press animation, a player's flag, another routine) is drawn.

// What a drawing is drawn from, byte for byte (it is built at every frame: no more than a
// copy per value).
struct DrawKey {
    std::vector<u8> bytes = std::vector<u8>(4096);
    size_t size = 0;
    void Clear() { size = 0; }
    bool operator==(const DrawKey& o) const {
        return size == o.size && std::memcmp(bytes.data(), o.bytes.data(), size) == 0;
    }
};

template <typename T>
void Put(DrawKey* key, const T& value) {
    if (key->size + sizeof value > key->bytes.size()) key->bytes.resize(2 * (key->size + sizeof value));
    std::memcpy(key->bytes.data() + key->size, &value, sizeof value);
    key->size += sizeof value;
}

void PutTable(DrawKey* key, const ShapeTable* t) {
    Put(key, t);
    if (!t) return;
    Put(key, t->data);
    Put(key, t->size);
    Put(key, t->frameCount);
}

// Screen rectangles, corners inclusive.
struct Area {
    i32 x1, y1, x2, y2;
};

void AddArea(std::vector<Area>* areas, i32 x1, i32 y1, i32 x2, i32 y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenW - 1);
    y2 = std::min(y2, kScreenH - 1);
    if (x1 <= x2 && y1 <= y2) areas->push_back({x1, y1, x2, y2});
}

// A button's record in the key, and its picture: the sheet, the frame, the button frames its
// look is taken from and the frame's guard. Packed, so that no padding takes part.
#pragma pack(push, 1)
struct ButtonKey {
    i16 index;
    HotspotRecord record;
};
struct PictureKey {
    const ShapeTable* sheet;
    const u8* data;
    u32 size, frameCount;
    i16 frame, up, down, greyed;
    uint64_t fingerprint;
};
#pragma pack(pop)

// What a button adds to the key and (with areas) where its drawing may put pixels; false when
// it is drawn from more than its record, its pictures and the frame under it. The areas follow
// from the key: they are worked out only when a drawing is to be kept.
bool PutButton(DrawKey* key, std::vector<Area>* areas, const HotspotRecord& r, i16 index) {
    const bool visible = (r.flags & HS_VISIBLE) != 0;
    if ((r.flags & HS_LABEL) && r.textId >= 0) return false;
    if (visible && (r.flags & HS_BLINK) && gGotChatMessage) return false;
    if (visible && (r.flags & HS_PRESS_ANIM) && gToggleAnimButton == index && r.shape >= 0) return false;
    if ((r.flags & HS_CUSTOM_DRAW) && r.customDraw &&
        (r.customDraw != DrawPlayerFlagButton || (index >= 29 && index <= 31)))
        return false;
    Put(key, ButtonKey{index, r});
    if (visible && (r.flags & HS_PRE_DRAW) && r.preDraw) {
        if (r.preDraw != EraseButtonBackground) return false;
        // It draws the frame's pieces (in the key once for all) within this area.
        if (areas) AddArea(areas, r.x1 - 2, r.y1 - 4, r.x2 + 6, r.y2 + 3);
    }
    if (r.shape >= 0) {
        i16 frame = r.shape;
        const ShapeTable* sheet = GetButtonShape(&frame);
        // The look DrawButton takes (a blinking one is not kept).
        const i32 look = !visible                                ? gButtonFrameUp
                         : (r.flags & HS_GREYED)                 ? gButtonFrameGreyed
                         : (r.flags & (HS_CHECKED | HS_PRESSED)) ? gButtonFrameDown
                                                                 : gButtonFrameUp;
        const i32 f = frame + look;
        Put(key, PictureKey{sheet, sheet ? sheet->data : nullptr, sheet ? sheet->size : 0,
                            sheet ? sheet->frameCount : 0, frame, gButtonFrameUp, gButtonFrameDown,
                            gButtonFrameGreyed, ShapeFrameFingerprint(sheet, f)});
        if (areas && sheet && sheet->data && f >= 0 && static_cast<u32>(f) < sheet->frameCount) {
            const u32 origin = GfxShapeBoxOrigin(sheet->data, sheet->size, f);
            const u32 box = GfxShapeBoxSize(sheet->data, sheet->size, f);
            const i32 left = r.x1 + static_cast<i16>(origin >> 16),
                      top = r.y1 + static_cast<i16>(origin & 0xFFFF);
            AddArea(areas, left, top, left + static_cast<i32>(box >> 16) - 1,
                    top + static_cast<i32>(box & 0xFFFF) - 1);
        }
    }
    return true;
}

// A row of a kept picture: columns x1..x2 of row y.
struct Span {
    i32 y, x1, x2;
};

// The rows of a set of areas, each row's columns as few spans as cover them, in row order;
// first gets where each row's spans start (kScreenH + 1 entries).
void SpansOf(const std::vector<Area>& areas, std::vector<Span>* spans, std::vector<size_t>* first) {
    spans->clear();
    first->assign(size_t(kScreenH) + 1, 0);
    std::vector<std::pair<i32, i32>> row;
    for (i32 y = 0; y < kScreenH; ++y) {
        (*first)[size_t(y)] = spans->size();
        row.clear();
        for (const Area& a : areas)
            if (a.y1 <= y && y <= a.y2) row.emplace_back(a.x1, a.x2);
        std::sort(row.begin(), row.end());
        for (const auto& [x1, x2] : row) {
            if (spans->size() > (*first)[size_t(y)] && x1 <= spans->back().x2 + 1)
                spans->back().x2 = std::max(spans->back().x2, x2);
            else
                spans->push_back({y, x1, x2});
        }
    }
    (*first)[size_t(kScreenH)] = spans->size();
}

// What the shown buttons of the table add to the key, with the pictures and button frames
// they are drawn from (and with areas, where they draw); false when one is drawn from more.
bool PutButtons(DrawKey* key, std::vector<Area>* areas) {
    // Where no button has a picture, the button frames stay as they were.
    Put(key, gButtonFrameUp);
    Put(key, gButtonFrameDown);
    Put(key, gButtonFrameGreyed);
    PutTable(key, &gUiShapes);
    // What the buttons' backgrounds are drawn from.
    for (i32 frame = 0; frame < 8; ++frame) Put(key, ShapeFrameFingerprint(&gUiShapes, frame));
    for (i16 i = 0; i < gHotspotCount; ++i)
        if ((gHotspotTable[i].flags & (HS_VISIBLE | HS_SHAPE_ONLY)) && !PutButton(key, areas, gHotspotTable[i], i))
            return false;
    return true;
}

struct ButtonsRecord {
    bool valid = false;
    DrawKey key;
    std::vector<Area> areas;  // where the buttons' drawing may put pixels
    std::vector<platform::Rect> rects;  // the same, as few page rectangles
    std::vector<Span> spans;  // their rows
    std::vector<u8> pixels;   // the page in them, span by span
    std::vector<DirtyRect> dirty;
    i16 buttonFrames[3] = {0, 0, 0};
    bool lockedAfter = false;
};
ButtonsRecord gButtonsRecord;

platform::Rect PageRect(const Area& a) { return {a.x1, a.y1, a.x2 + 1, a.y2 + 1}; }

// The back page, to be read in the rectangles only and at once (a flip may leave the rest of
// it to be brought up to date later; where all of them still wait for that, the front page's
// pixels are the ones to read).
bool BackPage(platform::LockedSurface* p, const std::vector<platform::Rect>& rects) {
    return gBackSurface &&
           platform::PeekBackPage(rects.data(), static_cast<int>(rects.size()), p) == platform::Result::Ok &&
           p->pixels && p->width >= kScreenW && p->height >= kScreenH;
}

// The areas as page rectangles, less those inside another (they cover the same pixels).
std::vector<platform::Rect> PageRects(const std::vector<Area>& areas) {
    std::vector<platform::Rect> rects;
    rects.reserve(areas.size());
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        const auto inside = [&](size_t j) {
            const Area& o = areas[j];
            const bool within = o.x1 <= a.x1 && a.x2 <= o.x2 && o.y1 <= a.y1 && a.y2 <= o.y2;
            // Of two equal areas the first stays.
            const bool equal = o.x1 == a.x1 && o.x2 == a.x2 && o.y1 == a.y1 && o.y2 == a.y2;
            return j != i && within && (!equal || j < i);
        };
        bool covered = false;
        for (size_t j = 0; j < areas.size() && !covered; ++j) covered = inside(j);
        if (!covered) rects.push_back(PageRect(a));
    }
    return rects;
}

bool BackPage(platform::LockedSurface* p, const std::vector<Area>& areas) {
    return BackPage(p, PageRects(areas));
}

// LockMainBuffer, for writing every pixel of the areas and nothing else.
bool LockMainBufferToFill(const std::vector<Area>& areas) {
    const platform::Rect none = {0, 0, 0, 0};
    if (!LockMainBuffer(&none)) return false;
    for (const Area& a : areas) {
        const platform::Rect r = PageRect(a);
        LockMainBuffer(&r, true);
    }
    return true;
}

bool PagesLevelIn(const std::vector<platform::Rect>& rects) {
    platform::Rect part;
    return std::all_of(rects.begin(), rects.end(),
                       [&](const platform::Rect& r) { return platform::PageChanges(r, &part, 1) == 0; });
}

bool PageHoldsButtons(const platform::LockedSurface& p) {
    const u8* kept = gButtonsRecord.pixels.data();
    for (const Span& s : gButtonsRecord.spans) {
        const size_t n = size_t(s.x2 - s.x1 + 1);
        if (std::memcmp(p.pixels + size_t(s.y) * size_t(p.pitch) + size_t(s.x1), kept, n) != 0) return false;
        kept += n;
    }
    return true;
}

// RedrawButtons, or what it would do when it would change no pixel.
void RedrawMainButtons() {
    platform::DisplayLockGuard lock;
    static DrawKey key;
    static std::vector<Area> areas;
    key.Clear();
    areas.clear();
    const bool screen =
        gScreenBuffer.bitmap == &gMainBitmap && gScreenBuffer.x1 == 0 && gScreenBuffer.y1 == 0;
    bool keyed = screen && DisplayIsUp() && gHotspotTable;
    if (keyed) {
        Put(&key, gHotspotTable);
        Put(&key, gHotspotCount);
        Put(&key, gScreenBuffer);
        Put(&key, gMainBufferLocked);
        keyed = PutButtons(&key, nullptr);
    }
    platform::LockedSurface p;
    if (keyed && gButtonsRecord.valid && gButtonsRecord.key == key && BackPage(&p, gButtonsRecord.rects) &&
        PageHoldsButtons(p)) {
        // Where the screen shows them too, nothing is to be copied for them. Where neither
        // page was drawn on since what was last kept there, both hold the same.
        platform::LockedSurface front;
        const bool shown =
            platform::PeekSurface(gPrimarySurface, &front) == platform::Result::Ok &&
            (front.pixels == p.pixels || PagesLevelIn(gButtonsRecord.rects) || PageHoldsButtons(front));
        if (!shown)
            for (const DirtyRect& d : gButtonsRecord.dirty) AddDirtyRect(d.left, d.top, d.right, d.bottom);
        gButtonFrameUp = gButtonsRecord.buttonFrames[0];
        gButtonFrameDown = gButtonsRecord.buttonFrames[1];
        gButtonFrameGreyed = gButtonsRecord.buttonFrames[2];
        if (gButtonsRecord.lockedAfter && !gMainBufferLocked) LockMainBuffer();
        if (!gButtonsRecord.lockedAfter && gMainBufferLocked) UnlockMainBuffer();
        return;
    }
    gButtonsRecord.valid = false;
    // Where the buttons draw, as they stand before drawing them.
    if (keyed) {
        DrawKey again;
        PutButtons(&again, &areas);
    }
    std::vector<DirtyRect> dirty;
    std::vector<DirtyRect>* outer = gDirtyCapture;
    gDirtyCapture = &dirty;
    RedrawButtons();
    gDirtyCapture = outer;
    if (outer) outer->insert(outer->end(), dirty.begin(), dirty.end());
    if (!keyed || !BackPage(&p, areas)) return;
    ButtonsRecord& r = gButtonsRecord;
    r.key = key;
    r.areas = areas;
    r.rects = PageRects(areas);
    std::vector<size_t> first;
    SpansOf(areas, &r.spans, &first);
    r.pixels.clear();
    for (const Span& s : r.spans) {
        const u8* row = p.pixels + size_t(s.y) * size_t(p.pitch);
        r.pixels.insert(r.pixels.end(), row + s.x1, row + s.x2 + 1);
    }
    r.dirty = std::move(dirty);
    r.buttonFrames[0] = gButtonFrameUp;
    r.buttonFrames[1] = gButtonFrameDown;
    r.buttonFrames[2] = gButtonFrameGreyed;
    r.lockedAfter = gMainBufferLocked != 0;
    r.valid = true;
}

// ---- The frame as last drawn ----
//
// The frame's pieces and the command bar on them are drawn at every frame while the computer
// moves, nearly always as they were. Pieces that fill their boxes cover whatever lay there,
// and the buttons are drawn inside them, so when everything they are drawn from is as at
// their last drawing (the key), drawing them leaves in those boxes what it left then and
// touches nothing else. That picture is kept, and put back only where the page may have
// lost it since (the display marks every drawing); only that is marked to be shown again.
// The button frames and the page's lock end as drawing them ends them.

struct FramePiece {
    i32 frame, x, y;
};

// The pieces DrawScreenFrame draws now, in their order.
int FramePiecesNow(FramePiece* out) {
    int n = 0;
    out[n++] = {kFrameTop, 0, 0};
    out[n++] = {kFrameLeft, 0, 35};
    out[n++] = {kFrameRight, 600, 35};
    out[n++] = {kFrameBottom, 0, 439};
    if (!gDeployPanelShown) {
        if (gPanelFlags & PANEL_CHAT) out[n++] = {kFrameChat, 40, 334};
        if (gPanelFlags & PANEL_OPTIONS) out[n++] = {kFrameOptions, 565, 35};
        if (gPanelFlags & PANEL_SOUND) out[n++] = {kFrameSound, 565, 35};
    } else {
        out[n++] = {kFrameDeploy, 467, 35};
    }
    return n;
}
constexpr int kMostFramePieces = 7;

// Under the game menu or a box the map keeps its command bar; the overlay's own buttons are
// drawn over it afterwards.
bool OverlayOnMap() {
    const bool overlay =
        gGameMode == MODE_GAME_MENU || gGameMode == MODE_QUESTION || gGameMode == MODE_TEXT_BOX;
    const bool mapUnder = gPrevGameMode == MODE_MAP || gPrevGameMode == MODE_CHOOSE_LANDING ||
                          gPrevGameMode == MODE_MAP_DECIDED;
    return overlay && mapUnder;
}

// The pieces and the command bar, drawn; false when a piece could not be drawn.
bool DrawFramePiecesAndBar() {
    FramePiece pieces[kMostFramePieces];
    const int n = FramePiecesNow(pieces);
    bool ok = true;
    for (int i = 0; i < n; ++i)
        ok = DrawKeptShape(&gScreenBuffer, &gUiShapes, pieces[i].frame, pieces[i].x, pieces[i].y) && ok;
    if (OverlayOnMap())
        DrawButtons(MainScreenHotspots);
    else
        RedrawButtons();
    return ok;
}

struct FrameRecord {
    bool valid = false;
    DrawKey key;
    std::vector<Span> spans;
    std::vector<size_t> first;  // where each row's spans start (kScreenH + 1 entries)
    std::vector<size_t> at;     // where each span's pixels start
    std::vector<Area> boxes;    // the pieces' boxes, which hold the spans
    std::vector<u8> pixels;     // span by span
    i16 buttonFrames[3] = {0, 0, 0};
    bool lockedAfter = false;
    bool ok = false;
};
FrameRecord gFrameRecord;

// The rows the pieces' boxes cover, as spans in row order; false when a piece does not fill
// its box or some area lies outside them.
bool CoveredSpans(const FramePiece* pieces, int n, const std::vector<Area>& inside, std::vector<Span>* spans,
                  std::vector<size_t>* rowFirst, std::vector<Area>* pieceBoxes) {
    std::vector<Area>& boxes = *pieceBoxes;
    boxes.clear();
    for (int i = 0; i < n; ++i) {
        const FramePiece& p = pieces[i];
        if (!KeptShapeFillsBox(&gUiShapes, p.frame)) return false;
        const u32 origin = GfxShapeBoxOrigin(gUiShapes.data, gUiShapes.size, p.frame);
        const u32 box = GfxShapeBoxSize(gUiShapes.data, gUiShapes.size, p.frame);
        const i32 left = p.x + static_cast<i16>(origin >> 16), top = p.y + static_cast<i16>(origin & 0xFFFF);
        const i32 right = left + static_cast<i32>(box >> 16) - 1,
                  bottom = top + static_cast<i32>(box & 0xFFFF) - 1;
        // Only boxes wholly on the screen: the page may be wider than what is kept of it.
        if (left < 0 || top < 0 || right >= kScreenW || bottom >= kScreenH) return false;
        boxes.push_back({left, top, right, bottom});
    }
    std::vector<size_t>& first = *rowFirst;
    SpansOf(boxes, spans, &first);
    for (const Area& a : inside)
        for (i32 y = a.y1; y <= a.y2; ++y) {
            const auto from = spans->begin() + static_cast<std::ptrdiff_t>(first[size_t(y)]);
            const auto to = spans->begin() + static_cast<std::ptrdiff_t>(first[size_t(y) + 1]);
            if (std::none_of(from, to, [&](const Span& s) { return s.x1 <= a.x1 && a.x2 <= s.x2; }))
                return false;
        }
    return true;
}

// Where either page may no longer hold the kept picture, as areas inside its boxes; false
// when they would be too many to list (then it is drawn afresh).
bool GoneFromPage(const FrameRecord& r, std::vector<Area>* gone) {
    constexpr int kMostParts = 64;
    platform::Rect parts[kMostParts];
    gone->clear();
    for (const Area& b : r.boxes) {
        const int n = platform::PageChanges(PageRect(b), parts, kMostParts);
        if (n < 0) return false;
        for (int i = 0; i < n; ++i)
            gone->push_back({parts[i].left, parts[i].top, parts[i].right - 1, parts[i].bottom - 1});
    }
    return true;
}

// DrawFramePiecesAndBar, or the picture it left the last time it was drawn from the same.
// Only what may have gone from the page since it was put there is put back.
bool DrawFrameAndBar() {
    platform::DisplayLockGuard lock;
    static DrawKey key;
    static std::vector<Area> areas;
    key.Clear();
    areas.clear();
    FramePiece pieces[kMostFramePieces];
    const int n = FramePiecesNow(pieces);
    platform::LockedSurface p;
    const bool screen = gScreenBuffer.bitmap == &gMainBitmap && gScreenBuffer.x1 == 0 &&
                        gScreenBuffer.y1 == 0 && gScreenBuffer.x2 == kScreenW - 1 &&
                        gScreenBuffer.y2 == kScreenH - 1;
    bool keyed = screen && !OverlayOnMap() && DisplayIsUp() && gHotspotTable && !gMainBufferLocked &&
                 BackPage(&p, std::vector<platform::Rect>{});
    if (keyed) {
        Put(&key, gHotspotTable);
        Put(&key, gHotspotCount);
        Put(&key, p.pitch);
        Put(&key, p.height);
        Put(&key, KeptShapesGeneration());
        for (int i = 0; i < n; ++i) {
            Put(&key, pieces[i]);
            Put(&key, ShapeFrameFingerprint(&gUiShapes, pieces[i].frame));
        }
        keyed = PutButtons(&key, nullptr);
    }
    FrameRecord& r = gFrameRecord;
    static std::vector<Area> gone;
    if (keyed && r.valid && r.key == key && GoneFromPage(r, &gone) && LockMainBufferToFill(gone)) {
        const size_t stride = size_t(gMainBitmap.maxX) + 1;
        for (const Area& a : gone)
            for (i32 y = a.y1; y <= a.y2; ++y) {
                size_t i = r.first[size_t(y)];
                while (r.spans[i].x2 < a.x1) ++i;
                const Span& s = r.spans[i];
                std::memcpy(gMainBitmap.pixels + size_t(y) * stride + size_t(a.x1),
                            r.pixels.data() + r.at[i] + size_t(a.x1 - s.x1), size_t(a.x2 - a.x1 + 1));
            }
        if (!r.lockedAfter) UnlockMainBuffer();
        for (const Area& a : gone) {
            AddDirtyRect(a.x1, a.y1, a.x2, a.y2);
            platform::KeepBackPage(PageRect(a));
        }
        gButtonFrameUp = r.buttonFrames[0];
        gButtonFrameDown = r.buttonFrames[1];
        gButtonFrameGreyed = r.buttonFrames[2];
        ++gScreenFramesKept;
        return r.ok;
    }
    r.valid = false;
    if (keyed) {
        DrawKey again;
        PutButtons(&again, &areas);
    }
    const bool ok = DrawFramePiecesAndBar();
    if (!keyed || !CoveredSpans(pieces, n, areas, &r.spans, &r.first, &r.boxes) || !BackPage(&p, r.boxes))
        return ok;
    r.pixels.clear();
    r.at.clear();
    for (const Span& s : r.spans) {
        const u8* row = p.pixels + size_t(s.y) * size_t(p.pitch);
        r.at.push_back(r.pixels.size());
        r.pixels.insert(r.pixels.end(), row + s.x1, row + s.x2 + 1);
    }
    for (const Area& b : r.boxes) platform::KeepBackPage(PageRect(b));
    r.key = key;
    r.buttonFrames[0] = gButtonFrameUp;
    r.buttonFrames[1] = gButtonFrameDown;
    r.buttonFrames[2] = gButtonFrameGreyed;
    r.lockedAfter = gMainBufferLocked != 0;
    r.ok = ok;
    r.valid = true;
    return ok;
}

}  // namespace

// ---- The tables ----

HotspotRecord MainScreenHotspots[kMainScreenRecords + 1] = {
    {HS_ENABLED, 40, 35, 599, 438, -1, -1, 0, EraseButtonBackground, DrawPlayerFlagButton, HandleMapClick,
     HandleMapRightClick, ShowHexInfo},
    {kCommand, 610, 31, 632, 53, 22, 33, 0, EraseButtonBackground, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kGreyedCommand, 610, 61, 632, 83, 25, 34, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kCommand, 610, 91, 632, 113, 36, 39, 0, EraseButtonBackground, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kGreyedCommand, 610, 121, 632, 143, 33, 235, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kCommand, 610, 151, 632, 173, 46, 40, 0, EraseButtonBackground, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kCommand, 610, 181, 632, 203, 31, 41, 0, EraseButtonBackground, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kCommand | HS_PRESS_ANIM, 610, 211, 632, 233, 30, 42, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kGreyedCommand, 610, 241, 632, 263, 23, 53, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kCommand | HS_BLINK, 610, 271, 632, 293, 42, 45, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kCommand, 610, 301, 632, 323, 47, 44, 0, EraseButtonBackground, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kCommand, 610, 331, 632, 353, 49, 54, 0, EraseButtonBackground, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kCommand, 610, 361, 632, 383, kShapeEndTurn, TEXT_END_TURN, 0, EraseButtonBackground,
     DrawPlayerFlagButton, MainButtonHandler, nullptr, ShowButtonTooltip},
    {kCommand, 610, 421, 632, 443, 38, 43, 0, EraseButtonBackground, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    // 14..19: the options panel.
    {kPanelRecord, 570, 61, 592, 85, 66, 399, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kPanelRecord, 570, 100, 592, 124, 69, 398, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kPanelRecord, 570, 139, 592, 163, 40, 50, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kPanelRecord, 570, 178, 592, 202, 39, 55, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {kPanelRecord, 570, 217, 592, 241, 37, 49, 0, EraseButtonBackground, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    {HS_ENABLED | HS_PRE_DRAW, 570, 391, 592, 413, 63, TEXT_CLOSE, 0, EraseButtonBackground,
     DrawPlayerFlagButton, MainButtonHandler, nullptr, ShowButtonTooltip},
    // 20..26: the sound panel.
    {kPanelRecord, 571, 45, 595, 69, 73, 417, 0, EraseButtonBackground, DrawPlayerFlagButton, ToggleMusic,
     nullptr, ShowButtonTooltip},
    {kPanelRecord | HS_CAPTURE, 575, 74, 590, 84, 72, -1, 0, EraseButtonBackground, DrawPlayerFlagButton,
     nullptr, nullptr, VolumeSliderDrag},
    {kSliderTrack, 575, 74, 599, 183, -1, -1, 0, EraseButtonBackground, DrawPlayerFlagButton,
     VolumeSliderClick, VolumeSliderClick, ShowButtonTooltip},
    {kPanelRecord, 570, 217, 592, 241, 74, 418, 0, EraseButtonBackground, DrawPlayerFlagButton,
     ToggleSoundEffects, nullptr, ShowButtonTooltip},
    {kPanelRecord | HS_CAPTURE, 575, 249, 590, 259, 72, -1, 0, EraseButtonBackground, DrawPlayerFlagButton,
     nullptr, nullptr, VolumeSliderDrag},
    {kSliderTrack, 570, 249, 592, 357, -1, -1, 0, EraseButtonBackground, DrawPlayerFlagButton,
     VolumeSliderClick, VolumeSliderClick, ShowButtonTooltip},
    {kPanelRecord | HS_NO_HOVER, 570, 391, 592, 413, 63, TEXT_CLOSE, 0, EraseButtonBackground,
     DrawPlayerFlagButton, MainButtonHandler, nullptr, ShowButtonTooltip},
    // 27..34: the chat panel.
    {kPanelRecord | HS_FIRE_ON_PRESS, 538, 354, 555, 368, 231, -1, 0, EraseButtonBackground,
     DrawPlayerFlagButton, GameChatScrollUp, nullptr, ShowButtonTooltip},
    {kPanelRecord | HS_FIRE_ON_PRESS, 538, 377, 555, 391, 232, -1, 0, EraseButtonBackground,
     DrawPlayerFlagButton, GameChatScrollDown, nullptr, ShowButtonTooltip},
    {kPanelRecord | HS_CHECKED | HS_CUSTOM_DRAW, 47, 348, 71, 372, 84, -1, 0, EraseButtonBackground,
     DrawPlayerFlagButton, ToggleChatRecipient, nullptr, ShowButtonTooltip},
    {kPanelRecord | HS_CHECKED | HS_CUSTOM_DRAW, 47, 378, 71, 402, 85, -1, 0, EraseButtonBackground,
     DrawPlayerFlagButton, ToggleChatRecipient, nullptr, ShowButtonTooltip},
    {kPanelRecord | HS_CHECKED | HS_CUSTOM_DRAW, 47, 408, 71, 432, 86, -1, 0, EraseButtonBackground,
     DrawPlayerFlagButton, ToggleChatRecipient, nullptr, ShowButtonTooltip},
    {kPanelRecord | HS_CUSTOM_DRAW, 118, 360, 534, 383, -1, -1, 0, EraseButtonBackground,
     DrawPlayerFlagButton, nullptr, nullptr, ShowButtonTooltip},
    {kPanelRecord | HS_CUSTOM_DRAW, 118, 415, 534, 422, -1, -1, 0, EraseButtonBackground,
     DrawPlayerFlagButton, MainMenuGetChat, nullptr, ShowButtonTooltip},
    {kPanelRecord, 568, 407, 592, 431, 284, TEXT_CLOSE, 0, EraseButtonBackground, DrawPlayerFlagButton,
     ToggleChatPanel, nullptr, ShowButtonTooltip},
    // 35..40: the third side panel, which no control opens.
    {kThirdPanelRecord, 571, 61, 595, 85, 38, 402, 0, nullptr, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kThirdPanelRecord, 571, 91, 595, 115, 88, 403, 0, nullptr, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kThirdPanelRecord, 571, 121, 595, 145, 89, 404, 0, nullptr, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kThirdPanelRecord, 571, 151, 595, 175, 90, 405, 0, nullptr, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kThirdPanelRecord, 571, 181, 595, 205, 91, 406, 0, nullptr, DrawPlayerFlagButton, MainButtonHandler,
     nullptr, ShowButtonTooltip},
    {kThirdPanelRecord, 571, 391, 595, 415, 63, TEXT_CLOSE, 0, nullptr, DrawPlayerFlagButton,
     MainButtonHandler, nullptr, ShowButtonTooltip},
    // Moves anywhere else hide the tooltip and keep a dragged slider.
    {HS_GREYED, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonTooltip},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

HotspotRecord FullMapHotspots[kFullMapRecords + 1] = {
    {HS_ENABLED | HS_VISIBLE, 610, 420, 634, 444, 30, 42, 0, nullptr, nullptr, ToggleStrategicMap, nullptr,
     ShowButtonTooltip},
    {HS_ENABLED | HS_VISIBLE, 610, 450, 634, 474, 49, 54, 0, nullptr, nullptr, ToggleFullMap, nullptr,
     ShowButtonTooltip},
    {HS_ENABLED | HS_PRE_DRAW, 0, 0, 639, 479, -1, -1, 0, EraseButtonBackground, nullptr, HandleMapClick,
     HandleMapRightClick, ShowHexInfo},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

u8 gBridgeArmed = 0;
i16 gInfoHexX = -1;
i16 gInfoHexY = -1;
u16 gInfoUnitPlayer = kNoUnit;
u16 gInfoUnitIndex = kNoUnit;
u8 gInfoUnitShown = 0;
u8 gAttackPreviewShown = 0;

// ---- Hex information ----

void FormatHexLine(u16 x, u16 y, char* out, size_t size) {
    const i16 hx = static_cast<i16>(x), hy = static_cast<i16>(y);
    // The indexes come from the scenario and the map file: one that names no text shows none.
    const u16 nameIx = GetScenarioHex(hx, hy)->name;
    const char* place = !gTerrainView && nameIx > 0 ? GetString(STR_SCENARIO, nameIx - 1) : nullptr;
    if (place) {
        std::snprintf(out, size, " %s (%d,%d)", place, hx, hy);
        return;
    }
    const i16 terrain = GetHexTerrain(hx, hy);
    const char* name = GetString(STR_MISC, terrain);
    if (!name) name = "";
    if (terrain != TERRAIN_AIRFIELD && terrain != TERRAIN_PORT) {
        std::snprintf(out, size, " %s (%d,%d)", name, hx, hy);
        return;
    }
    const bool air = terrain == TERRAIN_AIRFIELD;
    const char* what = GetString(STR_GUI, air ? TEXT_AIR_TRANSPORTS : TEXT_SEA_TRANSPORTS);
    const ScenarioPlayer* sp = ValidPlayer(gActivePlayer) ? &gScenario.players[gActivePlayer] : nullptr;
    const int allowance = sp ? (air ? sp->airTransMax : sp->seaTransMax) : 0;
    std::snprintf(out, size, " %s (%d,%d) %s %d", name, hx, hy, what ? what : "", allowance);
}

// ---- Enter and draw ----

void EnterMainScreen() {
    // Under a pause or an entry field the screen stays as it was.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD) return;
    // A text box over another screen keeps that screen's state: none of the map's set-up.
    if (gGameMode == MODE_TEXT_BOX && !IsMainMapMode(gPrevGameMode)) return;
    SetHexShadeCallback(gGameMode == MODE_CHOOSE_LANDING ? OutlineLandingHexes : OutlineMoveRange);
    if (gFullMap) {
        SetHotspotTable(FullMapHotspots);
    } else {
        SetHotspotTable(MainScreenHotspots);
        UpdateMainButtons();
        // The view fills the frame, less what an open panel covers.
        const bool sidePanel = (gPanelFlags & (PANEL_OPTIONS | PANEL_SOUND)) != 0;
        SetMapViewRect(kViewLeft, kViewTop, sidePanel ? kViewRightWithPanel : kViewRight,
                       (gPanelFlags & PANEL_CHAT) ? kViewBottomWithChat : kViewBottom, false);
    }
    // Reinforcements that arrived for the human player on this machine are shown once.
    if (!ValidPlayer(gActivePlayer)) return;
    const i16 p = gActivePlayer;
    ArrivalList& arrivals = gArrivedReinforcements[p];
    if (gPlayers[p].computer || !arrivals.arrived) return;
    if (gMultiplayer && gLocalPlayer != p) return;
    const int listed = arrivals.arrived < kArrivalListSize ? arrivals.arrived : kArrivalListSize;
    arrivals.arrived = 0;
    for (int i = 0; i < listed; ++i) {
        Unit* u = GetUnit(static_cast<u8>(p), static_cast<i16>(arrivals.units[i]));
        if (!u || u->state != UNIT_ON_MAP) continue;
        CenterViewOnHex(static_cast<i16>(u->x), static_cast<i16>(u->y));
        SetUnitActive(static_cast<u16>(p), u->index, 0);
        AskYesNo(GetString(STR_GUI, TEXT_REINFORCEMENTS_ARRIVED), 0);
        break;
    }
}

bool DrawMainScreen() {
    DrawScreenFrameIfNeeded();
    bool viewDrawn = false;
    if (gStrategicMap) {
        DrawStrategicMap();
    } else if (gNeedRedraw || gPageScrollX[gFlipPage] != gScrollX || gPageScrollY[gFlipPage] != gScrollY) {
        BltMapView(gScrollX, gScrollY);
        gPageScrollX[gFlipPage] = gScrollX;
        gPageScrollY[gFlipPage] = gScrollY;
        viewDrawn = true;
    }
    if (!DrawObjects(viewDrawn)) DebugLog("DrawObjects failed \n");
    if (gFullMap) RedrawButtons();
    return true;
}

void DrawScreenFrameIfNeeded() {
    if (!gRedrawFrame || gFullMap) return;
    DrawScreenFrame();
    gRedrawFrame = 0;
}

u32 gScreenFramesKept = 0;

bool DrawScreenFrame() {
    if (gFullMap) return true;
    const bool ok = DrawFrameAndBar();
    if (gPanelFlags & PANEL_CHAT) DrawChatLog(kSlotChatLog);
    RedrawHexInfo();
    return ok;
}

void DrawPlayerFlagButton(i16 index) {
    if (index < 29 || index > 31) return;
    const HotspotRecord& r = MainScreenHotspots[index];
    const i32 player = r.shape - 84;
    if (!ValidPlayer(player)) return;
    const u8 country = gScenario.players[player].country[0];
    if (country != 0) DrawShape(&gScreenBuffer, &gFlagShapes, country - 1, r.x1 + 29, r.y1 + 4);
}

// ---- The command bar ----

bool IsEmailGame() { return gEmailGame != 0; }

bool IsMultiplayerGame() { return gMultiplayer != 0; }

bool CanUndoMove() {
    if (gActiveUnit == -1) {
        gUndoAvailable = 0;
        return false;
    }
    return gUndoAvailable != 0;
}

bool HasUnitsToPlace() {
    if (!ValidPlayer(gActivePlayer)) return false;
    BuildPlaceList(gActivePlayer);
    return gPlaceCount > 0;
}

namespace {

bool OwnUnit(const Unit* u) { return u && ValidPlayer(gActivePlayer) && u->player == gActivePlayer; }

}  // namespace

bool InspectButtonTest1(Unit* unit) {
    if (!OwnUnit(unit)) return false;
    return unit->organic != 0 && !IsEmbarked(unit) && !(unit->flags & UNIT_MOVED);
}

bool InspectButtonTest2(Unit* unit) {
    if (!OwnUnit(unit)) return false;
    return CanSwitchEquipment(unit, IsEmbarked(unit) ? EQUIP_SLOT_BASE : EQUIP_SLOT_CARRIER);
}

bool InspectButtonTest3(Unit* unit) { return OwnUnit(unit) && CanResupply(unit); }

bool InspectButtonTest4(Unit* unit) { return OwnUnit(unit) && CanReinforce(unit); }

void UpdateMainButtons() {
    HotspotRecord* t = MainScreenHotspots;
    const auto enable = [t](i32 record, bool on) { SetTableButtonEnabled(t, record, on); };
    const auto check = [t](i32 record, bool on) {
        if (on)
            t[record].flags |= HS_CHECKED;
        else
            t[record].flags &= static_cast<u16>(~HS_CHECKED);
    };
    if (gGameMode == MODE_CHOOSE_LANDING) {
        for (i32 i = MAIN_NEXT_UNIT; i <= MAIN_GAME_MENU; ++i) enable(i, false);
    } else if (gGameMode == MODE_MAP_DECIDED) {
        for (i32 i = MAIN_NEXT_UNIT; i <= MAIN_GAME_MENU; ++i) enable(i, i == MAIN_STRATEGIC_MAP);
        t[MAIN_END_TURN].shape = kShapeLeave;
        t[MAIN_END_TURN].textId = TEXT_CLOSE;
        enable(MAIN_END_TURN, true);
    } else {
        const bool local = IsLocalPlayersTurn();
        for (i32 i = MAIN_NEXT_UNIT; i <= MAIN_GAME_MENU; ++i) enable(i, local);
        if (!gMultiplayer) enable(MAIN_CHAT, false);
        t[MAIN_END_TURN].shape = kShapeEndTurn;
        t[MAIN_END_TURN].textId = TEXT_END_TURN;
        if (local) {
            enable(MAIN_NEXT_UNIT, HasUnitsToMove());
            enable(MAIN_UNDO, CanUndoMove());
            enable(MAIN_EMAIL_REPLAY, IsEmailGame());
            enable(MAIN_CHAT, IsMultiplayerGame());
            enable(MAIN_DEPLOY, HasUnitsToPlace());
            enable(MAIN_HEX_GRID, !gStrategicMap);
        }
        enable(MAIN_OPTIONS, local);
    }
    check(MAIN_STRATEGIC_MAP, gStrategicMap != 0);
    check(MAIN_AIR_LAYER, gAirLayer != 0);
    check(MAIN_HEX_GRID, gHexGrid != 0);
    check(MAIN_MUSIC, gSettings.musicOn != 0);
    check(MAIN_EFFECTS, gSettings.soundOn != 0);
    check(MAIN_TERRAIN_VIEW, gTerrainView != 0);
    if (gPanelFlags & PANEL_SOUND)
        for (i32 i = MAIN_TURN_PANEL; i <= MAIN_CLOSE_OPTIONS; ++i) enable(i, false);
    if (gHotspotTable == MainScreenHotspots || gHotspotTable == FullMapHotspots) RedrawMainButtons();
}

void MainButtonHandler() {
    switch (gActiveButton) {
    case MAIN_NEXT_UNIT:
        gActiveUnit = NextUnit();
        if (gActivePlayer != -1 && gActiveUnit != -1)
            SetUnitActive(static_cast<u16>(gActivePlayer), static_cast<u16>(gActiveUnit), 0);
        UpdateMainButtons();
        break;
    case MAIN_UNDO:
        if (Unit* u = SelectedUnit()) AbortUnitMove(u, 0);
        if (!gFullMap) {
            SetTableButtonEnabled(MainScreenHotspots, MAIN_UNDO, false);
            UpdateMainButtons();
        }
        break;
    case MAIN_PURCHASE: SetGameMode(MODE_PURCHASE, true); break;
    case MAIN_DEPLOY:
        gInitialDeployment = 0;  // reinforcements go to supply hexes only
        SetGameMode(MODE_DEPLOY, true);
        break;
    case MAIN_ROSTER: SetGameMode(MODE_ROSTER, true); break;
    case MAIN_AIR_LAYER:
        gAirLayer = gAirLayer ? 0 : 1;
        SetAirLayer(gAirLayer != 0);
        UpdateMainButtons();
        break;
    case MAIN_STRATEGIC_MAP:
        ToggleStrategicMap();
        UpdateMainButtons();
        break;
    case MAIN_EMAIL_REPLAY:
        PlayGameFolderReplay("w5last.rpy", 0);
        ReplayClose();
        break;
    case MAIN_CHAT: SlideChatPanel(); break;
    case MAIN_OPTIONS:
    case MAIN_CLOSE_OPTIONS: SlideSidePanel(0); break;
    case MAIN_FULL_MAP: ToggleFullMap(); break;
    case MAIN_END_TURN: EndTurnCommand(); break;
    case MAIN_GAME_MENU:
        gLoadSaveReturnMode = gGameMode;
        SetGameMode(MODE_GAME_MENU, true);
        break;
    case MAIN_TURN_PANEL: ShowTurnPanel(); break;
    case MAIN_INFO_SCREEN: SetGameMode(MODE_INFO, true); break;
    case MAIN_SOUND_PANEL:
    case MAIN_CLOSE_SOUND: SlideSidePanel(1); break;
    case MAIN_TERRAIN_VIEW:
        ToggleMapOverlay();
        UpdateMainButtons();
        break;
    case MAIN_HEX_GRID:
        ToggleGridButton();
        UpdateMainButtons();
        break;
    case MAIN_LOAD: SetGameMode(MODE_LOAD, true); break;
    case MAIN_REPLAY_PLAY: PlayGameFolderReplay("tolvar2.rpy", 1); break;
    case MAIN_REPLAY_STOP: gReplayStop = 1; break;
    case MAIN_REPLAY_NEXT: ReplayNextTurn(); break;
    case MAIN_REPLAY_PREV: ReplayPrevTurn(); break;
    case MAIN_CLOSE_THIRD: SlideSidePanel(2); break;
    case MAIN_UNIT_TIPS: ToggleUnitTips(); break;
    default: break;
    }
}

// ---- The map view ----

void HandleMapClick() {
    // A click during a move only cuts its animation short.
    if (gMoveAnimState != 0) {
        gSkipMoveAnim = 1;
        return;
    }
    if (!IsLocalPlayersTurn()) return;
    if (gStrategicMap) {
        if (StrategicMapClick(MouseX(), MouseY())) {
            ToggleStrategicMap();
            UpdateMainButtons();
            gNeedRedraw = 1;
        }
        return;
    }
    u16 x = 0, y = 0;
    if (gGameMode != MODE_MAP_DECIDED && ScreenToHex(MouseX(), MouseY(), &x, &y)) {
        if (gGameMode == MODE_CHOOSE_LANDING) {
            if (!LandingClick(x, y)) return;
        } else if (gGameMode == MODE_MAP && PlayClick(x, y)) {
            return;
        }
    }
    UpdateMainButtons();
}

void HandleMapRightClick() {
    if (gStrategicMap) {
        if (StrategicMapClick(MouseX(), MouseY())) {
            UpdateMainButtons();
            ToggleStrategicMap();
            gNeedRedraw = 1;
        }
        return;
    }
    if (gGameMode == MODE_CHOOSE_LANDING) return;
    u16 x = 0, y = 0;
    if (ScreenToHex(MouseX(), MouseY(), &x, &y)) {
        u8 p = 0, s = 0;
        if (GetUnitAtHex(static_cast<i16>(x), static_cast<i16>(y), false, false, &p, &s)) {
            if (Unit* u = FoundUnit(p, s)) OpenUnitPanel(u);
        } else if (IsLocalPlayersTurn()) {
            // The selection and bridge blowing belong to the player whose turn it is.
            i16 bridge = -1;
            if (CanBlowBridge(SelectedUnit(), static_cast<i16>(x), static_cast<i16>(y), &bridge)) {
                DebugLog("bridgeIx = %d \n", bridge);
                SetMouseShape(CURSOR_BRIDGE_ARMED);
                gBridgeArmed = 1;
                return;
            }
            Deselect();
            UpdateMainButtons();
        }
    }
    SetMouseShape(CURSOR_ARROW);
}

void ShowHexInfo() {
    // The pointer comes from a button whose tooltip still shows.
    const bool fromButton = gHoverButton != -1;
    SetHoverButton(-1);
    u16 x = 0, y = 0;
    const bool onHex = HexUnderPointer(&x, &y);
    if (!onHex) {
        gInfoHexX = -1;
        gInfoHexY = -1;
    } else if (static_cast<i16>(x) == gInfoHexX && static_cast<i16>(y) == gInfoHexY) {
        // Back on the hex described last: the button's tooltip goes, and a unit's own
        // tooltip, which the button's had taken the place of, comes back.
        if (fromButton) {
            HidePopupText();
            Unit* u = GetUnit(static_cast<u8>(gInfoUnitPlayer), static_cast<i16>(gInfoUnitIndex));
            if (gUnitTooltips && gInfoUnitShown && !gAttackPreviewShown && u && u->state == UNIT_ON_MAP)
                ShowUnitInfo(u, false, false);
        }
    } else {
        gBridgeArmed = 0;
        HidePopupText();
        gInfoHexX = static_cast<i16>(x);
        gInfoHexY = static_cast<i16>(y);
        gAttackPreviewShown = 0;
        ShowHexUnit(x, y);
        if (!gFullMap) ShowHexLine(x, y);
    }
    if (!gAttackPreviewShown) {
        i16 shape = CURSOR_ARROW;
        Unit* selected = SelectedUnit();
        u8 slot = EQUIP_SLOT_NONE;
        if (!onHex) {
            shape = CURSOR_ARROW;
        } else if (gBridgeArmed) {
            // Armed, the cursor stays until the pointer leaves the bridge.
            shape = CURSOR_BRIDGE_ARMED;
        } else if (selected &&
                   NeedsMountSwitchToReach(selected, static_cast<i16>(x), static_cast<i16>(y), &slot)) {
            shape = gPlayers[selected->player].side == SIDE_AXIS ? CURSOR_MOUNT_AXIS : CURSOR_MOUNT_ALLIED;
        }
        SetMouseShape(shape);
    }
    if (!gInfoUnitShown) ForgetShownUnit();
}

void ResetHexInfo() {
    gInfoHexX = -1;
    gInfoHexY = -1;
    ShowHexInfo();
}
