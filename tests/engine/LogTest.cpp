// The engine log: levels and their tags, the output mask, the serial counter of
// the text buffer, bounded lines and the log file.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "support/TempBase.h"

namespace {

// Takes the log's lock around the copy, returns every buffered line whose serial is above `after`,
// and stores the newest serial in `*last` when a pointer is given.
std::vector<CTextBuffer::Line> LinesAfter(CLog& log, uint64_t after, uint64_t* last = nullptr) {
    std::vector<CTextBuffer::Line> out;
    log.Lock();
    const uint64_t l = log.GetTextBuffer().CopyLinesAfter(after, out);
    log.Unlock();
    if (last)
        *last = l;
    return out;
}

TEST(Log, TagsMaskAndSerials) {
    CLog log;
    log.SetOutputMode(29);  // the game's mask without debug lines
    log.Normal("n %d", 1);
    log.Warning("w %s", "two");
    log.Error("e %c", '3');
    log.Debug("hidden");
    // 31 differs from 29 only in the bit of value 2, and that bit alone lets Debug lines through:
    // "hidden" is dropped, the second Debug line is kept.
    log.SetOutputMode(31);
    log.Debug("d %.1f", 4.0);

    uint64_t last = 0;
    auto lines = LinesAfter(log, 0, &last);
    ASSERT_EQ(lines.size(), 4u);
    // Each level puts its own tag before the formatted text: @N@, @W@, @E@, @D@.
    EXPECT_EQ(lines[0].text, "@N@n 1");
    EXPECT_EQ(lines[1].text, "@W@w two");
    EXPECT_EQ(lines[2].text, "@E@e 3");
    EXPECT_EQ(lines[3].text, "@D@d 4.0");
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].serial, lines[i - 1].serial);
    // The returned serial is that of the newest line, so a reader can pass it back as `after` next
    // time.
    EXPECT_EQ(last, lines.back().serial);

    // A reader that saw the lines up to `last` gets only what came after.
    log.Normal("later");
    uint64_t last2 = 0;
    auto more = LinesAfter(log, last, &last2);
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(more[0].text, "@N@later");
    EXPECT_GT(last2, last);
    EXPECT_TRUE(LinesAfter(log, last2).empty());

    // Each level has its own bit.
    log.SetOutputMode(CLog::kOutError);
    log.Normal("x");
    log.Warning("x");
    log.Error("kept");
    // With only the error bit set, the Normal and Warning lines are dropped and one line arrives
    // after last2.
    EXPECT_EQ(LinesAfter(log, last2).size(), 1u);
    EXPECT_EQ(log.GetOutputMode(), unsigned(CLog::kOutError));
}

TEST(Log, SerialOnlyGrowsWhenOldLinesFallOut) {
    // A buffer that keeps at most 3 lines.
    CTextBuffer buffer(3);
    EXPECT_EQ(buffer.LastSerial(), 0u);
    std::vector<CTextBuffer::Line> out;
    EXPECT_EQ(buffer.CopyLinesAfter(0, out), 0u);
    for (int i = 0; i < 5; ++i) buffer.Add("@N@" + std::to_string(i));
    EXPECT_EQ(buffer.Count(), 3u);
    // Line i gets serial i + 1, so after five adds the last serial is 5; serials 1 and 2 have
    // fallen out, and the oldest kept line is "@N@2" with serial 3.
    EXPECT_EQ(buffer.CopyLinesAfter(0, out), 5u);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].serial, 3u);
    EXPECT_EQ(out[0].text, "@N@2");
    EXPECT_EQ(out[2].serial, 5u);
    buffer.Clear();
    EXPECT_EQ(buffer.Count(), 0u);
    buffer.Add("@N@after clear");
    out.clear();
    // Clear empties the buffer but keeps the counter, so the next line gets serial 6, not 1.
    EXPECT_EQ(buffer.CopyLinesAfter(5, out), 6u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].serial, 6u);
}

TEST(Log, LongLinesAreCutAndLineBreaksFlattened) {
    CLog log;
    const std::string huge(10000, 'x');
    log.Normal("%s", huge.c_str());
    log.Normal("first\nsecond\r\n");
    log.Normal("%s", "");
    log.Normal(nullptr);
    auto lines = LinesAfter(log, 0);
    ASSERT_EQ(lines.size(), 4u);
    // The 10000 characters are cut to kMaxLine - 1 after the tag.
    EXPECT_EQ(lines[0].text, "@N@" + std::string(CLog::kMaxLine - 1, 'x'));
    // The inner line break becomes a space and the trailing "\r\n" is dropped.
    EXPECT_EQ(lines[1].text, "@N@first second");
    EXPECT_EQ(lines[2].text, "@N@");
    // A null format still yields a tagged empty line.
    EXPECT_EQ(lines[3].text, "@N@");
}

TEST(Log, WritesFileUnderBaseWithFolders) {
    TempBase base;
    base.WriteFile("Game/keep.txt", "");
    {
        // The backslash path is resolved under the temporary base; lines go to the file without
        // tags.
        CLog log("game\\game.log");
        EXPECT_TRUE(log.HasFile());
        log.SetOutputMode(29);
        log.Normal("*** hello %d", 7);
        log.Debug("not written");
        log.Error("bad");
        // kOutNormal lacks the file bit that 29 carries, so the next line stays in memory only.
        log.SetOutputMode(CLog::kOutNormal);  // file bit off
        log.Normal("memory only");
    }
    // "game" matched the existing "Game" folder.
    EXPECT_EQ(base.ReadFile("Game/game.log"), "*** hello 7\nbad\n");
    {
        CLog log("Logs\\Sub\\other.log");
        log.Normal("x");
    }
    EXPECT_EQ(base.ReadFile("Logs/Sub/other.log"), "x\n");
    // A path climbing out of the base opens no file, yet the log still buffers lines.
    CLog refused("..\\..\\outside.log");
    EXPECT_FALSE(refused.HasFile());
    refused.Normal("still buffered");
    EXPECT_EQ(LinesAfter(refused, 0).size(), 1u);
}

TEST(Log, HolderOfTheLockMayLogAndOthersWait) {
    CLog log;
    log.Lock();
    // The lock can be taken again by the thread that holds it, so logging while holding it does
    // not deadlock.
    log.Normal("while holding");  // recursive: no deadlock
    std::thread other([&] { log.Normal("from another thread"); });
    std::vector<CTextBuffer::Line> seen;
    // No LinesAfter here, because this thread already holds the lock.
    log.GetTextBuffer().CopyLinesAfter(0, seen);
    EXPECT_EQ(seen.size(), 1u);  // the other thread waits for the lock
    log.Unlock();
    other.join();
    EXPECT_EQ(LinesAfter(log, 0).size(), 2u);
}

TEST(Log, EchoWritesUntaggedLines) {
    CLog log;
    char buf[256] = {};
    // fmemopen writes into buf, so the echoed text can be checked after fclose.
    FILE* mem = fmemopen(buf, sizeof(buf), "w");
    ASSERT_NE(mem, nullptr);
    log.SetEcho(mem);
    log.Warning("careful %d", 2);
    log.SetEcho(nullptr);
    log.Normal("not echoed");
    std::fclose(mem);
    EXPECT_STREQ(buf, "careful 2\n");
}

}  // namespace
