/*
 * Wraps POSIX IPv4 sockets so that each one, whether opened or accepted, is non-blocking and
 * close-on-exec from the start. Calls that read or write retry on EINTR and answer kWouldBlock
 * where the system would have waited. The two calls that do wait, ConnectTcp and SendAll, wait
 * through PollFor with a time limit. UDP sockets are registered with WakeSources when opened, and
 * Close removes every socket from it again. Addresses travel in SocketAddress in network order and
 * are copied to and from sockaddr_in without reordering.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/WakeSources.h"

namespace Sockets {

namespace {

// Number of Startup calls not yet matched by Cleanup. Nothing else in this file reads it.
std::atomic<int> g_startups{0};

bool MakeNonBlocking(Handle socket) {
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

Handle Open(int type) {
    // SOCK_CLOEXEC keeps the descriptor out of programs this process executes. A socket that
    // cannot be made non-blocking is closed rather than handed out.
    const Handle s = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (s < 0)
        return kNoSocket;
    if (!MakeNonBlocking(s)) {
        ::close(s);
        return kNoSocket;
    }
    return s;
}

// Both fields are already in network order, so they are copied without conversion.
sockaddr_in ToSockaddr(const SocketAddress& address) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address.ip;
    sa.sin_port = address.port;
    return sa;
}

SocketAddress FromSockaddr(const sockaddr_in& sa) {
    return SocketAddress{sa.sin_addr.s_addr, sa.sin_port};
}

// Answers 1 for any returned event, including an error or a hang-up, so that the caller's next
// call reports it. Answers -1 for a negative handle, a failed poll or POLLNVAL, and 0 on time-out.
int PollFor(Handle socket, short events, int timeoutMs) {
    if (socket < 0)
        return -1;
    pollfd p{socket, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return -1;
    if (r == 0)
        return 0;
    if (p.revents & POLLNVAL)
        return -1;
    return 1;
}

// Clamps a passed deadline to 0, because a negative timeout would make poll wait without end.
int MillisecondsLeft(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool Startup() {
    ++g_startups;
    return true;
}

void Cleanup() {
    int n = g_startups.load();
    // Decrements only while the count is above zero, so an extra Cleanup cannot make it negative.
    // A failed exchange reloads n and tries again.
    while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {
    }
}

Handle OpenUdp() {
    // A datagram wakes an idle main loop (a TCP socket that is not connected
    // would read as hung up at once, so those are not waited on).
    const Handle s = Open(SOCK_DGRAM);
    WakeSources::AddDescriptor(s);
    return s;
}

Handle OpenTcp() {
    return Open(SOCK_STREAM);
}

// Negative handles, such as kNoSocket, are ignored.
void Close(Handle socket) {
    if (socket >= 0) {
        WakeSources::RemoveDescriptor(socket);
        ::close(socket);
    }
}

// A port outside 0 to 65535 is refused before any call. For example, 8080 passes and is converted
// by PortToNetwork.
bool Bind(Handle socket, uint32_t ip, int port) {
    if (socket < 0 || port < 0 || port > 65535)
        return false;
    const sockaddr_in sa = ToSockaddr(SocketAddress{ip, PortToNetwork(port)});
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

int LocalPort(Handle socket) {
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&sa), &length) != 0)
        return 0;
    return ntohs(sa.sin_port);
}

bool Listen(Handle socket, int backlog) {
    return socket >= 0 && ::listen(socket, backlog) == 0;
}

Handle Accept(Handle socket, SocketAddress* from) {
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    // accept4 gives the new socket the same non-blocking and close-on-exec flags that Open sets.
    const Handle s =
        ::accept4(socket, reinterpret_cast<sockaddr*>(&sa), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0)
        return kNoSocket;
    if (from)
        *from = FromSockaddr(sa);
    return s;
}

bool ConnectTcp(Handle socket, const SocketAddress& to, int timeoutMs) {
    if (socket < 0)
        return false;
    const sockaddr_in sa = ToSockaddr(to);
    // On a non-blocking socket the connect usually answers EINPROGRESS. The socket turns writable
    // when the attempt ends, and SO_ERROR then tells success (0) from refusal. With timeoutMs 0,
    // only a connection made at once succeeds.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    if (PollFor(socket, POLLOUT, timeoutMs) != 1)
        return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return false;
    return error == 0;
}

bool SendAll(Handle socket, const void* data, size_t length, int timeoutMs) {
    if (socket < 0)
        return false;
    // One deadline covers the whole send: with 500 ms given and 300 already spent waiting, the
    // next wait gets at most 200.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        // MSG_NOSIGNAL turns a send on a closed connection into an EPIPE error instead of a
        // signal.
        const ssize_t n = ::send(socket, p, length, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int left = MillisecondsLeft(end);
            if (left == 0 || PollFor(socket, POLLOUT, left) != 1)
                return false;
            continue;
        }
        // A send answering 0, or any other error, ends with false.
        return false;
    }
    return true;
}

int Receive(Handle socket, void* buffer, size_t room) {
    // A room of 0 is refused because recv would then answer 0, which means a closed connection.
    if (socket < 0 || room == 0)
        return kFailed;
    ssize_t n;
    do {
        n = ::recv(socket, buffer, room, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? kWouldBlock : kFailed;
    return static_cast<int>(n);
}

int SendTo(Handle socket, const void* data, size_t length, const SocketAddress& to) {
    if (socket < 0)
        return kFailed;
    const sockaddr_in sa = ToSockaddr(to);
    ssize_t n;
    do {
        n = ::sendto(socket, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa),
                     sizeof sa);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? kFailed : static_cast<int>(n);
}

int ReceiveFrom(Handle socket, void* buffer, size_t room, SocketAddress* from) {
    if (socket < 0 || room == 0)
        return kFailed;
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    ssize_t n;
    do {
        n = ::recvfrom(socket, buffer, room, 0, reinterpret_cast<sockaddr*>(&sa), &length);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return kWouldBlock;
        // An earlier datagram to a closed port comes back as an error on the next
        // read; the socket itself is fine.
        if (errno == ECONNREFUSED)
            return kWouldBlock;
        return kFailed;
    }
    if (from)
        *from = FromSockaddr(sa);
    return static_cast<int>(n);
}

int CanReceive(Handle socket) {
    return PollFor(socket, POLLIN, 0);
}

int WaitReceive(Handle socket, int timeoutMs) {
    return PollFor(socket, POLLIN, timeoutMs);
}

std::string DottedText(uint32_t ip) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&ip);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

bool ParseDotted(const char* text, uint32_t* ip) {
    if (text == nullptr)
        return false;
    uint8_t parts[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (*p < '0' || *p > '9')
            return false;
        int value = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p++ - '0');
            if (++digits > 3 || value > 255)
                return false;
        }
        parts[i] = static_cast<uint8_t>(value);
        if (i < 3 && *p++ != '.')
            return false;
    }
    if (*p != '\0')
        return false;
    // Copying the parts in order puts the first part in the lowest byte of memory, the network
    // order that DottedText reads back.
    if (ip)
        std::memcpy(ip, parts, 4);
    return true;
}

uint16_t PortToNetwork(int port) {
    return htons(static_cast<uint16_t>(port));
}

int PortFromNetwork(uint16_t port) {
    return ntohs(port);
}

std::string LocalHostName() {
    char name[257] = {};
    // Passing one byte less than the zeroed buffer keeps a terminator even when a long name is
    // cut.
    if (::gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

}  // namespace Sockets
