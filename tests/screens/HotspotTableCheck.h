// The checks every screen's hotspot table passes: its records before the end marker, each on
// the screen, with the callbacks its flags call and a button shape that exists. A screen adds
// its own rule for a record through `rule`.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "ui/Effects.h"
#include "ui/Hotspot.h"

inline void ExpectWellFormedHotspotTable(const HotspotRecord* records, int count,
                                         const std::function<bool(const HotspotRecord&)>& rule = {}) {
    EXPECT_TRUE(records[count].flags & HS_END);
    for (int i = 0; i < count; ++i) {
        const HotspotRecord& r = records[i];
        EXPECT_FALSE(r.flags & HS_END) << i;
        EXPECT_TRUE(r.x1 >= 0 && r.y1 >= 0 && r.x1 <= r.x2 && r.y1 <= r.y2 && r.x2 <= 640 && r.y2 <= 480)
            << i;
        EXPECT_TRUE(!(r.flags & HS_PRE_DRAW) || r.preDraw) << i;
        EXPECT_TRUE(!(r.flags & HS_CUSTOM_DRAW) || r.customDraw) << i;
        if (rule) {
            EXPECT_TRUE(rule(r)) << i;
        }
        i16 shape = r.shape;
        EXPECT_TRUE(shape < 0 || GetButtonShape(&shape)) << i;
    }
}
