/*
 * Runs the set-up of a network game, from the connection choice through name prompts and host
 * settings or a session list to the staging room where a game is started. The sub-screens lie on a
 * stack and share one hotspot table: showing one sets the flags of its record range, and the
 * layout pass then places and draws the whole stack from the bottom up. Clicks come in through
 * gActiveButton and are sorted by record number. Staging-room choices change the shared globals
 * here first and then go out as messages. EnterMPlayScreen has to reset this state before anything
 * else is shown.
 */
#include "net/Mplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "net/Message.h"
#include "net/Remote.h"
#include "net/Replay.h"
#include "platform/Clock.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/ScreenActions.h"
#include "ui/Text.h"
#include "world/DataFiles.h"
#include "world/Dossier.h"
#include "world/Phase.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

// Indexed by seat. gLocalPlayer is the seat whose id equals gPlayerID, so code that moves players
// between seats has to work it out again.
MPlayPlayerSlot gMPlaySlots[4];
// In minutes; SetTurnTime keeps it within 0 to 59.
u16 gTurnTimeLimit = 0;
// Index into gScenarioList, or -1 for none. Read the entry through SelectedEntry, which gives null
// for an index outside the present list.
i16 gSelectedScenario = -1;
ChatLine gChatLog[kChatLines];
// The number of lines held and at the same time the index the next line goes to.
i16 gChatIx = 0;
// Index of the first line on view; adding a line sets it so that the newest line is the last one
// shown.
i16 gChatOffset = 0;

// A stack, bottom first; entries 0 to gMPlayDepth are valid and hold sub-screen numbers.
i16 gMPlaySubScreens[kMPlaySubScreenCount];
i16 gMPlayDepth = -1;
// Which text the shared prompt edits: 0 session name, 1 player name, 2 host address. Its
// sub-screen number is this plus 1.
u8 gMPlayPrompt = 0;
// 0 for IPX, 1 for TCP/IP. It decides whether a joiner is asked for a host address before the
// session list.
u8 gMPlayConnection = 1;
// Set by the host-or-join choice and read when the player name is confirmed, because both paths
// pass through that prompt.
u8 gMPlayJoining = 0;
i16 gSessionListTop = 0;
// Index into gChoiceList, or -1. The name is kept beside it because a new search can move the
// session to another index.
i16 gChosenSession = -1;
char gChosenSessionName[200] = "";
// 1 while the turn-time panel stands in place of the seats; MPlayRefreshSlots clears it and brings
// the seats back.
u8 gMPlayTurnPanel = 0;
// 1 until the staging room is first shown after entering the screen, so that the scenario list and
// the handicaps are set up once per visit.
u8 gMPlayInitStaging = 1;

namespace {

// Interface texts.
enum : i16 {
    // Numbers for GetString with STR_GUI. For records that can be hovered, the same number also
    // supplies the help line.
    TEXT_DONE = 104,
    TEXT_QUIT = 105,
    TEXT_START = 156,
    TEXT_IPX = 215,
    TEXT_TCPIP = 216,
    TEXT_LOBBY = 217,
    TEXT_HOST = 219,
    TEXT_JOIN = 220,
    TEXT_PLAYER_NAME = 221,
    TEXT_SESSION_NAME = 222,
    TEXT_SCENARIO_ROW = 223,
    TEXT_SEAT = 224,
    TEXT_HANDICAP = 225,
    TEXT_CHAT_LINE = 226,
    TEXT_TURN_TIME = 229,
    TEXT_SCROLL_DESCRIPTION = 230,
    TEXT_SCROLL_SCENARIOS = 233,
    TEXT_SCROLL_CHAT = 255,
    TEXT_HOST_ADDRESS = 256,
    TEXT_CONNECTION = 321,
    TEXT_PLAYER_COUNT = 322,
    TEXT_HOST_OR_JOIN = 323,
    TEXT_CHOOSE_GAME = 324,
    TEXT_TURN_MINUTES = 325,
    TEXT_MORE_TIME = 326,
    TEXT_RAISE_HANDICAP = 317,
    TEXT_LOWER_HANDICAP = 318,
    TEXT_LESS_TIME = 327,
};

// Text slots: the chat log, the handicaps, the turn time and the two help lines.
enum : i16 {
    // The handicap slots are reached as SLOT_HANDICAP0 plus the seat, so 187 to 190 must stay
    // together.
    SLOT_CHAT = 186,
    SLOT_HANDICAP0 = 187,
    SLOT_TURN_TIME = 191,
    SLOT_HELP = 192,
    SLOT_STAGING_HELP = 193,
};

// Button shapes.
enum : i16 {
    // The three- and four-player buttons use SHAPE_TWO_PLAYERS plus 1 and plus 2, so frames 258
    // and 259 are taken as well.
    SHAPE_STAGING = 241,
    SHAPE_NUMBER_PLATE = 244,
    SHAPE_CONNECTION_PANEL = 246,
    SHAPE_PROMPT_PANEL = 247,
    SHAPE_SETTINGS_PANEL = 248,
    SHAPE_HOST_JOIN_PANEL = 249,
    SHAPE_SESSION_PANEL = 250,
    SHAPE_SCENARIO_ROW = 251,
    SHAPE_SLOT = 252,
    SHAPE_CHECK = 253,
    SHAPE_TURN_PANEL = 254,
    SHAPE_CLOCK = 255,
    SHAPE_TWO_PLAYERS = 257,
    SHAPE_LIST_UP = 224,
    SHAPE_LIST_DOWN = 225,
    SHAPE_THUMB = 226,
    SHAPE_OK = 227,
    SHAPE_BACK = 228,
    SHAPE_SMALL_UP = 231,
    SHAPE_SMALL_DOWN = 232,
    SHAPE_START = 63,
};

// The frames of "mltiplyr.shp" under each sub-screen: the staging room, the screen behind
// the panels, and the five panels.
enum : i32 { FRAME_STAGING = 0, FRAME_BACKDROP = 1 };
// Indexed by sub-screen 0 to 6. The three prompts share frame 6; the staging room is left out
// because it uses FRAME_STAGING.
constexpr i32 kPanelFrame[7] = {5, 6, 6, 6, 7, 8, 9};

constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;
constexpr u8 kRowColour = 6;
constexpr u8 kChosenColour = 1;
// Indexed by seat, so a line keeps the colour of the seat it was sent from.
constexpr u8 kChatColours[4] = {109, 192, 122, 232};

// Must equal the number of SESSION_ROW records in the table, since rows are reached as R_SESSION0
// plus 0 to 7.
constexpr i16 kSessionRows = 8;
constexpr i16 kScenarioRows = 9;
constexpr i16 kDescLines = 9;
constexpr i16 kChatShown = 13;
// From the default of 100 a handicap can be lowered five steps to 50 or raised twenty steps to
// 300.
constexpr i32 kHandicapStep = 10;
constexpr i32 kMinHandicap = 50;
constexpr i32 kMaxHandicap = 300;
constexpr i32 kDefaultHandicap = 100;
constexpr u16 kMaxMinutes = 59;
// Counted from the start of one search to the start of the next, not from its end.
constexpr u32 kSessionPollMs = 10000;
constexpr i16 kChatEntryChars = 40;

// The records by what they are.
enum : i16 {
    // Each value is the index of a record in MPlayHotspots, so the enum and the table have to
    // change together. Repeated records are reached by base plus offset: the last scenario row is
    // R_SCENARIO0 + 8 = 54, and R_SCEN_UP follows at 55.
    R_CONN_PANEL = 0,
    R_CONN_TITLE = 1,
    R_IPX = 2,
    R_TCPIP = 3,
    R_LOBBY = 4,
    R_CONN_OK = 5,
    R_CONN_CANCEL = 6,
    R_PROMPT_PANEL = 7,
    R_PROMPT_TITLE = 8,
    R_PROMPT_LINE = 9,
    R_PROMPT_OK = 10,
    R_PROMPT_CANCEL = 11,
    R_SETTINGS_PANEL = 12,
    R_SETTINGS_TITLE = 13,
    R_TWO = 14,
    R_FOUR = 16,
    R_SETTINGS_OK = 17,
    R_SETTINGS_CANCEL = 18,
    R_HJ_PANEL = 19,
    R_HJ_TITLE = 20,
    R_JOIN = 21,
    R_HOST = 22,
    R_HJ_OK = 23,
    R_HJ_CANCEL = 24,
    R_LIST_PANEL = 25,
    R_LIST_TITLE = 26,
    R_SESSION0 = 27,
    R_SESSION_UP = 35,
    R_SESSION_DOWN = 36,
    R_SESSION_THUMB = 37,
    R_SESSION_TRACK = 38,
    R_LIST_OK = 39,
    R_LIST_CANCEL = 40,
    R_STAGING = 41,
    R_DESC_UP = 42,
    R_DESC_DOWN = 43,
    R_DESC_THUMB = 44,
    R_DESC_TRACK = 45,
    R_SCENARIO0 = 46,
    R_SCEN_UP = 55,
    R_SCEN_DOWN = 56,
    R_SCEN_THUMB = 57,
    R_SCEN_TRACK = 58,
    R_CHAT_UP = 59,
    R_CHAT_DOWN = 60,
    R_CHAT_THUMB = 61,
    R_CHAT_TRACK = 62,
    R_CHAT_LINE = 63,
    R_SLOT0 = 64,
    R_HANDICAP_UP0 = 68,
    R_HANDICAP_DOWN0 = 72,
    R_HANDICAP_VALUE0 = 76,
    R_TURN_TIME = 80,
    R_START = 81,
    R_QUIT = 82,
    R_TURN_PANEL = 83,
    R_TURN_VALUE = 84,
    R_TURN_UP = 85,
    R_TURN_DOWN = 86,
    R_TURN_OK = 87,
    R_SCREEN = 95,
    R_COUNT = 96,
};

// First and last record of each sub-screen; 8 to 10 are never shown.
constexpr i16 kSubScreenRecords[kMPlaySubScreenCount][2] = {
    {0, 6}, {7, 11}, {7, 11}, {7, 11}, {12, 18}, {19, 24}, {25, 40}, {41, 87}, {88, 89}, {90, 91}, {92, 94},
};

constexpr i16 kDescTop = 40, kDescBottom = 204;
// Used both to count the wrapped lines and to draw them, so that the scroll range agrees with what
// is on view.
DrawBuffer gDescBox = {&gMainBitmap, 28, kDescTop, 284, kDescBottom};

// Scroll-bar scratch state.
i16 gDescStep = 0, gDescPositions = 0;
// Each scroll bar has its own pair, handed to both ScrollBarSetThumb and ScrollBarTrackClick; the
// staging room shows three bars at once, so they can't share one.
i16 gListStep = 0, gListPositions = 0;
i16 gChatStep = 0, gChatPositions = 0;
i16 gSessionStep = 0, gSessionPositions = 0;

// The session list's search last started then; one runs (its answers come over the main
// loop's passes, so that the screen keeps taking input meanwhile).
u32 gLastPoll = 0;
// True from the start of a search until PollSessionList returns true.
bool gSearching = false;

platform::SessionService& Service() { return platform::Sessions(); }

}  // namespace

// The records' places: panel records (0..40) relative to their panel, the staging room's
// on the screen. Each is copied into the table, moved by its panel's offset, when laid out.
namespace {
struct Place {
    i16 x1, y1, x2, y2;
};
// The unmoved rectangles. Layout adds the panel offset to these and not to the table's present
// values, so laying out the same panel many times doesn't push it further each time.
Place gLayout[R_COUNT];
}  // namespace

// HS_NO_HOVER does more than stop the help line: MPlayShowSubScreen takes it as the sign that a
// record is no button, even though MREC gives the record a click function.
constexpr u16 kPanel = HS_VISIBLE | HS_PRE_DRAW | HS_NO_HOVER;
constexpr u16 kTitle = HS_VISIBLE | HS_LABEL | HS_NO_HOVER;
constexpr u16 kButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kDrawn = kButton | HS_CUSTOM_DRAW;
constexpr u16 kRepeat = kButton | HS_FIRE_ON_PRESS;

// The records share one set of callbacks, which tell them apart by the record index passed in or
// by gActiveButton.
#define MREC(flags, x1, y1, x2, y2, shape, text)                                                            \
    {                                                                                                       \
        flags, x1, y1, x2, y2, shape, text, 0, MPlayHighlightButton, MPlayDrawHotspot, MPlayClick, nullptr, \
            MPlayHoverHotspot                                                                               \
    }
#define MUNUSED \
    { 0, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr }

// Records are drawn in index order within a sub-screen, so a panel's picture must come before what
// lies on it. Rows are spaced by their macro: SCENARIO_ROW(8) starts at 233 + 23 * 8 = 417 and
// ends at 439, level with the bottom of the list's down arrow.
HotspotRecord MPlayHotspots[] = {
    // 0 connection type
    MREC(kPanel, 0, 0, 225, 252, SHAPE_CONNECTION_PANEL, -1),
    MREC(kTitle, 10, 10, 215, 22, -1, TEXT_CONNECTION),
    MREC(kDrawn, 20, 55, 199, 66, SHAPE_CHECK, TEXT_IPX),
    MREC(kDrawn, 20, 85, 199, 96, SHAPE_CHECK, TEXT_TCPIP),
    MREC(kDrawn, 20, 115, 199, 126, SHAPE_CHECK, TEXT_LOBBY),
    MREC(kButton, 147, 148, 171, 172, SHAPE_OK, -1),
    MREC(kButton, 181, 148, 205, 172, SHAPE_BACK, -1),
    // 1, 2, 3 the prompts
    MREC(kPanel, 0, 0, 257, 150, SHAPE_PROMPT_PANEL, -1),
    MREC(kTitle, 10, 12, 247, 24, -1, TEXT_SESSION_NAME),
    MREC(kDrawn, 22, 57, 230, 64, -1, -1),
    MREC(kButton, 183, 104, 207, 128, SHAPE_OK, -1),
    MREC(kButton, 215, 104, 239, 128, SHAPE_BACK, -1),
    // 4 host settings
    MREC(kPanel, 0, 0, 257, 150, SHAPE_SETTINGS_PANEL, -1),
    MREC(kTitle, 10, 12, 247, 24, -1, TEXT_PLAYER_COUNT),
    MREC(kButton, 46, 45, 89, 84, SHAPE_TWO_PLAYERS, -1),
    MREC(kButton, 110, 45, 153, 84, SHAPE_TWO_PLAYERS + 1, -1),
    MREC(kButton, 174, 45, 217, 84, SHAPE_TWO_PLAYERS + 2, -1),
    MREC(kButton, 183, 104, 207, 128, SHAPE_OK, -1),
    MREC(kButton, 215, 104, 239, 128, SHAPE_BACK, -1),
    // 5 host or join
    MREC(kPanel, 0, 0, 258, 151, SHAPE_HOST_JOIN_PANEL, -1),
    MREC(kTitle, 10, 12, 248, 24, -1, TEXT_HOST_OR_JOIN),
    MREC(kDrawn, 20, 50, 199, 61, SHAPE_CHECK, TEXT_JOIN),
    MREC(kDrawn, 20, 75, 199, 86, SHAPE_CHECK, TEXT_HOST),
    MREC(kButton, 183, 104, 207, 128, SHAPE_OK, -1),
    MREC(kButton, 215, 104, 239, 128, SHAPE_BACK, -1),
    // 6 session list
    MREC(kPanel, 0, 0, 289, 226, SHAPE_SESSION_PANEL, -1),
    MREC(kTitle, 10, 12, 279, 24, -1, TEXT_CHOOSE_GAME),
#define SESSION_ROW(k) MREC(kDrawn, 13, 41 + 18 * (k), 226, 53 + 18 * (k), -1, -1)
    SESSION_ROW(0),
    SESSION_ROW(1),
    SESSION_ROW(2),
    SESSION_ROW(3),
    SESSION_ROW(4),
    SESSION_ROW(5),
    SESSION_ROW(6),
    SESSION_ROW(7),
#undef SESSION_ROW
    MREC(kRepeat, 232, 39, 256, 63, SHAPE_LIST_UP, -1),
    MREC(kRepeat, 232, 157, 256, 181, SHAPE_LIST_DOWN, -1),
    MREC(kButton | HS_CAPTURE, 232, 63, 256, 87, SHAPE_THUMB, -1),
    MREC(HS_ENABLED | HS_PRE_DRAW, 232, 63, 256, 156, -1, -1),
    MREC(kButton, 222, 192, 246, 216, SHAPE_OK, -1),
    MREC(kButton, 256, 192, 280, 216, SHAPE_BACK, -1),
    // 7 staging room
    MREC(HS_VISIBLE | HS_NO_HOVER, 0, 0, 639, 479, SHAPE_STAGING, -1),
    MREC(kRepeat, 294, 36, 318, 60, SHAPE_LIST_UP, TEXT_SCROLL_DESCRIPTION),
    MREC(kRepeat, 294, 186, 318, 210, SHAPE_LIST_DOWN, TEXT_SCROLL_DESCRIPTION),
    MREC(kButton | HS_CAPTURE, 294, 60, 318, 84, SHAPE_THUMB, TEXT_SCROLL_DESCRIPTION),
    MREC(HS_ENABLED | HS_PRE_DRAW, 294, 60, 318, 185, -1, TEXT_SCROLL_DESCRIPTION),
#define SCENARIO_ROW(k) \
    MREC(kDrawn, 42, 233 + 23 * (k), 282, 255 + 23 * (k), SHAPE_SCENARIO_ROW, TEXT_SCENARIO_ROW)
    SCENARIO_ROW(0),
    SCENARIO_ROW(1),
    SCENARIO_ROW(2),
    SCENARIO_ROW(3),
    SCENARIO_ROW(4),
    SCENARIO_ROW(5),
    SCENARIO_ROW(6),
    SCENARIO_ROW(7),
    SCENARIO_ROW(8),
#undef SCENARIO_ROW
    MREC(kRepeat, 288, 233, 312, 257, SHAPE_LIST_UP, TEXT_SCROLL_SCENARIOS),
    MREC(kRepeat, 288, 415, 312, 439, SHAPE_LIST_DOWN, TEXT_SCROLL_SCENARIOS),
    MREC(kButton | HS_CAPTURE, 288, 257, 312, 281, SHAPE_THUMB, TEXT_SCROLL_SCENARIOS),
    MREC(HS_ENABLED | HS_PRE_DRAW, 288, 257, 312, 414, -1, TEXT_SCROLL_SCENARIOS),
    MREC(kRepeat, 600, 36, 624, 60, SHAPE_LIST_UP, TEXT_SCROLL_CHAT),
    MREC(kRepeat, 600, 174, 624, 198, SHAPE_LIST_DOWN, TEXT_SCROLL_CHAT),
    MREC(kButton | HS_CAPTURE, 600, 60, 624, 84, SHAPE_THUMB, TEXT_SCROLL_CHAT),
    MREC(HS_ENABLED | HS_PRE_DRAW, 600, 60, 624, 173, -1, TEXT_SCROLL_CHAT),
    MREC(kDrawn, 330, 203, 592, 215, -1, TEXT_CHAT_LINE),
#define SLOT_BUTTON(k) MREC(kDrawn, 348, 248 + 52 * (k), 507, 291 + 52 * (k), SHAPE_SLOT, TEXT_SEAT)
    SLOT_BUTTON(0),
    SLOT_BUTTON(1),
    SLOT_BUTTON(2),
    SLOT_BUTTON(3),
#undef SLOT_BUTTON
#define HANDICAP_UP(k) \
    MREC(kRepeat, 558, 250 + 52 * (k), 582, 263 + 52 * (k), SHAPE_SMALL_UP, TEXT_RAISE_HANDICAP)
    HANDICAP_UP(0),
    HANDICAP_UP(1),
    HANDICAP_UP(2),
    HANDICAP_UP(3),
#undef HANDICAP_UP
#define HANDICAP_DOWN(k) \
    MREC(kRepeat, 558, 276 + 52 * (k), 582, 289 + 52 * (k), SHAPE_SMALL_DOWN, TEXT_LOWER_HANDICAP)
    HANDICAP_DOWN(0),
    HANDICAP_DOWN(1),
    HANDICAP_DOWN(2),
    HANDICAP_DOWN(3),
#undef HANDICAP_DOWN
#define HANDICAP_VALUE(k) \
    MREC(kDrawn, 520, 259 + 52 * (k), 553, 279 + 52 * (k), SHAPE_NUMBER_PLATE, TEXT_HANDICAP)
    HANDICAP_VALUE(0),
    HANDICAP_VALUE(1),
    HANDICAP_VALUE(2),
    HANDICAP_VALUE(3),
#undef HANDICAP_VALUE
    MREC(kButton, 596, 320, 620, 344, SHAPE_CLOCK, TEXT_TURN_TIME),
    MREC(kButton, 596, 431, 620, 455, SHAPE_START, TEXT_START),
    MREC(kButton, 596, 394, 620, 418, SHAPE_BACK, TEXT_QUIT),
    MREC(kPanel, 340, 240, 591, 460, SHAPE_TURN_PANEL, -1),
    MREC(kDrawn, 449, 330, 482, 350, SHAPE_NUMBER_PLATE, TEXT_TURN_MINUTES),
    MREC(kRepeat, 490, 324, 514, 337, SHAPE_SMALL_UP, TEXT_MORE_TIME),
    MREC(kRepeat, 490, 343, 514, 356, SHAPE_SMALL_DOWN, TEXT_LESS_TIME),
    MREC(kButton, 453, 400, 477, 424, SHAPE_OK, TEXT_DONE),
    // 88 to 94 are never used.
    MUNUSED,
    MUNUSED,
    MUNUSED,
    MUNUSED,
    MUNUSED,
    MUNUSED,
    MUNUSED,
    {HS_GREYED, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, MPlayHoverHotspot},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
#undef MREC
#undef MUNUSED
// One more than R_COUNT because of the HS_END record that closes the table. A record added without
// its enum value stops the build here.
static_assert(sizeof MPlayHotspots / sizeof MPlayHotspots[0] == R_COUNT + 1);

namespace {

// False while another screen's table is in use. Players, scenario and chat can still change then,
// so the drawing functions test this first.
bool OnScreen() { return gHotspotTable == MPlayHotspots; }

// The sub-screen on top of the stack, or -1 while the stack is empty.
i16 TopSubScreen() { return gMPlayDepth >= 0 ? gMPlaySubScreens[gMPlayDepth] : -1; }

// Looks at the stack alone and not at the table in use, so code that draws tests OnScreen as well.
bool StagingShown() { return TopSubScreen() == kMPlayStaging; }

// The sub-screen a record belongs to, -1 none.
i16 SubScreenOf(i16 record) {
    // The three prompts own the same records 7 to 11, so a record of theirs is reported as
    // sub-screen 1 whichever prompt is up.
    for (i16 n = 0; n <= kMPlayStaging; ++n)
        if (record >= kSubScreenRecords[n][0] && record <= kSubScreenRecords[n][1])
            return n == 2 || n == 3 ? 1 : n;
    return -1;
}

// Where the stack's panel at depth d lies.
void PanelOrigin(i16 subScreen, i16 depth, i16* x, i16* y) {
    // Panels step 13 pixels right and down with each level: depth 0 lies at (40, 47), depth 2 at
    // (66, 73). The staging room fills the screen and stays at the origin.
    if (subScreen >= kMPlayStaging || depth < 0) {
        *x = *y = 0;
        return;
    }
    *x = static_cast<i16>(40 + 13 * depth);
    *y = static_cast<i16>(47 + 13 * depth);
}

// The depth of the highest stack entry that shows the record's sub-screen, -1 none.
i16 DepthOf(i16 record) {
    // Searches from the top because stacked prompts share their records, which lie where the upper
    // one is. A host has connection, host-or-join, session name and player name at depths 0 to 3,
    // so record 9 gives 3 and not 2.
    const i16 n = SubScreenOf(record);
    for (i16 d = gMPlayDepth; d >= 0; --d) {
        const i16 s = gMPlaySubScreens[d];
        if (s == n || (n == 1 && (s == 2 || s == 3))) return d;
    }
    return -1;
}

// Checked against the list's count and also its capacity, so the index is within gScenarioList
// even if the count is larger.
bool ValidScenario(i32 index) { return index >= 0 && index < gNumScenarios && index < kMaxScenarios; }

// Null when nothing valid is chosen. The pointer leads into the scenario list, so it must not be
// used after FreeScenarioList.
const ScenarioListEntry* SelectedEntry() {
    return ValidScenario(gSelectedScenario) ? &gScenarioList[gSelectedScenario] : nullptr;
}

// Changes the flag bits without drawing; an index outside the table is ignored.
void SetFlag(i16 record, u16 flag, bool on) {
    if (record < 0 || record >= R_COUNT) return;
    if (on)
        MPlayHotspots[record].flags |= flag;
    else
        MPlayHotspots[record].flags = static_cast<u16>(MPlayHotspots[record].flags & ~flag);
}

void Enable(i16 record, bool on) { SetTableButtonEnabled(MPlayHotspots, record, on); }

// A record taken off the screen: neither drawn nor clickable nor hovered.
void Hide(i16 record) {
    // The hover is given up too, or gHoverButton would go on naming a record that is no longer
    // shown.
    SetFlag(record, HS_VISIBLE | HS_ENABLED | HS_GREYED, false);
    if (gHoverButton == record) SetHoverButton(-1);
}

// Shown, and clickable or not; a record that is no button (a panel, a title, a value) is
// neither clickable nor greyed.
void Show(i16 record, bool enabled) {
    // Sets flags only; the caller redraws.
    SetFlag(record, HS_VISIBLE, true);
    if (enabled)
        Enable(record, true);
    else
        SetFlag(record, HS_ENABLED | HS_GREYED, false);
}

// Can be called for a record of any sub-screen at any time, since a hidden record or another
// screen's table makes it do nothing.
void Redraw(i16 record) {
    if (OnScreen() && (MPlayHotspots[record].flags & HS_VISIBLE)) RedrawButton(record);
}

// The picture under a record put back: its panel's frame at the panel's place.
void RestoreUnder(i16 record) {
    // Draws the whole frame clipped to the record's rectangle, shifted so that the matching part
    // lands there. With the session list at depth 3 the panel lies at (79, 86) and its first row
    // at (92, 127), so the frame is drawn at offset (-13, -41).
    const HotspotRecord& r = MPlayHotspots[record];
    const i16 n = SubScreenOf(record);
    i32 frame = FRAME_STAGING;
    i16 ox = 0, oy = 0;
    if (n >= 0 && n < kMPlayStaging) {
        frame = kPanelFrame[n];
        PanelOrigin(n, DepthOf(record), &ox, &oy);
    }
    DrawBuffer clip = {&gMainBitmap, r.x1, r.y1, r.x2, r.y2};
    DrawShape(&clip, &gMultiplayerShapes, frame, ox - r.x1, oy - r.y1);
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

// The flag changes even when the record is hidden; only the redraw depends on its being visible.
void Check(i16 record, bool on) {
    SetFlag(record, HS_CHECKED, on);
    Redraw(record);
}

// ---- scroll bars ----

void PlaceSessionThumb() {
    // The ends of the track are read from the record because this bar moves with its panel. The
    // bars of the staging room have fixed places and use plain numbers.
    const HotspotRecord& track = MPlayHotspots[R_SESSION_TRACK];
    ScrollBarSetThumb(&gSessionStep, &gSessionPositions, gChoiceCount, kSessionRows, track.y1, track.y2,
                      R_SESSION_THUMB, gSessionListTop, gChoiceCount);
}

void PlaceScenarioThumb() {
    // 257 and 414 are the top and bottom of the R_SCEN_TRACK record; move them together.
    ScrollBarSetThumb(&gListStep, &gListPositions, gNumScenarios, kScenarioRows, 257, 414, R_SCEN_THUMB,
                      gScenarioListTop, gNumScenarios);
}

void PlaceDescThumb() {
    ScrollBarSetThumb(&gDescStep, &gDescPositions, gDescLineCount, kDescLines, 60, 185, R_DESC_THUMB,
                      gDescTopLine, gDescLineCount);
}

void PlaceChatThumb() {
    ScrollBarSetThumb(&gChatStep, &gChatPositions, gChatIx, kChatShown, 60, 173, R_CHAT_THUMB, gChatOffset,
                      gChatIx);
}

// The last page stays full: 20 scenarios in 9 rows allow a top of at most 11, and a list shorter
// than the rows gives 0.
void ClampScenarioTop() {
    const i32 most = std::max(0, gNumScenarios - kScenarioRows);
    gScenarioListTop = static_cast<i16>(std::clamp<i32>(gScenarioListTop, 0, most));
}

void ClampSessionTop() {
    const i32 most = std::max(0, gChoiceCount - kSessionRows);
    gSessionListTop = static_cast<i16>(std::clamp<i32>(gSessionListTop, 0, most));
}

// ---- the staging room's parts ----

void DrawDescription() {
    // The room's picture goes down first, or the new text would be drawn over the old. The
    // negative offset lines the full-screen frame up with the clip box.
    if (!OnScreen() || !StagingShown()) return;
    DrawBuffer clip = {&gMainBitmap, gDescBox.x1, gDescBox.y1, gDescBox.x2, gDescBox.y2};
    DrawShape(&clip, &gMultiplayerShapes, FRAME_STAGING, -gDescBox.x1, -gDescBox.y1);
    const ScenarioListEntry* e = SelectedEntry();
    if (e && e->description) {
        SetTextColor(kTextColour);
        DrawWrappedText(gDescTopLine, gGlyphColors, e->description, &gDescBox, false);
    }
    AddDirtyRect(gDescBox.x1, gDescBox.y1, gDescBox.x2, gDescBox.y2);
}

// Also called with 0 to count the lines again, clamp the top line and redraw after the scenario or
// the scroll position has changed.
void ScrollDescription(i32 delta) {
    const ScenarioListEntry* e = SelectedEntry();
    gDescLineCount = static_cast<i16>(e ? CountWrappedLines(e->description, &gDescBox) : 0);
    i32 top = gDescTopLine + delta;
    // The end is clamped before the start, so that a short text ends at 0: with 5 lines this gives
    // 5 - 9 = -4, which the next line lifts to 0. With 20 lines the top stops at 11.
    if (top + kDescLines > gDescLineCount) top = gDescLineCount - kDescLines;
    gDescTopLine = static_cast<i16>(std::max(0, top));
    PlaceDescThumb();
    // The track is drawn before the thumb because the thumb lies on it.
    Redraw(R_DESC_TRACK);
    Redraw(R_DESC_THUMB);
    DrawDescription();
}

// HS_CHECKED belongs to a row on the screen and not to a scenario, so it has to be set afresh
// after each scroll as well as after a new choice.
void DrawScenarioRows() {
    for (i16 k = 0; k < kScenarioRows; ++k) {
        const i16 r = static_cast<i16>(R_SCENARIO0 + k);
        SetFlag(r, HS_CHECKED, gScenarioListTop + k == gSelectedScenario && ValidScenario(gSelectedScenario));
        Redraw(r);
    }
}

void DrawSessionRows() {
    for (i16 k = 0; k < kSessionRows; ++k) Redraw(static_cast<i16>(R_SESSION0 + k));
}

// The value is clamped before it is sent, so the others get what is stored here. The slot isn't
// checked; callers pass 0 to 3.
void SetHandicap(u8 slot, i32 value) {
    gHandicap[slot] = std::clamp(value, kMinHandicap, kMaxHandicap);
    Redraw(static_cast<i16>(R_HANDICAP_VALUE0 + slot));
    MessageSetPrestige(slot, static_cast<u32>(gHandicap[slot]));
}

// Takes a signed value so that one step below 0 arrives as -1 and is clamped to 0; as a u16 it
// would wrap to 65535 and be clamped to 59.
void SetTurnTime(i32 minutes) {
    gTurnTimeLimit = static_cast<u16>(std::clamp<i32>(minutes, 0, kMaxMinutes));
    Redraw(R_TURN_VALUE);
    MessageTimeLimitQuit(gTurnTimeLimit);
}

// Host only, and a second click while the panel is up does nothing. The panel lies over the seats,
// so their records are hidden first; otherwise they would still take clicks under it.
void ShowTurnPanel() {
    if (!gIsHost || gMPlayTurnPanel) return;
    gMPlayTurnPanel = 1;
    for (i16 r = R_SLOT0; r <= R_HANDICAP_VALUE0 + 3; ++r) Hide(r);
    Show(R_TURN_PANEL, false);
    Show(R_TURN_VALUE, false);
    for (i16 r : {R_TURN_UP, R_TURN_DOWN, R_TURN_OK}) Show(r, true);
    for (i16 r = R_TURN_PANEL; r <= R_TURN_OK; ++r) Redraw(r);
}

// The seat marked for a swap, -1 none.
i16 MarkedSeat() {
    // The mark has no variable of its own: it is the HS_CHECKED flag of the seat's button.
    for (i16 k = 0; k < 4; ++k)
        if (MPlayHotspots[R_SLOT0 + k].flags & HS_CHECKED) return k;
    return -1;
}

// A swap takes two clicks by the host. The first marks a seat; the second clears the mark and
// swaps, or merely clears it when it falls on the same seat. MPlaySwapPlayers turns down an empty
// seat, and the mark is gone in that case too.
void ClickSeat(i16 seat) {
    if (!gIsHost) return;
    const i16 marked = MarkedSeat();
    if (marked < 0) {
        Check(static_cast<i16>(R_SLOT0 + seat), true);
        return;
    }
    Check(static_cast<i16>(R_SLOT0 + marked), false);
    if (marked != seat) MPlaySwapPlayers(static_cast<u8>(marked), static_cast<u8>(seat), false);
    for (i16 k = 0; k < 4; ++k) Redraw(static_cast<i16>(R_SLOT0 + k));
}

void QuitSetup() {
    FreeScenarioList();
    // Has to go out before CloseSession while there is still a session to carry it. A negative
    // gLocalPlayer means that this machine has no seat to name.
    if (Service().IsOpen() && gLocalPlayer >= 0) MessagePlayerQuit(static_cast<u8>(gLocalPlayer));
    // Leaving the screen leaves the session: the others are told, and nothing of it stays
    // open behind the start screen.
    CloseSession();
    gMultiplayer = 0;
    gIsHost = 0;
    SetGameMode(MODE_START, true);
}

// ---- the prompts ----

char* PromptBuffer(i16* size) {
    // The size is the number of characters without the NUL, so the buffers need at least 21, 13
    // and 31 bytes.
    switch (gMPlayPrompt) {
    case 0: *size = 20; return gSessionName;
    case 1: *size = 12; return gPlayerName;
    default: *size = 30; return gJoinAddress;
    }
}

// Given to EditTextField, which passes the text typed so far. The line is wiped first because the
// whole text is drawn again each time.
void DrawPromptText(char* text) {
    const HotspotRecord& r = MPlayHotspots[R_PROMPT_LINE];
    RestoreUnder(R_PROMPT_LINE);
    DrawBuffer box = {&gMainBitmap, r.x1, r.y1, r.x2, r.y2 + 2};
    SetTextColor(kTextColour);
    DrawWrappedTextWithCaret(0, gGlyphColors, text ? text : "", &box);
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

void PromptOk();

// Types into the prompt's field; Enter goes on as OK would.
void EditPrompt() {
    i16 size = 0;
    char* field = PromptBuffer(&size);
    if (!EditTextField(size, 0, field, DrawPromptText)) return;
    // Read before anything below can clear it; it tells a click elsewhere from an edit ended at
    // the keyboard.
    const bool clicked = gEditClickPending != 0;
    if (!gEditCancelled) {
        // Clearing size + 1 bytes and copying at most size of them leaves the field terminated
        // even when the text fills it.
        std::memset(field, 0, static_cast<size_t>(size) + 1);
        std::memcpy(field, gEditText, strnlen(gEditText, static_cast<size_t>(size)));
    }
    Redraw(R_PROMPT_LINE);
    // The text is kept and the click is passed on to whatever it hit. A click on OK reaches
    // PromptOk that way, so returning here keeps it from running twice. The pending flag is
    // cleared first because the replayed click may itself open an edit.
    if (clicked) {
        gEditClickPending = 0;
        ReplayDeferredClick();
        return;
    }
    if (!gEditCancelled) PromptOk();
}

// The title is changed before the push because the three prompts share one title record. Kind 0, 1
// or 2 shows sub-screen 1, 2 or 3.
void ShowPrompt(u8 kind) {
    gMPlayPrompt = kind;
    MPlayHotspots[R_PROMPT_TITLE].textId = kind == 0   ? TEXT_SESSION_NAME
                                           : kind == 1 ? TEXT_PLAYER_NAME
                                                       : TEXT_HOST_ADDRESS;
    MPlayShowSubScreen(static_cast<u8>(1 + kind), true);
}

// Chooses the next panel. A host goes from session name to player name to host settings; a joiner
// goes from player name to the address over TCP/IP, or straight to the session list over IPX.
void PromptOk() {
    i16 size = 0;
    char* field = PromptBuffer(&size);
    switch (gMPlayPrompt) {
    case 0:
        // An empty name is no name: the prompt stays.
        if (!*field) return;
        ShowPrompt(1);
        return;
    case 1:
        if (!*field) return;
        if (!gMPlayJoining)
            MPlayShowHostSettings();
        else if (gMPlayConnection == 1)
            MPlayShowAddressPrompt();
        else
            MPlayShowSessionList();
        return;
    default:
        // The address names the host to ask; an empty one asks the local network, as an
        // empty TCP/IP address does. One that cannot be made leaves the prompt up.
        if (!ConnectToAddress(gJoinAddress)) return;
        MPlayShowSessionList();
        return;
    }
}

// ---- the chat ----

void DrawChatEntry(char* text) {
    const HotspotRecord& r = MPlayHotspots[R_CHAT_LINE];
    RestoreUnder(R_CHAT_LINE);
    DrawBuffer box = {&gMainBitmap, r.x1 + 3, r.y1 + 3, r.x2 - 2, r.y2 + 2};
    // The line being typed has the colour it will have in the log; without a valid seat it takes
    // the plain text colour.
    SetTextColor(gLocalPlayer >= 0 && gLocalPlayer < 4 ? kChatColours[gLocalPlayer] : kTextColour);
    DrawWrappedTextWithCaret(0, gGlyphColors, text ? text : "", &box);
    SetTextColor(kTextColour);
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

void DrawChat() {
    if (!OnScreen() || !StagingShown()) return;
    DrawChatLog(SLOT_CHAT);
}

// ---- connections and sessions ----

void ConnectionOk() {
    // GetServiceProvider is given 1 for IPX and 0 for TCP/IP, the opposite of the values kept in
    // gMPlayConnection. If it fails, or neither box is checked, the panel stays up.
    if (MPlayHotspots[R_IPX].flags & HS_CHECKED) {
        gMPlayConnection = 0;
        if (!GetServiceProvider(1)) return;
    } else if (MPlayHotspots[R_TCPIP].flags & HS_CHECKED) {
        if (!GetServiceProvider(0)) return;
        gMPlayConnection = 1;
    } else {
        return;
    }
    MPlayShowHostOrJoin();
}

// A joiner isn't asked for a session name, since it is picked from the list later. With neither
// box checked nothing happens.
void HostOrJoinOk() {
    if (MPlayHotspots[R_JOIN].flags & HS_CHECKED) {
        gMPlayJoining = 1;
        MPlayShowPlayerNamePrompt();
    } else if (MPlayHotspots[R_HOST].flags & HS_CHECKED) {
        gMPlayJoining = 0;
        MPlayShowSessionNamePrompt();
    }
}

void SettingsOk() {
    // CreateNewSession is reached only with 2 to 4 players; if it fails, the settings panel stays
    // for another try.
    if (gNumPlayers < 2 || gNumPlayers > 4) return;
    if (!CreateNewSession()) {
        DebugLog("could not create the session \n");
        return;
    }
    MPlayShowStaging();
}

void SessionListOk() {
    // Joins by the stored name and not by the index, because the list can be filled again between
    // the choice and this click. After a failed join the list stays on top.
    if (gChosenSession < 0 || !gChosenSessionName[0]) return;
    if (!JoinSessionString(gChosenSessionName)) {
        InvalidateScreen();
        return;
    }
    MPlayShowStaging();
}

// Turns a row on the screen into a list index: with the top at 3, row 2 is session 5. A click on
// an empty row is ignored and leaves the earlier choice alone.
void ChooseSession(i16 row) {
    const i16 index = static_cast<i16>(gSessionListTop + row);
    if (index < 0 || index >= gChoiceCount || !gChoiceList[index].name[0]) return;
    gChosenSession = index;
    // The name is copied because a later search replaces the contents of gChoiceList.
    std::snprintf(gChosenSessionName, sizeof gChosenSessionName, "%s", gChoiceList[index].name);
    DrawSessionRows();
}

// Makes a run of neighbouring records act as one choice. Records outside first to last keep their
// mark.
void Exclusive(i16 first, i16 last, i16 chosen) {
    for (i16 r = first; r <= last; ++r) Check(r, r == chosen);
}

void HelpLine(i16 slot, const char* text) {
    if (text)
        DrawTextSlot(slot, kShadowColour, kTextColour, "%s", text);
    else
        ClearTextSlot(slot);
}

}  // namespace

// Fills or overwrites a seat; a slot above 3 or a null name is ignored. fromNetwork is true for a
// change that came in as a message, which must not be sent out again.
void MPlaySetPlayer(u8 slot, u32 id, const char* name, bool fromNetwork) {
    if (slot > 3 || !name) return;
    MPlayPlayerSlot& s = gMPlaySlots[slot];
    s.used = 1;
    CopyName(s.name, name);
    s.id = id;
    // This is how a machine learns its own seat: the id given for the slot is its own.
    if (id == gPlayerID) gLocalPlayer = static_cast<i8>(slot);
    if (!fromNetwork) MessageSetPlayer(slot, id, name);
    MPlayUpdateStartButton();
    InvalidateScreen();
}

void MPlaySwapPlayers(u8 a, u8 b, bool fromNetwork) {
    // Both seats must be taken, so a player can't be moved to an empty one. Handicaps aren't
    // exchanged: they stay with the seat.
    if (a > 3 || b > 3 || !gMPlaySlots[a].used || !gMPlaySlots[b].used) return;
    const MPlayPlayerSlot t = gMPlaySlots[a];
    gMPlaySlots[a] = gMPlaySlots[b];
    gMPlaySlots[b] = t;
    // The last serial moves with its player, so that the count stays with the one who sends under
    // it after the change of seats.
    const i32 serial = gLastSerial[a];
    gLastSerial[a] = gLastSerial[b];
    gLastSerial[b] = serial;
    // Worked out from the ids and not from a and b, so it is also right on a machine whose own
    // player isn't part of the swap.
    for (u8 i = 0; i < 4; ++i)
        if (gMPlaySlots[i].used && gMPlaySlots[i].id == gPlayerID) gLocalPlayer = static_cast<i8>(i);
    if (!fromNetwork) MessageSwapPlayer(a, b);
    InvalidateScreen();
}

// Finds the scenario by exact file name, so machines needn't have it at the same index. Nothing is
// sent from here, unlike MPlaySelectScenario. Without a match it returns false and the old choice
// stands.
bool MPlaySelectScenarioByName(const char* name) {
    if (!name) return false;
    for (i16 i = 0; i < gNumScenarios && i < kMaxScenarios; ++i) {
        const char* file = gScenarioList[i].fileName;
        if (file && std::strcmp(file, name) == 0) {
            gSelectedScenario = i;
            // Scrolled to only when it is out of sight.
            if (i < gScenarioListTop || i >= gScenarioListTop + kScenarioRows) gScenarioListTop = i;
            ClampScenarioTop();
            gDescTopLine = 0;
            if (OnScreen() && StagingShown()) {
                PlaceScenarioThumb();
                MPlayRefreshSlots();
            }
            InvalidateScreen();
            return true;
        }
    }
    return false;
}

void AddChatLine(const char* text, u8 sender) {
    if (!text) return;
    // A full log loses its oldest line, and the new one goes into the freed last place.
    if (gChatIx >= kChatLines) {
        std::memmove(&gChatLog[0], &gChatLog[1], sizeof(ChatLine) * (kChatLines - 1));
        gChatIx = kChatLines - 1;
    }
    ChatLine& line = gChatLog[gChatIx];
    std::memset(&line, 0, sizeof line);
    line.sender = sender;
    CopyName(line.text, text);
    gChatOffset = static_cast<i16>(gChatIx - 12 < 0 ? 0 : gChatIx - 12);
    ++gChatIx;
    if (OnScreen() && StagingShown()) {
        PlaceChatThumb();
        Redraw(R_CHAT_TRACK);
        Redraw(R_CHAT_THUMB);
        DrawChat();
    }
}

void DrawChatLog(i16 slot) {
    if (!IsTextSlotUsable(slot)) return;
    ClearTextSlot(slot);
    const TextSlot& s = gTextSlots[slot];
    i32 y = s.y1;
    // Stops at the end of the log, after 13 lines, or once a line would start below the slot. Long
    // lines wrap, so fewer than 13 may fit.
    for (i32 i = std::max<i32>(gChatOffset, 0);
         i < gChatIx && i < kChatLines && i < gChatOffset + kChatShown && y <= s.y2; ++i) {
        const ChatLine& line = gChatLog[i];
        // One byte longer than the stored text, so a line that fills its field is still terminated
        // here.
        char text[kChatTextSize + 1] = {};
        std::memcpy(text, line.text, kChatTextSize);
        // A hot-seat game's own lines carry no player (255): they take the plain text colour.
        SetTextColor(line.sender < 4 ? kChatColours[line.sender] : kDefaultTextColor);
        DrawBuffer box = {&gMainBitmap, s.x1, y, s.x2, s.y2};
        // Each text row is 10 pixels high: a result of 0 moves on by 10, a result of 1 by 20.
        y += 10 * (DrawWrappedText(0, gGlyphColors, text, &box, false) + 1);
    }
    SetTextColor(kDefaultTextColor);
    AddDirtyRect(s.x1, s.y1, s.x2, s.y2);
}

// ---- the screen ----

void EnterMPlayScreen() {
    SetHotspotTable(MPlayHotspots);
    // Joining and searching wait on the network for seconds: the screen stays drawn.
    platform::SetSessionWaitHook(IdleStep);
    // Coming back from the pause or text entry mode finds the set-up as it was left; entering from
    // elsewhere clears it below. The hotspot table and the wait hook are set in both cases.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD) return;
    gChosenSession = -1;
    gChosenSessionName[0] = 0;
    std::memset(gChatLog, 0, sizeof gChatLog);
    gChatIx = 0;
    gChatOffset = 0;
    std::memset(gMPlaySlots, 0, sizeof gMPlaySlots);
    for (i16 r = 0; r < R_COUNT; ++r) SetFlag(r, HS_CHECKED, false);
    // 0 stands for not chosen yet; MPlayShowHostSettings turns it into 4.
    gNumPlayers = 0;
    gMPlayInitStaging = 1;
    gMPlayTurnPanel = 0;
    gSessionListTop = 0;
    gDescBox = {&gMainBitmap, 28, kDescTop, 284, kDescBottom};
    gMPlayDepth = -1;
    // Nothing of another screen's state starts a game from here.
    gSelectedScenario = -1;
    gIsHost = 0;
    // The table keeps its flags between visits, so everything is hidden before the first panel is
    // shown.
    for (i16 r = 0; r < R_COUNT; ++r) Hide(r);
    MPlayShowSubScreen(kMPlayConnection, true);
}

bool DrawMPlayScreen() {
    if (!gRedrawFrame) return true;
    // On failure the redraw flag stays set, so the next call tries again.
    if (!DrawShape(&gScreenBuffer, &gMultiplayerShapes, FRAME_BACKDROP, 0, 0)) return false;
    gRedrawFrame = 0;
    // Forgetting the hover lets MPlayHoverHotspot write the help line again; it does nothing while
    // the record is unchanged.
    gHoverButton = -1;
    MPlayLayoutSubScreens();
    return true;
}

// With push, puts n on top of the stack; without it, shows again a sub-screen that is already
// there, as MPlayBack does. A full stack refuses the push and changes nothing.
void MPlayShowSubScreen(u8 n, bool push) {
    if (n >= kMPlaySubScreenCount) return;
    if (push) {
        if (gMPlayDepth + 1 >= kMPlaySubScreenCount) return;
        gMPlaySubScreens[++gMPlayDepth] = n;
    }
    const i16 first = kSubScreenRecords[n][0], last = kSubScreenRecords[n][1];
    // Records of the panels below are disabled but stay visible, so the stack remains on the
    // screen while clicks go to the top panel.
    for (i16 r = 0; r < R_COUNT; ++r)
        if ((r < first || r > last) && (MPlayHotspots[r].flags & HS_ENABLED)) Enable(r, false);
    for (i16 r = first; r <= last; ++r) {
        HotspotRecord& rec = MPlayHotspots[r];
        const bool clickable = rec.click != nullptr && (rec.flags & HS_NO_HOVER) == 0 && r != R_STAGING;
        Show(r, clickable);
    }
    switch (n) {
    case kMPlayConnection: Enable(R_LOBBY, false); break;
    case kMPlayStaging:
        // The scenario list is the host's; a joiner's rows and arrows follow it unpressed.
        for (i16 r = R_SCENARIO0; r <= R_SCEN_TRACK; ++r)
            if (gIsHost)
                Enable(r, true);
            else
                SetFlag(r, HS_ENABLED | HS_GREYED, false);
        // Start and the turn time are the host's; MPlayAllSlotsFilled is false for a joiner.
        Enable(R_TURN_TIME, gIsHost != 0);
        Enable(R_START, MPlayAllSlotsFilled());
        // Hidden until MPlayRefreshSlots shows the seats that the chosen scenario has, so it must
        // be called after this function.
        for (i16 r = R_SLOT0; r <= R_HANDICAP_VALUE0 + 3; ++r) Hide(r);
        for (i16 r = R_TURN_PANEL; r <= R_TURN_OK; ++r) Hide(r);
        break;
    default: break;
    }
    if (OnScreen()) {
        InvalidateScreen();
        MPlayLayoutSubScreens();
    }
}

void MPlayHideSubScreen(u8 n) {
    if (n >= kMPlaySubScreenCount) return;
    for (i16 r = kSubScreenRecords[n][0]; r <= kSubScreenRecords[n][1]; ++r) Hide(r);
}

void MPlayBack() {
    // The first panel can't be taken off; leaving it is the business of its own Cancel button.
    if (gMPlayDepth < 1) return;
    MPlayHideSubScreen(static_cast<u8>(gMPlaySubScreens[gMPlayDepth]));
    --gMPlayDepth;
    const i16 below = gMPlaySubScreens[gMPlayDepth];
    // The prompt above has overwritten the shared title and gMPlayPrompt, and hiding it has hidden
    // the shared records. Both are put back here: going back from the player name to the session
    // name sets prompt 0 again.
    if (below >= 1 && below <= 3) {
        gMPlayPrompt = static_cast<u8>(below - 1);
        MPlayHotspots[R_PROMPT_TITLE].textId = gMPlayPrompt == 0   ? TEXT_SESSION_NAME
                                               : gMPlayPrompt == 1 ? TEXT_PLAYER_NAME
                                                                   : TEXT_HOST_ADDRESS;
    }
    MPlayShowSubScreen(static_cast<u8>(below), false);
    InvalidateScreen();
}

void MPlayLayoutSubScreens() {
    if (!OnScreen()) return;
    // Goes from the bottom up, so later panels cover earlier ones. Records shared by two stacked
    // prompts are placed and drawn for the lower one first and then moved, so they end up at the
    // upper one's place, which is where clicks belong.
    for (i16 d = 0; d <= gMPlayDepth; ++d) {
        const i16 n = gMPlaySubScreens[d];
        if (n < 0 || n >= kMPlaySubScreenCount) continue;
        i16 ox = 0, oy = 0;
        PanelOrigin(n, d, &ox, &oy);
        for (i16 r = kSubScreenRecords[n][0]; r <= kSubScreenRecords[n][1]; ++r) {
            HotspotRecord& rec = MPlayHotspots[r];
            const Place& p = gLayout[r];
            rec.x1 = static_cast<i16>(p.x1 + ox);
            rec.y1 = static_cast<i16>(p.y1 + oy);
            rec.x2 = static_cast<i16>(p.x2 + ox);
            rec.y2 = static_cast<i16>(p.y2 + oy);
        }
        for (i16 r = kSubScreenRecords[n][0]; r <= kSubScreenRecords[n][1]; ++r)
            if (MPlayHotspots[r].flags & HS_VISIBLE) DrawButton(MPlayHotspots, r);
        // Drawn after the records because R_STAGING paints the whole room and would cover them.
        if (n == kMPlayStaging) {
            DrawDescription();
            DrawChat();
        }
    }
    // The thumbs stand where their lists are.
    if (TopSubScreen() == kMPlaySessionList) {
        // Must follow the loop, since it reads the track's rectangle after it has been moved to
        // the panel's place.
        PlaceSessionThumb();
        RedrawButton(R_SESSION_TRACK);
        RedrawButton(R_SESSION_THUMB);
    }
}

void MPlayShowConnectionType() { MPlayShowSubScreen(kMPlayConnection, true); }
void MPlayShowSessionNamePrompt() { ShowPrompt(0); }
void MPlayShowPlayerNamePrompt() { ShowPrompt(1); }
void MPlayShowAddressPrompt() { ShowPrompt(2); }

void MPlayShowHostSettings() {
    // Keeps an earlier valid choice and otherwise offers 4; the mark on the buttons is then set to
    // match.
    if (gNumPlayers < 2 || gNumPlayers > 4) gNumPlayers = 4;
    for (i16 k = 0; k < 3; ++k) SetFlag(static_cast<i16>(R_TWO + k), HS_CHECKED, gNumPlayers == 2 + k);
    MPlayShowSubScreen(kMPlayHostSettings, true);
}

void MPlayShowHostOrJoin() { MPlayShowSubScreen(kMPlayHostOrJoin, true); }

void MPlayShowSessionList() {
    gChosenSession = -1;
    gChosenSessionName[0] = 0;
    gSessionListTop = 0;
    // The list fills when the search is over; a search left running by an earlier visit is
    // dropped.
    StopSessionSearch();
    ClearChoiceList();
    gLastPoll = platform::Milliseconds();
    // True from PollSessionList means that the search is already over; otherwise MPlayPollSessions
    // carries it on over later passes.
    gSearching = !PollSessionList();
    MPlayShowSubScreen(kMPlaySessionList, true);
}

void MPlayShowStaging() {
    // Comes before the push because the room's parts need the scenario list. The seats can't be
    // shown yet at that point, as MPlaySetSlotEnabled works only with the room on top, so
    // MPlayRefreshSlots runs again at the end.
    if (gMPlayInitStaging) {
        InitMPlayScenario();
        gMPlayInitStaging = 0;
    }
    MPlayShowSubScreen(kMPlayStaging, true);
    PlaceScenarioThumb();
    PlaceChatThumb();
    ScrollDescription(0);
    MPlayRefreshSlots();
}

// Highlights nothing: it puts back the piece of the panel or room picture that lies under the
// record.
void MPlayHighlightButton(i16 record) {
    if (record < 0 || record >= R_COUNT) return;
    RestoreUnder(record);
}

// Draws the text or flag that belongs on a record; what to draw is chosen by index range. Hidden
// records are skipped.
void MPlayDrawHotspot(i16 record) {
    if (record < 0 || record >= R_COUNT) return;
    const HotspotRecord& r = MPlayHotspots[record];
    if (!(r.flags & HS_VISIBLE)) return;
    const bool greyed = (r.flags & HS_GREYED) != 0;
    if (record == R_IPX || record == R_TCPIP || record == R_LOBBY || record == R_JOIN || record == R_HOST) {
        if (const char* text = GetString(STR_GUI, r.textId)) {
            SetTextColor(greyed ? 11 : kRowColour);
            DrawTextAt(r.x1 + 19, r.y1 + 3, &gScreenBuffer, "%s", text);
        }
    } else if (record == R_PROMPT_LINE) {
        i16 size = 0;
        const char* field = PromptBuffer(&size);
        SetTextColor(kTextColour);
        DrawTextAt(r.x1, r.y1, &gScreenBuffer, "%s", field);
    } else if (record >= R_SESSION0 && record < R_SESSION0 + kSessionRows) {
        const i16 index = static_cast<i16>(gSessionListTop + record - R_SESSION0);
        // Rows beyond the end of the list get no text.
        if (index < gChoiceCount) {
            SetTextColor(index == gChosenSession ? kChosenColour : kRowColour);
            DrawTextAt(r.x1 + 4, r.y1 + 3, &gScreenBuffer, "%s", gChoiceList[index].name);
        }
    } else if (record >= R_SCENARIO0 && record < R_SCENARIO0 + kScenarioRows) {
        const i32 index = gScenarioListTop + record - R_SCENARIO0;
        if (ValidScenario(index) && gScenarioList[index].title) {
            SetTextColor(index == gSelectedScenario ? kChosenColour : kRowColour);
            DrawTextAt(r.x1 + 9, r.y1 + 7, &gScreenBuffer, "%s", gScenarioList[index].title);
        }
    } else if (record == R_CHAT_LINE) {
        // The line waits for a click; the log above shows what was said.
    } else if (record >= R_SLOT0 && record < R_SLOT0 + 4) {
        const i16 slot = static_cast<i16>(record - R_SLOT0);
        const ScenarioListEntry* e = SelectedEntry();
        if (!e) return;
        // A first country of 0 means that the scenario doesn't use this seat. Flag frames count
        // from 0, so country 1 has frame 0.
        const u8 country = e->players[slot].country[0];
        if (country > 0) DrawShape(&gScreenBuffer, &gFlagShapes, country - 1, r.x1 + 4, r.y1 + 3);
        if (gMPlaySlots[slot].used) {
            char name[kMPlayNameSize + 1] = {};
            std::memcpy(name, gMPlaySlots[slot].name, kMPlayNameSize);
            SetTextColor(slot == gLocalPlayer ? kChosenColour : kRowColour);
            DrawTextAt(r.x1 + 36, r.y1 + 6, &gScreenBuffer, "%s", name);
        }
    } else if (record >= R_HANDICAP_VALUE0 && record < R_HANDICAP_VALUE0 + 4) {
        const i16 slot = static_cast<i16>(record - R_HANDICAP_VALUE0);
        const TextSlot& s = gTextSlots[SLOT_HANDICAP0 + slot];
        char text[12];
        std::snprintf(text, sizeof text, "%d", gHandicap[slot]);
        SetTextColor(kTextColour);
        // Centred in the text slot: from x1 = 100 to x2 = 140, a text 12 pixels wide starts at 100
        // + 20 - 6 = 114.
        DrawTextAt(s.x1 + (s.x2 - s.x1) / 2 - GetTextWidth(text) / 2, s.y1, &gScreenBuffer, "%s", text);
    } else if (record == R_TURN_VALUE) {
        const TextSlot& s = gTextSlots[SLOT_TURN_TIME];
        char text[12];
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(gTurnTimeLimit));
        SetTextColor(kTextColour);
        DrawTextAt(s.x1 + (s.x2 - s.x1) / 2 - GetTextWidth(text) / 2, s.y1, &gScreenBuffer, "%s", text);
        if (const char* label = GetString(STR_GUI, TEXT_TURN_MINUTES)) {
            const HotspotRecord& panel = MPlayHotspots[R_TURN_PANEL];
            const i32 mid = panel.x1 + (panel.x2 - panel.x1) / 2;
            SetTextColor(kRowColour);
            DrawTextAt(mid - GetTextWidth(label) / 2, r.y1 - 30, &gScreenBuffer, "%s", label);
        }
    }
    SetTextColor(kTextColour);
}

void MPlayHoverHotspot() {
    const i16 record = gActiveButton;
    if (record == gHoverButton) return;
    const i16 top = TopSubScreen();
    // Records of lower panels are still on the screen but must not change the help line. The
    // prompts count as 1 here because SubScreenOf reports them so. R_SCREEN is let through, and
    // having no text it clears the line.
    if (record >= 0 && record < R_COUNT && record != R_SCREEN &&
        SubScreenOf(record) != (top >= 1 && top <= 3 ? 1 : top))
        return;
    SetHoverButton(record);
    const char* text = nullptr;
    if (record >= 0 && record < R_COUNT && MPlayHotspots[record].textId >= 0 &&
        !(MPlayHotspots[record].flags & HS_NO_HOVER))
        text = GetString(STR_GUI, MPlayHotspots[record].textId);
    HelpLine(top == kMPlayStaging ? SLOT_STAGING_HELP : SLOT_HELP, text);
}

// Single records are handled in the switch, the repeated ones by range below it, where subtracting
// the base gives the row or seat. The scenario, seat, handicap and time changes check gIsHost here
// or in the function they call.
void MPlayClick() {
    const i16 b = gActiveButton;
    switch (b) {
    case R_IPX:
    // The group ends at R_TCPIP, so the lobby box isn't part of the choice.
    case R_TCPIP: Exclusive(R_IPX, R_TCPIP, b); return;
    case R_CONN_OK: ConnectionOk(); return;
    case R_CONN_CANCEL:
        // No session is open yet; what the connection choice opened goes too.
        CloseSession();
        gMultiplayer = 0;
        SetGameMode(MODE_START, true);
        return;
    case R_PROMPT_LINE: EditPrompt(); return;
    case R_PROMPT_OK: PromptOk(); return;
    case R_TWO:
    case R_TWO + 1:
    case R_FOUR:
        Exclusive(R_TWO, R_FOUR, b);
        // R_TWO, the record after it and R_FOUR are neighbours, so the middle button gives 2 + 15
        // - 14 = 3.
        gNumPlayers = static_cast<u8>(2 + b - R_TWO);
        return;
    case R_SETTINGS_OK: SettingsOk(); return;
    case R_SETTINGS_CANCEL:
        gNumPlayers = 4;
        MPlayBack();
        return;
    case R_JOIN:
    case R_HOST: Exclusive(R_JOIN, R_HOST, b); return;
    case R_HJ_OK: HostOrJoinOk(); return;
    case R_PROMPT_CANCEL:
    case R_HJ_CANCEL:
    case R_LIST_CANCEL: MPlayBack(); return;
    case R_SESSION_UP:
        if (gSessionListTop > 0) --gSessionListTop;
        PlaceSessionThumb();
        DrawSessionRows();
        return;
    case R_SESSION_DOWN:
        ++gSessionListTop;
        ClampSessionTop();
        PlaceSessionThumb();
        DrawSessionRows();
        return;
    case R_SESSION_TRACK: {
        const HotspotRecord& t = MPlayHotspots[R_SESSION_TRACK];
        gSessionListTop = ScrollBarTrackClick(&gSessionStep, &gSessionPositions, gChoiceCount, kSessionRows,
                                              t.y1, t.y2, 0, R_SESSION_THUMB, 1);
        ClampSessionTop();
        DrawSessionRows();
        return;
    }
    case R_LIST_OK: SessionListOk(); return;
    case R_DESC_UP: ScrollDescription(-1); return;
    case R_DESC_DOWN: ScrollDescription(1); return;
    case R_DESC_TRACK: {
        const ScenarioListEntry* e = SelectedEntry();
        gDescLineCount = static_cast<i16>(e ? CountWrappedLines(e->description, &gDescBox) : 0);
        gDescTopLine = ScrollBarTrackClick(&gDescStep, &gDescPositions, gDescLineCount, kDescLines, 60, 185,
                                           0, R_DESC_THUMB, 1);
        // A delta of 0 clamps the position from the track click and redraws the bar and the text.
        ScrollDescription(0);
        return;
    }
    case R_SCEN_UP:
        if (!gIsHost) return;
        if (gScenarioListTop > 0) --gScenarioListTop;
        PlaceScenarioThumb();
        DrawScenarioRows();
        return;
    case R_SCEN_DOWN:
        if (!gIsHost) return;
        ++gScenarioListTop;
        ClampScenarioTop();
        PlaceScenarioThumb();
        DrawScenarioRows();
        return;
    case R_SCEN_TRACK:
        if (!gIsHost) return;
        gScenarioListTop = ScrollBarTrackClick(&gListStep, &gListPositions, gNumScenarios, kScenarioRows, 257,
                                               414, 0, R_SCEN_THUMB, 1);
        ClampScenarioTop();
        DrawScenarioRows();
        return;
    case R_CHAT_UP:
        if (gChatOffset > 0) --gChatOffset;
        PlaceChatThumb();
        DrawChat();
        return;
    case R_CHAT_DOWN:
        if (gChatOffset + kChatShown + 1 <= gChatIx) ++gChatOffset;
        PlaceChatThumb();
        DrawChat();
        return;
    case R_CHAT_LINE: MPlayGetChat(); return;
    case R_TURN_TIME: ShowTurnPanel(); return;
    case R_START: MPlayStartGameClick(); return;
    case R_QUIT: QuitSetup(); return;
    case R_TURN_UP:
        if (gIsHost) SetTurnTime(gTurnTimeLimit + 1);
        return;
    case R_TURN_DOWN:
        if (gIsHost) SetTurnTime(static_cast<i32>(gTurnTimeLimit) - 1);
        return;
    // Nothing is left to send, because each step has already gone out from SetTurnTime; this only
    // closes the panel and brings the seats back.
    case R_TURN_OK: MPlayRefreshSlots(); return;
    default: break;
    }
    if (b >= R_SESSION0 && b < R_SESSION0 + kSessionRows) {
        ChooseSession(static_cast<i16>(b - R_SESSION0));
    } else if (b >= R_SCENARIO0 && b < R_SCENARIO0 + kScenarioRows) {
        if (!gIsHost) return;
        const i32 index = gScenarioListTop + b - R_SCENARIO0;
        if (!ValidScenario(index)) return;
        gSelectedScenario = static_cast<i16>(index);
        MPlaySelectScenario();
    } else if (b >= R_SLOT0 && b < R_SLOT0 + 4) {
        ClickSeat(static_cast<i16>(b - R_SLOT0));
    } else if (b >= R_HANDICAP_UP0 && b < R_HANDICAP_UP0 + 4) {
        if (gIsHost)
            SetHandicap(static_cast<u8>(b - R_HANDICAP_UP0), gHandicap[b - R_HANDICAP_UP0] + kHandicapStep);
    } else if (b >= R_HANDICAP_DOWN0 && b < R_HANDICAP_DOWN0 + 4) {
        if (gIsHost)
            SetHandicap(static_cast<u8>(b - R_HANDICAP_DOWN0),
                        gHandicap[b - R_HANDICAP_DOWN0] - kHandicapStep);
    }
}

// Needs gNumPlayers to be set, since the list is built for that number of players. The first
// scenario is chosen, or none if the list is empty, and the handicaps go back to 100.
void InitMPlayScenario() {
    gMultiplayer = 1;
    gSupplyRules = 1;
    gWeatherRules = 1;
    BuildScenarioList(gNumPlayers);
    gScenarioListTop = 0;
    gSelectedScenario = gNumScenarios > 0 ? 0 : -1;
    gDescTopLine = 0;
    for (i32& h : gHandicap) h = kDefaultHandicap;
    MPlayRefreshSlots();
}

// Acts on an index already put into gSelectedScenario: redraws what depends on it and sends the
// file name to the other machines.
void MPlaySelectScenario() {
    const ScenarioListEntry* e = SelectedEntry();
    if (!e) return;
    gDescTopLine = 0;
    ScrollDescription(0);
    DrawScenarioRows();
    MPlayRefreshSlots();
    if (e->fileName) MessageSetScenario(e->fileName);
}

// Closes the turn-time panel before the seats are shown, as both use the same area. A seat is
// shown when the scenario gives it a first country, whether or not a player sits there.
void MPlayRefreshSlots() {
    gMPlayTurnPanel = 0;
    for (i16 r = R_TURN_PANEL; r <= R_TURN_OK; ++r) Hide(r);
    const ScenarioListEntry* e = SelectedEntry();
    for (i16 k = 0; k < 4; ++k) MPlaySetSlotEnabled(k, e && e->players[k].country[0] != 0);
    if (OnScreen() && StagingShown()) InvalidateScreen();
}

void MPlaySetSlotEnabled(i16 slot, bool on) {
    if (slot < 0 || slot > 3 || !StagingShown()) return;
    const i16 records[4] = {static_cast<i16>(R_SLOT0 + slot), static_cast<i16>(R_HANDICAP_UP0 + slot),
                            static_cast<i16>(R_HANDICAP_DOWN0 + slot),
                            static_cast<i16>(R_HANDICAP_VALUE0 + slot)};
    for (i16 r : records) {
        if (!on) {
            // The background is put back only where something was drawn, which spares needless
            // redrawing of seats that were already hidden.
            const bool was = (MPlayHotspots[r].flags & HS_VISIBLE) != 0;
            Hide(r);
            if (was && OnScreen()) RestoreUnder(r);
            continue;
        }
        // The seat button and the value; the handicap arrows are the host's, greyed elsewhere.
        Show(r, r != records[3]);
        // Has to follow Show, which has just enabled the arrows for everyone.
        if ((r == records[1] || r == records[2]) && !gIsHost) Enable(r, false);
        Redraw(r);
    }
}

// Keeps the entry line open after each sent line, so that several can be typed in a row. It ends
// on a cancel, on a click elsewhere, or when the staging room is gone. An empty line is not sent.
void MPlayGetChat() {
    for (;;) {
        if (!EditTextField(kChatEntryChars, 0, nullptr, DrawChatEntry)) break;
        if (gEditClickPending) {
            // A click elsewhere ends the chat; it acts on what it fell on.
            gEditClickPending = 0;
            Redraw(R_CHAT_LINE);
            ReplayDeferredClick();
            return;
        }
        if (gEditCancelled) break;
        if (gEditText[0]) {
            const u8 me = static_cast<u8>(gLocalPlayer >= 0 ? gLocalPlayer : 0);
            // The line is sent to the other players and added to the log here as a separate step.
            MessageChat(gEditText, me, MODE_NETWORK_SETUP, kToAll);
            AddChatLine(gEditText, me);
        }
        // The session may have ended while we typed.
        if (gGameMode != MODE_NETWORK_SETUP || !StagingShown()) return;
    }
    Redraw(R_CHAT_LINE);
}

void MPlayStartGameClick() {
    // Only the host starts, from the staging room, with every seat taken; a joiner's Start or
    // Escape would run a game nobody else has.
    if (!gIsHost || !StagingShown() || !MPlayAllSlotsFilled() || !Service().IsOpen()) return;
    MPlayStartGame();
}

// Loads the chosen scenario, sets the players, tells the other machines and starts the game.
// Returns false when nothing is chosen or the load fails.
bool MPlayStartGame() {
    const ScenarioListEntry* e = SelectedEntry();
    if (!e || !e->fileName) return false;
    // The name and the players are copied because e points into the list that is freed before the
    // load.
    char name[kPathSize];
    std::snprintf(name, sizeof name, "%s", e->fileName);
    ScenarioPlayer players[kMaxPlayers];
    std::memcpy(players, e->players, sizeof players);
    char path[kPathSize];
    MakeScenarioPath(name, path);
    FreeScenarioList();
    const u32 seed = GetClockSeed();
    // The dice are seeded before the load, and the same seed is sent afterwards, so that others
    // can draw the same numbers.
    SeedRandom(seed);
    // The list has been freed by now, so a failed load builds it again and finds the scenario by
    // name, which leaves the room as it was.
    if (!LoadScenario(path, SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) {
        BuildScenarioList(gNumPlayers);
        MPlaySelectScenarioByName(name);
        InvalidateScreen();
        return false;
    }
    // A new game: nobody brings prestige or a record of an earlier one.
    std::memset(gPrestige, 0, sizeof gPrestige);
    std::memset(gDossiers, 0, sizeof gDossiers);
    // The players are set before the start goes out, so that the others start with them.
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        gPlayers[p].computer = 0;
        if (players[p].country[0] == 0)
            gPlayers[p].present = 0;
        else
            SetPlayer(p, players[p].side, players[p].stance);
    }
    // The seed goes out ahead of the start message, in the same order as here: first the dice,
    // then the scenario.
    MessageSaveSeed(seed);
    SendStartMessage(name);
    PlayScenarioMusic();
    StartGame(TURN_FULL);
    // A network game is recorded like every other game.
    NewReplay();
    return true;
}

// Called over and over while the session list is on top. Each pass starts a search when one is due
// or carries on the one that is running.
void MPlayPollSessions() {
    if (!OnScreen() || TopSubScreen() != kMPlaySessionList) return;
    const u32 now = platform::Milliseconds();
    if (!gSearching) {
        // The unsigned difference stays right when the millisecond clock wraps round to 0.
        if (now - gLastPoll < kSessionPollMs) return;
        gLastPoll = now;
        gSearching = true;
    }
    // The names are copied before polling because a finished search replaces gChoiceList, and the
    // old list is needed to tell whether anything changed.
    char shown[kMaxChoices][platform::kSessionNameSize];
    const i16 before = gChoiceCount;
    for (i16 i = 0; i < before; ++i) std::memcpy(shown[i], gChoiceList[i].name, sizeof shown[i]);
    // The shown list stays until the search is over.
    if (!PollSessionList()) return;
    gSearching = false;
    bool changed = gChoiceCount != before;
    for (i16 i = 0; i < gChoiceCount && !changed; ++i)
        changed = std::strcmp(shown[i], gChoiceList[i].name) != 0;
    // An unchanged list isn't redrawn, and the chosen index is still right.
    if (!changed) return;
    // The chosen session keeps its place by name, or is no longer chosen.
    gChosenSession = -1;
    for (i16 i = 0; i < gChoiceCount; ++i)
        if (gChosenSessionName[0] && std::strcmp(gChoiceList[i].name, gChosenSessionName) == 0)
            gChosenSession = i;
    // The chosen session is gone, so its name goes too; otherwise SessionListOk would have a name
    // without a row.
    if (gChosenSession < 0) gChosenSessionName[0] = 0;
    // The new list may be shorter than the one that was scrolled.
    ClampSessionTop();
    InvalidateScreen();
}

// Seats from gNumPlayers on don't count as free: in a two-player game only seats 0 and 1 are
// looked at. -1 means that they are all taken.
i8 MPlayFirstFreeSlot() {
    for (i8 i = 0; i < 4 && i < gNumPlayers; ++i)
        if (!gMPlaySlots[i].used) return i;
    return -1;
}

// The test of gNumPlayers is needed because with 0 players MPlayFirstFreeSlot also returns -1,
// which would look like a full table.
bool MPlayAllSlotsFilled() { return gIsHost && gNumPlayers > 0 && MPlayFirstFreeSlot() < 0; }

// Writes the name to out, with a number added when a seated player already has it: if "Anna" is
// taken the result is "Anna 2", and if that is taken too, "Anna 3". Long names are cut to leave
// room for the number.
void MPlayUniqueName(char out[kMPlayNameSize], const char* name) {
    // Room for " 9" after the name.
    char base[kMPlayNameSize - 3] = {};
    if (name) std::strncpy(base, name, sizeof base - 1);
    std::memset(out, 0, kMPlayNameSize);
    std::memcpy(out, base, sizeof base);
    // Each pass tests the name written by the pass before, the first one the plain name, and then
    // writes the next candidate.
    for (char n = '2'; n <= '9'; ++n) {
        bool taken = false;
        for (const MPlayPlayerSlot& s : gMPlaySlots)
            if (s.used && std::strncmp(s.name, out, kMPlayNameSize) == 0) taken = true;
        if (!taken) return;
        const size_t len = std::strlen(base);
        std::memcpy(out, base, len);
        out[len] = ' ';
        out[len + 1] = n;
        out[len + 2] = 0;
    }
}

// To be called when a seat is filled, since Start depends on the seats and isn't checked again by
// itself.
void MPlayUpdateStartButton() {
    Enable(R_START, MPlayAllSlotsFilled() && StagingShown());
    Redraw(R_START);
}

// The layout as the table is written: kept before the first move.
namespace {
// Objects in one source file are set up in the order they are defined, so this has to stay below
// the table and gLayout. Copied after a layout, the rectangles would already hold a panel's offset
// and get it twice.
struct LayoutInit {
    LayoutInit() {
        for (i16 r = 0; r < R_COUNT; ++r)
            gLayout[r] = {MPlayHotspots[r].x1, MPlayHotspots[r].y1, MPlayHotspots[r].x2, MPlayHotspots[r].y2};
    }
} gLayoutInit;
}  // namespace
