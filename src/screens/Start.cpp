#include "screens/Start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Window.h"

#include "screens/Init.h"
#include "sound/Sound.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/DataFiles.h"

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

// STANDIN(start screen): the picture alone, without its buttons and text.
bool DrawStartScreen() {
    if (gRedrawFrame) {
        if (LoadStartPicture()) DrawShape(&gScreenBuffer, &gStartPicture, 0, 0, 0);
        gRedrawFrame = 0;
    }
    return true;
}

bool DrawInfoScreen() { return true; }

// STANDIN(start screen): they do nothing until the screen is built.
void EnterStartScreen() {}
void EnterInfoScreen() {}

void PlayIntroMovie() {
    // Set directly: the movie comes back to the start screen as its previous mode.
    gGameMode = MODE_START;
    StopMusic();
    char path[kPathSize];
    MakeSmackPath("introfnl.smk", path);
    PlaySmack(path, true);
    platform::WarpPointer(320, 200);
}

void StartScreenClick() {
    // STANDIN(start screen): the start menu's buttons come with the screen.
}

void InfoScreenOk() {
    RestorePrevGameMode();
    InvalidateScreen(true);
}
