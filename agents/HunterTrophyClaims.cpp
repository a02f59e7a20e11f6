/*
 * Holds another peer's trophy claims while they wait for his copy to come within reach, at most
 * one per animal and kMostKept in all. Keep copies each claim into the list, Heard marks claims
 * that a taken status put within reach, and Try hands the list to the caller's turn, oldest first,
 * moving taken claims out and dropping void and expired ones.
 */
#include "agents/HunterTrophyClaims.h"

#include <algorithm>
#include <utility>

bool CHunterTrophyClaims::Keep(const EventStatusRecord& claim, float now) {
    // A second claim on an animal already kept answers true without a copy, so repeats cannot fill
    // the list.
    const bool kept = std::any_of(m_kept.begin(), m_kept.end(),
                                  [&](const Kept& k) { return k.claim->Target == claim.Target; });
    if (kept)
        return true;
    if (m_kept.size() >= kMostKept)
        return false;
    m_kept.push_back({std::make_unique<EventStatusRecord>(claim), now, false});
    return true;
}

void CHunterTrophyClaims::Heard(const std::function<bool(const EventStatusRecord&)>& within) {
    // Once reached, a claim stays reached, and `within` is no longer asked about it.
    for (Kept& k : m_kept)
        k.reached = k.reached || within(*k.claim);
}

CHunterTrophyClaims::Tried CHunterTrophyClaims::Try(
    float now, const std::function<Turn(const EventStatusRecord&)>& turn) {
    Tried tried;
    std::vector<Kept> waiting;
    for (Kept& k : m_kept) {
        Turn t = turn(*k.claim);
        // A reached claim is taken even when its turn would still wait; a void turn drops it all
        // the same.
        if (t == Turn::kWait && k.reached)
            t = Turn::kTake;
        switch (t) {
            case Turn::kTake:
                tried.taken.push_back({std::move(k.claim), k.reached});
                break;
            case Turn::kWait:
                // The wait counts from Keep's `now`: a claim kept at 10.0 still waits at 15.0 and
                // expires at 15.1.
                if (now - k.since > kWaitSeconds)
                    ++tried.expired;
                else
                    waiting.push_back(std::move(k));
                break;
            case Turn::kVoid:
                break;
        }
    }
    m_kept = std::move(waiting);
    return tried;
}
