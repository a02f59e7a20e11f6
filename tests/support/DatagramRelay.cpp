/*
 * Each Pump first raises the pump count and sends the held datagrams that are due, then moves new
 * datagrams from client to server and from server to client. Every datagram draws from one seeded
 * generator to be lost, to wait out the latency and jitter, or to take an extra hold.
 */
#include "support/DatagramRelay.h"

namespace {

constexpr int kMaxMovesPerPump = 4096;

}  // namespace

// A zero seed becomes 1, since an all-zero xorshift state never changes.
CDatagramRelay::CDatagramRelay(int serverPort, const Conditions& conditions)
    : m_conditions(conditions), m_ends(serverPort), m_rng(conditions.seed ? conditions.seed : 1) {}

CDatagramRelay::~CDatagramRelay() = default;

void CDatagramRelay::SetConditions(const Conditions& conditions) {
    m_conditions = conditions;
    if (conditions.seed)
        m_rng = conditions.seed;
}

// A 32-bit xorshift step; dividing by 2^32 gives a value in [0, 1).
double CDatagramRelay::Next() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return static_cast<double>(m_rng) / 4294967296.0;
}

void CDatagramRelay::Send(bool toServer, const std::vector<uint8_t>& bytes) {
    m_ends.Send(toServer, bytes);
    ++m_forwarded;
}

void CDatagramRelay::Move(bool fromClient) {
    std::vector<uint8_t> bytes;
    // The cap keeps one call from running on forever while datagrams keep arriving.
    for (int n = 0; n < kMaxMovesPerPump && m_ends.Receive(fromClient, &bytes); ++n) {
        if (Next() < m_conditions.lossShare) {
            ++m_dropped;
            continue;
        }
        int64_t wait = 0;
        if (m_conditions.latencyPumps > 0) {
            const int jitter = m_conditions.jitterPumps;
            // With a latency of 3 and a jitter of 1, the draw truncates to 0..2, so the wait is
            // 2..4. A jitter larger than the latency can make the wait zero or less, and then the
            // datagram goes at once.
            wait = m_conditions.latencyPumps +
                   static_cast<int64_t>(Next() * (2 * jitter + 1)) - jitter;
        }
        if (m_conditions.delayPumps > 0 && Next() < m_conditions.delayShare) {
            wait += 1 + static_cast<int64_t>(Next() * m_conditions.delayPumps);
            ++m_delayed;
        }
        if (wait <= 0) {
            Send(fromClient, bytes);
            continue;
        }
        Held held;
        // Pump raises m_pumps before checking held datagrams, so a wait of 1 goes out on the next
        // call.
        held.due = m_pumps + static_cast<uint64_t>(wait);
        held.toServer = fromClient;
        held.bytes = std::move(bytes);
        m_held.push_back(std::move(held));
    }
}

void CDatagramRelay::Pump() {
    if (!IsOpen())
        return;
    ++m_pumps;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->due <= m_pumps) {
            Send(it->toServer, it->bytes);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    Move(true);
    Move(false);
}
