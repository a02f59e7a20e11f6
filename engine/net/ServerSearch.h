#pragma once
// CServerSearch: finds servers on the LAN or at one address. It sends a query
// datagram from its own UDP socket (to the address, or broadcast on the LAN) and
// collects the replies of the servers whose title matches, each server once per
// search. A running CServer answers queries on its game port with the data the
// game published (CServer::SetServerData).
//
// Query datagram: "QRSQ", u8 version 1, u8 title length n, n title bytes.
// Reply datagram: "QRSR", u8 version 1, u16 data length n (little-endian), n bytes.
// Nothing may follow; anything else is not a query or reply.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLog;

// What the game asks for: its title and the address to ask (empty: the LAN).
struct tagServerSearchRequest {
    char title[128] = {};
    char address[128] = {};
};

class CServerSearch {
public:
    static constexpr int kDefaultPort = 23457;     // port asked when none is given
    static constexpr int kMaxReplyData = 4096;     // larger replies are ignored
    static constexpr int kMaxReplies = 256;        // servers kept per search
    static constexpr double kQueryInterval = 1.0;  // seconds between repeated queries

    // log may be null; debug lines go there when given.
    explicit CServerSearch(CLog* log = nullptr);
    ~CServerSearch();
    CServerSearch(const CServerSearch&) = delete;
    CServerSearch& operator=(const CServerSearch&) = delete;

    // Stops a running search, opens the socket and sends the first query.
    // Non-zero when the search runs; 0 for a bad address or no socket.
    int Start(const tagServerSearchRequest& request);
    // Closes the socket and forgets the replies not yet handed out.
    void Stop();
    // Non-zero between a successful Start and Stop.
    int IsRunning() const;
    // Reads what has arrived, repeats the query when it is due, then hands out the
    // next server found: its address text ("ip:port") into address (room bytes)
    // and a pointer to its data (valid until the next call or Stop) and length.
    // Non-zero when a reply was given, 0 when none waits.
    int NextReply(char* address, int addressRoom, const uint8_t** data, int* length);

    // Where LAN searches are sent ("ip:port"); default "255.255.255.255:23457".
    // Tests point it at 127.0.0.1. 0 for a bad address.
    int SetLanTarget(const char* address);

    // The datagram formats, for the server side and for tests. A query asking for
    // title (cut at 255 bytes).
    static std::vector<uint8_t> BuildQuery(const char* title);
    // The title of a well-formed query; false otherwise.
    static bool ParseQuery(const uint8_t* bytes, size_t length, std::string* title);
    // A reply carrying data; data longer than 65535 bytes (or missing) are left
    // out (length 0).
    static std::vector<uint8_t> BuildReply(const uint8_t* data, size_t length);
    // The data of a well-formed reply (pointer into bytes); false otherwise.
    static bool ParseReply(const uint8_t* bytes, size_t length, const uint8_t** data,
                           size_t* dataLength);
    // True when the datagram begins like a query or a reply (the server consumes
    // such datagrams instead of handing them to the transport).
    static bool LooksLikeSearchDatagram(const uint8_t* bytes, size_t length);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
