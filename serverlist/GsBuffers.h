#pragma once
// The reporting side's buffers: the output buffer that replies and heartbeats
// are written into (2048 bytes with a used length), and the key buffer the
// key-list callback fills.
#include <cstddef>
#include <cstdint>

class GsOutBuffer {
public:
    static constexpr int kSize = 2048;

    // Copies text with its terminating NUL, cut at the room left (the last byte
    // kept NUL); nothing when the buffer is full.
    void AddString(const char* text);
    // The decimal text of value, as AddString.
    void AddInt(long long value);
    // One byte; false when there is no room.
    bool AddByte(uint8_t byte);
    // Raw bytes, cut at the room left.
    void AddBytes(const void* data, int length);
    // A 16-bit big-endian number; false (nothing written) without 2 bytes of room.
    bool AddShortBE(uint16_t value);

    int Used() const { return m_used; }
    int Room() const { return kSize - m_used; }
    const uint8_t* Data() const { return m_data; }
    void Reset() { m_used = 0; }
    // Back to an earlier length.
    void Truncate(int used) {
        if (used >= 0 && used < m_used)
            m_used = used;
    }

private:
    uint8_t m_data[kSize];
    int m_used = 0;
};

class GsKeyBuffer {
public:
    static constexpr int kMaxKeys = 254;

    // Adds a key id; ids outside 1-254 and keys beyond the 254th are dropped.
    void Add(int id);
    int Count() const { return m_count; }
    const uint8_t* Ids() const { return m_ids; }

private:
    uint8_t m_ids[kMaxKeys] = {};
    int m_count = 0;
};
