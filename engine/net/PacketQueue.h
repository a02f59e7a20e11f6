#pragma once
// CPacketQueue: the interface of a queue that the engine's network objects carry
// (CServer, CClient). The game attaches one queue per connection and queue index;
// each frame the engine asks every attached queue for the bytes to transmit and
// hands it each transmission received, whole. The engine also keeps the
// connection's latency in the queue.
//
// Every transmission carries the sender's stamp (CTransmissionStamp): which of
// its updates sent it and when, by its own clock. The queues of one connection
// travel apart (a reliable queue's transmission may come after an unreliable
// one sent later), so a receiver that must know in which order the sender did
// things reads the stamps, not the order of arrival.
#include <cstdint>

// When a transmission was sent, as its sender stamped it and as this side saw it
// come.
struct CTransmissionStamp {
    // The sender's update that sent it (CServer/CClient UpdateOutgoingNetworkData):
    // every transmission of one update, on any queue, carries the same number, and
    // a later update a larger one (from 1; 0: not stamped).
    uint32_t sequence = 0;
    // The sender's clock when it sent it, in milliseconds (its own zero). The
    // transport's clock is the machine's monotonic clock: a correction of the
    // wall clock never moves it.
    uint32_t sentMs = 0;
    // How much longer than the quickest transmission of the connection it took to
    // come, in seconds: a transmission held back by the network (or by its
    // sender, and stamped earlier than it was sent) comes late. The quickest is
    // that of the last two spans of kQuickestSpanMs of this side's clock that
    // brought any, so that a jump of either side's clock, or two clocks that run a
    // little apart, leave later transmissions late for two spans at the most.
    float lateSeconds = 0.0f;

    // What the forgetting gives a sender: nothing he can use. A jump forward of
    // his clock makes his transmissions look quicker, which credits nothing
    // (lateness only ever refuses). To make one held back pass as timely, all he
    // sent over the last two spans must have been held back nearly as long: then
    // everything of his reaches the host that much later, as over a slow link,
    // and a shot he holds back while the rest of his transmissions flow is as late
    // as ever. A span without transmissions forgets nothing, so falling silent
    // before sending what he held back does not help him either.
    static constexpr uint32_t kQuickestSpanMs = 8000;
    // A connection whose reliable transmission stays unacknowledged this long
    // is given up, so the transport never brings one later than this and a
    // trip; a transmission later still was held back by its sender.
    static constexpr uint32_t kLinkGivesUpMs = 30000;
    static constexpr float kLongestTripSeconds = 2.0f;
    static constexpr float kMostTransportLateSeconds =
        static_cast<float>(kLinkGivesUpMs) / 1000.0f + kLongestTripSeconds;

    bool IsStamped() const { return sequence != 0; }
    // Whether this one was sent before `other`, by the sequences (which may wrap).
    bool IsBefore(const CTransmissionStamp& other) const {
        return static_cast<int32_t>(sequence - other.sequence) < 0;
    }
    // Seconds of the sender's clock from `earlier` to this one (negative when it
    // was sent before).
    float SecondsSince(const CTransmissionStamp& earlier) const {
        return static_cast<float>(static_cast<int32_t>(sentMs - earlier.sentMs)) / 1000.0f;
    }
};

class CPacketQueue {
public:
    CPacketQueue() = default;
    virtual ~CPacketQueue() = default;
    CPacketQueue(const CPacketQueue&) = delete;
    CPacketQueue& operator=(const CPacketQueue&) = delete;

    // Prepares the queue for use; non-zero on success. The engine never calls it.
    virtual int Init() { return 0; }
    // Releases what Init prepared. The engine never calls it.
    virtual void Finish() {}
    // Called by the engine: writes the bytes of the next transmission (at most
    // room bytes) into buffer and their count into *length; a length of 0 means
    // nothing is waiting. The engine offers at least kMinTakeRoom bytes and calls
    // again until the length is 0. Answers 0 when the queue is broken.
    virtual int TakeOutgoing(int room, uint8_t* buffer, int* length) {
        if (length)
            *length = 0;
        return 0;
    }
    // The length TakeOutgoing(room, ...) would write now, without taking anything,
    // so that the engine can take the bytes straight into the packet it sends; -1
    // when the queue can't tell (the engine then offers its own buffer).
    virtual int OutgoingLength(int room) { return -1; }
    // Called by the engine with one transmission received whole (length > 0).
    // Answers 0 when the bytes could not be taken.
    virtual int PutIncoming(const uint8_t* data, int length) { return 0; }
    // What the engine calls: the transmission with its stamp. A queue that keeps
    // no stamps takes the bytes alone.
    virtual int PutStampedIncoming(const uint8_t* data, int length,
                                   const CTransmissionStamp& /*stamp*/) {
        return PutIncoming(data, length);
    }
    // How the engine carries this queue: 1 reliable and ordered; 0 unreliable and
    // sequenced (a transmission older than one already delivered is never
    // delivered). Read by the engine whenever it sends.
    virtual int GetFlag() { return 0; }
    // Whether this side takes an unreliable transmission only after the reliable
    // transmissions its sender sent before it (the engine then holds it back until
    // they have come; its stamp counts them). Read whenever one arrives; 0 takes
    // each as it comes.
    virtual int WaitsForReliable() { return 0; }

    // The connection's round trip in seconds, kept up to date by the engine while
    // the queue is attached; 0.0 before.
    float GetLatency() const { return m_latency; }
    void SetLatency(float seconds) { m_latency = seconds; }  // called by the engine

    // The room the engine offers TakeOutgoing: a 64 KiB message plus its length.
    static constexpr int kMinTakeRoom = 65536 + 2;

private:
    float m_latency = 0.0f;
};
