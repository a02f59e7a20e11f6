#pragma once
// The bytes of a recording file ("Rec\<name>.rec"), little-endian:
//
//   u32 3                       the version
//   u8 n, n bytes               the match controller's game title
//   u8 m, m bytes               its version text
//   blocks, then int32 0        the frame stream in pieces of at most 128 KB
//   summary                     a RecordingHeader, scrambled with kRecordingSummarySeed
//   u32 summary length          the last 4 bytes of the file, not scrambled
//
// Block: int32 L, then |L| bytes scrambled from the block seed of |L|. L > 0: a
// piece of the stream as it is; L < 0: a piece compressed (zlib, level 9) into -L
// bytes, which is kept only when it came out shorter than the piece.
//
// The frame stream (the ".temp_rec" file beside a recording while it is being
// written or played back): frames, each "FRM" as a packed string, a u32 body
// length and the body (match/RecordingFrame.h), then "BYE" as a packed string.
//
// Everything read from a file is checked against the bytes that remain and
// against its range before anything is allocated for it or read into it.
#include <cstdint>
#include <string>
#include <vector>

#include "match/MatchRecords.h"

class CDisk;
class CScrambler;

constexpr uint32_t kRecordingVersion = 3;
constexpr int kRecordingPieceBytes = 131072;
// The room the summary is written into: a longer one was never written.
constexpr int kRecordingSummaryRoom = 2048;
constexpr int kRecordingMarkerBytes = 4;
extern const uint8_t kRecordingFrameMarker[kRecordingMarkerBytes];  // 03 'F' 'R' 'M'
extern const uint8_t kRecordingEndMarker[kRecordingMarkerBytes];    // 03 'B' 'Y' 'E'

// The folder and extensions of recordings.
constexpr const char* kRecordingFolder = "Rec";
constexpr const char* kRecordingStreamSuffix = ".temp_rec";

// The seed a block of `length` bytes is scrambled from (one fixed constant for
// stored blocks, another for compressed ones).
uint32_t RecordingBlockSeed(bool compressed, uint32_t length);

// True when the path names a file below the folder "Rec" (either separator, any
// case): no "..", no absolute path, no drive.
bool IsInsideRecordingFolder(const char* path);

// A recording runs into a temporary file, ending ".tmp.rec" ("Rec\noname.tmp.rec",
// where F5 records to), until the player names it. One still unnamed when the game
// ends is kept under the name KeptRecordingName answers: the same without ".tmp"
// ("Rec\noname.rec", which the recordings list shows as "noname"), numbered
// "noname(1)", "noname(2)", ... when a file has that name, so no recording is
// replaced (the next F5 recording would have overwritten the temporary file). Any
// other name is kept as it is, as is a temporary one when no numbered name is free.
constexpr const char* kTemporaryRecordingEnding = ".tmp.rec";
std::string KeptRecordingName(CDisk& disk, const std::string& fileName);

// ---- writing a file in memory
// The version and the two texts; false (nothing appended) for a text longer than
// 255 characters.
bool AppendRecordingPreamble(std::vector<uint8_t>& out, const std::string& title,
                             const std::string& version);
// One piece of the stream (1 to kRecordingPieceBytes bytes) as a block: compressed
// when that makes it shorter, else stored. False (nothing appended) for a bad
// length or when memory is short.
bool AppendRecordingBlock(std::vector<uint8_t>& out, const uint8_t* piece, int length);
// The same, scrambled with the given scrambler (another thread than the main one
// brings its own).
bool AppendRecordingBlock(std::vector<uint8_t>& out, const uint8_t* piece, int length,
                          CScrambler& scrambler);
// The same block from a piece whose compressed form (zlib, level 9, the whole
// piece as one stream; null when compressing failed) was made already: kept when
// it is shorter than the piece, else the piece is stored.
bool AppendRecordingBlockCompressed(std::vector<uint8_t>& out, const uint8_t* piece, int length,
                                    const uint8_t* packed, size_t packedLength,
                                    CScrambler& scrambler);
// The zlib level of the blocks.
constexpr int kRecordingCompressionLevel = 9;
// The int32 0 that ends the blocks.
void AppendRecordingBlocksEnd(std::vector<uint8_t>& out);
// The scrambled summary and its length; false when the header does not write.
bool AppendRecordingSummary(std::vector<uint8_t>& out, const RecordingHeader& header);

// ---- reading a file through a disk handle
// Reads the version and the two texts at the file's position: true when the
// version is 3 and the texts equal these (without regard to case).
bool ReadRecordingPreamble(CDisk& disk, int file, const std::string& title,
                           const std::string& version);
// Reads the summary from the end of the file, leaving the position where it was:
// true when the length fits between the position and the end and the header reads
// to exactly that length. *blocksEnd gets where the summary begins.
bool ReadRecordingSummary(CDisk& disk, int file, RecordingHeader* header, int* blocksEnd);
// One block's bytes (|L| of them, unscrambled here in place) into out (room for
// kRecordingPieceBytes): the bytes of stream it holds, or -1 for a length out of
// range or data that does not decompress.
int DecodeRecordingBlock(int32_t length, uint8_t* bytes, uint8_t* out);
// Unpacks the blocks from the file's position up to blocksEnd into the stream file
// (open for writing). True when the blocks end with int32 0 before blocksEnd and
// every block decoded and was written.
bool UnpackRecordingBlocks(CDisk& disk, int file, int blocksEnd, int stream);
