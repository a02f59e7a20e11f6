#include "animals/AnimalGaits.h"

#include <algorithm>

#include "data/AnimalResource.h"

namespace {

// The still gait every empty list answers.
const CAnimalGait kStanding{};

// The profile's animation enumeration follows the animation-file table.
constexpr int kStillAnimation = 8;

}  // namespace

CAnimalGaits::Result CAnimalGaits::Build(const CAnimalResource& profile, int gender,
                                         float modelScale,
                                         const std::function<bool(int animation)>& loaded) {
    m_gaits.clear();
    m_topSpeed = 0.0f;
    m_standingSpeed = modelScale * 0.1f * kKmhToUnits;
    for (int type = 0; type < 8; ++type) {
        const int animation = kGaitAnimation[type];
        const float velocity = profile.Physics().Velocity[type];
        if (!profile.HasAnimation(gender, animation) || (type != 0 && velocity == 0.0f))
            continue;
        if (!loaded(animation))
            return kAnimationMissing;
        CAnimalGait gait;
        gait.velocityType = type;
        gait.animation = animation;
        gait.frames = profile.Animation().FPS[animation];
        gait.speed = velocity * kKmhToUnits * modelScale;
        m_gaits.push_back(gait);
    }
    if (m_gaits.empty())
        return kNoGait;
    if (m_gaits.front().velocityType != 0)
        return kNoStopFirst;
    if (!profile.HasAnimation(gender, kStillAnimation))
        return kStopNotDeclared;
    MakeRanges();
    return kBuilt;
}

void CAnimalGaits::SetGaits(std::vector<CAnimalGait> gaits, float standingSpeed) {
    m_gaits = std::move(gaits);
    m_standingSpeed = standingSpeed;
    MakeRanges();
}

// Ranges along the walking gaits by speed (the list is in velocity-type order,
// where SWIM and FLY follow the gallops although they are slower or of another
// element): a gait shows from the midpoint with the slower one to the midpoint
// with the faster one. SWIM and FLY, and every gait when only they move, show
// from the standing speed to 100 above their own.
void CAnimalGaits::MakeRanges() {
    m_topSpeed = 0.0f;
    std::vector<size_t> chain;
    for (size_t i = 0; i < m_gaits.size(); ++i) {
        CAnimalGait& g = m_gaits[i];
        if (i == 0 && g.velocityType == 0) {
            g.speed = 0.0f;
            g.low = 0.0f;
            g.high = m_standingSpeed;
            continue;
        }
        g.low = m_standingSpeed;
        g.high = g.speed + 100.0f;
        if (g.velocityType != kSwim && g.velocityType != kFly)
            chain.push_back(i);
        m_topSpeed = std::max(m_topSpeed, g.speed);
    }
    std::stable_sort(chain.begin(), chain.end(),
                     [this](size_t a, size_t b) { return m_gaits[a].speed < m_gaits[b].speed; });
    for (size_t k = 0; k < chain.size(); ++k) {
        CAnimalGait& g = m_gaits[chain[k]];
        g.low = k == 0 ? m_standingSpeed : 0.5f * (g.speed + m_gaits[chain[k - 1]].speed);
        g.high = k + 1 < chain.size() ? 0.5f * (g.speed + m_gaits[chain[k + 1]].speed)
                                      : g.speed + 100.0f;
    }
    m_fastest = chain.empty() ? LastIndex() : int(chain.back());
    if (chain.empty())
        for (int i = 1; i < Count(); ++i)
            if (m_gaits[size_t(i)].speed >= m_gaits[size_t(m_fastest)].speed)
                m_fastest = i;
}

const CAnimalGait& CAnimalGaits::At(int index) const {
    return m_gaits.empty() ? kStanding : m_gaits[static_cast<size_t>(Clamp(index))];
}

int CAnimalGaits::Clamp(int index) const {
    return m_gaits.empty() ? 0 : std::clamp(index, 0, Count() - 1);
}

int CAnimalGaits::IndexOfType(int velocityType) const {
    for (int i = 0; i < Count(); ++i)
        if (m_gaits[static_cast<size_t>(i)].velocityType == velocityType)
            return i;
    return 0;
}
