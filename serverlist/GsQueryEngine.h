#pragma once
// The per-server query engine: asks game servers directly over one UDP socket,
// at most a fixed number at a time, measures each round trip as the server's
// ping, fills the server's keys from the answer and reports success, time-out or
// idleness. Servers are linked through their next field into the in-flight and
// pending lists; a server is in at most one of them.
#include <cstdint>

#include "platform/Sockets.h"

struct GsServer;
struct GsQueryEngine;

// Reasons given to the callback.
enum GsQueryReason : int {
    kGsQueryAnswered = 0,
    kGsQueryTimedOut = 1,
    kGsQueryIdle = 2,  // no query left in flight
};
using GsQueryCallback = void (*)(GsQueryEngine* engine, int reason, GsServer* server, void* user);

struct GsQueryList {
    GsServer* first = nullptr;
    GsServer* last = nullptr;
    int count = 0;
};

struct GsQueryEngine {
    static constexpr int kMaxKeys = 20;
    static constexpr uint32_t kTimeout = 2500;  // ms

    int version = 1;  // 1 binary queries, else text
    int maximum = 10;
    GsQueryList inFlight;
    GsQueryList pending;
    Sockets::Handle socket = Sockets::kNoSocket;
    uint32_t ownPublicIp = 0;  // network order, as the list master reported it
    uint8_t keys[kMaxKeys] = {};
    int keyCount = 0;
    GsQueryCallback callback = nullptr;
    void* user = nullptr;
};

// Socket library start-up, the UDP socket, empty lists, no keys, own IP 0.
void GsQueryEngineInit(GsQueryEngine* engine, int maximum, int version, GsQueryCallback callback,
                       void* user);
// Registers a key for basic queries; the 21st and later are ignored.
void AddQueryKey(GsQueryEngine* engine, int key);
// Marks the server basic or full pending (clearing its pending and failed bits)
// and sends its query at once when fewer than the maximum are in flight, else
// puts it at the end of the pending list (or first). A server already queued is
// taken out of its list first.
void QueueQuery(GsQueryEngine* engine, GsServer* server, bool atFront, bool full);
// Reads answers, times out old queries, starts pending ones; reason 2 once the
// last query in flight is done.
void QueryThink(GsQueryEngine* engine);
// Takes the server out of the in-flight list, else out of the pending list.
void RemoveQuery(GsQueryEngine* engine, GsServer* server);
// Empties both lists.
void ClearQueries(GsQueryEngine* engine);
// Empties both lists and closes the socket.
void CloseQueryEngine(GsQueryEngine* engine);
// The packet of a query (tests): binary per version 1, else text. Answers its length.
int GsBuildQueryPacket(const GsQueryEngine& engine, bool full, uint32_t requestKey, uint8_t* out,
                       int room);
