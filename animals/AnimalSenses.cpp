/*
 * Runs an animal's senses of sight, smell and hearing, and its pull toward hunters' attractants
 * and calls, handing each finding to the animal through its OnSeen, OnSmelled, OnHeard,
 * OnSmellAttract and OnCallAttract callbacks. Update drives everything each frame. It lowers
 * attention, then runs vision and smell at their own periods and hearing every frame, unless that
 * sense is blacked out and the animal is not fleeing. Heard sounds are queued with a travel delay
 * and handled once due. m_targets and m_heardUpTo are parallel vectors kept in step by AddTarget,
 * RemoveTarget and Clear; StartClocks and ComputeFactors set the periods and sense factors that
 * the senses read.
 */
#include "animals/AnimalSenses.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>

#include "agents/AnimalHunter.h"
#include "agents/FPSBody.h"
#include "animals/AnimalAgent.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "data/AnimalResource.h"
#include "data/AnimalVocabulary.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/core/Log.h"
#include "engine/world/Terrain.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

// Degrees per radian (180 / pi), for comparing the view angle.
constexpr float kRadToDeg = 57.29578f;

// World units are tenths of a metre in the log lines; 250 units log as 25 m.
int Metres(float units) {
    return FloatToInt(units * 0.1f);
}

// The horizontal unit vector from a to b; zero when they share x and z.
vec3 FlatDirection(const vec3& a, const vec3& b) {
    vec3 d(b.x - a.x, 0.0f, b.z - a.z);
    const float length = Vec3Length(d);
    // A non-finite length, from an overflowing or non-finite point, also yields the zero vector
    // rather than a NaN direction.
    return length > 0.0f && std::isfinite(length) ? d * (1.0f / length) : vec3();
}

// A type outside the name table is never used as an index.
const char* SoundName(int type) {
    return type >= 0 && type < CGlobalsResource::kSoundTypeCount
               ? CGlobalsResource::kSoundTypeNames[type]
               : "";
}

// A sound made after the last one taken from its source (before), at a real
// place; moves upTo on to it. Each sound is taken once.
bool TakeNewSound(const CSoundEvent& sound, float before, float& upTo) {
    // The negated comparison also rejects a sound whose time is NaN. before stays fixed while upTo
    // grows, so several new sounds in one list are all taken whatever their order.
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
    // Example: loudness 5 and hearFactor 1.2 give a radius of 60 units; a sound 40 units away is
    // heard.
    h.radius = sound.Loudness * 10.0f * hearFactor;
    h.distance = Vec3Distance(here, sound.Position);
    h.heard = h.distance <= h.radius;
    // The 0.1 turns units into metres before dividing by the speed: 40 units at speed 340 is due
    // about 0.012 s after the sound was made.
    h.due = (speed > 0.0f ? h.distance * 0.1f / speed : 0.0f) + sound.Time;
    return h;
}

// The heard sounds' entry of a sound heard so, of the kind given.
CHeardSound HeardEntry(uint32_t kind, const Hearing& h, const CSoundEvent& sound) {
    // distance, itemId and duration are left for the caller to fill in, since only some kinds use
    // them.
    CHeardSound entry;
    entry.kind = kind;
    entry.due = h.due;
    entry.sound = sound;
    return entry;
}

}  // namespace

// 1 - (1 - w) x SmellRadiusWindInfluence, w the share of the wind blowing from
// the direction of the target.
float CAnimalSenses::WindFactor(const vec3& toTarget) const {
    const CAnimalFrame& facts = m_animal.Frame();
    // Wind blowing away from the target is clamped to no share, not a negative one.
    const float w = std::max(0.0f, Vec3Dot(facts.windFrom, toTarget));
    const float influence = facts.globals ? facts.globals->GetSmellRadiusWindInfluence() : 0.0f;
    // Example: with influence 0.5, wind straight from the target (w = 1) gives 1, and crosswind (w
    // = 0) gives 0.5. Without globals the influence is 0 and the factor is 1.
    return 1.0f - (1.0f - w) * influence;
}

void CAnimalSenses::Update() {
    const CAnimalFrame& facts = m_animal.Frame();
    // A dead animal senses nothing and does not count its blackouts or attraction down.
    if (m_animal.Wounds().IsDead())
        return;
    const float dt = facts.dt, now = facts.now;
    if (m_attention != 0.0f) {
        // Attention falls at 0.2 a second, so the 1 set by MarkStimulus reaches 0 after 5 seconds.
        m_attention -= 0.2f * dt;
        if (m_attention <= 0.0f)
            m_attention = 0.0f;
    }
    const bool fleeing = m_animal.GetAiState() == CAnimalAgent::kFleeing;
    auto countDown = [dt](float& blackout) { blackout = std::max(0.0f, blackout - dt); };
    if (!facts.Tweak(CGlobalsResource::kDisableAnimalVision)) {
        // Fleeing overrides a blackout; the blackout also stops counting down while the animal
        // flees.
        if (m_blackout[kVision] == 0.0f || fleeing) {
            // StartClocks may put the last time in the future, which delays the first look by a
            // random phase.
            if (now - m_lastVision > m_visionPeriod) {
                m_lastVision = now;
                SenseVision();
            }
        } else {
            countDown(m_blackout[kVision]);
        }
    }
    if (!facts.Tweak(CGlobalsResource::kDisableAnimalSmelling)) {
        if (m_blackout[kSmelling] == 0.0f || fleeing) {
            if (now - m_lastSmell > m_smellPeriod) {
                m_lastSmell = now;
                SenseSmell();
                if (!m_animal.Wounds().IsWounded())
                    SenseSmellAttract();
            }
        } else {
            countDown(m_blackout[kSmelling]);
        }
    }
    if (!facts.Tweak(CGlobalsResource::kDisableAnimalHearing)) {
        if (m_blackout[kHearing] == 0.0f || fleeing) {
            // Hearing has no period, because TakeNewSound takes each sound only once however often
            // it runs.
            SenseHearing();
            if (!m_animal.Wounds().IsWounded())
                SenseCallAttract();
        } else {
            countDown(m_blackout[kHearing]);
        }
        // Sounds already queued still land during a hearing blackout; only new sounds are not
        // listened for.
        HandleHeardSounds();
    }
    // The timer counts past zero into the negatives, which is what marks that no attraction is
    // running.
    if (m_attractionTimer >= 0.0f)
        m_attractionTimer -= dt;
}

void CAnimalSenses::HandleHeardSounds() {
    const CAnimalFrame& facts = m_animal.Frame();
    std::vector<CHeardSound> due;
    // The due entries are taken out of the queue first; if a handler kills the animal, the rest
    // are dropped.
    m_heard.TakeDue(facts.now, &due);
    for (const CHeardSound& entry : due) {
        if (m_animal.Wounds().IsDead())
            return;
        if (entry.kind == CHeardSound::kFear) {
            m_animal.LogSense("hear delay = FEAR");
            m_animal.OnHeard(entry.sound, entry.distance);
        } else {
            m_animal.LogSense("hear delay = ATTRACT");
            m_animal.OnCallAttract(entry.itemId, entry.duration, entry.sound);
        }
    }
}

// Blocked by the ground between the two points, or by a cell of trees between
// them (the cells the two stand in do not count).
int CAnimalSenses::LineOfSight(const vec3& from, const vec3& to) const {
    const CAnimalFrame& facts = m_animal.Frame();
    // With no level there is nothing to block sight.
    if (!facts.level)
        return 1;
    float t;
    vec3 normal;
    if (const CTerrain* terrain = facts.level->GetTerrain();
        terrain && terrain->IntersectSegment(from, to, &t, &normal))
        return 0;
    CTreeDensitySystem* density = facts.level->GetTreeDensitySystem();
    const vec3 direction = FlatDirection(from, to);
    const float length = HorizontalDistance(from, to);
    // A segment with no horizontal length, as between two points one above the other, is never
    // blocked by trees.
    if (!density || !(length > 0.0f))
        return 1;
    // A mask that weighs only the tree channel of the density system.
    static const float kTreesOnly[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    if (!(density->DensityAlongSegment(from, direction, length, kTreesOnly, 0) > 0.0f))
        return 1;
    int trees = density->GetSampleValueCount(CTreeDensitySystem::kTrees);
    const bool fromTrees = density->GetDensityAt(from) == CTreeDensitySystem::kTrees;
    const bool toTrees = density->GetDensityAt(to) == CTreeDensitySystem::kTrees;
    // Example: three tree samples along the line with both ends standing in trees leave one, so
    // sight is blocked; two samples leave none, so the target is seen.
    trees -= (fromTrees ? 1 : 0) + (toTrees ? 1 : 0);
    return trees > 0 ? 0 : 1;
}

// The agent seen is the one with the smallest margin (distance less its sight
// radius) of those within their radius and the view angle that nothing hides.
// Candidates are tried by margin, so the ground between is asked of as few as
// possible: the answer is the one a walk of the list in its order gives.
void CAnimalSenses::SenseVision() {
    CFPSBody* own = m_animal.Body();
    if (!own || !m_animal.GetResource())
        return;
    const float sightFactor = GetSightFactor();
    const vec3 facing = BodyHeadingToDirection(own->GetHeading());
    const float halfView = m_animal.GetResource()->Senses().ViewAngle * 0.5f;
    const vec3 eye = own->GetPosition();
    m_seen.clear();
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CMovableAgent* agent = m_targets[t];
        CFPSBody* body = agent->GetBody();
        // Only targets whose GetType(1) is kAgentMovable and which frighten the animal can be
        // seen.
        if (!body || agent->GetType(1) != kAgentMovable || !Frightens(t))
            continue;
        const vec3 there = body->GetPosition();
        const float d = Vec3Distance(eye, there);
        // Example: a sight radius of 30 becomes 300 units, and times a factor of 0.8 gives 240; an
        // agent 200 units away has a margin of -40.
        const float radius = agent->GetSightRadius() * 10.0f * sightFactor;
        const float margin = d - radius;
        // The negated test also drops a NaN margin.
        if (!(margin <= 0.0f))
            continue;
        // An agent at the eye itself skips the angle test, which would otherwise divide by zero.
        if (d > 0.0f) {
            // Clamping keeps rounding just past ±1 from making acos return NaN.
            const float c = std::clamp(Vec3Dot(facing, (there - eye) * (1.0f / d)), -1.0f, 1.0f);
            if (std::acos(c) * kRadToDeg > halfView)
                continue;
        }
        m_seen.push_back({agent, there, d, radius, margin});
    }
    // A stable sort keeps the list order among equal margins, so ties go to the earlier target.
    std::stable_sort(m_seen.begin(), m_seen.end(),
                     [](const Sighting& a, const Sighting& b) { return a.margin < b.margin; });
    for (const Sighting& s : m_seen) {
        if (!LineOfSight(eye, s.position))
            continue;
        m_animal.OnSeen(*s.agent, s.distance);
        m_animal.LogSense(
            "vision = %s at %dm (sight_radius(%dm) = %s_sight_radius(%dm) * my_factor(%.02f))",
            s.agent->GetName(), Metres(s.distance), Metres(s.radius), s.agent->GetName(),
            FloatToInt(s.agent->GetSightRadius()), double(sightFactor));
        // Only one agent is reported per look: the first by margin that the ground and trees leave
        // visible.
        return;
    }
}

void CAnimalSenses::SenseSmell() {
    const CAnimalFrame& facts = m_animal.Frame();
    CFPSBody* own = m_animal.Body();
    if (!own || !facts.globals)
        return;
    // Example: a smell distance of 50 becomes 500 units.
    const float smellDistance = GetSmellDistance() * 10.0f;
    const vec3 here = own->GetPosition();
    CMovableAgent* candidate = nullptr;
    float candidateDistance = 0.0f, candidateArea = 0.0f, stomper = 0.0f, wind = 0.0f;
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CMovableAgent* agent = m_targets[t];
        CFPSBody* body = agent->GetBody();
        if (!body || !Frightens(t))
            continue;
        const float d = Vec3Distance(here, body->GetPosition());
        if (!(d < smellDistance))
            continue;
        const float scent = agent->GetScentFactor();
        const float windFactor = WindFactor(FlatDirection(here, body->GetPosition()));
        // Example: scent 0.6 and a wind factor of 0.75 over 500 units give an area of 225, so a
        // target 200 units away is smelled.
        const float area = scent * smellDistance * windFactor;
        // A later target that qualifies replaces an earlier one, so the last in list order is
        // reported, not the nearest.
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
    m_animal.OnSmelled(*candidate, candidateDistance);
    m_animal.LogSense(
        "smell = %s at %dm (smell_area(%dm) = %dm * stomper(%.02f) * wind_factor(%.02f))",
        candidate->GetName(), Metres(candidateDistance), Metres(candidateArea),
        Metres(smellDistance), double(stomper), double(wind));
}

void CAnimalSenses::SenseHearing() {
    const CAnimalFrame& facts = m_animal.Frame();
    CFPSBody* own = m_animal.Body();
    if (!own || !facts.globals)
        return;
    const float hearFactor = GetHearFactor();
    const float speed = facts.globals->GetSoundSpeed();
    const vec3 here = own->GetPosition();
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CMovableAgent* agent = m_targets[t];
        float& heardUpTo = m_heardUpTo[t].sounds;
        const float before = heardUpTo;
        for (const CSoundEvent& sound : agent->EmittedSounds()) {
            // A sound from a target that does not frighten is still marked taken, so it is not
            // heard later when the cheat changes.
            if (!TakeNewSound(sound, before, heardUpTo) || !Frightens(t))
                continue;
            const Hearing h = HearingOf(sound, here, hearFactor, speed);
            if (!h.heard)
                continue;
            CHeardSound entry = HeardEntry(CHeardSound::kFear, h, sound);
            entry.distance = h.distance;
            m_heard.Push(entry);
            m_animal.LogSense(
                "hear = %s at %dm (sound_radius[%s](%dm) = %dm * my_hear_factor(%.02f)), "
                "delay = %.02fs",
                agent->GetName(), Metres(h.distance), SoundName(sound.Sound), Metres(h.radius),
                FloatToInt(sound.Loudness), double(hearFactor), double(entry.due - sound.Time));
        }
    }
}

// Whatever is not a hunter frightens always; a hunter (his sight, his smell, every
// sound he makes: steps, shots, his horse or vehicle) only while the "No Fear
// Animals" cheat is off.
bool CAnimalSenses::Frightens(size_t target) const {
    // Non-hunter targets have a null hunter entry in m_heardUpTo, so they always frighten.
    return m_animal.Frame().huntersFrighten || !m_heardUpTo[target].hunter;
}

// An attraction running while the animal flees: its source is rejected for good.
void CAnimalSenses::RejectAttractionOnFright() {
    // Attraction is running only while the timer is 0 or more.
    if (m_attractionTimer >= 0.0f && m_animal.GetAiState() == CAnimalAgent::kFleeing) {
        // The source id joins m_rejected, which DrawnBy consults before anything else, so that
        // attractant never draws the animal again.
        m_rejected.insert(m_attractionSource);
        m_attractionSource = -1;
        m_attractionTimer = -1.0f;
    }
}

bool CAnimalSenses::OpenToAttraction() {
    RejectAttractionOnFright();
    // An aware or fleeing animal also ends any attraction already running.
    if (m_animal.GetAiState() != CAnimalAgent::kUnaware) {
        m_attractionTimer = -1.0f;
        return false;
    }
    return true;
}

bool CAnimalSenses::DrawnBy(CAnimalAttractant* item, vec3* position) {
    // AttractsAnimal fills in the position the animal would go to.
    if (!item || Rejected(item->GetAttractantId()) || !item->AttractsAnimal(m_animal, position))
        return false;
    float chance = 0.5f;
    if (m_attractionTimer >= 0.0f && item->GetAttractantId() != m_attractionSource)
        chance *= 0.5f;
    // Each call rolls anew, so the same item may draw the animal on a later sense.
    return GetGlobalRandom().NextFloat() < chance;
}

void CAnimalSenses::SenseSmellAttract() {
    if (!OpenToAttraction())
        return;
    const vec3 here = m_animal.BodyPosition();
    const float area = GetScentDistance() * 10.0f;
    CAnimalAttractant* candidate = nullptr;
    vec3 candidatePosition;
    float candidateDistance = 0.0f, candidateArea = 0.0f, stomper = 0.0f, wind = 0.0f;
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CMovableAgent* agent = m_targets[t];
        CAnimalHunter* hunter = m_heardUpTo[t].hunter;
        for (int i = 0; hunter && i < hunter->GetAttractantCount(); ++i) {
            CAnimalAttractant* item = hunter->GetAttractant(i);
            vec3 position;
            // The random roll happens before the distance checks, so every eligible item consumes
            // one draw even when out of range.
            if (!DrawnBy(item, &position))
                continue;
            const float d = Vec3Distance(position, here);
            const float windFactor = WindFactor(FlatDirection(here, position));
            const float area2 = agent->GetScentFactor() * area * windFactor;
            // Both the bare scent distance and the wind- and scent-scaled area must hold; as with
            // smell, the last item that qualifies wins.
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
    m_animal.OnSmellAttract(*candidate, candidatePosition);
    m_animal.LogSense(
        "attracted by = %s at %dm (smell_area(%dm) = %dm * stomper(%.02f) * wind_factor(%.02f))",
        candidate->GetAttractantName(), Metres(candidateDistance), Metres(candidateArea),
        Metres(area), double(stomper), double(wind));
}

void CAnimalSenses::SenseCallAttract() {
    if (!OpenToAttraction())
        return;
    const float hearFactor = GetHearFactor();
    for (size_t t = 0; t < m_targets.size(); ++t) {
        CMovableAgent* agent = m_targets[t];
        CAnimalHunter* hunter = m_heardUpTo[t].hunter;
        // Calls are listened to only from targets with a hunter record whose GetType(2) is
        // kAgentHunter.
        if (hunter && agent->GetType(2) == kAgentHunter)
            SenseCallsOf(*agent, *hunter, hearFactor, &m_heardUpTo[t].calls);
    }
}

void CAnimalSenses::SenseCallsOf(CMovableAgent& agent, CAnimalHunter& hunter, float hearFactor,
                                 float* heardUpTo) {
    const CAnimalFrame& facts = m_animal.Frame();
    const vec3 here = m_animal.BodyPosition();
    const float speed = facts.globals ? facts.globals->GetSoundSpeed() : 0.0f;
    const float before = *heardUpTo;
    for (const CSoundEvent& call : hunter.GetCallSounds()) {
        // Taken before the attraction roll, so a call that fails the roll or is out of range is
        // never heard later.
        if (!TakeNewSound(call, before, *heardUpTo))
            continue;
        CAnimalAttractant* item = hunter.GetItemAttractant(call.Sound);
        vec3 position;
        // DrawnBy rejects a null item, so a call with no matching attractant goes unused.
        if (!DrawnBy(item, &position))
            continue;
        const Hearing h = HearingOf(call, here, hearFactor, speed);
        if (!h.heard)
            continue;
        CHeardSound entry = HeardEntry(CHeardSound::kAttract, h, call);
        entry.itemId = item->GetAttractantId();
        entry.duration = item->GetAttractionDuration();
        m_heard.Push(entry);
        m_animal.LogSense(
            "attracted by = %s at %dm (call_radius[%s](%dm) = %dm * my_hear_factor(%.02f)), "
            "delay = %.02fs",
            agent.GetName(), Metres(h.distance), item->GetAttractantName(), Metres(h.radius),
            FloatToInt(call.Loudness), double(hearFactor), double(entry.due - call.Time));
    }
}

// The sense factors at the least and the most attention, with their log lines.
void CAnimalSenses::ComputeFactors(float value) {
    const CAnimalFrame& facts = m_animal.Frame();
    const CGlobalsResource* g = facts.globals;
    if (!g)
        return;
    if (CLog* log = GetGameLog(); log && facts.Tweak(CGlobalsResource::kLogAnimalSenses))
        log->Debug("*** ANIMAL SENSES CALCULATION FOR %s %s, animal value = %.02f ***",
                   m_animal.GetName(), kAnimalGenderNames[m_animal.GetGender()], double(value));
    // The animal value blends the size factors: min 0.8, max 1.2 and value 0.5 give 1.0.
    const float size =
        g->GetSensesFactorMinAnimalSize() +
        value * (g->GetSensesFactorMaxAnimalSize() - g->GetSensesFactorMinAnimalSize());
    const float gameplay = g->GetSensesFactorGameplay(facts.gameplayLevel);
    const float attention[2] = {g->GetSensesFactorMinAttention(), g->GetSensesFactorMaxAttention()};
    const float frustumMul = facts.level ? facts.level->GetResource().GetFrustumMul() : 1.0f;
    const AnimalSenses& senses = m_animal.GetResource()->Senses();
    // A nose of 2 or more (or a gameplay factor of 2 or more) leaves no scent
    // distance: it never turns negative, which would also turn the sign of the
    // product when both are past 2.
    const float scent = g->GetScentDistance() * std::max(0.0f, 2.0f - senses.Smell) *
                        std::max(0.0f, 2.0f - gameplay);
    for (int i = 0; i < 2; ++i) {
        // Index 0 is built from the min attention and index 1 from the max.
        m_sightFactor[i] = senses.Sight * frustumMul * size * gameplay * attention[i];
        m_smellDistance[i] = g->GetSmellDistance() * senses.Smell * size * gameplay * attention[i];
        m_hearFactor[i] = senses.Hearing * size * gameplay * attention[i];
    }
    // The scent distance's indices run the other way from the factors above.
    m_scentDistance[0] = scent * attention[1];  // the calm animal's, the larger
    m_scentDistance[1] = scent * attention[0];
    static const char* const kEnd[2] = {"min", "max"};
    for (int i = 0; i < 2; ++i)
        LogFactor(
            "   sight_factor_%s_attention(%.02f) = my_sight_factor(%.02f) * "
            "level_frustum_mul(%.02f) * animal_value_factor(%.02f) * "
            "gameplay_level_factor(%.02f) * %s_attention(%.02f)",
            kEnd[i], double(m_sightFactor[i]), double(senses.Sight), double(frustumMul),
            double(size), double(gameplay), kEnd[i], double(attention[i]));
    for (int i = 0; i < 2; ++i)
        LogFactor(
            "   smell_dist_%s_attention(%dm) = animal_smell_dist(%dm) * "
            "my_smell_factor(%.02f) * animal_value_factor(%.02f) * "
            "gameplay_level_factor(%.02f) * %s_attention(%.02f)",
            kEnd[i], FloatToInt(m_smellDistance[i]), FloatToInt(g->GetSmellDistance()),
            double(senses.Smell), double(size), double(gameplay), kEnd[i], double(attention[i]));
    for (int i = 0; i < 2; ++i)
        LogFactor(
            "   hear_factor_%s_attention(%.02f) = my_hear_factor(%.02f) * "
            "animal_value_factor(%.02f) * gameplay_level_factor(%.02f) * "
            "%s_attention(%.02f)",
            kEnd[i], double(m_hearFactor[i]), double(senses.Hearing), double(size),
            double(gameplay), kEnd[i], double(attention[i]));
}

void CAnimalSenses::MarkStimulus(const vec3& position) {
    // Attention jumps to 1 here and then decays in Update.
    m_stimulusPosition = position;
    m_attention = 1.0f;
}

void CAnimalSenses::StartClocks() {
    const CAnimalFrame& facts = m_animal.Frame();
    const float now = facts.now;
    const float sightHz = facts.globals ? facts.globals->GetSightHz() : 0.0f;
    const float smellHz = facts.globals ? facts.globals->GetSmellHz() : 0.0f;
    // Example: 4 Hz gives a 0.25 s period; missing globals or a rate of 0 give 1 s.
    m_visionPeriod = sightHz > 0.0f ? 1.0f / sightHz : 1.0f;
    // The random phase spreads animals that start together so they do not all look on the same
    // frame.
    m_lastVision = now + GetGlobalRandom().NextFloat() * m_visionPeriod;
    m_smellPeriod = smellHz > 0.0f ? 1.0f / smellHz : 1.0f;
    m_lastSmell = now + GetGlobalRandom().NextFloat() * m_smellPeriod;
}

void CAnimalSenses::LogFactor(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    m_animal.LogSenseLine(false, format, args);
    va_end(args);
}

void CAnimalSenses::AddTarget(CMovableAgent* agent, CAnimalHunter* hunter) {
    // Duplicates are ignored so m_targets and m_heardUpTo stay one entry per agent, index for
    // index.
    if (std::find(m_targets.begin(), m_targets.end(), agent) != m_targets.end())
        return;
    m_targets.push_back(agent);
    m_heardUpTo.emplace_back();
    m_heardUpTo.back().hunter = hunter;
}

void CAnimalSenses::RemoveTarget(const CAgent* agent) {
    // Walking backwards lets every match be erased without skipping the element that shifts into
    // place.
    for (size_t i = m_targets.size(); i-- > 0;)
        if (m_targets[i] == agent) {
            m_targets.erase(m_targets.begin() + std::ptrdiff_t(i));
            m_heardUpTo.erase(m_heardUpTo.begin() + std::ptrdiff_t(i));
        }
}

void CAnimalSenses::Clear() {
    // Attraction state and rejected sources survive a Clear.
    m_targets.clear();
    m_heardUpTo.clear();
    m_heard.Clear();
}

void CAnimalSenses::StartAttraction(const vec3& position, float duration, int32_t source) {
    // A non-finite duration becomes 0, so the attraction starts but ends on the next Update.
    m_attractionTimer = std::isfinite(duration) ? duration : 0.0f;
    m_attractionSource = source;
    m_attractionPosition = position;
}

bool CAnimalSenses::SmellsHotspot(const vec3& position) const {
    const vec3 here = m_animal.BodyPosition();
    const float area = GetScentDistance() * 10.0f;
    const float d = Vec3Distance(position, here);
    const float windFactor = WindFactor(FlatDirection(here, position));
    // The bare scent distance and the wind-scaled area must both exceed the distance, with no
    // scent factor of a hunter involved.
    if (!(d < area) || !(d < area * windFactor))
        return false;
    m_animal.LogSense("attracted by = hotspot at %dm (smell_area(%dm) = %dm * wind_factor(%.02f))",
                      Metres(d), Metres(area * windFactor), Metres(area), double(windFactor));
    return true;
}
