#include "match/SentStatus.h"

#include <utility>

#include "agents/AgentStatus.h"

CSentStatus CSentStatus::Make(std::unique_ptr<CAgentStatus> status, std::vector<uint8_t> encoded) {
    if (!status)
        return CSentStatus();
    return CSentStatus(new Block{std::move(status), std::move(encoded)});
}

void CSentStatus::Free(Block* block) noexcept {
    delete block;
}
