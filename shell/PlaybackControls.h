#pragma once
// The two controls of a playback that the playback view, the playback screens and
// the main loop share: the view mode of the playback camera and the playback
// speed (FrameClock.h: normal, one fifth, double, stopped). Both are 0 at start
// and after every successful Playback command; nothing else resets them.
class CInput;

// The camera mode of the playback view: 0, 1, 3 or 4.
int GetPlaybackViewMode();
// Values outside 0-4 are ignored.
void SetPlaybackViewMode(int mode);
// A PlaybackSpeed; values outside 0-3 are ignored. Setting one traces it with the
// playback's time (a debug line).
int GetPlaybackSpeed();
void SetPlaybackSpeed(int speed);
// Both back to 0, and the interface's overlay mode off.
void ResetPlaybackControls();

// The number keys 1, 2, 3 and 4 (key codes 2-5) held this frame set the view mode
// to 0, 1, 3 and 4 (the last key held wins).
void ReadPlaybackViewKeys(const CInput& input);
