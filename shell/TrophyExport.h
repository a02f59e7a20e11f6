#pragma once
// Trophy export files: one trophy taken out of the trophy room into a file of
// its own ("Trophies\<name>.qrt") so that it can be kept or passed on.
//
// File (little-endian): u8 version 2 | string player name | TrophyRecord |
// u32 CRC-32 (zlib crc32 started from 0) of all bytes before it. The whole file,
// CRC included, is scrambled with the export seed built from its length.
#include <cstdint>
#include <string>

#include "agents/TrophyRecord.h"

class CDisk;

constexpr uint8_t kTrophyExportVersion = 2;
constexpr int kTrophyExportBufferSize = 65536;

// The scrambler seed of an export file of `length` bytes:
// CScrambler::MakeSeed(length, kTrophyExportSeedConstant), never 0.
constexpr uint32_t kTrophyExportSeedConstant = 0x1B873593;
uint32_t MakeTrophyExportSeed(uint32_t length);

// Writes the export file at path (a path of disk). 1 when the file was written;
// 0 when the record does not fit 64 KB or the file could not be written
// completely, and then no partial file is left at path (a file that was there
// before stays as it was).
int ExportTrophyFile(CDisk& disk, const std::string& playerName, const TrophyRecord& trophy,
                     const char* path);
// The same through the engine's disk (0 while there is none).
int ExportTrophyFile(const std::string& playerName, const TrophyRecord& trophy, const char* path);

// Reads an export file's bytes as stored: 1 when they unscramble, pass the CRC
// and decode exactly into a name and a trophy; 0 otherwise (outputs unchanged).
int ReadTrophyExport(const uint8_t* bytes, int length, std::string* playerName,
                     TrophyRecord* trophy);
