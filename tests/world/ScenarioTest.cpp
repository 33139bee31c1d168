/*
 * Runs scenario saving, loading, listing and reporting against real files in a temporary folder.
 * The fixture fills a small equipment table and loads a map; tests then build a world in the
 * globals (gScenario, gUnits, gPlayers, the string table), save it, clear it and load it back.
 * Saving compacts the scenario texts in the live world, so snapshots for comparison are taken
 * after the save. For malformed input RawScenario lays out the file by hand, and the tests check
 * that the world is untouched or which units survive. The listing tests write bare scenario
 * records and compare the sorted titles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WorldFixture.h"
#include "sound/Sound.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Loadmap.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

// The ids index gEquipmentTable and also the equipment names. EQ_COUNT is the first id past the
// table, used below as an unknown base and carrier; id 0 is refused as a base too.
enum : u16 { EQ_RIFLES = 1, EQ_TRUCK = 2, EQ_AIR_TRANSPORT = 3, EQ_SHIP = 4, EQ_TANK = 5, EQ_COUNT = 6 };

// Takes the raw bytes, padding included, so T has to be trivially copyable. A pointer inside it
// compares by address, not by what it points to.
template <class T>
std::string Bytes(const T& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// Joins the scenario texts by content, since comparing their pointers would not show a text that
// was replaced in place. An unset slot gets a marker that keeps it apart from an empty string.
std::string Row5() {
    std::string s;
    for (int i = 0; i < kStringSlots; ++i)
        s += std::string(gScenarioText[i] ? gScenarioText[i] : "<null>") + "|";
    return s;
}

class ScenarioTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The paths have to be set before the map is loaded: LoadMapFile gets a bare name and must
        // find it in the scenario folder under dir. A failed ASSERT here makes gtest skip the test
        // body.
        ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
        const u8 classes[EQ_COUNT] = {CLASS_NONE, CLASS_INFANTRY, CLASS_TRUCK, CLASS_AIRTRANS,
                                      CLASS_SEA_TRANS, CLASS_TANK};
        static const char* const names[EQ_COUNT] = {"none", "Rifles", "Truck", "Air Transport",
                                                    "Ship", "Tank"};
        for (u16 id = 0; id < EQ_COUNT; ++id) {
            gEquipmentTable[id].eqClass = classes[id];
            // The name is an index into the equipment texts. Keeping it equal to the id means a
            // unit of EQ_TANK without a name of its own reads "Tank".
            gEquipmentTable[id].name = id;
            gEquipmentTable[id].flags = EQUIP_IN_USE;
            AddEquipCountry(gEquipmentTable[id], COUNTRY_GERMANY);
            SetString(STR_EQUIPMENT, id, names[id]);
        }
        gNumEquipment = EQ_COUNT;
        WriteMap("test.map", 45, 40);
        // The editor has the scenario's map loaded.
        ASSERT_TRUE(LoadMapFile("test.map", 1));
    }
    // Forgets the game loaded, keeping the equipment and the map, as before loading another.
    static void ForgetGame() {
        ClearLoadedWorld();
        gCampaignIx = 0;
        gTurn = 0;
    }
    void WriteMap(const char* name, u16 w, u16 h) {
        GameMap m;
        std::memset(&m, 0, sizeof m);
        m.mapNumber = -1;
        m.width = w;
        m.height = h;
        WriteBytes(dir.file(std::string("scenario/") + name), Bytes(m));
    }
    // A two-player scenario on the test map with the defaults of a new one.
    static void NewScenario() {
        SetDefaultScenario();
        CopyName(gScenario.mapName, "test.map");
        CopyName(gScenario.descName, "brief");
        SetPlayer(0, SIDE_ALLIED, 0);
        SetPlayer(1, SIDE_AXIS, 0);
        gPlayers[1].computer = 1;
    }
    // Returns pointers into gUnits in slot order, without the free slots. They are not copies:
    // after another load the same addresses may hold other units.
    static std::vector<const Unit*> UnitsOf(u8 player) {
        std::vector<const Unit*> out;
        for (const Unit& u : gUnits[player])
            if (u.state != UNIT_FREE) out.push_back(&u);
        return out;
    }
    std::string Save(const char* name, i8 writePly = 0) {
        // SaveScenario changes the path it is given, leaving it with the .txt extension. It gets a
        // writable copy, and the .scn name is built afresh for the return.
        char path[kPathSize];
        std::snprintf(path, sizeof path, "%s", dir.file(std::string("scenario/") + name).c_str());
        EXPECT_TRUE(SaveScenario(path, writePly));
        return dir.file(std::string("scenario/") + name);
    }
    TempDir dir;
};

TEST(ScenarioLayout, HexesAndNamesSitWhereTheFileHasThem) {
    // Hexes start at byte 410, after the header and four players. A row is 45 hexes of 6 bytes,
    // 270, and two more hexes are 12, which puts row 1, column 2 at 692. All 40 rows take 10800
    // bytes and end at 11210.
    EXPECT_EQ(offsetof(ScenarioState, hexes[1][2]), 410u + 270u + 12u);
    EXPECT_EQ(offsetof(ScenarioState, hexes[39][44]) + sizeof(ScenarioHex), 11210u);
    EXPECT_EQ(offsetof(ScenarioState, players[3]) + sizeof(ScenarioPlayer), 410u);
    EXPECT_EQ(offsetof(ScenarioHex, name), 4u);
}

TEST_F(ScenarioTest, SavedScenarioLoadsAndSavesAgainByteForByte) {
    NewScenario();
    SetString(STR_SCENARIO, 0, "Crossing at Dawn");
    SetString(STR_SCENARIO, 1, "Hill 112");
    SetString(STR_SCENARIO, 2, "Rangers");
    // A hex name counts from 1, with 0 for none, so 2 means text slot 1, "Hill 112". A unit name
    // counts from 0: the 2 given to the rifles below means slot 2, "Rangers".
    gScenario.hexes[3][4].name = 2;
    gScenario.hexes[3][4].bits = 0x9 | (1u << SHEX_OWNER_SHIFT) | SHEX_VICTORY_AXIS;
    gScenario.players[0].prestigePerTurn[0] = 120;
    std::snprintf(gScenarioDescription, sizeof gScenarioDescription, "Hold the bridge.");
    AddUnit(0, EQ_RIFLES, 4, 3, UNIT_AUXILIARY | UNIT_SCENARIO_NAME).name = 2;
    AddUnit(0, EQ_TANK, 5, 3);
    Unit& carried = AddUnit(0, EQ_RIFLES, 6, 6);
    carried.organic = EQ_TRUCK;
    Unit& reinforcement = AddUnit(1, EQ_TANK, 20, 20);
    reinforcement.arrival = 3;
    reinforcement.state = UNIT_IN_RESERVE;
    gScenario.userScenario = 1;

    std::filesystem::create_directories(dir.file("userscen"));
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", dir.file("userscen/first.scn").c_str());
    // The second argument asks for the description file too. It is named after descName, not after
    // the scenario: brief.ply beside first.scn.
    ASSERT_TRUE(SaveScenario(path, 1));
    EXPECT_EQ(std::string(path), dir.file("userscen/first.txt"));
    const std::string scn = ReadBytes(dir.file("userscen/first.scn"));
    EXPECT_EQ(scn.size(), sizeof(ScenarioState) + 4 * sizeof(Unit));
    EXPECT_EQ(ReadBytes(dir.file("userscen/first.txt")), "Crossing at Dawn\r\nHill 112\r\nRangers\r\n");
    EXPECT_EQ(ReadBytes(dir.file("userscen/brief.ply")), Bytes(gScenarioDescription));
    // Taken after the save, because saving may renumber the names in the live units and an earlier
    // copy could differ from the file.
    const std::string world = Bytes(gUnits);

    ForgetGame();
    ASSERT_TRUE(LoadScenario(dir.file("userscen/first.scn").c_str(), 0, 1));
    EXPECT_TRUE(Bytes(gUnits) == world);
    EXPECT_STREQ(GetUnitName(&gUnits[0][0]), "Rangers");
    EXPECT_STREQ(GetString(STR_SCENARIO, gScenario.hexes[3][4].name - 1), "Hill 112");
    EXPECT_TRUE(gPlayers[0].present && gPlayers[1].present);
    // The unary plus hands gtest a promoted copy instead of a reference to the field, and a
    // one-byte value then prints as a number in a failure message.
    EXPECT_EQ(+gPlayers[0].side, SIDE_ALLIED);
    EXPECT_EQ(+gUnits[1][0].state, UNIT_IN_RESERVE);
    EXPECT_EQ(gWeather, 0);
    EXPECT_EQ(gScenarioMapChanged, 1);

    std::snprintf(path, sizeof path, "%s", dir.file("userscen/second.scn").c_str());
    ASSERT_TRUE(SaveScenario(path, 0));
    EXPECT_TRUE(ReadBytes(dir.file("userscen/second.scn")) == scn);
    EXPECT_EQ(ReadBytes(dir.file("userscen/second.txt")), ReadBytes(dir.file("userscen/first.txt")));

    u8 user = 9;
    char* desc = LoadScenarioDescription(dir.file("userscen/first.scn").c_str(), &user);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(user, 1);
    EXPECT_STREQ(desc, "Hold the bridge.");
    std::free(desc);
}

TEST_F(ScenarioTest, WithoutCarryOverEveryUnitComesBackAuxiliary) {
    NewScenario();
    SetString(STR_SCENARIO, 0, "T");
    // Flags of 0 make this a core unit. It leaves slot 0 and comes back in slot 1 behind the tank,
    // turned auxiliary because the load runs without the campaign flag.
    AddUnit(0, EQ_RIFLES, 2, 2, 0);
    AddUnit(0, EQ_TANK, 3, 2, UNIT_AUXILIARY);
    gUnits[0][0].leader = 4;
    const std::string path = Save("core.scn");
    ForgetGame();
    ASSERT_TRUE(LoadScenario(path.c_str(), 0, 1));
    ASSERT_EQ(UnitsOf(0).size(), 2u);
    for (const Unit* u : UnitsOf(0)) EXPECT_TRUE(u->flags & UNIT_AUXILIARY);
    // The core unit was stored last.
    EXPECT_EQ(+gUnits[0][1].base, EQ_RIFLES);
}

TEST_F(ScenarioTest, CompactionRenumbersTextsWithoutGaps) {
    NewScenario();
    // The title stays in slot 0, "Hill 112" moves from 2 to 1, "1st Rifles" from 4 to 2 and "Wood"
    // from 6 to 3; the unreferenced "gone" and "stray" and the freed slot drop out. The unit name
    // therefore goes from 4 to 2, and the hex names, counted from 1, go from 3 to 2 and from 7 to
    // 4.
    const char* texts[] = {"Title", "gone", "Hill 112", "deleted", "1st Rifles", "stray", "Wood"};
    for (int i = 0; i < 7; ++i) SetString(STR_SCENARIO, i, texts[i]);
    FreeStringSlot(STR_SCENARIO, 3);  // "FREE"
    AddUnit(0, EQ_RIFLES, 2, 2, UNIT_AUXILIARY | UNIT_SCENARIO_NAME).name = 4;
    // A custom name wins: the index is not a scenario text and stays as it is.
    AddUnit(0, EQ_TANK, 3, 2, UNIT_AUXILIARY | UNIT_SCENARIO_NAME | UNIT_CUSTOM_NAME).name = 6;
    // Index 6 is also the scenario slot of "Wood", so a compaction that overlooked the custom flag
    // would turn this unit's name into 3 and fail the check below.
    SetString(STR_CUSTOM_UNIT, 6, "Lucky Seven");
    gScenario.hexes[5][5].name = 3;   // "Hill 112"
    gScenario.hexes[7][8].name = 7;   // "Wood"
    gScenario.hexes[1][1].name = 2;   // "gone", then deleted by the editor:
    gScenario.hexes[1][1].name = 0;

    const std::string path = Save("c.scn");
    EXPECT_EQ(ReadBytes(dir.file("scenario/c.txt")), "Title\r\nHill 112\r\n1st Rifles\r\nWood\r\n");
    EXPECT_EQ(+gUnits[0][0].name, 2);
    EXPECT_EQ(+gUnits[0][1].name, 6);
    EXPECT_EQ(+gScenario.hexes[5][5].name, 2);
    EXPECT_EQ(+gScenario.hexes[7][8].name, 4);

    ForgetGame();
    ASSERT_TRUE(LoadScenario(path.c_str(), 0, 1));
    EXPECT_STREQ(GetUnitName(&gUnits[0][0]), "1st Rifles");
    EXPECT_STREQ(GetString(STR_SCENARIO, gScenario.hexes[5][5].name - 1), "Hill 112");
    EXPECT_STREQ(GetString(STR_SCENARIO, gScenario.hexes[7][8].name - 1), "Wood");
}

TEST_F(ScenarioTest, CompactionDropsNamesThatCouldNotComeBack) {
    NewScenario();
    SetString(STR_SCENARIO, 1, "Ridge");
    SetString(STR_SCENARIO, 2, "");           // allocated, never typed
    SetString(STR_SCENARIO, 3, "tab\there");  // would split into two lines
    // Its name points at the empty text in slot 2, so it loses the flag and falls back to the name
    // of its equipment.
    Unit& blank = AddUnit(0, EQ_TANK, 2, 2, UNIT_AUXILIARY | UNIT_SCENARIO_NAME);
    blank.name = 2;
    gScenario.hexes[4][4].name = 4;
    gScenario.hexes[6][6].name = 2;
    gScenario.hexes[8][8].name = 3;  // nothing at slot 2
    // Slots 1 and 3 hold the usable texts and close up to 1 and 2. Hex name 2 stays, 4 becomes 3,
    // and 3, which pointed at the empty text, becomes 0. Slot 0 gets a single space: the loader
    // gives empty lines no slot, so "Ridge" would otherwise come back as the title.
    CompactScenarioStrings();
    // No title was typed: the first line stays the title's.
    EXPECT_STREQ(gScenarioText[0], " ");
    EXPECT_STREQ(gScenarioText[1], "Ridge");
    EXPECT_STREQ(gScenarioText[2], "tab here");
    EXPECT_EQ(gScenarioText[3], nullptr);
    EXPECT_FALSE(blank.flags & UNIT_SCENARIO_NAME);
    EXPECT_STREQ(GetUnitName(&blank), "Tank");
    EXPECT_EQ(+gScenario.hexes[4][4].name, 3);
    EXPECT_EQ(+gScenario.hexes[6][6].name, 2);
    EXPECT_EQ(+gScenario.hexes[8][8].name, 0);
}

TEST_F(ScenarioTest, NamedHexesOutsideTheMapLoseTheirNames) {
    struct Case {
        u16 w, h;
        u16 expected;
    } cases[] = {{45, 40, 2}, {30, 20, 0}};
    for (const Case& c : cases) {
        ForgetGame();
        // The limit is the size of the loaded map, not of the hex array. On 45 by 40 the hex at
        // row 39, column 44 is the last one; on 30 by 20 it lies outside and loses its name, and
        // the text goes too because nothing else refers to it.
        gGameMap.width = c.w;
        gGameMap.height = c.h;
        NewScenario();
        SetString(STR_SCENARIO, 0, "T");
        SetString(STR_SCENARIO, 1, "Corner");
        gScenario.hexes[39][44].name = 2;
        CompactScenarioStrings();
        EXPECT_EQ(+gScenario.hexes[39][44].name, c.expected) << c.w;
        EXPECT_EQ(gScenarioText[1] != nullptr, c.expected != 0) << c.w;
    }
}

TEST_F(ScenarioTest, FirstCampaignScenarioMakesTheCoreArmyFromTheDeployHexes) {
    NewScenario();
    SetString(STR_SCENARIO, 0, "Opening");
    SetString(STR_SCENARIO, 1, "Rangers of the long name");
    // The deploy bit is shifted by the player number, so this hex is for player 0 and the next for
    // player 1.
    gScenario.hexes[5][5].bits = SHEX_DEPLOY << 0;
    gScenario.hexes[6][6].bits = SHEX_DEPLOY << 1;
    AddUnit(0, EQ_RIFLES, 5, 5, UNIT_AUXILIARY | UNIT_SCENARIO_NAME).name = 1;
    AddUnit(0, EQ_TANK, 8, 8);
    AddUnit(1, EQ_TANK, 6, 6);
    AddUnit(1, EQ_TANK, 9, 9);
    const std::string path = Save("opening.scn");

    ForgetGame();
    // Has to be in place before the load, which treats units on deploy hexes differently for a
    // computer player: they are dropped instead of becoming core.
    gPlayers[1].computer = 1;
    gCampaignIx = 0;
    // With the campaign flag set and gCampaignIx at 0, player 0's unit on its deploy hex becomes
    // core, while the tank elsewhere stays auxiliary.
    ASSERT_TRUE(LoadScenario(path.c_str(), 1, 1));
    ASSERT_EQ(UnitsOf(0).size(), 2u);
    const Unit& core = *UnitsOf(0)[0];
    EXPECT_EQ(+core.x, 5);
    EXPECT_FALSE(core.flags & UNIT_AUXILIARY);
    // Its name outlives the scenario's texts.
    EXPECT_EQ(core.flags & (UNIT_CUSTOM_NAME | UNIT_SCENARIO_NAME), static_cast<u32>(UNIT_CUSTOM_NAME));
    // A custom name keeps 20 characters, so "name" is cut off and the space before it remains.
    EXPECT_STREQ(GetUnitName(&core), "Rangers of the long ");
    EXPECT_TRUE(UnitsOf(0)[1]->flags & UNIT_AUXILIARY);
    // The computer player's unit on its deploy hex is not part of any army.
    ASSERT_EQ(UnitsOf(1).size(), 1u);
    EXPECT_EQ(UnitsOf(1)[0]->x, 9);
}

TEST_F(ScenarioTest, LaterCampaignScenariosKeepTheCarriedArmy) {
    NewScenario();
    SetString(STR_SCENARIO, 0, "Second");
    gScenario.hexes[5][5].bits = SHEX_DEPLOY << 0;
    AddUnit(0, EQ_RIFLES, 5, 5);
    AddUnit(0, EQ_TANK, 7, 7);
    const std::string path = Save("second.scn");

    ForgetGame();
    gPlayers[1].computer = 1;
    // A core unit already in gUnits when the load starts. Past the first campaign scenario it
    // keeps slot 0 and its experience but goes into reserve. The file's rifles on the deploy hex
    // are left out, and its tank follows in slot 1 as auxiliary.
    Unit& veteran = AddUnit(0, EQ_TANK, 12, 12, 0);
    veteran.experience = 250;
    gCampaignIx = 3;
    ASSERT_TRUE(LoadScenario(path.c_str(), 1, 1));
    ASSERT_EQ(UnitsOf(0).size(), 2u);
    EXPECT_EQ(+gUnits[0][0].experience, 250);
    EXPECT_EQ(+gUnits[0][0].state, UNIT_IN_RESERVE);
    EXPECT_FALSE(gUnits[0][0].flags & UNIT_AUXILIARY);
    EXPECT_EQ(+gUnits[0][1].x, 7);
    EXPECT_TRUE(gUnits[0][1].flags & UNIT_AUXILIARY);
}

// A scenario file built byte by byte, for the malformed cases.
struct RawScenario {
    // The unit records follow the state without a count of their own, so the file length has to
    // agree with the auxCount and coreCount of the players. The state starts uninitialised; a test
    // copies a full record into it first.
    ScenarioState state;
    std::vector<Unit> units;
    // Inside this struct the name hides the free Bytes template, which would copy the vector's own
    // bytes and not the units it holds.
    std::string Bytes() const {
        std::string s;
        s.append(reinterpret_cast<const char*>(&state), sizeof state);
        for (const Unit& u : units) s.append(reinterpret_cast<const char*>(&u), sizeof u);
        return s;
    }
};

// A plain record that loads as it is: zeroed, on the map and auxiliary. Tests change a field or
// two from here, so a refusal can be put down to that change.
Unit RawUnit(u16 base, u16 x, u16 y) {
    Unit u;
    std::memset(&u, 0, sizeof u);
    u.base = base;
    u.x = x;
    u.y = y;
    u.state = UNIT_ON_MAP;
    u.flags = UNIT_AUXILIARY;
    return u;
}

TEST_F(ScenarioTest, BrokenScenarioFilesLeaveTheWorldAsItWas) {
    NewScenario();
    SetString(STR_SCENARIO, 0, "Standing");
    AddUnit(0, EQ_TANK, 4, 4);
    const std::string good = Save("good.scn");
    ForgetGame();
    ASSERT_TRUE(LoadScenario(good.c_str(), 0, 1));

    RawScenario base;
    std::memcpy(&base.state, &gScenario, sizeof base.state);
    CopyName(base.state.mapName, "other.map");
    // This map differs in size from the 45 by 40 one in use, so a load that swapped maps before
    // finding a fault would show in the gGameMap check.
    WriteMap("other.map", 20, 20);
    base.state.players[0].auxCount = 1;
    base.units.push_back(RawUnit(EQ_RIFLES, 3, 3));
    // The strings file is there for all the edited cases, so their refusal comes from the .scn
    // itself. A scenario without one is tested separately as nostrings.scn.
    WriteBytes(dir.file("scenario/bad.txt"), "Bad\r\n");

    auto edit = [&](auto change) {
        RawScenario r = base;
        change(r);
        return r.Bytes();
    };
    // Several values sit just past a limit: 101 units where a player holds 100, or hex name 1001,
    // which counts from 1 and so would mean slot 1000 when the last is 999. Twenty letters fill a
    // name field completely and leave no room for its terminator.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"shorter than its record", base.Bytes().substr(0, 11349)},
        {"cut inside a unit", base.Bytes().substr(0, base.Bytes().size() - 1)},
        {"bytes after the units", base.Bytes() + "x"},
        {"more units than a player has", edit([](RawScenario& r) { r.state.players[2].auxCount = 101; })},
        {"a negative count", edit([](RawScenario& r) { r.state.players[1].coreCount = -1; })},
        {"a map name without its end", edit([](RawScenario& r) { std::memset(r.state.mapName, 'a', 20); })},
        {"a map name with a folder", edit([](RawScenario& r) { CopyName(r.state.mapName, "../other.map"); })},
        {"a map name with a subfolder", edit([](RawScenario& r) { CopyName(r.state.mapName, "x/other.map"); })},
        {"a missing map", edit([](RawScenario& r) { CopyName(r.state.mapName, "nowhere.map"); })},
        {"a description name without its end", edit([](RawScenario& r) { std::memset(r.state.descName, 'd', 20); })},
        {"a description name that climbs", edit([](RawScenario& r) { CopyName(r.state.descName, ".."); })},
        {"month 13", edit([](RawScenario& r) { r.state.header.month = 13; })},
        {"sky 4", edit([](RawScenario& r) { r.state.header.sky = 4; })},
        {"latitude 4", edit([](RawScenario& r) { r.state.header.latitude = 4; })},
        {"ground condition 3", edit([](RawScenario& r) { r.state.header.groundCondition = 3; })},
        {"country 27", edit([](RawScenario& r) { r.state.players[3].country[4] = 27; })},
        {"side 2", edit([](RawScenario& r) { r.state.players[0].side = 2; })},
        {"hex owner 5", edit([](RawScenario& r) { r.state.hexes[2][2].bits = 5u << SHEX_OWNER_SHIFT; })},
        {"hex name beyond the texts", edit([](RawScenario& r) { r.state.hexes[2][2].name = 1001; })},
    };
    // One snapshot serves all the cases. Nothing is reloaded between them, so damage done by one
    // refused load would still be there to see after the next.
    const std::string scenario = Bytes(gScenario), units = Bytes(gUnits), texts = Row5(),
                      map = Bytes(gGameMap), players = Bytes(gPlayers);
    auto unchanged = [&](const char* what) {
        EXPECT_TRUE(Bytes(gScenario) == scenario) << what;
        EXPECT_TRUE(Bytes(gUnits) == units) << what;
        EXPECT_TRUE(Row5() == texts) << what;
        EXPECT_TRUE(Bytes(gGameMap) == map) << what;
        EXPECT_TRUE(Bytes(gPlayers) == players) << what;
    };
    for (const Case& c : cases) {
        WriteBytes(dir.file("scenario/bad.scn"), c.bytes);
        EXPECT_FALSE(LoadScenario(dir.file("scenario/bad.scn").c_str(), 0, 1)) << c.what;
        unchanged(c.what);
    }
    EXPECT_FALSE(LoadScenario(dir.file("scenario/none.scn").c_str(), 0, 1));
    unchanged("no file");
    WriteBytes(dir.file("scenario/nostrings.scn"), base.Bytes());
    EXPECT_FALSE(LoadScenario(dir.file("scenario/nostrings.scn").c_str(), 0, 1));
    unchanged("no strings file");
    // The same file with everything in order loads.
    WriteBytes(dir.file("scenario/bad.scn"), base.Bytes());
    // The unedited base loads, which shows that the edits caused the refusals above. The width of
    // 20 shows that the new map replaced the old one.
    EXPECT_TRUE(LoadScenario(dir.file("scenario/bad.scn").c_str(), 0, 1));
    EXPECT_EQ(+gGameMap.width, 20);
}

TEST_F(ScenarioTest, BadUnitRecordsAreDroppedAndTheRestLoads) {
    WriteMap("small.map", 30, 20);
    RawScenario r;
    NewScenario();
    std::memcpy(&r.state, &gScenario, sizeof r.state);
    CopyName(r.state.mapName, "small.map");
    auto unit = [](auto change) {
        Unit u = RawUnit(EQ_RIFLES, 3, 3);
        change(u);
        return u;
    };
    // Four of the seventeen records are sound: the first and the last three. On this map x ends at
    // 29 and y at 19, but a unit in reserve may lie outside. Organic transport and carrier must be
    // of a fitting class: a truck and a ship pass, a tank and rifles do not. A unit's text index
    // counts from 0, so 1000 is already past the last slot.
    r.units = {
        unit([](Unit&) {}),
        unit([](Unit& u) { u.x = 30; }),
        unit([](Unit& u) { u.y = 20; }),
        unit([](Unit& u) { u.x = 45; u.y = 40; }),  // off the map but meant to be placed
        unit([](Unit& u) { u.state = 3; }),
        unit([](Unit& u) { u.base = EQ_COUNT; }),
        unit([](Unit& u) { u.base = 0; }),
        unit([](Unit& u) { u.organic = EQ_TANK; }),
        unit([](Unit& u) { u.organic = 900; }),
        unit([](Unit& u) { u.carrier = EQ_RIFLES; }),
        unit([](Unit& u) { u.carrier = EQ_COUNT; }),
        unit([](Unit& u) { u.flags |= UNIT_SCENARIO_NAME; u.name = 1000; }),
        unit([](Unit& u) { u.level = 6; }),
        unit([](Unit& u) { u.facing = 16; }),
        // These are sound: a reinforcement waiting off the map, a mounted and an embarked unit.
        unit([](Unit& u) { u.x = 45; u.y = 40; u.state = UNIT_IN_RESERVE; u.arrival = 4; }),
        unit([](Unit& u) { u.organic = EQ_TRUCK; u.x = 5; }),
        unit([](Unit& u) { u.carrier = EQ_SHIP; u.x = 7; }),
    };
    // The count includes the bad records, so the file length agrees and the load gets as far as
    // judging the units one by one.
    r.state.players[0].auxCount = static_cast<i16>(r.units.size());
    WriteBytes(dir.file("scenario/units.scn"), r.Bytes());
    WriteBytes(dir.file("scenario/units.txt"), "Units\r\n");
    ASSERT_TRUE(LoadScenario(dir.file("scenario/units.scn").c_str(), 0, 1));
    const auto loaded = UnitsOf(0);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(+loaded[0]->x, 3);
    EXPECT_EQ(+loaded[1]->state, UNIT_IN_RESERVE);
    EXPECT_EQ(+loaded[2]->organic, EQ_TRUCK);
    // RawUnit left current at 0; for an embarked unit the load sets it to the carrier.
    EXPECT_EQ(+loaded[3]->current, EQ_SHIP);
}

TEST_F(ScenarioTest, UnitsBeyondAHundredAPlayerAreDropped) {
    RawScenario r;
    NewScenario();
    std::memcpy(&r.state, &gScenario, sizeof r.state);
    r.state.players[0].auxCount = 100;
    // Both counts are within 100 by themselves, but auxiliary and core units share the player's
    // slots, so 105 records are five too many.
    r.state.players[0].coreCount = 5;
    // Puts the units on separate hexes inside the 45 by 40 map, so that none is dropped for its
    // place: i = 39 gives (40, 1), i = 40 gives (1, 2) and i = 104 gives (25, 3).
    for (int i = 0; i < 105; ++i) r.units.push_back(RawUnit(EQ_RIFLES, static_cast<u16>(i % 40 + 1), static_cast<u16>(i / 40 + 1)));
    WriteBytes(dir.file("scenario/crowd.scn"), r.Bytes());
    WriteBytes(dir.file("scenario/crowd.txt"), "Crowd\r\n");
    ASSERT_TRUE(LoadScenario(dir.file("scenario/crowd.scn").c_str(), 0, 1));
    EXPECT_EQ(UnitsOf(0).size(), 100u);
}

class ScenarioListTest : public ScenarioTest {
protected:
    // Writes just what the list needs, without a map name or units. A player takes part when its
    // first country is not 0, so two players get countries 1 and 2. A null title leaves out the
    // strings file; the extra line after a title shows that the first line alone is used.
    void WriteScenario(const std::string& where, const char* title, int players, u8 dontShow = 0,
                       const char* descName = "", u8 user = 0) {
        ScenarioState s;
        std::memset(&s, 0, sizeof s);
        s.header.dontShow = dontShow;
        s.header.month = 1;
        for (int p = 0; p < players; ++p) s.players[p].country[0] = static_cast<u8>(p + 1);
        CopyName(s.descName, descName);
        s.userScenario = user;
        WriteBytes(dir.file(where + ".scn"), Bytes(s));
        if (title) WriteBytes(dir.file(where + ".txt"), std::string(title) + "\r\nmore\r\n");
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (int i = 0; i < gNumScenarios; ++i) out.push_back(gScenarioList[i].title);
        return out;
    }
};

TEST_F(ScenarioListTest, FiltersByPlayersAndHidesMarkedScenarios) {
    WriteScenario("scenario/a", "bravo", 2, 0, "adesc");
    WriteScenario("scenario/b", "Alpha", 2, 1);
    WriteScenario("scenario/c", "charlie", 3);
    WriteScenario("scenario/e", nullptr, 2);  // no strings file: no title
    WriteBytes(dir.file("scenario/f.scn"), "short");
    WriteScenario("userscen/d", "alpha two", 2, 0, "ddesc", 1);
    WriteBytes(dir.file("scenario/adesc.txt"), "A river crossing.");
    WriteBytes(dir.file("userscen/ddesc.ply"), "Typed in the editor.");

    // Asking for two players leaves out "charlie" with three and the marked "Alpha". The file
    // without a title and the five-byte one appear in neither build. The user scenario takes its
    // description from a .ply file, the other from a .txt.
    BuildScenarioList(2);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha two", "bravo"}));
    EXPECT_STREQ(gScenarioList[0].fileName, "d.scn");
    EXPECT_EQ(+gScenarioList[0].userScenario, 1);
    EXPECT_STREQ(gScenarioList[0].description, "Typed in the editor.");
    EXPECT_STREQ(gScenarioList[1].description, "A river crossing.");
    EXPECT_EQ(+gScenarioList[1].players[1].country[0], 2);

    // Here 0 stands for any number of players, and it also brings back the scenario marked
    // dontShow.
    BuildScenarioList(0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Alpha", "alpha two", "bravo", "charlie"}));
    EXPECT_EQ(+gScenarioList[0].description, nullptr);

    gGameMode = MODE_EDITOR_SCENARIO_SELECT;  // picking a scenario for the editor: the user's own only
    BuildScenarioList(0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha two"}));

    FreeScenarioList();
    EXPECT_EQ(gNumScenarios, 0);
    for (const ScenarioListEntry& e : gScenarioList) EXPECT_EQ(+e.title, nullptr);
}

TEST_F(ScenarioListTest, EqualTitlesKeepTheirFolderOrder) {
    WriteScenario("scenario/m1", "Same", 1);
    WriteScenario("scenario/m2", "same", 1);
    WriteScenario("scenario/m0", "Earlier", 1);
    BuildScenarioList(0);
    ASSERT_EQ(gNumScenarios, 3);
    EXPECT_STREQ(gScenarioList[0].fileName, "m0.scn");
    EXPECT_STREQ(gScenarioList[1].fileName, "m1.scn");
    EXPECT_STREQ(gScenarioList[2].fileName, "m2.scn");
}

TEST_F(ScenarioListTest, TheListHoldsTheFirstTwoHundred) {
    for (int i = 0; i < 205; ++i) {
        char name[32];
        // Zero padding makes name order and number order agree, so s199 is the last one kept.
        // Adding 9 skips "scenario/" and uses the rest as the title.
        std::snprintf(name, sizeof name, "scenario/s%03d", i);
        WriteScenario(name, name + 9, 2);
    }
    BuildScenarioList(0);
    ASSERT_EQ(gNumScenarios, kMaxScenarios);
    EXPECT_STREQ(gScenarioList[0].title, "s000");
    EXPECT_STREQ(gScenarioList[199].title, "s199");
}

TEST_F(ScenarioTest, HeaderAndDescriptionReaders) {
    u8 head[kScenarioHeadSize];
    WriteBytes(dir.file("scenario/h.scn"), std::string(sizeof(ScenarioState), '\0'));
    EXPECT_TRUE(ReadScenarioHeader(dir.file("scenario/h.scn").c_str(), head));
    EXPECT_FALSE(ReadScenarioHeader(dir.file("scenario/h.scn").c_str(), nullptr));
    EXPECT_FALSE(ReadScenarioHeader(dir.file("scenario/missing.scn").c_str(), head));
    // One byte short of the 410 that hold the header and the four players.
    WriteBytes(dir.file("scenario/tiny.scn"), std::string(409, '\0'));
    EXPECT_FALSE(ReadScenarioHeader(dir.file("scenario/tiny.scn").c_str(), head));

    ScenarioState s;
    std::memset(&s, 0, sizeof s);
    u8 user = 0;
    struct Case {
        const char* what;
        const char* descName;
        bool found;
    } cases[] = {{"a plain name", "brief", true}, {"a folder part", "../brief", false},
                 {"no name", "", false}};
    WriteBytes(dir.file("scenario/brief.txt"), "Briefing");
    // A real file sits where "../brief" would lead, so a null result means that the name was
    // refused, not that nothing was found.
    WriteBytes(dir.file("brief.txt"), "Outside");
    for (const Case& c : cases) {
        CopyName(s.descName, c.descName);
        WriteBytes(dir.file("scenario/d.scn"), Bytes(s));
        char* text = LoadScenarioDescription(dir.file("scenario/d.scn").c_str(), &user);
        EXPECT_EQ(text != nullptr, c.found) << c.what;
        if (text) {
            EXPECT_STREQ(text, "Briefing") << c.what;
        }
        std::free(text);
    }
}

TEST_F(ScenarioTest, UnitReportListsEveryPlayersUnits) {
    NewScenario();
    AddUnit(0, EQ_TANK, 4, 7).strength = 8;
    ASSERT_TRUE(WriteUnitReport());
    const std::string report = ReadBytes(dir.file("report.txt"));
    const std::string rule(52, '=');
    char line[128];
    // The unit has no name of its own, so its equipment's name fills both columns. The widths 30,
    // 30, 5, 5 and 10 are those of the heading below.
    std::snprintf(line, sizeof line, "%-30s%-30s%-5d%-5d%-10d\r\n", "Tank", "Tank", 4, 7, 8);
    const std::string expectedStart = rule + "\r\nPLAYER 0\r\n" + rule + "\r\n" +
                                      "UNIT NAME                     EQUIPMENT NAME                X    Y    STRENGTH  \r\n" +
                                      line + "\r\n\r\n" + rule + "\r\nPLAYER 1\r\n";
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(report.find("PLAYER 3\r\n"), std::string::npos);
}

TEST_F(ScenarioTest, NewScenarioDefaultsAndMusic) {
    // A nonzero pattern goes in first, so a field that the defaults fail to write shows up, even
    // one expected to be 0.
    std::memset(&gScenario, 0xAB, sizeof gScenario);
    SetDefaultScenario();
    EXPECT_EQ(+gScenario.header.latitude, 2);
    EXPECT_EQ(+gScenario.header.day, 7);
    EXPECT_EQ(+gScenario.header.month, 12);
    EXPECT_EQ(+gScenario.header.year, 41);
    EXPECT_EQ(+gScenario.header.turnLimit[2], 10);
    EXPECT_EQ(+gScenario.header.victoryCount[0], 10);
    EXPECT_EQ(+gScenario.header.victoryCount[1], 0);
    EXPECT_EQ(+gScenario.players[0].country[0], COUNTRY_USA);
    EXPECT_EQ(+gScenario.players[1].side, SIDE_AXIS);
    EXPECT_EQ(+gScenario.players[3].seaTransMax, 3);
    EXPECT_EQ(+gScenario.hexes[39][44].bits, 0u);

    struct Case {
        u8 country, track;
    } cases[] = {{10, 2}, {20, 4}, {23, 6}, {8, 0}, {0, 0}};
    for (const Case& c : cases) {
        gScenario.players[0].country[0] = c.country;
        // Raised again before each call, since the call has to clear it even when the track is 0.
        gMusicHeld = 1;
        PlayScenarioMusic();
        EXPECT_EQ(gMusicTrack, c.track) << int(c.country);
        EXPECT_EQ(gMusicHeld, 0);
    }
}

}  // namespace
