#include "world/LevelAgentHost.h"

#include "agents/AgentContext.h"

CLevelAgentHost* GetLevelAgentHost() {
    CAgentContext* context = GetAgentContext();
    if (!context)
        return nullptr;
    if (CLevelAgentHost* host = context->AsLevelAgentHost())
        return host;
    return dynamic_cast<CLevelAgentHost*>(context);
}
