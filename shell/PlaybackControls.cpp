#include "shell/PlaybackControls.h"

#include "engine/gfx/Input.h"
#include "shell/FrameClock.h"
#include "shell/ShellContext.h"

namespace {

struct ViewKey {
    int key;
    int mode;
};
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
    if (speed >= PlaybackSpeedNormal && speed <= PlaybackSpeedStopped)
        Shell().playbackSpeed = speed;
}

// The interface's overlay mode comes with the screens; until then there is none
// to switch off.
void ResetPlaybackControls() {
    Shell().playbackViewMode = 0;
    Shell().playbackSpeed = PlaybackSpeedNormal;
}

void ReadPlaybackViewKeys(const CInput& input) {
    for (const ViewKey& k : kViewKeys)
        if (input.KeyRead(k.key))
            Shell().playbackViewMode = k.mode;
}
