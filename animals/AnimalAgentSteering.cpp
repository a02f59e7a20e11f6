// The animal's side of its steering: the awareness timers of each frame before
// the path is followed, and the defaults of the virtual steering operations,
// which hand the work to its CAnimalSteering part.
#include "animals/AnimalAgent.h"
#include "common/Random.h"
#include "data/AnimalResource.h"

namespace {

float AwarenessUniform(float lo, float hi) {
    return lo + GetGlobalRandom().NextFloat() * (hi - lo);
}

}  // namespace

void CAnimalAgent::UpdateReaction() {
    if (m_wounds.IsDead() || !m_resource)
        return;
    m_steering.StepGait();
    const SeasonBehavior& b = Behavior();
    if (m_aiState == kFleeing) {
        m_fleeingTime -= m_frame.dt;
        if (m_fleeingTime < 0.0f) {
            m_fleeingTime = 0.0f;
            m_aiState = kAlert;
            m_senses.StampStimulusTime(m_frame.now);
            m_alertTime = AwarenessUniform(b.MinAlertTime, b.MaxAlertTime);
        }
    } else if (m_aiState == kAlert) {
        m_alertTime -= m_frame.dt;
        if (m_alertTime < 0.0f) {
            m_alertTime = 0.0f;
            m_aiState = kUnaware;
            m_senses.StampStimulusTime(m_frame.now);
            // Calm again and still at its flight's gallop, it takes a calm
            // gait at once. Kept until the speed clock ran out (up to 40 s
            // after the fright), the gallop carried it, steering for its
            // leader or for what attracts it, past that spot and a path's
            // length beyond, then back past it, again and again: a gallop to
            // and fro over 25 m.
            if (m_steering.GetTargetMoveMode() == m_gaits.FastestIndex())
                UpdateMoveSpeed(1);
        }
    }
    FollowPath();
}

void CAnimalAgent::FollowPath() {
    m_steering.FollowPath();
}

void CAnimalAgent::ChooseMoveSpeed() {
    m_steering.ChooseMoveSpeed();
}

void CAnimalAgent::UpdateMoveSpeed(int force) {
    m_steering.UpdateMoveSpeed(force);
}

int CAnimalAgent::ChooseMoveDirection(const vec3* direction) {
    return m_steering.ChooseMoveDirection(direction);
}

void CAnimalAgent::BuildPath(const vec3& direction) {
    m_steering.BuildPath(direction);
}

float CAnimalAgent::GroundTypeWeight(int category) {
    return m_steering.GroundTypeWeight(category);
}

void CAnimalAgent::ApplyMoveSpeedAnimation() {
    m_driveSpeed = m_gaits.At(m_steering.GetMoveMode()).speed;
}
