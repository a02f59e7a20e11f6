// A hosted match reporting to the master-server fixture over real UDP sockets on
// 127.0.0.1, with the engine clock moved by the test: heartbeats, the challenge,
// keepalives, state changes, retries, the master's errors and the goodbye; and
// the match's answers to browsing players' queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serverlist/GsGlue.h"
#include "serverlist/GsQueryAnswer.h"
#include "serverlist/GsReport.h"
#include "serverlist/GsServer.h"
#include "support/FakeGameServer.h"
#include "support/TempBase.h"
#include "tests/serverlist/SlTestKit.h"

namespace {

using sl_test::Bytes;

std::vector<int> g_errors;
void RecordError(int error) {
    g_errors.push_back(error);
}

class Reporting : public ::testing::Test {
protected:
    void SetUp() override {
        g_errors.clear();
        ASSERT_TRUE(m_master.IsOpen());
        m_base.WriteFile("hosts.txt", m_master.HostsText());
        m_match.players.push_back({"Ann", 12.4f, true, 2.5f, 40});
        m_match.players.push_back({"Bob", 0.0f, true, 1.0f, 80});
    }

    void Frame() { m_glue.GsReportingThink(); }
    bool Until(const std::function<bool()>& done) {
        return m_master.PumpUntil(done, [this] { Frame(); });
    }
    const Reporter& First() { return m_master.Heartbeats().Reporters().front(); }
    bool HasReporter() { return !m_master.Heartbeats().Reporters().empty(); }
    Sockets::SocketAddress GlueAddress() {
        return sl_test::LoopbackAt(GsDefaultReportRecord()->port);
    }
    // Waits until everything sent before it was handled: the glue answers an echo
    // only after the packets that came first.
    void Sync() {
        const Bytes echo = {0xFE, 0xFD, 0x02, 1, 2, 3, 4, 's'};
        EXPECT_FALSE(AskOnce(GlueAddress(), echo, [this] { Frame(); }).empty());
        m_master.Pump();
    }

    TempBase m_base;
    sl_test::FakeClock m_clock;
    sl_test::TestLog m_log;
    sl_test::StandInMatch m_match;
    CMasterServerFixture m_master{sl_test::FixtureNames()};
    GsGlue m_glue{RecordError, m_match};
};

TEST_F(Reporting, HeartbeatsChallengeKeepalivesStateChangesAndGoodbye) {
    ASSERT_EQ(m_glue.GsReportingInit(), 0);
    ASSERT_TRUE(m_glue.IsActive());
    ASSERT_TRUE(Until([&] { return HasReporter() && First().verified; }));
    const Reporter& r = First();
    EXPECT_EQ(r.address.port, Sockets::PortToNetwork(GsDefaultReportRecord()->port));
    EXPECT_EQ(r.answers, 1);

    // The first heartbeat carries the whole key set and the two players.
    const ReportedHeartbeat& hb = r.heartbeats.front();
    ASSERT_TRUE(hb.wellFormed);
    EXPECT_EQ(hb.type, 1);  // the first think reports the waiting state
    EXPECT_EQ(hb.keys.at("localport"), std::to_string(GsDefaultReportRecord()->port));
    EXPECT_EQ(hb.keys.at("natneg"), "0");
    EXPECT_EQ(hb.keys.at("gamename"), "qrwoned");
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"hostname", "Deer Camp"}, {"gamever", "1.0"},          {"hostport", "23457"},
        {"mapname", "Kansas"},     {"gametype", "Most_Points"}, {"gamevariant", ""},
        {"numplayers", "2"},       {"maxplayers", "12"},        {"gamemode", "openplaying"},
        {"timelimit", "30"},       {"timeelapsed", "0"},        {"password", "0"},
    };
    for (const auto& [name, value] : keys) EXPECT_EQ(hb.keys.at(name), value) << name;
    EXPECT_EQ(hb.playerKeys, (std::vector<std::string>{"player_", "score_", "skill_", "ping_"}));
    ASSERT_EQ(hb.players.size(), 2u);
    EXPECT_EQ(hb.players[0], (std::vector<std::string>{"Ann", "12", "250", "40"}));
    EXPECT_EQ(hb.players[1], (std::vector<std::string>{"Bob", "0", "100", "80"}));
    EXPECT_EQ(hb.teamCount, 0);

    // A keepalive after 20 s, a regular heartbeat after 60 s.
    m_clock.AdvanceMs(20001);
    ASSERT_TRUE(Until([&] { return r.keepalives == 1; }));
    m_clock.AdvanceMs(40000);
    ASSERT_TRUE(Until([&] { return r.CountOfType(0) == 1; }));

    // A change within 10 s of the last heartbeat is not sent.
    m_match.gameStarted = true;
    Frame();
    EXPECT_EQ(m_glue.GetLastReportedState(), 2);
    m_clock.AdvanceMs(20001);
    ASSERT_TRUE(Until([&] { return r.keepalives == 2; }));
    EXPECT_EQ(r.CountOfType(1), 1);
    // The game ends and starts again, 10 s apart: one heartbeat each.
    m_match.gameStarted = false;
    ASSERT_TRUE(Until([&] { return r.CountOfType(1) == 2; }));
    m_clock.AdvanceMs(10000);
    m_match.gameStarted = true;
    ASSERT_TRUE(Until([&] { return r.CountOfType(1) == 3; }));
    EXPECT_EQ(m_glue.GetLastReportedState(), 2);

    // The goodbye: an exiting heartbeat without sections.
    EXPECT_EQ(m_glue.GsReportingShutdown(), 1);
    EXPECT_FALSE(m_glue.IsActive());
    EXPECT_EQ(m_glue.GetLastReportedState(), -1);
    ASSERT_TRUE(Until([&] { return r.exited; }));
    EXPECT_TRUE(r.heartbeats.back().wellFormed);
    EXPECT_EQ(r.heartbeats.back().type, 2);
    EXPECT_FALSE(r.heartbeats.back().hasPlayers);
    EXPECT_EQ(m_glue.GsReportingShutdown(), 0);
    EXPECT_TRUE(m_master.Heartbeats().Problems().empty());
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(Reporting, WithoutAChallengeItRetriesThenReportsOnce) {
    m_master.Heartbeats().sendChallenges = false;
    ASSERT_EQ(m_glue.GsReportingInit(), 0);
    ASSERT_TRUE(Until([&] { return HasReporter(); }));
    // A browsing player's query is answered, but it is not the master speaking.
    const Bytes query = {0xFE, 0xFD, 0x00, 9, 9, 9, 9, 0, 0, 0};
    EXPECT_EQ(AskOnce(GlueAddress(), query, [this] { Frame(); }), (Bytes{0, 9, 9, 9, 9}));
    for (int retry = 1; retry <= 3; ++retry) {
        m_clock.AdvanceMs(10001);
        ASSERT_TRUE(Until([&] { return First().CountOfType(3) == retry; })) << retry;
    }
    m_clock.AdvanceMs(10001);
    ASSERT_TRUE(Until([&] { return !g_errors.empty(); }));
    EXPECT_EQ(g_errors, std::vector<int>{2});
    const std::vector<std::string> debug = m_log.Lines('D');
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ(debug.back(),
              "Listwell error adding server: 5, No challenge value was received from the master "
              "server.");
    // No more retries: the next heartbeat is the regular one a minute later.
    m_clock.AdvanceMs(30000);
    Sync();
    EXPECT_EQ(First().CountOfType(3), 3);
    m_clock.AdvanceMs(30001);
    ASSERT_TRUE(Until([&] { return First().CountOfType(0) >= 1; }));
    EXPECT_EQ(g_errors.size(), 1u);
}

TEST_F(Reporting, TheMastersErrorsReachTheErrorBoxOncePerStart) {
    ASSERT_EQ(m_glue.GsReportingInit(), 0);
    ASSERT_TRUE(Until([&] { return HasReporter() && First().verified; }));
    m_master.Heartbeats().SendError(First(), 7, "refused", true);  // another instance's key
    Sync();
    EXPECT_TRUE(g_errors.empty());
    m_master.Heartbeats().SendError(First(), 2, "busy");
    ASSERT_TRUE(Until([&] { return g_errors.size() == 1; }));
    EXPECT_EQ(g_errors[0], 0);
    EXPECT_EQ(m_log.Lines('D').back(), "Listwell error adding server: 2, busy");
    // Later errors of the same start are not handled.
    m_master.Heartbeats().SendError(First(), 4, "refused");
    Sync();
    EXPECT_EQ(g_errors.size(), 1u);

    // A new start: code 4 is the refusal box. The master must have taken the
    // goodbye first, or the old instance could pass for the new one.
    m_glue.GsReportingShutdown();
    ASSERT_TRUE(Until([&] { return First().exited; }));
    ASSERT_EQ(m_glue.GsReportingInit(), 0);
    const Reporter* fresh = nullptr;
    ASSERT_TRUE(Until([&] {
        for (const Reporter& r : m_master.Heartbeats().Reporters())
            if (!r.exited && r.verified)
                fresh = &r;
        return fresh != nullptr;
    }));
    m_master.Heartbeats().SendError(*fresh, 4, "refused");
    ASSERT_TRUE(Until([&] { return g_errors.size() == 2; }));
    EXPECT_EQ(g_errors[1], 1);
}

TEST_F(Reporting, StartErrorsReachTheErrorBox) {
    // No name for the master: the start fails with code 3, shown as error 0.
    m_base.WriteFile("hosts.txt", "");
    EXPECT_EQ(m_glue.GsReportingInit(), kGsReportNoMaster);
    EXPECT_FALSE(m_glue.IsActive());
    EXPECT_EQ(m_glue.GsReportingThink(), 0);
    EXPECT_EQ(g_errors, std::vector<int>{0});
    EXPECT_EQ(m_log.Lines('D').back(),
              "Listwell error adding server: 3, The master server's name could not be resolved.");

    // No free port among the hundred tried.
    std::vector<Sockets::Handle> taken;
    Sockets::Handle probe = Sockets::OpenUdp();
    ASSERT_TRUE(Sockets::Bind(probe, 0, 0));
    const int base = Sockets::LocalPort(probe);
    Sockets::Close(probe);
    for (int p = base; p < base + 100 && p <= 65535; ++p) {
        Sockets::Handle s = Sockets::OpenUdp();
        Sockets::Bind(s, 0, p);
        taken.push_back(s);
    }
    GsReportRecord record;
    EXPECT_EQ(
        GsReportStart(&record, nullptr, base, "qrwoned", "k", 0, 0, GsReportCallbacks{}, nullptr),
        kGsReportNoPort);
    EXPECT_EQ(record.socket, Sockets::kNoSocket);
    for (Sockets::Handle s : taken) Sockets::Close(s);
}

TEST_F(Reporting, BrowsingPlayersGetTheMatchValues) {
    ASSERT_EQ(m_glue.GsReportingInit(), 0);
    const auto pump = [this] { Frame(); };
    const Bytes full = {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF};
    const Bytes answer = AskOnce(GlueAddress(), full, pump);
    ASSERT_GT(answer.size(), 5u);
    GsServer* server = GsServerNew(0, 0);
    EXPECT_EQ(GsReadBinaryAnswer(server, answer.data(), static_cast<int>(answer.size()), true,
                                 nullptr, 0),
              3);
    EXPECT_STREQ(GsServerGetString(server, "hostname", ""), "Deer Camp");
    EXPECT_STREQ(GsServerGetString(server, "gametype", ""), "Most_Points");
    EXPECT_STREQ(GsServerGetString(server, "player_0", ""), "Ann");
    EXPECT_STREQ(GsServerGetString(server, "skill_1", ""), "100");
    EXPECT_STREQ(GsServerGetString(server, "ping_1", ""), "80");
    GsServerFree(server);

    const Bytes basic = {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 2, 1, 8, 0, 0};
    EXPECT_EQ(AskOnce(GlueAddress(), basic, pump),
              sl_test::Cat({{0, 1, 2, 3, 4}, sl_test::Z("Deer Camp"), sl_test::Z("2")}));
    const std::string text = sl_test::S(AskOnce(GlueAddress(), sl_test::B("\\status\\"), pump));
    EXPECT_EQ(text.rfind("\\hostname\\Deer Camp\\gamever\\1.0\\hostport\\23457\\", 0), 0u) << text;
    EXPECT_NE(text.find("\\player_0\\Ann\\player_1\\Bob\\score_0\\12\\"), std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 18), "final\\\\queryid\\1.1");
}

}  // namespace
