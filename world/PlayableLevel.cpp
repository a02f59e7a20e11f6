/*
 * Builds and runs the single playable level. CreateLevel tears down the standing level and the
 * profile's own, then resets the engine world. Build then creates the engine level and checks its
 * size, derives the world limits, and creates ground cover, tree systems, the object walk and
 * weather, in that order. The finished level is handed to its profile as runtime and recorded in a
 * file-wide pointer that GetCurrent answers and the destructor clears. The walk sorts named level
 * objects into placement lists and removes those whose agents make their own. The other methods
 * forward frame updates and agent queries to the ground cover, weather and terrain, and do nothing
 * when that part is absent.
 */
#include "world/PlayableLevel.h"

#include <algorithm>
#include <cmath>

#include "common/GameSettings.h"
#include "common/Random.h"
#include "data/GlobalsResource.h"
#include "data/ProfileText.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"
#include "world/DynamicObjects.h"
#include "world/HitMarksBehavior.h"
#include "world/TreeDensitySystem.h"
#include "world/TreeEvasionSystem.h"
#include "world/WeatherEffects.h"
#include "world/WindmillObject.h"

namespace {

// The level that stands now: set by CreateLevel only after Build succeeds, cleared by that level's
// destructor.
CPlayableLevel* g_current = nullptr;

// v held to [lo, hi]; lo wins when the two cross.
float Clamp(float v, float lo, float hi) {
    // Example: Clamp(1.4, 0, 1) is 1, and Clamp(5, 8, 2) is 8 because the min is taken before the
    // max.
    return std::max(std::min(v, hi), lo);
}

}  // namespace

// Only stores the profile and a copy of the context; nothing is created until Build.
CPlayableLevel::CPlayableLevel(CLevelResource& level, const CLevelContext& context)
    : m_resource(level), m_context(context) {}

CPlayableLevel::~CPlayableLevel() {
    // Clearing first keeps GetCurrent from answering a level being torn down; a level whose Build
    // failed was never current and leaves the pointer alone.
    if (g_current == this)
        g_current = nullptr;
    // The weather's objects and loops go first, while the world still holds them.
    m_weather.reset();
    // Ground cover and the tree systems are released before the engine level they were created on,
    // which goes last.
    m_dynamic.reset();
    m_density.reset();
    m_evasion.reset();
    // These lists hold records and object pointers the level does not own, so clearing them frees
    // nothing in the engine.
    m_trainCars.clear();
    m_cars.clear();
    m_type19.clear();
    m_targets.clear();
    m_bottles.clear();
    // Each bottle type holds two loaded model handles; AddBottleType keeps a type only when both
    // loaded.
    for (const CBottleType& t : m_bottleTypes) {
        m_context.world->ReleaseResource(t.firstModel);
        m_context.world->ReleaseResource(t.secondModel);
    }
    m_bottleTypes.clear();
    m_hotspots.clear();
    // The handle stays -1 when CreateEngineLevel stopped before or at the engine's CreateLevel,
    // and then nothing is released.
    if (m_levelHandle >= 0)
        m_context.world->ReleaseLevel(m_levelHandle);
}

CPlayableLevel* CPlayableLevel::GetCurrent() {
    return g_current;
}

CPlayableLevel* CPlayableLevel::Of(const CLevelResource& level) {
    // The profile's runtime is taken to be a playable level, as CreateLevel hands it over.
    return static_cast<CPlayableLevel*>(level.GetRuntime());
}

CLog& CPlayableLevel::Log() const {
    return m_context.world->Log();
}

float CPlayableLevel::GetFrustumDistance(const CLevelResource& level,
                                         const CGlobalsResource& globals, int matchRunning,
                                         int viewDistancePercent) {
    float factor = 1.0f;
    // A level that forces the maximum, or a context without a match, keeps factor 1.
    if (!level.GetForceMaxFrustumDistance() && matchRunning) {
        const float v = float(viewDistancePercent) * 0.01f;
        // Example: a view distance of 60% and a SettingsFrustumPercent of 0.5 give 1 - 0.4 x 0.5 =
        // 0.8. At 100% the factor is 1 whatever the weight, and the clamp keeps a large weight
        // from taking it below 0.
        factor = Clamp(
            1.0f - (1.0f - v) * globals.GetLevelValue(CGlobalsResource::kSettingsFrustumPercent),
            0.0f, 1.0f);
    }
    return level.GetFrustumMul() * globals.GetLevelValue(CGlobalsResource::kFrustumDistance) *
           factor * 10.0f;
}

float CPlayableLevel::GetFrustumDistance() {
    // Uses the copy of the context kept at creation.
    return GetFrustumDistance(m_resource, *m_context.globals, m_context.matchRunning,
                              m_context.viewDistancePercent);
}

bool CPlayableLevel::GetWorldHalfSize(float* x, float* z) {
    // Written as !(x > 0) so zero, negative and NaN limits all fail. A collision gap of half the
    // world or more answers false without touching x and z.
    if (!(m_limitX > 0.0f) || !(m_limitZ > 0.0f))
        return false;
    *x = m_limitX;
    *z = m_limitZ;
    return true;
}

int CPlayableLevel::GetBottleModel(int type, int which) {
    // A type outside the list, negative or too large, answers -1. A non-zero which picks the
    // second (broken) model, zero the first.
    if (type < 0 || type >= int(m_bottleTypes.size()))
        return -1;
    const CBottleType& t = m_bottleTypes[size_t(type)];
    return which ? t.secondModel : t.firstModel;
}

int CPlayableLevel::CreateLevel(CLevelResource& level, const CLevelContext& context) {
    // Without a match, a world or a globals profile nothing is torn down: the standing level stays
    // and 0 is answered.
    if (!context.matchRunning || !context.world || !context.globals)
        return 0;
    // The engine keeps one world scene, so the level standing now is destroyed through its own
    // profile, even when that is another profile than this one.
    if (g_current)
        g_current->GetResource().DestroyLevel();
    // This profile's own playable level goes too, so a failed Build leaves the profile holding
    // none.
    level.DestroyLevel();
    // The world is reset only after both are gone, so their destructors still release their
    // handles against it.
    context.world->Reset();
    // The constructor is private: the level is made here only.
    std::unique_ptr<CPlayableLevel> playable(new CPlayableLevel(level, context));
    // On failure the new level is destroyed on return, releasing what Build made, and it is never
    // made current.
    if (!playable->Build())
        return 0;
    // The pointer is taken before the move, after which the profile owns the level.
    g_current = playable.get();
    level.SetRuntime(std::move(playable));
    return 1;
}

bool CPlayableLevel::Build() {
    // CheckSize reads the world size that CreateEngineLevel derived, so it must come second; both
    // log their own failure.
    if (!CreateEngineLevel() || !CheckSize())
        return false;
    // The world boundary: the level's collision gap (metres, held to the globals'
    // range) in from every edge.
    const CGlobalsResource& g = *m_context.globals;
    // Example: a collision gap of 5 within a range of 2 to 10 stays 5 and becomes 50 units; a
    // world 4000 units wide then has a limit of 2000 - 50 = 1950.
    const float gap = Clamp(m_resource.GetWorldCollisionGap(),
                            g.GetLevelValue(CGlobalsResource::kMinWorldCollisionGap),
                            g.GetLevelValue(CGlobalsResource::kMaxWorldCollisionGap)) *
                      10.0f;
    m_limitX = m_worldWidth * 0.5f - gap;
    m_limitZ = m_worldHeight * 0.5f - gap;
    // Run mode 2 skips ground cover and weather but still makes the tree systems and walks the
    // objects.
    const bool dedicated = m_context.runMode == 2;
    // A level without ground-cover kinds simply has none and does not fail here.
    if (!dedicated && !g.GetTweak(CGlobalsResource::kDontCreateDynamicObjects) &&
        !m_resource.GetDynamicObjectKinds().empty() && !CreateDynamicObjects())
        return false;
    if (!CreateTreeSystems())
        return false;
    // The walk returns nothing and cannot fail the level.
    WalkObjects();
    if (!dedicated && !g.GetTweak(CGlobalsResource::kDontCreateWeatherFX) && !CreateWeather())
        return false;
    return true;
}

// The ground-cover kinds the level profile read, created on the terrain. A level
// without kinds has no ground cover; kinds that cannot be made (a layer the terrain
// lacks, a model that does not load) fail the level.
bool CPlayableLevel::CreateDynamicObjects() {
    // Made in a local first, so m_dynamic is set only after creation succeeds and a failed ground
    // cover is destroyed on return.
    auto dynamic = std::make_unique<CDynamicObjects>(*m_context.world);
    for (const CDynamicObjectProfile& kind : m_resource.GetDynamicObjectKinds())
        dynamic->AddDynamicObjectProfile(kind);
    if (!dynamic->CreateDynamicObjects(m_level)) {
        // The ground cover's own error text is logged before the level's message.
        Log().Error("%s", dynamic->GetError().c_str());
        Log().Error("*** Could not init dynamic objects from level \"%s\"!!!",
                    m_resource.GetFilePath().c_str());
        return false;
    }
    m_dynamic = std::move(dynamic);
    // The current Ground Objects and Bending Grass settings are applied right after creation; a
    // context without settings gives the High preset.
    ApplyGroundObjectSettings(LevelSetting(m_context, SettingGroundObjects),
                              LevelSetting(m_context, SettingBendingGrass));
    return true;
}

// The weather draws from the program's second generator, which the match seeds.
// Weather the settings ask for that cannot be made (a sky or rain file that does
// not load) fails the level.
bool CPlayableLevel::CreateWeather() {
    // m_weather must be set before ApplyWeatherSettings, which returns early when it is null.
    m_weather = std::make_unique<CWeatherEffects>(*this, GetSecondRandom());
    return ApplyWeatherSettings(LevelSetting(m_context, SettingDayNightFX),
                                LevelSetting(m_context, SettingSkyQuality),
                                LevelSetting(m_context, SettingWeatherFX));
}

bool CPlayableLevel::ApplyWeatherSettings(int dayNightFx, int skyQuality, int weatherFx) {
    // A level without weather counts as success, so a settings change is not reported as a
    // failure.
    if (!m_weather)
        return true;
    // On failure the weather object is kept; only the log and the false answer tell.
    if (m_weather->CreateWeather(dayNightFx, skyQuality, weatherFx))
        return true;
    Log().Error("*** Could not init weather from level \"%s\"!!!",
                m_resource.GetFilePath().c_str());
    return false;
}

void CPlayableLevel::ApplyGroundObjectSettings(int density, int bending) {
    // Without ground cover both values are dropped; otherwise density is applied before bending.
    if (!m_dynamic)
        return;
    m_dynamic->SetDynamicObjectDensityLevel(density);
    m_dynamic->SetBending(bending);
}

void CPlayableLevel::UpdateDynamicObjects() {
    if (m_dynamic)
        m_dynamic->UpdateDynamicObjects();
}

void CPlayableLevel::UpdateWeather(const CWeatherFrame& frame) {
    if (m_weather)
        m_weather->UpdateWeather(frame);
}

void CPlayableLevel::DrawWeatherOverlay(CGrfx& grfx, const CWeatherFrame& frame) {
    if (m_weather)
        m_weather->DrawWeatherOverlay(grfx, frame);
}

void CPlayableLevel::PlayThunder(float strength) {
    // Thunder is dropped when the level has no weather.
    if (m_weather)
        m_weather->PlayThunder(strength);
}

int CPlayableLevel::AddDynamicObjectBender(const vec3& centre, float radius) {
    // Without ground cover no bender is made; Move and Remove then do nothing for any id.
    return m_dynamic ? m_dynamic->AddDynamicObjectBender(centre, radius) : -1;
}

void CPlayableLevel::MoveDynamicObjectBender(int id, const vec3& centre, float radius) {
    if (m_dynamic)
        m_dynamic->MoveDynamicObjectBender(id, centre, radius);
}

void CPlayableLevel::RemoveDynamicObjectBender(int id) {
    if (m_dynamic)
        m_dynamic->RemoveDynamicObjectBender(id);
}

// The free function is named with ::, since plain lookup inside the class would find this member
// of the same name.
void CPlayableLevel::AttachHitMarksBehavior(C3DObject* object, int count) {
    ::AttachHitMarksBehavior(*m_context.world, object, count);
}

bool CPlayableLevel::CreateEngineLevel() {
    CWorldServices& world = *m_context.world;
    // A template exists only for level data loaded before; without one, creation stops here.
    CLevelTemplate* levelTemplate = world.GetLevelTemplate(m_resource.GetLevelDataHandle());
    if (!levelTemplate) {
        Log().Error("*** Could not create level which is not previously loaded!!!");
        return false;
    }
    // The view distance is set on the world before the level exists.
    world.SetViewDistance(GetFrustumDistance(), 1.0f);
    // Fewer trees with a lower tree density setting, as the globals weigh it.
    const float p = float(m_context.treeDensityPercent) / 100.0f;
    // Example: a tree density of 50% and an ExcludeOnMinTreeDensitySetting of 0.8 keep 1 - 0.5 x
    // 0.8 = 0.6 of the trees; at 100% the share is 1.
    const float exclude =
        m_context.globals->GetLevelValue(CGlobalsResource::kExcludeOnMinTreeDensitySetting);
    // The share is set on the template before the level is created from it.
    levelTemplate->SetTreeFraction(Clamp(1.0f - (1.0f - p) * exclude, 0.0f, 1.0f));
    m_levelHandle = world.CreateLevel(levelTemplate->GetName());
    // A negative handle means no level.
    m_level = m_levelHandle >= 0 ? world.GetLevel(m_levelHandle) : nullptr;
    // A level without terrain fails too, since every size below comes from the terrain.
    if (!m_level || !m_level->GetTerrain()) {
        Log().Error("*** Could not create level \"%s\"!!!", levelTemplate->GetName());
        return false;
    }
    m_terrain = m_level->GetTerrain();
    m_gridWidth = m_terrain->GetWidth();
    m_gridHeight = m_terrain->GetHeight();
    m_cellSize = m_terrain->GetCellSize();
    // World size is the cell count times the cell size: 512 cells of 8 units make 4096.
    m_worldWidth = float(m_gridWidth) * m_cellSize;
    m_worldHeight = float(m_gridHeight) * m_cellSize;
    return true;
}

// Custom levels must be at least MinCustomLevelSize kilometres on each side.
bool CPlayableLevel::CheckSize() {
    // Official maps are never size-checked.
    if (m_resource.IsOfficialMap())
        return true;
    const float m = m_context.globals->GetLevelValue(CGlobalsResource::kMinCustomLevelSize);
    // Example: a world 15000 units wide scales to 1.5, which fails a minimum of 2 even when the
    // other side passes.
    if (m_worldWidth * 0.0001f < m || m_worldHeight * 0.0001f < m) {
        Log().Error("*** This level \"%s\" doesn't respect the minimum size of %.02fkmx%.02fkm!",
                    m_resource.GetName(), double(m), double(m));
        return false;
    }
    return true;
}

bool CPlayableLevel::CreateTreeSystems() {
    // The evasion system is made without a check; only the density system's Create can fail.
    m_evasion = std::make_unique<CTreeEvasionSystem>(m_level);
    m_density =
        std::make_unique<CTreeDensitySystem>(m_context.world->Disk(), m_context.world->Log());
    if (!m_density->Create(m_level)) {
        Log().Error("*** Could not init tree density system!!!");
        return false;
    }
    return true;
}

void CPlayableLevel::WalkObjects() {
    // Objects are collected during the walk and removed after it, so the walk never steps on from
    // an object already taken out of the level.
    std::vector<C3DObject*> removals;
    for (C3DObject* o = m_level->GetFirstObject(); o; o = m_level->GetNextObject(o))
        TakeObject(o, &removals);
    // Only train parts, cars and bottles are removed. Windmills, targets, type-19 objects and
    // hotspots stay in the level, and the lists keep pointers to them.
    for (C3DObject* o : removals) m_level->RemoveObject(o);
}

// One object may carry several of the names; each is taken in this order.
void CPlayableLevel::TakeObject(C3DObject* o, std::vector<C3DObject*>* removals) {
    C3DHelper helper;
    bool remove = false;
    if (o->GetHelper("@windmill", &helper)) {
        // The windmill is given the address of m_wind, which SetWind overwrites, and the level's
        // sound, which may be null.
        auto windmill = std::make_unique<CWindmillObject>(&m_wind, m_context.sound);
        CWindmillObject* attached = windmill.get();
        o->SetBehavior(windmill.release());  // the object owns its behaviour
        // Init runs only after the object holds the behaviour.
        attached->Init();
    }
    static const struct {
        const char* name;
        int cargo;
    } kTrainParts[] = {{"@locomotive_cargo", 1}, {"@locomotive_engine", 0}};
    // An object carrying both train helpers yields two records, cargo first; either helper marks
    // it for removal.
    for (const auto& part : kTrainParts) {
        if (!o->GetHelper(part.name, &helper))
            continue;
        // The model kept is the object's name, copied before the object is removed.
        m_trainCars.push_back({o->GetLevelObjectId(), o->GetPosition(), o->GetOrientation(),
                               part.cargo, o->GetName()});
        remove = true;
    }
    if (o->GetHelper("@car", &helper)) {
        m_cars.push_back(
            {o->GetLevelObjectId(), o->GetPosition(), o->GetOrientation(), o->GetName()});
        remove = true;
    }
    // Targets get hit marks with a count of -1 and stay in the level.
    if (o->GetHelper("@target", &helper)) {
        ::AttachHitMarksBehavior(*m_context.world, o, -1);
        m_targets.push_back(o);
    }
    // Type 19 is matched on the object's engine type, not on a helper.
    if (o->GetType() == 19)
        m_type19.push_back(o);
    if (o->GetHelper("@bottle", &helper)) {
        // The bottle is removed even when its type could not be added.
        TakeBottle(o, helper.custom);
        remove = true;
    }
    // The hotspot record keeps a pointer to the object, which stays in the level.
    if (o->GetHelper("@hotspot", &helper))
        TakeHotspot(o, helper.custom);
    if (remove)
        removals->push_back(o);
}

void CPlayableLevel::TakeBottle(C3DObject* o, const char* custom) {
    // Every placement is recorded, and a type is added once per level object id; a type whose
    // models failed is tried again by the next bottle of that id.
    m_bottles.push_back({o->GetPosition(), o->GetOrientation()});
    for (const CBottleType& t : m_bottleTypes)
        if (t.objectId == o->GetLevelObjectId())
            return;
    // A failed type is logged only at debug level and does not fail the level.
    if (!AddBottleType(o, custom))
        Log().Debug(
            "*** Bottle type \"%s\" could not be added. Review all related objects and custom "
            "data.",
            o->GetName());
}

bool CPlayableLevel::AddBottleType(C3DObject* o, const char* custom) {
    // The custom text names the two models, split at the first ';', e.g. "full.x; broken.x".
    // Without a ';', or without custom text, no type is made.
    const std::string text = custom ? custom : "";
    const size_t split = text.find(';');
    if (split == std::string::npos)
        return false;
    const std::string own = o->GetName();
    const size_t cut = own.find_last_of('\\');
    // Names are relative to the object's own folder: an object named models\props\bottle.x loads
    // models\props\full.x.
    const std::string folder = cut == std::string::npos ? std::string() : own.substr(0, cut + 1);
    int handles[2] = {-1, -1};
    const std::string names[2] = {text.substr(0, split), text.substr(split + 1)};
    for (int i = 0; i < 2; ++i) {
        // Spaces and tabs are trimmed; a name made only of them leaves its handle at -1 and fails
        // the type.
        const size_t first = names[i].find_first_not_of(" \t");
        const size_t last = names[i].find_last_not_of(" \t");
        if (first != std::string::npos)
            handles[i] = m_context.world->LoadResource(
                (folder + names[i].substr(first, last - first + 1)).c_str());
        if (handles[i] < 0) {
            // When the second model fails, the first, already loaded, is released, so a type that
            // is not kept holds nothing.
            if (i == 1)
                m_context.world->ReleaseResource(handles[0]);
            return false;
        }
    }
    // Handles are stored only when both loaded; the destructor releases them.
    m_bottleTypes.push_back({o->GetLevelObjectId(), handles[0], handles[1]});
    return true;
}

void CPlayableLevel::TakeHotspot(C3DObject* o, const char* custom) {
    // The context's generator is used when given, else the shared one.
    CRandom& random = m_context.random ? *m_context.random : GetGlobalRandom();
    CHotspot hotspot;
    hotspot.object = o;
    // Each hotspot draws its own first delay, NextFloat scaled by the globals' attract frequency.
    hotspot.attractionTimer =
        random.NextFloat() *
        m_context.globals->GetLevelValue(CGlobalsResource::kHotspotObjectAttractFrequency);
    // The names may be separated by "," or ";".
    std::string names = custom ? custom : "";
    // Turning ';' into ',' lets one split handle both separators.
    std::replace(names.begin(), names.end(), ';', ',');
    SplitValueList(names.c_str(), hotspot.animals, false);
    // A hotspot without animals is still kept; it is only logged.
    if (hotspot.animals.empty()) {
        Log().Debug("*** Hotspot object \"%s\" doesn't define any animals to be attracted!",
                    o->GetName());
    } else {
        Log().Debug("*** Hotspot object \"%s\" attracts the following animals:", o->GetName());
        for (const std::string& name : hotspot.animals) Log().Debug("    \"%s\"", name.c_str());
    }
    m_hotspots.push_back(std::move(hotspot));
}

int CPlayableLevel::GetWaterAt(const vec3& position, float depth) const {
    // Without terrain the answer is -1, no water.
    return m_terrain ? m_terrain->GetWaterAt(position, depth) : -1;
}

float CPlayableLevel::GetTerrainHeight(float x, float z, int withWater) const {
    // Without a level the height is 0.
    return m_level ? m_level->GetTerrainHeight(x, z, withWater) : 0.0f;
}

// Layer 0 lies under everything (weight 255); each higher layer takes its blend
// byte and covers that much of every layer below it. The heaviest layer wins,
// the higher one on a tie.
int CPlayableLevel::StrongestLayer(int cellIndex) const {
    int weight[8] = {};
    for (int i = 0; i < 8; ++i) {
        // An unused layer keeps weight 0 and takes nothing from the layers below.
        if (!m_terrain->IsLayerUsed(i))
            continue;
        const uint8_t* blend = m_terrain->GetBlendMap(i);
        // A used layer without a blend map weighs 0.
        weight[i] = i == 0 ? 255 : (blend ? blend[cellIndex] : 0);
        // Example: layer 1 at 100 leaves layer 0 with 155; layer 2 at 200 then takes both to 0 and
        // wins with 200.
        for (int j = 0; j < i; ++j) weight[j] = std::max(weight[j] - weight[i], 0);
    }
    // Layer 0 is the answer when no used higher layer reaches its weight; it is never checked for
    // use.
    int best = 0;
    // The >= lets a higher used layer win a tie.
    for (int i = 1; i < 8; ++i)
        if (weight[i] >= weight[best] && m_terrain->IsLayerUsed(i))
            best = i;
    return best;
}

int CPlayableLevel::GetGroundType(const vec3& position) const {
    // Without terrain nothing is known.
    if (!m_terrain)
        return kGroundNone;
    // Water is checked first at depth 0, so any water at the position wins over the ground below
    // it.
    if (GetWaterAt(position, 0.0f) >= 0)
        return CLevelResource::kGroundWater;
    // Written as !(a > b) so a NaN height also gives none; a point exactly 2 units up already has
    // none.
    if (!(m_terrain->GetHeightAt(position.x, position.z) + kGroundContactHeight > position.y))
        return kGroundNone;
    int cx, cz;
    // A position outside the grid has no cell.
    if (!m_terrain->PositionToCell(position.x, position.z, &cx, &cz))
        return kGroundNone;
    // The cell index is row-major: cell (3, 2) on a grid 100 wide is 203.
    const char* layer = m_terrain->GetLayerName(StrongestLayer(cx + cz * m_gridWidth));
    // Types are searched in order and names compared without case, so a layer named in two lists
    // takes the lower type.
    for (int type = 0; type < CLevelResource::kGroundTypeCount; ++type)
        for (const std::string& name : m_resource.GetFootsteps(type))
            if (profile_text::EqualsNoCase(name.c_str(), layer))
                return type;
    // A layer that no footstep list names gives none.
    return kGroundNone;
}
