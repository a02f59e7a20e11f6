// The per-server query engine against fake game servers on 127.0.0.1: ten at a
// time, pings on the engine clock, binary and text answers, time-outs, and what
// it does with hostile answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "serverlist/GsQueryEngine.h"
#include "serverlist/GsServer.h"
#include "serverlist/GsService.h"
#include "support/FakeGameServer.h"
#include "tests/serverlist/SlTestKit.h"

namespace {

using sl_test::Bytes;
using sl_test::Cat;
using sl_test::Z;
using Answers = std::vector<Bytes>;

// Runs step and sleeps 1 ms until done holds, giving up after 30 seconds of real time; the
// engine's own clock is the fake one and moves only when a test advances it.
bool Until(const std::function<bool()>& done, const std::function<void()>& step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One callback from the engine, kept in the order the engine made them.
struct QueryEvent {
    int reason;
    GsServer* server;
};

class QueryEngine : public ::testing::Test {
protected:
    void SetUp() override { Init(1); }
    // Closes the engine before freeing the servers it was given.
    void TearDown() override {
        CloseQueryEngine(&m_engine);
        for (GsServer* s : m_servers) GsServerFree(s);
    }
    // Sets up the engine with room for 10 queries in flight and the given version (1 sends binary
    // queries, 0 text ones); the lambda captures nothing so it can serve as the callback, and it
    // reaches the fixture through the user pointer.
    void Init(int version) {
        GsQueryEngineInit(
            &m_engine, 10, version,
            [](GsQueryEngine*, int reason, GsServer* server, void* user) {
                static_cast<QueryEngine*>(user)->m_events.push_back({reason, server});
            },
            this);
        // These two key ids are what a binary basic query asks for, right after its key count.
        for (int key : {kGsKeyHostName, kGsKeyNumPlayers}) AddQueryKey(&m_engine, key);
    }
    // A fake game server answering every query with `answers`, and its GsServer.
    GsServer* Serve(std::function<Answers(const Bytes&)> responder) {
        m_fakes.push_back(std::make_unique<CFakeGameServer>(std::move(responder)));
        GsServer* s =
            GsServerNew(sl_test::Loopback(), Sockets::PortToNetwork(m_fakes.back()->Port()));
        m_servers.push_back(s);
        return s;
    }
    GsServer* Serve(const Answers& answers) {
        return Serve([answers](const Bytes&) { return answers; });
    }
    void Step() {
        // Pumps the fakes first so that queries the engine sent earlier are received and answered
        // before QueryThink runs.
        for (auto& f : m_fakes) f->Pump();
        QueryThink(&m_engine);
    }
    int Count(int reason) const {
        int n = 0;
        for (const QueryEvent& e : m_events) n += e.reason == reason ? 1 : 0;
        return n;
    }
    bool Done(GsServer* s) const {
        // Any event but idle for the server means its query ended, answered or failed.
        for (const QueryEvent& e : m_events)
            if (e.server == s && e.reason != kGsQueryIdle)
                return true;
        return false;
    }

    // Pings and time-outs are measured on this clock: advancing it 37 ms before an answer gives a
    // 37 ms ping.
    sl_test::FakeClock m_clock;
    GsQueryEngine m_engine;
    std::vector<std::unique_ptr<CFakeGameServer>> m_fakes;
    std::vector<GsServer*> m_servers;
    std::vector<QueryEvent> m_events;
};

TEST_F(QueryEngine, TenInFlightTheEleventhWaitsItsTurn) {
    std::vector<GsServer*> servers;
    for (int i = 0; i < 11; ++i) servers.push_back(Serve(Answers{}));  // they hold their answers
    // The last argument chooses a basic (false) or full (true) query.
    for (GsServer* s : servers) QueueQuery(&m_engine, s, false, false);
    // Queued at once: ten go in flight, and the eleventh waits as pending in the basic-pending
    // state.
    EXPECT_EQ(m_engine.inFlight.count, 10);
    EXPECT_EQ(m_engine.pending.count, 1);
    EXPECT_EQ(servers[10]->state, kGsStateBasicPending);
    // Waits for the tenth fake's query; the eleventh's fake must still have none.
    ASSERT_TRUE(Until([&] { return m_fakes[9]->Queries().size() == 1; }, [&] { Step(); }));
    EXPECT_TRUE(m_fakes[10]->Queries().empty());
    // The basic query: FE FD 00, the sent time, the key count and ids, two zeros.
    const Bytes& q = m_fakes[0]->Queries()[0];
    // 12 bytes: 3 of header, 4 of sent time, the count 2, the two ids and two zeros.
    ASSERT_EQ(q.size(), 12u);
    EXPECT_EQ(Bytes(q.begin(), q.begin() + 3), (Bytes{0xFE, 0xFD, 0x00}));
    EXPECT_EQ(Bytes(q.begin() + 7, q.end()), (Bytes{2, kGsKeyHostName, kGsKeyNumPlayers, 0, 0}));

    // One answer after 37 ms makes room for the eleventh.
    m_clock.AdvanceMs(37);
    // The answer is type 0 and four more bytes, then the values, each NUL-terminated, in the order
    // of the asked keys: hostname, then numplayers.
    m_fakes[3]->AnswerLast(Cat({{0, 1, 2, 3, 4}, Z("Camp Four"), Z("3")}));
    ASSERT_TRUE(Until([&] { return Done(servers[3]); }, [&] { Step(); }));
    EXPECT_EQ(servers[3]->ping, 37u);
    EXPECT_EQ(servers[3]->state, kGsStateBasicKeys);
    EXPECT_STREQ(GsServerGetString(servers[3], "hostname", ""), "Camp Four");
    EXPECT_EQ(GsServerGetInt(servers[3], "numplayers", 0), 3);
    // The freed slot went to the eleventh server, so nothing is pending.
    EXPECT_EQ(m_engine.pending.count, 0);
    ASSERT_TRUE(Until([&] { return m_fakes[10]->Queries().size() == 1; }, [&] { Step(); }));

    // The rest time out after 2.5 s; the engine then reports it is idle, once.
    m_clock.AdvanceMs(2501);
    Step();
    // Ten time out: servers 0 to 10, less the answered server 3.
    EXPECT_EQ(Count(kGsQueryTimedOut), 10);
    EXPECT_EQ(servers[0]->state, kGsStateFailed);
    EXPECT_EQ(Count(kGsQueryIdle), 1);
    Step();
    // A second step with nothing left adds no idle event.
    EXPECT_EQ(Count(kGsQueryIdle), 1);
}

TEST_F(QueryEngine, FullAnswersFillServerPlayerAndTeamKeys) {
    // A full answer: the header, server key/value pairs up to an empty key, a two-byte player
    // count (here 2), the player key names up to an empty name, their values player by player,
    // then a team count (here 1) laid out the same way; player and team values are stored under
    // the key name plus the index, as "player_0".
    const Bytes answer = Cat({{0, 1, 2, 3, 4},
                              Z("hostname"),
                              Z("Deer Camp"),
                              Z("mapname"),
                              Z("Kansas"),
                              Z(""),
                              {0, 2},
                              Z("player_"),
                              Z("score_"),
                              Z(""),
                              Z("Ann"),
                              Z("12"),
                              Z("Bob"),
                              Z("0"),
                              {0, 1},
                              Z("team_t"),
                              Z(""),
                              Z("Red")});
    GsServer* s = Serve(Answers{answer});
    QueueQuery(&m_engine, s, false, true);
    ASSERT_TRUE(Until([&] { return Done(s); }, [&] { Step(); }));
    // 10 bytes: 3 of header, 4 of time, and FF FF FF in place of a key list.
    EXPECT_EQ(m_fakes[0]->Queries()[0].size(), 10u);  // full: FF FF FF
    EXPECT_EQ(s->state, kGsStateBasicKeys | kGsStateFullKeys);
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, const char*>>{{"hostname", "Deer Camp"},
                                                          {"mapname", "Kansas"},
                                                          {"player_0", "Ann"},
                                                          {"score_0", "12"},
                                                          {"player_1", "Bob"},
                                                          {"score_1", "0"},
                                                          {"team_t0", "Red"}})
        EXPECT_STREQ(GsServerGetString(s, key, "<absent>"), value) << key;
}

TEST_F(QueryEngine, ATextAnswerIsCompleteOnlyWithItsFinalMarker) {
    CloseQueryEngine(&m_engine);
    // Version 0: the engine speaks the text protocol.
    Init(0);
    GsServer* s = Serve(Answers{});
    QueueQuery(&m_engine, s, false, false);
    ASSERT_TRUE(Until([&] { return m_fakes[0]->Queries().size() == 1; }, [&] { Step(); }));
    EXPECT_EQ(sl_test::S(m_fakes[0]->Queries()[0]), "\\basic\\\\info\\");
    // This packet has no final marker, so its keys are stored but the query stays open.
    m_fakes[0]->AnswerLast(sl_test::B("\\hostname\\Deer Camp\\numplayers\\2"));
    ASSERT_TRUE(Until([&] { return GsServerGetString(s, "numplayers", nullptr) != nullptr; },
                      [&] { Step(); }));
    EXPECT_FALSE(Done(s));  // the keys are in, the answer is not complete
    // The final marker completes the answer; final and queryid are not stored as keys.
    m_fakes[0]->AnswerLast(sl_test::B("\\maxplayers\\8\\final\\\\queryid\\1.1"));
    ASSERT_TRUE(Until([&] { return Done(s); }, [&] { Step(); }));
    EXPECT_EQ(s->state, kGsStateBasicKeys);
    EXPECT_STREQ(GsServerGetString(s, "hostname", ""), "Deer Camp");
    EXPECT_STREQ(GsServerGetString(s, "maxplayers", ""), "8");
    EXPECT_EQ(GsServerGetString(s, "final", nullptr), nullptr);
    EXPECT_EQ(GsServerGetString(s, "queryid", nullptr), nullptr);
    QueueQuery(&m_engine, s, false, true);
    ASSERT_TRUE(Until([&] { return m_fakes[0]->Queries().size() == 2; }, [&] { Step(); }));
    // A full text query is just \status\.
    EXPECT_EQ(sl_test::S(m_fakes[0]->Queries()[1]), "\\status\\");
}

TEST_F(QueryEngine, HostileAnswersAreReadWithinTheirBytesOrDropped) {
    struct Case {
        const char* what;
        Answers answers;
        bool full;
        bool completes;
        const char* hostname;  // expected value, null when absent
    };
    // 5 header bytes and 3000 of 'A', too long for one read, so the value is cut without its NUL
    // and is not stored.
    const Bytes huge = Cat({{0, 1, 2, 3, 4}, Bytes(3000, 'A')});
    // completes says whether the query ends without failure; "no answer" and "not type 0" end only
    // by time-out. Where the parse stops early, keys read before the stop stay, so hostname is
    // still "ok".
    const Case cases[] = {
        {"no answer", {}, false, false, nullptr},
        {"one byte", {{0}}, false, true, nullptr},
        {"three bytes", {{0, 1, 2}}, false, true, nullptr},
        {"header only", {{0, 1, 2, 3, 4}}, false, true, nullptr},
        {"a value without its NUL",
         {Cat({{0, 1, 2, 3, 4}, sl_test::B("Camp")})},
         false,
         true,
         nullptr},
        {"larger than a read: cut, its value unterminated", {huge}, false, true, nullptr},
        {"not type 0", {Cat({{1, 1, 2, 3, 4}, Z("x")})}, false, false, nullptr},
        {"a field over 100 bytes ends the parse",
         {Cat({{0, 1, 2, 3, 4},
               Z("hostname"),
               Z("ok"),
               Z("mapname"),
               Z(std::string(101, 'm')),
               Z("numplayers"),
               Z("2")})},
         true,
         true,
         "ok"},
        {"a player count far beyond the bytes",
         {Cat({{0, 1, 2, 3, 4},
               Z("hostname"),
               Z("ok"),
               Z(""),
               {0xFF, 0xFF},
               Z("player_"),
               Z(""),
               Z("one")})},
         true,
         true,
         "ok"},
        {"random bytes",
         {{0x00, 0x9C, 0xFF, 0x00, 0x00, 0x13, 0x37, 0xFE, 0x00}},
         true,
         true,
         nullptr},
    };
    std::vector<GsServer*> servers;
    for (const Case& c : cases) servers.push_back(Serve(c.answers));
    for (size_t i = 0; i < servers.size(); ++i)
        QueueQuery(&m_engine, servers[i], false, cases[i].full);
    // Waits only for the cases that should complete; the others are then timed out by moving the
    // clock 2501 ms.
    ASSERT_TRUE(Until(
        [&] {
            for (size_t i = 0; i < servers.size(); ++i)
                if (cases[i].completes && !Done(servers[i]))
                    return false;
            return true;
        },
        [&] { Step(); }));
    m_clock.AdvanceMs(2501);
    Step();
    for (size_t i = 0; i < servers.size(); ++i) {
        const Case& c = cases[i];
        // The failed bit is set exactly for the cases that do not complete.
        EXPECT_EQ((servers[i]->state & kGsStateFailed) == 0, c.completes) << c.what;
        const char* host = GsServerGetString(servers[i], "hostname", nullptr);
        if (c.hostname)
            EXPECT_STREQ(host, c.hostname) << c.what;
        else
            EXPECT_EQ(host, nullptr) << c.what;
    }
}

TEST_F(QueryEngine, ServersBehindTheSameAddressAreAskedPrivately) {
    GsServer* s = Serve(Answers{{0, 1, 2, 3, 4}});
    // The fake's port, already in network order, becomes the private port.
    const uint16_t fakePort = s->publicPort;
    // The list says: public port 9 (nobody there), private address the fake server.
    s->publicPort = Sockets::PortToNetwork(9);
    s->flags = kGsFlagPrivateIp;
    s->privateIp = sl_test::Loopback();
    s->privatePort = fakePort;
    // The engine's own public address equals the server's public one, which leads it to ask the
    // private address instead.
    m_engine.ownPublicIp = sl_test::Loopback();
    QueueQuery(&m_engine, s, false, false);
    ASSERT_TRUE(Until([&] { return Done(s); }, [&] { Step(); }));
    // A header-only answer still completes with basic keys.
    EXPECT_EQ(s->state, kGsStateBasicKeys);
}

}  // namespace
