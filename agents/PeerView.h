#pragma once
// CPeerView: what an agent asks of a remote peer when it decides what to send it.
// The remote peers (a network connection, a recording) implement it; a null view
// stands for no peer.
#include <cstdint>

#include "engine/core/Math.h"

class CRandom;

class CPeerView {
public:
    virtual ~CPeerView() = default;
    // The peer's id (the id its events carry as their sender).
    virtual int32_t GetPeerId() const = 0;
    // Non-zero when the sphere is of interest to the player behind the peer.
    virtual int IsSphereRelevant(const vec3& centre, float radius) = 0;
    // The distance from the position to that player's viewer (0.0 without one).
    virtual float GetViewerDistance(const vec3& position) = 0;
    // The generator of this peer's own draws (whether an unchanged status is sent
    // anyway): what a peer sends, or whether a recording runs, never moves the
    // match's generators, so a game plays the same with and without them. Null
    // means the agent draws from the program's generator.
    virtual CRandom* GetPeerRandom() { return nullptr; }
};
