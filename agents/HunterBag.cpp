/*
 * Gives the infraction names, sets the shot and trophy counters from the bag limits, and appends
 * trophies, noting a received kill record.
 */
#include "agents/HunterBag.h"

const char* const CHunterBag::kInfractionNames[kInfractionCount] = {
    "Not_Illegal",      "Bag_Limit_Exceeded", "Protected_Specie_Killed", "Killed_Animal_on_Water",
    "Not_Bad_Attitude", "Shooting_Fawns"};

void CHunterBag::SetLimits(int32_t antlered, int32_t antlerless) {
    // Shots and trophies of each kind start at the same limit.
    m_counters[kShotsAntlered] = m_counters[kTrophiesAntlered] = antlered;
    m_counters[kShotsAntlerless] = m_counters[kTrophiesAntlerless] = antlerless;
}

void CHunterBag::AddTrophy(const TrophyRecord& trophy) {
    m_trophies.push_back(trophy);
    if (trophy.recordFlag)
        m_receivedKillRecord = 1;
}
