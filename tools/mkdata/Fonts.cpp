// "fontrv.dat" and its language copies. An 8-pixel sans: capitals and digits six rows
// high, a four-row x-height, two rows of descender; digits share one width so that numbers
// line up in tables. Codes 192 .. 255 are the Latin-1 letters with small accents; control
// codes (line feed included) are empty and take no room.
#include "Fonts.h"

#include <array>
#include <cstring>
#include <string>

#include "Mkdata.h"

namespace {

// Rows separated by '|', '#' ink; the row 0 is the top of the capitals. Width is the
// longest row, plus one column of space.
struct Design {
    uint8_t code;
    const char* rows;
};

// Holds ASCII and those Latin-1 codes that are drawn whole, such as 198 and 216; accented letters
// are composed in Font's constructor. Dots at the end of a row count towards the width. A design
// may have at most eight rows and eight columns, and if a code stood here twice the later entry
// would win.
const Design kAscii[] = {
    {'!', "#|#|#|#|.|#"},
    {'"', "#.#|#.#"},
    {'#', ".#.#.|#####|.#.#.|.#.#.|#####|.#.#."},
    {'$', "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
    {'%', "##..#|##.#.|..#..|.#...|#.##.|..##."},
    {'&', ".#...|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {'\'', "#|#"},
    {'(', ".#|#.|#.|#.|#.|#.|.#"},
    {')', "#.|.#|.#|.#|.#|.#|#."},
    {'*', "...|#.#|.#.|#.#"},
    {'+', "...|.#.|.#.|###|.#.|.#."},
    {',', "..|..|..|..|..|.#|#."},
    {'-', "...|...|...|###"},
    {'.', ".|.|.|.|.|#"},
    {'/', "..#|..#|.#.|.#.|#..|#.."},
    {'0', ".##.|#..#|#.##|##.#|#..#|.##."},
    {'1', "..#.|.##.|..#.|..#.|..#.|.###"},
    {'2', ".##.|#..#|...#|..#.|.#..|####"},
    {'3', "###.|...#|.##.|...#|...#|###."},
    {'4', "..#.|.##.|#.#.|####|..#.|..#."},
    {'5', "####|#...|###.|...#|...#|###."},
    {'6', ".##.|#...|###.|#..#|#..#|.##."},
    {'7', "####|...#|..#.|..#.|.#..|.#.."},
    {'8', ".##.|#..#|.##.|#..#|#..#|.##."},
    {'9', ".##.|#..#|#..#|.###|...#|.##."},
    {':', ".|.|#|.|.|#"},
    {';', "..|..|.#|..|..|.#|#."},
    {'<', "...|..#|.#.|#..|.#.|..#"},
    {'=', "...|...|###|...|###"},
    {'>', "...|#..|.#.|..#|.#.|#.."},
    {'?', ".##.|#..#|..#.|.#..|....|.#.."},
    {'@', ".###.|#...#|#.###|#.#.#|#.##.|#....|.###."},
    {'A', ".##.|#..#|#..#|####|#..#|#..#"},
    {'B', "###.|#..#|###.|#..#|#..#|###."},
    {'C', ".##.|#..#|#...|#...|#..#|.##."},
    {'D', "###.|#..#|#..#|#..#|#..#|###."},
    {'E', "####|#...|###.|#...|#...|####"},
    {'F', "####|#...|###.|#...|#...|#..."},
    {'G', ".##.|#..#|#...|#.##|#..#|.###"},
    {'H', "#..#|#..#|####|#..#|#..#|#..#"},
    {'I', "###|.#.|.#.|.#.|.#.|###"},
    {'J', "..##|...#|...#|...#|#..#|.##."},
    {'K', "#..#|#.#.|##..|#.#.|#..#|#..#"},
    {'L', "#...|#...|#...|#...|#...|####"},
    {'M', "#...#|##.##|#.#.#|#...#|#...#|#...#"},
    {'N', "#..#|##.#|#.##|#..#|#..#|#..#"},
    {'O', ".##.|#..#|#..#|#..#|#..#|.##."},
    {'P', "###.|#..#|#..#|###.|#...|#..."},
    {'Q', ".##.|#..#|#..#|#..#|#.#.|.#.#"},
    {'R', "###.|#..#|#..#|###.|#.#.|#..#"},
    {'S', ".###|#...|.##.|...#|...#|###."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#..#|#..#|#..#|#..#|#..#|.##."},
    {'V', "#...#|#...#|#...#|.#.#.|.#.#.|..#.."},
    {'W', "#...#|#...#|#.#.#|#.#.#|##.##|#...#"},
    {'X', "#..#|#..#|.##.|.##.|#..#|#..#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#.."},
    {'Z', "####|...#|..#.|.#..|#...|####"},
    {'[', "##|#.|#.|#.|#.|#.|##"},
    {'\\', "#..|#..|.#.|.#.|..#|..#"},
    {']', "##|.#|.#|.#|.#|.#|##"},
    {'^', ".#.|#.#"},
    {'_', "....|....|....|....|....|....|####"},
    {'`', "#.|.#"},
    {'a', "....|....|.###|#..#|#..#|.###"},
    {'b', "#...|#...|###.|#..#|#..#|###."},
    {'c', "...|...|.##|#..|#..|.##"},
    {'d', "...#|...#|.###|#..#|#..#|.###"},
    {'e', "....|....|.##.|####|#...|.###"},
    {'f', "..##|.#..|###.|.#..|.#..|.#.."},
    {'g', "....|....|.###|#..#|#..#|.###|...#|.##."},
    {'h', "#...|#...|###.|#..#|#..#|#..#"},
    {'i', "#|.|#|#|#|#"},
    {'j', ".#|..|.#|.#|.#|.#|.#|#."},
    {'k', "#...|#...|#..#|#.#.|###.|#..#"},
    {'l', "#.|#.|#.|#.|#.|.#"},
    {'m', ".....|.....|####.|#.#.#|#.#.#|#.#.#"},
    {'n', "....|....|###.|#..#|#..#|#..#"},
    {'o', "....|....|.##.|#..#|#..#|.##."},
    {'p', "....|....|###.|#..#|#..#|###.|#...|#..."},
    {'q', "....|....|.###|#..#|#..#|.###|...#|...#"},
    {'r', "...|...|#.#|##.|#..|#.."},
    {'s', "....|....|.###|##..|..##|###."},
    {'t', ".#.|.#.|###|.#.|.#.|..#"},
    {'u', "....|....|#..#|#..#|#..#|.###"},
    {'v', ".....|.....|#...#|#...#|.#.#.|..#.."},
    {'w', ".....|.....|#...#|#.#.#|#.#.#|.#.#."},
    {'x', "....|....|#..#|.##.|.##.|#..#"},
    {'y', "....|....|#..#|#..#|#..#|.###|...#|.##."},
    {'z', "....|....|####|..#.|.#..|####"},
    {'{', "..#|.#.|.#.|#..|.#.|.#.|..#"},
    {'|', "#|#|#|#|#|#|#|#"},
    {'}', "#..|.#.|.#.|..#|.#.|.#.|#.."},
    {'~', "....|....|.#.#|#.#."},
    {127, "####|#..#|#..#|#..#|#..#|####"},
    // Latin-1 signs.
    {161, "#|.|#|#|#|#"},
    {162, "..|.#.|.##|#.#|#.#|.##|.#."},
    {163, "..##.|.#..#|.#...|###..|.#...|#####"},
    {167, ".##|#..|.#.|#.#|.#.|..#|##."},
    {169, ".###.|#...#|#.#.#|#.#.#|#...#|.###."},
    {171, ".....|.....|.#..#|#..#.|.#..#"},
    {176, ".#.|#.#|.#."},
    {177, ".#.|.#.|###|.#.|.#.|...|###"},
    {183, ".|.|.|#"},
    {187, ".....|.....|#..#.|.#..#|#..#."},
    {191, "..#.|....|.#..|#...|#..#|.##."},
    {215, "...|...|#.#|.#.|#.#"},
    {216, ".###|#.##|#.##|##.#|##.#|###."},
    {223, ".##.|#..#|###.|#..#|#..#|#.#."},
    {247, "...|.#.|...|###|...|.#."},
    {248, "....|....|.###|#.##|##.#|###."},
    {198, ".####|#.#..|#.##.|###..|#.#..|#.###"},
    {230, ".....|.....|.###.|#.###|#.#..|.####"},
};

// Reads the design once, turning each '#' into a bit and each '|' into a step to the next row. The
// string may hold at most seven separators, as rows ends at index 7. For "#.#|#.#" rows 0 and 1
// both become 5 and the width 4.
Glyph Parse(const char* rows) {
    Glyph g;
    int y = 0, x = 0, widest = 0;
    for (const char* p = rows; *p; ++p) {
        if (*p == '|') {
            ++y, x = 0;
            continue;
        }
        // The leftmost column is the lowest bit, so ".##." gives 2 + 4 = 6, the order that Ink
        // reads back.
        if (*p == '#') g.rows[y] |= uint8_t(1u << x);
        ++x;
        if (x > widest) widest = x;
    }
    g.width = widest + 1;
    return g;
}

// Drops one row of a capital (the first of two equal rows, else row 1) to make room for an
// accent in row 0.
Glyph LowerCapital(const Glyph& cap) {
    // Row 1 stands in when no two neighbours match. For 'A' rows 1 and 2 are both "#..#", so row 1
    // goes; for 'U' rows 0 and 1 match and row 0 goes.
    int drop = 1;
    for (int y = 0; y + 1 < 6; ++y)
        if (cap.rows[y] == cap.rows[y + 1]) {
            drop = y;
            break;
        }
    // The copy keeps the width; rows 1 to 5 are then overwritten with the five rows kept, so the
    // letter still stands on the base line at row 5.
    Glyph g = cap;
    int to = 1;
    for (int y = 0; y < 6; ++y)
        if (y != drop) g.rows[to++] = cap.rows[y];
    // Still holds the old top row from the copy, and must be emptied before WithAccent puts its
    // marks there.
    g.rows[0] = 0;
    return g;
}

enum Accent { kGrave, kAcute, kCircumflex, kTilde, kUmlaut, kRing, kCedilla, kStroke };

// Adds an accent above a glyph whose ink starts at row 2 (small letters) or that was
// lowered (capitals, row 0 only).
Glyph WithAccent(Glyph g, Accent a, bool capital) {
    // Ink width without the space column. With four ink columns c is 1 and its mirror w - 1 - c is
    // 2; with five both are 2, so paired marks fall on one centre column.
    const int w = g.width - 1;
    const int c = (w - 1) / 2;  // left of centre
    // Ignores columns outside the eight bits of a row, as c - 1 would be for a glyph one column
    // wide. Rows are not checked, so y must stay within 0 .. 7.
    auto set = [&](int x, int y) {
        if (x >= 0 && x < 8) g.rows[y] |= uint8_t(1u << x);
    };
    // The cedilla hangs in the descender rows 6 and 7, so it is the same for both cases and needs
    // no lowered letter.
    if (a == kCedilla) {
        set(c, 6), set(c + 1, 7);
        return g;
    }
    // A lowered capital leaves only row 0 free, so the slant of an accent shows just by its side:
    // on a four-column letter the grave sits at column 1 and the acute at column 2.
    if (capital) {
        switch (a) {
            case kGrave: set(c, 0); break;
            case kAcute: set(w - 1 - c, 0); break;
            case kCircumflex: set(c, 0), set(w - 1 - c, 0); break;
            case kTilde: set(0, 0), set(c, 0), set(w - 1, 0); break;
            case kUmlaut: set(0, 0), set(w - 1, 0); break;
            case kRing: set(c, 0), set(w - 1 - c, 0); break;
            default: break;
        }
        return g;
    }
    // Small letters leave rows 0 and 1 free, enough for a slope. On 'a', with w 4 and c 1, the
    // grave takes column 1 then 2, the acute column 2 then 1, and the circumflex columns 1 and 2
    // over 0 and 3.
    switch (a) {
        case kGrave: set(c, 0), set(c + 1, 1); break;
        case kAcute: set(w - 1 - c, 0), set(w - 2 - c, 1); break;
        case kCircumflex: set(c, 0), set(w - 1 - c, 0), set(c - 1, 1), set(w - c, 1); break;
        case kTilde: set(c - 1, 1), set(c, 0), set(w - 1 - c, 1), set(w - c, 0); break;
        // At an odd width c and its mirror are the same column, so the two dots are moved out by
        // one: w 3 gives columns 0 and 2.
        case kUmlaut: set(c - (w % 2 ? 1 : 0), 0), set(w - 1 - c + (w % 2 ? 1 : 0), 0); break;
        case kRing: set(c, 0), set(w - 1 - c, 0), set(c, 1), set(w - 1 - c, 1); break;
        default: break;
    }
    return g;
}

// Built in one pass whose order matters: boxes first, designs over them, and the composed letters
// last because they copy glyphs already parsed.
struct Font {
    std::array<Glyph, 256> glyphs{};
    Font() {
        // Control codes are empty and take no room; the rest start as a hollow box.
        const Glyph box = Parse("####|#..#|#..#|#..#|#..#|####");
        for (int i = 32; i < 256; ++i) glyphs[i] = box;
        glyphs[' '] = Glyph{};
        glyphs[' '].width = 3;
        glyphs[160] = glyphs[' '];
        for (const Design& d : kAscii) glyphs[d.code] = Parse(d.rows);
        // The dotless i carries the small accents.
        const Glyph dotless = Parse("..|..|#.|#.|#.|#.");
        // Latin-1 letters: base, accent.
        struct Letter {
            uint8_t code;
            char base;
            Accent accent;
        };
        const Letter letters[] = {
            {192, 'A', kGrave}, {193, 'A', kAcute}, {194, 'A', kCircumflex}, {195, 'A', kTilde},
            {196, 'A', kUmlaut}, {197, 'A', kRing}, {199, 'C', kCedilla}, {200, 'E', kGrave},
            {201, 'E', kAcute}, {202, 'E', kCircumflex}, {203, 'E', kUmlaut}, {204, 'I', kGrave},
            {205, 'I', kAcute}, {206, 'I', kCircumflex}, {207, 'I', kUmlaut}, {208, 'D', kStroke},
            {209, 'N', kTilde}, {210, 'O', kGrave}, {211, 'O', kAcute}, {212, 'O', kCircumflex},
            {213, 'O', kTilde}, {214, 'O', kUmlaut}, {217, 'U', kGrave}, {218, 'U', kAcute},
            {219, 'U', kCircumflex}, {220, 'U', kUmlaut}, {221, 'Y', kAcute}, {222, 'P', kStroke},
            {224, 'a', kGrave}, {225, 'a', kAcute}, {226, 'a', kCircumflex}, {227, 'a', kTilde},
            {228, 'a', kUmlaut}, {229, 'a', kRing}, {231, 'c', kCedilla}, {232, 'e', kGrave},
            {233, 'e', kAcute}, {234, 'e', kCircumflex}, {235, 'e', kUmlaut}, {236, 'i', kGrave},
            {237, 'i', kAcute}, {238, 'i', kCircumflex}, {239, 'i', kUmlaut}, {240, 'd', kStroke},
            {241, 'n', kTilde}, {242, 'o', kGrave}, {243, 'o', kAcute}, {244, 'o', kCircumflex},
            {245, 'o', kTilde}, {246, 'o', kUmlaut}, {249, 'u', kGrave}, {250, 'u', kAcute},
            {251, 'u', kCircumflex}, {252, 'u', kUmlaut}, {253, 'y', kAcute}, {254, 'p', kStroke},
            {255, 'y', kUmlaut},
        };
        for (const Letter& l : letters) {
            const bool capital = l.base >= 'A' && l.base <= 'Z';
            Glyph base = glyphs[uint8_t(l.base)];
            if (l.accent == kStroke) {
                glyphs[l.code] = base;  // eth and thorn: the plain letter will do
                continue;
            }
            if (l.base == 'i') {
                base = dotless;
                // Three ink columns instead of the two in the design: WithAccent then finds c at
                // 1, puts the marks around the stem, and has room for umlaut dots at 0 and 2.
                base.width = 4;
                for (int y = 2; y < 6; ++y) base.rows[y] = 2;  // stem in the middle
            }
            // Only a mark above needs the free row; a 'C' with a cedilla keeps its full six rows.
            if (capital && l.accent != kCedilla) base = LowerCapital(base);
            glyphs[l.code] = WithAccent(base, l.accent, capital);
        }
    }
};

// Built at the first call and shared after that, so references handed out by FontGlyph stay valid
// while the program runs.
const Font& TheFont() {
    static const Font font;
    return font;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

const Glyph& FontGlyph(uint8_t code) { return TheFont().glyphs[code]; }

// Writes eight bytes of signature, the height, a zero word, the offset table at byte 16 and the
// glyphs from byte 1040. Each glyph is a 32-bit width followed by width x 8 bytes, so a control
// code takes just 4 bytes: code 32 starts at 1040 + 32 x 4 = 1168, and code 33, after the space's
// 4 + 24 bytes, at 1196.
std::vector<uint8_t> EncodeFontFile() {
    std::vector<uint8_t> out = {'T', 'V', '2', 'F', 'O', 'N', 'T', 0};
    PutU32(out, kFontHeight);
    PutU32(out, 0);
    const size_t table = out.size();
    // Room for the table must be made before any glyph is appended; its offsets are filled in as
    // the glyphs are written.
    out.resize(table + 4 * 256);
    for (int code = 0; code < 256; ++code) {
        const uint32_t at = uint32_t(out.size());
        // Offsets count from the start of the file. The address is taken afresh on each pass
        // because appending may have moved the vector's storage.
        std::memcpy(&out[table + 4 * code], &at, 4);
        const Glyph& g = FontGlyph(uint8_t(code));
        PutU32(out, uint32_t(g.width));
        for (int y = 0; y < kFontHeight; ++y)
            for (int x = 0; x < g.width; ++x) out.push_back(g.Ink(x, y) ? 0 : 255);
    }
    return out;
}

// The font is encoded once and offered under three names; the first entry that fails ends the
// build with false.
bool BuildFonts(DataSet& set) {
    const std::vector<uint8_t> font = EncodeFontFile();
    // One font serves every language; the other names are copies.
    for (const char* name : {"fontrv.dat", "fontfra.dat", "fontgrm.dat"})
        if (!AddArchiveEntry(set, name, font)) return false;
    return true;
}
