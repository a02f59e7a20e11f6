// The host's side of the peer protocol over real sockets: admission and its
// refusals (each readable by the refused client), the receive checks of what a
// client sends, each by its number, and what a joined client's agents become on
// the host (statuses kept and smoothed, relevance around its hunter, its events).
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HuntedAnimal.h"
#include "agents/HunterAgent.h"
#include "agents/HunterMessages.h"
#include "common/Packing.h"
#include "match/AgentFactory.h"
#include "match/PlayerAgent.h"
#include "tests/match/NetworkFixture.h"

namespace {

using network_play::Bytes;
using network_play::Cat;
using network_play::CRawClient;
using network_play::HunterStatus;
using network_play::PlayerData;
using network_play::Put16;
using network_play::Put8;
using network_play::PutRef;
using network_play::PutText;
using network_play::Ref;
using network_play::U16;
using network_play::U8;

Bytes Text(const std::string& t) {
    Bytes b;
    PutText(b, t);
    return b;
}
// A hunter's creation data: no items, the model "Sarah", the player's reference.
Bytes HunterData(int32_t id, int32_t playerIndex, float x = 0.0f, float heading = 0.0f) {
    CHunterInitData data;
    data.X = x;
    data.Heading = heading;
    data.Player = CObjectRef(id, playerIndex);
    data.Model = "Sarah";
    data.Skills.Init();
    Bytes b(4096);
    b.resize(static_cast<size_t>(data.Write(b.data(), static_cast<int>(b.size()))));
    return b;
}

using NetworkHost = NetworkFixture;

// A player agent whose start fails.
class CPlayerThatDoesNotStart : public CPlayerAgent {
public:
    using CPlayerAgent::CPlayerAgent;
    int Init(const CSerializable*, int) override { return 0; }
};

TEST_F(NetworkHost, AdmissionChecksInOrderAndRefusalsReachTheClient) {
    struct HostCase {
        const char* what;
        std::function<void()> setUp;
        Bytes join;  // empty: a join record of the name and password below
        std::string name, password, title, version;
        int reason;  // -1: accepted
        const char* line;
        std::string acceptedAs;
    };
    auto ban = [this] { m_match->GetBannedList().push_back("127.0.0.1"); };
    auto kick = [this] { m_match->GetKickedList().push_back("127.0.0.1"); };
    const HostCase cases[] = {
        {"a banned address", ban, {}, "Bob", "", "Quarrow", "1.0", 8, "*** RefuseExit #1", ""},
        {"a kicked address", kick, {}, "Bob", "", "Quarrow", "1.0", 7, "*** RefuseExit #2", ""},
        {"no join record", {}, {0x51, 0x52, 0x53}, "", "", "", "", 3, "*** RefuseExit #3", ""},
        {"a full match", {}, {}, "Bob", "", "Quarrow", "1.0", 5, "*** RefuseExit #4", ""},
        {"a title of other case", {}, {}, "Bob", "", "QUARROW", "1.0", 3, "*** RefuseExit #5", ""},
        {"another version", {}, {}, "Bob", "", "Quarrow", "1.1", 3, "*** RefuseExit #5", ""},
        {"a wrong password", {}, {}, "Bob", "nope", "Quarrow", "1.0", 4, "*** RefuseExit #6", ""},
        {"a blank name", {}, {}, "   ", "secret", "Quarrow", "1.0", 6, "*** RefuseExit #7", ""},
        {"the password in other case",
         {},
         {},
         "Bob",
         "SECRET",
         "Quarrow",
         "1.0",
         -1,
         nullptr,
         "Bob"},
        {"a taken name", {}, {}, "alice", "secret", "Quarrow", "1.0", -1, nullptr, "alice(1)"},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool full = std::string(c.what) == "a full match";
        ASSERT_EQ(Host(false, full ? 1 : 8, full ? "" : "secret"), 1);
        m_match->GetKickedList().clear();
        if (c.setUp)
            c.setUp();
        log_lines::Clear(Log());
        // The refused client reads its refusal with the queues of its own title
        // and version.
        CRawClient client(c.title.empty() ? "Quarrow" : c.title,
                          c.version.empty() ? "1.0" : c.version);
        const Bytes join = c.join.empty()
                               ? network_play::JoinData(c.title, c.version, c.name, c.password)
                               : c.join;
        Bytes reply;
        ASSERT_TRUE(client.Connect(Address(), join));
        ASSERT_TRUE(Receive(client, kQueueConnection, &reply));
        ConnectionMessage message;
        ASSERT_EQ(message.Read(reply.data(), static_cast<int>(reply.size()), false), 0);
        if (c.reason < 0) {
            EXPECT_EQ(message.type, ConnectionMessage::kAccept);
            EXPECT_EQ(std::string(message.playerName), c.acceptedAs);
            EXPECT_TRUE(DebugLines("*** RefuseExit").empty());
        } else {
            EXPECT_EQ(message.type, ConnectionMessage::kRefuse);
            EXPECT_EQ(message.reason, c.reason);
            EXPECT_EQ(DebugLines("*** RefuseExit"), std::vector<std::string>{c.line});
        }
    }
}

// A refused client's peer stays 5 s of frame time, reading nothing it sends, and
// is then dropped; the accepted client hears its name.
TEST_F(NetworkHost, ARefusedConnectionIsDroppedFiveSecondsLaterUnread) {
    ASSERT_EQ(Host(true, 8, "secret"), 1);
    CRawClient client;
    int reason = 0;
    ASSERT_EQ(Join(client, "Bob", "wrong", &reason), -1);
    EXPECT_EQ(reason, 4);
    ASSERT_EQ(Peer().GetRemotePeers().size(), 1u);
    const int id = Peer().GetRemotePeers().begin()->first;
    // Garbage on queue 1 would be a bad packet if it were read.
    client.queues.Send(kQueueAgents, {0x01});
    float seconds = 0.0f;
    ASSERT_TRUE(Run(
        [&] {
            seconds += 0.25f;
            return Connection(id) == nullptr;
        },
        client, 0.25f));
    EXPECT_GE(seconds, 5.0f);
    EXPECT_LE(seconds, 5.75f);
    EXPECT_TRUE(DebugLines("*** BadPacket").empty());
    EXPECT_EQ(DebugLines("*** FlushIncomingData error #5").size(), 1u);
}

// Each receive check of a client's queue-1 and queue-2 messages: the first bad
// packet line and the dropped connection (the match goes on).
TEST_F(NetworkHost, EachBadPacketOfAClientDropsItsConnection) {
    struct HostCase {
        const char* what;
        std::function<std::vector<std::pair<int, Bytes>>(int c)> messages;
        int number;
        std::function<void()> knob;
        const char* refusal = nullptr;  // the line naming what was refused, if any
    };
    auto q1 = [](Bytes b) { return std::vector<std::pair<int, Bytes>>{{kQueueAgents, b}}; };
    auto player = [](int c, const std::string& name) {
        return Cat({Ref(c, 0), U8(kAgentPlayer), PlayerData(name), U8(0)});
    };
    // The client's player first, then a status message.
    auto created = [&](int c, Bytes then) {
        return std::vector<std::pair<int, Bytes>>{
            {kQueueAgents, Cat({U16(1), player(c, "Bob"), U16(0)})}, {kQueueStatuses, then}};
    };
    const HostCase cases[] = {
        {"no entry count", [&](int) { return q1({0x01}); }, 14, {}},
        {"an invalid reference",
         [&](int) {
             return q1(Cat({U16(1), Ref(-9999999, 0)}));
         },
         15,
         {}},
        {"another connection's agent",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c + 1, 0)}));
         },
         16,
         {}},
        {"no kind",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0)}));
         },
         17,
         {}},
        {"an agent twice",
         [&](int c) {
             return q1(Cat({U16(2), player(c, "Bob"), player(c, "Bob"), U16(0)}));
         },
         18,
         {}},
        {"kind 16",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0), U8(16)}));
         },
         19,
         {}},
        {"cut creation data",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0), U8(8), U8(5), U8('B')}));
         },
         20,
         {}},
        {"no agent of the kind",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0), U8(2), HunterData(c, 0), U8(0), U16(0)}));
         },
         21, [this] { refuseKind = kAgentHunter; }},
        {"a hunter made outside the level",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0), U8(2), HunterData(c, 0, 3e38f), U8(0), U16(0)}));
         },
         20,
         {},
         "an agent placed outside the level"},
        {"a hunter made facing 1e30",
         [&](int c) {
             return q1(Cat({U16(2), player(c, "Bob"), Ref(c, 1), U8(2),
                            HunterData(c, 0, 0.0f, 1e30f), U8(0), U16(0)}));
         },
         20,
         {},
         "an agent with an angle beyond its range"},
        {"a hunter's first status outside the level",
         [&](int c) {
             return q1(Cat({U16(2), player(c, "Bob"), Ref(c, 1), U8(2), HunterData(c, 0), U8(1),
                            HunterStatus(0.0f, 0.0f, -2e6f, 0.0f), U16(0)}));
         },
         26,
         {},
         "a status outside the level"},
        {"a hunter's status outside the level",
         [&](int c) {
             return std::vector<std::pair<int, Bytes>>{
                 {kQueueAgents, Cat({U16(2), player(c, "Bob"), Ref(c, 1), U8(2), HunterData(c, 0),
                                     U8(0), U16(0)})},
                 {kQueueStatuses, Cat({U16(1), Ref(c, 1), HunterStatus(3e38f, 0.0f, 0.0f, 0.0f)})}};
         },
         42,
         {},
         "a status outside the level"},
        {"a hunter's status with an infinite pitch",
         [&](int c) {
             return std::vector<std::pair<int, Bytes>>{
                 {kQueueAgents, Cat({U16(2), player(c, "Bob"), Ref(c, 1), U8(2), HunterData(c, 0),
                                     U8(0), U16(0)})},
                 {kQueueStatuses, Cat({U16(1), Ref(c, 1),
                                       HunterStatus(0.0f, 0.0f, 0.0f, 0.0f,
                                                    std::numeric_limits<float>::infinity())})}};
         },
         42,
         {},
         "a status with an angle that is not finite"},
        {"a hunter's status facing 1e30",
         [&](int c) {
             return std::vector<std::pair<int, Bytes>>{
                 {kQueueAgents, Cat({U16(2), player(c, "Bob"), Ref(c, 1), U8(2), HunterData(c, 0),
                                     U8(0), U16(0)})},
                 {kQueueStatuses, Cat({U16(1), Ref(c, 1), HunterStatus(0.0f, 0.0f, 0.0f, 1e30f)})}};
         },
         42,
         {},
         "a status with an angle beyond its range"},
        {"a player that does not start",
         [&](int c) {
             return q1(Cat({U16(1), player(c, "Bob"), U16(0)}));
         },
         22,
         [this] {
             makeInstead[kAgentPlayer] = [this] {
                 return std::unique_ptr<CAgent>(new CPlayerThatDoesNotStart(&Peer()));
             };
         }},
        {"a second player",
         [&](int c) {
             return q1(Cat({U16(2), player(c, "Bob"), Ref(c, 1), U8(kAgentPlayer),
                            PlayerData("Bob"), U8(0), U16(0)}));
         },
         48,
         {},
         "a second player"},
        {"a hunter before its player",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 1), U8(2), HunterData(c, 0), U8(0), U16(0)}));
         },
         48,
         {},
         "a hunter of another player"},
        {"a hunter of the host's player",
         [&](int c) {
             return q1(Cat(
                 {U16(2), player(c, "Bob"), Ref(c, 1), U8(2), HunterData(-1, 1), U8(0), U16(0)}));
         },
         48,
         {},
         "a hunter of another player"},
        {"no status flag",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0), U8(8), PlayerData("Bob")}));
         },
         24,
         {}},
        {"a status flag of 2",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0), U8(8), PlayerData("Bob"), U8(2)}));
         },
         24,
         {}},
        {"a cut status",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0), U8(8), PlayerData("Bob"), U8(1), U8(40)}));
         },
         26,
         {}},
        {"no group count", [&](int) { return q1(U16(0)); }, 27, {}},
        {"a cut group reference",
         [&](int) {
             return q1(Cat({U16(0), U16(1), U8(0)}));
         },
         28,
         {}},
        {"another connection's group",
         [&](int c) {
             return q1(Cat({U16(0), U16(1), Ref(c + 1, 0)}));
         },
         29,
         {}},
        {"no group kind",
         [&](int c) {
             return q1(Cat({U16(0), U16(1), Ref(c, 0)}));
         },
         30,
         {}},
        {"group kind 15",
         [&](int c) {
             return q1(Cat({U16(0), U16(1), Ref(c, 0), U8(15)}));
         },
         31,
         {}},
        {"no event count",
         [&](int c) {
             return q1(Cat({U16(0), U16(1), Ref(c, 0), U8(8)}));
         },
         32,
         {}},
        {"no events",
         [&](int c) {
             return q1(Cat({U16(0), U16(1), Ref(c, 0), U8(8), U8(0)}));
         },
         33,
         {}},
        {"a cut event",
         [&](int c) {
             return q1(Cat({U16(0), U16(1), Ref(c, 0), U8(8), U8(1), U8(3)}));
         },
         35,
         {}},
        {"a byte left over",
         [&](int) {
             return q1(Cat({U16(0), U16(0), U8(0)}));
         },
         36,
         {}},
        {"no status count",
         [&](int) {
             return std::vector<std::pair<int, Bytes>>{{kQueueStatuses, {0x01}}};
         },
         38,
         {}},
        {"a cut status reference",
         [&](int) {
             return std::vector<std::pair<int, Bytes>>{{kQueueStatuses, Cat({U16(1), U8(0)})}};
         },
         39,
         {}},
        {"the host's agent's status",
         [&](int) {
             return std::vector<std::pair<int, Bytes>>{
                 {kQueueStatuses, Cat({U16(1), Ref(-1, 0), U8(0)})}};
         },
         40,
         {}},
        {"a cut player status",
         [&](int c) {
             return created(c, Cat({U16(1), Ref(c, 0), U8(40)}));
         },
         42,
         {}},
        {"a status with a byte left over",
         [&](int c) {
             return created(c, Cat({U16(1), Ref(c, 0), U16(40), U8(0)}));
         },
         43,
         {}},
        {"a hunter's events sent as a player's",
         [&](int c) {
             return q1(
                 Cat({U16(1), player(c, "Bob"), U16(1), Ref(c, 0), U8(2), U8(1), Bytes(8, 0)}));
         },
         45,
         {}},
        {"a class of another kind",
         [&](int c) {
             return q1(Cat({U16(1), player(c, "Bob"), U16(0)}));
         },
         46,
         [this] {
             makeInstead[kAgentPlayer] = [this] {
                 return std::unique_ptr<CAgent>(new CTestHunter(m_match->GetLocalPeer()));
             };
         }},
        {"a level from a client",
         [&](int c) {
             return q1(Cat({U16(1), Ref(c, 0), U8(6), Text("Kansas"), U8(0), U16(0)}));
         },
         47,
         {}},
    };
    ASSERT_EQ(Host(true), 1);
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.what);
        refuseKind = -1;
        makeInstead.clear();
        if (c.knob)
            c.knob();
        CRawClient client;
        const int id = Join(client, "Bob");
        ASSERT_GE(id, 0);
        log_lines::Clear(Log());
        // A second message waits until the first one's agent is there.
        const auto messages = c.messages(id);
        for (size_t m = 0; m < messages.size(); ++m) {
            if (m > 0) {
                ASSERT_TRUE(
                    Run([&] { return Peer().FindAgent(CObjectRef(id, 0)) != nullptr; }, client));
            }
            client.queues.Send(messages[m].first, messages[m].second);
        }
        ASSERT_TRUE(Run([&] { return Connection(id) == nullptr; }, client)) << c.what;
        const std::vector<std::string> bad = DebugLines("*** BadPacket");
        ASSERT_FALSE(bad.empty());
        EXPECT_EQ(bad.front(), "*** BadPacket #" + std::to_string(c.number));
        if (c.refusal) {
            const std::vector<std::string> lines = LinesAt('N');
            EXPECT_EQ(std::count(lines.begin(), lines.end(),
                                 "*** Refused " + std::string(c.refusal) + " from peer #" +
                                     std::to_string(id) + "."),
                      1)
                << ::testing::PrintToString(lines);
        }
        // What the client made goes with it; the match goes on.
        for (const auto& [ref, agent] : Peer().GetAgents()) EXPECT_NE(ref.id, id);
        EXPECT_EQ(m_match->GetRunMode(), RunModeDedicated);
    }
    EXPECT_EQ(listener.Count("ended 9"), 0);
}

}  // namespace

namespace {

// A joined client's player and hunter reach the host with its chat line; the
// hunter's statuses are kept two deep and, in frames without one, its shown status
// is predicted from them; relevance follows it; its removal takes its history.
TEST_F(NetworkHost, AClientsHunterIsMirroredSmoothedAndFollowedForRelevance) {
    ASSERT_EQ(Host(false), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    CRawClient client;
    const int c = Join(client, "Bob");
    ASSERT_GE(c, 0);
    CAgentEventRecord chat;
    chat.Kind = CAgentEventRecord::kChat;
    chat.Text = "hello";
    Bytes chatBytes(64);
    chatBytes.resize(static_cast<size_t>(chat.Write(chatBytes.data(), 64)));
    client.queues.Send(kQueueAgents, Cat({U16(2), Ref(c, 0), U8(kAgentPlayer), PlayerData("Bob"),
                                          U8(0), Ref(c, 1), U8(kAgentHunter), HunterData(c, 0),
                                          U8(1), HunterStatus(100.0f, 5.0f, 200.0f, 10.0f), U16(1),
                                          Ref(c, 0), U8(kAgentPlayer), U8(1), chatBytes}));
    CAgent* hunter = nullptr;
    ASSERT_TRUE(Run(
        [&] {
            hunter = Peer().FindAgent(CObjectRef(c, 1));
            return hunter && !listener.chats.empty();
        },
        client));
    EXPECT_EQ(listener.chats, std::vector<std::string>{"Bob: hello"});
    auto shown = [&] { return *dynamic_cast<const CHunterStatus*>(hunter->GetStatus()); };
    EXPECT_EQ(shown().Position, vec3(100.0f, 5.0f, 200.0f));
    CRemoteNetworkPeer* connection = Connection(c);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetRemoteAgents().size(), 2u);

    // Two statuses, one after the other: the newest and the one before are kept.
    // A status travels unreliably: each frame until one is there another is sent,
    // its heading a little further on (a late copy then only continues the turn).
    auto heading = [](const CAgentStatus* s) {
        return s ? static_cast<const CHunterStatus*>(s)->Heading : -1.0f;
    };
    for (float h : {30.0f, 40.0f}) {
        float sent = h;
        ASSERT_TRUE(Run(
            [&] {
                if (heading(connection->GetNewestStatus({c, 1})) >= h)
                    return true;
                client.queues.Send(
                    kQueueStatuses,
                    Cat({U16(1), Ref(c, 1), HunterStatus(110.0f + h, 5.0f, 200.0f, sent)}));
                sent += 0.25f;
                return false;
            },
            client));
    }
    // Frames without a status: the heading goes on along its turn, the position
    // stays the newest one received. (A status of this frame has this frame's time.)
    int frames = 0;
    ASSERT_TRUE(Run(
        [&] {
            const CAgentStatus* newest = connection->GetNewestStatus({c, 1});
            return ++frames >= 3 && newest &&
                   newest->Time < static_cast<float>(m_match->GetGameTime());
        },
        client));
    const CAgentStatus* older = connection->GetOlderStatus({c, 1});
    const CAgentStatus* newest = connection->GetNewestStatus({c, 1});
    ASSERT_NE(older, nullptr);
    ASSERT_LT(older->Time, newest->Time);
    EXPECT_GE(heading(older), 30.0f);
    EXPECT_LT(heading(older), heading(newest));
    EXPECT_GE(heading(newest), 40.0f);
    const float now = static_cast<float>(m_match->GetGameTime());
    const float predicted = heading(newest) + (now - newest->Time) / (newest->Time - older->Time) *
                                                  (heading(newest) - heading(older));
    EXPECT_NEAR(shown().Heading, std::fmod(predicted, 360.0f), 1e-2f);
    EXPECT_GT(shown().Heading, heading(newest));
    EXPECT_EQ(shown().Position, vec3(150.0f, 5.0f, 200.0f));

    // Relevance around the client's hunter, with the level's view distance.
    EXPECT_EQ(connection->IsSphereRelevant(vec3(150.0f, 5.0f, 250.0f), 1.0f), 1);
    EXPECT_EQ(connection->IsSphereRelevant(vec3(150.0f + 1.0e7f, 5.0f, 200.0f), 1.0f), 0);
    EXPECT_FLOAT_EQ(connection->GetViewerDistance(vec3(153.0f, 5.0f, 204.0f)), 5.0f);

    // The hunter removed: its history goes with it.
    client.queues.Send(kQueueAgents, Cat({U16(1), Ref(c, 1), U8(15), U16(0)}));
    ASSERT_TRUE(Run([&] { return Peer().FindAgent({c, 1}) == nullptr; }, client));
    EXPECT_EQ(connection->GetNewestStatus({c, 1}), nullptr);
    EXPECT_EQ(connection->IsSphereRelevant(vec3(150.0f, 5.0f, 250.0f), 1.0f), 0);
    EXPECT_TRUE(DebugLines("*** BadPacket").empty());
}

// A client's hunter whose statuses stop (his line stalls, his program hangs) goes
// on along what his last two statuses did for as long as a status may take to
// come on this link, and from then on holds where that left him, place, heading
// and pitch, however long nothing comes: a copy never turns on by itself.
TEST_F(NetworkHost, AClientsHunterWhoseStatusesStopHoldsWhereThePredictionLeftHim) {
    struct Case {
        const char* name;
        float heading[2];
        float pitch[2];
    };
    const Case cases[] = {
        {"turning", {30.0f, 40.0f}, {0.0f, 0.0f}},
        {"turning over north", {355.0f, 5.0f}, {0.0f, 0.0f}},
        {"looking up", {30.0f, 30.0f}, {0.0f, 20.0f}},
    };
    ASSERT_EQ(Host(false), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CRawClient client;
        const int c = Join(client, "Bob" + std::to_string(++n));
        ASSERT_GE(c, 0);
        client.queues.Send(kQueueAgents,
                           Cat({U16(2), Ref(c, 0), U8(kAgentPlayer), PlayerData(acceptedName),
                                U8(0), Ref(c, 1), U8(kAgentHunter), HunterData(c, 0), U8(1),
                                HunterStatus(100.0f, 5.0f, 200.0f, k.heading[0]), U16(0)}));
        CAgent* hunter = nullptr;
        ASSERT_TRUE(Run([&] { return (hunter = Peer().FindAgent(CObjectRef(c, 1))) != nullptr; },
                        client));
        CRemoteNetworkPeer* connection = Connection(c);
        ASSERT_NE(connection, nullptr);
        auto shown = [&] { return *dynamic_cast<const CHunterStatus*>(hunter->GetStatus()); };
        auto newest = [&] {
            return static_cast<const CHunterStatus*>(connection->GetNewestStatus({c, 1}));
        };
        // Two statuses, each sent every frame until it is there.
        int sent = 0;
        for (int i = 0; i < 2; ++i) {
            const int first = sent;
            ASSERT_TRUE(Run(
                [&] {
                    if (newest() && sent > first &&
                        newest()->Pitch == k.pitch[i] && newest()->Heading == k.heading[i])
                        return true;
                    client.queues.Send(kQueueStatuses,
                                       Cat({U16(1), Ref(c, 1),
                                            HunterStatus(100.0f, 5.0f, 200.0f, k.heading[i],
                                                         k.pitch[i])}));
                    ++sent;
                    return false;
                },
                client));
        }
        const CHunterStatus last = *newest();
        const auto* before = static_cast<const CHunterStatus*>(connection->GetOlderStatus({c, 1}));
        ASSERT_NE(before, nullptr);
        ASSERT_LT(before->Time, last.Time);
        const CHunterStatus older = *before;

        // A status may take this long to come on a link of this machine.
        const double until = connection->GetPredictedUntil({c, 1});
        EXPECT_GE(until - last.Time, CRemoteNetworkPeer::kStatusGapSeconds);
        EXPECT_LT(until - last.Time, 1.0);
        // Beyond it, the copy holds; two seconds of frames later it is where it was.
        ASSERT_TRUE(Run([&] { return m_match->GetGameTime() > until + 0.1; }, client));
        const CHunterStatus held = shown();
        const double later = m_match->GetGameTime() + 2.0;
        ASSERT_TRUE(Run([&] { return m_match->GetGameTime() > later; }, client, 0.1f));
        EXPECT_EQ(shown().Heading, held.Heading);
        EXPECT_EQ(shown().Pitch, held.Pitch);
        EXPECT_EQ(shown().Position, held.Position);
        EXPECT_EQ(newest()->Time, last.Time);  // nothing came meanwhile

        // It holds where the prediction reached at the end of its time: on along the
        // turn from the newest status, never back to the one before.
        CHunterStatus expected = last;
        expected.Extrapolate(older, last, until);
        EXPECT_NEAR(held.Heading, expected.Heading, 1e-3f);
        EXPECT_NEAR(held.Pitch, expected.Pitch, 1e-3f);
        EXPECT_EQ(held.Position, vec3(100.0f, 5.0f, 200.0f));
        if (k.heading[0] != k.heading[1]) {
            EXPECT_NE(held.Heading, last.Heading);
        }
        if (k.pitch[0] != k.pitch[1]) {
            EXPECT_GT(held.Pitch, last.Pitch);
        }
    }
    EXPECT_TRUE(DebugLines("*** BadPacket").empty());
}

// The bytes of a hunter's record.
Bytes HunterRecordBytes(const EventStatusRecord& record) {
    Bytes bytes(512);
    bytes.resize(static_cast<size_t>(record.Write(bytes.data(), 512)));
    return bytes;
}

// The host decides hits and kills. A client's hunter with a rifle stands at (0, 150)
// facing +z; a deer stands 100 m ahead, another 3 km ahead. What the client sends
// that is not plausible reaches neither the animals nor the hunter's trophies and
// kills, and
// the host's log names each refusal once however often it comes; a plausible hit
// (a round loaded, fired, the deer ahead at its distance) wounds the deer.
TEST_F(NetworkHost, OnlyAClientsPlausibleHitReachesTheAnimalAndKillsAreTheHosts) {
    makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
    ASSERT_EQ(Host(true), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    ASSERT_EQ(Peer().CreateLocalAgent(std::make_unique<CWoundable>(&Peer(), vec3(0, 20, 1150))), 1);
    ASSERT_EQ(Peer().CreateLocalAgent(std::make_unique<CWoundable>(&Peer(), vec3(0, 20, 30150))),
              1);
    std::vector<CWoundable*> deer;
    for (const auto& [ref, agent] : Peer().GetAgents())
        if (auto* a = dynamic_cast<CWoundable*>(agent.get()))
            deer.push_back(a);
    ASSERT_EQ(deer.size(), 2u);
    std::sort(deer.begin(), deer.end(), [](CWoundable* a, CWoundable* b) {
        return a->GetStatus()->AsMovable()->Position.z < b->GetStatus()->AsMovable()->Position.z;
    });
    CRawClient client;
    const int c = Join(client, "Bob");
    ASSERT_GE(c, 0);
    CHunterInitData rifleman;
    rifleman.Player = CObjectRef(c, 0);
    rifleman.Model = "Sarah";
    rifleman.Items.push_back({"BoltRifle2", 0});
    rifleman.Skills.Init();
    Bytes hunterBytes(4096);
    hunterBytes.resize(static_cast<size_t>(rifleman.Write(hunterBytes.data(), 4096)));
    client.queues.Send(kQueueAgents, Cat({U16(2), Ref(c, 0), U8(kAgentPlayer), PlayerData("Bob"),
                                          U8(0), Ref(c, 1), U8(kAgentHunter), hunterBytes, U8(1),
                                          HunterStatus(0.0f, 20.0f, 150.0f, 0.0f), U16(0)}));
    CHunterAgent* hunter = nullptr;
    ASSERT_TRUE(Run(
        [&] {
            return (hunter = dynamic_cast<CHunterAgent*>(Peer().FindAgent({c, 1})));
        },
        client))
        << ::testing::PrintToString(LinesAt('D'));
    ASSERT_TRUE(Run([&] { return hunter->GetBody() != nullptr; }, client));
    // The hunter's events, as one group of the client's.
    auto send = [&](std::vector<EventStatusRecord> records) {
        Bytes group = Cat({U16(1), Ref(c, 1), U8(kAgentHunter), U8(records.size())});
        for (EventStatusRecord& r : records) {
            r.SenderId = c;
            group = Cat({group, HunterRecordBytes(r)});
        }
        client.queues.Send(kQueueAgents, Cat({U16(0), group}));
    };
    auto record = [&](int kind) {
        EventStatusRecord r;
        r.Kind = kind;
        return r;
    };
    // As a client sends them: a reload of the empty rifle, a shot of a full one.
    auto shot = [&](int kind) {
        EventStatusRecord r = record(kind);
        r.HandIndex = 0;
        r.Count = kind == EventStatusRecord::kReload ? 0 : 5;
        return r;
    };
    // The shot going off, from his eye along +z, where he faces.
    auto goesOff = [&] {
        EventStatusRecord r = record(EventStatusRecord::kProjectile);
        r.ItemIndex = 0;
        r.Vector1 = vec3(0.0f, 35.0f, 150.0f);
        r.Vector2 = vec3(0.0f, 0.0f, 1.0f);
        return r;
    };
    auto hit = [&](CWoundable* target, float metres) {
        EventStatusRecord r = record(EventStatusRecord::kHit);
        r.Target = target->GetRef();
        r.ItemIndex = 0;
        r.HitValue = metres;
        r.HitKind = 0;
        r.Vector2 = vec3(0, 0, 1);
        return r;
    };
    auto logged = [&](const std::string& what) {
        const std::vector<std::string> lines = LinesAt('N');
        return std::count(lines.begin(), lines.end(), "*** Refused " + what);
    };
    struct Case {
        const char* what;
        std::vector<EventStatusRecord> records;
        std::string line;
    };
    EventStatusRecord kill = record(EventStatusRecord::kKillReported);
    kill.Trophy.speciesName = "Whitetail";
    kill.Trophy.score = 400.0f;
    EventStatusRecord report = record(EventStatusRecord::kShotReported);
    report.Target = deer[0]->GetRef();
    EventStatusRecord blind = record(EventStatusRecord::kCreateBlind);
    blind.Vector1 = vec3(3e38f, 0.0f, 0.0f);
    const Case cases[] = {
        {"a forged kill record", {kill}, "a kill record from peer #" + std::to_string(c) + "."},
        {"a forged shot report", {report}, "a shot report from peer #" + std::to_string(c) + "."},
        {"a hit with no shot", {hit(deer[0], 100.0f)}, "a hit without a shot from \"Bob\"."},
        {"a hit from too far",
         {shot(EventStatusRecord::kReload), shot(EventStatusRecord::kFire), goesOff(), hit(deer[1], 3000.0f)},
         "a hit from beyond the weapon's range from \"Bob\"."},
        {"a hit value beyond the weapon",
         {shot(EventStatusRecord::kReload), shot(EventStatusRecord::kFire), goesOff(), hit(deer[0], 1.0f)},
         "a hit value beyond the weapon from \"Bob\"."},
        {"a blind at 3e38", {blind}, "a record placing something outside the level from \"Bob\"."},
    };
    const vec3 place = hunter->GetBody()->GetPosition();
    // Each case is read whole before the next is sent: the host takes a client's
    // reloads and shots no faster than its copy of the rifle does them.
    auto settled = [&] { return hunter->Messages().Pace().GetHeldCount() == 0; };
    for (int round = 0; round < 2; ++round)
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            send(k.records);
            ASSERT_TRUE(Run([&] { return logged(k.line) > 0 && settled(); }, client))
                << ::testing::PrintToString(LinesAt('N')) << ::testing::PrintToString(LinesAt('D'));
        }
    // Nothing reached the animals, the hunter's trophies or its place, and the
    // client is still there.
    for (const Case& k : cases) EXPECT_EQ(logged(k.line), 1) << k.what;
    EXPECT_EQ(logged("a reload or shot faster than the weapon from \"Bob\"."), 0);
    EXPECT_TRUE(deer[0]->hits.empty());
    EXPECT_TRUE(deer[1]->hits.empty());
    EXPECT_TRUE(hunter->GetTrophyList().empty());
    EXPECT_TRUE(hunter->Bag().KillList().empty());
    EXPECT_EQ(hunter->GetBody()->GetPosition().x, place.x);
    EXPECT_EQ(hunter->GetBody()->GetPosition().z, place.z);
    ASSERT_NE(Connection(c), nullptr);

    // An honest shot: loaded, fired, the deer ahead at its distance.
    send({shot(EventStatusRecord::kReload), shot(EventStatusRecord::kFire), goesOff(), hit(deer[0], 100.0f)});
    ASSERT_TRUE(Run([&] { return !deer[0]->hits.empty(); }, client))
        << ::testing::PrintToString(LinesAt('N'));
    EXPECT_EQ(deer[0]->hits, std::vector<CObjectRef>{CObjectRef(c, 1)});
    EXPECT_TRUE(deer[1]->hits.empty());
}

}  // namespace

namespace {

using network_play::Mirror;

// A train the host runs reaches a joined client at the positions the host gave it,
// frame after frame.
TEST_F(NetworkHost, TheHostsTrainReachesAClientAtTheHostsPositions) {
    ASSERT_EQ(Host(true), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    // The client joins first, so that every position the train has while the
    // client can hear of it is one the test saw on the host.
    CRawClient client;
    ASSERT_GE(Join(client, "Bob"), 0);
    std::unique_ptr<CAgent> made = CreateAgent(kAgentTrain);
    ASSERT_NE(made, nullptr);
    CTrainInitData data;
    data.Index = 3;
    ASSERT_EQ(made->Init(&data, 1), 1) << (Errors().empty() ? "" : Errors().back());
    const CAgent* train = made.get();
    ASSERT_EQ(Peer().CreateLocalAgent(std::move(made)), 1);
    const CObjectRef ref = train->GetRef();

    Mirror mirror;
    std::set<std::tuple<float, float, float>> hostPositions;
    auto position = [](const CAgent* a) {
        return static_cast<const CMovableStatus*>(const_cast<CAgent*>(a)->GetStatus())->Position;
    };
    auto note = [&] {
        const vec3 p = position(train);
        hostPositions.insert({p.x, p.y, p.z});
    };
    note();
    size_t trainStatuses = 0;
    ASSERT_TRUE(Run(
        [&] {
            for (const Bytes& m : client.queues.Take(kQueueAgents)) mirror.Agents(m);
            for (const Bytes& m : client.queues.Take(kQueueStatuses)) mirror.Statuses(m);
            trainStatuses = 0;
            for (const auto& [r, at] : mirror.positions) trainStatuses += r == ref;
            return !mirror.ok || trainStatuses >= 10;
        },
        {[&] { client.Pump(); }, note}, 1.0f / 30.0f));
    ASSERT_TRUE(mirror.ok);
    EXPECT_EQ(mirror.kinds[ref], kAgentTrain);
    std::set<std::tuple<float, float, float>> received;
    for (const auto& [r, at] : mirror.positions) {
        if (r != ref)
            continue;
        received.insert({at.x, at.y, at.z});
        EXPECT_TRUE(hostPositions.count({at.x, at.y, at.z}))
            << "a position the host never gave: " << at.x << " " << at.y << " " << at.z;
    }
    EXPECT_GE(received.size(), 5u) << "the train moves";
}

// An empty message never comes over a connection (a queue drops empty items), but
// a handler given one refuses it with its own number, in either role.
TEST_F(NetworkHost, EmptyMessagesAreBadPacketsInBothRoles) {
    ASSERT_EQ(Host(true), 1);
    const CPlayerInitData player = Player("Bob");
    const struct {
        bool serverRole;
        int queue;
        int number;
    } cases[] = {
        {true, kQueueConnection, 13},  {true, kQueueAgents, 37},  {true, kQueueStatuses, 44},
        {false, kQueueConnection, 13}, {false, kQueueAgents, 37}, {false, kQueueStatuses, 44},
    };
    const uint8_t byte = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.queue) + (c.serverRole ? " host" : " client"));
        std::unique_ptr<CRemoteNetworkPeer> peer =
            CRemoteNetworkPeer::MakeDetached(5, c.serverRole, player);
        ASSERT_NE(peer, nullptr);
        log_lines::Clear(Log());
        EXPECT_EQ(peer->HandleMessage(c.queue, &byte, 0), 0);
        EXPECT_EQ(peer->HandleMessage(c.queue, nullptr, 0), 0);
        EXPECT_EQ(DebugLines("*** BadPacket"),
                  std::vector<std::string>(2, "*** BadPacket #" + std::to_string(c.number)));
    }
}

}  // namespace
