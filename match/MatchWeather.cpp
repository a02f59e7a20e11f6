/*
 * Keeps one match's wind, weather amount, thunder timing and rainbow state. Reset builds four
 * gradient-noise generators from the seed, each with its own seed offset, and At samples three of
 * them along the match clock to fill a cached CWindValues. StepThunder samples the fourth and
 * reads the weather amount that the last At call cached, so At must run first in a frame.
 * StepRainbow ramps the rainbow amount and starts the match's only rainbow once rain and then sun
 * have been seen. Clear drops the generators so that every noise read returns 0.
 */
#include "match/MatchWeather.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/Random.h"
#include "data/GlobalsResource.h"
#include "engine/core/PerlinNoise.h"

namespace {

using G = CGlobalsResource;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A null globals pointer makes every level value read 0, so the change speeds become 0 and the
// noise is sampled at a fixed point.
float Value(const CGlobalsResource* g, G::LevelValue v) {
    return g ? g->GetLevelValue(v) : 0.0f;
}

float Noise(const std::unique_ptr<CPerlinGradientNoise2>& noise, float t) {
    return noise ? noise->Noise1(t) : 0.0f;
}

constexpr float kRainbowRate = 0.1f;  // amount per second

}  // namespace

CMatchWeather::CMatchWeather() = default;
CMatchWeather::~CMatchWeather() = default;

// The caller's random is reseeded with the match seed before the rainbow draw, so every copy reset
// with the same seed makes the same choice.
void CMatchWeather::Reset(uint32_t seed, CRandom& random, const CGlobalsResource* globals) {
    Clear();
    m_seed = seed;
    m_direction = std::make_unique<CPerlinGradientNoise2>(seed + 28);
    m_strength = std::make_unique<CPerlinGradientNoise2>(seed + 16);
    m_weather = std::make_unique<CPerlinGradientNoise2>(seed + 75);
    m_thunder = std::make_unique<CPerlinGradientNoise2>(seed + 88);
    m_windTime = -1.0f;
    random.SetSeed(seed);
    m_rainbowAllowed = random.NextFloat() <= Value(globals, G::kRainbowProb) ? 1 : 0;
    m_rainbowSunSeen = 0;
    m_rainbowRainSeen = 0;
    m_rainbowTimer = 0.0f;
    m_rainbowAmount = 0.0f;
}

void CMatchWeather::Clear() {
    m_direction.reset();
    m_strength.reset();
    m_weather.reset();
    m_thunder.reset();
    m_windTime = -1.0f;
}

float CMatchWeather::Offset(float k) const {
    // Only the top 12 bits of the seed, read as signed, feed the offset. Each k gives a different
    // start point on the noise line, below 1000 in magnitude.
    const int32_t high = static_cast<int32_t>(m_seed) >> 20;
    return static_cast<float>(std::fmod(static_cast<double>(high) * 3.1415927 * k, 1000.0));
}

const CWindValues& CMatchWeather::At(float t, int weatherPercent, const CGlobalsResource* g) {
    // The cache hits only on an exact float match, so a repeated clock in the same frame costs
    // nothing.
    if (t == m_windTime)
        return m_wind;
    m_windTime = t;
    const float weatherNoise =
        Noise(m_weather, t * Value(g, G::kWeatherChangeSpeed) + Offset(20.3333f));
    // With weatherNoise 0.25 and weatherPercent 80: sqrt(0.75) is about 0.866, times 0.8 gives
    // about 0.69.
    m_wind.weatherAmount =
        std::sqrt(Clamp01(weatherNoise + 0.5f)) * static_cast<float>(weatherPercent) * 0.01f;

    float n = Noise(m_direction, t * Value(g, G::kWindDirectionChangeSpeed) + Offset(31.1437f));
    const float bent = FastBias(std::fabs(n), 0.775f);
    // The bias is applied to the magnitude and the sign is put back, so zero stays zero and the
    // curve is symmetric.
    n = n < 0.0f ? -bent : (n > 0.0f ? bent : 0.0f);
    // n of -0.5 gives 0 degrees, 0 gives 180 and 0.5 gives 360.
    m_wind.windHeading = Clamp01(n + 0.5f) * 360.0f;
    AnglesToVector(0.0f, m_wind.windHeading, &m_wind.windDirection);

    const float f = Value(g, G::kWeatherAmountAffectsWindStrengthFactor);
    const float strengthNoise =
        Noise(m_strength, t * Value(g, G::kWindStrengthChangeSpeed) + Offset(47.6731f));
    m_wind.windStrength =
        (m_wind.weatherAmount * f + (1.0f - f)) * std::sqrt(Clamp01(strengthNoise + 0.5f));
    return m_wind;
}

float CMatchWeather::StepThunder(float t, const CGlobalsResource& g) {
    const float minimum = g.GetLevelValue(G::kThunderFXMinWeatherStrength);
    const float amount = m_wind.weatherAmount;
    // Weather below the minimum never thunders, and the zero-crossing history is not advanced
    // then.
    if (amount < minimum)
        return -1.0f;
    const float v =
        2.0f * Noise(m_thunder, t * g.GetLevelValue(G::kThunderFXSpeed) + Offset(71.1233f));
    const bool crossed =
        (v < 0.0f && m_thunderPrevious > 0.0f) || (v > 0.0f && m_thunderPrevious < 0.0f);
    m_thunderPrevious = v;
    if (!crossed)
        return -1.0f;
    // With a minimum of 0.6 and an amount of 0.8 the thunder strength is 0.2 / 0.4 = 0.5. A
    // minimum of 1 would leave a span of 0, so the divisor becomes 1.
    const float span = 1.0f - minimum;
    return Clamp01((amount - minimum) / (span != 0.0f ? span : 1.0f));
}

void CMatchWeather::StepRainbow(float dt, float weatherAmount, CRandom& random,
                                const CGlobalsResource& g) {
    // The ramp runs before the allowed check, so a rainbow that has started keeps fading in and
    // out after m_rainbowAllowed is cleared. At 0.1 a second, going from 0 to 1 takes 10 seconds.
    if (m_rainbowTimer <= 0.0f)
        m_rainbowAmount = std::max(0.0f, m_rainbowAmount - kRainbowRate * dt);
    else
        m_rainbowAmount = std::min(1.0f, m_rainbowAmount + kRainbowRate * dt);
    m_rainbowTimer = std::max(0.0f, m_rainbowTimer - dt);
    if (!m_rainbowAllowed)
        return;
    if (weatherAmount < g.GetLevelValue(G::kRainbowStrongSunWeatherAmount))
        m_rainbowSunSeen = 1;
    // Strong rain forgets any sun seen earlier, so sun must follow the rain to count.
    if (weatherAmount >= g.GetLevelValue(G::kRainbowStrongRainWeatherAmount)) {
        m_rainbowSunSeen = 0;
        m_rainbowRainSeen = 1;
    }
    if (m_rainbowRainSeen && m_rainbowSunSeen) {
        const float lo = g.GetLevelValue(G::kRainbowMinTime);
        const float hi = g.GetLevelValue(G::kRainbowMaxTime);
        m_rainbowTimer = lo + random.NextFloat() * (hi - lo);
        // Clearing the flag makes this the only rainbow until the next Reset.
        m_rainbowAllowed = 0;
    }
}
