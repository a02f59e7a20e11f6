// The local peer with agents and remote peers that write down what is asked of
// them: registration and its refusals, who hears of which agent, the order of the
// network pass, removals asked for during the pass, and failing remote peers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agents/Agent.h"
#include "agents/HunterInitData.h"
#include "match/LocalPeer.h"

namespace {

using Calls = std::vector<std::string>;

// Formats a reference as "id:index", the form used in the expected "removed" lines.
std::string RefText(const CObjectRef& ref) {
    return std::to_string(ref.id) + ":" + std::to_string(ref.index);
}

// Test agent that appends a line to the shared call list for each override it receives, including
// its own deletion, so tests can check call order and which owner deleted it. It counts as a
// spectator only for kAgentSpectator, and as a scene agent for every kind except match and player.
class CProbeAgent : public CAgent {
public:
    CProbeAgent(std::string name, int kind, Calls* calls, int local = 1)
        : CAgent(nullptr), m_name(std::move(name)), m_kind(kind), m_calls(calls) {
        CNetRecord data;
        // Init is given an empty record and the local flag, which defaults to 1. The fixture's
        // From passes 0 to build an agent that arrives from elsewhere.
        Init(&data, local);
    }
    // A hunter whose creation data names the player agent `player`.
    CProbeAgent(std::string name, const CObjectRef& player, Calls* calls)
        : CAgent(nullptr), m_name(std::move(name)), m_kind(kAgentHunter), m_calls(calls) {
        CHunterInitData data;
        data.Player = player;
        // Init receives hunter creation data whose Player field FindPlayersHunters matches on.
        // This agent is built as non-local.
        Init(&data, 0);
    }
    ~CProbeAgent() override { m_calls->push_back("deleted " + m_name); }
    int GetType(int depth) const override { return AgentKindAt(m_kind, depth); }
    const char* GetName() const override { return m_name.c_str(); }
    int IsSpectator() const override { return m_kind == kAgentSpectator; }
    int IsSceneAgent() const override { return m_kind != kAgentMatch && m_kind != kAgentPlayer; }
    // The hook runs after the call is recorded, so tests can add or remove agents while the pass
    // is inside this agent's update.
    void Update() override {
        m_calls->push_back("update " + m_name);
        if (onUpdate)
            onUpdate();
    }
    void HandleMessages() override { m_calls->push_back("messages " + m_name); }
    void FillStatus() override { m_calls->push_back("fill " + m_name); }
    void ClearEvents() override {
        m_calls->push_back("clear " + m_name);
        // Records the call, then hands on to the base class, whose own ClearEvents still runs.
        CAgent::ClearEvents();
    }
    void SenseTargetAdd(CAgent* other) override {
        m_calls->push_back("sense " + m_name + " " + other->GetName());
    }
    void SenseTargetRemove(CAgent* other) override {
        m_calls->push_back("forget " + m_name + " " + other->GetName());
    }
    std::function<void()> onUpdate;

private:
    std::string m_name;
    int m_kind;
    Calls* m_calls;
};

// Remote peer that records each call as "peer <id> <what>". The fields incoming, outgoing and
// announce are the return codes; each is 1 by default and a test sets one to 0 to make the peer
// fail.
class CProbePeer : public CRemotePeer {
public:
    CProbePeer(int32_t id, Calls* calls, bool recording = false)
        : CRemotePeer(id), m_calls(calls), m_recording(recording) {}
    ~CProbePeer() override { Say("deleted"); }
    // A recording peer reports kPeerRecording at level 2 and at any negative level. Every other
    // query goes to the base class.
    int GetType(int level) const override {
        if (m_recording && (level < 0 || level == 2))
            return kPeerRecording;
        return CRemotePeer::GetType(level);
    }
    void CollectAgentUpdates(CAgent* agent) override {
        Say(std::string("collect ") + agent->GetName());
    }
    // The hook runs before the result is returned, so a test can remove another peer while the
    // peers are being read.
    int FlushIncomingData() override {
        Say("in");
        if (onIncoming)
            onIncoming();
        return incoming;
    }
    int FlushOutgoingData() override {
        Say("out");
        return outgoing;
    }
    int AnnounceNewAgent(CAgent* agent) override {
        Say(std::string("announce ") + agent->GetName());
        return announce;
    }
    int AnnounceRemovedAgent(const CObjectRef& ref) override {
        Say("removed " + RefText(ref));
        return 1;
    }
    int incoming = 1, outgoing = 1, announce = 1;
    std::function<void()> onIncoming;

private:
    void Say(const std::string& what) {
        m_calls->push_back("peer " + std::to_string(GetId()) + " " + what);
    }
    Calls* m_calls;
    bool m_recording;
};

// The calls that begin with `prefix`, in order.
Calls Only(const Calls& calls, const std::string& prefix) {
    Calls out;
    // rfind with a start position of 0 can only match at the front, which makes this a starts-with
    // test.
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

// Agent builds a local agent, which the peer numbers itself. From builds a non-local agent already
// carrying the given reference.
class LocalPeerTest : public ::testing::Test {
protected:
    std::unique_ptr<CProbeAgent> Agent(const std::string& name, int kind, int local = 1) {
        return std::make_unique<CProbeAgent>(name, kind, &calls, local);
    }
    std::unique_ptr<CProbeAgent> From(int32_t id, int32_t index, const std::string& name,
                                      int kind) {
        auto agent = Agent(name, kind, 0);
        agent->SetRef(CObjectRef(id, index));
        return agent;
    }
    Calls calls;
};

// A peer with id -1 numbers its local agents (-1,0), (-1,1), (-1,2) in creation order, leaving 3
// as the next index.
TEST_F(LocalPeerTest, LocalAgentsAreNumberedAndRefusedAgentsLeaveNothing) {
    CLocalPeer peer(-1, 1, 1);
    ASSERT_EQ(peer.CreateLocalAgent(Agent("match", kAgentMatch)), 1);
    ASSERT_EQ(peer.CreateLocalAgent(Agent("player", kAgentPlayer)), 1);
    ASSERT_EQ(peer.CreateLocalAgent(Agent("hunter", kAgentHunter)), 1);
    EXPECT_EQ(peer.GetAgents().begin()->first, CObjectRef(-1, 0));
    EXPECT_EQ(peer.GetLocalHunter()->GetRef(), CObjectRef(-1, 2));
    EXPECT_EQ(peer.GetNextIndex(), 3);
    CAgent* hunter = peer.GetLocalHunter();
    calls.clear();

    // A second local hunter, a second match agent, a second level agent, a taken
    // reference: refused, deleted, and nothing of them kept or announced.
    ASSERT_EQ(peer.AddAgent(From(-1, 7, "level", kAgentLevel)), 1);
    calls.clear();
    EXPECT_EQ(peer.CreateLocalAgent(Agent("hunter2", kAgentHunter)), 0);
    EXPECT_EQ(peer.AddAgent(From(5, 0, "match2", kAgentMatch)), 0);
    EXPECT_EQ(peer.AddAgent(From(5, 1, "level2", kAgentLevel)), 0);
    // "copy" asks for (-1,2), which the hunter already holds.
    EXPECT_EQ(peer.AddAgent(From(-1, 2, "copy", kAgentBase)), 0);
    EXPECT_EQ(calls,
              (Calls{"deleted hunter2", "deleted match2", "deleted level2", "deleted copy"}));
    EXPECT_EQ(peer.GetAgents().size(), 4u);
    EXPECT_EQ(peer.GetLocalHunter(), hunter);
    EXPECT_EQ(peer.GetHunterCount(), 1);
    // The level's reference (-1,7) carries this peer's id, so the next index moves past it to 8.
    // The refused agents left the index unchanged.
    EXPECT_EQ(peer.GetNextIndex(), 8);  // a reference of this peer moves it on
    EXPECT_STREQ(peer.GetLevelAgent()->GetName(), "level");
    EXPECT_EQ(peer.FindAgent(CObjectRef(5, 0)), nullptr);

    // Removal forgets the caches and counts.
    peer.RemoveAgent(hunter->GetRef());
    EXPECT_EQ(peer.GetLocalHunter(), nullptr);
    EXPECT_EQ(peer.GetHunterCount(), 0);
    ASSERT_EQ(peer.CreateLocalAgent(Agent("hunter3", kAgentHunter)), 1);
    // After the hunter's removal, a new local hunter is accepted again and takes index 8, not the
    // freed 2.
    EXPECT_EQ(peer.GetLocalHunter()->GetRef(), CObjectRef(-1, 8));
}

// On the host, agent b from peer 5 and agent a sense each other first. b is then announced to peer
// 4 and the recording peer, but not to peer 5, which owns it. The spectator is filled, then senses
// and is sensed by every agent, but is announced to no peer.
TEST_F(LocalPeerTest, AgentsSenseEachOtherAndAreAnnouncedToThePeersThatMustHear) {
    CLocalPeer host(-1, 1, 1);
    host.AddRemotePeer(std::make_unique<CProbePeer>(4, &calls));
    host.AddRemotePeer(std::make_unique<CProbePeer>(5, &calls));
    host.AddRemotePeer(std::make_unique<CProbePeer>(kRecordingPeerId, &calls, true));
    ASSERT_EQ(host.CreateLocalAgent(Agent("a", kAgentBase)), 1);
    calls.clear();
    ASSERT_EQ(host.AddAgent(From(5, 0, "b", kAgentBase)), 1);
    ASSERT_EQ(host.CreateLocalAgent(Agent("eye", kAgentSpectator)), 1);
    EXPECT_EQ(calls,
              (Calls{"sense b a", "sense a b", "peer 4 announce b", "peer 9999999 announce b",
                     "fill eye", "sense eye a", "sense a eye", "sense eye b", "sense b eye"}));

    // A client tells every peer of its own agents, only a recording of the others.
    CLocalPeer client(-9999999, 0, 1);
    client.AddRemotePeer(std::make_unique<CProbePeer>(-1, &calls));
    client.AddRemotePeer(std::make_unique<CProbePeer>(kRecordingPeerId, &calls, true));
    calls.clear();
    // The host's agent reaches only the recording peer. The client's own agent "mine" goes to the
    // host and then the recording peer.
    ASSERT_EQ(client.AddAgent(From(-1, 0, "mirrored", kAgentBase)), 1);
    ASSERT_EQ(client.CreateLocalAgent(Agent("mine", kAgentBase)), 1);
    EXPECT_EQ(Only(calls, "peer"), (Calls{"peer 9999999 announce mirrored", "peer -1 announce mine",
                                          "peer 9999999 announce mine"}));
    calls.clear();
    // Removing the host's agent is likewise told only to the recording peer.
    client.RemoveAgent(CObjectRef(-1, 0));
    EXPECT_EQ(Only(calls, "peer"), (Calls{"peer 9999999 removed -1:0"}));
}

TEST_F(LocalPeerTest, ANewRemotePeerHearsOfEveryAgentButSpectatorsOrIsNotKept) {
    CLocalPeer peer(-1, 1, 1);
    peer.CreateLocalAgent(Agent("match", kAgentMatch));
    peer.CreateLocalAgent(Agent("eye", kAgentSpectator));
    peer.AddAgent(From(3, 0, "b", kAgentBase));
    calls.clear();
    // A new peer hears of every agent except the spectator, in map order: (-1,0) and then (3,0).
    ASSERT_EQ(peer.AddRemotePeer(std::make_unique<CProbePeer>(7, &calls)), 1);
    EXPECT_EQ(calls, (Calls{"peer 7 announce match", "peer 7 announce b"}));
    EXPECT_EQ(peer.AddRemotePeer(std::make_unique<CProbePeer>(7, &calls)), 0);  // id taken
    calls.clear();
    auto refusing = std::make_unique<CProbePeer>(8, &calls);
    refusing->announce = 0;
    // The refusing peer fails on its first announcement and is deleted at once, so "b" is never
    // announced to it and nothing else is kept or changed.
    EXPECT_EQ(peer.AddRemotePeer(std::move(refusing)), 0);
    EXPECT_EQ(calls, (Calls{"peer 8 announce match", "peer 8 deleted"}));
    EXPECT_EQ(peer.FindRemotePeer(8), nullptr);
    EXPECT_EQ(peer.GetRemotePeers().size(), 1u);
    EXPECT_EQ(peer.GetAgents().size(), 3u);
}

TEST_F(LocalPeerTest, TheNetworkPassRunsInItsOrder) {
    CLocalPeer client(-9999999, 0, 1);
    client.AddRemotePeer(std::make_unique<CProbePeer>(-1, &calls));
    client.AddAgent(From(-1, 0, "host's", kAgentBase));
    client.CreateLocalAgent(Agent("mine", kAgentBase));
    client.CreateLocalAgent(Agent("eye", kAgentSpectator));
    calls.clear();
    // The pass first reads every peer. Each agent, in map order, then gets update, messages, fill
    // and clear. Collect runs only for the client's own non-spectator agent, and the spectator
    // gets no fill. Outgoing data is flushed last.
    client.UpdateNetwork();
    // Map order: by id, then index (the client's own id -9999999 comes first).
    EXPECT_EQ(calls, (Calls{"peer -1 in", "update mine", "messages mine", "fill mine",
                            "peer -1 collect mine", "clear mine", "update eye", "messages eye",
                            "clear eye", "update host's", "messages host's", "fill host's",
                            "clear host's", "peer -1 out"}));
    // Here the ping still reads -1 after the pass.
    EXPECT_EQ(client.GetPing(), -1);
}

TEST_F(LocalPeerTest, RemovalsDuringThePassWaitForItsEndAndHappenOnce) {
    CLocalPeer peer(-1, 1, 0);
    peer.CreateLocalAgent(Agent("a", kAgentBase));
    peer.CreateLocalAgent(Agent("b", kAgentBase));
    peer.CreateLocalAgent(Agent("c", kAgentBase));
    auto* a = static_cast<CProbeAgent*>(peer.FindAgent(CObjectRef(-1, 0)));
    // Removals asked for during the pass only mark the agents. The map keeps all three until the
    // pass ends, and b's repeated request must not delete it twice.
    a->onUpdate = [&] {
        peer.RemoveAgent(CObjectRef(-1, 0));  // itself
        peer.RemoveAgent(CObjectRef(-1, 1));  // b, twice
        peer.RemoveAgent(CObjectRef(-1, 1));
        EXPECT_EQ(peer.GetAgents().size(), 3u);
    };
    calls.clear();
    peer.UpdateNetwork();
    // b was marked before its turn, so it is skipped. Each marked agent is deleted exactly once
    // after the pass, and IsUpdating reads 0 again.
    EXPECT_EQ(Only(calls, "update"), (Calls{"update a", "update c"}));
    EXPECT_EQ(Only(calls, "deleted"), (Calls{"deleted a", "deleted b"}));
    EXPECT_EQ(peer.GetAgents().size(), 1u);
    EXPECT_EQ(peer.IsUpdating(), 0);
}

// The pass walks the agents in reference order: one added during it is walked
// in that pass when it comes after the agent that added it, else from the next
// pass on; one removed between passes is walked no more.
TEST_F(LocalPeerTest, AgentsAddedDuringThePassAreWalkedWhereTheMapPutsThem) {
    CLocalPeer peer(-1, 1, 0);
    peer.CreateLocalAgent(Agent("a", kAgentBase));
    peer.CreateLocalAgent(Agent("b", kAgentBase));
    auto* a = static_cast<CProbeAgent*>(peer.FindAgent(CObjectRef(-1, 0)));
    bool added = false;
    a->onUpdate = [&] {
        // std::exchange returns the old flag and sets it, so the agents are added only in the
        // first pass.
        if (std::exchange(added, true))
            return;
        // (-1,5) sorts after a's (-1,0), so the running pass reaches it. (-2,0) sorts before a, so
        // it is first walked in the next pass.
        ASSERT_EQ(peer.AddAgent(From(-1, 5, "later", kAgentBase)), 1);
        ASSERT_EQ(peer.AddAgent(From(-2, 0, "earlier", kAgentBase)), 1);
    };
    calls.clear();
    peer.UpdateNetwork();
    EXPECT_EQ(Only(calls, "update"), (Calls{"update a", "update b", "update later"}));
    calls.clear();
    peer.UpdateNetwork();
    EXPECT_EQ(Only(calls, "update"),
              (Calls{"update earlier", "update a", "update b", "update later"}));
    // An agent removed between passes is deleted at once and is absent from the next walk.
    peer.RemoveAgent(CObjectRef(-1, 1));
    calls.clear();
    peer.UpdateNetwork();
    EXPECT_EQ(Only(calls, "update"), (Calls{"update earlier", "update a", "update later"}));
}

TEST_F(LocalPeerTest, AFailingPeerGoesWithItsAgentsAfterEveryPeerWasRead) {
    CLocalPeer host(-1, 1, 1);
    // Peer 2 reports failure on its incoming flush, and it owns the player agent (2,0).
    auto failing = std::make_unique<CProbePeer>(2, &calls);
    failing->incoming = 0;
    host.AddRemotePeer(std::make_unique<CProbePeer>(1, &calls));
    host.AddRemotePeer(std::move(failing));
    host.AddRemotePeer(std::make_unique<CProbePeer>(3, &calls));
    host.AddAgent(From(2, 0, "of two", kAgentPlayer));
    host.AddAgent(From(3, 0, "of three", kAgentPlayer));
    EXPECT_EQ(host.GetPlayerCount(), 2);
    calls.clear();
    // Every peer is read before anything is removed, and the host's flush still returns 1. Peer
    // 2's player is then announced as removed to peers 1 and 3 and deleted, and finally the peer
    // itself is deleted.
    EXPECT_EQ(host.FlushIncoming(), 1);
    const Calls wanted = {"peer 1 in",          "peer 2 in",          "peer 3 in",
                          "peer 1 removed 2:0", "peer 3 removed 2:0", "deleted of two",
                          "peer 2 deleted"};
    // Only the total count and peer 2's own sequence are checked, not how the lines of the
    // different peers interleave.
    EXPECT_EQ(Only(calls, "peer").size() + Only(calls, "deleted").size(), wanted.size());
    EXPECT_EQ(Only(calls, "peer 2"), (Calls{"peer 2 in", "peer 2 deleted"}));
    EXPECT_EQ(host.FindRemotePeer(2), nullptr);
    EXPECT_EQ(host.FindAgent(CObjectRef(2, 0)), nullptr);
    EXPECT_EQ(host.GetPlayerCount(), 1);

    // A peer that removes another while the peers are read: the other goes when the
    // reading ends, and is not read after its removal.
    auto remover = std::make_unique<CProbePeer>(0, &calls);
    // Removal during reading is accepted and returns 1. Peer 3, id 3, comes after the remover, id
    // 0, yet is not read: its only recorded call is its deletion, and its agent (3,0) goes with
    // it.
    remover->onIncoming = [&] { EXPECT_EQ(host.RemoveRemotePeer(3), 1); };
    host.AddRemotePeer(std::move(remover));
    calls.clear();
    EXPECT_EQ(host.FlushIncoming(), 1);
    EXPECT_EQ(Only(calls, "peer 3"), (Calls{"peer 3 deleted"}));
    EXPECT_EQ(host.FindAgent(CObjectRef(3, 0)), nullptr);

    // A client whose connection to its host fails stops its pass.
    CLocalPeer client(-9999999, 0, 1);
    auto hostPeer = std::make_unique<CProbePeer>(-1, &calls);
    hostPeer->incoming = 0;
    client.AddRemotePeer(std::move(hostPeer));
    // For a client, losing the host makes the flush return 0, and the host's peer is removed.
    EXPECT_EQ(client.FlushIncoming(), 0);
    EXPECT_EQ(client.FindRemotePeer(-1), nullptr);
}

// A player's hunters are those whose creation data names him, in the order of their
// references; where the match is decided they leave with him, before him, and
// elsewhere his removal takes only him (the deciding side removes them, and says so).
TEST_F(LocalPeerTest, APlayersHuntersAreHisByTheirCreationDataAndLeaveWithHimOnlyWhereDecided) {
    const CObjectRef ann(4, 0), bob(5, 0);
    // The same setup runs with authority 1 and then 0. Finding hunters must behave the same in
    // both; only the removal differs.
    for (const int authority : {1, 0}) {
        SCOPED_TRACE(authority);
        calls.clear();
        CLocalPeer peer(-1, authority, 1);
        ASSERT_EQ(peer.AddAgent(From(ann.id, ann.index, "Ann", kAgentPlayer)), 1);
        ASSERT_EQ(peer.AddAgent(From(bob.id, bob.index, "Bob", kAgentPlayer)), 1);
        const struct {
            CObjectRef ref;
            const char* name;
            CObjectRef player;
        } hunters[] = {
            {{4, 7}, "Ann's second", ann},
            {{4, 2}, "Ann's first", ann},
            {{5, 1}, "Bob's", bob},
            {{4, 3}, "nobody's", CObjectRef()},
        };
        for (const auto& h : hunters) {
            auto hunter = std::make_unique<CProbeAgent>(h.name, h.player, &calls);
            hunter->SetRef(h.ref);
            ASSERT_EQ(peer.AddAgent(std::move(hunter)), 1) << h.name;
        }
        ASSERT_EQ(peer.AddAgent(From(4, 9, "Ann's deer", kAgentDeer)), 1);
        EXPECT_EQ(peer.FindPlayersHunters(ann), (std::vector<CObjectRef>{{4, 2}, {4, 7}}));
        EXPECT_EQ(peer.FindPlayersHunters(bob), (std::vector<CObjectRef>{{5, 1}}));
        EXPECT_TRUE(peer.FindPlayersHunters(CObjectRef(6, 0)).empty());
        calls.clear();
        peer.RemoveAgent(ann);
        // With authority, Ann's hunters are deleted in reference order before Ann herself. Without
        // it, only Ann goes, and in both cases Bob's hunter stays.
        EXPECT_EQ(Only(calls, "deleted"),
                  authority ? (Calls{"deleted Ann's first", "deleted Ann's second", "deleted Ann"})
                            : (Calls{"deleted Ann"}));
        EXPECT_EQ(peer.FindPlayersHunters(bob), (std::vector<CObjectRef>{{5, 1}}));
    }
}

TEST_F(LocalPeerTest, TransientAgentsGoAndTheRestGoWithThePeer) {
    auto peer = std::make_unique<CLocalPeer>(-1, 1, 0);
    peer->CreateLocalAgent(Agent("match", kAgentMatch));
    peer->CreateLocalAgent(Agent("player", kAgentPlayer));
    peer->CreateLocalAgent(Agent("level", kAgentLevel));
    peer->CreateLocalAgent(Agent("deer", kAgentDeer));
    peer->AddRemotePeer(std::make_unique<CProbePeer>(kRecordingPeerId, &calls, true));
    calls.clear();
    // Only the level and the deer are removed, and the level cache is cleared. The match and
    // player agents stay.
    peer->RemoveTransientAgents();
    EXPECT_EQ(Only(calls, "deleted"), (Calls{"deleted level", "deleted deer"}));
    EXPECT_EQ(peer->GetLevelAgent(), nullptr);
    EXPECT_NE(peer->GetMatchAgent(), nullptr);
    calls.clear();
    // Destroying the peer deletes the remaining agents in map order, and the remote peers after
    // them, which is why the recording peer's deletion is the last call.
    peer.reset();
    EXPECT_EQ(Only(calls, "deleted"), (Calls{"deleted match", "deleted player"}));
    EXPECT_EQ(calls.back(), "peer 9999999 deleted");
}

}  // namespace
