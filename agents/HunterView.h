#pragma once
// CHunterView: what the match reads of a hunter agent and asks of it. The hunter
// agent (kind 2) implements it beside its agent class; the match agent's results,
// the player agent's score and the kill report reach a hunter only through it,
// and answer "no hunter" for an agent of kind 2 that does not implement it.
//
// The player who owns a hunter is the Player reference of its creation data
// (CHunterInitData).
#include <vector>

#include "agents/TrophyRecord.h"

class CObjectRef;

class CHunterView {
public:
    virtual ~CHunterView() = default;

    // The name of the player behind the hunter.
    virtual const char* GetPlayerName() const = 0;
    // The infraction reported against the hunter (0 none, 1..3): a hunter with
    // one is out of the hunt.
    virtual int GetInfraction() const = 0;
    // The trophies of the animals the hunter has taken, in the order taken.
    virtual const std::vector<TrophyRecord>& GetTrophyList() const = 0;
    // The name of the hunter's item with that id (the kill record's weapon); an
    // empty text when there is none.
    virtual const char* GetItemName(int itemId) const = 0;
    // The match reports that the hunter shot an animal (the hunter posts its
    // shot event with the animal's reference).
    virtual void ReportShot(const CObjectRef& animal) = 0;
};
