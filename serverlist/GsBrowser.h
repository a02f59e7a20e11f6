#pragma once
// Server browsing: the browser opens a TCP connection to the list master, sends
// one list request and reads back the enciphered stream (the field list, the
// frequent values and one compact record per game server). Each server becomes
// a GsServer with its own keys; every new server is handed to the per-server
// query engine, which asks it directly and measures its ping. Every change is
// reported to the user callback. The connection may stay open after the list
// for update messages, unless the caller asked to disconnect when the list is
// complete.
//
// The callback runs inside GsBrowserThink; it may read the browser and its
// servers but must not clear or free the browser.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Sockets.h"
#include "serverlist/GsCipher.h"
#include "serverlist/GsContainers.h"
#include "serverlist/GsListReader.h"
#include "serverlist/GsQueryEngine.h"

struct GsServer;
struct GsBrowser;

// Reasons given to the user callback.
enum GsBrowserReason : int {
    kGsServerAdded = 0,
    kGsServerUpdated = 1,
    kGsServerUpdateFailed = 2,
    kGsServerDeleted = 3,
    kGsUpdateComplete = 4,
    kGsBrowserError = 5,
};
using GsBrowserCallback = void (*)(GsBrowser* browser, int reason, GsServer* server, void* user);

// States of the list connection.
enum GsBrowserState : int {
    kGsDisconnected = 1,
    kGsListComplete = 2,  // the connection is open for update messages
    kGsListRequested = 3,
};

// Results of GsBrowserUpdate.
enum GsBrowserResult : int {
    kGsBrowserOk = 0,
    kGsBrowserBadRequest = 1,  // filter or names too long
    kGsBrowserNoMaster = 2,    // the list master's name did not resolve
    kGsBrowserNoConnect = 3,
    kGsBrowserSendFailed = 4,
};

struct GsBrowser {
    static constexpr size_t kBufferSize = 4096;
    static constexpr int kMaxName = 32;
    // Servers kept at most: a list that would hold more is refused from there on.
    static constexpr int kMaxServers = 20000;

    int state = kGsDisconnected;
    Sockets::Handle socket = Sockets::kNoSocket;
    std::vector<uint8_t> buffer;  // kBufferSize bytes while a list connection runs
    size_t fill = 0;
    bool cipherReady = false;
    GsCipherState cipher{};
    GsListReader reader;
    std::string listGame;
    std::string askingGame;
    std::string secretKey;
    uint32_t version = 0;
    uint8_t challenge[8] = {};
    uint32_t options = 0;
    std::string fieldList;
    GsArrayPtr servers;  // GsServer*, first capacity 100
    std::unordered_map<uint64_t, GsServer*> index;
    std::vector<GsServer*> removed;  // freed at the start of the next think
    uint32_t publicIp = 0;
    uint16_t defaultPort = 0;
    std::string errorText;
    GsQueryEngine queries;
    GsBrowserCallback callback = nullptr;
    void* user = nullptr;
    bool disconnectOnComplete = false;
};

// A new browser for the game `listGame`, asked as `askingGame`; null when out of
// memory. Starts the socket library and seeds the pseudo-random generator.
GsBrowser* GsBrowserNew(const char* listGame, const char* askingGame, const char* secretKey,
                        uint32_t version, int maximumQueries, int queryVersion,
                        GsBrowserCallback callback, void* user);
// Asks the list master for a new list with the given keys and filter. Not async:
// loops (10 ms sleeps and thinks) while the list is requested or queries run.
int GsBrowserUpdate(GsBrowser* browser, bool async, bool disconnectOnComplete,
                    const uint8_t* keyIds, int keyCount, const char* filter);
// Frees removed servers, runs the query engine, reads the list connection.
void GsBrowserThink(GsBrowser* browser);
// Disconnects, empties the query engine and removes every server.
void GsBrowserClear(GsBrowser* browser);
// Disconnects, frees every server, the string table when empty and the engine.
void GsBrowserFree(GsBrowser* browser);
// Closes the list connection: state 1, buffer freed, field list and frequent
// values released; the servers stay.
void GsBrowserDisconnect(GsBrowser* browser);

int GsBrowserServerCount(const GsBrowser* browser);
GsServer* GsBrowserServer(GsBrowser* browser, int i);

// Takes deciphered list bytes as if they had arrived after the cipher header
// (tests and fuzzing): the list stages or, once the list is complete, update
// messages. Answers false when the stream was refused (the browser then
// disconnects).
bool GsBrowserTakePlainBytes(GsBrowser* browser, const uint8_t* data, size_t length);

struct BrowserDeleter {
    void operator()(GsBrowser* browser) const { GsBrowserFree(browser); }
};
using GsBrowserPtr = std::unique_ptr<GsBrowser, BrowserDeleter>;
