#pragma once
// CDuckAgent (kind 10): a bird that also swims. It sits on the water at its
// swimming height, turning toward open water and now and then ducking its head
// under; anything it sees, smells or hears there makes it take off (6 s) to its
// flying height, where it flies for at least 30 s before it looks for water to
// land on (500 units of water ahead), and lands (5 s). Scents and calls never
// draw it. Shot, a duck floats on the water, or falls and lies where it lands.
//
// The air value (0 on the water, 1 in full flight, negative while landing)
// travels in its status (DuckFraction; bit 0x4000 for 0 and 0x8000 for 1).
//
// Its class answers kind 10 at depth 4 and as its most-derived kind (depth below
// 0); every other depth is answered as an animal's: 3 at depth 2 and, at depth 3,
// no bird (0). Code that treats ducks as birds tests depth 4 or the most-derived
// kind.
#include <cmath>
#include <cstdint>
#include <memory>

#include "animals/BirdAgent.h"

class CDuckAgent : public CBirdAgent {
public:
    static constexpr uint32_t kStatusOnWater = 0x4000;
    static constexpr uint32_t kStatusFlying = 0x8000;
    static constexpr float kTakeOffSeconds = 6.0f;
    static constexpr float kLandingSeconds = 5.0f;
    static constexpr float kFlightSeconds = 30.0f;
    static constexpr float kLandingLength = 500.0f;
    static constexpr int32_t kAnimDieWater = 28;
    // The water rating of the headings on the water: open ground, trees, water,
    // steep slope.
    static constexpr float kWaterWeights[4] = {0.0f, 0.0f, 1.0f, -5.0f};

    explicit CDuckAgent(CLocalPeer* peer);
    ~CDuckAgent() override;

    int GetType(int depth) const override {
        return depth == 3 ? AgentKindAt(kAgentAnimal, depth) : AgentKindAt(kAgentDuck, depth);
    }
    int Init(const CSerializable* initData, int isLocal) override;
    // The frame's steps (none of the bird's dive: a duck does not fish).
    void SpeciesFrameStart() override;
    void Decide(bool ai) override;
    void UpdatePose(bool ai) override;
    void UpdateMarks() override;
    void SpeciesFrameEnd() override {}
    void FillStatus() override;
    void ApplyStatus() override;
    void UpdateMovement() override;
    void ApplyMoveSpeedAnimation() override;
    void UpdateReaction() override;
    // On the water the best water heading; in flight the bird's search.
    int ChooseMoveDirection(const vec3* direction) override;
    void Think() override;
    void UpdateAnimation() override;
    void OnSeen(CMovableAgent& agent, float distance) override { OnDisturbed(); }
    void OnSmelled(CMovableAgent& agent, float distance) override { OnDisturbed(); }
    void OnHeard(const CSoundEvent& sound, float distance) override { OnDisturbed(); }
    void OnSmellAttract(CAnimalAttractant& item, const vec3& position) override {}
    void OnCallAttract(int32_t itemId, float duration, const CSoundEvent& sound) override {}
    int CheckAnimations() override;
    // A dead duck reaches its dead pose in half a second.
    void Die() override;
    std::unique_ptr<CAnimalStatus> CreateStatus() override;
    float GetTargetHeight(float x, float z) override;

    // On the water, a disturbance asks for the take-off.
    void OnDisturbed();
    // Asks for the landing when the 500 units ahead are water; true when it did.
    bool TryLand();

    float GetAirValue() const { return m_air; }
    float GetSwimSpeed() const { return m_swimSpeed; }
    int IsTakingOff() const { return m_takeOff; }
    int IsLanding() const { return m_landing; }
    int IsHeadDiving() const { return m_headDive; }
    float GetFlightTimer() const { return m_flightTimer; }
    float GetLean() const { return m_bodyLanguage.GetLean(); }

private:
    float AirAmount() const { return std::fabs(m_air); }
    void UpdateLean(float previousHeading);
    float BestWaterHeading(float from);

    float m_air = 0.0f;
    float m_swimSpeed = 0.0f;
    int32_t m_takeOff = 0;
    int32_t m_landing = 0;
    int32_t m_headDive = 0;
    float m_flightTimer = 0.0f;
};
