#pragma once
// Query and reporting: a published hosted match keeps the service's master
// informed and answers the queries of the master and of browsing players.
//
// One UDP socket bound near a base port sends heartbeats to the master (with the
// full key set, so the master holds a current copy), a keepalive, and the answer
// to the master's challenge that proves the game's identity; it answers binary
// queries (packets beginning FE FD) and text queries (beginning with a
// backslash). The values come from the game through callbacks. Everything is
// polled from the main loop; only the one name look-up at start waits.
#include <cstdint>
#include <string>

#include "platform/Sockets.h"
#include "serverlist/GsBuffers.h"

// The game's answers. Value callbacks write one value into the buffer they get
// (AddString or AddInt); writing nothing gives an empty value.
struct GsReportCallbacks {
    void (*serverKey)(int key, GsOutBuffer* value, void* user) = nullptr;
    void (*playerKey)(int key, int index, GsOutBuffer* value, void* user) = nullptr;
    void (*teamKey)(int key, int index, GsOutBuffer* value, void* user) = nullptr;
    // kind 0 server, 1 player, 2 team: the keys the game has.
    void (*keyList)(int kind, GsKeyBuffer* keys, void* user) = nullptr;
    // kind 1 players, 2 teams: how many items the section holds.
    int (*count)(int kind, void* user) = nullptr;
    void (*addError)(int code, const char* message, void* user) = nullptr;
    void (*natNegotiate)(uint32_t cookie, void* user) = nullptr;
    void (*clientMessage)(const uint8_t* data, int length, void* user) = nullptr;
};

// Start results.
enum GsReportResult : int {
    kGsReportOk = 0,
    kGsReportNoSocket = 1,
    kGsReportNoPort = 2,
    kGsReportNoMaster = 3,
};

// Heartbeat types.
enum GsHeartbeat : int {
    kGsHeartbeatRegular = 0,
    kGsHeartbeatStateChanged = 1,
    kGsHeartbeatExiting = 2,
    kGsHeartbeatRetry = 3,
};

// Add-error codes raised by the reporting itself (the master's own error codes
// reach the callback unchanged).
constexpr int kGsErrorNoChallenge = 5;

struct GsReportRecord {
    static constexpr int kMaxName = 64;
    static constexpr int kRecentKeys = 10;

    Sockets::Handle socket = Sockets::kNoSocket;
    std::string gameName;   // at most 64 characters
    std::string secretKey;  // at most 64 characters
    uint8_t instanceKey[4] = {};
    GsReportCallbacks callbacks;
    uint32_t lastHeartbeat = 0;
    uint32_t lastKeepalive = 0;
    // 1 at start, counting the first-listing retries; 0 once the master has
    // spoken; -1 after the master reported an error.
    int listedState = 1;
    int isPublic = 1;
    int port = 0;
    int ownsSocket = 0;
    int natNegotiation = 0;
    Sockets::SocketAddress master;
    void (*semicolonHandler)(const uint8_t* packet, int length, void* user) = nullptr;
    int recentKeys[kRecentKeys] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int ringCursor = 0;
    void* user = nullptr;
};

// The record the program uses when it passes none; it lives for the whole run.
GsReportRecord* GsDefaultReportRecord();

// Starts reporting on record (null: the default record). bindAddress null (or
// "127.0.0.1") binds to any address; ports basePort..basePort+99 are tried (0:
// any free port). With isPublic the master's name is resolved. Answers a
// GsReportResult; on failure the socket is closed again.
int GsReportStart(GsReportRecord* record, const char* bindAddress, int basePort,
                  const char* gameName, const char* secretKey, int isPublic, int natNegotiation,
                  const GsReportCallbacks& callbacks, void* user);
// Heartbeat timing (public only), then every waiting packet.
void GsReportThink(GsReportRecord* record);
// A state-changed heartbeat, when public and at least 10000 ms passed since the
// last heartbeat; otherwise nothing is sent.
void GsReportStateChanged(GsReportRecord* record);
// The exiting heartbeat (public only), then the socket closed and the record
// reset.
void GsReportShutdown(GsReportRecord* record);

// ---- the packets, without sockets (tests and fuzzing use them directly)

// Builds a heartbeat of the given type.
void GsBuildHeartbeat(const GsReportRecord& record, int type, GsOutBuffer* out);
// Key lists of a binary query: count 0 asks nothing of the section, 255 every key.
struct GsKeyRequest {
    int count = 0;
    const uint8_t* ids = nullptr;
};
// Appends the three reply sections (server, player, team) for the requests.
void GsWriteReplySections(const GsReportRecord& record, const GsKeyRequest requests[3],
                          GsOutBuffer* out);
// The text status reply (no closing NUL).
void GsBuildTextStatus(const GsReportRecord& record, GsOutBuffer* out);
// Handles one received packet (at most 255 bytes are read, as from the socket).
// Answers true when *reply holds bytes to send back to the sender.
bool GsReportHandlePacket(GsReportRecord* record, const uint8_t* packet, int length,
                          const Sockets::SocketAddress& from, GsOutBuffer* reply);
