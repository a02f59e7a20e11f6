#include "common/Random.h"

#include "common/ProgramContext.h"

#include <cmath>
#include <ctime>
#include <utility>

CRandom::CRandom() {
    SeedFromTime();
}

int32_t CRandom::SeedFromTime() {
    SetSeed(static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))));
    return m_state;
}

int CRandom::Next16() {
    m_state = Step(m_state);
    return static_cast<int>(static_cast<uint32_t>(m_state) & 0xFFFFu);
}

int32_t CRandom::Next31() {
    uint32_t first = static_cast<uint32_t>(Next16());
    uint32_t second = static_cast<uint32_t>(Next16());
    return static_cast<int32_t>((first << 15) | (second >> 1));
}

namespace {

// float(Next31) * 2^-31. The top 64 values of Next31 round up to 2^31 as a
// float, which would give exactly 1; they answer the largest float below 1
// instead so the result stays in [0, 1). Every other value is unchanged.
float UnitFloat(int32_t draw) {
    float f = static_cast<float>(draw) * CRandom::InvMax31();
    return f < 1.0f ? f : 0.99999994f;
}

}  // namespace

float CRandom::NextFloat() {
    return UnitFloat(Next31());
}

float CRandom::NextSignedFloat() {
    return 2.0f * UnitFloat(Next31()) - 1.0f;
}

int32_t CRandom::NextMod(int32_t n) {
    if (n == 0)
        return 0;
    // Next31 is never negative, so the remainder lies in 0..|n|-1 (and
    // n == -1 cannot overflow).
    return Next31() % n;
}

CNoiseTable::CNoiseTable(int32_t seed) {
    CRandom random(seed);
    for (int i = 0; i < kSize; ++i) {
        m_permutation[i] = i;
        m_gradient1[i] = random.NextSignedFloat();
        double x = random.NextSignedFloat();
        double y = random.NextSignedFloat();
        double length = std::sqrt(x * x + y * y);
        if (length > 0.0) {
            x /= length;
            y /= length;
        }
        m_gradient2[i][0] = x;
        m_gradient2[i][1] = y;
        for (double& g : m_gradient3[i]) g = random.NextSignedFloat();
    }
    for (int i = kSize - 1; i >= 1; --i) {
        int j = random.NextMod(kSize);
        std::swap(m_permutation[i], m_permutation[j]);
    }
    for (int i = 0; i < kSize + 2; ++i) {
        m_permutation[kSize + i] = m_permutation[i];
        m_gradient1[kSize + i] = m_gradient1[i];
        m_gradient2[kSize + i][0] = m_gradient2[i][0];
        m_gradient2[kSize + i][1] = m_gradient2[i][1];
        for (int k = 0; k < 3; ++k) m_gradient3[kSize + i][k] = m_gradient3[i][k];
    }
}

double CNoiseTable::Noise1(double x) const {
    double t = x + 256.0;
    // Far outside any useful range the lattice index would not fit an int;
    // such inputs (and NaN) give 0, the value at a lattice point.
    if (!(t > -2.0e9 && t < 2.0e9))
        return 0.0;
    // The lattice point below t (floor, so inputs below -256 stay smooth too;
    // for t >= 0 this is plain truncation).
    int i = static_cast<int>(std::floor(t));
    int b0 = i & 255;
    int b1 = (b0 + 1) & 255;
    double f = t - i;
    double u = f * m_gradient1[m_permutation[m_permutation[b0]]];
    double v = (f - 1.0) * m_gradient1[m_permutation[m_permutation[b1]]];
    double s = f * f * f * (f * (6.0 * f - 15.0) + 10.0);
    return u + s * (v - u);
}

CRandom& GetGlobalRandom() {
    return Program().random;
}

CRandom& GetSecondRandom() {
    return Program().secondRandom;
}

CRandom& GetFixedRandom() {
    return Program().fixedRandom;
}

const CNoiseTable& GetGlobalNoiseTable() {
    static const CNoiseTable table(kGlobalNoiseSeed);
    return table;
}
