#pragma once
// The service's list master on 127.0.0.1, built from the layouts of the list
// request and the list reply: a TCP listener that reads each browser's request,
// answers it with the cipher header (XOR-masked lengths and a server challenge)
// and the enciphered list (the browser's public IP and the default port, the
// field list, the frequent values, one compact record per server, the end
// marker), and then closes, or keeps the connection open for update messages.
// It can also answer with an error text, with any bytes, or with a list cut
// short, and records what browsers send back (echoes).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sockets.h"

namespace listwell_model {
class Cipher;
}

// A server as the list master lists it.
struct ListedServer {
    uint8_t flags = 16;  // 16: the record carries the public port
    uint32_t ip = 0;     // network order
    int port = 0;        // host order
    uint32_t privateIp = 0;
    int privatePort = 0;
    uint32_t icmpIp = 0;
    std::map<std::string, std::string> values;               // by field name, written with flag 64
    std::vector<std::pair<std::string, std::string>> rules;  // written with flag 128
};

struct SeenListRequest {
    bool wellFormed = false;
    size_t declaredLength = 0;
    size_t receivedLength = 0;
    uint8_t lead[3] = {};  // bytes 2-4
    uint32_t version = 0;
    std::string listGame;
    std::string askingGame;
    std::vector<uint8_t> challenge;
    std::string filter;
    std::string fieldList;
    uint32_t options = 0;
};

class CListMaster {
public:
    explicit CListMaster(std::string secretKey);
    ~CListMaster();
    CListMaster(const CListMaster&) = delete;
    CListMaster& operator=(const CListMaster&) = delete;

    bool IsOpen() const { return m_listener != Sockets::kNoSocket; }
    int Port() const { return m_port; }
    // Accepts browsers, reads their requests, answers them with `servers`, and
    // reads what open connections send back.
    void Pump(const std::vector<ListedServer>& servers);

    // What the next answers hold.
    std::vector<std::string> frequentValues = {"Best_Trophy", "Most_Points", "First_Trophy"};
    std::map<std::string, uint8_t> fieldTypes = {
        {"numplayers", 1}, {"maxplayers", 1}, {"password", 1}};
    int defaultPort = 0;
    std::string errorText;  // not empty: the answer is this error
    bool keepOpen = false;
    // Instead of the list: these bytes after the header, enciphered unless
    // encipherRaw is false.
    bool sendRaw = false;
    bool encipherRaw = true;
    std::vector<uint8_t> rawList;
    // Only this many bytes of the answer go out (header included), then the
    // connection closes; 0 sends everything.
    size_t cutAfter = 0;

    const std::vector<SeenListRequest>& Requests() const { return m_requests; }
    const std::vector<std::vector<uint8_t>>& Echoes() const { return m_echoes; }
    int OpenConnections() const { return static_cast<int>(m_connections.size()); }
    // The plain list answering a request from clientIp.
    std::vector<uint8_t> BuildList(const SeenListRequest& request, uint32_t clientIp,
                                   const std::vector<ListedServer>& servers) const;
    // An update message (its length and type included) to every open connection.
    void SendUpdate(const std::vector<uint8_t>& message);
    void CloseAll();

private:
    struct Connection;
    void Answer(Connection& c, const std::vector<ListedServer>& servers);
    bool ReadRequest(Connection& c);
    void ReadEchoes(Connection& c);

    std::string m_secretKey;
    Sockets::Handle m_listener = Sockets::kNoSocket;
    int m_port = 0;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<SeenListRequest> m_requests;
    std::vector<std::vector<uint8_t>> m_echoes;
};
