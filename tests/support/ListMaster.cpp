/*
 * Plays the list master's side of the list protocol over TCP on 127.0.0.1. Each Pump accepts
 * waiting browsers, appends what each connection sent to its buffer, parses one request per
 * connection and answers it once; later input on an answered connection is kept as echoes. Answer
 * reads m_requests.back(), so it must run right after ReadRequest pushes the request. Each answer
 * builds a per-connection cipher that SendUpdate reuses. Connections marked closed are shut and
 * dropped at the end of each Pump.
 */
#include "support/ListMaster.h"

#include <cstdlib>
#include <cstring>

#include "support/ListwellModels.h"

using listwell_model::Bytes;

// Per-browser state: `in` holds received bytes not yet consumed, `answered` flips once the reply
// goes out, `closed` is set on end of stream, a receive error or a reply that ends the connection,
// and `cipher` keeps its state between messages.
struct CListMaster::Connection {
    Sockets::Handle socket = Sockets::kNoSocket;
    Sockets::SocketAddress peer;
    Bytes in;
    bool answered = false;
    bool closed = false;
    std::unique_ptr<listwell_model::Cipher> cipher;
};

namespace {

// Sent after its masked length byte in every reply header, and also mixed into each connection's
// list key.
constexpr uint8_t kServerChallenge[] = {'s', 'R', 'v', '9', 'q', 'L', '2', 'x', 'T', 'm'};
constexpr uint8_t kJunk[] = {0x11, 0x22, 0x33};

void AddText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void AddRaw(Bytes& out, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void AddPort(Bytes& out, int port) {
    const uint16_t net = Sockets::PortToNetwork(port);
    AddRaw(out, &net, 2);
}

// Reads a NUL-terminated text at *at; false when it runs past the end.
bool Text(const Bytes& in, size_t end, size_t* at, std::string* out) {
    for (size_t i = *at; i < end; ++i) {
        if (in[i] == 0) {
            out->assign(reinterpret_cast<const char*>(in.data() + *at), i - *at);
            *at = i + 1;
            return true;
        }
    }
    return false;
}

// Big-endian 32-bit read; the caller must have checked that at + 3 lies inside the data.
uint32_t BE32(const Bytes& in, size_t at) {
    return (uint32_t{in[at]} << 24) | (uint32_t{in[at + 1]} << 16) | (uint32_t{in[at + 2]} << 8) |
           in[at + 3];
}

// Splits a backslash-separated list, skipping its first character: "\numplayers\password" gives
// {"numplayers", "password"}; a trailing backslash adds an empty name, and an empty list gives
// none.
std::vector<std::string> FieldNames(const std::string& list) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < list.size()) {
        const size_t next = list.find('\\', at + 1);
        names.push_back(
            list.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        at = next == std::string::npos ? list.size() : next;
    }
    return names;
}

}  // namespace

// On failure the listener is kNoSocket and m_port stays 0.
CListMaster::CListMaster(std::string secretKey) : m_secretKey(std::move(secretKey)) {
    m_listener = Sockets::OpenTcp();
    uint32_t loopback = 0;
    Sockets::ParseDotted("127.0.0.1", &loopback);
    if (!Sockets::Bind(m_listener, loopback, 0) || !Sockets::Listen(m_listener, 16)) {
        Sockets::Close(m_listener);
        m_listener = Sockets::kNoSocket;
        return;
    }
    m_port = Sockets::LocalPort(m_listener);
}

CListMaster::~CListMaster() {
    CloseAll();
    Sockets::Close(m_listener);
}

void CListMaster::CloseAll() {
    for (auto& c : m_connections) Sockets::Close(c->socket);
    m_connections.clear();
}

void CListMaster::Pump(const std::vector<ListedServer>& servers) {
    for (;;) {
        Sockets::SocketAddress peer;
        const Sockets::Handle s = Sockets::Accept(m_listener, &peer);
        if (s == Sockets::kNoSocket)
            break;
        auto c = std::make_unique<Connection>();
        c->socket = s;
        c->peer = peer;
        m_connections.push_back(std::move(c));
    }
    for (auto& c : m_connections) {
        // Drains what is readable now; a count of zero or below, other than kWouldBlock, marks the
        // connection closed, but bytes already read are still handled below.
        while (!c->closed && Sockets::CanReceive(c->socket) == 1) {
            uint8_t chunk[4096];
            const int n = Sockets::Receive(c->socket, chunk, sizeof chunk);
            if (n == Sockets::kWouldBlock)
                break;
            if (n <= 0) {
                c->closed = true;
                break;
            }
            c->in.insert(c->in.end(), chunk, chunk + n);
        }
        // A connection gets at most one answer; input arriving in the same round as the request
        // waits until the next Pump to be read as echoes.
        if (!c->answered && ReadRequest(*c))
            Answer(*c, servers);
        else if (c->answered)
            ReadEchoes(*c);
    }
    for (size_t i = 0; i < m_connections.size();) {
        if (m_connections[i]->closed) {
            Sockets::Close(m_connections[i]->socket);
            m_connections.erase(m_connections.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// Layout: a 2-byte big-endian length counting the whole request, 3 lead bytes, a big-endian
// version, two game names, an 8-byte challenge, filter and field list texts, big-endian options,
// then 4 more bytes for each of option bits 8 and 128. Answers true once a full declared length is
// in, even if it does not parse.
bool CListMaster::ReadRequest(Connection& c) {
    if (c.in.size() < 2)
        return false;
    SeenListRequest r;
    r.declaredLength = (size_t{c.in[0]} << 8) | c.in[1];
    // Waits for more bytes; if the peer already closed, the partial request is recorded once with
    // its received length and the buffer cleared so it is not recorded again.
    if (c.in.size() < r.declaredLength || r.declaredLength < 9) {
        if (c.closed && !c.in.empty()) {
            r.receivedLength = c.in.size();
            m_requests.push_back(r);
            c.in.clear();
        }
        return false;
    }
    const size_t end = r.declaredLength;
    r.receivedLength = end;
    std::memcpy(r.lead, c.in.data() + 2, 3);
    r.version = BE32(c.in, 5);
    size_t at = 9;
    bool ok =
        Text(c.in, end, &at, &r.listGame) && Text(c.in, end, &at, &r.askingGame) && at + 8 <= end;
    if (ok) {
        r.challenge.assign(c.in.begin() + static_cast<long>(at),
                           c.in.begin() + static_cast<long>(at + 8));
        at += 8;
        ok = Text(c.in, end, &at, &r.filter) && Text(c.in, end, &at, &r.fieldList) && at + 4 <= end;
    }
    if (ok) {
        r.options = BE32(c.in, at);
        // Options 136 (bits 8 and 128) skip 4 + 4 + 4 = 12 bytes; wellFormed needs that to land
        // exactly on the declared end.
        at += 4 + ((r.options & 8) ? 4 : 0) + ((r.options & 128) ? 4 : 0);
        r.wellFormed = at == end && r.lead[0] == 0 && r.lead[1] == 1 && r.lead[2] == 3;
    }
    // The declared length is consumed and recorded whether or not it parsed, so a malformed
    // request is still answered.
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<long>(end));
    m_requests.push_back(r);
    return true;
}

void CListMaster::Answer(Connection& c, const std::vector<ListedServer>& servers) {
    c.answered = true;
    const SeenListRequest& request = m_requests.back();
    Bytes out = {static_cast<uint8_t>(sizeof kJunk ^ 0xEC)};
    AddRaw(out, kJunk, sizeof kJunk);
    out.push_back(static_cast<uint8_t>(sizeof kServerChallenge ^ 0xEA));
    AddRaw(out, kServerChallenge, sizeof kServerChallenge);
    const Bytes server(kServerChallenge, kServerChallenge + sizeof kServerChallenge);
    // A missing or short challenge is padded with zero bytes to 8, a longer one cut to 8, before
    // mixing.
    Bytes key = request.challenge;
    key.resize(8);
    c.cipher = std::make_unique<listwell_model::Cipher>(
        listwell_model::MixListKey(key, m_secretKey, server));
    Bytes body = sendRaw ? rawList : BuildList(request, c.peer.ip, servers);
    if (!sendRaw || encipherRaw)
        body = c.cipher->Encipher(body);
    out.insert(out.end(), body.begin(), body.end());
    // cutAfter counts header bytes too; any nonzero cutAfter closes the connection below, even
    // when it is not smaller than the reply.
    if (cutAfter > 0 && cutAfter < out.size())
        out.resize(cutAfter);
    Sockets::SendAll(c.socket, out.data(), out.size(), 5000);
    if (!keepOpen || cutAfter > 0)
        c.closed = true;
}

void CListMaster::ReadEchoes(Connection& c) {
    while (c.in.size() >= 2) {
        // Each echo is framed by a 2-byte big-endian length counting itself; an incomplete frame
        // or a length below 3 stops the loop and leaves the bytes in c.in.
        const size_t n = (size_t{c.in[0]} << 8) | c.in[1];
        if (n < 3 || c.in.size() < n)
            break;
        m_echoes.emplace_back(c.in.begin(), c.in.begin() + static_cast<long>(n));
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<long>(n));
    }
}

// Writes the client IP as 4 raw bytes, then either 0xFF 0xFF and the error text, or the default
// port in network order; option bit 2 stops there. Otherwise come the field count, each field's
// type byte (0 when fieldTypes lacks it) and name, the frequent values, one record per server, and
// the end marker.
Bytes CListMaster::BuildList(const SeenListRequest& request, uint32_t clientIp,
                             const std::vector<ListedServer>& servers) const {
    Bytes out;
    AddRaw(out, &clientIp, 4);
    if (!errorText.empty()) {
        out.push_back(0xFF);
        out.push_back(0xFF);
        AddText(out, errorText);
        return out;
    }
    AddPort(out, defaultPort);
    if (request.options & 2)
        return out;
    const std::vector<std::string> fields = FieldNames(request.fieldList);
    std::vector<uint8_t> types;
    out.push_back(static_cast<uint8_t>(fields.size()));
    for (const std::string& f : fields) {
        const auto t = fieldTypes.find(f);
        types.push_back(t == fieldTypes.end() ? 0 : t->second);
        out.push_back(types.back());
        AddText(out, f);
    }
    out.push_back(static_cast<uint8_t>(frequentValues.size()));
    for (const std::string& v : frequentValues) AddText(out, v);
    for (const ListedServer& s : servers) {
        // Each record: flags, the public IP, then the parts its flag bits select (16 port, 2
        // private IP, 32 private port, 8 ICMP IP), field values with 64 and rules with 128.
        out.push_back(s.flags);
        AddRaw(out, &s.ip, 4);
        if (s.flags & 16)
            AddPort(out, s.port);
        if (s.flags & 2)
            AddRaw(out, &s.privateIp, 4);
        if (s.flags & 32)
            AddPort(out, s.privatePort);
        if (s.flags & 8)
            AddRaw(out, &s.icmpIp, 4);
        for (size_t f = 0; (s.flags & 64) && f < fields.size(); ++f) {
            const auto v = s.values.find(fields[f]);
            const std::string value = v == s.values.end() ? "" : v->second;
            // Type 1 writes one byte, type 2 two big-endian bytes ("1234" gives 0x04 0xD2); other
            // types write the value's index in frequentValues ("Most_Points" gives 1 by default)
            // or 255 and the text. A value the server lacks counts as "".
            if (types[f] == 1) {
                out.push_back(static_cast<uint8_t>(std::atoi(value.c_str())));
            } else if (types[f] == 2) {
                const int n = std::atoi(value.c_str());
                out.push_back(static_cast<uint8_t>(n >> 8));
                out.push_back(static_cast<uint8_t>(n & 0xFF));
            } else {
                size_t index = 0;
                while (index < frequentValues.size() && frequentValues[index] != value) ++index;
                if (index < frequentValues.size() && index < 255) {
                    out.push_back(static_cast<uint8_t>(index));
                } else {
                    out.push_back(255);
                    AddText(out, value);
                }
            }
        }
        if (s.flags & 128) {
            for (const auto& [name, value] : s.rules) {
                AddText(out, name);
                AddText(out, value);
            }
            out.push_back(0);
        }
    }
    out.insert(out.end(), {0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    return out;
}

void CListMaster::SendUpdate(const Bytes& message) {
    for (auto& c : m_connections) {
        if (!c->answered || c->closed || !c->cipher)
            continue;
        // Continues the connection's cipher stream, so the bytes depend on everything already
        // enciphered on that connection.
        const Bytes enciphered = c->cipher->Encipher(message);
        Sockets::SendAll(c->socket, enciphered.data(), enciphered.size(), 5000);
    }
}
