// Drives an open dialog as a person would, for tests: each step of a script runs once the
// dialog has taken every waiting message (from the headless idle hook), looks at what the
// dialog shows and queues the next clicks and keys.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "ui/Dialog.h"

namespace dialogtest {

using Step = std::function<void()>;

inline std::vector<Step>& Steps() {
    static std::vector<Step> steps;
    return steps;
}
inline size_t& NextStep() {
    static size_t next = 0;
    return next;
}

inline void RunNextStep() {
    if (OpenDialogCount() == 0) return;
    if (NextStep() < Steps().size()) {
        // Copied out: a step may add steps.
        Step step = Steps()[NextStep()++];
        step();
        return;
    }
    // A script that ran out leaves with Escape, so that a broken test cannot hang.
    platform::InjectKeyDown(platform::VK_ESCAPE, 0);
}

// Runs the steps while dialogs are open; clears the hook afterwards.
struct Script {
    explicit Script(std::vector<Step> steps) {
        Steps() = std::move(steps);
        NextStep() = 0;
        platform::SetHeadlessIdleHook(RunNextStep);
    }
    ~Script() {
        platform::SetHeadlessIdleHook(nullptr);
        Steps().clear();
    }
    static size_t StepsRun() { return NextStep(); }
};

inline void ClickAt(int x, int y) {
    platform::InjectMouseMove(x, y);
    platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x, y);
    platform::InjectMouseButton(platform::WM_LBUTTONUP, x, y);
}

// A click in the middle of a control of the innermost dialog (at dx from its left edge when
// given).
inline void Click(u16 id, int dx = -1) {
    i16 x1, y1, x2, y2;
    ASSERT_TRUE(DialogControlRect(id, &x1, &y1, &x2, &y2)) << "no control " << id;
    ClickAt(dx >= 0 ? x1 + dx : (x1 + x2) / 2, (y1 + y2) / 2);
}

// A click on a shown line of a list or of a dropped combo.
inline void ClickLine(u16 id, int line) {
    i16 x1, y1, x2, y2;
    ASSERT_TRUE(DialogLineRect(id, line, &x1, &y1, &x2, &y2))
        << "line " << line << " of " << id << " not shown";
    ClickAt((x1 + x2) / 2, (y1 + y2) / 2);
}

inline void Key(u32 vk, u8 modifiers = 0) { platform::InjectKeyDown(vk, modifiers); }

// Characters as the keyboard types them.
inline void Type(const std::string& text) {
    for (char c : text) platform::InjectChar(c);
}

inline std::string Text(u16 id) {
    char buffer[kDialogTextSize];
    GetDlgItemText(id, buffer, sizeof buffer);
    return buffer;
}

}  // namespace dialogtest
