/*
 * Finds the level agent's host by casting the published agent context.
 */
#include "world/LevelAgentHost.h"

#include "agents/AgentContext.h"

CLevelAgentHost* GetLevelAgentHost() {
    return dynamic_cast<CLevelAgentHost*>(GetAgentContext());
}
