// The animal's reactions to what its senses met (CAnimalSenses): the fright of a
// sight, a smell or a sound (alert or flight, the group told), the attraction of
// a scent, a call or a hotspot; and the start of its senses and noise channels.
#include <algorithm>
#include <cmath>
#include <string>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AnimalHunter.h"
#include "agents/FPSBody.h"
#include "animals/AnimalAgent.h"
#include "animals/Antler.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "common/SoundHelpers.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/core/Log.h"
#include "engine/world/Terrain.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

// A uniform draw between lo and hi from the global random source.
float Uniform(float lo, float hi) {
    return lo + GetGlobalRandom().NextFloat() * (hi - lo);
}

constexpr int kVision = CAnimalSenses::kVision;
constexpr int kSmelling = CAnimalSenses::kSmelling;
constexpr int kHearing = CAnimalSenses::kHearing;

}  // namespace

// Cached only when taken from the antler score, which maps linearly onto 0..1 between the level's
// two thresholds: 100 and 200 with score 150 give 0.5. Equal thresholds give 0, uncached. Without
// an antler score, the creation data's Value4 is clamped to 0..1 (non-finite gives 0) and not
// cached.
float CAnimalAgent::GetAnimalValue() {
    if (m_animalValue >= 0.0f)
        return m_animalValue;
    const float score = m_antler ? m_antler->GetDescription().score : 0.0f;
    if (score > 0.0f && m_resource) {
        const AntlerLevelParams& p = m_resource->GetAntlerParams(m_frame.gameplayLevel);
        const float range = p.MaxFinalScoreToAnimalValue - p.MinFinalScoreToAnimalValue;
        if (range == 0.0f)
            return 0.0f;
        m_animalValue = std::clamp((score - p.MinFinalScoreToAnimalValue) / range, 0.0f, 1.0f);
        return m_animalValue;
    }
    const CAnimalInitData* data = GetAnimalData();
    const float value = data ? data->Value4 : 0.0f;
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

int CAnimalAgent::InitBehavior() {
    const CAnimalInitData* data = GetAnimalData();
    // The seed is the creation data's Value5, or 0 without data.
    const uint32_t seed = data ? data->Value5 : 0;
    const SeasonBehavior& behavior = Behavior();
    for (int i = 0; i < kChannelCount; ++i) {
        CNoiseChannel& c = m_noise[i];
        // Each channel uses two counter steps, one for its phase and one for its seed, so an
        // animal's channels get different phases from one seed; fmod keeps the phase below 1000.
        c.phase =
            std::fmod(float(seed >> 16) * 3.1415927f + float(m_noiseCounter) * 77.33f, 1000.0f);
        ++m_noiseCounter;
        c.frequency = behavior.NoiseBehaviorSpeed[i];
        c.amplitude = 1.0f;
        c.clampEnabled = 0;
        // The unsigned product wraps instead of overflowing a signed int.
        c.Seed(static_cast<int32_t>(uint32_t(m_noiseCounter) * uint32_t(m_noiseCounter) + seed));
        ++m_noiseCounter;
        // One Update at the current time decides whether the channel counts as live.
        c.Update(m_frame.now);
        // Frequency 0, no clamp, amplitude 1: the channel now holds 0 with no sign
        // change, and every later Update leaves it so.
        if (c.frequency != 0.0f || c.value != 0.0f || c.signChanged)
            m_liveChannels |= 1u << i;
        else
            m_liveChannels &= ~(1u << i);
    }
    // Sense factors follow the animal value, and wandering starts at a random yaw of 0..360.
    m_senses.ComputeFactors(GetAnimalValue());
    m_senses.StartClocks();
    m_wanderDirection = YawToDirection(GetGlobalRandom().NextFloat() * 360.0f);
    m_steering.SetMoveDirection(m_wanderDirection);
    ChooseMoveDirection(nullptr);
    return 1;
}

int CAnimalAgent::SenseHotspotAttract(const vec3& position) {
    RefreshFrame();
    // Refuses a dead animal, missing globals, an attraction timer still above 0, an animal that is
    // not unaware or is wounded, a rejected source -1, and a non-finite position; the hotspot must
    // then also be smelled.
    if (m_wounds.IsDead() || !m_frame.globals || m_senses.GetAttractionTimer() > 0.0f ||
        m_aiState != kUnaware || m_wounds.IsWounded() || m_senses.Rejected(-1) ||
        !IsFiniteVector(position))
        return 0;
    if (!m_senses.SmellsHotspot(position))
        return 0;
    // Source -1 marks a hotspot attraction, and the 1 returned is what AttractSameKind counts.
    Attract(position, m_frame.globals->GetHotspotAttractantTimer(), -1, kSmelling, true);
    return 1;
}

int CAnimalAgent::AttractSameKind() {
    std::vector<CAgent*> agents;
    CollectAgents(&agents);
    const vec3 here = BodyPosition();
    int attracted = 0;
    for (CAgent* a : agents) {
        auto* animal = dynamic_cast<CAnimalAgent*>(a);
        // The same agent type and the same name count as the same kind.
        if (animal && a->GetType(-1) == GetType(-1) && std::string(a->GetName()) == GetName())
            attracted += animal->SenseHotspotAttract(here);
    }
    return attracted;
}

// ---- reactions

// The fright of a perception: ALERT for a calm animal beyond the flee distance
// (and not a loud sound), FLEEING otherwise; then the group hears of it.
void CAnimalAgent::Fright(const vec3& position, float distance, float fleeDistance, int sense,
                          bool loud) {
    if (m_wounds.IsDead() || !IsFiniteVector(position))
        return;
    const SeasonBehavior& b = Behavior();
    m_senses.MarkStimulus(position);
    m_senses.StampStimulusTime(m_frame.now);
    m_fleeFrom = position;
    // ALERT needs more than ten times the flee distance: with flee distance 5, a threat 60 away
    // alerts and one 40 away sets the animal fleeing.
    if (m_aiState == kUnaware && distance > fleeDistance * 10.0f && !loud) {
        m_aiState = kAlert;
        const std::string& sound = m_resource->General().AlertSound[m_gender];
        if (!sound.empty() && m_frame.runMode != 2)
            PlaySound3D(sound.c_str(), BodyPosition(), 1.0f, 1.0f);
        m_alertTime = Uniform(b.MinAlertTime, b.MaxAlertTime);
        // The blackout after an alert grows as the animal value falls, from the minimum at value 1
        // to the maximum at value 0.
        m_senses.SetBlackout(
            sense, b.MinSenseBlackoutTime + (1.0f - GetAnimalValue()) *
                                                (b.MaxSenseBlackoutTime - b.MinSenseBlackoutTime));
    } else {
        // Every fright that sets it fleeing chooses its way anew, away from the
        // latest threat (a fleeing animal too: a hunter ahead of it turns it).
        // The sense's blackout below keeps one sense from choosing every frame.
        m_aiState = kFleeing;
        m_fleeingTime = Uniform(b.MinFleeingTime, b.MaxFleeingTime);
        ChooseMoveDirection(nullptr);
        m_senses.SetBlackout(sense, b.MinSenseBlackoutTime);
    }
    // The group hears in both cases, and the move speed follows the new state.
    AlertGroup();
    UpdateMoveSpeed(1);
}

void CAnimalAgent::Frighten(const vec3& from) {
    RefreshFrame();
    // Distance 0 against flee distance 0 and a loud sound always give FLEEING, with hearing
    // blacked out.
    Fright(from, 0.0f, 0.0f, kHearing, true);
}

void CAnimalAgent::OnSeen(CMovableAgent& agent, float distance) {
    // An agent without a body is placed at the animal's own position.
    Fright(agent.GetBody() ? agent.GetBody()->GetPosition() : BodyPosition(), distance,
           Behavior().SightFleeDistance, kVision, false);
}

void CAnimalAgent::OnSmelled(CMovableAgent& agent, float distance) {
    // Sniffing starts only when not already sniffing and lasts 2 + 4 × animal value, so 4 at value
    // 0.5.
    if (!m_bodyLanguage.IsSniffing())
        m_bodyLanguage.StartSniffs(2.0f + 4.0f * GetAnimalValue());
    Fright(agent.GetBody() ? agent.GetBody()->GetPosition() : BodyPosition(), distance,
           Behavior().SmellFleeDistance, kSmelling, false);
}

void CAnimalAgent::OnHeard(const CSoundEvent& sound, float distance) {
    // Weapon fire, motor vehicles and a hunter's start count as loud, so they never only alert.
    const bool loud = sound.Sound == kSoundWeaponFire || sound.Sound == kSoundMotorVehicle ||
                      sound.Sound == kSoundHunterStart;
    Fright(sound.Position, distance, Behavior().HearFleeDistance, kHearing, loud);
}

// The common step of the attractions (scents, calls, hotspots).
void CAnimalAgent::Attract(const vec3& position, float duration, int32_t source, int sense,
                           bool smell) {
    if (m_wounds.IsDead() || !IsFiniteVector(position))
        return;
    // Steering returns to mode 0 only when the target gait is below 2, no attraction timer is
    // running (below 0) and the first behaviour flag is clear.
    if (m_steering.GetTargetMoveMode() < 2 && m_senses.GetAttractionTimer() < 0.0f &&
        !m_behaviorFlags[0])
        m_steering.SetMode(0);
    if (smell && !m_bodyLanguage.IsSniffing())
        m_bodyLanguage.StartSniffs(2.0f + 4.0f * GetAnimalValue());
    m_senses.MarkStimulus(position);
    m_senses.StartAttraction(position, duration, source);
    // The attracting sense is blacked out for the season's minimum time.
    m_senses.SetBlackout(sense, Behavior().MinSenseBlackoutTime);
}

void CAnimalAgent::OnSmellAttract(CAnimalAttractant& item, const vec3& position) {
    Attract(position, item.GetAttractionDuration(), item.GetAttractantId(), kSmelling, true);
}

void CAnimalAgent::OnCallAttract(int32_t itemId, float duration, const CSoundEvent& sound) {
    // A call attracts by hearing and starts no sniffing.
    Attract(sound.Position, duration, itemId, kHearing, false);
}

void CAnimalAgent::AlertGroup() {
    const CObjectRef group = GetGroupReference();
    if (!group.IsValid())
        return;
    // Only mates other than this animal that share its valid group are told.
    for (CAnimalAgent* mate : m_mates)
        if (mate != this && mate->GetGroupReference() == group)
            mate->OnGroupAlert(*this);
}

void CAnimalAgent::OnGroupAlert(CAnimalAgent& alerting) {
    // Only a living, unaware mate reacts, and only by marking the alerting animal's position as a
    // stimulus; its AI state is not changed here.
    if (m_wounds.IsDead() || m_aiState != kUnaware)
        return;
    m_senses.MarkStimulus(alerting.BodyPosition());
}
