#pragma once
// CHeardSoundQueue: the reactions an animal owes to sounds it heard, each due
// once the sound has travelled to it (distance / sound speed after it was made).
// The queue keeps arrival order and holds at most kCapacity entries: a burst of
// sounds beyond that lets the oldest entries go, so it never grows without limit.
#include <cstdint>
#include <vector>

#include "agents/MovableAgent.h"

struct CHeardSound {
    enum Kind : uint32_t { kFear = 0, kAttract = 1 };

    float due = 0.0f;  // match time
    uint32_t kind = kFear;
    float distance = 0.0f;  // fear: units from the animal to the sound
    int32_t itemId = -1;    // attract: the calling item's id
    float duration = 0.0f;  // attract: seconds the attraction lasts
    CSoundEvent sound;
};

class CHeardSoundQueue {
public:
    static constexpr size_t kCapacity = 32;

    // Appends an entry; when the queue is full the oldest entry is dropped first.
    // An entry whose due time is not a number is not kept.
    void Push(const CHeardSound& entry);
    // Moves every entry due at `now` (due <= now) to *out in queue order; the
    // others keep their order.
    void TakeDue(float now, std::vector<CHeardSound>* out);
    void Clear() { m_entries.clear(); }
    size_t Size() const { return m_entries.size(); }
    const std::vector<CHeardSound>& Entries() const { return m_entries; }
    // How many entries were dropped for room since construction.
    uint32_t GetDropped() const { return m_dropped; }

private:
    std::vector<CHeardSound> m_entries;
    uint32_t m_dropped = 0;
};
