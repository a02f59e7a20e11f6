/*
 * Carries out recorded drawing commands on an RGBA byte buffer, four bytes a pixel, stored row
 * after row. Draw sends each command by kind to a fill, line, outline, blit, text or picture
 * routine. Each routine clips its box to the framebuffer before touching memory, then either
 * writes bytes directly or blends them through BlendPixel and BlendInto. A blit is first turned
 * into a BlitJob, which BlitTexels samples through TexelSource. Text fills the reused m_glyphs
 * list with LayoutText, and Glyph box-filters each glyph from the font texture. Resize must run
 * first: Draw does nothing while there are no pixels.
 */
#include "engine/gfx/detail/Framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Blit drops the whole blit when any corner coordinate is beyond this magnitude. A texture side is
// an int, below 2^31, so u x width stays below about 2e15, well inside the range Floor64 accepts.
constexpr double kMaxTexCoord = 1.0e6;

// floor(v) for |v| < 2^63, without a library call (the blitter asks per pixel).
int64_t Floor64(double v) {
    // Truncation raises a negative non-integer, so one is taken off. For example, -1.5 truncates
    // to -1, which is above -1.5, giving -2; 2.7 gives 2.
    const int64_t t = static_cast<int64_t>(v);  // toward zero
    return static_cast<double>(t) > v ? t - 1 : t;
}

// ceil(v) for |v| < 2^63.
int64_t Ceil64(double v) {
    // For example, 2.3 truncates to 2, which is below 2.3, giving 3; -2.3 truncates to -2, which
    // is not below -2.3, so the answer stays -2.
    const int64_t t = static_cast<int64_t>(v);
    return static_cast<double>(t) < v ? t + 1 : t;
}

// std::lround of a v >= 0 (halves away from zero), exactly: v - trunc(v) is
// exact, so no sum can round up a value just below a half.
int RoundNonNegative(double v) {
    // For example, 2.5 gives 2 + 1 = 3, while 2.4999 gives 2.
    const int64_t t = static_cast<int64_t>(v);
    return static_cast<int>(t + (v - static_cast<double>(t) >= 0.5 ? 1 : 0));
}

// Non-negative remainder, for repeating texture coordinates.
int64_t Wrap(int64_t i, int64_t n) {
    // An index already in range skips the division. n must be above 0.
    if (i >= 0 && i < n)
        return i;
    // The C++ % keeps the sign of i, so for example -1 % 4 is -1, and adding n gives 3.
    const int64_t m = i % n;
    return m < 0 ? m + n : m;
}

int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) {
    // lo must not be above hi. Callers pass 0 with a size, or 0 with n - 1 where n is at least 1.
    return v < lo ? lo : (v > hi ? hi : v);
}

// Sets count pixels from dst on to one RGBA value. The four bytes are copied as
// one word, which the compiler turns into wide stores.
void FillPixels(uint8_t* dst, size_t count, const uint8_t rgba[4]) {
    // memcpy moves the bytes without breaking aliasing rules, and it works whatever the alignment
    // of dst.
    uint32_t word;
    std::memcpy(&word, rgba, 4);
    for (size_t i = 0; i < count; ++i) std::memcpy(dst + i * 4, &word, 4);
}

// A texture as the blitter reads it: texel coordinates outside repeat (given
// coordinates) or are clamped to the edge.
struct TexelSource {
    // width x height x 4 bytes; texel (tx, ty) starts at (ty x width + tx) x 4.
    const uint8_t* texels;
    int64_t width, height;
    bool repeat;

    // Texel i and the one after it along an axis of n texels.
    void Pair(int64_t i, int64_t n, int64_t* a, int64_t* b) const {
        // When repeating, the texel after the last one is texel 0, so the bilinear blend runs
        // across the seam. When clamping, i = -1 gives 0 and 0, and i = n - 1 gives n - 1 twice,
        // so the edge texel is simply repeated.
        if (repeat) {
            *a = Wrap(i, n);
            *b = *a + 1 == n ? 0 : *a + 1;
        } else {
            *a = Clamp64(i, 0, n - 1);
            *b = Clamp64(i + 1, 0, n - 1);
        }
    }

    // No bounds check here: the callers At, Pair and WrapIndex have already brought the indices
    // into range.
    const uint8_t* Texel(int64_t tx, int64_t ty) const {
        return texels +
               (static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)) * 4;
    }

    const uint8_t* At(int64_t tx, int64_t ty) const {
        if (repeat)
            return Texel(Wrap(tx, width), Wrap(ty, height));
        return Texel(Clamp64(tx, 0, width - 1), Clamp64(ty, 0, height - 1));
    }

    // The bilinear mean of texels (x0|x1, y0|y1) at fractions ax, ay.
    void Blend(int64_t x0, int64_t x1, int64_t y0, int64_t y1, double ax, double ay,
               double sample[4]) const {
        const uint8_t* p00 = Texel(x0, y0);
        const uint8_t* p10 = Texel(x1, y0);
        const uint8_t* p01 = Texel(x0, y1);
        const uint8_t* p11 = Texel(x1, y1);
        for (int k = 0; k < 4; ++k)
            sample[k] = (1 - ay) * ((1 - ax) * p00[k] + ax * p10[k]) +
                        ay * ((1 - ax) * p01[k] + ax * p11[k]);
    }

    // The colour at texture coordinates (u, v): the nearest texel, or the bilinear
    // mean of the four around it when smooth.
    void Sample(double u, double v, bool smooth, double sample[4]) const {
        if (!smooth) {
            // Nearest texel is floor(u x width). For example, u = 0.5 on a texture 4 wide picks
            // texel 2.
            const uint8_t* p = At(Floor64(u * static_cast<double>(width)),
                                  Floor64(v * static_cast<double>(height)));
            for (int k = 0; k < 4; ++k) sample[k] = p[k];
            return;
        }
        // The -0.5 puts texel centres on whole numbers. For example, u x width = 2.5 gives fx = 2
        // and ax = 0, which is exactly texel 2; u x width = 3.0 gives fx = 2.5, which is half
        // texel 2 and half texel 3.
        const double fx = u * static_cast<double>(width) - 0.5;
        const double fy = v * static_cast<double>(height) - 0.5;
        const int64_t ix = Floor64(fx), iy = Floor64(fy);
        const double ax = fx - static_cast<double>(ix), ay = fy - static_cast<double>(iy);
        int64_t x0, x1, y0, y1;
        Pair(ix, width, &x0, &x1);
        Pair(iy, height, &y0, &y1);
        Blend(x0, x1, y0, y1, ax, ay, sample);
    }

    // Sample(u, v, true, ...) of a repeating texture, given fx = u x width - 0.5
    // and fy = v x height - 0.5: the same colour, with the wrap of the texel
    // indices done by a mask when the size is a power of two.
    void SampleRepeatedSmooth(double fx, double fy, double sample[4]) const {
        const int64_t ix = Floor64(fx), iy = Floor64(fy);
        const double ax = fx - static_cast<double>(ix), ay = fy - static_cast<double>(iy);
        // For example, width 4 and ix = -1: -1 & 3 = 3, the same texel Wrap gives.
        const int64_t x0 = WrapIndex(ix, width), y0 = WrapIndex(iy, height);
        const int64_t x1 = x0 + 1 == width ? 0 : x0 + 1;
        const int64_t y1 = y0 + 1 == height ? 0 : y0 + 1;
        Blend(x0, x1, y0, y1, ax, ay, sample);
    }

    // Wrap(i, n), by a mask for a power of two (two's complement: the same
    // non-negative remainder).
    static int64_t WrapIndex(int64_t i, int64_t n) {
        // A positive n has no bits in common with n - 1 only when n is a power of two.
        if (n > 0 && (n & (n - 1)) == 0)
            return i & (n - 1);
        return Wrap(i, n);
    }
};

}  // namespace

// One textured blit after its checks: the destination box (clipped to the
// framebuffer), the texture coordinates of its corners and how texels are
// coloured and blended.
struct CFramebuffer::BlitJob {
    // The whole box is kept as well as the visible part, so that texture coordinates are measured
    // from the unclipped box. This way a blit clipped at the screen edge shows the same texels as
    // an unclipped one.
    int64_t x = 0, y = 0, w = 1, h = 1;      // the whole box
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its visible part
    // (u, v) of the bottom-left, bottom-right, top-right and top-left corners.
    double corners[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    bool repeat = false;
    bool smooth = false;
    int flip = 0;
    int tint[3] = {255, 255, 255};
    int add[3] = {0, 0, 0};
    int alpha = 255;
    bool additive = false;
};

// resize keeps the old bytes, but the fill then makes every pixel opaque black.
void CFramebuffer::Resize(int width, int height) {
    m_width = width;
    m_height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    m_pixels.resize(count * 4);
    const uint8_t black[4] = {0, 0, 0, 255};
    FillPixels(m_pixels.data(), count, black);
}

// FillRect and the picture copy both write their bytes without blending, so a box over the whole
// framebuffer sets every pixel even when its alpha is below 255. Lines, outlines, blits and text
// always blend, so they never count as covering.
bool CFramebuffer::Covers(const tagDrawCommand& command) const {
    const tagDrawCall& c = command.call;
    if (c.kind == tagDrawCall::kPixels)
        return command.fill && command.image && c.x <= 0 && c.y <= 0 &&
               c.x + command.image->width >= m_width && c.y + command.image->height >= m_height;
    if (!command.fill)
        return false;
    if (c.kind == tagDrawCall::kFillScreen)
        return true;
    return c.kind == tagDrawCall::kFillRect && c.x <= 0 && c.y <= 0 && c.x + c.w >= m_width &&
           c.y + c.h >= m_height;
}

void CFramebuffer::Draw(const tagDrawCommand& command) {
    // A 0 x 0 framebuffer ignores every command, so the routines below can assume pixels exist.
    if (m_pixels.empty())
        return;
    switch (command.call.kind) {
        case tagDrawCall::kFillScreen:
            if (command.fill)
                FillScreen(command.call);
            break;
        case tagDrawCall::kFillRect:
            if (command.fill)
                FillRect(command.call);
            break;
        case tagDrawCall::kLine:
            Line(command.call);
            break;
        case tagDrawCall::kRectangle:
            Outline(command.call);
            break;
        case tagDrawCall::kBlit:
            Blit(command);
            break;
        case tagDrawCall::kText:
        case tagDrawCall::kTextFS:
            Text(command);
            break;
        case tagDrawCall::kPixels:
            Pixels(command);
            break;
    }
}

void CFramebuffer::Pixels(const tagDrawCommand& command) {
    const CPixelImage* image = command.image.get();
    // The byte count must match width x height x 4 exactly. Otherwise nothing is drawn.
    if (!image || image->width < 1 || image->height < 1 ||
        image->rgba.size() != size_t(image->width) * size_t(image->height) * 4)
        return;
    const tagDrawCall& c = command.call;
    const int64_t x0 = Clamp64(c.x, 0, m_width), x1 = Clamp64(c.x + image->width, 0, m_width);
    const int64_t y0 = Clamp64(c.y, 0, m_height), y1 = Clamp64(c.y + image->height, 0, m_height);
    if (x0 >= x1)
        return;
    const size_t run = static_cast<size_t>(x1 - x0);
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* src = image->rgba.data() +
                             (size_t(y - c.y) * size_t(image->width) + size_t(x0 - c.x)) * 4;
        uint8_t* dst = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x0)) * 4;
        if (command.fill) {  // a copy
            std::memcpy(dst, src, run * 4);
            continue;
        }
        for (size_t i = 0; i < run; ++i, src += 4, dst += 4) {
            const int a = src[3];
            if (a == 0)
                continue;
            // Source-over blending. For example, a = 128, src 255 over dst 0 gives (32640 + 127) /
            // 255 = 128. If dst alpha was 255, the alpha becomes 128 + 127 = 255.
            for (int k = 0; k < 3; ++k) dst[k] = uint8_t((src[k] * a + dst[k] * (255 - a) + 127) / 255);
            dst[3] = uint8_t(a + (dst[3] * (255 - a) + 127) / 255);
        }
    }
}

// Alpha is always written as 255 and the ramp never touches it. An identity ramp becomes a plain
// copy, with only the alpha bytes reset.
void CFramebuffer::ApplyRamp(const std::vector<uint8_t>& pixels, const uint8_t ramp[256],
                             std::vector<uint8_t>* out) {
    out->resize(pixels.size());
    const uint8_t* src = pixels.data();
    uint8_t* dst = out->data();
    const size_t count = pixels.size() / 4;
    bool identity = true;
    for (int i = 0; i < 256 && identity; ++i) identity = ramp[i] == i;
    if (identity) {
        std::memcpy(dst, src, pixels.size());
        for (size_t i = 0; i < count; ++i) dst[i * 4 + 3] = 255;
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const uint8_t px[4] = {ramp[src[i * 4]], ramp[src[i * 4 + 1]], ramp[src[i * 4 + 2]], 255};
        std::memcpy(dst + i * 4, px, 4);
    }
}

// x and y must already lie inside the framebuffer. An alpha of 0 or less changes nothing.
void CFramebuffer::BlendPixel(int64_t x, int64_t y, int r, int g, int b, int a, bool additive) {
    if (a <= 0)
        return;
    BlendInto(m_pixels.data() +
                  (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4,
              r, g, b, a, additive);
}

void CFramebuffer::BlendInto(uint8_t* p, int r, int g, int b, int a, bool additive) {
    const int src[3] = {r, g, b};
    // Additive mode adds src x a / 255 to each channel, capped at 255, and leaves alpha alone. For
    // example, 200 + 100 at a = 255 gives 255.
    if (additive) {
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::min(255, p[i] + (src[i] * a + 127) / 255));
        return;
    }
    const int inv = 255 - a;
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((src[i] * a + p[i] * inv + 127) / 255);
    p[3] = static_cast<uint8_t>(a + (p[3] * inv + 127) / 255);
}

void CFramebuffer::FillScreen(const tagDrawCall& call) {
    // The alpha is always 255, whatever call.a holds.
    const uint8_t rgba[4] = {static_cast<uint8_t>(call.r), static_cast<uint8_t>(call.g),
                             static_cast<uint8_t>(call.b), 255};
    FillPixels(m_pixels.data(), m_pixels.size() / 4, rgba);
}

void CFramebuffer::FillRect(const tagDrawCall& call) {
    const int64_t x0 = Clamp64(call.x, 0, m_width), x1 = Clamp64(call.x + call.w, 0, m_width);
    const int64_t y0 = Clamp64(call.y, 0, m_height), y1 = Clamp64(call.y + call.h, 0, m_height);
    if (x0 >= x1)
        return;
    // call.a is stored as the pixel's alpha, not blended, so this overwrites the box.
    const uint8_t rgba[4] = {static_cast<uint8_t>(call.r), static_cast<uint8_t>(call.g),
                             static_cast<uint8_t>(call.b), static_cast<uint8_t>(call.a)};
    uint8_t* pixels = m_pixels.data();
    for (int64_t y = y0; y < y1; ++y)
        FillPixels(pixels + (static_cast<size_t>(y) * static_cast<size_t>(m_width) +
                             static_cast<size_t>(x0)) *
                                4,
                   static_cast<size_t>(x1 - x0), rgba);
}

void CFramebuffer::Line(const tagDrawCall& call) {
    // The line's end point is held in the w and h fields.
    const int64_t x1 = call.x, y1 = call.y, x2 = call.w, y2 = call.h;
    const int64_t dx = x2 - x1;
    const int64_t dy = y2 - y1;
    // One pixel per step along the major axis, only over the part of that axis
    // that lies on the framebuffer, so a line of any length costs at most one
    // framebuffer side.
    if (std::llabs(dx) >= std::llabs(dy)) {
        const int64_t lo = std::max<int64_t>(std::min<int64_t>(x1, x2), 0);
        const int64_t hi = std::min<int64_t>(std::max<int64_t>(x1, x2), m_width - 1);
        for (int64_t x = lo; x <= hi; ++x) {
            // floor(... + 0.5) rounds halves up. For example, from (0, 0) to (4, 1): x = 1 gives
            // 0.75, so y = 0; x = 2 gives 1.0, so y = 1. dx == 0 here means a single point,
            // because dy must also be 0, and this avoids a division by zero.
            const int64_t y =
                dx == 0 ? y1
                        : y1 + Floor64(static_cast<double>(x - x1) * static_cast<double>(dy) /
                                           static_cast<double>(dx) +
                                       0.5);
            if (y >= 0 && y < m_height)
                BlendPixel(x, y, call.r, call.g, call.b, call.a, false);
        }
    } else {
        const int64_t lo = std::max<int64_t>(std::min<int64_t>(y1, y2), 0);
        const int64_t hi = std::min<int64_t>(std::max<int64_t>(y1, y2), m_height - 1);
        for (int64_t y = lo; y <= hi; ++y) {
            // This branch runs only when |dy| > |dx|, so dy is never 0 here.
            const int64_t x = x1 + Floor64(static_cast<double>(y - y1) * static_cast<double>(dx) /
                                               static_cast<double>(dy) +
                                           0.5);
            if (x >= 0 && x < m_width)
                BlendPixel(x, y, call.r, call.g, call.b, call.a, false);
        }
    }
}

void CFramebuffer::Outline(const tagDrawCall& call) {
    const int64_t left = call.x, top = call.y;
    // right and bottom are inclusive, so a box w wide covers columns left .. left + w - 1.
    const int64_t right = left + call.w - 1, bottom = top + call.h - 1;
    auto span = [&](int64_t y, int64_t xa, int64_t xb) {
        if (y < 0 || y >= m_height)
            return;
        for (int64_t x = std::max<int64_t>(xa, 0); x <= std::min<int64_t>(xb, m_width - 1); ++x)
            BlendPixel(x, y, call.r, call.g, call.b, call.a, false);
    };
    auto column = [&](int64_t x, int64_t ya, int64_t yb) {
        if (x < 0 || x >= m_width)
            return;
        for (int64_t y = std::max<int64_t>(ya, 0); y <= std::min<int64_t>(yb, m_height - 1); ++y)
            BlendPixel(x, y, call.r, call.g, call.b, call.a, false);
    };
    // The rows take the corners and the columns start one row inside. The checks for a single row
    // or column stop any pixel being blended twice, which would darken it with a translucent
    // colour.
    span(top, left, right);
    if (bottom != top)
        span(bottom, left, right);
    column(left, top + 1, bottom - 1);
    if (right != left)
        column(right, top + 1, bottom - 1);
}

void CFramebuffer::Blit(const tagDrawCommand& command) {
    const tagDrawCall& call = command.call;
    if (call.w < 1 || call.h < 1 || call.a == 0)
        return;
    BlitJob job;
    // Given texture coordinates also make the texture repeat, while the default corners clamp to
    // the edge.
    job.repeat = command.hasUV;
    if (command.hasUV) {
        for (int i = 0; i < 8; ++i) {
            // A single bad coordinate drops the whole blit. kMaxTexCoord keeps the later floor
            // calls in range.
            if (!std::isfinite(command.uv[i]) || std::fabs(command.uv[i]) > kMaxTexCoord)
                return;
            job.corners[i] = command.uv[i];
        }
    }
    job.x = call.x;
    job.y = call.y;
    job.w = call.w;
    job.h = call.h;
    job.x0 = Clamp64(call.x, 0, m_width);
    job.x1 = Clamp64(call.x + call.w, 0, m_width);
    job.y0 = Clamp64(call.y, 0, m_height);
    job.y1 = Clamp64(call.y + call.h, 0, m_height);
    if (job.x0 >= job.x1 || job.y0 >= job.y1)
        return;
    job.smooth = command.smooth != 0;
    job.flip = command.flip;
    job.tint[0] = call.r;
    job.tint[1] = call.g;
    job.tint[2] = call.b;
    std::copy(command.add, command.add + 3, job.add);
    job.alpha = call.a;
    job.additive = command.blendMode == 1;

    // Without a texture, the box is filled flat with tint plus add, each capped at 255. It still
    // honours the alpha and additive mode.
    if (!command.texture) {
        const int fr = std::min(255, job.tint[0] + job.add[0]);
        const int fg = std::min(255, job.tint[1] + job.add[1]);
        const int fb = std::min(255, job.tint[2] + job.add[2]);
        for (int64_t py = job.y0; py < job.y1; ++py)
            for (int64_t px = job.x0; px < job.x1; ++px)
                BlendPixel(px, py, fr, fg, fb, job.alpha, job.additive);
        return;
    }
    BlitTexels(*command.texture, job);
}

void CFramebuffer::BlitTexels(const CGrfxTexture& tex, const BlitJob& job) {
    const TexelSource source{tex.rgba.data(), tex.info.width, tex.info.height, job.repeat};
    const double* c = job.corners;
    // The texture coordinates across the box are blended from its four corners:
    // first along the row (the same for every row, so worked out once per
    // column), then between the top and bottom blends by the row. Each value is
    // the very sum the blend gives pixel by pixel.
    const size_t columns = static_cast<size_t>(job.x1 - job.x0);
    std::vector<double> along(columns * 4);
    for (size_t i = 0; i < columns; ++i) {
        // s is measured at the pixel's centre across the whole unclipped box. For example, w = 4
        // gives 0.125, 0.375, 0.625 and 0.875. Flip bit 0 mirrors it.
        double s = (static_cast<double>(job.x0 + static_cast<int64_t>(i) - job.x) + 0.5) /
                   static_cast<double>(job.w);
        if (job.flip & 1)
            s = 1.0 - s;
        along[i * 4 + 0] = (1 - s) * c[6] + s * c[4];  // u, top
        along[i * 4 + 1] = (1 - s) * c[0] + s * c[2];  // u, bottom
        along[i * 4 + 2] = (1 - s) * c[7] + s * c[5];  // v, top
        along[i * 4 + 3] = (1 - s) * c[1] + s * c[3];  // v, bottom
    }
    const double width = static_cast<double>(source.width);
    const double height = static_cast<double>(source.height);
    for (int64_t py = job.y0; py < job.y1; ++py) {
        // Flip bit 1 mirrors t, which mirrors the texture top to bottom.
        double t = (static_cast<double>(py - job.y) + 0.5) / static_cast<double>(job.h);
        if (job.flip & 2)
            t = 1.0 - t;
        const double* a4 = along.data();
        uint8_t* row =
            m_pixels.data() + (static_cast<size_t>(py) * static_cast<size_t>(m_width) +
                               static_cast<size_t>(job.x0)) * 4;
        for (size_t i = 0; i < columns; ++i, a4 += 4, row += 4) {
            const double u = (1 - t) * a4[0] + t * a4[1];
            const double v = (1 - t) * a4[2] + t * a4[3];
            double sample[4];
            // The repeating smooth case goes through the masked wrap and gives the same colour as
            // Sample.
            if (job.smooth && job.repeat)
                source.SampleRepeatedSmooth(u * width - 0.5, v * height - 0.5, sample);
            else
                source.Sample(u, v, job.smooth, sample);
            // The alpha first: a texel that adds nothing costs nothing more.
            const int a = RoundNonNegative(sample[3] * job.alpha / 255.0);
            if (a <= 0)
                continue;
            int out[3];
            for (int k = 0; k < 3; ++k) {
                // The tint scales each channel, then add is put on top. For example, sample 200
                // with tint 128 gives round(100.39) = 100, plus add, capped at 255.
                out[k] =
                    std::min(255, RoundNonNegative(sample[k] * job.tint[k] / 255.0) + job.add[k]);
            }
            BlendInto(row, out[0], out[1], out[2], a, job.additive);
        }
    }
}

void CFramebuffer::Text(const tagDrawCommand& command) {
    const tagDrawCall& call = command.call;
    // A missing texture, a texture that is not a font, zero alpha or a bad scale each draws
    // nothing.
    if (!command.texture || !command.texture->font || call.a == 0 || !GoodTextScale(call.scale) ||
        !GoodTextScale(call.widthScale))
        return;
    const CGrfxTexture& tex = *command.texture;
    int64_t w = 0, h = 0;
    // Across, the glyphs scale by scale x widthScale; down, by scale. kTextFS selects the fixed
    // advance. The list of glyph boxes is kept between calls.
    LayoutText(*tex.font, call.text.data(), call.text.size(),
               static_cast<double>(call.scale) * call.widthScale, call.scale,
               call.kind == tagDrawCall::kTextFS, &m_glyphs, &w, &h);
    for (const tagGlyphBox& glyph : m_glyphs) Glyph(tex, glyph, call);
}

void CFramebuffer::Glyph(const CGrfxTexture& tex, const tagGlyphBox& gbox,
                         const tagDrawCall& call) {
    const int glyphHeight = tex.font->glyphHeight;
    const int64_t L = call.x + gbox.left, R = call.x + gbox.right;
    const int64_t T = call.y + gbox.top, B = call.y + gbox.bottom;
    const int64_t cx0 = Clamp64(L, 0, m_width), cx1 = Clamp64(R, 0, m_width);
    const int64_t cy0 = Clamp64(T, 0, m_height), cy1 = Clamp64(B, 0, m_height);
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    const int64_t tw = tex.info.width;
    const uint8_t* texels = tex.rgba.data();
    // Font pixels per screen pixel. The layout gives every box at least one pixel, so R - L and B
    // - T are never 0.
    const double kx = static_cast<double>(gbox.srcWidth) / static_cast<double>(R - L);
    const double ky = static_cast<double>(glyphHeight) / static_cast<double>(B - T);
    // Box filter: each screen pixel takes the mean coverage of the font pixels
    // it overlaps, so any inked font pixel leaves a mark and none spills over.
    for (int64_t py = cy0; py < cy1; ++py) {
        const double ya = static_cast<double>(py - T) * ky;
        const double yb = static_cast<double>(py + 1 - T) * ky;
        const int64_t sy0 = std::max<int64_t>(Floor64(ya), 0);
        const int64_t sy1 = std::min<int64_t>(Ceil64(yb), glyphHeight);
        for (int64_t px = cx0; px < cx1; ++px) {
            // For example, srcWidth 6 drawn 12 wide gives kx = 0.5. Screen column 3 then spans
            // font x from 1.5 to 2.0, so sx0 = 1, sx1 = 2, and it overlaps font pixel 1 by 0.5.
            const double xa = static_cast<double>(px - L) * kx;
            const double xb = static_cast<double>(px + 1 - L) * kx;
            const int64_t sx0 = std::max<int64_t>(Floor64(xa), 0);
            const int64_t sx1 = std::min<int64_t>(Ceil64(xb), gbox.srcWidth);
            double sum = 0.0;
            for (int64_t sy = sy0; sy < sy1; ++sy) {
                const double oy = std::min(yb, static_cast<double>(sy + 1)) -
                                  std::max(ya, static_cast<double>(sy));
                // Overlaps of 1e-9 or less come from rounding and are skipped.
                if (oy <= 1e-9)
                    continue;
                const uint8_t* row =
                    texels + (static_cast<size_t>(gbox.srcY + sy) * static_cast<size_t>(tw) +
                              static_cast<size_t>(gbox.srcX)) *
                                 4;
                for (int64_t sx = sx0; sx < sx1; ++sx) {
                    const double ox = std::min(xb, static_cast<double>(sx + 1)) -
                                      std::max(xa, static_cast<double>(sx));
                    if (ox > 1e-9)
                        sum += row[sx * 4 + 3] * ox * oy;
                }
            }
            if (sum <= 0.0)
                continue;
            // Dividing by the footprint's area, kx x ky, turns the weighted sum into a mean
            // coverage.
            const double coverage = sum / ((xb - xa) * (yb - ya));  // 0..255
            const int alpha = RoundNonNegative(coverage * call.a / 255.0);
            // The alpha is raised to at least 1, so a pixel touched by any ink is never lost when
            // it is scaled down.
            BlendPixel(px, py, call.r, call.g, call.b, std::clamp(alpha, 1, 255), false);
        }
    }
}
