/*
 * Plays the master's side of the heartbeat exchange on a loopback socket. Pump drains the
 * datagrams waiting, and Take sorts each one by its first byte and length into a heartbeat,
 * keepalive or answer. ReporterAt files it under the Reporter of its address and instance key,
 * opening a new one when none is live there. A bounds-checked Reader parses heartbeats section by
 * section, and a reporter's first heartbeat draws a challenge when sendChallenges is set. An
 * answer is checked against the Base64 of the secret key mixed with that challenge, and anything
 * that fits none of these or parses badly is noted in m_problems.
 */
#include "support/HeartbeatMaster.h"

#include <cstdlib>
#include <cstring>

#include "support/ListwellModels.h"

namespace {

// A cursor over one packet; every read checks the length.
struct Reader {
    const uint8_t* data;
    size_t length;
    size_t at = 0;
    bool ok = true;

    std::string Text() {
        // A string must end in a NUL inside the packet. At the packet's end, or with no NUL left,
        // the read fails and clears ok, so a caller can read on and check ok once at the end.
        const void* nul = at < length ? std::memchr(data + at, 0, length - at) : nullptr;
        if (nul == nullptr) {
            ok = false;
            return "";
        }
        const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (data + at));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        // Steps over the NUL too: after "ab\0" at moves by 3.
        at += n + 1;
        return s;
    }
    int Short() {
        if (length - at < 2) {
            ok = false;
            return 0;
        }
        // Big-endian: bytes 01 02 give 258.
        const int v = (data[at] << 8) | data[at + 1];
        at += 2;
        return v;
    }
};

// An item section: count, names, values per item.
bool ReadItems(Reader& r, std::vector<std::string>* names,
               std::vector<std::vector<std::string>>* items, int* count) {
    *count = r.Short();
    // The key names end at an empty name, and each item then holds one value per name, so 2 items
    // over 3 names take 6 strings.
    for (std::string n = r.Text(); r.ok && !n.empty(); n = r.Text()) names->push_back(n);
    for (int i = 0; r.ok && i < *count; ++i) {
        std::vector<std::string> values;
        for (size_t k = 0; r.ok && k < names->size(); ++k) values.push_back(r.Text());
        items->push_back(values);
    }
    return r.ok;
}

ReportedHeartbeat ParseHeartbeat(const uint8_t* data, size_t length) {
    ReportedHeartbeat hb;
    // Starts past the type byte and the 4-byte instance key, which Take has checked are there.
    Reader r{data, length, 5};
    for (std::string name = r.Text(); r.ok && !name.empty(); name = r.Text()) {
        const std::string value = r.Text();
        hb.pairs.emplace_back(name, value);
        hb.keys[name] = value;
    }
    // A cut-off pair section leaves wellFormed false and type 0.
    if (!r.ok)
        return hb;
    // A statechanged of 2 marks an exiting heartbeat, which has no player or team sections. An
    // absent or non-numeric value gives 0.
    hb.type = hb.keys.count("statechanged") ? std::atoi(hb.keys["statechanged"].c_str()) : 0;
    if (hb.type != 2) {
        int players = 0;
        hb.hasPlayers = ReadItems(r, &hb.playerKeys, &hb.players, &players);
        std::vector<std::string> teamKeys;
        std::vector<std::vector<std::string>> teams;
        // Team names and values are read only to pass over them; only their count is kept.
        hb.hasTeams = hb.hasPlayers && ReadItems(r, &teamKeys, &teams, &hb.teamCount);
        if (!hb.hasTeams)
            return hb;
    }
    // Well formed only when parsing ended exactly on the last byte, so bytes left after the team
    // section, or after an exiting heartbeat's pairs, make it malformed.
    hb.wellFormed = r.at == length;
    return hb;
}

}  // namespace

int Reporter::CountOfType(int type) const {
    int n = 0;
    for (const ReportedHeartbeat& hb : heartbeats) n += hb.type == type ? 1 : 0;
    return n;
}

CHeartbeatMaster::CHeartbeatMaster(std::string secretKey) : m_secretKey(std::move(secretKey)) {
    // Port 0 lets the kernel choose the port, which LocalPort reads back. If binding fails, the
    // socket is closed and the master stays not open, with port 0.
    m_socket = Sockets::OpenUdp();
    uint32_t loopback = 0;
    Sockets::ParseDotted("127.0.0.1", &loopback);
    if (!Sockets::Bind(m_socket, loopback, 0)) {
        Sockets::Close(m_socket);
        m_socket = Sockets::kNoSocket;
        return;
    }
    m_port = Sockets::LocalPort(m_socket);
}

CHeartbeatMaster::~CHeartbeatMaster() {
    Sockets::Close(m_socket);
}

void CHeartbeatMaster::Pump() {
    // Only datagrams already waiting are read. A receive that would block returns to asking
    // CanReceive, and an error or empty read ends the pump.
    while (Sockets::CanReceive(m_socket) == 1) {
        uint8_t packet[4096];
        Sockets::SocketAddress from;
        const int n = Sockets::ReceiveFrom(m_socket, packet, sizeof packet, &from);
        if (n == Sockets::kWouldBlock)
            continue;
        if (n <= 0)
            break;
        Take(packet, static_cast<size_t>(n), from);
    }
}

Reporter& CHeartbeatMaster::ReporterAt(const Sockets::SocketAddress& from, const uint8_t* key) {
    // A new instance key from a known address is a new start of reporting there,
    // and so is anything after that address said goodbye (a new start may draw
    // the same key).
    for (Reporter& r : m_reporters)
        if (r.address == from && std::memcmp(r.instanceKey, key, 4) == 0 && !r.exited)
            return r;
    // emplace_back may move the stored reporters, so a reference taken from Reporters() may not
    // outlive the next Pump.
    m_reporters.emplace_back();
    m_reporters.back().address = from;
    std::memcpy(m_reporters.back().instanceKey, key, 4);
    return m_reporters.back();
}

void CHeartbeatMaster::Take(const uint8_t* data, size_t length,
                            const Sockets::SocketAddress& from) {
    // Every heartbeat is kept on its reporter, malformed or not.
    if (length >= 5 && data[0] == 0x03) {
        Reporter& r = ReporterAt(from, data + 1);
        r.heartbeats.push_back(ParseHeartbeat(data, length));
        if (!r.heartbeats.back().wellFormed)
            m_problems.push_back("malformed heartbeat");
        // Set before the challenge check, so an exiting first heartbeat draws no challenge, and
        // the next packet from that address opens a new Reporter.
        if (r.heartbeats.back().type == 2)
            r.exited = true;
        if (sendChallenges && r.challengesSent == 0 && !r.exited)
            SendChallenge(r);
    } else if (length == 5 && data[0] == 0x08) {
        ReporterAt(from, data + 1).keepalives++;
    } else if (length >= 6 && data[0] == 0x01 && data[length - 1] == 0) {
        Reporter& r = ReporterAt(from, data + 1);
        r.answers++;
        r.lastAnswer.assign(reinterpret_cast<const char*>(data + 5), length - 6);
        // Checked against the challenge recorded when it was sent, not challengeText as it is now.
        const listwell_model::Bytes challenge(r.challenge.begin(), r.challenge.end());
        const std::string expected =
            listwell_model::Base64(listwell_model::KeyedMix(m_secretKey, challenge));
        r.verified = std::memcmp(r.instanceKey, data + 1, 4) == 0 && r.lastAnswer == expected;
        if (!r.verified)
            m_problems.push_back("wrong challenge answer \"" + r.lastAnswer + "\"");
    } else {
        m_problems.push_back("unknown packet of " + std::to_string(length) + " bytes");
    }
}

void CHeartbeatMaster::SendChallenge(Reporter& r) {
    r.challenge = challengeText;
    std::vector<uint8_t> packet = {0xFE, 0xFD, 0x01};
    packet.insert(packet.end(), r.instanceKey, r.instanceKey + 4);
    packet.insert(packet.end(), r.challenge.begin(), r.challenge.end());
    packet.push_back(0);
    SendRaw(r.address, packet);
    r.challengesSent++;
}

void CHeartbeatMaster::SendError(const Reporter& r, int8_t code, const std::string& text,
                                 bool wrongKey) {
    std::vector<uint8_t> packet = {0xFE, 0xFD, 0x04};
    packet.insert(packet.end(), r.instanceKey, r.instanceKey + 4);
    // packet[3] is the key's first byte, and XOR with 0x5A always changes it, so the game sees a
    // key not its own.
    if (wrongKey)
        packet[3] ^= 0x5A;
    // The signed code goes out as its byte, so -1 is sent as FF.
    packet.push_back(static_cast<uint8_t>(code));
    packet.insert(packet.end(), text.begin(), text.end());
    packet.push_back(0);
    SendRaw(r.address, packet);
}

void CHeartbeatMaster::SendRaw(const Sockets::SocketAddress& to,
                               const std::vector<uint8_t>& bytes) {
    Sockets::SendTo(m_socket, bytes.data(), bytes.size(), to);
}
