// The reporting side's incoming packets: text queries, and the binary packets of
// the master and of browsing players (query, challenge, echo, master error,
// client message).
#include <cstring>

#include "serverlist/GsChallenge.h"
#include "serverlist/GsReport.h"

namespace {

// Longer packets are cut to 255 bytes; the work buffer has one byte more for the closing NUL.
constexpr int kMaxReportPacket = 255;
constexpr int kHeaderSize = 7;  // FE FD, type, request key
// The count includes the closing NUL, so a challenge has at most 64 bytes before it.
constexpr int kMaxChallenge = 65;
// An echo reply carries at most the first 32 payload bytes.
constexpr int kMaxEcho = 32;
// A client message of at least 10 bytes that starts with these six bytes is a NAT negotiation
// request, and its bytes 6 to 9 give the cookie.
constexpr uint8_t kNatMagic[6] = {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2};

enum PacketType : uint8_t {
    kQuery = 0,
    kChallenge = 1,
    kReportEcho = 2,
    kEchoReply = 5,
    kMasterError = 4,
    kClientMessage = 6,
    kClientMessageAck = 7,
};

// A view into GsReportHandlePacket's local buffer, valid only while that packet is handled.
struct Binary {
    uint8_t type;
    const uint8_t* key;      // 4 bytes
    const uint8_t* payload;  // NUL-terminated by the receive buffer
    int length;
};

bool IsInstanceKey(const GsReportRecord& record, const uint8_t* key) {
    return std::memcmp(record.instanceKey, key, 4) == 0;
}

// Splits a query's payload into its three key lists; false when it is shorter
// than three counts or a list runs past its end.
bool ParseKeyLists(const Binary& p, GsKeyRequest requests[3]) {
    int at = 0;
    for (int s = 0; s < 3; ++s) {
        if (at >= p.length)
            return false;
        // Example payload 02 01 05 00 FF: the server list holds ids 01 and 05, players count 0,
        // and teams 255. Counts 0 and 255 take no id bytes, so all five bytes are used.
        const int c = p.payload[at++];
        requests[s].count = c;
        requests[s].ids = p.payload + at;
        if (c == 0 || c == 255)
            continue;
        if (at + c > p.length)
            return false;
        at += c;
    }
    return true;
}

bool IsValidChallenge(const Binary& p) {
    // The last byte is read inside the packet because length is at least 1.
    return p.length >= 1 && p.length <= kMaxChallenge && p.payload[p.length - 1] == 0;
}

// Whether a binary packet is one the master could have sent whole: only such a
// packet from the master's address shows that the master knows the game.
bool IsValidFromMaster(const GsReportRecord& record, const Binary& p,
                       const Sockets::SocketAddress& from) {
    if (!(from == record.master))
        return false;
    GsKeyRequest lists[3];
    switch (p.type) {
        case kQuery:
            return ParseKeyLists(p, lists);
        case kChallenge:
            return IsValidChallenge(p);
        case kReportEcho:
            return true;
        case kMasterError:
            // Error and client-message packets must also carry this record's own instance key.
            return IsInstanceKey(record, p.key) && p.length >= 2;
        case kClientMessage:
            return IsInstanceKey(record, p.key) && p.length >= 4;
        default:
            return false;
    }
}

void AnswerQuery(const GsReportRecord& record, const Binary& p, GsOutBuffer* reply) {
    GsKeyRequest lists[3];
    if (ParseKeyLists(p, lists))
        GsWriteReplySections(record, lists, reply);
}

void AnswerChallenge(const GsReportRecord& record, const Binary& p, GsOutBuffer* reply) {
    if (!IsValidChallenge(p))
        return;
    // Every byte before the closing NUL is part of the challenge, a NUL among them too.
    const std::string answer =
        GsChallengeAnswer(record.secretKey.c_str(), p.payload, static_cast<size_t>(p.length - 1));
    reply->AddString(answer.c_str());
}

void TakeMasterError(GsReportRecord* record, const Binary& p) {
    // Only the first error is reported, because listedState -1 blocks later ones. The code byte is
    // read as signed, and the message is a string ended by the buffer's closing NUL.
    if (record->listedState == -1 || !IsInstanceKey(*record, p.key) || p.length < 2)
        return;
    record->listedState = -1;
    if (record->callbacks.addError)
        record->callbacks.addError(static_cast<int8_t>(p.payload[0]),
                                   reinterpret_cast<const char*>(p.payload + 1), record->user);
}

// Acknowledges a client message and hands it on once, however often it comes.
bool TakeClientMessage(GsReportRecord* record, const Binary& p, GsOutBuffer* reply) {
    if (!IsInstanceKey(*record, p.key) || p.length < 4)
        return false;
    // The acknowledgement is type 7, the instance key and the 4-byte message key, sent even for a
    // repeated message.
    reply->Truncate(0);
    reply->AddByte(kClientMessageAck);
    reply->AddBytes(p.key, 4);
    reply->AddBytes(p.payload, 4);
    int messageKey;
    // The message key is read in host byte order from the first four payload bytes.
    std::memcpy(&messageKey, p.payload, 4);
    for (int known : record->recentKeys)
        if (known == messageKey)
            return true;
    // The cursor moves before writing, so each new key replaces the oldest of the last 10 keys.
    record->ringCursor = (record->ringCursor + 1) % GsReportRecord::kRecentKeys;
    record->recentKeys[record->ringCursor] = messageKey;
    const uint8_t* message = p.payload + 4;
    const int length = p.length - 4;
    if (length >= 10 && std::memcmp(message, kNatMagic, sizeof kNatMagic) == 0) {
        // The cookie is big-endian: bytes 00 00 01 02 give 258.
        const uint32_t cookie = (uint32_t{message[6]} << 24) | (uint32_t{message[7]} << 16) |
                                (uint32_t{message[8]} << 8) | message[9];
        if (record->callbacks.natNegotiate)
            record->callbacks.natNegotiate(cookie, record->user);
    } else if (record->callbacks.clientMessage) {
        record->callbacks.clientMessage(message, length, record->user);
    }
    return true;
}

bool HandleBinary(GsReportRecord* record, const Binary& p, const Sockets::SocketAddress& from,
                  GsOutBuffer* reply) {
    // Any packet the master could have sent marks the record listed and stops the retries in
    // HeartbeatTiming; a record in the error state of -1 keeps it.
    if (record->listedState > 0 && IsValidFromMaster(*record, p, from))
        record->listedState = 0;
    // Every reply starts with the packet's type and its 4 request-key bytes; a query or challenge
    // whose payload fails its checks is answered with just these 5 bytes.
    reply->Reset();
    reply->AddByte(p.type);
    reply->AddBytes(p.key, 4);
    switch (p.type) {
        case kQuery:
            AnswerQuery(*record, p, reply);
            return true;
        case kChallenge:
            AnswerChallenge(*record, p, reply);
            return true;
        case kReportEcho:
            // The echo reply is rebuilt with type 5 in place of the received type 2.
            reply->Truncate(0);
            reply->AddByte(kEchoReply);
            reply->AddBytes(p.key, 4);
            reply->AddBytes(p.payload, p.length < kMaxEcho ? p.length : kMaxEcho);
            return true;
        case kMasterError:
            TakeMasterError(record, p);
            // A master error is never answered.
            return false;
        case kClientMessage:
            return TakeClientMessage(record, p, reply);
        default:
            return false;
    }
}

}  // namespace

bool GsReportHandlePacket(GsReportRecord* record, const uint8_t* packet, int length,
                          const Sockets::SocketAddress& from, GsOutBuffer* reply) {
    // A null argument or an empty packet is dropped without reply.
    if (record == nullptr || packet == nullptr || reply == nullptr || length <= 0)
        return false;
    uint8_t buffer[kMaxReportPacket + 1];
    if (length > kMaxReportPacket)
        length = kMaxReportPacket;
    std::memcpy(buffer, packet, static_cast<size_t>(length));
    // The NUL lets payloads be read as strings without running past the copied bytes.
    buffer[length] = 0;
    // Packets starting with ';' go only to the semicolon handler and are never answered.
    if (buffer[0] == ';') {
        if (record->semicolonHandler)
            record->semicolonHandler(buffer, length, record->user);
        return false;
    }
    // Any packet starting with a backslash gets the full text status, whatever follows.
    if (buffer[0] == '\\') {
        GsBuildTextStatus(*record, reply);
        return true;
    }
    if (length >= kHeaderSize && buffer[0] == 0xFE && buffer[1] == 0xFD) {
        // The payload may be empty when exactly 7 bytes arrived.
        const Binary p{buffer[2], buffer + 3, buffer + kHeaderSize, length - kHeaderSize};
        return HandleBinary(record, p, from, reply);
    }
    // Anything else is dropped without reply.
    return false;
}
