/*
 * Keeps the view's shakes from fired weapons and their offsets. Add draws random amplitudes and a
 * duration, all scaled down by Weapons skill. Update, run each frame, removes finished shakes,
 * sums the curves of the live ones and adds the noise tremor. The offsets it leaves stand until
 * the next Update. Tremor gives the ramp a caller passes to Update.
 */
#include "agents/HunterViewShake.h"

#include <algorithm>
#include <cmath>

#include "common/Random.h"

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

void CHunterViewShake::Add(float strength, float minDuration, float maxDuration, float weaponsSkill,
                           float now, CRandom& random) {
    // For a skill in 0..1, r lies in 0..0.5, so full skill halves both amplitudes and the
    // duration.
    const float r = weaponsSkill * 0.5f;
    Shake shake;
    shake.strength = strength;
    shake.pitchAmplitude = (random.NextFloat() * 5.0f + 5.0f) * strength * (1.0f - r);
    shake.yawAmplitude = random.NextFloat() * 3.0f * strength * (1.0f - r);
    if (random.NextBit())
        shake.yawAmplitude = -shake.yawAmplitude;
    shake.start = now;
    // With a duration range of 0.2..0.4, a draw of 0.5 and a skill of 0.6 (r = 0.3), the duration
    // is 0.3 x 0.7 = 0.21 s.
    shake.duration = (minDuration + random.NextFloat() * (maxDuration - minDuration)) * (1.0f - r);
    if (!std::isfinite(shake.duration) || shake.duration < 0.0f)
        shake.duration = 0.0f;
    shake.rate = shake.duration > 0.0f ? 1.0f / shake.duration : 0.0f;
    if (std::isfinite(shake.pitchAmplitude) && std::isfinite(shake.yawAmplitude))
        m_shakes.push_back(shake);
}

float CHunterViewShake::Tremor(float heldSeconds, float start, float finish, float strength) {
    if (!(strength > 0.0f) || !(heldSeconds >= start))
        return 0.0f;
    // A finish at or before the start reaches the full strength at once.
    if (heldSeconds >= finish || !(finish > start))
        return strength;
    return strength * (heldSeconds - start) / (finish - start);
}

void CHunterViewShake::Update(float now, float tremor) {
    m_pitch = m_yaw = m_mean = 0.0f;
    int live = 0;
    for (size_t i = 0; i < m_shakes.size();) {
        const Shake& shake = m_shakes[i];
        // A shake still counts at exactly start + duration. A zero-duration shake has rate 0, adds
        // sin(0) = 0, and is removed once the clock passes its start.
        if (shake.start + shake.duration < now) {
            m_shakes.erase(m_shakes.begin() + static_cast<long>(i));
            continue;
        }
        const float elapsed = std::max(now - shake.start, 0.0f);
        // The square root brings the peak forward: at a quarter of the duration sqrt(0.25) x pi
        // gives sin(pi/2) = 1, and the curve returns to 0 at the end.
        const float s = std::sin(std::sqrt(elapsed * shake.rate) * kPi);
        m_yaw += s * shake.yawAmplitude;
        // The view kicks upwards (pitch grows upwards here).
        m_pitch += s * shake.pitchAmplitude;
        m_mean += shake.strength;
        ++live;
        ++i;
    }
    m_mean = live > 0 ? m_mean / static_cast<float>(live) : 0.0f;
    if (tremor != 0.0f) {
        // Each noise signal is sampled at `now` and scaled by tremor x 0.02.
        m_yaw += 2.0f * m_noise77(now) * tremor * 0.01f;
        m_pitch += 2.0f * m_noise7(now) * tremor * 0.01f;
    }
}
