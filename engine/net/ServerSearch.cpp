/*
 * Runs a UDP search for servers and queues their answers. Start picks the target (the LAN target
 * when the request's address is empty), opens a nonblocking socket bound to an ephemeral port,
 * registers it as a wake source and sends the query made by BuildQuery. NextReply is the poll:
 * Impl::ReadReplies drains waiting datagrams, keeps well-formed replies once per sender address,
 * the query is repeated every kQueryInterval, and the queued replies are handed out in arrival
 * order. Stop closes the socket and clears the queue and the senders seen; the destructor also
 * releases the transport taken by the first Start or SetLanTarget.
 */
#include "engine/net/ServerSearch.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/WakeSources.h"
#include "engine/core/Time.h"
#include "engine/net/detail/NetLink.h"

namespace {

constexpr uint8_t kVersion = 1;
constexpr size_t kMagicSize = 4;
const uint8_t kQueryMagic[kMagicSize] = {'Q', 'R', 'S', 'Q'};
const uint8_t kReplyMagic[kMagicSize] = {'Q', 'R', 'S', 'R'};
// With these sizes a query for the title "abc" is 6 + 3 = 9 bytes, and a reply carrying 10 bytes
// is 7 + 10 = 17.
constexpr size_t kQueryHeader = kMagicSize + 2;  // magic, version, title length
constexpr size_t kReplyHeader = kMagicSize + 3;  // magic, version, data length
constexpr size_t kMaxQueryTitle = 255;
constexpr int kMaxReadsPerCall = 256;
constexpr size_t kReceiveRoom = 65536;

bool HasMagic(const uint8_t* bytes, size_t length, const uint8_t* magic) {
    return bytes && length >= kMagicSize && std::memcmp(bytes, magic, kMagicSize) == 0;
}

// Length of a text in a fixed buffer of 128 bytes that may lack its terminator.
size_t BoundedLength(const char* text, size_t room) {
    const void* end = std::memchr(text, 0, room);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : room;
}

}  // namespace

struct CServerSearch::Impl {
    CLog* log = nullptr;
    bool transport = false;
    ENetSocket socket = ENET_SOCKET_NULL;
    bool running = false;
    ENetAddress lanTarget{};
    ENetAddress target{};
    std::vector<uint8_t> query;
    double lastQuery = 0.0;
    std::set<std::string> seen;
    std::deque<std::pair<std::string, std::vector<uint8_t>>> found;
    std::vector<uint8_t> current;
    std::vector<uint8_t> receive;

    void SendQuery() {
        ENetBuffer buffer;
        buffer.data = query.data();
        buffer.dataLength = query.size();
        if (enet_socket_send(socket, &target, &buffer, 1) < 0 && log)
            log->Debug("*** Network: the search query could not be sent");
        // Stamped even when the send failed, so a failed query is retried by NextReply one
        // interval later.
        lastQuery = GetTimeDouble();
    }

    void ReadReplies() {
        receive.resize(kReceiveRoom);
        for (int n = 0; n < kMaxReadsPerCall; ++n) {
            ENetAddress from{};
            ENetBuffer buffer;
            buffer.data = receive.data();
            buffer.dataLength = receive.size();
            const int r = enet_socket_receive(socket, &from, &buffer, 1);
            // A result of 0 means nothing more waits and ends the drain; a negative result (an
            // error, or -2 for a truncated datagram) only skips that read, though it still counts
            // toward the kMaxReadsPerCall limit.
            if (r == 0)
                break;
            if (r < 0)
                continue;
            const uint8_t* data = nullptr;
            size_t length = 0;
            if (!ParseReply(receive.data(), static_cast<size_t>(r), &data, &length))
                continue;
            if (length == 0 || length > static_cast<size_t>(kMaxReplyData))
                continue;
            // The full-queue check comes before the sender is added to seen, so a server dropped
            // here can still be accepted by a later call once NextReply has emptied the queue.
            if (found.size() >= static_cast<size_t>(kMaxReplies))
                continue;
            std::string address = netlink::AddressText(from);
            // seen lasts for the whole search and keeps senders already handed out, so a server
            // that answers every repeated query is reported once.
            if (!seen.insert(address).second)
                continue;
            found.emplace_back(std::move(address), std::vector<uint8_t>(data, data + length));
        }
    }
};

CServerSearch::CServerSearch(CLog* log) : m_impl(std::make_unique<Impl>()) {
    m_impl->log = log;
    m_impl->lanTarget.host = ENET_HOST_BROADCAST;
    m_impl->lanTarget.port = kDefaultPort;
}

CServerSearch::~CServerSearch() {
    Stop();
    if (m_impl->transport)
        netlink::ReleaseTransport();
}

int CServerSearch::Start(const tagServerSearchRequest& request) {
    Stop();
    Impl& s = *m_impl;
    // The transport is taken once per object and kept across Stop and Start; only the destructor
    // releases it.
    if (!s.transport) {
        if (!netlink::AcquireTransport())
            return 0;
        s.transport = true;
    }
    const std::string title(request.title, BoundedLength(request.title, sizeof(request.title)));
    const std::string address(request.address,
                              BoundedLength(request.address, sizeof(request.address)));
    bool broadcast = false;
    // lanTarget is copied here, so a later SetLanTarget changes only the next Start; the broadcast
    // option is set only for this LAN case.
    if (address.empty()) {
        s.target = s.lanTarget;
        broadcast = true;
    } else if (!netlink::ParseAddress(address.c_str(), kDefaultPort, &s.target)) {
        if (s.log)
            s.log->Debug("*** Network: bad search address \"%s\"", address.c_str());
        return 0;
    }
    s.socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s.socket == ENET_SOCKET_NULL)
        return 0;
    ENetAddress local{};
    local.host = ENET_HOST_ANY;
    local.port = 0;
    if (enet_socket_set_option(s.socket, ENET_SOCKOPT_NONBLOCK, 1) != 0 ||
        (broadcast && enet_socket_set_option(s.socket, ENET_SOCKOPT_BROADCAST, 1) != 0) ||
        enet_socket_bind(s.socket, &local) != 0) {
        if (s.log)
            s.log->Debug("*** Network: cannot open the search socket");
        enet_socket_destroy(s.socket);
        s.socket = ENET_SOCKET_NULL;
        return 0;
    }
    s.query = BuildQuery(title.c_str());
    // Registered before the first query goes out, so an answer that arrives at once can already
    // wake the loop.
    WakeSources::AddDescriptor(s.socket);  // an answer wakes an idle loop
    s.running = true;
    s.SendQuery();
    return 1;
}

void CServerSearch::Stop() {
    Impl& s = *m_impl;
    if (s.socket != ENET_SOCKET_NULL) {
        WakeSources::RemoveDescriptor(s.socket);
        enet_socket_destroy(s.socket);
    }
    s.socket = ENET_SOCKET_NULL;
    s.running = false;
    s.seen.clear();
    s.found.clear();
    s.current.clear();
}

int CServerSearch::IsRunning() const {
    return m_impl->running ? 1 : 0;
}

int CServerSearch::NextReply(char* address, int addressRoom, const uint8_t** data, int* length) {
    Impl& s = *m_impl;
    if (length)
        *length = 0;
    if (data)
        *data = nullptr;
    if (!s.running)
        return 0;
    s.ReadReplies();
    // Checked after reading, so a repeat query never delays the replies already waiting in the
    // socket.
    if (GetTimeDouble() - s.lastQuery >= kQueryInterval)
        s.SendQuery();
    if (s.found.empty())
        return 0;
    auto& [from, bytes] = s.found.front();
    netlink::CopyText(address, addressRoom, from);
    // The bytes move into current, which the next NextReply overwrites and Stop clears; this is
    // why the pointer handed out lives only that long.
    s.current = std::move(bytes);
    s.found.pop_front();
    if (data)
        *data = s.current.data();
    if (length)
        *length = static_cast<int>(s.current.size());
    return 1;
}

int CServerSearch::SetLanTarget(const char* address) {
    Impl& s = *m_impl;
    if (!s.transport) {
        if (!netlink::AcquireTransport())
            return 0;
        s.transport = true;
    }
    ENetAddress target{};
    if (!netlink::ParseAddress(address, kDefaultPort, &target))
        return 0;
    s.lanTarget = target;
    return 1;
}

std::vector<uint8_t> CServerSearch::BuildQuery(const char* title) {
    // Cut so the length fits its single byte: a 300-byte title sends only its first 255 bytes,
    // with 255 as the length.
    const size_t n = title ? std::min(std::strlen(title), kMaxQueryTitle) : 0;
    std::vector<uint8_t> bytes(kQueryMagic, kQueryMagic + kMagicSize);
    bytes.push_back(kVersion);
    bytes.push_back(static_cast<uint8_t>(n));
    bytes.insert(bytes.end(), title, title + n);
    return bytes;
}

bool CServerSearch::ParseQuery(const uint8_t* bytes, size_t length, std::string* title) {
    if (!HasMagic(bytes, length, kQueryMagic) || length < kQueryHeader)
        return false;
    if (bytes[kMagicSize] != kVersion)
        return false;
    const size_t n = bytes[kMagicSize + 1];
    // The length must match exactly, so a datagram with trailing bytes is not a query.
    if (length != kQueryHeader + n)
        return false;
    if (title)
        title->assign(reinterpret_cast<const char*>(bytes + kQueryHeader), n);
    return true;
}

std::vector<uint8_t> CServerSearch::BuildReply(const uint8_t* data, size_t length) {
    // An oversized or missing payload becomes an empty reply, which ReadReplies on the searching
    // side discards.
    if (length > 0xFFFF || (length > 0 && !data))
        length = 0;
    std::vector<uint8_t> bytes(kReplyMagic, kReplyMagic + kMagicSize);
    bytes.push_back(kVersion);
    // Little-endian: a length of 300 (0x012C) is written as 0x2C, then 0x01.
    bytes.push_back(static_cast<uint8_t>(length & 0xFF));
    bytes.push_back(static_cast<uint8_t>(length >> 8));
    if (length > 0)
        bytes.insert(bytes.end(), data, data + length);
    return bytes;
}

bool CServerSearch::ParseReply(const uint8_t* bytes, size_t length, const uint8_t** data,
                               size_t* dataLength) {
    if (!HasMagic(bytes, length, kReplyMagic) || length < kReplyHeader)
        return false;
    if (bytes[kMagicSize] != kVersion)
        return false;
    const size_t n = static_cast<size_t>(bytes[kMagicSize + 1]) |
                     (static_cast<size_t>(bytes[kMagicSize + 2]) << 8);
    // As for queries, the length must match exactly, so a reply with trailing bytes is rejected.
    if (length != kReplyHeader + n)
        return false;
    if (data)
        *data = bytes + kReplyHeader;
    if (dataLength)
        *dataLength = n;
    return true;
}

bool CServerSearch::LooksLikeSearchDatagram(const uint8_t* bytes, size_t length) {
    return HasMagic(bytes, length, kQueryMagic) || HasMagic(bytes, length, kReplyMagic);
}
