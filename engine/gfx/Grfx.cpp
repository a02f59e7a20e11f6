#include "engine/gfx/Grfx.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/Disk.h"
#include "engine/core/Zelvo.h"
#include "engine/gfx/detail/Font.h"
#include "engine/gfx/detail/Image.h"

namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kDefaultBits = 32;
constexpr float kMaxScale = 1000.0f;
constexpr double kMaxTexCoord = 1.0e6;
constexpr int kMaxTextureFile = 64 * 1024 * 1024;
constexpr size_t kTextRoom = 4096;

int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A draw call of a kind with its color clamped into 0..255.
tagDrawCall ColoredCall(tagDrawCall::Kind kind, int r, int g, int b, int a) {
    tagDrawCall call;
    call.kind = kind;
    call.r = Clamp255(r);
    call.g = Clamp255(g);
    call.b = Clamp255(b);
    call.a = Clamp255(a);
    return call;
}

bool GoodScale(float s) {
    return std::isfinite(s) && s > 0.0f && s <= kMaxScale;
}

int64_t Floor64(double v) {
    return static_cast<int64_t>(std::floor(v));
}

// Non-negative remainder, for repeating texture coordinates.
int64_t Wrap(int64_t i, int64_t n) {
    const int64_t m = i % n;
    return m < 0 ? m + n : m;
}

int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The 16 x 16 magenta and black checkerboard shown for a missing texture.
CImage MissingImage() {
    CImage img;
    img.width = 16;
    img.height = 16;
    img.format = kTextureOpaque;
    img.rgba.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool on = ((x / 4) + (y / 4)) % 2 == 0;
            uint8_t* p = &img.rgba[(y * 16 + x) * 4];
            p[0] = on ? 255 : 0;
            p[1] = 0;
            p[2] = on ? 255 : 0;
            p[3] = 255;
        }
    }
    return img;
}

std::string FormatText(const char* format, va_list args) {
    if (!format)
        return std::string();
    char buf[kTextRoom];
    const int n = std::vsnprintf(buf, sizeof(buf), format, args);
    if (n < 0)
        return std::string();
    return std::string(buf, std::min(static_cast<size_t>(n), sizeof(buf) - 1));
}

}  // namespace

CGrfx::CGrfx(CZelvo& engine) : m_zelvo(engine) {
    if (!engine.IsDedicated()) {
        const tagSetupData& setup = engine.GetSetupData();
        int w = SetupDataInt(setup, 0);
        int h = SetupDataInt(setup, 4);
        int bits = SetupDataInt(setup, 8);
        if (w < 1 || w > kMaxImageSide || h < 1 || h > kMaxImageSide) {
            w = kDefaultWidth;
            h = kDefaultHeight;
        }
        if (bits != 16 && bits != 32)
            bits = kDefaultBits;
        Resize(w, h, bits);
        const float gamma = SetupDataFloat(setup, 24);
        if (std::isfinite(gamma) && gamma > 0.0f)
            m_gamma = std::clamp(gamma, 0.05f, 4.0f);
    }
    BuildGammaRamp();
    auto missing = std::make_unique<Texture>();
    const CImage img = MissingImage();
    missing->info = {img.width, img.height, img.format, 0};
    missing->rgba = img.rgba;
    m_textures[0] = std::move(missing);
}

CGrfx::~CGrfx() = default;

CLog* CGrfx::Log() const {
    return m_zelvo.GetServices()->log;
}

// ---------------------------------------------------------------------------------
// Video mode and gamma

void CGrfx::Resize(int width, int height, int bits) {
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 3; i < m_pixels.size(); i += 4) m_pixels[i] = 255;
    m_presented = m_pixels;
}

int CGrfx::GetVideoMode(int* width, int* height, int* depth) const {
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    if (depth)
        *depth = m_bits;
    return HasMode() ? 1 : 0;
}

int CGrfx::SetVideoMode(int width, int height, int bits, float gamma, int vsyncOff, int vsync,
                        int fsaa) {
    if (!HasMode())
        return 0;
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide)
        return 0;
    Resize(width, height, (bits == 16 || bits == 32) ? bits : kDefaultBits);
    m_vsyncOff = vsyncOff;
    m_vsync = vsync;
    m_fsaa = fsaa;
    if (std::isfinite(gamma) && gamma > 0.0f)
        SetGamma(gamma);
    return 1;
}

void CGrfx::GetModeFlags(int* vsyncOff, int* vsync, int* fsaa) const {
    if (vsyncOff)
        *vsyncOff = m_vsyncOff;
    if (vsync)
        *vsync = m_vsync;
    if (fsaa)
        *fsaa = m_fsaa;
}

void CGrfx::SetGamma(float gamma) {
    if (!std::isfinite(gamma))
        return;
    m_gamma = std::clamp(gamma, 0.05f, 4.0f);
    BuildGammaRamp();
}

void CGrfx::BuildGammaRamp() {
    const double exponent = 0.5 / static_cast<double>(m_gamma);
    for (int i = 0; i < 256; ++i) {
        const double v = 255.0 * std::pow(i / 255.0, exponent);
        m_gammaRamp[i] = static_cast<uint8_t>(Clamp255(static_cast<int>(std::lround(v))));
    }
}

void CGrfx::Present() {
    m_presented.resize(m_pixels.size());
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_presented[i] = m_gammaRamp[m_pixels[i]];
        m_presented[i + 1] = m_gammaRamp[m_pixels[i + 1]];
        m_presented[i + 2] = m_gammaRamp[m_pixels[i + 2]];
        m_presented[i + 3] = 255;
    }
    ++m_presentCount;
}

void CGrfx::ShowVirtualScreen() {
    if (HasMode())
        Present();
}

bool CGrfx::ReadPixel(int x, int y, uint8_t rgba[4]) const {
    if (!HasMode() || x < 0 || y < 0 || x >= m_width || y >= m_height || !rgba)
        return false;
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    for (int i = 0; i < 4; ++i) rgba[i] = p[i];
    return true;
}

// ---------------------------------------------------------------------------------
// Recorder

void CGrfx::SetRecording(bool on) {
    m_recording = on;
    if (!on)
        m_calls.clear();
}

void CGrfx::Record(const tagDrawCall& call) {
    if (!m_recording)
        return;
    if (m_calls.size() >= kMaxRecorded)
        m_calls.erase(m_calls.begin(), m_calls.begin() + kMaxRecorded / 2);
    m_calls.push_back(call);
}

// ---------------------------------------------------------------------------------
// Pixels

void CGrfx::BlendPixel(int64_t x, int64_t y, int r, int g, int b, int a, bool additive) {
    if (a <= 0)
        return;
    uint8_t* p =
        &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) *
                  4];
    const int src[3] = {r, g, b};
    if (additive) {
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::min(255, p[i] + (src[i] * a + 127) / 255));
        return;
    }
    const int inv = 255 - a;
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((src[i] * a + p[i] * inv + 127) / 255);
    p[3] = static_cast<uint8_t>(a + (p[3] * inv + 127) / 255);
}

void CGrfx::FillScreen(int clearDepth, int fillColor, int r, int g, int b) {
    tagDrawCall call = ColoredCall(tagDrawCall::kFillScreen, r, g, b, fillColor ? 255 : 0);
    call.x = clearDepth;
    call.w = m_width;
    call.h = m_height;
    Record(call);
    if (!HasMode() || !fillColor)
        return;
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = static_cast<uint8_t>(call.r);
        m_pixels[i + 1] = static_cast<uint8_t>(call.g);
        m_pixels[i + 2] = static_cast<uint8_t>(call.b);
        m_pixels[i + 3] = 255;
    }
}

void CGrfx::FillRect(const tagRect* rect, int fillColor, int r, int g, int b, int a) {
    tagDrawCall call = ColoredCall(tagDrawCall::kFillRect, r, g, b, a);
    if (rect) {
        call.x = rect->left;
        call.y = rect->top;
        call.w = static_cast<int64_t>(rect->right) - rect->left;
        call.h = static_cast<int64_t>(rect->bottom) - rect->top;
    } else {
        call.w = m_width;
        call.h = m_height;
    }
    Record(call);
    if (!HasMode() || !fillColor)
        return;
    const int64_t x0 = Clamp64(call.x, 0, m_width), x1 = Clamp64(call.x + call.w, 0, m_width);
    const int64_t y0 = Clamp64(call.y, 0, m_height), y1 = Clamp64(call.y + call.h, 0, m_height);
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(call.r);
            p[1] = static_cast<uint8_t>(call.g);
            p[2] = static_cast<uint8_t>(call.b);
            p[3] = static_cast<uint8_t>(call.a);
        }
    }
}

void CGrfx::DrawLine(int x1, int y1, int x2, int y2, int r, int g, int b, int a) {
    tagDrawCall call = ColoredCall(tagDrawCall::kLine, r, g, b, a);
    call.x = x1;
    call.y = y1;
    call.w = x2;
    call.h = y2;
    Record(call);
    if (!HasMode())
        return;
    const int64_t dx = static_cast<int64_t>(x2) - x1;
    const int64_t dy = static_cast<int64_t>(y2) - y1;
    // One pixel per step along the major axis, only over the part of that axis
    // that lies on the framebuffer, so a line of any length costs at most one
    // framebuffer side.
    if (std::llabs(dx) >= std::llabs(dy)) {
        const int64_t lo = std::max<int64_t>(std::min<int64_t>(x1, x2), 0);
        const int64_t hi = std::min<int64_t>(std::max<int64_t>(x1, x2), m_width - 1);
        for (int64_t x = lo; x <= hi; ++x) {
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
            const int64_t x = x1 + Floor64(static_cast<double>(y - y1) * static_cast<double>(dx) /
                                               static_cast<double>(dy) +
                                           0.5);
            if (x >= 0 && x < m_width)
                BlendPixel(x, y, call.r, call.g, call.b, call.a, false);
        }
    }
}

void CGrfx::DrawRectangle(int x1, int y1, int x2, int y2, int r, int g, int b, int a) {
    tagDrawCall call = ColoredCall(tagDrawCall::kRectangle, r, g, b, a);
    call.x = std::min(x1, x2);
    call.y = std::min(y1, y2);
    call.w = static_cast<int64_t>(std::max(x1, x2)) - call.x + 1;
    call.h = static_cast<int64_t>(std::max(y1, y2)) - call.y + 1;
    Record(call);
    if (!HasMode())
        return;
    const int64_t left = call.x, top = call.y;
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
    span(top, left, right);
    if (bottom != top)
        span(bottom, left, right);
    column(left, top + 1, bottom - 1);
    if (right != left)
        column(right, top + 1, bottom - 1);
}

// ---------------------------------------------------------------------------------
// Blit

const CGrfx::Texture* CGrfx::FindTexture(int texture) const {
    auto it = m_textures.find(texture);
    return it == m_textures.end() ? nullptr : it->second.get();
}

// One textured blit after its checks: the destination box (clipped to the
// framebuffer), the texture coordinates of its corners and how texels are
// coloured and blended.
struct CGrfx::BlitJob {
    int64_t x = 0, y = 0, w = 1, h = 1;            // the whole box
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;        // its visible part
    double corners[8] = {0, 1, 1, 1, 1, 0, 0, 0};  // (u, v): bottom-left, bottom-right,
                                                   // top-right, top-left
    bool repeat = false;
    bool smooth = false;
    int flip = 0;
    int tint[3] = {255, 255, 255};
    int add[3] = {0, 0, 0};
    int alpha = 255;
    bool additive = false;
};

namespace {

// A texture as the blitter reads it: texel coordinates outside repeat (given
// coordinates) or are clamped to the edge.
struct TexelSource {
    const uint8_t* texels;
    int64_t width, height;
    bool repeat;

    const uint8_t* At(int64_t tx, int64_t ty) const {
        if (repeat) {
            tx = Wrap(tx, width);
            ty = Wrap(ty, height);
        } else {
            tx = Clamp64(tx, 0, width - 1);
            ty = Clamp64(ty, 0, height - 1);
        }
        return texels +
               (static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)) * 4;
    }

    // The colour at texture coordinates (u, v): the nearest texel, or the bilinear
    // mean of the four around it when smooth.
    void Sample(double u, double v, bool smooth, double sample[4]) const {
        if (!smooth) {
            const uint8_t* p = At(Floor64(u * static_cast<double>(width)),
                                  Floor64(v * static_cast<double>(height)));
            for (int k = 0; k < 4; ++k) sample[k] = p[k];
            return;
        }
        const double fx = u * static_cast<double>(width) - 0.5;
        const double fy = v * static_cast<double>(height) - 0.5;
        const int64_t ix = Floor64(fx), iy = Floor64(fy);
        const double ax = fx - static_cast<double>(ix), ay = fy - static_cast<double>(iy);
        const uint8_t* p00 = At(ix, iy);
        const uint8_t* p10 = At(ix + 1, iy);
        const uint8_t* p01 = At(ix, iy + 1);
        const uint8_t* p11 = At(ix + 1, iy + 1);
        for (int k = 0; k < 4; ++k)
            sample[k] = (1 - ay) * ((1 - ax) * p00[k] + ax * p10[k]) +
                        ay * ((1 - ax) * p01[k] + ax * p11[k]);
    }
};

}  // namespace

void CGrfx::Blit2D(int texture, int x, int y, int w, int h, int alpha, int smooth, int r, int g,
                   int b, int flip, const float* uv, int blendMode, int r2, int g2, int b2,
                   int addSecond) {
    tagDrawCall call = ColoredCall(tagDrawCall::kBlit, r, g, b, alpha);
    call.texture = texture;
    call.x = x;
    call.y = y;
    call.w = w;
    call.h = h;
    Record(call);
    if (!HasMode() || w < 1 || h < 1 || call.a == 0)
        return;

    BlitJob job;
    job.repeat = uv != nullptr;
    if (uv) {
        for (int i = 0; i < 8; ++i) {
            if (!std::isfinite(uv[i]) || std::fabs(uv[i]) > kMaxTexCoord)
                return;
            job.corners[i] = uv[i];
        }
    }
    job.x = x;
    job.y = y;
    job.w = w;
    job.h = h;
    job.x0 = Clamp64(x, 0, m_width);
    job.x1 = Clamp64(static_cast<int64_t>(x) + w, 0, m_width);
    job.y0 = Clamp64(y, 0, m_height);
    job.y1 = Clamp64(static_cast<int64_t>(y) + h, 0, m_height);
    if (job.x0 >= job.x1 || job.y0 >= job.y1)
        return;
    job.smooth = smooth != 0;
    job.flip = flip;
    job.tint[0] = call.r;
    job.tint[1] = call.g;
    job.tint[2] = call.b;
    if (addSecond) {
        job.add[0] = Clamp255(r2);
        job.add[1] = Clamp255(g2);
        job.add[2] = Clamp255(b2);
    }
    job.alpha = call.a;
    job.additive = blendMode == 1;

    if (texture == -1) {
        const int fr = std::min(255, job.tint[0] + job.add[0]);
        const int fg = std::min(255, job.tint[1] + job.add[1]);
        const int fb = std::min(255, job.tint[2] + job.add[2]);
        for (int64_t py = job.y0; py < job.y1; ++py)
            for (int64_t px = job.x0; px < job.x1; ++px)
                BlendPixel(px, py, fr, fg, fb, job.alpha, job.additive);
        return;
    }
    const Texture* tex = FindTexture(texture);
    BlitTexels(tex ? *tex : *FindTexture(0), job);
}

void CGrfx::BlitTexels(const Texture& tex, const BlitJob& job) {
    const TexelSource source{tex.rgba.data(), tex.info.width, tex.info.height, job.repeat};
    const double* c = job.corners;
    for (int64_t py = job.y0; py < job.y1; ++py) {
        double t = (static_cast<double>(py - job.y) + 0.5) / static_cast<double>(job.h);
        if (job.flip & 2)
            t = 1.0 - t;
        for (int64_t px = job.x0; px < job.x1; ++px) {
            double s = (static_cast<double>(px - job.x) + 0.5) / static_cast<double>(job.w);
            if (job.flip & 1)
                s = 1.0 - s;
            // Texture coordinates across the box, blended from its four corners.
            const double u =
                (1 - t) * ((1 - s) * c[6] + s * c[4]) + t * ((1 - s) * c[0] + s * c[2]);
            const double v =
                (1 - t) * ((1 - s) * c[7] + s * c[5]) + t * ((1 - s) * c[1] + s * c[3]);
            double sample[4];
            source.Sample(u, v, job.smooth, sample);
            int out[3];
            for (int k = 0; k < 3; ++k) {
                out[k] =
                    std::min(255, static_cast<int>(std::lround(sample[k] * job.tint[k] / 255.0)) +
                                      job.add[k]);
            }
            const int a = static_cast<int>(std::lround(sample[3] * job.alpha / 255.0));
            BlendPixel(px, py, out[0], out[1], out[2], a, job.additive);
        }
    }
}

// ---------------------------------------------------------------------------------
// Text

void CGrfx::MeasureText(bool fixed, int font, float scale, float widthScale, const char* text,
                        int* width, int* height) const {
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    const Texture* tex = FindTexture(font);
    if (!tex || !tex->font || !GoodScale(scale) || !GoodScale(widthScale))
        return;
    int64_t w = 0, h = 0;
    const std::string s = text ? text : "";
    LayoutText(*tex->font, s.data(), s.size(), static_cast<double>(scale) * widthScale, scale,
               fixed, nullptr, &w, &h);
    if (width)
        *width = static_cast<int>(std::min<int64_t>(w, INT32_MAX));
    if (height)
        *height = static_cast<int>(std::min<int64_t>(h, INT32_MAX));
}

void CGrfx::DrawText(bool fixed, int x, int y, int font, int r, int g, int b, int a, float scale,
                     float widthScale, const char* text) {
    tagDrawCall call = ColoredCall(fixed ? tagDrawCall::kTextFS : tagDrawCall::kText, r, g, b, a);
    call.texture = font;
    call.x = x;
    call.y = y;
    call.scale = scale;
    call.widthScale = widthScale;
    call.text = text ? text : "";
    const Texture* tex = FindTexture(font);
    const bool drawable = tex && tex->font && GoodScale(scale) && GoodScale(widthScale);
    if (drawable) {
        int64_t w = 0, h = 0;
        LayoutText(*tex->font, call.text.data(), call.text.size(),
                   static_cast<double>(scale) * widthScale, scale, fixed, &m_glyphScratch, &w, &h);
        call.w = w;
        call.h = h;
    }
    Record(call);
    if (!HasMode() || !drawable || call.a == 0)
        return;

    for (const tagGlyphBox& gbox : m_glyphScratch) DrawGlyph(*tex, gbox, x, y, call);
}

void CGrfx::DrawGlyph(const Texture& tex, const tagGlyphBox& gbox, int x, int y,
                      const tagDrawCall& call) {
    const int glyphHeight = tex.font->glyphHeight;
    const int64_t L = x + gbox.left, R = x + gbox.right;
    const int64_t T = y + gbox.top, B = y + gbox.bottom;
    const int64_t cx0 = Clamp64(L, 0, m_width), cx1 = Clamp64(R, 0, m_width);
    const int64_t cy0 = Clamp64(T, 0, m_height), cy1 = Clamp64(B, 0, m_height);
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    const int64_t tw = tex.info.width;
    const uint8_t* texels = tex.rgba.data();
    const double kx = static_cast<double>(gbox.srcWidth) / static_cast<double>(R - L);
    const double ky = static_cast<double>(glyphHeight) / static_cast<double>(B - T);
    // Box filter: each screen pixel takes the mean coverage of the font pixels
    // it overlaps, so any inked font pixel leaves a mark and none spills over.
    for (int64_t py = cy0; py < cy1; ++py) {
        const double ya = static_cast<double>(py - T) * ky;
        const double yb = static_cast<double>(py + 1 - T) * ky;
        const int64_t sy0 = std::max<int64_t>(Floor64(ya), 0);
        const int64_t sy1 = std::min<int64_t>(static_cast<int64_t>(std::ceil(yb)), glyphHeight);
        for (int64_t px = cx0; px < cx1; ++px) {
            const double xa = static_cast<double>(px - L) * kx;
            const double xb = static_cast<double>(px + 1 - L) * kx;
            const int64_t sx0 = std::max<int64_t>(Floor64(xa), 0);
            const int64_t sx1 =
                std::min<int64_t>(static_cast<int64_t>(std::ceil(xb)), gbox.srcWidth);
            double sum = 0.0;
            for (int64_t sy = sy0; sy < sy1; ++sy) {
                const double oy = std::min(yb, static_cast<double>(sy + 1)) -
                                  std::max(ya, static_cast<double>(sy));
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
            const double coverage = sum / ((xb - xa) * (yb - ya));  // 0..255
            const int alpha = static_cast<int>(std::lround(coverage * call.a / 255.0));
            BlendPixel(px, py, call.r, call.g, call.b, std::clamp(alpha, 1, 255), false);
        }
    }
}

void CGrfx::DrawScaledText(int x, int y, int font, int r, int g, int b, int a, float scale,
                           float widthScale, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    DrawText(false, x, y, font, r, g, b, a, scale, widthScale, text.c_str());
}

void CGrfx::DrawScaledTextFS(int x, int y, int font, int r, int g, int b, int a, float scale,
                             float widthScale, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    DrawText(true, x, y, font, r, g, b, a, scale, widthScale, text.c_str());
}

void CGrfx::GetScaledTextSize(int font, float scale, float widthScale, int* width, int* height,
                              const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    MeasureText(false, font, scale, widthScale, text.c_str(), width, height);
}

void CGrfx::GetScaledTextFSSize(int font, float scale, float widthScale, int* width, int* height,
                                const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    MeasureText(true, font, scale, widthScale, text.c_str(), width, height);
}

// ---------------------------------------------------------------------------------
// Textures

int CGrfx::CreateTexture(const char* name, const CImage& image) {
    const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || image.rgba.size() != n * 4)
        return -1;
    auto tex = std::make_unique<Texture>();
    tex->name = name ? name : "";
    tex->info = {image.width, image.height, image.format, 0};
    tex->rgba = image.rgba;
    if (image.indices.size() == n && n >= 4 && image.indices[0] == 'Q' && image.indices[1] == 'R' &&
        image.indices[2] == 'F' && image.indices[3] == 'N') {
        auto font = std::make_unique<CFont>();
        std::string why;
        if (!ParseFont(image, font.get(), &why)) {
            if (CLog* log = Log())
                log->Error("Bad font \"%s\": %s.", tex->name.c_str(), why.c_str());
            return -1;
        }
        tex->info.glyphHeight = font->glyphHeight;
        tex->font = std::move(font);
    }
    if (m_nextTexture == INT32_MAX)
        return -1;
    const int index = m_nextTexture++;
    m_textures[index] = std::move(tex);
    return index;
}

int CGrfx::LoadTexture(const char* path) {
    CLog* log = Log();
    CDisk* disk = m_zelvo.GetServices()->disk;
    if (!path || !*path || !disk)
        return -1;
    const int handle = disk->Open(path, CDisk::kRead);
    if (handle < 0) {
        if (log)
            log->Error("Could not open texture \"%s\".", path);
        return -1;
    }
    const int size = disk->GetSize(handle);
    std::vector<uint8_t> bytes;
    bool ok = size > 0 && size <= kMaxTextureFile;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = disk->Read(handle, bytes.data(), size) != 0;
    }
    disk->Close(handle);
    if (!ok) {
        if (log)
            log->Error("Could not read texture \"%s\".", path);
        return -1;
    }
    CImage image;
    std::string why;
    if (!DecodeImage(bytes.data(), bytes.size(), &image, &why)) {
        if (log)
            log->Error("Could not load texture \"%s\": %s.", path, why.c_str());
        return -1;
    }
    return CreateTexture(path, image);
}

int CGrfx::ReleaseTexture(int texture) {
    if (texture == 0)
        return 0;
    return m_textures.erase(texture) ? 1 : 0;
}

const tagTexture* CGrfx::GetTextureInfo(int texture) const {
    const Texture* tex = FindTexture(texture);
    return tex ? &tex->info : nullptr;
}

const CFont* CGrfx::GetFont(int texture) const {
    const Texture* tex = FindTexture(texture);
    return tex ? tex->font.get() : nullptr;
}

const char* CGrfx::GetTextureName(int texture) const {
    const Texture* tex = FindTexture(texture);
    return tex ? tex->name.c_str() : nullptr;
}
