#pragma once
// How the framebuffer reaches the window: the one place that draws into it.
//
// The frame (the framebuffer through the gamma ramp) is drawn into the window
// scaled to the largest rectangle of the picture's aspect that fits, centred,
// with black bars beside or above it; a window of the picture's own size shows
// it pixel for pixel. Two presenters do it:
// - CGlWindowPresenter (GlWindowPresenter.h): the window's own OpenGL 3.3 core
//   context, which the 3D renderer draws the world view in; the interface's
//   framebuffer goes over that view as one texture (its alpha kept), one swap a
//   frame;
// - CSoftwareWindowPresenter (here): where no such context can be had, SDL's
//   software renderer on the window's own pixels, with no GL context at all:
//   the interface only.
// The mapping between window positions and picture pixels is the same for both.
#include <SDL.h>

#include <cstdint>
#include <vector>

class CGrfx;

// A rectangle in window pixels.
struct tagFitRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of the picture's aspect (pictureW x pictureH) inside a
// window of windowW x windowH, centred (odd leftovers put the extra pixel right
// and below). Empty when any size is below 1.
tagFitRect FitPicture(int pictureW, int pictureH, int windowW, int windowH);
// The window position at the middle of picture pixel (px, py) (cut to the
// picture) of a pictureW x pictureH picture shown in fit; false when either is
// empty.
bool PictureToWindowPoint(const tagFitRect& fit, int pictureW, int pictureH, int px, int py,
                          int* wx, int* wy);

class CWindowPresenter {
public:
    virtual ~CWindowPresenter() = default;
    CWindowPresenter(const CWindowPresenter&) = delete;
    CWindowPresenter& operator=(const CWindowPresenter&) = delete;

    // The renderer's name ("opengl", "software").
    virtual const char* RendererName() const = 0;
    // Shows the graphics service's frame in the window; false when it could not
    // be drawn (the window keeps what it showed).
    virtual bool Present(const CGrfx& grfx) = 0;
    // Draws the last frame again and reads the window's pixels (RGBA, top row
    // first) into *rgba with its size; false without a frame or on failure.
    virtual bool ReadWindow(std::vector<uint8_t>* rgba, int* w, int* h) = 0;

    // The picture pixel under a window position (SDL's window coordinates), cut
    // to the picture; false when the position lies outside it (on a bar) or
    // nothing was presented yet (then 0, 0).
    bool MapPoint(int wx, int wy, int* px, int* py) const;
    // The window position at the middle of a picture pixel (the way back of
    // MapPoint); false when nothing was presented yet.
    bool PicturePointToWindow(int px, int py, int* wx, int* wy) const;
    // The picture pixels one window pixel spans across and down (1 and 1 when
    // nothing was presented yet).
    void PixelsPerWindowPixel(double* across, double* down) const;
    // Where the last picture went, in window coordinates.
    tagFitRect GetPictureRect() const;

protected:
    explicit CWindowPresenter(SDL_Window* window) : m_window(window) {}

    SDL_Window* m_window = nullptr;
    int m_pictureW = 0, m_pictureH = 0;  // the size of the last frame shown
};

class CSoftwareWindowPresenter : public CWindowPresenter {
public:
    // SDL's software renderer on the window; Ok() tells whether it could be made.
    explicit CSoftwareWindowPresenter(SDL_Window* window);
    ~CSoftwareWindowPresenter() override;

    bool Ok() const { return m_renderer != nullptr; }
    const char* RendererName() const override;
    // Shows the presented image (CGrfx::GetPresentedImage).
    bool Present(const CGrfx& grfx) override;
    bool ReadWindow(std::vector<uint8_t>* rgba, int* w, int* h) override;

private:
    bool Upload(const uint8_t* rgba, int w, int h);
    bool Draw();

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    bool m_swap = false;  // the texture is in the window's 0xAARRGGBB order
};
