#pragma once
// IPv4 sockets as the game's server-list client uses them: UDP datagrams, one TCP
// connection at a time, readiness tests with no wait, and the address texts.
// Every handle is a plain number, kNoSocket when closed; addresses and ports
// that travel inside packets stay in network order (SocketAddress), ports given
// to the calls that bind or connect are host numbers.
//
// Sockets are non-blocking once open: a call that would wait answers at once
// (ReceiveFrom and Receive with kWouldBlock). Only ConnectTcp and SendAll wait,
// each at most the time given to it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Sockets {

using Handle = int;
constexpr Handle kNoSocket = -1;
// Answers of the receive calls besides a byte count.
constexpr int kWouldBlock = -2;
constexpr int kFailed = -1;

struct SocketAddress {
    uint32_t ip = 0;    // network order
    uint16_t port = 0;  // network order
    bool operator==(const SocketAddress&) const = default;
};

// The socket library's start-up and clean-up: counted, so every Startup needs
// one Cleanup. Nothing to do on this system beyond the count.
bool Startup();
void Cleanup();

// A new UDP or TCP socket, kNoSocket on failure.
Handle OpenUdp();
Handle OpenTcp();
void Close(Handle socket);

// Binds to ip (network order; 0 any address) and port (host order; 0 any free
// port). False when the port is taken or the call fails.
bool Bind(Handle socket, uint32_t ip, int port);
// The port the socket is bound to (host order), 0 when unknown.
int LocalPort(Handle socket);
// Listens for TCP connections (tests' fixtures).
bool Listen(Handle socket, int backlog);
// Takes one waiting connection of a listening socket: its handle (non-blocking)
// or kNoSocket when none waits; *from gets the peer's address when given.
Handle Accept(Handle socket, SocketAddress* from);

// Connects a TCP socket, waiting at most timeoutMs. False when refused, failed
// or not done in time.
bool ConnectTcp(Handle socket, const SocketAddress& to, int timeoutMs);
// Sends every byte on a connected socket, waiting at most timeoutMs in total for
// room. False on an error, a closed connection or when the time ran out.
bool SendAll(Handle socket, const void* data, size_t length, int timeoutMs);
// Receives on a connected socket: bytes read, 0 when the peer closed the
// connection, kWouldBlock when nothing waits, kFailed on an error. room must be
// above 0.
int Receive(Handle socket, void* buffer, size_t room);

// One datagram to an address: the bytes sent or kFailed.
int SendTo(Handle socket, const void* data, size_t length, const SocketAddress& to);
// One datagram: its length (cut to room; the rest of a longer datagram is lost),
// kWouldBlock when none waits, kFailed on an error. *from gets the sender.
int ReceiveFrom(Handle socket, void* buffer, size_t room, SocketAddress* from);

// 1 when the socket has something to read (or a connection to accept, or its
// peer closed), 0 when not, -1 on an error. Never waits.
int CanReceive(Handle socket);
// The same test, waiting at most timeoutMs (tests' fixtures).
int WaitReceive(Handle socket, int timeoutMs);

// The dotted text of an address (network order).
std::string DottedText(uint32_t ip);
// A dotted address ("a.b.c.d", each part 0-255) into *ip (network order); false
// for any other text.
bool ParseDotted(const char* text, uint32_t* ip);
// Network and host order of ports.
uint16_t PortToNetwork(int port);
int PortFromNetwork(uint16_t port);

// The name of this machine, "" when unknown.
std::string LocalHostName();

}  // namespace Sockets
