// The agent base: creation data, status publishing and the queued events.
#include <gtest/gtest.h>

#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "common/Random.h"
#include "tests/agents/AgentTestKit.h"

TEST(Agent, InitCopiesTheCreationDataAndDoneForgetsIt) {
    CAgent agent(nullptr);
    CPlayerInitData data;
    data.Name = "Ann";
    EXPECT_EQ(agent.Init(&data, 1), 1);
    EXPECT_EQ(agent.IsLocal(), 1);
    auto* copy = dynamic_cast<CPlayerInitData*>(agent.FillInitData());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &data);
    EXPECT_EQ(copy->Name, "Ann");
    agent.Done();
    EXPECT_EQ(agent.GetInitData(), nullptr);
    agent.Done();  // again: nothing left to free
    EXPECT_EQ(agent.Init(nullptr, 0), 0);
    EXPECT_EQ(agent.IsLocal(), 0);
}

TEST(Agent, StatusIsSentWhenChangedAndEverySecondTimeOtherwise) {
    CAgent agent(nullptr);
    CFakePeer peer;
    CMovableStatus previous;
    // No status: nothing to send, whatever was sent before.
    EXPECT_EQ(agent.HasStatusChanged(&peer, nullptr), 0);
    EXPECT_EQ(agent.HasStatusChanged(&peer, &previous), 0);

    agent.SetStatus(previous);  // applied as a copy
    ASSERT_NE(agent.GetStatus(), nullptr);
    EXPECT_NE(agent.GetStatus(), &previous);
    EXPECT_EQ(agent.HasStatusChanged(&peer, nullptr), 1);

    GetGlobalRandom().SetSeed(1234);
    int sent = 0;
    const int calls = 4000;
    for (int i = 0; i < calls; ++i)
        sent += agent.HasStatusChanged(&peer, &previous);
    EXPECT_GT(sent, calls * 45 / 100);
    EXPECT_LT(sent, calls * 55 / 100);

    CMovableStatus moved;
    moved.Position.x = 1.0f;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(agent.HasStatusChanged(&peer, &moved), 1);
    CHunterStatus otherClass;
    EXPECT_EQ(agent.HasStatusChanged(&peer, &otherClass), 1);
}

// The update pass compares one status with many connections' records in a row;
// what it found for a record holds only until the pass is done with the agent:
// once the status moves, every record it no longer equals asks for a send.
TEST(Agent, AComparisonIsKeptOnlyWhileThePassIsAtTheAgent) {
    CAgent agent(nullptr);
    CFakePeer peer;
    CMovableStatus sent;
    agent.SetStatus(sent);
    auto* status = static_cast<CMovableStatus*>(agent.GetStatus());
    for (int round = 0; round < 20; ++round) {
        status->Position.x = 0.0f;  // equal to the record
        agent.BeginStatusComparisons();
        agent.HasStatusChanged(&peer, &sent);
        agent.HasStatusChanged(&peer, &sent);
        agent.EndStatusComparisons();
        status->Position.x = 1.0f + float(round);
        ASSERT_EQ(agent.HasStatusChanged(&peer, &sent), 1) << round;
        agent.BeginStatusComparisons();
        ASSERT_EQ(agent.HasStatusChanged(&peer, &sent), 1) << round;
        ASSERT_EQ(agent.HasStatusChanged(&peer, &sent), 1) << round;
        agent.EndStatusComparisons();
    }
}

TEST(Agent, EventsQueueInOrderAndNeverGoBackToTheirSender) {
    CAgent agent(nullptr);
    EXPECT_EQ(agent.GetEventCount(), 0);
    agent.ClearEvents();  // nothing to clear
    EXPECT_EQ(agent.GetEventCount(), 0);
    for (int32_t sender : {5, -1, 9}) {
        auto event = std::make_unique<CAgentEvent>();
        event->SenderId = sender;
        agent.PostEvent(std::move(event));
    }
    agent.PostEvent(nullptr);
    ASSERT_EQ(agent.GetEventCount(), 3);
    EXPECT_EQ(agent.GetEvent(0)->SenderId, 5);
    EXPECT_EQ(agent.GetEvent(2)->SenderId, 9);
    EXPECT_EQ(agent.GetEvent(3), nullptr);
    EXPECT_EQ(agent.GetEvent(-1), nullptr);

    CFakePeer peer;
    peer.id = 5;
    EXPECT_EQ(agent.IsEventForPeer(&peer, *agent.GetEvent(0)), 0);
    EXPECT_EQ(agent.IsEventForPeer(&peer, *agent.GetEvent(1)), 1);
    EXPECT_EQ(agent.IsEventForPeer(&peer, *agent.GetEvent(2)), 1);
    peer.id = -1;
    EXPECT_EQ(agent.IsEventForPeer(&peer, *agent.GetEvent(1)), 0);
    EXPECT_EQ(agent.IsEventForPeer(nullptr, *agent.GetEvent(1)), 1);
    agent.ClearEvents();
    EXPECT_EQ(agent.GetEventCount(), 0);
}
