#pragma once
// The game settings: 31 signed values (video, audio, interface), the four quality
// presets, the settings file and the engine setup record built from them.
//
// Settings file (little-endian, 126 bytes):
//   u8 format version (4), u8 count (31), 31 x u32 values in index order.
// Bytes after the 126th are ignored. A file is accepted when its version and count
// are right and every value is present; a value outside its range (later code
// indexes tables with these values) takes its default, the Medium preset's, and
// the others are kept. Any other file changes nothing.
#include <cstdint>
#include <string>
#include <vector>

class CDisk;
struct tagSetupData;

enum SettingIndex : int {
    SettingVideoHRes = 0,
    SettingVideoVRes = 1,
    SettingVideoBits = 2,
    SettingTextureDetail = 3,
    SettingTextureFiltering = 4,
    SettingTextureBits = 5,
    SettingCompressTextures = 6,
    SettingShadowsQuality = 7,
    SettingFSAA = 8,
    SettingReflections = 9,
    SettingWaterShaders = 10,
    SettingVSync = 11,
    SettingGamma = 12,
    SettingDrawBackground = 13,
    SettingTerrainDetail = 14,
    SettingSkyQuality = 15,
    SettingWeatherFX = 16,
    SettingDayNightFX = 17,
    SettingGroundObjects = 18,
    SettingBendingGrass = 19,
    SettingMaxViewDistance = 20,
    SettingTreesDensity = 21,
    SettingModelsDetail = 22,
    SettingMorphTargets = 23,
    SettingAudioQuality = 24,
    SettingMasterVol = 25,
    SettingWindVol = 26,
    SettingEnvironmentVol = 27,
    SettingMusicVol = 28,
    SettingInterfaceVol = 29,
    SettingDistanceUnit = 30,
    SettingsCount = 31,
};

enum PresetLevel : int {
    PresetLow = 0,
    PresetMedium = 1,
    PresetHigh = 2,
    PresetUltra = 3,
    PresetNone = 4,
};

// Setting categories; FillSettingsFromPreset takes SettingsCategoryAll for every one.
enum SettingsCategory : int {
    SettingsCategoryVideo = 0,  // video and interface
    SettingsCategoryAudio = 1,
    SettingsCategoryAll = 2,
};

constexpr int kSettingsFileVersion = 4;
constexpr int kSettingsFileSize = 2 + 4 * SettingsCount;  // 126

// One row of the settings table.
struct SettingInfo {
    const char* name;  // "Video HRes", ... ("Draw Backgound" is spelled so)
    int category;      // SettingsCategoryVideo or SettingsCategoryAudio
    int preset;        // 1 when a preset sets it even without force
    int values[4];     // Low, Medium, High, Ultra
    int kind;          // control kind on the settings screen
    int minValue;      // accepted range of a stored value
    int maxValue;
};

// The row of setting `index` (0-30); null outside.
const SettingInfo* GetSettingInfo(int index);
// "Low", "Medium", "High", "Ultra" for 0-3; null otherwise.
const char* GetPresetName(int level);
// 1 when value lies in the accepted range of setting index (bits: 16 or 32 only).
int IsSettingValueValid(int index, int value);

// For each index: when (force or the index's preset flag) and (category is 2 or
// the index's category), the value becomes the table value for `level`. A level
// outside 0-3 changes nothing.
void FillSettingsFromPreset(int level, int* values, int force, int category);

// The 200-byte engine setup record from the settings values; `flag` is stored at
// offset 20 (1 at start-up).
void BuildSetupData(tagSetupData* setup, const int* values, int flag);

// The default of setting `index`: its Medium preset value (0 outside 0-30).
int GetSettingDefault(int index);
// Parses a settings file image; 1 and all 31 values in out when accepted (see top),
// with the indexes of the values that took their default in *defaulted.
int ParseSettingsFile(const uint8_t* data, int size, int32_t* out,
                      std::vector<int>* defaulted = nullptr);
// Packs the 126-byte file image; the bytes written, or -1 when room is short.
int PackSettingsFile(const int32_t* values, uint8_t* buffer, int room);

class CGameSettings {
public:
    // A new object holds the Ultra preset.
    CGameSettings();
    virtual ~CGameSettings();
    CGameSettings(const CGameSettings&) = delete;
    CGameSettings& operator=(const CGameSettings&) = delete;

    // Settings-apply listener, called by the match controller while it applies the
    // settings. Steps: 0 "Reloading Textures", 1 "Reloading Sounds",
    // 2 "Changing Video Mode".
    virtual void OnApplyBegin();
    virtual void OnApplyProgress(int step, float fraction);
    virtual void OnApplyEnd(int ok);

    // 1 when the whole file was read and accepted; the values change only then.
    // A value out of range takes its default and leaves a warning (below).
    int Load(const char* path, CDisk* disk);
    // 1 when the 126 bytes were written. The file is replaced only by a
    // completely written new one (see common/SafeFile.h): a failed save keeps the
    // old file as it was.
    int Save(const char* path, CDisk* disk);
    // Why the last Load or Save failed ("it is not a regular file", "the file is
    // empty", ...); empty after a success and after a Load that found no file.
    const std::string& GetFileError() const { return m_fileError; }
    // One text per value the last Load gave its default ("the value of "Gamma" is
    // out of range: it takes its default 50").
    const std::vector<std::string>& GetValueWarnings() const { return m_valueWarnings; }
    // Fills the values of every category from preset `level` (0-3).
    void SetPreset(int level, int force);

    // The 31 values, read and written directly by the match controller and the
    // settings screen.
    int32_t* GetValues() { return m_values; }
    const int32_t* GetValues() const { return m_values; }

    // What the loading screen shows while settings are applied: 1 between begin
    // and end, the step's localized description and its fraction.
    int IsApplying() const { return m_applying; }
    const std::string& GetApplyText() const { return m_applyText; }
    float GetApplyFraction() const { return m_applyFraction; }

    static const char* GetApplyStepName(int step);

private:
    int32_t m_values[SettingsCount] = {};
    int m_applying = 0;
    std::string m_applyText;
    float m_applyFraction = 0.0f;
    std::string m_fileError;
    std::vector<std::string> m_valueWarnings;
};
