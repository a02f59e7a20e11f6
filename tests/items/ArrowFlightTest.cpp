// Arrows in flight: how they fly, what becomes of them when they hit, and that
// none is left behind when they hit nothing; the bolt seated on the crossbow.
#include <gtest/gtest.h>

#include "engine/world/SceneObject.h"
#include "items/CrossbowItem.h"
#include "items/ShotImpact.h"
#include "tests/items/ItemFixture.h"
#include "tests/items/ShotFixtures.h"
#include "world/HitMarksBehavior.h"

namespace {

const char* const kBoard = "Data\\World\\Objects\\Target\\Target.j3d";

class Arrows : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        crossbow = Make<CCrossbowItem>("Crossbow");
        ASSERT_NE(crossbow, nullptr);
    }
    // Frames until no arrow flies (at most `frames`).
    bool FlyOut(int frames = 200) {
        return StepUntil(
            *crossbow, [&] { return crossbow->GetArrowsInFlight().empty(); }, frames);
    }
    CCrossbowItem* crossbow = nullptr;
    const vec3 muzzle{0.0f, 17.0f, 0.0f};
    const vec3 ahead{0.0f, 0.0f, 1.0f};
};

}  // namespace

// The crossbow's bolt seated at its "@arrow" point, in both of the hunter's views,
// shows while a bolt is loaded: it goes with the shot and comes back with the
// reload.
TEST_F(Arrows, TheSeatedBoltShowsWhileOneIsLoaded) {
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson})
        ASSERT_NE(crossbow->GetSeatedBolt(view), nullptr) << "view " << view;
    for (int loaded : {0, 1, 0, 1}) {
        crossbow->SetLoadedBullets(loaded);
        Step(*crossbow);
        for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson})
            EXPECT_EQ(crossbow->GetSeatedBolt(view)->GetVisibility(), loaded ? 1.0f : 0.0f)
                << "view " << view << ", " << loaded << " loaded";
    }
}

TEST_F(Arrows, FlightUnderDragAndGravity) {
    CBowItem::Arrow still;
    crossbow->IntegrateFlight(&still, 0.035f);  // steps 0.01, 0.01, 0.01, 0.005
    EXPECT_FLOAT_EQ(still.fallSpeed, 3.5f);
    // The drag takes a little of the fall as well.
    EXPECT_NEAR(still.velocity.y, -(0.01f * 1 + 0.01f * 2 + 0.01f * 3 + 0.005f * 3.5f), 1e-4f);
    crossbow->IntegrateFlight(&still, 3.0f);
    EXPECT_EQ(still.fallSpeed, CBowItem::kMaxFallSpeed);

    CBowItem::Arrow flying;
    flying.velocity = vec3(0, 0, 1000);
    crossbow->IntegrateFlight(&flying, 0.01f);
    // Friction 0.02: the speed loses 0.02 % in a step of 0.01 s.
    EXPECT_NEAR(flying.velocity.z, 1000.0f * (1.0f - 0.01f * 0.02f), 1e-3f);
    EXPECT_FLOAT_EQ(flying.velocity.y, -0.01f);
}

TEST_F(Arrows, AnArrowFadesInFliesAndComesToRestInABoard) {
    const int board = World().CreateObject(kBoard, vec3(0, 0, 300), mat3());
    ASSERT_EQ(crossbow->AlternateUse(muzzle, ahead, 1), 1);
    ASSERT_EQ(crossbow->GetArrowsInFlight().size(), 1u);
    const CBowItem::Arrow& arrow = crossbow->GetArrowsInFlight()[0];
    EXPECT_EQ(arrow.launchPoint, vec3(0, 17, 8));
    EXPECT_NEAR(Vec3Length(arrow.velocity), 1000.0f, 1e-2f) << "100 m a second";
    C3DObject* object = World().GetObject(arrow.object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetVisibility(), 0.0f);
    Step(*crossbow);
    EXPECT_NEAR(object->GetVisibility(), 4.0f / 30.0f, 1e-5f);
    EXPECT_GT(crossbow->GetArrowsInFlight()[0].position.z, 8.0f);

    ASSERT_TRUE(FlyOut());
    ASSERT_EQ(crossbow->GetStuckArrows().size(), 1u);
    C3DObject* stuck = World().GetObject(crossbow->GetStuckArrows()[0]);
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(stuck->GetVisibility(), 1.0f);
    EXPECT_NEAR(stuck->GetPosition().z, 299.5f - CBowItem::kRestBack, 0.05f)
        << "set back along its flight from the board's face";
    EXPECT_EQ(hunter->SoundTypes(), (std::vector<int>{kSoundBowShot, kSoundArrowImpact}));
    World().ReleaseObject(board);

    // Released with the bow.
    const int id = crossbow->GetStuckArrows()[0];
    crossbow->Release();
    EXPECT_EQ(World().GetObject(id), nullptr);
    EXPECT_TRUE(crossbow->GetStuckArrows().empty());
}

// A board of the level keeps the marks its level gave it (CHitMarksBehavior): the
// bolt that hits it stays stuck in it, beside the crossbow's mark.
TEST_F(Arrows, ATargetKeepsItsArrowAndAnAnimalsIsGone) {
    ASSERT_NE(CreateKansas(), nullptr);  // a board of the level is a target
    C3DObject* target = CPlayableLevel::Of(*kansas)->GetTargets().front();
    auto* marks = dynamic_cast<CHitMarksBehavior*>(target->GetBehavior());
    ASSERT_NE(marks, nullptr) << "the level's targets keep hit marks";
    C3DHelper centre;
    ASSERT_TRUE(target->GetHelper("@target", &centre));
    crossbow->AlternateUse(centre.position + vec3(0, 0, -200), ahead, 1);
    const int arrow = crossbow->GetArrowsInFlight()[0].object;
    ASSERT_TRUE(FlyOut());
    ASSERT_EQ(marks->GetStuckObjects().size(), 1u);
    EXPECT_EQ(marks->GetStuckObjects()[0].objectId, arrow);
    ASSERT_EQ(target->GetDecalCount(), 1) << (Lines('E').empty() ? "" : Lines('E').back());
    EXPECT_EQ(target->GetDecal(0)->texture,
              World().FindResource("Data\\CommonFX\\BulletMarks\\Paper\\Arrow.tga"));
    EXPECT_TRUE(crossbow->GetStuckArrows().empty()) << "the target took it";

    // An animal: the hit is resolved from the launch point and the arrow is gone.
    const int body = World().CreateObject(kBoard, vec3(0, 200, 300), mat3());
    CTestAnimal deer(body, 1);
    hunter->agents = {&deer};
    crossbow->AlternateUse(vec3(0, 217, 0), ahead, 1);
    const int shot = crossbow->GetArrowsInFlight()[0].object;
    ASSERT_TRUE(FlyOut());
    ASSERT_EQ(deer.hits.size(), 1u);
    EXPECT_EQ(deer.hits[0].shooter, vec3(0, 217, 8));
    EXPECT_EQ(deer.hits[0].end, deer.hits[0].point);
    EXPECT_EQ(World().GetObject(shot), nullptr);
    EXPECT_TRUE(crossbow->GetStuckArrows().empty());
}

TEST_F(Arrows, AThousandArrowsLeaveNoneBehind) {
    const int objects = World().GetObjectCount();
    // Into the empty sky: nothing to hit, so they fly until their time is up.
    for (int i = 0; i < 1000; ++i) {
        crossbow->AlternateUse(muzzle, Vec3Normalize(vec3(0, 1, 1)), static_cast<uint32_t>(i));
        EXPECT_LE(crossbow->GetArrowsInFlight().size(), size_t(CBowItem::kMaxArrowsInFlight));
    }
    EXPECT_EQ(World().GetObjectCount(), objects + CBowItem::kMaxArrowsInFlight);
    ASSERT_TRUE(FlyOut(static_cast<int>(CBowItem::kMaxFlightSeconds * 30) + 60));
    EXPECT_EQ(World().GetObjectCount(), objects);

    // Into the level's ground: they come to rest, the oldest make room.
    ASSERT_NE(CreateKansas(), nullptr);
    const float ground = World().GetTerrainHeight(0, 200, 0);
    const int level = World().GetObjectCount();
    for (int i = 0; i < 1000; ++i) {
        crossbow->AlternateUse(vec3(0, ground + 17, 100), Vec3Normalize(vec3(0, -1, 2)),
                               static_cast<uint32_t>(i));
        Step(*crossbow);
    }
    ASSERT_TRUE(FlyOut());
    EXPECT_EQ(crossbow->GetStuckArrows().size(), size_t(CBowItem::kMaxStuckArrows));
    EXPECT_EQ(World().GetObjectCount(), level + CBowItem::kMaxStuckArrows);
    crossbow->Release();
    EXPECT_EQ(World().GetObjectCount(), level);

    // Out over the level's edge.
    CCrossbowItem* second = Make<CCrossbowItem>("Crossbow");
    second->AlternateUse(vec3(1170, ground + 300, 0), vec3(1, 0, 0), 1);
    ASSERT_TRUE(StepUntil(
        *second, [&] { return second->GetArrowsInFlight().empty(); }, 30));
}
