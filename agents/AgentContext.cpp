#include "agents/AgentContext.h"

namespace {

CAgentContext* g_context = nullptr;

}  // namespace

CAgentContext* GetAgentContext() {
    return g_context;
}

void SetAgentContext(CAgentContext* context) {
    g_context = context;
}

float AgentGameTime() {
    return g_context ? g_context->GetGameTime() : 0.0f;
}
