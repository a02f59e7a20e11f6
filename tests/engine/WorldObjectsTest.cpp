// 3D objects: ids, links through a hierarchy, materials, decals, behaviours, the
// skeleton controller, the camera and the books of drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Util.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/detail/Animation.h"
#include "tests/engine/WorldFixture.h"

namespace {

void ExpectNear(const vec3& a, const vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Parent: helper "@h" at (1, 2, 3) turned 90 degrees of yaw, so its frame is
// U = (0, 0, -1), V = (0, 1, 0), N = (1, 0, 0). Child: "@tip" at (1, 0, 0). Leaf:
// "@end" at (0, 1, 0).
const char* kParent =
    "j3d 1\nbounds -1 -1 -1 1 1 1\nhelper @h 1 2 3 0 90 0\nhelper @t 1 2 13 0 0 0\n"
    "mesh M\nmaterial Skin \"Data\\Deer_1.tex\"\nmaterial Eye eye.tex\nsphere 0 0 0 1\n"
    "mesh N\nmaterial Other \"Data\\Deer_2.tex\"\nsphere 0 0 0 1\nend\n";
const char* kChild = "j3d 1\nbounds -1 -1 -1 1 1 1\nhelper @tip 1 0 0 0 0 0\nframes 8\nend\n";
const char* kLeaf = "j3d 1\nbounds -1 -1 -1 1 1 1\nhelper @end 0 1 0 0 0 0\nend\n";

// Two bones: Root at the origin, Arm 1 along x; a helper rides on Arm.
const char* kRig =
    "j3d 1\nbounds -1 -1 -1 1 1 1\nbone Root - 0 0 0 0 0 0 1\nbone Arm Root 1 0 0 0 0 0 1\n"
    "helper @hand 1 0 1 0 0 0 Arm\nmorph smile\nend\n";
// A body and an arm: the body's triangle (round x = -1) rides on no bone, the
// arm's (round x = 2) on Arm, which stands at (1, 0, 0).
const char* kLimb =
    "j3d 1\nbounds -2 -1 -1 3 1 1\nbone Root - 0 0 0 0 0 0 1\nbone Arm Root 1 0 0 0 0 0 1\n"
    "mesh Body\nmaterial Hide -\nsphere 0 0 0 3\nv -1 0 0\nv -1 1 0\nv -1 0 1\nf 0 1 2\n"
    "skin Arm\nv 2 0 0\nv 2 1 0\nv 2 0 1\nf 3 4 5\nend\n";
// Frame 0: Arm at (1, 0, 0) unturned; frame 1: at (3, 0, 0) turned 90 degrees about y.
const char* kSwing =
    "skl 1\nframes 2\ntrack ARM\nkey 0 1 0 0 0 0 0 1\nkey 1 3 0 0 0 0.70710678 0 0.70710678\n"
    "track Nothing\nkey 0 0 0 0 0 0 0 1\nend\n";
const char* kSmile = "mtg 1\nframes 2\ntarget Smile\nkey 0 0\nkey 1 1\nend\n";

class CountingBehavior : public CObjectBehaviorBase {
public:
    CountingBehavior(int* updates, int* destroyed) : m_updates(updates), m_destroyed(destroyed) {}
    ~CountingBehavior() override { ++*m_destroyed; }
    int Update(float) override { return ++*m_updates; }
    int* m_updates;
    int* m_destroyed;
};

// Releases its own object from inside Update.
class SelfReleasingBehavior : public CObjectBehaviorBase {
public:
    SelfReleasingBehavior(CWorldServices& w, int* destroyed) : m_world(w), m_destroyed(destroyed) {}
    ~SelfReleasingBehavior() override { ++*m_destroyed; }
    int Update(float) override {
        const int id = GetOwner()->GetId();
        m_world.ReleaseObject(id);
        m_world.CreateObject("Data\\Leaf.j3d", vec3(), mat3());  // made during the step
        return 1;
    }
    CWorldServices& m_world;
    int* m_destroyed;
};

}  // namespace

class WorldObjectTest : public WorldTest {
protected:
    void SetUp() override {
        Write("Data\\Parent.j3d", kParent);
        Write("Data\\Child.j3d", kChild);
        Write("Data\\Leaf.j3d", kLeaf);
        Write("Data\\Rig.j3d", kRig);
        Write("Data\\Limb.j3d", kLimb);
        Write("Data\\Swing.skl", kSwing);
        Write("Data\\Smile.mtg", kSmile);
        Write("Data\\Skin.tex", "not really an image");
        Write("Data\\Blood.lay", "layer 1\ntexture b.tex\nsize 12\nend\n");
    }
};

// Many objects, made and released in an order unlike their ids, some asked for
// before they went: each id answers its object while it lives and nothing after.
TEST_F(WorldObjectTest, EveryIdAnswersItsObjectUntilItGoes) {
    std::vector<int> ids;
    for (int i = 0; i < 5000; ++i) {
        ids.push_back(world.CreateObject("Data\\Leaf.j3d", vec3(float(i), 0, 0), mat3()));
        ASSERT_GE(ids.back(), 1) << LastLogLine();
    }
    for (size_t i = 0; i < ids.size(); i += 2) ASSERT_NE(world.GetObject(ids[i]), nullptr);
    for (size_t i = ids.size(); i-- > 0;) {
        if (i % 3 == 0) {
            ASSERT_EQ(world.ReleaseObject(ids[i]), 1);
        }
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < ids.size(); ++i) {
            const C3DObject* o = world.GetObject(ids[i]);
            if (i % 3 == 0) {
                ASSERT_EQ(o, nullptr) << i;
                continue;
            }
            ASSERT_NE(o, nullptr) << i;
            ASSERT_EQ(o->GetId(), ids[i]);
            ASSERT_EQ(o->GetPosition().x, float(i));
        }
    EXPECT_EQ(world.GetObject(0), nullptr);
    EXPECT_EQ(world.GetObject(-1), nullptr);
}

TEST_F(WorldObjectTest, IdsAreNeverReusedAndObjectsHoldTheirModel) {
    const int a = world.CreateObject("Data\\Parent.j3d", vec3(1, 2, 3), mat3());
    ASSERT_GE(a, 1) << LastLogLine();
    const int model = world.FindResource("Data\\Parent.j3d");
    EXPECT_EQ(world.GetResource(model)->GetRefCount(), 1);
    const int b = world.CreateObject("data\\PARENT.j3d", vec3(), mat3());
    EXPECT_EQ(world.GetResource(model)->GetRefCount(), 2);
    EXPECT_EQ(world.GetObject(b)->GetModelHandle(), model);  // reuses the loaded model
    EXPECT_EQ(world.GetObject(a)->GetPosition(), vec3(1, 2, 3));
    EXPECT_EQ(world.ReleaseObject(a), 1);
    EXPECT_EQ(world.GetObject(a), nullptr);
    EXPECT_EQ(world.ReleaseObject(a), 0);
    const int c = world.CreateObject("Data\\Parent.j3d", vec3(), mat3());
    EXPECT_GT(c, b);
    world.ReleaseObject(b);
    world.ReleaseObject(c);
    EXPECT_EQ(world.GetResource(model), nullptr);  // the last object let it go
    EXPECT_EQ(world.CreateObject("Data\\Missing.j3d", vec3(), mat3()), -1);
    EXPECT_NE(LastLogLine().find("Data\\Missing.j3d"), std::string::npos);
    EXPECT_EQ(world.CreateObject("Data\\Swing.skl", vec3(), mat3()), -1);  // not an object kind
}

TEST_F(WorldObjectTest, HelpersThroughALinkHierarchy) {
    const int pid = world.CreateObject("Data\\Parent.j3d", vec3(10, 0, 0), mat3());
    C3DObject* parent = world.GetObject(pid);
    ASSERT_NE(parent, nullptr);
    parent->SetScale(2.0f);
    int h = -1;
    C3DHelper helper;
    ASSERT_TRUE(parent->GetHelper("@H", &helper, &h));
    ExpectNear(helper.position, vec3(12, 4, 6), "parent helper");
    ExpectNear(helper.orientation.u, vec3(0, 0, -1), "parent helper U");

    struct Case {
        const char* what;
        int flags;
        vec3 rotation, scale;
        vec3 tip;  // expected world position of the child's "@tip"
    } cases[] = {
        {"plain", 0x28, {0, 0, 0}, {1, 1, 1}, {12, 4, 4}},
        {"mirrored", 0x68, {0, 0, 0}, {1, 1, 1}, {12, 4, 8}},
        {"scaled per axis", 0x28, {0, 0, 0}, {3, 1, 1}, {12, 4, 0}},
        {"turned", 0x28, {0, 90, 0}, {1, 1, 1}, {10, 4, 6}},
        {"turned and mirrored", 0x68, {0, 90, 0}, {1, 1, 1}, {14, 4, 6}},
    };
    for (const Case& c : cases) {
        const int handle =
            parent->LinkObject("Data\\Child.j3d", h, c.flags, 0, -1, &c.rotation, &c.scale);
        ASSERT_GE(handle, 0) << c.what;
        C3DObject* child = parent->GetLinkedObject(handle);
        ASSERT_NE(child, nullptr) << c.what;
        ASSERT_TRUE(child->GetHelper("@tip", &helper));
        ExpectNear(helper.position, c.tip, c.what);
        // A leaf on the child's tip: one level further down.
        const int leaf = child->LinkObject("Data\\Leaf.j3d", child->FindHelper("@tip"), 0);
        ASSERT_GE(leaf, 0);
        ASSERT_TRUE(child->GetLinkedObject(leaf)->GetHelper("@end", &helper));
        const vec3 up(0, 2, 0);  // "@end" is 1 up, times the parent's scale
        ExpectNear(helper.position, c.tip + up, c.what);
        EXPECT_EQ(parent->UnlinkObject(handle), 1);
        EXPECT_EQ(world.GetObject(leaf), nullptr) << "the leaf goes with its parent";
    }
    // The mirrored child reports a mirrored frame.
    const vec3 none(0, 0, 0), one(1, 1, 1);
    const int m = parent->LinkObject("Data\\Child.j3d", h, 0x40, 0, -1, &none, &one);
    ExpectNear(parent->GetLinkedObject(m)->GetWorldOrientation().u, vec3(0, 0, 1), "mirrored U");
    // Moving the parent moves the linked children.
    parent->SetPosition(vec3(20, 0, 0));
    ASSERT_TRUE(parent->GetLinkedObject(m)->GetHelper("@tip", &helper));
    ExpectNear(helper.position, vec3(22, 4, 8), "after the parent moved");
    // Refusals.
    EXPECT_EQ(parent->LinkObject("Data\\Child.j3d", 99, 0), -1);
    EXPECT_EQ(parent->LinkObject("Data\\Missing.j3d", h, 0), -1);
    EXPECT_EQ(parent->UnlinkObject(pid), 0);
    EXPECT_EQ(parent->GetLinkedObject(pid), nullptr);
}

// A helper moved within its object answers its new place, carries what is linked
// at it (its own turn kept), and goes back to the model's place when cleared.
TEST_F(WorldObjectTest, AMovedHelperCarriesWhatIsLinkedAtIt) {
    C3DObject* parent =
        world.GetObject(world.CreateObject("Data\\Parent.j3d", vec3(10, 0, 0), mat3()));
    ASSERT_NE(parent, nullptr);
    parent->SetScale(2.0f);
    const int h = parent->FindHelper("@h");
    const int child = parent->LinkObject("Data\\Child.j3d", h, 0);
    ASSERT_GE(child, 0);
    struct {
        const char* what;
        bool moved;
        vec3 place;  // model space
        vec3 helper, tip;
    } cases[] = {
        {"the model's place", false, {}, {12, 4, 6}, {12, 4, 4}},
        {"moved down", true, {1, 0, 3}, {12, 0, 6}, {12, 0, 4}},
        {"moved again", true, {1, 2, -1}, {12, 4, -2}, {12, 4, -4}},
        {"cleared", false, {}, {12, 4, 6}, {12, 4, 4}},
    };
    for (const auto& c : cases) {
        if (c.moved)
            EXPECT_TRUE(parent->SetHelperPosition(h, c.place)) << c.what;
        else
            parent->ClearHelperPosition(h);
        C3DHelper helper;
        ASSERT_TRUE(parent->GetHelperByIndex(h, &helper));
        ExpectNear(helper.position, c.helper, c.what);
        ExpectNear(helper.orientation.u, vec3(0, 0, -1), c.what);
        ASSERT_TRUE(parent->GetLinkedObject(child)->GetHelper("@tip", &helper));
        ExpectNear(helper.position, c.tip, c.what);
    }
    EXPECT_FALSE(parent->SetHelperPosition(h, vec3(NAN, 0, 0)));
    EXPECT_FALSE(parent->SetHelperPosition(99, vec3()));
    C3DHelper helper;
    ASSERT_TRUE(parent->GetHelperByIndex(h, &helper));
    ExpectNear(helper.position, vec3(12, 4, 6), "a refused place moves nothing");
}

TEST_F(WorldObjectTest, ChildIterationLookupAndTargetHelper) {
    const int pid = world.CreateObject("Data\\Parent.j3d", vec3(), mat3());
    C3DObject* parent = world.GetObject(pid);
    const int a = parent->LinkObject("Data\\Child.j3d", 0, 48, 3);
    const int b = parent->LinkObject("Data\\Leaf.j3d", -1, 32);
    const int c = parent->CreateLayerChild("Data\\Blood.lay");
    ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
    std::vector<int> order;
    for (C3DObject* k = parent->GetFirstChild(); k; k = parent->GetNextChild(k))
        order.push_back(k->GetId());
    EXPECT_EQ(order, (std::vector<int>{a, b, c}));
    EXPECT_EQ(parent->FindLinkedObject("data\\leaf.J3D"), b);
    EXPECT_EQ(parent->GetLinkedObject(a)->GetFrame(), 3.0f);
    EXPECT_EQ(parent->GetLinkedObject(a)->GetLinkFlags(), 48);
    EXPECT_FLOAT_EQ(parent->GetLinkedObject(c)->GetLayerSize(), 12.0f);
    EXPECT_EQ(parent->GetLinkedObject(c)->GetKind(), kObjectLayer);
    EXPECT_EQ(parent->CreateLayerChild("Data\\Leaf.j3d"), -1);
    C3DObject* owner = nullptr;
    int id = -1;
    ASSERT_TRUE(parent->FindHelperInHierarchy("@TIP", &owner, &id));
    EXPECT_EQ(owner->GetId(), a);
    // With a target helper the child's forward axis points from "@h" to "@t".
    const int d = parent->LinkObject("Data\\Child.j3d", parent->FindHelper("@h"), 0, 0,
                                     parent->FindHelper("@t"));
    ExpectNear(parent->GetLinkedObject(d)->GetWorldOrientation().n, vec3(0, 0, 1), "aimed");
    // Releasing the parent releases every child.
    world.ReleaseObject(pid);
    for (int k : {a, b, c, d}) EXPECT_EQ(world.GetObject(k), nullptr);
    EXPECT_EQ(world.GetObjectCount(), 0);
}

TEST_F(WorldObjectTest, MaterialsTextureReplacementDecalsAndParts) {
    C3DObject* o = world.GetObject(world.CreateObject("Data\\Parent.j3d", vec3(), mat3()));
    ASSERT_EQ(o->GetMeshCount(), 2);
    EXPECT_STREQ(o->GetMaterialName(0, 1), "Eye");
    const int tex = world.LoadResource("Data\\Skin.tex");
    ASSERT_GE(tex, 0) << LastLogLine();
    EXPECT_EQ(o->ReplaceTextures("1.TEX", tex), 1);
    EXPECT_STREQ(o->GetMaterialTexture(0, 0), "Data\\Skin.tex");
    EXPECT_EQ(o->GetMaterialTextureHandle(0, 0), tex);
    EXPECT_STREQ(o->GetMaterialTexture(1, 0), "Data\\Deer_2.tex");
    EXPECT_EQ(o->ReplaceTextures("_2.tex", tex), 1);
    EXPECT_EQ(o->ReplaceTextures("nothing", tex), 0);
    EXPECT_EQ(o->ReplaceMaterialTexture(0, 5, tex), 0);
    EXPECT_EQ(o->ReplaceMaterialTexture(0, 1, 12345), 0);

    const int d1 = o->AddDecal(vec3(1, 1, 1), 0.5f, vec3(0, 0, 1), tex, 1.0f, 0);
    const int d2 = o->AddDecal(vec3(2, 1, 1), 0.5f, vec3(0, 0, 1), tex, 1.0f, 0);
    EXPECT_GE(d1, 0);
    EXPECT_NE(d1, d2);
    EXPECT_EQ(o->RemoveDecal(d1), 1);
    EXPECT_EQ(o->RemoveDecal(d1), 0);
    EXPECT_GT(o->AddDecal(vec3(), 1, vec3(0, 1, 0), tex, 1, 0), d2);  // ids never reused
    EXPECT_EQ(o->AddDecal(vec3(NAN, 0, 0), 1, vec3(0, 1, 0), tex, 1, 0), -1);
    EXPECT_EQ(o->GetDecalCount(), 2);
    C3DObject* leaf = world.GetObject(world.CreateObject("Data\\Leaf.j3d", vec3(), mat3()));
    EXPECT_EQ(leaf->AddDecal(vec3(), 1, vec3(0, 1, 0), tex, 1, 0), -1);  // no mesh

    vec3 p;
    int id = -1;
    ASSERT_TRUE(o->FindPart("@h", &p, nullptr, &id));
    EXPECT_EQ(id, 0);
    ASSERT_TRUE(o->FindPart("n", &p, nullptr, &id));
    EXPECT_EQ(id, 1001);
    EXPECT_FALSE(o->FindPart("nothing", &p, nullptr, &id));
}

// A decal stays where it was pressed on the surface: it moves and turns with its
// object, and one on the arm turns with the arm's bone too; a decal on the body
// does not follow the arm. (Places worked out by hand: a yaw of 90 degrees takes
// x to -z and z to x.)
TEST_F(WorldObjectTest, DecalsRideOnTheSurfaceTheyWerePressedOn) {
    C3DObject* o = world.GetObject(world.CreateObject("Data\\Limb.j3d", vec3(), mat3()));
    ASSERT_NE(o, nullptr);
    const int tex = world.LoadResource("Data\\Skin.tex");
    const int onArm = o->AddDecal(vec3(2, 0, 0.1f), 0.5f, vec3(0, 0, -2), tex, 1.0f, 0);
    const int onBody = o->AddDecal(vec3(-1, 0, 0.1f), 0.5f, vec3(0, 0, -1), tex, 1.0f, 0);
    ASSERT_GE(onArm, 0);
    ASSERT_GE(onBody, 0);
    auto place = [o](int index, vec3* point, vec3* direction) {
        ASSERT_NE(o->GetDecal(index), nullptr);
        o->GetDecalPlace(*o->GetDecal(index), point, direction);
    };
    vec3 point, direction;
    place(0, &point, &direction);
    ExpectNear(point, vec3(2, 0, 0.1f), "pressed");
    ExpectNear(direction, vec3(0, 0, -1), "pressed, unit length");

    mat3 quarter;
    AnglesDegToUVN(0, 90, 0, &quarter);
    ASSERT_EQ(o->GetSkeletonController()->SetBoneExtraRotation("Arm", quarter), 1);
    place(0, &point, &direction);
    ExpectNear(point, vec3(1.1f, 0, -1), "the arm turned");
    ExpectNear(direction, vec3(-1, 0, 0), "the arm turned");
    place(1, &point, &direction);
    ExpectNear(point, vec3(-1, 0, 0.1f), "the body stays");

    o->SetPosition(vec3(10, 0, 0));
    o->SetOrientation(quarter);
    place(0, &point, &direction);
    ExpectNear(point, vec3(9, 0, -1.1f), "arm, object moved and turned");
    ExpectNear(direction, vec3(0, 0, 1), "arm, object moved and turned");
    place(1, &point, &direction);
    ExpectNear(point, vec3(10.1f, 0, 1), "body, object moved and turned");
    ExpectNear(direction, vec3(-1, 0, 0), "body, object moved and turned");

    // An object scaled to nothing has no surface to press on.
    o->SetScale(0.0f);
    EXPECT_EQ(o->AddDecal(vec3(10, 0, 0), 0.5f, vec3(0, 0, 1), tex, 1.0f, 0), -1);
}

TEST_F(WorldObjectTest, BehavioursRunOncePerSceneStep) {
    int updates = 0, destroyed = 0;
    const int a = world.CreateObject("Data\\Leaf.j3d", vec3(), mat3());
    C3DObject* o = world.GetObject(a);
    auto* b = new CountingBehavior(&updates, &destroyed);
    o->SetBehavior(b);
    EXPECT_EQ(b->GetOwner(), o);
    world.UpdateScene(0.016f);
    world.UpdateScene(0.016f);
    EXPECT_EQ(updates, 2);
    o->SetBehavior(new CountingBehavior(&updates, &destroyed));  // replaces: the old one ends
    EXPECT_EQ(destroyed, 1);
    world.ReleaseObject(a);
    EXPECT_EQ(destroyed, 2);

    // A behaviour that releases its own object (and makes another) in Update.
    int gone = 0;
    const int s = world.CreateObject("Data\\Leaf.j3d", vec3(), mat3());
    world.GetObject(s)->SetBehavior(new SelfReleasingBehavior(world, &gone));
    const int before = world.GetObjectCount();
    world.UpdateScene(0.016f);
    EXPECT_EQ(world.GetObject(s), nullptr);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(world.GetObjectCount(), before);  // one released, one made
}

namespace {

// Writes its number into a shared list when it runs.
class OrderBehavior : public CObjectBehaviorBase {
public:
    OrderBehavior(std::vector<int>* ran, int number) : m_ran(ran), m_number(number) {}
    int Update(float) override {
        m_ran->push_back(m_number);
        return 1;
    }
    std::vector<int>* m_ran;
    int m_number;
};

}  // namespace

TEST_F(WorldObjectTest, TheSceneStepRunsTheObjectsThatCarryABehaviourInIdOrder) {
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(world.CreateObject("Data\\Leaf.j3d", vec3(), mat3()));
    std::vector<int> ran;
    // Given out of order, and only to some of the objects.
    for (int i : {9, 2, 5, 11, 0})
        world.GetObject(ids[static_cast<size_t>(i)])->SetBehavior(new OrderBehavior(&ran, i));
    world.UpdateScene(0.016f);
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 5, 9, 11}));
    // A behaviour taken away, an object released, one given later: the next steps
    // follow.
    ran.clear();
    world.GetObject(ids[5])->SetBehavior(nullptr);
    world.ReleaseObject(ids[9]);
    world.GetObject(ids[7])->SetBehavior(new OrderBehavior(&ran, 7));
    world.UpdateScene(0.016f);
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 7, 11}));
    ran.clear();
    world.ReleaseObject(ids[0]);
    world.GetObject(ids[2])->SetBehavior(new OrderBehavior(&ran, 20));  // replaced
    world.UpdateScene(0.016f);
    EXPECT_EQ(ran, (std::vector<int>{20, 7, 11}));
}

TEST_F(WorldObjectTest, SkeletonBlendsFramesByFractionAndWeight) {
    C3DObject* o = world.GetObject(world.CreateObject("Data\\Rig.j3d", vec3(), mat3()));
    ASSERT_NE(o, nullptr);
    const int anim = world.LoadResource("Data\\Swing.skl");
    ASSERT_GE(anim, 0) << LastLogLine();
    CSkeletonController* sk = o->GetSkeletonController(0);
    ASSERT_NE(sk, nullptr);
    const CAnimBindingPtr bindingHandle = sk->TranslateBones(world.GetResource(anim));
    const CAnimBinding* binding = bindingHandle.get();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->map, (std::vector<int>{1, -1}));  // track ARM -> bone Arm; no such bone
    const int arm = sk->FindBone("arm");
    ASSERT_EQ(arm, 1);

    // Half way between the frames (2, 0, 0) turned 45 degrees; at weight 0.5 from
    // the rest pose (1, 0, 0) unturned: (1.5, 0, 0) turned 22.5 degrees.
    sk->ResetBones();
    ASSERT_EQ(sk->ApplyBonesFrames(binding, world.GetResource(anim), 0, 1, 0.5f, 0.5f), 1);
    vec3 pos;
    mat3 frame;
    ASSERT_TRUE(sk->GetBoneTransform(arm, &pos, &frame));
    ExpectNear(pos, vec3(1.5f, 0, 0), "bone position");
    const float a = 22.5f * 0.017453292f;
    ExpectNear(frame.n, vec3(std::sin(a), 0, std::cos(a)), "bone forward");
    // The helper riding on the bone follows: (1, 0, 1) at rest is 1 along the bone's N.
    C3DHelper helper;
    ASSERT_TRUE(o->GetHelper("@hand", &helper));
    ExpectNear(helper.position, vec3(1.5f + std::sin(a), 0, std::cos(a)), "helper on the bone");
    // Weight 1 replaces the pose; a reset goes back to rest.
    sk->ApplyBonesFrames(binding, world.GetResource(anim), 1, 1, 0.0f, 1.0f);
    sk->GetBoneTransform(arm, &pos, &frame);
    ExpectNear(pos, vec3(3, 0, 0), "weight 1");
    sk->ResetBones();
    sk->GetBoneTransform(arm, &pos, &frame);
    ExpectNear(pos, vec3(1, 0, 0), "reset");
    // The extra rotation turns the bone after the animation.
    mat3 turn;
    AnglesDegToUVN(0, 90, 0, &turn);
    EXPECT_EQ(sk->SetBoneExtraRotation("ARM", turn), 1);
    sk->GetBoneTransform(arm, nullptr, &frame);
    ExpectNear(frame.n, vec3(1, 0, 0), "extra rotation");
    EXPECT_EQ(sk->SetBoneExtraRotation("none", turn), 0);

    // Morph targets.
    const int smile = world.LoadResource("Data\\Smile.mtg");
    const CAnimBindingPtr morphHandle = sk->TranslateMorph(world.GetResource(smile));
    const CAnimBinding* mb = morphHandle.get();
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(sk->ApplyMorphFrames(mb, world.GetResource(smile), 0, 1, 0.5f, 1.0f), 1);
    EXPECT_FLOAT_EQ(sk->GetMorphWeight(0), 0.5f);
    sk->ResetMorphs();
    EXPECT_FLOAT_EQ(sk->GetMorphWeight(0), 0.0f);

    // Bindings belong to one model and one animation.
    C3DObject* other = world.GetObject(world.CreateObject("Data\\Parent.j3d", vec3(), mat3()));
    EXPECT_EQ(other->GetSkeletonController(0)->TranslateBones(world.GetResource(anim)), nullptr);
    EXPECT_EQ(other->GetSkeletonController(0)->ApplyBonesFrames(binding, world.GetResource(anim), 0,
                                                                1, 0, 1),
              0);
    EXPECT_EQ(sk->ApplyBonesFrames(mb, world.GetResource(smile), 0, 1, 0, 1), 0);  // morph binding
    EXPECT_EQ(sk->ApplyBonesFrames(binding, world.GetResource(smile), 0, 1, 0, 1), 0);
    EXPECT_EQ(sk->TranslateBones(world.GetResource(smile)), nullptr);
    EXPECT_EQ(sk->TranslateBones(nullptr), nullptr);
    // Frames out of range are clamped, never read outside the animation.
    EXPECT_EQ(sk->ApplyBonesFrames(binding, world.GetResource(anim), -5, 99, 7.0f, 2.0f), 1);
}

TEST_F(WorldObjectTest, CameraProjectionAndTheBooksOfDrawing) {
    CCamera& cam = world.GetCamera();
    cam.SetViewport(0, 0, 800, 600);
    world.SetCameraPosition(vec3(0, 0, 0));
    world.SetCameraOrientation(mat3());
    world.SetCameraFOV(90.0f);
    world.SetClipDistances(1.0f, 1000.0f);
    float x = 0, y = 0;
    ASSERT_EQ(world.ProjectPoint(vec3(0, 0, 10), &x, &y), 1);
    EXPECT_FLOAT_EQ(x, 400.0f);
    EXPECT_FLOAT_EQ(y, 300.0f);
    ASSERT_EQ(world.ProjectPoint(vec3(5, 2.5f, 10), &x, &y),
              1);  // 90 degrees across: x = 400 + 400 * 0.5
    EXPECT_NEAR(x, 600.0f, 1e-3f);
    EXPECT_NEAR(y, 200.0f, 1e-3f);
    EXPECT_EQ(world.ProjectPoint(vec3(0, 0, -10), &x, &y), 0);   // behind
    EXPECT_EQ(world.ProjectPoint(vec3(20, 0, 10), &x, &y), 0);   // off to the right
    EXPECT_EQ(world.ProjectPoint(vec3(0, 0, 2000), &x, &y), 0);  // beyond the far clip
    EXPECT_EQ(world.ProjectPoint(vec3(0, 0, 0.5f), &x, &y), 0);  // before the near clip
    EXPECT_EQ(world.IsSphereInView(vec3(0, 0, 10), 1.0f), 1);
    EXPECT_EQ(world.IsSphereInView(vec3(0, 0, -10), 1.0f), 0);
    EXPECT_EQ(world.IsSphereInView(vec3(0, 0, -10), 20.0f), 1);  // reaches in front
    EXPECT_EQ(world.IsSphereInView(vec3(30, 0, 10), 2.0f), 0);
    EXPECT_EQ(world.IsSphereInView(vec3(12, 0, 10), 2.0f), 1);  // overlaps the side
    EXPECT_EQ(world.IsSphereInView(vec3(0, 0, 2000), 10.0f), 0);
    // The camera turned to look along +x.
    mat3 right;
    AnglesDegToUVN(0, 90, 0, &right);
    world.SetCameraOrientation(right);
    EXPECT_EQ(world.ProjectPoint(vec3(10, 0, 0), &x, &y), 1);
    EXPECT_FLOAT_EQ(world.GetCameraFOV(), 90.0f);
    world.SetCameraFOV(500.0f);
    EXPECT_FLOAT_EQ(world.GetCameraFOV(), 179.0f);

    // Books: a visible object in view is drawn; hidden ones and those behind are not.
    world.SetCameraOrientation(mat3());
    world.SetCameraFOV(60.0f);
    const int front = world.CreateObject("Data\\Leaf.j3d", vec3(0, 0, 50), mat3());
    const int back = world.CreateObject("Data\\Leaf.j3d", vec3(0, 0, -50), mat3());
    const int hidden = world.CreateObject("Data\\Leaf.j3d", vec3(0, 0, 60), mat3());
    world.GetObject(hidden)->SetVisibility(0.0f);
    world.DrawScene();
    ASSERT_EQ(world.GetDrawBook().size(), 1u);
    EXPECT_EQ(world.GetDrawBook().back().objects, std::vector<int>{front});
    (void)back;

    // Another scene with its own camera and objects.
    const int scene = world.CreateScene();
    ASSERT_EQ(world.SelectScene(scene), 1);
    const int model = world.CreateObject("Data\\Leaf.j3d", vec3(0, 0, 10), mat3());
    EXPECT_EQ(world.GetObject(model)->GetSceneId(), scene);
    EXPECT_EQ(world.RenderScene(scene, 0.1f, 0.1f, 0.5f, 0.5f, 45.0f), 1);
    EXPECT_EQ(world.GetDrawBook().back().objects, std::vector<int>{model});
    EXPECT_FLOAT_EQ(world.GetDrawBook().back().fov, 45.0f);
    EXPECT_EQ(world.ReleaseScene(scene), 1);
    EXPECT_EQ(world.GetObject(model), nullptr);
    EXPECT_EQ(world.GetActiveScene(), 0);
    EXPECT_EQ(world.ReleaseScene(0), 0);
    EXPECT_EQ(world.RenderScene(scene, 0, 0, 1, 1, 60), 0);
}
