// The progression of the player's hunter at a game's end, written into his
// profile: the trophies, the skill points for the species, responsibility and
// the penalty of an illegal hunter.
#include <gtest/gtest.h>

#include <vector>

#include "agents/HunterSkills.h"
#include "agents/TrophyRecord.h"
#include "profile/GameEndProgression.h"
#include "profile/PlayerProfile.h"
#include "support/TrophyOf.h"

namespace {

TEST(GameEndProgression, AtMostTwoNotesCountNewSpeciesFirst) {
    struct Case {
        std::vector<int> notes;
        int sum;
    };
    const Case cases[] = {
        {{5, 5, 5}, 10}, {{2, 5}, 7}, {{5}, 5},           {{2, 2, 2}, 4},
        {{2}, 2},        {{}, 0},     {{2, 5, 2, 5}, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(SumProgressionNotes(c.notes), c.sum) << c.notes.size();
}

TEST(GameEndProgression, AGameEndAddsTrophiesPointsAndResponsibility) {
    CPlayerProfile profile;
    HunterSkills& skills = profile.hunter.skills;
    skills.points = 20;
    // Three species new to the hunter: 10 points, not 15.
    ApplyGameEnd(profile, {TrophyOf("Whitetail"), TrophyOf("Mule"), TrophyOf("Elk")}, 0);
    EXPECT_EQ(profile.hunter.trophies.size(), 3u);
    EXPECT_EQ(skills.points, 30);
    EXPECT_FLOAT_EQ(skills.skills[HunterSkills::kResponsibility], 0.01f);
    EXPECT_EQ(profile.hunter.pairs.size(), 3u);
    // One known (the name compared without regard to case) and one new: 7.
    ApplyGameEnd(profile, {TrophyOf("WHITETAIL"), TrophyOf("Moose")}, 0);
    EXPECT_EQ(skills.points, 37);
    // A doe of a species taken as a buck is new (the antlerless flag differs).
    ApplyGameEnd(profile, {TrophyOf("Whitetail", false)}, 0);
    EXPECT_EQ(skills.points, 42);
    ApplyGameEnd(profile, {TrophyOf("Whitetail", false)}, 0);
    EXPECT_EQ(skills.points, 44);
    EXPECT_EQ(profile.hunter.trophies.size(), 7u);
}

TEST(GameEndProgression, AnIllegalHunterGetsAPenaltyWorkedOffLater) {
    CPlayerProfile profile;
    HunterSkills& skills = profile.hunter.skills;
    const int points = skills.points;
    // The illegal kill emptied the game's trophies: nothing is added.
    ApplyGameEnd(profile, {}, 1);
    EXPECT_EQ(skills.spare, 1);
    EXPECT_TRUE(profile.hunter.trophies.empty());
    EXPECT_EQ(skills.points, points);
    for (int i = 0; i < 20; ++i) ApplyGameEnd(profile, {}, 3);
    EXPECT_EQ(skills.spare, 10);
    // A legal game with a trophy works one penalty off instead of raising
    // responsibility; the points still come.
    ApplyGameEnd(profile, {TrophyOf("Whitetail")}, 0);
    EXPECT_EQ(skills.spare, 9);
    EXPECT_FLOAT_EQ(skills.skills[HunterSkills::kResponsibility], 0.0f);
    EXPECT_EQ(skills.points, points + 5);
    // A legal game without trophies changes nothing.
    ApplyGameEnd(profile, {}, 0);
    EXPECT_EQ(skills.spare, 9);
}

}  // namespace
