#pragma once
// CSpectatorAgent (kind 5): a free-flying camera body for a player who enters a
// game without a hunter. It flies through the level (a walker without gravity whose
// pitch steers), at a quarter of its top speed unless "Walk / Run" is held, and
// asks for the chat entry when "Send Message" is pressed. Spectators are never
// announced to other peers nor send a status.
#include <cstdint>

#include "agents/MovableAgent.h"

class CSpectatorAgent : public CMovableAgent {
public:
    // The spectator's top speed in world units a second.
    static constexpr float kSpeedLimit = 166.6668f;
    static constexpr float kSlowDrive = 0.25f;

    explicit CSpectatorAgent(CLocalPeer* peer);

    int GetType(int depth) const override { return AgentKindAt(kAgentSpectator, depth); }
    // Creation data: a CSpectatorInitData (a start on the ground plane).
    int Init(const CSerializable* initData, int isLocal) override;
    void FillBodyParameters(CFPSBody* body) override;
    void Update() override;
    int IsSpectator() const override { return 1; }

private:
    int32_t m_chatKeyHeld = 1;
};
