#include "match/PacketBuffer.h"

#include <cstring>
#include <new>

#include "common/Packing.h"
#include "common/Scrambler.h"

namespace {

constexpr int kItemHeader = 2;  // the u16 length before each message
// Stands in for a queue seed of 0 (both ends replace it the same way).
const uint32_t kZeroSeedStandIn = CScrambler::MakeSeed(0, 0);

}  // namespace

uint8_t* CPacketBuffer::MessageBytes::Take(size_t length) {
    const size_t room = (length + 15) & ~size_t{15};
    while (m_chunk < m_chunks.size()) {
        if (m_used + room <= m_chunks[m_chunk].size) {
            uint8_t* at = m_chunks[m_chunk].bytes.get() + m_used;
            m_used += room;
            return at;
        }
        ++m_chunk;
        m_used = 0;
    }
    Chunk chunk;
    chunk.size = room > kChunkBytes ? room : kChunkBytes;
    chunk.bytes.reset(new (std::nothrow) uint8_t[chunk.size]);
    if (!chunk.bytes)
        return nullptr;
    m_chunks.push_back(std::move(chunk));
    m_chunk = m_chunks.size() - 1;
    m_used = room;
    return m_chunks.back().bytes.get();
}

void CPacketBuffer::MessageBytes::Reset() {
    m_chunk = 0;
    m_used = 0;
    size_t kept = 0, count = 0;
    while (count < m_chunks.size() && kept + m_chunks[count].size <= kKeptBytes)
        kept += m_chunks[count++].size;
    m_chunks.resize(count);
}

CPacketBuffer::CPacketBuffer(int flag, uint32_t seed)
    : m_flag(flag), m_seed(seed != 0 ? seed : kZeroSeedStandIn) {}

CPacketBuffer::~CPacketBuffer() {
    FreeAll();
}

int CPacketBuffer::Init() {
    FreeAll();
    return 1;
}

int CPacketBuffer::Append(std::deque<Entry>& list, MessageBytes& bytes, const void* data,
                          int length, int* error) {
    if (length == 0)
        return 1;
    if (length < 0 || length > kMaxMessage || !data)
        return 0;
    uint8_t* copy = bytes.Take(static_cast<size_t>(length));
    if (!copy) {
        *error = 1;
        return 0;
    }
    std::memcpy(copy, data, static_cast<size_t>(length));
    Entry entry;
    entry.bytes = copy;
    entry.length = static_cast<uint32_t>(length);
    list.push_back(entry);
    return 1;
}

int CPacketBuffer::PushOutgoing(const void* data, int length) {
    return Append(m_outgoing, m_outgoingBytes, data, length, &m_error);
}

int CPacketBuffer::PushIncoming(const void* data, int length) {
    return Append(m_incoming, m_incomingBytes, data, length, &m_error);
}

const uint8_t* CPacketBuffer::Take(int index, int* length, int* unread) {
    if (length)
        *length = 0;
    if (index < 0 || index >= Count())
        return nullptr;
    Entry& entry = m_incoming[static_cast<size_t>(index)];
    if (length)
        *length = static_cast<int>(entry.length);
    if (unread) {
        *unread = static_cast<int>(entry.unread);
        entry.unread = 0;
    }
    return entry.bytes;
}

void CPacketBuffer::FreeIncoming() {
    m_incoming.clear();
    m_incomingBytes.Reset();
}

void CPacketBuffer::FreeOutgoing() {
    m_outgoing.clear();
    m_outgoingBytes.Reset();
}

void CPacketBuffer::FreeAll() {
    FreeIncoming();
    FreeOutgoing();
}

int CPacketBuffer::TakeOutgoing(int room, uint8_t* buffer, int* length) {
    if (length)
        *length = 0;
    if (!buffer || room < 0)
        room = 0;
    int written = 0;
    while (!m_outgoing.empty()) {
        Entry& entry = m_outgoing.front();
        const int n = static_cast<int>(entry.length);
        if (room < n + kItemHeader) {
            ++m_pendingCalls;
            break;
        }
        PackU16(static_cast<uint16_t>(n), buffer + written, room);
        std::memcpy(buffer + written + kItemHeader, entry.bytes, static_cast<size_t>(n));
        written += n + kItemHeader;
        room -= n + kItemHeader;
        m_outgoing.pop_front();
    }
    if (m_outgoing.empty()) {
        m_pendingCalls = 0;
        m_outgoingBytes.Reset();
    }
    if (written > 0) {
        CScrambler& scrambler = GetScrambler();
        scrambler.SetSeed(m_seed);
        scrambler.Apply(buffer, static_cast<size_t>(written));
    }
    if (length)
        *length = written;
    if (m_pendingCalls > kMaxPendingCalls) {
        m_error = 1;
        return 0;
    }
    return 1;
}

int CPacketBuffer::PutIncoming(const uint8_t* data, int length) {
    if (length <= 0 || !data)
        return 0;
    // The run is unscrambled into the incoming bytes as it is copied (one pass where
    // the seed's key is kept) and its messages are read in place there.
    uint8_t* run = m_incomingBytes.Take(static_cast<size_t>(length));
    if (!run) {
        m_error = 1;
        return 0;
    }
    CScrambler& scrambler = GetScrambler();
    if (const uint8_t* key = scrambler.RunKey(m_seed, static_cast<size_t>(length))) {
        CScrambler::XorInto(run, data, key, static_cast<size_t>(length));
    } else {
        std::memcpy(run, data, static_cast<size_t>(length));
        scrambler.Scramble(m_seed, run, static_cast<size_t>(length));
    }
    int pos = 0;
    while (pos < length) {
        uint16_t n = 0;
        const int left = length - pos;
        if (UnpackU16(run + pos, left, &n) != kItemHeader || n > left - kItemHeader) {
            m_error = 1;
            return 0;
        }
        if (n > 0) {
            Entry entry;
            entry.bytes = run + pos + kItemHeader;
            entry.length = n;
            m_incoming.push_back(entry);
        }
        pos += kItemHeader + n;
    }
    return 1;
}
