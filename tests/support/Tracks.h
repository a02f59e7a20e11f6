#pragma once
// Tracks read back from the debug traces of the real program: places over the
// ground plane, in order.
#include <algorithm>
#include <cmath>
#include <vector>

namespace tracks {

// How far a place lies from a track: from the nearest of its straight pieces.
// Place is any type with float x and z.
template <typename Place>
float DistanceToTrack(const Place& p, const std::vector<Place>& track) {
    float best = 1e9f;
    for (size_t i = 0; i < track.size(); ++i) {
        const Place& a = track[i];
        const Place& b = i + 1 < track.size() ? track[i + 1] : a;
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float length2 = dx * dx + dz * dz;
        float t = length2 > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz)));
    }
    return best;
}

}  // namespace tracks
