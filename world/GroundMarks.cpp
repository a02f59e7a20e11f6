/*
 * Implements the three-root mark store. Add copies a mark into an owned Stored record and evicts
 * the oldest record once kMaxMarks are held. Insert files each record into a quadtree node, the
 * outside list or the unplaced list, and counts it per root. Unlink undoes all of that before a
 * record is freed. Walk tests the marks of the candidate nodes and of the outside list against the
 * query circle in x and z, and uses a per-call stamp so each mark is reported once; Query and
 * UpdateAround are wrappers over Walk.
 */
#include "world/GroundMarks.h"

#include <algorithm>
#include <cmath>

// A stored mark together with where it is filed: its root, its quadtree node (null outside root
// 0), and the stamp of the last Walk that reported it.
struct CGroundMarks::Stored {
    CGroundMark mark;
    int root = 0;
    Node* node = nullptr;
    uint32_t stamp = 0;
};

struct CGroundMarks::Node {
    float cx = 0.0f, cz = 0.0f, half = 0.0f;  // the node's square
    int depth = 0;
    std::unique_ptr<Node> children[4];
    std::vector<Stored*> marks;

    // The loose bounds reach half the node's size beyond its square.
    bool Overlaps(float x, float z, float reach) const {
        // The loose extent is half plus half the node's full size, so 2 x half, plus the reach;
        // with half 10 and centre 0, x = 25 passes with a reach of 5.
        return std::fabs(x - cx) <= 2.0f * half + reach && std::fabs(z - cz) <= 2.0f * half + reach;
    }
    int Count() const {
        int n = 1;
        for (const auto& c : children)
            if (c)
                n += c->Count();
        return n;
    }
};

namespace {

float RadiusOf(const CGroundMark& m) {
    // The radius is half the absolute size; a non-finite size makes the mark a point.
    const float r = std::fabs(m.size) * 0.5f;
    return std::isfinite(r) ? r : 0.0f;
}

bool Finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Non-finite extents and node sizes become 0, and negative ones their magnitude; a negative depth
// becomes 0, so only the root node holds marks.
CGroundMarks::CGroundMarks(float halfExtent, int maxDepth, float minNodeSize, int keepLists)
    : m_halfExtent(std::isfinite(halfExtent) ? std::fabs(halfExtent) : 0.0f),
      m_maxDepth(std::max(maxDepth, 0)),
      m_minNodeSize(std::isfinite(minNodeSize) ? std::fabs(minNodeSize) : 0.0f),
      m_keepLists(keepLists),
      m_tree(std::make_unique<Node>()) {
    m_tree->half = m_halfExtent;
}

CGroundMarks::~CGroundMarks() = default;

int CGroundMarks::GetRootCount(int root) const {
    return root >= 0 && root < kRoots ? m_counts[root] : 0;
}

const std::vector<const CGroundMark*>& CGroundMarks::GetRootMarks(int root) const {
    return m_lists[root >= 0 && root < kRoots ? root : 0];
}

int CGroundMarks::GetNodeCount() const {
    return m_tree->Count();
}

void CGroundMarks::Insert(Stored* s) {
    const CGroundMark& m = s->mark;
    // Positions that are unplaced or not finite go to root 2, positions outside the square on x or
    // z go to root 1, and the tree takes the rest.
    if (!m.placed || !Finite(m.position)) {
        s->root = 2;
        m_unplaced.push_back(s);
    } else if (std::fabs(m.position.x) > m_halfExtent || std::fabs(m.position.z) > m_halfExtent) {
        s->root = 1;
        m_outside.push_back(s);
    } else {
        s->root = 0;
        const float r = RadiusOf(m);
        Node* node = m_tree.get();
        // Down while a child's loose bounds hold the circle: its square holds the
        // centre, so the circle fits when it is no wider than half the child.
        while (node->depth < m_maxDepth && node->half >= m_minNodeSize && r <= node->half * 0.5f) {
            // Bit 0 picks the half at or past the centre in x, bit 1 the half at or past it in z;
            // the child's centre moves half a child size that way.
            const int i = (m.position.x >= node->cx ? 1 : 0) + (m.position.z >= node->cz ? 2 : 0);
            if (!node->children[i]) {
                auto child = std::make_unique<Node>();
                child->half = node->half * 0.5f;
                child->cx = node->cx + (i & 1 ? child->half : -child->half);
                child->cz = node->cz + (i & 2 ? child->half : -child->half);
                child->depth = node->depth + 1;
                node->children[i] = std::move(child);
            }
            node = node->children[i].get();
        }
        s->node = node;
        node->marks.push_back(s);
    }
    // Counts are kept for every root even when lists are not.
    ++m_counts[s->root];
    if (m_keepLists)
        m_lists[s->root].push_back(&s->mark);
}

void CGroundMarks::Unlink(Stored* s) {
    // The record is erased from every container, because erasing an absent pointer does nothing;
    // only its own root's count and list go down.
    auto drop = [](auto& list, auto* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    };
    if (s->node)
        drop(s->node->marks, s);
    drop(m_outside, s);
    drop(m_unplaced, s);
    drop(m_lists[s->root], &s->mark);
    --m_counts[s->root];
}

const CGroundMark* CGroundMarks::Add(const CGroundMark& mark) {
    // The oldest record is unlinked before it is freed, so no node or list keeps its pointer; the
    // address handed out for it stops being valid.
    if (m_marks.size() >= kMaxMarks) {
        Unlink(m_marks.front().get());
        m_marks.pop_front();
    }
    auto s = std::make_unique<Stored>();
    s->mark = mark;
    // A new mark is not near until the next UpdateAround.
    s->mark.near = false;
    Insert(s.get());
    m_marks.push_back(std::move(s));
    // The deque holds unique_ptrs, so this address stays the same while other marks are added and
    // removed.
    return &m_marks.back()->mark;
}

bool CGroundMarks::Remove(const CGroundMark* mark) {
    // A linear search over all marks, matching by the stored mark's address.
    for (auto it = m_marks.begin(); it != m_marks.end(); ++it) {
        if (&(*it)->mark != mark)
            continue;
        Unlink(it->get());
        m_marks.erase(it);
        return true;
    }
    return false;
}

int CGroundMarks::GetDepth(const CGroundMark* mark) const {
    for (const auto& s : m_marks)
        if (&s->mark == mark)
            return s->node ? s->node->depth : 0;
    return -1;
}

template <class Fn>
int CGroundMarks::Walk(const vec3& point, float radius, Fn&& fn) {
    // A non-finite point or radius finds nothing.
    if (!Finite(point) || !std::isfinite(radius))
        return 0;
    // A fresh stamp per call lets visit skip a mark it has already reported in this walk.
    ++m_stamp;
    int found = 0;
    auto visit = [&](Stored* s) {
        const float reach = radius + RadiusOf(s->mark);
        const float dx = s->mark.position.x - point.x, dz = s->mark.position.z - point.z;
        // Only x and z count. Example: radius 3 and size 2 give a reach of 4; with dx 3 and dz 0,
        // 9 <= 16, so the mark is taken.
        if (s->stamp == m_stamp || dx * dx + dz * dz > reach * reach)
            return;
        s->stamp = m_stamp;
        ++found;
        fn(s);
    };
    std::vector<const Node*> stack{m_tree.get()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        // A node that misses skips its whole subtree; this is sound because each child's loose
        // bounds lie within its parent's (1.5 x half against 2 x half).
        if (!n->Overlaps(point.x, point.z, radius))
            continue;
        for (Stored* s : n->marks) visit(s);
        for (const auto& c : n->children)
            if (c)
                stack.push_back(c.get());
    }
    // Outside marks are tested one by one; unplaced marks are never found by a walk.
    for (Stored* s : m_outside) visit(s);
    return found;
}

int CGroundMarks::Query(const vec3& point, float radius,
                        const std::function<void(const CGroundMark&)>& fn) {
    return Walk(point, radius, [&](Stored* s) { fn(s->mark); });
}

int CGroundMarks::UpdateAround(const vec3& centre, float radius) {
    // Every mark is cleared first, so marks beyond the radius and in root 2 end up not near.
    for (auto& s : m_marks) s->mark.near = false;
    return Walk(centre, radius, [](Stored* s) { s->mark.near = true; });
}
