/*
 * Free functions that each read one value from the agent context, the level agent host or the
 * match controller. When that source is absent they fall back to a neutral answer (0, null or a
 * default), so item code can run with no match.
 */
#include "items/ItemServices.h"

#include <algorithm>

#include "agents/AgentContext.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "match/HunterEngine.h"
#include "match/MatchAgent.h"
#include "match/MatchContext.h"
#include "match/MatchResource.h"
#include "world/LevelAgentHost.h"
#include "world/PlayableLevel.h"

CLog* ItemLog() {
    return GetGameLog();
}

float ItemFrameTime() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetFrameTime() : 0.0f;
}

float ItemMatchClock() {
    CAgentContext* context = GetAgentContext();
    return context ? static_cast<float>(context->GetMatchSeconds()) : 0.0f;
}

CWorldServices* ItemWorld() {
    if (CAgentContext* context = GetAgentContext())
        if (CWorldServices* world = context->GetWorldServices())
            return world;
    // Used when the context is missing or has no world services.
    return GetEngineInterface();
}

CLevelServices* ItemLevel() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetLevel() : nullptr;
}

CPlayableLevel* ItemPlayableLevel() {
    // Returns null when the level is of any other class.
    return dynamic_cast<CPlayableLevel*>(ItemLevel());
}

CRandom& ItemRandom() {
    return GetGlobalRandom();
}

int ItemRunMode() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetRunMode() : 0;
}

int ItemSeason() {
    CLevelAgentHost* host = GetLevelAgentHost();
    // A season outside 0..2 is held to the range, so 5 reads as 2 and -1 as 0.
    return host ? std::clamp(host->GetSeason(), 0, 2) : 0;
}

const CMatchResource* ItemMatchParameters() {
    CAgentContext* context = GetAgentContext();
    // A match agent that is not a CMatchAgent gives null, the same as no agent.
    auto* agent = context ? dynamic_cast<CMatchAgent*>(context->GetMatchAgent()) : nullptr;
    return agent ? &agent->GetParameters() : nullptr;
}

uint32_t ItemMatchSeed() {
    const CMatchResource* parameters = ItemMatchParameters();
    // Without parameters the record's default seed keeps seeded effects repeatable.
    return parameters ? parameters->seed : CMatchResource::kDefaultSeed;
}

int ItemCheatEnabled(int n) {
    CHunterEngine* match = GetContextMatch();
    return match ? match->IsCheatEnabled(n) : 0;
}

const CGlobalsResource* ItemGlobals() {
    CLevelAgentHost* host = GetLevelAgentHost();
    return host ? host->GetLevelContext().globals : nullptr;
}
