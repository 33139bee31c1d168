// A display on the headless backend with the game's surfaces, drawing records, scratch image
// and object pool, and small shape files made in code.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "drawlib/ShapeWriter.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "screens/Init.h"
#include "ui/Display.h"
#include "ui/KeptShape.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "world/GameState.h"
#include "world/Map.h"
#include "world/Scenario.h"

// A shape file of solid rectangles: frame i is w x h of colour colours[i], its hot spot at
// (hotX, hotY).
inline std::vector<uint8_t> SolidShapes(int w, int h, const std::vector<uint8_t>& colours, int hotX = 0,
                                        int hotY = 0) {
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<ShapeFrameSource> frames;
    for (uint8_t c : colours) pictures.emplace_back(size_t(w) * h, c);
    for (auto& p : pictures) {
        ShapeFrameSource f;
        f.pixels = p.data();
        f.width = w;
        f.height = h;
        f.hotX = hotX;
        f.hotY = hotY;
        frames.push_back(f);
    }
    std::vector<uint8_t> out;
    EXPECT_TRUE(EncodeShapeFile(frames, out));
    return out;
}

// A shape table over a copy of the file on the heap (freed with the table's owner).
inline ShapeTable MakeTable(const std::vector<uint8_t>& file) {
    auto* data = static_cast<u8*>(std::malloc(file.size()));
    std::memcpy(data, file.data(), file.size());
    return {data, static_cast<u32>(file.size()), static_cast<u32>(GfxShapeCount(data, u32(file.size())))};
}

inline void FreeTable(ShapeTable& t) {
    ForgetKeptShapesOf(t.data);
    std::free(t.data);
    t = {nullptr, 0, 0};
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        o.pagePitch = 704;  // wider rows than the screen, as a locked page may have
        ASSERT_TRUE(platform::InitPlatform(o));
        ASSERT_TRUE(SetUpDisplay());
        gGameMap.width = kMapColumns;
        gGameMap.height = kMapRows;
        gMapPixelWidth = kMapImageSize;
        gMapPixelHeight = kMapImageSize;
        gViewRect = {0, 0, kScreenW - 1, kScreenH - 1};
        gAppActive = 1;
        ClearDirtyRects();
        ResetHexShade();
    }
    void TearDown() override {
        ReleaseGraphics();
        platform::ShutdownPlatform();
        gAppActive = 0;
        gHexShadeCallback = nullptr;
        gHexGrid = 0;
        ResetGameState();
    }

    // Fills the map image with a pattern that differs from pixel to pixel, every colour used.
    static void PatternMapImage() {
        MapImageChanged();
        for (int y = 0; y <= gMapBitmap.maxY; ++y)
            for (int x = 0; x <= gMapBitmap.maxX; ++x)
                MapAt(x, y) = static_cast<u8>((x * 7 + y * 13 + (x * y >> 5)) & 0xFF);
    }
    static u8& MapAt(int x, int y) { return gMapBitmap.pixels[size_t(y) * (gMapBitmap.maxX + 1) + x]; }
    static std::vector<u8> MapImage() {
        return std::vector<u8>(gMapBitmap.pixels, gMapBitmap.pixels + size_t(gMapBitmap.maxX + 1) * (gMapBitmap.maxY + 1));
    }
    // The back buffer's 640 x 480 pixels, row after row.
    static std::vector<u8> BackBuffer() { return Page(gBackSurface); }
    static std::vector<u8> Page(platform::Surface* s) {
        platform::LockedSurface l;
        EXPECT_EQ(platform::LockSurface(s, &l), platform::Result::Ok);
        std::vector<u8> out;
        for (int y = 0; y < kScreenH; ++y) out.insert(out.end(), l.pixels + size_t(y) * l.pitch, l.pixels + size_t(y) * l.pitch + kScreenW);
        platform::UnlockSurface(s);
        return out;
    }
};
