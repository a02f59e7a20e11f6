#pragma once
// A model resource (".j3d"): bounds, helper points, a skeleton, morph targets and
// meshes with materials, bounding spheres and optional collision boxes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Resources.h"

struct CModelBone {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    vec3 position;    // rest pose relative to the parent
    quat rotation;
    vec3 modelPosition;  // rest pose in model space (computed)
    quat modelRotation;
};

struct CModelHelper {
    std::string name;
    vec3 position;     // model space
    mat3 orientation;  // model space
    int bone = -1;     // the bone it rides on, -1 none
    std::string custom;
};

struct CModelMaterial {
    std::string name;
    std::string texture;  // texture file name, empty for none
    vec3 tint{1, 1, 1};   // multiplies the texture's colour
};

// A vertex of a mesh's drawn surface: model-space position, texture coordinates
// and the bone it rides on (-1 none: it follows the object only).
struct CModelVertex {
    vec3 position;
    float u = 0.0f, v = 0.0f;
    int bone = -1;
};

// A triangle of a mesh: three vertex indices and the mesh's material it is drawn
// with.
struct CModelFace {
    uint16_t index[3] = {0, 0, 0};
    uint8_t material = 0;
};

struct CModelMesh {
    std::string name;
    std::vector<CModelMaterial> materials;
    vec3 sphereCentre;
    float sphereRadius = 0.0f;
    bool hasBox = false;  // collision box, model space
    vec3 boxMin, boxMax;
    // The drawn surface (none for meshes that only answer queries, such as kill
    // zones), and the distances from the camera between which it is drawn (its
    // level of detail; detailFar below 0: no far limit).
    std::vector<CModelVertex> vertices;
    std::vector<CModelFace> faces;
    float detailNear = 0.0f;
    float detailFar = -1.0f;
};

struct CModelProperty {
    std::string name;   // "@footsteps"
    std::string value;  // empty when the property has no text
};

class CModel : public CResource {
public:
    static constexpr int kMaxBones = 256;
    static constexpr int kMaxHelpers = 512;
    static constexpr int kMaxMeshes = 128;
    static constexpr int kMaxMaterials = 32;
    static constexpr int kMaxMorphs = 64;
    static constexpr int kMaxProperties = 64;
    static constexpr size_t kMaxName = 127;
    static constexpr size_t kMaxText = 1023;
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr int kMaxMeshVertices = 65535;
    static constexpr int kMaxMeshFaces = 65535;

    // Made by Parse (the resource manager loads ".j3d" files through it).
    CModel() : CResource(kResourceModel) {}

    // Reads a model from the bytes of a ".j3d" file; null with the reason in *error
    // (prefixed by the line number) when the bytes are malformed.
    static std::unique_ptr<CModel> Parse(const char* data, size_t size, std::string* error);

    // The model-space box of the whole model.
    const vec3& GetBoundsMin() const { return m_boundsMin; }
    const vec3& GetBoundsMax() const { return m_boundsMax; }
    // Height of the model's lowest point above its origin (its ground offset).
    float GetLowestPoint() const { return m_lowest; }
    // Radius about the model origin that holds the whole bounds box.
    float GetBoundingRadius() const { return m_radius; }
    // The engine object type the model gives its objects (0 unless set).
    int GetObjectType() const { return m_type; }
    // Frames of the model's own (object) animation, at least 1.
    int GetObjectFrames() const { return m_frames; }

    // The parts of the model in file order (a bone's parent comes before it).
    const std::vector<CModelBone>& Bones() const { return m_bones; }
    const std::vector<CModelHelper>& Helpers() const { return m_helpers; }
    const std::vector<CModelMesh>& Meshes() const { return m_meshes; }
    const std::vector<std::string>& Morphs() const { return m_morphs; }
    const std::vector<CModelProperty>& Properties() const { return m_properties; }

    // Index by name without regard to case, -1 when absent.
    int FindBone(const char* name) const;
    int FindHelper(const char* name) const;
    int FindMesh(const char* name) const;
    int FindMorph(const char* name) const;
    // Text of a property ("" when it has none), null when the model lacks it.
    const char* GetProperty(const char* name) const;
    // True when a mesh has a collision box.
    bool HasCollision() const { return m_hasCollision; }

private:
    friend class CModelReader;  // fills a model from a ".j3d" file

    vec3 m_boundsMin, m_boundsMax;
    float m_lowest = 0.0f;
    float m_radius = 0.0f;
    int m_type = 0;
    int m_frames = 1;
    bool m_hasCollision = false;
    std::vector<CModelBone> m_bones;
    std::vector<CModelHelper> m_helpers;
    std::vector<CModelMesh> m_meshes;
    std::vector<std::string> m_morphs;
    std::vector<CModelProperty> m_properties;
};
