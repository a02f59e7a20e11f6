#include "engine/net/detail/SocketBatch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

// One datagram held by a send pass: its bytes in the pass's block, its address.
struct HeldDatagram {
    size_t offset = 0;
    size_t length = 0;
    bool hasAddress = false;
    sockaddr_in address{};
};

// A datagram read by a receive pass and not handed out when the pass ended.
struct ReadDatagram {
    std::vector<uint8_t> bytes;
    sockaddr_in from{};
    bool truncated = false;
};

// One message of a send pass: `count` datagrams for one destination from `first`
// on in the pass's sending order, handed to the kernel as one run that it cuts
// into them again (all but the last as long as the first), or one datagram.
struct SendRun {
    size_t first = 0;
    size_t count = 0;
};

// The control block of a run: the length the kernel cuts it at.
struct RunControl {
    alignas(cmsghdr) unsigned char bytes[CMSG_SPACE(sizeof(uint16_t))];
};

struct BatchState {
    // The send pass: its socket, the peer it is connected to (if any), the
    // datagrams' bytes one after another, and the kernel's view of them (rebuilt
    // each pass, the room kept): the datagrams in sending order (each
    // destination's together, in the order they were sent to it), and the runs.
    ENetSocket sendSocket = ENET_SOCKET_NULL;
    bool sendConnected = false;
    sockaddr_in sendPeer{};
    std::vector<uint8_t> block;
    std::vector<HeldDatagram> held;
    std::vector<size_t> sendOrder;
    std::vector<SendRun> sendRuns;
    std::vector<RunControl> sendControls;
    std::vector<mmsghdr> sendMessages;
    std::vector<iovec> sendVectors;
    // The kernel refused a run once (no segmentation offload for UDP): every
    // datagram goes alone from then on.
    bool runsRefused = false;
    // The receive pass: its socket, the peer it is connected to (if any), whether
    // it may still ask the kernel, and the datagrams of its last read, handed out
    // from `next` on. The read headers are laid out once.
    ENetSocket receiveSocket = ENET_SOCKET_NULL;
    bool receiveConnected = false;
    sockaddr_in receivePeer{};
    bool mayRead = false;
    bool answeredEmpty = false;  // the pass told the library nothing waits
    std::vector<std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU>> slots;
    std::array<mmsghdr, netlink::kReceiveSlots> readMessages{};
    // The same slots without room for the sender's address: a connected socket's
    // reads, whose sender is its peer.
    std::array<mmsghdr, netlink::kReceiveSlots> bareReadMessages{};
    // The headers of the pass's last read (one of the two above).
    mmsghdr* lastRead = nullptr;
    std::array<iovec, netlink::kReceiveSlots> readVectors{};
    std::array<sockaddr_in, netlink::kReceiveSlots> readFrom{};
    int next = 0;
    int count = 0;
    // Per socket, what a pass read and did not hand out.
    std::map<ENetSocket, std::deque<ReadDatagram>> unread;
    netlink::SocketCallCounts counts;
};

BatchState& Batch() {
    thread_local BatchState state;
    return state;
}

std::atomic<netlink::WireObserver> g_wireObserver{nullptr};

sockaddr_in ToSockaddr(const ENetAddress& address) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(address.port);
    sin.sin_addr.s_addr = address.host;
    return sin;
}

ENetAddress FromSockaddr(const sockaddr_in& sin) {
    ENetAddress address{};
    address.host = static_cast<enet_uint32>(sin.sin_addr.s_addr);
    address.port = ntohs(sin.sin_port);
    return address;
}

// An error the kernel reports on a connected socket for an ICMP message about an
// earlier datagram (the peer's port closed, the peer unreachable): it is reported
// once, in place of the call that met it. An unconnected socket never hears them,
// so they fail nothing: the call is made again once, and a datagram that meets a
// second report is lost as UDP loses it; a read finds the socket empty.
bool IsPeerReport(int error) {
    return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH ||
           error == EHOSTDOWN;
}

void Observe(ENetSocket socket, const sockaddr_in* to, size_t length) {
    const netlink::WireObserver observer = g_wireObserver.load(std::memory_order_relaxed);
    if (!observer)
        return;
    if (to) {
        const ENetAddress address = FromSockaddr(*to);
        observer(socket, &address, length);
    } else {
        observer(socket, nullptr, length);
    }
}

// The library's send, one datagram: what it answers, so does this.
int SendOne(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
            size_t bufferCount) {
    msghdr message{};
    sockaddr_in sin{};
    if (address) {
        sin = ToSockaddr(*address);
        message.msg_name = &sin;
        message.msg_namelen = sizeof sin;
    }
    // The transport's buffers are laid out as the system's (data, length).
    message.msg_iov = reinterpret_cast<iovec*>(const_cast<ENetBuffer*>(buffers));
    message.msg_iovlen = bufferCount;
    ++Batch().counts.sendCalls;
    ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent == -1 && IsPeerReport(errno))
        sent = sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent == -1)
        return errno == EWOULDBLOCK || errno == EAGAIN || IsPeerReport(errno) ? 0 : -1;
    ++Batch().counts.datagramsSent;
    Observe(socket, address ? &sin : nullptr, static_cast<size_t>(sent));
    return static_cast<int>(sent);
}

// Copies a datagram into the library's buffers; -2 when it does not fit or was
// truncated (the library skips it, as it skips a datagram the kernel truncated).
int HandOut(const uint8_t* bytes, size_t length, bool truncated, const sockaddr_in& from,
            ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
    if (truncated)
        return -2;
    size_t room = 0;
    for (size_t i = 0; i < bufferCount; ++i) room += buffers[i].dataLength;
    if (length > room)
        return -2;
    size_t at = 0;
    for (size_t i = 0; i < bufferCount && at < length; ++i) {
        const size_t n = std::min(buffers[i].dataLength, length - at);
        std::memcpy(buffers[i].data, bytes + at, n);
        at += n;
    }
    if (address)
        *address = FromSockaddr(from);
    return static_cast<int>(length);
}

// The library's receive, one datagram.
int ReceiveOne(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
    msghdr message{};
    sockaddr_in sin{};
    if (address) {
        message.msg_name = &sin;
        message.msg_namelen = sizeof sin;
    }
    message.msg_iov = reinterpret_cast<iovec*>(buffers);
    message.msg_iovlen = bufferCount;
    ++Batch().counts.receiveCalls;
    ssize_t length = recvmsg(socket, &message, MSG_NOSIGNAL);
    if (length == -1 && IsPeerReport(errno))
        length = recvmsg(socket, &message, MSG_NOSIGNAL);
    if (length == -1)
        return errno == EWOULDBLOCK || errno == EAGAIN || IsPeerReport(errno) ? 0 : -1;
    if (message.msg_flags & MSG_TRUNC)
        return -2;
    ++Batch().counts.datagramsReceived;
    if (address)
        *address = FromSockaddr(sin);
    return static_cast<int>(length);
}

// Lays the read headers out (once a thread): a slot each, with room for the
// sender's address, and without it for a connected socket's pass (which answers
// its peer).
void LayOutReadHeaders(BatchState& state) {
    state.slots.resize(netlink::kReceiveSlots);
    for (int i = 0; i < netlink::kReceiveSlots; ++i) {
        state.readVectors[i].iov_base = state.slots[static_cast<size_t>(i)].data();
        state.readVectors[i].iov_len = state.slots[static_cast<size_t>(i)].size();
        msghdr& h = state.readMessages[i].msg_hdr;
        h = msghdr{};
        h.msg_iov = &state.readVectors[i];
        h.msg_iovlen = 1;
        state.bareReadMessages[i].msg_hdr = h;
        h.msg_name = &state.readFrom[i];
        h.msg_namelen = sizeof(sockaddr_in);
    }
}

// One recvmmsg into the pass's slots. The datagrams read (0 when none waited), or
// -1 when the socket failed.
int ReadBatch(BatchState& state, ENetSocket socket) {
    state.next = state.count = 0;
    if (state.slots.empty())
        LayOutReadHeaders(state);
    ++state.counts.receiveCalls;
    mmsghdr* const headers =
        state.receiveConnected ? state.bareReadMessages.data() : state.readMessages.data();
    state.lastRead = headers;
    int got;
    bool reported = false;
    for (;;) {
        got = recvmmsg(socket, headers, netlink::kReceiveSlots, MSG_DONTWAIT, nullptr);
        if (got != -1 || (errno != EINTR && (reported || !IsPeerReport(errno))))
            break;
        reported = reported || errno != EINTR;
    }
    if (got == -1) {
        state.mayRead = false;
        return errno == EWOULDBLOCK || errno == EAGAIN || IsPeerReport(errno) ? 0 : -1;
    }
    // The kernel wrote the length of each sender's address it gave: the next read
    // offers the whole room again.
    if (!state.receiveConnected)
        for (int i = 0; i < got; ++i)
            state.readMessages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    // Fewer than asked for: the socket was empty after them.
    if (got < netlink::kReceiveSlots)
        state.mayRead = false;
    state.count = got;
    state.counts.datagramsReceived += got;
    return got;
}

// What the last read holds and the pass did not hand out is kept for the socket.
void KeepUnread(BatchState& state) {
    if (state.receiveSocket == ENET_SOCKET_NULL || state.next >= state.count) {
        state.next = state.count = 0;
        return;
    }
    std::deque<ReadDatagram>& unread = state.unread[state.receiveSocket];
    for (int i = state.next; i < state.count; ++i) {
        ReadDatagram d;
        const uint8_t* bytes = state.slots[static_cast<size_t>(i)].data();
        const mmsghdr& read = state.lastRead[i];
        const size_t length = std::min<size_t>(read.msg_len, state.slots[0].size());
        d.bytes.assign(bytes, bytes + length);
        d.from = state.receiveConnected ? state.receivePeer : state.readFrom[i];
        d.truncated = (read.msg_hdr.msg_flags & MSG_TRUNC) != 0;
        unread.push_back(std::move(d));
    }
    state.next = state.count = 0;
}

// A run of up to this many datagrams, of at most this many bytes together (the
// kernel's limits for one message it cuts, with room to spare).
constexpr size_t kMaxRunDatagrams = 64;
constexpr size_t kMaxRunBytes = 60000;

bool SameDestination(const HeldDatagram& a, const HeldDatagram& b) {
    return a.hasAddress == b.hasAddress &&
           (!a.hasAddress || (a.address.sin_addr.s_addr == b.address.sin_addr.s_addr &&
                              a.address.sin_port == b.address.sin_port));
}

uint64_t DestinationKey(const HeldDatagram& d) {
    return d.hasAddress ? (uint64_t{d.address.sin_addr.s_addr} << 16) | d.address.sin_port : 0;
}

// The pass's sending order: each destination's datagrams together, in the order
// the transport sent them to it (the order among destinations is the kernel's
// business, as it is on the wire), and a vector each, in that order.
void OrderDatagrams(BatchState& state) {
    const size_t n = state.held.size();
    state.sendOrder.resize(n);
    for (size_t i = 0; i < n; ++i) state.sendOrder[i] = i;
    const auto byDestination = [&](size_t a, size_t b) {
        return DestinationKey(state.held[a]) < DestinationKey(state.held[b]);
    };
    // Mostly they are (a client's, or a server's with one connection): no sort.
    if (!state.runsRefused &&
        !std::is_sorted(state.sendOrder.begin(), state.sendOrder.end(), byDestination))
        std::stable_sort(state.sendOrder.begin(), state.sendOrder.end(), byDestination);
    state.sendVectors.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const HeldDatagram& d = state.held[state.sendOrder[k]];
        state.sendVectors[k].iov_base = state.block.data() + d.offset;
        state.sendVectors[k].iov_len = d.length;
    }
}

// How many datagrams from position `first` of the sending order go in one run:
// the same destination, all as long as the first but the last, which may be
// shorter; 1 when `alone`.
size_t RunLength(const BatchState& state, size_t first, bool alone) {
    const size_t n = state.sendOrder.size();
    const HeldDatagram& head = state.held[state.sendOrder[first]];
    size_t count = 1;
    size_t bytes = head.length;
    while (!alone && first + count < n && count < kMaxRunDatagrams) {
        const HeldDatagram& last = state.held[state.sendOrder[first + count - 1]];
        const HeldDatagram& next = state.held[state.sendOrder[first + count]];
        if (!SameDestination(head, next) || last.length != head.length ||
            next.length > head.length || bytes + next.length > kMaxRunBytes)
            break;
        bytes += next.length;
        ++count;
    }
    return count;
}

// The runs and the kernel's messages from position `from` of the sending order
// on (every datagram alone when `alone`).
void LayOutRuns(BatchState& state, size_t from, bool alone) {
    state.sendRuns.clear();
    for (size_t k = from; k < state.sendOrder.size();) {
        const size_t count = RunLength(state, k, alone);
        state.sendRuns.push_back({k, count});
        k += count;
    }
    const size_t runs = state.sendRuns.size();
    state.sendMessages.resize(runs);
    state.sendControls.resize(runs);
    for (size_t r = 0; r < runs; ++r) {
        const SendRun& run = state.sendRuns[r];
        HeldDatagram& head = state.held[state.sendOrder[run.first]];
        msghdr& h = state.sendMessages[r].msg_hdr;
        state.sendMessages[r] = mmsghdr{};
        h.msg_iov = &state.sendVectors[run.first];
        h.msg_iovlen = run.count;
        if (head.hasAddress) {
            h.msg_name = &head.address;
            h.msg_namelen = sizeof head.address;
        }
        if (run.count < 2)
            continue;
        h.msg_control = state.sendControls[r].bytes;
        h.msg_controllen = sizeof state.sendControls[r].bytes;
        cmsghdr* c = CMSG_FIRSTHDR(&h);
        c->cmsg_level = SOL_UDP;
        c->cmsg_type = UDP_SEGMENT;
        c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
        const uint16_t segment = static_cast<uint16_t>(head.length);
        std::memcpy(CMSG_DATA(c), &segment, sizeof segment);
    }
}

// The kernel's answers to a run it cannot cut (no segmentation for this socket,
// its route or its device, or a route whose datagrams are shorter than the run's).
bool IsRunRefusal(int error) {
    return error == EINVAL || error == EIO || error == ENOPROTOOPT || error == EOPNOTSUPP ||
           error == EMSGSIZE;
}

// Every datagram of the runs sent, from `first` on.
void ObserveRuns(BatchState& state, ENetSocket socket, size_t first, size_t count) {
    const sockaddr_in* peer = state.sendConnected ? &state.sendPeer : nullptr;
    for (size_t r = first; r < first + count; ++r) {
        const SendRun& run = state.sendRuns[r];
        for (size_t k = run.first; k < run.first + run.count; ++k) {
            const HeldDatagram& d = state.held[state.sendOrder[k]];
            Observe(socket, d.hasAddress ? &d.address : peer, d.length);
        }
        state.counts.datagramsSent += static_cast<long long>(run.count);
    }
}

// One message to the kernel: a lone datagram with send (sendto when it names its
// destination), which spares the kernel the message's header; a run with sendmsg.
// The datagrams sent (1), or -1.
int SendMessage(ENetSocket socket, const msghdr& h) {
    ssize_t length;
    if (h.msg_iovlen == 1 && h.msg_controllen == 0)
        length = h.msg_name
                     ? sendto(socket, h.msg_iov[0].iov_base, h.msg_iov[0].iov_len, MSG_NOSIGNAL,
                              static_cast<const sockaddr*>(h.msg_name), h.msg_namelen)
                     : send(socket, h.msg_iov[0].iov_base, h.msg_iov[0].iov_len, MSG_NOSIGNAL);
    else
        length = sendmsg(socket, &h, MSG_NOSIGNAL);
    return length >= 0 ? 1 : -1;
}

// Hands the runs to the kernel, one sendmmsg for as many as it takes (the last
// one alone as SendMessage sends it). False when the kernel refused a datagram for a reason
// other than a full socket buffer (a full buffer drops the rest, as a datagram the
// library sends into a full buffer is dropped).
bool SendRuns(BatchState& state, ENetSocket socket) {
    std::vector<mmsghdr>& messages = state.sendMessages;
    bool ok = true;
    bool reported = false;  // the run at `done` met a report about an earlier datagram
    size_t done = 0;
    while (done < messages.size()) {
        ++state.counts.sendCalls;
        int sent;
        if (messages.size() - done == 1) {
            sent = SendMessage(socket, messages[done].msg_hdr);
        } else {
            sent = sendmmsg(socket, messages.data() + done,
                            static_cast<unsigned>(messages.size() - done), MSG_NOSIGNAL);
        }
        if (sent == -1) {
            if (errno == EINTR)
                continue;
            if (errno == EWOULDBLOCK || errno == EAGAIN)
                break;  // the buffer is full: the rest is lost, as UDP loses it
            if (IsPeerReport(errno)) {
                // Sent again once; reported again, it is lost as UDP loses it.
                if (reported)
                    ++done;
                reported = !reported;
                continue;
            }
            if (IsRunRefusal(errno) && state.sendRuns[done].count > 1) {
                // Every datagram alone from this run on, and in every pass after.
                state.runsRefused = true;
                LayOutRuns(state, state.sendRuns[done].first, true);
                done = 0;
                continue;
            }
            ok = false;  // this datagram is refused; the ones after it still go
            reported = false;
            ++done;
            continue;
        }
        ObserveRuns(state, socket, done, static_cast<size_t>(sent));
        done += static_cast<size_t>(sent);
        reported = false;
    }
    return ok;
}

// A pass that holds one datagram (a client's frame, a server's acknowledgement
// to its one peer) sends it with one call, without laying out runs. Errors as
// SendRuns takes them.
bool SendLone(BatchState& state, ENetSocket socket) {
    HeldDatagram& d = state.held.front();
    iovec bytes{state.block.data() + d.offset, d.length};
    msghdr h{};
    h.msg_iov = &bytes;
    h.msg_iovlen = 1;
    if (d.hasAddress) {
        h.msg_name = &d.address;
        h.msg_namelen = sizeof d.address;
    }
    bool reported = false;
    for (;;) {
        ++state.counts.sendCalls;
        if (SendMessage(socket, h) == 1) {
            const sockaddr_in* peer = state.sendConnected ? &state.sendPeer : nullptr;
            Observe(socket, d.hasAddress ? &d.address : peer, d.length);
            ++state.counts.datagramsSent;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK || errno == EAGAIN)
            return true;  // the buffer is full: lost, as UDP loses it
        if (!IsPeerReport(errno))
            return false;
        if (reported)
            return true;  // reported again: lost as UDP loses it
        reported = true;
    }
}

}  // namespace

namespace netlink {

bool ConnectSocket(ENetSocket socket, const ENetAddress& peer) {
    const sockaddr_in to = ToSockaddr(peer);
    return connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

void BeginSendPass(ENetSocket socket, const ENetAddress* connectedTo) {
    BatchState& state = Batch();
    if (state.sendSocket != ENET_SOCKET_NULL)
        EndSendPass();
    state.sendSocket = socket;
    state.sendConnected = connectedTo != nullptr;
    if (connectedTo)
        state.sendPeer = ToSockaddr(*connectedTo);
    state.block.clear();
    state.held.clear();
}

bool EndSendPass() {
    BatchState& state = Batch();
    const ENetSocket socket = state.sendSocket;
    state.sendSocket = ENET_SOCKET_NULL;
    if (socket == ENET_SOCKET_NULL || state.held.empty())
        return true;
    bool ok;
    if (state.held.size() == 1) {
        ok = SendLone(state, socket);
    } else {
        OrderDatagrams(state);
        LayOutRuns(state, 0, state.runsRefused);
        ok = SendRuns(state, socket);
    }
    state.held.clear();
    state.block.clear();
    return ok;
}

void BeginReceivePass(ENetSocket socket, const ENetAddress* connectedTo) {
    BatchState& state = Batch();
    if (state.receiveSocket != ENET_SOCKET_NULL)
        EndReceivePass();
    state.receiveSocket = socket;
    state.receiveConnected = connectedTo != nullptr;
    if (connectedTo)
        state.receivePeer = ToSockaddr(*connectedTo);
    state.mayRead = true;
    state.answeredEmpty = false;
    state.next = state.count = 0;
}

void EndReceivePass() {
    BatchState& state = Batch();
    KeepUnread(state);
    state.receiveSocket = ENET_SOCKET_NULL;
    state.mayRead = false;
    state.answeredEmpty = false;
}

int NextEventInPass(ENetHost* host, ENetEvent* event) {
    const BatchState& state = Batch();
    if (state.answeredEmpty && state.receiveSocket == host->socket)
        return enet_host_check_events(host, event);
    return enet_host_service(host, event, 0);
}

void ForgetSocket(ENetSocket socket) {
    BatchState& state = Batch();
    if (state.receiveSocket == socket) {
        state.next = state.count = 0;
        EndReceivePass();
    }
    state.unread.erase(socket);
    if (state.sendSocket == socket) {
        state.sendSocket = ENET_SOCKET_NULL;
        state.held.clear();
        state.block.clear();
    }
}

void SetWireObserver(WireObserver observer) {
    g_wireObserver.store(observer, std::memory_order_relaxed);
}

SocketCallCounts GetSocketCallCounts() {
    return Batch().counts;
}

}  // namespace netlink

// ---- the transport library's two socket calls, as this program makes them

extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address,
                                const ENetBuffer* buffers, size_t bufferCount) {
    BatchState& state = Batch();
    if (socket == ENET_SOCKET_NULL || socket != state.sendSocket)
        return SendOne(socket, address, buffers, bufferCount);
    HeldDatagram& d = state.held.emplace_back();
    d.offset = state.block.size();
    for (size_t i = 0; i < bufferCount; ++i) {
        const auto* bytes = static_cast<const uint8_t*>(buffers[i].data);
        state.block.insert(state.block.end(), bytes, bytes + buffers[i].dataLength);
    }
    d.length = state.block.size() - d.offset;
    // A connected socket's datagrams go to its peer without naming it.
    if (address && !state.sendConnected) {
        d.hasAddress = true;
        d.address = ToSockaddr(*address);
    }
    return static_cast<int>(d.length);
}

extern "C" int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers,
                                   size_t bufferCount) {
    BatchState& state = Batch();
    // What an earlier pass read goes first, in order.
    if (!state.unread.empty()) {
        auto unread = state.unread.find(socket);
        if (unread != state.unread.end()) {
            const ReadDatagram d = std::move(unread->second.front());
            unread->second.pop_front();
            if (unread->second.empty())
                state.unread.erase(unread);
            return HandOut(d.bytes.data(), d.bytes.size(), d.truncated, d.from, address, buffers,
                           bufferCount);
        }
    }
    if (socket == ENET_SOCKET_NULL || socket != state.receiveSocket)
        return ReceiveOne(socket, address, buffers, bufferCount);
    if (state.next >= state.count) {
        const int got = state.mayRead ? ReadBatch(state, socket) : 0;
        if (got <= 0) {
            state.answeredEmpty = got == 0;
            return got;
        }
    }
    const int i = state.next++;
    const mmsghdr& read = state.lastRead[i];
    const size_t length = std::min<size_t>(read.msg_len, state.slots[0].size());
    return HandOut(state.slots[static_cast<size_t>(i)].data(), length,
                   (read.msg_hdr.msg_flags & MSG_TRUNC) != 0,
                   state.receiveConnected ? state.receivePeer : state.readFrom[i], address, buffers,
                   bufferCount);
}
