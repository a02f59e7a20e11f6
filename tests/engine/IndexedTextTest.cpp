// The language text store: its file format, replacement order and malformed input.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Disk.h"
#include "engine/core/IndexedText.h"
#include "engine/core/Log.h"
#include "support/TempBase.h"

namespace {

std::string Text(const CIndexedText& t, const char* key) {
    const char* s = t.GetText(key);
    return s ? s : "<none>";
}

// The file opens with a UTF-8 byte order mark and a CRLF line end. Comment, blank and
// whitespace-only lines count as neither entries nor malformed lines, which is why the count is 6.
TEST(IndexedText, ReadsEntriesCommentsAndEscapes) {
    TempBase base;
    base.WriteFile("Game/Data/Languages/English/a.txt",
                   "\xEF\xBB\xBF[Vote_passed.] The vote has passed.\r\n"
                   "# comment\n"
                   "\n"
                   "   \t\n"
                   "  [error_title]\t  Error  \n"
                   "[two_lines] First\\nSecond\\tTabbed \\\\ slash \\q kept\n"
                   "[empty]\n"
                   "[Settings_Desc_Video_HRes] Width [in pixels]\n"
                   "[last] no newline at end");
    CDisk disk("Game");
    CIndexedText texts(disk);
    // The lookup path uses backslashes and other letter case than the file written with slashes,
    // and is still expected to find it.
    ASSERT_TRUE(texts.ProcessFile("data\\languages\\english\\A.TXT"));
    EXPECT_EQ(texts.Count(), 6);
    EXPECT_EQ(texts.MalformedLines(), 0);
    EXPECT_EQ(Text(texts, "[Vote_passed.]"), "The vote has passed.");
    EXPECT_EQ(Text(texts, "[vote_PASSED.]"), "The vote has passed.");  // any case
    // Blanks before the key and between key and text are dropped, but trailing blanks stay in the
    // text.
    EXPECT_EQ(Text(texts, "[error_title]"), "Error  ");
    EXPECT_EQ(Text(texts, "[two_lines]"), "First\nSecond\tTabbed \\ slash \\q kept");
    EXPECT_EQ(Text(texts, "[empty]"), "");
    // Only the first ']' closes the key, so later brackets belong to the text.
    EXPECT_EQ(Text(texts, "[settings_desc_video_hres]"), "Width [in pixels]");
    EXPECT_EQ(Text(texts, "[last]"), "no newline at end");
    EXPECT_EQ(Text(texts, "Vote_passed."), "<none>");  // brackets are part of the key
    EXPECT_EQ(Text(texts, "[missing]"), "<none>");
    EXPECT_EQ(texts.GetText(nullptr), nullptr);
}

// Within a file and across files the last value for a key wins, with keys compared without case.
// Replacing never adds an entry, so the count stays 2.
TEST(IndexedText, LaterKeysReplaceEarlierOnes) {
    TempBase base;
    base.WriteFile("Game/L/1.txt", "[a] one\n[b] bee\n[a] uno\n");
    base.WriteFile("Game/L/2.txt", "[A] eins\n");
    CDisk disk("Game");
    CIndexedText texts(disk);
    ASSERT_TRUE(texts.ProcessFile("L\\1.txt"));
    EXPECT_EQ(Text(texts, "[a]"), "uno");
    ASSERT_TRUE(texts.ProcessFile("L\\2.txt"));
    EXPECT_EQ(Text(texts, "[a]"), "eins");
    EXPECT_EQ(Text(texts, "[b]"), "bee");
    EXPECT_EQ(texts.Count(), 2);
    texts.Clear();
    EXPECT_EQ(texts.Count(), 0);
}

TEST(IndexedText, MalformedLinesAreSkippedAndReported) {
    TempBase base;
    CLog log;
    CDisk disk("Game");
    CIndexedText texts(disk, &log);
    const std::string longKey = "[" + std::string(300, 'k') + "]";
    const std::string input =
        "plain text without key\n"
        "[unclosed key text\n"
        "[] empty key\n" +
        longKey + " too long\n" + "[ok] fine\n" + std::string("[nul] a\0b\n", 10) +
        "]backwards[ x\n";
    // The return is the number of entries stored: "[ok]" and "[nul]". The five malformed lines are
    // the keyless, unclosed, empty, 300-character and backwards ones.
    EXPECT_EQ(texts.ProcessBuffer(input.data(), input.size(), "mem.txt"), 2);
    EXPECT_EQ(texts.MalformedLines(), 5);
    EXPECT_EQ(Text(texts, "[ok]"), "fine");
    // The NUL byte is dropped from the stored text.
    EXPECT_EQ(Text(texts, "[nul]"), "ab");
    std::vector<CTextBuffer::Line> lines;
    log.GetTextBuffer().CopyLinesAfter(0, lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "@W@Language text \"mem.txt\" line 1: no key, line skipped");
    EXPECT_EQ(lines[1].text, "@W@Language text \"mem.txt\" line 2: key without ']', line skipped");
}

TEST(IndexedText, BoundsAndFailures) {
    TempBase base;
    const std::string longText(10000, 't');
    base.WriteFile("Game/long.txt", "[k] " + longText + "\n");
    base.WriteFile("Game/empty.txt", "");
    CDisk disk("Game");
    CIndexedText texts(disk);
    ASSERT_TRUE(texts.ProcessFile("long.txt"));
    // Text over the limit is cut to kMaxText characters rather than refused.
    EXPECT_EQ(std::string(texts.GetText("[k]")).size(), CIndexedText::kMaxText);
    EXPECT_TRUE(texts.ProcessFile("empty.txt"));
    EXPECT_FALSE(texts.ProcessFile("missing.txt"));
    EXPECT_FALSE(texts.ProcessFile(nullptr));
    EXPECT_FALSE(texts.ProcessFile("..\\..\\..\\etc\\passwd"));
    EXPECT_EQ(texts.ProcessBuffer(nullptr, 10), 0);
    const std::string key260 = "[" + std::string(300, 'x') + "]";
    // A key longer than the allowed length is never found.
    EXPECT_EQ(texts.GetText(key260.c_str()), nullptr);
}

}  // namespace
