/*
 * Thin accessors over the shell's playback view mode and speed; the setters range-check, and the
 * key reader maps held number keys through a small table.
 */
#include "shell/PlaybackControls.h"

#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "engine/gfx/Input.h"
#include "match/HunterEngine.h"
#include "shell/FrameClock.h"
#include "shell/GamePause.h"
#include "shell/ShellContext.h"

namespace {

struct ViewKey {
    int key;
    int mode;
};
// Mode 2 has no key: it is reached only through SetPlaybackViewMode.
constexpr ViewKey kViewKeys[] = {{2, 0}, {3, 1}, {4, 3}, {5, 4}};

}  // namespace

int GetPlaybackViewMode() {
    return Shell().playbackViewMode;
}

void SetPlaybackViewMode(int mode) {
    if (mode >= 0 && mode <= 4)
        Shell().playbackViewMode = mode;
}

int GetPlaybackSpeed() {
    return Shell().playbackSpeed;
}

void SetPlaybackSpeed(int speed) {
    // Out-of-range speeds are ignored without a trace line.
    if (speed < PlaybackSpeedNormal || speed > PlaybackSpeedStopped)
        return;
    Shell().playbackSpeed = speed;
    // With debug lines on: the new speed and where the playback stands.
    if (CLog* log = GetGameLog()) {
        const CHunterEngine* match = GetHunterEngine();
        // -1 stands for the time when there is no match.
        log->Debug("[trace] Playback speed %d at %.2f s", speed,
                   match ? match->GetPlaybackTime() : -1.0f);
    }
}

void ResetPlaybackControls() {
    Shell().playbackViewMode = 0;
    Shell().playbackSpeed = PlaybackSpeedNormal;
    LeaveMenuForPlay();
}

void ReadPlaybackViewKeys(const CInput& input) {
    for (const ViewKey& k : kViewKeys)
        if (input.KeyRead(k.key))
            Shell().playbackViewMode = k.mode;
}
