/*
 * Turns a finished game into changes to the profile's hunter, and the game's trophies are always
 * appended. After an illegal game the penalty count in spare grows, up to its cap. A legal game
 * with trophies either works one penalty off or raises responsibility, and it earns skill points
 * from one note per trophy, of which only the best two count.
 */
#include "profile/GameEndProgression.h"

#include <strings.h>

#include <algorithm>

#include "agents/HunterSkills.h"
#include "profile/PlayerProfile.h"

// Takes the notes by value, so the descending sort leaves the caller's list alone. For example,
// {2, 5, 2} gives 5 + 2 = 7.
int SumProgressionNotes(std::vector<int> notes) {
    std::sort(notes.begin(), notes.end(), [](int a, int b) { return a > b; });
    int sum = 0;
    for (size_t i = 0; i < notes.size() && i < 2; ++i) sum += notes[i];
    return sum;
}

void ApplyGameEnd(CPlayerProfile& profile, const std::vector<TrophyRecord>& trophies,
                  int illegalReason) {
    HunterEntry& hunter = profile.hunter;
    hunter.trophies.insert(hunter.trophies.end(), trophies.begin(), trophies.end());
    HunterSkills& skills = hunter.skills;
    if (illegalReason != 0) {
        skills.spare = std::min(skills.spare + 1, kGameEndMaxPenalty);
        return;
    }
    if (trophies.empty())
        return;
    if (skills.spare < 1) {
        float& responsibility = skills.skills[HunterSkills::kResponsibility];
        responsibility = std::min(responsibility + 0.01f, 1.0f);
    } else {
        --skills.spare;
    }
    // A species (and kind: with antlers or without) new to the hunter is worth
    // more than one already taken.
    std::vector<int> notes;
    for (const TrophyRecord& trophy : trophies) {
        const bool flag = trophy.hasAntlers == 0;
        const auto known =
            std::find_if(hunter.pairs.begin(), hunter.pairs.end(), [&](const NamedPair& p) {
                return p.flag == flag &&
                       strcasecmp(p.first.c_str(), trophy.speciesName.c_str()) == 0 &&
                       strcasecmp(p.second.c_str(), trophy.secondName.c_str()) == 0;
            });
        if (known != hunter.pairs.end()) {
            notes.push_back(2);
        } else {
            notes.push_back(5);
            // Recording the pair at once makes a second trophy of the same species and kind in the
            // same game count as known: two such trophies give 5 and 2.
            hunter.pairs.push_back({trophy.speciesName, trophy.secondName, flag});
        }
    }
    skills.AddSkillPoints(SumProgressionNotes(notes));
}
