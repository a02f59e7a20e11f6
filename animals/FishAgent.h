#pragma once
// CFishAgent (kind 12): an animal under the water's surface. It swims at its
// depth over the bottom (never above the surface less its own height), turning
// every few seconds toward the best water heading (a turn takes half a second)
// with a smooth wandering from its own gradient noise. Shot, it rises to the
// surface as it dies and floats there. Its status is the animal's.
#include <cstdint>
#include <memory>

#include "animals/AnimalAgent.h"

class CPerlinGradientNoise2;

class CFishAgent : public CAnimalAgent {
public:
    static constexpr int32_t kAnimSwim = 6;
    static constexpr int32_t kAnimDieWater = 28;
    // The water rating of the headings: open ground, trees, water, steep slope.
    static constexpr float kWaterWeights[4] = {0.0f, 0.0f, 1.0f, -5.0f};
    static constexpr float kLookAhead = 150.0f;
    // The wandering of the course about the chosen heading, degrees.
    static constexpr float kWander = 12.0f;

    explicit CFishAgent(CLocalPeer* peer);
    ~CFishAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentFish, depth); }
    int Init(const CSerializable* initData, int isLocal) override;
    // Releases the noise generator, then the animal's Done.
    void Done() override;
    // The frame's steps: no senses (a fish only keeps to its course), posed with
    // or without the AI, its own marks, no trace.
    void SpeciesFrameStart() override;
    void UpdateSenses() override {}
    void UpdatePose(bool ai) override;
    void UpdateMarks() override;
    void SpeciesFrameEnd() override {}
    // Free movement (no ground to follow, no gravity), then the animal's step.
    void UpdateMovement() override;
    void ApplyMoveSpeedAnimation() override;
    // The animal's, then the body's height approaches the target height.
    void UpdateAnimSpeed() override;
    void UpdateReaction() override;
    int ChooseMoveDirection(const vec3* direction) override;
    void Think() override;
    void UpdateAnimation() override;
    int UpdateGroundOrientation() override;
    void BuildPath(const vec3& direction) override {}
    int CheckAnimations() override;
    void Die() override;
    int TakesSlowDeath() const override { return 0; }
    // Its swimming height over the bottom, held under the surface; a dying fish
    // rises to the surface.
    virtual float GetTargetHeight(float x, float z);

    float GetSwimSpeed() const { return m_swimSpeed; }
    float GetTurnProgress() const { return m_turnProgress; }
    float GetTurnEnd() const { return m_turnEnd; }
    int HasSplashed() const { return m_splashed; }

private:
    float WaterSurface(float x, float z) const;
    bool InWater(const vec3& p) const;

    float m_baseHeading = 0.0f;
    float m_phaseAngle = 0.0f;
    float m_phaseValue = 0.0f;
    std::unique_ptr<CPerlinGradientNoise2> m_noise;
    float m_swimSpeed = 0.0f;
    float m_invSwimSpeed = 0.0f;
    float m_turnStart = 0.0f;
    float m_turnEnd = 0.0f;
    float m_turnProgress = 1.0f;
    int32_t m_splashed = 0;
};
