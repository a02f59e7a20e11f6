// Scents, calls and food with the hunter and real deer: which animals an
// attractant draws (kind named in any case, no doe unless it says so), how a
// scent wears off, blowing a call clean or failed and the animals within its
// radius that hear it, the smell of a pile of food and a scent's cloud carried by
// the wind, and a pile the deer come to, which stays.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "items/CallItem.h"
#include "items/FoodItem.h"
#include "items/ItemServices.h"
#include "items/ScentItem.h"
#include "tests/agents/HolderFixture.h"
#include "world/PlayableLevel.h"

namespace {

class Attractants : public HolderFixture {
protected:
    void PrepareData() override {
        // Deer of set senses, whatever the sample gives them.
        SetWhitetail("Sight", "1");
        SetWhitetail("Smell", "0.1");
        SetWhitetail("Hearing", "1");
        const std::string common =
            "    Useable = TRUE;\n    Helper = @weapon;\n"
            "    Model = Data\\Items\\Grunt_Call\\Call.j3d;\n"
            "    Sounds = Data\\Items\\Grunt_Call\\Sounds\\Squeak.wav;\n"
            "    BlowSounds = Data\\Items\\Grunt_Call\\Sounds\\Grunt1.wav;\n"
            "    AttractantTimer = 30;\n";
        AddItemProfile("MixedCall", "General {\n    Name = MixedCall;\n    Type = Call;\n" +
                                        common +
                                        "    AttractedAnimals = Mule deer, WHITETAIL;\n"
                                        "    BlowChance = 0.5;\n}\n"
                                        "Season[Rut] { Effectiveness = 1.0; }\n");
        AddItemProfile("DuckCall",
                       "General {\n    Name = DuckCall;\n    Type = Call;\n" + common +
                           "    AttractedAnimals = Duck;\n    AttractFemale = TRUE;\n}\n"
                           "Season[Rut] { Effectiveness = 1.0; }\n");
        AddItemProfile("DoeEstrus", "General {\n    Name = DoeEstrus;\n    Type = Scent;\n" +
                                        common +
                                        "    AttractedAnimals = Whitetail;\n    Usevalidity = 60;\n"
                                        "    UseValidityDelay = 0;\n}\n"
                                        "Season[Rut] { Effectiveness = 1.0; }\n");
        AddItemProfile("QuickFood",
                       "General {\n    Name = QuickFood;\n    Type = Food;\n" + common +
                           "    AttractedAnimals = Whitetail;\n    AttractFemale = TRUE;\n"
                           "    Model2 = Data\\Items\\DeerFood\\Pile.j3d;\n}\n"
                           "Season[Rut] { Effectiveness = 1.0; }\n");
    }
    // A hunter with items and a Calling skill.
    CHunterAgent* Hunter(const std::vector<std::string>& items, float calling = 0.0f,
                         float x = kFlatX, float z = kFlatZ) {
        CHunterInitData data = HunterData(x, z, 0.0f, items, "Jim");
        data.Skills.skills[HunterSkills::kCalling] = calling;
        CHunterAgent* hunter = AddHunter(data, 1);
        EXPECT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
        if (hunter)
            hunter->Camera().SetMode(CHunterCamera::kFirstPerson);
        return hunter;
    }
    // How many of n asks an attraction test answers yes.
    template <class Ask>
    static int Count(int n, Ask ask) {
        int yes = 0;
        for (int i = 0; i < n; ++i) yes += ask() ? 1 : 0;
        return yes;
    }
    void QuietDeer() {
        FreezeAnimals();
        Globals().SetTweak(CGlobalsResource::kDisableAnimalVision, 1);
        Globals().SetTweak(CGlobalsResource::kDisableAnimalHearing, 1);
        Globals().SetTweak(CGlobalsResource::kDisableAnimalSmelling, 1);
    }
};

}  // namespace

// The season is the rut, in which each of these is fully effective.
TEST_F(Attractants, AnAttractantDrawsTheKindsItNamesInAnyCaseAndNoDoeUnlessItSays) {
    QuietDeer();
    CHunterAgent* hunter = Hunter({"MixedCall", "DuckCall", "QuickFood"}, 1.0f);
    CAnimalAgent* buck = AddDeer(kFlatX + 400.0f, kFlatZ, 0);
    CAnimalAgent* doe = AddDeer(kFlatX + 420.0f, kFlatZ, 1);
    CAnimalAgent* fawn = AddDeer(kFlatX + 440.0f, kFlatZ, 2);
    ASSERT_TRUE(buck && doe && fawn);
    auto* mixed = ItemOf<CCallItem>(hunter, 0);
    auto* duck = ItemOf<CCallItem>(hunter, 1);
    auto* food = ItemOf<CFoodItem>(hunter, 2);
    ASSERT_TRUE(food->AddPile(vec3(kFlatX, 50.0f, kFlatZ + 100.0f)));
    const struct {
        CItem* item;
        CAnimalAgent* animal;
        bool drawn;
        const char* what;
    } table[] = {
        {mixed, buck, true, "\"WHITETAIL\" in a list names the whitetail"},
        {mixed, doe, false, "no doe without AttractFemale"},
        {mixed, fawn, true, "a fawn is no doe"},
        {duck, buck, false, "a duck call draws no deer"},
        {duck, doe, false, "not even with AttractFemale"},
        {food, doe, true, "food with AttractFemale draws the doe"},
    };
    for (const auto& row : table) {
        const int yes = Count(50, [&] {
            vec3 where;
            return row.item->GetType(1) == kItemCall ? row.item->CallAttracts(row.animal, &where)
                                                     : row.item->ScentAttracts(row.animal, &where);
        });
        EXPECT_EQ(yes, row.drawn ? 50 : 0) << row.what;
    }
}

// Full effectiveness (the rut) x (0.6 + 0.5 x Calling): 0.6 with no skill at
// calling, sure from 0.8 on.
TEST_F(Attractants, ACallDrawsByTheSeasonAndTheHuntersCalling) {
    QuietDeer();
    CHunterAgent* novice = Hunter({"MixedCall"}, 0.0f);
    CHunterAgent* expert = Hunter({"MixedCall"}, 1.0f, kFlatX + 100.0f);
    CAnimalAgent* buck = AddDeer(kFlatX + 400.0f, kFlatZ, 0);
    vec3 where;
    auto* call = ItemOf<CCallItem>(novice, 0);
    const int drawn = Count(2000, [&] { return call->CallAttracts(buck, &where); });
    EXPECT_NEAR(drawn / 2000.0f, 0.6f, 0.04f);
    EXPECT_EQ(where, novice->GetBody()->GetPosition()) << "to the caller";
    EXPECT_EQ(Count(200, [&] { return ItemOf<CCallItem>(expert, 0)->CallAttracts(buck, &where); }),
              200);
}

TEST_F(Attractants, AScentWearsOffAndDrawsTheLessTheLessIsLeft) {
    QuietDeer();
    CHunterAgent* hunter = Hunter({"DoeEstrus"});
    CAnimalAgent* buck = AddDeer(kFlatX + 400.0f, kFlatZ, 0);
    auto* scent = ItemOf<CScentItem>(hunter, 0);
    vec3 where;
    auto share = [&] {
        return Count(2000, [&] { return scent->ScentAttracts(buck, &where); }) / 2000.0f;
    };
    EXPECT_EQ(share(), 0.0f) << "not put on";
    Run(0.5f);
    Play("0 press MOUSE_LEFT\n", 0.1f);
    ASSERT_GT(scent->GetRemaining(), 59.0f);
    EXPECT_NEAR(hunter->GetScentMaskingTimer(), scent->GetRemaining(), 0.2f)
        << "the hunter is told";
    EXPECT_GT(share(), 0.99f) << "fresh: full effectiveness";
    EXPECT_EQ(where, hunter->GetBody()->GetPosition());
    Run(30.0f);
    EXPECT_NEAR(share(), scent->GetRemaining() / 60.0f, 0.04f) << "half worn off";
    Run(31.0f);
    EXPECT_LE(scent->GetRemaining(), 0.0f);
    EXPECT_EQ(share(), 0.0f) << "worn off";
}

// A clean blow is heard by the deer within the call's radius (300 m of the
// globals x the deer's hearing factor): they come to where it was made; one
// farther away hears nothing. Calling 1.0 blows clean every time.
TEST_F(Attractants, ABlownCallIsHeardByTheDeerInItsRadius) {
    FreezeAnimals();
    Globals().SetTweak(CGlobalsResource::kDisableAnimalVision, 1);
    Globals().SetTweak(CGlobalsResource::kDisableAnimalSmelling, 1);
    CHunterAgent* hunter = Hunter({"Grunt_Call"}, 1.0f);
    auto* call = ItemOf<CCallItem>(hunter, 0);
    ASSERT_FLOAT_EQ(call->FailChance(), 0.0f);
    hunter->GetBody()->SetPosition(vec3(-1000.0f, 200.0f, -400.0f));
    Run(0.5f);
    const vec3 at = hunter->GetBody()->GetPosition();
    // Two bucks alike (one antler seed), set out on the hunter's +z side (away from the
    // level's hotspots, which draw animals of their own) by the reach their hearing
    // gives.
    CAnimalAgent* near = AddDeer(at.x, at.z + 50.0f, 0, 90.0f);
    CAnimalAgent* far = AddDeer(at.x, at.z - 50.0f, 0, 90.0f);
    ASSERT_TRUE(near && far);
    ASSERT_GT(near->Senses().GetHearFactor(), 0.0f);
    ASSERT_FLOAT_EQ(far->Senses().GetHearFactor(), near->Senses().GetHearFactor());
    const float reach = 300.0f * 10.0f * near->Senses().GetHearFactor();
    for (auto [deer, share] : {std::pair{near, 0.8f}, std::pair{far, 1.2f}}) {
        const vec3 p = deer->GetBody()->GetPosition();
        deer->GetBody()->SetPosition(vec3(at.x, p.y, at.z + share * reach));
    }
    Run(0.5f);
    for (int blow = 0; blow < 12 && near->Senses().GetAttractionTimer() < 0.0f; ++blow)
        Play("0 press MOUSE_LEFT\n", 1.5f);
    EXPECT_GT(near->Senses().GetAttractionTimer(), 0.0f);
    EXPECT_EQ(near->Senses().GetAttractionSource(), call->GetAttractantId());
    EXPECT_NEAR(Moved(near->Senses().GetAttractionPosition(), at), 0.0f, 0.01f);
    EXPECT_LT(far->Senses().GetAttractionTimer(), 0.0f);
    EXPECT_EQ(call->GetFailedCount(), 0);
    EXPECT_GT(call->GetCallCount(), 0);
    int grunts = 0;
    for (const std::string& name : PlayedSounds())
        grunts += name.rfind("Data\\Items\\Grunt_Call\\Sounds\\Grunt", 0) == 0 ? 1 : 0;
    EXPECT_EQ(grunts, call->GetCallCount());
}

// Calling 0 fails with the profile's BlowChance (0.5 here): a failed blow squeaks
// and draws nothing; every copy of the game plays what the hunter's own copy drew.
TEST_F(Attractants, ABlowFailsWithTheBlowChanceOfAnUnskilledCallerOnEveryCopy) {
    CHunterAgent* hunter = Hunter({"MixedCall"}, 0.0f);
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0, {"MixedCall"});
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    auto* call = ItemOf<CCallItem>(hunter, 0);
    auto* copied = ItemOf<CCallItem>(copy, 0);
    EXPECT_FLOAT_EQ(call->FailChance(), 0.5f);
    Run(0.5f);
    int heard = 0;
    for (int blow = 0; blow < 60; ++blow) {
        Script("0 press MOUSE_LEFT\n");
        for (int f = 0; f < 12; ++f) {
            Step();
            heard += static_cast<int>(hunter->CallSounds().size());
        }
    }
    const int blows = call->GetCallCount() + call->GetFailedCount();
    EXPECT_EQ(blows, 60);
    EXPECT_NEAR(call->GetFailedCount() / 60.0f, 0.5f, 0.2f);
    EXPECT_EQ(heard, call->GetCallCount()) << "only clean calls are heard";
    EXPECT_EQ(copied->GetCallCount(), call->GetCallCount());
    EXPECT_EQ(copied->GetFailedCount(), call->GetFailedCount());
}

// A pile's smell drifts with the wind: a deer 160 m east of it (beyond its smell
// across the wind, within it along the wind) smells nothing while the wind blows
// from the east, and comes once the wind turns to blow from the west.
TEST_F(Attractants, ThePilesSmellDriftsWithTheWind) {
    FreezeAnimals();
    Globals().SetTweak(CGlobalsResource::kDisableAnimalVision, 1);
    Globals().SetTweak(CGlobalsResource::kDisableAnimalHearing, 1);
    CPlayableLevel* level = match->levelAgent->GetPlayableLevel();
    CHunterAgent* hunter = Hunter({"QuickFood"}, 0.0f, 0.0f, 600.0f);  // far off
    auto* food = ItemOf<CFoodItem>(hunter, 0);
    const vec3 pile(-1000.0f, 0.0f, -900.0f);
    ASSERT_TRUE(food->AddPile(pile));
    CAnimalAgent* deer = AddDeer(pile.x + 1600.0f, pile.z, 0);
    ASSERT_NE(deer, nullptr);
    const float area = deer->Senses().GetScentDistance() * 10.0f;
    ASSERT_LT(1600.0f, area);
    ASSERT_GT(1600.0f, area * (1.0f - Globals().GetSmellRadiusWindInfluence()));
    level->SetWind(CLevelWind{1, 90.0f, 0.5f});  // from the east: the deer is upwind
    Run(20.0f);
    EXPECT_LT(deer->Senses().GetAttractionTimer(), 0.0f);
    level->SetWind(CLevelWind{1, 270.0f, 0.5f});  // from the west: downwind
    ASSERT_TRUE(RunUntil([&] { return deer->Senses().GetAttractionTimer() > 0.0f; }, 20.0f));
    EXPECT_NEAR(Moved(deer->Senses().GetAttractionPosition(), pile), 0.0f, 0.01f);
}

// A scent's cloud drifts with the wind as a pile's smell does. The fresh scent
// masks the hunter's own odour, which shrinks the cloud (his scent factor) until it
// wears off; a buck set out at 0.7 of the fresh cloud's reach downwind (beyond its
// reach upwind) is not drawn while the wind blows from him to the hunter, and comes
// to the hunter once the wind turns.
TEST_F(Attractants, AScentsCloudDriftsWithTheWind) {
    FreezeAnimals();
    Globals().SetTweak(CGlobalsResource::kDisableAnimalVision, 1);
    Globals().SetTweak(CGlobalsResource::kDisableAnimalHearing, 1);
    CPlayableLevel* level = match->levelAgent->GetPlayableLevel();
    CHunterAgent* hunter = Hunter({"DoeEstrus"}, 0.0f, -1000.0f, -900.0f);
    auto* scent = ItemOf<CScentItem>(hunter, 0);
    level->SetWind(CLevelWind{1, 90.0f, 0.5f});  // from the east: the buck is upwind
    Run(0.5f);
    Play("0 press MOUSE_LEFT\n", 0.1f);
    ASSERT_GT(scent->GetRemaining(), 59.0f);
    const float masked = hunter->GetScentFactor();
    ASSERT_LT(masked, 0.5f) << "the fresh scent masks him";
    const vec3 at = hunter->GetBody()->GetPosition();
    CAnimalAgent* buck = AddDeer(at.x + 100.0f, at.z, 0);
    ASSERT_NE(buck, nullptr);
    const float reach = buck->Senses().GetScentDistance() * 10.0f * masked;
    const float upwind = reach * (1.0f - Globals().GetSmellRadiusWindInfluence());
    const float away = 0.7f * reach;
    ASSERT_GT(away, upwind);
    const vec3 p = buck->GetBody()->GetPosition();
    buck->GetBody()->SetPosition(vec3(at.x + away, p.y, at.z));
    Run(8.0f);
    EXPECT_LT(buck->Senses().GetAttractionTimer(), 0.0f);
    level->SetWind(CLevelWind{1, 270.0f, 0.5f});  // from the west: downwind
    ASSERT_TRUE(RunUntil([&] { return buck->Senses().GetAttractionTimer() > 0.0f; }, 10.0f));
    EXPECT_EQ(buck->Senses().GetAttractionSource(), scent->GetAttractantId());
    EXPECT_NEAR(Moved(buck->Senses().GetAttractionPosition(), at), 0.0f, 0.01f);
}

// The sample scent killer and bag of food in the hunter's hands. A spray of
// Scent_Stomper masks him for its five minutes (his scent factor falls) and draws
// no deer; DeerFood poured on the ground makes a pile that draws bucks and does
// with the season's Effectiveness of its profile.
TEST_F(Attractants, TheSampleScentKillerMasksTheHunterAndTheSampleFoodDrawsBySeason) {
    QuietDeer();
    CHunterAgent* hunter = Hunter({"Scent_Stomper", "DeerFood"});
    auto* stomper = ItemOf<CScentItem>(hunter, 0);
    auto* food = ItemOf<CFoodItem>(hunter, 1);
    ASSERT_TRUE(stomper && food);
    CAnimalAgent* buck = AddDeer(kFlatX + 400.0f, kFlatZ, 0);
    CAnimalAgent* doe = AddDeer(kFlatX - 400.0f, kFlatZ, 1);
    ASSERT_TRUE(buck && doe);
    const float unmasked = hunter->GetScentFactor();
    Run(0.5f);
    Play("0 press MOUSE_LEFT\n", 0.1f);
    EXPECT_NEAR(stomper->GetRemaining(), 300.0f, 0.01f) << "not wearing off for 2 s";
    EXPECT_GT(stomper->GetStartDelay(), 1.8f);
    EXPECT_NEAR(hunter->GetScentMaskingTimer(), 300.0f, 0.01f);
    EXPECT_LT(hunter->GetScentFactor(), unmasked) << "masked";
    vec3 where(7.0f, 7.0f, 7.0f);
    EXPECT_EQ(Count(500, [&] { return stomper->ScentAttracts(buck, &where); }), 0);
    EXPECT_EQ(where, vec3(7.0f, 7.0f, 7.0f)) << "untouched";

    Play("0 press 2\n", 1.0f);  // the bag in hand
    ASSERT_EQ(hunter->Inventory().GetCurrentItem(), food);
    Play("0 press MOUSE_LEFT\n", 1.0f);
    ASSERT_EQ(food->GetPileCount(), 1);
    const vec3 pile = food->GetPiles().begin()->second.position;
    const float effectiveness[3] = {1.0f, 0.5f, 0.9f};  // Pre-Rut, Rut, Post-Rut
    const float expected = effectiveness[ItemSeason()];
    for (CAnimalAgent* deer : {buck, doe}) {
        const int drawn = Count(2000, [&] { return food->ScentAttracts(deer, &where); });
        EXPECT_NEAR(drawn / 2000.0f, expected, 0.04f) << deer->GetGender();
        EXPECT_EQ(where, pile);
    }
}

// A pile poured ahead of the hunter draws a doe that walks to it. Food does not
// wear off: a minute after she came, the pile still lies there and draws her.
TEST_F(Attractants, APilePouredOnTheGroundDrawsADoeAndStays) {
    Globals().SetTweak(CGlobalsResource::kDisableAnimalVision, 1);
    Globals().SetTweak(CGlobalsResource::kDisableAnimalHearing, 1);
    CHunterAgent* hunter = Hunter({"QuickFood"});
    auto* food = ItemOf<CFoodItem>(hunter, 0);
    Run(0.5f);
    Play("0 press MOUSE_LEFT\n", 0.2f);
    ASSERT_EQ(food->GetPileCount(), 1);
    const vec3 pile = food->GetPiles().begin()->second.position;
    EXPECT_NEAR(Moved(Feet(hunter), pile), CFoodItem::kPourDistance, 0.01f);
    // The hunter leaves; a doe grazes 25 m off.
    hunter->GetBody()->SetPosition(vec3(900.0f, 100.0f, -900.0f));
    CAnimalAgent* doe = AddDeer(pile.x + 250.0f, pile.z + 50.0f, 1);
    ASSERT_NE(doe, nullptr);
    const bool came =
        RunUntil([&] { return Moved(doe->GetBody()->GetPosition(), pile) < 20.0f; }, 240.0f);
    ASSERT_TRUE(came) << Moved(doe->GetBody()->GetPosition(), pile);
    Run(60.0f);
    ASSERT_EQ(food->GetPileCount(), 1);
    EXPECT_EQ(food->GetPiles().begin()->second.position, pile);
    vec3 where;
    EXPECT_EQ(Count(50, [&] { return food->ScentAttracts(doe, &where); }), 50);
    EXPECT_EQ(where, pile);
}
