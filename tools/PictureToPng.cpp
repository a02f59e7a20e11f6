// Writes a picture the engine reads (JPEG, PNG, TGA, ...) as a PNG file, so a
// screenshot can be looked at with tools that show PNG only.
//   PictureToPng <input> <output.png>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gfx/detail/Image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: PictureToPng <input> <output.png>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    CImage image;
    std::string error;
    if (bytes.empty() || (!DecodeJpeg(bytes.data(), bytes.size(), &image) &&
                          !DecodeImage(bytes.data(), bytes.size(), &image, &error))) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    const std::vector<uint8_t> png = EncodePng(image.width, image.height, image.rgba.data());
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return out ? 0 : 1;
}
