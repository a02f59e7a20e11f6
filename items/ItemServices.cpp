#include "items/ItemServices.h"

#include "agents/AgentContext.h"
#include "common/ProgramContext.h"
#include "engine/core/EngineInterface.h"

CLog* ItemLog() {
    return GetGameLog();
}

float ItemFrameTime() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetFrameTime() : 0.0f;
}

float ItemMatchClock() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetMatchSeconds() : 0.0f;
}

CWorldServices* ItemWorld() {
    if (CAgentContext* context = GetAgentContext())
        if (CWorldServices* world = context->GetWorldServices())
            return world;
    return GetEngineInterface();
}

CLevelServices* ItemLevel() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetLevel() : nullptr;
}

CRandom& ItemRandom() {
    return GetGlobalRandom();
}
