#pragma once
// Levels: the template resource read from "Level.ter" (kind 2) and the playable
// level created from it, with its terrain, objects, vegetation, lights and sky.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Queries.h"
#include "engine/world/Resources.h"
#include "engine/world/Terrain.h"

class C3DObject;
class CLevelData;
class CWorldServices;

// The loaded level data. Tree templates take their bounds and collision boxes
// from their models when the template loads.
class CLevelTemplate : public CResource {
public:
    // Made by the resource manager when a "Level.ter" file loads.
    CLevelTemplate();
    ~CLevelTemplate() override;

    // Reads the manifest and the files beside it (through the resource manager's
    // disk) and the tree models. Null with the reason in *error. progress may be
    // null.
    static std::unique_ptr<CLevelTemplate> Load(CResourceManager& resources, const char* name,
                                                ResourceProgressFn progress, std::string* error);
    // The same from bytes already read (the tree templates then have no models).
    static std::unique_ptr<CLevelTemplate> FromBytes(const std::string& manifest,
                                                     const std::string& heights,
                                                     const std::string& blend, std::string* error);

    // The level's files as read (engine-internal: engine/world/detail/LevelData.h).
    const CLevelData& Data() const { return *m_data; }
    // Per tree template (in the manifest's order) what its model gives.
    const std::vector<CTreeTemplateShape>& TreeShapes() const { return m_shapes; }
    // Share of the trees that stay visible in levels created from now on (0..1).
    void SetTreeFraction(float fraction);
    float GetTreeFraction() const { return m_treeFraction; }
    // The manifest's display name.
    const char* GetTitle() const;

private:
    std::unique_ptr<CLevelData> m_data;
    std::vector<CTreeTemplateShape> m_shapes;
    float m_treeFraction = 1.0f;
};

struct CLevelLight {
    std::string name;
    vec3 direction;
    vec3 colour;
    float intensity = 1.0f;
    // How much of the light gets through the weather (0..1); the game sets it.
    float opacity = 1.0f;
};

// The sky values as last given (kept, not drawn): the day fraction, the cloud
// phase (0..1 of the cloud period), the haze, the cloud light and shade factors
// and the weather amount.
struct CSkyState {
    float dayFraction = 0.0f;
    float phase = 0.0f;
    float haze = 0.0f;
    float cloudLight = 1.0f;
    float cloudShade = 1.0f;
    float weather = 0.0f;
    int updates = 0;
};

class CLevel {
public:
    // Made by CWorldServices::CreateLevel; game code reaches it by its handle.
    CLevel(CWorldServices& world, int handle, CLevelTemplate& levelTemplate, int scene);
    // Releases the level's objects.
    ~CLevel();
    CLevel(const CLevel&) = delete;
    CLevel& operator=(const CLevel&) = delete;

    // Creates the level's objects; false with the reason when one cannot be made.
    bool CreateObjects(std::string* error);

    int GetHandle() const { return m_handle; }
    int GetSceneId() const { return m_scene; }  // the scene it was created in
    // The template's resource name (the manifest's file name).
    const char* GetName() const { return m_template.GetName(); }
    const char* GetTitle() const { return m_template.GetTitle(); }
    const CLevelTemplate& GetTemplate() const { return m_template; }
    // The terrain (never null).
    CTerrain* GetTerrain() { return m_terrain.get(); }
    const CTerrain* GetTerrain() const { return m_terrain.get(); }

    // Objects of the level in level order; released objects are skipped. Null
    // after the last one (or for an object not of this level), and outside the
    // index range.
    C3DObject* GetFirstObject() const;
    C3DObject* GetNextObject(const C3DObject* previous) const;
    int GetObjectCount() const;
    // Releases an object of the level; 0 when it is not one.
    int RemoveObject(C3DObject* object);
    // True when the object id belongs to one of the level's objects.
    bool HasObject(int objectId) const;

    // CRC of the level data and of which trees stay visible.
    uint32_t GetChecksum() const { return m_checksum; }

    // Vegetation groups: bounds of the group's plants and its instances (position
    // and scale of each plant). Out-of-range indices answer 0, null or false.
    int GetVegetationGroupCount() const;
    bool GetVegetationBounds(int group, vec3* mn, vec3* mx) const;
    int GetVegetationInstanceCount(int group) const;
    bool GetVegetationInstance(int group, int index, vec3* position, vec3* scale) const;

    // The level's lights (null outside the range), changeable by the game.
    int GetLightCount() const { return static_cast<int>(m_lights.size()); }
    CLevelLight* GetLight(int index);
    // Keeps the sky values of this frame (counted in updates).
    void UpdateSky(float dayFraction, float phase, float weatherAmount);
    void UpdateSky(float dayFraction, float phase, float haze, float cloudLight, float cloudShade,
                   float weatherAmount);
    const CSkyState& GetSky() const { return m_sky; }
    // A sky value of the level data by name and index (fallback when absent).
    float GetSkyValue(const char* name, int index, float fallback) const;

    // The terrain-height query of the level object (see CTerrain::GetHeightAt).
    float GetTerrainHeight(float x, float z, int withWater) const;

    // The collision query of a box: filterA is the id of an object to leave out (-1
    // none), filterB non-zero includes the ground, and the level's own collision
    // filter (set before) non-zero includes the level objects and trees. The
    // caller frees the result with ReleaseCQR (never null; a box that is not
    // finite gives an empty result).
    void SetCollisionFilter(int filter) { m_filter = filter; }
    int GetCollisionFilter() const { return m_filter; }
    CCollisionQueryResult* QueryCollision(const vec3& mn, const vec3& mx, int filterA, int filterB);

private:
    void IndexObjects();

    CWorldServices& m_world;
    const int m_handle;
    CLevelTemplate& m_template;
    const int m_scene;
    std::unique_ptr<CTerrain> m_terrain;
    std::vector<int> m_objects;
    // Where each object id lies in m_objects: walking the objects with
    // GetNextObject takes a step each, not a search from the start.
    std::unordered_map<int, size_t> m_objectAt;
    std::vector<CLevelLight> m_lights;
    std::vector<std::pair<vec3, vec3>> m_vegetationBounds;
    CSkyState m_sky;
    uint32_t m_checksum = 0;
    int m_filter = 1;
};
