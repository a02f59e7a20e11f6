// The framebuffer's textured blit against a plain restatement of what it draws,
// pixel by pixel: the texture coordinates of each pixel centre blended from the
// four corners, the nearest texel or the bilinear mean of four (repeating with
// given coordinates, else clamped at the edge), tinted, plus the second colour,
// then blended or added by the texel's alpha. Every byte must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/detail/Framebuffer.h"

namespace {

// C++ `%` keeps the sign of the dividend, so -1 % 7 is -1; adding n turns that into 6. For any
// positive n the result lies in [0, n).
int64_t WrapForBlitReference(int64_t i, int64_t n) {
    const int64_t m = i % n;
    return m < 0 ? m + n : m;
}

// Truncates toward zero, then adds one when the dropped fraction is at least 0.5. For the
// non-negative values used here this rounds halves up: 2.5 gives 3 and 2.49 gives 2.
int RoundForBlitReference(double v) {
    const int64_t t = static_cast<int64_t>(v);
    return static_cast<int>(t + (v - static_cast<double>(t) >= 0.5 ? 1 : 0));
}

// One scenario. x, y, w, h is the destination box in framebuffer pixels and may start off screen
// or run past it. Bit 1 of flip mirrors left-right and bit 2 mirrors top-bottom. blendMode 1 adds;
// any other value blends.
struct BlitCase {
    const char* name;
    int texW, texH;
    int64_t x, y, w, h;
    bool smooth, hasUV;
    int flip, alpha, blendMode;
    // Four (u, v) corners, read only when hasUV is set. Following the interpolation below, the
    // pairs are bottom-left, bottom-right, top-right and top-left, in that order.
    float uv[8];
};

// What the blit must leave in `pixels` (width x height, RGBA).
void ReferenceBlit(const BlitCase& b, const std::vector<uint8_t>& tex, int width, int height,
                   std::vector<uint8_t>& pixels, const int tint[3], const int add[3]) {
    // The default corners cover the texture exactly once: top-left (0, 0) and bottom-right (1, 1).
    double c[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    if (b.hasUV)
        for (int i = 0; i < 8; ++i) c[i] = b.uv[i];
    // Given coordinates tile the texture by wrapping; otherwise samples are held at the edge
    // texel. Both ways keep the row-major RGBA index in range.
    auto texel = [&](int64_t tx, int64_t ty) {
        if (b.hasUV) {
            tx = WrapForBlitReference(tx, b.texW);
            ty = WrapForBlitReference(ty, b.texH);
        } else {
            tx = std::clamp<int64_t>(tx, 0, b.texW - 1);
            ty = std::clamp<int64_t>(ty, 0, b.texH - 1);
        }
        return &tex[static_cast<size_t>((ty * b.texW + tx) * 4)];
    };
    // Only rows of the box inside the framebuffer are visited. A box with zero height visits none.
    for (int64_t py = std::max<int64_t>(b.y, 0); py < std::min<int64_t>(b.y + b.h, height); ++py) {
        // t is sampled at the pixel centre. With h = 40 the first row gets 0.5 / 40 = 0.0125.
        double t = (static_cast<double>(py - b.y) + 0.5) / static_cast<double>(b.h);
        if (b.flip & 2)
            t = 1.0 - t;
        for (int64_t px = std::max<int64_t>(b.x, 0); px < std::min<int64_t>(b.x + b.w, width);
             ++px) {
            double s = (static_cast<double>(px - b.x) + 0.5) / static_cast<double>(b.w);
            if (b.flip & 1)
                s = 1.0 - s;
            // Bilinear mix of the corners. With the default corners, s = 0.25 and t = 0.75 give u
            // = 0.25 and v = 0.75.
            const double u = (1 - t) * ((1 - s) * c[6] + s * c[4]) + t * ((1 - s) * c[0] + s * c[2]);
            const double v = (1 - t) * ((1 - s) * c[7] + s * c[5]) + t * ((1 - s) * c[1] + s * c[3]);
            double sample[4];
            if (!b.smooth) {
                // Nearest texel: u = 0.25 on a 16-wide texture picks column 4.
                const uint8_t* p = texel(static_cast<int64_t>(std::floor(u * b.texW)),
                                         static_cast<int64_t>(std::floor(v * b.texH)));
                for (int k = 0; k < 4; ++k) sample[k] = p[k];
            } else {
                // The half-texel shift puts texel centres at whole numbers. For u = 0.25 and texW
                // = 16, fx = 3.5, so columns 3 and 4 are mixed equally. Column ix + 1 can reach
                // texW and is then wrapped or clamped by texel.
                const double fx = u * b.texW - 0.5, fy = v * b.texH - 0.5;
                const int64_t ix = static_cast<int64_t>(std::floor(fx));
                const int64_t iy = static_cast<int64_t>(std::floor(fy));
                const double ax = fx - static_cast<double>(ix), ay = fy - static_cast<double>(iy);
                const uint8_t* p00 = texel(ix, iy);
                const uint8_t* p10 = texel(ix + 1, iy);
                const uint8_t* p01 = texel(ix, iy + 1);
                const uint8_t* p11 = texel(ix + 1, iy + 1);
                for (int k = 0; k < 4; ++k)
                    sample[k] = (1 - ay) * ((1 - ax) * p00[k] + ax * p10[k]) +
                                ay * ((1 - ax) * p01[k] + ax * p11[k]);
            }
            // Example: a sample of 200 with tint 230 gives 200 * 230 / 255 = 180.39, rounded to
            // 180; adding 20 gives 200. The sum is capped at 255.
            int out[3];
            for (int k = 0; k < 3; ++k)
                out[k] = std::min(255, RoundForBlitReference(sample[k] * tint[k] / 255.0) + add[k]);
            // When the combined alpha rounds to 0, the pixel, including its alpha, is left as it
            // was.
            const int a = RoundForBlitReference(sample[3] * b.alpha / 255.0);
            if (a <= 0)
                continue;
            uint8_t* p = &pixels[static_cast<size_t>((py * width + px) * 4)];
            if (b.blendMode == 1) {
                // Adding rounds out * a / 255 by +127 and caps at 255. Destination alpha is
                // untouched.
                for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::min(255, p[i] + (out[i] * a + 127) / 255));
                continue;
            }
            // Example with a = 128, out = 200 and destination 100: (25600 + 12700 + 127) / 255 =
            // 150.
            const int inv = 255 - a;
            for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((out[i] * a + p[i] * inv + 127) / 255);
            // Destination alpha becomes a plus the remaining share of the old alpha.
            p[3] = static_cast<uint8_t>(a + (p[3] * inv + 127) / 255);
        }
    }
}

TEST(FramebufferBlit, EveryPixelIsWhatThePlainBlendGives) {
    const BlitCase cases[] = {
        {"smooth tiled, power-of-two texture", 16, 16, 0, 0, 96, 40, true, true, 0, 200, 0,
         {0.013f, 2.013f, 2.013f, 2.013f, 2.013f, 0.013f, 0.013f, 0.013f}},
        {"smooth tiled, added (the console's overlay)", 64, 64, 3, 2, 90, 50, true, true, 0, 90, 1,
         {-0.84f, 3.54f, 2.16f, 3.54f, 2.16f, 0.54f, -0.84f, 0.54f}},
        {"smooth tiled, odd texture, negative coordinates", 7, 5, -5, -3, 80, 60, true, true, 0,
         255, 0, {-3.3f, 1.7f, 2.1f, 1.2f, 2.9f, -1.4f, -2.6f, -0.8f}},
        {"smooth tiled, flipped both ways", 16, 8, 10, 4, 50, 30, true, true, 3, 180, 0,
         {0.25f, 1.5f, 1.75f, 1.5f, 1.75f, 0.5f, 0.25f, 0.5f}},
        {"smooth clamped", 9, 6, 4, 4, 70, 45, true, false, 0, 255, 0, {}},
        {"nearest tiled", 16, 16, 0, 0, 96, 64, false, true, 1, 230, 1,
         {0.1f, 3.2f, 4.3f, 3.2f, 4.3f, -0.9f, 0.1f, -0.9f}},
        {"nearest clamped, stretched past the edges", 5, 3, -20, -10, 140, 90, false, false, 2,
         128, 0, {}},
    };
    // Several cases reach past this 100 x 70 framebuffer or start before it, which exercises the
    // clipping.
    constexpr int kWidth = 100, kHeight = 70;
    for (const BlitCase& b : cases) {
        CTextureTable textures;
        auto tex = std::make_unique<CGrfxTexture>();
        tex->info.width = b.texW;
        tex->info.height = b.texH;
        tex->rgba.resize(static_cast<size_t>(b.texW * b.texH * 4));
        // The fixed seed gives every case the same reproducible texels. The shift keeps the upper
        // bits of each step.
        uint32_t seed = 12345;
        for (uint8_t& byte : tex->rgba) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(seed >> 16);
        }
        // Copied before the texture is moved into the table.
        const std::vector<uint8_t> texels = tex->rgba;
        textures[5] = std::move(tex);

        CFramebuffer fb;
        fb.Resize(kWidth, kHeight);
        // i * 7, truncated to a byte, varies every channel, alpha included, so blending faults
        // show anywhere.
        for (size_t i = 0; i < fb.Pixels().size(); ++i) fb.Pixels()[i] = static_cast<uint8_t>(i * 7);
        std::vector<uint8_t> expected = fb.Pixels();

        tagDrawCommand command;
        command.call.kind = tagDrawCall::kBlit;
        command.call.texture = 5;
        command.texture = textures[5];
        command.call.x = b.x;
        command.call.y = b.y;
        command.call.w = b.w;
        command.call.h = b.h;
        command.call.r = 230;
        command.call.g = 140;
        command.call.b = 60;
        command.call.a = b.alpha;
        command.smooth = b.smooth ? 1 : 0;
        command.flip = b.flip;
        command.blendMode = b.blendMode;
        const int add[3] = {20, 0, 35};
        std::copy(add, add + 3, command.add);
        command.hasUV = b.hasUV;
        std::copy(b.uv, b.uv + 8, command.uv);
        fb.Draw(command);

        // Must match r, g and b of the command.
        const int tint[3] = {230, 140, 60};
        ReferenceBlit(b, texels, kWidth, kHeight, expected, tint, add);
        size_t differing = 0;
        // A count rather than a plain equality test, so a failure reports how many bytes are off.
        for (size_t i = 0; i < expected.size(); ++i) differing += expected[i] != fb.Pixels()[i];
        EXPECT_EQ(differing, 0u) << b.name;
        // Keeps the comparison from passing on two buffers that are both zero.
        EXPECT_NE(expected, std::vector<uint8_t>(expected.size(), 0)) << b.name;
    }
}

}  // namespace
