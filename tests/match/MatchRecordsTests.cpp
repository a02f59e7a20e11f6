/*
 * Pins the byte layouts of the match records that are stored and sent, and of the disk string
 * helpers. Each record is written, compared with golden bytes where the layout matters, read back
 * in full, and checked through the record_bytes helpers to refuse every shorter prefix. Texts are
 * a one-byte length and then the characters, so a 256-character text cannot be written. Readers
 * refuse a wrong leading byte or title, and the recording header ends in a byte-sum checksum over
 * all that precedes it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "match/MatchRecords.h"
#include "match/MatchResource.h"
#include "support/RecordBytes.h"
#include "support/TempBase.h"
#include "world/LevelAgentRecord.h"

namespace {

using record_bytes::Bytes;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::WriteAll;

TEST(MatchResource, RoundTripSizeAndClone) {
    CMatchResource res;
    EXPECT_EQ(res.GetSize(), 752);
    EXPECT_EQ(res.seed, 28061975u);
    res.parameters.Entry(kParamLocation).text = "Kansas";
    res.parameters.Entry(kParamMaxPlayers).value = 4;
    res.seed = 99;
    res.ElapsedSeconds = 12.5f;
    const Bytes bytes = WriteAll(res);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], 6);  // the match-order block comes first: the base writes nothing
    EXPECT_EQ(bytes[1], 23);
    // The last eight bytes: seed 99, then 12.5f.
    const Bytes tail(bytes.end() - 8, bytes.end());
    // Seed 99 as four little-endian bytes, then 12.5f, whose IEEE bits 0x41480000 appear low byte
    // first.
    EXPECT_EQ(tail, (Bytes{99, 0, 0, 0, 0x00, 0x00, 0x48, 0x41}));

    CMatchResource back;
    EXPECT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_TRUE(back.parameters == res.parameters);
    EXPECT_EQ(back.seed, 99u);
    EXPECT_EQ(back.ElapsedSeconds, 12.5f);
    ExpectEveryPrefixRefused<CMatchResource>(bytes);

    // Clone returns a base-class pointer, so the dynamic_cast checks that the copy keeps its
    // concrete type as well as its fields.
    auto copy = res.Clone();
    auto* typed = dynamic_cast<CMatchResource*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->parameters == res.parameters);
    EXPECT_EQ(typed->ElapsedSeconds, 12.5f);
}

TEST(MatchResource, RefusesAProfileBlockAndANaNTime) {
    ProfileParameterBlock profile;
    Bytes buf(2048);
    const int n = profile.Write(buf.data(), static_cast<int>(buf.size()));
    CMatchParameterBlock match;
    // The profile block's version byte is 8, while a match resource holds the version-6
    // match-order block, so ReadParameters returns -1.
    EXPECT_EQ(CMatchResource::ReadParameters(buf.data(), n, &match), -1);

    CMatchResource res;
    res.ElapsedSeconds = std::numeric_limits<float>::quiet_NaN();
    // A NaN elapsed time makes Write return -1 instead of producing bytes.
    EXPECT_EQ(res.Write(buf.data(), static_cast<int>(buf.size())), -1);
}

TEST(JoinRecord, BytesRoundTripAndRefusals) {
    JoinRecord join{"Quarrow", "1.0", "Bob", ""};
    const Bytes bytes = WriteAll(join);
    // A leading 1, three length-prefixed texts, and a single zero for the empty fourth text: 18
    // bytes in all.
    EXPECT_EQ(bytes, (Bytes{1, 7, 'Q', 'u', 'a', 'r', 'r', 'o', 'w', 3, '1', '.', '0', 3, 'B', 'o',
                            'b', 0}));
    JoinRecord back;
    EXPECT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())), 18);
    EXPECT_EQ(back, join);
    ExpectEveryPrefixRefused<JoinRecord>(bytes);
    Bytes other = bytes;
    other[0] = 2;
    // A leading byte of 2 is refused.
    EXPECT_EQ(back.Read(other.data(), static_cast<int>(other.size())), -1);

    // Scrambled for the wire with its fixed seed; the same call undoes it.
    Bytes wire = bytes;
    // Applying the scramble twice restores the bytes, so one function serves for both sending and
    // receiving; only that property is checked here, not the scrambled bytes.
    ScrambleJoinRecordBytes(wire.data(), wire.size());
    EXPECT_NE(wire, bytes);
    ScrambleJoinRecordBytes(wire.data(), wire.size());
    EXPECT_EQ(wire, bytes);
}

TEST(ServerInfoRecord, BytesTitleCheckAndPing) {
    ServerInfoRecord info;
    info.address = "10.0.0.1:5000";
    info.ping = 40;
    info.serverName = "S";
    info.version = "V";
    info.levelName = "L";
    info.gameTypeName = "G";
    info.playerCount = 3;
    info.maxPlayers = 8;
    info.hasPassword = 1;
    Bytes bytes(256);
    const int n = info.Write("QR", bytes.data(), 256);
    bytes.resize(static_cast<size_t>(n));
    // After a leading 3 come the title and four length-prefixed texts, then the player count, the
    // maximum and the password flag, one byte each; address and ping are not written.
    EXPECT_EQ(bytes, (Bytes{3, 2, 'Q', 'R', 1, 'S', 1, 'V', 1, 'L', 1, 'G', 3, 8, 1}));

    ServerInfoRecord back;
    back.ping = 17;
    EXPECT_EQ(back.Read("qr", bytes.data(), n), n);  // title compared without case
    // The ping is not on the wire, so the reader sets -1 over the 17 placed there first.
    EXPECT_EQ(back.ping, -1);
    EXPECT_EQ(back.address, "");  // not sent
    EXPECT_EQ(back.serverName, "S");
    EXPECT_EQ(back.playerCount, 3);
    EXPECT_EQ(back.maxPlayers, 8);
    EXPECT_EQ(back.hasPassword, 1);

    ServerInfoRecord other;
    EXPECT_EQ(other.Read("Another Game", bytes.data(), n), -1);
    for (int cut = 0; cut < n; ++cut) {
        ServerInfoRecord r;
        ASSERT_EQ(r.Read("QR", bytes.data(), cut), -1) << cut;
    }
    bytes[0] = 1;
    // A leading byte of 1 is refused just as a different title is.
    EXPECT_EQ(other.Read("QR", bytes.data(), n), -1);
}

TEST(RecordingHeader, ChecksumGuardsEveryByte) {
    RecordingHeader h;
    h.length = 2.0f;
    h.levelFileName = "a";
    h.levelName = "b";
    h.playerName = "";
    h.followedPlayer = CObjectRef(5, 1);
    h.killReportCount = 2;
    h.killFlag = 1;
    const Bytes bytes = WriteAll(h);
    // f32 2.0, "a", "b", "", ref {5, 1}, 2, 1, then the byte sum 0x10E.
    const Bytes expected = {0, 0, 0, 0x40, 1, 'a', 1, 'b', 0, 5, 0,    0,    0, 1, 0,
                            0, 0, 2, 0,    0, 0,   1, 0,   0, 0, 0x0E, 0x01, 0, 0};
    EXPECT_EQ(bytes, expected);

    RecordingHeader back;
    EXPECT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_EQ(back.followedPlayer, CObjectRef(5, 1));
    EXPECT_EQ(back.killReportCount, 2u);
    ExpectEveryPrefixRefused<RecordingHeader>(bytes);
    // Flipping the low bit of any byte before the four checksum bytes changes the byte sum by one,
    // so every tampered copy must be refused; the checksum bytes themselves are not flipped.
    for (size_t i = 0; i + 4 < bytes.size(); ++i) {
        Bytes tampered = bytes;
        tampered[i] ^= 0x01;
        RecordingHeader r;
        EXPECT_EQ(r.Read(tampered.data(), static_cast<int>(tampered.size())), -1) << i;
    }
}

TEST(RecordingHeader, InvalidFollowedPlayerIsAccepted) {
    RecordingHeader h;  // followed player invalid
    const Bytes bytes = WriteAll(h);
    RecordingHeader back;
    // Presetting a valid reference shows that the reader overwrites it with the invalid one rather
    // than refusing the header or skipping the field.
    back.followedPlayer = CObjectRef(1, 1);
    EXPECT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_FALSE(back.followedPlayer.IsValid());
}

TEST(OneTextAndLevelAgentRecords, RoundTripAndRefusals) {
    OneTextRecord t{"127.0.0.1:5000"};
    Bytes bytes = WriteAll(t);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 14);
    OneTextRecord back;
    // The leading 1, the length 14 and the 14 characters make 16 bytes.
    EXPECT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())), 16);
    EXPECT_EQ(back, t);
    back.Reset();
    EXPECT_EQ(back.text, "");
    ExpectEveryPrefixRefused<OneTextRecord>(bytes);
    bytes[0] = 0;
    // A leading byte of 0 is refused.
    EXPECT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())), -1);

    LevelAgentRecord level;
    level.levelName = "Kansas";
    const Bytes lb = WriteAll(level);
    // Unlike the records above, the level agent record has no leading byte, only the length and
    // the name.
    EXPECT_EQ(lb, (Bytes{6, 'K', 'a', 'n', 's', 'a', 's'}));
    LevelAgentRecord lback;
    EXPECT_EQ(lback.Read(lb.data(), static_cast<int>(lb.size())), 7);
    EXPECT_EQ(lback.levelName, "Kansas");
    ExpectEveryPrefixRefused<LevelAgentRecord>(lb);
    level.levelName = std::string(256, 'x');
    // A 256-character name cannot fit the length byte, so nothing is written.
    EXPECT_TRUE(WriteAll(level).empty());
}

TEST(DiskStrings, LengthByteThenBytes) {
    TempBase base;
    CDisk disk("");
    int f = disk.Open("s.bin", CDisk::kWrite);
    ASSERT_GT(f, 0);
    EXPECT_EQ(DiskWriteString(disk, f, "abc"), 1);
    EXPECT_EQ(DiskWriteString(disk, f, ""), 1);
    // This call returns 0 and writes no bytes, as the later size check shows: 4 bytes for "abc"
    // with its length, 1 for the empty string, and 256 for the 255 ys with theirs.
    EXPECT_EQ(DiskWriteString(disk, f, std::string(256, 'z')), 0);  // nothing written
    EXPECT_EQ(DiskWriteString(disk, f, std::string(255, 'y')), 1);
    disk.Close(f);
    const std::string raw = base.ReadFile("s.bin");
    ASSERT_EQ(raw.size(), 4u + 1u + 256u);
    EXPECT_EQ(raw.substr(0, 5), std::string("\x03"
                                            "abc"
                                            "\x00",
                                            5));

    f = disk.Open("s.bin", CDisk::kRead);
    std::string s;
    EXPECT_EQ(DiskReadString(disk, f, &s), 1);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(DiskReadString(disk, f, &s), 1);
    EXPECT_EQ(s, "");
    EXPECT_EQ(DiskReadString(disk, f, &s), 1);
    EXPECT_EQ(s, std::string(255, 'y'));
    // Returns 0 once no length byte remains.
    EXPECT_EQ(DiskReadString(disk, f, &s), 0);  // end of file
    disk.Close(f);

    base.WriteFile("short.bin", std::string("\x05"
                                            "ab",
                                            3));
    f = disk.Open("short.bin", CDisk::kRead);
    s = "kept";
    // A length of 5 with only two bytes after it fails and leaves s as it was, so a short read
    // never hands back part of a string.
    EXPECT_EQ(DiskReadString(disk, f, &s), 0);
    EXPECT_EQ(s, "kept");
    disk.Close(f);
}

}  // namespace
