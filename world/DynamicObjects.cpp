/*
 * Scatters copies of each dynamic-object kind, one kind per loaded profile, over the terrain cells
 * around the camera, and draws them. Profiles are loaded first. CreateDynamicObjects then binds a
 * level's terrain, maps each profile's layer names to terrain layers and loads its models. Each
 * UpdateDynamicObjects moves a window of cells around the camera. Cells entering the window grow
 * copies from a generator seeded by the cell, and cells leaving it are dropped, with each kind's
 * live count following. Copies within reach are then faded, split into straight and bent draw
 * lists and drawn. A failure stores its message and unloads everything.
 */
#include "world/DynamicObjects.h"

#include <algorithm>
#include <cmath>

#include "common/Random.h"
#include "common/Rounding.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"

namespace {

// Density levels 0 to 3 scale both the reach and the density. Level 0 grows no copies.
constexpr float kQualityFactors[4] = {0.0f, 0.5f, 0.75f, 1.0f};
// The memory blocks of a kind's draw lists: the first pool and its growth.
constexpr int kBlockPool = 5600;
constexpr int kBlockGrowth = 2800;

// A frame standing on `up`, looking along the heading.
mat3 UprightFrame(const vec3& up, float heading) {
    vec3 dir;
    AnglesToVector(0.0f, heading, &dir);
    mat3 m;
    m.v = Vec3Normalize(up);
    // The heading direction, with its part along up removed, becomes n at right angles to v. A
    // heading along up falls back to +z.
    m.n = Vec3Normalize(dir - m.v * Vec3Dot(dir, m.v));
    if (m.n == vec3())
        m.n = vec3(0.0f, 0.0f, 1.0f);
    m.u = Vec3Cross(m.v, m.n);
    return m;
}

}  // namespace

CDynamicObjects::CDynamicObjects(CWorldServices& world) : m_world(world) {}

CDynamicObjects::~CDynamicObjects() {
    UnloadDynamicObjects();
}

bool CDynamicObjects::LoadDynamicObjectProfiles(const char* body) {
    CDynamicObjectProfile profile;
    if (!CDynamicObjectProfile::Read(body, &profile, &m_error))
        return false;
    AddDynamicObjectProfile(profile);
    return true;
}

void CDynamicObjects::AddDynamicObjectProfile(const CDynamicObjectProfile& profile) {
    Kind kind;
    kind.profile = profile;
    m_kinds.push_back(std::move(kind));
}

void CDynamicObjects::ClearProfiles() {
    UnloadDynamicObjects();
    m_kinds.clear();
}

bool CDynamicObjects::Fail(const std::string& reason) {
    m_error = reason;
    // After a failure m_terrain is null, so UpdateDynamicObjects does nothing until a later create
    // succeeds.
    UnloadDynamicObjects();
    return false;
}

bool CDynamicObjects::CreateDynamicObjects(CLevel* level) {
    UnloadDynamicObjects();
    if (m_kinds.empty())
        return Fail("Dynamic objects data not previously loaded!");
    if (!level || !level->GetTerrain())
        return Fail("Dynamic objects need a level with a terrain!");
    m_level = level;
    m_terrain = level->GetTerrain();
    m_cellsX = m_terrain->GetWidth();
    m_cellsY = m_terrain->GetHeight();
    m_cellSize = m_terrain->GetCellSize();
    // All layers are mapped before any model is loaded, so a bad layer name fails before any
    // resource is taken.
    for (Kind& kind : m_kinds)
        if (!FindLayers(kind))
            return false;
    m_creationRadius = 0.0f;
    for (Kind& kind : m_kinds) {
        if (!LoadModels(kind))
            return false;
        // Profile distances are used ×10 here and in DrawCell. The largest creation radius sets
        // how far the cell window reaches.
        m_creationRadius = std::max(m_creationRadius, kind.profile.creationRadius * 10.0f);
    }
    m_error.clear();
    return true;
}

bool CDynamicObjects::FindLayers(Kind& kind) {
    std::fill(std::begin(kind.factor), std::end(kind.factor), 0.0f);
    std::fill(std::begin(kind.minimum), std::end(kind.minimum), 0.0f);
    for (const CDynamicObjectProfile::Layer& layer : kind.profile.layers) {
        const int i = m_terrain->FindLayer(layer.name.c_str());
        if (i < 0 || i >= kLayerCount)
            return Fail("Layer named \"" + layer.name + "\" not found!!!");
        if (!m_terrain->IsLayerValid(i))
            return Fail("Layer named \"" + layer.name + "\" is invalid!!!");
        // Percentages become fractions, so factor 50 gives 0.5.
        kind.factor[i] = layer.factor * 0.01f;
        kind.minimum[i] = layer.minimum * 0.01f;
    }
    return true;
}

bool CDynamicObjects::LoadModels(Kind& kind) {
    const std::string files[2] = {kind.profile.filename, kind.profile.bendFilename};
    int* handles[2] = {&kind.model, &kind.bendModel};
    for (int i = 0; i < 2; ++i) {
        // An empty bend filename leaves bendModel at -1 and no bend renderer is made.
        if (files[i].empty())
            continue;
        *handles[i] = m_world.LoadResource(files[i].c_str());
        CResource* resource = m_world.GetResource(*handles[i]);
        if (!resource || resource->GetKind() != kResourceModel)
            return Fail("Could not create dynamic object \"" + files[i] + "\"!!!");
    }
    const auto* model = static_cast<const CModel*>(m_world.GetResource(kind.model));
    kind.modelRadius = model->GetBoundingRadius();
    kind.boundsMin = model->GetBoundsMin();
    kind.boundsMax = model->GetBoundsMax();
    kind.renderer = std::make_unique<CInstanceRenderer>(kind.model);
    if (kind.bendModel >= 0)
        kind.bendRenderer = std::make_unique<CInstanceRenderer>(kind.bendModel);
    kind.live = 0;
    kind.blocks = std::make_unique<CBufferMemBlocks>();
    // Each kind's draw lists come from its own block pool, which StartDrawLists empties and
    // refills every frame.
    kind.blocks->Init(kBlockPool, kBlockGrowth);
    kind.count = kind.bentCount = 0;
    return true;
}

void CDynamicObjects::UnloadDynamicObjects() {
    for (Kind& kind : m_kinds) {
        // Handles go back to -1, so a second unload, for example from the destructor after
        // ClearProfiles, releases nothing twice.
        for (int* handle : {&kind.model, &kind.bendModel}) {
            if (*handle >= 0)
                m_world.ReleaseResource(*handle);
            *handle = -1;
        }
        kind.renderer.reset();
        kind.bendRenderer.reset();
        kind.blocks.reset();
        kind.list = kind.bent = nullptr;
        kind.live = kind.count = kind.bentCount = 0;
    }
    m_cells.clear();
    m_level = nullptr;
    m_terrain = nullptr;
    // A window of -1 makes the next MoveWindow grow every cell afresh.
    m_x0 = m_x1 = m_y0 = m_y1 = -1;
}

void CDynamicObjects::SetDynamicObjectDensityLevel(int level) {
    // Out-of-range and unchanged levels are ignored, so cells are not regrown for nothing.
    if (level < 0 || level > 3 || level == m_quality)
        return;
    m_quality = level;
    m_radiusFactor = m_densityFactor = kQualityFactors[level];
    // The cells grew with the old density: grow them again.
    m_cells.clear();
    for (Kind& kind : m_kinds) kind.live = 0;
    // A window of -1 forces MoveWindow to regrow the cells at the new density.
    m_x0 = m_x1 = m_y0 = m_y1 = -1;
}

int CDynamicObjects::AddDynamicObjectBender(const vec3& centre, float radius) {
    // Ids only increase, so a removed id is never handed out again. Moving or removing an unknown
    // id does nothing.
    const int id = m_nextBender++;
    m_benders[id] = {centre, radius};
    return id;
}

void CDynamicObjects::MoveDynamicObjectBender(int id, const vec3& centre, float radius) {
    auto it = m_benders.find(id);
    if (it != m_benders.end())
        it->second = {centre, radius};
}

void CDynamicObjects::RemoveDynamicObjectBender(int id) {
    m_benders.erase(id);
}

const CInstanceRenderer* CDynamicObjects::GetRenderer(int kind) const {
    return kind >= 0 && kind < GetKindCount() ? m_kinds[size_t(kind)].renderer.get() : nullptr;
}

const CInstanceRenderer* CDynamicObjects::GetBendRenderer(int kind) const {
    return kind >= 0 && kind < GetKindCount() ? m_kinds[size_t(kind)].bendRenderer.get() : nullptr;
}

int CDynamicObjects::GetLiveCount(int kind) const {
    return kind >= 0 && kind < GetKindCount() ? m_kinds[size_t(kind)].live : 0;
}

const std::vector<CInstance>* CDynamicObjects::GetCellInstances(int cellIndex, int kind) const {
    auto it = m_cells.find(cellIndex);
    if (it == m_cells.end() || kind < 0 || size_t(kind) >= it->second.size())
        return nullptr;
    return &it->second[size_t(kind)];
}

void CDynamicObjects::GetWindow(int* x0, int* x1, int* y0, int* y1) const {
    *x0 = m_x0, *x1 = m_x1, *y0 = m_y0, *y1 = m_y1;
}

void CDynamicObjects::UpdateDynamicObjects() {
    if (!m_terrain)
        return;
    const vec3 camera = m_world.GetCameraPosition();
    if (!m_benders.empty())
        RelateBenders(camera);
    int cx = 0, cy = 0;
    m_terrain->PositionToCell(camera.x, camera.z, &cx, &cy);
    // n is the reach in cells plus one. For example, radius 160, factor 0.5 and cell size 8 give
    // 10 + 1 = 11, so x runs from cx - 12 to cx + 11, held to the grid.
    const int n = FloatToInt(m_creationRadius * m_radiusFactor / m_cellSize) + 1;
    MoveWindow(std::max(cx - n - 1, 0), std::min(cx + n, m_cellsX - 1), std::max(cy - n - 1, 0),
               std::min(cy + n, m_cellsY - 1));
    // Lists are sized from the live counts before any cell is drawn, so every copy in the window
    // has a slot.
    StartDrawLists();
    for (int y = m_y0; y <= m_y1; ++y)
        for (int x = m_x0; x <= m_x1; ++x) {
            auto it = m_cells.find(x + y * m_cellsX);
            if (it != m_cells.end())
                DrawCell(it->second, camera);
        }
    FinishDrawLists();
    ++m_frames;
}

void CDynamicObjects::MoveWindow(int x0, int x1, int y0, int y1) {
    if (x0 == m_x0 && x1 == m_x1 && y0 == m_y0 && y1 == m_y1)
        return;
    m_x0 = x0, m_x1 = x1, m_y0 = y0, m_y1 = y1;
    // Cells outside the new window are dropped, and their copies come off each kind's live count.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const int x = it->first % m_cellsX, y = it->first / m_cellsX;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
            ++it;
            continue;
        }
        for (size_t k = 0; k < m_kinds.size(); ++k) m_kinds[k].live -= int(it->second[k].size());
        it = m_cells.erase(it);
    }
    // Only cells that were not kept are grown, so kept cells keep their copies.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!m_cells.count(x + y * m_cellsX))
                GrowCell(x, y, x + y * m_cellsX);
}

// A layer's weight in a cell: layer 0 lies under everything (1.0), every other its
// blend byte / 255.
void CDynamicObjects::LayerWeights(int x, int y, float weights[kLayerCount]) const {
    for (int i = 0; i < kLayerCount; ++i) {
        if (!m_terrain->IsLayerUsed(i))
            weights[i] = 0.0f;
        else
            weights[i] = i == 0 ? 1.0f : float(m_terrain->GetBlend(i, x, y)) / 255.0f;
    }
}

// The share of the cell a kind covers: each layer it grows on counts with what the
// valid layers above it leave of it, when that reaches the kind's minimum.
float CDynamicObjects::Coverage(const Kind& kind, const float weights[kLayerCount]) const {
    float coverage = 0.0f;
    for (int i = 0; i < kLayerCount; ++i) {
        // Only layers the kind grows on, those with factor > 0, count.
        if (!(kind.factor[i] > 0.0f))
            continue;
        float c = weights[i];
        // For example, layer 1 with weight 0.8 under a valid layer 2 of 0.3 leaves 0.5. With
        // factor 0.6 and minimum 0.4 that adds 0.3; with minimum 0.6 it adds nothing.
        for (int j = i + 1; j < kLayerCount; ++j)
            if (m_terrain->IsLayerValid(j))
                c -= weights[j];
        if (c >= 0.0f && c >= kind.minimum[i])
            coverage += c * kind.factor[i];
    }
    return std::clamp(coverage, 0.0f, 1.0f);
}

void CDynamicObjects::GrowCell(int x, int y, int index) {
    // operator[] creates the cell, which gets one copy list per kind.
    Cell& cell = m_cells[index];
    cell.resize(m_kinds.size());
    // The same cell always grows the same copies.
    CRandom random(int32_t(index + 1 + 7 * x + y / (x + 1)));
    float weights[kLayerCount];
    LayerWeights(x, y, weights);
    // A cell of size 20 gives 2 × 2 = 4 at density factor 1.
    const float area = (m_cellSize * 0.1f) * (m_cellSize * 0.1f) * m_densityFactor;
    vec3 corner;
    m_terrain->CellToCorner(x, y, &corner);
    for (size_t k = 0; k < m_kinds.size(); ++k) {
        const Kind& kind = m_kinds[k];
        const float wanted = Coverage(kind, weights) * kind.profile.density * area;
        const float whole = std::floor(wanted);
        int count = int(std::min(whole, 100000.0f));
        // The fractional part is the chance of one more copy. Wanted 3.3 gives 3 copies, or 4 when
        // the draw falls under 0.3. Whole copies are capped at 100000.
        if (random.NextFloat() < wanted - whole)
            ++count;
        std::vector<CInstance>& copies = cell[k];
        copies.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            CInstance instance;
            // A copy refused by its underwater rule is not replaced, so a cell can hold fewer
            // copies than count. Its draws are still used up, which keeps later copies the same.
            if (MakeInstance(kind, random, corner.x, corner.z, &instance))
                copies.push_back(instance);
        }
        m_kinds[k].live += int(copies.size());
    }
}

bool CDynamicObjects::MakeInstance(const Kind& kind, CRandom& random, float cellX, float cellZ,
                                   CInstance* out) const {
    const CDynamicObjectProfile& p = kind.profile;
    // Each copy draws x, z, scale and heading in this order, so changing that order changes every
    // cell's copies.
    const float x = cellX + random.NextFloat() * m_cellSize;
    const float z = cellZ + random.NextFloat() * m_cellSize;
    out->scale = p.minScale + (p.maxScale - p.minScale) * random.NextFloat();
    const float heading = random.NextFloat() * 360.0f;
    vec3 normal(0.0f, 1.0f, 0.0f);
    out->position = vec3(x, m_terrain->GetHeightAndNormal(x, z, &normal), z);
    out->orientation = UprightFrame(p.alignToGround ? normal : vec3(0.0f, 1.0f, 0.0f), heading);
    out->opacity = 1.0f;
    SettleOnGround(kind, out);
    const bool wet = m_terrain->GetWaterAt(out->position, 0.0f) >= 0;
    // NO keeps only dry copies, ONLY keeps only wet ones, and YES keeps both. The water test uses
    // the position after settling.
    if (p.underwater == CDynamicObjectProfile::kUnderwaterNo)
        return !wet;
    if (p.underwater == CDynamicObjectProfile::kUnderwaterOnly)
        return wet;
    return true;
}

// Lowers a copy until none of its base corners (nor its centre) floats above the
// ground, then by the kind's height adjustment.
void CDynamicObjects::SettleOnGround(const Kind& kind, CInstance* instance) const {
    const vec3& mn = kind.boundsMin;
    const vec3& mx = kind.boundsMax;
    // The four corners of the model's lowest face, plus the centre of that face.
    const vec3 base[5] = {{mn.x, mn.y, mn.z},
                          {mx.x, mn.y, mn.z},
                          {mn.x, mn.y, mx.z},
                          {mx.x, mn.y, mx.z},
                          {0.0f, mn.y, 0.0f}};
    float gap = 0.0f;
    for (const vec3& b : base) {
        const vec3 at = instance->position + Mat3Apply(instance->orientation, b * instance->scale);
        // gap is the greatest height of these points above the ground, and never below 0, so a
        // copy is only ever lowered. Points at 0.2 and 0.5 above ground lower it by 0.5, and a
        // heightAdjust of 3 lowers it a further 0.3.
        gap = std::max(gap, at.y - m_terrain->GetHeightAt(at.x, at.z));
    }
    instance->position.y -= gap + kind.profile.heightAdjust * 0.1f;
}

void CDynamicObjects::RelateBenders(const vec3& camera) {
    // Only a bender that can reach a drawn copy bends anything this frame.
    m_nearBenders.clear();
    // Only benders whose sphere reaches within the drawing distance of the camera are kept.
    const float reach = m_creationRadius * m_radiusFactor;
    for (const auto& [id, bender] : m_benders)
        if (Vec3Distance(bender.centre, camera) <= reach + bender.radius)
            m_nearBenders.push_back(bender);
}

void CDynamicObjects::StartDrawLists() {
    for (Kind& kind : m_kinds) {
        kind.blocks->ReleaseAllBlocks();
        kind.count = kind.bentCount = 0;
        // Each list has room for every live copy, which is the most one frame can draw.
        const int bytes = kind.live * int(sizeof(CInstance));
        kind.list = static_cast<CInstance*>(kind.blocks->AllocMemBlock(bytes));
        // A bent list is made only when bending is on, the kind has a bend model and a bender is
        // near.
        const bool bends = m_bending && kind.bendRenderer && !m_nearBenders.empty();
        kind.bent = bends ? static_cast<CInstance*>(kind.blocks->AllocMemBlock(bytes)) : nullptr;
    }
}

void CDynamicObjects::DrawCell(const Cell& cell, const vec3& camera) {
    for (size_t k = 0; k < m_kinds.size(); ++k) {
        Kind& kind = m_kinds[k];
        if (!kind.list)
            continue;
        const float far = kind.profile.creationRadius * 10.0f * m_radiusFactor;
        const float full = kind.profile.fullOpacityDistance * 10.0f * m_radiusFactor;
        for (const CInstance& copy : cell[k]) {
            const float d = Vec3Distance(copy.position, camera);
            if (d > far)
                continue;
            CInstance drawn = copy;
            // Opacity is full up to full, then fades linearly to 0 at far. With full 100 and far
            // 200, a distance of 150 gives 0.5.
            drawn.opacity = d <= full ? 1.0f : 1.0f - (d - full) / (far - full);
            const Bender* bender = nullptr;
            if (kind.bent)
                for (const Bender& b : m_nearBenders)
                    if (CheckTwoSpheresIntersect(b.centre, b.radius, copy.position,
                                                 kind.modelRadius * copy.scale)) {
                        bender = &b;
                        break;
                    }
            if (bender) {
                // A touched copy always goes into the bent list, at opacity 0 when it is too
                // faint. An untouched faint copy is skipped.
                if (!(drawn.opacity > kLeastOpacity))
                    drawn.opacity = 0.0f;
                DrawBent(kind, drawn, *bender);
            } else if (drawn.opacity > kLeastOpacity) {
                kind.list[kind.count++] = drawn;
            }
        }
    }
}

// A bent copy leans away from the bender, the more the deeper the bender reaches
// into it.
void CDynamicObjects::DrawBent(Kind& kind, const CInstance& instance, const Bender& bender) {
    vec3 away = instance.position - bender.centre;
    away.y = 0.0f;
    const float reach = bender.radius + kind.modelRadius * instance.scale;
    const float depth =
        reach > 0.0f ? std::clamp(1.0f - Vec3Length(away) / reach, 0.0f, 1.0f) : 0.0f;
    away = Vec3Normalize(away);
    CInstance bent = instance;
    // A bender straight above or below the copy leaves its orientation unchanged, but the copy
    // still goes into the bent list.
    if (away != vec3()) {
        // Degrees become radians. A bendAngle of 40 at depth 0.75 tilts the copy by 30 degrees.
        const float angle = kind.profile.bendAngle * depth * 0.017453292f;
        // Up turns toward the away direction by that angle, while the heading is taken from the
        // old n.
        const vec3 up = instance.orientation.v * std::cos(angle) + away * std::sin(angle);
        float pitch = 0.0f, heading = 0.0f;
        VectorToAngles(instance.orientation.n, &pitch, &heading);
        bent.orientation = UprightFrame(up, heading);
    }
    kind.bent[kind.bentCount++] = bent;
}

void CDynamicObjects::FinishDrawLists() {
    for (Kind& kind : m_kinds) {
        // The straight list is drawn every frame, even when it holds no copies.
        kind.renderer->Draw(kind.list, kind.count);
        if (kind.bendRenderer)
            kind.bendRenderer->Draw(kind.bent, kind.bentCount);
    }
}
