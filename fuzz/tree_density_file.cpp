// Fuzz target: the tree density cache reader. The level it is checked against
// takes its checksum and size from the input's own header (grids up to 64 x 64),
// so the map checks are reached. A refused file leaves the words untouched; an
// accepted one is exactly as long as its grid needs and encodes back to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "world/TreeDensityFile.h"

namespace fuzz_tree_density_file {

namespace {

uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

QR_FUZZ_TARGET(tree_density_file) {
    using namespace tree_density_file;
    uint32_t checksum = 0;
    int width = 2, height = 2;
    if (size >= size_t(kHeaderBytes)) {
        checksum = Word(data + 1);
        const uint32_t w = Word(data + 5), h = Word(data + 9);
        width = w >= 1 && w <= 64 ? int(w) : 2;
        height = h >= 1 && h <= 64 ? int(h) : 2;
    }
    const int cells = width * height;
    std::vector<uint32_t> words(size_t(MapWords(cells)), 0xA5A5A5A5u);
    const ReadResult r = Decode(data, size, checksum, width, height, words.data());
    if (r != kAccepted) {
        for (uint32_t w : words)
            if (w != 0xA5A5A5A5u)
                std::abort();
        return 0;
    }
    if (size != size_t(kHeaderBytes + MapBytes(cells)))
        std::abort();
    const std::vector<uint8_t> again = Encode(checksum, width, height, words.data());
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0)
        std::abort();
    return 0;
}

}  // namespace fuzz_tree_density_file
