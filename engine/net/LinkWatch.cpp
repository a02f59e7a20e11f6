#include "engine/net/detail/LinkWatch.h"

#include <algorithm>
#include <cstdio>

#include "engine/net/detail/NetLink.h"

namespace netlink {

namespace {

// Milliseconds from `earlier` to `later` of the transport's clock (which wraps).
int32_t WatchMsBetween(enet_uint32 earlier, enet_uint32 later) {
    return static_cast<int32_t>(later - earlier);
}

bool WaitsForAcknowledgement(const ENetOutgoingCommand& command) {
    return (command.command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) != 0 &&
           command.sendAttempts > 0;
}

uint32_t WatchKey(const ENetOutgoingCommand& command) {
    return static_cast<uint32_t>(command.command.header.channelID) << 16 |
           command.reliableSequenceNumber;
}

// What a command carries, for the log.
std::string WatchWhat(enet_uint8 channel, enet_uint8 command) {
    switch (command & ENET_PROTOCOL_COMMAND_MASK) {
        case ENET_PROTOCOL_COMMAND_PING:
            return "the keepalive";
        case ENET_PROTOCOL_COMMAND_CONNECT:
        case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT:
            return "the connect request";
        case ENET_PROTOCOL_COMMAND_DISCONNECT:
            return "the disconnect request";
        default:
            break;
    }
    if (channel == kControlChannel)
        return "the join data";
    if (channel > kControlChannel && channel < kChannelCount)
        return "reliable data on queue " + std::to_string(channel - 1);
    return "a transport command";
}

// What a command sent again waited before its last send, as its waits went: its
// first wait (the library keeps it, times the time-out limit), doubled at each
// loss up to the cap. The library sends again at its first pass after a wait
// ended, so this is at most a pass short of the time since its first send.
enet_uint32 WaitsBefore(const ENetOutgoingCommand& command, const ENetPeer& peer,
                        enet_uint32 cap) {
    const enet_uint32 firstWait =
        peer.timeoutLimit > 0 ? command.roundTripTimeoutLimit / peer.timeoutLimit : 0;
    enet_uint32 waited = 0;
    enet_uint32 wait = firstWait;
    for (int attempt = 1; attempt < command.sendAttempts; ++attempt) {
        wait = std::min(wait, cap);
        waited += wait;
        wait *= 2;
    }
    return waited;
}

}  // namespace

void CLinkWatch::Watch(ENetPeer* peer) {
    ++m_watch;
    m_waiting = false;
    if (!peer)
        return;
    // The wait that the library would double past: the link's own timeout when it
    // is longer than the cap.
    const enet_uint32 cap =
        std::max(kMostRetransmitWaitMs, peer->roundTripTime + 4 * peer->roundTripTimeVariance);
    bool anySent = false;
    enet_uint32 nextTimeout = 0;
    auto look = [&](ENetList& list, bool sent) {
        for (ENetListIterator it = enet_list_begin(&list); it != enet_list_end(&list);
             it = enet_list_next(it)) {
            auto& command = *reinterpret_cast<ENetOutgoingCommand*>(it);
            if (!WaitsForAcknowledgement(command))
                continue;
            command.roundTripTimeout = std::min(command.roundTripTimeout, cap);
            if (sent) {
                const enet_uint32 due = command.sentTime + command.roundTripTimeout;
                if (!anySent || WatchMsBetween(nextTimeout, due) < 0)
                    nextTimeout = due;
                anySent = true;
            }
            // A command sent once was first sent when it was sent; one sent again is
            // noted the first time it is seen so.
            enet_uint32 first = command.sentTime;
            if (command.sendAttempts > 1) {
                auto [entry, fresh] = m_firstSent.try_emplace(WatchKey(command));
                if (fresh)
                    entry->second.at = command.sentTime - WaitsBefore(command, *peer, cap);
                entry->second.watch = m_watch;
                first = entry->second.at;
            }
            if (!m_waiting || WatchMsBetween(m_oldestSentAt, first) < 0) {
                m_waiting = true;
                m_oldestSentAt = first;
                m_oldestAttempts = command.sendAttempts;
                m_oldestChannel = command.command.header.channelID;
                m_oldestCommand = command.command.header.command;
            }
        }
    };
    look(peer->sentReliableCommands, true);
    look(peer->outgoingCommands, false);  // those taken back to be sent again
    // The library checks its commands once its next time-out is due: no later than
    // the first capped wait ends.
    if (anySent && WatchMsBetween(peer->nextTimeout, nextTimeout) < 0)
        peer->nextTimeout = nextTimeout;
    // What is no longer waiting was acknowledged.
    for (auto it = m_firstSent.begin(); it != m_firstSent.end();)
        it = it->second.watch == m_watch ? std::next(it) : m_firstSent.erase(it);
}

std::string CLinkWatch::GiveUpReason(const ENetPeer* peer, enet_uint32 now) const {
    if (!m_waiting || WatchMsBetween(m_oldestSentAt, now) < static_cast<int32_t>(kGiveUpMs))
        return std::string();
    // No link is made yet: the request goes on until the caller stops it.
    if (peer && peer->state == ENET_PEER_STATE_CONNECTING)
        return std::string();
    char text[256];
    const double waited = WatchMsBetween(m_oldestSentAt, now) / 1000.0;
    std::snprintf(text, sizeof text, "%s unacknowledged for %.1f s, sent %u times",
                  WatchWhat(m_oldestChannel, m_oldestCommand).c_str(), waited,
                  static_cast<unsigned>(m_oldestAttempts));
    std::string reason = text;
    if (peer && peer->lastReceiveTime != 0) {
        std::snprintf(text, sizeof text, "; the last acknowledgement %.1f s ago",
                      WatchMsBetween(peer->lastReceiveTime, now) / 1000.0);
        reason += text;
    } else {
        reason += "; nothing ever acknowledged";
    }
    return reason;
}

}  // namespace netlink
