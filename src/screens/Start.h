// The start screen (mode 1) with its e-mail and password panels, the information screen (2),
// the introduction at start-up (42), and the language text files they show; the e-mail
// passwords they set are kept with the saved game (world/Gamefile.h).
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // LoadTextFile, FreeTextFile, gTextFileData, the modes' functions

struct HotspotRecord;

// Records of the start table.
enum : i16 {
    START_NEW_SCENARIO = 0,
    START_CAMPAIGN = 1,
    START_NETWORK = 2,
    START_EMAIL = 3,
    START_HIGH_SCORES = 4,
    START_EDITOR = 5,
    START_LOAD = 6,
    START_INTRO = 7,
    START_CREDITS = 8,
    START_EXIT = 9,
    START_EMAIL_PANEL = 10,
    START_EMAIL_NEW = 11,
    START_EMAIL_LOAD = 12,
    START_EMAIL_OK = 13,
    START_EMAIL_CANCEL = 14,
    START_PASSWORD_PANEL = 15,
    START_PASSWORD_TEXT = 16,
    START_PASSWORD_OK = 17,
    START_PASSWORD_CANCEL = 18,
    START_RECORD_COUNT = 19,
};

extern HotspotRecord StartHotspots[];
extern HotspotRecord InfoHotspots[];
// The player whose password the prompt asks for: 0 for a new e-mail game, the player to move
// when a turn file is loaded.
extern i16 gPasswordPlayer;

void StartButtonBackground(i16 record);
void DrawStartButtonLabel(i16 record);

// E-mail panel and password panel.
void OpenEmailMenu();
void ResetStartMenu();
void SelectEmailNew();
void SelectEmailLoad();
void EmailMenuOk();
void EmailMenuCancel();
// Opens the password panel and runs its prompt; true when a password was given (Enter or a
// click on a button other than Cancel), the typed text then in gEditText.
bool AskEmailPassword();
void EmailPasswordEntered();
void EmailPasswordOk();
void EmailPasswordCancel();
bool RunTextPrompt();
void DrawTextPrompt(char* text);
// Asks the player (0..3) whose turn an e-mail saved game holds for the password: true when it
// matches the stored digest, or when the player had none (the typed one is kept from then
// on); false when cancelled, or after the game's "wrong password" message.
bool CheckEmailPassword(i16 player);

// Information screen.
void DrawInfoText();
void InfoButtonBackground(i16 record);
