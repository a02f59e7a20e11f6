#include "match/PacketBuffer.h"

#include <cstring>

#include "engine/core/Util.h"
#include "common/Packing.h"
#include "common/Scrambler.h"

namespace {

constexpr int kBlocksInitial = 4096;
constexpr int kBlocksGrow = 1024;
constexpr int kItemHeader = 2;  // the u16 length before each message
// Stands in for a queue seed of 0 (both ends replace it the same way).
const uint32_t kZeroSeedStandIn = CScrambler::MakeSeed(0, 0);

}  // namespace

void CPacketBuffer::FreeBytes::operator()(uint8_t* p) const {
    FastFree(p);
}

CPacketBuffer::CPacketBuffer(int flag, uint32_t seed)
    : m_flag(flag), m_seed(seed != 0 ? seed : kZeroSeedStandIn) {}

CPacketBuffer::~CPacketBuffer() {
    m_blocks.Finish();
    FreeAll();
}

int CPacketBuffer::Init() {
    if (!m_blocks.Init(kBlocksInitial, kBlocksGrow))
        return 0;
    FreeAll();
    return 1;
}

void CPacketBuffer::Finish() {
    m_blocks.Finish();
}

int CPacketBuffer::Append(std::deque<Entry>& list, const void* data, int length, int* error) {
    if (length == 0)
        return 1;
    if (length < 0 || length > kMaxMessage || !data)
        return 0;
    auto* copy = static_cast<uint8_t*>(FastAlloc(static_cast<size_t>(length)));
    if (!copy) {
        *error = 1;
        return 0;
    }
    std::memcpy(copy, data, static_cast<size_t>(length));
    Entry entry;
    entry.bytes.reset(copy);
    entry.length = static_cast<uint32_t>(length);
    list.push_back(std::move(entry));
    return 1;
}

int CPacketBuffer::PushOutgoing(const void* data, int length) {
    return Append(m_outgoing, data, length, &m_error);
}

int CPacketBuffer::PushIncoming(const void* data, int length) {
    return Append(m_incoming, data, length, &m_error);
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
    return entry.bytes.get();
}

void CPacketBuffer::FreeIncoming() {
    m_incoming.clear();
}

void CPacketBuffer::FreeOutgoing() {
    m_outgoing.clear();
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
        std::memcpy(buffer + written + kItemHeader, entry.bytes.get(), static_cast<size_t>(n));
        written += n + kItemHeader;
        room -= n + kItemHeader;
        m_outgoing.pop_front();
    }
    if (m_outgoing.empty())
        m_pendingCalls = 0;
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
    m_blocks.ReleaseAllBlocks();
    auto* run = static_cast<uint8_t*>(m_blocks.AllocMemBlock(length));
    if (!run) {
        m_error = 1;
        return 0;
    }
    std::memcpy(run, data, static_cast<size_t>(length));
    CScrambler& scrambler = GetScrambler();
    scrambler.SetSeed(m_seed);
    scrambler.Apply(run, static_cast<size_t>(length));
    int answer = 1;
    int pos = 0;
    while (pos < length) {
        uint16_t n = 0;
        const int left = length - pos;
        if (UnpackU16(run + pos, left, &n) != kItemHeader || n > left - kItemHeader) {
            m_error = 1;
            answer = 0;
            break;
        }
        if (n > 0 && !PushIncoming(run + pos + kItemHeader, n)) {
            answer = 0;  // out of memory: the error flag is set
            break;
        }
        pos += kItemHeader + n;
    }
    m_blocks.ReleaseAllBlocks();
    return answer;
}
