/*
 * Software renderer that defers every drawing call. Each public draw method builds a
 * tagDrawCommand, and Submit records it and queues it in m_pending. Flush draws the queue into the
 * CFramebuffer: first the calls of frames already presented, then the newer ones, saving the
 * presented pixels before they are overwritten. Present either keeps the frame's calls for later
 * (no window, nobody reading the image) or flushes them, then freezes the gamma ramp. The
 * presented image is built on demand from the framebuffer, a saved copy or black. Textures live in
 * a map of shared pointers. Index 0 is always the missing-texture checkerboard, and files loaded
 * again with identical bytes share one decoded texture.
 */
#include "engine/gfx/Grfx.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/Disk.h"
#include "engine/core/EngineContext.h"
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

// Limits a color channel to 0..255, so -7 becomes 0 and 300 becomes 255.
int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A draw command of a kind with its color clamped into 0..255.
tagDrawCommand ColoredCommand(tagDrawCall::Kind kind, int r, int g, int b, int a) {
    // Every drawing method starts from this, so no queued or recorded call carries a channel
    // outside 0..255.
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
    // Cells are 4 x 4 pixels, and a cell is magenta when its column and row cell numbers add up to
    // an even number. For example, (5,1) is in cells 1 + 0, which is odd, so it is black.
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

// Text longer than 4095 characters is cut to that length, whether it goes through the fast path or
// through vsnprintf.
std::string FormatText(const char* format, va_list args) {
    if (!format)
        return std::string();
    // The interface hands every text over as "%s": it is taken as it is, cut
    // to the same room, without a pass through the formatter.
    if (std::strcmp(format, "%s") == 0) {
        // The argument is read from a copy, so args is still unread if the formatter is needed
        // after all.
        va_list copy;
        va_copy(copy, args);
        const char* text = va_arg(copy, const char*);
        va_end(copy);
        if (text)
            return std::string(text, strnlen(text, kTextRoom - 1));
    }
    char buf[kTextRoom];
    const int n = std::vsnprintf(buf, sizeof(buf), format, args);
    if (n < 0)
        return std::string();
    // vsnprintf answers the length it would have written, which can be more than the buffer holds,
    // hence the min.
    return std::string(buf, std::min(static_cast<size_t>(n), sizeof(buf) - 1));
}

}  // namespace

// Only a non-dedicated engine takes its mode from the setup record. Width and height fall back to
// 800 x 600 together if either is out of range, and bits other than 16 or 32 become 32. The gamma
// at offset 24 is used only when finite and positive, clamped to 0.05..4. The ramp is built in
// every case, and texture 0 is always the checkerboard.
CGrfx::CGrfx(CEngineContext& engine) : m_engine(engine), m_frame(std::make_unique<CFramebuffer>()) {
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
    return m_engine.GetLog();
}

// ---------------------------------------------------------------------------------
// Video mode and gamma

void CGrfx::Resize(int width, int height, int bits) {
    // Queued calls are drawn at the old size before the framebuffer changes under them.
    Flush();
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_frame->Resize(width, height);
    // The resized framebuffer no longer holds the last drawn frame, so a repeat of that frame must
    // be drawn again, not skipped.
    m_lastFrameKnown = false;
    // Until the next present, the presented image is the new black framebuffer.
    m_presentedSource = PresentedSource::kBlack;
    m_presentedPixels.clear();
    m_presentedPixels.shrink_to_fit();
    // Once anyone has read the presented image, it is rebuilt at once, here as black.
    if (m_presentedRead)
        MakePresented();
}

// The outputs are filled even without a mode; only the answer shows whether there is one.
int CGrfx::GetVideoMode(int* width, int* height, int* depth) const {
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    if (depth)
        *depth = m_bits;
    return HasMode() ? 1 : 0;
}

// Fails without a mode or with a size outside 1..kMaxImageSide. Bits other than 16 or 32 become
// 32. The gamma is applied only when finite and positive. The listener hears only of a change of
// size, not of bits or flags.
int CGrfx::SetVideoMode(int width, int height, int bits, float gamma, int vsyncOff, int vsync,
                        int fsaa) {
    if (!HasMode())
        return 0;
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide)
        return 0;
    const int oldWidth = m_width, oldHeight = m_height;
    Resize(width, height, (bits == 16 || bits == 32) ? bits : kDefaultBits);
    m_vsyncOff = vsyncOff;
    m_vsync = vsync;
    m_fsaa = fsaa;
    if (std::isfinite(gamma) && gamma > 0.0f)
        SetGamma(gamma);
    if (m_window)
        m_window->ModeChanged(m_width, m_height);
    if (m_modeListener && (oldWidth != m_width || oldHeight != m_height))
        m_modeListener(oldWidth, oldHeight, m_width, m_height);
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

// Any finite value is clamped, so 0 or a negative gamma becomes 0.05. The new ramp reaches the
// screen from the next Present, which copies it into m_presentedRamp.
void CGrfx::SetGamma(float gamma) {
    if (!std::isfinite(gamma))
        return;
    m_gamma = std::clamp(gamma, 0.05f, 4.0f);
    BuildGammaRamp();
}

// Output is 255 * (i / 255)^(0.5 / gamma). At gamma 0.5 the exponent is 1 and the ramp is the
// identity. At gamma 1, entry 64 gives 255 * sqrt(0.251) = 127.75, which rounds to 128.
void CGrfx::BuildGammaRamp() {
    const double exponent = 0.5 / static_cast<double>(m_gamma);
    for (int i = 0; i < 256; ++i) {
        const double v = 255.0 * std::pow(i / 255.0, exponent);
        m_gammaRamp[i] = static_cast<uint8_t>(Clamp255(static_cast<int>(std::lround(v))));
    }
}

// ---------------------------------------------------------------------------------
// Deferred drawing and presentation

void CGrfx::Submit(tagDrawCommand&& command) {
    // Calls are recorded even without a mode, but only queued with one.
    Record(command.call);
    if (HasMode())
        m_pending.push_back(std::move(command));
}

// Carries out calls (taken from the front of the kept ones), unless they repeat
// the frame the framebuffer holds. afterPresent: they were made after the last
// present, so the presented image must be kept apart from the framebuffer first.
void CGrfx::DrawCalls(std::vector<tagDrawCommand>& calls, bool afterPresent) const {
    // Uses only whether the first call covers the whole framebuffer.
    if (calls.empty())
        return;
    const bool overwritesAll = m_frame->Covers(calls.front());
    // The framebuffer already holds exactly these pixels, so drawing is skipped. This needs
    // m_lastFrameKnown, which Resize and a partial frame clear.
    if (overwritesAll && m_lastFrameKnown && calls == m_lastFrame) {
        calls.clear();
        ++m_repeatedFrames;
        // The picture stands still: the spare buffer of changing frames can go.
        if (m_presentedSource != PresentedSource::kSaved && !m_presentedPixels.empty()) {
            m_presentedPixels.clear();
            m_presentedPixels.shrink_to_fit();
        }
        return;
    }
    // Must come before drawing: once the framebuffer changes, the presented pixels would be lost.
    if (afterPresent)
        KeepPresentedSource(overwritesAll);
    for (const tagDrawCommand& command : calls) m_frame->Draw(command);
    m_drawnCalls += static_cast<int64_t>(calls.size());
    // A frame drawn from a full fill depends on nothing before it, so the same
    // calls again would give the same pixels.
    m_lastFrameKnown = overwritesAll;
    // The swap hands the calls to m_lastFrame for the next comparison. The clear that follows then
    // empties the previous last frame, which now sits in calls.
    if (overwritesAll)
        m_lastFrame.swap(calls);
    calls.clear();
}

// m_presentedCalls counts the calls at the front of m_pending that belong to frames already
// presented but not yet drawn. They are drawn with afterPresent false because they make the
// framebuffer become the presented image. The counters are reset before drawing.
void CGrfx::DrawPresentedCalls() const {
    if (m_presentedCalls == 0)
        return;
    const size_t count = m_presentedCalls;
    m_presentedCalls = 0;
    m_presentedFrames = 0;
    if (count == m_pending.size()) {
        DrawCalls(m_pending, false);
        return;
    }
    // Only the presented prefix is moved out; the newer calls stay queued in their order.
    const auto end = m_pending.begin() + static_cast<std::ptrdiff_t>(count);
    std::vector<tagDrawCommand> presented(std::make_move_iterator(m_pending.begin()),
                                          std::make_move_iterator(end));
    m_pending.erase(m_pending.begin(), end);
    DrawCalls(presented, false);
}

void CGrfx::Flush() const {
    // The order matters: the presented frames first, then the newer calls, which save the
    // presented pixels before overwriting them.
    DrawPresentedCalls();
    DrawCalls(m_pending, true);
}

// Acts only while the framebuffer itself is the presented image. Afterwards the saved copy is the
// presented image.
void CGrfx::KeepPresentedSource(bool overwritesAll) const {
    if (m_presentedSource != PresentedSource::kFramebuffer)
        return;
    std::vector<uint8_t>& pixels = m_frame->Pixels();
    if (overwritesAll) {
        // The next frame paints every pixel: it may as well paint over the
        // buffer kept from an earlier present.
        const size_t size = pixels.size();
        // Swapping takes the buffer without copying. The framebuffer gets a same-sized buffer
        // back, whose old contents the covering frame paints over.
        m_presentedPixels.swap(pixels);
        pixels.resize(size);
    } else {
        m_presentedPixels = pixels;
    }
    m_presentedSource = PresentedSource::kSaved;
}

void CGrfx::MakePresented() const {
    switch (m_presentedSource) {
        case PresentedSource::kMade:
            return;
        case PresentedSource::kFramebuffer:
            // Kept calls are drawn first, so the framebuffer holds the presented frame before the
            // ramp is applied.
            DrawPresentedCalls();
            // Uses the ramp frozen at Present, not the current one, so a SetGamma after a present
            // leaves that image as it was.
            CFramebuffer::ApplyRamp(m_frame->Pixels(), m_presentedRamp, &m_presented);
            break;
        case PresentedSource::kSaved:
            CFramebuffer::ApplyRamp(m_presentedPixels, m_presentedRamp, &m_presented);
            break;
        case PresentedSource::kBlack:
            m_presented.assign(m_frame->Pixels().size(), 0);
            // Opaque black: channels 0..2 are 0 and every fourth byte, starting at index 3, is
            // 255.
            for (size_t i = 3; i < m_presented.size(); i += 4) m_presented[i] = 255;
            break;
    }
    m_presentedSource = PresentedSource::kMade;
}

// Whether the frame of these calls (the first of them) sets every pixel.
bool CGrfx::CoversAll(size_t first) const {
    return first < m_pending.size() && m_frame->Covers(m_pending[first]);
}

// Answers false when the calls must be drawn now, because too many are kept. On true, every
// pending call counts as presented and awaits a later draw.
bool CGrfx::KeepPresentedFrame() {
    // The calls of the frame being presented: those after the presented calls kept.
    const size_t first = m_presentedCalls;
    const auto begin = m_pending.begin() + static_cast<std::ptrdiff_t>(first);
    if (first == m_pending.size())
        return true;  // nothing drawn since the last present
    const bool covers = CoversAll(first);
    if (first == 0) {
        // The framebuffer holds the frame before: a repeat of it is dropped now,
        // as drawing it would be.
        if (covers && m_lastFrameKnown && m_pending == m_lastFrame) {
            m_pending.clear();
            ++m_repeatedFrames;
            return true;
        }
    } else if (covers) {
        // The frame paints every pixel: the frames presented before it and never
        // drawn are not needed any more, and a repeat of the one frame kept is
        // dropped instead.
        if (m_presentedFrames == 1 && CoversAll(0) &&
            std::equal(m_pending.begin(), begin, begin, m_pending.end())) {
            m_pending.erase(begin, m_pending.end());
            ++m_repeatedFrames;
            return true;
        }
        // The covering frame makes the kept frames before it invisible, so they are dropped
        // undrawn.
        m_pending.erase(m_pending.begin(), begin);
        m_presentedFrames = 0;
    }
    // Kept while they stay few: a frame that adds to the ones before keeps them.
    size_t pictures = 0;
    for (const tagDrawCommand& command : m_pending)
        pictures += command.call.kind == tagDrawCall::kPixels ? 1 : 0;
    // Both a long list and many kPixels pictures force a Flush.
    if (m_pending.size() > kMaxKeptCalls || pictures > kMaxKeptPictures)
        return false;
    m_presentedCalls = m_pending.size();
    ++m_presentedFrames;
    return true;
}

void CGrfx::Present() {
    // The image presented before is replaced: nothing of it need be kept.
    m_presentedSource = PresentedSource::kMade;
    // Until something reads the presented image (a window does at every present),
    // the frame's calls are kept rather than drawn: a later frame that paints
    // every pixel makes them needless, and a run nobody looks at draws nothing.
    // Reading the framebuffer or the presented image draws them first.
    const bool lazy = !m_presentedRead && m_window == nullptr;
    // Once GetPresentedImage has been called, m_presentedRead stays true, so every later present
    // flushes.
    if (!lazy || !KeepPresentedFrame())
        Flush();
    std::copy(m_gammaRamp, m_gammaRamp + 256, m_presentedRamp);
    // This holds even when the calls are only kept: MakePresented draws them before using the
    // framebuffer.
    m_presentedSource = PresentedSource::kFramebuffer;
    ++m_presentCount;
    if (m_presentedRead)
        MakePresented();
    if (m_window)
        m_window->Present(*this);
}

void CGrfx::ShowVirtualScreen() {
    // Without a mode there is nothing to present, and queued calls stay as they are.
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
    // Rejects a null rgba and coordinates outside the mode. The byte offset is (y * width + x) *
    // 4, so (10,2) at width 800 starts at 6440.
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
    // Turning recording off also drops everything recorded.
    m_recording = on;
    if (!on)
        m_calls.clear();
}

void CGrfx::Record(const tagDrawCall& call) {
    if (!m_recording)
        return;
    // When the record is full, the oldest half goes at once rather than one call per push.
    if (m_calls.size() >= kMaxRecorded)
        m_calls.erase(m_calls.begin(), m_calls.begin() + kMaxRecorded / 2);
    m_calls.push_back(call);
}

// ---------------------------------------------------------------------------------
// Drawing calls

void CGrfx::FillScreen(int clearDepth, int fillColor, int r, int g, int b) {
    // The x field carries clearDepth. Alpha and fill are 255 and 1 only when fillColor is
    // non-zero.
    tagDrawCommand command = ColoredCommand(tagDrawCall::kFillScreen, r, g, b, fillColor ? 255 : 0);
    command.call.x = clearDepth;
    command.call.w = m_width;
    command.call.h = m_height;
    command.fill = fillColor ? 1 : 0;
    Submit(std::move(command));
}

void CGrfx::FillRect(const tagRect* rect, int fillColor, int r, int g, int b, int a) {
    tagDrawCommand command = ColoredCommand(tagDrawCall::kFillRect, r, g, b, a);
    tagDrawCall& call = command.call;
    if (rect) {
        call.x = rect->left;
        call.y = rect->top;
        // The width and height are computed in 64 bits, so a right and left far apart cannot
        // overflow. A null rect uses the full mode size.
        call.w = static_cast<int64_t>(rect->right) - rect->left;
        call.h = static_cast<int64_t>(rect->bottom) - rect->top;
    } else {
        call.w = m_width;
        call.h = m_height;
    }
    command.fill = fillColor ? 1 : 0;
    Submit(std::move(command));
}

void CGrfx::DrawPixels(int x, int y, std::shared_ptr<const CPixelImage> image, int blend) {
    if (!image)
        return;
    tagDrawCommand command = ColoredCommand(tagDrawCall::kPixels, 255, 255, 255, 255);
    command.call.x = x;
    command.call.y = y;
    command.call.w = image->width;
    command.call.h = image->height;
    // The fill flag is the opposite of blend.
    command.fill = blend ? 0 : 1;
    command.image = std::move(image);
    Submit(std::move(command));
}

void CGrfx::DrawLine(int x1, int y1, int x2, int y2, int r, int g, int b, int a) {
    tagDrawCommand command = ColoredCommand(tagDrawCall::kLine, r, g, b, a);
    command.call.x = x1;
    command.call.y = y1;
    // For a line, w and h carry the second end point, not a size.
    command.call.w = x2;
    command.call.h = y2;
    Submit(std::move(command));
}

void CGrfx::DrawRectangle(int x1, int y1, int x2, int y2, int r, int g, int b, int a) {
    tagDrawCommand command = ColoredCommand(tagDrawCall::kRectangle, r, g, b, a);
    tagDrawCall& call = command.call;
    // Corners are inclusive and may come in any order. (2,3) to (5,1) gives x 2, y 1, w 4, h 3.
    call.x = std::min(x1, x2);
    call.y = std::min(y1, y2);
    call.w = static_cast<int64_t>(std::max(x1, x2)) - call.x + 1;
    call.h = static_cast<int64_t>(std::max(y1, y2)) - call.y + 1;
    Submit(std::move(command));
}

std::shared_ptr<const CGrfx::Texture> CGrfx::FindShared(int texture) const {
    auto it = m_textures.find(texture);
    return it == m_textures.end() ? nullptr : it->second;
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
    // uv, when given, is read as 8 floats.
    command.hasUV = uv != nullptr;
    if (uv)
        std::copy(uv, uv + 8, command.uv);
    // An unknown texture draws the missing one.
    if (texture != -1) {
        command.texture = FindShared(texture);
        if (!command.texture)
            command.texture = FindShared(0);
    }
    Submit(std::move(command));
}

// ---------------------------------------------------------------------------------
// Text

float CGrfx::AcrossScale(float widthScale) const {
    // Multiplies by the design height over the mode height, so
    // AcrossScale(UnstretchedWidthScale()) is 1. Without a mode the scale passes through
    // unchanged.
    return HasMode() ? widthScale * (kTextDesignHeight / static_cast<float>(m_height)) : widthScale;
}

float CGrfx::UnstretchedWidthScale() const {
    return HasMode() ? static_cast<float>(m_height) / kTextDesignHeight : 1.0f;
}

void CGrfx::MeasureText(bool fixed, int font, float scale, float widthScale, const char* text,
                        int* width, int* height) const {
    // The outputs are zeroed first, so a bad font or scale answers 0 x 0.
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    std::shared_ptr<const Texture> tex = FindShared(font);
    if (!tex || !tex->font || !GoodTextScale(scale) || !GoodTextScale(widthScale))
        return;
    int64_t w = 0, h = 0;
    // The horizontal scale is the height scale times the adjusted width scale, the same product
    // DrawText uses.
    TextExtent(tex, text ? text : "", static_cast<double>(scale) * AcrossScale(widthScale), scale,
               fixed, &w, &h);
    // 64-bit extents are clamped to INT32_MAX.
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
    // The call keeps the adjusted width scale, which is the one its extent is measured with. An
    // unusable font or scale leaves w and h at their defaults.
    call.widthScale = AcrossScale(widthScale);
    call.text = text ? text : "";
    command.texture = FindShared(font);
    const Texture* tex = command.texture.get();
    if (tex && tex->font && GoodTextScale(scale) && GoodTextScale(widthScale)) {
        int64_t w = 0, h = 0;
        TextExtent(command.texture, call.text, static_cast<double>(scale) * call.widthScale, scale,
                   fixed, &w, &h);
        call.w = w;
        call.h = h;
    }
    Submit(std::move(command));
}

void CGrfx::TextExtent(const std::shared_ptr<const Texture>& font, const std::string& text,
                       double sx, double sy, bool fixed, int64_t* width, int64_t* height) const {
    // A one-entry cache. It matches on the font pointer's identity, both scales, fixed and the
    // exact text, and holding the pointer keeps that font alive.
    LaidOutText& last = m_lastLaidOut;
    if (last.font != font || last.fixed != fixed || last.sx != sx || last.sy != sy ||
        last.text != text) {
        last.font = font;
        last.text = text;
        last.sx = sx;
        last.sy = sy;
        last.fixed = fixed;
        LayoutText(*font->font, text.data(), text.size(), sx, sy, fixed, nullptr, &last.width,
                   &last.height);
    }
    *width = last.width;
    *height = last.height;
}

void CGrfx::DrawScaledText(int x, int y, int font, int r, int g, int b, int a, float scale,
                           float widthScale, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // All four formatted entry points share FormatText, so each text is capped at 4095 characters.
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
    // The count is taken in size_t before the checks, and rgba must hold exactly width x height x
    // 4 bytes.
    const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || image.rgba.size() != n * 4)
        return -1;
    auto tex = std::make_unique<Texture>();
    tex->name = name ? name : "";
    tex->info = {image.width, image.height, image.format, 0};
    tex->rgba = image.rgba;
    // Indices that cover every pixel and begin with Q, R, F, N mark the image as a font. A font
    // that fails to parse is logged, and nothing is added.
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
    return AddTexture(std::move(tex));
}

int CGrfx::AddTexture(std::shared_ptr<const Texture> texture) {
    // Indices are handed out in increasing order and never reused. Once INT32_MAX is reached,
    // every creation fails.
    if (m_nextTexture == INT32_MAX)
        return -1;
    const int index = m_nextTexture++;
    m_textures[index] = std::move(texture);
    return index;
}

std::shared_ptr<const CGrfx::Texture> CGrfx::FindLoaded(const std::string& path,
                                                        const std::vector<uint8_t>& bytes) {
    for (auto it = m_loaded.begin(); it != m_loaded.end(); ++it) {
        // A hit needs the same path and byte-for-byte identical contents.
        if (it->path != path || it->bytes != bytes)
            continue;
        // The most recently used goes to the front.
        std::rotate(m_loaded.begin(), it, it + 1);
        return m_loaded.front().texture;
    }
    return nullptr;
}

void CGrfx::RememberLoaded(const std::string& path, std::vector<uint8_t> bytes, int texture) {
    std::shared_ptr<const Texture> shared = FindShared(texture);
    if (!shared)
        return;
    const size_t cost = bytes.size() + shared->rgba.size();
    // A single file costing over a quarter of the budget is never cached.
    if (cost > kLoadedBudget / 4)
        return;
    m_loaded.insert(m_loaded.begin(), {path, std::move(bytes), std::move(shared)});
    m_loadedBytes += cost;
    // Evicts from the back until the total fits. Evicted textures stay alive wherever they are
    // still shared.
    while (m_loadedBytes > kLoadedBudget) {
        const LoadedFile& last = m_loaded.back();
        m_loadedBytes -= last.bytes.size() + last.texture->rgba.size();
        m_loaded.pop_back();
    }
}

int CGrfx::LoadTexture(const char* path) {
    CLog* log = Log();
    CDisk* disk = m_engine.GetDisk();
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
    // Empty files and files over 64 MiB are refused before any read.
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
    // A file loaded again with the same bytes (the interface loads some pictures
    // each frame it draws them) shares the texture decoded before.
    if (std::shared_ptr<const Texture> loaded = FindLoaded(path, bytes))
        return AddTexture(std::move(loaded));
    CImage image;
    std::string why;
    if (!DecodeImage(bytes.data(), bytes.size(), &image, &why)) {
        if (log)
            log->Error("Could not load texture \"%s\": %s.", path, why.c_str());
        return -1;
    }
    const int texture = CreateTexture(path, image);
    // Index 0 is the checkerboard, so a created texture is at least 1; the test excludes only -1.
    if (texture > 0)
        RememberLoaded(path, std::move(bytes), texture);
    return texture;
}

int CGrfx::ReleaseTexture(int texture) {
    // Texture 0 can never be released, since Blit2D falls back to it.
    if (texture == 0)
        return 0;
    // Calls kept for later hold the texture they draw.
    return m_textures.erase(texture) ? 1 : 0;
}

const tagTexture* CGrfx::GetTextureInfo(int texture) const {
    // The pointer stays valid while the index is in the table.
    const Texture* tex = FindTexture(texture);
    return tex ? &tex->info : nullptr;
}

const CFont* CGrfx::GetFont(int texture) const {
    const Texture* tex = FindTexture(texture);
    return tex ? tex->font.get() : nullptr;
}
