#pragma once
// CNetworkPeerFactory: how the match controller gets the remote peers of network
// play (one connection each, the peer protocol's CRemoteNetworkPeer) without
// knowing their class. The peer protocol registers one with
// CHunterEngine::SetNetworkPeerFactory; without one a host drops every connection
// and a client cannot join.
#include <cstdint>
#include <memory>

class CPlayerInitData;
class CRemotePeer;
struct JoinRecord;

class CNetworkPeerFactory {
public:
    virtual ~CNetworkPeerFactory() = default;
    // A client's connection to its host (peer id -1) set up for the local player
    // (the protocol's InitClient); null when it cannot be made.
    virtual std::unique_ptr<CRemotePeer> CreateClientPeer(const CPlayerInitData& player) = 0;
    // A host's new connection (its id from the server object) that answers the
    // client: admitted or refused by the join record (null when the client sent
    // none that could be read). Null when its set-up failed; the connection is
    // then dropped.
    virtual std::unique_ptr<CRemotePeer> CreateServerPeer(int32_t id, const char* address,
                                                          const JoinRecord* join) = 0;
};
