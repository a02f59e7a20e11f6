/*
 * Gathers, for one remote connection, what must go out next: agent creations and removals in the
 * order they came, copied events grouped per agent, and changed statuses kept sorted by reference,
 * each kind with a running byte estimate. WriteAgents and WriteStatuses hand these to message
 * writers and then forget them. m_lastSent outlives those writes and is the baseline each agent
 * compares its status against. Lookups into it go through FindLastSent, whose hint advances so
 * that agents offered in reference order usually find their entry without a search.
 */
#include "match/PeerOutbox.h"

#include <algorithm>
#include <utility>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "match/PeerMessages.h"
#include "match/StatusSnapshot.h"

namespace {

// The clone comes back as a CSerializable and is cast back without a check, so this relies on an
// event's Clone producing an event; a null clone stays null and makes AddEvents fail.
std::unique_ptr<CAgentEvent> CopyEvent(const CAgentEvent& event) {
    std::unique_ptr<CSerializable> copy = event.Clone();
    return std::unique_ptr<CAgentEvent>(static_cast<CAgentEvent*>(copy.release()));
}

}  // namespace

CPeerOutbox::CPeerOutbox() = default;
CPeerOutbox::~CPeerOutbox() = default;

bool CPeerOutbox::AddNewAgent(CAgent& agent) {
    // FillInitData lets the agent bring its creation data up to date before the copy is taken (the
    // player agent writes its score into it); a null result queues nothing.
    const CSerializable* data = agent.FillInitData();
    if (!data)
        return false;
    NewAgent entry;
    entry.ref = agent.GetRef();
    entry.kind = agent.GetType(-1);
    entry.data = data->Clone();
    if (!entry.data)
        return false;
    if (const CAgentStatus* status = agent.GetStatus()) {
        entry.status =
            CSentStatus::Copy(*status, [](const CAgentStatus&, std::vector<uint8_t>&) {});
        if (!entry.status)
            return false;
    }
    // Estimate: the reference, one byte for the kind, the data, and the status when there is one.
    // For example, 20 bytes of data and a 12-byte status add kPeerRefBytes + 33.
    m_agentBytes +=
        kPeerRefBytes + 1 + entry.data->GetSize() + (entry.status ? entry.status.get()->GetSize() : 0);
    if (entry.status) {
        // The status sent with the creation becomes the baseline: it replaces the agent's entry,
        // or is inserted where FindLastSent says it belongs, which keeps m_lastSent in reference
        // order.
        auto last = FindLastSent(entry.ref);
        // A status still waiting holds its copy itself.
        if (last != m_lastSent.end() && last->ref == entry.ref)
            last->status = entry.status;
        else
            m_lastSent.insert(last, {entry.ref, entry.status});
    }
    m_newAgents.push_back(std::move(entry));
    return true;
}

void CPeerOutbox::AddRemoval(const CObjectRef& ref) {
    // A removal has no data or status; the writer tells it apart by kRemovedAgentKind, and it
    // costs a reference plus the kind byte.
    NewAgent entry;
    entry.ref = ref;
    entry.kind = kRemovedAgentKind;
    m_newAgents.push_back(std::move(entry));
    m_agentBytes += kPeerRefBytes + 1;
    if (auto it = m_groupOf.find(ref); it != m_groupOf.end()) {
        // The group is emptied in place rather than erased, because m_groupOf holds indices into
        // m_groups and erasing would shift every later group.
        m_groups[it->second].events.clear();
        m_groups[it->second].ref = CObjectRef();  // an empty group is never written
    }
    if (auto it = FindPending(ref); it != m_statuses.end() && it->ref == ref)
        m_statuses.erase(it);
    // With the mapping gone, events the same reference gathers later in the frame start a fresh
    // group at the end.
    m_groupOf.erase(ref);
    if (auto last = FindLastSent(ref); last != m_lastSent.end() && last->ref == ref)
        m_lastSent.erase(last);
}

// Null events are skipped, and an empty `wanted` accepts every event.
bool CPeerOutbox::AddEvents(const CAgent& agent,
                            const std::function<bool(const CAgentEvent&)>& wanted) {
    const CObjectRef ref = agent.GetRef();
    for (int i = 0; i < agent.GetEventCount(); ++i) {
        const CAgentEvent* event = agent.GetEvent(i);
        if (!event || (wanted && !wanted(*event)))
            continue;
        std::unique_ptr<CAgentEvent> copy = CopyEvent(*event);
        if (!copy)
            return false;
        // A group is made only on the first accepted event, so an agent with none adds no group
        // and no bytes; each group costs one reference, and each event its own size.
        auto it = m_groupOf.find(ref);
        if (it == m_groupOf.end()) {
            EventGroup group;
            group.ref = ref;
            group.kind = agent.GetType(-1);
            m_groups.push_back(std::move(group));
            it = m_groupOf.emplace(ref, m_groups.size() - 1).first;
            m_agentBytes += kPeerRefBytes;
        }
        m_agentBytes += copy->GetSize();
        m_groups[it->second].events.push_back(std::move(copy));
    }
    return true;
}

bool CPeerOutbox::AddChangedStatus(CAgent& agent, CPeerView* view, CStatusSnapshot& snapshot) {
    const CObjectRef ref = agent.GetRef();
    const auto last = FindLastSent(ref);
    // The next agent's last sent copy is asked for after that agent's update: its
    // fetch from memory starts now and runs meanwhile.
    if (m_lastSentHint < m_lastSent.size())
        m_lastSent[m_lastSentHint].status.Prefetch();
    // When nothing was sent for the agent yet, it compares against null.
    const bool known = last != m_lastSent.end() && last->ref == ref;
    if (!agent.HasStatusChanged(view, known ? last->status.get() : nullptr))
        return true;
    // An agent without a status sends nothing, even when it reports a change.
    if (!agent.GetStatus())
        return true;
    // The snapshot's copy may be shared with other outboxes; a null copy fails the whole call.
    const CSentStatus* copy = snapshot.Copy();
    if (!copy)
        return false;
    const CAgentStatus* sent = copy->get();
    m_statusBytes += kPeerRefBytes + sent->GetSize();
    if (known)
        last->status = *copy;
    else
        m_lastSent.insert(last, {ref, *copy});
    // The usual case: the agents come in reference order, so the entry goes last.
    if (m_statuses.empty() || m_statuses.back().ref < ref)
        m_statuses.push_back({ref, *copy});
    else if (auto it = FindPending(ref); it != m_statuses.end() && it->ref == ref)
        it->status = *copy;
    else
        m_statuses.insert(it, {ref, *copy});
    return true;
}

// Returns end when ref sorts after every pending entry; otherwise the first entry not below ref.
// With refs 3, 7 and 9, ref 7 gives the 7, ref 5 also gives the 7 (its insertion point), and ref
// 12 gives end.
std::vector<CPeerOutbox::PendingStatus>::iterator CPeerOutbox::FindPending(const CObjectRef& ref) {
    if (m_statuses.empty() || m_statuses.back().ref < ref)
        return m_statuses.end();
    return std::lower_bound(
        m_statuses.begin(), m_statuses.end(), ref,
        [](const PendingStatus& s, const CObjectRef& r) { return s.ref < r; });
}

// Once one write fails, the && keeps later entries and groups from being written, but ClearAgents
// still runs.
bool CPeerOutbox::WriteAgents(CAgentMessageWriter& writer) {
    bool ok = true;
    for (const NewAgent& e : m_newAgents) {
        ok = ok && (e.kind == kRemovedAgentKind
                        ? writer.AddRemoval(e.ref)
                        : writer.AddAgent(e.ref, e.kind, *e.data, e.status.get()));
    }
    // Reused for each group to give the writer a plain array of pointers; groups emptied by
    // AddRemoval are skipped.
    std::vector<const CAgentEvent*> events;
    for (const EventGroup& g : m_groups) {
        if (!ok || g.events.empty())
            continue;
        events.clear();
        for (const auto& event : g.events) events.push_back(event.get());
        ok = writer.AddEvents(g.ref, g.kind, events.data(), static_cast<int>(events.size()));
    }
    ok = ok && writer.Finish();
    ClearAgents();
    return ok;
}

bool CPeerOutbox::WriteStatuses(CStatusMessageWriter& writer) {
    bool ok = true;
    // Pre-encoded bytes are sent as they are when present; otherwise the writer encodes the status
    // itself.
    for (const PendingStatus& s : m_statuses) {
        const CAgentStatus* status = s.status.get();
        if (!status)
            continue;
        const std::vector<uint8_t>& encoded = *s.status.Encoded();
        ok = ok && (!encoded.empty()
                        ? writer.AddEncoded(encoded.data(), static_cast<int>(encoded.size()))
                        : writer.AddStatus(s.ref, *status));
    }
    ok = ok && writer.Finish();
    ClearStatuses();
    return ok;
}

// Only the agent side is reset; pending statuses and the last sent copies stay.
void CPeerOutbox::ClearAgents() {
    m_newAgents.clear();
    m_groups.clear();
    m_groupOf.clear();
    m_agentBytes = 0;
}

void CPeerOutbox::ClearStatuses() {
    m_statuses.clear();
    m_statusBytes = 0;
}

void CPeerOutbox::Clear() {
    ClearAgents();
    ClearStatuses();
    // Without m_lastSent, every agent's next status compares against nothing.
    m_lastSent.clear();
}

// Being const, this uses a plain binary search and leaves the hint alone.
const CAgentStatus* CPeerOutbox::LastSent(const CObjectRef& ref) const {
    auto it = std::lower_bound(
        m_lastSent.begin(), m_lastSent.end(), ref,
        [](const LastSentStatus& s, const CObjectRef& r) { return s.ref < r; });
    return it != m_lastSent.end() && it->ref == ref ? it->status.get() : nullptr;
}

// The local peer offers its agents in reference order every frame, so the place
// of an agent is nearly always just after the place of the one before: that place
// is tried first (and taken only when it is where the agent belongs), before a
// binary search.
std::vector<CPeerOutbox::LastSentStatus>::iterator CPeerOutbox::FindLastSentFrom(
    const CObjectRef& ref) {
    const size_t n = m_lastSent.size();
    size_t at = m_lastSentHint;
    // The hint is accepted only when it is exactly the lower bound: the entry before it is below
    // ref and the one at it is not. With refs 2, 5 and 8, hint 1 and ref 5, both checks pass.
    const bool hinted = at <= n && (at == 0 || m_lastSent[at - 1].ref < ref) &&
                        (at == n || !(m_lastSent[at].ref < ref));
    if (!hinted)
        at = static_cast<size_t>(
            std::lower_bound(m_lastSent.begin(), m_lastSent.end(), ref,
                             [](const LastSentStatus& s, const CObjectRef& r) { return s.ref < r; }) -
            m_lastSent.begin());
    // On a match the hint moves past the entry, so in that example it becomes 2 and the next
    // reference in order checks the slot of 8 first; without a match it stays at the insertion
    // point.
    m_lastSentHint = at + (at < n && m_lastSent[at].ref == ref ? 1 : 0);
    return m_lastSent.begin() + static_cast<std::ptrdiff_t>(at);
}
