// uiwalk: runs the program itself (its entry, start-up and screens) on the headless platform
// and its virtual clock, fed from a script, one command a line ('#' starts a comment):
//
//   click X Y | rclick X Y | press X Y | release X Y | move X Y   (640 x 480 screen pixels)
//   key NAME          a key press and release: Escape, Enter, Space, Tab, Backspace, Up,
//                     Down, Left, Right, F1..F12, A..Z, 0..9, with Shift+, Ctrl+, Alt+
//   type TEXT         the characters of the rest of the line, one key each
//   wait MS           runs the program for MS virtual milliseconds
//   until-mode N[,N...] [MS]   runs until the game mode is one of them (fails after MS,
//                     60000 when not given)
//   expect-mode N[,N...]
//   when-mode N COMMAND   from then on, whenever the program enters mode N, does COMMAND
//                     there (a click, rclick or key), or with "stop" ends the walk as passed
//   shot NAME         writes the frame on the screen as NAME.bmp into the shots folder
//   digest NAME       keeps the world's digest (units, hexes, date, prestige, weather, dice)
//                     under NAME, and prints it
//   expect-digest NAME   fails unless the world's digest is the one kept under NAME
//
// In dialogs (on the innermost open one; ID is a control id, LINE a line from 0):
//   dlg-click ID      a click in the middle of the control (buttons, check boxes, radios,
//                     fields, a combo's drop-down)
//   dlg-type ID TEXT  a click into the field, End, then the characters of the rest of the line
//   dlg-clear ID      a click into the field, End, and Backspace until it is empty
//   dlg-pick ID LINE  chooses a line of a list (brought into sight, then clicked) or of a
//                     combo (dropped, then Home, Down and Enter)
//   dlg-pick-text ID TEXT   the same, for the line with that text (without regard to case)
//   dlg-open ID LINE  a double click on a list's line;  dlg-open-text ID TEXT  by its text
//   dlg-file NAME     answers a file dialog: the name field emptied, NAME typed, Enter
//   until-dialog RES [MS]   runs until the innermost dialog is resource RES (0: none open)
//   expect-dialog RES       fails unless the innermost dialog is RES (0: none open)
//   expect-text ID TEXT     fails unless the control shows the rest of the line
//   answer yes|no|ok|cancel|default   how the message boxes from here on are answered
// Enter and Escape in a dialog are "key Enter" and "key Escape".
//
//   uiwalk [--game DIR] [--shots DIR] [--seed N] [--keep DIR] SCRIPT
//
// --keep DIR: when the walk ends, what the program wrote into its user-scenario, save and
// scenario folders is copied into DIR/userscen, DIR/save and DIR/scenario (a scenario a walk
// made, for autoplay; the maps the map editor saved).
//
// One line per command, "L: COMMAND -> mode=M"; at the end "walk: ok lines=N mode=M" (exit
// 0) or "walk: failed at line L: WHY" (exit 1). A script that cannot be read or parsed, or
// bad options: exit 2. The program runs in a scratch copy of the game folder, so settings,
// saves and replays it writes never reach the game folder.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <strings.h>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/Main.h"
#include "platform/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/FileDialog.h"
#include "ui/Hotspot.h"
#include "ui/Movie.h"
#include "world/GameState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr uint32_t kDefaultUntilMs = 60000;
// The calendar the virtual clock starts from (plus the seed): the dice are seeded from it.
constexpr int64_t kCalendarStart = 946684800;  // 2000-01-01

enum class Op {
    Click,
    RClick,
    Press,
    Release,
    Move,
    Key,
    Type,
    Wait,
    UntilMode,
    ExpectMode,
    WhenMode,
    Shot,
    Digest,
    ExpectDigest,
    DlgClick,
    DlgType,
    DlgClear,
    DlgPick,
    DlgPickText,
    DlgOpen,
    DlgOpenText,
    DlgFile,
    UntilDialog,
    ExpectDialog,
    ExpectText,
    Answer
};

struct KeyStroke {
    uint32_t vk = 0;
    uint8_t modifiers = 0;
    char character = 0;
};

struct Command {
    int line = 0;
    std::string text;  // as written, without the comment
    Op op = Op::Wait;
    int x = 0, y = 0;
    std::vector<KeyStroke> keys;  // key, type
    std::vector<int> modes;       // until-mode, expect-mode, when-mode (one)
    uint32_t ms = 0;
    std::string name;           // shot; the dialog commands' text
    int id = 0;                 // dialog commands: the control id, or the resource
    bool stop = false;          // when-mode ... stop
    Command* action = nullptr;  // when-mode: the command it does
};

struct Options {
    std::string game = UIWALK_DEFAULT_GAME;
    std::string shots = ".";
    std::string script;
    std::string keep;  // where the user-scenario and save folders go at the end, "" nowhere
    uint32_t seed = 1;
};

// ---- parsing ------------------------------------------------------------------------------

[[noreturn]] void Usage(const std::string& what) {
    std::fprintf(stderr, "uiwalk: %s (usage: uiwalk [--game DIR] [--shots DIR] [--seed N] [--keep DIR] SCRIPT)\n", what.c_str());
    std::exit(kExitBadInput);
}

bool ParseUnsigned(const std::string& text, uint64_t high, uint64_t* out) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const uint64_t v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > high) return false;
    *out = v;
    return true;
}

// The virtual key and typed character of a key name without prefixes; false when unknown.
bool KeyByName(const std::string& name, KeyStroke* k) {
    using namespace platform;
    struct Named {
        const char* name;
        uint32_t vk;
        char character;
    };
    static const Named kNamed[] = {
        {"Escape", VK_ESCAPE, 27}, {"Enter", VK_RETURN, 13},  {"Space", VK_SPACE, ' '},
        {"Tab", VK_TAB, 9},        {"Backspace", VK_BACK, 8}, {"Up", VK_UP, 0},
        {"Down", VK_DOWN, 0},      {"Left", VK_LEFT, 0},      {"Right", VK_RIGHT, 0},
    };
    for (const Named& n : kNamed)
        if (name == n.name) {
            k->vk = n.vk;
            k->character = n.character;
            return true;
        }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        uint64_t f = 0;
        if (ParseUnsigned(name.substr(1), 12, &f) && f >= 1) {
            k->vk = VK_F1 + static_cast<uint32_t>(f - 1);
            return true;
        }
        if (name.size() == 3) return false;
    }
    if (name.size() != 1) return false;
    const char c = name[0];
    if (c >= 'A' && c <= 'Z') {
        k->vk = static_cast<uint32_t>(c);
        k->character = static_cast<char>(c - 'A' + 'a');
        return true;
    }
    if (c >= 'a' && c <= 'z') {
        k->vk = static_cast<uint32_t>(c - 'a' + 'A');
        k->character = c;
        return true;
    }
    if (c >= '0' && c <= '9') {
        k->vk = static_cast<uint32_t>(c);
        k->character = c;
        return true;
    }
    return false;
}

bool ParseKey(std::string name, KeyStroke* k) {
    uint8_t mods = 0;
    for (;;) {
        if (name.rfind("Shift+", 0) == 0) {
            mods |= platform::kModShift;
            name.erase(0, 6);
        } else if (name.rfind("Ctrl+", 0) == 0) {
            mods |= platform::kModCtrl;
            name.erase(0, 5);
        } else if (name.rfind("Alt+", 0) == 0) {
            mods |= platform::kModAlt;
            name.erase(0, 4);
        } else {
            break;
        }
    }
    if (!KeyByName(name, k)) return false;
    k->modifiers = mods;
    const bool letter = k->vk >= 'A' && k->vk <= 'Z';
    if (letter && (mods & platform::kModShift)) k->character = static_cast<char>(k->vk);
    // Ctrl with a letter types its control code; with anything else nothing.
    if (mods & platform::kModCtrl) k->character = letter ? static_cast<char>(k->vk - 'A' + 1) : 0;
    return true;
}

bool ParseModes(const std::string& text, std::vector<int>* modes) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        uint64_t m = 0;
        if (!ParseUnsigned(part, 42, &m)) return false;
        modes->push_back(static_cast<int>(m));
    }
    return !modes->empty() && text.back() != ',';
}

// A shot's name becomes a file name: no folder part, nothing odd.
bool PlainShotName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// The rest of a line after its first word and the blanks that follow it.
std::string AfterFirstWord(const std::string& text) {
    size_t p = text.find_first_of(" \t");
    if (p == std::string::npos) return "";
    p = text.find_first_not_of(" \t", p);
    return p == std::string::npos ? "" : text.substr(p);
}

// Parses the words of one command (when-mode's action too); an empty string on success,
// else what is wrong.
std::string ParseWords(const std::vector<std::string>& w, const std::string& rest, Command* c, bool asAction) {
    const std::string& verb = w[0];
    auto xy = [&](Op op) -> std::string {
        if (w.size() != 3) return verb + " takes X Y";
        uint64_t x = 0, y = 0;
        if (!ParseUnsigned(w[1], 639, &x) || !ParseUnsigned(w[2], 479, &y)) return "X is 0..639 and Y 0..479";
        c->op = op;
        c->x = static_cast<int>(x);
        c->y = static_cast<int>(y);
        return "";
    };
    if (verb == "click") return xy(Op::Click);
    if (verb == "rclick") return xy(Op::RClick);
    if (asAction) {
        if (verb == "key") {
            if (w.size() != 2) return "key takes one key name";
        } else {
            return "when-mode does a click, an rclick, a key or stop";
        }
    }
    if (verb == "press") return xy(Op::Press);
    if (verb == "release") return xy(Op::Release);
    if (verb == "move") return xy(Op::Move);
    if (verb == "key") {
        if (w.size() != 2) return "key takes one key name";
        KeyStroke k;
        if (!ParseKey(w[1], &k)) return "unknown key " + w[1];
        c->op = Op::Key;
        c->keys.push_back(k);
        return "";
    }
    if (verb == "type") {
        if (rest.empty()) return "type takes a text";
        c->op = Op::Type;
        for (char ch : rest) {
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7e)
                return "type takes printable ASCII";
            KeyStroke k;
            k.character = ch;
            if (ch >= 'a' && ch <= 'z')
                k.vk = static_cast<uint32_t>(ch - 'a' + 'A');
            else if (ch >= 'A' && ch <= 'Z') {
                k.vk = static_cast<uint32_t>(ch);
                k.modifiers = platform::kModShift;
            } else if ((ch >= '0' && ch <= '9') || ch == ' ') {
                k.vk = static_cast<uint32_t>(ch);
            }
            c->keys.push_back(k);  // vk 0: the character alone
        }
        return "";
    }
    if (verb == "wait") {
        uint64_t ms = 0;
        if (w.size() != 2 || !ParseUnsigned(w[1], 3600000, &ms)) return "wait takes 0..3600000 milliseconds";
        c->op = Op::Wait;
        c->ms = static_cast<uint32_t>(ms);
        return "";
    }
    if (verb == "until-mode") {
        if (w.size() < 2 || w.size() > 3 || !ParseModes(w[1], &c->modes)) return "until-mode takes N[,N...] [MS]";
        c->ms = kDefaultUntilMs;
        uint64_t ms = 0;
        if (w.size() == 3) {
            if (!ParseUnsigned(w[2], 3600000, &ms)) return "until-mode takes 0..3600000 milliseconds";
            c->ms = static_cast<uint32_t>(ms);
        }
        c->op = Op::UntilMode;
        return "";
    }
    if (verb == "expect-mode") {
        if (w.size() != 2 || !ParseModes(w[1], &c->modes)) return "expect-mode takes N[,N...]";
        c->op = Op::ExpectMode;
        return "";
    }
    if (verb == "shot") {
        if (w.size() != 2 || !PlainShotName(w[1])) return "shot takes a plain file name";
        c->op = Op::Shot;
        c->name = w[1];
        return "";
    }
    if (verb.rfind("dlg-", 0) == 0 || verb == "until-dialog" || verb == "expect-dialog" || verb == "expect-text") {
        uint64_t id = 0;
        auto numberAt = [&](size_t i, uint64_t high, uint64_t* out) {
            return w.size() > i && ParseUnsigned(w[i], high, out);
        };
        // The text after the id: the rest of the line past its second word.
        const std::string text = AfterFirstWord(rest);
        struct Verb {
            const char* name;
            Op op;
            int args;  // 1: ID, 2: ID LINE, 3: ID TEXT, 4: TEXT
        };
        static const Verb kVerbs[] = {
            {"dlg-click", Op::DlgClick, 1},         {"dlg-clear", Op::DlgClear, 1},
            {"dlg-type", Op::DlgType, 3},           {"dlg-pick", Op::DlgPick, 2},
            {"dlg-pick-text", Op::DlgPickText, 3},  {"dlg-open", Op::DlgOpen, 2},
            {"dlg-open-text", Op::DlgOpenText, 3},  {"dlg-file", Op::DlgFile, 4},
            {"expect-dialog", Op::ExpectDialog, 1}, {"until-dialog", Op::UntilDialog, 5},
            {"expect-text", Op::ExpectText, 6},
        };
        for (const Verb& v : kVerbs) {
            if (verb != v.name) continue;
            c->op = v.op;
            if (v.args == 4) {
                if (rest.empty()) return verb + " takes a name";
                c->name = rest;
                return "";
            }
            if (!numberAt(1, 65535, &id)) return verb + " takes a control or dialog id 0..65535";
            c->id = static_cast<int>(id);
            uint64_t n = 0;
            switch (v.args) {
            case 1:
                if (w.size() != 2) return verb + " takes ID";
                break;
            case 2:
                if (w.size() != 3 || !numberAt(2, 65535, &n)) return verb + " takes ID LINE";
                c->x = static_cast<int>(n);
                break;
            case 3:
                if (text.empty()) return verb + " takes ID TEXT";
                c->name = text;
                break;
            case 5:
                c->ms = kDefaultUntilMs;
                if (w.size() == 3) {
                    if (!numberAt(2, 3600000, &n)) return verb + " takes 0..3600000 milliseconds";
                    c->ms = static_cast<uint32_t>(n);
                } else if (w.size() != 2) {
                    return verb + " takes RES [MS]";
                }
                break;
            case 6: c->name = text; break;  // an empty text expects an empty control
            }
            return "";
        }
        return "unknown command " + verb;
    }
    if (verb == "answer") {
        static const std::pair<const char*, int> kAnswers[] = {{"yes", platform::IDYES},
                                                               {"no", platform::IDNO},
                                                               {"ok", platform::IDOK},
                                                               {"cancel", platform::IDCANCEL},
                                                               {"default", 0}};
        for (const auto& a : kAnswers)
            if (w.size() == 2 && w[1] == a.first) {
                c->op = Op::Answer;
                c->id = a.second;
                return "";
            }
        return "answer takes yes, no, ok, cancel or default";
    }
    if (verb == "digest" || verb == "expect-digest") {
        if (w.size() != 2) return verb + " takes a name";
        c->op = verb == "digest" ? Op::Digest : Op::ExpectDigest;
        c->name = w[1];
        return "";
    }
    return "unknown command " + verb;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> w;
    std::stringstream in(text);
    std::string word;
    while (in >> word) w.push_back(word);
    return w;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Every command parsed; commands point into it.
std::deque<Command> gStore;

[[noreturn]] void ScriptError(const std::string& script, int line, const std::string& what) {
    std::fprintf(stderr, "uiwalk: %s:%d: %s\n", script.c_str(), line, what.c_str());
    std::exit(kExitBadInput);
}

std::vector<Command*> ParseScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "uiwalk: %s: cannot be read\n", path.c_str());
        std::exit(kExitBadInput);
    }
    std::vector<Command*> commands;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::string text = raw;
        // type keeps its '#' characters: its text runs to the end of the line.
        if (Trim(text).rfind("type ", 0) != 0)
            if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        text = Trim(text);
        if (text.empty()) continue;
        Command* c = &gStore.emplace_back();
        c->line = line;
        c->text = text;
        const std::vector<std::string> w = Words(text);
        std::string why;
        if (w[0] == "when-mode") {
            c->op = Op::WhenMode;
            if (w.size() < 3 || !ParseModes(w[1], &c->modes) || c->modes.size() != 1) {
                why = "when-mode takes N COMMAND";
            } else if (w[2] == "stop" && w.size() == 3) {
                c->stop = true;
            } else {
                c->action = &gStore.emplace_back();
                c->action->line = line;
                const std::vector<std::string> aw(w.begin() + 2, w.end());
                why = ParseWords(aw, "", c->action, true);
            }
        } else {
            why = ParseWords(w, AfterFirstWord(text), c, false);
        }
        if (!why.empty()) ScriptError(path, line, why);
        commands.push_back(c);
    }
    if (in.bad()) {
        std::fprintf(stderr, "uiwalk: %s: cannot be read\n", path.c_str());
        std::exit(kExitBadInput);
    }
    return commands;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--game") {
            o.game = value();
        } else if (a == "--shots") {
            o.shots = value();
        } else if (a == "--keep") {
            o.keep = value();
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!ParseUnsigned(value(), UINT32_MAX, &n)) Usage("--seed takes 0 to 4294967295");
            o.seed = static_cast<uint32_t>(n);
        } else if (!a.empty() && a[0] == '-') {
            Usage("unknown option " + a);
        } else if (o.script.empty()) {
            o.script = a;
        } else {
            Usage("one script only");
        }
    }
    if (o.script.empty()) Usage("no script");
    return o;
}

// ---- the scratch program folder -------------------------------------------------------------

Options gOptions;
std::string gScratch;

// A copy of the game folder without the program file, in which the program runs.
bool MakeScratchCopy(const std::string& game) {
    std::error_code ec;
    if (!fs::is_directory(game, ec) || !fs::exists(fs::path(game) / "tolvar2.dat", ec)) {
        std::fprintf(stderr, "uiwalk: %s: not a game folder (no tolvar2.dat)\n", game.c_str());
        return false;
    }
    std::string tmpl = (fs::temp_directory_path(ec) / "uiwalk-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        std::fprintf(stderr, "uiwalk: no scratch folder: %s\n", std::strerror(errno));
        return false;
    }
    gScratch = buf.data();
    for (const fs::directory_entry& e : fs::directory_iterator(game, ec)) {
        if (e.path().filename() == "tolvar2") continue;
        fs::copy(e.path(), fs::path(gScratch) / e.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            std::fprintf(stderr, "uiwalk: cannot copy %s: %s\n", e.path().c_str(), ec.message().c_str());
            return false;
        }
    }
    return !ec;
}

// The folders the program writes the person's files into, copied out before they go.
void KeepWrittenFiles() {
    if (gOptions.keep.empty() || gScratch.empty()) return;
    std::error_code ec;
    for (const char* folder : {"userscen", "save", "scenario"}) {
        const fs::path from = fs::path(gScratch) / folder, to = fs::path(gOptions.keep) / folder;
        if (!fs::is_directory(from, ec)) continue;
        fs::create_directories(to, ec);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) std::fprintf(stderr, "uiwalk: cannot keep %s: %s\n", from.c_str(), ec.message().c_str());
    }
}

void RemoveScratch() {
    KeepWrittenFiles();
    std::error_code ec;
    if (!gScratch.empty()) fs::remove_all(gScratch, ec);
    gScratch.clear();
}

// ---- the walk ---------------------------------------------------------------------------------

std::vector<Command*> gCommands;
size_t gNext = 0;             // the next command to start
Command* gRunning = nullptr;  // the command under way
uint32_t gStartedAt = 0;      // when it started (wait, until-mode)
bool gInputInFlight = false;  // its input is queued; it is done when the queue is empty
std::vector<Command*> gHandlers;
// Digests kept by name.
std::map<std::string, uint64_t> gDigests;
Command* gHandlerInFlight = nullptr;
int gLastMode = -1;
bool gStarted = false;
int gDone = 0;  // commands done
bool gEnding = false;
int gWalkCode = kExitOk;
std::string gVerdict;

bool InModes(const std::vector<int>& modes) {
    for (int m : modes)
        if (m == gGameMode) return true;
    return false;
}

void Report(const Command* c) { std::printf("%d: %s -> mode=%d\n", c->line, c->text.c_str(), gGameMode); }

// Ends the walk: the program shuts down the orderly way; the exit handler prints the verdict.
void EndWalk(int code, const std::string& verdict) {
    if (gEnding) return;
    gEnding = true;
    gWalkCode = code;
    gVerdict = verdict;
    std::fflush(stdout);
    platform::SetHeadlessIdleHook(nullptr);
    endgame(__LINE__, "uiwalk");
    platform::ExitProgram(code);  // the display was never up
}

void Fail(const Command* c, const std::string& why) {
    EndWalk(kExitFailed, "walk: failed at line " + std::to_string(c->line) + ": " + why);
}

void Pass() { EndWalk(kExitOk, "walk: ok lines=" + std::to_string(gDone) + " mode=" + std::to_string(gGameMode)); }

void InjectAt(uint32_t downMsg, uint32_t upMsg, int x, int y) {
    platform::InjectMouseMove(x, y);
    if (downMsg) platform::InjectMouseButton(downMsg, x, y);
    if (upMsg) platform::InjectMouseButton(upMsg, x, y);
}

// Queues a command's input.
void InjectInput(const Command* c) {
    using namespace platform;
    switch (c->op) {
    case Op::Click: InjectAt(WM_LBUTTONDOWN, WM_LBUTTONUP, c->x, c->y); break;
    case Op::RClick: InjectAt(WM_RBUTTONDOWN, WM_RBUTTONUP, c->x, c->y); break;
    case Op::Press: InjectAt(WM_LBUTTONDOWN, 0, c->x, c->y); break;
    case Op::Release: InjectAt(0, WM_LBUTTONUP, c->x, c->y); break;
    case Op::Move: InjectAt(0, 0, c->x, c->y); break;
    case Op::Key:
    case Op::Type:
        for (const KeyStroke& k : c->keys) {
            if (k.vk == 0) {
                InjectChar(k.character);
                continue;
            }
            InjectKeyDown(k.vk, k.modifiers, k.character);
            InjectKeyUp(k.vk, k.modifiers);
        }
        break;
    default: break;
    }
}

std::string DialogText(u16 id) {
    char text[kDialogTextSize];
    GetDlgItemText(id, text, sizeof text);
    return text;
}

void InjectKey(uint32_t vk, int times = 1) {
    for (int k = 0; k < times; ++k) {
        platform::InjectKeyDown(vk, 0);
        platform::InjectKeyUp(vk, 0);
    }
}

void InjectText(const std::string& text) {
    for (char ch : text) platform::InjectChar(ch);
}

// The index of a list's or combo's line with the text, without regard to case; -1 none.
int LineWithText(u16 id, bool combo, const std::string& text) {
    const i32 n = SendDlgItemMessage(id, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (i32 k = 0; k < n; ++k) {
        char line[kDialogTextSize] = "";
        SendDlgItemMessage(id, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<u32>(k),
                           reinterpret_cast<intptr_t>(line));
        if (strcasecmp(line, text.c_str()) == 0) return k;
    }
    return -1;
}

// Queues the input of a dialog command, from what the innermost dialog shows now; an empty
// string, else why it cannot.
std::string InjectDialogInput(const Command* c) {
    if (OpenDialogCount() == 0) return "no dialog is open";
    const u16 id = static_cast<u16>(c->op == Op::DlgFile ? IDC_FILE_NAME : c->id);
    i16 x1, y1, x2, y2;
    if (!DialogControlRect(id, &x1, &y1, &x2, &y2))
        return "no control " + std::to_string(id) + " in dialog " + std::to_string(CurrentDialogResource());
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    switch (c->op) {
    case Op::DlgClick: InjectAt(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, cx, cy); return "";
    case Op::DlgType:
    case Op::DlgClear:
    case Op::DlgFile: {
        // Into the field's text, away from a combo's arrow.
        InjectAt(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, x1 + 4, cy);
        InjectKey(platform::VK_END);
        if (c->op != Op::DlgType) InjectKey(platform::VK_BACK, static_cast<int>(DialogText(id).size()));
        if (c->op == Op::DlgType) InjectText(c->name);
        if (c->op == Op::DlgFile) {
            InjectText(c->name);
            InjectKey(platform::VK_RETURN);
        }
        return "";
    }
    default: break;
    }
    // Choosing a line.
    DialogControlKind kind = DialogControlKind::Static;
    GetDlgItemKind(id, &kind);
    const bool combo = kind == DialogControlKind::Combo;
    if (!combo && kind != DialogControlKind::List) return "control " + std::to_string(id) + " has no lines";
    int line = c->x;
    if (c->op == Op::DlgPickText || c->op == Op::DlgOpenText) {
        line = LineWithText(id, combo, c->name);
        if (line < 0) return "no line \"" + c->name + "\" in control " + std::to_string(id);
    }
    const i32 count = SendDlgItemMessage(id, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    if (line >= count) return "control " + std::to_string(id) + " has " + std::to_string(count) + " lines";
    if (!combo) {
        // A list: the line is brought into sight as a wheel would, then clicked.
        if (!DialogLineRect(id, line, &x1, &y1, &x2, &y2)) {
            SendDlgItemMessage(id, LB_SETTOPINDEX, static_cast<u32>(line), 0);
            if (!DialogLineRect(id, line, &x1, &y1, &x2, &y2)) return "line " + std::to_string(line) + " does not show";
        }
        const int lx = (x1 + x2) / 2, ly = (y1 + y2) / 2;
        InjectAt(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, lx, ly);
        if (c->op == Op::DlgOpen || c->op == Op::DlgOpenText)
            InjectAt(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, lx, ly);
        return "";
    }
    if (c->op == Op::DlgOpen || c->op == Op::DlgOpenText) return "control " + std::to_string(id) + " is no list";
    // A combo: dropped by a click on its arrow, then chosen with the keys.
    InjectAt(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, x2 - 4, cy);
    InjectKey(platform::VK_HOME);
    InjectKey(platform::VK_DOWN, line);
    InjectKey(platform::VK_RETURN);
    return "";
}

bool IsDialogInput(Op op) {
    switch (op) {
    case Op::DlgClick:
    case Op::DlgType:
    case Op::DlgClear:
    case Op::DlgPick:
    case Op::DlgPickText:
    case Op::DlgOpen:
    case Op::DlgOpenText:
    case Op::DlgFile: return true;
    default: return false;
    }
}

bool IsInput(Op op) {
    switch (op) {
    case Op::Click:
    case Op::RClick:
    case Op::Press:
    case Op::Release:
    case Op::Move:
    case Op::Key:
    case Op::Type: return true;
    default: return false;
    }
}

void TakeShot(const Command* c) {
    // An open dialog shows what its last input changed.
    if (OpenDialogCount() > 0) RedrawDialog();
    platform::PresentedFrame frame;
    if (!platform::ReadPresentedFrame(&frame)) return Fail(c, "no frame on the screen");
    std::error_code ec;
    fs::create_directories(gOptions.shots, ec);
    const std::string path = (fs::path(gOptions.shots) / (c->name + ".bmp")).string();
    if (!WriteScreenshotFile(path.c_str(), frame.pixels.data(), platform::kScreenWidth, frame.palette))
        return Fail(c, "cannot write " + path);
}

// Finishes the command under way when it is done; true when it is.
bool CheckRunning() {
    Command* c = gRunning;
    const uint32_t elapsed = platform::Milliseconds() - gStartedAt;
    switch (c->op) {
    case Op::Wait:
        if (elapsed < c->ms) return false;
        break;
    case Op::UntilMode:
        if (!InModes(c->modes)) {
            if (elapsed < c->ms) return false;
            Fail(c, "mode=" + std::to_string(gGameMode) + " after " + std::to_string(c->ms) + " ms");
            return false;
        }
        break;
    case Op::UntilDialog:
        if (CurrentDialogResource() != c->id) {
            if (elapsed < c->ms) return false;
            Fail(c, "dialog " + std::to_string(CurrentDialogResource()) + " after " + std::to_string(c->ms) + " ms");
            return false;
        }
        break;
    default:
        if (gInputInFlight) gInputInFlight = false;  // the queue ran empty: the input was handled
        break;
    }
    Report(c);
    ++gDone;
    gRunning = nullptr;
    return true;
}

// Starts the next command; commands that finish at once finish here.
void StartNext() {
    while (!gRunning && !gEnding) {
        if (gNext >= gCommands.size()) return Pass();
        Command* c = gCommands[gNext++];
        gStartedAt = platform::Milliseconds();
        if (IsInput(c->op)) {
            InjectInput(c);
            gInputInFlight = true;
            gRunning = c;
            return;
        }
        if (IsDialogInput(c->op)) {
            const std::string why = InjectDialogInput(c);
            if (!why.empty()) return Fail(c, why);
            gInputInFlight = true;
            gRunning = c;
            return;
        }
        switch (c->op) {
        case Op::ExpectDialog:
            if (CurrentDialogResource() != c->id) return Fail(c, "dialog " + std::to_string(CurrentDialogResource()));
            break;
        case Op::ExpectText: {
            i16 x1, y1, x2, y2;
            if (!DialogControlRect(static_cast<u16>(c->id), &x1, &y1, &x2, &y2))
                return Fail(c, "no control " + std::to_string(c->id));
            const std::string shown = DialogText(static_cast<u16>(c->id));
            if (shown != c->name) return Fail(c, "control " + std::to_string(c->id) + " shows \"" + shown + "\"");
            break;
        }
        case Op::Answer: platform::SetScriptedMessageBoxAnswer(c->id); break;
        case Op::ExpectMode:
            if (!InModes(c->modes)) return Fail(c, "mode=" + std::to_string(gGameMode));
            break;
        case Op::WhenMode: gHandlers.push_back(c); break;
        case Op::Shot:
            TakeShot(c);
            if (gEnding) return;
            break;
        case Op::Digest:
            gDigests[c->name] = WorldDigest();
            std::printf("digest %s = %016llx\n", c->name.c_str(), static_cast<unsigned long long>(gDigests[c->name]));
            break;
        case Op::ExpectDigest: {
            const auto kept = gDigests.find(c->name);
            if (kept == gDigests.end()) return Fail(c, "no digest " + c->name);
            if (kept->second != WorldDigest()) return Fail(c, "the digest differs from " + c->name);
            break;
        }
        default:
            gRunning = c;
            if (!CheckRunning()) return;
            continue;
        }
        Report(c);
        ++gDone;
    }
}

// Called whenever the program finds its queue empty.
void Idle() {
    if (gEnding) return;
    if (gHandlerInFlight) {
        std::printf("%d: %s: done -> mode=%d\n", gHandlerInFlight->line, gHandlerInFlight->text.c_str(), gGameMode);
        gHandlerInFlight = nullptr;
    }
    // The mode the program is in when the walk begins counts as entered: the commands
    // before the first wait or input (when-mode among them) are taken first.
    if (!gStarted) {
        gStarted = true;
        StartNext();
        return;
    }
    if (gGameMode != gLastMode) {
        gLastMode = gGameMode;
        for (Command* h : gHandlers) {
            if (!InModes(h->modes)) continue;
            if (h->stop) return Pass();
            InjectInput(h->action);
            gHandlerInFlight = h;
            return;
        }
    }
    if (gRunning && !CheckRunning()) return;
    StartNext();
}

// The program is ending: by the walk, or by itself.
void OnExit(int code) {
    platform::SetHeadlessIdleHook(nullptr);
    if (!gEnding) {
        const Command* c = gRunning ? gRunning : (gNext < gCommands.size() ? gCommands[gNext] : nullptr);
        const bool lastWasRunning = gRunning && gNext >= gCommands.size();
        if (code == 0 && (!c || lastWasRunning)) {
            if (c) {
                Report(c);
                ++gDone;
            }
            gWalkCode = kExitOk;
            gVerdict = "walk: ok lines=" + std::to_string(gDone) + " mode=" + std::to_string(gGameMode);
        } else {
            gWalkCode = kExitFailed;
            const int line = c ? c->line : 0;
            gVerdict = "walk: failed at line " + std::to_string(line) + ": the program ended with exit code " +
                       std::to_string(code);
        }
    }
    std::printf("%s\n", gVerdict.c_str());
    std::fflush(stdout);
    RemoveScratch();
    std::exit(gWalkCode);
}

}  // namespace

int main(int argc, char** argv) {
    gOptions = ParseOptions(argc, argv);
    gCommands = ParseScript(gOptions.script);
    if (!MakeScratchCopy(gOptions.game)) {
        RemoveScratch();
        return kExitBadInput;
    }
    // The program's own files, and its single-instance lock, stay in the scratch folder.
    ::setenv("XDG_RUNTIME_DIR", gScratch.c_str(), 1);
    platform::SetProgramPath(gScratch + "/tolvar2");
    platform::PlatformOptions po;
    po.backend = platform::Backend::Headless;
    if (!platform::InitPlatform(po)) {
        std::fprintf(stderr, "uiwalk: the headless platform did not start\n");
        RemoveScratch();
        return kExitFailed;
    }
    platform::SetVirtualCalendarStart(kCalendarStart + gOptions.seed);
    platform::SetExitHandler(OnExit);
    platform::SetHeadlessIdleHook(Idle);
    const int code = WinMain(1);
    platform::ExitProgram(code);
}
