/*
 * Runs two full-screen views, a commander's dossier and the details of one unit, each built from a
 * hotspot table and numbered text slots. An Enter function installs the table, sets its pictures
 * and visibility and raises gRedrawFrame; the matching Draw function paints once and clears that
 * flag. The dossier views take their record from GetShownDossier, steered by gSelectedHighScore,
 * while the unit views work on gInspectUnitPtr. Coming back from pause or text entry skips the
 * set-up, so the tables keep their state between visits. Both rename functions edit through a
 * prompt callback that repaints the name's own hotspot.
 */
#include "screens/Inspect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "screens/Deploy.h"
#include "screens/HighScore.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/Dossier.h"
#include "world/Mount.h"
#include "world/Scenario.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"
#include "world/Unit.h"

// The unit being inspected, not owned here. InspectNextUnit moves it along the owner's row of
// gUnits; it may be null, which the functions below test for.
Unit* gInspectUnitPtr = nullptr;
// Either kOwnDossier or an index into gHighScores. An index past the table counts as the own
// dossier.
u8 gSelectedHighScore = kOwnDossier;

namespace {

// The names ending in BASE take an offset: class 5, for example, has its name in text 133 + 5 =
// 138.
enum : i16 {
    TEXT_RESULT_NAME_BASE = 28,  // + the result 0..3
    TEXT_KILLS = 196,
    TEXT_LOSSES = 197,
    TEXT_ABILITY_BASE = 260,  // + a leader's ability
    TEXT_CORE_UNIT = 409,
    TEXT_DOSSIER_TITLE = 430,
    TEXT_CLASS_NAME_BASE = 133,
};

// Several slots are the start of a run addressed as base plus index, so the numbers after them are
// taken: result names 58 to 61, result counts 62 to 65, kill counts 68 to 75, loss counts 76 to 83
// and the unit's own kills 121 to 128. The award texts use one slot for each row from 115 on.
enum : i16 {
    SLOT_DOSSIER_TITLE = 57,
    SLOT_RESULT_NAMES = 58,
    SLOT_RESULT_COUNTS = 62,
    SLOT_KILLS_LABEL = 66,
    SLOT_LOSSES_LABEL = 67,
    SLOT_KILL_COUNTS = 68,
    SLOT_LOSS_COUNTS = 76,
    SLOT_INSPECT_HELP = 84,
    SLOT_EQUIPMENT_NAME = 85,
    SLOT_MOVEMENT = 87,
    SLOT_MAX_FUEL = 88,
    SLOT_MAX_AMMO = 89,
    SLOT_GUN_RANGE = 90,
    SLOT_INITIATIVE = 91,
    SLOT_SPOTTING = 92,
    SLOT_EXPERIENCE = 94,
    SLOT_STRENGTH = 95,
    SLOT_ENTRENCHMENT = 96,
    SLOT_HARD_ATTACK = 97,
    SLOT_SOFT_ATTACK = 98,
    SLOT_AIR_ATTACK = 99,
    SLOT_NAVAL_ATTACK = 100,
    SLOT_GROUND_DEFENCE = 101,
    SLOT_AIR_DEFENCE = 102,
    SLOT_CLOSE_DEFENCE = 103,
    SLOT_RANGE_DEFENCE = 104,
    SLOT_TRANSPORT_NAME = 105,
    SLOT_TRANSPORT_MOVEMENT = 106,
    SLOT_TRANSPORT_FUEL = 107,
    SLOT_TRANSPORT_SPOTTING = 108,
    SLOT_TRANSPORT_GROUND_DEFENCE = 110,
    SLOT_TRANSPORT_AIR_DEFENCE = 111,
    SLOT_TRANSPORT_CLOSE_DEFENCE = 112,
    SLOT_TRANSPORT_RANGE_DEFENCE = 113,
    SLOT_CORE_UNIT = 114,
    SLOT_AWARD_TEXTS = 115,
    SLOT_UNIT_KILLS = 121,
};

// The class that names each kill and loss category.
constexpr u8 kCategoryClass[8] = {CLASS_FLAK,  CLASS_ANTITANK, CLASS_ARTILLERY, CLASS_INFANTRY,
                                  CLASS_RECON, CLASS_TANK,     CLASS_FIGHTER,   CLASS_TAC_BOMBER};
constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;
constexpr u8 kAwardColour = 109;
// Characters without the final null; buffers and string slots need one more.
constexpr i16 kNameLength = 20;
// The side of player 0 is added to this to get the award picture.
constexpr i16 kAwardShapeBase = 167;
// Used when a leader's nation and the owner's first country both lack a portrait; the same frame
// as for nation 8.
constexpr i16 kNoLeaderPortrait = 171;

// Medals start without HS_VISIBLE; SetupDossierButtons shows the ones it fills.
constexpr u16 kMedal = HS_GREYED;
constexpr u16 kInert = HS_GREYED;

// The far corner follows from the near one: a medal at 189, 203 reaches to 253, 299.
#define DOSSIER_MEDAL(x, y) \
    { kMedal, x, y, x + 64, y + 96, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr }
// Holds a place in the table without showing anything. The sixteen of them keep the closing button
// at index 36.
#define DOSSIER_INERT \
    { kInert, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr }

}  // namespace

// Code addresses these records by index, so their order is fixed. The medals are filled in table
// order: the bottom row from x 189 to the right, then 121 and 53 on the left, then the rows above.
// The upper two rows leave out x 189 and 257, where the portrait stands.
HotspotRecord DossierHotspots[] = {
    {HS_VISIBLE, 189, 13, 334, 183, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {HS_ENABLED | HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW | HS_NO_HOVER, 183, 177, 321, 184, -1, -1, 0,
     EraseDossierName, DrawDossierName, RenameCommander, nullptr, nullptr},
    DOSSIER_MEDAL(189, 203),
    DOSSIER_MEDAL(257, 203),
    DOSSIER_MEDAL(325, 203),
    DOSSIER_MEDAL(393, 203),
    DOSSIER_MEDAL(461, 203),
    DOSSIER_MEDAL(529, 203),
    DOSSIER_MEDAL(121, 203),
    DOSSIER_MEDAL(53, 203),
    DOSSIER_MEDAL(325, 107),
    DOSSIER_MEDAL(393, 107),
    DOSSIER_MEDAL(461, 107),
    DOSSIER_MEDAL(529, 107),
    DOSSIER_MEDAL(121, 107),
    DOSSIER_MEDAL(53, 107),
    DOSSIER_MEDAL(325, 11),
    DOSSIER_MEDAL(393, 11),
    DOSSIER_MEDAL(461, 11),
    DOSSIER_MEDAL(529, 11),
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    DOSSIER_INERT,
    {HS_ENABLED | HS_VISIBLE, 608, 420, 632, 444, 63, 104, 0, nullptr, nullptr, DossierDone, nullptr,
     ShowButtonTooltip},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

// The HS_END record is not counted, so an index below this number is a real record. The assertion
// catches a table that grows or shrinks without it.
constexpr i16 kDossierRecordCount = 37;
static_assert(sizeof DossierHotspots / sizeof DossierHotspots[0] == kDossierRecordCount + 1);

i16 DossierPortrait(u8 nation) {
    switch (nation) {
    case 10: return 148;
    case 20: return 150;
    case 23: return 151;
    default: return 149;
    }
}

bool ShowingHighScore() { return gSelectedHighScore != kOwnDossier && gSelectedHighScore < kHighScoreCount; }

}  // namespace

// Does not return null: without a valid active player the dossier of player 0 is given. The
// pointer leads to the live record, and StoreCommanderName writes through it.
Dossier* GetShownDossier() {
    if (ShowingHighScore()) return &gHighScores[gSelectedHighScore].dossier;
    return &gDossiers[ValidPlayer(gActivePlayer) ? gActivePlayer : 0];
}

// A high-score entry carries its nation in its dossier; for the own dossier the nation is the
// first country of the active player in the scenario. Without a valid player it is 0, which
// selects the default portrait and medals.
u8 GetShownDossierNation() {
    if (ShowingHighScore()) return gHighScores[gSelectedHighScore].dossier.nation;
    return ValidPlayer(gActivePlayer) ? gScenario.players[gActivePlayer].country[0] : 0;
}

// Each nation has three frames in a row, stored from result 2 up to result 0. Nation 10 with
// result 0 gives 155 + 2 = 157; a nation not listed with result 2 gives 161.
i16 MedalShape(u8 nation, u8 result) {
    const i16 base = nation == 10 ? 155 : nation == 20 ? 158 : nation == 23 ? 152 : 161;
    return static_cast<i16>(base + (result == 0 ? 2 : result == 1 ? 1 : 0));
}

void SetupDossierButtons() {
    const Dossier* d = GetShownDossier();
    const u8 nation = GetShownDossierNation();
    DossierHotspots[DOSSIER_PORTRAIT].shape = DossierPortrait(nation);
    // All medals are hidden first, because the table still shows those of the dossier seen before.
    for (i16 k = 0; k < DOSSIER_MEDALS; ++k) SetButtonVisible(DOSSIER_FIRST_MEDAL + k, false);
    if (!gCampaignGame) return;
    i16 next = DOSSIER_FIRST_MEDAL;
    for (int b = 0; b < kCampaignBlocks && next < DOSSIER_FIRST_MEDAL + DOSSIER_MEDALS; ++b) {
        const u8 result = d->blockResults[b];
        // A result of 3 or more earns no medal and leaves no gap: block results 0, 3, 1 fill the
        // first two medal records with the pictures for 0 and 1.
        if (result >= 3) continue;
        DossierHotspots[next].shape = MedalShape(nation, result);
        SetButtonVisible(next, true);
        ++next;
    }
}

void EnterDossierScreen() {
    SetHotspotTable(DossierHotspots);
    // After a pause or a text entry the pictures and visibility set on the first entry still hold,
    // so only the table is put back.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD) return;
    SetupDossierButtons();
    gRedrawFrame = 1;
}

bool DrawDossierScreen() {
    // When the background cannot be drawn, gRedrawFrame stays set and the next call tries again.
    // The order below is background, buttons, then texts, each painted over the one before.
    if (!gRedrawFrame || !DrawShape(&gScreenBuffer, &gDossierShapes, 0, 0, 0)) return true;
    DrawButtons(DossierHotspots);
    gRedrawFrame = 0;
    const Dossier* d = GetShownDossier();
    DrawTextSlot(SLOT_DOSSIER_TITLE, kShadowColour, kTextColour, "%s",
                 GetString(STR_GUI, TEXT_DOSSIER_TITLE));
    DrawTextSlot(SLOT_KILLS_LABEL, kShadowColour, kTextColour, "%s", GetString(STR_GUI, TEXT_KILLS));
    DrawTextSlot(SLOT_LOSSES_LABEL, kShadowColour, kTextColour, "%s", GetString(STR_GUI, TEXT_LOSSES));
    // The tally of campaign results is left out in a game outside a campaign; the kill and loss
    // table is drawn either way.
    if (gCampaignGame)
        for (i16 r = 0; r < 4; ++r) {
            DrawTextSlot(static_cast<i16>(SLOT_RESULT_NAMES + r), kShadowColour, kTextColour, "%s",
                         GetString(STR_GUI, TEXT_RESULT_NAME_BASE + r));
            DrawTextSlot(static_cast<i16>(SLOT_RESULT_COUNTS + r), kShadowColour, kTextColour, "%d",
                         d->campaignResults[r]);
        }
    for (i16 c = 0; c < 8; ++c) {
        // Each column is headed by the name of the class that stands for its category.
        const TextSlot& column = gTextSlots[SLOT_KILL_COUNTS + c];
        // The heading uses the count's own column, moved up by 14 pixels. A class without a name
        // leaves just its numbers.
        if (const char* name = GetString(STR_GUI, TEXT_CLASS_NAME_BASE + kCategoryClass[c]))
            DrawTextCentered(column.x1, column.y1 - 14, column.x2, column.y2 - 14, &gScreenBuffer, "%s",
                             name);
        DrawTextSlot(static_cast<i16>(SLOT_KILL_COUNTS + c), kShadowColour, kTextColour, "%u",
                     static_cast<unsigned>(d->kills[c]));
        DrawTextSlot(static_cast<i16>(SLOT_LOSS_COUNTS + c), kShadowColour, kTextColour, "%u",
                     static_cast<unsigned>(d->losses[c]));
    }
    return true;
}

void DossierDone() {
    RestorePrevGameMode();
    InvalidateScreen(true);
}

// An empty text keeps the old name.
void StoreCommanderName(const char* text) {
    if (!text || !*text) return;
    // The record shown takes the name: a high-score entry's commander is renamed in the table.
    if (ShowingHighScore()) {
        RenameHighScoreCommander(gSelectedHighScore, text);
        return;
    }
    Dossier* d = GetShownDossier();
    // The whole field is cleared first, so that nothing of a longer old name remains behind a
    // shorter new one.
    std::memset(d->name, 0, sizeof d->name);
    CopyName(d->name, text);
}

void RenameCommander() {
    // The entry starts empty, not with the present name. The prompt function is passed along to
    // draw the text while it is typed.
    if (!EditTextField(kNameLength, 0, "", DrawCommanderNamePrompt)) return;
    if (!gEditCancelled) StoreCommanderName(gEditText);
    // Also done after a cancelled entry, to replace the prompt and its caret with the stored name.
    RedrawButton(DOSSIER_NAME);
}

// Paints the background back over the record's box, widened by 2 pixels left and up and by 6 to
// the right, and kept within the screen. The name record at 183, 177 to 321, 184 is erased from
// 181, 175 to 327, 184.
void EraseDossierName(i16 record) {
    if (record < 0 || record >= kDossierRecordCount) return;
    const HotspotRecord& r = DossierHotspots[record];
    DrawShapeInBox(static_cast<i16>(std::max(0, r.x1 - 2)), static_cast<i16>(std::max(0, r.y1 - 2)),
                   static_cast<i16>(std::min(kScreenW - 1, r.x2 + 6)), r.y2, 0, &gDossierShapes);
}

void DrawDossierName(i16 record) {
    if (record < 0 || record >= kDossierRecordCount) return;
    const HotspotRecord& r = DossierHotspots[record];
    DrawTextCentered(r.x1, r.y1, r.x2, r.y2, &gScreenBuffer, "%s", GetShownDossier()->name);
}

// The old text is erased each time, since the new one is drawn straight onto the background. In
// the caret's off phase a space holds its place, so that the centred name shifts less as it
// blinks.
void DrawCommanderNamePrompt(char* text) {
    EraseDossierName(DOSSIER_NAME);
    const HotspotRecord& r = DossierHotspots[DOSSIER_NAME];
    DrawTextCentered(r.x1, r.y1, r.x2, r.y2, &gScreenBuffer, CaretPhase() ? "%s|" : "%s ", text ? text : "");
}

// ---- Inspect screen ----

namespace {

constexpr u16 kLabel = HS_VISIBLE | HS_CUSTOM_DRAW;

// The records share one erase, one draw and one hover function; these tell them apart by their
// index in the table, not by anything in the record.
#define INSPECT(flags, x1, y1, x2, y2, shape, text, click)                                              \
    {                                                                                                   \
        static_cast<u16>(flags), x1, y1, x2, y2, shape, text, 0, EraseInspectButton, DrawInspectButton, \
            click, nullptr, InspectHover                                                                \
    }
// Takes a width and height and turns them into inclusive corners: 53, 119, 26, 24 covers x 53 to
// 78 and y 119 to 142.
#define INSPECT_LABEL(x, y, w, h, shape, text) \
    INSPECT(kLabel, x, y, x + (w)-1, y + (h)-1, shape, text, nullptr)
// Starts hidden and without a picture; SetupInspectAwards fills and shows the places a unit needs.
#define INSPECT_AWARD(x, y) INSPECT(HS_CUSTOM_DRAW, x, y, x + 21, y + 13, -1, -1, nullptr)
#define INSPECT_AWARD_ROW(y)                                                                    \
    INSPECT_AWARD(524, y), INSPECT_AWARD(547, y), INSPECT_AWARD(570, y), INSPECT_AWARD(593, y), \
        INSPECT_AWARD(616, y)
// A kill count's place shows the picture of the class that stands for its category.
#define INSPECT_KILL_LABEL(x, y, picture) INSPECT(HS_VISIBLE, x, y, x + 23, y + 23, picture, -1, nullptr)

}  // namespace

// The order is fixed, because the code reaches these records by index and by runs: the transport
// block is 21 to 29, the awards are 32 to 56 in rows of five. Pictures given as -1 are either
// filled in at run time, as for the class, movement class and leader, or not used.
HotspotRecord InspectHotspots[] = {
    INSPECT(HS_VISIBLE | HS_CUSTOM_DRAW, 243, 30, 323, 90, -1, -1, nullptr),
    INSPECT(HS_ENABLED | HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW, 68, 44, 218, 75, -1, -1,
            InspectRenameUnit),
    INSPECT(HS_VISIBLE | HS_PRE_DRAW, 353, 24, 426, 103, -1, -1, nullptr),
    INSPECT_LABEL(53, 119, 26, 24, 182, 80),
    INSPECT_LABEL(97, 119, 24, 24, 101, 68),
    INSPECT_LABEL(137, 119, 24, 24, 102, 69),
    INSPECT_LABEL(172, 119, 24, 24, 103, 70),
    INSPECT_LABEL(214, 119, 24, 24, 104, 71),
    INSPECT_LABEL(255, 119, 24, 24, 105, 72),
    INSPECT(kLabel, 300, 106, 324, 154, -1, 188, nullptr),
    INSPECT_LABEL(55, 164, 24, 24, -1, 186),
    INSPECT_LABEL(97, 164, 24, 24, 53, 185),
    INSPECT_LABEL(137, 164, 24, 24, -1, 198),
    INSPECT_LABEL(172, 164, 24, 24, 107, 81),
    INSPECT_LABEL(214, 164, 24, 24, 108, 82),
    INSPECT_LABEL(255, 164, 24, 24, 109, 83),
    INSPECT_LABEL(300, 164, 24, 24, 110, 84),
    INSPECT_LABEL(175, 221, 24, 24, 111, 85),
    INSPECT_LABEL(214, 221, 24, 24, 112, 86),
    INSPECT_LABEL(255, 221, 24, 24, 113, 87),
    INSPECT_LABEL(300, 221, 24, 24, 114, 88),
    INSPECT(HS_VISIBLE | HS_CUSTOM_DRAW, 244, 265, 324, 325, -1, -1, nullptr),
    INSPECT_LABEL(175, 341, 24, 28, 182, 80),
    INSPECT_LABEL(214, 341, 24, 28, 101, 68),
    INSPECT_LABEL(255, 341, 24, 28, 105, 72),
    INSPECT_LABEL(300, 341, 24, 28, -1, 188),
    INSPECT_LABEL(175, 398, 24, 28, 111, 85),
    INSPECT_LABEL(214, 398, 24, 28, 112, 86),
    INSPECT_LABEL(255, 398, 24, 28, 113, 87),
    INSPECT_LABEL(300, 398, 24, 28, 114, 88),
    INSPECT(HS_VISIBLE, 350, 117, 374, 157, 169, -1, nullptr),
    INSPECT(HS_VISIBLE, 391, 117, 415, 157, 170, -1, nullptr),
    INSPECT_AWARD_ROW(200),
    INSPECT_AWARD_ROW(215),
    INSPECT_AWARD_ROW(230),
    INSPECT_AWARD_ROW(245),
    INSPECT_AWARD_ROW(260),
    INSPECT_KILL_LABEL(374, 337, 304),
    INSPECT_KILL_LABEL(411, 337, 305),
    INSPECT_KILL_LABEL(458, 337, 306),
    INSPECT_KILL_LABEL(510, 337, 307),
    INSPECT_KILL_LABEL(374, 370, 308),
    INSPECT_KILL_LABEL(411, 370, 309),
    INSPECT_KILL_LABEL(458, 370, 310),
    INSPECT_KILL_LABEL(510, 370, 311),
    INSPECT(HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW, 610, 391, 632, 413, 22, 33, InspectNextUnit),
    INSPECT(HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW, 610, 421, 632, 443, 63, 104, InspectDone),
    {HS_GREYED, 0, 0, 640, 480, -1, 433, 0, nullptr, nullptr, nullptr, nullptr, InspectHover},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

// The closing HS_END record is left out of the count; drawing, erasing and hovering reject an
// index outside it.
constexpr i16 kInspectRecordCount = 68;
static_assert(sizeof InspectHotspots / sizeof InspectHotspots[0] == kInspectRecordCount + 1);

// The record whose help text was handled last, -1 for none. It is reset when another unit is
// shown, so that the same record gives its text again.
i16 gInspectHovered = -1;
// The campaign block each award record stands for, -1 none.
i16 gAwardBlock[INSPECT_AWARD_ROWS * INSPECT_AWARDS_PER_ROW];

// A unit's leader number counts from 1 and 0 means none, so leader 1 is entry 0 of its player's
// row. A number or player out of range gives null as well.
const Leader* UnitLeader(const Unit* u) {
    if (!u || u->leader == 0 || u->leader > kLeadersPerPlayer) return nullptr;
    const u8 player = PlayerOfUnit(u);
    return player < kMaxPlayers ? &gLeaders[player][u->leader - 1] : nullptr;
}

i16 LeaderPortrait(u8 nation) {
    switch (nation) {
    case 8: return 171;
    case 10: return 173;
    case 20: return 174;
    case 23: return 172;
    default: return -1;
    }
}

bool OwnUnitShown() { return gInspectUnitPtr && PlayerOfUnit(gInspectUnitPtr) == gActivePlayer; }

void SetInspectVisible(i16 record, bool on) {
    HotspotRecord& r = InspectHotspots[record];
    r.flags = static_cast<u16>(on ? r.flags | HS_VISIBLE : r.flags & ~HS_VISIBLE);
}

// Records 30, 31 and 2 follow the unit's leader; without a portrait for its nation the
// portrait of the owner's first country (on entry only) or none.
void FollowLeader(bool onEntry) {
    const Unit* u = gInspectUnitPtr;
    const bool leader = UnitLeader(u) != nullptr;
    SetInspectVisible(INSPECT_CLASS_ABILITY, leader);
    SetInspectVisible(INSPECT_SPECIAL_ABILITY, leader);
    SetInspectVisible(INSPECT_LEADER, leader);
    if (!leader) return;
    i16 portrait = LeaderPortrait(u->nation);
    if (portrait < 0 && onEntry) {
        const u8 owner = PlayerOfUnit(u);
        portrait = owner < kMaxPlayers ? LeaderPortrait(gScenario.players[owner].country[0]) : -1;
        if (portrait < 0) portrait = kNoLeaderPortrait;
    }
    InspectHotspots[INSPECT_LEADER].shape = portrait;
    if (portrait < 0) SetInspectVisible(INSPECT_LEADER, false);
}

// The format must take exactly one int.
void WriteSlot(i16 slot, const char* format, i32 value) {
    DrawTextSlot(slot, kShadowColour, kTextColour, format, value);
}

// Centres frame 4 of the unit's icon in the record's box. In the box 243, 30 to 323, 90 an icon of
// 60 by 40 lands at x 243 + 40 - 30 = 253 and y 30 + 30 - 20 = 40, before the class offset is
// added.
void DrawEquipmentIcon(const HotspotRecord& r, u16 id) {
    const EquipmentRecord* e = GetEquipment(id);
    // The shape number indexes gIconShapes, so one beyond the capacity draws nothing.
    if (!e || e->shape >= kShapeNameCapacity) return;
    const ShapeTable* icons = &gIconShapes[e->shape];
    u16 w = 0, h = 0;
    GetShapeFrameSize(4, icons, &w, &h);
    // Added to y, which grows downwards: fighters and tactical bombers sit 10 pixels lower, the
    // other classes 7 higher.
    const i32 lift = (e->eqClass == CLASS_FIGHTER || e->eqClass == CLASS_TAC_BOMBER) ? 10 : -7;
    DrawShape(&gScreenBuffer, icons, 4, r.x1 + (r.x2 - r.x1 + 1) / 2 - w / 2,
              r.y1 + (r.y2 - r.y1 + 1) / 2 - h / 2 + lift);
}

// Gives -1 both for a record outside the awards and for an award place that is empty; BlockText
// turns either into null.
i16 AwardBlockOf(i16 record) {
    const i32 k = record - INSPECT_FIRST_AWARD;
    return k >= 0 && k < INSPECT_AWARD_ROWS * INSPECT_AWARDS_PER_ROW ? gAwardBlock[k] : -1;
}

// The text is copied into one static buffer and ended there, since the stored 200 bytes need not
// hold a null. The next call overwrites it, so use the result at once.
const char* BlockText(i16 block) {
    if (block < 0 || block >= kCampaignBlocks) return nullptr;
    static char text[201];
    std::memcpy(text, gCampaignProgress.blockText[block], 200);
    text[200] = '\0';
    return text;
}

}  // namespace

// Lays out the unit's awards with one row for each run of levels earned in the same campaign
// block. Stored awards are the block number plus 1, with 0 for none. Awards 3, 3, 0, 5 at level 4
// become blocks 2, 2 and 4: two places in the first row and one in the second, that is places 0, 1
// and 5.
void SetupInspectAwards() {
    // The places are cleared before the early returns, so a unit without awards does not show
    // those of the unit before it.
    for (i16 k = 0; k < INSPECT_AWARD_ROWS * INSPECT_AWARDS_PER_ROW; ++k) {
        gAwardBlock[k] = -1;
        InspectHotspots[INSPECT_FIRST_AWARD + k].shape = -1;
        InspectHotspots[INSPECT_FIRST_AWARD + k].textId = -1;
        SetInspectVisible(static_cast<i16>(INSPECT_FIRST_AWARD + k), false);
    }
    const Unit* u = gInspectUnitPtr;
    // The award table is indexed by unit slot alone, without a player, so a unit of another player
    // would show the awards of player 0's unit in the same slot.
    if (!gCampaignGame || !u || PlayerOfUnit(u) != 0 || (u->flags & UNIT_AUXILIARY)) return;
    const u16 slot = SlotOfUnit(u);
    if (slot >= kMaxUnits) return;
    i32 row = -1, column = 0, lastBlock = -1;
    for (i32 level = 0; level < u->level && level < 5; ++level) {
        const u8 award = gCampaignProgress.awards[slot][level];
        if (award == 0) continue;
        const i32 block = award - 1;
        // A full row also starts a new one. As lastBlock begins at -1, the first award found opens
        // row 0.
        if (block != lastBlock || column >= INSPECT_AWARDS_PER_ROW) {
            ++row;
            column = 0;
        }
        // Tested before anything is stored, so k stays inside gAwardBlock; awards beyond the last
        // row are not shown.
        if (row >= INSPECT_AWARD_ROWS) break;
        lastBlock = block;
        const i16 k = static_cast<i16>(row * INSPECT_AWARDS_PER_ROW + column++);
        HotspotRecord& r = InspectHotspots[INSPECT_FIRST_AWARD + k];
        gAwardBlock[k] = static_cast<i16>(block);
        r.shape = static_cast<i16>(kAwardShapeBase + gPlayers[0].side);
        // This is the block number, not a text number. InspectHover handles the award records
        // before its general textId case, so it is not looked up among the GUI strings.
        r.textId = static_cast<i16>(block);
        SetInspectVisible(static_cast<i16>(INSPECT_FIRST_AWARD + k), true);
    }
}

void EnterInspectScreen() {
    SetHotspotTable(InspectHotspots);
    // On the way back from a pause or a rename, the leader, the awards and the hovered record are
    // kept as they were.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD) return;
    gInspectHovered = -1;
    FollowLeader(true);
    // The button is off for a unit of another player, in line with InspectNextUnit, which steps
    // only through the active player's own units.
    SetTableButtonEnabled(InspectHotspots, INSPECT_NEXT_UNIT, !gInspectUnitPtr || OwnUnitShown());
    SetupInspectAwards();
    gRedrawFrame = 1;
}

// Writes the numbers and also sets the pictures and help texts of the class and movement records,
// so it has to run before DrawButtons. Ratings come from the base equipment; experience, strength,
// entrenchment and kills come from the unit itself.
void DrawInspectUnitStats() {
    const Unit* u = gInspectUnitPtr;
    const EquipmentRecord* e = u ? GetEquipment(u->base) : nullptr;
    if (!e) return;
    const u16 moveIcon = GetMoveClassIcon(e);
    InspectHotspots[INSPECT_MOVE_CLASS].shape = static_cast<i16>(moveIcon);
    // The help text is derived from the icon's frame number, so the movement icons and their texts
    // must keep the same order.
    InspectHotspots[INSPECT_MOVE_CLASS].textId = static_cast<i16>(moveIcon - 102);
    // A class outside the known range is treated as class 0, which keeps the picture lookup and
    // the text number inside their tables.
    const u8 cls = e->eqClass < kNumClasses ? e->eqClass : 0;
    // A picture number of 0 means the class has none, which the hotspot record expresses as -1.
    InspectHotspots[INSPECT_CLASS].shape = gClassPicture[cls] ? gClassPicture[cls] : i16{-1};
    InspectHotspots[INSPECT_CLASS].textId = static_cast<i16>(cls + TEXT_CLASS_NAME_BASE);
    DrawTextSlot(SLOT_EQUIPMENT_NAME, kShadowColour, kTextColour, "%s", GetEquipSlotName(u, EQUIP_SLOT_BASE));
    WriteSlot(SLOT_MOVEMENT, "%d", e->maxMove);
    // Equipment with no fuel capacity gets a dash instead of a 0.
    if (e->maxFuel == 0)
        DrawTextSlot(SLOT_MAX_FUEL, kShadowColour, kTextColour, "-");
    else
        WriteSlot(SLOT_MAX_FUEL, "%d", e->maxFuel);
    WriteSlot(SLOT_MAX_AMMO, "%d", e->maxAmmo);
    WriteSlot(SLOT_GUN_RANGE, "%d", e->gunRange);
    WriteSlot(SLOT_INITIATIVE, "%d", e->initiative);
    WriteSlot(SLOT_SPOTTING, "%d", e->spotting);
    WriteSlot(SLOT_EXPERIENCE, "%d", u->experience);
    DrawTextSlot(SLOT_STRENGTH, kShadowColour, kTextColour, "%d/%d", u->strength, u->fullStrength);
    WriteSlot(SLOT_ENTRENCHMENT, "%d", u->entrenchment);
    // An attack value stands in square brackets when the equipment carries the matching EQUIP_NO
    // flag: a value of 8 is shown as [8].
    WriteSlot(SLOT_HARD_ATTACK, (e->flags & EQUIP_NO_HARD_ATTACK) ? "[%d]" : "%d", e->hardAttack);
    WriteSlot(SLOT_SOFT_ATTACK, (e->flags & EQUIP_NO_SOFT_ATTACK) ? "[%d]" : "%d", e->softAttack);
    WriteSlot(SLOT_AIR_ATTACK, (e->flags & EQUIP_NO_AIR_ATTACK) ? "[%d]" : "%d", e->airAttack);
    WriteSlot(SLOT_NAVAL_ATTACK, "%d", e->navalAttack);
    WriteSlot(SLOT_GROUND_DEFENCE, "%d", e->groundDefence);
    WriteSlot(SLOT_AIR_DEFENCE, "%d", e->airDefence);
    WriteSlot(SLOT_CLOSE_DEFENCE, "%d", e->closeDefence);
    WriteSlot(SLOT_RANGE_DEFENCE, "%d", e->rangeDefenceBonus);
    for (i16 c = 0; c < 8; ++c) WriteSlot(static_cast<i16>(SLOT_UNIT_KILLS + c), "%d", u->kills[c]);
}

void DrawInspectTransportStats() {
    const Unit* u = gInspectUnitPtr;
    // No transport, and a transport number without an equipment record, are treated alike from
    // here on.
    const EquipmentRecord* t = u && u->organic ? GetEquipment(u->organic) : nullptr;
    // Without a transport its labels go too: the background has no panel for them.
    for (i16 rec = INSPECT_TRANSPORT_ICON; rec <= INSPECT_TRANSPORT_ICON + 8; ++rec) {
        HotspotRecord& r = InspectHotspots[rec];
        // The flags are set in both directions because the table outlives the unit: after one
        // without a transport, the next one with it must get its labels and their hover texts
        // back.
        r.flags = static_cast<u16>(t ? (r.flags & ~HS_NO_HOVER) | HS_VISIBLE
                                     : (r.flags | HS_NO_HOVER) & ~HS_VISIBLE);
    }
    if (!t) {
        InspectHotspots[INSPECT_TRANSPORT_MOVE_CLASS].shape = -1;
        return;
    }
    const u16 moveIcon = GetMoveClassIcon(t);
    InspectHotspots[INSPECT_TRANSPORT_MOVE_CLASS].shape = static_cast<i16>(moveIcon);
    InspectHotspots[INSPECT_TRANSPORT_MOVE_CLASS].textId = static_cast<i16>(moveIcon - 102);
    DrawTextSlot(SLOT_TRANSPORT_NAME, kShadowColour, kTextColour, "%s",
                 GetEquipSlotName(u, EQUIP_SLOT_ORGANIC));
    WriteSlot(SLOT_TRANSPORT_MOVEMENT, "%d", t->maxMove);
    if (t->maxFuel == 0)
        DrawTextSlot(SLOT_TRANSPORT_FUEL, kShadowColour, kTextColour, "-");
    else
        WriteSlot(SLOT_TRANSPORT_FUEL, "%d", t->maxFuel);
    WriteSlot(SLOT_TRANSPORT_SPOTTING, "%d", t->spotting);
    WriteSlot(SLOT_TRANSPORT_GROUND_DEFENCE, "%d", t->groundDefence);
    WriteSlot(SLOT_TRANSPORT_AIR_DEFENCE, "%d", t->airDefence);
    WriteSlot(SLOT_TRANSPORT_CLOSE_DEFENCE, "%d", t->closeDefence);
    WriteSlot(SLOT_TRANSPORT_RANGE_DEFENCE, "%d", t->rangeDefenceBonus);
}

// Returns true on each path. Without a unit gRedrawFrame stays set, so the screen is painted once
// a unit is there.
bool DrawInspectScreen() {
    DebugLog("draw inspect screen \n");
    const Unit* u = gInspectUnitPtr;
    if (!u) {
        DebugLog("gInspectUnitPtr is null \n");
        return true;
    }
    DebugLog("is the screen blank = %d \n", gRedrawFrame);
    if (!gRedrawFrame) return true;
    // Cleared before the background is drawn, so a background that fails is not tried again until
    // the next request to redraw.
    gRedrawFrame = 0;
    // Frame 0 has the transport panel and frame 1 does not; EraseInspectButton must choose by the
    // same test, or it would paint back the wrong background.
    if (!DrawShape(&gScreenBuffer, &gInspectShapes, u->organic ? 0 : 1, 0, 0)) return true;
    // Both statistics functions change hotspot pictures and visibility, which DrawButtons then
    // reads.
    DrawInspectUnitStats();
    DrawInspectTransportStats();
    DrawButtons(InspectHotspots);
    // Nation 10, for example, has its flag in frame 35; nation 0 has none.
    if (u->nation > 0) DrawShape(&gScreenBuffer, &gFlagShapes, u->nation + 25, 448, 22);
    if (gCampaignGame && PlayerOfUnit(u) == 0 && !(u->flags & UNIT_AUXILIARY))
        DrawTextSlot(SLOT_CORE_UNIT, kShadowColour, kTextColour, "%s", GetString(STR_GUI, TEXT_CORE_UNIT));
    return true;
}

// Draws what a record's fixed picture cannot: the two equipment icons, the unit's name and the
// award texts. Other records fall through and draw nothing here.
void DrawInspectButton(i16 record) {
    if (record < 0 || record >= kInspectRecordCount || !gInspectUnitPtr) return;
    const Unit* u = gInspectUnitPtr;
    const HotspotRecord& r = InspectHotspots[record];
    if (record == INSPECT_ICON) {
        DrawEquipmentIcon(r, u->base);
    } else if (record == INSPECT_TRANSPORT_ICON) {
        if (u->organic) DrawEquipmentIcon(r, u->organic);
    } else if (record == INSPECT_NAME) {
        DrawTextAt(r.x1, r.y1, &gScreenBuffer, "%s", GetUnitName(u) ? GetUnitName(u) : "");
    } else if (gCampaignGame && record >= INSPECT_FIRST_AWARD &&
               record < INSPECT_FIRST_AWARD + INSPECT_AWARD_ROWS * INSPECT_AWARDS_PER_ROW &&
               (record - INSPECT_FIRST_AWARD) % INSPECT_AWARDS_PER_ROW == 0) {
        // Only the first place of a row gets here, as the row shares one block text. The place 10
        // after the first award is row 2 and writes to slot 115 + 2 = 117; an empty row yields no
        // text.
        const i16 row = static_cast<i16>((record - INSPECT_FIRST_AWARD) / INSPECT_AWARDS_PER_ROW);
        if (const char* text = BlockText(AwardBlockOf(record)))
            DrawTextSlot(static_cast<i16>(SLOT_AWARD_TEXTS + row), kShadowColour, kAwardColour, "%s", text);
    }
}

void EraseInspectButton(i16 record) {
    if (record < 0 || record >= kInspectRecordCount) return;
    const HotspotRecord& r = InspectHotspots[record];
    const i32 frame = gInspectUnitPtr && gInspectUnitPtr->organic ? 0 : 1;
    DrawShapeInBox(static_cast<i16>(std::max(0, r.x1 - 2)), static_cast<i16>(std::max(0, r.y1 - 2)),
                   static_cast<i16>(std::min(kScreenW - 1, r.x2 + 6)), r.y2, frame, &gInspectShapes);
}

void InspectHover() {
    const i16 rec = gActiveButton;
    // The same record again is ignored, so its text is written once when the pointer arrives and
    // not on each call.
    if (rec < 0 || rec >= kInspectRecordCount || rec == gInspectHovered) return;
    // Remembered before the text is looked up, so a record without a text is not looked up again
    // either.
    gInspectHovered = rec;
    const Unit* u = gInspectUnitPtr;
    const Leader* leader = UnitLeader(u);
    const char* text = nullptr;
    if (rec == INSPECT_LEADER) {
        if (leader) text = GetString(STR_NAMES, leader->nameIx);
    } else if (rec == INSPECT_CLASS_ABILITY || rec == INSPECT_SPECIAL_ABILITY) {
        if (!leader) return;
        const u8 ability = rec == INSPECT_CLASS_ABILITY ? leader->classAbility : leader->specialAbility;
        DebugLog(rec == INSPECT_CLASS_ABILITY ? "classpower = %d for %s \n" : "specialPower = %d for %s \n",
                 ability, GetUnitName(u) ? GetUnitName(u) : "");
        text = GetString(STR_GUI, TEXT_ABILITY_BASE + ability);
    } else if (rec >= INSPECT_FIRST_AWARD &&
               rec < INSPECT_FIRST_AWARD + INSPECT_AWARD_ROWS * INSPECT_AWARDS_PER_ROW) {
        // The award records need a branch of their own, as their textId holds a campaign block.
        if (gCampaignGame) text = BlockText(AwardBlockOf(rec));
    } else if (InspectHotspots[rec].textId >= 0) {
        text = GetString(STR_GUI, InspectHotspots[rec].textId);
    }
    // With no text found the help slot is left as it is.
    if (text) DrawTextSlot(SLOT_INSPECT_HELP, kShadowColour, kTextColour, "%s", text);
}

// Goes round the player's slots starting after the present unit and wrapping from the last to slot
// 0. It takes at most kMaxUnits - 1 steps, so it does not come back to the unit it started from;
// when no other unit fits, the screen stays unchanged.
void InspectNextUnit() {
    Unit* u = gInspectUnitPtr;
    if (!OwnUnitShown()) return;
    const u8 player = PlayerOfUnit(u);
    const u16 start = SlotOfUnit(u);
    if (start >= kMaxUnits) return;
    for (u16 step = 1; step < kMaxUnits; ++step) {
        Unit& next = gUnits[player][(start + step) % kMaxUnits];
        // Accepts states from UNIT_ON_MAP upwards, and units in reserve only when they carry
        // UNIT_CAMPAIGN_GIVEN.
        if (next.state >= UNIT_ON_MAP ||
            (next.state == UNIT_IN_RESERVE && (next.flags & UNIT_CAMPAIGN_GIVEN))) {
            gInspectUnitPtr = &next;
            // Repeats the parts of EnterInspectScreen that depend on the unit, as the mode does
            // not change. Passing false lets the portrait disappear when the unit's nation has
            // none.
            gInspectHovered = -1;
            FollowLeader(false);
            SetupInspectAwards();
            InvalidateScreen(true);
            return;
        }
    }
}

// Gives the unit a name of its own, cut to 20 characters. False means that nothing about the unit
// was changed: its fields are set only after the string has been stored.
bool StoreUnitName(const char* text) {
    Unit* u = gInspectUnitPtr;
    if (!u || !text || !*text) return false;
    // Zero-filled and one longer than the limit, so the name is ended even when strncpy fills all
    // 20 places.
    char name[kNameLength + 1] = {};
    std::strncpy(name, text, kNameLength);
    i32 slot = u->name;
    // Without UNIT_CUSTOM_NAME the name number does not refer to a custom string, so a new slot is
    // allocated. A unit renamed before writes over its own slot, and repeated renaming uses up no
    // more of them.
    if (!(u->flags & UNIT_CUSTOM_NAME)) {
        slot = AllocStringSlot(STR_CUSTOM_UNIT, kNameLength + 1);
        if (slot < 0) return false;
    }
    if (!SetString(STR_CUSTOM_UNIT, slot, name)) return false;
    u->name = static_cast<u16>(slot);
    u->flags |= UNIT_CUSTOM_NAME;
    return true;
}

void InspectRenameUnit() {
    // Units of other players can be inspected but not renamed.
    if (!OwnUnitShown()) return;
    const char* name = GetUnitName(gInspectUnitPtr);
    // Starts from the present name, so that it can be corrected instead of typed anew.
    if (!EditTextField(kNameLength, 0, name ? name : "", DrawUnitNamePrompt)) return;
    if (!gEditCancelled) StoreUnitName(gEditText);
    // Runs after a cancelled entry too, as the prompt has painted over the name.
    RedrawButton(INSPECT_NAME);
}

// The counterpart of DrawCommanderNamePrompt for the unit's name, which starts at the left edge of
// its box instead of being centred.
void DrawUnitNamePrompt(char* text) {
    EraseInspectButton(INSPECT_NAME);
    const HotspotRecord& r = InspectHotspots[INSPECT_NAME];
    DrawTextAt(r.x1, r.y1, &gScreenBuffer, CaretPhase() ? "%s|" : "%s ", text ? text : "");
}

void InspectDone() {
    RestorePrevGameMode();
    InvalidateScreen(true);
}
