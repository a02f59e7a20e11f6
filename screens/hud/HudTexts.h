#pragma once
// The texts and small layouts of the in-game HUD, worked out apart from the
// controls that show them: the time left of a match, a playback clock, the
// range read-out of optics, the bullet row of a weapon, the fill of the
// playback bar and the frame rate.
#include <string>

// The time left of a match with a time limit (minutes) after `elapsed` seconds:
// "MM:SS" below an hour, "HH:MM:SS" from an hour on (truncated, never
// rounded up). A limit of 0 or less has no time left to show: the text is
// empty. A limit that has passed shows "00:00", never a negative time.
// *warning is set while less than 30 seconds are left.
std::string FormatTimeLeft(int limitMinutes, float elapsedSeconds, bool* warning);

// "HH:MM:SS" of a playback position or length in seconds (negative or not a
// number counts as 0).
std::string FormatPlaybackClock(float seconds);

// The range read-out of a range-finder distance in whole metres: "%3d %s" of
// the distance in the player's unit (0 feet, 1 yards, 2 metres) rounded to the
// nearest whole number and the unit's short name; "--- %s" for 0; empty for a
// negative distance (nothing measured: the read-out is hidden).
std::string FormatRangeText(int metres, int unit, const char* unitNick);

// The settings' distance unit names, for the "[TextDistanceUnit_Nick_%s]" key.
const char* DistanceUnitName(int unit);

// The bullet row of a weapon: one mark per round up to 20 marks, and the text
// "+N" for the loaded rounds beyond them (empty when all fit).
struct HudBulletRow {
    int marks = 0;       // marks drawn (min(maxLoad, 20), 0 for a negative MaxLoad)
    std::string extra;   // "+N" or empty
};
HudBulletRow LayOutBulletRow(int maxLoad, int loaded);

// The right edge (pixels) of the playback bar's fill over a track from left to
// right: the share t / length of the track, held to the track (0..1). A
// length of 0 or less, or values that are not numbers, give an empty fill.
float PlaybackFillRight(float left, float right, float t, float length);

// The frame-rate text of the engine's mean frame time (seconds): "%d f/s" of the
// rate rounded to the nearest whole number; "0 f/s" before a frame was counted
// (or for a time that is not a positive number).
std::string FormatFrameRate(float meanFrameSeconds);
