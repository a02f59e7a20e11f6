#pragma once
// CPacketBuffer: one message queue of a network connection. The game pushes whole
// messages into its outgoing list and reads whole messages from its incoming list;
// the engine's network object, to which the queue is attached, takes the bytes to
// transmit (TakeOutgoing) and hands over the bytes received (PutIncoming).
//
// Transmission layout, before scrambling: a run of items (u16 length n,
// little-endian, then n message bytes), one per message. The whole run is
// scrambled with the queue's seed, from the seed again for every transmission, so
// a queue reads what a queue with the same seed wrote.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/PacketQueue.h"

class CPacketBuffer : public CPacketQueue {
public:
    // Longest message one item can frame (its length is 16 bits).
    static constexpr int kMaxMessage = 0xFFFF;
    // Consecutive TakeOutgoing calls that may leave messages behind before the
    // queue counts as broken.
    static constexpr int kMaxPendingCalls = 15;

    // flag: 1 reliable and ordered, 0 unreliable and sequenced (read by the
    // engine). seed: the scrambler seed of every transmission; a seed of 0 is
    // replaced by a fixed non-zero one, because the scrambler would otherwise
    // continue from whatever state the last user left.
    CPacketBuffer(int flag, uint32_t seed);
    ~CPacketBuffer() override;

    // Empties both lists; always 1.
    int Init() override;

    // Appends a copy of a message to the outgoing list. A length of 0 appends
    // nothing and answers 1. A message longer than kMaxMessage can't be framed:
    // it is refused with 0 and the error flag is left alone (callers split such
    // data). A failed allocation sets the error flag and answers 0.
    int PushOutgoing(const void* data, int length);
    // The same for the incoming list (PutIncoming uses it).
    int PushIncoming(const void* data, int length);
    // Number of messages in the incoming list.
    int Count() const { return static_cast<int>(m_incoming.size()); }
    // The bytes of incoming message index (still owned by the queue) and their
    // length; *unread gets the message's unread flag, which is then cleared.
    // Null for an index out of range.
    const uint8_t* Take(int index, int* length, int* unread = nullptr);
    // The stamp of the transmission incoming message index came in (not stamped
    // for a message pushed in whole, or an index out of range).
    CTransmissionStamp StampOf(int index) const;
    void FreeIncoming();
    void FreeOutgoing();
    void FreeAll();

    // Engine side (see CPacketQueue). TakeOutgoing packs as many whole messages as
    // fit into room; a message that does not fit stays queued, and after more than
    // kMaxPendingCalls such calls in a row the error flag is set and the answer is
    // 0. PutIncoming unscrambles and splits one transmission; data that do not
    // split exactly set the error flag and answer 0 (messages split off before the
    // fault stay). A length of 0 answers 0.
    int TakeOutgoing(int room, uint8_t* buffer, int* length) override;
    int OutgoingLength(int room) override;
    int PutIncoming(const uint8_t* data, int length) override;
    // PutIncoming, each message of the transmission keeping its stamp.
    int PutStampedIncoming(const uint8_t* data, int length,
                           const CTransmissionStamp& stamp) override;
    int GetFlag() override { return m_flag; }
    // Whether the engine hands this (unreliable) queue a transmission only after
    // the reliable ones its sender sent before it; off until set.
    int WaitsForReliable() override { return m_waitsForReliable; }
    void SetWaitsForReliable(bool waits) { m_waitsForReliable = waits ? 1 : 0; }

    // Set when memory ran out, received data did not split into messages, or
    // outgoing data stayed pending too long. Never cleared.
    int GetError() const { return m_error; }
    uint32_t GetSeed() const { return m_seed; }
    int GetPendingCalls() const { return m_pendingCalls; }
    int OutgoingCount() const { return static_cast<int>(m_outgoing.Count()); }

private:
    // The bytes of one list, one after another in chunks kept for the next ones:
    // the received runs (and messages pushed in whole) whose messages are read where
    // they lie (after their length items, so at no particular alignment). Once the
    // chunks have grown to a list's usual traffic, a message costs no allocation.
    // All of a list's bytes are given back at once, when the list is emptied.
    class MessageBytes {
    public:
        // Room for length bytes (16-byte aligned); null when memory is short.
        uint8_t* Take(size_t length);
        // Gives every message's bytes back; keeps up to kKeptBytes of chunks.
        void Reset();

    private:
        struct Chunk {
            std::unique_ptr<uint8_t[]> bytes;
            size_t size = 0;
        };
        static constexpr size_t kChunkBytes = 16 * 1024;
        std::vector<Chunk> m_chunks;
        size_t m_chunk = 0;  // the chunk taken from now
        size_t m_used = 0;   // its bytes taken
    };
    // The outgoing messages already framed as a transmission carries them (each
    // one's u16 length, then its bytes), one after another: a message is written
    // once when pushed, and a transmission is one unscrambled stretch of it that
    // is scrambled as it is copied out.
    class FramedRun {
    public:
        // Appends one item; false when memory is short (nothing appended).
        bool Append(const void* data, uint16_t length);
        // The items not taken yet, and their bytes.
        const uint8_t* Data() const { return m_bytes.get() + m_head; }
        size_t Size() const { return m_end - m_head; }
        size_t Count() const { return m_count; }
        // Bytes of the leading whole items that fit in room, and their count.
        size_t Fitting(size_t room, size_t* items) const;
        // Drops the leading items of bytes bytes (whole items, count of them).
        void Drop(size_t bytes, size_t items);
        // Drops every item; keeps up to kKeptBytes of room.
        void Reset();

    private:
        bool Grow(size_t more);
        std::unique_ptr<uint8_t[]> m_bytes;
        size_t m_capacity = 0;
        size_t m_head = 0;  // first byte not taken
        size_t m_end = 0;   // end of the last item
        size_t m_count = 0;
    };
    struct Entry {
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        uint32_t unread = 1;
        CTransmissionStamp stamp;
    };
    // Room a list keeps for its usual traffic when it is emptied.
    static constexpr size_t kKeptBytes = 256 * 1024;

    std::vector<Entry> m_incoming;
    MessageBytes m_incomingBytes;
    FramedRun m_outgoing;
    int m_flag;
    int m_waitsForReliable = 0;
    int m_error = 0;
    uint32_t m_seed;
    int m_pendingCalls = 0;
};
