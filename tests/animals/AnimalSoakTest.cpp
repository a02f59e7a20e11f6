// Two hundred animals of the sample profiles on Kansas for ten simulated minutes
// with a hunter wandering, calling, shooting and taking trophies: nothing breaks,
// no status holds a value that is not a number, and the memory in use stays flat
// after the first minute. QR_LONG_SOAK=<minutes> runs longer, at 30 frames a
// second.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "agents/AnimalStatus.h"
#include "common/Random.h"
#include "support/TempBase.h"
#include "tests/animals/AnimalTestMatch.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QR_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QR_SOAK_ASAN 1
#endif

#ifdef QR_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds allocated now (freed memory not counted).
size_t HeapInUse() {
#ifdef QR_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

bool Finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every animal's status, freshly filled, holds numbers only.
void ExpectStatusesAreNumbers(CAnimalTestMatch& match, float at) {
    for (const auto& agent : match.agents) {
        auto* animal = dynamic_cast<CAnimalAgent*>(agent.get());
        if (!animal)
            continue;
        animal->FillStatus();
        const auto& s = *static_cast<const CAnimalStatus*>(animal->GetStatus());
        ASSERT_TRUE(Finite(s.Position) && Finite(s.Velocity) && std::isfinite(s.Heading) &&
                    Finite(s.Vector) && std::isfinite(s.Fraction))
            << animal->GetName() << " " << animal->GetRef().index << " at " << at << " s";
        ASSERT_TRUE(Finite(animal->Steering().GetMoveDirection()));
    }
}

}  // namespace

TEST(AnimalSoak, TwoHundredAnimalsForTenMinutes) {
    const char* longer = std::getenv("QR_LONG_SOAK");
    const float minutes = longer ? std::max(1.0f, float(std::atof(longer))) : 10.0f;
    const float dt = longer ? 1.0f / 30.0f : 1.0f;
    TempBase base;
    base.CopySampleTree();
    CAnimalTestMatch match;
    std::string error;
    ASSERT_TRUE(match.Start(&error)) << error;
    GetGlobalRandom().SetSeed(99);
    if (!longer)  // the short run leaves the ground marks to the tests of the marks
        match.World().SetCameraPosition(vec3(100000.0f, 0.0f, 100000.0f));
    ASSERT_EQ(match.AddPopulation(200, 4242), 200);
    CHunterStandIn* hunter = match.AddHunter(0.0f, 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->attractants.push_back(std::make_unique<CTestAttractant>());
    hunter->walk = 0.3f;
    CRandom random(7);
    size_t afterFirstMinute = 0;
    int taken = 0;
    for (float t = 0.0f; t < minutes * 60.0f; t += dt) {
        match.daySeconds = std::fmod(t * 20.0f, 43200.0f);  // the day passes twenty times faster
        const int second = int(t), before = int(t - dt);
        if (second != before) {
            hunter->turn = random.NextSignedFloat() * 4.0f;
            hunter->PlaySoundAt(1, hunter->GetBody()->GetPosition(), 45.0f);
            if (second % 7 == 0)
                hunter->Call(0, 300.0f);
            if (second % 20 == 0) {
                hunter->PlaySoundAt(3, hunter->GetBody()->GetPosition(), 800.0f);
                auto* animal = dynamic_cast<CAnimalAgent*>(
                    match.agents[size_t(1 + random.NextMod(int32_t(match.agents.size()) - 1))]
                        .get());
                if (animal)
                    animal->ApplyHit(hunter->GetRef(), 0, 80.0f, random.NextMod(3), vec3(0, 1, 0),
                                     vec3(0, 0, 1), 3, 1);
                if (animal && animal->GetLifeStatus() == CAnimalAgent::kDead) {
                    TrophyRecord record;
                    taken += animal->FillKillRecord(&record);
                }
            }
            if (second % 10 == 0)
                ExpectStatusesAreNumbers(match, t);
            if (HasFatalFailure())
                return;
        }
        match.Step(dt);
        if (afterFirstMinute == 0 && t >= 60.0f)
            afterFirstMinute = HeapInUse();
    }
    ExpectStatusesAreNumbers(match, minutes * 60.0f);
    const size_t atEnd = HeapInUse();
    EXPECT_LT(double(atEnd), double(afterFirstMinute) + 2.0 * 1024.0 * 1024.0)
        << "after the first minute " << afterFirstMinute << " bytes, at the end " << atEnd;
    EXPECT_GT(taken, 0);
    EXPECT_LE(match.GetLevelAgent()->GetGroundMarks()->GetCount(), int(CGroundMarks::kMaxMarks));
}
