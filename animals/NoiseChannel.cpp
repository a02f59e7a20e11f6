#include "animals/NoiseChannel.h"

#include <algorithm>
#include <cmath>

#include "common/Random.h"

void CNoiseChannel::Seed(int32_t seed) {
    m_gradients.reset();
    m_cell = -1;
    if (frequency == 0.0f)
        return;
    // The full table is built once to draw the gradients in its order, then let go.
    const auto table = std::make_unique<CNoiseTable>(seed);
    m_gradients = std::make_unique<float[]>(kGradients);
    for (int b = 0; b < kGradients; ++b)
        m_gradients[b] =
            static_cast<float>(table->m_gradient1[table->m_permutation[table->m_permutation[b]]]);
}

// CNoiseTable::Noise1 step for step, reading the gathered gradients.
double CNoiseChannel::Noise(double x) const {
    if (!m_gradients)
        return 0.0;
    const double t = x + 256.0;
    if (!(t > -2.0e9 && t < 2.0e9))
        return 0.0;
    const int i = static_cast<int>(std::floor(t));
    const int b0 = i & 255;
    // The lattice cell changes seldom (a channel moves a small part of a cell a
    // frame): its two gradients are kept beside the channel, so the table, one of
    // many an animal holds, is read only when the cell changes.
    if (b0 != m_cell) {
        m_cell = b0;
        m_cellGradients[0] = m_gradients[b0];
        m_cellGradients[1] = m_gradients[(b0 + 1) & 255];
    }
    const double f = t - i;
    const double u = f * static_cast<double>(m_cellGradients[0]);
    const double v = (f - 1.0) * static_cast<double>(m_cellGradients[1]);
    const double s = f * f * f * (f * (6.0 * f - 15.0) + 10.0);
    return u + s * (v - u);
}

float CNoiseChannel::Update(float t) {
    float x = 0.0f;
    if (frequency != 0.0f)
        x = static_cast<float>(2.0 * Noise(static_cast<double>(t * frequency + phase)));
    if (!std::isfinite(x))
        x = 0.0f;
    x = std::clamp(x, -1.0f, 1.0f);
    if (clampEnabled)
        x = std::clamp(x, std::min(clampMin, clampMax), std::max(clampMin, clampMax));
    const float next = x * amplitude;
    signChanged = (value >= 0.0f) != (next >= 0.0f) ? 1u : 0u;
    value = next;
    return next;
}
