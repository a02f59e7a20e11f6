#include "agents/HunterHost.h"

#include "agents/AgentContext.h"

CHunterHost* GetHunterHost() {
    return dynamic_cast<CHunterHost*>(GetAgentContext());
}
