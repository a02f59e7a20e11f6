/*
 * Drives one reporting record through its life. GsReportStart binds a UDP socket near a base port
 * and fills the record's names, a random instance key and, when public, the master's address.
 * GsReportThink, polled each frame, keeps the heartbeat and keepalive timing toward the master and
 * passes each received packet to GsReportHandlePacket, sending any reply back to its sender.
 * GsReportShutdown sends the exiting heartbeat and resets the record. Every entry point treats a
 * null record as the file's default record, and a record counts as open only while its socket is
 * set, which GsReportStart does last.
 */
#include "serverlist/GsReport.h"

#include "serverlist/GsService.h"
#include "serverlist/GsSystem.h"

namespace {

constexpr int kPortsTried = 100;
constexpr uint32_t kRetryInterval = 10000;
constexpr uint32_t kHeartbeatInterval = 60000;
constexpr uint32_t kKeepaliveInterval = 20000;
constexpr uint32_t kStateChangeSpacing = 10000;
constexpr int kMaxRetries = 4;
constexpr int kMaxPacket = 255;
// Packets read in one think: a flood cannot hold the frame.
constexpr int kMaxPacketsPerThink = 256;

GsReportRecord g_defaultRecord;

GsReportRecord* Pick(GsReportRecord* record) {
    return record ? record : &g_defaultRecord;
}

bool IsOpen(const GsReportRecord& record) {
    return record.socket != Sockets::kNoSocket;
}

void SendHeartbeat(GsReportRecord* record, int type) {
    GsOutBuffer packet;
    GsBuildHeartbeat(*record, type, &packet);
    Sockets::SendTo(record->socket, packet.Data(), static_cast<size_t>(packet.Used()),
                    record->master);
    record->lastHeartbeat = GsTickTime();
    record->lastKeepalive = record->lastHeartbeat;
}

void SendKeepalive(GsReportRecord* record) {
    // The keepalive is the byte 0x08 followed by the 4-byte instance key.
    uint8_t packet[5] = {0x08};
    for (int i = 0; i < 4; ++i) packet[1 + i] = record->instanceKey[i];
    Sockets::SendTo(record->socket, packet, sizeof packet, record->master);
    record->lastKeepalive = GsTickTime();
}

void HeartbeatTiming(GsReportRecord* record) {
    const uint32_t now = GsTickTime();
    const uint32_t sinceHeartbeat = now - record->lastHeartbeat;
    // A positive listedState means the master has not yet answered; each think more than 10000 ms
    // after the last heartbeat sends a retry. Starting from 1, retries at 1, 2 and 3 bring it to
    // 4, and the next overdue check sets it to 0 and reports the missing challenge. That makes
    // three retry heartbeats before the error.
    if (record->listedState > 0 && sinceHeartbeat > kRetryInterval) {
        if (record->listedState >= kMaxRetries) {
            record->listedState = 0;
            if (record->callbacks.addError)
                record->callbacks.addError(
                    kGsErrorNoChallenge, "No challenge value was received from the master server.",
                    record->user);
        } else {
            SendHeartbeat(record, kGsHeartbeatRetry);
            ++record->listedState;
        }
    } else if (sinceHeartbeat > kHeartbeatInterval || record->lastHeartbeat == 0 ||
               now < record->lastHeartbeat) {
        SendHeartbeat(record, kGsHeartbeatRegular);
    }
    // SendHeartbeat also resets lastKeepalive, so keepalives fill only the gaps: with 60000 ms
    // heartbeats, one goes out after about 20000 and one after about 40000 ms.
    if (GsTickTime() - record->lastKeepalive > kKeepaliveInterval)
        SendKeepalive(record);
}

void ReadPackets(GsReportRecord* record) {
    // IsOpen is checked again each round, so reading stops if the socket was closed while a packet
    // was handled.
    for (int n = 0; n < kMaxPacketsPerThink && IsOpen(*record) && GsCanReceive(record->socket);
         ++n) {
        uint8_t packet[kMaxPacket];
        Sockets::SocketAddress from;
        const int length = Sockets::ReceiveFrom(record->socket, packet, sizeof packet, &from);
        if (length == Sockets::kWouldBlock)
            continue;
        if (length <= 0)
            break;
        GsOutBuffer reply;
        if (GsReportHandlePacket(record, packet, length, from, &reply))
            Sockets::SendTo(record->socket, reply.Data(), static_cast<size_t>(reply.Used()), from);
    }
}

// Binds the socket at the first free port from basePort (a single try for 0).
bool BindNear(Sockets::Handle socket, uint32_t ip, int basePort, int* port) {
    // A basePort of 27900 tries 27900 through 27999, never past 65535; a basePort of 0 gives one
    // try, and LocalPort then reads the port the system chose.
    const int last = basePort == 0 ? 0 : basePort + kPortsTried - 1;
    for (int p = basePort; p <= last && p <= 65535; ++p) {
        if (Sockets::Bind(socket, ip, p)) {
            *port = p == 0 ? Sockets::LocalPort(socket) : p;
            return true;
        }
    }
    return false;
}

void CloseRecord(GsReportRecord* record) {
    if (record->ownsSocket || IsOpen(*record)) {
        Sockets::Close(record->socket);
        GsSocketCleanup();
    }
    *record = GsReportRecord{};
}

// Pairs the earlier start-up with its clean-up and leaves the record closed, answering the code to
// pass back.
int Fail(GsReportRecord* record, Sockets::Handle socket, int code) {
    Sockets::Close(socket);
    GsSocketCleanup();
    record->socket = Sockets::kNoSocket;
    return code;
}

}  // namespace

GsReportRecord* GsDefaultReportRecord() {
    return &g_defaultRecord;
}

int GsReportStart(GsReportRecord* record, const char* bindAddress, int basePort,
                  const char* gameName, const char* secretKey, int isPublic, int natNegotiation,
                  const GsReportCallbacks& callbacks, void* user) {
    record = Pick(record);
    if (IsOpen(*record))
        CloseRecord(record);
    GsSocketStartup();
    const Sockets::Handle socket = Sockets::OpenUdp();
    if (socket == Sockets::kNoSocket)
        return Fail(record, socket, kGsReportNoSocket);
    uint32_t ip = 0;
    if (bindAddress != nullptr && std::string(bindAddress) != "127.0.0.1")
        ip = GsParseAddress(bindAddress);
    int port = 0;
    if (!BindNear(socket, ip, basePort, &port))
        return Fail(record, socket, kGsReportNoPort);

    *record = GsReportRecord{};
    record->gameName = std::string(gameName ? gameName : "").substr(0, GsReportRecord::kMaxName);
    record->secretKey = std::string(secretKey ? secretKey : "").substr(0, GsReportRecord::kMaxName);
    GsRandom& random = GsSharedRandom();
    random.Seed(GsTickTime());
    // Each of the 4 key bytes lies in 0..254.
    for (uint8_t& b : record->instanceKey) b = static_cast<uint8_t>(random.Next() % 255);
    record->callbacks = callbacks;
    record->user = user;
    record->isPublic = isPublic;
    record->natNegotiation = natNegotiation;
    record->port = port;
    if (isPublic) {
        const std::string master = GsMasterHostName(record->gameName.c_str());
        if (!GsResolveService(master.c_str(), kGsMasterPort, &record->master)) {
            *record = GsReportRecord{};
            return Fail(record, socket, kGsReportNoMaster);
        }
    }
    // Setting the socket last makes the record open only when every step above succeeded.
    record->socket = socket;
    record->ownsSocket = 1;
    return kGsReportOk;
}

void GsReportThink(GsReportRecord* record) {
    record = Pick(record);
    if (!IsOpen(*record))
        return;
    if (record->isPublic)
        HeartbeatTiming(record);
    ReadPackets(record);
}

void GsReportStateChanged(GsReportRecord* record) {
    record = Pick(record);
    if (!IsOpen(*record) || !record->isPublic)
        return;
    // Limits state-changed heartbeats to one per 10000 ms since any heartbeat; a change inside
    // that window sends nothing.
    if (GsTickTime() - record->lastHeartbeat >= kStateChangeSpacing)
        SendHeartbeat(record, kGsHeartbeatStateChanged);
}

void GsReportShutdown(GsReportRecord* record) {
    record = Pick(record);
    if (!IsOpen(*record))
        return;
    if (record->isPublic)
        SendHeartbeat(record, kGsHeartbeatExiting);
    CloseRecord(record);
}
