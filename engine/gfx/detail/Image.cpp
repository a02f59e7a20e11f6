/*
 * Chooses a decoder from a file's first bytes. A first byte of 0x0A goes to the PCX reader, the
 * PNG signature to stb as PNG, and anything else to stb as TGA. JPEG is read only through
 * DecodeJpeg, which first checks the 0xFF 0xD8 start marker and discards stb's reason for failing.
 * The encoders pass the format and quality to StbEncode, with quality 0 for the formats that take
 * none.
 */
#include "engine/gfx/detail/Image.h"

#include <cstring>

#include "engine/gfx/detail/Pcx.h"
#include "engine/gfx/detail/StbGlue.h"

namespace {

bool ImageFail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

bool IsPng(const uint8_t* data, size_t size) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(data, kSig, 8) == 0;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, CImage* out, std::string* error) {
    if (!data || size == 0 || !out)
        return ImageFail(error, "empty image file");
    // The PCX test comes first; it cannot catch a PNG, whose first byte is 0x89.
    if (data[0] == 0x0A)
        return DecodePcx(data, size, out, error);
    const StbImageKind kind = IsPng(data, size) ? StbImageKind::kPng : StbImageKind::kTga;
    return StbDecode(kind, data, size, out, error);
}

bool DecodeJpeg(const uint8_t* data, size_t size, CImage* out) {
    std::string error;
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8 || !out)
        return false;
    return StbDecode(StbImageKind::kJpeg, data, size, out, &error);
}

std::vector<uint8_t> EncodeJpeg(int width, int height, const uint8_t* rgba, int quality) {
    return StbEncode(StbImageKind::kJpeg, width, height, rgba, quality);
}

std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba) {
    return StbEncode(StbImageKind::kPng, width, height, rgba, 0);
}

std::vector<uint8_t> EncodeTga(int width, int height, const uint8_t* rgba) {
    return StbEncode(StbImageKind::kTga, width, height, rgba, 0);
}
