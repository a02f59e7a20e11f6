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
//
// Records state their fields once, in a field function that CPacker and
// CUnpacker both run (see "Records" in HACKING.md and the end of this file).
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"

class CObjectRef;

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

// ---- record cursors
//
// A record states its fields once, in one field function that both writes and
// reads them:
//
//     template <class Self, class Stream>
//     static bool Fields(Self& self, Stream& s) {
//         s.Tag(kVersion);                 // a fixed byte; another one is refused
//         s.String(self.name);
//         s.U8(self.season);               // the low byte travels
//         s.Range(self.season, 0, 2);      // reading: refused outside 0..2
//         return s.Ok();
//     }
//     int Write(uint8_t* b, int room) const { return WriteFields(*this, b, room); }
//     int Read(const uint8_t* b, int room) { return ReadFields(*this, b, room); }
//
// Stream is CPacker (Self is the const record) or CUnpacker (Self is the
// record). Both cursors have the same field calls: the packer takes values,
// the unpacker stores into the same expressions. The first failure sticks:
// every later call does nothing and answers false, and the record answers -1.
// Checks (Check, Range, Clamp) judge what was read; the packer accepts them
// and writes what it is given. Require refuses on both sides.

namespace packing_detail {

// Integers that travel as u8/u16/u32: any integer type but bool (bools travel
// through Flag), or an enumeration.
template <class T>
concept WireInteger =
    (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

// lo <= v and v <= hi without sign surprises; a float that is not a number
// is neither.
template <class T, class L>
constexpr bool AtLeast(const T& v, const L& lo) {
    if constexpr (std::is_integral_v<T> && std::is_integral_v<L>)
        return std::cmp_less_equal(lo, v);
    else
        return v >= lo;
}
template <class T, class H>
constexpr bool AtMost(const T& v, const H& hi) {
    if constexpr (std::is_integral_v<T> && std::is_integral_v<H>)
        return std::cmp_less_equal(v, hi);
    else
        return v <= hi;
}

// The entry function lists use by default: the entry's own fields.
struct RecordEntry {
    template <class T, class Stream>
    bool operator()(T& entry, Stream& s) const {
        return s.Record(entry);
    }
};

// What CPacker and CUnpacker share: the bytes used, the sticky failure, and
// the calls built on their primitive field calls. Stream is the cursor itself;
// Byte is uint8_t for the packer and const uint8_t for the unpacker. On the
// packer every T below is a const type.
template <class Stream, class Byte>
class CCursor {
public:
    CCursor(Byte* buffer, int room) : m_buffer(buffer), m_room(room) {}

    // Takes the answer of any primitive-shaped call made at Cursor()/Room():
    // counts an answer that fits the room left, else records the failure.
    // Answers false on -1 and once a failure is recorded.
    bool Step(int answer) {
        if (m_error)
            return false;
        if (answer < 0 || answer > Room()) {
            m_error = true;
            return false;
        }
        m_used += answer;
        return true;
    }
    // Marks the record as failed.
    void Fail() { m_error = true; }
    // A condition the record cannot be written or read without (for example,
    // a kind that selects the payload): false fails the record on both sides.
    bool Require(bool condition) {
        if (!condition)
            m_error = true;
        return Ok();
    }

    bool Ok() const { return !m_error; }
    Byte* Cursor() const { return m_buffer + m_used; }
    int Room() const { return m_room - m_used; }
    int Used() const { return m_used; }
    int Result() const { return m_error ? -1 : m_used; }

    // ---- checks of what is read: false refuses the record. The packer
    // accepts them all and writes what it is given.
    bool Check(bool condition) { return Stream::IsReading() ? Require(condition) : Ok(); }
    // Refuses a value outside lo..hi.
    template <class T, class L, class H>
    bool Range(const T& v, const L& lo, const H& hi) {
        if constexpr (Stream::IsReading())
            return Ok() && Require(AtLeast(v, lo) && AtMost(v, hi));
        return Ok();
    }
    // Brings a value outside lo..hi (or a float that is not a number) to the
    // nearer end (to lo).
    template <class T, class L, class H>
    bool Clamp(T& v, const L& lo, const H& hi) {
        if constexpr (Stream::IsReading()) {
            if (!Ok())
                return false;
            if (!AtLeast(v, lo))
                v = static_cast<T>(lo);
            else if (!AtMost(v, hi))
                v = static_cast<T>(hi);
        }
        return Ok();
    }

    // ---- fields built on the primitive ones
    // A nested record: its field function, or its own Write/Read when it has
    // none. Extra arguments reach either.
    template <class R, class... Extra>
    bool Record(R& r, Extra&&... extra) {
        using Plain = std::remove_const_t<R>;
        if constexpr (requires(Stream& s) { Plain::Fields(r, s, extra...); }) {
            if (Ok() && !Plain::Fields(r, Self(), extra...))
                Fail();
            return Ok();
        } else if constexpr (Stream::IsReading()) {
            return Ok() && Step(r.Read(Cursor(), Room(), extra...));
        } else {
            return Ok() && Step(r.Write(Cursor(), Room(), extra...));
        }
    }
    // A counted list: the count (u8, u16 or u32), then each entry through
    // entry(e, s), by default the entry's own fields. The reader refuses a
    // count that minEntryBytes per entry could not fit into the bytes left,
    // before anything is allocated, and replaces the list only when every
    // entry read. The writer refuses a list too long for its count.
    template <class V, class Fn = RecordEntry>
    bool List8(V& list, int minEntryBytes, Fn entry = {}) {
        return Self().template ListOf<uint8_t>(list, minEntryBytes, entry);
    }
    template <class V, class Fn = RecordEntry>
    bool List16(V& list, int minEntryBytes, Fn entry = {}) {
        return Self().template ListOf<uint16_t>(list, minEntryBytes, entry);
    }
    template <class V, class Fn = RecordEntry>
    bool List32(V& list, int minEntryBytes, Fn entry = {}) {
        return Self().template ListOf<uint32_t>(list, minEntryBytes, entry);
    }
    // An optional field behind a presence bit (float, vec3, quat, string or a
    // record): it travels only when present; a reader resets an absent one to
    // its empty value T{}.
    template <class T>
    bool Optional(bool present, T& field) {
        if (present)
            return Value(field);
        if constexpr (Stream::IsReading()) {
            if (Ok())
                field = T{};
        }
        return Ok();
    }

protected:
    Byte* Start() const { return m_buffer; }
    Stream& Self() { return static_cast<Stream&>(*this); }

    // An unsigned count of Count's width.
    template <class Count, class T>
    bool Counter(T& n) {
        if constexpr (sizeof(Count) == 1)
            return Self().U8(n);
        else if constexpr (sizeof(Count) == 2)
            return Self().U16(n);
        else
            return Self().U32(n);
    }

private:
    template <class T>
    bool Value(T& v) {
        using Plain = std::remove_const_t<T>;
        if constexpr (std::is_same_v<Plain, float>)
            return Self().Float(v);
        else if constexpr (std::is_same_v<Plain, vec3>)
            return Self().Vector3(v);
        else if constexpr (std::is_same_v<Plain, quat>)
            return Self().Quaternion(v);
        else if constexpr (std::is_same_v<Plain, std::string>)
            return Self().String(v);
        else
            return Record(v);
    }

    Byte* m_buffer;
    int m_room;
    int m_used = 0;
    bool m_error = false;
};

}  // namespace packing_detail

// Writes a record through the primitives.
class CPacker : public packing_detail::CCursor<CPacker, uint8_t> {
public:
    CPacker(uint8_t* buffer, int room) : CCursor(buffer, room) {}

    static constexpr bool IsReading() { return false; }

    // ---- fields
    // Integers: the low 1, 2 or 4 bytes of the value (I32 is U32 for signed values).
    template <packing_detail::WireInteger T>
    bool U8(T v) {
        return Ok() && Step(PackU8(static_cast<uint8_t>(v), Cursor(), Room()));
    }
    template <packing_detail::WireInteger T>
    bool U16(T v) {
        return Ok() && Step(PackU16(static_cast<uint16_t>(v), Cursor(), Room()));
    }
    template <packing_detail::WireInteger T>
    bool U32(T v) {
        return Ok() && Step(PackU32(static_cast<uint32_t>(v), Cursor(), Room()));
    }
    template <packing_detail::WireInteger T>
    bool I32(T v) {
        return U32(v);
    }
    // A small index in 1 or 2 bytes: a negative value travels as all ones, and
    // all ones reads back as -1 (so 255, or 65535, is indistinguishable from -1).
    bool S8(int32_t v) { return U8(v < 0 ? 0xFF : v); }
    bool S16(int32_t v) { return U16(v < 0 ? 0xFFFF : v); }
    // A flag byte: setByte when set, 0 when clear; any non-zero byte reads as set.
    bool Flag(bool v, uint8_t setByte = 1) { return U8(v ? setByte : uint8_t{0}); }

    bool Float(float v) { return Ok() && Step(PackFloat(v, Cursor(), Room())); }
    bool Vector3(const vec3& v) { return Ok() && Step(PackVector3(v, Cursor(), Room())); }
    bool Quaternion(const quat& v) { return Ok() && Step(PackQuaternion(v, Cursor(), Room())); }
    bool Orientation(const mat3& v) { return Ok() && Step(PackOrientation(v, Cursor(), Room())); }
    // Strings: u8 length and the bytes. A char array must hold its terminator.
    bool String(const std::string& v) { return Ok() && Step(PackStdString(v, Cursor(), Room())); }
    template <size_t N>
    bool String(const char (&v)[N]) {
        return Require(std::memchr(v, 0, N) != nullptr) &&
               Step(PackString(v, Cursor(), Room()));
    }
    bool Blob(const void* data, uint32_t length) {
        return Ok() && Step(PackBlob(data, length, Cursor(), Room()));
    }
    // An agent reference, 8 bytes; allowInvalid is the reader's.
    template <std::same_as<CObjectRef> R>
    bool Ref(const R& ref, bool allowInvalid = false) {
        return Ok() && Step(ref.Write(Cursor(), Room()));
    }
    // A fixed byte (a version, a tag, a fixed count).
    bool Tag(uint8_t value) { return U8(value); }
    // u32 sum of every byte written so far (ByteSum); the reader refuses a
    // stored sum that differs.
    bool Checksum() { return Ok() && U32(ByteSum(Start(), Used())); }

private:
    friend class packing_detail::CCursor<CPacker, uint8_t>;

    template <class Count, class V, class Fn>
    bool ListOf(const V& list, int minEntryBytes, Fn& entry) {
        if (!Require(std::cmp_less_equal(list.size(), std::numeric_limits<Count>::max())))
            return false;
        const Count n = static_cast<Count>(list.size());
        if (!Counter<Count>(n))
            return false;
        for (const auto& e : list)
            if (!Ok() || !entry(e, *this))
                return Require(false);
        return Ok();
    }
};

// Reads a record: the same field calls as CPacker, which store into their
// argument. After the first failure later calls leave their destinations
// untouched.
class CUnpacker : public packing_detail::CCursor<CUnpacker, const uint8_t> {
public:
    CUnpacker(const uint8_t* buffer, int room) : CCursor(buffer, room) {}

    static constexpr bool IsReading() { return true; }

    // ---- fields
    template <packing_detail::WireInteger T>
    bool U8(T& v) {
        return Read<uint8_t>(v, &UnpackU8);
    }
    template <packing_detail::WireInteger T>
    bool U16(T& v) {
        static_assert(sizeof(T) >= 2, "a u16 field needs a destination of two bytes or more");
        return Read<uint16_t>(v, &UnpackU16);
    }
    template <packing_detail::WireInteger T>
    bool U32(T& v) {
        static_assert(sizeof(T) >= 4, "a u32 field needs a destination of four bytes or more");
        return Read<uint32_t>(v, &UnpackU32);
    }
    template <packing_detail::WireInteger T>
    bool I32(T& v) {
        return U32(v);
    }
    bool S8(int32_t& v) { return Small<uint8_t>(v); }
    bool S16(int32_t& v) { return Small<uint16_t>(v); }
    bool Flag(bool& v, uint8_t setByte = 1) {
        uint8_t b = 0;
        if (!U8(b))
            return false;
        v = b != 0;
        return true;
    }

    bool Float(float& v) { return Ok() && Step(UnpackFloat(Cursor(), Room(), &v)); }
    bool Vector3(vec3& v) { return Ok() && Step(UnpackVector3(Cursor(), Room(), &v)); }
    bool Quaternion(quat& v) { return Ok() && Step(UnpackQuaternion(Cursor(), Room(), &v)); }
    bool Orientation(mat3& v) { return Ok() && Step(UnpackOrientation(Cursor(), Room(), &v)); }
    bool String(std::string& v) { return Ok() && Step(UnpackString(Cursor(), Room(), &v)); }
    template <size_t N>
    bool String(char (&v)[N]) {
        return Ok() && Step(UnpackString(Cursor(), Room(), v, N));
    }
    bool Blob(void* out, uint32_t expectedLength) {
        return Ok() && Step(UnpackBlob(Cursor(), Room(), out, expectedLength));
    }
    template <std::same_as<CObjectRef> R>
    bool Ref(R& ref, bool allowInvalid = false) {
        return Ok() && Step(ref.Read(Cursor(), Room(), allowInvalid));
    }
    bool Tag(uint8_t value) {
        uint8_t b = 0;
        return U8(b) && Require(b == value);
    }
    bool Checksum() {
        const uint32_t expected = Ok() ? ByteSum(Start(), Used()) : 0;
        uint32_t stored = 0;
        return U32(stored) && Require(stored == expected);
    }

private:
    friend class packing_detail::CCursor<CUnpacker, const uint8_t>;

    template <class Wire, class T>
    bool Read(T& v, int (*unpack)(const uint8_t*, int, Wire*)) {
        Wire w = 0;
        if (!Ok() || !Step(unpack(Cursor(), Room(), &w)))
            return false;
        v = static_cast<T>(w);
        return true;
    }
    // All ones (the writer's negative) reads as -1.
    template <class Wire>
    bool Small(int32_t& v) {
        Wire w = 0;
        if (!Counter<Wire>(w))
            return false;
        v = w == std::numeric_limits<Wire>::max() ? -1 : w;
        return true;
    }
    template <class Count, class V, class Fn>
    bool ListOf(V& list, int minEntryBytes, Fn& entry) {
        Count n = 0;
        if (!Counter<Count>(n))
            return false;
        // The count comes from a file or a peer: it must fit the bytes that
        // are left before anything is allocated for it.
        const int per = minEntryBytes > 0 ? minEntryBytes : 1;
        if (!Require(std::cmp_less_equal(n, Room() / per)))
            return false;
        V read;
        read.resize(n);
        for (auto& e : read)
            if (!Ok() || !entry(e, *this))
                return Require(false);
        list = std::move(read);
        return true;
    }
};

namespace packing_detail {

// Runs a record's field function with a cursor over the buffer.
template <class Stream, class R, class Byte, class... Extra>
int RunFields(R& record, Byte* buffer, int room, Extra&... extra) {
    Stream s(buffer, room);
    if (!std::remove_const_t<R>::Fields(record, s, extra...))
        s.Fail();
    return s.Result();
}

}  // namespace packing_detail

// The glue between a record's field function and its Write/Read: the bytes
// used, or -1. Extra arguments are handed on to the field function.
template <class R, class... Extra>
int WriteFields(const R& record, uint8_t* buffer, int room, Extra&&... extra) {
    return packing_detail::RunFields<CPacker>(record, buffer, room, extra...);
}

template <class R, class... Extra>
int ReadFields(R& record, const uint8_t* buffer, int room, Extra&&... extra) {
    return packing_detail::RunFields<CUnpacker>(record, buffer, room, extra...);
}

// As ReadFields, but the record changes only when the whole record was read
// (it reads into a copy).
template <class R, class... Extra>
int ReadWholeFields(R& record, const uint8_t* buffer, int room, Extra&&... extra) {
    R read(record);
    const int used = ReadFields(read, buffer, room, extra...);
    if (used >= 0)
        record = std::move(read);
    return used;
}
