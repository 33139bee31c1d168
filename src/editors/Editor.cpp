#include "editors/Editor.h"

#include "platform/Window.h"

u8 gScenarioSettingsMode = 0;

i32 gHexEditMode = 5;

// Least draw functions: the screens draw themselves once they are built.
bool DrawLoadMapScreen() { return true; }
bool DrawScenarioSettings() { return true; }
bool DrawPrestigeScreen() { return true; }
bool DrawHexEditScreen() { return true; }
bool DrawEditMenuTitle() { return true; }
bool DrawMapEditor() { return true; }
bool DrawScenarioEditor() { return true; }

// STANDIN(editors): enter functions and actions that do nothing until the editors are built.
void EnterLoadMapScreen() {}
void EnterScenarioSettings() {}
void EnterPrestigeScreen() {}
void EnterHexEditScreen() {}
void EnterEditMenu() {}
void EnterMapEditor() {}
void EnterScenarioEditor() {}
void LoadMapCancel() {}
void LoadMapScrollUp() {}
void LoadMapScrollDown() {}

int32_t MapEditorWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    // STANDIN(map editor): every message goes to the default handling.
    return platform::DefWindowProc(msg, wParam, lParam);
}
