// A real client program joins the match controller under test through a relay that
// drops a tenth of the datagrams and holds back another tenth (so they overtake
// one another): it joins, gets the level, enters the game and walks (its input
// script holds "Move Forward" down), and the host follows its hunter from the
// statuses that get through, smoothing the frames without one. Nothing breaks and
// the match goes on.
#include <cmath>
#include <memory>
#include <string>

#include "agents/AgentStatus.h"
#include "engine/core/PathResolver.h"
#include "match/AgentFactory.h"
#include "match/RemoteNetworkPeer.h"
#include "support/DatagramRelay.h"
#include "support/GameProcess.h"
#include "support/MatchFixture.h"
#include "support/NetworkPlay.h"

namespace {

class NetworkRelay : public MatchFixture {
protected:
    void PrepareBase() override { network_play::RemoveAnimalGroups(m_base); }
    void SetUp() override {
        MatchFixture::SetUp();
        m_match->SetNetworkPeerFactory(&maker);
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
    }
    // Frames of the host with the relay moving datagrams, until done answers true.
    bool Run(const std::function<bool()>& done) {
        return WaitUntil([&] {
            relay->Pump();
            m_match->Update(1.0f / 30.0f);
            relay->Pump();
            return done();
        });
    }
    CAgent* ClientHunter() {
        for (const auto& [ref, agent] : Peer().GetAgents())
            if (ref.id >= 0 && agent->GetType(-1) == kAgentHunter)
                return agent.get();
        return nullptr;
    }

    CNetworkPeerMaker maker;
    std::unique_ptr<CDatagramRelay> relay;
};

TEST_F(NetworkRelay, AClientOverALossyLinkJoinsWalksAndIsFollowed) {
    ASSERT_EQ(StartHost(true), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    relay = std::make_unique<CDatagramRelay>(
        m_match->GetNetworkPort(),
        CDatagramRelay::Conditions{.lossShare = 0.1, .delayShare = 0.1, .delayPumps = 4});
    ASSERT_TRUE(relay->IsOpen());

    TempBase clientBase;
    clientBase.CopySampleTree();
    network_play::RemoveAnimalGroups(clientBase);
    clientBase.WriteFile("walk.txt", "0 down 0x11\n");
    // The host reads its files from its own base folder.
    PathResolver::SetBaseFolder(m_base.Path());
    CGameProcess client(clientBase.Path(), {"-Connect:" + relay->GetAddress(), "-TerminalInput:1",
                                            "-LogDebugs", "-InputScript:walk.txt"});

    ASSERT_TRUE(Run([&] { return Peer().GetPlayerCount() == 1 || client.HasEnded(); }))
        << client.Report();
    ASSERT_EQ(Peer().GetPlayerCount(), 1) << client.Report();
    ASSERT_TRUE(Run([&] {
        for (const std::string& line : client.LogLines())
            if (line == "*** Getting tree density information from level \"Kansas\"...")
                return true;
        return client.HasEnded();
    })) << client.Report();
    client.WriteLine("/EnterGame");
    CAgent* hunter = nullptr;
    ASSERT_TRUE(Run([&] { return (hunter = ClientHunter()) != nullptr || client.HasEnded(); }))
        << client.Report();
    ASSERT_NE(hunter, nullptr) << client.Report();
    const CObjectRef ref = hunter->GetRef();
    auto* connection = dynamic_cast<CRemoteNetworkPeer*>(Peer().FindRemotePeer(ref.id));
    ASSERT_NE(connection, nullptr);

    // The hunter walks on the client; the host sees it move.
    const vec3 from = dynamic_cast<const CMovableStatus*>(hunter->GetStatus())->Position;
    ASSERT_TRUE(Run([&] {
        hunter = Peer().FindAgent(ref);
        if (!hunter)
            return true;
        const vec3 at = dynamic_cast<const CMovableStatus*>(hunter->GetStatus())->Position;
        return Vec3Distance(at, from) > 30.0f && connection->GetOlderStatus(ref) != nullptr;
    })) << client.Report();
    ASSERT_NE(Peer().FindAgent(ref), nullptr) << client.Report();
    EXPECT_NE(connection->GetNewestStatus(ref), nullptr);

    EXPECT_GT(relay->Dropped(), 0u);
    EXPECT_GT(relay->Delayed(), 0u);
    EXPECT_FALSE(client.HasEnded()) << client.Report();
    EXPECT_EQ(m_match->GetRunMode(), RunModeDedicated);
    for (const std::string& line : LinesAt('D'))
        EXPECT_EQ(line.find("BadPacket"), std::string::npos) << line;
    client.WriteLine("/Quit");
    EXPECT_TRUE(client.WaitForExit().ExitedWith(0)) << client.Report();
}

}  // namespace
