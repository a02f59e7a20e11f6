/*
 * A scent first counts down its start delay, then its validity. While validity remains, an animal
 * of an attracted kind may be drawn to the hunter's position. The chance shrinks with the fraction
 * of validity left and with the profile's effectiveness for the season.
 */
#include "items/ScentItem.h"

#include <cmath>

#include "agents/FPSBody.h"
#include "agents/MovableAgent.h"
#include "animals/AnimalAgent.h"
#include "data/ItemResource.h"
#include "items/Attraction.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"

void CScentItem::Update() {
    CItem::Update();
    const float dt = ItemFrameTime();
    // The validity only counts down once the delay has run out, and it stops once it drops below
    // zero.
    if (m_startDelay > 0.0f)
        m_startDelay -= dt;
    else if (m_remaining >= 0.0f)
        m_remaining -= dt;
}

void CScentItem::Use() {
    CItem::Use();
    Apply();
}

void CScentItem::Apply() {
    const CItemResource* profile = GetProfile();
    if (!profile)
        return;
    // Each use reloads both timers from the profile, so a second use restarts the scent rather
    // than adding to it.
    m_remaining = profile->GetFloat(CItemResource::kUsevalidity);
    m_startDelay = profile->GetFloat(CItemResource::kUseValidityDelay);
    if (CItemOwner* owner = GetOwner())
        owner->StartScentMasking(m_startDelay, m_remaining);
}

float CScentItem::Effectiveness() const {
    const CItemResource* profile = GetProfile();
    return profile ? profile->GetEffectiveness(ItemSeason()) : 0.0f;
}

int CScentItem::ScentAttracts(const CAgent* animal, vec3* position) {
    const CItemResource* profile = GetProfile();
    CItemOwner* owner = GetOwner();
    if (!(m_remaining > 0.0f) || !profile || !owner || !animal ||
        !IsAttractedKind(*profile, *animal))
        return 0;
    // A scent that works no time at all has nothing left to give.
    const float validity = profile->GetFloat(CItemResource::kUsevalidity);
    // For example, validity 60 with 30 seconds left gives 0.5, and with effectiveness 0.8 the
    // animal must draw below 0.4; fmin caps the fraction at 1.
    const float left = validity > 0.0f ? std::fmin(m_remaining / validity, 1.0f) : 0.0f;
    // Written as a negated comparison, so a NaN product also rejects.
    if (!(DrawAttractionChance() < left * Effectiveness()))
        return 0;
    if (position)
        *position = owner->GetPosition();
    return 1;
}

int32_t CScentItem::GetAttractantId() const {
    return AttractantIdOf(*this);
}

const char* CScentItem::GetAttractantName() const {
    // Gives an empty name when there is no profile.
    return GetProfile() ? GetProfile()->GetName() : "";
}

int CScentItem::AttractsAnimal(const CAnimalAgent& animal, vec3* position) {
    return ScentAttracts(&animal, position);
}

float CScentItem::GetAttractionDuration() const {
    return GetProfile() ? GetProfile()->GetFloat(CItemResource::kAttractantTimer) : 0.0f;
}
