#pragma once
// The software framebuffer behind CGrfx: RGBA pixels, 8 bits a channel, top row
// first, and the drawing that changes them. CGrfx keeps the drawing calls as
// commands and has them carried out here when the pixels are needed.
//
// Every loop works on local pointers into the pixels, a pixel (four bytes) at a
// time, so the compiler keeps the pointers in registers and fills and copies
// run at memory speed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/Grfx.h"
#include "engine/gfx/detail/Font.h"

// Text scales that draw anything: finite, above 0, at most 1000.
inline bool GoodTextScale(float s) {
    return std::isfinite(s) && s > 0.0f && s <= 1000.0f;
}

// A texture of the graphics service.
struct CGrfxTexture {
    std::string name;
    tagTexture info;
    std::vector<uint8_t> rgba;    // width x height x 4
    std::unique_ptr<CFont> font;  // font textures only
};
// Shared: a drawing call kept for later holds the texture it draws, so a
// texture released before the call is drawn still draws.
using CTextureTable = std::unordered_map<int, std::shared_ptr<const CGrfxTexture>>;

// One drawing call as the framebuffer carries it out: the call as recorded
// (colours clamped) and the arguments the record leaves out.
struct tagDrawCommand {
    tagDrawCall call;
    int fill = 0;            // FillScreen, FillRect: non-zero fills the colour
    int smooth = 0;          // Blit2D: bilinear sampling
    int flip = 0;            // Blit2D: bit 0 left-right, bit 1 top-bottom
    int blendMode = 0;       // Blit2D: 1 adds
    int add[3] = {0, 0, 0};  // Blit2D: the second colour when it is added, else 0
    bool hasUV = false;      // Blit2D: uv holds the corners' texture coordinates
    float uv[8] = {};
    std::shared_ptr<const CPixelImage> image;  // DrawPixels: the picture (compared by identity)
    // Blit2D: the texture drawn (the missing texture for an unknown index), null
    // for a colour fill; text: the font, null for an unknown one. Compared by
    // identity: an index is never reused.
    std::shared_ptr<const CGrfxTexture> texture;
    bool operator==(const tagDrawCommand&) const = default;
};

class CFramebuffer {
public:
    // A black, opaque framebuffer of width x height; 0 x 0 for none.
    void Resize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::vector<uint8_t>& Pixels() { return m_pixels; }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }

    // True when the command sets every pixel, whatever was there before.
    bool Covers(const tagDrawCommand& command) const;
    // Carries out one command with the texture it holds.
    void Draw(const tagDrawCommand& command);

    // pixels through a gamma ramp into out (same size), alpha 255.
    static void ApplyRamp(const std::vector<uint8_t>& pixels, const uint8_t ramp[256],
                          std::vector<uint8_t>* out);

    struct BlitJob;

private:
    void BlendPixel(int64_t x, int64_t y, int r, int g, int b, int a, bool additive);
    void FillScreen(const tagDrawCall& call);
    void FillRect(const tagDrawCall& call);
    void Line(const tagDrawCall& call);
    void Outline(const tagDrawCall& call);
    void Blit(const tagDrawCommand& command);
    void BlitTexels(const CGrfxTexture& tex, const BlitJob& job);
    // BlendPixel on the pixel at p, for a caller that walks the rows itself.
    static void BlendInto(uint8_t* p, int r, int g, int b, int a, bool additive);
    void Text(const tagDrawCommand& command);
    void Pixels(const tagDrawCommand& command);
    void Glyph(const CGrfxTexture& tex, const tagGlyphBox& glyph, const tagDrawCall& call);

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::vector<tagGlyphBox> m_glyphs;
};
