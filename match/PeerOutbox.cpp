#include "match/PeerOutbox.h"

#include <algorithm>
#include <utility>

#include "agents/Agent.h"
#include "agents/AgentStatus.h"
#include "match/AgentEvents.h"
#include "match/PeerMessages.h"

namespace {

constexpr int kRefBytes = 8;

std::unique_ptr<CAgentEvent> CopyEvent(const CAgentEvent& event) {
    std::unique_ptr<CSerializable> copy = event.Clone();
    return std::unique_ptr<CAgentEvent>(static_cast<CAgentEvent*>(copy.release()));
}

}  // namespace

CPeerOutbox::CPeerOutbox() = default;
CPeerOutbox::~CPeerOutbox() = default;

bool CPeerOutbox::AddNewAgent(CAgent& agent) {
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
        entry.status = status->CloneStatus();
        if (!entry.status)
            return false;
    }
    m_agentBytes +=
        kRefBytes + 1 + entry.data->GetSize() + (entry.status ? entry.status->GetSize() : 0);
    if (entry.status) {
        auto last = FindLastSent(entry.ref);
        if (last != m_lastSent.end() && last->ref == entry.ref)
            last->status = entry.status;
        else
            m_lastSent.insert(last, {entry.ref, entry.status});
    }
    m_newAgents.push_back(std::move(entry));
    return true;
}

void CPeerOutbox::AddRemoval(const CObjectRef& ref) {
    NewAgent entry;
    entry.ref = ref;
    entry.kind = kRemovedAgentKind;
    m_newAgents.push_back(std::move(entry));
    m_agentBytes += kRefBytes + 1;
    if (auto it = m_groupOf.find(ref); it != m_groupOf.end()) {
        m_groups[it->second].events.clear();
        m_groups[it->second].ref = CObjectRef();  // an empty group is never written
    }
    if (auto it = FindPending(ref); it != m_statuses.end() && it->ref == ref)
        m_statuses.erase(it);
    m_groupOf.erase(ref);
    if (auto last = FindLastSent(ref); last != m_lastSent.end() && last->ref == ref)
        m_lastSent.erase(last);
}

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
        auto it = m_groupOf.find(ref);
        if (it == m_groupOf.end()) {
            EventGroup group;
            group.ref = ref;
            group.kind = agent.GetType(-1);
            m_groups.push_back(std::move(group));
            it = m_groupOf.emplace(ref, m_groups.size() - 1).first;
            m_agentBytes += kRefBytes;
        }
        m_agentBytes += copy->GetSize();
        m_groups[it->second].events.push_back(std::move(copy));
    }
    return true;
}

bool CPeerOutbox::AddChangedStatus(CAgent& agent, CPeerView* view) {
    const CObjectRef ref = agent.GetRef();
    const auto last = FindLastSent(ref);
    const bool known = last != m_lastSent.end() && last->ref == ref;
    if (!agent.HasStatusChanged(view, known ? last->status.get() : nullptr))
        return true;
    const CAgentStatus* status = agent.GetStatus();
    if (!status)
        return true;
    std::shared_ptr<const CAgentStatus> copy = status->CloneStatus();
    if (!copy)
        return false;
    m_statusBytes += kRefBytes + copy->GetSize();
    if (known)
        last->status = copy;
    else
        m_lastSent.insert(last, {ref, copy});
    if (auto it = FindPending(ref); it != m_statuses.end() && it->ref == ref)
        it->status = std::move(copy);
    else
        m_statuses.insert(it, {ref, std::move(copy)});
    return true;
}

std::vector<CPeerOutbox::PendingStatus>::iterator CPeerOutbox::FindPending(const CObjectRef& ref) {
    if (m_statuses.empty() || m_statuses.back().ref < ref)
        return m_statuses.end();
    return std::lower_bound(
        m_statuses.begin(), m_statuses.end(), ref,
        [](const PendingStatus& s, const CObjectRef& r) { return s.ref < r; });
}

bool CPeerOutbox::WriteAgents(CAgentMessageWriter& writer) {
    bool ok = true;
    for (const NewAgent& e : m_newAgents) {
        ok = ok && (e.kind == kRemovedAgentKind
                        ? writer.AddRemoval(e.ref)
                        : writer.AddAgent(e.ref, e.kind, *e.data, e.status.get()));
    }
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
    for (const PendingStatus& s : m_statuses)
        if (s.status)
            ok = ok && writer.AddStatus(s.ref, *s.status);
    ok = ok && writer.Finish();
    ClearStatuses();
    return ok;
}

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
    m_lastSent.clear();
}

const CAgentStatus* CPeerOutbox::LastSent(const CObjectRef& ref) const {
    // The search changes nothing: it is shared with the writing calls.
    auto it = const_cast<CPeerOutbox*>(this)->FindLastSent(ref);
    return it != m_lastSent.end() && it->ref == ref ? it->status.get() : nullptr;
}

std::vector<CPeerOutbox::LastSentStatus>::iterator CPeerOutbox::FindLastSent(
    const CObjectRef& ref) {
    return std::lower_bound(
        m_lastSent.begin(), m_lastSent.end(), ref,
        [](const LastSentStatus& s, const CObjectRef& r) { return s.ref < r; });
}
