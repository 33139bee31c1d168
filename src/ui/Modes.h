// The game modes: every screen and overlay of the program is one, by its fixed number
// (gGameMode holds it; chat messages carry it). Any number outside 1..42 enters and draws
// as the main map.
#pragma once
#include "base/Types.h"

enum : i32 {
    MODE_NONE = 0,                     // before the first screen
    MODE_START = 1,                    // start screen
    MODE_INFO = 2,                     // information screen
    MODE_CHOOSE_LANDING = 3,           // main map, choosing a landing hex
    MODE_MAP = 4,                      // main map, play
    MODE_PURCHASE = 5,                 // purchase
    MODE_UPGRADE = 6,                  // upgrade
    MODE_EDITOR_PURCHASE = 7,          // purchase from the hex-data editor
    MODE_SAVE = 8,                     // save
    MODE_LOAD = 9,                     // load
    MODE_LOAD_SAVE_UNUSED = 10,        // third load/save mode; nothing enters it
    MODE_GAME_MENU = 11,               // in-game menu (overlay)
    MODE_RESERVED = 12,                // nothing enters it
    MODE_TURN_PANEL = 13,              // turn-start panel
    MODE_RESULT_PANEL = 14,            // result panel
    MODE_MAP_DECIDED = 15,             // main map after the game is decided
    MODE_DOSSIER = 16,                 // dossier
    MODE_HIGH_SCORES = 17,             // high scores
    MODE_NETWORK_SETUP = 18,           // network set-up
    MODE_INSPECT = 19,                 // inspect
    MODE_EDITOR_SCENARIO_SELECT = 20,  // scenario selection for the editor
    MODE_SCENARIO_SELECT = 21,         // scenario selection for a new game
    MODE_CAMPAIGN_SELECT = 22,         // campaign selection
    MODE_MAP_FILE_SELECT = 23,         // map file selection
    MODE_ROSTER = 24,                  // roster
    MODE_DEPLOY = 25,                  // deployment panel during play
    MODE_PAUSE = 26,                   // timed pause (overlay)
    MODE_QUESTION = 27,                // Yes/No box (overlay)
    MODE_ENTRY_FIELD = 28,             // entry field (overlay)
    MODE_MOVIE = 29,                   // movie
    MODE_UNIT_PANEL = 30,              // unit info panel
    MODE_NEW_EQUIPMENT = 31,           // new equipment
    MODE_TEXT_BOX = 32,                // text box (overlay)
    MODE_SCENARIO_SETTINGS = 33,       // scenario settings editor; the editors' modes follow
    MODE_PRESTIGE_EDITOR = 34,         // prestige-per-turn editor
    MODE_UNIT_EDITOR = 35,             // unit experience and strength editor
    MODE_HEX_DATA_EDITOR = 36,         // hex-data editor
    MODE_HEX_EDITOR_DEPLOY = 37,       // deployment panel of the hex-data editor
    MODE_EDIT_MENU = 38,               // edit-mode menu
    MODE_MAP_EDITOR = 39,              // map editor
    MODE_SCENARIO_EDITOR_DEPLOY = 40,  // deployment panel of the scenario editor
    MODE_SCENARIO_EDITOR = 41,         // scenario editor map screen
    MODE_INTRO_MOVIE = 42,             // intro movie at start-up
};
