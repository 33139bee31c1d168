// The movies of the data set, written through the platform's movie writer into smack/: the
// intro, the credits and the campaign's victory and defeat show units of a demo scenario
// moving on its painted map as the game draws them, with titles in the game's font; the
// medal movies show the medal of the first player's country catching the light. Each fades
// in and out through its own palette.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Mkdata.h"
#include "Palette.h"
#include "Raster.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Video.h"
#include "screens/Init.h"
#include "ui/Animate.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Hex.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

// Starts the game's own drawing code on a headless display, makes the movies one after another and
// takes everything down again. A map movie moves the view and the map objects a little for every
// frame, lets the game draw, copies the back buffer and lays the titles over it; a medal movie
// paints its frames on a canvas instead. Both hand their frames to MovieFile, which pairs the
// unchanged pixels with a palette dimmed for that frame. The map movies share the game's global
// scroll position and objects, so each one centres the view afresh and puts the objects back at
// its end.
constexpr int kFps = 10;
// At ten frames a second the fade takes 0.6 seconds at either end.
constexpr int kFadeFrames = 6;

// A frame of palette indexes with the game's palette, faded by brightness (0 .. 1).
struct Frame {
    int width = 0, height = 0;
    // Row by row without padding, width * height bytes.
    std::vector<uint8_t> px;
};

// Gives 256 colours of three bytes in the order red, green, blue. Brightness must stay within 0 ..
// 1, as the results are cast to bytes unclamped.
std::vector<uint8_t> FadedPalette(float brightness) {
    const Rgb* colours = GamePaletteColours();
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 256; ++i) {
        pal[i * 3 + 0] = static_cast<uint8_t>(std::lround(colours[i].r * brightness));
        pal[i * 3 + 1] = static_cast<uint8_t>(std::lround(colours[i].g * brightness));
        pal[i * 3 + 2] = static_cast<uint8_t>(std::lround(colours[i].b * brightness));
    }
    return pal;
}

// Counts from the nearer end, so the first and last frames are wholly black. Of 40 frames, frame 3
// gets 0.5 and frames 6 to 33 get full brightness.
float Fade(int frame, int frames) {
    const int from = std::min(frame, frames - 1 - frame);
    return from >= kFadeFrames ? 1.0f : static_cast<float>(from) / kFadeFrames;
}

// One movie being written. A failed start is not reported at once: writer_ stays null, Add returns
// false and Finish reports the stored error. Callers therefore call Finish once in every case,
// after a failed Add too, since it is also what closes the writer.
class MovieFile {
public:
    MovieFile(const std::string& path, int w, int h) : path_(path) {
        writer_ = platform::VideoCreate(path.c_str(), w, h, kFps, &error_);
    }
    bool Add(const Frame& f, float brightness) {
        return writer_ && platform::VideoWriteFrame(writer_, f.px.data(), FadedPalette(brightness).data());
    }
    bool Finish() {
        if (!writer_) return DataError(path_, 0, error_);
        bool ok = platform::VideoFinish(writer_, &error_);
        writer_ = nullptr;
        // DataError returns false, so a failure is reported and passed on in one expression.
        return ok || DataError(path_, 0, error_);
    }

private:
    std::string path_;
    std::string error_;
    platform::VideoWriter* writer_ = nullptr;
};

// Titles: the game's font three times its size with a soft shadow, quantised once and laid
// over every frame (255 stays clear).
Picture Titles(int w, int h, const std::vector<std::pair<std::string, int>>& lines, int scale, int top) {
    Canvas c(w, h);
    int y = top;
    for (const auto& [text, s] : lines) {
        // The number beside a text is its own scale; 0 or less falls back to the common one.
        const int k = s > 0 ? s : scale;
        DrawTextBig(c, (w - TextWidthBig(text, k)) / 2, y, text, Rgba(246, 226, 160), k);
        // The step grows with the line's scale: after a line at scale 5 the next starts 46 pixels
        // lower, so the intro's titles lie at 150 and 196.
        y += 8 * k + 6;
    }
    // The outline comes first so that the shadow is cast by the outlined letters.
    Outline(c, Rgba(24, 18, 10), true);
    DropShadow(c, 2, 2, 0.6f);
    return Quantise(c, 0, 0, false, false);
}

// Pixels falling outside the frame are dropped, so the offset may push the picture partly or
// wholly off it, as the rolling credits do.
void Overlay(Frame& f, const Picture& p, int dx = 0, int dy = 0) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t c = p.px[size_t(y) * p.width + x];
            const int fx = x + dx, fy = y + dy;
            if (c != kColClear && fx >= 0 && fy >= 0 && fx < f.width && fy < f.height)
                f.px[size_t(fy) * f.width + fx] = c;
        }
}

// The back buffer's rectangle of w x h centred on the screen.
Frame Capture(int w, int h) {
    // Starts filled with index 0, and this is what the caller gets if the surface cannot be
    // locked; the movie goes on. w and h must not exceed the screen, or left and top turn
    // negative.
    Frame f{w, h, std::vector<uint8_t>(size_t(w) * h)};
    platform::LockedSurface l;
    if (platform::LockSurface(gBackSurface, &l) != platform::Result::Ok) return f;
    const int left = (kScreenW - w) / 2, top = (kScreenH - h) / 2;
    // Copied by rows, because the surface's pitch may be larger than its width.
    for (int y = 0; y < h; ++y)
        std::memcpy(&f.px[size_t(y) * w], l.pixels + size_t(y + top) * l.pitch + left, size_t(w));
    platform::UnlockSurface(gBackSurface);
    return f;
}

// A unit gliding from its hex two hexes on, its picture redrawn into the map image at each
// step, facing the way it goes.
struct Mover {
    // Index into gMapObjects.
    i16 object;
    // Start and goal in map pixels, not hexes.
    i16 x0, y0, x1, y1;
};

// Only the map objects are to move; the units keep their hexes. A unit that cannot take both steps
// in the given direction is left out and stands still through the movie.
std::vector<Mover> SetOff(int player, u8 direction) {
    std::vector<Mover> movers;
    for (Unit& u : gUnits[player]) {
        if (u.state != UNIT_ON_MAP || u.object < 0) continue;
        u16 x = u.x, y = u.y;
        // The first call moves x and y on to the neighbour, from which the second goes on.
        if (!HexNeighbour(direction, &x, &y) || !HexNeighbour(direction, &x, &y)) continue;
        Mover m{u.object, HexToPixelX(static_cast<i16>(u.x)), HexToPixelY(static_cast<i16>(u.x), static_cast<i16>(u.y)),
                HexToPixelX(static_cast<i16>(x)), HexToPixelY(static_cast<i16>(x), static_cast<i16>(y))};
        SetObjectFacing(&gMapObjects[m.object], gFacingBySector[FacingFromVector(m.x0, m.y0, m.x1, m.y1)]);
        movers.push_back(m);
    }
    return movers;
}

// t runs from 0 at the start to 1 at the goal. Positions are worked out from the two ends each
// time, so rounding does not add up: from 100 to 190, t = 0.5 gives 145.
void Glide(const std::vector<Mover>& movers, float t) {
    for (const Mover& m : movers) {
        MapObject& o = gMapObjects[m.object];
        o.x = static_cast<i16>(std::lround(m.x0 + (m.x1 - m.x0) * t));
        o.y = static_cast<i16>(std::lround(m.y0 + (m.y1 - m.y0) * t));
    }
    RefreshObjectVisibility(false, false);
}

// Undoes Glide, so that the next movie finds these objects on their units' hexes again. The facing
// given by SetOff stays.
void PutBack(const std::vector<Mover>& movers) {
    for (const Mover& m : movers) {
        gMapObjects[m.object].x = m.x0;
        gMapObjects[m.object].y = m.y0;
    }
    RefreshObjectVisibility(false, false);
}

// The first side's units, centred, or the map's middle.
void CentreOnArmy(int player) {
    // The mean of the units' hexes, rounded down: columns 4, 5 and 9 give 6. Without units on the
    // map there is nothing to divide by.
    long sx = 0, sy = 0, n = 0;
    for (const Unit& u : gUnits[player])
        if (u.state == UNIT_ON_MAP) sx += u.x, sy += u.y, ++n;
    if (n)
        CenterViewOnHex(static_cast<i16>(sx / n), static_cast<i16>(sy / n));
    else
        CenterViewOnHex(static_cast<i16>(gGameMap.width / 2), static_cast<i16>(gGameMap.height / 2));
}

struct MapMovie {
    const char* file;
    // A map movie needs more than 12 frames, as the glide is divided by frames - 12. With 40
    // frames the units leave after frame 4 and arrive at frame 32.
    int width, height, frames;
    int player;      // whose units move
    u8 direction;    // which way
    int panX, panY;  // pixels the view drifts over the whole movie
    // Each text with its scale.
    std::vector<std::pair<std::string, int>> titles;
    // Where the first line lies on the title picture, before any roll is added.
    int titleTop;
    bool rollTitles;  // the titles roll up the screen
};

bool MakeMapMovie(const DataSet& set, const MapMovie& m) {
    CentreOnArmy(m.player);
    // Read after centring, as every frame's view is measured from here.
    const i16 startX = gScrollX, startY = gScrollY;
    const std::vector<Mover> movers = SetOff(m.player, m.direction);
    const Picture titles = Titles(m.width, m.rollTitles ? m.height * 2 : m.height, m.titles, 3, m.titleTop);
    MovieFile out(set.gameDir + "/smack/" + m.file, m.width, m.height);
    bool ok = true;
    // A frame that cannot be written ends the loop, but the objects are still put back and the
    // file is still finished.
    for (int f = 0; f < m.frames && ok; ++f) {
        // The units set off after a moment and arrive before the end.
        Glide(movers, std::clamp((f - 4.0f) / (m.frames - 12.0f), 0.0f, 1.0f));
        // Measured from the start and not from the last frame, so clamping at the map's edge does
        // not carry over. The last frame stops just short of the full drift: 60 pixels over 40
        // frames end at 58.
        gScrollX = static_cast<i16>(startX + m.panX * f / m.frames);
        gScrollY = static_cast<i16>(startY + m.panY * f / m.frames);
        ClampScroll();
        BltMapView(gScrollX, gScrollY);
        Frame frame = Capture(m.width, m.height);
        // The titles start just below the picture and rise by one and a half heights. In the
        // credits, 480 high with 50 frames, the offset is 480 at first, 120 at frame 25 and -225
        // at the last.
        const int roll = m.rollTitles ? m.height - (m.height * 3 / 2) * f / m.frames : 0;
        Overlay(frame, titles, 0, roll);
        ok = out.Add(frame, Fade(f, m.frames));
    }
    PutBack(movers);
    // Finish stands first so that it runs even when ok is already false.
    return out.Finish() && ok;
}

// A medal on its ribbon, with a band of light sweeping across it.
struct Medal {
    const char* file;
    const char* country;
    // From left to right, 16 pixels wide each.
    Colour ribbon[3];
    // A cross if true, otherwise a round medal with a star.
    bool cross;
};

bool MakeMedalMovie(const DataSet& set, const Medal& m) {
    constexpr int W = 320, H = 240, kFrames = 30;
    const Picture titles = Titles(W, H, {{"For distinguished service", 1}, {m.country, 2}}, 2, 196);
    MovieFile out(set.gameDir + "/smack/" + m.file, W, H);
    bool ok = true;
    for (int f = 0; f < kFrames && ok; ++f) {
        Canvas c(W, H, Rgba(0, 0, 0));
        VGradient(c, 0, 0, W, H, Rgba(30, 26, 40), Rgba(6, 6, 10));
        // The ribbon in three bands, the medal hanging from it.
        for (int b = 0; b < 3; ++b) FillRect(c, 136 + b * 16, 16, 152 + b * 16, 78, m.ribbon[b]);
        FrameRect(c, 136, 16, 184, 78, Rgba(20, 16, 10));
        const float cx = 160, cy = 128, r = 52;
        const Colour gold = Rgba(214, 168, 64), dark = Rgba(120, 84, 24);
        if (m.cross) {
            // Both dark bars go down before the gold ones, which are 4 pixels smaller on each
            // side. That leaves a dark rim around the cross and none across its middle.
            FillRect(c, int(cx - 16), int(cy - r), int(cx + 16), int(cy + r), dark);
            FillRect(c, int(cx - r), int(cy - 16), int(cx + r), int(cy + 16), dark);
            FillRect(c, int(cx - 12), int(cy - r + 4), int(cx + 12), int(cy + r - 4), gold);
            FillRect(c, int(cx - r + 4), int(cy - 12), int(cx + r - 4), int(cy + 12), gold);
        } else {
            FillEllipse(c, cx, cy, r, r, dark);
            FillEllipse(c, cx, cy, r - 4, r - 4, gold);
            RingEllipse(c, cx, cy, r - 12, r - 12, 2, dark);
            std::vector<float> star;
            // Ten corners 36 degrees apart, at radius 30 and 12 in turn, make a five-pointed star.
            // The first angle is a quarter turn back, which points up because y grows downwards.
            for (int i = 0; i < 10; ++i) {
                const float a = -1.5708f + i * 0.6283f, rr = i % 2 ? 12.0f : 30.0f;
                star.push_back(cx + rr * std::cos(a)), star.push_back(cy + rr * std::sin(a));
            }
            FillPolygon(c, star, Rgba(250, 214, 110));
        }
        // The light: a diagonal band crossing the medal once over the movie.
        const float band = -80.0f + 220.0f * f / kFrames;
        // The band is a line of equal x + y around the medal's centre. It starts at -80, at the
        // upper left edge, crosses the centre around frame 11 and ends near 133, past the metal.
        for (int y = int(cy - r); y < int(cy + r); ++y)
            for (int x = int(cx - r); x < int(cx + r); ++x) {
                if (!c.Inside(x, y)) continue;
                Colour& p = c.At(x, y);
                // The limit lies between the background's red, at most 30, and the dark rim's 120;
                // new medal colours must keep to their side of it.
                if (p.r < 100) continue;  // only the metal shines
                const float d = std::fabs((x - cx) + (y - cy) - band);
                // Strongest on the band's middle line at 0.8, then falling evenly: 0.4 at a
                // distance of 7 and nothing at 14.
                if (d < 14) p = Mix(p, Rgba(255, 250, 220), 0.8f * (1.0f - d / 14));
            }
        Picture pic = Quantise(c, 0, 0, false, true);
        Frame frame{W, H, pic.px};
        // The clear index means "not drawn" only to Overlay; a movie frame needs a real colour
        // there.
        for (uint8_t& p : frame.px)
            if (p == kColClear) p = kColBlack;
        Overlay(frame, titles);
        ok = out.Add(frame, Fade(f, kFrames));
    }
    return out.Finish() && ok;
}

// Stops at the first movie that fails. The victory movie moves player 0's units and the defeat
// movie player 1's, in opposite directions.
bool MakeMovies(const DataSet& set) {
    const std::vector<MapMovie> maps = {
        {"introfnl.smk",
         640,
         480,
         40,
         0,
         DIR_NE,
         60,
         -30,
         {{"TOLVAR II", 5}, {"The war in the west, 1939 - 1945", 2}},
         150,
         false},
        {"credits.smk",
         640,
         480,
         50,
         1,
         DIR_SW,
         -40,
         20,
         {{"TOLVAR II", 4},
          {"Design and programming", 2},
          {"The Tolvar team", 2},
          {"Maps, pictures and sounds", 2},
          {"Made by our own tools", 2},
          {"Thank you for playing", 2}},
         0,
         true},
        {"cwin.smk", 320, 240, 30, 0, DIR_NE, 30, 0, {{"Victory", 4}, {"The campaign is won", 1}}, 70, false},
        {"closs.smk", 320, 240, 30, 1, DIR_SW, -30, 0, {{"Defeat", 4}, {"The campaign is lost", 1}}, 70, false},
    };
    for (const MapMovie& m : maps)
        if (!MakeMapMovie(set, m)) return false;
    const Medal medals[] = {
        {"medalgem.smk", "Germany", {Rgba(20, 20, 20), Rgba(236, 236, 236), Rgba(190, 30, 30)}, true},
        {"medalusm.smk", "United States", {Rgba(40, 60, 150), Rgba(236, 236, 236), Rgba(180, 30, 40)}, false},
        {"medalrum.smk", "Soviet Union", {Rgba(170, 20, 20), Rgba(220, 180, 40), Rgba(170, 20, 20)}, false},
        {"medalukm.smk", "United Kingdom", {Rgba(120, 30, 60), Rgba(200, 40, 60), Rgba(120, 30, 60)}, true},
    };
    for (const Medal& m : medals)
        if (!MakeMedalMovie(set, m)) return false;
    return true;
}

}  // namespace

// Reads the archive, the equipment file and the intro scenario back from the program folder, so it
// has to run after the steps that write them.
bool BuildMovies(DataSet& set) {
    // Making the directory may fail because it is already there, which is no fault.
    if (!platform::MakeDirectory((set.gameDir + "/smack").c_str()) &&
        !platform::IsDirectory((set.gameDir + "/smack").c_str()))
        return DataError(set.gameDir + "/smack", 0, "cannot be made");
    platform::PlatformOptions po;
    po.backend = platform::Backend::Headless;
    // A display that was already running belongs to the caller and is left running at the end.
    const bool ownPlatform = !platform::PlatformRunning();
    if (ownPlatform && !platform::InitPlatform(po)) return DataError("display", 0, "no headless display");
    char path[kPathSize];
    bool ok = SetDataPaths(set.gameDir.c_str());
    MakeGamePath("tolvar2.dat", path);
    ok = ok && ArchiveOpen(path, 10);
    MakeGamePath("equip97.eqp", path);
    // The chain stops at the first part that fails. There is no return on failure, so that the
    // clean-up at the end is reached; the steps in between check ok.
    ok = ok && InitGlobalText() && LoadEquipmentFile(path) && SetUpDisplay() && LoadInterfaceShapes() && LoadFont();
    if (!ok) DataError("movies", 0, "the game's drawing does not start over the data set");
    gAppActive = 1;
    const std::string scn = set.gameDir + "/scenario/intro.scn";
    if (ok && !LoadScenario(scn.c_str(), 0, 1)) ok = DataError(scn, 0, "does not load");
    // Set after loading, so that whatever the scenario load leaves in it does not count.
    gFogOfWar = 0;
    ok = ok && MakeMovies(set);
    // Reached after success and failure alike. The platform goes last, once the graphics made on
    // it are released.
    ClearUnits(0);
    FreeAllStrings();
    FreeFont();
    ReleaseGraphics();
    ArchiveClose();
    if (ownPlatform) platform::ShutdownPlatform();
    return ok;
}
