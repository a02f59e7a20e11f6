// The animal's senses and reactions: sight, smell with the wind, hearing with
// the sound's travel time, scents, calls and hotspots, and the fright and
// attraction that follow.
#include <algorithm>
#include <cfloat>
#include <cmath>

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

constexpr float kRadToDeg = 57.29578f;
constexpr int kVision = 0, kSmelling = 1, kHearing = 2;

float Uniform(float lo, float hi) {
    return lo + GetGlobalRandom().NextFloat() * (hi - lo);
}

int Metres(float units) {
    return FloatToInt(units * 0.1f);
}

// The horizontal unit vector from a to b; zero when they share x and z.
vec3 FlatDirection(const vec3& a, const vec3& b) {
    vec3 d(b.x - a.x, 0.0f, b.z - a.z);
    const float length = Vec3Length(d);
    return length > 0.0f && std::isfinite(length) ? d * (1.0f / length) : vec3();
}

const char* SoundName(int type) {
    return type >= 0 && type < CGlobalsResource::kSoundTypeCount
               ? CGlobalsResource::kSoundTypeNames[type]
               : "";
}

// A sound made after the last one taken from its source (before), at a real
// place; moves upTo on to it. Each sound is taken once.
bool TakeNewSound(const CSoundEvent& sound, float before, float& upTo) {
    if (!(sound.Time > before) || !IsFiniteVector(sound.Position))
        return false;
    upTo = std::max(upTo, sound.Time);
    return true;
}

// How a sound reaches an animal at here: heard within Loudness x 10 x hearFactor
// metres (the radius), and due once it has travelled at the speed of sound (at
// once when there is no speed).
struct Hearing {
    float radius = 0.0f;
    float distance = 0.0f;
    float due = 0.0f;
    bool heard = false;
};

Hearing HearingOf(const CSoundEvent& sound, const vec3& here, float hearFactor, float speed) {
    Hearing h;
    h.radius = sound.Loudness * 10.0f * hearFactor;
    h.distance = Vec3Distance(here, sound.Position);
    h.heard = h.distance <= h.radius;
    h.due = (speed > 0.0f ? h.distance * 0.1f / speed : 0.0f) + sound.Time;
    return h;
}

// The heard sounds' entry of a sound heard so, of the kind given.
CHeardSound HeardEntry(uint32_t kind, const Hearing& h, const CSoundEvent& sound) {
    CHeardSound entry;
    entry.kind = kind;
    entry.due = h.due;
    entry.sound = sound;
    return entry;
}

}  // namespace

// Blends a pair of sense values by attention: attention 0 gives pair[0] and 1 gives pair[1]. For
// example, {2, 4} at attention 0.25 gives 2 + 0.25 x 2 = 2.5. m_attention stays in 0 to 1, since
// MarkStimulus sets it to 1 and UpdateSenses stops its decay at 0.
float CAnimalAgent::Lerp(const float pair[2]) const {
    return pair[0] + m_attention * (pair[1] - pair[0]);
}

// Each of these four getters blends the least-attention and most-attention values that
// ComputeSenseFactors stored.
float CAnimalAgent::GetSightFactor() const {
    return Lerp(m_sightFactor);
}
float CAnimalAgent::GetSmellDistance() const {
    return Lerp(m_smellDistance);
}
float CAnimalAgent::GetHearFactor() const {
    return Lerp(m_hearFactor);
}
float CAnimalAgent::GetScentDistance() const {
    return Lerp(m_scentDistance);
}

// 1 - (1 - w) x SmellRadiusWindInfluence, w the share of the wind blowing from
// the direction of the target.
float CAnimalAgent::WindFactor(const vec3& toTarget) const {
    // w is the cosine between windFrom and the unit direction to the target, clamped at zero. With
    // an influence of 0.6, w = 1 gives a factor of 1, a crosswind (w = 0) gives 0.4, and without
    // globals the factor is always 1.
    const float w = std::max(0.0f, Vec3Dot(m_frame.windFrom, toTarget));
    const float influence = m_frame.globals ? m_frame.globals->GetSmellRadiusWindInfluence() : 0.0f;
    return 1.0f - (1.0f - w) * influence;
}

// A negative m_animalValue means no value is cached. Only the antler path stores its result; the
// data path is worked out again on each call. For example, a score of 150 between 100 and 200
// gives 0.5.
float CAnimalAgent::GetAnimalValue() {
    if (m_animalValue >= 0.0f)
        return m_animalValue;
    const float score = m_antler ? m_antler->GetDescription().score : 0.0f;
    if (score > 0.0f && m_resource) {
        const AntlerLevelParams& p = m_resource->GetAntlerParams(m_frame.gameplayLevel);
        const float range = p.MaxFinalScoreToAnimalValue - p.MinFinalScoreToAnimalValue;
        // A zero score range returns 0 without caching, so the next call tries again.
        if (range == 0.0f)
            return 0.0f;
        m_animalValue = std::clamp((score - p.MinFinalScoreToAnimalValue) / range, 0.0f, 1.0f);
        return m_animalValue;
    }
    const CAnimalInitData* data = GetAnimalData();
    const float value = data ? data->Value4 : 0.0f;
    // A NaN or infinite Value4 counts as 0; any other value is clamped into 0 to 1.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Seeds every noise channel, works out the sense factors, and sets the sensing periods and the
// first wander direction. It always returns 1.
int CAnimalAgent::InitBehavior() {
    const CAnimalInitData* data = GetAnimalData();
    const uint32_t seed = data ? data->Value5 : 0;
    const SeasonBehavior& behavior = Behavior();
    for (int i = 0; i < kChannelCount; ++i) {
        CNoiseChannel& c = m_noise[i];
        // The phase mixes the seed's upper 16 bits with the running counter, wrapped below 1000.
        // The counter goes up twice per channel, so no two channels share a phase or a seed.
        c.phase =
            std::fmod(float(seed >> 16) * 3.1415927f + float(m_noiseCounter) * 77.33f, 1000.0f);
        ++m_noiseCounter;
        c.frequency = behavior.NoiseBehaviorSpeed[i];
        c.amplitude = 1.0f;
        c.clampEnabled = 0;
        // The seed is the counter squared plus the data seed, in unsigned arithmetic, so it wraps
        // rather than overflows.
        c.Seed(static_cast<int32_t>(uint32_t(m_noiseCounter) * uint32_t(m_noiseCounter) + seed));
        ++m_noiseCounter;
        c.Update(m_frame.now);
    }
    // This must run before the periods below, which do not depend on it, and after the noise
    // setup.
    ComputeSenseFactors();
    const float now = m_frame.now;
    const float sightHz = m_frame.globals ? m_frame.globals->GetSightHz() : 0.0f;
    const float smellHz = m_frame.globals ? m_frame.globals->GetSmellHz() : 0.0f;
    // A missing rate or a rate of zero falls back to a one-second period.
    m_visionPeriod = sightHz > 0.0f ? 1.0f / sightHz : 1.0f;
    // The last sensing time is set in the future, at a random point within one period. Because
    // UpdateSenses tests now - m_lastVision > period, the first look comes between one and two
    // periods after this call, and animals made on the same frame are spread apart.
    m_lastVision = now + GetGlobalRandom().NextFloat() * m_visionPeriod;
    m_smellPeriod = smellHz > 0.0f ? 1.0f / smellHz : 1.0f;
    m_lastSmell = now + GetGlobalRandom().NextFloat() * m_smellPeriod;
    m_wanderDirection = YawToDirection(GetGlobalRandom().NextFloat() * 360.0f);
    m_moveDirection = m_wanderDirection;
    // Chooses a first path along the random wander direction, with no forced direction.
    ChooseMoveDirection(nullptr);
    return 1;
}

// The sense factors at the least and the most attention, with their log lines.
void CAnimalAgent::ComputeSenseFactors() {
    // Without globals, the factors keep whatever values they held.
    const CGlobalsResource* g = m_frame.globals;
    if (!g)
        return;
    const float value = GetAnimalValue();
    LogSenseHeader(value);
    // The size factor runs from the min-size setting at animal value 0 to the max-size setting at
    // value 1.
    const float size =
        g->GetSensesFactorMinAnimalSize() +
        value * (g->GetSensesFactorMaxAnimalSize() - g->GetSensesFactorMinAnimalSize());
    const float gameplay = g->GetSensesFactorGameplay(m_frame.gameplayLevel);
    // Index 0 is the least-attention end and index 1 the most-attention end, matching Lerp.
    const float attention[2] = {g->GetSensesFactorMinAttention(), g->GetSensesFactorMaxAttention()};
    const float frustumMul = m_frame.level ? m_frame.level->GetResource().GetFrustumMul() : 1.0f;
    const AnimalSenses& senses = m_resource->Senses();
    // A nose of 2 or more (or a gameplay factor of 2 or more) leaves no scent
    // distance: it never turns negative, which would also turn the sign of the
    // product when both are past 2.
    const float scent = g->GetScentDistance() * std::max(0.0f, 2.0f - senses.Smell) *
                        std::max(0.0f, 2.0f - gameplay);
    for (int i = 0; i < 2; ++i) {
        m_sightFactor[i] = senses.Sight * frustumMul * size * gameplay * attention[i];
        m_smellDistance[i] = g->GetSmellDistance() * senses.Smell * size * gameplay * attention[i];
        m_hearFactor[i] = senses.Hearing * size * gameplay * attention[i];
    }
    // Scent takes the attention factors crosswise, so Lerp at attention 0 reads the max-attention
    // product.
    m_scentDistance[0] = scent * attention[1];  // the calm animal's, the larger
    m_scentDistance[1] = scent * attention[0];
    // Labels used only in the log lines below, giving index 0 as min and 1 as max.
    static const char* const kEnd[2] = {"min", "max"};
    for (int i = 0; i < 2; ++i)
        LogSenseFactor(
            "   sight_factor_%s_attention(%.02f) = my_sight_factor(%.02f) * "
            "level_frustum_mul(%.02f) * animal_value_factor(%.02f) * "
            "gameplay_level_factor(%.02f) * %s_attention(%.02f)",
            kEnd[i], double(m_sightFactor[i]), double(senses.Sight), double(frustumMul),
            double(size), double(gameplay), kEnd[i], double(attention[i]));
    for (int i = 0; i < 2; ++i)
        LogSenseFactor(
            "   smell_dist_%s_attention(%dm) = animal_smell_dist(%dm) * "
            "my_smell_factor(%.02f) * animal_value_factor(%.02f) * "
            "gameplay_level_factor(%.02f) * %s_attention(%.02f)",
            kEnd[i], FloatToInt(m_smellDistance[i]), FloatToInt(g->GetSmellDistance()),
            double(senses.Smell), double(size), double(gameplay), kEnd[i], double(attention[i]));
    for (int i = 0; i < 2; ++i)
        LogSenseFactor(
            "   hear_factor_%s_attention(%.02f) = my_hear_factor(%.02f) * "
            "animal_value_factor(%.02f) * gameplay_level_factor(%.02f) * "
            "%s_attention(%.02f)",
            kEnd[i], double(m_hearFactor[i]), double(senses.Hearing), double(size),
            double(gameplay), kEnd[i], double(attention[i]));
}

void CAnimalAgent::LogSenseHeader(float value) const {
    CLog* log = GetGameLog();
    // Written only when a game log exists and the senses log tweak is on.
    if (log && m_frame.Tweak(CGlobalsResource::kLogAnimalSenses))
        log->Debug("*** ANIMAL SENSES CALCULATION FOR %s %s, animal value = %.02f ***", GetName(),
                   kAnimalGenderNames[m_gender], double(value));
}

float CAnimalAgent::UpdateNoiseChannel(int channel, float time) {
    // A channel outside 0 to kChannelCount yields 0 and leaves every channel untouched.
    return channel >= 0 && channel < kChannelCount ? m_noise[channel].Update(time) : 0.0f;
}

void CAnimalAgent::UpdateSenses() {
    if (m_wounds.IsDead())
        return;
    const float dt = m_frame.dt, now = m_frame.now;
    // Attention fades by 0.2 per second, so from 1 it reaches 0 after 5 seconds. Reaching 0, or
    // already being at 0, clears the stimulus flag.
    if (m_attention == 0.0f) {
        m_stimulus = 0;
    } else {
        m_attention -= 0.2f * dt;
        if (m_attention <= 0.0f) {
            m_attention = 0.0f;
            m_stimulus = 0;
        }
    }
    const bool fleeing = m_aiState == kFleeing;
    // countDown stops at zero, so the == 0.0f test below reopens the sense exactly when its
    // blackout ends.
    auto countDown = [dt](float& blackout) { blackout = std::max(0.0f, blackout - dt); };
    if (!m_frame.Tweak(CGlobalsResource::kDisableAnimalVision)) {
        // A sense in blackout still runs while the animal flees, and its blackout does not count
        // down then, because only the else branch counts it.
        if (m_blackout[kVision] == 0.0f || fleeing) {
            // m_lastVision is set to now rather than advanced by one period, so the spacing
            // between looks is at least one period and drifts with the frame times.
            if (now - m_lastVision > m_visionPeriod) {
                m_lastVision = now;
                SenseVision();
            }
        } else {
            countDown(m_blackout[kVision]);
        }
    }
    if (!m_frame.Tweak(CGlobalsResource::kDisableAnimalSmelling)) {
        if (m_blackout[kSmelling] == 0.0f || fleeing) {
            if (now - m_lastSmell > m_smellPeriod) {
                m_lastSmell = now;
                SenseSmell();
                // A wounded animal still smells threats but is never drawn by scents.
                if (!IsWounded())
                    SenseSmellAttract();
            }
        } else {
            countDown(m_blackout[kSmelling]);
        }
    }
    if (!m_frame.Tweak(CGlobalsResource::kDisableAnimalHearing)) {
        if (m_blackout[kHearing] == 0.0f || fleeing) {
            // Hearing has no period and runs every frame. TakeNewSound keeps it from taking a
            // sound twice.
            SenseHearing();
            if (!IsWounded())
                SenseCallAttract();
        } else {
            countDown(m_blackout[kHearing]);
        }
        // This runs even while hearing is blacked out, so sounds already queued still arrive when
        // they are due.
        HandleHeardSounds();
    }
    // The timer counts down until it goes negative and then stops. A negative timer means no
    // attraction is running.
    if (m_attractionTimer >= 0.0f)
        m_attractionTimer -= dt;
}

void CAnimalAgent::HandleHeardSounds() {
    std::vector<CHeardSound> due;
    // Entries are handled in the order TakeDue gives them.
    m_heard.TakeDue(m_frame.now, &due);
    for (const CHeardSound& entry : due) {
        // A death while handling one entry drops the rest of the batch.
        if (m_wounds.IsDead())
            return;
        // Fear entries frighten the animal with the distance stored when the sound was heard.
        // Every other entry attracts it with the item id and duration taken at the time of the
        // call.
        if (entry.kind == CHeardSound::kFear) {
            LogSense("hear delay = FEAR");
            OnHeard(entry.sound, entry.distance);
        } else {
            LogSense("hear delay = ATTRACT");
            OnCallAttract(entry.itemId, entry.duration, entry.sound);
        }
    }
}

// Blocked by the ground between the two points, or by a cell of trees between
// them (the cells the two stand in do not count).
int CAnimalAgent::LineOfSight(const CMovableAgent& agent, const vec3& from, const vec3& to) const {
    // Without a level, every target is in sight.
    if (!m_frame.level)
        return 1;
    float t;
    vec3 normal;
    // Any hit of the segment on the terrain blocks the view; the hit point and normal are not
    // used.
    if (const CTerrain* terrain = m_frame.level->GetTerrain();
        terrain && terrain->IntersectSegment(from, to, &t, &normal))
        return 0;
    CTreeDensitySystem* density = m_frame.level->GetTreeDensitySystem();
    const vec3 direction = FlatDirection(from, to);
    const float length = HorizontalDistance(from, to);
    // Points straight above one another, or a NaN length, count as in sight, and the tree test is
    // skipped.
    if (!density || !(length > 0.0f))
        return 1;
    // The weights pick only the second of the four density categories.
    static const float kTreesOnly[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    if (!(density->DensityAlongSegment(from, direction, length, kTreesOnly, 0) > 0.0f))
        return 1;
    int trees = density->GetSampleValueCount(CTreeDensitySystem::kTrees);
    const bool fromTrees = density->GetDensityAt(from) == CTreeDensitySystem::kTrees;
    const bool toTrees = density->GetDensityAt(to) == CTreeDensitySystem::kTrees;
    // Each end standing in trees takes one tree sample off the count. For example, 2 tree samples
    // with the eye in trees leaves 1, which blocks the view; 1 sample with the eye in trees leaves
    // 0, which does not.
    trees -= (fromTrees ? 1 : 0) + (toTrees ? 1 : 0);
    return trees > 0 ? 0 : 1;
}

// The agent seen is the one with the smallest margin (distance less its sight
// radius) of those within their radius and the view angle that nothing hides.
// Candidates are tried by margin, so the ground between is asked of as few as
// possible: the answer is the one a walk of the list in its order gives.
void CAnimalAgent::SenseVision() {
    // With no body or no resource, nothing is seen.
    CFPSBody* own = Body();
    if (!own || !m_resource)
        return;
    const float sightFactor = GetSightFactor();
    const vec3 facing = BodyHeadingToDirection(own->GetHeading());
    const float halfView = m_resource->Senses().ViewAngle * 0.5f;
    const vec3 eye = own->GetPosition();
    // m_seen is a member reused across calls and is refilled from scratch each time.
    m_seen.clear();
    for (CMovableAgent* agent : m_targets) {
        CFPSBody* body = agent->GetBody();
        if (!body || agent->GetType(1) != kAgentMovable)
            continue;
        const vec3 there = body->GetPosition();
        const float d = Vec3Distance(eye, there);
        // The target's sight radius is multiplied by 10 to turn metres into world units, then
        // scaled by this animal's factor. A radius of 30 with a factor of 0.8 gives 240 units.
        const float radius = agent->GetSightRadius() * 10.0f * sightFactor;
        const float margin = d - radius;
        // Written as !(<= 0) so that a NaN margin is dropped as well.
        if (!(margin <= 0.0f))
            continue;
        // A target at distance zero skips the angle test and counts as in view.
        if (d > 0.0f) {
            // The clamp keeps acos inside its domain when rounding pushes the dot product past 1.
            const float c = std::clamp(Vec3Dot(facing, (there - eye) * (1.0f / d)), -1.0f, 1.0f);
            if (std::acos(c) * kRadToDeg > halfView)
                continue;
        }
        m_seen.push_back({agent, there, d, radius, margin});
    }
    // The stable sort keeps the order of m_targets among equal margins.
    std::stable_sort(m_seen.begin(), m_seen.end(),
                     [](const Sighting& a, const Sighting& b) { return a.margin < b.margin; });
    for (const Sighting& s : m_seen) {
        if (!LineOfSight(*s.agent, eye, s.position))
            continue;
        // At most one agent frightens the animal per look: the first one in margin order that
        // nothing hides.
        OnSeen(*s.agent, s.distance);
        LogSense("vision = %s at %dm (sight_radius(%dm) = %s_sight_radius(%dm) * my_factor(%.02f))",
                 s.agent->GetName(), Metres(s.distance), Metres(s.radius), s.agent->GetName(),
                 FloatToInt(s.agent->GetSightRadius()), double(sightFactor));
        return;
    }
}

void CAnimalAgent::SenseSmell() {
    CFPSBody* own = Body();
    if (!own || !m_frame.globals)
        return;
    // The smell distance is multiplied by 10 to turn metres into world units.
    const float smellDistance = GetSmellDistance() * 10.0f;
    const vec3 here = own->GetPosition();
    CMovableAgent* candidate = nullptr;
    float candidateDistance = 0.0f, candidateArea = 0.0f, stomper = 0.0f, wind = 0.0f;
    for (CMovableAgent* agent : m_targets) {
        CFPSBody* body = agent->GetBody();
        if (!body)
            continue;
        const float d = Vec3Distance(here, body->GetPosition());
        if (!(d < smellDistance))
            continue;
        const float scent = agent->GetScentFactor();
        const float windFactor = WindFactor(FlatDirection(here, body->GetPosition()));
        // For example, a 500-unit smell distance, a scent of 0.5 and a wind factor of 0.4 give an
        // area of 100 units, so a target 80 units away is smelled.
        const float area = scent * smellDistance * windFactor;
        // A later target that passes replaces an earlier one, so the last passing target in
        // m_targets wins, not the nearest.
        if (d < area) {
            candidate = agent;
            candidateDistance = d;
            candidateArea = area;
            stomper = scent;
            wind = windFactor;
        }
    }
    if (!candidate)
        return;
    OnSmelled(*candidate, candidateDistance);
    LogSense("smell = %s at %dm (smell_area(%dm) = %dm * stomper(%.02f) * wind_factor(%.02f))",
             candidate->GetName(), Metres(candidateDistance), Metres(candidateArea),
             Metres(smellDistance), double(stomper), double(wind));
}

void CAnimalAgent::SenseHearing() {
    CFPSBody* own = Body();
    if (!own || !m_frame.globals)
        return;
    const float hearFactor = GetHearFactor();
    const float speed = m_frame.globals->GetSoundSpeed();
    const vec3 here = own->GetPosition();
    // m_heardUpTo is indexed with the same t as m_targets, so it must have at least as many
    // entries.
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CMovableAgent* agent = m_targets[t];
        // This is a reference, so TakeNewSound moves this target's mark forward.
        float& heardUpTo = m_heardUpTo[t].sounds;
        // Every sound newer than the mark as it stood before this walk is taken, even when the
        // list is out of time order.
        const float before = heardUpTo;
        for (const CSoundEvent& sound : agent->EmittedSounds()) {
            if (!TakeNewSound(sound, before, heardUpTo))
                continue;
            const Hearing h = HearingOf(sound, here, hearFactor, speed);
            if (!h.heard)
                continue;
            // Only fear entries carry the distance; OnHeard reads it later.
            CHeardSound entry = HeardEntry(CHeardSound::kFear, h, sound);
            entry.distance = h.distance;
            m_heard.Push(entry);
            LogSense(
                "hear = %s at %dm (sound_radius[%s](%dm) = %dm * my_hear_factor(%.02f)), "
                "delay = %.02fs",
                agent->GetName(), Metres(h.distance), SoundName(sound.Sound), Metres(h.radius),
                FloatToInt(sound.Loudness), double(hearFactor), double(entry.due - sound.Time));
        }
    }
}

// An attraction running while the animal flees: its source is rejected for good.
void CAnimalAgent::RejectAttractionOnFright() {
    // The source inserted may be -1, the id of a hotspot. After that, Rejected(-1) in
    // SenseHotspotAttract turns away every hotspot for good.
    if (m_attractionTimer >= 0.0f && m_aiState == kFleeing) {
        m_rejected.insert(m_attractionSource);
        m_attractionSource = -1;
        m_attractionTimer = -1.0f;
    }
}

bool CAnimalAgent::OpenToAttraction() {
    RejectAttractionOnFright();
    // Any state other than kUnaware cancels a running attraction as well as refusing a new one.
    if (m_aiState != kUnaware) {
        m_attractionTimer = -1.0f;
        return false;
    }
    return true;
}

void CAnimalAgent::SenseSmellAttract() {
    if (!OpenToAttraction())
        return;
    const vec3 here = BodyPosition();
    // The scent distance is multiplied by 10 to turn metres into world units.
    const float area = GetScentDistance() * 10.0f;
    CAnimalAttractant* candidate = nullptr;
    vec3 candidatePosition;
    float candidateDistance = 0.0f, candidateArea = 0.0f, stomper = 0.0f, wind = 0.0f;
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CMovableAgent* agent = m_targets[t];
        // A target without a hunter is skipped by the loop condition.
        CAnimalHunter* hunter = m_heardUpTo[t].hunter;
        for (int i = 0; hunter && i < hunter->GetAttractantCount(); ++i) {
            CAnimalAttractant* item = hunter->GetAttractant(i);
            vec3 position;
            if (!item || Rejected(item->GetAttractantId()) ||
                !item->AttractsAnimal(*this, &position))
                continue;
            // Each item gets a fresh 50% roll on each pass. The chance drops to 25% while a
            // different source's attraction is running.
            float chance = 0.5f;
            if (m_attractionTimer >= 0.0f && item->GetAttractantId() != m_attractionSource)
                chance *= 0.5f;
            if (!(GetGlobalRandom().NextFloat() < chance))
                continue;
            const float d = Vec3Distance(position, here);
            const float windFactor = WindFactor(FlatDirection(here, position));
            const float area2 = agent->GetScentFactor() * area * windFactor;
            // The d < area test caps the reach when scent times wind is above 1. As in SenseSmell,
            // the last passing item wins.
            if (d < area && d < area2) {
                candidate = item;
                candidatePosition = position;
                candidateDistance = d;
                candidateArea = area2;
                stomper = agent->GetScentFactor();
                wind = windFactor;
            }
        }
    }
    if (!candidate)
        return;
    OnSmellAttract(*candidate, candidatePosition);
    LogSense(
        "attracted by = %s at %dm (smell_area(%dm) = %dm * stomper(%.02f) * wind_factor(%.02f))",
        candidate->GetAttractantName(), Metres(candidateDistance), Metres(candidateArea),
        Metres(area), double(stomper), double(wind));
}

void CAnimalAgent::SenseCallAttract() {
    if (!OpenToAttraction())
        return;
    const float hearFactor = GetHearFactor();
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CMovableAgent* agent = m_targets[t];
        CAnimalHunter* hunter = m_heardUpTo[t].hunter;
        // Only hunters' calls can attract the animal.
        if (hunter && agent->GetType(2) == kAgentHunter)
            SenseCallsOf(*agent, *hunter, hearFactor, &m_heardUpTo[t].calls);
    }
}

void CAnimalAgent::SenseCallsOf(CMovableAgent& agent, CAnimalHunter& hunter, float hearFactor,
                                float* heardUpTo) {
    const vec3 here = BodyPosition();
    // Without globals, the speed is 0, so calls are due at once.
    const float speed = m_frame.globals ? m_frame.globals->GetSoundSpeed() : 0.0f;
    const float before = *heardUpTo;
    for (const CSoundEvent& call : hunter.GetCallSounds()) {
        // The mark moves on before the item, rejection and roll checks, so a call that fails any
        // of them is never tried again.
        if (!TakeNewSound(call, before, *heardUpTo))
            continue;
        // The attracting item is looked up by the call's sound type.
        CAnimalAttractant* item = hunter.GetItemAttractant(call.Sound);
        vec3 position;
        if (!item || Rejected(item->GetAttractantId()) || !item->AttractsAnimal(*this, &position))
            continue;
        float chance = 0.5f;
        if (m_attractionTimer >= 0.0f && item->GetAttractantId() != m_attractionSource)
            chance *= 0.5f;
        if (!(GetGlobalRandom().NextFloat() < chance))
            continue;
        // The range check comes after the roll, so the roll is spent even on a call out of range.
        const Hearing h = HearingOf(call, here, hearFactor, speed);
        if (!h.heard)
            continue;
        CHeardSound entry = HeardEntry(CHeardSound::kAttract, h, call);
        entry.itemId = item->GetAttractantId();
        entry.duration = item->GetAttractionDuration();
        m_heard.Push(entry);
        LogSense(
            "attracted by = %s at %dm (call_radius[%s](%dm) = %dm * my_hear_factor(%.02f)), "
            "delay = %.02fs",
            agent.GetName(), Metres(h.distance), item->GetAttractantName(), Metres(h.radius),
            FloatToInt(call.Loudness), double(hearFactor), double(entry.due - call.Time));
    }
}

int CAnimalAgent::SenseHotspotAttract(const vec3& position) {
    // This is also called from other animals' AttractSameKind, outside this animal's own update,
    // so it refreshes its frame first.
    RefreshFrame();
    // The timer test is > 0 here, whereas the other attractions test >= 0, so a timer sitting at
    // exactly 0 does not block a hotspot.
    if (m_wounds.IsDead() || !m_frame.globals || m_attractionTimer > 0.0f ||
        m_aiState != kUnaware || IsWounded() || Rejected(-1) || !IsFiniteVector(position))
        return 0;
    const vec3 here = BodyPosition();
    const float area = GetScentDistance() * 10.0f;
    const float d = Vec3Distance(position, here);
    const float windFactor = WindFactor(FlatDirection(here, position));
    // Written with negations so that a NaN distance or wind factor refuses the hotspot.
    if (!(d < area) || !(d < area * windFactor))
        return 0;
    // The source -1 marks a hotspot, the blackout goes to smelling, and the smell animation is
    // asked for.
    Attract(position, m_frame.globals->GetHotspotAttractantTimer(), -1, kSmelling, true);
    LogSense("attracted by = hotspot at %dm (smell_area(%dm) = %dm * wind_factor(%.02f))",
             Metres(d), Metres(area * windFactor), Metres(area), double(windFactor));
    // Returning 1 lets AttractSameKind count the animals drawn.
    return 1;
}

int CAnimalAgent::AttractSameKind() {
    std::vector<CAgent*> agents;
    CollectAgents(&agents);
    const vec3 here = BodyPosition();
    int attracted = 0;
    for (CAgent* a : agents) {
        auto* animal = dynamic_cast<CAnimalAgent*>(a);
        // The hotspot is this animal's own place. Only other animals with the same type and the
        // same name are offered it.
        if (animal && animal != this && a->GetType(-1) == GetType(-1) &&
            std::string(a->GetName()) == GetName())
            attracted += animal->SenseHotspotAttract(here);
    }
    return attracted;
}

// ---- reactions

void CAnimalAgent::MarkStimulus(const vec3& position) {
    // While m_keepFirstStimulus is zero, the first stimulus position follows every new stimulus.
    m_stimulusPosition = position;
    if (m_keepFirstStimulus == 0.0f)
        m_firstStimulusPosition = position;
    m_stimulus = 1;
    m_attention = 1.0f;
    m_lastStimulusTime = m_frame.now;
}

// The fright of a perception: ALERT for a calm animal beyond the flee distance
// (and not a loud sound), FLEEING otherwise; then the group hears of it.
void CAnimalAgent::Fright(const vec3& position, float distance, float fleeDistance, int sense,
                          bool loud) {
    if (m_wounds.IsDead() || !IsFiniteVector(position))
        return;
    const SeasonBehavior& b = Behavior();
    MarkStimulus(position);
    m_fleeFrom = position;
    // The flee distance is multiplied by 10 to turn metres into world units. With
    // SightFleeDistance 50, an unaware animal that sees a hunter 600 units away turns alert; at
    // 400 units it flees.
    if (m_aiState == kUnaware && distance > fleeDistance * 10.0f && !loud) {
        m_aiState = kAlert;
        const std::string& sound = m_resource->General().AlertSound[m_gender];
        // The alert call is not played when runMode is 2.
        if (!sound.empty() && m_frame.runMode != 2)
            PlaySound3D(sound.c_str(), BodyPosition(), 1.0f, 1.0f);
        m_alertTime = Uniform(b.MinAlertTime, b.MaxAlertTime);
        // The blackout is longest for an animal of value 0, which gets the max time, and shortest
        // for value 1, which gets the min time.
        m_blackout[sense] =
            b.MinSenseBlackoutTime +
            (1.0f - GetAnimalValue()) * (b.MaxSenseBlackoutTime - b.MinSenseBlackoutTime);
    } else {
        // A fleeing animal keeps the way it chose until its direction timer runs
        // out: while it flees every sense runs, and every footstep or glimpse of
        // every hunter would choose (and lay round the trees) a new way each frame.
        // The way it chooses next flees from the latest threat.
        const bool keepWay = m_aiState == kFleeing && m_frame.now < m_directionTimer;
        m_aiState = kFleeing;
        m_fleeingTime = Uniform(b.MinFleeingTime, b.MaxFleeingTime);
        if (!keepWay)
            ChooseMoveDirection(nullptr);
        // A fleeing animal blacks the sense out only for the minimum time.
        m_blackout[sense] = b.MinSenseBlackoutTime;
    }
    // Every fright, alert or flight, tells the group and then forces a speed update.
    AlertGroup();
    UpdateMoveSpeed(1);
}

void CAnimalAgent::Frighten(const vec3& from) {
    RefreshFrame();
    // A distance of 0 with the loud flag always takes the fleeing branch of Fright.
    Fright(from, 0.0f, 0.0f, kHearing, true);
}

void CAnimalAgent::OnSeen(CMovableAgent& agent, float distance) {
    // A target without a body is placed at the animal's own position.
    Fright(agent.GetBody() ? agent.GetBody()->GetPosition() : BodyPosition(), distance,
           Behavior().SightFleeDistance, kVision, false);
}

void CAnimalAgent::OnSmelled(CMovableAgent& agent, float distance) {
    // The smell animation starts only when none is running, and plays 2 to 6 times depending on
    // animal value.
    if (!m_smellAnimation) {
        m_smellAnimation = 1;
        m_smellAnimationCount = 2.0f + 4.0f * GetAnimalValue();
    }
    Fright(agent.GetBody() ? agent.GetBody()->GetPosition() : BodyPosition(), distance,
           Behavior().SmellFleeDistance, kSmelling, false);
}

void CAnimalAgent::OnHeard(const CSoundEvent& sound, float distance) {
    // These three sound types are loud: they make an unaware animal flee at any distance instead
    // of turning alert.
    const bool loud = sound.Sound == kSoundWeaponFire || sound.Sound == kSoundMotorVehicle ||
                      sound.Sound == kSoundHunterStart;
    Fright(sound.Position, distance, Behavior().HearFleeDistance, kHearing, loud);
}

// The common step of the attractions (scents, calls, hotspots).
void CAnimalAgent::Attract(const vec3& position, float duration, int32_t source, int sense,
                           bool smell) {
    if (m_wounds.IsDead() || !IsFiniteVector(position))
        return;
    // The mode is reset only at a move mode below 2, with no attraction running and behavior flag
    // 0 off.
    if (m_targetMoveMode < 2 && m_attractionTimer < 0.0f && !m_behaviorFlags[0])
        SetMode(0);
    if (smell && !m_smellAnimation) {
        m_smellAnimation = 1;
        m_smellAnimationCount = 2.0f + 4.0f * GetAnimalValue();
    }
    MarkStimulus(position);
    // A non-finite duration becomes 0, which UpdateSenses takes below zero on the next frame.
    m_attractionTimer = std::isfinite(duration) ? duration : 0.0f;
    m_attractionSource = source;
    m_attractionPosition = position;
    m_blackout[sense] = Behavior().MinSenseBlackoutTime;
}

void CAnimalAgent::OnSmellAttract(CAnimalAttractant& item, const vec3& position) {
    Attract(position, item.GetAttractionDuration(), item.GetAttractantId(), kSmelling, true);
}

void CAnimalAgent::OnCallAttract(int32_t itemId, float duration, const CSoundEvent& sound) {
    Attract(sound.Position, duration, itemId, kHearing, false);
}

void CAnimalAgent::AlertGroup() {
    const CObjectRef group = GetGroupReference();
    // An animal without a valid group alerts no one.
    if (!group.IsValid())
        return;
    // Only mates in the same group are told, and never the animal itself.
    for (CAnimalAgent* mate : m_mates)
        if (mate != this && mate->GetGroupReference() == group)
            mate->OnGroupAlert(*this);
}

void CAnimalAgent::OnGroupAlert(CAnimalAgent& alerting) {
    // An alerted mate gains full attention and the alerting animal's position as its stimulus. Its
    // AI state, flee point and stimulus time stay as they were.
    if (m_wounds.IsDead() || m_aiState != kUnaware)
        return;
    m_stimulusPosition = alerting.BodyPosition();
    if (m_keepFirstStimulus == 0.0f)
        m_firstStimulusPosition = m_stimulusPosition;
    m_stimulus = 1;
    m_attention = 1.0f;
}
