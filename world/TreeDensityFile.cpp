#include "world/TreeDensityFile.h"

#include "common/Packing.h"

namespace tree_density_file {

namespace {

// Byte j of the map as the words hold it (little-endian words).
uint8_t MapByte(const uint32_t* words, int j) {
    return uint8_t(words[j / 4] >> (8 * (j % 4)));
}

// The map bits from cell `cells` on must be 0: a grid never sets them.
bool SpareBitsClear(const uint8_t* map, int cells) {
    const int bytes = MapBytes(cells);
    const int firstSpareBit = 2 * cells;
    for (int j = firstSpareBit / 8; j < bytes; ++j) {
        const int low = j * 8 < firstSpareBit ? firstSpareBit - j * 8 : 0;
        if ((map[j] >> low) != 0)
            return false;
    }
    return true;
}

// The header of the file, as written and as read.
struct Header {
    uint8_t version = 0;
    uint32_t checksum = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The header's fields in file order. Reading, each is held against the level's
// (expected) at once, and why names the first refusal: the file ending inside
// the field, or the field that differs.
template <class Self, class Stream>
bool HeaderFields(Self& h, Stream& s, const Header& expected, ReadResult& why) {
    auto refuse = [&why](ReadResult reason) {
        why = reason;
        return false;
    };
    if (!s.U8(h.version))
        return refuse(kShortRead);
    if (!s.Check(h.version == expected.version))
        return refuse(kBadVersion);
    if (!s.U32(h.checksum))
        return refuse(kShortRead);
    if (!s.Check(h.checksum == expected.checksum))
        return refuse(kBadChecksum);
    if (!s.I32(h.width))
        return refuse(kShortRead);
    if (!s.Check(h.width == expected.width))
        return refuse(kBadWidth);
    if (!s.I32(h.height))
        return refuse(kShortRead);
    if (!s.Check(h.height == expected.height))
        return refuse(kBadHeight);
    return true;
}

}  // namespace

std::vector<uint8_t> Encode(uint32_t checksum, int width, int height, const uint32_t* words) {
    const int cells = width * height;
    const int bytes = MapBytes(cells);
    std::vector<uint8_t> out(size_t(kHeaderBytes + bytes), 0);
    CPacker p(out.data(), int(out.size()));
    const Header header{kVersion, checksum, width, height};
    ReadResult unused = kAccepted;
    HeaderFields(header, p, header, unused);
    const int firstSpareBit = 2 * cells;
    for (int j = 0; j < bytes; ++j) {
        uint8_t b = MapByte(words, j);
        const int keep = firstSpareBit - j * 8;  // bits of this byte that hold cells
        if (keep <= 0)
            b = 0;
        else if (keep < 8)
            b = uint8_t(b & ((1u << keep) - 1u));
        p.U8(b);
    }
    return out;
}

ReadResult Decode(const uint8_t* data, size_t size, uint32_t checksum, int width, int height,
                  uint32_t* words) {
    const int room = size > size_t(0x7FFFFFFF) ? 0x7FFFFFFF : int(size);
    CUnpacker u(data, room);
    Header read;
    ReadResult why = kAccepted;
    if (!HeaderFields(read, u, Header{kVersion, checksum, width, height}, why))
        return why;
    const int cells = width * height;
    const int bytes = MapBytes(cells);
    if (size != size_t(kHeaderBytes) + size_t(bytes))
        return kBadMap;
    const uint8_t* map = data + kHeaderBytes;
    if (!SpareBitsClear(map, cells))
        return kBadMap;
    const int count = MapWords(cells);
    for (int w = 0; w < count; ++w) {
        uint32_t word = 0;
        for (int k = 0; k < 4 && w * 4 + k < bytes; ++k)
            word |= uint32_t(map[w * 4 + k]) << (8 * k);
        words[w] = word;
    }
    return kAccepted;
}

}  // namespace tree_density_file
