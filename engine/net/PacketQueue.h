#pragma once
// CPacketQueue: the interface of a queue that the engine's network objects carry
// (CServer, CClient). The game attaches one queue per connection and queue index;
// each frame the engine asks every attached queue for the bytes to transmit and
// hands it each transmission received, whole. The engine also keeps the
// connection's latency in the queue.
#include <cstdint>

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
    // How the engine carries this queue: 1 reliable and ordered; 0 unreliable and
    // sequenced (a transmission older than one already delivered is never
    // delivered). Read by the engine whenever it sends.
    virtual int GetFlag() { return 0; }

    // The connection's round trip in seconds, kept up to date by the engine while
    // the queue is attached; 0.0 before.
    float GetLatency() const { return m_latency; }
    void SetLatency(float seconds) { m_latency = seconds; }  // called by the engine

    // The room the engine offers TakeOutgoing: a 64 KiB message plus its length.
    static constexpr int kMinTakeRoom = 65536 + 2;

private:
    float m_latency = 0.0f;
};
