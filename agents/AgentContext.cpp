#include "agents/AgentContext.h"

#include "common/ProgramContext.h"

CAgentContext* GetAgentContext() {
    return Program().agents;
}

void SetAgentContext(CAgentContext* context) {
    Program().agents = context;
}

double AgentGameTime() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetGameTime() : 0.0;
}
