// The statuses a connection gathers between two sends: one entry per agent,
// holding its newest status, however often it changed meanwhile (and whatever
// order the agents came in); an agent removed meanwhile takes its entry along.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/AgentKind.h"
#include "agents/AgentStatus.h"
#include "match/PeerOutbox.h"

namespace {

class CMovingAgent : public CAgent {
public:
    explicit CMovingAgent(int index) : CAgent(nullptr) {
        SetRef(CObjectRef(-1, index));
        CMovableInitData data;
        Init(&data, 1);
        SetOwnStatus(std::make_unique<CMovableStatus>());
    }
    int GetType(int depth) const override { return AgentKindAt(kAgentMovable, depth); }
    void MoveTo(float x) { static_cast<CMovableStatus*>(GetStatus())->Position.x = x; }
};

float PendingX(const CPeerOutbox::PendingStatus& p) {
    return static_cast<const CMovableStatus&>(*p.status).Position.x;
}

TEST(PeerOutbox, EachAgentHasOnePendingStatusTheNewestAndARemovalDropsIt) {
    std::vector<std::unique_ptr<CMovingAgent>> agents;
    for (int i = 0; i < 4; ++i) agents.push_back(std::make_unique<CMovingAgent>(i));
    CPeerOutbox outbox;
    // Two frames without a send, the second offering the agents backwards.
    for (int frame = 1; frame <= 2; ++frame) {
        for (int k = 0; k < 4; ++k) {
            CMovingAgent& agent = *agents[size_t(frame == 1 ? k : 3 - k)];
            agent.MoveTo(float(frame * 10 + agent.GetRef().index));
            ASSERT_TRUE(outbox.AddChangedStatus(agent, nullptr));
        }
    }
    outbox.AddRemoval(CObjectRef(-1, 2));

    const std::vector<CPeerOutbox::PendingStatus>& pending = outbox.Statuses();
    ASSERT_EQ(pending.size(), 3u);
    const int expected[] = {0, 1, 3};
    for (size_t i = 0; i < pending.size(); ++i) {
        EXPECT_EQ(pending[i].ref, CObjectRef(-1, expected[i]));
        EXPECT_EQ(PendingX(pending[i]), float(20 + expected[i]));
    }
    EXPECT_EQ(outbox.LastSent(CObjectRef(-1, 2)), nullptr);
    ASSERT_NE(outbox.LastSent(CObjectRef(-1, 3)), nullptr);

    // A later change of one agent after the send is its only entry.
    outbox.ClearStatuses();
    agents[1]->MoveTo(99.0f);
    ASSERT_TRUE(outbox.AddChangedStatus(*agents[1], nullptr));
    ASSERT_EQ(outbox.Statuses().size(), 1u);
    EXPECT_EQ(PendingX(outbox.Statuses()[0]), 99.0f);
}

}  // namespace
