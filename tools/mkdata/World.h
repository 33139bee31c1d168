// The world half of the data set: what the equipment, text, map, scenario and campaign
// steps share. Their sources are plain text files of lines of words; each step keeps what
// the later steps need (the equipment's names, the maps) in gWorld.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Mkdata.h"
#include "world/Map.h"

// One line of a source: its number and its words. A word is a run of characters without
// blanks, or a "quoted text" (the quotes removed; key="a b" keeps key= before the text);
// '#' outside quotes starts a comment that runs to the end of the line.
struct SourceLine {
    int number = 0;
    std::vector<std::string> words;
    std::string text;  // the line as written, without its line end
};

// Reads path into lines, leaving out blank and comment-only lines. False (with the
// diagnostic given) when the file cannot be read or a quote is not closed.
bool ReadSourceLines(const std::string& path, std::vector<SourceLine>& out);

// "x,y" into two numbers; false when the word is not two numbers with a comma.
bool ParseHex(const std::string& word, int& x, int& y);
// A whole word as a number; false when it is not one.
bool ParseInt(const std::string& word, int& out);
// "key=value" into key and value; false when the word has no '='.
bool SplitKey(const std::string& word, std::string& key, std::string& value);
// Text that a text file line may hold: printable ASCII, 1 to max characters.
bool IsLineText(const std::string& text, size_t max);
// Source lines as the game's word-wrapped text: the lines of a paragraph joined by a blank,
// an empty line starting the next paragraph; each paragraph ends in CR LF.
std::string JoinParagraphs(const std::vector<std::string>& lines);

// The source files of a folder ending in suffix, sorted by name; README.md is never one.
std::vector<std::string> ListSources(const std::string& folder, const std::string& suffix);

// Writes bytes to path whole; false (with a diagnostic) when it cannot.
bool WriteBytes(const std::string& path, const std::string& bytes);

// A map as the map step made it, for the scenarios laid on it.
struct WorldMap {
    std::string source;   // its source file, for diagnostics
    std::string file;     // ".map" file name in the scenario folder
    std::unique_ptr<GameMap> map;
    std::map<std::pair<int, int>, std::string> names;  // hex names by (x, y)
};

// What the campaign step needs to know of a scenario made.
struct ScenarioSummary {
    bool player0Human = false;
    int player0DeployHexes = 0;
    int player0UnitsOnDeploy = 0;  // the army a campaign starting here is made of
};

struct WorldState {
    // Equipment ids by name, lower-cased, from the equipment file's names.
    std::map<std::string, int> equipmentByName;
    // Maps by source name (its file name without ".txt").
    std::map<std::string, WorldMap> maps;
    // Scenario files made (names in the scenario folder), and the text files beside them.
    std::vector<std::string> scenarioFiles;
    std::map<std::string, ScenarioSummary> scenarios;  // by file name
    std::vector<std::string> madeFiles;  // every file the steps wrote into scenario/
};
extern WorldState gWorld;

// The scenario folder of the program folder, with a trailing '/', created when missing;
// empty (with a diagnostic) when it cannot be made.
std::string ScenarioFolder(const DataSet& set);
// Points the game's data folders at the program folder.
bool UseProgramFolder(const DataSet& set);
