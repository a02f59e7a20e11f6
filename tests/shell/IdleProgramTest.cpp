// An idle program (no match running) sleeps until something comes instead of
// waking every frame; these stories check, on the real program, that what comes
// still wakes it: a typed line, a datagram, a close signal, the input script's
// timed events and a client joining.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Server.h"
#include "engine/net/ServerSearch.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace {

tagServerSearchRequest IdleSearchRequest(const std::string& address) {
    tagServerSearchRequest request;
    std::snprintf(request.title, sizeof(request.title), "%s", "Quarrow");
    std::snprintf(request.address, sizeof(request.address), "%s", address.c_str());
    return request;
}

// The address the idle server's answer came from, once the search has one.
std::string WaitForSearchAnswer(CServerSearch& search, CGameProcess& server) {
    std::string from;
    WaitUntil([&] {
        char address[64] = {};
        const uint8_t* data = nullptr;
        int length = 0;
        if (search.NextReply(address, sizeof(address), &data, &length))
            from = address;
        return !from.empty() || server.HasEnded();
    });
    return from;
}

TEST(IdleProgram, AnIdleDedicatedServerAnswersLinesDatagramsAndAClientAndClosesOnASignal) {
    TempBase base;
    base.CopySampleTree();
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    CGameProcess server(base.Path(), {"-Dedicated_Server:TRUE", "-NetworkPort:" + std::to_string(port),
                                      "-Publish_in_Listwell:false", "-TerminalInput:1"});
    ASSERT_TRUE(server.WaitForOutLine(">>> Multi-player match started - dedicated server."))
        << server.Report();

    // A typed line.
    ASSERT_TRUE(server.WriteLine("/ListPlayers"));
    ASSERT_TRUE(server.WaitForLogLine(">>> Players: 0")) << server.Report();

    // A search's datagram is answered.
    const std::string address = "127.0.0.1:" + std::to_string(port);
    CServerSearch search;
    ASSERT_EQ(search.Start(IdleSearchRequest(address)), 1);
    EXPECT_EQ(WaitForSearchAnswer(search, server), address) << server.Report();

    // A client joins, and the game starts at once.
    TempBase clientBase;
    clientBase.CopySampleTree();
    CGameProcess client(clientBase.Path(), {"-TerminalInput:1", "-Connect:" + address});
    ASSERT_TRUE(client.WaitForLogLine(">>> Player \"Player\" joined the match.")) << client.Report();
    const std::optional<size_t> started = server.WaitForOutLine(">>> Game started.");
    ASSERT_TRUE(started) << server.Report();
    client.WriteLine("/Quit");
    EXPECT_TRUE(client.WaitForExit().ExitedWith(0)) << client.Report();

    // Once alone again it goes idle, and a signal still closes it.
    ASSERT_TRUE(server.WaitForOutLine("Connected players: 0 / 8", *started)) << server.Report();
    ASSERT_TRUE(server.Signal(SIGTERM));
    EXPECT_TRUE(server.WaitForExit().ExitedWith(0)) << server.Report();
}

// A player's copy at its menu: the input script's lines come at their times,
// a "wait" holds the script until the line typed for it (reached with the
// script's first line, so the line typed after its answer is the one waited
// for), and typed lines are run between them.
TEST(IdleProgram, AnIdlePlayersCopyRunsTheScriptsTimedEventsAndTypedLines) {
    TempBase base;
    base.CopySampleTree();
    base.WriteFile("idle.txt",
                   "0.2 line /ListPlayers\n"
                   "0.2 wait go on\n"
                   "0.3 line /Help\n"
                   "0.6 quit 0\n");
    CGameProcess game(base.Path(), {"-Headless", "-TerminalInput:1", "-InputScript:idle.txt"});
    const std::optional<size_t> first =
        game.WaitForLogLine(">>> A match is not running at this moment.");
    ASSERT_TRUE(first) << game.Report();
    ASSERT_TRUE(game.WriteLine("/ListPlayers"));
    const std::optional<size_t> typed =
        game.WaitForLogLine(">>> A match is not running at this moment.", *first + 1);
    ASSERT_TRUE(typed) << game.Report();
    EXPECT_FALSE(game.HasEnded()) << "the script went past its wait";
    ASSERT_TRUE(game.WriteLine("go on"));
    ASSERT_TRUE(game.WaitForLogLine("   /Quit", *typed)) << game.Report();
    EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
}

}  // namespace
