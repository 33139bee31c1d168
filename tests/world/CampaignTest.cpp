/*
 * Runs campaign scripts through the compiler and compiled records through the loader and saver,
 * then compares bytes, fields and diagnostics. Compile() works in memory with CompileCampaignText
 * and keeps the record together with its messages, while CompileCampaignScript,
 * SaveCompiledCampaign and LoadCompiledCampaign go through files in a TempDir and the shared
 * gCampaign. Tests that look at gCampaign afterwards first fill it with known contents, so both a
 * real overwrite and an untouched record after a failure can be told apart. The CompiledFile tests
 * start from one sound compiled record and spoil copies of it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "world/Campaign.h"

namespace {

// Result of one in-memory compile. The record is nearly 32 KB and sits on the heap; make_unique
// value-initialises it, so unused bytes start as zero. The memcmp comparisons of whole records and
// the blockCount of 0 after a failed compile depend on that.
struct Compiled {
    bool ok = false;
    std::unique_ptr<CompiledCampaign> record = std::make_unique<CompiledCampaign>();
    std::vector<CampaignDiagnostic> diagnostics;

    // Returns the first error in the order of reporting, which need not be the lowest line, and
    // skips warnings. The pointer leads into diagnostics, so it is valid only while this object
    // lives, and it is null when there were warnings alone or no messages.
    const CampaignDiagnostic* FirstError() const {
        for (const auto& d : diagnostics)
            if (d.error) return &d;
        return nullptr;
    }
    // Joins the errors as lines of the form "4: text" for printing behind a failed assertion.
    // Warnings are left out, so an empty string can go with a non-empty diagnostics list.
    std::string Errors() const {
        std::string all;
        for (const auto& d : diagnostics)
            if (d.error) all += std::to_string(d.line) + ": " + d.text + "\n";
        return all;
    }
};

Compiled Compile(const std::string& script) {
    Compiled c;
    c.ok = CompileCampaignText(script.data(), static_cast<u32>(script.size()), c.record.get(),
                               &c.diagnostics);
    return c;
}

// Expects text with bare LF ends. A CR already in front of an LF is not noticed and would be
// doubled, giving CR CR LF.
std::string Crlf(const std::string& lf) {
    std::string out;
    for (char ch : lf) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

// Two small blocks, each complete.
const char* kTwoBlocks =
    "begin_campaign a\n"
    "scenario a.scn\n"
    "end_campaign\n"
    "begin_campaign b\n"
    "scenario b.scn\n"
    "end_campaign\n";

// Overwrites in place: as many bytes are removed as are inserted, so later offsets stay true. The
// value must fit before the end of bytes, since replace would otherwise lengthen the string, and
// an offset past the end throws.
void Put(std::string& bytes, size_t offset, const std::string& value) {
    bytes.replace(offset, value.size(), value);
}

// A script in the shape authors write, with its compiled bytes spelled out field by field.
TEST(CampaignCompile, SmallScriptGivesTheseBytes) {
    // Mixes what the compiler has to even out: CR LF ends, an empty line, indentation and capitals
    // in names. "branch second" stands before the block SECOND, so it tests a forward reference
    // and a label match that ignores case.
    const std::string script =
        "start_prestige 500\r\n"
        "description Intro.TXT\r\n"
        "\r\n"
        "begin_campaign First\r\n"
        "  scenario Poland.SCN\r\n"
        "  prestige_cap 2000\r\n"
        "  open_text open1.txt\r\n"
        "  brilliant_victory\r\n"
        "    reward 300\r\n"
        "    branch second\r\n"
        "    victory_text Win1.txt\r\n"
        "  end\r\n"
        "  lost\r\n"
        "    game_over_lost lostall.smk\r\n"
        "  end\r\n"
        "end_campaign\r\n"
        "begin_campaign SECOND\r\n"
        "  scenario france.scn\r\n"
        "  victory\r\n"
        "    reward -100\r\n"
        "    game_over_won wonall.smk\r\n"
        "  end\r\n"
        "end_campaign\r\n";
    TempDir dir;
    WriteBytes(dir.file("c.txt"), script);
    std::memset(&gCampaign, 0, sizeof gCampaign);
    ASSERT_TRUE(CompileCampaignScript(dir.file("c.txt").c_str(), dir.file("c.cam").c_str()));

    // The record has a fixed size whatever the number of blocks: a 44-byte head, 50 blocks of 636
    // bytes (44 + 50 x 636 = 31844) and 100 bytes from the description on, together 31944. Bytes
    // not set below must be zero in the file.
    std::string expected(31944, '\0');
    // The explicit length 2 is needed because the literal contains a NUL, at which the
    // one-argument string constructor would stop. Numbers are little-endian: 500 is 0x01F4 and
    // becomes F4 01.
    Put(expected, 0, std::string("\x02\x00", 2));                       // two blocks
    Put(expected, 2, std::string("\xF4\x01", 2));                       // start prestige 500
    Put(expected, 31844, "intro.txt");                                  // description
    // Offsets inside a block are added to the block's start. Block 0 starts at 44 behind the head,
    // block 1 at 44 + 636 = 680.
    Put(expected, 44 + 0, std::string("\xD0\x07\x00\x00", 4));          // block 0 cap 2000
    Put(expected, 44 + 8, "poland.scn");                                // block 0 scenario
    Put(expected, 44 + 68, "open1.txt");                                // block 0 opening text
    Put(expected, 44 + 88, std::string("\x2C\x01", 2));                 // brilliant: reward 300
    Put(expected, 44 + 88 + 42, "win1.txt");                            // brilliant: text
    // The branch table starts at 416 in the block, behind four conditions of 82 bytes (88 + 4 x 82
    // = 416). Each condition has 30 bytes there: five entries of three 16-bit numbers.
    Put(expected, 44 + 416, std::string("\x01\x00", 2));                // brilliant: -> block 1
    // Conditions are stored in the order brilliant, victory, minor, lost, so lost has index 3.
    // Within a condition the reward is at 0, the text at 42 and the game-over movie at 62.
    Put(expected, 44 + 88 + 3 * 82 + 62, "lostall.smk");                // lost: game-over movie
    Put(expected, 44 + 416 + 3 * 30, std::string("\xFF\x00", 2));       // lost: campaign lost
    Put(expected, 680 + 8, "france.scn");                               // block 1 scenario
    // Two's complement in 16 bits: -100 is 0xFF9C, stored as 9C FF.
    Put(expected, 680 + 88 + 82, std::string("\x9C\xFF", 2));           // victory: reward -100
    Put(expected, 680 + 88 + 82 + 62, "wonall.smk");                    // victory: game over
    Put(expected, 680 + 416 + 30, std::string("\xFE\x00", 2));          // victory: campaign won

    const std::string written = ReadBytes(dir.file("c.cam"));
    // Must hold before the loop, which indexes both strings by the expected size. The loop
    // compares byte by byte so that a mismatch names its offset, to be looked up in the list
    // above.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(static_cast<u8>(written[i]), static_cast<u8>(expected[i])) << "offset " << i;

    // What was saved reads back byte for byte.
    std::memset(&gCampaign, 0, sizeof gCampaign);
    ASSERT_TRUE(LoadCompiledCampaign(dir.file("c.cam").c_str()));
    EXPECT_EQ(std::memcmp(&gCampaign, written.data(), sizeof gCampaign), 0);
}

TEST(CampaignCompile, LineEndingsOfEveryKindCompileAlike) {
    // Three blocks, of which c carries branch, if and else on separate lines. Line ends must
    // neither split a branch from its if and else nor change the labels.
    const std::string lf = std::string("start_prestige 10\n") + kTwoBlocks +
                           "begin_campaign c\nscenario c.scn\nvictory\nbranch b\nif c\nelse b\nend\n"
                           "end_campaign\n";
    const Compiled fromLf = Compile(lf);
    ASSERT_TRUE(fromLf.ok) << fromLf.Errors();
    std::string cr = lf;
    for (char& ch : cr)
        if (ch == '\n') ch = '\r';
    // Compares with the LF result over the whole record, including the bytes behind the NUL of
    // each name, so leftovers in unused space would show as well.
    for (const std::string& other : {Crlf(lf), cr}) {
        const Compiled c = Compile(other);
        ASSERT_TRUE(c.ok) << c.Errors();
        EXPECT_EQ(std::memcmp(c.record.get(), fromLf.record.get(), sizeof(CompiledCampaign)), 0);
    }
    EXPECT_EQ(fromLf.record->blockCount, 3);
    // Targets are block indexes in script order: a is 0, b is 1 and c is 2. The if here names c's
    // own block, which is allowed.
    EXPECT_EQ(fromLf.record->blocks[2].next[1][0][NEXT_TARGET], 1);
    EXPECT_EQ(fromLf.record->blocks[2].next[1][0][NEXT_IF], 2);
    EXPECT_EQ(fromLf.record->blocks[2].next[1][0][NEXT_ELSE], 1);
}

TEST(CampaignCompile, BranchesIfAndElseFillTheEntries) {
    // Covers both spellings of the table: a complete branch, if and else on one line, followed by
    // a second branch that has neither condition part.
    const std::string script =
        "begin_campaign a\nscenario a.scn\n"
        "brilliant_victory\n"
        "  branch b if c else d\n"
        "  branch e\n"
        "end\n"
        "minor_victory\n"
        "  branch c\n"
        "  game_over_won won.smk\n"
        "end\n"
        "end_campaign\n"
        "begin_campaign b\nscenario b.scn\nend_campaign\n"
        "begin_campaign c\nscenario c.scn\nend_campaign\n"
        "begin_campaign d\nscenario d.scn\nend_campaign\n"
        "begin_campaign e\nscenario e.scn\nend_campaign\n";
    const Compiled c = Compile(script);
    ASSERT_TRUE(c.ok) << c.Errors();
    const CampaignBlock& a = c.record->blocks[0];
    EXPECT_EQ(a.next[0][0][NEXT_TARGET], 1);
    EXPECT_EQ(a.next[0][0][NEXT_IF], 2);
    EXPECT_EQ(a.next[0][0][NEXT_ELSE], 3);
    // Each branch takes the next entry of its condition. An unused entry or part holds 0, so index
    // 0 cannot serve as a destination; that is why a branch to the first block is refused in the
    // error cases.
    EXPECT_EQ(a.next[0][1][NEXT_TARGET], 4);
    EXPECT_EQ(a.next[0][1][NEXT_IF], 0);
    EXPECT_EQ(a.next[0][2][NEXT_TARGET], 0);
    // A game over after the condition's one branch replaces that branch.
    EXPECT_EQ(a.next[2][0][NEXT_TARGET], kCampaignWon);
    EXPECT_STREQ(a.conditions[2].gameOverMovie, "won.smk");
    EXPECT_EQ(a.next[1][0][NEXT_TARGET], 0);  // victory has no entry
}

TEST(CampaignCompile, NamesAreLowerCasedAndCutTo19) {
    const Compiled c = Compile(
        "begin_campaign a\nscenario ABCDEFGHIJKLMNOPQRSTUVWXYZ.SCN\nopen_cine Open.SMK\n"
        "end_campaign\n");
    ASSERT_TRUE(c.ok) << c.Errors();
    // A name field has 20 bytes and one is kept for the NUL, so the letters a to s remain, 19 of
    // them, and the extension is lost.
    EXPECT_STREQ(c.record->blocks[0].scenario, "abcdefghijklmnopqrs");
    EXPECT_STREQ(c.record->blocks[0].openMovie, "open.smk");
    bool warned = false;
    // Cutting a name is reported as a warning on the scenario's line and does not fail the
    // compile, unlike the errors tested below.
    for (const auto& d : c.diagnostics) warned |= !d.error && d.line == 2;
    EXPECT_TRUE(warned);
}

TEST(CampaignCompile, NumbersKeepTheirSignAndRange) {
    // Uses the outer values of the fields: 2147483647 is the largest 32-bit number and -32768 the
    // smallest 16-bit one. The error cases go one step further with -32769.
    const Compiled c = Compile(
        "start_prestige -5\nbegin_campaign a\nscenario a.scn\nprestige_cap -1\n"
        "prestige_mod 2147483647\nlost\nreward -32768\nend\nend_campaign\n");
    ASSERT_TRUE(c.ok) << c.Errors();
    EXPECT_EQ(c.record->startPrestige, -5);
    EXPECT_EQ(c.record->blocks[0].prestigeCap, -1);
    EXPECT_EQ(c.record->blocks[0].prestigeMod, 2147483647);
    EXPECT_EQ(c.record->blocks[0].conditions[3].reward, -32768);
}

TEST(CampaignCompile, LabelsDifferingOnlyInCaseFailWithOneBox) {
    TempDir dir;
    WriteBytes(dir.file("c.txt"),
               "begin_campaign Alpha\nscenario a.scn\nend_campaign\n"
               "begin_campaign ALPHA\nscenario b.scn\nend_campaign\n");
    // A pattern instead of zeros, because an all-zero record could not be told from one that the
    // failed compile had cleared.
    std::memset(&gCampaign, 0x11, sizeof gCampaign);
    // The counter is shared by the whole process, so the test measures the difference rather than
    // an absolute number.
    const int boxes = platform::MessageBoxCount();
    EXPECT_FALSE(CompileCampaignScript(dir.file("c.txt").c_str(), dir.file("c.cam").c_str()));
    EXPECT_EQ(platform::MessageBoxCount(), boxes + 1);
    EXPECT_NE(std::string(platform::LastMessageBoxText()).find("Fatal Error in Script token alpha[0]"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.cam")));
    EXPECT_EQ(reinterpret_cast<const u8*>(&gCampaign)[100], 0x11);  // kept as it was
}

// Each script is wrong once; the compile fails and names the line of the fault.
TEST(CampaignCompile, ErrorsFailTheCompileWithTheirLine) {
    struct Case {
        const char* what;
        std::string script;
        i32 line;
    };
    std::string fiftyOne;
    for (int i = 0; i < 51; ++i)
        fiftyOne += "begin_campaign b" + std::to_string(i) + " scenario x.scn end_campaign\n";
    // Defines the label b for the scripts that branch to it. Without it they would also contain an
    // unknown label, and the first error might not be the one meant. It stands last in most
    // scripts so that the earlier lines keep their numbers.
    const std::string tail = "begin_campaign b\nscenario b.scn\nend_campaign\n";
    const Case cases[] = {
        {"51st label", fiftyOne, 51},
        {"6th branch",
         "begin_campaign a\nscenario a.scn\nvictory\nbranch b\nbranch b\nbranch b\nbranch b\n"
         "branch b\nbranch b\nend\nend_campaign\n" + tail, 9},
        {"unknown branch label", "begin_campaign a\nscenario a.scn\nvictory\nbranch zz\nend\nend_campaign\n", 4},
        {"branch to the first block", "begin_campaign a\nscenario a.scn\nvictory\nbranch a\nend\nend_campaign\n", 4},
        {"if without branch", "begin_campaign a\nscenario a.scn\nvictory\nif b\nend\nend_campaign\n" + tail, 4},
        {"else without if", "begin_campaign a\nscenario a.scn\nvictory\nbranch b\nelse b\nend\nend_campaign\n" + tail, 5},
        {"unexpected end", "begin_campaign a\nscenario a.scn\nend\nend_campaign\n", 3},
        {"condition before end", "begin_campaign a\nscenario a.scn\nvictory\nlost\nend\nend_campaign\n", 4},
        {"condition twice", "begin_campaign a\nscenario a.scn\nlost\nend\nlost\nend\nend_campaign\n", 5},
        {"another begin", "begin_campaign a\nscenario a.scn\n" + tail, 3},
        {"reward outside a condition", "begin_campaign a\nscenario a.scn\nreward 5\nend_campaign\n", 3},
        {"head keyword in a block", "begin_campaign a\nscenario a.scn\nstart_prestige 5\nend_campaign\n", 3},
        {"block keyword at top level", "scenario x.scn\n" + tail, 1},
        {"begin_campaign behind other words", tail + "see begin_campaign c\nscenario c.scn\nend_campaign\n", 4},
        {"no scenario", "begin_campaign a\nend_campaign\n", 1},
        {"missing file name", "begin_campaign a\nscenario\nend_campaign\n", 2},
        {"missing number at the end", "begin_campaign a\nscenario a.scn\nend_campaign\nstart_prestige", 4},
        {"not a number", "start_prestige many\n" + tail, 1},
        {"number out of range", "start_prestige 40000\n" + tail, 1},
        {"reward out of range", "begin_campaign a\nscenario a.scn\nlost\nreward -32769\nend\nend_campaign\n", 4},
        {"name with a folder", "begin_campaign a\nscenario sub/../../a.scn\nend_campaign\n", 2},
        {"label is a keyword", "begin_campaign victory\nscenario a.scn\nend_campaign\n", 1},
        {"game over after two branches",
         "begin_campaign a\nscenario a.scn\nvictory\nbranch b\nbranch b\ngame_over_won w.smk\nend\n"
         "end_campaign\n" + tail, 6},
        {"branch after a game over",
         "begin_campaign a\nscenario a.scn\nvictory\ngame_over_won w.smk\nbranch b\nend\n"
         "end_campaign\n" + tail, 5},
        {"no block at all", "start_prestige 5\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Compiled got = Compile(c.script);
        EXPECT_FALSE(got.ok);
        const CampaignDiagnostic* first = got.FirstError();
        ASSERT_NE(first, nullptr);
        // Compares the first error alone, since one fault may lead to further messages; Errors()
        // prints the complete list if the line differs.
        EXPECT_EQ(first->line, c.line) << got.Errors();
        // Nothing half-made reaches the caller's record.
        EXPECT_EQ(got.record->blockCount, 0);
    }
    // The same faults in CR LF lines are found on the same lines.
    const Compiled crlf = Compile(Crlf(cases[1].script));
    ASSERT_NE(crlf.FirstError(), nullptr);
    EXPECT_EQ(crlf.FirstError()->line, 9);
}

TEST(CampaignCompile, ASecondPassErrorSavesNothing) {
    TempDir dir;
    // The label can be called unknown only after the whole script has been read, so this error
    // comes late, when the blocks themselves are already understood.
    WriteBytes(dir.file("c.txt"), "begin_campaign a\nscenario a.scn\nvictory\nbranch nowhere\nend\n"
                                  "end_campaign\n");
    // An earlier output file must survive a failed compile, so the file may not be opened for
    // writing before the script has proved correct.
    WriteBytes(dir.file("c.cam"), "old");
    std::memset(&gCampaign, 0x22, sizeof gCampaign);
    EXPECT_FALSE(CompileCampaignScript(dir.file("c.txt").c_str(), dir.file("c.cam").c_str()));
    EXPECT_EQ(ReadBytes(dir.file("c.cam")), "old");
    EXPECT_EQ(reinterpret_cast<const u8*>(&gCampaign)[5000], 0x22);
    // Cancelled dialogs and missing scripts are failures too.
    EXPECT_FALSE(CompileCampaignScript(nullptr, dir.file("c.cam").c_str()));
    EXPECT_FALSE(CompileCampaignScript(dir.file("none.txt").c_str(), dir.file("c.cam").c_str()));
    WriteBytes(dir.file("empty.txt"), "");
    EXPECT_FALSE(CompileCampaignScript(dir.file("empty.txt").c_str(), dir.file("c.cam").c_str()));
}

TEST(CampaignCompile, WordsBetweenKeywordsAndPunctuationArePassedOver) {
    // Keywords are found word by word. An opening bracket in front of a word is dropped, but a
    // closing one stays part of it. The words behind the semicolons contain no keyword, so they do
    // not show what one there would do.
    const Compiled c = Compile(
        "; our first campaign\n"
        "begin_campaign a  ;the opening\n"
        "scenario a.scn\n"
        "(victory)\n"
        "end\n"
        "end_campaign\n");
    // "(victory)" is read as "victory)" and is no keyword; the condition is never opened,
    // so the following end is unexpected.
    EXPECT_FALSE(c.ok);
    // The same script without the closing bracket: "(victory" now opens the condition and the
    // following end closes it.
    const Compiled plain = Compile(
        "; our first campaign\nbegin_campaign a ;the opening\nscenario a.scn\n(victory\nend\n"
        "end_campaign\n");
    EXPECT_TRUE(plain.ok) << plain.Errors();
}

// ---------------------------------------------------------------------------------------

class CompiledFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Compiles the sound record the tests vary. Block c has index 2 and its victory entry
        // holds target 1, if 1 and else 2, so a label of 3 is the first one out of range. If the
        // compile fails, the fatal assertion keeps the test body from running.
        const Compiled c = Compile(std::string(kTwoBlocks) +
                                   "begin_campaign c\nscenario c.scn\nvictory\nbranch b\n"
                                   "if b else c\nend\nend_campaign\n");
        ASSERT_TRUE(c.ok) << c.Errors();
        good = *c.record;
    }
    // Copies the raw object, which is also the file format, so the result can be written as a file
    // or compared with one.
    std::string Bytes(const CompiledCampaign& r) const {
        return std::string(reinterpret_cast<const char*>(&r), sizeof r);
    }
    CompiledCampaign good{};
    TempDir dir;
};

TEST_F(CompiledFile, RoundTripsAndRefusesWhatIsNotSound) {
    const std::string path = dir.file("g.cam");
    // Save and load take no record as an argument but work on gCampaign, so it has to be set
    // before each save and is cleared before the load that must fill it.
    gCampaign = good;
    ASSERT_TRUE(SaveCompiledCampaign(path.c_str()));
    EXPECT_EQ(ReadBytes(path), Bytes(good));
    std::memset(&gCampaign, 0, sizeof gCampaign);
    ASSERT_TRUE(LoadCompiledCampaign(path.c_str()));
    EXPECT_EQ(Bytes(gCampaign), Bytes(good));

    struct Case {
        const char* what;
        void (*spoil)(CompiledCampaign&);
    };
    // Each entry breaks one rule in a copy of the good record. The target 253 sits in the last of
    // five entries, behind empty ones, and lies just below the two end codes 254 and 255, so the
    // search may not stop at the first empty entry. An end code is valid as a target but not as an
    // if label.
    const Case cases[] = {
        {"no blocks", [](CompiledCampaign& r) { r.blockCount = 0; }},
        {"51 blocks", [](CompiledCampaign& r) { r.blockCount = 51; }},
        {"negative count", [](CompiledCampaign& r) { r.blockCount = -1; }},
        {"target beyond the blocks", [](CompiledCampaign& r) { r.blocks[2].next[1][0][NEXT_TARGET] = 3; }},
        {"target far out", [](CompiledCampaign& r) { r.blocks[0].next[0][4][NEXT_TARGET] = 253; }},
        {"else beyond the blocks", [](CompiledCampaign& r) { r.blocks[2].next[1][0][NEXT_ELSE] = 60; }},
        {"if label won", [](CompiledCampaign& r) { r.blocks[2].next[1][0][NEXT_IF] = kCampaignWon; }},
        {"if label beyond", [](CompiledCampaign& r) { r.blocks[2].next[1][0][NEXT_IF] = 3; }},
        {"scenario without NUL", [](CompiledCampaign& r) { std::memset(r.blocks[1].scenario, 'a', 20); }},
        {"scenario with a folder", [](CompiledCampaign& r) { CopyName(r.blocks[1].scenario, "../a.scn"); }},
        {"scenario missing", [](CompiledCampaign& r) { r.blocks[1].scenario[0] = '\0'; }},
        {"scenario is ..", [](CompiledCampaign& r) { CopyName(r.blocks[0].scenario, ".."); }},
        {"text without NUL", [](CompiledCampaign& r) { std::memset(r.blocks[0].conditions[2].victoryText, 'x', 20); }},
        {"text with a folder", [](CompiledCampaign& r) { CopyName(r.blocks[0].openText, "/etc/passwd"); }},
        {"description with a folder", [](CompiledCampaign& r) { CopyName(r.description, "a\\b.txt"); }},
        {"movie without NUL", [](CompiledCampaign& r) { std::memset(r.blocks[0].openMovie, 'm', 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompiledCampaign bad = good;
        c.spoil(bad);
        WriteBytes(dir.file("bad.cam"), Bytes(bad));
        EXPECT_FALSE(LoadCompiledCampaign(dir.file("bad.cam").c_str()));
        // A refused file must leave the record in memory as it was. This holds in each round
        // because gCampaign is put back to good at the end of the loop body.
        EXPECT_EQ(Bytes(gCampaign), Bytes(good));
        // Nor is such a record saved.
        gCampaign = bad;
        EXPECT_FALSE(SaveCompiledCampaign(dir.file("bad2.cam").c_str()));
        gCampaign = good;
    }
    // Tries an empty file, the head alone, and one byte too few and too many. The size must match
    // exactly; extra bytes at the end are refused, not ignored.
    for (size_t size : {size_t{0}, size_t{44}, sizeof good - 1, sizeof good + 1}) {
        SCOPED_TRACE(size);
        std::string bytes = Bytes(good);
        bytes.resize(size, '\0');
        WriteBytes(dir.file("size.cam"), bytes);
        EXPECT_FALSE(LoadCompiledCampaign(dir.file("size.cam").c_str()));
        EXPECT_EQ(Bytes(gCampaign), Bytes(good));
    }
    EXPECT_FALSE(LoadCompiledCampaign(dir.file("missing.cam").c_str()));
    EXPECT_EQ(Bytes(gCampaign), Bytes(good));
}

TEST_F(CompiledFile, EndsOfTheCampaignAreValidTargets) {
    // Block b has no conditions of its own, so these entries are the only change. Both codes are
    // far above the block count of 3 and must be exempt from the range check.
    good.blocks[1].next[3][0][NEXT_TARGET] = kCampaignLost;
    good.blocks[1].next[0][0][NEXT_TARGET] = kCampaignWon;
    WriteBytes(dir.file("e.cam"), Bytes(good));
    EXPECT_TRUE(LoadCompiledCampaign(dir.file("e.cam").c_str()));
}

}  // namespace
