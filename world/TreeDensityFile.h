#pragma once
// The tree density cache "TreeDensity.dat" beside a level's "Level.ter": the grid
// of a level as last built, kept while the level data's checksum still matches.
//
// Layout (little-endian, no padding):
//   0   1         version, 3
//   1   4         checksum of the level data (uint32)
//   5   4         width in cells (int32)
//   9   4         height in cells (int32)
//   13  map size  the grid's 32-bit words, 16 cells of 2 bits each per word (cell i
//                 in bits 2 x (i mod 16) of word i / 16); map size is cells / 4 + 4
//                 bytes, so the last word may be cut short. Bits past the last
//                 cell are 0.
// A file is used only when it is exactly this long, its header matches the level
// and its spare bits are 0; anything else is rebuilt.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tree_density_file {

constexpr uint8_t kVersion = 3;
constexpr int kHeaderBytes = 13;
constexpr const char* kFileName = "TreeDensity.dat";

// The map size in bytes of a grid of `cells` cells: cells / 4 + 4.
inline int MapBytes(int cells) {
    return cells / 4 + 4;
}
// The 32-bit words that hold a map of that many bytes.
inline int MapWords(int cells) {
    return (MapBytes(cells) + 3) / 4;
}

// Why a cache file was refused; kAccepted when it may be used. The readers log
// each with its own line.
enum class ReadResult : int {
    kAccepted = 0,
    kShortRead,    // the file ends inside a header field
    kBadVersion,   // version byte not 3
    kBadChecksum,  // another level data checksum
    kBadWidth,     // another grid width
    kBadHeight,    // another grid height
    kBadMap,       // map bytes missing, too many, or spare bits set
};
using enum ReadResult;

// The whole file for a grid: header and the map's `MapBytes(cells)` bytes taken
// from words (at least MapWords(cells) of them), every byte defined.
std::vector<uint8_t> Encode(uint32_t checksum, int width, int height, const uint32_t* words);

// Checks the bytes of a cache file against the level (checksum, width, height)
// in the file's order and, when all match, fills words (MapWords(width x height)
// of them). Never reads past size; words is left unchanged unless accepted.
ReadResult Decode(const uint8_t* data, size_t size, uint32_t checksum, int width, int height,
                  uint32_t* words);

}  // namespace tree_density_file
