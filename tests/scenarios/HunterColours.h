#pragma once
// Colours of the sample hunter in a screenshot of the real program, for the
// stories that find him in it: his orange cap and his grey trousers (the grass
// is greener, the ground, his jacket and the horse's coat browner), and the red
// saddle blanket of his horse Mildred.
#include <cstdint>

namespace scenario {

inline bool IsHuntersCap(const uint8_t* p) {
    return p[0] > 180 && p[1] > 80 && p[1] < 190 && p[2] < 100;
}
inline bool IsHuntersTrousers(const uint8_t* p) {
    return p[1] >= p[0] + 3 && p[2] + 16 >= p[1] && p[1] > 40 && p[1] < 110;
}
inline bool IsMildredsBlanket(const uint8_t* p) {
    return p[0] > 90 && p[0] > 3 * p[1] && p[0] > 3 * p[2];
}

}  // namespace scenario
