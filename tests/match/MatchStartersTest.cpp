// The match controller's starters and stop: each failure reason with its log
// line, what a started match holds, the exit reason's first-set rule, the frame
// with a negative time, and the network starters up to the peer protocol: the
// join's data and address, accepted connections, the server search.
#include <unistd.h>

#include <cstring>
#include <functional>

#include "engine/EngineInterface.h"
#include "match/NetworkPeerFactory.h"
#include "support/GameProcess.h"
#include "support/MatchFixture.h"

namespace {

// An agent that claims the match agent's kind (a second one is refused).
class CSecondMatch : public CAgent {
public:
    CSecondMatch() : CAgent(nullptr) {}
    // Claims the match agent's kind at every depth. The "a player the peer refuses" case makes
    // this agent in place of the player, and the local peer then fails with the
    // CLocalPeer::CreateLocalAgent error line.
    int GetType(int depth) const override { return AgentKindAt(kAgentMatch, depth); }
};

// An agent whose Init always fails.
class CFailingMatch : public CAgent {
public:
    CFailingMatch() : CAgent(nullptr) {}
    int GetType(int depth) const override { return AgentKindAt(kAgentMatch, depth); }
    // Returning 0 from Init makes a start end with reason 16 and logs the CMatchAgent::Init error
    // line.
    int Init(const CSerializable*, int) override { return 0; }
};

// A remote peer that only records.
class CRecordingPeer : public CRemotePeer {
public:
    explicit CRecordingPeer(int32_t id) : CRemotePeer(id) {}
    void CollectAgentUpdates(CAgent*) override {}
    // Both flushes report 1 while moving no data, so the controller sees this peer's passes as
    // successful.
    int FlushIncomingData() override { return 1; }
    int FlushOutgoingData() override { return 1; }
    const char* GetAddress() const override { return address.c_str(); }
    // The three fields below are filled by CFakeNetwork::CreateServerPeer from the arguments the
    // host hands it.
    std::string address;
    bool hasJoin = false;
    JoinRecord join;
};

// Installed with SetNetworkPeerFactory in place of the real peer protocol. It records each client
// name it is asked for and keeps a raw pointer to each server peer it creates. Those pointers stay
// valid only while the returned unique_ptr's new owner keeps the peer.
class CFakeNetwork : public CNetworkPeerFactory {
public:
    std::unique_ptr<CRemotePeer> CreateClientPeer(const CPlayerInitData& player) override {
        clients.push_back(player.Name);
        // The client's remote peer stands for the host, so it carries kDecidingPeerId, which the
        // join test then finds with FindRemotePeer.
        return std::make_unique<CRecordingPeer>(kDecidingPeerId);
    }
    std::unique_ptr<CRemotePeer> CreateServerPeer(int32_t id, const char* address,
                                                  const JoinRecord* join) override {
        auto peer = std::make_unique<CRecordingPeer>(id);
        // A null address is stored as an empty string, so GetAddress always has a string to
        // return.
        peer->address = address ? address : "";
        peer->hasJoin = join != nullptr;
        if (join)
            peer->join = *join;
        // The raw pointer is taken before the unique_ptr is moved out. Tests compare it with what
        // FindRemotePeer returns.
        admitted.push_back(peer.get());
        return peer;
    }
    std::vector<std::string> clients;
    std::vector<CRecordingPeer*> admitted;
};

using MatchStarters = MatchFixture;

TEST_F(MatchStarters, EachFailureReportsItsReasonOnceAndLeavesNoMatch) {
    struct Case {
        const char* what;
        std::function<int()> start;
        int reason;
        std::vector<std::string> errors;
    };
    // Declared outside the lambdas because they capture it by reference and run later, inside the
    // loop.
    const CPlayerInitData unnamed = Player("");
    // Reasons as the cases expect them: 15 when a player is missing, 14 for a dedicated server
    // given a player, and 16 for a failure while setting the match up, each with its own log
    // lines.
    const Case cases[] = {
        {"single-player without a player",
         [&] { return m_match->StartSinglePlayer(nullptr, HuntRulesBlock(), &listener, nullptr); },
         15,
         {}},
        {"a host without a player",
         [&] { return m_match->StartHosted(nullptr, ProfileParameterBlock(), &listener, nullptr); },
         15,
         {}},
        {"a dedicated server with a player",
         [&] {
             ProfileParameterBlock p;
             p.SetValue(kParamDedicatedServer, 1);
             const CPlayerInitData player = Player();
             return m_match->StartHosted(&player, p, &listener, nullptr);
         },
         14,
         {}},
        {"a join without a player",
         [&] {
             return m_match->JoinServer(nullptr, {"127.0.0.1", ""}, &listener, nullptr);
         },
         15,
         {}},
        {"no match agent",
         [&] {
             // Making creation of the match agent's kind fail gives the "Not enough memory" line.
             // The loop resets this to -1 before each case.
             refuseKind = kAgentMatch;
             return StartSingle();
         },
         16,
         {"*** Not enough memory to create \"CMatchAgent\"!!!"}},
        {"a match agent that does not start",
         [&] {
             // makeInstead maps an agent kind to a factory used instead of the real agent. The
             // loop clears it before each case.
             makeInstead[kAgentMatch] = [] { return std::make_unique<CFailingMatch>(); };
             return StartSingle();
         },
         16,
         {"*** Error while calling \"CMatchAgent::Init\"!!!"}},
        {"an unusable player name",
         [&] { return m_match->StartSinglePlayer(&unnamed, HuntRulesBlock(), &listener, nullptr); },
         16,
         {"*** Invalid player name!", "*** Error while calling \"CPlayerAgent::Init\"!!!"}},
        {"a player the peer refuses",
         [&] {
             makeInstead[kAgentPlayer] = [] { return std::make_unique<CSecondMatch>(); };
             return StartSingle();
         },
         16,
         {"*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!"}},
        {"server information that cannot be written",
         [&] {
             ProfileParameterBlock p;
             // A 300-character server name makes UpdateServerInfo fail while the host starts.
             p.SetText(kParamServerName, std::string(300, 'x'));
             const CPlayerInitData player = Player();
             return m_match->StartHosted(&player, p, &listener, nullptr);
         },
         16,
         {"*** Error while calling \"CHunterEngine::UpdateServerInfo\"!!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Events, log, refusal and replacements are reset first, so one case's setup never leaks
        // into the next.
        listener.events.clear();
        log_lines::Clear(Log());
        refuseKind = -1;
        makeInstead.clear();
        EXPECT_EQ(c.start(), 0);
        EXPECT_EQ(listener.Count("ended " + std::to_string(c.reason)), 1);
        EXPECT_EQ(listener.Count("started"), 0);
        int ended = 0;
        // rfind at position 0 tests for the "ended " prefix. This counts ends with any reason, so
        // an extra end with a different reason is caught as well.
        for (const std::string& e : listener.events) ended += e.rfind("ended ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
        EXPECT_EQ(m_match->GetLocalPeer(), nullptr);
        EXPECT_EQ(Errors(), c.errors);
        // Nothing is left serving: the next start is not refused for it.
        EXPECT_EQ(m_engine->GetServices()->engine->GetNetworkServer()->IsRunning(), 0);
    }
}

TEST_F(MatchStarters, AHostWhoseServerPortIsTakenDoesNotStart) {
    // The match's port is bound before the host starts, so the host's server cannot take it. The
    // socket is closed only after the attempt, because closing it earlier would free the port.
    const int taken = BindUdpPort(m_match->GetNetworkPort(), true);
    ASSERT_GE(taken, 0);
    EXPECT_EQ(StartHost(), 0);
    close(taken);
    EXPECT_EQ(listener.events, std::vector<std::string>{"ended 16"});
    EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
}

TEST_F(MatchStarters, ASinglePlayerMatchHoldsItsMatchAndPlayerAgents) {
    ASSERT_EQ(StartSingle(), 1);
    EXPECT_EQ(m_match->GetRunMode(), RunModeSinglePlayer);
    EXPECT_EQ(m_match->GetExitReason(), ExitReason::kNone);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"joined Alice", "started"}));
    CLocalPeer& peer = Peer();
    // A single-player peer is the deciding, authoritative, non-networked peer. Its two agents are
    // the match at ref (-1, 0) and the player at (-1, 1).
    EXPECT_EQ(peer.GetId(), kDecidingPeerId);
    EXPECT_EQ(peer.IsAuthority(), 1);
    EXPECT_EQ(peer.IsNetworked(), 0);
    EXPECT_EQ(peer.GetAgents().size(), 2u);
    CMatchAgent* match = m_match->GetMatchAgent();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetRef(), CObjectRef(-1, 0));
    EXPECT_EQ(match->IsLocal(), 1);
    EXPECT_EQ(match->GetText(kParamLocation), kKansas);
    EXPECT_EQ(match->GetValue(kParamGameType), kGameTypeSolo);
    EXPECT_EQ(match->GetValue(kParamTimeMultiplier), 10u);
    // The seed is expected to fit in 31 bits, with the top bit clear.
    EXPECT_LT(match->GetParameters().seed, 0x80000000u);
    ASSERT_NE(LocalPlayer(), nullptr);
    EXPECT_EQ(LocalPlayer()->GetRef(), CObjectRef(-1, 1));
    EXPECT_STREQ(LocalPlayer()->GetName(), "Alice");
    EXPECT_EQ(peer.GetPlayerCount(), 1);
    EXPECT_EQ(m_match->GetPhysics()->Parameters().Gravity, 100.0f);

    // The stop reports its reason once; a second stop has nothing to report.
    m_match->StopSession(ExitReason::kKicked);
    // The first stop reports kKicked as "ended 7" and then "left Alice". This second stop, with
    // kWrongVersion, finds nothing running and adds no event.
    m_match->StopSession(ExitReason::kWrongVersion);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"joined Alice", "started", "ended 7", "left Alice"}));
    EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
    EXPECT_EQ(m_match->GetLocalPeer(), nullptr);
    EXPECT_EQ(m_match->GetPhysics(), nullptr);
}

TEST_F(MatchStarters, TheFirstExitReasonSticksAndTheNextFrameStopsWithIt) {
    ASSERT_EQ(StartSingle(), 1);
    m_match->SetPhase(ExitReason::kServerFull);
    // Ignored, because kServerFull was set first.
    m_match->SetPhase(ExitReason::kBadPacket);
    EXPECT_EQ(m_match->GetExitReason(), ExitReason::kServerFull);
    // Setting kNone clears the reason, so the next non-none reason is taken.
    m_match->SetPhase(ExitReason::kNone);  // re-armed
    m_match->SetPhase(ExitReason::kBadPacket);
    EXPECT_EQ(m_match->GetExitReason(), ExitReason::kBadPacket);
    // Ignored, because kBadPacket is already held. The frame at the next line stops the match with
    // kBadPacket, reported as "ended 9", and "ended 2" never appears.
    m_match->SetPhase(ExitReason::kDisconnectedByServer);
    m_match->Update(0.1f);
    EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
    EXPECT_EQ(listener.Count("ended 9"), 1);
    EXPECT_EQ(listener.Count("ended 2"), 0);
    // A new match starts with the reason armed again.
    ASSERT_EQ(StartSingle(), 1);
    EXPECT_EQ(m_match->GetExitReason(), ExitReason::kNone);
}

TEST_F(MatchStarters, ANegativeFrameIsNoFrameButTheRequestsStillRun) {
    ASSERT_EQ(StartSingle(), 1);
    CMatchAgent* match = m_match->GetMatchAgent();
    // A ping of 50 left unchanged after the negative frame shows that no network pass ran. The
    // next timed frame resets it to -1.
    Peer().SetPing(50);
    CVoteMessage request;
    request.Type = CVoteMessage::kTimeLimit;
    request.Value = 5000;
    m_match->SetPendingRequest(request);
    const double clock = m_match->GetMatchClock();
    // A negative time gives a frame time of 0 and leaves the match clock unchanged. The pending
    // request of 5000 is still consumed, becoming one time-limit message of 1000 on the match
    // agent.
    m_match->Update(-0.5f);
    EXPECT_EQ(m_match->GetFrameTime(), 0.0f);
    EXPECT_EQ(m_match->GetMatchClock(), clock);
    EXPECT_EQ(Peer().GetPing(), 50);  // no network pass
    EXPECT_EQ(m_match->GetPendingRequest().Type, CHunterEngine::kNoRequest);
    ASSERT_EQ(match->GetEventCount(), 1);
    const auto* limit = dynamic_cast<const CMatchMessage*>(match->GetEvent(0));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->SubKind, kParamTimeLimit);
    EXPECT_EQ(limit->Value, 1000u);
    // The next frame with time handles the message and clears the agent's queue.
    m_match->Update(0.05f);
    EXPECT_EQ(Peer().GetPing(), -1);
    EXPECT_EQ(match->GetValue(kParamTimeLimit), 1000u);
    EXPECT_EQ(match->GetEventCount(), 0);
    // A negative limit is accepted (returns 1), and after the next frame the agent's limit reads
    // 0.
    EXPECT_EQ(m_match->SetTimeLimit(-3), 1);
    m_match->Update(0.05f);
    EXPECT_EQ(match->GetValue(kParamTimeLimit), 0u);
}

TEST_F(MatchStarters, AJoinIsRefusedWithReasonTenForDataThatCannotTravel) {
    // A 255-character name and a 255-character password make 525 bytes of join data, over the 512
    // bytes a connection carries, so the start ends with reason 10.
    const CPlayerInitData longName = Player(std::string(255, 'n').c_str());
    EXPECT_EQ(
        m_match->JoinServer(&longName, {"127.0.0.1", std::string(255, 'p')}, &listener, nullptr),
        0);
    const CPlayerInitData player = Player();
    // A 300-character address is refused with its own error line before any connection is made, as
    // the IsConnected check below confirms.
    EXPECT_EQ(m_match->JoinServer(&player, {std::string(300, 'a'), ""}, &listener, nullptr), 0);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"ended 10", "ended 10"}));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{
                  "*** Join data of 525 bytes exceed the 512 bytes a connection carries!!!",
                  "*** The server address is too long!!!"}));
    EXPECT_EQ(m_engine->GetServices()->engine->GetNetworkClient()->IsConnected(), 0);
}

TEST_F(MatchStarters, AJoinConnectsAndRegistersTheHostsPeer) {
    const CPlayerInitData player = Player();
    // Without the peer protocol the join goes no further than the connection.
    EXPECT_EQ(m_match->JoinServer(&player, {"127.0.0.1", ""}, &listener, nullptr), 0);
    const std::string port = std::to_string(m_match->GetNetworkPort());
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"connecting 127.0.0.1:" + port, "ended 16"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "*** Error while calling \"CRemoteNetworkPeer::InitClient\"!!!"});

    CFakeNetwork network;
    m_match->SetNetworkPeerFactory(&network);
    listener.events.clear();
    // With the fake factory the join returns 1 and the explicit port is kept. Only "connecting" is
    // reported: there is no "started" until the host sends its agents.
    ASSERT_EQ(m_match->JoinServer(&player, {"127.0.0.1:4567", "pw"}, &listener, nullptr), 1);
    EXPECT_EQ(listener.events, std::vector<std::string>{"connecting 127.0.0.1:4567"});
    EXPECT_EQ(m_match->GetRunMode(), RunModeClient);
    EXPECT_EQ(network.clients, std::vector<std::string>{"Alice"});
    // Until the host assigns an id, the local peer has no id, holds no authority and is networked.
    EXPECT_EQ(Peer().GetId(), kUnassignedPeerId);
    EXPECT_EQ(Peer().IsAuthority(), 0);
    EXPECT_EQ(Peer().IsNetworked(), 1);
    EXPECT_NE(Peer().FindRemotePeer(kDecidingPeerId), nullptr);
    EXPECT_TRUE(Peer().GetAgents().empty());  // the agents come from the host
    m_match->StopSession(ExitReason::kFinishedByUser);
    // Clears the factory before the stack object `network` goes out of scope.
    m_match->SetNetworkPeerFactory(nullptr);
}

TEST_F(MatchStarters, AHostTakesInConnectionsWithTheirJoinRecords) {
    CFakeNetwork network;
    m_match->SetNetworkPeerFactory(&network);
    ASSERT_EQ(StartHost(), 1);
    EXPECT_EQ(m_match->GetRunMode(), RunModeHost);
    // A client of its own: the engine's client object, with a scrambled join record.
    JoinRecord join{"Quarrow", "1.0", "Bob", "secret"};
    uint8_t bytes[512];
    // The record is written and then scrambled, since that is how the test's client sends it. The
    // admitted peer's join equals the unscrambled record, which shows the host unscrambled it and
    // read it back.
    const int length = join.Write(bytes, sizeof bytes);
    ASSERT_GT(length, 0);
    ScrambleJoinRecordBytes(bytes, static_cast<size_t>(length));
    CClient* client = m_engine->GetServices()->engine->GetNetworkClient();
    const std::string address = "127.0.0.1:" + std::to_string(m_match->GetNetworkPort());
    ASSERT_EQ(client->Connect(address.c_str(), bytes, length), 1);
    // Each pass moves the client's data both ways and runs a match frame, until the factory has
    // admitted a peer.
    ASSERT_TRUE(WaitUntil([&] {
        client->IsConnected();
        client->UpdateIncomingNetworkData();
        client->UpdateOutgoingNetworkData();
        m_match->Update(0.01f);
        return !network.admitted.empty();
    }));
    CRecordingPeer* peer = network.admitted.front();
    // The admitted peer's address is the host part only, without the port.
    EXPECT_EQ(peer->address, "127.0.0.1");
    ASSERT_TRUE(peer->hasJoin);
    EXPECT_EQ(peer->join, join);
    EXPECT_EQ(Peer().FindRemotePeer(peer->GetId()), peer);
    client->Disconnect();
    m_match->StopSession(ExitReason::kFinishedByUser);
    m_match->SetNetworkPeerFactory(nullptr);
}

TEST_F(MatchStarters, TheSearchFindsAHostedMatchAndReadsItsInformation) {
    ASSERT_EQ(StartHost(), 1);
    const ServerInfoRecord& published = m_match->GetServerInfo();
    EXPECT_EQ(published.serverName, "My Server");
    EXPECT_EQ(published.levelName, "Kansas");
    EXPECT_EQ(published.gameTypeName, "Most_Points");
    EXPECT_EQ(published.playerCount, 1);
    // An address without a port is searched at the match's own port.
    EXPECT_EQ(m_match->StopNetworkSearch(), 0);
    ASSERT_EQ(m_match->StartNetworkSearch("127.0.0.1"), 1);
    ServerInfoRecord found;
    ASSERT_TRUE(WaitUntil([&] {
        m_match->Update(0.01f);
        return m_match->ReadFoundServer(&found) == 1;
    }));
    EXPECT_EQ(found.address, "127.0.0.1:" + std::to_string(m_match->GetNetworkPort()));
    // A server found by the search reports a ping of -1.
    EXPECT_EQ(found.ping, -1);
    EXPECT_EQ(found.serverName, "My Server");
    EXPECT_EQ(found.levelName, "Kansas");
    EXPECT_EQ(found.version, "1.0");
    EXPECT_EQ(found.gameTypeName, "Most_Points");
    EXPECT_EQ(found.playerCount, 1);
    EXPECT_EQ(found.maxPlayers, 8);
    EXPECT_EQ(found.hasPassword, 0);
    // The first stop ends the running search (1), the second finds none (0), and after stopping no
    // found server can be read.
    EXPECT_EQ(m_match->StopNetworkSearch(), 1);
    EXPECT_EQ(m_match->StopNetworkSearch(), 0);
    EXPECT_EQ(m_match->ReadFoundServer(&found), 0);
}

}  // namespace
