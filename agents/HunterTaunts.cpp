/*
 * Plays the profile's taunt gestures on the third-person model. PlayTaunt(index, 0) only posts the
 * taunt; PlayTaunt(index, 1) picks the hand, puts the item away for a both-hands taunt and marks a
 * restart. Each frame UpdateTaunt zeroes every taunt animation's weight, then drives the running
 * one: it fades in and out through Weight, and ends when it stops or its animation is missing.
 * SetRunning keeps the controls held exactly while a taunt runs, and End gives back any saved
 * item.
 */
#include "agents/HunterTaunts.h"

#include "agents/HunterControls.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterMessages.h"
#include "agents/HunterModels.h"
#include "agents/HunterMotion.h"
#include "agents/HunterTuning.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "model/3DAnim.h"

int CHunterTaunts::TauntCount() const {
    const CHunterResource* resource = m_tuning.GetResource();
    return resource ? static_cast<int>(resource->GetTaunts().size()) : 0;
}

AnimState* CHunterTaunts::Animation(int i, int h) {
    const CHunterResource* resource = m_tuning.GetResource();
    C3DAnim* anim = m_models.GetThirdPersonAnim();
    if (!resource || !anim || i < 0 || i >= TauntCount() || h < 0 || h >= kNoHand)
        return nullptr;
    const auto& taunts = resource->GetTaunts();
    // The cached slot indices are rebuilt whenever the controller, its table version or the taunt
    // count changes. Hands without a handle stay -1.
    if (anim != m_slotsAnim || anim->GetTableVersion() != m_slotsVersion ||
        m_slots.size() != taunts.size() * kNoHand) {
        m_slots.assign(taunts.size() * kNoHand, -1);
        for (size_t t = 0; t < taunts.size(); ++t)
            for (int hand = 0; hand < kNoHand; ++hand)
                if (taunts[t].handles[hand] >= 0)
                    m_slots[t * kNoHand + static_cast<size_t>(hand)] =
                        anim->FindAnimation(taunts[t].files[hand].c_str());
        m_slotsAnim = anim;
        m_slotsVersion = anim->GetTableVersion();
    }
    // Slots hold kNoHand entries per taunt: taunt 2 with the right hand (1) reads slot 7.
    return anim->GetAnimation(m_slots[static_cast<size_t>(i) * kNoHand + static_cast<size_t>(h)]);
}

bool CHunterTaunts::CanPlayTaunt(int index) const {
    if (index < 0 || index >= TauntCount() || m_running >= 0)
        return false;
    return m_motion.GetStanceBlend() <= 0.5f;
}

void CHunterTaunts::PlayTaunt(int index, int now) {
    if (!CanPlayTaunt(index))
        return;
    // Posting only; the record later calls again with a nonzero now on every copy, which rechecks
    // CanPlayTaunt there.
    if (!now) {
        m_messages.PostTaunt(index);
        return;
    }
    CHunterInventory& inventory = m_inventory;
    CHunterItem* item = inventory.GetCurrentItem();
    if (item) {
        if (item->IsInUse())
            return;
        const CItemResource* profile = item->GetProfile();
        // A right-handed item leaves the left hand free, while an antler call takes both hands.
        m_hand = profile && profile->GetBool(CItemResource::kRightHanded) ? kLeftHand : kRightHand;
        if (item->GetType(2) == kItemAntlerCall)
            m_hand = kBothHands;
    } else {
        m_hand = kRightHand;
    }
    const CHunterResource::Taunt& taunt =
        m_tuning.GetResource()->GetTaunts()[static_cast<size_t>(index)];
    // A taunt that has a both-hands animation overrides the hand chosen from the item.
    if (taunt.handles[kBothHands] >= 0)
        m_hand = kBothHands;
    if (m_hand == kBothHands) {
        m_savedItem = inventory.GetCurrentIndex();
        inventory.SetCurrentIndex(-1);
    } else {
        m_savedItem = -1;
    }
    SetRunning(index);
    // Makes the next UpdateTaunt rewind the animation to its start.
    m_restart = 1;
}

float CHunterTaunts::Weight(float p, int frameCount) {
    const float n = static_cast<float>(frameCount);
    // With kFadeFrames 15 and 100 frames: p 5 gives 1/3, p 90 gives 1 - 5/15 = 2/3, and p 50 gives
    // 1.
    if (p < kFadeFrames)
        return p / kFadeFrames;
    if (n - kFadeFrames < p)
        return 1.0f - (p - (n - kFadeFrames)) / kFadeFrames;
    return 1.0f;
}

void CHunterTaunts::End() {
    if (m_savedItem >= 0)
        m_inventory.SetCurrentIndex(m_savedItem);
    m_savedItem = -1;
    SetRunning(-1);
}

void CHunterTaunts::SetRunning(int32_t index) {
    m_running = index;
    m_controls.SetHeldByTaunt(m_running >= 0);
}

int CHunterTaunts::UpdateTaunt() {
    // Every taunt animation is zeroed first, so only the running one carries weight this frame.
    for (int i = 0; i < TauntCount(); ++i)
        for (int h = 0; h < kNoHand; ++h)
            if (AnimState* state = Animation(i, h))
                state->weight = 0.0f;
    if (m_running < 0) {
        m_blend = 0.0f;
        return 1;
    }
    // With the item put away the right hand's animation plays; a taunt made for both
    // hands alone plays that one.
    AnimState* state = Animation(m_running, m_hand == kBothHands ? kRightHand : m_hand);
    if (!state && m_hand == kBothHands)
        state = Animation(m_running, kBothHands);
    // A missing animation ends the taunt at once, releasing the controls.
    if (!state) {
        End();
        m_blend = 0.0f;
        return 1;
    }
    CHunterItem* item = m_inventory.GetCurrentItem();
    // An aimed item is aimed out first. The taunt waits, and m_restart stays set until the item is
    // down.
    if (item && (item->IsFullyAimed() || item->IsAimingIn())) {
        item->AimOut();
        return 1;
    }
    // A both-hands taunt also waits while the item still shows any use amount.
    if (item && m_hand == kBothHands && item->GetUseAmount() > 0.0f)
        return 1;
    if (m_restart) {
        state->mode = kAnimPlay;
        state->position = 0.0f;
        state->repeats = 0;
        m_restart = 0;
    }
    // A stopped animation ends the taunt, but its weight is still set for this frame.
    if (state->mode == kAnimStopped)
        End();
    m_blend = Weight(state->position, state->frameCount);
    state->weight = m_blend;
    return 1;
}
