/*
 * Runs binoculars and the zoom and rangefinder behaviour that scopes build on. CreateAnim reads
 * the profile's zoom steps into m_zoom, Use raises or lowers the item, and GetFOV blends the plain
 * and zoomed views by the aim amount. While the item is up or moving, Update drives the
 * rangefinder: m_rangeTimer counts down by the frame time, and when it has gone below zero a ray
 * is cast along the owner's camera. m_zoomLevel indexes m_zoom and is -1 only when there are no
 * steps; m_range keeps the last reading in whole metres.
 */
#include "items/BinocsItem.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "common/Rounding.h"
#include "common/SoundHelpers.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"

int CBinocsItem::CreateAnim(CItemResource& profile) {
    // Both the base set-up and the linking of parts must succeed; on failure 0 is returned and the
    // old zoom state is left as it was.
    if (!CItemKind::CreateAnim(profile) || !LinkParts())
        return 0;
    m_zoom.clear();
    for (float z : profile.GetZoom()) {
        // A bad step is replaced rather than dropped, so the step count still matches the profile
        // and no view is divided by zero or NaN.
        if (!(z > 0.0f) || !std::isfinite(z)) {
            if (CLog* log = ItemLog())
                log->Warning("*** Zoom %g of item \"%s\" is taken as 1x", double(z),
                             profile.GetName());
            z = 1.0f;
        }
        m_zoom.push_back(z);
    }
    m_zoomLevel = m_zoom.empty() ? -1 : 0;
    // With the timer at 0, the first rangefinder step only counts down below zero, and the step
    // after that measures.
    m_range = 0;
    m_rangeTimer = 0.0f;
    return 1;
}

float CBinocsItem::GetZoomFactor() const {
    return m_zoomLevel >= 0 && m_zoomLevel < static_cast<int>(m_zoom.size())
               ? m_zoom[static_cast<size_t>(m_zoomLevel)]
               : 1.0f;
}

float CBinocsItem::GetFOV() const {
    if (m_zoomLevel < 0)
        return kDefaultFOV;  // no zoom steps: the plain view, raised or not
    const float a = GetAimAmount();
    // Example: aim 0.5 at a 6x step gives 0.5 x 15 + 0.5 x 60 = 37.5 degrees.
    return a * (kWideFOV / GetZoomFactor()) + (1.0f - a) * kDefaultFOV;
}

int CBinocsItem::GetNextZoomLevel() const {
    // Example with 3 steps: level 0 gives 1 and level 2 gives -1. With no steps, size - 1 is -1,
    // so level -1 also gives -1.
    return m_zoomLevel >= static_cast<int>(m_zoom.size()) - 1 ? -1 : m_zoomLevel + 1;
}

int CBinocsItem::GetPreviousZoomLevel() const {
    // Both level 0 and level -1 answer -1.
    return m_zoomLevel < 1 ? -1 : m_zoomLevel - 1;
}

void CBinocsItem::SetZoomLevel(int level) {
    if (m_zoom.empty())
        return;  // no step to take: the level stays -1, and nothing clicks
    CItemOwner* owner = GetOwner();
    // The sound compares the requested level with the current one before the clamp, so a request
    // past the last step still clicks when it differs from the current level.
    if (level != m_zoomLevel && owner)
        PlaySound3D(level > m_zoomLevel ? kZoomInSound : kZoomOutSound, owner->GetPosition(), 1.0f,
                    1.0f);
    m_zoomLevel = std::clamp(level, 0, static_cast<int>(m_zoom.size()) - 1);
}

void CBinocsItem::Use() {
    // A press while the item is coming down (negative aim rate) matches neither branch and does
    // nothing.
    if (IsFullyAimed() || IsAimingIn())
        AimOut();
    else if (!(GetAimRate() < 0.0f))
        AimIn();
}

void CBinocsItem::UpdateOwnerView() {
    CItemOwner* owner = GetOwner();
    if (!owner)
        return;
    // Any aim above 0 counts as at the eye, so the item view is pushed only while the binoculars
    // are fully lowered.
    if (GetAimAmount() == 0.0f)
        owner->PushItemView();
    else
        owner->PopItemView();
}

void CBinocsItem::Update() {
    CItem::Update();
    // This runs on every update after the base update, so the first-person hands stay hidden for
    // as long as the binoculars are held.
    if (C3DObject* hands = GetLink(CItemOwner::kFirstPerson))
        hands->SetVisibility(0.0f);  // the view itself shows the binoculars
    // The rangefinder stops only when the item is fully lowered and not moving; m_range keeps its
    // last reading.
    if (GetAimAmount() != 0.0f || GetAimRate() != 0.0f)
        StepRangefinder();
}

int CBinocsItem::GetRangeFinderDistance() const {
    const CItemResource* profile = GetProfile();
    const float every = profile ? profile->GetFloat(CItemResource::kRangeUpdateFrequency) : 0.0f;
    // Without a positive frequency the answer is -1, whatever m_range holds.
    return every > 0.0f ? m_range : -1;
}

void CBinocsItem::StepRangefinder() {
    const CItemResource* profile = GetProfile();
    const float every = profile ? profile->GetFloat(CItemResource::kRangeUpdateFrequency) : 0.0f;
    if (!(every > 0.0f))
        return;
    // The timer is reloaded to the full interval only in the step that measures, so a reading
    // comes one step after the countdown passes below zero.
    if (m_rangeTimer >= 0.0f) {
        m_rangeTimer -= ItemFrameTime();
        return;
    }
    m_rangeTimer = every;
    const float distance = MeasureRange();
    // World units are divided by 10 into metres. Example: 253 units give 25. A hit closer than the
    // rounding gives 0, which is raised to 1 so a hit never reads as a miss; a miss (negative)
    // stores 0.
    m_range = distance >= 0.0f ? std::max(FloatToInt(distance * 0.1f), 1) : 0;
}

float CBinocsItem::MeasureRange() const {
    CItemOwner* owner = GetOwner();
    CWorldServices* world = ItemWorld();
    CSceneQuery* query = world ? world->GetSceneQuery() : nullptr;
    CLevelServices* level = ItemLevel();
    if (!owner || !query)
        return -1.0f;
    vec3 start, direction;
    owner->GetCameraVectors(&start, &direction);
    // The ray reaches as far as the level's frustum distance; with no level, or a distance of 0 or
    // less, nothing is measured.
    const float reach = level ? level->GetFrustumDistance() : 0.0f;
    if (!(reach > 0.0f) || Vec3Length(direction) <= 0.0f)
        return -1.0f;
    query->Reset();
    query->SetMode(2, 1);  // the ground, objects and trees, the nearest hit
    // Both of the owner's own models are skipped so that the ray does not stop on the hunter.
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson})
        query->IgnoreObject(owner->GetModel(view));
    // The direction is normalised so the segment is exactly reach units long and the hit distance
    // is in world units.
    if (!query->TestSegment(start, start + Vec3Normalize(direction) * reach))
        return -1.0f;
    return query->GetHitDistance();
}
