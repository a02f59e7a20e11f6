#pragma once
// The engine interface's world group: resources, 3D objects, levels, scenes and
// their cameras, the per-frame scene step, the books of 3D drawing, and queries.
// CEngineInterface derives from it, so the game reaches all of this through the
// engine interface object.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Resources.h"
#include "engine/world/Scene.h"

class CEngineContext;
class CDisk;
class CLog;
class C3DObject;
class CLevel;
class CLevelTemplate;
class CSceneQuery;
class CObjectBehaviorBase;
struct C3DObjectDesc;

class CWorldServices {
public:
    // Part of the engine interface object (CEngineInterface), on the engine's
    // disk and log.
    explicit CWorldServices(CEngineContext& engine);
    // A world on its own disk and log (tools and tests).
    CWorldServices(CDisk& disk, CLog& log);
    // Releases every object, level, scene and resource.
    virtual ~CWorldServices();
    CWorldServices(const CWorldServices&) = delete;
    CWorldServices& operator=(const CWorldServices&) = delete;

    // ---- resources (see engine/world/Resources.h for the rules)
    // Handle of a file, -1 on failure. flags are accepted for the callers.
    int LoadResource(const char* file, ResourceProgressFn progress = nullptr, int flags = 0);
    // Handle of a loaded resource by name, -1 when absent.
    int FindResource(const char* file);
    // The resource of a handle, null when there is none.
    CResource* GetResource(int handle);
    // Drops one reference; 0 for an unknown handle.
    int ReleaseResource(int handle);
    // The graphics service's texture index of a texture resource, -1 when none.
    int GetTextureIndex(int handle);
    // The resource manager itself.
    CResourceManager& Resources();

    // ---- 3D objects (created in the active scene)
    // Id of a new object made from a model, particle, layer or light file (loaded
    // when it is not yet), or from a loaded resource; -1 on failure (logged).
    int CreateObject(const C3DObjectDesc& desc);
    int CreateObject(const char* file, const vec3& position, const mat3& orientation);
    int CreateObjectFromResource(int handle, const vec3& position, const mat3& orientation);
    // O(1) by id; null when there is no such object.
    C3DObject* GetObject(int id) const;
    // Releases an object with its linked children and its behaviour. 0 when none.
    int ReleaseObject(int id);
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }  // in every scene
    // The objects of a scene in ascending id order (*out is replaced).
    void CollectObjects(int sceneId, std::vector<C3DObject*>* out) const;

    // ---- levels
    // The level template of a loaded "Level.ter" handle, null when it is not one.
    CLevelTemplate* GetLevelTemplate(int handle);
    // Creates a level in the active scene from a loaded template, found by its
    // resource name without regard to case: the level's handle, or -1 (logged).
    int CreateLevel(const char* templateName);
    // The level of a handle, null when there is none.
    CLevel* GetLevel(int levelHandle) const;
    // Releases a level with its objects and its template reference; 0 when none.
    int ReleaseLevel(int levelHandle);
    // The level of the active scene, null when none.
    CLevel* GetActiveLevel() const;
    // Releases every level and every object of the world scene (0) and resets its
    // camera. Resources stay loaded.
    void Reset();
    // View distance and its factor: the world camera's far clip is their product.
    void SetViewDistance(float distance, float factor);
    float GetViewDistance() const { return m_viewDistance; }  // the distance as given
    // The active level's terrain height at (x, z), with water surfaces counting
    // when withWater is non-zero (CTerrain::GetHeightAt); 0 without a level.
    float GetTerrainHeight(float x, float z, int withWater) const;

    // ---- scenes and the camera
    // A new scene's id (its camera takes the world camera's viewport).
    int CreateScene();
    // Releases a scene with its levels and objects; 0 for scene 0 or an unknown id.
    int ReleaseScene(int sceneId);
    // Makes a scene the active one; 0 when there is no such scene.
    int SelectScene(int sceneId);
    int GetActiveScene() const { return m_active; }
    // The scene of an id, null when there is none.
    CScene* GetScene(int sceneId) const;
    // The camera of the active scene, and the CCamera calls on it.
    CCamera& GetCamera();
    void SetCameraPosition(const vec3& position);
    void SetCameraOrientation(const mat3& orientation);
    void SetCameraFOV(float degrees);
    const vec3& GetCameraPosition();
    const mat3& GetCameraOrientation();
    float GetCameraFOV();
    void SetClipDistances(float nearDistance, float farDistance);
    int ProjectPoint(const vec3& world, float* x, float* y);
    int IsSphereInView(const vec3& centre, float radius);

    // ---- per frame
    // Runs every object's behaviour once (objects made during the step wait for
    // the next one).
    void UpdateScene(float frameSeconds);
    // Books a draw of the active scene over the whole screen.
    void DrawScene();
    // Books a draw of a scene into a relative rectangle with a field of view.
    // 0 for an unknown scene.
    int RenderScene(int sceneId, float left, float top, float right, float bottom, float fov);
    // The scene drawer every booked draw reaches (null: books only). The world
    // owns it; it goes before anything else when the world is destroyed.
    void SetSceneDrawer(std::unique_ptr<CSceneDrawer> drawer);
    CSceneDrawer* GetSceneDrawer() const { return m_drawer.get(); }
    // Whether the pictures of what is drawn from now on will be read (yes at
    // first). A headless copy's frame that no screenshot reads needs none: its
    // draws are booked, and a renderer without a window leaves them undrawn.
    void SetPicturesRead(bool read) { m_picturesRead = read; }
    bool ArePicturesRead() const { return m_picturesRead; }
    // The books of drawing, oldest first.
    const std::vector<CDrawRecord>& GetDrawBook() const { return m_drawBook; }
    void ClearDrawBook() { m_drawBook.clear(); }

    // ---- queries
    // The engine's scene query object.
    CSceneQuery* GetSceneQuery();

    // The log and the disk the world uses.
    CLog& Log();
    CDisk& Disk();

protected:
    CEngineContext* m_engine = nullptr;

private:
    friend class C3DObject;
    friend class CLevel;
    C3DObject* NewObject(int resourceHandle, int sceneId);
    void DestroyObject(C3DObject* object);
    void BookDraw(int sceneId, float l, float t, float r, float b, float fov);
    // Destroys a behaviour now, or after the running scene step.
    void RetireBehavior(std::unique_ptr<CObjectBehaviorBase> behavior);
    // Keeps the list of the objects that carry a behaviour (the scene step's).
    void NoteBehavior(int id, bool carries);

    CDisk* m_disk = nullptr;
    CLog* m_log = nullptr;
    std::unique_ptr<CDisk> m_ownDisk;
    std::unique_ptr<CLog> m_ownLog;
    std::unique_ptr<CResourceManager> m_resources;
    std::unordered_map<int, std::unique_ptr<C3DObject>> m_objects;
    // The same objects in the order of their ids, which every drawing and query
    // of a scene walks (a frame's walks need no sorting).
    std::vector<C3DObject*> m_inIdOrder;
    // The objects GetObject found last, a slot per id (modulo the slots): agents and
    // items ask for their own objects by id many times a frame, and by then the
    // map's node of an id has seldom stayed in the processor's cache. A slot is
    // emptied when its object goes (ids are never reused, 0 is none's).
    struct FoundObject {
        int id = 0;
        C3DObject* object = nullptr;
    };
    mutable std::array<FoundObject, 2048> m_found{};
    // The ids of the objects that carry a behaviour, in order: the scene step walks
    // these, not every object of the world (kept sorted in one block, which the
    // step copies every frame).
    std::vector<int> m_behaving;
    int m_nextObject = 1;
    std::unordered_map<int, std::unique_ptr<CLevel>> m_levels;
    int m_nextLevel = 1;
    std::unordered_map<int, std::unique_ptr<CScene>> m_scenes;
    int m_nextScene = 1;
    int m_active = 0;
    float m_viewDistance = 10000.0f;
    float m_viewFactor = 1.0f;
    std::vector<CDrawRecord> m_drawBook;
    std::unique_ptr<CSceneDrawer> m_drawer;
    int m_drawFrame = 0;
    bool m_picturesRead = true;
    std::unique_ptr<CSceneQuery> m_query;
    int m_stepDepth = 0;  // inside UpdateScene
    std::vector<std::unique_ptr<CObjectBehaviorBase>> m_retired;
};
