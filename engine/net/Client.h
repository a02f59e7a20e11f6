#pragma once
// CClient: the engine's network client object. It connects to one CServer and
// carries the game's packet queues (CPacketQueue) over that connection, one
// transport channel per queue index plus one for control. The join data given to
// Connect travel as the first control packet. Queues whose flag is 1 travel
// reliable and ordered, flag 0 unreliable and sequenced; each transmission
// arrives whole or not at all. Everything runs inside the calls below.
#include <cstdint>
#include <memory>

class CLog;
class CPacketQueue;

class CClient {
public:
    static constexpr int kMaxJoinData = 512;
    static constexpr int kMaxQueues = 8;
    static constexpr int kDefaultPort = 23457;  // used when the address names no port

    // log may be null; debug lines go there when given.
    explicit CClient(CLog* log = nullptr);
    // Disconnects.
    virtual ~CClient();
    CClient(const CClient&) = delete;
    CClient& operator=(const CClient&) = delete;

    // Starts connecting to address ("host:port", or "host" for kDefaultPort)
    // with the join data (0..kMaxJoinData bytes), closing any earlier connection.
    // Non-zero when the attempt started; 0 for a bad address, join data that are
    // too long, or no socket. The connect request is sent again until the server
    // answers or Disconnect ends the attempt (a server may start after it): the
    // caller decides how long to try. Once connected, a link that acknowledges
    // nothing for the transport's time-out is lost. With a log, a debug line
    // every 10 s of an unanswered request says it goes on ("*** Network: no
    // answer from 127.0.0.1:23457 for 10 s; the connect request goes on").
    virtual int Connect(const char* address, const void* joinData, int length);
    // Closes the connection (telling the server) and forgets every queue.
    virtual void Disconnect();
    // Non-zero while connected. While the connection is being made this call
    // also advances it (the game polls it before it runs the per-frame updates).
    virtual int IsConnected();

    // Attaches queue at index, or detaches it (queue null). Transmissions that
    // arrived for that index before are handed to the queue at once, in order.
    // After a detach the engine never calls the queue again. 0 for a bad index.
    virtual int AttachQueue(int index, CPacketQueue* queue);
    // Receives and hands each transmission to its queue; refreshes the latency
    // in every attached queue. 0 when there is no connection any more.
    virtual int UpdateIncomingNetworkData();
    // Takes every attached queue's transmissions and sends them. 0 when not
    // connected.
    virtual int UpdateOutgoingNetworkData();
    // Back-pressure: 1 while connected and the data sent but not yet delivered
    // stay below a window; else 0.
    virtual int ReadyToSend();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
