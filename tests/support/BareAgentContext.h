#pragma once
// An agent context with no match behind it: no local peer, match agent, physics
// or level, the run mode and match clock as set (0 to begin with), a frame of
// 1/30 s, and the world services it was given (none by default). Tests and
// benchmarks whose agents or items need a published context and little more use
// it, or derive from it and answer what else they need.
#include "agents/AgentContext.h"

class CBareAgentContext : public CAgentContext {
public:
    explicit CBareAgentContext(CWorldServices* worldServices = nullptr) : world(worldServices) {}

    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return runMode; }
    float GetFrameTime() override { return 1.0f / 30.0f; }
    double GetGameTime() override { return 0.0; }
    CAgent* GetMatchAgent() override { return nullptr; }
    double GetMatchSeconds() override { return matchSeconds; }
    CFPSPhysics* GetPhysics() override { return nullptr; }
    CLevelServices* GetLevel() override { return nullptr; }
    CWorldServices* GetWorldServices() override { return world; }

    CWorldServices* world = nullptr;
    int runMode = 0;
    double matchSeconds = 0.0;
};
