#pragma once
// Decoded images and the image file readers behind textures.
//
// Texture files are PNG, TGA or PCX; a ".tex" file is an image in one of those
// formats. The reader goes by the file's bytes, not its name: a PNG signature
// means PNG, a first byte 0x0A means PCX (our own reader, engine/gfx/detail/Pcx.h), anything
// else is tried as TGA. PNG and TGA are decoded by stb_image.
//
// Every decoded image becomes 8-bit RGBA, top row first, and gets a format value
// that tells the blitter how to colour it:
//   0 opaque colour      - RGB images, paletted PCX, 24-bit PCX; alpha is 255
//   1 colour with alpha  - RGBA images (and grey + alpha)
//   3 alpha mask         - single-channel grey images and PCX with the plain grey
//                          palette (index i = grey i): the pixels carry coverage only
//                          (RGB 0, alpha = grey value); the colour comes from the
//                          blit's second (added) colour. Fonts are masks.
// Images above kMaxImageSide on a side are refused before any pixel is decoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum TextureFormat : int {
    kTextureOpaque = 0,
    kTextureAlpha = 1,
    kTextureMask = 3,
};

constexpr int kMaxImageSide = 8192;

struct CImage {
    int width = 0;
    int height = 0;
    int format = kTextureOpaque;
    std::vector<uint8_t> rgba;  // width * height * 4
    // Paletted PCX images also keep their palette indices (width * height); the
    // font reader takes its metrics from them.
    std::vector<uint8_t> indices;
};

// Decodes an image file held in memory. False, with a short reason in *error,
// when the bytes are not an image this engine reads.
bool DecodeImage(const uint8_t* data, size_t size, CImage* out, std::string* error);

// Decodes a JPEG file (screenshots are read back this way). False on failure.
bool DecodeJpeg(const uint8_t* data, size_t size, CImage* out);

// Encodes RGBA pixels (alpha ignored) as a baseline JPEG of the given quality
// (1..100). Empty on failure.
std::vector<uint8_t> EncodeJpeg(int width, int height, const uint8_t* rgba, int quality);

// Encodes RGBA pixels as a PNG file (tools and tests write images this way).
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba);

// Encodes RGBA pixels as a 32-bit (run-length encoded) TGA file.
std::vector<uint8_t> EncodeTga(int width, int height, const uint8_t* rgba);
