#include "engine/world/Model.h"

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
//     material NAME TEXTURE                next "mesh" or "end" belong to it; TEXTURE "-"
//     sphere X Y Z R                       for none; the bounding sphere is required; the
//     box MINX MINY MINZ MAXX MAXY MAXZ    box is the optional collision geometry
//   end                                    last statement; nothing may follow
//
// Names are at most 127 bytes, texts 1023; bone, helper, mesh and morph names are
// unique without regard to case. Limits: 256 bones, 512 helpers, 128 meshes, 32
// materials per mesh, 64 morph targets, 64 properties. Every number must be finite;
// quaternions must not be zero (they are normalised); boxes need min <= max and
// radii must not be negative. Anything else refuses the file.

namespace {

bool Fail(std::string* error, int line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool ReadFloats(const CFormatReader::Statement& st, size_t first, size_t count, float* out) {
    if (st.tokens.size() < first + count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!CFormatReader::ToFloat(st.tokens[first + i], &out[i]))
            return false;
    return true;
}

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

std::unique_ptr<CModel> CModel::Parse(const char* data, size_t size, std::string* error) {
    CFormatReader reader;
    if (!reader.Parse(data, size, error))
        return nullptr;
    const auto& sts = reader.Statements();
    if (sts.empty() || sts[0].tokens.size() != 2 || sts[0].tokens[0] != "j3d" ||
        sts[0].tokens[1] != "1") {
        *error = "not a model file (expected \"j3d 1\" first)";
        return nullptr;
    }
    auto model = std::make_unique<CModel>();
    bool haveBounds = false, haveLowest = false, ended = false;
    CModelMesh* mesh = nullptr;
    auto closeMesh = [&](int line) -> bool {
        if (mesh && mesh->sphereRadius < 0.0f)
            return Fail(error, line, "mesh without a sphere");
        mesh = nullptr;
        return true;
    };
    for (size_t i = 1; i < sts.size(); ++i) {
        const auto& st = sts[i];
        const std::string& key = st.tokens[0];
        const size_t n = st.tokens.size();
        if (ended) {
            Fail(error, st.line, "statement after \"end\"");
            return nullptr;
        }
        auto nameOk = [&](const std::string& s) { return !s.empty() && s.size() <= kMaxName; };
        if (key == "bounds") {
            float v[6];
            if (n != 7 || !ReadFloats(st, 1, 6, v) || v[0] > v[3] || v[1] > v[4] || v[2] > v[5]) {
                Fail(error, st.line, "bad bounds");
                return nullptr;
            }
            model->m_boundsMin = {v[0], v[1], v[2]};
            model->m_boundsMax = {v[3], v[4], v[5]};
            haveBounds = true;
        } else if (key == "lowest") {
            if (n != 2 || !CFormatReader::ToFloat(st.tokens[1], &model->m_lowest)) {
                Fail(error, st.line, "bad lowest point");
                return nullptr;
            }
            haveLowest = true;
        } else if (key == "type") {
            if (n != 2 || !CFormatReader::ToInt(st.tokens[1], 0, 255, &model->m_type)) {
                Fail(error, st.line, "bad object type");
                return nullptr;
            }
        } else if (key == "frames") {
            if (n != 2 || !CFormatReader::ToInt(st.tokens[1], 1, 10000, &model->m_frames)) {
                Fail(error, st.line, "bad frame count");
                return nullptr;
            }
        } else if (key == "property") {
            if ((n != 2 && n != 3) || !nameOk(st.tokens[1]) ||
                (n == 3 && st.tokens[2].size() > kMaxText) ||
                model->m_properties.size() >= static_cast<size_t>(kMaxProperties)) {
                Fail(error, st.line, "bad property");
                return nullptr;
            }
            model->m_properties.push_back({st.tokens[1], n == 3 ? st.tokens[2] : std::string()});
        } else if (key == "bone") {
            float v[7];
            if (n != 10 || !nameOk(st.tokens[1]) || !ReadFloats(st, 3, 7, v)) {
                Fail(error, st.line, "bad bone");
                return nullptr;
            }
            if (model->m_bones.size() >= static_cast<size_t>(kMaxBones)) {
                Fail(error, st.line, "too many bones");
                return nullptr;
            }
            if (FindByName(model->m_bones, st.tokens[1].c_str()) >= 0) {
                Fail(error, st.line, "bone \"" + st.tokens[1] + "\" declared twice");
                return nullptr;
            }
            CModelBone b;
            b.name = st.tokens[1];
            if (st.tokens[2] != "-") {
                b.parent = FindByName(model->m_bones, st.tokens[2].c_str());
                if (b.parent < 0) {
                    Fail(error, st.line,
                         "parent bone \"" + st.tokens[2] + "\" not declared before");
                    return nullptr;
                }
            }
            b.position = {v[0], v[1], v[2]};
            quat q{v[3], v[4], v[5], v[6]};
            if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f) {
                Fail(error, st.line, "zero quaternion");
                return nullptr;
            }
            b.rotation = QuatNormalize(q);
            if (b.parent >= 0) {
                const CModelBone& p = model->m_bones[static_cast<size_t>(b.parent)];
                b.modelPosition = p.modelPosition + QuatRotate(p.modelRotation, b.position);
                b.modelRotation = QuatNormalize(QuatMul(p.modelRotation, b.rotation));
            } else {
                b.modelPosition = b.position;
                b.modelRotation = b.rotation;
            }
            model->m_bones.push_back(std::move(b));
        } else if (key == "helper") {
            float v[6];
            if (n < 8 || n > 10 || !nameOk(st.tokens[1]) || !ReadFloats(st, 2, 6, v) ||
                (n == 10 && st.tokens[9].size() > kMaxText)) {
                Fail(error, st.line, "bad helper");
                return nullptr;
            }
            if (model->m_helpers.size() >= static_cast<size_t>(kMaxHelpers)) {
                Fail(error, st.line, "too many helpers");
                return nullptr;
            }
            if (FindByName(model->m_helpers, st.tokens[1].c_str()) >= 0) {
                Fail(error, st.line, "helper \"" + st.tokens[1] + "\" declared twice");
                return nullptr;
            }
            CModelHelper h;
            h.name = st.tokens[1];
            h.position = {v[0], v[1], v[2]};
            AnglesDegToUVN(v[3], v[4], v[5], &h.orientation);
            if (n >= 9 && st.tokens[8] != "-") {
                h.bone = FindByName(model->m_bones, st.tokens[8].c_str());
                if (h.bone < 0) {
                    Fail(error, st.line,
                         "helper bone \"" + st.tokens[8] + "\" not declared before");
                    return nullptr;
                }
            }
            if (n == 10)
                h.custom = st.tokens[9];
            model->m_helpers.push_back(std::move(h));
        } else if (key == "morph") {
            if (n != 2 || !nameOk(st.tokens[1]) ||
                model->m_morphs.size() >= static_cast<size_t>(kMaxMorphs) ||
                FindString(model->m_morphs, st.tokens[1].c_str()) >= 0) {
                Fail(error, st.line, "bad morph target");
                return nullptr;
            }
            model->m_morphs.push_back(st.tokens[1]);
        } else if (key == "mesh") {
            if (!closeMesh(st.line))
                return nullptr;
            if (n != 2 || !nameOk(st.tokens[1]) ||
                model->m_meshes.size() >= static_cast<size_t>(kMaxMeshes) ||
                FindByName(model->m_meshes, st.tokens[1].c_str()) >= 0) {
                Fail(error, st.line, "bad mesh");
                return nullptr;
            }
            model->m_meshes.emplace_back();
            mesh = &model->m_meshes.back();
            mesh->name = st.tokens[1];
            mesh->sphereRadius = -1.0f;  // required below
        } else if (key == "material" || key == "sphere" || key == "box") {
            if (!mesh) {
                Fail(error, st.line, "\"" + key + "\" outside a mesh");
                return nullptr;
            }
            if (key == "material") {
                if (n != 3 || !nameOk(st.tokens[1]) || st.tokens[2].size() > kMaxText ||
                    mesh->materials.size() >= static_cast<size_t>(kMaxMaterials)) {
                    Fail(error, st.line, "bad material");
                    return nullptr;
                }
                mesh->materials.push_back(
                    {st.tokens[1], st.tokens[2] == "-" ? std::string() : st.tokens[2]});
            } else if (key == "sphere") {
                float v[4];
                if (n != 5 || !ReadFloats(st, 1, 4, v) || v[3] < 0.0f) {
                    Fail(error, st.line, "bad sphere");
                    return nullptr;
                }
                mesh->sphereCentre = {v[0], v[1], v[2]};
                mesh->sphereRadius = v[3];
            } else {
                float v[6];
                if (n != 7 || !ReadFloats(st, 1, 6, v) || v[0] > v[3] || v[1] > v[4] ||
                    v[2] > v[5]) {
                    Fail(error, st.line, "bad box");
                    return nullptr;
                }
                mesh->hasBox = true;
                mesh->boxMin = {v[0], v[1], v[2]};
                mesh->boxMax = {v[3], v[4], v[5]};
                model->m_hasCollision = true;
            }
        } else if (key == "end") {
            if (n != 1 || !closeMesh(st.line)) {
                if (n != 1)
                    Fail(error, st.line, "bad end");
                return nullptr;
            }
            ended = true;
        } else {
            Fail(error, st.line, "unknown statement \"" + key.substr(0, 32) + "\"");
            return nullptr;
        }
    }
    if (!ended) {
        *error = "missing \"end\" (file cut short?)";
        return nullptr;
    }
    if (!haveBounds) {
        *error = "missing bounds";
        return nullptr;
    }
    if (!haveLowest)
        model->m_lowest = model->m_boundsMin.y;
    float r2 = 0.0f;
    for (int c = 0; c < 8; ++c) {
        vec3 p = BoxCorner(model->m_boundsMin, model->m_boundsMax, c);
        r2 = std::fmax(r2, Vec3Dot(p, p));
    }
    model->m_radius = std::sqrt(r2);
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
