#include "agents/HunterHost.h"

#include "agents/AgentContext.h"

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
