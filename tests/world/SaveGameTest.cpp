/*
 * Builds a small two-player game, saves it, and checks the bytes of the file, what a load brings
 * back and which damaged files a load refuses. BuildGame fills the shared game globals, Save
 * writes them out and returns the bytes, and Load puts bytes, patched or not, into a file and
 * reads them into the same globals. WorldImage turns those globals into one string, so that a game
 * can be compared before and after. Several tests count file offsets from the texts and units that
 * BuildGame creates, so changing those moves the numbers there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UnitBuilder.h"
#include "world/Dossier.h"
#include "ui/Display.h"
#include "ui/MapObject.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Gamefile.h"
#include "world/Loadmap.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Place.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Weather.h"

namespace {

// The ids double as indices into gEquipmentTable, and the class list in SetUp follows the same
// order. EQ_COUNT becomes gNumEquipment, so the 900 used in a broken save is an id outside the
// table in use.
enum : u16 { EQ_RIFLES = 1, EQ_TRUCK = 2, EQ_TANK = 3, EQ_COUNT = 4 };
// The part of the file before this offset has a fixed layout. The texts, the units and the tails
// that follow vary in length, so their offsets are summed from here.
constexpr size_t kHead = sizeof(SavedGameHead);

// Copies the raw memory, so it suits only plain data. An array has to be passed as the array
// itself; through a pointer, only the bytes of the pointer would come out.
template <class T>
std::string Bytes(const T& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// The string table holds pointers, and their addresses differ from one load to the next, so the
// texts themselves go into the image. An empty slot is written as <null>, which keeps it apart
// from a slot holding an empty text.
std::string Row(i16 row) {
    std::string s;
    for (int i = 0; i < kStringSlots; ++i)
        s += std::string(gStringTable[row][i] ? gStringTable[row][i] : "<null>") + "|";
    return s;
}

// Everything a saved game holds, to tell whether a load changed the game.
std::string WorldImage() {
    std::string s = Bytes(gUnits) + Bytes(gPlayers) + Bytes(gScenario) + Bytes(gPrestige) +
                    Bytes(gHandicap) + Bytes(gLeaders) + Bytes(gDossiers) +
                    Bytes(gBridgeDestroyed) + Bytes(gCampaignProgress) + Bytes(gEmailPasswords) +
                    Bytes(gGameMap) + Bytes(gCampaign) + Bytes(gSaveDescription);
    s += Bytes(gActivePlayer) + Bytes(gActiveUnit) + Bytes(gTurn) + Bytes(gWeather) +
         Bytes(gPrecipitation) + Bytes(gWeatherTurnsLeft) + Bytes(gViewSide) +
         Bytes(gCampaignGame) + Bytes(gCampaignIx) + Bytes(gDeploymentPending) +
         Bytes(gScrollX) + Bytes(gScrollY);
    return s + Row(STR_SCENARIO) + Row(STR_CUSTOM_UNIT);
}

// Where two images part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "same";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // When one image is the beginning of the other, the loop stops at the end of the shorter one
    // and that length is reported as the offset.
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(i);
}

template <class T>
void PutAt(std::string& file, size_t offset, const T& v) {
    // A failed ASSERT returns from this helper only: nothing is written past the end, but the
    // calling test runs on with the failure recorded.
    ASSERT_LE(offset + sizeof v, file.size());
    std::memcpy(&file[offset], &v, sizeof v);
}

template <class T>
T GetAt(const std::string& file, size_t offset) {
    T v{};
    // Copied instead of read through a cast pointer because file offsets need not be aligned; the
    // dice state, for example, stands at the odd offset 13309. There is no range check, so the
    // caller has to know that the file is long enough.
    std::memcpy(&v, file.data() + offset, sizeof v);
    return v;
}

enum Kind { KIND_SCENARIO, KIND_CAMPAIGN, KIND_EMAIL };

class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
        const u8 classes[EQ_COUNT] = {CLASS_NONE, CLASS_INFANTRY, CLASS_TRUCK, CLASS_TANK};
        for (u16 id = 0; id < EQ_COUNT; ++id) {
            gEquipmentTable[id].eqClass = classes[id];
            gEquipmentTable[id].name = id;
            gEquipmentTable[id].flags = EQUIP_IN_USE;
            AddEquipCountry(gEquipmentTable[id], COUNTRY_GERMANY);
        }
        gNumEquipment = EQ_COUNT;
        // With a width of 30, x runs from 0 to 29, which makes 30 the first column that a broken
        // save can use for a unit off the map.
        WriteMap("test.map", 30, 20);
        WriteCampaign("camp.cam");
    }
    void TearDown() override { ResetGameState(); }
    // Forgets the game played or loaded, keeping the equipment, as a fresh program has it.
    static void ClearWorld() {
        ClearUnits(0);
        std::memset(gUnits, 0, sizeof gUnits);
        std::memset(gMapObjects, 0, sizeof gMapObjects);
        ClearPlayers();
        FreeAllStrings();
        std::memset(&gScenario, 0, sizeof gScenario);
        std::memset(&gCampaign, 0, sizeof gCampaign);
        std::memset(&gCampaignProgress, 0, sizeof gCampaignProgress);
        std::memset(gEmailPasswords, 0, sizeof gEmailPasswords);
        std::memset(gLeaders, 0, sizeof gLeaders);
        std::memset(gDossiers, 0, sizeof gDossiers);
        std::memset(gBridgeDestroyed, 0, sizeof gBridgeDestroyed);
        std::memset(gSaveDescription, 0, sizeof gSaveDescription);
        ResetGameGlobals();
    }
    void WriteMap(const char* name, u16 w, u16 h) {
        GameMap m;
        std::memset(&m, 0, sizeof m);
        m.mapNumber = -1;
        m.width = w;
        m.height = h;
        WriteBytes(dir.file(std::string("scenario/") + name), Bytes(m));
    }
    void WriteCampaign(const char* name) {
        CompiledCampaign c;
        std::memset(&c, 0, sizeof c);
        // Two blocks make 0 and 1 the usable indices. BuildGame picks 1, so a load that left the
        // index at zero would be noticed.
        c.blockCount = 2;
        CopyName(c.blocks[0].scenario, "one.scn");
        CopyName(c.blocks[1].scenario, "two.scn");
        WriteBytes(dir.file(std::string("scenario/") + name), Bytes(c));
    }
    static Unit& AddUnit(u8 player, i16 slot, u16 base, u16 x, u16 y) {
        // EXPECT is used because ASSERT needs a function returning void. The slot is claimed
        // before the unit is built, and it must be exactly the one asked for, since the tests look
        // units up by player and slot.
        EXPECT_EQ(AllocUnitSlotAt(player, slot), slot);
        EXPECT_NE(BuildUnit(player, static_cast<u8>(slot), base, x, y,
                            {.flags = 0, .moves = 0, .fuel = 0, .ammo = 0, .facing = 4, .loaded = true}),
                  nullptr);
        return gUnits[player][slot];
    }
    // A two-player game in its third turn: units in scattered slots, texts with holes.
    void BuildGame(Kind kind) {
        // Starting from a cleared world lets one test call this several times and get the same
        // game each time, apart from what the kind adds. The comparison of file sizes between the
        // kinds depends on that.
        ClearWorld();
        SetDefaultScenario();
        CopyName(gScenario.mapName, "test.map");
        CopyName(gScenario.descName, "brief");
        gScenario.header.groundCondition = 1;
        SetPlayer(0, SIDE_ALLIED, 0);
        SetPlayer(1, SIDE_AXIS, 1);
        gPlayers[1].computer = 1;
        ASSERT_TRUE(LoadMapFile("test.map", 1));
        gTurn = 3;
        gActivePlayer = 0;
        gViewSide = SIDE_ALLIED;
        gWeather = WEATHER_RAIN;
        gPrecipitation = WEATHER_RAIN;
        gWeatherTurnsLeft = 2;
        gPrestige[0] = 412;
        gPrestige[1] = -7;
        gHandicap[1] = 150;
        gScrollX = 96;
        gScrollY = 48;
        gBridgeDestroyed[3] = 1;
        gLeaders[0][2].flags = LEADER_IN_USE;
        gLeaders[0][2].nameIx = 17;
        CopyName(gDossiers[0].name, "Commander");
        gDossiers[0].kills[2] = 9;
        CopyName(gSaveDescription, "Before the river");
        gScenario.hexes[4][5].bits |= 1u << SHEX_OWNER_SHIFT;

        // Slots 0, 6 and 999 stand for the first slot, one behind a hole and the last of the row.
        // The text lengths 12, 8 and 9 go into the offset sums of the tests below.
        SetString(STR_SCENARIO, 0, "The crossing");
        SetString(STR_SCENARIO, 6, "Old mill");  // slot 5 stays empty
        SetString(STR_SCENARIO, 999, "Last slot");
        SetString(STR_CUSTOM_UNIT, 3, "Iron Guard");

        AddUnit(0, 0, EQ_RIFLES, 4, 5);
        Unit& tank = AddUnit(0, 7, EQ_TANK, 6, 5);
        // With this flag set, name is a slot of the STR_CUSTOM_UNIT row, so the 3 below leads
        // GetUnitName to "Iron Guard".
        tank.flags |= UNIT_CUSTOM_NAME;
        tank.name = 3;
        tank.leader = 3;
        tank.experience = 240;
        Unit& carried = AddUnit(0, 42, EQ_RIFLES, 8, 9);
        carried.organic = EQ_TRUCK;
        carried.current = EQ_TRUCK;
        // In slot order, so that their map objects are those a load gives them.
        Unit& waiting = AddUnit(1, 3, EQ_RIFLES, kOffMapX, kOffMapY);
        waiting.state = UNIT_IN_RESERVE;
        // Later than the current turn, 3, so the unit is still waiting when the game is saved.
        waiting.arrival = 5;
        Unit& enemy = AddUnit(1, 99, EQ_TANK, 10, 10);
        enemy.flags |= UNIT_SPOTTED;
        enemy.strength = 6;
        gActiveUnit = 7;

        if (kind == KIND_CAMPAIGN) {
            gCampaignGame = 1;
            gCampaignIx = 1;
            ASSERT_TRUE(LoadCompiledCampaign(dir.file("scenario/camp.cam").c_str()));
            ASSERT_TRUE(SetCampaignFileName("camp.cam"));
            gCampaignProgress.played[0] = 1;
            gCampaignProgress.result[0] = 2;
            gCampaignProgress.awards[7][0] = 1;
            CopyName(gCampaignProgress.blockText[0], "A hard start.");
        } else if (kind == KIND_EMAIL) {
            gEmailGame = 1;
            // No byte is zero, and the players' values don't overlap: with 21 bytes a password,
            // player 0 gets 1 to 21 and player 3 gets 121 to 141. Code that treated a password as
            // a C string or swapped two players would change the bytes.
            for (int p = 0; p < 4; ++p)
                for (int i = 0; i < kEmailPasswordSize; ++i)
                    gEmailPasswords[p][i] = static_cast<char>(p * 40 + i + 1);  // opaque, no NUL
        }
    }
    std::string SavePath(const char* name) { return dir.file(std::string("save/") + name); }
    // The kind sets at most one of the two flags, and a plain scenario save sets neither. The
    // replay tail is asked for separately, and the load has to ask for it in the same way.
    std::string Save(const char* name, Kind kind, i8 replayTail = 0) {
        std::filesystem::create_directories(dir.file("save"));
        const std::string path = SavePath(name);
        EXPECT_TRUE(SaveGameFile(path.c_str(), kind == KIND_CAMPAIGN, kind == KIND_EMAIL,
                                 replayTail));
        return ReadBytes(path);
    }
    // Only the e-mail part of the kind is passed on. LoadGameFile finds out from the file itself
    // whether it is a campaign save, so such a file also loads under KIND_SCENARIO.
    bool Load(const std::string& bytes, Kind kind, i8 replayTail = 0) {
        const std::string path = SavePath("in.sav");
        WriteBytes(path, bytes);
        return LoadGameFile(path.c_str(), kind == KIND_EMAIL, replayTail);
    }
    TempDir dir;
};

TEST_F(SaveGameTest, FixedPartHoldsEachItemAtItsOffset) {
    BuildGame(KIND_SCENARIO);
    const std::string file = Save("a.sav", KIND_SCENARIO);
    ASSERT_GT(file.size(), kHead);
    EXPECT_EQ(file[12], 0);
    EXPECT_EQ(file[13], 1);
    // Seventeen bytes take in the 16 characters and the NUL that ends them.
    EXPECT_EQ(file.substr(14, 17), std::string("Before the river") + '\0');
    EXPECT_EQ(GetAt<i16>(file, 264), 0);
    EXPECT_EQ(GetAt<i16>(file, 266), 7);
    EXPECT_EQ(file.substr(268, 24), Bytes(gPlayers));
    EXPECT_EQ(file.substr(292, sizeof gScenario), Bytes(gScenario));
    EXPECT_EQ(GetAt<i16>(file, 11642), 96);
    EXPECT_EQ(GetAt<i16>(file, 11648), 3);
    EXPECT_EQ(GetAt<i32>(file, 11650), WEATHER_RAIN);
    EXPECT_EQ(GetAt<i16>(file, 11660), 412);
    EXPECT_EQ(GetAt<i32>(file, 11672), 150);
    EXPECT_EQ(file[11684 + 3], 1);
    EXPECT_EQ(file.substr(11728, 720), Bytes(gLeaders));
    EXPECT_EQ(file.substr(12448, 856), Bytes(gDossiers));
    // The dice behind their tag, then zeros.
    EXPECT_EQ(file.substr(13305, 4), "DICE");
    EXPECT_EQ(GetAt<u32>(file, 13309), RandomState());
    EXPECT_EQ(GetAt<u32>(file, 13313), gLastSeed);
    // The 12 bytes taken off are the four letters of the tag and two 32-bit values, the state and
    // the last seed.
    EXPECT_EQ(file.substr(13317, kSaveReservedSize - 12), std::string(kSaveReservedSize - 12, '\0'));
    // Scenario texts: three entries, slot 6 after the hole at 5.
    EXPECT_EQ(GetAt<u16>(file, kHead), 3);
    // Each entry is a 16-bit slot, a 16-bit length and the characters without a NUL. "The
    // crossing" therefore takes 4 + 12 bytes after the count, and the next slot stands at kHead +
    // 2 + 16 = kHead + 18.
    EXPECT_EQ(GetAt<u16>(file, kHead + 2), 0);
    EXPECT_EQ(GetAt<u16>(file, kHead + 4), 12);
    EXPECT_EQ(file.substr(kHead + 6, 12), "The crossing");
    EXPECT_EQ(GetAt<u16>(file, kHead + 18), 6);
    // Custom names, then the five units, and nothing after them.
    const size_t names = kHead + 2 + (4 + 12) + (4 + 8) + (4 + 9);
    EXPECT_EQ(GetAt<u16>(file, names), 1);
    // The custom names use the same entry format: 2 bytes for the count, 4 for slot and length, 10
    // for "Iron Guard". With names at kHead + 43, the unit count stands at kHead + 59.
    const size_t units = names + 2 + 4 + 10;
    EXPECT_EQ(GetAt<u16>(file, units), 5);
    EXPECT_EQ(file.size(), units + 2 + 5 * sizeof(Unit));
    EXPECT_EQ(file.substr(units + 2, sizeof(Unit)), Bytes(gUnits[0][0]));
    // Free slots are left out of the file, so the unit in slot 99 of player 1 is the fifth record.
    // A record's position says nothing about its slot; the player and index fields inside it do.
    EXPECT_EQ(file.substr(units + 2 + 4 * sizeof(Unit), sizeof(Unit)), Bytes(gUnits[1][99]));
}

TEST_F(SaveGameTest, EachKindComesBackWholeAndSavesTheSameBytes) {
    for (Kind kind : {KIND_SCENARIO, KIND_CAMPAIGN, KIND_EMAIL}) {
        SCOPED_TRACE(kind);
        BuildGame(kind);
        // Outside network games a repeat of the last seed is ignored, so the seed must differ from
        // the 78 that ended the round before. The draw that follows moves the state on, which lets
        // state and last seed be checked as two separate values.
        SeedRandom(4321);
        Random(100);
        const u32 dice = RandomState();
        const std::string first = Save("a.sav", kind);
        const std::string world = WorldImage();
        const std::string units = Bytes(gUnits);

        // Another game runs when the save is loaded.
        ClearWorld();
        // Slot 5 is a hole in the save, so the load has to empty it and not just fill the slots
        // that the file lists.
        SetString(STR_SCENARIO, 5, "stale");
        gPrestige[0] = 1;
        SeedRandom(77);
        ASSERT_TRUE(Load(first, kind));

        EXPECT_EQ(RandomState(), dice) << "a loaded game draws what the saved one would have";
        EXPECT_EQ(gLastSeed, 4321u);
        EXPECT_EQ(gScenarioText[5], nullptr);
        EXPECT_STREQ(gScenarioText[6], "Old mill");
        EXPECT_STREQ(GetUnitName(&gUnits[0][7]), "Iron Guard");
        EXPECT_EQ(gTurn, 3);
        EXPECT_EQ(gWeather, WEATHER_RAIN);
        EXPECT_EQ(gPrestige[0], 412);
        EXPECT_EQ(gGroundCondition, 1);
        EXPECT_EQ(gUnits[1][99].state, UNIT_ON_MAP);
        EXPECT_EQ(gUnits[1][99].strength, 6);
        EXPECT_NE(gUnits[1][99].flags & UNIT_SPOTTED, 0u);
        EXPECT_EQ(gUnits[0][42].current, EQ_TRUCK);
        EXPECT_EQ(gUnits[1][3].state, UNIT_IN_RESERVE);
        EXPECT_EQ(GetStandingUnit(10, 10, 0), &gUnits[1][99]) << "the move map knows the units";
        EXPECT_EQ(gLocalPlayer, 0);
        // The units are compared alone first: a reported offset divided by sizeof(Unit) then gives
        // the position of the unit in gUnits.
        EXPECT_EQ(FirstDifference(Bytes(gUnits), units), "same");
        EXPECT_EQ(FirstDifference(WorldImage(), world), "same");

        const std::string second = Save("b.sav", kind);
        ASSERT_EQ(first.size(), second.size());
        // The comparison is reduced to a true or false so that a failure doesn't print two whole
        // binary files.
        EXPECT_TRUE(first.compare(12, std::string::npos, second, 12, std::string::npos) == 0)
            << "byte-identical but for the build stamp";

        // A file from before the dice were kept leaves them running.
        std::string untagged = first;
        // Wipes the tag together with the state and the last seed. The new seed below makes the
        // running state differ from the saved one, so a load that still restored the dice would be
        // caught.
        std::memset(&untagged[13305], 0, 12);
        SeedRandom(78);
        const u32 running = RandomState();
        ASSERT_TRUE(Load(untagged, kind));
        EXPECT_EQ(RandomState(), running);
    }
}

TEST_F(SaveGameTest, TailsFollowTheKind) {
    BuildGame(KIND_SCENARIO);
    const size_t plain = Save("a.sav", KIND_SCENARIO).size();
    // The texts and units are the same as before, so whatever exceeds the plain size is the tail.
    // A campaign adds a 16-bit block index and the progress record, an e-mail game its four
    // passwords of 21 bytes, 84 in all.
    BuildGame(KIND_CAMPAIGN);
    const std::string campaign = Save("c.csv", KIND_CAMPAIGN);
    ASSERT_EQ(campaign.size(), plain + 2 + sizeof(CampaignProgress));
    EXPECT_EQ(GetAt<i16>(campaign, plain), 1);
    EXPECT_EQ(campaign.substr(plain + 2), Bytes(gCampaignProgress));
    BuildGame(KIND_EMAIL);
    const std::string email = Save("e.eml", KIND_EMAIL);
    ASSERT_EQ(email.size(), plain + 84);
    EXPECT_EQ(email.substr(plain), Bytes(gEmailPasswords));

    // Loaded without asking for it, the e-mail tail is ignored and the passwords stay.
    std::memset(gEmailPasswords, 'x', sizeof gEmailPasswords);
    const std::string kept = Bytes(gEmailPasswords);
    // The load succeeds although 84 bytes remain unread, so extra data behind the expected end is
    // no reason to refuse a file.
    ASSERT_TRUE(Load(email, KIND_SCENARIO));
    EXPECT_EQ(Bytes(gEmailPasswords), kept);
}

TEST_F(SaveGameTest, BrokenSavesAreRefusedAndTheGameStays) {
    BuildGame(KIND_SCENARIO);
    // This file carries a replay tail, which starts with a 32-bit length right behind the units,
    // at the offset called tail below. The campaign file has none.
    const std::string good = Save("a.sav", KIND_SCENARIO, 1);
    BuildGame(KIND_CAMPAIGN);
    const std::string goodCampaign = Save("c.csv", KIND_CAMPAIGN);
    const size_t names = kHead + 2 + (4 + 12) + (4 + 8) + (4 + 9);
    const size_t units = names + 2 + 4 + 10;
    const size_t firstUnit = units + 2;
    const size_t tail = firstUnit + 5 * sizeof(Unit);

    using Patch = std::function<void(std::string&)>;
    // Each patch damages one thing in a copy of a file that loads. The expected step names the
    // check that must stop the load, so a file refused for some other reason fails the test.
    // Patches that need the offsets summed above capture them by value.
    struct Case {
        const char* what;
        int step;  // the code in the diagnostic
        bool campaign;
        Patch patch;
    } cases[] = {
        {"an empty file", -1, false, [](std::string& f) { f.clear(); }},
        {"the file ends in the scenario", 4, false, [](std::string& f) { f.resize(5000); }},
        {"the file ends in the state", 5, false, [](std::string& f) { f.resize(13000); }},
        {"the file ends after the fixed part", 6, false, [](std::string& f) { f.resize(kHead); }},
        {"the file ends inside a text", 8, false, [](std::string& f) { f.resize(kHead + 10); }},
        {"the file ends inside the units", 17, false,
         [=](std::string& f) { f.resize(firstUnit + 100); }},
        {"the replay tail is missing", -1, false, [=](std::string& f) { f.resize(tail); }},
        {"the replay tail is longer than the file", -1, false,
         [=](std::string& f) { PutAt<u32>(f, tail, 100000); }},
        {"active player 4", 1, false, [](std::string& f) { PutAt<i16>(f, 264, 4); }},
        {"active unit 100", 2, false, [](std::string& f) { PutAt<i16>(f, 266, 100); }},
        {"a player of side 5", 3, false, [](std::string& f) { f[268 + 4] = 5; }},
        {"month 13", 4, false, [](std::string& f) { PutAt<i16>(f, 292 + 10, 13); }},
        {"a map name without its NUL", 4, false,
         [](std::string& f) { std::memset(&f[292 + 11210], 'm', 20); }},
        {"a map name with a folder", 4, false,
         [](std::string& f) { std::memcpy(&f[292 + 11210], "../test.map", 12); }},
        {"a map that is not there", -1, false,
         [](std::string& f) { std::memcpy(&f[292 + 11210], "gone.map", 9); }},
        {"weather 9", -1, false, [](std::string& f) { PutAt<i32>(f, 11650, 9); }},
        {"view side 3", -1, false, [](std::string& f) { f[11646] = 3; }},
        {"a commander name without its NUL", 5, false,
         [](std::string& f) { std::memset(&f[12448], 'n', kDossierNameSize); }},
        {"more texts than slots", 6, false, [](std::string& f) { PutAt<u16>(f, kHead, 1001); }},
        {"a text slot beyond the row", 7, false,
         [](std::string& f) { PutAt<u16>(f, kHead + 18, 1000); }},
        {"text slots out of order", 7, false,
         [](std::string& f) { PutAt<u16>(f, kHead + 18, 0); }},
        {"a text longer than the file", 8, false,
         [](std::string& f) { PutAt<u16>(f, kHead + 4, 60000); }},
        {"a custom name of 21 characters", 13, false, [=](std::string& f) {
             // The text is replaced as a whole instead of only its length being raised, so the
             // units still follow in their place and the length is the one thing wrong. The
             // explicit count of 2 is needed because the length's second byte is a NUL, where a
             // plain conversion from the literal would stop.
             std::string longer = f.substr(0, names + 4);
             longer += std::string("\x15\x00", 2) + std::string(21, 'q');
             longer += f.substr(names + 2 + 4 + 10);
             f = longer;
         }},
        {"more units than slots", 16, false, [=](std::string& f) { PutAt<u16>(f, units, 401); }},
        {"a unit of player 4", 18, false,
         [=](std::string& f) { f[firstUnit + offsetof(Unit, player)] = 4; }},
        {"a unit slot of 100", 18, false,
         [=](std::string& f) { PutAt<u16>(f, firstUnit + offsetof(Unit, index), 100); }},
        {"two units in one slot", 18, false, [=](std::string& f) {
             // Index 0 is the slot of the first record, and both records belong to player 0.
             PutAt<u16>(f, firstUnit + sizeof(Unit) + offsetof(Unit, index), 0);
         }},
        {"a free unit", 17, false,
         [=](std::string& f) { f[firstUnit + offsetof(Unit, state)] = UNIT_FREE; }},
        {"an unknown base equipment", 17, false,
         [=](std::string& f) { PutAt<u16>(f, firstUnit + offsetof(Unit, base), 900); }},
        {"current equipment that is none of the unit's", 17, false,
         [=](std::string& f) { PutAt<u16>(f, firstUnit + offsetof(Unit, current), EQ_TANK); }},
        {"a unit off the map", 17, false,
         [=](std::string& f) { PutAt<u16>(f, firstUnit + offsetof(Unit, x), 30); }},
        {"a leader beyond the table", 17, false,
         [=](std::string& f) { f[firstUnit + offsetof(Unit, leader)] = 16; }},
        {"a campaign tail cut short", -1, true,
         [](std::string& f) { f.resize(f.size() - 10); }},
        {"a campaign block of 60", -1, true,
         [](std::string& f) { PutAt<i16>(f, f.size() - sizeof(CampaignProgress) - 2, 60); }},
        {"a campaign file with a folder", -1, true, [](std::string& f) {
             // The campaign's file name comes first in CampaignProgress, so the start of that
             // record can be patched directly. The 12 bytes are the 11 characters and their NUL.
             std::memcpy(&f[f.size() - sizeof(CampaignProgress)], "../camp.cam", 12);
         }},
        {"a campaign file that is not there", -1, true, [](std::string& f) {
             std::memcpy(&f[f.size() - sizeof(CampaignProgress)], "gone.cam", 9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = c.campaign ? goodCampaign : good;
        c.patch(bad);
        // A different game runs: the one from the other kind of save.
        BuildGame(c.campaign ? KIND_SCENARIO : KIND_CAMPAIGN);
        // Some of the damage sits in the tail, behind data that is sound by itself. Even then
        // nothing of the file may show in the game, so a load must not leave its earlier parts
        // behind when a later one fails.
        const std::string before = WorldImage();
        LogCapture log;
        EXPECT_FALSE(Load(bad, KIND_SCENARIO, c.campaign ? 0 : 1));
        // The space and newline after the number matter: without them, a search for step 1 would
        // also match 13, 16, 17 and 18.
        EXPECT_TRUE(log.has("error in LoadGame at " + std::to_string(c.step) + " \n"))
            << log.text();
        EXPECT_EQ(FirstDifference(WorldImage(), before), "same");
    }
    // The untouched files load.
    EXPECT_TRUE(Load(good, KIND_SCENARIO, 1));
    EXPECT_TRUE(Load(goodCampaign, KIND_SCENARIO, 0));
    EXPECT_EQ(gCampaignIx, 1);
}

TEST_F(SaveGameTest, AUnitThatCannotStandOnItsHexWaitsOffTheMap) {
    BuildGame(KIND_SCENARIO);
    std::string file = Save("a.sav", KIND_SCENARIO);
    // The tank of slot 7, the second record, stored on the riflemen's hex.
    const size_t names = kHead + 2 + (4 + 12) + (4 + 8) + (4 + 9);
    const size_t tank = names + 2 + 4 + 10 + 2 + sizeof(Unit);
    // Confirms that the summed offset really hits the tank's record before anything is
    // overwritten.
    ASSERT_EQ(GetAt<u16>(file, tank + offsetof(Unit, index)), 7);
    PutAt<u16>(file, tank + offsetof(Unit, x), 4);
    PutAt<u16>(file, tank + offsetof(Unit, y), 5);
    ASSERT_TRUE(Load(file, KIND_SCENARIO));
    const Unit& u = gUnits[0][7];
    // A unit outside the map gets the whole file refused, but one on a hex already taken is only
    // moved to the reserve. The riflemen come first in the file and keep the hex.
    EXPECT_EQ(u.state, UNIT_IN_RESERVE);
    // The unary plus hands the macro a copy of the value, since it takes its arguments by
    // reference.
    EXPECT_EQ(+u.x, kOffMapX);
    EXPECT_EQ(+u.y, kOffMapY);
    EXPECT_EQ(+u.experience, 240) << "the rest of the record is the game's";
    EXPECT_EQ(GetStandingUnit(4, 5, 0), &gUnits[0][0]);
}

TEST_F(SaveGameTest, TheFogOfWarFollowsThePlayersOfTheLoadedGame) {
    struct Case {
        const char* what;
        bool humanPlayer;
        u8 fogBefore;
        u8 fogAfter;
    } cases[] = {
        {"a game with a human player, after one that nobody watched", true, 0, 1},
        {"a game of computer players only", false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildGame(KIND_SCENARIO);
        // Player 1 is a computer player in BuildGame, so player 0 alone decides whether a human
        // takes part.
        gPlayers[0].computer = c.humanPlayer ? 0 : 1;
        const std::string file = Save("a.sav", KIND_SCENARIO);
        // Set after the save, and to the opposite of the expected result, so that only the load
        // can bring the right value.
        gFogOfWar = c.fogBefore;
        ASSERT_TRUE(Load(file, KIND_SCENARIO));
        EXPECT_EQ(gFogOfWar, c.fogAfter);
    }
}

TEST_F(SaveGameTest, LoadingMissingOrFolderFailsWithoutChange) {
    BuildGame(KIND_SCENARIO);
    const std::string before = WorldImage();
    LogCapture log;
    EXPECT_FALSE(LoadGameFile(SavePath("none.sav").c_str(), 0, 0));
    EXPECT_TRUE(log.has("could not open file "));
    std::filesystem::create_directories(SavePath("folder.sav"));
    EXPECT_FALSE(LoadGameFile(SavePath("folder.sav").c_str(), 0, 0));
    EXPECT_EQ(FirstDifference(WorldImage(), before), "same");
}

TEST_F(SaveGameTest, AFailedSaveKeepsTheOldFile) {
    BuildGame(KIND_SCENARIO);
    const std::string old = Save("a.sav", KIND_SCENARIO);
    // Changes the game so that a file written from now on would differ from the old one.
    gPrestige[0] = 1;
    // Nothing can be written beside the save: its temporary is taken by a folder.
    std::filesystem::create_directories(SavePath("a.sav.tmp~"));
    EXPECT_FALSE(SaveGameFile(SavePath("a.sav").c_str(), 0, 0, 0));
    EXPECT_EQ(ReadBytes(SavePath("a.sav")), old);
    // Saving doesn't create missing folders; it fails.
    EXPECT_FALSE(SaveGameFile(dir.file("no/such/folder/a.sav").c_str(), 0, 0, 0));
}

TEST_F(SaveGameTest, DescriptionsAreReadForTheList) {
    BuildGame(KIND_SCENARIO);
    std::string file = Save("a.sav", KIND_SCENARIO);
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    // The returned text belongs to the caller, who releases it with std::free. The same text also
    // goes into gSaveDescription, which was cleared above so that the check below can't pass on
    // what BuildGame left there.
    char* text = ReadSaveDescription(SavePath("a.sav").c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Before the river");
    EXPECT_STREQ(gSaveDescription, "Before the river");
    std::free(text);

    // A description filling its field is cut to 249 characters.
    std::memset(&file[14], 'd', kSaveDescriptionSize);
    WriteBytes(SavePath("long.sav"), file);
    text = ReadSaveDescription(SavePath("long.sav").c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), std::string(249, 'd'));
    std::free(text);

    // The description takes up bytes 14 to 263, so a file of 100 bytes ends inside it. That gives
    // null, just as a missing file does, and not a shortened text.
    WriteBytes(SavePath("short.sav"), file.substr(0, 100));
    EXPECT_EQ(ReadSaveDescription(SavePath("short.sav").c_str()), nullptr);
    EXPECT_EQ(ReadSaveDescription(SavePath("none.sav").c_str()), nullptr);
}

TEST_F(SaveGameTest, ASaveInsideAnotherFileLeavesTheReaderBehindIt) {
    BuildGame(KIND_EMAIL);
    const std::string save = Save("e.eml", KIND_EMAIL);
    const std::string path = SavePath("stream.bin");
    // The four bytes in front expose a reader that uses positions counted from the start of the
    // file, and the four behind one that takes the end of the file for the end of the save.
    WriteBytes(path, "HEAD" + save + "MORE");
    platform::File* f = platform::OpenFile(path.c_str(), platform::OpenMode::Read);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(platform::SeekFile(f, 4));
    ClearWorld();
    EXPECT_TRUE(LoadGame(f, 1, 0));
    // The position includes the 84 bytes of passwords, so the tail has to be read to its last
    // byte. LoadGame leaves the file open, and closing it is up to the caller.
    EXPECT_EQ(platform::TellFile(f), static_cast<int64_t>(4 + save.size()));
    platform::CloseFile(f);
    EXPECT_EQ(gPrestige[0], 412);
}

}  // namespace
