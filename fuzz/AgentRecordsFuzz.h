#pragma once
// The agent family's records in the records fuzz target: every status, creation-data,
// event and item state record that a peer or a recording hands over. What reads must
// write, read back and (for records without an orientation) write the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalEvent.h"
#include "agents/AnimalStatus.h"
#include "agents/BottleAgent.h"
#include "agents/HunterInitData.h"
#include "agents/ItemStateRecord.h"

namespace agent_records {

// The first selector byte of the agent records; below it the match records.
constexpr uint8_t kFirstSelector = 0xC0;

inline void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Read, write, read again: the second read takes all the written bytes; with `exact`
// the second write repeats the first byte for byte.
template <class R>
void RoundTrip(const uint8_t* data, int size, bool exact = true) {
    constexpr int kRoom = 1 << 17;
    R first;
    if (first.Read(data, size) < 0)
        return;
    std::vector<uint8_t> a(kRoom), b(kRoom);
    const int na = first.Write(a.data(), kRoom);
    Check(na >= 0);
    R second;
    Check(second.Read(a.data(), na) == na);
    const int nb = second.Write(b.data(), kRoom);
    Check(nb >= 0);
    if (exact)
        Check(nb == na && std::memcmp(a.data(), b.data(), static_cast<size_t>(na)) == 0);
}

// One agent record chosen by `which`.
inline void Run(uint8_t which, const uint8_t* data, int size) {
    switch (which % 19) {
    case 0: RoundTrip<CMovableStatus>(data, size); break;
    case 1: RoundTrip<CHunterStatus>(data, size); break;
    case 2: RoundTrip<CMatchStatus>(data, size); break;
    case 3: RoundTrip<CPlayerStatus>(data, size); break;
    case 4: RoundTrip<CAnimalStatus>(data, size); break;
    case 5: RoundTrip<CDeerStatus>(data, size); break;
    case 6: RoundTrip<CBirdStatus>(data, size); break;
    case 7: RoundTrip<CDuckStatus>(data, size); break;
    case 8: RoundTrip<CMovableInitData>(data, size); break;
    case 9: RoundTrip<CTrainInitData>(data, size); break;
    case 10: RoundTrip<CPlayerInitData>(data, size); break;
    case 11: RoundTrip<CAnimalInitData>(data, size); break;
    case 12: RoundTrip<CBottleInitData>(data, size, false); break;  // an orientation
    case 13: RoundTrip<CHunterInitData>(data, size, false); break;  // may hold one
    case 14: RoundTrip<CAnimalEvent>(data, size); break;
    case 15: RoundTrip<CHolderStateRecord>(data, size); break;
    case 16: RoundTrip<CPlaceableStateRecord>(data, size, false); break;
    case 17: RoundTrip<CEmitterStateRecord>(data, size); break;
    case 18: RoundTrip<CFoodStateRecord>(data, size); break;
    }
}

}  // namespace agent_records
