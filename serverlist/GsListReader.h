#pragma once
// Reading the list master's stream once it is deciphered: the list itself
// (the reporter's public IP and the default port, the field list, the frequent
// values, one compact record per game server up to the end marker) and, on a
// connection kept open, the update messages that follow.
//
// The reader only ever reads bytes that have arrived: a stage, a record or a
// message is taken once it is whole in the bytes given, and the bytes it took
// are answered so the caller can drop them. Malformed input is answered with -1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Field types of the field list.
enum GsFieldType : uint8_t { kGsFieldString = 0, kGsFieldByte = 1, kGsFieldShort = 2 };

struct GsListField {
    uint8_t type = kGsFieldString;
    std::string name;
};

// One server record as read.
struct GsListRecord {
    uint8_t flags = 0;
    uint32_t publicIp = 0;  // network order
    uint16_t publicPort = 0;
    uint32_t privateIp = 0;
    uint16_t privatePort = 0;
    uint32_t icmpIp = 0;
    // The field values (in field order) and then the rules, as name and text.
    std::vector<std::pair<std::string, std::string>> values;
};

// What the reader found, in stream order.
class GsListEvents {
public:
    virtual ~GsListEvents() = default;
    virtual void OnPublicIp(uint32_t ip, uint16_t defaultPort) = 0;
    virtual void OnListError(const char* text) = 0;
    // A server record of the list (fromUpdate false) or of an update message.
    // Answers false when it could not be kept (out of memory): the reading stops.
    virtual bool OnServer(const GsListRecord& record, bool fromUpdate) = 0;
    virtual void OnListComplete() = 0;
    // An echo message, whole (its length and type bytes included).
    virtual void OnEcho(const uint8_t* message, size_t length) = 0;
    virtual void OnDelete(uint32_t ip, uint16_t port) = 0;
};

class GsListReader {
public:
    static constexpr size_t kMaxMessage = 4096;
    enum Stage : int {
        kHeader = 0,
        kAddress = 1,
        kFields = 2,
        kValues = 3,
        kRecords = 4,
        kDone = 5
    };

    // The cipher header at the stream's start: byte 0 XOR 0xEC = n, byte n + 1
    // XOR 0xEA = m, then m bytes of server challenge. Answers the header's
    // length once all of it has arrived (challenge and its length set), 0 before.
    static size_t ReadCipherHeader(const uint8_t* data, size_t length,
                                   const uint8_t** serverChallenge, size_t* challengeLength);

    // Back to stage 1 (the header taken) with no fields, values or default port.
    void Start(uint32_t options);
    // Reads list stages; answers the bytes taken or -1 when malformed.
    long ReadList(const uint8_t* data, size_t length, GsListEvents& events);
    // Reads update messages; answers the bytes taken or -1 when malformed.
    long ReadUpdates(const uint8_t* data, size_t length, GsListEvents& events);

    int GetStage() const { return m_stage; }
    bool IsListDone() const { return m_stage == kDone; }
    uint16_t GetDefaultPort() const { return m_defaultPort; }
    const std::vector<GsListField>& GetFields() const { return m_fields; }
    const std::vector<std::string>& GetFrequentValues() const { return m_frequent; }
    // Forgets the field list and the frequent values.
    void Release();

private:
    long ReadAddress(const uint8_t* data, size_t length, GsListEvents& events);
    long ReadFields(const uint8_t* data, size_t length, std::vector<GsListField>* fields) const;
    long ReadFrequent(const uint8_t* data, size_t length);
    // One record: bytes taken, 0 when incomplete, -1 when malformed; *end for
    // the end marker.
    long ReadRecord(const uint8_t* data, size_t length, GsListRecord* record, bool* end) const;
    long ReadMessage(const uint8_t* data, size_t length, GsListEvents& events);

    int m_stage = kHeader;
    uint32_t m_options = 0;
    uint16_t m_defaultPort = 0;
    std::vector<GsListField> m_fields;
    std::vector<std::string> m_frequent;
};
