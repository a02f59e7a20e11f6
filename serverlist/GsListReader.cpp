/*
 * Parses the deciphered list stream in stages kept in m_stage: address block, field list, frequent
 * values, then records up to the end marker. Each read goes through a Cursor that looks only at
 * bytes already received. ReadList answers how many bytes whole items took, so the caller drops
 * them and calls again with more; a short item leaves the stage unchanged. ReadUpdates then parses
 * length-prefixed messages, and their records are decoded with the same field list and frequent
 * values.
 */
#include "serverlist/GsListReader.h"

#include <cstring>

namespace {

constexpr uint8_t kHeaderMaskN = 0xEC;
constexpr uint8_t kHeaderMaskM = 0xEA;
constexpr uint16_t kErrorPort = 0xFFFF;
constexpr uint32_t kEndMarker = 0xFFFFFFFFu;
constexpr uint32_t kOptionNoList = 2;
constexpr uint8_t kInlineString = 255;

enum MessageType : uint8_t { kNewFields = 1, kServerRecord = 2, kEcho = 3, kDelete = 4 };

// A cursor over the bytes that have arrived. A read past them marks the cursor
// short (the caller waits for more); every read checks.
struct Cursor {
    const uint8_t* data;
    size_t length;
    size_t at = 0;
    bool isShort = false;

    bool Bytes(void* out, size_t n) {
        // Written as length - at < n so that a large n cannot overflow at + n. Since at never
        // passes length, the subtraction never wraps.
        if (length - at < n) {
            isShort = true;
            return false;
        }
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
    bool Byte(uint8_t* out) { return Bytes(out, 1); }
    bool ShortBE(uint16_t* out) {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        *out = static_cast<uint16_t>((b[0] << 8) | b[1]);
        return true;
    }
    bool String(std::string* out) {
        // A string is taken only once its NUL has arrived. Without one the cursor goes short,
        // since the rest may come in the next call.
        const void* nul = at < length ? std::memchr(data + at, 0, length - at) : nullptr;
        if (nul == nullptr) {
            isShort = true;
            return false;
        }
        const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (data + at));
        out->assign(reinterpret_cast<const char*>(data + at), n);
        at += n + 1;
        return true;
    }
    // What a reader answers: the bytes taken, 0 when short.
    long Taken() const { return isShort ? 0 : static_cast<long>(at); }
};

}  // namespace

size_t GsListReader::ReadCipherHeader(const uint8_t* data, size_t length,
                                      const uint8_t** serverChallenge, size_t* challengeLength) {
    if (length < 1)
        return 0;
    // Example: data[0] = 0xED gives n = 1, so byte 2 XOR 0xEA gives m. With m = 8 the challenge is
    // bytes 3-10 and 11 bytes are answered. Each check waits for the bytes the next read needs.
    const size_t n = static_cast<uint8_t>(data[0] ^ kHeaderMaskN);
    if (length < n + 2)
        return 0;
    const size_t m = static_cast<uint8_t>(data[n + 1] ^ kHeaderMaskM);
    if (length < n + 2 + m)
        return 0;
    *serverChallenge = data + n + 2;
    *challengeLength = m;
    return n + 2 + m;
}

void GsListReader::Start(uint32_t options) {
    Release();
    m_stage = kAddress;
    m_options = options;
    m_defaultPort = 0;
}

void GsListReader::Release() {
    m_fields.clear();
    m_frequent.clear();
}

long GsListReader::ReadAddress(const uint8_t* data, size_t length, GsListEvents& events) {
    Cursor c{data, length};
    uint32_t ip = 0;
    uint16_t port = 0;
    // IP and port are copied as raw bytes, so they keep network order. The 0xFFFF error port reads
    // the same in either byte order.
    if (!c.Bytes(&ip, 4) || !c.Bytes(&port, 2))
        return 0;
    // An error port means a NUL-terminated message follows in place of the list. The list then
    // ends with the error event and then the completion event.
    if (port == kErrorPort) {
        std::string text;
        if (!c.String(&text))
            return 0;
        m_stage = kDone;
        events.OnListError(text.c_str());
        events.OnListComplete();
        return c.Taken();
    }
    m_defaultPort = port;
    events.OnPublicIp(ip, port);
    // With the no-list option the list ends right after the address block.
    if (m_options & kOptionNoList) {
        m_stage = kDone;
        events.OnListComplete();
    } else {
        m_stage = kFields;
    }
    return c.Taken();
}

long GsListReader::ReadFields(const uint8_t* data, size_t length,
                              std::vector<GsListField>* fields) const {
    Cursor c{data, length};
    uint8_t count = 0;
    if (!c.Byte(&count))
        return 0;
    fields->clear();
    for (int i = 0; i < count; ++i) {
        GsListField field;
        if (!c.Byte(&field.type))
            return 0;
        if (field.type > kGsFieldShort)
            return -1;
        if (!c.String(&field.name))
            return 0;
        fields->push_back(std::move(field));
    }
    return c.Taken();
}

long GsListReader::ReadFrequent(const uint8_t* data, size_t length) {
    Cursor c{data, length};
    uint8_t count = 0;
    if (!c.Byte(&count))
        return 0;
    // Values are read into a local vector and kept only once all have arrived. A short read
    // therefore leaves the previous frequent values in place.
    std::vector<std::string> values(count);
    for (std::string& v : values)
        if (!c.String(&v))
            return 0;
    m_frequent = std::move(values);
    return c.Taken();
}

long GsListReader::ReadRecord(const uint8_t* data, size_t length, GsListRecord* r,
                              bool* end) const {
    Cursor c{data, length};
    *end = false;
    *r = GsListRecord{};
    // The flags byte and public IP come first. An IP of all ones is the end marker, which is taken
    // with nothing after it.
    if (!c.Byte(&r->flags) || !c.Bytes(&r->publicIp, 4))
        return 0;
    if (r->publicIp == kEndMarker) {
        *end = true;
        return c.Taken();
    }
    // Both ports default to the list's default port. Flag bits then add optional parts in fixed
    // order: 16 public port, 2 private IP, 32 private port, 8 ICMP IP, 64 field values, 128
    // name/value rules.
    r->publicPort = r->privatePort = m_defaultPort;
    if ((r->flags & 16) && !c.Bytes(&r->publicPort, 2))
        return 0;
    if ((r->flags & 2) && !c.Bytes(&r->privateIp, 4))
        return 0;
    if ((r->flags & 32) && !c.Bytes(&r->privatePort, 2))
        return 0;
    if ((r->flags & 8) && !c.Bytes(&r->icmpIp, 4))
        return 0;
    if (r->flags & 64) {
        for (const GsListField& field : m_fields) {
            std::string value;
            uint8_t b = 0;
            uint16_t s = 0;
            // A short field is a big-endian number written out as decimal text, and a byte field
            // is one number. A string field is either 255 followed by an inline string, or an
            // index into the frequent values: byte 3 gives the fourth value.
            if (field.type == kGsFieldShort) {
                if (!c.ShortBE(&s))
                    return 0;
                value = std::to_string(s);
            } else if (!c.Byte(&b)) {
                return 0;
            } else if (field.type == kGsFieldByte) {
                value = std::to_string(b);
            } else if (b == kInlineString) {
                if (!c.String(&value))
                    return 0;
            } else if (b < m_frequent.size()) {
                value = m_frequent[b];
            } else {
                return -1;  // an index beyond the frequent values
            }
            r->values.emplace_back(field.name, std::move(value));
        }
    }
    if (r->flags & 128) {
        // Rules are name/value string pairs that end at an empty name.
        for (;;) {
            std::string name, value;
            if (!c.String(&name))
                return 0;
            if (name.empty())
                break;
            if (!c.String(&value))
                return 0;
            r->values.emplace_back(std::move(name), std::move(value));
        }
    }
    return c.Taken();
}

long GsListReader::ReadList(const uint8_t* data, size_t length, GsListEvents& events) {
    size_t taken = 0;
    // Each pass reads one item of the current stage. The loop stops when the list is done, when
    // the bytes run short (n == 0) or on malformed input. kHeader also stops it, since Start must
    // run first.
    while (m_stage != kDone && m_stage != kHeader) {
        const uint8_t* p = data + taken;
        const size_t left = length - taken;
        long n = 0;
        if (m_stage == kAddress) {
            n = ReadAddress(p, left, events);
        } else if (m_stage == kFields) {
            n = ReadFields(p, left, &m_fields);
            if (n > 0)
                m_stage = kValues;
        } else if (m_stage == kValues) {
            n = ReadFrequent(p, left);
            if (n > 0)
                m_stage = kRecords;
        } else {
            GsListRecord record;
            bool end = false;
            n = ReadRecord(p, left, &record, &end);
            // The end marker completes the list. Any other whole record goes to OnServer, and a
            // false answer stops reading with -1.
            if (n > 0 && end) {
                m_stage = kDone;
                events.OnListComplete();
            } else if (n > 0 && !events.OnServer(record, false)) {
                return -1;
            }
        }
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        taken += static_cast<size_t>(n);
    }
    return static_cast<long>(taken);
}

long GsListReader::ReadMessage(const uint8_t* data, size_t length, GsListEvents& events) {
    if (length < 2)
        return 0;
    // The first two bytes give the whole message's size, big-endian, header bytes included. For
    // example, 00 0A is a 10-byte message with a 7-byte body. Sizes below 3 or above 4096 are
    // malformed.
    const size_t size = static_cast<size_t>((data[0] << 8) | data[1]);
    if (size < 3 || size > kMaxMessage)
        return -1;
    if (length < size)
        return 0;
    const uint8_t* body = data + 3;
    const size_t bodyLength = size - 3;
    if (data[2] == kNewFields) {
        std::vector<GsListField> fields;
        // The message is already whole, so a short read inside it (0) is malformed as well. The
        // new field list replaces the old one only when it is read in full.
        if (ReadFields(body, bodyLength, &fields) <= 0)
            return -1;
        m_fields = std::move(fields);
    } else if (data[2] == kServerRecord) {
        GsListRecord record;
        bool end = false;
        if (ReadRecord(body, bodyLength, &record, &end) <= 0)
            return -1;
        // An end marker inside an update is taken without any event.
        if (!end && !events.OnServer(record, true))
            return -1;
    } else if (data[2] == kEcho) {
        events.OnEcho(data, size);
    } else if (data[2] == kDelete) {
        // A delete carries a 4-byte IP and a 2-byte port, both copied raw in network order.
        if (bodyLength < 6)
            return -1;
        uint32_t ip;
        uint16_t port;
        std::memcpy(&ip, body, 4);
        std::memcpy(&port, body + 4, 2);
        events.OnDelete(ip, port);
    }
    // Messages of unknown type are skipped by their size.
    return static_cast<long>(size);
}

long GsListReader::ReadUpdates(const uint8_t* data, size_t length, GsListEvents& events) {
    size_t taken = 0;
    // Takes whole messages until one is incomplete; the bytes of a partial message are left for
    // the next call.
    for (;;) {
        const long n = ReadMessage(data + taken, length - taken, events);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        taken += static_cast<size_t>(n);
    }
    return static_cast<long>(taken);
}
