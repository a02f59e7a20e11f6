#pragma once
// CHorseItem (item type 10): the horse the hunter rides. It is a vehicle (its
// object, ground following, steering, drive input and state record are the
// vehicle's) whose engine and wheels are a living animal:
//   - four gait animations (walk, run, turn, stop) blended by the rider's speed:
//     standing still the stop has full weight, at a quarter of the top speed the
//     walk, at the top speed the run; the turn fades in (rate 1) when the horse
//     turns below 15 % of its top speed and out (rate 10) otherwise;
//   - a tail swish, whinnies, sniffs and blinks started by smooth random signals,
//     and head, neck and tail bones that sway;
//   - footstep sounds and hoof marks, dust and breath fired from the gaits' frames;
//   - a rider whose sitting animations move in step with the horse.
// The rider's Horsemanship sets how fast the horse may run (0.8 to 1.1 times the
// top speed; a rider who walks or backs up is held to a quarter of it), how deep
// it wades and how steep it climbs. A horse turns on the spot at its full rate
// and at half of it from half its top speed on.
//
// A horse whose top speed is 0 goes nowhere and stands (no weight is ever worked
// out of a division by 0); weights are held within 0..1 however fast the body
// goes; a profile without footstep variations plays variation 1.
#include <string>
#include <vector>

#include "animals/NoiseChannel.h"
#include "items/VehicleItem.h"

struct AnimState;

class CHorseItem : public CItemKind<CVehicleItem, kItemHorse, 3> {
public:
    static constexpr int kChannelCount = 13;
    static const float kChannelFrequencies[kChannelCount];
    enum Gait : int { kWalk, kRun, kTurn, kStop, kGaitCount };
    static const char* const kGaitFiles[kGaitCount];
    // The rider's footstep volume runs from kMinFootstepVolume (standing) to
    // kMaxFootstepVolume (top speed).
    static constexpr float kMinFootstepVolume = 0.5f;
    static constexpr float kMaxFootstepVolume = 1.0f;
    static constexpr float kWhinnySeconds = 0.62f;
    static constexpr float kSniffSeconds = 0.3f;

    using CItemKind::CItemKind;
    ~CHorseItem() override;

    // ---- CItem
    // The vehicle's set-up, then the random signals, the gaits' frame events and
    // the two tail swishes.
    int CreateAnim(CItemResource& profile) override;
    void Release() override;
    void Update() override;

    // ---- the holder operations
    // Mounts without a sound: the rider's limits by his Horsemanship.
    int Enter() override;
    void Leave(const vec3& near) override;
    void UpdateRiderPose(int thirdPerson) override;
    int UpdateCamera(float factor) override;
    float GetSeatValue() const override { return 5.0f; }

    // ---- the horse's own
    // A hoof on the ground: the animals hear it; where someone can see and hear,
    // the sound of the ground under the horse and, now and then, a hoof mark.
    virtual void PlayFootstep(const char* name, int variations, int withGround, int run,
                              float volume);
    virtual void PlayDust();
    virtual void PlayBreath();
    // The frame events the gaits passed this frame (weight 0.3 or more).
    virtual void HandleAnimEvents();

    // ---- readings
    // A gait's animation state (null when the horse has none).
    AnimState* GetGait(int gait) const;
    float GetTurnWeight() const { return m_turnWeight; }
    float GetTailFade() const { return m_tailFade; }
    int GetTailRequest() const { return m_tailRequest; }
    float GetSmoothedHeadTurn() const { return m_headTurn; }
    int GetFootsteps() const { return m_footsteps; }
    int GetDusts() const { return m_dusts; }
    int GetBreaths() const { return m_breaths; }
    // The weights of stop, walk and run at a speed (top: the top speed; turn: the
    // turn weight), as the gaits take them.
    static void GaitWeights(float speed, float top, float turn, float* stop, float* walk,
                            float* run);

private:
    // "<AnimFolder>\<file>" in the horse's animations: found by name once, by its
    // place in the controller every frame after that.
    AnimState* Find(const char* file) const;
    void SetUpChannels();
    void RegisterGaitEvents();
    void FindTails();
    // The gaits of the frame; false when one is missing (the frame's horse ends).
    bool UpdateGaits();
    void UpdateTail(float walk, float run);
    void UpdateMoods();
    void UpdateWhinny(float dt);
    void UpdateBones();
    void TurnBone(const char* bone, const vec3& angles);
    // The sound "<folder>Sounds\<file>" on the horse; logs when it is missing.
    void PlayOnHorse(const char* file);
    float RiderSpeed() const;
    void TraceFirstBreath();

    std::vector<CNoiseChannel> m_channels;
    float m_values[kChannelCount] = {};
    float m_turnWeight = 0.0f;
    int32_t m_tailRequest = 0;
    AnimState* m_tails[2] = {nullptr, nullptr};
    float m_tailFade = 1.0f;
    float m_whinnyTimer = 0.0f;
    float m_sniffTimer = -1.0f;
    int32_t m_sniffs = 0;
    float m_headTurn = 0.0f;
    int32_t m_breathToggle = 0;
    float m_footSide = 1.0f;
    int m_footsteps = 0;
    int m_dusts = 0;
    int m_breaths = 0;
    int32_t m_breathTraced[2] = {};  // riderless, ridden
    // The places Find found, for the controller's table of that version.
    struct FoundAnimation {
        std::string file;
        int slot = -1;
    };
    mutable std::vector<FoundAnimation> m_found;
    mutable const C3DAnim* m_foundIn = nullptr;
    mutable unsigned m_foundVersion = 0;
};
