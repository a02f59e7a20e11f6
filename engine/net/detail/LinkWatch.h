#pragma once
// Internal to the engine's network objects: how one link paces the
// retransmission of its reliable commands and when it is given up.
//
// The transport library sends a reliable command again when no acknowledgement
// came within the link's retransmission timeout (its round trip plus four of its
// deviations), and doubles that wait at every loss. Left alone, a command lost
// five or six times in a row (one in a few hundred on a link that loses a fifth
// of its datagrams each way) waits longer than the time-out of the connection,
// and the library gives the link up as that one wait ends, however well every
// other command was acknowledged meanwhile; and what was sent after it on its
// queue waits as long. So the wait stops doubling at kMostRetransmitWaitMs (or at
// the link's own timeout, when that is longer), and the link is given up only when
// the oldest command still waiting for its acknowledgement, whatever it is (data,
// the keepalive that the library sends on a quiet link, the connect request), was
// first sent kLinkGivesUpMs ago: a link that loses a fifth of its datagrams sends
// it a dozen times and more before then, a peer that went away is noticed after
// that long, and whatever arrives arrives within that and a trip of being sent.
// The library's own time-out stands behind this one (kTimeoutMaximum).
//
// That rule is for a link once made. A connect request that nobody has answered
// yet is never given up here: it is sent again, at the capped pace, for as long as
// its caller keeps the attempt (a client waits for a host that may start later,
// and its game decides how long to try); the library's own time-out of such a
// peer is lifted too (netlink::SetUpConnectingPeer).
#include <enet/enet.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/net/PacketQueue.h"

namespace netlink {

// The longest a reliable command waits for its acknowledgement before it is sent
// again: the longest trip the transport expects. Waiting longer buys a lossy link
// nothing but a stall of its queue.
constexpr enet_uint32 kMostRetransmitWaitMs =
    static_cast<enet_uint32>(CTransmissionStamp::kLongestTripSeconds * 1000.0f);
// A link whose oldest command unacknowledged was first sent this long ago is
// given up.
constexpr enet_uint32 kGiveUpMs = CTransmissionStamp::kLinkGivesUpMs;

class CLinkWatch {
public:
    // After every pass of the library that may send a command again (a service):
    // caps the waits of the peer's reliable commands, notes when each one sent
    // again was first sent and finds the oldest one still unacknowledged.
    void Watch(ENetPeer* peer);
    // Why the link must be given up at the transport's time now, as a text for the
    // log ("reliable data on queue 0 unacknowledged for 30.0 s, sent 16 times; ..."):
    // empty while it holds, and always while the peer's connect request waits for
    // its answer. Reads what the last Watch found.
    std::string GiveUpReason(const ENetPeer* peer, enet_uint32 now) const;

private:
    struct FirstSent {
        enet_uint32 at = 0;
        enet_uint32 watch = 0;  // the last Watch that saw the command
    };
    // The commands sent again, by channel and reliable sequence number (one sent
    // once was first sent when it was sent).
    std::unordered_map<uint32_t, FirstSent> m_firstSent;
    enet_uint32 m_watch = 0;
    // The oldest command unacknowledged, as the last Watch found it.
    bool m_waiting = false;
    enet_uint32 m_oldestSentAt = 0;
    enet_uint16 m_oldestAttempts = 0;
    enet_uint8 m_oldestChannel = 0;
    enet_uint8 m_oldestCommand = 0;
};

}  // namespace netlink
