#include "ui/MapObject.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "drawlib/Gfx.h"
#include "platform/Display.h"
#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "world/ShapeNames.h"
#include "ui/Animate.h"
#include "ui/Display.h"
#include "base/Memory.h"
#include "ui/Hex.h"
#include "world/Hex.h"
#include "ui/Hotspot.h"
#include "ui/KeptShape.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "world/Move.h"
#include "world/Place.h"
#include "sound/Sound.h"
#include "world/Equip.h"
#include "world/Scenario.h"
#include "world/Unit.h"

MapObject gMapObjects[kMaxMapObjects];
i16 gActiveObjects[kMaxActiveObjects] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
u8 gShowUnitStrength = 1;
u8 gStrategicMap = 0;
i32 gStrategicRect[4] = {0, 0, 0, 0};

// The pool ---------------------------------------------------------------------------------
//
// Blocks: u32 size (header, payload and tag), u32 next, u32 prev (offsets into the pool,
// kNone at a list's end), the payload, and a tag byte, 'w' in use, 'f' free.

namespace {

constexpr u32 kNone = 0xFFFFFFFFu;
constexpr u32 kBlockHeader = 12;
constexpr u32 kBlockOverhead = kBlockHeader + 1;

struct Pool {
    u8* base = nullptr;
    u32 size = 0;
    bool ready = false;
    u32 freeHead = kNone;
    u32 usedHead = kNone;
} gPool;

u32 Get(u32 at, u32 field) {
    u32 v;
    std::memcpy(&v, gPool.base + at + 4 * field, 4);
    return v;
}
void Put(u32 at, u32 field, u32 v) { std::memcpy(gPool.base + at + 4 * field, &v, 4); }
u32 SizeOf(u32 b) { return Get(b, 0); }
u32 NextOf(u32 b) { return Get(b, 1); }
u32 PrevOf(u32 b) { return Get(b, 2); }
u8& TagOf(u32 b) { return gPool.base[b + SizeOf(b) - 1]; }

void Unlink(u32& head, u32 b) {
    const u32 next = NextOf(b), prev = PrevOf(b);
    if (prev != kNone)
        Put(prev, 1, next);
    else
        head = next;
    if (next != kNone) Put(next, 2, prev);
}

void PushHead(u32& head, u32 b) {
    Put(b, 1, head);
    Put(b, 2, kNone);
    if (head != kNone) Put(head, 2, b);
    head = b;
}

u32 ListBytes(u32 head) {
    u32 total = 0, guard = 0;
    for (u32 b = head; b != kNone && guard <= gPool.size; b = NextOf(b), ++guard) total += SizeOf(b);
    return total;
}

bool PoolAddsUp() { return ListBytes(gPool.freeHead) + ListBytes(gPool.usedHead) == gPool.size; }

}  // namespace

bool InitObjectHeap(u32 size) {
    if (gPool.ready) return true;
    if (size < kBlockOverhead + 1) return false;
    gPool.base = static_cast<u8*>(CHECKED_CALLOC(size + 4, 1));
    if (!gPool.base) return false;
    gPool.size = size;
    gPool.freeHead = kNone;
    gPool.usedHead = kNone;
    Put(0, 0, size);
    PushHead(gPool.freeHead, 0);
    TagOf(0) = 'f';
    gPool.ready = true;
    return true;
}

void FreeObjectHeap() {
    std::free(gPool.base);
    gPool = Pool{};
    // Images of the pool are gone with it.
    for (MapObject& o : gMapObjects) {
        o.image = nullptr;
        o.flags &= ~OBJ_SAVED;
    }
}

bool ObjectHeapReady() { return gPool.ready; }

void* ObjectHeapAlloc(i32 bytes) {
    if (!gPool.ready || bytes < 1 || static_cast<u32>(bytes) > gPool.size) return nullptr;
    const u32 need = static_cast<u32>(bytes) + kBlockOverhead;
    u32 best = kNone;
    for (u32 b = gPool.freeHead; b != kNone; b = NextOf(b))
        if (SizeOf(b) >= need && (best == kNone || SizeOf(b) < SizeOf(best))) best = b;
    if (best == kNone) return nullptr;
    // The rest becomes a block of its own only when it holds at least a header and a tag.
    if (SizeOf(best) >= need + kBlockOverhead) {
        const u32 rest = best + need;
        Put(rest, 0, SizeOf(best) - need);
        PushHead(gPool.freeHead, rest);
        TagOf(rest) = 'f';
        Put(best, 0, need);
    }
    TagOf(best) = 'w';
    Unlink(gPool.freeHead, best);
    PushHead(gPool.usedHead, best);
    if (!PoolAddsUp()) return nullptr;
    CheckObjectHeap(0);
    return gPool.base + best + kBlockHeader;
}

void ObjectHeapFree(void* payload) {
    if (!payload || !gPool.ready) return;
    const u8* p = static_cast<const u8*>(payload);
    if (p < gPool.base + kBlockHeader || p >= gPool.base + gPool.size) {
        DebugLog("corrupted mem block in free !!!\n");
        return;
    }
    u32 b = static_cast<u32>(p - gPool.base) - kBlockHeader;
    if (SizeOf(b) < kBlockOverhead || SizeOf(b) > gPool.size - b || TagOf(b) != 'w') {
        DebugLog("corrupted mem block in free !!!\n");
        return;
    }
    TagOf(b) = 'f';
    Unlink(gPool.usedHead, b);
    PushHead(gPool.freeHead, b);
    for (bool merged = true; merged;) {
        merged = false;
        for (u32 o = gPool.freeHead; o != kNone; o = NextOf(o)) {
            if (o == b) continue;
            if (o + SizeOf(o) == b) {  // the earlier block takes this one in
                Unlink(gPool.freeHead, b);
                Put(o, 0, SizeOf(o) + SizeOf(b));
                b = o;
                merged = true;
                break;
            }
            if (b + SizeOf(b) == o) {  // this block takes the later one in
                Unlink(gPool.freeHead, o);
                Put(b, 0, SizeOf(b) + SizeOf(o));
                merged = true;
                break;
            }
        }
    }
    CheckObjectHeap(0);
}

void CheckObjectHeap(i16 unused) {
    if (gPool.ready && !PoolAddsUp()) {
        char text[64];
        std::snprintf(text, sizeof text, "Bad memmory with check %i \n", unused);
        ExitError(text);
    }
}

u32 ObjectHeapFreeBytes() { return gPool.ready ? ListBytes(gPool.freeHead) : 0; }
u32 ObjectHeapUsedBytes() { return gPool.ready ? ListBytes(gPool.usedHead) : 0; }

// Objects ----------------------------------------------------------------------------------

namespace {

bool ValidObject(i16 object) { return object >= 0 && object < kMaxMapObjects; }

const Unit* UnitOf(const MapObject& o) {
    if (o.kind != OBJECT_UNIT || o.player < 0 || o.player >= kMaxPlayers) return nullptr;
    return GetUnit(static_cast<u8>(o.player), o.unit);
}
Unit* UnitOf(MapObject& o) { return const_cast<Unit*>(UnitOf(static_cast<const MapObject&>(o))); }

// The object's image as a drawing target of w x h.
struct ImageTarget {
    Bitmap bitmap;
    DrawBuffer buffer;
    explicit ImageTarget(const MapObject& o)
        : bitmap{o.image, o.w - 1, o.h - 1, 0, 0}, buffer{&bitmap, 0, 0, o.w - 1, o.h - 1} {}
};

}  // namespace

i16 AllocMapObject(i16 w, i16 h) {
    // Objects of units still in play are in use whatever their flags say.
    for (auto& row : gUnits)
        for (const Unit& u : row)
            if (u.state != UNIT_FREE && ValidObject(u.object)) gMapObjects[u.object].flags |= OBJ_IN_USE;
    if (w < 1 || h < 0) return -1;
    for (i16 i = 0; i < kMaxMapObjects; ++i) {
        MapObject& o = gMapObjects[i];
        if (o.flags & OBJ_IN_USE) continue;
        std::memset(&o, 0, sizeof o);
        // Without a pool (no display: the tools and the rules' tests) objects carry no
        // image, and nothing is drawn into a map image that is not there.
        if (ObjectHeapReady()) {
            o.image = static_cast<u8*>(ObjectHeapAlloc(static_cast<i32>(w) * (h + 10)));
            if (!o.image) return -1;
        }
        o.flags = OBJ_IN_USE;
        o.w = w;
        o.h = static_cast<i16>(h + 10);
        return i;
    }
    return -1;
}

void FreeMapObject(i16 object) {
    if (!ValidObject(object)) return;
    MapObject& o = gMapObjects[object];
    ObjectHeapFree(o.image);
    o.image = nullptr;
    o.flags &= ~(OBJ_IN_USE | OBJ_SAVED);
    if (o.kind != OBJECT_UNIT) o.flags &= ~OBJ_DRAWN;
    if (o.flags & OBJ_ACTIVE) {
        o.flags &= ~OBJ_ACTIVE;
        for (i16& slot : gActiveObjects)
            if (slot == object) slot = -1;
    }
}

namespace {

// The map-image rectangle a save at (x, y) holds: the object's box clipped to the image.
struct SaveRect {
    i32 x, y, w, h;
};
SaveRect ClipSave(const MapObject& o, i32 x, i32 y) {
    SaveRect r = {x, y, o.w, o.h};
    if (r.x < 0) {
        r.w += r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.h += r.y;
        r.y = 0;
    }
    if (r.x + r.w > kMapImageSize) r.w = kMapImageSize - r.x;
    if (r.y + r.h > kMapImageSize) r.h = kMapImageSize - r.y;
    if (r.w < 0) r.w = 0;
    if (r.h < 0) r.h = 0;
    return r;
}

void SaveUnder(i16 x, i16 y, i16 object) {
    if (!ValidObject(object) || !gMapBitmap.pixels) return;
    MapObject& o = gMapObjects[object];
    if (!o.image) return;
    const SaveRect r = ClipSave(o, x, y);
    o.saveX = static_cast<i16>(r.x);
    o.saveY = static_cast<i16>(r.y);
    o.saveW = static_cast<i16>(r.w);
    o.saveH = static_cast<i16>(r.h);
    if (r.w == 0 || r.h == 0) return;
    DrawBuffer from = {&gMapBitmap, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1};
    ImageTarget to(o);
    GfxCopyRect(&from, 0, 0, &to.buffer, 0, 0, -1);
}

// Saves under the object at its box corner when it is in use with an image; else it has no
// saved background.
i16 InPlaceX(const MapObject& o) { return static_cast<i16>(o.x - o.w / 2); }
i16 InPlaceY(const MapObject& o) { return static_cast<i16>(o.y - o.h / 2); }
void SaveUnderInPlace(i16 i) {
    MapObject& o = gMapObjects[i];
    if ((o.flags & OBJ_IN_USE) && o.image) {
        SaveUnder(InPlaceX(o), InPlaceY(o), i);
        o.flags |= OBJ_SAVED;
    } else {
        o.flags &= ~OBJ_SAVED;
    }
}

void RestoreUnder(i16 object) {
    if (!ValidObject(object) || !gMapBitmap.pixels) return;
    MapObject& o = gMapObjects[object];
    if (!o.image || o.saveW <= 0 || o.saveH <= 0) return;
    ImageTarget from(o);
    from.buffer.x2 = o.saveW - 1;
    from.buffer.y2 = o.saveH - 1;
    DrawBuffer to = {&gMapBitmap, o.saveX, o.saveY, o.saveX + o.saveW - 1, o.saveY + o.saveH - 1};
    GfxCopyRect(&from.buffer, 0, 0, &to, 0, 0, -1);
}

void RestoreUnderIfSaved(i16 object) {
    if (!ValidObject(object)) return;
    const MapObject& o = gMapObjects[object];
    if ((o.flags & OBJ_SAVED) && o.image) RestoreUnder(object);
}

}  // namespace

void SaveUnderObject(i16 x, i16 y, i16 object) {
    MapImageChanged();
    SaveUnder(x, y, object);
}

void SaveUnderAllObjects() {
    MapImageChanged();
    for (i16 i = 0; i < kMaxMapObjects; ++i) SaveUnderInPlace(i);
}

void RestoreUnderObject(i16 object) {
    MapImageChanged();
    RestoreUnder(object);
}

void RestoreUnderAllObjects() {
    MapImageChanged();
    for (i16 i = 0; i < kMaxMapObjects; ++i) RestoreUnderIfSaved(i);
}

void RestoreUnderObjectIfSaved(i16 object) {
    MapImageChanged();
    RestoreUnderIfSaved(object);
}

namespace {

// Whether the object is shown in the map image this refresh.
bool ShownInMapImage(const MapObject& o) {
    if (o.flags & OBJ_ACTIVE) return false;
    if (o.kind != OBJECT_UNIT) return true;
    const Unit* u = UnitOf(o);
    if (!u || !(o.flags & OBJ_IN_USE) || u->state < UNIT_ON_MAP) return false;
    if ((o.flags & OBJ_HIDDEN) && gFogOfWar) return false;
    const bool ownSide = gActivePlayer >= 0 && u->side == gViewSide;
    if (!ownSide && gFogOfWar && !(u->flags & UNIT_SPOTTED)) return false;
    return true;
}

u8 MediumOf(const Unit* u) {
    const EquipmentRecord* e = UnitEquipment(u);
    return e ? e->medium : 0;
}

}  // namespace

u32 gMapImageGeneration = 0;
u32 gFullObjectRefreshes = 0;
u32 gPartObjectRefreshes = 0;

namespace {

bool IsSelectedUnitObject(const MapObject& o);
bool BadgeShown(const MapObject& o, const Unit* u, const EquipmentRecord* e);
const ShapeTable* IconSet(i16 slot);

// How a changed object's saved background follows it.
enum : u8 { kKeep, kSaveClean };

struct Box {
    i32 x1, y1, x2, y2;  // right and bottom exclusive
    bool Empty() const { return x2 <= x1 || y2 <= y1; }
    bool Meets(const Box& b) const { return x1 < b.x2 && b.x1 < x2 && y1 < b.y2 && b.y1 < y2; }
    void Take(const Box& b) {
        if (b.x1 < x1) x1 = b.x1;
        if (b.y1 < y1) y1 = b.y1;
        if (b.x2 > x2) x2 = b.x2;
        if (b.y2 > y2) y2 = b.y2;
    }
    // Grows to hold b too; an empty box holds nothing.
    void TakeHeld(const Box& b) {
        if (b.Empty()) return;
        if (Empty())
            *this = b;
        else
            Take(b);
    }
};

// ---- What a unit's draw is made of ----

// A frame drawn into the map image at (x, y) of the map image.
struct SpriteFrame {
    const ShapeTable* shapes;
    i32 frame, x, y;
    bool mirrored;
};

// The badge frames of a unit's strength, leader and readiness, drawn at (x - 30, y - 25) of
// its centre; their count.
int BadgeFrames(u8 strength, u8 side, u8 owner, u32 unitFlags, u8 leader, i32* frames) {
    const i32 s = strength, d = side, p = owner;
    const bool mine = owner == gActivePlayer && !(unitFlags & UNIT_CAN_MOVE);
    int n = 0;
    if (!gMultiplayer)
        frames[n++] = mine ? s : (unitFlags & UNIT_AUXILIARY) ? s + 22 * d + 61 : s + 22 * d + 17;
    else
        frames[n++] = mine ? s + 22 * p + 193 : s + 22 * p + 105;
    if (leader) frames[n++] = 38 + 22 * d;
    if (unitFlags & UNIT_CAN_ATTACK) frames[n++] = 16;
    return n;
}

// What decides a unit's draw: its object's place, icon slot, hot spot and facing, its
// equipment's icon, and what its look says of marker, bridge icon and badges.
struct SpriteLook {
    i32 x, y;
    i16 frame, hotX, hotY, facing;
    u16 shape;
    bool marker, bridgeIcon, badge;
    u8 strength, side, owner, leader;
    u32 unitFlags;
};

// The frames of a unit's draw, in their order: the selection marker, the icon (its entry is
// `icon`, -1 when the draw stops before it) and the badges, drawn only when the icon is.
struct SpriteFrames {
    SpriteFrame frame[5];
    int count = 0;
    int icon = -1;
};

void PlanSprite(const SpriteLook& s, SpriteFrames* out) {
    out->count = 0;
    out->icon = -1;
    i16 slot = s.frame, hotX = s.hotX, hotY = s.hotY;
    // The icon slot follows the equipment's icon first, and the hot spot with it.
    if (s.shape != static_cast<u16>(slot)) {
        if (s.shape > 999 || s.shape >= kShapeNameCapacity) return;
        slot = static_cast<i16>(s.shape);
        if (!gIconShapes[slot].data) return;
        u16 w = 0, h = 0;
        GetShapeFrameSize(4, &gIconShapes[slot], &w, &h);
        hotX = static_cast<i16>(w / 2);
        hotY = static_cast<i16>(h / 2);
    }
    const ShapeTable* icons = IconSet(slot);
    if (!icons) return;
    if (s.marker) out->frame[out->count++] = {&gHexShapes, 0, s.x - 28, s.y - 24, false};
    if (s.bridgeIcon && !s.marker && gBridgeIconSlot >= 0)
        if (const ShapeTable* bridge = IconSet(gBridgeIconSlot)) icons = bridge;
    // Facings 0..8 are their frames; 9..15 frame 16 - facing mirrored about the box, so that
    // it covers the same columns as the unmirrored frame (and the saved background under it).
    const i16 facing = s.facing < 0 || s.facing > 15 ? 0 : s.facing;
    const i32 frame = facing < 9 ? facing : 16 - facing;
    if (static_cast<u32>(frame) >= icons->frameCount) return;
    const i32 left = s.x - hotX, top = s.y - hotY;
    if (facing < 9) {
        out->frame[out->count] = {icons, frame, left, top, false};
    } else {
        u16 fw = 0, fh = 0;
        GetShapeFrameSize(frame, icons, &fw, &fh);
        if (!gScratchImage) return;
        out->frame[out->count] = {icons, frame, left + fw - 1, top, true};
    }
    out->icon = out->count++;
    if (!s.badge) return;
    i32 badges[3];
    const int n = BadgeFrames(s.strength, s.side, s.owner, s.unitFlags, s.leader, badges);
    for (int k = 0; k < n; ++k)
        out->frame[out->count++] = {&gUnitInfoShapes, badges[k], s.x - 30, s.y - 25, false};
}

// A frame's box in the map image drawn at (x, y), as the drawing library places it (mirrored,
// turned about the box); empty when there is no frame or it has no pixels.
Box FrameBox(const ShapeTable* t, i32 frame, i32 x, i32 y, bool mirrored) {
    if (!t || !t->data || frame < 0 || static_cast<u32>(frame) >= t->frameCount) return {0, 0, 0, 0};
    const u32 size = GfxShapeBoxSize(t->data, t->size, frame);
    const i32 w = static_cast<i32>(size >> 16), h = static_cast<i32>(size & 0xFFFF);
    if (w <= 0 || h <= 0) return {0, 0, 0, 0};
    const u32 origin = GfxShapeBoxOrigin(t->data, t->size, frame);
    const i32 x1 = static_cast<i16>(origin >> 16), y1 = static_cast<i16>(origin & 0xFFFF);
    const i32 left = mirrored ? x - (x1 + w - 1) : x + x1;
    return {left, y + y1, left + w, y + y1 + h};
}

// ---- Refreshing only what changed ----
//
// A full refresh takes every object off the map image, shades, saves under every object and
// draws every shown one. Most refreshes follow one unit's move, selection or fight, so when
// nothing but the objects changed since the last refresh and the shading would stay, only the
// boxes the changed objects covered before and cover now are drawn again: each box is put
// back to the clean map from the saved backgrounds that reach into it (every saved background
// is clean, as the full refresh takes them), and every object that reaches into it is drawn
// again, clipped to it, in the full refresh's order. Outside the boxes no pixel changes, so
// the map image is the full refresh's.

// Everything that decides where and how an object is drawn into the map image. Zeroed
// before it is filled, so that two looks compare as bytes.
struct ObjectLook {
    const void* image;
    const void* shapes;
    const void* pictures;  // the picture's frames, or the icon set a unit's draw takes
    u32 flags;
    u32 unitFlags;
    i16 x, y, hotX, hotY, w, h, frame, facing, kind, player, unit;
    u16 current, shape, ux, uy;
    u8 shown, marker, bridgeIcon, badge, state, strength, side, owner, leader, medium, drawable;
};

// What every object's look depends on alike; a change of any means a full refresh.
struct SharedLook {
    const void* pixels;
    const void* marker;
    const void* badges;
    const void* bridge;
    i16 activePlayer, bridgeIconSlot;
    u16 numEquipment;
    u8 showStrength, airLayer, multiplayer, fog, viewSide;
};

ObjectLook gDrawnLooks[kMaxMapObjects];
SharedLook gDrawnShared;
u32 gDrawnGeneration = 0;
bool gLooksKept = false;

SharedLook TakeSharedLook() {
    SharedLook s;
    std::memset(&s, 0, sizeof s);
    s.pixels = gMapBitmap.pixels;
    s.marker = gHexShapes.data;
    s.badges = gUnitInfoShapes.data;
    const ShapeTable* bridge = IconSet(gBridgeIconSlot);
    s.bridge = bridge ? bridge->data : nullptr;
    s.activePlayer = gActivePlayer;
    s.bridgeIconSlot = gBridgeIconSlot;
    s.numEquipment = gNumEquipment;
    s.showStrength = gShowUnitStrength;
    s.airLayer = gAirLayer;
    s.multiplayer = gMultiplayer;
    s.fog = gFogOfWar;
    s.viewSide = gViewSide;
    return s;
}

void TakeLook(i16 i, ObjectLook* look) {
    const MapObject& o = gMapObjects[i];
    ObjectLook& l = *look;
    std::memset(&l, 0, sizeof l);
    l.image = o.image;
    l.shapes = o.kind == OBJECT_UNIT ? nullptr : o.shapes;
    l.flags = o.flags & ~OBJ_DRAWN;
    l.x = o.x;
    l.y = o.y;
    l.hotX = o.hotX;
    l.hotY = o.hotY;
    l.w = o.w;
    l.h = o.h;
    l.frame = o.frame;
    l.facing = o.facing;
    l.kind = o.kind;
    l.shown = ShownInMapImage(o) ? 1 : 0;
    if (o.kind != OBJECT_UNIT) {
        l.pictures = o.shapes ? o.shapes->data : nullptr;
        return;
    }
    l.player = o.player;
    l.unit = o.unit;
    const Unit* u = UnitOf(o);
    if (!u) return;
    const EquipmentRecord* e = UnitEquipment(u);
    l.drawable = e ? 1 : 0;
    if (const ShapeTable* icons =
            IconSet(e && e->shape != static_cast<u16>(o.frame) ? static_cast<i16>(e->shape) : o.frame))
        l.pictures = icons->data;
    l.unitFlags = u->flags;
    l.current = u->current;
    l.shape = e ? e->shape : 0;
    l.medium = e ? e->medium : 0;
    l.ux = u->x;
    l.uy = u->y;
    l.state = u->state;
    l.strength = u->strength;
    l.side = u->side;
    l.owner = u->player;
    l.leader = u->leader;
    l.marker = IsSelectedUnitObject(o) ? 1 : 0;
    l.bridgeIcon = u->player == gActivePlayer && (u->flags & UNIT_BRIDGING) ? 1 : 0;
    l.badge = e && BadgeShown(o, u, e) ? 1 : 0;
}

// Where a look's draw may put pixels: the boxes of the frames it takes, found as
// DrawUnitSpriteOn and DrawStaticObjectOn find them (empty when it draws none).
Box BoxOf(const ObjectLook& l) {
    Box b = {0, 0, 0, 0};
    if (l.kind != OBJECT_UNIT) {
        b.TakeHeld(FrameBox(static_cast<const ShapeTable*>(l.shapes), l.frame, l.x, l.y, false));
        return b;
    }
    if (!l.drawable) return b;
    const SpriteLook s = {l.x,     l.y,           l.frame,           l.hotX,       l.hotY,     l.facing,
                          l.shape, l.marker != 0, l.bridgeIcon != 0, l.badge != 0, l.strength, l.side,
                          l.owner, l.leader,      l.unitFlags};
    SpriteFrames frames;
    PlanSprite(s, &frames);
    for (int k = 0; k < frames.count; ++k) {
        const SpriteFrame& f = frames.frame[k];
        b.TakeHeld(FrameBox(f.shapes, f.frame, f.x, f.y, f.mirrored));
    }
    return b;
}

bool DrawUnitSpriteOn(DrawBuffer* target, i32 ox, i32 oy, i16 object);
bool DrawStaticObjectOn(DrawBuffer* target, i32 ox, i32 oy, i16 object);

// Sets every object's drawn flag as the refresh leaves it, and lists the objects shown with
// their media, for the two passes.
constexpr u8 kNotUnit = 0xFF;
struct Shown {
    i16 slot;
    u8 medium;
};
int ListShownObjects(Shown* shown) {
    int count = 0;
    for (i16 i = 0; i < kMaxMapObjects; ++i) {
        MapObject& o = gMapObjects[i];
        o.flags |= OBJ_DRAWN;
        if (!ShownInMapImage(o)) {
            o.flags &= ~OBJ_DRAWN;
            continue;
        }
        shown[count++] = {i, o.kind == OBJECT_UNIT ? MediumOf(UnitOf(o)) : kNotUnit};
    }
    return count;
}

// The two passes, ground units then air units, each with the other objects, in slot order;
// with a box, only the objects that reach into it (reach[k] for shown[k]), clipped to it.
void DrawShown(const Shown* shown, int count, const Box* box, const Box* reach) {
    DrawBuffer clipped = {&gMapBitmap, 0, 0, 0, 0};
    DrawBuffer* target = &gMapBuffer;
    i32 ox = 0, oy = 0;
    if (box) {
        clipped = {&gMapBitmap, box->x1, box->y1, box->x2 - 1, box->y2 - 1};
        target = &clipped;
        ox = box->x1;
        oy = box->y1;
    }
    // With a box, the few objects that reach into it, in their order.
    static Shown inBox[kMaxMapObjects];
    if (box) {
        int n = 0;
        for (int k = 0; k < count; ++k)
            if (reach[k].Meets(*box)) inBox[n++] = shown[k];
        shown = inBox;
        count = n;
    }
    for (u8 pass = 0; pass < 2; ++pass)
        for (int k = 0; k < count; ++k) {
            const i16 i = shown[k].slot;
            if (shown[k].medium == kNotUnit)
                DrawStaticObjectOn(target, ox, oy, i);
            else if (shown[k].medium == pass)
                DrawUnitSpriteOn(target, ox, oy, i);
        }
}

void DrawShownObjects() {
    static Shown shown[kMaxMapObjects];
    DrawShown(shown, ListShownObjects(shown), nullptr, nullptr);
}

// Merges boxes that meet until none do, so that every pixel lies in at most one.
int MergeBoxes(Box* boxes, int count) {
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < count && !merged; ++i)
            for (int j = i + 1; j < count; ++j)
                if (boxes[i].Meets(boxes[j])) {
                    boxes[i].Take(boxes[j]);
                    boxes[j] = boxes[--count];
                    merged = true;
                    break;
                }
    }
    return count;
}

// Copies the part of an object's saved background that lies in the box back.
void RestoreUnderWithin(i16 i, const Box& box) {
    const MapObject& o = gMapObjects[i];
    if (!(o.flags & OBJ_SAVED) || !o.image || o.saveW <= 0 || o.saveH <= 0) return;
    Box part = {o.saveX, o.saveY, o.saveX + o.saveW, o.saveY + o.saveH};
    if (!part.Meets(box)) return;
    part = {std::max(part.x1, box.x1), std::max(part.y1, box.y1), std::min(part.x2, box.x2),
            std::min(part.y2, box.y2)};
    ImageTarget from(o);
    from.buffer.x2 = o.saveW - 1;
    from.buffer.y2 = o.saveH - 1;
    DrawBuffer to = {&gMapBitmap, part.x1, part.y1, part.x2 - 1, part.y2 - 1};
    GfxCopyRect(&from.buffer, part.x1 - o.saveX, part.y1 - o.saveY, &to, 0, 0, -1);
}

// A unit object's slot that holds nothing: not in use and without a saved background. It is
// never shown and puts nothing back, whatever its other fields say (a slot never used names
// unit 0 of player 0).
constexpr u32 kHoldsSomething = OBJ_IN_USE | OBJ_SAVED;
bool IdleSlot(const MapObject& o) { return o.kind == OBJECT_UNIT && !(o.flags & kHoldsSomething); }
bool IdleLook(const ObjectLook& l) { return l.kind == OBJECT_UNIT && !(l.flags & kHoldsSomething); }

// ---- Finding the looks that may have changed ----
//
// A look is taken from its object's fields, the fields of the unit the object shows, that
// unit's equipment record, the shared look, the active unit (the selection marker) and, for a
// unit off the shown layer, the move map's occupant of its hex (the badge). Beside the looks
// the bytes of every object and of every unit are kept as they were when the looks were taken,
// so a look can only have changed when its object's or its unit's bytes differ from those, when
// the active unit came to it or left it, or when its badge reads the move map: only those are
// looked at again. The equipment records the looks were taken with are checked on their own;
// a change there (an editor's) makes the refresh a full one.

// A set of object slots, visited in slot order.
struct SlotSet {
    static constexpr int kWords = (kMaxMapObjects + 63) / 64;
    uint64_t w[kWords];
    void Clear() { std::memset(w, 0, sizeof w); }
    void Add(int i) { w[i >> 6] |= uint64_t{1} << (i & 63); }
    void Remove(int i) { w[i >> 6] &= ~(uint64_t{1} << (i & 63)); }
    void Merge(const SlotSet& s) {
        for (int k = 0; k < kWords; ++k) w[k] |= s.w[k];
    }
    template <typename Each>
    void ForEach(Each each) const {
        for (int k = 0; k < kWords; ++k)
            for (uint64_t bits = w[k]; bits; bits &= bits - 1)
                each(static_cast<i16>(k * 64 + std::countr_zero(bits)));
    }
};

// The map image in squares of 128 pixels, each with the slots whose box meets it, so that the
// slots meeting a box are found without looking at the others.
constexpr int kCellShift = 7;
constexpr int kCells = (kMapImageSize + (1 << kCellShift) - 1) >> kCellShift;
int CellOf(i32 v) { return std::clamp(v >> kCellShift, 0, kCells - 1); }
struct SlotGrid {
    SlotSet cells[kCells][kCells];
    void Clear() { std::memset(cells, 0, sizeof cells); }
    template <typename Each>
    void ForCells(const Box& b, Each each) {
        const int x1 = CellOf(b.x1), x2 = CellOf(b.x2 - 1), y1 = CellOf(b.y1), y2 = CellOf(b.y2 - 1);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) each(cells[y][x]);
    }
    void Add(int i, const Box& b) {
        ForCells(b, [i](SlotSet& s) { s.Add(i); });
    }
    void Remove(int i, const Box& b) {
        ForCells(b, [i](SlotSet& s) { s.Remove(i); });
    }
    // The slots that may meet the box (all that do, and some more).
    SlotSet Near(const Box& b) {
        SlotSet near;
        near.Clear();
        ForCells(b, [&near](SlotSet& s) { near.Merge(s); });
        return near;
    }
};

constexpr u16 kNoUnit = 0xFFFF;
MapObject gKeptObjects[kMaxMapObjects];
Unit gKeptUnits[kMaxPlayers][kMaxUnits];
// Of each run of ten unit slots, whether a look kept shows one of them.
constexpr int kUnitRun = 10;
bool gUnitRunShown[kMaxPlayers * kMaxUnits / kUnitRun];
static_assert(kMaxMapObjects % 8 == 0 && (kMaxPlayers * kMaxUnits) % kUnitRun == 0);

// Of each look kept: whether it is an idle slot's, where it may put pixels, whether it is shown
// and in which pass, and the unit it shows; and the saved background its object holds (empty
// when none). The slots shown and those holding a background are also kept by place, the
// slots by the unit they show, and those whose badge reads the move map.
bool gDrawnIdle[kMaxMapObjects];
Box gDrawnReach[kMaxMapObjects];
u8 gDrawnShown[kMaxMapObjects];
u8 gDrawnMedium[kMaxMapObjects];
u16 gDrawnUnit[kMaxMapObjects];
Box gHeldSave[kMaxMapObjects];
SlotGrid gShownGrid, gHeldGrid;
SlotSet gObjectsOfUnit[kMaxPlayers * kMaxUnits];
SlotSet gReadsMoveMap;
i16 gDrawnActiveUnit = -1;

// The equipment records the looks kept were taken with.
struct KeptEquipment {
    u16 id, shape;
    u8 medium;
};
KeptEquipment gKeptEquipment[kMaxEquipment];
int gKeptEquipmentCount = 0;
bool gEquipmentKept[kMaxEquipment];

u16 UnitKeyOf(const ObjectLook& l) {
    if (l.kind != OBJECT_UNIT || l.player < 0 || l.player >= kMaxPlayers || l.unit < 0 || l.unit >= kMaxUnits)
        return kNoUnit;
    return static_cast<u16>(l.player * kMaxUnits + l.unit);
}

bool Holds(const Box& b) { return b.x2 > b.x1 && b.y2 > b.y1; }
Box HeldSaveOf(const MapObject& o) {
    if (!(o.flags & OBJ_SAVED) || !o.image || o.saveW <= 0 || o.saveH <= 0) return {0, 0, 0, 0};
    return {o.saveX, o.saveY, o.saveX + o.saveW, o.saveY + o.saveH};
}

bool SameBox(const Box& a, const Box& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

void SetHeldSave(i16 i, const Box& b) {
    if (SameBox(gHeldSave[i], b)) return;
    if (Holds(gHeldSave[i])) gHeldGrid.Remove(i, gHeldSave[i]);
    gHeldSave[i] = b;
    if (Holds(b)) gHeldGrid.Add(i, b);
}

void SetDrawnPlace(i16 i, u8 shown, const Box& reach) {
    if (gDrawnShown[i] == shown && SameBox(gDrawnReach[i], reach)) return;
    if (gDrawnShown[i]) gShownGrid.Remove(i, gDrawnReach[i]);
    gDrawnShown[i] = shown;
    gDrawnReach[i] = reach;
    if (shown) gShownGrid.Add(i, reach);
}

// Saving the object in place would change nothing but copy again what it holds.
bool HoldsWhereItSaves(const MapObject& o) {
    if (!(o.flags & OBJ_IN_USE) || !o.image || !(o.flags & OBJ_SAVED)) return false;
    const SaveRect r = ClipSave(o, InPlaceX(o), InPlaceY(o));
    return r.x == o.saveX && r.y == o.saveY && r.w == o.saveW && r.h == o.saveH;
}

void KeepBytes(i16 i) {
    std::memcpy(&gKeptObjects[i], &gMapObjects[i], sizeof(MapObject));
    SetHeldSave(i, HeldSaveOf(gMapObjects[i]));
}

u8 MediumOf(const ObjectLook& l) { return l.kind == OBJECT_UNIT ? l.medium : kNotUnit; }

void KeepLook(i16 i) {
    ObjectLook& l = gDrawnLooks[i];
    TakeLook(i, &l);
    gDrawnIdle[i] = IdleLook(l);
    SetDrawnPlace(i, l.shown, BoxOf(l));
    gDrawnMedium[i] = MediumOf(l);
    if (gDrawnUnit[i] != kNoUnit) gObjectsOfUnit[gDrawnUnit[i]].Remove(i);
    gDrawnUnit[i] = UnitKeyOf(l);
    if (const u16 key = gDrawnUnit[i]; key != kNoUnit) {
        gObjectsOfUnit[key].Add(i);
        // A run no look showed was not followed: its bytes are taken now, with the look.
        if (!gUnitRunShown[key / kUnitRun]) {
            gUnitRunShown[key / kUnitRun] = true;
            const int run = key / kUnitRun * kUnitRun;
            std::memcpy(&gKeptUnits[0][0] + run, &gUnits[0][0] + run, kUnitRun * sizeof(Unit));
        }
    }
    if (l.kind == OBJECT_UNIT && gShowUnitStrength && (l.medium == 1) != (gAirLayer != 0))
        gReadsMoveMap.Add(i);
    else
        gReadsMoveMap.Remove(i);
    if (gDrawnUnit[i] != kNoUnit && l.current < kMaxEquipment && !gEquipmentKept[l.current]) {
        gEquipmentKept[l.current] = true;
        gKeptEquipment[gKeptEquipmentCount++] = {l.current, l.shape, l.medium};
    }
    KeepBytes(i);
}

bool EquipmentAsKept() {
    for (int k = 0; k < gKeptEquipmentCount; ++k) {
        const KeptEquipment& q = gKeptEquipment[k];
        const EquipmentRecord* e = GetEquipment(q.id);
        if ((e ? e->shape : 0) != q.shape || (e ? e->medium : 0) != q.medium) return false;
    }
    return true;
}

// The objects whose look may have changed since it was kept; the units' bytes are kept as
// they are now. False when an equipment record shown changed.
bool FindCandidates(SlotSet* candidates) {
    if (!EquipmentAsKept()) return false;
    candidates->Clear();
    // Most objects are as they were: eight at a time. Of eight slots idle when kept, only
    // whether they still are matters.
    constexpr uint64_t kAllIdle = 0x0101010101010101u;
    static_assert(sizeof(bool) == 1);
    for (int c = 0; c < kMaxMapObjects; c += 8) {
        uint64_t idle;
        std::memcpy(&idle, &gDrawnIdle[c], 8);
        if (idle == kAllIdle) {
            for (int k = c; k < c + 8; ++k)
                if (!IdleSlot(gMapObjects[k])) candidates->Add(k);
            continue;
        }
        if (std::memcmp(&gMapObjects[c], &gKeptObjects[c], 8 * sizeof(MapObject)) == 0) continue;
        for (int k = c; k < c + 8; ++k)
            if (std::memcmp(&gMapObjects[k], &gKeptObjects[k], sizeof(MapObject)) != 0) candidates->Add(k);
    }
    // Only units some look kept shows matter, ten at a time.
    Unit* units = &gUnits[0][0];
    Unit* kept = &gKeptUnits[0][0];
    for (int c = 0; c < kMaxPlayers * kMaxUnits; c += kUnitRun) {
        if (!gUnitRunShown[c / kUnitRun] || std::memcmp(units + c, kept + c, kUnitRun * sizeof(Unit)) == 0)
            continue;
        for (int k = c; k < c + kUnitRun; ++k)
            if (std::memcmp(units + k, kept + k, sizeof(Unit)) != 0) {
                std::memcpy(kept + k, units + k, sizeof(Unit));
                candidates->Merge(gObjectsOfUnit[k]);
            }
    }
    // The selection marker leaves one unit and comes to another.
    if (gActiveUnit != gDrawnActiveUnit) {
        for (const i16 slot : {gDrawnActiveUnit, gActiveUnit})
            if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers && slot >= 0 && slot < kMaxUnits)
                candidates->Merge(gObjectsOfUnit[gActivePlayer * kMaxUnits + slot]);
        gDrawnActiveUnit = gActiveUnit;
    }
    // A badge that reads the move map: with all else as it was, only the badge may differ.
    gReadsMoveMap.ForEach([candidates](i16 i) {
        const MapObject& o = gMapObjects[i];
        const Unit* u = UnitOf(o);
        const EquipmentRecord* e = UnitEquipment(u);
        if ((e && BadgeShown(o, u, e) ? 1 : 0) != gDrawnLooks[i].badge) candidates->Add(i);
    });
    return true;
}

// The saved backgrounds the changed objects take now, as the full refresh takes them: what
// the map image holds under each, with every saved background held before this refresh put
// back over it in slot order (the object's own too; they are clean), all of them made before
// any is replaced. The map image itself is left as it is.
void SaveCleanUnderChanged(const i16* slots, const u8* resave, int count) {
    struct Pending {
        i16 slot;
        bool saves;
        SaveRect r;
        size_t at;
    };
    static Pending pending[kMaxMapObjects];
    static std::vector<u8> scratch;
    int n = 0;
    size_t bytes = 0;
    for (int k = 0; k < count; ++k) {
        if (resave[k] != kSaveClean) continue;
        const MapObject& o = gMapObjects[slots[k]];
        Pending& p = pending[n++];
        p = {slots[k], (o.flags & OBJ_IN_USE) && o.image, {0, 0, 0, 0}, bytes};
        if (!p.saves) continue;
        p.r = ClipSave(o, InPlaceX(o), InPlaceY(o));
        bytes += size_t(p.r.w) * size_t(p.r.h);
    }
    if (scratch.size() < bytes) scratch.resize(bytes);
    const i32 stride = gMapBitmap.maxX + 1;
    for (int k = 0; k < n; ++k) {
        const Pending& p = pending[k];
        if (!p.saves || p.r.w <= 0 || p.r.h <= 0) continue;
        u8* to = scratch.data() + p.at;
        for (i32 y = 0; y < p.r.h; ++y)
            std::memcpy(to + size_t(y) * p.r.w, gMapBitmap.pixels + size_t(p.r.y + y) * stride + p.r.x,
                        size_t(p.r.w));
        const Box box = {p.r.x, p.r.y, p.r.x + p.r.w, p.r.y + p.r.h};
        gHeldGrid.Near(box).ForEach([&](i16 s) {
            const MapObject& from = gMapObjects[s];
            if (!(from.flags & OBJ_SAVED) || !from.image || from.saveW <= 0 || from.saveH <= 0) return;
            const Box part = {std::max<i32>(box.x1, from.saveX), std::max<i32>(box.y1, from.saveY),
                              std::min<i32>(box.x2, from.saveX + from.saveW),
                              std::min<i32>(box.y2, from.saveY + from.saveH)};
            if (part.Empty()) return;
            for (i32 y = part.y1; y < part.y2; ++y)
                std::memcpy(to + size_t(y - box.y1) * p.r.w + size_t(part.x1 - box.x1),
                            from.image + size_t(y - from.saveY) * from.w + size_t(part.x1 - from.saveX),
                            size_t(part.x2 - part.x1));
        });
    }
    for (int k = 0; k < n; ++k) {
        const Pending& p = pending[k];
        MapObject& o = gMapObjects[p.slot];
        if (!p.saves) {
            o.flags &= ~OBJ_SAVED;
            continue;
        }
        o.saveX = static_cast<i16>(p.r.x);
        o.saveY = static_cast<i16>(p.r.y);
        o.saveW = static_cast<i16>(p.r.w);
        o.saveH = static_cast<i16>(p.r.h);
        o.flags |= OBJ_SAVED;
        for (i32 y = 0; y < p.r.h; ++y)
            std::memcpy(o.image + size_t(y) * o.w, scratch.data() + p.at + size_t(y) * p.r.w, size_t(p.r.w));
    }
}

Box ClippedToImage(const Box& d) {
    return {std::max(d.x1, 0), std::max(d.y1, 0), std::min(d.x2, kMapImageSize),
            std::min(d.y2, kMapImageSize)};
}

// The boxes within the map image, those that meet merged.
int ClipAndMergeBoxes(Box* dirty, int boxes) {
    for (int b = 0; b < boxes; ++b) {
        dirty[b] = ClippedToImage(dirty[b]);
        if (dirty[b].Empty()) dirty[b--] = dirty[--boxes];
    }
    return MergeBoxes(dirty, boxes);
}

// Whether an object shown, drawn after unit i in the two passes, reaches into i's frames: a
// picture is drawn in both passes, a unit in its medium's.
bool DrawnOverLater(i16 i) {
    const u8 pass = gDrawnMedium[i];
    bool later = false;
    gShownGrid.Near(gDrawnReach[i]).ForEach([&](i16 m) {
        if (later || m == i || !gDrawnShown[m] || !gDrawnReach[m].Meets(gDrawnReach[i])) return;
        const u8 medium = gDrawnMedium[m];
        if (medium == kNotUnit)
            later = pass == 0 || m > i;
        else if (medium <= 1)
            later = medium > pass || (medium == pass && m > i);
    });
    return later;
}

// Only the boxes the changed objects covered before and cover now are drawn again: each is
// cleaned from the saved backgrounds that reach into it, the changed objects save what lies
// under them now, and every object that reaches into a box is drawn into it, clipped, in the
// full refresh's order. A slot idle then and now draws nothing either time and is passed
// over. False when more than most objects changed (a full refresh is then cheaper).
bool RedrawChangedBoxes(int most) {
    static Box dirty[2 * kMaxMapObjects];
    static i16 changed[kMaxMapObjects];
    static u8 resave[kMaxMapObjects];
    static i16 onTop[kMaxMapObjects];
    SlotSet candidates;
    if (!FindCandidates(&candidates)) return false;
    // Each candidate's look is taken again; the changed ones are drawn with their new look from
    // here on, the others with the one kept, which is the same.
    int boxes = 0, count = 0, tops = 0;
    bool tooMany = false;
    ObjectLook now;
    candidates.ForEach([&](i16 i) {
        MapObject& o = gMapObjects[i];
        SetHeldSave(i, HeldSaveOf(o));
        if (gDrawnIdle[i] && IdleSlot(o)) {
            o.flags &= ~OBJ_DRAWN;
            return;
        }
        TakeLook(i, &now);
        const bool same = std::memcmp(&gDrawnLooks[i], &now, sizeof(ObjectLook)) == 0;
        if (!same && count < most) {
            // Where it was drawn it is taken off, and where it is drawn now it is drawn; its
            // saved background follows it unless it holds it there already.
            const Box reach = BoxOf(now);
            if (gDrawnShown[i] && !gDrawnReach[i].Empty()) dirty[boxes++] = gDrawnReach[i];
            if (now.shown && !reach.Empty()) {
                // A unit that comes into the map image may be drawn over what is there.
                if (!gDrawnShown[i] && now.kind == OBJECT_UNIT && now.medium <= 1)
                    onTop[tops++] = i;
                else
                    dirty[boxes++] = reach;
            }
            resave[count] = HoldsWhereItSaves(o) ? kKeep : kSaveClean;
            changed[count++] = i;
            SetDrawnPlace(i, now.shown, reach);
            gDrawnMedium[i] = MediumOf(now);
        } else if (!same) {
            tooMany = true;
        }
        const bool shows = gDrawnShown[i] != 0;
        o.flags |= OBJ_DRAWN;
        if (!shows) o.flags &= ~OBJ_DRAWN;
    });
    if (tooMany) return false;
    // Drawn over the map image as it is, a unit that was not drawn before lands where the full
    // refresh puts it when nothing drawn after it reaches into its frames (where a box drawn
    // again meets them, it is drawn there in its turn too, and once more over itself); else its
    // box is drawn again like the others.
    for (int t = 0; t < tops; ++t)
        if (DrawnOverLater(onTop[t])) {
            dirty[boxes++] = gDrawnReach[onTop[t]];
            onTop[t--] = onTop[--tops];
        }
    boxes = ClipAndMergeBoxes(dirty, boxes);
    // Each box is cleaned from the saved backgrounds that meet it, in slot order.
    for (int b = 0; b < boxes; ++b)
        gHeldGrid.Near(dirty[b]).ForEach([&](i16 i) { RestoreUnderWithin(i, dirty[b]); });
    SaveCleanUnderChanged(changed, resave, count);
    // The objects shown that reach into each box, as ListShownObjects finds them: nothing since
    // the looks were taken changes whether an object shows or its medium.
    static Shown shown[kMaxMapObjects];
    static Box reach[kMaxMapObjects];
    for (int b = 0; b < boxes; ++b) {
        int n = 0;
        gShownGrid.Near(dirty[b]).ForEach([&](i16 i) {
            shown[n] = {i, gDrawnMedium[i]};
            reach[n++] = gDrawnReach[i];
        });
        DrawShown(shown, n, &dirty[b], reach);
    }
    for (int t = 0; t < tops; ++t) {
        const i16 i = onTop[t];
        const Shown one = {i, gDrawnMedium[i]};
        const Box box = ClippedToImage(gDrawnReach[i]);
        if (!box.Empty()) DrawShown(&one, 1, &box, &gDrawnReach[i]);
    }
    for (int k = 0; k < count; ++k) {
        candidates.Remove(changed[k]);
        KeepLook(changed[k]);
    }
    candidates.ForEach(KeepBytes);
    return true;
}

// Forgets every look kept, then keeps the looks just drawn, to compare with next time.
void KeepLooks() {
    gKeptEquipmentCount = 0;
    std::memset(gEquipmentKept, 0, sizeof gEquipmentKept);
    std::memset(gDrawnShown, 0, sizeof gDrawnShown);
    std::memset(gHeldSave, 0, sizeof gHeldSave);
    gShownGrid.Clear();
    gHeldGrid.Clear();
    for (u16& key : gDrawnUnit) key = kNoUnit;
    for (SlotSet& s : gObjectsOfUnit) s.Clear();
    gReadsMoveMap.Clear();
    std::memset(gUnitRunShown, 0, sizeof gUnitRunShown);
    for (i16 i = 0; i < kMaxMapObjects; ++i) KeepLook(i);
    std::memcpy(gKeptUnits, gUnits, sizeof gUnits);
    gDrawnActiveUnit = gActiveUnit;
    gDrawnShared = TakeSharedLook();
    gDrawnGeneration = gMapImageGeneration;
    gLooksKept = true;
}

// Nothing but the objects changed since the last refresh, and the shading would stay.
bool OnlyObjectsChanged(bool runShadeCallback) {
    const SharedLook shared = TakeSharedLook();
    if (!gLooksKept || gDrawnGeneration != gMapImageGeneration || !gMapBitmap.pixels ||
        std::memcmp(&shared, &gDrawnShared, sizeof shared) != 0)
        return false;
    return !runShadeCallback || !gHexShadeCallback || HexShadeIsSettled();
}

// The next refresh was promised to be a part one, however many objects change.
bool gPartRefreshPromised = false;

bool RefreshChangedObjects(bool runShadeCallback, bool promised) {
    if (!OnlyObjectsChanged(runShadeCallback)) return false;
    if (!RedrawChangedBoxes(promised ? kMaxMapObjects : kMaxMapObjects / 4)) return false;
    // The shading routine would change nothing; its redraw request stands.
    if (runShadeCallback && gHexShadeCallback) gNeedRedraw = 1;
    ++gPartObjectRefreshes;
    return true;
}

// ---- Without a map image ----
//
// A game played with no display (the tools, the benchmarks, the rules' tests) has no map image:
// taking the objects off it and saving under them copy nothing, and no draw puts a pixel. What a
// full refresh leaves behind is then only this, and it is all that is done:
// - the image generation bumped by the taking off (when the image is not kept) and the saving;
// - the shading routine run between them, when asked;
// - each object's saved flag: set when it is in use with an image, else cleared;
// - each object's drawn flag: set when it is shown (ShownInMapImage), else cleared;
// - the draws of the two passes, in their order: a unit's draw brings its icon slot and hot
//   spot up to its equipment's icon before it finds no image (FollowUnitIcon does only that),
//   a picture's is made as the full refresh makes it.
// A unit's slot not in use is never shown, so it only has the two flags cleared. The first
// pass (pictures and ground units, in slot order) is made in the same walk over the slots:
// each of its draws reads and changes only its own object, which the walk has finished with.
// Nothing is kept for a later refresh: with no image every refresh is a full one.

// What DrawUnitSpriteOn does to a unit's object before it finds no map image to draw into,
// and no more: the icon slot follows the equipment's icon, and with it the hot spot (the
// middle of facing 4). Kept in step with the start of DrawUnitSpriteOn.
void FollowUnitIcon(MapObject& o, const EquipmentRecord* e) {
    if (!e || e->shape == static_cast<u16>(o.frame)) return;
    if (e->shape > 999 || e->shape >= kShapeNameCapacity) return;
    o.frame = static_cast<i16>(e->shape);
    if (!gIconShapes[o.frame].data) {
        DebugLog("shapetable is null \n");
        return;
    }
    u16 w = 0, h = 0;
    GetShapeFrameSize(4, &gIconShapes[o.frame], &w, &h);
    o.hotX = static_cast<i16>(w / 2);
    o.hotY = static_cast<i16>(h / 2);
}

void RefreshWithoutMapImage(bool keepMapImage, bool runShadeCallback) {
    if (!keepMapImage) MapImageChanged();
    if (runShadeCallback && gHexShadeCallback) gHexShadeCallback();
    MapImageChanged();
    // The second pass: pictures and air units.
    static Shown second[kMaxMapObjects];
    int count = 0;
    for (i16 i = 0; i < kMaxMapObjects; ++i) {
        MapObject& o = gMapObjects[i];
        u32 flags = o.flags & ~(OBJ_SAVED | OBJ_DRAWN);
        if (o.kind == OBJECT_UNIT && !(flags & OBJ_IN_USE)) {
            if (flags != o.flags) o.flags = flags;  // most idle slots are left untouched
            continue;
        }
        if ((flags & OBJ_IN_USE) && o.image) flags |= OBJ_SAVED;
        o.flags = flags;
        if (!ShownInMapImage(o)) continue;
        o.flags |= OBJ_DRAWN;
        if (o.kind != OBJECT_UNIT) {
            DrawStaticObjectOn(&gMapBuffer, 0, 0, i);
            second[count++] = {i, kNotUnit};
            continue;
        }
        const Unit* u = UnitOf(o);
        const EquipmentRecord* e = u ? UnitEquipment(u) : nullptr;
        const u8 medium = e ? e->medium : 0;
        if (medium == 0)
            FollowUnitIcon(o, e);
        else if (medium == 1)
            second[count++] = {i, 1};
    }
    for (int k = 0; k < count; ++k) {
        MapObject& o = gMapObjects[second[k].slot];
        if (second[k].medium == kNotUnit) {
            DrawStaticObjectOn(&gMapBuffer, 0, 0, second[k].slot);
        } else {
            const Unit* u = UnitOf(o);
            FollowUnitIcon(o, u ? UnitEquipment(u) : nullptr);
        }
    }
    gLooksKept = false;
    ++gFullObjectRefreshes;
}

}  // namespace

bool PartObjectRefreshAhead(bool runShadeCallback) {
    if (!OnlyObjectsChanged(runShadeCallback) || !EquipmentAsKept()) return false;
    gPartRefreshPromised = true;
    return true;
}

bool LeaveObjectRefreshToNext(bool runShadeCallback) {
    // Without a map image every refresh is a full one, and its flags are read: it is made.
    if (!gMapBitmap.pixels || !OnlyObjectsChanged(runShadeCallback) || !EquipmentAsKept()) return false;
    // What the part refresh would leave that the objects do not hold: its redraw request.
    if (runShadeCallback && gHexShadeCallback) gNeedRedraw = 1;
    return true;
}

void RefreshObjectVisibility(bool keepMapImage, bool runShadeCallback) {
    if (!gMapBitmap.pixels) {
        RefreshWithoutMapImage(keepMapImage, runShadeCallback);
        return;
    }
    const bool promised = std::exchange(gPartRefreshPromised, false);
    if (!keepMapImage && RefreshChangedObjects(runShadeCallback, promised)) return;
    if (!keepMapImage) RestoreUnderAllObjects();
    if (runShadeCallback && gHexShadeCallback) gHexShadeCallback();
    SaveUnderAllObjects();
    DrawShownObjects();
    // Without a map image (a game played with no display) no part refresh can follow, so
    // there is nothing to compare the looks with.
    if (gMapBitmap.pixels)
        KeepLooks();
    else
        gLooksKept = false;
    ++gFullObjectRefreshes;
}

void DrawHexMarkersUnderObjects(i16 x, i16 y) {
    if (!gMapBitmap.pixels) {
        DrawHexMarkers(x, y);
        return;
    }
    RestoreUnderAllObjects();
    DrawHexMarkers(x, y);
    RefreshObjectVisibility(kKeepMapImage, kSkipShadeCallback);
}

namespace {

// The icon set of an object, after checking its slot.
const ShapeTable* IconSet(i16 slot) {
    if (slot < 0 || slot >= kShapeNameCapacity || slot > 999) return nullptr;
    const ShapeTable* t = &gIconShapes[slot];
    return t->data && t->frameCount ? t : nullptr;
}

// Draws the icon of a facing: frames 0..8 as they are, 9..15 as frame 16 - facing mirrored
// about the box, so that it covers the same columns as the unmirrored frame (and the saved
// background under it).
bool DrawIcon(DrawBuffer* target, const ShapeTable* icons, i16 facing, i32 left, i32 top) {
    if (facing < 0 || facing > 15) facing = 0;
    const i32 frame = facing < 9 ? facing : 16 - facing;
    if (static_cast<u32>(frame) >= icons->frameCount) return false;
    if (facing < 9) return DrawKeptShape(target, icons, frame, left, top);
    u16 fw = 0, fh = 0;
    GetShapeFrameSize(frame, icons, &fw, &fh);
    if (!gScratchImage) return false;
    const i32 r = DrawKeptShapeMirrored(target, icons, frame, left + fw - 1, top);
    if (r == 0 && target->bitmap == &gMainBitmap)
        AddDirtyRect(target->x1 + left, target->y1 + top, target->x1 + left + fw - 1, target->y1 + top + fh - 1);
    return r == 0;
}

// The badge frames of a unit, at (x - 30, y - 25) of its centre.
void DrawBadges(DrawBuffer* target, const Unit* u, i32 cx, i32 cy) {
    i32 frames[3];
    const int n = BadgeFrames(u->strength, u->side, u->player, u->flags, u->leader, frames);
    for (int k = 0; k < n; ++k) DrawKeptShape(target, &gUnitInfoShapes, frames[k], cx - 30, cy - 25);
}

bool IsSelectedUnitObject(const MapObject& o) {
    return gActivePlayer >= 0 && gActiveUnit >= 0 && o.player == gActivePlayer && o.unit == gActiveUnit;
}

// A unit's badges show when strengths are shown and the unit is of the shown layer, or no unit
// of the shown layer stands on its hex.
bool BadgeShown(const MapObject& /*o*/, const Unit* u, const EquipmentRecord* e) {
    if (!gShowUnitStrength) return false;
    if ((e->medium == 1) == (gAirLayer != 0)) return true;
    const MoveOccupant* other =
        GetMoveMapCell(static_cast<i16>(u->x), static_cast<i16>(u->y), gAirLayer ? 1 : 0);
    return other->player >= kMaxPlayers;
}

}  // namespace

namespace {

// Draws a unit object into the map image through a target whose corner is (ox, oy) of the
// map image (the whole image, or a part to clip to).
bool DrawUnitSpriteOn(DrawBuffer* target, i32 ox, i32 oy, i16 object) {
    if (!ValidObject(object)) return false;
    MapObject& o = gMapObjects[object];
    const Unit* u = UnitOf(o);
    const EquipmentRecord* e = u ? UnitEquipment(u) : nullptr;
    if (!u || !e) return false;
    if (e->shape != static_cast<u16>(o.frame)) {
        // The slot is checked before its icon set is read.
        if (e->shape > 999 || e->shape >= kShapeNameCapacity) return false;
        o.frame = static_cast<i16>(e->shape);
        if (!gIconShapes[o.frame].data) {
            DebugLog("shapetable is null \n");
            return false;
        }
        u16 w = 0, h = 0;
        GetShapeFrameSize(4, &gIconShapes[o.frame], &w, &h);
        o.hotX = static_cast<i16>(w / 2);
        o.hotY = static_cast<i16>(h / 2);
    }
    if (!IconSet(o.frame) || !gMapBitmap.pixels) return false;
    const SpriteLook s = {o.x,
                          o.y,
                          o.frame,
                          o.hotX,
                          o.hotY,
                          o.facing,
                          e->shape,
                          IsSelectedUnitObject(o),
                          u->player == gActivePlayer && (u->flags & UNIT_BRIDGING),
                          BadgeShown(o, u, e),
                          u->strength,
                          u->side,
                          u->player,
                          u->leader,
                          u->flags};
    SpriteFrames frames;
    PlanSprite(s, &frames);
    const Box part = {target->x1, target->y1, target->x2 + 1, target->y2 + 1};
    for (int k = 0; k < frames.count; ++k) {
        const SpriteFrame& f = frames.frame[k];
        if (k != frames.icon) {
            // A marker or badge that lies wholly outside the part would draw nothing there.
            if (FrameBox(f.shapes, f.frame, f.x, f.y, false).Meets(part))
                DrawKeptShape(target, f.shapes, f.frame, f.x - ox, f.y - oy);
            continue;
        }
        if (f.mirrored ? DrawKeptShapeMirrored(target, f.shapes, f.frame, f.x - ox, f.y - oy) == 0
                       : DrawKeptShape(target, f.shapes, f.frame, f.x - ox, f.y - oy))
            continue;
        // An icon that lies in the map image but wholly outside the part drawn is drawn as
        // far as the whole image goes: its badges follow it there too.
        const Box icon = FrameBox(f.shapes, f.frame, f.x, f.y, f.mirrored);
        const Box image = {0, 0, gMapBitmap.maxX + 1, gMapBitmap.maxY + 1};
        if (icon.Meets(part) || !icon.Meets(image)) return false;
    }
    return frames.icon >= 0;
}

bool DrawStaticObjectOn(DrawBuffer* target, i32 ox, i32 oy, i16 object) {
    if (!ValidObject(object)) return false;
    const MapObject& o = gMapObjects[object];
    if (!(o.flags & OBJ_DRAWN) || !o.shapes) return false;
    return DrawKeptShape(target, o.shapes, o.frame, o.x - ox, o.y - oy);
}

}  // namespace

bool DrawUnitSprite(i16 object) { return DrawUnitSpriteOn(&gMapBuffer, 0, 0, object); }

bool DrawStaticObject(i16 object) { return DrawStaticObjectOn(&gMapBuffer, 0, 0, object); }

namespace {
// What RestoreObjectBackground does; with the view just drawn from the map image, only the
// marking (the page holds those pixels already).
void PutBackObjectBackground(const MapObject* object, i16 x, i16 y, bool viewJustDrawn) {
    if (!object || !gMapSurface) return;
    // x, y: the object's box corner in the view; the margin holds the marker and badges.
    const i32 vx1 = gViewRect.x1, vy1 = gViewRect.y1, vx2 = gViewRect.x2 + 1, vy2 = gViewRect.y2 + 1;
    i32 left = gViewRect.x1 + x - 10, top = gViewRect.y1 + y - 20;
    i32 right = gViewRect.x1 + x + object->w + 10, bottom = gViewRect.y1 + y + object->h + 30;
    if (left < vx1) left = vx1;
    if (top < vy1) top = vy1;
    if (right > vx2) right = vx2;
    if (bottom > vy2) bottom = vy2;
    if (right <= left || bottom <= top) return;
    platform::Rect src = {left - gViewRect.x1 + gScrollX, top - gViewRect.y1 + gScrollY,
                          right - gViewRect.x1 + gScrollX, bottom - gViewRect.y1 + gScrollY};
    if (!viewJustDrawn) BltClipped(left, top, gMapSurface, &src, 0);
    AddDirtyRect(left, top, right - 1, bottom - 1);
}
}  // namespace

void RestoreObjectBackground(const MapObject* object, i16 x, i16 y) {
    PutBackObjectBackground(object, x, y, false);
}

namespace {

// Whether the object's box lies (partly) inside the visible map rectangle.
bool BoxVisible(const MapObject& o) {
    const i32 vw = gViewRect.x2 - gViewRect.x1 + 1, vh = gViewRect.y2 - gViewRect.y1 + 1;
    const i32 left = o.x - o.hotX, top = o.y - o.hotY;
    return left + o.w > gScrollX && left < gScrollX + vw && top + o.h > gScrollY && top < gScrollY + vh;
}

template <typename Each>
void ForActiveObjects(Each each) {
    for (i16 slot : gActiveObjects)
        if (ValidObject(slot) && BoxVisible(gMapObjects[slot])) each(slot, gMapObjects[slot]);
}

// The page rectangle that drawing into the view is clipped to.
platform::Rect ViewPageRect() {
    return {std::max<i32>(gViewBuffer.x1, 0), std::max<i32>(gViewBuffer.y1, 0),
            std::min<i32>(gViewBuffer.x2 + 1, kScreenW), std::min<i32>(gViewBuffer.y2 + 1, kScreenH)};
}

}  // namespace

bool DrawObjects(bool viewJustDrawn) {
    ForActiveObjects([&](i16, const MapObject& o) {
        PutBackObjectBackground(&o, static_cast<i16>(o.x - o.hotX - gScrollX),
                                static_cast<i16>(o.y - o.hotY - gScrollY), viewJustDrawn);
    });
    ForActiveObjects([](i16 i, const MapObject& o) {
        if (o.kind == OBJECT_UNIT && (o.flags & OBJ_SEEN))
            DrawObjectAt(static_cast<i16>(o.x - o.hotX - gScrollX), static_cast<i16>(o.y - o.hotY - gScrollY), i);
    });
    ForActiveObjects([](i16 i, const MapObject& o) {
        if (o.kind != OBJECT_UNIT)
            DrawEffectObjectAt(static_cast<i16>(o.x - o.hotX - gScrollX), static_cast<i16>(o.y - o.hotY - gScrollY), i);
    });
    return true;
}

bool DrawObjectAt(i16 x, i16 y, i16 object) {
    if (!ValidObject(object) || !IconSet(gMapObjects[object].frame)) {
        DebugLog("bad objectIx \n");
        return false;
    }
    MapObject& o = gMapObjects[object];
    const Unit* u = UnitOf(o);
    if (!u) {
        DebugLog("bad objectIx \n");
        return false;
    }
    // All of it is drawn clipped to the view: the rest of the page is left as it is.
    const platform::Rect view = ViewPageRect();
    if (!LockMainBuffer(&view)) {
        DebugLog("could not lock \n");
        return false;
    }
    const i32 cx = x + o.hotX, cy = y + o.hotY;
    if (gMoveAnimState == 0) DrawShape(&gViewBuffer, &gHexShapes, 0, cx - 28, cy - 24);
    const bool flashing = (o.flags & OBJ_FLASH) != 0;
    if (!flashing || o.flash % 14 < 5) DrawIcon(&gViewBuffer, IconSet(o.frame), o.facing, x, y);
    if (flashing) {
        u16 fw = 0, fh = 0;
        GetShapeFrameSize(o.flash, &gExplodeShapes, &fw, &fh);
        DrawShape(&gViewBuffer, &gExplodeShapes, o.flash, cx - fw / 2, cy + 25 - fh);
    }
    if (gShowUnitStrength) DrawBadges(&gViewBuffer, u, cx, cy);
    UnlockMainBuffer();
    return true;
}

bool DrawEffectObjectAt(i16 x, i16 y, i16 object) {
    if (!ValidObject(object)) {
        DebugLog("bad objectIx \n");
        return false;
    }
    const MapObject& o = gMapObjects[object];
    if (!o.shapes || !o.shapes->data || o.shapes->frameCount == 0) return false;
    if (!o.mirrored) return DrawShape(&gViewBuffer, o.shapes, o.frame, x, y);
    const platform::Rect view = ViewPageRect();
    if (!LockMainBuffer(&view)) {
        DebugLog("could not lock \n");
        return false;
    }
    u16 fw = 0, fh = 0;
    GetShapeFrameSize(o.frame, o.shapes, &fw, &fh);
    bool ok = false;
    if (o.frame >= 0 && static_cast<u32>(o.frame) < o.shapes->frameCount && gScratchImage) {
        ok = GfxShapeXform(&gViewBuffer, o.shapes->data, o.shapes->size, o.frame, x + o.hotX, y + o.hotY,
                           gScratchImage, kScratchImageSize, 0, static_cast<i32>(0xFFFF0000u), 0x10000, 0) == 0;
        const i32 left = gViewBuffer.x1 + x + o.hotX - fw / 2, top = gViewBuffer.y1 + y + o.hotY - fh / 2;
        AddDirtyRect(left, top, left + fw - 1, top + fh - 1);
    }
    UnlockMainBuffer();
    return ok;
}

// The strategic overview -----------------------------------------------------------------

void DrawStrategicMap() {
    if (!DisplayIsUp() || gMapPixelWidth <= 0 || gMapPixelHeight <= 0) return;
    const i32 vx1 = gViewRect.x1, vy1 = gViewRect.y1;
    const i32 vw = gViewRect.x2 - vx1 + 1, vh = gViewRect.y2 - vy1 + 1;
    const platform::Rect view = {vx1, vy1, vx1 + vw, vy1 + vh};
    platform::FillRect(gBackSurface, &view, 0);
    AddDirtyRect(vx1, vy1, vx1 + vw - 1, vy1 + vh - 1);
    RestoreUnderAllObjects();
    const i32 mw = gMapPixelWidth, mh = gMapPixelHeight;
    i32 x1, y1, w, h;
    if (vw * mh / mw > vh) {
        h = vh;
        w = vh * mw / mh;
        x1 = vx1 + (vw - w) / 2;
        y1 = vy1;
    } else {
        w = vw;
        h = vw * mh / mw;
        x1 = vx1;
        y1 = vy1 + (vh - h) / 2;
    }
    gStrategicRect[0] = x1;
    gStrategicRect[1] = y1;
    gStrategicRect[2] = x1 + w - 1;
    gStrategicRect[3] = y1 + h - 1;
    const platform::Rect src = {0, 0, mw, mh};
    const platform::Rect dst = {x1, y1, x1 + w, y1 + h};
    BltToBackBuffer(gMapSurface, &src, &dst, 0);
    auto scaled = [&](i32 px, i32 py, i32* sx, i32* sy) {
        *sx = x1 + (w + 1) * px / mw;
        *sy = y1 + (h + 1) * py / mh;
    };
    for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y)
        for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x) {
            const u32 bits = gScenario.hexes[y][x].bits;
            const i32 nation = static_cast<i32>(bits & SHEX_NATION);
            if (nation == 0) continue;
            i32 sx, sy;
            scaled(HexToPixelX(x), HexToPixelY(x, y), &sx, &sy);
            DrawShape(&gScreenBuffer, &gFlagShapes, nation - 1, sx - 10, sy - 6);
            const bool victory = (bits & (0x7Fu << 17)) != 0, supply = (bits & (0xFu << 8)) != 0;
            const i32 marker = victory && supply ? 12 : victory ? 11 : supply ? 10 : -1;
            if (marker >= 0) DrawShape(&gScreenBuffer, &gUiShapes, marker, sx - 13, sy - 9);
        }
    for (const MapObject& o : gMapObjects) {
        if (o.kind != OBJECT_UNIT || !(o.flags & OBJ_IN_USE)) continue;
        const Unit* u = UnitOf(o);
        if (!u || u->state <= UNIT_IN_RESERVE || u->nation == 0) continue;
        if ((o.flags & OBJ_HIDDEN) && gFogOfWar) continue;
        const u8 c = GetUnitClass(u);
        if (gAirLayer && (c < CLASS_FIGHTER || c > CLASS_AIRTRANS)) continue;
        const bool own = u->side == gViewSide;
        if (!own && gFogOfWar && !(u->flags & UNIT_SPOTTED)) continue;
        i32 sx, sy;
        scaled(o.x, o.y, &sx, &sy);
        const bool mine = u->player == gActivePlayer && !(u->flags & UNIT_CAN_MOVE);
        DrawShape(&gScreenBuffer, &gFlagShapes, u->nation + (mine ? 76 : 51), sx, sy - 5);
    }
}

// Firing -----------------------------------------------------------------------------------

bool AnimateFiring(i16 object) {
    if (!ValidObject(object)) return false;
    MapObject& shooter = gMapObjects[object];
    bool selectedHere = false;
    if (!(shooter.flags & OBJ_ACTIVE)) {
        SelectMapObject(object, false);
        selectedHere = true;
    }
    shooter.flags |= OBJ_SEEN;
    // The view may just have moved to the fight: it is drawn there before the fire is drawn
    // over it, not by the first pause after a frame of fire over the view as it was.
    if (gNeedRedraw && DisplayIsUp()) {
        gPageScrollX[0] = gPageScrollX[1] = -1;
        RedrawScreen();
    }
    const Unit* unit = shooter.kind == OBJECT_UNIT && shooter.player >= 0 && shooter.player < kMaxPlayers &&
                               shooter.unit >= 0 && shooter.unit < kMaxUnits
                           ? &gUnits[shooter.player][shooter.unit]
                           : nullptr;
    const EquipmentRecord* e = unit ? UnitEquipment(unit) : nullptr;
    const u8 cls = e ? e->eqClass : static_cast<u8>(CLASS_NONE);
    // Aircraft, infantry and the rest fire from frames of their own, a run of frames per facing.
    const i16 base = cls >= CLASS_FIGHTER && cls <= CLASS_AIRTRANS ? 109 : cls == CLASS_INFANTRY ? 0 : 63;
    const i16 count = cls >= CLASS_FIGHTER && cls <= CLASS_AIRTRANS ? 6 : cls == CLASS_INFANTRY ? 7 : 5;
    const i16 f = static_cast<i16>(shooter.facing & 15);
    const bool mirrored = f >= 9;
    const i16 first = static_cast<i16>(base + count * (mirrored ? 16 - f : f));
    u16 w = 0, h = 0;
    GetShapeFrameSize(first, &gFireShapes, &w, &h);
    const i16 fx = AllocMapObject(static_cast<i16>(w + 1), static_cast<i16>(h + 1));
    if (fx < 0) {
        DebugLog("ran out of objects for firing, this is bad \n");
        if (selectedHere) DeselectMapObject(object);
        return false;
    }
    MapObject& effect = gMapObjects[fx];
    effect.kind = OBJECT_EFFECT;
    effect.x = static_cast<i16>(shooter.x - shooter.hotX + shooter.w / 2);
    effect.y = static_cast<i16>(shooter.y - shooter.hotY + shooter.h / 2);
    effect.hotX = static_cast<i16>(w / 2);
    effect.hotY = static_cast<i16>(h / 2);
    effect.shapes = &gFireShapes;
    effect.mirrored = mirrored ? 1 : 0;
    effect.frame = first;
    SelectMapObject(fx, false);
    PlaySoundEffect(static_cast<u16>(2000 + (e ? e->fireSound : 0)));
    // Without a display nothing is watched and no time is taken.
    for (i16 k = 0; k < count && DisplayIsUp(); ++k) {
        DrawObjects();
        effect.frame = static_cast<i16>(first + k + 1);
        WaitMilliseconds(75, true);
    }
    effect.frame = 5000;
    DeselectMapObject(fx);
    FreeMapObject(fx);
    RedrawScreen();
    if (selectedHere) DeselectMapObject(object);
    InvalidateScreen();
    return true;
}

// Keeping things in view -----------------------------------------------------------------

namespace {
i32 ViewWidth() { return gViewRect.x2 - gViewRect.x1 + 1; }
i32 ViewHeight() { return gViewRect.y2 - gViewRect.y1 + 1; }

// Well inside the view: more than 80 pixels in from the sides and 40 from top and bottom.
bool WellInView(i32 left, i32 top, i32 right, i32 bottom) {
    return left < gScrollX + ViewWidth() - 80 && right > gScrollX + 80 && top < gScrollY + ViewHeight() - 40 &&
           bottom > gScrollY + 40;
}
}  // namespace

void CenterViewOnPixel(i16 x, i16 y) {
    gScrollX = static_cast<i16>(x - ViewWidth() / 2);
    gScrollY = static_cast<i16>(y - ViewHeight() / 2);
    ClampScroll();
    gNeedRedraw = 1;
}

bool EnsureObjectVisible(MapObject* object) {
    if (!object) return false;
    const i32 left = object->x - object->hotX, top = object->y - object->hotY;
    if (WellInView(left, top, left + object->w, top + object->h)) return false;
    CenterViewOnPixel(static_cast<i16>(left + object->w / 2), static_cast<i16>(top + object->h / 2));
    return true;
}

bool EnsureObjectsVisible(Unit* a, Unit* b) {
    if (!a || !b || !ValidObject(a->object) || !ValidObject(b->object)) return false;
    const MapObject& oa = gMapObjects[a->object];
    const MapObject& ob = gMapObjects[b->object];
    const i32 ax = oa.x - oa.hotX + oa.w / 2, ay = oa.y - oa.hotY + oa.h / 2;
    const i32 bx = ob.x - ob.hotX + ob.w / 2, by = ob.y - ob.hotY + ob.h / 2;
    if (WellInView(ax, ay, ax, ay) && WellInView(bx, by, bx, by)) return false;
    CenterViewOnPixel(static_cast<i16>((ax + bx) / 2), static_cast<i16>((ay + by) / 2));
    return true;
}

void CenterViewOnHex(i16 col, i16 row) { CenterViewOnPixel(HexToPixelX(col), HexToPixelY(col, row)); }

void CenterViewOnPlaceableHex(Unit* unit) {
    if (!unit) return;
    for (i16 y = 0; y < gGameMap.height && y < kMapRows; ++y)
        for (i16 x = 0; x < gGameMap.width && x < kMapColumns; ++x)
            if (CanPlaceUnitAt(x, y, unit)) {
                CenterViewOnHex(x, y);
                return;
            }
}

void UpdateObjectSpotting(MapObject* object) {
    if (!object || object->kind != OBJECT_UNIT) return;
    Unit* u = UnitOf(*object);
    if (!u) return;
    if (gFogOfWar && u->side != gViewSide) {
        u16 hx = 0, hy = 0;
        const bool onMap = MapPixelToHex(object->x, object->y, &hx, &hy);
        if (!onMap || !(GetScenarioHex(static_cast<i16>(hx), static_cast<i16>(hy))->bits & (SHEX_SPOTTED << gViewSide))) {
            object->flags &= ~OBJ_SEEN;
            u->flags &= ~UNIT_SPOTTED;
            return;
        }
    }
    if (!(object->flags & OBJ_SEEN)) {
        EnsureObjectVisible(object);
        object->flags |= OBJ_SEEN;
        u->flags |= UNIT_SPOTTED;
    }
}
