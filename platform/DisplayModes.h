#pragma once
// The display modes the renderer offers. The software renderer draws into a
// frame buffer of any size, so the list is fixed: common sizes from 640x480 up,
// each at 16 and 32 bits and 60 Hz.
#include <vector>

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    int bits = 0;
};
bool operator==(const DisplayMode& a, const DisplayMode& b);
// Order of the mode list: width, height, bits, refresh rate.
bool operator<(const DisplayMode& a, const DisplayMode& b);

namespace DisplayModes {

// Every mode, in list order.
const std::vector<DisplayMode>& All();
// The modes a caller accepts: width at least 640, height at least 400, refresh
// rate not above maxRefresh, aspect (width / height) within [minAspect,
// maxAspect]; modes equal in width, height and bits kept once (the first one's
// refresh rate); in list order.
std::vector<DisplayMode> Filter(const std::vector<DisplayMode>& modes, int maxRefresh,
                                float minAspect, float maxAspect);
std::vector<DisplayMode> Filter(int maxRefresh, float minAspect, float maxAspect);
// True when width x height at bits is in the list.
bool Has(int width, int height, int bits);

}  // namespace DisplayModes
