#pragma once
// The camera of each screenshot a program took, read back from its debug log:
// "Screenshot view: camera at X Y Z, forward X Y Z, up X Y Z, field of view F"
// (world units, ten a metre; degrees across the picture), written as the
// picture is saved.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace scenario {

struct ShotView {
    float x = 0, y = 0, z = 0;     // the eye
    float fx = 0, fy = 0, fz = 0;  // where it looks
    float ux = 0, uy = 0, uz = 0;  // the picture's up
    float fov = 0;
    size_t line = 0;  // its line in the log

    // Reads one log line; false when it is not a screenshot's view.
    bool Read(const std::string& line) {
        return std::sscanf(line.c_str(),
                           "Screenshot view: camera at %f %f %f, forward %f %f %f, up %f %f %f, "
                           "field of view %f",
                           &x, &y, &z, &fx, &fy, &fz, &ux, &uy, &uz, &fov) == 10;
    }
    // The picture column (of `width` pixels) of a point of the ground plane ahead
    // (world units), for a camera that looks about level: right of it is up x
    // forward.
    int Column(float px, float pz, int width) const {
        const float rx = uy * fz - uz * fy, rz = ux * fy - uy * fx;
        const float dx = px - x, dz = pz - z;
        const float focal = float(width) / 2.0f / std::tan(fov * 0.5f * 3.14159265f / 180.0f);
        return int(std::lround(width / 2.0f + (dx * rx + dz * rz) / (dx * fx + dz * fz) * focal));
    }
};

// The view of the last screenshot before line `to` of a log; false when none.
inline bool LastScreenshotView(const std::vector<std::string>& log, size_t to, ShotView* view) {
    for (size_t i = to < log.size() ? to : log.size(); i-- > 0;)
        if (view->Read(log[i])) {
            view->line = i;
            return true;
        }
    return false;
}

// The views of the screenshots of a log, in the order they were taken.
inline std::vector<ShotView> ScreenshotViews(const std::vector<std::string>& log) {
    std::vector<ShotView> views;
    for (size_t i = 0; i < log.size(); ++i) {
        ShotView view;
        view.line = i;
        if (view.Read(log[i]))
            views.push_back(view);
    }
    return views;
}

}  // namespace scenario
