/*
 * Loads each image file into a GL texture once and keeps it under the lower-cased name, so names
 * differing only in case share one texture. A file that cannot be read or decoded is also stored,
 * as an empty texture, so it is read and warned about only once. After that, Find returns 0 for it
 * and Get returns the 1 by 1 white texture made in the constructor.
 */
#include "engine/render/detail/TextureCache.h"

#include <cctype>
#include <cstdint>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/gfx/detail/Image.h"

namespace {
constexpr size_t kMaxCachedTextureFile = 64u << 20;
}

CTextureCache::CTextureCache() {
    const uint8_t white[4] = {255, 255, 255, 255};
    // This is a repeating 1 by 1 white texture, returned by Get for an empty or bad name.
    m_white = FromPixels(1, 1, white, sizeof white, true);
}

CGlTexture CTextureCache::FromPixels(int width, int height, const void* rgba, size_t bytes,
                                     bool repeat) {
    return GlTextureFromRgba(width, height, rgba, bytes, repeat, repeat);
}

GLuint CTextureCache::Get(CDisk& disk, CLog& log, const std::string& file) {
    // An empty name returns white without touching the map.
    if (file.empty())
        return m_white.Get();
    const GLuint name = Find(disk, log, file);
    return name ? name : m_white.Get();
}

GLuint CTextureCache::Find(CDisk& disk, CLog& log, const std::string& file) {
    if (file.empty())
        return 0;
    std::string key = file;
    // Only the key is lower-cased. The file is read under the spelling of the first request, and
    // that read decides the result for every later spelling.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = m_textures.find(key);
    if (it != m_textures.end())
        return it->second.Get();
    std::vector<uint8_t> bytes;
    CImage image;
    std::string error;
    CGlTexture texture;
    if (disk.ReadWholeFile(file.c_str(), kMaxCachedTextureFile, &bytes, &error) &&
        DecodeImage(bytes.data(), bytes.size(), &image, &error))
        texture = FromPixels(image.width, image.height, image.rgba.data(), image.rgba.size(), true);
    if (!texture.Get())
        log.Warning("Renderer: texture \"%s\" could not be read.", file.c_str());
    const GLuint name = texture.Get();
    // A failed load is stored too, with name 0, so later calls return 0 without reading the file
    // again.
    m_textures.emplace(key, std::move(texture));
    return name;
}
