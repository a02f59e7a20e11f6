#pragma once
// CScentItem (item type 7): a scent the hunter puts on. Using it applies it: for
// Usevalidity seconds it works, the first UseValidityDelay of them at full
// strength, and the hunter's own smell is masked as long (its profile says how
// much). A scent whose AttractedAnimals names an animal draws that animal to the
// hunter, the more the fresher it is: the chance is (what is left / Usevalidity) x
// the season's Effectiveness.
//
// The base of the food (CFoodItem), which draws animals to the places it was put.
#include "agents/AnimalHunter.h"
#include "items/ItemKind.h"

class CScentItem : public CItemKind<CItem, kItemScent, 1>, public CAnimalAttractant {
public:
    using CItemKind::CItemKind;

    // ---- CItem
    // Wears the applied scent off: first the delay runs out, then what is left.
    void Update() override;
    // Raised (the base use) and applied.
    void Use() override;
    // 1 with the hunter's place when the scent draws the animal this time.
    int ScentAttracts(const CAgent* animal, vec3* position) override;

    // ---- the scent's own
    // Puts the scent on: Usevalidity seconds, UseValidityDelay of them before it
    // starts to wear off; the hunter is told both.
    void Apply();
    float GetRemaining() const { return m_remaining; }
    float GetStartDelay() const { return m_startDelay; }

    // ---- as the animals see it
    int32_t GetAttractantId() const override;
    const char* GetAttractantName() const override;
    int AttractsAnimal(const CAnimalAgent& animal, vec3* position) override;
    // The profile's AttractantTimer: how long a drawn animal keeps coming.
    float GetAttractionDuration() const override;

protected:
    // The season's Effectiveness of the profile (0 without a profile).
    float Effectiveness() const;

private:
    float m_remaining = 0.0f;
    float m_startDelay = 0.0f;
};
