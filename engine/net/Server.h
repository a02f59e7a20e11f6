#pragma once
// CServer: the engine's network server object. It listens on one UDP port and
// carries the packet queues (CPacketQueue) of every connected client, one
// transport channel per queue index plus one for control.
//
// A client's join data (at most kMaxJoinData bytes) travels as its first control
// packet; the connection is offered to the game (AcceptNewConnection) only once
// it has arrived. Connection ids come from a counter and are never reused within
// one server object. Queues whose flag is 1 travel reliable and ordered, flag 0
// unreliable and sequenced; each transmission arrives whole or not at all.
//
// Everything runs on the caller's thread, inside the calls below.
#include <cstdint>
#include <memory>

class CLog;
class CPacketQueue;

class CServer {
public:
    static constexpr int kMaxJoinData = 512;     // longer join data refuses the connection
    static constexpr int kMaxQueues = 8;         // queue indices 0..kMaxQueues-1
    static constexpr int kMaxConnections = 64;   // simultaneous connections
    static constexpr int kMaxServerData = 4096;  // published server data
    static constexpr int kMaxTitle = 127;        // characters of the title kept
    static constexpr int kNoSocket = -1;         // the port that opens no socket

    // log may be null; debug lines go there when given.
    explicit CServer(CLog* log = nullptr);
    // Stops serving.
    virtual ~CServer();
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    // Starts serving (stopping a running server first). port kNoSocket runs the
    // server without a socket (a local match: no connection ever arrives); port 0
    // takes a free port (see GetPort). localOnly non-zero listens on 127.0.0.1
    // only. The title is what server searches must ask for to be answered.
    // Non-zero on success; 0 when the port cannot be opened.
    virtual int Start(const char* title, int port, int localOnly);
    // Closes every connection (telling the clients) and the socket; forgets the
    // published data, waiting connections and unreported drops.
    virtual void Stop();
    // Non-zero between a successful Start and Stop.
    virtual int IsRunning() const;
    // The port the socket is bound to; kNoSocket when there is no socket.
    virtual int GetPort() const;

    // The next connection whose join data has arrived: copies the join data into
    // data (room bytes; a connection whose data do not fit is refused and the next
    // one taken), its length into *length and the client's IP address (without the
    // port) into address (addressRoom bytes). Answers the connection id, or -1
    // when none waits. From then on the connection is the game's until it drops
    // it or the engine reports it dropped.
    virtual int AcceptNewConnection(uint8_t* data, int room, int* length, char* address,
                                    int addressRoom);
    // Closes a connection (queued data are still delivered when the link allows).
    // Its queues are detached at once and it is not reported by
    // NextDroppedConnection. Unknown ids are ignored.
    virtual void DropConnection(int id);
    // The id of the next accepted connection that went away without the game
    // dropping it (the client left, timed out or misbehaved), each reported once;
    // -1 when none.
    virtual int NextDroppedConnection();
    // Sets the data that server searches are answered with (copied). 0 when the
    // length is negative or above kMaxServerData; a length of 0 answers nothing.
    virtual int SetServerData(const void* data, int length);

    // Attaches queue at index to an accepted connection, or detaches it (queue
    // null). Transmissions that arrived for that index before are handed to the
    // queue at once, in order. After a detach the engine never calls the queue
    // again. Attach answers 0 for an unknown connection or index; detach answers
    // 1 except for a bad index.
    virtual int AttachQueue(int id, int index, CPacketQueue* queue);
    // Receives: handles connections, joins and drops, hands each received
    // transmission to its queue and refreshes the latency in every attached queue.
    // 0 when the server is not running or the socket failed.
    virtual int UpdateIncomingNetworkData();
    // Sends: takes every attached queue's transmissions and sends them. 0 when the
    // server is not running.
    virtual int UpdateOutgoingNetworkData();
    // Back-pressure: 1 while the connection is up and its data sent but not yet
    // delivered stay below a window; 0 otherwise (and for unknown ids).
    virtual int ReadyToSend(int id);

    // Tests: when port >= 0, Start uses it in place of any port other than
    // kNoSocket (0 takes a free one). -1 removes the override.
    void SetPortOverride(int port);
    // Accepted connections currently open.
    int GetConnectionCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
