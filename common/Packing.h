#pragma once
// The packing primitives: every record the game stores in a file, sends to a
// peer or writes into a recording is turned into bytes with these.
//
// Wire form: little-endian, unaligned, no padding. Each primitive is given a
// buffer position and the room left (a signed count of bytes) and answers the
// bytes it used, or -1 when the room is too small or the value is refused. On
// -1 nothing is written; readers leave their destination untouched, except
// UnpackFloat and UnpackVector3, which store the value before refusing a NaN.
// A negative room is refused by every primitive. A caller advances by each
// answer and gives up the whole record at the first -1 (CPacker/CUnpacker do
// that bookkeeping).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

// ---- integers (1, 2 and 4 bytes)
int PackU8(uint8_t value, uint8_t* buffer, int room);
int UnpackU8(const uint8_t* buffer, int room, uint8_t* out);
int PackU16(uint16_t value, uint8_t* buffer, int room);
int UnpackU16(const uint8_t* buffer, int room, uint16_t* out);
// 4 bytes, signed or unsigned (two's complement on the wire).
int PackU32(uint32_t value, uint8_t* buffer, int room);
int PackU32(int32_t value, uint8_t* buffer, int room);
int UnpackU32(const uint8_t* buffer, int room, uint32_t* out);
int UnpackU32(const uint8_t* buffer, int room, int32_t* out);
// Same wire form and answers as PackU32/UnpackU32.
int PackDword(uint32_t value, uint8_t* buffer, int room);
int PackDword(int32_t value, uint8_t* buffer, int room);
int UnpackDword(const uint8_t* buffer, int room, uint32_t* out);
int UnpackDword(const uint8_t* buffer, int room, int32_t* out);

// ---- floats (IEEE single). NaN (a value not equal to itself) is refused by
// writers and readers; infinities and denormals pass.
int PackFloat(float value, uint8_t* buffer, int room);
// On a NaN the value has already been stored in *out when -1 is answered.
int UnpackFloat(const uint8_t* buffer, int room, float* out);
// x, y, z: 12 bytes. On a NaN component the vector has already been stored.
int PackVector3(const vec3& value, uint8_t* buffer, int room);
int UnpackVector3(const uint8_t* buffer, int room, vec3* out);
// x, y, z, w: 16 bytes. On -1 *out is untouched.
int PackQuaternion(const quat& value, uint8_t* buffer, int room);
int UnpackQuaternion(const uint8_t* buffer, int room, quat* out);
// A frame travels as its quaternion (UVNToQuaternion / QuaternionToUVN), 16 bytes.
// On -1 *out is untouched.
int PackOrientation(const mat3& frame, uint8_t* buffer, int room);
int UnpackOrientation(const uint8_t* buffer, int room, mat3* out);

// ---- strings: u8 length n (0..255), then n bytes, no terminator.
// PackString measures the text to its terminator (null counts as empty);
// answers n + 1, -1 when n > 255 or room < n + 1.
int PackString(const char* text, uint8_t* buffer, int room);
// As PackString for a string object (measured to its first NUL, like its c_str()).
int PackStdString(const std::string& text, uint8_t* buffer, int room);
// Answers n + 1; the destination gets the n bytes as a terminated text, so a 0
// byte inside them cuts the text there (the answer stays n + 1).
int UnpackString(const uint8_t* buffer, int room, std::string* out);
// Fixed-buffer form: also -1 (out untouched) when the text plus its terminator
// does not fit outSize. A buffer of 256 always fits.
int UnpackString(const uint8_t* buffer, int room, char* out, size_t outSize);

// ---- blobs: u32 length n, then n bytes. Answers n + 4.
int PackBlob(const void* data, uint32_t length, uint8_t* buffer, int room);
// -1 when room < n + 4 or the stored length differs from expectedLength.
int UnpackBlob(const uint8_t* buffer, int room, void* out, uint32_t expectedLength);

// ---- checksum: the sum of count bytes (modulo 2^32), as the recording header
// and the player profile file store it after their bytes.
uint32_t ByteSum(const uint8_t* bytes, int count);

// ---- bits of a 32-bit mask; the index is taken modulo 32.
int IsBitClear(uint32_t mask, int bit);  // 1 when clear, 0 when set
void SetBit(uint32_t* mask, int bit);
void ClearBit(uint32_t* mask, int bit);

// Writes a whole record through the primitives and remembers the first
// failure: after the first -1 every further call does nothing. Ask Result()
// once at the end: the bytes used, or -1 when anything did not fit or was refused.
//
//     CPacker p(buffer, room);
//     p.U8(kVersion); p.String(m_name); p.Float(m_score);
//     p.Step(m_ref.Write(p.Cursor(), p.Room()));   // any primitive-shaped call
//     return p.Result();
class CPacker {
public:
    CPacker(uint8_t* buffer, int room) : m_buffer(buffer), m_room(room) {}

    bool U8(uint8_t v) { return Ok() && Step(PackU8(v, Cursor(), Room())); }
    bool U16(uint16_t v) { return Ok() && Step(PackU16(v, Cursor(), Room())); }
    bool U32(uint32_t v) { return Ok() && Step(PackU32(v, Cursor(), Room())); }
    bool I32(int32_t v) { return Ok() && Step(PackU32(v, Cursor(), Room())); }
    bool Float(float v) { return Ok() && Step(PackFloat(v, Cursor(), Room())); }
    bool Vector3(const vec3& v) { return Ok() && Step(PackVector3(v, Cursor(), Room())); }
    bool Quaternion(const quat& v) { return Ok() && Step(PackQuaternion(v, Cursor(), Room())); }
    bool Orientation(const mat3& v) { return Ok() && Step(PackOrientation(v, Cursor(), Room())); }
    bool String(const char* s) { return Ok() && Step(PackString(s, Cursor(), Room())); }
    bool String(const std::string& s) { return Ok() && Step(PackStdString(s, Cursor(), Room())); }
    bool Blob(const void* data, uint32_t length) {
        return Ok() && Step(PackBlob(data, length, Cursor(), Room()));
    }

    // Takes the answer of any primitive-shaped call made at Cursor()/Room().
    // Does nothing once an error is recorded (the call should then not be made;
    // use Ok() to guard it). Answers false on -1.
    bool Step(int answer);
    // Marks the record as failed (for a check of the caller's own).
    void Fail() { m_error = true; }

    bool Ok() const { return !m_error; }
    uint8_t* Cursor() const { return m_buffer + m_used; }
    int Room() const { return m_room - m_used; }
    int Used() const { return m_used; }
    int Result() const { return m_error ? -1 : m_used; }

private:
    uint8_t* m_buffer;
    int m_room;
    int m_used = 0;
    bool m_error = false;
};

// Reads a whole record; the mirror of CPacker. After the first -1 further
// reads do nothing and leave their destinations untouched.
class CUnpacker {
public:
    CUnpacker(const uint8_t* buffer, int room) : m_buffer(buffer), m_room(room) {}

    bool U8(uint8_t* v) { return Ok() && Step(UnpackU8(Cursor(), Room(), v)); }
    bool U16(uint16_t* v) { return Ok() && Step(UnpackU16(Cursor(), Room(), v)); }
    bool U32(uint32_t* v) { return Ok() && Step(UnpackU32(Cursor(), Room(), v)); }
    bool I32(int32_t* v) { return Ok() && Step(UnpackU32(Cursor(), Room(), v)); }
    bool Float(float* v) { return Ok() && Step(UnpackFloat(Cursor(), Room(), v)); }
    bool Vector3(vec3* v) { return Ok() && Step(UnpackVector3(Cursor(), Room(), v)); }
    bool Quaternion(quat* v) { return Ok() && Step(UnpackQuaternion(Cursor(), Room(), v)); }
    bool Orientation(mat3* v) { return Ok() && Step(UnpackOrientation(Cursor(), Room(), v)); }
    bool String(std::string* s) { return Ok() && Step(UnpackString(Cursor(), Room(), s)); }
    bool Blob(void* out, uint32_t expectedLength) {
        return Ok() && Step(UnpackBlob(Cursor(), Room(), out, expectedLength));
    }

    bool Step(int answer);
    void Fail() { m_error = true; }

    bool Ok() const { return !m_error; }
    const uint8_t* Cursor() const { return m_buffer + m_used; }
    int Room() const { return m_room - m_used; }
    int Used() const { return m_used; }
    int Result() const { return m_error ? -1 : m_used; }

private:
    const uint8_t* m_buffer;
    int m_room;
    int m_used = 0;
    bool m_error = false;
};
