// The statuses a connection gathers between two sends: one entry per agent,
// holding its newest status, however often it changed meanwhile (and whatever
// order the agents came in); an agent removed meanwhile takes its entry along.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/AgentKind.h"
#include "agents/AgentStatus.h"
#include "match/PeerMessages.h"
#include "match/PeerOutbox.h"
#include "match/StatusSnapshot.h"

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

// An agent whose hunter status takes 35 to 43 bytes, as its view offsets say.
class CLookingAgent : public CAgent {
public:
    CLookingAgent() : CAgent(nullptr) {
        SetRef(CObjectRef(-1, 9));
        CMovableInitData data;
        Init(&data, 1);
        SetOwnStatus(std::make_unique<CHunterStatus>());
    }
    int GetType(int depth) const override { return AgentKindAt(kAgentMovable, depth); }
    CHunterStatus& Status() { return *static_cast<CHunterStatus*>(GetStatus()); }
};

using Bytes = std::vector<uint8_t>;

// The status message an outbox sends (its statuses go with it).
Bytes StatusMessage(CPeerOutbox& outbox) {
    Bytes buffer(kMaxPeerMessage), message;
    CStatusMessageWriter writer(buffer.data(), kMaxPeerMessage, [&](const uint8_t* b, int n) {
        message.assign(b, b + n);
        return true;
    });
    EXPECT_TRUE(outbox.WriteStatuses(writer));
    return message;
}
// The message of the agent's status alone, written field by field.
Bytes StatusMessage(CAgent& agent) {
    Bytes buffer(kMaxPeerMessage), message;
    CStatusMessageWriter writer(buffer.data(), kMaxPeerMessage, [&](const uint8_t* b, int n) {
        message.assign(b, b + n);
        return true;
    });
    EXPECT_TRUE(writer.AddStatus(agent.GetRef(), *agent.GetStatus()) && writer.Finish());
    return message;
}

float PendingX(const CPeerOutbox::PendingStatus& p) {
    return static_cast<const CMovableStatus&>(*p.status.get()).Position.x;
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
            CStatusSnapshot snapshot(agent);
            ASSERT_TRUE(outbox.AddChangedStatus(agent, nullptr, snapshot));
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
    CStatusSnapshot snapshot(*agents[1]);
    ASSERT_TRUE(outbox.AddChangedStatus(*agents[1], nullptr, snapshot));
    ASSERT_EQ(outbox.Statuses().size(), 1u);
    EXPECT_EQ(PendingX(outbox.Statuses()[0]), 99.0f);
}

// The connections of one update pass share the one copy of a status (and its
// encoding, which makes the very message the status written field by field
// makes), and a copy taken in a later pass is a new one: the shared copy is never
// changed.
TEST(PeerOutbox, OutboxesOfOnePassShareOneCopyOfAStatus) {
    CMovingAgent agent(0);
    CPeerOutbox first, second;
    agent.MoveTo(5.0f);
    {
        CStatusSnapshot snapshot(agent);
        ASSERT_TRUE(first.AddChangedStatus(agent, nullptr, snapshot));
        ASSERT_TRUE(second.AddChangedStatus(agent, nullptr, snapshot));
    }
    ASSERT_EQ(first.Statuses().size(), 1u);
    ASSERT_EQ(second.Statuses().size(), 1u);
    EXPECT_EQ(first.Statuses()[0].status.get(), second.Statuses()[0].status.get());
    EXPECT_EQ(first.LastSent(agent.GetRef()), second.LastSent(agent.GetRef()));
    EXPECT_EQ(StatusMessage(second), StatusMessage(agent));

    agent.MoveTo(7.0f);
    CStatusSnapshot later(agent);
    ASSERT_TRUE(first.AddChangedStatus(agent, nullptr, later));
    EXPECT_EQ(PendingX(first.Statuses()[0]), 7.0f);
    const auto* kept = static_cast<const CMovableStatus*>(second.LastSent(agent.GetRef()));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Position.x, 5.0f) << "the other outbox's copy stays as sent";
}

// A copy all of whose holders let go lends its memory to a later copy: that copy
// holds the new status and its bytes alone, whether they are shorter or longer than
// those it replaces, as a fresh copy would.
TEST(PeerOutbox, ACopyMadeInTheMemoryOfAnEarlierOneHoldsOnlyTheNewStatus) {
    struct Step {
        float yaw, pitch, x;
        double time;
    };
    const Step steps[] = {{2.0f, 3.0f, 1.0f, 5.0},
                          {0.0f, 0.0f, 2.0f, 6.0},
                          {0.0f, 4.0f, 3.0f, 7.0},
                          {5.0f, 6.0f, 4.0f, 8.0}};
    CLookingAgent agent;
    const CAgentStatus* previous = nullptr;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        CHunterStatus& status = agent.Status();
        status.ViewYawOffset = step.yaw;
        status.ViewPitchOffset = step.pitch;
        status.Position.x = step.x;
        status.Time = step.time;
        Bytes fresh(kPeerRefBytes + status.GetSize());
        const int used = CStatusMessageWriter::Encode(agent.GetRef(), status, fresh.data(),
                                                      static_cast<int>(fresh.size()));
        ASSERT_GT(used, 0);
        fresh.resize(static_cast<size_t>(used));

        CStatusSnapshot snapshot(agent);
        const CSentStatus* copy = snapshot.Copy();
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->get(), nullptr);
        if (previous) {
            EXPECT_EQ(copy->get(), previous) << "the let-go copy's record is used again";
        }
        EXPECT_EQ(*copy->Encoded(), fresh);
        EXPECT_EQ(copy->get()->Equals(status), 1);
        EXPECT_EQ(copy->get()->Time, step.time);
        previous = copy->get();
    }
}

}  // namespace
