// The hand-written sources of the demo data set, read through the game's own loaders: the
// equipment table must import without a rejected line and give every nation what the
// transport rules need; the text files must keep one text per line so that ids stay put.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Move.h"
#include "world/Parse.h"
#include "world/Strings.h"

namespace {

const std::string kDataDir = TOLVAR2_SOURCE_DIR "/data/";

class DemoEquipmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        LogCapture log;
        ASSERT_TRUE(ImportEquipmentTextFile((kDataDir + "equipment.tsv").c_str()));
        importLog = log.text();
    }
    void TearDown() override { ResetGameState(); }
    std::vector<u16> InUse() const {
        std::vector<u16> ids;
        for (u16 id = 1; id < gNumEquipment; ++id)
            if (gEquipmentTable[id].flags & EQUIP_IN_USE) ids.push_back(id);
        return ids;
    }
    std::string importLog;
};

TEST_F(DemoEquipmentTest, EveryLineImports) {
    // The import logs each line it rejects; a clean source logs nothing.
    EXPECT_EQ(importLog, "");
    EXPECT_GE(InUse().size(), 150u);
    for (u16 id = 1; id < gNumEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if (!(e.flags & EQUIP_IN_USE)) continue;
        SCOPED_TRACE(id);
        EXPECT_EQ(V(e.name), id);
        const char* name = GetString(STR_EQUIPMENT, id);
        ASSERT_NE(name, nullptr);
        EXPECT_GT(std::strlen(name), 0u);
        // The field holds five characters and the terminator; the import refuses longer.
        const void* nul = std::memchr(e.icon, '\0', sizeof e.icon);
        ASSERT_NE(nul, nullptr);
        const size_t iconLength = static_cast<size_t>(static_cast<const char*>(nul) - e.icon);
        EXPECT_GE(iconLength, 1u);
        EXPECT_LE(iconLength, static_cast<size_t>(kIconNameLength));
        EXPECT_NE(FirstEquipCountry(e), -1);
    }
}

TEST_F(DemoEquipmentTest, NamesAreUnique) {
    std::set<std::string> names;
    for (u16 id : InUse()) EXPECT_TRUE(names.insert(GetString(STR_EQUIPMENT, id)).second) << id;
}

TEST_F(DemoEquipmentTest, EveryClassAndTheMainNationsAreThere) {
    std::set<int> classes;
    std::set<int> countries;
    for (u16 id : InUse()) {
        classes.insert(gEquipmentTable[id].eqClass);
        for (int c = 1; c < kNumCountries; ++c)
            if (EquipHasCountry(gEquipmentTable[id], c)) countries.insert(c);
    }
    // Class 0 stands for "no class" (the editor's "All" filter), never for a type.
    EXPECT_EQ(classes.count(CLASS_NONE), 0u);
    for (int c = 1; c < kNumClasses; ++c) EXPECT_EQ(classes.count(c), 1u) << gClassNames[c];
    EXPECT_GE(countries.size(), 8u);
    for (int c : {int{COUNTRY_GERMANY}, int{COUNTRY_USA}, 23 /* United Kingdom */,
                  20 /* Russia */, int{COUNTRY_ITALY}})
        EXPECT_EQ(countries.count(c), 1u) << gNationNames[c];
}

TEST_F(DemoEquipmentTest, DatesLieInTheWar) {
    bool from39 = false, in45 = false;
    for (u16 id : InUse()) {
        const EquipmentRecord& e = gEquipmentTable[id];
        SCOPED_TRACE(id);
        EXPECT_GE(V(e.month), 1);
        EXPECT_LE(V(e.month), 12);
        EXPECT_GE(V(e.year), 39);
        EXPECT_LE(V(e.year), 45);
        EXPECT_GE(V(e.lastYear), V(e.year));
        EXPECT_LE(V(e.lastYear), 45);
        from39 = from39 || e.year == 39;
        in45 = in45 || e.year == 45;
    }
    EXPECT_TRUE(from39);
    EXPECT_TRUE(in45);
}

TEST_F(DemoEquipmentTest, EveryNationWithInfantryHasItsTransports) {
    std::set<int> infantryNations;
    for (u16 id : InUse())
        if (gEquipmentTable[id].eqClass == CLASS_INFANTRY)
            for (int c = 1; c < kNumCountries; ++c)
                if (EquipHasCountry(gEquipmentTable[id], c)) infantryNations.insert(c);
    ASSERT_FALSE(infantryNations.empty());

    BuildTransportTables();
    for (int c : infantryNations) {
        SCOPED_TRACE(gNationNames[c]);
        // A truck the purchase screen can offer from 1939 on.
        bool truck = false;
        for (u16 id : InUse()) {
            const EquipmentRecord& e = gEquipmentTable[id];
            truck = truck || (e.eqClass == CLASS_TRUCK && EquipHasCountry(e, c) && e.year == 39 &&
                              e.maxMove > 0 && e.maxFuel > 0);
        }
        EXPECT_TRUE(truck);

        const u16 air = gAirTransportByCountry[c];
        ASSERT_NE(air, 0);
        EXPECT_EQ(V(gEquipmentTable[air].eqClass), CLASS_AIRTRANS);
        EXPECT_EQ(V(gEquipmentTable[air].medium), 1);
        EXPECT_EQ(V(gEquipmentTable[air].year), 39);
        EXPECT_GT(V(gEquipmentTable[air].maxMove), 0);

        const u16 sea = gSeaTransportByCountry[c];
        ASSERT_NE(sea, 0);
        const EquipmentRecord& ship = gEquipmentTable[sea];
        EXPECT_EQ(V(ship.eqClass), CLASS_SEA_TRANS);
        EXPECT_EQ(V(ship.year), 39);
        EXPECT_GT(V(ship.maxMove), 0);
        // It must be able to sail the open sea and put in at a port.
        EXPECT_LT(gMoveCostTable[9][ship.moveMode][0], 254) << "ocean";
        EXPECT_LT(gMoveCostTable[12][ship.moveMode][0], 254) << "port";
    }
}

TEST_F(DemoEquipmentTest, ClassesPlayTheirPart) {
    for (u16 id : InUse()) {
        const EquipmentRecord& e = gEquipmentTable[id];
        SCOPED_TRACE(std::to_string(id) + " " + GetString(STR_EQUIPMENT, id));
        const bool air = e.eqClass >= CLASS_FIGHTER && e.eqClass <= CLASS_AIRTRANS;
        const bool naval = e.eqClass >= CLASS_SUB;
        EXPECT_EQ(V(e.medium), air ? 1 : 0);
        if (air) {
            EXPECT_EQ(V(e.moveMode), 5);
        }
        if (naval) {
            EXPECT_GE(V(e.moveMode), 6);
        }
        if (e.eqClass == CLASS_ARTILLERY) {
            EXPECT_GE(V(e.gunRange), 2);
            EXPECT_LE(V(e.gunRange), 4);
        }
        if (e.eqClass == CLASS_FIGHTER) {
            EXPECT_GT(V(e.airAttack), V(e.softAttack));
        }
        if (e.eqClass == CLASS_FORT) {
            EXPECT_EQ(V(e.maxMove), 0);
        }
        // Riders: on foot or towed guns move slowly and have no fuel of their own.
        if (e.moveMode == 3 || e.moveMode == 4) {
            EXPECT_EQ(V(e.maxFuel), 0);
        }
        // Anything that moves on its own engine carries fuel.
        if (e.maxMove > 0 && e.moveMode != 3 && e.moveMode != 4) {
            EXPECT_GT(V(e.maxFuel), 0);
        }
        // Whatever is sold must cost something.
        if (!(e.flags & EQUIP_NOT_FOR_HUMANS)) {
            EXPECT_GT(V(e.cost), 0);
        }
    }
}

TEST_F(DemoEquipmentTest, LateHeavyTanksOutclassEarlyLightTanks) {
    // The cheapest tank of 1939 against the hardest-hitting one of 1944 and later.
    const EquipmentRecord* light = nullptr;
    const EquipmentRecord* heavy = nullptr;
    for (u16 id : InUse()) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if (e.eqClass != CLASS_TANK) continue;
        if (e.year == 39 && (!light || e.cost < light->cost)) light = &e;
        if (e.year >= 44 && (!heavy || e.hardAttack > heavy->hardAttack)) heavy = &e;
    }
    ASSERT_NE(light, nullptr);
    ASSERT_NE(heavy, nullptr);
    EXPECT_GT(heavy->hardAttack, 3 * light->hardAttack);
    EXPECT_GT(heavy->groundDefence, 3 * light->groundDefence);
    EXPECT_GT(heavy->cost, 4 * light->cost);
    EXPECT_LT(heavy->maxMove, light->maxMove);
    EXPECT_LT(heavy->maxFuel, light->maxFuel);
}

// ---- text files

struct TextFile {
    const char* name;
    i16 row;
    int minimumLines;
};

class DemoTextTest : public ::testing::TestWithParam<TextFile> {
protected:
    void TearDown() override { ResetGameState(); }
};

TEST_P(DemoTextTest, OneTextPerLineAndNoGaps) {
    const TextFile& file = GetParam();
    const std::string bytes = ReadBytes(kDataDir + "text/" + file.name);
    ASSERT_FALSE(bytes.empty());
    // The loaders take at most this many bytes of a text file.
    EXPECT_LE(bytes.size(), 32767u);

    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t crlf = bytes.find("\r\n", start);
        ASSERT_NE(crlf, std::string::npos) << "last line without CR LF";
        lines.push_back(bytes.substr(start, crlf - start));
        start = crlf + 2;
    }
    for (size_t n = 0; n < lines.size(); ++n) {
        SCOPED_TRACE(std::string(file.name) + " line " + std::to_string(n));
        // An empty line or a stray control byte would shift every later id.
        EXPECT_FALSE(lines[n].empty());
        EXPECT_LE(lines[n].size(), static_cast<size_t>(kMaxStringLength));
        for (unsigned char ch : lines[n]) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << int(ch);
    }
    EXPECT_GE(static_cast<int>(lines.size()), file.minimumLines);

    FreeStringRow(file.row);
    const int count = FillStringRow(file.row, bytes.data(), static_cast<u32>(bytes.size()));
    ASSERT_EQ(count, static_cast<int>(lines.size()));
    for (int n = 0; n < count; ++n) {
        const char* text = GetString(file.row, n);
        ASSERT_NE(text, nullptr) << n;
        EXPECT_EQ(lines[static_cast<size_t>(n)], text) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DemoTextTest,
                         ::testing::Values(TextFile{"gui97.txt", STR_GUI, 440},
                                           TextFile{"names.txt", STR_NAMES, 400},
                                           TextFile{"misc.txt", STR_MISC, 26}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

class DemoTextRows : public ::testing::Test {
protected:
    static void Load(i16 row, const char* name) {
        const std::string bytes = ReadBytes(kDataDir + "text/" + name);
        FreeStringRow(row);
        ASSERT_GT(FillStringRow(row, bytes.data(), static_cast<u32>(bytes.size())), 0);
    }
    void TearDown() override { ResetGameState(); }
};

TEST_F(DemoTextRows, TerrainNamesComeFirstInMisc) {
    Load(STR_MISC, "misc.txt");
    // The map editor's terrain choice names the same eighteen types in this order.
    const char* const terrain[] = {"Clear",  "City",       "Airfield",      "Forest", "Bocage",
                                   "Hill",   "Mountain",   "Sand",          "Swamp",  "Ocean",
                                   "River Ford", "Fortification", "Port",   "Stream", "Escarpment",
                                   "River",  "Rough",      "Future Use"};
    for (int t = 0; t < 18; ++t) EXPECT_STREQ(GetString(STR_MISC, t), terrain[t]) << t;
    // The labels a number follows must not run into it.
    for (int id : {20, 21, 23, 24, 25}) {
        const std::string label = GetString(STR_MISC, id);
        EXPECT_TRUE(label.back() == ' ' || label.back() == ':') << id;
    }
}

TEST_F(DemoTextRows, LeaderNamesFillEveryRollOfEveryNation) {
    Load(STR_NAMES, "names.txt");
    // A leader's name is a roll of 1..100 within its nation's block of a hundred.
    std::set<std::string> seen;
    for (int n = 0; n < 400; ++n) {
        const char* name = GetString(STR_NAMES, n);
        ASSERT_NE(name, nullptr) << n;
        EXPECT_NE(std::string(name), "-") << n;
        EXPECT_LE(std::strlen(name), 49u) << n;  // the commander's name field
        EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
    }
}

TEST_F(DemoTextRows, TextsShownThroughFormatsHoldNoPercent) {
    Load(STR_GUI, "gui97.txt");
    Load(STR_MISC, "misc.txt");
    for (i16 row : {STR_GUI, STR_MISC}) {
        for (int n = 0; n < kStringSlots; ++n) {
            if (const char* text = GetString(row, n)) {
                EXPECT_EQ(std::strchr(text, '%'), nullptr) << row << ":" << n;
            }
        }
    }
    // Question and message boxes hold at most 99 characters.
    for (int id : {232, 257, 307, 308, 350, 351, 400, 401, 407, 420, 422, 437})
        EXPECT_LT(std::strlen(GetString(STR_GUI, id)), 100u) << id;
    // The quick saves take these as file names.
    for (int id : {425, 426})
        for (const char* p = GetString(STR_GUI, id); *p; ++p)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') << id;
}

}  // namespace
