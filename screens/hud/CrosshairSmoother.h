#pragma once
// CCrosshairSmoother: the crosshair's place on the screen, smoothed over the
// last 8 aim points. The mean weighs the newest point 1.0 and each older one
// 0.2 less (1.0, 0.8, ... 0.0, -0.2, -0.4 with 8 points), so the two oldest
// count against the mean and the crosshair leads the aim a little.
#include <deque>

class CCrosshairSmoother {
public:
    static constexpr int kSamples = 8;

    // Adds an aim point and writes the smoothed point (rounded to pixels).
    void Add(int x, int y, int* outX, int* outY);
    // Forgets every point (no aim point this frame).
    void Clear();
    int GetCount() const { return static_cast<int>(m_x.size()); }

private:
    static int Mean(const std::deque<int>& samples);

    std::deque<int> m_x, m_y;
};
