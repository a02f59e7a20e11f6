/*
 * Makes the relay's two loopback UDP sockets: one bound for the client to send to, and one
 * connected to the server's port. Receive reads one waiting datagram without blocking. On the
 * client side it keeps the first sender's address and port, and it passes over datagrams from any
 * other source, counting them. Send writes through the connected socket to the server, or back to
 * the address it kept for the client, so the client must be heard before anything can reach it.
 */
#include "support/RelayEnds.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each receive reads into this many bytes; recvfrom cuts off any longer UDP datagram.
constexpr size_t kRelayEndsRoom = 65536;

// A non-blocking UDP socket bound to 127.0.0.1 on a port the system chooses (its
// port in *port when asked); -1 when it could not be made.
int OpenLoopbackSocket(int* port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    if (port)
        *port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

CRelayEnds::CRelayEnds(int serverPort) {
    m_clientSide = OpenLoopbackSocket(&m_port);
    // A connected UDP socket takes datagrams only from the server's address, so the kernel drops
    // strangers on this side and none are counted.
    m_serverSide = OpenLoopbackSocket(nullptr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(static_cast<uint16_t>(serverPort));
    if (m_serverSide >= 0 &&
        ::connect(m_serverSide, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0) {
        ::close(m_serverSide);
        m_serverSide = -1;
    }
}

CRelayEnds::~CRelayEnds() {
    if (m_clientSide >= 0)
        ::close(m_clientSide);
    if (m_serverSide >= 0)
        ::close(m_serverSide);
}

bool CRelayEnds::Receive(bool fromClient, std::vector<uint8_t>* bytes) {
    bytes->resize(kRelayEndsRoom);
    for (;;) {
        sockaddr_in source{};
        socklen_t size = sizeof(source);
        const ssize_t got =
            ::recvfrom(fromClient ? m_clientSide : m_serverSide, bytes->data(), bytes->size(), 0,
                       reinterpret_cast<sockaddr*>(&source), &size);
        // The socket is non-blocking, so with nothing waiting recvfrom fails and the caller gets
        // false with empty bytes.
        if (got < 0) {
            bytes->clear();
            return false;
        }
        bytes->resize(static_cast<size_t>(got));
        if (!fromClient)
            return true;
        if (!m_knowClient) {
            m_knowClient = true;
            m_clientHost = source.sin_addr.s_addr;
            m_clientPort = source.sin_port;
            return true;
        }
        if (source.sin_addr.s_addr == m_clientHost && source.sin_port == m_clientPort)
            return true;
        ++m_strangers;
        // Restores the full room that the previous resize shrank before the next read; the loop
        // ends when nothing more waits.
        bytes->resize(kRelayEndsRoom);
    }
}

void CRelayEnds::Send(bool toServer, const std::vector<uint8_t>& bytes) {
    if (toServer) {
        ::send(m_serverSide, bytes.data(), bytes.size(), 0);
        return;
    }
    if (!m_knowClient)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = m_clientHost;
    to.sin_port = m_clientPort;
    ::sendto(m_clientSide, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
             sizeof(to));
}
