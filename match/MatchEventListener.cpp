#include "match/MatchEventListener.h"

#include "match/HunterEngine.h"

CMatchEventListener* GetMatchEventListener() {
    CHunterEngine* match = GetHunterEngine();
    return match ? match->GetEventListener() : nullptr;
}
