// The unit icon sheets: one "<icon>.shp" for every icon name of data/equipment.tsv and the
// fall-back sets the game uses when a name has no sheet ("TBD", "GP20", "I30", "GEN20"),
// plus the bridging set "bridg". Each holds nine 60 x 50 frames, facings 0 (towards the
// viewer) to 8 (away), turned counter-clockwise; the game mirrors them for 9 .. 15. Every
// family is a little model (Model3d.h) painted in its nation's colours.
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "Model3d.h"
#include "Palette.h"
#include "drawlib/Gfx.h"
#include "Sheets.h"
#include "UnitIcons.h"

namespace {

// Builds small 3D models from boxes, cylinders, prisms and flat faces, renders each at nine
// facings and stores the quantised frames as one sheet per family in the DataSet. Families() is
// the central table: each entry pairs a sheet name with a closure that fills a Model and adjusts a
// View, and the drawing helpers above it serve those closures. BuildUnitIcons first checks every
// icon name of the equipment source against that table, then sends each family through IconFrames,
// which shrinks the view until no facing touches the border. RenderUnitPicture reuses the same
// closures for a single picture at a chosen angle and size. WriteIconContactSheet reads finished
// sheets back out of the set, so it has to run after they were added.
constexpr int kIconW = 60, kIconH = 50;

// A nation's look: vehicle paint, uniform, helmet and aircraft markings.
enum Helmet { kHelmStahl, kHelmBrodie, kHelmRound, kHelmAdrian, kHelmRim };
// Two painters read this: SideMarking puts it upright on vehicles, PaintMarking flat on wings.
// SideMarking draws just the cross, the roundel and the two stars, so tanks of nations with a
// band, cocarde or chequer stay unmarked while their aircraft show it.
enum Marking { kMarkCross, kMarkRoundel, kMarkStar, kMarkRedStar, kMarkBand, kMarkCocarde, kMarkChequer, kMarkNone };
// Read by Hull alone, for tank destroyers and self-propelled artillery. Tanks take their shape
// from HullShape through DesignOf, so changing a nation's style here leaves its tanks as they are.
enum HullStyle { kHullBoxy, kHullSloped, kHullRounded };

// Plain aggregate filled by position in NationOf, so a field added or moved here must be moved in
// each row there too. Several families copy a Nation and change the uniform, helmet or paint of
// the copy for their own figures.
struct Nation {
    Colour armour, uniform, helmet, air, airLight;
    Helmet helm;
    Marking mark;
    HullStyle hull;
    // Makes Turret draw a tapered twelve-sided drum instead of a wedge. Turret serves the armoured
    // car; tank turrets follow TurretShape instead.
    bool roundTurret;
};

// The key is the letter that starts the national icon names, as in "gtk2". The table is a function
// static, so the returned reference stays valid for the rest of the run.
const Nation& NationOf(char key) {
    // Helmets are drawn darker than the uniform (Helmet colour below) so that heads stand out.
    static const std::map<char, Nation> nations = {
        {'g', {Rgba(96, 102, 108), Rgba(108, 114, 98), Rgba(88, 94, 84), Rgba(92, 106, 88), Rgba(150, 170, 190),
               kHelmStahl, kMarkCross, kHullBoxy, false}},
        {'i', {Rgba(196, 170, 112), Rgba(170, 150, 104), Rgba(150, 140, 96), Rgba(190, 168, 112), Rgba(196, 196, 186),
               kHelmRound, kMarkBand, kHullBoxy, false}},
        {'b', {Rgba(128, 112, 76), Rgba(160, 134, 88), Rgba(118, 112, 74), Rgba(104, 108, 66), Rgba(180, 176, 150),
               kHelmBrodie, kMarkRoundel, kHullBoxy, false}},
        {'u', {Rgba(106, 108, 62), Rgba(124, 112, 74), Rgba(90, 94, 58), Rgba(100, 102, 62), Rgba(170, 172, 172),
               kHelmRound, kMarkStar, kHullRounded, true}},
        {'r', {Rgba(88, 112, 58), Rgba(132, 126, 82), Rgba(82, 102, 60), Rgba(86, 110, 64), Rgba(160, 180, 196),
               kHelmRound, kMarkRedStar, kHullSloped, false}},
        {'f', {Rgba(140, 132, 92), Rgba(122, 136, 156), Rgba(104, 118, 136), Rgba(118, 126, 118), Rgba(176, 182, 186),
               kHelmAdrian, kMarkCocarde, kHullRounded, true}},
        {'m', {Rgba(136, 108, 72), Rgba(138, 118, 84), Rgba(110, 100, 72), Rgba(126, 114, 78), Rgba(180, 176, 160),
               kHelmRim, kMarkChequer, kHullBoxy, false}},
        // Neutral: one picture for every nation; the flag tells them apart.
        {'n', {Rgba(112, 114, 98), Rgba(132, 124, 94), Rgba(100, 104, 86), Rgba(132, 136, 132), Rgba(190, 192, 192),
               kHelmRound, kMarkNone, kHullBoxy, false}},
    };
    // An unknown key gives the neutral entry rather than an error. The 'n' row therefore has to
    // stay in the table: without it at() would throw for each unknown key.
    auto it = nations.find(key);
    return it != nations.end() ? it->second : nations.at('n');
}

const Colour kTrack = Rgba(52, 50, 46);
// German armour from 1943 on: dark yellow.
const Colour kGermanLate = Rgba(186, 164, 102);
// The tyres of wheeled vehicles and guns. Tracked running gear uses slightly lighter wheel colours
// of its own, to stand out against kTrack.
const Colour kWheel = Rgba(40, 40, 38);
const Colour kSkin = Rgba(226, 180, 140);
const Colour kGlass = Rgba(70, 92, 116);
const Colour kWood = Rgba(150, 118, 76);
const Colour kSteelGrey = Rgba(80, 82, 84);
const Colour kShipGrey = Rgba(150, 156, 162);
const Colour kDeck = Rgba(112, 118, 122);
const Colour kTeak = Rgba(176, 150, 108);
const Colour kFoam = Rgba(236, 244, 248);
const Colour kConcrete = Rgba(170, 166, 154);

// The factor goes straight to Scale and is not held below 1: Running passes 1.6f to get a shade
// lighter than the track colour.
Colour Darker(const Colour& c, float k = 0.72f) { return Scale(c, k); }
// Mixes towards a warm off-white instead of scaling, so even a very dark colour gains visible
// light.
Colour Lighter(const Colour& c, float k = 0.25f) { return Mix(c, Rgba(255, 255, 240), k); }

// A profile in the x-y plane (side view) extruded across z from z0 to z1.
void SideProfile(Model& m, const std::vector<std::pair<float, float>>& xy, float z0, float z1, const Colour& col) {
    // Prism takes an outline in the x-z plane and extrudes it along y, so the side view is laid
    // down flat first and then turned upright by a quarter turn about x.
    std::vector<std::pair<float, float>> xz;
    // The sign of y is flipped because the quarter turn maps z to -y. The point (3, 5) goes in as
    // (3, -5) and comes out at height 5 again, while the prism's own height becomes z.
    for (const auto& p : xy) xz.push_back({p.first, -p.second});
    // Push and Pop keep the quarter turn local; without them whatever the caller draws next would
    // lie on its side.
    m.Push();
    m.RotateX(90);
    m.Prism(xz, z0, z1, col);
    m.Pop();
}

// ---- people and horses -------------------------------------------------------------

void PutHelmet(Model& m, const Nation& n, float y) {
    // Draws at x = z = 0 of the current transform, so the caller must already have moved to the
    // figure. There is no default branch: a new Helmet value leaves the head bare until it gets a
    // case here.
    switch (n.helm) {
        case kHelmStahl:
            // The dome has radius 1.7 against 1.2 for a soldier's head and is centred higher, so
            // it covers the crown and leaves the lower face visible.
            m.Ball({0, y + 0.4f, 0}, 1.7f, n.helmet);
            // The flared rim is shifted back by 0.5. With radius 1.95 it reaches -2.45 behind the
            // head but only 1.45 in front, where the dome hides it, which gives the neck guard at
            // the back.
            m.Cylinder({-0.5f, y - 0.3f, 0}, {-0.5f, y + 0.2f, 0}, 1.95f, n.helmet, 10, 1.75f);
            break;
        case kHelmBrodie:
            m.Ball({0, y + 0.5f, 0}, 1.4f, n.helmet);
            // A flat disc of radius 2.6 around a dome of 1.4: the wide brim is what identifies
            // this helmet at icon size.
            m.Cylinder({0, y + 0.3f, 0}, {0, y + 0.6f, 0}, 2.6f, n.helmet, 12);
            break;
        case kHelmAdrian:
            m.Ball({0, y + 0.5f, 0}, 1.8f, n.helmet);
            // The crest is long in x and thin in z, so it runs front to back over the crown and is
            // lightened to be seen against the dome.
            m.Box({0, y + 2.2f, 0}, {1.3f, 0.35f, 0.3f}, Lighter(n.helmet, 0.15f));
            m.Cylinder({0, y - 0.1f, 0}, {0, y + 0.2f, 0}, 2.3f, n.helmet, 10);
            break;
        case kHelmRim:
            m.Ball({0, y + 0.5f, 0}, 1.8f, n.helmet);
            m.Cylinder({0, y - 0.2f, 0}, {0, y + 0.1f, 0}, 2.2f, Darker(n.helmet, 0.9f), 10);
            break;
        case kHelmRound:
            m.Ball({0, y + 0.4f, 0}, 1.7f, n.helmet);
            break;
    }
}

// A soldier at x, z, facing +x, rifle held across the chest; striding, or kneeling to aim.
void Soldier(Model& m, const Nation& n, float x, float z, bool kneel = false, float turn = 0) {
    // Moving before turning makes the soldier turn about his own feet. In the other order the turn
    // would swing him around the centre of the scene.
    m.Push();
    m.Translate(x, 0, z);
    m.RotateY(turn);
    const Colour boots = Rgba(44, 36, 28), cloth = n.uniform, dark = Darker(cloth, 0.78f);
    const Colour stock = Rgba(150, 104, 60), metal = Rgba(46, 46, 44);
    // Everything above the legs is measured from the hip, so kneeling lowers body, arms, rifle and
    // head together by 2.6 units.
    const float hip = kneel ? 3.6f : 6.2f;
    // Draws a box hanging down from the joint at px, py, pz; a positive angle swings its free end
    // forward to +x. A leg from hip 6.2, 5.6 long at 20 degrees, ends at about x = 1.9, y = 0.9,
    // which is where the front boot is placed. Change length, angle or hip and the boots must be
    // moved by hand.
    auto limb = [&](float px, float py, float pz, float angle, float length, float half, const Colour& col) {
        m.Push();
        m.Translate(px, py, pz);
        m.RotateZ(angle);
        m.Box({0, -length / 2, 0}, {half, length / 2, half}, col);
        m.Pop();
    };
    if (kneel) {
        // At 80 degrees the thigh is nearly level: it ends near x = 3.5, y = 3.0, overlapping the
        // top of the shin, which starts at (3.3, 3.4) and runs straight down to the boot.
        limb(0.2f, hip, -0.75f, 80, 3.4f, 0.7f, cloth);  // thigh forward
        limb(3.3f, 3.4f, -0.75f, 0, 3.0f, 0.65f, cloth);  // shin down
        m.Box({3.0f, 0.4f, -0.75f}, {1.1f, 0.4f, 0.65f}, boots);
        // This thigh goes down almost to the ground, and the dark box after it is the lower leg
        // lying flat behind the knee.
        limb(0, hip, 0.75f, -10, 3.4f, 0.7f, cloth);  // the kneeling leg
        m.Box({-1.6f, 0.7f, 0.75f}, {1.8f, 0.7f, 0.65f}, dark);
    } else {
        // The two angles have opposite signs, which opens the stride. The hip height of 6.2 and
        // the length of 5.6 leave just enough room for boots 0.9 high.
        limb(0, hip, -0.75f, 20, 5.6f, 0.7f, cloth);  // striding legs
        limb(0, hip, 0.75f, -18, 5.6f, 0.7f, cloth);
        m.Box({2.1f, 0.45f, -0.75f}, {1.1f, 0.45f, 0.65f}, boots);
        m.Box({-1.8f, 0.45f, 0.75f}, {1.1f, 0.45f, 0.65f}, boots);
    }
    // Body widening to the shoulders, belt, pack.
    m.Wedge({0.2f, hip + 2.4f, 0}, {0.95f, 2.4f, 1.2f}, 1.1f, 1.75f, cloth);
    // The belt is slightly larger than the tapering body at this height. At its top edge the body
    // is about 1.297 wide to each side and the belt 1.3, so making it any smaller would sink it
    // into the cloth.
    m.Box({0.2f, hip + 0.5f, 0}, {1.05f, 0.35f, 1.3f}, Rgba(60, 48, 34));
    m.Box({-1.3f, hip + 3.2f, 0}, {0.55f, 1.4f, 1.1f}, dark);
    // Arms from the shoulders to the rifle held slanting across the chest.
    limb(0.3f, hip + 4.4f, -1.55f, 55, 3.4f, 0.5f, cloth);
    limb(0.3f, hip + 4.4f, 1.55f, 35, 3.0f, 0.5f, cloth);
    // Stock and barrel are two cylinders sharing the end point (2.6, hip + 4.4, -0.6). Move that
    // point in both lines or the rifle comes apart.
    m.Cylinder({1.6f, hip + 1.6f, 1.2f}, {2.6f, hip + 4.4f, -0.6f}, 0.42f, stock, 4);
    m.Cylinder({2.6f, hip + 4.4f, -0.6f}, {3.6f, hip + 7.4f, -2.4f}, 0.25f, metal, 4);
    m.Ball({0.4f, hip + 5.9f, 0}, 1.2f, kSkin);
    PutHelmet(m, n, hip + 6.4f);
    m.Pop();
}

// Stands on y = 0 with its back at 9.3, the height that Rider is fitted to. The legs reach 5.2 and
// the body starts at 5.1, so they overlap and no gap shows.
void Horse(Model& m, float x, float z, const Colour& coat) {
    m.Push();
    m.Translate(x, 0, z);
    const Colour dark = Darker(coat, 0.6f);
    m.Box({0, 7.2f, 0}, {5.2f, 2.1f, 1.7f}, coat);
    for (float lx : {-4.0f, 3.8f})
        for (float lz : {-1.0f, 1.0f}) m.Box({lx, 2.6f, lz}, {0.55f, 2.6f, 0.5f}, dark);
    m.Push();
    // The neck turns about the base of the chest. It then ends near x = 7.8, y = 11.8, inside the
    // head box, which is placed separately without rotation and would float if this angle changed.
    m.Translate(5.2f, 8.0f, 0);
    m.RotateZ(55);
    m.Box({2.0f, 0, 0}, {2.6f, 1.1f, 0.9f}, coat);  // neck
    m.Pop();
    m.Box({7.6f, 11.2f, 0}, {1.8f, 0.9f, 0.8f}, coat);  // head
    m.Box({-5.6f, 6.0f, 0}, {0.5f, 2.4f, 0.4f}, dark);  // tail
    m.Pop();
}

// Here the group is lifted to saddle height, unlike Soldier, which starts on the ground. The
// caller gives the rider's x one less than the horse's, to seat him behind the middle of the back.
void Rider(Model& m, const Nation& n, float x, float z) {
    m.Push();
    m.Translate(x, 7.5f, z);
    // The legs span 1.3 to 2.5 on each side of the centre while the horse is 1.7 to each side, so
    // they straddle it with their outer part showing.
    m.Box({0, 1.2f, -1.9f}, {1.6f, 1.0f, 0.6f}, n.uniform);
    m.Box({0, 1.2f, 1.9f}, {1.6f, 1.0f, 0.6f}, n.uniform);
    m.Box({-0.2f, 4.6f, 0}, {1.2f, 2.6f, 1.7f}, n.uniform);
    m.Cylinder({0.5f, 3.0f, 1.6f}, {-2.5f, 8.0f, 1.8f}, 0.3f, kWood, 4);
    m.Ball({0, 8.1f, 0}, 1.4f, kSkin);
    PutHelmet(m, n, 8.1f);
    m.Pop();
}

// Shared by the national infantry sheets and the infantry fall-back, so moving a man changes both.
// The kneeling man is the foremost and the three standing ones are spread behind him in both x and
// z.
void Squad(Model& m, const Nation& n) {
    Soldier(m, n, 6.0f, -1.5f, true, 10);
    Soldier(m, n, 0.5f, -7.0f, false, 6);
    Soldier(m, n, -1.0f, 5.0f, false, -8);
    Soldier(m, n, -7.0f, -1.0f, false, 4);
}

// ---- vehicles ------------------------------------------------------------------------

// Tracks and road wheels along both sides, for a hull of length len and width wid.
void Tracks(Model& m, float len, float wid, float tw, float th) {
    for (float side : {-1.0f, 1.0f}) {
        // The given width includes the tracks: z is the middle of one track and its outer face
        // lies on wid / 2. With a width of 15 and tracks of 3.4, z is 5.8 and the track covers 4.1
        // to 7.5.
        const float z = side * (wid / 2 - tw / 2);
        SideProfile(m, {{-len / 2, th * 0.25f}, {-len / 2 + 2, 0}, {len / 2 - 2, 0}, {len / 2, th * 0.3f},
                        {len / 2 - 0.5f, th}, {-len / 2 + 0.5f, th}},
                    z - tw / 2, z + tw / 2, kTrack);
        // One wheel for each 5.5 units of length, but at least three. A length of 27 gives four;
        // 15 would give two and is raised to three. The minimum also keeps wheels - 1 in the next
        // loop away from zero.
        const int wheels = std::max(3, int(len / 5.5f));
        for (int i = 0; i < wheels; ++i) {
            // Spreads the wheels evenly from 3 units inside the rear end to 3 units inside the
            // front end, clear of the slanting ends of the track.
            const float x = -len / 2 + 3 + (len - 6) * float(i) / float(wheels - 1);
            // Each wheel is a thin disc on the outer face of its track; multiplying by side makes
            // it stick outwards on both sides.
            m.Cylinder({x, th * 0.45f, z + side * tw / 2}, {x, th * 0.45f, z + side * (tw / 2 + 0.3f)},
                       th * 0.36f, Rgba(72, 72, 66), 8);
        }
    }
}

// A hull on tracks: body from y = th - 1 to top, with the nation's front.
void Hull(Model& m, const Nation& n, float len, float wid, float th, float hh, const Colour& paint) {
    // The body starts 1.2 below the top of the tracks, so it is sunk between them and no light
    // shows under it. The deck at th + hh is the height the callers build their turrets, casemates
    // and sides on.
    const float y0 = th - 1.2f, y1 = th + hh;
    const float hw = wid / 2;
    std::vector<std::pair<float, float>> profile;
    // The styles differ mainly in how far back the front plate reaches the deck: 1.4, 0.8 or 0.55
    // times the hull height. With length 27 and height 3.6 the plate ends at x = 8.5 for sloped,
    // 10.6 for rounded and 11.5 for boxy.
    if (n.hull == kHullSloped)
        profile = {{-len / 2, y0}, {len / 2 - 1, y0}, {len / 2 + 0.5f, y0 + 1.2f}, {len / 2 - hh * 1.4f, y1},
                   {-len / 2 + 1.5f, y1}, {-len / 2, y1 - 1.5f}};
    else if (n.hull == kHullRounded)
        profile = {{-len / 2, y0}, {len / 2 - 1, y0}, {len / 2 + 0.5f, y0 + hh * 0.45f}, {len / 2 - hh * 0.8f, y1},
                   {-len / 2 + 1, y1}, {-len / 2, y1 - 1}};
    else
        profile = {{-len / 2, y0}, {len / 2, y0}, {len / 2, y0 + hh * 0.55f}, {len / 2 - hh * 0.55f, y1},
                   {-len / 2, y1}};
    // The hull side lies 0.4 inside the full width, so the fenders that follow stand out beyond
    // it.
    SideProfile(m, profile, -hw + 0.4f, hw - 0.4f, paint);
    // Fenders over the tracks.
    for (float side : {-1.0f, 1.0f})
        m.Box({0, th + 0.1f, side * (hw - 0.2f)}, {len / 2 - 0.3f, 0.3f, 1.1f}, Darker(paint, 0.85f));
    // Engine deck grille at the back.
    m.Box({-len / 2 + 3.5f, y1 + 0.15f, 0}, {2.5f, 0.2f, hw * 0.55f}, Darker(paint, 0.7f));
}

// x and y are the middle of the turret's base, so y must be the deck height. Even a round turret
// needs a sensible tl: it ignores tl for its shape, but the cupola and the gun mount are placed by
// it.
void Turret(Model& m, const Nation& n, float x, float y, float tl, float tw, float tht, float gunLen, float gunR,
            const Colour& paint, bool brake = false, float elevation = 0) {
    if (n.roundTurret)
        m.Cylinder({x, y, 0}, {x, y + tht, 0}, tw / 2, paint, 12, tw / 2 * 0.82f);
    else
        m.Wedge({x, y + tht / 2, 0}, {tl / 2, tht / 2, tw / 2}, tl / 2 * 0.8f, tw / 2 * 0.82f, paint);
    // Cupola.
    m.Cylinder({x - tl * 0.22f, y + tht, tw * 0.18f}, {x - tl * 0.22f, y + tht + 1.1f, tw * 0.18f}, tw * 0.16f,
               Darker(paint, 0.85f), 8);
    // Mantlet, barrel and muzzle brake are drawn in one frame with its origin at the gun mount, so
    // elevation tilts them together about that point. The gun length counts from the mount, not
    // from the turret's front.
    m.Push();
    m.Translate(x + tl * 0.45f, y + tht * 0.5f, 0);
    m.RotateZ(elevation);
    m.Box({0.6f, 0, 0}, {1.0f, gunR * 1.8f, gunR * 2.0f}, Darker(paint, 0.85f));  // mantlet
    m.Cylinder({0.5f, 0, 0}, {gunLen, 0, 0}, gunR, Darker(paint, 0.8f), 6);
    // The brake starts 1.2 before the muzzle and ends 0.3 beyond it, so it encloses the end of the
    // barrel.
    if (brake) m.Cylinder({gunLen - 1.2f, 0, 0}, {gunLen + 0.3f, 0, 0}, gunR * 1.7f, Darker(paint, 0.7f), 6);
    m.Pop();
}

// ---- tanks by nation ---------------------------------------------------------------
//
// Each nation's tanks have their own silhouettes, after the real machines of their class:
// hull shape, running gear, turret shape and place, gun, markings and paint.

enum HullShape {
    kStepHull,     // flat deck, near-vertical front plate (German, British cruisers)
    kGlacisHull,   // long sloped glacis and sloped tail (Soviet)
    kCastHull,     // tall, rounded cast nose (American, French)
    kRivetHull,    // boxy, riveted plates (Italian, smaller nations)
    kWrapHull,     // tracks run round a tall hull (British and French heavies)
};
// NationalTank turns these into solids: the box narrows clearly towards the roof, the slab hardly
// at all, the round one is a tapered drum, the cast one a steeper drum with a box at the rear, and
// the hex one a six-sided prism widest just ahead of its middle.
enum TurretShape { kTurretBox, kTurretSlab, kTurretRound, kTurretCast, kTurretHex };

// One row of measurements per tank, in model units with +x forward. DesignOf fills it by position,
// so the order of the fields is the order of its columns.
struct TankDesign {
    float len, wid, th, hh, tw;  // hull length and width, track height, hull height, track width
    HullShape hull;
    // Must be at least 2, since Running divides by wheels - 1 to space them.
    int wheels;
    float wheelR;  // road wheel radius as a share of the track height
    bool skirts;   // armour plates hung over the running gear
    TurretShape turret;
    // The place is relative to the middle of the hull, positive towards the front. NationalTank
    // shifts the whole tank afterwards, so it need not allow for the overhang of the gun.
    float tx, tl, tw2, tht;  // turret place along the hull and its size
    // Length from the gun mount, which lies 0.45 of the turret length ahead of the turret's
    // middle, and radius. The length also decides how far NationalTank sets the tank back.
    float gun, gunR;
    bool brake;
    bool hullGun;
};

// Packs nation and size into one switch value, key * 4 + size. This stays unique only while size
// is 0 to 3: size 5 of 'f' would be the same number as size 1 of 'g'. Pairs without a row, such as
// 'm' with size 3 or the neutral 'n', get the default tank.
TankDesign DesignOf(char key, int size) {
    //            len   wid  th    hh   tw    hull         wh  wheelR skirts turret       tx    tl    tw2   tht   gun   gunR  brake  hullGun
    switch (key * 4 + size) {
        case 'g' * 4 + 1: return {20, 11.5f, 4.2f, 5.0f, 3.0f, kStepHull, 5, 0.42f, false, kTurretBox, 1.5f, 8, 7, 4.2f, 7, 0.45f, false, false};
        case 'g' * 4 + 2: return {27, 15, 4.6f, 5.2f, 3.4f, kStepHull, 8, 0.30f, true, kTurretBox, 0.5f, 11, 10, 5.0f, 17, 0.8f, true, false};
        case 'g' * 4 + 3: return {31, 19, 5.0f, 5.0f, 4.4f, kStepHull, 8, 0.46f, false, kTurretSlab, 0, 14, 13, 5.8f, 21, 1.0f, true, false};
        case 'i' * 4 + 1: return {18, 11, 4.0f, 5.2f, 2.8f, kRivetHull, 4, 0.36f, false, kTurretBox, 0, 7, 6.5f, 4.0f, 7, 0.45f, false, false};
        case 'i' * 4 + 2: return {24, 13, 4.4f, 5.6f, 3.2f, kRivetHull, 8, 0.28f, false, kTurretBox, 1, 9, 8.5f, 4.6f, 12, 0.6f, false, false};
        case 'i' * 4 + 3: return {27, 15.5f, 4.8f, 5.4f, 3.4f, kGlacisHull, 8, 0.30f, false, kTurretBox, 0.5f, 11, 10.5f, 5.2f, 17, 0.8f, false, false};
        case 'b' * 4 + 1: return {19, 11, 4.2f, 5.8f, 2.8f, kRivetHull, 4, 0.40f, false, kTurretBox, 0.5f, 7.5f, 7, 4.5f, 6, 0.45f, false, false};
        case 'b' * 4 + 2: return {26, 15, 5.0f, 4.8f, 3.4f, kStepHull, 5, 0.50f, false, kTurretSlab, 0, 10, 10, 4.8f, 13, 0.65f, false, false};
        // In a wrap hull the track height takes nearly everything: 9.5 of track and just 1.8 of
        // hull above it. The wheel share is small to match, as 0.20 of 9.5 already gives a radius
        // of 1.9.
        case 'b' * 4 + 3: return {33, 17, 9.5f, 1.8f, 4.0f, kWrapHull, 11, 0.20f, false, kTurretBox, 1, 10, 9.5f, 5.0f, 14, 0.7f, false, false};
        case 'u' * 4 + 1: return {19, 12, 4.5f, 6.2f, 3.0f, kCastHull, 4, 0.40f, false, kTurretRound, 0, 7, 7, 4.5f, 8, 0.45f, false, false};
        case 'u' * 4 + 2: return {26, 15.5f, 4.8f, 6.8f, 3.4f, kCastHull, 6, 0.34f, false, kTurretCast, 0, 10, 10, 5.0f, 15, 0.8f, false, false};
        case 'u' * 4 + 3: return {31, 17.5f, 4.8f, 5.4f, 3.8f, kStepHull, 6, 0.42f, false, kTurretCast, -0.5f, 13, 12, 5.4f, 21, 1.0f, true, false};
        case 'r' * 4 + 1: return {19, 11, 4.2f, 4.6f, 2.8f, kGlacisHull, 5, 0.40f, false, kTurretHex, 1, 7, 6.5f, 4.0f, 8, 0.5f, false, false};
        // The turret sits 4 units forward, the furthest in this table, and the long sloped front
        // plate leaves the deck short there; a longer plate or turret would make it overhang.
        case 'r' * 4 + 2: return {27, 16.5f, 5.0f, 4.6f, 3.8f, kGlacisHull, 5, 0.50f, false, kTurretHex, 4, 10, 10, 4.6f, 15, 0.8f, false, false};
        case 'r' * 4 + 3: return {29, 18, 5.2f, 5.4f, 4.2f, kStepHull, 6, 0.40f, false, kTurretBox, 0.5f, 12, 11, 6.0f, 15, 0.85f, false, false};
        case 'f' * 4 + 1: return {17, 11, 4.4f, 5.6f, 2.8f, kCastHull, 5, 0.36f, false, kTurretRound, 0.5f, 7, 7, 4.8f, 6, 0.6f, false, false};
        case 'f' * 4 + 2: return {25, 14, 4.8f, 5.6f, 3.2f, kCastHull, 8, 0.30f, true, kTurretRound, 0.5f, 9, 9, 5.0f, 10, 0.6f, false, false};
        // The one design with a second gun in the hull. The turret gun is short, so its tip stays
        // behind the nose and NationalTank moves this tank slightly forward instead of back.
        case 'f' * 4 + 3: return {30, 15.5f, 9.0f, 2.0f, 3.6f, kWrapHull, 8, 0.22f, false, kTurretRound, 1, 8, 8, 5.0f, 8, 0.55f, false, true};
        case 'm' * 4 + 1: return {20, 12, 4.4f, 5.4f, 3.0f, kRivetHull, 4, 0.50f, false, kTurretBox, 0.5f, 8, 7.5f, 4.4f, 9, 0.5f, false, false};
        case 'm' * 4 + 2: return {24, 13.5f, 4.6f, 5.8f, 3.2f, kRivetHull, 4, 0.50f, false, kTurretBox, 0.5f, 10, 9, 5.0f, 12, 0.65f, false, false};
        default: return {27, 15, 4.8f, 5.6f, 3.4f, kRivetHull, 5, 0.45f, false, kTurretBox, 0.5f, 11, 10, 5.2f, 16, 0.8f, false, false};
    }
}

// A decal lying on the vertical side plane z (facing outwards): points in x, y.
void SideDecal(Model& m, const std::vector<std::pair<float, float>>& xy, float z, const Colour& col) {
    // Lifts the 2D outline to the plane z and leaves it without thickness. The plane should lie a
    // little outside the body, as the callers arrange, for the decal to show on it.
    std::vector<V3> pts;
    for (const auto& p : xy) pts.push_back({p.first, p.second, z});
    m.Face(pts, col, 0.4f);
}

// The nation's vehicle marking on both sides of a hull side (x, y its middle, r its size).
void SideMarking(Model& m, Marking mark, float x, float y, float z, float r) {
    // Both sides use the same x and y, so the marking sits at the same place along the hull
    // whichever way the vehicle faces.
    for (float s : {-1.0f, 1.0f}) {
        const float zz = s * z;
        auto rect = [&](float x0, float y0, float x1, float y1, const Colour& c) {
            SideDecal(m, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, zz, c);
        };
        // Ten corners, 36 degrees (0.6283) apart, starting straight up at 90 degrees and
        // alternating between the full radius and 0.42 of it. For a radius of 2 the first corner
        // is 2 above the middle and the next lies 0.84 out.
        auto star = [&](float rr, const Colour& c) {
            std::vector<std::pair<float, float>> p;
            for (int k = 0; k < 10; ++k) {
                const float a = 1.5708f + k * 0.6283f, q = k % 2 ? rr * 0.42f : rr;
                p.push_back({x + q * std::cos(a), y + q * std::sin(a)});
            }
            SideDecal(m, p, zz, c);
        };
        switch (mark) {
            case kMarkCross:  // the white-edged black cross
                // The white bars come first and the black ones after them. All four lie in the
                // same plane with the same Face setting, so the order is all that separates them.
                // Black is 0.8 long and 0.16 wide against white's 1 and 0.34, leaving an edge of
                // about 0.2 r all round.
                rect(x - r, y - r * 0.34f, x + r, y + r * 0.34f, Rgba(240, 240, 236));
                rect(x - r * 0.34f, y - r, x + r * 0.34f, y + r, Rgba(240, 240, 236));
                rect(x - r * 0.8f, y - r * 0.16f, x + r * 0.8f, y + r * 0.16f, Rgba(16, 16, 16));
                rect(x - r * 0.16f, y - r * 0.8f, x + r * 0.16f, y + r * 0.8f, Rgba(16, 16, 16));
                break;
            case kMarkStar: star(r, Rgba(240, 240, 232)); break;
            case kMarkRedStar:
                star(r, Rgba(240, 236, 220));
                // A smaller star over the light one leaves an outline, by which the red is seen
                // against green paint. It must stay second.
                star(r * 0.72f, Rgba(206, 36, 28));
                break;
            case kMarkRoundel:  // the white-red-white recognition flash
                // Three bars of equal width, 0.8 r each and r high. With r = 1.2 the flash is 2.88
                // long and 1.2 high.
                rect(x - r * 1.2f, y - r * 0.5f, x - r * 0.4f, y + r * 0.5f, Rgba(240, 240, 236));
                rect(x - r * 0.4f, y - r * 0.5f, x + r * 0.4f, y + r * 0.5f, Rgba(200, 30, 28));
                rect(x + r * 0.4f, y - r * 0.5f, x + r * 1.2f, y + r * 0.5f, Rgba(240, 240, 236));
                break;
            // The remaining markings have no vehicle form and draw nothing.
            default: break;
        }
    }
}

// Camouflage: slanted bands of another colour over the hull's sides and deck.
void CamoBands(Model& m, float len, float y0, float y1, float hw, const Colour& a, const Colour& b) {
    // Starting points of the three bands as shares of the length, 0.31 apart, with each band 0.09
    // wide. On a hull of 27 they start at about -9.7, -1.4 and 7.0 and are 2.4 wide.
    const float xs[] = {-len * 0.36f, -len * 0.05f, len * 0.26f};
    for (int i = 0; i < 3; ++i) {
        // The order is a, b, a. Passing the same colour twice gives a scheme with a single band
        // colour, as for the German medium tank.
        const Colour& col = i % 2 ? b : a;
        // Half the height of the side, so the slope looks alike on tall and low hulls.
        const float x = xs[i], w = len * 0.09f, lean = (y1 - y0) * 0.5f;
        for (float s : {-1.0f, 1.0f})
            SideDecal(m, {{x, y0}, {x + w, y0}, {x + w + lean, y1}, {x + lean, y1}}, s * hw, col);
        // The strip across the deck starts at the upper end of the band on the -hw side and slants
        // backwards to the other edge, carrying the pattern over the top.
        m.Face({{x + lean, y1, -hw}, {x + lean + w, y1, -hw}, {x + w - lean, y1, hw}, {x - lean, y1, hw}}, col, 0.4f);
    }
}

// The same build as Tracks, but driven by the tank's design: wheel count and size come from the
// table and are not derived from the length. It knows no paint, so just dark parts and hubs are
// drawn here.
void Running(Model& m, const TankDesign& d) {
    const float len = d.len, th = d.th;
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * (d.wid / 2 - d.tw / 2);
        SideProfile(m, {{-len / 2, th * 0.3f}, {-len / 2 + 2, 0}, {len / 2 - 2, 0}, {len / 2, th * 0.35f},
                        {len / 2 - 0.5f, th}, {-len / 2 + 0.5f, th}},
                    z - d.tw / 2, z + d.tw / 2, kTrack);
        // Road wheels: light hubs on dark rubber, so that the running gear reads.
        const float r = std::min(th * d.wheelR, 4.0f), wy = std::min(r + 0.4f, th * 0.5f);
        for (int i = 0; i < d.wheels; ++i) {
            // Places the first and last wheel symmetrically, inset by 2.2 plus 0.6 of the radius.
            // Wheels may overlap by design: the German heavy tank has radius 2.3 but a spacing of
            // about 3.4, so its eight wheels cover one another, while the medium tank's, 3.0 apart
            // with radius 1.38, just stand clear.
            const float x = -len / 2 + 2.2f + r * 0.6f + (len - 4.4f - r * 1.2f) * float(i) / float(d.wheels - 1);
            const float zo = z + side * d.tw / 2;
            m.Cylinder({x, wy, zo}, {x, wy, zo + side * 0.35f}, r, Rgba(58, 58, 52), 10);
            // The light hub sits in front of the wheel disc, from 0.35 to 0.5 outside the track,
            // so it is not buried in the tyre.
            m.Cylinder({x, wy, zo + side * 0.35f}, {x, wy, zo + side * 0.5f}, r * 0.45f, Rgba(132, 130, 118), 6);
        }
        // A lighter backing for the skirt plate. The painted plate itself is added by
        // NationalTank, which knows the vehicle's colour.
        if (d.skirts)
            m.Box({-0.5f, th * 0.72f, side * (d.wid / 2 + 0.1f)}, {len / 2 - 2.5f, th * 0.36f, 0.25f}, Darker(kTrack, 1.6f));
    }
}

// key picks the design while n gives the markings, and the two may differ: Tank passes 'n' with a
// Nation of its own. Paint is separate from n.armour so that later paint schemes can replace it.
// camo is either null for a plain tank or points to two colours. Running gear, hull, bands, turret
// and markings follow in that order.
void NationalTank(Model& m, char key, const Nation& n, int size, const Colour& paint, const Colour* camo) {
    const TankDesign d = DesignOf(key, size);
    const float len = d.len, hw = d.wid / 2;
    // Set back along its length so that a long gun and the hull balance about the centre.
    m.Push();
    // Measures how far the muzzle reaches past the nose and moves the tank back by 0.6 of half
    // that distance. For the German heavy tank it is 0 + 6.3 + 21 - 15.5 = 11.8, so it moves back
    // 3.54. A gun shorter than the hull gives a negative overhang and a move forward.
    m.Translate(-0.6f * (d.tx + d.tl * 0.45f + d.gun - len / 2) / 2, 0, 0);
    Running(m, d);
    if (d.skirts)  // the skirts take the paint
        for (float s : {-1.0f, 1.0f})
            m.Box({-0.5f, d.th * 0.72f, s * (hw + 0.15f)}, {len / 2 - 2.5f, d.th * 0.36f, 0.2f}, Darker(paint, 0.9f));
    // A wrap hull starts low, at 2.0, because its body fills the space between tall tracks. The
    // other hulls begin 1.2 below the track top, so that they sink in between the tracks.
    const float y0 = d.hull == kWrapHull ? 2.0f : d.th - 1.2f, y1 = d.th + d.hh, hh = d.hh;
    // Each outline runs from the lower rear along the bottom to the front and back over the deck.
    // Any new shape should keep y1 as its highest level, since grille, rivets and turret are set
    // on it.
    std::vector<std::pair<float, float>> profile;
    switch (d.hull) {
        case kStepHull:
            profile = {{-len / 2, y0}, {len / 2 - 1.5f, y0}, {len / 2, y0 + (y1 - y0) * 0.45f}, {len / 2 - 0.3f, y1},
                       {-len / 2 + 0.3f, y1}, {-len / 2, y1 - 1.0f}};
            break;
        case kGlacisHull:
            // The front plate runs back 1.6 times the hull height and the tail 0.7 times. For the
            // Soviet medium tank with height 4.6 the deck begins at x = 6.1 of a half length of
            // 13.5.
            profile = {{-len / 2 + 0.5f, y0}, {len / 2 - 2.5f, y0}, {len / 2 + 0.5f, y0 + (y1 - y0) * 0.3f},
                       {len / 2 - hh * 1.6f, y1}, {-len / 2 + hh * 0.7f, y1}, {-len / 2, y1 - hh * 0.45f}};
            break;
        case kCastHull:
            // Four points close together at the front make the nose bulge, standing in for a
            // rounded casting with flat faces.
            profile = {{-len / 2, y0}, {len / 2 - 3, y0}, {len / 2 - 0.6f, y0 + 1.2f}, {len / 2 + 0.3f, y0 + 2.8f},
                       {len / 2 - 0.4f, y0 + (y1 - y0) * 0.6f}, {len / 2 - hh * 0.9f, y1}, {-len / 2 + 1, y1},
                       {-len / 2, y1 - 1.5f}};
            break;
        case kRivetHull:
            profile = {{-len / 2, y0}, {len / 2, y0}, {len / 2, y0 + (y1 - y0) * 0.55f}, {len / 2 - hh * 0.5f, y1},
                       {-len / 2, y1}};
            break;
        case kWrapHull:
            // The nose is nearly upright and the deck almost as long as the hull, since the tracks
            // beside it take up the length.
            profile = {{-len / 2 + 2, y0}, {len / 2 - 1, y0}, {len / 2, y1 - 1.5f}, {len / 2 - 2, y1},
                       {-len / 2 + 1, y1}, {-len / 2 + 1, y0 + 2}};
            break;
    }
    if (d.hull == kWrapHull) {
        // The body between the tall track frames, and the track frames over the wheels.
        SideProfile(m, profile, -hw + d.tw, hw - d.tw, paint);
        // Each frame is one track wide and lies inside the hull's outer edge. The two conditions
        // keep the smaller z first on both sides: with hw = 8.5 and tracks of 4 they give 4.5 to
        // 8.5 and -8.5 to -4.5. It covers 0.3 to 1.0 of the track height and leaves the lowest
        // part of the track dark.
        for (float s : {-1.0f, 1.0f})
            SideProfile(m, {{-len / 2, d.th * 0.55f}, {-len / 2 + 2.5f, d.th}, {len / 2 - 1.5f, d.th}, {len / 2 + 0.5f, d.th * 0.55f},
                            {len / 2 - 1.5f, d.th * 0.3f}, {-len / 2 + 1.5f, d.th * 0.3f}},
                        s * hw - (s > 0 ? d.tw : 0), s * hw + (s < 0 ? d.tw : 0), paint);
    } else {
        // The side lies 0.4 inside the hull edge. Bands and hull markings are put at 0.35, just
        // 0.05 outside it, so these insets have to be changed together.
        SideProfile(m, profile, -hw + 0.4f, hw - 0.4f, paint);
        for (float side : {-1.0f, 1.0f})  // fenders over the tracks
            m.Box({0, d.th + 0.1f, side * (hw - 0.2f)}, {len / 2 - 0.3f, 0.3f, 1.1f}, Darker(paint, 0.85f));
    }
    // Deck height. Grille, rivets, bands, turret, cupola and gun are all measured from here.
    const float top = d.hull == kWrapHull ? d.th + d.hh : y1;
    m.Box({-len / 2 + 3.5f, top + 0.15f, 0}, {2.5f, 0.2f, hw * 0.5f}, Darker(paint, 0.7f));  // engine grille
    if (d.hull == kRivetHull)
        for (float x = -len / 2 + 1.5f; x < len / 2 - 1; x += 2.6f)
            for (float s : {-1.0f, 1.0f}) m.Ball({x, top - 0.6f, s * (hw - 0.35f)}, 0.35f, Lighter(paint, 0.35f));
    // Drawn before the turret and over the hull only, so the turret keeps the plain base paint.
    if (camo) CamoBands(m, len, d.th, top, hw - 0.35f, camo[0], camo[1]);
    if (d.hullGun)  // a short heavy gun low in the hull front
        m.Cylinder({len / 2 - 1, d.th + 1.0f, hw * 0.35f}, {len / 2 + 3.5f, d.th + 1.0f, hw * 0.35f}, 0.9f, Darker(paint, 0.7f), 6);

    // The turret.
    const float tx = d.tx, tl = d.tl, tw = d.tw2, tht = d.tht;
    // All shapes stand on the deck at tx. The cupola and gun that follow are placed from tl, tw
    // and tht alone, so a new shape has to fill roughly the same space or they will hang in the
    // air.
    switch (d.turret) {
        case kTurretBox: m.Wedge({tx, top + tht / 2, 0}, {tl / 2, tht / 2, tw / 2}, tl / 2 * 0.8f, tw / 2 * 0.82f, paint); break;
        case kTurretSlab:
            m.Wedge({tx, top + tht / 2, 0}, {tl / 2, tht / 2, tw / 2}, tl / 2 * 0.96f, tw / 2 * 0.94f, paint);
            break;
        case kTurretRound: m.Cylinder({tx, top, 0}, {tx, top + tht, 0}, tw / 2, paint, 12, tw / 2 * 0.8f); break;
        case kTurretCast:
            // The roof is just 0.66 of the base radius, a steeper cone than the plain round
            // turret. The box behind it lengthens the silhouette to the rear, which a drum alone
            // cannot do.
            m.Cylinder({tx, top, 0}, {tx, top + tht, 0}, tw / 2, paint, 12, tw / 2 * 0.66f);
            m.Box({tx - tl * 0.42f, top + tht * 0.4f, 0}, {tl * 0.16f, tht * 0.4f, tw * 0.3f}, paint);  // bustle
            break;
        case kTurretHex:
            m.Prism({{tx + tl * 0.55f, -tw * 0.3f}, {tx + tl * 0.55f, tw * 0.3f}, {tx + tl * 0.1f, tw * 0.5f}, {tx - tl * 0.5f, tw * 0.42f},
                     {tx - tl * 0.5f, -tw * 0.42f}, {tx + tl * 0.1f, -tw * 0.5f}},
                    top, top + tht, paint, 0.18f);
            break;
    }
    m.Cylinder({tx - tl * 0.22f, top + tht, tw * 0.18f}, {tx - tl * 0.22f, top + tht + 1.1f, tw * 0.18f}, tw * 0.16f,
               Darker(paint, 0.85f), 8);  // cupola
    m.Push();
    // The origin moves to the gun mount at mid-height of the turret; mantlet, barrel and brake are
    // then given as distances along +x.
    m.Translate(tx + tl * 0.45f, top + tht * 0.5f, 0);
    m.Box({0.6f, 0, 0}, {1.0f, d.gunR * 1.8f, d.gunR * 2.0f}, Darker(paint, 0.85f));  // mantlet
    m.Cylinder({0.5f, 0, 0}, {d.gun, 0, 0}, d.gunR, Darker(paint, 0.7f), 6);
    if (d.brake) m.Cylinder({d.gun - 1.2f, 0, 0}, {d.gun + 0.3f, 0, 0}, d.gunR * 1.7f, Darker(paint, 0.6f), 6);
    m.Pop();
    // Markings: on the hull side, or on the turret for the Soviet star.
    if (n.mark == kMarkRedStar)
        SideMarking(m, n.mark, tx - tl * 0.1f, top + tht * 0.5f, tw * 0.5f - 0.1f, std::min(2.0f, tht * 0.4f));
    else if (n.mark == kMarkCross || n.mark == kMarkStar)
        SideMarking(m, n.mark, -len * 0.12f, (d.th + top) * 0.5f + 0.3f, hw - 0.35f, std::min(2.2f, (top - d.th) * 0.42f));
    else if (n.mark == kMarkRoundel)
        SideMarking(m, n.mark, len * 0.1f, top + tht * 0.5f, tw * 0.5f * 0.9f, 1.2f);
    // The markings are drawn before this Pop, because they are placed in hull coordinates and must
    // share the set-back applied at the start.
    m.Pop();
}

// The plain tank the fall-back and other users draw.
void Tank(Model& m, const Nation& n, int size) { NationalTank(m, 'n', n, size, n.armour, nullptr); }

// The radius is also the height of the axle, so the tyre always stands on y = 0. The sign of z
// tells which side is outside, and the light hub goes there; z = 0 counts as the positive side.
void Wheel(Model& m, float x, float z, float r, float width = 1.8f) {
    const float s = z < 0 ? -1.0f : 1.0f;
    m.Cylinder({x, r, z - s * width / 2}, {x, r, z + s * width / 2}, r, kWheel, 10);
    m.Cylinder({x, r, z + s * width / 2}, {x, r, z + s * (width / 2 + 0.15f)}, r * 0.45f, Rgba(120, 120, 112), 8);
}

// The turret's base height of 8.0 is the top of the side profile; raise one with the other.
void ArmouredCar(Model& m, const Nation& n) {
    for (float x : {-6.5f, 6.5f})
        for (float z : {-5.2f, 5.2f}) Wheel(m, x, z, 3.0f);
    SideProfile(m, {{-11, 2.6f}, {10, 2.6f}, {12, 4.6f}, {9, 8.0f}, {-9, 8.0f}, {-11, 6.0f}}, -4.6f, 4.6f, n.armour);
    m.Box({7.5f, 7.0f, 0}, {0.2f, 0.5f, 3.0f}, Rgba(30, 30, 28));  // vision slit
    Turret(m, n, -1.0f, 8.0f, 7, 6.5f, 3.6f, 7, 0.5f, n.armour);
}

// crew = false leaves the open body empty, which the self-propelled anti-aircraft vehicle uses to
// mount its guns there. The function gets a paint but no Nation, so helmets of the crew have a
// fixed colour.
void HalfTrack(Model& m, const Colour& paint, bool crew) {
    Wheel(m, 8.5f, -5.0f, 2.8f);
    Wheel(m, 8.5f, 5.0f, 2.8f);
    m.Push();
    // Tracks always draws about the origin, so the frame is shifted to put the 15 long track under
    // the rear, from -11.5 to 3.5, leaving the front for the wheels.
    m.Translate(-4.0f, 0, 0);
    Tracks(m, 15, 12, 3.0f, 4.2f);
    m.Pop();
    // Bonnet and open body.
    SideProfile(m, {{3, 3.4f}, {12, 3.4f}, {12.5f, 5.5f}, {10.5f, 7.0f}, {3, 7.5f}}, -3.4f, 3.4f, paint);
    m.Box({2.6f, 8.2f, 0}, {0.25f, 0.8f, 3.8f}, kGlass);
    // The body is a floor and four thin walls rather than a solid block, so that the view from
    // above looks into it.
    const float x0 = -12, x1 = 3, y0 = 3.2f, y1 = 8.4f, hw = 5.6f;
    m.Box({(x0 + x1) / 2, y0 + 0.4f, 0}, {(x1 - x0) / 2, 0.4f, hw}, Darker(paint, 0.6f));
    m.Box({(x0 + x1) / 2, (y0 + y1) / 2, -hw}, {(x1 - x0) / 2, (y1 - y0) / 2, 0.4f}, paint);
    m.Box({(x0 + x1) / 2, (y0 + y1) / 2, hw}, {(x1 - x0) / 2, (y1 - y0) / 2, 0.4f}, paint);
    m.Box({x0, (y0 + y1) / 2, 0}, {0.4f, (y1 - y0) / 2, hw}, paint);
    // Centre and half height both grow by 0.5, which keeps the foot at 3.2 and raises only the
    // top, from 8.4 to 9.4. The front wall thus stands higher than the sides.
    m.Box({x1, (y0 + y1) / 2 + 0.5f, 0}, {0.5f, (y1 - y0) / 2 + 0.5f, hw}, paint);
    // Just heads and helmets are drawn. They sit at the height of the side walls, which hide the
    // place where bodies would be.
    if (crew)
        for (float x : {-8.5f, -4.0f})
            for (float z : {-2.6f, 2.6f}) {
                m.Ball({x, 8.6f, z}, 1.3f, kSkin);
                m.Ball({x, 9.2f, z}, 1.55f, Rgba(96, 100, 84));
            }
}

// Three axles, two of them at the rear under the load; the rear tyres are wider than the front
// ones.
void Truck(Model& m, const Colour& paint) {
    for (float x : {-8.0f, -3.8f, 8.0f})
        for (float z : {-4.6f, 4.6f}) Wheel(m, x, z, 2.6f, x < 0 ? 2.2f : 1.6f);
    m.Box({0, 3.0f, 0}, {12.5f, 0.5f, 3.0f}, Rgba(48, 48, 44));  // chassis
    SideProfile(m, {{7, 3.4f}, {13.5f, 3.4f}, {13.5f, 6.6f}, {11, 7.0f}, {7, 7.0f}}, -3.2f, 3.2f, paint);  // bonnet
    m.Box({5.8f, 7.0f, 0}, {1.9f, 3.6f, 4.0f}, paint);                          // cab
    m.Box({7.75f, 8.4f, 0}, {0.15f, 1.4f, 3.4f}, kGlass);                       // windscreen
    m.Box({-3.5f, 4.6f, 0}, {8.4f, 1.2f, 5.0f}, Darker(paint, 0.85f));          // bed
    const Colour canvas = Rgba(150, 142, 104);
    // Keeps almost its full length but narrows from 4.8 to 3.2 on each side, giving the sloping
    // canvas sides. Its top is at 11.4.
    m.Wedge({-3.5f, 8.6f, 0}, {8.2f, 2.8f, 4.8f}, 8.0f, 3.2f, canvas);         // canvas tilt
    // Hoops showing through the canvas: thin ribs centred at 11.5, half sunk into the roof at
    // 11.4.
    for (float x : {-9.5f, -3.5f, 2.5f}) m.Box({x, 11.5f, 0}, {0.35f, 0.12f, 3.2f}, Darker(canvas, 0.8f));
}

// A towed gun: wheels, shield, barrel at elevation, trails spread behind.
void TowedGun(Model& m, const Colour& paint, float barrel, float radius, float elevation, float wheelR,
              bool shield, bool crew, const Nation& n) {
    // The wheel radius sets the height of the whole gun: axle, trails, cradle and top of the
    // shield are all measured from it, so larger wheels lift everything.
    Wheel(m, 0, -4.6f, wheelR, 1.2f);
    Wheel(m, 0, 4.6f, wheelR, 1.2f);
    m.Cylinder({0, wheelR, -4.0f}, {0, wheelR, 4.0f}, 0.5f, Darker(paint), 6);
    // The trails start near the axle, close together, and spread to 5.5 on each side. Their ends
    // are at height 0.6, equal to their radius, so they just rest on the ground.
    for (float s : {-1.0f, 1.0f})
        m.Cylinder({-0.5f, wheelR, s * 1.0f}, {-13.0f, 0.6f, s * 5.5f}, 0.6f, paint, 5);
    m.Push();
    m.Translate(0.5f, wheelR + 1.6f, 0);
    // Turns cradle and barrel together about a point 1.6 above the axle. At 32 degrees with wheels
    // of 3.6, a barrel of 15 ends about 13 units up and 13 ahead, which matters for fitting the
    // frame.
    m.RotateZ(elevation);
    m.Box({-1.0f, 0, 0}, {3.5f, 1.0f, 1.3f}, Darker(paint, 0.9f));  // cradle
    m.Cylinder({0, 0, 0}, {barrel, 0, 0}, radius, Darker(paint, 0.8f), 6);
    m.Pop();
    if (shield)
        m.Face({{1.8f, 1.6f, -4.4f}, {1.8f, 1.6f, 4.4f}, {1.0f, wheelR + 5.0f, 4.0f}, {1.0f, wheelR + 5.0f, -4.0f}}, paint);
    if (crew) {
        Soldier(m, n, -5.0f, -8.5f, true, 20);
        Soldier(m, n, -8.0f, 7.5f, false, -30);
    }
}

// Built for facing +x: both embrasures are in the front and the mound and sandbags close the rear.
void Bunker(Model& m) {
    const Colour earth = Rgba(120, 112, 72);
    m.Prism({{-14, -12}, {10, -13}, {15, -4}, {15, 5}, {9, 13}, {-13, 12}, {-16, 0}}, 0, 1.6f, earth, 0.15f);
    // The block reaches from 0.8 to 7.2, so its foot is buried in the earth mound, which is 1.6
    // high.
    m.Wedge({0, 4.0f, 0}, {10.5f, 3.2f, 9.5f}, 8.5f, 7.5f, kConcrete);
    m.Box({0, 7.4f, 0}, {8.5f, 0.3f, 7.5f}, Darker(kConcrete, 0.92f));
    for (float z : {-4.5f, 4.5f}) m.Box({10.2f, 4.8f, z}, {0.5f, 0.7f, 2.0f}, Rgba(24, 24, 22));  // embrasures
    m.Cylinder({10.4f, 4.8f, -4.5f}, {15.5f, 4.8f, -4.5f}, 0.7f, kSteelGrey, 6);
    for (int i = 0; i < 9; ++i) {
        // Nine bags from -1.28 to 1.28 radians around the rear. The middle one lies at x = -13, z
        // = 0 and the outer two near x = -4.4, z = 11.5 on either side, so the front stays open.
        const float a = (i - 4) * 0.32f;
        m.Ball({-12.0f * std::cos(a) - 1, 1.9f, 12.0f * std::sin(a)}, 1.5f, Rgba(170, 156, 112));
    }
}

// ---- aircraft ------------------------------------------------------------------------

void PaintMarking(Model& m, Marking mark, float x, float y, float z, float r) {
    // The marking lies flat at height y and the caller has to give a y just above the wing.
    // Layered discs are raised by 0.01 each to fix which one is on top.
    switch (mark) {
        case kMarkCross:
            m.Face({{x - r, y, z - r * 0.32f}, {x + r, y, z - r * 0.32f}, {x + r, y, z + r * 0.32f}, {x - r, y, z + r * 0.32f}},
                   Rgba(250, 250, 250), 0.5f);
            m.Face({{x - r * 0.32f, y, z - r}, {x + r * 0.32f, y, z - r}, {x + r * 0.32f, y, z + r}, {x - r * 0.32f, y, z + r}},
                   Rgba(250, 250, 250), 0.5f);
            // The black bars lie at the same height as the white ones, so they rely on being drawn
            // later and on the larger last argument of Face, 0.7 against 0.5.
            m.Face({{x - r * 0.8f, y, z - r * 0.16f}, {x + r * 0.8f, y, z - r * 0.16f}, {x + r * 0.8f, y, z + r * 0.16f},
                    {x - r * 0.8f, y, z + r * 0.16f}}, Rgba(12, 12, 12), 0.7f);
            m.Face({{x - r * 0.16f, y, z - r * 0.8f}, {x + r * 0.16f, y, z - r * 0.8f}, {x + r * 0.16f, y, z + r * 0.8f},
                    {x - r * 0.16f, y, z + r * 0.8f}}, Rgba(12, 12, 12), 0.7f);
            break;
        case kMarkRoundel:
            m.Disc({x, y, z}, r, Rgba(30, 50, 140));
            m.Disc({x, y + 0.01f, z}, r * 0.45f, Rgba(200, 30, 30));
            break;
        case kMarkCocarde:
            // The radii 1, 0.66 and 0.33 give rings of equal width: with r = 1.8 each is about 0.6
            // wide.
            m.Disc({x, y, z}, r, Rgba(200, 30, 30));
            m.Disc({x, y + 0.01f, z}, r * 0.66f, Rgba(250, 250, 250));
            m.Disc({x, y + 0.02f, z}, r * 0.33f, Rgba(30, 60, 170));
            break;
        case kMarkStar:
            m.Disc({x, y, z}, r, Rgba(24, 40, 110));
            m.Disc({x, y + 0.01f, z}, r * 0.55f, Rgba(250, 250, 250), 5);
            break;
        case kMarkRedStar:
            m.Disc({x, y, z}, r * 0.9f, Rgba(250, 250, 250), 5);
            m.Disc({x, y + 0.01f, z}, r * 0.7f, Rgba(210, 30, 26), 5);
            break;
        case kMarkBand:
            m.Disc({x, y, z}, r, Rgba(250, 250, 250));
            m.Disc({x, y + 0.01f, z}, r * 0.6f, Rgba(20, 20, 20), 3);
            break;
        case kMarkChequer:
            // One white square, then red over two quarters that meet at the middle; the other two
            // quarters remain white.
            m.Face({{x - r, y, z - r}, {x + r, y, z - r}, {x + r, y, z + r}, {x - r, y, z + r}}, Rgba(250, 250, 250), 0.5f);
            m.Face({{x - r, y, z - r}, {x, y, z - r}, {x, y, z}, {x - r, y, z}}, Rgba(210, 30, 26), 0.7f);
            m.Face({{x, y, z}, {x + r, y, z}, {x + r, y, z + r}, {x, y, z + r}}, Rgba(210, 30, 26), 0.7f);
            break;
        case kMarkNone:
            break;
    }
}

// A wing (or tailplane) from root to tip on both sides: root chord, tip chord, span (one
// side), sweep of the leading edge, at height y; thick t.
void Wings(Model& m, float x, float y, float root, float tip, float span, float sweep, float t, const Colour& col) {
    // One outline covers both wings, from the right root out to the tip, back, and across to the
    // left. sweep moves the middle of the tip chord backwards. For the fighter the front edge goes
    // from 5.75 at the root to 2.7 at the tip: 1.85 from the narrowing chord and 1.2 from the
    // sweep.
    m.Prism({{x + root / 2, 0}, {x + tip / 2 - sweep, span}, {x - tip / 2 - sweep, span}, {x - root / 2, 0},
             {x - tip / 2 - sweep, -span}, {x + tip / 2 - sweep, -span}},
            y - t / 2, y + t / 2, col);
}

// Three cylinders along x whose radii agree where they meet: r at nose - 3 and 0.92 r at 0.35 of
// the tail. tail has to be negative and nose well above 3, or the pieces would overlap or turn
// round. The rear end is 0.3 higher for a slight upward taper.
void Fuselage(Model& m, float nose, float tail, float r, const Colour& col) {
    m.Cylinder({nose - 3.0f, 0, 0}, {nose, 0, 0}, r, col, 10, r * 0.55f);
    m.Cylinder({tail * 0.35f, 0, 0}, {nose - 3.0f, 0, 0}, r * 0.92f, col, 10, r);
    m.Cylinder({tail, 0.3f, 0}, {tail * 0.35f, 0, 0}, r * 0.35f, col, 10, r * 0.92f);
}

// A turning propeller is shown as a thin dark disc rather than blades, with a light spinner in
// front.
void Propeller(Model& m, float x, float y, float z, float r) {
    m.Cylinder({x, y, z}, {x + 0.3f, y, z}, r, Rgba(52, 52, 50), 12);
    m.Ball({x + 0.5f, y, z}, 0.9f, Rgba(190, 190, 180));
}

// The tailplane is a small pair of wings. The fin is a single face at z = 0 with no thickness, and
// fin is the height of its top, not its length.
void Tail(Model& m, float x, float span, float fin, const Colour& col) {
    Wings(m, x, 0.3f, 4.0f, 2.4f, span, 0.8f, 0.5f, col);
    m.Face({{x + 1.5f, 0.5f, 0}, {x - 2.2f, 0.5f, 0}, {x - 2.6f, fin, 0}, {x - 0.8f, fin, 0}}, col);
}

// Also used for the fall-back of fighters and tactical bombers, which passes a Nation with grey
// paint.
void Fighter(Model& m, const Nation& n) {
    Fuselage(m, 11, -12, 2.1f, n.air);
    Wings(m, 2.0f, -0.6f, 7.5f, 3.8f, 13.5f, 1.2f, 0.9f, n.air);
    Tail(m, -10.5f, 5.0f, 3.8f, n.air);
    m.Ball({1.8f, 1.6f, 0}, 1.35f, kGlass);  // canopy
    m.Ball({0.4f, 1.5f, 0}, 1.2f, kGlass);
    Propeller(m, 11.0f, 0, 0, 4.2f);
    // The wing is centred at -0.6 and 0.9 thick, so its top is at -0.15 and the marking lies 0.05
    // above it. Changing the height or thickness of the wing means moving the markings too.
    PaintMarking(m, n.mark, 1.2f, -0.1f, 9.5f, 1.8f);
    PaintMarking(m, n.mark, 1.2f, -0.1f, -9.5f, 1.8f);
}

void AttackBomber(Model& m, const Nation& n) {
    Fuselage(m, 12, -13, 2.2f, n.air);
    Wings(m, 1.5f, -0.4f, 8.0f, 4.0f, 15.0f, 1.0f, 1.0f, n.air);
    Tail(m, -11.5f, 5.5f, 3.8f, n.air);
    m.Ball({6.5f, 0.8f, 0}, 1.5f, kGlass);  // glazed nose
    m.Ball({3.0f, 1.5f, 0}, 1.3f, kGlass);
    // The engines' z is reused for the bombs: 1.75 times 5.5 puts them at about 9.6, outboard of
    // the engines.
    for (float z : {-5.5f, 5.5f}) {
        m.Cylinder({-3.5f, 0.1f, z}, {6.5f, 0.1f, z}, 1.5f, Darker(n.air, 0.9f), 8, 1.2f);
        Propeller(m, 6.8f, 0.1f, z, 3.2f);
        // Bombs slung under the wing roots.
        m.Cylinder({-1.5f, -1.6f, z * 1.75f}, {2.5f, -1.6f, z * 1.75f}, 0.7f, Rgba(44, 48, 40), 6);
    }
    // The top of the wing is at 0.1 here, so 0.2 keeps the marking clear of it; z = 11.5 lies well
    // inside the span of 15.
    PaintMarking(m, n.mark, 0.5f, 0.2f, 11.5f, 1.7f);
    PaintMarking(m, n.mark, 0.5f, 0.2f, -11.5f, 1.7f);
}

// Serves level bombers with two or four engines and the transport with three. Any number other
// than 3 or 4 is drawn as two. Paint is a parameter of its own, so the transport can be a
// different grey from the neutral aircraft.
void Bomber(Model& m, const Nation& n, int engines, const Colour& paint) {
    Fuselage(m, 15, -16, 2.8f, paint);
    Wings(m, 2.5f, 0.0f, 10.0f, 4.0f, 22.0f, 1.8f, 1.1f, paint);
    Tail(m, -14.0f, 7.5f, 5.0f, paint);
    m.Ball({13.0f, 0.6f, 0}, 1.9f, kGlass);
    m.Ball({8.5f, 2.1f, 0}, 1.4f, kGlass);
    const float zs2[] = {-6.5f, 6.5f}, zs4[] = {-6.0f, 6.0f, -12.5f, 12.5f};
    // Three engines share the two-engine places on the wings; the third is added on the nose after
    // the loop.
    const float* zs = engines == 4 ? zs4 : zs2;
    for (int i = 0; i < (engines == 4 ? 4 : 2); ++i) {
        // Engines further out than 9 are set back by 0.9 to follow the sweep of the wing. That
        // affects just the outer pair of a four-engined aircraft.
        const float z = zs[i], back = std::fabs(z) > 9 ? 0.9f : 0.0f;
        m.Cylinder({-1.5f - back, 0.3f, z}, {8.0f - back, 0.3f, z}, 1.6f, Darker(paint, 0.9f), 8, 1.3f);
        Propeller(m, 8.2f - back, 0.3f, z, 3.0f);
    }
    // The nose propeller stands at 15.2, just ahead of the fuselage, which ends at 15.
    if (engines == 3) {
        m.Cylinder({-1.5f, 0.3f, 0}, {8.0f, 0.3f, 0}, 1.6f, Darker(paint, 0.9f), 8, 1.3f);
        Propeller(m, 15.2f, 0, 0, 3.2f);
    }
    PaintMarking(m, n.mark, 1.5f, 0.7f, 16.5f, 2.2f);
    PaintMarking(m, n.mark, 1.5f, 0.7f, -16.5f, 2.2f);
}

// ---- ships ---------------------------------------------------------------------------

// The hull from bow (+x) to stern at the waterline, with its bow wave and wake.
void ShipHull(Model& m, float len, float beam, float freeboard, const Colour& side, const Colour& deck) {
    const float h = len / 2, b = beam / 2;
    // y = 0 is the water level and the hull goes 1 below it. The outline has a pointed bow and is
    // full width between 0.18 of the length from the bow and 0.12 from the stern, where it narrows
    // to 0.55. A separate deck colour is handed to Prism.
    std::vector<std::pair<float, float>> outline = {{h, 0},          {h - len * 0.18f, b}, {-h + len * 0.12f, b},
                                                    {-h, b * 0.55f}, {-h, -b * 0.55f},     {-h + len * 0.12f, -b},
                                                    {h - len * 0.18f, -b}};
    m.Prism(outline, -1.0f, freeboard, side, 0.0f, &deck);
    // Foam at the bow and a wake behind, on the water.
    m.Face({{h + 1.2f, -0.8f, 0}, {h - len * 0.2f, -0.8f, b + 1.4f}, {h - len * 0.3f, -0.8f, b + 0.6f},
            {h - len * 0.3f, -0.8f, -b - 0.6f}, {h - len * 0.2f, -0.8f, -b - 1.4f}}, kFoam, -0.5f);
    // The wake reaches 8 units behind the stern and the foam 1.2 ahead of the bow. They are part
    // of the model, so a ship 52 long takes up about 61 units when it is fitted to the frame.
    m.Face({{-h + 1, -0.8f, b * 0.7f}, {-h - 7, -0.8f, b * 1.7f}, {-h - 8, -0.8f, 0}, {-h - 7, -0.8f, -b * 1.7f},
            {-h + 1, -0.8f, -b * 0.7f}}, Rgba(200, 222, 234), -0.5f);
}

void ShipTurret(Model& m, float x, float y, float size, int guns, float len, bool aft, const Colour& col) {
    m.Push();
    m.Translate(x, y, 0);
    // Turns the turret about its own middle after it was moved into place, so an aft turret stays
    // where it is and only its guns point to the stern.
    if (aft) m.RotateY(180);
    m.Wedge({0, size * 0.35f, 0}, {size * 0.7f, size * 0.35f, size * 0.6f}, size * 0.55f, size * 0.5f, col);
    for (int g = 0; g < guns; ++g) {
        // Centres the barrels on the turret whatever their number. Three guns on a turret of 3.8
        // lie at about -1.44, 0 and 1.44; two at -0.72 and 0.72; a single one at 0.
        const float z = (g - (guns - 1) / 2.0f) * size * 0.38f;
        // The barrel radius is a tenth of the turret size but at least 0.35, so that guns of small
        // ships do not become too thin to be seen.
        m.Cylinder({size * 0.5f, size * 0.4f, z}, {size * 0.5f + len, size * 0.45f, z}, std::max(0.35f, size * 0.1f),
                   Darker(col, 0.7f), 5);
    }
    m.Pop();
}

// The top is 0.5 behind the foot, giving the funnel a slight rake; the dark cap continues from
// there. It always stands on the centre line, as there is no z parameter.
void Funnel(Model& m, float x, float y, float h, float r, const Colour& col) {
    m.Cylinder({x, y, 0}, {x - 0.5f, y + h, 0}, r, col, 8, r * 0.9f);
    m.Cylinder({x - 0.5f, y + h, 0}, {x - 0.55f, y + h + 0.4f, 0}, r * 0.9f, Rgba(36, 36, 36), 8);
}

// Warships by kind: 0 battleship, 1 battle cruiser, 2 heavy cruiser, 3 light cruiser,
// 4 destroyer.
void Warship(Model& m, int kind) {
    // board is the height of the deck above the water. guns counts the barrels of one turret, and
    // battleships get one more on top of it. turret is the size from which spacing, shape and
    // barrel thickness follow.
    struct ShipLayout {
        float len, beam, board;
        int foreTurrets, aftTurrets, guns, funnels;
        float turret, barrel;
    };
    // One row for each kind, in the order of the numbers the callers pass.
    static const ShipLayout layouts[] = {{52, 9.5f, 2.4f, 2, 2, 2, 1, 3.8f, 6.5f},
                                         {52, 7.6f, 2.2f, 2, 1, 2, 2, 3.6f, 6.0f},
                                         {44, 6.8f, 2.2f, 2, 2, 2, 2, 3.0f, 4.5f},
                                         {38, 5.8f, 2.0f, 2, 2, 2, 1, 2.6f, 3.6f},
                                         {30, 4.4f, 1.8f, 1, 1, 1, 2, 2.2f, 3.0f}};
    // kind is used as an index without a check, so callers must stay within 0 to 4.
    const ShipLayout& s = layouts[kind];
    const Colour deck = kind == 0 ? kTeak : kDeck;
    ShipHull(m, s.len, s.beam, s.board, kShipGrey, deck);
    const float h = s.len / 2, top = s.board;
    // Superstructure: bridge tower forward of the funnels, after deckhouse.
    m.Wedge({h * 0.18f, top + 1.8f, 0}, {s.len * 0.1f, 1.8f, s.beam * 0.3f}, s.len * 0.08f, s.beam * 0.25f, Lighter(kShipGrey, 0.1f));
    m.Box({h * 0.24f, top + 4.6f, 0}, {s.len * 0.035f, 1.4f, s.beam * 0.18f}, Lighter(kShipGrey, 0.15f));
    m.Cylinder({h * 0.2f, top + 5.5f, 0}, {h * 0.2f, top + 9.5f, 0}, 0.3f, Darker(kShipGrey, 0.6f), 4);
    m.Box({-h * 0.12f, top + 1.0f, 0}, {s.len * 0.12f, 1.0f, s.beam * 0.28f}, kShipGrey);
    // Funnels follow one another towards the stern, a tenth of the length apart. On the battle
    // cruiser they stand at about x = -0.5 and -5.7.
    for (int f = 0; f < s.funnels; ++f) Funnel(m, -f * s.len * 0.1f - h * 0.02f, top + 1.5f, 3.2f, s.beam * 0.12f + 0.6f, kShipGrey);
    // Each further turret stands 1.5 turret sizes nearer amidships and 0.9 higher, so it fires
    // over the one before it. On the battleship they are at x = 16.1 and 10.4. Adding the
    // comparison kind == 0 gives battleships three guns per turret, the others keep the table's
    // number.
    for (int t = 0; t < s.foreTurrets; ++t)
        ShipTurret(m, h * 0.62f - t * s.turret * 1.5f, top + t * 0.9f, s.turret, s.guns + (kind == 0), s.barrel, false,
                   Lighter(kShipGrey, 0.08f));
    // The same arrangement mirrored: counting inwards from the stern, with the turrets turned to
    // face aft.
    for (int t = 0; t < s.aftTurrets; ++t)
        ShipTurret(m, -h * 0.62f + t * s.turret * 1.5f, top + t * 0.9f, s.turret, s.guns + (kind == 0), s.barrel, true,
                   Lighter(kShipGrey, 0.08f));
    if (kind == 4)  // torpedo tubes amidships
        m.Cylinder({-h * 0.3f, top + 0.6f, -0.8f}, {-h * 0.3f + 4.5f, top + 0.6f, 0.8f}, 0.5f, Darker(kShipGrey, 0.8f), 5);
}

void Carrier(Model& m) {
    ShipHull(m, 50, 8.0f, 2.0f, kShipGrey, kShipGrey);
    // The flight deck, wider than the hull, and the island on the right.
    m.Box({-1, 3.6f, 0}, {25.5f, 0.45f, 6.0f}, Rgba(122, 112, 92));
    // The deck's top is at 4.05 and this strip reaches 4.08, just enough to show as a painted
    // centre line.
    m.Box({-1, 4.06f, 0}, {24.5f, 0.02f, 0.25f}, Rgba(236, 232, 214));
    m.Wedge({2, 6.5f, 5.0f}, {4.5f, 2.5f, 1.0f}, 3.5f, 0.8f, Lighter(kShipGrey, 0.1f));
    Funnel(m, 0.5f, 8.8f, 1.6f, 0.9f, kShipGrey);
    m.Cylinder({3.5f, 9.0f, 5.0f}, {3.5f, 12.5f, 5.0f}, 0.3f, Darker(kShipGrey, 0.6f), 4);
    // Aircraft parked aft.
    for (int i = 0; i < 3; ++i) {
        // Three aircraft 4.8 apart, placed alternately on either side of the centre line.
        const float x = -20 + i * 4.8f, z = (i % 2 ? 1.8f : -1.8f);
        // Each aircraft is two flat faces, body and wing, at 4.2 so that they lie just above the
        // deck.
        m.Face({{x + 1.6f, 4.2f, z}, {x - 1.6f, 4.2f, z - 0.4f}, {x - 1.6f, 4.2f, z + 0.4f}}, Rgba(210, 214, 200), 0.3f);
        m.Face({{x + 0.6f, 4.2f, z - 2.2f}, {x + 0.6f, 4.2f, z + 2.2f}, {x - 0.3f, 4.2f, z + 2.2f}, {x - 0.3f, 4.2f, z - 2.2f}},
               Rgba(210, 214, 200), 0.3f);
    }
}

// Uses the common ship hull with a very low freeboard of 0.7, so that little more than the deck,
// tower and gun stand above the water.
void Submarine(Model& m) {
    const Colour hull = Rgba(84, 88, 94);
    ShipHull(m, 36, 3.8f, 0.7f, hull, Darker(hull, 0.85f));
    m.Wedge({1.0f, 2.4f, 0}, {3.0f, 1.7f, 1.1f}, 2.2f, 0.9f, hull);
    m.Cylinder({0.5f, 4.0f, 0}, {0.5f, 6.2f, 0}, 0.25f, Rgba(40, 40, 40), 4);
    m.Cylinder({7.0f, 1.4f, 0}, {10.0f, 1.7f, 0}, 0.35f, Rgba(40, 40, 40), 4);  // deck gun
    m.Box({6.3f, 1.2f, 0}, {0.6f, 0.5f, 0.5f}, hull);
}

void Transport(Model& m) {
    const Colour hull = Rgba(62, 62, 66), house = Rgba(224, 214, 186);
    ShipHull(m, 38, 7.2f, 2.6f, hull, Rgba(140, 112, 78));
    m.Box({-5, 4.6f, 0}, {3.5f, 2.0f, 2.8f}, house);
    m.Box({-4.5f, 7.2f, 0}, {2.0f, 0.7f, 2.3f}, house);
    Funnel(m, -7.5f, 6.0f, 3.2f, 1.2f, Rgba(170, 60, 40));
    for (float x : {9.0f, 3.0f, -12.5f}) m.Box({x, 2.9f, 0}, {1.8f, 0.35f, 2.0f}, Rgba(90, 72, 50));  // hatches
    for (float x : {6.0f, -10.0f}) {
        m.Cylinder({x, 2.6f, 0}, {x, 12.0f, 0}, 0.35f, Rgba(90, 86, 76), 4);
        // The booms lean away from amidships: forward on the mast at 6, aft on the one at -10.
        m.Cylinder({x, 4.0f, 0}, {x + (x > 0 ? 4.0f : -4.0f), 9.0f, 0}, 0.25f, Rgba(90, 86, 76), 4);
    }
}

// ---- the families ----------------------------------------------------------------------

enum Kind { kInf, kTank1, kTank2, kTank3, kRecon, kAntiTank, kTankDestroyer, kArtillery, kFighter, kTactical, kLevel };

void BuildNational(Model& m, Kind k, const Nation& n, char key, View& v) {
    switch (k) {
        case kInf: Squad(m, n), v.scale = 1.55f; break;
        case kTank1:
        case kTank2:
        case kTank3: {
            const int size = k == kTank1 ? 1 : k == kTank2 ? 2 : 3;
            const Colour* camo = nullptr;
            Colour paint = n.armour;
            static const Colour kGermanCamo[2] = {Rgba(84, 98, 56), Rgba(124, 74, 46)};
            static const Colour kFrenchCamo[2] = {Rgba(84, 100, 62), Rgba(116, 86, 58)};
            static const Colour kGermanGreen[2] = {Rgba(84, 98, 56), Rgba(84, 98, 56)};
            if (key == 'g' && size > 1)  // 1943 on: dark yellow, banded
                paint = kGermanLate, camo = size == 3 ? kGermanCamo : kGermanGreen;
            if (key == 'f' && size == 2) camo = kFrenchCamo;
            NationalTank(m, key, n, size, paint, camo);
            break;
        }
        case kRecon: ArmouredCar(m, n); break;
        case kAntiTank: TowedGun(m, n.armour, 15, 0.55f, 2, 2.8f, true, true, n); break;
        case kArtillery: TowedGun(m, n.armour, 15, 0.95f, 32, 3.6f, key != 'r', true, n); break;
        case kTankDestroyer: {
            const Colour paint = key == 'g' ? kGermanLate : n.armour;
            const float len = 27, wid = 15;
            Tracks(m, len, wid, 3.4f, 4.8f);
            Hull(m, n, len, wid, 4.8f, 3.6f, paint);
            if (key == 'u' || key == 'b') {  // open-topped turret
                m.Cylinder({-1, 8.4f, 0}, {-1, 12.0f, 0}, 5.0f, paint, 12, 4.4f);
                m.Cylinder({-1, 11.9f, 0}, {-1, 12.05f, 0}, 3.8f, Rgba(30, 30, 28), 12);
                m.Cylinder({3.5f, 10.4f, 0}, {21, 10.4f, 0}, 0.85f, Darker(paint, 0.8f), 6);
            } else {  // fixed casemate
                m.Wedge({1.5f, 10.2f, 0}, {8.5f, 1.8f, 6.2f}, 6.0f, 5.2f, paint);
                m.Cylinder({9.5f, 10.0f, 0}, {24, 10.0f, 0}, 0.9f, Darker(paint, 0.8f), 6);
                m.Cylinder({22.8f, 10.0f, 0}, {24.4f, 10.0f, 0}, 1.5f, Darker(paint, 0.7f), 6);
            }
            break;
        }
        case kFighter:
            Fighter(m, n);
            v.elevation = 62, v.shadowDrop = 9, v.cy = 22, v.scale = 1.2f;
            break;
        case kTactical:
            AttackBomber(m, n);
            v.elevation = 62, v.shadowDrop = 9, v.cy = 22, v.scale = 1.12f;
            break;
        case kLevel:
            Bomber(m, n, key == 'g' || key == 'i' || key == 'm' || key == 'f' ? 2 : 4, n.air);
            v.elevation = 64, v.shadowDrop = 8, v.cy = 23, v.scale = 1.0f;
            break;
    }
}

struct Family {
    std::string name, purpose;
    std::function<void(Model&, View&)> build;
};

const std::vector<Family>& Families() {
    static const std::vector<Family> families = [] {
        std::vector<Family> f;
        const std::pair<const char*, const char*> nationNames[] = {{"g", "German"}, {"i", "Italian"}, {"b", "British"},
                                                                   {"u", "American"}, {"r", "Soviet"}, {"f", "French"},
                                                                   {"m", "smaller nations'"}};
        const std::pair<const char*, Kind> kinds[] = {{"inf", kInf}, {"tk1", kTank1}, {"tk2", kTank2}, {"tk3", kTank3},
                                                      {"rcn", kRecon}, {"at", kAntiTank}, {"td", kTankDestroyer},
                                                      {"art", kArtillery}, {"ftr", kFighter}, {"tb", kTactical},
                                                      {"lb", kLevel}};
        const char* what[] = {"infantry", "light tank", "medium tank", "heavy tank", "armoured car",
                              "antitank gun", "tank destroyer", "artillery", "fighter", "tactical bomber", "level bomber"};
        for (const auto& [key, nation] : nationNames)
            for (size_t k = 0; k < std::size(kinds); ++k) {
                const char c = key[0];
                const Kind kind = kinds[k].second;
                f.push_back({std::string(key) + kinds[k].first, std::string(nation) + " " + what[k],
                             [c, kind](Model& m, View& v) { BuildNational(m, kind, NationOf(c), c, v); }});
            }
        const Nation& n = NationOf('n');
        auto air = [](View& v, float elevation, float drop) {
            v.elevation = elevation, v.shadowDrop = drop, v.cy = 22, v.scale = 1.15f;
        };
        auto sea = [](View& v) { v.elevation = 42, v.groundShadow = false, v.cy = 29, v.scale = 1.05f; };
        f.push_back({"para", "paratroops", [n](Model& m, View& v) {
                         Nation p = n;
                         p.uniform = Rgba(146, 128, 92);
                         p.helm = kHelmRim;
                         Soldier(m, p, 5.5f, -4.5f, true);
                         Soldier(m, p, -4.5f, 5.0f, false, -10);
                         // A jumper coming down behind them under his canopy.
                         m.Push();
                         m.Translate(-3.0f, 8.0f, -5.0f);
                         Soldier(m, p, 0, 0, false, 0);
                         const Colour silk = Rgba(232, 228, 210);
                         for (int i = 0; i < 8; ++i) {
                             const float a0 = i * 0.785f, a1 = (i + 1) * 0.785f;
                             m.Face({{0, 25, 0}, {7.5f * std::cos(a0), 21, 7.5f * std::sin(a0)},
                                     {7.5f * std::cos(a1), 21, 7.5f * std::sin(a1)}}, i % 2 ? silk : Darker(silk, 0.9f));
                         }
                         for (int i = 0; i < 4; ++i) {
                             const float a = i * 1.571f + 0.4f;
                             m.Cylinder({0, 11.5f, 0}, {7.2f * std::cos(a), 21, 7.2f * std::sin(a)}, 0.12f, Rgba(80, 78, 70), 3);
                         }
                         m.Pop();
                         v.cy = 31, v.scale = 1.3f;
                     }});
        f.push_back({"eng", "engineers", [n](Model& m, View& v) {
                         v.scale = 1.4f;
                         Nation e = n;
                         e.uniform = Rgba(128, 122, 90);
                         Soldier(m, e, 5.0f, -3.5f);
                         Soldier(m, e, -5.0f, -3.5f);
                         Soldier(m, e, 0.0f, 6.0f, true, 30);
                         // The bridge section carried on their shoulders and a box of charges.
                         m.Box({0, 11.4f, -3.5f}, {9.5f, 0.5f, 2.6f}, kWood);
                         for (float x : {-7.0f, -2.5f, 2.0f, 6.5f}) m.Box({x, 12.0f, -3.5f}, {0.3f, 0.15f, 2.6f}, Darker(kWood, 0.7f));
                         m.Box({4.5f, 1.2f, 8.0f}, {1.8f, 1.2f, 1.4f}, Rgba(120, 96, 50));
                         m.Box({4.5f, 2.5f, 8.0f}, {0.5f, 0.15f, 1.4f}, Rgba(200, 40, 30));
                     }});
        f.push_back({"cav", "cavalry", [n](Model& m, View& v) {
                         v.scale = 1.35f;
                         Nation c = n;
                         c.uniform = Rgba(136, 126, 90);
                         c.helm = kHelmRim;
                         Horse(m, 2.0f, -5.0f, Rgba(120, 78, 46));
                         Rider(m, c, 1.0f, -5.0f);
                         Horse(m, -3.5f, 5.5f, Rgba(84, 56, 36));
                         Rider(m, c, -4.5f, 5.5f);
                     }});
        f.push_back({"flak", "light anti-aircraft gun", [n](Model& m, View&) {
                         const Colour p = n.armour;
                         m.Prism({{-6, -6}, {6, -6}, {6, 6}, {-6, 6}}, 0.6f, 1.4f, Darker(p, 0.8f));
                         for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
                             m.Push();
                             m.RotateY(a + 45);
                             m.Box({8.5f, 0.6f, 0}, {3.0f, 0.5f, 0.6f}, p);
                             m.Pop();
                         }
                         m.Cylinder({0, 1.4f, 0}, {0, 4.0f, 0}, 1.6f, p, 8);
                         m.Push();
                         m.Translate(0, 4.5f, 0);
                         m.RotateZ(55);
                         m.Box({0, 0, 0}, {2.5f, 1.2f, 1.6f}, p);
                         m.Cylinder({1.0f, 0, 0}, {12.0f, 0, 0}, 0.45f, Darker(p, 0.7f), 5);
                         m.Cylinder({10.5f, 0, 0}, {12.2f, 0, 0}, 0.8f, Darker(p, 0.6f), 5);
                         m.Pop();
                         m.Face({{2.6f, 2.0f, -3.4f}, {2.6f, 2.0f, 3.4f}, {2.0f, 7.0f, 3.2f}, {2.0f, 7.0f, -3.2f}}, p);
                         Soldier(m, n, -7.0f, -6.5f, false, 30);
                         Soldier(m, n, -7.5f, 6.0f, true, -20);
                     }});
        f.push_back({"hvyaa", "heavy anti-aircraft gun", [n](Model& m, View&) {
                         const Colour p = n.armour;
                         for (float a : {0.0f, 90.0f}) {
                             m.Push();
                             m.RotateY(a + 45);
                             m.Box({0, 0.9f, 0}, {12.0f, 0.7f, 1.0f}, Darker(p, 0.85f));
                             m.Pop();
                         }
                         m.Cylinder({0, 1.5f, 0}, {0, 5.0f, 0}, 2.2f, p, 10);
                         m.Push();
                         m.Translate(-1.0f, 6.0f, 0);
                         m.RotateZ(58);
                         m.Box({0, 0, 0}, {4.5f, 1.7f, 2.2f}, p);
                         m.Cylinder({2.0f, 0.4f, 0}, {20.0f, 0.4f, 0}, 0.9f, Darker(p, 0.75f), 6);
                         m.Pop();
                         m.Face({{3.2f, 3.0f, -4.0f}, {3.2f, 3.0f, 4.0f}, {2.4f, 9.0f, 3.6f}, {2.4f, 9.0f, -3.6f}}, p);
                         Soldier(m, n, -8.0f, -8.0f, false, 40);
                         Soldier(m, n, 7.0f, 9.0f, true, -100);
                     }});
        f.push_back({"spa", "self-propelled artillery", [n](Model& m, View&) {
                         const Colour p = n.armour;
                         Tracks(m, 25, 14, 3.2f, 4.6f);
                         Hull(m, NationOf('g'), 25, 14, 4.6f, 3.4f, p);
                         const float y0 = 8.0f, y1 = 12.2f;
                         m.Box({-4, (y0 + y1) / 2, -5.6f}, {6.5f, (y1 - y0) / 2, 0.4f}, p);
                         m.Box({-4, (y0 + y1) / 2, 5.6f}, {6.5f, (y1 - y0) / 2, 0.4f}, p);
                         m.Box({2.3f, (y0 + y1) / 2, 0}, {0.4f, (y1 - y0) / 2, 5.6f}, p);
                         m.Box({-4, y0 + 0.2f, 0}, {6.2f, 0.2f, 5.2f}, Darker(p, 0.55f));
                         m.Push();
                         m.Translate(0, 10.5f, 0);
                         m.RotateZ(22);
                         m.Cylinder({0, 0, 0}, {15, 0, 0}, 1.1f, Darker(p, 0.75f), 6);
                         m.Cylinder({13.5f, 0, 0}, {15.4f, 0, 0}, 1.7f, Darker(p, 0.65f), 6);
                         m.Pop();
                         for (float z : {-2.5f, 2.5f}) {
                             m.Ball({-6, 12.6f, z}, 1.3f, kSkin);
                             m.Ball({-6, 13.2f, z}, 1.5f, n.helmet);
                         }
                     }});
        f.push_back({"spflk", "self-propelled anti-aircraft guns", [n](Model& m, View&) {
                         HalfTrack(m, n.armour, false);
                         m.Cylinder({-4.5f, 3.6f, 0}, {-4.5f, 9.5f, 0}, 1.6f, Darker(n.armour, 0.8f), 8);
                         m.Push();
                         m.Translate(-4.5f, 10.0f, 0);
                         m.RotateZ(48);
                         m.Box({0, 0, 0}, {2.2f, 1.6f, 3.0f}, n.armour);
                         for (float z : {-2.2f, -0.8f, 0.8f, 2.2f}) m.Cylinder({1.5f, 0, z}, {11.0f, 0, z}, 0.35f, Rgba(40, 40, 38), 4);
                         m.Pop();
                         m.Ball({-9, 9.6f, 0}, 1.3f, kSkin);
                         m.Ball({-9, 10.2f, 0}, 1.55f, n.helmet);
                     }});
        f.push_back({"htrak", "half-track", [n](Model& m, View&) { HalfTrack(m, n.armour, true); }});
        f.push_back({"truck", "truck", [](Model& m, View&) { Truck(m, Rgba(98, 102, 78)); }});
        f.push_back({"fort", "fortification", [](Model& m, View&) { Bunker(m); }});
        f.push_back({"airtp", "air transport", [air](Model& m, View& v) {
                         Bomber(m, NationOf('n'), 3, Rgba(168, 172, 170));
                         air(v, 64, 8);
                         v.cy = 23, v.scale = 1.0f;
                     }});
        f.push_back({"bb", "battleship", [sea](Model& m, View& v) { Warship(m, 0), sea(v); }});
        f.push_back({"bc", "battle cruiser", [sea](Model& m, View& v) { Warship(m, 1), sea(v); }});
        f.push_back({"ca", "heavy cruiser", [sea](Model& m, View& v) { Warship(m, 2), sea(v); }});
        f.push_back({"cl", "light cruiser", [sea](Model& m, View& v) { Warship(m, 3), sea(v); }});
        f.push_back({"dd", "destroyer", [sea](Model& m, View& v) { Warship(m, 4), sea(v); }});
        f.push_back({"cv", "aircraft carrier", [sea](Model& m, View& v) { Carrier(m), sea(v); }});
        f.push_back({"sub", "submarine", [sea](Model& m, View& v) { Submarine(m), sea(v); }});
        f.push_back({"trans", "sea transport", [sea](Model& m, View& v) { Transport(m), sea(v); }});
        // The game's fall-backs for a missing sheet, and the bridging engineers' picture.
        f.push_back({"TBD", "fall-back: any vehicle", [n](Model& m, View&) {
                         Nation g = n;
                         g.armour = Rgba(128, 128, 124);
                         Tank(m, g, 2);
                     }});
        f.push_back({"GP20", "fall-back: fighters and tactical bombers", [n, air](Model& m, View& v) {
                         Nation g = n;
                         g.air = Rgba(150, 152, 150);
                         Fighter(m, g);
                         air(v, 62, 9);
                     }});
        f.push_back({"I30", "fall-back: infantry", [n](Model& m, View& v) { Squad(m, n), v.scale = 1.55f; }});
        f.push_back({"GEN20", "fall-back: warships", [sea](Model& m, View& v) { Warship(m, 3), sea(v); }});
        f.push_back({"bridg", "bridging unit: a pontoon bridge section", [](Model& m, View& v) {
                         const Colour boat = Rgba(96, 104, 86);
                         for (float x : {-9.0f, 0.0f, 9.0f}) {
                             m.Push();
                             m.Translate(x, 0, 0);
                             m.RotateY(90);
                             m.Prism({{7, 0}, {5, 2.2f}, {-6, 2.2f}, {-7, 1.4f}, {-7, -1.4f}, {-6, -2.2f}, {5, -2.2f}}, 0.0f, 2.4f,
                                     boat, 0.0f);
                             m.Pop();
                         }
                         m.Box({0, 3.0f, 0}, {14.0f, 0.5f, 4.0f}, kWood);
                         for (float x = -13; x <= 13.5f; x += 2.6f) m.Box({x, 3.55f, 0}, {0.25f, 0.08f, 4.0f}, Darker(kWood, 0.7f));
                         for (float z : {-4.0f, 4.0f}) {
                             m.Box({0, 5.2f, z}, {14.0f, 0.15f, 0.15f}, Rgba(70, 64, 50));
                             for (float x = -12; x <= 12.5f; x += 6) m.Box({x, 4.4f, z}, {0.2f, 0.9f, 0.2f}, Rgba(70, 64, 50));
                         }
                         v.cy = 27;
                     }});
        return f;
    }();
    return families;
}

const Family* FindFamily(const std::string& name) {
    for (const Family& f : Families())
        if (f.name == name) return &f;
    return nullptr;
}

const Colour kShadowInk = kIconShadow;

// True when the picture reaches the frame's border (column 0 is kept clear, so column 1
// counts as the left edge).
bool TouchesEdge(Canvas& c) {
    // The ground shadow may run out of the frame: it fades at the border instead.
    auto fade = [&](int x, int y) {
        Colour& p = c.At(x, y);
        if (p.a >= 0.5f && p.r == kShadowInk.r && p.g == kShadowInk.g && p.b == kShadowInk.b) p = Colour{0, 0, 0, 0};
    };
    for (int x = 0; x < c.width; ++x) fade(x, 0), fade(x, c.height - 1);
    for (int y = 0; y < c.height; ++y) fade(0, y), fade(1, y), fade(c.width - 1, y);
    for (int x = 0; x < c.width; ++x)
        if (c.At(x, 0).a >= 0.5f || c.At(x, c.height - 1).a >= 0.5f) return true;
    for (int y = 0; y < c.height; ++y)
        if (c.At(0, y).a >= 0.5f || c.At(1, y).a >= 0.5f || c.At(c.width - 1, y).a >= 0.5f) return true;
    return false;
}

// The nine facings of a family, the model made smaller until no facing is cut off by the
// frame; one size for all facings so that a unit keeps its size as it turns.
std::vector<Picture> IconFrames(const Family& f) {
    Model m;
    View v;
    v.scale = 1.3f;  // vehicles and guns; people, aircraft and ships set their own
    f.build(m, v);
    std::vector<Canvas> canvases;
    for (int attempt = 0; attempt < 16; ++attempt) {
        canvases.clear();
        bool cut = false;
        for (int facing = 0; facing <= 8 && !cut; ++facing) {
            v.facing = float(facing);
            canvases.push_back(RenderModel(m, v, kIconW, kIconH));
            cut = TouchesEdge(canvases.back());
        }
        if (!cut) break;
        v.scale *= 0.95f;
    }
    std::vector<Picture> frames;
    for (Canvas& c : canvases) {
        // Column 0 stays clear: the game's mirrored drawing starts one column further.
        for (int y = 0; y < kIconH; ++y) c.At(0, y) = Colour{0, 0, 0, 0};
        frames.push_back(Quantise(c, 0, 0, false, false));
    }
    return frames;
}

// The icon names of the equipment source (column 3 of each record).
bool EquipmentIconNames(const DataSet& set, std::set<std::string>& out) {
    const std::string path = set.sourceDir + "/equipment.tsv";
    std::ifstream in(path);
    if (!in) return DataError(path, 0, "missing");
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream ss(line);
        std::string id, country, icon;
        if (!std::getline(ss, id, '\t') || !std::getline(ss, country, '\t') || !std::getline(ss, icon, '\t') ||
            icon.empty())
            return DataError(path, n, "no icon name in the third field");
        out.insert(icon);
    }
    return true;
}

}  // namespace

std::vector<std::string> UnitIconNames() {
    std::vector<std::string> names;
    for (const Family& f : Families()) names.push_back(f.name);
    return names;
}

Canvas RenderUnitPicture(const std::string& family, float facing, float scale, int w, int h) {
    const Family* f = FindFamily(family);
    if (!f) return Canvas(w, h);
    Model m;
    View v;
    f->build(m, v);
    v.facing = facing, v.scale = scale, v.cx = w / 2.0f, v.cy = h * 0.6f, v.groundShadow = false;
    return RenderModel(m, v, w, h);
}

std::string UnitIconPurpose(const std::string& name) {
    const Family* f = FindFamily(name);
    return f ? f->purpose : "";
}

bool BuildUnitIcons(DataSet& set) {
    std::set<std::string> wanted;
    if (!EquipmentIconNames(set, wanted)) return false;
    for (const std::string& name : wanted)
        if (!FindFamily(name))
            return DataError(set.sourceDir + "/equipment.tsv", 0,
                             "no unit icon is drawn for the icon name \"" + name + "\" (tools/mkdata/UnitIcons.cpp)");
    for (const Family& f : Families()) {
        if (!AddSheet(set, f.name + ".shp", IconFrames(f))) return false;
    }
    return true;
}

bool WriteIconContactSheet(const DataSet& set, const std::string& dir) {
    // Each sheet's row of all sixteen facings as the game draws them (9 .. 15 mirrored),
    // on a meadow for land units and on the sea for ships, with its name.
    const std::vector<std::string> names = UnitIconNames();
    constexpr int kCellW = 62, kRowH = 62, kLabel = 110;
    const int width = kLabel + 16 * kCellW, height = int(names.size()) * kRowH + 8;
    std::vector<uint8_t> px(size_t(width) * height, 254);
    Bitmap bm{px.data(), width - 1, height - 1, 0, 0};
    DrawBuffer db{&bm, 0, 0, width - 1, height - 1};
    const uint8_t meadow = NearestMapColour(150, 186, 92), meadow2 = NearestMapColour(134, 172, 82);
    const uint8_t sea = NearestMapColour(72, 124, 182), sea2 = NearestMapColour(64, 114, 170);
    const ArchiveSource* font = FindArchiveEntry(set, "fontrv.dat");
    for (size_t row = 0; row < names.size(); ++row) {
        const ArchiveSource* e = FindArchiveEntry(set, names[row] + ".shp");
        if (!e) return DataError(names[row] + ".shp", 0, "no such sheet for the contact sheet");
        const bool naval = UnitIconPurpose(names[row]).find("ship") != std::string::npos ||
                           names[row] == "bc" || names[row] == "ca" || names[row] == "cl" || names[row] == "dd" ||
                           names[row] == "cv" || names[row] == "sub" || names[row] == "GEN20" || names[row] == "trans";
        const int y0 = 4 + int(row) * kRowH;
        for (int y = y0; y < y0 + 56; ++y)
            for (int x = kLabel; x < width - 2; ++x)
                px[size_t(y) * width + x] = naval ? (((x / 3 + y / 2) % 7) ? sea : sea2) : (((x * 7 + y * 13) % 11) ? meadow : meadow2);
        if (font) {
            uint8_t table[256];
            std::fill(table, table + 256, 255);
            table[0] = kColText;
            int x = 6;
            for (unsigned char ch : names[row]) {
                const int w = GfxChar(&db, x, y0 + 20, font->data.data(), uint32_t(font->data.size()), ch, table);
                if (w > 0) x += w;
            }
        }
        const uint8_t* data = e->data.data();
        const uint32_t size = uint32_t(e->data.size());
        for (int facing = 0; facing < 16; ++facing) {
            const int x = kLabel + facing * kCellW + 1, y = y0 + 3;
            if (facing <= 8) {
                GfxShape(&db, data, size, facing, x, y);
            } else {
                const uint32_t fs = GfxFrameSize(data, size, 16 - facing);
                std::vector<uint8_t> scratch(size_t(kIconW + 4) * (kIconH + 4));
                GfxShapeXform(&db, data, size, 16 - facing, x + int(fs >> 16) + 1, y, scratch.data(),
                              uint32_t(scratch.size()), 0, -65536, 65536, 0);
            }
        }
    }
    return WritePalettePng(dir + "/icons.png", width, height, px);
}
