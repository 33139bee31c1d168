// The equipment file "equip97.eqp" and its names from data/equipment.tsv, through the
// game's own text import. The import passes over what it cannot read (an empty field
// shifts the later ones, a bad line is skipped with a log line only), so every line is
// first checked here, and the table the import built is then compared with the lines.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <strings.h>

#include "World.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Strings.h"

namespace {

// Builds the equipment table in the game's global memory from a TAB-separated source, and saves it
// when a program folder is set. BuildEquipment splits the file into EquipLine values, CheckLine
// checks each and fills in its id and country, and the lines are grouped by id, one per country.
// Only then does the import read the same file again, and CompareRecord holds its records against
// the groups. The name index comes next because ApplyBomberSizes looks equipment up by it, and the
// sizes must be in the table before it is saved. The first fault ends the step with false.
constexpr int kFields = 35;
constexpr int kRequiredFields = 22;  // the import lets fields 21 on end the line
constexpr size_t kMaxNameLength = 19;  // what the editors' name fields hold

// id and country stay 0 until CheckLine has read them from fields, whose indexes run from 0 while
// the messages count from 1.
struct EquipLine {
    int line = 0;
    int id = 0;
    int country = 0;
    std::vector<std::string> fields;
};

// The index found serves as the country or class number itself, so the order of the table matters;
// case is ignored and -1 means no match.
int Keyword(const char* const* table, int count, const std::string& word) {
    for (int i = 0; i < count; ++i)
        if (strcasecmp(table[i], word.c_str()) == 0) return i;
    return -1;
}

// Six digits at most keep std::stoi from throwing or overflowing an int; a sign or blank is
// refused, so a value that passes is never negative.
bool Digits(const std::string& s) {
    return !s.empty() && s.size() <= 6 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The checks of one line; the first fault is reported.
bool CheckLine(const std::string& path, EquipLine& e) {
    const auto fail = [&](const std::string& what) { return DataError(path, e.line, what); };
    const auto& f = e.fields;
    if (f.size() < static_cast<size_t>(kRequiredFields) || f.size() > static_cast<size_t>(kFields))
        return fail("has " + std::to_string(f.size()) + " fields; a record has 22 to 35, TAB-separated");
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i].empty())
            return fail("field " + std::to_string(i + 1) + " is empty (the import would shift every later field)");
    if (!Digits(f[0]) || (e.id = std::stoi(f[0])) < 1 || e.id >= kMaxEquipment)
        return fail("the id must be a number from 1 to 999");
    if ((e.country = Keyword(gCountryKeywords, kNumCountries, f[1])) < 0)
        return fail("unknown country keyword \"" + f[1] + "\"");
    if (f[2].size() > static_cast<size_t>(kIconNameLength) ||
        !std::all_of(f[2].begin(), f[2].end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }) ||
        !std::isalnum(static_cast<unsigned char>(f[2][0])))
        return fail("the icon name must be 1 to 5 letters, digits or '_', starting with a letter or digit");
    if (!IsLineText(f[3], kMaxNameLength) || !std::isalnum(static_cast<unsigned char>(f[3][0])))
        return fail("the name must be 1 to 19 printable characters, starting with a letter or digit");
    const int cls = Keyword(gClassKeywords, kNumClasses, f[4]);
    // Refuses -1 for no match and also entry 0 of the class table.
    if (cls <= 0) return fail("unknown class keyword \"" + f[4] + "\"");
    const size_t slash = f[5].find('/');
    // 6/41 splits into 6 and 41; 6/4/1 fails because the second half, 4/1, is not all digits.
    if (slash == std::string::npos || !Digits(f[5].substr(0, slash)) || !Digits(f[5].substr(slash + 1)))
        return fail("the start date must be month/year, as 6/41");
    const int month = std::stoi(f[5].substr(0, slash)), year = std::stoi(f[5].substr(slash + 1));
    if (month < 1 || month > 12 || year < 36 || year > 45)
        return fail("the start date must be a month 1..12 of the years 36 to 45");
    // v has the same indexes as f, and fields left off the end stay 0. A ground class may
    // therefore stop after 22 fields, but an air class must reach v[24] to give medium 1, so its
    // line needs at least 25.
    int v[kFields] = {};
    for (size_t i = 6; i < f.size(); ++i) {
        if (!Digits(f[i])) return fail("field " + std::to_string(i + 1) + " must be a number 0 or above");
        v[i] = std::stoi(f[i]);
        // Indexes 32 to 34, fields 33 to 35 in the messages, may go up to 3999; the others are
        // held to what a byte can store.
        const int max = i >= 32 ? 3999 : 255;
        if (v[i] > max) return fail("field " + std::to_string(i + 1) + " is above " + std::to_string(max));
    }
    if (v[6] < year || v[6] > 45) return fail("the last year must be from the start year to 45");
    if (v[21] > 3) return fail("the target type must be 0..3");
    if (v[23] >= kNumMoveModes) return fail("the move mode must be 0..10");
    if (v[24] > 1) return fail("the medium must be 0 (surface) or 1 (air)");
    if (v[25] >= kNumTransportable) return fail("the transportable value must be 0..3");
    if (v[26] > 3) return fail("the engineer/bridging field is two bits, 0..3");
    // The groups rest on the order of the class numbers: the air classes lie together and
    // everything from CLASS_SUB on is naval. What is neither counts as ground, so renumbering the
    // classes would change which rules below apply.
    const bool air = cls >= CLASS_FIGHTER && cls <= CLASS_AIRTRANS;
    const bool naval = cls >= CLASS_SUB;
    if (air && (v[24] != 1 || v[23] != 5)) return fail("an air class needs medium 1 and move mode 5 (air)");
    if (!air && v[24] != 0) return fail("only the air classes fly (medium 1)");
    if (naval && v[23] != 6 && v[23] != 7 && v[23] != 10)
        return fail("a naval class needs a naval move mode (6, 7 or 10)");
    if (!naval && !air && (v[23] == 5 || v[23] == 6 || v[23] == 7 || v[23] == 10))
        return fail("a ground class needs a ground move mode");
    return true;
}

// What the import made of the lines of one id, against the lines.
bool CompareRecord(const std::string& path, const std::vector<const EquipLine*>& lines) {
    // Any line would do for all but the country, since BuildEquipment has already made sure the
    // lines of one id agree elsewhere.
    const EquipLine& last = *lines.back();
    const EquipmentRecord* r = GetEquipment(last.id);
    const auto fail = [&](const std::string& what) {
        return DataError(path, last.line, "the game's import read " + what + " otherwise");
    };
    if (!r || !(r->flags & EQUIP_IN_USE)) return fail("the record");
    const auto& f = last.fields;
    std::string icon = f[2];
    std::transform(icon.begin(), icon.end(), icon.begin(), [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
    if (r->eqClass != Keyword(gClassKeywords, kNumClasses, f[4])) return fail("the class");
    if (icon != r->icon) return fail("the icon");
    const char* name = GetString(STR_EQUIPMENT, r->name);
    // The record's name is a string number equal to its id; the text it leads to must match the
    // source, case included.
    if (r->name != last.id || !name || f[3] != name) return fail("the name");
    const size_t slash = f[5].find('/');
    if (r->month != std::stoi(f[5].substr(0, slash)) || r->year != std::stoi(f[5].substr(slash + 1)) ||
        r->lastYear != std::stoi(f[6]))
        return fail("the dates");
    // In the order of the columns, from cost at f[7] to targetType at f[21]. These 15 fields lie
    // within the required 22, so f[7 + i] exists; an entry out of its place would be compared with
    // the wrong column.
    const u8 byField[] = {r->cost, r->maxMove, r->spotting, r->maxFuel, r->maxAmmo, r->initiative,
                          r->gunRange, r->softAttack, r->hardAttack, r->airAttack, r->navalAttack,
                          r->groundDefence, r->airDefence, r->closeDefence, r->targetType};
    for (size_t i = 0; i < sizeof byField; ++i)
        if (byField[i] != std::stoi(f[7 + i])) return fail("field " + std::to_string(8 + i));
    // Checked both ways: lines for countries 2 and 5 against a record with 2, 5 and 7 pass this
    // loop, and the next one finds the 7.
    for (const EquipLine* l : lines)
        if (!EquipHasCountry(*r, l->country)) return fail("the countries");
    for (int c = 0; c < kNumCountries; ++c)
        if (EquipHasCountry(*r, c) &&
            std::none_of(lines.begin(), lines.end(), [&](const EquipLine* l) { return l->country == c; }))
            return fail("the countries");
    return true;
}

}  // namespace

// Bomber sizes come from a table of their own: the import format has no column for them.
static bool ApplyBomberSizes(const DataSet& set) {
    const std::string path = set.sourceDir + "/equipment-bombers.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines)) return false;
    // Indexed by equipment id, which CheckLine keeps below kMaxEquipment; it finds repeats and,
    // after the loop, bombers left out.
    std::vector<bool> given(kMaxEquipment, false);
    for (const SourceLine& l : lines) {
        int size = 0;
        if (l.words.size() != 2 || !ParseInt(l.words[1], size) || size < 1 || size > 255)
            return DataError(path, l.number, "expected \"equipment name\" and a bomber size 1..255");
        std::string key = l.words[0];
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
        auto it = gWorld.equipmentByName.find(key);
        if (it == gWorld.equipmentByName.end())
            return DataError(path, l.number, "no equipment is named " + l.words[0]);
        EquipmentRecord& e = gEquipmentTable[it->second];
        if (e.eqClass != CLASS_TAC_BOMBER && e.eqClass != CLASS_LVL_BOMBER)
            return DataError(path, l.number, l.words[0] + " is not a bomber");
        if (given[it->second]) return DataError(path, l.number, l.words[0] + " is given twice");
        given[it->second] = true;
        e.bomberSize = static_cast<u8>(size);
    }
    for (u16 id = 0; id < gNumEquipment; ++id) {
        const u8 c = gEquipmentTable[id].eqClass;
        if ((gEquipmentTable[id].flags & EQUIP_IN_USE) &&
            (c == CLASS_TAC_BOMBER || c == CLASS_LVL_BOMBER) && !given[id])
            return DataError(path, 0, "bomber " + std::to_string(id) + " has no bomber size");
    }
    return true;
}

bool BuildEquipment(DataSet& set) {
    const std::string path = set.sourceDir + "/equipment.tsv";
    std::ifstream in(path, std::ios::binary);
    if (!in) return DataError(path, 0, "missing");
    std::vector<EquipLine> lines;
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.find_first_not_of(" \t") == std::string::npos)
            return DataError(path, n, "empty line");
        EquipLine e;
        e.line = n;
        size_t start = 0;
        for (;;) {
            // Two TABs in a row yield an empty field here instead of being merged, so CheckLine
            // can report it with its number.
            const size_t tab = text.find('\t', start);
            e.fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // A first line naming the columns is passed over by the import (its id is no number).
        if (n == 1 && !e.fields.empty() && !Digits(e.fields[0])) continue;
        if (!CheckLine(path, e)) return false;
        lines.push_back(std::move(e));
    }
    if (lines.empty()) return DataError(path, 0, "no equipment");

    // The lines of one id differ only in their country.
    std::map<int, std::vector<const EquipLine*>> byId;
    // byId points into lines, so lines must not grow or move from here on.
    for (const EquipLine& e : lines) {
        auto& same = byId[e.id];
        if (!same.empty()) {
            const EquipLine& first = *same.front();
            // Index 1 is the country and may differ. Running to the longer of the two makes a
            // missing field a difference: 22 fields against 23 fail at field 23.
            for (size_t i = 0; i < std::max(first.fields.size(), e.fields.size()); ++i)
                if (i != 1 && (i >= first.fields.size() || i >= e.fields.size() || first.fields[i] != e.fields[i]))
                    return DataError(path, e.line, "differs from line " + std::to_string(first.line) +
                                                       " of the same id in field " + std::to_string(i + 1));
            for (const EquipLine* o : same)
                if (o->country == e.country)
                    return DataError(path, e.line, "repeats the country of line " + std::to_string(o->line));
        }
        same.push_back(&e);
    }

    if (!ImportEquipmentTextFile(path.c_str())) return DataError(path, 0, "the game's import cannot read it");
    for (const auto& [id, same] : byId)
        if (!CompareRecord(path, same)) return false;
    // The id is the table index, so the count is the highest id plus one, gaps included: ids 1, 2
    // and 7 give 8. byId is sorted and not empty, so rbegin holds that highest id.
    if (gNumEquipment != byId.rbegin()->first + 1)
        return DataError(path, 0, "the game's import made another number of records");

    gWorld.equipmentByName.clear();
    std::map<std::string, int> firstLine;
    for (const auto& [id, same] : byId) {
        // Lines of one id share the name, so the first stands for them; two ids whose names differ
        // only in case clash here.
        std::string key = same.front()->fields[3];
        std::transform(key.begin(), key.end(), key.begin(), [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
        auto it = gWorld.equipmentByName.find(key);
        if (it != gWorld.equipmentByName.end())
            return DataError(path, same.front()->line, "the name is also that of line " +
                                                           std::to_string(firstLine[key]) +
                                                           " (scenarios name equipment by it)");
        gWorld.equipmentByName[key] = id;
        firstLine[key] = same.front()->line;
    }

    if (!ApplyBomberSizes(set)) return false;

    // Without a program folder everything above is still checked, and the table and the names stay
    // in memory, but nothing is written.
    if (set.gameDir.empty()) return true;
    if (!UseProgramFolder(set)) return false;
    const std::string out = set.gameDir + "/equip97.eqp";
    if (!SaveEquipmentFile(gNumEquipment, out.c_str()))
        return DataError(out, 0, "the game could not write the equipment file");
    // Read back as the game starts: the file and its names.
    const u16 count = gNumEquipment;
    // Loading sets gNumEquipment anew, which is why count was copied before; the number of names
    // must equal it too.
    if (!LoadEquipmentFile(out.c_str()) || gNumEquipment != count || gEquipmentNameCount != count)
        return DataError(out, 0, "the game cannot read the equipment file made");
    for (const auto& [id, same] : byId) {
        const EquipmentRecord* r = GetEquipment(id);
        const char* name = r ? GetString(STR_EQUIPMENT, r->name) : nullptr;
        if (!r || r->eqClass != Keyword(gClassKeywords, kNumClasses, same.back()->fields[4]) || !name ||
            same.back()->fields[3] != name)
            return DataError(out, 0, "record " + std::to_string(id) + " reads back otherwise");
    }
    return true;
}
