#pragma once
// CHunterTaunts: the hunter's taunts, the gestures of the hunter profile's taunt
// list. A taunt plays one animation of the third-person model: the hand that is free
// ("LEFT_HAND" when the item in hand is held in the right, else "RIGHT_HAND"), or,
// when the taunt has a "BOTH_HANDS" animation, the item in hand is put away for it
// and given back when the animation has run out. While a taunt runs, controls other
// than "Change Camera" press nothing.
//
// The screens ask PlayTaunt(index, 0), which posts the taunt; every copy plays it on
// the record (PlayTaunt(index, 1)). A taunt whose animation the model does not have
// ends at once, so it never blocks the controls (the taunts hold the hunter's
// controls while one runs: CHunterControls::Pressed).
#include <cstdint>
#include <vector>

class C3DAnim;
class CHunterControls;
class CHunterInventory;
class CHunterMessages;
class CHunterModels;
class CHunterMotion;
class CHunterTuning;
struct AnimState;

class CHunterTaunts {
public:
    enum Hand : int32_t { kLeftHand = 0, kRightHand = 1, kBothHands = 2, kNoHand = 3 };
    // A taunt's weight rises over its first frames and falls over its last.
    static constexpr float kFadeFrames = 15.0f;

    // What the taunts play and hold: the hunter's profile (its taunt list), its body
    // model's controller, its stance, the item in hand, the records and the controls.
    struct Links {
        const CHunterTuning& tuning;
        const CHunterModels& models;
        const CHunterMotion& motion;
        CHunterInventory& inventory;
        CHunterMessages& messages;
        CHunterControls& controls;
    };
    explicit CHunterTaunts(const Links& links)
        : m_tuning(links.tuning),
          m_models(links.models),
          m_motion(links.motion),
          m_inventory(links.inventory),
          m_messages(links.messages),
          m_controls(links.controls) {}

    // Whether index names a taunt of the profile (0 .. count - 1), no taunt runs and
    // the hunter stands or crouches (stance blend at most 0.5).
    bool CanPlayTaunt(int index) const;
    void PlayTaunt(int index, int now);
    // Every copy, each frame, before the third-person model is animated.
    int UpdateTaunt();
    // The weight of a taunt animation at position p of n frames.
    static float Weight(float position, int frameCount);

    bool IsRunning() const { return m_running >= 0; }
    int32_t GetRunning() const { return m_running; }
    int32_t GetHand() const { return m_hand; }
    int32_t GetSavedItem() const { return m_savedItem; }
    float GetBlend() const { return m_blend; }

private:
    int TauntCount() const;
    // The animation of taunt i for hand h in the third-person controller, or null
    // (found by name once, by its place in the controller every frame after that).
    AnimState* Animation(int i, int h);
    void End();
    // A taunt runs (index) or none does (-1); the controls are held meanwhile.
    void SetRunning(int32_t index);

    const CHunterTuning& m_tuning;
    const CHunterModels& m_models;
    const CHunterMotion& m_motion;
    CHunterInventory& m_inventory;
    CHunterMessages& m_messages;
    CHunterControls& m_controls;
    const C3DAnim* m_slotsAnim = nullptr;
    unsigned m_slotsVersion = 0;
    std::vector<int> m_slots;  // kNoHand places a taunt, -1 where there is none
    int32_t m_running = -1;
    int32_t m_hand = kNoHand;
    int32_t m_savedItem = -1;
    int32_t m_restart = 0;
    float m_blend = 0.0f;
};
