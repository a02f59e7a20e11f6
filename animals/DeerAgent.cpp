// The deer's life beside the rut: its start, status, the rivals and does it
// senses, and what a fight changes in its movement, head, animations and sound.
// The rut itself is in DeerFight.cpp.
#include "animals/DeerAgent.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentInitData.h"
#include "agents/AnimalStatus.h"
#include "agents/FPSBody.h"
#include "animals/Antler.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "common/SoundHelpers.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "engine/gfx/Sndfx.h"
#include "model/3DAnim.h"

namespace {

// Compared with GetGender() and with m_frame.season.
constexpr int32_t kMale = 0;
constexpr int32_t kFemale = 1;
constexpr int32_t kRutSeason = 1;
// The fight animations of the animation-file table.
constexpr int32_t kAnimFightSide = 16;
constexpr int32_t kAnimFightForward = 17;
constexpr int32_t kAnimFightBackward = 18;

// Steps value toward target by at most step and never past it: 0.3 toward 1 with step 0.5 gives
// 0.8, and the next call gives 1.
float DeerMoveTowards(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

CDeerAgent::CDeerAgent(CLocalPeer* peer) : CAnimalAgent(peer) {}

CDeerAgent::~CDeerAgent() {
    // Qualified call, so the deer's own cleanup runs from the destructor: the fight ends, the
    // sound stops and the rival pointers are dropped.
    CDeerAgent::Done();
}

int CDeerAgent::Init(const CSerializable* initData, int isLocal) {
    if (!CAnimalAgent::Init(initData, isLocal))
        return 0;
    // Cleared first, so a doe, or a buck that fails any check below, leaves Init not rutting.
    m_rut = 0;
    if (GetGender() != kMale)
        return 1;
    const CAntler* antler = GetAntler();
    const bool antlered = antler && antler->GetDescription().type != kAntlerNoAntler;
    // Rut needs all three: the rut season, antlers of a type other than none, and a positive
    // animal value.
    m_rut = m_frame.season == kRutSeason && antlered && GetAnimalValue() > 0.0f ? 1 : 0;
    if (!m_rut)
        return 1;
    // The animal data's value seeds all three head channels, so a buck's head noise is repeatable
    // from its data. Each channel gets its own phase (offset by 77.33 per channel, wrapped below
    // 1000) and its own seed (7919 apart), and is run once at the current time.
    const uint32_t seed = GetAnimalData()->Value5;
    for (int i = 0; i < 3; ++i) {
        CNoiseChannel& channel = m_headNoise[i];
        channel.frequency = 2.0f;
        channel.amplitude = 1.0f;
        channel.phase = std::fmod(float(seed >> 16) * 3.1415927f + float(i) * 77.33f, 1000.0f);
        channel.Seed(static_cast<int32_t>(seed + uint32_t(i + 1) * 7919u));
        channel.Update(m_frame.now);
    }
    return 1;
}

void CDeerAgent::Done() {
    // Aborted: no winner is drawn, and EndFight also ends the opponent's fight.
    if (m_inFight)
        EndFight(1);
    if (m_fightSound >= 0)
        if (CSndfx* sound = GetGameSndfx())
            sound->StopPlayback(m_fightSound);
    m_fightSound = -1;
    m_rivals.clear();
    CAnimalAgent::Done();
}

std::unique_ptr<CAnimalStatus> CDeerAgent::CreateStatus() {
    return std::make_unique<CDeerStatus>();
}

// ---- status

void CDeerAgent::FillStatus() {
    CAnimalAgent::FillStatus();
    auto* status = ExactOrDynamicCast<CDeerStatus>(GetStatus());
    if (!status)
        return;
    // Both bits are cleared before being set, so a bit from an earlier fill cannot outlive the
    // fight. DeerIndex carries the stage only while in a fight.
    status->Flags &= ~(kStatusDriver | kStatusInFight);
    if (m_driver)
        status->Flags |= kStatusDriver;
    if (m_inFight)
        status->Flags |= kStatusInFight;
    status->DeerIndex = m_inFight ? m_stage : CDeerStatus::kNoDeerIndex;
}

void CDeerAgent::ApplyStatus() {
    CAnimalAgent::ApplyStatus();
    const auto* status = dynamic_cast<const CDeerStatus*>(GetStatus());
    if (!status)
        return;
    // On a copy, a stage outside approach..locked, or any stage while not in a fight, becomes
    // approach.
    m_inFight = (status->Flags & kStatusInFight) ? 1 : 0;
    m_driver = (status->Flags & kStatusDriver) ? 1 : 0;
    m_stage = m_inFight && status->DeerIndex >= kApproach && status->DeerIndex <= kLocked
                  ? status->DeerIndex
                  : kApproach;
}

// ---- rivals and does

bool CDeerAgent::SameSpecies(const CAgent& other) const {
    const auto* deer = dynamic_cast<const CDeerAgent*>(&other);
    // The dynamic_cast makes the static_cast in the sense handlers valid; the kind and the
    // resource must also match.
    return deer && other.GetType(3) == kAgentDeer && deer->GetResource() == GetResource();
}

bool CDeerAgent::SameGroup(const CAnimalAgent& other) const {
    // An invalid group reference never matches, so two deer without a group are never of one
    // group.
    const CObjectRef group = GetGroupReference();
    return group.IsValid() && other.GetGroupReference() == group;
}

bool CDeerAgent::TestFights() const {
    return m_frame.Tweak(CGlobalsResource::kTestDeerFight) != 0;
}

void CDeerAgent::SenseTargetAdd(CAgent* agent) {
    CAnimalAgent::SenseTargetAdd(agent);
    // The base handler always runs first; the rut bookkeeping only runs for a rutting buck sensing
    // another deer of its species.
    if (!m_rut || !agent || agent == this || !SameSpecies(*agent))
        return;
    auto* deer = static_cast<CDeerAgent*>(agent);
    // A rival must be rutting and, outside the test mode, of another group; the find keeps each
    // rival in the list once.
    if (deer->m_rut && (TestFights() || !SameGroup(*deer)) &&
        std::find(m_rivals.begin(), m_rivals.end(), deer) == m_rivals.end())
        m_rivals.push_back(deer);
    // The doe count rises for each doe of the buck's own group that comes into its senses.
    if (deer->GetGender() == kFemale && SameGroup(*deer))
        ++m_doeCount;
}

void CDeerAgent::SenseTargetRemove(CAgent* agent) {
    CAnimalAgent::SenseTargetRemove(agent);
    if (!agent || agent == this || !SameSpecies(*agent))
        return;
    auto* deer = static_cast<CDeerAgent*>(agent);
    // The count falls only while rutting and never below 0, mirroring the rise in SenseTargetAdd.
    if (m_rut && deer->GetGender() == kFemale && SameGroup(*deer) && m_doeCount > 0)
        --m_doeCount;
    // Losing sight of either buck of the fight ends it aborted.
    if (m_inFight && (deer == m_fight.first || deer == m_fight.second))
        EndFight(1);
    // Removes the deer from the rivals whether it was listed or not.
    m_rivals.erase(std::remove(m_rivals.begin(), m_rivals.end(), deer), m_rivals.end());
}

// ---- movement, head, animations and sound in a fight

void CDeerAgent::SpeciesMovementHook() {
    CFPSBody* body = GetBody();
    if (!m_inFight || !body)
        return;
    // Zeroed every frame of a fight. In the approach, forward and drive stay so the buck trots to
    // its opponent; from placed on they are zeroed too, since PlaceBody sets the body directly.
    for (int input : {kInputBackward, kInputLeft, kInputRight, kInputJump, kInputTurn, kInputPitch,
                      kInputUp, kInputDown})
        body->SetInput(input, 0.0f);
    if (m_stage != kApproach) {
        body->SetInput(kInputForward, 0.0f);
        body->SetInput(kInputDrive, 0.0f);
    }
}

int CDeerAgent::SpeciesHoldsHead() {
    // From placed on, the species keeps the head.
    return m_inFight && m_stage != kApproach ? 1 : 0;
}

void CDeerAgent::FilterHeadAngles(float* pitch, float* yaw, float* roll) {
    const float dt = m_frame.dt;
    // The blend rises by dt to 1 while locked and falls by dt otherwise; once it reaches 0 the
    // angles are left as they are.
    if (!(m_inFight && m_stage == kLocked)) {
        m_headNoiseBlend = std::max(0.0f, m_headNoiseBlend - dt);
        if (m_headNoiseBlend == 0.0f)
            return;
    } else {
        m_headNoiseBlend = std::min(1.0f, m_headNoiseBlend + dt);
    }
    float* angles[3] = {pitch, yaw, roll};
    for (int i = 0; i < 3; ++i) {
        // A channel without gradients gives 0, so its angle is pulled toward 0. With blend 0.5,
        // angle 10 and noise 0.2 (target 9): 10 + (9 − 10) × 0.5 = 9.5.
        const float noise =
            m_headNoise[i].HasGradients() ? m_headNoise[i].Update(m_frame.now) : 0.0f;
        *angles[i] += (noise * 45.0f - *angles[i]) * m_headNoiseBlend;
    }
}

// The fight animation by the push: forward or backward along the buck's facing,
// else sideways. A copy reads the push from its body's velocity.
int CDeerAgent::FightAnimation() const {
    CFPSBody* body = GetBody();
    // Local bucks read the driver's fight velocity, or their own when the record is empty; copies
    // read their body's velocity, which PlaceBody set from the driver's.
    const vec3 push = IsLocal() ? m_fight.first ? m_fight.first->m_fightVelocity : m_fightVelocity
                      : body    ? body->GetVelocity()
                                : vec3();
    const vec3 facing = BodyHeadingToDirection(BodyHeading());
    // Horizontal dot product with the facing. A push of (0, 0, −3) against a facing of (0, 0, 1)
    // gives −3, which is the backward animation.
    const float along = push.x * facing.x + push.z * facing.z;
    if (along > 1.0f)
        return kAnimFightForward;
    if (along < -1.0f)
        return kAnimFightBackward;
    return kAnimFightSide;
}

void CDeerAgent::SpeciesAnimationHook() {
    // A fight animates only from in-position on and only while alive. Weights move at 4 per
    // second, so a full blend takes 0.25 s.
    const bool fighting = m_inFight && m_stage >= kInPosition && GetLifeStatus() == kAlive;
    m_fightAnimationWeight =
        DeerMoveTowards(m_fightAnimationWeight, fighting ? 1.0f : 0.0f, 4.0f * m_frame.dt);
    const int chosen = fighting ? FightAnimation() : -1;
    for (int a : {kAnimFightSide, kAnimFightForward, kAnimFightBackward}) {
        AnimState* state = AnimationState(a);
        if (!state)
            continue;
        // The chosen animation starts looping from stopped, at the resource's frame rate times the
        // inverse model scale. The others fade to 0 and are then stopped.
        if (a == chosen && state->mode == kAnimStopped) {
            state->mode = kAnimLoop;
            state->speed = m_invModelScale * m_resource->Animation().FPS[a];
        }
        state->weight =
            DeerMoveTowards(state->weight, a == chosen ? 1.0f : 0.0f, 4.0f * m_frame.dt);
        if (state->weight == 0.0f)
            state->mode = kAnimStopped;
    }
    if (m_fightAnimationWeight == 0.0f)
        return;
    // The fight takes the body over: every other animation gives way.
    for (int a = 0; a < kAnimCount; ++a) {
        AnimState* state = AnimationState(a);
        if (state && a != kAnimFightSide && a != kAnimFightForward && a != kAnimFightBackward)
            state->weight *= 1.0f - m_fightAnimationWeight;
    }
}

void CDeerAgent::SpeciesSoundHook() {
    // One sound per fight: only the driver plays it, only while locked, and not in run mode 2.
    if (!m_driver || !m_inFight || m_stage != kLocked || m_frame.runMode == 2)
        return;
    CSndfx* sound = GetGameSndfx();
    // A finished or unreachable sound is forgotten, so the next frame can pick another.
    if (m_fightSound >= 0 && (!sound || !sound->IsPlaying(m_fightSound)))
        m_fightSound = -1;
    const std::vector<std::string>& sounds = m_resource->GetFightSounds();
    if (m_fightSound >= 0 || sounds.empty())
        return;
    // NextMod over the list size picks one sound; a new one starts only after the last has ended.
    const int pick = GetGlobalRandom().NextMod(static_cast<int32_t>(sounds.size()));
    m_fightSound = PlaySound3D(sounds[size_t(pick)].c_str(), BodyPosition(), 1.0f, 1.0f);
}
