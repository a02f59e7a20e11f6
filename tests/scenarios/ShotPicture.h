#pragma once
// A screenshot of the real program read back for probing: its pixels by place,
// the best pixel of a small box, and counts and means over a box. A story probes
// a few places only the layout explains, never the whole image.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gfx/detail/Image.h"
#include "support/TempBase.h"

namespace scenario {

struct ShotPicture {
    CImage image;

    // Decodes a JPEG file of the base folder; false when it is missing or unreadable.
    bool Load(const TempBase& base, const std::string& file) {
        const std::string jpeg = base.ReadFile(file);
        return DecodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), &image);
    }
    const uint8_t* At(int x, int y) const {
        return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    }
    // The pixel of the box of half-width `half` around (x, y) that `score` rates highest.
    template <class Score>
    const uint8_t* Best(int x, int y, int half, Score score) const {
        const uint8_t* best = At(x, y);
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
                if (score(At(x + dx, y + dy)) > score(best))
                    best = At(x + dx, y + dy);
        return best;
    }
    // How many pixels of the box [left, right) x [top, bottom) pass the test.
    template <class Test>
    int Count(int left, int top, int right, int bottom, Test test) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    // The mean of a colour channel over the box.
    double Mean(int left, int top, int right, int bottom, int channel) const {
        double sum = 0.0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) sum += At(x, y)[channel];
        return sum / ((right - left) * (bottom - top));
    }
    // "r g b" of a pixel, for a failed check's message.
    std::string Rgb(int x, int y) const {
        const uint8_t* p = At(x, y);
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    }
};

}  // namespace scenario
