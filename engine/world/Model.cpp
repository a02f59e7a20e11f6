#include "engine/world/Model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Util.h"
#include "engine/world/detail/FormatReader.h"
#include "engine/world/detail/WorldGeometry.h"

// Model files (".j3d") are text in the common statement format of
// engine/world/detail/FormatReader.h. Statements, in any order unless said otherwise:
//
//   j3d 1                                  first statement: format and version
//   bounds MINX MINY MINZ MAXX MAXY MAXZ   model-space box of the whole model (required)
//   lowest Y                               height of the lowest point (default: MINY)
//   type N                                 engine object type of the model's objects (0..255)
//   frames N                               frames of the model's own animation (1..10000)
//   property NAME [TEXT]                   an object property such as "@footsteps"
//   bone NAME PARENT X Y Z QX QY QZ QW     rest pose relative to PARENT ("-" for a root);
//                                          a parent is declared before its children
//   helper NAME X Y Z PITCH YAW ROLL [BONE [TEXT]]
//                                          helper point in model space, orientation as
//                                          angles in degrees; BONE "-" for none; TEXT is
//                                          the helper's custom text
//   morph NAME                             a morph target
//   mesh NAME                              starts a mesh; the next statements up to the
//     material NAME TEXTURE [R G B]        next "mesh" or "end" belong to it; TEXTURE "-"
//     sphere X Y Z R                       for none, R G B a tint (0..16) multiplying it;
//     box MINX MINY MINZ MAXX MAXY MAXZ    the bounding sphere is required; the box is
//                                          the optional collision geometry
//     skin BONE                            the drawn surface: the vertices after it ride
//     v X Y Z [U V]                        on BONE ("-" for none, the default); a vertex
//     f A B C [MATERIAL]                   in model space with texture coordinates; a
//     detail NEAR FAR                      triangle of vertices declared before (0-based,
//                                          in the mesh), drawn with the mesh's material
//                                          of that index (default 0); the surface is
//                                          drawn while the camera is NEAR..FAR away
//                                          (FAR -1: no limit)
//   end                                    last statement; nothing may follow
//
// Names are at most 127 bytes, texts 1023; bone, helper, mesh and morph names are
// unique without regard to case. Limits: 256 bones, 512 helpers, 128 meshes, 32
// materials per mesh, 64 morph targets, 64 properties. Every number must be finite;
// quaternions must not be zero (they are normalised); boxes need min <= max and
// radii must not be negative. A mesh holds at most 65535 vertices and 65535
// triangles. Anything else refuses the file.

namespace {

template <typename T>
int FindByName(const std::vector<T>& list, const char* name) {
    if (!name)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualNoCase(list[i].name, name))
            return static_cast<int>(i);
    return -1;
}

int FindString(const std::vector<std::string>& list, const char* name) {
    if (!name)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualNoCase(list[i], name))
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// Reads the statements of one model file into a model, one statement at a time.
// Every step answers false after writing the reason (with the line number).
class CModelReader {
public:
    CModelReader(CModel& model, std::string* error) : m(model), m_error(error) {}

    bool Read(const std::vector<CFormatReader::Statement>& statements);

private:
    using Statement = CFormatReader::Statement;

    bool Fail(const Statement& st, const std::string& what) {
        return CFormatReader::LineError(m_error, st.line, what);
    }
    static bool NameOk(const std::string& s) { return !s.empty() && s.size() <= CModel::kMaxName; }

    bool Bounds(const Statement& st);
    bool Lowest(const Statement& st);
    bool Type(const Statement& st);
    bool Frames(const Statement& st);
    bool Property(const Statement& st);
    bool Bone(const Statement& st);
    bool Helper(const Statement& st);
    bool Morph(const Statement& st);
    bool Mesh(const Statement& st);
    bool Material(const Statement& st);
    bool Sphere(const Statement& st);
    bool Box(const Statement& st);
    bool Skin(const Statement& st);
    bool Vertex(const Statement& st);
    bool Face(const Statement& st);
    bool Detail(const Statement& st);
    bool End(const Statement& st);
    // Ends the open mesh; a mesh needs its bounding sphere.
    bool CloseMesh(int line);
    // The checks and derived values once every statement was read.
    bool Finish();

    CModel& m;
    std::string* m_error;
    CModelMesh* m_mesh = nullptr;
    int m_skinBone = -1;
    bool m_haveBounds = false;
    bool m_haveLowest = false;
    bool m_ended = false;
};

bool CModelReader::Read(const std::vector<Statement>& sts) {
    if (!CFormatReader::HasHeading(sts, "j3d")) {
        *m_error = "not a model file (expected \"j3d 1\" first)";
        return false;
    }
    static const CFormatReader::Step<CModelReader> kSteps[] = {
        {"bounds", &CModelReader::Bounds},     {"lowest", &CModelReader::Lowest},
        {"type", &CModelReader::Type},         {"frames", &CModelReader::Frames},
        {"property", &CModelReader::Property}, {"bone", &CModelReader::Bone},
        {"helper", &CModelReader::Helper},     {"morph", &CModelReader::Morph},
        {"mesh", &CModelReader::Mesh},         {"material", &CModelReader::Material},
        {"sphere", &CModelReader::Sphere},     {"box", &CModelReader::Box},
        {"skin", &CModelReader::Skin},         {"v", &CModelReader::Vertex},
        {"f", &CModelReader::Face},            {"detail", &CModelReader::Detail},
        {"end", &CModelReader::End},
    };
    return CFormatReader::RunSteps(*this, sts, kSteps, m_ended, m_error) && Finish();
}

bool CModelReader::Bounds(const Statement& st) {
    float v[6];
    if (st.tokens.size() != 7 || !CFormatReader::ToFloats(st, 1, 6, v) || v[0] > v[3] ||
        v[1] > v[4] || v[2] > v[5])
        return Fail(st, "bad bounds");
    m.m_boundsMin = {v[0], v[1], v[2]};
    m.m_boundsMax = {v[3], v[4], v[5]};
    m_haveBounds = true;
    return true;
}

bool CModelReader::Lowest(const Statement& st) {
    if (st.tokens.size() != 2 || !CFormatReader::ToFloat(st.tokens[1], &m.m_lowest))
        return Fail(st, "bad lowest point");
    m_haveLowest = true;
    return true;
}

bool CModelReader::Type(const Statement& st) {
    if (st.tokens.size() != 2 || !CFormatReader::ToInt(st.tokens[1], 0, 255, &m.m_type))
        return Fail(st, "bad object type");
    return true;
}

bool CModelReader::Frames(const Statement& st) {
    if (st.tokens.size() != 2 || !CFormatReader::ToInt(st.tokens[1], 1, 10000, &m.m_frames))
        return Fail(st, "bad frame count");
    return true;
}

bool CModelReader::Property(const Statement& st) {
    const size_t n = st.tokens.size();
    if ((n != 2 && n != 3) || !NameOk(st.tokens[1]) ||
        (n == 3 && st.tokens[2].size() > CModel::kMaxText) ||
        m.m_properties.size() >= static_cast<size_t>(CModel::kMaxProperties))
        return Fail(st, "bad property");
    m.m_properties.push_back({st.tokens[1], n == 3 ? st.tokens[2] : std::string()});
    return true;
}

bool CModelReader::Bone(const Statement& st) {
    float v[7];
    if (st.tokens.size() != 10 || !NameOk(st.tokens[1]) || !CFormatReader::ToFloats(st, 3, 7, v))
        return Fail(st, "bad bone");
    if (m.m_bones.size() >= static_cast<size_t>(CModel::kMaxBones))
        return Fail(st, "too many bones");
    if (FindByName(m.m_bones, st.tokens[1].c_str()) >= 0)
        return Fail(st, "bone \"" + st.tokens[1] + "\" declared twice");
    CModelBone b;
    b.name = st.tokens[1];
    if (st.tokens[2] != "-") {
        b.parent = FindByName(m.m_bones, st.tokens[2].c_str());
        if (b.parent < 0)
            return Fail(st, "parent bone \"" + st.tokens[2] + "\" not declared before");
    }
    b.position = {v[0], v[1], v[2]};
    const quat q{v[3], v[4], v[5], v[6]};
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f)
        return Fail(st, "zero quaternion");
    b.rotation = QuatNormalize(q);
    // The rest pose in model space follows from the parent's, declared before.
    if (b.parent >= 0) {
        const CModelBone& p = m.m_bones[static_cast<size_t>(b.parent)];
        b.modelPosition = p.modelPosition + QuatRotate(p.modelRotation, b.position);
        b.modelRotation = QuatNormalize(QuatMul(p.modelRotation, b.rotation));
    } else {
        b.modelPosition = b.position;
        b.modelRotation = b.rotation;
    }
    m.m_bones.push_back(std::move(b));
    return true;
}

bool CModelReader::Helper(const Statement& st) {
    float v[6];
    const size_t n = st.tokens.size();
    if (n < 8 || n > 10 || !NameOk(st.tokens[1]) || !CFormatReader::ToFloats(st, 2, 6, v) ||
        (n == 10 && st.tokens[9].size() > CModel::kMaxText))
        return Fail(st, "bad helper");
    if (m.m_helpers.size() >= static_cast<size_t>(CModel::kMaxHelpers))
        return Fail(st, "too many helpers");
    if (FindByName(m.m_helpers, st.tokens[1].c_str()) >= 0)
        return Fail(st, "helper \"" + st.tokens[1] + "\" declared twice");
    CModelHelper h;
    h.name = st.tokens[1];
    h.position = {v[0], v[1], v[2]};
    AnglesDegToUVN(v[3], v[4], v[5], &h.orientation);
    if (n >= 9 && st.tokens[8] != "-") {
        h.bone = FindByName(m.m_bones, st.tokens[8].c_str());
        if (h.bone < 0)
            return Fail(st, "helper bone \"" + st.tokens[8] + "\" not declared before");
    }
    if (n == 10)
        h.custom = st.tokens[9];
    m.m_helpers.push_back(std::move(h));
    return true;
}

bool CModelReader::Morph(const Statement& st) {
    if (st.tokens.size() != 2 || !NameOk(st.tokens[1]) ||
        m.m_morphs.size() >= static_cast<size_t>(CModel::kMaxMorphs) ||
        FindString(m.m_morphs, st.tokens[1].c_str()) >= 0)
        return Fail(st, "bad morph target");
    m.m_morphs.push_back(st.tokens[1]);
    return true;
}

bool CModelReader::Mesh(const Statement& st) {
    if (!CloseMesh(st.line))
        return false;
    if (st.tokens.size() != 2 || !NameOk(st.tokens[1]) ||
        m.m_meshes.size() >= static_cast<size_t>(CModel::kMaxMeshes) ||
        FindByName(m.m_meshes, st.tokens[1].c_str()) >= 0)
        return Fail(st, "bad mesh");
    m.m_meshes.emplace_back();
    m_mesh = &m.m_meshes.back();
    m_mesh->name = st.tokens[1];
    m_mesh->sphereRadius = -1.0f;  // required before the mesh ends
    return true;
}

bool CModelReader::Material(const Statement& st) {
    if (!m_mesh)
        return Fail(st, "\"material\" outside a mesh");
    float tint[3] = {1.0f, 1.0f, 1.0f};
    const size_t n = st.tokens.size();
    if ((n != 3 && n != 6) || !NameOk(st.tokens[1]) || st.tokens[2].size() > CModel::kMaxText ||
        m_mesh->materials.size() >= static_cast<size_t>(CModel::kMaxMaterials) ||
        (n == 6 && !CFormatReader::ToFloats(st, 3, 3, tint)))
        return Fail(st, "bad material");
    for (float t : tint)
        if (t < 0.0f || t > 16.0f)
            return Fail(st, "bad material tint");
    m_mesh->materials.push_back({st.tokens[1], st.tokens[2] == "-" ? std::string() : st.tokens[2],
                                 vec3(tint[0], tint[1], tint[2])});
    return true;
}

bool CModelReader::Skin(const Statement& st) {
    if (!m_mesh)
        return Fail(st, "\"skin\" outside a mesh");
    if (st.tokens.size() != 2)
        return Fail(st, "bad skin");
    m_skinBone = -1;
    if (st.tokens[1] != "-") {
        m_skinBone = FindByName(m.m_bones, st.tokens[1].c_str());
        if (m_skinBone < 0)
            return Fail(st, "skin bone \"" + st.tokens[1] + "\" not declared before");
    }
    return true;
}

bool CModelReader::Vertex(const Statement& st) {
    if (!m_mesh)
        return Fail(st, "\"v\" outside a mesh");
    float v[5] = {0, 0, 0, 0, 0};
    const size_t n = st.tokens.size();
    if ((n != 4 && n != 6) || !CFormatReader::ToFloats(st, 1, n - 1, v))
        return Fail(st, "bad vertex");
    if (m_mesh->vertices.size() >= static_cast<size_t>(CModel::kMaxMeshVertices))
        return Fail(st, "too many vertices in the mesh");
    m_mesh->vertices.push_back({vec3(v[0], v[1], v[2]), v[3], v[4], m_skinBone});
    return true;
}

bool CModelReader::Face(const Statement& st) {
    if (!m_mesh)
        return Fail(st, "\"f\" outside a mesh");
    const size_t n = st.tokens.size();
    const int count = static_cast<int>(m_mesh->vertices.size());
    int idx[4] = {0, 0, 0, 0};
    const int materials = std::max(1, static_cast<int>(m_mesh->materials.size()));
    if ((n != 4 && n != 5) || count == 0)
        return Fail(st, "bad triangle");
    for (size_t i = 1; i < n; ++i)
        if (!CFormatReader::ToInt(st.tokens[i], 0, i < 4 ? count - 1 : materials - 1, &idx[i - 1]))
            return Fail(st, "bad triangle");
    if (m_mesh->faces.size() >= static_cast<size_t>(CModel::kMaxMeshFaces))
        return Fail(st, "too many triangles in the mesh");
    CModelFace f;
    for (int k = 0; k < 3; ++k) f.index[k] = static_cast<uint16_t>(idx[k]);
    f.material = static_cast<uint8_t>(idx[3]);
    m_mesh->faces.push_back(f);
    return true;
}

bool CModelReader::Detail(const Statement& st) {
    if (!m_mesh)
        return Fail(st, "\"detail\" outside a mesh");
    float v[2];
    if (st.tokens.size() != 3 || !CFormatReader::ToFloats(st, 1, 2, v) || v[0] < 0.0f ||
        (v[1] >= 0.0f && v[1] <= v[0]) || (v[1] < 0.0f && v[1] != -1.0f))
        return Fail(st, "bad detail range");
    m_mesh->detailNear = v[0];
    m_mesh->detailFar = v[1];
    return true;
}

bool CModelReader::Sphere(const Statement& st) {
    if (!m_mesh)
        return Fail(st, "\"sphere\" outside a mesh");
    float v[4];
    if (st.tokens.size() != 5 || !CFormatReader::ToFloats(st, 1, 4, v) || v[3] < 0.0f)
        return Fail(st, "bad sphere");
    m_mesh->sphereCentre = {v[0], v[1], v[2]};
    m_mesh->sphereRadius = v[3];
    return true;
}

bool CModelReader::Box(const Statement& st) {
    if (!m_mesh)
        return Fail(st, "\"box\" outside a mesh");
    float v[6];
    if (st.tokens.size() != 7 || !CFormatReader::ToFloats(st, 1, 6, v) || v[0] > v[3] ||
        v[1] > v[4] || v[2] > v[5])
        return Fail(st, "bad box");
    m_mesh->hasBox = true;
    m_mesh->boxMin = {v[0], v[1], v[2]};
    m_mesh->boxMax = {v[3], v[4], v[5]};
    m.m_hasCollision = true;
    return true;
}

bool CModelReader::End(const Statement& st) {
    if (st.tokens.size() != 1)
        return Fail(st, "bad end");
    if (!CloseMesh(st.line))
        return false;
    m_ended = true;
    return true;
}

bool CModelReader::CloseMesh(int line) {
    if (m_mesh && m_mesh->sphereRadius < 0.0f)
        return CFormatReader::LineError(m_error, line, "mesh without a sphere");
    m_mesh = nullptr;
    m_skinBone = -1;
    return true;
}

bool CModelReader::Finish() {
    if (!m_ended) {
        *m_error = "missing \"end\" (file cut short?)";
        return false;
    }
    if (!m_haveBounds) {
        *m_error = "missing bounds";
        return false;
    }
    if (!m_haveLowest)
        m.m_lowest = m.m_boundsMin.y;
    float r2 = 0.0f;
    for (int c = 0; c < 8; ++c) {
        const vec3 p = BoxCorner(m.m_boundsMin, m.m_boundsMax, c);
        r2 = std::fmax(r2, Vec3Dot(p, p));
    }
    m.m_radius = std::sqrt(r2);
    return true;
}

std::unique_ptr<CModel> CModel::Parse(const char* data, size_t size, std::string* error) {
    CFormatReader reader;
    if (!reader.Parse(data, size, error))
        return nullptr;
    auto model = std::make_unique<CModel>();
    CModelReader modelReader(*model, error);
    if (!modelReader.Read(reader.Statements()))
        return nullptr;
    return model;
}

int CModel::FindBone(const char* name) const {
    return FindByName(m_bones, name);
}
int CModel::FindHelper(const char* name) const {
    return FindByName(m_helpers, name);
}
int CModel::FindMesh(const char* name) const {
    return FindByName(m_meshes, name);
}
int CModel::FindMorph(const char* name) const {
    return FindString(m_morphs, name);
}

const char* CModel::GetProperty(const char* name) const {
    int i = FindByName(m_properties, name);
    return i < 0 ? nullptr : m_properties[static_cast<size_t>(i)].value.c_str();
}
