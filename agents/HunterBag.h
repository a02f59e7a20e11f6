#pragma once
// CHunterBag: what the hunter has shot and taken in the hunt: its infraction (why it
// is out of the hunt; kNotIllegal while it hunts), the bag counters (the shots and
// trophies the globals' bag limits leave it, of antlered and antlerless game), the
// kill list (the animals it shot and has not taken yet) and its trophies. The hunter
// agent owns it; its messages keep it, its inventory reads it.
#include <cstdint>
#include <vector>

#include "agents/TrophyRecord.h"
#include "common/Serializable.h"

class CHunterBag {
public:
    // Infraction reasons; a hunter sets 1 to 3, the listener's table has all six.
    enum Infraction : int32_t {
        kNotIllegal = 0,
        kBagLimitExceeded = 1,
        kProtectedSpecieKilled = 2,
        kKilledAnimalOnWater = 3,
        kInfractionCount = 6,
    };
    static const char* const kInfractionNames[kInfractionCount];

    // The bag counters.
    enum BagCounter : int {
        kShotsAntlered,
        kShotsAntlerless,
        kTrophiesAntlered,
        kTrophiesAntlerless
    };

    // The shots and trophies of the globals' bag limits, antlered and antlerless.
    void SetLimits(int32_t antlered, int32_t antlerless);
    int32_t GetInfraction() const { return m_infraction; }
    void SetInfraction(int32_t reason) { m_infraction = reason; }
    int32_t GetBagCounter(int counter) const { return m_counters[counter]; }
    void AddToBagCounter(int counter, int32_t delta) { m_counters[counter] += delta; }
    std::vector<CObjectRef>& KillList() { return m_killList; }
    const std::vector<CObjectRef>& KillList() const { return m_killList; }
    const std::vector<TrophyRecord>& GetTrophies() const { return m_trophies; }
    // A trophy of the hunter's; one with the record flag is a kill record received.
    void AddTrophy(const TrophyRecord& trophy);
    int HasReceivedKillRecord() const { return m_receivedKillRecord; }

private:
    int32_t m_infraction = kNotIllegal;
    int32_t m_counters[4] = {};
    std::vector<CObjectRef> m_killList;
    std::vector<TrophyRecord> m_trophies;
    int32_t m_receivedKillRecord = 0;
};
