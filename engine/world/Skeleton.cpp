/*
 * Keeps the skeleton pose of one object's model. Each bone's local position and rotation start at
 * the model's rest pose and are overwritten or blended by bone-animation frames, and per-bone
 * extra rotations are applied on top; morph weights are blended the same way from morph
 * animations. TranslateBones and TranslateMorph make bindings that map animation tracks to bones
 * or morphs by name, and the Apply calls accept only the same animation for the same model.
 * Model-space bone transforms are rebuilt down the parent chain only when a query finds the pose
 * changed.
 */
#include "engine/world/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Util.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/detail/Animation.h"
#include "engine/world/detail/WorldGeometry.h"

namespace {

float Clamp01(float v) {
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}  // NaN -> 0

// Binds the tracks of an animation of kind (an Anim) to the model's parts by name:
// findPart(name) answers a part index or -1. Null when the resource is not of that
// kind or no track names a part.
template <class Anim, class FindPart>
CAnimBindingPtr BindTracks(const CResource* animation, int kind, int modelHandle,
                           FindPart&& findPart) {
    if (!animation || animation->GetKind() != kind)
        return nullptr;
    const auto* anim = static_cast<const Anim*>(animation);
    auto b = std::make_unique<CAnimBinding>();
    b->kind = kind;
    b->modelHandle = modelHandle;
    b->animHandle = anim->GetHandle();
    // map is indexed by track and holds the bound part index, or -1 for a track that names no
    // part.
    b->map.resize(static_cast<size_t>(anim->GetTrackCount()));
    int matched = 0;
    for (size_t i = 0; i < b->map.size(); ++i) {
        b->map[i] = findPart(anim->GetTrackName(static_cast<int>(i)).c_str());
        if (b->map[i] >= 0)
            ++matched;
    }
    return matched > 0 ? std::move(b) : nullptr;
}

// The animation as an Anim when the binding was made for it (same kind, model,
// animation and track count); null otherwise.
template <class Anim>
const Anim* BoundAnimation(const CAnimBinding* binding, const CResource* animation, int kind,
                           int modelHandle) {
    if (!binding || !animation || animation->GetKind() != kind || binding->kind != kind ||
        binding->modelHandle != modelHandle || binding->animHandle != animation->GetHandle())
        return nullptr;
    const auto* anim = static_cast<const Anim*>(animation);
    // A track count that differs from the one the binding was built for would make map indices
    // miss the animation's tracks, so such a binding is refused.
    return binding->map.size() == static_cast<size_t>(anim->GetTrackCount()) ? anim : nullptr;
}

// Both frames into the animation's frames.
template <class Anim>
void ClampFrames(const Anim& anim, int& frameA, int& frameB) {
    const int last = anim.GetFrameCount() - 1;
    frameA = std::clamp(frameA, 0, last);
    frameB = std::clamp(frameB, 0, last);
}

}  // namespace

// The model and its handle are copied once, so bindings are checked against the model the object
// had when the controller was made. Extra rotations start as default quaternions and morph weights
// at 0; ResetBones then loads the rest pose and marks it dirty.
CSkeletonController::CSkeletonController(const C3DObject& owner)
    : m_model(owner.GetModel()), m_modelHandle(owner.GetModelHandle()) {
    const size_t bones = m_model ? m_model->Bones().size() : 0;
    m_pos.resize(bones);
    m_rot.resize(bones);
    m_extra.assign(bones, quat());
    m_morph.assign(m_model ? m_model->Morphs().size() : 0, 0.0f);
    ResetBones();
}

CAnimBindingPtr CSkeletonController::TranslateBones(const CResource* animation) {
    if (!m_model)
        return nullptr;
    return BindTracks<CBonesAnimation>(animation, kResourceBonesAnimation, m_modelHandle,
                                       [&](const char* name) { return m_model->FindBone(name); });
}

CAnimBindingPtr CSkeletonController::TranslateMorph(const CResource* animation) {
    if (!m_model)
        return nullptr;
    return BindTracks<CMorphAnimation>(animation, kResourceMorphAnimation, m_modelHandle,
                                       [&](const char* name) { return m_model->FindMorph(name); });
}

void CSkeletonController::ResetBones() {
    if (!m_model)
        return;
    const auto& bones = m_model->Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        m_pos[i] = bones[i].position;
        m_rot[i] = bones[i].rotation;
    }
    m_dirty = true;
}

void CSkeletonController::ResetMorphs() {
    std::fill(m_morph.begin(), m_morph.end(), 0.0f);
}

int CSkeletonController::ApplyBonesFrames(const CAnimBinding* binding, const CResource* animation,
                                          int frameA, int frameB, float fraction, float weight) {
    const auto* anim =
        BoundAnimation<CBonesAnimation>(binding, animation, kResourceBonesAnimation, m_modelHandle);
    if (!anim)
        return 0;
    // Out-of-range or NaN inputs become 0..1, so fraction 1.5 gives frame B alone and NaN gives
    // frame A.
    const float f = Clamp01(fraction), w = Clamp01(weight);
    ClampFrames(*anim, frameA, frameB);
    const int bones = GetBoneCount();
    for (size_t i = 0; i < binding->map.size(); ++i) {
        const int b = binding->map[i];
        if (b < 0 || b >= bones)
            continue;
        const auto& pa = anim->Sample(static_cast<int>(i), frameA);
        const auto& pb = anim->Sample(static_cast<int>(i), frameB);
        vec3 pos = pa.position + (pb.position - pa.position) * f;
        quat rot;
        InterpolateQuaternions(pa.rotation, pb.rotation, f, &rot);
        // Weight 1 overwrites the bone, and a weight between 0 and 1 blends from its current pose:
        // a current x of 0, a sample of 10 and w 0.25 give 2.5. Weight 0 leaves the bone
        // unchanged, though the call still answers 1. Extra rotations are never touched, so they
        // survive every animation step and ResetBones.
        if (w >= 1.0f) {
            m_pos[size_t(b)] = pos;
            m_rot[size_t(b)] = rot;
        } else if (w > 0.0f) {
            m_pos[size_t(b)] = m_pos[size_t(b)] + (pos - m_pos[size_t(b)]) * w;
            InterpolateQuaternions(m_rot[size_t(b)], rot, w, &m_rot[size_t(b)]);
        }
    }
    m_dirty = true;
    return 1;
}

int CSkeletonController::ApplyMorphFrames(const CAnimBinding* binding, const CResource* animation,
                                          int frameA, int frameB, float fraction, float weight) {
    const auto* anim =
        BoundAnimation<CMorphAnimation>(binding, animation, kResourceMorphAnimation, m_modelHandle);
    if (!anim)
        return 0;
    const float f = Clamp01(fraction), w = Clamp01(weight);
    ClampFrames(*anim, frameA, frameB);
    for (size_t i = 0; i < binding->map.size(); ++i) {
        const int m = binding->map[i];
        if (m < 0 || size_t(m) >= m_morph.size())
            continue;
        const float a = anim->Sample(static_cast<int>(i), frameA);
        const float b = anim->Sample(static_cast<int>(i), frameB);
        const float v = a + (b - a) * f;
        // Unlike bones, a weight of 1 goes through the same blend and lands on v. m_dirty is not
        // set, because morph weights play no part in the bone chain.
        m_morph[size_t(m)] += (v - m_morph[size_t(m)]) * w;
    }
    return 1;
}

int CSkeletonController::GetBoneCount() const {
    return int(m_pos.size());
}

int CSkeletonController::FindBone(const char* name) const {
    return m_model ? m_model->FindBone(name) : -1;
}

// Parents are read from this same pass, so every parent index must be lower than its child's, or
// the child would use a stale parent transform. The extra rotation is multiplied after the
// animated one, so it turns the bone about its own local axes.
void CSkeletonController::Update() const {
    if (!m_dirty)
        return;
    const auto& bones = m_model->Bones();
    m_modelPos.resize(bones.size());
    m_modelRot.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const quat local = QuatNormalize(QuatMul(m_rot[i], m_extra[i]));
        const int p = bones[i].parent;
        if (p >= 0) {
            m_modelPos[i] = m_modelPos[size_t(p)] + QuatRotate(m_modelRot[size_t(p)], m_pos[i]);
            m_modelRot[i] = QuatNormalize(QuatMul(m_modelRot[size_t(p)], local));
        } else {
            m_modelPos[i] = m_pos[i];
            m_modelRot[i] = local;
        }
    }
    m_dirty = false;
}

bool CSkeletonController::GetBoneTransform(int bone, vec3* position, mat3* orientation) const {
    if (bone < 0 || bone >= GetBoneCount())
        return false;
    // Update is const and fills the mutable caches, which lets const queries rebuild the
    // model-space pose on demand.
    Update();
    if (position)
        *position = m_modelPos[size_t(bone)];
    if (orientation)
        *orientation = QuatFrame(m_modelRot[size_t(bone)]);
    return true;
}

// Answers the animated local pose as stored, without the extra rotation and without running
// Update.
bool CSkeletonController::GetBoneLocalPose(int bone, vec3* position, quat* rotation) const {
    if (bone < 0 || bone >= GetBoneCount())
        return false;
    if (position)
        *position = m_pos[size_t(bone)];
    if (rotation)
        *rotation = m_rot[size_t(bone)];
    return true;
}

int CSkeletonController::SetBoneExtraRotation(int bone, const mat3& rotation) {
    if (bone < 0 || bone >= GetBoneCount())
        return 0;
    quat q;
    // The matrix is stored as a quaternion and stays in effect until it is set again.
    UVNToQuaternion(rotation, &q);
    m_extra[size_t(bone)] = q;
    m_dirty = true;
    return 1;
}

int CSkeletonController::SetBoneExtraRotation(const char* name, const mat3& rotation) {
    // An unknown name makes FindBone answer -1, which fails the range check, so the call answers
    // 0.
    return SetBoneExtraRotation(FindBone(name), rotation);
}

float CSkeletonController::GetMorphWeight(int target) const {
    if (target < 0 || size_t(target) >= m_morph.size())
        return 0.0f;
    return m_morph[size_t(target)];
}

// Builds the affine that carries a model-space point riding this bone from the rest pose to the
// current pose. An invalid bone answers a default-constructed CAffine. Example: a bone at rest at
// (0,1,0) that now sits at (0,2,0) with the same rotation gives rel as identity and an origin of
// (0,1,0), so a helper at (1,1,0) moves to (1,2,0).
CAffine CSkeletonController::HelperMotion(int bone) const {
    CAffine a;
    if (bone < 0 || bone >= GetBoneCount())
        return a;
    Update();
    const CModelBone& rest = m_model->Bones()[size_t(bone)];
    const quat rel =
        QuatNormalize(QuatMul(m_modelRot[size_t(bone)], QuatConjugate(rest.modelRotation)));
    a.ax = QuatRotate(rel, vec3(1, 0, 0));
    a.ay = QuatRotate(rel, vec3(0, 1, 0));
    a.az = QuatRotate(rel, vec3(0, 0, 1));
    // p' = cur + rel (p - rest) = rel p + (cur - rel rest)
    a.origin = m_modelPos[size_t(bone)] - QuatRotate(rel, rest.modelPosition);
    return a;
}
