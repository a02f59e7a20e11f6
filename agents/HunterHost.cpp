#include "agents/HunterHost.h"

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "agents/HunterTuning.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"

CHunterHost* GetHunterHost() {
    CAgentContext* context = GetAgentContext();
    if (!context)
        return nullptr;
    // The match's own answer first: asked many times a frame, and a cast that
    // fails (the match's context is not a host itself) costs more than the work.
    if (CHunterHost* host = context->GetMatchHunterHost())
        return host;
    return dynamic_cast<CHunterHost*>(context);
}

float HunterFrameTime() {
    CAgentContext* context = GetAgentContext();
    return context ? FiniteOr(context->GetFrameTime(), 0.0f) : 0.0f;
}

float HunterMatchClock() {
    CAgentContext* context = GetAgentContext();
    return context ? FiniteOr(static_cast<float>(context->GetMatchSeconds()), 0.0f) : 0.0f;
}

int HunterRunMode() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetRunMode() : RunModeNone;
}

const CGlobalsResource* HunterGlobals() {
    CHunterHost* host = GetHunterHost();
    CDatabase* database = host ? host->GetDatabase() : nullptr;
    return database
               ? dynamic_cast<const CGlobalsResource*>(database->GetFirstOfKind(kProfileGlobals))
               : nullptr;
}

const char* HunterPlayerName(const CObjectRef& player) {
    CHunterHost* host = GetHunterHost();
    CAgent* agent = host ? host->FindAgent(player) : nullptr;
    return agent ? agent->GetName() : "";
}
