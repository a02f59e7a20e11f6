#pragma once
// How the framebuffer reaches the window: the one place that draws into it.
//
// The presented picture (RGBA, top row first, the framebuffer through the gamma
// ramp) goes into a streaming texture of its size, which is drawn into the
// window scaled to the largest rectangle of the picture's aspect that fits,
// centred, with black bars beside or above it; a window of the picture's own
// size shows it pixel for pixel. The renderer is SDL's: an accelerated one
// where the display has it, else SDL's software renderer (SDL_RENDER_DRIVER
// picks another). A presentation that draws the 3D view on the display itself
// replaces this class and keeps its calls.
#include <SDL.h>

#include <cstdint>
#include <vector>

// A rectangle in window pixels.
struct tagFitRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of the picture's aspect (pictureW x pictureH) inside a
// window of windowW x windowH, centred (odd leftovers put the extra pixel right
// and below). Empty when any size is below 1.
tagFitRect FitPicture(int pictureW, int pictureH, int windowW, int windowH);

class CWindowPresenter {
public:
    // The renderer of the window; Ok() tells whether one could be made.
    explicit CWindowPresenter(SDL_Window* window);
    ~CWindowPresenter();
    CWindowPresenter(const CWindowPresenter&) = delete;
    CWindowPresenter& operator=(const CWindowPresenter&) = delete;

    bool Ok() const { return m_renderer != nullptr; }
    // The renderer's name ("software", "opengl", ...), "" without one.
    const char* RendererName() const;

    // Shows a picture of w x h RGBA pixels in the window; false when it could
    // not be drawn (the window keeps what it showed).
    bool Present(const uint8_t* rgba, int w, int h);
    // Draws the last picture again and reads the window's pixels (RGBA, top row
    // first) into *rgba with its size; false without a picture or on failure.
    bool ReadWindow(std::vector<uint8_t>* rgba, int* w, int* h);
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

private:
    bool Upload(const uint8_t* rgba, int w, int h);
    bool Draw();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureW = 0, m_textureH = 0;
    bool m_swap = false;  // the texture is in the window's 0xAARRGGBB order
};
