// Hit marks on the sample models through the real engine: the count a behaviour
// keeps, hits stored in a bone's frame and shown again on another copy, stuck
// models riding with their object, what is checked before a mark is made, and the
// blood puddle. (What a shot leaves where it lands is the weapon's:
// tests/items/WeaponShotTest.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"
#include "support/LogLines.h"
#include "tests/world/KansasFixture.h"
#include "world/BloodPuddleBehavior.h"
#include "world/HitMarksBehavior.h"
#include "world/WindmillObject.h"
#include "support/FixedSeeds.h"

namespace {

constexpr const char* kBullet = "Data\\CommonFX\\BulletMarks\\Paper\\Bullet.tga";
constexpr const char* kTarget = "Data\\World\\Objects\\Target\\Target.j3d";
constexpr const char* kDeer = "Data\\Animals\\Whitetail\\Whitetail.j3d";
constexpr const char* kArrow = "Data\\World\\Objects\\Bottle\\Bottle.j3d";

void ExpectNear(const vec3& a, const vec3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

mat3 Turned(float pitch, float yaw, float roll) {
    mat3 m;
    AnglesDegToUVN(pitch, yaw, roll, &m);
    return m;
}

class HitMarksTest : public KansasFixture {
protected:
    void SetUp() override {
        KansasFixture::SetUp();
        if (HasFatalFailure())
            return;
        world = services->engine;
        ASSERT_GE(world->LoadResource(kBullet), 0);
        log_lines::Clear(Log());
    }

    C3DObject* Make(const char* model, const vec3& at, const mat3& frame, int count) {
        C3DObject* o = world->GetObject(world->CreateObject(model, at, frame));
        EXPECT_NE(o, nullptr) << model;
        EXPECT_TRUE(AttachHitMarksBehavior(*world, o, count));
        return o;
    }
    std::vector<std::string> Errors() { return log_lines::AtLevel(Log(), 'E'); }

    CWorldServices* world = nullptr;
};

TEST_F(HitMarksTest, AttachingReplacesTheBehaviourAndDefaultsToTwenty) {
    EXPECT_FALSE(AttachHitMarksBehavior(*world, nullptr, 3));
    C3DObject* o = world->GetObject(world->CreateObject(kTarget, vec3(), mat3()));
    o->SetBehavior(new CWindmillObject(nullptr, nullptr));
    ASSERT_TRUE(AttachHitMarksBehavior(*world, o, -1));
    ASSERT_NE(GetHitMarks(o), nullptr);
    EXPECT_EQ(GetHitMarks(o)->GetCapacity(), 20);
    EXPECT_EQ(GetHitMarks(o)->GetBehaviorType(), CObjectBehavior::kBehaviorHitMarks);
    ASSERT_TRUE(AttachHitMarksBehavior(*world, o, 0));
    EXPECT_EQ(GetHitMarks(o)->GetCapacity(), 0);
    o->SetBehavior(new CWindmillObject(nullptr, nullptr));
    EXPECT_EQ(GetHitMarks(o), nullptr);  // another behaviour is no hit-marks one
}

// After every addition at most capacity - 1 marks stay, the newest ones; a capacity
// of 0 keeps nothing and answers 0.
TEST_F(HitMarksTest, MarksAreCappedAndTheOldestGoesFirst) {
    const struct {
        int capacity;
        int shots;
        int kept;
        int answer;
    } cases[] = {{-1, 25, 19, 1}, {0, 3, 0, 0}, {1, 4, 0, 1}, {5, 5, 4, 1}};
    for (const auto& c : cases) {
        C3DObject* target = Make(kTarget, vec3(0, 0, 0), mat3(), c.capacity);
        CHitMarksBehavior& marks = *GetHitMarks(target);
        for (int i = 0; i < c.shots; ++i) {
            const vec3 at(-6.0f + 0.5f * float(i), 12.0f, -0.5f);
            EXPECT_EQ(marks.PlaceHitMark(kBullet, at, vec3(0, 0, 1), -1, 0.5f, 1.0f, 0, nullptr,
                                         nullptr, 0),
                      c.answer)
                << c.capacity;
        }
        ASSERT_EQ(target->GetDecalCount(), c.kept) << c.capacity;
        ASSERT_EQ(int(marks.GetDecals().size()), c.kept) << c.capacity;
        for (int i = 0; i < c.kept; ++i) {
            // The newest marks, in the order they were made, on the mesh and in the list.
            const CDecal* decal = target->GetDecal(i);
            vec3 point, direction;
            target->GetDecalPlace(*decal, &point, &direction);
            EXPECT_FLOAT_EQ(point.x, -6.0f + 0.5f * float(c.shots - c.kept + i)) << c.capacity;
            EXPECT_EQ(marks.GetDecals()[size_t(i)], decal->id);
            EXPECT_EQ(decal->texture, world->FindResource(kBullet));
        }
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HitMarksTest, StuckObjectsAreCappedAndReleased) {
    C3DObject* target = Make(kTarget, vec3(10, 0, 10), mat3(), 3);
    std::vector<int> arrows;
    for (int i = 0; i < 4; ++i) {
        arrows.push_back(world->CreateObject(kArrow, vec3(10, 12, 10), mat3()));
        GetHitMarks(target)->AttachObject(arrows.back(), -1);
    }
    // Two stay (capacity - 1); the two oldest arrows are gone from the world.
    ASSERT_EQ(GetHitMarks(target)->GetStuckObjects().size(), 2u);
    EXPECT_EQ(world->GetObject(arrows[0]), nullptr);
    EXPECT_EQ(world->GetObject(arrows[1]), nullptr);
    EXPECT_EQ(GetHitMarks(target)->GetStuckObjects()[0].objectId, arrows[2]);

    C3DObject* none = Make(kTarget, vec3(), mat3(), 0);
    const int arrow = world->CreateObject(kArrow, vec3(), mat3());
    GetHitMarks(none)->AttachObject(arrow, -1);
    EXPECT_EQ(world->GetObject(arrow), nullptr);  // a capacity of 0 keeps nothing
    GetHitMarks(none)->AttachObject(none->GetId(), -1);
    EXPECT_NE(world->GetObject(none->GetId()), nullptr);  // never itself

    // Replacing the behaviour releases the stuck arrows with it.
    AttachHitMarksBehavior(*world, target, -1);
    world->UpdateScene(0.0f);
    EXPECT_EQ(world->GetObject(arrows[2]), nullptr);
    EXPECT_EQ(world->GetObject(arrows[3]), nullptr);
}

// An arrow stuck in a turning, moving object rides with it, takes its visibility and
// is forgotten once something else released it.
TEST_F(HitMarksTest, StuckObjectsRideWithTheirOwner) {
    C3DObject* target = Make(kTarget, vec3(100, 5, 50), Turned(0, 30, 0), -1);
    C3DObject* arrow =
        world->GetObject(world->CreateObject(kArrow, vec3(102, 15, 49), Turned(10, 200, 0)));
    GetHitMarks(target)->AttachObject(arrow->GetId(), -1);
    const vec3 offset = arrow->GetPosition() - target->GetPosition();
    const mat3 relative =
        MatrixMul(Mat3Transpose(target->GetOrientation()), arrow->GetOrientation());

    const mat3 turn = Turned(0, 75, 0);
    target->SetPosition(vec3(-40, 20, 8));
    target->SetOrientation(MatrixMul(turn, target->GetOrientation()));
    target->SetVisibility(0.25f);
    world->UpdateScene(0.1f);
    ExpectNear(arrow->GetPosition(), target->GetPosition() + Mat3Apply(turn, offset), 1e-3f,
               "position");
    ExpectNear(arrow->GetOrientation().n, MatrixMul(target->GetOrientation(), relative).n, 1e-4f,
               "orientation");
    EXPECT_EQ(arrow->GetVisibility(), 0.25f);

    world->ReleaseObject(arrow->GetId());
    world->UpdateScene(0.1f);
    EXPECT_TRUE(GetHitMarks(target)->GetStuckObjects().empty());
}

// A hit stored in the frame of a turned bone of a scaled, turned deer lands at the
// shot's point and direction when shown again on a copy in the same pose, and moves
// with a copy that stands elsewhere. Compute-only never touches the mesh.
TEST_F(HitMarksTest, StoredHitsAreShownAgainInTheirBonesFrame) {
    const mat3 frame = Turned(0, 40, 0);
    auto makeDeer = [&](const vec3& at) {
        C3DObject* deer = Make(kDeer, at, frame, -1);
        deer->SetScale(1.3f);
        CSkeletonController* skeleton = deer->GetSkeletonController();
        skeleton->SetBoneExtraRotation("Head", Turned(25, -30, 10));
        return deer;
    };
    C3DObject* shot = makeDeer(vec3(50, 8, -20));
    const int head = shot->GetSkeletonController()->FindBone("Head");
    ASSERT_GE(head, 0);
    const vec3 point(51.5f, 27.0f, -8.0f);
    const vec3 direction = Vec3Normalize(vec3(-0.3f, -0.2f, -1.0f));
    vec3 local, localDirection;
    EXPECT_EQ(GetHitMarks(shot)->PlaceHitMark(nullptr, point, direction, head, 0, 0, 0, &local,
                                              &localDirection, 1),
              1);
    EXPECT_EQ(shot->GetDecalCount(), 0);

    C3DObject* same = makeDeer(vec3(50, 8, -20));
    ASSERT_EQ(
        GetHitMarks(same)->PlaceLocalHitMark(kBullet, local, localDirection, head, 1.5f, 1.0f, 0),
        1);
    ASSERT_EQ(same->GetDecalCount(), 1);
    vec3 shown, shownDirection;
    same->GetDecalPlace(*same->GetDecal(0), &shown, &shownDirection);
    ExpectNear(shown, point, 1e-3f, "point");
    ExpectNear(shownDirection, direction, 1e-4f, "direction");

    C3DObject* moved = makeDeer(vec3(-300, 40, 90));
    GetHitMarks(moved)->PlaceLocalHitMark(kBullet, local, localDirection, head, 1.5f, 1.0f, 0);
    ASSERT_EQ(moved->GetDecalCount(), 1);
    moved->GetDecalPlace(*moved->GetDecal(0), &shown, &shownDirection);
    ExpectNear(shown - moved->GetPosition(), point - shot->GetPosition(), 1e-3f, "moved point");

    // A model shown at the stored hit points along the shot and stays stuck.
    ASSERT_EQ(GetHitMarks(same)->StickLocalObject(kArrow, local, localDirection, head), 1);
    ASSERT_EQ(GetHitMarks(same)->GetStuckObjects().size(), 1u);
    const C3DObject* stuck = world->GetObject(GetHitMarks(same)->GetStuckObjects()[0].objectId);
    ExpectNear(stuck->GetPosition(), point, 1e-3f, "stuck point");
    ExpectNear(stuck->GetOrientation().n, direction, 1e-4f, "stuck direction");
}

// A mark whose texture is not loaded, or whose bone the model lacks, is left out
// without a word (the behaviour writes no log line); an arrow that cannot be kept
// is not left in the air.
TEST_F(HitMarksTest, MissingTexturesAndBonesSkipTheMarkSilently) {
    C3DObject* deer = Make(kDeer, vec3(), mat3(), -1);
    CHitMarksBehavior& marks = *GetHitMarks(deer);
    vec3 local, dir;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marks.PlaceHitMark("Data\\Nowhere.tga", vec3(0, 10, 0), vec3(0, 0, 1), -1, 1, 1,
                                     0, nullptr, nullptr, 0),
                  0);
        EXPECT_EQ(marks.PlaceHitMark(kBullet, vec3(0, 10, 0), vec3(0, 0, 1), 99, 1, 1, 0, &local,
                                     &dir, 1),
                  0);
        EXPECT_EQ(marks.PlaceLocalHitMark(kBullet, vec3(), vec3(0, 0, 1), 93, 1, 1, 0), 0);
    }
    EXPECT_EQ(deer->GetDecalCount(), 0);
    const int arrow = world->CreateObject(kArrow, vec3(), mat3());
    marks.AttachObject(arrow, 99);
    EXPECT_EQ(world->GetObject(arrow), nullptr);
    EXPECT_TRUE(marks.GetStuckObjects().empty());

    // A target has no bones at all.
    C3DObject* target = Make(kTarget, vec3(), mat3(), -1);
    EXPECT_EQ(GetHitMarks(target)->PlaceHitMark(kBullet, vec3(0, 12, 0), vec3(0, 0, 1), 0, 1, 1, 0,
                                                nullptr, nullptr, 0),
              0);
    EXPECT_EQ(GetHitMarks(target)->PlaceLocalHitMark(kBullet, vec3(), vec3(0, 0, 1), 0, 1, 1, 0),
              0);
    EXPECT_EQ(target->GetDecalCount(), 0);
    EXPECT_EQ(log_lines::Tagged(Log()), std::vector<std::string>{});
}

TEST_F(HitMarksTest, BloodPuddleGrowsOverThirtySeconds) {
    C3DObject* deer = world->GetObject(world->CreateObject(kDeer, vec3(), mat3()));
    C3DObject* puddle = CBloodPuddleBehavior::CreateOn(deer);
    ASSERT_NE(puddle, nullptr);
    auto* blood = dynamic_cast<CBloodPuddleBehavior*>(puddle->GetBehavior());
    ASSERT_NE(blood, nullptr);
    EXPECT_FLOAT_EQ(blood->GetFullScale(), 12.0f / 30.0f);  // the layer's size 12
    EXPECT_EQ(CBloodPuddleBehavior(3.0f).GetFullScale(), 0.2f);
    EXPECT_EQ(CBloodPuddleBehavior(90.0f).GetFullScale(), 1.0f);
    world->UpdateScene(7.5f);
    world->UpdateScene(0.0f);  // a quarter of the way: sqrt(0.25)
    EXPECT_FLOAT_EQ(puddle->GetOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(puddle->GetScale(), 0.5f * 0.4f);
    puddle->SetVisibility(0.0f);  // hidden, it does not age
    world->UpdateScene(100.0f);
    puddle->SetVisibility(1.0f);
    world->UpdateScene(22.5f);
    world->UpdateScene(0.0f);
    EXPECT_FLOAT_EQ(puddle->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(puddle->GetScale(), 0.4f);
}

}  // namespace
