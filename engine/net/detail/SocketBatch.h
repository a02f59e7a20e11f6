#pragma once
// Internal to the engine's network objects: the transport's datagrams, sent and
// received a batch at a time.
//
// The transport library sends every datagram with one call of its
// enet_socket_send and reads every datagram with one enet_socket_receive; this
// program defines both functions (SocketBatch.cpp) and the library's own calls
// reach them. Outside a batch they do what the library's do: one sendmsg, one
// recvmsg. Inside a batch, opened by the server or the client around one update
// on the thread that runs it:
// - a send pass holds the datagrams for its socket (the call answers their length
//   as sent) and EndSendPass hands them to the kernel with sendmmsg, each
//   destination's in the order they were sent to it: a destination's datagrams
//   of one length (and a shorter one after them) go as one run that the kernel
//   cuts into the same datagrams again (UDP segmentation), which costs it one
//   trip through its stack instead of one a datagram; where the kernel will not
//   cut runs, every datagram goes alone from then on;
// - a receive pass reads its socket with recvmmsg, up to kReceiveSlots datagrams a
//   call, and hands them out one by one; once a read found the socket empty (fewer
//   datagrams than asked for), the pass reads no more and answers "nothing
//   waiting" (what arrives meanwhile is read by the next pass).
// Datagrams read and not handed out when a pass ends are kept for the socket's
// next pass, in order; ForgetSocket drops them before the socket is closed.
//
// A client's socket is connected to its server (ConnectSocket): its passes are
// begun with the server's address, send without an address and answer that
// address for what they read (the kernel lets only the server's datagrams in).
// A report that the peer was unreachable (an ICMP error the kernel keeps for a
// connected socket) fails nothing: the datagram it met is sent again once (lost,
// as UDP loses it, when that meets another), and a read finds what waits as an
// unconnected socket would.
//
// Where the library's own calls do not reach these functions (a library linked
// another way), every datagram goes its usual way and the passes hold nothing.
#include <enet/enet.h>

#include <cstddef>

namespace netlink {

constexpr int kReceiveSlots = 64;

// Connects socket to peer (its datagrams go there alone, and only peer's are
// read). False when the system refused; the socket is then as before.
bool ConnectSocket(ENetSocket socket, const ENetAddress& peer);

// Opens a send pass on socket (one per thread; a pass already open on another
// socket is ended first). connectedTo: the peer the socket was connected to, or
// null.
void BeginSendPass(ENetSocket socket, const ENetAddress* connectedTo = nullptr);
// Sends what the pass held and closes it. False when the kernel refused a datagram
// for a reason other than a full socket buffer (a full buffer drops the rest, as
// a datagram the library sends into a full buffer is dropped).
bool EndSendPass();

// connectedTo: as for BeginSendPass; what the pass reads is answered as from it.
void BeginReceivePass(ENetSocket socket, const ENetAddress* connectedTo = nullptr);
void EndReceivePass();

// The next event of host's update inside its receive pass. Until the pass has
// answered "nothing waiting" this is the library's service call (send, read,
// send, dispatch); from then on every datagram the pass could read has been
// handled and the acknowledgements the service owes went out after it, so the
// events still queued are handed out without another round of I/O over every
// peer (which would read nothing and find nothing to send). Answers as
// enet_host_service: 1 an event, 0 none, -1 the socket failed.
int NextEventInPass(ENetHost* host, ENetEvent* event);

// Drops what was read for socket and not handed out (before it is closed).
void ForgetSocket(ENetSocket socket);

// Benchmarks and tests: called for every datagram put on the wire by the
// transport (after the kernel took it), with its destination (a connected pass's
// peer; null for a datagram sent without one outside a pass) and length. Null
// removes it.
using WireObserver = void (*)(ENetSocket socket, const ENetAddress* to, size_t length);
void SetWireObserver(WireObserver observer);

// Counts since the thread started: kernel calls made to send and to receive, and
// datagrams sent and received (tests and benchmarks).
struct SocketCallCounts {
    long long sendCalls = 0;
    long long receiveCalls = 0;
    long long datagramsSent = 0;
    long long datagramsReceived = 0;
};
SocketCallCounts GetSocketCallCounts();

}  // namespace netlink
