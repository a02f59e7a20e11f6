/*
 * Builds the fixed mode list once and answers queries on it. All fills the list on first use from
 * eleven sizes at 16 and 32 bits and 60 Hz, sorted with operator<. Filter narrows any list by
 * size, refresh rate and aspect and drops repeats. Has looks up one size and depth.
 */
#include "platform/DisplayModes.h"

#include <algorithm>
#include <tuple>

bool operator==(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.refreshRate == b.refreshRate &&
           a.bits == b.bits;
}

bool operator<(const DisplayMode& a, const DisplayMode& b) {
    // std::tie compares field by field, so 800x600x16 sorts before 800x600x32, and both sort
    // before 1024x768x16.
    return std::tie(a.width, a.height, a.bits, a.refreshRate) <
           std::tie(b.width, b.height, b.bits, b.refreshRate);
}

namespace DisplayModes {

const std::vector<DisplayMode>& All() {
    // A function-local static is built once, on the first call, and concurrent first calls wait
    // for it.
    static const std::vector<DisplayMode> modes = [] {
        const int sizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                {1280, 720},  {1280, 960},  {1280, 1024}, {1600, 900},
                                {1600, 1200}, {1920, 1080}, {1920, 1200}};
        std::vector<DisplayMode> list;
        for (const auto& s : sizes)
            for (int bits : {16, 32}) list.push_back(DisplayMode{s[0], s[1], 60, bits});
        std::sort(list.begin(), list.end());
        return list;
    }();
    return modes;
}

std::vector<DisplayMode> Filter(const std::vector<DisplayMode>& modes, int maxRefresh,
                                float minAspect, float maxAspect) {
    std::vector<DisplayMode> kept;
    for (const DisplayMode& m : modes) {
        if (m.width < 640 || m.height < 400 || m.refreshRate > maxRefresh)
            continue;
        const float aspect = static_cast<float>(m.width) / static_cast<float>(m.height);
        // Written as a negated range test, so a NaN bound rejects every mode; for example, the
        // range [1.3, 1.8] drops 1280x1024 (aspect 1.25) and keeps 1280x720 (aspect 1.78).
        if (!(aspect >= minAspect && aspect <= maxAspect))
            continue;
        // A linear search over kept: repeats differ only in refresh rate, and the first one met
        // wins.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const DisplayMode& k) {
            return k.width == m.width && k.height == m.height && k.bits == m.bits;
        });
        if (!seen)
            kept.push_back(m);
    }
    // Sorted again because a caller's input list need not be in list order.
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::vector<DisplayMode> Filter(int maxRefresh, float minAspect, float maxAspect) {
    return Filter(All(), maxRefresh, minAspect, maxAspect);
}

bool Has(int width, int height, int bits) {
    for (const DisplayMode& m : All())
        if (m.width == width && m.height == height && m.bits == bits)
            return true;
    return false;
}

}  // namespace DisplayModes
