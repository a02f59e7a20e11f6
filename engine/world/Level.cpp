/*
 * Builds level templates from a manifest plus a height file and a blend file, and creates playable
 * levels from them. Load reads the manifest, then reads the two files it names from the manifest's
 * folder. It parses each through CLevelData and chains all three byte runs into one CRC for
 * Finish. It then loads each tree template's model just long enough to copy its bounds and boxes
 * into TreeShapes. CLevel builds terrain, lights and vegetation bounds when constructed;
 * CreateObjects then spawns the placed objects through CWorldServices. The level keeps object ids,
 * not pointers, and looks each one up in the world, so objects the world no longer has are
 * skipped.
 */
#include "engine/world/Level.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/Util.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "engine/world/detail/LevelData.h"
#include "engine/world/detail/WorldGeometry.h"

namespace {

// Keeps everything up to and including the last '/' or '\', so "maps/a/Level.ter" gives "maps/a/".
// A bare name gives an empty folder, and sibling files are then named as given.
std::string FolderOf(const char* name) {
    std::string s = name;
    size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
}

}  // namespace

CLevelTemplate::CLevelTemplate()
    : CResource(kResourceLevel), m_data(std::make_unique<CLevelData>()) {}

CLevelTemplate::~CLevelTemplate() = default;

const char* CLevelTemplate::GetTitle() const {
    return m_data->Name().c_str();
}

std::unique_ptr<CLevelTemplate> CLevelTemplate::FromBytes(const std::string& manifest,
                                                          const std::string& heights,
                                                          const std::string& blend,
                                                          std::string* error) {
    auto t = std::make_unique<CLevelTemplate>();
    // Applies the same manifest cap that Load passes to ReadWholeFile, before any parsing.
    if (manifest.size() > CLevelData::kMaxManifestBytes) {
        *error = "manifest too large";
        return nullptr;
    }
    if (!t->m_data->ParseManifest(manifest.data(), manifest.size(), error))
        return nullptr;
    const auto* h = reinterpret_cast<const uint8_t*>(heights.data());
    const auto* b = reinterpret_cast<const uint8_t*>(blend.data());
    if (!t->m_data->ParseHeights(h, heights.size(), error))
        return nullptr;
    if (!t->m_data->ParseBlend(b, blend.size(), error))
        return nullptr;
    // The CRC chains over manifest, heights and blend in that order, as Load does, so the same
    // bytes yield the same value either way.
    uint32_t crc = Crc32(0, manifest.data(), manifest.size());
    crc = Crc32(crc, heights.data(), heights.size());
    crc = Crc32(crc, blend.data(), blend.size());
    t->m_data->Finish(crc);
    // One empty shape per tree template keeps TreeShapes index-aligned with TreeTemplates.
    t->m_shapes.resize(t->m_data->TreeTemplates().size());  // no models: empty shapes
    return t;
}

std::unique_ptr<CLevelTemplate> CLevelTemplate::Load(CResourceManager& resources, const char* name,
                                                     ResourceProgressFn progress,
                                                     std::string* error) {
    // Calls progress only when a callback was given.
    auto step = [&](float f) {
        if (progress)
            progress(f);
    };
    std::vector<uint8_t> manifest, heights, blend;
    if (!resources.Disk().ReadWholeFile(name, CLevelData::kMaxManifestBytes, &manifest, error))
        return nullptr;
    auto t = std::make_unique<CLevelTemplate>();
    if (!t->m_data->ParseManifest(reinterpret_cast<const char*>(manifest.data()), manifest.size(),
                                  error))
        return nullptr;
    step(0.1f);
    const std::string folder = FolderOf(name);
    // The cell count caps the two data-file reads: 16 bytes plus 2 per cell for heights, and 20
    // plus 8 per cell for blend. A 256 by 256 level allows 131088 and 524308 bytes.
    const size_t cells = size_t(t->m_data->Width()) * size_t(t->m_data->Height());
    // ReadWholeFile's reason lands in why, so the message can be prefixed with the file's path.
    std::string why;
    const std::string heightPath = folder + t->m_data->HeightFile();
    if (!resources.Disk().ReadWholeFile(heightPath.c_str(), 16 + cells * 2, &heights, &why)) {
        *error = "height file \"" + heightPath + "\": " + why;
        return nullptr;
    }
    if (!t->m_data->ParseHeights(heights.data(), heights.size(), error))
        return nullptr;
    step(0.4f);
    const std::string blendPath = folder + t->m_data->BlendFile();
    if (!resources.Disk().ReadWholeFile(blendPath.c_str(), 20 + cells * 8, &blend, &why)) {
        *error = "blend file \"" + blendPath + "\": " + why;
        return nullptr;
    }
    if (!t->m_data->ParseBlend(blend.data(), blend.size(), error))
        return nullptr;
    step(0.6f);
    uint32_t crc = Crc32(0, manifest.data(), manifest.size());
    crc = Crc32(crc, heights.data(), heights.size());
    crc = Crc32(crc, blend.data(), blend.size());
    t->m_data->Finish(crc);
    step(0.8f);
    // Tree templates take their shapes from their models.
    for (const CLevelTreeTemplate& tt : t->m_data->TreeTemplates()) {
        // Each model stays loaded only while its shape is copied, and the handle is released on
        // both the failure and success paths.
        const int h = resources.Load(tt.model.c_str());
        const CResource* r = resources.Get(h);
        // A resource of the wrong kind counts as not loaded. A negative handle from a failed Load
        // has nothing to release.
        if (!r || r->GetKind() != kResourceModel) {
            if (h >= 0)
                resources.Release(h);
            *error = "tree template \"" + tt.name + "\": model \"" + tt.model + "\" not loaded";
            return nullptr;
        }
        const CModel* m = static_cast<const CModel*>(r);
        CTreeTemplateShape shape;
        shape.boundsMin = m->GetBoundsMin();
        shape.boundsMax = m->GetBoundsMax();
        // Only meshes with a box contribute, so a shape may have no boxes.
        for (const CModelMesh& mesh : m->Meshes())
            if (mesh.hasBox)
                shape.boxes.emplace_back(mesh.boxMin, mesh.boxMax);
        // Pushed in TreeTemplates order, keeping TreeShapes index-aligned with the templates.
        t->m_shapes.push_back(std::move(shape));
        resources.Release(h);
    }
    step(0.95f);
    return t;
}

void CLevelTemplate::SetTreeFraction(float fraction) {
    // The negated test also maps NaN to 0, and min then clamps the result into 0..1.
    if (!(fraction >= 0.0f))
        fraction = 0.0f;
    m_treeFraction = std::min(fraction, 1.0f);
}

CLevel::CLevel(CWorldServices& world, int handle, CLevelTemplate& levelTemplate, int scene)
    : m_world(world), m_handle(handle), m_template(levelTemplate), m_scene(scene) {
    const CLevelData& data = levelTemplate.Data();
    // The tree fraction is read once here, so changing it on the template later affects only
    // levels created afterwards.
    m_terrain = std::make_unique<CTerrain>(data, levelTemplate.TreeShapes(),
                                           levelTemplate.GetTreeFraction());
    for (const CLevelLightData& l : data.Lights())
        m_lights.push_back({l.name, Vec3Normalize(l.direction), l.colour, l.intensity, 1.0f});
    for (const CLevelVegetation& v : data.Vegetation()) {
        vec3 mn, mx;
        // An empty group keeps default-constructed bounds. GetVegetationBounds refuses empty
        // groups, so those values are never handed out.
        if (!v.plants.empty()) {
            mn = mx = v.plants.front().position;
            for (const CLevelPlant& p : v.plants) {
                mn = {std::min(mn.x, p.position.x), std::min(mn.y, p.position.y),
                      std::min(mn.z, p.position.z)};
                mx = {std::max(mx.x, p.position.x), std::max(mx.y, p.position.y),
                      std::max(mx.z, p.position.z)};
            }
        }
        // One entry per group, empty ones included, so the index into m_vegetationBounds equals
        // the group index.
        m_vegetationBounds.emplace_back(mn, mx);
    }
    // The checksum: the data's CRC continued over one byte per tree (visible or not).
    std::vector<uint8_t> visible(size_t(m_terrain->GetTreeCount()));
    for (size_t i = 0; i < visible.size(); ++i)
        visible[i] = m_terrain->IsTreeVisible(int(i)) ? 1 : 0;
    // Which trees are visible feeds into the checksum, on top of the data CRC.
    m_checksum = Crc32(data.DataCrc(), visible.data(), visible.size());
}

CLevel::~CLevel() {
    // Every id still listed is released, including ids whose object the world no longer returns.
    for (int id : m_objects) m_world.ReleaseObject(id);
}

bool CLevel::CreateObjects(std::string* error) {
    for (const CLevelObjectPlacement& p : m_template.Data().Objects()) {
        // On failure, the objects made so far stay in m_objects, and the destructor releases them.
        const int h = m_world.Resources().Load(p.model.c_str());
        if (h < 0) {
            *error = "object model \"" + p.model + "\" not loaded";
            return false;
        }
        C3DObject* o = m_world.NewObject(h, m_scene);  // takes the reference
        if (!o) {
            *error = "object \"" + p.model + "\" not created";
            return false;
        }
        vec3 pos = p.position;
        // Grounded placements replace their own height with the terrain height at x, z.
        if (p.onGround)
            pos.y = m_terrain->GetHeightAt(pos.x, pos.z);
        mat3 frame;
        // Angles are in degrees and become the object's U, V, N frame.
        AnglesDegToUVN(p.angles.x, p.angles.y, p.angles.z, &frame);
        o->SetPosition(pos);
        o->SetOrientation(frame);
        o->SetScale(p.scale);
        o->SetLevelObjectId(p.objectId);
        m_objects.push_back(o->GetId());
    }
    // The index is rebuilt once after all objects are added, not once per object.
    IndexObjects();
    return true;
}

void CLevel::IndexObjects() {
    m_objectAt.clear();
    // Must be rerun after any erase, since every later position shifts down.
    for (size_t i = 0; i < m_objects.size(); ++i) m_objectAt[m_objects[i]] = i;
}

C3DObject* CLevel::GetFirstObject() const {
    // Ids the world no longer returns are skipped but stay in the list.
    for (int id : m_objects)
        if (C3DObject* o = m_world.GetObject(id))
            return o;
    return nullptr;
}

C3DObject* CLevel::GetNextObject(const C3DObject* previous) const {
    if (!previous)
        return nullptr;
    // The walk resumes just past previous's own position, so each step scans only the gaps of
    // released objects.
    const auto at = m_objectAt.find(previous->GetId());
    // An object not of this level ends the walk.
    if (at == m_objectAt.end())
        return nullptr;
    for (size_t i = at->second + 1; i < m_objects.size(); ++i)
        if (C3DObject* o = m_world.GetObject(m_objects[i]))
            return o;
    return nullptr;
}

int CLevel::GetObjectCount() const {
    int n = 0;
    for (int id : m_objects)
        if (m_world.GetObject(id))
            ++n;
    return n;
}

bool CLevel::HasObject(int objectId) const {
    // Both must hold: the id is listed in this level and the world still returns its object.
    return m_objectAt.count(objectId) && m_world.GetObject(objectId);
}

int CLevel::RemoveObject(C3DObject* object) {
    if (!object)
        return 0;
    const auto at = m_objectAt.find(object->GetId());
    if (at == m_objectAt.end())
        return 0;
    // The id is copied out first, because IndexObjects rebuilds the map and leaves at dangling.
    // The world releases the object only after the level's lists are updated.
    const int id = at->first;
    // Erasing shifts later positions, hence the full re-index; each removal costs time linear in
    // the object count.
    m_objects.erase(m_objects.begin() + std::ptrdiff_t(at->second));
    IndexObjects();
    m_world.ReleaseObject(id);
    return 1;
}

int CLevel::GetVegetationGroupCount() const {
    return int(m_template.Data().Vegetation().size());
}

bool CLevel::GetVegetationBounds(int group, vec3* mn, vec3* mx) const {
    if (group < 0 || group >= GetVegetationGroupCount())
        return false;
    // Empty groups have no meaningful bounds and answer false.
    if (m_template.Data().Vegetation()[size_t(group)].plants.empty())
        return false;
    *mn = m_vegetationBounds[size_t(group)].first;
    *mx = m_vegetationBounds[size_t(group)].second;
    return true;
}

int CLevel::GetVegetationInstanceCount(int group) const {
    if (group < 0 || group >= GetVegetationGroupCount())
        return 0;
    return int(m_template.Data().Vegetation()[size_t(group)].plants.size());
}

bool CLevel::GetVegetationInstance(int group, int index, vec3* position, vec3* scale) const {
    // GetVegetationInstanceCount answers 0 for a bad group, so this one test rejects bad group
    // indices as well as bad instance indices.
    if (index < 0 || index >= GetVegetationInstanceCount(group))
        return false;
    const CLevelPlant& p = m_template.Data().Vegetation()[size_t(group)].plants[size_t(index)];
    if (position)
        *position = p.position;
    if (scale)
        *scale = p.scale;
    return true;
}

CLevelLight* CLevel::GetLight(int index) {
    if (index < 0 || size_t(index) >= m_lights.size())
        return nullptr;
    return &m_lights[size_t(index)];
}

void CLevel::UpdateSky(float dayFraction, float phase, float weatherAmount) {
    // The short form keeps haze and the cloud factors from the last update, or their defaults
    // before the first.
    UpdateSky(dayFraction, phase, m_sky.haze, m_sky.cloudLight, m_sky.cloudShade, weatherAmount);
}

void CLevel::UpdateSky(float dayFraction, float phase, float haze, float cloudLight,
                       float cloudShade, float weatherAmount) {
    m_sky.dayFraction = dayFraction;
    m_sky.phase = phase;
    m_sky.haze = haze;
    m_sky.cloudLight = cloudLight;
    m_sky.cloudShade = cloudShade;
    m_sky.weather = weatherAmount;
    // Counts every update, from either overload.
    ++m_sky.updates;
}

float CLevel::GetSkyValue(const char* name, int index, float fallback) const {
    // Names are compared without case, and the first match wins. A matching name with an
    // out-of-range index returns the fallback without trying later entries.
    for (const CLevelSkyValue& s : m_template.Data().Sky())
        if (EqualNoCase(s.name, name))
            return index >= 0 && size_t(index) < s.values.size() ? s.values[size_t(index)]
                                                                 : fallback;
    return fallback;
}

float CLevel::GetTerrainHeight(float x, float z, int withWater) const {
    return m_terrain->GetHeightAt(x, z, withWater);
}

CCollisionQueryResult* CLevel::QueryCollision(const vec3& a, const vec3& b, int filterA,
                                              int filterB) {
    // Returned on every path, including the early ones, so the caller always has one to free.
    auto* cqr = new CCollisionQueryResult();
    // Either corner order works because the box is normalised first. For example, a=(5,0,0) and
    // b=(1,2,0) give min (1,0,0) and max (5,2,0).
    const vec3 mn(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const vec3 mx(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    cqr->SetBox(mn, mx);
    // The box is stored on the result before the finiteness test, so even an empty result carries
    // it.
    if (!Vec3Finite(mn) || !Vec3Finite(mx))
        return cqr;
    // filterB and the level's filter are passed to the terrain as flags for the ground and the
    // trees.
    m_terrain->CollectTriangles(mn, mx, filterB != 0, m_filter != 0, cqr);
    // Level objects are tested only when the level filter is non-zero.
    if (m_filter == 0)
        return cqr;
    for (int id : m_objects) {
        if (id == filterA)
            continue;
        const C3DObject* o = m_world.GetObject(id);
        // Skips released objects, objects without a model and models without collision.
        if (!o || !o->GetModel() || !o->GetModel()->HasCollision())
            continue;
        for (int mesh = 0; mesh < o->GetMeshCount(); ++mesh) {
            vec3 bmin, bmax;
            if (!o->GetMeshBoxBounds(mesh, &bmin, &bmax))
                continue;
            // A coarse overlap test against the query box before asking for triangles; boxes that
            // only touch still count.
            if (bmax.x < mn.x || bmin.x > mx.x || bmax.y < mn.y || bmin.y > mx.y || bmax.z < mn.z ||
                bmin.z > mx.z)
                continue;
            CQRTriangleSet& set = cqr->AddSet(kHitObject, id, mesh, -1);
            // A box mesh yields 12 triangles, two per face. When the object reports another count,
            // the set stays in the result but empty.
            set.triangles.resize(12);
            if (o->GetMeshBoxTriangles(mesh, set.triangles.data()) != 12)
                set.triangles.clear();
        }
    }
    return cqr;
}
