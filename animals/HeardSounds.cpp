/*
 * Holds heard-sound reactions in arrival order until their due time, then hands them out in one
 * filtering pass.
 */
#include "animals/HeardSounds.h"

#include <cmath>

void CHeardSoundQueue::Push(const CHeardSound& entry) {
    if (!std::isfinite(entry.due))
        return;  // a reaction that would never come due
    if (m_entries.size() >= kCapacity) {
        m_entries.erase(m_entries.begin());
        ++m_dropped;
    }
    m_entries.push_back(entry);
}

void CHeardSoundQueue::TakeDue(float now, std::vector<CHeardSound>* out) {
    // Due entries are copied out and the remaining entries are compacted forward in place, so one
    // pass keeps the order of both.
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].due <= now)
            out->push_back(m_entries[i]);
        else
            m_entries[kept++] = m_entries[i];
    }
    m_entries.resize(kept);
}
