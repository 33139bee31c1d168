#include "screens/Init.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Debug.h"
#include "base/Memory.h"
#include "drawlib/Gfx.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "sound/Sound.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "world/DataFiles.h"
#include "world/Loadmap.h"

namespace {

void FreeShapeTable(ShapeTable& t) {
    std::free(t.data);
    t = ShapeTable{};
}

// Reads a shape file of the data archive into a table; false when missing or broken.
bool LoadShapeTable(const char* name, ShapeTable& t) {
    FreeShapeTable(t);
    u32 size = 0;
    auto* data = static_cast<u8*>(LoadArchiveFile(name, &size, nullptr));
    if (!data) return false;
    const i32 count = GfxShapeCount(data, size);
    if (count < 0 || GfxShapeCheck(data, size) != 0) {
        DebugLog("shape file %s is broken \n", name);
        std::free(data);
        return false;
    }
    t = {data, size, static_cast<u32>(count)};
    return true;
}

struct InterfaceSheet {
    const char* file;
    ShapeTable* table;
    const char* failure;
};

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
};

}  // namespace

bool LoadStartPicture() {
    if (gStartPicture.data) return true;
    if (LoadShapeTable("startscr.shp", gStartPicture)) return true;
    DebugLog("error loading start picture\n");
    return false;
}

bool LoadIconShapes() {
    for (ShapeTable& t : gIconShapes) FreeShapeTable(t);
    std::memset(gShapeNameIndex, 0, sizeof gShapeNameIndex);
    gShapeNameCount = 0;
    BuildShapeNameIndex();
    for (i16 i = 0; i < gShapeNameCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s.shp", gShapeNameIndex[i]);
        LoadShapeTable(name, gIconShapes[i]);
    }
    AssignEquipmentShapes();
    return true;
}

bool LoadInterfaceShapes() {
    for (const InterfaceSheet& s : kInterfaceSheets) {
        if (!LoadShapeTable(s.file, *s.table)) {
            DebugLog("%s", s.failure);
            return false;
        }
        if (s.table == &gExplodeShapes) LoadIconShapes();
        if (s.table == &gHexShapes && gHexGrid) DrawHexGrid(false);
    }
    return true;
}

namespace {

// Makes an off-screen surface, optionally with the colour key 255.
bool MakeSurface(platform::Surface*& s, int w, int h, bool keyed) {
    s = platform::CreateSurface(w, h);
    if (!s) return false;
    return !keyed || platform::SetColorKey(s, 255) == platform::Result::Ok;
}

// Locks a surface once to learn where its pixels are.
bool LearnBitmap(platform::Surface* s, Bitmap& b) {
    platform::LockedSurface locked;
    if (!s || platform::LockSurface(s, &locked) != platform::Result::Ok) return false;
    b = {locked.pixels, locked.pitch - 1, locked.height - 1, 0, 0};
    platform::UnlockSurface(s);
    return true;
}

}  // namespace

bool SetUpDisplay() {
    if (!platform::DisplayReady() && !platform::InitDisplay()) {
        DebugLog("DirectDraw Init FAILED \n");
        return false;
    }
    gPrimarySurface = platform::PrimarySurface();
    gBackSurface = platform::BackBuffer();
    if (!MakeSurface(gMapSurface, kMapImageSize, kMapImageSize, false) ||
        !MakeSurface(gCursorSaveSurface, 90, 70, false) || !MakeSurface(gCursorSurface, 90, 70, true) ||
        !MakeSurface(gLabelSaveSurface, 200, 60, false) || !MakeSurface(gLabelSurface, 200, 60, true)) {
        DebugLog("DirectDraw Init FAILED \n");
        ReleaseGraphics();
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

bool InitVFX() {
    Bitmap b{};
    if (!LearnBitmap(gBackSurface, b)) {
        DebugLog("InitVFX : could not lock primary surface \n");
        return false;
    }
    gMainBitmap = b;
    gScreenBuffer = {&gMainBitmap, 0, 0, kScreenW - 1, kScreenH - 1};
    gViewBuffer = {&gMainBitmap, gViewRect.x1, gViewRect.y1, gViewRect.x2, gViewRect.y2};
    if (!LearnBitmap(gMapSurface, gMapBitmap)) {
        DebugLog("InitVFX : could not lock map surface \n");
        return false;
    }
    gMapBuffer = {&gMapBitmap, 0, 0, gMapBitmap.maxX, gMapBitmap.maxY};
    return true;
}

i32 RestoreSurfaces() {
    for (platform::Surface* s : {gPrimarySurface, gMapSurface, gCursorSurface, gCursorSaveSurface, gLabelSurface,
                                 gLabelSaveSurface}) {
        if (!s) continue;
        const platform::Result r = platform::RestoreSurface(s);
        if (r != platform::Result::Ok) return static_cast<i32>(r);
    }
    gMainBufferLocked = 0;
    if (!InitVFX()) return -1;
    // Rebuilding the picture resets the stored shading; it is put back over the new picture.
    u8 shade[kMapRows][kMapColumns];
    std::memcpy(shade, gHexShade, sizeof shade);
    LoadMapImage(gCurrentMap);
    if (gHexGrid) DrawHexGrid(false);
    std::memcpy(gHexShade, shade, sizeof shade);
    ReapplyHexShade();
    RefreshObjectVisibility(kKeepMapImage, kSkipShadeCallback);
    InvalidateScreen();
    return 0;
}

void ReleaseGraphics() {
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
    for (const InterfaceSheet& s : kInterfaceSheets) FreeShapeTable(*s.table);
    FreeShapeTable(gStartPicture);
    for (ShapeTable& t : gIconShapes) FreeShapeTable(t);
    FreeBridgeShapes();
}

GameSettings gSettings = {100, 100, 127, 127, 1, 1, {}};

void endgame(i32 line, const char* file) {
    // STANDIN(start-up and shutdown): the settings, the replay, the session, the sound and the
    // display are put away once shutdown is built; the helper thread stops before anything it
    // draws into goes.
    DebugLog("endgame from %s line %d \n", file ? file : "", line);
    gAppActive = 0;
    StopUiThread();
    ShutdownSoundSystem();
    platform::PostQuitMessage(0);
}

void ExitError(const char* text) {
    DebugLog("ExitError : %s\n", text ? text : "");
    std::exit(1);
}
