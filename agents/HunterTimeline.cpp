#include "agents/HunterTimeline.h"

#include <algorithm>
#include <iterator>

#include "agents/AgentStatus.h"

void CHunterTimeline::Take(const CHunterStatus& status, const CTransmissionStamp& sent) {
    const Report report{
        sent, {status.Position, status.Heading - status.ViewYawOffset}, status.Flags};
    m_latest = report;
    m_hasLatest = true;
    if (!sent.IsStamped() || sent.lateSeconds > kMostLate)
        return;
    // A status sent before the newest one kept came late; the transport never
    // hands those over, and one that did would not change what was known.
    if (!m_reports.empty() && !m_reports.back().sent.IsBefore(sent))
        return;
    m_reports.push_back(report);
    while (m_reports.size() > kMostKept ||
           (m_reports.size() > 1 && sent.SecondsSince(m_reports.front().sent) > kKeptSeconds))
        m_reports.pop_front();
}

bool CHunterTimeline::Knows(const CTransmissionStamp& at) const {
    return !at.IsStamped() || (!m_reports.empty() && !m_reports.back().sent.IsBefore(at));
}

// Reports are kept in his order, so those sent at or before `at` come first.
std::deque<CHunterTimeline::Report>::const_iterator CHunterTimeline::FirstAfter(
    const CTransmissionStamp& at) const {
    return std::partition_point(m_reports.begin(), m_reports.end(),
                                [&at](const Report& report) { return !at.IsBefore(report.sent); });
}

const CHunterTimeline::Report* CHunterTimeline::AtOrBefore(const CTransmissionStamp& at) const {
    const auto after = FirstAfter(at);
    return after == m_reports.begin() ? nullptr : &*std::prev(after);
}

std::vector<HunterStand> CHunterTimeline::StandsAt(const CTransmissionStamp& at) const {
    std::vector<HunterStand> stands;
    const auto after = FirstAfter(at);
    if (after != m_reports.begin())
        stands.push_back(std::prev(after)->stand);
    if (after != m_reports.end() && after->sent.SecondsSince(at) <= kLaterStandSeconds)
        stands.push_back(after->stand);
    return stands;
}

bool CHunterTimeline::FlagsAt(const CTransmissionStamp& at, uint32_t* flags) const {
    const Report* report = AtOrBefore(at);
    *flags = report ? report->flags : 0;
    return report != nullptr;
}

bool CHunterTimeline::Latest(HunterStand* stand) const {
    if (m_hasLatest)
        *stand = m_latest.stand;
    return m_hasLatest;
}
