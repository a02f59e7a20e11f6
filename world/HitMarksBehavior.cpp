/*
 * Keeps decals and stuck models on the engine object that owns the behaviour, and converts hits
 * between world space and the base frame of that object or one of its bones. PlaceHitMark and
 * KeepDecal add decals to the owner's mesh and drop the oldest from m_decals. StickLocalObject and
 * AttachObject record models with their pose relative to a base frame, and Update moves each one
 * to follow that frame. GetBaseFrame is the shared step behind every conversion, so a bone the
 * model lacks stops a mark before anything is made.
 */
#include "world/HitMarksBehavior.h"

#include <memory>

#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"

namespace {

// Applying the transposed frame takes the offset from base into frame coordinates; for an
// orthonormal frame LocalToWorld below undoes it exactly.
vec3 WorldToLocal(const vec3& base, const mat3& frame, const vec3& world) {
    return Mat3ApplyTransposed(frame, world - base);
}

vec3 LocalToWorld(const vec3& base, const mat3& frame, const vec3& local) {
    return base + Mat3Apply(frame, local);
}

// Builds a UVN frame from one vector so that a direction can be turned between spaces as a whole
// frame; callers then read its n member or, in StickLocalObject, use the whole frame as an
// orientation.
mat3 FrameOfDirection(const vec3& direction) {
    mat3 m;
    CreateUVNFromVector(&m, direction);
    return m;
}

}  // namespace

CHitMarksBehavior::CHitMarksBehavior(CWorldServices& world, int capacity)
    : m_world(world), m_capacity(capacity) {}

// Only stuck objects are engine objects to release; decal ids are just dropped, since the decals
// live on the owner's mesh.
CHitMarksBehavior::~CHitMarksBehavior() {
    for (const StuckObject& s : m_stuck) m_world.ReleaseObject(s.objectId);
    m_stuck.clear();
    m_decals.clear();
}

bool CHitMarksBehavior::GetBaseFrame(int bone, vec3* point, mat3* frame) const {
    C3DObject* owner = GetOwner();
    if (!owner)
        return false;
    const mat3 orientation = owner->GetWorldOrientation();
    *point = owner->GetWorldPosition();
    *frame = orientation;
    // A negative bone means the object as a whole: the owner's own position and orientation.
    if (bone < 0)
        return true;
    // A non-skinned owner has no bone transforms, so any bone >= 0 fails on it.
    CSkeletonController* skeleton = owner->IsSkinned() ? owner->GetSkeletonController() : nullptr;
    vec3 p;
    mat3 r;
    // Worked example: owner at (10,0,0) with identity orientation and scale 2, bone at model-space
    // (0,1,0): the base point becomes (10,2,0), and the frame becomes the orientation times the
    // bone's rotation.
    if (!skeleton || !skeleton->GetBoneTransform(bone, &p, &r))
        return false;
    *point += Mat3Apply(orientation, p) * owner->GetScale();
    *frame = MatrixMul(orientation, r);
    return true;
}

bool CHitMarksBehavior::PlaceHitMark(const char* texture, const vec3& point, const vec3& direction,
                                     int bone, float size, float weight, int flags,
                                     vec3* localPoint, vec3* localDirection, int computeOnly) {
    C3DObject* owner = GetOwner();
    // computeOnly produces nothing but the two outputs, so it is refused without them.
    if (!owner || (computeOnly && (!localPoint || !localDirection)))
        return false;
    vec3 base;
    mat3 frame;
    // The frame is checked before the decal is made, so an unknown bone leaves the mesh untouched.
    if (!GetBaseFrame(bone, &base, &frame))
        return false;
    int decal = -1;
    if (!computeOnly) {
        const int handle = texture ? m_world.FindResource(texture) : -1;
        if (handle < 0)
            return false;
        decal = owner->AddDecal(point, size, direction, handle, weight, flags);
        if (decal < 0)
            return false;
        // Without outputs only the bookkeeping is left to do.
        if (!localPoint || !localDirection)
            return KeepDecal(decal);
    }
    *localPoint = WorldToLocal(base, frame, point);
    *localDirection = MatrixMul(Mat3Transpose(frame), FrameOfDirection(direction)).n;
    // In computeOnly mode decal stays -1 and KeepDecal is never called; otherwise the outputs are
    // filled first and then the decal is recorded.
    return computeOnly || KeepDecal(decal);
}

void CHitMarksBehavior::PlaceHitMark(const char* file, const vec3& point, const vec3& direction) {
    // The receiver's bullet path: the object as a whole, kTargetMarkSize, full weight and no
    // flags.
    PlaceHitMark(file, point, direction, -1, kTargetMarkSize, 1.0f, 0, nullptr, nullptr, 0);
}

int CHitMarksBehavior::AttachObject(int objectId) {
    // Always reports 1, even when the two-argument overload released the object instead of keeping
    // it.
    AttachObject(objectId, -1);
    return 1;
}

int CHitMarksBehavior::PlaceLocalHitMark(const char* texture, const vec3& localPoint,
                                         const vec3& localDirection, int bone, float size,
                                         float weight, int flags) {
    vec3 base;
    mat3 frame;
    if (!GetBaseFrame(bone, &base, &frame))
        return 0;
    const vec3 point = LocalToWorld(base, frame, localPoint);
    // The same frame turns the local direction back to world space; for an orthonormal frame this
    // reverses what PlaceHitMark wrote into localDirection.
    const vec3 direction = MatrixMul(frame, FrameOfDirection(localDirection)).n;
    return PlaceHitMark(texture, point, direction, bone, size, weight, flags, nullptr, nullptr, 0);
}

bool CHitMarksBehavior::StickLocalObject(const char* model, const vec3& localPoint,
                                         const vec3& localDirection, int bone) {
    vec3 base;
    mat3 frame;
    if (!model || !GetBaseFrame(bone, &base, &frame))
        return false;
    C3DObjectDesc desc;
    desc.file = model;
    desc.position = LocalToWorld(base, frame, localPoint);
    desc.orientation = MatrixMul(frame, FrameOfDirection(localDirection));
    const int id = m_world.CreateObject(desc);
    if (id < 0)
        return false;
    // The new object is recorded against the same bone, so its stored local pose matches the pose
    // it was placed with.
    AttachObject(id, bone);
    return true;
}

// Only called right after a push_back, so the list is not empty.
void CHitMarksBehavior::ReleaseOldestStuck() {
    m_world.ReleaseObject(m_stuck.front().objectId);
    m_stuck.erase(m_stuck.begin());
}

void CHitMarksBehavior::AttachObject(int objectId, int bone) {
    C3DObject* object = m_world.GetObject(objectId);
    // The owner is never stuck to itself.
    if (!object || object == GetOwner())
        return;
    vec3 base;
    mat3 frame;
    // Without room, or on a bone the model lacks, the object is not left behind.
    if (m_capacity < 1 || !GetBaseFrame(bone, &base, &frame)) {
        m_world.ReleaseObject(objectId);
        return;
    }
    StuckObject s;
    s.objectId = objectId;
    s.bone = bone;
    s.localPosition = WorldToLocal(base, frame, object->GetPosition());
    s.localOrientation = MatrixMul(Mat3Transpose(frame), object->GetOrientation());
    m_stuck.push_back(s);
    // Trimming at >= capacity keeps capacity - 1 entries: with capacity 3, the third push releases
    // the first object and two remain.
    if (int(m_stuck.size()) >= m_capacity)
        ReleaseOldestStuck();
}

bool CHitMarksBehavior::KeepDecal(int decalId) {
    C3DObject* owner = GetOwner();
    if (m_capacity < 1) {
        if (owner)
            owner->RemoveDecal(decalId);
        return false;
    }
    m_decals.push_back(decalId);
    // Same count rule as the stuck objects; the oldest decal is taken off the mesh as well as out
    // of the list.
    if (int(m_decals.size()) >= m_capacity) {
        if (owner)
            owner->RemoveDecal(m_decals.front());
        m_decals.erase(m_decals.begin());
    }
    return true;
}

int CHitMarksBehavior::Update(float) {
    C3DObject* owner = GetOwner();
    if (!owner)
        return 1;
    // Read once, so every stuck object gets the same visibility this frame.
    const float shown = owner->GetVisibility();
    const bool skinned = owner->IsSkinned() != 0;
    for (size_t i = 0; i < m_stuck.size();) {
        const StuckObject& s = m_stuck[i];
        C3DObject* object = m_world.GetObject(s.objectId);
        if (!object) {
            // Erasing without ++i keeps the index on the element that moved into this slot.
            m_stuck.erase(m_stuck.begin() + long(i));
            continue;
        }
        vec3 base;
        mat3 frame;
        // A non-skinned owner always uses the whole object; a bone whose transform fails this
        // frame falls back to the whole object rather than leaving the model where it was.
        if (!GetBaseFrame(skinned ? s.bone : -1, &base, &frame))
            GetBaseFrame(-1, &base, &frame);
        object->SetPosition(LocalToWorld(base, frame, s.localPosition));
        object->SetOrientation(MatrixMul(frame, s.localOrientation));
        object->SetVisibility(shown);
        ++i;
    }
    return 1;
}

bool AttachHitMarksBehavior(CWorldServices& world, C3DObject* object, int count) {
    if (!object)
        return false;
    auto marks = std::make_unique<CHitMarksBehavior>(
        world, count < 0 ? CHitMarksBehavior::kDefaultCapacity : count);
    object->SetBehavior(marks.release());  // the object owns it; an earlier one is destroyed
    return true;
}

CHitMarksBehavior* GetHitMarks(const C3DObject* object) {
    CObjectBehavior* behavior = GetObjectBehavior(object);
    // The type tag is checked before the static_cast, so any other behaviour kind yields null.
    return behavior && behavior->GetBehaviorType() == CObjectBehavior::kBehaviorHitMarks
               ? static_cast<CHitMarksBehavior*>(behavior)
               : nullptr;
}
