#include "screens/Start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Window.h"

#include "base/Debug.h"
#include "screens/Init.h"
#include "sound/Sound.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Password.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

enum : i16 {
    TEXT_NEW_EMAIL_GAME = 231,
    TEXT_LOAD_EMAIL_GAME = 228,
    TEXT_EMAIL_TITLE = 51,
    TEXT_PASSWORD_TITLE = 303,
    TEXT_WRONG_PASSWORD = 420,
    TEXT_VERSION = 438,
    TEXT_INFO_FIRST = 356,
    TEXT_INFO_RETURN = 423,
};

// The info page's key lines: slot 252 + k shows text 356 + k; slot 285 stays empty.
constexpr i16 kInfoFirstSlot = 252;
constexpr i16 kInfoLastSlot = 293;
constexpr i16 kInfoEmptySlot = 285;
constexpr i16 kInfoReturnSlot = 294;

// What a typed password is shown as.
constexpr char kPasswordMask = '*';

constexpr u16 kMainButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW | HS_CUSTOM_DRAW;
constexpr u16 kPanelRecord = HS_PRE_DRAW | HS_CUSTOM_DRAW;

}  // namespace

HotspotRecord StartHotspots[] = {
    {kMainButton, 291, 431, 315, 454, 137, 156, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 323, 431, 347, 454, 138, 155, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 355, 431, 379, 454, 139, 157, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 387, 431, 411, 454, 140, 51, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 419, 431, 443, 454, 141, 302, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 451, 431, 474, 454, 142, 159, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 483, 431, 506, 454, 143, 160, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 515, 431, 539, 454, 144, 162, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 547, 431, 571, 454, 145, 158, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    {kMainButton, 579, 431, 602, 454, 146, 163, 0, StartButtonBackground, DrawStartButtonLabel,
     StartScreenClick, nullptr, ShowButtonTooltip},
    // The e-mail panel: its frame, the two options, OK and Cancel.
    {kPanelRecord, 100, 100, 358, 251, 249, -1, 0, StartButtonBackground, DrawStartButtonLabel, nullptr,
     nullptr, nullptr},
    {kPanelRecord, 124, 158, 304, 170, 253, TEXT_NEW_EMAIL_GAME, 0, StartButtonBackground,
     DrawStartButtonLabel, SelectEmailNew, nullptr, nullptr},
    {kPanelRecord, 124, 183, 304, 195, 253, TEXT_LOAD_EMAIL_GAME, 0, StartButtonBackground,
     DrawStartButtonLabel, SelectEmailLoad, nullptr, nullptr},
    {kPanelRecord, 276, 210, 300, 234, 63, -1, 0, StartButtonBackground, DrawStartButtonLabel, EmailMenuOk,
     nullptr, nullptr},
    {kPanelRecord, 308, 210, 332, 234, 228, -1, 0, StartButtonBackground, DrawStartButtonLabel,
     EmailMenuCancel, nullptr, nullptr},
    // The password panel: its frame, the text line, OK and Cancel.
    {kPanelRecord, 110, 110, 368, 261, 247, -1, 0, StartButtonBackground, DrawStartButtonLabel, nullptr,
     nullptr, nullptr},
    {kPanelRecord, 132, 167, 340, 174, -1, -1, 0, StartButtonBackground, DrawStartButtonLabel,
     EmailPasswordEntered, nullptr, nullptr},
    {kPanelRecord, 276, 214, 300, 238, 63, -1, 0, StartButtonBackground, DrawStartButtonLabel,
     EmailPasswordOk, nullptr, nullptr},
    {kPanelRecord, 308, 214, 332, 238, 228, -1, 0, StartButtonBackground, DrawStartButtonLabel,
     EmailPasswordCancel, nullptr, nullptr},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
static_assert(sizeof StartHotspots / sizeof StartHotspots[0] == START_RECORD_COUNT + 1);

HotspotRecord InfoHotspots[] = {
    {HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW, 570, 408, 594, 432, 63, 104, 0, InfoButtonBackground, nullptr,
     InfoScreenOk, nullptr, ShowButtonTooltip},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

i16 gPasswordPlayer = 0;

// Language text files ------------------------------------------------------------------

char* gTextFileData = nullptr;

bool LoadTextFile(const char* name) {
    FreeTextFile();
    if (!name || !*name) return false;
    char path[kPathSize + 8];
    std::snprintf(path, kPathSize, "%s", name);
    // Only the file's own extension goes: a dot in a folder name stays.
    char* file = std::strrchr(path, '/');
    file = file ? file + 1 : path;
    if (char* dot = std::strrchr(file, '.')) *dot = '\0';
    std::strcat(path, LanguageSuffix());
    u32 size = 0;
    // Without a buffer the text comes NUL-terminated.
    gTextFileData = static_cast<char*>(LoadWholeFile(path, 0, &size, nullptr));
    return gTextFileData != nullptr;
}

void FreeTextFile() {
    std::free(gTextFileData);
    gTextFileData = nullptr;
}

// Start screen ---------------------------------------------------------------------------

namespace {

bool ReturningFromOverlay() { return gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD; }

// The start picture's frame for the language: English 0, German 1, French 2.
i32 StartPictureFrame() {
    if (gLanguage == LANGUAGE_GERMAN) return 1;
    if (gLanguage == LANGUAGE_FRENCH) return 2;
    return 0;
}

void ShowRecord(i16 record, bool on) {
    HotspotRecord& r = StartHotspots[record];
    if (on)
        r.flags |= HS_VISIBLE;
    else
        r.flags &= ~HS_VISIBLE;
    SetTableButtonEnabled(StartHotspots, record, on);
}

void ShowFrame(i16 record, bool on) {
    if (on)
        StartHotspots[record].flags |= HS_SHAPE_ONLY;
    else
        StartHotspots[record].flags &= ~HS_SHAPE_ONLY;
}

void EnableMainRow(bool on) {
    for (i16 i = START_NEW_SCENARIO; i <= START_EXIT; ++i) SetTableButtonEnabled(StartHotspots, i, on);
}

// Draws a full picture clipped to a record's rectangle, the picture's hot spot at (x, y).
void RestoreUnder(const HotspotRecord& r, const ShapeTable* shapes, i32 frame, i16 x, i16 y) {
    DrawBuffer box;
    SetScreenRect(&box, r.x1, r.y1, r.x2, r.y2);
    DrawShape(&box, shapes, frame, x - r.x1, y - r.y1);
}

void PlayMovie(const char* name) {
    StopMusic();
    char path[kPathSize];
    MakeSmackPath(name, path);
    PlaySmack(path, true);
}

// The typed text as it is shown: one mask character for each.
void MaskText(const char* text, char* out, size_t size) {
    size_t n = text ? std::strlen(text) : 0;
    if (n >= size) n = size - 1;
    std::memset(out, kPasswordMask, n);
    out[n] = '\0';
}

// Keeps the digest of the text just typed as the prompt's player's password; the typed text
// is wiped.
void StoreTypedPassword() {
    if (gPasswordPlayer < 0 || gPasswordPlayer >= kMaxPlayers) return;
    u8 digest[kEmailPasswordSize];
    if (DigestEmailPassword(gEditText, digest))
        std::memcpy(gEmailPasswords[gPasswordPlayer], digest, sizeof digest);
    WipeSecret(gEditText, sizeof gEditText);
    WipeSecret(digest, sizeof digest);
}

}  // namespace

void EnterStartScreen() {
    SetHotspotTable(StartHotspots);
    gScenarioSettingsMode = 0;
    gCampaignGame = 0;
    if (ReturningFromOverlay()) return;
    gEmailGame = 0;
    ResetStartMenu();
    DrawStartScreen();
}

bool DrawStartScreen() {
    if (gRedrawFrame) {
        if (LoadStartPicture()) DrawShape(&gScreenBuffer, &gStartPicture, StartPictureFrame(), 0, 0);
        gRedrawFrame = 0;
        if (const char* version = GetString(STR_GUI, TEXT_VERSION))
            DrawTextAt(5, 5, &gScreenBuffer, "%s", version);
    }
    DrawButtons(StartHotspots);
    return true;
}

void StartScreenClick() {
    const i16 button = gActiveButton;
    if (button < START_NEW_SCENARIO || button > START_EXIT) return;
    // A key stands for its button only while the button can be clicked (not under a panel).
    if (!(StartHotspots[button].flags & HS_ENABLED)) return;
    switch (button) {
    case START_NEW_SCENARIO: SetGameMode(MODE_SCENARIO_SELECT, true); break;
    case START_CAMPAIGN: SetGameMode(MODE_CAMPAIGN_SELECT, true); break;
    case START_NETWORK: SetGameMode(MODE_NETWORK_SETUP, true); break;
    case START_EMAIL: OpenEmailMenu(); break;
    case START_HIGH_SCORES: SetGameMode(MODE_HIGH_SCORES, true); break;
    case START_EDITOR: SetGameMode(MODE_SCENARIO_SETTINGS, true); break;
    case START_LOAD:
        gLoadSaveReturnMode = MODE_START;
        SetGameMode(MODE_LOAD, true);
        break;
    case START_INTRO: PlayMovie("introfnl.smk"); break;
    case START_CREDITS: PlayMovie("credits.smk"); break;
    case START_EXIT: endgame(__LINE__, __FILE__); break;
    default: break;
    }
}

void StartButtonBackground(i16 record) {
    if (record < 0 || record >= START_RECORD_COUNT) return;
    const HotspotRecord& r = StartHotspots[record];
    if (record <= START_EMAIL_PANEL)
        RestoreUnder(r, &gStartPicture, 0, 0, 0);
    else if (record < START_PASSWORD_PANEL)
        RestoreUnder(r, &gMultiplayerShapes, 8, 100, 100);
    else
        RestoreUnder(r, &gMultiplayerShapes, 6, 110, 110);
}

void DrawStartButtonLabel(i16 record) {
    if (record < 0 || record >= START_RECORD_COUNT) return;
    const HotspotRecord& r = StartHotspots[record];
    switch (record) {
    case START_EMAIL_PANEL:
    case START_PASSWORD_PANEL: {
        const char* title =
            GetString(STR_GUI, record == START_EMAIL_PANEL ? TEXT_EMAIL_TITLE : TEXT_PASSWORD_TITLE);
        if (title) DrawTextCentered(r.x1, r.y1 + 12, r.x2, r.y1 + 19, &gScreenBuffer, "%s", title);
        break;
    }
    case START_PASSWORD_TEXT:
        // The line the password is typed on, framed so that it can be found.
        if (r.flags & HS_VISIBLE) DrawBevelFrame(&gScreenBuffer, r.x1 - 3, r.y1 - 3, r.x2 + 3, r.y2 + 3, 255);
        break;
    case START_EMAIL_NEW:
    case START_EMAIL_LOAD:
        // An option row: its check box at the left, the option's text beside it.
        if (!(r.flags & HS_VISIBLE)) break;
        if (const char* text = GetString(STR_GUI, r.textId))
            DrawTextAt(r.x1 + 20, r.y1 + (r.y2 - r.y1) / 2 - 3, &gScreenBuffer, "%s", text);
        break;
    default: break;
    }
}

void ResetStartMenu() {
    ShowFrame(START_EMAIL_PANEL, false);
    ShowFrame(START_PASSWORD_PANEL, false);
    for (i16 i = START_EMAIL_PANEL; i <= START_PASSWORD_CANCEL; ++i) ShowRecord(i, false);
    EnableMainRow(true);
}

void OpenEmailMenu() {
    HidePopupText();
    EnableMainRow(false);
    ShowFrame(START_EMAIL_PANEL, true);
    for (i16 i = START_EMAIL_NEW; i <= START_EMAIL_CANCEL; ++i) ShowRecord(i, true);
    StartHotspots[START_EMAIL_NEW].flags &= ~HS_CHECKED;
    StartHotspots[START_EMAIL_LOAD].flags &= ~HS_CHECKED;
    InvalidateScreen(true);
}

namespace {

void CheckEmailOption(i16 on, i16 off) {
    StartHotspots[on].flags |= HS_CHECKED;
    StartHotspots[off].flags &= ~HS_CHECKED;
    InvalidateScreen(true);
}

}  // namespace

void SelectEmailNew() { CheckEmailOption(START_EMAIL_NEW, START_EMAIL_LOAD); }
void SelectEmailLoad() { CheckEmailOption(START_EMAIL_LOAD, START_EMAIL_NEW); }

void EmailMenuOk() {
    if (StartHotspots[START_EMAIL_LOAD].flags & HS_CHECKED) {
        gEmailGame = 1;
        gLoadSaveReturnMode = MODE_START;
        SetGameMode(MODE_LOAD, true);
        return;
    }
    // A new game: no password of an earlier game stays; the first player's is kept once it is
    // given (by Enter or by the click on OK that ended the typing), before the click acts. The
    // others set theirs when they first load a turn.
    std::memset(gEmailPasswords, 0, sizeof gEmailPasswords);
    gPasswordPlayer = 0;
    if (AskEmailPassword()) StoreTypedPassword();
    ReplayDeferredClick();
}

void EmailMenuCancel() {
    ResetStartMenu();
    InvalidateScreen(true);
}

bool AskEmailPassword() {
    // Only the password panel answers while it is open: the main row and the e-mail panel's
    // own buttons lie under it.
    EnableMainRow(false);
    for (i16 i = START_EMAIL_NEW; i <= START_EMAIL_CANCEL; ++i)
        SetTableButtonEnabled(StartHotspots, i, false);
    ShowFrame(START_PASSWORD_PANEL, true);
    for (i16 i = START_PASSWORD_TEXT; i <= START_PASSWORD_CANCEL; ++i) ShowRecord(i, true);
    InvalidateScreen(true);
    return RunTextPrompt();
}

bool RunTextPrompt() {
    char typed[kEmailPasswordLength + 1] = "";
    bool given = false;
    for (;;) {
        if (!EditTextField(kEmailPasswordLength, 0, typed, DrawTextPrompt) || gEditCancelled) break;
        const size_t n = strnlen(gEditText, kEmailPasswordLength);
        std::memcpy(typed, gEditText, n);
        typed[n] = '\0';
        if (!gEditClickPending) {
            given = true;  // Enter
            break;
        }
        // A left click on a button ends the typing (Cancel as a cancel); any other click goes
        // on with the text typed so far.
        if (gEditClickMessage == platform::WM_LBUTTONUP &&
            scanbuttons(SCAN_HIT_TEST, gEditClickX, gEditClickY) && gActiveButton != START_PASSWORD_TEXT) {
            given = gActiveButton != START_PASSWORD_CANCEL;
            break;
        }
        gEditClickMessage = 0;
        gEditClickPending = 0;
    }
    if (!given) WipeSecret(gEditText, sizeof gEditText);
    WipeSecret(typed, sizeof typed);
    return given;
}

void DrawTextPrompt(char* text) {
    const HotspotRecord& r = StartHotspots[START_PASSWORD_TEXT];
    if (gPrevGameMode != MODE_START) {
        // Over another screen the panel is drawn whole first.
        const HotspotRecord& panel = StartHotspots[START_PASSWORD_PANEL];
        DrawShape(&gScreenBuffer, &gMultiplayerShapes, 6, panel.x1, panel.y1);
        DrawStartButtonLabel(START_PASSWORD_PANEL);
    } else {
        StartButtonBackground(START_PASSWORD_TEXT);
    }
    char shown[kEmailPasswordLength + 1];
    MaskText(text, shown, sizeof shown);
    DrawBuffer box;
    SetScreenRect(&box, r.x1, r.y1, r.x2, r.y2);
    DrawWrappedTextWithCaret(0, gGlyphColors, shown, &box);
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

void EmailPasswordEntered() {
    if (RunTextPrompt()) StoreTypedPassword();
    ReplayDeferredClick();
}

void EmailPasswordOk() {
    if (gEmailGame) return;
    gEmailGame = 1;
    SetGameMode(MODE_SCENARIO_SELECT, true);
}

void EmailPasswordCancel() {
    if (gEmailGame) return;
    ResetStartMenu();
    InvalidateScreen(true);
}

bool CheckEmailPassword(i16 player) {
    if (player < 0 || player >= kMaxPlayers) return false;
    gPasswordPlayer = player;
    const bool given = AskEmailPassword();
    // The click that ended the typing has done its part.
    gEditClickMessage = 0;
    ResetStartMenu();
    if (!given) {
        InvalidateScreen(true);
        return false;
    }
    u8 digest[kEmailPasswordSize];
    const bool made = DigestEmailPassword(gEditText, digest);
    WipeSecret(gEditText, sizeof gEditText);
    bool accepted = false;
    if (made && std::memcmp(digest, gEmailPasswords[player], sizeof digest) == 0) {
        accepted = true;
    } else if (made && !HasEmailPassword(player)) {
        // The first turn this player loads sets the password.
        std::memcpy(gEmailPasswords[player], digest, sizeof digest);
        accepted = true;
    }
    WipeSecret(digest, sizeof digest);
    if (accepted) return true;
    InvalidateScreen(true);
    AskYesNo(GetString(STR_GUI, TEXT_WRONG_PASSWORD), 0);
    return false;
}

// Introduction -----------------------------------------------------------------------------

void PlayIntroMovie() {
    // Set directly: the movie comes back to the start screen as its previous mode.
    gGameMode = MODE_START;
    StopMusic();
    char path[kPathSize];
    MakeSmackPath("introfnl.smk", path);
    PlaySmack(path, true);
    platform::WarpPointer(320, 200);
}

// Information screen -----------------------------------------------------------------------

void EnterInfoScreen() {
    SetHotspotTable(InfoHotspots);
    if (!ReturningFromOverlay()) DrawInfoScreen();
}

bool DrawInfoScreen() {
    if (gRedrawFrame) {
        DrawShape(&gScreenBuffer, &gHotkeyShapes, 0, 0, 0);
        gRedrawFrame = 0;
    }
    DrawButtons(InfoHotspots);
    DrawInfoText();
    return true;
}

void DrawInfoText() {
    for (i16 slot = kInfoFirstSlot; slot <= kInfoLastSlot; ++slot) {
        if (slot == kInfoEmptySlot) continue;
        const char* text = GetString(STR_GUI, TEXT_INFO_FIRST + (slot - kInfoFirstSlot));
        if (text) DrawTextSlot(slot, 15, kDefaultTextColor, "%s", text);
    }
    if (const char* text = GetString(STR_GUI, TEXT_INFO_RETURN))
        DrawTextSlot(kInfoReturnSlot, 15, kDefaultTextColor, "%s", text);
}

void InfoButtonBackground(i16 record) {
    if (record != 0) return;
    const HotspotRecord& r = InfoHotspots[0];
    RestoreUnder(r, &gHotkeyShapes, 0, 0, 0);
}

void InfoScreenOk() {
    RestorePrevGameMode();
    InvalidateScreen(true);
}
