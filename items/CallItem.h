#pragma once
// CCallItem (item type 8) and CAntlerCallItem (16, rattling antlers): calls the
// hunter blows. Using one blows it: on the hunter's own copy the blow succeeds
// unless it fails with the chance (1 - Calling) x BlowChance, and the outcome
// travels as the hunter's call record, which every copy plays (PlayBlownCall): a
// clean call sounds one of the profile's BlowSounds from the hunter, and the
// animals within the globals' call radius hear it; a failed one sounds one of its
// Sounds and draws nothing.
//
// An animal that hears the call comes when its kind is in AttractedAnimals (and
// not a female, unless AttractFemale), with the chance Effectiveness[season] x
// (0.6 + 0.5 x Calling).
//
// The base of the electronic call (CElectronicCallItem).
#include <string>
#include <vector>

#include "agents/AnimalHunter.h"
#include "items/ItemKind.h"

class CCallItem : public CItemKind<CItem, kItemCall, 1>, public CAnimalAttractant {
public:
    using CItemKind::CItemKind;

    // ---- CItem
    // Raised (the base use) and blown.
    void Use() override;
    // 1 when the call draws the animal this time (it then goes to the caller).
    int CallAttracts(const CAgent* animal, vec3* position) override;
    // The hunter's call record arrived (mode 1: the blow was clean).
    void Attract(int mode) override { PlayBlownCall(mode); }

    // ---- the call's own
    // On the hunter's own copy: the blow's outcome as the hunter's call record.
    void Blow();
    // Every copy: the blown call's sound and, when clean, the call the animals hear.
    void PlayBlownCall(int clean);
    // The chance that a blow fails: (1 - Calling) x BlowChance.
    float FailChance() const;
    int GetCallCount() const { return m_calls; }
    int GetFailedCount() const { return m_failed; }

    // ---- as the animals see it
    int32_t GetAttractantId() const override;
    const char* GetAttractantName() const override;
    int AttractsAnimal(const CAnimalAgent& animal, vec3* position) override;
    float GetAttractionDuration() const override;

protected:
    // Plays one of the sounds at random on the hunter's body model (at the place
    // when the hunter has none); the file played, empty when none.
    std::string PlayOneOf(const std::vector<std::string>& sounds, const vec3& place);
    // Where a call is made from: the hunter's place.
    virtual vec3 CallPlace() const;

private:
    int m_calls = 0;
    int m_failed = 0;
};

class CAntlerCallItem : public CItemKind<CCallItem, kItemAntlerCall, 2> {
public:
    using CItemKind::CItemKind;
};
