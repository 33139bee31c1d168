#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "world/GameState.h"
#include "world/ShapeNames.h"

namespace {

class ShapeNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
    void TearDown() override { ResetGameState(); }
    static void Equip(u16 id, u8 cls, const char* icon) {
        gEquipmentTable[id].eqClass = cls;
        std::strcpy(gEquipmentTable[id].icon, icon);
        if (id >= gNumEquipment) gNumEquipment = static_cast<u16>(id + 1);
    }
    static i16 Slot(const char* name) {
        i16 s = -1;
        EXPECT_TRUE(FindShapeName(name, &s)) << name;
        return s;
    }
};

TEST_F(ShapeNamesTest, IndexStaysSortedAndIgnoresCase) {
    for (const char* n : std::initializer_list<const char*>{"tk3", "I30", "bridg", "TK3", "aa1", "", nullptr, "zz"})
        AddShapeName(n);
    ASSERT_EQ(gShapeNameCount, 5);
    const char* order[] = {"aa1", "bridg", "I30", "tk3", "zz"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(gShapeNameIndex[i], order[i]);

    i16 slot = -1;
    EXPECT_TRUE(FindShapeName("i30", &slot));
    EXPECT_EQ(slot, 2);
    // A miss names the place where the name would go.
    EXPECT_FALSE(FindShapeName("b", &slot));
    EXPECT_EQ(slot, 1);
    EXPECT_FALSE(FindShapeName("zzz", &slot));
    EXPECT_EQ(slot, 5);
    EXPECT_FALSE(FindShapeName("a", &slot));
    EXPECT_EQ(slot, 0);
    EXPECT_FALSE(FindShapeName("", &slot));
    gShapeNameCount = 0;
    EXPECT_FALSE(FindShapeName("x", &slot));
    EXPECT_EQ(slot, 0);
}

TEST_F(ShapeNamesTest, EquipmentGetsItsIconOrTheDefaultOfItsClass) {
    Equip(1, CLASS_TANK, "tk3");        // loaded icon
    Equip(2, CLASS_INFANTRY, "inf9");   // listed, not loaded
    Equip(3, CLASS_FIGHTER, "ftr9");    // listed, not loaded
    Equip(4, CLASS_DESTROYER, "dd9");   // listed, not loaded: naval default
    Equip(5, CLASS_SEA_TRANS, "st9");   // listed, not loaded: class 18 takes the general one
    Equip(6, CLASS_CRUISER, "TBD");     // its own icon is the general default
    Equip(7, CLASS_TAC_BOMBER, "");     // no icon name at all
    Equip(8, CLASS_INFANTRY, "");
    Equip(9, CLASS_SUB, "");
    for (const char* n : {"TBD", "GP20", "I30", "GEN20"}) AddShapeName(n);
    ASSERT_TRUE(BuildShapeNameIndex());
    // Loaded as the game loads them, into memory of their own that the reset frees.
    gIconShapes[Slot("tk3")].data = static_cast<u8*>(std::malloc(1));
    gIconShapes[Slot("TBD")].data = static_cast<u8*>(std::malloc(1));
    AssignEquipmentShapes();

    EXPECT_EQ(gBridgeIconSlot, Slot("bridg"));
    struct Case {
        u16 id;
        const char* shape;
    } cases[] = {{1, "tk3"}, {2, "I30"}, {3, "GP20"}, {4, "GEN20"}, {5, "TBD"},
                 {6, "TBD"}, {7, "GP20"}, {8, "I30"}, {9, "TBD"}};
    for (const Case& c : cases) {
        u16 shape = gEquipmentTable[c.id].shape;  // packed field: no reference to it
        EXPECT_EQ(shape, Slot(c.shape)) << c.id;
    }
}

}  // namespace
