// Fuzz target: the settings file reader. Any bytes either are refused, leaving
// the values untouched, or give 31 values that are all within their ranges and,
// when none took its default, pack back to the file's first 126 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/GameSettings.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_settings {

QR_FUZZ_TARGET(settings) {
    const int length = size > 4096 ? 4096 : static_cast<int>(size);
    int32_t values[SettingsCount];
    std::memset(values, 0x5A, sizeof values);
    std::vector<int> defaulted;
    if (!ParseSettingsFile(data, length, values, &defaulted)) {
        for (int32_t v : values)
            if (v != 0x5A5A5A5A)
                std::abort();
        return 0;
    }
    if (length < kSettingsFileSize)
        std::abort();
    for (int i = 0; i < SettingsCount; ++i)
        if (!IsSettingValueValid(i, values[i]))
            std::abort();
    uint8_t packed[kSettingsFileSize];
    if (PackSettingsFile(values, packed, kSettingsFileSize) != kSettingsFileSize)
        std::abort();
    if (defaulted.empty() && std::memcmp(packed, data, kSettingsFileSize) != 0)
        std::abort();
    for (int i : defaulted)
        if (values[i] != GetSettingDefault(i))
            std::abort();
    return 0;
}

}  // namespace fuzz_settings
