#pragma once
// CGroundMarks: the marks left on the ground of a level (footprints, tracks,
// droppings, blood), kept in a loose quadtree so that the marks around a point
// are found without walking them all.
//
// Three roots: the first spans the square of the level's half-extent and holds
// every mark with a position inside it; the second holds marks with a position
// outside that square (a flat list); the third holds marks without a position.
// A mark goes into the deepest node whose loose bounds (the node's square grown by
// half its size on each side) hold its circle; children are made on demand, down
// to the maximum depth and the minimum node size. The store keeps at most
// kMaxMarks marks: the oldest gives way to a new one.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

struct CGroundMark {
    vec3 position;
    vec3 direction;
    float size = 0.0f;
    float angle = 0.0f;
    int layer = 0;
    // Whether the mark has a position and a radius (radius = size / 2).
    bool placed = true;
    // Set by UpdateAround: the mark lies near the camera and is shown.
    bool near = false;
};

class CGroundMarks {
public:
    static constexpr int kRoots = 3;
    static constexpr size_t kMaxMarks = 4096;

    // keepLists: also keep each root's marks in a list (GetRootMarks).
    CGroundMarks(float halfExtent, int maxDepth, float minNodeSize, int keepLists);
    ~CGroundMarks();
    CGroundMarks(const CGroundMarks&) = delete;
    CGroundMarks& operator=(const CGroundMarks&) = delete;

    // Stores a copy of the mark; answers the stored mark (valid until it is
    // removed or gives way to newer marks).
    const CGroundMark* Add(const CGroundMark& mark);
    // Removes a stored mark; false when it is not one.
    bool Remove(const CGroundMark* mark);
    // Hands each mark whose circle comes within radius of point to fn, once.
    int Query(const vec3& point, float radius, const std::function<void(const CGroundMark&)>& fn);
    // Marks the marks within radius of centre as near and the others as not; answers
    // how many are near.
    int UpdateAround(const vec3& centre, float radius);

    int GetCount() const { return int(m_marks.size()); }
    int GetRootCount(int root) const;
    // The marks of a root (empty unless the store keeps lists).
    const std::vector<const CGroundMark*>& GetRootMarks(int root) const;
    // Depth of the node that holds a mark (0 for a root), -1 when it is not stored.
    int GetDepth(const CGroundMark* mark) const;
    int GetNodeCount() const;

private:
    struct Node;
    struct Stored;
    void Insert(Stored* s);
    void Unlink(Stored* s);
    // Calls fn(Stored*) once for each mark whose circle comes within radius of point.
    template <class Fn>
    int Walk(const vec3& point, float radius, Fn&& fn);

    float m_halfExtent;
    int m_maxDepth;
    float m_minNodeSize;
    int m_keepLists;
    std::unique_ptr<Node> m_tree;
    std::vector<Stored*> m_outside;   // root 1
    std::vector<Stored*> m_unplaced;  // root 2
    int m_counts[kRoots] = {};
    std::vector<const CGroundMark*> m_lists[kRoots];
    std::deque<std::unique_ptr<Stored>> m_marks;  // oldest first
    uint32_t m_stamp = 0;
};
