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
    int32_t width = 0, height = 0;
};

// The header's fields in file order. A short read keeps the fields before the
// end of the data and leaves the others as they were.
template <class Self, class Stream>
bool HeaderFields(Self& h, Stream& s) {
    s.U8(h.version);
    s.U32(h.checksum);
    s.I32(h.width);
    s.I32(h.height);
    return s.Ok();
}

// Why a header read from size bytes is refused against the level's; kAccepted
// when it matches. The fields are judged in file order: the first that differs,
// or the end of the data inside one, names the refusal.
ReadResult JudgeHeader(const Header& read, const Header& level, size_t size) {
    const struct {
        size_t end;
        bool same;
        ReadResult differs;
    } fields[] = {
        {1, read.version == level.version, kBadVersion},
        {5, read.checksum == level.checksum, kBadChecksum},
        {9, read.width == level.width, kBadWidth},
        {13, read.height == level.height, kBadHeight},
    };
    for (const auto& f : fields) {
        if (size < f.end)
            return kShortRead;
        if (!f.same)
            return f.differs;
    }
    return kAccepted;
}

}  // namespace

std::vector<uint8_t> Encode(uint32_t checksum, int width, int height, const uint32_t* words) {
    const int cells = width * height;
    const int bytes = MapBytes(cells);
    std::vector<uint8_t> out(size_t(kHeaderBytes + bytes), 0);
    CPacker p(out.data(), int(out.size()));
    const Header header{kVersion, checksum, width, height};
    HeaderFields(header, p);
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
    HeaderFields(read, u);
    const ReadResult header = JudgeHeader(read, Header{kVersion, checksum, width, height}, size);
    if (header != kAccepted)
        return header;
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
