/*
 * Implements a scene object built over one loaded resource. A model gives it helpers, meshes,
 * materials, bones and frames; any other resource is read as an effect, with light parameters
 * taken at construction. The world transform is worked out on each request: an unlinked object
 * uses its own position, orientation and scale, while a linked child composes its parent's helper
 * transform, so chains of links resolve recursively through GetHelperAffine. Per-object changes to
 * helpers and materials sit beside the shared model data in side vectors, reached through
 * per-helper slot indices where -1 means the model's own value.
 */
#include "engine/world/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Util.h"
#include "engine/world/Model.h"
#include "engine/world/Queries.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"
#include "engine/world/detail/Effects.h"
#include "engine/world/detail/WorldGeometry.h"

// For a model, each helper starts with no override or moved place (-1), and each material starts
// with the model's texture name and no texture handle. A resource of any other kind is taken as an
// effect resource.
C3DObject::C3DObject(CWorldServices& world, int id, int kind, int resourceHandle, int sceneId)
    : m_world(world), m_id(id), m_kind(kind), m_resource(resourceHandle), m_scene(sceneId) {
    const CResource* r = world.Resources().Get(resourceHandle);
    if (r && r->GetKind() == kResourceModel) {
        m_model = static_cast<const CModel*>(r);
        m_helperOverride.assign(m_model->Helpers().size(), -1);
        m_helperMoved.assign(m_model->Helpers().size(), -1);
        for (const CModelMesh& mesh : m_model->Meshes()) {
            std::vector<MaterialState> mats;
            for (const CModelMaterial& mat : mesh.materials) mats.push_back({mat.texture, -1});
            m_materials.push_back(std::move(mats));
        }
    } else if (r) {
        m_effect = static_cast<const CEffectResource*>(r);
        if (kind == kObjectLight) {
            // Lights default to pointing down (0,-1,0), white, with intensity 1 when the effect
            // lacks those entries; the direction is normalised.
            m_lightDirection = Vec3Normalize(m_effect->GetVec3("direction", vec3(0, -1, 0)));
            m_lightColour = m_effect->GetVec3("colour", vec3(1, 1, 1));
            m_lightIntensity = m_effect->GetFloat("intensity", 1.0f);
        }
    }
}

C3DObject::~C3DObject() = default;

const char* C3DObject::GetName() const {
    const CResource* r = m_world.Resources().Get(m_resource);
    return r ? r->GetName() : "";
}

int C3DObject::GetType() const {
    return m_model ? m_model->GetObjectType() : 0;
}

// Built fresh on each call, so a linked object follows its parent without any update step.
CAffine C3DObject::GetWorldAffine() const {
    if (!m_parent)
        return CAffine::FromFrame(m_position, m_orientation, vec3(m_scale, m_scale, m_scale));
    // A parent helper of -1 is out of GetHelperAffine's range and yields the parent's own world
    // transform, so the child hangs at the parent's origin.
    const CAffine h = m_parent->GetHelperAffine(m_parentHelper);
    mat3 base;
    // With a target helper, the link frame turns to face the target as seen from the parent
    // helper. If the target cannot be brought into that space, or sits on the helper, base keeps
    // its default value.
    if (m_targetHelper >= 0) {
        const vec3 target = m_parent->GetHelperAffine(m_targetHelper).origin;
        vec3 local;
        if (h.Inverse(target, &local) && Vec3Length(local) > 1e-6f)
            CreateUVNFromDirUp(&base, local, vec3(0, 1, 0));
    }
    const mat3 frame = MatrixMul(base, m_linkRotation);
    // The link scale multiplies the object's uniform scale per axis and the mirror flag negates x,
    // so link scale (1,2,1) with scale 0.5 and the mirror flag gives (-0.5,1,0.5).
    vec3 s = m_linkScale * m_scale;
    if (m_linkFlags & kLinkMirror)
        s.x = -s.x;
    return h.Compose(CAffine::FromFrame(vec3(), frame, s));
}

vec3 C3DObject::GetWorldPosition() const {
    return GetWorldAffine().origin;
}
mat3 C3DObject::GetWorldOrientation() const {
    return GetWorldAffine().Frame();
}

float C3DObject::GetLowestPoint() const {
    return m_model ? m_model->GetLowestPoint() : 0.0f;
}
float C3DObject::GetBoundingRadius() const {
    return m_model ? m_model->GetBoundingRadius() : 0.0f;
}

int C3DObject::GetHelperCount() const {
    return m_model ? int(m_model->Helpers().size()) : 0;
}

int C3DObject::FindHelper(const char* name) const {
    return m_model ? m_model->FindHelper(name) : -1;
}

// An out-of-range index, -1 included, gives the object's world transform. Otherwise the local
// frame and place come from the override slots when set, or else from the model. A helper on a
// bone then follows that bone's current motion before the result is placed in the world: a helper
// at (0,1,0) on an unrotated, unscaled object at (5,0,0) lands at (5,1,0).
CAffine C3DObject::GetHelperAffine(int index) const {
    const CAffine world = GetWorldAffine();
    if (index < 0 || index >= GetHelperCount())
        return world;
    const CModelHelper& hp = m_model->Helpers()[size_t(index)];
    const int over = m_helperOverride[size_t(index)];
    const mat3& frame = over >= 0 ? m_helperFrames[size_t(over)] : hp.orientation;
    const int moved = m_helperMoved[size_t(index)];
    const vec3& place = moved >= 0 ? m_helperPlaces[size_t(moved)] : hp.position;
    CAffine local = CAffine::FromFrame(place, frame, vec3(1, 1, 1));
    if (hp.bone >= 0 && m_skeleton)
        local = m_skeleton->HelperMotion(hp.bone).Compose(local);
    return world.Compose(local);
}

// The name and custom strings point into the model's data and stay valid only while the model
// resource stays loaded.
bool C3DObject::GetHelperByIndex(int index, C3DHelper* out) const {
    if (index < 0 || index >= GetHelperCount())
        return false;
    const CModelHelper& hp = m_model->Helpers()[size_t(index)];
    const CAffine a = GetHelperAffine(index);
    out->name = hp.name.c_str();
    out->custom = hp.custom.c_str();
    out->bone = hp.bone;
    out->position = a.origin;
    out->orientation = a.Frame();
    return true;
}

// out may be null, to ask only for the index.
bool C3DObject::GetHelper(const char* name, C3DHelper* out, int* id) const {
    const int i = FindHelper(name);
    if (i < 0)
        return false;
    if (id)
        *id = i;
    return out ? GetHelperByIndex(i, out) : true;
}

bool C3DObject::SetHelperOrientation(int index, const mat3& orientation) {
    if (index < 0 || index >= GetHelperCount())
        return false;
    const CModelHelper& hp = m_model->Helpers()[size_t(index)];
    // The bone index is checked against the model's bone count; a helper whose bone is out of
    // range falls through to the slot override below.
    if (hp.bone >= 0 && hp.bone < int(m_model->Bones().size())) {
        // A helper riding on a bone carries the bone: it turns by the rotation that
        // takes the helper's own orientation to the one set, and the meshes on it
        // and on the bones below it turn with it (a windmill's head and blades).
        quat rest, set;
        UVNToQuaternion(hp.orientation, &rest);
        UVNToQuaternion(orientation, &set);
        mat3 turn;
        QuaternionToUVN(QuatMul(QuatConjugate(rest), set), &turn);
        // Asking for the controller creates it on first use, so this works before any animation is
        // set up.
        return GetSkeletonController()->SetBoneExtraRotation(hp.bone, turn) != 0;
    }
    // A helper's frame slot is given out once and overwritten by later sets.
    int& over = m_helperOverride[size_t(index)];
    if (over < 0) {
        over = int(m_helperFrames.size());
        m_helperFrames.push_back(orientation);
    } else {
        m_helperFrames[size_t(over)] = orientation;
    }
    return true;
}

// Clearing only drops the slot index, and a later set appends a fresh slot. For a bone helper, the
// bone's extra rotation goes back to a default matrix when a skeleton exists.
void C3DObject::ClearHelperOrientation(int index) {
    if (index < 0 || index >= GetHelperCount())
        return;
    m_helperOverride[size_t(index)] = -1;
    const int bone = m_model->Helpers()[size_t(index)].bone;
    if (bone >= 0 && m_skeleton)
        m_skeleton->SetBoneExtraRotation(bone, mat3());
}

// Non-finite positions are refused; a valid one uses the same slot scheme as orientations.
bool C3DObject::SetHelperPosition(int index, const vec3& position) {
    if (index < 0 || index >= GetHelperCount() || !Vec3Finite(position))
        return false;
    int& moved = m_helperMoved[size_t(index)];
    if (moved < 0) {
        moved = int(m_helperPlaces.size());
        m_helperPlaces.push_back(position);
    } else {
        m_helperPlaces[size_t(moved)] = position;
    }
    return true;
}

void C3DObject::ClearHelperPosition(int index) {
    if (index >= 0 && index < GetHelperCount())
        m_helperMoved[size_t(index)] = -1;
}

void C3DObject::SetEmitterVelocity(const vec3& velocity) {
    if (Vec3Finite(velocity))
        m_emitterVelocity = velocity;
}

// Depth first: this object's own helpers, then each child's hierarchy in link order. The first
// match wins and sets owner and id.
bool C3DObject::FindHelperInHierarchy(const char* name, C3DObject** owner, int* id) {
    const int i = FindHelper(name);
    if (i >= 0) {
        if (owner)
            *owner = this;
        if (id)
            *id = i;
        return true;
    }
    for (C3DObject* child : m_children)
        if (child->FindHelperInHierarchy(name, owner, id))
            return true;
    return false;
}

// Every argument is checked before the model loads, so a bad helper index or a non-finite rotation
// or scale loads nothing. helperId and targetHelperId may be -1 for none. Returns the child's
// object id or -1.
int C3DObject::LinkObject(const char* modelPath, int helperId, int flags, int frame,
                          int targetHelperId, const vec3* rotation, const vec3* scale) {
    if (!modelPath || !*modelPath)
        return -1;
    if (helperId < -1 || helperId >= GetHelperCount())
        return -1;
    if (targetHelperId < -1 || targetHelperId >= GetHelperCount())
        return -1;
    if ((rotation && !Vec3Finite(*rotation)) || (scale && !Vec3Finite(*scale)))
        return -1;
    // The load takes one reference to the model; if the world cannot make the object, that
    // reference is released again.
    const int h = m_world.Resources().Load(modelPath);
    if (h < 0)
        return -1;
    C3DObject* child = m_world.NewObject(h, m_scene);
    if (!child) {
        m_world.Resources().Release(h);
        return -1;
    }
    child->m_parent = this;
    child->m_parentHelper = helperId;
    child->m_targetHelper = targetHelperId;
    child->m_linkFlags = flags;
    if (rotation)
        AnglesDegToUVN(rotation->x, rotation->y, rotation->z, &child->m_linkRotation);
    if (scale)
        child->m_linkScale = *scale;
    // The starting frame is clamped to the child's own frame range by SetFrame.
    child->SetFrame(float(frame));
    m_children.push_back(child);
    return child->GetId();
}

C3DObject* C3DObject::GetLinkedObject(int handle) const {
    for (C3DObject* c : m_children)
        if (c->GetId() == handle)
            return c;
    return nullptr;
}

// Only this object's own children are released; any other id returns 0.
int C3DObject::UnlinkObject(int handle) {
    if (!GetLinkedObject(handle))
        return 0;
    return m_world.ReleaseObject(handle);
}

// Names compare by resource key, so case and separator style do not matter; the first match in
// link order wins.
int C3DObject::FindLinkedObject(const char* file) const {
    if (!file)
        return -1;
    const std::string key = CResourceManager::Key(file);
    for (C3DObject* c : m_children)
        if (CResourceManager::Key(c->GetName()) == key)
            return c->GetId();
    return -1;
}

C3DObject* C3DObject::GetFirstChild() const {
    return m_children.empty() ? nullptr : m_children.front();
}

// Null when child is the last one or not a child of this object; each call searches the list from
// the start.
C3DObject* C3DObject::GetNextChild(const C3DObject* child) const {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end() || ++it == m_children.end())
        return nullptr;
    return *it;
}

// Only layer files are accepted. The layer hangs at this object's origin with no target, flags 0,
// and the default frame, rotation and scale.
int C3DObject::CreateLayerChild(const char* layerFile) {
    if (CResourceManager::KindOfName(layerFile) != kResourceLayer)
        return -1;
    return LinkObject(layerFile, -1, 0);
}

int C3DObject::GetMeshCount() const {
    return m_model ? int(m_model->Meshes().size()) : 0;
}

const char* C3DObject::GetMeshName(int mesh) const {
    if (mesh < 0 || mesh >= GetMeshCount())
        return nullptr;
    return m_model->Meshes()[size_t(mesh)].name.c_str();
}

// Checking the mesh here covers the material lookups below: an out-of-range mesh has count 0, so
// every material index fails.
int C3DObject::GetMaterialCount(int mesh) const {
    if (mesh < 0 || mesh >= GetMeshCount())
        return 0;
    return int(m_materials[size_t(mesh)].size());
}

const char* C3DObject::GetMaterialName(int mesh, int material) const {
    if (material < 0 || material >= GetMaterialCount(mesh))
        return nullptr;
    return m_model->Meshes()[size_t(mesh)].materials[size_t(material)].name.c_str();
}

const char* C3DObject::GetMaterialTexture(int mesh, int material) const {
    if (material < 0 || material >= GetMaterialCount(mesh))
        return nullptr;
    return m_materials[size_t(mesh)][size_t(material)].texture.c_str();
}

int C3DObject::GetMaterialTextureHandle(int mesh, int material) const {
    if (material < 0 || material >= GetMaterialCount(mesh))
        return -1;
    return m_materials[size_t(mesh)][size_t(material)].handle;
}

// The handle must name a loaded texture. The material takes its name and handle, and no reference
// is added here.
int C3DObject::ReplaceMaterialTexture(int mesh, int material, int textureHandle) {
    if (material < 0 || material >= GetMaterialCount(mesh))
        return 0;
    const CResource* r = m_world.Resources().Get(textureHandle);
    if (!r || r->GetKind() != kResourceTexture)
        return 0;
    MaterialState& st = m_materials[size_t(mesh)][size_t(material)];
    st.texture = r->GetName();
    st.handle = textureHandle;
    return 1;
}

// Switches every material whose current texture name contains namePart according to stristr, and
// returns how many were switched. The new name replaces the old one, so a later call matches
// against it.
int C3DObject::ReplaceTextures(const char* namePart, int textureHandle) {
    if (!namePart)
        return 0;
    const CResource* r = m_world.Resources().Get(textureHandle);
    if (!r || r->GetKind() != kResourceTexture)
        return 0;
    int count = 0;
    for (int mesh = 0; mesh < GetMeshCount(); ++mesh)
        for (int mat = 0; mat < GetMaterialCount(mesh); ++mat)
            if (stristr(m_materials[size_t(mesh)][size_t(mat)].texture.c_str(), namePart))
                count += ReplaceMaterialTexture(mesh, mat, textureHandle);
    return count;
}

// The radius grows by the largest axis scale, so the sphere still encloses the mesh under uneven
// scaling.
bool C3DObject::GetMeshSphere(int mesh, vec3* centre, float* radius) const {
    if (mesh < 0 || mesh >= GetMeshCount())
        return false;
    const CModelMesh& m = m_model->Meshes()[size_t(mesh)];
    const CAffine a = GetWorldAffine();
    if (centre)
        *centre = a.Apply(m.sphereCentre);
    if (radius)
        *radius = m.sphereRadius * a.MaxScale();
    return true;
}

// out must hold 12 triangles. Each normal is flipped where needed to face away from the box
// centre, so the winding in kBoxTriangles does not decide which way it faces.
int C3DObject::GetMeshBoxTriangles(int mesh, CQRTriangle out[12]) const {
    if (mesh < 0 || mesh >= GetMeshCount())
        return 0;
    const CModelMesh& m = m_model->Meshes()[size_t(mesh)];
    if (!m.hasBox)
        return 0;
    const CAffine a = GetWorldAffine();
    vec3 c[8];
    for (int k = 0; k < 8; ++k) c[k] = a.Apply(BoxCorner(m.boxMin, m.boxMax, k));
    const vec3 centre = a.Apply((m.boxMin + m.boxMax) * 0.5f);
    for (int t = 0; t < 12; ++t) {
        CQRTriangle& q = out[t];
        q.v[0] = c[kBoxTriangles[t][0]];
        q.v[1] = c[kBoxTriangles[t][1]];
        q.v[2] = c[kBoxTriangles[t][2]];
        q.normal = TriangleNormal(q.v[0], q.v[1], q.v[2], false);
        if (Vec3Dot(q.normal, q.v[0] - centre) < 0.0f)
            q.normal = -q.normal;
    }
    return 12;
}

// Takes the axis-aligned bounds of the eight transformed corners, which grow under rotation: a
// cube of half-size 1 turned 45 degrees about y spans about ±1.414 on x.
C3DObject::MeshBox C3DObject::WorldMeshBox(const CAffine& world, const vec3& boxMin,
                                           const vec3& boxMax) {
    MeshBox box;
    box.has = true;
    for (int k = 0; k < 8; ++k) {
        const vec3 p = world.Apply(BoxCorner(boxMin, boxMax, k));
        if (k == 0) {
            box.mn = box.mx = p;
        } else {
            box.mn = {std::min(box.mn.x, p.x), std::min(box.mn.y, p.y), std::min(box.mn.z, p.z)};
            box.mx = {std::max(box.mx.x, p.x), std::max(box.mx.y, p.y), std::max(box.mx.z, p.z)};
        }
    }
    return box;
}

// Computed once and cached until m_meshBoxesValid is cleared; meshes without a box keep a default
// MeshBox.
const std::vector<C3DObject::MeshBox>& C3DObject::OwnMeshBoxes() const {
    if (!m_meshBoxesValid) {
        const CAffine a = GetWorldAffine();
        const std::vector<CModelMesh>& meshes = m_model->Meshes();
        m_meshBoxes.assign(meshes.size(), MeshBox());
        for (size_t i = 0; i < meshes.size(); ++i)
            if (meshes[i].hasBox)
                m_meshBoxes[i] = WorldMeshBox(a, meshes[i].boxMin, meshes[i].boxMax);
        m_meshBoxesValid = true;
    }
    return m_meshBoxes;
}

bool C3DObject::GetMeshBoxBounds(int mesh, vec3* mn, vec3* mx) const {
    if (mesh < 0 || mesh >= GetMeshCount())
        return false;
    const CModelMesh& m = m_model->Meshes()[size_t(mesh)];
    if (!m.hasBox)
        return false;
    // A linked object's transform follows its parent, so its box is worked out fresh rather than
    // read from the cache.
    const MeshBox box = m_parent ? WorldMeshBox(GetWorldAffine(), m.boxMin, m.boxMax)
                                 : OwnMeshBoxes()[size_t(mesh)];
    *mn = box.mn;
    *mx = box.mx;
    return true;
}

int C3DObject::IsSkinned() const {
    return m_model && !m_model->Bones().empty() ? 1 : 0;
}

namespace {

// The bone that moves the drawn surface nearest a model-space point as the model
// stands now: the bone of the nearest vertex, -1 when that vertex rides on none or
// the model draws nothing.
int NearestSurfaceBone(const CModel& model, const CSkeletonController* skeleton, const vec3& at) {
    const int bones = static_cast<int>(model.Bones().size());
    std::vector<CAffine> motion;
    if (skeleton)
        for (int b = 0; b < bones; ++b) motion.push_back(skeleton->HelperMotion(b));
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Every vertex is compared by squared distance, and on equal distances the first one found
    // stays. Without a skeleton, vertices stand at their rest positions.
    for (const CModelMesh& mesh : model.Meshes())
        for (const CModelVertex& v : mesh.vertices) {
            const bool rides = v.bone >= 0 && v.bone < bones;
            const vec3 p =
                rides && skeleton ? motion[size_t(v.bone)].Apply(v.position) : v.position;
            const float d = Vec3DistanceSquared(p, at);
            if (d < bestDistance) {
                bestDistance = d;
                best = rides ? v.bone : -1;
            }
        }
    return best;
}

}  // namespace

// Returns the new decal's id, or -1 when the object has no meshes, an input is not finite, or a
// transform cannot be inverted.
int C3DObject::AddDecal(const vec3& point, float size, const vec3& direction, int texture,
                        float weight, int flags) {
    if (GetMeshCount() == 0)
        return -1;
    if (!Vec3Finite(point) || !Vec3Finite(direction) || !std::isfinite(size) ||
        !std::isfinite(weight))
        return -1;
    // Into the model's space as it stands, then back to the rest pose of the bone
    // that moves the surface there.
    const CAffine world = GetWorldAffine();
    vec3 local;
    if (!world.Inverse(point, &local))
        return -1;
    // Directions take only the inverse of the frame, with no translation.
    vec3 localDirection = Mat3ApplyTransposed(world.Frame(), direction);
    const int bone = m_model ? NearestSurfaceBone(*m_model, m_skeleton.get(), local) : -1;
    // Storing the decal in the bone's rest pose lets GetDecalPlace apply the bone's current motion
    // again, so the decal moves with the surface it landed on.
    if (bone >= 0 && m_skeleton) {
        const CAffine motion = m_skeleton->HelperMotion(bone);
        vec3 rest;
        if (!motion.Inverse(local, &rest))
            return -1;
        local = rest;
        localDirection = Mat3ApplyTransposed(motion.Frame(), localDirection);
    }
    CDecal d;
    // Ids keep growing and are not reused after RemoveDecal.
    d.id = m_nextDecal++;
    d.bone = bone;
    d.modelPoint = local;
    d.modelDirection = localDirection;
    d.size = size;
    d.texture = texture;
    d.weight = weight;
    d.flags = flags;
    m_decals.push_back(d);
    return d.id;
}

// Reverses AddDecal: the bone motion and then the world transform are applied to the stored point,
// and the direction is normalised again.
void C3DObject::GetDecalPlace(const CDecal& decal, vec3* point, vec3* direction) const {
    CAffine a = GetWorldAffine();
    if (decal.bone >= 0 && m_skeleton)
        a = a.Compose(m_skeleton->HelperMotion(decal.bone));
    *point = a.Apply(decal.modelPoint);
    *direction = Vec3Normalize(Mat3Apply(a.Frame(), decal.modelDirection));
}

// Removes by id, while GetDecal reads by position: after removing the second of three decals,
// index 1 holds the third.
int C3DObject::RemoveDecal(int id) {
    auto it = std::find_if(m_decals.begin(), m_decals.end(),
                           [id](const CDecal& d) { return d.id == id; });
    if (it == m_decals.end())
        return 0;
    m_decals.erase(it);
    return 1;
}

const CDecal* C3DObject::GetDecal(int index) const {
    if (index < 0 || size_t(index) >= m_decals.size())
        return nullptr;
    return &m_decals[size_t(index)];
}

// Helpers are searched before meshes. A mesh part is placed at its bounding-sphere centre with the
// object's world frame, and its id is offset by 1000 so callers can tell it from a helper: helper
// 3 reports 3, mesh 2 reports 1002.
bool C3DObject::FindPart(const char* name, vec3* position, mat3* orientation, int* id) const {
    const int h = FindHelper(name);
    if (h >= 0) {
        const CAffine a = GetHelperAffine(h);
        if (position)
            *position = a.origin;
        if (orientation)
            *orientation = a.Frame();
        if (id)
            *id = h;
        return true;
    }
    const int m = m_model ? m_model->FindMesh(name) : -1;
    if (m >= 0) {
        const CAffine a = GetWorldAffine();
        if (position)
            *position = a.Apply(m_model->Meshes()[size_t(m)].sphereCentre);
        if (orientation)
            *orientation = a.Frame();
        if (id)
            *id = 1000 + m;
        return true;
    }
    return false;
}

// Takes ownership of behavior. Passing the current one does nothing, which keeps it from being
// released.
void C3DObject::SetBehavior(CObjectBehaviorBase* behavior) {
    if (behavior == m_behavior.get())
        return;
    std::unique_ptr<CObjectBehaviorBase> old = std::move(m_behavior);
    m_behavior.reset(behavior);
    m_world.NoteBehavior(m_id, behavior != nullptr);
    if (behavior)
        behavior->m_owner = this;
    // The replaced behaviour is detached from this object and handed to the world rather than
    // destroyed here.
    if (old) {
        old->m_owner = nullptr;
        m_world.RetireBehavior(std::move(old));
    }
}

CSkeletonController* C3DObject::GetSkeletonController(int) {
    // Only model objects get a controller, and it is made on first request.
    if (!m_model)
        return nullptr;
    if (!m_skeleton)
        m_skeleton = std::make_unique<CSkeletonController>(*this);
    return m_skeleton.get();
}

// Objects without a model report one frame.
int C3DObject::GetFrameCount() const {
    return m_model ? m_model->GetObjectFrames() : 1;
}

void C3DObject::SetFrame(float frame) {
    // The negated test also catches NaN, which becomes 0. Frames past the last are clamped, so
    // 12.5 on a 10-frame model becomes 9.
    if (!(frame >= 0.0f))
        frame = 0.0f;
    const float last = float(GetFrameCount() - 1);
    m_frame = frame > last ? last : frame;
}

// Only layer objects with an effect resource have a size; all others give 0.
float C3DObject::GetLayerSize() const {
    return m_kind == kObjectLayer && m_effect ? m_effect->GetFloat("size") : 0.0f;
}
