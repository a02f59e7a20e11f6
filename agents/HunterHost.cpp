#include "agents/HunterHost.h"

#include "agents/AgentContext.h"
#include "agents/HunterMatchHost.h"
#include "match/HunterEngine.h"

CHunterHost* GetHunterHost() {
    if (auto* host = dynamic_cast<CHunterHost*>(GetAgentContext()))
        return host;
    // Holds nothing: it reads the running match each time it is asked.
    static CHunterMatchHost match;
    return GetHunterEngine() ? &match : nullptr;
}
