// The dedicated server's window: its status texts, the log lines it shows (by the
// log's serial numbers) and the lines typed into it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/ShellFixture.h"
#include "shell/DedicatedWindow.h"

namespace {

TEST(DedicatedTexts, Table) {
    struct Case {
        bool agent;
        bool running;
        int players;
        float elapsed;
        int limit;
        int gameType;
        const char* players_text;
        const char* progress;
        const char* type;
    };
    // The expected progress values show the rules: 150 seconds against a 15-minute limit prints
    // "2min / 15min" (2.5 minutes shown as 2), a zero limit drops the "/ limit" part, and a
    // stopped match reads differently with 2 players than with 0, while game type 3 has an empty
    // type text.
    const Case cases[] = {
        {true, true, 3, 150.0f, 15, 0, "3 / 8", "2min / 15min", "Best_Trophy"},
        {true, true, 1, 59.9f, 0, 2, "1 / 8", "0min", "First_Trophy"},
        {true, true, 1, 3600.0f, 0, 1, "1 / 8", "60min", "Most_Points"},
        {true, false, 2, 0.0f, 15, 3, "2 / 8", "match is over, will begin in a few seconds.", ""},
        {true, false, 0, 0.0f, 15, 0, "0 / 8", "match is over, waiting for a client to begin.",
         "Best_Trophy"},
    };
    for (const Case& c : cases) {
        DedicatedStatus status;
        status.hasMatchAgent = c.agent;
        status.serverName = "Deer Camp";
        status.levelName = "Kansas";
        status.gameType = c.gameType;
        status.players = c.players;
        status.maxPlayers = 8;
        status.gameRunning = c.running;
        status.elapsedSeconds = c.elapsed;
        status.timeLimitMinutes = c.limit;
        std::string texts[DedicatedTextCount];
        BuildDedicatedTexts(status, texts);
        EXPECT_EQ(texts[DedicatedTextServerName], "Deer Camp");
        EXPECT_EQ(texts[DedicatedTextLocation], "Kansas");
        EXPECT_EQ(texts[DedicatedTextGameType], c.type);
        EXPECT_EQ(texts[DedicatedTextPlayers], c.players_text);
        EXPECT_EQ(texts[DedicatedTextProgress], c.progress);
    }
    std::string closed[DedicatedTextCount];
    BuildDedicatedTexts(DedicatedStatus{}, closed);
    EXPECT_EQ(closed[DedicatedTextServerName], "SERVER CLOSED...");
    for (int i = 1; i < DedicatedTextCount; ++i) EXPECT_EQ(closed[i], "");
}

class DedicatedWindowTest : public ShellTest {
protected:
    // The temporary file stands in for the window's output, and each test reads back what the
    // window wrote there.
    void SetUp() override {
        ShellTest::SetUp();
        m_file = std::tmpfile();
        ASSERT_NE(m_file, nullptr);
    }
    void TearDown() override {
        if (m_file)
            std::fclose(m_file);
        ShellTest::TearDown();
    }

    // Everything written since the last call, as lines.
    std::vector<std::string> Written() {
        // Flushing first makes ftell count everything the window buffered, so no recent text is
        // missed.
        std::fflush(m_file);
        const long end = std::ftell(m_file);
        std::string text(static_cast<size_t>(end - m_read), '\0');
        std::fseek(m_file, m_read, SEEK_SET);
        // fread may return fewer bytes than asked, so the string is cut to the count actually
        // read.
        const size_t n = std::fread(text.data(), 1, text.size(), m_file);
        text.resize(n);
        // Seeking back to the end is needed before the window writes again, because a stream that
        // was just read must be repositioned before it can be written.
        std::fseek(m_file, end, SEEK_SET);
        m_read = end;
        return SplitLines(text);
    }

    FILE* m_file = nullptr;
    // The offset of the first byte not yet returned by Written; each call moves it to the end, so
    // a repeated call returns only newer text.
    long m_read = 0;
};

TEST_F(DedicatedWindowTest, ShowsStatusOnceAndOnlyNewLogLines) {
    Log().Normal("before the window");
    CDedicatedWindow window(m_file);
    window.Show(false);
    std::vector<std::string> out = Written();
    // At least 7 lines are expected: the title, the earlier log line and the five status lines,
    // which come last.
    ASSERT_GE(out.size(), 7u);
    EXPECT_EQ(out[0], "Quarrow - Dedicated Server");
    EXPECT_EQ(out[out.size() - 6], "before the window");
    EXPECT_EQ(out[out.size() - 5], "Server name: SERVER CLOSED...");
    EXPECT_EQ(out.back(), "Match progress: ");

    // Forty lines are written at one level, and the three that follow use three other levels; each
    // appears as its bare text with no prefix.
    for (int i = 0; i < 40; ++i) Log().Warning("line %d", i);
    window.Refresh();
    out = Written();
    ASSERT_EQ(out.size(), 40u);  // the texts did not change: not written again
    EXPECT_EQ(out.front(), "line 0");
    Log().Error("one");
    Log().Debug("two");
    Log().Normal("three");
    window.Refresh();
    EXPECT_EQ(Written(), (std::vector<std::string>{"one", "two", "three"}));
    // A refresh with no new log lines and unchanged texts writes nothing at all.
    window.Refresh();
    EXPECT_TRUE(Written().empty());
}

// A server name or a chat line from a peer holding terminal control sequences
// is shown escaped, in the status texts and in the log lines alike.
TEST_F(DedicatedWindowTest, ControlBytesFromPeersAreShownEscaped) {
    CDedicatedWindow window(m_file);
    window.Show(false);
    // The first Show's output is read and thrown away, so the checks below see only what follows.
    Written();
    DedicatedStatus status;
    status.hasMatchAgent = true;
    status.serverName = "\x1b]0;owned\x07Srv\x1b[2J";
    window.ShowStatus(status);
    Log().Normal("%s", "Bob: \x1b[31mhi\x7f");
    window.ShowNewLogLines();
    const std::vector<std::string> out = Written();
    // ESC, BEL and DEL appear as uppercase \xNN escapes, while the printable bytes around them are
    // kept as they are.
    EXPECT_EQ(out.front(), "Server name: \\x1B]0;owned\\x07Srv\\x1B[2J");
    EXPECT_EQ(out.back(), "Bob: \\x1B[31mhi\\x7F");
}

TEST_F(DedicatedWindowTest, AFullBufferNeitherRepeatsNorLosesWhatItKeeps) {
    CDedicatedWindow window(m_file);
    window.Show(false);
    Written();
    CTextBuffer& buffer = Log().GetTextBuffer();
    const size_t capacity = buffer.Capacity();
    // More lines than the buffer keeps arrive between two refreshes: the window
    // shows every line still kept, in order, once.
    for (size_t i = 0; i < capacity + 100; ++i) Log().Normal("n%zu", i);
    window.Refresh();
    std::vector<std::string> out = Written();
    // The first 100 of capacity+100 lines were overwritten, so the earliest line still kept is
    // n100.
    ASSERT_EQ(out.size(), capacity);
    EXPECT_EQ(out.front(), "n100");
    EXPECT_EQ(out.back(), "n" + std::to_string(capacity + 99));
    // With the buffer full, each new line is one new line, never a repeat.
    Log().Normal("after");
    window.Refresh();
    EXPECT_EQ(Written(), std::vector<std::string>{"after"});
    // A line shorter than its tag is skipped.
    buffer.Add("@");
    buffer.Add("@N@");
    Log().Normal("end");
    window.Refresh();
    // "@N@" is shown as an empty line, and the shorter "@" is dropped.
    EXPECT_EQ(Written(), (std::vector<std::string>{"", "end"}));
}

TEST_F(DedicatedWindowTest, TypedLinesRunAndQuitCloses) {
    CDedicatedWindow window(m_file);
    window.Show(false);
    Written();
    window.RunTypedLine("/ListProfiles extra\r\n/Quit");
    window.RunTypedLine("/NoSuchThing");
    // Only the text before the CRLF was run: the "/Quit" after it requested no quit.
    EXPECT_EQ(IsQuitRequested(), 0);
    window.Refresh();
    EXPECT_EQ(Written(), std::vector<std::string>{">>> Unknown command!!!"});
    // Spaces around the word, a lowercase name and no leading slash still quit, and quitting also
    // hides the window.
    window.RunTypedLine("  quit ");
    EXPECT_EQ(IsQuitRequested(), 1);
    EXPECT_FALSE(window.IsShown());
}

TEST_F(DedicatedWindowTest, OpensOnlyForADedicatedMatch) {
    // With no match running the window refuses to open and reports itself closed.
    ASSERT_EQ(m_match->GetRunMode(), RunModeNone);
    EXPECT_EQ(OpenDedicatedServerWindow(), 0);
    EXPECT_EQ(IsDedicatedWindowOpen(), 0);
}

}  // namespace
