/*
 * Frames, scrambles and parses peer messages. Outgoing messages are appended to one contiguous
 * run, each behind a little-endian u16 length. TakeOutgoing copies out as many whole items as fit
 * the room, scrambling them with the buffer's seed. An incoming run is unscrambled into chunked
 * storage and split in place into entries whose pointers stay valid until FreeIncoming. Failures
 * set m_error and return 0.
 */
#include "match/PacketBuffer.h"

#include <cstring>
#include <new>

#include "common/Scrambler.h"

namespace {

constexpr int kItemHeader = 2;  // the u16 length before each message
// Stands in for a queue seed of 0 (both ends replace it the same way).
const uint32_t kZeroSeedStandIn = CScrambler::MakeSeed(0, 0);

}  // namespace

uint8_t* CPacketBuffer::MessageBytes::Take(size_t length) {
    // Sizes round up to 16 bytes, so 20 takes 32. Chunks are used front to back, and the unused
    // tail of a passed chunk is not revisited until Reset.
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
    // A request bigger than kChunkBytes gets a chunk of its own size. On allocation failure null
    // is returned and nothing changes.
    chunk.size = room > kChunkBytes ? room : kChunkBytes;
    chunk.bytes.reset(new (std::nothrow) uint8_t[chunk.size]);
    if (!chunk.bytes)
        return nullptr;
    m_chunks.push_back(std::move(chunk));
    m_chunk = m_chunks.size() - 1;
    m_used = room;
    return m_chunks.back().bytes.get();
}

// Leading chunks are kept while their total stays within kKeptBytes, and the rest are freed.
// Pointers already handed out into kept chunks are reused by later takes.
void CPacketBuffer::MessageBytes::Reset() {
    m_chunk = 0;
    m_used = 0;
    size_t kept = 0, count = 0;
    while (count < m_chunks.size() && kept + m_chunks[count].size <= kKeptBytes)
        kept += m_chunks[count++].size;
    m_chunks.resize(count);
}

bool CPacketBuffer::FramedRun::Grow(size_t more) {
    const size_t size = Size();
    // The capacity starts at least at 4096 and doubles until the live bytes plus more fit. With
    // 4096, 3000 live bytes and 1000 more, no allocation happens and the live bytes are moved to
    // the front.
    size_t capacity = m_capacity > 4096 ? m_capacity : 4096;
    while (capacity < size + more) capacity *= 2;
    if (capacity == m_capacity) {  // the room is there once the taken bytes go
        std::memmove(m_bytes.get(), Data(), size);
    } else {
        std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[capacity]);
        if (!bytes)
            return false;
        if (size > 0)
            std::memcpy(bytes.get(), Data(), size);
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }
    m_head = 0;
    m_end = size;
    return true;
}

bool CPacketBuffer::FramedRun::Append(const void* data, uint16_t length) {
    const size_t item = kItemHeader + size_t{length};
    if (m_capacity - m_end < item && !Grow(item))
        return false;
    uint8_t* at = m_bytes.get() + m_end;
    // The length is written low byte first: 300 becomes 0x2C, 0x01.
    at[0] = static_cast<uint8_t>(length & 0xFFu);
    at[1] = static_cast<uint8_t>(length >> 8);
    std::memcpy(at + kItemHeader, data, length);
    m_end += item;
    ++m_count;
    return true;
}

size_t CPacketBuffer::FramedRun::Fitting(size_t room, size_t* items) const {
    // Only whole items are counted, so the returned bytes always end on an item boundary.
    if (Size() <= room) {
        *items = m_count;
        return Size();
    }
    // Some item does not fit, so the walk ends inside the run.
    const uint8_t* run = Data();
    size_t bytes = 0, count = 0;
    for (;;) {
        const size_t item = kItemHeader + (run[bytes] | size_t{run[bytes + 1]} << 8);
        if (room - bytes < item)
            break;
        bytes += item;
        ++count;
    }
    *items = count;
    return bytes;
}

void CPacketBuffer::FramedRun::Drop(size_t bytes, size_t items) {
    m_head += bytes;
    m_count -= items;
    // Once every item is taken, the positions go back to the start of the buffer.
    if (m_count == 0)
        m_head = m_end = 0;
}

void CPacketBuffer::FramedRun::Reset() {
    m_head = m_end = m_count = 0;
    // A buffer grown past kKeptBytes is freed. A smaller one is kept for reuse.
    if (m_capacity > kKeptBytes) {
        m_bytes.reset();
        m_capacity = 0;
    }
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

int CPacketBuffer::PushOutgoing(const void* data, int length) {
    // An empty message succeeds without being queued. An out-of-range length or null data fails
    // without setting m_error, while an allocation failure does set it.
    if (length == 0)
        return 1;
    if (length < 0 || length > kMaxMessage || !data)
        return 0;
    if (!m_outgoing.Append(data, static_cast<uint16_t>(length))) {
        m_error = 1;
        return 0;
    }
    return 1;
}

int CPacketBuffer::PushIncoming(const void* data, int length) {
    if (length == 0)
        return 1;
    if (length < 0 || length > kMaxMessage || !data)
        return 0;
    uint8_t* copy = m_incomingBytes.Take(static_cast<size_t>(length));
    if (!copy) {
        m_error = 1;
        return 0;
    }
    std::memcpy(copy, data, static_cast<size_t>(length));
    Entry entry;
    entry.bytes = copy;
    // An entry pushed this way carries a default transmission stamp.
    entry.length = static_cast<uint32_t>(length);
    m_incoming.push_back(entry);
    return 1;
}

CTransmissionStamp CPacketBuffer::StampOf(int index) const {
    if (index < 0 || index >= Count())
        return CTransmissionStamp();
    return m_incoming[static_cast<size_t>(index)].stamp;
}

const uint8_t* CPacketBuffer::Take(int index, int* length, int* unread) {
    if (length)
        *length = 0;
    if (index < 0 || index >= Count())
        return nullptr;
    Entry& entry = m_incoming[static_cast<size_t>(index)];
    if (length)
        *length = static_cast<int>(entry.length);
    // The unread flag is reported once and then cleared.
    if (unread) {
        *unread = static_cast<int>(entry.unread);
        entry.unread = 0;
    }
    // The pointer refers into the incoming chunks and is valid only until FreeIncoming.
    return entry.bytes;
}

void CPacketBuffer::FreeIncoming() {
    m_incoming.clear();
    // The entry vector's memory is given back when it would hold more than kKeptBytes.
    if (m_incoming.capacity() * sizeof(Entry) > kKeptBytes)
        std::vector<Entry>().swap(m_incoming);
    m_incomingBytes.Reset();
}

void CPacketBuffer::FreeOutgoing() {
    m_outgoing.Reset();
}

void CPacketBuffer::FreeAll() {
    FreeIncoming();
    FreeOutgoing();
}

int CPacketBuffer::TakeOutgoing(int room, uint8_t* buffer, int* length) {
    if (length)
        *length = 0;
    // A null buffer is treated as zero room, so nothing is copied out.
    if (!buffer || room < 0)
        room = 0;
    size_t items = 0;
    const size_t written = m_outgoing.Fitting(static_cast<size_t>(room), &items);
    if (written > 0) {
        // The items are scrambled as they are copied out (one pass where the seed's
        // key is kept).
        GetScrambler().ScrambleInto(m_seed, buffer, m_outgoing.Data(), written);
    }
    m_outgoing.Drop(written, items);
    // Each call that leaves items behind counts as pending. More than kMaxPendingCalls in a row
    // sets m_error and returns 0, after the bytes of that call were already taken.
    if (m_outgoing.Count() == 0) {
        m_pendingCalls = 0;
        m_outgoing.Reset();
    } else {
        ++m_pendingCalls;
    }
    if (length)
        *length = static_cast<int>(written);
    if (m_pendingCalls > kMaxPendingCalls) {
        m_error = 1;
        return 0;
    }
    return 1;
}

int CPacketBuffer::OutgoingLength(int room) {
    size_t items = 0;
    // Reports the same whole-item byte count TakeOutgoing would copy, without removing anything.
    return static_cast<int>(m_outgoing.Fitting(room > 0 ? static_cast<size_t>(room) : 0, &items));
}

int CPacketBuffer::PutIncoming(const uint8_t* data, int length) {
    return PutStampedIncoming(data, length, CTransmissionStamp());
}

int CPacketBuffer::PutStampedIncoming(const uint8_t* data, int length,
                                      const CTransmissionStamp& stamp) {
    if (length <= 0 || !data)
        return 0;
    // The run is unscrambled into the incoming bytes as it is copied (one pass where
    // the seed's key is kept) and its messages are read in place there.
    uint8_t* run = m_incomingBytes.Take(static_cast<size_t>(length));
    if (!run) {
        m_error = 1;
        return 0;
    }
    GetScrambler().ScrambleInto(m_seed, run, data, static_cast<size_t>(length));
    int pos = 0;
    // Every item in the run must be complete. A short header or an overlong length sets m_error
    // and returns 0, and the entries already pushed from the run stay. For the run 05 00, then
    // five bytes, then 00 00, one entry is made and the empty item is skipped.
    while (pos < length) {
        const int left = length - pos;
        if (left < kItemHeader) {
            m_error = 1;
            return 0;
        }
        const int n = run[pos] | run[pos + 1] << 8;
        if (n > left - kItemHeader) {
            m_error = 1;
            return 0;
        }
        if (n > 0) {
            Entry entry;
            entry.bytes = run + pos + kItemHeader;
            entry.length = static_cast<uint32_t>(n);
            entry.stamp = stamp;
            m_incoming.push_back(entry);
        }
        pos += kItemHeader + n;
    }
    return 1;
}
