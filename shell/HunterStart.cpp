/*
 * CLevelStartGround adapts a playable level to the start-ground interface, so the position test
 * and the ring search run on any ground, including made-up ones in tests. FindStartPosition clamps
 * the record's point, tests it, then walks rings through SearchRing and writes the accepted point
 * back into the record. Map-point conversion, item filtering and filling a creation record from a
 * player profile sit alongside.
 */
#include "shell/HunterStart.h"

#include <algorithm>

#include "agents/HunterInitData.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/Profile.h"
#include "engine/core/Log.h"
#include "shell/PlayerProfile.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"
#include "world/TreeEvasionSystem.h"

float CLevelStartGround::GetHalfX() const {
    return m_level.GetWorldLimitX();
}

float CLevelStartGround::GetHalfZ() const {
    return m_level.GetWorldLimitZ();
}

float CLevelStartGround::GetGroundHeight(float x, float z) const {
    return m_level.GetTerrainHeight(x, z, 0);
}

float CLevelStartGround::GetDensityShare(const vec3& p, float radius, int value) const {
    const CTreeDensitySystem* density = m_level.GetTreeDensitySystem();
    // A level without a density system counts as having no dense trees.
    return density ? density->FractionInSquare(p, radius, value) : 0.0f;
}

int CLevelStartGround::HasTreeObstacle(const vec3& p, float radius) const {
    CTreeEvasionSystem* evasion = m_level.GetTreeEvasionSystem();
    // A level without an evasion system counts as having no obstacles.
    return evasion ? evasion->Query(p, radius, 1, 1, 0) : 0;
}

int IsGoodStartPosition(const CStartGround& ground, float x, float z, float a) {
    // With the fixed argument of 10 the radius is 100 world units, so a start needs 100 units of
    // margin from every edge.
    const float r = a * kStartRadiusFactor;
    const float hx = ground.GetHalfX(), hz = ground.GetHalfZ();
    // The negated form also refuses NaN coordinates, since every comparison with NaN is false. A
    // level narrower than 2R refuses every point.
    if (!(x >= -hx + r && x <= hx - r && z >= -hz + r && z <= hz - r))
        return 0;
    const vec3 p(x, ground.GetGroundHeight(x, z) + 0.01f, z);
    if (ground.GetDensityShare(p, r, 2) != 0.0f || ground.GetDensityShare(p, r, 3) != 0.0f)
        return 0;
    return ground.HasTreeObstacle(p, r) ? 0 : 1;
}

namespace {

// The first good point of the ring at distance d around (x, z), if any.
bool SearchRing(const CStartGround& ground, float x, float z, float d, float* outX, float* outZ) {
    // Small rings step by d. For example, d = 3 tries dz and dx in {-3, 0, 3}: the corners, the
    // edge midpoints and the centre again. From d = 1000 on, the step stays 1000.
    const float step = d < kStartRingWideStep ? d : kStartRingWideStep;
    for (float dz = -d; dz <= d; dz += step)
        for (float dx = -d; dx <= d; dx += step)
            if (IsGoodStartPosition(ground, x + dx, z + dz, kStartRadiusArgument)) {
                *outX = x + dx;
                *outZ = z + dz;
                return true;
            }
    return false;
}

}  // namespace

int FindStartPosition(const CStartGround& ground, CHunterInitData& record) {
    const float hx = ground.GetHalfX(), hz = ground.GetHalfZ();
    // Only NaN fails x == x; it becomes 0 before clamping.
    const float x = std::clamp(record.X == record.X ? record.X : 0.0f, -hx, hx);
    const float z = std::clamp(record.Z == record.Z ? record.Z : 0.0f, -hz, hz);
    record.X = x;
    // Written back before the search, so a search that finds nothing leaves the clamped point in
    // the record.
    record.Z = z;
    if (IsGoodStartPosition(ground, x, z, kStartRadiusArgument))
        return 1;
    for (float d = 1.0f; d < kStartRingLimit; d += 1.0f)
        if (SearchRing(ground, x, z, d, &record.X, &record.Z))
            return 1;
    if (CLog* log = GetGameLog())
        log->Debug("*** Could not find a good starting position this hunter!");
    // Answers 1 even when no good point was found.
    return 1;
}

float MapPointToWorldX(const CPlayableLevel& level, float u) {
    const float width = static_cast<float>(level.GetGridWidth()) * level.GetCellSize();
    // For example, a map 1024 units wide maps u = 0 to -512, u = 0.5 to 0 and u = 1 to 512.
    return u * width - 0.5f * width;
}

float MapPointToWorldZ(const CPlayableLevel& level, float v) {
    const float height = static_cast<float>(level.GetGridHeight()) * level.GetCellSize();
    // V is flipped: with a map 1024 units high, v = 0 gives +512 and v = 1 gives -512.
    return (1.0f - v) * height - 0.5f * height;
}

void RemoveDisallowedItems(std::vector<CHunterItemName>& items, const CDatabase& database,
                           const std::function<int(const CProfile& item)>& allowed) {
    std::erase_if(items, [&](const CHunterItemName& item) {
        const CProfile* profile = database.Find(kProfileItems, item.Name.c_str());
        // An item with no profile is always removed. An empty `allowed` keeps every item that has
        // a profile.
        return !profile || (allowed && !allowed(*profile));
    });
}

void FillHunterInitData(const CPlayerProfile& profile, CHunterInitData& record) {
    const HunterEntry& hunter = profile.hunter;
    record.Model = hunter.modelName;
    record.SkinNumber = hunter.skin;
    record.Items.clear();
    for (const EquipmentEntry& e : hunter.equipment) record.Items.push_back({e.name, e.value});
    record.Skills = hunter.skills;
    // The start is reset to the origin; FindStartPosition or the caller places it later.
    record.X = 0.0f;
    record.Z = 0.0f;
}
