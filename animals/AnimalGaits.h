#pragma once
// CAnimalGaits: the gaits an animal can move at (its velocity list), built from
// its profile for its gender and model scale: each velocity type whose
// animation the profile declares and whose velocity is not zero (STOP with any
// velocity), in velocity-type order, with its speed in units a second and the
// speed range in which its animation shows. The steering picks gaits by their
// index in this list.
//
// Every lookup holds the index in range, and an empty list answers one standing
// gait, so no caller indexes past the list or divides by a top speed of 0.
#include <cstdint>
#include <functional>
#include <vector>

class CAnimalResource;

struct CAnimalGait {
    int32_t velocityType = 0;  // 0 STOP .. 7 FLY
    int32_t animation = 8;     // index of the animation-file table (8: still)
    float frames = 0.0f;       // the profile's frames value of the animation
    float speed = 0.0f;        // units a second
    float low = 0.0f;          // the speed range in which the gait shows
    float high = 0.0f;
};

class CAnimalGaits {
public:
    enum class Result {
        kBuilt,
        kAnimationMissing,  // a counted gait whose animation did not load
        kNoGait,            // no velocity type counts
        kNoStopFirst,       // the first gait is not STOP
        kStopNotDeclared,   // the profile does not declare the STOP animation
    };
    using enum Result;
    // The animation of each velocity type (index of the animation-file table).
    static constexpr int32_t kGaitAnimation[8] = {8, 0, 1, 5, 2, 3, 6, 22};
    static constexpr float kKmhToUnits = 2.777778f;
    static constexpr int32_t kSwim = 6;
    static constexpr int32_t kFly = 7;

    // Builds the list; `loaded` answers whether an animation (file-table index)
    // loaded for the animal. The standing speed is modelScale x 0.1 x 2.777778.
    Result Build(const CAnimalResource& profile, int gender, float modelScale,
                 const std::function<bool(int animation)>& loaded);

    int Count() const { return static_cast<int>(m_gaits.size()); }
    bool Empty() const { return m_gaits.empty(); }
    // The gait at an index held to 0..Count()-1; a standing gait when empty.
    const CAnimalGait& At(int index) const;
    // The index held to 0..Count()-1 (0 when empty).
    int Clamp(int index) const;
    // The first gait of a velocity type, 0 when there is none.
    int IndexOfType(int velocityType) const;
    int LastIndex() const { return m_gaits.empty() ? 0 : Count() - 1; }
    // The fastest walking gait (the fastest of all when only swimming or flying
    // moves it): the one a fleeing animal takes.
    int FastestIndex() const { return m_fastest; }
    // The fastest gait's speed (0 for a standing list) and its inverse (0 then).
    float GetTopSpeed() const { return m_topSpeed; }
    float GetInverseTopSpeed() const { return m_topSpeed > 0.0f ? 1.0f / m_topSpeed : 0.0f; }
    float GetStandingSpeed() const { return m_standingSpeed; }
    // Replaces the list (species that move otherwise, tests); ranges as Build.
    void SetGaits(std::vector<CAnimalGait> gaits, float standingSpeed);

private:
    void MakeRanges();

    std::vector<CAnimalGait> m_gaits;
    float m_topSpeed = 0.0f;
    float m_standingSpeed = 0.0f;
    int m_fastest = 0;
};
