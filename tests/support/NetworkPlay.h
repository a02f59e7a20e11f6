#pragma once
// What the tests of network play stand on: the other end of a connection made of
// the engine's bare network objects and three packet queues (a client that joins
// the match controller under test, or a server it joins), the join data a client
// sends, the parts of the peer protocol's messages built by hand, and sample data
// whose levels make no animal groups (for programs whose build has no animal
// agents yet) or that lacks an item the game ships (for peers whose data differ).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/HunterInitData.h"
#include "common/Packing.h"
#include "engine/net/Client.h"
#include "engine/net/Server.h"
#include "match/AgentFactory.h"
#include "match/MatchRecords.h"
#include "match/PacketBuffer.h"
#include "match/PeerMessages.h"
#include "support/PeerBytes.h"
#include "support/TempBase.h"

namespace network_play {

// The three queues of one end of a connection, seeded as a program of that
// title and version seeds them.
struct Queues {
    std::unique_ptr<CPacketBuffer> q[kPeerQueueCount];

    Queues(const std::string& title, const std::string& version) {
        for (int i = 0; i < kPeerQueueCount; ++i) {
            q[i] =
                std::make_unique<CPacketBuffer>(PeerQueueFlag(i), PeerQueueSeed(i, title, version));
            q[i]->Init();
        }
    }
    void Send(int queue, const Bytes& bytes) {
        q[queue]->PushOutgoing(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Every message received on a queue so far (then forgotten).
    std::vector<Bytes> Take(int queue) {
        std::vector<Bytes> out;
        for (int i = 0; i < q[queue]->Count(); ++i) {
            int length = 0;
            const uint8_t* bytes = q[queue]->Take(i, &length);
            out.emplace_back(bytes, bytes + length);
        }
        q[queue]->FreeIncoming();
        return out;
    }
};

// A client made of the engine's client object: it connects with join data and,
// once connected, carries its queues.
class CRawClient {
public:
    explicit CRawClient(const std::string& title = "Quarrow", const std::string& version = "1.0")
        : queues(title, version) {}
    ~CRawClient() {
        for (int i = 0; i < kPeerQueueCount; ++i) client.AttachQueue(i, nullptr);
        client.Disconnect();
    }
    bool Connect(const std::string& address, const Bytes& join) {
        return client.Connect(address.c_str(), join.data(), static_cast<int>(join.size())) != 0;
    }
    // One round of the client: connects, receives and sends.
    void Pump() {
        if (!client.IsConnected())
            return;
        if (!attached) {
            for (int i = 0; i < kPeerQueueCount; ++i) client.AttachQueue(i, queues.q[i].get());
            attached = true;
        }
        client.UpdateIncomingNetworkData();
        client.UpdateOutgoingNetworkData();
    }
    bool IsConnected() { return client.IsConnected() != 0; }

    CClient client;
    Queues queues;
    bool attached = false;
};

// A server made of the engine's server object: it takes one connection and
// carries its queues.
class CRawServer {
public:
    explicit CRawServer(int port, const std::string& title = "Quarrow",
                        const std::string& version = "1.0")
        : queues(title, version) {
        started = server.Start(title.c_str(), port, 1) != 0;
    }
    ~CRawServer() {
        if (id >= 0)
            for (int i = 0; i < kPeerQueueCount; ++i) server.AttachQueue(id, i, nullptr);
        server.Stop();
    }
    // One round: takes the connection when it arrives, receives and sends.
    void Pump() {
        server.UpdateIncomingNetworkData();
        if (id < 0) {
            uint8_t data[CServer::kMaxJoinData];
            char address[64];
            int length = 0;
            id = server.AcceptNewConnection(data, sizeof data, &length, address, sizeof address);
            if (id >= 0) {
                join.assign(data, data + length);
                for (int i = 0; i < kPeerQueueCount; ++i)
                    server.AttachQueue(id, i, queues.q[i].get());
            }
        }
        server.UpdateOutgoingNetworkData();
    }

    CServer server;
    Queues queues;
    bool started = false;
    int id = -1;
    Bytes join;
};

// A player's creation data: its name, no score.
inline Bytes PlayerData(const std::string& name) {
    Bytes b;
    PutText(b, name);
    Put8(b, 0);
    return b;
}
// A hunter's movable status part and the hunter's own fields (no view offsets):
// standing still unless a velocity is given, the flags word (0x10 running, 0x80
// crouched, 0x100 prone) as given, the first hand item in hand (as a hunter enters
// the game: the host takes a use of an item only once it is up in his hands) unless
// another hand index is given (-1: empty hands).
inline Bytes HunterStatus(float x, float y, float z, float heading, float pitch = 0.0f,
                          uint16_t flags = 0, const vec3& velocity = vec3(), int hand = 0) {
    Bytes b;
    PutFloat(b, x);
    PutFloat(b, y);
    PutFloat(b, z);
    PutFloat(b, heading);
    PutFloat(b, velocity.x);
    PutFloat(b, velocity.y);
    PutFloat(b, velocity.z);
    PutFloat(b, pitch);
    Put16(b, flags);
    Put8(b, static_cast<uint32_t>(hand) & 0xFF);  // the item in hand; 255 reads as -1
    return b;
}

// What a bare client makes of the host's messages: the kinds of the agents it was
// told of, and each status received, in order.
struct Mirror {
    std::map<CObjectRef, int> kinds;
    std::vector<std::pair<CObjectRef, vec3>> positions;  // from status messages
    // The items each hunter was told with, and the hunters' records, in order.
    std::map<CObjectRef, std::vector<std::string>> hunterItems;
    std::vector<std::pair<CObjectRef, EventStatusRecord>> hunterRecords;
    // The agents the host told of removing.
    std::set<CObjectRef> removed;
    bool ok = true;

    bool Record(CUnpacker& s, CSerializable& r) {
        return s.Ok() && s.Step(r.Read(s.Cursor(), s.Room()));
    }
    void Status(CUnpacker& s, const CObjectRef& ref, int kind, bool keep) {
        std::unique_ptr<CAgentStatus> status = CreateAgentStatus(kind);
        ok = ok && status && Record(s, *status);
        const auto* movable = dynamic_cast<const CMovableStatus*>(status.get());
        if (ok && keep && movable)
            positions.emplace_back(ref, movable->Position);
    }
    void Agents(const Bytes& m) {
        CUnpacker s(m.data(), static_cast<int>(m.size()));
        uint32_t n = 0;
        s.U16(n);
        for (uint32_t i = 0; i < n && ok; ++i) {
            CObjectRef ref;
            int32_t kind = 0, has = 0;
            s.Ref(ref);
            s.U8(kind);
            if (kind == kRemovedAgentKind) {
                removed.insert(ref);
                continue;
            }
            kinds[ref] = kind;
            std::unique_ptr<CSerializable> data = CreateAgentResource(kind);
            ok = ok && data && Record(s, *data) && s.U8(has);
            if (const auto* hunter = dynamic_cast<const CHunterInitData*>(data.get());
                ok && hunter) {
                std::vector<std::string>& items = hunterItems[ref];
                items.clear();
                for (const CHunterItemName& item : hunter->Items) items.push_back(item.Name);
            }
            if (has)
                Status(s, ref, kind, false);
        }
        s.U16(n);
        for (uint32_t i = 0; i < n && ok; ++i) {
            CObjectRef ref;
            int32_t kind = 0, count = 0;
            s.Ref(ref);
            s.U8(kind);
            s.U8(count);
            for (int e = 0; e < count && ok; ++e) {
                std::unique_ptr<CAgentEvent> event = CreateAgentEvent(kind);
                ok = event && Record(s, *event);
                if (const auto* r = dynamic_cast<const EventStatusRecord*>(event.get()); ok && r)
                    hunterRecords.emplace_back(ref, *r);
            }
        }
        ok = ok && s.Ok() && s.Room() == 0;
    }
    void Statuses(const Bytes& m) {
        CUnpacker s(m.data(), static_cast<int>(m.size()));
        uint32_t n = 0;
        s.U16(n);
        for (uint32_t i = 0; i < n && ok && s.Ok(); ++i) {
            CObjectRef ref;
            s.Ref(ref);
            auto it = kinds.find(ref);
            if (it == kinds.end())
                return;  // as a client does: the rest is skipped
            Status(s, ref, it->second, true);
        }
    }
};

// ---- sample data
// Sets every prey group count of the base's global variables to 0: a level then
// makes no animal group (the program needs no animal agent for a game).
inline void RemoveAnimalGroups(TempBase& base) {
    const std::string path = "Game/Data/Globals/Profile.txt";
    const std::string text = base.ReadFile(path);
    static const std::regex prey(R"(Prey\[(\w+)\](\[\w+\])? = [^;]*;)");
    base.WriteFile(path, std::regex_replace(text, prey,
                                            "Prey[$1]$2 = Groups: 0, EasyGroups: 0, "
                                            "NormalGroups: 0, ExpertGroups: 0;"));
}

// Only whitetails: one group of them (at every difficulty) and no other animal.
inline void OneWhitetailGroup(TempBase& base) {
    RemoveAnimalGroups(base);
    const std::string path = "Game/Data/Globals/Profile.txt";
    static const std::regex whitetail(R"(Prey\[Whitetail\](\[\w+\])? = [^;]*;)");
    base.WriteFile(path, std::regex_replace(base.ReadFile(path), whitetail,
                                            "Prey[Whitetail]$1 = Groups: 1, EasyGroups: 1, "
                                            "NormalGroups: 1, ExpertGroups: 1;"));
}

// Whitetails that never move from where the game places them: each gait's speed is
// naught (a story that must know where a deer dies, however slow the machine).
inline void StillWhitetails(TempBase& base) {
    const std::string path = "Game/Data/Animals/Whitetail/Profile.txt";
    const std::string deer = base.ReadFile(path);
    static const std::regex velocity(R"((Velocity\[\w+\]) = [0-9.]+;)");
    const std::string still = std::regex_replace(deer, velocity, "$1 = 0;");
    EXPECT_NE(still, deer) << "the whitetail's profile names no gait's speed";
    base.WriteFile(path, still);
}

// The data without one of the items that ship with the game (its line of the
// items' list goes; the program loads only the items listed).
inline void WithoutShippedItem(TempBase& base, const std::string& item) {
    const std::string path = "Game/Data/Items/QRWONE.txt";
    const std::string listed = base.ReadFile(path);
    const std::string without = std::regex_replace(listed, std::regex("\n" + item + "\n"), "\n");
    EXPECT_LT(without.size(), listed.size()) << item << " is not listed";
    base.WriteFile(path, without);
}

}  // namespace network_play
