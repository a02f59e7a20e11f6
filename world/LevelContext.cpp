#include "world/LevelContext.h"

#include "common/GameSettings.h"

// Reads one settings word of the context, falling back to the High preset.
int LevelSetting(const CLevelContext& context, int index) {
    const SettingInfo* info = GetSettingInfo(index);
    if (!info)
        return 0;
    return context.settings ? context.settings[index] : info->values[PresetHigh];
}
