// The world half of the built demo data set, read the way the game reads it: the equipment
// file, every scenario with its map and texts, and the compiled campaigns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "ui/MapObject.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Hex.h"
#include "world/Loadmap.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace {

const std::string kGame = TOLVAR2_BUILD_DIR "/game";
const std::string kScenarioDir = kGame + "/scenario/";

std::vector<std::string> FilesEndingIn(const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kScenarioDir, ec))
        if (e.path().extension() == ext) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class DemoData : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        ASSERT_TRUE(SetDataPaths(kGame.c_str()));
        ASSERT_TRUE(LoadEquipmentFile((kGame + "/equip97.eqp").c_str()));
    }
    void TearDown() override { ResetGameState(); }
    static bool Serves(const EquipmentRecord& a, const EquipmentRecord& b) {
        // a is in service at b's first date
        return (a.year < b.year || (a.year == b.year && a.month <= b.month)) && a.lastYear >= b.year;
    }
};

TEST_F(DemoData, EveryEquipmentRecordHasAClassDatesAndItsTransports) {
    ASSERT_GE(gNumEquipment, 151);
    int inUse = 0;
    for (u16 id = 1; id < gNumEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if (!(e.flags & EQUIP_IN_USE)) continue;
        ++inUse;
        SCOPED_TRACE("equipment " + std::to_string(id));
        EXPECT_GT(e.eqClass, CLASS_NONE);
        EXPECT_LT(e.eqClass, kNumClasses);
        EXPECT_GE(e.month, 1);
        EXPECT_LE(e.month, 12);
        EXPECT_GE(e.year, 39);
        EXPECT_LE(e.year, e.lastYear);
        EXPECT_LE(e.lastYear, 45);
        EXPECT_GE(FirstEquipCountry(e), 1);
        ASSERT_NE(GetString(STR_EQUIPMENT, e.name), nullptr);
        if (e.eqClass == CLASS_TAC_BOMBER || e.eqClass == CLASS_LVL_BOMBER) {
            EXPECT_GT(e.bomberSize, 0) << "a bomber that cannot bomb";
        }
        // A towed gun needs a truck of one of its countries in service when it is.
        if (e.moveMode == 4 && e.eqClass != CLASS_FORT && e.maxMove > 0) {
            bool towed = false;
            for (u16 t = 1; t < gNumEquipment && !towed; ++t) {
                const EquipmentRecord& k = gEquipmentTable[t];
                if (k.eqClass != CLASS_TRUCK || !Serves(k, e)) continue;
                for (int c = 1; c < kNumCountries && !towed; ++c)
                    towed = EquipHasCountry(e, c) && EquipHasCountry(k, c);
            }
            EXPECT_TRUE(towed) << GetString(STR_EQUIPMENT, e.name) << " has no truck";
        }
    }
    EXPECT_GE(inUse, 150);
    // The transport tables point at transports of the country itself.
    for (int c = 1; c < kNumCountries; ++c) {
        if (u16 id = gSeaTransportByCountry[c]) {
            EXPECT_EQ(gEquipmentTable[id].eqClass, CLASS_SEA_TRANS);
            EXPECT_TRUE(EquipHasCountry(gEquipmentTable[id], c));
        }
        if (u16 id = gAirTransportByCountry[c]) {
            EXPECT_EQ(gEquipmentTable[id].eqClass, CLASS_AIRTRANS);
            EXPECT_TRUE(EquipHasCountry(gEquipmentTable[id], c));
        }
    }
    for (int c : {8, 10, 13, 20, 23}) {  // the countries every kind of scenario needs
        SCOPED_TRACE("country " + std::to_string(c));
        EXPECT_NE(gSeaTransportByCountry[c], 0);
        EXPECT_NE(gAirTransportByCountry[c], 0);
    }
}

// The list as a player who knows the period reads it: each name fits the editors' fields and
// is its own; a type that is at least as good as another of its kind in every figure costs
// at least as much (and the same when the figures are the same); every engineer bridges.
TEST_F(DemoData, PricesFollowTheFiguresAndNamesFitTheEditors) {
    std::set<std::string> names;
    for (u16 id = 1; id < gNumEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if (!(e.flags & EQUIP_IN_USE)) continue;
        const std::string name = GetString(STR_EQUIPMENT, e.name);
        EXPECT_LE(name.size(), 19u) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        if (e.flags & EQUIP_ENGINEER) {
            EXPECT_TRUE(e.flags & EQUIP_BRIDGING) << name << " cannot bridge";
        }
    }
    const auto figures = [](const EquipmentRecord& e) {
        return std::vector<int>{e.softAttack,    e.hardAttack,
                                e.airAttack,     e.navalAttack,
                                e.groundDefence, e.airDefence,
                                e.closeDefence,  e.initiative,
                                e.maxMove,       e.spotting,
                                e.gunRange,      e.bomberSize,
                                e.transportable, e.maxFuel,
                                e.maxAmmo,       (e.flags & (EQUIP_ENGINEER | EQUIP_BRIDGING)) != 0};
    };
    for (u16 a = 1; a < gNumEquipment; ++a)
        for (u16 b = 1; b < gNumEquipment; ++b) {
            const EquipmentRecord &x = gEquipmentTable[a], &y = gEquipmentTable[b];
            if (a == b || !(x.flags & EQUIP_IN_USE) || !(y.flags & EQUIP_IN_USE) || x.eqClass != y.eqClass ||
                x.moveMode != y.moveMode)
                continue;
            const std::vector<int> fx = figures(x), fy = figures(y);
            bool atLeast = true;
            for (size_t i = 0; i < fx.size(); ++i) atLeast = atLeast && fx[i] >= fy[i];
            if (atLeast) {
                EXPECT_GE(x.cost, y.cost) << GetString(STR_EQUIPMENT, x.name) << " is at least as good as "
                                          << GetString(STR_EQUIPMENT, y.name);
            }
        }
}

TEST_F(DemoData, EveryScenarioLoadsWithItsMapTextsAndUnits) {
    const std::vector<std::string> scenarios = FilesEndingIn(".scn");
    ASSERT_GE(scenarios.size(), 5u);
    int fourPlayers = 0, largest = 0;
    for (const std::string& name : scenarios) {
        SCOPED_TRACE(name);
        const std::string path = kScenarioDir + name;
        ScenarioState head;
        ASSERT_TRUE(ReadScenarioHeader(path.c_str(), &head));
        int inFile = 0, players = 0;
        for (const ScenarioPlayer& p : head.players) {
            inFile += p.coreCount + p.auxCount;
            players += p.country[0] != 0;
        }
        ASSERT_TRUE(LoadScenario(path.c_str(), 0, 1));
        fourPlayers += players == 4;
        // Every unit stored is on the board or waiting to arrive; none was dropped.
        int loaded = 0, perSide[2] = {};
        for (const auto& row : gUnits)
            for (const Unit& u : row) {
                if (u.state == UNIT_FREE) continue;
                ++loaded;
                ++perSide[u.side & 1];
                const u16 x = u.x, y = u.y, w = gGameMap.width, h = gGameMap.height;  // packed
                EXPECT_LT(x, w);
                EXPECT_LT(y, h);
                EXPECT_NE(UnitEquipment(&u), nullptr);
                EXPECT_NE(GetUnitName(&u), nullptr);
                EXPECT_EQ(u.state, u.arrival ? UNIT_IN_RESERVE : UNIT_ON_MAP);
            }
        EXPECT_EQ(loaded, inFile);
        largest = std::max({largest, perSide[0], perSide[1]});
        EXPECT_GT(perSide[0], 0);
        EXPECT_GT(perSide[1], 0);
        // The texts: the title, and every hex name on the map.
        ASSERT_NE(GetString(STR_SCENARIO, 0), nullptr);
        EXPECT_GT(std::strlen(GetString(STR_SCENARIO, 0)), 0u);
        for (int y = 0; y < gGameMap.height; ++y)
            for (int x = 0; x < gGameMap.width; ++x)
                if (u16 n = gScenario.hexes[y][x].name) {
                    EXPECT_NE(GetString(STR_SCENARIO, n - 1), nullptr);
                }
        u8 kind = 1;
        char* desc = LoadScenarioDescription(path.c_str(), &kind);
        EXPECT_TRUE(desc && desc[0]);
        std::free(desc);
        EXPECT_EQ(kind, 0);
        // Either side can win: each has victory hexes, some of them the other side's.
        for (int side = 0; side < 2; ++side) {
            EXPECT_GT(gVictoryHexCount[side], 0);
            bool toTake = false;
            for (int i = 0; i < gVictoryHexCount[side]; ++i) {
                const VictoryHex v = gVictoryHexes[side][i];  // packed: a copy, not a reference
                const u32 owner = (gScenario.hexes[v.y][v.x].bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT;
                ASSERT_GT(owner, 0u);
                toTake |= gScenario.players[owner - 1].side != side;
            }
            EXPECT_TRUE(toTake);
        }
        const ScenarioHeader& h = gScenario.header;
        EXPECT_GE(h.turnLimit[0], 1);
        EXPECT_LE(h.turnLimit[0], h.turnLimit[1]);
        EXPECT_LE(h.turnLimit[1], h.turnLimit[2]);
        ClearUnits(0);
        std::memset(gMapObjects, 0, sizeof gMapObjects);
    }
    EXPECT_GE(fourPlayers, 1);
    EXPECT_GE(largest, 90);
}

TEST_F(DemoData, TheCampaignWalksToScenariosThatExist) {
    const std::vector<std::string> campaigns = FilesEndingIn(".cam");
    ASSERT_GE(campaigns.size(), 1u);
    for (const std::string& name : campaigns) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(LoadCompiledCampaign((kScenarioDir + name).c_str()));
        const CompiledCampaign c = gCampaign;
        const int blocks = c.blockCount;
        ASSERT_GE(blocks, 4);
        ASSERT_TRUE(LoadTitleAndText((kScenarioDir + c.description).c_str()));
        EXPECT_NE(gTitleText, nullptr);
        // Walk every road from block 0; each result leads to one block or ends the game.
        std::set<int> seen{0};
        std::vector<int> todo{0};
        bool won = false, lost = false;
        while (!todo.empty()) {
            const int b = todo.back();
            todo.pop_back();
            const CampaignBlock& k = c.blocks[b];
            SCOPED_TRACE("block " + std::to_string(b));
            EXPECT_TRUE(std::filesystem::exists(kScenarioDir + k.scenario)) << k.scenario;
            ScenarioState head;
            EXPECT_TRUE(ReadScenarioHeader((kScenarioDir + k.scenario).c_str(), &head));
            if (k.openText[0]) {
                EXPECT_TRUE(LoadTitleAndText((kScenarioDir + k.openText).c_str())) << k.openText;
            }
            for (int r = 0; r < kCampaignResults; ++r) {
                // The record is packed: its fields are copied before they are compared.
                const u16 target = k.next[r][0][NEXT_TARGET], orElse = k.next[r][0][NEXT_ELSE];
                const u16 second = k.next[r][1][NEXT_TARGET];
                EXPECT_EQ(second, 0) << "result " << r << " has two roads";
                for (u16 t : {target, orElse}) {
                    won |= t == kCampaignWon;
                    lost |= t == kCampaignLost;
                    if (t > 0 && t < blocks && seen.insert(t).second) todo.push_back(t);
                }
                EXPECT_NE(target, 0) << "result " << r << " leads nowhere";
            }
            // A brilliant victory does not take the road of a defeat.
            EXPECT_NE(std::memcmp(k.next[0], k.next[3], sizeof k.next[0]), 0);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), blocks);
        EXPECT_TRUE(won);
        EXPECT_TRUE(lost);
    }
}

// A bridge (a road over a river ford) carries ground units: a tank on the road at one end
// crosses to the road on the far bank in one move of two points, on every bridge of every
// demo map, dry or frozen.
class DemoBridges : public WorldTest {};

TEST_F(DemoBridges, AGroundUnitCrossesEveryBridge) {
    const std::vector<std::string> maps = FilesEndingIn(".map");
    ASSERT_FALSE(maps.empty());
    int bridges = 0;
    for (const std::string& name : maps) {
        SCOPED_TRACE(name);
        GameMap map;
        ASSERT_TRUE(ReadMapFile((kScenarioDir + name).c_str(), 0, &map));
        gGameMap = map;  // the neighbours are stepped on the loaded map
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                const MapHex& h = map.hexes[y][x];
                if (h.terrain != TERRAIN_RIVER_FORD || !h.roads) continue;
                ++bridges;
                std::vector<std::pair<u16, u16>> ends;
                for (u8 d : kHexDirections) {
                    u16 nx = u16(x), ny = u16(y);
                    if ((h.roads & (1u << d)) && HexNeighbour(d, &nx, &ny)) ends.emplace_back(nx, ny);
                }
                ASSERT_GE(ends.size(), 2u) << "bridge " << x << "," << y;
                for (const auto& from : ends)
                    for (const auto& to : ends) {
                        if (from == to) continue;
                        for (u8 ground : {0, 1}) {
                            SCOPED_TRACE("bridge " + std::to_string(x) + "," + std::to_string(y) + " from " +
                                         std::to_string(from.first) + "," + std::to_string(from.second) +
                                         (ground ? ", frozen" : ""));
                            ResetGameState();
                            gGameMap = map;
                            gGroundCondition = ground;
                            gNumEquipment = 2;
                            Equip(1, CLASS_TANK, 0, 0, 2);
                            SetPlayer(0, SIDE_ALLIED, 0);
                            gActivePlayer = 0;
                            Unit& tank = AddUnit(0, 1, from.first, from.second, UNIT_CAN_MOVE);
                            ComputeMoveRange(&tank, 255, 255);
                            EXPECT_NE(GetPointsLeftAt(0, i16(to.first), to.second), 255);
                        }
                    }
            }
    }
    EXPECT_GT(bridges, 0);
}

}  // namespace
