#pragma once
// The one place where the stb image, image-writer and TrueType libraries are
// compiled in. Other engine files go through these functions (or include the
// stb headers for declarations only).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/detail/Image.h"

enum class StbImageKind { kPng, kTga, kJpeg };

// Decodes PNG, TGA or JPEG bytes into RGBA. The image's size is checked before any
// pixel is decoded. The format value follows engine/gfx/detail/Image.h.
bool StbDecode(StbImageKind kind, const uint8_t* data, size_t size, CImage* out,
               std::string* error);

// Encodes RGBA pixels as PNG, TGA (32-bit, run-length encoded) or JPEG (quality
// 1..100). Empty on failure.
std::vector<uint8_t> StbEncode(StbImageKind kind, int width, int height, const uint8_t* rgba,
                               int quality);
