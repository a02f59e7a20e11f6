// A player's copy of the real program, headless, driven from its console: a
// search typed there runs as typed while the menu stays as it is, and a hosted
// match turned into a dedicated server leaves the interface behind and writes
// each line on the terminal once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

constexpr const char* kCopyMenuUp = "[ui] closed splash \"IDC_SCREEN_QR_SPLASH\"";

size_t CopyLinesEqualTo(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// The first log line from *at on that contains one of the texts: its index, and
// *at moved there; the texts' count when none came before the program ended.
size_t FirstOfLines(CGameProcess& game, const std::vector<std::string>& texts, size_t* at) {
    size_t which = texts.size();
    game.WaitUntil([&] {
        const std::vector<std::string> lines = game.LogLines();
        for (size_t i = *at; i < lines.size(); ++i)
            for (size_t t = 0; t < texts.size(); ++t)
                if (lines[i].find(texts[t]) != std::string::npos) {
                    *at = i;
                    which = t;
                    return true;
                }
        return game.HasEnded();
    });
    return which;
}

// "/SearchStart" for the local network (sent to the server's port, as the test
// environment lets a search be) or for the server's address: the server is
// found, and a second later (by the program's stepped clock) the search that
// stops is still the one typed; no join page opened in between to start a search
// of its own mode (a new profile's is the internet list) in its place.
TEST(PlayerCopyProgram, ASearchTypedOnTheConsoleRunsAsTyped) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program server;
    std::vector<std::string> serverOptions = scenario::HostOptions(port);
    serverOptions.insert(serverOptions.end(), {"-Dedicated_Server:TRUE", "-Server_Name:Oak_Ridge"});
    CGameProcess& s = server.Start(serverOptions);
    size_t serverAt = 0;
    ASSERT_TRUE(Shows(s, {">>> Multi-player match started - dedicated server."}, &serverAt,
                      scenario::From::Screen));
    const std::string address = scenario::Address(port);

    const struct {
        const char* name;
        std::string line;
        std::string reply;
    } cases[] = {
        {"local network", "/SearchStart", ">>> Searching network at LAN..."},
        {"address", "/SearchStart " + address, ">>> Searching network at \"" + address + "\"..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenario::Program player;
        player.base.WriteFile("stop.txt", "0 wait stop\n1 line /SearchStop\n");
        CGameProcess::Options process;
        process.environment = {{"QR_LAN_SEARCH_TARGET", address}};
        CGameProcess& p = player.Start({"-FrameStep:0.02", "-InputScript:stop.txt"}, process);
        size_t at = 0;
        ASSERT_TRUE(Shows(p, {kCopyMenuUp}, &at));
        p.WriteLine(c.line);
        ASSERT_TRUE(Shows(p, {c.reply}, &at));
        const std::vector<std::string> outcomes = {
            ">>> Found server: \"Oak_Ridge\" at \"" + address + "\"", ">>> Searching games at",
            "[ui] opened page \"IDC_SCREEN_QR_JOIN\""};
        ASSERT_EQ(FirstOfLines(p, outcomes, &at), 0u) << p.Report();
        p.WriteLine("stop");
        ASSERT_TRUE(Shows(p, {">>> Stopped to search network games."}, &at));
        for (const std::string& line : p.LogLines()) {
            EXPECT_EQ(line.find(outcomes[1]), std::string::npos) << line;
            EXPECT_EQ(line.find(outcomes[2]), std::string::npos) << line;
        }
        EXPECT_TRUE(scenario::QuitsNormally(p));
    }
    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
}

// "/MatchHost -Dedicated_Server:TRUE" typed in a player's copy: from then on the
// server's window writes the log on the terminal, each line once (the copy's
// log no longer echoes there, and the window starts after what it showed), and
// the copy has no interface: the server list's error, with no master to report
// to, is only logged, with no box opened for it.
TEST(PlayerCopyProgram, TurnedIntoADedicatedServerItWritesEachLineOnce) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program copy;
    CGameProcess& g = copy.Start({"-NetworkPort:" + std::to_string(port)});
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {kCopyMenuUp}, &at));
    g.WriteLine("/MatchHost -Dedicated_Server:TRUE");
    size_t screen = 0;
    const std::string unlisted =
        "Could not publish this match on the Listwell server list: the network is not available.";
    ASSERT_TRUE(Shows(g,
                      {"Quarrow - Dedicated Server",
                       ">>> Multi-player match started - dedicated server.", unlisted},
                      &screen, scenario::From::Screen));
    g.WriteLine("/ListPlayers");
    ASSERT_TRUE(Shows(g, {">>> Players: 0"}, &screen, scenario::From::Screen));
    g.WriteLine("/ListPlayers");
    ASSERT_TRUE(Shows(g, {">>> Players: 0"}, &screen, scenario::From::Screen));
    g.WriteLine("QUIT");
    EXPECT_TRUE(g.WaitForExit().ExitedWith(0)) << g.Report();

    const std::vector<std::string> out = g.OutLines();
    EXPECT_EQ(CopyLinesEqualTo(out, "  Quarrow, version 1.0"), 1u) << g.Report();
    EXPECT_EQ(CopyLinesEqualTo(out, ">>> Multi-player match started - dedicated server."), 1u);
    EXPECT_EQ(CopyLinesEqualTo(out, unlisted), 1u);
    EXPECT_EQ(CopyLinesEqualTo(out, ">>> Players: 0"), 2u);
    const std::vector<std::string> log = g.LogLines();
    const auto started =
        std::find(log.begin(), log.end(), ">>> Multi-player match started - dedicated server.");
    ASSERT_NE(started, log.end());
    for (auto line = started; line != log.end(); ++line)
        EXPECT_NE(line->rfind("[ui] ", 0), 0u) << *line;
}

}  // namespace
