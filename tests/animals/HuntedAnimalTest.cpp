// An animal as the hunter sees it: the hunter reaches every animal through
// AsHuntedAnimal, reads the profile's protected and counted flags and the antlers,
// applies the hits of its messages, and takes as a trophy only its own kill.
#include <gtest/gtest.h>

#include <cmath>

#include "agents/HuntedAnimal.h"
#include "agents/TrophyRecord.h"
#include "animals/DuckAgent.h"
#include "tests/animals/AnimalFixture.h"

namespace {

TEST_F(AnimalFixture, TheHunterSeesTheAnimalsThroughItsHuntedAnimalView) {
    match.Playable()->GetHotspots().clear();
    CAnimalAgent* buck = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ, 0.0f, 0.5f, 4321);
    CAnimalAgent* doe = match.AddAnimal("Whitetail", 1, kOpenX + 100.0f, kOpenZ);
    CAnimalAgent* duck = match.AddAnimal<CDuckAgent>("Mallard", 0, kOpenX, kOpenZ + 100.0f);
    CHunterStandIn* hunter = match.AddHunter(kOpenX + 500.0f, kOpenZ);
    CHunterStandIn* other = match.AddHunter(kOpenX - 500.0f, kOpenZ);
    ASSERT_TRUE(buck && doe && duck && hunter && other);
    match.Step(1.0f / 30.0f);

    struct Case {
        const char* what;
        CAnimalAgent* animal;
        int isProtected, counted, antlered;
    } cases[] = {
        {"a buck", buck, 0, 1, 1},
        {"a doe", doe, 0, 1, 0},
        {"a mallard (IllegalKill, not a trophy)", duck, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHuntedAnimal* seen = AsHuntedAnimal(c.animal);
        ASSERT_EQ(seen, static_cast<CHuntedAnimal*>(c.animal));
        EXPECT_EQ(seen->IsProtected(), c.isProtected);
        EXPECT_EQ(seen->IsCounted(), c.counted);
        EXPECT_EQ(seen->IsAntlered(), c.antlered);
        EXPECT_EQ(seen->GetWaterValue(), c.animal->GetSwimDepth());
    }
    EXPECT_EQ(AsHuntedAnimal(hunter), nullptr);

    // The hunter's heart shot kills the buck; the trophy is the shooter's alone.
    CHuntedAnimal& hunted = *buck;
    hunter->weapons[0]->energy = 10.0f;
    ASSERT_EQ(hunted.ApplyHit(hunter->GetRef(), 0, 50.0f, CAnimalAgent::kZonePrimary, vec3(1, 2, 3),
                              vec3(0, 0, 1), 2.4f, 1),
              1);
    EXPECT_EQ(hunted.GetLifeStatus(), CHuntedAnimal::kDead);
    EXPECT_EQ(hunted.GetKiller(), hunter->GetRef());
    TrophyRecord trophy;
    EXPECT_EQ(hunted.FillKillRecord(&trophy, other->GetRef()), 0);
    ASSERT_EQ(hunted.FillKillRecord(&trophy, hunter->GetRef()), 1);
    EXPECT_EQ(trophy.speciesName, "Whitetail");
    // A hit value that is not a number is no value; the hit on the dead goes in.
    EXPECT_EQ(hunted.ApplyHit(hunter->GetRef(), 0, 50.0f, CAnimalAgent::kZonePrimary, vec3(),
                              vec3(0, 0, 1), NAN, 0),
              1);
}

}  // namespace
