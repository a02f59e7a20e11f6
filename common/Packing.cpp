/*
 * Little-endian packing primitives. Each one checks the signed room with Fits before touching the
 * buffer, then answers the bytes it used, or -1. Integers go through the Put/Get byte helpers, and
 * floats go through their 32-bit pattern. Vectors, quaternions and orientations are built from
 * those floats, with a NaN check on each component. Strings carry a one-byte length and blobs a
 * four-byte one, so readers can check the stored size against the room before copying.
 */
#include "common/Packing.h"

#include <cstring>

namespace {

// Little-endian byte order regardless of the host's.
void Put16(uint16_t v, uint8_t* p) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint32_t v, uint8_t* p) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
uint16_t Get16(const uint8_t* p) {
    // The low byte comes first. For example, bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    // Each byte is widened to uint32_t before shifting, so a top byte of 0x80 or more shifted by
    // 24 never reaches the sign bit of int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutFloat(float v, uint8_t* p) {
    uint32_t bits;
    // memcpy moves the bit pattern without a type pun. The float then goes on the wire with
    // Put32's byte order.
    std::memcpy(&bits, &v, 4);
    Put32(bits, p);
}
float GetFloat(const uint8_t* p) {
    uint32_t bits = Get32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
bool IsNaN(float v) {
    // NaN is the only float value that compares unequal to itself.
    return v != v;
}

// Room is a signed count: anything below the need (negative included) is refused.
bool Fits(int room, int64_t need) {
    // The comparison is done in 64 bits, so a need of a blob length plus 4 cannot wrap. A room of
    // -1 against a need of 1 is refused.
    return static_cast<int64_t>(room) >= need;
}

}  // namespace

int PackU8(uint8_t value, uint8_t* buffer, int room) {
    if (!Fits(room, 1))
        return -1;
    buffer[0] = value;
    return 1;
}

int UnpackU8(const uint8_t* buffer, int room, uint8_t* out) {
    if (!Fits(room, 1))
        return -1;
    *out = buffer[0];
    return 1;
}

int PackU16(uint16_t value, uint8_t* buffer, int room) {
    if (!Fits(room, 2))
        return -1;
    Put16(value, buffer);
    return 2;
}

int UnpackU16(const uint8_t* buffer, int room, uint16_t* out) {
    if (!Fits(room, 2))
        return -1;
    *out = Get16(buffer);
    return 2;
}

int PackU32(uint32_t value, uint8_t* buffer, int room) {
    if (!Fits(room, 4))
        return -1;
    Put32(value, buffer);
    return 4;
}

int PackU32(int32_t value, uint8_t* buffer, int room) {
    return PackU32(static_cast<uint32_t>(value), buffer, room);
}

int UnpackU32(const uint8_t* buffer, int room, uint32_t* out) {
    if (!Fits(room, 4))
        return -1;
    *out = Get32(buffer);
    return 4;
}

int UnpackU32(const uint8_t* buffer, int room, int32_t* out) {
    if (!Fits(room, 4))
        return -1;
    *out = static_cast<int32_t>(Get32(buffer));
    return 4;
}

int PackDword(uint32_t value, uint8_t* buffer, int room) {
    return PackU32(value, buffer, room);
}
int PackDword(int32_t value, uint8_t* buffer, int room) {
    return PackU32(value, buffer, room);
}
int UnpackDword(const uint8_t* buffer, int room, uint32_t* out) {
    return UnpackU32(buffer, room, out);
}
int UnpackDword(const uint8_t* buffer, int room, int32_t* out) {
    return UnpackU32(buffer, room, out);
}

int PackFloat(float value, uint8_t* buffer, int room) {
    if (!Fits(room, 4) || IsNaN(value))
        return -1;
    PutFloat(value, buffer);
    return 4;
}

int UnpackFloat(const uint8_t* buffer, int room, float* out) {
    if (!Fits(room, 4))
        return -1;
    *out = GetFloat(buffer);
    // The value is stored before the NaN test, so *out holds the NaN when -1 is answered.
    return IsNaN(*out) ? -1 : 4;
}

int PackVector3(const vec3& value, uint8_t* buffer, int room) {
    if (!Fits(room, 12) || IsNaN(value.x) || IsNaN(value.y) || IsNaN(value.z))
        return -1;
    PutFloat(value.x, buffer);
    PutFloat(value.y, buffer + 4);
    PutFloat(value.z, buffer + 8);
    return 12;
}

int UnpackVector3(const uint8_t* buffer, int room, vec3* out) {
    if (!Fits(room, 12))
        return -1;
    *out = vec3(GetFloat(buffer), GetFloat(buffer + 4), GetFloat(buffer + 8));
    return IsNaN(out->x) || IsNaN(out->y) || IsNaN(out->z) ? -1 : 12;
}

int PackQuaternion(const quat& value, uint8_t* buffer, int room) {
    if (!Fits(room, 16) || IsNaN(value.x) || IsNaN(value.y) || IsNaN(value.z) || IsNaN(value.w))
        return -1;
    PutFloat(value.x, buffer);
    PutFloat(value.y, buffer + 4);
    PutFloat(value.z, buffer + 8);
    PutFloat(value.w, buffer + 12);
    return 16;
}

int UnpackQuaternion(const uint8_t* buffer, int room, quat* out) {
    if (!Fits(room, 16))
        return -1;
    quat q;
    q.x = GetFloat(buffer);
    q.y = GetFloat(buffer + 4);
    q.z = GetFloat(buffer + 8);
    q.w = GetFloat(buffer + 12);
    // The components are tested on the local copy, so *out changes only when all four are numbers.
    if (IsNaN(q.x) || IsNaN(q.y) || IsNaN(q.z) || IsNaN(q.w))
        return -1;
    *out = q;
    return 16;
}

int PackOrientation(const mat3& frame, uint8_t* buffer, int room) {
    quat q;
    // The NaN refusal applies to the quaternion built from the frame, inside PackQuaternion.
    UVNToQuaternion(frame, &q);
    return PackQuaternion(q, buffer, room);
}

int UnpackOrientation(const uint8_t* buffer, int room, mat3* out) {
    quat q;
    int used = UnpackQuaternion(buffer, room, &q);
    if (used < 0)
        return -1;
    QuaternionToUVN(q, out);
    return used;
}

namespace {

// Length of the text to its terminator, without reading past 256 bytes.
size_t BoundedLength(const char* text) {
    if (!text)
        return 0;
    // The search is bounded at 256 bytes. When no terminator is found there, the answer is 256,
    // which PackString refuses as longer than 255.
    const void* end = std::memchr(text, 0, 256);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : 256;
}

// The byte count n of the string stored at buffer, or -1 when its length byte
// and n bytes do not fit room.
int StoredStringBytes(const uint8_t* buffer, int room) {
    if (!Fits(room, 1))
        return -1;
    const int n = buffer[0];
    // n is at most 255, so n + 1 cannot overflow. With room 5, a length byte of 4 needs 5 and
    // fits, while a length byte of 5 answers -1.
    return Fits(room, n + 1) ? n : -1;
}

// Text length of the n stored bytes: up to the first 0 byte inside them.
size_t StoredTextLength(const uint8_t* bytes, size_t n) {
    const void* end = std::memchr(bytes, 0, n);
    return end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : n;
}

}  // namespace

int PackString(const char* text, uint8_t* buffer, int room) {
    size_t n = BoundedLength(text);
    // The +1 is for the length byte. For example, "abc" needs room 4 and answers 4.
    if (n > 255 || !Fits(room, static_cast<int64_t>(n) + 1))
        return -1;
    buffer[0] = static_cast<uint8_t>(n);
    if (n)
        std::memcpy(buffer + 1, text, n);
    return static_cast<int>(n) + 1;
}

int PackStdString(const std::string& text, uint8_t* buffer, int room) {
    return PackString(text.c_str(), buffer, room);
}

int UnpackString(const uint8_t* buffer, int room, std::string* out) {
    const int n = StoredStringBytes(buffer, room);
    if (n < 0)
        return -1;
    // The answer is n + 1 even when a 0 byte shortens the text, so the caller skips every stored
    // byte.
    out->assign(reinterpret_cast<const char*>(buffer + 1), StoredTextLength(buffer + 1, n));
    return n + 1;
}

int UnpackString(const uint8_t* buffer, int room, char* out, size_t outSize) {
    const int n = StoredStringBytes(buffer, room);
    if (n < 0)
        return -1;
    size_t len = StoredTextLength(buffer + 1, n);
    // The terminator needs its own byte. For example, a stored "abc" needs outSize 4 or more.
    if (len + 1 > outSize)
        return -1;
    if (len)
        std::memcpy(out, buffer + 1, len);
    out[len] = '\0';
    return n + 1;
}

int PackBlob(const void* data, uint32_t length, uint8_t* buffer, int room) {
    // Fits against an int room keeps need at or below INT_MAX, so the cast back to int in the
    // return cannot overflow.
    int64_t need = static_cast<int64_t>(length) + 4;
    if (!Fits(room, need))
        return -1;
    Put32(length, buffer);
    if (length)
        std::memcpy(buffer + 4, data, length);
    return static_cast<int>(need);
}

int UnpackBlob(const uint8_t* buffer, int room, void* out, uint32_t expectedLength) {
    int64_t need = static_cast<int64_t>(expectedLength) + 4;
    if (!Fits(room, need))
        return -1;
    // A stored length other than expectedLength is refused before any copy, so out is never partly
    // filled.
    if (Get32(buffer) != expectedLength)
        return -1;
    if (expectedLength)
        std::memcpy(out, buffer + 4, expectedLength);
    return static_cast<int>(need);
}

uint32_t ByteSum(const uint8_t* bytes, int count) {
    uint32_t sum = 0;
    // The sum wraps modulo 2^32. A count of zero or less gives 0.
    for (int i = 0; i < count; ++i) sum += bytes[i];
    return sum;
}

int IsBitClear(uint32_t mask, int bit) {
    // Masking the index to 0..31 keeps the shift defined. For example, bit 33 tests bit 1, and bit
    // -1 tests bit 31.
    return (mask & (1u << (static_cast<unsigned>(bit) & 31u))) == 0 ? 1 : 0;
}

void SetBit(uint32_t* mask, int bit) {
    *mask |= 1u << (static_cast<unsigned>(bit) & 31u);
}

void ClearBit(uint32_t* mask, int bit) {
    *mask &= ~(1u << (static_cast<unsigned>(bit) & 31u));
}
