// The animation controller: playback modes, frame events, blend order and
// weights, and the frames it hands the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "model/3DAnim.h"
#include "model/3DModel.h"
#include "tests/model/ModelSetFixture.h"

namespace {

// Fixture for the animation controller. Each test gets its own resource set, a controller built
// over it, and a buck model placed at the origin.
class AnimTest : public ModelSetTest {
protected:
    void SetUp() override {
        // The order of these resources sets the animations' indices, so walk is 0, run 1, head 2
        // and blink 3; the model file adds no animation. Any later test that expects those indices
        // depends on this order.
        for (const char* f : {"Data\\buck.j3d", "Data\\walk.skl", "Data\\run.skl", "Data\\head.skl",
                              "Data\\blink.mtg"})
            ASSERT_GE(set.AddResource(f), 0) << f;
        // Init has to run after every resource is added, or the table it builds is missing them.
        ASSERT_EQ(anim.Init(), 1);
        buck = world.GetObject(world.CreateObject("Data\\buck.j3d", vec3(), Mat3Identity()));
        ASSERT_NE(buck, nullptr);
        walk = anim.FindAnimationByName("Data\\walk.skl");
        run = anim.FindAnimationByName("Data\\run.skl");
        head = anim.FindAnimationByName("Data\\head.skl");
        blink = anim.FindAnimationByName("Data\\blink.mtg");
        // Stops the test before any of the four pointers is dereferenced as null.
        ASSERT_TRUE(walk && run && head && blink);
    }
    // The angle (degrees) of the buck's Leg about x in its current pose.
    float LegAngle() {
        CSkeletonController* skeleton = buck->GetSkeletonController(0);
        vec3 p;
        quat q;
        EXPECT_TRUE(skeleton->GetBoneLocalPose(skeleton->FindBone("Leg"), &p, &q));
        // A rotation of θ about x has q.x = sin(θ/2) and q.w = cos(θ/2), so 2·atan2(q.x, q.w)
        // gives θ in radians, and the constant turns that into degrees. For 30°: q.x≈0.2588,
        // q.w≈0.9659, atan2≈0.2618, doubled 0.5236, times 57.29578 = 30.0.
        return 2.0f * std::atan2(q.x, q.w) * 57.29578f;
    }

    // set is declared before anim because anim is constructed from it. Members are built in
    // declaration order, so swapping the two would hand anim a set that is not yet constructed.
    C3DModel set{&world};
    C3DAnim anim{set};
    C3DObject* buck = nullptr;
    AnimState *walk = nullptr, *run = nullptr, *head = nullptr, *blink = nullptr;
};

}  // namespace

TEST_F(AnimTest, InitListsTheAnimationsInSetOrderWithDefaults) {
    // Four animations are expected. Each one's index is its place in set order, stored as a float,
    // and each starts stopped at 30 frames a second with weight 0.
    EXPECT_EQ(anim.GetAnimationCount(), 4) << "the model is no animation";
    const AnimState* states[] = {walk, run, head, blink};
    const int frames[] = {10, 12, 8, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(states[i]->index, static_cast<float>(i));
        EXPECT_EQ(states[i]->frameCount, frames[i]);
        EXPECT_EQ(states[i]->speed, 30.0f);
        EXPECT_EQ(states[i]->mode, kAnimStopped);
        EXPECT_EQ(states[i]->weight, 0.0f);
    }
    EXPECT_EQ(anim.FindAnimationByName("data\\walk.skl"), nullptr) << "names match exactly";
}

TEST_F(AnimTest, AnAnimationFoundByNameOnceIsReachedByItsPlaceUntilTheTableChanges) {
    const unsigned version = anim.GetTableVersion();
    const char* names[] = {"Data\\walk.skl", "Data\\run.skl", "Data\\head.skl", "Data\\blink.mtg"};
    std::vector<int> slots;
    for (const char* name : names) {
        const int slot = anim.FindAnimation(name);
        ASSERT_GE(slot, 0) << name;
        EXPECT_EQ(anim.GetAnimation(slot), anim.FindAnimationByName(name)) << name;
        slots.push_back(slot);
    }
    EXPECT_EQ(anim.GetStates().size(), 4u);
    EXPECT_EQ(anim.FindAnimation("data\\walk.skl"), -1) << "names match exactly";
    EXPECT_EQ(anim.FindAnimation(nullptr), -1);
    // -1, 4 (one past the last of four slots) and 1000 are all outside the table.
    for (int outside : {-1, 4, 1000}) EXPECT_EQ(anim.GetAnimation(outside), nullptr) << outside;
    EXPECT_EQ(anim.GetTableVersion(), version) << "finding and reaching change nothing";
    // Changing every state through the list of places keeps the table (and the places).
    for (AnimState* state : anim.GetStates()) state->weight = 0.5f;
    EXPECT_EQ(walk->weight, 0.5f);
    EXPECT_EQ(anim.GetTableVersion(), version);
    // A new table (Init) and a table its user may have changed both tell the finders.
    ASSERT_EQ(anim.Init(), 1);
    EXPECT_NE(anim.GetTableVersion(), version);
    EXPECT_EQ(anim.GetAnimation(slots[0]), anim.FindAnimationByName(names[0]));
    const unsigned afterInit = anim.GetTableVersion();
    // Non-const access to the table counts as a change. After the erase, the name is no longer
    // found and three states remain.
    anim.GetAnimations().erase(names[0]);
    EXPECT_NE(anim.GetTableVersion(), afterInit);
    EXPECT_EQ(anim.FindAnimation(names[0]), -1);
    EXPECT_EQ(anim.GetStates().size(), 3u);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(anim.GetAnimation(anim.FindAnimation(names[i])),
                  anim.FindAnimationByName(names[i]))
            << names[i];
    anim.GetAnimations().clear();
    EXPECT_EQ(anim.GetAnimation(0), nullptr) << "an emptied table reaches nothing";
}

// One playing animation (walk, 10 frames) advanced once; nothing is applied.
struct AdvanceCase {
    const char* what;
    int mode, repeats;
    float speed, start, dt;
    // Any other value overrides walk's frame count for that case, to test loops of one frame or
    // none.
    int frames;  // -1: the animation's own 10
    std::vector<float> events;
    // played is the number of frames advanced, signed. At 30 fps for 0.5 s that is 15, so a
    // 10-frame loop from 0 ends at position 5.
    float position, played;
    int modeAfter, repeatsAfter;
    std::vector<float> fired;
};

TEST_F(AnimTest, AdvancingFollowsTheModesAndFiresThePassedEvents) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AdvanceCase cases[] = {
        {"loop 10 frames at 30 fps for 0.5 s", 2, 0, 30, 0, 0.5f, -1, {3, 8}, 5, 15, 2, 0, {3}},
        {"loop across the end fires the first frames too",
         2,
         0,
         30,
         8,
         0.1f,
         -1,
         {0, 1, 5, 9},
         1,
         3,
         2,
         0,
         {0, 1, 9}},
        {"play once passing the last frame stops there",
         1,
         0,
         30,
         8,
         0.1f,
         -1,
         {9, 2},
         9,
         9,
         0,
         0,
         {9}},
        {"play with one repeat wraps and counts down",
         1,
         1,
         30,
         8,
         0.1f,
         -1,
         {0, 5},
         1,
         1,
         1,
         0,
         {0}},
        {"backwards loop wraps by the last frame",
         2,
         0,
         -30,
         2,
         0.1f,
         -1,
         {1, 5, 9},
         8,
         -3,
         2,
         0,
         {1, 9}},
        {"backwards play once stops at frame 0",
         1,
         0,
         -30,
         2,
         0.1f,
         -1,
         {0, 1, 2},
         0,
         0,
         0,
         0,
         {1, 2}},
        {"speed 0 moves nothing and fires nothing", 2, 0, 0, 3, 1.0f, -1, {3}, 3, 0, 2, 0, {}},
        {"a stopped animation stays", 0, 0, 30, 3, 1.0f, -1, {4}, 3, 0, 0, 0, {}},
        {"a loop of one frame stays at 0", 2, 0, 30, 0, 0.5f, 1, {0}, 0, 15, 2, 0, {}},
        {"a loop of no frames stays at 0", 2, 0, 30, 0, 0.5f, 0, {0}, 0, 15, 2, 0, {}},
        {"play with repeats of no frames stays at 0", 1, 3, 30, 0, 0.5f, 0, {}, 0, 0, 1, 2, {}},
        {"a frame time that is not a number moves nothing",
         2,
         0,
         30,
         4,
         nan,
         -1,
         {5},
         4,
         0,
         2,
         0,
         {}},
    };
    // Init runs for every case so no case inherits the previous one's frame count, events or mode.
    // walk is looked up again because Init builds a new table.
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(anim.Init(), 1);
        walk = anim.FindAnimationByName("Data\\walk.skl");
        walk->mode = c.mode;
        walk->repeats = c.repeats;
        walk->speed = c.speed;
        walk->position = c.start;
        if (c.frames >= 0)
            walk->frameCount = c.frames;
        // Each event's value is its frame times 100, so the check below can tie a fired event back
        // to the one pushed here.
        for (float f : c.events) walk->events.push_back(AnimEvent{f, static_cast<int>(f) * 100});
        // All three apply flags are zero, so only advancing and event firing are checked.
        ASSERT_EQ(anim.Update(buck, c.dt, 0, 0, 0), 1);
        EXPECT_FLOAT_EQ(walk->position, c.position);
        EXPECT_FLOAT_EQ(walk->played, c.played);
        EXPECT_EQ(walk->mode, c.modeAfter);
        EXPECT_EQ(walk->repeats, c.repeatsAfter);
        std::vector<float> fired;
        for (const AnimEvent* e : anim.GetFiredEvents()) {
            fired.push_back(e->frame);
            EXPECT_EQ(e->owner, walk);
            EXPECT_EQ(e->value, static_cast<int>(e->frame) * 100);
        }
        EXPECT_EQ(fired, c.fired);
    }
}

// A loop's position after a frame is the remainder of where it got to by the
// frame count (plus the last frame when that is negative), to the bit, whether
// the frame passed the end once, several times or went backwards past 0.
TEST_F(AnimTest, ALoopWrapsToTheExactRemainderOfItsFrameCount) {
    const struct {
        float start, delta;
    } cases[] = {
        {9.5f, 0.5f},   {9.9f, 10.1f}, {0.3f, 19.7f},  {9.99999f, 9.99999f},
        {7.1f, 3.3f},   {0.3f, 25.0f}, {4.0f, 55.25f}, {5.0f, -7.5f},
        {0.25f, -0.5f}, {0.0f, 0.0f},  {3.0f, -30.5f}, {0.1f, 9.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.delta);
        // walk is not reset between these cases. Each case sets mode, position and speed itself,
        // and the frame count stays at 10.
        walk->mode = kAnimLoop;
        walk->position = c.start;
        walk->speed = c.delta < 0.0f ? -1.0f : 1.0f;
        // With speed ±1 and a frame time of |delta|, the position moves by exactly delta frames.
        ASSERT_EQ(anim.Update(buck, std::fabs(c.delta), 0, 0, 0), 1);
        // Example {5.0, -7.5}: the sum is -2.5, fmod keeps -2.5, and adding 9 gives 6.5. Example
        // {3.0, -30.5}: the sum is -27.5, fmod gives -7.5, and adding 9 gives 1.5. EXPECT_EQ then
        // compares the result bit for bit.
        float expected = std::fmod(c.start + c.delta, 10.0f);
        if (expected < 0.0f)
            expected += 9.0f;
        EXPECT_EQ(walk->position, expected);
    }
}

TEST_F(AnimTest, BlendFramesAreRoundedClampedAndWrapped) {
    struct Case {
        float position;
        int mode, frames;
        int a, b;
        float fraction;
    } const cases[] = {
        {4.99995f, 1, 10, 5, 6, 0.0f},  // rounding after subtracting 0.4999
        {3.0f, 2, 10, 3, 4, 0.0f},     {3.25f, 2, 10, 3, 4, 0.25f},
        {9.2f, 2, 10, 9, 0, 0.2f},  // after the last frame a loop blends into frame 0
        {9.2f, 1, 10, 9, 9, 0.2f},  // and any other mode holds the last
        {-3.0f, 2, 10, 0, 1, 0.0f},    {42.0f, 1, 10, 9, 9, 1.0f},
        {0.5f, 2, 1, 0, 0, 0.5f},      {3.0f, 2, 0, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        AnimState s;
        s.position = c.position;
        s.mode = c.mode;
        s.frameCount = c.frames;
        // These sentinels make any output that GetBlendFrames leaves unwritten fail the checks
        // below.
        int a = -7, b = -7;
        float fraction = -7.0f;
        C3DAnim::GetBlendFrames(s, &a, &b, &fraction);
        EXPECT_EQ(a, c.a) << c.position << " of " << c.frames;
        EXPECT_EQ(b, c.b) << c.position << " of " << c.frames;
        EXPECT_NEAR(fraction, c.fraction, 1e-5f) << c.position << " of " << c.frames;
    }
}

TEST_F(AnimTest, NormalisedWeightsGiveEarlierBonesAnimationsPrecedence) {
    walk->weight = 0.6f;
    run->weight = 0.5f;
    blink->weight = 0.7f;
    // Each bones animation gets its weight times what is left over. walk takes 0.6 of 1, leaving
    // 0.4. run gets 0.5 × 0.4 = 0.2. head, at weight 0, gets nothing.
    ASSERT_EQ(anim.Update(buck, 0.0f, 1, 1, 1), 1);
    EXPECT_FLOAT_EQ(walk->normalisedWeight, 0.6f);
    EXPECT_FLOAT_EQ(run->normalisedWeight, 0.2f);
    EXPECT_FLOAT_EQ(head->normalisedWeight, 0.0f);
    EXPECT_FLOAT_EQ(blink->normalisedWeight, 0.7f) << "morph targets are not layered";
}

TEST_F(AnimTest, TheFirstWeightedBonesAnimationIsAppliedInFull) {
    walk->weight = 0.3f;
    walk->position = 3.0f;
    ASSERT_EQ(anim.Update(buck, 0.0f, 1, 0, 0), 1);
    // Frame 3 gives 30°, so walk's Leg turns by 10° per frame.
    EXPECT_NEAR(LegAngle(), 30.0f, 0.01f) << "frame 3 at weight 1.0, not 0.3";

    walk->position = 4.99995f;
    // 4.99995 rounds to frame 5, which gives 50°.
    ASSERT_EQ(anim.Update(buck, 0.0f, 1, 0, 0), 1);
    EXPECT_NEAR(LegAngle(), 50.0f, 0.01f) << "frame 5";

    // A later one goes over it by its own weight.
    walk->position = 3.0f;
    run->weight = 0.5f;
    ASSERT_EQ(anim.Update(buck, 0.0f, 1, 0, 0), 1);
    // run sits at frame 0 and is laid over walk's 30° at weight 0.5, giving about 15°.
    EXPECT_NEAR(LegAngle(), 15.0f, 0.05f);

    // Raising an index moves the animation later in the blend order.
    walk->weight = 1.0f;
    // Adding the animation count (4) puts walk's index above every other index.
    // InvalidateBlendOrder is called before the next Update so the new index is taken into
    // account.
    walk->index += static_cast<float>(anim.GetAnimationCount());
    anim.InvalidateBlendOrder();
    ASSERT_EQ(anim.Update(buck, 0.0f, 1, 0, 0), 1);
    EXPECT_NEAR(LegAngle(), 30.0f, 0.01f) << "run first (frame 0), walk over it in full";
}

TEST_F(AnimTest, MorphTargetsApplyOnlyWhenAsked) {
    blink->weight = 1.0f;
    blink->position = 5.0f;
    CSkeletonController* skeleton = buck->GetSkeletonController(0);
    // The fourth argument gates morph targets. With it at 0, blink's weight of 1 leaves morph 0
    // untouched; the second call sets it.
    ASSERT_EQ(anim.Update(buck, 0.0f, 1, 0, 0), 1);
    EXPECT_FLOAT_EQ(skeleton->GetMorphWeight(0), 0.0f);
    ASSERT_EQ(anim.Update(buck, 0.0f, 1, 1, 0), 1);
    EXPECT_FLOAT_EQ(skeleton->GetMorphWeight(0), 1.0f);
}

TEST_F(AnimTest, AnObjectOfAnotherKindIsRefusedBeforeAnythingMoves) {
    Write("Data\\smoke.par",
          "particles 1\ntexture \"Data\\smoke.tex\"\nrate 10\nlife 1\nspeed 1\nsize 1\nend\n");
    C3DObject* smoke =
        world.GetObject(world.CreateObject("Data\\smoke.par", vec3(), Mat3Identity()));
    ASSERT_NE(smoke, nullptr);
    ASSERT_NE(smoke->GetKind(), kObjectModel);
    walk->mode = kAnimLoop;
    walk->events.push_back(AnimEvent{1.0f, 0});
    // The particle object is not a model, so Update returns 0 for it, and for null, before walk
    // moves or its event at frame 1 fires.
    EXPECT_EQ(anim.Update(smoke, 0.1f, 1, 1, 0), 0);
    EXPECT_EQ(anim.Update(nullptr, 0.1f, 1, 1, 0), 0);
    EXPECT_EQ(walk->position, 0.0f);
    EXPECT_TRUE(anim.GetFiredEvents().empty());
}

TEST_F(AnimTest, AModelWithoutTheBindingStopsTheUpdateAtThatAnimation) {
    C3DObject* doe = world.GetObject(world.CreateObject("Data\\doe.j3d", vec3(), Mat3Identity()));
    ASSERT_NE(doe, nullptr);
    for (AnimState* s : {walk, run, head}) s->mode = kAnimLoop;
    // walk advances 0.1 s × 30 = 3 frames. run is the animation that fails on the doe, so run and
    // head, which come after it, never advance.
    run->weight = 1.0f;  // walk (index 0) has weight 0: not applied, so it advances
    EXPECT_EQ(anim.Update(doe, 0.1f, 1, 0, 0), 0);
    EXPECT_FLOAT_EQ(walk->position, 3.0f);
    EXPECT_EQ(run->position, 0.0f);
    EXPECT_EQ(head->position, 0.0f);
}
