#include "agents/HunterTimeline.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "agents/AgentStatus.h"

void CHunterTimeline::Take(const CHunterStatus& status, const CTransmissionStamp& sent,
                           double now, float topSpeed) {
    Report report{sent, {status.Position}, status.Flags,
                  now, std::isfinite(topSpeed) ? std::max(topSpeed, 0.0f) : 0.0f};
    m_latest = report;
    m_hasLatest = true;
    if (!sent.IsStamped())
        return;
    const bool held = sent.lateSeconds > kMostLate;
    if (m_reports.empty()) {
        if (held)
            return;  // nothing to tie it to
    } else if (const Report& last = m_reports.back();
               held || !last.sent.IsBefore(sent) || sent.SecondsSince(last.sent) < 0.0f) {
        // Not his order: the transport never hands over a status of an update it
        // handed over already, nor one sent before it. Where it puts him is where
        // his copy stands from now, so it is kept as his newest stand, stamped with
        // the newest update kept and this side's time since.
        const double since = std::clamp(now - last.taken, 0.0, 3600.0);
        report.sent = last.sent;
        report.sent.sentMs = last.sent.sentMs + static_cast<uint32_t>(since * 1000.0);
        report.sent.lateSeconds = 0.0f;
    }
    m_reports.push_back(report);
    Trim();
}

// The oldest go by this side's time, never by his clock: a clock he runs ahead
// would take with it the statuses that bound his next record. The one a record
// still to be judged needs stays; past kMostKept the one after it goes instead.
void CHunterTimeline::Trim() {
    while (m_reports.size() > 1) {
        const bool full = m_reports.size() > kMostKept;
        if (!full && !(m_reports.back().taken - m_reports.front().taken > kKeptSeconds))
            return;
        const bool needed = m_keptFrom.IsStamped() &&
                            IsAtOrBefore(m_reports.front().sent, m_keptFrom) &&
                            !IsAtOrBefore(m_reports[1].sent, m_keptFrom);
        if (!needed)
            m_reports.pop_front();
        else if (full)
            m_reports.erase(std::next(m_reports.begin()));
        else
            return;
    }
}

void CHunterTimeline::KeepFrom(const CTransmissionStamp& at) {
    m_keptFrom = at;
}

bool CHunterTimeline::IsAtOrBefore(const CTransmissionStamp& sent, const CTransmissionStamp& at) {
    return sent.IsBefore(at) || (sent.sequence == at.sequence && at.SecondsSince(sent) >= 0.0f);
}

bool CHunterTimeline::Knows(const CTransmissionStamp& at) const {
    return !at.IsStamped() || (!m_reports.empty() && IsAtOrBefore(at, m_reports.back().sent));
}

CTransmissionStamp CHunterTimeline::Newest() const {
    return m_reports.empty() ? CTransmissionStamp() : m_reports.back().sent;
}

bool CHunterTimeline::IsOlderThanKept(const CTransmissionStamp& at) const {
    if (!at.IsStamped() || m_reports.empty())
        return false;
    const CTransmissionStamp& newest = m_reports.back().sent;
    return at.IsBefore(newest) || at.SecondsSince(newest) < 0.0f;
}

// Reports are kept in his order, so those sent at or before `at` come first.
std::deque<CHunterTimeline::Report>::const_iterator CHunterTimeline::FirstAfter(
    const CTransmissionStamp& at) const {
    return std::partition_point(m_reports.begin(), m_reports.end(), [&at](const Report& report) {
        return IsAtOrBefore(report.sent, at);
    });
}

const CHunterTimeline::Report* CHunterTimeline::AtOrBefore(const CTransmissionStamp& at) const {
    const auto after = FirstAfter(at);
    return after == m_reports.begin() ? nullptr : &*std::prev(after);
}

// His clock says how long passed, but he had no more time than this side puts
// between their sending: each was sent when it came, less how late the transport
// saw it come (its trip beyond the quickest, which a stamp written ahead reads as
// none). The trips he stamps only move time from one side of a record to the
// other within what this side saw pass; a clock he stamps ahead buys nothing. A
// clock that says the record came before the status kept before it (or after the
// one after it) buys no time either: the two are taken as sent together.
// The status before a record counts as sent no longer before it came than the
// record did: an honest one comes that late only held back with the records
// after it (behind a record of his the network lost), and a clock he holds still
// while his statuses keep coming would read as one held back ever longer, buying
// the time between them and the record that this side never saw pass.
float CHunterTimeline::SecondsBetween(const Report& report, const CTransmissionStamp& at,
                                      double came, bool reportFirst) {
    auto lateOf = [](const CTransmissionStamp& stamp) {
        const float late = std::isfinite(stamp.lateSeconds) ? stamp.lateSeconds : 0.0f;
        return std::clamp(late, 0.0f, kMostLate);
    };
    const float recordLate = lateOf(at);
    const float statusLate =
        reportFirst ? std::min(lateOf(report.sent), recordLate) : lateOf(report.sent);
    const double statusSent = report.taken - statusLate;
    const double recordSent = came - recordLate;
    const double seen =
        (reportFirst ? recordSent - statusSent : statusSent - recordSent) + kTripSlack;
    const float clock = reportFirst ? at.SecondsSince(report.sent) : report.sent.SecondsSince(at);
    return std::clamp(clock, 0.0f, static_cast<float>(std::clamp(seen, 0.0, 3600.0)));
}

CHunterTimeline::Reach CHunterTimeline::Reaches(const CTransmissionStamp& at, double came,
                                                const vec3& place, float slack) const {
    if (!at.IsStamped())
        return Reach::kUnknown;
    const auto after = FirstAfter(at);
    const Report* before = after == m_reports.begin() ? nullptr : &*std::prev(after);
    const Report* next = after == m_reports.end() ? nullptr : &*after;
    if (!before && !next)
        return Reach::kUnknown;
    // He may have gone as fast as either status let him, the whole time between.
    const float speed = std::max(before ? before->topSpeed : 0.0f, next ? next->topSpeed : 0.0f);
    auto within = [&](const Report* report, bool reportFirst) {
        return !report || Vec3Length(place - report->stand.from) <=
                              speed * SecondsBetween(*report, at, came, reportFirst) + slack;
    };
    return within(before, true) && within(next, false) ? Reach::kReached : Reach::kOutOfReach;
}

float CHunterTimeline::SinceStatusBefore(const CTransmissionStamp& at, double came) const {
    const Report* before = at.IsStamped() ? AtOrBefore(at) : nullptr;
    return before ? SecondsBetween(*before, at, came, true) : -1.0f;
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

std::vector<CHunterTimeline::Move> CHunterTimeline::MovesUpTo(const CTransmissionStamp& at,
                                                              uint32_t flags, float window) const {
    std::vector<Move> moves;
    const auto end = at.IsStamped() ? FirstAfter(at) : m_reports.end();
    if (end == m_reports.begin())
        return moves;
    const Report& last = *std::prev(end);
    if ((last.flags & flags) != flags)
        return moves;
    for (auto it = std::prev(end); it != m_reports.begin();) {
        --it;
        if ((it->flags & flags) != flags)
            break;
        const float clock = last.sent.SecondsSince(it->sent);
        const float taken = static_cast<float>(last.taken - it->taken) + kClockSlack;
        Move move;
        move.across =
            std::hypot(last.stand.from.x - it->stand.from.x, last.stand.from.z - it->stand.from.z);
        move.seconds = std::max(std::min(clock, taken), 0.0f);
        moves.push_back(move);
        if (!(move.seconds < window))
            break;
    }
    return moves;
}
