// The scenarios: data/scenarios/<name>.txt, each written as <name>.scn with its strings
// file <name>.txt and its description <name>_d.txt into the scenario folder through the
// game's SaveScenario, then loaded back with its map through LoadScenario, so that every
// unit the source places is known to stand where the game lets it. The format is in
// data/scenarios/README.md.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include "World.h"

#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

constexpr size_t kMaxTitle = 40;
// Checked for the name= key of a unit line. A unit without that key takes the name of its
// equipment in Save.
constexpr size_t kMaxUnitName = 20;
constexpr size_t kMaxDescription = 500;  // what the editor and the list keep of it

// The cast matters: std::tolower is defined for unsigned char values and EOF, and a plain char may
// be negative.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
    return s;
}

// Gives the position of the word in the list, and callers store that position as the value, so the
// order of a list is part of its meaning: "Rain" in fair, cloudy, rain, snow gives 2. The names
// have to be in lower case, since the word is lowered before it is compared. An unknown word gives
// -1.
int Pick(const std::string& word, std::initializer_list<const char*> names) {
    int i = 0;
    for (const char* n : names) {
        if (Lower(word) == n) return i;
        ++i;
    }
    return -1;
}

// The search starts at 1 because a country of 0 marks an unused place in a player's country list.
// An unknown word gives -1.
int CountryOf(const std::string& word) {
    for (int c = 1; c < kNumCountries; ++c)
        if (Lower(word) == gCountryKeywords[c]) return c;
    return -1;
}

struct PlayerInfo {
    bool present = false;
    bool human = false;
    int line = 0;
};

// One unit line, worked out by UnitLine and held until Save copies it into gUnits. The name is
// kept beside the unit because its text slot is not taken before Save, and the line number lets
// later checks point at the source.
struct UnitSource {
    int line = 0;
    int player = 0;
    Unit unit{};
    std::string name;
};

// Parses one scenario; fills gScenario, the scenario texts and gUnits.
class ScenarioSource {
public:
    ScenarioSource(const std::string& path, const std::string& base) : path_(path), base_(base) {}

    // Fills gScenario, the texts and units_, but leaves gUnits alone. Save relies on it having
    // returned true, with no other scenario parsed in between, because they share the global
    // scenario.
    bool Parse();
    bool Save(const std::string& folder);

    // Points into gWorld.maps and is not owned. It stays null until the map line is read, so
    // commands that name hexes test it first.
    const WorldMap* map = nullptr;
    PlayerInfo players[kMaxPlayers];
    std::vector<std::string> description;
    std::string title;

private:
    bool Fail(int line, const std::string& what) { return DataError(path_, line, what); }
    // Two answers: the result tells whether the line was good, handled whether its first word
    // belongs here. An unknown word gives true with handled false, and Parse passes the line on.
    bool Header(const SourceLine& l, bool& handled);
    bool Player(const SourceLine& l);
    bool HexCommand(const SourceLine& l, bool& handled);
    bool UnitLine(const SourceLine& l);
    bool Hexes(const SourceLine& l, size_t from, std::vector<std::pair<int, int>>& out);
    bool EquipmentId(int line, const std::string& word, int& id);
    bool CheckUnits();
    bool CheckVictory();
    // Puts the text in the first empty slot of the scenario texts and gives its number, or -1 when
    // none is left. Slots freed by a renamed hex are therefore used again.
    int AddText(const std::string& text) {
        for (int s = 0; s < kStringSlots; ++s)
            if (!GetString(STR_SCENARIO, s)) {
                SetString(STR_SCENARIO, s, text.c_str());
                return s;
            }
        return -1;
    }

    std::string path_, base_;
    std::vector<UnitSource> units_;
    // Set by the date and turns lines. Parse requires both and tests these flags instead of the
    // header's values.
    bool dated_ = false, limited_ = false;
};

// Adds the hexes named by the words from position from onward to out, row by row. Single hexes and
// blocks may be mixed: "2,3-4,5" gives columns 2 to 4 of rows 3 to 5, nine hexes. A hex named
// twice is listed twice, which does no harm because the callers set bits.
bool ScenarioSource::Hexes(const SourceLine& l, size_t from, std::vector<std::pair<int, int>>& out) {
    const GameMap& m = *map->map;
    for (size_t k = from; k < l.words.size(); ++k) {
        const std::string& w = l.words[k];
        const size_t dash = w.find('-');
        int x1, y1, x2, y2;
        if (dash != std::string::npos) {
            // a block of hexes: columns x1..x2 of rows y1..y2
            if (!ParseHex(w.substr(0, dash), x1, y1) || !ParseHex(w.substr(dash + 1), x2, y2) || x2 < x1 || y2 < y1)
                return Fail(l.number, "\"" + w + "\" is not a block of hexes <x1,y1>-<x2,y2>");
        } else if (ParseHex(w, x1, y1)) {
            x2 = x1, y2 = y1;
        } else {
            return Fail(l.number, "\"" + w + "\" is not a hex <x,y>");
        }
        // The second corner is never left of or above the first, so testing it against the map
        // size covers the whole block.
        if (x2 >= m.width || y2 >= m.height) return Fail(l.number, "\"" + w + "\" is not on the map");
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) out.emplace_back(x, y);
    }
    // Callers pass an empty list, so this catches a command with no hexes after its other words.
    if (out.empty()) return Fail(l.number, "no hexes given");
    return true;
}

bool ScenarioSource::Header(const SourceLine& l, bool& handled) {
    // Taken as known until the last else says otherwise, so that a keyword with bad values still
    // returns as an error of its own.
    handled = true;
    const auto& w = l.words;
    ScenarioHeader& h = gScenario.header;
    const std::string key = Lower(w[0]);
    int a = 0, b = 0, c = 0;
    if (key == "title") {
        if (w.size() != 2 || !IsLineText(w[1], kMaxTitle)) return Fail(l.number, "expected: title \"<1 to 40 characters>\"");
        title = w[1];
    } else if (key == "map") {
        if (w.size() != 2) return Fail(l.number, "expected: map <name of a map in data/maps>");
        // Looked up by the map's base name without ".map", which is the key BuildMaps stored it
        // under. The scenario itself records the file name.
        auto it = gWorld.maps.find(w[1]);
        if (it == gWorld.maps.end()) return Fail(l.number, "no map \"" + w[1] + "\" in data/maps");
        map = &it->second;
        CopyName(gScenario.mapName, map->file.c_str());
    } else if (key == "date") {
        if (w.size() != 4 || !ParseInt(w[1], a) || !ParseInt(w[2], b) || !ParseInt(w[3], c) || a < 1 || a > 31 ||
            b < 1 || b > 12 || !((c >= 36 && c <= 45) || (c >= 1936 && c <= 1945)))
            return Fail(l.number, "expected: date <day> <month> <year 1936..1945>");
        // The year may be written short or in full and is stored with two digits: 1941 and 41 both
        // become 41. CheckUnits compares this two-digit year with the equipment's.
        h.day = static_cast<i16>(a), h.month = static_cast<i16>(b), h.year = static_cast<i16>(c % 100);
        dated_ = true;
    } else if (key == "turns") {
        // The three limits may be equal but not fall: 10, 10, 15 passes and 10, 8, 15 does not.
        // They are stored in the order given, the brilliant one first.
        if (w.size() != 4 || !ParseInt(w[1], a) || !ParseInt(w[2], b) || !ParseInt(w[3], c) || a < 1 || b < a ||
            c < b || c > 99)
            return Fail(l.number, "expected: turns <brilliant> <victory> <minor victory>, rising, at most 99");
        h.turnLimit[0] = static_cast<u8>(a), h.turnLimit[1] = static_cast<u8>(b), h.turnLimit[2] = static_cast<u8>(c);
        limited_ = true;
    } else if (key == "victorycount") {
        if (w.size() != 4 || !ParseInt(w[1], a) || !ParseInt(w[2], b) || !ParseInt(w[3], c) || a < 0 || a > 255 ||
            b < 0 || b > 255 || c < 0 || c > 255)
            return Fail(l.number, "expected: victorycount <n> <n> <n>");
        h.victoryCount[0] = static_cast<u8>(a), h.victoryCount[1] = static_cast<u8>(b), h.victoryCount[2] = static_cast<u8>(c);
    } else if (key == "turnsperday") {
        if (w.size() != 2 || !ParseInt(w[1], a) || a < 1 || a > 8) return Fail(l.number, "expected: turnsperday <1..8>");
        h.turnsPerDay = static_cast<u8>(a);
    } else if (key == "sky") {
        if (w.size() != 2 || (a = Pick(w[1], {"fair", "cloudy", "rain", "snow"})) < 0)
            return Fail(l.number, "expected: sky fair|cloudy|rain|snow");
        h.sky = static_cast<u8>(a);
    } else if (key == "zone") {
        if (w.size() != 2 || (a = Pick(w[1], {"africa", "southeurope", "northeurope", "easteurope"})) < 0)
            return Fail(l.number, "expected: zone africa|southeurope|northeurope|easteurope");
        h.latitude = static_cast<u8>(a);
    } else if (key == "ground") {
        if (w.size() != 2 || (a = Pick(w[1], {"dry", "frozen"})) < 0) return Fail(l.number, "expected: ground dry|frozen");
        h.groundCondition = static_cast<u8>(a);
    } else if (key == "hidden") {
        h.dontShow = 1;
    } else {
        handled = false;
    }
    return true;
}

// player <n> <countries> <axis|allied> <human|computer> <offensive|defensive> [key=value...]
bool ScenarioSource::Player(const SourceLine& l) {
    const auto& w = l.words;
    // The lists given to Pick below fix the stored values: computer is 0 and human 1, defensive 0
    // and offensive 1.
    int p = -1, side, control, stance;
    if (w.size() < 6 || !ParseInt(w[1], p) || p < 0 || p >= kMaxPlayers || (side = Pick(w[3], {"axis", "allied"})) < 0 ||
        (control = Pick(w[4], {"computer", "human"})) < 0 || (stance = Pick(w[5], {"defensive", "offensive"})) < 0)
        return Fail(l.number, "expected: player <0..3> <country>[,<country>...] axis|allied human|computer offensive|defensive [key=value...]");
    if (players[p].present) return Fail(l.number, "player " + w[1] + " is given twice");
    ScenarioPlayer& sp = gScenario.players[p];
    std::string list = w[2];
    int n = 0;
    // Splits at the commas. The last part has no comma after it, so its end is the end of the
    // list: in "a,b" the parts end at 1 and 3, and start then becomes 4, which stops the loop. A
    // comma at the end leaves an empty last part, which is looked up as a country too.
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const int c = CountryOf(list.substr(start, comma - start));
        if (c < 0) return Fail(l.number, "unknown country \"" + list.substr(start, comma - start) + "\"");
        // Tested before the store, so a sixth country is refused without writing past the array.
        // Unused places keep the 0 that Parse cleared them to, and UnitLine skips them.
        if (n == kScenarioCountries) return Fail(l.number, "a player has at most five countries");
        sp.country[n++] = static_cast<u8>(c);
        start = comma + 1;
    }
    sp.side = static_cast<u8>(side);
    sp.stance = static_cast<u8>(stance);
    // Starting values for a player line without the matching keys. The loop over the keys below
    // may replace each of them.
    sp.airTransMax = 2;
    sp.seaTransMax = 2;
    sp.defaultExperience = 1;
    sp.defaultStrength = 10;
    // One amount of 0, so that a player without a prestige key gets none on any turn and the list
    // is never empty when its last amount is looked up.
    std::vector<int> prestige{0};
    for (size_t k = 6; k < w.size(); ++k) {
        std::string key, value;
        int v = 0;
        if (!SplitKey(w[k], key, value)) return Fail(l.number, "\"" + w[k] + "\" is not key=value");
        key = Lower(key);
        if (key == "prestige") {
            // Drops the starting 0, or the amounts of an earlier prestige key. With
            // "prestige=100,50" turn 1 gets 100 and the turns from 2 on get 50.
            prestige.clear();
            for (size_t s = 0; s <= value.size();) {
                const size_t comma = std::min(value.find(',', s), value.size());
                if (!ParseInt(value.substr(s, comma - s), v) || v < 0 || v > 9999)
                    return Fail(l.number, "prestige is a list of amounts 0..9999 for turns 1, 2, ...");
                prestige.push_back(v);
                s = comma + 1;
            }
            if (prestige.size() > static_cast<size_t>(kPrestigeTurns)) return Fail(l.number, "prestige for at most 30 turns");
        } else if (key == "air" || key == "sea") {
            if (!ParseInt(value, v) || v < 0 || v > 50) return Fail(l.number, key + " transports: 0..50");
            (key == "air" ? sp.airTransMax : sp.seaTransMax) = static_cast<u8>(v);
        } else if (key == "exp") {
            if (!ParseInt(value, v) || v < 0 || v > 5) return Fail(l.number, "exp: 0..5");
            sp.defaultExperience = static_cast<u8>(v);
        } else if (key == "str") {
            if (!ParseInt(value, v) || v < 1 || v > 10) return Fail(l.number, "str: 1..10");
            sp.defaultStrength = static_cast<u8>(v);
        } else if (key == "ai") {
            if (!ParseInt(value, v) || v < 0 || v > 5) return Fail(l.number, "ai: 0..5");
            sp.aiValue = static_cast<u8>(v);
        } else {
            return Fail(l.number, "unknown player key \"" + key + "\" (prestige, air, sea, exp, str, ai)");
        }
    }
    // The last amount goes on for the turns after the list.
    for (int t = 0; t < kPrestigeTurns; ++t)
        sp.prestigePerTurn[t] = static_cast<i16>(prestige[std::min<size_t>(t, prestige.size() - 1)]);
    // From here on hex lines may name this player, which is why a player line has to stand above
    // the hex lines that use it.
    players[p].present = true;
    players[p].human = control == 1;
    players[p].line = l.number;
    SetPlayer(static_cast<i16>(p), sp.side, sp.stance);
    gPlayers[p].computer = control == 0;
    return true;
}

bool ScenarioSource::HexCommand(const SourceLine& l, bool& handled) {
    handled = true;
    const auto& w = l.words;
    const std::string key = Lower(w[0]);
    // Not an error here: Parse sees handled false and reports the unknown word itself.
    if (key != "own" && key != "supply" && key != "deploy" && key != "victory" && key != "airfield" && key != "name") {
        handled = false;
        return true;
    }
    if (!map) return Fail(l.number, "the map comes before the hexes");
    const GameMap& m = *map->map;
    if (key == "name") {
        int x, y;
        if (w.size() != 3 || !ParseHex(w[1], x, y) || x >= m.width || y >= m.height || !IsLineText(w[2], 30))
            return Fail(l.number, "expected: name <x,y> \"<1 to 30 characters>\"");
        ScenarioHex& h = gScenario.hexes[y][x];
        // A hex named again gives back its old text slot before it takes a new one. The hex stores
        // the slot number plus one, so 0 can mean "no name": slot 5 is stored as 6.
        if (h.name) FreeStringSlot(STR_SCENARIO, static_cast<i16>(h.name - 1));
        const int slot = AddText(w[2]);
        if (slot < 0) return Fail(l.number, "more than 1000 texts");
        h.name = static_cast<u16>(slot + 1);
        return true;
    }
    if (key == "victory") {
        int side, level;
        if (w.size() < 4 || (side = Pick(w[1], {"axis", "allied"})) < 0 ||
            (level = Pick(w[2], {"brilliant", "normal", "minor", "all"})) < 0)
            return Fail(l.number, "expected: victory axis|allied brilliant|normal|minor|all <hexes>");
        std::vector<std::pair<int, int>> hexes;
        if (!Hexes(l, 3, hexes)) return false;
        const u32 first = side == SIDE_AXIS ? SHEX_VICTORY_AXIS : SHEX_VICTORY_ALLIED;
        // The three victory levels of a side are neighbouring bits, brilliant lowest. Shifting by
        // the level picks one, and times 7 (binary 111) sets all three for "all".
        const u32 bits = level == 3 ? first * 7 : first << level;
        for (auto [x, y] : hexes) gScenario.hexes[y][x].bits |= bits;
        return true;
    }
    int p = -1;
    if (w.size() < 3 || !ParseInt(w[1], p) || p < 0 || p >= kMaxPlayers || !players[p].present)
        return Fail(l.number, "expected: " + key + " <player given above> <hexes>");
    std::vector<std::pair<int, int>> hexes;
    // The hexes go to the player's first country unless a nation= word names another.
    int nation = gScenario.players[p].country[0];
    // The nation= word may stand anywhere among the hexes, so it is taken out of a copy of the
    // line. The hexes then start at word 2 of what remains.
    SourceLine hexWords = l;
    hexWords.words.clear();
    for (const std::string& word : w) {
        std::string k, v;
        if (SplitKey(word, k, v) && Lower(k) == "nation") {
            if ((nation = CountryOf(v)) < 0) return Fail(l.number, "unknown country \"" + v + "\"");
        } else {
            hexWords.words.push_back(word);
        }
    }
    if (!Hexes(hexWords, 2, hexes)) return false;
    for (auto [x, y] : hexes) {
        ScenarioHex& h = gScenario.hexes[y][x];
        const std::string at = std::to_string(x) + "," + std::to_string(y);
        if (key == "supply") {
            // One bit for each player, so a hex can supply several players, and the deploy bits
            // below work the same way. Ownership differs: it is a single value, and a later line
            // replaces an earlier one.
            h.bits |= SHEX_SUPPLY << p;
        } else if (key == "deploy") {
            // Water and cliffs inside a block of deploy hexes are left out.
            const int t = m.hexes[y][x].terrain;
            if (t == TERRAIN_OCEAN || t == TERRAIN_RIVER || t == TERRAIN_ESCARPMENT) continue;
            h.bits |= SHEX_DEPLOY << p;
        } else {
            // The airfield command sets ownership just as own does, with this one check of the
            // terrain added.
            if (key == "airfield" && m.hexes[y][x].terrain != TERRAIN_AIRFIELD)
                return Fail(l.number, at + " is no airfield on the map");
            // Owner and nation are numbers inside the bits, so the old ones are cleared before the
            // new ones go in. Both are stored plus one, which leaves 0 for "nobody": player 1 is
            // stored as owner 2, and CheckVictory takes the one off again.
            h.bits = (h.bits & ~(SHEX_OWNER | SHEX_NATION)) | (static_cast<u32>(p + 1) << SHEX_OWNER_SHIFT) |
                     static_cast<u32>(nation + 1);
        }
    }
    return true;
}

// Accepts an id or a name. A word that reads as a number is always taken as an id, so equipment
// with a purely numeric name is reached by its id.
bool ScenarioSource::EquipmentId(int line, const std::string& word, int& id) {
    if (ParseInt(word, id)) {
        // Id 0 is refused because a unit uses 0 for "no truck" and "no carrier".
        if (id < 1 || !GetEquipment(id) || !(GetEquipment(id)->flags & EQUIP_IN_USE))
            return Fail(line, "no equipment of id " + word);
        return true;
    }
    // The names are looked up in lower case, so the source may write them in any case.
    auto it = gWorld.equipmentByName.find(Lower(word));
    if (it == gWorld.equipmentByName.end()) return Fail(line, "no equipment named \"" + word + "\" in data/equipment.tsv");
    id = it->second;
    return true;
}

// unit <player> <x,y> "<equipment>" [str=] [exp=] [truck=] [carrier=] [arrive=] [name=] [face=]
bool ScenarioSource::UnitLine(const SourceLine& l) {
    const auto& w = l.words;
    UnitSource us;
    us.line = l.number;
    int x, y, base;
    if (w.size() < 4 || !ParseInt(w[1], us.player) || us.player < 0 || us.player >= kMaxPlayers || !ParseHex(w[2], x, y))
        return Fail(l.number, "expected: unit <player> <x,y> <equipment> [key=value...]");
    if (!players[us.player].present) return Fail(l.number, "player " + w[1] + " is not given above");
    if (!map) return Fail(l.number, "the map comes before the units");
    if (x >= map->map->width || y >= map->map->height) return Fail(l.number, w[2] + " is not on the map");
    if (!EquipmentId(l.number, w[3], base)) return false;
    Unit& u = us.unit;
    u.base = static_cast<u16>(base);
    u.x = static_cast<u16>(x), u.y = static_cast<u16>(y);
    // The player's str= and exp= values apply unless the unit line has its own. Parse reads the
    // unit lines after all player lines, so these are final by now.
    u.strength = u.fullStrength = gScenario.players[us.player].defaultStrength;
    u.level = gScenario.players[us.player].defaultExperience;
    u.facing = x < map->map->width / 2 ? 4 : 12;  // towards the middle of the map
    std::string carrier;
    for (size_t k = 4; k < w.size(); ++k) {
        std::string key, value;
        int v = 0;
        if (!SplitKey(w[k], key, value)) return Fail(l.number, "\"" + w[k] + "\" is not key=value");
        key = Lower(key);
        if (key == "str") {
            if (!ParseInt(value, v) || v < 1 || v > 15) return Fail(l.number, "str: 1..15");
            u.strength = u.fullStrength = static_cast<u8>(v);
        } else if (key == "exp") {
            if (!ParseInt(value, v) || v < 0 || v > 5) return Fail(l.number, "exp: 0..5");
            u.level = static_cast<u8>(v);
        } else if (key == "truck") {
            if (!EquipmentId(l.number, value, v)) return false;
            u.organic = static_cast<u16>(v);
        } else if (key == "carrier") {
            // Kept as text for now: "sea" and "air" stand for the transport of the unit's country,
            // and that country is worked out after the loop.
            carrier = value;
        } else if (key == "arrive") {
            if (!ParseInt(value, v) || v < 1 || v > 99) return Fail(l.number, "arrive: the turn 1..99 the unit comes on");
            u.arrival = static_cast<u8>(v);
        } else if (key == "name") {
            if (!IsLineText(value, kMaxUnitName)) return Fail(l.number, "a unit name is 1 to 20 printable characters");
            us.name = value;
        } else if (key == "face") {
            // The empty names fill the gaps so that the position is the facing itself: south 0,
            // east 4, north 8, west 12. A word that is none of these is read as a number from 0 to
            // 15.
            if ((v = Pick(value, {"south", "", "", "", "east", "", "", "", "north", "", "", "", "west"})) < 0 &&
                (!ParseInt(value, v) || v < 0 || v > 15))
                return Fail(l.number, "face: north, east, south, west or 0..15");
            u.facing = static_cast<i16>(v);
        } else {
            return Fail(l.number, "unknown unit key \"" + key + "\" (str, exp, truck, carrier, arrive, name, face)");
        }
    }
    const EquipmentRecord& e = gEquipmentTable[u.base];
    const ScenarioPlayer& sp = gScenario.players[us.player];
    int nation = -1;
    // The first of the player's countries that has the equipment becomes the unit's nation, so the
    // order of countries in the player line matters when several share it.
    for (int c : sp.country)
        if (c && EquipHasCountry(e, c)) {
            nation = c;
            break;
        }
    if (nation < 0) return Fail(l.number, "none of the player's countries has this equipment");
    if (!carrier.empty()) {
        int id = 0;
        if (Lower(carrier) == "sea" || Lower(carrier) == "air") {
            // Each country has at most one standard transport of a kind in these tables, and 0
            // means it has none. A carrier given by name or id goes through EquipmentId instead.
            id = Lower(carrier) == "sea" ? gSeaTransportByCountry[nation] : gAirTransportByCountry[nation];
            if (!id) return Fail(l.number, std::string("the unit's country has no ") + carrier + " transport");
        } else if (!EquipmentId(l.number, carrier, id)) {
            return false;
        }
        u.carrier = static_cast<u16>(id);
    }
    // Experience is kept in points, 100 to a level: exp=3 gives 300, and the highest level 5 gives
    // 500.
    u.experience = static_cast<u16>(u.level * 100);
    // While carried, the unit counts as its carrier: CheckUnits tests the hex and the layer with
    // this equipment, so a ground unit in a sea transport can start on the ocean.
    u.current = u.carrier ? u.carrier : u.base;
    u.state = UNIT_ON_MAP;
    u.player = static_cast<u8>(us.player);
    u.side = sp.side;
    u.nation = static_cast<u8>(nation);
    u.object = -1;
    u.flags = UNIT_AUXILIARY;
    units_.push_back(us);
    return true;
}

// Each unit's equipment, transports, date and hex; no two units of one layer on a hex.
bool ScenarioSource::CheckUnits() {
    const GameMap& m = *map->map;
    // Dates become a running month number so that they compare in one step: June of 41 is 41 * 12
    // + 5 = 497. Equipment that enters service in July of 41 has 498 and is refused.
    const int date = gScenario.header.year * 12 + gScenario.header.month - 1;
    std::set<std::tuple<int, int, int>> taken;  // x, y, medium of the units on the map at the start
    for (const UnitSource& us : units_) {
        const Unit& u = us.unit;
        const auto fail = [&](const std::string& what) { return Fail(us.line, what); };
        const EquipmentRecord& base = gEquipmentTable[u.base];
        const u8 cls = base.eqClass;
        // The unit's own equipment, its truck and its carrier each have to be in service, and 0
        // marks one that is not there. The first month is compared exactly but the last one by
        // year, so equipment stays usable to the end of its last year.
        for (u16 id : {u.base, u.organic, u.carrier}) {
            if (!id) continue;
            const EquipmentRecord& e = gEquipmentTable[id];
            if (date < e.year * 12 + e.month - 1 || gScenario.header.year > e.lastYear)
                return fail(std::string(GetString(STR_EQUIPMENT, e.name)) + " is not in service at the scenario's date");
        }
        if (cls == CLASS_TRUCK || cls == CLASS_AIRTRANS || cls == CLASS_SEA_TRANS)
            return fail("a transport is given to a unit with truck= or carrier=, it is no unit of its own");
        if (u.organic) {
            if (gEquipmentTable[u.organic].eqClass != CLASS_TRUCK) return fail("truck= names no truck");
            // This relies on the order of the class numbers, in which the ground classes come
            // before CLASS_FIGHTER.
            if (cls >= CLASS_FIGHTER) return fail("only ground units ride trucks");
            if (!EquipHasCountry(gEquipmentTable[u.organic], u.nation)) return fail("the truck is of another country");
        }
        if (u.carrier) {
            const u8 cc = gEquipmentTable[u.carrier].eqClass;
            if (cc != CLASS_AIRTRANS && cc != CLASS_SEA_TRANS) return fail("carrier= names no air or sea transport");
            if (cls >= CLASS_FIGHTER) return fail("only ground units are carried");
            // Here 0 bars transport by sea and air, 1 allows the sea, and 2 or more allows the air
            // as well.
            if (cc == CLASS_SEA_TRANS && base.transportable == 0) return fail("the equipment cannot go by sea");
            if (cc == CLASS_AIRTRANS && base.transportable < 2) return fail("the equipment cannot go by air");
        }
        const EquipmentRecord& cur = gEquipmentTable[u.current];
        const int terrain = m.hexes[u.y][u.x].terrain;
        // A road replaces the cost of the terrain under it for equipment of medium 0, which is how
        // such a unit can stand on a bridge. Other equipment is tested against the terrain itself.
        const bool road = m.hexes[u.y][u.x].roads != 0 && cur.medium == 0;
        const u8 cost = gMoveCostTable[road ? kRoadCostRow : terrain][cur.moveMode][gScenario.header.groundCondition];
        if (cost == kCostImpassable)
            return fail(std::string(GetString(STR_EQUIPMENT, cur.name)) + " cannot stand on the hex " +
                        std::to_string(u.x) + "," + std::to_string(u.y));
        // Units that arrive later are left out, since they are not on the map at the start. The
        // layer is that of the current equipment, so a ground unit and an aircraft may share a
        // hex.
        if (u.arrival == 0 && !taken.insert({u.x, u.y, cur.medium}).second)
            return fail("another unit stands on " + std::to_string(u.x) + "," + std::to_string(u.y));
    }
    return true;
}

// Either side can win: each has victory hexes, each held by somebody (only an owned hex
// can be taken), and at least one of them in the other side's hands at the start.
bool ScenarioSource::CheckVictory() {
    const GameMap& m = *map->map;
    for (int side = 0; side < 2; ++side) {
        // Any of the three levels makes a hex count for this side. The hex is counted once even if
        // several levels are set.
        const u32 bits = (side == SIDE_AXIS ? SHEX_VICTORY_AXIS : SHEX_VICTORY_ALLIED) * 7;
        int count = 0, toTake = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const ScenarioHex& h = gScenario.hexes[y][x];
                if (!(h.bits & bits)) continue;
                ++count;
                // The owner is stored plus one, so a hex nobody owns comes out as -1 and is caught
                // before it is used as an index into the players.
                const int owner = static_cast<int>((h.bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT) - 1;
                if (owner < 0)
                    return Fail(0, "the victory hex " + std::to_string(x) + "," + std::to_string(y) +
                                       " has no owner, so it can never be taken");
                if (gScenario.players[owner].side != side) ++toTake;
            }
        const char* name = side == SIDE_AXIS ? "axis" : "allied";
        if (count == 0) return Fail(0, std::string("the ") + name + " side has no victory hexes");
        if (count > 50) return Fail(0, std::string("the ") + name + " side has more than 50 victory hexes");
        if (toTake == 0) return Fail(0, std::string("the ") + name + " side holds all its victory hexes at the start");
    }
    return true;
}

// Works in steps that depend on each other: the description is cut out first, then the shared
// scenario is cleared, then header, player and hex lines are read in source order, and the units
// come last. The checks at the end need the finished date, map, owners and units.
bool ScenarioSource::Parse() {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path_, lines)) return false;
    // The description: the lines between "description" and "end", as written.
    for (size_t i = 0; i < lines.size();) {
        if (Lower(lines[i].words[0]) != "description") {
            ++i;
            continue;
        }
        size_t k = i + 1;
        std::vector<std::string> text;
        // Ends at a line that is just "end". A line of text that merely begins with that word
        // stays part of the description.
        for (; k < lines.size() && !(lines[k].words.size() == 1 && Lower(lines[k].words[0]) == "end"); ++k) {
            // Taken from the line as written, since the split words would lose the spacing inside
            // it. Leading blanks are dropped.
            std::string t = lines[k].text;
            t.erase(0, t.find_first_not_of(" \t"));
            if (!IsLineText(t, kMaxDescription)) return Fail(lines[k].number, "a description line is printable ASCII");
            text.push_back(t);
        }
        if (k == lines.size()) return Fail(lines[i].number, "the description has no \"end\"");
        if (!description.empty()) return Fail(lines[i].number, "a second description");
        description = text;
        // Takes out the description with both of its marker lines, so the command loop never meets
        // its text. The position i stays, because the line that followed "end" has moved there.
        lines.erase(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(k) + 1);
    }
    size_t length = 0;
    // One more character for each line, for the break or space after it: lines of 10 and 20
    // characters count as 32.
    for (const std::string& t : description) length += t.size() + 1;
    if (description.empty()) return Fail(0, "no description");
    if (length > kMaxDescription) return Fail(0, "the description is longer than 500 characters");

    // The scenario, players and texts are shared by all scenarios of a run, so whatever the last
    // one left is cleared before the first command is read.
    std::memset(&gScenario, 0, sizeof gScenario);
    gScenario.header.turnsPerDay = 1;
    gScenario.header.titleString = 0;
    ClearPlayers();
    FreeStringRow(STR_SCENARIO);
    // Slot 0 belongs to the title, as titleString says. It is set before any hex name asks for a
    // slot, and the real title goes in once the lines are read.
    SetString(STR_SCENARIO, 0, "");
    for (const SourceLine& l : lines) {
        bool handled = false;
        if (!Header(l, handled)) return false;
        if (handled) continue;
        const std::string key = Lower(l.words[0]);
        if (key == "player") {
            if (!Player(l)) return false;
            continue;
        }
        // Put off to a second pass, so a unit line may stand above the player and map lines it
        // depends on.
        if (key == "unit") continue;
        if (!HexCommand(l, handled)) return false;
        if (!handled) return Fail(l.number, "unknown word \"" + l.words[0] + "\"");
    }
    if (title.empty()) return Fail(0, "no title");
    if (!map) return Fail(0, "no map");
    if (!dated_) return Fail(0, "no date");
    if (!limited_) return Fail(0, "no turns");
    if (!players[0].present || (!players[1].present && !players[2].present && !players[3].present))
        return Fail(0, "player 0 and at least one more player are needed");
    bool sides[2] = {};
    for (int p = 0; p < kMaxPlayers; ++p)
        if (players[p].present) sides[gScenario.players[p].side] = true;
    // Player 0 and one more could still be on the same side, so the sides are tested apart from
    // the number of players.
    if (!sides[0] || !sides[1]) return Fail(0, "both sides need a player");
    SetString(STR_SCENARIO, 0, title.c_str());
    // The map's hex names, unless the scenario named the hex itself.
    for (const auto& [hex, text] : map->names) {
        ScenarioHex& h = gScenario.hexes[hex.second][hex.first];
        if (h.name) continue;
        const int slot = AddText(text);
        if (slot < 0) return Fail(0, "more than 1000 texts");
        h.name = static_cast<u16>(slot + 1);
    }
    // Airfields are known by their terrain; the editor shows them by this bit.
    for (int y = 0; y < map->map->height; ++y)
        for (int x = 0; x < map->map->width; ++x)
            if (map->map->hexes[y][x].terrain == TERRAIN_AIRFIELD) gScenario.hexes[y][x].bits |= SHEX_AIRFIELD;
    for (const SourceLine& l : lines)
        if (Lower(l.words[0]) == "unit" && !UnitLine(l)) return false;
    // CheckUnits reads the equipment table and the map by what UnitLine stored, and CheckVictory
    // reads the owners set by the hex lines, so both run after the whole source is in.
    if (!CheckUnits() || !CheckVictory()) return false;
    return true;
}

// Writes the scenario from the global state, so Parse has to have succeeded for this same source
// just before. It also notes the files made and sums up player 0's deployment for later use in
// gWorld.
bool ScenarioSource::Save(const std::string& folder) {
    // The world the game saves from: the map for the texts' hexes, the units in their slots.
    gGameMap = *map->map;
    std::memset(gUnits, 0, sizeof gUnits);
    // The next free slot of each player. Units keep the order of the source within their player.
    int count[kMaxPlayers] = {};
    for (UnitSource& us : units_) {
        // Tested before the slot is used, so the unit over the limit is reported at its source
        // line and not written past the player's row.
        if (count[us.player] == kMaxUnits) return Fail(us.line, "a player has at most 100 units");
        Unit& u = gUnits[us.player][count[us.player]];
        u = us.unit;
        // The unit's index is its slot in the player's row. CheckLoaded finds the unit again by
        // it.
        u.index = static_cast<u16>(count[us.player]++);
        if (!us.name.empty()) {
            const int slot = AddText(us.name);
            if (slot < 0) return Fail(us.line, "more than 1000 texts");
            // Stored as the plain slot number, without the one that hex names add. The flag tells
            // that the number is a scenario text; without it the number is the name of the
            // equipment.
            u.name = static_cast<u16>(slot);
            u.flags |= UNIT_SCENARIO_NAME;
        } else {
            u.name = gEquipmentTable[u.base].name;
        }
        const EquipmentRecord& b = gEquipmentTable[u.base];
        // A unit without fuel of its own takes its truck's amount, and one with neither gets 0.
        u.fuel = b.maxFuel ? b.maxFuel : (u.organic ? gEquipmentTable[u.organic].maxFuel : 0);
        // Twice the equipment's amount, held to what a byte can carry: 10 gives 20, and 200 would
        // give 400 and becomes 255.
        u.ammo = static_cast<u8>(std::min(255, b.maxAmmo * 2));
    }
    const std::string descName = base_ + "_d";
    // The name with "_d" has to leave room for the closing null. This comes before the scenario is
    // saved, because the scenario records that name.
    if (descName.size() >= static_cast<size_t>(kScenarioNameSize)) return Fail(0, "the scenario's name is too long");
    CopyName(gScenario.descName, descName.c_str());
    gScenario.userScenario = 0;
    const std::string file = base_ + ".scn";
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s%s", folder.c_str(), file.c_str());
    // Takes the scenario and units from the globals filled above, so it comes after the last unit
    // and the description name are in place.
    if (!SaveScenario(path, 0)) return DataError(path, 0, "the game could not write the scenario");
    // The screens word-wrap the description to their own width, so its lines are one paragraph.
    const std::string desc = JoinParagraphs(description);
    if (!WriteBytes(folder + descName + ".txt", desc)) return false;
    gWorld.scenarioFiles.push_back(file);
    // The entry is new, because BuildScenarios empties the list first, so the counts below start
    // at zero.
    ScenarioSummary& summary = gWorld.scenarios[file];
    summary.player0Human = players[0].human;
    for (const auto& row : gScenario.hexes)
        for (const ScenarioHex& h : row) summary.player0DeployHexes += (h.bits & SHEX_DEPLOY) != 0;
    // Counts the units of player 0 that stand on that player's deploy hexes. The unshifted
    // SHEX_DEPLOY is the bit of player 0, as HexCommand shifts it by the player number.
    for (const UnitSource& us : units_)
        summary.player0UnitsOnDeploy += us.player == 0 && (gScenario.hexes[us.unit.y][us.unit.x].bits & SHEX_DEPLOY);
    // Names can meet across sources: a scenario "a" has the description a_d.txt, and a scenario
    // "a_d" has a strings file of the same name. The maps' files are in this list too.
    for (const std::string& f : {file, base_ + ".txt", descName + ".txt"}) {
        if (std::find(gWorld.madeFiles.begin(), gWorld.madeFiles.end(), f) != gWorld.madeFiles.end())
            return Fail(0, f + " is made twice in the scenario folder");
        gWorld.madeFiles.push_back(f);
    }
    return true;
}

// Loads the scenario made, as a game would, and compares what stands on the map.
bool CheckLoaded(const std::string& folder, const std::string& file, const std::string& source,
                 const ScenarioSource& s) {
    // A copy of the placed units, taken first because loading fills gUnits anew.
    std::vector<Unit> made;
    for (const auto& row : gUnits)
        for (const Unit& u : row)
            if (u.state != UNIT_FREE) made.push_back(u);
    gCampaignIx = 0;
    gTurn = 0;
    const std::string path = folder + file;
    if (!LoadScenario(path.c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) return DataError(path, 0, "the game cannot load the scenario made");
    size_t loaded = 0;
    for (const auto& row : gUnits)
        for (const Unit& u : row) {
            if (u.state == UNIT_FREE) continue;
            ++loaded;
            // Each loaded unit has to match a placed one in player, slot, hex and equipment. This
            // finds units that moved, and the comparison of the totals below finds those that were
            // dropped.
            const bool found = std::any_of(made.begin(), made.end(), [&](const Unit& m) {
                return m.player == u.player && m.index == u.index && m.x == u.x && m.y == u.y && m.base == u.base;
            });
            if (!found) return DataError(source, 0, "a unit loads elsewhere than it was placed");
        }
    if (loaded != made.size())
        return DataError(source, 0, "the game placed " + std::to_string(loaded) + " of the " +
                                        std::to_string(made.size()) + " units (two on one hex, or one where it cannot stand)");
    const char* title = GetString(STR_SCENARIO, 0);
    if (!title || s.title != title) return DataError(source, 0, "the title reads back otherwise");
    u8 kind = 0;
    char* desc = LoadScenarioDescription(path.c_str(), &kind);
    // Worked out before the buffer is freed, since it looks at the first character. An empty
    // description counts as a failure, just like a missing one.
    const bool described = desc && desc[0];
    std::free(desc);
    if (!described) return DataError(source, 0, "the game cannot read the description made");
    // Leaves no units behind, so the next scenario starts from an empty unit table.
    ClearUnits(0);
    std::memset(gUnits, 0, sizeof gUnits);
    return true;
}

}  // namespace

// Takes each source through Parse, Save and CheckLoaded before the next one starts, because the
// three pass their work on through global state. BuildMaps has to run first, since the map line
// looks in gWorld.maps. The first error ends the run.
bool BuildScenarios(DataSet& set) {
    const std::string folder = set.sourceDir + "/scenarios/";
    const std::vector<std::string> sources = ListSources(folder, ".txt");
    if (sources.empty()) return DataError(folder, 0, "no scenarios");
    const std::string out = set.gameDir.empty() ? "" : ScenarioFolder(set);
    if (!set.gameDir.empty() && (out.empty() || !UseProgramFolder(set))) return false;
    gWorld.scenarioFiles.clear();
    gWorld.scenarios.clear();
    for (const std::string& source : sources) {
        const std::string base = source.substr(0, source.size() - 4);
        // Eight characters without ".txt", so base "desert" passes with six.
        if (base.size() > 8 || !IsPlainFileName(source.c_str()))
            return DataError(folder + source, 0, "a scenario's name is at most 8 characters");
        ScenarioSource s(folder + source, base);
        if (!s.Parse()) return false;
        // Without a game folder the sources are parsed and checked, and nothing is written or
        // loaded back.
        if (set.gameDir.empty()) continue;
        if (!s.Save(out)) return false;
        if (!CheckLoaded(out, base + ".scn", folder + source, s)) return false;
    }
    // Gives back the texts of the last scenario. Those of earlier ones were freed when Parse began
    // the next.
    FreeStringRow(STR_SCENARIO);
    return true;
}
