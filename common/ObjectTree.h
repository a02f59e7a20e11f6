#pragma once
// Walks over the trees of engine 3D objects: an object with the objects linked
// to it, and the named nodes (bones) inside one object; and the two vertical
// ray tests against the current level.
#include "engine/core/Math.h"
#include "engine/world/SceneObject.h"

class CWorldServices;

// ---- object hierarchies
// Calls the object's one-float setter with the value on the object, then on each
// object linked to it, depth first (first child, then its next siblings).
void ApplyToObjectTree(C3DObject* object, float value,
                       void (C3DObject::*setter)(float) = &C3DObject::SetOpacity);

// ---- node trees
// Read access to the named nodes of an object: index by name (-1 when absent),
// the first child and the next sibling of a node (-1 when none), and the node's
// transform (position and 3x3 orientation) in the object's space.
class CNodeTreeView {
public:
    virtual ~CNodeTreeView() = default;
    virtual int FindNode(const char* name) const = 0;
    virtual int GetFirstChild(int node) const = 0;
    virtual int GetNextSibling(int node) const = 0;
    virtual bool GetNodeTransform(int node, vec3* position, mat3* orientation) const = 0;
};

// A node tree whose transforms can also be written.
class CNodeTree : public CNodeTreeView {
public:
    virtual bool SetNodeTransform(int node, const vec3& position, const mat3& orientation) = 0;
};

// The bones of an engine object as a read-only node tree: nodes are the bone
// indices of its model, children in bone order, transforms the current pose in
// model space. The engine gives no way to write a bone's transform, so it cannot
// be turned with RotateNodeSubtree.
class CObjectBoneTree : public CNodeTreeView {
public:
    explicit CObjectBoneTree(C3DObject& object) : m_object(object) {}
    int FindNode(const char* name) const override;
    int GetFirstChild(int node) const override;
    int GetNextSibling(int node) const override;
    bool GetNodeTransform(int node, vec3* position, mat3* orientation) const override;

private:
    C3DObject& m_object;
};

// a = a x b for 3x3 matrices: row i of the result is the sum over k of
// a[i][k] x row k of b (rows u, v, n).
void Matrix3Multiply(mat3& a, const mat3& b);
// Turns the named node and every node below it about the named node's position
// by the matrix: each position is taken relative to the pivot, multiplied and put
// back; each orientation is multiplied by the matrix (Matrix3Multiply). 1, or 0
// when the node is not found.
int RotateNodeSubtree(CNodeTree& tree, const char* nodeName, const mat3& rotation);
// 1 when node a is node b or lies below it; 0 when either index is negative or a
// is not found under b.
int IsNodeInSubtree(const CNodeTreeView& tree, int a, int b);

// ---- vertical ray tests against the active level (terrain, objects and trees)
struct CRayHit {
    vec3 point;
    vec3 normal;
    float distance = 0.0f;
};
// A ray straight down from position over depth (+1): 1 on a hit, with *height the
// hit point's y and the hit in *hit (both may be null). 0 without a level.
int RayTest(CWorldServices& world, const vec3& position, float depth, float* height, CRayHit* hit);
// A ray straight up from position over height (+1): 1 on a hit with *distance the
// distance to it.
int RayTestUp(CWorldServices& world, const vec3& position, float height, float* distance);
