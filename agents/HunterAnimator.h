#pragma once
// CHunterAnimator: the hunter's two animation controllers, every frame on every copy.
// The hands controller plays the first-person animations of the items in hand; the
// model controller blends the eight common animations (walk, run, crouch, stop,
// turn, crouch_stop, crawl, crouch_to_crawl) with the items' third-person ones and
// the taunts, turns the spine, neck, head and upper arms toward the view, and plays
// the footsteps at the frames the profile gives for each animation.
//
// Playback speeds: each common animation runs at its FPS of the profile, scaled by
// how fast the hunter moves against the stance's speed (0 for a speed of 0); a
// negative speed plays it backwards while the hunter walks backwards.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class C3DAnim;
class CHunterCamera;
class CHunterFootsteps;
class CHunterInventory;
class CHunterItem;
class CHunterModels;
class CHunterMotion;
class CHunterSeat;
class CHunterSelf;
class CHunterTaunts;
class CHunterTuning;
class CItemResource;
struct AnimState;

class CHunterAnimator {
public:
    // The common animations, in the profile's order (the footstep events carry it).
    enum CommonAnimation : int {
        kWalk = 0,
        kRun,
        kCrouch,
        kStop,
        kTurn,
        kCrouchStop,
        kCrawl,
        kCrouchToCrawl,
        kCommonCount,
    };
    // The bones turned toward the view.
    static constexpr int kPoseBoneCount = 7;
    static const char* const kPoseBones[kPoseBoneCount];
    // A footstep event fires only from an animation weighing more than this.
    static constexpr float kFootstepWeight = 0.1f;

    // What the animator reads and drives: the hunter's body, its tuning (the
    // animations' speeds), its models, its seat, its motion, the items in hand, the
    // taunts, the footsteps and the camera (its mode and the view's offsets).
    struct Links {
        const CHunterSelf& self;
        const CHunterTuning& tuning;
        const CHunterModels& models;
        const CHunterSeat& seat;
        const CHunterMotion& motion;
        CHunterInventory& inventory;
        CHunterTaunts& taunts;
        CHunterFootsteps& footsteps;
        const CHunterCamera& camera;
    };
    explicit CHunterAnimator(const Links& links)
        : m_self(links.self),
          m_tuning(links.tuning),
          m_models(links.models),
          m_seat(links.seat),
          m_motion(links.motion),
          m_inventory(links.inventory),
          m_taunts(links.taunts),
          m_footsteps(links.footsteps),
          m_camera(links.camera) {}

    void UpdateFirstPerson(float dt);
    // The model's animations, the pose and the footsteps; false when a common animation
    // is missing or a posed bone is (the footsteps of the frame are then left out).
    bool UpdateThirdPerson(float dt);

    float GetModelYaw() const { return m_modelYaw; }
    float GetModelPitch() const { return m_modelPitch; }
    float GetStrafeLean() const { return m_lean; }
    float GetTurnBlend() const { return m_turnBlend; }
    // The number of footsteps played (tests and benchmarks read it).
    int GetFootstepCount() const { return m_footstepCount; }
    // The model's animations are placed from the body once (a new hunter).
    void ResetTurn();

private:
    // The animations are found by name once and by their place in the controller
    // every frame after that (a controller's new table finds them again).
    AnimState* Common(int animation);
    // The places of an item's animations of a view (the item profile's list, one of
    // the four views: first person, first person prone, third person, third person
    // prone) in the controller of that view; null without a controller or profile.
    static constexpr int kItemAnimations = 11;
    using Slots = std::array<int, kItemAnimations>;
    Slots ItemSlots(C3DAnim* anim, const CHunterItem& item, int view);
    void Rest(C3DAnim* anim, const CHunterItem& item, int firstView);
    float Direction() const;
    // Speed of an animation that follows the body: body speed / the speed of a stance
    // walking (0) or running (1) x the animation's FPS (0 when that speed is 0).
    float FollowSpeed(int stance, int speed, int animation) const;
    void StepCommon(float dt);
    void StepItemsThirdPerson();
    // Each item in the hunter's hands: at rest, or its use, aim and hold poses.
    void StepHandItems(C3DAnim* anim, bool firstPerson);
    void StepItemThirdPerson(CHunterItem& item, float w);
    void StepItemFirstPerson(CHunterItem& item, float w);
    // What the items in hand weigh on the pose: the largest use and aim amounts and
    // the three arm adjustments, each within 0..1 (a tripod or stand holds the aim).
    struct HandAmounts {
        float use = 0.0f, aim = 0.0f, both = 0.0f, right = 0.0f, left = 0.0f;
    };
    HandAmounts ReadHands() const;
    void StepTurn(float dt, float aim);
    int UpdatePose(const HandAmounts& hands);
    void StepLean(float dt);
    void PlayFootsteps();

    // The places of an item profile's animations of one view in one controller.
    struct ItemSlotsEntry {
        const C3DAnim* anim = nullptr;
        unsigned version = 0;
        const CItemResource* profile = nullptr;
        int view = 0;
        Slots slots{};
    };
    Slots FindItemSlots(C3DAnim& anim, const CItemResource& profile, int view);

    const CHunterSelf& m_self;
    const CHunterTuning& m_tuning;
    const CHunterModels& m_models;
    const CHunterSeat& m_seat;
    const CHunterMotion& m_motion;
    CHunterInventory& m_inventory;
    CHunterTaunts& m_taunts;
    CHunterFootsteps& m_footsteps;
    const CHunterCamera& m_camera;
    std::vector<ItemSlotsEntry> m_itemSlots;
    // Where the next look-up is likely to be found: a frame asks for the same
    // items' places in the same order as the frame before.
    size_t m_itemSlotsNext = 0;
    const C3DAnim* m_commonAnim = nullptr;
    unsigned m_commonVersion = 0;
    int m_commonSlots[kCommonCount] = {};
    float m_modelYaw = 0.0f;
    float m_modelPitch = 0.0f;
    float m_lean = 0.0f;
    float m_turnBlend = 0.0f;
    int m_footstepCount = 0;
};
