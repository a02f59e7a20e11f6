#pragma once
// The renderer's GL textures, loaded once per file name (without regard to case)
// through the engine's disk and image readers (engine/gfx/detail/Image.h),
// repeating and mipmapped. A name that is empty, missing or not an image gets
// the plain white texture, so the material's tint alone colours the surface.
#include <string>
#include <unordered_map>

#include "engine/gfx/detail/GlProgram.h"

class CDisk;
class CLog;

class CTextureCache {
public:
    CTextureCache();
    // The texture of a file; the white texture for a bad one (logged once).
    GLuint Get(CDisk& disk, CLog& log, const std::string& file);
    // The same, but 0 for a file that cannot be read (a texture made in memory has
    // a name and no file): the caller keeps what it drew before.
    GLuint Find(CDisk& disk, CLog& log, const std::string& file);
    GLuint White() const { return m_white.Get(); }
    // A texture from `bytes` RGBA bytes of width x height pixels, repeated or
    // clamped at its edges; empty when the sizes do not fit (GlTextureFromRgba).
    static CGlTexture FromPixels(int width, int height, const void* rgba, size_t bytes,
                                 bool repeat);

private:
    CGlTexture m_white;
    std::unordered_map<std::string, CGlTexture> m_textures;  // key: lower-case name
};
