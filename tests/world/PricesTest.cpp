// Prices in prestige, purchases, upgrades and the equipment lists they choose from: the
// price table, what a purchase refuses and what it gives the unit, the upgrade's rules and
// how it reaches a second machine, and the order and limits of the lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MessageTap.h"
#include "WorldFixture.h"
#include "net/Message.h"
#include "ui/ScreenActions.h"
#include "world/GameState.h"
#include "world/Mount.h"
#include "world/Prices.h"
#include "world/Unit.h"

namespace {

enum : u8 { TRACK = 0, LEG = 3, TOWED = 4 };

// Id 0 stands for no equipment. EQ_COUNT is also what gNumEquipment is set to, which makes it the
// first id that must be refused.
enum : u16 {
    PANZER = 1,     // tank, cost 10
    TIGER = 2,      // tank, cost 15
    LIGHT = 3,      // tank, cost 7
    LORRY = 4,      // truck, cost 4, fuel 30
    HALFTRACK = 5,  // truck, cost 6, fuel 40
    PAK = 6,        // antitank gun, cost 8, no fuel
    PAK2 = 7,       // antitank gun, cost 11, no fuel
    CART = 8,       // truck, cost 3
    RIFLES = 9,     // infantry, cost 5, Italian too
    EQ_COUNT = 10,
};

constexpr u8 kGermany = COUNTRY_GERMANY, kItaly = COUNTRY_ITALY;

class PricesTest : public WorldTest {
protected:
    // Also called by hand inside two tests after ResetGameState, so it must set everything the
    // cases rely on. Germany comes before Italy in the player's countries, and that order decides
    // the nation of a purchase.
    void SetUp() override {
        WorldTest::SetUp();
        gNumEquipment = EQ_COUNT;
        Make(PANZER, CLASS_TANK, TRACK, 6, 10).maxFuel = 50;
        Make(TIGER, CLASS_TANK, TRACK, 5, 15).maxFuel = 40;
        Make(LIGHT, CLASS_TANK, TRACK, 7, 7).maxFuel = 60;
        Make(LORRY, CLASS_TRUCK, TRACK, 8, 4).maxFuel = 30;
        Make(HALFTRACK, CLASS_TRUCK, TRACK, 7, 6).maxFuel = 40;
        Make(PAK, CLASS_ANTITANK, TOWED, 1, 8).maxAmmo = 7;
        Make(PAK2, CLASS_ANTITANK, TOWED, 1, 11).maxAmmo = 9;
        Make(CART, CLASS_TRUCK, TRACK, 4, 3).maxFuel = 20;
        AddEquipCountry(Make(RIFLES, CLASS_INFANTRY, LEG, 3, 5), kItaly);
        SetPlayer(0, SIDE_AXIS, 0);
        gScenario.players[0].country[0] = kGermany;
        gScenario.players[0].country[1] = kItaly;
        gActivePlayer = 0;
        gPrestige[0] = 1000;
        gSent.clear();
        gGameMessageTap = TapMessage;
    }
    void TearDown() override {
        // The tap is a global and is taken out before the base class tears down, so nothing sent
        // from then on is collected.
        gGameMessageTap = nullptr;
        gSent.clear();
        WorldTest::TearDown();
    }
    // Gives each record what the lists ask for: in use, German and available from January 1940.
    // The name is 100 plus the id, so the tank with id 1 is called 101 and an upgrade to id 2
    // shows as 102. The reference returned lets callers set fuel, ammunition or a second country.
    static EquipmentRecord& Make(u16 id, u8 eqClass, u8 mode, u8 move, u8 cost) {
        EquipmentRecord& e = Equip(id, eqClass, 0, mode, move);
        e.cost = cost;
        e.name = static_cast<u16>(100 + id);
        e.maxAmmo = 5;
        e.year = 40;
        e.month = 1;
        e.flags = EQUIP_IN_USE;
        AddEquipCountry(e, kGermany);
        return e;
    }
    // A core unit of player 0 in reserve.
    static Unit& Core(u16 base, u16 organic = 0, u8 strength = 10) {
        Unit& u = AddUnit(0, base, 2, 2, 0);
        u.state = UNIT_IN_RESERVE;
        u.organic = organic;
        u.strength = strength;
        return u;
    }
};

// ---- The price table ----

TEST_F(PricesTest, PricesAreCostPointsTimesTheMultiplier) {
    // With a multiplier of 12 the gun and its lorry cost (8 + 4) x 12 = 144. Ids of 0 or below add
    // nothing, so a transport can be priced alone: 4 x 12 = 48.
    struct Case {
        i16 equipment, transport;
        u8 auxiliary;
        i16 price;
    };
    for (const Case c : {Case{PANZER, 0, 0, 120}, Case{PANZER, 0, 1, 120}, Case{PAK, LORRY, 0, 144},
                         Case{0, LORRY, 0, 48}, Case{0, 0, 0, 0}, Case{-3, -1, 0, 0}}) {
        EXPECT_EQ(GetEquipCost(c.equipment, c.transport, c.auxiliary), c.price)
            << c.equipment << "+" << c.transport;
    }
    // Changes only the auxiliary entry: the tank costs 10 x 9 = 90, while the core gun below still
    // costs 144 until its auxiliary flag is set.
    gCostMultiplier[1] = 9;
    EXPECT_EQ(GetEquipCost(PANZER, 0, 1), 90) << "auxiliary units have a multiplier of their own";
    Unit& u = Core(PAK, LORRY);
    EXPECT_EQ(GetUnitCost(&u), 144);
    u.flags |= UNIT_AUXILIARY;
    EXPECT_EQ(GetUnitCost(&u), 12 * 9);
    EXPECT_EQ(GetUnitCost(nullptr), 0);
    // Puts back the multiplier with which the other expected prices are worked out.
    gCostMultiplier[1] = 12;
}

// Each part costs its new price less half the old one, times the strength but at least 12. Whether
// a part is dearer is decided on full prices: going from 10 to 7 is free, although 7 less half of
// 10 would leave 2 points to pay. A cheaper or dropped part gives no refund.
TEST_F(PricesTest, AnUpgradeCostsTheNewPriceLessHalfTheOldForEachDearerPart) {
    struct Case {
        const char* what;
        u16 base, organic;
        u8 strength, ability;
        u16 equipment, transport;
        i16 price;
    };
    const Case cases[] = {
        {"cheaper equipment", PANZER, 0, 10, 0, LIGHT, 0, 0},
        {"dearer, strength below 12", PANZER, 0, 10, 0, TIGER, 0, 12 * (15 - 5)},
        {"dearer, strength 15", PANZER, 0, 15, 0, TIGER, 0, 15 * (15 - 5)},
        {"leader halves", PANZER, 0, 10, ABILITY_HALF_COST_REINFORCE, TIGER, 0, 12 * 10 / 2},
        {"odd half rounds down", LIGHT, 0, 10, 0, PANZER, 0, 12 * (10 - 3)},
        {"first transport counts whole", PAK, 0, 10, 0, PAK2, LORRY, 12 * ((11 - 4) + 4)},
        {"dearer transport", PAK, LORRY, 10, 0, PAK2, HALFTRACK, 12 * ((11 - 4) + (6 - 2))},
        {"same transport", PAK, LORRY, 10, 0, PAK2, LORRY, 12 * (11 - 4)},
        {"old transport without a new one", PAK, HALFTRACK, 10, 0, PAK2, 0, 12 * (11 - 4)},
        // Each part reaches the other machines apart, so each is halved apart:
        // 13 x 7 / 2 + 13 x 3 / 2 = 45 + 19.
        {"leader halves each part", PAK, 0, 13, ABILITY_HALF_COST_REINFORCE, PAK2, CART, 45 + 19},
    };
    // Every case starts from a reset state, so no unit or leader of the case before can affect the
    // price.
    for (const Case& c : cases) {
        ResetGameState();
        SetUp();
        Unit& u = Core(c.base, c.organic, c.strength);
        if (c.ability) GiveLeader(&u, c.ability);
        EXPECT_EQ(GetUpgradeCost(&u, c.equipment, c.transport), c.price) << c.what;
    }
    EXPECT_EQ(GetUpgradeCost(nullptr, TIGER, 0), 0);
    // Without valid equipment the price is 0, even when a transport is named.
    EXPECT_EQ(GetUpgradeCost(&Core(PANZER), 0, LORRY), 0);
}

// ---- Purchases ----

TEST_F(PricesTest, APurchaseRefusesWhatItCannotPayOrMake) {
    // The prestige rows sit one point under the price: the tank costs 120 and has 119, the gun
    // with its lorry costs 144 and has 143. A refusal returns -1 and must leave prestige, messages
    // and units as they were.
    struct Case {
        const char* what;
        i16 equipment, transport;
        i16 prestige;
    };
    for (const Case c :
         {Case{"id 0", 0, 0, 1000}, Case{"id past the table", EQ_COUNT, 0, 1000},
          Case{"id 1000", 1000, 0, 1000}, Case{"a tank as transport", PAK, PANZER, 1000},
          Case{"one point short", PANZER, 0, 119}, Case{"short with the transport", PAK, LORRY, 143}}) {
        gPrestige[0] = c.prestige;
        gSent.clear();
        EXPECT_EQ(BuyUnit(c.equipment, c.transport, 0, BUY_CORE, BUY_PAID), -1) << c.what;
        EXPECT_EQ(gPrestige[0], c.prestige) << c.what;
        EXPECT_TRUE(gSent.empty()) << c.what;
        EXPECT_EQ(CountAllUnits(), 0) << c.what;
    }
    // No free slot: nothing is paid and nothing sent.
    for (int k = 0; k < kMaxUnits; ++k) gUnits[0][k].state = UNIT_IN_RESERVE;
    gPrestige[0] = 1000;
    EXPECT_EQ(BuyUnit(PANZER, 0, 0, BUY_CORE, BUY_PAID), -1);
    EXPECT_EQ(gPrestige[0], 1000);
    EXPECT_TRUE(gSent.empty());
}

TEST_F(PricesTest, APurchasePaysSendsAndFillsTheUnit) {
    // The truck goes into organic and carrier stays 0. The gun has no fuel of its own, so its 30
    // comes from the lorry.
    const i16 slot = BuyUnit(PAK, LORRY, 0, BUY_CORE, BUY_PAID);
    ASSERT_GE(slot, 0);
    const Unit& u = gUnits[0][slot];
    EXPECT_EQ(gPrestige[0], 1000 - 144);
    EXPECT_EQ(+u.state, UNIT_IN_RESERVE);
    EXPECT_EQ(V(u.base), PAK);
    EXPECT_EQ(V(u.organic), LORRY);
    EXPECT_EQ(V(u.carrier), 0);
    EXPECT_EQ(+u.fuel, 30) << "a gun without fuel takes its truck's";
    EXPECT_EQ(+u.nation, kGermany);
    EXPECT_FALSE(V(u.flags) & UNIT_AUXILIARY);
    // Asserted rather than expected, because gSent[0] is read next and would not exist if nothing
    // had been sent.
    ASSERT_EQ(CountSent(MSG_PURCHASE), 1u);
    MsgPurchase m;
    std::memcpy(&m, gSent[0].body.data(), sizeof m);
    EXPECT_EQ(m.equipment, PAK);
    EXPECT_EQ(m.transport, LORRY);
    EXPECT_EQ(m.player, 0);
    EXPECT_EQ(m.auxiliary, 0);

    // The computer's purchases are auxiliary units; a transport id below 1 is none.
    const i16 aux = BuyUnit(PANZER, -1, 0, BUY_AUXILIARY, BUY_PAID);
    ASSERT_GE(aux, 0);
    EXPECT_TRUE(V(gUnits[0][aux].flags) & UNIT_AUXILIARY);
    EXPECT_EQ(V(gUnits[0][aux].organic), 0);
    EXPECT_EQ(+gUnits[0][aux].fuel, 50);
}

TEST_F(PricesTest, AForcedPurchaseNeverRefusesForPrestigeAndIsNotSentAgain) {
    // The tank costs 15 x 12 = 180, far more than 30. A forced purchase goes through and takes
    // what there is, leaving 0 instead of -150.
    gPrestige[0] = 30;
    const i16 slot = BuyUnit(TIGER, 0, 0, BUY_CORE, BUY_FORCED);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gPrestige[0], 0) << "never below 0";
    EXPECT_TRUE(gSent.empty());
    // In the scenario editor purchases cost nothing and are not sent.
    gPrestige[0] = 0;
    // This mode lifts the price even from a BUY_PAID purchase, which would otherwise fail with 0
    // prestige.
    gScenarioSettingsMode = 1;
    EXPECT_GE(BuyUnit(TIGER, 0, 0, BUY_CORE, BUY_PAID), 0);
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_TRUE(gSent.empty());
    gScenarioSettingsMode = 0;
}

// The player's countries are tried in order. Rifles are German and Italian: Germany wins while it
// is first, and once the USA takes its place the second country, Italy, does. The tank is German
// only, so neither country fields it and the first one, the USA, is used.
TEST_F(PricesTest, APurchaseServesInTheFirstOfThePlayersCountriesThatFieldsIt) {
    // Every machine gives the unit the same country, as the message names none.
    const i16 italian = BuyUnit(RIFLES, 0, 0, BUY_CORE, BUY_PAID);
    EXPECT_EQ(+gUnits[0][italian].nation, kGermany);
    gScenario.players[0].country[0] = COUNTRY_USA;
    EXPECT_EQ(+gUnits[0][BuyUnit(RIFLES, 0, 0, BUY_CORE, BUY_PAID)].nation, kItaly);
    EXPECT_EQ(+gUnits[0][BuyUnit(PANZER, 0, 0, BUY_CORE, BUY_FORCED)].nation, COUNTRY_USA)
        << "none of them fields it: the player's first";
}

// ---- Upgrades ----

TEST_F(PricesTest, AnUpgradeChangesTheEquipmentNameFuelAndAmmunition) {
    Unit& u = Core(PANZER);
    // Fuel and ammunition start low so that the refill shows: fuel goes to the new maximum of 40,
    // ammunition to twice the maximum, 2 x 5 = 10.
    u.fuel = 3;
    u.ammo = 1;
    u.name = 101;
    ASSERT_TRUE(UpgradeUnitEquipment(&u, TIGER, 0, 0));
    EXPECT_EQ(V(u.base), TIGER);
    EXPECT_EQ(V(u.current), TIGER);
    EXPECT_EQ(V(u.name), 102);
    EXPECT_EQ(+u.fuel, 40);
    EXPECT_EQ(+u.ammo, 10);
    EXPECT_EQ(gPrestige[0], 1000 - 120);
    // A unit with a name of its own keeps it; too little prestige ends at 0.
    u.flags |= UNIT_CUSTOM_NAME;
    u.name = 7;
    gPrestige[0] = 5;
    ASSERT_TRUE(UpgradeUnitEquipment(&u, PANZER, 0, 0));
    EXPECT_EQ(V(u.name), 7);
    EXPECT_EQ(gPrestige[0], 5) << "cheaper costs nothing";
    // The price is 120 with only 5 left. An upgrade does not refuse for lack of prestige but stops
    // at 0.
    ASSERT_TRUE(UpgradeUnitEquipment(&u, TIGER, 0, 0));
    EXPECT_EQ(gPrestige[0], 0);
}

// A transport of 0 means no new one, not that the old one goes: the gun keeps its lorry through
// the first upgrade. Only equipment that cannot ride loses the truck, and fuel then comes from the
// tank itself. The steps build on each other, each starting from the unit the last one left.
TEST_F(PricesTest, AnUpgradeKeepsTheTruckOnlyForEquipmentThatRides) {
    Unit& gun = Core(PAK, LORRY);
    ASSERT_TRUE(UpgradeUnitEquipment(&gun, PAK2, 0, 0));
    EXPECT_EQ(V(gun.organic), LORRY) << "a gun keeps its truck";
    EXPECT_EQ(+gun.fuel, 30) << "and drives on its truck's fuel";
    EXPECT_EQ(+gun.ammo, 18);
    ASSERT_TRUE(UpgradeUnitEquipment(&gun, PAK2, HALFTRACK, 0));
    EXPECT_EQ(V(gun.organic), HALFTRACK);
    EXPECT_EQ(V(gun.current), PAK2) << "the upgrade does not mount the unit";
    EXPECT_EQ(+gun.fuel, 40);
    ASSERT_TRUE(UpgradeUnitEquipment(&gun, PANZER, 0, 0));
    EXPECT_EQ(V(gun.organic), 0) << "a tank has no truck";
    EXPECT_EQ(+gun.fuel, 50);
}

TEST_F(PricesTest, AnUpgradeRefusesBadChoicesAndWhatTheUnitHasChangesNothing) {
    Unit& u = Core(PAK, LORRY);
    // The low fuel would give away a refill. The copy taken here is compared at the end and so
    // covers the refused calls as well as the repeated choices.
    u.fuel = 2;
    const Unit before = u;
    EXPECT_FALSE(UpgradeUnitEquipment(&u, 0, 0, 0));
    EXPECT_FALSE(UpgradeUnitEquipment(&u, EQ_COUNT, 0, 0));
    EXPECT_FALSE(UpgradeUnitEquipment(&u, PAK2, PANZER, 0)) << "a tank is no truck";
    EXPECT_FALSE(UpgradeUnitEquipment(nullptr, PAK2, 0, 0));
    Unit& tank = Core(PANZER);
    EXPECT_FALSE(UpgradeUnitEquipment(&tank, TIGER, LORRY, 0)) << "a tank does not ride";
    // The copy has the same contents but lies outside gUnits, and that alone must make the upgrade
    // fail.
    Unit copy = u;
    EXPECT_FALSE(UpgradeUnitEquipment(&copy, PAK2, 0, 0)) << "only units of the table";
    // Its own equipment and truck again: no refill for nothing, nothing sent.
    EXPECT_TRUE(UpgradeUnitEquipment(&u, PAK, LORRY, 0));
    // Transport 0 keeps the lorry, so this too asks for exactly what the unit has.
    EXPECT_TRUE(UpgradeUnitEquipment(&u, PAK, 0, 0));
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    EXPECT_EQ(gPrestige[0], 1000);
    EXPECT_TRUE(gSent.empty());
}

// Units and prestige, which an upgrade changes, as bytes.
std::string Snapshot() {
    std::string s(reinterpret_cast<const char*>(gUnits), sizeof gUnits);
    return s + std::string(reinterpret_cast<const char*>(gPrestige), sizeof gPrestige);
}

// Applies the sent messages to the state from before the upgrade and expects the same result.
// Equipment and truck travel in separate messages, two when both change. A truck that goes because
// the new equipment cannot ride needs no message of its own. With strength 13 the leader case
// costs 45 + 19 = 64; halving the sum of 130 would give 65, and the two machines would drift
// apart.
TEST_F(PricesTest, AnUpgradeAppliedOnASecondMachineReachesTheSameState) {
    struct Case {
        const char* what;
        u16 base, organic, equipment, transport;
        u8 ability;
        size_t messages;
    };
    for (const Case c :
         {Case{"equipment", PANZER, 0, TIGER, 0, 0, 1}, Case{"truck only", PAK, LORRY, PAK, HALFTRACK, 0, 1},
          Case{"both with a leader", PAK, 0, PAK2, CART, ABILITY_HALF_COST_REINFORCE, 2},
          Case{"truck dropped", PAK, LORRY, PANZER, 0, 0, 1}}) {
        ResetGameState();
        SetUp();
        Unit& u = Core(c.base, c.organic, 13);
        if (c.ability) GiveLeader(&u, c.ability);
        const std::string start = Snapshot();
        const uint64_t startDigest = WorldDigest();
        ASSERT_TRUE(
            UpgradeUnitEquipment(&u, static_cast<i16>(c.equipment), static_cast<i16>(c.transport), 0));
        const std::string here = Snapshot();
        const uint64_t hereDigest = WorldDigest();
        // If the digest did not react to the upgrade, the equal digests at the end would prove
        // nothing.
        EXPECT_NE(hereDigest, startDigest) << c.what;
        ASSERT_EQ(gSent.size(), c.messages) << c.what;
        // Copied because gSent is cleared before the messages are applied, so that whatever
        // applying them sends can be seen.
        const std::vector<SentMessage> sent = gSent;
        for (const SentMessage& m : sent) {
            EXPECT_EQ(m.id, MSG_CHANGE_MOUNT);
            EXPECT_TRUE(IsRecordedMessage(m.id)) << "the replay records it";
        }

        // The second machine stands where this one stood before the upgrade.
        std::memcpy(gUnits, start.data(), sizeof gUnits);
        std::memcpy(gPrestige, start.data() + sizeof gUnits, sizeof gPrestige);
        gSent.clear();
        // Applied in sending order. Applying must not send anything, or two machines would answer
        // each other's messages.
        for (const SentMessage& m : sent)
            EXPECT_TRUE(ApplyGameMessage(m.id, static_cast<i32>(m.body.size()), m.body.data(), 0)) << c.what;
        EXPECT_TRUE(gSent.empty()) << c.what << ": nothing goes back";
        // Compared inside EXPECT_TRUE, so a failure prints the case and not two long strings of
        // raw bytes.
        EXPECT_TRUE(Snapshot() == here) << c.what;
        EXPECT_EQ(WorldDigest(), hereDigest) << c.what << ": the regression digest agrees";
    }
}

TEST_F(PricesTest, AnUpgradeFromAPlayerNotOnTurnIsRefused) {
    Unit& u = Core(PANZER);
    ASSERT_TRUE(UpgradeUnitEquipment(&u, TIGER, 0, 0));
    const SentMessage m = gSent[0];
    // Taking the unit back to its old tank makes a message that is wrongly applied visible in
    // base. The message itself is a real one, accepted conditions and all; only the active player
    // differs.
    u.base = u.current = PANZER;
    gActivePlayer = 1;
    EXPECT_FALSE(ApplyGameMessage(m.id, static_cast<i32>(m.body.size()), m.body.data(), 0));
    EXPECT_EQ(V(u.base), PANZER);
}

// ---- Lists ----

TEST_F(PricesTest, ThePurchaseListHoldsTheClassAndCountryDearestFirst) {
    gEquipmentTable[LIGHT].year = 42;  // not yet
    gEquipmentTable[LIGHT].month = 7;
    gEquipmentTable[TIGER].cost = 10;  // as dear as the Panzer: id order
    BuildPurchaseList(CLASS_TANK, kGermany, 42, 6, 0);
    ASSERT_EQ(gNewEquipmentCount, 2);
    EXPECT_EQ(gNewEquipment[0], PANZER);
    EXPECT_EQ(gNewEquipment[1], TIGER);
    BuildPurchaseList(CLASS_TANK, kGermany, 42, 7, 0);
    EXPECT_EQ(gNewEquipmentCount, 3) << "available in its first month";
    // Each flag hides one tank from one kind of buyer, so both values of the last argument leave
    // two of the three.
    gEquipmentTable[PANZER].flags |= EQUIP_NOT_FOR_HUMANS;
    gEquipmentTable[TIGER].flags |= EQUIP_NOT_FOR_COMPUTER;
    BuildPurchaseList(CLASS_TANK, kGermany, 42, 7, 0);
    EXPECT_EQ(gNewEquipmentCount, 2);
    BuildPurchaseList(CLASS_TANK, kGermany, 42, 7, 1);
    EXPECT_EQ(gNewEquipmentCount, 2);
    BuildPurchaseList(CLASS_TANK, kItaly, 42, 7, 0);
    EXPECT_EQ(gNewEquipmentCount, 0);
    // A shorter list must not leave old ids behind, so the first entry is checked as well as the
    // count.
    EXPECT_EQ(gNewEquipment[0], 0) << "emptied";
}

// Transports are ordered by date and then id, not by price as in the purchase list. The lorry has
// the lowest id but is moved to 1941, so it comes after the two trucks from 1940.
TEST_F(PricesTest, TheTransportListHoldsTheEarliestTwenty) {
    // Trucks of one date go in id order; later ones after earlier ones.
    gEquipmentTable[LORRY].year = 41;
    BuildTransportList(kGermany, 42, 1);
    ASSERT_EQ(gTransportCount, 3);
    EXPECT_EQ(gTransportList[0], HALFTRACK);
    EXPECT_EQ(gTransportList[1], CART);
    EXPECT_EQ(gTransportList[2], LORRY);
    BuildTransportList(kGermany, 40, 12);
    EXPECT_EQ(gTransportCount, 2) << "the lorry comes later";
    BuildTransportList(kItaly, 42, 1);
    EXPECT_EQ(gTransportCount, 0);

    // More trucks than the list holds: the earliest twenty stay, the rest are left out.
    gNumEquipment = 40;
    // Adds 30 trucks, making 33 for 20 places. Ids 25 to 39 are the earliest but come last in the
    // table, so keeping the first twenty found would be wrong. The order is 25 to 39, then the two
    // from 1940, then the 1941 ones by id: 4, 10 and 11. Ids 12 to 24 drop out.
    for (u16 id = EQ_COUNT; id < 40; ++id) {
        Make(id, CLASS_TRUCK, TRACK, 5, 4);
        gEquipmentTable[id].year = static_cast<u8>(id < 25 ? 41 : 39);
    }
    BuildTransportList(kGermany, 42, 1);
    ASSERT_EQ(gTransportCount, kMaxTransportList);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(gTransportList[k], 25 + k) << "the 1939 trucks first";
    EXPECT_EQ(gTransportList[15], HALFTRACK);
    EXPECT_EQ(gTransportList[16], CART);
    EXPECT_EQ(gTransportList[17], LORRY);
    EXPECT_EQ(gTransportList[18], EQ_COUNT);
    EXPECT_EQ(gTransportList[19], EQ_COUNT + 1);
}

}  // namespace
