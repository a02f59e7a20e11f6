/*
 * Keeps the world's resources, 3D objects, levels and scenes in id-keyed maps of owned pointers,
 * with ids that only grow, and routes camera calls to the active scene's camera. Each object is
 * made from a loaded resource and holds a reference on it. DestroyObject gives that reference back
 * after unlinking the object's children, parent and behaviour; a level holds its template
 * reference the same way. Objects are also listed in id order for collecting and drawing, cached
 * in one slot per id for repeated lookups, and, when they carry a behaviour, kept in a sorted id
 * list that UpdateScene walks. The disk, log and resource manager are found or created on first
 * use.
 */
#include "engine/world/WorldServices.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Disk.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"

namespace {
// BookDraw drops the oldest record once the book holds this many, so the 257th draw removes the
// first.
constexpr size_t kDrawBookSize = 256;
}

// Scene 0 is created here and ReleaseScene refuses to remove it, so the m_scenes[0] lookups
// elsewhere always find it.
CWorldServices::CWorldServices(CEngineContext& engine) : m_engine(&engine) {
    m_scenes[0] = std::make_unique<CScene>(0);
    const tagSetupData& setup = engine.GetSetupData();
    // A width or height outside 1..16384 leaves the camera's own default viewport.
    const int w = SetupDataInt(setup, 0), h = SetupDataInt(setup, 4);
    if (w > 0 && h > 0 && w <= 16384 && h <= 16384)
        m_scenes[0]->GetCamera().SetViewport(0.0f, 0.0f, float(w), float(h));
}

// With no engine context, Disk() and Log() return these objects directly.
CWorldServices::CWorldServices(CDisk& disk, CLog& log) : m_disk(&disk), m_log(&log) {
    m_scenes[0] = std::make_unique<CScene>(0);
}

CWorldServices::~CWorldServices() {
    m_drawer.reset();  // it holds resources and reads the objects
    m_levels.clear();  // levels release their objects
    // Each pass climbs to a root and destroys its whole subtree, so every pass shrinks the map and
    // the loop ends.
    while (!m_objects.empty()) {
        // Release roots first so that children go with them.
        C3DObject* o = m_objects.begin()->second.get();
        while (o->GetParent()) o = o->GetParent();
        DestroyObject(o);
    }
    // This holds anything parked by an unfinished scene step.
    m_retired.clear();
    // The resource manager goes last, after objects and levels have given back their references.
    m_resources.reset();
}

// A disk already set comes first, then the engine's, and only then one of the world's own.
CDisk& CWorldServices::Disk() {
    if (!m_disk && m_engine && m_engine->GetDisk())
        m_disk = m_engine->GetDisk();
    if (!m_disk) {
        m_ownDisk = std::make_unique<CDisk>("Game");
        m_disk = m_ownDisk.get();
    }
    return *m_disk;
}

// Uses the same order as Disk(); the fallback log gets an empty name.
CLog& CWorldServices::Log() {
    if (!m_log && m_engine && m_engine->GetLog())
        m_log = m_engine->GetLog();
    if (!m_log) {
        m_ownLog = std::make_unique<CLog>("");
        m_log = m_ownLog.get();
    }
    return *m_log;
}

// On first use this may in turn create the fallback disk and log.
CResourceManager& CWorldServices::Resources() {
    if (!m_resources)
        m_resources = std::make_unique<CResourceManager>(Disk(), Log());
    return *m_resources;
}

// ---- resources

int CWorldServices::LoadResource(const char* file, ResourceProgressFn progress, int) {
    // The flags argument is not passed on.
    return Resources().Load(file, progress);
}
int CWorldServices::FindResource(const char* file) {
    return Resources().Find(file);
}
CResource* CWorldServices::GetResource(int handle) {
    return Resources().Get(handle);
}
int CWorldServices::ReleaseResource(int handle) {
    return Resources().Release(handle);
}

int CWorldServices::GetTextureIndex(int handle) {
    const CResource* r = Resources().Get(handle);
    // Both an unknown handle and a non-texture resource give -1.
    if (!r || r->GetKind() != kResourceTexture)
        return -1;
    return static_cast<const CTextureResource*>(r)->textureIndex;
}

// ---- objects

C3DObject* CWorldServices::NewObject(int resourceHandle, int sceneId) {
    // Only model, particle, layer and light resources map to an object kind. Any other kind, or an
    // unknown handle, gives null, and the caller still holds its reference and must release it.
    const CResource* r = Resources().Get(resourceHandle);
    if (!r)
        return nullptr;
    int kind;
    switch (r->GetKind()) {
        case kResourceModel:
            kind = kObjectModel;
            break;
        case kResourceParticles:
            kind = kObjectParticles;
            break;
        case kResourceLayer:
            kind = kObjectLayer;
            break;
        case kResourceLight:
            kind = kObjectLight;
            break;
        default:
            return nullptr;
    }
    // Ids start at 1 and are never reused, so appending keeps m_inIdOrder sorted and id 0 can mark
    // an empty cache slot.
    const int id = m_nextObject++;
    auto obj = std::make_unique<C3DObject>(*this, id, kind, resourceHandle, sceneId);
    C3DObject* raw = obj.get();
    m_objects[id] = std::move(obj);
    m_inIdOrder.push_back(raw);  // ids only grow: the list stays in order
    return raw;
}

int CWorldServices::CreateObject(const C3DObjectDesc& desc) {
    if (!desc.file || !*desc.file) {
        Log().Error("*** Could not create object: empty file name");
        return -1;
    }
    // The loaded handle's reference becomes the object's; it is released again if no object can be
    // made.
    const int h = Resources().Load(desc.file);
    if (h < 0) {
        Log().Error("*** Could not create object \"%s\"", desc.file);
        return -1;
    }
    C3DObject* o = NewObject(h, m_active);
    if (!o) {
        Resources().Release(h);
        Log().Error("*** Could not create object \"%s\": not a model or effect", desc.file);
        return -1;
    }
    o->SetPosition(desc.position);
    o->SetOrientation(desc.orientation);
    o->SetScale(desc.scale);
    return o->GetId();
}

int CWorldServices::CreateObject(const char* file, const vec3& position, const mat3& orientation) {
    C3DObjectDesc d;
    d.file = file;
    d.position = position;
    d.orientation = orientation;
    return CreateObject(d);
}

int CWorldServices::CreateObjectFromResource(int handle, const vec3& position,
                                             const mat3& orientation) {
    // The object needs a reference of its own, which DestroyObject later releases; when AddRef
    // fails, nothing is created.
    if (!Resources().AddRef(handle))
        return -1;
    C3DObject* o = NewObject(handle, m_active);
    if (!o) {
        Resources().Release(handle);
        return -1;
    }
    o->SetPosition(position);
    o->SetOrientation(orientation);
    return o->GetId();
}

// The cache slot is id % 2048. On a miss the map is searched and the slot is overwritten. Ids 5
// and 2053 share slot 5, so looking them up in turn keeps evicting each other, but the answers
// stay right because the stored id is compared. Id 0 hits an empty slot and gives null.
C3DObject* CWorldServices::GetObject(int id) const {
    FoundObject& found = m_found[static_cast<unsigned>(id) % m_found.size()];
    if (found.id == id)
        return found.object;
    auto it = m_objects.find(id);
    if (it == m_objects.end())
        return nullptr;
    found = {id, it->second.get()};
    return found.object;
}

// Inside UpdateScene the behaviour may be the one now running, so it is kept until the step ends.
void CWorldServices::RetireBehavior(std::unique_ptr<CObjectBehaviorBase> behavior) {
    if (m_stepDepth > 0)
        m_retired.push_back(std::move(behavior));
    // else destroyed here
}

void CWorldServices::DestroyObject(C3DObject* o) {
    const int id = o->GetId();
    while (!o->m_children.empty()) DestroyObject(o->m_children.back());
    if (C3DObject* parent = o->m_parent) {
        auto& siblings = parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        o->m_parent = nullptr;
    }
    if (o->m_behavior) {
        std::unique_ptr<CObjectBehaviorBase> b = std::move(o->m_behavior);
        // The behaviour is detached from its owner before it is freed or parked.
        b->m_owner = nullptr;
        NoteBehavior(id, false);
        RetireBehavior(std::move(b));
    }
    // The behaviour's end may have released objects; look the object up again.
    auto it = m_objects.find(id);
    // The object may already be gone if its behaviour's end released it.
    if (it == m_objects.end())
        return;
    const int resource = it->second->GetResourceHandle();
    std::unique_ptr<C3DObject> dying = std::move(it->second);
    m_objects.erase(it);
    // m_inIdOrder is sorted by id, so a binary search finds the entry. The pointer check keeps a
    // different object from being erased.
    const auto listed = std::lower_bound(
        m_inIdOrder.begin(), m_inIdOrder.end(), id,
        [](const C3DObject* listedObject, int wanted) { return listedObject->GetId() < wanted; });
    if (listed != m_inIdOrder.end() && *listed == dying.get())
        m_inIdOrder.erase(listed);
    // Clearing the slot stops GetObject from handing out the freed pointer.
    if (FoundObject& found = m_found[static_cast<unsigned>(id) % m_found.size()]; found.id == id)
        found = FoundObject();
    NoteBehavior(id, false);
    dying.reset();
    // The resource reference is given back only after the object itself is destroyed.
    Resources().Release(resource);
}

int CWorldServices::ReleaseObject(int id) {
    C3DObject* o = GetObject(id);
    if (!o)
        return 0;
    DestroyObject(o);
    return 1;
}

// Walks every object in the world, so the output keeps the id order.
void CWorldServices::CollectObjects(int sceneId, std::vector<C3DObject*>* out) const {
    out->clear();
    for (C3DObject* obj : m_inIdOrder)
        if (obj->GetSceneId() == sceneId)
            out->push_back(obj);
}

// ---- levels

CLevelTemplate* CWorldServices::GetLevelTemplate(int handle) {
    CResource* r = Resources().Get(handle);
    if (!r || r->GetKind() != kResourceLevel)
        return nullptr;
    return static_cast<CLevelTemplate*>(r);
}

int CWorldServices::CreateLevel(const char* templateName) {
    const int h = Resources().Find(templateName);
    // An unknown name gives a handle that GetLevelTemplate rejects, so this single check covers
    // both a missing resource and a non-level one.
    CLevelTemplate* tmpl = GetLevelTemplate(h);
    if (!tmpl) {
        Log().Error("*** Level template \"%s\" is not loaded", templateName ? templateName : "");
        return -1;
    }
    // This reference is the level's own; ReleaseLevel drops it, on the failure path below too.
    Resources().AddRef(h);
    const int handle = m_nextLevel++;
    auto level = std::make_unique<CLevel>(*this, handle, *tmpl, m_active);
    CLevel* raw = level.get();
    m_levels[handle] = std::move(level);
    std::string error;
    // The level is already in m_levels, so a failure is undone through ReleaseLevel like any other
    // release.
    if (!raw->CreateObjects(&error)) {
        Log().Error("*** Level \"%s\" not created: %s", tmpl->GetName(), error.c_str());
        ReleaseLevel(handle);
        return -1;
    }
    // Only a fully created level becomes the active scene's level.
    m_scenes[m_active]->SetLevel(handle);
    return handle;
}

CLevel* CWorldServices::GetLevel(int levelHandle) const {
    auto it = m_levels.find(levelHandle);
    return it == m_levels.end() ? nullptr : it->second.get();
}

int CWorldServices::ReleaseLevel(int levelHandle) {
    auto it = m_levels.find(levelHandle);
    if (it == m_levels.end())
        return 0;
    const int templateHandle = it->second->GetTemplate().GetHandle();
    std::unique_ptr<CLevel> dying = std::move(it->second);
    m_levels.erase(it);
    dying.reset();
    Resources().Release(templateHandle);
    // A scene still pointing at the released handle is reset to -1, meaning no level.
    for (auto& [id, scene] : m_scenes)
        if (scene->GetLevel() == levelHandle)
            scene->SetLevel(-1);
    if (m_drawer)
        m_drawer->OnLevelReleased(*this, levelHandle);
    return 1;
}

CLevel* CWorldServices::GetActiveLevel() const {
    const CScene* s = GetScene(m_active);
    return s ? GetLevel(s->GetLevel()) : nullptr;
}

void CWorldServices::Reset() {
    // Handles are collected first because ReleaseLevel erases from m_levels while the loop would
    // be walking it.
    std::vector<int> levels;
    for (const auto& [h, level] : m_levels)
        if (level->GetSceneId() == 0)
            levels.push_back(h);
    for (int h : levels) ReleaseLevel(h);
    std::vector<C3DObject*> objects;
    CollectObjects(0, &objects);
    std::vector<int> ids;
    // Only roots are released. Their children go with them, so a child's id taken separately would
    // already be gone.
    for (C3DObject* o : objects)
        if (!o->GetParent())
            ids.push_back(o->GetId());
    for (int id : ids) ReleaseObject(id);
    CCamera& cam = m_scenes[0]->GetCamera();
    // Only the viewport survives; every other camera setting returns to CCamera's defaults.
    const float w = cam.GetViewportWidth(), hgt = cam.GetViewportHeight();
    cam = CCamera();
    cam.SetViewport(0.0f, 0.0f, w, hgt);
    // Reapplying the stored distance gives the fresh camera the same far clip.
    SetViewDistance(m_viewDistance, m_viewFactor);
}

void CWorldServices::SetViewDistance(float distance, float factor) {
    // Zero, negative, NaN and infinite values are ignored, and the previous settings stay.
    if (!(distance > 0.0f) || !std::isfinite(distance) || !(factor > 0.0f) ||
        !std::isfinite(factor))
        return;
    m_viewDistance = distance;
    m_viewFactor = factor;
    CCamera& cam = m_scenes[0]->GetCamera();
    // Far clip is distance × factor but at least twice the near clip: distance 100, factor 0.5,
    // near 60 gives max(50, 120) = 120. Only scene 0's camera changes.
    cam.SetClipDistances(cam.GetNear(), std::max(distance * factor, cam.GetNear() * 2.0f));
}

float CWorldServices::GetTerrainHeight(float x, float z, int withWater) const {
    const CLevel* level = GetActiveLevel();
    // The active scene's level answers, so selecting another scene changes the result.
    return level ? level->GetTerrainHeight(x, z, withWater) : 0.0f;
}

// ---- scenes and the camera

int CWorldServices::CreateScene() {
    const int id = m_nextScene++;
    auto scene = std::make_unique<CScene>(id);
    const CCamera& world = m_scenes[0]->GetCamera();
    // The new camera starts from its defaults, apart from the world scene's viewport size.
    scene->GetCamera().SetViewport(0.0f, 0.0f, world.GetViewportWidth(), world.GetViewportHeight());
    m_scenes[id] = std::move(scene);
    return id;
}

int CWorldServices::ReleaseScene(int sceneId) {
    if (sceneId == 0 || !GetScene(sceneId))
        return 0;
    std::vector<int> levels;
    for (const auto& [h, level] : m_levels)
        if (level->GetSceneId() == sceneId)
            levels.push_back(h);
    for (int h : levels) ReleaseLevel(h);
    std::vector<C3DObject*> objects;
    CollectObjects(sceneId, &objects);
    std::vector<int> ids;
    for (C3DObject* o : objects)
        if (!o->GetParent())
            ids.push_back(o->GetId());
    for (int id : ids) ReleaseObject(id);
    m_scenes.erase(sceneId);
    // Falling back to scene 0 keeps m_active naming an existing scene, which GetCamera relies on.
    if (m_active == sceneId)
        m_active = 0;
    return 1;
}

int CWorldServices::SelectScene(int sceneId) {
    if (!GetScene(sceneId))
        return 0;
    m_active = sceneId;
    return 1;
}

CScene* CWorldServices::GetScene(int sceneId) const {
    auto it = m_scenes.find(sceneId);
    return it == m_scenes.end() ? nullptr : it->second.get();
}

CCamera& CWorldServices::GetCamera() {
    return m_scenes[m_active]->GetCamera();
}
void CWorldServices::SetCameraPosition(const vec3& p) {
    GetCamera().SetPosition(p);
}
void CWorldServices::SetCameraOrientation(const mat3& m) {
    GetCamera().SetOrientation(m);
}
void CWorldServices::SetCameraFOV(float degrees) {
    GetCamera().SetFOV(degrees);
}
const vec3& CWorldServices::GetCameraPosition() {
    return GetCamera().GetPosition();
}
const mat3& CWorldServices::GetCameraOrientation() {
    return GetCamera().GetOrientation();
}
float CWorldServices::GetCameraFOV() {
    return GetCamera().GetFOV();
}
void CWorldServices::SetClipDistances(float n, float f) {
    GetCamera().SetClipDistances(n, f);
}
int CWorldServices::ProjectPoint(const vec3& world, float* x, float* y) {
    return GetCamera().ProjectPoint(world, x, y);
}
int CWorldServices::IsSphereInView(const vec3& c, float r) {
    return GetCamera().IsSphereInView(c, r);
}

// ---- per frame

void CWorldServices::NoteBehavior(int id, bool carries) {
    // The binary search keeps m_behaving sorted and free of duplicates; a call that would change
    // nothing does nothing.
    const auto at = std::lower_bound(m_behaving.begin(), m_behaving.end(), id);
    const bool listed = at != m_behaving.end() && *at == id;
    if (carries && !listed)
        m_behaving.insert(at, id);
    else if (!carries && listed)
        m_behaving.erase(at);
}

void CWorldServices::UpdateScene(float frameSeconds) {
    // The objects that carry a behaviour as the step starts, in id order (a
    // behaviour a step gives an object runs from the next step on).
    const std::vector<int> ids(m_behaving);
    // While the depth is above zero, destroyed behaviours are parked in m_retired, not freed under
    // a running Update.
    ++m_stepDepth;
    for (int id : ids) {
        // Objects released earlier in this step are skipped.
        C3DObject* o = GetObject(id);
        if (!o)
            continue;
        // An object whose behaviour was removed during this step returns null here and is skipped.
        if (CObjectBehaviorBase* b = o->GetBehavior())
            b->Update(frameSeconds);
    }
    // Only the outermost step frees the parked behaviours, so a nested call cannot free one still
    // running.
    if (--m_stepDepth == 0)
        m_retired.clear();
}

void CWorldServices::BookDraw(int sceneId, float l, float t, float r, float b, float fov) {
    CScene* scene = GetScene(sceneId);
    if (!scene)
        return;
    CDrawRecord rec;
    rec.scene = sceneId;
    // The frame counter advances once per booked draw, across all scenes.
    rec.frame = ++m_drawFrame;
    rec.left = l;
    rec.top = t;
    rec.right = r;
    rec.bottom = b;
    rec.fov = fov;
    rec.cameraPosition = scene->GetCamera().GetPosition();
    std::vector<C3DObject*> objects;
    CollectObjects(sceneId, &objects);
    for (const C3DObject* o : objects) {
        bool shown = true;
        // An object is hidden when it or any ancestor has visibility or opacity not above zero;
        // NaN counts as hidden.
        for (const C3DObject* a = o; a && shown; a = a->GetParent())
            if (!(a->GetVisibility() > 0.0f) || !(a->GetOpacity() > 0.0f))
                shown = false;
        if (!shown)
            continue;
        // A bounding radius of 2 at scale -3 tests a sphere of radius 6.
        const float radius = o->GetBoundingRadius() * std::fabs(o->GetScale());
        if (!scene->GetCamera().IsSphereInView(o->GetWorldPosition(), radius))
            continue;
        rec.objects.push_back(o->GetId());
    }
    if (m_drawBook.size() >= kDrawBookSize)
        m_drawBook.erase(m_drawBook.begin());
    m_drawBook.push_back(std::move(rec));
    // The drawer reads the record as stored in the book, not the local that was moved from.
    if (m_drawer)
        m_drawer->DrawScene(*this, m_drawBook.back());
}

void CWorldServices::SetSceneDrawer(std::unique_ptr<CSceneDrawer> drawer) {
    m_drawer = std::move(drawer);
}

void CWorldServices::DrawScene() {
    // The unit rectangle 0..1 covers the whole screen.
    BookDraw(m_active, 0.0f, 0.0f, 1.0f, 1.0f, GetCamera().GetFOV());
}

int CWorldServices::RenderScene(int sceneId, float left, float top, float right, float bottom,
                                float fov) {
    if (!GetScene(sceneId))
        return 0;
    BookDraw(sceneId, left, top, right, bottom, fov);
    return 1;
}

CSceneQuery* CWorldServices::GetSceneQuery() {
    // Created on first request, it lives as long as the world.
    if (!m_query)
        m_query = std::make_unique<CSceneQuery>(*this);
    return m_query.get();
}
