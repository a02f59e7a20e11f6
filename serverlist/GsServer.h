#pragma once
// One game server found by browsing: its addresses, query state, flags, ping and
// a table of key name -> value (both interned strings, 8 buckets).
#include <cstdint>

#include "serverlist/GsContainers.h"

// Query state bits.
enum GsServerState : uint8_t {
    kGsStateBasicKeys = 1,
    kGsStateFullKeys = 2,
    kGsStateBasicPending = 4,
    kGsStateFullPending = 8,
    kGsStateFailed = 16,
};

// Record flags of the list (the flags byte of a server record).
enum GsServerFlags : uint8_t {
    kGsFlagPrivateIp = 2,
    kGsFlagIcmpIp = 8,
    kGsFlagPublicPort = 16,
    kGsFlagPrivatePort = 32,
    kGsFlagFieldValues = 64,
    kGsFlagFullRules = 128,
};

struct GsServer {
    uint32_t publicIp = 0;    // network order
    uint16_t publicPort = 0;  // network order
    uint32_t privateIp = 0;
    uint16_t privatePort = 0;
    uint32_t icmpIp = 0;
    uint8_t state = 0;
    uint8_t flags = 0;
    GsTablePtr keys;
    uint32_t ping = 0;  // the sent time while a query runs, the ping after the answer
    GsServer* next = nullptr;
};

// A new server with an empty key table; null when out of memory.
GsServer* GsServerNew(uint32_t publicIp, uint16_t publicPort);
// Releases the server's keys and frees it.
void GsServerFree(GsServer* server);
// Stores value under key (both interned; an earlier value is released). False
// when out of memory.
bool GsServerSetKey(GsServer* server, const char* key, const char* value);
// The value of key, or the default when absent.
const char* GsServerGetString(GsServer* server, const char* key, const char* defaultValue);
// The value as a decimal number ("ping" answers the ping field), or the default.
int GsServerGetInt(GsServer* server, const char* key, int defaultValue);
int GsServerKeyCount(const GsServer* server);
// Calls visit(key, value) for every key.
void GsServerVisitKeys(GsServer* server,
                       void (*visit)(const char* key, const char* value, void* user), void* user);
