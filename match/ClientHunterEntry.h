#pragma once
// What a host holds a client's hunters to as they enter a game: a player enters a
// game once, as one hunter, at the start point he picks.
// - A hunter the client makes while another of its hunters stands is refused
//   ("a second hunter of one player").
// - A hunter the client makes after removing its own in the same game (the host's
//   level agent is still the one it was) starts where the host last had the one
//   removed, whatever place it asks for ("a new hunter away from where the last one
//   left" when it asked for another): made again elsewhere, he would otherwise go
//   anywhere at once. A player's copy never removes its own hunter during a game
//   (its game's end does), so an honest client is never held by it; the next game
//   starts afresh.
#include "common/Serializable.h"
#include "engine/core/Math.h"

class CHunterInitData;

class CClientHunterEntry {
public:
    static constexpr const char* kSecondRefusal = "a second hunter of one player";
    static constexpr const char* kMovedRefusal = "a new hunter away from where the last one left";

    // What became of a new hunter.
    enum class Entry {
        kTaken,    // as it came
        kPlaced,   // placed where the last one left (kMovedRefusal)
        kRefused,  // another stands (kSecondRefusal)
    };

    // The client removed its hunter, who stood at `place` (world units) in the
    // game of the level agent `level`.
    void OnLeft(const vec3& place, const CObjectRef& level);
    // A new hunter of the client's in the game of `level`, another of whose hunters
    // stands or not: its place is made the last one's when he left in this game.
    Entry Take(CHunterInitData& hunter, bool anotherStands, const CObjectRef& level);

private:
    bool m_left = false;
    vec3 m_place;
    CObjectRef m_level;
};
