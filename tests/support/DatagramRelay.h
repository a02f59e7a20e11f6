#pragma once
// A UDP relay on 127.0.0.1 that stands between one client and a server port and
// drops or delays a share of the datagrams going either way, so tests see a
// lossy, reordering link. Decisions come from a seeded generator: a run repeats.
//
//   CDatagramRelay relay(server.GetPort(), {.lossShare = 0.2});
//   client.Connect(relay.GetAddress().c_str(), ...);
//   ... each step of the test loop: relay.Pump();
//
// A delayed datagram is held for 1..delayPumps calls of Pump, so datagrams
// overtake one another. With a latency, every datagram that is not lost waits
// latencyPumps calls, give or take up to jitterPumps (evenly), before it goes on
// (a delayed one its hold on top of that): with the test's transport clock moving
// a set time a call, a round trip of its own length.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "support/RelayEnds.h"

class CDatagramRelay {
public:
    struct Conditions {
        double lossShare = 0.0;   // share of datagrams dropped, 0..1
        double delayShare = 0.0;  // share of the rest held back
        int delayPumps = 4;       // longest hold, in calls of Pump
        uint32_t seed = 0x2545F491u;
        int latencyPumps = 0;  // every datagram's wait, in calls of Pump
        int jitterPumps = 0;   // plus or minus up to this
    };

    CDatagramRelay(int serverPort, const Conditions& conditions);
    ~CDatagramRelay();
    CDatagramRelay(const CDatagramRelay&) = delete;
    CDatagramRelay& operator=(const CDatagramRelay&) = delete;

    bool IsOpen() const { return m_ends.IsOpen(); }
    // Where the client sends: "127.0.0.1:port".
    std::string GetAddress() const { return m_ends.GetAddress(); }
    int GetPort() const { return m_ends.GetPort(); }
    void SetConditions(const Conditions& conditions);
    // Moves what waits on both sides and sends the held datagrams that are due.
    void Pump();

    uint64_t Forwarded() const { return m_forwarded; }
    uint64_t Dropped() const { return m_dropped; }
    uint64_t Delayed() const { return m_delayed; }
    // Datagrams that reached the client side from another sender than the client.
    uint64_t Strangers() const { return m_ends.Strangers(); }

private:
    struct Held {
        uint64_t due = 0;
        bool toServer = false;
        std::vector<uint8_t> bytes;
    };
    void Move(bool fromClient);
    void Send(bool toServer, const std::vector<uint8_t>& bytes);
    double Next();

    Conditions m_conditions;
    CRelayEnds m_ends;
    uint32_t m_rng;
    uint64_t m_pumps = 0;
    std::deque<Held> m_held;
    uint64_t m_forwarded = 0;
    uint64_t m_dropped = 0;
    uint64_t m_delayed = 0;
};
