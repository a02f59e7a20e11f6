#pragma once
// CHunterAgent (kind 2): the player's body in the world. A movable agent whose
// walker body walks, runs, crouches and crawls, which shows a first-person hands
// model and a third-person hunter model, carries the items of the player's hunter,
// takes trophies, enters vehicles and concealment, and reports shots, hits and kills.
//
// One hunter exists per player in the game. The copy on its player's machine is
// driven by input (IsLocal); every other copy follows the status records and
// handles the same event records (EventStatusRecord) as the local one. The work is
// shared out to parts that each own one concern:
//   CHunterControls  the controls read this frame and the frame before, and presses
//   CHunterMotion    input to body inputs, stances, walk/run, speed, the attachment
//   CHunterStamina   tiredness from running
//   CHunterCamera    the cameras, the eye, the view's offsets, shakes and tremor,
//                    the field of view, the hands' place
//   CHunterAnimator  the two animation controllers, the upper-body pose, footsteps
//   CHunterInventory the items, the item in hand, item input and ramps, actions
//   CHunterTaunts    the taunts
//   CHunterFootsteps footstep sounds and foot marks
//   CHunterMessages  the event records: handling, and the ones the hunter posts
//   CHunterSpeedScreen where the match is decided, another peer's statuses held
//                    to the hunter's speed
//   CHunterHolderScreen where the match is decided, another peer's holder records
//                    held to the hunter's reach and speed
// and to the state they share: its tuning (the profile's values and the player's
// skills, CHunterTuning), its seat in a holder (CHunterSeat), its bag (CHunterBag)
// and its models (CHunterModels). The agent wires them: each part is handed at
// construction what it uses (its Links), the movable agent's services through
// CHunterSelf, never the agent; the agent forwards its frame to them.
// The match is reached through the agents' context and the hunter host
// (agents/HunterHost.h); items through CHunterItem, animals through CHuntedAnimal.
//
// Units: world units are decimetres (CHunterTuning gives the profile's units);
// angles in degrees. Pitch grows upwards.
#include <cstdint>
#include <string>
#include <vector>

#include "agents/AgentStatus.h"
#include "agents/AnimalHunter.h"
#include "agents/HunterAnimator.h"
#include "agents/HunterBag.h"
#include "agents/HunterCamera.h"
#include "agents/HunterControls.h"
#include "agents/HunterFootsteps.h"
#include "agents/HunterHolderScreen.h"
#include "agents/HunterInventory.h"
#include "agents/HunterMessages.h"
#include "agents/HunterModels.h"
#include "agents/HunterMotion.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "agents/HunterSpeedScreen.h"
#include "agents/HunterStamina.h"
#include "agents/HunterTaunts.h"
#include "agents/HunterTuning.h"
#include "agents/HunterView.h"
#include "agents/MovableAgent.h"
#include "agents/TrophyRecord.h"

class CFPSWalker;
class CHunterInitData;
class CHunterItem;
class CHunterResource;

class CHunterAgent : public CMovableAgent, public CHunterView, public CAnimalHunter {
public:
    // The stances (CHunterTuning), named here too: CHunterAgent::kStand.
    using Stance = CHunterTuning::Stance;
    using enum CHunterTuning::Stance;

    // How far beyond the level's walls another peer may place a hunter (world
    // units, 5 m).
    static constexpr float kReachBeyondWalls = 50.0f;

    // The status flag word.
    static constexpr uint32_t kFlagForward = 0x1;
    static constexpr uint32_t kFlagBackward = 0x2;
    static constexpr uint32_t kFlagLeft = 0x4;
    static constexpr uint32_t kFlagRight = 0x8;
    static constexpr uint32_t kFlagRunning = 0x10;
    static constexpr uint32_t kFlagCrouched = 0x80;
    static constexpr uint32_t kFlagProne = 0x100;
    static constexpr uint32_t kFlagHold = 0x200;
    static constexpr uint32_t kFlagAiming = 0x400;
    static constexpr uint32_t kFlagVehicle = CHunterStatus::kVehicleBit;
    static constexpr uint32_t kFlagConcealed = 0x1000;

    // The infractions and the bag counters (CHunterBag), named here too.
    using enum CHunterBag::Infraction;
    using enum CHunterBag::BagCounter;

    explicit CHunterAgent(CLocalPeer* peer);
    ~CHunterAgent() override;

    // ---- the agent's operations
    int GetType(int depth) const override { return AgentKindAt(kAgentHunter, depth); }
    // The movable start, the infraction and the state record of every item.
    CSerializable* FillInitData() override;
    // The steps of a new hunter (see HunterAgent.cpp); 1, or 0 after logging why.
    int Init(const CSerializable* initData, int isLocal) override;
    void Done() override;
    void Update() override;
    void FillStatus() override;
    // The records, then (on the hunter's own copy, and on every copy where the match
    // is decided) the body held within the walls' reach (CanBeAt): what this side
    // sends of the hunter is a place every peer takes.
    void HandleMessages() override;
    void FillBodyParameters(CFPSBody* body) override;
    void UpdateMovement() override;
    void ApplyStatus() override;
    void UpdateBody() override;
    float GetSightRadius() const override;
    float GetScentFactor() const override;
    // Within the level's walls plus kReachBeyondWalls: the walls stop the hunter's
    // body, and a holder seats him or sets him down only a little way off.
    bool CanBeAt(const vec3& position) const override;
    // A status of the hunter's peer held to his speed (CHunterSpeedScreen), what
    // was held logged once for the hunter; then kept as where the hunter is by his
    // own word, from which his next shot is judged too (CHunterMessages::TakeReport).
    void HoldPeerStatus(CAgentStatus& status, const CTransmissionStamp& sent = {}) override;
    uint32_t PeerStatusWaitsFor(const CTransmissionStamp& sent) const override;
    // A status that gets him on or off his vehicle or horse.
    bool PeerStatusNeedsAFrame(const CAgentStatus& status) const override;
    // A record this side refused when it came is passed on to no peer.
    int IsEventForPeer(const CPeerView* peer, const CAgentEvent& event) const override;

    // ---- the hunter as the animals see it (HunterAnimalView.cpp): its skills, its
    // weapons and attractants by their place in the item list, its calls, and the
    // hit it sends to an animal's authority (its hit record)
    const float* GetSkillFactors() const override { return m_tuning.Skills(); }
    const char* GetHunterName() const override { return GetPlayerName(); }
    CAnimalWeapon* GetAnimalWeapon(int itemIndex) override;
    // The scents and food (items of the scent family), in item-list order.
    int GetAttractantCount() const override;
    CAnimalAttractant* GetAttractant(int index) override;
    const std::vector<CSoundEvent>& GetCallSounds() const override { return m_callSounds; }
    CAnimalAttractant* GetItemAttractant(int itemIndex) override;
    void PostAnimalHit(const CAnimalHitReport& hit) override;

    // ---- the parts
    CHunterTuning& Tuning() { return m_tuning; }
    const CHunterTuning& Tuning() const { return m_tuning; }
    // What the hunter has shot and taken (infraction, bag counters, kills, trophies).
    CHunterBag& Bag() { return m_bag; }
    const CHunterBag& Bag() const { return m_bag; }
    // The hands and body models and their animation controllers.
    CHunterModels& Models() { return m_models; }
    const CHunterModels& Models() const { return m_models; }
    // How the hunter sits in a holder (the holder, the seat, the ride object).
    CHunterSeat& Seat() { return m_seat; }
    const CHunterSeat& Seat() const { return m_seat; }
    CHunterControls& Controls() { return m_controls; }
    const CHunterControls& Controls() const { return m_controls; }
    CHunterMotion& Motion() { return m_motion; }
    const CHunterMotion& Motion() const { return m_motion; }
    CHunterCamera& Camera() { return m_camera; }
    const CHunterCamera& Camera() const { return m_camera; }
    CHunterAnimator& Animator() { return m_animator; }
    CHunterInventory& Inventory() { return m_inventory; }
    const CHunterInventory& Inventory() const { return m_inventory; }
    CHunterStamina& Stamina() { return m_stamina; }
    CHunterTaunts& Taunts() { return m_taunts; }
    const CHunterTaunts& Taunts() const { return m_taunts; }
    CHunterFootsteps& Footsteps() { return m_footsteps; }
    CHunterMessages& Messages() { return m_messages; }
    CHunterSpeedScreen& SpeedScreen() { return m_speedScreen; }
    CHunterHolderScreen& HolderScreen() { return m_holderScreen; }

    // ---- the hunter
    // The hunter profile (the tuning's); null before Init found it.
    CHunterResource* GetResource() const { return m_tuning.GetResource(); }
    const CHunterInitData* GetHunterData() const;
    // The body as a walker; null without a body.
    CFPSWalker* Walker() const { return m_self.Walker(); }
    // Non-zero once the hunter is in the game as its player sees him: he has a
    // view of his own, his hunt intro is over and he is not attached.
    int IsReady() const;
    // The animal the hunter's view follows (invalid: none), and whether a
    // gamepad steers it; the screens show both. Nothing in a hunt sets them.
    const CObjectRef& GetFollowedAnimal() const { return m_followedAnimal; }
    void SetFollowedAnimal(const CObjectRef& animal) { m_followedAnimal = animal; }
    int IsControllingAnimal() const { return m_controllingAnimal; }
    void SetControllingAnimal(int on) { m_controllingAnimal = on ? 1 : 0; }
    // The player agent the hunter belongs to (its creation data's).
    const CObjectRef& GetPlayerRef() const { return m_playerRef; }

    // ---- the hunter's state
    // The movement flags of this frame (kFlagForward, kFlagBackward, kFlagLeft,
    // kFlagRight): the own copy's from its inputs and the steering bits it raised,
    // another peer's copy's from its status.
    uint32_t GetMovementFlags() const;
    // Whether the hunter's vehicle carries him this frame: the own copy while he
    // sits in one; another peer's copy while his status says he rides. Between a
    // status that has him off already and the leave record that follows it, the
    // copy's vehicle stays where he left it.
    int RidesVehicle() const;
    // ---- what the match reads of the hunter (CHunterView)
    const char* GetPlayerName() const override;
    int GetInfraction() const override { return m_bag.GetInfraction(); }
    const std::vector<TrophyRecord>& GetTrophyList() const override { return m_bag.GetTrophies(); }
    // The profile name of the item of that id (its place in the item list).
    const char* GetItemName(int itemId) const override;
    // The match's report of a shot animal: the hunter posts its shot record.
    void ReportShot(const CObjectRef& animal) override;

    void AddPendingStatusBits(uint32_t bits) { m_pendingStatusBits |= bits; }
    // Starts scent masking: after `delay` seconds it lasts `duration` seconds.
    void StartScentMasking(float delay, float duration);
    float GetScentMaskingTimer() const { return m_maskTimer; }
    // The sounds the hunter made where the animals hear them (also its calls).
    std::vector<CSoundEvent>& CallSounds() { return m_callSounds; }

    // ---- services of the hunter (the screens, items and animals call them)
    // Every control of this frame and the last = value (the local copy only).
    void SetAllControls(int32_t value);
    // 1 when the item in hand is not busy (raised, or on its way up or down) and the
    // hunter is not moving.
    int IsIdle() const;
    // A call's sound where the animals hear it: its type is the calling item's index.
    void PlayCallSound(int itemIndex, const vec3& position, float radius);
    // The range finder's reading of the optics at the eye (the first item raised
    // to the eye that has one), whole metres; -1 while none is at the eye.
    int GetRangeFinderDistance() const;

private:
    int InitPlayer(const CHunterInitData& data);
    int InitBody(const CHunterInitData& data);
    int InitModels(const CHunterInitData& data);
    void FinishInit(CHunterInitData& data);
    void UpdateScentMasking(float dt);
    void EnterVehicleOnStatus();
    // Puts the body back within the walls' reach where it lies beyond it.
    void KeepWithinReach();
    void ApplyItemStatus(uint32_t flags);
    // The view the player sees through this hunter (the camera placed it).
    void SetView(const vec3& position, const mat3& frame, float fov);
    // The push of the hunters, holders and animals near the hunter on its body.
    void UpdatePushVector();
    // The debug log's movement and hands traces (HunterAgentTrace.cpp).
    void TraceMovement();
    void TraceHands();

    // The state the parts share, then the parts, each handed what it uses.
    CHunterTuning m_tuning;
    CObjectRef m_playerRef;
    CHunterModels m_models;
    CHunterSeat m_seat;
    CHunterBag m_bag;
    CHunterSelf m_self;
    CHunterControls m_controls;
    CHunterMotion m_motion;
    CHunterStamina m_stamina;
    CHunterCamera m_camera;
    CHunterAnimator m_animator;
    CHunterInventory m_inventory;
    CHunterTaunts m_taunts;
    CHunterFootsteps m_footsteps;
    CHunterMessages m_messages;
    CHunterSpeedScreen m_speedScreen;
    CHunterHolderScreen m_holderScreen;

    CObjectRef m_followedAnimal;
    int32_t m_controllingAnimal = 0;
    int32_t m_vehicleFlagBefore = 0;
    // His status's word that he rides waits for his copy to get on (his shot first).
    bool m_boardingOnStatus = false;
    uint32_t m_pendingStatusBits = 0;
    float m_maskDelay = 0.0f;
    float m_maskTimer = 0.0f;
    float m_maskDuration = 0.0f;
    std::vector<CSoundEvent> m_callSounds;
    // What the movement trace wrote last: whether it wrote yet, the place, the
    // heading, the holder and whether the hunter stood.
    int32_t m_traced = 0;
    vec3 m_tracedPlace;
    float m_tracedHeading = 0.0f;
    const CHunterItem* m_tracedHolder = nullptr;
    int32_t m_tracedStanding = 0;
    // What the hands trace wrote last.
    std::string m_tracedHands;
};
