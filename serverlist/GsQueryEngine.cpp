/*
 * Runs direct queries of game servers over one UDP socket. QueueQuery sends a query at once while
 * fewer than maximum are in flight, and otherwise parks the server on the pending list.
 * QueryThink, polled, reads answers and matches each to an in-flight server by address. It hands
 * the answer to the binary or text reader according to version, completes the server, then times
 * out the oldest queries and refills the in-flight list from pending. A server's ping field holds
 * its send tick while in flight and the round trip once answered, and both lists link servers
 * through the same next field.
 */
#include "serverlist/GsQueryEngine.h"

#include <cstring>

#include "serverlist/GsQueryAnswer.h"
#include "serverlist/GsServer.h"
#include "serverlist/GsSystem.h"

namespace {

// Size of one receive; the buffer is one byte longer, so the NUL written after the answer always
// fits.
constexpr int kMaxAnswer = 2099;
// Both pending bits are cleared on completion and on time-out, so a finished server is pending
// neither kind.
constexpr uint8_t kPendingBits = kGsStateBasicPending | kGsStateFullPending;
// Answers read in one think: a flood cannot hold the frame.
constexpr int kMaxAnswersPerThink = 512;

// Links the server at the tail; next is reset so the tail always ends the list.
void Append(GsQueryList& list, GsServer* server) {
    server->next = nullptr;
    if (list.last)
        list.last->next = server;
    else
        list.first = server;
    list.last = server;
    ++list.count;
}

void Prepend(GsQueryList& list, GsServer* server) {
    server->next = list.first;
    list.first = server;
    if (list.last == nullptr)
        list.last = server;
    ++list.count;
}

// Walks from the head. It answers false when the server is not in this list, which RemoveQuery
// uses to try the other list. When the tail is removed, previous becomes the new tail, which is
// null for a one-item list.
bool Unlink(GsQueryList& list, GsServer* server) {
    GsServer* previous = nullptr;
    for (GsServer* s = list.first; s != nullptr; previous = s, s = s->next) {
        if (s != server)
            continue;
        if (previous)
            previous->next = s->next;
        else
            list.first = s->next;
        if (list.last == s)
            list.last = previous;
        s->next = nullptr;
        --list.count;
        return true;
    }
    return false;
}

GsServer* PopFront(GsQueryList& list) {
    GsServer* s = list.first;
    if (s)
        Unlink(list, s);
    return s;
}

// Where the server is asked: its private address when it shares the player's
// public IP and the list gave a private address, else its public address.
Sockets::SocketAddress Destination(const GsQueryEngine& engine, const GsServer& server) {
    // An ownPublicIp of 0 means the own address is unknown, and then the public address is always
    // used.
    if (engine.ownPublicIp != 0 && server.publicIp == engine.ownPublicIp &&
        (server.flags & kGsFlagPrivateIp))
        return {server.privateIp, server.privatePort};
    return {server.publicIp, server.publicPort};
}

void Send(GsQueryEngine* engine, GsServer* server) {
    // Appending at send time keeps the in-flight list ordered oldest first, which TimeOut relies
    // on; the send tick is also the request key of a binary packet.
    Append(engine->inFlight, server);
    server->ping = GsTickTime();
    // The largest packet built is a basic binary query with 20 keys, 10 + 20 = 30 bytes, well
    // inside 64.
    uint8_t packet[64];
    const bool full = (server->state & kGsStateFullPending) != 0;
    const int length =
        GsBuildQueryPacket(*engine, full, server->ping, packet, static_cast<int>(sizeof packet));
    Sockets::SendTo(engine->socket, packet, static_cast<size_t>(length),
                    Destination(*engine, *server));
}

GsServer* FindSender(const GsQueryEngine& engine, const Sockets::SocketAddress& from) {
    // Besides the public address, a server behind the player's own public IP is matched by the
    // private address Destination sent to; the caller drops answers from any other sender.
    for (GsServer* s = engine.inFlight.first; s != nullptr; s = s->next) {
        if (s->publicIp == from.ip && s->publicPort == from.port)
            return s;
        if (engine.ownPublicIp != 0 && s->publicIp == engine.ownPublicIp &&
            (s->flags & kGsFlagPrivateIp) && s->privateIp == from.ip && s->privatePort == from.port)
            return s;
    }
    return nullptr;
}

void Complete(GsQueryEngine* engine, GsServer* server, uint8_t stateBits) {
    server->state = static_cast<uint8_t>((server->state & ~kPendingBits) | stateBits);
    // Unsigned subtraction gives the elapsed ticks even across a wrap of the tick counter: sent at
    // 4294967000 and answered at 296 gives 592.
    server->ping = GsTickTime() - server->ping;
    Unlink(engine->inFlight, server);
    // The callback runs with the server already out of the in-flight list and its state final.
    if (engine->callback)
        engine->callback(engine, kGsQueryAnswered, server, engine->user);
}

void ReadAnswers(GsQueryEngine* engine) {
    // A would-block read still uses up one of the 512 rounds, and any other non-positive result
    // ends reading for this think.
    for (int n = 0; n < kMaxAnswersPerThink && GsCanReceive(engine->socket); ++n) {
        uint8_t answer[kMaxAnswer + 1];
        Sockets::SocketAddress from;
        const int length = Sockets::ReceiveFrom(engine->socket, answer, kMaxAnswer, &from);
        if (length == Sockets::kWouldBlock)
            continue;
        if (length <= 0)
            break;
        answer[length] = 0;
        GsServer* server = FindSender(*engine, from);
        if (server == nullptr)
            continue;
        // A reader answering 0 leaves the server in flight until a later answer or its time-out.
        const bool full = (server->state & kGsStateFullPending) != 0;
        const uint8_t bits =
            engine->version == 1
                ? GsReadBinaryAnswer(server, answer, length, full, engine->keys, engine->keyCount)
                : GsReadTextAnswer(server, answer, length, full);
        if (bits != 0)
            Complete(engine, server, bits);
    }
}

void TimeOut(GsQueryEngine* engine) {
    const uint32_t now = GsTickTime();
    // Only the head is checked: once the oldest query is within 2500 ms, every later one is too.
    // For example, a query sent at 1000 has at 3600 been waiting 2600 ms, so it fails.
    while (engine->inFlight.first && now - engine->inFlight.first->ping > GsQueryEngine::kTimeout) {
        GsServer* server = PopFront(engine->inFlight);
        server->state = static_cast<uint8_t>((server->state & ~kPendingBits) | kGsStateFailed);
        if (engine->callback)
            engine->callback(engine, kGsQueryTimedOut, server, engine->user);
    }
}

}  // namespace

void GsQueryEngineInit(GsQueryEngine* engine, int maximum, int version, GsQueryCallback callback,
                       void* user) {
    *engine = GsQueryEngine{};
    GsSocketStartup();
    engine->socket = Sockets::OpenUdp();
    // The start-up is undone at once, and socket stays kNoSocket, so CloseQueryEngine does no
    // second clean-up.
    if (engine->socket == Sockets::kNoSocket)
        GsSocketCleanup();
    // A maximum below 1 becomes 1, so QueueQuery can always send when nothing is in flight.
    engine->maximum = maximum < 1 ? 1 : maximum;
    engine->version = version;
    engine->callback = callback;
    engine->user = user;
}

void AddQueryKey(GsQueryEngine* engine, int key) {
    // Key ids travel as single bytes in the binary packet, so values outside 0..255 are dropped.
    if (engine->keyCount >= GsQueryEngine::kMaxKeys || key < 0 || key > 255)
        return;
    engine->keys[engine->keyCount++] = static_cast<uint8_t>(key);
}

void QueueQuery(GsQueryEngine* engine, GsServer* server, bool atFront, bool full) {
    if (server == nullptr)
        return;
    // Taking the server out first keeps it in at most one list even when it was queued before.
    RemoveQuery(engine, server);
    server->state = static_cast<uint8_t>(server->state & 0xE3);
    server->state |= full ? kGsStateFullPending : kGsStateBasicPending;
    if (engine->inFlight.count < engine->maximum)
        Send(engine, server);
    else if (atFront)
        Prepend(engine->pending, server);
    else
        Append(engine->pending, server);
}

void QueryThink(GsQueryEngine* engine) {
    if (engine->inFlight.count == 0)
        return;
    ReadAnswers(engine);
    TimeOut(engine);
    while (engine->inFlight.count < engine->maximum && engine->pending.first)
        Send(engine, PopFront(engine->pending));
    // Because of the early return above, the idle reason is given only on the think in which the
    // in-flight count falls to 0.
    if (engine->inFlight.count == 0 && engine->callback)
        engine->callback(engine, kGsQueryIdle, nullptr, engine->user);
}

void RemoveQuery(GsQueryEngine* engine, GsServer* server) {
    if (!Unlink(engine->inFlight, server))
        Unlink(engine->pending, server);
}

void ClearQueries(GsQueryEngine* engine) {
    // Servers are only unlinked; their state bits stay as they were and no callback runs.
    while (PopFront(engine->inFlight)) {
    }
    while (PopFront(engine->pending)) {
    }
}

void CloseQueryEngine(GsQueryEngine* engine) {
    ClearQueries(engine);
    if (engine->socket != Sockets::kNoSocket) {
        Sockets::Close(engine->socket);
        engine->socket = Sockets::kNoSocket;
        GsSocketCleanup();
    }
}

int GsBuildQueryPacket(const GsQueryEngine& engine, bool full, uint32_t requestKey, uint8_t* out,
                       int room) {
    if (engine.version != 1) {
        const char* text = full ? "\\status\\" : "\\basic\\\\info\\";
        const int length = static_cast<int>(std::strlen(text));
        if (length > room)
            return 0;
        std::memcpy(out, text, static_cast<size_t>(length));
        return length;
    }
    // A full query is 3 header bytes, 4 key bytes and three FF bytes, which makes 10. A basic
    // query with 3 keys is the header, the key, a count byte, 3 ids and two zero bytes, which
    // makes 13.
    const int length = full ? 10 : 10 + engine.keyCount;
    if (length > room)
        return 0;
    out[0] = 0xFE;
    out[1] = 0xFD;
    out[2] = 0x00;
    // The request key is copied in host byte order.
    std::memcpy(out + 3, &requestKey, 4);
    if (full) {
        out[7] = out[8] = out[9] = 0xFF;
        return length;
    }
    out[7] = static_cast<uint8_t>(engine.keyCount);
    std::memcpy(out + 8, engine.keys, static_cast<size_t>(engine.keyCount));
    out[8 + engine.keyCount] = 0;
    out[9 + engine.keyCount] = 0;
    return length;
}
