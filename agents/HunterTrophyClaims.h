#pragma once
// CHunterTrophyClaims: where the match is decided, the trophy claims of another
// peer's hunter that came while this side's copy of him stood beyond reach of
// the animal. His records travel apart from his statuses, and the statuses sent
// after a record are handed over only once it came: a claim he made at his kill
// while the link was quiet comes before the statuses that take his copy there.
// So a claim from afar is kept, not refused, and taken once his copy stands
// within reach, or once any status of his taken while it waited put him there
// (statuses held back behind it come all at once, and he may have gone on from
// his kill since); one still beyond reach after kWaitSeconds of the match clock
// is refused then. Waiting takes no trophy from farther than the reach: his copy
// comes near only by statuses his speed screen took.
//
// The host keeps the claim rather than have the client claim again: the client
// hears nothing of a refusal, and its own copy has taken the kill off his list
// and counted the trophy the moment he claimed.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "agents/AgentEvents.h"

class CHunterTrophyClaims {
public:
    // How long a claim waits for his copy (seconds of the match clock): his
    // statuses come right behind it, a lost one or two later still.
    static constexpr float kWaitSeconds = 5.0f;
    static constexpr size_t kMostKept = 8;

    // Keeps a copy of a claim that came at `now`: true when it is kept, or one of
    // the same animal is (the one kept stands for both); false when kMostKept
    // wait already.
    bool Keep(const EventStatusRecord& claim, float now);
    size_t GetKeptCount() const { return m_kept.size(); }
    // A status of his was taken: each kept claim whose animal it puts him within
    // reach of (`within`) has been reached.
    void Heard(const std::function<bool(const EventStatusRecord&)>& within);

    // What a kept claim's turn says of it: it waits for his copy yet, it may be
    // taken now (its kill is judged again as it is taken), or it is void (the
    // animal is gone, or its kill is no longer on his list).
    enum class Turn { kWait, kTake, kVoid };
    struct Taken {
        std::unique_ptr<EventStatusRecord> claim;
        bool reached = false;  // a status of his put him within reach while it waited
    };
    struct Tried {
        std::vector<Taken> taken;  // in the order they came
        size_t expired = 0;        // those that waited kWaitSeconds, now given up
    };
    // Gives each kept claim its turn at `now`, the oldest first: those to take (a
    // reached one unless void) and those that waited too long leave, the void ones
    // too.
    Tried Try(float now, const std::function<Turn(const EventStatusRecord&)>& turn);

private:
    struct Kept {
        std::unique_ptr<EventStatusRecord> claim;
        float since = 0.0f;
        bool reached = false;
    };
    std::vector<Kept> m_kept;
};
