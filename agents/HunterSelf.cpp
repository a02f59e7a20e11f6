/*
 * Passes each posted event record, and its ownership, on to the agent.
 */
#include "agents/HunterSelf.h"

#include "agents/AgentEvents.h"

void CHunterSelf::Post(std::unique_ptr<CAgentEvent> event) const {
    m_agent.PostEvent(std::move(event));
}
