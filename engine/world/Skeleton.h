#pragma once
// The skeleton controller of a model object: the current pose of its bones and
// the weights of its morph targets, driven by bound animations.
//
// A binding ties one animation to one model (its tracks to the model's bones or
// morph targets by name, without regard to case). Whoever asks for one owns it
// through the handle it is given (CAnimBindingPtr); it lives no longer. Applying a
// frame blends the animation's pose at frames A and B (by the fraction) into the
// current pose by the weight: weight 1 replaces it, 0.5 goes half way. Bones the
// animation does not move keep their pose. Model-space transforms are computed
// only when asked for, so a dedicated server that never reads a pose pays for
// nothing but the blending.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class C3DObject;
class CModel;
class CResource;
struct CAffine;

struct CAnimBinding {
    int kind = 0;          // the animation's resource kind (21 bones, 22 morph)
    int modelHandle = -1;  // resource handles the binding was made for
    int animHandle = -1;
    std::vector<int> map;  // per animation track: the bone (morph target), -1 none
};
using CAnimBindingPtr = std::unique_ptr<CAnimBinding>;

class CSkeletonController {
public:
    // Made by C3DObject::GetSkeletonController, in the model's rest pose.
    explicit CSkeletonController(const C3DObject& owner);

    // Binds a bones (or morph-target) animation to this object's model; null when
    // the animation is of another kind or none of its tracks names a bone (morph
    // target) of the model.
    CAnimBindingPtr TranslateBones(const CResource* animation);
    CAnimBindingPtr TranslateMorph(const CResource* animation);

    // Back to the rest pose (bones) or zero weights (morph targets). The extra
    // rotations set by name stay.
    void ResetBones();
    void ResetMorphs();

    // Applies frames A and B (clamped into the animation) blended by fraction
    // (0..1) with weight (0..1). 0 when the binding does not belong to this
    // object's model and this animation, 1 otherwise.
    int ApplyBonesFrames(const CAnimBinding* binding, const CResource* animation, int frameA,
                         int frameB, float fraction, float weight);
    int ApplyMorphFrames(const CAnimBinding* binding, const CResource* animation, int frameA,
                         int frameB, float fraction, float weight);

    // The model's bones: count and index by name (no regard to case; -1 when
    // absent).
    int GetBoneCount() const;
    int FindBone(const char* name) const;
    // Model-space position and orientation of a bone in its current pose.
    bool GetBoneTransform(int bone, vec3* position, mat3* orientation) const;
    // A rotation applied after the animated rotation of a bone (relative to its
    // parent); identity clears it. 0 for an unknown bone.
    int SetBoneExtraRotation(int bone, const mat3& rotation);
    int SetBoneExtraRotation(const char* name, const mat3& rotation);
    // Local pose of a bone relative to its parent, after the animations.
    bool GetBoneLocalPose(int bone, vec3* position, quat* rotation) const;

    // The current weight of a morph target of the model (0 for a bad index).
    float GetMorphWeight(int target) const;

    // A helper point riding on a bone: maps its model-space rest transform to its
    // current one. Used by the object's helper queries (engine-internal).
    CAffine HelperMotion(int bone) const;

private:
    void Update() const;

    const CModel* m_model;
    int m_modelHandle;
    std::vector<vec3> m_pos;
    std::vector<quat> m_rot;
    std::vector<quat> m_extra;
    std::vector<float> m_morph;
    mutable bool m_dirty = true;
    mutable std::vector<vec3> m_modelPos;
    mutable std::vector<quat> m_modelRot;
};
