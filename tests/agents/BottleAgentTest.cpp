// The bottle: made whole or broken from the level's breakable types, shattered by its
// own copy (which tells the others) or by the event from another peer.
#include <gtest/gtest.h>

#include <string>

#include "tests/agents/AgentTestKit.h"
#include "agents/AgentInitData.h"
#include "agents/BottleAgent.h"
#include "engine/world/WorldServices.h"

namespace {

// One breakable type: a whole bottle, and a broken one whose second mesh is its glass.
void AddBottleType(CTestContext& c) {
    // Writes the whole-bottle model into the sample level's files under the same path that
    // LoadResource reads below; it has a single mesh.
    c.kansas.Write("Data\\World\\Objects\\Bottle\\Bottle.j3d",
                   "j3d 1\nbounds -1 0 -1 1 4 1\nlowest 0\nmesh \"Bottle\"\n"
                   "  material \"Glass\" \"Data\\World\\Objects\\Bottle\\Glass.tex\"\n"
                   "  sphere 0 2 0 2\n  box -1 0 -1 1 4 1\nend\n");
    // The broken model has three parts: part 0, "Neck", has no glass suffix, while parts 1 and 2
    // carry it in different case. The shatter test expects only part 1 to reach ApplyGlass.
    c.kansas.Write("Data\\World\\Objects\\Bottle\\Broken.j3d",
                   "j3d 1\nbounds -1 0 -1 1 2 1\nlowest 0\nmesh \"Neck\"\n"
                   "  material \"Glass\" \"Data\\World\\Objects\\Bottle\\Glass.tex\"\n"
                   "  sphere 0 1 0 1\nmesh \"Shards@Glass\"\n"
                   "  material \"Glass\" \"Data\\World\\Objects\\Bottle\\Glass.tex\"\n"
                   "  sphere 0 1 0 1\nmesh \"More@glass\"\n"
                   "  material \"Glass\" \"Data\\World\\Objects\\Bottle\\Glass.tex\"\n"
                   "  sphere 0 1 0 1\nend\n");
    CFakeLevel::BottleType type;
    type.whole = c.kansas.world.LoadResource("Data\\World\\Objects\\Bottle\\Bottle.j3d");
    type.broken = c.kansas.world.LoadResource("Data\\World\\Objects\\Bottle\\Broken.j3d");
    // An ASSERT failing in this void helper leaves only the helper; the calling test carries on
    // with whatever types were pushed.
    ASSERT_GE(type.whole, 0);
    ASSERT_GE(type.broken, 0);
    // As the first type pushed it gets index 0, which is what Placed(0, ...) names, and
    // GetBottleTypeCount becomes 1.
    c.level.bottleTypes.push_back(type);
}

// ObjectIndex selects the level's bottle type; Variant chooses the model, whole for 0 and broken
// for any other value.
CBottleInitData Placed(int32_t type, int32_t variant) {
    CBottleInitData data;
    data.ObjectIndex = type;
    data.Position = vec3(10.0f, 55.0f, 20.0f);
    AnglesDegToUVN(0.0f, 30.0f, 0.0f, &data.Orientation);
    data.Variant = variant;
    return data;
}

}  // namespace

TEST(BottleAgent, MadeWholeOrBrokenAsItsCreationDataSays) {
    CTestContext c;
    AddBottleType(c);
    const CFakeLevel::BottleType type = c.level.bottleTypes[0];
    // Variant 5 checks that any nonzero value means broken, not just 1.
    for (int32_t variant : {0, 1, 5}) {
        CBottleAgent bottle(nullptr);
        const CBottleInitData data = Placed(0, variant);
        ASSERT_EQ(bottle.Init(&data, 1), 1);
        C3DObject* object = bottle.GetObject();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetResourceHandle(), variant ? type.broken : type.whole) << variant;
        EXPECT_EQ(object->GetPosition(), data.Position);
        EXPECT_EQ(object->GetOrientation(), data.Orientation);
        EXPECT_STREQ(bottle.GetName(), "Bottle");
        EXPECT_EQ(bottle.GetType(1), kAgentBottle);
        ASSERT_NE(bottle.GetStatus(), nullptr);
        const int id = bottle.GetObjectId();
        bottle.Done();
        // Done must remove the world object the bottle created, so its id no longer resolves.
        EXPECT_EQ(c.kansas.world.GetObject(id), nullptr);  // released with the agent
    }
    // Each of the three Inits asks the level for hit marks with a count of 0.
    EXPECT_EQ(c.level.hitMarkCounts, (std::vector<int>{0, 0, 0}));
}

TEST(BottleAgent, RefusesATypeTheLevelDoesNotHave) {
    CTestContext c;
    AddBottleType(c);
    const int objects = c.kansas.world.GetObjectCount();
    // -1 and -7 fall below the single type's index 0; 1 and 200 fall at or past the count of 1.
    for (int32_t index : {-1, -7, 1, 200}) {
        CBottleAgent bottle(nullptr);
        const CBottleInitData data = Placed(index, 0);
        EXPECT_EQ(bottle.Init(&data, 1), 0) << index;
        EXPECT_EQ(bottle.GetObject(), nullptr) << index;
    }
    // A refused Init leaves no half-made object in the world.
    EXPECT_EQ(c.kansas.world.GetObjectCount(), objects);
    c.hasLevel = false;
    CBottleAgent bottle(nullptr);
    const CBottleInitData data = Placed(0, 0);
    // Without level services even the valid type 0 is refused.
    EXPECT_EQ(bottle.Init(&data, 1), 0);
    CMovableInitData notABottle;
    EXPECT_EQ(bottle.Init(&notABottle, 1), 0);
}

// The bottle made with isLocal 1 is the copy that decides the shatter and queues the event for the
// other peers.
TEST(BottleAgent, TheAuthoritativeCopyShattersAndTellsTheOthers) {
    CTestContext c;
    AddBottleType(c);
    CBottleAgent bottle(nullptr);
    bottle.SetRef(CObjectRef(-1, 4));
    const CBottleInitData data = Placed(0, 0);
    ASSERT_EQ(bottle.Init(&data, 1), 1);
    const int whole = bottle.GetObjectId();
    bottle.Shatter();
    EXPECT_EQ(c.kansas.world.GetObject(whole), nullptr);
    ASSERT_NE(bottle.GetObject(), nullptr);
    EXPECT_EQ(bottle.GetObject()->GetResourceHandle(), c.level.bottleTypes[0].broken);
    EXPECT_EQ(bottle.GetObject()->GetPosition(), data.Position);
    // The first glass part, whatever its case, gets the type's glass setting.
    EXPECT_EQ(c.level.glass, (std::vector<std::string>{"0:Shards@Glass:1"}));
    // A peer joining from now on makes it broken.
    EXPECT_EQ(static_cast<CBottleInitData*>(bottle.FillInitData())->Variant, 1);
    // Exactly one event is queued. Its sender -1 reaches peer 5 but not a peer whose id is -1, per
    // IsEventForPeer in AgentTest.
    ASSERT_EQ(bottle.GetEventCount(), 1);
    EXPECT_NE(dynamic_cast<const CBottleEvent*>(bottle.GetEvent(0)), nullptr);
    EXPECT_EQ(bottle.GetEvent(0)->SenderId, -1);
    // Its own queued event does not shatter it again.
    bottle.HandleMessages();
    EXPECT_EQ(c.level.glass.size(), 1u);
}

// With isLocal 0 this mirror waits for the event instead of shattering by itself.
TEST(BottleAgent, AMirrorShattersOnTheEventAndPostsNone) {
    CTestContext c;
    AddBottleType(c);
    CBottleAgent mirror(nullptr);
    const CBottleInitData data = Placed(0, 0);
    ASSERT_EQ(mirror.Init(&data, 0), 1);
    mirror.HandleMessages();  // nothing arrived: stays whole
    EXPECT_EQ(mirror.GetObject()->GetResourceHandle(), c.level.bottleTypes[0].whole);

    auto event = std::make_unique<CBottleEvent>();
    // Sender 3 stands for another peer, so the event is applied here.
    event->SenderId = 3;
    mirror.PostEvent(std::move(event));  // as the peer hands on what arrived
    mirror.HandleMessages();
    EXPECT_EQ(mirror.GetObject()->GetResourceHandle(), c.level.bottleTypes[0].broken);
    // HandleMessages leaves the event in the queue; it stays until ClearEvents, and the mirror
    // adds none of its own.
    EXPECT_EQ(mirror.GetEventCount(), 1);  // only the one that arrived
    mirror.ClearEvents();
    EXPECT_EQ(mirror.GetEventCount(), 0);
}
