// The client's side of the peer protocol over real sockets, against a bare
// server: the join and the accept that makes the local player, the refusal and its
// reason, the agents and statuses of a host (frames without a connection message
// are ordinary), each receive check of the host's messages ending the match, the
// time-out of a connection that never comes up, and the host going away.
#include <memory>
#include <string>

#include "agents/AgentStatus.h"
#include "match/MatchResource.h"
#include "tests/match/NetworkFixture.h"

namespace {

using network_play::Bytes;
using network_play::Cat;
using network_play::CRawServer;
using network_play::PlayerData;
using network_play::Put16;
using network_play::Put8;
using network_play::PutRef;
using network_play::PutText;
using network_play::Ref;
using network_play::U16;
using network_play::U8;

Bytes Accept(int32_t id, const std::string& name) {
    Bytes b = {0x00};
    network_play::Put32(b, static_cast<uint32_t>(id));
    PutText(b, name);
    return b;
}
// The match agent's entry: its parameters record, a match status of one byte.
Bytes MatchEntry(int32_t index) {
    CMatchResource record;
    record.parameters.SetText(0, "Data\\World\\Levels\\Kansas\\Profile.txt");
    Bytes data(4096);
    data.resize(static_cast<size_t>(record.Write(data.data(), static_cast<int>(data.size()))));
    return Cat({Ref(-1, index), U8(kAgentMatch), data, U8(1), U8(0)});
}

class NetworkClient : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        port = FreeUdpPort();
        server = std::make_unique<CRawServer>(port);
        ASSERT_TRUE(server->started);
    }
    int JoinRaw(const std::string& password = "") {
        const CPlayerInitData player = Player("Bob");
        return m_match->JoinServer(&player, {"127.0.0.1:" + std::to_string(port), password},
                                   &listener, nullptr);
    }
    bool Run(const std::function<bool()>& done, float dt = 0.02f) {
        return NetworkFixture::Run(done, {[this] { server->Pump(); }}, dt);
    }
    bool Ended(int reason) { return listener.Count("ended " + std::to_string(reason)) > 0; }
    CRemoteNetworkPeer* Host() { return Connection(kDecidingPeerId); }

    int port = 0;
    std::unique_ptr<CRawServer> server;
};

TEST_F(NetworkClient, TheAcceptMakesTheLocalPlayerAndTheHostsAgentsArrive) {
    ASSERT_EQ(JoinRaw("pw"), 1);
    EXPECT_EQ(m_match->GetRunMode(), RunModeClient);
    ASSERT_TRUE(Run([&] { return server->id >= 0 && Host() && Host()->IsStarted(); }));
    JoinRecord join;
    Bytes data = server->join;
    ScrambleJoinRecordBytes(data.data(), data.size());
    ASSERT_EQ(join.Read(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    EXPECT_EQ(join.playerName, "Bob");
    EXPECT_EQ(join.password, "pw");

    server->queues.Send(kQueueConnection, Accept(7, "Bob(1)"));
    server->queues.Send(kQueueAgents, Cat({U16(1), MatchEntry(0), U16(0)}));
    ASSERT_TRUE(Run([&] { return Peer().GetLocalPlayer() && Peer().GetMatchAgent(); }));
    EXPECT_EQ(Peer().GetId(), 7);
    EXPECT_EQ(Peer().GetLocalPlayer()->GetRef(), CObjectRef(7, 0));
    EXPECT_STREQ(Peer().GetLocalPlayer()->GetName(), "Bob(1)");
    EXPECT_EQ(listener.Count("started"), 1);
    EXPECT_TRUE(Host()->IsJoined());

    // The local player reaches the host, announced on queue 1.
    std::vector<Bytes> announced;
    ASSERT_TRUE(Run([&] {
        for (Bytes& b : server->queues.Take(kQueueAgents)) announced.push_back(b);
        return !announced.empty();
    }));
    Bytes head = Cat({U16(1), Ref(7, 0), U8(kAgentPlayer)});
    PutText(head, "Bob(1)");
    ASSERT_GE(announced[0].size(), head.size());
    EXPECT_EQ(Bytes(announced[0].begin(), announced[0].begin() + head.size()), head);

    // Frames with statuses only (no connection message) are ordinary frames: a
    // status each frame, at least 15 frames and until one was there (they travel
    // unreliably).
    int frames = 0;
    ASSERT_TRUE(Run([&] {
        server->queues.Send(kQueueStatuses, Cat({U16(1), Ref(-1, 0), U8(0)}));
        return ++frames >= 15 && Host()->GetNewestStatus(CObjectRef(-1, 0)) != nullptr;
    }));
    EXPECT_EQ(m_match->GetRunMode(), RunModeClient);
    EXPECT_TRUE(DebugLines("*** BadPacket").empty());
    EXPECT_NE(Host()->GetNewestStatus(CObjectRef(-1, 0)), nullptr);
    EXPECT_GE(Peer().GetPing(), 0);
}

TEST_F(NetworkClient, ARefusalEndsTheMatchWithItsReason) {
    ASSERT_EQ(JoinRaw(), 1);
    ASSERT_TRUE(Run([&] { return server->id >= 0; }));
    server->queues.Send(kQueueConnection, {0x01, 0x04});
    ASSERT_TRUE(Run([&] { return m_match->GetRunMode() == RunModeNone; }));
    EXPECT_EQ(listener.events.back(), "ended 4");
    EXPECT_TRUE(DebugLines("*** BadPacket").empty());
}

// Each receive check of what a host sends: the bad packet line, and the match
// ends with "Disconnected by a bad packet." (a level that does not start: "Map
// not found, missing files.").
TEST_F(NetworkClient, EachBadPacketOfTheHostEndsTheMatch) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, Bytes>> messages;
        const char* line;
        int reason;
        std::function<void()> knob;
    };
    const Bytes accept = Accept(3, "Bob");
    const Case cases[] = {
        {"an unknown type", {{0, {0x02}}}, "*** BadPacket #11", 9, {}},
        {"a cut id", {{0, {0x00, 0x01}}}, "*** BadPacket #2", 9, {}},
        {"a negative id", {{0, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}}}, "*** BadPacket #3", 9, {}},
        {"a cut name", {{0, {0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 'a'}}}, "*** BadPacket #4", 9, {}},
        {"a byte left over", {{0, {0x01, 0x04, 0x00}}}, "*** BadPacket #12", 9, {}},
        {"no player agent",
         {{0, accept}},
         "*** BadPacket #5",
         9,
         [this] { refuseKind = kAgentPlayer; }},
        {"a blank name", {{0, Accept(3, "   ")}}, "*** BadPacket #6", 9, {}},
        {"a second accept", {{0, accept}, {0, accept}}, "*** BadPacket #8", 9, {}},
        {"a refusal once joined", {{0, accept}, {0, {0x01, 0x04}}}, "*** BadPacket #10", 9, {}},
        {"a second match agent",
         {{0, accept}, {1, Cat({U16(2), MatchEntry(0), MatchEntry(1), U16(0)})}},
         "*** BadPacket #23",
         9,
         {}},
        {"a level that is not there",
         {{0, accept},
          {1, Cat({U16(1), Ref(-1, 4), U8(kAgentLevel), U8(7),
                   Bytes{'N', 'o', 'w', 'h', 'e', 'r', 'e'}, U8(0), U16(0)})}},
         "*** Not existing level / BadPacket #22",
         12,
         {}},
        {"no status count", {{0, accept}, {2, {0x01}}}, "*** BadPacket #38", 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refuseKind = -1;
        if (c.knob)
            c.knob();
        listener.events.clear();
        server.reset();
        server = std::make_unique<CRawServer>(port);
        ASSERT_TRUE(server->started);
        ASSERT_EQ(JoinRaw(), 1);
        ASSERT_TRUE(Run([&] { return server->id >= 0; }));
        log_lines::Clear(Log());
        // Each message in a frame of its own, in order.
        for (const auto& [queue, bytes] : c.messages) {
            server->queues.Send(queue, bytes);
            int frames = 0;
            ASSERT_TRUE(Run([&] { return ++frames == 5 || m_match->GetRunMode() == RunModeNone; }));
        }
        ASSERT_TRUE(Run([&] { return m_match->GetRunMode() == RunModeNone; }));
        const std::vector<std::string> bad = DebugLines("*** ");
        EXPECT_NE(std::find(bad.begin(), bad.end(), c.line), bad.end())
            << ::testing::PrintToString(bad);
        EXPECT_EQ(listener.Count("ended " + std::to_string(c.reason)), 1);
    }
}

TEST_F(NetworkClient, AConnectionThatNeverComesUpTimesOutAfter120Seconds) {
    server.reset();  // nothing answers at the port
    ASSERT_EQ(JoinRaw(), 1);
    m_match->Update(60.0f);
    m_match->Update(59.0f);
    EXPECT_EQ(m_match->GetRunMode(), RunModeClient);
    m_match->Update(2.0f);
    m_match->Update(0.02f);
    EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
    EXPECT_EQ(listener.events.back(), "ended 11");
}

TEST_F(NetworkClient, AHostThatGoesAwayEndsTheMatchDisconnected) {
    ASSERT_EQ(JoinRaw(), 1);
    ASSERT_TRUE(Run([&] { return server->id >= 0; }));
    server->queues.Send(kQueueConnection, Accept(1, "Bob"));
    ASSERT_TRUE(Run([&] { return Peer().GetLocalPlayer() != nullptr; }));
    server.reset();
    ASSERT_TRUE(NetworkFixture::Run([&] { return m_match->GetRunMode() == RunModeNone; }, {}));
    EXPECT_EQ(listener.Count("ended 2"), 1);
}

}  // namespace
