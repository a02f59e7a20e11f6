/*
 * Answers an item's questions about its owner by forwarding each one to a part of the hunter agent
 * it wraps: its models and animation controllers for the asked view, camera, seat, motion, tuning,
 * inventory and host. It keeps only a reference to the hunter, so the hunter must outlive it.
 * Queries that need an optional part fall back when that part is absent: no host gives a peer id
 * of -1, an empty agent list and no report; no body gives the origin; no globals give a sound
 * radius of 0.
 */
#include "items/HunterItemOwner.h"

#include "agents/AgentEvents.h"
#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterHost.h"
#include "agents/HunterInventory.h"
#include "agents/HunterMotion.h"
#include "data/GlobalsResource.h"

namespace {

// The hunter profile's general value that times raising an item.
constexpr int kInventoryFadeSecs = 0;

}  // namespace

CAgent* CHunterItemOwner::GetOwnerAgent() {
    return &m_hunter;
}

C3DObject* CHunterItemOwner::GetModel(int view) {
    // Any view other than kFirstPerson, whatever its value, answers the third-person model.
    return view == kFirstPerson ? m_hunter.Models().GetFirstPersonObject()
                                : m_hunter.Models().GetThirdPersonObject();
}

C3DAnim* CHunterItemOwner::GetAnimations(int view) {
    return view == kFirstPerson ? m_hunter.Models().GetFirstPersonAnim()
                                : m_hunter.Models().GetThirdPersonAnim();
}

const CHunterResource* CHunterItemOwner::GetHunterProfile() {
    return m_hunter.GetResource();
}

int CHunterItemOwner::IsFirstPersonView() {
    return m_hunter.Camera().GetMode() == CHunterCamera::kFirstPerson;
}

int CHunterItemOwner::IsOnDrivableHolder() {
    return m_hunter.Seat().IsInDrivableHolder();
}

int CHunterItemOwner::GetStateValue() {
    // Only the prone stance maps to state value 2; every other stance answers 0.
    return m_hunter.Motion().GetStance() == CHunterAgent::kProne ? 2 : 0;
}

float CHunterItemOwner::GetAttribute(int index) {
    // Reads the same tuning skill table as GetSkill, by the same index.
    return m_hunter.Tuning().Skill(index);
}

float CHunterItemOwner::GetRaiseTime() {
    return m_hunter.Tuning().GeneralValue(kInventoryFadeSecs);
}

int CHunterItemOwner::AllowsAimAgain() {
    // The inverse of IsOnDrivableHolder: aiming again is refused exactly while seated in a
    // drivable holder.
    return !m_hunter.Seat().IsInDrivableHolder();
}

void CHunterItemOwner::PushItemView() {
    m_hunter.Camera().PushState4();
}

void CHunterItemOwner::PopItemView() {
    m_hunter.Camera().PopState4();
}

int CHunterItemOwner::IsShooter() {
    // Only the locally controlled hunter counts as the shooter.
    return m_hunter.IsLocal();
}

int32_t CHunterItemOwner::GetLocalPeerId() {
    CHunterHost* host = GetHunterHost();
    return host ? host->GetLocalPeerId() : -1;
}

void CHunterItemOwner::GetCameraVectors(vec3* position, vec3* direction) {
    m_hunter.Camera().GetCameraVectors(position, direction);
}

vec3 CHunterItemOwner::GetPosition() {
    CFPSBody* body = m_hunter.GetBody();
    // A hunter without a body reports the origin.
    return body ? body->GetPosition() : vec3();
}

void CHunterItemOwner::PostItemEvent(std::unique_ptr<CAgentEvent> event) {
    m_hunter.PostEvent(std::move(event));
}

void CHunterItemOwner::MakeSound(int soundType, const vec3& position) {
    const CGlobalsResource* globals = HunterGlobals();
    // The radius comes from the globals for this sound type; without globals the sound is still
    // played, with radius 0.
    m_hunter.PlaySoundAt(soundType, position, globals ? globals->GetSoundRadius(soundType) : 0.0f);
}

void CHunterItemOwner::ShotNoiseEffect(float strength, float minSeconds, float maxSeconds) {
    m_hunter.Camera().AddShake(strength, minSeconds, maxSeconds);
}

void CHunterItemOwner::SplashInWater(const vec3& point) {
    m_hunter.SplashInWater(1, 1, &point);
}

void CHunterItemOwner::GetMatchAgents(std::vector<CAgent*>* out) {
    // Cleared first, so a caller always gets only this call's agents, and none when there is no
    // host.
    out->clear();
    if (CHunterHost* host = GetHunterHost())
        host->GetAgents(out);
}

CHunterItem* CHunterItemOwner::GetOwnerItem(int index) {
    return m_hunter.Inventory().GetItem(index);
}

int32_t CHunterItemOwner::GetCurrentHandIndex() {
    return m_hunter.Inventory().GetCurrentIndex();
}

float CHunterItemOwner::GetSkill(int index) {
    return m_hunter.Tuning().Skill(index);
}

void CHunterItemOwner::StartScentMasking(float delay, float duration) {
    m_hunter.StartScentMasking(delay, duration);
}

void CHunterItemOwner::MakeCallSound(int itemIndex, const vec3& position) {
    const CGlobalsResource* globals = HunterGlobals();
    // The radius is that of a blown call for every item index, not looked up per item.
    m_hunter.PlayCallSound(itemIndex, position,
                           globals ? globals->GetSoundRadius(kSoundBlowCall) : 0.0f);
}

void CHunterItemOwner::ReportToPlayer(int message) {
    // Messages go to the host only for the local hunter; a remote hunter's or a hostless hunter's
    // reports are dropped.
    if (CHunterHost* host = GetHunterHost(); host && m_hunter.IsLocal())
        host->OnInGameError(message);
}
