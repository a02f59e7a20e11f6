// Object hierarchies and node trees: a setter applied down a linked hierarchy,
// subtrees of bones, a node subtree turned about its root, and the vertical ray
// tests against a small level with a roof over the ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/world/WorldServices.h"
#include "common/ObjectTree.h"
#include "support/TempBase.h"

namespace {

// The Head's rest position (0, 3, 1) checked below is the sum of the first three numbers of Root,
// Spine, Neck and Head. Bones name their parent, or "-" for none, giving two roots: Root and Prop.
const char* const kDeer =
    "j3d 1\nbounds -1 0 -1 1 2 1\n"
    "bone Root - 0 1 0 0 0 0 1\n"
    "bone Spine Root 0 0 0 0 0 0 1\n"
    "bone Neck Spine 0 1 1 0 0 0 1\n"
    "bone Head Neck 0 1 0 0 0 0 1\n"
    "bone Ear Head 0 1 0 0 0 0 1\n"
    "bone Tail Spine 0 0 -1 0 0 0 1\n"
    "bone Prop - 0 0 0 0 0 0 1\n"
    "helper @a 0 1 0 0 0 0\nhelper @b 0 2 0 0 0 0\nend\n";

// Members are built in declaration order, so the disk and log exist before the world services that
// take them.
struct World {
    TempBase base;
    CDisk disk{"Game"};
    CLog log{""};
    CWorldServices world{disk, log};
    void Write(const std::string& path, const std::string& bytes) {
        // Paths use backslashes under "Game", the folder the disk is opened on.
        base.WriteFile("Game\\" + path, bytes);
    }
};

// Four bytes, lowest first, for the counts in the binary headers below.
std::string U32(uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                       char(v >> 24)};
}

// A node tree held in memory: parent links and object-space transforms.
class MemoryTree : public CNodeTree {
public:
    // A node's parent is an index into nodes, with -1 for a root.
    struct Node {
        std::string name;
        int parent;
        vec3 position;
        mat3 orientation;
    };
    std::vector<Node> nodes;

    int FindNode(const char* name) const override {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    // The child is the lowest-indexed node naming this one as parent, so child order is vector
    // order.
    int GetFirstChild(int node) const override {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].parent == node)
                return static_cast<int>(i);
        return -1;
    }
    // Searches only after the node itself, so the last child answers -1.
    int GetNextSibling(int node) const override {
        for (size_t i = static_cast<size_t>(node) + 1; i < nodes.size(); ++i)
            if (nodes[i].parent == nodes[static_cast<size_t>(node)].parent)
                return static_cast<int>(i);
        return -1;
    }
    bool GetNodeTransform(int node, vec3* p, mat3* m) const override {
        *p = nodes[static_cast<size_t>(node)].position;
        *m = nodes[static_cast<size_t>(node)].orientation;
        return true;
    }
    bool SetNodeTransform(int node, const vec3& p, const mat3& m) override {
        nodes[static_cast<size_t>(node)].position = p;
        nodes[static_cast<size_t>(node)].orientation = m;
        return true;
    }
};

void ExpectNear(const vec3& a, const vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

}  // namespace

TEST(ObjectTree, ASetterReachesEveryLinkedObject) {
    World w;
    w.Write("Data\\Deer.j3d", kDeer);
    const int id = w.world.CreateObject("Data\\Deer.j3d", vec3(), Mat3Identity());
    C3DObject* root = w.world.GetObject(id);
    ASSERT_NE(root, nullptr);
    // Child and second are linked to the root and grandchild to child, a three-level hierarchy of
    // four objects.
    const int child = root->LinkObject("Data\\Deer.j3d", 0, 0);
    const int second = root->LinkObject("Data\\Deer.j3d", 1, 0);
    ASSERT_GE(child, 0);
    ASSERT_GE(second, 0);
    const int grandchild = root->GetLinkedObject(child)->LinkObject("Data\\Deer.j3d", 1, 0);
    ASSERT_GE(grandchild, 0);
    C3DObject* objects[] = {root, root->GetLinkedObject(child), root->GetLinkedObject(second),
                            root->GetLinkedObject(child)->GetLinkedObject(grandchild)};

    // Without a setter argument the call sets opacity, which reaches all four objects.
    ApplyToObjectTree(root, 0.25f);
    for (C3DObject* o : objects) EXPECT_EQ(o->GetOpacity(), 0.25f);
    // Starting from child reaches only child and grandchild; the root and its other link keep
    // their visibility of 1.0.
    ApplyToObjectTree(root->GetLinkedObject(child), 0.5f, &C3DObject::SetVisibility);
    EXPECT_EQ(objects[0]->GetVisibility(), 1.0f);
    EXPECT_EQ(objects[1]->GetVisibility(), 0.5f);
    EXPECT_EQ(objects[2]->GetVisibility(), 1.0f);
    EXPECT_EQ(objects[3]->GetVisibility(), 0.5f);
    ApplyToObjectTree(nullptr, 1.0f);  // nothing
}

TEST(ObjectTree, BoneSubtrees) {
    World w;
    w.Write("Data\\Deer.j3d", kDeer);
    C3DObject* deer =
        w.world.GetObject(w.world.CreateObject("Data\\Deer.j3d", vec3(), Mat3Identity()));
    ASSERT_NE(deer, nullptr);
    // FindNode ignores case, as "spine" finding Spine shows.
    CObjectBoneTree bones(*deer);
    const int root = bones.FindNode("Root"), spine = bones.FindNode("spine"),
              neck = bones.FindNode("Neck"), head = bones.FindNode("Head"),
              ear = bones.FindNode("Ear"), tail = bones.FindNode("Tail"),
              prop = bones.FindNode("Prop");
    EXPECT_EQ(bones.FindNode("Hoof"), -1);
    EXPECT_EQ(bones.GetFirstChild(spine), neck);
    // Neck and Tail are both children of Spine; Root and Prop are siblings as the two parentless
    // bones.
    EXPECT_EQ(bones.GetNextSibling(neck), tail);
    EXPECT_EQ(bones.GetNextSibling(root), prop);
    EXPECT_EQ(bones.GetFirstChild(ear), -1);
    // IsNodeInSubtree answers 1 when a is b or lies below it, and 0 for unrelated nodes or an
    // index that is -1 or out of range.
    const struct {
        int a, b, inside;
    } cases[] = {
        {ear, spine, 1}, {head, head, 1}, {tail, spine, 1}, {ear, root, 1},
        {tail, neck, 0}, {spine, ear, 0}, {prop, root, 0},  {root, prop, 0},
        {-1, root, 0},   {root, -1, 0},   {99, root, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNodeInSubtree(bones, c.a, c.b), c.inside) << c.a << " " << c.b;
    vec3 p;
    mat3 m;
    ASSERT_TRUE(bones.GetNodeTransform(head, &p, &m));
    ExpectNear(p, vec3(0, 3, 1));  // rest pose in model space
}

TEST(ObjectTree, NodeSubtreesTurnAboutTheirRoot) {
    MemoryTree tree;
    tree.nodes = {{"Root", -1, vec3(0, 0, 0), mat3()},
                  {"Arm", 0, vec3(1, 0, 0), mat3()},
                  {"Hand", 1, vec3(2, 0, 0), mat3()},
                  {"Finger", 2, vec3(3, 0, 0), mat3()},
                  {"Leg", 0, vec3(0, -1, 0), mat3()}};
    // A quarter turn about y: x goes to -z (rows: u, v, n).
    const mat3 turn{vec3(0, 0, -1), vec3(0, 1, 0), vec3(1, 0, 0)};
    // The subtree turns about Arm's position: Hand's offset (1, 0, 0) from Arm becomes (0, 0, -1),
    // putting it at (1, 0, -1); Finger's (2, 0, 0) becomes (0, 0, -2).
    ASSERT_EQ(RotateNodeSubtree(tree, "Arm", turn), 1);
    ExpectNear(tree.nodes[1].position, vec3(1, 0, 0));  // the pivot stays
    ExpectNear(tree.nodes[2].position, vec3(1, 0, -1));
    ExpectNear(tree.nodes[3].position, vec3(1, 0, -2));
    ExpectNear(tree.nodes[4].position, vec3(0, -1, 0));  // not below Arm
    ExpectNear(tree.nodes[0].position, vec3());
    // Each turned node's orientation becomes the turn applied to its identity frame, so it equals
    // the turn.
    for (int i : {1, 2, 3}) EXPECT_EQ(tree.nodes[static_cast<size_t>(i)].orientation, turn);
    EXPECT_EQ(tree.nodes[4].orientation, mat3());
    // An unknown name answers 0.
    EXPECT_EQ(RotateNodeSubtree(tree, "Tail", turn), 0);

    // Matrix3Multiply: a = a x b.
    mat3 a{vec3(1, 2, 0), vec3(0, 1, 0), vec3(0, 0, 2)};
    const mat3 b{vec3(0, 1, 0), vec3(-1, 0, 0), vec3(0, 0, 1)};
    // Rows of a are multiplied by b: a.u (1, 2, 0) gives 1 times (0, 1, 0) plus 2 times (-1, 0,
    // 0), which is (-2, 1, 0).
    Matrix3Multiply(a, b);
    EXPECT_EQ(a.u, vec3(-2, 1, 0));
    EXPECT_EQ(a.v, vec3(-1, 0, 0));
    EXPECT_EQ(a.n, vec3(0, 0, 2));
}

TEST(ObjectTree, VerticalRaysHitTheGroundAndTheRoof) {
    World w;
    w.Write("Data\\Mini\\Roof.j3d",
            "j3d 1\nbounds -10 0 -10 10 5 10\nmesh Roof\n  material Wood -\n  sphere 0 2.5 0 15\n"
            "  box -10 0 -10 10 5 10\nend\n");
    // The 32 bytes after the header are all zero, so the ground is flat; its height 50, as the
    // checks show, comes from the level file.
    std::string heights = "QRHT" + U32(1) + U32(4) + U32(4) + std::string(32, '\0');
    w.Write("Data\\Mini\\H.bin", heights);
    w.Write("Data\\Mini\\B.bin", "QRBL" + U32(1) + U32(4) + U32(4) + U32(0));
    w.Write("Data\\Mini\\Level.ter",
            "ter 1\ngrid 4 4 20\nheights H.bin 1 50\nblend B.bin\nlayer 0 Grass g.tex\n"
            "object Data\\Mini\\Roof.j3d 5 0 80 0 0 0 0\nend\n");

    float height = 0, distance = 0;
    EXPECT_EQ(RayTest(w.world, vec3(0, 100, 0), 100, &height, nullptr), 0);  // no level yet
    ASSERT_GE(w.world.LoadResource("Data\\Mini\\Level.ter"), 0);
    ASSERT_GE(w.world.CreateLevel("Data\\Mini\\Level.ter"), 0);

    CRayHit hit;
    ASSERT_EQ(RayTest(w.world, vec3(0, 100, 0), 100, &height, &hit), 1);
    // As the checks show, the roof's box spans heights 80 to 85 and x and z from -10 to 10.
    EXPECT_FLOAT_EQ(height, 85);  // the roof's top
    EXPECT_FLOAT_EQ(hit.distance, 15);
    // (30, 30) lies outside the roof; the 60-long ray ends at 40, below the ground at 50.
    ASSERT_EQ(RayTest(w.world, vec3(30, 100, 30), 60, &height, nullptr), 1);
    EXPECT_FLOAT_EQ(height, 50);  // the ground beside it
    // A 40-long ray ends at 60, still above the ground.
    EXPECT_EQ(RayTest(w.world, vec3(30, 100, 30), 40, &height, nullptr), 0);  // too short
    // A 49-long ray ends at 51, one unit above the ground, and still counts as a hit.
    EXPECT_EQ(RayTest(w.world, vec3(30, 100, 30), 49, nullptr, nullptr), 1);  // reaches 49 + 1

    // From 60, the upward ray first meets the roof's underside at 80, 20 away.
    ASSERT_EQ(RayTestUp(w.world, vec3(0, 60, 0), 30, &distance), 1);
    EXPECT_FLOAT_EQ(distance, 20);  // the roof's underside
    // Nothing is above (30, 60, 30), since the roof does not reach x 30.
    EXPECT_EQ(RayTestUp(w.world, vec3(30, 60, 30), 30, &distance), 0);
}
