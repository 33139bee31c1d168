// The start screen and the high scores through the real program on the demo data set: the
// exit button ends the program, and a campaign won by the computer through autoplay leaves
// its commander's score in "high.scr", which the high-score screen then shows. The walks keep
// their shots in the build's shots/ folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>

#include "TestSupport.h"
#include "screens/HighScore.h"
#include "tools/UiWalkSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kShots = TOLVAR2_BUILD_DIR "/shots";

// Runs a command and returns what it printed (stdout), with its exit code.
Walk RunCommand(const std::string& command) {
    Walk w;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return w;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) w.out += buf;
    const int status = ::pclose(p);
    w.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return w;
}

// A game folder that shares the build's data but has high scores of its own.
void MakeGameFolder(const std::string& folder, const std::string& highScores) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(TOLVAR2_BUILD_DIR "/game", ec)) {
        if (e.path().filename() == "high.scr") continue;
        fs::create_symlink(e.path(), fs::path(folder) / e.path().filename(), ec);
    }
    if (!highScores.empty()) WriteBytes(folder + "/high.scr", highScores);
}

// The campaign's score from autoplay's scenario results: each weighted 3, 2, 1, 0 times 100,
// averaged.
int ScoreFromResults(const std::string& out) {
    const std::regex result(R"(\(block=\d+ result=(\d)\b)");
    int total = 0, n = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), result); it != std::sregex_iterator(); ++it) {
        total += (3 - std::stoi((*it)[1])) * 100;
        ++n;
    }
    return n ? total / n : -1;
}

// Whether a shot holds text pixels (the text colour) inside a rectangle.
bool HasText(const std::string& bmp, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (ShotPixel(bmp, x, y) == 227) return true;
    return false;
}

TEST(StartWalk, TheEmailPanelsOpenAndCloseAndTheExitButtonEndsTheProgram) {
    fs::create_directories(kShots);
    const Walk w = RunWalk(
        "until-mode 1 5000\nmove 300 442\nwait 100\nshot start-menu\n"
        // The e-mail panel, its new-game option, then the password panel with a typed password.
        "click 399 442\nclick 130 164\nwait 100\nshot start-email\nclick 288 222\nexpect-mode 28\n"
        "type secret\nwait 100\nshot start-password\n"
        // Cancel closes both panels; the exit button ends the program.
        "click 320 226\nexpect-mode 1\nmove 620 300\nwait 100\nshot start-closed\nclick 590 442\n",
        kShots);
    EXPECT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find("walk: ok lines=19"), std::string::npos) << w.out;
    const std::string menu = ReadBytes(kShots + "/start-menu.bmp");
    const std::string email = ReadBytes(kShots + "/start-email.bmp");
    const std::string password = ReadBytes(kShots + "/start-password.bmp");
    const std::string closed = ReadBytes(kShots + "/start-closed.bmp");
    // The panels' titles and the password's mask are drawn; closing brings the picture back.
    EXPECT_TRUE(HasText(email, 100, 112, 358, 119));
    EXPECT_TRUE(HasText(password, 110, 122, 368, 129));
    EXPECT_TRUE(HasText(password, 132, 167, 340, 174));
    bool same = menu.size() == closed.size();
    for (int y = 100; same && y <= 261; ++y)
        for (int x = 100; same && x <= 368; ++x) same = ShotPixel(menu, x, y) == ShotPixel(closed, x, y);
    EXPECT_TRUE(same) << "the panels left a trace on the start picture";
}

TEST(StartWalk, AWonCampaignsCommanderIsInTheHighScores) {
    // The computer plays the demo campaign for player 0 until a seed wins it.
    TempDir work;
    const std::string table = work.file("won.scr");
    std::string played;
    for (int seed = 6; seed < 40 && !fs::exists(table); ++seed) {
        const Walk a =
            RunCommand(std::string("'") + TOLVAR2_BUILD_DIR "/bin/autoplay' --campaign liberty.cam --seed " +
                       std::to_string(seed) + " --high-scores '" + table + "' 2>/dev/null");
        ASSERT_EQ(a.code, 0) << a.out;
        if (a.out.find("campaign: won") != std::string::npos)
            played = a.out;
        else
            EXPECT_FALSE(fs::exists(table)) << "a lost campaign wrote the high scores";
    }
    ASSERT_TRUE(fs::exists(table)) << "no seed won the campaign";
    const std::string bytes = ReadBytes(table);
    ASSERT_EQ(bytes.size(), sizeof(HighScoreEntry) * kHighScoreCount);
    HighScoreEntry entries[kHighScoreCount];
    std::memcpy(entries, bytes.data(), bytes.size());
    EXPECT_EQ(entries[0].used, 1);
    EXPECT_EQ(V(entries[0].score), ScoreFromResults(played)) << played;
    const std::string name(entries[0].dossier.name, strnlen(entries[0].dossier.name, kDossierNameSize));
    EXPECT_FALSE(name.empty());
    EXPECT_LT(name.size(), size_t(kDossierNameSize));
    EXPECT_EQ(entries[0].dossier.nation, 10);  // the campaign's Allied first country, the USA
    for (int i = 1; i < kHighScoreCount; ++i) EXPECT_EQ(entries[i].used, 0) << i;

    // The high-score button of the start screen shows it; Done goes back.
    const std::string game = work.file("game");
    fs::create_directories(game);
    MakeGameFolder(game, bytes);
    fs::create_directories(kShots);
    const Walk w = RunWalk(
        "until-mode 1 5000\nclick 431 442\nuntil-mode 17 2000\nmove 600 100\nwait 100\nshot highscores\n"
        "click 533 425\nuntil-mode 1 2000\n",
        kShots, "", game);
    ASSERT_EQ(w.code, 0) << w.out;
    const std::string shot = ReadBytes(kShots + "/highscores.bmp");
    ASSERT_EQ(shot.size(), 1078u + 640 * 480);
    // Row 0 shows a name, a score and a rating; row 1 is empty.
    EXPECT_TRUE(HasText(shot, 132, 245, 288, 252));
    EXPECT_TRUE(HasText(shot, 315, 245, 339, 252));
    EXPECT_TRUE(HasText(shot, 366, 245, 522, 252));
    EXPECT_FALSE(HasText(shot, 132, 279, 522, 286));
}

// The lines that end the running player's turn of an e-mail game on the map screen and save it
// as the turn file NAME, back on the start screen.
std::string EndEmailTurn(const std::string& name) {
    return "click 320 380\nwait 1500\nexpect-mode 4\nclick 621 372\nuntil-mode 8 2000\nclick 300 114\n"
           "type " +
           name + "\nkey Enter\ntype " + name + " played\nkey Enter\nclick 172 388\nuntil-mode 1 3000\n";
}

// The lines that load the turn file in list row ROW through the e-mail panel and type the
// password asked for.
std::string LoadEmailTurn(int row, const std::string& password) {
    return "click 399 442\nclick 130 189\nclick 288 222\nuntil-mode 9 2000\nclick 300 " +
           std::to_string(114 + 23 * row) + "\nwait 100\nclick 172 388\nexpect-mode 28\ntype " + password +
           "\nkey Enter\nwait 500\n";
}

TEST(StartWalk, AnEmailGameAsksEachPlayerForTheirOwnPassword) {
    TempDir work;
    const std::string game = work.file("game");
    fs::create_directories(game + "/save");
    MakeGameFolder(game, "");
    fs::create_directories(kShots);
    const Walk w = RunWalk(
        // A new e-mail game: the first player's password, the first scenario, its first turn.
        "until-mode 1 5000\nclick 399 442\nclick 130 164\nclick 288 222\nexpect-mode 28\ntype alpha\n"
        "click 288 226\nuntil-mode 21 2000\nclick 170 255\nwait 100\nclick 591 443\nuntil-mode 13 3000\n" +
            EndEmailTurn("turn1") +
            // The second player has no password yet: the one typed becomes theirs.
            LoadEmailTurn(0, "bravo") + "expect-mode 13\n" + EndEmailTurn("turn2") +
            // The first player's turn again: a wrong password is refused with the game's message,
            // the right one lets the turn go on.
            LoadEmailTurn(1, "bravo") +
            "expect-mode 27\nshot email-refused\nclick 320 240\nwait 300\nexpect-mode 1\n" +
            LoadEmailTurn(1, "alpha") + "expect-mode 13\nwait 1000\nshot email-turn2\n",
        kShots, "", game);
    EXPECT_EQ(w.code, 0) << w.out;
    // The message box's text over the start screen.
    EXPECT_TRUE(HasText(ReadBytes(kShots + "/email-refused.bmp"), 150, 70, 490, 140));
}

}  // namespace
