/*
 * Tests for the profile record's bytes and for the shared profile list. Write fills a caller
 * buffer and returns the byte count, or -1 when the buffer is too small. Read parses bytes back
 * and returns a status built from flags that these tests pin per failure. The helpers build a
 * sample profile, locate each section's size word, and patch the trailing checksum after an edit.
 * With the checksum patched, the edit reaches the section parser instead of failing the checksum.
 * The list test uses global state, so it clears the list and the selected index both before and
 * after.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shell/PlayerProfile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes two hex digits at a time and drops a trailing odd digit, so "0a1" gives the single byte
// 0x0a.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes into a 256 KiB buffer and trims it to the count Write returns. A negative count gives an
// empty vector, which RoundTripKeepsEveryPart asserts against.
Bytes WriteProfile(CPlayerProfile& p) {
    Bytes b(262144);
    const int n = p.Write(b.data(), static_cast<int>(b.size()));
    if (n < 0)
        return {};
    b.resize(static_cast<size_t>(n));
    return b;
}

// Unsigned sum of the first count bytes, wrapping modulo 2^32. The record stores this sum, taken
// over every byte but the last four.
uint32_t ByteSum(const Bytes& b, size_t count) {
    uint32_t s = 0;
    for (size_t i = 0; i < count; ++i) s += b[i];
    return s;
}

// Recomputes the sum over all but the last four bytes and stores it there in host byte order.
// Without this, an edited record reads as a checksum failure (status 4). It needs at least four
// bytes.
void FixChecksum(Bytes& b) {
    const uint32_t sum = ByteSum(b, b.size() - 4);
    std::memcpy(&b[b.size() - 4], &sum, 4);
}

// A profile that differs from the defaults in every part.
CPlayerProfile SampleProfile() {
    // Every section differs from the defaults, so losing any one section makes the compared
    // profile differ.
    CPlayerProfile p;
    p.playerName = "Bob";
    p.version = 1;
    p.controls[3] = {0x44, 0x45};
    p.hunter.modelName = "Ray";
    p.hunter.skin = 2;
    p.hunter.equipment = {{"Crossbow", -1}, {"Mildred", 3}};
    p.hunter.skills.skills[2] = 0.5f;
    p.hunter.skills.points = 7;
    TrophyRecord t;
    t.speciesName = "MuleDeer";
    t.score = 99.5f;
    t.hits.push_back({"Crossbow", 1, {1, 2, 3}, {0, 1, 0}, 4});
    p.hunter.trophies = {t, TrophyRecord()};
    p.hunter.pairs = {{"Whitetail", "Kansas", true}, {"Bird", "", false}};
    p.serverSearch.sources[0] = {2, "10.1.1.1"};
    p.serverSearch.sources[1] = {7, "x"};
    p.matchParameters.SetText(kParamServerName, "Camp");
    p.matchParameters.SetValue(kParamMaxPlayers, 4);
    p.lastServer.text = "127.0.0.1:5000";
    p.huntRules.SetValue(kParamWeather, 3);
    p.lastPlayback.text = "hunt1";
    p.observationRules.SetValue(kParamSeason, 0);
    return p;
}

// Offsets of the eight section size words in a profile's bytes.
std::vector<size_t> SectionOffsets(const Bytes& b) {
    // The tag byte comes first, the title and name carry one-byte lengths, and the version takes
    // four bytes. Each size word is followed by its payload, so the next offset is at + 4 + size.
    // For SampleProfile: 1 + 1 + 7 ("Quarrow") + 4 + 1 + 3 ("Bob") = 17. There are no bounds
    // checks, so this works only on well-formed bytes.
    size_t at = 1;
    at += 1 + b[at];  // title
    at += 4;          // version
    at += 1 + b[at];  // player name
    std::vector<size_t> offsets;
    for (int s = 0; s < 8; ++s) {
        offsets.push_back(at);
        uint32_t size = 0;
        std::memcpy(&size, &b[at], 4);
        at += 4 + size;
    }
    return offsets;
}

// The default profile's bytes, before scrambling.
const char* const kDefaultProfileHex =
    "060751756172726f77000000000e556e6e616d656420506c61796572ea000000"
    "071d11000000c80000001f000000d00000001e000000ffffffff20000000ffff"
    "ffffffffffffcb000000ffffffffcd000000ffffffffc9000000ffffffffd100"
    "000038000000b80000002d000000cf0000002e000000c70000002a0000003600"
    "0000f00000001d0000000b0000001c00000022000000ffffffff13000000d200"
    "0000f1000000390000000f000000340000003a000000330000000d0000003200"
    "00000c000000310000002f000000ffffffff14000000ffffffff15000000ffff"
    "ffff010000000000000000000000000000003200000000000000000000000000"
    "00000100000000000000b500000007034a696d000b0000000a426f6c74526966"
    "6c6532ff0f5269666c655f53636f70655f335f39ff0843726f7373626f77ff10"
    "42696e6f63756c6172735f31305f3235ff0d5363656e745f53746f6d706572ff"
    "0844656572466f6f64ff0a4772756e745f43616c6cff03475053ff034d6170ff"
    "07547269706f6431ff074d696c64726564000400000000000000000000000000"
    "0000000000000000000000000000000000000032000000000000000000000000"
    "0000000c0000000502010000000000000000007f0000000817094d7920536572"
    "7665720024446174615c576f726c645c4c6576656c735c4b616e7361735c5072"
    "6f66696c652e7478740100000064000000640000000000000000010000000000"
    "000008000000010000000100000032000000010000000f0000000a0000000600"
    "0000010000000100000000000000010000000100000002000000010047000000"
    "050924446174615c576f726c645c4c6576656c735c4b616e7361735c50726f66"
    "696c652e7478740100000064000000640000000000000032000000010000000a"
    "0000000600000002000000010047000000010924446174615c576f726c645c4c"
    "6576656c735c4b616e7361735c50726f66696c652e7478740100000064000000"
    "640000000000000032000000010000000a00000006000000d9a30000";

// Pins the default profile's exact 764 bytes, so any change to the defaults or the layout fails
// here. The byte-sum check matches the checksum stored in the last four bytes.
TEST(PlayerProfileRecord, DefaultProfileGoldenBytes) {
    CPlayerProfile p;
    const Bytes bytes = WriteProfile(p);
    const Bytes golden = FromHex(kDefaultProfileHex);
    ASSERT_EQ(bytes.size(), 764u);
    EXPECT_EQ(bytes, golden);
    // Spot checks of the layout: tag, title, selection flag, name, controls size.
    EXPECT_EQ(bytes[0], 6);
    // Byte 1 holds the title's length and bytes 2 to 8 hold its text.
    EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 9), "Quarrow");
    EXPECT_EQ(bytes[14], 'U');
    EXPECT_EQ(ByteSum(bytes, bytes.size() - 4), 0xA3D9u);
}

TEST(PlayerProfileRecord, DefaultsAsAPlayerSeesThem) {
    CPlayerProfile p;
    EXPECT_EQ(p.playerName, "Unnamed Player");
    EXPECT_EQ(p.hunter.modelName, "Jim");
    ASSERT_EQ(p.hunter.equipment.size(), 11u);
    EXPECT_EQ(p.hunter.equipment.front(), (EquipmentEntry{"BoltRifle2", -1}));
    EXPECT_EQ(p.hunter.equipment.back(), (EquipmentEntry{"Mildred", 0}));
    EXPECT_EQ(p.controls[0], (ControlBinding{0x11, 0xC8}));
    EXPECT_EQ(p.controls[28], (ControlBinding{1, 0}));
    EXPECT_EQ(p.matchParameters.Text(kParamLocation), CPlayerProfile::kDefaultLevel);
    EXPECT_EQ(p.huntRules.Text(kParamLocation), CPlayerProfile::kDefaultLevel);
    EXPECT_EQ(p.observationRules.Text(kParamLocation), CPlayerProfile::kDefaultLevel);
    EXPECT_FALSE(p.IsSelected());
    // A bare HunterEntry keeps its own defaults ("Ray", no equipment). The profile's constructor
    // replaces them with "Jim" and eleven items.
    HunterEntry own;
    EXPECT_EQ(own.modelName, "Ray");
    EXPECT_TRUE(own.equipment.empty());
}

TEST(PlayerProfileRecord, RoundTripKeepsEveryPart) {
    CPlayerProfile p = SampleProfile();
    const Bytes bytes = WriteProfile(p);
    ASSERT_FALSE(bytes.empty());
    CPlayerProfile back;
    // filePath is not in the bytes: Read leaves it alone, and it is cleared before comparing with
    // p, which has none.
    back.filePath = "Profiles\\Bob.pro";
    EXPECT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())), CPlayerProfile::kOk);
    EXPECT_EQ(back.filePath, "Profiles\\Bob.pro");
    back.filePath.clear();
    EXPECT_EQ(back, p);
    EXPECT_TRUE(back.IsSelected());  // the stored flag comes back unchanged
}

TEST(PlayerProfileRecord, OneDamagedSectionCostsOnlyItsPart) {
    const CPlayerProfile sample = SampleProfile();
    CPlayerProfile writable = sample;
    const Bytes bytes = WriteProfile(writable);
    const std::vector<size_t> offsets = SectionOffsets(bytes);
    // Expected flag per damaged section: 32 for controls, 64 for hunter, and 128 shared by the six
    // later sections. Each is combined with 1.
    const int bits[8] = {32, 64, 128, 128, 128, 128, 128, 128};
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        Bytes damaged = bytes;
        damaged[offsets[static_cast<size_t>(s)] + 4] = 0xEE;  // the payload's version byte
        FixChecksum(damaged);
        CPlayerProfile back;
        EXPECT_EQ(back.Read(damaged.data(), static_cast<int>(damaged.size())), 1 | bits[s]);

        // Only the damaged section falls back to its default; every other part must still equal
        // the sample.
        CPlayerProfile expected = sample;
        CPlayerProfile defaults;
        switch (s) {
            case 0:
                expected.controls = defaults.controls;
                break;
            case 1:
                expected.hunter = defaults.hunter;
                break;
            case 2:
                expected.serverSearch = defaults.serverSearch;
                break;
            case 3:
                expected.matchParameters = defaults.matchParameters;
                break;
            case 4:
                expected.lastServer = defaults.lastServer;
                break;
            case 5:
                expected.huntRules = defaults.huntRules;
                break;
            case 6:
                expected.lastPlayback = defaults.lastPlayback;
                break;
            case 7:
                expected.observationRules = defaults.observationRules;
                break;
        }
        EXPECT_EQ(back, expected);
    }
}

TEST(PlayerProfileRecord, TagTitleAndChecksumFailures) {
    CPlayerProfile p = SampleProfile();
    const Bytes bytes = WriteProfile(p);
    const int n = static_cast<int>(bytes.size());

    Bytes tag = bytes;
    tag[0] = 5;
    CPlayerProfile a;
    a.filePath = "keep.pro";
    // A wrong tag gives 16 and a default name, while the filePath set before Read is kept.
    EXPECT_EQ(a.Read(tag.data(), n), 16);
    EXPECT_EQ(a.playerName, "Unnamed Player");
    EXPECT_EQ(a.filePath, "keep.pro");

    Bytes title = bytes;
    title[8] = 'x';  // "Quarrox"
    // The checksum is fixed so that 8 reflects the title alone; the upper-case copy below reads as
    // 1.
    FixChecksum(title);
    CPlayerProfile b;
    EXPECT_EQ(b.Read(title.data(), n), 8);
    Bytes upper = bytes;
    for (int i = 2; i < 9; ++i)
        upper[static_cast<size_t>(i)] =
            static_cast<uint8_t>(std::toupper(upper[static_cast<size_t>(i)]));
    FixChecksum(upper);
    EXPECT_EQ(b.Read(upper.data(), n), 1);  // the title compares without case

    Bytes flipped = bytes;
    // Without FixChecksum, the flipped byte shows up as checksum failure 4. Reading n - 4 bytes
    // leaves no checksum and also gives 4.
    flipped[static_cast<size_t>(n / 2)] ^= 0x10;
    CPlayerProfile c;
    EXPECT_EQ(c.Read(flipped.data(), n), 4);
    EXPECT_EQ(c.Read(bytes.data(), n - 4), 4);  // checksum missing
}

TEST(PlayerProfileRecord, TruncatedAfterTheNameGivesAFullDefaultProfile) {
    CPlayerProfile p = SampleProfile();
    const Bytes bytes = WriteProfile(p);
    const size_t afterName = SectionOffsets(bytes)[0];
    CPlayerProfile back;
    // Data that ends right before the first section's size word yields 16 and a profile equal to a
    // fresh one. The loop checks every shorter cut, down to zero bytes.
    EXPECT_EQ(back.Read(bytes.data(), static_cast<int>(afterName)), 16);
    EXPECT_EQ(back, CPlayerProfile());
    for (size_t cut = 0; cut < afterName; ++cut) {
        CPlayerProfile r;
        ASSERT_EQ(r.Read(bytes.data(), static_cast<int>(cut)), 16) << cut;
    }
}

TEST(PlayerProfileRecord, SizesAndCountsBeyondTheDataNeverReadPastTheEnd) {
    CPlayerProfile p = SampleProfile();
    const Bytes bytes = WriteProfile(p);
    const std::vector<size_t> offsets = SectionOffsets(bytes);
    // Far beyond any buffer here, so a size this large must be caught before any payload is read.
    const uint32_t huge = 0xFFFFFF00u;

    // The controls size runs past the end: that section fails, and with it the
    // rest of the file, which leaves a default profile.
    Bytes first = bytes;
    std::memcpy(&first[offsets[0]], &huge, 4);
    CPlayerProfile a;
    EXPECT_EQ(a.Read(first.data(), static_cast<int>(first.size())), 16);

    // The last section's size runs past the end: no checksum is left to read.
    Bytes last = bytes;
    std::memcpy(&last[offsets[7]], &huge, 4);
    CPlayerProfile b;
    EXPECT_EQ(b.Read(last.data(), static_cast<int>(last.size())), 4);

    // Counts inside the hunter section that the section cannot hold.
    const size_t hunter = offsets[1] + 4;
    const size_t equipmentCount = hunter + 1 + 1 + 3 + 1;  // version, "Ray", skin
    // Each count is more than the hunter section can hold. Only that section is lost (64), and the
    // name "Bob" read earlier survives.
    for (uint32_t count : {0xFFFFFFFFu, 0x10000000u, 1000u}) {
        SCOPED_TRACE(count);
        Bytes tampered = bytes;
        std::memcpy(&tampered[equipmentCount], &count, 4);
        FixChecksum(tampered);
        CPlayerProfile r;
        EXPECT_EQ(r.Read(tampered.data(), static_cast<int>(tampered.size())), 1 | 64);
        EXPECT_EQ(r.hunter, CPlayerProfile().hunter);
        EXPECT_EQ(r.playerName, "Bob");
    }
    Bytes skin = bytes;
    // The sample's skin is 2; writing 3 there also costs the hunter section.
    skin[hunter + 1 + 1 + 3] = 3;
    FixChecksum(skin);
    CPlayerProfile r;
    EXPECT_EQ(r.Read(skin.data(), static_cast<int>(skin.size())), 1 | 64);
}

TEST(PlayerProfileRecord, DoesNotFitASmallBuffer) {
    CPlayerProfile p;
    // The default record is 764 bytes (see the golden test), so 763 is one byte short.
    Bytes b(764);
    EXPECT_EQ(p.Write(b.data(), 763), -1);
    EXPECT_EQ(p.Write(b.data(), 764), 764);
}

TEST(PlayerProfileRecord, StatusTexts) {
    EXPECT_STREQ(CPlayerProfile::StatusText(0), "Ok.");
    EXPECT_STREQ(CPlayerProfile::StatusText(4),
                 "Error, replaced by a full default player profile.");
    EXPECT_STREQ(CPlayerProfile::StatusText(7), "Warning, some interface settings were lost.");
    // Codes 0, 4 and 7 have texts, and 8 gives a null pointer.
    EXPECT_EQ(CPlayerProfile::StatusText(8), nullptr);
}

TEST(PlayerProfileList, SelectionAndFindByName) {
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    // GetPlayerProfiles is process-wide state, so it and the selected index are reset before use
    // and again at the end.
    list.clear();
    SetSelectedProfileIndex(-1);
    EXPECT_EQ(GetSelectedProfile(), nullptr);
    EXPECT_EQ(GetSelectedProfileHunters(), nullptr);
    CPlayerProfile a, b;
    a.playerName = "Anna";
    b.playerName = "Bob";
    list = {a, b};
    // The name match ignores case but must cover the whole name, so "Bo" gives -1.
    EXPECT_EQ(FindPlayerProfile("bOB"), 1);
    EXPECT_EQ(FindPlayerProfile("Bo"), -1);
    EXPECT_EQ(FindPlayerProfile(list, "ANNA"), 0);
    SetSelectedProfileIndex(1);
    ASSERT_NE(GetSelectedProfile(), nullptr);
    EXPECT_EQ(GetSelectedProfile()->playerName, "Bob");
    // The hunters pointer refers into the list element itself, not to a copy.
    EXPECT_EQ(GetSelectedProfileHunters(), &list[1].hunter);
    // An index past the end of the list leaves no selected profile.
    SetSelectedProfileIndex(2);
    EXPECT_EQ(GetSelectedProfile(), nullptr);
    list.clear();
    SetSelectedProfileIndex(-1);
}

}  // namespace
