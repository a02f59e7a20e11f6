/*
 * Places the rendered picture in the window and maps positions between the window and the picture.
 * FitPicture computes the centred rectangle of the picture's aspect, and every other method works
 * from it. The base class's mapping methods recompute that rectangle from the current window size
 * and the size of the last picture shown. The software presenter keeps one streaming texture the
 * size of the picture and recreates it when that size changes. Each frame is uploaded into the
 * texture, the window is cleared to black, and the texture is stretched into the fitted rectangle
 * before presenting.
 */
#include "engine/gfx/detail/WindowPresenter.h"

#include <algorithm>

#include "engine/gfx/Grfx.h"

tagFitRect FitPicture(int pictureW, int pictureH, int windowW, int windowH) {
    tagFitRect r;
    if (pictureW < 1 || pictureH < 1 || windowW < 1 || windowH < 1)
        return r;
    // Width-bound when the window is relatively wider than the picture is tall.
    const int64_t wide = static_cast<int64_t>(windowW) * pictureH;
    const int64_t tall = static_cast<int64_t>(windowH) * pictureW;
    // Compares the two aspects by cross-multiplying in 64 bits. For a 320x200 picture in a
    // 1000x600 window, wide is 200000 and tall is 192000, so the height fills 600, w = 192000 /
    // 200 = 960 and x = 20.
    if (wide >= tall) {
        r.h = windowH;
        // The max keeps a very thin picture at least one pixel across.
        r.w = static_cast<int>(std::max<int64_t>(1, tall / pictureH));
    } else {
        r.w = windowW;
        r.h = static_cast<int>(std::max<int64_t>(1, wide / pictureW));
    }
    r.x = (windowW - r.w) / 2;
    r.y = (windowH - r.h) / 2;
    return r;
}

CSoftwareWindowPresenter::CSoftwareWindowPresenter(SDL_Window* window) : CWindowPresenter(window) {
    if (window)
        m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

CSoftwareWindowPresenter::~CSoftwareWindowPresenter() {
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
}

const char* CSoftwareWindowPresenter::RendererName() const {
    SDL_RendererInfo info;
    if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0 || !info.name)
        return "";
    return info.name;
}

bool CSoftwareWindowPresenter::Draw() {
    int outW = 0, outH = 0;
    // Needs a texture from an earlier Present; the fit uses the renderer's output size in pixels,
    // while GetPictureRect uses SDL's window size.
    if (!m_texture || SDL_GetRendererOutputSize(m_renderer, &outW, &outH) != 0)
        return false;
    const tagFitRect fit = FitPicture(m_pictureW, m_pictureH, outW, outH);
    const SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
    // The clear paints the bars black, and the copy then covers the fitted rectangle.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    return SDL_RenderClear(m_renderer) == 0 &&
           SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst) == 0;
}

bool CSoftwareWindowPresenter::Upload(const uint8_t* rgba, int w, int h) {
    // Without the swap the texture is RGBA32 and takes the bytes as they are, with rows of w * 4
    // bytes.
    if (!m_swap)
        return SDL_UpdateTexture(m_texture, nullptr, rgba, w * 4) == 0;
    void* pixels = nullptr;
    int pitch = 0;
    // Locking gives the texture's own pitch, which can exceed w * 4, so each row is addressed on
    // its own.
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0)
        return false;
    // RGBA bytes to 32-bit words of 0xAARRGGBB (alpha opaque).
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = rgba + static_cast<size_t>(y) * w * 4;
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        // Alpha is set to 0xFF and in[3] is ignored, so red 0x10, green 0x20, blue 0x30 becomes
        // 0xFF102030.
        for (int x = 0; x < w; ++x, in += 4)
            out[x] = 0xFF000000u | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
    SDL_UnlockTexture(m_texture);
    return true;
}

bool CSoftwareWindowPresenter::Present(const CGrfx& grfx) {
    int w = 0, h = 0;
    if (!m_renderer || !grfx.GetVideoMode(&w, &h, nullptr))
        return false;
    const std::vector<uint8_t>& image = grfx.GetPresentedImage();
    // A buffer whose size does not match the video mode is refused.
    if (image.size() != static_cast<size_t>(w) * h * 4)
        return false;
    // A texture is made on first use or when the frame size changes; otherwise the existing one is
    // refilled.
    if (!m_texture || w != m_pictureW || h != m_pictureH) {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        // The texture holds the window's own pixel order where it is a common
        // 32-bit one (the copy into the window is then a plain copy), else ours.
        const Uint32 windowFormat = SDL_GetWindowPixelFormat(m_window);
        // RGB888 also keeps red, green and blue in the low three bytes of a 32-bit word, so the
        // same conversion fits it.
        m_swap = windowFormat == SDL_PIXELFORMAT_ARGB8888 || windowFormat == SDL_PIXELFORMAT_RGB888;
        m_texture =
            SDL_CreateTexture(m_renderer, m_swap ? windowFormat : Uint32{SDL_PIXELFORMAT_RGBA32},
                              SDL_TEXTUREACCESS_STREAMING, w, h);
        // On failure the picture size goes to 0, so the mapping methods treat nothing as
        // presented.
        m_pictureW = m_texture ? w : 0;
        m_pictureH = m_texture ? h : 0;
        if (!m_texture)
            return false;
        // Linear filtering smooths the picture when it is scaled to the window.
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    }
    if (!Upload(image.data(), w, h) || !Draw())
        return false;
    SDL_RenderPresent(m_renderer);
    return true;
}

bool CSoftwareWindowPresenter::ReadWindow(std::vector<uint8_t>* rgba, int* w, int* h) {
    int outW = 0, outH = 0;
    if (!rgba || !Draw() || SDL_GetRendererOutputSize(m_renderer, &outW, &outH) != 0)
        return false;
    // Sized from the output size in rows of outW * 4 bytes, matching the pitch passed to
    // SDL_RenderReadPixels.
    rgba->assign(static_cast<size_t>(outW) * outH * 4, 0);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(),
                             outW * 4) != 0)
        return false;
    // Presents the redrawn frame so the window shows what was read.
    SDL_RenderPresent(m_renderer);
    if (w)
        *w = outW;
    if (h)
        *h = outH;
    return true;
}

tagFitRect CWindowPresenter::GetPictureRect() const {
    int winW = 0, winH = 0;
    // Without a window the size stays 0, and FitPicture answers an empty rectangle.
    if (m_window)
        SDL_GetWindowSize(m_window, &winW, &winH);
    return FitPicture(m_pictureW, m_pictureH, winW, winH);
}

bool PictureToWindowPoint(const tagFitRect& fit, int pictureW, int pictureH, int px, int py,
                          int* wx, int* wy) {
    if (fit.w < 1 || fit.h < 1 || pictureW < 1 || pictureH < 1)
        return false;
    px = std::clamp(px, 0, pictureW - 1);
    // Using 2px + 1 over 2 * pictureW picks the pixel's centre: in a 960-wide fit of a 320-wide
    // picture, pixel 0 maps to 1 and pixel 319 to 639 * 960 / 640 = 958.
    py = std::clamp(py, 0, pictureH - 1);
    *wx = fit.x + static_cast<int>((static_cast<int64_t>(2 * px + 1) * fit.w) / (2 * pictureW));
    *wy = fit.y + static_cast<int>((static_cast<int64_t>(2 * py + 1) * fit.h) / (2 * pictureH));
    return true;
}

bool CWindowPresenter::PicturePointToWindow(int px, int py, int* wx, int* wy) const {
    return PictureToWindowPoint(GetPictureRect(), m_pictureW, m_pictureH, px, py, wx, wy);
}

void CWindowPresenter::PixelsPerWindowPixel(double* across, double* down) const {
    const tagFitRect fit = GetPictureRect();
    // A zero size means nothing was presented yet or the window has no area, so both ratios fall
    // back to 1.
    const bool known = fit.w > 0 && fit.h > 0 && m_pictureW > 0 && m_pictureH > 0;
    *across = known ? double(m_pictureW) / fit.w : 1.0;
    *down = known ? double(m_pictureH) / fit.h : 1.0;
}

bool CWindowPresenter::MapPoint(int wx, int wy, int* px, int* py) const {
    const tagFitRect fit = GetPictureRect();
    int x = 0, y = 0;
    bool inside = false;
    if (fit.w > 0 && fit.h > 0) {
        // Scales the offset from the fit's corner to picture pixels; 64 bits keep the product from
        // overflowing.
        const int64_t fx = (static_cast<int64_t>(wx) - fit.x) * m_pictureW;
        const int64_t fy = (static_cast<int64_t>(wy) - fit.y) * m_pictureH;
        // Floor division, so a position left of or above the picture stays outside.
        const int64_t ux = fx >= 0 ? fx / fit.w : -((-fx + fit.w - 1) / fit.w);
        const int64_t uy = fy >= 0 ? fy / fit.h : -((-fy + fit.h - 1) / fit.h);
        // The unclamped values decide whether the point is inside; the caller gets the clamped
        // ones.
        inside = ux >= 0 && uy >= 0 && ux < m_pictureW && uy < m_pictureH;
        // For window x 19 with fit.x 20, a fit 960 wide and a picture 320 wide, fx = -320 and the
        // floor gives ux = -1, so the point is outside and x is clamped to 0.
        x = static_cast<int>(std::clamp<int64_t>(ux, 0, m_pictureW - 1));
        y = static_cast<int>(std::clamp<int64_t>(uy, 0, m_pictureH - 1));
    }
    if (px)
        *px = x;
    if (py)
        *py = y;
    return inside;
}
