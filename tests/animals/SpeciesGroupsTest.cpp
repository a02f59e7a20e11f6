// The level's animal groups on the sample level are made of the species' own
// agents, and run together without a complaint.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "animals/AnimalAgent.h"
#include "data/AnimalResource.h"
#include "tests/animals/AnimalFixture.h"
#include "world/LevelAgent.h"

class SpeciesGroupsTest : public AnimalFixture {};

TEST_F(SpeciesGroupsTest, TheLevelsGroupsAreTheSpeciesAgents) {
    match.season = 1;
    ASSERT_EQ(match.GetLevelAgent()->CreateAnimalGroups(), 1)
        << (Errors().empty() ? "" : Errors().back());
    std::map<std::string, int> kinds;
    // The match's agents include non-animals such as hunters; the dynamic cast returning null
    // skips them.
    for (const auto& agent : match.agents) {
        auto* animal = dynamic_cast<CAnimalAgent*>(agent.get());
        if (!animal)
            continue;
        // Depth -1 asks for the most-derived kind, which must equal the animal type the species'
        // resource names.
        EXPECT_EQ(agent->GetType(-1), animal->GetResource()->GetAnimalType()) << agent->GetName();
        // Keyed by name, so each species collapses to one entry; the line above has already
        // checked every individual agent.
        kinds[agent->GetName()] = agent->GetType(-1);
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"Mallard", kAgentDuck},
                                                 {"Osprey", kAgentBird},
                                                 {"Trout", kAgentFish},
                                                 {"Whitetail", kAgentDeer}}));
    // Twenty seconds of running together must record no error; the streamed message is only built
    // when the check fails.
    match.Run(20.0f);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}
