/*
 * Walks object and bone hierarchies and casts short vertical rays against level collision.
 * CObjectBoneTree presents a model's bone array as a node tree: a bone's children are the bones
 * that name it as parent, and siblings are found by scanning forward in the array.
 * RotateNodeSubtree first collects a node and all its descendants, then rotates each of them
 * around the root's position. IsNodeInSubtree walks the same child and sibling links. RayTest and
 * RayTestUp both go through VerticalRay, which queries the collision inside a box and releases the
 * result before returning.
 */
#include "common/ObjectTree.h"

#include <vector>

#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/Queries.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"

namespace {

// Node walks stop after this many steps, so a faulty tree with a loop ends.
constexpr int kMaxWalkSteps = 1 << 16;

vec3 RowOf(const mat3& m, int i) {
    return i == 0 ? m.u : (i == 1 ? m.v : m.n);
}

float At(const vec3& row, int k) {
    return k == 0 ? row.x : (k == 1 ? row.y : row.z);
}

}  // namespace

void ApplyToObjectTree(C3DObject* object, float value, void (C3DObject::*setter)(float)) {
    if (!object || !setter)
        return;
    (object->*setter)(value);
    // The recursion visits the whole subtree depth first, each parent before its children.
    for (C3DObject* child = object->GetFirstChild(); child; child = object->GetNextChild(child))
        ApplyToObjectTree(child, value, setter);
}

int CObjectBoneTree::FindNode(const char* name) const {
    const CModel* model = m_object.GetModel();
    return (model && name) ? model->FindBone(name) : -1;
}

int CObjectBoneTree::GetFirstChild(int node) const {
    const CModel* model = m_object.GetModel();
    if (!model || node < 0)
        return -1;
    const auto& bones = model->Bones();
    // A linear scan answers the first bone in array order whose parent is node, or -1 when there
    // is none.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].parent == node)
            return static_cast<int>(i);
    return -1;
}

int CObjectBoneTree::GetNextSibling(int node) const {
    const CModel* model = m_object.GetModel();
    if (!model || node < 0 || node >= static_cast<int>(model->Bones().size()))
        return -1;
    const auto& bones = model->Bones();
    const int parent = bones[static_cast<size_t>(node)].parent;
    // Siblings are searched only after node in the array, so walking from GetFirstChild visits
    // each child once, in array order.
    if (parent < 0)  // roots: the next root
        for (size_t i = static_cast<size_t>(node) + 1; i < bones.size(); ++i) {
            if (bones[i].parent < 0)
                return static_cast<int>(i);
        }
    else
        for (size_t i = static_cast<size_t>(node) + 1; i < bones.size(); ++i)
            if (bones[i].parent == parent)
                return static_cast<int>(i);
    return -1;
}

bool CObjectBoneTree::GetNodeTransform(int node, vec3* position, mat3* orientation) const {
    CSkeletonController* skeleton = m_object.GetSkeletonController(0);
    // Only skeleton controller 0 is consulted; without it every transform lookup fails.
    return skeleton && skeleton->GetBoneTransform(node, position, orientation);
}

void Matrix3Multiply(mat3& a, const mat3& b) {
    mat3 out;
    vec3* rows[3] = {&out.u, &out.v, &out.n};
    for (int i = 0; i < 3; ++i) {
        // Output row i combines b's rows weighted by row i of a, which is the product a × b in
        // row-vector form.
        const vec3 row = RowOf(a, i);
        *rows[i] = b.u * At(row, 0) + b.v * At(row, 1) + b.n * At(row, 2);
    }
    a = out;
}

int RotateNodeSubtree(CNodeTree& tree, const char* nodeName, const mat3& rotation) {
    const int root = nodeName ? tree.FindNode(nodeName) : -1;
    if (root < 0)
        return 0;
    // Depth first with a stack: the node, then everything below it.
    std::vector<int> nodes;
    std::vector<int> stack{root};
    // Both the collected count and the stack size are capped, so a tree with a loop still ends.
    while (!stack.empty() && static_cast<int>(nodes.size()) < kMaxWalkSteps) {
        const int node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        for (int child = tree.GetFirstChild(node); child >= 0 && stack.size() < kMaxWalkSteps;
             child = tree.GetNextSibling(child))
            stack.push_back(child);
    }
    vec3 pivot;
    mat3 unused;
    // The pivot is read before any node changes, so every node turns around the root's original
    // position.
    if (!tree.GetNodeTransform(root, &pivot, &unused))
        return 0;
    for (int node : nodes) {
        vec3 position;
        mat3 orientation;
        // A node without a transform is skipped, while the rest still rotate.
        if (!tree.GetNodeTransform(node, &position, &orientation))
            continue;
        const vec3 offset = position - pivot;
        // The offset is rotated using the rotation's rows as the basis, so the root itself (offset
        // zero) keeps its position and only turns.
        position = rotation.u * offset.x + rotation.v * offset.y + rotation.n * offset.z + pivot;
        Matrix3Multiply(orientation, rotation);
        tree.SetNodeTransform(node, position, orientation);
    }
    return 1;
}

int IsNodeInSubtree(const CNodeTreeView& tree, int a, int b) {
    if (a < 0 || b < 0)
        return 0;
    if (a == b)
        return 1;
    std::vector<int> stack;
    // Only b's first child is pushed, never b's siblings, so the search stays inside b's subtree.
    if (const int first = tree.GetFirstChild(b); first >= 0)
        stack.push_back(first);
    for (int steps = 0; !stack.empty() && steps < kMaxWalkSteps; ++steps) {
        const int node = stack.back();
        stack.pop_back();
        // Example: if b has children c1 and c2, and c1 has child d, the walk visits c1, d and then
        // c2.
        if (node == a)
            return 1;
        if (const int next = tree.GetNextSibling(node); next >= 0)
            stack.push_back(next);
        if (const int child = tree.GetFirstChild(node); child >= 0)
            stack.push_back(child);
    }
    return 0;
}

namespace {

// One vertical ray against the collision triangles of the box around it.
int VerticalRay(CWorldServices& world, const vec3& start, const vec3& boxMin, const vec3& boxMax,
                float direction, float maxDistance, CRayHit* hit) {
    CLevel* level = world.GetActiveLevel();
    if (!level)
        return 0;
    CCollisionQueryResult* cqr = level->QueryCollision(boxMin, boxMax, -1, 1);
    if (!cqr)
        return 0;
    // The ray points straight down for direction -1 and straight up for +1.
    const int found = RaytraceCQR(cqr, start, vec3(0.0f, direction, 0.0f), maxDistance, &hit->point,
                                  &hit->normal, &hit->distance);
    // The query result is released whether or not anything was hit.
    ReleaseCQR(cqr);
    return found ? 1 : 0;
}

}  // namespace

int RayTest(CWorldServices& world, const vec3& position, float depth, float* height, CRayHit* hit) {
    CRayHit local;
    // Without a caller's hit record, the local one receives the results.
    if (!hit)
        hit = &local;
    // The box spans one unit around the ray horizontally, and vertically from one unit above the
    // start down to the ray's end at depth + 1.
    const vec3 mn(position.x - 1.0f, position.y - depth - 1.0f, position.z - 1.0f);
    const vec3 mx(position.x + 1.0f, position.y + 1.0f, position.z + 1.0f);
    if (!VerticalRay(world, position, mn, mx, -1.0f, depth + 1.0f, hit))
        return 0;
    if (height)
        *height = hit->point.y;
    return 1;
}

int RayTestUp(CWorldServices& world, const vec3& position, float height, float* distance) {
    CRayHit hit;
    const vec3 mn(position.x - 1.0f, position.y - 1.0f, position.z - 1.0f);
    // This mirrors RayTest: the box runs from one unit below the start up to the ray's end at
    // height + 1.
    const vec3 mx(position.x + 1.0f, position.y + height + 1.0f, position.z + 1.0f);
    if (!VerticalRay(world, position, mn, mx, 1.0f, height + 1.0f, &hit))
        return 0;
    // The answer is the hit distance along the ray, not the height of the hit.
    if (distance)
        *distance = hit.distance;
    return 1;
}
