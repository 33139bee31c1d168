// The maps: data/maps/<name>.txt, each written as <name>.map into the scenario folder
// through the game's map record and read back by the game's map reader. The format is in
// data/maps/README.md: a map number, a size, one row of terrain letters per hex row, road
// chains and hex names.
#include <cstring>
#include <queue>
#include <set>

#include "World.h"
#include "ui/Display.h"
#include "world/Hex.h"
#include "world/DataFiles.h"
#include "world/Loadmap.h"
#include "world/Scenario.h"

namespace {

// Terrain letters, by terrain number; terrain 17 is the road row of the movement costs and
// no terrain of the maps.
constexpr char kTerrainLetters[] = ".CAFBHMSW~DXPKERG";
// Indexed by the same terrain number as kTerrainLetters, so the two lists have to keep the same
// order: letter D is at index 10 and so is "river ford". The names serve the error messages.
constexpr const char* kTerrainNames[] = {
    "clear", "city", "airfield", "forest", "bocage", "hill", "mountain", "sand", "swamp",
    "ocean", "river ford", "fortification", "port", "stream", "escarpment", "river", "rough"};
// Terrains are numbered 0 to 16. BuildMaps sizes its usage counters by this and walks
// kTerrainNames with it, so a new terrain needs a letter, a name and a larger count together.
constexpr int kMapTerrains = 17;
constexpr size_t kMaxHexName = 30;

// The position of the letter is the terrain number: '.' gives 0, '~' gives 9, 'G' gives 16. strchr
// also finds the closing null of the string, so a null character is turned away separately and
// gives -1 like an unknown letter.
int TerrainOf(char c) {
    const char* p = std::strchr(kTerrainLetters, c);
    return c && p ? static_cast<int>(p - kTerrainLetters) : -1;
}

// The direction from a to its neighbour b on the map in gGameMap, or -1.
int StepDirection(int ax, int ay, int bx, int by) {
    // HexNeighbour moves the coordinates it is given, so each direction starts from a fresh copy
    // of a. A step that HexNeighbour refuses does not count, even if the coordinates happen to
    // match b.
    for (u8 d : kHexDirections) {
        u16 x = static_cast<u16>(ax), y = static_cast<u16>(ay);
        if (HexNeighbour(d, &x, &y) && x == bx && y == by) return d;
    }
    return -1;
}

// Reads the source in one pass, with rowsRead deciding whether a line is a terrain row or a
// keyword line. The set of numbers is shared by all maps of a run, so a number taken by an earlier
// file is refused here. On false the contents of out are incomplete.
bool ParseMap(const std::string& path, WorldMap& out, std::set<int>& numbers) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines)) return false;
    out.map = std::make_unique<GameMap>();
    GameMap& m = *out.map;
    // Clears the padding bytes too. BuildMaps compares the whole record with memcmp after reading
    // it back, so no byte of it may be left to chance.
    std::memset(&m, 0, sizeof m);
    // Zero is a valid map number, so -1 stands for "not given yet" and is tested after the last
    // line.
    m.mapNumber = -1;
    int rowsRead = -1;  // -1 before the terrain, then rows read
    bool sized = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& l = lines[i];
        const auto fail = [&](const std::string& what) { return DataError(path, l.number, what); };
        const std::string& key = l.words[0];
        // While rows are outstanding, a line is taken as terrain before its first word is looked
        // at as a keyword. With a height of 20, the 20 lines after "terrain" are rows and the next
        // one is a keyword line again.
        if (rowsRead >= 0 && rowsRead < m.height) {
            std::string row;
            // The words are joined, so a row may be written in groups: "..CF ~~" is a row of six
            // hexes.
            for (const std::string& w : l.words) row += w;
            if (row.size() != m.width)
                return fail("row " + std::to_string(rowsRead) + " has " + std::to_string(row.size()) +
                            " hexes, the map is " + std::to_string(m.width) + " wide");
            for (int x = 0; x < m.width; ++x) {
                const int t = TerrainOf(row[x]);
                if (t < 0) return fail(std::string("unknown terrain letter '") + row[x] + "'");
                m.hexes[rowsRead][x].terrain = static_cast<u16>(t);
            }
            ++rowsRead;
            continue;
        }
        if (key == "number") {
            int n = -1;
            if (l.words.size() != 2 || !ParseInt(l.words[1], n) || n < 0 || n >= kBridgeMapCount)
                return fail("expected: number <0..31>");
            if (!numbers.insert(n).second) return fail("another map has number " + l.words[1]);
            m.mapNumber = static_cast<i16>(n);
        } else if (key == "size") {
            int w = 0, h = 0;
            if (l.words.size() != 3 || !ParseInt(l.words[1], w) || !ParseInt(l.words[2], h) || w < 2 ||
                w > kMapColumns || h < 2 || h > kMapRows)
                return fail("expected: size <width 2..45> <height 2..40>");
            m.width = static_cast<u16>(w);
            m.height = static_cast<u16>(h);
            sized = true;
        } else if (key == "terrain") {
            if (!sized) return fail("the size comes before the terrain");
            if (rowsRead >= 0) return fail("a second terrain");
            rowsRead = 0;
        } else if (key == "road") {
            if (rowsRead != m.height) return fail("roads come after the terrain");
            if (l.words.size() < 3) return fail("expected: road <x,y> <x,y> ... (two hexes at least)");
            // StepDirection works on the map size in gGameMap, while the map being read is still
            // in its own record, so the size is copied over before the chain is followed.
            gGameMap.width = m.width;
            gGameMap.height = m.height;
            // No previous hex yet: the first hex of a chain is checked for its terrain but makes
            // no link.
            int px = -1, py = -1;
            for (size_t k = 1; k < l.words.size(); ++k) {
                int x = 0, y = 0;
                if (!ParseHex(l.words[k], x, y) || x >= m.width || y >= m.height)
                    return fail("\"" + l.words[k] + "\" is not a hex of the map");
                const int t = m.hexes[y][x].terrain;
                // Ground units never enter a river hex, so a road over one would carry nothing:
                // a bridge is a road over a river ford.
                if (t == TERRAIN_OCEAN || t == TERRAIN_ESCARPMENT || t == TERRAIN_RIVER)
                    return fail("a road cannot run over " + std::string(kTerrainNames[t]) + " at " + l.words[k] +
                                (t == TERRAIN_RIVER ? " (a bridge is a road over a river ford, D)" : ""));
                if (px >= 0) {
                    const int d = StepDirection(px, py, x, y);
                    if (d < 0) return fail(l.words[k - 1] + " and " + l.words[k] + " are not neighbours");
                    // A link is stored at both ends, as the bit of its direction in the hex left
                    // and the bit of the opposite direction in the hex entered: direction 5 one
                    // way is (5 + 4) % 8 = 1 the other way. The bits are added to those present,
                    // so chains may cross or share hexes.
                    m.hexes[py][px].roads |= static_cast<u8>(1u << d);
                    m.hexes[y][x].roads |= static_cast<u8>(1u << ((d + 4) % 8));
                }
                px = x, py = y;
            }
        } else if (key == "name") {
            int x = 0, y = 0;
            if (l.words.size() != 3 || !ParseHex(l.words[1], x, y))
                return fail("expected: name <x,y> \"<text>\"");
            if (x >= m.width || y >= m.height) return fail(l.words[1] + " is not a hex of the map");
            if (!IsLineText(l.words[2], kMaxHexName)) return fail("a hex name is 1 to 30 printable characters");
            if (!out.names.emplace(std::make_pair(x, y), l.words[2]).second)
                return fail(l.words[1] + " is named twice");
        } else {
            return fail("unknown word \"" + key + "\" (number, size, terrain, road, name)");
        }
    }
    if (m.mapNumber < 0) return DataError(path, 0, "no map number");
    if (rowsRead != m.height)
        return DataError(path, 0, "the terrain needs " + std::to_string(m.height) + " rows");
    return true;
}

// Roads link the towns: every city and port has one, a bridge (a road over a river ford)
// leads across its river, and all of them are joined in one road net.
bool CheckRoads(const std::string& path, const GameMap& m) {
    std::vector<std::pair<int, int>> towns;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const MapHex& h = m.hexes[y][x];
            const std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
            if ((h.terrain == TERRAIN_CITY || h.terrain == TERRAIN_PORT) && !h.roads)
                return DataError(path, 0, "no road leads to the town" + at);
            // Each road bit is one side of the hex that a road leaves by, so a bridge needs two
            // bits or more: 0x10 has one and fails, 0x11 has two and passes.
            if (h.terrain == TERRAIN_RIVER_FORD && h.roads && __builtin_popcount(h.roads) < 2)
                return DataError(path, 0, "the bridge" + at + " leads nowhere: its road ends on the river");
            if (h.terrain == TERRAIN_CITY || h.terrain == TERRAIN_PORT) towns.emplace_back(x, y);
        }
    // A map without cities and ports has nothing to join and passes.
    if (towns.empty()) return true;
    // A search along the road bits from the first town. A hex enters seen when it is queued, so it
    // is queued once and loops in the net come to an end.
    std::set<std::pair<int, int>> seen{towns.front()};
    std::queue<std::pair<int, int>> todo;
    todo.push(towns.front());
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        for (u8 d : kHexDirections) {
            if (!(m.hexes[y][x].roads & (1u << d))) continue;
            u16 nx = static_cast<u16>(x), ny = static_cast<u16>(y);
            if (HexNeighbour(d, &nx, &ny) && seen.insert({nx, ny}).second) todo.push({nx, ny});
        }
    }
    for (const auto& t : towns)
        if (!seen.count(t))
            return DataError(path, 0, "no road joins the town at " + std::to_string(t.first) + "," +
                                          std::to_string(t.second) + " to the town at " +
                                          std::to_string(towns.front().first) + "," +
                                          std::to_string(towns.front().second));
    return true;
}

}  // namespace

// Reads and checks each map and keeps it in gWorld.maps under its base name, where the scenarios
// look it up, so this runs before BuildScenarios. Without a game folder the sources are checked
// and kept but no file is written. The first error ends the run.
bool BuildMaps(DataSet& set) {
    const std::string folder = set.sourceDir + "/maps/";
    const std::vector<std::string> sources = ListSources(folder, ".txt");
    if (sources.empty()) return DataError(folder, 0, "no maps");
    std::set<int> numbers;
    // Counted over all maps together: a single map may lack a terrain, the set as a whole may not.
    int used[kMapTerrains] = {};
    bool bridge = false;
    gWorld.maps.clear();
    const std::string scenarioDir = set.gameDir.empty() ? "" : ScenarioFolder(set);
    if (!set.gameDir.empty() && (scenarioDir.empty() || !UseProgramFolder(set))) return false;
    for (const std::string& source : sources) {
        const std::string path = folder + source;
        const std::string base = source.substr(0, source.size() - 4);
        WorldMap wm;
        wm.source = path;
        wm.file = base + ".map";
        // The limit counts the ending ".map" and leaves one place of kScenarioNameSize for the
        // closing null.
        if (wm.file.size() >= static_cast<size_t>(kScenarioNameSize) || !IsPlainFileName(wm.file.c_str()))
            return DataError(path, 0, "the map's file name must be at most 19 characters");
        if (!ParseMap(path, wm, numbers)) return false;
        // CheckRoads steps from hex to hex with HexNeighbour, which needs this map's size in
        // gGameMap. ParseMap sets it just for road lines, so a map without roads would otherwise
        // be checked with the size of an earlier one.
        gGameMap.width = wm.map->width;
        gGameMap.height = wm.map->height;
        if (!CheckRoads(path, *wm.map)) return false;
        for (int y = 0; y < wm.map->height; ++y)
            for (int x = 0; x < wm.map->width; ++x) {
                const MapHex& h = wm.map->hexes[y][x];
                ++used[h.terrain];
                bridge |= h.terrain == TERRAIN_RIVER_FORD && h.roads;
            }
        if (!set.gameDir.empty()) {
            const std::string out = scenarioDir + wm.file;
            // SaveMapFileAs is given a path and no map: what it writes is the map in gGameMap, so
            // the whole record is copied there first.
            gGameMap = *wm.map;
            gCurrentMap = wm.map->mapNumber;  // the picture set the map is drawn with
            if (!SaveMapFileAs(out.c_str())) return DataError(out, 0, "the game could not write the map");
            // Read into a record of its own, so the comparison is between the file's contents and
            // the parsed map, byte for byte.
            auto back = std::make_unique<GameMap>();
            if (!ReadMapFile(wm.file.c_str(), 1, back.get()) ||
                std::memcmp(back.get(), wm.map.get(), sizeof(GameMap)) != 0)
                return DataError(out, 0, "the game reads the map back otherwise");
            gWorld.madeFiles.push_back(wm.file);
        }
        // The map record changes owner here, so wm is used no more after this line. Its file name
        // has been noted above.
        gWorld.maps.emplace(base, std::move(wm));
    }
    for (int t = 0; t < kMapTerrains; ++t)
        if (!used[t]) return DataError(folder, 0, std::string("no map has ") + kTerrainNames[t] + " hexes");
    if (!bridge) return DataError(folder, 0, "no map has a bridge (a road over a river ford)");
    gCurrentMap = -1;
    return true;
}
