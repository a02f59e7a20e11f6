/*
 * Checks the game settings: a table of 31 named settings with four preset levels, packing them
 * into and parsing them from a 126-byte file, saving and loading that file through CDisk, filling
 * values from presets by category, building the 200-byte setup record, and the log lines of an
 * apply. The file is a version byte and a count byte, then one little-endian 32-bit word per
 * setting, so setting i sits at byte 2 + 4*i. kMediumFile is the Medium preset in that form and
 * serves as both expected output and input. A new CGameSettings holds Ultra, so a load that leaves
 * Ultra in place was refused. Sentinel fills (-7, 0x5A, 0xAB, -1) make any value a call skips
 * stand out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/GameSettings.h"
#include "common/Packing.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"
#include "engine/core/Util.h"
#include "support/ShellFixture.h"
#include "support/TempBase.h"

namespace {

using Bytes = std::vector<uint8_t>;

// "04 1F 20030000 ..." -> bytes; blanks are ignored.
Bytes Hex(const char* text) {
    Bytes out;
    std::string digits;
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\n')
            digits += *p;
    // Each two digits make one byte, e.g. "1F" -> 31; a trailing odd digit is dropped.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string AsString(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::vector<int32_t> Values(const CGameSettings& s) {
    return std::vector<int32_t>(s.GetValues(), s.GetValues() + SettingsCount);
}

std::vector<int32_t> PresetValues(int level) {
    // -7 marks any setting the fill leaves untouched; force 1 and all categories give the full
    // preset, volumes and distance unit included, as SetPreset(level, 1) does below.
    std::vector<int32_t> v(SettingsCount, -7);
    FillSettingsFromPreset(level, v.data(), 1, SettingsCategoryAll);
    return v;
}

// The Medium preset as the 126-byte settings file.
const Bytes kMediumFile =
    Hex("04 1F"
        "20030000 58020000 10000000 01000000 00000000 10000000 01000000 01000000"  // 0-7
        "00000000 01000000 00000000 00000000 32000000 01000000 01000000 01000000"  // 8-15
        "01000000 01000000 01000000 00000000 32000000 32000000 01000000 01000000"  // 16-23
        "01000000 64000000 64000000 64000000 64000000 64000000 02000000");         // 24-30

TEST(GameSettingsTable, RowsMatchTheirNamesAndPresets) {
    // Two head bytes plus 31 settings of 4 bytes each: 2 + 124 = 126.
    ASSERT_EQ(kMediumFile.size(), 126u);
    EXPECT_STREQ(GetSettingInfo(0)->name, "Video HRes");
    EXPECT_STREQ(GetSettingInfo(13)->name, "Draw Backgound");
    EXPECT_STREQ(GetSettingInfo(30)->name, "Distance Unit");
    // Indices outside 0..30 and levels outside 0..3 answer null.
    EXPECT_EQ(GetSettingInfo(31), nullptr);
    EXPECT_EQ(GetSettingInfo(-1), nullptr);
    EXPECT_STREQ(GetPresetName(0), "Low");
    EXPECT_STREQ(GetPresetName(3), "Ultra");
    EXPECT_EQ(GetPresetName(4), nullptr);
    // Every preset value lies within its setting's accepted range.
    for (int level = 0; level < 4; ++level)
        for (int i = 0; i < SettingsCount; ++i)
            EXPECT_TRUE(IsSettingValueValid(i, GetSettingInfo(i)->values[level]))
                << "setting " << i << " level " << level;
}

TEST(GameSettingsFile, MediumPresetPacksToGoldenBytes) {
    const std::vector<int32_t> v = PresetValues(PresetMedium);
    uint8_t buffer[200];
    // The packed size is returned; a buffer one byte short, or no values, gives -1.
    ASSERT_EQ(PackSettingsFile(v.data(), buffer, sizeof buffer), 126);
    EXPECT_EQ(Bytes(buffer, buffer + 126), kMediumFile);
    EXPECT_EQ(PackSettingsFile(v.data(), buffer, 125), -1);
    EXPECT_EQ(PackSettingsFile(nullptr, buffer, sizeof buffer), -1);
}

TEST(GameSettingsFile, ParseRefusesBadLayoutsAndDefaultsValuesOutOfRange) {
    int32_t out[SettingsCount];
    // The 0x5A pattern is a sentinel: comparing out[0] with it shows whether a refused file
    // changed the values.
    std::memset(out, 0x5A, sizeof out);
    const int32_t before = out[0];

    auto withByte = [](size_t at, uint8_t value) {
        Bytes b = kMediumFile;
        b[at] = value;
        return b;
    };
    auto withValue = [](int index, int32_t value) {
        Bytes b = kMediumFile;
        // Setting index sits at byte 2 + 4*index, e.g. index 3 at bytes 14..17.
        PackU32(value, b.data() + 2 + 4 * index, 4);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } refused[] = {
        {"version 5", withByte(0, 5)},
        {"count 30", withByte(1, 30)},
        {"count 32", withByte(1, 32)},
        {"short by one byte", Bytes(kMediumFile.begin(), kMediumFile.end() - 1)},
        {"head only", Bytes(kMediumFile.begin(), kMediumFile.begin() + 2)},
        {"empty", Bytes()},
    };
    // A wrong version, a count other than 31 or fewer than 126 bytes each return 0 and must leave
    // out as it was.
    for (const Case& c : refused) {
        EXPECT_EQ(ParseSettingsFile(c.bytes.data(), static_cast<int>(c.bytes.size()), out), 0)
            << c.what;
        EXPECT_EQ(out[0], before) << c.what << ": values changed on refusal";
    }

    // A value out of its range takes its default (the Medium preset's value); every
    // other value is the file's.
    struct OutOfRange {
        int index;
        int32_t value;
    };
    const OutOfRange outOfRange[] = {
        {SettingTextureDetail, 4},    {SettingTextureFiltering, 3}, {SettingVideoBits, 24},
        {SettingShadowsQuality, -1},  {SettingMasterVol, 101},      {SettingDistanceUnit, 3},
        {SettingVSync, 2},            {SettingAudioQuality, 0x7FFFFFFF}, {SettingVideoHRes, 0},
    };
    for (const OutOfRange& c : outOfRange) {
        Bytes file = withValue(c.index, c.value);
        // Gamma gets a value of its own so a kept file value can be told apart from the Medium
        // default beside the defaulted one.
        PackU32(int32_t{77}, file.data() + 2 + 4 * SettingGamma, 4);  // a kept value
        std::vector<int> defaulted;
        // The optional last argument collects the indices that took their default; exactly one is
        // expected.
        ASSERT_EQ(ParseSettingsFile(file.data(), 126, out, &defaulted), 1) << c.index;
        EXPECT_EQ(defaulted, std::vector<int>{c.index});
        EXPECT_EQ(out[c.index], GetSettingDefault(c.index)) << c.index;
        EXPECT_EQ(out[c.index], PresetValues(PresetMedium)[static_cast<size_t>(c.index)]);
        EXPECT_EQ(out[SettingGamma], 77) << c.index;
    }

    Bytes longer = kMediumFile;
    longer.resize(200, 0xEE);  // bytes after the 126th are ignored
    // With 74 trailing 0xEE bytes the values still equal Medium exactly, so only the first 126
    // bytes were read.
    ASSERT_EQ(ParseSettingsFile(longer.data(), 200, out), 1);
    EXPECT_EQ(std::vector<int32_t>(out, out + SettingsCount), PresetValues(PresetMedium));
}

TEST(GameSettingsFile, SaveAndLoadThroughTheDisk) {
    TempBase base;
    // The disk and TempBase see the same files: what Save writes, base.ReadFile reads back byte
    // for byte.
    CDisk disk("");
    CGameSettings settings;
    settings.SetPreset(PresetMedium, 1);
    ASSERT_EQ(settings.Save("Game\\Profiles\\Settings.cfg", &disk), 1);
    EXPECT_EQ(base.ReadFile("Game/Profiles/Settings.cfg"), AsString(kMediumFile));

    CGameSettings loaded;  // Ultra
    // From Ultra, values equal to Medium show Load overwrote every setting; the lowercase path
    // still finds the file saved with capitals.
    ASSERT_EQ(loaded.Load("game\\profiles\\settings.cfg", &disk), 1);
    EXPECT_EQ(Values(loaded), PresetValues(PresetMedium));

    // A 200-byte file with a valid head loads its first 126 bytes.
    Bytes longer = kMediumFile;
    longer.resize(200, 0x11);
    base.WriteFile("Game/Profiles/Long.cfg", AsString(longer));
    CGameSettings fromLong;
    ASSERT_EQ(fromLong.Load("Game\\Profiles\\Long.cfg", &disk), 1);
    EXPECT_EQ(Values(fromLong), PresetValues(PresetMedium));
}

TEST(GameSettingsFile, RefusedFilesLeaveTheValuesAndValuesOutOfRangeTakeDefaults) {
    TempBase base;
    CDisk disk("");
    Bytes outOfRange = kMediumFile;
    PackU32(int32_t{9}, outOfRange.data() + 2 + 4 * SettingModelsDetail, 4);
    Bytes version5 = kMediumFile;
    version5[0] = 5;
    base.WriteFile("bad/range.cfg", AsString(outOfRange));
    base.WriteFile("bad/v5.cfg", AsString(version5));
    base.WriteFile("bad/short.cfg", AsString(Bytes(kMediumFile.begin(), kMediumFile.begin() + 60)));
    base.WriteFile("bad/empty.cfg", "");

    // Wrong version, 60 of 126 bytes, an empty file and an absent one each fail with 0, and the
    // object keeps the Ultra values it was built with.
    for (const char* path : {"bad\\v5.cfg", "bad\\short.cfg", "bad\\empty.cfg", "bad\\missing.cfg"}) {
        CGameSettings settings;
        EXPECT_EQ(settings.Load(path, &disk), 0) << path;
        EXPECT_EQ(Values(settings), PresetValues(PresetUltra)) << path;
    }
    CGameSettings settings;
    // A null path or a null disk fails the same way.
    EXPECT_EQ(settings.Load(nullptr, &disk), 0);
    EXPECT_EQ(settings.Load("bad\\v5.cfg", nullptr), 0);

    // One value out of range: the file loads, that value takes its default and a
    // warning names it.
    CGameSettings ranged;
    // 9 is out of range for Models Detail; the load still succeeds and that value takes the Medium
    // default 1, so all values equal Medium.
    ASSERT_EQ(ranged.Load("bad\\range.cfg", &disk), 1);
    EXPECT_EQ(Values(ranged), PresetValues(PresetMedium));
    ASSERT_EQ(ranged.GetValueWarnings().size(), 1u);
    EXPECT_EQ(ranged.GetValueWarnings()[0],
              "the value of \"Models Detail\" is out of range: it takes its default 1");
    // A value warning is not a file error.
    EXPECT_EQ(ranged.GetFileError(), "");
    EXPECT_EQ(ranged.Load("bad\\v5.cfg", &disk), 0);
    // Warnings belong to the last load: a refused load clears the earlier one.
    EXPECT_TRUE(ranged.GetValueWarnings().empty());
}

TEST(GameSettingsPresets, NewObjectHoldsUltra) {
    CGameSettings settings;
    EXPECT_EQ(Values(settings), PresetValues(PresetUltra));
    // Ultra is what the constructor applies; its resolution is 1280 by 960.
    EXPECT_EQ(settings.GetValues()[SettingVideoHRes], 1280);
    EXPECT_EQ(settings.GetValues()[SettingVideoVRes], 960);
}

TEST(GameSettingsPresets, ForceDecidesTheVolumesAndTheUnit) {
    CGameSettings settings;
    int32_t* v = settings.GetValues();
    // Volumes and the unit get marks (7, the unit 0) so a preset that skips them leaves these
    // visible.
    for (int i = SettingMasterVol; i <= SettingDistanceUnit; ++i) v[i] = 7;
    v[SettingDistanceUnit] = 0;

    // Force 0 applies the video and audio-quality values but keeps the volumes and the distance
    // unit as they were.
    settings.SetPreset(PresetLow, 0);
    EXPECT_EQ(v[SettingVideoHRes], 640);
    EXPECT_EQ(v[SettingAudioQuality], 0);  // a preset value of the audio category
    for (int i = SettingMasterVol; i <= SettingInterfaceVol; ++i) EXPECT_EQ(v[i], 7) << i;
    EXPECT_EQ(v[SettingDistanceUnit], 0);

    // Force 1 also writes the volumes (100) and the unit (2), and then the whole array equals the
    // forced Low preset.
    settings.SetPreset(PresetLow, 1);
    for (int i = SettingMasterVol; i <= SettingInterfaceVol; ++i) EXPECT_EQ(v[i], 100) << i;
    EXPECT_EQ(v[SettingDistanceUnit], 2);
    EXPECT_EQ(Values(settings), PresetValues(PresetLow));
}

TEST(GameSettingsPresets, FillByCategory) {
    std::vector<int32_t> v(SettingsCount, -1);
    // The audio category covers SettingAudioQuality through SettingInterfaceVol; every other index
    // stays -1.
    FillSettingsFromPreset(PresetHigh, v.data(), 1, SettingsCategoryAudio);
    for (int i = 0; i < SettingsCount; ++i) {
        if (i >= SettingAudioQuality && i <= SettingInterfaceVol)
            EXPECT_EQ(v[i], GetSettingInfo(i)->values[PresetHigh]) << i;
        else
            EXPECT_EQ(v[i], -1) << i;  // "Distance Unit" is video/interface
    }

    std::vector<int32_t> w(SettingsCount, -1);
    // With force 0, only indices below SettingAudioQuality change; the distance unit, which force
    // decides, stays -1.
    FillSettingsFromPreset(PresetHigh, w.data(), 0, SettingsCategoryVideo);
    for (int i = 0; i < SettingsCount; ++i) {
        const bool touched = i < SettingAudioQuality;  // preset flag set, video category
        EXPECT_EQ(w[i], touched ? GetSettingInfo(i)->values[PresetHigh] : -1) << i;
    }

    std::vector<int32_t> u(SettingsCount, -1);
    // Levels outside 0..3 change nothing.
    FillSettingsFromPreset(4, u.data(), 1, SettingsCategoryAll);  // no preset
    FillSettingsFromPreset(-1, u.data(), 1, SettingsCategoryAll);
    EXPECT_EQ(u, std::vector<int32_t>(SettingsCount, -1));
}

// The setup record as little-endian words by offset; floats by their bits.
Bytes SetupRecord(std::initializer_list<std::pair<int, uint32_t>> words) {
    // Offsets not listed stay zero, so the expectation also checks that BuildSetupData clears
    // every byte it gives no value.
    Bytes b(200, 0);
    for (const auto& [offset, word] : words) PackU32(word, b.data() + offset, 4);
    return b;
}

uint32_t Extensions() {
    // The expected word at offset 144 depends on which of these checks the running processor
    // passes: 2, else 1, else 0.
    return CheckWillametteSupport() ? 2u : (CheckKatmaiSupport() ? 1u : 0u);
}

TEST(GameSettingsSetup, MediumAndUltraRecords) {
    const std::vector<int32_t> medium = PresetValues(PresetMedium);
    tagSetupData setup;
    // 0xAB fills the record first; since the expected gaps are zero, BuildSetupData must write or
    // clear all 200 bytes.
    std::memset(setup.bytes, 0xAB, sizeof setup.bytes);
    BuildSetupData(&setup, medium.data(), 1);
    const Bytes expectedMedium = SetupRecord({
        {0, 800},          {4, 600},
        {8, 16},           {12, 0},
        {16, 0},           {20, 1},
        {24, 0x3F000000},  {28, 1},
        {32, 0},           {36, 0},
        {44, 16},          {48, 1},
        {52, 1},           {56, 512},
        {68, 0x3F800000},  {72, 2},
        {76, 0x3F800000},  {80, 64},
        {84, 128},         {88, 0x3FE00000},
        {92, 1},           {96, 0x3F800000},
        {100, 0x44800000}, {104, 1},
        {108, 0},          {112, 0x3F800000},
        {116, 1},          {120, 1},
        {124, 22050},      {128, 16},
        {132, 32},         {136, 32768},
        {140, 32},         {144, Extensions()},
        {156, 1},          {160, 1},
        {196, 85},
    });
    EXPECT_EQ(Bytes(setup.bytes, setup.bytes + 200), expectedMedium);
    // Floats are compared by their bits above; offset 24 reads back as 0.5.
    EXPECT_FLOAT_EQ(SetupDataFloat(setup, 24), 0.5f);

    const std::vector<int32_t> ultra = PresetValues(PresetUltra);
    // Built into the same record without clearing, so any Medium word left over would break the
    // comparison.
    BuildSetupData(&setup, ultra.data(), 0);
    const Bytes expectedUltra = SetupRecord({
        {0, 1280},         {4, 960},
        {8, 32},           {12, 1},
        {16, 1},           {20, 0},
        {24, 0x3F000000},  {28, 0},
        {32, 1},           {36, 1},
        {44, 32},          {48, 1},
        {52, 1},           {56, 4096},
        {68, 0x3F800000},  {72, 1},
        {76, 0x40000000},  {80, 128},
        {84, 256},         {88, 0x3FE00000},
        {92, 1},           {96, 0x3F800000},
        {100, 0x44800000}, {104, 1},
        {108, 1},          {112, 0x3F800000},
        {116, 1},          {120, 1},
        {124, 44100},      {128, 16},
        {132, 32},         {136, 32768},
        {140, 32},         {144, Extensions()},
        {156, 1},          {160, 1},
        {196, 85},
    });
    EXPECT_EQ(Bytes(setup.bytes, setup.bytes + 200), expectedUltra);
}

TEST(GameSettingsSetup, LowTablesAndValuesSetDirectly) {
    std::vector<int32_t> v = PresetValues(PresetLow);
    tagSetupData setup;
    BuildSetupData(&setup, v.data(), 1);
    EXPECT_EQ(SetupDataInt(setup, 56), 256);
    EXPECT_EQ(SetupDataInt(setup, 72), 3);
    EXPECT_EQ(SetupDataInt(setup, 80), 64);
    EXPECT_EQ(SetupDataInt(setup, 84), 64);
    EXPECT_EQ(SetupDataInt(setup, 92), 0);
    EXPECT_EQ(SetupDataInt(setup, 124), 11025);

    // Values written directly (not through a file) never index past a table.
    v[SettingTextureDetail] = 99;
    v[SettingTextureFiltering] = -5;
    v[SettingAudioQuality] = 1 << 30;
    BuildSetupData(&setup, v.data(), 1);
    EXPECT_EQ(SetupDataInt(setup, 56), 4096);
    EXPECT_EQ(SetupDataInt(setup, 12), 0);
    EXPECT_EQ(SetupDataInt(setup, 124), 44100);
}

// NewLines and Lines come from ShellTest.
class SettingsApplyTest : public ShellTest {};

TEST_F(SettingsApplyTest, ListenerLogsAndKeepsTheStepText) {
    CGameSettings settings;
    // Begin sets the applying flag and logs the wait line; End logs completion for 1 or an error
    // for 0 and clears the flag.
    settings.OnApplyBegin();
    EXPECT_EQ(settings.IsApplying(), 1);
    // Step 0 takes its text from the key settings_desc_Reloading_Textures; the failed lookup is
    // logged once as an @E@ line, between the begin and end lines.
    settings.OnApplyProgress(0, 0.5f);
    // No language loaded: the key answers itself.
    EXPECT_EQ(settings.GetApplyText(), "[settings_desc_Reloading_Textures]");
    EXPECT_FLOAT_EQ(settings.GetApplyFraction(), 0.5f);
    settings.OnApplyEnd(1);
    settings.OnApplyBegin();
    settings.OnApplyEnd(0);
    EXPECT_EQ(settings.IsApplying(), 0);
    EXPECT_EQ(NewLines(), (Lines{
                              "@D@Applying settings, please wait...",
                              "@E@Missing localized string [settings_desc_Reloading_Textures]",
                              "@D@Apply Settings completed.",
                              "@D@Applying settings, please wait...",
                              "@E@Error while applying settings!",
                          }));
}

}  // namespace
