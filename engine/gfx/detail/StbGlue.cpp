#include "engine/gfx/detail/StbGlue.h"

#include <climits>
#include <cstring>

// The implementations are compiled here and only here. The headers come from
// Debian's libstb-dev (system headers: our warning flags do not apply to them).
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_IMPLEMENTATION
// stb_image copies zero bytes from a null pointer for an empty first data chunk
// (memcpy(dst, NULL, 0)): harmless, but the undefined-behaviour sanitizer reports
// it, so that one check is off for the library's own functions.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// The font tool rasterises TrueType glyphs; its implementation lives here too so
// that exactly one object file defines it.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace {

bool StbFail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    if (size <= 0 || !data)
        return;
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// Every PNG chunk must lie wholly inside the file (stb_image would set aside
// room for a chunk's claimed length before finding the bytes missing).
bool PngChunksFit(const uint8_t* data, size_t size) {
    size_t pos = 8;  // after the signature
    while (pos < size) {
        if (size - pos < 12)
            return false;
        const uint32_t length = (static_cast<uint32_t>(data[pos]) << 24) |
                                (static_cast<uint32_t>(data[pos + 1]) << 16) |
                                (static_cast<uint32_t>(data[pos + 2]) << 8) | data[pos + 3];
        if (length > size - pos - 12)
            return false;
        const bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
        pos += 12 + static_cast<size_t>(length);
        if (end)
            return true;
    }
    return false;
}

// Whether stb_image would take the bytes for a JPEG (its loaders try every format
// compiled in, and its JPEG marker reader skips fill bytes). Texture files must
// never reach the JPEG decoder; only screenshots read back are JPEG.
bool LooksLikeJpeg(const uint8_t* data, int len) {
    stbi__context ctx;
    stbi__start_mem(&ctx, data, len);
    return stbi__jpeg_test(&ctx) != 0;
}

}  // namespace

bool StbDecode(StbImageKind kind, const uint8_t* data, size_t size, CImage* out,
               std::string* error) {
    if (!data || !out || size == 0)
        return StbFail(error, "empty image file");
    if (size > static_cast<size_t>(INT_MAX))
        return StbFail(error, "image file too large");
    const int len = static_cast<int>(size);
    if ((kind == StbImageKind::kJpeg) != LooksLikeJpeg(data, len))
        return StbFail(error, "not an image file");
    if (kind == StbImageKind::kPng && !PngChunksFit(data, size))
        return StbFail(error, "image data is damaged");
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp))
        return StbFail(error, "not an image file");
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide)
        return StbFail(error, "image too large");
    // No more pixels than the file's bytes could hold at the format's best
    // compression (run-length TGA: 128 pixels a packet of at least two bytes;
    // deflate: about 1032 to 1), so a small file never makes us allocate much.
    const uint64_t pixelCount = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    const uint64_t ratio = kind == StbImageKind::kTga ? 64 : 1100;
    if (pixelCount > static_cast<uint64_t>(size) * ratio)
        return StbFail(error, "image data is damaged");
    int dw = 0, dh = 0, dcomp = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &dcomp, 4);
    if (!pixels)
        return StbFail(error, "image data is damaged");
    if (dw != w || dh != h) {
        stbi_image_free(pixels);
        return StbFail(error, "image data is damaged");
    }
    CImage img;
    img.width = w;
    img.height = h;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    img.rgba.assign(pixels, pixels + n * 4);
    stbi_image_free(pixels);
    switch (dcomp) {
        case 1:
            // Grey only: an alpha mask (coverage in alpha, colour from the tint).
            img.format = kTextureMask;
            for (size_t i = 0; i < n; ++i) {
                img.rgba[i * 4 + 3] = img.rgba[i * 4];
                img.rgba[i * 4] = img.rgba[i * 4 + 1] = img.rgba[i * 4 + 2] = 0;
            }
            break;
        case 2:
        case 4:
            img.format = kTextureAlpha;
            break;
        default:
            img.format = kTextureOpaque;
            break;
    }
    *out = std::move(img);
    return true;
}

std::vector<uint8_t> StbEncode(StbImageKind kind, int width, int height, const uint8_t* rgba,
                               int quality) {
    std::vector<uint8_t> out;
    if (!rgba || width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return out;
    int ok = 0;
    switch (kind) {
        case StbImageKind::kPng:
            ok = stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba, width * 4);
            break;
        case StbImageKind::kTga:
            ok = stbi_write_tga_to_func(AppendBytes, &out, width, height, 4, rgba);
            break;
        case StbImageKind::kJpeg:
            if (quality < 1)
                quality = 1;
            if (quality > 100)
                quality = 100;
            ok = stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba, quality);
            break;
    }
    if (!ok)
        out.clear();
    return out;
}
