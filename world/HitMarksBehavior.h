#pragma once
// CHitMarksBehavior: the marks that shots leave on one engine object. Decals are
// pressed onto the object's mesh; whole models (arrows, bolts) stay stuck in it and
// ride with the object, or with one of its bones, every frame. The behaviour keeps
// at most capacity - 1 of each (the oldest goes first; marks age only by count), and
// converts points and directions between world space and the object's own frame (or
// a bone's), so that a hit can be stored and shown again on another copy of the
// model.
//
// The base frame of a bone b: the object's world position and orientation; for b >= 0
// the bone's model-space position (turned by the object's orientation and multiplied
// by its scale) is added to the point, and the frame becomes object orientation x
// bone orientation. Local coordinates are along the frame's rows U, V, N, without
// the object's scale.
//
// A mark whose texture is not loaded, or whose bone the object's model does not have,
// is left out, silently: a behaviour writes no log line.
//
// As the receiver of the shots that hit a shooting target (CHitMarkReceiver), a
// bullet's mark is a decal of kTargetMarkSize on the object as a whole, and an
// arrow is kept stuck in the object as a whole. An animal's object carries one of
// the default count, which shows the hits it takes in its bones' frames (the
// hitting weapon's AnimalHitMarks: images as decals of kAnimalMarkSize, models
// stuck in it); a trophy's model one that shows the kill's hits.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "world/HitMarkReceiver.h"
#include "world/ObjectBehavior.h"

class CWorldServices;

// A model kept stuck in an object: where it sits relative to the base frame of its
// bone (-1 for the object as a whole).
struct StuckObject {
    int32_t objectId = -1;
    int32_t bone = -1;
    vec3 localPosition;
    mat3 localOrientation;
};

class CHitMarksBehavior : public CObjectBehavior, public CHitMarkReceiver {
public:
    // The capacity of a negative count.
    static constexpr int kDefaultCapacity = 20;
    // The size of a bullet's mark on a shooting target.
    static constexpr float kTargetMarkSize = 0.5f;
    // The size of an image mark shown on a hit animal.
    static constexpr float kAnimalMarkSize = 1.5f;

    // The world finds, makes and releases the stuck objects; it outlives the
    // behaviour. capacity 0 (or below) keeps nothing.
    CHitMarksBehavior(CWorldServices& world, int capacity);
    // Releases every stuck object's engine object; decals stay with the mesh.
    ~CHitMarksBehavior() override;

    // Keeps the stuck objects on the owner: each follows its base frame and takes
    // the owner's visibility; one whose engine object is gone is forgotten. 1.
    int Update(float frameSeconds) override;
    int GetBehaviorType() const override { return kBehaviorHitMarks; }

    // ---- CHitMarkReceiver
    int GetHitMarkKind() const override { return kTargetMarks; }
    void PlaceHitMark(const char* file, const vec3& point, const vec3& direction) override;
    int AttachObject(int objectId) override;


    // A decal of the texture (a loaded resource's path) at a world point along a world
    // direction, kept by KeepDecal; with localPoint and localDirection both given, the
    // point and direction in the bone's base frame are written there too. In
    // computeOnly mode the mesh is not touched: only the local values are written (both
    // outputs required) and true is answered. False when the mesh refuses the decal, when the
    // texture is not loaded or the bone is not the model's.
    bool PlaceHitMark(const char* texture, const vec3& point, const vec3& direction, int bone,
                      float size, float weight, int flags, vec3* localPoint, vec3* localDirection,
                      int computeOnly);
    // A stored hit shown again: the local point and direction taken to world space by
    // the bone's base frame, then PlaceHitMark there.
    int PlaceLocalHitMark(const char* texture, const vec3& localPoint, const vec3& localDirection,
                          int bone, float size, float weight, int flags);
    // A model made at a stored hit, oriented along the hit's direction, and kept stuck.
    // True when it was made.
    bool StickLocalObject(const char* model, const vec3& localPoint, const vec3& localDirection,
                          int bone);
    // Keeps an existing engine object stuck to the owner (an arrow that hit it). With a
    // capacity below 1 the object is released at once.
    void AttachObject(int objectId, int bone);
    // Records a decal made on the owner's mesh and keeps the count below the capacity
    // by removing the oldest. True, or false when the capacity keeps none (the decal is
    // removed at once).
    bool KeepDecal(int decalId);

    // The base point and frame of a bone of the owner (see the file comment); false
    // without an owner, or for a bone that the owner's model does not have.
    bool GetBaseFrame(int bone, vec3* point, mat3* frame) const;

    int GetCapacity() const { return m_capacity; }
    const std::vector<StuckObject>& GetStuckObjects() const { return m_stuck; }
    const std::vector<int>& GetDecals() const { return m_decals; }

private:
    void ReleaseOldestStuck();

    CWorldServices& m_world;
    std::vector<StuckObject> m_stuck;
    std::vector<int> m_decals;
    int m_capacity;
};

// Replaces the object's behaviour (destroying the one it had) by a hit-marks
// behaviour holding `count` marks (kDefaultCapacity when count is negative). false
// for a null object or when the behaviour cannot be made (the object then has none).
bool AttachHitMarksBehavior(CWorldServices& world, C3DObject* object, int count);
// The object's hit-marks behaviour, null when it carries none.
CHitMarksBehavior* GetHitMarks(const C3DObject* object);
