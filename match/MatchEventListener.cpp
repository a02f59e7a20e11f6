/*
 * Finds the game-event listener through the controller published in the agent context.
 */
#include "match/MatchEventListener.h"

#include "match/HunterEngine.h"
#include "match/MatchContext.h"

CMatchEventListener* GetMatchEventListener() {
    CHunterEngine* match = GetContextMatch();
    return match ? match->GetEventListener() : nullptr;
}
