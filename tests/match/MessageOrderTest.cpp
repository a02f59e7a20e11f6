// The order in which a host takes a client's messages and statuses: the agents'
// and statuses' messages of a frame by the stamps of the transmissions they came
// in (CRemoteNetworkPeer::MessageOrderOf), and the statuses that wait for his
// earlier records (CWaitingStatuses), each agent's in his order.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentStatus.h"
#include "common/Scrambler.h"
#include "match/PacketBuffer.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"
#include "match/WaitingStatuses.h"

namespace {

constexpr uint32_t kOrderSeed = 0x51A7E5u;

// One message of one byte, `mark`, in a transmission stamped with `sequence` (0:
// pushed whole, not stamped).
void OrderMessage(CPacketBuffer& queue, uint8_t mark, uint32_t sequence) {
    if (sequence == 0) {
        queue.PushIncoming(&mark, 1);
        return;
    }
    std::vector<uint8_t> wire = {1, 0, mark};
    GetScrambler().Scramble(kOrderSeed, wire.data(), wire.size());
    CTransmissionStamp stamp;
    stamp.sequence = sequence;
    stamp.sentMs = sequence * 16;
    ASSERT_EQ(queue.PutStampedIncoming(wire.data(), static_cast<int>(wire.size()), stamp), 1);
}

}  // namespace

// Each case puts the messages of one frame on the two queues (the sequence of
// the update that sent each) and reads them in the order the host takes them,
// as the letter of the queue and the message's index.
TEST(MessageOrder, AClientsMessagesAreTakenInTheOrderHeSentThem) {
    const struct {
        const char* what;
        std::vector<uint32_t> agents, statuses;
        std::string order;
    } cases[] = {
        {"his records before the status he sent after them, which came first", {11}, {10, 12},
         "S0 A0 S1"},
        {"the records of an update before its status", {12}, {12}, "A0 S0"},
        {"several updates, each queue in its order", {11, 11, 14}, {13, 10}, "S1 A0 A1 S0 A2"},
        {"his update count wrapped", {2}, {0xFFFFFFFEu}, "S0 A0"},
        {"a message not stamped: index by index, in turn", {12, 11}, {0, 10}, "A0 S0 A1 S1"},
        {"nothing", {}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPacketBuffer agents(1, kOrderSeed), statuses(0, kOrderSeed);
        ASSERT_EQ(agents.Init(), 1);
        ASSERT_EQ(statuses.Init(), 1);
        for (size_t i = 0; i < c.agents.size(); ++i)
            OrderMessage(agents, static_cast<uint8_t>(i), c.agents[i]);
        for (size_t i = 0; i < c.statuses.size(); ++i)
            OrderMessage(statuses, static_cast<uint8_t>(i), c.statuses[i]);
        std::string order;
        for (const auto& [queue, index] : CRemoteNetworkPeer::MessageOrderOf(agents, statuses)) {
            if (!order.empty())
                order += " ";
            order += (queue == kQueueAgents ? "A" : "S") + std::to_string(index);
        }
        EXPECT_EQ(order, c.order);
    }
}

namespace {

// An agent whose statuses wait while a record of his sent before them is still
// to be handled (`handledUpTo`: the sequence of his last handled record), and
// that takes a status that seats him in a frame of its own.
class CWaitingAgent : public CAgent {
public:
    CWaitingAgent() : CAgent(nullptr) {}
    uint32_t PeerStatusWaitsFor(const CTransmissionStamp& sent) const override {
        return static_cast<int32_t>(sent.sequence - pendingRecord) > 0 && pendingRecord != 0
                   ? pendingRecord
                   : 0;
    }
    bool PeerStatusNeedsAFrame(const CAgentStatus& status) const override {
        const auto* movable = status.AsMovable();
        return movable && movable->Heading == kSeated;
    }
    static constexpr float kSeated = 90.0f;
    uint32_t pendingRecord = 0;  // a record of this update is still to be handled
};

CMovableStatus WaitingStatus(float z, float heading = 0.0f) {
    CMovableStatus status;
    status.Position = vec3(0.0f, 0.0f, z);
    status.Heading = heading;
    return status;
}

CTransmissionStamp WaitingStamp(uint32_t sequence) {
    CTransmissionStamp stamp;
    stamp.sequence = sequence;
    stamp.sentMs = sequence * 16;
    return stamp;
}

}  // namespace

// Two agents' statuses wait (the z of each names it): each agent's go in his
// order, up to the first sent after a record still to be handled; a status that
// seats him goes in a frame of its own; an agent no longer there takes his along;
// and beyond kMostWaiting the oldest go untaken, as the network might have lost
// them.
TEST(MessageOrder, WaitingStatusesGoInHisOrderOnceHisRecordsAreHandled) {
    CWaitingAgent hunter, other;
    const CObjectRef hunterRef(3, 1), otherRef(3, 2);
    std::map<CObjectRef, CWaitingAgent*> present = {{hunterRef, &hunter}, {otherRef, &other}};
    std::vector<std::pair<CObjectRef, float>> taken;
    CWaitingStatuses waiting;
    auto release = [&] {
        taken.clear();
        waiting.Release(
            [&](const CObjectRef& ref) -> CAgent* {
                auto it = present.find(ref);
                return it == present.end() ? nullptr : it->second;
            },
            [&](CAgent& agent, const CAgentStatus& status) {
                taken.emplace_back(&agent == &hunter ? hunterRef : otherRef,
                                   status.AsMovable()->Position.z);
            });
    };
    using Taken = std::vector<std::pair<CObjectRef, float>>;
    // His record of update 11 is still held: his statuses of 12 and 13 wait for it.
    hunter.pendingRecord = 11;
    waiting.Keep(hunterRef, WaitingStatus(1), WaitingStamp(12));
    waiting.Keep(hunterRef, WaitingStatus(2, CWaitingAgent::kSeated), WaitingStamp(13));
    waiting.Keep(hunterRef, WaitingStatus(3), WaitingStamp(14));
    waiting.Keep(otherRef, WaitingStatus(7), WaitingStamp(12));
    EXPECT_TRUE(waiting.HasWaiting(hunterRef));
    release();
    EXPECT_EQ(taken, (Taken{{otherRef, 7}})) << "the other agent's go; his wait";
    EXPECT_FALSE(waiting.HasWaiting(otherRef));
    EXPECT_EQ(waiting.CountOf(hunterRef), 3u);
    hunter.pendingRecord = 0;  // his record was handled
    release();
    EXPECT_EQ(taken, (Taken{{hunterRef, 1}, {hunterRef, 2}})) << "up to the one that seats him";
    release();
    EXPECT_EQ(taken, (Taken{{hunterRef, 3}}));
    EXPECT_FALSE(waiting.HasWaiting(hunterRef));

    hunter.pendingRecord = 20;
    waiting.Keep(hunterRef, WaitingStatus(4), WaitingStamp(21));
    present.erase(hunterRef);
    release();
    EXPECT_TRUE(taken.empty());
    EXPECT_FALSE(waiting.HasWaiting(hunterRef)) << "gone with his agent";

    present[hunterRef] = &hunter;
    for (size_t i = 0; i < CWaitingStatuses::kMostWaiting + 2; ++i)
        waiting.Keep(hunterRef, WaitingStatus(static_cast<float>(i)),
                     WaitingStamp(static_cast<uint32_t>(30 + i)));
    EXPECT_EQ(waiting.CountOf(hunterRef), CWaitingStatuses::kMostWaiting);
    hunter.pendingRecord = 0;
    release();
    ASSERT_EQ(taken.size(), CWaitingStatuses::kMostWaiting);
    EXPECT_EQ(taken.front().second, 2.0f) << "the two oldest went untaken";
}
