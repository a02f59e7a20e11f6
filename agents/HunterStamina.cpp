/*
 * Counts the local hunter's seconds of running and tires him once they reach the run limit. Each
 * frame Step either adds the time spent running or drains it at the rest rate. On tiring it sets a
 * lag during which running is switched off, plays the gasp once, and plays a breath every
 * kBreathInterval. Both the limit and the lag slide between the profile's Skills values by
 * Skill(4).
 */
#include "agents/HunterStamina.h"

#include <algorithm>

#include "agents/AgentContext.h"
#include "agents/FPSBody.h"
#include "agents/HunterHost.h"
#include "agents/HunterMotion.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "agents/HunterTuning.h"
#include "common/SoundHelpers.h"

namespace {

// The Skills values of the profile, by their place in the record.
enum {
    kMinRunningToTired = 0,
    kMaxRunningToTired = 1,
    kMinTiredLag = 2,
    kMaxTiredLag = 3,
    kRestMultiplier = 4
};

}  // namespace

float CHunterStamina::GetRunLimit() const {
    const float low = m_tuning.SkillTuning(kMinRunningToTired);
    const float high = m_tuning.SkillTuning(kMaxRunningToTired);
    // Slides from low toward high as Skill(4) rises: low 10, high 30 and Skill(4) 0.5 give 20 s. A
    // result below zero becomes 0, which Step treats as no limit.
    return std::max(low + m_tuning.Skill(4) * (high - low), 0.0f);
}

void CHunterStamina::PlayBreath(const char* file) const {
    CFPSBody* body = m_self.Body();
    if (body && HunterRunMode() != RunModeDedicated)
        PlaySound3D(file, body->GetPosition(), 1.0f, 1.0f);
}

void CHunterStamina::Step(float dt) {
    CHunterMotion& motion = m_motion;
    CFPSBody* body = m_self.Body();
    const float limit = GetRunLimit();
    // A profile that sets no running time lets the hunter run for ever.
    if (!body || !(limit > 0.0f) || m_seat.GetHolder())
        return;
    // Only a body faster than the standing walk speed counts as running, so holding run while
    // standing still does not tire.
    const bool running =
        motion.IsRunning() && body->GetSpeed() > m_tuning.StanceVelocity(CHunterTuning::kStand, 0);
    if (running)
        m_runSeconds += dt;
    else
        m_runSeconds = std::max(
            m_runSeconds - dt * std::max(m_tuning.SkillTuning(kRestMultiplier), 0.0f), 0.0f);
    // Only fires when he is not already tired, so each bout is counted once.
    if (m_lag <= 0.0f && m_runSeconds >= limit) {
        const float low = m_tuning.SkillTuning(kMinTiredLag),
                    high = m_tuning.SkillTuning(kMaxTiredLag);
        // The lag runs the other way: a higher Skill(4) shortens it (low 2, high 6, Skill(4) 0.5
        // give 4 s). It is at least dt, so the block below still runs this frame.
        m_lag = std::max(high - m_tuning.Skill(4) * (high - low), dt);
        m_breathTimer = kBreathInterval;
        ++m_tiredCount;
        PlayBreath(kTiredSound);
    }
    if (m_lag <= 0.0f)
        return;
    // Set on every frame of the lag, overriding whatever the input turned on before Step.
    motion.SetRunning(0);
    m_lag = std::max(m_lag - dt, 0.0f);
    m_breathTimer -= dt;
    if (m_breathTimer <= 0.0f) {
        m_breathTimer = kBreathInterval;
        PlayBreath(kBreathSound);
    }
}
