// The fish in the lake over Kansas: placed at its height over the bottom, it
// swims under the surface and stays in the water; shot, it rises to the surface
// as it dies and floats there.
#include <gtest/gtest.h>

#include <cmath>

#include "agents/FPSBody.h"
#include "animals/FishAgent.h"
#include "tests/animals/LakeFixture.h"

class FishTest : public LakeFixture {
protected:
    void PrepareData() override {
        LakeFixture::PrepareData();
        // Half a metre over the bottom of the lake's metre of water.
        EditProfile("Trout", "SwimmingHeightFromGround = 0.3;",
                    "SwimmingHeightFromGround = 0.3;\n    HeightFromGround = 0.5;");
    }
    void SetUp() override {
        LakeFixture::SetUp();
        fish = match.AddAnimal<CFishAgent>("Trout", 0, kLakeX, kLakeZ, 0.0f, 0.5f, 99);
        ASSERT_NE(fish, nullptr) << (Errors().empty() ? "" : Errors().back());
    }
    float Base() { return fish->GetBody()->GetPosition().y - fish->GetBody()->GetHeightOffset(); }
    float Bottom() {
        const vec3 p = fish->GetBody()->GetPosition();
        return match.Playable()->GetTerrainHeight(p.x, p.z, 0);
    }
    bool InWater() {
        const vec3 p = fish->GetBody()->GetPosition();
        return match.Playable()->GetWaterAt(vec3(p.x, Bottom(), p.z), 0.0f) >= 0;
    }

    CFishAgent* fish = nullptr;
};

TEST_F(FishTest, SwimsUnderTheSurfaceAndStaysInTheWater) {
    EXPECT_NEAR(Base() - Bottom(), 5.0f, 1e-3f);  // placed at its height
    const vec3 start = fish->GetBody()->GetPosition();
    float travelled = 0.0f;
    vec3 last = start;
    for (int i = 0; i < 30 * 90; ++i) {
        match.Step(1.0f / 30.0f);
        ASSERT_TRUE(InWater());
        ASSERT_LT(Base(), kLakeSurface);
        const vec3 now = fish->GetBody()->GetPosition();
        travelled += Vec3Distance(now, last);
        last = now;
    }
    // At its swimming speed nearly all the time.
    EXPECT_GT(travelled, 0.9f * 90.0f * fish->GetSwimSpeed());
    EXPECT_NEAR(Base() - Bottom(), 5.0f, 0.5f);
}

TEST_F(FishTest, ShotItRisesToTheSurface) {
    match.Run(2.0f);
    CHunterStandIn* hunter = match.AddHunter(kLakeX + 200.0f, kLakeZ);
    ASSERT_EQ(fish->ApplyHit(hunter->GetRef(), 0, 20.0f, CAnimalAgent::kZoneOutside, vec3(),
                             vec3(0, 0, 1), 0, 0),
              1);
    EXPECT_EQ(fish->GetLifeStatus(), CAnimalAgent::kDead);
    EXPECT_EQ(fish->Wounds().GetDeathBlend(), 0.0f);
    float previous = Base();
    for (int i = 0; i < 30 * 4; ++i) {
        match.Step(1.0f / 30.0f);
        EXPECT_GE(Base(), previous - 1e-3f);  // only up
        previous = Base();
    }
    EXPECT_EQ(fish->Wounds().GetDeathBlend(), 1.0f);  // 0.3 a second
    match.Run(2.0f);
    EXPECT_NEAR(Base(), kLakeSurface, 0.2f);
    EXPECT_EQ(fish->HasSplashed(), 1);
    EXPECT_EQ(match.killed.size(), 1u);
}
