/*
 * Keeps the last kSamples aim points in two deques, one per axis, that always hold the same number
 * of points, and returns their weighted mean each time a point is added; Clear empties both so the
 * next point starts a fresh mean.
 */
#include "screens/hud/CrosshairSmoother.h"

#include <cmath>

void CCrosshairSmoother::Add(int x, int y, int* outX, int* outY) {
    m_x.push_back(x);
    m_y.push_back(y);
    if (static_cast<int>(m_x.size()) > kSamples) {
        m_x.pop_front();
        m_y.pop_front();
    }
    if (outX)
        *outX = Mean(m_x);
    if (outY)
        *outY = Mean(m_y);
}

void CCrosshairSmoother::Clear() {
    m_x.clear();
    m_y.clear();
}

int CCrosshairSmoother::Mean(const std::deque<int>& samples) {
    double sum = 0.0, weights = 0.0, w = 1.0;
    // Walking from rbegin gives the newest point the weight 1.0.
    for (auto it = samples.rbegin(); it != samples.rend(); ++it, w -= 0.2) {
        sum += w * *it;
        weights += w;
    }
    // The weights add up to 1.0 with one point and 2.4 with eight: never 0.
    return weights > 0.0 ? static_cast<int>(std::lround(sum / weights)) : 0;
}
