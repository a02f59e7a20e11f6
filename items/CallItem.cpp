/*
 * Makes a game call. Use blows it, and on the locally controlled owner Blow posts one call event
 * record whose CallMode comes from a random draw against FailChance. PlayBlownCall plays either a
 * failed sound, counting m_failed and telling the match listener, or a blow sound, counting
 * m_calls and raising the owner's call sound. CallAttracts answers animals on its own, by kind and
 * by a chance drawn from the profile's season effectiveness and the owner's skill 2.
 */
#include "items/CallItem.h"

#include "agents/AgentEvents.h"
#include "animals/AnimalAgent.h"
#include "common/ProgramContext.h"
#include "common/SoundHelpers.h"
#include "data/ItemResource.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/SceneObject.h"
#include "items/Attraction.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "match/MatchEventListener.h"

void CCallItem::Use() {
    CItem::Use();
    Blow();
}

float CCallItem::FailChance() const {
    CItemOwner* owner = GetOwner();
    const float calling = owner ? owner->GetSkill(2) : 0.0f;
    const float blowChance =
        GetProfile() ? GetProfile()->GetFloat(CItemResource::kBlowChance) : 0.0f;
    // With skill 2 at 0.25 and a BlowChance of 0.4 the fail chance is 0.75 * 0.4 = 0.3; at full
    // skill it is 0.
    return (1.0f - calling) * blowChance;
}

void CCallItem::Blow() {
    CItemOwner* owner = GetOwner();
    // Only the locally controlled owner draws and posts the record.
    if (!owner || !owner->IsLocallyControlled())
        return;
    auto record = std::make_unique<EventStatusRecord>();
    record->SenderId = owner->GetLocalPeerId();
    record->Kind = EventStatusRecord::kCall;
    record->HandIndex = owner->GetCurrentHandIndex();
    // CallMode is 1 when the draw reaches the fail chance: with 0.3, draws of 0.3 and above, about
    // 70 percent, give 1.
    record->CallMode = ItemRandom().NextFloat() >= FailChance() ? 1 : 0;
    owner->PostItemEvent(std::move(record));
}

vec3 CCallItem::CallPlace() const {
    CItemOwner* owner = GetOwner();
    return owner ? owner->GetPosition() : vec3();
}

std::string CCallItem::PlayOneOf(const std::vector<std::string>& sounds, const vec3& place) {
    // An empty list returns before drawing, so the item random source does not advance.
    if (sounds.empty())
        return std::string();
    const std::string& file =
        sounds[static_cast<size_t>(ItemRandom().NextMod(static_cast<int32_t>(sounds.size())))];
    CItemOwner* owner = GetOwner();
    C3DObject* body = owner ? owner->GetModel(CItemOwner::kThirdPerson) : nullptr;
    CSndfx* sndfx = GetGameSndfx();
    // With a third-person body the sound plays on the body's object; otherwise it plays at the
    // given place.
    if (body && sndfx) {
        const int id = sndfx->GetSoundId(file.c_str());
        if (id >= 0)
            sndfx->Playback(id, nullptr, body->GetId());
    } else {
        PlaySound3D(file.c_str(), place, 1.0f, 1.0f);
    }
    return file;
}

void CCallItem::PlayBlownCall(int clean) {
    const CItemResource* profile = GetProfile();
    if (!profile)
        return;
    const vec3 place = CallPlace();
    if (!clean) {
        ++m_failed;
        PlayOneOf(profile->GetSounds(), place);
        CItemOwner* owner = GetOwner();
        CAgent* caller = owner ? owner->GetOwnerAgent() : nullptr;
        // The listener hears of a failed call only when the owner has an agent.
        if (CMatchEventListener* listener = caller ? GetMatchEventListener() : nullptr)
            listener->OnBlownCall(caller->GetRef());
        return;
    }
    ++m_calls;
    // Blow sounds fall back to the general sounds when the profile has none.
    PlayOneOf(profile->GetBlowSounds().empty() ? profile->GetSounds() : profile->GetBlowSounds(),
              place);
    if (CItemOwner* owner = GetOwner())
        owner->MakeCallSound(GetId(), place);
}

int CCallItem::CallAttracts(const CAgent* animal, vec3* position) {
    const CItemResource* profile = GetProfile();
    CItemOwner* owner = GetOwner();
    if (!profile || !animal || !IsAttractedKind(*profile, *animal))
        return 0;
    // w runs from 0.6 at skill 0 to 1.1 at skill 1: skill 0.5 with an effectiveness of 0.5 gives p
    // = 0.5 * 0.85 = 0.425.
    const float w = 0.6f + 0.5f * (owner ? owner->GetSkill(2) : 0.0f);
    const float p = profile->GetEffectiveness(ItemSeason()) * w;
    // The negated comparison also refuses when p is NaN.
    if (!(ItemRandom().NextFloat() < p))
        return 0;
    if (position)
        *position = CallPlace();
    return 1;
}

int32_t CCallItem::GetAttractantId() const {
    return AttractantIdOf(*this);
}

const char* CCallItem::GetAttractantName() const {
    return GetProfile() ? GetProfile()->GetName() : "";
}

int CCallItem::AttractsAnimal(const CAnimalAgent& animal, vec3* position) {
    return CallAttracts(&animal, position);
}

float CCallItem::GetAttractionDuration() const {
    return GetProfile() ? GetProfile()->GetFloat(CItemResource::kAttractantTimer) : 0.0f;
}
