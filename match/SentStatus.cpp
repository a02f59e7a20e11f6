#include "match/SentStatus.h"

#include <utility>

#include "agents/AgentStatus.h"

struct CSentStatus::Block {
    std::unique_ptr<CAgentStatus> status;
    std::vector<uint8_t> encoded;
    long holders = 1;
};

CSentStatus CSentStatus::Make(std::unique_ptr<CAgentStatus> status, std::vector<uint8_t> encoded) {
    if (!status)
        return CSentStatus();
    return CSentStatus(new Block{std::move(status), std::move(encoded)});
}

CSentStatus::CSentStatus(const CSentStatus& other) noexcept : m_block(other.m_block) {
    if (m_block)
        ++m_block->holders;
}

CSentStatus::CSentStatus(CSentStatus&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}

CSentStatus& CSentStatus::operator=(const CSentStatus& other) noexcept {
    if (other.m_block)
        ++other.m_block->holders;
    Drop();
    m_block = other.m_block;
    return *this;
}

CSentStatus& CSentStatus::operator=(CSentStatus&& other) noexcept {
    if (this != &other) {
        Drop();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

CSentStatus::~CSentStatus() {
    Drop();
}

void CSentStatus::Drop() noexcept {
    if (m_block && --m_block->holders == 0)
        delete m_block;
    m_block = nullptr;
}

const CAgentStatus* CSentStatus::get() const {
    return m_block ? m_block->status.get() : nullptr;
}

const std::vector<uint8_t>* CSentStatus::Encoded() const {
    return m_block ? &m_block->encoded : nullptr;
}
