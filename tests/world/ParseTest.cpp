/*
 * Checks the text reader that hands out tokens and numbers from a buffer. The text, the read
 * position and the end-of-line mark are globals, so each read continues where the last one stopped
 * and the order of the calls matters. A test loads its text through Use or ReadTextFile, and
 * TearDown frees the buffer afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "world/Parse.h"

namespace {

class ParseTest : public ::testing::Test {
protected:
    void Use(const std::string& text) {
        ASSERT_TRUE(SetParseText(text.data(), static_cast<u32>(text.size())));
        // Cleared by hand, so that a mark left by an earlier text cannot decide a check on this
        // one.
        gEndOfLine = 0;
    }
    void TearDown() override { FreeParseBuffer(); }
    // A null token becomes "<null>", because a std::string must not be built from a null pointer.
    std::string Next(i8 lower = 0, char delimiter = '\t') {
        const char* t = ReadToken(lower, delimiter);
        return t ? t : "<null>";
    }
};

TEST_F(ParseTest, TokensStartAtALetterOrDigitAndStopAtTheirEnds) {
    Use("  Alpha\tBeta Gamma,delta\r\n-3\t\t7");
    EXPECT_EQ(Next(1), "alpha");
    // The delimiter belongs to the single call: with a space this read stops after "Beta", while a
    // tab would let it run on.
    EXPECT_EQ(Next(0, ' '), "Beta");
    EXPECT_EQ(Next(0, ','), "Gamma");
    EXPECT_EQ(gEndOfLine, 0);
    EXPECT_EQ(Next(), "delta");
    EXPECT_EQ(gEndOfLine, 1);
    // A minus sign is not part of a number, and an empty field between tabs is passed over.
    i32 v = 0;
    ASSERT_TRUE(ReadTokenInt(&v, '\t'));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(ReadTokenInt(&v, '\t'));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(ReadToken(0, '\t'), nullptr);
    EXPECT_FALSE(ReadTokenInt(&v, '\t'));
}

TEST_F(ParseTest, LineBreaksOfEveryKindEndATokenAndALine) {
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        Use(std::string("one two") + eol + "next");
        EXPECT_TRUE(SkipToNextLine()) << eol;
        EXPECT_EQ(Next(), "next") << eol;
        Use(std::string("word") + eol + "next");
        EXPECT_EQ(Next(), "word");
        EXPECT_EQ(gEndOfLine, 1) << eol;
    }
    Use("no line break");
    EXPECT_FALSE(SkipToNextLine());
    EXPECT_EQ(gParsePos, gParseEnd);
}

TEST_F(ParseTest, LongTokensAreCutAndTheirRestSkipped) {
    Use(std::string(2000, 'x') + "\tafter");
    const char* t = ReadToken(0, '\t');
    ASSERT_NE(t, nullptr);
    // One place of the scratch text is left for the terminator.
    EXPECT_EQ(std::string(t), std::string(kScratchTextSize - 1, 'x'));
    EXPECT_EQ(gTokenLength, kScratchTextSize - 1);
    EXPECT_EQ(Next(), "after");
}

TEST_F(ParseTest, NumbersTakeTheLeadingDigitsAndSaturate) {
    struct Case {
        const char* text;
        i32 value;
    } cases[] = {{"42", 42}, {"12abc", 12}, {"abc", 0}, {"99999999999999999999", INT32_MAX}};
    for (const Case& c : cases) {
        Use(c.text);
        // Starting at -1 shows that "abc" still succeeds and stores 0, rather than leaving the
        // value alone.
        i32 v = -1;
        ASSERT_TRUE(ReadTokenInt(&v, '\t')) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST_F(ParseTest, ReadsWholeFilesAndRefusesMissingOrEmptyOnes) {
    TempDir dir;
    WriteBytes(dir.file("a.txt"), "first\tsecond");
    ASSERT_TRUE(ReadTextFile(dir.file("a.txt").c_str()));
    // Five letters, a tab and six letters make 12 bytes.
    EXPECT_EQ(gParseEnd - gParseBuffer, 12);
    EXPECT_EQ(Next(), "first");
    WriteBytes(dir.file("empty.txt"), "");
    EXPECT_FALSE(ReadTextFile(dir.file("empty.txt").c_str()));
    // A failed read leaves no earlier text behind to be parsed by mistake.
    EXPECT_EQ(gParseBuffer, nullptr);
    EXPECT_FALSE(ReadTextFile(dir.file("missing.txt").c_str()));
    EXPECT_EQ(ReadToken(0, '\t'), nullptr);
}

}  // namespace
