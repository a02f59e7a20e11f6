/*
 * Picks the first free numbered screenshot name and saves the frame through the scene presenter,
 * then plays a sound and logs the outcome. NextScreenshotName probes names from 1 upward with
 * FileExists, so each call costs one check per name already taken.
 */
#include "shell/Screenshots.h"

#include <cstdio>

#include "engine/ScenePresenter.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/gfx/Sndfx.h"

namespace {
constexpr int kMaxScreenshotNumber = 1000000;
constexpr const char* kScreenshotSound = "Data\\Interface\\Sounds\\Screenshot.wav";
}  // namespace

std::string ScreenshotName(int number) {
    char name[64];
    // %03d pads to three digits only: 7 gives "QRWONE-007.jpg", 1234 gives "QRWONE-1234.jpg".
    std::snprintf(name, sizeof name, "Screenshots\\QRWONE-%03d.jpg", number);
    return name;
}

std::string NextScreenshotName() {
    for (int n = 1; n <= kMaxScreenshotNumber; ++n) {
        std::string name = ScreenshotName(n);
        if (!FileExists(name.c_str()))
            return name;
    }
    return "";
}

int TakeScreenshot(CScenePresenter& presenter, CSndfx* sndfx, CLog* log) {
    const std::string name = NextScreenshotName();
    // An empty name (every number taken) skips the save and falls through to the error log with an
    // empty name.
    if (!name.empty() && presenter.SaveScreenshot(name.c_str())) {
        // The UI sound sink plays this once the menus exist; until then the
        // engine's sound service plays it directly.
        if (sndfx) {
            const int sound = sndfx->GetSoundId(kScreenshotSound);
            // A negative id means the sound was not found; the shot still counts as saved.
            if (sound >= 0)
                sndfx->Playback(sound, nullptr, -1);
        }
        if (log)
            log->Normal("Screenshot \"%s\" saved.", name.c_str());
        return 1;
    }
    if (log)
        log->Error("Could not save screenshot \"%s\".", name.c_str());
    return 0;
}
