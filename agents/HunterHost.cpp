#include "agents/HunterHost.h"

#include "agents/AgentContext.h"

CHunterHost* GetHunterHost() {
    CAgentContext* context = GetAgentContext();
    if (auto* host = dynamic_cast<CHunterHost*>(context))
        return host;
    return context ? context->GetMatchHunterHost() : nullptr;
}
