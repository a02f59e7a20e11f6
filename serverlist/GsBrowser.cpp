/*
 * Keeps a list of game servers fetched from a master server and refreshed by direct queries.
 * GsBrowserUpdate sends a list request carrying a fresh client challenge over TCP. Each
 * GsBrowserThink frees servers deleted earlier, runs the query engine and reads the connection.
 * Arrived bytes wait in one buffer: the cipher header comes first, the key is mixed from the
 * challenge, the secret key and the server's challenge, and the deciphered stream goes through the
 * reader. The reader's events add, update and delete servers in both the array and the address
 * index, and every outcome reaches the user through the one callback.
 */
#include "serverlist/GsBrowser.h"

#include <cstring>
#include <new>

#include "serverlist/GsChallenge.h"
#include "serverlist/GsListRequest.h"
#include "serverlist/GsServer.h"
#include "serverlist/GsService.h"
#include "serverlist/GsStrings.h"
#include "serverlist/GsSystem.h"

namespace {

// Time limits for connecting to the master and for each complete send, echoes included.
constexpr int kConnectTimeoutMs = 5000;
constexpr int kSendTimeoutMs = 5000;
// At most this many receives per think, so a busy connection cannot hold one think for long.
constexpr int kReadsPerThink = 16;
// A synchronous update gives up after this many 10 ms rounds.
constexpr int kMaxSyncRounds = 6000;

void Report(GsBrowser* b, int reason, GsServer* server) {
    if (b->callback)
        b->callback(b, reason, server, b->user);
}

uint64_t KeyOf(uint32_t ip, uint16_t port) {
    // The address and port form one 48-bit key: ip 0x0A000001 with port 0x6D80 gives
    // 0x0A0000016D80, so each address and port pair has its own key.
    return (uint64_t{ip} << 16) | port;
}

bool ApplyRecord(GsServer* s, const GsListRecord& r) {
    s->flags = r.flags;
    s->privateIp = r.privateIp;
    s->privatePort = r.privatePort;
    s->icmpIp = r.icmpIp;
    // A key that cannot be set fails the whole record, and the fields set before it stay set.
    for (const auto& [name, value] : r.values)
        if (!GsServerSetKey(s, name.c_str(), value.c_str()))
            return false;
    return true;
}

void Refuse(GsBrowser* b, const char* text) {
    // The connection is closed before the callback learns of the error, and errorText stays set
    // afterwards.
    GsBrowserDisconnect(b);
    b->errorText = text;
    Report(b, kGsBrowserError, nullptr);
}

// Bridges the list reader's events to the browser. An instance is made for each batch of arrived
// bytes, so closeAfterList speaks only for that batch.
class BrowserEvents : public GsListEvents {
public:
    explicit BrowserEvents(GsBrowser* browser) : m_b(browser) {}
    bool closeAfterList = false;

    void OnPublicIp(uint32_t ip, uint16_t defaultPort) override {
        m_b->publicIp = ip;
        m_b->defaultPort = defaultPort;
        // The query engine is also told the browser's own public address.
        m_b->queries.ownPublicIp = ip;
    }
    void OnListError(const char* text) override {
        m_b->errorText = text;
        Report(m_b, kGsBrowserError, nullptr);
    }
    bool OnServer(const GsListRecord& r, bool fromUpdate) override;
    void OnListComplete() override {
        m_b->state = kGsListComplete;
        closeAfterList = m_b->disconnectOnComplete;
    }
    void OnEcho(const uint8_t* message, size_t length) override {
        // An echo message goes back to the master unchanged.
        Sockets::SendAll(m_b->socket, message, length, kSendTimeoutMs);
    }
    void OnDelete(uint32_t ip, uint16_t port) override;

private:
    GsBrowser* m_b;
};

bool BrowserEvents::OnServer(const GsListRecord& r, bool fromUpdate) {
    const uint64_t key = KeyOf(r.publicIp, r.publicPort);
    // A record without values reports its update as failed.
    const int updated = r.values.empty() ? kGsServerUpdateFailed : kGsServerUpdated;
    const auto found = m_b->index.find(key);
    if (found != m_b->index.end()) {
        // A server listed twice, or an update of a known one: the record updates it.
        if (!ApplyRecord(found->second, r))
            return false;
        // Records from the list itself update a known server silently; only update messages report
        // the change.
        if (fromUpdate)
            Report(m_b, updated, found->second);
        return true;
    }
    // Without a port a server can be neither asked nor joined.
    if (r.publicPort == 0)
        return true;
    // Once kMaxServers are known, a new server refuses the whole stream.
    if (ArrayCount(m_b->servers.get()) >= GsBrowser::kMaxServers)
        return false;
    GsServer* s = GsServerNew(r.publicIp, r.publicPort);
    if (s == nullptr)
        return false;
    // A server that cannot be applied or stored is freed and refuses the stream, so the index
    // never holds a server that is not in the array.
    if (!ApplyRecord(s, r) || !ArrayAppend(m_b->servers.get(), &s)) {
        GsServerFree(s);
        return false;
    }
    m_b->index[key] = s;
    Report(m_b, fromUpdate ? updated : kGsServerAdded, s);
    // Every new server is asked for its ping, also when the list gave its keys.
    QueueQuery(&m_b->queries, s, false, m_b->queries.keyCount == 0);
    return true;
}

void BrowserEvents::OnDelete(uint32_t ip, uint16_t port) {
    const auto found = m_b->index.find(KeyOf(ip, port));
    if (found == m_b->index.end())
        return;
    GsServer* s = found->second;
    // The server is unlinked from the index, the queries and the array, then parked in removed so
    // its pointer stays valid for the callback; the next think, clear or free releases it.
    m_b->index.erase(found);
    RemoveQuery(&m_b->queries, s);
    GsArray* servers = m_b->servers.get();
    for (int i = 0; i < ArrayCount(servers); ++i) {
        if (*static_cast<GsServer**>(ArrayNth(servers, i)) == s) {
            ArrayDelete(servers, i);
            break;
        }
    }
    m_b->removed.push_back(s);
    Report(m_b, kGsServerDeleted, s);
}

// Drops the first n bytes and moves the rest to the front; n must not exceed fill.
void Erase(GsBrowser* b, size_t n) {
    if (n == 0)
        return;
    std::memmove(b->buffer.data(), b->buffer.data() + n, b->fill - n);
    b->fill -= n;
}

// Takes the cipher header once it has arrived and deciphers what follows it.
bool TakeCipherHeader(GsBrowser* b) {
    const uint8_t* serverChallenge = nullptr;
    size_t m = 0;
    const size_t header =
        GsListReader::ReadCipherHeader(b->buffer.data(), b->fill, &serverChallenge, &m);
    // Zero means the header has not fully arrived, so the bytes wait for the next read.
    if (header == 0)
        return false;
    uint8_t key[kGsClientChallengeSize];
    std::memcpy(key, b->challenge, sizeof key);
    GsMixListKey(key, b->secretKey.c_str(), serverChallenge, m);
    CipherInit(&b->cipher, key, kGsClientChallengeSize);
    b->cipherReady = true;
    Erase(b, header);
    // Bytes that arrived behind the header before the cipher existed are deciphered here; later
    // reads decipher each new piece as it comes in.
    DecipherBuffer(&b->cipher, b->buffer.data(), b->fill);
    b->reader.Start(b->options);
    return true;
}

// Parses what the buffer holds; false when the stream is refused.
bool Process(GsBrowser* b, BrowserEvents& events) {
    for (;;) {
        if (b->state == kGsListRequested && !b->cipherReady && !TakeCipherHeader(b))
            break;
        const bool listing = b->state == kGsListRequested;
        // The reader returns how many bytes it took, or a negative number when it refuses the
        // stream.
        const long n = listing ? b->reader.ReadList(b->buffer.data(), b->fill, events)
                               : b->reader.ReadUpdates(b->buffer.data(), b->fill, events);
        if (n < 0)
            return false;
        Erase(b, static_cast<size_t>(n));
        // Update messages may follow the end of the list in the same bytes.
        if (!(listing && b->state == kGsListComplete && !events.closeAfterList && b->fill > 0))
            break;
    }
    // A full buffer that nothing could be taken from holds a piece larger than it.
    return b->fill < GsBrowser::kBufferSize;
}

// Puts bytes that arrived (deciphered already when the cipher runs) through the
// reader and closes the connection as the list asks.
bool TakeArrived(GsBrowser* b) {
    BrowserEvents events(b);
    if (!Process(b, events)) {
        Refuse(b, "The server list could not be read.");
        return false;
    }
    if (events.closeAfterList)
        GsBrowserDisconnect(b);
    return true;
}

void ReadConnection(GsBrowser* b) {
    for (int i = 0; i < kReadsPerThink; ++i) {
        // Reading happens only while a list is requested or complete, so a disconnect within this
        // loop stops it.
        if ((b->state != kGsListComplete && b->state != kGsListRequested) ||
            !GsCanReceive(b->socket))
            return;
        const int n = Sockets::Receive(b->socket, b->buffer.data() + b->fill,
                                       GsBrowser::kBufferSize - b->fill);
        if (n == Sockets::kWouldBlock)
            return;
        // Zero or an error ends the connection but keeps the known servers.
        if (n <= 0) {
            GsBrowserDisconnect(b);
            return;
        }
        if (b->cipherReady)
            DecipherBuffer(&b->cipher, b->buffer.data() + b->fill, static_cast<size_t>(n));
        b->fill += static_cast<size_t>(n);
        if (!TakeArrived(b))
            return;
    }
}

void OnQuery(GsQueryEngine*, int reason, GsServer* server, void* user) {
    GsBrowser* b = static_cast<GsBrowser*>(user);
    // Any reason other than answered or timed out reports the end of the update.
    if (reason == kGsQueryAnswered)
        Report(b, kGsServerUpdated, server);
    else if (reason == kGsQueryTimedOut)
        Report(b, kGsServerUpdateFailed, server);
    else
        Report(b, kGsUpdateComplete, nullptr);
}

void FreeRemoved(GsBrowser* b) {
    for (GsServer* s : b->removed) GsServerFree(s);
    b->removed.clear();
}

void FreeAllServers(GsBrowser* b) {
    GsArray* servers = b->servers.get();
    for (int i = 0; i < ArrayCount(servers); ++i)
        GsServerFree(*static_cast<GsServer**>(ArrayNth(servers, i)));
    ArrayClear(servers);
    b->index.clear();
    FreeRemoved(b);
}

}  // namespace

GsBrowser* GsBrowserNew(const char* listGame, const char* askingGame, const char* secretKey,
                        uint32_t version, int maximumQueries, int queryVersion,
                        GsBrowserCallback callback, void* user) {
    // Allocation failure returns null instead of throwing.
    GsBrowser* b = new (std::nothrow) GsBrowser;
    if (b == nullptr)
        return nullptr;
    b->servers.reset(ArrayNew(sizeof(GsServer*), 100, nullptr));
    if (!b->servers) {
        delete b;
        return nullptr;
    }
    // Socket startup pairs with the cleanup in GsBrowserFree; the shared random source, seeded
    // here, later makes the client challenges.
    GsSocketStartup();
    GsSharedRandom().Seed(GsTickTime());
    // Null names become empty, and longer names are cut to kMaxName characters.
    b->listGame = std::string(listGame ? listGame : "").substr(0, GsBrowser::kMaxName);
    b->askingGame = std::string(askingGame ? askingGame : "").substr(0, GsBrowser::kMaxName);
    b->secretKey = secretKey ? secretKey : "";
    b->version = version;
    b->callback = callback;
    b->user = user;
    GsQueryEngineInit(&b->queries, maximumQueries, queryVersion, OnQuery, b);
    return b;
}

int GsBrowserUpdate(GsBrowser* b, bool async, bool disconnectOnComplete, const uint8_t* keyIds,
                    int keyCount, const char* filter) {
    if (b == nullptr)
        return kGsBrowserBadRequest;
    // A new update drops any earlier connection and its unread bytes, but keeps the known servers.
    GsBrowserDisconnect(b);
    b->errorText.clear();
    b->fieldList = GsBuildFieldList(keyIds, keyCount);
    b->queries.keyCount = 0;
    // The requested keys also become the keys the queries ask for.
    for (int i = 0; i < keyCount; ++i) AddQueryKey(&b->queries, keyIds[i]);
    b->disconnectOnComplete = disconnectOnComplete;

    GsListRequest request;
    request.version = b->version;
    request.listGame = b->listGame;
    request.askingGame = b->askingGame;
    request.filter = filter ? filter : "";
    request.fieldList = b->fieldList;
    request.options = b->options;
    GsMakeClientChallenge(GsSharedRandom(), b->challenge);
    std::memcpy(request.challenge, b->challenge, sizeof request.challenge);
    const std::vector<uint8_t> bytes = GsBuildListRequest(request);
    if (bytes.empty())
        return kGsBrowserBadRequest;

    Sockets::SocketAddress master;
    const std::string name = GsListMasterHostName(b->listGame.c_str());
    if (!GsResolveService(name.c_str(), kGsListMasterPort, &master))
        return kGsBrowserNoMaster;
    b->socket = Sockets::OpenTcp();
    // On failure the socket is closed here, and the state is still disconnected from the call
    // above.
    if (!Sockets::ConnectTcp(b->socket, master, kConnectTimeoutMs)) {
        Sockets::Close(b->socket);
        b->socket = Sockets::kNoSocket;
        return kGsBrowserNoConnect;
    }
    if (!Sockets::SendAll(b->socket, bytes.data(), bytes.size(), kSendTimeoutMs)) {
        GsBrowserDisconnect(b);
        return kGsBrowserSendFailed;
    }
    b->state = kGsListRequested;
    b->cipherReady = false;
    // The receive buffer exists only while connected; GsBrowserDisconnect frees it.
    b->buffer.assign(GsBrowser::kBufferSize, 0);
    b->fill = 0;
    // A synchronous update thinks every 10 ms while the list is pending or queries are in flight,
    // for at most 6000 rounds (about 60 seconds), and returns kGsBrowserOk even when it stops at
    // that limit.
    for (int round = 0; !async && round < kMaxSyncRounds &&
                        (b->state == kGsListRequested || b->queries.inFlight.count > 0);
         ++round) {
        GsSleepMs(10);
        GsBrowserThink(b);
    }
    return kGsBrowserOk;
}

void GsBrowserThink(GsBrowser* b) {
    if (b == nullptr)
        return;
    // Servers deleted during the previous think are freed first, after their callbacks have seen
    // them.
    FreeRemoved(b);
    QueryThink(&b->queries);
    ReadConnection(b);
}

void GsBrowserDisconnect(GsBrowser* b) {
    if (b->socket != Sockets::kNoSocket)
        Sockets::Close(b->socket);
    b->socket = Sockets::kNoSocket;
    b->state = kGsDisconnected;
    // Clearing and shrinking free the buffer's memory; the servers and queries survive a
    // disconnect.
    b->buffer.clear();
    b->buffer.shrink_to_fit();
    b->fill = 0;
    b->cipherReady = false;
    b->reader.Release();
}

void GsBrowserClear(GsBrowser* b) {
    if (b == nullptr)
        return;
    GsBrowserDisconnect(b);
    // Unlike GsBrowserFree, this leaves the browser usable for another update.
    ClearQueries(&b->queries);
    FreeAllServers(b);
}

void GsBrowserFree(GsBrowser* b) {
    if (b == nullptr)
        return;
    GsBrowserDisconnect(b);
    ClearQueries(&b->queries);
    FreeAllServers(b);
    // Shared strings, the query engine and the socket layer are released only when the browser
    // itself goes.
    GsStringsFreeIfEmpty();
    CloseQueryEngine(&b->queries);
    GsSocketCleanup();
    delete b;
}

int GsBrowserServerCount(const GsBrowser* b) {
    return b ? ArrayCount(b->servers.get()) : 0;
}

GsServer* GsBrowserServer(GsBrowser* b, int i) {
    // A null browser has no servers.
    void* slot = b ? ArrayNth(b->servers.get(), i) : nullptr;
    return slot ? *static_cast<GsServer**>(slot) : nullptr;
}

bool GsBrowserTakePlainBytes(GsBrowser* b, const uint8_t* data, size_t length) {
    if (b == nullptr)
        return false;
    // When nothing is connected, fed bytes start a listing of their own, with a fresh buffer and
    // reader.
    if (b->state == kGsDisconnected) {
        b->state = kGsListRequested;
        b->buffer.assign(GsBrowser::kBufferSize, 0);
        b->fill = 0;
        b->reader.Start(b->options);
    }
    // Setting cipherReady skips both the cipher header and the deciphering for these bytes.
    b->cipherReady = true;  // the bytes come deciphered
    // The bytes go in pieces no larger than the free space, each processed before the next. A full
    // buffer that frees nothing refuses the stream, so the loop cannot stall, and a list that
    // disconnects on completion ends the loop early.
    while (length > 0 && b->state != kGsDisconnected) {
        const size_t room = GsBrowser::kBufferSize - b->fill;
        const size_t n = length < room ? length : room;
        std::memcpy(b->buffer.data() + b->fill, data, n);
        b->fill += n;
        data += n;
        length -= n;
        if (!TakeArrived(b))
            return false;
    }
    return true;
}
