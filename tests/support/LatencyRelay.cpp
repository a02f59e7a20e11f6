/*
 * Sits between the game's client and server and imitates a network path on the traffic between
 * them. A thread started by the constructor polls both sides, and Take drains whatever arrived.
 * Schedule then drops each datagram (pause window or loss) or holds it until a due time built from
 * delay, jitter and reordering, and SendDue forwards what has fallen due. Client-to-server
 * datagrams are also parsed into transport commands, so statuses and records can be lagged apart,
 * even when they share one datagram, which is then split in two. The held queue, the pause window
 * and the counts are shared with the test's thread under m_lock.
 */
#include "support/LatencyRelay.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>


namespace {

// The channels of the game's queues: channel 1 + i carries queue i.
constexpr uint8_t kRecordsChannel = 2;
constexpr uint8_t kStatusesChannel = 3;

uint16_t BigEndian16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

}  // namespace

CLatencyRelay::CLatencyRelay(int serverPort, const Conditions& conditions)
    : m_conditions(conditions), m_ends(serverPort), m_rng(conditions.seed ? conditions.seed : 1) {
    // Started in the body, once every member the thread uses is set.
    if (IsOpen())
        m_thread = std::thread([this] { Run(); });
}

CLatencyRelay::~CLatencyRelay() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

CLatencyRelay::Counts CLatencyRelay::GetCounts() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_counts;
}

// The transport's datagram: a header (a peer id whose top bit says a 16-bit sent
// time follows), then commands, each a header (command, channel, a 16-bit
// sequence) and a body whose size its command fixes, some followed by data of a
// length the body gives. All in network order.
std::vector<CLatencyRelay::Command> CLatencyRelay::Commands(const uint8_t* bytes, size_t length,
                                                            size_t* header) {
    std::vector<Command> commands;
    *header = 0;
    if (length < 2)
        return commands;
    const uint16_t peer = BigEndian16(bytes);
    // With header left at 0 and no commands listed, Classify sees nothing here and TakeStatuses
    // leaves the datagram whole.
    if (peer & 0x4000)  // compressed: nothing of it can be read here
        return commands;
    // The top bit adds the 16-bit sent time: peer 0x8001 puts the first command at byte 4, peer
    // 0x0001 at byte 2.
    size_t at = (peer & 0x8000) ? 4 : 2;
    *header = at;
    // Command sizes without their data, by command number, and where a command's
    // data length lies in it (0: it has no data).
    static constexpr size_t kSize[13] = {0, 8, 48, 44, 8, 4, 6, 8, 24, 8, 12, 16, 24};
    static constexpr size_t kDataLengthAt[13] = {0, 0, 0, 0, 0, 0, 4, 6, 6, 6, 0, 0, 6};
    while (at + 4 <= length) {
        const uint8_t command = bytes[at] & 0x0F;
        // An unknown command, or one whose fixed part runs past the datagram, ends the listing, so
        // the bytes from there on are not returned as commands.
        if (command == 0 || command >= 13 || at + kSize[command] > length)
            break;
        size_t size = kSize[command];
        if (kDataLengthAt[command] != 0)
            size += BigEndian16(bytes + at + kDataLengthAt[command]);
        if (at + size > length)
            break;
        Command c;
        c.offset = at;
        c.size = size;
        // Byte 1 of a command is its channel.
        c.records = (command == 6 || command == 8) && bytes[at + 1] == kRecordsChannel;
        c.statuses = (command == 7 || command == 12) && bytes[at + 1] == kStatusesChannel;
        commands.push_back(c);
        at += size;
    }
    return commands;
}

CLatencyRelay::Carried CLatencyRelay::Classify(const uint8_t* bytes, size_t length) {
    Carried carried;
    size_t header = 0;
    for (const Command& c : Commands(bytes, length, &header)) {
        carried.records = carried.records || c.records;
        carried.statuses = carried.statuses || c.statuses;
    }
    return carried;
}

std::vector<uint8_t> CLatencyRelay::TakeStatuses(std::vector<uint8_t>* datagram) {
    size_t header = 0;
    const std::vector<Command> commands = Commands(datagram->data(), datagram->size(), &header);
    // Both results start with the same header bytes, so each can go out as a datagram of its own.
    std::vector<uint8_t> statuses(datagram->begin(), datagram->begin() + header);
    std::vector<uint8_t> rest = statuses;
    size_t end = header;
    for (const Command& c : commands) {
        std::vector<uint8_t>& into = c.statuses ? statuses : rest;
        into.insert(into.end(), datagram->begin() + c.offset, datagram->begin() + c.offset + c.size);
        end = c.offset + c.size;
    }
    // Bytes after the last listed command stay with the rest.
    rest.insert(rest.end(), datagram->begin() + end, datagram->end());
    *datagram = std::move(rest);
    // Example: with a 4-byte header, a 16-byte record command and a 12-byte status command, the
    // rest is 20 bytes and the statuses 16. With no status command the result is empty.
    return statuses.size() > header ? statuses : std::vector<uint8_t>();
}

double CLatencyRelay::NowMs() const {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double CLatencyRelay::Next() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return static_cast<double>(m_rng) / 4294967296.0;
}

void CLatencyRelay::Run() {
    while (!m_stop) {
        // Waits at most 5 ms between passes, so m_stop is seen soon. The wait is shorter when a
        // held datagram falls due sooner, and 0 when one is overdue.
        double wait = 5.0;
        const double now = NowMs();
        if (!m_held.empty())
            wait = std::min(wait, m_held.begin()->first - now);
        pollfd fds[2] = {{m_ends.ClientSide(), POLLIN, 0}, {m_ends.ServerSide(), POLLIN, 0}};
        // Rounded up: a wait cut to 0 would spin until the next is due.
        ::poll(fds, 2, static_cast<int>(std::ceil(std::max(wait, 0.0))));
        Take(true);
        Take(false);
        SendDue();
    }
}

void CLatencyRelay::Take(bool fromClient) {
    std::vector<uint8_t> bytes;
    while (m_ends.Receive(fromClient, &bytes)) Schedule(fromClient, std::move(bytes));
}

void CLatencyRelay::Pause(double fromMs, double lengthMs) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The window opens fromMs from now and lasts lengthMs; whatever arrives in it is dropped.
    m_pauseFromMs = NowMs() + fromMs;
    m_pauseToMs = m_pauseFromMs + lengthMs;
}

void CLatencyRelay::Resume() {
    std::lock_guard<std::mutex> lock(m_lock);
    // min keeps a window that is already over from reopening. A window not yet open then ends
    // before it starts and drops nothing.
    m_pauseToMs = std::min(m_pauseToMs, NowMs());
}

void CLatencyRelay::Schedule(bool toServer, std::vector<uint8_t> bytes) {
    const Path& path = toServer ? m_conditions.toServer : m_conditions.toClient;
    std::lock_guard<std::mutex> lock(m_lock);
    // Runs pause, then loss, then timing. A lost datagram draws once and a kept one three times,
    // so one seed and one arrival order always give the same outcome.
    if (const double now = NowMs(); now >= m_pauseFromMs && now < m_pauseToMs) {
        ++m_counts.paused;
        return;
    }
    if (Next() < path.lossShare) {
        ++m_counts.lost;
        return;
    }
    Held held;
    held.toServer = toServer;
    // Spreads the delay evenly around delayMs: 100 ms with 10 ms of jitter gives a due time 90 to
    // 110 ms ahead.
    held.due = NowMs() + path.delayMs + (Next() * 2.0 - 1.0) * path.jitterMs;
    if (Next() < path.reorderShare) {
        // Puts the datagram at least 20 ms past the latest due time of any unreordered datagram
        // taken now, so datagrams that arrive within 20 ms after it overtake it.
        held.due += 2.0 * path.jitterMs + 20.0;
        ++m_counts.reordered;
    }
    if (toServer) {
        Carried carried = Classify(bytes.data(), bytes.size());
        // A record loses the statuses sent before it that still lag.
        if (carried.records && m_conditions.recordLosesLaggingStatuses) {
            for (auto it = m_held.begin(); it != m_held.end();) {
                if (it->second.laggingStatus) {
                    ++m_counts.statusesLost;
                    it = m_held.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Statuses that came with a record travel on by themselves, lagging (a
        // record that follows them loses them as well).
        if (carried.records && carried.statuses && m_conditions.statusLagMs > 0.0) {
            // The split-off statuses keep this datagram's due time plus the status lag, while the
            // record part takes the record lag below.
            Held statuses = held;
            statuses.bytes = TakeStatuses(&bytes);
            if (!statuses.bytes.empty()) {
                statuses.due += m_conditions.statusLagMs;
                statuses.laggingStatus = true;
                ++m_counts.statusesLagged;
                m_held.emplace(statuses.due, std::move(statuses));
            }
            // Cleared so the record part is not lagged again as statuses.
            carried.statuses = false;
        }
        // A datagram of statuses alone is lagged whole and marked, so a later record can drop it.
        if (carried.statuses && !carried.records && m_conditions.statusLagMs > 0.0) {
            held.due += m_conditions.statusLagMs;
            held.laggingStatus = true;
            ++m_counts.statusesLagged;
        }
        if (carried.records && m_conditions.recordLagMs > 0.0) {
            held.due += m_conditions.recordLagMs;
            ++m_counts.recordsLagged;
        }
    }
    held.bytes = std::move(bytes);
    m_held.emplace(held.due, std::move(held));
}

void CLatencyRelay::SendDue() {
    std::vector<Held> due;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto firstLater = m_held.upper_bound(NowMs());
        // Everything due at or before now goes out, earliest first.
        for (auto it = m_held.begin(); it != firstLater; ++it) due.push_back(std::move(it->second));
        m_held.erase(m_held.begin(), firstLater);
    }
    // Sent after the lock is released, because Send takes m_lock itself and a std::mutex cannot be
    // locked twice by one thread.
    for (const Held& held : due) Send(held.toServer, held.bytes);
}

void CLatencyRelay::Send(bool toServer, const std::vector<uint8_t>& bytes) {
    m_ends.Send(toServer, bytes);
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_counts.forwarded;
}
