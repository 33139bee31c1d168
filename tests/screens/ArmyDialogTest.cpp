// "Create Army" and "Choose Transport" over a demo scenario, driven as a person does: the
// lists of each player, adding from the filtered equipment list, selecting, giving and taking
// an organic transport, renaming, re-equipping, deleting, the field checks and Delete Army.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DemoScreenFixture.h"
#include "editors/EquipEditor.h"
#include "editors/Editunit.h"
#include "platform/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/DialogDriver.h"
#include "world/Mount.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

using namespace dialogtest;

// Drives the army dialog and its nested boxes with scripts of steps over a loaded demo scenario,
// then checks the controls, the unit table and the saved file. Each step is a function run while a
// dialog is open; it checks what the step before caused and then gives the next input, since a
// click takes effect only after the step has returned. Run installs the script and opens the
// dialog, which returns once a step has closed it. State is shared through globals such as gUnits,
// gActivePlayer, gActiveUnit and equipIx, which both the dialog and the checks read.
enum : u16 {
    EQUIPMENT = 1015,
    NATIONALITY = 1017,
    CLASS = 1019,
    QUIT = 1056,
    AUX_LIST = 1101,
    LIST = 1102,
    ADD = 1104,
    DELETE = 1105,
    AUX_MODE = 1109,
    DELETE_TRANSPORT = 1110,
    DELETE_ARMY = 1111,
    ADD_TRANSPORT = 1112,
    RENAME = 1113,
    REPLACE = 1115,
    TRANSPORT_NAME = 1137,
    ARRIVAL = 1140,
    Y = 1142,
    STRENGTH = 1143,
    X = 1144,
    LEVEL = 1145,
    PLAYER1 = 3000,
    TRANSPORT_OK = 1056,
    TRANSPORT_CANCEL = 1136,
};

// Redraws first so that the frame read back shows the dialog as it stands now, then writes it as a
// bitmap into the build directory's shots folder, creating that if need be. It is meant for use
// inside a step, while the dialog is open.
void ShotOpen(const char* name) {
    RedrawDialog();
    platform::PresentedFrame f;
    ASSERT_TRUE(platform::ReadPresentedFrame(&f));
    const std::filesystem::path dir = std::filesystem::path(TOLVAR2_BUILD_DIR) / "shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(WriteScreenshotFile((dir / (std::string(name) + ".bmp")).c_str(), f.pixels.data(), kScreenW,
                                    f.palette));
}

i32 Count(u16 list) { return SendDlgItemMessage(list, LB_GETCOUNT, 0, 0); }
std::string Line(u16 list, i32 line) {
    // Zeroed, so a line that cannot be read gives an empty string instead of stray bytes.
    char text[kDialogTextSize] = {};
    SendDlgItemMessage(list, LB_GETTEXT, static_cast<uint32_t>(line), reinterpret_cast<intptr_t>(text));
    return text;
}
std::vector<std::string> Lines(u16 list) {
    std::vector<std::string> out;
    for (i32 i = 0; i < Count(list); ++i) out.push_back(Line(list, i));
    return out;
}
// Chooses a line of a combo as the mouse does: drop it, then click the line.
std::vector<Step> ChooseInCombo(u16 combo, i32 line) {
    // Two steps, because the list has to drop before one of its lines can be clicked. The lambdas
    // copy combo and line, since they run long after this function has returned.
    return {[=] { dialogtest::Click(combo); }, [=] { ClickLine(combo, line); }};
}
// The table holds only a string number; the text itself comes from the equipment strings.
std::string EquipName(u16 id) { return GetString(STR_EQUIPMENT, gEquipmentTable[id].name); }

class ArmyDialog : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        // Every test starts from this scenario loaded afresh, with player 0 active, so changes
        // made to the unit table by one test do not reach the next.
        ASSERT_TRUE(
            LoadScenario(DemoScenario("landing.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
        gScenarioSettingsMode = 1;
        gActivePlayer = 0;
        SetGameMode(MODE_MAP, true);
        platform::SetScriptedMessageBoxAnswer(0);
    }
    // Lists the occupied slots in slot order. Slots freed by deletion leave gaps, so a slot number
    // is not a position in a list box; ArmyUnitAtLine makes that translation.
    static std::vector<i16> UnitsOf(i16 player) {
        std::vector<i16> slots;
        for (i16 s = 0; s < kMaxUnits; ++s)
            if (gUnits[player][s].state != UNIT_FREE) slots.push_back(s);
        return slots;
    }
    static void Run(std::vector<Step> steps) {
        // The script must exist before the dialog opens, because the call below does not return
        // until the dialog is closed and only the script can close it. The last step of every list
        // therefore has to click Quit.
        Script script(std::move(steps));
        DoCreateArmyDialog();
        EXPECT_EQ(OpenDialogCount(), 0);
    }
};

TEST_F(ArmyDialog, OpensOnTheActivePlayersUnitsWithTheEquipmentList) {
    u16 core = 0, aux = 0;
    CountPlayerUnits(0, &core, &aux);
    ASSERT_GT(core + aux, 0);
    // The checks live inside a step, so if the script never ran they would all pass unseen; this
    // flag shows that it did.
    bool ran = false;
    Run({[&] {
             ran = true;
             EXPECT_EQ(CurrentDialogResource(), 116);
             EXPECT_EQ(Count(LIST), core);
             EXPECT_EQ(Count(AUX_LIST), aux);
             EXPECT_EQ(IsDlgButtonChecked(PLAYER1), BST_CHECKED);
             EXPECT_EQ(Text(PLAYER1), gNationNames[gScenario.players[0].country[0]]);
             // The player buttons have consecutive ids, so PLAYER1 + 3 is the fourth player. A
             // country of 0 means no nation, and the button then says None.
             EXPECT_EQ(Text(PLAYER1 + 3), gScenario.players[3].country[0]
                                              ? gNationNames[gScenario.players[3].country[0]]
                                              : "None");
             // Entry 1 of the whole table is chosen, and it is what Add would add.
             EXPECT_GT(gNumDialog, 1);
             EXPECT_EQ(SendDlgItemMessage(EQUIPMENT, CB_GETCURSEL, 0, 0), 1);
             EXPECT_EQ(equipIx, gDialogEquipIds[1]);
             EXPECT_EQ(SendDlgItemMessage(NATIONALITY, CB_GETCURSEL, 0, 0), 0);
             EXPECT_EQ(SendDlgItemMessage(CLASS, CB_GETCURSEL, 0, 0), 0);
             // The trailing blank is part of the text shown.
             EXPECT_EQ(Text(TRANSPORT_NAME), "None ");
             // Walks every line of both lists and compares it with the text built from the unit
             // behind it, so order and wording are both covered.
             for (u16 list : {LIST, AUX_LIST})
                 for (i32 i = 0; i < Count(list); ++i) {
                     const i16 slot = ArmyUnitAtLine(0, list == AUX_LIST, i);
                     ASSERT_GE(slot, 0);
                     char expected[300];
                     ArmyLineText(&gUnits[0][slot], expected, sizeof expected);
                     EXPECT_EQ(Line(list, i), expected);
                 }
             // The effect of this click is checked in the next step, once the dialog has handled
             // it.
             ClickLine(AUX_LIST, 1);
         },
         [] {
             // The line's unit is shown, and the auxiliary mode follows the list clicked.
             EXPECT_EQ(gActiveUnit, ArmyUnitAtLine(0, 1, 1));
             EXPECT_EQ(IsDlgButtonChecked(AUX_MODE), BST_CHECKED);
             EXPECT_EQ(Text(STRENGTH), std::to_string(+gUnits[0][gActiveUnit].fullStrength));
             ShotOpen("create_army");
         },
         [] { dialogtest::Click(QUIT); }});
    EXPECT_TRUE(ran);
}

TEST_F(ArmyDialog, APersonBuildsAnArmyForTheSecondPlayer) {
    const u8 infantry = CLASS_INFANTRY, truck = CLASS_TRUCK;
    // Filled in by one step and read by later ones through a reference. That holds because Run
    // finishes before this function returns.
    i16 transport = 0;
    std::vector<Step> steps = {
        [] { dialogtest::Click(PLAYER1 + 1); },
        [] {
            EXPECT_EQ(gActivePlayer, 1);
            u16 core = 0, aux = 0;
            CountPlayerUnits(1, &core, &aux);
            EXPECT_EQ(Count(LIST), core);
            dialogtest::Click(DELETE_ARMY);
        },
        [] {
            EXPECT_TRUE(UnitsOf(1).empty());
            EXPECT_EQ(Count(LIST), 0);
            EXPECT_EQ(Count(AUX_LIST), 0);
            EXPECT_FALSE(UnitsOf(0).empty());  // the other players keep theirs
        },
    };
    // Choosing in the combo is itself two steps, which are placed into the script here one after
    // the other.
    for (const Step& s : ChooseInCombo(CLASS, infantry)) steps.push_back(s);
    steps.push_back([] {
        // Without at least one entry the loop below would check nothing and still pass.
        ASSERT_GT(gNumDialog, 0);
        for (i32 i = 0; i < gNumDialog; ++i)
            EXPECT_EQ(gEquipmentTable[gDialogEquipIds[i]].eqClass, CLASS_INFANTRY);
        SetDlgItemText(STRENGTH, "7");
        SetDlgItemText(LEVEL, "2");
        dialogtest::Click(ADD);
    });
    // The fields keep what was typed, so these two clicks add two more units with strength 7 and
    // level 2.
    steps.push_back([] { dialogtest::Click(ADD); });
    steps.push_back([] { dialogtest::Click(ADD); });
    steps.push_back([] {
        ASSERT_EQ(Count(LIST), 3);
        const i16 first = ArmyUnitAtLine(1, 0, 0);
        ASSERT_EQ(first, 0);  // a player's first unit in slot 0 takes the typed values like any other
        EXPECT_EQ(+gUnits[1][first].fullStrength, 7);
        EXPECT_EQ(+gUnits[1][first].level, 2);
        // Experience follows from the level at 100 a level: level 2 gives 200.
        EXPECT_EQ(+gUnits[1][first].experience, 200);
        EXPECT_EQ(+gUnits[1][first].base, equipIx);
        SetDlgItemText(STRENGTH, "10");
        SetDlgItemText(LEVEL, "0");
        ClickLine(LIST, 1);
    });
    steps.push_back([] {
        EXPECT_EQ(gActiveUnit, ArmyUnitAtLine(1, 0, 1));
        EXPECT_EQ(Text(STRENGTH), "7");  // the selected unit's values, not the ones typed
        EXPECT_EQ(Text(LEVEL), "2");
        ASSERT_TRUE(CanHaveOrganicTransport(1, gActiveUnit));
        dialogtest::Click(ADD_TRANSPORT);
    });
    // Inside "Choose Transport": trucks only, the first one taken.
    steps.push_back([&transport, truck] {
        EXPECT_EQ(CurrentDialogResource(), 121);
        ASSERT_GT(gNumDialog, 0);
        for (i32 i = 0; i < gNumDialog; ++i) EXPECT_EQ(gEquipmentTable[gDialogEquipIds[i]].eqClass, truck);
        transport = static_cast<i16>(gDialogEquipIds[0]);
        ShotOpen("choose_transport");
        // This id has the same number as QUIT. It reaches the transport dialog only because that
        // one is on top now; one level down the same click would close the army dialog.
        dialogtest::Click(TRANSPORT_OK);
    });
    steps.push_back([&transport] {
        EXPECT_EQ(CurrentDialogResource(), 116);
        EXPECT_EQ(+gUnits[1][gActiveUnit].organic, transport);
        EXPECT_EQ(Text(TRANSPORT_NAME), EquipName(static_cast<u16>(transport)));
        // Adding the transport changes the text of the line, and the selection must survive that.
        EXPECT_EQ(SendDlgItemMessage(LIST, LB_GETCURSEL, 0, 0), 1);  // the line stays selected
        EXPECT_EQ(Line(LIST, 1), std::string(GetUnitName(&gUnits[1][gActiveUnit])) + " [" +
                                     EquipName(static_cast<u16>(transport)) + "]");
        dialogtest::Click(RENAME);
    });
    steps.push_back([] {
        EXPECT_EQ(CurrentDialogResource(), IDD_INPUT_STRING);
        // The typed name takes the place of the old one in the box, as the next step shows by
        // comparing the whole line.
        dialogtest::Type("Kampfgruppe Nord");
        dialogtest::Click(IDC_INPUT_OK);
    });
    steps.push_back([&transport] {
        EXPECT_EQ(Line(LIST, 1), "Kampfgruppe Nord [" + EquipName(static_cast<u16>(transport)) + "]");
        ShotOpen("create_army_built");
        dialogtest::Click(DELETE_TRANSPORT);
    });
    steps.push_back([] {
        // The brackets go with the transport, while the new name stays.
        EXPECT_EQ(Line(LIST, 1), "Kampfgruppe Nord");
        EXPECT_EQ(Text(TRANSPORT_NAME), "None ");
        // Out of range: refused with a message when the selection moves, the unit unchanged.
        SetDlgItemText(STRENGTH, "12");
        // Leaving the line makes the dialog check the fields for the unit being left, which is
        // where 12 is refused.
        ClickLine(LIST, 0);
    });
    steps.push_back([] {
        EXPECT_NE(std::string(platform::LastMessageBoxText()).find("Under Strength"), std::string::npos);
        EXPECT_EQ(+gUnits[1][ArmyUnitAtLine(1, 0, 1)].fullStrength, 7);
        dialogtest::Click(DELETE);  // line 0
    });
    steps.push_back([] {
        // The second element is read from the list itself, so this fixes the first line and the
        // number of lines, which is two.
        EXPECT_EQ(Lines(LIST), (std::vector<std::string>{"Kampfgruppe Nord", Line(LIST, 1)}));
        EXPECT_EQ(UnitsOf(1).size(), 2u);
        EXPECT_EQ(gActiveUnit, -1);
        // One into the auxiliary list, arriving on turn 3 at a hex of the map.
        dialogtest::Click(AUX_MODE);
    });
    steps.push_back([] { dialogtest::Click(ADD); });
    steps.push_back([] {
        ASSERT_EQ(Count(AUX_LIST), 1);
        ClickLine(AUX_LIST, 0);
    });
    steps.push_back([] {
        SetDlgItemText(ARRIVAL, "3");
        // These values are still only text in the fields. No other line is selected before Quit,
        // so closing the dialog has to store them.
        SetDlgItemText(X, "4");
        SetDlgItemText(Y, "5");
        dialogtest::Click(QUIT);  // what was typed for the shown unit is kept
    });
    Run(steps);
    const std::vector<i16> units = UnitsOf(1);
    // Three infantry were added, one was deleted and one auxiliary unit was added: 3 - 1 + 1.
    ASSERT_EQ(units.size(), 3u);
    const Unit& reinforcement = gUnits[1][ArmyUnitAtLine(1, 1, 0)];
    EXPECT_TRUE(reinforcement.flags & UNIT_AUXILIARY);
    EXPECT_EQ(+reinforcement.arrival, 3);
    EXPECT_EQ(+reinforcement.x, 4);
    EXPECT_EQ(+reinforcement.y, 5);
    EXPECT_EQ(gActiveUnit, -1);
}

TEST_F(ArmyDialog, TransportButtonsAskForACarrierableSelectedUnitAndCancelTakesTheTransportAway) {
    std::vector<Step> steps = {
        [] { dialogtest::Click(ADD_TRANSPORT); },  // nothing selected
        [] {
            EXPECT_STREQ(platform::LastMessageBoxText(),
                         "You must select a unit before choosing a transport.");
            dialogtest::Click(RENAME);
        },
        [] {
            // Still the army dialog: the refused rename has opened no text box.
            EXPECT_EQ(CurrentDialogResource(), 116);
            EXPECT_STREQ(platform::LastMessageBoxText(),
                         "You must select a unit before choosing a transport.");
        },
    };
    for (const Step& s : ChooseInCombo(CLASS, CLASS_INFANTRY)) steps.push_back(s);
    steps.push_back([] { dialogtest::Click(ADD); });
    // A new unit goes to the end of the core list. The count is read when the step runs, after the
    // line was added.
    steps.push_back([] { ClickLine(LIST, Count(LIST) - 1); });
    steps.push_back([] { dialogtest::Click(ADD_TRANSPORT); });
    // Nothing is chosen first, so OK takes the entry that the dialog has preselected; the next
    // step needs it to be a real transport.
    steps.push_back([] { dialogtest::Click(TRANSPORT_OK); });
    steps.push_back([] {
        EXPECT_NE(+gUnits[0][gActiveUnit].organic, 0);
        dialogtest::Click(ADD_TRANSPORT);
    });
    // Cancel does not mean that things stay as they were: the transport assigned a moment ago is
    // removed.
    steps.push_back([] { dialogtest::Click(TRANSPORT_CANCEL); });
    steps.push_back([] {
        EXPECT_EQ(+gUnits[0][gActiveUnit].organic, 0);
        // The class filter and the chosen equipment came back after the transport dialog.
        EXPECT_FALSE(gClassFilterOff);
        // The transport dialog fills the same equipment globals with trucks, so the army dialog
        // has to restore its own filter and choice when it comes back on top.
        EXPECT_EQ(gClassFilter, CLASS_INFANTRY);
        EXPECT_EQ(gEquipmentTable[equipIx].eqClass, CLASS_INFANTRY);
    });
    // From here the tank is the last line and the infantry unit is the one before it, hence Count
    // - 2 further down.
    for (const Step& s : ChooseInCombo(CLASS, CLASS_TANK)) steps.push_back(s);
    steps.push_back([] { dialogtest::Click(ADD); });
    steps.push_back([] { ClickLine(LIST, Count(LIST) - 1); });
    steps.push_back([] {
        ASSERT_GE(gActiveUnit, 0);
        dialogtest::Click(ADD_TRANSPORT);
    });
    steps.push_back([] {
        EXPECT_EQ(CurrentDialogResource(), 116);
        EXPECT_STREQ(platform::LastMessageBoxText(),
                     "The selected unit can not have an organic unit assigned to it.");
        ClickLine(LIST, Count(LIST) - 2);
    });
    steps.push_back([] {
        // The infantry becomes the shown tank type: its line says so and it can carry no lorry.
        dialogtest::Click(REPLACE);
    });
    steps.push_back([] {
        EXPECT_EQ(SendDlgItemMessage(LIST, LB_GETCURSEL, 0, 0), Count(LIST) - 2);
        // equipIx still names the tank type, because selecting the infantry line left the
        // equipment list as it was. The unit changes its type in place and keeps its line and the
        // selection.
        EXPECT_EQ(+gUnits[0][gActiveUnit].base, equipIx);
        EXPECT_EQ(Line(LIST, Count(LIST) - 2), EquipName(static_cast<u16>(equipIx)));
    });
    steps.push_back([] { dialogtest::Click(QUIT); });
    Run(steps);
}

TEST_F(ArmyDialog, AnAddThatFindsNoFreeSlotLeavesNoLine) {
    // Takes the first usable entry of the equipment table. The search begins at 1, and the index
    // is tested first so that it never reads past the last record.
    i16 rifles = 1;
    while (rifles < gNumEquipment && !(gEquipmentTable[rifles].flags & EQUIP_IN_USE)) ++rifles;
    // Fills the gaps left by the scenario's units until player 0 has no free slot. Every creation
    // must succeed, or the Add below would still find room.
    for (i16 s = 0; s < kMaxUnits; ++s) {
        if (gUnits[0][s].state == UNIT_FREE) {
            ASSERT_GE(CreateUnit(0, rifles, -1, 0), 0);
        }
    }
    i32 before = 0;
    Run({[&before] {
             before = Count(LIST) + Count(AUX_LIST);
             dialogtest::Click(ADD);
         },
         [&before] {
             EXPECT_STREQ(platform::LastMessageBoxText(), "too many units for 0 \n");
             // No line may appear for the unit that could not be made. The two lists together
             // already show one line for each slot.
             EXPECT_EQ(Count(LIST) + Count(AUX_LIST), before);
             EXPECT_EQ(before, kMaxUnits);
             dialogtest::Click(QUIT);
         }});
}

}  // namespace

namespace {

TEST_F(ArmyDialog, ADoubleClickOnACoreUnitOpensItsPanel) {
    i16 slot = -1;
    Run({[] { dialogtest::Click(ADD); },
         [&slot] {
             ASSERT_EQ(Count(LIST), 1);
             slot = ArmyUnitAtLine(0, 0, 0);
             // Both clicks are given within one step so that they count as a double click; in
             // separate steps they could be handled as two single ones.
             ClickLine(LIST, 0);
             ClickLine(LIST, 0);
         },
         [] { dialogtest::Click(QUIT); }});
    ASSERT_GE(slot, 0);
    // Looked at after the dialog has closed, when the screen has changed to the panel of the unit
    // that was clicked.
    EXPECT_EQ(gPanelUnit, &gUnits[0][slot]);
    EXPECT_EQ(gGameMode, MODE_UNIT_PANEL);
    RedrawScreen();
    Shot("create_army_unit_panel");
}

}  // namespace

namespace {

// An army built with the editor's list logic comes back from the scenario file as built.
TEST_F(ArmyDialog, ABuiltArmyComesBackFromTheSavedScenario) {
    // No dialog is opened here, so the list that it would otherwise prepare has to be built before
    // the editor functions are called.
    RebuildArmyList();
    // Empties player 1, so that exactly the two units added below can come back.
    ArmyDeleteAll(1);
    i16 rifles = 0, lorry = 0, tank = 0;
    // Starts at 1, which leaves 0 free to mean not found. The first match of each kind is kept,
    // and all three are needed before the test goes on.
    for (i16 id = 1; id < gNumEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if (!(e.flags & EQUIP_IN_USE)) continue;
        if (!rifles && e.eqClass == CLASS_INFANTRY && e.moveMode == 3) rifles = id;
        if (!lorry && e.eqClass == CLASS_TRUCK) lorry = id;
        if (!tank && e.eqClass == CLASS_TANK) tank = id;
    }
    ASSERT_TRUE(rifles && lorry && tank);
    // The arguments after the equipment are the auxiliary mark, strength and level: a core unit
    // with 8 and 3 here, an auxiliary one with 10 and 1 below.
    const i16 a = ArmyAddUnit(1, rifles, 0, 8, 3);
    const i16 b = ArmyAddUnit(1, tank, 1, 10, 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    SetUnitTransport(&gUnits[1][a], static_cast<u16>(lorry));
    ASSERT_TRUE(ArmyRenameUnit(&gUnits[1][a], "Fusiliers"));
    ASSERT_TRUE(ArmyRenameUnit(&gUnits[1][a], "Royal Fusiliers"));  // the first name is let go on saving
    // Strength 10, level 1, arrival on turn 4 and the hex 3,2, as the checks at the end read them
    // back.
    ApplyArmyFields(&gUnits[1][b], {10, 1, 4, 3, 2});
    // Copies, not references, because loading the scenario overwrites the unit table that the
    // results are compared with.
    const Unit builtA = gUnits[1][a], builtB = gUnits[1][b];

    std::string path = UserPath("army.scn");
    char buffer[kPathSize] = {};
    std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
    ASSERT_TRUE(SaveScenario(buffer, 0));
    ASSERT_TRUE(LoadScenario(path.c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
    // These point into gUnits and are good only until the next load.
    std::vector<const Unit*> back;
    for (const Unit& u : gUnits[1])
        if (u.state != UNIT_FREE) back.push_back(&u);
    ASSERT_EQ(back.size(), 2u);
    // Auxiliary units are written first.
    const Unit& tankBack = *back[0];
    const Unit& riflesBack = *back[1];
    EXPECT_STREQ(GetUnitName(&riflesBack), "Royal Fusiliers");
    EXPECT_EQ(+riflesBack.organic, +builtA.organic);
    EXPECT_EQ(+riflesBack.fullStrength, 8);
    // A fresh load brings the unit back at its full strength, so both values are 8.
    EXPECT_EQ(+riflesBack.strength, 8);
    EXPECT_EQ(+riflesBack.level, 3);
    // As with the typed units, 100 a level: level 3 gives 300.
    EXPECT_EQ(+riflesBack.experience, 300);
    EXPECT_EQ(+tankBack.base, +builtB.base);
    EXPECT_TRUE(tankBack.flags & UNIT_AUXILIARY);
    EXPECT_EQ(+tankBack.arrival, 4);
    EXPECT_EQ(+tankBack.x, 3);
    EXPECT_EQ(+tankBack.y, 2);
}

}  // namespace

namespace {

TEST_F(ArmyDialog, ARenameWithNoFreeNameIsRefusedWithAMessageAndARightClickDoesNothing) {
    // Uses up every empty scenario string, as a new unit name needs one of them. Strings already
    // set are left alone.
    for (int i = 0; i < kStringSlots; ++i) {
        if (!GetString(STR_SCENARIO, i)) {
            ASSERT_TRUE(SetString(STR_SCENARIO, i, "taken"));
        }
    }
    std::string before;
    const size_t units = UnitsOf(0).size();
    Run({[] { ClickLine(AUX_LIST, 0); },
         [&before] {
             // Read only after the first step has selected the line, and kept to show that the
             // refusal leaves its text unchanged.
             before = Line(AUX_LIST, 0);
             dialogtest::Click(RENAME);
         },
         [] {
             // The text box opens even though no name is free; the refusal comes only after OK.
             EXPECT_EQ(CurrentDialogResource(), IDD_INPUT_STRING);
             dialogtest::Type("Kampfgruppe");
             dialogtest::Click(IDC_INPUT_OK);
         },
         [&before] {
             EXPECT_STREQ(platform::LastMessageBoxText(),
                          "No free name is left in this scenario: the unit keeps its name.");
             EXPECT_EQ(Line(AUX_LIST, 0), before);
             // A right click on Delete Army is no click.
             i16 x1, y1, x2, y2;
             // The events go to the middle of the button, found from its rectangle, and the
             // pointer is moved there first as a real mouse would be.
             ASSERT_TRUE(DialogControlRect(DELETE_ARMY, &x1, &y1, &x2, &y2));
             platform::InjectMouseMove((x1 + x2) / 2, (y1 + y2) / 2);
             platform::InjectMouseButton(platform::WM_RBUTTONDOWN, (x1 + x2) / 2, (y1 + y2) / 2);
             platform::InjectMouseButton(platform::WM_RBUTTONUP, (x1 + x2) / 2, (y1 + y2) / 2);
         },
         [] { dialogtest::Click(QUIT); }});
    // The right click had its chance to act before the Quit step ran, and no unit of player 0 is
    // gone.
    EXPECT_EQ(UnitsOf(0).size(), units);
}

}  // namespace
