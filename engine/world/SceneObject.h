#pragma once
// 3D objects of the engine's scenes: instances of models (and of particle, layer
// and light effects) with a pose, helper points, links to child objects, meshes
// with materials and decals, a skeleton controller and one behaviour slot.
//
// Objects are created and released through the engine interface object
// (CWorldServices); ids count up from 1 and are never reused. An object holds a
// reference to its model resource for its whole life.
//
// Links: a child linked at a helper point of its parent follows that helper
// through the whole hierarchy. Its frame is the helper's, turned by the link
// rotation (pitch, yaw, roll in degrees), scaled per axis by the link scale and
// then by the child's own scale. Link flag 0x40 mirrors the child left to right
// (its local x axis is reversed). The other flag bits are kept for the caller and
// change nothing here. A linked child's own position and orientation are unused.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class CWorldServices;
class CModel;
class CEffectResource;
class CSkeletonController;
class C3DObject;
struct CQRTriangle;
struct CAffine;

// The base of every behaviour riding on an object. The object owns its behaviour
// (one at most) and runs its Update once in each per-frame scene step.
class CObjectBehaviorBase {
public:
    CObjectBehaviorBase() = default;
    virtual ~CObjectBehaviorBase() = default;
    CObjectBehaviorBase(const CObjectBehaviorBase&) = delete;
    CObjectBehaviorBase& operator=(const CObjectBehaviorBase&) = delete;
    // Once per frame with the frame time; the answer is the behaviour's own.
    virtual int Update(float frameSeconds) { return 0; }
    // The object the behaviour is attached to (null until attached).
    C3DObject* GetOwner() const { return m_owner; }

private:
    friend class C3DObject;
    friend class CWorldServices;
    C3DObject* m_owner = nullptr;
};

// A helper point as the queries answer it: world position and orientation through
// the whole link hierarchy. The texts live as long as the object.
struct C3DHelper {
    const char* name = "";
    vec3 position;
    mat3 orientation;
    const char* custom = "";
    int bone = -1;
};

enum ObjectKind : int {
    kObjectModel = 1,
    kObjectParticles = 2,
    kObjectLayer = 3,
    kObjectLight = 4,
};

enum : int { kLinkMirror = 0x40 };

// A decal rides on the surface it was pressed on: its point and direction are kept
// in the model's own space at rest, relative to the bone that moves that surface
// (-1: the object as a whole), so it follows the object's moves and its bones'
// poses. C3DObject::GetDecalPlace gives where it lies now.
struct CDecal {
    int id = -1;
    int bone = -1;
    vec3 modelPoint;
    vec3 modelDirection;
    float size = 0;
    int texture = -1;
    float weight = 0;
    int flags = 0;
};

// What an object is created from.
struct C3DObjectDesc {
    const char* file = nullptr;  // model, particle, layer or light file
    vec3 position;
    mat3 orientation;
    float scale = 1.0f;
};

class C3DObject {
public:
    // Made by the world services (CWorldServices::CreateObject, LinkObject); game
    // code reaches an object by its id.
    C3DObject(CWorldServices& world, int id, int kind, int resourceHandle, int sceneId);
    // Drops the model reference and the behaviour.
    ~C3DObject();
    C3DObject(const C3DObject&) = delete;
    C3DObject& operator=(const C3DObject&) = delete;

    int GetId() const { return m_id; }
    // 1 model, 2 particle system, 3 layer, 4 light.
    int GetKind() const { return m_kind; }
    // The file the object was made from, as it was loaded.
    const char* GetName() const;
    int GetSceneId() const { return m_scene; }
    // The resource it was made from; its model (null for effects) and the model's
    // handle (-1 for effects).
    int GetResourceHandle() const { return m_resource; }
    const CModel* GetModel() const { return m_model; }
    int GetModelHandle() const { return m_model ? m_resource : -1; }
    // The effect an effect object was made from (engine-internal:
    // engine/world/detail/Effects.h); null for models.
    const CEffectResource* GetEffect() const { return m_effect; }
    // The engine object type given by the model (0 when none).
    int GetType() const;
    // The level data's id of the object's kind (-1 for objects not from a level).
    int GetLevelObjectId() const { return m_levelObjectId; }
    void SetLevelObjectId(int id) { m_levelObjectId = id; }

    // Own pose: the world pose of an object without parent. Scale, opacity and
    // colour are kept as given.
    void SetPosition(const vec3& p) {
        m_position = p;
        m_meshBoxesValid = false;
    }
    const vec3& GetPosition() const { return m_position; }
    void SetOrientation(const mat3& m) {
        m_orientation = m;
        m_meshBoxesValid = false;
    }
    const mat3& GetOrientation() const { return m_orientation; }
    void SetScale(float s) {
        m_scale = s;
        m_meshBoxesValid = false;
    }
    float GetScale() const { return m_scale; }
    void SetOpacity(float a) { m_opacity = a; }
    float GetOpacity() const { return m_opacity; }
    // Shown amount 0..1 (0 hides the object and its children).
    void SetVisibility(float v) { m_visibility = v; }
    float GetVisibility() const { return m_visibility; }
    void SetColor(float r, float g, float b, float a) {
        m_color[0] = r, m_color[1] = g, m_color[2] = b, m_color[3] = a;
    }
    const float* GetColor() const { return m_color; }
    // Face culling (the mirrored side of a pair is drawn with culling 0); kept only.
    void SetCullMode(int mode) { m_cull = mode; }
    int GetCullMode() const { return m_cull; }
    // World pose through the link hierarchy.
    vec3 GetWorldPosition() const;
    mat3 GetWorldOrientation() const;
    // The same as a scaled, possibly mirrored transform (engine-internal: CAffine
    // is engine/world/detail/WorldGeometry.h).
    CAffine GetWorldAffine() const;
    // The model's lowest point (its ground offset), 0 without a model.
    float GetLowestPoint() const;
    // The model's bounding radius (model space, the object's scale not applied),
    // 0 without a model.
    float GetBoundingRadius() const;

    // Helper points of the model; names match without regard to case. The index
    // (-1 when absent) or false for an unknown helper.
    int GetHelperCount() const;
    int FindHelper(const char* name) const;
    bool GetHelper(const char* name, C3DHelper* out, int* id = nullptr) const;
    bool GetHelperByIndex(int index, C3DHelper* out) const;
    // Replaces (per object) the model-space orientation of a helper; children linked
    // at it follow. A helper that rides on a bone turns the bone instead (relative
    // to the helper's own orientation), so the meshes on that bone and the bones
    // below it turn with it. ClearHelperOrientation returns to the model's.
    bool SetHelperOrientation(int index, const mat3& orientation);
    void ClearHelperOrientation(int index);
    // Moves (per object) a helper to a finite model-space position; its children follow.
    bool SetHelperPosition(int index, const vec3& position);
    // Returns a helper to the model's own position.
    void ClearHelperPosition(int index);
    // Searches this object, then its linked children (first to last, depth first).
    bool FindHelperInHierarchy(const char* name, C3DObject** owner, int* id);
    // A helper's world transform (engine-internal, as GetWorldAffine).
    CAffine GetHelperAffine(int index) const;

    // Links a new object made from modelPath at helper helperId (-1: the object's
    // origin). frame is the child's first animation frame; targetHelperId (-1 none),
    // a second helper of this object, turns the child's forward axis from the helper
    // towards it; rotation and scale may be null. Answers the child's id (its handle)
    // or -1.
    int LinkObject(const char* modelPath, int helperId, int flags, int frame = 0,
                   int targetHelperId = -1, const vec3* rotation = nullptr,
                   const vec3* scale = nullptr);
    // A linked child of this object by handle, null when it is not one.
    C3DObject* GetLinkedObject(int handle) const;
    // Releases a linked child (and its own children). 0 when the handle is not one.
    int UnlinkObject(int handle);
    // Handle of the first child made from that file (no regard to case), -1 when none.
    int FindLinkedObject(const char* file) const;
    // The link of a child: its parent (null for none), the helper and the flags.
    C3DObject* GetParent() const { return m_parent; }
    int GetParentHelper() const { return m_parentHelper; }
    int GetLinkFlags() const { return m_linkFlags; }
    // The linked children in link order; null after the last (or for an object
    // that is not a child of this one).
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    C3DObject* GetFirstChild() const;
    C3DObject* GetNextChild(const C3DObject* child) const;
    // Makes a layer child from a ".lay" file at the object's origin; its handle or -1.
    int CreateLayerChild(const char* layerFile);

    // Meshes and materials of the model; null names and 0 counts for bad indices.
    int GetMeshCount() const;
    const char* GetMeshName(int mesh) const;
    int GetMaterialCount(int mesh) const;
    const char* GetMaterialName(int mesh, int material) const;
    // The material's current texture name (after replacement).
    const char* GetMaterialTexture(int mesh, int material) const;
    // The replacing texture resource, -1 while the model's own texture is used.
    int GetMaterialTextureHandle(int mesh, int material) const;
    // Replaces a material's texture by a loaded texture resource. 0 on a bad index
    // or handle.
    int ReplaceMaterialTexture(int mesh, int material, int textureHandle);
    // Replaces every material whose current texture name contains namePart (no
    // regard to case); answers how many were replaced.
    int ReplaceTextures(const char* namePart, int textureHandle);
    // World bounding sphere of a mesh.
    bool GetMeshSphere(int mesh, vec3* centre, float* radius) const;
    // The 12 world-space triangles of a mesh's collision box (normals facing out);
    // answers 12, or 0 when the mesh has no box.
    int GetMeshBoxTriangles(int mesh, CQRTriangle out[12]) const;
    // World box around a mesh's collision box; false when it has none. An object
    // without a parent keeps the boxes of all its meshes for its pose (the
    // collision queries ask for them every frame); a linked child works its box
    // out each time, since its parent's moves are not its own.
    bool GetMeshBoxBounds(int mesh, vec3* mn, vec3* mx) const;
    // Non-zero when the model has bones.
    int IsSkinned() const;

    // Decals pressed onto the object (books only) at a world point along a world
    // direction: an id (never reused on this object) or -1 when the object has no
    // mesh, the values are not finite or the object is scaled to nothing. The decal
    // rides on the bone of the surface nearest the point (CDecal).
    int AddDecal(const vec3& point, float size, const vec3& direction, int texture, float weight,
                 int flags);
    // Where one of this object's decals lies now: its world point and its direction
    // (unit length, or zero for a decal pressed along no direction).
    void GetDecalPlace(const CDecal& decal, vec3* point, vec3* direction) const;
    // 0 when there is no decal of that id.
    int RemoveDecal(int id);
    // The decals held, oldest first; null outside the range.
    int GetDecalCount() const { return static_cast<int>(m_decals.size()); }
    const CDecal* GetDecal(int index) const;

    // Named parts: helper points first, then meshes (at their sphere centre). The id
    // is the helper index, or 1000 + the mesh index.
    bool FindPart(const char* name, vec3* position, mat3* orientation, int* id) const;

    // The behaviour slot: the object takes ownership; a previous behaviour is
    // destroyed. Null empties the slot.
    void SetBehavior(CObjectBehaviorBase* behavior);
    CObjectBehaviorBase* GetBehavior() const { return m_behavior.get(); }  // null: none

    // The skeleton controller (made on first use; an object has one, so which is
    // not read); null for objects without a model.
    CSkeletonController* GetSkeletonController(int which = 0);
    // The controller when one was made, else null (never makes one).
    const CSkeletonController* FindSkeletonController() const { return m_skeleton.get(); }

    // The object's own animation frame, kept within 0..frames - 1 (the model's
    // object frames; 1 without a model).
    void SetFrame(float frame);
    float GetFrame() const { return m_frame; }
    int GetFrameCount() const;

    // Particle systems: emission factor (0 stops emitting).
    void SetEmission(float factor) { m_emission = factor; }
    float GetEmission() const { return m_emission; }
    // Particle systems: a finite world velocity (units a second) every particle drifts by.
    void SetEmitterVelocity(const vec3& velocity);
    const vec3& GetEmitterVelocity() const { return m_emitterVelocity; }
    // Layers: the size the layer file gives.
    float GetLayerSize() const;
    // Lights: intensity, direction and colour (kept as given).
    void SetLightIntensity(float v) { m_lightIntensity = v; }
    float GetLightIntensity() const { return m_lightIntensity; }
    void SetLightDirection(const vec3& d) { m_lightDirection = d; }
    const vec3& GetLightDirection() const { return m_lightDirection; }
    void SetLightColour(const vec3& c) { m_lightColour = c; }
    const vec3& GetLightColour() const { return m_lightColour; }

private:
    friend class CWorldServices;
    struct MaterialState {
        std::string texture;
        int handle = -1;  // replacing texture resource, -1 when the model's own
    };
    // A mesh's collision box in the world, as GetMeshBoxBounds answers it.
    struct MeshBox {
        vec3 mn, mx;
        bool has = false;
    };
    static MeshBox WorldMeshBox(const CAffine& world, const vec3& boxMin, const vec3& boxMax);
    // The boxes of every mesh for the object's own pose, made again after it moved.
    const std::vector<MeshBox>& OwnMeshBoxes() const;

    CWorldServices& m_world;
    const int m_id;
    const int m_kind;
    const int m_resource;
    const int m_scene;
    const CModel* m_model = nullptr;
    const CEffectResource* m_effect = nullptr;
    int m_levelObjectId = -1;
    vec3 m_position;
    mat3 m_orientation;
    float m_scale = 1.0f;
    float m_opacity = 1.0f;
    float m_visibility = 1.0f;
    float m_color[4] = {1, 1, 1, 1};
    int m_cull = 1;
    float m_frame = 0.0f;
    float m_emission = 1.0f;
    vec3 m_emitterVelocity;
    float m_lightIntensity = 1.0f;
    vec3 m_lightDirection{0, -1, 0};
    vec3 m_lightColour{1, 1, 1};

    // link state
    C3DObject* m_parent = nullptr;
    int m_parentHelper = -1;
    int m_targetHelper = -1;
    int m_linkFlags = 0;
    mat3 m_linkRotation;
    vec3 m_linkScale{1, 1, 1};
    std::vector<C3DObject*> m_children;

    std::vector<int> m_helperOverride;  // index into m_helperFrames, -1 none
    std::vector<mat3> m_helperFrames;
    std::vector<int> m_helperMoved;  // index into m_helperPlaces, -1 none
    std::vector<vec3> m_helperPlaces;
    std::vector<std::vector<MaterialState>> m_materials;
    std::vector<CDecal> m_decals;
    int m_nextDecal = 1;
    // OwnMeshBoxes' boxes; stale once a pose setter ran.
    mutable std::vector<MeshBox> m_meshBoxes;
    mutable bool m_meshBoxesValid = false;
    std::unique_ptr<CObjectBehaviorBase> m_behavior;
    std::unique_ptr<CSkeletonController> m_skeleton;
};
