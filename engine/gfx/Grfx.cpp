#include "engine/gfx/Grfx.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/Disk.h"
#include "engine/core/Zelvo.h"
#include "engine/gfx/WindowFrontEnd.h"
#include "engine/gfx/detail/Font.h"
#include "engine/gfx/detail/Framebuffer.h"
#include "engine/gfx/detail/Image.h"

namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kDefaultBits = 32;
constexpr int kMaxTextureFile = 64 * 1024 * 1024;
constexpr size_t kTextRoom = 4096;

int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A draw command of a kind with its color clamped into 0..255.
tagDrawCommand ColoredCommand(tagDrawCall::Kind kind, int r, int g, int b, int a) {
    tagDrawCommand command;
    tagDrawCall& call = command.call;
    call.kind = kind;
    call.r = Clamp255(r);
    call.g = Clamp255(g);
    call.b = Clamp255(b);
    call.a = Clamp255(a);
    return command;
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

CGrfx::CGrfx(CZelvo& engine) : m_zelvo(engine), m_frame(std::make_unique<CFramebuffer>()) {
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
    Flush();
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_frame->Resize(width, height);
    m_lastFrameKnown = false;
    // Until the next present, the presented image is the new black framebuffer.
    m_presentedSource = PresentedSource::kBlack;
    m_presentedPixels.clear();
    m_presentedPixels.shrink_to_fit();
    if (m_presentedRead)
        MakePresented();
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
    if (CWindowFrontEnd* window = m_zelvo.GetWindowFrontEnd())
        window->ModeChanged(m_width, m_height);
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

// ---------------------------------------------------------------------------------
// Deferred drawing and presentation

void CGrfx::Submit(const tagDrawCommand& command) {
    Record(command.call);
    if (HasMode())
        m_pending.push_back(command);
}

void CGrfx::PresentUnshown() {
    // The books of repeated frames are kept as a drawing present keeps them;
    // only the pixels wait.
    const bool waiting = m_presentedSource == PresentedSource::kUnshown;
    const bool repeated = !m_pending.empty() && m_frame->Covers(m_pending.front()) &&
                          m_lastFrameKnown && m_pending == m_lastFrame;
    if (repeated)
        ++m_repeatedFrames;
    if (m_pending.empty() || repeated) {
        m_pending.clear();
        if (!waiting)
            m_presentedSource = PresentedSource::kFramebuffer;  // it holds the frame
        return;  // (or the frame waiting is this one)
    }
    if (m_frame->Covers(m_pending.front())) {
        // Painted over: whatever waited before it is never drawn.
        m_lastFrame.swap(m_pending);
        m_pending.clear();
        m_lastFrameKnown = true;
        m_unshown.clear();
        m_unshownIsLastFrame = true;
    } else {
        // Drawn over what was there (or waits to be).
        if (!waiting)
            m_unshown.clear();
        else if (m_unshownIsLastFrame)
            m_unshown = m_lastFrame;
        m_unshown.insert(m_unshown.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
        m_lastFrameKnown = false;
        m_unshownIsLastFrame = false;
    }
    m_presentedSource = PresentedSource::kUnshown;
}

void CGrfx::DrawUnshown() const {
    if (m_presentedSource != PresentedSource::kUnshown)
        return;
    const std::vector<tagDrawCommand>& calls = m_unshownIsLastFrame ? m_lastFrame : m_unshown;
    for (const tagDrawCommand& command : calls) m_frame->Draw(command, m_textures);
    if (!calls.empty())
        ++m_drawings;
    m_unshown.clear();
    m_unshownIsLastFrame = false;
    m_presentedSource = PresentedSource::kFramebuffer;
}

void CGrfx::Flush() const {
    DrawUnshown();
    DrawPending();
}

void CGrfx::DrawPending() const {
    if (m_pending.empty())
        return;
    const bool overwritesAll = m_frame->Covers(m_pending.front());
    if (overwritesAll && m_lastFrameKnown && m_pending == m_lastFrame) {
        m_pending.clear();
        ++m_repeatedFrames;
        // The picture stands still: the spare buffer of changing frames can go.
        if (m_presentedSource != PresentedSource::kSaved && !m_presentedPixels.empty()) {
            m_presentedPixels.clear();
            m_presentedPixels.shrink_to_fit();
        }
        return;
    }
    KeepPresentedSource(overwritesAll);
    for (const tagDrawCommand& command : m_pending) m_frame->Draw(command, m_textures);
    ++m_drawings;
    // A frame drawn from a full fill depends on nothing before it, so the same
    // calls again would give the same pixels.
    m_lastFrameKnown = overwritesAll;
    if (overwritesAll)
        m_lastFrame.swap(m_pending);
    m_pending.clear();
}

void CGrfx::KeepPresentedSource(bool overwritesAll) const {
    if (m_presentedSource != PresentedSource::kFramebuffer)
        return;
    std::vector<uint8_t>& pixels = m_frame->Pixels();
    if (overwritesAll) {
        // The next frame paints every pixel: it may as well paint over the
        // buffer kept from an earlier present.
        const size_t size = pixels.size();
        m_presentedPixels.swap(pixels);
        pixels.resize(size);
    } else {
        m_presentedPixels = pixels;
    }
    m_presentedSource = PresentedSource::kSaved;
}

void CGrfx::MakePresented() const {
    DrawUnshown();
    switch (m_presentedSource) {
        case PresentedSource::kMade:
            return;
        case PresentedSource::kFramebuffer:
            CFramebuffer::ApplyRamp(m_frame->Pixels(), m_presentedRamp, &m_presented);
            break;
        case PresentedSource::kSaved:
            CFramebuffer::ApplyRamp(m_presentedPixels, m_presentedRamp, &m_presented);
            break;
        case PresentedSource::kBlack:
            m_presented.assign(m_frame->Pixels().size(), 0);
            for (size_t i = 3; i < m_presented.size(); i += 4) m_presented[i] = 255;
            break;
        case PresentedSource::kUnshown:
            break;  // drawn above
    }
    m_presentedSource = PresentedSource::kMade;
}

void CGrfx::Present() {
    CWindowFrontEnd* window = m_zelvo.GetWindowFrontEnd();
    std::copy(m_gammaRamp, m_gammaRamp + 256, m_presentedRamp);
    ++m_presentCount;
    if (!window && !m_presentedRead && m_unshown.size() + m_pending.size() <= kMaxUnshownCalls) {
        // Nobody looks: the frame is drawn when its pixels are read, and never
        // when a later frame paints over it first.
        PresentUnshown();
        return;
    }
    Flush();
    m_presentedSource = PresentedSource::kFramebuffer;
    if (m_presentedRead)
        MakePresented();
    if (window)
        window->Present(*this);
}

void CGrfx::ShowVirtualScreen() {
    if (HasMode())
        Present();
}

const std::vector<uint8_t>& CGrfx::GetFramebuffer() const {
    Flush();
    return m_frame->Pixels();
}

const std::vector<uint8_t>& CGrfx::GetPresentedImage() const {
    m_presentedRead = true;
    MakePresented();
    return m_presented;
}

bool CGrfx::ReadPixel(int x, int y, uint8_t rgba[4]) const {
    if (!HasMode() || x < 0 || y < 0 || x >= m_width || y >= m_height || !rgba)
        return false;
    Flush();
    const uint8_t* p = &m_frame->Pixels()[(static_cast<size_t>(y) * m_width + x) * 4];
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
// Drawing calls

void CGrfx::FillScreen(int clearDepth, int fillColor, int r, int g, int b) {
    tagDrawCommand command = ColoredCommand(tagDrawCall::kFillScreen, r, g, b, fillColor ? 255 : 0);
    command.call.x = clearDepth;
    command.call.w = m_width;
    command.call.h = m_height;
    command.fill = fillColor ? 1 : 0;
    Submit(command);
}

void CGrfx::FillRect(const tagRect* rect, int fillColor, int r, int g, int b, int a) {
    tagDrawCommand command = ColoredCommand(tagDrawCall::kFillRect, r, g, b, a);
    tagDrawCall& call = command.call;
    if (rect) {
        call.x = rect->left;
        call.y = rect->top;
        call.w = static_cast<int64_t>(rect->right) - rect->left;
        call.h = static_cast<int64_t>(rect->bottom) - rect->top;
    } else {
        call.w = m_width;
        call.h = m_height;
    }
    command.fill = fillColor ? 1 : 0;
    Submit(command);
}

void CGrfx::DrawPixels(int x, int y, std::shared_ptr<const CPixelImage> image, int blend) {
    if (!image)
        return;
    tagDrawCommand command = ColoredCommand(tagDrawCall::kPixels, 255, 255, 255, 255);
    command.call.x = x;
    command.call.y = y;
    command.call.w = image->width;
    command.call.h = image->height;
    command.fill = blend ? 0 : 1;
    command.image = std::move(image);
    Submit(command);
}

void CGrfx::DrawLine(int x1, int y1, int x2, int y2, int r, int g, int b, int a) {
    tagDrawCommand command = ColoredCommand(tagDrawCall::kLine, r, g, b, a);
    command.call.x = x1;
    command.call.y = y1;
    command.call.w = x2;
    command.call.h = y2;
    Submit(command);
}

void CGrfx::DrawRectangle(int x1, int y1, int x2, int y2, int r, int g, int b, int a) {
    tagDrawCommand command = ColoredCommand(tagDrawCall::kRectangle, r, g, b, a);
    tagDrawCall& call = command.call;
    call.x = std::min(x1, x2);
    call.y = std::min(y1, y2);
    call.w = static_cast<int64_t>(std::max(x1, x2)) - call.x + 1;
    call.h = static_cast<int64_t>(std::max(y1, y2)) - call.y + 1;
    Submit(command);
}

const CGrfx::Texture* CGrfx::FindTexture(int texture) const {
    auto it = m_textures.find(texture);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void CGrfx::Blit2D(int texture, int x, int y, int w, int h, int alpha, int smooth, int r, int g,
                   int b, int flip, const float* uv, int blendMode, int r2, int g2, int b2,
                   int addSecond) {
    tagDrawCommand command = ColoredCommand(tagDrawCall::kBlit, r, g, b, alpha);
    tagDrawCall& call = command.call;
    call.texture = texture;
    call.x = x;
    call.y = y;
    call.w = w;
    call.h = h;
    command.smooth = smooth;
    command.flip = flip;
    command.blendMode = blendMode;
    if (addSecond) {
        command.add[0] = Clamp255(r2);
        command.add[1] = Clamp255(g2);
        command.add[2] = Clamp255(b2);
    }
    command.hasUV = uv != nullptr;
    if (uv)
        std::copy(uv, uv + 8, command.uv);
    Submit(command);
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
    if (!tex || !tex->font || !GoodTextScale(scale) || !GoodTextScale(widthScale))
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
    tagDrawCommand command =
        ColoredCommand(fixed ? tagDrawCall::kTextFS : tagDrawCall::kText, r, g, b, a);
    tagDrawCall& call = command.call;
    call.texture = font;
    call.x = x;
    call.y = y;
    call.scale = scale;
    call.widthScale = widthScale;
    call.text = text ? text : "";
    const Texture* tex = FindTexture(font);
    if (tex && tex->font && GoodTextScale(scale) && GoodTextScale(widthScale)) {
        int64_t w = 0, h = 0;
        LayoutText(*tex->font, call.text.data(), call.text.size(),
                   static_cast<double>(scale) * widthScale, scale, fixed, nullptr, &w, &h);
        call.w = w;
        call.h = h;
    }
    Submit(command);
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
    // Calls kept for later may still draw it.
    Flush();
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
