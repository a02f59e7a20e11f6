#pragma once
// A remote peer for tests of the match controller: it holds the agents it is given
// (a player of its own, say), sends and receives nothing, and answers with an
// address (the kick and ban lists keep addresses).
#include <cstdint>
#include <string>
#include <utility>

#include "match/Peer.h"

class CAddressPeer : public CRemotePeer {
public:
    CAddressPeer(int32_t id, std::string address)
        : CRemotePeer(id), m_address(std::move(address)) {}
    void CollectAgentUpdates(CAgent*) override {}
    int FlushIncomingData() override { return 1; }
    int FlushOutgoingData() override { return 1; }
    const char* GetAddress() const override { return m_address.c_str(); }

private:
    std::string m_address;
};
