// The campaigns: data/campaigns/<name>.txt is a campaign script in the game's own script
// language, compiled by the game's compiler into <name>.cam in the scenario folder; the
// texts it names (opening and victory texts, the description) are data/campaigns/texts/
// <file>.txt, copied beside it. Every message of the compiler stops the build, and so does
// a block whose scenario was not made, a text that is missing, a result that leads to two
// blocks at once (the game would replay the block) and a block no road leads to.
// Last of the world steps, it also clears the scenario folder of files no source makes.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "World.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"

namespace {

std::string TextFileName(const char* field) {
    std::string name = field;
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".txt";
}

bool CheckCampaign(const std::string& path, const CompiledCampaign& c, const std::set<std::string>& texts) {
    const auto fail = [&](const std::string& what) { return DataError(path, 0, what); };
    const auto hasText = [&](const char* field) { return !field[0] || texts.count(TextFileName(field)); };
    if (!c.description[0] || !texts.count(TextFileName(c.description)))
        return fail("the description text \"" + std::string(c.description) + "\" is not in data/campaigns/texts");
    std::set<int> reached{0};
    std::vector<int> todo{0};
    bool won = false;
    for (int b = 0; b < c.blockCount; ++b) {
        const CampaignBlock& k = c.blocks[b];
        const std::string block = "block " + std::to_string(b) + " (" + k.scenario + ")";
        if (std::find(gWorld.scenarioFiles.begin(), gWorld.scenarioFiles.end(), k.scenario) == gWorld.scenarioFiles.end())
            return fail(block + ": no such scenario in data/scenarios");
        const ScenarioSummary& s = gWorld.scenarios[k.scenario];
        if (!s.player0Human) return fail(block + ": player 0 plays the campaign and must be human");
        if (s.player0DeployHexes < 20) return fail(block + ": player 0 needs 20 deploy hexes or more for its army");
        if (b == 0 && s.player0UnitsOnDeploy == 0)
            return fail(block + ": the first scenario's army is player 0's units on its deploy hexes; there are none");
        if (!hasText(k.openText)) return fail(block + ": no opening text " + TextFileName(k.openText));
        for (int r = 0; r < kCampaignResults; ++r) {
            if (!hasText(k.conditions[r].victoryText))
                return fail(block + ": no victory text " + TextFileName(k.conditions[r].victoryText));
            const u16* first = k.next[r][0];
            if (!first[NEXT_TARGET])
                return fail(block + ": result " + std::to_string(r) + " leads nowhere (the game would go back to block 0)");
            if (k.next[r][1][NEXT_TARGET])
                return fail(block + ": result " + std::to_string(r) + " has two branches (the game would replay the block)");
            for (u16 t : {first[NEXT_TARGET], first[NEXT_ELSE]}) {
                if (t == kCampaignWon) won = true;
                if (t && t < kCampaignWon && reached.insert(t).second) todo.push_back(t);
            }
        }
    }
    for (int b = 0; b < c.blockCount; ++b)
        if (!reached.count(b)) return fail("no result leads to block " + std::to_string(b));
    if (!won) return fail("no result wins the campaign");
    return true;
}

// Removes what earlier builds left in the scenario folder that no source makes now.
void ClearStaleFiles(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        if (ext != ".scn" && ext != ".map" && ext != ".cam" && ext != ".txt") continue;
        if (std::find(gWorld.madeFiles.begin(), gWorld.madeFiles.end(), name) == gWorld.madeFiles.end())
            std::filesystem::remove(e.path(), ec);
    }
}

}  // namespace

bool BuildCampaigns(DataSet& set) {
    const std::string folder = set.sourceDir + "/campaigns/";
    const std::vector<std::string> scripts = ListSources(folder, ".txt");
    if (scripts.empty()) return DataError(folder, 0, "no campaign script");
    const std::string out = set.gameDir.empty() ? "" : ScenarioFolder(set);
    if (!set.gameDir.empty() && (out.empty() || !UseProgramFolder(set))) return false;

    // The texts: checked as text files, copied under their own names.
    std::set<std::string> texts;
    for (const std::string& name : ListSources(folder + "texts/", ".txt")) {
        const std::string path = folder + "texts/" + name;
        std::ifstream in(path, std::ios::binary);
        std::string text;
        std::vector<std::string> source;
        for (int n = 1; std::getline(in, text); ++n) {
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (!text.empty() && !IsLineText(text, 255))
                return DataError(path, n, "a text line is printable ASCII, at most 255 characters");
            source.push_back(text);
        }
        // The game word-wraps these texts to its boxes: the source's lines make paragraphs.
        const std::string image = JoinParagraphs(source);
        if (image.find_first_not_of("\r\n") == std::string::npos) return DataError(path, 0, "empty");
        if (std::any_of(name.begin(), name.end(), ::isupper))
            return DataError(path, 0, "the game reads campaign file names in lower case");
        if (name.size() >= static_cast<size_t>(kCampaignNameSize)) return DataError(path, 0, "the name is longer than 19 characters");
        if (std::find(gWorld.madeFiles.begin(), gWorld.madeFiles.end(), name) != gWorld.madeFiles.end())
            return DataError(path, 0, "a scenario or map already makes this file");
        texts.insert(name);
        if (!out.empty()) {
            if (!WriteBytes(out + name, image)) return false;
            gWorld.madeFiles.push_back(name);
        }
    }

    for (const std::string& script : scripts) {
        const std::string path = folder + script;
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.empty()) return DataError(path, 0, "empty or unreadable");
        auto compiled = std::make_unique<CompiledCampaign>();
        std::vector<CampaignDiagnostic> diagnostics;
        const bool ok = CompileCampaignText(text.data(), static_cast<u32>(text.size()), compiled.get(), &diagnostics);
        for (const CampaignDiagnostic& d : diagnostics) return DataError(path, d.line, d.text);
        if (!ok) return DataError(path, 0, "the game's compiler refuses the script");
        if (!CheckCampaign(path, *compiled, texts)) return false;
        if (out.empty()) continue;
        const std::string cam = script.substr(0, script.size() - 4) + ".cam";
        std::memcpy(&gCampaign, compiled.get(), sizeof gCampaign);
        const std::string camPath = out + cam;
        if (!SaveCompiledCampaign(camPath.c_str())) return DataError(camPath, 0, "the game could not write the campaign");
        std::memset(&gCampaign, 0, sizeof gCampaign);
        if (!LoadCompiledCampaign(camPath.c_str()) || std::memcmp(&gCampaign, compiled.get(), sizeof gCampaign) != 0)
            return DataError(camPath, 0, "the game reads the campaign back otherwise");
        gWorld.madeFiles.push_back(cam);
    }
    if (!out.empty()) ClearStaleFiles(out);
    return true;
}
