/*
 * Tests the trophy export file. ExportTrophyFile writes a record through CDisk as a scrambled
 * file. The tests undo the scrambling with a seed made from the file's length, check the zlib
 * CRC-32 in the last four bytes, and then read the layout: a version byte, a name-length byte, the
 * name, and the encoded record. ReadTrophyExport is checked as the reverse of the export. The
 * tests also cover flipped bytes, a shortened file, a record too large to encode, and a write cut
 * short by a file-size limit, none of which may leave a file behind.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "common/Packing.h"
#include "common/Scrambler.h"
#include "shell/TrophyExport.h"
#include "support/TempBase.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills most fields and one hit, so the equality checks after each round trip cover strings,
// floats, flags and the hit's arrays.
TrophyRecord Sample() {
    TrophyRecord t;
    t.speciesName = "Blacktail";
    t.hasAntlers = 1;
    t.score = 120.5f;
    t.weight = 150.0f;
    t.locationName = "Oregon";
    t.weaponName = "Crossbow";
    t.hits.push_back({"Crossbow", 0, {1, 2, 3}, {0, 0, 1}, 9});
    t.year = 2023;
    t.month = 10;
    return t;
}

// Calling Scramble again with the same length-based seed gives back the plain bytes, as the CRC
// and decode checks that use this helper confirm. A file of another length gets another seed.
Bytes Unscrambled(const std::string& stored) {
    Bytes b(stored.begin(), stored.end());
    GetScrambler().Scramble(MakeTrophyExportSeed(static_cast<uint32_t>(b.size())), b.data(),
                            b.size());
    return b;
}

TEST(TrophyExport, FileUnscramblesPassesItsCrcAndDecodes) {
    TempBase base;
    CDisk disk("");
    const TrophyRecord trophy = Sample();
    ASSERT_EQ(ExportTrophyFile(disk, "Bob", trophy, "Trophies\\Bob_23_10_01_06_30.qrt"), 1);
    const std::string stored = base.ReadFile("Trophies/Bob_23_10_01_06_30.qrt");
    const Bytes plain = Unscrambled(stored);
    ASSERT_GT(plain.size(), 8u);

    // The CRC covers everything except its own four trailing bytes. memcpy reads those bytes in
    // host byte order, so the stamp is compared as the same 32-bit value crc32 returns.
    const size_t body = plain.size() - 4;
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, plain.data(), static_cast<uInt>(body)));
    uint32_t stamped = 0;
    std::memcpy(&stamped, &plain[body], 4);
    EXPECT_EQ(stamped, crc);

    EXPECT_EQ(plain[0], kTrophyExportVersion);
    // Byte 1 holds the name's length, 3, so the name fills bytes 2 to 4 and the record starts at
    // byte 5. Read must consume exactly body - 5 bytes, so nothing lies between the record and the
    // CRC.
    EXPECT_EQ(plain[1], 3);
    EXPECT_EQ(std::string(plain.begin() + 2, plain.begin() + 5), "Bob");
    TrophyRecord decoded;
    EXPECT_EQ(decoded.Read(plain.data() + 5, static_cast<int>(body) - 5),
              static_cast<int>(body) - 5);
    EXPECT_EQ(decoded, trophy);

    std::string name;
    TrophyRecord read;
    const Bytes raw(stored.begin(), stored.end());
    // ReadTrophyExport takes the raw scrambled bytes and does the unscrambling, the CRC check and
    // the decoding itself.
    EXPECT_EQ(ReadTrophyExport(raw.data(), static_cast<int>(raw.size()), &name, &read), 1);
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(read, trophy);
}

// Two exports of equal records must match byte for byte, so nothing that changes between calls
// goes into the file.
TEST(TrophyExport, SameTrophyGivesTheSameBytes) {
    TempBase base;
    CDisk disk("");
    ASSERT_EQ(ExportTrophyFile(disk, "Bob", Sample(), "Trophies\\a.qrt"), 1);
    ASSERT_EQ(ExportTrophyFile(disk, "Bob", Sample(), "Trophies\\b.qrt"), 1);
    EXPECT_EQ(base.ReadFile("Trophies/a.qrt"), base.ReadFile("Trophies/b.qrt"));
}

TEST(TrophyExport, DamagedFilesDoNotRead) {
    TempBase base;
    CDisk disk("");
    ASSERT_EQ(ExportTrophyFile(disk, "Bob", Sample(), "Trophies\\a.qrt"), 1);
    const std::string stored = base.ReadFile("Trophies/a.qrt");
    std::string name = "kept";
    TrophyRecord read;
    // Flips bit 0x20 in every seventh byte, one at a time, starting at byte 0. Each damaged copy
    // must be rejected, whether the damage falls in the header, the record or the CRC.
    for (size_t i = 0; i < stored.size(); i += 7) {
        Bytes tampered(stored.begin(), stored.end());
        tampered[i] ^= 0x20;
        ASSERT_EQ(
            ReadTrophyExport(tampered.data(), static_cast<int>(tampered.size()), &name, &read), 0)
            << i;
    }
    // One byte less changes the seed and cuts the CRC short, so the read must fail.
    Bytes shorter(stored.begin(), stored.end() - 1);
    EXPECT_EQ(ReadTrophyExport(shorter.data(), static_cast<int>(shorter.size()), &name, &read), 0);
    // After all these failed reads the name output is still "kept", so a failed read never writes
    // its outputs.
    EXPECT_EQ(name, "kept");
}

// 2000 hits, each with a 40-character name, make a record too large for the encoder. The export
// returns 0, leaves the earlier file as it was, and does not create a new one.
TEST(TrophyExport, TooLargeForTheWorkBufferWritesNothing) {
    TempBase base;
    CDisk disk("");
    base.WriteFile("Trophies/a.qrt", "earlier file");
    TrophyRecord big = Sample();
    big.hits.assign(2000, TrophyHit{std::string(40, 'w'), 0, {}, {}, 0});
    EXPECT_EQ(ExportTrophyFile(disk, "Bob", big, "Trophies\\a.qrt"), 0);
    EXPECT_EQ(base.ReadFile("Trophies/a.qrt"), "earlier file");
    EXPECT_EQ(ExportTrophyFile(disk, "Bob", big, "Trophies\\new.qrt"), 0);
    EXPECT_FALSE(base.Exists("Trophies/new.qrt"));
}

// A 20-byte file-size limit makes the write fail partway through. SIGXFSZ is ignored so that the
// process gets a write error instead of being killed. The old limit and handler are restored
// before any expectation runs, so a failure here cannot affect later tests.
TEST(TrophyExport, AFailedWriteLeavesNoPartialFile) {
    TempBase base;
    CDisk disk("");
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = ExportTrophyFile(disk, "Bob", Sample(), "Trophies\\cut.qrt");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(base.Exists("Trophies/cut.qrt"));
    // Neither the target file nor a temporary file beside it may be left behind.
    EXPECT_FALSE(base.Exists("Trophies/cut.qrt.tmp"));
}

// The seed keys every exported trophy file, so its values are fixed (worked out
// once from the scrambler's seed formula and the export constant).
TEST(TrophyExport, SeedHasFixedValues) {
    EXPECT_EQ(MakeTrophyExportSeed(0), 0x64CD4986u);
    EXPECT_EQ(MakeTrophyExportSeed(100), 0x577130AAu);
    // The one length the formula turns into 0 gets the stand-in seed.
    EXPECT_EQ(MakeTrophyExportSeed(816763614u), 0x1F3D5B79u);
}

}  // namespace
