/*
 * Keeps the 31 settings values with their table of preset values and ranges, reads and writes the
 * settings file, and packs the values into the engine setup record. Load reads at most 126 bytes
 * through CDisk and hands them to ParseSettingsFile, which decodes them through
 * SettingsFile::Fields and gives each out-of-range value its Medium default; Save packs through
 * the same Fields list and writes with WriteFileReplacing. The apply listener keeps the flag, text
 * and fraction the loading screen reads between OnApplyBegin and OnApplyEnd.
 */
#include "common/GameSettings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/Localization.h"
#include "common/Packing.h"
#include "common/ProgramContext.h"
#include "common/SafeFile.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Util.h"

namespace {

// Ranges: quality levels 0-3, filtering 0-2, unit 0-2, percentages 0-100,
// switches 0/1. Resolutions are only kept sane here; the display-mode check of the
// settings screen picks the nearest real mode.
const SettingInfo kSettings[SettingsCount] = {
    {"Video HRes", 0, 1, {640, 800, 1024, 1280}, 5, 320, 16384},
    {"Video VRes", 0, 1, {480, 600, 768, 960}, 5, 200, 16384},
    {"Video Bits", 0, 1, {16, 16, 32, 32}, 6, 16, 32},
    {"Texture Detail", 0, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"Texture Filtering", 0, 1, {0, 0, 1, 2}, 3, 0, 2},
    {"Texture Bits", 0, 1, {16, 16, 16, 32}, 7, 16, 32},
    {"Compress Textures", 0, 1, {1, 1, 1, 1}, 0, 0, 1},
    {"Shadows Quality", 0, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"FSAA", 0, 1, {0, 0, 0, 1}, 0, 0, 1},
    {"Reflections", 0, 1, {0, 1, 1, 1}, 0, 0, 1},
    {"Water Shaders", 0, 1, {0, 0, 1, 1}, 0, 0, 1},
    {"VSync", 0, 1, {0, 0, 0, 1}, 0, 0, 1},
    {"Gamma", 0, 1, {50, 50, 50, 50}, 1, 0, 100},
    {"Draw Backgound", 0, 1, {0, 1, 1, 1}, 0, 0, 1},
    {"Terrain Detail", 0, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"Sky Quality", 0, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"Weather FX", 0, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"Day/Night FX", 0, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"Ground Objects", 0, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"Bending Grass", 0, 1, {0, 0, 1, 1}, 0, 0, 1},
    {"Max View Distance", 0, 1, {0, 50, 100, 100}, 1, 0, 100},
    {"Trees Density", 0, 1, {0, 50, 100, 100}, 1, 0, 100},
    {"Models Detail", 0, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"Morph Targets", 0, 1, {0, 1, 1, 1}, 0, 0, 1},
    {"Audio Quality", 1, 1, {0, 1, 2, 3}, 2, 0, 3},
    {"Master Vol", 1, 0, {100, 100, 100, 100}, 1, 0, 100},
    {"Wind Vol", 1, 0, {100, 100, 100, 100}, 1, 0, 100},
    {"Environment Vol", 1, 0, {100, 100, 100, 100}, 1, 0, 100},
    {"Music Vol", 1, 0, {100, 100, 100, 100}, 1, 0, 100},
    {"Interface Vol", 1, 0, {100, 100, 100, 100}, 1, 0, 100},
    {"Distance Unit", 0, 0, {2, 2, 2, 2}, 4, 0, 2},
};

const char* const kPresetNames[4] = {"Low", "Medium", "High", "Ultra"};
const char* const kApplyStepNames[3] = {"Reloading Textures", "Reloading Sounds",
                                        "Changing Video Mode"};

// Index into a 4-entry table by a level value, held to 0-3 so that a value set
// directly by a caller can never read past the table.
int Level4(int value) {
    return std::clamp(value, 0, 3);
}

// The settings file: version, count, then every value (their ranges are judged
// one by one after reading).
struct SettingsFile {
    int32_t values[SettingsCount] = {};

    // Self is a template parameter so this one field list serves both reading into a file object
    // and writing from one; the order of the calls here is the file layout: version, count, then
    // the 31 values.
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.Tag(kSettingsFileVersion);
        s.Tag(SettingsCount);
        for (int i = 0; i < SettingsCount; ++i) s.I32(self.values[i]);
        return s.Ok();
    }
};

// Each write is given the room left after its offset in the 200-byte record, so a value at offset
// 196 still has its 4 bytes.
void PutInt(tagSetupData* s, int offset, int32_t v) {
    PackU32(v, s->bytes + offset, static_cast<int>(sizeof s->bytes) - offset);
}
void PutFloat(tagSetupData* s, int offset, float v) {
    PackFloat(v, s->bytes + offset, static_cast<int>(sizeof s->bytes) - offset);
}

}  // namespace

const SettingInfo* GetSettingInfo(int index) {
    return index >= 0 && index < SettingsCount ? &kSettings[index] : nullptr;
}

const char* GetPresetName(int level) {
    return level >= 0 && level < 4 ? kPresetNames[level] : nullptr;
}

int IsSettingValueValid(int index, int value) {
    const SettingInfo* info = GetSettingInfo(index);
    if (!info)
        return 0;
    // The bit depths take only 16 or 32: a value of 24 lies inside the table's 16-32 range yet is
    // rejected.
    if (index == SettingVideoBits || index == SettingTextureBits)
        return value == 16 || value == 32 ? 1 : 0;
    return value >= info->minValue && value <= info->maxValue ? 1 : 0;
}

void FillSettingsFromPreset(int level, int* values, int force, int category) {
    if (values == nullptr || level < 0 || level > 3)
        return;
    for (int i = 0; i < SettingsCount; ++i) {
        const SettingInfo& s = kSettings[i];
        // Without force, rows whose preset flag is 0 (the five volumes and Distance Unit) keep
        // their values; with the audio category and force 0 only Audio Quality changes, to 0-3 for
        // Low to Ultra.
        if ((force || s.preset) && (category == SettingsCategoryAll || category == s.category))
            values[i] = s.values[level];
    }
}

void BuildSetupData(tagSetupData* setup, const int* v, int flag) {
    if (setup == nullptr || v == nullptr)
        return;
    // The record is zeroed first so the offsets not written below (60, 64, 148, 152 and 164 to
    // 192) stay 0.
    std::memset(setup->bytes, 0, sizeof setup->bytes);
    static const int kTrilinear[3] = {0, 1, 1};
    static const int kAnisotropic[3] = {0, 0, 1};
    static const int kMaxTexture[4] = {256, 512, 1024, 4096};
    static const int kModelsA[4] = {3, 2, 1, 1};
    static const float kModelsB[4] = {1.0f, 1.0f, 1.0f, 2.0f};
    static const int kShadowA[4] = {64, 64, 128, 128};
    static const int kShadowB[4] = {64, 128, 256, 256};
    static const int kShadowOn[4] = {0, 1, 1, 1};
    static const int kSampleRate[4] = {11025, 22050, 44100, 44100};
    // Every table index is clamped, filtering to 0-2 and the quality levels to 0-3; filtering 1
    // gives trilinear 1 and anisotropic 0, filtering 2 gives 1 and 1.
    const int filtering = std::clamp(v[SettingTextureFiltering], 0, 2);
    const int shadows = Level4(v[SettingShadowsQuality]);
    const int models = Level4(v[SettingModelsDetail]);

    // Resolution, bit depths and the switches are stored as given, without clamping.
    PutInt(setup, 0, v[SettingVideoHRes]);
    PutInt(setup, 4, v[SettingVideoVRes]);
    PutInt(setup, 8, v[SettingVideoBits]);
    PutInt(setup, 12, kTrilinear[filtering]);
    PutInt(setup, 16, kAnisotropic[filtering]);
    PutInt(setup, 20, flag);
    PutFloat(setup, 24, static_cast<float>(v[SettingGamma]) / 100.0f);
    // Offsets 28 and 32 hold VSync inverted and as it is: a Gamma of 50 becomes 0.5f above, and
    // VSync 1 gives 0 here and 1 below.
    PutInt(setup, 28, v[SettingVSync] == 0 ? 1 : 0);
    PutInt(setup, 32, v[SettingVSync]);
    PutInt(setup, 36, v[SettingFSAA]);
    PutInt(setup, 40, 0);
    PutInt(setup, 44, v[SettingTextureBits]);
    PutInt(setup, 48, v[SettingCompressTextures]);
    PutInt(setup, 52, 1);
    // Texture Detail 0-3 maps to 256, 512, 1024 or 4096, so Ultra's 3 gives 4096.
    PutInt(setup, 56, kMaxTexture[Level4(v[SettingTextureDetail])]);
    PutFloat(setup, 68, 1.0f);
    PutInt(setup, 72, kModelsA[models]);
    PutFloat(setup, 76, kModelsB[models]);
    PutInt(setup, 80, kShadowA[shadows]);
    PutInt(setup, 84, kShadowB[shadows]);
    PutFloat(setup, 88, 1.75f);
    PutInt(setup, 92, kShadowOn[shadows]);
    PutFloat(setup, 96, 1.0f);
    PutFloat(setup, 100, 1024.0f);
    PutInt(setup, 104, v[SettingReflections]);
    PutInt(setup, 108, v[SettingWaterShaders]);
    PutFloat(setup, 112, 1.0f);
    PutInt(setup, 116, 1);
    PutInt(setup, 120, 1);
    // Audio Quality 0 gives 11025, 1 gives 22050, and 2 and 3 both give 44100.
    PutInt(setup, 124, kSampleRate[Level4(v[SettingAudioQuality])]);
    PutInt(setup, 128, 16);
    PutInt(setup, 132, 32);
    PutInt(setup, 136, 32768);
    PutInt(setup, 140, 32);
    PutInt(setup, 144, CheckWillametteSupport() ? 2 : (CheckKatmaiSupport() ? 1 : 0));
    // The host system counts as the protected-memory (NT) family.
    PutInt(setup, 156, 1);
    PutInt(setup, 160, 1);
    PutInt(setup, 196, 85);
}

int GetSettingDefault(int index) {
    const SettingInfo* info = GetSettingInfo(index);
    // With this, Video HRes defaults to 800, Gamma to 50 and Distance Unit to 2.
    return info ? info->values[PresetMedium] : 0;
}

int ParseSettingsFile(const uint8_t* data, int size, int32_t* out, std::vector<int>* defaulted) {
    // The defaulted list is cleared first, so after a rejected image it is empty and out is left
    // unchanged.
    if (defaulted)
        defaulted->clear();
    if (data == nullptr || out == nullptr || size < 0)
        return 0;
    SettingsFile file;
    // A negative result from ReadFields rejects the whole image before any single value is judged.
    if (ReadFields(file, data, size) < 0)
        return 0;
    // Each value is judged on its own: a Gamma of 150 becomes 50 and index 12 is recorded, while
    // the other 30 values are kept as read.
    for (int i = 0; i < SettingsCount; ++i) {
        if (IsSettingValueValid(i, file.values[i]))
            continue;
        file.values[i] = GetSettingDefault(i);
        if (defaulted)
            defaulted->push_back(i);
    }
    std::memcpy(out, file.values, sizeof file.values);
    return 1;
}

int PackSettingsFile(const int32_t* values, uint8_t* buffer, int room) {
    if (values == nullptr)
        return -1;
    SettingsFile file;
    std::memcpy(file.values, values, sizeof file.values);
    return WriteFields(file, buffer, room);
}

CGameSettings::CGameSettings() {
    // Force 1 makes the Ultra column fill every row, volumes and Distance Unit included: 1280x960
    // at 32 bits, volumes 100, unit 2.
    SetPreset(PresetUltra, 1);
}

CGameSettings::~CGameSettings() = default;

const char* CGameSettings::GetApplyStepName(int step) {
    return step >= 0 && step < 3 ? kApplyStepNames[step] : nullptr;
}

void CGameSettings::SetPreset(int level, int force) {
    FillSettingsFromPreset(level, m_values, force, SettingsCategoryAll);
}

int CGameSettings::Load(const char* path, CDisk* disk) {
    // Both reports are cleared first so they describe only this call, even when it returns at once
    // on a null argument.
    m_fileError.clear();
    m_valueWarnings.clear();
    if (path == nullptr || disk == nullptr)
        return 0;
    const std::string host = disk->HostPath(path);
    // An empty host path skips the regular-file check and goes straight to the disk open.
    if (!host.empty()) {
        m_fileError = NotRegularReason(host);
        if (!m_fileError.empty())
            return 0;
    }
    const int handle = disk->Open(path, CDisk::kRead);
    if (handle < 0) {
        // A file that is not there is no error: the caller chooses the settings.
        if (!host.empty() && access(host.c_str(), F_OK) == 0)
            m_fileError = "it cannot be opened";
        return 0;
    }
    const int size = disk->GetSize(handle);
    // A size of 0 is reported as an empty file and a negative size as too large; both return
    // before any allocation.
    if (size <= 0) {
        disk->Close(handle);
        m_fileError = size == 0 ? "the file is empty" : "the file is too large";
        return 0;
    }
    // Only the first 126 bytes matter; the rest of a longer file is ignored.
    const int wanted = std::min(size, kSettingsFileSize);
    uint8_t* buffer = static_cast<uint8_t*>(FastAlloc(static_cast<size_t>(wanted)));
    if (buffer == nullptr) {
        disk->Close(handle);
        m_fileError = "out of memory";
        return 0;
    }
    const int read = disk->Read(handle, buffer, wanted);
    disk->Close(handle);
    int32_t values[SettingsCount];
    std::vector<int> defaulted;
    // A zero from Read skips parsing and is reported below as a file that cannot be read.
    const int ok = read ? ParseSettingsFile(buffer, wanted, values, &defaulted) : 0;
    FastFree(buffer);
    // m_values changes only when the image was accepted, so a rejected file leaves the current
    // settings as they were.
    if (ok) {
        std::memcpy(m_values, values, sizeof values);
        // One warning per defaulted index: index 12 gives the text naming "Gamma" with its default
        // 50.
        for (int i : defaulted) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "the value of \"%s\" is out of range: it takes its default %d",
                          GetSettingInfo(i)->name, GetSettingDefault(i));
            m_valueWarnings.emplace_back(text);
        }
    }
    // A failed read takes precedence over an invalid image in the reason given.
    if (!read)
        m_fileError = "it cannot be read";
    else if (!ok)
        m_fileError = "it holds no valid settings of this version";
    return ok;
}

int CGameSettings::Save(const char* path, CDisk* disk) {
    m_fileError.clear();
    if (path == nullptr || disk == nullptr)
        return 0;
    uint8_t buffer[kSettingsFileSize];
    // The buffer is exactly the 126-byte packed size, so a result of 0 or -1 means the values did
    // not pack.
    const int used = PackSettingsFile(m_values, buffer, static_cast<int>(sizeof buffer));
    if (used <= 0) {
        m_fileError = "the settings do not fit the file";
        return 0;
    }
    return WriteFileReplacing(*disk, path, buffer, static_cast<size_t>(used), &m_fileError);
}

void CGameSettings::OnApplyBegin() {
    m_applying = 1;
    m_applyText.clear();
    m_applyFraction = 0.0f;
    if (CLog* log = GetGameLog())
        log->Debug("Applying settings, please wait...");
}

void CGameSettings::OnApplyProgress(int step, float fraction) {
    const char* name = GetApplyStepName(step);
    // The fraction is held to 0-1, so 1.3 shows as 1.
    m_applyFraction = std::clamp(fraction, 0.0f, 1.0f);
    // The text is looked up by step name: step 1 uses the key for "Reloading Sounds", and a step
    // outside 0-2 passes an empty name.
    m_applyText = Localize("[settings_desc_%s]", name ? name : "");
}

void CGameSettings::OnApplyEnd(int ok) {
    // Only the flag is cleared; the last text and fraction stay until the next OnApplyBegin resets
    // them.
    m_applying = 0;
    if (CLog* log = GetGameLog()) {
        if (ok)
            log->Debug("Apply Settings completed.");
        else
            log->Error("Error while applying settings!");
    }
}
