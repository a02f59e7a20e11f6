#pragma once
// What a host holds a client's hunters to as they enter a game: a player enters a
// game once, as one hunter, at the start point he picks.
// - A hunter the client makes while another of its hunters stands is refused
//   ("a second hunter of one player").
// - A hunter the client makes after removing its own in the same game (the host's
//   level agent is still the one it was; a new game has a new one, and there every
//   player starts afresh) goes on as the one removed, for as long as the client
//   is in the match (its connection: a player agent it removes and makes again is
//   the same player): he starts where the host last had that one, whatever place
//   he asks for ("a new hunter away from where the last one left" when he asked for
//   another), carries that one's bag (infraction, bag counters, kills and trophies,
//   all the host's own decisions) and what the host's speed screen measured of him
//   (his store of way, refilled only at the honest rate from where it was, and the
//   limits it remembers). Made again elsewhere and afresh, he would otherwise go
//   anywhere at once, or a store's way at every new making, and leave an
//   infraction or a full bag behind. A player's copy never removes its own hunter
//   during a game (its game's end does), so an honest client is never held by it;
//   the next game starts afresh.
#include "agents/HunterBag.h"
#include "agents/HunterSpeedScreen.h"
#include "common/Serializable.h"
#include "engine/core/Math.h"

class CHunterInitData;

class CClientHunterEntry {
public:
    static constexpr const char* kSecondRefusal = "a second hunter of one player";
    static constexpr const char* kMovedRefusal = "a new hunter away from where the last one left";

    // What became of a new hunter.
    enum class Entry {
        kTaken,      // the client's first in this game, as he came
        kAgain,      // made again in this game, where the last one left
        kMovedBack,  // made again elsewhere, placed where the last one left (kMovedRefusal)
        kRefused,    // another stands (kSecondRefusal)
    };

    // What a hunter made again carries on of the one removed.
    struct Carried {
        CHunterBag bag;
        CHunterSpeedScreen::Memory speed;
    };

    // The client removed its hunter, who stood at `place` (world units), in the game
    // of the level agent `level`, with what he carries on should he be made again.
    void OnLeft(const vec3& place, const Carried& carried, const CObjectRef& level);
    // A new hunter of the client's in the game of `level`, while another of its
    // hunters stands or not: placed where the last one left when he is made again.
    Entry Take(CHunterInitData& hunter, bool anotherStands, const CObjectRef& level);
    // What a hunter made again carries on (after Take answered kAgain or kMovedBack,
    // until the next Take); null for a hunter who starts afresh.
    const Carried* GetCarried() const { return m_carries ? &m_carried : nullptr; }

private:
    bool m_left = false;
    bool m_carries = false;
    vec3 m_place;
    Carried m_carried;
    CObjectRef m_level;
};
