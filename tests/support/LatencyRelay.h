#pragma once
// CLatencyRelay: a UDP relay on 127.0.0.1, on a thread of its own, between one
// client program and its host, that carries each datagram as a path across the
// internet would: after a delay with jitter (so datagrams overtake one another),
// with a share lost and a share held back past those sent after it. Decisions come
// from a seeded generator; the times are the real clock's.
//
// The client's datagrams are told apart by what the transport put in them (its
// commands name their channels: channel 1 + i carries queue i, so the records
// travel on channel 2 and the statuses on channel 3), so a story can also hold
// back the datagrams that carry statuses alone, lose those a record overtakes, or
// hold back the ones that carry records:
//
//   CLatencyRelay relay(hostPort, {.toServer = {.delayMs = 150, .jitterMs = 50}});
//   client.Start({"-Connect:" + relay.GetAddress(), ...});
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/RelayEnds.h"

class CLatencyRelay {
public:
    // One way of the path.
    struct Path {
        double delayMs = 0.0;       // every datagram's delay
        double jitterMs = 0.0;      // plus or minus up to this, evenly
        double lossShare = 0.0;     // share of datagrams lost, 0..1
        double reorderShare = 0.0;  // share held back past the next ones
    };
    struct Conditions {
        Path toServer;
        Path toClient;
        // The client's statuses wait this many milliseconds more (a record sent
        // just after them comes first; those that came in a datagram with a record
        // travel on by themselves) ...
        double statusLagMs = 0.0;
        // ... and are lost when a record of the client's overtakes them.
        bool recordLosesLaggingStatuses = false;
        // The client's datagrams that carry a record wait this many milliseconds
        // more (statuses sent after them come first).
        double recordLagMs = 0.0;
        uint32_t seed = 0x51A7E11Au;
    };
    // What a datagram of the transport carries.
    struct Carried {
        bool records = false;   // a reliable command on the records' channel
        bool statuses = false;  // an unreliable command on the statuses' channel
    };
    struct Counts {
        uint64_t forwarded = 0;
        uint64_t lost = 0;
        uint64_t reordered = 0;
        uint64_t statusesLagged = 0;
        uint64_t statusesLost = 0;  // lost when a record overtook them
        uint64_t recordsLagged = 0;
        uint64_t paused = 0;  // dropped while the link was quiet (Pause)
    };

    CLatencyRelay(int serverPort, const Conditions& conditions);
    // Stops the thread; what it still held is never sent.
    ~CLatencyRelay();
    CLatencyRelay(const CLatencyRelay&) = delete;
    CLatencyRelay& operator=(const CLatencyRelay&) = delete;

    bool IsOpen() const { return m_ends.IsOpen(); }
    // Where the client sends: "127.0.0.1:port".
    std::string GetAddress() const { return m_ends.GetAddress(); }
    Counts GetCounts() const;
    // From `fromMs` milliseconds from now, for `lengthMs`, every datagram either
    // way is dropped as it comes: the link goes quiet for a moment, as a wireless
    // or mobile one does.
    void Pause(double fromMs, double lengthMs);
    // Ends a quiet window now, if one goes on.
    void Resume();

    // Reads the transport's commands in a datagram; a datagram it can't read
    // carries nothing it knows of.
    static Carried Classify(const uint8_t* bytes, size_t length);
    // Takes the commands that carry statuses out of a datagram: they come back as a
    // datagram of their own, with the same header (empty when there were none).
    static std::vector<uint8_t> TakeStatuses(std::vector<uint8_t>* datagram);

private:
    // Where a command lies in a datagram, and what it carries.
    struct Command {
        size_t offset = 0;
        size_t size = 0;
        bool records = false;
        bool statuses = false;
    };
    // The commands of a datagram, and the size of its header.
    static std::vector<Command> Commands(const uint8_t* bytes, size_t length, size_t* header);
    struct Held {
        double due = 0.0;  // milliseconds of the relay's clock
        bool toServer = false;
        bool laggingStatus = false;
        std::vector<uint8_t> bytes;
    };
    void Run();
    double NowMs() const;
    double Next();
    // Takes what waits on one side and schedules it.
    void Take(bool fromClient);
    void Schedule(bool toServer, std::vector<uint8_t> bytes);
    void SendDue();
    void Send(bool toServer, const std::vector<uint8_t>& bytes);

    Conditions m_conditions;
    CRelayEnds m_ends;
    uint32_t m_rng;
    // By when each is due; those due together in the order they came.
    std::multimap<double, Held> m_held;
    mutable std::mutex m_lock;
    Counts m_counts;
    double m_pauseFromMs = 0.0;  // the quiet window, on the relay's clock
    double m_pauseToMs = 0.0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
