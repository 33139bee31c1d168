/*
 * Brings the program up, owns its surfaces, shape tables, palette and settings, and takes it all
 * down again. DoInit runs the steps in a fixed order, because later ones read what earlier ones
 * opened or filled: the archive before palette and shapes, the surfaces before InitVFX measures
 * them. ReleaseGraphics is the common tail of InitFail, ShutDown and the set-up paths that stop
 * half-way. Settings start from defaults, are replaced by the file only when it passes its checks,
 * and are written back by ShutDown.
 */
#include "screens/Init.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Debug.h"
#include "base/Memory.h"
#include "drawlib/Gfx.h"
#include "net/Remote.h"
#include "net/Replay.h"
#include "platform/Display.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/HighScore.h"
#include "screens/Main.h"
#include "screens/Panels.h"
#include "sound/Sound.h"
#include "soundlib/Snq.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/KeptShape.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Gamefile.h"
#include "world/Loadmap.h"
#include "world/Move.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace {

// Reads a shape file of the data archive into a table; false when missing or broken.
bool LoadShapeTable(const char* name, ShapeTable& t) {
    // The old contents go first so that a reload does not leak them. After a failed load the table
    // therefore holds nothing usable, not the earlier shapes.
    FreeShapeTable(t);
    u32 size = 0;
    auto* data = static_cast<u8*>(LoadArchiveFile(name, &size, nullptr));
    if (!data) return false;
    // The sign is tested before the count is cast to u32 below; a negative count would otherwise
    // become a huge one.
    const i32 count = GfxShapeCount(data, size);
    if (count < 0 || GfxShapeCheck(data, size) != 0) {
        DebugLog("shape file %s is broken \n", name);
        std::free(data);
        return false;
    }
    // The table keeps the buffer from here on, so only the failure path above frees it.
    t = {data, size, static_cast<u32>(count)};
    return true;
}

// The failure text is complete with its line end; it is logged through "%s" and never used as a
// format itself.
struct InterfaceSheet {
    const char* file;
    ShapeTable* table;
    const char* failure;
};

// The order counts: LoadInterfaceShapes goes from the top and stops at the first failure, and two
// of the entries start further work once they are in. FreeGraphicsData walks the same list, so a
// sheet added here is freed as well.
const InterfaceSheet kInterfaceSheets[] = {
    {"mouse.shp", &gMouseShapes, "error loading mouse shape \n"},
    {"unitfire.shp", &gFireShapes, "error loading firing shape \n"},
    {"explode.shp", &gExplodeShapes, "error loading unitdead shape \n"},
    {"hex.shp", &gHexShapes, "error loading hex shape \n"},
    {"mainbutn.shp", &gUiShapes, "error loading mainbutn \n"},
    {"unitinfo.shp", &gUnitInfoShapes, "error loading unitinfo \n"},
    {"purchase.shp", &gPurchaseShapes, "error loading purchase \n"},
    {"flags1.shp", &gFlagShapes, "error loading flags \n"},
    {"turnplt.shp", &gTurnPlateShapes, "error loading mainbutn \n"},
    {"viewunit.shp", &gViewUnitShapes, "error loading ViewUnit.Shp \n"},
    {"dossier.shp", &gDossierShapes, "error loading dossier.Shp \n"},
    {"hotkey.shp", &gHotkeyShapes, "error loading hotkey.Shp \n"},
    {"newequip.shp", &gNewEquipShapes, "error loading newequip.Shp \n"},
    {"career.shp", &gCareerShapes, "error loading dossier.Shp \n"},
    {"inspect.shp", &gInspectShapes, "error loading inspect.Shp \n"},
    {"loadsave.shp", &gLoadSaveShapes, "error loading loadsave.shp \n"},
    {"forces.shp", &gForcesShapes, "error loading forces.shp \n"},
    {"scenario.shp", &gScenarioShapes, "error loading scenario.shp \n"},
    {"campaign.shp", &gCampaignShapes, "error loading campaign.shp \n"},
    {"mltiplyr.shp", &gMultiplayerShapes, "error loading mltiplyr.shp \n"},
    {"editscen.shp", &gEditScenShapes, "error loading editscen.Shp \n"},
    {"textbox.shp", &gTextBoxShapes, "error loading TextBox.Shp \n"},
    {"editbutn.shp", &gEditButtonShapes, "error loading editbutn.shp \n"},
};

}  // namespace

// A table that already has data counts as loaded, so repeated calls do not read the archive again.
bool LoadStartPicture() {
    if (gStartPicture.data) return true;
    if (LoadShapeTable("startscr.shp", gStartPicture)) return true;
    DebugLog("error loading start picture\n");
    return false;
}

// Refills the icon tables from the shape name index, where table i belongs to name i. A missing or
// broken icon file does not stop the loop: its table stays unfilled and the result is still true,
// so one bad icon cannot end the start-up.
bool LoadIconShapes() {
    FreeIconShapes();
    BuildShapeNameIndex();
    for (i16 i = 0; i < gShapeNameCount; ++i) {
        // Room for 11 characters of name, the 4 of ".shp" and the final null; snprintf cuts a
        // longer name, which would then not match its file.
        char name[16];
        std::snprintf(name, sizeof name, "%s.shp", gShapeNameIndex[i]);
        LoadShapeTable(name, gIconShapes[i]);
    }
    AssignEquipmentShapes();
    return true;
}

// On failure the sheets loaded so far stay in their tables. In DoInit that leads to InitFail,
// whose ReleaseGraphics frees them.
bool LoadInterfaceShapes() {
    for (const InterfaceSheet& s : kInterfaceSheets) {
        if (!LoadShapeTable(s.file, *s.table)) {
            DebugLog("%s", s.failure);
            return false;
        }
        // The follow-up work hangs on the table just loaded: the icons come in right after the
        // explosion sheet, and a grid that is switched on is drawn once its hex shapes exist.
        if (s.table == &gExplodeShapes) LoadIconShapes();
        if (s.table == &gHexShapes && gHexGrid) DrawHexGrid(false);
    }
    return true;
}

namespace {

// Makes an off-screen surface, optionally with the colour key 255; 0 or the failure code.
i32 MakeSurface(platform::Surface*& s, int w, int h, bool keyed) {
    // The surface is stored before the colour key is tried. When the key fails, s still holds a
    // surface that the caller has to release, which CreateDisplaySurfaces does through
    // ReleaseGraphics.
    s = platform::CreateSurface(w, h);
    if (!s) return DisplayResultCode(platform::Result::InvalidParams);
    const platform::Result r = keyed ? platform::SetColorKey(s, 255) : platform::Result::Ok;
    return r == platform::Result::Ok ? 0 : DisplayResultCode(r);
}

// Locks a surface once to learn where its pixels are.
bool LearnBitmap(platform::Surface* s, Bitmap& b) {
    // The record keeps inclusive maxima, and the horizontal one comes from the pitch: a pitch of
    // 640 gives 639. The pixel pointer is kept past the unlock, so it has to be learned again when
    // the surfaces are restored. On failure b is left as it was.
    platform::LockedSurface locked;
    if (!s || platform::LockSurface(s, &locked) != platform::Result::Ok) return false;
    b = {locked.pixels, locked.pitch - 1, locked.height - 1, 0, 0};
    platform::UnlockSurface(s);
    return true;
}

}  // namespace

i32 CreateDisplaySurfaces() {
    if (!platform::DisplayReady() && !platform::InitDisplay())
        return DisplayResultCode(platform::Result::NoDisplay);
    // These two belong to the platform; ReleaseGraphics only forgets them and does not release
    // them.
    gPrimarySurface = platform::PrimarySurface();
    gBackSurface = platform::BackBuffer();
    // The first non-zero code skips the remaining steps and is the one returned. Each save surface
    // has the size of the image it backs, 90 by 70 for the cursor and 200 by 60 for the label, and
    // only the images themselves carry the colour key.
    i32 code = MakeSurface(gMapSurface, kMapImageSize, kMapImageSize, false);
    if (!code) code = MakeSurface(gCursorSaveSurface, 90, 70, false);
    if (!code) code = MakeSurface(gCursorSurface, 90, 70, true);
    if (!code) code = MakeSurface(gLabelSaveSurface, 200, 60, false);
    if (!code) code = MakeSurface(gLabelSurface, 200, 60, true);
    if (code) ReleaseGraphics();
    return code;
}

bool SetUpDisplay() {
    // No release is needed on this path, since CreateDisplaySurfaces has already cleaned up after
    // itself; the later failures here must call ReleaseGraphics.
    if (CreateDisplaySurfaces() != 0) {
        DebugLog("DirectDraw Init FAILED \n");
        return false;
    }
    for (i16& a : gActiveObjects) a = -1;
    if (!InitVFX()) {
        ReleaseGraphics();
        return false;
    }
    gScratchImage = static_cast<u8*>(CHECKED_MALLOC(kScratchImageSize));
    if (!gScratchImage || !InitObjectHeap(kObjectHeapSize)) {
        ReleaseGraphics();
        return false;
    }
    std::memset(gScratchImage, 255, kScratchImageSize);
    return true;
}

// Runs at start-up and again from RestoreSurfaces, as the learned pixel pointers may have changed.
// The surfaces must exist: a null one makes LearnBitmap fail, and with it this function.
bool InitVFX() {
    MapImageChanged();
    // The back surface is learned into a local record, so a failed lock leaves gMainBitmap
    // untouched.
    Bitmap b{};
    if (!LearnBitmap(gBackSurface, b)) {
        DebugLog("InitVFX : could not lock primary surface \n");
        return false;
    }
    gMainBitmap = b;
    // The corners are inclusive, hence the width and height less one.
    gScreenBuffer = {&gMainBitmap, 0, 0, kScreenW - 1, kScreenH - 1};
    gViewBuffer = {&gMainBitmap, gViewRect.x1, gViewRect.y1, gViewRect.x2, gViewRect.y2};
    if (!LearnBitmap(gMapSurface, gMapBitmap)) {
        DebugLog("InitVFX : could not lock map surface \n");
        return false;
    }
    gMapBuffer = {&gMapBitmap, 0, 0, gMapBitmap.maxX, gMapBitmap.maxY};
    // The cursor and the label are drawn each time through a lock of their own; that they
    // can be locked at all is checked here.
    Bitmap unused{};
    if (!LearnBitmap(gCursorSurface, unused)) {
        DebugLog("InitVfx : could not lock mouse surface \n");
        return false;
    }
    if (!LearnBitmap(gLabelSurface, unused)) {
        DebugLog("InitVfx : could not lock pop up text surface \n");
        return false;
    }
    return true;
}

// Returns 0 when all is redrawn, the platform's own result number for a surface that could not be
// restored, or -1 when InitVFX failed. These are not the codes DisplayResultCode gives. After a
// failure the map, shading and pointer have not been redrawn.
i32 RestoreSurfaces() {
    for (platform::Surface* s : {gPrimarySurface, gMapSurface, gCursorSurface, gCursorSaveSurface, gLabelSurface,
                                 gLabelSaveSurface}) {
        if (!s) continue;
        const platform::Result r = platform::RestoreSurface(s);
        if (r != platform::Result::Ok) return static_cast<i32>(r);
    }
    // The lock state starts afresh before InitVFX locks the surfaces again.
    gMainBufferLocked = 0;
    if (!InitVFX()) return -1;
    // Rebuilding the picture resets the stored shading; it is put back over the new picture.
    u8 shade[kMapRows][kMapColumns];
    std::memcpy(shade, gHexShade, sizeof shade);
    LoadMapImage(gCurrentMap);
    if (gHexGrid) DrawHexGrid(false);
    HideSystemCursor();
    std::memcpy(gHexShade, shade, sizeof shade);
    ReapplyHexShade();
    RefreshObjectVisibility(kKeepMapImage, kSkipShadeCallback);
    // The arrow on the cursor surface again, as the pointer.
    DrawMouseShapeOnSurface(0);
    SetMouseShape(0);
    InvalidateScreen();
    return 0;
}

// The sheet list drives the freeing of the interface tables; tables outside it are named one by
// one, so a new one of that kind needs its own line here.
void FreeGraphicsData() {
    ForgetKeptShapes();
    for (const InterfaceSheet& s : kInterfaceSheets) FreeShapeTable(*s.table);
    FreeShapeTable(gStartPicture);
    FreeShapeTable(gMapTileShapes);
    for (ShapeTable& t : gIconShapes) FreeShapeTable(t);
    FreeBridgeShapes();
}

// Reaches beyond graphics: the strings, the archive and the scenario list go too, so nothing can
// be read from the archive afterwards until it is opened again. It may follow a set-up that
// stopped half-way, because null surfaces are skipped, free accepts null, and the pointers are
// cleared after use.
void ReleaseGraphics() {
    MapImageChanged();
    // The helper thread draws into these surfaces: it ends before they go.
    StopUiThread();
    for (platform::Surface** s : {&gMapSurface, &gCursorSurface, &gCursorSaveSurface, &gLabelSurface,
                                  &gLabelSaveSurface}) {
        if (*s) platform::ReleaseSurface(*s);
        *s = nullptr;
    }
    gPrimarySurface = nullptr;
    gBackSurface = nullptr;
    gMainBitmap = {nullptr, 0, 0, 0, 0};
    gMainBufferLocked = 0;
    gMapBitmap = {nullptr, 0, 0, 0, 0};
    std::free(gScratchImage);
    gScratchImage = nullptr;
    FreeObjectHeap();
    FreeGraphicsData();
    FreeAllStrings();
    ArchiveClose();
    FreeScenarioList();
}

// The palette ----------------------------------------------------------------------------

namespace {
// Set after the first good load and not cleared again, so gGamePalette stays in use even after
// ReleaseGraphics.
bool gGamePaletteLoaded = false;
}  // namespace

bool LoadGamePalette() {
    if (gGamePaletteLoaded) return true;
    u32 size = 0;
    auto* data = static_cast<u8*>(LoadArchiveFile("game.pal", &size, nullptr));
    if (!data) return false;
    // The file holds {blue, green, red, flags}; the display takes {red, green, blue, flags}.
    std::memset(gGamePalette, 0, sizeof gGamePalette);
    // Four bytes make an entry: a file of 768 bytes gives 192 entries and the other 64 stay zero,
    // while anything past 1024 bytes is ignored.
    const u32 entries = std::min<u32>(size / 4, 256);
    // File bytes 10, 20, 30, 0 become the entry {30, 20, 10, 0}.
    for (u32 i = 0; i < entries; ++i)
        gGamePalette[i] = {data[4 * i + 2], data[4 * i + 1], data[4 * i], data[4 * i + 3]};
    std::free(data);
    gGamePaletteLoaded = true;
    return true;
}

// The file is read only once, but the entries are handed to the display on each call.
bool InitPalette() {
    if (!LoadGamePalette()) {
        DebugLog("InitPalette : could not load palette \n");
        return false;
    }
    if (platform::SetPaletteEntries(0, 256, gGamePalette) != platform::Result::Ok) {
        DebugLog("InitPalette : could not set entries \n");
        return false;
    }
    return true;
}

// The settings file ----------------------------------------------------------------------

SettingsRecord gSettings = {100, 100, 127, 127, 1, 1, {}};

namespace {
constexpr const char* kSettingsFile = "kq2.int";

// The reserved bytes are not tested, because LoadSettings clears them anyway.
bool SettingsInRange(const SettingsRecord& s) {
    return s.musicVolume >= 0 && s.musicVolume <= 100 && s.effectsVolume >= 0 && s.effectsVolume <= 100 &&
           s.musicOn <= 1 && s.soundOn <= 1;
}
}  // namespace

// Must stay in step with the initial value of gSettings above.
void SetDefaultSettings() { gSettings = {100, 100, 127, 127, 1, 1, {}}; }

bool LoadSettings() {
    SetDefaultSettings();
    char path[kPathSize];
    MakeGamePath(kSettingsFile, path);
    platform::File* f = platform::OpenFile(path, platform::OpenMode::Read);
    if (!f) return false;
    // Read into a local record, so that gSettings keeps the defaults until the whole file has been
    // checked.
    SettingsRecord read{};
    u32 got = 0;
    const bool whole = platform::ReadFile(f, &read, sizeof read, &got) && got == sizeof read;
    platform::CloseFile(f);
    // A short or broken file would put half-read volumes in play: the defaults stay.
    const bool ok = whole && SettingsInRange(read);
    if (ok) {
        gSettings = read;
        std::memset(gSettings.reserved, 0, sizeof gSettings.reserved);
    } else {
        DebugLog("LoadSettings : %s is short or broken, defaults kept \n", path);
    }
    SetMusicVolume(gSettings.musicVolume);
    SetEffectsVolume(gSettings.effectsVolume);
    InitVolumeSliders();
    return ok;
}

bool SaveSettings() {
    char path[kPathSize];
    MakeGamePath(kSettingsFile, path);
    platform::File* f = CreateFileOrComplain(path);
    if (!f) return false;
    // A copy is written, so the reserved bytes are zero in the file whatever the live record
    // holds.
    SettingsRecord out = gSettings;
    std::memset(out.reserved, 0, sizeof out.reserved);
    // A failed write abandons the file instead of closing it, and the result of the close counts
    // as well: true means that both the write and the close succeeded.
    if (!platform::WriteFile(f, &out, sizeof out)) {
        platform::AbandonFile(f);
        return false;
    }
    return platform::CloseFile(f);
}

// Start-up ---------------------------------------------------------------------------------

namespace {

// The one way out once the display is up; code 0 for an orderly end.
[[noreturn]] void ShutDown(i32 line, const char* file, int code) {
    // The order matters: the settings are written while the platform still runs, the replay buffer
    // is flushed before the session closes, and the window and platform go only after the surfaces
    // that depend on them.
    DebugLog("endgame called for %s at line %d \n", file ? file : "", line);
    SaveSettings();
    gAppActive = 0;
    // The helper thread draws on the surfaces: it goes before anything is released.
    StopUiThread();
    FlushReplayBuffer();
    CloseSession();
    ShutdownSoundSystem();
    ReleaseGraphics();
    platform::PostQuitMessage(0);
    platform::DestroyMainWindow();
    // Gives the desktop its display back.
    platform::ShutdownPlatform();
    platform::ExitProgram(code);
}

}  // namespace

// Unlike ShutDown this does not save the settings. DoInit loads them after its last call of
// InitFail, so saving here would replace the player's file with the defaults. The message box
// comes before the platform is shut down.
void InitFail(i32 code) {
    OutputError(code, __LINE__, "Init");
    platform::ShowMessageBox("DirectDraw Init FAILED", "ERROR", platform::MB_OK);
    ReleaseGraphics();
    platform::DestroyMainWindow();
    platform::ShutdownPlatform();
    platform::ExitProgram(kExitFatal);
}

// Returns without doing anything while the display is not up, so a caller cannot count on the
// program ending here.
void endgame(i32 line, const char* file) {
    if (!DisplayIsUp()) return;
    ShutDown(line, file, 0);
}

// Does not return on either path. With the display up it takes the full ShutDown, which saves the
// settings; without it the program just exits.
void ExitError(const char* text) {
    DebugLog("ExitError : %s\n", text ? text : "");
    if (DisplayIsUp()) ShutDown(__LINE__, "Init", kExitFatal);
    platform::ExitProgram(kExitFatal);
}

bool DoInit(i32 /*showCommand*/) {
    // Up to the archive, a failure destroys the window and returns false; from the surfaces on, it
    // ends the program through InitFail.
    if (!platform::CreateMainWindow(gAppName, WndProc)) return false;
    // The first show activates the program (WM_ACTIVATEAPP comes at once).
    platform::ShowMainWindow();
    InitAppGuid();
    if (!InitDataPaths()) {
        DebugLog("DoInit : no program folder \n");
        platform::DestroyMainWindow();
        return false;
    }
    FillVersionStamp();
    std::memset(gMapObjects, 0, sizeof gMapObjects);
    ClearMoveMap();
    char path[kPathSize];
    MakeGamePath("tolvar2.dat", path);
    // Palette and shape files come through LoadArchiveFile, so the archive has to be open before
    // any of them is asked for.
    if (!ArchiveOpen(path, 10)) {
        DebugLog("DoInit : unable to init fast file \n");
        platform::DestroyMainWindow();
        return false;
    }
    gAccelTable = kAcceleratorTable138;
    gAccelCount = kAcceleratorTable138Count;
    HideSystemCursor();
    if (const i32 code = CreateDisplaySurfaces()) InitFail(code);
    for (i16& a : gActiveObjects) a = -1;
    InitSoundSystem();
    // A missing sound bank is only logged, as missing texts are further down; the start-up goes on
    // without them.
    if (!SnqLoadBank(1)) DebugLog("ERROR FAILED TO LOAD BANK 1 \n");
    MakeGamePath("equip97.eqp", gEquipmentFile);
    // The equipment is read before the interface shapes, because loading those also loads the unit
    // icons and calls AssignEquipmentShapes.
    if (!LoadEquipmentFile(gEquipmentFile)) InitFail(15);
    if (!InitVFX()) InitFail(12);
    if (!InitPalette()) InitFail(13);
    if (!LoadFont()) InitFail(14);
    if (!LoadInterfaceShapes()) InitFail(6);
    gScratchImage = static_cast<u8*>(CHECKED_MALLOC(kScratchImageSize));
    if (!gScratchImage) InitFail(0);
    std::memset(gScratchImage, 255, kScratchImageSize);
    if (!InitObjectHeap(kObjectHeapSize)) InitFail(10);
    if (!InitGlobalText()) DebugLog("DoInit : texts missing \n");
    ClearPlayers();
    std::memset(gUnits, 0, sizeof gUnits);
    // The intro plays at the saved volumes.
    LoadSettings();
    SetGameMode(MODE_INTRO_MOVIE, true);
    RandomizeSeed();
    LoadHighScores();
    gForcedVictorySide = kNoForcedVictory;
    return true;
}
