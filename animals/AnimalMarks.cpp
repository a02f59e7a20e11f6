// The marks an animal leaves and the small effects around it: blood drops while
// it is wounded, a blood puddle where it dies, footprints and footstep sounds,
// dust, breath, droppings and custom sounds.
#include "animals/AnimalMarks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "agents/AnimalEvent.h"
#include "agents/AnimalHunter.h"
#include "agents/FPSBody.h"
#include "animals/AnimalAgent.h"
#include "common/Random.h"
#include "common/SoundHelpers.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/world/Resources.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "model/3DAnim.h"
#include "world/BloodPuddleBehavior.h"
#include "world/LevelAgent.h"
#include "world/PlayableLevel.h"

namespace {

constexpr const char* kBloodDrops = "Data\\CommonFX\\Blood\\BloodDrops.lay";
constexpr const char* kBloodPuddle = "Data\\CommonFX\\Blood\\BloodPudle.lay";
constexpr const char* kBreath = "Data\\CommonFX\\Breath\\Breath.par";
// Droppings an animal keeps on the ground; older ones go.
constexpr size_t kMaxDroppings = 16;

}  // namespace

void CAnimalMarks::FindHelpers(C3DObject& object) {
    for (int h = 0; h < object.GetHelperCount(); ++h) {
        C3DHelper helper;
        if (!object.GetHelperByIndex(h, &helper))
            continue;
        // The match ignores case. Each matching helper becomes a breath point that stores the
        // helper's index, which MeasureBreathPoints later passes to GetHelperByIndex.
        if (strcasestr(helper.name, "breath")) {
            BreathPoint point;
            point.helper = h;
            m_breath.push_back(point);
        }
    }
    // A negative result makes PlaceDropping log an error and place nothing.
    m_assHelper = object.FindHelper("@ass");
}

void CAnimalMarks::Release(CWorldServices* world) {
    // With a null world the ids are only forgotten, not released.
    if (world) {
        for (int id : m_droppingObjects) world->ReleaseObject(id);
        for (const TimedEffect& e : m_effects) world->ReleaseObject(e.id);
    }
    m_droppingObjects.clear();
    m_effects.clear();
}

int CAnimalMarks::LayerHandle(const char* path) const {
    const CAnimalFrame& facts = m_animal.Frame();
    CWorldServices* world = facts.context ? facts.context->GetWorldServices() : nullptr;
    // Gives -1 when there is no context, world or path, or when the resource is not found. Callers
    // take -1 as "skip this effect".
    return world && path ? world->FindResource(path) : -1;
}

// The chance that a mark is left for the local hunter to find: `base` without
// one, else base + share x its tracking skill.
static float TrackChance(const CAnimalHunter* hunter, float withHunter, float share) {
    // Without a local hunter the chance is 1, so every roll passes.
    if (!hunter)
        return 1.0f;
    const float* skills = hunter->GetSkillFactors();
    // Skill factor 0 is read as tracking, held to 0..1, with a null array or NaN counting as 0.
    // Example: 0.6 + 0.4 x 0.5 gives 0.8.
    const float tracking =
        skills && std::isfinite(skills[0]) ? std::clamp(skills[0], 0.0f, 1.0f) : 0.0f;
    return withHunter + share * tracking;
}

// One drop a second at most, while the wounded animal moves; on the ground under
// its body, a little to the side.
void CAnimalMarks::CreateBloodDrops() {
    const CAnimalFrame& facts = m_animal.Frame();
    // Only a wounded animal that is not dead bleeds.
    if (!m_animal.Wounds().IsWounded() || m_animal.GetLifeStatus() == CAnimalAgent::kDead)
        return;
    m_bloodTimer -= facts.dt;
    if (m_bloodTimer > 0.0f)
        return;
    // The timer resets before the move and chance checks. A standing animal still spends its slot,
    // so there is at most one roll a second.
    m_bloodTimer = 1.0f;
    if (m_animal.Steering().GetMoveMode() <= 0 || m_animal.IsSwimming())
        return;
    CRandom& random = GetGlobalRandom();
    // Written as a negated <= so that a NaN chance makes no drop.
    if (!(random.NextFloat() <= TrackChance(m_animal.LocalHunter(), 0.6f, 0.4f)))
        return;
    C3DObject* object = m_animal.GetObject();
    if (!object || !m_animal.LevelAgent() || !facts.level)
        return;
    // The mark is pushed sideways along the object's u axis by a random signed amount times 2,
    // then set on the terrain height.
    vec3 at =
        object->GetPosition() + object->GetOrientation().u * (random.NextSignedFloat() * 2.0f);
    at.y = facts.level->GetTerrainHeight(at.x, at.z, 0);
    const float heading = random.NextFloat() * 360.0f;
    const float size = random.NextFloat() * 1.0f + 2.0f;
    m_animal.LevelAgent()->AddGroundMark(at, YawToDirection(heading), size, heading,
                                         LayerHandle(kBloodDrops));
}

void CAnimalMarks::CreateBloodPuddle() {
    if (m_puddleMade)
        return;
    // The flag is set before any check, so an attempt that fails (swimming, no object, layer not
    // loaded) is never retried.
    m_puddleMade = 1;
    C3DObject* object = m_animal.GetObject();
    if (m_animal.IsSwimming() || !object || LayerHandle(kBloodPuddle) < 0)
        return;
    // The puddle is a layer child of the animal's own object, and its behaviour is given the
    // layer's size.
    const int handle = object->CreateLayerChild(kBloodPuddle);
    if (C3DObject* puddle = handle >= 0 ? object->GetLinkedObject(handle) : nullptr)
        puddle->SetBehavior(new CBloodPuddleBehavior(puddle->GetLayerSize()));
}

int CAnimalMarks::FootprintLayer() const {
    const auto& marks = m_animal.GetResource()->Tracks().FootstepMarks;
    // Only the first footstep mark file is used; with none, there are no footprints.
    return marks.empty() ? -1 : LayerHandle(marks.front().c_str());
}

bool CAnimalMarks::UpdateFootsteps(const char* baseName, int variants, int groundType,
                                   int footHelper) {
    const CAnimalFrame& facts = m_animal.Frame();
    // In run mode 2 nothing is placed or played, but the call still reports success.
    if (facts.runMode == 2)
        return true;
    C3DObject* object = m_animal.GetObject();
    if (!object || !facts.level)
        return false;
    C3DHelper helper;
    // The foot helper is used when one is given and found. UpdateAnimationEvents passes -1, so
    // there the object's position is taken.
    vec3 foot = footHelper >= 0 && object->GetHelperByIndex(footHelper, &helper)
                    ? helper.position
                    : object->GetPosition();
    foot.y = facts.level->GetTerrainHeight(foot.x, foot.z, 0);
    CRandom& random = GetGlobalRandom();
    if (random.NextFloat() <= TrackChance(m_animal.LocalHunter(), 0.25f, 0.5f) &&
        m_animal.LevelAgent()) {
        const int layer = FootprintLayer();
        if (layer >= 0) {
            const float size = m_animal.GetModelScale();
            const vec3 side = object->GetOrientation().u;
            // The offset is 1.5 x the model scale along the u axis. Its sign flips after each
            // print, so prints alternate from side to side.
            vec3 at = foot + side * (size * 1.5f * float(m_footprintSide));
            at.y = facts.level->GetTerrainHeight(at.x, at.z, 0);
            m_footprintSide = -m_footprintSide;
            m_animal.LevelAgent()->AddGroundMark(at, BodyHeadingToDirection(m_animal.BodyHeading()),
                                                 size, 180.0f, layer);
        }
    }
    const std::string& folder = m_animal.GetResource()->Tracks().FootstepSoundsFolder;
    if (folder.empty() || variants < 1)
        return true;  // no sound to play: nothing named, or no variant to pick
    std::string name = folder + baseName;
    if (groundType) {
        const int type = facts.level->GetGroundType(foot);
        // Ground types outside 0..6 fall back to GRASS. The name is built as folder + base +
        // ground name + digit + ".wav".
        name += type >= 0 && type < 7 ? CLevelResource::kGroundTypeNames[type] : "GRASS";
    }
    // Capping the variants at 9 keeps the appended character a single digit from '1' upward.
    name += char('1' + random.NextMod(std::min(variants, 9)));
    name += ".wav";
    const float* skills =
        m_animal.LocalHunter() ? m_animal.LocalHunter()->GetSkillFactors() : nullptr;
    const float presence =
        skills && std::isfinite(skills[3]) ? std::clamp(skills[3], 0.0f, 1.0f) : 0.0f;
    // Example: run amount 0.25 and presence 0 give (0.5+1) x 1 = 1.5, which is played at 1.
    // Without a local hunter the factor is 1.2.
    const float volume = (std::sqrt(m_animal.GetRunAmount()) + 1.0f) *
                         (m_animal.LocalHunter() ? 1.0f + 0.2f * presence : 1.2f);
    // The pitch is NextFloat x 0.2 + 0.9.
    PlaySound3D(name.c_str(), foot, std::min(volume, 1.0f), random.NextFloat() * 0.2f + 0.9f);
    return true;
}

// Dust where the animal touches the ground, when the level preloads a dust
// effect for the ground type there.
void CAnimalMarks::CreateGroundDust() {
    const CAnimalFrame& facts = m_animal.Frame();
    CFPSBody* body = m_animal.Body();
    CWorldServices* world = facts.context ? facts.context->GetWorldServices() : nullptr;
    if (!body || !body->IsOnGround() || !world || !facts.level)
        return;
    vec3 at = m_animal.BodyPosition();
    // The body position is lowered by its height offset so the dust starts at ground level.
    at.y -= body->GetHeightOffset();
    const int type = facts.level->GetGroundType(at);
    if (type < 0 || type >= 7)
        return;
    const std::string file =
        std::string("Data\\CommonFX\\Dust\\") + CLevelResource::kGroundTypeNames[type] + ".par";
    // Only effect files the level already has as resources are created.
    if (world->FindResource(file.c_str()) < 0)
        return;
    mat3 frame;
    AnglesDegToUVN(-90.0f, 0.0f, 0.0f, &frame);
    const int id = world->CreateObject(file.c_str(), at, frame);
    // ReleaseOldEffects removes the dust once the clock passes now + 2 seconds.
    if (id >= 0)
        m_effects.push_back({id, facts.now + 2.0f});
}

// Each breath helper's velocity from where the shown model carried it since the
// last frame (a frame of no time counts as a second); a hidden model's helpers
// are inactive, and the first frame it shows again only takes their places.
void CAnimalMarks::MeasureBreathPoints() {
    const CAnimalFrame& facts = m_animal.Frame();
    C3DObject* object = m_animal.GetObject();
    const bool shown = object && object->GetVisibility() > 0.0f;
    for (BreathPoint& point : m_breath) {
        C3DHelper helper;
        // A hidden model or a missing helper clears `sampled`. The next shown frame then records a
        // position instead of measuring velocity across the gap.
        if (!shown || !object->GetHelperByIndex(point.helper, &helper)) {
            point.active = 0;
            point.sampled = false;
            continue;
        }
        if (point.sampled) {
            const float dt = facts.now - point.previousTime;
            // Example: a move of 0.5 units in 0.25 seconds gives 2 units a second; a zero time
            // difference divides by 1.
            point.velocity = (helper.position - point.previous) * (1.0f / (dt != 0.0f ? dt : 1.0f));
            point.active = 1;
        }
        point.previous = helper.position;
        point.previousTime = facts.now;
        point.sampled = true;
    }
}

void CAnimalMarks::UpdateBreathFX() {
    const CAnimalFrame& facts = m_animal.Frame();
    // The toggle flips on every call, so only every second breath event emits.
    m_breathToggle ^= 1;
    C3DObject* object = m_animal.GetObject();
    CAnimalMatch* match = facts.match;
    if (!m_breathToggle || !object || m_breath.empty() || !match || !match->IsBreathVisible() ||
        !(object->GetVisibility() > 0.0f) || LayerHandle(kBreath) < 0)
        return;
    // The match's wind vector (its direction x its strength), units a second.
    const vec3 wind = facts.windFrom * (facts.windStrength * 10.0f);
    bool breathed = false;
    for (BreathPoint& point : m_breath) {
        if (!point.active)
            continue;
        // The emitter is relinked when it was never made or its linked object has gone.
        if (point.emitter < 0 || !object->GetLinkedObject(point.emitter))
            point.emitter = object->LinkObject(kBreath, point.helper, 0);
        if (C3DObject* emitter =
                point.emitter >= 0 ? object->GetLinkedObject(point.emitter) : nullptr) {
            emitter->SetEmission(1.0f);
            emitter->SetEmitterVelocity(point.velocity + wind);
            breathed = true;
        }
    }
    // Set on every pass that gets this far. UpdateAnimationEvents switches emission off once the
    // clock passes it, half a second after the last breath.
    m_breathUntil = facts.now + 0.5f;
    if (breathed)
        TraceFirstBreathOfGait();
}

// The trace tells of the first cloud the animal breathes out at each gait.
void CAnimalMarks::TraceFirstBreathOfGait() {
    const int type = m_animal.GetGaits().At(m_animal.Steering().GetMoveMode()).velocityType;
    // Types outside 0..31 have no bit and are never traced. A set bit in m_breathGaitsTraced stops
    // a repeat trace for that type.
    const uint32_t bit = type >= 0 && type < 32 ? 1u << type : 0u;
    if (!bit || (m_breathGaitsTraced & bit))
        return;
    m_breathGaitsTraced |= bit;
    m_animal.TraceBreath(type);
}

bool CAnimalMarks::UpdateAnimationEvents() {
    const CAnimalFrame& facts = m_animal.Frame();
    C3DObject* object = m_animal.GetObject();
    // Emitters are shut off before this frame's events, so a fresh breath event can turn them back
    // on.
    if (object && facts.now > m_breathUntil)
        for (const BreathPoint& point : m_breath)
            if (C3DObject* emitter =
                    point.emitter >= 0 ? object->GetLinkedObject(point.emitter) : nullptr)
                emitter->SetEmission(0.0f);
    // Breath sampling and effect cleanup run on every frame, even for a dead animal or one without
    // animation.
    MeasureBreathPoints();
    ReleaseOldEffects();
    if (!m_animal.GetAnim() || m_animal.GetLifeStatus() == CAnimalAgent::kDead)
        return true;
    const int variants = m_animal.GetResource()->Tracks().FootstepSoundsVariations;
    bool ok = true;
    for (const AnimEvent* event : m_animal.GetAnim()->GetFiredEvents()) {
        // Events whose owning layer weighs 0.1 or less, or that have no owner, are ignored.
        if (!event->owner || !(event->owner->weight > 0.1f))
            continue;
        // Value -1 makes dust and other negatives make breath. Values 2..4 are run steps, 22..27
        // are wing sounds without a ground type, and all other values are walk steps.
        const int v = event->value;
        if (v == -1)
            CreateGroundDust();
        else if (v < 0)
            UpdateBreathFX();
        else if (v >= 2 && v <= 4)
            ok &= UpdateFootsteps("Run", variants, 1, -1);
        else if (v >= 22 && v <= 27)
            ok &= UpdateFootsteps("Wings", variants, 0, -1);
        else
            ok &= UpdateFootsteps("Walk", variants, 1, -1);
    }
    // False if any footstep call lacked an object or level.
    return ok;
}

void CAnimalMarks::ReleaseOldEffects() {
    const CAnimalFrame& facts = m_animal.Frame();
    CWorldServices* world = facts.context ? facts.context->GetWorldServices() : nullptr;
    // Walking backwards lets erase run without skipping the element that shifts into the erased
    // slot.
    for (size_t i = m_effects.size(); i-- > 0;)
        if (facts.now > m_effects[i].until) {
            if (world)
                world->ReleaseObject(m_effects[i].id);
            m_effects.erase(m_effects.begin() + std::ptrdiff_t(i));
        }
}

void CAnimalMarks::PlayCustomSound() {
    const CAnimalFrame& facts = m_animal.Frame();
    // This is a rising-edge latch. After one play, the sound cannot play again until
    // RearmCustomSound sees the channel at 0.
    const bool rising = m_customSoundWas == 0.0f;
    // The latch is set even when nothing plays (no files, run mode 2).
    m_customSoundWas = 1.0f;
    const auto& sounds = m_animal.GetResource()->General().CustomSoundFiles[m_animal.GetGender()];
    if (!rising || sounds.empty() || facts.runMode == 2)
        return;
    const std::string& file = sounds[size_t(GetGlobalRandom().NextMod(int32_t(sounds.size())))];
    PlaySound3D(file.c_str(), m_animal.BodyPosition(), 1.0f, 1.0f);
}

void CAnimalMarks::RearmCustomSound() {
    if (m_animal.GetChannel(CAnimalAgent::kEmitCustomSound) == 0.0f)
        m_customSoundWas = 0.0f;
}

// Droppings: now and then (minutes apart) a few, one every one to three seconds
// while the animal stands or walks. The authority starts them only for an animal
// with dropping files; a copy drops as many as the authority's event tells.
void CAnimalMarks::UpdateDroppings() {
    const CAnimalFrame& facts = m_animal.Frame();
    const AnimalTracks& tracks = m_animal.GetResource()->Tracks();
    // Only the local authority schedules batches. Copies get their count through StartDroppings.
    if (!tracks.DroppingFiles.empty() && m_animal.IsLocal() &&
        m_animal.GetLifeStatus() == CAnimalAgent::kAlive && m_droppingsLeft <= 0 &&
        facts.now >= m_nextDropping) {
        // The first time, m_nextDropping is still 0, so the branch only schedules. The first batch
        // waits for that scheduled time.
        if (m_nextDropping != 0.0f) {
            const int lo = std::max(tracks.MinDropPerLoad, 1);
            const int hi = std::max(tracks.MaxDropPerLoad, lo);
            // lo is at least 1 and hi at least lo, and the count is capped at 64. Example: Min 2
            // and Max 5 give 2 + NextMod(4).
            m_droppingsLeft = std::min(lo + GetGlobalRandom().NextMod(hi - lo + 1), 64);
            m_droppingTimer = 0.0f;
            auto event = std::make_unique<CAnimalEvent>();
            event->SenderId = m_animal.GetRef().id;
            event->SubKind = CAnimalAgent::kEventDropping;
            event->Index = m_droppingsLeft;
            // The event carries the count, so copies drop as many.
            m_animal.PostEvent(std::move(event));
        }
        const float minutes =
            float(tracks.MinDropMinutes) +
            GetGlobalRandom().NextFloat() * float(tracks.MaxDropMinutes - tracks.MinDropMinutes);
        // A negative interval counts as 0. The added 0.001 keeps the time nonzero, so the
        // first-time branch is not taken again.
        m_nextDropping = facts.now + std::max(minutes, 0.0f) * 60.0f + 0.001f;
    }
    // A move mode above 1 pauses a batch without cancelling it.
    if (m_droppingsLeft <= 0 || m_animal.GetLifeStatus() == CAnimalAgent::kDead ||
        m_animal.Steering().GetMoveMode() > 1)
        return;
    m_droppingTimer -= facts.dt;
    // A timer reset to 0 fires on the next frame, so a batch starts at once.
    if (m_droppingTimer >= 0.0f)
        return;
    m_droppingTimer = GetGlobalRandom().NextFloat() * 2.0f + 1.0f;
    // The count drops before placing, so a failed placement still uses up a dropping.
    --m_droppingsLeft;
    PlaceDropping();
}

void CAnimalMarks::StartDroppings(int32_t count) {
    // A request that arrives while a batch is running is ignored.
    if (m_droppingsLeft <= 0 && count > 0) {
        m_droppingsLeft = std::min<int32_t>(count, 64);
        m_droppingTimer = 0.0f;
    }
}

void CAnimalMarks::PlaceDropping() {
    const CAnimalFrame& facts = m_animal.Frame();
    C3DObject* object = m_animal.GetObject();
    CWorldServices* world = facts.context ? facts.context->GetWorldServices() : nullptr;
    if (!object || !world || !facts.level || facts.runMode == 2)
        return;
    C3DHelper helper;
    if (m_assHelper < 0 || !object->GetHelperByIndex(m_assHelper, &helper)) {
        m_animal.LogError("*** Animal \"%s\" missing helper to create droppings!",
                          m_animal.GetName());
        return;
    }
    const auto& files = m_animal.GetResource()->Tracks().DroppingFiles;
    if (files.empty()) {
        m_animal.LogError("*** Animal \"%s\" missing dropping files!", m_animal.GetName());
        return;
    }
    const std::string& file = files[size_t(GetGlobalRandom().NextMod(int32_t(files.size())))];
    vec3 at = helper.position;
    at.y = facts.level->GetTerrainHeight(at.x, at.z, 0);
    mat3 frame;
    AnglesDegToUVN(0.0f, GetGlobalRandom().NextFloat() * 360.0f, 0.0f, &frame);
    // The file must already exist as a world resource; otherwise the id stays -1 and the failure
    // is logged.
    const int id =
        world->FindResource(file.c_str()) >= 0 ? world->CreateObject(file.c_str(), at, frame) : -1;
    if (id < 0) {
        m_animal.LogError("*** Animal \"%s\" could not create dropping \"%s\"!", m_animal.GetName(),
                          file.c_str());
        return;
    }
    m_droppingObjects.push_back(id);
    // Only 16 droppings are kept. The 17th release frees the oldest one first.
    if (m_droppingObjects.size() > kMaxDroppings) {
        world->ReleaseObject(m_droppingObjects.front());
        m_droppingObjects.erase(m_droppingObjects.begin());
    }
}
