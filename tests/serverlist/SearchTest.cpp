// Reporting and browsing end to end in one process: a hosted match published
// through the glue, listed by the master-server fixture and found by the
// internet search with its ping and values.
#include <gtest/gtest.h>

#include "serverlist/GsGlue.h"
#include "serverlist/GsReport.h"
#include "serverlist/GsSearch.h"
#include "support/TempBase.h"
#include "tests/serverlist/SlTestKit.h"

namespace {

// The master fixture lists the match that the glue reports, and a search must find it there and
// query it directly.
TEST(Search, FindsThePublishedMatchWithItsPingAndValues) {
    TempBase base;
    sl_test::TestLog log;
    CMasterServerFixture master(sl_test::FixtureNames());
    ASSERT_TRUE(master.IsOpen());
    base.WriteFile("hosts.txt", master.HostsText());
    sl_test::StandInMatch match;
    // Setting a password is what makes the found server report password 1.
    match.resource.parameters.SetText(kParamPassword, "pw");
    // Three default players give the numplayers value that the search reads back as 3.
    match.players.resize(3);
    // A null error callback: this test does not watch the error box.
    GsGlue glue(nullptr, match);
    ASSERT_EQ(glue.GsReportingInit(), 0);
    // The search starts only after the master has verified the reporter through its challenge, so
    // the match is already listed.
    ASSERT_TRUE(master.PumpUntil(
        [&] {
            const auto& r = master.Heartbeats().Reporters();
            return !r.empty() && r[0].verified;
        },
        [&] { glue.GsReportingThink(); }));

    GsSearch search;
    ASSERT_TRUE(search.IsCreated());
    ASSERT_EQ(search.GsSearchRefresh(), 0);
    ServerRecord found;
    // The glue has to keep thinking while the search runs, or the search's direct query to the
    // match would get no answer.
    ASSERT_TRUE(master.PumpUntil([&] { return search.TakeFoundServer(&found); },
                                 [&] {
                                     glue.GsReportingThink();
                                     search.GsSearchThink();
                                 }));
    EXPECT_EQ(found.address, "127.0.0.1");
    EXPECT_EQ(found.port, GsDefaultReportRecord()->port);
    EXPECT_GE(found.ping, 0);
    EXPECT_EQ(found.hostName, "Deer Camp");
    EXPECT_EQ(found.version, "1.0");
    EXPECT_EQ(found.mapName, "Kansas");
    EXPECT_EQ(found.gameType, "Most_Points");
    EXPECT_EQ(found.players, 3);
    EXPECT_EQ(found.maxPlayers, 12);
    EXPECT_EQ(found.password, 1);
    // Once the list has been read, the browser's connection to the list master is closed.
    EXPECT_EQ(search.GetBrowser()->state, kGsDisconnected);
    glue.GsReportingShutdown();
}

TEST(Search, TheMastersErrorIsLogged) {
    TempBase base;
    sl_test::TestLog log;
    CMasterServerFixture master(sl_test::FixtureNames());
    base.WriteFile("hosts.txt", master.HostsText());
    // Setting errorText makes the list master answer with this error instead of a list.
    master.List().errorText = "The list is closed for maintenance.";
    GsSearch search;
    ASSERT_EQ(search.GsSearchRefresh(), 0);
    ASSERT_TRUE(master.PumpUntil([&] { return search.GetBrowser()->state == kGsDisconnected; },
                                 [&] { search.GsSearchThink(); }));
    EXPECT_EQ(search.FoundCount(), 0);
    const auto warnings = log.Lines('W');
    // The error shows up as exactly one warning, prefixed "Listwell: ".
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Listwell: The list is closed for maintenance.");
}

TEST(Search, ARefreshWithoutAListMasterAnswersItsError) {
    TempBase base;
    // A name that resolves to a port nobody listens on.
    Sockets::Handle s = Sockets::OpenTcp();
    ASSERT_TRUE(Sockets::Bind(s, sl_test::Loopback(), 0));
    const int port = Sockets::LocalPort(s);
    Sockets::Close(s);
    // The hosts file maps the list master's name to that port, so the name resolves but the
    // connection fails.
    base.WriteFile("hosts.txt", "127.0.0.1:" + std::to_string(port) + " " +
                                    GsListMasterHostName(kGsGameName) + "\n");
    GsSearch search;
    // The refresh fails at once, with no socket left open.
    EXPECT_EQ(search.GsSearchRefresh(), kGsBrowserNoConnect);
    EXPECT_EQ(search.GetBrowser()->socket, Sockets::kNoSocket);
}

}  // namespace
