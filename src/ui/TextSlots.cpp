// The text slots of every screen: where each fixed text field lies on its screen's picture,
// the picture part that shows under it and how its text is aligned. Screens copy a slot
// into the scratch slot 0 to place texts of their own.
#include <array>

#include "ui/Text.h"

namespace {

constexpr TextSlot Slot(i16 x1, i16 y1, i16 x2, i16 y2, i16 background, u8 sheet, u32 alignment) {
    return TextSlot{x1, y1, x2, y2, background, sheet, alignment};
}

// The help or title line across the top of a full screen.
constexpr TextSlot Title(i16 background, u8 sheet) {
    return Slot(5, 5, 635, 15, background, sheet, ALIGN_CENTRED);
}

using Table = std::array<TextSlot, kTextSlotCount>;

// Rows of fields of one line down a column of a screen: count slots from first, each
// `step` pixels below the last.
constexpr void Rows(Table& t, int first, int count, i16 x1, i16 y1, i16 x2, i16 step, i16 background,
                    u8 sheet, u32 alignment) {
    for (int k = 0; k < count; ++k)
        t[first + k] = Slot(x1, static_cast<i16>(y1 + k * step), x2, static_cast<i16>(y1 + k * step + 7),
                            background, sheet, alignment);
}

constexpr Table Build() {
    Table t{};
    t[0] = Slot(0, 0, 0, 0, -1, 0, ALIGN_LEFT);

    // Main map screen: the top bar, the bottom bar, the message line and the turn clock.
    t[1] = Slot(86, 11, 241, 18, 0, 1, ALIGN_LEFT);
    t[2] = Slot(86, 11, 552, 18, 0, 1, ALIGN_CENTRED);
    t[3] = Slot(410, 11, 552, 18, 0, 1, ALIGN_RIGHT);
    t[4] = Slot(46, 457, 228, 464, 3, 1, ALIGN_CENTRED);
    t[5] = Slot(228, 457, 410, 464, 3, 1, ALIGN_CENTRED);
    t[6] = Slot(410, 457, 600, 464, 3, 1, ALIGN_CENTRED);
    t[7] = Slot(118, 360, 534, 383, 7, 1, ALIGN_LEFT);
    t[8] = Slot(560, 11, 600, 18, 0, 1, ALIGN_RIGHT);

    // Purchase and upgrade: the help line across the top, the prestige and the price beside
    // the price icon, the equipment's name on its picture, and one figure under each
    // statistics icon (cells of 44 x 49 from (315, 103); the transport's 44 x 47 from
    // (315, 336)).
    // Slots 10 .. 56 that the screen does not write stay empty.
    for (int k = 10; k <= 56; ++k) t[k] = Slot(0, 0, 0, 0, -1, 0, ALIGN_LEFT);
    t[9] = Title(92, 2);
    t[17] = Slot(77, 252, 183, 259, 92, 2, ALIGN_CENTRED);
    t[18] = Slot(77, 264, 183, 271, 92, 2, ALIGN_CENTRED);
    t[19] = Slot(77, 284, 183, 291, 92, 2, ALIGN_CENTRED);
    t[25] = Slot(320, 89, 469, 96, 93, 2, ALIGN_CENTRED);
    for (int k = 0; k < 16; ++k) {
        const i16 x = static_cast<i16>(315 + (k % 4) * 44), y = static_cast<i16>(103 + (k / 4) * 49 + 29);
        t[26 + k] = Slot(x, y, static_cast<i16>(x + 43), static_cast<i16>(y + 7), 92, 2, ALIGN_CENTRED);
    }
    for (int k = 0; k < 8; ++k) {
        const i16 x = static_cast<i16>(315 + (k % 4) * 44), y = static_cast<i16>(336 + (k / 4) * 47 + 29);
        t[42 + k] = Slot(x, y, static_cast<i16>(x + 43), static_cast<i16>(y + 7), 92, 2, ALIGN_CENTRED);
    }
    t[56] = Title(92, 2);

    // Dossier: title; the campaign results in a row under the medals, each name with its
    // count; the kills and the losses by category in two rows of eight columns below them.
    t[57] = Title(147, 3);
    for (int k = 0; k < 4; ++k) {
        const i16 x = static_cast<i16>(30 + 150 * k);
        t[58 + k] = Slot(x, 318, static_cast<i16>(x + 110), 325, 147, 3, ALIGN_RIGHT);
        t[62 + k] =
            Slot(static_cast<i16>(x + 114), 318, static_cast<i16>(x + 140), 325, 147, 3, ALIGN_CENTRED);
    }
    t[66] = Slot(30, 368, 110, 375, 147, 3, ALIGN_LEFT);
    t[67] = Slot(30, 388, 110, 395, 147, 3, ALIGN_LEFT);
    for (int k = 0; k < 8; ++k) {
        const i16 x = static_cast<i16>(118 + 64 * k);
        t[68 + k] = Slot(x, 368, static_cast<i16>(x + 60), 375, 147, 3, ALIGN_CENTRED);
        t[76 + k] = Slot(x, 388, static_cast<i16>(x + 60), 395, 147, 3, ALIGN_CENTRED);
    }

    // Inspect screen and unit panel: the help line, the unit's figures in two columns, the
    // transport's figures and the awards.
    t[84] = Title(165, 4);
    // Each figure under its label: movement and supplies on the first row, experience,
    // strength, entrenchment and attacks on the second, defences on the third; the
    // transport's two rows below its picture; the award texts beside their rows; the kill
    // counts under their places.
    for (int k = 85; k <= 128; ++k) t[k] = Slot(0, 0, 0, 0, -1, 0, ALIGN_LEFT);
    auto under = [&t](int slot, int x, int y) {
        t[slot] = Slot(static_cast<i16>(x - 8), static_cast<i16>(y + 27), static_cast<i16>(x + 31),
                       static_cast<i16>(y + 34), 165, 4, ALIGN_CENTRED);
    };
    t[85] = Slot(68, 80, 238, 87, 165, 4, ALIGN_LEFT);
    const int firstRow[] = {53, 97, 137, 172, 214, 255};
    for (int k = 0; k < 6; ++k) under(87 + k, firstRow[k], 119);
    const int secondRow[] = {55, 97, 137, 172, 214, 255, 300};
    for (int k = 0; k < 7; ++k) under(94 + k, secondRow[k], 164);
    const int thirdRow[] = {175, 214, 255, 300};
    for (int k = 0; k < 4; ++k) under(101 + k, thirdRow[k], 221);
    t[105] = Slot(40, 330, 170, 337, 165, 4, ALIGN_LEFT);
    for (int k = 0; k < 3; ++k) under(106 + k, thirdRow[k], 342);
    for (int k = 0; k < 4; ++k) under(110 + k, thirdRow[k], 399);
    t[114] = Slot(68, 92, 238, 99, 165, 4, ALIGN_LEFT);
    Rows(t, 115, 5, 340, 203, 518, 15, 165, 4, ALIGN_RIGHT);
    const int killColumns[] = {374, 411, 458, 510};
    for (int k = 0; k < 8; ++k)
        t[121 + k] = Slot(static_cast<i16>(killColumns[k % 4] + 27), static_cast<i16>(k < 4 ? 346 : 379),
                          static_cast<i16>(killColumns[k % 4] + 40), static_cast<i16>(k < 4 ? 353 : 386), 165,
                          4, ALIGN_LEFT);

    // Forces (roster): the help line, the prestige, the chosen unit's names under its card
    // and each of its figures under its label; slots 147 .. 156 stay empty.
    t[129] = Slot(20, 464, 530, 471, 198, 5, ALIGN_CENTRED);
    for (int k = 130; k <= 156; ++k) t[k] = Slot(0, 0, 0, 0, -1, 0, ALIGN_LEFT);
    t[130] = Slot(30, 48, 260, 55, 198, 5, ALIGN_CENTRED);
    t[131] = Slot(60, 132, 260, 139, 198, 5, ALIGN_CENTRED);
    t[132] = Slot(60, 143, 260, 150, 198, 5, ALIGN_CENTRED);
    const int labels[14][2] = {{80, 189},  {210, 189}, {80, 232},  {126, 232}, {168, 232},
                               {210, 232}, {80, 274},  {126, 274}, {168, 274}, {210, 274},
                               {80, 332},  {126, 332}, {168, 332}, {210, 332}};
    for (int k = 0; k < 14; ++k)
        t[133 + k] = Slot(static_cast<i16>(labels[k][0] - 8), static_cast<i16>(labels[k][1] + 27),
                          static_cast<i16>(labels[k][0] + 31), static_cast<i16>(labels[k][1] + 34), 198, 5,
                          ALIGN_CENTRED);

    // Scenario selection: the scenario's figures, the description and the help line.
    Rows(t, 157, 12, 372, 244, 538, 9, 223, 6, ALIGN_LEFT);
    t[169] = Slot(38, 63, 313, 214, 223, 6, ALIGN_WRAPPED);
    t[170] = Slot(421, 267, 452, 274, 223, 6, ALIGN_CENTRED);
    t[171] = Slot(421, 319, 452, 326, 223, 6, ALIGN_CENTRED);
    t[172] = Title(223, 6);

    // Campaign selection.
    Rows(t, 173, 5, 372, 244, 458, 9, 234, 7, ALIGN_LEFT);
    t[178] = Slot(420, 267, 451, 274, -1, 7, ALIGN_CENTRED);
    t[179] = Slot(38, 63, 313, 221, 234, 7, ALIGN_WRAPPED);
    t[180] = Title(234, 7);

    // Load/save panel (drawn from (137, 58)): the prompt, the file name, the description.
    t[181] = Slot(150, 66, 494, 73, 185, 9, ALIGN_CENTRED);
    t[182] = Slot(150, 80, 494, 87, 185, 9, ALIGN_LEFT);
    t[183] = Slot(150, 94, 494, 101, 185, 9, ALIGN_LEFT);
    t[184] = Slot(150, 370, 494, 410, 185, 9, ALIGN_WRAPPED);

    // Network set-up: the staging room's description and chat log, the handicaps on their
    // plates, the turn time, and the help lines of the panels and of the staging room.
    t[185] = Slot(28, 40, 284, 204, 241, 8, ALIGN_WRAPPED);
    t[186] = Slot(332, 40, 592, 195, 241, 8, ALIGN_LEFT);
    Rows(t, 187, 4, 520, 266, 553, 52, 241, 8, ALIGN_CENTRED);
    t[191] = Slot(449, 337, 482, 344, 241, 8, ALIGN_CENTRED);
    t[192] = Title(242, 8);
    t[193] = Title(241, 8);

    // Scenario editor screens. Settings: the help line, the labels of the name, date, turns,
    // turns per day, ground, sky and description fields, the chooser's help line; prestige
    // per turn: its heading over the table and the all-turns label.
    t[194] = Title(262, 10);
    t[195] = Slot(32, 53, 249, 60, 262, 10, ALIGN_LEFT);
    t[196] = Slot(24, 111, 166, 118, 262, 10, ALIGN_RIGHT);
    t[197] = Slot(24, 170, 166, 177, 262, 10, ALIGN_RIGHT);
    t[198] = Slot(24, 229, 166, 236, 262, 10, ALIGN_RIGHT);
    t[199] = Slot(32, 290, 243, 297, 262, 10, ALIGN_CENTRED);
    t[200] = Slot(32, 381, 243, 388, 262, 10, ALIGN_CENTRED);
    t[201] = Slot(292, 53, 570, 60, 262, 10, ALIGN_LEFT);
    t[202] = Slot(282, 210, 580, 217, 263, 10, ALIGN_LEFT);
    t[203] = Slot(20, 212, 620, 219, 260, 10, ALIGN_CENTRED);
    t[204] = Slot(300, 423, 406, 430, 260, 10, ALIGN_RIGHT);
    t[205] = Title(261, 10);  // the map picker's help line, on its own background
    // The unit editor (frame 4): the experience and strength column heads, and the names of
    // its twelve rows.
    t[206] = Slot(358, 70, 447, 77, 264, 10, ALIGN_CENTRED);
    t[207] = Slot(449, 70, 541, 77, 264, 10, ALIGN_CENTRED);
    t[208] = Slot(330, 64, 600, 71, 260, 10, ALIGN_RIGHT);
    Rows(t, 209, 12, 80, 89, 342, 25, 264, 10, ALIGN_LEFT);

    // Turn and result plates (the plate stands at (40, 303); its text field picture's hot
    // spot goes to (137, 58)).
    Rows(t, 221, 4, 150, 318, 490, 12, 233, 11, ALIGN_CENTRED);
    Rows(t, 225, 3, 150, 366, 316, 12, 233, 11, ALIGN_LEFT);
    Rows(t, 228, 3, 324, 366, 490, 12, 233, 11, ALIGN_RIGHT);

    // Career (high scores): the help line, then the name, score and rating of each entry on
    // its row's bar (drawn under them, so they keep no background of their own).
    t[231] = Slot(52, 16, 582, 23, 289, 12, ALIGN_CENTRED);
    Rows(t, 232, 5, 132, 245, 288, 34, -1, 12, ALIGN_CENTRED);
    Rows(t, 237, 5, 315, 245, 339, 34, -1, 12, ALIGN_CENTRED);
    Rows(t, 242, 5, 366, 245, 522, 34, -1, 12, ALIGN_CENTRED);

    // New equipment: the help line and one name under each of the four pictures.
    t[247] = Slot(145, 84, 295, 91, 291, 14, ALIGN_CENTRED);
    Rows(t, 248, 4, 318, 140, 432, 79, 291, 14, ALIGN_CENTRED);

    // Hot-key help: a key and its action on each line, two columns (the second stops short
    // of the OK button), and the title.
    Rows(t, 252, 21, 30, 40, 300, 19, 293, 15, ALIGN_LEFT);
    Rows(t, 273, 21, 330, 40, 560, 19, 293, 15, ALIGN_LEFT);
    t[294] = Title(293, 15);
    return t;
}

constexpr Table kTextSlots = Build();

}  // namespace

TextSlot gTextSlots[kTextSlotCount] = {};

namespace {
// The table is static data; screens may change entries while the program runs.
struct CopyTextSlots {
    CopyTextSlots() {
        for (int i = 0; i < kTextSlotCount; ++i) gTextSlots[i] = kTextSlots[i];
    }
} gCopyTextSlots;
}  // namespace
