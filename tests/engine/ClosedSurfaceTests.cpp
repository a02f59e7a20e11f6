// Which meshes the renderer may cull the back faces of: closed surfaces only,
// with the winding seen from outside told by the enclosed volume's sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/detail/ClosedSurface.h"
#include "engine/world/Model.h"

namespace {

// A tetrahedron: the origin O (0), A (1) on x, B (2) on y, C (3) on z; its faces
// run counter-clockwise seen from outside.
CModelMesh Tetrahedron() {
    CModelMesh m;
    for (const vec3& p : {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)}) {
        CModelVertex v;
        v.position = p;
        m.vertices.push_back(v);
    }
    for (const auto& f : std::vector<std::vector<uint16_t>>{{1, 2, 3}, {0, 2, 1}, {0, 3, 2}, {0, 1, 3}}) {
        CModelFace face;
        std::copy(f.begin(), f.end(), face.index);
        m.faces.push_back(face);
    }
    return m;
}

// A copy of corner `from` (another texture coordinate, maybe another bone) that
// the first face using `from` takes instead.
void SplitCorner(CModelMesh& m, uint16_t from, int bone) {
    CModelVertex copy = m.vertices[from];
    copy.u = 0.5f;
    copy.bone = bone;
    m.vertices.push_back(copy);
    for (CModelFace& f : m.faces)
        for (uint16_t& i : f.index)
            if (i == from) {
                i = uint16_t(m.vertices.size() - 1);
                return;
            }
}

struct Case {
    std::string what;
    void (*change)(CModelMesh&);
    int winding;
};

TEST(ClosedSurface, OnlyClosedSurfacesGetAWindingAndItsSignFollowsTheVolume) {
    const Case cases[] = {
        {"closed, counter-clockwise outside", [](CModelMesh&) {}, 1},
        {"closed, every face turned",
         [](CModelMesh& m) {
             for (CModelFace& f : m.faces) std::swap(f.index[1], f.index[2]);
         },
         -1},
        {"a texture seam splits a corner", [](CModelMesh& m) { SplitCorner(m, 1, -1); }, 1},
        {"a corner split onto another bone", [](CModelMesh& m) { SplitCorner(m, 1, 2); }, 0},
        {"a face missing", [](CModelMesh& m) { m.faces.pop_back(); }, 0},
        {"a face twice", [](CModelMesh& m) { m.faces.push_back(m.faces[0]); }, 0},
        {"one face turned", [](CModelMesh& m) { std::swap(m.faces[0].index[1], m.faces[0].index[2]); },
         0},
        {"a face with two corners at one place",
         [](CModelMesh& m) {
             m.vertices[3].position = m.vertices[2].position;
         },
         0},
        {"a corner index past the vertices", [](CModelMesh& m) { m.faces[0].index[0] = 40; }, 0},
        {"no faces", [](CModelMesh& m) { m.faces.clear(); }, 0},
    };
    for (const Case& c : cases) {
        CModelMesh mesh = Tetrahedron();
        c.change(mesh);
        EXPECT_EQ(OuterWinding(mesh), c.winding) << c.what;
    }
}

TEST(ClosedSurface, AFlatPairOfFacesBackToBackEnclosesNothing) {
    // Two triangles on the same corners, one each way: every edge has its
    // partner, but there is no volume, so both sides may show.
    CModelMesh m = Tetrahedron();
    m.faces.resize(1);
    CModelFace back = m.faces[0];
    std::swap(back.index[1], back.index[2]);
    m.faces.push_back(back);
    EXPECT_EQ(OuterWinding(m), 0);
}

}  // namespace
