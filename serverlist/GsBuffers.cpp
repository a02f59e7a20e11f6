/*
 * Appends NUL-terminated text, decimal numbers, single bytes, raw bytes and big-endian shorts to
 * the fixed output buffer, every write bounded by the room left, and collects key ids into the key
 * buffer.
 */
#include "serverlist/GsBuffers.h"

#include <cstdio>
#include <cstring>

void GsOutBuffer::AddString(const char* text) {
    if (m_used >= kSize)
        return;
    const size_t length = text ? std::strlen(text) : 0;
    const size_t room = static_cast<size_t>(kSize - m_used);
    // When the text and its NUL do not fit, room - 1 characters are kept so the NUL lands in the
    // last byte; with room 5 and a 10-character text, 4 characters and a NUL are written and
    // m_used reaches kSize.
    const size_t copied = length + 1 <= room ? length : room - 1;
    if (copied)
        std::memcpy(m_data + m_used, text, copied);
    m_data[m_used + static_cast<int>(copied)] = 0;
    m_used += static_cast<int>(copied) + 1;
}

void GsOutBuffer::AddInt(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    AddString(text);
}

bool GsOutBuffer::AddByte(uint8_t byte) {
    if (m_used >= kSize)
        return false;
    m_data[m_used++] = byte;
    return true;
}

void GsOutBuffer::AddBytes(const void* data, int length) {
    if (length <= 0)
        return;
    if (length > Room())
        length = Room();
    std::memcpy(m_data + m_used, data, static_cast<size_t>(length));
    m_used += length;
}

bool GsOutBuffer::AddShortBE(uint16_t value) {
    if (Room() < 2)
        return false;
    m_data[m_used++] = static_cast<uint8_t>(value >> 8);
    m_data[m_used++] = static_cast<uint8_t>(value & 0xFF);
    return true;
}

void GsKeyBuffer::Add(int id) {
    // An id must fit in one byte, and 0 and 255 are refused as well.
    if (id < 1 || id > 254 || m_count >= kMaxKeys)
        return;
    m_ids[m_count++] = static_cast<uint8_t>(id);
}
