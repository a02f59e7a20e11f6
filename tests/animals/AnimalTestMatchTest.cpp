// The animals' test match keeps the level's traffic as a game does: a train or
// car that asks for its removal at the end of its run leaves the match (its
// animals no longer sense it), and a match without traffic refuses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "agents/AgentKind.h"
#include "support/TempBase.h"
#include "tests/animals/AnimalTestMatch.h"

TEST(AnimalTestMatch, TrainsAndCarsLeaveAtTheEndOfTheirRun) {
    TempBase base;
    base.CopySampleTree();
    CAnimalTestMatch match;
    std::string error;
    ASSERT_TRUE(match.Start(&error)) << error;
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 1, -600.0f, 0.0f);
    ASSERT_NE(deer, nullptr);
    // From before dawn past noon: the level's trains leave, and cars come every
    // one to three minutes.
    match.daySeconds = 0.0f;
    int carsSeen = 0, trainsSeen = 0;
    for (int s = 0; s < 900; ++s) {
        const int cars = match.CountOfKind(kAgentCar), trains = match.CountOfKind(kAgentTrain);
        match.daySeconds += 30.0f;
        match.Run(1.0f, 0.1f);
        carsSeen += std::max(0, match.CountOfKind(kAgentCar) - cars);
        trainsSeen += std::max(0, match.CountOfKind(kAgentTrain) - trains);
    }
    EXPECT_GE(carsSeen, 5);
    EXPECT_GE(trainsSeen, 2);
    EXPECT_LE(match.CountOfKind(kAgentCar) + match.CountOfKind(kAgentTrain), 2);
    EXPECT_LE(deer->Senses().GetTargets().size(), 2u);
}

TEST(AnimalTestMatch, WithoutTrafficNoTrainOrCarComes) {
    TempBase base;
    base.CopySampleTree();
    CAnimalTestMatch match;
    std::string error;
    ASSERT_TRUE(match.Start(&error)) << error;
    match.traffic = false;
    match.daySeconds = 0.0f;
    for (int s = 0; s < 300; ++s) {
        match.daySeconds += 60.0f;
        match.Run(1.0f, 0.1f);
    }
    EXPECT_EQ(match.CountOfKind(kAgentCar), 0);
    EXPECT_EQ(match.CountOfKind(kAgentTrain), 0);
}
